/*
 * Turns what a window shows into values a test can compare or a picture a person can look at.
 * Pixels and pictures are both read from the window's own DC; ScreenPixel first paints and handles
 * pending messages, while SaveWindowPng copies what is there, so a caller has to bring the window
 * up to date beforehand.
 */
#include "tests/skin/SkinScreen.h"

#include "platform/gadgetry/Gadgetry.h"
#include "tests/support/Skinpack.h"
#include "tests/support/TestWindow.h"

#include <shlwapi.h>

#include <cstdio>
#include <vector>

namespace rf::test {

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::wstring RectText(const RECT& r) {
    return L"(" + std::to_wstring(r.left) + L", " + std::to_wstring(r.top) + L", " + std::to_wstring(r.right) +
           L", " + std::to_wstring(r.bottom) + L")";
}

std::wstring ColourText(COLORREF c) {
    wchar_t text[16];
    // A COLORREF keeps red in its lowest byte, so 0x817874 reads #747881.
    swprintf(text, 16, L"#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

CRect PlaceInParent(HWND child) {
    CRect rect;
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

COLORREF ScreenPixel(HWND wnd, int x, int y) {
    ::UpdateWindow(::GetAncestor(wnd, GA_ROOT));
    PumpMessages();
    ::GdiFlush();
    HDC dc = ::GetDC(wnd);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(wnd, dc);
    return colour;
}

bool SaveWindowPng(HWND wnd, bool whole, const wchar_t* name) {
    CRect rect;
    if (whole) ::GetWindowRect(wnd, &rect);
    else ::GetClientRect(wnd, &rect);
    const int w = rect.Width(), h = rect.Height();
    // The DC has to match the rectangle: a window DC starts at the frame's corner, a client DC
    // inside it.
    HDC source = whole ? ::GetWindowDC(wnd) : ::GetDC(wnd);
    HDC mem = ::CreateCompatibleDC(source);
    BITMAPINFO info = {};
    // The negative height puts the top row first, and 32-bit rows have no padding, so w * h values
    // cover the picture.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP shot = ::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!shot) {
        ::DeleteDC(mem);
        ::ReleaseDC(wnd, source);
        return false;
    }
    HGDIOBJ old = ::SelectObject(mem, shot);
    ::BitBlt(mem, 0, 0, w, h, source, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::GdiFlush();
    // Copied before DeleteObject frees the bits.
    std::vector<DWORD> pixels(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + size_t(w) * h);
    // GDI does not maintain the alpha byte; setting it makes the picture opaque.
    for (DWORD& pixel : pixels) pixel |= 0xFF000000;
    ::DeleteObject(shot);
    ::DeleteDC(mem);
    ::ReleaseDC(wnd, source);

    wchar_t path[MAX_PATH];
    if (!::GetEnvironmentVariableW(L"RF_SCREENSHOT_DIR", path, MAX_PATH)) ::GetTempPathW(MAX_PATH, path);
    ::PathAppendW(path, name);
    if (!WritePng(path, w, h, pixels)) return false;
    printf("screenshot: %ls\n", path);
    return true;
}

void ColourTexts(CWnd& wnd) {
    TEXT_COLOR white;
    for (int i = 0; i < 3; ++i) white.crState[i] = white.crCheckedState[i] = RGB(255, 255, 255);
    white.crDisabled = white.crCheckedDisabled = 0x817874;
    for (CWnd* child = wnd.GetWindow(GW_CHILD); child; child = child->GetNextWindow()) {
        if (CGButton* button = DYNAMIC_DOWNCAST(CGButton, child)) button->SetTextColor(white);
        if (CGStatic* text = DYNAMIC_DOWNCAST(CGStatic, child))
            text->SetTextColor(RGB(230, 232, 235), RGB(230, 232, 235), RGB(230, 232, 235), 0x817874);
    }
}

}  // namespace rf::test
