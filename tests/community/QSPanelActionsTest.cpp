// The community room's template actions end to end: the room (over the shipped
// "quillshare_panel.xml" beside this program) lists templates from the service stand-in behind
// WinINet's preconfigured proxy; a click opens the preview, answered by the modal-answer hook;
// the package is downloaded into the template cache and handed to the real menu page, whose
// installer stand-in (host/fxsieve) unpacks it into the simulated engine's library and reports to
// a host window of the test's own. Shell opens go through the address seam to the recorder that
// stands in for the browser.
#include "community/QSPanel.h"

#include "core/CallerInfo.h"
#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "core/SettingsKey.h"
#include "core/SystemInfo.h"
#include "core/WebAddress.h"
#include "data/Skinpack/Resource.h"
#include "burn/ProgressDlg.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"
#include "panels/menu/MenuPanel.h"
#include "platform/gadgetry/GEdit.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/skinplan/Skinplan.h"
#include "res/resource.h"
#include "skin/MenuPreviewDlg.h"
#include "tests/skin/SkinScreen.h"
#include "tests/community/RecordingArea.h"
#include "tests/community/TemplateServiceFixture.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/BrowserRecorder.h"
#include "tests/support/FxsieveInstaller.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/NewSkinFolders.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/QsmWriter.h"
#include "tests/support/ShippedSkin.h"
#include "tests/support/SourcePath.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rf::test {
namespace {

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A template package's bytes, as the service sends it.
std::string PackageBytes(const std::string& templateName) {
    const std::vector<uint8_t> bytes = MakeQsm(TemplatePackage(templateName));
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// What the shell was asked to open; each is passed on, so the recorder sees it too.
struct ShellCall {
    HWND owner;
    std::wstring verb, file;
    int show;
};
std::vector<ShellCall> g_shellCalls;
BOOL RecordShell(SHELLEXECUTEINFOW* info) {
    g_shellCalls.push_back({info->hwnd, info->lpVerb ? info->lpVerb : L"", info->lpFile ? info->lpFile : L"", info->nShow});
    return ::ShellExecuteExW(info);
}

// The 19224 the menu page got (its path copied while the text lives), and the pop-up menu that
// showed, read and ended as soon as it is up.
struct Announced {
    std::wstring path;
    LPARAM mode;
};
std::vector<Announced> g_announced;
HWND g_menuPage = nullptr;
LRESULT CALLBACK CallProc(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && g_menuPage && call->hwnd == g_menuPage && call->message == kMsgCommunityApplyRequest)
        g_announced.push_back({call->wParam ? reinterpret_cast<LPCWSTR>(call->wParam) : L"", call->lParam});
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

struct MenuItem {
    UINT id;
    std::wstring text;
    bool grey;
};
struct MenuSeen {
    std::vector<MenuItem> items;
    ULONGLONG deadline = 0;
};
MenuSeen* g_menuSeen = nullptr;
void CALLBACK ReadAndEndMenu(HWND, UINT, UINT_PTR, DWORD) {
    const HWND popup = ::FindWindowW(L"#32768", nullptr);
    const HMENU menu = popup ? reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
    if (menu && g_menuSeen->items.empty()) {
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            MENUITEMINFOW info = {sizeof(info)};
            info.fMask = MIIM_ID | MIIM_DATA | MIIM_STATE;
            ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
            // Owner-drawn: the item's data is its text.
            const auto* text = reinterpret_cast<const wchar_t*>(info.dwItemData);
            g_menuSeen->items.push_back({info.wID, text ? text : L"", (info.fState & MFS_GRAYED) != 0});
        }
    }
    if (!g_menuSeen->items.empty() || ::GetTickCount64() > g_menuSeen->deadline) ::EndMenu();
}

struct Template {
    std::string id;
    std::string fileUrl;
};

class QSPanelActionsTest : public TemplateServiceFixture<ProjectTest> {
protected:
    void SetUp() override {
        TemplateServiceFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(m_gdiplus.ok());
        ASSERT_TRUE(m_browser.Started());
        g_shellCalls.clear();
        g_announced.clear();
        g_webAddressShell.Execute = &RecordShell;
        m_account.SetSignedIn(true);
        m_seams.Install();
        EndLayerDialogsToo(m_answer);
        // The install's progress dialog is the menu page's, no question.
        m_answer.SetSkip([](HWND dialog) {
            return DYNAMIC_DOWNCAST(CProgressDlg, CWnd::FromHandlePermanent(dialog)) != nullptr;
        });

        CreatePanelManager();
        // The menu page over the shipped skin; its installer unpacks into the engine's library.
        m_shipped = std::make_unique<ShippedSkin>();
        ASSERT_TRUE(m_shipped->NameIn(m_key));
        m_pageHost = std::make_unique<TestWindow>(1040, 800);
        ASSERT_TRUE(SUCCEEDED(m_sim->Templates().Load(m_library.Path())));
        Open();
        m_installerHost = std::make_unique<FxsieveHost>([this](const std::wstring& path) { Deliver(path); },
                                                        [](UINT) {});
        std::wstring library = m_library.Path();
        library.pop_back();
        ::SetEnvironmentVariableW(L"RF_FXSIEVE_TEMPLATES", library.c_str());
        ::SetEnvironmentVariableW(L"RF_FXSIEVE_LOG", LogFile().c_str());
        SetFxsieveInstaller(FxsieveStandInPath());
        const RECT pageRect = {0, 0, 520, 800};
        m_page = std::make_unique<CMenuPanel>(&m_shipped->style, (m_shipped->folder + L"menu_panel.xml").c_str(),
                                              m_shipped->folder.c_str(), (m_shipped->folder + L"Resource.h").c_str(),
                                              CWnd::FromHandle(m_pageHost->hwnd()), 16739, &pageRect,
                                              m_manager->GetCinebay());
        ASSERT_TRUE(m_page->GetSafeHwnd());
        g_menuPage = m_page->GetSafeHwnd();
        m_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, CallProc, nullptr, ::GetCurrentThreadId());

        // The room over the layout beside this program.
        m_folders = std::make_unique<NewSkinFolders>(RoomFolder(), RoomFolder() + L"Resource.h");
        m_roomStyle = std::make_unique<CSkinplan>(RoomFolder().c_str(), (RoomFolder() + L"DefaultStyle.xml").c_str(),
                                                  nullptr, nullptr);
        m_parentLayout = std::make_unique<CSkinplan>(
            RoomFolder().c_str(), (RoomFolder() + L"quillshare_room_parent.xml").c_str(), m_roomStyle->GetViewTag(), nullptr);
        ASSERT_NE(nullptr, m_parentLayout->GetViewTag());
        m_roomHost = std::make_unique<TestWindow>(kWidth, kHeight);
    }
    void TearDown() override {
        m_room.reset();
        m_roomHost.reset();
        m_parentLayout.reset();
        m_roomStyle.reset();
        m_folders.reset();
        if (m_hook) ::UnhookWindowsHookEx(m_hook);
        g_menuPage = nullptr;
        m_page.reset();
        ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, GetQuillshareRegistryKey(), L"Fxsieve");
        ::SetEnvironmentVariableW(L"RF_FXSIEVE_TEMPLATES", nullptr);
        ::SetEnvironmentVariableW(L"RF_FXSIEVE_LOG", nullptr);
        m_installerHost.reset();
        m_pageHost.reset();
        m_shipped.reset();
        DestroyPanelManager();
        m_seams.Remove();
        g_webAddressShell.Execute = &::ShellExecuteExW;
        TemplateServiceFixture::TearDown();
    }

    static constexpr int kWidth = 519;
    static constexpr int kHeight = 628;
    static std::wstring RoomFolder() { return ProgramFolder() + L"Skin\\"; }
    std::wstring LogFile() const { return m_files / L"fxsieve.log"; }
    std::wstring Text(LPCWSTR id) const { return m_shipped->texts.GetString(id); }

    // The host's side of IReelforge::ImportFile for each template the installer reports.
    void Deliver(const std::wstring& path) {
        ++m_reports;
        LRESULT answer = 1;
        g_pPanelManager->RouteSendMessage(kMsgFileImported, reinterpret_cast<WPARAM>(path.c_str()), 0, &answer);
        if (static_cast<LONG>(answer) < 0) return;
        // The host's import brings the template into the engine's library first.
        m_sim->Templates().Refresh(-1);
        LRESULT applied = 1;
        g_pPanelManager->RouteSendMessage(kMsgTemplateFileImported, reinterpret_cast<WPARAM>(path.c_str()), 0, &applied);
        m_applied.push_back(applied);
        g_pPanelManager->RouteSendMessage(kMsgReloadTemplateLibrary, 1, reinterpret_cast<LPARAM>(path.c_str()), nullptr);
    }

    // The room, signed in, listing these templates (category 0 of one).
    CQSPanel* MakeRoom(const std::vector<Template>& templates) {
        std::string reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PIPS>\r\n";
        for (const Template& t : templates)
            reply += "<pip id=\"" + t.id + "\"><title>" + t.id + "</title><thumbnail>http://templates.test/thumbs/" + t.id +
                     ".png</thumbnail><fileURL>" + t.fileUrl + "</fileURL></pip>\r\n";
        reply += "</PIPS>\r\n";
        EXPECT_TRUE(Service().SetAnswer(kTemplateHost, L"/servlet/getCategory",
                                        "<categories><category categoryid=\"0\">All</category></categories>"));
        EXPECT_TRUE(Service().SetAnswer(kTemplateHost, L"/servlet/queryPIP", reply));
        const RECT rect = {0, 0, kWidth, kHeight};
        const std::wstring layout = RoomFolder() + L"quillshare_panel.xml";
        const std::wstring header = RoomFolder() + L"Resource.h";
        m_room = std::make_unique<CQSPanel>(m_parentLayout.get(), layout.c_str(), RoomFolder().c_str(), header.c_str(),
                                            CWnd::FromHandle(m_roomHost->hwnd()), 16210, 16211, &rect,
                                            m_manager->GetCinebay());
        m_room->SendMessage(WM_TIMER, CQSPanel::kPollTimer, 0);
        m_room->OnVisibleChange();
        EXPECT_TRUE(WaitPumping([&] {
            return m_room->IsIdle() && m_room->GetQueryClient() && !m_room->GetQueryClient()->IsQueryRunning();
        }));
        m_room->SendMessage(WM_TIMER, CQSPanel::kPollTimer, 0);
        EXPECT_EQ(static_cast<int>(templates.size()), m_room->GetItemCount(TRUE));
        return m_room.get();
    }
    // The cursor over list item n, as the list sees it after the mouse moved there.
    void PointAt(int item) {
        CLibListCtrl* list = m_room->GetList();
        CRect bounds;
        ASSERT_TRUE(list->GetItemRect(item, &bounds, LVIR_BOUNDS));
        CPoint centre = bounds.CenterPoint();
        list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
        list->ClientToScreen(&centre);
        ASSERT_TRUE(::SetCursorPos(centre.x, centre.y));
        ASSERT_EQ(item, m_room->GetItemUnderCursor());
    }
    void ClickItem(int item) {
        PointAt(item);
        NMHDR click = {m_room->GetList()->GetSafeHwnd(), CQSPanel::kListId, static_cast<UINT>(NM_CLICK)};
        m_room->SendMessage(WM_NOTIFY, CQSPanel::kListId, reinterpret_cast<LPARAM>(&click));
    }
    // Runs action; the apply menu it opens is read and ended.
    MenuSeen WithMenu(const std::function<void()>& action) {
        MenuSeen seen;
        seen.deadline = ::GetTickCount64() + 5000;
        g_menuSeen = &seen;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ReadAndEndMenu);
        action();
        ::KillTimer(nullptr, timer);
        g_menuSeen = nullptr;
        return seen;
    }
    // The right button down and up on item n, as the mouse does it: the list view's own
    // tracking takes the release from the queue.
    void RightClickItem(int item) {
        PointAt(item);
        CLibListCtrl* list = m_room->GetList();
        CRect bounds;
        list->GetItemRect(item, &bounds, LVIR_BOUNDS);
        const LPARAM at = MAKELPARAM(bounds.CenterPoint().x, bounds.CenterPoint().y);
        list->PostMessage(WM_RBUTTONUP, 0, at);
        list->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
        PumpMessages();
    }
    void SendCommand(UINT id) { m_room->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    std::wstring DownloadFolder() const { return std::wstring(m_cache) + L"EE\\16_9\\DownloadTemp\\"; }
    std::vector<std::string> PackageRequests() const {
        std::vector<std::string> lines;
        for (const auto& request : s_service->Requests())
            if (request.Path().rfind("/packages/", 0) == 0) lines.push_back(request.Line());
        return lines;
    }
    bool DownloadFolderEmpty() const {
        WIN32_FIND_DATAW found;
        const HANDLE find = ::FindFirstFileW((DownloadFolder() + L"*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return true;
        bool empty = true;
        do {
            if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0) empty = false;
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
        return empty;
    }
    void AnswerPackage(const std::string& name, const std::string& templateName) {
        ASSERT_TRUE(Service().SetAnswer(kTemplateHost, L"/packages/" + Wide(name), PackageBytes(templateName), 200,
                                        "application/octet-stream"));
    }
    std::vector<std::wstring> SelectCalls() const {
        std::vector<std::wstring> calls;
        for (const sim::SimCall& call : m_sim->Log().Calls())
            if (call.method == L"SelectTemplate") calls.push_back(call.Text());
        return calls;
    }

    GdiplusSession m_gdiplus;
    BrowserRecorder m_browser;
    ModalAnswer m_answer;
    rf::test::RoomTestSeams m_seams;
    std::unique_ptr<ShippedSkin> m_shipped;
    ScratchFolder m_library;
    ScratchFolder m_files;
    std::unique_ptr<TestWindow> m_pageHost;
    std::unique_ptr<FxsieveHost> m_installerHost;
    std::unique_ptr<CMenuPanel> m_page;
    HHOOK m_hook = nullptr;
    int m_reports = 0;
    std::vector<LRESULT> m_applied;
    std::unique_ptr<NewSkinFolders> m_folders;
    std::unique_ptr<CSkinplan> m_roomStyle;
    std::unique_ptr<CSkinplan> m_parentLayout;
    std::unique_ptr<TestWindow> m_roomHost;
    std::unique_ptr<CQSPanel> m_room;
};

// The extension of the address's last path element, with the case rule of each mode.
TEST(QSPanelPackageChecks, TheExtensionFollowsTheModesCaseRule) {
    const struct {
        const wchar_t* url;
        int mode;
        BOOL expected;
    } cases[] = {
        {L"http://templates.test/p/a.qsm", 1, TRUE},
        {L"http://templates.test/p/a.QSM", 1, TRUE},
        {L"http://templates.test/p/a.QSM", 2, FALSE},
        {L"http://templates.test/p/a.qsm", 2, TRUE},
        {L"http://templates.test/p/a.qsm?x=1", 1, FALSE},
        {L"http://templates.test/p.qsm/a", 1, FALSE},
        {L"http://templates.test/p/a.zip", 1, FALSE},
        {L"a.qsm", 2, TRUE},
        {L"", 1, FALSE},
        {nullptr, 1, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.url ? c.url : L"(null)")) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(c.expected, CQSPanel::HasPackageExtension(c.url, c.mode));
    }
}

// Only a ZIP inside the cache, under a plain name, goes to the installer.
TEST(QSPanelPackageChecks, OnlyAZipInsideTheCacheIsInstallable) {
    ScratchFolder scratch;
    const std::wstring cache = scratch / L"cache\\";
    ASSERT_TRUE(::CreateDirectoryW(cache.c_str(), nullptr));
    const auto write = [](const std::wstring& path, const std::string& bytes) {
        return WriteBytes(path, bytes.data(), bytes.size());
    };
    ASSERT_TRUE(write(cache + L"a.qsm", PackageBytes("T")));
    ASSERT_TRUE(write(cache + L"page.qsm", "<html><body>Not found</body></html>"));
    ASSERT_TRUE(write(cache + L"short.qsm", "PK"));
    ASSERT_TRUE(write(scratch / L"outside.qsm", PackageBytes("T")));
    EXPECT_TRUE(CQSPanel::IsInstallablePackage((cache + L"a.qsm").c_str(), cache.c_str()));
    EXPECT_FALSE(CQSPanel::IsInstallablePackage((cache + L"page.qsm").c_str(), cache.c_str()));
    EXPECT_FALSE(CQSPanel::IsInstallablePackage((cache + L"short.qsm").c_str(), cache.c_str()));
    EXPECT_FALSE(CQSPanel::IsInstallablePackage((scratch / L"outside.qsm").c_str(), cache.c_str()));
    EXPECT_FALSE(CQSPanel::IsInstallablePackage((cache + L"..\\outside.qsm").c_str(), cache.c_str()));
    EXPECT_FALSE(CQSPanel::IsInstallablePackage((cache + L"missing.qsm").c_str(), cache.c_str()));
    EXPECT_FALSE(CQSPanel::IsInstallablePackage(cache.c_str(), cache.c_str()));
}

// A click, the preview answered "apply": one GET into the cache, 19224 with the path and mode 1
// to the menu page, then the page's install, which brings the template into the engine's library
// and applies it to the current page.
TEST_F(QSPanelActionsTest, ApplyFromThePreviewDownloadsAnnouncesAndInstalls) {
    AnswerPackage("a.QSM", "Seaside");
    CQSPanel* room = MakeRoom({{"a", "http://templates.test/packages/a.QSM"}});
    m_sim->Log().Clear();
    m_answer.EndWith(IDOK);
    ClickItem(0);
    ASSERT_EQ(1u, m_answer.Seen().size()) << "the preview";
    EXPECT_EQ(L"CMenuPreviewDlg", m_answer.Seen()[0].caption);

    const std::wstring path = DownloadFolder() + L"a.QSM";
    EXPECT_EQ(std::vector<std::string>{"GET /packages/a.QSM"}, PackageRequests());
    EXPECT_TRUE(IsExistingFile(path.c_str()));
    ASSERT_EQ(1u, g_announced.size());
    EXPECT_EQ(path, g_announced[0].path);
    EXPECT_EQ(1, g_announced[0].mode);
    EXPECT_EQ("\"" + NarrowAscii(path) + "\"\r\n", ReadFileText(LogFile())) << "one package, silent: no switch";
    EXPECT_EQ(1, m_reports);
    EXPECT_EQ(std::vector<LRESULT>{0}, m_applied) << "the page applied the installed template";
    const std::vector<std::wstring> selected = SelectCalls();
    ASSERT_EQ(1u, selected.size());
    EXPECT_NE(L", 3)", selected[0].substr(selected[0].size() - 4)) << "the current page only";
    (void)room;
}

// The same address ends in ".QSM": "apply to all pages" takes only ".qsm" exactly and refuses
// it before anything is fetched.
TEST_F(QSPanelActionsTest, ApplyToAllPagesRefusesAnUpperCaseExtension) {
    AnswerPackage("a.QSM", "Seaside");
    MakeRoom({{"a", "http://templates.test/packages/a.QSM"}});
    m_answer.EndWith(CMenuPreviewDlg::kResultApplyAll).EndWith(IDOK);
    ClickItem(0);
    ASSERT_EQ(2u, m_answer.Seen().size());
    EXPECT_EQ(Text(L"IDS_MSG_CAPTION_ERROR"), m_answer.Seen()[1].caption);
    EXPECT_EQ(Text(L"IDS_IMPORT_FILEFORMAT_ERROR"), m_answer.Seen()[1].text);
    EXPECT_TRUE(PackageRequests().empty());
    EXPECT_TRUE(g_announced.empty());
    EXPECT_EQ("", ReadFileText(LogFile()));
}

// A reply that is no package, and a transfer cut short: the user is told, nothing is announced
// or installed, and nothing stays in the cache to be taken next time.
TEST_F(QSPanelActionsTest, AFailedDownloadIsReportedAndLeavesNothing) {
    ASSERT_TRUE(Service().SetAnswer(kTemplateHost, L"/packages/page.qsm", "<html><body>Maintenance</body></html>", 200,
                                    "text/html"));
    ServiceStandIn::Answer cut;
    cut.body = PackageBytes("Cut");
    cut.type = "application/octet-stream";
    cut.cutAfter = 40;
    ASSERT_TRUE(Service().SetAnswer(kTemplateHost, L"/packages/cut.qsm", cut));
    MakeRoom({{"p", "http://templates.test/packages/page.qsm"}, {"c", "http://templates.test/packages/cut.qsm"}});
    for (int item : {0, 1}) {
        SCOPED_TRACE(item);
        const size_t before = m_answer.Seen().size();
        m_answer.EndWith(IDOK).EndWith(IDOK);
        ClickItem(item);
        ASSERT_EQ(before + 2, m_answer.Seen().size());
        EXPECT_EQ(Text(L"IDS_QSROOM_DOWNLOAD_FAILED"), m_answer.Seen()[before + 1].text);
        EXPECT_EQ(Text(L"IDS_MSG_CAPTION_ERROR"), m_answer.Seen()[before + 1].caption);
        EXPECT_TRUE(g_announced.empty());
        EXPECT_EQ("", ReadFileText(LogFile()));
        EXPECT_TRUE(DownloadFolderEmpty());
    }
    EXPECT_EQ((std::vector<std::string>{"GET /packages/page.qsm", "GET /packages/cut.qsm"}), PackageRequests());
}

// Signed out, an apply asks for the sign-in first; cancelled, nothing is fetched, announced or
// installed. The sign-in button's dialog, ended with IDOK once the host signed in, refreshes the
// room with the host's state.
TEST_F(QSPanelActionsTest, SignInBeforeApplyingAndFromTheButton) {
    AnswerPackage("a.qsm", "Seaside");
    CQSPanel* room = MakeRoom({{"a", "http://templates.test/packages/a.qsm"}});
    m_account.SetSignedIn(false);
    m_answer.EndWith(IDOK).EndWith(IDCANCEL);
    ClickItem(0);
    ASSERT_EQ(2u, m_answer.Seen().size());
    EXPECT_EQ(Text(L"IDS_CAPTION_DLG_QSLOGIN"), m_answer.Seen()[1].caption) << "the sign-in dialog";
    EXPECT_TRUE(PackageRequests().empty());
    EXPECT_TRUE(g_announced.empty());
    EXPECT_EQ("", ReadFileText(LogFile()));

    room->SetPageKind(FALSE, CString());
    ASSERT_FALSE(room->IsSignedIn());
    m_answer.EndWith(IDOK, [&](HWND) { m_account.SetSignedIn(true); });
    SendCommand(IDC_QSROOM_BUTTON_SIGNIN);
    ASSERT_EQ(3u, m_answer.Seen().size());
    EXPECT_TRUE(room->IsSignedIn());
    EXPECT_EQ(L"TK", std::wstring(room->GetToken()));
    ASSERT_TRUE(WaitPumping([&] { return room->IsIdle() && !room->GetQueryClient()->IsQueryRunning(); }));
    EXPECT_EQ(1, room->GetItemCount(TRUE)) << "the room queried again";
}

// The apply menu of a right click, its commands on the item right-clicked (once), and positions
// that name no item.
TEST_F(QSPanelActionsTest, TheApplyMenuActsOnTheRightClickedItemOnce) {
    AnswerPackage("c.qsm", "Harbour");
    MakeRoom({{"a", "http://templates.test/packages/a.qsm"},
              {"b", "http://templates.test/packages/b.qsm"},
              {"c", "http://templates.test/packages/c.qsm"}});
    m_sim->Log().Clear();
    MenuSeen menu = WithMenu([&] { RightClickItem(2); });
    ASSERT_EQ(2u, menu.items.size());
    EXPECT_EQ(static_cast<UINT>(ID_QSROOM_APPLY), menu.items[0].id);
    EXPECT_EQ(Text(L"IDS_STATIC_APPLY"), menu.items[0].text);
    EXPECT_FALSE(menu.items[0].grey);
    EXPECT_EQ(static_cast<UINT>(ID_QSROOM_APPLY_ALL), menu.items[1].id);
    EXPECT_EQ(Text(L"IDS_STATIC_APPLY_ALL_PAGE"), menu.items[1].text);

    SendCommand(ID_QSROOM_APPLY_ALL);
    const std::wstring path = DownloadFolder() + L"c.qsm";
    ASSERT_EQ(1u, g_announced.size());
    EXPECT_EQ(path, g_announced[0].path);
    EXPECT_EQ(2, g_announced[0].mode);
    EXPECT_EQ("\"" + NarrowAscii(path) + "\"\r\n", ReadFileText(LogFile()));
    const std::vector<std::wstring> selected = SelectCalls();
    ASSERT_EQ(1u, selected.size());
    EXPECT_EQ(L", 3)", selected[0].substr(selected[0].size() - 4)) << "all pages";
    SendCommand(ID_QSROOM_APPLY_ALL);
    EXPECT_EQ(1u, g_announced.size()) << "no new right click: nothing";
    EXPECT_EQ(std::vector<std::string>{"GET /packages/c.qsm"}, PackageRequests());

    // The engine offers no current page: the first item is grey. 0x43F with a position.
    m_sim->Get<IOXUMenuAuthoring>()->SetMenuFlags(1);
    menu = WithMenu([&] { m_room->SendMessage(kMsgLibListRightClick, 1, 0); });
    ASSERT_EQ(2u, menu.items.size());
    EXPECT_TRUE(menu.items[0].grey);
    EXPECT_FALSE(menu.items[1].grey);
    for (WPARAM none : {WPARAM(0x80000000u), WPARAM(-1), WPARAM(7)}) {
        SCOPED_TRACE(none);
        menu = WithMenu([&] { EXPECT_EQ(0, m_room->SendMessage(kMsgLibListRightClick, none, 0)); });
        EXPECT_TRUE(menu.items.empty()) << "no menu";
    }
    EXPECT_TRUE(m_answer.Seen().empty());
}

// Search, sign-up and the site's page open what the host gives in the browser; Enter in the
// search edit searches, Esc only gives the focus back; another sender of 0xB6D opens nothing.
TEST_F(QSPanelActionsTest, TheLinksOpenTheHostsAddresses) {
    m_address.SetSearchPrefix(L"http://www.templates.test/search?q=");
    m_address.SetUrl(9, L"http://www.templates.test/join");
    m_address.SetUrl(2, L"http://www.templates.test/menus");
    MakeRoom({{"a", "http://templates.test/packages/a.qsm"}});
    CGEdit* edit = static_cast<CGEdit*>(m_room->GetDlgItem(IDC_QSROOM_EDIT_SEARCH_TAG));
    ASSERT_NE(nullptr, edit);
    const auto search = [&] { SendCommand(IDC_QSROOM_BUTTON_SEARCH); };

    edit->SetWindowText(L"");
    search();
    EXPECT_EQ(0u, m_address.Count(L"GetSearchUrl")) << "an empty keyword asks nothing";
    edit->SetWindowText(L"abc");
    search();
    ASSERT_EQ(1u, g_shellCalls.size());
    EXPECT_EQ(L"Open", g_shellCalls[0].verb);
    EXPECT_EQ(L"http://www.templates.test/search?q=abc", g_shellCalls[0].file);
    EXPECT_EQ(m_room->GetSafeHwnd(), g_shellCalls[0].owner);
    EXPECT_EQ(SW_SHOWNORMAL, g_shellCalls[0].show);
    bool asked = false;
    for (const auto& call : m_address.Calls())
        if (call.name == L"GetSearchUrl") asked = call.args == L"out, \"abc\", 3, 1";
    EXPECT_TRUE(asked);

    // The edit's keys, through the room's pre-translation.
    edit->SetFocus();
    MSG enter = {m_room->GetSafeHwnd(), kGEditKeyNotification, IDC_QSROOM_EDIT_SEARCH_TAG, VK_RETURN};
    EXPECT_TRUE(m_room->PreTranslateMessage(&enter));
    EXPECT_EQ(2u, g_shellCalls.size()) << "Enter searches";
    EXPECT_EQ(m_room->GetSafeHwnd(), ::GetFocus());
    edit->SetFocus();
    MSG escape = {m_room->GetSafeHwnd(), kGEditKeyNotification, IDC_QSROOM_EDIT_SEARCH_TAG, VK_ESCAPE};
    EXPECT_TRUE(m_room->PreTranslateMessage(&escape));
    EXPECT_EQ(2u, g_shellCalls.size()) << "Esc opens nothing";
    EXPECT_EQ(m_room->GetSafeHwnd(), ::GetFocus());
    MSG other = {m_room->GetSafeHwnd(), kGEditKeyNotification, IDC_QSROOM_EDIT_SEARCH_TAG, L'a'};
    EXPECT_FALSE(m_room->PreTranslateMessage(&other));
    // Typed into the edit, Enter comes back posted and searches.
    edit->SendMessage(WM_CHAR, L'\r', 1);
    PumpMessages();
    EXPECT_EQ(3u, g_shellCalls.size());

    m_address.SetSearchPrefix(L"");
    search();
    EXPECT_EQ(3u, g_shellCalls.size()) << "an empty search address opens nothing";

    SendCommand(IDC_QSROOM_BUTTON_SIGNUP);
    CWnd* link = m_room->GetDlgItem(IDC_QSROOM_STATIC_GET_MORE);
    ASSERT_NE(nullptr, link);
    m_room->SendMessage(0xB6D, 0, reinterpret_cast<LPARAM>(edit->GetSafeHwnd()));
    m_room->SendMessage(0xB6D, 0, reinterpret_cast<LPARAM>(link->GetSafeHwnd()));
    ASSERT_EQ(5u, g_shellCalls.size());
    EXPECT_EQ(L"http://www.templates.test/join", g_shellCalls[3].file);
    EXPECT_EQ(L"http://www.templates.test/menus", g_shellCalls[4].file);
    ASSERT_TRUE(m_browser.WaitForOpened(5, 20000));
    EXPECT_EQ(L"http://www.templates.test/menus", m_browser.Opened().back());
}

// Not in the suite: --gtest_also_run_disabled_tests --gtest_filter=*Screenshot* writes the apply
// menu as it shows (apply_menu.png, the first item grey) into RF_SCREENSHOT_DIR or %TEMP%.
int g_shotTicks = 0;
void CALLBACK ShootAndEndMenu(HWND, UINT, UINT_PTR, DWORD) {
    const HWND popup = ::FindWindowW(L"#32768", nullptr);
    if (popup && ::IsWindowVisible(popup) && ++g_shotTicks == 5) {
        SaveWindowPng(popup, true, L"apply_menu.png");
        ::EndMenu();
    }
    if (g_shotTicks > 100) ::EndMenu();
}

TEST_F(QSPanelActionsTest, DISABLED_ApplyMenuScreenshot) {
    MakeRoom({{"a", "http://templates.test/packages/a.qsm"}, {"b", "http://templates.test/packages/b.qsm"}});
    m_sim->Get<IOXUMenuAuthoring>()->SetMenuFlags(1);
    PointAt(1);
    g_shotTicks = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &ShootAndEndMenu);
    m_room->SendMessage(kMsgLibListRightClick, 1, 0);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(5, g_shotTicks);
}

}  // namespace
}  // namespace rf::test
