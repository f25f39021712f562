#include "platform/gadgetry/FadeWnd.h"

IMPLEMENT_DYNAMIC(CFadeWnd, CWnd)

BEGIN_MESSAGE_MAP(CFadeWnd, CWnd)
    ON_MESSAGE(WM_FADE_SHOW, OnFadeShow)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CFadeWnd::CFadeWnd(CWnd* pCover, COLORREF color, int alpha)
    : m_color(color), m_alpha(alpha > 0 && alpha <= 0xFF ? static_cast<BYTE>(alpha) : kDefaultAlpha) {
    const HWND cover = pCover ? pCover->GetSafeHwnd() : nullptr;
    if (!cover) return;
    m_hCover = cover;
    // Owned by the covered window's top-level window: above it, never above other programs, and
    // gone with it.
    const HWND owner = ::GetAncestor(cover, GA_ROOT);
    RECT rect;
    ::GetWindowRect(cover, &rect);
    const LPCWSTR cls = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW));
    if (!CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, cls, L"", WS_POPUP, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, owner, nullptr))
        return;
    ::SetLayeredWindowAttributes(m_hWnd, 0, m_alpha, LWA_ALPHA);
}

CFadeWnd::~CFadeWnd() {
    if (m_hWnd) DestroyWindow();
}

void CFadeWnd::SetShowWnd(CWnd* pShow) { m_pShow = pShow; }

LRESULT CFadeWnd::OnFadeShow(WPARAM, LPARAM) {
    if (!::IsWindow(m_hCover)) return 0;
    // Where the covered window is now: it may have moved since the dimmer was made.
    RECT rect;
    ::GetWindowRect(m_hCover, &rect);
    const HWND show = m_pShow ? m_pShow->GetSafeHwnd() : nullptr;
    UINT flags = SWP_SHOWWINDOW | SWP_NOACTIVATE;
    if (!show || show == m_hWnd) flags |= SWP_NOZORDER;
    // Inserted after the shown window: directly below it.
    ::SetWindowPos(m_hWnd, show, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, flags);
    return 0;
}

void CFadeWnd::OnPaint() {
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc) {
        const HBRUSH brush = ::CreateSolidBrush(m_color);
        if (brush) {
            ::FillRect(dc, &paint.rcPaint, brush);
            ::DeleteObject(brush);
        }
    }
    ::EndPaint(m_hWnd, &paint);
}

BOOL CFadeWnd::OnEraseBkgnd(CDC*) { return TRUE; }

int CFadeWnd::OnMouseActivate(CWnd*, UINT, UINT) {
    // As a click beside a modal dialog on its disabled owner: nothing happens but the dialog
    // coming to the front.
    const HWND show = m_pShow ? m_pShow->GetSafeHwnd() : nullptr;
    if (show && ::IsWindowVisible(show)) ::SetForegroundWindow(show);
    return MA_NOACTIVATEANDEAT;
}
