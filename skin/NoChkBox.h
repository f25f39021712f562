// CNoChkBox: a windowless check box of a strip of eight frames (0-3 unchecked, 4-7 checked; in
// each group the frame is the state: normal, hover, pressed), an optional icon and a caption
// after it. Driven and drawn by its container as CNoButton is; what a toggle does is the
// container's business.
#pragma once

#include "skin/StripImage.h"

#include <afxwin.h>

class CNoChkBox {
public:
    CNoChkBox();
    virtual ~CNoChkBox();
    CNoChkBox(const CNoChkBox&) = delete;
    CNoChkBox& operator=(const CNoChkBox&) = delete;

    // Each read the first time only: the box strip (frame width = image width / 8) and the icon.
    void LoadImage(LPCWSTR path);
    void LoadIcon(LPCWSTR path);
    // In the container's client coordinates; the box frame is stretched over all of it.
    void SetRect(const RECT& rect);
    void SetText(LPCWSTR text);
    void SetCheck(BOOL checked);
    BOOL GetCheck() const { return m_bChecked; }
    // TRUE when the state changed.
    BOOL SetState(int state);
    void SetVisible(BOOL visible);
    BOOL IsVisible() const { return m_bVisible; }
    BOOL HitTest(POINT point) const;
    // The frame, the icon 7 pixels in and centred vertically, then the caption in white 7 pixels
    // in (after the icon and 2 more) and 2 down; nothing while hidden, without a box image or DC.
    void Draw(CDC* pDC);

private:
    CStripImage m_boxImage;
    CStripImage m_icon;
    CRect m_rect;
    int m_nFrameWidth = 0;
    int m_nFrameHeight = 0;
    int m_nIconWidth = 0;
    int m_nIconHeight = 0;
    CFont m_font;
    CString m_caption;
    WCHAR m_szFaceName[MAX_PATH] = L"Segoe UI";
    int m_nState = 0;
    int m_nPointSize = 90;
    BOOL m_bVisible = TRUE;
    BOOL m_bChecked = FALSE;
};
