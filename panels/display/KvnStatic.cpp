/*
 * Paints one line of text in a box, and wraps that in a child window that keeps its own rectangle,
 * font and text. OnPaint passes these to the shared paint function, which fills the whole box, so
 * the window needs no background brush.
 */
#include "panels/display/KvnStatic.h"

#include "skin/ControlFont.h"

namespace {

constexpr COLORREF kTipBack = 0x000000;
constexpr COLORREF kTipText = 0x00FF00;

}  // namespace

void PaintRateTip(CDC& dc, const CSize& size, CFont& font, const CString& text) {
    dc.FillSolidRect(0, 0, size.cx, size.cy, kTipBack);
    CFont* old = font.GetSafeHandle() ? dc.SelectObject(&font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kTipText);
    CRect line(0, 2, size.cx, size.cy);
    if (!text.IsEmpty()) dc.DrawText(text, &line, DT_CENTER | DT_SINGLELINE);
    // The font is selected out again, so the device context does not go on holding the caller's
    // font.
    if (old) dc.SelectObject(old);
}

BEGIN_MESSAGE_MAP(CKvnStatic, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CKvnStatic::~CKvnStatic() {
    if (m_hWnd) DestroyWindow();
}

BOOL CKvnStatic::Create(const RECT& rect, CWnd* parent) {
    m_rect = rect;
    LPCWSTR cls = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
    CWnd::CreateEx(0, cls, L"", WS_CHILD | WS_VISIBLE, rect, parent, 0);
    if (!m_font.GetSafeHandle()) CreateControlFont(m_font);
    return TRUE;
}

void CKvnStatic::MoveTo(int x, int y, int width, int height) {
    m_rect.SetRect(x, y, x + width, y + height);
    if (m_hWnd) {
        MoveWindow(&m_rect, TRUE);
        // No erase is asked for, because the paint covers the whole box and erasing first could
        // flicker.
        Invalidate(FALSE);
    }
}

void CKvnStatic::GetRect(RECT* out) const {
    if (out) *out = m_rect;
}

// Only stores the text; it shows at the next paint, such as the one MoveTo asks for.
void CKvnStatic::SetText(LPCWSTR text) { m_strText = text ? text : L""; }

void CKvnStatic::OnPaint() {
    CPaintDC dc(this);
    PaintRateTip(dc, m_rect.Size(), m_font, m_strText);
}
