/*
 * Adapts the general tree scroll to a plain scroll bar by forwarding to the base class: the
 * constructor switches on sent notices, Create passes FALSE as the base's last argument, and
 * Customize spreads one long argument list over the separate base setters.
 */
#include "platform/gadgetry/GScrollBar.h"

IMPLEMENT_DYNAMIC(CGScrollBar, CGTreeScroll)

CGScrollBar::CGScrollBar() { SetSendNotices(TRUE); }

CGScrollBar::~CGScrollBar() = default;

BOOL CGScrollBar::Create(CWnd* pParentWnd, LPCWSTR lpszWindowName, DWORD dwStyle, UINT nID) {
    return CGTreeScroll::Create(pParentWnd, lpszWindowName, dwStyle, nID, FALSE);
}

void CGScrollBar::Customize(POINT position, HBITMAP upArrow, HBITMAP downArrow, HBITMAP thumb, HBITMAP track,
                            HBITMAP parentBackground, int arrowWidth, int arrowHeight, int thumbWidth,
                            int thumbHeight, int trackWidth, int trackHeight, BOOL horizontal,
                            BOOL captureToParent, int lineStep) {
    // The base setter takes the opposite sense: horizontal TRUE becomes vertical FALSE.
    SetVertical(!horizontal);
    SetCaptureToParent(captureToParent);
    SetLineStep(lineStep);
    SetParentBackground(parentBackground);
    SetSkinEnds(position, upArrow, downArrow, thumb, track, {arrowWidth, arrowHeight}, {thumbWidth, thumbHeight},
                {trackWidth, trackHeight});
}
