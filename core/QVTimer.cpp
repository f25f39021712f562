#include "core/QVTimer.h"

namespace {

const wchar_t kWindowTitle[] = L"Message Window";
const UINT_PTR kEventId = 1;

}  // namespace

BEGIN_MESSAGE_MAP(QVTimer, CWnd)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

QVTimer::QVTimer() : m_bActive(FALSE), m_pContext(nullptr), m_nTimerId(0), m_pfnCallback(nullptr) {}

QVTimer::~QVTimer() {
    Close();
    // Destroying fails on another thread's window; cut it loose so it never calls a dead object.
    if (m_hWnd) Detach();
}

BOOL QVTimer::Create(QVTimerCallback callback, void* context) {
    Close();
    LPCWSTR windowClass = nullptr;
    try {
        // No class style, cursor, brush or icon.
        windowClass = AfxRegisterWndClass(0);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    if (!CreateEx(0, windowClass, kWindowTitle, WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr))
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
        DestroyWindow();
}

BOOL QVTimer::Start(UINT milliseconds) {
    Stop();
    // Without a window SetTimer would make a thread timer that no one dispatches to us.
    if (!m_hWnd)
        return FALSE;
    m_nTimerId = static_cast<UINT>(SetTimer(kEventId, milliseconds, nullptr));
    return m_nTimerId != 0;
}

void QVTimer::Stop() {
    if (m_nTimerId != 0) {
        if (m_hWnd) KillTimer(m_nTimerId);
        m_nTimerId = 0;
    }
}

void QVTimer::OnTimer(UINT_PTR nIDEvent) {
    // The default handling comes first (for a timer without a procedure it does nothing): the
    // callback may close or delete this object, and nothing of it is touched after the call.
    CWnd::OnTimer(nIDEvent);
    if (m_pfnCallback && m_bActive)
        m_pfnCallback(m_pContext, static_cast<UINT>(nIDEvent));
}

void QVTimer::OnDestroy() {
    CWnd::OnDestroy();
    ClearCallback();
    Stop();
}

void QVTimer::ClearCallback() {
    m_pfnCallback = nullptr;
    m_pContext = nullptr;
    m_bActive = FALSE;
}
