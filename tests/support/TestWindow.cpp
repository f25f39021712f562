/*
 * Pumps the calling thread's messages and runs a window that logs what it receives. The window
 * procedure reaches its object through GWLP_USERDATA, which is filled at WM_NCCREATE and cleared
 * at WM_NCDESTROY. Window and pump must be used on one thread, since a queue belongs to its
 * thread.
 */
#include "tests/support/TestWindow.h"

namespace rf::test {

namespace {

const wchar_t kClass[] = L"RfTestWindow";

}  // namespace

int PumpMessages() {
    int n = 0;
    MSG msg;
    // WM_QUIT is removed and counted like other messages and does not end the loop. Messages sent
    // from other threads are handled inside PeekMessageW and not counted.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        ++n;
    }
    return n;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        PumpMessages();
        // Tested before the time limit, so a timeout of 0 still pumps and tests once.
        if (done()) return true;
        const ULONGLONG now = ::GetTickCount64();
        // Returning here also keeps the unsigned end - now below from wrapping.
        if (now >= end) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

bool WaitUntilActive(HWND hwnd, DWORD timeoutMs) {
    return PumpUntil([hwnd] { return ::GetActiveWindow() == hwnd; }, timeoutMs);
}

TestWindow::TestWindow(int width, int height, bool visible) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClass;
    ::RegisterClassW(&wc);  // already there for the second window of a program
    // Passing this lets WndProc log messages that arrive before CreateWindowExW returns, while
    // m_hwnd is still null.
    m_hwnd = ::CreateWindowExW(0, kClass, L"Reelforge test window", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20,
                               width, height, nullptr, nullptr, wc.hInstance, this);
    if (m_hwnd && visible) {
        ::ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
        ::UpdateWindow(m_hwnd);
    }
}

TestWindow::~TestWindow() {
    // m_hwnd is null if the window was already destroyed, so it is not destroyed twice.
    if (m_hwnd) ::DestroyWindow(m_hwnd);
    PumpMessages();
}

int TestWindow::Count(UINT message) const {
    int n = 0;
    for (const Received& r : m_log) n += r.message == message;
    return n;
}

LRESULT CALLBACK TestWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Null for messages that come before WM_NCCREATE; those go unlogged.
    auto* self = reinterpret_cast<TestWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self) {
        self->m_log.push_back({msg, wParam, lParam});
        if (msg == WM_NCDESTROY) {
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            self->m_hwnd = nullptr;
        }
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace rf::test
