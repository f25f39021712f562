/*
 * Builds a small skin folder on disk for tests and reads pixels back from windows and bitmaps. The
 * constructor makes the folders, copies the layouts found beside the test program and then writes
 * the images, stopping at the first step that fails. Images are saved through the flat GDI+
 * functions, so GDI+ must be running by then. Readers and writer share the 0xAARRGGBB order.
 */
#include "tests/support/Skinpack.h"

#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

namespace rf::test {
namespace {

namespace gp = Gdiplus::DllExports;

bool PngEncoder(CLSID* clsid) {
    UINT count = 0, bytes = 0;
    if (gp::GdipGetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
    // GDI+ puts the strings the records point to in the same block, so the buffer takes the
    // reported byte count rather than count records, and must outlive the search.
    std::vector<BYTE> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (gp::GdipGetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType && wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            *clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// Keeps the last backslash: Z:\\t\\a.exe gives Z:\\t\\, so a relative name can be appended
// directly.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Both folders need a trailing backslash. Finding no layout at all counts as failure.
bool CopyLayouts(const std::wstring& from, const std::wstring& to) {
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((from + L"*.xml").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    do {
        // The copy stands before "&& ok" so that the remaining files are still copied after one
        // fails.
        ok = ::CopyFileW((from + found.cFileName).c_str(), (to + found.cFileName).c_str(), FALSE) && ok;
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return ok;
}

}  // namespace

std::vector<DWORD> CaptureWindowPixels(HWND window, int width, int height) {
    std::vector<DWORD> pixels;
    ::UpdateWindow(window);
    HDC dc = ::GetDC(window);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            // COLORREF holds red in its low byte, so red and blue change places: pure red
            // 0x000000FF becomes 0xFFFF0000.
            pixels.push_back(0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }
    ::ReleaseDC(window, dc);
    return pixels;
}

bool WritePng(const std::wstring& path, int width, int height, const std::vector<DWORD>& pixels) {
    // GDI+ reads width * height pixels from the bare pointer, so a shorter vector would be read
    // past its end.
    if (pixels.size() != static_cast<size_t>(width) * height) return false;
    CLSID png;
    if (!PngEncoder(&png)) return false;
    // The bitmap uses this memory without copying it, so the copy has to live until
    // GdipDisposeImage.
    std::vector<DWORD> copy = pixels;
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (gp::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(copy.data()), &bitmap) != Gdiplus::Ok)
        return false;
    const bool ok = gp::GdipSaveImageToFile(bitmap, path.c_str(), &png, nullptr) == Gdiplus::Ok;
    gp::GdipDisposeImage(bitmap);
    return ok;
}

// m_scratch is declared before m_folder, so its path exists when m_folder is built from it.
TestSkinpack::TestSkinpack() : m_folder(m_scratch / L"Skinpack\\") {
    const std::wstring common = m_folder + L"Common\\";
    m_ok = ::CreateDirectoryW(m_folder.c_str(), nullptr) && ::CreateDirectoryW(common.c_str(), nullptr) &&
           CopyLayouts(ProgramFolder() + L"Skinpack\\", m_folder) &&
           WritePng(common + L"red.png", 4, 4, std::vector<DWORD>(16, kRed)) &&
           WritePng(common + L"blue.png", 4, 4, std::vector<DWORD>(16, kBlue)) &&
           WritePng(common + L"half.png", 4, 4, std::vector<DWORD>(16, kHalfWhite)) &&
           WritePng(common + L"quad.png", 2, 2, {kRed, kGreen, kBlue, kWhite}) &&
           WritePng(common + L"strip.png", 8, 2,
                    {kRed, kRed, kGreen, kGreen, kBlue, kBlue, kWhite, kWhite,
                     kRed, kRed, kGreen, kGreen, kBlue, kBlue, kWhite, kWhite}) &&
           // Outside the skin folder: layouts must not reach it.
           WritePng(m_scratch / L"outside.png", 2, 2, std::vector<DWORD>(4, kGreen));
    // Marks the running test as failed without throwing by default; ok() tells the caller whether
    // the folder is complete.
    if (!m_ok) ADD_FAILURE() << "cannot build the test Skinpack, error " << ::GetLastError();
}

DWORD PixelOf(HBITMAP bitmap, int x, int y) {
    ::GdiFlush();
    // A null bitmap has size 0 x 0, so every coordinate is then outside.
    const SIZE size = SizeOf(bitmap);
    if (x < 0 || y < 0 || x >= size.cx || y >= size.cy) return 0x12345678;
    // GetDIBits in a top-down layout of our own: DIBSECTION does not say reliably which way the
    // rows of a section run.
    BITMAPINFO info = {};
    // The negative height asks for the top row first, which makes y * width + x the right index:
    // (1, 2) in a bitmap 4 wide is element 9.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB};
    std::vector<DWORD> pixels(static_cast<size_t>(size.cx) * size.cy);
    HDC screen = ::GetDC(nullptr);
    const int rows = ::GetDIBits(screen, bitmap, 0, size.cy, pixels.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (rows != size.cy) return 0x12345678;
    return pixels[static_cast<size_t>(y) * size.cx + x];
}

SIZE SizeOf(HBITMAP bitmap) {
    BITMAP info = {};
    if (!bitmap || ::GetObjectW(bitmap, sizeof(info), &info) != sizeof(info)) return {0, 0};
    // The height is returned without its sign, so callers can use it as a row count.
    return {info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

}  // namespace rf::test
