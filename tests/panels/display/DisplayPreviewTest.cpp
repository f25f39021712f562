// The display panel's live preview and text-format bar over the simulated engine, whose own view
// window paints the page and reports clicks: the fitted picture, the engine's events with the
// selection, the page label, deleting selected buttons, the job loop and its progress dialog,
// and the bar's reads and writes of the selected object.
#include "panels/display/DisplayPanel.h"

#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "core/OptionValues.h"
#include "data/Skinpack/Resource.h"
#include "host/engine/SimViewWindow.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GRadioButton.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/skinplan/Skinplan.h"
#include "project/Cinebay.h"
#include "res/resource.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/ShippedSkin.h"
#include "tests/support/SourcePath.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace rf::test {
namespace {

// One call of the host callback. The callback's last argument is dropped, so tests can check only
// the code, the first value and the order of calls.
struct HostEvent {
    UINT code;
    ULONG_PTR a;
};

// The context is the address of the fixture's vector, handed to SetHostCallback in SetUp; any
// other pointer would break the cast.
void CALLBACK RecordHostEvent(void* context, UINT code, ULONG_PTR a, ULONG_PTR) {
    static_cast<std::vector<HostEvent>*>(context)->push_back({code, a});
}

// The visible top-level windows of this thread whose caption starts with prefix.
std::vector<std::wstring> ShownCaptions(const std::wstring& prefix) {
    // The enumeration callback is a plain function without captures, so prefix and results travel
    // through its LPARAM. EnumThreadWindows returns only when the enumeration is over, so this
    // local outlives every use of its address.
    struct Search {
        std::wstring prefix;
        std::vector<std::wstring> found;
    } search{prefix, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            // The buffer starts empty, so a window without a caption compares as an empty string.
            // Longer captions are cut to 127 characters, which is enough for a prefix test.
            wchar_t text[128] = L"";
            ::GetWindowTextW(hwnd, text, 128);
            // Searching backwards from position 0 can match only at the start, which makes this a
            // starts-with test. A hidden window does not count, so a dialog that still exists but
            // is hidden is reported as gone.
            if (::IsWindowVisible(hwnd) && std::wstring(text).rfind(s->prefix, 0) == 0) s->found.push_back(text);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Builds the display panel over the simulated engine with a project of five titles. Plain test
// windows stand in for the main and author panels and count what they receive; engine calls are
// read from the simulator's log.
class DisplayPreviewTest : public ProjectTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        CreatePanelManager();
        g_pPanelManager->RegisterPanel(kMainPanelName, m_mainPanel, nullptr);
        g_pPanelManager->RegisterPanel(kAuthorPanelName, m_authorPanel, nullptr);
        m_shipped = std::make_unique<ShippedSkin>();
        ASSERT_TRUE(m_shipped->NameIn(m_key));
        m_host = std::make_unique<TestWindow>(1024, 768);
        // Five titles of three chapters: the titles menu's buttons and a chapter menu.
        for (int i = 0; i < 5; ++i) m_sim->Project().AddTitle(L"Title " + std::to_wstring(i), 0, 60 * sim::kSecond, 3);
        Open();
        // The callback is in place before the panel is created, so events raised during
        // construction land in the vector too. SetUp does not empty it, so a test that checks
        // exact events clears it first.
        m_manager->GetCinebay()->SetHostCallback(&RecordHostEvent, &m_hostEvents);
        const BOOL on = TRUE;
        g_regIncludeMenu.Set(&on);
        const RECT rect = {0, 0, 1024, 768};
        // The panel becomes a child of the host window and takes a pointer to the shipped style.
        // Both must therefore exist before it and be released after it, which is the order
        // TearDown keeps.
        m_panel = std::make_unique<CDisplayPanel>(
            &m_shipped->style, (m_shipped->folder + L"display_panel.xml").c_str(), m_shipped->folder.c_str(),
            (m_shipped->folder + L"Resource.h").c_str(), CWnd::FromHandle(m_host->hwnd()), kDisplayPanelId, &rect,
            m_manager->GetCinebay());
        ASSERT_TRUE(m_panel->GetSafeHwnd());
        g_pPanelManager->RegisterPanel(kDisplayPanelName, m_panel->m_hWnd, &rect);
        // Messages posted during construction are handled first and the log is emptied afterwards,
        // so the calls a test counts are only those it causes itself.
        PumpMessages();
        m_sim->Log().Clear();
    }
    // Child before parent: destroying the host first would destroy the panel's window underneath
    // its C++ object. The manager goes last because panels are registered with it until then. A
    // SetUp that stopped early leaves null pointers, for which reset does nothing.
    void TearDown() override {
        m_panel.reset();
        m_host.reset();
        m_shipped.reset();
        DestroyPanelManager();
    }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return m_panel->SendMessage(message, wParam, lParam);
    }
    // Builds the notification a control sends to its parent, with the id in the low word, the code
    // in the high word and the control's handle in lParam. It does not operate the control, so
    // tests set checks or text themselves beforehand. An id without a control sends a null handle.
    void Command(UINT id, UINT code) const {
        CWnd* control = m_panel->GetDlgItem(static_cast<int>(id));
        Send(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control ? control->m_hWnd : nullptr));
    }
    // The cast is unchecked: T must be the class really behind the id. A missing control comes
    // back as null.
    template <class T> T* Ctrl(UINT id) const { return static_cast<T*>(m_panel->GetDlgItem(static_cast<int>(id))); }
    // Returns the logged calls in the order they were made. The prefix may be a partial method
    // name, so one query such as "IOXUMenuAuthoring::Set" can gather several methods and show
    // their relative order.
    std::vector<std::wstring> Calls(const std::wstring& prefix) const {
        std::vector<std::wstring> calls;
        for (const sim::SimCall& call : m_sim->Log().Calls())
            if (call.Text().rfind(prefix, 0) == 0) calls.push_back(call.Text());
        return calls;
    }
    // A text object the engine knows, selected in the preview as a click would select it.
    DiscNaviItem& SelectObject(LONG a, LONG b, LPCWSTR face = L"Tahoma", float size = 20.0f, LONG alignment = TA_CENTER) {
        // The format is filled in before event 6 is fired, because the bar loads from the object
        // when it is selected. Changes made to the returned object later do not reach the bar by
        // themselves.
        DiscNaviItem& object = Object(a, b);
        ::lstrcpynW(object.textFormat.wszFaceName, face, 32);
        object.textFormat.fltSize = size;
        object.paragraph.nAlignment = alignment;
        m_sim->FireMenuEvent(6, a, b);
        PumpMessages();
        return object;
    }
    int Received(const TestWindow& window, UINT message) const { return window.Count(message); }
    // Indexing creates a default object when the pair of keys is not there yet, so a test may name
    // an object before the engine has it. A misspelt key gives a fresh object, not a failure.
    DiscNaviItem& Object(LONG a, LONG b) { return m_sim->Project().objects[std::make_pair(a, b)]; }

    // Members are destroyed in reverse order, so GDI+, declared first, shuts down after the
    // windows and the panel that may still draw with it.
    GdiplusSession m_gdiplus;
    std::unique_ptr<ShippedSkin> m_shipped;
    TestWindow m_mainPanel{320, 200, false};
    TestWindow m_authorPanel{320, 200, false};
    std::unique_ptr<TestWindow> m_host;
    std::unique_ptr<CDisplayPanel> m_panel;
    std::vector<HostEvent> m_hostEvents;
};

// Calls the static fitting function directly, so no window, engine or fixture is needed.
TEST(DisplayPanelAspect, ThePictureKeepsItsAspectCentredInTheRectangle) {
    // In the square, 4:3 at width 400 gives height 300; the 100 left over is split into 50 above
    // and below, hence 50 to 350. In the strip, 16:9 at height 100 gives 177.8, cut to 177; the
    // spare 223 halves to 111, hence 111 to 288. Both divisions round down.
    struct Case {
        RECT source;
        BOOL wide;
        RECT fitted;
    } const cases[] = {
        {{0, 0, 400, 400}, FALSE, {0, 50, 400, 350}},      // 4:3 in a square: full width
        {{0, 0, 400, 100}, TRUE, {111, 0, 288, 100}},      // 16:9 in a strip: full height
        {{10, 20, 330, 200}, TRUE, {10, 20, 330, 200}},    // exactly 16:9
        {{0, 0, 0, 0}, FALSE, {0, 0, 0, 0}},               // empty stays empty
    };
    for (const Case& c : cases) {
        // Starting from -1 proves that the function writes the output. With zeros, the empty case
        // would pass even if nothing were written.
        RECT out = {-1, -1, -1, -1};
        EXPECT_EQ(S_OK, CDisplayPanel::FitAspectRect(&c.source, &out, c.wide));
        EXPECT_EQ(CRect(c.fitted), CRect(out)) << c.source.right << "x" << c.source.bottom << " wide " << c.wide;
    }
    RECT out = {};
    EXPECT_EQ(E_INVALIDARG, CDisplayPanel::FitAspectRect(nullptr, &out, FALSE));
}

// One selection is carried through its states in order: a button, then nothing, then the page's
// text. Each step begins from what the previous one left, so the steps cannot be reordered freely.
TEST_F(DisplayPreviewTest, TheEnginesViewPaintsInTheFittedContainerAndAClickSelectsAndLoadsTheBar) {
    // A refresh (3024) shows the view set up at construction.
    Send(kMsgRefreshPreview);
    sim::CSimViewWindow& view = m_sim->ViewWindow();
    ASSERT_TRUE(view.Hwnd());
    EXPECT_EQ(m_panel->GetContainer()->GetHwnd(), ::GetParent(view.Hwnd()));
    EXPECT_TRUE(::IsWindowVisible(view.Hwnd()));
    CRect client;
    ::GetClientRect(view.Hwnd(), &client);
    EXPECT_EQ(m_panel->GetFittedRect().Size(), client.Size()) << "the view fills the fitted container";

    // The engine's picture: a page without a template is its plain colour, the buttons on it.
    ::UpdateWindow(view.Hwnd());
    // The device context is the container's, so the pixel shows what the engine's child window put
    // there. The paint was forced just before; without that the pixel could still be the old
    // background.
    const HDC dc = ::GetDC(m_panel->GetContainer()->GetHwnd());
    EXPECT_EQ(RGB(28, 44, 86), ::GetPixel(dc, 2, 2));
    ::ReleaseDC(m_panel->GetContainer()->GetHwnd(), dc);
    // The project has five titles and the page holds four, so the fifth is on a second page. The
    // size is asserted because the second button is indexed below.
    const std::vector<sim::SimViewButton> buttons = view.Buttons();
    ASSERT_EQ(4u, buttons.size()) << "the root menu shows the first page of titles";

    // A click on the second button: event 6 with its keys, then the bar shows the object.
    DiscNaviItem& object = Object(1, -1);
    ::lstrcpynW(object.textFormat.wszFaceName, L"Tahoma", 32);
    // Negative and fractional on purpose of the check: the bar must drop the sign and round 11.6
    // up to 12, where cutting off the fraction would show 11.
    object.textFormat.fltSize = -11.6f;
    const RECT r = buttons[1].rect;
    ::PostMessageW(view.Hwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    // The click is posted, not sent, so nothing has happened until messages are pumped.
    ASSERT_TRUE(PumpUntil([&] { return m_panel->IsObjectSelected() == TRUE; }));
    // The selection flag alone does not prove that the bar has been filled, so whatever is still
    // queued is handled before the controls are read.
    PumpMessages();
    // Keys count from 0, so the second button is title 1; -1 in the second key means the button
    // stands for a title and not for one of its chapters.
    EXPECT_EQ(1, m_panel->GetObjectKeyA());
    EXPECT_EQ(-1, m_panel->GetObjectKeyB());
    EXPECT_FALSE(m_panel->IsPageObjectSelected());
    CString face, size;
    Ctrl<CGComboBox>(IDC_COMBOBOX_FONT_TYPE)->GetWindowText(face);
    Ctrl<CGComboBox>(IDC_COMBOBOX_FONT_SIZE)->GetWindowText(size);
    EXPECT_STREQ(L"Tahoma", face);
    EXPECT_STREQ(L"12", size) << "-11.6 shows as its nearest whole size";
    CString edited;
    // The size combo has a separate edit control. Its text, visibility and the combo's enabled
    // state are checked apart, because the combo's own text can be right while the edit shows
    // nothing.
    Ctrl<CGComboBox>(IDC_COMBOBOX_FONT_SIZE)->GetComboEdit()->GetWindowText(edited);
    EXPECT_STREQ(L"12", edited) << "in the size combo's edit";
    EXPECT_TRUE(::IsWindowVisible(Ctrl<CGComboBox>(IDC_COMBOBOX_FONT_SIZE)->GetComboEdit()->m_hWnd));
    EXPECT_TRUE(Ctrl<CGComboBox>(IDC_COMBOBOX_FONT_SIZE)->IsWindowEnabled());

    // Empty space: event 7 clears the selection and the bar is disabled.
    ::PostMessageW(view.Hwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(2, client.bottom - 2));
    ASSERT_TRUE(PumpUntil([&] { return m_panel->IsObjectSelected() == FALSE; }));
    EXPECT_FALSE(Ctrl<CGComboBox>(IDC_COMBOBOX_FONT_SIZE)->IsWindowEnabled());

    // The page's text: event 5 selects the page object.
    const RECT text = view.PageTextRect();
    ::PostMessageW(view.Hwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM((text.left + text.right) / 2, (text.top + text.bottom) / 2));
    ASSERT_TRUE(PumpUntil([&] { return m_panel->IsPageObjectSelected() == TRUE; }));
}

// Runs the job message twice, first without a job and then with one. The dialog exists on screen
// only while the second message is being handled, so it has to be observed from inside that call.
TEST_F(DisplayPreviewTest, TheJobLoopShowsItsProgressAnnouncesItselfAndPollsUntilDone) {
    // No pending job: no dialog.
    EXPECT_EQ(0, Send(kMsgRunEngineJob));
    EXPECT_TRUE(Calls(L"IOXUMenuAuthoring::StartPendingJob").empty());
    EXPECT_TRUE(ShownCaptions(L"Updating").empty());
    EXPECT_EQ(0, Received(m_mainPanel, kMsgModalBegin));

    m_sim->Project().job.pending = true;
    // Both are filled at the first poll by the observer. The -1 cannot be a real count, so it
    // shows when no poll took place.
    std::vector<std::wstring> captionsAtFirstPoll;
    int announcedAtFirstPoll = -1;
    // Measured with the performance counter: GetTickCount reads the shared user data, which Wine
    // brings up to date only now and then, and a late reading made one interval look 161 ms.
    std::vector<std::chrono::steady_clock::time_point> polls;
    // The observer runs inside the engine calls and writes to locals by reference. It must be
    // taken out again before they go out of scope, which is done right after the message returns.
    m_sim->Log().SetObserver([&](const sim::SimCall& call) {
        if (call.Name() != L"IOXUMenuAuthoring::IsJobDone") return;
        polls.push_back(std::chrono::steady_clock::now());
        // Only the first poll is looked at, when the dialog must already be visible and announced;
        // later polls add nothing but their time.
        if (polls.size() == 1) {
            captionsAtFirstPoll = ShownCaptions(L"Updating");
            announcedAtFirstPoll = Received(m_mainPanel, kMsgModalBegin);
        }
    });
    // This returns only after the loop has seen the job done, so all polls are recorded by the
    // next line.
    EXPECT_EQ(0, Send(kMsgRunEngineJob));
    m_sim->Log().SetObserver(nullptr);
    ASSERT_EQ(1u, captionsAtFirstPoll.size());
    EXPECT_EQ(L"Updating the menu [0%]", captionsAtFirstPoll[0]);
    EXPECT_EQ(1, announcedAtFirstPoll) << "the second Show announces the dialog";
    EXPECT_EQ(1u, Calls(L"IOXUMenuAuthoring::StartPendingJob").size());
    // One poll would leave no interval to measure, and the loop below would pass without checking
    // anything.
    ASSERT_GE(polls.size(), 2u);
    // The limit is 10 ms below the nominal interval to tolerate a wait that ends slightly early.
    // There is no upper limit, so a slow machine does not fail the test.
    for (size_t i = 1; i < polls.size(); ++i) EXPECT_GE(polls[i] - polls[i - 1], std::chrono::milliseconds(190)) << "200 ms between polls";
    EXPECT_TRUE(ShownCaptions(L"Updating").empty()) << "hidden once done";
    EXPECT_EQ(L"Updating the menu", std::wstring(m_panel->GetJobCaption()));
}

TEST_F(DisplayPreviewTest, DeletingSelectedButtonsRemovesThemFromTheLastAndRefreshes) {
    // Each entry is kind, title, chapter. Removing title 4 before title 1 keeps the second index
    // valid; the other way round, the old title 4 would have moved to index 3.
    m_sim->Project().selectedButtons = {{0, 1, -1}, {6, 2, 3}, {0, 4, -1}};
    m_hostEvents.clear();
    m_sim->FireMenuEvent(12, 0, 0);
    PumpMessages();
    EXPECT_EQ((std::vector<std::wstring>{L"IOXUTitleList::RemoveTitle(4)", L"IOXUTitleList::RemoveTitle(1)"}),
              Calls(L"IOXUTitleList::Remove"));
    EXPECT_TRUE(Calls(L"IOXUChapterList::RemoveChapter").empty()) << "kind 6 is not deleted on this page";
    // Two titles were removed but there is one refresh and one message to the author panel: both
    // follow the whole batch, not each removal.
    EXPECT_EQ(1u, Calls(L"IOXUMenuAuthoring::Apply").size()) << "the preview was refreshed";
    EXPECT_EQ(1, Received(m_authorPanel, kMsgTitleStructureChanged));
    std::vector<UINT> codes;
    for (const HostEvent& e : m_hostEvents) codes.push_back(e.code);
    // Guards the three indexed reads below; further events after these are allowed.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(kHostEventTitleCount, codes[0]);
    // Five titles less two. The first event already carries the final number, so the count is
    // reported after both removals.
    EXPECT_EQ(3u, m_hostEvents[0].a) << "the new title count";
    EXPECT_EQ(kHostEventTitleStructureChanged, codes[1]);
    EXPECT_EQ(kHostEventProjectModified, codes[2]);

    // A count beyond any page is a failed read: the highlighted button goes instead.
    m_sim->Log().Clear();
    // Every entry names title 0 while the highlight names title 2, so the removed index tells
    // which source was used. Three titles are left from above, which makes 2 the last valid index.
    m_sim->Project().selectedButtons.assign(10001, OXUButtonEntry{0, 0, -1});
    m_sim->Project().highlightKind = 0;
    m_sim->Project().highlightTitle = 2;
    m_sim->Project().highlightChapter = -1;
    m_sim->FireMenuEvent(12, 0, 0);
    PumpMessages();
    EXPECT_EQ((std::vector<std::wstring>{L"IOXUTitleList::RemoveTitle(2)"}), Calls(L"IOXUTitleList::Remove"));
}

// Event 8 begins a rename and keeps the old name; event 9 ends it and compares. Received counts
// accumulate over the test, so the second part expects 1 after the first part's 0.
TEST_F(DisplayPreviewTest, AFinishedRenameTellsThePagesOnlyOfARealChange) {
    ASSERT_EQ(S_OK, m_sim->Get<IOXUMenuAuthoring>()->SetCurrentPage(-2, 0));
    m_sim->FireMenuEvent(8, 0, -1);
    EXPECT_EQ(L"Title 0", std::wstring(m_panel->GetLastRenamedName()));
    m_sim->FireMenuEvent(9, 0, -1);
    EXPECT_EQ(0, Received(m_authorPanel, kMsgTitleTextChanged)) << "the same text on the titles menu";
    EXPECT_TRUE(m_panel->GetLastRenamedName().IsEmpty());

    // The root menu's entry is renamed here without an event 8 before it. No messages are pumped
    // between the event and the count, so the notice has to arrive directly.
    ASSERT_EQ(S_OK, m_sim->Get<IOXUMenuAuthoring>()->SetCurrentPage(-1, 0));
    m_sim->FireMenuEvent(9, -1, 0);
    EXPECT_EQ(1, Received(m_authorPanel, kMsgTitleTextChanged)) << "the root menu's own entry";
}

TEST_F(DisplayPreviewTest, ThePageLabelFollowsThePageShown) {
    CGStatic* label = Ctrl<CGStatic>(IDC_CREATEDISC_EDIT_PAGE_NUM);
    ASSERT_NE(nullptr, label);
    // Page numbers count from 0 and are shown from 1. Five titles at four a page give two pages,
    // so page 1 of menu -2 reads "2 / 2". Menu 4 is the last title's chapter menu, whose three
    // chapters fit one page; there is no title 7, hence the dashes.
    struct Case {
        LONGLONG menu;
        LONGLONG page;
        const wchar_t* text;
    } const cases[] = {
        {-2, 1, L"2 / 2"}, {-1, 0, L"Main menu"}, {-3, 0, L"Subtitle menu"}, {4, 0, L"1 / 1"}, {7, 0, L"-- / --"},
    };
    for (const Case& c : cases) {
        // The project and the event are given the same menu and page, so the engine's state agrees
        // with what the event announces.
        m_sim->Project().currentMenu = c.menu;
        m_sim->Project().currentPage = c.page;
        m_sim->FireMenuEvent(4, static_cast<LONG>(c.menu), static_cast<LONG>(c.page));
        CString text;
        label->GetWindowText(text);
        EXPECT_STREQ(c.text, text) << "menu " << c.menu;
    }
}

TEST_F(DisplayPreviewTest, ASetupStepThatFailsClosesTheViewAgain) {
    m_sim->Log().Script(L"IOXUMenuAuthoring::SetEventCallback", E_FAIL, 1);
    Send(kMsgRecreatePreviewView);
    // The prefix covers SetupView, SetCallback2, SetCallback3 and SetEventCallback, so the
    // comparison fixes their order across methods.
    const std::vector<std::wstring> setup = Calls(L"IOXUMenuAuthoring::Set");
    // The first three calls are the setup up to the failing one; the last three are the closing,
    // which passes nulls. SetCallback2 is cleared although this setup never reached it. The height
    // 272 is 484 × 9 / 16 = 272.25 rounded down.
    const std::vector<std::wstring> expected = {
        L"IOXUMenuAuthoring::SetupView(ptr, {0,0,484,272}, 1, 0)", L"IOXUMenuAuthoring::SetCallback3(null, null)",
        L"IOXUMenuAuthoring::SetEventCallback(ptr, ptr)",          L"IOXUMenuAuthoring::SetCallback3(null, null)",
        L"IOXUMenuAuthoring::SetEventCallback(null, null)",        L"IOXUMenuAuthoring::SetCallback2(null, null)",
    };
    EXPECT_EQ(expected, setup);
    EXPECT_EQ(nullptr, m_sim->Callbacks().menuEvent);
    EXPECT_EQ(nullptr, m_sim->ViewWindow().Hwnd()) << "closed";
}

TEST_F(DisplayPreviewTest, ATypedSizeIsTakenExactlyOrAsTypedWithNoSelection) {
    SelectObject(0, -1);
    CGComboBox* combo = Ctrl<CGComboBox>(IDC_COMBOBOX_FONT_SIZE);
    ASSERT_NE(nullptr, combo);
    ASSERT_NE(nullptr, combo->GetComboEdit());
    // A selection of -1 means no list item is selected, so the size must come from the typed text;
    // index 1 is the item "11".
    struct Case {
        const wchar_t* typed;
        float size;
        int selection;
    } const cases[] = {
        {L"13", 13.0f, -1},   // not listed
        {L"1", 1.0f, -1},     // a prefix of 10, 11 and 12, equal to none
        {L"11", 11.0f, 1},    // listed: its item's points
    };
    for (const Case& c : cases) {
        combo->ResetContent();
        // The item data carries the points as a number beside the text, which is what a listed
        // size is taken from.
        for (int points : {10, 11, 12}) combo->SetItemData(combo->AddString(std::to_wstring(points).c_str()), points);
        combo->SetCurSel(c.selection);
        // The text is typed after the selection is set, because selecting an item replaces the
        // text in the edit.
        combo->GetComboEdit()->SetWindowText(c.typed);
        Command(IDC_COMBOBOX_FONT_SIZE, CBN_SELCHANGE);
        EXPECT_FLOAT_EQ(c.size, Object(0, -1).textFormat.fltSize) << c.typed;
        // The selection must be as it was before: a search by prefix for "1" would have landed on
        // "10".
        EXPECT_EQ(c.selection, combo->GetCurSel()) << c.typed;
    }
}

TEST_F(DisplayPreviewTest, TheCheckedAlignmentRadioWritesNothingAnotherWritesItsAlignment) {
    SelectObject(0, -1, L"Tahoma", 20.0f, TA_CENTER);
    auto* centre = Ctrl<CGRadioButton>(IDC_RADIO_ALIGN_CENTER);
    auto* right = Ctrl<CGRadioButton>(IDC_RADIO_ALIGN_RIGHT);
    ASSERT_TRUE(centre && right);
    ASSERT_TRUE(centre->GetCheck()) << "the bar shows the object's alignment";
    // Selecting the object made engine calls of its own; they are dropped so that only the clicks
    // are counted.
    m_sim->Log().Clear();
    Command(IDC_RADIO_ALIGN_CENTER, BN_CLICKED);
    PumpMessages();
    EXPECT_TRUE(Calls(L"IOXUMenuAuthoring::SetObjectInfo").empty());

    // Command sends only the notification, so the radios do not switch by themselves. The checks
    // are put into the state a real click would leave before the panel reads them.
    centre->SetCheck(0);
    right->SetCheck(1);
    Command(IDC_RADIO_ALIGN_RIGHT, BN_CLICKED);
    PumpMessages();
    EXPECT_EQ(1u, Calls(L"IOXUMenuAuthoring::SetObjectInfo").size());
    EXPECT_EQ(TA_RIGHT, Object(0, -1).paragraph.nAlignment);
}

TEST_F(DisplayPreviewTest, ABoldWriteSkipsTheNextReloadOnce) {
    SelectObject(0, -1);
    // The value is placed in the font control first because the message carries none; the panel
    // takes it from there.
    m_panel->GetFontControl().m_nBold = 1;
    m_sim->Log().Clear();
    Send(WM_FONTSET_BOLD);
    EXPECT_EQ(1, Object(0, -1).textFormat.nBold);
    EXPECT_TRUE(m_panel->IsSkipNextFormatRefresh());
    // The write used the engine as well, so the log is emptied to let the next check see only the
    // reload.
    m_sim->Log().Clear();
    // The first reload request uses up the flag without reading the object; the second, below,
    // reads it. A flag that stayed set would leave the bar stale from then on.
    Send(kMsgDisplayRefreshTextFormat);
    EXPECT_TRUE(Calls(L"IOXUMenuAuthoring::GetObjectInfo").empty()) << "5000 only cleared the word";
    EXPECT_FALSE(m_panel->IsSkipNextFormatRefresh());
    Send(kMsgDisplayRefreshTextFormat);
    EXPECT_EQ(1u, Calls(L"IOXUMenuAuthoring::GetObjectInfo").size());
}

TEST_F(DisplayPreviewTest, AlignAllCommandsReachTheEngine) {
    // The command ids are consecutive, but the engine's codes do not follow their order: the
    // second command sends 3 and the third sends 2. A mapping by simple subtraction would fail
    // here.
    for (UINT command = kAlignAllCommandFirst; command <= kAlignAllCommandLast; ++command)
        Send(WM_COMMAND, command, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"IOXUMenuAuthoring::AlignAll(1)", L"IOXUMenuAuthoring::AlignAll(3)",
                                         L"IOXUMenuAuthoring::AlignAll(2)", L"IOXUMenuAuthoring::AlignAll(4)",
                                         L"IOXUMenuAuthoring::AlignAll(6)", L"IOXUMenuAuthoring::AlignAll(5)"}),
              Calls(L"IOXUMenuAuthoring::AlignAll"));
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MENU_ALIGNALL));
    CMenu* popup = menu.GetSubMenu(2);
    ASSERT_NE(nullptr, popup);
    // Position 3 is passed over, so later positions are one ahead of the commands: position 4 must
    // hold the first command plus 3, and position 6 the last, plus 5.
    for (UINT position : {0u, 1u, 2u, 4u, 5u, 6u})
        EXPECT_EQ(kAlignAllCommandFirst + position - (position > 3 ? 1 : 0), popup->GetMenuItemID(static_cast<int>(position)));
}

}  // namespace
}  // namespace rf::test
