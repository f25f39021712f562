// Installing menu-template packages (".qsm") with the host's installer, Fxsieve. The installer
// unpacks a package and has the host import the template; the host's IReelforge::ImportFile
// then routes module message 4026 to this page, which marks the waiting package done. Meanwhile
// the page's progress dialog advances with time, driven by the page's 200-ms timer 4026.
#include "panels/import/ImportTitlePanel.h"

#include "burn/ProgressDlg.h"

#include "core/LangStringTable.h"
#include "core/MessagePump.h"
#include "core/Paths.h"
#include "core/SafeFormat.h"
#include "res/resource.h"

#include <algorithm>
#include <new>

namespace {

CString ExtractingText(const CString& file) {
    return CPackageInstallWait::FormatPathLine(LangText(L"IDS_EXTRACTING_QSMMENU_CAPTION"), file);
}

CString SubText(int percent) {
    return CPackageInstallWait::FormatPercentLine(LangText(L"IDS_STATIC_TITLE_IMPORT_SUB"), percent);
}

}  // namespace

void CImportTitlePanel::StopPackageTimer() {
    if (m_nPackageTimer && GetSafeHwnd()) KillTimer(kPackageTimer);
    m_nPackageTimer = 0;
}

void CImportTitlePanel::SetPackageTitle(int percent) {
    if (m_pProgress) m_pProgress->SetWindowText(CPackageInstallWait::FormatCaption(m_strCaptionInstallPackages, percent));
}

void CImportTitlePanel::ShowPackageWait(int percent, BOOL bMulti) {
    if (!m_pProgress) return;
    if (bMulti) {
        m_pProgress->SetText(SubText(percent), TRUE);
        m_pProgress->SetPos(percent, TRUE);
        return;
    }
    m_pProgress->SetText(ExtractingText(m_strCurrentFile), FALSE);
    m_pProgress->SetPos(percent, FALSE);
    SetPackageTitle(percent);
}

void CImportTitlePanel::ShowPackageDone(BOOL bMulti) {
    ShowPackageWait(100, bMulti);
}

HRESULT CImportTitlePanel::ImportTemplatePackage(const std::vector<CString>& packages, BOOL bSilent) {
    m_pProgress.reset();
    m_pProgress.reset(new (std::nothrow) CProgressDlg(this));
    if (!m_pProgress) return E_OUTOFMEMORY;

    const BOOL multi = packages.size() >= 2;
    m_bSingleClip = FALSE;
    if (!m_pProgress->Create(IDD_PROGRESS, this)) {
        m_pProgress.reset();
        return E_OUTOFMEMORY;
    }
    m_pProgress->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (!multi) {
        // One package: one bar, and nothing to cancel. Set before the dialog shows, so it never
        // comes up with a Cancel that is gone at once.
        m_pProgress->ShowBar(FALSE, SW_SHOW);
        m_pProgress->ShowBar(TRUE, SW_HIDE);
        m_pProgress->EnableCancel(FALSE);
        m_pProgress->CenterWindow();
        m_bSingleClip = TRUE;
    }
    SetPackageTitle(0);
    m_pProgress->Show(SW_SHOW);
    m_pProgress->SetFocus();
    m_bDone = FALSE;
    m_nCallbackMode = 1;
    m_pProgress->UpdateWindow();
    PumpQueuedMessages();

    // Anything dispatched may have ended the run (Cancel, or 4025 ending the dialog): every step
    // looks at the dialog again.
    if (m_pProgress) {
        m_pProgress->SetText(FormatIdsString(m_strCaptionInstallPackages, L"").c_str(), FALSE);
        SetPackageTitle(0);
        m_pProgress->SetPos(0, FALSE);
    }
    PumpQueuedMessages();
    g_packageInstallClock.Sleep(100);

    StopPackageTimer();
    m_bPackageDone = FALSE;
    const float step = packages.empty() ? 100.0f : 100.0f / static_cast<float>(packages.size());
    float accumulated = 0.0f;
    size_t next = 0;
    CPackageInstallWait wait;
    BOOL firstUpdate = TRUE;

    while (next < packages.size() && !m_bDone) {
        if (!m_nPackageTimer && !m_bPackageDone) {
            m_nPackageTimer = SetTimer(kPackageTimer, kPackageTimerMs, nullptr);
            // Without the timer the wait still wakes every 200 ms (below); the package must still
            // count as waiting, or it would be started again.
            if (!m_nPackageTimer) m_nPackageTimer = kPackageTimer;
            m_bPackageDone = FALSE;
            wait.Start();
            firstUpdate = TRUE;
            accumulated = std::min(100.0f, accumulated + step);
            const int packagePercent = static_cast<int>(accumulated);
            const CString& package = packages[next];
            const CString text = ExtractingText(package);
            m_strCurrentFile = package;
            if (m_bDone) break;
            // With one package the first bar is the time-driven one from the start: showing the
            // package's share (all of it) first made the bar jump to the end and back to 0.
            const int shown = multi ? packagePercent : wait.Percent();
            if (m_pProgress) {
                m_pProgress->SetText(text, FALSE);
                m_pProgress->SetPos(shown, FALSE);
            }
            SetPackageTitle(shown);
            const CString installer = CPackageInstallWait::FindInstaller();
            BOOL running = FALSE;
            if (IsExistingFile(installer)) {
                if (multi && m_pProgress) m_pProgress->EnableCancel(FALSE);
                running = CPackageInstallWait::StartInstaller(m_hWnd, installer, package,
                                                              bSilent && next + 1 == packages.size());
            }
            // Nothing will ever report a package whose installer did not start.
            if (!running) m_bPackageDone = TRUE;
        } else if (!m_bPackageDone) {
            const CPackageInstallWait::Step step = wait.Pump(
                [&](int percent) {
                    if (multi && m_pProgress) m_pProgress->EnableCancel(FALSE);
                    ShowPackageWait(multi && firstUpdate ? 0 : percent, multi);
                    firstUpdate = FALSE;
                },
                &m_bPackageDone);
            if (step == CPackageInstallWait::kQuit) {
                m_bDone = TRUE;
                break;
            }
        }
        if (m_bPackageDone) {
            StopPackageTimer();
            m_bPackageDone = FALSE;
            ++next;
            if (multi && m_pProgress) m_pProgress->EnableCancel(TRUE);
            g_packageInstallClock.Sleep(200);
            ShowPackageDone(multi);
            PumpQueuedMessages();
        }
    }

    if (m_pProgress) {
        m_pProgress->SetText(ExtractingText(m_strCurrentFile), FALSE);
        m_pProgress->SetPos(100, FALSE);
    }
    SetPackageTitle(100);
    PumpQueuedMessages();
    StopPackageTimer();
    m_bPackageDone = FALSE;
    m_pProgress.reset();
    m_bDone = TRUE;
    m_nCallbackMode = 0;
    return S_OK;
}
