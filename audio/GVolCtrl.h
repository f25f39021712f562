// CGVolCtrl: a skinned volume bar bound to the master playback volume, for a page to place (no
// page of the module makes one). The fill image grows from the foot (vertical) or from the left
// (horizontal) up to the fill point, the pixel of the position. A press sets the position under
// the mouse and the master volume; dragging with the button down follows the mouse.
//
// Units: positions run from 0 to the maximum given at Create; the fill point is in client pixels
// and always the pixel of a whole position (docs/volume-controls.md gives the arithmetic).
//
// Notices to the parent (posted, lParam the bar's window): WM_VSCROLL (vertical) or WM_HSCROLL
// SB_THUMBTRACK at the first press of a track and at each position a drag reaches, SB_ENDSCROLL at
// the release, then WM_COMMAND MAKEWPARAM(id, 8).
#pragma once

#include "audio/VolumeWnd.h"

class CGVolCtrl : public CVolumeWnd {
    DECLARE_DYNAMIC(CGVolCtrl)
public:
    static constexpr WORD kTrackEndCode = 8;

    CGVolCtrl();
    ~CGVolCtrl() override;

    // A child (style plus WS_CLIPCHILDREN) of width x height at position; orientation 0 vertical,
    // else horizontal; range 0 to nMax; the fill image (fillWidth x fillHeight, drawn from its
    // top-left at the window's) shown in nSteps steps. The images stay the caller's. Reads the
    // master volume into the position and writes the master mute back as read. FALSE when the
    // window cannot be made or nMax, the size or nSteps is below 1.
    BOOL Create(CWnd* pParentWnd, LPCWSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID, int nOrientation,
                POINT position, HBITMAP background, HBITMAP fill, int fillWidth, int fillHeight, int width, int height,
                int nMax, int nSteps);
    // The same over an existing window, which becomes a visible child of width x height where it
    // lies (its id stays).
    BOOL SubclassBar(HWND hWnd, int nOrientation, HBITMAP background, HBITMAP fill, int fillWidth, int fillHeight,
                     int width, int height, int nMax, int nSteps);

    // SetRange, GetRange and SetPosition: CVolumeWnd.
    // Ignored outside the range; moves the fill point and repaints. The mixer is not written.
    void SetPos(int nPos);
    // The position the fill point stands for.
    int GetPos() const;
    CPoint GetFillPoint() const { return m_fill; }

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    BOOL SetUp(int nOrientation, HBITMAP background, HBITMAP fill, int fillWidth, int fillHeight, int nMax,
               int nSteps);
    BOOL IsVertical() const { return m_nOrientation == 0; }
    // The position of a client point along the bar, in the range.
    int PosFromPoint(CPoint point) const;
    // Sets the position under the point and the volume; TRUE when the position changed.
    BOOL TrackTo(CPoint point);
    void Draw(CDC* pDC) const override;

    CPoint m_fill{0, 0};
    CSize m_fillSize{0, 0};
    HBITMAP m_hBackground = nullptr;
    HBITMAP m_hFill = nullptr;
    BOOL m_bTracking = FALSE;
    CRgn m_rgnWindow;
    BOOL m_bCreated = FALSE;
    int m_nOrientation = 0;
    // The position itself: the fill point is its pixel, and a pixel can stand for several.
    int m_nPos = 0;
    int m_nSteps = 1;
};
