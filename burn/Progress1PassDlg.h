// CProgress1PassDlg: the burn progress dialog of a job that produces and writes the disc in one
// pass ("burn_progress_dlg.xml"): one bar with its percent, and an estimate from the percent
// once it passes 20. The burn run constructs it, hands it the project, creates it modeless
// (Create(IDD_BURN_PROGRESS, its own window)), shows it, starts the timer, sets the target, then
// feeds SetPercent and asks IsAbortConfirmed at every progress callback (see CBurnProgressDlg).
#pragma once

#include "burn/BurnProgressDlg.h"
#include "skin/PvProgressCtrl.h"

class CProgress1PassDlg : public CBurnProgressDlg {
    DECLARE_DYNAMIC(CProgress1PassDlg)
public:
    CProgress1PassDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
                      CFadeWnd* pFadeWnd, Cinebay* pCinebay);

    // Percent 0 to 100 (others are held to that range). The bar takes its whole part; the
    // read-out and the estimate follow when that changed, or at every call while automated
    // testing is on (two decimals then).
    void SetPercent(float fPercent);

protected:
    void CreateBars() override;
    LPCWSTR FirstBarLabel() const override { return L"IDS_STATIC_PROGRESS"; }
    BOOL ShowsRemaining() const override { return m_nPercent > 20; }
    BOOL IsNearlyDone() const override { return m_nPercent > 98; }

private:
    CPvProgressCtrl m_bar;
    int m_nPercent;
    BOOL m_bAutomatedTesting;
};
