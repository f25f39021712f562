/*
 * Keeps a button's image, rectangle, state and caption, and draws them on request into a DC it is
 * given. The setters only store values and repaint nothing. Being disabled is held apart from the
 * state, so enabling the button again brings back the frame of the last state set.
 */
#include "skin/NoButton.h"

#include "skin/ControlFont.h"

CNoButton::CNoButton() { CreateControlFont(m_font); }

CNoButton::~CNoButton() = default;

void CNoButton::LoadImage(LPCWSTR path) {
    if (m_image.IsLoaded()) return;
    m_image.Load(path);
    // A 400 by 30 strip with the corner at (10, 20) gives the rectangle (10, 20, 110, 50).
    m_rect.right = m_rect.left + static_cast<int>(m_image.Width() / 4);
    m_rect.bottom = m_rect.top + static_cast<int>(m_image.Height());
}

void CNoButton::SetRect(const RECT& rect) { m_rect = rect; }

void CNoButton::MoveTo(int x, int y) { m_rect.OffsetRect(x - m_rect.left, y - m_rect.top); }

void CNoButton::SetText(LPCWSTR text) { m_caption = text ? text : L""; }

BOOL CNoButton::SetState(int state) {
    if (m_nState == state) return FALSE;
    m_nState = state;
    return TRUE;
}

void CNoButton::EnableButton(BOOL enable) { m_bDisabled = !enable; }
void CNoButton::SetVisible(BOOL visible) { m_bVisible = visible; }

BOOL CNoButton::HitTest(POINT point) const { return m_bVisible && m_rect.PtInRect(point); }

void CNoButton::Draw(CDC* pDC) {
    if (!m_bVisible || !m_image.IsLoaded() || !pDC || !pDC->GetSafeHdc()) return;
    // The source frame has the rectangle's size: LoadImage made the rectangle one frame.
    const int frame = m_bDisabled ? 3 : m_nState;
    // The width also gives the source offset, so it must stay one frame wide: at 100 pixels, state
    // 2 reads from x = 200.
    const int w = m_rect.Width(), h = m_rect.Height();
    m_image.Draw(pDC->GetSafeHdc(), m_rect.left, m_rect.top, w, h, frame * w, 0, w, h);
    if (m_caption.IsEmpty()) return;
    const int saved = pDC->SaveDC();
    pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0xFF, 0xFF, 0xFF));
    CRect text = m_rect;
    text.OffsetRect(0, 2);
    pDC->DrawText(m_caption, &text, DT_CENTER);
    // Also deselects m_font, which must not stay selected in the container's DC.
    pDC->RestoreDC(saved);
}
