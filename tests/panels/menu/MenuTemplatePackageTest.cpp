// The menu page installs template packages through the installer stand-in (host/fxsieve): the page
// starts Fxsieve per package, Fxsieve unpacks it into the simulated engine's template library and
// reports to a host window of the test's own (the class the installer looks for), which answers
// as IReelforge::ImportFile does: 4026 through the router, then 3625 and 3624. The page's clock
// is the test's: it moves on with each tick of the page's package timer, so the time-driven
// progress and the wait limit come without waiting for them.
#include "panels/menu/MenuPanel.h"

#include "burn/ProgressDlg.h"
#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "core/SettingsKey.h"
#include "data/Skinpack/Resource.h"
#include "host/fxsieve/QsmPackage.h"
#include "panels/import/PackageInstallWait.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"
#include "platform/base/Unique.h"
#include "platform/skinplan/Skinplan.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/FxsieveInstaller.h"
#include "tests/support/QsmWriter.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/ShippedSkin.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <commdlg.h>
#include <dlgs.h>

#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rf::test {
namespace {

constexpr UINT kMsgDeliver = WM_APP + 46;

ULONGLONG g_now = 1000000;
ULONGLONG FakeNow() { return g_now; }
void FakeSleep(DWORD) {}

class MenuPackageTest : public ProjectTest {
protected:
    enum class Delivery { kAtOnce, kHeld, kNever };

    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        s_self = this;
        m_realClock = g_packageInstallClock;
        g_packageInstallClock = {FakeNow, FakeSleep};
        CreatePanelManager();
        m_shipped = std::make_unique<ShippedSkin>();
        ASSERT_TRUE(m_shipped->NameIn(m_key));
        m_host = std::make_unique<TestWindow>(1040, 800);

        // The engine's library is where the installer unpacks.
        ASSERT_TRUE(SUCCEEDED(m_sim->Templates().Load(m_library.Path())));
        Open();
        m_installerHost = std::make_unique<FxsieveHost>([this](const std::wstring& path) { OnReported(path); },
                                                        [this](UINT message) { OnHostRequest(message); });
        m_hostWindow = m_installerHost->hwnd();
        ASSERT_TRUE(m_hostWindow);
        std::wstring library = m_library.Path();
        library.pop_back();
        ::SetEnvironmentVariableW(L"RF_FXSIEVE_TEMPLATES", library.c_str());
        ::SetEnvironmentVariableW(L"RF_FXSIEVE_LOG", LogFile().c_str());
        SetFxsieveInstaller(FxsieveStandInPath());

        const RECT rect = {0, 0, 520, 800};
        m_page = std::make_unique<CMenuPanel>(&m_shipped->style, (m_shipped->folder + L"menu_panel.xml").c_str(),
                                              m_shipped->folder.c_str(), (m_shipped->folder + L"Resource.h").c_str(),
                                              CWnd::FromHandle(m_host->hwnd()), 16739, &rect, m_manager->GetCinebay());
        ASSERT_TRUE(m_page->GetSafeHwnd());
        m_getHook = ::SetWindowsHookExW(WH_GETMESSAGE, GetProc, nullptr, ::GetCurrentThreadId());
        m_callHook = ::SetWindowsHookExW(WH_CALLWNDPROC, CallProc, nullptr, ::GetCurrentThreadId());
    }
    void TearDown() override {
        PumpUntil([this] { return m_reports >= m_expectedReports; }, 30000);
        if (m_getHook) ::UnhookWindowsHookEx(m_getHook);
        if (m_callHook) ::UnhookWindowsHookEx(m_callHook);
        m_page.reset();
        ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, GetQuillshareRegistryKey(), L"Fxsieve");
        ::SetEnvironmentVariableW(L"RF_FXSIEVE_TEMPLATES", nullptr);
        ::SetEnvironmentVariableW(L"RF_FXSIEVE_LOG", nullptr);
        g_packageInstallClock = m_realClock;
        m_installerHost.reset();
        m_host.reset();
        m_shipped.reset();
        DestroyPanelManager();
        s_self = nullptr;
    }

    std::wstring LogFile() const { return m_files / L"fxsieve.log"; }
    std::wstring Package(const std::string& name, const std::wstring& extension = L".qsm") {
        const std::wstring path = m_files / (std::wstring(name.begin(), name.end()) + extension);
        EXPECT_TRUE(WriteQsm(path, TemplatePackage(name)));
        return path;
    }
    HRESULT Install(const std::vector<std::wstring>& packages, Delivery delivery, ULONGLONG step) {
        m_delivery = delivery;
        m_step = step;
        m_start = g_now;
        CStringArray paths;
        for (const auto& p : packages) paths.Add(p.c_str());
        return m_page->InstallTemplatePackage(paths, TRUE);
    }
    // The distinct caption percents, in order.
    std::vector<int> Captions() const {
        std::vector<int> out;
        for (int c : m_captions)
            if (out.empty() || out.back() != c) out.push_back(c);
        return out;
    }
    void ExpectRunEnded() {
        EXPECT_EQ(nullptr, m_page->GetPackageProgress()) << "dialog deleted";
        EXPECT_EQ(0u, m_page->GetPackageTimer());
        EXPECT_FALSE(::KillTimer(m_page->GetSafeHwnd(), CPackageInstallWait::kTimerId)) << "timer killed";
        EXPECT_TRUE(m_page->IsPackageStopped());
        EXPECT_EQ(static_cast<LRESULT>(E_UNEXPECTED), m_page->SendMessage(kMsgFileImported)) << "no package waits";
    }

    // The progress dialog is the test's to drive, not an answer's.
    static void SkipProgress(ModalAnswer& answer) {
        answer.SetSkip([](HWND dialog) { return DYNAMIC_DOWNCAST(CProgressDlg, CWnd::FromHandlePermanent(dialog)) != nullptr; });
    }
    // The host's side of IReelforge::ImportFile.
    void Deliver(const std::wstring& path) {
        LRESULT answer = 1;
        g_pPanelManager->RouteSendMessage(kMsgFileImported, reinterpret_cast<WPARAM>(path.c_str()), 0, &answer);
        m_answers.push_back(answer);
        if (static_cast<LONG>(answer) >= 0) {
            g_pPanelManager->RouteSendMessage(kMsgTemplateFileImported, reinterpret_cast<WPARAM>(path.c_str()), 0, nullptr);
            g_pPanelManager->RouteSendMessage(kMsgReloadTemplateLibrary, 1, reinterpret_cast<LPARAM>(path.c_str()), nullptr);
        }
    }
    void OnPageTick() {
        ++m_ticks;
        if (CProgressDlg* dialog = m_page->GetPackageProgress()) m_tickCancel.push_back(dialog->IsCancelEnabled() != FALSE);
        g_now += m_step;
        if (onTick) onTick();
    }

    void OnReported(const std::wstring& path) {
        ++m_reports;
        m_imported.push_back(path);
        if (onReport) onReport(path);
        else if (m_delivery == Delivery::kAtOnce) Deliver(path);
    }
    void OnHostRequest(UINT message) {
        if (message != kMsgDeliver || m_held.empty()) return;
        const std::wstring path = m_held;
        m_held.clear();
        Deliver(path);
    }
    static LRESULT CALLBACK GetProc(int code, WPARAM wParam, LPARAM lParam) {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        MenuPackageTest* self = s_self;
        if (code == HC_ACTION && wParam == PM_REMOVE && self && self->m_page && msg->message == WM_TIMER &&
            msg->hwnd == self->m_page->GetSafeHwnd() && msg->wParam == CPackageInstallWait::kTimerId)
            self->OnPageTick();
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK CallProc(int code, WPARAM wParam, LPARAM lParam) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        MenuPackageTest* self = s_self;
        if (code == HC_ACTION && self && self->m_page) {
            CProgressDlg* dialog = self->m_page->GetPackageProgress();
            if (dialog && call->hwnd == dialog->GetSafeHwnd() && call->message == WM_SETTEXT && call->lParam) {
                const wchar_t* open = std::wcsrchr(reinterpret_cast<const wchar_t*>(call->lParam), L'[');
                if (open) self->m_captions.push_back(_wtoi(open + 1));
            }
            if (call->hwnd == self->m_page->GetSafeHwnd() &&
                (call->message == kMsgTemplateFileImported || call->message == kMsgReloadTemplateLibrary))
                self->m_pageMessages.push_back({call->message, call->wParam, call->lParam});
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    struct PageMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    static MenuPackageTest* s_self;
    GdiplusSession m_gdiplus;
    PackageInstallClock m_realClock = {};
    std::unique_ptr<ShippedSkin> m_shipped;
    std::unique_ptr<TestWindow> m_host;
    std::unique_ptr<CMenuPanel> m_page;
    ScratchFolder m_library;
    ScratchFolder m_files;
    std::unique_ptr<FxsieveHost> m_installerHost;
    HWND m_hostWindow = nullptr;
    HHOOK m_getHook = nullptr;
    HHOOK m_callHook = nullptr;
    Delivery m_delivery = Delivery::kAtOnce;
    ULONGLONG m_step = 1000;
    ULONGLONG m_start = 0;
    int m_ticks = 0;
    int m_reports = 0;
    int m_expectedReports = 0;
    std::wstring m_held;
    std::function<void()> onTick;
    std::function<void(const std::wstring&)> onReport;
    std::vector<std::wstring> m_imported;
    std::vector<LRESULT> m_answers;
    std::vector<int> m_captions;
    std::vector<bool> m_tickCancel;
    std::vector<PageMessage> m_pageMessages;
};

MenuPackageTest* MenuPackageTest::s_self = nullptr;

// Three packages, silent: every start but the last is silent; the caption shows each package's
// share as it starts; each comes back through the host into the engine's library.
TEST_F(MenuPackageTest, ThreeSilentPackagesComeBackOneAfterAnother) {
    const std::wstring p1 = Package("One"), p2 = Package("Two"), p3 = Package("Three");
    m_expectedReports = 3;
    ASSERT_EQ(S_OK, Install({p1, p2, p3}, Delivery::kAtOnce, 1000));

    EXPECT_EQ("\"" + NarrowAscii(p1) + "\" /s\r\n\"" + NarrowAscii(p2) + "\" /s\r\n\"" + NarrowAscii(p3) + "\"\r\n", ReadFileText(LogFile()));
    const std::vector<int> captions = Captions();
    std::vector<int> shares;
    for (int c : captions)
        if (c == 33 || c == 66 || c == 100) shares.push_back(c);
    EXPECT_EQ(0, captions.front());
    EXPECT_EQ((std::vector<int>{33, 66, 100}), shares);
    EXPECT_EQ(3u, m_imported.size());
    EXPECT_EQ((std::vector<LRESULT>{0, 0, 0}), m_answers) << "the waiting page claimed each import";
    ASSERT_EQ(6u, m_pageMessages.size()) << "3625 and 3624 after each import";
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<UINT>(kMsgTemplateFileImported), m_pageMessages[2 * i].message);
        EXPECT_EQ(static_cast<UINT>(kMsgReloadTemplateLibrary), m_pageMessages[2 * i + 1].message);
    }
    EXPECT_EQ(p3, std::wstring(m_page->GetCurrentPackage()));
    for (bool cancel : m_tickCancel) EXPECT_TRUE(cancel) << "Cancel stays usable while a package waits";
    // The page's reload listed the new category from the engine's library.
    const sim::CSimTemplateLibrary& templates = m_sim->Templates();
    ASSERT_EQ(1, templates.CategoryCount());
    EXPECT_EQ(L"DOWNLOADED", templates.Category(0)->key);
    EXPECT_EQ(3, templates.TemplateCount(-1));
    ExpectRunEnded();
}

// Cancel while the second of three packages waits: the run ends at once, the third is never
// started. A second run asked for meanwhile is refused and leaves this one alone.
TEST_F(MenuPackageTest, CancelWhileTheSecondWaitsEndsTheRun) {
    const std::wstring p1 = Package("One"), p2 = Package("Two"), p3 = Package("Three");
    m_expectedReports = 2;
    HRESULT nested = S_FALSE;
    onReport = [&](const std::wstring& path) {
        if (m_imported.size() != 1) return;
        // Inside the run's message loop, as the community room's request would come.
        CStringArray again;
        again.Add(p3.c_str());
        nested = m_page->InstallTemplatePackage(again, TRUE);
        m_held = path;
        ::PostMessageW(m_hostWindow, kMsgDeliver, 0, 0);
    };
    onTick = [&] {
        // Package 2 was reported but the host holds it back: the user cancels.
        if (m_imported.size() == 2 && m_page->GetPackageProgress())
            m_page->PostMessage(WM_PROGRESS_CANCEL, 0, 0);
    };
    ASSERT_EQ(S_OK, Install({p1, p2, p3}, Delivery::kNever, 1000));

    EXPECT_EQ(E_PENDING, nested);
    EXPECT_EQ("\"" + NarrowAscii(p1) + "\" /s\r\n\"" + NarrowAscii(p2) + "\" /s\r\n", ReadFileText(LogFile())) << "3 never started";
    EXPECT_EQ((std::vector<LRESULT>{0}), m_answers);
    EXPECT_EQ(p2, std::wstring(m_page->GetCurrentPackage()));
    ExpectRunEnded();
}

// An installer that is missing starts nothing: each package counts as done at once, and the
// user is told once a run. A start whose import never comes ends its wait at the limit.
TEST_F(MenuPackageTest, AMissingInstallerAndAnImportThatNeverComes) {
    {
        ModalAnswer answer;
        SkipProgress(answer);
        answer.EndWith(IDOK);
        SetFxsieveInstaller(m_files / L"missing\\Fxsieve.exe");
        ASSERT_EQ(S_OK, Install({Package("One"), Package("Two")}, Delivery::kAtOnce, 1000));
        ASSERT_EQ(1u, answer.Seen().size());
        EXPECT_EQ(L"Error", answer.Seen()[0].caption);
        EXPECT_EQ(std::wstring(LangText(L"IDS_INSTALL_QSMMENU_FAILED")), answer.Seen()[0].text);
        EXPECT_EQ(0, m_ticks) << "nothing waited";
        EXPECT_EQ("", ReadFileText(LogFile()));
        ExpectRunEnded();
    }

    SetFxsieveInstaller(FxsieveStandInPath());
    m_page->SetPackageWaitLimit(10000);
    m_expectedReports = 1;
    onReport = [](const std::wstring&) {};   // the host never imports it
    m_captions.clear();
    ASSERT_EQ(S_OK, Install({Package("Late")}, Delivery::kNever, 2500));
    EXPECT_GE(g_now - m_start, 10000u);
    EXPECT_LT(g_now - m_start, 10000u + 3 * 2500u);
    EXPECT_TRUE(m_answers.empty());
    ASSERT_FALSE(m_tickCancel.empty());
    for (bool cancel : m_tickCancel) EXPECT_TRUE(cancel) << "Cancel stays usable with one package";
    // One package: the caption is the time-driven percent from the start, up to its cap.
    const std::vector<int> captions = Captions();
    EXPECT_EQ(0, captions.front());
    EXPECT_EQ(100, captions.back());
    for (size_t i = 1; i + 1 < captions.size(); ++i) EXPECT_LE(captions[i], CPackageInstallWait::kPercentCap);
    ExpectRunEnded();
}

// The import button: a ".qsm" in any case is installed on its own, silent, and the library is
// reloaded with 3624 (0, 0); any other file gets the format error and nothing is installed.
TEST_F(MenuPackageTest, TheImportButtonInstallsTheChosenPackage) {
    const std::wstring chosen = Package("Button", L".QsM");
    const std::wstring other = Package("Other", L".qsp");
    ModalAnswer answer;
    SkipProgress(answer);
    const auto pick = [&](const std::wstring& path) {
        answer.Press(IDOK, [path](HWND explorer) {
            ::SendMessageW(explorer, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(path.c_str()));
        });
    };
    const auto click = [&] {
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CREATEDISC_BTN_IMPORT, BN_CLICKED),
                            reinterpret_cast<LPARAM>(m_page->GetDlgItem(IDC_CREATEDISC_BTN_IMPORT)->GetSafeHwnd()));
    };

    pick(other);
    answer.EndWith(IDOK);
    click();
    ASSERT_EQ(2u, answer.Seen().size());
    EXPECT_EQ(L"Error", answer.Seen()[1].caption);
    EXPECT_NE(std::wstring::npos, answer.Seen()[1].text.find(LangText(L"IDS_IMPORT_FILEFORMAT_ERROR")));
    EXPECT_EQ("", ReadFileText(LogFile())) << "nothing installed";
    EXPECT_TRUE(m_pageMessages.empty());

    m_expectedReports = 1;
    m_delivery = Delivery::kAtOnce;
    pick(chosen);
    click();
    EXPECT_EQ("\"" + NarrowAscii(chosen) + "\"\r\n", ReadFileText(LogFile())) << "one package, the last: no /s";
    ASSERT_FALSE(m_pageMessages.empty());
    const PageMessage& last = m_pageMessages.back();
    EXPECT_EQ(static_cast<UINT>(kMsgReloadTemplateLibrary), last.message);
    EXPECT_EQ(0u, last.wParam);
    EXPECT_EQ(0, last.lParam);
    EXPECT_EQ(1, m_sim->Templates().TemplateCount(-1));
    ExpectRunEnded();
}

}  // namespace
}  // namespace rf::test

namespace rf::test {
namespace {

// Not part of the suite: the progress dialog while the second of three packages waits, for a
// person to look at.
//   menupackage_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes menupackage.png into RF_SCREENSHOT_DIR, or %TEMP%.
TEST_F(MenuPackageTest, DISABLED_Screenshot) {
    const std::wstring p1 = Package("One"), p2 = Package("Two"), p3 = Package("Three");
    m_expectedReports = 2;
    bool saved = false;
    onReport = [&](const std::wstring& path) {
        if (m_imported.size() != 1) return;
        m_held = path;
        ::PostMessageW(m_hostWindow, kMsgDeliver, 0, 0);
    };
    onTick = [&] {
        CProgressDlg* dialog = m_page->GetPackageProgress();
        if (m_imported.size() == 2 && dialog && !saved && g_now - m_start > 5000) {
            dialog->UpdateWindow();
            saved = SaveWindowPng(dialog->GetSafeHwnd(), true, L"menupackage.png");
            m_page->PostMessage(WM_PROGRESS_CANCEL, 0, 0);
        }
    };
    ASSERT_EQ(S_OK, Install({p1, p2, p3}, Delivery::kNever, 700));
    EXPECT_TRUE(saved);
}

}  // namespace
}  // namespace rf::test
