// The simulated engine's clip window: clip playback outside the full-screen view, a child of the
// menu view's window painting the current clip (a colour of the title's own, its name and the
// time code) and moving the player on with the clock while it is shown. It reports the last
// clip's end from its own window procedure, so the playback event callback runs on the UI thread.
// (Title playback shows in the disc screen, SimDiscScreen.cpp, which shares the tick and message.)
#pragma once

#include <windows.h>

namespace rf::sim {

class CSimEngine;

class CSimVideoWindow {
public:
    // The ticks of a shown window: the picture's time code runs at this pace.
    static constexpr UINT kTickMs = 100;
    // Posted to the window when the clock ran a title or the last clip to its end.
    static constexpr UINT kMsgEndDue = WM_APP + 0x51;

    explicit CSimVideoWindow(CSimEngine& engine);
    ~CSimVideoWindow();
    CSimVideoWindow(const CSimVideoWindow&) = delete;
    CSimVideoWindow& operator=(const CSimVideoWindow&) = delete;

    // Makes (or moves) the window in parent at rect (an empty rect: the parent's client area)
    // and shows or hides it; a parent that went away takes the window with it.
    void Place(HWND parent, const RECT& rect, bool shown);
    void Destroy();
    HWND Hwnd() const { return m_hwnd && ::IsWindow(m_hwnd) ? m_hwnd : nullptr; }

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc, const RECT& client);

    CSimEngine& m_engine;
    HWND m_hwnd = nullptr;
    HWND m_parent = nullptr;
};

}  // namespace rf::sim
