/*
 * Shows a two-pass burn as two bars with percents, and projects the job's total seconds from the
 * time elapsed so far. Each setter moves its bar, then updates the read-out and m_nEstimatedTotal
 * only when the percent changed. Both setters write that one estimate, so the latest projection
 * stands.
 */
#include "burn/Progress2PassDlg.h"

#include "data/Skinpack/Resource.h"
#include "platform/skinplan/Skinplan.h"

namespace {

// Where the layout has no bar rectangles.
constexpr RECT kBar1Rect = {13, 33, 447, 57};
constexpr RECT kBar2Rect = {13, 81, 447, 105};

}  // namespace

IMPLEMENT_DYNAMIC(CProgress2PassDlg, CBurnProgressDlg)

CProgress2PassDlg::CProgress2PassDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                                     LPCWSTR lpszResourceHeader, CFadeWnd* pFadeWnd, Cinebay* pCinebay)
    : CBurnProgressDlg(pParent, pParentLayout, lpszSkinFolder, L"burn_progress_2pass_dlg.xml", lpszResourceHeader,
                       pFadeWnd, pCinebay),
      m_nAuthorPercent(0),
      m_nBurnPercent(0) {}

void CProgress2PassDlg::CreateBars() {
    RECT bar1 = kBar1Rect, bar2 = kBar2Rect;
    if (CSkinplan* layout = GetLayout()) {
        layout->GetRectTag(L"IDC_BURN_PROGRESS_PROGRESSBAR", bar1);
        layout->GetRectTag(L"IDC_BURN_PROGRESS_PROGRESSBAR2", bar2);
    }
    m_bar1.Create(bar1, this);
    m_bar2.Create(bar2, this);
}

void CProgress2PassDlg::SetAuthorPercent(int nPercent) {
    m_bar1.SetPos(nPercent);
    if (nPercent == m_nAuthorPercent) return;
    m_nAuthorPercent = nPercent;
    ShowPercent(IDC_BURN_PROGRESS_STATIC_PERCENT, nPercent);
    // Pass 1 at 50 after 60 seconds gives 60 * 200 / 50 = 240 seconds for both passes.
    if (nPercent > 20) m_nEstimatedTotal = ::MulDiv(ElapsedSeconds(), 200, nPercent);
}

void CProgress2PassDlg::SetBurnPercent(int nPercent) {
    // Closes pass 1 even if its last report fell short of 100.
    if (m_nAuthorPercent < 100 && nPercent >= 1) SetAuthorPercent(100);
    m_bar2.SetPos(nPercent);
    if (nPercent == m_nBurnPercent) return;
    m_nBurnPercent = nPercent;
    ShowPercent(IDC_BURN_PROGRESS_STATIC_BURN_PERCENT, nPercent);
    // Pass 2 at 25 after 300 seconds gives 1200 seconds in all.
    if (nPercent > 10) m_nEstimatedTotal = ::MulDiv(ElapsedSeconds(), 100, nPercent);
}

// From 1 to 10 percent of pass 2 neither condition holds, so no remaining time shows.
BOOL CProgress2PassDlg::ShowsRemaining() const {
    return m_nBurnPercent > 10 || (m_nBurnPercent == 0 && m_nAuthorPercent > 20);
}
