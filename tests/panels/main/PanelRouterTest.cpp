// The panel registry, the panel lock and the module-message router, with message-only windows
// standing in for the seven pages.
#include "panels/main/PanelManager.h"

#include "platform/base/Unique.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Manager = CMainPanel::CPanelManager;

const wchar_t* const MAIN = kMainPanelName;
const wchar_t* const AUTHOR = kAuthorPanelName;
const wchar_t* const IMPORT = kImportPanelName;
const wchar_t* const DISPLAY = kDisplayPanelName;
const wchar_t* const MENU = kMenuPanelName;
const wchar_t* const BURN = kDiscBurnPanelName;
const wchar_t* const SETTING = kDiscSettingPanelName;

// SetUp registers the pages in this order and DefaultAnswer turns the index into the page's
// answer, so moving an entry shifts the results that the route tables expect.
const wchar_t* const kAllPanels[] = {MAIN, AUTHOR, IMPORT, DISPLAY, MENU, BURN, SETTING};

using Names = std::vector<std::wstring>;
const Names kPostBroadcast = {MAIN, AUTHOR, IMPORT, DISPLAY, MENU, BURN, SETTING};
// A sent broadcast visits the pages in another order than a posted one: BURN comes third, ahead of
// IMPORT, DISPLAY and MENU. The tests compare whole lists, so the two orders are pinned
// separately.
const Names kSendBroadcast = {MAIN, AUTHOR, BURN, IMPORT, DISPLAY, MENU, SETTING};

// Preloaded into a result slot before routing. It differs from the pages' answers and from 0, 1
// and the error codes used here, so finding it afterwards proves that the router did not write the
// slot.
const LRESULT kUntouched = 0x5EED;

// What each page answers a sent message with, unless a test says otherwise.
LRESULT DefaultAnswer(const std::wstring& name) {
    // MAIN at index 0 answers 101, DISPLAY at index 3 answers 104 and SETTING at index 6 answers
    // 107. Distinct values let a test tell from the result alone whose answer the router kept.
    for (size_t i = 0; i < _countof(kAllPanels); ++i)
        if (name == kAllPanels[i]) return static_cast<LRESULT>(101 + i);
    return -1;
}

// One message as a page got it, by either path: PageProc records sent ones, TakePosted the posted
// ones. The lParam is not kept.
struct Delivery {
    std::wstring panel;
    UINT msg;
    WPARAM wParam;
};

// What a page window needs to log and answer, reached through its GWLP_USERDATA. PageProc reads
// the answer afresh for each message, so a test can change it in m_probes without registering the
// page again. The sent pointer leads to the fixture's m_sent, which the pages share; that gives
// one log in order of arrival.
struct PageProbe {
    std::wstring name;
    LRESULT answer;
    std::vector<Delivery>* sent;
};

LRESULT CALLBACK PageProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Still null while CreateWindowExW runs, since SetUp stores the pointer only after that call
    // returns. Those creation messages, and later ones below WM_USER, go to DefWindowProcW and
    // stay out of the log.
    auto* probe = reinterpret_cast<PageProbe*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (probe && msg >= WM_USER) {
        probe->sent->push_back({probe->name, msg, wParam});
        return probe->answer;
    }
    return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

const wchar_t kPageClass[] = L"RfPanelManagerTestPage";

// Seven message-only pages registered with a fresh manager. Sent messages are logged as they
// arrive; posted ones stay in the thread's queue until TakePosted collects them.
class PanelRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PageProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kPageClass;
        ::RegisterClassW(&wc);   // fails harmlessly when an earlier test registered it
        // The registry is global and outlives each test's manager. Since a second registration of
        // a name is ignored, a page left over from before would keep its old window and the new
        // one would get no messages.
        ASSERT_TRUE(g_panelRegistry.IsEmpty()) << "an earlier test left pages registered";
        for (const wchar_t* name : kAllPanels) {
            // The window keeps the address of this entry. Inserting further names into a std::map
            // does not move existing elements, so the pointer holds for the rest of the test.
            PageProbe& probe = m_probes[name];
            probe = {name, DefaultAnswer(name), &m_sent};
            rf::UniqueWindow wnd(::CreateWindowExW(0, kPageClass, name, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                                   wc.hInstance, nullptr));
            ASSERT_TRUE(wnd);
            ::SetWindowLongPtrW(wnd.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&probe));
            const RECT rect = {0, 0, 100, 50};
            m_manager.RegisterPanel(name, wnd.get(), &rect);
            m_windows[name] = std::move(wnd);
        }
        // Drops what is already waiting in the thread's queue, so that the first TakePosted of a
        // test reports that test's own posts.
        TakePosted();
    }

    void TearDown() override {
        // Empties the registry while the windows still exist, then drains the queue, so neither
        // registrations nor posts carry over into the next test.
        m_manager.RemoveAllPanels();
        TakePosted();
    }

    HWND Wnd(const wchar_t* name) { return m_windows[name].get(); }

    // Removes every module message waiting in the queue, naming the page it was posted to.
    std::vector<Delivery> TakePosted() {
        std::vector<Delivery> posted;
        MSG m;
        // The null window handle takes messages for any window of this thread, in the order they
        // were posted, which is what the order checks rely on. The range runs from 1024 to 32767
        // and so covers the routed numbers, 3024 to 19224. Nothing is dispatched, so PageProc does
        // not see a posted message and m_sent holds sent ones alone.
        while (::PeekMessageW(&m, nullptr, WM_USER, 0x7FFF, PM_REMOVE)) {
            // The name comes from the fixture's own map, not from the registry. A message for a
            // window that is not in the map is removed without being reported.
            for (auto& entry : m_windows)
                if (entry.second.get() == m.hwnd) posted.push_back({entry.first, m.message, m.wParam});
        }
        return posted;
    }

    // Hands over the log and leaves it empty, so each call covers just the messages since the
    // previous one.
    std::vector<Delivery> TakeSent() { return std::exchange(m_sent, {}); }

    // Reduces deliveries to page names in order. A wrong message number adds a test failure but
    // the name is still listed, so the caller's comparison shows the full sequence as well.
    static Names PanelsOf(const std::vector<Delivery>& deliveries, UINT msg) {
        Names names;
        for (const Delivery& d : deliveries) {
            EXPECT_EQ(msg, d.msg) << "unexpected message at " << std::string(d.panel.begin(), d.panel.end());
            names.push_back(d.panel);
        }
        return names;
    }

    Manager m_manager;
    // Declared before m_windows because members are destroyed in reverse order: the window handles
    // go first, while the probes their windows point to still exist.
    std::map<std::wstring, PageProbe> m_probes;
    std::map<std::wstring, rf::UniqueWindow> m_windows;
    std::vector<Delivery> m_sent;
};

// ---- Registry ----

TEST_F(PanelRouterTest, RegisteringANameTwiceKeepsTheFirstWindow) {
    // MENU already has its own window from SetUp, so this attempt to give it DISPLAY's must change
    // nothing.
    m_manager.RegisterPanel(MENU, Wnd(DISPLAY), nullptr);
    EXPECT_EQ(Wnd(MENU), m_manager.GetPanelWnd(MENU));
    EXPECT_EQ(nullptr, m_manager.GetPanelWnd(L"NO_SUCH_PANEL"));
    EXPECT_EQ(nullptr, m_manager.GetPanelWnd(L"menu_panel")) << "names compare case-sensitively";
}

TEST_F(PanelRouterTest, UnregisteringTheLockHolderReleasesTheLock) {
    ASSERT_EQ(6, m_manager.LockPanel(MENU));
    // Removing an unknown name must not disturb the lock. The refusal (0) that DISPLAY gets next
    // shows that MENU still holds it.
    m_manager.UnregisterPanel(L"NO_SUCH_PANEL");
    EXPECT_EQ(0, m_manager.LockPanel(DISPLAY));
    m_manager.UnregisterPanel(MENU);
    EXPECT_EQ(nullptr, m_manager.GetPanelWnd(MENU));
    int state = -1;
    EXPECT_EQ(6, m_manager.QueryPanelState(DISPLAY, &state)) << "neither lock holder nor active panel remains";
    EXPECT_EQ(6, m_manager.LockPanel(DISPLAY));
}

TEST_F(PanelRouterTest, RemoveAllPanelsEmptiesTheRegistryAndForgetsTheLock) {
    ASSERT_EQ(6, m_manager.LockPanel(MENU));
    EXPECT_FALSE(m_manager.IsPanelListEmpty());
    m_manager.RemoveAllPanels();
    EXPECT_TRUE(m_manager.IsPanelListEmpty());
    EXPECT_EQ(nullptr, m_manager.GetPanelWnd(MAIN));
    // A name registered again gets a fresh record: its state reads 0, although MENU was locked
    // when the registry was emptied.
    m_manager.RegisterPanel(MENU, Wnd(MENU), nullptr);
    int state = -1;
    EXPECT_EQ(6, m_manager.QueryPanelState(MENU, &state));
    EXPECT_EQ(0, state);
}

TEST(PanelRegistry, OutlivesTheManagerWhichEmptiesItOnDestruction) {
    // This test works on the global manager, without the fixture and its windows. It needs the
    // pointer to start out null, because CreatePanelManager keeps a manager that already exists.
    ASSERT_EQ(nullptr, g_pPanelManager);
    CreatePanelManager();
    ASSERT_NE(nullptr, g_pPanelManager);
    CMainPanel::CPanelManager* first = g_pPanelManager;
    CreatePanelManager();
    EXPECT_EQ(first, g_pPanelManager) << "a second call keeps the existing manager";

    // The handle is a mere number. The test routes no message, so no real window is needed behind
    // it.
    g_pPanelManager->RegisterPanel(MENU, reinterpret_cast<HWND>(0x1234), nullptr);
    ASSERT_EQ(6, g_pPanelManager->LockPanel(MENU));
    EXPECT_EQ(1u, g_panelRegistry.GetCount());
    DestroyPanelManager();
    EXPECT_EQ(nullptr, g_pPanelManager);
    EXPECT_TRUE(g_panelRegistry.IsEmpty());
    DestroyPanelManager();   // nothing left to delete

    CreatePanelManager();
    ASSERT_NE(nullptr, g_pPanelManager);
    EXPECT_TRUE(g_pPanelManager->IsPanelListEmpty());
    g_pPanelManager->RegisterPanel(MENU, reinterpret_cast<HWND>(0x1234), nullptr);
    EXPECT_EQ(6, g_pPanelManager->LockPanel(MENU)) << "the new manager starts without a lock";
    DestroyPanelManager();
}

// ---- Panel lock ----

enum LockOp { Lock, Unlock, Activate, Query };
struct LockStep {
    LockOp op;
    const wchar_t* name;
    // The expected return value. LockPanel gives 6 when it takes the lock, 0 when the lock is
    // already held and 1 for an unknown name. UnlockPanel gives 6 on release, 3 when nothing is
    // locked, 0 when another panel holds the lock and 1 for an unknown name while a lock is held.
    // ActivatePanel gives 4 for the lock holder, 1 for an unknown name, else 0.
    int code;
    int state;   // QueryPanelState's *state; ignored for the other operations
};
struct LockCase {
    const char* what;
    std::vector<LockStep> steps;
};

// QueryPanelState tells 2 when the panel asked about holds the lock, 0 when another does, 4 when
// it is active without a lock, 5 when another is active, 6 when there is neither, and 1 for an
// unknown name. The state is 0 before a first lock, 2 while locked and 1 once released. LockPanel
// and UnlockPanel look at the lock before the name: with nothing locked, unlocking an unknown name
// gives 3, and with MENU locked, locking one gives 0.
const LockCase kLockCases[] = {
    {"locking twice is refused, unlocking twice finds nothing locked",
     {{Lock, MENU, 6}, {Lock, MENU, 0}, {Unlock, MENU, 6}, {Unlock, MENU, 3}}},
    {"another panel cannot unlock, and the lock stays where it was",
     {{Lock, MENU, 6}, {Unlock, DISPLAY, 0}, {Query, MENU, 2, 2}, {Lock, DISPLAY, 0}, {Unlock, MENU, 6}}},
    {"nothing ever locked", {{Query, MENU, 6, 0}, {Activate, MENU, 0}}},
    {"released lock leaves the panel active",
     {{Lock, MENU, 6}, {Unlock, MENU, 6}, {Query, MENU, 4, 1}, {Query, DISPLAY, 5, 0}, {Activate, MENU, 0}}},
    {"activate answers for the lock holder only",
     {{Lock, MENU, 6}, {Activate, MENU, 4}, {Activate, DISPLAY, 0}, {Query, DISPLAY, 0, 0}}},
    {"unregistered names",
     {{Lock, L"NO_SUCH_PANEL", 1}, {Unlock, L"NO_SUCH_PANEL", 3}, {Activate, L"NO_SUCH_PANEL", 1},
      {Query, L"NO_SUCH_PANEL", 1, 0}, {Lock, MENU, 6}, {Unlock, L"NO_SUCH_PANEL", 1},
      {Lock, L"NO_SUCH_PANEL", 0}}},
    {"released records stay 1 while another panel takes the lock",
     {{Lock, MENU, 6}, {Unlock, MENU, 6}, {Lock, DISPLAY, 6}, {Query, MENU, 0, 1}, {Unlock, DISPLAY, 6},
      {Query, MENU, 5, 1}, {Query, DISPLAY, 4, 1}}},
};

// A fresh manager over the shared registry: same windows, no lock yet.
void RunLockSteps(const LockCase& c) {
    // The lock belongs to the manager, the records to the shared registry. When this local goes
    // out of scope its destructor empties that registry, so the caller has to register the pages
    // again.
    Manager manager;
    int stepNo = 0;
    for (const LockStep& s : c.steps) {
        SCOPED_TRACE(::testing::Message() << "step " << ++stepNo);
        // No step expects -7, so a query that failed to write the state would show. Even the
        // unknown name, code 1, must set it to 0.
        int state = -7;
        switch (s.op) {
        case Lock: EXPECT_EQ(s.code, manager.LockPanel(s.name)); break;
        case Unlock: EXPECT_EQ(s.code, manager.UnlockPanel(s.name)); break;
        case Activate: EXPECT_EQ(s.code, manager.ActivatePanel(s.name)); break;
        case Query:
            EXPECT_EQ(s.code, manager.QueryPanelState(s.name, &state));
            EXPECT_EQ(s.state, state);
            break;
        }
    }
}

TEST_F(PanelRouterTest, LockSequencesGiveTheirCodes) {
    for (const LockCase& c : kLockCases) {
        SCOPED_TRACE(c.what);
        RunLockSteps(c);
        // That manager's destructor emptied the registry: fresh records for the next case.
        ASSERT_TRUE(m_manager.IsPanelListEmpty());
        for (const wchar_t* name : kAllPanels) m_manager.RegisterPanel(name, Wnd(name), nullptr);
    }
}

// ---- Routing ----

struct RouteCase {
    const char* what;
    UINT msg;
    Names posted;        // RoutePostMessage: pages that find it in their queue, in order
    Names sent;          // RouteSendMessage: pages that answer it, in order
    Names sentPosted;    // RouteSendMessage: pages that find a posted copy
    // With several pages answering, the last answer stays: 5625 gets 102 from AUTHOR, then 104
    // from DISPLAY, and ends at 104. Broadcasts give 0 whatever the pages say. For 6032 and 6033
    // the pages answer but the slot is left alone, hence kUntouched.
    LRESULT sentResult;  // RouteSendMessage's *result
};

// Posting and sending one number can reach different pages: 3628 is posted to the seven pages but
// sent to DISPLAY alone, and a sent 3024 calls DISPLAY while MENU gets a posted copy. Rows such as
// 3623, 3629 and 19223 sit next to numbers with a page of their own and pin where the broadcast
// takes over.
const RouteCase kRouteCases[] = {
    {"3024 display then menu", 3024, {DISPLAY, MENU}, {DISPLAY}, {MENU}, 104},
    {"3025 display then menu", 3025, {DISPLAY, MENU}, {DISPLAY}, {MENU}, 104},
    {"3026 display", 3026, {DISPLAY}, {DISPLAY}, {}, 104},
    {"3027 display", 3027, {DISPLAY}, {DISPLAY}, {}, 104},
    {"3624 menu", 3624, {MENU}, {MENU}, {}, 105},
    {"3627 menu", 3627, {MENU}, {MENU}, {}, 105},
    {"3628 broadcast posted, display sent", 3628, kPostBroadcast, {DISPLAY}, {}, 104},
    {"4024 import", 4024, {IMPORT}, {IMPORT}, {}, 103},
    {"4025 import", 4025, {IMPORT}, {IMPORT}, {}, 103},
    {"4624 disc settings", 4624, {SETTING}, {SETTING}, {}, 107},
    {"5024 burn", 5024, {BURN}, {BURN}, {}, 106},
    {"5624 authoring", 5624, {AUTHOR}, {AUTHOR}, {}, 102},
    {"5625 authoring then display", 5625, {AUTHOR, DISPLAY}, {AUTHOR, DISPLAY}, {}, 104},
    {"6032 broadcast posted, import and authoring sent", 6032, kPostBroadcast, {IMPORT, AUTHOR}, {}, kUntouched},
    {"6033 broadcast posted, authoring sent", 6033, kPostBroadcast, {AUTHOR}, {}, kUntouched},
    {"6035 main", 6035, {MAIN}, {MAIN}, {}, 101},
    {"6624 main", 6624, {MAIN}, {MAIN}, {}, 101},
    {"6625 main", 6625, {MAIN}, {MAIN}, {}, 101},
    {"6627 main", 6627, {MAIN}, {MAIN}, {}, 101},
    {"6628 main", 6628, {MAIN}, {MAIN}, {}, 101},
    {"10524 main", 10524, {MAIN}, {MAIN}, {}, 101},
    {"7025 not busy is a broadcast", 7025, kPostBroadcast, kSendBroadcast, {}, 0},
    {"6034 broadcast", 6034, kPostBroadcast, kSendBroadcast, {}, 0},
    {"3623 just below the menu range", 3623, kPostBroadcast, kSendBroadcast, {}, 0},
    {"3628's neighbour 3629", 3629, kPostBroadcast, kSendBroadcast, {}, 0},
    {"6026 broadcast", 6026, kPostBroadcast, kSendBroadcast, {}, 0},
    {"19224 menu", 19224, {MENU}, {MENU}, {}, 105},
    {"19223 just below it", 19223, kPostBroadcast, kSendBroadcast, {}, 0},
};

TEST_F(PanelRouterTest, EachNumberReachesItsPagesInOrder) {
    for (const RouteCase& c : kRouteCases) {
        SCOPED_TRACE(c.what);
        LRESULT result = kUntouched;
        m_manager.RoutePostMessage(c.msg, 0, 0, &result);
        EXPECT_EQ(kUntouched, result) << "a post answers nothing";
        // Posting must not call a page directly; the message may only wait in the queue.
        EXPECT_TRUE(TakeSent().empty());
        EXPECT_EQ(c.posted, PanelsOf(TakePosted(), c.msg));

        result = kUntouched;
        m_manager.RouteSendMessage(c.msg, 0, 0, &result);
        EXPECT_EQ(c.sent, PanelsOf(TakeSent(), c.msg));
        EXPECT_EQ(c.sentPosted, PanelsOf(TakePosted(), c.msg));
        EXPECT_EQ(c.sentResult, result);

        m_manager.RoutePostMessage(c.msg, 0, 0, nullptr);   // no result slot at all
        m_manager.RouteSendMessage(c.msg, 0, 0, nullptr);
        // These two calls only have to cope with the null slot. Their deliveries are thrown away
        // so that the next row starts with empty logs.
        TakeSent();
        TakePosted();
    }
}

TEST_F(PanelRouterTest, BroadcastSkipsThePageWhoseWindowIsWParam) {
    // A broadcast reads wParam as the window of its sender. The table test passes 0, which matches
    // no page, so nobody is skipped there.
    const WPARAM sender = reinterpret_cast<WPARAM>(Wnd(DISPLAY));
    m_manager.RoutePostMessage(6034, sender, 0, nullptr);
    EXPECT_EQ((Names{MAIN, AUTHOR, IMPORT, MENU, BURN, SETTING}), PanelsOf(TakePosted(), 6034));

    LRESULT result = kUntouched;
    m_manager.RouteSendMessage(6034, sender, 0, &result);
    std::vector<Delivery> sent = TakeSent();
    EXPECT_EQ((Names{MAIN, AUTHOR, BURN, IMPORT, MENU, SETTING}), PanelsOf(sent, 6034));
    for (const Delivery& d : sent) EXPECT_EQ(sender, d.wParam);
    EXPECT_EQ(0, result);

    // The skip belongs to broadcasts only: a page's own number still reaches it.
    m_manager.RouteSendMessage(3026, sender, 0, &result);
    EXPECT_EQ(Names{DISPLAY}, PanelsOf(TakeSent(), 3026));
}

TEST_F(PanelRouterTest, UnregisteredTargetsAreSkippedAndWriteNoResult) {
    m_manager.UnregisterPanel(DISPLAY);
    LRESULT result = kUntouched;
    m_manager.RouteSendMessage(3026, 0, 0, &result);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(kUntouched, result);

    // The slot goes in untouched. With DISPLAY registered its 104 would replace AUTHOR's 102;
    // without it the earlier answer must survive.
    m_manager.RouteSendMessage(5625, 0, 0, &result);
    EXPECT_EQ(Names{AUTHOR}, PanelsOf(TakeSent(), 5625));
    EXPECT_EQ(102, result) << "the authoring page's answer stays";

    m_manager.UnregisterPanel(IMPORT);
    result = kUntouched;
    m_manager.RouteSendMessage(6032, 0, 0, &result);
    EXPECT_EQ(Names{AUTHOR}, PanelsOf(TakeSent(), 6032)) << "6032 still reaches the authoring page";
    EXPECT_EQ(kUntouched, result);

    m_manager.RouteSendMessage(6034, 0, 0, &result);
    EXPECT_EQ((Names{MAIN, AUTHOR, BURN, MENU, SETTING}), PanelsOf(TakeSent(), 6034));
}

TEST_F(PanelRouterTest, BroadcastReachesOnlyTheSevenKnownNames) {
    // The window keeps its probe, which still says MENU. If the broadcast did reach it under the
    // unknown name, MENU would turn up in the list below.
    HWND extra = Wnd(MENU);
    m_manager.UnregisterPanel(MENU);
    m_manager.RegisterPanel(L"COMMUNITY_ROOM", extra, nullptr);
    m_manager.RouteSendMessage(6034, 0, 0, nullptr);
    EXPECT_EQ((Names{MAIN, AUTHOR, BURN, IMPORT, DISPLAY, SETTING}), PanelsOf(TakeSent(), 6034));
}

struct ImportFileCase {
    const char* what;
    bool importRegistered;
    LRESULT importAnswer;
    LRESULT menuAnswer;
    Names sent;
    LRESULT result;
};

// A sent 4026 asks the import page first, and an answer of 0 ends it there. With another answer
// the menu page is asked too and its answer becomes the result, even if that is an error. Without
// an import page the slot's starting value of 1 counts as not taken, so the menu page is asked and
// its 0 is returned.
const ImportFileCase kImportFileCases[] = {
    {"import page takes the file", true, 0, 105, {IMPORT}, 0},
    {"import page passes it on", true, static_cast<LRESULT>(E_UNEXPECTED), 105, {IMPORT, MENU}, 105},
    {"menu page refuses it too", true, static_cast<LRESULT>(E_UNEXPECTED), static_cast<LRESULT>(E_UNEXPECTED),
     {IMPORT, MENU}, static_cast<LRESULT>(E_UNEXPECTED)},
    {"no import page leaves the slot at 1", false, 0, 0, {MENU}, 0},
};

TEST_F(PanelRouterTest, SentImportFileReachesTheMenuPageUnlessTheImportPageAnswers0) {
    for (const ImportFileCase& c : kImportFileCases) {
        SCOPED_TRACE(c.what);
        if (!c.importRegistered) m_manager.UnregisterPanel(IMPORT);
        m_probes[IMPORT].answer = c.importAnswer;
        m_probes[MENU].answer = c.menuAnswer;

        LRESULT result = kUntouched;
        // The pages log this pointer as a number and do not read the string, so the file need not
        // exist.
        const WPARAM path = reinterpret_cast<WPARAM>(L"C:\\clip.mpg");
        m_manager.RouteSendMessage(4026, path, 0, &result);
        std::vector<Delivery> sent = TakeSent();
        EXPECT_EQ(c.sent, PanelsOf(sent, 4026));
        for (const Delivery& d : sent) EXPECT_EQ(path, d.wParam);
        EXPECT_EQ(c.result, result);

        // Without a slot the router keeps its own and still decides by the import page's answer.
        m_manager.RouteSendMessage(4026, path, 0, nullptr);
        EXPECT_EQ(c.sent, PanelsOf(TakeSent(), 4026));
        EXPECT_TRUE(TakePosted().empty());

        // Puts the page back for the next row, which may expect it; its window was alive all
        // along.
        if (!c.importRegistered) m_manager.RegisterPanel(IMPORT, Wnd(IMPORT), nullptr);
    }
}

TEST_F(PanelRouterTest, PostedImportFileReachesBothPagesAndLeavesTheSlotAt1) {
    LRESULT result = kUntouched;
    m_manager.RoutePostMessage(4026, 0, 0, &result);
    // A post brings no answer that could stop the message at the import page, so both pages get
    // it. Unlike the posts in the route table, this one does write the slot.
    EXPECT_EQ(1, result);
    EXPECT_EQ((Names{IMPORT, MENU}), PanelsOf(TakePosted(), 4026));
    m_manager.RoutePostMessage(4026, 0, 0, nullptr);
    EXPECT_EQ((Names{IMPORT, MENU}), PanelsOf(TakePosted(), 4026));
}

TEST_F(PanelRouterTest, BusyManagerRefuses7025WithSignExtendedEFail) {
    // SetBusy returns the previous flag: FALSE at first, TRUE when set again, and TRUE once more
    // when it is cleared below.
    EXPECT_FALSE(m_manager.SetBusy(TRUE));
    EXPECT_TRUE(m_manager.SetBusy(TRUE));
    // E_FAIL is the negative 32-bit value 0x80004005. Widened to a 64-bit LRESULT it must keep its
    // sign; a zero-extended 0x0000000080004005 would not compare equal.
    const LRESULT kEFail = static_cast<LRESULT>(0xFFFFFFFF80004005ull);

    // Starting from 1 separates the refusal from both an unwritten slot and the 0 of a completed
    // broadcast.
    LRESULT result = 1;
    m_manager.RouteSendMessage(7025, 0, 0, &result);
    EXPECT_EQ(kEFail, result);
    result = 1;
    m_manager.RoutePostMessage(7025, 0, 0, &result);
    EXPECT_EQ(kEFail, result);
    m_manager.RouteSendMessage(7025, 0, 0, nullptr);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(TakePosted().empty());

    EXPECT_TRUE(m_manager.SetBusy(FALSE));
    result = 1;
    m_manager.RouteSendMessage(7025, 0, 0, &result);
    EXPECT_EQ(0, result);
    EXPECT_EQ(kSendBroadcast, PanelsOf(TakeSent(), 7025));
}

// A page that routes further while handling a sent message re-enters the router.
LRESULT CALLBACK ForwardingProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == 3026) {
        // For this window GWLP_USERDATA holds the manager rather than a PageProbe, so its own
        // messages do not appear in m_sent.
        auto* manager = reinterpret_cast<Manager*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
        LRESULT inner = 0;
        manager->RouteSendMessage(5024, 0, 0, &inner);
        return inner + 1;
    }
    return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

TEST_F(PanelRouterTest, ASentMessageMayRouteFurtherFromItsHandler) {
    rf::UniqueWindow display(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(display);
    ::SetWindowLongPtrW(display.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ForwardingProc));
    ::SetWindowLongPtrW(display.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_manager));
    // The fixture's page has to go first, because registering a name that is taken keeps the old
    // window.
    m_manager.UnregisterPanel(DISPLAY);
    m_manager.RegisterPanel(DISPLAY, display.get(), nullptr);

    LRESULT result = 0;
    m_manager.RouteSendMessage(3026, 0, 0, &result);
    EXPECT_EQ(107, result) << "the burn page's answer 106, plus one";
    EXPECT_EQ(Names{BURN}, PanelsOf(TakeSent(), 5024));
    // The local window is released when the test body ends, before TearDown runs, so its entry is
    // taken out while the handle is still valid.
    m_manager.UnregisterPanel(DISPLAY);
}

}  // namespace
