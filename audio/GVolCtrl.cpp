/*
 * Paints a volume bar from two bitmaps and turns presses and drags on it into the mixer's play
 * volume. Create or SubclassBar attaches the window, then SetUp takes the starting position from
 * the mixer. After that each tracked mouse point runs through TrackTo: PosFromPoint rounds it to a
 * position, SetPos derives the edge of the fill, and the mixer receives the position as a share of
 * m_nMax. Scroll notices accompany the tracking, and a WM_COMMAND follows a normal release.
 */
#include "audio/GVolCtrl.h"

#include "audio/QVAuMixer.h"
#include "skin/BitmapUtils.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CGVolCtrl, CVolumeWnd)

BEGIN_MESSAGE_MAP(CGVolCtrl, CVolumeWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CGVolCtrl::CGVolCtrl() = default;

CGVolCtrl::~CGVolCtrl() = default;

BOOL CGVolCtrl::Create(CWnd* pParentWnd, LPCWSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID,
                       int nOrientation, POINT position, HBITMAP background, HBITMAP fill, int fillWidth,
                       int fillHeight, int width, int height, int nMax, int nSteps) {
    // The size, nMax and nSteps serve as divisors later, so values below 1 are refused before a
    // window is made.
    if (m_hWnd || !pParentWnd || width < 1 || height < 1 || nMax < 1 || nSteps < 1) return FALSE;
    m_position = position;
    m_size = CSize(width, height);
    if (!CreateChild(pParentWnd, nID, lpszWindowName ? lpszWindowName : L"", dwStyle, dwExStyle)) return FALSE;
    return SetUp(nOrientation, background, fill, fillWidth, fillHeight, nMax, nSteps);
}

BOOL CGVolCtrl::SubclassBar(HWND hWnd, int nOrientation, HBITMAP background, HBITMAP fill, int fillWidth,
                            int fillHeight, int width, int height, int nMax, int nSteps) {
    if (m_hWnd || !::IsWindow(hWnd) || width < 1 || height < 1 || nMax < 1 || nSteps < 1) return FALSE;
    m_size = CSize(width, height);
    if (!AdoptWindow(hWnd)) return FALSE;
    return SetUp(nOrientation, background, fill, fillWidth, fillHeight, nMax, nSteps);
}

BOOL CGVolCtrl::SetUp(int nOrientation, HBITMAP background, HBITMAP fill, int fillWidth, int fillHeight, int nMax,
                      int nSteps) {
    m_nOrientation = nOrientation;
    // Only the handles are kept, so the bitmaps must exist for as long as the bar paints.
    m_hBackground = background;
    m_hFill = fill;
    m_fillSize = CSize(std::max(0, fillWidth), std::max(0, fillHeight));
    m_nSteps = nSteps;
    SetRange(0, nMax);
    // Drops the region of an earlier setup, since CreateRectRgn needs an object without a handle.
    m_rgnWindow.DeleteObject();
    m_rgnWindow.CreateRectRgn(0, 0, m_size.cx, m_size.cy);
    m_fill = CPoint(0, 0);
    m_bCreated = TRUE;

    m_pMixer = GetMixerSingleton();
    // Truncated: a volume of 0.756 with nMax 100 starts the bar at 75. The mixer is not written
    // back.
    SetPos(static_cast<int>(m_pMixer->GetPlayVol() * nMax));
    RewriteMasterMute();
    return TRUE;
}

void CGVolCtrl::SetPos(int nPos) {
    // A position outside the range is ignored, not clamped, so a key step past either end does
    // nothing.
    if (nPos < m_nMin || nPos > m_nMax) return;
    m_nPos = nPos;
    // Single precision, truncated, as the pop-up's slider places its thumb.
    if (IsVertical()) {
        // m_fill holds the edge of the level, measured from the top here. With a height of 100 and
        // both m_nRangeWidth and m_nMax at 40, position 10 gives 2.5 * 30 = 75.
        const float perPosition = static_cast<float>(m_size.cy) / static_cast<float>(m_nRangeWidth);
        m_fill = CPoint(0, static_cast<int>(perPosition * static_cast<float>(m_nMax - nPos)));
    } else {
        const float perPosition = static_cast<float>(m_size.cx) / static_cast<float>(m_nRangeWidth);
        m_fill = CPoint(static_cast<int>(perPosition * static_cast<float>(nPos - m_nMin)), 0);
    }
    if (m_hWnd) Invalidate(FALSE);
}

int CGVolCtrl::GetPos() const { return std::clamp(m_nPos, m_nMin, m_nMax); }

// Rounds to the nearest position. With a width of 100, a range of 40 and a minimum of 0, x = 26
// gives 10 and x = 27 gives 11. Points outside the bar count as its nearest end, so a drag may
// overshoot.
int CGVolCtrl::PosFromPoint(CPoint point) const {
    int pos;
    if (IsVertical()) {
        const int y = std::clamp(static_cast<int>(point.y), 0, static_cast<int>(m_size.cy));
        pos = m_nMax - static_cast<int>(std::floor(static_cast<double>(y) * m_nRangeWidth / m_size.cy + 0.5));
    } else {
        const int x = std::clamp(static_cast<int>(point.x), 0, static_cast<int>(m_size.cx));
        pos = static_cast<int>(std::floor(static_cast<double>(x) * m_nRangeWidth / m_size.cx + 0.5)) + m_nMin;
    }
    return std::clamp(pos, m_nMin, m_nMax);
}

BOOL CGVolCtrl::TrackTo(CPoint point) {
    const int pos = PosFromPoint(point);
    // Compared before SetPos overwrites the old position.
    const BOOL changed = pos != m_nPos;
    // The fill shows the position the volume now has, not the raw pixel.
    SetPos(pos);
    // Written even when the position is unchanged, because a key step may have moved the bar away
    // from the mixer's volume.
    m_pMixer->SetPlayVol(static_cast<double>(pos) / m_nMax);
    return changed;
}

void CGVolCtrl::Draw(CDC* pDC) const {
    const HDC dc = pDC->GetSafeHdc();
    if (m_hBackground) BltBitmap(dc, 0, 0, m_size.cx, m_size.cy, m_hBackground, 0, 0, SRCCOPY);
    else pDC->FillSolidRect(0, 0, m_size.cx, m_size.cy, RGB(0, 0, 0));
    if (!m_hFill) return;
    // The level in whole steps, rounded down, then back to pixels of the window.
    if (IsVertical()) {
        // With a height of 100, 10 steps and the edge at 43, the level of 57 pixels makes 5 steps,
        // so the fill starts at 50.
        const int steps = (m_size.cy - m_fill.y) * m_nSteps / m_size.cy;
        const int top = m_size.cy - steps * m_size.cy / m_nSteps;
        if (top < m_fillSize.cy) BltBitmap(dc, 0, top, m_fillSize.cx, m_fillSize.cy - top, m_hFill, 0, top, SRCCOPY);
    } else {
        const int steps = m_fill.x * m_nSteps / m_size.cx;
        // Never wider than the fill bitmap, whatever the window's size.
        const int right = std::min(static_cast<int>(steps * m_size.cx / m_nSteps), static_cast<int>(m_fillSize.cx));
        if (right > 0) BltBitmap(dc, 0, 0, right, m_fillSize.cy, m_hFill, 0, 0, SRCCOPY);
    }
}

void CGVolCtrl::OnLButtonDown(UINT, CPoint point) {
    // A press outside the bar's size sets no volume; it gives up the capture and passes the focus
    // to the parent.
    if (!m_rgnWindow.PtInRegion(point)) {
        if (GetCapture() == this) ::ReleaseCapture();
        if (CWnd* parent = GetParent()) parent->SetFocus();
        return;
    }
    SetCapture();
    SetFocus();
    TrackTo(point);
    // A repeated press during a track sends no second start notice. The volume is already set when
    // the first one goes out.
    if (!m_bTracking) {
        m_bTracking = TRUE;
        Notify(IsVertical() ? WM_VSCROLL : WM_HSCROLL, SB_THUMBTRACK);
    }
    Invalidate(FALSE);
}

void CGVolCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bTracking && (nFlags & MK_LBUTTON)) {
        if (TrackTo(point)) {
            // Paints now, so the bar keeps up with the mouse even if the receiver of the notice
            // takes long.
            UpdateWindow();
            Notify(IsVertical() ? WM_VSCROLL : WM_HSCROLL, SB_THUMBTRACK);
        }
        return;
    }
    if (!m_bTracking && m_rgnWindow.PtInRegion(point)) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
    }
}

void CGVolCtrl::OnLButtonUp(UINT, CPoint) {
    // A leave may have ended the track: the capture goes all the same.
    if (GetCapture() == this) ::ReleaseCapture();
    // After a leave has ended the track, the release sends no end notices.
    if (!m_bTracking) return;
    m_bTracking = FALSE;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Notify(IsVertical() ? WM_VSCROLL : WM_HSCROLL, SB_ENDSCROLL);
    Notify(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kTrackEndCode));
}

// Moves with the button still down no longer set the volume after this; a new press is needed.
void CGVolCtrl::OnMouseLeave() {
    m_bTracking = FALSE;
    Invalidate(FALSE);
}

void CGVolCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // A negative key state means the key is down. The codes are those of the numeric keypad, and
    // the handled keys do not reach the base class.
    if (::GetKeyState(VK_CONTROL) < 0 && (nChar == VK_ADD || nChar == VK_SUBTRACT)) {
        // The bar only: the mixer keeps its volume until the mouse sets one.
        SetPos(GetPos() + (nChar == VK_ADD ? 1 : -1));
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}
