// CScrollBar: a scroll-bar control, as OnHScroll/OnVScroll hand it over.
#pragma once

#include "Wnd.h"

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    // SBS_HORZ or SBS_VERT in dwStyle.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
};
