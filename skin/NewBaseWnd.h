// CGNewBaseWnd: the new-style skinned window. Unlike CGBaseWnd it registers a window class of its
// own and takes any style and extended style, is given only its layout's file name (the helper
// finds folders and "Resource.h"), follows the user-interface language and leaves its controls
// the control library's default font. Every WM_PAINT paints the view and moves the controls; the
// background is never erased.
#pragma once

#include "skin/NewCtrlHelper.h"

#include <memory>

struct RectTag;

class CGNewBaseWnd : public CWnd, public CGNewCtrlHelper {
    DECLARE_DYNAMIC(CGNewBaseWnd)
public:
    // pLayoutRect: a fixed rectangle to lay out in, or NULL to lay out in the parent view and then
    // follow the parent's client rectangle. Without bCreateCtrls the window has neither layout nor
    // controls. nID is the control id of a child window; a pop-up has none (its parent becomes
    // its owner).
    CGNewBaseWnd(CSkinplan* pParentLayout, LPCWSTR lpszLayoutName, CWnd* pParent, UINT nID, const RECT* pLayoutRect,
                 BOOL bCreateCtrls, UINT nClassStyle, DWORD dwStyle, DWORD dwExStyle);
    // Destroys a window that is still there while the object is whole, so WM_DESTROY reaches
    // OnDestroy and the controls go before factory and layout.
    ~CGNewBaseWnd() override;

    // The fixed rectangle, else the parent's client rectangle; *pRect untouched without either.
    void GetLayoutRect(CRect* pRect) const;
    // Replaces the fixed rectangle; nothing for a window built without one.
    void SetLayoutRect(const RECT& rect);
    // Lays out in GetLayoutRect, moves the window to the new view and repaints it at once.
    void RefreshLayout();
    void PaintView(CDC* pDC, BOOL bMoveCtrls, UINT nFlags);

    // The two rectangles kept for derived windows (empty unless one sets them).
    virtual void GetRects(CRect* pFirst, CRect* pSecond);
    // The size (0, 0, width, height) of an area that holds content with placement's margins,
    // each edge pair alike: a left value in (0, 1] is the share of the whole before the content,
    // else a right value in (0, 1] is where the content ends, else both are pixels added to the
    // content's far edge. Truncated toward zero; a share that leaves the content no room (1)
    // gives 0.
    virtual void CalcLayoutSize(const RectTag& placement, const CRect& content, CRect* pOut);
    virtual void MoveCtrl(const CRect& rect, UINT nFlags);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CRect m_rectFirst;
    CRect m_rectSecond;
    CWnd* m_pParent;
    std::unique_ptr<CRect> m_pFixedRect;
};
