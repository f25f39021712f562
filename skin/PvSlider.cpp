#include "skin/PvSlider.h"

#include "skin/DBufferDC.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPvSlider, CWnd)

BEGIN_MESSAGE_MAP(CPvSlider, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CPvSlider::~CPvSlider() {
    if (m_tooltip.GetSafeHwnd()) m_tooltip.DestroyWindow();
    // While the object is whole, so the last messages still reach this class.
    if (m_hWnd) DestroyWindow();
}

void CPvSlider::SetTooltipText(LPCWSTR text) { m_tooltipText = text ? text : L""; }

void CPvSlider::LoadImage(int kind, LPCWSTR path) {
    switch (kind) {
    case kBackground:
        m_background.Load(path);
        break;
    case kOverlay:
        if (m_overlay.IsLoaded()) return;
        m_overlay.Load(path);
        m_overlaySize = CSize(static_cast<int>(m_overlay.Width()), static_cast<int>(m_overlay.Height()));
        break;
    case kFill:
        if (m_fill.IsLoaded()) return;
        m_fill.Load(path);
        m_fillSize = CSize(static_cast<int>(m_fill.Width()), static_cast<int>(m_fill.Height()));
        break;
    case kThumb:
        if (m_thumb.IsLoaded()) return;
        m_thumb.Load(path);
        m_thumbSize = CSize(static_cast<int>(m_thumb.Width() / 4), static_cast<int>(m_thumb.Height()));
        break;
    default:
        break;
    }
}

void CPvSlider::SetBkImageOffset(int, int x, int y) { m_backgroundOffset = CSize(x, y); }

BOOL CPvSlider::Create(const RECT& rect, CWnd* parent, UINT id) {
    m_pOwner = parent;
    m_nId = id;
    m_clientRect = rect;
    if (!CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
    m_tooltip.Create(this);
    if (!m_tooltipText.IsEmpty() && m_tooltip.GetSafeHwnd()) {
        m_tooltip.AddTool(this, m_tooltipText.GetString());
        m_tooltip.Activate(TRUE);
    }
    return TRUE;
}

void CPvSlider::SetPos(int pos) { m_nPos = std::clamp(pos, 0, std::max(GetRange(), 0)); }

BOOL CPvSlider::PreTranslateMessage(MSG* pMsg) {
    m_tooltip.RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

void CPvSlider::Paint(CDC& dc) {
    const HDC hdc = dc.GetSafeHdc();
    const int w = m_clientRect.Width(), h = m_clientRect.Height();
    // Whatever no image covers is black rather than what the buffer held.
    dc.FillSolidRect(0, 0, w, h, RGB(0, 0, 0));
    // The window shows a w x h part of a larger picture, unscaled.
    m_background.Draw(hdc, 0, 0, w, h, m_backgroundOffset.cx, m_backgroundOffset.cy, w, h);
    m_overlay.Draw(hdc, 0, 0, m_overlaySize.cx, m_overlaySize.cy, 0, 0, m_overlaySize.cx, m_overlaySize.cy);
    m_fill.Draw(hdc, 0, 0, m_nPos, m_fillSize.cy, 0, 0, m_nPos, m_fillSize.cy);

    // Centred on the position, kept inside the window.
    int x = m_nPos - m_thumbSize.cx / 2;
    if (x < 0)
        x = 0;
    else if (x + m_thumbSize.cx > w)
        x = w - m_thumbSize.cx;
    // Whole pixels, so an unscaled thumb stays sharp.
    const int y = (h - m_thumbSize.cy) / 2;
    m_thumb.Draw(hdc, x, y, m_thumbSize.cx, m_thumbSize.cy, 0, 0, m_thumbSize.cx, m_thumbSize.cy);
}

void CPvSlider::OnPaint() {
    CPaintDC paint(this);
    // The whole client through the buffer: its drawing origin stays (0, 0) for GDI+, and the
    // paint DC's clipping keeps the copy back to what was invalid.
    const CRect client(0, 0, m_clientRect.Width(), m_clientRect.Height());
    CDBufferDC buffer(&paint, &client);
    Paint(buffer);
}

BOOL CPvSlider::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CPvSlider::OnPrintClient(WPARAM wParam, LPARAM) {
    if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) Paint(*dc);
    return 0;
}

void CPvSlider::NotifyOwner() {
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        ::SendMessageW(m_pOwner->GetSafeHwnd(), WM_SLIDER_POS, m_nId, reinterpret_cast<LPARAM>(this));
}

void CPvSlider::BeginDrag(CPoint point) {
    m_nDragging = kDragging;
    SetPos(point.x);
    NotifyOwner();
    Invalidate(FALSE);
    SetCapture();
}

void CPvSlider::OnLButtonDown(UINT, CPoint point) {
    BeginDrag(point);
    Default();
}

void CPvSlider::OnLButtonDblClk(UINT, CPoint point) {
    // The window class turns a quick second press into a double click: it presses all the same.
    BeginDrag(point);
    Default();
}

void CPvSlider::OnMouseMove(UINT nFlags, CPoint point) {
    if (!(nFlags & MK_LBUTTON)) {
        // The button went up where this window did not see it.
        m_nDragging = kNotDragging;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    } else if (m_nDragging == kDragging) {
        SetPos(point.x);
        NotifyOwner();
        Invalidate(FALSE);
    }
    Default();
}

void CPvSlider::OnLButtonUp(UINT, CPoint point) {
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    m_nDragging = kNotDragging;
    Default();
}
