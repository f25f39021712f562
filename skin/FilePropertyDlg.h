// CFilePropertyDlg: up to three captioned, read-only texts (a song's properties, for one). A pair
// with an empty caption or an empty value is not shown at all.
#pragma once

#include <afxwin.h>

class CFilePropertyDlg : public CDialog {
    DECLARE_DYNAMIC(CFilePropertyDlg)
public:
    // nIDTemplate: the module passes IDD_FILE_PROPERTY.
    CFilePropertyDlg(LPCWSTR lpszCaption1, LPCWSTR lpszValue1, LPCWSTR lpszCaption2, LPCWSTR lpszValue2,
                     LPCWSTR lpszCaption3, LPCWSTR lpszValue3, CWnd* pParentWnd, UINT nIDTemplate);

protected:
    BOOL OnInitDialog() override;

    CString m_strCaption1;
    CString m_strValue1;
    CString m_strCaption2;
    CString m_strValue2;
    CString m_strCaption3;
    CString m_strValue3;
};
