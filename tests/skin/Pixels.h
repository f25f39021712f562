// Pixel fixtures for the bitmap tests: sections with chosen pixels, memory DCs over them, and
// pixel read-back. Pixels are 0xAARRGGBB words (bytes blue, green, red, alpha in memory).
#pragma once

#include "platform/base/Unique.h"
#include "tests/support/Skinpack.h"  // SizeOf, PixelOf

#include <windows.h>

#include <string>
#include <vector>

namespace rf::test {

// A top-down 32-bit section of width x height holding pixels row by row.
HBITMAP MakeSection32(int width, int height, const std::vector<DWORD>& pixels);
// A bottom-up 24-bit section; pixels are given top row first, as 0x00RRGGBB.
HBITMAP MakeSection24(int width, int height, const std::vector<DWORD>& pixels);

// Every pixel of a bitmap that no DC holds, top row first; empty when it cannot be read.
std::vector<DWORD> ReadPixels(HBITMAP bitmap);

// A memory DC with a 32-bit section of its own selected, filled with the given pixels.
class Canvas {
public:
    Canvas(int width, int height, const std::vector<DWORD>& pixels);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc.get(); }
    // The section's pixels now, top row first.
    std::vector<DWORD> Pixels() const;
    DWORD At(int x, int y) const { return Pixels()[static_cast<size_t>(y) * m_width + x]; }

private:
    int m_width;
    int m_height;
    UniqueBitmap m_section;
    UniqueMemDC m_dc;
    HGDIOBJ m_previous = nullptr;
    DWORD* m_bits = nullptr;
};

// Each channel of two 0xAARRGGBB words within tolerance of each other.
bool Near(DWORD want, DWORD got, int tolerance);
std::string Hex(DWORD value);

// Writes a GDI+ image of width x height in the format of mimeType; the image is left half left,
// right half right (straight 0xAARRGGBB). Needs GDI+ running.
bool WriteImage(const std::wstring& path, const wchar_t* mimeType, int width, int height, DWORD left,
                DWORD right);
// Writes pixels (straight 0xAARRGGBB, row by row) as a PNG.
bool WritePngPixels(const std::wstring& path, int width, int height, const std::vector<DWORD>& pixels);
std::vector<BYTE> ReadFileBytes(const std::wstring& path);

}  // namespace rf::test
