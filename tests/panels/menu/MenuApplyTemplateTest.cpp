// Template application on the menu page over the simulated engine and the shipped layout, skin
// and texts: a tile click with the preview answered through the modal-answer hook, the failed
// selection, the online tile through the shell seam, the imported template of a community
// request, the tile's context menu and its commands, the buttons per page, the motion duration
// and the engine's navigation entries.
#include "panels/menu/MenuPanel.h"

#include "core/CallerInfo.h"
#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "core/OptionValues.h"
#include "core/SettingsKey.h"
#include "host/community/HostServicesStandIn.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"
#include "panels/menu/LibraryMessages.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/skinplan/Skinplan.h"
#include "skin/MenuPreviewDlg.h"
#include "data/Skinpack/Resource.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/BrowserRecorder.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/ShippedSkin.h"
#include "tests/support/Skinpack.h"
#include "tests/support/StandIns.h"
#include "tests/support/TestWindow.h"
#include "tests/support/WebShellRecorder.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace rf::test {
namespace {

// What reached the other pages and the engine, in order, and beside each what the progress
// dialog showed at that moment (empty for the pages' messages).
std::vector<std::wstring> g_events;
// PageStandIn and Observe each push to both vectors, because a test looks up an event's index in
// g_events and reads the caption at the same index here.
std::vector<std::wstring> g_captions;

bool Has(const std::wstring& event) { return std::find(g_events.begin(), g_events.end(), event) != g_events.end(); }
// An event that is missing gives g_events.size(), which is greater than any real index. A test
// that needs the event to exist therefore first asserts that the index is below the size.
size_t IndexOf(const std::wstring& event) {
    return static_cast<size_t>(std::find(g_events.begin(), g_events.end(), event) - g_events.begin());
}

// A page the panel manager knows by name: it writes the module messages it gets into the events
// with their lParam.
class PageStandIn : public CWnd {
public:
    explicit PageStandIn(LPCWSTR name) : m_name(name) {
        CreateEx(0, AfxRegisterWndClass(0), name, WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
        g_pPanelManager->RegisterPanel(name, m_hWnd, nullptr);
    }
    ~PageStandIn() override {
        // Unregistering needs the manager, and the name goes before the window does, so the
        // manager never holds a destroyed handle under it.
        if (g_pPanelManager) g_pPanelManager->UnregisterPanel(m_name);
        DestroyWindow();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Both bounds are exclusive, so messages 1025 to 21023 are recorded and ordinary window
        // messages such as WM_PAINT are not.
        if (message > WM_USER && message < WM_USER + 20000) {
            // The text is the number followed by lParam, for example "3628(0)". wParam is not
            // recorded, so tests cannot tell messages apart by it.
            g_events.push_back(std::to_wstring(message) + L"(" + std::to_wstring(lParam) + L")");
            g_captions.emplace_back();
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    LPCWSTR m_name;
};

// The page with its command handler in reach.
class TestMenuPanel : public CMenuPanel {
public:
    using CMenuPanel::CMenuPanel;
    // A zero high word and a zero lParam give the command the form of a menu choice rather than a
    // control's notification. OnCommand is protected in the base, hence this way in.
    BOOL Command(UINT id) { return OnCommand(MAKEWPARAM(id, 0), 0); }
};

using rf::test::g_shellCalls;

class MenuApplyTest : public ProjectTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        g_events.clear();
        g_captions.clear();
        CreatePanelManager();
        m_main = std::make_unique<PageStandIn>(kMainPanelName);
        m_display = std::make_unique<PageStandIn>(kDisplayPanelName);
        m_burn = std::make_unique<PageStandIn>(kDiscBurnPanelName);
        m_shipped = std::make_unique<ShippedSkin>();
        ASSERT_TRUE(m_shipped->NameIn(m_key));
        m_host = std::make_unique<TestWindow>(1040, 800);
        EndLayerDialogsToo(m_answer);
        Open();
        // The option is a global and the menuless tile switches it off, so it is switched on here
        // for each test.
        const BOOL on = TRUE;
        g_regIncludeMenu.Set(&on);
    }
    void TearDown() override {
        // The observer reads m_page, so it has to be gone before the page is.
        m_sim->Log().SetObserver(nullptr);
        // The page is a child of the host window and was given a pointer to the shipped style, so
        // it is destroyed before both.
        m_page.reset();
        m_host.reset();
        // One test points this at a local object, and an assertion that ends that test early would
        // leave the pointer set.
        g_pHostAddressService = nullptr;
        m_shipped.reset();
        m_burn.reset();
        m_display.reset();
        m_main.reset();
        DestroyPanelManager();
    }

    // Two categories: "Custom Menus" with the user's "Mine" and "Travel" with "Postcard" (six
    // buttons, 1, 2, 4 and 6 allowed). Tiles: 0 online, 1 Mine, 2 Postcard, 3 menuless.
    void MakeLibrary(const std::wstring& postcardExtra = L"") {
        // One shipped picture serves as every thumbnail and titles preview, since the tests need
        // the files to exist and load, not to differ.
        const std::wstring picture = m_shipped->folder + L"MenuPanel\\menuless.png";
        struct Made {
            const wchar_t* folder;
            std::wstring ini;
        } made[] = {
            {L"Custom Menus\\Mine", L"[Template]\nUser=1\nButtons=4\n"},
            {L"Travel\\Postcard", L"[Template]\nButtons=6\nAllowedButtons=1,2,4,6\n" + postcardExtra},
        };
        for (const Made& m : made) {
            const std::wstring folder = m_library / m.folder;
            // Creates the category folder along with the template's. It returns an error for a
            // folder that already exists, so a test can call MakeLibrary only once.
            ASSERT_EQ(0, ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr));
            ASSERT_TRUE(WriteUtf16(folder + L"\\template.ini",
                                   L"\xFEFF" + m.ini + L"[Files]\nThumbnail=thumb.png\nTitlesPreview=titles.png\n"));
            for (const wchar_t* name : {L"thumb.png", L"titles.png"})
                ASSERT_TRUE(::CopyFileW(picture.c_str(), (folder + L"\\" + name).c_str(), FALSE));
        }
        ASSERT_TRUE(SUCCEEDED(m_sim->Templates().Load(m_library.Path())));
        // Category -1 counts across all categories. The page shows two tiles more than this, the
        // online one in front and the menuless one at the end.
        ASSERT_EQ(2, m_sim->Templates().TemplateCount(-1));
    }
    void MakeDisc(int titles, int chapters, LONGLONG buttons = 4) {
        sim::CSimProject& project = m_sim->Project();
        project.viewMode = 1;
        project.buttonsPerPage = buttons;
        for (int t = 0; t < titles; ++t)
            project.AddTitle(L"Title " + std::to_wstring(t + 1), 0, 60 * sim::kSecond, chapters);
        // Called last, when the button count and all the titles are in place.
        project.SyncMenus();
    }
    TestMenuPanel& MakePage() {
        // An assignment alone would build the new page while the old one still exists; the reset
        // makes sure there is only one at a time.
        m_page.reset();
        const RECT rect = {0, 0, 520, 800};
        m_page =
            std::make_unique<TestMenuPanel>(&m_shipped->style, (m_shipped->folder + L"menu_panel.xml").c_str(),
                                            m_shipped->folder.c_str(), (m_shipped->folder + L"Resource.h").c_str(),
                                            CWnd::FromHandle(m_host->hwnd()), 16739, &rect, m_manager->GetCinebay());
        // The page's own progress dialog is no question to answer.
        const HWND progress = m_page->GetProgressDialog().GetSafeHwnd();
        // The handle is captured by value and belongs to this page only, so each new page sets the
        // rule again.
        m_answer.SetSkip([progress](HWND window) { return window == progress; });
        return *m_page;
    }
    // The engine calls of these methods, and what the progress dialog showed at each.
    void Observe(std::initializer_list<const wchar_t*> methods) {
        std::vector<std::wstring> wanted(methods.begin(), methods.end());
        // The observer outlives this call, so it keeps its own copy of the names. It looks up
        // m_page at each engine call, which is why a test makes the page before it observes.
        m_sim->Log().SetObserver([this, wanted](const sim::SimCall& call) {
            if (std::find(wanted.begin(), wanted.end(), call.method) == wanted.end()) return;
            // Matching uses the bare method name, but the event is the full text with interface
            // and arguments, such as "IOXUTemplateLibrary::SelectTemplate(-1, 1, 4, 3)".
            g_events.push_back(call.Text());
            CKvnProgressDlg& progress = m_page->GetProgressDialog();
            CString caption;
            progress.GetWindowText(caption);
            g_captions.push_back(std::wstring(progress.IsWindowVisible() ? L"shown " : L"hidden ") + caption.GetString());
        });
    }
    std::wstring Text(LPCWSTR id) const { return m_shipped->texts.GetString(id); }
    std::vector<std::wstring> Calls(const std::wstring& method) const {
        std::vector<std::wstring> calls;
        for (const sim::SimCall& call : m_sim->Log().Calls())
            if (call.method == method) calls.push_back(call.Text());
        return calls;
    }
    CGComboBox* ButtonsCombo() const {
        // The cast is unchecked: the control with this id has to be a CGComboBox, and the page
        // must already be made.
        return static_cast<CGComboBox*>(m_page->GetDlgItem(IDC_CREATEDISC_COMBO_BTNPERPAGE));
    }
    DiscNaviSetting Entry(LONG a, LONG b) const {
        DiscNaviSetting entry;
        m_sim->Get<IOXUMenuAuthoring>()->GetDiscNaviSetting(a, b, &entry);
        return entry;
    }
    void SetEntry(LONG a, LONG b, DWORD shown, LONG action, const wchar_t* text) const {
        DiscNaviSetting entry;
        entry.dwShown = shown;
        entry.nAction = action;
        // No length is checked, so the text has to fit into the entry's fixed buffer.
        wcscpy(entry.wszText, text);
        m_sim->Get<IOXUMenuAuthoring>()->SetDiscNaviSetting(a, b, &entry);
    }

    rf::test::WebShellRecorder m_shell;   // what the page starts, without starting it
    GdiplusSession m_gdiplus;
    ModalAnswer m_answer;
    std::unique_ptr<PageStandIn> m_main, m_display, m_burn;
    std::unique_ptr<ShippedSkin> m_shipped;
    ScratchFolder m_library;
    std::unique_ptr<TestWindow> m_host;
    std::unique_ptr<TestMenuPanel> m_page;
};

TEST_F(MenuApplyTest, ApplyingToAllPagesRunsTheJobUnderTheProgressDialog) {
    MakeLibrary();
    MakeDisc(2, 1);
    TestMenuPanel& page = MakePage();
    // The online tile, the two templates of the library and the menuless tile.
    ASSERT_EQ(4, page.GetMenuView()->GetTemplateCount());
    Observe({L"SuspendUpdates", L"SelectTemplate", L"IsJobDone"});
    // Set before the click, because the preview is modal and runs inside the SendMessage below.
    m_answer.Press(CMenuPreviewDlg::kResultApplyAll);
    page.SendMessage(WM_TEMPLATE_CLICK, 2, 300);
    ASSERT_EQ(1u, m_answer.Seen().size()) << "the preview was shown";
    EXPECT_EQ(L"CMenuPreviewDlg", m_answer.Seen()[0].caption);
    // Delivers what was posted during the click, so that the events are complete before they are
    // examined.
    PumpMessages();

    // 3628, suspend, 6627, the selection with the kept four buttons (below six, allowed), the job,
    // 6628, resume, the dialog's own 6628 as it hides, then 3024 for the display's job.
    const std::wstring all = Text(L"IDS_STATIC_APPLY_ALL_PAGE");
    // Tile 2 becomes index 1 across all categories, because the online tile takes number 0. The
    // last argument is 3 when all pages are meant; applying to one page passes 0, as the tests
    // below show.
    const size_t select = IndexOf(L"IOXUTemplateLibrary::SelectTemplate(-1, 1, 4, 3)");
    ASSERT_LT(select, g_events.size());
    EXPECT_EQ(L"shown " + all + L" [0%]", g_captions[select]);
    EXPECT_LT(IndexOf(std::to_wstring(kMsgPlaybackUsePageDuration) + L"(0)"),
              IndexOf(L"IOXUMenuAuthoring::SuspendUpdates(0)"));
    EXPECT_LT(IndexOf(L"IOXUMenuAuthoring::SuspendUpdates(0)"), IndexOf(std::to_wstring(kMsgModalBegin) + L"(0)"));
    EXPECT_LT(IndexOf(std::to_wstring(kMsgModalBegin) + L"(0)"), select);
    // IndexOf gives the first match, so this is the end sent by the job and not the second one
    // that follows when the dialog hides.
    const size_t end = IndexOf(std::to_wstring(kMsgModalEnd) + L"(0)");
    const size_t resume = IndexOf(L"IOXUMenuAuthoring::SuspendUpdates(1)");
    ASSERT_LT(end, g_events.size());
    EXPECT_LT(select, end);
    EXPECT_LT(end, resume);
    // The dialog is still open, at 100%, when the updates resume, and is hidden only after that.
    EXPECT_EQ(L"shown " + all + L" [100%]", g_captions[resume]);
    bool between = false;
    // At least one poll of the job must have happened under a percentage other than 0 and 100. The
    // rfind call tests only the beginning of the text, so the arguments of the poll do not matter.
    for (size_t i = select; i < end; ++i)
        if (g_events[i].rfind(L"IOXUMenuAuthoring::IsJobDone", 0) == 0 && g_captions[i] != L"shown " + all + L" [0%]" &&
            g_captions[i] != L"shown " + all + L" [100%]")
            between = true;
    EXPECT_TRUE(between) << "the job's percent shows in the caption";
    EXPECT_FALSE(page.GetProgressDialog().IsWindowVisible());
    // 65536 has high word 1 and low word 0. The menuless tile's test expects 65537, where the low
    // word is 1 as well.
    EXPECT_TRUE(Has(std::to_wstring(kMsgRefreshPreview) + L"(65536)"));
    EXPECT_TRUE(Has(std::to_wstring(kMsgRefreshBurnPanel) + L"(0)"));
    EXPECT_TRUE(Has(std::to_wstring(kMsgUpdateDisplay) + L"(0)"));

    EXPECT_EQ(-1, page.GetCurrentCategory());
    EXPECT_EQ(1, page.GetCurrentTemplate());
    EXPECT_EQ(4, page.GetButtonsPerPage());
    CString shown;
    ButtonsCombo()->GetWindowText(shown);
    EXPECT_STREQ(L"4", shown);
    EXPECT_EQ(4, ButtonsCombo()->GetCount()) << "1, 2, 4 and 6";
    EXPECT_EQ(1u, Entry(0, 0).dwShown) << "the navigation entries followed";
    // The state starts at -1 and is filled in by the query. A page left locked after the job would
    // fail here.
    EXPECT_NE(kPanelLocked, [] {
        int state = -1;
        g_pPanelManager->QueryPanelState(kMenuPanelName, &state);
        return state;
    }());
}

TEST_F(MenuApplyTest, AFailedSelectionChangesNothingButTheDisplayStillComesBack) {
    MakeLibrary();
    MakeDisc(2, 1);
    TestMenuPanel& page = MakePage();
    // Written before Observe is called, so the test's own write is not among the events checked
    // below.
    SetEntry(0, 0, 0, DiscNaviSetting::kActionNone, L"");
    // Only the next selection fails; the script is used up after one call.
    m_sim->Log().Script(L"IOXUTemplateLibrary::SelectTemplate", E_FAIL, 1);
    m_sim->Project().job.pending = true;   // what an earlier change left
    Observe({L"SuspendUpdates", L"SelectTemplate", L"StartPendingJob", L"SetDiscNaviSetting"});
    page.GetMenuView()->SelectTemplate(2);
    // This command applies to the current page only, without a preview, so the selection below
    // ends in 0.
    page.Command(32784);
    PumpMessages();

    // Both values stay at -1 because they are taken over only from a selection that succeeds.
    EXPECT_EQ(-1, page.GetCurrentTemplate());
    EXPECT_EQ(-1, page.GetButtonsPerPage());
    EXPECT_FALSE(Has(L"IOXUMenuAuthoring::SetDiscNaviSetting(0, 0, ptr)")) << "no menu texts";
    const size_t select = IndexOf(L"IOXUTemplateLibrary::SelectTemplate(-1, 1, 4, 0)");
    ASSERT_LT(select, g_events.size());
    // The failure skips the menu texts but none of the closing steps: the pending job starts, the
    // modal state ends, and only then do the updates resume.
    EXPECT_LT(select, IndexOf(L"IOXUMenuAuthoring::StartPendingJob()"));
    EXPECT_LT(IndexOf(L"IOXUMenuAuthoring::StartPendingJob()"), IndexOf(std::to_wstring(kMsgModalEnd) + L"(0)"));
    EXPECT_LT(IndexOf(std::to_wstring(kMsgModalEnd) + L"(0)"), IndexOf(L"IOXUMenuAuthoring::SuspendUpdates(1)"));
    EXPECT_TRUE(Has(std::to_wstring(kMsgRefreshBurnPanel) + L"(0)"));
    EXPECT_FALSE(page.GetProgressDialog().IsWindowVisible());
}

TEST_F(MenuApplyTest, TheOnlineTileOpensOnlyAWebPageOfTheAddressService) {
    BrowserRecorder browser;
    ASSERT_TRUE(browser.Started());
    MakeLibrary();
    TestMenuPanel& page = MakePage();
    host::StandInAddressService address;
    // The global does not own the object. It is set back to null further down, or by TearDown if
    // an assertion ends the test first.
    g_pHostAddressService = &address;
    // The longest answer a buffer of 4,096 characters holds comes back whole.
    const std::wstring url = L"http://localhost/" + std::wstring(4095 - 17, L'm');
    struct Case {
        std::wstring answer;
        std::wstring opened;   // empty: nothing
    } cases[] = {
        {url, url},
        {L"localhost/disc-menus", L"http://localhost/disc-menus"},
        {L"HTTPS://localhost/x", L"HTTPS://localhost/x"},
        {L"C:\\x.exe", L""},
        {L"file:///C:/x.exe", L""},
        {L"", L""},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters because the first answer is over four thousand long.
        SCOPED_TRACE(c.answer.substr(0, 40));
        g_events.clear();
        g_captions.clear();
        g_shellCalls.clear();
        address.Clear();
        address.SetUrl(2, c.answer);
        m_sim->Log().Clear();
        page.SendMessage(WM_TEMPLATE_CLICK, 0, 300);
        // The whole list is compared, so no lock, refresh or other module message may accompany
        // the click.
        EXPECT_EQ((std::vector<std::wstring>{std::to_wstring(kMsgPlaybackUsePageDuration) + L"(0)"}), g_events);
        ASSERT_EQ(1u, address.Calls().size());
        EXPECT_EQ(L"GetDiscMenuSiteUrl", address.Calls()[0].name);
        EXPECT_EQ(L"out, 1", address.Calls()[0].args);
        EXPECT_TRUE(Calls(L"SelectTemplate").empty());
        // Leaves before the checks below, which index the first shell call and need one to be
        // there.
        if (c.opened.empty()) {
            EXPECT_TRUE(g_shellCalls.empty());
            continue;
        }
        ASSERT_EQ(1u, g_shellCalls.size());
        EXPECT_EQ(c.opened, g_shellCalls[0].file);
        EXPECT_EQ(L"Open", g_shellCalls[0].verb);
        EXPECT_EQ(SW_SHOWNORMAL, g_shellCalls[0].show);
        EXPECT_EQ(0u, g_shellCalls[0].mask);
        EXPECT_EQ(page.GetSafeHwnd(), g_shellCalls[0].owner);
    }
    // Without the service nothing is asked and nothing opens.
    g_pHostAddressService = nullptr;
    g_shellCalls.clear();
    page.SendMessage(WM_TEMPLATE_CLICK, 0, 300);
    EXPECT_TRUE(g_shellCalls.empty());
    EXPECT_TRUE(m_answer.Seen().empty()) << "no message box";
}

TEST_F(MenuApplyTest, TheImportedTemplateOfACommunityRequestIsFoundByItsExactPath) {
    MakeLibrary();
    MakeDisc(2, 1);
    TestMenuPanel& page = MakePage();
    WCHAR path[MAX_PATH] = L"";
    // Category 1 is "Travel", after "Custom Menus" at 0, and its only template is "Postcard".
    ASSERT_HRESULT_SUCCEEDED(m_sim->Get<IOXUTemplateLibrary>()->GetTemplatePath(1, 0, path));
    std::wstring upper = path;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    // If upper-casing changed nothing, the second case would be the same as the first and prove
    // nothing about letter case.
    ASSERT_NE(upper, path);
    // The result is an LRESULT, so the negative E_FAIL is sign-extended in a 64-bit build; the
    // same cast on both sides keeps the comparison exact.
    struct Case {
        std::wstring file;
        LRESULT result;
        bool applied;
    } cases[] = {{path, 0, true}, {upper, static_cast<LRESULT>(E_FAIL), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        m_sim->Log().Clear();
        // Sent anew in each case because the import below ends the request, whether or not the
        // file was found. The path pointer only needs to live until SendMessage returns.
        page.SendMessage(kMsgCommunityApplyRequest, reinterpret_cast<WPARAM>(L"C:\\dl\\pkg.qsm"), 2);
        ASSERT_TRUE(page.HasCommunityRequest());
        EXPECT_EQ(c.result, page.SendMessage(kMsgTemplateFileImported, reinterpret_cast<WPARAM>(c.file.c_str())));
        // The template's own six buttons are asked for here, although the disc has four; a click
        // on its tile would have kept the four.
        EXPECT_EQ(c.applied ? std::vector<std::wstring>{L"IOXUTemplateLibrary::SelectTemplate(1, 0, 6, 3)"}
                            : std::vector<std::wstring>{},
                  Calls(L"SelectTemplate"));
        EXPECT_FALSE(page.HasCommunityRequest());
        EXPECT_EQ(0, page.GetCommunityRequestMode());
        EXPECT_STREQ(L"", page.GetCommunityRequestPath());
    }
    // Without a request nothing is searched.
    m_sim->Log().Clear();
    // This time the path is a valid one, so the failure can only come from the request being
    // absent, and it comes before any template is looked up.
    EXPECT_EQ(static_cast<LRESULT>(E_FAIL), page.SendMessage(kMsgTemplateFileImported, reinterpret_cast<WPARAM>(path)));
    EXPECT_TRUE(Calls(L"GetTemplatePath").empty());
}

TEST_F(MenuApplyTest, TheContextMenuGreysWhatCannotBeDoneAndRefusesDeletingATemplateInUse) {
    MakeLibrary();
    MakeDisc(2, 1);
    TestMenuPanel& page = MakePage();
    // GetMenuState returns all bits set for an id that is not in the menu, which would read as
    // greyed. The item count checked below helps to rule that out.
    auto greyed = [](HMENU menu, UINT id) { return (::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    struct Case {
        int tile;
        ULONGLONG menuFlags;
        std::vector<UINT> grey;
    } cases[] = {
        {1, 0, {}},                        // the user's template: everything
        {2, 0, {32787}},                   // a shipped template cannot be deleted
        {2, 1, {32784, 32787}},            // no disc menu: no apply to this page
        {3, 0, {32784, 32786, 32787, 32788}},   // the menuless tile
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        m_sim->Project().menuFlags = c.menuFlags;
        // The caller owns the menu and destroys it at the end of each pass.
        HMENU menu = page.BuildTemplateContextMenu(c.tile);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(5, ::GetMenuItemCount(menu));
        // Each of the five commands is compared both ways: one in the list must be greyed and one
        // outside it must not be.
        for (UINT id = 32784; id <= 32788; ++id)
            EXPECT_EQ(std::count(c.grey.begin(), c.grey.end(), id) != 0, greyed(menu, id)) << id;
        ::DestroyMenu(menu);
    }
    m_sim->Project().menuFlags = 0;
    m_sim->Project().SyncMenus();

    // The user's template on every page cannot be deleted.
    ASSERT_HRESULT_SUCCEEDED(page.ApplyTemplateQuiet(-1, 0, 4, TRUE));
    page.GetMenuView()->SelectTemplate(1);
    m_sim->Log().Clear();
    // The refusal is a message box, answered by the hook, and the engine is never asked to delete.
    EXPECT_FALSE(page.Command(32787));
    ASSERT_EQ(1u, m_answer.Seen().size());
    EXPECT_NE(std::wstring::npos, m_answer.Seen()[0].text.find(Text(L"IDS_TEMPLATE_USING_CANNOT_DELETE")));
    EXPECT_TRUE(Calls(L"DeleteTemplate").empty());
    // Removing it from the library asks, and Cancel keeps it.
    m_answer.EndWith(IDCANCEL);
    page.Command(32786);
    // A removal would have left three tiles.
    EXPECT_EQ(4, page.GetMenuView()->GetTemplateCount());
}

TEST_F(MenuApplyTest, ButtonsPerPageAndTheMotionDuration) {
    MakeLibrary(L"MotionSeconds=20\n");
    MakeDisc(2, 9);
    TestMenuPanel& page = MakePage();
    // Category 1 with index 0 and category -1 with index 1 name the same template, "Postcard".
    // Both forms appear in the calls expected below.
    ASSERT_HRESULT_SUCCEEDED(page.ApplyTemplateQuiet(1, 0, 6, TRUE));
    // Makes the titles menu the current page, where the number of buttons can be changed.
    m_sim->Get<IOXUMenuAuthoring>()->SetCurrentPage(-2, 0);
    // The previous count is dropped when it is larger than the new template's own.
    m_sim->Project().buttonsPerPage = 8;
    page.GetMenuView()->SelectTemplate(2);
    page.Command(32784);
    // The project's count of 8 exceeds the template's 6, so the second call asks for 6. The first
    // call is the quiet one from the start of the test, since the log has not been cleared yet.
    EXPECT_EQ((std::vector<std::wstring>{L"IOXUTemplateLibrary::SelectTemplate(1, 0, 6, 3)",
                                         L"IOXUTemplateLibrary::SelectTemplate(-1, 1, 6, 0)"}),
              Calls(L"SelectTemplate"));
    EXPECT_TRUE(page.CanSetButtonsPerPage()) << "on the titles menu";

    // The count in force changes nothing; another one goes to the engine for this page.
    CGComboBox* combo = ButtonsCombo();
    // The entries are 1, 2, 4 and 6, so selection 3 means six buttons and selection 1 means two.
    ASSERT_EQ(4, combo->GetCount());
    m_sim->Log().Clear();
    combo->SetCurSel(3);   // 6
    // SetCurSel sends no notification itself, so the test sends the one a user's choice would
    // cause.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CREATEDISC_COMBO_BTNPERPAGE, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    // Six is already the count in force, so the engine is left alone.
    EXPECT_TRUE(Calls(L"SelectTemplate").empty());
    combo->SetCurSel(1);   // 2
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CREATEDISC_COMBO_BTNPERPAGE, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    EXPECT_EQ((std::vector<std::wstring>{L"IOXUTemplateLibrary::SelectTemplate(-1, 1, 2, 0)"}), Calls(L"SelectTemplate"));
    EXPECT_EQ(2, page.GetButtonsPerPage());

    // The template's own motion; the option for the user's templates, at least 15 seconds.
    EXPECT_EQ(20 * 10000000LL, page.GetTemplateMotionDuration());
    page.SetMotionDuration(FALSE, TRUE);
    EXPECT_EQ(20 * 10000000LL, m_sim->Project().motionDuration);
    EXPECT_EQ((std::vector<std::wstring>{L"IOXUMenuAuthoring::SetAutoMenuTimeout(0, 0)"}), Calls(L"SetAutoMenuTimeout"));
    ASSERT_HRESULT_SUCCEEDED(page.ApplyTemplateQuiet(-1, 0, 4, TRUE));
    page.SelectSavedCustomTemplate();
    // The quiet call named the template by its index across all categories; selecting the saved
    // one moves the page from category -1 to its real category.
    EXPECT_EQ(0, page.GetCurrentCategory()) << "the custom menus' category";
    EXPECT_EQ(15 * 10000000LL, page.GetTemplateMotionDuration());
    EXPECT_EQ(1, page.GetCurrentPageFlag());
}

TEST_F(MenuApplyTest, TheNavigationEntriesFollowTitlesChaptersAndSubtitles) {
    // With a single chapter the entry for scenes is hidden but the user's text "Mine" survives.
    // With three it is shown, and its empty text is filled with the default.
    struct SceneCase {
        int chapters;
        DWORD shownBefore;
        DWORD shown;
        LONG action;
        std::wstring text;
    } scenes[] = {
        {1, 1, 0, DiscNaviSetting::kActionNone, L"Mine"},
        {3, 0, 1, DiscNaviSetting::kActionSceneSelection, L"Scene Selection"},
    };
    for (const SceneCase& c : scenes) {
        SCOPED_TRACE(c.chapters);
        // AddTitle appends, so without a new project the second case would also count the first
        // one's title.
        m_sim->Project() = sim::CSimProject();
        MakeDisc(1, c.chapters);
        TestMenuPanel& page = MakePage();
        SetEntry(0, 1, c.shownBefore, 7, c.shownBefore ? L"Mine" : L"");
        page.UpdateMenuSettingText();
        EXPECT_EQ(c.shown, Entry(0, 1).dwShown);
        EXPECT_EQ(c.action, Entry(0, 1).nAction);
        EXPECT_EQ(c.text, Entry(0, 1).wszText);
        // The first entry is shown as "Play" whatever the number of chapters.
        EXPECT_EQ(1u, Entry(0, 0).dwShown);
        EXPECT_STREQ(L"Play", Entry(0, 0).wszText);
    }

    struct SubtitleCase {
        LONG discType;
        bool all;
    } subtitles[] = {{1, true}, {0, false}};
    for (const SubtitleCase& c : subtitles) {
        SCOPED_TRACE(c.discType);
        m_sim->Project() = sim::CSimProject();
        MakeDisc(2, 1);
        m_sim->Project().discType = c.discType;
        // Only the first of the two titles has a subtitle, which is enough for the subtitle
        // entries to appear.
        m_sim->Project().titles[0].subtitle.path = L"C:\\subs\\one.srt";
        TestMenuPanel& page = MakePage();
        // Cleared after the page is made, so the count below holds only the writes of
        // UpdateMenuSettingText.
        m_sim->Log().Clear();
        page.UpdateMenuSettingText();
        std::vector<std::wstring> writes = Calls(L"SetDiscNaviSetting");
        // The two additional writes match the entries (1, 0) and (1, 1) checked below, which disc
        // type 0 leaves untouched.
        EXPECT_EQ(c.all ? 5u : 3u, writes.size());
        EXPECT_EQ(c.all ? 1u : 0u, Entry(0, 2).dwShown);
        EXPECT_EQ(DiscNaviSetting::kActionSubtitleSetup, Entry(0, 2).nAction);
        if (!c.all) {
            EXPECT_EQ(0u, Entry(1, 0).dwShown) << "untouched";
            continue;
        }
        EXPECT_STREQ(L"Subtitles", Entry(0, 2).wszText);
        EXPECT_EQ(1u, Entry(1, 0).dwShown);
        EXPECT_EQ(DiscNaviSetting::kActionSubtitleChoice, Entry(1, 0).nAction);
        // No stream has the index -1, which the first choice carries; the next choice has stream 0
        // and the text "Subtitle 1", one more than its index.
        EXPECT_EQ(-1, Entry(1, 0).nSubtitleStream);
        EXPECT_EQ(1u, Entry(1, 1).dwShown);
        EXPECT_EQ(DiscNaviSetting::kActionSubtitleChoice, Entry(1, 1).nAction);
        EXPECT_EQ(0, Entry(1, 1).nSubtitleStream);
        EXPECT_STREQ(L"Subtitle 1", Entry(1, 1).wszText);
    }
}


TEST_F(MenuApplyTest, MovingPreviewsPlayOnTheMediaComponentAndThePreviewSitsBelowTheTile) {
    ASSERT_TRUE(RegisterMediaInfoForUser());
    MakeLibrary(L"[Media]\n0.1=root.mpg\n1.1=titles.mpg\n");
    for (const wchar_t* name : {L"root.mpg", L"titles.mpg"}) {
        const std::wstring file = m_library / (std::wstring(L"Travel\\Postcard\\") + name);
        // Five bytes of text stand in for the film, and the .mediainfo file beside it describes
        // the media. The sizes 5 and 15 are the lengths of the two texts without a terminating
        // null.
        ASSERT_TRUE(WriteBytes(file, "media", 5));
        ASSERT_TRUE(WriteBytes(file + L".mediainfo", "kind=1\nvideo=2\n", 15));
    }
    MakeDisc(2, 1);
    TestMenuPanel& page = MakePage();
    m_sim->Get<IOXUMenuAuthoring>()->SetCurrentPage(-2, 0);
    // Both flags start opposite to what is expected. An assertion inside the callback leaves only
    // the callback, so a dialog that was not found still fails the checks after the click.
    bool playing = false, applyOn = true;
    UINT current = 0;
    CRect placed;
    // The callback runs while the dialog is open. Its state is copied into locals because the
    // dialog is gone once SendMessage returns.
    m_answer.EndWith(IDCANCEL, [&](HWND window) {
        auto* dialog = DYNAMIC_DOWNCAST(CMenuPreviewDlg, CWnd::FromHandlePermanent(window));
        ASSERT_NE(nullptr, dialog);
        playing = dialog->GetPreviewWindow(CMenuPreviewDlg::PREVIEW_PAGE_ROOT).IsWindowVisible() &&
                  dialog->GetPreviewWindow(CMenuPreviewDlg::PREVIEW_PAGE_TITLES).IsWindowVisible();
        applyOn = dialog->IsApplyEnabled() != FALSE;
        current = dialog->GetCurrentPage();
        ::GetWindowRect(window, &placed);
    });
    m_sim->Project().menuFlags |= 1;   // no disc menu: nothing to apply to this page
    // The lParam of the click is a height on the screen, here too low for the preview to fit under
    // it. On a screen 1,080 high, low is 980 and the window's top is expected at 595.
    const int low = ::GetSystemMetrics(SM_CYSCREEN) - 100;
    page.SendMessage(WM_TEMPLATE_CLICK, 2, low);
    ASSERT_EQ(1u, m_answer.Seen().size());
    EXPECT_TRUE(playing);
    EXPECT_FALSE(applyOn);
    EXPECT_EQ(CMenuPreviewDlg::PREVIEW_PAGE_TITLES, current);
    CRect pageRect;
    page.GetWindowRect(&pageRect);
    EXPECT_EQ(CPoint(pageRect.left + 14, low - 385), placed.TopLeft()) << "moved up near the screen's bottom";
    EXPECT_TRUE(Calls(L"SelectTemplate").empty()) << "cancelled";
}

TEST_F(MenuApplyTest, TheMenulessTileSwitchesTheMenuOffAndATemplateWithoutPicturesIsNotPreviewed) {
    MakeLibrary();
    MakeDisc(2, 1);
    TestMenuPanel& page = MakePage();
    bool pictures = false, applyOn = true;
    // The preview is answered with "apply to all", although its button for the current page is
    // expected to be disabled.
    m_answer.Press(CMenuPreviewDlg::kResultApplyAll, [&](HWND window) {
        auto* dialog = DYNAMIC_DOWNCAST(CMenuPreviewDlg, CWnd::FromHandlePermanent(window));
        ASSERT_NE(nullptr, dialog);
        pictures = dialog->GetPageBitmap(CMenuPreviewDlg::PREVIEW_PAGE_ROOT) &&
                   dialog->GetPageBitmap(CMenuPreviewDlg::PREVIEW_PAGE_TITLES);
        applyOn = dialog->IsApplyEnabled() != FALSE;
    });
    page.SendMessage(WM_TEMPLATE_CLICK, 3, 300);
    ASSERT_EQ(1u, m_answer.Seen().size());
    EXPECT_TRUE(pictures) << "MenulessPrvw.PNG on both pages";
    EXPECT_FALSE(applyOn);
    // The menuless tile changes the saved option and the engine's flag together, and selects no
    // template at all.
    EXPECT_FALSE(g_regIncludeMenu.Get());
    EXPECT_EQ(1u, m_sim->Project().menuFlags & 1) << "the engine's menu is off";
    EXPECT_TRUE(Has(std::to_wstring(kMsgRefreshPreview) + L"(65537)"));
    EXPECT_TRUE(Has(std::to_wstring(kMsgRefreshBurnPanel) + L"(0)"));
    EXPECT_TRUE(Calls(L"SelectTemplate").empty());

    // Apply to all pages from the context menu on a template switches it on again.
    page.GetMenuView()->SelectTemplate(2);
    // The first half has already sent refresh messages; after this, whatever is found comes from
    // the command.
    g_events.clear();
    page.Command(32785);
    EXPECT_TRUE(g_regIncludeMenu.Get());
    EXPECT_EQ(0u, m_sim->Project().menuFlags & 1);
    EXPECT_TRUE(Has(std::to_wstring(kMsgRecreatePreviewView) + L"(0)"));
    // The log was never cleared in this test, so this one entry also shows that the menuless tile
    // caused no selection.
    EXPECT_EQ((std::vector<std::wstring>{L"IOXUTemplateLibrary::SelectTemplate(-1, 1, 4, 3)"}), Calls(L"SelectTemplate"));

    // Without its pictures a template is not previewed: the click only selects its tile.
    ASSERT_TRUE(::DeleteFileW((m_library / L"Custom Menus\\Mine\\titles.png").c_str()));
    // The thumbnail is still there and only the titles picture is missing, which is enough to
    // leave out the preview. The count of dialogs stays at the one from the first click.
    page.SendMessage(WM_TEMPLATE_CLICK, 1, 300);
    EXPECT_EQ(1u, m_answer.Seen().size());
    EXPECT_EQ(1, page.GetMenuView()->GetSelectedTemplate());
}

TEST_F(MenuApplyTest, TheOptionControlsAndTheThumbnailIndexFollowTheDiscKind) {
    MakeDisc(2, 1);
    TestMenuPanel& page = MakePage();
    CGButton* box = static_cast<CGButton*>(page.GetDlgItem(IDC_CREATEDISC_SETTHUMBINDEX));
    ASSERT_NE(nullptr, box);
    const BOOL off = FALSE;
    // With the option off, a checked box can only come from the disc kind. Types 0 and 2 force it
    // checked and disabled, while type 1 enables it and shows the option.
    g_regThumbIndex.Set(&off);
    struct Case {
        LONG discType;
        BOOL enabled;
        int checked;
    } cases[] = {{0, FALSE, 1}, {2, FALSE, 1}, {1, TRUE, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discType);
        m_sim->Project().discType = c.discType;
        page.UpdateOptionControls();
        EXPECT_EQ(c.enabled, box->IsWindowEnabled());
        EXPECT_EQ(c.checked, box->GetCheck());
    }

    auto click = [&](int check) {
        // SetCheck changes the box without a notification, so the clicked command is sent
        // separately, after the new state is in place for the page to read.
        box->SetCheck(check);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CREATEDISC_SETTHUMBINDEX, BN_CLICKED),
                         reinterpret_cast<LPARAM>(box->GetSafeHwnd()));
    };
    m_sim->Project().discType = 7;   // DivX: neither the option nor the engine changes
    // Kept to show that only the bit of value 4 changes and all the other flags stay as they were.
    const ULONGLONG flags = m_sim->Project().menuFlags;
    click(1);
    EXPECT_FALSE(g_regThumbIndex.Get());
    EXPECT_EQ(flags, m_sim->Project().menuFlags);
    m_sim->Project().discType = 1;
    click(1);
    EXPECT_TRUE(g_regThumbIndex.Get());
    EXPECT_EQ(flags | 4, m_sim->Project().menuFlags);
    click(0);
    EXPECT_FALSE(g_regThumbIndex.Get());
    // The ull suffix makes the inverted mask 64 bits wide, so it does not cut off the upper half
    // of the flags.
    EXPECT_EQ(flags & ~4ull, m_sim->Project().menuFlags);
}

TEST_F(MenuApplyTest, TheMotionDurationOfUserTemplatesComesFromTheOptionAtLeastFifteenSeconds) {
    MakeLibrary();
    MakeDisc(2, 1);
    TestMenuPanel& page = MakePage();
    ASSERT_HRESULT_SUCCEEDED(page.ApplyTemplateQuiet(-1, 0, 4, TRUE));
    page.SelectSavedCustomTemplate();   // the user's template is the page's
    // Five seconds are below the minimum and count as 15, which is 150,000,000 units. 300 seconds
    // pass unchanged and give 3,000,000,000, more than a 32-bit int can hold.
    struct Case {
        int seconds;
        LONGLONG duration;
    } cases[] = {{5, 150000000LL}, {300, 3000000000LL}};
    for (const Case& c : cases) {
        IntReg option(HKEY_CURRENT_USER, GetPlotdeckRegistryKey(), L"MotionMenuDuration", FALSE);
        option.Set(&c.seconds);
        // The page does not know this option object, so the value has to be in the registry before
        // the duration is asked for.
        ASSERT_TRUE(option.Save());
        EXPECT_EQ(c.duration, page.GetTemplateMotionDuration()) << c.seconds;
    }
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, GetPlotdeckRegistryKey(), L"MotionMenuDuration");
}


// Not in the suite: the menuless tile's preview as a click on it opens it, written as
// menuless_preview.png into RF_SCREENSHOT_DIR or %TEMP%.
TEST_F(MenuApplyTest, DISABLED_SaveScreenshotOfTheMenulessPreview) {
    MakeLibrary();
    TestMenuPanel& page = MakePage();
    std::vector<DWORD> pixels;
    // The pixels are taken while the preview is open, since its window no longer exists after the
    // click returns. Cancel leaves the menu settings as they are.
    m_answer.EndWith(IDCANCEL, [&](HWND window) {
        pixels = CaptureWindowPixels(window, CMenuPreviewDlg::kWidth, CMenuPreviewDlg::kHeight);
    });
    // With both templates loaded the menuless tile is number 3, the last one.
    page.SendMessage(WM_TEMPLATE_CLICK, 3, 300);
    wchar_t path[MAX_PATH];
    if (!::GetEnvironmentVariableW(L"RF_SCREENSHOT_DIR", path, MAX_PATH)) ::GetTempPathW(MAX_PATH, path);
    ::PathAppendW(path, L"menuless_preview.png");
    ASSERT_TRUE(WritePng(path, CMenuPreviewDlg::kWidth, CMenuPreviewDlg::kHeight, pixels));
    printf("screenshot: %ls\n", path);
}

}  // namespace
}  // namespace rf::test
