// CProgress2PassDlg: the burn progress dialog of a job that first prepares the disc image
// (pass 1) and then writes it (pass 2) ("burn_progress_2pass_dlg.xml"): a bar and a percent for
// each pass. Pass 1 counts as half the job; from 11 % of pass 2 on the estimate comes from the
// writing alone (the elapsed time still counting from the start). Used as CProgress1PassDlg.
#pragma once

#include "burn/BurnProgressDlg.h"
#include "skin/PvProgressCtrl.h"

class CProgress2PassDlg : public CBurnProgressDlg {
    DECLARE_DYNAMIC(CProgress2PassDlg)
public:
    CProgress2PassDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
                      CFadeWnd* pFadeWnd, Cinebay* pCinebay);

    // Percent of pass 1.
    void SetAuthorPercent(int nPercent);
    // Percent of pass 2; its first step above 0 also completes pass 1.
    void SetBurnPercent(int nPercent);

protected:
    void CreateBars() override;
    LPCWSTR FirstBarLabel() const override { return L"IDS_STATIC_AUTHOR_PROGRESS"; }
    BOOL ShowsRemaining() const override;
    BOOL IsNearlyDone() const override { return m_nAuthorPercent > 98; }

private:
    CPvProgressCtrl m_bar1;
    CPvProgressCtrl m_bar2;
    int m_nAuthorPercent;
    int m_nBurnPercent;
};
