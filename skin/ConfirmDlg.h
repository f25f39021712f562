// CConfirmDlg: the skinned, modeless yes/no question ("confirm_dlg.xml" on template
// IDD_CONFIRM). Its owner creates it hidden once (Create(IDD_CONFIRM, owner)), shows it for each
// question and destroys it at the end. Yes (or Enter) and No (or Esc, or the close box) enable
// the parent again, post WM_CONFIRM_REPLY to it and hide the dialog; the buttons never end or
// destroy it. The first yes is kept for good in GetResult.
#pragma once

#include "skin/GBaseDlg.h"

// Posted to the parent: wParam 1 for yes, 0 for no; lParam 0.
constexpr UINT WM_CONFIRM_REPLY = WM_USER + 256;

class CConfirmDlg : public CGBaseDlg {
    DECLARE_DYNCREATE(CConfirmDlg)
public:
    // skinFolder with "confirm_dlg.xml" after it (a backslash put between when missing).
    static CString GetLayoutFile(LPCWSTR lpszSkinFolder);

    CConfirmDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                LPCWSTR lpszResourceHeader, LPCWSTR lpszMessage, LPCWSTR lpszCaption);

    // The message, shown at once when the dialog is up.
    void SetMessage(LPCWSTR lpszMessage);
    // 1 once the user answered yes, else 0.
    int GetResult() const { return m_nResult; }

protected:
    CConfirmDlg();

    BOOL OnInitDialog() override;
    // Yes: the result becomes 1; the parent hears 1.
    void OnOK() override;
    // No: the parent hears 0; the result stays as it is.
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()

private:
    void Answer(WPARAM answer);

    CString m_strMessage;
    CString m_strCaption;
    int m_nResult;
};
