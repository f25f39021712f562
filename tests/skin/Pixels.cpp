/*
 * Turns lists of pixel words into GDI sections, memory DCs and GDI+ image files, and turns drawn
 * bitmaps and files back into plain vectors that tests can compare. The sections here come from
 * one helper that picks the row order from the bit depth, and the fill step is skipped when the
 * pixel count does not match width times height. GDI may batch drawing calls, so the read-back
 * paths flush before they look at pixel memory. Failures come back as a null handle, false or an
 * empty vector.
 */
#include "tests/skin/Pixels.h"

#include "skin/BitmapUtils.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rf::test {
namespace {

// The sign of the height sets the row order: negative makes 32-bit sections top-down, positive
// leaves 24-bit ones bottom-up. The caller owns the returned handle, and the memory behind bits
// lives only as long as that section.
HBITMAP MakeSection(int width, int height, int bitCount, void** bits) {
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, bitCount == 32 ? -height : height, 1,
                      static_cast<WORD>(bitCount), BI_RGB};
    return ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

HBITMAP MakeSection32(int width, int height, const std::vector<DWORD>& pixels) {
    void* bits = nullptr;
    HBITMAP section = MakeSection(width, height, 32, &bits);
    // Rows of 32-bit pixels need no padding, so one copy fills the whole section.
    if (section && pixels.size() == static_cast<size_t>(width) * height)
        std::memcpy(bits, pixels.data(), pixels.size() * 4);
    return section;
}

HBITMAP MakeSection24(int width, int height, const std::vector<DWORD>& pixels) {
    void* bits = nullptr;
    HBITMAP section = MakeSection(width, height, 24, &bits);
    if (!section || pixels.size() != static_cast<size_t>(width) * height) return section;
    // Rows of a DIB are padded to a multiple of 4 bytes: a width of 3 needs 9 bytes and gets (9 +
    // 3) & ~3 = 12.
    const int stride = (width * 3 + 3) & ~3;
    for (int y = 0; y < height; ++y) {
        // The given top row, y = 0, belongs in the last row of memory.
        BYTE* row = static_cast<BYTE*>(bits) + static_cast<size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const DWORD p = pixels[static_cast<size_t>(y) * width + x];
            row[x * 3] = static_cast<BYTE>(p);   // 0x00RRGGBB: blue is the low byte
            row[x * 3 + 1] = static_cast<BYTE>(p >> 8);
            row[x * 3 + 2] = static_cast<BYTE>(p >> 16);
        }
    }
    return section;
}

std::vector<DWORD> ReadPixels(HBITMAP bitmap) {
    ::GdiFlush();
    const SIZE size = SizeOf(bitmap);
    if (size.cx == 0 || size.cy == 0) return {};
    BITMAPINFO info = {};
    // The negative height asks for the top row first, whatever the bitmap's own row order.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB};
    std::vector<DWORD> pixels(static_cast<size_t>(size.cx) * size.cy);
    WindowDC screen(nullptr);
    // Fewer lines than asked for count as failure, so a partly filled vector is never returned.
    if (::GetDIBits(screen.get(), bitmap, 0, size.cy, pixels.data(), &info, DIB_RGB_COLORS) != size.cy) return {};
    return pixels;
}

Canvas::Canvas(int width, int height, const std::vector<DWORD>& pixels)
    : m_width(width), m_height(height), m_dc(::CreateCompatibleDC(nullptr)) {
    void* bits = nullptr;
    m_section.reset(MakeSection(width, height, 32, &bits));
    m_bits = static_cast<DWORD*>(bits);
    if (m_bits && pixels.size() == static_cast<size_t>(width) * height)
        std::memcpy(m_bits, pixels.data(), pixels.size() * 4);
    // The DC's original bitmap is kept because it has to go back before the section is released.
    if (m_dc && m_section) m_previous = ::SelectObject(m_dc.get(), m_section.get());
}

Canvas::~Canvas() {
    // This runs before the members are destroyed, so the section is no longer selected when its
    // owner lets go of it.
    if (m_previous) ::SelectObject(m_dc.get(), m_previous);
}

std::vector<DWORD> Canvas::Pixels() const {
    ::GdiFlush();
    if (!m_bits) return {};
    return std::vector<DWORD>(m_bits, m_bits + static_cast<size_t>(m_width) * m_height);
}

bool Near(DWORD want, DWORD got, int tolerance) {
    // Alpha is compared too. Going channel by channel matters: 0x0100 and 0x00FF differ by 1 as
    // numbers, but by 255 in blue.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((want >> shift) & 0xFF);
        const int b = static_cast<int>((got >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(value));
    return text;
}

bool WriteImage(const std::wstring& path, const wchar_t* mimeType, int width, int height, DWORD left,
                DWORD right) {
    CLSID encoder;
    if (GetEncoderClsid(mimeType, &encoder) < 0) return false;
    Gdiplus::Bitmap image(width, height, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&image);
    graphics.Clear(Gdiplus::Color(left));
    Gdiplus::SolidBrush brush{Gdiplus::Color(right)};
    // With an odd width the right part gets the extra column: for 5, columns 0 and 1 stay left and
    // 2 to 4 are filled.
    graphics.FillRectangle(&brush, width / 2, 0, width - width / 2, height);
    return image.GetLastStatus() == Gdiplus::Ok && image.Save(path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
}

bool WritePngPixels(const std::wstring& path, int width, int height, const std::vector<DWORD>& pixels) {
    CLSID encoder;
    if (pixels.size() != static_cast<size_t>(width) * height || GetEncoderClsid(L"image/png", &encoder) < 0)
        return false;
    // GDI+ uses this buffer in place instead of copying it, so it is declared before the image and
    // outlives it.
    std::vector<DWORD> copy = pixels;
    Gdiplus::Bitmap image(width, height, width * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(copy.data()));
    return image.GetLastStatus() == Gdiplus::Ok && image.Save(path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
}

std::vector<BYTE> ReadFileBytes(const std::wstring& path) {
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return {};
    LARGE_INTEGER size = {};
    // The limit of 268435456 bytes also keeps the size within the DWORD that ReadFile takes.
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart > (1 << 28)) return {};
    std::vector<BYTE> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file skips the read and gives an empty vector, the same result as a failure.
    if (!bytes.empty() && (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size()))
        return {};
    return bytes;
}

}  // namespace rf::test
