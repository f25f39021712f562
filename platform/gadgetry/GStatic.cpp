/*
 * Draws a text or picture control from stored state and turns mouse input into looks and a click
 * notice. The setters and mouse handlers change fields and invalidate without erasing; Draw then
 * reads the fields, the window text and the style and composes the whole client area. The press
 * and hover flags tie the handlers together: a press takes the capture, and the release ends it
 * and decides whether a click is reported.
 */
#include "platform/gadgetry/GStatic.h"

#include "platform/gadgetry/Painting.h"

IMPLEMENT_DYNAMIC(CGStatic, CGControl)

BEGIN_MESSAGE_MAP(CGStatic, CGControl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_ENABLE()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

CGStatic::CGStatic() = default;
CGStatic::~CGStatic() = default;

BOOL CGStatic::Create(LPCWSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(nullptr, lpszText, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CGStatic::SetTextColor(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF disabled) {
    m_colors = {normal, hover, pressed, disabled};
    if (m_hWnd) Invalidate(FALSE);
}

// Needs a created window, unlike the setters that test m_hWnd first. The result is the earlier
// state: nonzero when the window was disabled before the call.
BOOL CGStatic::EnableWindow(BOOL bEnable) {
    const BOOL wasDisabled = CWnd::EnableWindow(bEnable);
    Invalidate(FALSE);
    return wasDisabled;
}

void CGStatic::EnableEndEllipsis(BOOL enable) {
    m_endEllipsis = enable;
    if (m_hWnd) Invalidate(FALSE);
}

void CGStatic::SetBkImage(HBITMAP image) {
    m_image = image;
    if (m_hWnd) Invalidate(FALSE);
}

void CGStatic::SetBkHBitmap(HBITMAP bitmap) {
    m_picture = bitmap;
    if (m_hWnd) Invalidate(FALSE);
}

// Deletes the previously owned image, then points m_image at the new one before a paint can run. A
// later SetBkImage only changes what is drawn; the owned image stays alive.
void CGStatic::SetOwnedBkImage(HBITMAP image) {
    m_ownedImage.reset(image);
    SetBkImage(image);
}

void CGStatic::ShowHanderCursor(BOOL show) { m_handCursor = show; }

void CGStatic::Draw(HDC dc) {
    CRect client;
    GetClientRect(&client);
    rf::gadgetry::PaintBuffered(dc, client, [&](HDC memory) {
        DrawBackground(memory);
        const SIZE image = rf::gadgetry::BitmapSize(m_image);
        if (m_image) rf::gadgetry::BlendStretched(memory, client, m_image, {0, 0, image.cx, image.cy});
        // Centring halves the spare room: a picture 40 wide in a client 100 wide starts at 30, and
        // one 120 wide starts at -10, losing 10 on each side.
        const SIZE picture = rf::gadgetry::BitmapSize(m_picture);
        if (m_picture)
            rf::gadgetry::CopyPart(memory, (client.Width() - picture.cx) / 2, (client.Height() - picture.cy) / 2,
                                   picture.cx, picture.cy, m_picture, 0, 0);
        const CString text = GetText();
        // This return leaves only the lambda, so an empty text still gets its background and
        // images.
        if (text.IsEmpty()) return;
        COLORREF colour = m_colors.crNormal;
        // Disabled wins over pressed, and pressed over hover.
        if (!IsWindowEnabled()) colour = m_colors.crDisabled;
        else if (m_pressed) colour = m_colors.crPressed;
        else if (m_hover) colour = m_colors.crHover;
        const DWORD style = GetStyle();
        UINT format = DT_NOPREFIX;
        switch (style & SS_TYPEMASK) {
        case SS_CENTER: format |= DT_CENTER; break;
        case SS_RIGHT: format |= DT_RIGHT; break;
        default: format |= DT_LEFT; break;
        }
        // DrawText honours DT_VCENTER only together with DT_SINGLELINE, so SS_CENTERIMAGE sets
        // both. SS_CENTER with SS_CENTERIMAGE gives DT_CENTER, DT_SINGLELINE and DT_VCENTER,
        // without word breaks.
        if ((style & SS_CENTERIMAGE) || m_endEllipsis) format |= DT_SINGLELINE;
        if (style & SS_CENTERIMAGE) format |= DT_VCENTER;
        if (!(format & DT_SINGLELINE)) format |= DT_WORDBREAK;
        if (m_endEllipsis) format |= DT_END_ELLIPSIS;
        ::SetTextColor(memory, colour);
        ::SetBkMode(memory, TRANSPARENT);
        rf::SelectedObject font(memory, GetSkinFont());
        RECT box = client;
        ::DrawTextW(memory, text, text.GetLength(), &box, format);
    });
}

BOOL CGStatic::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (m_handCursor && nHitTest == HTCLIENT) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CGStatic::OnLButtonDown(UINT, CPoint) {
    m_pressed = TRUE;
    SetCapture();
    Invalidate(FALSE);
}

// The class takes double clicks: the second press of one is a press too.
void CGStatic::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

// The capture brings the release here even from outside the client area, where the press ends
// without a click. The parent is told last, when the flags and the capture are already settled.
void CGStatic::OnLButtonUp(UINT, CPoint point) {
    if (!m_pressed) return;
    m_pressed = FALSE;
    if (GetCapture() == this) ::ReleaseCapture();
    Invalidate(FALSE);
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) NotifyParent(STN_CLICKED);
}

void CGStatic::OnMouseMove(UINT, CPoint) {
    if (m_hover) return;
    // A leave request serves once, so m_hover limits it to one per visit and OnMouseLeave clears
    // the flag for the next.
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    m_hover = TRUE;
    Invalidate(FALSE);
}

void CGStatic::OnMouseLeave() {
    m_hover = FALSE;
    Invalidate(FALSE);
}

void CGStatic::OnEnable(BOOL) { Invalidate(FALSE); }

LRESULT CGStatic::OnSetText(WPARAM, LPARAM) {
    const LRESULT result = Default();
    Invalidate(FALSE);
    return result;
}
