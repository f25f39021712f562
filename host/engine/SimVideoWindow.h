// The simulated engine's own video window: a child of the window the module names, painting what
// the player plays (a colour of the title's own, its name and the time code) and moving the
// player on with the clock while it is shown. It reports a title's end from its own window
// procedure, so the playback event callback runs on the UI thread.
#pragma once

#include <windows.h>

namespace rf::sim {

class CSimEngine;

class CSimVideoWindow {
public:
    // What the window shows: the open title (title playback) or the current clip.
    enum class Source { kTitle, kClip };
    // The ticks of a shown window: the picture's time code runs at this pace.
    static constexpr UINT kTickMs = 100;
    // Posted to the window when the clock ran a title to its end.
    static constexpr UINT kMsgEndDue = WM_APP + 0x51;

    CSimVideoWindow(CSimEngine& engine, Source source);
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
    Source m_source;
    HWND m_hwnd = nullptr;
    HWND m_parent = nullptr;
};

}  // namespace rf::sim
