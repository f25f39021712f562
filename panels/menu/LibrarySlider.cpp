/*
 * Turns a list's view rectangle and content height into a thumb on a track, and mouse input into a
 * new scroll offset. Place fixes the geometry and SetContentHeight then sizes the thumb. A press
 * on the track, a drag and a released spin button go through SetThumbTop, which clamps the thumb
 * and derives the offset from it. The mouse handlers share one pressed part, which a release
 * leaves set until the owner calls ResetHover or SetPressedPart. They report visible changes and
 * leave the repainting to the owner.
 */
#include "panels/menu/LibrarySlider.h"

#include "skin/SkinFolder.h"

#include <shlwapi.h>

#include <algorithm>

namespace {

// The track image: three slices of this height stacked (top cap, middle, bottom cap).
constexpr int kTrackSlice = 40;
// The thumb image, per frame: the top cap is rows 0 to 2, the bottom cap rows 37 to 39, and row
// 4 is stretched over the middle.
constexpr int kThumbCap = 3;
constexpr int kThumbBottomCapRow = 37;
constexpr int kThumbMiddleRow = 4;

// a * b / c in 64 bits: the content height of a long list times a track length passes int.
int MulDiv64(int a, int b, int c) {
    // Only the quotient is narrowed, so it has to fit an int. The divisor must not be zero; both
    // callers return early for an empty track or content no higher than the view.
    return static_cast<int>(static_cast<long long>(a) * b / c);
}

}  // namespace

CString GetLibrarySkinFolder() {
    const CString folder = GetPanelSkinFolder();
    if (folder.IsEmpty() || !::PathIsDirectoryW(folder)) return CString();
    return folder;
}

CLibrarySlider::CLibrarySlider() = default;

CLibrarySlider::~CLibrarySlider() = default;

void CLibrarySlider::LoadImages(const CString& folder) {
    m_trackImage.Load(folder + L"Common\\Default_Slider_BK_V.png");
    m_thumbImage.Load(folder + L"Common\\Default_Slider_Thumb_V.png");
    // Loading sizes a button to one frame at its corner: put both back where the view has them.
    const CRect up = m_spinUp.GetRect(), down = m_spinDown.GetRect();
    m_spinUp.LoadImage(folder + L"Common\\Default_Slider_SPIN_U.png");
    m_spinDown.LoadImage(folder + L"Common\\Default_Slider_SPIN_D.png");
    m_spinUp.SetRect(up);
    m_spinDown.SetRect(down);
}

void CLibrarySlider::Place(const RECT& view) {
    m_view = view;
    const int left = m_view.right - kColumnWidth;
    m_spinUp.SetRect(CRect(left, m_view.top, m_view.right, m_view.top + kSpinHeight));
    m_spinDown.SetRect(CRect(left, m_view.bottom - kSpinHeight, m_view.right, m_view.bottom));
    // A view lower than both buttons leaves an empty track rather than an inverted one.
    const int trackTop = m_view.top + kSpinHeight;
    m_track.SetRect(left, trackTop, m_view.right, std::max<int>(trackTop, m_view.bottom - kSpinHeight));
    // The thumb collapses to zero height here, but the scroll offset survives, so the next
    // SetContentHeight can put the thumb back at the same content position.
    m_thumb.SetRect(left, m_track.top, m_view.right, m_track.top);
}

void CLibrarySlider::SetContentHeight(int height) {
    m_nContentHeight = height;
    const int view = m_view.Height(), track = m_track.Height();
    // A thumb of zero height is never hit by PtInRect, so presses cannot start a drag while all
    // content fits.
    if (height <= view || track <= 0) {
        m_thumb.SetRect(m_track.left, m_track.top, m_track.right, m_track.top);
        m_nScrollOffset = 0;
        return;
    }
    const int thumb = MulDiv64(track, view, height);
    // With a view of 200, a track of 172 and content of 1000, the thumb is 172 * 200 / 1000 = 34
    // high; an offset of 500 puts its top 86 below the track's top. The offset itself is not
    // recomputed here, so truncation does not make it drift on repeated calls.
    const int top = MulDiv64(m_nScrollOffset, track, height) + m_track.top;
    m_thumb.SetRect(m_track.left, top, m_track.right, top + thumb);
    if (m_thumb.bottom > m_track.bottom) {
        m_thumb.OffsetRect(0, m_track.bottom - m_thumb.bottom);
        // A position beyond the range is clamped to the lowest one and refreshes the offset from
        // the new content height. If the content shrinks from 1000 to 400 at offset 800, the thumb
        // is 86 high, ends 86 below the track's top, and the offset becomes 400 * 86 / 172 = 200.
        SetThumbTop(m_view.bottom);
    }
}

BOOL CLibrarySlider::SetThumbTop(int y) {
    if (m_nContentHeight <= m_view.Height() || m_track.Height() <= 0) return FALSE;
    const int height = m_thumb.Height();
    // For a view from 0 to 200 and a thumb of 34 the top stays within 14 to 152.
    y = std::max<int>(std::min<int>(y, m_view.bottom - height - kSpinHeight), m_view.top + kSpinHeight);
    m_thumb.SetRect(m_track.left, y, m_track.right, y + height);
    m_nScrollOffset = MulDiv64(m_nContentHeight, m_thumb.top - m_track.top, m_track.Height());
    // TRUE means that a thumb exists, even if the clamped position equals the old one.
    return TRUE;
}

void CLibrarySlider::Reset() {
    m_nContentHeight = 0;
    m_nScrollOffset = 0;
    m_thumb.SetRect(m_track.left, m_track.top, m_track.right, m_track.top);
}

BOOL CLibrarySlider::SetThumbState(int state) {
    if (m_nThumbState == state) return FALSE;
    m_nThumbState = state;
    return TRUE;
}

BOOL CLibrarySlider::OnLButtonDown(POINT point, BOOL* changed) {
    BOOL visible = FALSE;
    BOOL taken = TRUE;
    // The thumb is tested before the track because it lies inside it. A miss leaves the pressed
    // part as it was, and *changed is only ever set to TRUE, so the caller initialises it.
    if (m_spinUp.HitTest(point)) {
        m_nPressedPart = kPartSpinUp;
        visible = m_spinUp.SetState(2);
    } else if (m_spinDown.HitTest(point)) {
        m_nPressedPart = kPartSpinDown;
        visible = m_spinDown.SetState(2);
    } else if (m_thumb.PtInRect(point)) {
        m_nPressedPart = kPartThumb;
        // Keeps the grabbed point under the pointer: with the top at 100 and a press at 110 the
        // distance is 10, so a move to 130 puts the top at 120.
        m_nDragOffset = point.y - m_thumb.top;
        visible = SetThumbState(2);
    } else if (m_track.PtInRect(point)) {
        m_nPressedPart = kPartTrack;
        const int step = m_thumb.Height();
        visible = SetThumbTop(point.y <= m_thumb.top ? m_thumb.top - step : m_thumb.top + step);
    } else {
        taken = FALSE;
    }
    if (changed && visible) *changed = TRUE;
    return taken;
}

BOOL CLibrarySlider::TrackPressed(POINT point) {
    switch (m_nPressedPart) {
    case kPartSpinUp:
        return m_spinUp.SetState(m_spinUp.HitTest(point) ? 2 : 0);
    case kPartSpinDown:
        return m_spinDown.SetState(m_spinDown.HitTest(point) ? 2 : 0);
    case kPartThumb: {
        // The thumb moves before its state is chosen, so the hit test uses the new place. A
        // pointer that has left the thumb sideways still drags it, though it shows as normal.
        const BOOL moved = SetThumbTop(point.y - m_nDragOffset);
        const BOOL state = SetThumbState(m_thumb.PtInRect(point) ? 2 : 0);
        return moved || state;
    }
    default:
        return FALSE;
    }
}

BOOL CLibrarySlider::Hover(POINT point) {
    BOOL changed = m_spinUp.SetState(m_spinUp.HitTest(point) ? 1 : 0);
    // The non-short-circuit |= makes each part update; with || a change in the first would leave
    // the others in their old state.
    changed |= m_spinDown.SetState(m_spinDown.HitTest(point) ? 1 : 0);
    changed |= SetThumbState(m_thumb.PtInRect(point) ? 1 : 0);
    return changed;
}

BOOL CLibrarySlider::OnLButtonUp(POINT point, BOOL* changed) {
    BOOL visible = FALSE;
    BOOL taken = TRUE;
    if (m_spinUp.HitTest(point)) {
        visible = m_spinUp.SetState(1);
        // The step happens on release and only if the press began on the same button. One thumb
        // pixel scrolls by content / track: with 1000 over 172, the first step down gives offset
        // 5.
        if (m_nPressedPart == kPartSpinUp) visible |= SetThumbTop(m_thumb.top - 1);
    } else if (m_spinDown.HitTest(point)) {
        visible = m_spinDown.SetState(1);
        if (m_nPressedPart == kPartSpinDown) visible |= SetThumbTop(m_thumb.top + 1);
    } else if (m_thumb.PtInRect(point)) {
        visible = SetThumbState(1);
    } else {
        taken = FALSE;
    }
    // Released away from the part that was held, without a move in between: it lets go too.
    if (m_nPressedPart == kPartSpinUp && !m_spinUp.HitTest(point)) visible |= m_spinUp.SetState(0);
    if (m_nPressedPart == kPartSpinDown && !m_spinDown.HitTest(point)) visible |= m_spinDown.SetState(0);
    if (m_nPressedPart == kPartThumb && !m_thumb.PtInRect(point)) visible |= SetThumbState(0);
    if (changed && visible) *changed = TRUE;
    return taken;
}

BOOL CLibrarySlider::ResetHover() {
    BOOL changed = m_spinUp.SetState(0);
    changed |= m_spinDown.SetState(0);
    changed |= SetThumbState(0);
    m_nPressedPart = kPartNone;
    return changed;
}

void CLibrarySlider::Draw(CDC* pDC) {
    if (!pDC || !pDC->GetSafeHdc()) return;
    DrawTrack(pDC->GetSafeHdc());
    m_spinUp.Draw(pDC);
    m_spinDown.Draw(pDC);
    DrawThumb(pDC->GetSafeHdc());
}

void CLibrarySlider::DrawTrack(HDC dc) const {
    const int width = m_track.Width(), height = m_track.Height();
    if (height <= 0) return;
    // A track shorter than both caps shows the top of the first and the bottom of the last.
    const int top = std::min(kTrackSlice, height);
    m_trackImage.Draw(dc, m_track.left, m_track.top, width, top, 0, 0, width, top);
    // At a track height of 60 the top cap takes 40 rows, the middle is skipped at -20, and the
    // bottom cap gets the remaining 20 rows, read from image row 100.
    const int middle = height - 2 * kTrackSlice;
    if (middle > 0)
        m_trackImage.Draw(dc, m_track.left, m_track.top + kTrackSlice, width, middle, 0, kTrackSlice, width,
                          kTrackSlice);
    const int bottom = std::min(kTrackSlice, height - top);
    if (bottom > 0)
        m_trackImage.Draw(dc, m_track.left, m_track.bottom - bottom, width, bottom, 0, 3 * kTrackSlice - bottom,
                          width, bottom);
}

void CLibrarySlider::DrawThumb(HDC dc) const {
    const int width = m_thumb.Width(), height = m_thumb.Height();
    // At exactly 6 the two caps meet and the middle has height 0; any lower and they would
    // overlap.
    if (height < kMinDrawnThumb) return;
    // The frames lie side by side, each as wide as the thumb, so state 2 at width 16 reads from x
    // 32.
    const int x = m_nThumbState * width;
    m_thumbImage.Draw(dc, m_thumb.left, m_thumb.top, width, kThumbCap, x, 0, width, kThumbCap);
    m_thumbImage.Draw(dc, m_thumb.left, m_thumb.top + kThumbCap, width, height - 2 * kThumbCap, x, kThumbMiddleRow,
                      width, 1);
    m_thumbImage.Draw(dc, m_thumb.left, m_thumb.bottom - kThumbCap, width, kThumbCap, x, kThumbBottomCapRow, width,
                      kThumbCap);
}
