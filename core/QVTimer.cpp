#include "core/QVTimer.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

const wchar_t kClassName[] = L"Reelforge.QVTimer";
const wchar_t kWindowTitle[] = L"Message Window";
const UINT_PTR kEventId = 1;

HINSTANCE ModuleInstance() {
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

// Registered once on the module instance, with no class style, cursor, brush or icon.
bool RegisterTimerClass(WNDPROC proc) {
    static bool registered = false;
    if (registered)
        return true;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = ModuleInstance();
    wc.lpszClassName = kClassName;
    if (!::RegisterClassW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    registered = true;
    return true;
}

}  // namespace

QVTimer::QVTimer()
    : m_hWnd(nullptr), m_bActive(FALSE), m_pContext(nullptr), m_nTimerId(0), m_pfnCallback(nullptr) {}

QVTimer::~QVTimer() {
    Close();
    // Destroying fails on another thread's window; cut it loose so it never calls a dead object.
    if (m_hWnd) {
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        m_hWnd = nullptr;
    }
}

BOOL QVTimer::Create(QVTimerCallback callback, void* context) {
    Close();
    if (!RegisterTimerClass(WindowProc))
        return FALSE;
    HWND hwnd = ::CreateWindowExW(0, kClassName, kWindowTitle, WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr,
                                  ModuleInstance(), this);
    if (!hwnd)
        return FALSE;
    m_pfnCallback = callback;
    m_pContext = context;
    m_bActive = TRUE;
    return TRUE;
}

void QVTimer::Close() {
    ClearCallback();
    Stop();
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

BOOL QVTimer::Start(UINT milliseconds) {
    Stop();
    // Without a window SetTimer would make a thread timer that no one dispatches to us.
    if (!m_hWnd)
        return FALSE;
    m_nTimerId = static_cast<UINT>(::SetTimer(m_hWnd, kEventId, milliseconds, nullptr));
    return m_nTimerId != 0;
}

void QVTimer::Stop() {
    if (m_nTimerId != 0) {
        ::KillTimer(m_hWnd, m_nTimerId);
        m_nTimerId = 0;
    }
}

void QVTimer::OnTimer(UINT_PTR eventId) {
    if (m_pfnCallback && m_bActive)
        m_pfnCallback(m_pContext, static_cast<UINT>(eventId));
    // The callback may have closed or deleted this object: no member is touched after it.
}

void QVTimer::OnDestroy() {
    ClearCallback();
    Stop();
}

void QVTimer::ClearCallback() {
    m_pfnCallback = nullptr;
    m_pContext = nullptr;
    m_bActive = FALSE;
}

LRESULT CALLBACK QVTimer::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<QVTimer*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_hWnd = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    auto* self = reinterpret_cast<QVTimer*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_TIMER:
        self->OnTimer(wParam);
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_DESTROY: {
        const LRESULT result = ::DefWindowProcW(hwnd, message, wParam, lParam);
        self->OnDestroy();
        return result;
    }
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    default:
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
