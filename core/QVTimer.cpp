#include "core/QVTimer.h"

namespace {

const wchar_t kWindowTitle[] = L"Message Window";
const UINT_PTR kEventId = 1;

}  // namespace

BEGIN_MESSAGE_MAP(QVTimer, CWnd)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(QVTimer::kMsgPostedStart, OnPostedStart)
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
    // A start posted to an earlier window died with it.
    m_bStartPosted = false;
    m_hPostTarget = m_hWnd;
    return TRUE;
}

void QVTimer::Close() {
    m_hPostTarget = nullptr;
    ClearCallback();
    Stop();
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL QVTimer::Start(UINT milliseconds) {
    // Without a window SetTimer would make a thread timer that no one dispatches to us.
    if (!m_hWnd)
        return FALSE;
    // Windows' SetTimer refuses a window of another thread; Wine's takes it. Refuse here too, so
    // a caller on the wrong thread fails alike everywhere (PostStart is the way from there), and
    // leaves a running timer alone.
    if (::GetWindowThreadProcessId(m_hWnd, nullptr) != ::GetCurrentThreadId())
        return FALSE;
    Stop();
    m_nTimerId = static_cast<UINT>(SetTimer(kEventId, milliseconds, nullptr));
    return m_nTimerId != 0;
}

BOOL QVTimer::PostStart(UINT milliseconds) {
    const HWND target = m_hPostTarget;
    if (!target) return FALSE;
    if (m_bStartPosted.exchange(true)) return TRUE;
    if (::PostMessageW(target, kMsgPostedStart, milliseconds, 0)) return TRUE;
    m_bStartPosted = false;
    return FALSE;
}

LRESULT QVTimer::OnPostedStart(WPARAM wParam, LPARAM) {
    // Cleared before the start: a call that comes while it runs posts again and starts later.
    m_bStartPosted = false;
    Start(static_cast<UINT>(wParam));
    return 0;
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
    m_hPostTarget = nullptr;
    CWnd::OnDestroy();
    ClearCallback();
    Stop();
}

void QVTimer::ClearCallback() {
    m_pfnCallback = nullptr;
    m_pContext = nullptr;
    m_bActive = FALSE;
}
