// The display panel on the screen, built from the shipped layout, texts and skin over the
// simulated engine: its controls and the skin-folder stop, the life-cycle words of 6024 to 6027,
// the lock of 6029, the automation's hook, the relayout and the host's render bar (a recording
// double); and the two rate tips.
#include "panels/display/DisplayPanel.h"
#include "panels/display/PlaybackDlg.h"
#include "panels/display/PrvwTip.h"

#include "audio/QVAuMixer.h"
#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "core/OptionValues.h"
#include "core/RegValue.h"
#include "core/SettingsKey.h"
#include "platform/base/Result.h"
#include "data/Skinpack/Resource.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/skinplan/Skinplan.h"
#include "project/Cinebay.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/AudioPreview.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/ShippedSkin.h"
#include "tests/support/SourcePath.h"
#include "tests/support/StandIns.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace rf::test {
namespace {

// Reads the window's own WS_VISIBLE bit. IsWindowVisible would also answer FALSE when a parent is
// hidden, which says nothing about what the panel did to this control. A missing control counts as
// not shown.
bool Shown(const CWnd* window) { return window && (window->GetStyle() & WS_VISIBLE) != 0; }

// The rectangle is mapped as two points, its corners, from the screen to the parent's client area.
// These are the coordinates in which the layout places controls, so results compare directly with
// layout rectangles.
CRect PlaceInParent(HWND window) {
    CRect rect;
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The messages sent to one window while it is watched (WH_CALLWNDPROC sees every sent message
// before the window does).
class SentMessages {
public:
    // The watched window and the list are static because a hook procedure gets no context pointer.
    // So one watcher can live at a time, and both are set before the hook is installed. The hook
    // covers the current thread only; windows of other threads are not seen.
    explicit SentMessages(HWND window) {
        s_watched = window;
        s_seen = &m_seen;
        m_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &Hook, nullptr, ::GetCurrentThreadId());
    }
    ~SentMessages() {
        // The hook is removed before the pointers are cleared, since Hook writes through s_seen
        // into a member of this object.
        if (m_hook) ::UnhookWindowsHookEx(m_hook);
        s_seen = nullptr;
        s_watched = nullptr;
    }
    int Count(UINT message) const {
        int n = 0;
        // Each comparison yields 0 or 1, so the sum is the number of matches.
        for (UINT m : m_seen) n += m == message;
        return n;
    }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        // Only HC_ACTION carries a message to look at. Messages for other windows are skipped but
        // still passed on below, so other hooks on the thread keep working.
        if (code == HC_ACTION && s_seen && sent->hwnd == s_watched) s_seen->push_back(sent->message);
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline HWND s_watched = nullptr;
    static inline std::vector<UINT>* s_seen = nullptr;
    HHOOK m_hook = nullptr;
    std::vector<UINT> m_seen;
};

// The host's render bar as the module sees it: every call recorded.
class RecordingRenderBar : public IHostRenderBar {
public:
    explicit RecordingRenderBar(int width, HWND previousOwner) : m_width(width), m_previous(previousOwner) {}
    int STDMETHODCALLTYPE GetWidth() override { return m_width; }
    int STDMETHODCALLTYPE GetHeight() override { return 24; }
    void STDMETHODCALLTYPE MoveTo(int x, int y) override { calls.push_back(L"MoveTo(" + Pair(x, y) + L")"); }
    // Answers the previous owner and remembers the new one. Built with the host window, it returns
    // that window when the panel takes the bar, and the panel's own window when the bar is given
    // back.
    HWND STDMETHODCALLTYPE SetOwner(HWND owner) override {
        owners.push_back(owner);
        calls.push_back(L"SetOwner");
        const HWND previous = m_previous;
        m_previous = owner;
        return previous;
    }
    // Records whether a bitmap came, not which one, because the handle differs from run to run and
    // the tests compare whole call lists.
    void STDMETHODCALLTYPE SetBackground(HBITMAP background) override {
        calls.push_back(background ? L"SetBackground(bitmap)" : L"SetBackground(none)");
    }
    std::vector<std::wstring> calls;
    std::vector<HWND> owners;

private:
    static std::wstring Pair(int a, int b) { return std::to_wstring(a) + L"," + std::to_wstring(b); }
    int m_width;
    HWND m_previous;
};

struct HostEvent {
    UINT code;
    ULONG_PTR a;
};

void CALLBACK RecordHostEvent(void* context, UINT code, ULONG_PTR a, ULONG_PTR) {
    // Keeps the code and the first argument; the second is dropped, as the tests do not look at
    // it.
    static_cast<std::vector<HostEvent>*>(context)->push_back({code, a});
}

class DisplayPanelTest : public ProjectTest {
protected:
    // The panel manager comes first, because MakePanel registers in it. The skin is loaded and
    // named in the InterOp key before any panel exists, since the controls look the folder up
    // while they are built.
    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        CreatePanelManager();
        m_shipped = std::make_unique<ShippedSkin>();
        ASSERT_TRUE(m_shipped->NameIn(m_key));
        ASSERT_NE(nullptr, m_shipped->style.GetViewTag());
        m_host = std::make_unique<TestWindow>(1024, 768);
        Open();
        m_manager->GetCinebay()->SetHostCallback(&RecordHostEvent, &m_hostEvents);
        const BOOL on = TRUE;
        g_regIncludeMenu.Set(&on);
    }
    void TearDown() override {
        // The panel goes before its parent window and before the skin, whose style it was given by
        // pointer. The manager goes last, because the panel is registered in it.
        m_panel.reset();
        m_host.reset();
        m_shipped.reset();
        DestroyPanelManager();
    }

    // The page and its controls find the skin through the InterOp "SkinFolder".
    void WriteInterOp(const std::wstring& skinFolder) {
        ASSERT_TRUE(m_key.WriteInterOp(L"SkinFolder=" + skinFolder + L"\n"));
    }

    // The panel as the main panel makes it, registered as it registers it.
    CDisplayPanel& MakePanel(bool withCinebay = true, const std::wstring& layout = L"") {
        // The old panel goes first, as the new one takes over its name and child id. A reference
        // from an earlier call is dead from here on, and so is one kept past TearDown.
        m_panel.reset();
        const RECT rect = {0, 0, 1024, 768};
        const std::wstring path = layout.empty() ? m_shipped->folder + L"display_panel.xml" : layout;
        m_panel = std::make_unique<CDisplayPanel>(
            &m_shipped->style, path.c_str(), m_shipped->folder.c_str(), (m_shipped->folder + L"Resource.h").c_str(),
            CWnd::FromHandle(m_host->hwnd()), kDisplayPanelId, &rect, withCinebay ? m_manager->GetCinebay() : nullptr);
        // A panel without a window is not registered, so the manager does not hold a null handle
        // under this name.
        if (m_panel->GetSafeHwnd()) g_pPanelManager->RegisterPanel(kDisplayPanelName, m_panel->m_hWnd, &rect);
        return *m_panel;
    }
    // The cast is unchecked: the caller must know that the id belongs to a control of type T. A
    // control missing from the layout gives null.
    template <class T> T* Ctrl(UINT id) const { return static_cast<T*>(m_panel->GetDlgItem(static_cast<int>(id))); }
    CGButton* Button(UINT id) const { return Ctrl<CGButton>(id); }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return m_panel->SendMessage(message, wParam, lParam);
    }
    bool MenuSettingsEnabled() const {
        for (UINT id : {IDC_CREATEDISC_BUT_BG_MUSIC, IDC_CREATEDISC_BUT_PLOOM_MUSIC, IDC_CREATEDISC_BUT_FIRST_PLAY_VIDEO,
                        IDC_CREATEDISC_BUT_PLAYBACK_MODE})
            if (!Button(id)->IsWindowEnabled()) return false;
        return true;
    }
    // A copy of the shipped layout without the elements whose line names one of the tags.
    std::wstring LayoutWithout(const std::vector<std::string>& tags) {
        // Lines are gathered until one holds a '>', so an element written over several lines is
        // kept or dropped as a whole. For example, an id on the first line and the closing "/>" on
        // the third remove all three lines together.
        std::ifstream in(SourcePath(L"data\\Skinpack\\display_panel.xml").c_str());
        std::stringstream kept;
        std::string line, element;
        while (std::getline(in, line)) {
            element += line + "\n";
            if (line.find("/>") == std::string::npos && line.find('>') == std::string::npos) continue;
            bool drop = false;
            // The tag is matched with its quotes, so a name that only begins the same stays:
            // dropping "IDC_CREATEDISC_BUT_NAV_VOLUME" would leave
            // "IDC_CREATEDISC_BUT_NAV_VOLUME_PB" in place.
            for (const std::string& tag : tags) drop = drop || element.find("\"" + tag + "\"") != std::string::npos;
            if (!drop) kept << element;
            element.clear();
        }
        const std::wstring path = m_scratch / L"display_panel.xml";
        // The unnamed stream closes at the end of the statement, so the layout is complete on disk
        // before its path is returned.
        std::ofstream(path.c_str()) << kept.str();
        return path;
    }

    // Declared first, so GDI+ outlives the skin, the host window and the panel even where TearDown
    // has not reset them.
    GdiplusSession m_gdiplus;
    std::unique_ptr<ShippedSkin> m_shipped;
    ScratchFolder m_scratch;
    std::unique_ptr<TestWindow> m_host;
    std::unique_ptr<CDisplayPanel> m_panel;
    std::vector<HostEvent> m_hostEvents;
};

TEST_F(DisplayPanelTest, TheControlsOfTheLayoutWithTheirTooltipsAndTheFontControl) {
    CDisplayPanel& panel = MakePanel();
    EXPECT_EQ(CRect(520, 0, 1024, 712), PlaceInParent(panel.m_hWnd)) << "beside the authoring panel, above the burn page";

    struct Row {
        UINT id;
        const wchar_t* tooltip;
    } rows[] = {
        {IDC_TITLE_BUTTON_ALIGNALL, L"IDS_TOOLTIP_ALIGN_ALL"}, {IDC_RADIO_ALIGN_CENTER, L"IDS_TOOLTIP_ALIGN_CENTER"},
        {IDC_CHECKBOX_ITALIC, L"IDS_TOOLTIP_FONT_ITALIC"},     {IDC_CREATEDISC_BUT_NAV_ENTER, L"IDS_TOOLTIP_NAV_ENTER"},
        {IDC_CREATEDISC_BUT_NAV_NEXT_PAGE, L"IDS_TOOLTIP_NAV_NEXT_PAGE"},
        {IDC_CREATEDISC_BUT_NAV_VOLUME_PB, L"IDS_TOOLTIP_NAV_VOLUME_MUTE"},
        {IDC_CREATEDISC_BUT_NAV_SAVEZONE, L"IDS_TOOLTIP_SAFEZONE"},
        {IDC_CREATEDISC_BUT_PLAYBACK_MODE, L"IDS_TOOLTIP_BTN_PLAYBACK_MODE"},
    };
    for (const Row& row : rows) {
        // The downcast yields null both for a missing control and for one of another class, so a
        // wrong control type in the layout stops the test here.
        auto* control = DYNAMIC_DOWNCAST(CGControl, m_panel->GetDlgItem(static_cast<int>(row.id)));
        ASSERT_NE(nullptr, control) << row.id;
        EXPECT_NE(nullptr, control->GetTooltipWindow()) << row.id << " " << row.tooltip;
    }
    // Enter starts disabled, and so do the buttons that need a title playing or another page.
    for (UINT id : {IDC_CREATEDISC_BUT_NAV_ENTER, IDC_CREATEDISC_BUT_NAV_STOP, IDC_CREATEDISC_BUT_NAV_PRE_CHAPTER,
                    IDC_CREATEDISC_BUT_NAV_NEXT_CHAPTER, IDC_CREATEDISC_BUT_NAV_F_FORWARD,
                    IDC_CREATEDISC_BUT_NAV_FIRST_PAGE, IDC_CREATEDISC_BUT_NAV_PRE_PAGE, IDC_CREATEDISC_BUT_NAV_NEXT_PAGE})
        EXPECT_FALSE(Button(id)->IsWindowEnabled()) << id;
    EXPECT_TRUE(Button(IDC_CREATEDISC_BUT_NAV_PLAY)->IsWindowEnabled());

    CString text;
    Ctrl<CGStatic>(IDC_CREATEDISC_EDIT_PAGE_NUM)->GetWindowText(text);
    EXPECT_STREQ(L"Main menu", text);
    // The mask leaves the two alignment bits; other style bits, such as WS_VISIBLE, may change
    // without failing this.
    EXPECT_EQ(static_cast<DWORD>(SS_CENTER | SS_CENTERIMAGE),
              Ctrl<CGStatic>(IDC_CREATEDISC_EDIT_PAGE_NUM)->GetStyle() & (SS_CENTER | SS_CENTERIMAGE));
    Ctrl<CGStatic>(IDC_CREATEDISC_STATIC_BG_MUSIC)->GetWindowText(text);
    EXPECT_STREQ(L"Menu music:", text);
    Ctrl<CGStatic>(IDC_CREATEDISC_EDIT_PLAYBACK_MODE)->GetWindowText(text);
    EXPECT_STREQ(L"Menu first", text) << "filled at once from \"OptPlaybackBehavior\"";
    EXPECT_STREQ(L"Updating the menu", panel.GetJobCaption());

    // The slider at the navigation place of the window's height, the rate tip empty, the
    // container in its tag (484 x 456), fitted to the project's 16:9 picture and centred.
    ASSERT_TRUE(panel.GetVolumeSlider().GetSafeHwnd());
    // Both slider places are 82 x 24. The playback place lies 27 pixels further right, and the
    // slider stands at the navigation place until something is played.
    EXPECT_EQ(CRect(212, 544, 294, 568), PlaceInParent(panel.GetVolumeSlider().m_hWnd));
    EXPECT_EQ(CRect(239, 544, 321, 568), panel.GetPlaybackSliderRect());
    ASSERT_TRUE(panel.GetRateTip().GetSafeHwnd());
    EXPECT_EQ(0, ::GetDlgCtrlID(panel.GetRateTip().m_hWnd));
    EXPECT_TRUE(PlaceInParent(panel.GetRateTip().m_hWnd).IsRectEmpty());
    ASSERT_NE(nullptr, panel.GetContainer());
    EXPECT_EQ(static_cast<int>(CDisplayPanel::kContainerId), ::GetDlgCtrlID(panel.GetContainer()->GetHwnd()));
    // At 16:9 a width of 484 gives a height of 484 x 9 / 16 = 272.25, cut to 272. Of the tag's 456
    // rows 184 are left over, 92 above and 92 below, so the picture starts at 44 + 92 = 136 and
    // ends at 408.
    EXPECT_EQ(CRect(10, 136, 494, 408), PlaceInParent(panel.GetContainer()->GetHwnd()));

    // The hand over the slider, the arrow elsewhere.
    const HWND slider = panel.GetVolumeSlider().m_hWnd;
    // WM_SETCURSOR names the window under the pointer in wParam. TRUE tells Windows that the
    // cursor has been set; otherwise the default handling could replace the hand again.
    EXPECT_TRUE(Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(slider), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_HAND), ::GetCursor());
    Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(Button(IDC_CREATEDISC_BUT_NAV_PLAY)->m_hWnd),
         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_ARROW), ::GetCursor());

    // The font control's window, and the size combo's edit: digits only, two at most.
    HWND fontControl = ::GetDlgItem(panel.m_hWnd, CDisplayPanel::kFontControlId);
    ASSERT_TRUE(fontControl);
    // Comparing addresses proves that the child window is bound to the panel's own embedded
    // member, not to a second object made for the same id.
    EXPECT_EQ(&panel.GetFontControl(), CWnd::FromHandlePermanent(fontControl));
    CGEdit* sizeEdit = Ctrl<CGComboBox>(IDC_COMBOBOX_FONT_SIZE)->GetComboEdit();
    ASSERT_NE(nullptr, sizeEdit);
    EXPECT_FALSE(sizeEdit->GetStyle() & ES_READONLY);
    EXPECT_EQ(0xFFFFFFu, sizeEdit->GetTextColor());
    sizeEdit->SetWindowText(L"");
    // The typed characters reach the edit one at a time: 1 is taken, a refused, 2 taken, -
    // refused, and 3 and 4 come when two digits already stand there. The result is 12.
    for (wchar_t ch : std::wstring(L"1a2-34")) sizeEdit->SendMessage(WM_CHAR, ch, 1);
    sizeEdit->GetWindowText(text);
    EXPECT_STREQ(L"12", text);
    // A COLORREF holds its bytes as blue, green, red, so 0x817874 means red 0x74, green 0x78, blue
    // 0x81.
    EXPECT_EQ(0x817874u, Ctrl<CGComboBox>(IDC_COMBOBOX_FONT_TYPE)->GetComboButton()->GetTextColor().crDisabled);
}

// Two words decide whether 6025 refreshes: it does nothing only while both are set. 6024 sets
// both, 6026 clears the refreshed word, 6027 clears both, and a refresh sets the refreshed word
// again but not the other.
TEST_F(DisplayPanelTest, MenuSettingsWaitForTheModuleAndTheWordsOfTheLifeCycle) {
    MakePanel();
    EXPECT_FALSE(Shown(Button(IDC_CREATEDISC_BUT_BG_MUSIC))) << "hidden until the panels exist";
    Send(kMsgPanelsCreated);
    EXPECT_TRUE(Shown(Button(IDC_CREATEDISC_BUT_BG_MUSIC)));
    EXPECT_TRUE(m_panel->IsMenuSettingViewWord());
    EXPECT_TRUE(m_panel->IsRefreshedWord());

    // Whether 6025 refreshed shows in the menu settings it enables again.
    Send(kMsgDisablePage);
    ASSERT_FALSE(MenuSettingsEnabled());
    Send(kMsgModuleShown);
    EXPECT_FALSE(MenuSettingsEnabled()) << "both words set: nothing refreshed";
    // Each pass disables the settings first, so that finding them enabled afterwards can only come
    // from the refresh.
    for (UINT clear : {kMsgModuleHidden, kMsgModuleDestroying}) {
        Send(kMsgDisablePage);
        Send(clear);
        EXPECT_FALSE(m_panel->IsRefreshedWord()) << clear;
        Send(kMsgModuleShown);
        EXPECT_TRUE(MenuSettingsEnabled()) << clear;
        EXPECT_TRUE(m_panel->IsRefreshedWord()) << clear;
    }
    EXPECT_FALSE(m_panel->IsMenuSettingViewWord()) << "6027 cleared both";
    // Two passes are needed. The first refresh leaves the refreshed word set, and the second shows
    // that this word alone does not hold 6025 back.
    for (int again = 0; again < 2; ++again) {
        Send(kMsgDisablePage);
        Send(kMsgModuleShown);
        EXPECT_TRUE(MenuSettingsEnabled()) << "without 6024 every 6025 refreshes";
    }
}

TEST_F(DisplayPanelTest, DisablingTakesTheLockAndTellsTheHostEnablingGivesTheWindowBack) {
    MakePanel();
    Send(kMsgPanelsCreated);
    ASSERT_TRUE(MenuSettingsEnabled());
    Send(kMsgDisablePage);
    EXPECT_FALSE(MenuSettingsEnabled());
    ASSERT_EQ(1u, m_hostEvents.size());
    EXPECT_EQ(static_cast<UINT>(kHostEventDiscPlayback), m_hostEvents[0].code);
    EXPECT_EQ(1u, m_hostEvents[0].a);
    int state = 0;
    EXPECT_EQ(CMainPanel::CPanelManager::kLockHeld, g_pPanelManager->QueryPanelState(kDisplayPanelName, &state));
    EXPECT_EQ(kPanelLocked, state);

    // The window is disabled by hand, because 6029 left that to the caller; the check below then
    // shows that the enabling message enables the window itself as well as its menu settings.
    m_panel->EnableWindow(FALSE);
    Send(kMsgEnablePage);
    EXPECT_TRUE(m_panel->IsWindowEnabled());
    EXPECT_TRUE(MenuSettingsEnabled());
    ASSERT_EQ(2u, m_hostEvents.size());
    EXPECT_EQ(0u, m_hostEvents[1].a);
    EXPECT_EQ(CMainPanel::CPanelManager::kLockHeld, g_pPanelManager->QueryPanelState(kDisplayPanelName, &state))
        << "nothing here gives the lock back";
}

TEST_F(DisplayPanelTest, TheAutomationsHookRefreshesTheTitlesMenuAndWritesItsResult) {
    MakePanel();
    const std::wstring key = std::wstring(GetHostRegistryKey()) + L"\\AutoTesting";
    // The value is real per-user registry state, so it is read first and put back at the end, or
    // deleted if it was not there before.
    DwordReg result(HKEY_CURRENT_USER, key.c_str(), L"ResultDWORD", FALSE);
    const bool had = result.Load() != FALSE;
    const DWORD before = result.Get();
    // A value other than the expected 1 is planted, so the 1 read later must have been written by
    // the panel.
    const DWORD seven = 7;
    result.Set(&seven);
    ASSERT_TRUE(result.Save());

    m_sim->Log().Clear();
    LRESULT answer = -1;
    {
        // The watcher lives in its own block, so the hook is gone before the registry and log
        // checks. The answer starts at -1 to tell a returned 0 from no answer.
        SentMessages sent(m_panel->m_hWnd);
        answer = Send(kMsgAutoTestRefreshMenu);
        EXPECT_EQ(1, sent.Count(kMsgDisplayUpdateReadouts)) << "5001 sent to the panel itself";
    }
    EXPECT_EQ(0, answer);
    EXPECT_EQ(L"IOXUMenuAuthoring::SetCurrentPage(-2, 0)", m_sim->Log().LastText(L"IOXUMenuAuthoring::SetCurrentPage"));
    ASSERT_TRUE(result.Load());
    EXPECT_EQ(1u, result.Get());

    if (had) {
        result.Set(&before);
        result.Save();
    } else {
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"ResultDWORD");
    }
}

TEST_F(DisplayPanelTest, TheRenderBarIsTakenOnceGivenBackAndPlacedAtItsRow) {
    CDisplayPanel& panel = MakePanel();
    const HWND previousOwner = m_host->hwnd();
    // The bars live on the stack and the panel keeps a plain pointer to the one it holds, so each
    // bar the panel took is detached before the test ends.
    RecordingRenderBar first(160, previousOwner), second(160, previousOwner);
    Cinebay* bay = m_manager->GetCinebay();

    panel.DetachRenderBar();   // nothing held: nothing happens
    bay->SetHostValue(reinterpret_cast<ULONG_PTR>(static_cast<IHostRenderBar*>(&first)));
    panel.AttachRenderBar();
    // "RENDERBAR_POS" is (10, 580)-(494, 604): the bar's right end at the row's right edge.
    EXPECT_EQ((std::vector<std::wstring>{L"SetOwner", L"SetBackground(bitmap)", L"MoveTo(334,580)"}), first.calls);
    EXPECT_EQ(panel.m_hWnd, first.owners.at(0));

    bay->SetHostValue(reinterpret_cast<ULONG_PTR>(static_cast<IHostRenderBar*>(&second)));
    panel.AttachRenderBar();
    EXPECT_TRUE(second.calls.empty()) << "the first bar is kept";
    EXPECT_EQ(&first, panel.GetRenderBar());

    // A relayout places it again, at the new height.
    const RECT smaller = {0, 0, 1024, 700};
    Send(kMsgRelayout, reinterpret_cast<WPARAM>(&smaller));
    // The window lost 768 - 700 = 68 pixels of height and the bottom row moves up by as much: 580
    // - 68 = 512 for the bar, 544 - 68 = 476 for the slider's top. The x values stay.
    EXPECT_EQ(L"MoveTo(334,512)", first.calls.back());
    EXPECT_EQ(CRect(212, 476, 294, 500), panel.GetNavigateSliderRect()) << "the slider stays over the remote";
    EXPECT_EQ(CRect(212, 476, 294, 500), PlaceInParent(panel.GetVolumeSlider().m_hWnd));
    const size_t calls = first.calls.size();
    Send(kMsgRelayout, 0);
    EXPECT_EQ(calls, first.calls.size()) << "no rectangle: nothing";

    panel.DetachRenderBar();
    EXPECT_EQ(previousOwner, first.owners.back()) << "given back to the owner it had";
    EXPECT_EQ(L"SetBackground(none)", first.calls.back());
    EXPECT_EQ(nullptr, panel.GetRenderBar());
    panel.DetachRenderBar();
    // The first detach made two calls, SetOwner and SetBackground(none). The second found no bar
    // and added nothing.
    EXPECT_EQ(calls + 2, first.calls.size());

    // A bar wider than half the row's right edge starts at its own width.
    RecordingRenderBar wide(300, previousOwner);
    bay->SetHostValue(reinterpret_cast<ULONG_PTR>(static_cast<IHostRenderBar*>(&wide)));
    panel.AttachRenderBar();
    // Aligned to the right edge, this bar would start at 494 - 300 = 194. That is less than its
    // own width, so 300 is used instead.
    EXPECT_EQ(L"MoveTo(300,512)", wide.calls.back());
    panel.DetachRenderBar();
}

// Four tags are missing, and each costs only what it places: the container, the playback place,
// the stop button and the bar's position. The slider and the rate tip, built in the same pass, are
// still there.
TEST_F(DisplayPanelTest, MissingTagsSkipTheirControls) {
    CDisplayPanel& panel = MakePanel(true, LayoutWithout({"DisplayWindow", "RECT_DISPLAYPANEL_VOLCTRL_PLAYBACK",
                                                         "RENDERBAR_POS", "IDC_CREATEDISC_BUT_NAV_STOP"}));
    EXPECT_EQ(nullptr, panel.GetContainer());
    // IsRectNull wants all four coordinates to be zero, which is stricter than IsRectEmpty: the
    // rectangle was left untouched, not computed to nothing.
    EXPECT_TRUE(panel.GetPlaybackSliderRect().IsRectNull());
    EXPECT_EQ(nullptr, panel.GetDlgItem(IDC_CREATEDISC_BUT_NAV_STOP));
    EXPECT_TRUE(panel.GetVolumeSlider().GetSafeHwnd());
    EXPECT_TRUE(panel.GetRateTip().GetSafeHwnd());
    RecordingRenderBar bar(160, m_host->hwnd());
    m_manager->GetCinebay()->SetHostValue(reinterpret_cast<ULONG_PTR>(static_cast<IHostRenderBar*>(&bar)));
    panel.AttachRenderBar();
    EXPECT_EQ((std::vector<std::wstring>{L"SetOwner", L"SetBackground(bitmap)"}), bar.calls) << "nowhere to place it";
    panel.DetachRenderBar();
}

TEST_F(DisplayPanelTest, WithoutASkinFolderTheControlsStopAtTheVolumeSlider) {
    // The folder must be wrong before MakePanel, since the controls ask for it while they are
    // built. The checks below mark where building stopped: the volume button has its tooltip, but
    // the slider and what follows it do not exist.
    WriteInterOp(m_scratch / L"no such skin");
    CDisplayPanel& panel = MakePanel();
    EXPECT_NE(nullptr, panel.GetDlgItem(IDC_CREATEDISC_BUT_NAV_VOLUME)->GetSafeHwnd());
    EXPECT_FALSE(panel.GetVolumeSlider().GetSafeHwnd());
    EXPECT_FALSE(panel.GetRateTip().GetSafeHwnd());
    EXPECT_TRUE(panel.GetJobCaption().IsEmpty());
    EXPECT_EQ(nullptr, panel.GetContainer()) << "a row after the slider";
    EXPECT_EQ(nullptr, Button(IDC_CREATEDISC_BUT_NAV_SAVEZONE)->GetTooltipWindow());
    EXPECT_NE(nullptr, Button(IDC_CREATEDISC_BUT_NAV_VOLUME)->GetTooltipWindow());
}

TEST_F(DisplayPanelTest, WithoutTheProjectOnlyTheWindowIsBuilt) {
    CDisplayPanel& panel = MakePanel(false);
    ASSERT_TRUE(panel.GetSafeHwnd());
    EXPECT_TRUE(::GetDlgItem(panel.m_hWnd, CDisplayPanel::kFontControlId)) << "an embedded member";
    EXPECT_FALSE(panel.GetVolumeSlider().GetSafeHwnd());
    EXPECT_FALSE(panel.GetRateTip().GetSafeHwnd());
    EXPECT_EQ(nullptr, panel.GetContainer());
    // In a full build this button starts disabled. Enabled here means that the step which sets the
    // starting states did not run.
    EXPECT_TRUE(Button(IDC_CREATEDISC_BUT_NAV_STOP)->IsWindowEnabled()) << "no control was taken";
    RecordingRenderBar bar(160, m_host->hwnd());
    // The bar is not handed over anywhere, because without the project the panel has no object to
    // ask for one. The call must simply leave it without a bar.
    panel.AttachRenderBar();
    EXPECT_EQ(nullptr, panel.GetRenderBar());
    EXPECT_EQ(static_cast<LRESULT>(E_UNEXPECTED), Send(kMsgEditSelectedTitle)) << "7025 without the engine";
    EXPECT_EQ(0, Send(kMsgRunEngineJob));
}

TEST_F(DisplayPanelTest, DestroyingLeavesTheMixerAndTheFontControl) {
    CDisplayPanel& panel = MakePanel();
    // The handles are copied first, because DestroyWindow clears m_hWnd in the MFC objects.
    HWND window = panel.m_hWnd;
    HWND fontControl = panel.GetFontControl().m_hWnd;
    ASSERT_NE(nullptr, g_pMixerSingleton);
    // Used as a probe: adding answers FALSE when the window is already listed. In the same way,
    // removing answers FALSE at the end because the window is no longer listed.
    EXPECT_FALSE(g_pMixerSingleton->AddNotifyWindow(window)) << "the panel is in the mixer's list";
    EXPECT_TRUE(panel.DestroyWindow());
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(::IsWindow(fontControl));
    EXPECT_FALSE(g_pMixerSingleton->RemoveNotifyWindow(window)) << "it took itself out";
}

// ---- The rate tips ----

// Pixels of the tip's painting: black but for green text.
struct TipPixels {
    int green = 0;
    int other = 0;
};

TipPixels PaintedTip(const CString& text) {
    CWindowDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // The bitmap is made compatible with the screen, not with the memory DC. A new memory DC holds
    // a monochrome bitmap, and a bitmap made from it would lose the colours to be counted.
    bitmap.CreateCompatibleBitmap(&screen, CPrvwTip::kWidth, CPrvwTip::kHeight);
    CBitmap* old = dc.SelectObject(&bitmap);
    // Magenta marks what the painting leaves out: its red and blue are not zero, so an untouched
    // pixel counts as other and fails the tests.
    dc.FillSolidRect(0, 0, CPrvwTip::kWidth, CPrvwTip::kHeight, RGB(255, 0, 255));
    CFont font;
    font.CreatePointFont(90, L"Segoe UI");
    PaintRateTip(dc, CSize(CPrvwTip::kWidth, CPrvwTip::kHeight), font, text);
    TipPixels pixels;
    for (int y = 0; y < CPrvwTip::kHeight; ++y)
        for (int x = 0; x < CPrvwTip::kWidth; ++x) {
            const COLORREF c = ::GetPixel(dc.GetSafeHdc(), x, y);
            if (c == RGB(0, 0, 0)) continue;
            // Smoothed edges of green text on black stay between (0,0,0) and (0,255,0), with red
            // and blue zero, so they count as green and not as a foreign colour.
            if (GetRValue(c) == 0 && GetBValue(c) == 0) ++pixels.green;
            else ++pixels.other;
        }
    // bitmap is destroyed before dc, being declared later, and a bitmap still selected into a DC
    // cannot be deleted. So the old one goes back first.
    dc.SelectObject(old);
    return pixels;
}

TEST(RateTip, PaintsGreenTextOnBlackAndAnEmptyTextOnlyTheBox) {
    const TipPixels empty = PaintedTip(L"");
    EXPECT_EQ(0, empty.green);
    EXPECT_EQ(0, empty.other);
    const TipPixels text = PaintedTip(L"16X");
    EXPECT_GT(text.green, 10);
    EXPECT_EQ(0, text.other);
}

TEST(RateTip, ShowingAShownTipOnlyRepaintsIt) {
    TestWindow owner(300, 200);
    CPrvwTip tip;
    // The offset is set before Create, so the window appears at its place: 40 + 36 = 76 and 30 +
    // 24 = 54 give the right and bottom edges checked below.
    tip.OffsetTipRect(40, 30);
    ASSERT_TRUE(tip.Create(CWnd::FromHandle(owner.hwnd())));
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_FALSE(tip.GetStyle() & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU));
    CRect place;
    tip.GetWindowRect(&place);
    EXPECT_EQ(CRect(40, 30, 76, 54), place);
    tip.SetText(L"2X");

    SentMessages sent(tip.m_hWnd);
    tip.Show(TRUE);
    EXPECT_TRUE(tip.IsShown());
    EXPECT_TRUE(tip.IsWindowVisible());
    // No message loop runs here, so the paints counted are those sent straight to the window
    // during the call. The count is taken now to tell the second Show's paint from the first's.
    const int paints = sent.Count(WM_PAINT);
    tip.Show(TRUE);
    EXPECT_EQ(1, sent.Count(WM_SHOWWINDOW)) << "shown once";
    EXPECT_GT(sent.Count(WM_PAINT), paints) << "the second call repaints";
    tip.Show(FALSE);
    EXPECT_FALSE(tip.IsWindowVisible());
    // WM_SHOWWINDOW comes once for showing and once for hiding, which makes two; the repeated
    // Show(TRUE) added none.
    EXPECT_EQ(2, sent.Count(WM_SHOWWINDOW));
}

TEST(RateTip, TheStaticIsAVisibleChildMovedByItsOwner) {
    TestWindow owner(300, 200);
    CKvnStatic tip;
    ASSERT_TRUE(tip.Create(CRect(0, 0, 0, 0), CWnd::FromHandle(owner.hwnd())));
    EXPECT_TRUE(tip.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(0, tip.GetDlgCtrlID());
    // The arguments are left, top, width and height, so the right edge is 200 + 36 = 236 and the
    // bottom 50 + 24 = 74. The kept rectangle and the real window must agree.
    tip.MoveTo(200, 50, 36, 24);
    RECT kept = {};
    tip.GetRect(&kept);
    EXPECT_EQ(CRect(200, 50, 236, 74), CRect(kept));
    EXPECT_EQ(CRect(200, 50, 236, 74), PlaceInParent(tip.m_hWnd));
}

// ---- The disc-menu options ----

class DisplayMenuOptionsTest : public DisplayPanelTest {
protected:
    // A stand-in burn page collects what the panel posts to it.
    void SetUp() override {
        DisplayPanelTest::SetUp();
        m_burn = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_burn);
        // Registration needs the manager, which the base SetUp created. The panel looks the burn
        // page up by this name.
        g_pPanelManager->RegisterPanel(kDiscBurnPanelName, m_burn, nullptr);
    }
    void TearDown() override {
        // The base goes first, so the panel and the manager are gone before the window they know
        // by handle is destroyed.
        DisplayPanelTest::TearDown();
        ::DestroyWindow(m_burn);
    }
    // Whether the panel posted the burn page its refresh (5024) since the last look.
    bool Refreshed() {
        // The filter takes this one message for this one window and leaves the rest of the queue
        // alone. The loop takes every waiting copy, so the next call reports only what was posted
        // after this one. Tests also call it just to discard old ones.
        MSG msg;
        bool any = false;
        while (::PeekMessageW(&msg, m_burn, kMsgRefreshBurnPanel, kMsgRefreshBurnPanel, PM_REMOVE)) any = true;
        return any;
    }
    std::wstring ReadoutText(UINT id) const {
        wchar_t text[MAX_PATH] = L"";
        ::GetWindowTextW(Ctrl<CWnd>(id)->GetSafeHwnd(), text, MAX_PATH);
        return text;
    }
    sim::SimMenuPage& CurrentPage() {
        sim::CSimProject& p = m_sim->Project();
        // Looked up afresh on each call and returned by reference, so a test writes straight into
        // the simulated engine's own page.
        sim::SimMenuPage* page = p.Page(p.currentMenu, p.currentPage);
        EXPECT_NE(nullptr, page);
        return *page;
    }
    std::wstring MakeFile(LPCWSTR name) {
        const std::wstring path = m_scratch / name;
        // The stream closes at once. A handle left open here would make the later move and delete
        // checks fail for the wrong reason.
        std::ofstream(path.c_str()) << "x";
        return path;
    }

    HWND m_burn = nullptr;
};

TEST_F(DisplayMenuOptionsTest, TheFirstPlayFileIsHeldOpenUntilItIsRemovedAndAVanishedOneIsNeverMade) {
    const std::wstring intro = MakeFile(L"intro.mpg");
    sim::SimFirstPlay first;
    first.path = intro;
    m_sim->Project().firstPlay = first;
    MakePanel();
    Send(kMsgDisplayUpdateReadouts);
    EXPECT_FALSE(ReadoutText(IDC_CREATEDISC_EDIT_FP_VIDEO).empty());
    EXPECT_TRUE(Button(IDC_CREATEDISC_BUT_DEL_FP_VIDEO)->IsWindowEnabled());
    const std::wstring moved = m_scratch / L"moved.mpg";
    // The move must fail: the panel holds the file open without sharing deletion, which Windows
    // also requires for a rename. The same move succeeds below once the button has closed the
    // handle.
    EXPECT_FALSE(::MoveFileW(intro.c_str(), moved.c_str()));

    m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CREATEDISC_BUT_DEL_FP_VIDEO, BN_CLICKED),
                         reinterpret_cast<LPARAM>(Button(IDC_CREATEDISC_BUT_DEL_FP_VIDEO)->GetSafeHwnd()));
    EXPECT_FALSE(m_sim->Project().firstPlay.has_value());
    EXPECT_TRUE(ReadoutText(IDC_CREATEDISC_EDIT_FP_VIDEO).empty());
    EXPECT_FALSE(Button(IDC_CREATEDISC_BUT_DEL_FP_VIDEO)->IsWindowEnabled());
    EXPECT_FALSE(Button(IDC_CREATEDISC_BUT_PLAY_FP_VIDEO)->IsWindowEnabled());
    EXPECT_TRUE(::MoveFileW(intro.c_str(), moved.c_str()));

    // The engine still names the moved-away file: holding it must not bring it back.
    first.path = intro;
    m_sim->Project().firstPlay = first;
    Send(kMsgDisplayUpdateReadouts);
    // An open that creates missing files would leave an empty intro.mpg behind; the invalid
    // attributes show that no file was made.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(intro.c_str()));
}

TEST_F(DisplayMenuOptionsTest, RemovingMusicClearsThePageAndOnlyWhatTheEngineAccepted) {
    const std::wstring song = MakeFile(L"song.mp3");
    MakePanel();
    sim::SimMenuPage& page = CurrentPage();
    rf::CopyBounded(page.music.wszPath, MAX_PATH, song.c_str());
    page.hasMusic = true;
    Send(kMsgDisplayUpdateReadouts);
    EXPECT_FALSE(ReadoutText(IDC_CREATEDISC_EDIT_BG_MUSIC).empty());
    EXPECT_TRUE(Button(IDC_CREATEDISC_BUT_DEL_MUSIC)->IsWindowEnabled());
    EXPECT_FALSE(::DeleteFileW(song.c_str()));   // held for reading

    // The scripted failure serves one call. The first click meets it, so music and read-out stay;
    // the second click, with nothing scripted again, reaches the engine and clears them.
    m_sim->Log().Script(L"IOXUMenuAuthoring::ClearPageMusic", E_FAIL);
    m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CREATEDISC_BUT_DEL_MUSIC, BN_CLICKED), 0);
    EXPECT_TRUE(CurrentPage().hasMusic);
    EXPECT_FALSE(ReadoutText(IDC_CREATEDISC_EDIT_BG_MUSIC).empty());

    m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CREATEDISC_BUT_DEL_MUSIC, BN_CLICKED), 0);
    EXPECT_FALSE(CurrentPage().hasMusic);
    EXPECT_TRUE(ReadoutText(IDC_CREATEDISC_EDIT_BG_MUSIC).empty());
    EXPECT_FALSE(Button(IDC_CREATEDISC_BUT_DEL_MUSIC)->IsWindowEnabled());
    EXPECT_TRUE(::DeleteFileW(song.c_str()));
}

TEST_F(DisplayMenuOptionsTest, TheSafeZoneFollowsItsButton) {
    MakePanel();
    CGButton* zone = Button(IDC_CREATEDISC_BUT_NAV_SAVEZONE);
    ASSERT_NE(nullptr, zone);
    // Setting the check sends no notification, so the WM_COMMAND that follows stands for the
    // click. Both directions are tried, so a handler that only switches the zone on would fail.
    for (BOOL on : {TRUE, FALSE}) {
        zone->SetCheck(on);
        m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CREATEDISC_BUT_NAV_SAVEZONE, BN_CLICKED), 0);
        EXPECT_EQ(on, m_sim->View().safeZone);
    }
}

TEST_F(DisplayMenuOptionsTest, AFullDvdRefusesANewFirstPlayVideoButTakesAReplacement) {
    sim::CSimProject& p = m_sim->Project();
    // With 99 titles the disc is full, and a new first-play video would need one title more.
    // Replacing an existing one does not, so the refusal depends on whether firstPlay is set.
    p.titles.resize(99);
    MakePanel();
    {
        ModalAnswer answer;
        // One box is expected and takes the IDOK. The second answer is spare; had the file dialog
        // opened after the refusal, the count below would show it.
        answer.EndWith(IDOK).EndWith(IDCANCEL);
        m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CREATEDISC_BUT_FIRST_PLAY_VIDEO, BN_CLICKED), 0);
        ASSERT_EQ(1u, answer.Seen().size());
        EXPECT_EQ(std::wstring(LangText(L"IDS_PRODUCT_NAME")), answer.Seen()[0].caption);
        EXPECT_NE(std::wstring::npos, answer.Seen()[0].text.find(LangText(L"IDS_TITLE_NUM_OVER").GetString()));
    }
    sim::SimFirstPlay first;
    first.path = MakeFile(L"intro.mpg");
    p.firstPlay = first;
    ModalAnswer answer;
    answer.EndWith(IDCANCEL);
    m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CREATEDISC_BUT_FIRST_PLAY_VIDEO, BN_CLICKED), 0);
    // The file dialog came (and was cancelled); no refusal.
    ASSERT_FALSE(answer.Seen().empty());
    for (const ModalSeen& seen : answer.Seen())
        EXPECT_EQ(std::wstring::npos, seen.text.find(LangText(L"IDS_TITLE_NUM_OVER").GetString()));
    // Cancelling the file dialog must leave the old video in place.
    EXPECT_EQ(first.path, p.firstPlay->path);
}

// A first-play video chosen in the file dialog (its name typed into the name box, then OK) and
// described to the media-information stand-in. No converter library lies beside this program.
TEST_F(DisplayMenuOptionsTest, ARefusedOrUnconvertedFirstPlayVideoShowsTheErrorAndSetsTheOldOneAgain) {
    ASSERT_TRUE(RegisterMediaInfoForUser());
    sim::CSimProject& p = m_sim->Project();
    const std::wstring old = MakeFile(L"old.mpg");
    p.firstPlay = sim::SimFirstPlay{old};
    Settings().aspect = ASPECT_16_9;
    MakePanel();
    Send(kMsgDisplayUpdateReadouts);
    const struct {
        const wchar_t* name;
        const char* description;
    } rows[] = {{L"five.mpg", "kind=1\nvideo=5\n"}, {L"show.wtv", "kind=1\nvideo=2\n"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(row.name)));
        const std::wstring path = MakeFile(row.name);
        ASSERT_TRUE(WriteBytes(path + L".mediainfo", row.description, strlen(row.description)));
        // Throws away refreshes left from the build or the row before, so the check at the end of
        // the row sees only what this choice posted.
        Refreshed();
        m_sim->Log().Clear();
        ModalAnswer answer;
        // The answers are used in order: the file dialog gets the path and OK, then the error box
        // gets its own OK. That is why Seen()[1] is the error.
        answer.Press(IDOK, [&](HWND dialog) {
            ::SetDlgItemTextW(dialog, 0x47C, path.c_str());   // the name box and its edit
            ::SetDlgItemTextW(dialog, 0x480, path.c_str());
        });
        answer.EndWith(IDOK);
        m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CREATEDISC_BUT_FIRST_PLAY_VIDEO, BN_CLICKED), 0);
        ASSERT_EQ(2u, answer.Seen().size());
        EXPECT_EQ(std::wstring(LangText(L"IDS_MSG_CAPTION_ERROR")), answer.Seen()[1].caption);
        EXPECT_NE(std::wstring::npos, answer.Seen()[1].text.find(LangText(L"IDS_IMPORT_FILEFORMAT_ERROR").GetString()));
        ASSERT_TRUE(p.firstPlay.has_value());
        // The engine must end with the video it had. The log shows that this comes from setting
        // the old path again, not from leaving the engine alone, and the burn page is refreshed
        // for it.
        EXPECT_EQ(old, p.firstPlay->path);
        EXPECT_EQ(L"IOXUTitleList::SetFirstPlayFile(\"" + old + L"\", 2)", m_sim->Log().LastText(L"IOXUTitleList::SetFirstPlayFile"));
        EXPECT_NE(std::wstring::npos, ReadoutText(IDC_CREATEDISC_EDIT_FP_VIDEO).find(L"old.mpg"));
        EXPECT_TRUE(Refreshed());
        EXPECT_EQ(L"IOXUMediaList::SetItemWide(-2, 1)", m_sim->Log().LastText(L"IOXUMediaList::SetItemWide"));
    }
}

// Music accepted in the menu-music dialog as it opened (over the audio preview stand-in): Apply
// gives the current page the record, Apply to all every page; the read-out, the remove button and
// the read handle follow the chosen file.
TEST_F(DisplayMenuOptionsTest, AcceptedMusicGoesToThePageOrEveryPageAndIntoTheReadout) {
    ASSERT_TRUE(RegisterMediaInfoForUser());
    ASSERT_TRUE(RegisterAudioPreviewForUser());
    const std::wstring song = m_scratch / L"song.wav";
    ASSERT_TRUE(WriteWaveFile(song, 10000));
    MakePanel();
    const struct {
        int button;
        const wchar_t* call;
    } rows[] = {{IDC_MENUMUSIC_BTN_APPLY, L"IOXUMenuAuthoring::SetPageMusic(-1, 0, ptr, 0)"},
                {IDC_MENUMUSIC_BTN_APPLYALL, L"IOXUMenuAuthoring::SetPageMusic(-1, -1, ptr, 1)"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        sim::SimMenuPage& page = CurrentPage();
        // Both rows start from the same record, because the row before has changed the page.
        page.music = MenuMusicInfo();
        rf::CopyBounded(page.music.wszPath, MAX_PATH, song.c_str());
        // The end is in units of 100 nanoseconds, 10,000,000 to the second, so this is 8 seconds.
        page.music.llEnd = 8 * 10000000LL;
        page.hasMusic = true;
        Send(kMsgDisplayUpdateReadouts);
        m_sim->Log().Clear();
        ModalAnswer answer;
        EndLayerDialogsToo(answer);
        answer.Press(row.button);
        m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CREATEDISC_BUT_BG_MUSIC, BN_CLICKED), 0);
        ASSERT_EQ(1u, answer.Seen().size());
        EXPECT_EQ(row.call, m_sim->Log().LastText(L"IOXUMenuAuthoring::SetPageMusic"));
        EXPECT_EQ(song, std::wstring(CurrentPage().music.wszPath));
        EXPECT_NE(std::wstring::npos, ReadoutText(IDC_CREATEDISC_EDIT_BG_MUSIC).find(L"song.wav"));
        EXPECT_TRUE(Button(IDC_CREATEDISC_BUT_DEL_MUSIC)->IsWindowEnabled());
        EXPECT_FALSE(::DeleteFileW(song.c_str())) << "held for reading";
    }
}

// The playback-mode dialog from the panel's button.
class PlaybackModeTest : public DisplayMenuOptionsTest {
protected:
    static constexpr LONGLONG kSecond = CPlaybackDlg::kUnitsPerSecond;

    void SetUp() override {
        DisplayMenuOptionsTest::SetUp();
        // The mode is stored before the panel is made, because the panel fills its mode read-out
        // while it is being built.
        SetMode(0);
        // A time-out OK takes (the engine's 0 would be refused and keep the dialog open).
        m_sim->Project().motionDuration = 20 * kSecond;
        MakePanel();
    }
    static void SetMode(int mode) { g_regOptPlaybackBehavior.Set(&mode); }
    // Presses the playback-mode button; look drives the dialog while it is up, then endButton
    // ends it. What the hook saw: the dialog first, then the boxes the look brought up.
    std::vector<ModalSeen> Run(int endButton, const std::function<void(CPlaybackDlg&)>& look = {}) {
        // Old refreshes and log lines are dropped first, so whatever a test finds after Run
        // belongs to this dialog alone.
        Refreshed();
        m_sim->Log().Clear();
        ModalAnswer answer;
        EndLayerDialogsToo(answer);
        answer.Press(endButton, [&](HWND shown) {
            auto* dialog = DYNAMIC_DOWNCAST(CPlaybackDlg, CWnd::FromHandlePermanent(shown));
            if (dialog && look) look(*dialog);
            EXPECT_NE(nullptr, dialog);
        });
        // The dialog is modal, so SendMessage comes back only when it has ended. look therefore
        // runs inside this call, and the locals it captured are still alive.
        m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CREATEDISC_BUT_PLAYBACK_MODE, BN_CLICKED), 0);
        return answer.Seen();
    }
    static void Click(CPlaybackDlg& dialog, int id) {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->m_hWnd));
    }
    static std::wstring Text(CPlaybackDlg& dialog, int id) {
        CString text;
        dialog.GetDlgItem(id)->GetWindowText(text);
        return text.GetString();
    }
    static CGButtonBase* Radio(CPlaybackDlg& dialog, int mode) {
        // The table's order is the mode number: 0 menu first, 1 title first, 2 select only. A mode
        // outside 0 to 2 must not be passed.
        static const int kIds[] = {IDC_PLAYBACK_RADIO_MENUFIRST, IDC_PLAYBACK_RADIO_TITLEFIRST, IDC_PLAYBACK_RADIO_SELECTONLY};
        return DYNAMIC_DOWNCAST(CGButtonBase, dialog.GetDlgItem(kIds[mode]));
    }
    // As a click on a radio does: it alone checked, the dialog told.
    static void Choose(CPlaybackDlg& dialog, int mode) {
        for (int i = 0; i < 3; ++i) Radio(dialog, i)->SetCheck(i == mode);
        Click(dialog, Radio(dialog, mode)->GetDlgCtrlID());
    }
    std::wstring ModeText() const { return ReadoutText(IDC_CREATEDISC_EDIT_PLAYBACK_MODE); }
};

TEST_F(PlaybackModeTest, TheTimeOutTakesTenToNinetyNineSecondsAndOtherNumbersBringThePageDuration) {
    sim::CSimProject& p = m_sim->Project();
    p.motionDuration = 20 * kSecond;
    p.pageDuration = 145000000;   // 14.5 s
    const std::vector<ModalSeen> seen = Run(IDC_PLAYBACK_BTN_OK, [&](CPlaybackDlg& dialog) {
        EXPECT_EQ(L"20", Text(dialog, IDC_PLAYBACK_EDIT_TIMEOUT));
        for (const wchar_t* refused : {L"9", L"100", L"abc"}) {
            // Each refused entry brings a message box and puts the page's duration into the edit:
            // 145,000,000 / 10,000,000 = 14.5, rounded half up to 15. The dialog stays open, so
            // the next entry can be tried.
            dialog.GetDlgItem(IDC_PLAYBACK_EDIT_TIMEOUT)->SetWindowText(refused);
            Click(dialog, IDC_PLAYBACK_BTN_OK);
            EXPECT_TRUE(dialog.IsWindowVisible()) << refused;
            EXPECT_EQ(L"15", Text(dialog, IDC_PLAYBACK_EDIT_TIMEOUT)) << refused;
        }
        dialog.GetDlgItem(IDC_PLAYBACK_EDIT_TIMEOUT)->SetWindowText(L"99");
    });
    // The dialog itself and one box for each of the three refused entries. The final 99 is
    // accepted without a box.
    ASSERT_EQ(4u, seen.size());
    EXPECT_EQ(std::wstring(LangText(L"IDS_CAPTION_PLAYBACK_DLG")), seen[0].caption);
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(std::wstring(LangText(L"IDS_PRODUCT_NAME")), seen[i].caption);
        EXPECT_NE(std::wstring::npos, seen[i].text.find(LangText(L"IDS_MOTIONTHUMB_TIME_WRONG").GetString()));
    }
    EXPECT_EQ(99 * kSecond, p.motionDuration);
    EXPECT_TRUE(Refreshed());

    // 10 is the lowest value accepted, as 99 above is the highest, so both ends of the range count
    // as valid.
    Run(IDC_PLAYBACK_BTN_OK, [](CPlaybackDlg& dialog) { dialog.GetDlgItem(IDC_PLAYBACK_EDIT_TIMEOUT)->SetWindowText(L"10"); });
    EXPECT_EQ(10 * kSecond, p.motionDuration);
    EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUMenuAuthoring::Apply"));
}

TEST_F(PlaybackModeTest, DefaultIsWrittenByOkOnlyAndCancelWritesNothing) {
    sim::CSimProject& p = m_sim->Project();
    p.motionDuration = 20 * kSecond;
    p.pageDuration = 145000000;
    Run(IDC_PLAYBACK_BTN_CANCEL, [](CPlaybackDlg& dialog) {
        // Default and the new mode change the dialog's controls alone. The engine, the stored
        // option and the burn page must stay as they were, because the dialog is then cancelled.
        Click(dialog, IDC_PLAYBACK_BTN_DEFAULT);
        EXPECT_EQ(L"15", Text(dialog, IDC_PLAYBACK_EDIT_TIMEOUT));
        Choose(dialog, 1);
    });
    EXPECT_EQ(20 * kSecond, p.motionDuration);
    for (const wchar_t* write : {L"IOXUMenuAuthoring::SetPageMotionDuration", L"IOXUMenuAuthoring::SetMenuFlags",
                                 L"IOXUMenuAuthoring::Apply"})
        EXPECT_EQ(0u, m_sim->Log().Count(write)) << write;
    EXPECT_EQ(0, g_regOptPlaybackBehavior.Get());
    EXPECT_FALSE(Refreshed());

    // OK writes the page's own duration, not the seconds it showed.
    Run(IDC_PLAYBACK_BTN_OK, [](CPlaybackDlg& dialog) { Click(dialog, IDC_PLAYBACK_BTN_DEFAULT); });
    // The edit showed 15, which would be 150,000,000. The value written is the unrounded
    // 145,000,000, so no half second is gained on the way.
    EXPECT_EQ(145000000, p.motionDuration);
}

TEST_F(PlaybackModeTest, TheOptionWordOpensWithThePageDurationRoundedHalfUp) {
    sim::CSimProject& p = m_sim->Project();
    // The two durations lie on either side of the half second, so the number shown tells which was
    // used: 14.5 s shows as 15, 14.4 s as 14.
    p.motionDuration = 145000000;
    p.pageDuration = 144000000;
    Send(kMsgPlaybackUsePageDuration);
    ASSERT_TRUE(m_panel->IsPlaybackDialogWithOption());
    std::wstring shown;
    Run(IDC_PLAYBACK_BTN_CANCEL, [&](CPlaybackDlg& dialog) { shown = Text(dialog, IDC_PLAYBACK_EDIT_TIMEOUT); });
    EXPECT_EQ(L"14", shown);
    // Opening the dialog uses the word up, even when it is cancelled, so the second opening goes
    // back to the motion duration.
    EXPECT_FALSE(m_panel->IsPlaybackDialogWithOption());
    Run(IDC_PLAYBACK_BTN_CANCEL, [&](CPlaybackDlg& dialog) { shown = Text(dialog, IDC_PLAYBACK_EDIT_TIMEOUT); });
    EXPECT_EQ(L"15", shown) << "the motion duration once the word is used";
}

TEST_F(PlaybackModeTest, EachModeSetsItsBitsInTheFlagWordAndIsSaved) {
    sim::CSimProject& p = m_sim->Project();
    ULONGLONG output = 0;
    ASSERT_HRESULT_SUCCEEDED(m_manager->GetCinebay()->GetOutputFlags(&output));
    const struct {
        int mode;
        ULONGLONG bits;
        const wchar_t* text;
    } rows[] = {{1, 0x4002, L"IDS_PLAYBACK_DLG_TITLEFIRST"},
                {0, 0x2002, L"IDS_PLAYBACK_DLG_MENUFIRST"},
                {2, 0x20000, L"IDS_PLAYBACK_DLG_SELECTONLY"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        // Starts from a different mode than the one chosen, for example 2 before choosing 1, so
        // that OK finds a change to write.
        SetMode((row.mode + 1) % 3);
        p.menuFlags = 0xFFFFFFFF;
        Run(IDC_PLAYBACK_BTN_OK, [&](CPlaybackDlg& dialog) { Choose(dialog, row.mode); });
        // 0x26002 covers the bits that the three modes use between them. For mode 1, 0xFFFFFFFF
        // without them is 0xFFFD9FFD, and adding 0x4002 gives 0xFFFDDFFF. The output flags are
        // then joined in, and the bits outside the mask must survive.
        EXPECT_EQ(((0xFFFFFFFFull & ~0x26002ull) | row.bits | output), p.menuFlags);
        // Spoils the value in memory, so that the Load below has to bring the mode back from the
        // registry.
        SetMode(7);
        ASSERT_TRUE(g_regOptPlaybackBehavior.Load());
        EXPECT_EQ(row.mode, g_regOptPlaybackBehavior.Get()) << "saved";
        EXPECT_EQ(std::wstring(LangText(row.text)), ModeText());
        EXPECT_TRUE(Refreshed());
    }
}

TEST_F(PlaybackModeTest, SelectOnlyOnAVcdFallsBackToMenuFirstAndTheDialogStays) {
    m_sim->Project().discType = 0;
    const std::vector<ModalSeen> seen = Run(IDC_PLAYBACK_BTN_OK, [](CPlaybackDlg& dialog) {
        Choose(dialog, 2);
        // This OK is refused with a warning and moves the choice to menu first. The OK that Run
        // presses afterwards then accepts mode 0, whose bits 0x2002 are checked at the end.
        Click(dialog, IDC_PLAYBACK_BTN_OK);
        EXPECT_TRUE(dialog.IsWindowVisible());
        EXPECT_TRUE(Radio(dialog, 0)->GetCheck());
        EXPECT_FALSE(Radio(dialog, 2)->GetCheck());
        EXPECT_EQ(0, dialog.GetMode());
    });
    ASSERT_EQ(2u, seen.size());
    EXPECT_NE(std::wstring::npos, seen[1].text.find(LangText(L"IDS_WARNING_SELECT_ONLY_NOT_SUPPORT").GetString()));
    EXPECT_EQ(0x2002u, m_sim->Project().menuFlags & 0x26002);
}

TEST_F(PlaybackModeTest, AStoredModeOfThreeDisablesTheRadiosAndOkWritesNoFlags) {
    const std::wstring before = ModeText();
    // 3 lies outside the three radios, so none can stand for it. OK still ends the dialog, but no
    // flags are written and the read-out keeps the text it had.
    SetMode(3);
    Run(IDC_PLAYBACK_BTN_OK, [](CPlaybackDlg& dialog) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(Radio(dialog, i)->IsWindowEnabled()) << i;
            EXPECT_FALSE(Radio(dialog, i)->GetCheck()) << i;
        }
    });
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUMenuAuthoring::SetMenuFlags"));
    EXPECT_TRUE(Refreshed()) << "ended with IDOK";
    EXPECT_EQ(before, ModeText()) << "no text for mode 3";
}

TEST_F(PlaybackModeTest, OnlyTheTimeOutSwitchChangedWritesTheSwitchButNoDuration) {
    sim::CSimProject& p = m_sim->Project();
    p.autoTimeoutEnabled = 0;
    // A value the dialog does not show. Finding 7 again after the write proves that the switch is
    // set together with the engine's own value and does not reset it.
    p.autoTimeoutValue = 7;
    p.motionDuration = 30 * kSecond;
    Run(IDC_PLAYBACK_BTN_OK, [](CPlaybackDlg& dialog) {
        auto* box = DYNAMIC_DOWNCAST(CGButtonBase, dialog.GetDlgItem(IDC_PLAYBACK_CHECK_AUTO_TIMEOUT));
        EXPECT_FALSE(box->GetCheck());
        box->SetCheck(1);
    });
    EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUMenuAuthoring::SetAutoMenuTimeout"));
    EXPECT_EQ(1, p.autoTimeoutEnabled);
    EXPECT_EQ(7, p.autoTimeoutValue) << "the engine's value kept";
    EXPECT_TRUE(g_regAutoMenuTimeout.Get());
    // The seconds were not touched, so the duration is not written; only a changed part of the
    // dialog reaches the engine.
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUMenuAuthoring::SetPageMotionDuration"));
}

}  // namespace
}  // namespace rf::test
