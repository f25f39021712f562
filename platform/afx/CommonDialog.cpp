/*
 * Replaces CDialog's OK and Cancel handlers with empty ones, so neither reaches EndDialog.
 */
#include "CommonDialog.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

CCommonDialog::CCommonDialog(CWnd* pParentWnd) : CDialog() { m_pParentWnd = pParentWnd; }

void CCommonDialog::OnOK() {}

void CCommonDialog::OnCancel() {}
