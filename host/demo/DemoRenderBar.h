// The demo host's render bar: what the editor hands the module through IReelforge::SetHostValue.
// A small child window that lives under its owner, at the place MoveTo names, and paints the part
// of the background bitmap it was given under itself, with its label over it. It starts hidden
// under the host window, its home; it shows while another window owns it.
#pragma once

#include "project/EngineInterfaces.h"

#include <windows.h>

class DemoRenderBar : public IHostRenderBar {
public:
    static constexpr int kWidth = 180;
    static constexpr int kHeight = 24;

    explicit DemoRenderBar(HWND home);
    ~DemoRenderBar();
    DemoRenderBar(const DemoRenderBar&) = delete;
    DemoRenderBar& operator=(const DemoRenderBar&) = delete;

    int STDMETHODCALLTYPE GetWidth() override { return kWidth; }
    int STDMETHODCALLTYPE GetHeight() override { return kHeight; }
    void STDMETHODCALLTYPE MoveTo(int x, int y) override;
    HWND STDMETHODCALLTYPE SetOwner(HWND owner) override;
    void STDMETHODCALLTYPE SetBackground(HBITMAP background) override;

    HWND hwnd() const { return m_hwnd; }

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc);

    HWND m_home;
    HWND m_owner;
    HWND m_hwnd = nullptr;
    HBITMAP m_background = nullptr;   // the owner's, not ours
    POINT m_place = {0, 0};
};
