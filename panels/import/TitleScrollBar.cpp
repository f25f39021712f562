// The title list's own vertical scroll bar: the rightmost 16 pixels of its client area, a spin
// part at each end and between them a track with a thumb proportional to the visible share.
#include "panels/import/TitleScroll.h"

#include "panels/import/TitleListParts.h"
#include "skin/BitmapUtils.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kBarWidth = 16;
// In a client 300 pixels high the spin parts take rows 0-13 and 286-299, which leaves a track of
// 272 rows. The worked numbers below use this size.
constexpr int kSpinHeight = 14;
constexpr int kSpinStep = 80;
constexpr int kSlice = 40;   // the track image's three slices
constexpr int kCap = 3;      // the thumb image's caps

// a * b / c in 64 bits, so a long list cannot overflow the product.
int MulDivFloor(LONGLONG a, LONGLONG b, LONGLONG c) { return c ? static_cast<int>(a * b / c) : 0; }

}  // namespace

// The track and the spin parts hang on the client size, so this has to run again when that
// changes. The thumb is not placed here; SetContentHeight does that.
void CTitleScroll::PlaceScrollParts() {
    const int w = Width(), h = Height();
    m_trackRect.SetRect(w - kBarWidth, kSpinHeight, w, h - kSpinHeight);
    m_spinUp.SetRect(CRect(w - kBarWidth, 0, w, kSpinHeight));
    m_spinDown.SetRect(CRect(w - kBarWidth, h - kSpinHeight, w, h));
}

// The thumb takes the visible share of the track: with 1200 pixels of content in 300, 272 * 300 /
// 1200 = 68 rows. At scroll position 450 its top is 272 * 450 / 1200 + 14 = 116.
void CTitleScroll::SetContentHeight(int height) {
    const int w = Width(), h = Height();
    const int track = h - 2 * kSpinHeight;
    if (height > h) {
        m_nContentHeight = height;
        const int thumb = MulDivFloor(track, h, height);
        int top = MulDivFloor(track, m_nScrollPos, height) + kSpinHeight;
        // A share that rounds to 0 still gets one row, because a thumb without height means to the
        // other methods that there is nothing to scroll.
        int bottom = thumb > 0 ? top + thumb : top + 1;
        m_thumbRect.SetRect(w - kBarWidth, top, w, bottom);
        if (bottom > h - kSpinHeight) {
            bottom = h - kSpinHeight;
            top = bottom - (thumb > 0 ? thumb : 1);
            // SetThumbTop reads the thumb's height from this rectangle, so it is stored before the
            // call. If 1200 pixels at position 900 shrink to 600, the thumb becomes 136 rows, its
            // top 150 and the position 600 * 136 / 272 = 300, the last one possible.
            m_thumbRect.SetRect(w - kBarWidth, top, w, bottom);
            // Clamps the thumb to the end of the track and the position with it.
            SetThumbTop(h);
        }
    } else {
        // All of it fits: no thumb, nothing hidden. The stored height stays as it was.
        m_thumbRect.SetRect(w - kBarWidth, kSpinHeight, w, kSpinHeight);
        m_nScrollPos = 0;
    }
    Repaint();
}

// The thumb leads and the position follows, so the position moves in coarse steps: one row is
// worth 1200 / 272, about 4.4 content pixels.
void CTitleScroll::SetThumbTop(int top) {
    const int thumb = m_thumbRect.Height();
    if (thumb <= 0) return;
    const int h = Height();
    const int track = h - 2 * kSpinHeight;
    top = std::max(kSpinHeight, std::min(top, h - thumb - kSpinHeight));
    m_thumbRect.top = top;
    m_thumbRect.bottom = top + thumb;
    m_nScrollPos = MulDivFloor(m_nContentHeight, m_thumbRect.top - kSpinHeight, track);
    Repaint();
}

// The position leads and the thumb follows. The exact position is kept, not one read back from the
// thumb: 80 puts the thumb at row 32, which SetThumbTop would turn into 79.
void CTitleScroll::SetScrollPos(int pos) {
    const int thumb = m_thumbRect.Height();
    if (thumb <= 0) return;
    const int h = Height();
    const int track = h - 2 * kSpinHeight;
    pos = std::max(0, std::min(pos, m_nContentHeight - h));
    m_nScrollPos = pos;
    m_thumbRect.top = MulDivFloor(track, pos, m_nContentHeight) + kSpinHeight;
    m_thumbRect.bottom = m_thumbRect.top + thumb;
    Repaint();
}

void CTitleScroll::SetPartState(UINT part, int state) {
    if (part != kTitlePartThumb || m_nThumbState == state) return;
    m_nThumbState = state;
    Repaint();
}

BOOL CTitleScroll::BarPress(CPoint point, BOOL* changed) {
    for (CNoButton* spin : {&m_spinUp, &m_spinDown}) {
        if (!spin->HitTest(point)) continue;
        m_nPressedPart = spin == &m_spinUp ? kTitlePartSpinUp : kTitlePartSpinDown;
        *changed |= spin->SetState(2);
        return TRUE;
    }
    // The thumb lies within the track, so it is tested first; otherwise a press on it would page.
    if (m_thumbRect.Height() > 0 && m_thumbRect.PtInRect(point)) {
        m_nPressedPart = kTitlePartThumb;
        // BarDrag measures from this start, not from the last move, so clamping at the ends adds
        // up no error.
        m_pressPoint = point;
        m_thumbOrigin = m_thumbRect.TopLeft();
        *changed |= m_nThumbState != 2;
        SetPartState(kTitlePartThumb, 2);
        return TRUE;
    }
    if (m_trackRect.PtInRect(point)) {
        m_nPressedPart = kTitlePartTrack;
        const int thumb = m_thumbRect.Height();
        // One thumb height is about one view: 68 rows * 1200 / 272 = 300 pixels. SetThumbTop
        // clamps at the ends and returns at once without a thumb, but the press still counts as
        // the bar's.
        SetThumbTop(point.y <= m_thumbRect.top ? m_thumbRect.top - thumb : m_thumbRect.top + thumb);
        return TRUE;
    }
    return FALSE;
}

void CTitleScroll::BarDrag(CPoint point, BOOL* changed) {
    const int state = m_thumbRect.PtInRect(point) ? 2 : 0;
    *changed |= m_nThumbState != state;
    SetPartState(kTitlePartThumb, state);
    // The thumb follows the mouse even beside the bar. Pressed at 120 with its top at 116 and
    // dragged to 150, it goes to 146.
    SetThumbTop(m_thumbOrigin.y + point.y - m_pressPoint.y);
}

// Sets the thumb's state directly, without SetPartState's repaint, and leaves that to the caller
// through the result. A point off the bar puts the spin parts and the thumb back to state 0.
BOOL CTitleScroll::BarHover(CPoint point) {
    BOOL changed = FALSE;
    for (CNoButton* spin : {&m_spinUp, &m_spinDown}) changed |= spin->SetState(spin->HitTest(point) ? 1 : 0);
    const int state = m_thumbRect.Height() > 0 && m_thumbRect.PtInRect(point) ? 1 : 0;
    changed |= m_nThumbState != state;
    m_nThumbState = state;
    return changed;
}

BOOL CTitleScroll::BarRelease(CPoint point, BOOL* changed) {
    if (m_thumbRect.Height() > 0 && m_thumbRect.PtInRect(point)) {
        *changed |= m_nThumbState != 1;
        SetPartState(kTitlePartThumb, 1);
        return TRUE;
    }
    for (CNoButton* spin : {&m_spinUp, &m_spinDown}) {
        if (!spin->HitTest(point)) continue;
        *changed |= spin->SetState(1);
        const UINT part = spin == &m_spinUp ? kTitlePartSpinUp : kTitlePartSpinDown;
        // A spin part scrolls only when the press began on it too; a release there after another
        // press just changes its look.
        if (m_nPressedPart == part) SetScrollPos(m_nScrollPos + (part == kTitlePartSpinUp ? -kSpinStep : kSpinStep));
        return TRUE;
    }
    return FALSE;
}

void CTitleScroll::DrawBar(CDC& dc) {
    const HDC hdc = dc.GetSafeHdc();
    const int track = m_trackRect.Height();
    // Put together once per size: caps at their size, the middle slice stretched between them.
    if (track > 0 && track != m_nTrackPictureHeight && !m_trackPath.IsEmpty()) {
        // Each slice is a source rectangle, then its destination. For 272 rows, source rows 40-80
        // are stretched over 40-232 and the last 40 go to 232-272.
        std::vector<ImageSlice> slices = {{{0, 0, kBarWidth, kSlice}, {0, 0, kBarWidth, kSlice}}};
        if (track > 2 * kSlice)
            slices.push_back({{0, kSlice, kBarWidth, 2 * kSlice}, {0, kSlice, kBarWidth, track - kSlice}});
        slices.push_back({{0, 2 * kSlice, kBarWidth, 3 * kSlice}, {0, track - kSlice, kBarWidth, track}});
        m_trackPicture.reset(ComposeSlices(m_trackPath, slices.data(), slices.size(), kBarWidth, track));
        // Stored even if composing gave no bitmap, so a failed image is not tried again at each
        // paint, only at another height.
        m_nTrackPictureHeight = track;
    }
    if (m_trackPicture && track == m_nTrackPictureHeight)
        AlphaBlendBitmap(hdc, m_trackRect.left, m_trackRect.top, kBarWidth, track, m_trackPicture.get(), 0, 0);

    m_spinUp.Draw(&dc);
    m_spinDown.Draw(&dc);

    const int thumb = m_thumbRect.Height();
    if (thumb <= 0) return;
    if (thumb != m_nThumbPictureHeight && !m_thumbPath.IsEmpty()) {
        // A frame per state: 3-pixel caps, the middle stretched from the single row 4.
        std::vector<ImageSlice> slices;
        for (int state = 0; state < 3; ++state) {
            // The states lie side by side at x = 0, 16 and 32, where the drawing below picks one
            // by m_nThumbState. A thumb of up to 3 rows gets just a cut top cap; at 4 or 5 rows
            // the caps overlap and there is no middle.
            const int x = state * kBarWidth, cap = std::min(kCap, thumb);
            slices.push_back({{x, 0, x + kBarWidth, cap}, {x, 0, x + kBarWidth, cap}});
            if (thumb > 2 * kCap) slices.push_back({{x, 4, x + kBarWidth, 5}, {x, kCap, x + kBarWidth, thumb - kCap}});
            if (thumb > kCap)
                slices.push_back({{x, 37, x + kBarWidth, 40}, {x, thumb - kCap, x + kBarWidth, thumb}});
        }
        m_thumbPicture.reset(ComposeSlices(m_thumbPath, slices.data(), slices.size(), 3 * kBarWidth, thumb));
        m_nThumbPictureHeight = thumb;
    }
    if (m_thumbPicture && thumb == m_nThumbPictureHeight && m_nThumbState >= 0 && m_nThumbState < 3)
        AlphaBlendBitmap(hdc, m_thumbRect.left, m_thumbRect.top, kBarWidth, thumb, m_thumbPicture.get(),
                         m_nThumbState * kBarWidth, 0);
}
