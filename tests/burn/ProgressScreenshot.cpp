// Not part of the suite: saves what the progress dialogs look like, for a person to look at.
//   progressdlg_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes progress_dlg.png, progress_dlg_compact.png, kvn_progress_dlg.png, burn_progress_dlg.png,
// burn_progress_2pass_dlg.png and shutdown_countdown.png (see SaveWindowPng in SkinScreen.h).
#include "burn/AutoShutDownCountDlg.h"
#include "burn/KvnProgressDlg.h"
#include "burn/Progress1PassDlg.h"
#include "burn/Progress2PassDlg.h"
#include "burn/ProgressDlg.h"

#include "data/Skinpack/Resource.h"
#include "platform/skinplan/Skinplan.h"
#include "res/resource.h"
#include "tests/burn/ProgressTestSupport.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/ModalAnswer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Puts each progress dialog into a fixed, typical state and saves a picture of it. The two burn
// dialogs read their time from this variable through a replaced clock function, so the test moves
// it by hand and then sends the timer message itself. The skin style is created once and shared by
// the burn dialogs and the shutdown countdown, which comes last because it runs modally and has to
// be photographed from a callback.
clock_t g_now = 0;
clock_t FakeNow() { return g_now; }

// Repaints the frame and all children at once, then lets queued messages through, so that the
// picture does not catch a half-drawn window.
void Shoot(HWND wnd, const wchar_t* name) {
    ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    rf::test::PumpMessages();
    EXPECT_TRUE(rf::test::SaveWindowPng(wnd, true, name));
}

class ProgressScreenshot : public rf::test::ProgressTest {};

TEST_F(ProgressScreenshot, DISABLED_SaveScreenshotsOfTheDialogs) {
    {
        CProgressDlg dialog(CWnd::FromHandle(owner));
        ASSERT_TRUE(dialog.Create(IDD_PROGRESS, CWnd::FromHandle(owner)));
        dialog.SetWindowText(L"Importing [40%]");
        dialog.Show(SW_SHOW);
        // The long texts here and below show how a line that may not fit is drawn.
        dialog.SetText(L"Importing \"Summer holiday, the second camera's long take at the beach.mpg\"", FALSE);
        dialog.SetText(L"Clip 2 of 5", TRUE);
        dialog.SetPos(40, FALSE);
        dialog.SetPos(75, TRUE);
        Shoot(dialog, L"progress_dlg.png");
        // Reuses the same dialog, so the second picture shows the change from the two-bar to the
        // compact layout.
        dialog.ShowBar(TRUE, SW_HIDE);
        dialog.SetText(L"Reading the project's titles and chapters, one at a time, with a very long line", TRUE);
        Shoot(dialog, L"progress_dlg_compact.png");
    }
    {
        CKvnProgressDlg dialog;
        ASSERT_TRUE(dialog.Create(IDD_KVN_PROGRESS, CWnd::FromHandle(owner)));
        dialog.SetWindowText(L"Applying the menu template [60%]");
        dialog.CenterWindow();
        dialog.Show(SW_SHOW);
        dialog.SetPos(60);
        Shoot(dialog, L"kvn_progress_dlg.png");
    }

    const std::wstring skin = rf::test::ProgressSkinFolder();
    CSkinplan style(skin.c_str(), (skin + L"DefaultStyle.xml").c_str(), nullptr, nullptr);
    const BurnProgressClock saved = g_burnProgressClock;
    g_burnProgressClock.Now = FakeNow;
    int project = 0;
    // Gives the dialogs a non-null project pointer with no Cinebay behind it, so the test may only
    // drive steps that do not look into the project.
    Cinebay* standIn = reinterpret_cast<Cinebay*>(&project);
    {
        CProgress1PassDlg dialog(CWnd::FromHandle(owner), &style, skin.c_str(), (skin + L"Resource.h").c_str(), nullptr,
                                 standIn);
        ASSERT_TRUE(dialog.Create(IDD_BURN_PROGRESS, CWnd::FromHandle(owner)));
        g_now = 0;
        dialog.StartTimer();
        // The C clock runs at 1000 ticks a second on Windows, so progress is reported at 95
        // seconds and the timer message below arrives at 96.
        g_now = 95000;
        dialog.SetPercent(42.5f);
        g_now = 96000;
        dialog.SendMessage(WM_TIMER, CBurnProgressDlg::kTimerId);
        dialog.ShowWindow(SW_SHOW);
        Shoot(dialog, L"burn_progress_dlg.png");
    }
    {
        CProgress2PassDlg dialog(CWnd::FromHandle(owner), &style, skin.c_str(), (skin + L"Resource.h").c_str(), nullptr,
                                 standIn);
        ASSERT_TRUE(dialog.Create(IDD_BURN_PROGRESS, CWnd::FromHandle(owner)));
        g_now = 0;
        dialog.StartTimer();
        g_now = 600000;
        dialog.SetBurnPercent(30);
        g_now = 601000;
        dialog.SendMessage(WM_TIMER, CBurnProgressDlg::kTimerId);
        // Ticks the shutdown box as a click would, so that the picture shows it checked.
        dialog.SendDlgItemMessage(IDC_BURN_PROGRESS_CHK_SHUTDOWN, BM_CLICK);
        dialog.ShowWindow(SW_SHOW);
        Shoot(dialog, L"burn_progress_2pass_dlg.png");
    }
    // The clock is global, so the saved one is put back before other code uses it.
    g_burnProgressClock = saved;

    rf::test::ModalAnswer answer;
    rf::test::EndLayerDialogsToo(answer);
    CAutoShutDownCountDlg countdown(CWnd::FromHandle(owner), &style, skin.c_str(), (skin + L"Resource.h").c_str());
    // The callback runs while DoModal is still waiting, the only time the window can be captured;
    // the dialog then ends with IDCANCEL.
    answer.EndWith(IDCANCEL, [](HWND shown) {
        ::KillTimer(shown, CAutoShutDownCountDlg::kTimerId);
        // With the real timer stopped, exactly three ticks are sent by hand, so the countdown
        // shows the same number on each run.
        for (int i = 0; i < 3; ++i) ::SendMessageW(shown, WM_TIMER, CAutoShutDownCountDlg::kTimerId, 0);
        Shoot(shown, L"shutdown_countdown.png");
    });
    EXPECT_EQ(IDCANCEL, countdown.DoModal());
}

}  // namespace
