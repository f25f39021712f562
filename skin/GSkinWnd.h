// CGSkinWnd: what the skinned child windows CGBaseWnd and CFormWnd share: the window created and
// built from its layout in the constructor, the fixed or the parent's rectangle, a background
// that is never erased, controls destroyed with the window, the focus taken on a click.
#pragma once

#include "skin/GCtrlHelper.h"

#include <memory>

class CGSkinWnd : public CWnd, public CGCtrlHelper {
    DECLARE_DYNAMIC(CGSkinWnd)
protected:
    explicit CGSkinWnd(CWnd* pParent);
    // Destroys a window that is still there while the object is whole, so WM_DESTROY reaches
    // OnDestroy and the controls go before factory and layout.
    ~CGSkinWnd() override;

    // Creates the child window (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,0 10 x 10), keeps
    // pRect as the fixed rectangle, builds the view and moves the window there. A window that
    // cannot be created builds nothing.
    void CreateSkinned(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                       LPCWSTR lpszResourceHeader, UINT nID, const RECT* pRect, LPCWSTR lpszWindowName);
    // Only for a window built with a fixed rectangle.
    void SetFixedRect(const RECT& rect);
    // The fixed rectangle, else the parent's client rectangle; *pRect untouched without either.
    void GetFixedOrParentRect(CRect* pRect) const;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CWnd* m_pParent;
    std::unique_ptr<CRect> m_pFixedRect;
};
