// A hidden window that owns one timer and calls a plain callback on every tick, for code that
// needs a tick on the UI thread without a window of its own. The window, and so the callback,
// belong to the thread that called Create.
#pragma once

#include <afxwin.h>

#include <atomic>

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
    // Only on the thread that owns the window (FALSE elsewhere, as SetTimer answers on Windows).
    BOOL Start(UINT milliseconds);
    // The same from any thread: the start is posted to the window and runs there. While one is on
    // its way a later call posts nothing (the start still comes after it, with the period of the
    // one posted), so a burst of calls costs one message. FALSE without a window or when the post
    // fails.
    BOOL PostStart(UINT milliseconds);
    void Stop();

    // Window-private: wParam the period of a posted start.
    static constexpr UINT kMsgPostedStart = WM_USER + 1;

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnPostedStart(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ClearCallback();

    BOOL m_bActive;
    void* m_pContext;
    UINT m_nTimerId;
    QVTimerCallback m_pfnCallback;
    // What PostStart reads on other threads: the window while it exists, and whether a start is
    // on its way to it.
    std::atomic<HWND> m_hPostTarget{nullptr};
    std::atomic<bool> m_bStartPosted{false};
};
