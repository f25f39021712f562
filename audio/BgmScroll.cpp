/*
 * Runs a self-drawn list and its scroll bar inside one window. A press stores what it hit in
 * m_nPress, and that value decides what mouse moves, timer ticks and the release do until the
 * release or a lost capture resets it. Scrolling by the user goes through ScrollTo, which places
 * the thumb and derives the row offset from it; a change in the number of rows goes the other way,
 * through RecalcScrollBar. A drop on another row only tells the parent, which has to reorder the
 * entries itself. Painting composes the whole window in a back buffer.
 */
#include "audio/BgmScroll.h"

#include "core/Paths.h"
#include "skin/BitmapUtils.h"
#include "skin/SkinFolder.h"

#include <algorithm>
#include <utility>

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
// The first repeats of a held spin button follow at once, the later ones every 20 ms.
constexpr UINT kFirstRepeatMs = USER_TIMER_MINIMUM;
constexpr UINT kRepeatMs = 20;
constexpr int kQuickRepeats = 3;

constexpr int kTrackSlice = 40;   // the track image's three slices
constexpr int kThumbCap = 3;      // rows at each end of a thumb frame
// The bottom cap starts at row 37 of a frame, so a usable frame has at least 40 rows; row 4 alone
// is stretched over the middle.
constexpr int kThumbFootRow = 37;
constexpr int kThumbMiddleRow = 4;
constexpr int kThumbMinHeight = 2 * kThumbCap;
// The states double as frame numbers: DrawThumb multiplies them by the frame width.
constexpr int kStateNormal = 0, kStateHover = 1, kStatePressed = 2;

// A constant alpha of 255 leaves the blending to the alpha of each pixel.
constexpr BLENDFUNCTION kPerPixelBlend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};

// A null or unreadable bitmap measures 0 x 0, which makes DrawTrack and DrawThumb draw nothing.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (!bitmap || ::GetObjectW(bitmap, sizeof(info), &info) != sizeof(info)) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

// Part of a premultiplied picture stretched into a rectangle; nothing for an empty part.
void BlendPart(HDC target, const RECT& to, HBITMAP source, int srcX, int srcY, int srcW, int srcH) {
    if (!source || to.right <= to.left || to.bottom <= to.top || srcW <= 0 || srcH <= 0) return;
    rf::UniqueMemDC memory(::CreateCompatibleDC(target));
    if (!memory) return;
    rf::SelectedObject selected(memory.get(), source);
    ::AlphaBlend(target, to.left, to.top, to.right - to.left, to.bottom - to.top, memory.get(), srcX, srcY, srcW, srcH,
                 kPerPixelBlend);
}

}  // namespace

IMPLEMENT_DYNAMIC(CBgmScroll, CWnd)

BEGIN_MESSAGE_MAP(CBgmScroll, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_TIMER()
    ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
END_MESSAGE_MAP()

CBgmScroll::CBgmScroll() = default;

CBgmScroll::~CBgmScroll() = default;

BOOL CBgmScroll::Create(const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (m_hWnd || !pParentWnd) return FALSE;
    const LPCWSTR windowClass = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW));
    if (!CreateEx(0, windowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect,
                  pParentWnd, nID)) {
        return FALSE;
    }
    // A new window starts empty, whatever an earlier one of this object held.
    m_items.clear();
    m_nSelected = m_nPressedRow = -1;
    m_nScrollOffset = m_nContentHeight = 0;
    // The position is relative to the parent; from here on only the width and height are used. The
    // layout and the back buffer are sized once, here.
    m_rcWindow = rect;
    const int w = m_rcWindow.Width(), h = m_rcWindow.Height();
    // For a 200 x 300 window the track is (184, 0)-(200, 272). A window lower than the two spin
    // buttons gets an empty track instead of a negative one.
    m_rcTrack = CRect(w - kBarWidth, 0, w, std::max(0, h - 2 * kSpinHeight));
    // A thumb of zero height means there is none: OnThumb and ScrollTo both test for it.
    m_rcThumb = CRect(m_rcTrack.left, 0, m_rcTrack.right, 0);
    m_rcList = CRect(0, 0, std::max(0, w - kBarWidth), h);
    CreateDIB32(std::max(1, w), -std::max(1, h), m_backBuffer.put(), nullptr);

    const CString folder = GetPanelSkinFolder();
    if (folder.IsEmpty() || !IsExistingFolder(folder)) return FALSE;
    LoadSkin(folder);
    return TRUE;
}

// Reports no failure: without a track or thumb bitmap, the draw methods leave that part to the
// background.
void CBgmScroll::LoadSkin(const CString& folder) {
    const int w = m_rcWindow.Width(), h = m_rcWindow.Height();
    m_trackImage.reset(LoadImageFile(folder + L"Common\\Default_Slider_BK_V.png"));
    m_thumbImage.reset(LoadImageFile(folder + L"Common\\Default_Slider_Thumb_V.png"));
    m_btnUp.LoadImage(folder + L"Common\\Default_Slider_SPIN_U.png");
    m_btnDown.LoadImage(folder + L"Common\\Default_Slider_SPIN_D.png");
    m_btnUp.SetRect(CRect(w - kBarWidth, h - 2 * kSpinHeight, w, h - kSpinHeight));
    m_btnDown.SetRect(CRect(w - kBarWidth, h - kSpinHeight, w, h));
    Repaint();
}

BOOL CBgmScroll::AddItem(LPCWSTR text) {
    if (!m_hWnd) return FALSE;
    auto item = std::make_unique<CBgmItem>(this);
    item->SetText(text);
    m_items.push_back(std::move(item));
    // Recomputes and paints at once on each call, so the bar is right as soon as AddItem returns.
    RecalcScrollBar();
    return TRUE;
}

void CBgmScroll::DeleteAllItems() {
    m_items.clear();
    m_nSelected = -1;
    // Forgetting the pressed row keeps a release later in the same press from sending
    // WM_BGMLIST_MOVE for an entry that is gone.
    m_nPressedRow = -1;
    RecalcScrollBar();
}

BOOL CBgmScroll::DeleteSelectedItem() {
    const int index = m_nSelected;
    // Cleared, not left on the index: the next entry moves up into that row without being marked.
    m_nSelected = -1;
    if (index < 0 || index >= GetCount()) return FALSE;
    m_items.erase(m_items.begin() + index);
    RecalcScrollBar();
    return TRUE;
}

const CBgmItem* CBgmScroll::GetItem(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

// Keeps m_nSelected and the entries' own marks in step. The old mark goes first, so selecting the
// selected row again leaves it marked. The parent is not told from here.
void CBgmScroll::SetSel(int index) {
    if (m_nSelected >= 0 && m_nSelected < GetCount()) m_items[static_cast<size_t>(m_nSelected)]->Select(FALSE);
    if (index >= 0 && index < GetCount()) {
        m_items[static_cast<size_t>(index)]->Select(TRUE);
        m_nSelected = index;
    } else {
        m_nSelected = -1;
    }
    Repaint();
}

void CBgmScroll::ClearSel() { SetSel(-1); }

BOOL CBgmScroll::MoveSelectedUp() {
    if (m_nSelected <= 0 || m_nSelected >= GetCount()) return FALSE;
    return SwapItems(m_nSelected, m_nSelected - 1, TRUE);
}

BOOL CBgmScroll::MoveSelectedDown() {
    if (m_nSelected < 0 || m_nSelected >= GetCount() - 1) return FALSE;
    return SwapItems(m_nSelected, m_nSelected + 1, TRUE);
}

BOOL CBgmScroll::MoveSelectedToTop() {
    if (m_nSelected < 0 || m_nSelected >= GetCount()) return FALSE;
    // Each step lowers m_nSelected by one, which ends the loop. Going from row 3 by neighbours
    // shifts rows 0 to 2 down by one and keeps their order; a single swap of 3 and 0 would throw
    // the top entry down to row 3.
    while (m_nSelected > 0)
        if (!MoveSelectedUp()) return FALSE;
    return TRUE;
}

BOOL CBgmScroll::MoveSelectedToBottom() {
    if (m_nSelected < 0 || m_nSelected >= GetCount()) return FALSE;
    while (m_nSelected < GetCount() - 1)
        if (!MoveSelectedDown()) return FALSE;
    return TRUE;
}

BOOL CBgmScroll::SwapItems(int a, int b, BOOL keepSelection) {
    if (a == b || a < 0 || b < 0) return TRUE;
    if (m_items.empty()) return FALSE;
    const int last = GetCount() - 1;
    // Clamping can make two different indexes meet: with 5 entries, 4 and 9 both become 4, hence
    // the second comparison.
    a = std::min(a, last);
    b = std::min(b, last);
    if (a == b) return TRUE;
    std::swap(m_items[static_cast<size_t>(a)], m_items[static_cast<size_t>(b)]);
    // The marks travel with the swapped pointers, so here only the index has to follow.
    if (keepSelection) {
        if (m_nSelected == a) m_nSelected = b;
        else if (m_nSelected == b) m_nSelected = a;
    } else if (m_nSelected == a || m_nSelected == b) {
        // The selection stays on its row: the entry that lands there takes the mark.
        m_items[static_cast<size_t>(a)]->Select(m_nSelected == a);
        m_items[static_cast<size_t>(b)]->Select(m_nSelected == b);
    }
    Repaint();
    return TRUE;
}

void CBgmScroll::EnableList(BOOL enable) {
    // Makes every non-zero value TRUE, so that 2 and 1 compare as the same state.
    enable = enable ? TRUE : FALSE;
    if (enable == m_bEnabled) return;
    m_bEnabled = enable;
    if (m_hWnd) EnableWindow(enable);
    Repaint();
}

// The thumb leads and the rows follow. With a 300-pixel window, a 272-pixel track and 20 rows (440
// pixels), the thumb is 185 high and its top goes no lower than 87; the offset there is 87 * 440 /
// 272 = 140, exactly the 440 - 300 pixels that do not fit.
void CBgmScroll::ScrollTo(int thumbTop) {
    const int track = m_rcTrack.Height();
    const int thumb = m_rcThumb.Height();
    // Without a thumb every row fits: there is nothing to scroll.
    if (thumb <= 0 || track <= 0) return;
    // Must come before the offset, which is computed from the clamped top that PlaceThumb stores.
    PlaceThumb(std::clamp(thumbTop, 0, std::max(0, track - thumb)));
    m_nScrollOffset = (m_rcThumb.top - m_rcTrack.top) * m_nContentHeight / track;
    Repaint();
}

// Here the rows lead and the thumb follows. The offset is not read back from the rounded thumb, as
// that would shift the rows: in the 20-row example, offset 140 puts the thumb at 86, which would
// read back as 139.
void CBgmScroll::RecalcScrollBar() {
    m_nContentHeight = GetCount() * kRowHeight;
    const int h = m_rcWindow.Height(), track = m_rcTrack.Height();
    if (m_nContentHeight > h && track > 0) {
        const int thumb = track * h / m_nContentHeight;
        // After a deletion the old offset may lie past the new end; the clamp keeps the last row
        // at the bottom of the window.
        m_nScrollOffset = std::clamp(m_nScrollOffset, 0, m_nContentHeight - h);
        m_rcThumb = CRect(m_rcTrack.left, 0, m_rcTrack.right, thumb);
        // The offset's share of the content, in track pixels (multiplied first, so a small
        // offset still moves the thumb).
        PlaceThumb(std::min(m_nScrollOffset * track / m_nContentHeight, track - thumb));
    } else {
        m_nScrollOffset = 0;
        m_rcThumb = CRect(m_rcTrack.left, m_rcTrack.top, m_rcTrack.right, m_rcTrack.top);
    }
    // Paints before returning, unlike Repaint, which leaves the painting to the next WM_PAINT.
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Takes a top relative to the track and keeps the thumb's height, so the height must be set first.
// It does not clamp; both callers do.
void CBgmScroll::PlaceThumb(int top) {
    const int height = m_rcThumb.Height();
    m_rcThumb.top = m_rcTrack.top + top;
    m_rcThumb.bottom = m_rcThumb.top + height;
}

// May give a row past the last entry, or a negative one when a captured mouse is above the window,
// so callers must check or clamp. With offset 140, y = 50 is row 190 / 22 = 8.
int CBgmScroll::RowAt(int y) const { return (y + m_nScrollOffset) / kRowHeight; }

// Null for anything but a spin press; callers that dereference the result must know the press is
// one.
CNoButton* CBgmScroll::SpinOf(int press) {
    if (press == kPressUp) return &m_btnUp;
    if (press == kPressDown) return &m_btnDown;
    return nullptr;
}

void CBgmScroll::SetThumbState(int state) {
    if (state == m_nThumbState) return;
    m_nThumbState = state;
    Repaint();
}

void CBgmScroll::SetSpinState(CNoButton& spin, int state) {
    if (spin.SetState(state)) Repaint();
}

void CBgmScroll::Repaint() {
    if (m_hWnd) Invalidate(FALSE);
}

void CBgmScroll::OnLButtonDown(UINT, CPoint point) {
    // A second press before the release cancels the first. m_bCapturing stays set so that the
    // release still refreshes the button looks, and a running repeat timer ends itself in
    // RepeatSpin.
    if (m_bCapturing) {
        m_nPress = kPressNone;
        return;
    }
    m_nPress = kPressNone;
    // Tested before the track, because the thumb lies inside it.
    if (OnThumb(point)) {
        m_nPress = kPressThumb;
        // Keeps the grabbed point under the mouse: a thumb at 40 pressed at y = 55 gives 15, and a
        // move to y = 60 puts the top at 45.
        m_nDragOffset = point.y - m_rcThumb.top;
        SetThumbState(kStatePressed);
    } else if (m_rcTrack.PtInRect(point)) {
        m_nPress = kPressTrack;
        // A page: the thumb's own height towards the press.
        const int top = m_rcThumb.top - m_rcTrack.top;
        // One thumb height on the track stands for about one window of rows. ScrollTo clamps the
        // result, so a page near either end stops there.
        ScrollTo(point.y <= m_rcThumb.top ? top - m_rcThumb.Height() : top + m_rcThumb.Height());
    } else if (m_btnUp.HitTest(point) || m_btnDown.HitTest(point)) {
        m_nPress = m_btnUp.HitTest(point) ? kPressUp : kPressDown;
        SetSpinState(*SpinOf(m_nPress), kStatePressed);
        m_bSpinHeld = TRUE;
        m_nRepeats = 0;
        // The first step comes at once, ahead of the timer. It reads m_nPress and m_bSpinHeld, so
        // both must be set by now.
        RepeatSpin();
        SetTimer(kRepeatTimer, kFirstRepeatMs);
    } else if (m_rcList.PtInRect(point)) {
        m_nPress = kPressList;
        m_nPressedRow = RowAt(point.y);
        // A press below the last entry clears the selection.
        SetSel(m_nPressedRow);
        // Windows sends no WM_SETCURSOR while the mouse is captured, so the hand stays until
        // OnLButtonUp or EndCapture puts the saved cursor back.
        m_hSavedCursor = ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_BGMLIST_SELECT, static_cast<WPARAM>(m_nPressedRow), 0);
    }
    // The parent's handler has already run for a list press and may have destroyed the window,
    // hence the test of m_hWnd.
    if (m_nPress != kPressNone && m_hWnd) {
        m_bCapturing = TRUE;
        SetCapture();
    }
}

void CBgmScroll::OnMouseMove(UINT nFlags, CPoint point) {
    switch (m_nPress) {
    case kPressThumb:
        // Leaving the thumb changes only its look; the drag goes on until the release.
        SetThumbState(OnThumb(point) ? kStatePressed : kStateNormal);
        ScrollTo(point.y - m_nDragOffset - m_rcTrack.top);
        return;
    case kPressUp:
    case kPressDown: {
        CNoButton& spin = *SpinOf(m_nPress);
        // The timer keeps running while the mouse is off the button. RepeatSpin merely skips those
        // ticks, so coming back resumes the scrolling.
        m_bSpinHeld = spin.HitTest(point);
        SetSpinState(spin, m_bSpinHeld ? kStatePressed : kStateNormal);
        return;
    }
    case kPressNone:
        SetThumbState(OnThumb(point) ? kStateHover : kStateNormal);
        SetSpinState(m_btnUp, m_btnUp.HitTest(point) ? kStateHover : kStateNormal);
        SetSpinState(m_btnDown, m_btnDown.HitTest(point) ? kStateHover : kStateNormal);
        // No press and no button down means the capture is a leftover; releasing it also brings
        // OnCaptureChanged, which resets the rest.
        if (GetCapture() == this && !(nFlags & MK_LBUTTON)) ::ReleaseCapture();
        {
            // A leave request is used up once it is delivered, so each move asks again; without it
            // a hover look would stay after the mouse has gone.
            TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&track);
        }
        return;
    // Track and list presses ignore moves; where an entry is dropped is decided by the release
    // alone.
    default:
        return;
    }
}

void CBgmScroll::OnLButtonUp(UINT, CPoint point) {
    // Copied and reset before ReleaseCapture, which sends WM_CAPTURECHANGED at once: with
    // m_bCapturing still set, OnCaptureChanged would treat a normal release as an aborted press.
    const BOOL captured = m_bCapturing;
    const int press = m_nPress;
    const int pressedRow = m_nPressedRow;
    m_bCapturing = FALSE;
    m_nPress = kPressNone;
    m_nPressedRow = -1;
    StopRepeat();
    if (GetCapture() == this) ::ReleaseCapture();
    if (captured) {
        SetThumbState(OnThumb(point) ? kStateHover : kStateNormal);
        SetSpinState(m_btnUp, m_btnUp.HitTest(point) ? kStateHover : kStateNormal);
        SetSpinState(m_btnDown, m_btnDown.HitTest(point) ? kStateHover : kStateNormal);
    }
    if (press != kPressList) return;
    ::SetCursor(m_hSavedCursor ? m_hSavedCursor : ::LoadCursorW(nullptr, IDC_ARROW));
    m_hSavedCursor = nullptr;
    // Only an entry can be dropped elsewhere; a release past the last row is on the last row.
    if (pressedRow < 0 || pressedRow >= GetCount()) return;
    // Only y counts, so a release beside the list works too. With 5 entries and no scrolling, y =
    // 200 is row 9 and becomes row 4; a point above the window becomes row 0.
    const int releaseRow = std::clamp(RowAt(point.y), 0, GetCount() - 1);
    if (releaseRow == pressedRow) return;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_BGMLIST_MOVE, MAKEWPARAM(pressedRow, releaseRow), 0);
    // The parent has handled the move by now, so this marks whichever entry sits on the release
    // row. SetSel checks the index again, as the parent may have changed the number of entries.
    if (m_hWnd) SetSel(releaseRow);
}

void CBgmScroll::OnMouseLeave() {
    if (m_nPress != kPressNone) return;
    SetThumbState(kStateNormal);
    SetSpinState(m_btnUp, kStateNormal);
    SetSpinState(m_btnDown, kStateNormal);
}

void CBgmScroll::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kRepeatTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    RepeatSpin();
    // Equality makes the switch happen once; SetTimer with the same id replaces the running
    // timer's interval.
    if (++m_nRepeats == kQuickRepeats) SetTimer(kRepeatTimer, kRepeatMs);
}

void CBgmScroll::RepeatSpin() {
    CNoButton* spin = SpinOf(m_nPress);
    if (!spin) {
        StopRepeat();
        return;
    }
    // Only while the button shows pressed: the mouse is over it.
    if (!m_bSpinHeld) return;
    // A step is one pixel of the track, not of the rows: with 440 pixels of rows on a 272-pixel
    // track the list moves by 1 or 2 pixels.
    ScrollTo(m_rcThumb.top - m_rcTrack.top + (m_nPress == kPressUp ? -1 : 1));
}

void CBgmScroll::StopRepeat() {
    if (m_hWnd) KillTimer(kRepeatTimer);
    m_nRepeats = 0;
    m_bSpinHeld = FALSE;
}

LRESULT CBgmScroll::OnCaptureChanged(WPARAM, LPARAM lParam) {
    // Taken away mid-press (a message box, another window): the press is over.
    if (m_bCapturing && reinterpret_cast<HWND>(lParam) != m_hWnd) EndCapture();
    return 0;
}

// Ends a press without a drop: the parent hears nothing and the selection stays. The looks go back
// to normal without a hit test, as no mouse position comes with the message.
void CBgmScroll::EndCapture() {
    m_bCapturing = FALSE;
    m_nPress = kPressNone;
    m_nPressedRow = -1;
    StopRepeat();
    if (m_hSavedCursor) ::SetCursor(m_hSavedCursor);
    m_hSavedCursor = nullptr;
    SetThumbState(kStateNormal);
    SetSpinState(m_btnUp, kStateNormal);
    SetSpinState(m_btnDown, kStateNormal);
}

// Draw fills the whole client area, so erasing first would only add flicker.
BOOL CBgmScroll::OnEraseBkgnd(CDC*) { return TRUE; }

void CBgmScroll::OnPaint() {
    // Constructed before any return, because it validates the update region; otherwise WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
    if (!m_backBuffer) {
        Draw(&dc);
        return;
    }
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc)) return;
    rf::SelectedObject selected(memory.GetSafeHdc(), m_backBuffer.get());
    Draw(&memory);
    ::BitBlt(dc.GetSafeHdc(), 0, 0, m_rcWindow.Width(), m_rcWindow.Height(), memory.GetSafeHdc(), 0, 0, SRCCOPY);
}

void CBgmScroll::Draw(CDC* pDC) {
    const HDC dc = pDC->GetSafeHdc();
    pDC->FillSolidRect(0, 0, m_rcWindow.Width(), m_rcWindow.Height(), kBackground);
    DrawTrack(dc);
    DrawThumb(dc);
    m_btnUp.Draw(pDC);
    m_btnDown.Draw(pDC);

    // The clip keeps long texts and partly scrolled rows out of the scroll bar; the saved state
    // removes it again.
    const int saved = pDC->SaveDC();
    ::IntersectClipRect(dc, m_rcList.left, m_rcList.top, m_rcList.right, m_rcList.bottom);
    for (int i = 0; i < GetCount(); ++i) {
        // With offset 140, row 5 spans -30 to -8 and is skipped, while row 6 spans -8 to 14 and is
        // the first one drawn.
        const CRect row(m_rcList.left, i * kRowHeight - m_nScrollOffset, m_rcList.right,
                        (i + 1) * kRowHeight - m_nScrollOffset);
        if (row.bottom <= m_rcList.top) continue;
        if (row.top >= m_rcList.bottom) break;
        m_items[static_cast<size_t>(i)]->Draw(pDC, row, m_bEnabled);
    }
    pDC->RestoreDC(saved);
}

void CBgmScroll::DrawTrack(HDC dc) const {
    const SIZE image = BitmapSize(m_trackImage.get());
    const int h = m_rcTrack.Height();
    if (image.cy < 3 * kTrackSlice || h <= 0) return;
    // A track shorter than the two caps shows the upper half of one and the lower half of the other.
    const int top = std::min(kTrackSlice, h / 2);
    // A 272-pixel track gets two 40-pixel caps and a middle of 192. A 50-pixel one gets 25 and 25,
    // the lower from image row 95 on, and BlendPart skips the empty middle.
    const int foot = std::min(kTrackSlice, h - top);
    const RECT upper = {m_rcTrack.left, m_rcTrack.top, m_rcTrack.right, m_rcTrack.top + top};
    const RECT lower = {m_rcTrack.left, m_rcTrack.bottom - foot, m_rcTrack.right, m_rcTrack.bottom};
    const RECT middle = {m_rcTrack.left, upper.bottom, m_rcTrack.right, lower.top};
    BlendPart(dc, upper, m_trackImage.get(), 0, 0, image.cx, top);
    BlendPart(dc, middle, m_trackImage.get(), 0, kTrackSlice, image.cx, kTrackSlice);
    BlendPart(dc, lower, m_trackImage.get(), 0, 3 * kTrackSlice - foot, image.cx, foot);
}

void CBgmScroll::DrawThumb(HDC dc) const {
    const SIZE image = BitmapSize(m_thumbImage.get());
    // Four frames lie side by side, so one is a quarter of the image's width.
    const int w = image.cx / 4, h = m_rcThumb.Height();
    if (w <= 0 || image.cy < kThumbFootRow + kThumbCap || h < kThumbMinHeight) return;
    const int x = m_nThumbState * w;
    const CRect& t = m_rcThumb;
    BlendPart(dc, CRect(t.left, t.top, t.right, t.top + kThumbCap), m_thumbImage.get(), x, 0, w, kThumbCap);
    BlendPart(dc, CRect(t.left, t.top + kThumbCap, t.right, t.bottom - kThumbCap), m_thumbImage.get(), x,
              kThumbMiddleRow, w, 1);
    BlendPart(dc, CRect(t.left, t.bottom - kThumbCap, t.right, t.bottom), m_thumbImage.get(), x, kThumbFootRow, w,
              kThumbCap);
}
