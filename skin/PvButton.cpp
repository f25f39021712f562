#include "skin/PvButton.h"

#include "skin/ControlFont.h"

namespace {

constexpr COLORREF kDisabledText = RGB(0x74, 0x78, 0x81);   // 0x817874

}  // namespace

IMPLEMENT_DYNAMIC(CPvButton, CButton)

BEGIN_MESSAGE_MAP(CPvButton, CButton)
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

// The tooltip object comes with the button; its window is made only by whoever adds a tool, so a
// button costs no hidden pop-up of its own.
CPvButton::CPvButton() : m_pToolTip(std::make_unique<CToolTipCtrl>()) { CreateControlFont(m_font); }

CPvButton::~CPvButton() {
    if (m_pToolTip->GetSafeHwnd() && m_hWnd) m_pToolTip->DelTool(this);
    m_pToolTip.reset();
    // While the object is whole, so the last messages still reach this class.
    if (m_hWnd) DestroyWindow();
}

void CPvButton::LoadImage(LPCWSTR path) {
    if (m_image.IsLoaded()) return;
    m_image.Load(path);
    m_nFrameWidth = static_cast<int>(m_image.Width() / 4);
    m_nFrameHeight = static_cast<int>(m_image.Height());
}

void CPvButton::SetText(LPCWSTR text) {
    if (m_caption.IsEmpty() && text) m_caption = text;
}

void CPvButton::SetBkColor(COLORREF colour) { m_bkColor = colour; }
void CPvButton::SetTextColor(COLORREF colour) { m_textColor = colour; }
void CPvButton::EnableButton(BOOL enable) { m_bDisabled = !enable; }

void CPvButton::PreSubclassWindow() {
    // Owner-drawn in place of whatever kind the window was made as (a dialog's push button).
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

BOOL CPvButton::PreTranslateMessage(MSG* pMsg) {
    m_pToolTip->RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
}

LRESULT CPvButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // An owner-drawn system button answers a double click with BN_DOUBLECLICKED and no press; as a
    // plain press a quick second click clicks too (and a disabled button just sees the mouse).
    if (message == WM_LBUTTONDBLCLK) message = m_bDisabled ? WM_MOUSEMOVE : WM_LBUTTONDOWN;
    return CButton::DefWindowProc(message, wParam, lParam);
}

void CPvButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct) return;
    if (m_nWidth == 0 || m_nHeight == 0) {
        // Taken once: a later resize keeps the first size.
        CRect window;
        GetWindowRect(&window);
        m_nWidth = window.Width();
        m_nHeight = window.Height();
    }
    if (!m_image.IsLoaded()) return;

    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    dc->FillSolidRect(0, 0, m_nWidth, m_nHeight, m_bkColor);
    const int frame = m_bDisabled ? kDisabledFrame : m_nState;
    m_image.Draw(lpDrawItemStruct->hDC, 0, 0, m_nWidth, m_nHeight, frame * m_nFrameWidth, 0, m_nFrameWidth,
                 m_nFrameHeight);
    if (m_caption.IsEmpty()) return;
    const int saved = dc->SaveDC();
    dc->SelectObject(&m_font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_bDisabled ? kDisabledText : m_textColor);
    CRect text(0, 3, m_nWidth, m_nHeight - 3);
    dc->DrawText(m_caption, &text, DT_CENTER);
    dc->RestoreDC(saved);
}

BOOL CPvButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CPvButton::ChangeState(int state) {
    if (m_nState == state) return;
    m_nState = state;
    Invalidate(TRUE);
}

void CPvButton::OnMouseMove(UINT, CPoint) {
    if (!m_bTracking) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, m_hWnd, 1};
        m_bTracking = ::TrackMouseEvent(&track);
    }
    // Also turns a pressed state back to hover while the button is held and the mouse moves.
    ChangeState(m_bTracking ? kHover : kNormal);
    Default();
}

void CPvButton::OnLButtonDown(UINT, CPoint) {
    // Swallowed while disabled: the system button never sees the press, so it never clicks.
    if (m_bDisabled) return;
    ChangeState(kPressed);
    Default();
}

void CPvButton::OnLButtonUp(UINT, CPoint) {
    if (m_bDisabled) return;
    ChangeState(kHover);
    Default();
}

void CPvButton::OnMouseLeave() {
    m_bTracking = FALSE;
    ChangeState(kNormal);
    Default();
}
