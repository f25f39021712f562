#include "tests/uiservices/CountingWindow.h"

namespace rf::test {
namespace {

constexpr wchar_t kClass[] = L"RfCountingWindow";

// A visible top-level window costs Wine two seconds to destroy without a window manager, so the
// program keeps one for its whole run (the process end takes it) and tests get children of it.
HWND SharedTopWindow() {
    static HWND top = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200,
                                        nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    return top;
}

}  // namespace

CountingWindow::CountingWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    ::RegisterClassW(&wc);
    m_window.reset(::CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, SharedTopWindow(),
                                     nullptr, wc.hInstance, this));
    DrainAndReset();
}

void CountingWindow::DrainAndReset() {
    ::UpdateWindow(SharedTopWindow());
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    Reset();
}

LRESULT CALLBACK CountingWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE)
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<CountingWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_PAINT) {
        ++self->m_paints;
        PAINTSTRUCT ps;
        ::BeginPaint(hwnd, &ps);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg >= WM_APP && msg <= 0xBFFF) {
        if (msg == kCountedMessage) ++self->m_counted;
        self->m_last = msg;
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace rf::test
