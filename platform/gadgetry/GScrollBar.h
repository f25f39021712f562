// CGScrollBar: the control library's scroll bar, a CGTreeScroll with its arrows at both ends
// that sends (not posts) its notices to its parent: WM_GSCROLL_NOTIFY (0x979) with its id in
// wParam whenever it moves; GetPos then gives the new position.
#pragma once

#include "platform/gadgetry/GTreeScroll.h"

class CGScrollBar : public CGTreeScroll {
    DECLARE_DYNAMIC(CGScrollBar)
public:
    CGScrollBar();
    ~CGScrollBar() override;

    // A vertical bar (Customize can make it horizontal).
    BOOL Create(CWnd* pParentWnd, LPCWSTR lpszWindowName, DWORD dwStyle, UINT nID);
    // The skin: the bar at position with its up (first) and down (second) arrow strips, thumb
    // strip and track picture (kept, not owned), the parent's background, the arrow size, the
    // thumb area size (its length is the track's), the track size, then the orientation, whether
    // the bar hands the capture to its parent, and the line step (0: 1).
    void Customize(POINT position, HBITMAP upArrow, HBITMAP downArrow, HBITMAP thumb, HBITMAP track,
                   HBITMAP parentBackground, int arrowWidth, int arrowHeight, int thumbWidth, int thumbHeight,
                   int trackWidth, int trackHeight, BOOL horizontal, BOOL captureToParent, int lineStep);
    // The content's total size and the visible part of it: the thumb's share.
    void SetThumbLength(float total, float visible) { SetPageSize(total, visible); }
    void SetStepSize(int step) { SetLineStep(step); }
    // Moves the bar; the track takes the new length.
    void ChangeResolution(int x, int y, int cx, int cy) { MoveWindow(x, y, cx, cy); }
    void SetParentBK(HBITMAP background) { SetParentBackground(background); }
};
