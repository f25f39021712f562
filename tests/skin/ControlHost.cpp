/*
 * Gives control tests a real parent window that records what reaches it, and helpers that make and
 * read test images. WindowProc logs the message number first, then handles WM_EDIT_COMMIT and,
 * when a paint function is set, WM_PAINT itself; the rest goes on to CWnd, which calls OnCommand
 * and reflects colour requests to the controls. WriteStrip and SolidIndex are counterparts: one
 * fills frame k with colours[k], the other turns a drawn area back into that k.
 */
#include "tests/skin/ControlHost.h"

#include "skin/PvEdit.h"
#include "tests/skin/Pixels.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>

namespace rf::test {

ControlHost::ControlHost(bool visible, int width, int height, int x, int y) {
    CreateEx(0, AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))), L"host",
             WS_POPUP | WS_CLIPCHILDREN, x, y, width, height, nullptr, nullptr);
    if (visible && m_hWnd) ShowWindow(SW_SHOWNOACTIVATE);
}

ControlHost::~ControlHost() {
    // Messages sent during destruction still pass through WindowProc, so the window has to go
    // while the log still exists.
    if (m_hWnd) DestroyWindow();
}

int ControlHost::Count(UINT message) const {
    return static_cast<int>(std::count(m_log.begin(), m_log.end(), message));
}

LRESULT ControlHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    m_log.push_back(message);
    if (message == WM_EDIT_COMMIT) {
        const auto* text = reinterpret_cast<const wchar_t*>(wParam);
        // The search stops after kEditCommitChars characters, so a text without a terminator is
        // still copied within that limit; length then equals the limit and terminated becomes
        // false.
        const size_t length = wcsnlen(text, kEditCommitChars);
        commits.push_back({std::wstring(text, length), lParam, length < kEditCommitChars});
        return 0;
    }
    if (message == WM_PAINT && paint) {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(0x1B, 0x1E, 0x24));
        paint(dc);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL ControlHost::OnCommand(WPARAM wParam, LPARAM lParam) {
    // lParam is the control's window handle; menus and accelerators send 0 and are left out.
    if (lParam) commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
}

DWORD Argb(COLORREF colour) {
    return 0xFF000000 | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

bool WriteStrip(const std::wstring& path, int width, int height, const std::vector<COLORREF>& colours) {
    const int frames = static_cast<int>(colours.size());
    std::vector<DWORD> pixels(static_cast<size_t>(width) * frames * height);
    // A row runs across all frames: with width 16, x 0 to 15 take colours[0] and x 16 to 31 take
    // colours[1].
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * frames; ++x)
            pixels[static_cast<size_t>(y) * width * frames + x] = Argb(colours[x / width]);
    return WritePngPixels(path, width * frames, height, pixels);
}

int SolidIndex(const std::vector<DWORD>& pixels, int canvasWidth, const RECT& area,
               const std::vector<COLORREF>& colours) {
    int found = -1;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const DWORD pixel = pixels[static_cast<size_t>(y) * canvasWidth + x] & 0xFFFFFF;
            int index = -1;
            for (size_t i = 0; i < colours.size(); ++i)
                if (pixel == (Argb(colours[i]) & 0xFFFFFF)) index = static_cast<int>(i);
            // One pixel of an unlisted colour, or of a second listed one, settles the answer. An
            // empty area never gets here and also gives -1.
            if (index < 0 || (found >= 0 && index != found)) return -1;
            found = index;
        }
    }
    return found;
}

void SaveClientPng(HWND wnd, const wchar_t* name) {
    CRect rect;
    ::GetClientRect(wnd, &rect);
    const int w = rect.Width(), h = rect.Height();
    std::vector<DWORD> pixels;
    {
        WindowDC source(wnd);
        UniqueMemDC mem(::CreateCompatibleDC(source.get()));
        BITMAPINFO info = {};
        // The negative height makes the rows run top-down, so bits starts at the top left pixel.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
        void* bits = nullptr;
        UniqueBitmap shot(::CreateDIBSection(source.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        ASSERT_TRUE(mem && shot);
        {
            SelectedObject selected(mem.get(), shot.get());
            ::BitBlt(mem.get(), 0, 0, w, h, source.get(), 0, 0, SRCCOPY);
        }
        ::GdiFlush();
        pixels.assign(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + size_t(w) * h);
    }
    // GDI copies carry no usable alpha, so the pixels are made opaque before they are written.
    for (DWORD& pixel : pixels) pixel |= 0xFF000000;

    wchar_t path[MAX_PATH];
    if (!::GetEnvironmentVariableW(L"RF_SCREENSHOT_DIR", path, MAX_PATH)) ::GetTempPathW(MAX_PATH, path);
    ::PathAppendW(path, name);
    ASSERT_TRUE(WritePngPixels(path, w, h, pixels));
    std::printf("screenshot: %ls\n", path);
}

}  // namespace rf::test
