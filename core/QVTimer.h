// A hidden window that owns one timer and calls a plain callback on every tick, for code that
// needs a tick on the UI thread without a window of its own. The window, and so the callback,
// belong to the thread that called Create.
#pragma once

#include <afxwin.h>

// Called as callback(context, timer id) on each tick; the result is not used.
typedef int (*QVTimerCallback)(void* context, UINT timerId);

class QVTimer : public CWnd {
public:
    QVTimer();
    ~QVTimer() override;
    QVTimer(const QVTimer&) = delete;
    QVTimer& operator=(const QVTimer&) = delete;

    // Closes first, then creates the hidden window. FALSE when the window cannot be created
    // (callback and context then stay cleared).
    BOOL Create(QVTimerCallback callback, void* context);
    // Clears the callback, kills the timer and destroys the window. Harmless when closed.
    void Close();
    // (Re)starts the one timer (event id 1) with the given period. FALSE without a window.
    BOOL Start(UINT milliseconds);
    void Stop();

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void ClearCallback();

    BOOL m_bActive;
    void* m_pContext;
    UINT m_nTimerId;
    QVTimerCallback m_pfnCallback;
};
