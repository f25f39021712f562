/*
 * Draws a vertical volume slider and turns mouse and key input into a whole position and a mixer
 * volume. SetUp settles the range, the hit regions and the mute button before it reads the mixer,
 * because the later steps depend on them. A press records an origin and a current point; a drag
 * changes the current point alone, Draw shows the difference as a shift, and the release commits
 * it to the thumb. m_nPos holds the position that sets the fill, while the thumb's pixel row is
 * kept apart and may lie between two positions.
 */
#include "audio/GVolumeAdjust.h"

#include "audio/QVAuMixer.h"
#include "skin/BitmapUtils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3;

// The old region goes first, because a CRgn takes a new handle only when it holds none.
void SetRectRegion(CRgn& region, const RECT& rect) {
    region.DeleteObject();
    region.CreateRectRgnIndirect(&rect);
}

// With 23-pixel frames, a strip of 184 pixels or more counts as eight frames and a narrower one as
// four. A missing or unreadable bitmap also gives four.
int FramesOf(HBITMAP strip, int frameWidth) {
    BITMAP info = {};
    if (!strip || ::GetObjectW(strip, sizeof(info), &info) != sizeof(info)) return 4;
    return info.bmWidth >= 8 * frameWidth ? 8 : 4;
}

BOOL IsCtrlDown() { return ::GetKeyState(VK_CONTROL) < 0; }

}  // namespace

IMPLEMENT_DYNAMIC(CGVolumeAdjust, CVolumeWnd)

BEGIN_MESSAGE_MAP(CGVolumeAdjust, CVolumeWnd)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSELEAVE()
    ON_WM_KEYDOWN()
    ON_WM_ENABLE()
    ON_BN_CLICKED(CGVolumeAdjust::kMuteButtonId, OnMuteButton)
END_MESSAGE_MAP()

CGVolumeAdjust::CGVolumeAdjust()
    : m_thumbRect(kThumbX, kThumbTopMost, kThumbX + kThumbWidth, kThumbTopMost + kThumbHeight) {
    m_size = CSize(kWidth, kHeight);
}

CGVolumeAdjust::~CGVolumeAdjust() = default;

BOOL CGVolumeAdjust::Create(CWnd* pParentWnd, UINT nID, POINT position, const VolumeSliderImages& images, int nMin,
                            int nMax) {
    if (m_hWnd || !pParentWnd) return FALSE;
    m_position = position;
    if (!CreateChild(pParentWnd, nID, L"", WS_VISIBLE, 0)) return FALSE;
    return SetUp(images, nMin, nMax);
}

BOOL CGVolumeAdjust::SubclassSlider(HWND hWnd, const VolumeSliderImages& images, int nMin, int nMax) {
    if (m_hWnd || !::IsWindow(hWnd)) return FALSE;
    if (!AdoptWindow(hWnd)) return FALSE;
    return SetUp(images, nMin, nMax);
}

BOOL CGVolumeAdjust::SetUp(const VolumeSliderImages& images, int nMin, int nMax) {
    m_images = images;
    if (!SetRange(nMin, nMax)) SetRange(0, 20);
    m_rgnWindow.DeleteObject();
    m_rgnWindow.CreateRectRgn(0, 0, m_size.cx, m_size.cy);
    SetRectRegion(m_rgnButton, CRect(kButtonPos, kButtonSize));
    MoveThumbTop(kThumbTopMost);

    const CRect button(kButtonPos, kButtonSize);
    if (m_btnMute.Create(L"", WS_CHILD | WS_VISIBLE, button, this, kMuteButtonId)) {
        m_btnMute.Customize(kButtonPos, m_images.button, kButtonSize, FramesOf(m_images.button, kButtonSize.cx));
        m_btnMute.EnableGiveBackCapture(TRUE);
        m_btnMute.UpdateParentBk(m_images.background);
    }
    m_bCreated = TRUE;

    // A mixer without a device answers 0.0 and leaves the mute alone: the slider then shows 0 and
    // an unchecked button.
    m_pMixer = GetMixerSingleton();
    // A volume of 0.5 over 0 to 20 gives position 10; the fraction is cut, so 0.49 gives 9. The
    // button is made by now, since SetCheck does nothing without its window.
    SetThumbPos(m_nMin + static_cast<int>(m_pMixer->GetPlayVol() * m_nRangeWidth));
    SetCheck(RewriteMasterMute() ? 1 : 0);
    return TRUE;
}

void CGVolumeAdjust::SetThumbPos(int nPos) {
    if (nPos < m_nMin || nPos > m_nMax) return;
    m_nPos = nPos;
    // Single precision, truncated: 20 gives 6 and 0 gives 71 over the range 0 to 20.
    const float perPosition = static_cast<float>(kTravel) / static_cast<float>(m_nRangeWidth);
    // At position 10 of 20 the step is 65 / 20 = 3.25 pixels, so the top goes to 6 + 32 = 38.
    MoveThumbTop(kThumbTopMost + static_cast<int>(perPosition * static_cast<float>(m_nMax - nPos)));
    if (m_hWnd) Invalidate(FALSE);
}

// A SetRange can leave m_nPos outside the new range; the clamp keeps the fill level in Draw
// between 0 and 50.
int CGVolumeAdjust::GetPos() const { return std::clamp(m_nPos, m_nMin, m_nMax); }

void CGVolumeAdjust::SetCheck(int nCheck) {
    if (m_btnMute.m_hWnd) m_btnMute.SetCheck(nCheck);
}

int CGVolumeAdjust::GetCheck() const { return m_btnMute.m_hWnd ? m_btnMute.GetCheck() : 0; }

void CGVolumeAdjust::OnMuteCallback(UINT, UINT, UINT line, UINT mute) {
    if (line == kMixerMasterLine) SetCheck(mute ? 1 : 0);
}

void CGVolumeAdjust::OnVolumeCallback(UINT, UINT, UINT line, double volume) {
    // Moves the thumb without writing the mixer, so a change reported by the mixer is not sent
    // back to it.
    if (line == kMixerMasterLine) SetThumbPos(m_nMin + static_cast<int>(volume * m_nRangeWidth));
}

void CGVolumeAdjust::MoveThumbTop(int top) {
    m_thumbPos.y = std::clamp(top, static_cast<int>(kThumbTopMost), static_cast<int>(kThumbBottomMost));
    m_thumbRect = CRect(m_thumbPos, m_thumbSize);
    SetRectRegion(m_rgnThumb, m_thumbRect);
}

int CGVolumeAdjust::PositionFromTop(int top) const {
    // The inverse of SetThumbPos, rounded to the nearest: top 38 gives 32 x 20 / 65 = 9.85 steps
    // below the maximum, which rounds to 10, so position 10 comes back.
    const double steps = static_cast<double>(top - kThumbTopMost) * m_nRangeWidth / kTravel;
    return std::clamp(m_nMax - static_cast<int>(std::floor(steps + 0.5)), m_nMin, m_nMax);
}

int CGVolumeAdjust::ClampedShift(int y) const {
    // With the thumb's top at 38 the shift is held between -32 and 33, which keeps the top between
    // 6 and 71 however far the mouse goes.
    return std::clamp(y - m_origin.y, kThumbTopMost - m_thumbPos.y, kThumbBottomMost - m_thumbPos.y);
}

void CGVolumeAdjust::Draw(CDC* pDC) const {
    const HDC dc = pDC->GetSafeHdc();
    // Multiplied before the division, because these are whole numbers: position 1 of 20 gives
    // level 50 / 20 = 2, where dividing first would give 0.
    const int level = m_nSteps * (GetPos() - m_nMin) / m_nRangeWidth;
    if (m_images.background) BltBitmap(dc, 0, 0, m_size.cx, m_size.cy, m_images.background, 0, 0, SRCCOPY);
    else pDC->FillSolidRect(0, 0, m_size.cx, m_size.cy, RGB(0, 0, 0));
    // The fill is revealed from its foot: level 25 of 50 shows its lower half. The rows shown are
    // the rest of the fill, so that no level leaves a gap at the foot (72 x 22 / 50 truncated
    // would show one row less than the 72 - 40 below the hidden part).
    const int hidden = static_cast<int>(static_cast<double>(m_fillSize.cy) * (m_nSteps - level) / m_nSteps);
    const int shown = level > 0 ? m_fillSize.cy - hidden : 0;
    if (m_images.fill && shown > 0)
        BltBitmap(dc, kFillX, kFillTop + hidden, m_fillSize.cx, shown, m_images.fill, 0, hidden, SRCCOPY);
    if (m_images.thumb) {
        const int shift = m_bDragging ? m_current.y - m_origin.y : 0;
        DrawTransparentBitmap(kThumbKey, dc, m_thumbPos.x, m_thumbPos.y + shift, m_thumbSize.cx, m_thumbSize.cy,
                              m_images.thumb, m_nThumbFrame * m_thumbSize.cx, 0);
    }
}

void CGVolumeAdjust::OnMouseMove(UINT, CPoint point) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    if (m_nThumbFrame == kDisabled) return;
    if (!m_bDragging && m_rgnButton.PtInRegion(point) && m_btnMute.m_hWnd) {
        // The button takes the capture and gives it back when the mouse leaves it.
        if (GetCapture() == this) ::ReleaseCapture();
        m_btnMute.SetCapture();
        return;
    }
    if (m_rgnWindow.PtInRegion(point) && GetCapture() != this) SetCapture();

    if (m_bDragging) {
        m_current.y = m_origin.y + ClampedShift(point.y);
        m_current.x = point.x;
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        // Each move of a drag writes the volume at once: position 15 of 20 gives 0.75. EndDrag
        // therefore has no volume left to write.
        m_nPos = PositionFromTop(m_thumbPos.y + m_current.y - m_origin.y);
        m_pMixer->SetPlayVol(static_cast<double>(m_nPos) / m_nMax);
        Notify(WM_VSCROLL, SB_THUMBTRACK);
    } else {
        const int frame = m_rgnThumb.PtInRegion(point) ? kHover : kNormal;
        if (frame != m_nThumbFrame) {
            m_nThumbFrame = frame;
            Invalidate(FALSE);
        }
    }

    CPoint screen = point;
    ClientToScreen(&screen);
    const HWND under = ::WindowFromPoint(screen);
    if (under == m_hWnd && !m_bDragging) {
        // A leave notice is spent once it is delivered, so tracking is asked for again as the
        // mouse moves.
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
    } else if (under != m_hWnd) {
        Invalidate(FALSE);
    }
}

void CGVolumeAdjust::OnLButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    if (m_rgnButton.PtInRegion(point) && m_btnMute.m_hWnd) {
        // The press belongs to the button: it sees it with the capture.
        if (GetCapture() == this) ::ReleaseCapture();
        CPoint inButton = point;
        MapWindowPoints(&m_btnMute, &inButton, 1);
        m_btnMute.SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(inButton.x, inButton.y));
        return;
    }
    if (!m_rgnWindow.PtInRegion(point)) {
        // A press anywhere outside the pop-up closes it.
        if (GetCapture() == this) ::ReleaseCapture();
        CWnd* parent = GetParent();
        if (parent) {
            parent->SetFocus();
            // Posted, not sent, so the parent ends the pop-up after this handler has hidden the
            // slider and cleared its flags.
            parent->PostMessage(WM_VOLUMEPOPUP_CLOSE, GetDlgCtrlID(), 0);
        }
        m_bPressed = FALSE;
        m_bDragging = FALSE;
        ShowWindow(SW_HIDE);
        return;
    }
    SetCapture();
    m_bPressed = TRUE;
    // The thumb's centre is the origin for a press on the track, so the release brings the centre
    // to the pressed row. A press on the thumb replaces it with the pressed point, so the thumb
    // does not jump under the mouse.
    m_current = m_origin = m_thumbRect.CenterPoint();
    if (!m_bDragging) {
        m_nThumbFrame = kPressed;
        if (m_rgnThumb.PtInRegion(point)) {
            m_bDragging = TRUE;
            m_origin = m_current = point;
            Notify(WM_VSCROLL, SB_THUMBTRACK);
        } else {
            m_current = point;
            Notify(WM_VSCROLL, SB_ENDSCROLL);
        }
    }
    Invalidate(FALSE);
}

void CGVolumeAdjust::OnLButtonUp(UINT, CPoint) {
    if (!m_bPressed) return;  // the release of a press that began elsewhere
    m_bPressed = FALSE;
    if (m_bDragging) {
        EndDrag();
        Notify(WM_VSCROLL, SB_ENDSCROLL);
        Notify(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kDragEndCode));
        return;
    }
    // A press on the track: the thumb's centre goes to the press row, then snaps to the nearest
    // position, which becomes the volume.
    MoveThumbTop(m_thumbPos.y + ClampedShift(m_current.y));
    m_nThumbFrame = kNormal;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // With the top at 38 the centre is row 41; a press at row 60 shifts it by 19 to top 57, which
    // is position 4. SetThumbPos then snaps the top to 58, and the volume becomes 0.2.
    const int pos = PositionFromTop(m_thumbPos.y);
    SetThumbPos(pos);
    m_pMixer->SetPlayVol(static_cast<double>(pos) / m_nMax);
}

void CGVolumeAdjust::EndDrag() {
    m_bDragging = FALSE;
    // The drag flag is cleared first, or the repaint would add the shift a second time. The top
    // keeps its pixel; m_nPos alone is rounded to a whole position.
    MoveThumbTop(m_thumbPos.y + m_current.y - m_origin.y);
    m_nThumbFrame = kNormal;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    m_nPos = PositionFromTop(m_thumbPos.y);
}

void CGVolumeAdjust::OnMouseLeave() {
    // A drag cut short keeps the thumb where the volume already is.
    if (m_bDragging) EndDrag();
    if (m_nThumbFrame != kDisabled) m_nThumbFrame = kNormal;
    Invalidate(FALSE);
}

void CGVolumeAdjust::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (!IsCtrlDown()) {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    switch (nChar) {
    // At the end of the range SetThumbPos ignores the step: with 0 to 20, neither 21 nor -1 has an
    // effect.
    case VK_ADD:
        // The thumb only: the mixer keeps its volume until the mouse sets one.
        SetThumbPos(GetPos() + 1);
        break;
    case VK_SUBTRACT:
        SetThumbPos(GetPos() - 1);
        break;
    case VK_BACK:
        ToggleMute();
        ShowMixerMute();
        break;
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void CGVolumeAdjust::OnEnable(BOOL bEnable) {
    m_nThumbFrame = bEnable ? kNormal : kDisabled;
    if (!bEnable) m_bDragging = m_bPressed = FALSE;
    Invalidate(FALSE);
}

void CGVolumeAdjust::OnMuteButton() {
    ToggleMute();
    // The check box toggled itself; the mixer's state is what it shows.
    ShowMixerMute();
}

void CGVolumeAdjust::ToggleMute() {
    // mute starts at 0, so a mixer that leaves it unwritten counts as unmuted and is asked to
    // mute. The parent is told the state asked for, while ShowMixerMute reads back the state
    // reached.
    int mute = 0;
    m_pMixer->GetPlayMute(kMixerMasterLine, &mute);
    const BOOL muted = mute ? FALSE : TRUE;
    m_pMixer->MutePlayLine(kMixerMasterLine, muted);
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_VOLUMEPOPUP_MUTE, muted ? 1 : 0, 0);
}

void CGVolumeAdjust::ShowMixerMute() {
    int mute = 0;
    m_pMixer->GetPlayMute(kMixerMasterLine, &mute);
    SetCheck(mute ? 1 : 0);
}
