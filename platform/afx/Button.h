// CButton: a push button, check box, radio button or group box. An owner-drawn button
// (BS_OWNERDRAW) draws itself in DrawItem, reached through the WM_DRAWITEM its parent reflects.
#pragma once

#include "Wnd.h"

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton() noexcept = default;

    virtual BOOL Create(LPCWSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int GetCheck() const;
    void SetCheck(int nCheck);
    // BST_PUSHED, BST_FOCUS and the check state, as BM_GETSTATE reports them.
    UINT GetState() const;
    // TRUE shows the button pushed in.
    void SetState(BOOL bHighlight);
    // The BS_ part of the window style (low word).
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);

    // Draws an owner-drawn button; the default draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    DECLARE_MESSAGE_MAP()
};
