/*
 * Runs a skinned scroll bar whose positions and thumb lengths are kept by m_range, while this
 * class handles windows, input, bitmaps and notices. The skin setters and MoveWindow store sizes,
 * and Layout turns these into part rectangles and hands the track lengths to m_range. Input picks
 * a part by those rectangles, moves m_range, refreshes the thumb rectangle, repaints and tells the
 * parent. Anything that changes m_range must be followed by PlaceThumbRect, or hit testing works
 * on the old thumb. Painting reads the same rectangles and one look per part, which selects the
 * frame in its strip.
 */
#include "platform/gadgetry/GTreeScroll.h"

#include "platform/gadgetry/Painting.h"

#include <commctrl.h>

#include <algorithm>

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT_PTR kToolId = 1;
constexpr int kFrames = 4;

// The codes of the notices are the keys and the message that caused them.
constexpr LPARAM kCodeMove = 0;
constexpr LPARAM kCodeStart = VK_PRIOR;     // 33
constexpr LPARAM kCodeEnd = VK_NEXT;        // 34
constexpr LPARAM kCodeBack = VK_UP;         // 38
constexpr LPARAM kCodeForward = VK_DOWN;    // 40
constexpr LPARAM kCodeWheel = WM_MOUSEWHEEL;  // 522

}  // namespace

IMPLEMENT_DYNAMIC(CGTreeScroll, CWnd)

BEGIN_MESSAGE_MAP(CGTreeScroll, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
    ON_WM_MOUSEWHEEL()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CGTreeScroll::CGTreeScroll() {
    const HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASSW existing;
    if (!::GetClassInfoW(instance, kClassName, &existing)) {
        WNDCLASSW wc = {};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        if (!::RegisterClassW(&wc)) AfxThrowResourceException();
    }
}

CGTreeScroll::~CGTreeScroll() {
    if (m_tooltip.GetSafeHwnd()) m_tooltip.DestroyWindow();
}

// The 200 by 50 rectangle is only a starting size; SetSkin, SetSkinEnds and MoveWindow give the
// bar its real place. The id and direction are stored only when the window was created.
BOOL CGTreeScroll::Create(CWnd* pParentWnd, LPCWSTR lpszWindowName, DWORD dwStyle, UINT nID, BOOL bHorizontal) {
    if (!CWnd::Create(nullptr, lpszWindowName, dwStyle, CRect(0, 0, 200, 50), pParentWnd, nID)) return FALSE;
    m_controlId = static_cast<int>(nID);
    m_horizontal = bHorizontal;
    return TRUE;
}

// The track and both arrows lie end to end: a track of 100 with arrows of 16 makes 132. The
// breadth is the track's alone.
CSize CGTreeScroll::WindowSize() const {
    const int length = Length(m_trackSize) + 2 * Length(m_arrowSize);
    const int breadth = Breadth(m_trackSize);
    return m_horizontal ? CSize(length, breadth) : CSize(breadth, length);
}

// Start and length run along the scroll direction, and the part is centred across it. An arrow 16
// broad in a bar 20 broad begins 2 from the edge.
CRect CGTreeScroll::PartRect(int start, int length, int breadth) const {
    const int across = (Breadth(m_size) - breadth) / 2;
    return m_horizontal ? CRect(start, across, start + length, across + breadth)
                        : CRect(across, start, across + breadth, start + length);
}

// With arrows of 16 and a track of 100, arrows at the ends give 0, track 16 to 116, second arrow
// 116. Otherwise the track runs from 0 to 100 and the arrows follow at 100 and 116. m_range must
// get its lengths before PlaceThumbRect asks it for the thumb.
void CGTreeScroll::Layout() {
    const int arrow = Length(m_arrowSize);
    const int track = Length(m_trackSize);
    const int trackStart = m_arrowsAtEnds ? arrow : 0;
    const int firstArrow = m_arrowsAtEnds ? 0 : track;
    const int secondArrow = m_arrowsAtEnds ? arrow + track : track + arrow;
    m_firstArrowRect = PartRect(firstArrow, arrow, Breadth(m_arrowSize));
    m_secondArrowRect = PartRect(secondArrow, arrow, Breadth(m_arrowSize));
    m_trackRect = PartRect(trackStart, track, Breadth(m_size));
    m_thumbAreaRect = PartRect(trackStart, Length(m_thumbAreaSize), Breadth(m_thumbAreaSize));
    m_range.SetLengths(trackStart, track, Length(m_thumbAreaSize));
    PlaceThumbRect();
}

void CGTreeScroll::PlaceThumbRect() {
    // An empty rectangle contains no point, so a hidden thumb cannot be hit.
    if (m_range.IsThumbShown())
        m_thumbRect = PartRect(m_range.GetThumbStart(), m_range.GetThumbLength(), Breadth(m_thumbAreaSize));
    else
        m_thumbRect.SetRectEmpty();
}

void CGTreeScroll::ApplyRegion() {
    // The system owns the region once SetWindowRgn succeeds, so the handle is not kept or deleted
    // here.
    if (m_hWnd) SetWindowRgn(::CreateRectRgn(0, 0, m_size.cx, m_size.cy), TRUE);
}

void CGTreeScroll::StoreSkin(HBITMAP firstArrow, HBITMAP secondArrow, HBITMAP thumb, HBITMAP track, SIZE arrowSize,
                             SIZE thumbAreaSize, SIZE trackSize, BOOL arrowsAtEnds, POINT position) {
    m_firstArrowStrip = firstArrow;
    m_secondArrowStrip = secondArrow;
    m_thumbStrip = thumb;
    m_trackImage = track;
    m_arrowSize = arrowSize;
    m_thumbAreaSize = thumbAreaSize;
    m_trackSize = trackSize;
    m_arrowsAtEnds = arrowsAtEnds;
    m_position = position;
    // Comes last because WindowSize reads the arrow and track sizes stored above.
    m_size = WindowSize();
}

// Puts both arrows after the track, raises and shows the window, and starts a new range from 0 to
// rangeLength. The region and Layout both depend on the m_size that StoreSkin computes, so
// StoreSkin runs first.
void CGTreeScroll::SetSkin(POINT position, HBITMAP firstArrow, HBITMAP secondArrow, HBITMAP thumb, HBITMAP track,
                           HBITMAP parentBackground, SIZE arrowSize, SIZE thumbAreaSize, SIZE trackSize,
                           int rangeLength) {
    m_parentBackground = parentBackground;
    StoreSkin(firstArrow, secondArrow, thumb, track, arrowSize, thumbAreaSize, trackSize, FALSE, position);
    if (m_hWnd) SetWindowPos(&wndTop, position.x, position.y, m_size.cx, m_size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ApplyRegion();
    Layout();
    SetRange(0, rangeLength);
    if (m_hWnd) Invalidate(FALSE);
    m_created = TRUE;
}

// Puts an arrow at each end and leaves the z-order, visibility, range and parent background as
// they were. The current position is set again because the track lengths under it have changed.
void CGTreeScroll::SetSkinEnds(POINT position, HBITMAP firstArrow, HBITMAP secondArrow, HBITMAP thumb,
                               HBITMAP track, SIZE arrowSize, SIZE thumbAreaSize, SIZE trackSize) {
    StoreSkin(firstArrow, secondArrow, thumb, track, arrowSize, thumbAreaSize, trackSize, TRUE, position);
    if (m_hWnd) SetWindowPos(nullptr, position.x, position.y, m_size.cx, m_size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyRegion();
    Layout();
    SetPos(GetPos());
    if (m_hWnd) Invalidate(FALSE);
    m_created = TRUE;
}

// Fits the bar to a given size by changing only the track and thumb area lengths. At a height of
// 300 with arrows of 16, a vertical bar gets a track of 268; if the arrows need more than there
// is, the length is 0.
void CGTreeScroll::MoveWindow(int x, int y, int cx, int cy) {
    m_position = CPoint(x, y);
    m_size = CSize(std::max(0, cx), std::max(0, cy));
    const int length = std::max(0, Length(m_size) - 2 * Length(m_arrowSize));
    (m_horizontal ? m_trackSize.cx : m_trackSize.cy) = length;
    (m_horizontal ? m_thumbAreaSize.cx : m_thumbAreaSize.cy) = length;
    m_arrowsAtEnds = TRUE;
    if (m_hWnd) SetWindowPos(nullptr, x, y, m_size.cx, m_size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyRegion();
    Layout();
    SetPos(GetPos());
    if (m_hWnd) Invalidate(FALSE);
}

// Makes four zeroed 32-bit strips, each four frames wide, for SetSkinFrames to fill. Frames of 16
// by 16 need 4 * 16 * 16 * 4 = 4096 bytes. After a FALSE result some strips may exist while others
// are null. The frame sizes are not stored here.
BOOL CGTreeScroll::CreateStrips(int arrowWidth, int arrowHeight, int thumbWidth, int thumbHeight, int trackWidth,
                                int trackHeight) {
    rf::WindowDC screen(nullptr);
    if (!screen) return FALSE;
    const SIZE sizes[4] = {{arrowWidth, arrowHeight}, {arrowWidth, arrowHeight}, {thumbWidth, thumbHeight},
                           {trackWidth, trackHeight}};
    BOOL all = TRUE;
    for (int i = 0; i < 4; ++i) {
        void* bits = nullptr;
        m_ownedStrips[i].reset(rf::gadgetry::CreateDib32(kFrames * sizes[i].cx, sizes[i].cy, &bits));
        if (bits) memset(bits, 0, static_cast<size_t>(kFrames) * sizes[i].cx * sizes[i].cy * 4);
        all = all && m_ownedStrips[i];
    }
    m_firstArrowStrip = m_ownedStrips[0].get();
    m_secondArrowStrip = m_ownedStrips[1].get();
    m_thumbStrip = m_ownedStrips[2].get();
    m_trackImage = m_ownedStrips[3].get();
    return all;
}

// Fills the strip chosen by which: 0 first arrow, 1 second arrow, 2 thumb, 3 track. Frame sizes
// come from the fields that the skin setters store, so these must be set beforehand. Each source
// is stretched to its slot: with a width of 16, frame 2 covers x 32 to 48. A null frame leaves its
// slot unchanged.
void CGTreeScroll::SetSkinFrames(HBITMAP frame0, HBITMAP frame1, HBITMAP frame2, HBITMAP frame3, int which) {
    HBITMAP strips[4] = {m_firstArrowStrip, m_secondArrowStrip, m_thumbStrip, m_trackImage};
    const SIZE sizes[4] = {m_arrowSize, m_arrowSize, m_thumbAreaSize, m_trackSize};
    if (which < 0 || which > 3 || !strips[which]) return;
    rf::UniqueMemDC memory(::CreateCompatibleDC(nullptr));
    if (!memory) return;
    rf::SelectedObject held(memory.get(), strips[which]);
    const SIZE size = sizes[which];
    const HBITMAP frames[kFrames] = {frame0, frame1, frame2, frame3};
    for (int i = 0; i < kFrames; ++i) {
        if (!frames[i]) continue;
        const SIZE source = rf::gadgetry::BitmapSize(frames[i]);
        rf::gadgetry::CopyStretched(memory.get(), {i * size.cx, 0, (i + 1) * size.cx, size.cy}, frames[i],
                                    {0, 0, source.cx, source.cy});
    }
}

void CGTreeScroll::SetRange(int minimum, int maximum) {
    m_range.SetRange(minimum, maximum);
    PlaceThumbRect();
    if (m_hWnd) Invalidate(FALSE);
}

void CGTreeScroll::GetRange(int* minimum, int* maximum) const { m_range.GetRange(minimum, maximum); }

// Sends no notice, as with SetRange and SetPageSize, so a parent can call it while handling one
// without causing another. The result is m_range's verdict on the position.
BOOL CGTreeScroll::SetPos(int position) {
    const BOOL accepted = m_range.SetPos(position);
    PlaceThumbRect();
    if (m_hWnd) Invalidate(FALSE);
    return accepted;
}

int CGTreeScroll::GetPos() const { return m_range.GetPos(); }

void CGTreeScroll::SetPageSize(float total, float visible) {
    m_range.SetPageSize(total, visible);
    PlaceThumbRect();
    if (m_hWnd) Invalidate(FALSE);
}

// Tells m_range which arrow is held, or -1 when none is, then refreshes the thumb rectangle
// without repainting.
double CGTreeScroll::GetThumbFraction() {
    const bool onArrow = m_pressed && (m_pressPart == kFirstArrow || m_pressPart == kSecondArrow);
    const double fraction = m_range.GetThumbFraction(onArrow ? m_pressPart : -1);
    PlaceThumbRect();
    return fraction;
}

void CGTreeScroll::SetLineStep(int step) { m_range.SetLineStep(step); }

// Changes the direction but not the rectangles, which follow when SetSkin, SetSkinEnds or
// MoveWindow next runs Layout.
void CGTreeScroll::SetVertical(BOOL vertical) {
    if (m_horizontal == !vertical) return;
    m_horizontal = !vertical;
    if (m_hWnd) Invalidate(FALSE);
}

// The enabled state lives in the looks, with m_trackLook as the one IsEnabled reads, so it can be
// set before the window exists. Code that changes looks on input must test IsEnabled first, or it
// would enable the bar.
void CGTreeScroll::EnableWindow(BOOL enable) {
    const int look = enable ? kNormal : kDisabled;
    m_firstArrowLook = m_secondArrowLook = m_thumbLook = m_trackLook = look;
    if (m_hWnd) {
        CWnd::EnableWindow(enable);
        Invalidate(FALSE);
    }
}

BOOL CGTreeScroll::IsEnabled() const { return m_trackLook != kDisabled; }

void CGTreeScroll::SetToolTipText(LPCWSTR text, BOOL activate) {
    if (!text || !m_hWnd) return;
    CRect area;
    GetClientRect(&area);
    area.DeflateRect(1, 1);
    if (!m_tooltip.GetSafeHwnd() && !m_tooltip.Create(this, TTS_ALWAYSTIP)) return;
    // The tool is added once, with the client area of that moment less a pixel on each side. Later
    // calls change its text and whether it is active.
    if (m_tooltip.GetToolCount() == 0) m_tooltip.AddTool(this, text, &area, kToolId);
    m_tooltip.UpdateTipText(text, this, kToolId);
    m_tooltip.Activate(activate);
}

void CGTreeScroll::SetToolTipText(UINT textId, BOOL activate) {
    CString text;
    // A missing or empty string leaves the tooltip as it was. The cast selects the overload that
    // takes text.
    if (text.LoadString(textId) && !text.IsEmpty()) SetToolTipText(static_cast<LPCWSTR>(text), activate);
}

void CGTreeScroll::SetParentBackground(HBITMAP background) {
    m_parentBackground = background;
    if (m_hWnd) Invalidate(FALSE);
}

BOOL CGTreeScroll::PreTranslateMessage(MSG* pMsg) {
    if (m_tooltip.GetSafeHwnd()) m_tooltip.RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

// --- input -------------------------------------------------------------------------------------

int CGTreeScroll::HitTest(CPoint point) const {
    if (m_firstArrowRect.PtInRect(point)) return kFirstArrow;
    if (m_secondArrowRect.PtInRect(point)) return kSecondArrow;
    if (m_thumbRect.PtInRect(point)) return kThumb;
    if (m_trackRect.PtInRect(point)) return kTrack;
    return kNoPart;
}

void CGTreeScroll::SetLook(int part, int look) {
    int* looks[4] = {&m_firstArrowLook, &m_secondArrowLook, &m_thumbLook, &m_trackLook};
    // An unchanged look returns early, so mouse moves within one part cause no repaints.
    if (part < 0 || part > 3 || *looks[part] == look) return;
    *looks[part] = look;
    if (m_hWnd) Invalidate(FALSE);
}

void CGTreeScroll::SetHoverLooks(int part) {
    if (!IsEnabled()) return;
    // No part equals kNoPart, so passing it sets all four to normal.
    for (int p = kFirstArrow; p <= kTrack; ++p) SetLook(p, p == part ? kHover : kNormal);
}

void CGTreeScroll::Notify(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent) return;
    // A sent notice runs the parent's handler before this call returns, and that handler may
    // change the bar; a posted one is handled later. Callers therefore move m_range before
    // notifying.
    if (m_sendNotices) ::SendMessageW(parent, message, wParam, lParam);
    else ::PostMessageW(parent, message, wParam, lParam);
}

void CGTreeScroll::StepArrow(int part) {
    const int step = m_range.GetEffectiveLineStep();
    m_range.Step(part == kFirstArrow ? -step : step);
    PlaceThumbRect();
    Invalidate(FALSE);
}

void CGTreeScroll::StopTimer() {
    if (m_timerId) KillTimer(m_timerId);
    m_timerId = 0;
}

// Starts a press and takes the focus and the capture. An arrow does not step yet: the step comes
// from the timer or from the release. The thumb begins a drag, and a press elsewhere pages at
// once.
void CGTreeScroll::OnLButtonDown(UINT, CPoint point) {
    if (!IsEnabled()) return;
    m_pressed = TRUE;
    SetFocus();
    SetCapture();
    if (m_trackingLeave) {
        // A leave notice must not end a press that holds the capture.
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE | TME_CANCEL, m_hWnd, 0};
        ::TrackMouseEvent(&track);
        m_trackingLeave = FALSE;
    }
    StopTimer();
    m_timerId = SetTimer(kRepeatTimer, kFirstRepeatMs, nullptr);
    int part = HitTest(point);
    // A press beside the parts counts as one on the track.
    if (part == kNoPart) part = kTrack;
    m_pressPart = part;
    m_currentPoint = point;
    if (part == kFirstArrow || part == kSecondArrow) {
        SetLook(part, kPressed);
        m_forward = m_back = TRUE;
        return;
    }
    if (part == kThumb) {
        m_pressPoint = point;
        m_range.BeginDrag();
        SetLook(kThumb, kPressed);
        m_forward = m_back = TRUE;
        NotifyMove(kCodeMove);
        return;
    }
    // Taken before PageToward, which can move the thumb that the point is compared with.
    const bool towardStart = Along(point) < m_range.GetThumbStart();
    m_range.PageToward(Along(point));
    PlaceThumbRect();
    Invalidate(FALSE);
    if (m_horizontal) {
        NotifyMove(kCodeMove);
    } else if (towardStart) {
        NotifyMove(kCodeStart);
        // In a vertical bar the first page in a direction is announced twice and further ones
        // once. With both flags set, two presses toward the start send kCodeStart twice and then
        // once; a press toward the end then sends kCodeEnd twice.
        if (m_forward) {
            NotifyMove(kCodeStart);
            m_forward = FALSE;
            m_back = TRUE;
        }
    } else {
        NotifyMove(kCodeEnd);
        if (m_back) {
            NotifyMove(kCodeEnd);
            m_back = FALSE;
            m_forward = TRUE;
        }
    }
}

void CGTreeScroll::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kRepeatTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // The timer is stopped and set again on each tick, which lets the longer first delay give way
    // to kRepeatMs. A held track or thumb gets a single tick that does nothing.
    StopTimer();
    if (!m_pressed || (m_pressPart != kFirstArrow && m_pressPart != kSecondArrow)) return;
    StepArrow(m_pressPart);
    NotifyMove(m_horizontal ? kCodeMove : (m_pressPart == kFirstArrow ? kCodeStart : kCodeEnd));
    // Tested again because a sent notice may have ended the press in the parent's handler.
    if (m_pressed) m_timerId = SetTimer(kRepeatTimer, kRepeatMs, nullptr);
}

// A release adds one step of its own for an arrow: a quick click gives one step, and holding
// through three ticks gives four. In a vertical bar this step reports kCodeBack or kCodeForward,
// while the repeats report kCodeStart or kCodeEnd. WM_GSCROLL_RELEASED follows the last move
// notice.
void CGTreeScroll::OnLButtonUp(UINT, CPoint) {
    StopTimer();
    const BOOL wasPressed = m_pressed;
    const int part = m_pressPart;
    m_pressed = FALSE;
    if (part >= kFirstArrow && part <= kTrack && IsEnabled()) SetLook(part, kNormal);
    // With m_captureToParent set the bar keeps the capture here; a later move off the parts or a
    // leave passes it to the parent.
    if (!m_captureToParent && GetCapture() == this) ::ReleaseCapture();
    // Gives an unset line step a value of 1 before the arrow step below uses it.
    if (m_range.GetLineStep() == 0) m_range.SetLineStep(1);
    if (!wasPressed) return;
    if (part == kFirstArrow || part == kSecondArrow) {
        StepArrow(part);
        NotifyMove(part == kFirstArrow ? kCodeBack : kCodeForward);
    } else {
        if (part == kThumb) m_range.EndDrag();
        else m_range.PositionFromThumb();
        PlaceThumbRect();
        Invalidate(FALSE);
        NotifyMove(kCodeMove);
    }
    Notify(WM_GSCROLL_RELEASED, m_controlId, 0);
}

void CGTreeScroll::OnMouseMove(UINT nFlags, CPoint point) {
    if (!IsEnabled()) return;
    m_currentPoint = point;
    if (m_pressed && m_pressPart == kThumb && m_range.IsDragging()) {
        // The distance is measured from the press point, not from the last move, so it is the
        // whole drag so far: pressed at 40 and now at 55 gives 15.
        m_range.DragBy(Along(point) - Along(m_pressPoint));
        PlaceThumbRect();
        Invalidate(FALSE);
        NotifyMove(kCodeMove);
        return;
    }
    const int part = HitTest(point);
    if (part == kNoPart) {
        // The pointer is off the parts with no button down, so the capture is no longer needed and
        // goes to the parent if it asked for it.
        if (!(nFlags & MK_LBUTTON) && GetCapture() == this) {
            ::ReleaseCapture();
            CWnd* parent = GetParent();
            if (m_captureToParent && parent) parent->SetCapture();
        }
        if (!m_pressed) SetHoverLooks(kNoPart);
        return;
    }
    // A held arrow or track keeps its look while the pointer crosses other parts.
    if (m_pressed) return;
    if (!m_trackingLeave) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
        m_trackingLeave = ::TrackMouseEvent(&track);
    }
    SetHoverLooks(part);
}

// Ends a press as well as the hover, which is why OnLButtonDown cancels leave tracking first.
void CGTreeScroll::OnMouseLeave() {
    m_trackingLeave = FALSE;
    m_pressed = FALSE;
    if (IsEnabled())
        for (int p = kFirstArrow; p <= kTrack; ++p) SetLook(p, kNormal);
    CWnd* parent = GetParent();
    if (m_captureToParent) {
        if (parent) parent->SetCapture();
    } else if (GetCapture() == this) {
        ::ReleaseCapture();
    }
}

void CGTreeScroll::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (!IsEnabled()) return;
    const int step = m_range.GetEffectiveLineStep();
    const UINT back = m_horizontal ? VK_LEFT : VK_UP;
    const UINT forward = m_horizontal ? VK_RIGHT : VK_DOWN;
    if (nChar == back || nChar == forward) {
        m_range.Step(nChar == back ? -step : step);
        m_forward = m_back = TRUE;
        NotifyMove(m_horizontal ? kCodeMove : (nChar == back ? kCodeBack : kCodeForward));
    } else if (!m_horizontal && nChar == VK_NEXT) {
        // The first page key in a direction only sends its notice, and the next ones also step.
        // With both flags set, pressing Page Down three times sends three notices and makes two
        // steps; Page Up mirrors this with m_forward.
        if (!m_back) {
            m_range.Step(step);
            m_forward = TRUE;
        } else {
            m_back = FALSE;
        }
        NotifyMove(kCodeEnd);
    } else if (!m_horizontal && nChar == VK_PRIOR) {
        if (!m_forward) {
            m_range.Step(-step);
            m_back = TRUE;
        } else {
            m_forward = FALSE;
        }
        NotifyMove(kCodeStart);
    } else {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    PlaceThumbRect();
    Invalidate(FALSE);
}

void CGTreeScroll::OnSetFocus(CWnd* pOldWnd) { CWnd::OnSetFocus(pOldWnd); }

void CGTreeScroll::OnKillFocus(CWnd* pNewWnd) {
    CWnd::OnKillFocus(pNewWnd);
    // Setting both flags makes the next page key or track press count as the first in its
    // direction.
    m_forward = m_back = TRUE;
    Notify(WM_GSCROLL_KILLFOCUS, 0, 0);
}

// Without this a dialog would take the arrow keys to move the focus between controls.
UINT CGTreeScroll::OnGetDlgCode() { return DLGC_WANTARROWS; }

// Each message makes one step whatever its size, so a delta of 240 moves as far as 120; a positive
// delta goes toward the start. FALSE leaves the wheel to default handling, which passes it to the
// parent.
BOOL CGTreeScroll::OnMouseWheel(UINT, short zDelta, CPoint) {
    if (!IsEnabled() || zDelta == 0) return FALSE;
    const int step = m_range.GetEffectiveLineStep();
    m_range.Step(zDelta >= 1 ? -step : step);
    PlaceThumbRect();
    Invalidate(FALSE);
    NotifyMove(kCodeWheel);
    return TRUE;
}

// --- painting ----------------------------------------------------------------------------------

void CGTreeScroll::DrawTrack(HDC dc, const CRect&) {
    SIZE image = rf::gadgetry::BitmapSize(m_trackImage);
    if (m_trackImage && m_trackImage == m_ownedStrips[3].get()) image.cx /= kFrames;   // frame 0 of a made strip
    const int imageLength = Length(image), imageBreadth = Breadth(image);
    if (imageLength <= 0 || imageBreadth <= 0) return;
    const int trackLength = Length(m_trackSize);
    // An image longer than the track is scaled over the full bar length, arrows included. A
    // shorter or equal one is laid out in the pieces TrackPieces gives.
    if (imageLength > trackLength) {
        rf::gadgetry::CopyStretched(dc, PartRect(0, Length(m_size), imageBreadth), m_trackImage,
                                    {0, 0, image.cx, image.cy});
        return;
    }
    const int start = m_range.GetTrackStart();
    for (const rf::gadgetry::Piece& piece : rf::gadgetry::TrackPieces(imageLength, trackLength)) {
        const CRect target = PartRect(start + piece.target, piece.length, imageBreadth);
        const int sx = m_horizontal ? piece.source : 0, sy = m_horizontal ? 0 : piece.source;
        rf::gadgetry::BlendPart(dc, target.left, target.top, target.Width(), target.Height(), m_trackImage, sx, sy);
    }
}

void CGTreeScroll::DrawThumb(HDC dc) {
    if (!m_range.IsThumbShown() || !m_thumbStrip) return;
    const SIZE strip = rf::gadgetry::BitmapSize(m_thumbStrip);
    const int frameWidth = strip.cx / kFrames;
    // Frames stand side by side in both directions, so a vertical thumb uses the full strip height
    // as its length. In a strip 64 wide a frame is 16, and look 2 begins at x 32.
    const int frameLength = m_horizontal ? frameWidth : strip.cy;
    if (frameWidth <= 0 || strip.cy <= 0) return;
    const int frameLeft = m_thumbLook * frameWidth;
    const int start = m_range.GetThumbStart();
    for (const rf::gadgetry::Piece& piece : rf::gadgetry::ThumbPieces(m_range.GetThumbLength(), frameLength)) {
        const CRect target = PartRect(start + piece.target, piece.length, Breadth(m_thumbAreaSize));
        const RECT source = m_horizontal
                                ? RECT{frameLeft + piece.source, 0, frameLeft + piece.source + piece.length, strip.cy}
                                : RECT{frameLeft, piece.source, frameLeft + frameWidth, piece.source + piece.length};
        rf::gadgetry::BlendStretched(dc, target, m_thumbStrip, source);
    }
}

void CGTreeScroll::Draw(HDC dc, const CRect& client) {
    if (m_parentBackground) {
        CRect window;
        GetWindowRect(&window);
        const HWND parent = ::GetParent(m_hWnd);
        // The background bitmap is in the parent's client coordinates, so the window's corner is
        // mapped there: a bar at (200, 30) copies from (200, 30). Mapping two points converts the
        // whole rectangle.
        if (parent) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&window), 2);
        rf::gadgetry::CopyPart(dc, 0, 0, client.Width(), client.Height(), m_parentBackground, window.left,
                               window.top);
    }
    DrawTrack(dc, client);
    const struct {
        const CRect& rect;
        HBITMAP strip;
        int look;
    } arrows[2] = {{m_firstArrowRect, m_firstArrowStrip, m_firstArrowLook},
                   {m_secondArrowRect, m_secondArrowStrip, m_secondArrowLook}};
    for (const auto& arrow : arrows)
        rf::gadgetry::BlendPart(dc, arrow.rect.left, arrow.rect.top, arrow.rect.Width(), arrow.rect.Height(),
                                arrow.strip, arrow.look * m_arrowSize.cx, 0);
    // The thumb goes last so that it lies over the track.
    DrawThumb(dc);
}

void CGTreeScroll::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    const HDC dc = paint.GetSafeHdc();
    // At least 1 by 1, so an empty client still gets a usable bitmap. The locals are destroyed in
    // reverse order, which keeps the bitmap alive until the DC holding it is gone.
    rf::UniqueBitmap buffer(::CreateCompatibleBitmap(dc, std::max(1, client.Width()), std::max(1, client.Height())));
    rf::UniqueMemDC memory(buffer ? ::CreateCompatibleDC(dc) : nullptr);
    if (!memory) return;
    rf::SelectedObject held(memory.get(), buffer.get());
    Draw(memory.get(), client);
    ::BitBlt(dc, 0, 0, client.Width(), client.Height(), memory.get(), 0, 0, SRCCOPY);
}

// Erasing is skipped because OnPaint copies a finished picture over the whole client area, and
// clearing it first would flicker.
BOOL CGTreeScroll::OnEraseBkgnd(CDC*) { return TRUE; }
