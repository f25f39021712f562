// The test Skinpack (tests/skinplan/Skinpack) in a scratch folder, with its images generated.
#pragma once

#include "tests/support/Scratch.h"

#include <windows.h>

#include <string>
#include <vector>

namespace rf::test {

// Straight (not premultiplied) 0xAARRGGBB colours of the generated images.
constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kGreen = 0xFF00FF00;
constexpr DWORD kBlue = 0xFF0000FF;
constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kHalfWhite = 0x80FFFFFF;

class TestSkinpack {
public:
    // Needs GDI+ running.
    TestSkinpack();
    bool ok() const { return m_ok; }
    // The skin folder, with a trailing backslash.
    const std::wstring& Folder() const { return m_folder; }
    std::wstring Layout(const wchar_t* file) const { return m_folder + file; }
    // A folder beside the skin folder (outside it).
    const std::wstring& Outside() const { return m_scratch.Path(); }

private:
    ScratchFolder m_scratch;
    std::wstring m_folder;
    bool m_ok = false;
};

// Writes a PNG of width x height pixels (row by row, straight ARGB) with GDI+.
bool WritePng(const std::wstring& path, int width, int height, const std::vector<DWORD>& pixels);
// What a window shows in its top-left width x height pixels (client DC, after UpdateWindow), row
// by row as opaque 0xFFRRGGBB, for WritePng.
std::vector<DWORD> CaptureWindowPixels(HWND window, int width, int height);

// 0xAARRGGBB of a pixel of a bitmap that no DC holds (x, y from the top left); 0x12345678 when
// the pixel lies outside it or cannot be read.
DWORD PixelOf(HBITMAP bitmap, int x, int y);
SIZE SizeOf(HBITMAP bitmap);

}  // namespace rf::test
