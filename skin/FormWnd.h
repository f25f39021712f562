// CFormWnd: the skinned container of the main and authoring panels. Like CGBaseWnd it builds
// its window from a layout; it may carry a window name, keeps a view rectangle that follows the
// host's resizes, and lets a derived form build and remove its panels in two hooks.
#pragma once

#include "skin/GSkinWnd.h"

class CFormWnd : public CGSkinWnd {
    DECLARE_DYNAMIC(CFormWnd)
public:
    // pViewRect: the fixed view rectangle, or NULL to lay out in the parent view and then follow
    // the parent's client rectangle.
    CFormWnd(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
             CWnd* pParent, UINT nID, const RECT* pViewRect, LPCWSTR lpszWindowName = NULL);

    // The hooks of a derived form, empty here; a form that builds its panels keeps
    // m_nPanelsLoaded at 1 while they exist.
    virtual void LoadPanels();
    virtual void UnloadPanels();
    virtual void MoveCtrl(const CRect& rect, UINT nFlags);

    // Replaces the fixed view rectangle; nothing for a form built without one.
    void SetViewRect(const RECT& rect) { SetFixedRect(rect); }
    // The fixed view rectangle, else the parent's client rectangle; *pRect untouched without
    // either.
    void GetViewRect(CRect* pRect) const { GetFixedOrParentRect(pRect); }
    // Lays the view out in GetViewRect and repaints at once; the window stays where it is.
    void RefreshLayout();
    void PaintView(CDC* pDC, BOOL bMoveCtrls, UINT nFlags);

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    int m_nPanelsLoaded;
    CMapStringToPtr m_mapPanels;   // kept empty
};
