// A window for tests that need an owner, a parent or a place to paint, and the message pump that
// drives it (and any window of the thread) between steps.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace rf::test {

// Dispatches every message waiting on this thread's queue, as a host's loop would (no dialog
// keys, no pre-translation); returns how many it dispatched.
int PumpMessages();
// Pumps until done() is true or timeoutMs have passed, waiting for new messages in between;
// returns done().
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Pumps until hwnd (a window of this thread) is the active window, at most timeoutMs; returns
// whether it is. Activation arrives through the window system, after the call that asked for it:
// a test that relies on it (an owner taken from the last active popup, a focus that needs an
// active top-level window) waits for it first.
bool WaitUntilActive(HWND hwnd, DWORD timeoutMs = 5000);

// A top-level window of its own class (white background, DefWindowProc), shown without being
// activated when visible. The messages it receives are logged.
class TestWindow {
public:
    explicit TestWindow(int width = 400, int height = 300, bool visible = true);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND hwnd() const { return m_hwnd; }
    operator HWND() const { return m_hwnd; }

    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const std::vector<Received>& Log() const { return m_log; }
    // How many times message arrived (sent or posted).
    int Count(UINT message) const;
    void ClearLog() { m_log.clear(); }

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_hwnd = nullptr;
    std::vector<Received> m_log;
};

}  // namespace rf::test
