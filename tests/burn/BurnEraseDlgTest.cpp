// The erase dialog: erasing by hand with the progress read-out and bar, what Cancel and the close
// item do meanwhile, the automatic erase and its failures, and the drive controls, all against
// the simulated recorders.
#include "burn/BurnEraseDlg.h"

#include "tests/burn/BurnDialogFixture.h"

#include <functional>
#include <vector>

namespace {

using rf::test::BurnMessageAnswer;
using rf::test::Str;

// A window that runs a function for each message posted to it: posted from inside an engine
// call, it runs when the dialog's erase loop next dispatches the thread's messages.
class Spy {
public:
    Spy() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Spy::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"RfBurnSpy";
        ::RegisterClassW(&wc);  // already there for the next test
        // HWND_MESSAGE makes a message-only window that is never shown. Proc already runs during
        // this call, before GWLP_USERDATA holds the Spy; it then finds a null pointer and falls
        // through to DefWindowProcW.
        m_hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
        ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Spy() { ::DestroyWindow(m_hwnd); }
    Spy(const Spy&) = delete;
    Spy& operator=(const Spy&) = delete;

    // Each call adds one function and one WM_APP, so the two stay paired and functions run in the
    // order they were posted. They run after Post has returned, so whatever they capture by
    // reference must still exist then.
    void Post(std::function<void()> run) {
        m_pending.push_back(std::move(run));
        ::PostMessageW(m_hwnd, WM_APP, 0, 0);
    }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<Spy*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg == WM_APP && self && !self->m_pending.empty()) {
            // The function is moved out and its entry erased before it runs. It may call Post
            // itself or dispatch messages, and either would change m_pending while one of its
            // elements was still in use.
            const std::function<void()> run = std::move(self->m_pending.front());
            self->m_pending.erase(self->m_pending.begin());
            run();
            return 0;
        }
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    HWND m_hwnd = nullptr;
    std::vector<std::function<void()>> m_pending;
};

class BurnEraseDlgTest : public rf::test::BurnDialogTest {
protected:
    void SetUp() override {
        BurnDialogTest::SetUp();
        // D holds a written, erasable disc, so erasing is offered at once. E keeps what Recorder
        // gives it, a blank disc that is not erasable, and serves as the opposite case.
        rf::sim::SimDrive rewritable = rf::test::Recorder('D', "DVDRW A", "1.00");
        rewritable.medium.blank = false;
        rewritable.medium.erasable = true;
        m_sim->Drives() = {rewritable, rf::test::Recorder('E', "DVDRW B", "2.00")};
    }
    // The observers capture locals of a test by reference. A test that leaves on a failed ASSERT,
    // or does not clear its observer itself, would otherwise leave one pointing at variables
    // already gone.
    void TearDown() override { m_sim->Log().SetObserver(nullptr); }

    std::unique_ptr<CBurnEraseDlg> Make(BOOL autoErase) {
        return std::make_unique<CBurnEraseDlg>(CWnd::FromHandle(m_owner), m_style.get(), Folder().c_str(),
                                               Header().c_str(), m_project, autoErase);
    }
    // An automatic run ends by itself; ModalAnswer leaves it alone, and a timer ends it with -2
    // should it hang.
    INT_PTR RunAutomatic() {
        m_dialog = Make(TRUE);
        m_answer.SetSkip([this](HWND hwnd) { return CWnd::FromHandlePermanent(hwnd) == m_dialog.get(); });
        s_running = m_dialog.get();
        // A timer without a window has its function called by whichever loop dispatches messages,
        // DoModal's included. The -2 it ends with after 20 seconds fails the tests, which expect
        // IDOK or IDCANCEL.
        const UINT_PTR cap = ::SetTimer(nullptr, 0, 20000, &EndHungDialog);
        const INT_PTR result = m_dialog->DoModal();
        ::KillTimer(nullptr, cap);
        s_running = nullptr;
        return result;
    }
    static void CALLBACK EndHungDialog(HWND, UINT, UINT_PTR, DWORD) {
        // A timer function gets no context pointer, hence the static. RunAutomatic sets it back to
        // null because KillTimer does not remove a WM_TIMER already queued, and a late one must
        // not touch a finished dialog.
        if (s_running) s_running->EndDialog(-2);
    }
    // The Cancel button's command, as a click posts it.
    static void PostCancel(HWND dialog) {
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_BURNERASE_BTN_CANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_BURNERASE_BTN_CANCEL)));
    }
    static CGSelectSlider* Progress(HWND dialog) {
        return DYNAMIC_DOWNCAST(CGSelectSlider, Item(dialog, IDC_BURNERASE_SLIDER_PROGRESS));
    }

    static CDialog* s_running;
    std::unique_ptr<CBurnEraseDlg> m_dialog;
    Spy m_spy;
};

CDialog* BurnEraseDlgTest::s_running = nullptr;

TEST_F(BurnEraseDlgTest, ErasesByHandWithTheProgressShownAndIgnoresCancelMeanwhile) {
    // Quick passes 1 to Erase and full passes 2. The read-outs are those seen while the status
    // still says erasing; 100 % is not among them because it is checked when the success message
    // shows.
    const struct {
        const char* what;
        bool full;
        std::wstring erase;
        std::vector<std::wstring> readouts;
    } cases[] = {
        {"quick", false, L"IOXUDiscAccess::Erase(1, 0, 0)", {L" 50 %"}},
        {"full", true, L"IOXUDiscAccess::Erase(2, 0, 0)", {L" 20 %", L" 40 %", L" 60 %", L" 80 %"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left the disc blank; without this the full erase would find nothing
        // erasable to start from.
        m_sim->Drives()[0].medium.blank = false;
        m_sim->Log().Clear();
        m_dialog = Make(FALSE);
        HWND dialog = nullptr;
        const HWND* shown = &dialog;  // set once the dialog is up
        const size_t before = m_messages.Seen().size();
        std::vector<std::wstring> readouts;
        bool checkedDuringErase = false;
        // The observer runs inside the engine call, before the dialog can show what the poll
        // reports. It therefore posts its checks, one function for each poll, to run after the
        // dialog has updated.
        m_sim->Log().SetObserver([&](const rf::sim::SimCall& call) {
            if (call.Name() != L"IOXUDiscAccess::WaitEraseProgress") return;
            m_spy.Post([&] {
                // The last poll's message comes after the erase: only the polls during it count.
                if (ItemText(*shown, IDC_BURNERASE_STATIC_DISCSTATUS) != L"IDS_STATIC_STATUS_ERASING") return;
                const std::wstring readout = ItemText(*shown, IDC_BURNERASE_STATIC_PERCENT);
                readouts.push_back(readout);
                CGSelectSlider* bar = Progress(*shown);
                // _wtoi skips the leading space and stops at the next one, so L" 40 %" gives 40.
                // The bar must then be filled from 0 to 40 with its thumb at 40.
                const int percent = _wtoi(readout.c_str());
                EXPECT_EQ(0, bar->GetSelLPos());
                EXPECT_EQ(percent, bar->GetSelRPos());
                EXPECT_EQ(percent, bar->GetIndexThumbPos());
                // Read-outs are collected at each poll during the erase, but the checks below run
                // once: a full erase would otherwise send the closing commands four times.
                if (checkedDuringErase) return;
                checkedDuringErase = true;
                EXPECT_EQ(L"IDS_STATIC_STATUS_ERASING", ItemText(*shown, IDC_BURNERASE_STATIC_DISCSTATUS));
                EXPECT_FALSE(Enabled(*shown, IDC_BURNERASE_BTN_CANCEL));
                EXPECT_FALSE(Enabled(*shown, IDC_BURNERASE_COMBO_DRIVE));
                EXPECT_TRUE(CloseGreyed(*shown));
                // Neither the Cancel command nor the close item ends the dialog now.
                ::SendMessageW(*shown, WM_COMMAND, MAKEWPARAM(IDC_BURNERASE_BTN_CANCEL, BN_CLICKED),
                               reinterpret_cast<LPARAM>(::GetDlgItem(*shown, IDC_BURNERASE_BTN_CANCEL)));
                ::SendMessageW(*shown, WM_SYSCOMMAND, SC_CLOSE, 0);
                ::SendMessageW(*shown, WM_COMMAND, IDCANCEL, 0);
                // The three messages were sent, not posted, so their handlers have finished by
                // now. Ending the dialog would have hidden it.
                EXPECT_TRUE(::IsWindowVisible(*shown));
            });
        });
        // While the success box is up the dialog still shows 100 %. Clearing the read-out and
        // giving back the controls comes after the box, so those checks are posted and run later
        // from the dialog's loop.
        m_messages.OnShow([&](const BurnMessageAnswer::Shown&) {
            EXPECT_EQ(L" 100 %", ItemText(*shown, IDC_BURNERASE_STATIC_PERCENT));
            EXPECT_EQ(100, Progress(*shown)->GetSelRPos());
            m_spy.Post([&] {
                // After the erase: the label alone, the bar back at 0, the controls back.
                EXPECT_EQ(L"", ItemText(*shown, IDC_BURNERASE_STATIC_PERCENT));
                EXPECT_EQ(0, Progress(*shown)->GetSelRPos());
                EXPECT_EQ(0, Progress(*shown)->GetIndexThumbPos());
                EXPECT_EQ(L"IDS_STATIC_STATUS_BLANK", ItemText(*shown, IDC_BURNERASE_STATIC_DISCSTATUS));
                EXPECT_TRUE(Enabled(*shown, IDC_BURNERASE_BTN_CANCEL));
                EXPECT_FALSE(CloseGreyed(*shown));
                PostCancel(*shown);
            });
        });
        // This function sees the dialog before the button is pressed. It fills in the handle that
        // the observer and the message hook read through shown, and ticks Full where the case asks
        // for it.
        m_answer.Press(IDC_BURNERASE_BTN_ERASE, [&](HWND up) {
            dialog = up;
            EXPECT_EQ(L"IDS_CAPTION_ERASE_DLG", rf::test::TextOf(up));
            EXPECT_EQ(L"IDS_STATIC_STATUS_ERASABLE", ItemText(up, IDC_BURNERASE_STATIC_DISCSTATUS));
            EXPECT_TRUE(Enabled(up, IDC_BURNERASE_BTN_ERASE));
            EXPECT_EQ(1, Button(up, IDC_BURNERASE_CHECK_QUICK)->GetCheck());
            EXPECT_EQ(0, Button(up, IDC_BURNERASE_CHECK_FULL)->GetCheck());
            EXPECT_EQ(L"", ItemText(up, IDC_BURNERASE_STATIC_PERCENT)) << "the module has no string 11814";
            if (c.full) ::SendMessageW(::GetDlgItem(up, IDC_BURNERASE_CHECK_FULL), BM_CLICK, 0, 0);
            EXPECT_EQ(c.full ? 0 : 1, Button(up, IDC_BURNERASE_CHECK_QUICK)->GetCheck());
            EXPECT_EQ(c.full ? 1 : 0, Button(up, IDC_BURNERASE_CHECK_FULL)->GetCheck());
        });
        // A manual erase leaves the dialog open, so IDCANCEL comes from the PostCancel after the
        // checks. Both hooks are then removed, as they refer to locals of this pass.
        EXPECT_EQ(IDCANCEL, m_dialog->DoModal());
        m_sim->Log().SetObserver(nullptr);
        m_messages.OnShow(nullptr);
        EXPECT_EQ(c.readouts, readouts);
        ASSERT_EQ(before + 1, m_messages.Seen().size());
        const BurnMessageAnswer::Shown& box = m_messages.Seen().back();
        EXPECT_EQ(L"IDS_ERASE_SUCCESS", box.text);
        EXPECT_EQ(L"IDS_PRODUCT_NAME", box.caption);
        EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), box.type);
        EXPECT_EQ(c.erase, m_sim->Log().LastText(L"IOXUDiscAccess::Erase"));
        EXPECT_EQ(L"IOXUDiscAccess::WaitEraseProgress(100, ptr, ptr)",
                  m_sim->Log().LastText(L"IOXUDiscAccess::WaitEraseProgress"));
        EXPECT_TRUE(m_sim->Drives()[0].medium.blank);
        EXPECT_EQ(0u, m_sim->Log().Placeholders().size());
    }
}

TEST_F(BurnEraseDlgTest, AnAutomaticEraseStartsItselfQuicklyAndEndsWithOk) {
    // No button is pressed in this test, so IDOK has to come from the dialog itself.
    EXPECT_EQ(IDOK, RunAutomatic());
    EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUDiscAccess::Erase"));
    EXPECT_EQ(L"IOXUDiscAccess::Erase(1, 0, 0)", m_sim->Log().LastText(L"IOXUDiscAccess::Erase"));
    EXPECT_TRUE(m_messages.Seen().empty()) << "no success message";
    EXPECT_TRUE(m_sim->Drives()[0].medium.blank);
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUDiscAccess::GetDiscInfo")) << "an automatic erase reads no status";
}

TEST_F(BurnEraseDlgTest, AnAutomaticEraseThatIsRefusedOrFailsStaysOpenWithoutOk) {
    // The first case is refused as soon as Erase is called; in the second the erase runs and its
    // result reports the failure. That difference shows in the disc status expected at the end.
    const struct {
        const char* what;
        const wchar_t* op;
        HRESULT answer;
        const wchar_t* message;
    } cases[] = {
        {"the drive is not ready", L"IOXUDiscAccess::Erase", OXU_E_DRIVE_NOT_READY, L"IDS_DRIVE_NOT_READY"},
        {"the erase failed", L"IOXUDiscAccess::GetEraseResult", E_FAIL, L"IDS_ERASE_FAIL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_sim->Drives()[0].medium.blank = false;
        m_sim->Log().Clear();
        m_sim->Log().Script(c.op, c.answer);
        std::vector<std::wstring> statusAfter;
        // The owner is copied because box belongs to this call, while statusAfter outlives DoModal
        // and can be taken by reference. The posted PostCancel is what ends the run.
        m_messages.OnShow([&](const BurnMessageAnswer::Shown& box) {
            // Once the command is done: a manual dialog with the disc read again.
            m_spy.Post([&, owner = box.owner] {
                statusAfter.push_back(ItemText(owner, IDC_BURNERASE_STATIC_DISCSTATUS));
                PostCancel(owner);
            });
        });
        const size_t before = m_messages.Seen().size();
        EXPECT_EQ(IDCANCEL, RunAutomatic()) << "never IDOK";
        m_messages.OnShow(nullptr);
        ASSERT_EQ(before + 1, m_messages.Seen().size()) << "one box, no retries";
        EXPECT_EQ(c.message, m_messages.Seen().back().text);
        EXPECT_EQ(static_cast<UINT>(MB_OK), m_messages.Seen().back().type);
        EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUDiscAccess::Erase"));
        // With E_FAIL the simulated erase has already run, so the disc reads blank although the
        // dialog reports a failure. A refused Erase leaves the disc as it was, still erasable.
        const std::wstring expected = c.answer == E_FAIL ? L"IDS_STATIC_STATUS_BLANK" : L"IDS_STATIC_STATUS_ERASABLE";
        EXPECT_EQ(std::vector<std::wstring>{expected}, statusAfter);
    }
}

TEST_F(BurnEraseDlgTest, AnAutomaticEraseOfADriveThatCannotBeAttachedTurnsManualAndShowsWhy) {
    m_sim->Drives()[0].trayOpen = true;
    std::wstring statusAfter;
    int attaches = 0;
    // No message box appears in this case, so OnShow cannot mark the moment and the attach calls
    // do it. The || stops at other calls, so attaches counts AttachDrive alone: 1 returns, 2 posts
    // the check, later ones return.
    m_sim->Log().SetObserver([&](const rf::sim::SimCall& call) {
        // The first attach is the erase's; the second reads the status once it gave up.
        if (call.Name() != L"IOXUDiscAccess::AttachDrive" || ++attaches != 2) return;
        m_spy.Post([&] {
            const HWND dialog = m_dialog->GetSafeHwnd();
            statusAfter = ItemText(dialog, IDC_BURNERASE_STATIC_DISCSTATUS);
            PostCancel(dialog);
        });
    });
    EXPECT_EQ(IDCANCEL, RunAutomatic());
    EXPECT_EQ(L"IDS_DRIVE_NOT_READY", statusAfter);
    EXPECT_TRUE(m_messages.Seen().empty()) << "silently";
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUDiscAccess::Erase"));
}

TEST_F(BurnEraseDlgTest, TheEraseButtonFollowsTheDiscAndTheRecorderPickSurvivesRefreshes) {
    m_dialog = Make(FALSE);
    m_answer.Press(IDC_BURNERASE_BTN_CANCEL, [&](HWND dialog) {
        CGComboBox* drives = Combo(dialog, IDC_BURNERASE_COMBO_DRIVE);
        // A failed ASSERT here returns from this function, not from the test.
        ASSERT_NE(nullptr, drives);
        EXPECT_EQ((std::vector<std::wstring>{L"D: ACME DVDRW A 1.00", L"E: ACME DVDRW B 2.00"}),
                  rf::test::Entries(*drives));
        EXPECT_TRUE(Enabled(dialog, IDC_BURNERASE_BTN_ERASE)) << "D holds a rewritable disc";
        drives->OnListPick(1);
        EXPECT_EQ(L"IDS_STATIC_STATUS_BLANK", ItemText(dialog, IDC_BURNERASE_STATIC_DISCSTATUS));
        EXPECT_FALSE(Enabled(dialog, IDC_BURNERASE_BTN_ERASE)) << "E's blank disc is no rewritable";
        ::SendMessageW(::GetDlgItem(dialog, IDC_BURNERASE_BTN_REFRESH), BM_CLICK, 0, 0);
        // The drives are listed by the engine again, as the count of 3 below shows, so the
        // selection has to be restored and not just left alone.
        EXPECT_EQ(1, drives->GetCurSel()) << "the refresh keeps E";
        EXPECT_FALSE(Enabled(dialog, IDC_BURNERASE_BTN_ERASE));
        ::SendMessageW(dialog, WM_DEVICECHANGE, 0x8000 /* DBT_DEVICEARRIVAL */, 0);
        EXPECT_EQ(1, drives->GetCurSel()) << "so does a device change";
        EXPECT_EQ(3u, m_sim->Log().Count(L"IOXUBurningEngine::GetDriveCount")) << "at start, refresh, device change";
        ::SendMessageW(::GetDlgItem(dialog, IDC_BURNERASE_BTN_EJECT), BM_CLICK, 0, 0);
        EXPECT_TRUE(m_sim->Drives()[1].trayOpen);
        EXPECT_EQ(L"IOXUDrive::EjectTray(1)", m_sim->Log().LastText(L"IOXUDrive::EjectTray"));
        // Ejecting refreshes the status by itself; no click on Refresh comes between.
        EXPECT_EQ(L"IDS_DRIVE_NOT_READY", ItemText(dialog, IDC_BURNERASE_STATIC_DISCSTATUS));
        EXPECT_FALSE(Enabled(dialog, IDC_BURNERASE_BTN_ERASE));
    });
    EXPECT_EQ(IDCANCEL, m_dialog->DoModal());
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUDiscAccess::Erase"));
}

}  // namespace
