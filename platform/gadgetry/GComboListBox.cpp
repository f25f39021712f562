/*
 * Keeps the items in a vector and shows a stretch of them, from m_top on, in a popup that is
 * hidden rather than destroyed between uses. Open sizes and places the window, scrolls to the
 * selection and captures the mouse, so clicks outside arrive here too, in client coordinates.
 * Moving the mouse sets m_hot, which Draw highlights; releasing the button over an item runs Pick,
 * which closes the list and then calls the combo. Capture and visibility go together: losing the
 * one ends the other, except while m_scrolling is set.
 */
#include "platform/gadgetry/GComboListBox.h"

#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/Painting.h"

#include <algorithm>

namespace {

constexpr COLORREF kListBackground = 0xFFFFFF;
constexpr int kRowPadding = 4;

}  // namespace

IMPLEMENT_DYNAMIC(CGComboListBox, CGControl)

BEGIN_MESSAGE_MAP(CGComboListBox, CGControl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEACTIVATE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
END_MESSAGE_MAP()

CGComboListBox::CGComboListBox() = default;
CGComboListBox::~CGComboListBox() = default;

// The window starts hidden and one pixel in size; Open gives it its place. pCombo is kept as a
// plain pointer, so the combo must outlive the list's use of it.
BOOL CGComboListBox::Create(CGComboBox* pCombo) {
    m_combo = pCombo;
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, L"", WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS, 0, 0, 1,
                    1, pCombo->GetSafeHwnd(), nullptr);
}

void CGComboListBox::SetTextColor(COLORREF colour) {
    m_textColour = colour;
    if (m_hWnd) Invalidate(FALSE);
}

int CGComboListBox::AddString(LPCWSTR text) { return InsertString(-1, text); }

int CGComboListBox::InsertString(int index, LPCWSTR text) {
    if (index < -1 || index > GetCount()) return CB_ERR;
    // With 3 items, -1 and 3 both append and return 3.
    if (index == -1) index = GetCount();
    try {
        m_items.insert(m_items.begin() + index, Item{text ? text : L"", 0});
    } catch (const std::bad_alloc&) {
        return CB_ERRSPACE;
    }
    if (m_hWnd) Invalidate(FALSE);
    return index;
}

int CGComboListBox::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    m_items.erase(m_items.begin() + index);
    // A highlight that now lies past the end is dropped; the value returned is the count that
    // remains.
    if (m_hot >= GetCount()) m_hot = -1;
    if (m_hWnd) Invalidate(FALSE);
    return GetCount();
}

void CGComboListBox::ResetContent() {
    m_items.clear();
    m_top = 0;
    m_hot = -1;
    if (m_hWnd) Invalidate(FALSE);
}

int CGComboListBox::GetText(int index, CString& text) const {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    text = m_items[index].text;
    return text.GetLength();
}

int CGComboListBox::GetTextLen(int index) const {
    return index < 0 || index >= GetCount() ? CB_ERR : m_items[index].text.GetLength();
}

DWORD_PTR CGComboListBox::GetItemData(int index) const {
    // A bad index gives CB_ERR widened to all bits set, which looks the same as an item whose data
    // is -1.
    return index < 0 || index >= GetCount() ? static_cast<DWORD_PTR>(CB_ERR) : m_items[index].data;
}

int CGComboListBox::SetItemData(int index, DWORD_PTR data) {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    m_items[index].data = data;
    return 0;
}

// The search wraps round and tries the item at `after` last: with 5 items and after = 3 the order
// is 4, 0, 1, 2, 3. An `after` past the end starts at 0.
int CGComboListBox::Find(int after, LPCWSTR text, bool exact) const {
    const int count = GetCount();
    if (!text || count == 0) return CB_ERR;
    const int length = static_cast<int>(wcslen(text));
    const int start = after < 0 || after >= count ? 0 : after + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (start + n) % count;
        const CString& item = m_items[i].text;
        // The length test comes first, so the comparison of `length` characters cannot run past
        // the item's text.
        if (exact ? item.GetLength() != length : item.GetLength() < length) continue;
        if (::CompareStringOrdinal(item, length, text, length, TRUE) == CSTR_EQUAL) return i;
    }
    return CB_ERR;
}

int CGComboListBox::FindString(int after, LPCWSTR text) const { return Find(after, text, false); }
int CGComboListBox::FindStringExact(int after, LPCWSTR text) const { return Find(after, text, true); }

int CGComboListBox::GetRowHeight() const {
    TEXTMETRICW metrics = {};
    rf::WindowDC dc(nullptr);
    rf::SelectedObject font(dc.get(), GetSkinFont());
    ::GetTextMetricsW(dc.get(), &metrics);
    // A font 16 high gives rows of 20. The lower limit of 1 matters to ItemFromPoint, which
    // divides by this.
    return std::max(1, static_cast<int>(metrics.tmHeight) + kRowPadding);
}

// An empty list still gets one blank row; 3 items give 3 rows and 20 items give 8.
int CGComboListBox::VisibleRows() const { return std::max(1, std::min(GetCount(), kMaxRows)); }

void CGComboListBox::Open(const RECT& comboScreenRect, int selected) {
    if (!m_hWnd) return;
    const int rows = VisibleRows();
    const int rowHeight = GetRowHeight();
    const bool scrolls = GetCount() > rows;
    // The scroll bar style is settled before ScrollTo, which reads it to decide whether to set the
    // bar's range.
    ModifyStyle(scrolls ? 0 : WS_VSCROLL, scrolls ? WS_VSCROLL : 0, SWP_FRAMECHANGED);
    const int border = 2 * ::GetSystemMetrics(SM_CYBORDER);
    const int height = rows * rowHeight + border;
    const int width = comboScreenRect.right - comboScreenRect.left;
    int y = comboScreenRect.bottom;
    MONITORINFO monitor = {sizeof(monitor)};
    // The list goes above only when it would pass the bottom of the work area and fits above. For
    // a combo from 1000 to 1020, a height of 162 and a work area from 0 to 1040, 1182 is too low,
    // so y becomes 838. When neither side has room it stays below.
    if (::GetMonitorInfoW(::MonitorFromRect(&comboScreenRect, MONITOR_DEFAULTTONEAREST), &monitor) &&
        y + height > monitor.rcWork.bottom && comboScreenRect.top - height >= monitor.rcWork.top)
        y = comboScreenRect.top - height;
    m_hot = selected;
    m_top = 0;
    // A selection beyond the first page is shown in the last row: with 8 rows and item 12 selected
    // the top is 5, showing 5 to 12.
    ScrollTo(selected >= rows ? selected - rows + 1 : 0);
    SetWindowPos(&wndTopMost, comboScreenRect.left, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetCapture();
}

void CGComboListBox::Close() {
    if (!IsOpen()) return;
    // Hiding comes first: ReleaseCapture sends WM_CAPTURECHANGED, and OnCaptureChanged then finds
    // the list closed already.
    ShowWindow(SW_HIDE);
    if (GetCapture() == this) ::ReleaseCapture();
}

BOOL CGComboListBox::IsOpen() const { return m_hWnd && IsWindowVisible(); }

void CGComboListBox::ScrollTo(int top) {
    const int rows = VisibleRows();
    // With 20 items and 8 rows the top stays within 0 to 12. The scroll bar agrees, as its last
    // position is the maximum less the page plus one: 19 - 8 + 1 = 12.
    m_top = std::max(0, std::min(top, GetCount() - rows));
    if (GetStyle() & WS_VSCROLL) {
        SCROLLINFO info = {sizeof(info), SIF_ALL, 0, GetCount() - 1, static_cast<UINT>(rows), m_top, 0};
        ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    }
    Invalidate(FALSE);
}

int CGComboListBox::ItemFromPoint(CPoint point) const {
    CRect client;
    GetClientRect(&client);
    // Captured points may lie outside the client. Without this test y = -5 would divide to 0 and
    // name the first visible row; inside, y = 47 with rows of 20 and m_top = 5 gives item 7.
    if (!client.PtInRect(point)) return CB_ERR;
    const int index = m_top + point.y / GetRowHeight();
    return index < GetCount() ? index : CB_ERR;
}

void CGComboListBox::Pick(int index) {
    // The list closes before the combo is told, so the parent handles the change with the list
    // hidden and the mouse free.
    Close();
    if (m_combo && index >= 0 && index < GetCount()) m_combo->OnListPick(index);
}

void CGComboListBox::Draw(HDC dc) {
    CRect client;
    GetClientRect(&client);
    const int rowHeight = GetRowHeight();
    rf::gadgetry::PaintBuffered(dc, client, [&](HDC memory) {
        rf::UniqueGdiObject background(::CreateSolidBrush(kListBackground));
        ::FillRect(memory, &client, static_cast<HBRUSH>(background.get()));
        rf::SelectedObject font(memory, GetSkinFont());
        ::SetBkMode(memory, TRANSPARENT);
        for (int i = m_top, y = 0; i < GetCount() && y < client.bottom; ++i, y += rowHeight) {
            RECT row = {0, y, client.right, y + rowHeight};
            if (i == m_hot) {
                ::FillRect(memory, &row, ::GetSysColorBrush(COLOR_HIGHLIGHT));
                ::SetTextColor(memory, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                ::SetTextColor(memory, m_textColour);
            }
            RECT text = {row.left + kRowPadding, row.top, row.right - kRowPadding, row.bottom};
            ::DrawTextW(memory, m_items[i].text, m_items[i].text.GetLength(), &text,
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    });
}

// Together with SWP_NOACTIVATE in Open, this leaves activation where it was while the list is
// used.
int CGComboListBox::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }

void CGComboListBox::OnMouseMove(UINT, CPoint point) {
    const int hot = ItemFromPoint(point);
    // Leaving the items keeps the last highlight, and a move within one row does not repaint.
    if (hot == CB_ERR || hot == m_hot) return;
    m_hot = hot;
    Invalidate(FALSE);
}

void CGComboListBox::OnLButtonDown(UINT, CPoint point) {
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) return;   // the pick comes with the button going up
    // While the mouse is captured, a press on the scroll bar comes as a client message, so the
    // point is tested against the whole window in screen coordinates.
    CPoint screen = point;
    ClientToScreen(&screen);
    CRect window;
    GetWindowRect(&window);
    if (window.PtInRect(screen) && (GetStyle() & WS_VSCROLL)) {
        // On the scroll bar: let the system track it, then take the capture back.
        m_scrolling = TRUE;
        ::ReleaseCapture();
        DefWindowProc(WM_NCLBUTTONDOWN, SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)),
                      MAKELPARAM(screen.x, screen.y));
        m_scrolling = FALSE;
        // The list may have been closed during the tracking, and a hidden list must not hold the
        // mouse.
        if (IsOpen()) SetCapture();
        return;
    }
    Close();
}

void CGComboListBox::OnLButtonUp(UINT, CPoint point) {
    const int index = ItemFromPoint(point);
    if (index != CB_ERR) Pick(index);
}

void CGComboListBox::OnVScroll(UINT nSBCode, UINT, CScrollBar*) {
    // The thumb position is read from the scroll bar because the message itself carries only 16
    // bits of it.
    SCROLLINFO info = {sizeof(info), SIF_ALL};
    ::GetScrollInfo(m_hWnd, SB_VERT, &info);
    int top = m_top;
    switch (nSBCode) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= VisibleRows(); break;
    case SB_PAGEDOWN: top += VisibleRows(); break;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: top = info.nTrackPos; break;
    case SB_TOP: top = 0; break;
    // Past the last valid top on purpose: ScrollTo brings it back into range.
    case SB_BOTTOM: top = GetCount(); break;
    default: return;
    }
    ScrollTo(top);
}

BOOL CGComboListBox::OnMouseWheel(UINT, short zDelta, CPoint) {
    // One row for each message, whatever the size of zDelta.
    ScrollTo(m_top + (zDelta > 0 ? -1 : 1));
    return TRUE;
}

LRESULT CGComboListBox::OnCaptureChanged(WPARAM, LPARAM lParam) {
    // Someone else took the mouse: the list closes, as a system drop-down does.
    if (!m_scrolling && reinterpret_cast<HWND>(lParam) != m_hWnd && IsOpen()) ShowWindow(SW_HIDE);
    return 0;
}
