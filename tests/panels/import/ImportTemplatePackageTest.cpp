// Installing template packages through the installer stand-in (host/fxsieve): the page starts
// Fxsieve per package, Fxsieve unpacks it into a scratch template library and reports to a host
// window of the test's own (the class the installer looks for), which routes 4026 to the page
// as IReelforge::ImportFile does. The page's clock is the test's: it moves on with each tick of
// the page's package timer, so the time-driven progress is exact without waiting for it.
#include "tests/panels/import/ImportPageFixture.h"

#include "burn/ProgressDlg.h"
#include "core/SettingsKey.h"
#include "host/fxsieve/QsmPackage.h"
#include "tests/support/FxsieveInstaller.h"
#include "tests/support/QsmWriter.h"

#include <cwchar>
#include <fstream>

namespace rf::test {
namespace {

constexpr UINT kMsgDeliver = WM_APP + 45;

// The test's clock.
ULONGLONG g_now = 1000000;
ULONGLONG FakeNow() { return g_now; }
void FakeSleep(DWORD) {}

// What the dialog shows each time its title changes: the title's percent, bar 1 and Cancel.
struct Shown {
    int title;
    int bar1;
    bool cancel;
    bool operator==(const Shown& o) const { return title == o.title && bar1 == o.bar1 && cancel == o.cancel; }
};

class PackageTest : public ImportPageTest {
protected:
    enum class Delivery { kAtOnce, kHeld, kNever };

    void SetUp() override {
        ImportPageTest::SetUp();
        if (HasFatalFailure()) return;
        s_self = this;
        m_realClock = g_packageInstallClock;
        g_packageInstallClock = {FakeNow, FakeSleep};
        m_installerHost = std::make_unique<FxsieveHost>([this](const std::wstring& path) { OnReported(path); },
                                                        [this](UINT message) { OnHostRequest(message); });
        m_hostWindow = m_installerHost->hwnd();
        ASSERT_TRUE(m_hostWindow);
        ::SetEnvironmentVariableW(L"RF_FXSIEVE_TEMPLATES", Library().c_str());
        ::SetEnvironmentVariableW(L"RF_FXSIEVE_LOG", LogFile().c_str());
        SetFxsieveInstaller(FxsieveStandInPath());
        m_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, CallProc, nullptr, ::GetCurrentThreadId());
        MakePage(Open());
        m_page->onTimer = [this](UINT_PTR id) { OnPageTick(id); };
    }
    void TearDown() override {
        // Every installer that reported has closed its files; wait for the ones still on their way.
        PumpUntil([this] { return m_reports >= m_expectedReports; }, 30000);
        if (m_hook) ::UnhookWindowsHookEx(m_hook);
        ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, GetQuillshareRegistryKey(), L"Fxsieve");
        ::SetEnvironmentVariableW(L"RF_FXSIEVE_TEMPLATES", nullptr);
        ::SetEnvironmentVariableW(L"RF_FXSIEVE_LOG", nullptr);
        g_packageInstallClock = m_realClock;
        ImportPageTest::TearDown();
        m_installerHost.reset();
        s_self = nullptr;
    }

    std::wstring Library() const { return m_library.Path() + L"Templates"; }
    std::wstring LogFile() const { return m_files / L"fxsieve.log"; }
    std::wstring Package(const std::string& name) {
        const std::wstring path = m_files / (std::wstring(name.begin(), name.end()) + L".qsm");
        EXPECT_TRUE(WriteQsm(path, TemplatePackage(name)));
        return path;
    }
    HRESULT Install(const std::vector<CString>& packages, BOOL silent, Delivery delivery, ULONGLONG step,
                    ULONGLONG deliverAfter = 0) {
        m_delivery = delivery;
        m_step = step;
        m_deliverAfter = deliverAfter;
        m_start = g_now;
        return m_page->ImportTemplatePackage(packages, silent);
    }
    // The distinct bar-1 values, in order.
    std::vector<int> Bars() const {
        std::vector<int> bars;
        for (const Shown& s : m_shown)
            if (bars.empty() || bars.back() != s.bar1) bars.push_back(s.bar1);
        return bars;
    }
    void ExpectRunEnded() {
        EXPECT_EQ(nullptr, m_page->GetProgressDialog());
        EXPECT_TRUE(m_page->IsDone());
        EXPECT_EQ(0, m_page->GetCallbackMode());
        EXPECT_EQ(0u, m_page->GetPackageTimer());
        EXPECT_EQ(static_cast<LRESULT>(E_UNEXPECTED), Send(kMsgFileImported)) << "no package waits now";
    }

    void OnPageTick(UINT_PTR id) {
        if (id != CImportTitlePanel::kPackageTimer) return;
        ++m_ticks;
        if (CProgressDlg* dialog = m_page->GetProgressDialog()) m_tickCancel.push_back(dialog->IsCancelEnabled() != FALSE);
        g_now += m_step;
        if (m_delivery == Delivery::kHeld && !m_held.empty() && g_now - m_start >= m_deliverAfter)
            ::PostMessageW(m_hostWindow, kMsgDeliver, 0, 0);
    }
    void Deliver(const std::wstring& path) {
        LRESULT answer = 1;
        g_pPanelManager->RouteSendMessage(kMsgFileImported, reinterpret_cast<WPARAM>(path.c_str()), 0, &answer);
        m_answers.push_back(answer);
    }

    void OnReported(const std::wstring& path) {
        ++m_reports;
        m_imported.push_back(path);
        if (m_delivery == Delivery::kAtOnce) Deliver(path);
        else if (m_delivery == Delivery::kHeld) m_held = path;
    }
    void OnHostRequest(UINT message) {
        if (message != kMsgDeliver || m_held.empty()) return;
        const std::wstring path = m_held;
        m_held.clear();
        Deliver(path);
    }
    static LRESULT CALLBACK CallProc(int code, WPARAM wParam, LPARAM lParam) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        PackageTest* self = s_self;
        if (code == HC_ACTION && self && self->m_page && call->message == WM_SETTEXT) {
            CProgressDlg* dialog = self->m_page->GetProgressDialog();
            if (dialog && call->hwnd == dialog->GetSafeHwnd() && call->lParam) {
                const wchar_t* text = reinterpret_cast<const wchar_t*>(call->lParam);
                const wchar_t* open = std::wcsrchr(text, L'[');
                const int title = open ? _wtoi(open + 1) : -1;
                const Shown shown{title, dialog->GetPos(FALSE), dialog->IsCancelEnabled() != FALSE};
                if (self->m_shown.empty() || !(self->m_shown.back() == shown)) self->m_shown.push_back(shown);
            }
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static PackageTest* s_self;
    PackageInstallClock m_realClock = {};
    ScratchFolder m_library;
    ScratchFolder m_files;
    std::unique_ptr<FxsieveHost> m_installerHost;
    HWND m_hostWindow = nullptr;
    HHOOK m_hook = nullptr;
    Delivery m_delivery = Delivery::kAtOnce;
    ULONGLONG m_step = 1000;
    ULONGLONG m_deliverAfter = 0;
    ULONGLONG m_start = 0;
    int m_ticks = 0;
    int m_reports = 0;
    int m_expectedReports = 0;
    std::wstring m_held;
    std::vector<std::wstring> m_imported;
    std::vector<LRESULT> m_answers;
    std::vector<Shown> m_shown;
    std::vector<bool> m_tickCancel;
};

PackageTest* PackageTest::s_self = nullptr;

// One package: the bar climbs with time, stops below the end until the host's import comes,
// then shows 100; there is nothing to cancel.
TEST_F(PackageTest, OnePackageClimbsASecondAtATimeAndWaitsAt89) {
    const std::wstring package = Package("Seaside");
    m_expectedReports = 1;
    ASSERT_EQ(S_OK, Install({package.c_str()}, FALSE, Delivery::kHeld, 1000, 8000));

    EXPECT_EQ((std::vector<int>{0, 20, 40, 60, 80, 89, 100}), Bars());
    for (const Shown& s : m_shown) {
        EXPECT_EQ(s.bar1, s.title) << "the title shows the bar";
        EXPECT_FALSE(s.cancel) << "nothing to cancel with one package";
    }
    // The installer really unpacked the package and the host's import ended the wait.
    ASSERT_EQ(1u, m_imported.size());
    EXPECT_EQ(Library() + L"\\DOWNLOADED\\Seaside\\template.ini", m_imported[0]);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(m_imported[0].c_str()));
    EXPECT_EQ((std::vector<LRESULT>{0}), m_answers) << "the waiting page claimed the import";
    EXPECT_EQ("\"" + NarrowAscii(package) + "\"\r\n", ReadFileText(LogFile())) << "not silent";
    EXPECT_GE(g_now - m_start, 8000u);
    EXPECT_EQ(package, std::wstring(m_page->GetCurrentFile()));
    ExpectRunEnded();
}

// Three packages, silent: only the last start is silent; bar 1 shows each package's share at its
// start; Cancel comes back only between packages.
TEST_F(PackageTest, ThreePackagesSilentShowTheirSharesAndOnlyTheLastIsSilent) {
    const std::wstring p1 = Package("One"), p2 = Package("Two"), p3 = Package("Three");
    m_expectedReports = 3;
    ASSERT_EQ(S_OK, Install({p1.c_str(), p2.c_str(), p3.c_str()}, TRUE, Delivery::kAtOnce, 1000));

    EXPECT_EQ((std::vector<int>{0, 33, 66, 100}), Bars());
    EXPECT_EQ("\"" + NarrowAscii(p1) + "\"\r\n\"" + NarrowAscii(p2) + "\"\r\n\"" + NarrowAscii(p3) + "\" /s\r\n", ReadFileText(LogFile()));
    EXPECT_EQ(3u, m_imported.size());
    EXPECT_EQ((std::vector<LRESULT>{0, 0, 0}), m_answers);
    // At the second and third start Cancel is back (the packages before are done); while a package
    // waits it is not.
    int startsWithCancel = 0;
    for (const Shown& s : m_shown)
        if ((s.bar1 == 66 || s.bar1 == 100) && s.cancel) ++startsWithCancel;
    EXPECT_GE(startsWithCancel, 2);
    for (bool cancel : m_tickCancel) EXPECT_FALSE(cancel) << "Cancel while a package waits";
    ExpectRunEnded();
}

// An installer that is missing, or is no program, starts nothing: the package counts as done at
// once instead of waiting for an import that cannot come.
TEST_F(PackageTest, AMissingInstallerEndsTheRunAtOnce) {
    const std::wstring notAProgram = m_files / L"Fxsieve.txt";
    ASSERT_TRUE(WriteBytes(notAProgram, "text", 4));
    struct Case {
        const char* what;
        std::wstring value;
    } cases[] = {
        {"a value naming a missing file", m_files / L"missing\\Fxsieve.exe"},
        {"a value naming a file that is no program", notAProgram},
        {"no value: the shared folder beside the host program, which has none", L""},
    };
    const std::wstring package = Package("Alone");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFxsieveInstaller(c.value);
        m_shown.clear();
        ASSERT_EQ(S_OK, Install({package.c_str()}, FALSE, Delivery::kAtOnce, 1000));
        EXPECT_LT(g_now - m_start, 5000u) << "no wait for the time limit";
        ASSERT_FALSE(Bars().empty());
        EXPECT_EQ(100, Bars().back());
        ExpectRunEnded();
    }
    EXPECT_EQ("", ReadFileText(LogFile())) << "no installer ran";
    EXPECT_TRUE(m_imported.empty());
}

// An installer that never gets its import to the page: the wait ends at the time limit.
TEST_F(PackageTest, WithoutTheImportTheWaitEndsAtTheTimeLimit) {
    const std::wstring package = Package("Lost");
    m_expectedReports = 1;
    ASSERT_EQ(S_OK, Install({package.c_str()}, FALSE, Delivery::kNever, 10000));
    const ULONGLONG waited = g_now - m_start;
    EXPECT_GE(waited, CImportTitlePanel::kPackageWaitLimitMs);
    EXPECT_LT(waited, CImportTitlePanel::kPackageWaitLimitMs + 3 * 10000);
    EXPECT_EQ(1u, m_imported.size()) << "the installer did its part";
    EXPECT_TRUE(m_answers.empty());
    EXPECT_EQ((std::vector<int>{0, 89, 100}), Bars()) << "ten seconds a tick";
    ExpectRunEnded();
}

}  // namespace
}  // namespace rf::test
