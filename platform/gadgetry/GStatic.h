// CGStatic: a skinned text or picture static.
// - Text in four colours (normal, hover, pressed while the button is down on it, disabled),
//   placed by the window's SS_LEFT / SS_CENTER / SS_RIGHT and SS_CENTERIMAGE (vertically
//   centred, one line) styles; without SS_CENTERIMAGE the text wraps from the top.
// - Behind the text: the parent's background under it, then a skin image stretched over it
//   (SetBkImage, blended) or a picture centred in it (SetBkHBitmap, copied unscaled).
// - A click sends WM_COMMAND with STN_CLICKED to the parent (links react to it).
#pragma once

#include "platform/gadgetry/GControl.h"
#include "platform/skinplan/SkinTags.h"

class CGStatic : public CGControl {
    DECLARE_DYNAMIC(CGStatic)
public:
    CGStatic();
    ~CGStatic() override;

    // A child static of the given style (SS_ alignment bits and WS_ bits).
    BOOL Create(LPCWSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetTextColor(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF disabled);
    // As CWnd's; the static repaints in its new state.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    // One line cut with "..." where it does not fit.
    void EnableEndEllipsis(BOOL enable);
    // A 32-bit skin image blended over the whole static; kept, not owned (null: none).
    void SetBkImage(HBITMAP image);
    // A picture copied unscaled into the middle of the static; kept, not owned (null: none).
    void SetBkHBitmap(HBITMAP bitmap);
    // The hand cursor over the static (for links).
    void ShowHanderCursor(BOOL show);
    // The static's own image from the layout, deleted with the static.
    void SetOwnedBkImage(HBITMAP image);

    // Draws the whole static into dc (what WM_PAINT and WM_PRINTCLIENT show).
    void Draw(HDC dc) override;

protected:
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    STATIC_TEXT_COLOR m_colors;
    BOOL m_endEllipsis = FALSE;
    HBITMAP m_image = nullptr;
    HBITMAP m_picture = nullptr;
    rf::UniqueBitmap m_ownedImage;
    BOOL m_handCursor = FALSE;
    BOOL m_hover = FALSE;
    BOOL m_pressed = FALSE;
};
