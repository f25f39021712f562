// The DCs of a window: CPaintDC (BeginPaint/EndPaint, for OnPaint), CClientDC (GetDC) and
// CWindowDC (GetWindowDC, frame included). Each gives its DC back to the window in its
// destructor instead of deleting it; FromHandle of that DC returns the object meanwhile.
// A window that gives no DC throws CResourceException.
#pragma once

#include "DC.h"

class CWnd;

class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};

class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    // NULL: the screen.
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};

class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    // NULL: the screen.
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
