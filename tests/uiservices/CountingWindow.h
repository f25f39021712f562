// A visible child window that counts its paints and the messages posted to it, for tests of code
// that pumps messages.
#pragma once

#include "platform/base/Unique.h"

#include <windows.h>

namespace rf::test {

constexpr UINT kCountedMessage = WM_APP + 1;

class CountingWindow {
public:
    CountingWindow();
    ~CountingWindow() = default;
    CountingWindow(const CountingWindow&) = delete;
    CountingWindow& operator=(const CountingWindow&) = delete;

    HWND Get() const { return m_window.get(); }
    // Counts of WM_PAINT, kCountedMessage and every other posted message id in the window's range.
    int Paints() const { return m_paints; }
    int Counted() const { return m_counted; }
    UINT LastMessage() const { return m_last; }
    void Reset() { m_paints = m_counted = 0; m_last = 0; }

    // Dispatches whatever is queued for the thread (the top window's paints included) and resets.
    void DrainAndReset();

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    UniqueWindow m_window;
    int m_paints = 0;
    int m_counted = 0;
    UINT m_last = 0;
};

}  // namespace rf::test
