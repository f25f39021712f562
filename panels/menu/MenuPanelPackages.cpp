// Installing menu-template packages (".qsm") from the menu page: the import button's files and
// the community room's downloads. Each package goes to the host's installer, Fxsieve, which
// unpacks it and has the host import the template; the host's IReelforge::ImportFile then routes
// 4026 to this page, which marks the waiting package done (MenuPanel.cpp). Meanwhile the progress
// dialog advances with time, driven by the page's 200-ms timer 4026; its Cancel (4000) stops the
// run at the next message.
#include "panels/menu/MenuPanel.h"

#include "burn/ProgressDlg.h"
#include "core/LangStringTable.h"
#include "core/MessagePump.h"
#include "core/Paths.h"
#include "panels/import/PackageInstallWait.h"
#include "res/resource.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

constexpr UINT_PTR kPackageTimer = CPackageInstallWait::kTimerId;

}  // namespace

void CMenuPanel::StopPackageTimer() {
    if (m_nPackageTimer && GetSafeHwnd()) KillTimer(kPackageTimer);
    m_nPackageTimer = 0;
}

// Line 0 with the caption and bar 0 at percent.
void CMenuPanel::ShowPackageLine(const CString& text, int percent) {
    if (!m_pPackageProgress) return;
    m_pPackageProgress->SetText(text, FALSE);
    m_pPackageProgress->SetWindowText(CPackageInstallWait::FormatCaption(LangText(L"IDS_INSTALL_QSMMENU_CAPTION"), percent));
    m_pPackageProgress->SetPos(percent, FALSE);
}

HRESULT CMenuPanel::InstallTemplatePackage(const CStringArray& paths, BOOL silent) {
    // One run at a time: a request that comes through the run's own message loop (the community
    // room's, say) must not take over its dialog, timer or words.
    if (m_pPackageProgress) return E_PENDING;
    m_bPackageStop = TRUE;
    std::unique_ptr<CProgressDlg> dialog(new (std::nothrow) CProgressDlg(this));
    if (!dialog) return E_OUTOFMEMORY;
    if (!dialog->Create(IDD_PROGRESS, this)) return E_OUTOFMEMORY;
    m_pPackageProgress = dialog.get();

    const INT_PTR count = paths.GetSize();
    const CString extracting = LangText(L"IDS_EXTRACTING_QSMMENU_CAPTION");
    const CString sub = LangText(L"IDS_STATIC_TITLE_IMPORT_SUB");
    const auto extractingLine = [&](const CString& package) {
        return CPackageInstallWait::FormatPathLine(extracting, package);
    };

    // The page is a child window: the dialog goes on top instead of the page behind it.
    dialog->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_bPackageSingle = count <= 1 ? TRUE : FALSE;
    if (m_bPackageSingle) {
        // One bar, set up before the dialog shows. Cancel stays: a package that never comes back
        // could otherwise only be waited out.
        dialog->ShowBar(FALSE, SW_SHOW);
        dialog->ShowBar(TRUE, SW_HIDE);
        dialog->CenterWindow();
    }
    ShowPackageLine(CString(), 0);
    dialog->Show(SW_SHOW);
    dialog->SetFocus();
    m_bPackageStop = FALSE;

    PumpQueuedMessages();
    ShowPackageLine(extractingLine(CString()), 0);
    dialog->UpdateWindow();
    PumpQueuedMessages();
    g_packageInstallClock.Sleep(100);
    StopPackageTimer();

    const float step = count > 0 ? 100.0f / static_cast<float>(count) : 100.0f;
    float overall = 0.0f;
    INT_PTR next = 0;
    m_bPackageDone = FALSE;
    CPackageInstallWait wait(m_packageWaitLimitMs);
    BOOL firstUpdate = TRUE;
    BOOL reported = FALSE;

    while (next < count && !m_bPackageStop) {
        if (!m_nPackageTimer && !m_bPackageDone) {
            m_nPackageTimer = SetTimer(kPackageTimer, CPackageInstallWait::kTimerMs, nullptr);
            // Without the timer the wait still wakes every tick; the package must still count
            // as waiting, or it would be started again.
            if (!m_nPackageTimer) m_nPackageTimer = kPackageTimer;
            m_bPackageDone = FALSE;
            wait.Start();
            firstUpdate = TRUE;
            overall = std::min(100.0f, overall + step);
            m_strCurrentPackage = paths[next];
            // With one package the bar is the time-driven one from the start: its share (all of
            // it) first would make the bar jump to the end and back to 0.
            ShowPackageLine(extractingLine(m_strCurrentPackage), m_bPackageSingle ? 0 : static_cast<int>(overall));
            const CString installer = CPackageInstallWait::FindInstaller();
            // Every package but the last is installed without a word from the installer.
            const BOOL quiet = silent && next + 1 < count;
            if (!CPackageInstallWait::StartInstaller(m_hWnd, installer, m_strCurrentPackage, quiet)) {
                // Nothing will ever report it: done at once, and the user hears of it once a run.
                m_bPackageDone = TRUE;
                if (!reported) {
                    reported = TRUE;
                    ShowMessage(L"IDS_INSTALL_QSMMENU_FAILED", L"IDS_MSG_CAPTION_ERROR", MB_OK | MB_ICONERROR);
                }
            }
        } else if (!m_bPackageDone) {
            const CPackageInstallWait::Step taken = wait.Pump(
                [&](int percent) {
                    if (!m_nPackageTimer || m_bPackageStop || !m_pPackageProgress) return;
                    if (m_bPackageSingle) {
                        ShowPackageLine(extractingLine(m_strCurrentPackage), percent);
                    } else {
                        const int shown = firstUpdate ? 0 : percent;
                        m_pPackageProgress->SetText(CPackageInstallWait::FormatPercentLine(sub, shown), TRUE);
                        m_pPackageProgress->SetPos(shown, TRUE);
                    }
                    firstUpdate = FALSE;
                },
                &m_bPackageDone);
            if (taken == CPackageInstallWait::kQuit) break;
        }
        if (m_bPackageDone) {
            StopPackageTimer();
            m_bPackageDone = FALSE;
            ++next;
            g_packageInstallClock.Sleep(200);
            if (!m_pPackageProgress) continue;
            if (m_bPackageSingle) {
                ShowPackageLine(extractingLine(m_strCurrentPackage), 100);
            } else {
                m_pPackageProgress->SetText(CPackageInstallWait::FormatPercentLine(sub, 100), TRUE);
                m_pPackageProgress->SetPos(100, TRUE);
            }
            m_pPackageProgress->UpdateWindow();
            PumpQueuedMessages();
        }
    }

    ShowPackageLine(extractingLine(m_strCurrentPackage), 100);
    PumpQueuedMessages();
    StopPackageTimer();
    m_bPackageDone = FALSE;
    m_pPackageProgress = nullptr;
    dialog.reset();
    m_bPackageStop = TRUE;
    return S_OK;
}
