// The simulated engine's own menu view: a child window that IOXUMenuAuthoring::SetupView makes
// in the caller's window. It paints the current menu page (the page template's still or a plain
// colour, the page's text, one button per title or chapter with its name in its text format,
// the highlight and selection, the safe-zone frame) and reports the user's clicks and keys to the
// installed menu callbacks as the engine's view does: a button 6 (Ctrl adds it to the selection),
// the page's text 5, empty space 7, a double click on a button 28, Delete 12, Page Up/Down a page
// turn (4).
#pragma once

#include "platform/base/Unique.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace rf::sim {

class CSimEngine;

struct SimViewButton {
    RECT rect;
    LONG kind;                    // 0: a title or chapter button
    LONG title;
    LONG chapter;                 // -1: the button stands for the title
};

class CSimViewWindow {
public:
    explicit CSimViewWindow(CSimEngine& engine);
    ~CSimViewWindow();
    CSimViewWindow(const CSimViewWindow&) = delete;
    CSimViewWindow& operator=(const CSimViewWindow&) = delete;

    // Makes (or moves) the view as a child of parent at rect; parent null destroys it.
    bool Place(HWND parent, const RECT& rect);
    void Show(BOOL show);
    void Invalidate();
    void Destroy();
    HWND Hwnd() const { return m_window.get(); }

    // Where the current page's buttons and its text stand (view client coordinates).
    std::vector<SimViewButton> Buttons() const;
    RECT PageTextRect() const;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc, const RECT& client);
    void PaintBackground(HDC dc, const RECT& client);
    void Click(POINT point, bool addToSelection, bool doubleClick);
    void Key(UINT key);
    HBITMAP Still(const std::wstring& path);
    RECT Client() const;

    CSimEngine& m_engine;
    rf::UniqueWindow m_window;
    ULONG_PTR m_gdiplus = 0;
    std::map<std::wstring, rf::UniqueBitmap> m_stills;
};

}  // namespace rf::sim
