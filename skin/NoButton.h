// CNoButton: a windowless button of a strip of four frames (0 normal, 1 hover, 2 pressed,
// 3 disabled) with an optional caption. Its container window hit-tests it in its own mouse
// handlers, sets its state, repaints itself when SetState reports a change, acts on a click only
// while IsEnabled, and calls Draw with its own DC when it paints.
#pragma once

#include "skin/StripImage.h"

#include <afxwin.h>

class CNoButton {
public:
    CNoButton();
    virtual ~CNoButton();
    CNoButton(const CNoButton&) = delete;
    CNoButton& operator=(const CNoButton&) = delete;

    // Reads the strip the first time only, then sizes the rectangle to one frame (image width / 4
    // by the image height) from its top-left corner.
    void LoadImage(LPCWSTR path);
    // In the container's client coordinates.
    void SetRect(const RECT& rect);
    const CRect& GetRect() const { return m_rect; }
    // Moves the top-left corner, keeping the size.
    void MoveTo(int x, int y);
    void SetText(LPCWSTR text);
    // 0 normal, 1 hover, 2 pressed; TRUE when the state changed (the container repaints then).
    BOOL SetState(int state);
    void EnableButton(BOOL enable);
    BOOL IsEnabled() const { return !m_bDisabled; }
    void SetVisible(BOOL visible);
    BOOL IsVisible() const { return m_bVisible; }
    // TRUE when visible and the point lies in the rectangle.
    BOOL HitTest(POINT point) const;
    // The frame of the state (3 while disabled) into the rectangle, the caption centred in white
    // 2 pixels lower; nothing while hidden, without an image or without a DC.
    void Draw(CDC* pDC);

private:
    CStripImage m_image;
    int m_nState = 0;
    CRect m_rect;
    CString m_caption;
    CFont m_font;
    BOOL m_bDisabled = FALSE;
    BOOL m_bVisible = TRUE;
};
