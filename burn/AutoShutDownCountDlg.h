// CAutoShutDownCountDlg: the modal countdown before the computer is shut down after a burn
// ("skin_AutoShutDownCountDlg.xml" on template IDD_AUTO_SHUTDOWN_COUNT). It counts from 30 to 0,
// one step per WM_TIMER, and only says how it ended: IDOK when the count ran out or the user
// chose to shut down now, IDCANCEL when the user cancelled. Shutting down is the caller's.
#pragma once

#include "skin/GBaseDlg.h"

class CGButton;
class CGStatic;

class CAutoShutDownCountDlg : public CGBaseDlg {
public:
    enum { kTimerId = 1, kTimerPeriod = 1000, kStartSeconds = 30 };

    // The layout is "skin_AutoShutDownCountDlg.xml" in lpszSkinFolder (a backslash put between
    // when missing; the caller's text is left as it is).
    CAutoShutDownCountDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                          LPCWSTR lpszResourceHeader);

    static CString BuildLayoutPath(LPCWSTR lpszSkinFolder);
    int GetSecondsLeft() const { return m_nSecondsLeft; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void InitControls();
    void ShowSeconds();

    int m_nSecondsLeft;
    CGStatic* m_pDescription;
    CGButton* m_pShutDownNow;
    CGButton* m_pCancel;
    CGStatic* m_pNumber;
};
