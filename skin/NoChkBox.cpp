/*
 * Draws a check box in layers: the box frame, then the icon, then the caption. Check flag and
 * state are stored separately and combined into a frame number only in Draw, so a state change
 * never alters the check. The setters repaint nothing.
 */
#include "skin/NoChkBox.h"

#include "skin/ControlFont.h"

CNoChkBox::CNoChkBox() {
    GetControlFontSetting(&m_nPointSize, m_szFaceName, MAX_PATH);
    // The size is in tenths of a point, so 90 means 9 points.
    m_font.CreatePointFont(m_nPointSize, m_szFaceName);
}

CNoChkBox::~CNoChkBox() = default;

void CNoChkBox::LoadImage(LPCWSTR path) {
    if (m_boxImage.IsLoaded()) return;
    m_boxImage.Load(path);
    m_nFrameWidth = static_cast<int>(m_boxImage.Width() / 8);
    m_nFrameHeight = static_cast<int>(m_boxImage.Height());
}

void CNoChkBox::LoadIcon(LPCWSTR path) {
    if (m_icon.IsLoaded()) return;
    m_icon.Load(path);
    m_nIconWidth = static_cast<int>(m_icon.Width());
    m_nIconHeight = static_cast<int>(m_icon.Height());
}

void CNoChkBox::SetRect(const RECT& rect) { m_rect = rect; }
void CNoChkBox::SetText(LPCWSTR text) { m_caption = text ? text : L""; }
void CNoChkBox::SetCheck(BOOL checked) { m_bChecked = checked; }

BOOL CNoChkBox::SetState(int state) {
    if (m_nState == state) return FALSE;
    m_nState = state;
    return TRUE;
}

void CNoChkBox::SetVisible(BOOL visible) { m_bVisible = visible; }

BOOL CNoChkBox::HitTest(POINT point) const { return m_bVisible && m_rect.PtInRect(point); }

void CNoChkBox::Draw(CDC* pDC) {
    if (!m_bVisible || !m_boxImage.IsLoaded() || !pDC || !pDC->GetSafeHdc()) return;
    const HDC dc = pDC->GetSafeHdc();
    // Only a flag of exactly 1 counts as checked, as SetCheck stores whatever it is given.
    const int frame = m_nState + (m_bChecked == 1 ? 4 : 0);
    // The source size comes from the strip and not from the rectangle, so the two may differ.
    // Checked and hovered is frame 1 + 4 = 5, read from x = 100 when frames are 20 pixels wide.
    m_boxImage.Draw(dc, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), frame * m_nFrameWidth, 0,
                    m_nFrameWidth, m_nFrameHeight);
    int captionOffset = 0;
    if (m_icon.IsLoaded()) {
        // With the top at 10, a height of 30 and a 16-pixel icon, this gives 10 + 15 - 8 = 17.
        const int top = m_rect.top + m_rect.Height() / 2 - m_nIconHeight / 2;
        m_icon.Draw(dc, m_rect.left + 7, top, m_nIconWidth, m_nIconHeight, 0, 0, m_nIconWidth, m_nIconHeight);
        // A 16-pixel-wide icon puts the caption 7 + 18 = 25 pixels in; without an icon it starts
        // at 7.
        captionOffset = m_nIconWidth + 2;
    }
    if (m_caption.IsEmpty()) return;
    const int saved = pDC->SaveDC();
    pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0xFF, 0xFF, 0xFF));
    CRect text = m_rect;
    text.OffsetRect(7 + captionOffset, 2);
    pDC->DrawText(m_caption, &text, 0);
    // Gives the container back its own font, text colour and background mode.
    pDC->RestoreDC(saved);
}
