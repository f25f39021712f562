// Fixtures of the skinned-control tests: a parent window with an object (so owner-draw, colour
// and commands are reflected as in a page), what it received, and solid-colour strips.
#pragma once

#include <afxwin.h>

#include <functional>
#include <string>
#include <vector>

namespace rf::test {

class ControlHost : public CWnd {
public:
    // A pop-up at (x, y), hidden unless visible (shown without activation).
    explicit ControlHost(bool visible = false, int width = 480, int height = 320, int x = 0, int y = 0);
    ~ControlHost() override;

    struct Commit {
        std::wstring text;
        LPARAM id;
        bool terminated;   // the text ended within the 260-character buffer
    };
    std::vector<Commit> commits;
    // (id, notification code) of every WM_COMMAND from a control.
    std::vector<std::pair<UINT, UINT>> commands;
    int Count(UINT message) const;
    void ClearLog() {
        m_log.clear();
        commits.clear();
        commands.clear();
    }
    // Paints the windowless controls in WM_PAINT (after the class background).
    std::function<void(CDC&)> paint;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<UINT> m_log;
};

// Straight 0xAARRGGBB of a COLORREF, opaque.
DWORD Argb(COLORREF colour);
// A PNG strip of frames of width x height, frame k all colours[k].
bool WriteStrip(const std::wstring& path, int width, int height, const std::vector<COLORREF>& colours);

// The index of the colour every pixel of the canvas area has, -1 when they differ or match none.
int SolidIndex(const std::vector<DWORD>& pixels, int canvasWidth, const RECT& area,
               const std::vector<COLORREF>& colours);

// Saves the window's client area as a PNG in RF_SCREENSHOT_DIR (else %TEMP%) and prints where;
// for the screenshot programs a person looks at.
void SaveClientPng(HWND wnd, const wchar_t* name);

}  // namespace rf::test
