// The menu page on the screen, built from the shipped layout, texts and skin over the simulated
// engine: its controls, the requests it keeps while the lock is held, the show and hide rules,
// the deferred relayout, the tree navigation, the lower pane with a stand-in community room, the
// upload request and button with a stand-in wizard, and the library utilities.
#include "panels/menu/MenuPanel.h"

#include "core/ArrayReg.h"
#include "core/CallerInfo.h"
#include "host/community/HostServicesStandIn.h"
#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "core/SettingsKey.h"
#include "data/Skinpack/Resource.h"
#include "panels/main/MenuTreeModel.h"
#include "panels/main/PanelManager.h"
#include "panels/menu/LibraryMessages.h"
#include "platform/base/Result.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/skinplan/Skinplan.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/ShippedSkin.h"
#include "tests/support/Skinpack.h"
#include "tests/support/SourcePath.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rf::test {
namespace {

// Reads the window's own WS_VISIBLE bit instead of calling IsWindowVisible, which would also ask
// the parents. A control therefore counts as shown or hidden by what was done to the control
// itself, even while the page around it is hidden. A null window counts as not shown, so a control
// that was not built fails an EXPECT_TRUE instead of crashing the test.
bool Shown(const CWnd* window) { return window && (window->GetStyle() & WS_VISIBLE) != 0; }

// GetWindowRect answers in screen coordinates. Mapping from the null window takes the rectangle as
// two points, its corners, into the parent's client area, so the expected rectangles below do not
// depend on where the host window stands on the screen.
CRect PlaceInParent(const CWnd* window) {
    CRect rect;
    window->GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, ::GetParent(window->GetSafeHwnd()), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// What the stand-in room and wizard were asked.
struct CommunityLog {
    int rooms = 0;
    std::wstring layoutPath;
    UINT id = 0, listId = 0;
    CRect rect;
    // One entry for each SetPageKind call, in call order: the signed-in number and the text that
    // came with it, for example (0, "") and then (1, "token-7").
    std::vector<std::pair<int, std::wstring>> pageKinds;
    int visibleChanges = 0;
    int layoutRects = 0;
    int wizards = 0;
    UINT dialogId = 0;
    int templateType = 0;
    std::wstring folder;
};
CommunityLog g_log;

// A real child window of the host the page passes in, so the page can parent and show it as it
// would a full room. Its methods do no work beyond noting the call in g_log.
class StandInRoom : public CMenuRoom {
public:
    explicit StandInRoom(const MenuRoomArgs& args) {
        m_window.CreateEx(0, AfxRegisterWndClass(0), L"room", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), args.host,
                          args.id);
    }
    ~StandInRoom() override {
        // The window is a child of the page's host window. If that parent was destroyed first, the
        // child went with it and MFC has cleared the handle, so the handle is tested before
        // destroying.
        if (m_window.GetSafeHwnd()) m_window.DestroyWindow();
    }
    CWnd* GetWindow() override { return &m_window; }
    void SetLayoutRect(const RECT&) override { ++g_log.layoutRects; }
    void SetPageKind(int signedIn, const CString& text) override {
        g_log.pageKinds.emplace_back(signedIn, std::wstring(text));
    }
    void OnVisibleChange() override { ++g_log.visibleChanges; }

private:
    CWnd m_window;
};

std::unique_ptr<CMenuRoom> MakeRoom(const MenuRoomArgs& args) {
    ++g_log.rooms;
    g_log.layoutPath = args.layoutPath;
    g_log.id = args.id;
    g_log.listId = args.listId;
    g_log.rect = args.rect;
    return std::make_unique<StandInRoom>(args);
}

class StandInWizard : public CMenuUploadWizard {
public:
    void SetTemplateType(int type) override { g_log.templateType = type; }
    void SetTemplateFolder(const CString& folder) override { g_log.folder = folder; }
    // Returns at once as a cancelled dialog and opens no window, so a click that reaches the
    // wizard neither blocks the test nor goes on to an upload. The type and folder must be set
    // before this call to be in the log when the count rises.
    INT_PTR DoModal() override {
        ++g_log.wizards;
        return IDCANCEL;
    }
};

std::unique_ptr<CMenuUploadWizard> MakeWizard(const MenuUploadWizardArgs& args) {
    g_log.dialogId = args.dialogId;
    return std::make_unique<StandInWizard>();
}

// A page the panel manager knows as the display panel: it notes what it receives into the
// shared event list.
class DisplayStandIn : public CWnd {
public:
    // Needs the panel manager, so it can be built only after SetUp has created it. The event list
    // is borrowed and has to outlive this object, which is why the tests declare the list first.
    explicit DisplayStandIn(std::vector<std::wstring>* events) : m_events(events) {
        CreateEx(0, AfxRegisterWndClass(0), L"display", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
        g_pPanelManager->RegisterPanel(kDisplayPanelName, m_hWnd, nullptr);
    }
    // Unregisters before the window is destroyed, so the manager is not left with a dead handle
    // under the display panel's name.
    ~DisplayStandIn() override {
        if (g_pPanelManager) g_pPanelManager->UnregisterPanel(kDisplayPanelName);
        DestroyWindow();
    }
    int updates = 0;

protected:
    // The engine job goes into the same list that the tests' log observers write to, so one
    // comparison checks the order of messages against engine calls. The wParam is part of the
    // text: a job sent with 1 reads "3027(1)". Display updates are merely counted, and both
    // messages still go on to the base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kMsgRunEngineJob) m_events->push_back(L"3027(" + std::to_wstring(wParam) + L")");
        if (message == kMsgUpdateDisplay) ++updates;
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::vector<std::wstring>* m_events;
};

// SetUp prepares the surroundings but does not build the page. Each test calls MakePage itself,
// because the template library, the disc and the community factories have to be in place before
// the page is constructed and reads them.
class MenuPanelTest : public ProjectTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        g_log = CommunityLog();
        // Both factories start empty, so a page has no room and no wizard unless the test sets
        // them. CreateRoom has to be set before MakePage, since the room is made while the page is
        // being built.
        g_menuCommunity = {nullptr, nullptr};
        CreatePanelManager();
        m_shipped = std::make_unique<ShippedSkin>();
        // The page and its views find the skin through the InterOp "SkinFolder", beside the
        // test's own caller.
        ASSERT_TRUE(m_shipped->NameIn(m_key));
        ASSERT_NE(nullptr, m_shipped->style.GetViewTag());
        m_host = std::make_unique<TestWindow>(1040, 800);
        Open();
    }
    void TearDown() override {
        // The order matters. The observer captures locals of the test body, which are gone by now,
        // so it is removed before the page's destruction can cause another engine call. The page
        // goes before its parent window, the style it was given a pointer to, and the panel
        // manager it is registered with.
        m_sim->Log().SetObserver(nullptr);
        m_page.reset();
        m_host.reset();
        g_menuCommunity = {nullptr, nullptr};
        g_pHostAccountService = nullptr;
        m_shipped.reset();
        DestroyPanelManager();
    }

    // The page as the authoring panel makes it.
    CMenuPanel& MakePage() {
        // The old page is destroyed before the new one is built. Assigning straight away would
        // construct the second while the first still exists and holds the same panel name.
        m_page.reset();
        const RECT rect = {0, 0, 520, 800};
        m_page = std::make_unique<CMenuPanel>(&m_shipped->style, (m_shipped->folder + L"menu_panel.xml").c_str(),
                                              m_shipped->folder.c_str(), (m_shipped->folder + L"Resource.h").c_str(),
                                              CWnd::FromHandle(m_host->hwnd()), 16739, &rect, m_manager->GetCinebay());
        return *m_page;
    }
    // A disc with menus: titles of `chapters` chapters each, `buttons` buttons a page.
    void MakeDisc(int titles, int chapters, LONGLONG buttons = 4) {
        // The project's settings and titles come first, because SyncMenus builds the menu pages
        // from them. With one button a page, a title of 4 chapters gets a chapter menu of 4 pages,
        // numbered 0 to 3.
        sim::CSimProject& project = m_sim->Project();
        project.viewMode = 1;
        project.buttonsPerPage = buttons;
        for (int t = 0; t < titles; ++t)
            project.AddTitle(L"Title " + std::to_wstring(t + 1), 0, 60 * sim::kSecond, chapters);
        project.SyncMenus();
    }
    // A template library of two user templates, "Moving" carrying a video of its own.
    void MakeLibrary() {
        // The files are written first and the engine loads the folder last. The engine then
        // numbers "Moving" 0 and "Still" 1; in the page's grid they are tiles 1 and 2, because
        // tile 0 is the online tile. A failing ASSERT in here returns from this helper only, and
        // the test body goes on.
        const std::wstring custom = m_library / L"Custom Menus\\";
        ASSERT_TRUE(::CreateDirectoryW(custom.c_str(), nullptr));
        for (const wchar_t* name : {L"Moving", L"Still"}) {
            ASSERT_TRUE(::CreateDirectoryW((custom + name).c_str(), nullptr));
            std::wstring ini = L"[Template]\nUser=1\n[Files]\nThumbnail=thumb.png\nTitlesPreview=titles.png\n[Media]\n";
            // Both templates have a [Media] entry, so the mere presence of the section does not
            // tell them apart: "Moving" names a video file, while "Still" names its own thumbnail
            // and is expected to count as having no media.
            ini += std::wstring(name) == L"Moving" ? L"0.2=clip.mpg\n" : L"0.0=thumb.png\n";
            // The leading U+FEFF is the byte order mark that lets Windows recognise the ini file
            // as UTF-16.
            ASSERT_TRUE(WriteUtf16(custom + name + L"\\template.ini", L"\xFEFF" + ini));
            ASSERT_TRUE(WriteBytes(custom + name + L"\\thumb.png", "x", 1));
        }
        ASSERT_TRUE(WriteBytes(custom + L"Moving\\clip.mpg", "x", 1));
        ASSERT_TRUE(SUCCEEDED(m_sim->Templates().Load(m_library.Path())));
        ASSERT_EQ(2, m_sim->Templates().TemplateCount(-1));
    }
    // Tiles for the grid's online tile and the library's templates.
    void AddTiles(int count) {
        // The view takes a raw pointer. release() gives up ownership here, so that the tile is not
        // deleted at the end of the statement while the view still lists it.
        for (int i = 0; i < count; ++i) m_page->GetMenuView()->AddTemplate(std::make_unique<CMenuTemplateItem>().release());
    }
    // The cast is unchecked: T has to be the class the page really uses for that id. It relies on
    // the page keeping its controls as attached objects, for which GetDlgItem returns the
    // permanent object and not a temporary CWnd.
    template <class T> T* Ctrl(UINT id) const { return static_cast<T*>(m_page->GetDlgItem(static_cast<int>(id))); }
    CGButton* Button(UINT id) const { return Ctrl<CGButton>(id); }
    // SendMessage runs the page's handler before it returns, so direct effects can be checked on
    // the next line. What the page posts needs PumpMessages or PumpUntil before it arrives.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return m_page->SendMessage(message, wParam, lParam);
    }
    // Sends the notification straight to the page without going through the button. It therefore
    // also reaches the handler while the button is disabled or hidden, which the second click on
    // the menu structure button relies on.
    void Click(UINT id) const { Send(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Button(id)->m_hWnd)); }
    int MenuState() const {
        // Starts at -1 so that a query that fills nothing in is not mistaken for a state.
        int state = -1;
        g_pPanelManager->QueryPanelState(kMenuPanelName, &state);
        return state;
    }
    // PM_NOREMOVE leaves the message in the queue, so looking does not change what a later pump
    // delivers. It finds posted messages only; one that was sent has already been handled.
    bool Queued(HWND window, UINT message) const {
        MSG msg;
        return ::PeekMessageW(&msg, window, message, message, PM_NOREMOVE) != FALSE;
    }
    // The engine calls of one interface since the log was cleared, as text.
    std::vector<std::wstring> Calls(const std::wstring& prefix) const {
        // rfind with start position 0 can match nowhere but at the beginning, so this is a prefix
        // test. The texts come back in call order, with their arguments.
        std::vector<std::wstring> calls;
        for (const sim::SimCall& call : m_sim->Log().Calls())
            if (call.Name().rfind(prefix, 0) == 0) calls.push_back(call.Text());
        return calls;
    }

    // Members are destroyed in reverse order after TearDown, so the GDI+ session, declared first,
    // outlasts the other members and whatever pictures they hold.
    GdiplusSession m_gdiplus;
    std::unique_ptr<ShippedSkin> m_shipped;
    ScratchFolder m_library;
    std::unique_ptr<TestWindow> m_host;
    std::unique_ptr<CMenuPanel> m_page;
};

// Covers the page as it stands after construction with both community factories empty. Created and
// shown are separate states here: the page is created, yet still marked hidden and not shown.
TEST_F(MenuPanelTest, ThePageIsBuiltRegisteredWithItsControlsAndNoRoom) {
    CMenuPanel& page = MakePage();
    EXPECT_EQ(page.GetSafeHwnd(), g_pPanelManager->GetPanelWnd(kMenuPanelName));
    EXPECT_EQ(CRect(0, 36, 519, 800), PlaceInParent(&page));
    EXPECT_EQ(CMenuPanel::kPaneLibrary, page.GetLowerPaneMode());
    EXPECT_TRUE(page.IsCreated());
    EXPECT_TRUE(page.IsHidden());
    EXPECT_FALSE(page.IsShown());

    ASSERT_NE(nullptr, page.GetMenuView());
    EXPECT_EQ(CRect(0, 44, 519, 704), PlaceInParent(page.GetMenuView()));
    EXPECT_TRUE(Shown(page.GetMenuView()));
    // The tree covers the page from y 3 to 55 pixels below the library, hidden until asked for.
    ASSERT_TRUE(page.GetMenuTreeView().GetSafeHwnd());
    // The lower edge is the library's 704 plus 55, which gives 759.
    EXPECT_EQ(CRect(0, 3, 500, 759), PlaceInParent(&page.GetMenuTreeView()));
    EXPECT_FALSE(Shown(&page.GetMenuTreeView()));
    EXPECT_EQ(nullptr, page.GetRoomHost()) << "without the room's class the page builds no host";
    EXPECT_TRUE(page.GetProgressDialog().GetSafeHwnd());
    EXPECT_FALSE(page.GetProgressDialog().IsWindowVisible());

    struct Caption {
        UINT id;
        const wchar_t* text;
    } captions[] = {
        {IDC_CREATEDISC_BTN_NEW, L"New Menu"},
        {IDC_BUT_MENU_STRUCTURE, L"Menu Structure"},
        {IDS_STATIC_BTNPERPAGE, L"Buttons per page:"},
        {IDS_CREATEDISC_SETTHUMBINDEX, L"Add thumbnail index"},
        {IDC_CREATEDISC_COMBO_MENU_TOPIC, L"All Templates"},
        {IDC_CREATEDISC_COMBO_BTNPERPAGE, L""},    // no template chosen yet: no counts to offer
    };
    for (const Caption& c : captions) {
        CString text;
        ASSERT_NE(nullptr, page.GetDlgItem(static_cast<int>(c.id))) << c.id;
        page.GetDlgItem(static_cast<int>(c.id))->GetWindowText(text);
        EXPECT_STREQ(c.text, text) << c.id;
    }
    for (UINT id : {IDC_CREATEDISC_BTN_NEW, IDC_BUT_MENU_STRUCTURE}) {
        RECT text = {};
        Button(id)->GetTextRect(&text);
        EXPECT_EQ(CRect(0, 14, 120, 44), CRect(text)) << id;
        EXPECT_EQ(0xFFFFFFu, Button(id)->GetTextColor().crState[2]) << id;
        EXPECT_EQ(0x817874u, Button(id)->GetTextColor().crDisabled) << id;
    }
    for (UINT id : {IDC_LIBRARY_BUTTON_QSROOM_BACK, IDC_CREATEDISC_BTN_NEW, IDC_LIBRARY_BUTTONGOWEB,
                    IDC_LIBRARY_BUTTONSHAREWEB, IDC_CREATEDISC_BTN_IMPORT, IDC_CREATEDISC_BUTTONMENU,
                    IDC_BUT_MENU_STRUCTURE, IDC_CREATEDISC_SETTHUMBINDEX})
        EXPECT_NE(nullptr, Button(id)->GetTooltipWindow()) << id;
    EXPECT_FALSE(Shown(Button(IDC_LIBRARY_BUTTON_QSROOM_BACK)));
    EXPECT_TRUE(Shown(Button(IDC_LIBRARY_BUTTONGOWEB)));
    EXPECT_EQ(0x817874u, Ctrl<CGComboBox>(IDC_CREATEDISC_COMBO_MENU_TOPIC)->GetComboButton()->GetTextColor().crDisabled);

    // Without the room the lower pane stays on the library.
    Click(IDC_LIBRARY_BUTTONGOWEB);
    EXPECT_EQ(CMenuPanel::kPaneLibrary, page.GetLowerPaneMode());
    EXPECT_TRUE(Shown(page.GetMenuView()));
}

// The cast widens the failure code to an LRESULT with its sign, so in a 64-bit build it still
// compares equal to what the page returns.
TEST_F(MenuPanelTest, MessagesWithAnAnswerOrARecord) {
    CMenuPanel& page = MakePage();
    EXPECT_EQ(static_cast<LRESULT>(E_UNEXPECTED), Send(kMsgFileImported, 0, 0)) << "no package wait runs";

    // The path travels as a bare pointer in wParam and the mode in lParam. The literal outlives
    // the call, and the page is expected to do no more than record the two.
    Send(kMsgCommunityApplyRequest, reinterpret_cast<WPARAM>(L"C:\\pkg\\a.qsm"), 2);
    EXPECT_TRUE(page.HasCommunityRequest());
    EXPECT_EQ(2, page.GetCommunityRequestMode());
    EXPECT_STREQ(L"C:\\pkg\\a.qsm", page.GetCommunityRequestPath());

    // The automation's hook: an empty engine library gives the online and the menuless tile.
    const std::wstring key = std::wstring(GetHostRegistryKey()) + L"\\AutoTesting";
    DwordReg result(HKEY_CURRENT_USER, key.c_str(), L"ResultDWORD", FALSE);
    // A starting value that neither expected count equals, so a page that wrote nothing would be
    // noticed. The count covers the whole grid: 2 tiles for an empty library, then 2 + 3 = 5 after
    // AddTiles.
    DWORD seven = 7;
    result.Set(&seven);
    ASSERT_TRUE(result.Save());
    Send(kMsgAutoTestTemplateCount);
    ASSERT_TRUE(result.Load());
    EXPECT_EQ(2u, result.Get());
    AddTiles(3);
    Send(kMsgAutoTestTemplateCount);
    ASSERT_TRUE(result.Load());
    EXPECT_EQ(5u, result.Get());
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"ResultDWORD");

    // A changed topic list refills the combo; the topic notification moves it, not the category.
    CGComboBox* topics = Ctrl<CGComboBox>(IDC_CREATEDISC_COMBO_MENU_TOPIC);
    Send(WM_TOPICS_CHANGED);
    ASSERT_EQ(3, topics->GetCount());
    // Clearing the selection first makes the notification's effect visible. The combo's entry is
    // the topic number plus one, because entry 0 stands for all templates, so topic -1 selects
    // entry 0.
    topics->SetCurSel(-1);
    Send(WM_TOPIC_SELECT, static_cast<WPARAM>(-1));
    EXPECT_EQ(0, topics->GetCurSel());
    EXPECT_EQ(-1, page.GetCurrentCategory());
}

// Follows one request through being kept, retried in vain and finally run. The engine calls and
// the display panel's message are collected in one list, so the comparison also proves that the
// message falls between the two SuspendUpdates calls.
TEST_F(MenuPanelTest, AReloadWhileAnotherPageHoldsTheLockRunsOnceItIsFree) {
    CMenuPanel& page = MakePage();
    std::vector<std::wstring> events;
    DisplayStandIn display(&events);
    m_sim->Log().SetObserver([&](const sim::SimCall& call) {
        if (call.method == L"SuspendUpdates" || call.method == L"SetMotionState") events.push_back(call.Text());
    });
    ASSERT_EQ(CMainPanel::CPanelManager::kLockDone, g_pPanelManager->LockPanel(kDisplayPanelName));

    Send(kMsgReloadTemplateLibrary, 1, reinterpret_cast<LPARAM>(L"C:\\t.qsm"));
    EXPECT_TRUE(events.empty()) << "kept while the display panel holds the lock";
    EXPECT_STREQ(L"C:\\t.qsm", page.GetImportedTemplatePath());
    // The timer message is sent by hand, so the failed retry is tested without waiting for the
    // real timer.
    Send(WM_TIMER, CMenuPanel::kBusyRetryTimer);   // the retry finds the lock still held
    EXPECT_TRUE(events.empty());

    g_pPanelManager->UnlockPanel(kDisplayPanelName);
    // Nothing more is sent after the unlock. Pumping lets the page's own retry come round, and the
    // wait ends once four events are in.
    ASSERT_TRUE(PumpUntil([&] { return events.size() >= 4; }));
    const std::vector<std::wstring> steps = {
        L"IOXUMenuAuthoring::SuspendUpdates(0)", L"IOXUMenuAuthoring::SetMotionState(0)", L"3027(1)",
        L"IOXUMenuAuthoring::SuspendUpdates(1)"};
    EXPECT_EQ(steps, events);
    EXPECT_STREQ(L"C:\\t.qsm", page.GetImportedTemplatePath()) << "the kept request keeps its file";
    CGComboBox* topics = Ctrl<CGComboBox>(IDC_CREATEDISC_COMBO_MENU_TOPIC);
    EXPECT_EQ(3, topics->GetCount()) << "the topic combo was refilled: all, the user's, the downloaded";
    EXPECT_EQ(0, topics->GetCurSel());
    EXPECT_NE(kPanelLocked, MenuState()) << "the page's lock was released";

    // The remembered mode stays: a later plain reload runs the engine steps again.
    events.clear();
    // The lock is free now, so the steps run inside this call and no pump is needed. wParam 0 does
    // not clear the mode left by the earlier 1, while the null lParam does empty the path.
    Send(kMsgReloadTemplateLibrary, 0, 0);
    EXPECT_EQ(steps, events);
    EXPECT_STREQ(L"", page.GetImportedTemplatePath());
}

// The page is disabled before a show or hide is tried, so an enabled "New Menu" button afterwards
// can only come from the handler under test. WM_SHOWWINDOW is sent directly, which runs the
// handler without really changing the window's visibility.
TEST_F(MenuPanelTest, ShowingAndHidingFollowTheCreatedState) {
    CMenuPanel& page = MakePage();
    CGButton* newMenu = Button(IDC_CREATEDISC_BTN_NEW);
    Send(kMsgDisablePage);
    ASSERT_FALSE(newMenu->IsWindowEnabled());

    Send(WM_SHOWWINDOW, FALSE, 0);
    EXPECT_FALSE(page.IsShown());
    EXPECT_FALSE(newMenu->IsWindowEnabled()) << "hiding in the created state enables nothing";
    EXPECT_FALSE(Queued(page.m_hWnd, kMsgRefreshCommunity));

    Send(WM_SHOWWINDOW, TRUE, 0);
    EXPECT_TRUE(page.IsShown());
    EXPECT_TRUE(newMenu->IsWindowEnabled()) << "6028 was sent to the page";
    EXPECT_TRUE(Queued(page.m_hWnd, kMsgRefreshCommunity)) << "3626 was posted";
    // Empties the queue. Without it the message posted by the show above would still be found by
    // the last check, which expects none.
    PumpMessages();

    // Out of the created state hiding enables the page too, and posts nothing.
    Send(kMsgModuleDestroying);
    EXPECT_FALSE(page.IsCreated());
    Send(kMsgDisablePage);
    Send(WM_SHOWWINDOW, FALSE, 0);
    EXPECT_FALSE(page.IsShown());
    EXPECT_TRUE(newMenu->IsWindowEnabled());
    EXPECT_FALSE(Queued(page.m_hWnd, kMsgRefreshCommunity));
}

// The test itself takes the page's lock, as if another operation of the page were running. If the
// kept show request released the lock on its way out, it would end a lock that it had not taken,
// so the state has to stay locked until the test unlocks it.
TEST_F(MenuPanelTest, AShowWhileThePageHoldsItsOwnLockWaitsForTheLock) {
    CMenuPanel& page = MakePage();
    Send(kMsgDisablePage);
    ASSERT_EQ(CMainPanel::CPanelManager::kLockDone, g_pPanelManager->LockPanel(kMenuPanelName));
    Send(WM_SHOWWINDOW, TRUE, 0);
    EXPECT_FALSE(page.IsShown());
    EXPECT_EQ(kPanelLocked, MenuState()) << "a kept request releases nothing";
    g_pPanelManager->UnlockPanel(kMenuPanelName);
    ASSERT_TRUE(PumpUntil([&] { return page.IsShown() != FALSE; }));
    EXPECT_TRUE(Button(IDC_CREATEDISC_BTN_NEW)->IsWindowEnabled());
}

// A relayout of a hidden page does two things: it lays the page out at once and remembers the
// rectangle, so that the next activation can repeat the work on a visible page.
TEST_F(MenuPanelTest, ARelayoutOfAHiddenPageWaitsForTheNextActivation) {
    CMenuPanel& page = MakePage();
    Send(kMsgRelayout, 0, 0);
    EXPECT_FALSE(page.IsRelayoutPending()) << "no rectangle, no relayout";
    // This clears the page's own hidden mark. The ShowWindow call below then hides the window for
    // real, which is the state the relayout has to meet.
    Send(kMsgPanelsCreated);
    EXPECT_FALSE(page.IsHidden());
    page.ShowWindow(SW_HIDE);

    CRect shorter(0, 0, 520, 700);
    Send(kMsgRelayout, reinterpret_cast<WPARAM>(&shorter));
    EXPECT_TRUE(page.IsRelayoutPending());
    EXPECT_EQ(shorter, page.GetPendingRect());
    // The page keeps its top at 36 and takes the new bottom of 700, so it is 664 high. The library
    // ends 60 above the page's lower edge: 664 - 60 = 604, as 764 - 60 = 704 did at the first
    // size.
    EXPECT_EQ(CRect(0, 36, 519, 700), PlaceInParent(&page));
    EXPECT_EQ(CRect(0, 44, 519, 604), PlaceInParent(page.GetMenuView())) << "the library follows the layout";

    // The same size again while hidden: the handling ends before the views are placed.
    page.GetMenuView()->MoveWindow(0, 0, 10, 10);
    EXPECT_EQ(0, Send(kMsgRelayout, reinterpret_cast<WPARAM>(&shorter)));
    EXPECT_EQ(CRect(0, 0, 10, 10), PlaceInParent(page.GetMenuView()));
    EXPECT_TRUE(page.IsRelayoutPending());

    page.ShowWindow(SW_SHOW);
    Send(kMsgModuleShown);
    EXPECT_FALSE(page.IsRelayoutPending()) << "the activation replayed it on the visible page";
    EXPECT_FALSE(page.IsHidden());
    EXPECT_EQ(CRect(0, 44, 519, 604), PlaceInParent(page.GetMenuView()));
}

// Sends hand-made nodes to the page and compares the complete list of engine calls. For the
// chapter node with title 1 and chapter 2, the page goes to menu 1, page 0, asks for that page's
// information and selects the button with (0, 1, 2). With click kind 0 the same node stops before
// the selection.
TEST_F(MenuPanelTest, TheTreeMovesTheEnginePreviewToTheNode) {
    MakeDisc(2, 3);
    MakePage();
    std::vector<std::wstring> events;
    DisplayStandIn display(&events);
    MTNode root(TRUE), title(TRUE), chapter(TRUE);
    root.nKind = kNodeRootMenu;
    root.nPage = 0;
    title.nKind = kNodeTitleButton;
    title.nTitle = 1;
    title.nPage = 0;
    chapter.nKind = kNodeChapterButton;
    chapter.nTitle = 1;
    chapter.nChapter = 2;
    chapter.nPage = 0;
    struct Case {
        const char* what;
        const MTNode* node;
        LPARAM click;
        std::vector<std::wstring> calls;
    } cases[] = {
        {"no node: the titles menu's first page", nullptr, 1,
         {L"IOXUMenuAuthoring::SetCurrentPage(-2, 0)", L"IOXUMenuAuthoring::GetPageInfo(-2, 0, ptr, 0)",
          L"IOXUMenuAuthoring::SelectButton(23, 0, 0)"}},
        {"the root on its own page", &root, 2, {}},
        {"a title button, one title's click", &title, 1,
         {L"IOXUMenuAuthoring::SetCurrentPage(-2, 0)", L"IOXUMenuAuthoring::GetPageInfo(-2, 0, ptr, 0)",
          L"IOXUMenuAuthoring::SelectButton(6, 0, 1)"}},
        {"a chapter button", &chapter, 2,
         {L"IOXUMenuAuthoring::SetCurrentPage(1, 0)", L"IOXUMenuAuthoring::GetPageInfo(1, 0, ptr, 0)",
          L"IOXUMenuAuthoring::SelectButton(0, 1, 2)"}},
        {"click kind 0 highlights nothing", &chapter, 0,
         {L"IOXUMenuAuthoring::SetCurrentPage(1, 0)", L"IOXUMenuAuthoring::GetPageInfo(1, 0, ptr, 0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts on the root menu's first page, since the case before may have moved the
        // engine. This is also why the root node needs no page change: the engine is already where
        // the node points.
        m_sim->Project().currentMenu = -1;
        m_sim->Project().currentPage = 0;
        m_sim->Log().Clear();
        int lockedDuring = -1;
        // Asks for the panel state from inside the page's first engine call, the one moment that
        // shows whether the lock was taken before the engine was touched. The value stays -1 if
        // that call did not come.
        m_sim->Log().SetObserver([&](const sim::SimCall& call) {
            if (call.method == L"GetCurrentPage") lockedDuring = MenuState();
        });
        display.updates = 0;
        Send(WM_MENUTREE_SELECT, reinterpret_cast<WPARAM>(c.node), c.click);
        std::vector<std::wstring> calls = Calls(L"IOXUMenuAuthoring::");
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(L"IOXUMenuAuthoring::GetCurrentPage(ptr, ptr)", calls.front());
        // Every case begins by asking for the current page, so that call is checked once and
        // removed. The rest must match exactly, which makes an extra engine call a failure too.
        calls.erase(calls.begin());
        EXPECT_EQ(c.calls, calls);
        EXPECT_EQ(kPanelLocked, lockedDuring) << "under the page's lock";
        EXPECT_NE(kPanelLocked, MenuState()) << "released";
        // The display message is posted, so the count rises only while pumping. It is expected
        // even for the root case, where the engine's page did not change.
        ASSERT_TRUE(PumpUntil([&] { return display.updates == 1; })) << "3026 posted";
    }
    m_sim->Log().SetObserver(nullptr);
}

// Gives the library's controls mixed enabled states, covers them with the tree and closes it
// again. Because one button is on while the page is otherwise disabled, simply enabling or
// disabling everything on close would not pass.
TEST_F(MenuPanelTest, TheMenuStructureCoversTheLibraryAndGivesItBackUnchanged) {
    CMenuPanel& page = MakePage();
    Send(kMsgDisablePage);
    Button(IDC_CREATEDISC_BTN_NEW)->EnableWindow(TRUE);
    const UINT library[] = {IDC_LIBRARY_BUTTONGOWEB,      IDC_LIBRARY_BUTTONSHAREWEB,   IDC_CREATEDISC_BTN_IMPORT,
                            IDC_CREATEDISC_COMBO_MENU_TOPIC, IDC_CREATEDISC_COMBO_BTNPERPAGE, IDC_BUT_MENU_STRUCTURE,
                            IDC_CREATEDISC_BTN_NEW,       IDC_CREATEDISC_BUTTONMENU,    IDC_CREATEDISC_SETTHUMBINDEX,
                            IDS_CREATEDISC_SETTHUMBINDEX, IDS_STATIC_BTNPERPAGE};
    std::vector<BOOL> enabled;
    for (UINT id : library) {
        ASSERT_TRUE(Shown(page.GetDlgItem(static_cast<int>(id)))) << id;
        enabled.push_back(page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled());
    }
    // The structure button is switched on after the states were noted, so its entry is corrected
    // by hand. Index 5 is its place in the library array; moving the entries there means changing
    // this number as well.
    Button(IDC_BUT_MENU_STRUCTURE)->EnableWindow(TRUE);
    enabled[5] = TRUE;

    Click(IDC_BUT_MENU_STRUCTURE);
    EXPECT_TRUE(Shown(&page.GetMenuTreeView()));
    EXPECT_EQ(CMenuPanel::kPaneLibrary, page.GetLowerPaneMode());
    for (UINT id : library) EXPECT_FALSE(Shown(page.GetDlgItem(static_cast<int>(id)))) << id;
    EXPECT_FALSE(Shown(page.GetMenuView()));
    // The message to the host is posted, so it is counted only after pumping.
    PumpMessages();
    ASSERT_EQ(1, m_host->Count(kMsgShowMenuTree)) << "6030 to the authoring panel";
    const auto& shown = m_host->Log();
    for (const TestWindow::Received& r : shown)
        if (r.message == kMsgShowMenuTree) {
            EXPECT_EQ(1u, r.wParam);
            EXPECT_EQ(reinterpret_cast<LPARAM>(&page), r.lParam);
        }
    Click(IDC_BUT_MENU_STRUCTURE);   // shown already: no second 6030
    PumpMessages();
    EXPECT_EQ(1, m_host->Count(kMsgShowMenuTree));

    Send(WM_MENUTREE_CLOSE);
    EXPECT_FALSE(Shown(&page.GetMenuTreeView()));
    EXPECT_EQ(CMenuPanel::kPaneLibrary, page.GetLowerPaneMode());
    for (size_t i = 0; i < std::size(library); ++i) {
        CWnd* control = page.GetDlgItem(static_cast<int>(library[i]));
        EXPECT_TRUE(Shown(control)) << library[i];
        EXPECT_EQ(enabled[i], control->IsWindowEnabled()) << library[i];
    }
    EXPECT_TRUE(Shown(page.GetMenuView()));
    EXPECT_FALSE(Shown(Button(IDC_LIBRARY_BUTTON_QSROOM_BACK)));
}

// Walks the lower pane from the library to the room, behind the tree, back to the room and back to
// the library. The separate mode for a room behind the tree is what lets closing the tree return
// to the room instead of the library.
TEST_F(MenuPanelTest, TheRoomTakesTheLowerPaneAndComesBackFromTheMenuStructure) {
    g_menuCommunity.CreateRoom = &MakeRoom;
    CMenuPanel& page = MakePage();
    ASSERT_EQ(1, g_log.rooms);
    ASSERT_NE(nullptr, page.GetRoomHost());
    EXPECT_FALSE(Shown(page.GetRoomHost()));
    EXPECT_EQ(CRect(0, 44, 519, 704), PlaceInParent(page.GetRoomHost()));
    EXPECT_EQ(CRect(0, 44, 519, 704), g_log.rect);
    EXPECT_EQ(16210u, g_log.id);
    EXPECT_EQ(16211u, g_log.listId);
    EXPECT_EQ(m_shipped->folder + L"quillshare_panel.xml", g_log.layoutPath);
    // This answer belongs to the class and not to one page, so it outlasts the page. The test
    // makes sure of its starting value, and the last click on the back button returns it to true
    // for whatever runs next.
    ASSERT_TRUE(CMenuPanel::IsLibraryShownLast());
    CGButton* share = Button(IDC_LIBRARY_BUTTONSHAREWEB);
    const UINT lower[] = {IDC_CREATEDISC_COMBO_BTNPERPAGE, IDS_STATIC_BTNPERPAGE, IDC_CREATEDISC_SETTHUMBINDEX,
                          IDS_CREATEDISC_SETTHUMBINDEX};

    Click(IDC_LIBRARY_BUTTONGOWEB);
    EXPECT_EQ(CMenuPanel::kPaneRoom, page.GetLowerPaneMode());
    EXPECT_FALSE(Shown(page.GetMenuView()));
    for (UINT id : lower) EXPECT_FALSE(Shown(page.GetDlgItem(static_cast<int>(id)))) << id;
    EXPECT_TRUE(Shown(page.GetRoomHost()));
    EXPECT_TRUE(Shown(Button(IDC_LIBRARY_BUTTON_QSROOM_BACK)));
    EXPECT_FALSE(Shown(Button(IDC_LIBRARY_BUTTONGOWEB)));
    for (UINT id : {IDC_LIBRARY_BUTTONSHAREWEB, IDC_CREATEDISC_COMBO_MENU_TOPIC, IDC_CREATEDISC_BUTTONMENU,
                    IDC_CREATEDISC_BTN_IMPORT}) {
        EXPECT_TRUE(Shown(page.GetDlgItem(static_cast<int>(id)))) << id;
        EXPECT_FALSE(page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled()) << id;
    }
    EXPECT_EQ(1, g_log.visibleChanges);
    EXPECT_FALSE(CMenuPanel::IsLibraryShownLast());
    // Enabling the page keeps the library's controls off while the room is shown.
    Send(kMsgEnablePage);
    EXPECT_FALSE(Ctrl<CGComboBox>(IDC_CREATEDISC_COMBO_MENU_TOPIC)->IsWindowEnabled());
    EXPECT_FALSE(share->IsWindowEnabled());
    EXPECT_TRUE(Button(IDC_LIBRARY_BUTTON_QSROOM_BACK)->IsWindowEnabled());

    Click(IDC_BUT_MENU_STRUCTURE);
    EXPECT_EQ(CMenuPanel::kPaneRoomBehindTree, page.GetLowerPaneMode());
    EXPECT_FALSE(share->GetCheck());
    EXPECT_FALSE(Shown(page.GetRoomHost()));
    EXPECT_TRUE(Shown(&page.GetMenuTreeView()));

    Send(WM_MENUTREE_CLOSE);
    EXPECT_EQ(CMenuPanel::kPaneRoom, page.GetLowerPaneMode());
    EXPECT_TRUE(share->GetCheck());
    EXPECT_TRUE(Shown(page.GetRoomHost()));
    EXPECT_FALSE(Shown(page.GetMenuView()));
    EXPECT_TRUE(Shown(Button(IDC_LIBRARY_BUTTON_QSROOM_BACK)));
    EXPECT_EQ(1, g_log.visibleChanges) << "laid out again without the room's visibility call";

    Click(IDC_LIBRARY_BUTTON_QSROOM_BACK);
    EXPECT_EQ(CMenuPanel::kPaneLibrary, page.GetLowerPaneMode());
    EXPECT_TRUE(Shown(page.GetMenuView()));
    EXPECT_FALSE(Shown(page.GetRoomHost()));
    for (UINT id : lower) EXPECT_TRUE(Shown(page.GetDlgItem(static_cast<int>(id)))) << id;
    EXPECT_TRUE(CMenuPanel::IsLibraryShownLast());
}

// Two messages refresh the account, but only kMsgRefreshCommunity also reports a visibility
// change. The counts tell them apart: after both messages there are two page kinds and still one
// visibility change.
TEST_F(MenuPanelTest, TheRoomGetsTheHostAccountOrASignedOutState) {
    g_menuCommunity.CreateRoom = &MakeRoom;
    CMenuPanel& page = MakePage();
    ASSERT_TRUE(page.IsWindowVisible());
    Send(kMsgRefreshCommunity);
    ASSERT_EQ(1u, g_log.pageKinds.size());
    EXPECT_EQ(std::make_pair(0, std::wstring()), g_log.pageKinds[0]) << "no account service: signed out";
    EXPECT_EQ(1, g_log.visibleChanges);

    rf::host::StandInAccountService account;
    account.SetSignedIn(true);
    account.SetToken(L"token-7");
    // The service is set after the page was built, and the next activation already delivers its
    // token, so the page has to look the service up at refresh time. It points at a local of this
    // test, which is why TearDown clears it.
    g_pHostAccountService = &account;
    Send(kMsgModuleShown);
    ASSERT_EQ(2u, g_log.pageKinds.size());
    EXPECT_EQ(std::make_pair(1, std::wstring(L"token-7")), g_log.pageKinds[1]);
    EXPECT_EQ(1, g_log.visibleChanges) << "activation refreshes the account only";
    EXPECT_EQ(0u, account.NotCalledCount());

    page.ShowWindow(SW_HIDE);
    Send(kMsgRefreshCommunity);
    EXPECT_EQ(2u, g_log.pageKinds.size()) << "a hidden page leaves the room alone";
}

// Tile 1 is "Moving" and tile 2 is "Still". The first gets a message box and no wizard; the second
// opens the wizard with its folder.
TEST_F(MenuPanelTest, TheUploadButtonRefusesTemplatesWithMediaAndOpensTheWizardForOthers) {
    MakeLibrary();
    g_menuCommunity.CreateUploadWizard = &MakeWizard;
    CMenuPanel& page = MakePage();
    page.GetMenuView()->SelectTemplate(1);
    int hasMedia = -1;
    EXPECT_EQ(S_OK, page.TemplateHasMediaFiles(&hasMedia));
    EXPECT_EQ(1, hasMedia);

    ModalAnswer answer;
    // The answer is arranged before the click, because a message box is modal and would otherwise
    // wait for a user while the click is being handled.
    answer.Press(IDOK);
    Click(IDC_LIBRARY_BUTTONSHAREWEB);
    ASSERT_TRUE(PumpUntil([&] { return answer.Seen().size() == 1; }));
    EXPECT_EQ(std::wstring(m_shipped->texts.GetString(L"IDS_PRODUCT_NAME")), answer.Seen()[0].caption);
    EXPECT_NE(std::wstring::npos, answer.Seen()[0].text.find(L"cannot be shared"));
    EXPECT_EQ(0, g_log.wizards);

    page.GetMenuView()->SelectTemplate(2);
    EXPECT_EQ(S_OK, page.TemplateHasMediaFiles(&hasMedia));
    EXPECT_EQ(0, hasMedia);
    Click(IDC_LIBRARY_BUTTONSHAREWEB);
    EXPECT_EQ(1, g_log.wizards);
    EXPECT_EQ(5374u, g_log.dialogId);
    EXPECT_EQ(2, g_log.templateType);
    EXPECT_EQ(m_library / L"Custom Menus\\Still\\", g_log.folder);
    // The engine's number for the tile: 2 minus 1 for the online tile at the front of the grid.
    EXPECT_EQ(1, page.GetDesignerTemplate());

    // The upload-state rule: a user template whose folder exists.
    Send(kMsgEnablePage);
    EXPECT_TRUE(Button(IDC_LIBRARY_BUTTONSHAREWEB)->IsWindowEnabled());
    Send(WM_TEMPLATE_RELEASE);
    EXPECT_FALSE(Button(IDC_LIBRARY_BUTTONSHAREWEB)->IsWindowEnabled());
    page.GetMenuView()->SelectTemplate(0);
    EXPECT_EQ(static_cast<HRESULT>(E_UNEXPECTED), page.TemplateHasMediaFiles(&hasMedia)) << "the online tile";
    Send(kMsgEnablePage);
    EXPECT_FALSE(Button(IDC_LIBRARY_BUTTONSHAREWEB)->IsWindowEnabled());
}

// The request's record: the header, then the folder's path.
struct UploadRequest {
    // The header has to come first, because the lParam of WM_NOTIFY is read as a pointer to an
    // NMHDR before the receiver knows about the fields behind it.
    NMHDR header;
    // Longer than the 260 characters the page is expected to search for an end. A text of 270
    // characters fits here with its terminator, yet shows no end within the limit.
    WCHAR path[300];
};

TEST_F(MenuPanelTest, AnUploadRequestIsTakenOnlyFromThisThreadForAnExistingFolder) {
    g_menuCommunity.CreateUploadWizard = &MakeWizard;
    CMenuPanel& page = MakePage();
    ScratchFolder folder;
    UploadRequest request = {{m_host->hwnd(), CMenuPanel::kUploadRequestId, CMenuPanel::kUploadRequestCode}, {}};
    // The buffer is zeroed before each copy, so a short path does not keep the tail of a longer
    // one and is always terminated. The copy itself has no bound, so a path must stay below 300
    // characters.
    auto send = [&](const std::wstring& path) {
        std::fill(std::begin(request.path), std::end(request.path), L'\0');
        std::copy(path.begin(), path.end(), request.path);
        return Send(WM_NOTIFY, CMenuPanel::kUploadRequestId, reinterpret_cast<LPARAM>(&request));
    };

    EXPECT_EQ(1, send(folder.Path()));
    EXPECT_EQ(1, g_log.wizards);
    EXPECT_EQ(folder.Path(), g_log.folder);
    EXPECT_EQ(2, g_log.templateType);

    struct Case {
        const char* what;
        std::wstring path;
    } refused[] = {
        {"no such folder", folder.Path() + L"gone\\"},
        {"a file, not a folder", folder.Path() + L"x.txt"},
        {"no end within 260 characters", std::wstring(270, L'a')},
        {"empty", L""},
    };
    // Written before the loop, so "x.txt" exists when its path is sent and is refused for being a
    // file, not for being absent.
    ASSERT_TRUE(WriteBytes(folder.Path() + L"x.txt", "x", 1));
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(0, send(c.path));
        EXPECT_EQ(1, g_log.wizards);
    }

    // A record from a window of another thread, or sent from another thread, is not read.
    std::atomic<bool> done{false};
    // Neither 0 nor 1, so an answer that was not delivered differs from both a refusal and an
    // acceptance.
    LRESULT fromThread = -1;
    std::thread other([&] {
        fromThread = ::SendMessageW(page.m_hWnd, WM_NOTIFY, CMenuPanel::kUploadRequestId,
                                    reinterpret_cast<LPARAM>(&request));
        // The posted WM_NULL that follows wakes the waiting message loop, so the changed flag is
        // noticed even when nothing else is in the queue.
        done = true;
        ::PostMessageW(m_host->hwnd(), WM_NULL, 0, 0);
    });
    // Fills in the folder that was accepted above, so the sending thread is the one thing left to
    // refuse. The other thread passes the record's address without reading it, and the page can
    // handle the message only once this thread pumps.
    std::fill(std::begin(request.path), std::end(request.path), L'\0');
    std::copy(folder.Path().begin(), folder.Path().end(), request.path);
    // A message sent from another thread is delivered only while the receiving thread handles
    // messages, so this thread must pump before it joins. Joining first would leave the two
    // waiting for each other.
    const bool finished = PumpUntil([&] { return done.load(); });
    // The join comes before the ASSERT, because a failing ASSERT returns from the test, and
    // destroying a thread that is still joinable ends the whole process.
    other.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(0, fromThread);
    EXPECT_EQ(1, g_log.wizards);
    // The desktop window belongs to a different thread. This record is sent from the right thread
    // with a good folder, so the sender window named in the header is enough to have it refused.
    request.header.hwndFrom = ::GetDesktopWindow();
    EXPECT_EQ(0, Send(WM_NOTIFY, CMenuPanel::kUploadRequestId, reinterpret_cast<LPARAM>(&request)));
    EXPECT_EQ(1, g_log.wizards);
    // Another notification of the same id is nothing of the page's.
    request.header.hwndFrom = m_host->hwnd();
    request.header.code = 0x402;
    EXPECT_EQ(0, Send(WM_NOTIFY, CMenuPanel::kUploadRequestId, reinterpret_cast<LPARAM>(&request)));
    EXPECT_EQ(1, g_log.wizards);
}

// Puts a template on the last page of one chapter menu only, so a search that stops at the titles
// menu or at a menu's first page would miss it. The index is the engine's number: 1 is "Still", 0
// is "Moving".
TEST_F(MenuPanelTest, ATemplateOnAnyMenuPageIsInUseEvenWithTheMenuOff) {
    MakeLibrary();
    MakeDisc(3, 4, 1);   // title 2's chapter menu: four pages
    CMenuPanel& page = MakePage();
    const std::wstring still = m_library / L"Custom Menus\\Still\\";
    sim::SimMenuPage* chapterPage = m_sim->Project().Page(2, 3);
    ASSERT_NE(nullptr, chapterPage);
    rf::CopyBounded(chapterPage->templateInfo.wszFolder, MAX_PATH, still.c_str());

    EXPECT_TRUE(CMenuPanel::IsTemplateInUse(1, &page)) << "page 3 of title 2's chapter menu";
    EXPECT_FALSE(CMenuPanel::IsTemplateInUse(0, &page));
    EXPECT_FALSE(CMenuPanel::IsTemplateInUse(1, nullptr));
    // The engine keeps its pages while the menu is off: the template is still theirs.
    m_sim->Project().menuFlags |= 1;
    EXPECT_TRUE(CMenuPanel::IsTemplateInUse(1, &page));
    // Folder texts are compared exactly.
    std::wstring upper = still;
    // On a Windows disk the upper-case path names the same folder, but as text it differs, and the
    // text is what counts.
    for (wchar_t& ch : upper) ch = static_cast<wchar_t>(::towupper(ch));
    rf::CopyBounded(chapterPage->templateInfo.wszFolder, MAX_PATH, upper.c_str());
    EXPECT_FALSE(CMenuPanel::IsTemplateInUse(1, &page));
}

// The pixels are given as alpha, red, green, blue. Blending the half-transparent red over black
// would leave about 0x80 of red, and the fully transparent green would vanish. Expecting 0xFF for
// both shows that the alpha value must not weaken the colour.
TEST_F(MenuPanelTest, AThumbnailIsOpaqueOnBlackAndAnUnreadableFileGivesNone) {
    ScratchFolder folder;
    const std::wstring png = folder / L"t.png";
    // Half-transparent red, fully transparent green: both show their colour at full strength.
    ASSERT_TRUE(WritePng(png, 2, 1, {0x80FF0000, 0x0000FF00}));
    // The bitmap belongs to the caller, so it goes straight into an owner that frees it.
    UniqueBitmap picture(CMenuPanel::LoadThumbnail(png.c_str()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(2, SizeOf(picture.get()).cx);
    EXPECT_EQ(0xFF0000u, PixelOf(picture.get(), 0, 0) & 0xFFFFFF);
    EXPECT_EQ(0x00FF00u, PixelOf(picture.get(), 1, 0) & 0xFFFFFF);

    ASSERT_TRUE(WriteBytes(folder / L"bad.png", "not a picture", 13));
    EXPECT_EQ(nullptr, CMenuPanel::LoadThumbnail((folder / L"bad.png").c_str()));
    EXPECT_EQ(nullptr, CMenuPanel::LoadThumbnail((folder / L"missing.png").c_str()));
    EXPECT_EQ(nullptr, CMenuPanel::LoadThumbnail(nullptr));
}

// ---- The template lists ----

// A library of categories in name order, each with templates "t1".. of its own; templates of
// "Custom Menus" are the user's and carry a caption.
class MenuListsTest : public MenuPanelTest {
protected:
    struct Category {
        const wchar_t* key;
        int templates;
    };
    // Writes the whole tree first and loads it once at the end. The captions follow the pattern "E
    // t2" and are written for ordinary templates as well, so a test can show that the page uses
    // them for the user's own templates only. As in MakeLibrary, an ASSERT leaves just this
    // helper.
    void MakeCategories(std::initializer_list<Category> categories) {
        for (const Category& c : categories) {
            const std::wstring folder = m_library / c.key;
            ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
            const bool user = std::wstring(c.key) == L"Custom Menus";
            for (int t = 1; t <= c.templates; ++t) {
                const std::wstring name = L"t" + std::to_wstring(t);
                ASSERT_TRUE(::CreateDirectoryW((folder + L"\\" + name).c_str(), nullptr));
                const std::wstring ini = std::wstring(L"\xFEFF[Template]\nUser=") + (user ? L"1" : L"0") +
                                         L"\n[Files]\nThumbnail=thumb.png\nTitlesPreview=titles.png\nCaption=" + c.key +
                                         L" " + name + L"\n";
                ASSERT_TRUE(WriteUtf16(folder + L"\\" + name + L"\\template.ini", ini));
            }
        }
        ASSERT_TRUE(SUCCEEDED(m_sim->Templates().Load(m_library.Path())));
    }
    // The template key of template t (from 1) of a category: its titles preview.
    std::wstring KeyOf(const wchar_t* category, int t) const {
        return m_library / (std::wstring(category) + L"\\t" + std::to_wstring(t) + L"\\titles.png");
    }
    static std::wstring ListKey(LPCWSTR list) {
        WCHAR key[MAX_PATH] = L"";
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns one.
        EXPECT_TRUE(BuildLibraryListKey(list, key, MAX_PATH));
        return key;
    }
    // The item size is part of how a list is stored. The tests use the default for the lists of
    // names and for "Menu topics", and 1024 for "Menu templates" and the lists of template keys
    // kept under a folder's name.
    static void WriteList(const std::wstring& key, std::initializer_list<std::wstring> items, int itemBytes = 260) {
        ArrayStringReg list(HKEY_CURRENT_USER, key.c_str(), itemBytes);
        for (const std::wstring& item : items) list.Add(item.c_str());
        ASSERT_TRUE(list.Save());
    }
    static std::vector<std::wstring> ReadList(const std::wstring& key) {
        ArrayStringReg list(HKEY_CURRENT_USER, key.c_str(), 260);
        list.Load();
        std::vector<std::wstring> items;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString item;
            items.emplace_back(static_cast<LPCWSTR>(*list.GetAt(&item, i)));
        }
        return items;
    }
    // Holds the topics alone. The combo has one entry more, the one for all templates at its
    // front, so four names here go with five combo entries.
    std::vector<std::wstring> TopicNames() const {
        std::vector<std::wstring> names;
        for (int row = 0; row < m_page->GetMenuView()->GetTopicCount(); ++row)
            names.emplace_back(m_page->GetMenuView()->GetTopicItem(row)->GetName());
        return names;
    }
    std::wstring Custom() const { return m_shipped->texts.GetString(L"IDS_TEMPLATE_NAME_CUSTOM"); }
    std::wstring Downloaded() const { return m_shipped->texts.GetString(L"IDS_TEMPLATE_NAME_DOWNLOAD"); }
    void TearDown() override {
        // The base class goes first because destroying the page writes its lists. Deleting the
        // keys before that would leave them behind for the next test. The folder list also has
        // keys below it, one for each stored topic, so whole trees are removed.
        MenuPanelTest::TearDown();
        for (LPCWSTR list : {L"Menu folders", L"Menu renamed", L"Menu templates", L"Menu topics"})
            ::RegDeleteTreeW(HKEY_CURRENT_USER, ListKey(list).c_str()), ::RegDeleteKeyW(HKEY_CURRENT_USER, ListKey(list).c_str());
    }
};

// Checks what the page builds from the engine when no lists are stored. Three sets of numbers must
// agree: nine tiles for seven templates, four topics for three categories plus the downloaded one,
// and five combo entries.
TEST_F(MenuListsTest, TheGridNumbersOrdinaryTemplatesAndNamesTheUsersOwn) {
    // Categories list in name order: "A", "Custom Menus", "E".
    MakeCategories({{L"A", 3}, {L"Custom Menus", 2}, {L"E", 2}});
    CMenuPanel& page = MakePage();
    CMenuView& view = *page.GetMenuView();
    ASSERT_EQ(9, view.GetTemplateCount()) << "the online tile, seven templates, the menuless tile";
    EXPECT_EQ(Downloaded(), view.GetTemplateItem(0)->GetTextPtr(0));
    EXPECT_NE(nullptr, view.GetTemplateItem(0)->GetThumbnailBitmap()) << "the layout's online picture";
    EXPECT_EQ(std::wstring(m_shipped->texts.GetString(L"IDS_MENULESS")), view.GetTemplateItem(8)->GetTextPtr(0));
    EXPECT_NE(nullptr, view.GetTemplateItem(8)->GetThumbnailBitmap()) << "MenuPanel\\menuless.png";

    struct Want {
        const wchar_t* key;
        int t;
        const wchar_t* caption;
        BOOL flag;
    } wants[] = {
        {L"A", 1, L"Template 1", TRUE},          {L"A", 2, L"Template 2", TRUE},
        {L"A", 3, L"Template 3", TRUE},          {L"Custom Menus", 1, L"Custom Menus t1", FALSE},
        {L"Custom Menus", 2, L"Custom Menus t2", FALSE}, {L"E", 1, L"Template 4", TRUE},
        {L"E", 2, L"Template 5", TRUE},
    };
    // The running number skips the user's templates and is not restarted for a new category: A
    // takes 1 to 3, the two custom ones show their captions, and E goes on with 4 and 5.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const CMenuTemplateItem* tile = view.GetTemplateItem(i + 1);
        EXPECT_EQ(KeyOf(wants[i].key, wants[i].t), tile->GetTextPtr(1));
        EXPECT_STREQ(wants[i].caption, tile->GetTextPtr(0));
        EXPECT_EQ(wants[i].flag, tile->GetFlag()) << "1 exactly for the engine's own templates";
    }
    EXPECT_FALSE(Button(IDC_LIBRARY_BUTTONSHAREWEB)->IsWindowEnabled());

    // Topics from the engine: one per category, the user's named by the text; "Downloaded" offered.
    EXPECT_FALSE(page.AreTopicsLoaded());
    EXPECT_EQ((std::vector<std::wstring>{L"A", Custom(), L"E", Downloaded()}), TopicNames());
    EXPECT_TRUE(view.GetTopicItem(0)->HasTemplateKey(KeyOf(L"A", 3).c_str()));
    EXPECT_EQ(7, view.GetAllTemplates().GetCount());
    EXPECT_EQ(5, Ctrl<CGComboBox>(IDC_CREATEDISC_COMBO_MENU_TOPIC)->GetCount());

    // "Menu topics": each category's first template, written as the page goes.
    m_page.reset();
    EXPECT_EQ((std::vector<std::wstring>{KeyOf(L"A", 1), KeyOf(L"Custom Menus", 1), KeyOf(L"E", 1)}),
              ReadList(ListKey(L"Menu topics")));
}

// The folder and renamed lists run in parallel: entry 0 is the all-templates entry, and each later
// position describes one topic through both lists. Position 1 pairs "Foo" with a text containing
// "Custom Menus", position 2 pairs "Bar" with an empty one.
TEST_F(MenuListsTest, TheStoredTopicsAreReadBackAndKept) {
    MakeCategories({{L"A", 1}, {L"B", 2}});
    const std::wstring folders = ListKey(L"Menu folders");
    WriteList(folders, {L"All Template", L"Foo", L"Bar"});
    WriteList(ListKey(L"Menu renamed"), {L"All Template", L"xx Custom Menus yy", L""});
    WriteList(folders + L"\\All Template", {KeyOf(L"A", 1)}, 1024);
    WriteList(folders + L"\\Foo", {KeyOf(L"B", 2), L""}, 1024);
    WriteList(folders + L"\\Bar", {KeyOf(L"A", 1)}, 1024);
    // Both categories are listed as known here, so neither is appended as new and the stored
    // topics stay at two.
    WriteList(ListKey(L"Menu topics"), {KeyOf(L"A", 1), KeyOf(L"B", 1)});
    WriteList(ListKey(L"Menu templates"), {KeyOf(L"A", 1), KeyOf(L"B", 1)}, 1024);

    CMenuPanel& page = MakePage();
    EXPECT_TRUE(page.AreTopicsLoaded());
    // Foo holds "Custom Menus" in its second name; Bar's is empty: engine category 2 - 1.
    EXPECT_EQ((std::vector<std::wstring>{Custom(), L"B"}), TopicNames()) << "kept past the construction";
    const CMtItem* foo = page.GetMenuView()->GetTopicItem(0);
    EXPECT_EQ(1, foo->GetCount()) << "the empty item is skipped";
    EXPECT_TRUE(foo->HasTemplateKey(KeyOf(L"B", 2).c_str()));
    // The all-templates map: the stored key, and B's templates the stored list did not know.
    const CMapStringToString& all = page.GetMenuView()->GetAllTemplates();
    // The map is the union of two sources. A's t1 comes from the stored "All Template" list, and
    // B's t2 is added because "Menu templates" does not know it. B's t1 is known there but absent
    // from the stored map, so it stays out.
    CString value;
    EXPECT_TRUE(all.Lookup(KeyOf(L"A", 1).c_str(), value));
    EXPECT_TRUE(all.Lookup(KeyOf(L"B", 2).c_str(), value));
    EXPECT_FALSE(all.Lookup(KeyOf(L"B", 1).c_str(), value)) << "stored, and not in the stored map";
}

// Three folders against two second names cannot be paired position by position, so the stored
// lists are dropped as a whole and the topics come from the engine.
TEST_F(MenuListsTest, ListsOfDifferentLengthsGiveTheEnginesTopics) {
    MakeCategories({{L"A", 1}, {L"B", 1}});
    const std::wstring folders = ListKey(L"Menu folders");
    WriteList(folders, {L"All Template", L"Foo", L"Bar"});
    WriteList(ListKey(L"Menu renamed"), {L"All Template", L""});
    WriteList(folders + L"\\Foo", {KeyOf(L"A", 1)}, 1024);
    CMenuPanel& page = MakePage();
    EXPECT_FALSE(page.AreTopicsLoaded());
    // The library has no category of the user's own, yet its name is offered after the engine's
    // two, followed by the downloaded one.
    EXPECT_EQ((std::vector<std::wstring>{L"A", L"B", Custom(), Downloaded()}), TopicNames());
}

// The engine's B is passed over because a stored folder "b" differs from it only in case. C is
// free, so it becomes the third topic, complete with its templates.
TEST_F(MenuListsTest, ANewEngineCategoryIsAppendedUnlessItsNameIsTaken) {
    MakeCategories({{L"A", 1}, {L"B", 1}, {L"C", 1}});
    const std::wstring folders = ListKey(L"Menu folders");
    WriteList(folders, {L"All Template", L"Mine", L"b"});
    WriteList(ListKey(L"Menu renamed"), {L"All Template", L"Mine", L"Mine too"});
    WriteList(folders + L"\\Mine", {KeyOf(L"A", 1)}, 1024);
    WriteList(folders + L"\\b", {}, 1024);
    // Only A was known at the last run: B and C are new, and B's name is taken as "b".
    WriteList(ListKey(L"Menu topics"), {KeyOf(L"A", 1)});
    CMenuPanel& page = MakePage();
    EXPECT_EQ((std::vector<std::wstring>{L"Mine", L"b", L"C"}), TopicNames());
    EXPECT_TRUE(page.GetMenuView()->GetTopicItem(2)->HasTemplateKey(KeyOf(L"C", 1).c_str()));
}

// Entry 0 means all templates, so entry n stands for topic n - 1. Entry 2 chooses category 1;
// entry 3 gives topic 2, beyond the engine's two categories 0 and 1, and falls back to all.
TEST_F(MenuListsTest, TheTopicComboChoosesTheCategory) {
    MakeCategories({{L"A", 1}, {L"B", 1}});
    CMenuPanel& page = MakePage();
    CGComboBox* combo = Ctrl<CGComboBox>(IDC_CREATEDISC_COMBO_MENU_TOPIC);
    ASSERT_EQ(5, combo->GetCount());   // all, A, B, the user's, the downloaded
    // Setting the selection from code does not send CBN_SELCHANGE, so the notification is sent by
    // hand, as it would follow a user's choice.
    auto choose = [&](int entry) {
        combo->SetCurSel(entry);
        Send(WM_COMMAND, MAKEWPARAM(IDC_CREATEDISC_COMBO_MENU_TOPIC, CBN_SELCHANGE),
             reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    };
    choose(2);
    EXPECT_EQ(1, page.GetCurrentCategory());
    EXPECT_EQ(1, page.GetMenuView()->GetSelectedTopic());
    // A topic beyond the engine's categories: -99, which has no templates, becomes -1 and the
    // combo goes back to its first entry.
    choose(3);
    EXPECT_EQ(-1, page.GetCurrentCategory());
    EXPECT_EQ(0, combo->GetCurSel());
    choose(0);
    EXPECT_EQ(-1, page.GetCurrentCategory());

    int count = -1;
    EXPECT_EQ(S_OK, page.GetCategoryCount(&count));
    EXPECT_EQ(2, count);
    EXPECT_EQ(static_cast<HRESULT>(E_INVALIDARG), page.GetCategoryCount(nullptr));

    // The reset asks first; Cancel keeps the topics, OK rebuilds them from the engine.
    ModalAnswer answer;
    // The answers are used in the order given, Cancel for the first box and OK for the second.
    answer.Press(IDCANCEL).Press(IDOK);
    // Starting from an empty topic list makes both outcomes visible: still 0 topics after Cancel,
    // and 4 again after OK.
    page.GetMenuView()->RemoveAllTopics();
    Click(IDC_CREATEDISC_BUTTONMENU);
    EXPECT_EQ(0, page.GetMenuView()->GetTopicCount());
    Click(IDC_CREATEDISC_BUTTONMENU);
    EXPECT_EQ(4, page.GetMenuView()->GetTopicCount());
    EXPECT_EQ(5, combo->GetCount());
    ASSERT_EQ(2u, answer.Seen().size());
    EXPECT_EQ(std::wstring(m_shipped->texts.GetString(L"IDS_PRODUCT_NAME")), answer.Seen()[0].caption);
}

}  // namespace
}  // namespace rf::test
