/*
 * Creates and paints a small fixed-size child window whose look blends into the bitmap of the
 * window it sits on. The constructor makes the window hidden under its home; SetOwner moves it to
 * another window and shows it, MoveTo places it, and SetBackground names the bitmap. Paint reads
 * that bitmap at the place MoveTo stored, so position and background together decide what is
 * drawn.
 */
#include "host/demo/DemoRenderBar.h"

#include "platform/base/Unique.h"

namespace {

const wchar_t kClass[] = L"ReelforgeDemoRenderBar";
const COLORREF kEdge = RGB(0x5B, 0x8D, 0xB8);
const COLORREF kLabel = RGB(0xE6, 0xE8, 0xEB);

}  // namespace

DemoRenderBar::DemoRenderBar(HWND home) : m_home(home), m_owner(home) {
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A second bar registers the same name again; that call fails, and the window is still created
    // from the class already registered.
    wc.lpszClassName = kClass;
    ::RegisterClassExW(&wc);
    m_hwnd = ::CreateWindowExW(0, kClass, L"Render", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, kWidth, kHeight, home, nullptr,
                               wc.hInstance, this);
}

DemoRenderBar::~DemoRenderBar() {
    // Destroying a parent destroys its children, so the window may be gone before this object is.
    if (m_hwnd && ::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
}

void DemoRenderBar::MoveTo(int x, int y) {
    m_place = {x, y};
    if (m_hwnd) ::SetWindowPos(m_hwnd, HWND_TOP, x, y, kWidth, kHeight, SWP_NOACTIVATE);
}

HWND DemoRenderBar::SetOwner(HWND owner) {
    const HWND previous = m_owner;
    // A null or dead owner means going back home, which also hides the bar below.
    m_owner = owner && ::IsWindow(owner) ? owner : m_home;
    if (m_hwnd) {
        ::SetParent(m_hwnd, m_owner);
        ::ShowWindow(m_hwnd, m_owner == m_home ? SW_HIDE : SW_SHOWNA);
    }
    return previous;
}

void DemoRenderBar::SetBackground(HBITMAP background) {
    m_background = background;
    if (m_hwnd) ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void DemoRenderBar::Paint(HDC dc) {
    RECT rc = {0, 0, kWidth, kHeight};
    BITMAP info = {};
    if (m_background && ::GetObjectW(m_background, sizeof(info), &info) == sizeof(info)) {
        rf::UniqueMemDC mem(::CreateCompatibleDC(dc));
        rf::SelectedObject sel(mem.get(), m_background);
        ::BitBlt(dc, 0, 0, kWidth, kHeight, mem.get(), m_place.x, m_place.y, SRCCOPY);
    } else {
        ::FillRect(dc, &rc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
    // Declared before selPen, so it is destroyed after it: GDI does not delete a pen that is still
    // selected.
    rf::UniqueGdiObject pen(::CreatePen(PS_SOLID, 1, kEdge));
    rf::SelectedObject selPen(dc, pen.get());
    rf::SelectedObject selBrush(dc, ::GetStockObject(NULL_BRUSH));
    ::RoundRect(dc, 0, 0, kWidth, kHeight, 8, 8);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kLabel);
    rf::SelectedObject selFont(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::DrawTextW(dc, L"Host render bar", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CALLBACK DemoRenderBar::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* bar = reinterpret_cast<DemoRenderBar*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_ERASEBKGND:
        // Paint covers the full area, so erasing first would only flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        if (bar) bar->Paint(dc);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}
