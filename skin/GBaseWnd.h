// CGBaseWnd: a skinned child window, the base of the pages and rooms. Its constructor creates
// the window, builds its layout and controls and moves it to the view; every WM_PAINT paints the
// view and moves the controls; the background is never erased.
#pragma once

#include "skin/GSkinWnd.h"

class CGBaseWnd : public CGSkinWnd {
    DECLARE_DYNAMIC(CGBaseWnd)
public:
    // pLayoutRect: a fixed rectangle to lay out in, or NULL to lay out in the parent view and
    // then follow the parent's client rectangle.
    CGBaseWnd(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
              CWnd* pParent, UINT nID, const RECT* pLayoutRect = NULL);

    // Replaces the fixed rectangle; nothing for a window built without one.
    void SetLayoutRect(const RECT& rect) { SetFixedRect(rect); }
    // The fixed rectangle, else the parent's client rectangle; *pRect untouched without either.
    void GetLayoutRect(CRect* pRect) const { GetFixedOrParentRect(pRect); }
    // Lays out in GetLayoutRect, moves the window to the new view and repaints it at once.
    void RefreshLayout();
    void PaintView(CDC* pDC, BOOL bMoveCtrls, UINT nFlags);
    virtual void MoveCtrl(const CRect& rect, UINT nFlags);
    // WM_COMMAND, WM_HSCROLL and WM_VSCROLL are then also sent to the parent, before this
    // window handles them.
    void SetForwardCommands(BOOL bForward) { m_bForwardToParent = bForward; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    BOOL m_bForwardToParent;
};
