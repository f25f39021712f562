/*
 * Draws a list control by hand over a tiled background. OnPaint tiles a back buffer, has DrawItem
 * ask the owner's callback for each visible item's bitmap, and copies the result to the window in
 * one step. Hover, selection and label-edit changes bypass that path and call DrawItem without a
 * DC, which draws straight onto the window. Mouse handlers, marquee and label-edit notifications
 * share the hover, tracking and edit fields, and those decide whether an item counts as under the
 * cursor. The window is made wider than asked and clipped back, so the vertical scroll bar lies
 * outside the visible part.
 */
#include "audio/PLCliblistctrl.h"

#include <algorithm>
#include <optional>

IMPLEMENT_DYNAMIC(CPLCliblistctrl, CListCtrl)

BEGIN_MESSAGE_MAP(CPLCliblistctrl, CListCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCPAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYUP()
    ON_NOTIFY_REFLECT_EX(NM_CLICK, OnClick)
    ON_NOTIFY_REFLECT_EX(NM_RCLICK, OnClick)
    ON_NOTIFY_REFLECT_EX(LVN_MARQUEEBEGIN, OnMarqueeBegin)
    ON_NOTIFY_REFLECT_EX(LVN_BEGINLABELEDITW, OnBeginLabelEdit)
    ON_NOTIFY_REFLECT_EX(LVN_ENDLABELEDITW, OnEndLabelEdit)
    ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, OnItemChanged)
END_MESSAGE_MAP()

namespace {

constexpr int kTextChars = 260;

// The width of the system's vertical scroll bar. The record is zeroed and its pre-Vista size asked
// for (every version answers that one); should the call still fail, the plain metric is taken, so
// the window and its region are never sized from whatever the stack held.
int VerticalBarWidth() {
    NONCLIENTMETRICSW metrics = {};
    constexpr UINT kLegacySize = 500;
    metrics.cbSize = kLegacySize;
    const int width = ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, kLegacySize, &metrics, 0)
                          ? metrics.iScrollWidth
                          : ::GetSystemMetrics(SM_CXVSCROLL);
    return std::max(0, width);
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    // A null or unreadable handle gives 0 x 0, which CopyBitmapTo then refuses, so callers need no
    // check of their own.
    if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

// Copies cx x cy of source's top-left corner to (x, y) of target.
void CopyBitmapTo(HDC target, int x, int y, int cx, int cy, HBITMAP source) {
    if (!source || cx <= 0 || cy <= 0) return;
    rf::UniqueMemDC memory(::CreateCompatibleDC(target));
    if (!memory) return;
    // Declared after the memory DC, so it is destroyed before it and the selection ends while the
    // DC still exists.
    rf::SelectedObject selected(memory.get(), source);
    ::BitBlt(target, x, y, cx, cy, memory.get(), 0, 0, SRCCOPY);
}

// LineTo leaves out the end point: a line from (0, 0) to (0, height) colours rows 0 to height - 1,
// so callers pass the full width or height as the end.
void DrawLine(HDC dc, int x0, int y0, int x1, int y1) {
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
}

// A system cursor is shared, so no caller destroys the handle.
HCURSOR HandCursor() { return ::LoadCursorW(nullptr, IDC_HAND); }

BOOL IsSelected(const CListCtrl& list, int item) {
    return (list.GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

// The columns of a report view: the header's count, or, without a header window, the columns the
// list answers for.
int ColumnCount(const CListCtrl& list) {
    if (HWND header = ListView_GetHeader(list.GetSafeHwnd())) return Header_GetItemCount(header);
    // Probes indexes from 0 until GetColumn fails. Only the format is asked for, so no text buffer
    // is needed.
    int count = 0;
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT;
    while (list.GetColumn(count, &column)) ++count;
    return count;
}

}  // namespace

// In the hover and edit fields -1 means no item, since 0 is a valid index. The displaced handles
// stay null until something is selected into the matching DC.
CPLCliblistctrl::CPLCliblistctrl()
    : m_nOptionValue(1),
      m_bTracking(FALSE),
      m_lastScroll{},
      m_crText(RGB(0, 0, 0)),
      m_crDisabledText(kDefaultDisabledText),
      m_nHoverItem(-1),
      m_nHoverSubIcon(-1),
      m_bMarquee(FALSE),
      m_nEditItem(-1),
      m_pfnPicture(nullptr),
      m_pContext(nullptr),
      m_backDisplaced(nullptr),
      m_bkDisplaced(nullptr),
      m_nBkWidth(0),
      m_nBkHeight(0) {
    // The size is in tenths of a point: 90 is 9 points.
    m_font.CreatePointFont(90, L"Segoe UI");
}

CPLCliblistctrl::~CPLCliblistctrl() {
    // While the object is whole: the window goes before the surfaces it paints with.
    if (m_hWnd) DestroyWindow();
    FreeBackBuffer();
    FreeBackground();
}

// --- creation and placement ---------------------------------------------------------------

CRect CPLCliblistctrl::Widen(const RECT& rect) const {
    // Only the right edge moves. With a 17 pixel bar, a request for 0..200 gives a window of
    // 0..217, and ClipRegion then shows 0..200 of it.
    CRect widened(rect);
    widened.right += VerticalBarWidth();
    return widened;
}

// Takes the widened rectangle, not the one asked for, and subtracts the bar again. The region is
// in window coordinates, so it starts at 0, 0 wherever the window stands. It has to be set again
// after every size change, as MoveList does.
void CPLCliblistctrl::ClipRegion(const CRect& widened) {
    HRGN region = ::CreateRectRgn(0, 0, std::max(0, widened.Width() - VerticalBarWidth()), widened.Height());
    // The window owns the region once it took it.
    if (region && !SetWindowRgn(region, TRUE)) ::DeleteObject(region);
}

// The last parameter is ignored. A tile given to SetBkBitmap before this call is only stored,
// because no DC exists yet; it is selected here once the DC is made. A tile given later is
// selected by SetBkBitmap itself.
BOOL CPLCliblistctrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, BOOL) {
    const CRect widened = Widen(rect);
    if (!CListCtrl::Create(dwStyle | WS_CLIPCHILDREN, widened, pParentWnd, nID)) return FALSE;
    ClipRegion(widened);
    MakeBackBuffer();
    rf::WindowDC window(m_hWnd);
    m_bkDC.reset(window ? ::CreateCompatibleDC(window.get()) : nullptr);
    if (m_bkDC && m_bkBitmap) m_bkDisplaced = ::SelectObject(m_bkDC.get(), m_bkBitmap.get());
    return TRUE;
}

// Does nothing before the window exists. The rectangle is the visible area wanted, as in Create,
// so callers must not add the scroll bar themselves.
void CPLCliblistctrl::MoveList(const RECT& rect, BOOL bRepaint) {
    if (!m_hWnd) return;
    const CRect widened = Widen(rect);
    CWnd::MoveWindow(&widened, bRepaint);
    ClipRegion(widened);
    // The new buffer is there before the update paints with it.
    MakeBackBuffer();
    UpdateWindow();
    Invalidate(TRUE);
}

void CPLCliblistctrl::MoveList(int x, int y, int cx, int cy, BOOL bRepaint) {
    MoveList(CRect(x, y, x + cx, y + cy), bRepaint);
}

// Leaves either a complete buffer or none: if the DC or the bitmap cannot be made, both are freed
// and m_backDC stays null, which OnPaint tests before drawing.
void CPLCliblistctrl::MakeBackBuffer() {
    FreeBackBuffer();
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    rf::WindowDC window(m_hWnd);
    if (!window) return;
    // A minimised or empty client area has zero size, for which GDI would hand out a monochrome
    // bitmap; at least 1 x 1 keeps the window's colour format.
    const CSize size(std::max(1, client.Width()), std::max(1, client.Height()));
    m_backDC.reset(::CreateCompatibleDC(window.get()));
    // Made from the window's DC, not from the new memory DC, which still holds a monochrome bitmap
    // and would yield another one.
    m_backBitmap.reset(::CreateCompatibleBitmap(window.get(), size.cx, size.cy));
    if (!m_backDC || !m_backBitmap) {
        FreeBackBuffer();
        return;
    }
    m_backDisplaced = ::SelectObject(m_backDC.get(), m_backBitmap.get());
    m_backSize = size;
}

void CPLCliblistctrl::FreeBackBuffer() {
    // GDI does not delete a bitmap that is selected into a DC, so the original one goes back
    // first. The same order holds in FreeBackground and SetBkBitmap.
    if (m_backDC && m_backDisplaced) ::SelectObject(m_backDC.get(), m_backDisplaced);
    m_backDisplaced = nullptr;
    m_backDC.reset();
    m_backBitmap.reset();
    // With a zero size, the next OnPaint on a non-empty client area finds the buffer too small and
    // makes a new one.
    m_backSize = CSize(0, 0);
}

void CPLCliblistctrl::FreeBackground() {
    if (m_bkDC && m_bkDisplaced) ::SelectObject(m_bkDC.get(), m_bkDisplaced);
    m_bkDisplaced = nullptr;
    m_bkDC.reset();
    m_bkBitmap.reset();
}

BOOL CPLCliblistctrl::Scroll(CSize distance) {
    // The tile is anchored to the client area and does not move with the items, so pixels shifted
    // by the scroll would carry a displaced background; everything is repainted instead.
    Invalidate(TRUE);
    return CListCtrl::Scroll(distance);
}

// --- settings -------------------------------------------------------------------------------

void CPLCliblistctrl::SetItemRect(const RECT* rect, BOOL bSmallIcons) {
    // Null leaves the stored rectangle as it is. Only the size is used when drawing; the position
    // comes from the list.
    if (!rect) return;
    (bSmallIcons ? m_rcSmallItem : m_rcIconItem) = *rect;
}

// The rectangle is relative to the picture's top-left corner, not to the client area.
void CPLCliblistctrl::SetSubIconRect(const RECT* rect, BOOL bOtherViews) {
    if (!rect) return;
    (bOtherViews ? m_rcOtherSubIcon : m_rcIconSubIcon) = *rect;
}

// The context does more than reach the callback: while it is null, OnMouseMove and OnMouseWheel
// skip hover handling. An owner without data of its own must still pass a non-null value to get
// hover.
void CPLCliblistctrl::SetItemCallback(PLCItemPictureCallback callback, void* context) {
    m_pfnPicture = callback;
    m_pContext = context;
}

// Takes over the handle, so the caller must not delete it afterwards. Null is ignored and keeps
// the present tile. Nothing is repainted here.
void CPLCliblistctrl::SetBkBitmap(HBITMAP bitmap) {
    if (!bitmap) return;
    if (m_bkDC && m_bkDisplaced) {
        ::SelectObject(m_bkDC.get(), m_bkDisplaced);
        m_bkDisplaced = nullptr;
    }
    m_bkBitmap.reset(bitmap);
    const SIZE size = BitmapSize(bitmap);
    m_nBkWidth = size.cx;
    m_nBkHeight = size.cy;
    if (m_bkDC) m_bkDisplaced = ::SelectObject(m_bkDC.get(), bitmap);
}

BOOL CPLCliblistctrl::CopyBackgroundTo(HDC dc, int x, int y, int cx, int cy) const {
    // The tile stays selected into its DC, so it is read through that DC.
    if (!dc || !m_bkDC || !m_bkBitmap) return FALSE;
    // Copies from the tile's top-left corner without repeating it, unlike Tile.
    return ::BitBlt(dc, x, y, cx, cy, m_bkDC.get(), 0, 0, SRCCOPY);
}

// The colours are read when an item is drawn, so a change shows only at the next repaint.
void CPLCliblistctrl::SetTextColors(COLORREF text, COLORREF disabledText) {
    m_crText = text;
    m_crDisabledText = disabledText;
}

// Answers null, without starting an edit, while a modifier key or mouse button is held.
// GetKeyState reports a held key in the high bit, which makes the value negative.
CEdit* CPLCliblistctrl::EditLabelIfIdle(int nItem) {
    for (int key : {VK_CONTROL, VK_MENU, VK_SHIFT, VK_LBUTTON, VK_RBUTTON})
        if (::GetKeyState(key) < 0) return nullptr;
    if (HWND tip = ListView_GetToolTips(m_hWnd)) ::ShowWindow(tip, SW_HIDE);
    return EditLabel(nItem);
}

// --- hover ----------------------------------------------------------------------------------

int CPLCliblistctrl::GetItemUnderCursor() const {
    // Hover is off while the mouse is not tracked, the list is hidden, a marquee selection runs or
    // a label is edited. HitTest also answers -1 between items.
    if (!m_bTracking || !m_hWnd || !IsWindowVisible() || m_bMarquee || m_nEditItem != -1) return -1;
    POINT cursor;
    if (!::GetCursorPos(&cursor)) return -1;
    ScreenToClient(&cursor);
    return HitTest(cursor);
}

// In icon view, once an item size is set, the picture is centred in the item's bounds and only its
// left and right edges are replaced: bounds 100..200 and a width of 60 give 120..180. Top and
// bottom remain those the list reports. Drawing and hit testing both use this method, so they
// agree on the place.
BOOL CPLCliblistctrl::GetPictureRect(int nItem, CRect* rect) const {
    if (!GetItemRect(nItem, rect, LVIR_ICON)) return FALSE;
    if (ViewType() == LVS_ICON && !m_rcIconItem.IsRectEmpty()) {
        CRect bounds;
        if (!GetItemRect(nItem, &bounds, LVIR_BOUNDS)) return FALSE;
        rect->left = bounds.left + (bounds.Width() - m_rcIconItem.Width()) / 2;
        rect->right = rect->left + m_rcIconItem.Width();
    }
    return TRUE;
}

// Answers the item's index, not a number for the sub-icon. With the picture at (120, 40) and the
// cursor at (130, 50), the point tested is (10, 10). An empty area contains no point, so an unset
// rectangle always gives -1.
int CPLCliblistctrl::GetSubIconUnderCursor() const {
    const int item = GetItemUnderCursor();
    CRect picture;
    if (item < 0 || !GetPictureRect(item, &picture)) return -1;
    POINT cursor;
    if (!::GetCursorPos(&cursor)) return -1;
    ScreenToClient(&cursor);
    const CPoint inside(cursor.x - picture.left, cursor.y - picture.top);
    const CRect& area = ViewType() == LVS_ICON ? m_rcIconSubIcon : m_rcOtherSubIcon;
    return area.PtInRect(inside) ? item : -1;
}

// Draws at once through the window's DC, without a WM_PAINT, and asks the picture callback again.
// The -1 of "no item" is accepted and ignored.
void CPLCliblistctrl::RepaintItem(int nItem) {
    if (nItem >= 0) DrawItem(nItem, nItem);
}

// The item left is redrawn before the item entered, and m_nHoverItem still holds the old index
// while both are drawn.
void CPLCliblistctrl::UpdateHover() {
    const int item = GetItemUnderCursor();
    if (item >= 0) ::SetCursor(HandCursor());
    if (item != m_nHoverItem) {
        RepaintItem(m_nHoverItem);
        RepaintItem(item);
        m_nHoverItem = item;
    }
    const int subIcon = GetSubIconUnderCursor();
    // Catches the cursor crossing the sub-icon's edge within one item, for example from -1 to 4
    // while item 4 stays hovered.
    if (item >= 0 && subIcon != m_nHoverSubIcon) RepaintItem(item);
    m_nHoverSubIcon = subIcon;
}

void CPLCliblistctrl::OnMouseMove(UINT, CPoint) {
    if (m_pContext && m_nEditItem == -1) {
        // Sent, not posted, because the record lives on the stack; the parent must not keep the
        // pointer.
        NMHDR hover = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), static_cast<UINT>(NM_HOVER)};
        if (HWND parent = ::GetParent(m_hWnd))
            ::SendMessageW(parent, WM_NOTIFY, hover.idFrom, reinterpret_cast<LPARAM>(&hover));
        UpdateHover();
    }
    if (!m_bTracking) {
        // Leave tracking works once per request: it ends when WM_MOUSELEAVE arrives. OnMouseLeave
        // clears the flag so that the next move asks again. The hover time has no effect with
        // TME_LEAVE alone.
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 1};
        m_bTracking = ::TrackMouseEvent(&track);
    }
    Default();
}

BOOL CPLCliblistctrl::OnMouseWheel(UINT, short, CPoint) {
    // The list scrolls first; the cursor has not moved, but another item may now lie under it, so
    // hover is worked out afterwards.
    const BOOL result = static_cast<BOOL>(Default());
    if (m_pContext && m_nEditItem == -1) UpdateHover();
    return result;
}

void CPLCliblistctrl::OnMouseLeave() {
    if (m_nHoverItem != -1 && m_nEditItem == -1) {
        const int old = m_nHoverItem;
        // Cleared before the repaint, so the item is no longer the hovered one while it is drawn.
        m_nHoverItem = -1;
        RepaintItem(old);
    }
    m_bTracking = FALSE;
    Default();
}

void CPLCliblistctrl::OnLButtonDown(UINT, CPoint point) {
    if (HitTest(point) >= 0) ::SetCursor(HandCursor());
    Default();
}

// Tells the parent first and lets the list handle the key afterwards. The parent receives the key
// only for the length of the call, since the record is on the stack.
void CPLCliblistctrl::OnKeyUp(UINT nChar, UINT, UINT) {
    NMKEY key = {};
    key.hdr.hwndFrom = m_hWnd;
    key.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    key.hdr.code = kNotifyPLCListKeyUp;
    key.nVKey = nChar;
    key.uFlags = 0;
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessageW(parent, WM_NOTIFY, key.hdr.idFrom, reinterpret_cast<LPARAM>(&key));
    Default();
}

// --- painting -------------------------------------------------------------------------------

void CPLCliblistctrl::Tile(HDC dc, int width, int height) const {
    // The size test also keeps the loops finite: a step of 0 would never reach the edge. Copies
    // start at 0, 100 and 200 for a tile 100 wide on a width of 250, and the target clips the last
    // one.
    if (!m_bkDC || !m_bkBitmap || m_nBkWidth <= 0 || m_nBkHeight <= 0) return;
    for (int y = 0; y < height; y += m_nBkHeight)
        for (int x = 0; x < width; x += m_nBkWidth)
            ::BitBlt(dc, x, y, m_nBkWidth, m_nBkHeight, m_bkDC.get(), 0, 0, SRCCOPY);
}

void CPLCliblistctrl::OnPaint() {
    // Made before any early return, because it validates the update region; without it Windows
    // would keep sending WM_PAINT.
    CPaintDC paint(this);

    SCROLLINFO scroll = {};
    scroll.cbSize = sizeof(scroll);
    scroll.fMask = SIF_ALL;
    // A list without scroll information counts as all zero, which equals the initial m_lastScroll,
    // so it does not report a scroll at its first paint.
    if (!::GetScrollInfo(m_hWnd, SB_VERT, &scroll)) {
        scroll = {};
        scroll.cbSize = sizeof(scroll);
    }
    // Painting doubles as the scroll detector: any change of range, page or position is noticed
    // here. The message is posted, so the parent handles it after this paint, and storing the
    // record afterwards reports each change once.
    if (scroll.nMin != m_lastScroll.nMin || scroll.nMax != m_lastScroll.nMax || scroll.nPage != m_lastScroll.nPage ||
        scroll.nPos != m_lastScroll.nPos || scroll.nTrackPos != m_lastScroll.nTrackPos) {
        if (HWND parent = ::GetParent(m_hWnd))
            ::PostMessageW(parent, kMsgPLCListScrolled, reinterpret_cast<WPARAM>(this), 0);
        m_lastScroll = scroll;
    }

    if (!m_bkDC || !m_bkBitmap) return;
    CRect client;
    GetClientRect(&client);
    // The buffer only grows here; a smaller client area uses part of the existing one.
    if (client.Width() > m_backSize.cx || client.Height() > m_backSize.cy) MakeBackBuffer();
    if (!m_backDC) return;
    HDC back = m_backDC.get();
    Tile(back, client.Width(), client.Height());
    // The last index is one past the end, which DrawItem cuts to the last item.
    DrawItem(0, GetItemCount(), back);
    ::BitBlt(paint.GetSafeHdc(), client.left, client.top, client.Width(), client.Height(), back, 0, 0, SRCCOPY);
}

BOOL CPLCliblistctrl::OnEraseBkgnd(CDC* pDC) {
    if (!m_bkDC || !m_bkBitmap) return CListCtrl::OnEraseBkgnd(pDC);
    // The paint covers everything from the back buffer; an erase would only flash.
    Invalidate(FALSE);
    return TRUE;
}

// Takes the place of the default non-client painting, and hides the horizontal bar each time the
// frame would be drawn.
void CPLCliblistctrl::OnNcPaint() { ShowScrollBar(SB_HORZ, FALSE); }

COLORREF CPLCliblistctrl::CurrentTextColour() const { return IsWindowEnabled() ? m_crText : m_crDisabledText; }

// Draws the inclusive range nFirst to nLast; a null dc means the window itself. FALSE means
// nothing was tried: a reversed range, no callback or no window. TRUE does not promise that each
// item was drawn, since hidden or failing ones are skipped.
BOOL CPLCliblistctrl::DrawItem(int nFirst, int nLast, HDC dc) {
    if (nLast < nFirst || !m_pfnPicture || !m_hWnd) return FALSE;
    // The owner is asked only for items that exist.
    const int first = std::max(nFirst, 0);
    // Callers may overshoot at both ends: with 5 items, 0 to 5 becomes 0 to 4, and -1 to 1 becomes
    // 0 to 1. An empty list gives a last index of -1 and no pass through the loop.
    const int last = std::min(nLast, GetItemCount() - 1);
    CRect client;
    GetClientRect(&client);
    const int view = ViewType();

    for (int i = first; i <= last; ++i) {
        CRect bounds;
        if (!GetItemRect(i, &bounds, LVIR_BOUNDS)) continue;
        // Right and bottom edges lie outside a rectangle: a row that only touches the client area
        // shows nothing of itself.
        if (bounds.left >= client.right || bounds.right <= client.left || bounds.top >= client.bottom ||
            bounds.bottom <= client.top)
            continue;
        wchar_t text[kTextChars] = L"";
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
        item.iItem = i;
        item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        item.pszText = text;
        item.cchTextMax = kTextChars;
        if (!GetItem(&item)) continue;

        HBITMAP made = nullptr;
        const BOOL got = m_pfnPicture(i, &made, m_pContext);
        // Takes ownership before the result is tested, so a bitmap returned together with FALSE is
        // freed too. The callback must therefore hand out a bitmap of its own for each call, never
        // one it keeps.
        rf::UniqueBitmap picture(made);
        if (!got) continue;

        // Holds a window DC only when the caller gave none. It is released at the end of the pass,
        // after the font and mode have been put back.
        std::optional<rf::WindowDC> window;
        HDC target = dc;
        if (!target) {
            window.emplace(m_hWnd);
            target = window->get();
        }
        if (!target) continue;
        HGDIOBJ oldFont = m_font.GetSafeHandle() ? ::SelectObject(target, m_font.GetSafeHandle()) : nullptr;
        const int oldMode = ::SetBkMode(target, TRANSPARENT);
        // Only icon and report view are drawn; in another view the callback is still asked and its
        // picture is dropped.
        if (view == LVS_ICON) DrawIconItem(i, bounds, picture.get(), target);
        else if (view == LVS_REPORT) DrawReportItem(i, bounds, picture.get(), target);
        ::SetBkMode(target, oldMode);
        if (oldFont) ::SelectObject(target, oldFont);
    }
    return TRUE;
}

// dx and dy count from the picture's corner as GetPictureRect gives it. The bitmap stays the
// caller's, unlike one from the picture callback.
void CPLCliblistctrl::DrawBitmapInItem(int nItem, HBITMAP bitmap, int dx, int dy, int cx, int cy, HDC dc) {
    CRect picture;
    if (!bitmap || !m_hWnd || !GetPictureRect(nItem, &picture)) return;
    std::optional<rf::WindowDC> window;
    if (!dc) {
        window.emplace(m_hWnd);
        dc = window->get();
    }
    if (dc) CopyBitmapTo(dc, picture.left + dx, picture.top + dy, cx, cy, bitmap);
}

void CPLCliblistctrl::DrawIconItem(int nItem, const CRect& bounds, HBITMAP picture, HDC dc) {
    CRect place;
    if (!GetPictureRect(nItem, &place)) return;
    const SIZE size = BitmapSize(picture);
    CopyBitmapTo(dc, place.left, place.top, size.cx, size.cy, picture);
    // The edit control shows the label meanwhile, so the text is left out.
    if (nItem == m_nEditItem) return;
    const CString text = GetItemText(nItem, 0);
    // A tenth of the width stays free on each side: bounds 100..200 give a text band of 110..190,
    // directly below the picture.
    const int inset = bounds.Width() / 10;
    CRect band(bounds.left + inset, place.bottom, bounds.right - inset, place.bottom + kIconTextBand);
    const COLORREF previous = ::SetTextColor(dc, CurrentTextColour());
    ::DrawTextW(dc, text, text.GetLength(), &band, DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SetTextColor(dc, previous);
}

// Builds the row in its own bitmap and copies it over in one step, so no half-drawn row shows even
// when the target is the window. The order matters: tile, picture, frame and wash come before the
// text, so the wash tints all but the text.
void CPLCliblistctrl::DrawReportItem(int nItem, const CRect& bounds, HBITMAP picture, HDC dc) {
    const int width = bounds.Width(), height = bounds.Height();
    if (width <= 0 || height <= 0) return;
    rf::UniqueMemDC row(::CreateCompatibleDC(dc));
    rf::UniqueBitmap rowBitmap(::CreateCompatibleBitmap(dc, width, height));
    if (!row || !rowBitmap) return;
    rf::SelectedObject selectedRow(row.get(), rowBitmap.get());
    ::SetBkMode(row.get(), TRANSPARENT);

    // Each row starts the tile afresh at its own corner.
    Tile(row.get(), width, height);
    // The size copied is that of m_rcSmallItem, not the bitmap's; while it is unset, no picture
    // appears.
    if (picture) CopyBitmapTo(row.get(), 0, 0, m_rcSmallItem.Width(), m_rcSmallItem.Height(), picture);

    if (IsSelected(*this, nItem)) {
        // A run of selected rows shares one frame: the top edge only where the run starts, the
        // bottom edge only where it ends.
        const int count = GetItemCount();
        // With rows 3 to 5 selected, row 3 gets the top edge, row 5 the bottom edge and row 4 only
        // its sides. A row's look thus depends on its neighbours, which is why OnItemChanged
        // redraws them as well.
        const BOOL runStarts = nItem == 0 || !IsSelected(*this, nItem - 1);
        const BOOL runEnds = nItem == count - 1 || !IsSelected(*this, nItem + 1);
        rf::UniqueGdiObject pen(::CreatePen(PS_SOLID, 1, kFrameColour));
        if (pen) {
            rf::SelectedObject selectedPen(row.get(), pen.get());
            DrawLine(row.get(), 0, 0, 0, height);
            DrawLine(row.get(), width - 1, 0, width - 1, height);
            if (runStarts) DrawLine(row.get(), 0, 0, width, 0);
            if (runEnds) DrawLine(row.get(), 0, height - 1, width, height - 1);
        }
        // A single pixel of the wash colour is stretched over the whole row. The last blend field
        // is 0, so kWashAlpha alone sets the strength.
        rf::UniqueMemDC wash(::CreateCompatibleDC(dc));
        rf::UniqueBitmap washBitmap(::CreateCompatibleBitmap(dc, 1, 1));
        if (wash && washBitmap) {
            rf::SelectedObject selectedWash(wash.get(), washBitmap.get());
            ::SetPixel(wash.get(), 0, 0, kWashColour);
            const BLENDFUNCTION blend = {AC_SRC_OVER, 0, kWashAlpha, 0};
            ::AlphaBlend(row.get(), 0, 0, width, height, wash.get(), 0, 0, 1, 1, blend);
        }
    }

    LOGFONTW logFont = {};
    // Declared before selectedFont, so the fonts outlive their selection into the row's DC.
    rf::UniqueFont normal, bold;
    if (m_font.GetSafeHandle() && m_font.GetLogFont(&logFont)) {
        normal.reset(::CreateFontIndirectW(&logFont));
        logFont.lfWeight = FW_BOLD;
        bold.reset(::CreateFontIndirectW(&logFont));
    }
    // In report view the item data must be 0 or point to a readable record that begins with a
    // 32-bit integer; a non-zero value there makes the row bold. The record must live as long as
    // the item can be drawn.
    const auto* record = reinterpret_cast<const INT32*>(GetItemData(nItem));
    HFONT font = record && record[0] != 0 ? bold.get() : normal.get();
    // When called from DrawItem with a usable m_font, dc already has that font selected.
    if (!font) font = static_cast<HFONT>(::GetCurrentObject(dc, OBJ_FONT));
    rf::SelectedObject selectedFont(row.get(), font);

    CRect label;
    if (GetItemRect(nItem, &label, LVIR_LABEL)) {
        // The row bitmap's origin is the row's corner.
        CRect text(label);
        // With bounds starting at -20 and the label at 2, the text starts at 22 in the row bitmap,
        // so horizontal scrolling is accounted for.
        text.OffsetRect(-bounds.left, -label.top);
        const COLORREF previous = ::SetTextColor(row.get(), CurrentTextColour());
        const int columns = ColumnCount(*this);
        for (int column = 0; column < columns; ++column) {
            // Only the edited label is skipped; its rectangle still advances, so the other cells
            // keep their places.
            if (!(column == 0 && nItem == m_nEditItem)) {
                const CString cell = GetItemText(nItem, column);
                LVCOLUMNW format = {};
                format.mask = LVCF_FMT;
                GetColumn(column, &format);
                // DT_VCENTER takes effect only together with DT_SINGLELINE.
                UINT flags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
                if (format.fmt & LVCFMT_CENTER) flags |= DT_CENTER;
                else if (format.fmt & LVCFMT_RIGHT) flags |= DT_RIGHT;
                CRect place = text;
                ::DrawTextW(row.get(), cell, cell.GetLength(), &place, flags);
            }
            // Each cell starts where the last one ended: a label of 22..120 and a next column 80
            // wide give 120..200. Cells therefore follow index order. The width asked for after
            // the last column is not used.
            text.left = text.right;
            text.right = text.left + GetColumnWidth(column + 1);
        }
        ::SetTextColor(row.get(), previous);
    }

    ::BitBlt(dc, bounds.left, bounds.top, width, height, row.get(), 0, 0, SRCCOPY);
}

// --- notifications --------------------------------------------------------------------------

BOOL CPLCliblistctrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // No column is ever resized: neither by dragging a divider nor by double-clicking it.
    if (header && (header->code == HDN_BEGINTRACKW || header->code == HDN_DIVIDERDBLCLICKW ||
                   header->code == HDN_BEGINTRACKA || header->code == HDN_DIVIDERDBLCLICKA)) {
        // The header takes a non-zero result as a refusal. Other notifications go on to the base
        // class.
        if (pResult) *pResult = 1;
        return TRUE;
    }
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}

// Ends the marquee state that OnMarqueeBegin set, for left and right clicks alike, and so allows
// hover again. Like the other reflected handlers here, it returns FALSE so that the parent gets
// the notification too.
BOOL CPLCliblistctrl::OnClick(NMHDR*, LRESULT*) {
    m_bMarquee = FALSE;
    return FALSE;
}

BOOL CPLCliblistctrl::OnMarqueeBegin(NMHDR*, LRESULT*) {
    m_bMarquee = TRUE;
    return FALSE;
}

BOOL CPLCliblistctrl::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    if (!pNMHDR) {
        if (pResult) *pResult = E_FAIL;
        return FALSE;
    }
    // Set before the repaint below, so that a hovered item being edited is redrawn without its
    // label. Until OnEndLabelEdit resets it, hover stays off.
    m_nEditItem = reinterpret_cast<const NMLVDISPINFOW*>(pNMHDR)->item.iItem;
    RepaintItem(m_nHoverItem);
    return FALSE;
}

BOOL CPLCliblistctrl::OnEndLabelEdit(NMHDR*, LRESULT*) {
    m_nEditItem = -1;
    return FALSE;
}

BOOL CPLCliblistctrl::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    if (!pNMHDR) {
        if (pResult) *pResult = E_FAIL;
        return FALSE;
    }
    const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    // The exclusive or leaves the bits that differ, so a change of focus alone redraws nothing,
    // while selecting or deselecting does.
    if (!(change->uChanged & LVIF_STATE) || !((change->uOldState ^ change->uNewState) & LVIS_SELECTED)) return FALSE;
    if (change->iItem < 0) DrawItem(0, GetItemCount());   // every item changed
    // A report row's frame edges depend on its neighbours' selection.
    else if (ViewType() == LVS_REPORT) DrawItem(change->iItem - 1, change->iItem + 1);
    else RepaintItem(change->iItem);
    return FALSE;
}
