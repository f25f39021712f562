/*
 * Keeps one position, in pixels from the track's left edge, and turns forwarded mouse messages
 * into changes of it or into clicks on marks. A press picks a drag mode, moves follow that mode
 * and the release ends it, so the handlers work as a sequence over the shared m_nDragMode and
 * m_nPressedMark. Images, marks and thumb are laid out from m_trackRect, which has to be set
 * before positions or hits mean anything. The thumb has a rectangle of its own that SetPos leaves
 * alone, so the move and button handlers and Draw place it before they use it.
 */
#include "skin/NoSlider.h"

#include <algorithm>

CNoSlider::CNoSlider() {
    // Shown only once it has a picture: without one the slider is moved on the track alone.
    m_thumb.SetVisible(FALSE);
}

CNoSlider::~CNoSlider() = default;

void CNoSlider::SetOwner(CWnd* owner, UINT id) {
    m_pOwner = owner;
    m_nOwnerId = id;
}

void CNoSlider::SetRect(int kind, const RECT& rect) {
    if (kind == kSliderRect) {
        if (m_sliderRect.IsRectEmpty()) m_sliderRect = rect;
    } else if (kind == kTrackRect) {
        m_trackRect = rect;
    }
}

namespace {

// Reads the image the first time only; its size then, 0 x 0 on every later call.
CSize LoadOnce(CStripImage& image, CSize& size, LPCWSTR path) {
    if (image.IsLoaded()) return CSize(0, 0);
    image.Load(path);
    size = CSize(static_cast<int>(image.Width()), static_cast<int>(image.Height()));
    return size;
}

}  // namespace

CSize CNoSlider::LoadImage(int kind, LPCWSTR path) {
    switch (kind) {
    case kBackground:
        return LoadOnce(m_background, m_backgroundSize, path);
    case kFill:
        return LoadOnce(m_fill, m_fillSize, path);
    case kMark:
        return LoadOnce(m_mark, m_markSize, path);
    case kCurrentMark:
        m_currentMark.Load(path);
        return CSize(0, 0);
    case kIndicator:
        m_indicator.Load(path);
        return CSize(0, 0);
    case kThumb:
        m_thumb.LoadImage(path);
        m_thumb.SetVisible(TRUE);
        return m_thumb.GetRect().Size();
    default:
        return CSize(0, 0);
    }
}

void CNoSlider::SetImageOffset(int kind, int offset) {
    if (kind == kThumb)
        m_nThumbOffset = offset;
    else if (kind == kMark)
        m_nMarkOffset = offset;
}

// The inner max keeps the upper bound from falling below 0 for a track whose right edge lies left
// of its left edge, as std::clamp needs ordered bounds. No notification is sent and the thumb
// isn't moved here.
void CNoSlider::SetPos(int pos) { m_nPos = std::clamp(pos, 0, std::max(GetRange(), 0)); }

void CNoSlider::AddMark(CFlagObj* mark) {
    if (mark) m_marks.emplace_back(mark);
}

void CNoSlider::RemoveAllMarks() {
    m_marks.clear();
    // The index would otherwise outlive its mark, and a release after new marks were added could
    // click the wrong one.
    m_nPressedMark = -1;
}

CFlagObj* CNoSlider::GetMark(int index) const {
    if (index < 0 || index >= GetMarkCount()) return nullptr;
    return m_marks[static_cast<size_t>(index)].get();
}

BOOL CNoSlider::HitTest(POINT point) const { return m_bVisible && m_sliderRect.PtInRect(point); }

// With the track's left edge at 100, an offset of 6 and position 50, the thumb's left edge stands
// at 144.
void CNoSlider::PlaceThumb() { m_thumb.MoveTo(m_trackRect.left - m_nThumbOffset + m_nPos, m_trackRect.top); }

void CNoSlider::SetPosFromX(int x) {
    SetPos(x - m_trackRect.left);
    PlaceThumb();
}

// Track left 100, position 50 and a mark 9 wide give columns 142 to 150; the right side, 151, is
// exclusive, hence the + 1.
CRect CNoSlider::MarkRect(const CFlagObj& mark) const {
    // The mark's right edge stands at its position.
    const int left = m_trackRect.left + mark.GetPos() - m_markSize.cx + 1;
    const int top = m_trackRect.top - m_nMarkOffset;
    return CRect(left, top, m_trackRect.left + mark.GetPos() + 1, top + m_markSize.cy);
}

int CNoSlider::MarkAt(POINT point) const {
    int found = -1;
    // Marks are drawn in list order, so where two overlap the later one is on top and takes the
    // hit.
    for (size_t i = 0; i < m_marks.size(); ++i)
        if (MarkRect(*m_marks[i]).PtInRect(point)) found = static_cast<int>(i);
    return found;
}

BOOL CNoSlider::OnMouseMove(UINT flags, POINT point) {
    PlaceThumb();
    // A release that never reached the slider is noticed here: without the button held the drag is
    // over.
    if (!(flags & MK_LBUTTON)) m_nDragMode = kNoDrag;
    m_nHover = 0;
    switch (m_nDragMode) {
    case kThumbDrag:
        m_thumb.SetState(m_thumb.HitTest(point) ? kPressed : kNormal);
        SetPosFromX(point.x);
        NotifyPosition();
        return TRUE;
    case kTrackDrag:
        SetPosFromX(point.x);
        NotifyPosition();
        return TRUE;
    case kNoDrag:
        if (m_thumb.HitTest(point)) {
            m_nHover = kThumb;
            return m_thumb.SetState(kHover);
        }
        return m_thumb.SetState(kNormal);
    // A press that began on a mark stays a possible click: moves change neither the thumb's state
    // nor the position.
    default:
        return FALSE;
    }
}

BOOL CNoSlider::OnLButtonDown(UINT, POINT point) {
    PlaceThumb();
    m_nDragMode = kNoDrag;
    m_nPressedMark = -1;
    // The thumb is tested before the track it can overlap, so pressing it doesn't jump the
    // position to the cursor.
    if (m_thumb.HitTest(point)) {
        m_nDragMode = kThumbDrag;
        const BOOL changed = m_thumb.SetState(kPressed);
        NotifyPosition();
        return changed;
    }
    if (m_trackRect.PtInRect(point)) {
        m_nDragMode = kTrackDrag;
        SetPosFromX(point.x);
        NotifyPosition();
        return TRUE;
    }
    m_nPressedMark = MarkAt(point);
    if (m_nPressedMark >= 0) m_nDragMode = kMarkPressed;
    return FALSE;
}

BOOL CNoSlider::OnLButtonUp(UINT, POINT point) {
    PlaceThumb();
    BOOL repaint = FALSE;
    if (m_thumb.HitTest(point)) {
        repaint = m_thumb.SetState(kHover);
    } else if (!m_trackRect.PtInRect(point) && m_nDragMode == kMarkPressed) {
        // A click is a press and a release on the same mark.
        if (const CFlagObj* pressed = GetMark(m_nPressedMark); pressed && MarkRect(*pressed).PtInRect(point))
            NotifyMarkClicked(m_nPressedMark);
    }
    // A thumb released away from it keeps its pressed frame until the next move.
    m_nDragMode = kNoDrag;
    return repaint;
}

BOOL CNoSlider::OnMouseLeave() {
    m_nHover = 0;
    return m_thumb.SetState(kNormal);
}

void CNoSlider::SetCursor() {
    const bool hand = m_nHover == kThumb || m_nDragMode == kThumbDrag;
    ::SetCursor(::LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
}

void CNoSlider::Draw(CDC* pDC) {
    if (!m_bVisible || !pDC || !pDC->GetSafeHdc()) return;
    const HDC dc = pDC->GetSafeHdc();
    const int left = m_trackRect.left, top = m_trackRect.top;

    m_background.Draw(dc, left, top, m_backgroundSize.cx, m_backgroundSize.cy, 0, 0, m_backgroundSize.cx,
                      m_backgroundSize.cy);
    // A fill narrower than the position is its first column stretched over the whole length.
    const int fillSourceWidth = m_nPos <= m_fillSize.cx ? m_nPos : 1;
    // At position 80 a fill 100 wide gives its first 80 columns unscaled, while one 10 wide gives
    // column 0 drawn 80 wide.
    m_fill.Draw(dc, left, top, m_nPos, m_fillSize.cy, 0, 0, fillSourceWidth, m_fillSize.cy);

    const int frameWidth = static_cast<int>(m_indicator.Width() / 4);
    const int frameHeight = static_cast<int>(m_indicator.Height());
    m_indicator.Draw(dc, left + m_nPos - frameWidth / 2, top + m_fillSize.cy / 2 - frameHeight / 2, frameWidth,
                     frameHeight, 0, 0, frameWidth, frameHeight);

    const int markTop = top - m_nMarkOffset;
    for (const auto& mark : m_marks)
        m_mark.Draw(dc, left + mark->GetPos() - m_markSize.cx + 1, markTop, m_markSize.cx, m_markSize.cy, 0, 0,
                    m_markSize.cx, m_markSize.cy);
    if (m_nCurrentMark != -1)
        m_currentMark.Draw(dc, left + m_nCurrentMark - m_markSize.cx + 1, markTop, m_markSize.cx, m_markSize.cy, 0,
                           0, m_markSize.cx, m_markSize.cy);

    PlaceThumb();
    m_thumb.Draw(pDC);
}

// The message carries the slider, not the position: the owner reads GetPos. SendMessage returns
// only after the owner's handler, so the slider must outlive that handler.
void CNoSlider::NotifyPosition() {
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        ::SendMessageW(m_pOwner->GetSafeHwnd(), WM_SLIDER_POS, m_nOwnerId, reinterpret_cast<LPARAM>(this));
}

void CNoSlider::NotifyMarkClicked(int index) {
    if (!GetMark(index)) return;
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        ::SendMessageW(m_pOwner->GetSafeHwnd(), WM_SLIDER_MARK, m_nOwnerId, static_cast<LPARAM>(index));
}
