/*
 * Moves values between a dialog's controls and members: UpdateData builds a CDataExchange and
 * hands it to DoDataExchange, whose override calls the DDX_ functions.
 */
#include "DataExchange.h"

#include "Wnd.h"

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Later exchanges stop here: an object that has its window must not be subclassed twice.
    if (rControl.m_hWnd) return;
    const HWND hWndCtrl = ::GetDlgItem(pDX->m_pDlgWnd->GetSafeHwnd(), nIDC);
    if (!hWndCtrl) {
        TRACE(L"DDX_Control: no control %d in the dialog\n", nIDC);
        return;
    }
    if (!rControl.SubclassWindow(hWndCtrl)) TRACE(L"DDX_Control: control %d cannot be subclassed\n", nIDC);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    const HWND hWndCtrl = ::GetDlgItem(pDX->m_pDlgWnd->GetSafeHwnd(), nIDC);
    if (!hWndCtrl) {
        TRACE(L"DDX_Text: no control %d in the dialog\n", nIDC);
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        const int length = ::GetWindowTextLengthW(hWndCtrl);
        CString text;
        // GetWindowTextLengthW may report more than the text has, so the count really copied sets
        // the string's length.
        const int copied = ::GetWindowTextW(hWndCtrl, text.GetBuffer(length), length + 1);
        text.ReleaseBuffer(copied);
        value = text;
    } else {
        ::SetWindowTextW(hWndCtrl, value);
    }
}
