/*
 * Paints a list view by itself over a tiled or owner-drawn background and tracks hover, dragging
 * and label editing for its parent. OnPaint composes background, items and drop marks in a back
 * buffer, while hover and selection changes call DrawItems straight on the window. Item pictures,
 * cell texts and custom drawing come from callbacks that share one context pointer. The mouse
 * handlers keep m_nHoverItem, m_bDragging and m_nDropIndex, which the painting and the messages to
 * the parent depend on. OnPaint draws only once SetBkBitmap has supplied a bitmap.
 */
#include "skin/LibListCtrl.h"

#include "core/SystemInfo.h"

#include <algorithm>
#include <optional>

IMPLEMENT_DYNAMIC(CLibListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CLibListCtrl, CListCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCPAINT()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_KEYUP()
    ON_WM_TIMER()
    ON_NOTIFY_REFLECT_EX(NM_CLICK, OnClick)
    ON_NOTIFY_REFLECT_EX(NM_RCLICK, OnRClick)
    ON_NOTIFY_REFLECT_EX(LVN_MARQUEEBEGIN, OnMarqueeBegin)
    ON_NOTIFY_REFLECT_EX(LVN_BEGINLABELEDITW, OnBeginLabelEdit)
    ON_NOTIFY_REFLECT_EX(LVN_ENDLABELEDITW, OnEndLabelEdit)
    ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, OnItemChanged)
END_MESSAGE_MAP()

namespace {

constexpr int kVistaVersionClass = 10;
constexpr int kDragScrollStep = 10;

// The system's scroll-bar width and height; the pre-Vista size of the record is asked for, which
// every version answers.
SIZE ScrollBarSize() {
    NONCLIENTMETRICSW metrics = {};
    constexpr UINT kLegacySize = 500;
    metrics.cbSize = kLegacySize;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, kLegacySize, &metrics, 0))
        return {metrics.iScrollWidth, metrics.iScrollHeight};
    return {::GetSystemMetrics(SM_CXVSCROLL), ::GetSystemMetrics(SM_CYHSCROLL)};
}

// A null or unreadable bitmap gives 0 x 0, which CopyBitmapTo then takes as nothing to draw.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

// Copies cx x cy of source's top-left corner to (x, y) of target.
void CopyBitmapTo(HDC target, int x, int y, int cx, int cy, HBITMAP source) {
    if (!source || cx <= 0 || cy <= 0) return;
    rf::UniqueMemDC memory(::CreateCompatibleDC(target));
    if (!memory) return;
    // Declared after the memory DC and so released before it: the source is deselected again
    // before the DC goes.
    rf::SelectedObject selected(memory.get(), source);
    ::BitBlt(target, x, y, cx, cy, memory.get(), 0, 0, SRCCOPY);
}

// LineTo leaves out the end point, so callers pass one past the last pixel: a line from y 0 to y
// 20 covers rows 0 to 19.
void DrawLine(HDC dc, int x0, int y0, int x1, int y1) {
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
}

// A system cursor is shared, so nobody has to destroy the handle.
HCURSOR HandCursor() { return ::LoadCursorW(nullptr, IDC_HAND); }

}  // namespace

// In the hover, edit and drop fields -1 stands for none, because 0 is a valid item.
CLibListCtrl::CLibListCtrl()
    : m_bSortAscending(TRUE),
      m_bHideHorzBar(FALSE),
      m_bTrackingLeave(FALSE),
      m_lastScroll{},
      m_nHoverItem(-1),
      m_nHoverSubIcon(-1),
      m_bMarquee(FALSE),
      m_nEditItem(-1),
      m_pfnItemImage(nullptr),
      m_pfnLabelPainter(nullptr),
      m_pfnBackgroundPainter(nullptr),
      m_pfnCellText(nullptr),
      m_pCallbackContext(nullptr),
      m_backPrevious(nullptr),
      m_bkPrevious(nullptr),
      m_nBkWidth(0),
      m_nBkHeight(0),
      m_crText(RGB(0, 0, 0)),
      m_bDragEnabled(FALSE),
      m_bDragging(FALSE),
      m_nDropIndex(-1),
      m_bDblClkPending(FALSE),
      m_bEraseSuppressed(GetOSVersionClass() == kVistaVersionClass),
      m_bPaintEnabled(TRUE),
      m_bArranging(FALSE) {
    // The size is in tenths of a point: 90 is 9 points.
    m_font.CreatePointFont(90, L"Segoe UI");
}

CLibListCtrl::~CLibListCtrl() {
    // While the object is whole: the header and the buffers go with the window, not after it.
    if (m_hWnd) DestroyWindow();
    FreeBackBuffer();
    FreeBackground();
}

// --- creation and placement ---------------------------------------------------------------

CRect CLibListCtrl::GrowForScrollBars(const RECT& rect) const {
    // The window is made larger than asked for so that its scroll bars fall outside the requested
    // area. With bars 17 pixels wide, a request of 300 x 200 becomes 317 wide, and 217 high if the
    // horizontal bar is to be hidden too. ClipToRequest then cuts off the extra strip.
    const SIZE bars = ScrollBarSize();
    CRect grown(rect);
    grown.right += bars.cx;
    if (m_bHideHorzBar) grown.bottom += bars.cy;
    return grown;
}

// Takes the grown rectangle and subtracts the same bar sizes again, so it must follow
// GrowForScrollBars with m_bHideHorzBar unchanged in between. The region is relative to the
// window's own corner and therefore starts at 0, 0.
void CLibListCtrl::ClipToRequest(const CRect& grown) {
    const SIZE bars = ScrollBarSize();
    HRGN region = ::CreateRectRgn(0, 0, grown.Width() - bars.cx, grown.Height() - (m_bHideHorzBar ? bars.cy : 0));
    // The window owns the region once it took it.
    if (region && !SetWindowRgn(region, TRUE)) ::DeleteObject(region);
}

BOOL CLibListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, BOOL bHideHorizontalBar) {
    // Set before GrowForScrollBars, which reads it to decide on the extra height.
    m_bHideHorzBar = bHideHorizontalBar;
    const CRect grown = GrowForScrollBars(rect);
    // WS_CLIPCHILDREN keeps the list's own drawing from painting over its child windows, the
    // header and the label edit box.
    if (!CListCtrl::Create(dwStyle | WS_CLIPCHILDREN, grown, pParentWnd, nID)) return FALSE;
    ClipToRequest(grown);
    RebuildBackBuffer();
    rf::WindowDC window(m_hWnd);
    m_bkDC.reset(::CreateCompatibleDC(window.get()));
    // A bitmap handed to SetBkBitmap before the window existed could not be selected then; it is
    // picked up here.
    if (m_bkDC && m_bkBitmap) m_bkPrevious = ::SelectObject(m_bkDC.get(), m_bkBitmap.get());
    return TRUE;
}

// Takes the rectangle the caller wants to see, not the window's real one. Growing, clipping and a
// new back buffer go together on each move, as in Create.
void CLibListCtrl::MoveWindow(const RECT& rect, BOOL bRepaint) {
    const CRect grown = GrowForScrollBars(rect);
    CWnd::MoveWindow(&grown, bRepaint);
    ClipToRequest(grown);
    RebuildBackBuffer();
}

void CLibListCtrl::MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint) {
    // Turns position and size into edges: 10, 20, 300, 200 becomes the rectangle 10, 20, 310, 220.
    MoveWindow(CRect(x, y, x + cx, y + cy), bRepaint);
}

void CLibListCtrl::RebuildBackBuffer() {
    FreeBackBuffer();
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    rf::WindowDC window(m_hWnd);
    if (!window) return;
    m_backDC.reset(::CreateCompatibleDC(window.get()));
    // Made compatible with the window's DC, since a fresh memory DC holds a monochrome bitmap and
    // would give a monochrome buffer. The size is at least 1 x 1, so an empty client area still
    // gets a usable buffer.
    m_backBitmap.reset(::CreateCompatibleBitmap(window.get(), std::max(1, client.Width()), std::max(1, client.Height())));
    if (!m_backDC || !m_backBitmap) {
        // With only one of the two made, both are dropped. OnPaint takes a null m_backDC as the
        // sign that there is no buffer.
        FreeBackBuffer();
        return;
    }
    m_backPrevious = ::SelectObject(m_backDC.get(), m_backBitmap.get());
    m_backSize = CSize(std::max(1, client.Width()), std::max(1, client.Height()));
}

void CLibListCtrl::FreeBackBuffer() {
    // A bitmap cannot be deleted while it is selected into a DC, so the DC's first bitmap goes
    // back in before the two are released. It does nothing when there is no buffer and may be
    // called repeatedly.
    if (m_backDC && m_backPrevious) ::SelectObject(m_backDC.get(), m_backPrevious);
    m_backPrevious = nullptr;
    m_backDC.reset();
    m_backBitmap.reset();
    m_backSize = CSize(0, 0);
}

// Same order as in FreeBackBuffer: deselect, then release the DC and the bitmap.
void CLibListCtrl::FreeBackground() {
    if (m_bkDC && m_bkPrevious) ::SelectObject(m_bkDC.get(), m_bkPrevious);
    m_bkPrevious = nullptr;
    m_bkDC.reset();
    m_bkBitmap.reset();
}

BOOL CLibListCtrl::Scroll(SIZE offset) {
    // The background is tiled from the client corner and does not move with the items, so shifting
    // the old pixels would drag it along. The whole client area is painted anew instead.
    Invalidate(FALSE);
    return CListCtrl::Scroll(CSize(offset));
}

// --- settings -------------------------------------------------------------------------------

void CLibListCtrl::SetItemCallback(LibItemImageCallback callback, void* context) {
    m_pfnItemImage = callback;
    // All four callback setters write this one pointer, so the last call decides what every
    // callback receives. The mouse handlers also test it: while it is null there is no hover
    // tracking.
    m_pCallbackContext = context;
}

void CLibListCtrl::SetBkBitmap(HBITMAP bitmap) {
    // Null is ignored and the present background stays; this call cannot remove it.
    if (!bitmap) return;
    if (m_bkDC && m_bkPrevious) {
        ::SelectObject(m_bkDC.get(), m_bkPrevious);
        m_bkPrevious = nullptr;
    }
    // The list keeps the handle from here on and releases it on the next change or in
    // FreeBackground. The old bitmap had to leave the DC first, which the lines above see to.
    m_bkBitmap.reset(bitmap);
    const SIZE size = BitmapSize(bitmap);
    m_nBkWidth = size.cx;
    m_nBkHeight = size.cy;
    if (m_bkDC) m_bkPrevious = ::SelectObject(m_bkDC.get(), bitmap);
}

// Only the dimensions matter here: GetPictureRect uses the large rectangle's width, and
// DrawReportItem uses the small one's width and height.
void CLibListCtrl::SetItemRect(const RECT& rect, BOOL bSmall) { (bSmall ? m_rcSmallItem : m_rcLargeItem) = rect; }

void CLibListCtrl::SetSubIconRect(const RECT& rect, BOOL bSmall) {
    (bSmall ? m_rcSmallSubIcon : m_rcLargeSubIcon) = rect;
}

BOOL CLibListCtrl::AttachHeader() {
    HWND header = m_hWnd ? ListView_GetHeader(m_hWnd) : nullptr;
    if (!header) return FALSE;
    // Already attached to this very header: calling again is harmless, which lets SetSortArrow
    // call it each time.
    if (m_header.m_hWnd == header) return TRUE;
    if (m_header.m_hWnd) m_header.UnsubclassWindow();
    return m_header.SubclassHeader(header);
}

void CLibListCtrl::SetSortArrow(int nColumn, BOOL bAscending) {
    if (m_hWnd && ViewType() == LVS_REPORT) {
        HWND header = ListView_GetHeader(m_hWnd);
        if (header && AttachHeader()) {
            m_header.SetSortColumn(nColumn, bAscending);
            ::InvalidateRect(header, nullptr, TRUE);
        }
    }
    // The direction is remembered even when no arrow can be shown, such as outside report view.
    m_bSortAscending = bAscending;
}

void CLibListCtrl::SetRedraw(BOOL bRedraw) {
    // WM_SETREDRAW alone would not stop DrawItems from drawing directly on the window, so OnPaint,
    // DrawItems and OnItemChanged test this flag.
    m_bPaintEnabled = bRedraw;
    if (m_hWnd) CWnd::SetRedraw(bRedraw);
}

void CLibListCtrl::SetBackgroundPainter(LibBackgroundPainter painter, void* context) {
    m_pfnBackgroundPainter = painter;
    m_pCallbackContext = context;
}

void CLibListCtrl::SetLabelPainter(LibLabelPainter painter, void* context) {
    m_pfnLabelPainter = painter;
    m_pCallbackContext = context;
}

void CLibListCtrl::SetCellTextCallback(LibCellTextCallback callback, void* context) {
    m_pfnCellText = callback;
    m_pCallbackContext = context;
}

CEdit* CLibListCtrl::BeginLabelEdit(int nItem) {
    // No editing starts while a modifier key or a mouse button is down. GetKeyState is negative
    // when the key is pressed.
    for (int key : {VK_CONTROL, VK_MENU, VK_SHIFT, VK_LBUTTON, VK_RBUTTON})
        if (::GetKeyState(key) < 0) return nullptr;
    if (HWND tip = ListView_GetToolTips(m_hWnd)) ::ShowWindow(tip, SW_HIDE);
    return EditLabel(nItem);
}

// --- hover ----------------------------------------------------------------------------------

int CLibListCtrl::GetItemUnderCursor() const {
    // Answers -1 unless the pointer is known to be inside, the list is visible and neither a
    // marquee selection nor a label edit is going on. Callers thus need no checks of their own to
    // keep the hover quiet in those states.
    if (!m_bTrackingLeave || !m_hWnd || !IsWindowVisible() || m_bMarquee || m_nEditItem != -1) return -1;
    POINT cursor;
    if (!::GetCursorPos(&cursor)) return -1;
    ScreenToClient(&cursor);
    return HitTest(cursor);
}

BOOL CLibListCtrl::GetPictureRect(int nItem, CRect* rect) const {
    if (!GetItemRect(nItem, rect, LVIR_ICON)) return FALSE;
    // In icon view the picture is centred across the item's bounds at the configured width; top
    // and bottom stay those of the icon. With bounds from 100 to 220 and a picture 80 wide, left
    // is 100 + (120 - 80) / 2 = 120 and right is 200.
    if (ViewType() == LVS_ICON && !m_rcLargeItem.IsRectEmpty()) {
        CRect bounds;
        if (!GetItemRect(nItem, &bounds, LVIR_BOUNDS)) return FALSE;
        rect->left = bounds.left + (bounds.Width() - m_rcLargeItem.Width()) / 2;
        rect->right = rect->left + m_rcLargeItem.Width();
    }
    return TRUE;
}

int CLibListCtrl::GetSubIconItem(int nItem) const {
    CRect picture;
    if (nItem < 0 || !GetPictureRect(nItem, &picture)) return -1;
    POINT cursor;
    if (!::GetCursorPos(&cursor)) return -1;
    ScreenToClient(&cursor);
    // The sub-icon areas are stored relative to the picture's corner, so the cursor is converted
    // to that origin before the test. The result is the item itself or -1, which lets callers
    // compare it with m_nHoverSubIcon.
    const CPoint inside(cursor.x - picture.left, cursor.y - picture.top);
    const CRect& area = ViewType() == LVS_ICON ? m_rcLargeSubIcon : m_rcSmallSubIcon;
    return area.PtInRect(inside) ? nItem : -1;
}

void CLibListCtrl::StopHoverTimer() {
    if (m_nHoverItem >= 0) RepaintItem(m_nHoverItem);
}

void CLibListCtrl::RepaintItem(int nItem) {
    // Paints at once on the window instead of invalidating, so one item changes without a full
    // repaint.
    if (nItem >= 0) DrawItems(nItem, nItem);
}

void CLibListCtrl::RepaintWithNeighbours(int nItem) {
    // nItem - 1 may be -1 and nItem + 1 may lie past the end; DrawItems clamps both.
    if (nItem >= 0) DrawItems(nItem - 1, nItem + 1);
}

// --- painting -------------------------------------------------------------------------------

void CLibListCtrl::TileBackground(HDC dc, const CRect& rect) const {
    // The size test also protects the loops below: a step of 0 would never end.
    if (!m_bkDC || !m_bkBitmap || m_nBkWidth <= 0 || m_nBkHeight <= 0) return;
    // Tiles are laid from 0, 0 and not from the rectangle's own corner, so rect has to start
    // there, as both callers' rectangles do. Tiles that stick out on the right or below are cut
    // off by the target.
    for (int x = 0; x < rect.right; x += m_nBkWidth)
        for (int y = 0; y < rect.bottom; y += m_nBkHeight)
            ::BitBlt(dc, x, y, m_nBkWidth, m_nBkHeight, m_bkDC.get(), 0, 0, SRCCOPY);
}

void CLibListCtrl::OnPaint() {
    // Constructed even when painting is off, because it validates the update region; without it
    // WM_PAINT would keep coming.
    CPaintDC paint(this);
    if (!m_bPaintEnabled) return;

    SCROLLINFO scroll = {};
    scroll.cbSize = sizeof(scroll);
    scroll.fMask = SIF_ALL;
    if (!::GetScrollInfo(m_hWnd, SB_VERT, &scroll)) {
        // No vertical scroll information counts as all zeros, which compares cleanly with the
        // previous state.
        scroll = {};
        scroll.cbSize = sizeof(scroll);
    }
    if (scroll.nMin != m_lastScroll.nMin || scroll.nMax != m_lastScroll.nMax || scroll.nPage != m_lastScroll.nPage ||
        scroll.nPos != m_lastScroll.nPos || scroll.nTrackPos != m_lastScroll.nTrackPos) {
        // Scrolling is noticed here by comparing with the last paint, whatever caused it: wheel,
        // keys, bar or code. The message is posted, so the parent acts on it after this paint and
        // not in the middle of it.
        PostToParent(kMsgLibListScrolled, reinterpret_cast<WPARAM>(this), 0);
        m_lastScroll = scroll;
    }

    if (!m_bkBitmap) return;
    CRect client;
    GetClientRect(&client);
    ::ValidateRect(m_hWnd, &client);
    // Covers size changes that did not come through MoveWindow. The buffer only has to be large
    // enough, so a smaller client area keeps the present one.
    if (client.Width() > m_backSize.cx || client.Height() > m_backSize.cy) RebuildBackBuffer();
    if (!m_backDC) return;
    HDC back = m_backDC.get();
    if (m_pfnBackgroundPainter) {
        HDC target = back;
        // Item -1 asks the painter for the whole client area; DrawReportItem passes a real item
        // number for a single row.
        m_pfnBackgroundPainter(-1, &client, &target, m_pCallbackContext);
    } else {
        TileBackground(back, client);
    }
    const int count = GetItemCount();
    // The range reaches one too far on purpose or not at no cost: DrawItems ends it at count - 1.
    if (count > 0) DrawItems(0, count, back);
    DrawDropMarks(back);
    ::BitBlt(paint.GetSafeHdc(), 0, 0, client.Width(), client.Height(), back, 0, 0, SRCCOPY);
}

BOOL CLibListCtrl::DrawItems(int nFirst, int nLast, HDC dc) {
    // FALSE means that nothing was tried. Without an item image callback no item is drawn in any
    // view.
    if (!m_bPaintEnabled || nLast < nFirst || !m_pfnItemImage || !m_hWnd) return FALSE;
    // The owner's callback is asked only for items that exist: the range stops at the last one.
    const int count = GetItemCount();
    nFirst = std::max(nFirst, 0);
    nLast = std::min(nLast, count - 1);
    CRect client;
    GetClientRect(&client);
    const int view = ViewType();
    LOGFONTW logFont = {};
    rf::UniqueFont font;
    if (m_font.GetSafeHandle() && m_font.GetLogFont(&logFont)) font.reset(::CreateFontIndirectW(&logFont));

    // Runs from last to first, so where items overlap the one with the lower index ends up on top.
    for (int i = nLast; i >= nFirst; --i) {
        CRect bounds;
        if (!GetItemRect(i, &bounds, LVIR_BOUNDS)) continue;
        LVITEMW state = {};
        state.mask = LVIF_STATE;
        state.iItem = i;
        state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        if (!GetItem(&state)) continue;
        // Touching edges count as visible.
        if (bounds.right < client.left || bounds.left > client.right || bounds.bottom < client.top ||
            bounds.top > client.bottom)
            continue;

        HBITMAP made = nullptr;
        const BOOL got = m_pfnItemImage(i, &made, m_pCallbackContext);
        // Takes over the bitmap the callback returned and releases it at the end of this turn. The
        // callback therefore has to hand out a bitmap it does not need any more, not one it keeps.
        rf::UniqueBitmap image(made);
        // An icon item is nothing but its picture, so without one it is skipped. A report row
        // still has its background and texts to draw.
        if (!got && view == LVS_ICON) continue;

        std::optional<rf::WindowDC> window;
        HDC target = dc;
        // With no dc given, the window's own is opened for this one item and closed again at the
        // end of the turn.
        if (!target) {
            window.emplace(m_hWnd);
            target = window->get();
        }
        if (!target) continue;
        HGDIOBJ oldFont = font ? ::SelectObject(target, font.get()) : nullptr;
        const int oldMode = ::SetBkMode(target, TRANSPARENT);
        if (view == LVS_ICON) {
            const SIZE size = BitmapSize(image.get());
            // Only the picture is drawn in icon view, so a label or selection mark has to be part
            // of the callback's bitmap.
            DrawItemImage(i, image.get(), 0, 0, size.cx, size.cy, target);
        } else if (view == LVS_REPORT) {
            DrawReportItem(i, bounds, image.get(), target);
        }
        ::SetBkMode(target, oldMode);
        if (oldFont) ::SelectObject(target, oldFont);
    }
    return TRUE;
}

void CLibListCtrl::DrawItemImage(int nItem, HBITMAP bitmap, int dx, int dy, int cx, int cy, HDC dc) {
    CRect picture;
    if (!bitmap || !GetPictureRect(nItem, &picture)) return;
    picture.OffsetRect(dx, dy);
    CopyBitmapTo(dc, picture.left, picture.top, cx, cy, bitmap);
}

void CLibListCtrl::DrawReportItem(int nItem, const CRect& bounds, HBITMAP image, HDC dc) {
    const int width = bounds.Width(), height = bounds.Height();
    if (width <= 0 || height <= 0) return;
    // The row is put together in its own bitmap and copied out in one go, so a direct repaint on
    // the window never shows a half-drawn row. The row's corner is 0, 0 in here.
    rf::UniqueMemDC row(::CreateCompatibleDC(dc));
    rf::UniqueBitmap rowBitmap(::CreateCompatibleBitmap(dc, width, height));
    if (!row || !rowBitmap) return;
    rf::SelectedObject selectedRow(row.get(), rowBitmap.get());
    // DrawItems has selected the list font into dc; a new memory DC starts with the system font,
    // so it is carried over.
    HFONT font = static_cast<HFONT>(::GetCurrentObject(dc, OBJ_FONT));
    rf::SelectedObject selectedFont(row.get(), font);
    ::SetBkMode(row.get(), TRANSPARENT);

    const CRect rowRect(0, 0, width, height);
    if (m_pfnBackgroundPainter) {
        // The painter gets the address of a local copy, so it cannot change which DC the rest of
        // this method uses.
        HDC target = row.get();
        m_pfnBackgroundPainter(nItem, &rowRect, &target, m_pCallbackContext);
    } else {
        TileBackground(row.get(), rowRect);
    }
    // An empty small item rectangle, the state before one is set, makes CopyBitmapTo return
    // without drawing.
    if (image) CopyBitmapTo(row.get(), 0, 0, m_rcSmallItem.Width(), m_rcSmallItem.Height(), image);

    if (GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) {
        // A run of selected rows shares one frame: the top edge only where the run starts, the
        // bottom edge only where it ends.
        const int count = GetItemCount();
        // With rows 3 to 5 selected, row 3 gets the top edge, row 5 the bottom edge and row 4 only
        // its sides. A row's look thus depends on its neighbours, which is why OnItemChanged
        // repaints them too.
        const BOOL runStarts = nItem == 0 || !(GetItemState(nItem - 1, LVIS_SELECTED) & LVIS_SELECTED);
        const BOOL runEnds = nItem == count - 1 || !(GetItemState(nItem + 1, LVIS_SELECTED) & LVIS_SELECTED);
        rf::UniqueGdiObject pen(::CreatePen(PS_SOLID, 1, kFrameColour));
        {
            rf::SelectedObject selectedPen(row.get(), pen.get());
            DrawLine(row.get(), 0, 0, 0, height);
            DrawLine(row.get(), width - 1, 0, width - 1, height);
            if (runStarts) DrawLine(row.get(), 0, 0, width, 0);
            if (runEnds) DrawLine(row.get(), 0, height - 1, width, height - 1);
        }
        // A single pixel stretched over the row gives an even tint. It is blended before the label
        // is drawn, so the text keeps its full colour.
        rf::UniqueMemDC tint(::CreateCompatibleDC(dc));
        rf::UniqueBitmap tintBitmap(::CreateCompatibleBitmap(dc, 1, 1));
        if (tint && tintBitmap) {
            rf::SelectedObject selectedTint(tint.get(), tintBitmap.get());
            ::SetPixel(tint.get(), 0, 0, kTintColour);
            const BLENDFUNCTION blend = {AC_SRC_OVER, 0, kTintAlpha, 0};
            ::AlphaBlend(row.get(), 0, 0, width, height, tint.get(), 0, 0, 1, 1, blend);
        }
    }

    CRect label;
    if (!GetItemRect(nItem, &label, LVIR_LABEL)) label.SetRectEmpty();
    HDC target = row.get();
    if (m_pfnLabelPainter) m_pfnLabelPainter(nItem, &label, &target, m_pCallbackContext);
    else DrawReportRow(nItem, &label, &target);

    ::BitBlt(dc, bounds.left, bounds.top, width, height, row.get(), 0, 0, SRCCOPY);
}

void CLibListCtrl::DrawReportRow(int nItem, const RECT* labelRect, HDC* rowDC) {
    if (!labelRect || !rowDC || !*rowDC) return;
    HDC dc = *rowDC;
    CRect text(*labelRect);
    // The label rectangle is in client coordinates but the row bitmap starts at the row's top: 60
    // to 80 becomes 0 to 20.
    text.OffsetRect(0, -text.top);
    ::SetTextColor(dc, RGB(0, 0, 0));
    HWND header = ListView_GetHeader(m_hWnd);
    const int columns = header ? Header_GetItemCount(header) : 0;
    for (int column = 0; column < columns; ++column) {
        // The edit box covers the first column of the item being edited, so its old text is not
        // drawn behind it.
        if (!(column == 0 && nItem == m_nEditItem)) {
            CString cell;
            if (m_pfnCellText) {
                wchar_t buffer[kLibCellTextChars] = L"";
                m_pfnCellText(nItem, column, buffer, m_pCallbackContext);
                // Ends the text inside the buffer even if the callback filled it to the last
                // character.
                buffer[kLibCellTextChars - 1] = L'\0';
                cell = buffer;
            } else {
                cell = GetItemText(nItem, column);
            }
            LVCOLUMNW format = {};
            format.mask = LVCF_FMT;
            GetColumn(column, &format);
            // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
            UINT flags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
            switch (format.fmt & LVCFMT_JUSTIFYMASK) {
                case LVCFMT_CENTER: flags |= DT_CENTER; break;
                case LVCFMT_RIGHT: flags |= DT_RIGHT; break;
                default: flags |= DT_LEFT; break;
            }
            const COLORREF previous = ::SetTextColor(dc, m_crText);
            CRect place = text;
            ::DrawTextW(dc, cell, cell.GetLength(), &place, flags);
            ::SetTextColor(dc, previous);
        }
        // The next column begins where this one ends and takes its own width: after a label from
        // 24 to 120, a second column 80 wide runs from 120 to 200. This also moves on when the
        // cell itself was skipped.
        text.left = text.right;
        text.right = text.left + GetColumnWidth(column + 1);
    }
}

void CLibListCtrl::DrawDropMarks(HDC dc) {
    if (!m_bDragging || m_nDropIndex == -1) return;
    const int count = GetItemCount();
    CRect bounds;
    rf::UniqueGdiObject blue(::CreatePen(PS_SOLID, 2, kDropMarkColour));
    {
        rf::SelectedObject selected(dc, blue.get());
        // The drop index names the gap before an item, so the mark stands at that item's left
        // edge. An index equal to the count means after the last item and is drawn at its right
        // edge.
        if (m_nDropIndex < count && GetItemRect(m_nDropIndex, &bounds, LVIR_BOUNDS))
            DrawLine(dc, bounds.left - 2, bounds.top, bounds.left - 2, bounds.bottom);
        else if (m_nDropIndex == count && count > 0 && GetItemRect(count - 1, &bounds, LVIR_BOUNDS))
            DrawLine(dc, bounds.right + 2, bounds.top, bounds.right + 2, bounds.bottom);
    }
    if (ViewType() != LVS_REPORT) return;
    POINT cursor;
    if (!::GetCursorPos(&cursor)) return;
    ScreenToClient(&cursor);
    const int row = HitTest(cursor);
    const int firstSelected = GetNextItem(-1, LVNI_SELECTED);
    // No row mark on the selection itself, since dropping there moves nothing.
    if (row < 0 || row == firstSelected || (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) ||
        !GetItemRect(row, &bounds, LVIR_BOUNDS))
        return;
    rf::UniqueGdiObject green(::CreatePen(PS_SOLID, 2, kDropRowColour));
    rf::SelectedObject selected(dc, green.get());
    // The line shows the side on which the rows would land. With rows 2 and 3 selected, pointing
    // at row 6 marks its bottom edge and pointing at row 0 marks its top edge.
    const int y = row > firstSelected ? bounds.bottom : bounds.top;
    DrawLine(dc, bounds.left, y, bounds.right, y);
}

BOOL CLibListCtrl::OnEraseBkgnd(CDC* pDC) {
    if (m_bEraseSuppressed) return TRUE;
    // With neither a painter nor a bitmap the list view erases as usual. Otherwise OnPaint covers
    // the whole client area, and erasing first would only flicker.
    if (!m_pfnBackgroundPainter && (!m_bkDC || !m_bkBitmap)) return CListCtrl::OnEraseBkgnd(pDC);
    Invalidate(FALSE);
    return TRUE;
}

// The default frame painting is left out; the horizontal bar is hidden each time because the list
// view can turn it on again.
void CLibListCtrl::OnNcPaint() { ShowScrollBar(SB_HORZ, FALSE); }

// Default is not called, so timer messages stop here and do not reach the list view.
void CLibListCtrl::OnTimer(UINT_PTR) {}

// --- mouse and keys -------------------------------------------------------------------------

void CLibListCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    // If the button was released where this window did not hear of it, the drag ends with the next
    // move.
    if (!(nFlags & MK_LBUTTON)) m_bDragging = FALSE;
    if (m_pCallbackContext && m_nEditItem == -1) {
        NotifyParent(NM_HOVER);
        const int item = GetItemUnderCursor();
        if (item >= 0) ::SetCursor(HandCursor());
        if (item != m_nHoverItem) {
            // Sent only when the hovered item changes, whereas NM_HOVER above goes out on each
            // move.
            SendToParent(kMsgLibListHoverChanged, 0, 0);
            RepaintWithNeighbours(m_nHoverItem);
            RepaintItem(item);
        }
        m_nHoverItem = item;
        const int subIcon = GetSubIconItem(item);
        if (subIcon != m_nHoverSubIcon && item >= 0) RepaintItem(item);
        m_nHoverSubIcon = subIcon;
    }

    if (m_bDragging) {
        // Only an unbroken selection can be dragged; if it has changed since the press, the drag
        // is given up.
        if (!IsSelectionOneRun()) {
            m_bDragging = FALSE;
            ::ReleaseCapture();
        } else {
            HWND header = ListView_GetHeader(m_hWnd);
            if (header) {
                CRect zone;
                GetClientRect(&zone);
                CRect first;
                if (Header_GetItemRect(header, 0, &first)) zone.top += first.Height();
                // With a client height of 300, a header of 24 and a bar of 17, the zone runs from
                // 24 to 300 - (17 - 10) = 293. A pointer at 295 scrolls down by 10, one at 15
                // scrolls up by 10.
                zone.bottom -= ::GetSystemMetrics(SM_CYHSCROLL) - kDragScrollStep;
                if (!zone.PtInRect(point)) Scroll(CSize(0, point.y >= zone.top ? kDragScrollStep : -kDragScrollStep));
            }
            if (GetItemCount() > 0) UpdateDropIndex(point);
        }
    }

    // A leave request works once, so OnMouseLeave clears the flag and the next move asks again. As
    // this comes after the hover part, the first move after entering still finds no item; the
    // hover starts with the second.
    if (!m_bTrackingLeave) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 1};
        m_bTrackingLeave = ::TrackMouseEvent(&track);
    }
    Default();
}

BOOL CLibListCtrl::OnMouseWheel(UINT, short, CPoint) {
    // The list scrolls first, because that puts another item under a pointer that has not moved;
    // the hover is then worked out for the new position.
    const BOOL result = static_cast<BOOL>(Default());
    if (m_pCallbackContext && m_nEditItem == -1) {
        const int item = GetItemUnderCursor();
        if (item >= 0) ::SetCursor(HandCursor());
        if (item != m_nHoverItem) {
            RepaintItem(m_nHoverItem);
            RepaintItem(item);
        }
        m_nHoverItem = item;
        const int subIcon = GetSubIconItem(item);
        if (subIcon != m_nHoverSubIcon && item >= 0) RepaintItem(item);
        m_nHoverSubIcon = subIcon;
    }
    return result;
}

void CLibListCtrl::OnMouseLeave() {
    m_bTrackingLeave = FALSE;
    if (m_nHoverItem != -1 && m_nEditItem == -1) {
        POINT cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        // HitTest is asked directly, as GetItemUnderCursor answers -1 once the tracking flag is
        // off. If the pointer is still over the same item, the hover stays.
        if (HitTest(cursor) != m_nHoverItem) {
            SendToParent(kMsgLibListHoverChanged, 0, 0);
            const int old = m_nHoverItem;
            // Cleared before the repaint, so the item is no longer the hovered one when it is
            // drawn.
            m_nHoverItem = -1;
            RepaintItem(old);
        }
    }
    Default();
}

BOOL CLibListCtrl::IsSelectionOneRun() const {
    // Items 4, 5, 6 are one run and so is a single item; 4 and 6 are not, and neither is an empty
    // selection.
    int previous = GetNextItem(-1, LVNI_SELECTED);
    if (previous < 0) return FALSE;
    for (int next = GetNextItem(previous, LVNI_SELECTED); next >= 0; next = GetNextItem(previous, LVNI_SELECTED)) {
        if (next != previous + 1) return FALSE;
        previous = next;
    }
    return TRUE;
}

void CLibListCtrl::UpdateDropIndex(CPoint point) {
    const int count = GetItemCount();
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i) {
        CRect bounds;
        if (!GetItemRect(i, &bounds, LVIR_BOUNDS)) continue;
        // The left half of an item means before it, the right half after it. For item 3 from 100
        // to 200 the middle is 150: x 120 gives 3, x 170 gives 4, and 150 itself belongs to the
        // right half.
        const int middle = (bounds.left + bounds.right) / 2;
        if (CRect(bounds.left, bounds.top, middle, bounds.bottom).PtInRect(point)) found = i;
        else if (CRect(middle, bounds.top, bounds.right, bounds.bottom).PtInRect(point)) found = i + 1;
    }
    m_nDropIndex = found;
    // Outside all items there is no drop place, and no repaint is asked for.
    if (found < 0) return;
    Invalidate(FALSE);
    // Paints at once, so the mark keeps up with the pointer while moves are still coming in.
    UpdateWindow();
}

void CLibListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    // Read before Default runs, since the list view changes the selection there.
    const int anchor = GetNextItem(-1, LVNI_SELECTED);
    Invalidate(TRUE);
    const int item = HitTest(point);
    if (item >= 0) {
        ::SetCursor(HandCursor());
        // This also looks at the selection from before the press, so with nothing selected no drag
        // is armed. No movement is needed; OnLButtonUp tells a plain click from a drop.
        if (m_bDragEnabled && IsSelectionOneRun()) {
            SetCapture();
            m_bDragging = TRUE;
        }
    }
    // The range is selected here instead of by the list view. With item 5 selected first, a click
    // on 8 selects 5 to 8 and a click on 3 selects 3 to 5; items already selected elsewhere stay
    // so.
    if ((nFlags & MK_SHIFT) && anchor >= 0 && item >= 0 && anchor != item) {
        for (int i = std::min(anchor, item); i <= std::max(anchor, item); ++i)
            SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        return;
    }
    // Brings the release here even if the pointer has left the window by then; OnLButtonUp gives
    // the capture back.
    SetCapture();
    Default();
}

void CLibListCtrl::OnLButtonDblClk(UINT, CPoint) {
    // The list view never sees it, so it raises no double-click notification of its own; the
    // button release that follows reports it.
    m_bDblClkPending = TRUE;
}

void CLibListCtrl::OnLButtonUp(UINT, CPoint point) {
    if (m_bDragging) {
        const int item = HitTest(point);
        const int first = GetNextItem(-1, LVNI_SELECTED);
        int last = first;
        for (int next = first; next >= 0; next = GetNextItem(next, LVNI_SELECTED)) last = next;
        // With items 3 to 5 selected, a release on 4 is no drop, while one on 7 is. A release on
        // empty space, where item is -1, also counts as a drop.
        if (item >= 0 && first >= 0 && item >= first && item <= last) {
            // Dropped on its own selection: nothing moves.
            m_bDragging = FALSE;
            ::ReleaseCapture();
            Default();
            m_nDropIndex = -1;
            Invalidate(TRUE);
            UpdateWindow();
            // This path returns early, so it reports a pending double-click itself and sends no
            // kMsgLibListButtonUp.
            if (m_bDblClkPending) {
                m_bDblClkPending = FALSE;
                SendToParent(kMsgLibListDoubleClick, 0, 0);
            }
            return;
        }
        ::ReleaseCapture();
        m_nDropIndex = -1;
        Invalidate(TRUE);
        UpdateWindow();
        NotifyParent(kNotifyLibListDrop);
        m_bDragging = FALSE;
    }
    Default();
    // The press took the capture; the list view may not give it back itself.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // Reported after Default, when the list view has finished with the release.
    if (m_bDblClkPending) {
        m_bDblClkPending = FALSE;
        SendToParent(kMsgLibListDoubleClick, 0, 0);
    }
    SendToParent(kMsgLibListButtonUp, 0, 0);
}

void CLibListCtrl::OnRButtonDown(UINT, CPoint point) {
    m_nRightClickItem = HitTest(point);
    Invalidate(TRUE);
    // GetItemUnderCursor answers -1 without this flag, and a right click before any mouse move
    // would be lost in OnRButtonUp.
    m_bTrackingLeave = TRUE;
    SetCapture();
    Default();
}

void CLibListCtrl::OnRButtonUp(UINT, CPoint) {
    const int item = GetItemUnderCursor();
    ::ReleaseCapture();
    // Released away from any item: neither the list view nor the parent hears of it.
    if (item < 0) return;
    Default();
    SendToParent(kMsgLibListRightClick, static_cast<WPARAM>(item), 0);
}

void CLibListCtrl::OnKeyUp(UINT nChar, UINT, UINT) {
    NMLVKEYDOWN key = {};
    key.hdr.hwndFrom = m_hWnd;
    key.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    key.hdr.code = kNotifyLibListKeyUp;
    key.wVKey = static_cast<WORD>(nChar);
    key.flags = 0;
    // The record lives on the stack, so it has to be sent and not posted. It has the layout of a
    // key-down notification under the list's own code.
    SendToParent(WM_NOTIFY, key.hdr.idFrom, reinterpret_cast<LPARAM>(&key));
    Default();
}

LRESULT CLibListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base class goes first, so the arrangement below works with the new count, size or style.
    const LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
    switch (message) {
        case LVM_SETITEMCOUNT:
        case LVM_DELETEITEM:
        case LVM_SETICONSPACING:
        case LVM_SETIMAGELIST:
        case WM_SIZE:
        case WM_STYLECHANGED:
            if (!m_bArranging && m_hWnd &&
                (GetStyle() & (LVS_OWNERDATA | LVS_AUTOARRANGE)) == (LVS_OWNERDATA | LVS_AUTOARRANGE) &&
                ViewType() == LVS_ICON && GetItemCount() > 0) {
                // The item count message sent below comes back through this method; the flag keeps
                // it from starting another arrangement without end.
                m_bArranging = TRUE;
                ::SendMessageW(m_hWnd, LVM_ARRANGE, LVA_DEFAULT, 0);
                // The scroll range was measured before the arrangement: the same count once more
                // measures it again.
                ::SendMessageW(m_hWnd, LVM_SETITEMCOUNT, static_cast<WPARAM>(GetItemCount()),
                               LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
                m_bArranging = FALSE;
            }
            break;
        default:
            break;
    }
    return result;
}

// --- notifications --------------------------------------------------------------------------

BOOL CLibListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // No column is ever resized: neither by dragging a divider nor by double-clicking it.
    if (header && (header->code == HDN_BEGINTRACKA || header->code == HDN_BEGINTRACKW ||
                   header->code == HDN_DIVIDERDBLCLICKA || header->code == HDN_DIVIDERDBLCLICKW)) {
        // A nonzero answer to the begin-track notice keeps the header from starting the resize;
        // returning TRUE keeps the notice from the list view.
        if (pResult) *pResult = 1;
        return TRUE;
    }
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}

BOOL CLibListCtrl::OnClick(NMHDR*, LRESULT*) {
    Invalidate(TRUE);
    m_bMarquee = FALSE;
    // FALSE lets a reflected notification go on to the parent; the other reflected handlers do the
    // same.
    return FALSE;
}

BOOL CLibListCtrl::OnRClick(NMHDR*, LRESULT*) {
    m_bMarquee = FALSE;
    return FALSE;
}

BOOL CLibListCtrl::OnMarqueeBegin(NMHDR*, LRESULT*) {
    // Turns the hover off through GetItemUnderCursor until a click notification clears it.
    m_bMarquee = TRUE;
    return FALSE;
}

BOOL CLibListCtrl::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT*) {
    m_nEditItem = reinterpret_cast<const NMLVDISPINFOW*>(pNMHDR)->item.iItem;
    // Comes after m_nEditItem is set, so the item is redrawn with the hover already off.
    RepaintItem(m_nHoverItem);
    return FALSE;
}

BOOL CLibListCtrl::OnEndLabelEdit(NMHDR*, LRESULT*) {
    m_nEditItem = -1;
    return FALSE;
}

BOOL CLibListCtrl::OnItemChanged(NMHDR* pNMHDR, LRESULT*) {
    const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    // Focus and other state changes are of no interest; only a flipped selection bit passes.
    if (!(change->uChanged & LVIF_STATE) || !((change->uOldState ^ change->uNewState) & LVIS_SELECTED)) return FALSE;
    if (m_bPaintEnabled) {
        if (ViewType() == LVS_REPORT) RepaintWithNeighbours(change->iItem);
        else RepaintItem(change->iItem);
    }
    // An index of -1 means that the change applies to all items; there is no single item to
    // report. Posting lets the list view finish the change before the parent reacts.
    if (change->iItem >= 0) PostToParent(kMsgLibListSelectionChanged, static_cast<WPARAM>(change->iItem), 0);
    return FALSE;
}

void CLibListCtrl::SendToParent(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageW(parent, message, wParam, lParam);
}

void CLibListCtrl::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (HWND parent = ::GetParent(m_hWnd)) ::PostMessageW(parent, message, wParam, lParam);
}

void CLibListCtrl::NotifyParent(UINT code) const {
    NMHDR header = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code};
    // Sent synchronously because the header is a local; once this returns, the parent must not use
    // the pointer.
    SendToParent(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}
