// CScrollBar: a scroll-bar control, as OnHScroll/OnVScroll hand it over.
#pragma once

#include "Wnd.h"

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
};
