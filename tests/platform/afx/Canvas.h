// Helpers of the GDI tests. Canvas: a memory DC over a 32-bit top-down DIB section, so drawing
// can be checked pixel by pixel.
#pragma once

#include <afxwin.h>

#include <gtest/gtest.h>

class Canvas {
public:
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : m_width(width), m_height(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap.Attach(::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0));
        m_bits = static_cast<DWORD*>(bits);
        m_dc.CreateCompatibleDC(NULL);
        m_old = ::SelectObject(m_dc, m_bitmap);
        m_dc.FillSolidRect(0, 0, width, height, fill);
    }
    ~Canvas() { ::SelectObject(m_dc, m_old); }

    CDC& dc() { return m_dc; }
    CBitmap& bitmap() { return m_bitmap; }
    bool ok() const { return m_bits && m_dc.m_hDC; }

    // The device pixel at (x, y), whatever the DC's map mode.
    COLORREF At(int x, int y) const {
        ::GdiFlush();
        const DWORD bgr = m_bits[y * m_width + x];
        return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
    }
    // How many device pixels inside r have colour c.
    int Count(const RECT& r, COLORREF c) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += At(x, y) == c;
        return n;
    }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width, m_height;
    CBitmap m_bitmap;
    CDC m_dc;
    DWORD* m_bits = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Frees the wrappers a test made, so the next one starts with none.
class TempMapScope {
public:
    ~TempMapScope() {
        CGdiObject::DeleteTempMap();
        CDC::DeleteTempMap();
    }
};

// Prints a COLORREF as 0xRRGGBB so failures read naturally.
struct Rgb {
    COLORREF c;
    bool operator==(const Rgb& o) const { return c == o.c; }
    bool operator!=(const Rgb& o) const { return c != o.c; }
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& rgb) {
    char text[16];
    snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(rgb.c), GetGValue(rgb.c), GetBValue(rgb.c));
    return os << text;
}
