// CPGButton: a push or toggle button window of its own class, drawn from a strip of state frames,
// whose shape (rectangle, ellipse or polygon) is both its window region and its hit area. It
// shows its window text over the picture, can show its parent's pixels instead of a frame, has a
// tooltip, and posts WM_COMMAND (id, BN_CLICKED) with its handle to its parent on a click.
//
// States, which are also the frame drawn (frame n starts at n x frame width): 0 normal, 1 hover,
// 2 pressed (and the look of a checked toggle), 3 disabled, 4 hover over a checked toggle.
#pragma once

#include "platform/base/Unique.h"

#include <afxcmn.h>
#include <afxwin.h>

class CPGButton : public CWnd {
    DECLARE_DYNAMIC(CPGButton)
public:
    enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3, kCheckedHover = 4 };

    CPGButton();
    ~CPGButton() override;

    // A child window of the button's class (CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC, arrow
    // cursor, no brush, no icon) at (0, 0), 1 x 1, until SetSkin places and sizes it.
    BOOL Create(CWnd* pParentWnd, LPCWSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID);

    // Frame size, toggle flag, a copy of strip, the state and the position; the shape is the
    // rectangle of the frame size for a point count of 0, the ellipse in it for -1, else the
    // polygon of the points (winding fill). Then placed above its siblings and shown.
    void SetSkin(POINT position, HBITMAP strip, int frameWidth, int frameHeight, int state, const POINT* points,
                 int pointCount, BOOL toggle);
    // Replaces the picture with a copy of bitmap at its own size (NULL: no picture).
    void SetBitmap(HBITMAP bitmap);

    BOOL GetCheck() const { return m_bChecked; }
    // Only a toggle button and only 0 or 1: the checked flag and, unless disabled, its look.
    void SetCheck(BOOL check);

    CPoint GetPosition() const { return m_position; }
    CSize GetSize() const { return m_size; }
    void SetPosition(POINT position);
    // See-through: the parent's pixels at the button's place instead of a frame.
    void SetTransparent(BOOL transparent) { m_bTransparent = transparent; }
    int GetState() const { return m_nState; }

    // With a text: the tooltip (one tool, the whole button) shows it, active or not.
    void SetToolTipText(LPCWSTR text, BOOL activate = TRUE);
    // The same with a string of the resources; nothing for an empty one.
    void SetToolTipText(UINT nIDText, BOOL activate = TRUE);

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // The look when nothing is pressed or hovered.
    int RestingState() const { return m_bToggle && m_bChecked ? kPressed : kNormal; }
    void Repaint() { Invalidate(TRUE); }
    void Draw(HDC dc);

    CPoint m_position;
    CSize m_size;
    int m_nFrameWidth = 0;
    int m_nFrameHeight = 0;
    UINT m_nTextFormat = 0;
    rf::UniqueBitmap m_picture;
    CRgn m_shape;
    int m_nState = kNormal;
    BOOL m_bTransparent = FALSE;
    BOOL m_bToggle = FALSE;
    BOOL m_bChecked = FALSE;
    CToolTipCtrl m_toolTip;
    BOOL m_bCreated = FALSE;
};
