#include "burn/Progress1PassDlg.h"

#include "core/RegValue.h"
#include "core/SettingsKey.h"
#include "data/Skinpack/Resource.h"

#include <cmath>

namespace {

constexpr RECT kBarRect = {13, 33, 447, 57};

// The test automation's switch: "AutoItRunning" = 1 (4 bytes) under the host key's
// "AutoTesting", the machine's value when the user has none.
BOOL IsAutomatedTesting() {
    const CString key = CString(GetHostRegistryKey()) + L"\\AutoTesting";
    DwordReg value(HKEY_CURRENT_USER, key, L"AutoItRunning", FALSE);
    return value.Load() && value.Get() == 1;
}

}  // namespace

IMPLEMENT_DYNAMIC(CProgress1PassDlg, CBurnProgressDlg)

CProgress1PassDlg::CProgress1PassDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                                     LPCWSTR lpszResourceHeader, CFadeWnd* pFadeWnd, Cinebay* pCinebay)
    : CBurnProgressDlg(pParent, pParentLayout, lpszSkinFolder, L"burn_progress_dlg.xml", lpszResourceHeader,
                       pFadeWnd, pCinebay),
      m_nPercent(0),
      m_bAutomatedTesting(IsAutomatedTesting()) {}

void CProgress1PassDlg::CreateBars() { m_bar.Create(kBarRect, this); }

void CProgress1PassDlg::SetPercent(float fPercent) {
    // The engine's figure: a value outside the range (or not a number) never reaches the cast.
    if (!(fPercent >= 0.0f)) fPercent = 0.0f;
    if (fPercent > 100.0f) fPercent = 100.0f;
    const int percent = static_cast<int>(fPercent);
    m_bar.SetPos(percent);
    if (percent == m_nPercent && !m_bAutomatedTesting) return;
    m_nPercent = percent;
    if (m_bAutomatedTesting) {
        if (CWnd* readout = GetDlgItem(IDC_BURN_PROGRESS_STATIC_PERCENT)) {
            CString text;
            text.Format(L"%.2f %%", static_cast<double>(fPercent));
            readout->SetWindowText(text);
        }
    } else {
        ShowPercent(IDC_BURN_PROGRESS_STATIC_PERCENT, percent);
    }
    if (percent > 20) m_nEstimatedTotal = ::MulDiv(ElapsedSeconds(), 100, percent);
}
