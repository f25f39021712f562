// Dialog data exchange: CWnd::UpdateData runs the window's DoDataExchange, whose DDX_ calls move
// values between controls and members in the direction CDataExchange gives.
#pragma once

#include "AfxString.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) noexcept
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    BOOL m_bSaveAndValidate;   // TRUE: controls to members
    CWnd* m_pDlgWnd;
};

// Binds the template control nIDC to rControl on the first exchange (either direction) by
// subclassing it, so PreSubclassWindow runs and GetDlgItem returns rControl from then on. A
// control the template lacks is left alone (traced).
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// The control's text to value (saving) or value to the control's text. A missing control leaves
// both as they are (traced).
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
