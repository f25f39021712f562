/*
 * Turns mouse and key input into moves of selections and an index position within a 64-bit range.
 * A press goes through HitTest to choose the dragged part, mouse moves go through XToPos to one of
 * the Move methods, and those limit the value, store it, invalidate and only then notify the
 * parent. Painting and hit testing both take their rectangles from GetPartRect, so what is drawn
 * is what can be grabbed. m_drag holds the dragged part from press to release and is cleared
 * before the capture is given up. The public setters change the same state without notifying.
 */
#include "platform/gadgetry/GSelectSlider.h"

#include "platform/gadgetry/Painting.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kStripFrames = 4;
constexpr int kLookDisabled = 3;
constexpr int kDefaultBand = 16;       // the track's height without a picture
constexpr int kKeySteps = 100;         // arrow keys move a hundredth of the range

// The upper limit is applied first, so low wins if the limits cross: ClampTo(5, 10, 0) gives 10.
LONGLONG ClampTo(LONGLONG value, LONGLONG low, LONGLONG high) { return std::max(low, std::min(value, high)); }

}  // namespace

IMPLEMENT_DYNAMIC(CGSelectSlider, CGControl)

BEGIN_MESSAGE_MAP(CGSelectSlider, CGControl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_WM_ENABLE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CGSelectSlider::CGSelectSlider() : m_selections(1, Selection{0, 100}) {}

CGSelectSlider::~CGSelectSlider() = default;

BOOL CGSelectSlider::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(nullptr, L"", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CGSelectSlider::SetPartImage(Part part, rf::MaybeOwnedBitmap image) {
    if (part < 0 || part >= kPartCount) return;
    m_images[part] = std::move(image);
    Redraw(TRUE);
}

void CGSelectSlider::SetMarkLineColor(COLORREF colour) {
    m_lineColour = colour;
    Redraw(TRUE);
}

void CGSelectSlider::Redraw(BOOL redraw) {
    // No erase is asked for, because Draw paints the background itself. Before the window exists
    // the new state is just stored.
    if (redraw && m_hWnd) Invalidate(FALSE);
}

void CGSelectSlider::SetFlag(BOOL& flag, BOOL value) {
    flag = value ? TRUE : FALSE;
    Redraw(TRUE);
}

void CGSelectSlider::EnableIndexThumb(BOOL enable) { SetFlag(m_indexThumb, enable); }
void CGSelectSlider::EnableMagnifyThumb(BOOL enable) { SetFlag(m_magnify, enable); }
void CGSelectSlider::DrawMarkInOutLine(BOOL draw) { SetFlag(m_markLines, draw); }
void CGSelectSlider::EnableMarkInOutThumb(BOOL enable) { SetFlag(m_marks, enable); }
void CGSelectSlider::EnableMove(BOOL enable) { SetFlag(m_move, enable); }
void CGSelectSlider::SetThumbPosSyncInOutPoint(BOOL sync) { SetFlag(m_sync, sync); }
void CGSelectSlider::EnableInterThumb(BOOL enable) { SetFlag(m_inter, enable); }
void CGSelectSlider::EnableOuterThumb(BOOL enable) { SetFlag(m_outer, enable); }
void CGSelectSlider::EnableResize(BOOL enable) { SetFlag(m_resize, enable); }

LONGLONG CGSelectSlider::Clamp(LONGLONG value) const { return ClampTo(value, m_min, m_max); }

void CGSelectSlider::SetRange(LONGLONG minimum, LONGLONG maximum, BOOL bRedraw) {
    m_min = minimum;
    m_max = std::max(minimum, maximum);
    // Both limits must be set before this, since Clamp reads them. Clamping keeps the ends in
    // order: 20 to 80 brought into 50 to 60 becomes 50 to 60.
    for (Selection& s : m_selections) s = {Clamp(s.left), Clamp(s.right)};
    m_index = Clamp(m_index);
    Redraw(bRedraw);
}

void CGSelectSlider::GetRange(LONGLONG* minimum, LONGLONG* maximum) const {
    if (minimum) *minimum = m_min;
    if (maximum) *maximum = m_max;
}

BOOL CGSelectSlider::SetSelNum(int count) {
    // At least one selection must remain: the Move methods use m_selections.front() without a
    // check, and the constructor supplies the first one.
    if (count < 1 || count > kMaxSelections) return FALSE;
    // Existing selections keep their values; a smaller count drops those at the end.
    m_selections.resize(static_cast<size_t>(count), Selection{m_min, m_min});
    Redraw(TRUE);
    return TRUE;
}

BOOL CGSelectSlider::SetSelPos(int index, LONGLONG left, LONGLONG right, BOOL bRedraw) {
    if (index < 0 || index >= GetSelNum()) return FALSE;
    left = Clamp(left);
    right = Clamp(right);
    // Reversed ends are swapped, so 80 and 20 are stored as 20 to 80. The Move methods rely on
    // left not exceeding right.
    m_selections[static_cast<size_t>(index)] = {std::min(left, right), std::max(left, right)};
    Redraw(bRedraw);
    return TRUE;
}

LONGLONG CGSelectSlider::GetSelLPos(int index) const {
    // A bad index gives the range minimum, which a caller cannot tell from a real position.
    return index >= 0 && index < GetSelNum() ? m_selections[static_cast<size_t>(index)].left : m_min;
}

LONGLONG CGSelectSlider::GetSelRPos(int index) const {
    return index >= 0 && index < GetSelNum() ? m_selections[static_cast<size_t>(index)].right : m_min;
}

void CGSelectSlider::SetFixLength(LONGLONG minimum, LONGLONG maximum) {
    m_minLength = std::max<LONGLONG>(0, minimum);
    // Any negative maximum is stored as -1, no limit; one below the minimum is raised to it, so
    // (10, 5) fixes the length at 10. Existing selections are not changed: the limits are applied
    // when a mark is dragged.
    m_maxLength = maximum < 0 ? -1 : std::max(maximum, m_minLength);
}

void CGSelectSlider::SetIndexThumbPos(LONGLONG position) {
    // Only the range limits a program's value here; AllowedIndex is for the user's moves.
    const LONGLONG clamped = Clamp(position);
    if (clamped == m_index) return;
    m_index = clamped;
    Redraw(TRUE);
}

// Geometry. Frames are drawn at their own size, shrunk to the slider's height when taller.
SIZE CGSelectSlider::FrameSize(Part part) const {
    SIZE size = rf::gadgetry::BitmapSize(m_images[part].get());
    // Thumb and mark strips hold their frames side by side, so a strip 64 wide has frames 16 wide.
    // The track and selection are single pictures.
    if (part != kTrack && part != kSelection) size.cx /= kStripFrames;
    if (!m_hWnd) return size;
    CRect client;
    GetClientRect(&client);
    if (size.cy > client.Height() && size.cy > 0) {
        // The width shrinks in proportion, and must be worked out before cy is overwritten: a 20
        // by 40 frame in a client 30 high becomes 15 by 30.
        size.cx = ::MulDiv(size.cx, client.Height(), size.cy);
        size.cy = client.Height();
    }
    return size;
}

int CGSelectSlider::Margin() const {
    int margin = 0;
    // A mark stands wholly outside its point, so at the range's ends it needs its full width
    // beside the band.
    if (m_marks) margin = std::max(FrameSize(kMarkIn).cx, FrameSize(kMarkOut).cx);
    // The index thumb is centred on its point and needs half its width, rounded up. With marks 10
    // wide and a thumb 15 wide the margin is max(10, 8) = 10.
    if (m_indexThumb) margin = std::max<int>(margin, (FrameSize(kIndexThumb).cx + 1) / 2);
    return margin;
}

CRect CGSelectSlider::Band() const {
    CRect client;
    GetClientRect(&client);
    const SIZE track = FrameSize(kTrack);
    const int height = std::min<int>(client.Height(), track.cy > 0 ? track.cy : kDefaultBand);
    const int margin = Margin();
    const int top = (client.Height() - height) / 2;
    // The right edge never falls left of the left one: a client 20 wide with a margin of 12 gives
    // a band of width 0 at 12, not a reversed rectangle.
    return CRect(margin, top, std::max<LONG>(margin, client.right - margin), top + height);
}

int CGSelectSlider::PosToX(LONGLONG position) const {
    const CRect band = Band();
    // An empty range would divide by zero below, so its one position is put at the band's left
    // edge.
    if (m_max <= m_min) return band.left;
    // With a range of 0 to 100 and a band 200 wide starting at x 10, position 25 is a share of
    // 0.25 and lands on x 60.
    const double share = static_cast<double>(Clamp(position) - m_min) / static_cast<double>(m_max - m_min);
    return band.left + static_cast<int>(std::lround(share * band.Width()));
}

LONGLONG CGSelectSlider::XToPos(int x) const {
    const CRect band = Band();
    if (band.Width() <= 0) return m_min;
    // An x beyond the band counts as its nearer end, so a drag that leaves the slider stops at the
    // range's limit.
    const int along = std::max<int>(0, std::min<int>(x - band.left, band.Width()));
    const double share = static_cast<double>(along) / band.Width();
    // The inverse of PosToX, but only as fine as the pixels: a range of 0 to 1000 on a band 200
    // wide moves in steps of 5.
    return Clamp(m_min + std::llround(share * static_cast<double>(m_max - m_min)));
}

CRect CGSelectSlider::GetPartRect(Part part) const {
    if (!m_hWnd) return CRect();
    CRect client;
    GetClientRect(&client);
    const CRect band = Band();
    const SIZE size = FrameSize(part);
    const int top = (client.Height() - size.cy) / 2;
    switch (part) {
    case kTrack:
        return band;
    case kSelection:
        return CRect(PosToX(GetSelLPos()), band.top, PosToX(GetSelRPos()), band.bottom);
    case kMarkIn:
        if (!m_marks) return CRect();
        // The mark's right edge lies on the selection's start; the mark-out mirrors this with its
        // left edge on the end.
        return CRect(PosToX(GetSelLPos()) - size.cx, top, PosToX(GetSelLPos()), top + size.cy);
    case kMarkOut:
        if (!m_marks) return CRect();
        return CRect(PosToX(GetSelRPos()), top, PosToX(GetSelRPos()) + size.cx, top + size.cy);
    case kIndexThumb: {
        if (!m_indexThumb) return CRect();
        SIZE shown = size;
        // HitTest uses this rectangle too, so the area that can be grabbed grows with the picture:
        // a thumb 10 wide becomes 15 while hovered or dragged.
        if (m_magnify && (m_hover == kIndexThumb || m_drag == kDragIndex)) shown = {size.cx * 3 / 2, size.cy * 3 / 2};
        const int x = PosToX(m_index);
        const int y = client.Height() / 2;
        // Half is subtracted and the full size added back so that odd sizes keep every pixel: a
        // width of 15 runs from x - 7 to x + 8.
        return CRect(x - shown.cx / 2, y - shown.cy / 2, x - shown.cx / 2 + shown.cx, y - shown.cy / 2 + shown.cy);
    }
    default:
        return CRect();
    }
}

// With neither the inside nor the outside allowed there is nowhere for the user to put the thumb,
// so it cannot be grabbed.
BOOL CGSelectSlider::IndexThumbMovable() const { return m_indexThumb && (m_inter || m_outer); }

int CGSelectSlider::HitTest(CPoint point) const {
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) return -1;
    // The marks first: they are small and the index thumb often stands on one of them.
    if (m_marks && m_resize) {
        if (GetPartRect(kMarkIn).PtInRect(point)) return kMarkIn;
        if (GetPartRect(kMarkOut).PtInRect(point)) return kMarkOut;
    }
    // Tested before the selection, which would otherwise take each press on a thumb standing
    // inside it.
    if (IndexThumbMovable() && GetPartRect(kIndexThumb).PtInRect(point)) return kIndexThumb;
    const CRect selection = GetPartRect(kSelection);
    // Only x is compared, so a press above or below the band still takes the selection. An empty
    // selection has equal ends and is not hit.
    if (m_move && point.x >= selection.left && point.x < selection.right) return kSelection;
    return kTrack;
}

// Where the user may put the index thumb: inside the first selection (inter), outside it
// (outer), or anywhere with both.
LONGLONG CGSelectSlider::AllowedIndex(LONGLONG position) const {
    position = Clamp(position);
    const LONGLONG left = GetSelLPos(), right = GetSelRPos();
    if (m_inter && m_outer) return position;
    if (m_inter) return ClampTo(position, left, right);
    // A position strictly inside goes to the nearer end, the left one on a tie. For a selection of
    // 20 to 80, 40 and 50 go to 20 and 70 goes to 80; the ends themselves are allowed.
    if (m_outer && position > left && position < right) return position - left <= right - position ? left : right;
    // With neither switch on, the thumb stays where it is.
    return m_outer ? position : m_index;
}

void CGSelectSlider::Notify(UINT code) {
    const HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    // SendMessage returns after the parent has handled the notice, and the parent may call the
    // getters meanwhile, so callers store the new values first.
    if (parent) ::SendMessageW(parent, WM_HSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(m_hWnd));
}

void CGSelectSlider::MoveIndex(LONGLONG position, UINT code) {
    // The position must already be limited by AllowedIndex. An unchanged one sends nothing, so
    // holding the mouse still does not flood the parent.
    if (position == m_index) return;
    m_index = position;
    Invalidate(FALSE);
    Notify(code);
}

void CGSelectSlider::MoveMarkIn(LONGLONG position) {
    Selection& s = m_selections.front();
    LONGLONG low = m_min;
    // The longest selection limits how far left the start may go. With the end at 80 and lengths
    // of 10 to 30, the start stays within 50 to 70.
    if (m_maxLength >= 0) low = std::max(low, s.right - m_maxLength);
    // Near the range's minimum the shortest length may not fit; the start then goes to the lowest
    // allowed point. With the end at 5, a range from 0 and a shortest length of 10, both limits
    // are 0.
    const LONGLONG high = std::max(low, s.right - m_minLength);
    position = ClampTo(position, low, high);
    if (position == s.left) return;
    s.left = position;
    // The index follows directly, without AllowedIndex and without a notice of its own; the parent
    // can read it when the mark's notice arrives.
    if (m_sync) m_index = position;
    Invalidate(FALSE);
    Notify(GSSN_MARKIN_MOVED);
}

void CGSelectSlider::MoveMarkOut(LONGLONG position) {
    Selection& s = m_selections.front();
    LONGLONG high = m_max;
    if (m_maxLength >= 0) high = std::min(high, s.left + m_maxLength);
    // Mirrors MoveMarkIn at the range's maximum: with the start at 95, a range up to 100 and a
    // shortest length of 10, both limits become 100.
    const LONGLONG low = std::min(high, s.left + m_minLength);
    position = ClampTo(position, low, high);
    if (position == s.right) return;
    s.right = position;
    if (m_sync) m_index = position;
    Invalidate(FALSE);
    Notify(GSSN_MARKOUT_MOVED);
}

void CGSelectSlider::MoveSelection(LONGLONG left) {
    Selection& s = m_selections.front();
    const LONGLONG length = s.right - s.left;
    // The start stops early enough for the whole length to fit: a selection 60 long in 0 to 100
    // can start at 40 at the latest.
    left = ClampTo(left, m_min, m_max - length);
    if (left == s.left) return;
    // Both ends are stored before the first of the two notices, so the parent never reads a
    // half-moved selection.
    s = {left, left + length};
    if (m_sync) m_index = left;
    Invalidate(FALSE);
    Notify(GSSN_MARKIN_MOVED);
    Notify(GSSN_MARKOUT_MOVED);
}

void CGSelectSlider::OnLButtonDown(UINT, CPoint point) {
    if (!IsWindowEnabled()) return;
    const int part = HitTest(point);
    switch (part) {
    case kMarkIn:
        // The offset keeps the part from jumping to the pointer. A mark at x 60 pressed at 55
        // gives -5, and OnMouseMove subtracts it: a pointer at 75 puts the mark at 80.
        m_grab = point.x - PosToX(GetSelLPos());
        break;
    case kMarkOut:
        m_grab = point.x - PosToX(GetSelRPos());
        break;
    case kSelection:
        m_grab = point.x - PosToX(GetSelLPos());
        break;
    case kIndexThumb:
        m_grab = point.x - PosToX(m_index);
        break;
    case kTrack:
        if (!IndexThumbMovable()) return;
        // A press beside the thumbs takes the index thumb there and goes on dragging it.
        m_grab = 0;
        m_drag = kDragIndex;
        SetCapture();
        MoveIndex(AllowedIndex(XToPos(point.x)), SB_THUMBTRACK);
        return;
    default:
        return;
    }
    // The Drag values equal the Part values, so the hit part is stored as it is and LookOf can
    // compare the two.
    m_drag = part;
    SetCapture();
    Invalidate(FALSE);
}

void CGSelectSlider::OnMouseMove(UINT, CPoint point) {
    if (m_drag != kNoDrag) {
        const LONGLONG position = XToPos(point.x - m_grab);
        switch (m_drag) {
        case kDragMarkIn: MoveMarkIn(position); break;
        case kDragMarkOut: MoveMarkOut(position); break;
        case kDragSelection: MoveSelection(position); break;
        case kDragIndex: MoveIndex(AllowedIndex(position), SB_THUMBTRACK); break;
        default: break;
        }
        // The hover part is left alone during a drag and brought up to date by the first move
        // after it.
        return;
    }
    const int part = HitTest(point);
    if (!m_tracking) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
        // Windows drops the request once it has sent WM_MOUSELEAVE, so OnMouseLeave clears
        // m_tracking and the next move asks again.
        m_tracking = ::TrackMouseEvent(&track);
    }
    if (part != m_hover) {
        m_hover = part;
        Invalidate(FALSE);
    }
}

void CGSelectSlider::OnMouseLeave() {
    m_tracking = FALSE;
    if (m_hover != -1) {
        m_hover = -1;
        Invalidate(FALSE);
    }
}

void CGSelectSlider::OnLButtonUp(UINT, CPoint) {
    const int drag = m_drag;
    // Cleared before the release: ReleaseCapture sends WM_CAPTURECHANGED at once, and
    // OnCaptureChanged would otherwise end the same drag and notify a second time.
    m_drag = kNoDrag;
    if (GetCapture() == this) ::ReleaseCapture();
    if (drag == kNoDrag) return;
    Invalidate(FALSE);
    if (drag == kDragIndex) Notify(SB_THUMBPOSITION);
}

LRESULT CGSelectSlider::OnCaptureChanged(WPARAM, LPARAM) {
    // Taken away mid-drag: the drag ends where it was, and the parent hears the thumb let go.
    const int drag = m_drag;
    m_drag = kNoDrag;
    // This is the path taken when OnLButtonUp or OnEnable gave up the capture, having cleared
    // m_drag already.
    if (drag == kNoDrag) return 0;
    Invalidate(FALSE);
    if (drag == kDragIndex) Notify(SB_THUMBPOSITION);
    return 0;
}

// Without this a dialog would use the arrow keys to move the focus and OnKeyDown would not see
// them.
UINT CGSelectSlider::OnGetDlgCode() { return DLGC_WANTARROWS; }

void CGSelectSlider::OnKeyDown(UINT nChar, UINT, UINT) {
    if (!IsWindowEnabled() || !IndexThumbMovable() || m_drag != kNoDrag) return;
    // The division gives 0 for a range shorter than 100, so the step is at least 1: 0 to 5000
    // steps by 50, 0 to 30 by 1.
    const LONGLONG step = std::max<LONGLONG>(1, (m_max - m_min) / kKeySteps);
    LONGLONG target = m_index;
    switch (nChar) {
    case VK_LEFT: case VK_DOWN: target = m_index - step; break;
    case VK_RIGHT: case VK_UP: target = m_index + step; break;
    case VK_PRIOR: target = m_index - 10 * step; break;
    case VK_NEXT: target = m_index + 10 * step; break;
    case VK_HOME: target = m_min; break;
    case VK_END: target = m_max; break;
    default: return;
    }
    // Targets beyond the range are brought back by AllowedIndex. A key has no dragging phase, so
    // its move is sent at once as a final position.
    MoveIndex(AllowedIndex(target), SB_THUMBPOSITION);
}

void CGSelectSlider::OnEnable(BOOL) {
    // Cleared first, so the capture change caused by the next line finds no drag to end.
    m_drag = kNoDrag;
    if (GetCapture() == this) ::ReleaseCapture();
    Invalidate(FALSE);
}

void CGSelectSlider::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // The geometry is worked out from the client area at each use, so a repaint is all a new size
    // needs.
    Invalidate(FALSE);
}

// Gives the strip's frame number. Disabled outranks pressed, and pressed outranks hover.
int CGSelectSlider::LookOf(Part part) const {
    if (!IsWindowEnabled()) return kLookDisabled;
    if (m_drag == part) return 2;
    return m_hover == part ? 1 : 0;
}

// A track or selection picture along [left, right): its first and last thirds as caps (halved
// when the bar is shorter than two of them), the middle third stretched between. Without a
// picture, a bar of the fallback colour.
void CGSelectSlider::DrawBar(HDC dc, HBITMAP picture, COLORREF fallback, int left, int right, const CRect& band) const {
    if (right <= left || band.Height() <= 0) return;
    const SIZE size = rf::gadgetry::BitmapSize(picture);
    // A picture narrower than 3 pixels has no thirds to cut, so it is treated as missing.
    if (size.cx < 3 || size.cy <= 0) {
        rf::UniqueGdiObject brush(::CreateSolidBrush(fallback));
        // The plain bar fills the middle of the band: one 16 high loses 5 above and 5 below,
        // leaving 6.
        const RECT bar = {left, band.top + band.Height() / 3, right, band.bottom - band.Height() / 3};
        ::FillRect(dc, &bar, static_cast<HBRUSH>(brush.get()));
        return;
    }
    const int third = size.cx / 3;
    // For a picture 30 wide, a bar of 100 has caps of 10 and a middle of 80. A bar of 15 has caps
    // of 7 and a middle of 1.
    const int cap = std::min(third, (right - left) / 2);
    const int tail = (right - left) - cap;   // where the end cap starts, from left
    rf::gadgetry::BlendStretched(dc, {left, band.top, left + cap, band.bottom}, picture, {0, 0, cap, size.cy});
    if (tail > cap)
        rf::gadgetry::BlendStretched(dc, {left + cap, band.top, left + tail, band.bottom}, picture,
                                     {third, 0, size.cx - third, size.cy});
    const int endCap = (right - left) - tail;
    // The end cap is cut from the picture's right edge, so a shortened cap keeps its outermost
    // pixels.
    rf::gadgetry::BlendStretched(dc, {left + tail, band.top, right, band.bottom}, picture,
                                 {size.cx - endCap, 0, size.cx, size.cy});
}

void CGSelectSlider::DrawFrame(HDC dc, Part part, const CRect& rect, int look) const {
    if (rect.IsRectEmpty()) return;
    if (rf::gadgetry::DrawStripFrame(dc, rect, m_images[part].get(), kStripFrames, look)) return;
    rf::UniqueGdiObject brush(::CreateSolidBrush(look == kLookDisabled ? RGB(0x4A, 0x4F, 0x58) : RGB(0xE6, 0xE8, 0xEB)));
    ::FillRect(dc, &rect, static_cast<HBRUSH>(brush.get()));
}

void CGSelectSlider::Draw(HDC dc) {
    CRect client;
    GetClientRect(&client);
    rf::gadgetry::PaintBuffered(dc, client, [&](HDC memory) {
        // Painted back to front: each later part covers the earlier ones, and the index thumb ends
        // on top.
        DrawBackground(memory);
        const CRect band = Band();
        DrawBar(memory, m_images[kTrack].get(), RGB(0x2A, 0x2F, 0x37), band.left, band.right, band);
        for (const Selection& s : m_selections)
            DrawBar(memory, m_images[kSelection].get(), m_lineColour, PosToX(s.left), PosToX(s.right), band);
        // The lines belong to the first selection alone. Their colour also fills selections that
        // have no picture.
        if (m_markLines) {
            rf::UniqueGdiObject brush(::CreateSolidBrush(m_lineColour));
            for (const int x : {PosToX(GetSelLPos()), PosToX(GetSelRPos())}) {
                const RECT line = {x, client.top, x + 1, client.bottom};
                ::FillRect(memory, &line, static_cast<HBRUSH>(brush.get()));
            }
        }
        if (m_marks) {
            DrawFrame(memory, kMarkIn, GetPartRect(kMarkIn), LookOf(kMarkIn));
            DrawFrame(memory, kMarkOut, GetPartRect(kMarkOut), LookOf(kMarkOut));
        }
        if (m_indexThumb) DrawFrame(memory, kIndexThumb, GetPartRect(kIndexThumb), LookOf(kIndexThumb));
    });
}
