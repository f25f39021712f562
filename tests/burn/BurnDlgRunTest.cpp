// The burn dialog's Burn command over the simulated engine's burn job, which writes into scratch
// folders, onto simulated discs and onto a scratch memory card (X:): what each output receives,
// the progress callback, the reports of failure and abort, the clean-up after an abort, the
// shut-down (on the recording stand-in only), the burn-again state and what the command stores.
// The waits are counted, not slept (FakeBurnWait); drive facts are scripted (FakeDriveSystem).
#include "burn/BurnDlg.h"

#include "burn/Progress1PassDlg.h"
#include "burn/Progress2PassDlg.h"
#include "core/ErrorText.h"
#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "core/OptionValues.h"
#include "core/StringReg.h"
#include "skin/ConfirmDlg.h"
#include "tests/burn/BurnDialogFixture.h"
#include "tests/support/FakeBurnWait.h"
#include "tests/support/FakeDriveSystem.h"
#include "tests/support/ScratchDrive.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using rf::sim::SimDrive;
using rf::sim::SimMedium;

// A decimal megabyte, so the scripted size of 100 * kMB below is exactly 100,000,000.
constexpr LONGLONG kMB = 1000000;
// Taken from the WM_APP range, which the system leaves to applications, so a count of it on the
// probe window holds nothing but what a test posted there.
constexpr UINT kProbeMessage = WM_APP + 73;

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
bool Touch(const std::wstring& path) { return rf::test::WriteBytes(path, "x", 1); }

// Reads a control of a window as that window is destroyed: the burn run destroys its progress
// dialog before the countdown, so its last figure is read on the way out.
class DestroyWatch {
public:
    // A hook procedure gets no context argument, so the instance is passed to it through the
    // static Active() pointer. That allows one live watch at a time: a second would take the
    // pointer over, and the destructor of either clears it. The hook covers the creating thread
    // alone, so the watch must be made on the thread that owns the window.
    DestroyWatch(HWND window, int control) : m_window(window), m_control(control) {
        Active() = this;
        m_hook = ::SetWindowsHookExW(WH_CBT, &Hook, nullptr, ::GetCurrentThreadId());
    }
    ~DestroyWatch() {
        ::UnhookWindowsHookEx(m_hook);
        Active() = nullptr;
    }
    DestroyWatch(const DestroyWatch&) = delete;
    DestroyWatch& operator=(const DestroyWatch&) = delete;

    bool Destroyed() const { return m_destroyed; }
    const std::wstring& LastText() const { return m_text; }

private:
    static DestroyWatch*& Active() {
        static DestroyWatch* active = nullptr;
        return active;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        DestroyWatch* self = Active();
        // HCBT_DESTROYWND arrives before the window goes, while its child controls still exist and
        // their text can be read. The m_destroyed test keeps the first reading, should the same
        // handle value turn up again later.
        if (self && code == HCBT_DESTROYWND && reinterpret_cast<HWND>(wParam) == self->m_window && !self->m_destroyed) {
            self->m_destroyed = true;
            self->m_text = rf::test::TextOf(::GetDlgItem(self->m_window, self->m_control));
        }
        // Passing the call on, also for the watched window, leaves the decision to the other
        // hooks; a nonzero result of our own would stop the destruction.
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HWND m_window;
    int m_control;
    HHOOK m_hook = nullptr;
    bool m_destroyed = false;
    std::wstring m_text;
};

// A test stores the registry choices, hooks the job's reports with When, and then runs the burn
// inside WithDialog. Burn returns after the whole run, so whatever must happen during the run has
// to be hooked or queued beforehand.
class BurnDlgRunTest : public rf::test::BurnDialogTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below already use the project, the
        // simulated engine and the modal answerer.
        BurnDialogTest::SetUp();
        // The progress dialog and its question are the run's and the test's; the countdown and
        // anything else modal is answered from the queue.
        m_answer.SetSkip([](HWND hwnd) {
            CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
            return DYNAMIC_DOWNCAST(CBurnProgressDlg, wnd) != nullptr || DYNAMIC_DOWNCAST(CConfirmDlg, wnd) != nullptr;
        });
        rf::test::FakeDrive disk;
        // The drive letter is taken from the host work folder's path, so the scripted fixed NTFS
        // disk is the one the folder outputs are written to.
        disk.letter = m_hostWork.Path()[0];
        disk.type = DRIVE_FIXED;
        disk.fileSystem = L"NTFS";
        m_drives.Add(disk);
        m_project->SetCapacityCode(CAP_4_7GB);
        m_sim->Log().Script(L"IOXUEngine::GetRequiredSize", 100 * kMB, rf::sim::CSimCallLog::kAlways);
        // Two titles, because the tests look for one VOB set per title: VTS_01_1.VOB and
        // VTS_02_1.VOB.
        m_sim->Project().AddTitle(L"Party", 0, 120 * rf::sim::kSecond);
        m_sim->Project().AddTitle(L"Garden", 0, 60 * rf::sim::kSecond);
    }
    // The hooks capture test locals by reference, and those are gone once the test body has
    // returned. Clearing the hook keeps a late report from reaching them.
    void TearDown() override { m_sim->Burn().onReport = nullptr; }

    // Opens the dialog, runs body while it is up, then closes it with its Cancel (Close) button.
    // The nested answers go, in order, to the modal dialogs the body opens.
    void WithDialog(const std::function<void(CBurnDlg&, HWND)>& body, std::vector<std::function<void()>> nested = {}) {
        // The dialog object outlives DoModal and stays until the next WithDialog replaces it, so
        // Progress() and the callback calls have a valid object for the whole run.
        m_dialog = std::make_unique<CBurnDlg>(CWnd::FromHandle(m_owner), m_style.get(), Folder().c_str(),
                                              Header().c_str(), nullptr, m_project);
        bool ran = false;
        // This answer is queued before the nested ones because the burn dialog is the first modal
        // window to open. All of them must be in the queue before DoModal, which does not return
        // until the dialog has closed.
        m_answer.Press(IDC_BURNDLG_BTN_CANCEL, [&](HWND dialog) {
            ran = true;
            body(*m_dialog, dialog);
        });
        for (auto& queue : nested) queue();
        EXPECT_EQ(IDCANCEL, m_dialog->DoModal());
        EXPECT_TRUE(ran) << "the dialog was never up";
    }
    // The Burn button's click; the command runs to its end inside.
    static void Burn(HWND dialog) {
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_BURNDLG_BTN_BURN, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_BURNDLG_BTN_BURN)));
    }
    static void ChooseFolder(HWND dialog, const std::wstring& folder) { SetEdit(dialog, IDC_BURNDLG_EDIT_FOLDER, folder); }
    // Setting the text moves no focus, so the EN_KILLFOCUS that a user causes by leaving the field
    // is sent by hand; the dialog's handler for it has finished when this returns.
    static void SetEdit(HWND dialog, int id, const std::wstring& text) {
        ::SetDlgItemTextW(dialog, id, text.c_str());
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    }
    // BM_CLICK is sent, not posted, so the button's handler has run by the time this returns;
    // ConfirmAbort depends on that to find the question window.
    static void Click(HWND window, int id) { ::SendMessageW(::GetDlgItem(window, id), BM_CLICK, 0, 0); }

    // Must run before WithDialog, so that the dialog finds the value when it opens. The value is a
    // set of bits: the tests use 1 for the disc, 4 for the folder and 5 (1 + 4) for both. A failed
    // ASSERT in here leaves this helper, not the calling test.
    void StoreTarget(DWORD value) {
        DwordReg stored(HKEY_CURRENT_USER, m_key.Path().c_str(), L"BurnTargetOpt", FALSE);
        stored.Set(&value);
        ASSERT_TRUE(stored.Save());
    }
    void StoreBool(LPCWSTR name, BOOL value) {
        BoolReg stored(HKEY_CURRENT_USER, m_key.Path().c_str(), name, FALSE);
        stored.Set(&value);
        ASSERT_TRUE(stored.Save());
    }

    // Null before the first WithDialog and again once a run has destroyed its progress dialog.
    // During a run one of the two kinds exists, and callers get it through the common base class.
    CBurnProgressDlg* Progress() const {
        if (!m_dialog) return nullptr;
        if (m_dialog->GetProgress2PassDlg()) return m_dialog->GetProgress2PassDlg();
        return m_dialog->GetProgress1PassDlg();
    }
    // Cancel in the progress dialog, then Yes to its question: what a user does to abort.
    void ConfirmAbort() {
        CBurnProgressDlg* progress = Progress();
        ASSERT_NE(nullptr, progress);
        // The click returns with the question still open, so the question runs no modal loop of
        // its own and can be searched for and answered from here.
        Click(*progress, IDC_BURN_PROGRESS_BTN_CANCEL);
        struct Search {
            HWND owner;
            HWND found;
        } search = {progress->GetSafeHwnd(), nullptr};
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND wnd, LPARAM lParam) -> BOOL {
                auto* s = reinterpret_cast<Search*>(lParam);
                // Three conditions single out the question among the thread's top-level windows:
                // it is owned by the progress dialog, has a Yes button and is visible. Returning
                // TRUE goes on with the search, FALSE ends it at the first match.
                if (::GetWindow(wnd, GW_OWNER) != s->owner || !::GetDlgItem(wnd, IDC_CONFIRM_BTN_YES) ||
                    !::IsWindowVisible(wnd))
                    return TRUE;
                s->found = wnd;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        ASSERT_NE(nullptr, search.found) << "the abort question is up";
        Click(search.found, IDC_CONFIRM_BTN_YES);
        // Checks that the Yes has been registered before the job goes on, so a later failure
        // cannot be put down to a click that missed.
        ASSERT_TRUE(progress->IsAbortConfirmed());
    }
    // The first report of this pass at or above value runs act (once; the engine calls a copy of
    // the hook, so the mark is shared).
    void When(int pass, int value, std::function<void()> act) {
        auto done = std::make_shared<bool>(false);
        // Setting the hook replaces the previous one, so a run has one When at most. With When(3,
        // 1, f), the report (3, 0) is passed over and the first pass 3 report of 1 or more runs f;
        // reports of other passes do not count.
        m_sim->Burn().onReport = [pass, value, act = std::move(act), done](int type, int v) {
            if (*done || type != pass || v < value) return;
            *done = true;
            // The mark is already set here, so a report that arrives while act is still running
            // does not start it a second time.
            act();
        };
    }
    void TickShutdownWhen(int pass) {
        // Threshold 0 catches the first report of the pass. The box has to be ticked from inside
        // the run, since the progress dialog does not exist before or after it.
        When(pass, 0, [this] {
            ASSERT_NE(nullptr, Progress());
            Click(*Progress(), IDC_BURN_PROGRESS_CHK_SHUTDOWN);
            ASSERT_TRUE(Progress()->m_bShutdownWhenDone);
        });
    }

    std::vector<std::wstring> Texts() const { return m_messages.Texts(); }
    // Needs at least one message shown, since back() on an empty list is undefined; callers check
    // Texts() first.
    const rf::test::BurnMessageAnswer::Shown& LastMessage() const { return m_messages.Seen().back(); }
    // Fetched again on each call because some tests replace the whole drive list between cases,
    // and a kept reference would not follow that.
    SimDrive& Drive() { return m_sim->Drives()[0]; }
    const BurnSettings& Record() { return m_sim->Burn().settings; }
    // The output goes into a subfolder of the chosen folder, not into the folder itself. The plain
    // concatenation relies on the scratch path ending in a backslash.
    std::wstring Target() const { return m_out.Path() + L"My Video"; }
    size_t Count(LPCWSTR call) { return m_sim->Log().Count(call); }
    // The names of the calls after the first call of name, in order.
    std::vector<std::wstring> CallsFrom(LPCWSTR name, size_t count) {
        std::vector<std::wstring> names;
        bool seen = false;
        for (const auto& call : m_sim->Log().Calls()) {
            // The matching call itself is the first entry: CallsFrom(L"IOXUBurnJob::Run", 5) gives
            // Run and the four calls after it. The result is shorter if the log ends early, and
            // empty if the name does not occur.
            seen = seen || call.Name() == name;
            if (seen && names.size() < count) names.push_back(call.Name());
        }
        return names;
    }
    static void ExpectBurnAgain(HWND dialog) {
        EXPECT_EQ(L"IDS_BUTTON_BURN_AGAIN", ItemText(dialog, IDC_BURNDLG_BTN_BURN));
        EXPECT_EQ(L"IDS_CLOSE", ItemText(dialog, IDC_BURNDLG_BTN_CANCEL));
        EXPECT_TRUE(::IsWindowEnabled(dialog));
    }

    rf::test::FakeDriveSystem m_drives;
    rf::test::FakeBurnWait m_waits;
    rf::test::ScratchFolder m_out;
    // Gets the probe messages a test posts. Its count rises when somebody pumps the thread's
    // queue, which shows whether the progress callback did.
    rf::test::TestWindow m_probe{100, 100, false};
    // Declared last, so it is destroyed first, while the scripted drives and waits above still
    // exist.
    std::unique_ptr<CBurnDlg> m_dialog;
};

// --- the outputs ---

TEST_F(BurnDlgRunTest, AFolderBurnWritesTheDvdLayoutAndReportsSuccess) {
    StoreTarget(4);
    std::wstring percentAtSuccess;
    bool progressDisabled = false;
    // The figures are taken while the success message is showing, the last moment the test can
    // reach the progress dialog. If that moment never comes, both variables keep their starting
    // values and the checks at the end fail.
    m_messages.OnShow([&](const rf::test::BurnMessageAnswer::Shown& shown) {
        if (shown.text != L"IDS_BURN_SUCCESS" || !Progress()) return;
        percentAtSuccess = ItemText(*Progress(), IDC_BURN_PROGRESS_STATIC_PERCENT);
        progressDisabled = !Progress()->IsWindowEnabled();
    });
    WithDialog([&](CBurnDlg& dlg, HWND dialog) {
        ChooseFolder(dialog, m_out.Path());
        Burn(dialog);
        EXPECT_FALSE(dlg.IsTwoPass());
        EXPECT_EQ(nullptr, Progress()) << "the progress dialog goes with the run";
        ExpectBurnAgain(dialog);
    });
    for (const wchar_t* f : {L"\\VIDEO_TS\\VIDEO_TS.IFO", L"\\VIDEO_TS\\VIDEO_TS.BUP", L"\\VIDEO_TS\\VTS_01_1.VOB",
                             L"\\VIDEO_TS\\VTS_02_1.VOB", L"\\AUDIO_TS"})
        EXPECT_TRUE(Exists(Target() + f)) << std::string(f, f + wcslen(f));
    ASSERT_EQ((std::vector<std::wstring>{L"IDS_BURN_SUCCESS"}), Texts());
    EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), LastMessage().type);
    EXPECT_EQ(L"IDS_PRODUCT_NAME", LastMessage().caption);
    EXPECT_EQ(L"100 %", percentAtSuccess) << "100 % only at the end of the run";
    EXPECT_TRUE(progressDisabled);
    EXPECT_EQ(0u, Count(L"IOXUDrive::EjectTray")) << "no disc, no eject";
    EXPECT_TRUE(m_shutdown.exits.empty());
}

TEST_F(BurnDlgRunTest, ADiscBurnLeavesTheDiscBurnedWithItsLabelAndOpensTheTray) {
    StoreTarget(1);
    WithDialog([&](CBurnDlg&, HWND dialog) {
        SetEdit(dialog, IDC_BURNDLG_EDIT_VOLUME, L"HOLIDAY");
        Burn(dialog);
        ExpectBurnAgain(dialog);
    });
    EXPECT_EQ((std::vector<std::wstring>{L"IDS_BURN_SUCCESS"}), Texts());
    const SimMedium& disc = Drive().medium;
    EXPECT_FALSE(disc.blank);
    EXPECT_EQ(L"HOLIDAY", disc.label);
    EXPECT_EQ(DISC_DVD, disc.discType);
    // The same number as the files the folder test looks for: the IFO, the BUP and one VOB for
    // each of the two titles.
    ASSERT_EQ(4u, disc.files.size());
    EXPECT_EQ(L"VIDEO_TS\\VTS_02_1.VOB", disc.files.back().path);
    EXPECT_TRUE(Drive().trayOpen) << "ejected";
    EXPECT_FALSE(Drive().locked) << "the checks gave the recorder back";
}

TEST_F(BurnDlgRunTest, AFurtherCopyAsksForTheNextDiscAndBurnsIt) {
    StoreTarget(1);
    // One more medium waits to be inserted. After the run Drive().medium is this second disc, so
    // finding files on it shows that the second copy was really written.
    Drive().nextMedia = {SimMedium()};
    WithDialog([&](CBurnDlg& dlg, HWND dialog) {
        SetEdit(dialog, IDC_BURNDLG_EDIT_COPIES, L"2");
        Burn(dialog);
        EXPECT_TRUE(dlg.IsTwoPass()) << "more than one copy";
    });
    EXPECT_EQ((std::vector<std::wstring>{L"IDS_CHANGE_DISC", L"IDS_BURN_SUCCESS"}), Texts());
    EXPECT_EQ(2u, Record().dwCopies);
    EXPECT_TRUE(Drive().nextMedia.empty()) << "the second disc went in";
    EXPECT_FALSE(Drive().medium.blank);
    EXPECT_EQ(4u, Drive().medium.files.size()) << "and was burned";
}

// --- the progress callback ---

TEST_F(BurnDlgRunTest, AfterAConfirmedAbortTheCallbackAbortsOnceAndAnswersZeroWithoutPumping) {
    StoreTarget(4);
    std::vector<int> answers;
    std::vector<size_t> aborts;
    std::vector<int> probes;
    // Traced over the three rounds: the first callback returns 0, calls Abort and leaves its probe
    // in the queue, so the count is 0. The second returns 1 and pumps out both waiting probes,
    // giving 2. The third pumps its own, giving 3.
    When(3, 1, [&] {
        ConfirmAbort();
        for (int i = 0; i < 3; ++i) {
            ::PostMessageW(m_probe, kProbeMessage, 0, 0);
            answers.push_back(CBurnDlg::BurnProgressCallback(m_dialog.get(), 3, 0, 0, 400));
            // Counted right after each callback and not at the end, because a failed run also logs
            // an Abort of its own.
            aborts.push_back(Count(L"IOXUBurnJob::Abort"));
            probes.push_back(m_probe.Count(kProbeMessage));
        }
    });
    WithDialog([&](CBurnDlg&, HWND dialog) {
        ChooseFolder(dialog, m_out.Path());
        Burn(dialog);
    });
    EXPECT_EQ((std::vector<int>{0, 1, 1}), answers);
    EXPECT_EQ((std::vector<size_t>{1, 1, 1}), aborts) << "one Abort from the callbacks";
    EXPECT_EQ((std::vector<int>{0, 2, 3}), probes) << "no pumping on the abort, every call after it pumps";
    ASSERT_EQ((std::vector<std::wstring>{L"IDS_BURN_ABORT"}), Texts());
    EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), LastMessage().type);
}

TEST_F(BurnDlgRunTest, TheBarsFollowTheJobsTenthsOfAPercent) {
    StoreTarget(4);
    struct Step {
        int type;
        int value;
        int control;
        LPCWSTR shown;
    };
    const struct {
        const char* what;
        BOOL twoPassOption;
        // Values are tenths of a percent, cut down to whole ones: 505 / 10 gives 50, and 1000 is
        // held at 99 so that 100 stays for the end of the run. The order of the steps matters: in
        // the two-pass case 505 and 15 are no multiples of 10, so the figures from 500 and 10
        // before them must still be showing.
        std::vector<Step> steps;
    } cases[] = {
        {"one pass: every value moves the bar, 1000 shows 99",
         FALSE,
         {{3, 505, IDC_BURN_PROGRESS_STATIC_PERCENT, L"50 %"},
          {3, 1000, IDC_BURN_PROGRESS_STATIC_PERCENT, L"99 %"},
          {4, 0, IDC_BURN_PROGRESS_STATIC_PERCENT, L"0 %"},
          {6, 2, IDC_BURN_PROGRESS_STATIC_PERCENT, L"0 %"}}},
        {"two passes: only multiples of 10",
         TRUE,
         {{3, 500, IDC_BURN_PROGRESS_STATIC_PERCENT, L"50 %"},
          {3, 505, IDC_BURN_PROGRESS_STATIC_PERCENT, L"50 %"},
          {3, 1000, IDC_BURN_PROGRESS_STATIC_PERCENT, L"99 %"},
          {4, 10, IDC_BURN_PROGRESS_STATIC_BURN_PERCENT, L"1 %"},
          {4, 15, IDC_BURN_PROGRESS_STATIC_BURN_PERCENT, L"1 %"},
          {4, 1000, IDC_BURN_PROGRESS_STATIC_BURN_PERCENT, L"99 %"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreBool(L"EnableTwoPassOutput", c.twoPassOption);
        std::vector<int> answers;
        std::vector<std::wstring> shown;
        // All steps are fed in from inside the first pass 3 report, with the job held there, so
        // none of its own reports can move the bars between a step and its reading.
        When(3, 0, [&] {
            for (const Step& step : c.steps) {
                answers.push_back(CBurnDlg::BurnProgressCallback(m_dialog.get(), step.type, 0, 0, step.value));
                shown.push_back(ItemText(*Progress(), step.control));
            }
        });
        // The engine's log runs on from case to case; clearing it makes the eject count below
        // belong to this case alone.
        m_sim->Log().Clear();
        WithDialog([&](CBurnDlg& dlg, HWND dialog) {
            ChooseFolder(dialog, m_out.Path());
            Burn(dialog);
            EXPECT_EQ(c.twoPassOption, dlg.IsTwoPass());
        });
        std::vector<std::wstring> expected;
        for (const Step& step : c.steps) expected.push_back(step.shown);
        EXPECT_EQ(expected, shown);
        EXPECT_EQ(std::vector<int>(c.steps.size(), 1), answers);
        EXPECT_EQ(0u, Count(L"IOXUDrive::EjectTray")) << "type 6 with one copy only pumps";
        // Output left behind would make the checks of the next case ask before emptying the
        // folder, as the burn-again test shows.
        rf::test::RemoveTree(Target());
    }
}

// --- failure ---

TEST_F(BurnDlgRunTest, AFailedRunIsReportedWithItsCodeDropsTheShutDownAndEjects) {
    StoreTarget(1);
    // The job fails with E_FAIL half-way through pass 4 (500 of 1000). The shut-down box is ticked
    // at the start of that pass, so the wish is already in place when the failure comes.
    m_sim->Burn().fault = {4, 500, E_FAIL};
    TickShutdownWhen(4);
    WithDialog([&](CBurnDlg&, HWND dialog) {
        Burn(dialog);
        ExpectBurnAgain(dialog);
    });
    WCHAR error[1024] = L"";
    // The expected text comes from the same function as the dialog's, which keeps the comparison
    // independent of the system's language. The code in the message is E_FAIL, 0x80004005, in
    // hexadecimal after an "e".
    GetErrorText(E_FAIL, error, 1024, FALSE);
    ASSERT_EQ(1u, Texts().size());
    EXPECT_EQ(std::wstring(L"IDS_BURN_FAIL\n\nError code: e80004005\n\n") + error, Texts()[0]);
    EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), LastMessage().type);
    // The order matters: the engine is made active again straight after the run, the error is read
    // before Abort is called, and the callback is taken off last.
    EXPECT_EQ((std::vector<std::wstring>{L"IOXUBurnJob::Run", L"IOXUEngine::SetActive", L"IOXUBurnJob::GetLastError",
                                         L"IOXUBurnJob::Abort", L"IOXUBurnJob::SetProgressCallback"}),
              CallsFrom(L"IOXUBurnJob::Run", 5));
    EXPECT_EQ(L"IOXUBurnJob::SetProgressCallback(null, null)", m_sim->Log().LastText(L"IOXUBurnJob::SetProgressCallback"));
    // The one modal window counted is the burn dialog itself.
    EXPECT_EQ(1u, m_answer.Seen().size()) << "no countdown after a failure";
    EXPECT_TRUE(m_shutdown.exits.empty());
    EXPECT_TRUE(Drive().trayOpen) << "the disc is ejected after a failure too";
}

// --- the clean-up after an abort ---

TEST_F(BurnDlgRunTest, AnAbortedRunRemovesOnlyWhatTheChecksMadeItsOwn) {
    // The folder the checks created: emptied and removed, its parent stays.
    StoreTarget(4);
    // The three parts share one scratch folder and build on each other: the target made in the
    // second part, with its notes.txt, is what the third part must find untouched. Messages pile
    // up as well, so the later parts look at the last one.
    const std::wstring created = m_out.Path() + L"New";
    m_messages.Answer(IDYES);  // create it
    When(3, 1, [this] { ConfirmAbort(); });
    WithDialog([&](CBurnDlg&, HWND dialog) {
        ChooseFolder(dialog, created);
        Burn(dialog);
    });
    EXPECT_EQ((std::vector<std::wstring>{L"IDS_CREATE_DVDFOLDER_PATH", L"IDS_BURN_ABORT"}), Texts());
    EXPECT_FALSE(Exists(created));
    EXPECT_TRUE(Exists(m_out.Path()));

    // A target the checks never verified (the project became a VCD after the dialog opened, so
    // the folder was not looked at; the job writes where the dialog put it at the start, the
    // stored folder): the user's files and the partial output stay.
    ASSERT_TRUE(::CreateDirectoryW(Target().c_str(), nullptr));
    ASSERT_TRUE(Touch(Target() + L"\\notes.txt"));
    // The first part's burn stored its own folder, so the stored path is set back before the
    // dialog opens and reads it.
    g_regBurnToFolderPath.Set(m_out.Path().c_str());
    ASSERT_TRUE(g_regBurnToFolderPath.Save());
    When(3, 1, [this] { ConfirmAbort(); });
    WithDialog([&](CBurnDlg& dlg, HWND dialog) {
        // Changed while the dialog is already up, so the dialog has opened for a DVD and the
        // command then meets a VCD.
        m_sim->Project().discType = DISC_VCD;
        Burn(dialog);
        EXPECT_FALSE(dlg.GetOwnsTarget());
    });
    EXPECT_EQ(Target(), std::wstring(Record().wszFolder));
    EXPECT_EQ(L"IDS_BURN_ABORT", Texts().back());
    EXPECT_TRUE(Exists(Target() + L"\\notes.txt"));
    EXPECT_TRUE(Exists(Target() + L"\\VCD")) << "what the job wrote stays too";

    // Disc only: nothing is deleted, not even the folder the edit names.
    m_sim->Project().discType = DISC_DVD;
    StoreTarget(1);
    // Hooked at pass 4, as in the other disc burns here; the folder burns are hooked at pass 3.
    When(4, 1, [this] { ConfirmAbort(); });
    WithDialog([&](CBurnDlg&, HWND dialog) {
        ChooseFolder(dialog, m_out.Path());
        Burn(dialog);
    });
    EXPECT_EQ(L"IDS_BURN_ABORT", Texts().back());
    EXPECT_TRUE(Exists(Target() + L"\\notes.txt"));
    EXPECT_TRUE(Drive().trayOpen) << "an aborted disc is ejected";
}

// --- the shut-down ---

TEST_F(BurnDlgRunTest, ShutDownAfterTheCountdownGoesOnlyThroughTheSeam) {
    StoreTarget(1);
    const struct {
        const char* what;
        bool countdownRunsOut;
        bool openFails;
        // AdjustTokenPrivileges reports success even when it grants nothing; the last error
        // ERROR_NOT_ALL_ASSIGNED is what tells, so the case is scripted through that error.
        DWORD adjustError;
        std::vector<std::wstring> messages;
    } cases[] = {
        {"countdown ran out", true, false, ERROR_SUCCESS, {}},
        {"no token", true, true, ERROR_SUCCESS, {L"OpenProcessToken failed."}},
        {"privilege not granted", true, false, ERROR_NOT_ALL_ASSIGNED, {L"AdjustTokenPrivileges enable failed."}},
        {"countdown cancelled", false, false, ERROR_SUCCESS, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case burns the disc, so each gets a fresh drive; the recorded shut-down calls are
        // cleared for the same reason.
        m_sim->Drives() = {SimDrive()};
        m_shutdown.openFails = c.openFails;
        m_shutdown.adjustError = c.adjustError;
        m_shutdown.opened.clear();
        m_shutdown.looked.clear();
        m_shutdown.adjusted.clear();
        m_shutdown.exits.clear();
        m_shutdown.closed = 0;
        // The two answerers keep their lists over all cases, so sizes taken here mark where this
        // case's entries begin.
        const size_t shownBefore = m_messages.Seen().size();
        const size_t modalBefore = m_answer.Seen().size();
        // Declared inside the loop so that the watch of one case is gone before the next is made;
        // two at once would fight over the static pointer.
        std::unique_ptr<DestroyWatch> watch;
        When(4, 0, [&] {
            ASSERT_NE(nullptr, Progress());
            Click(*Progress(), IDC_BURN_PROGRESS_CHK_SHUTDOWN);
            watch = std::make_unique<DestroyWatch>(Progress()->GetSafeHwnd(), IDC_BURN_PROGRESS_STATIC_PERCENT);
        });
        bool progressGone = false;
        auto countdown = [&](HWND box) {
            progressGone = Progress() == nullptr;
            EXPECT_NE(nullptr, ::GetDlgItem(box, IDC_SHUTDOWN_BTN_NOW)) << "the countdown";
        };
        WithDialog(
            [&](CBurnDlg&, HWND dialog) {
                Burn(dialog);
                ExpectBurnAgain(dialog);
            },
            {[&] {
                // Queued behind the burn dialog's own answer. Ending the box with IDOK plays a
                // countdown that ran out, while pressing its Cancel button plays the user stopping
                // it.
                if (c.countdownRunsOut) m_answer.EndWith(IDOK, countdown);
                else m_answer.Press(IDC_SHUTDOWN_BTN_CANCEL, countdown);
            }});
        ASSERT_EQ(modalBefore + 2, m_answer.Seen().size()) << "the dialog and the countdown";
        EXPECT_TRUE(progressGone) << "the progress dialog went before the countdown";
        ASSERT_TRUE(watch && watch->Destroyed());
        EXPECT_EQ(L"100 %", watch->LastText()) << "the bar was set to 100 first";

        std::vector<std::wstring> shown;
        for (size_t i = shownBefore; i < m_messages.Seen().size(); ++i) {
            shown.push_back(m_messages.Seen()[i].text);
            EXPECT_EQ(static_cast<UINT>(MB_OK), m_messages.Seen()[i].type) << "plain boxes";
        }
        EXPECT_EQ(c.messages, shown) << "no success message";
        EXPECT_FALSE(Drive().trayOpen) << "no eject";
        EXPECT_FALSE(Drive().medium.blank) << "the disc was burned";
        // A cancelled countdown must not even open the process token, and there is nothing further
        // to look at.
        if (!c.countdownRunsOut) {
            EXPECT_TRUE(m_shutdown.opened.empty());
            EXPECT_TRUE(m_shutdown.exits.empty());
            continue;
        }
        EXPECT_EQ((std::vector<DWORD>{TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY}), m_shutdown.opened);
        if (c.openFails) {
            EXPECT_TRUE(m_shutdown.adjusted.empty()) << "no privilege steps without a token";
        } else {
            EXPECT_EQ((std::vector<std::wstring>{L"SeShutdownPrivilege"}), m_shutdown.looked);
            ASSERT_EQ(1u, m_shutdown.adjusted.size());
            EXPECT_EQ(1u, m_shutdown.adjusted[0].PrivilegeCount);
            EXPECT_EQ(static_cast<DWORD>(SE_PRIVILEGE_ENABLED), m_shutdown.adjusted[0].Privileges[0].Attributes);
            EXPECT_EQ(19u, m_shutdown.adjusted[0].Privileges[0].Luid.LowPart);
            // The token handle is closed once, also in the case where the privilege was not
            // granted.
            EXPECT_EQ(1, m_shutdown.closed);
        }
        EXPECT_EQ(0, m_shutdown.foreignTokens);
        // Both failure cases show their message and still go on to ask for the shut-down, so one
        // exit call is expected from each.
        ASSERT_EQ(1u, m_shutdown.exits.size()) << "asked for in every case";
        EXPECT_EQ(static_cast<UINT>(EWX_SHUTDOWN | EWX_FORCE), m_shutdown.exits[0].flags);
        EXPECT_EQ(0x80020003u, m_shutdown.exits[0].reason);
    }
}

// --- burning again ---

TEST_F(BurnDlgRunTest, ASecondBurnFromTheBurnAgainStateRunsLikeTheFirst) {
    StoreTarget(4);
    std::vector<HWND> progressWindows;
    // Set directly and not with When, whose action runs once: this hook has to note a window in
    // both runs.
    m_sim->Burn().onReport = [&](int type, int value) {
        if (type == 3 && value == 0 && Progress()) progressWindows.push_back(Progress()->GetSafeHwnd());
    };
    WithDialog([&](CBurnDlg&, HWND dialog) {
        ChooseFolder(dialog, m_out.Path());
        Burn(dialog);
        ExpectBurnAgain(dialog);
        ASSERT_TRUE(Exists(Target() + L"\\VIDEO_TS\\VTS_02_1.VOB"));
        // The output of the first run is there: the checks ask before emptying it.
        m_messages.Answer(IDYES);
        // The Yes for the question about deleting is queued first, because this call does not
        // return until the second run is over.
        Burn(dialog);
        ExpectBurnAgain(dialog);
    });
    EXPECT_EQ((std::vector<std::wstring>{L"IDS_BURN_SUCCESS", L"IDS_BURN_CONFIRMDELETE", L"IDS_BURN_SUCCESS"}), Texts());
    EXPECT_EQ(2, m_sim->Burn().runs);
    ASSERT_EQ(2u, progressWindows.size()) << "a progress dialog for each run";
    EXPECT_FALSE(::IsWindow(progressWindows[0]));
    EXPECT_TRUE(Exists(Target() + L"\\VIDEO_TS\\VTS_02_1.VOB"));
}

// --- what the command stores and tells the engine ---

TEST_F(BurnDlgRunTest, TheBurnCommandStoresTheChoicesAndPreparesTheEngine) {
    StoreTarget(4);
    m_sim->Project().hardwareEncoders = 1 | 2 | 4;
    m_sim->Project().videoFormat.dwResolution = 5;
    // Traced to the SetMenuFlags check below: 0x100 is 256, and the thumbnail index adds 4, giving
    // 260. The flag that was already set must survive.
    m_sim->Project().menuFlags = 0x100;
    BOOL thumbIndex = TRUE;
    g_regThumbIndex.Set(&thumbIndex);
    g_regThumbIndex.Save();
    const std::wstring chosen = m_out.Path() + L"Chosen";
    ASSERT_TRUE(::CreateDirectoryW(chosen.c_str(), nullptr));
    WithDialog([&](CBurnDlg& dlg, HWND dialog) {
        SetEdit(dialog, IDC_BURNDLG_EDIT_VOLUME, L"HOLIDAY");
        ChooseFolder(dialog, chosen);
        // Drops the calls made while the dialog opened and was filled in, so that the call order
        // checked below starts with the Burn command.
        m_sim->Log().Clear();
        Burn(dialog);
        // The folder is stored as chosen, without the "My Video" subfolder that the output goes
        // into.
        EXPECT_EQ(chosen, rf::test::Str(dlg.GetStoredFolder()));
    });
    // The registry values, each saved at once.
    DwordReg target(HKEY_CURRENT_USER, m_key.Path().c_str(), L"BurnTargetOpt", FALSE);
    // Loaded through fresh objects, so the check sees what reached the registry and not a value
    // still held in memory.
    ASSERT_TRUE(target.Load());
    EXPECT_EQ(4u, target.Get());
    StringReg volume(HKEY_CURRENT_USER, m_key.Path().c_str(), L"DiscVolume", FALSE, FALSE);
    ASSERT_TRUE(volume.Load());
    EXPECT_STREQ(L"HOLIDAY", volume.GetString());
    StringReg folder(HKEY_CURRENT_USER, m_key.Path().c_str(), L"BurnToFolderPath", FALSE, FALSE);
    ASSERT_TRUE(folder.Load());
    EXPECT_EQ(chosen, std::wstring(folder.GetString()));
    BoolReg hardware(HKEY_CURRENT_USER, m_key.Path().c_str(), L"EnableHWTranscode", FALSE);
    ASSERT_TRUE(hardware.Load());
    EXPECT_TRUE(hardware.Get());

    // The engine: thumbnail index on, the preferred encoder of those offered, no x.v.Color for a
    // DVD, the 23.976 format words, the label, and the job run with the engine inactive.
    EXPECT_EQ(L"IOXUMenuAuthoring::SetMenuFlags(260)", m_sim->Log().LastText(L"IOXUMenuAuthoring::SetMenuFlags"));
    EXPECT_EQ(1u, Count(L"IOXUMenuAuthoring::Apply"));
    EXPECT_EQ(L"IOXUEngine::SelectHardwareEncoder(2, 1)", m_sim->Log().LastText(L"IOXUEngine::SelectHardwareEncoder"));
    EXPECT_EQ(L"IOXUEngine::EnableXvColor(0)", m_sim->Log().LastText(L"IOXUEngine::EnableXvColor"));
    EXPECT_EQ(0, m_sim->Project().videoFormat.nFormatState);
    EXPECT_FLOAT_EQ(23.976f, m_sim->Project().videoFormat.fltFrameRate);
    EXPECT_EQ(L"HOLIDAY", m_sim->Burn().volumeLabel);
    // The engine is switched off before the job runs and on again after it.
    EXPECT_EQ((std::vector<std::wstring>{L"IOXUEngine::SetActive", L"IOXUBurnJob::Run", L"IOXUEngine::SetActive"}),
              CallsFrom(L"IOXUEngine::SetActive", 3));
    EXPECT_TRUE(m_sim->Project().active);
    EXPECT_TRUE(Exists(chosen + L"\\My Video\\VIDEO_TS\\VIDEO_TS.IFO"));
    g_regThumbIndex.Load();
}

TEST_F(BurnDlgRunTest, ChoosesTheTwoPassDialogByDiscTypeOptionCopiesAndOutputs) {
    const struct {
        const char* what;
        LONG discType;
        DWORD outputs;
        BOOL option;
        const wchar_t* copies;
        BOOL twoPass;
        bool jobFlag;
    } cases[] = {
        {"VCD disc", DISC_VCD, 1, FALSE, L"1", TRUE, false},
        {"VCD disc, option on", DISC_VCD, 1, TRUE, L"1", TRUE, true},
        {"DVD folder, option on", DISC_DVD, 4, TRUE, L"1", TRUE, false},
        {"DVD disc and folder", DISC_DVD, 5, FALSE, L"1", TRUE, false},
        {"DVD disc, one copy", DISC_DVD, 1, FALSE, L"1", FALSE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_sim->Project().discType = c.discType;
        m_project->SetCapacityCode(c.discType == DISC_VCD ? CAP_CD : CAP_4_7GB);
        m_sim->Drives() = {SimDrive()};
        if (c.discType == DISC_VCD) {
            Drive().medium.type = 4;
            // 358,400 sectors of 2,048 bytes are 734,003,200 bytes, which is 700 * 1,024 * 1,024.
            Drive().medium.freeSectors = 358400;  // 700 MB
        }
        StoreTarget(c.outputs);
        StoreBool(L"EnableTwoPassOutput", c.option);
        WithDialog([&](CBurnDlg& dlg, HWND dialog) {
            // Tests the folder bit, so it holds for 4 and for 5 and leaves the edit alone for
            // disc-only cases.
            if (c.outputs & 4) ChooseFolder(dialog, m_out.Path());
            SetEdit(dialog, IDC_BURNDLG_EDIT_COPIES, c.copies);
            Burn(dialog);
            EXPECT_EQ(c.twoPass, dlg.IsTwoPass());
        });
        EXPECT_EQ(c.jobFlag, (Record().dwFlags & BurnSettings::kTwoPass) != 0);
        EXPECT_EQ(L"IDS_BURN_SUCCESS", Texts().back());
        rf::test::RemoveTree(Target());
    }
}

// --- the memory card ---

class BurnDlgRunCardTest : public BurnDlgRunTest {
protected:
    void SetUp() override {
        BurnDlgRunTest::SetUp();
        rf::test::FakeDrive reader;
        reader.letter = L'X';
        reader.label = L"CARD";
        m_drives.Add(reader);
        Settings().discType = DISC_AVCHD;
        m_project->SetCapacityCode(CAP_SD_CARD);
        // The disc type is set both in the project's settings and in the engine's project, so that
        // the dialog and the job agree on the format.
        m_sim->Project().discType = DISC_AVCHD;
        // Stops here if the project is not in card mode, since the tests below would then exercise
        // another output.
        ASSERT_TRUE(m_project->IsMemoryCardMode());
        ASSERT_TRUE(m_drive.Made()) << "X: in the prefix's dosdevices";
    }
    std::wstring Avchd() const { return m_card.Path() + L"PRIVATE\\AVCHD"; }

    rf::test::ScratchFolder m_card;
    // Must stay below m_card: members are built in order of declaration, and this one needs the
    // folder's path. It is also released first, before the folder it points to.
    rf::test::ScratchDrive m_drive{L'X', m_card.Path()};
};

TEST_F(BurnDlgRunCardTest, ACardBurnWritesTheAvchdStructureUnderPrivate) {
    StoreBool(L"EnableTwoPassOutput", TRUE);
    WithDialog([&](CBurnDlg& dlg, HWND dialog) {
        Burn(dialog);
        EXPECT_TRUE(dlg.IsTwoPass()) << "the option chooses the dialog";
    });
    EXPECT_EQ((std::vector<std::wstring>{L"IDS_BURN_SUCCESS"}), Texts());
    EXPECT_TRUE(Exists(Avchd() + L"\\BDMV\\INDEX.BDM"));
    EXPECT_TRUE(Exists(Avchd() + L"\\BDMV\\STREAM\\00002.MTS"));
    EXPECT_EQ(0u, Record().dwFlags & BurnSettings::kTwoPass) << "but never sets the job's flag on a card";
    EXPECT_EQ(0u, Count(L"IOXUDrive::EjectTray"));
}

TEST_F(BurnDlgRunCardTest, AnAbortRemovesTheAvchdFolderTheCheckMadeEmpty) {
    // CreateDirectoryW makes one level at a time, so PRIVATE has to exist before AVCHD.
    ASSERT_TRUE(::CreateDirectoryW((m_card.Path() + L"PRIVATE").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(Avchd().c_str(), nullptr));
    ASSERT_TRUE(Touch(Avchd() + L"\\old.mts"));
    ASSERT_TRUE(Touch(m_card.Path() + L"PRIVATE\\other.dat"));
    m_messages.Answer(IDYES);  // empty AVCHD
    When(3, 1, [this] { ConfirmAbort(); });
    WithDialog([&](CBurnDlg&, HWND dialog) { Burn(dialog); });
    EXPECT_EQ((std::vector<std::wstring>{L"IDS_BURN_CONFIRMDELETE", L"IDS_BURN_ABORT"}), Texts());
    // The Yes let the check empty this folder, which made it the run's own to remove; PRIVATE
    // above it holds a foreign file and must remain.
    EXPECT_FALSE(Exists(Avchd()));
    EXPECT_TRUE(Exists(m_card.Path() + L"PRIVATE\\other.dat")) << "the rest of the card stays";
}

// Not part of the suite: the progress dialog in the middle of a folder burn and the dialog in the
// burn-again state, with the shipped English texts, for a person to look at.
//   burnrun_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes burn_run_progress.png and burn_dlg_again.png (see SaveWindowPng in tests/skin/SkinScreen.h).
TEST_F(BurnDlgRunTest, DISABLED_SaveScreenshots) {
    CLangStringTable texts(rf::test::WineFolder(RF_LANGUAGE_DIR).c_str(), 0);
    CLangStringTable* previous = g_pLangStringTable;
    // The table and the InterOp file below are locals reached through global pointers, so the
    // pointers are set back at the end, before the objects go.
    g_pLangStringTable = &texts;
    // The bars find their images through the host's InterOp "SkinFolder", as in the module.
    ASSERT_TRUE(rf::test::WriteUtf16(m_out / L"interop.ini", L"\xFEFF[InterOp]\nSkinFolder=" + Folder() + L"\n"));
    CInterOpFile interOp((m_out / L"interop.ini").c_str());
    g_pInterOpFile = &interOp;
    // The window is repainted at once, since one picture is taken inside a progress report, where
    // waiting paint messages may not have been handled yet.
    auto shoot = [](HWND wnd, const wchar_t* name) {
        ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        EXPECT_TRUE(rf::test::SaveWindowPng(wnd, true, name));
    };
    StoreTarget(4);
    m_sim->Burn().titleFileBytes = 8 * 1024 * 1024;
    // The first report of 500 or more is about half-way through pass 3, so the picture shows a
    // partly filled bar.
    When(3, 500, [&] { shoot(*Progress(), L"burn_run_progress.png"); });
    WithDialog([&](CBurnDlg&, HWND dialog) {
        ChooseFolder(dialog, m_out.Path());
        Burn(dialog);
        shoot(dialog, L"burn_dlg_again.png");
    });
    g_pInterOpFile = nullptr;
    g_pLangStringTable = previous;
}

}  // namespace
