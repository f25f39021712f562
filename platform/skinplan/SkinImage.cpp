#include "platform/skinplan/SkinImage.h"

#include "platform/base/Unique.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cstring>

namespace rf::skin {
namespace {

namespace gp = Gdiplus::DllExports;

struct GdipBitmapOwner {
    Gdiplus::GpBitmap* bitmap = nullptr;
    ~GdipBitmapOwner() {
        if (bitmap) gp::GdipDisposeImage(bitmap);
    }
};

}  // namespace

HBITMAP CreateDib32(int width, int height, void** bits) {
    if (width <= 0 || height <= 0) return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;   // top-down: row 0 first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap) return nullptr;
    if (bits) *bits = pixels;
    return bitmap;
}

HBITMAP DecodeImage(const wchar_t* path, const RECT* part) {
    if (!path || !*path) return nullptr;
    GdipBitmapOwner source;
    if (gp::GdipCreateBitmapFromFile(path, &source.bitmap) != Gdiplus::Ok || !source.bitmap) return nullptr;
    UINT width = 0, height = 0;
    if (gp::GdipGetImageWidth(source.bitmap, &width) != Gdiplus::Ok ||
        gp::GdipGetImageHeight(source.bitmap, &height) != Gdiplus::Ok || width == 0 || height == 0)
        return nullptr;

    RECT take = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    if (part) {
        const RECT whole = take;
        if (!::IntersectRect(&take, part, &whole)) return nullptr;
    }
    const int cx = take.right - take.left;
    const int cy = take.bottom - take.top;

    Gdiplus::GpRect lockRect(take.left, take.top, cx, cy);
    Gdiplus::BitmapData data = {};
    if (gp::GdipBitmapLockBits(source.bitmap, &lockRect, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB,
                               &data) != Gdiplus::Ok)
        return nullptr;
    void* bits = nullptr;
    HBITMAP dib = CreateDib32(cx, cy, &bits);
    if (dib) {
        const BYTE* from = static_cast<const BYTE*>(data.Scan0);
        BYTE* to = static_cast<BYTE*>(bits);
        for (int y = 0; y < cy; ++y)
            std::memcpy(to + static_cast<size_t>(y) * cx * 4, from + static_cast<ptrdiff_t>(y) * data.Stride,
                        static_cast<size_t>(cx) * 4);
    }
    gp::GdipBitmapUnlockBits(source.bitmap, &data);
    return dib;
}

bool GetBitmapSize(HBITMAP bitmap, SIZE* size) {
    BITMAP info = {};
    if (!bitmap || ::GetObjectW(bitmap, sizeof(info), &info) != sizeof(info)) return false;
    size->cx = info.bmWidth;
    size->cy = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    return size->cx > 0 && size->cy > 0;
}

bool DrawImage(HDC dc, HBITMAP image, const RECT& target, DrawMode mode) {
    SIZE size = {};
    const int tw = target.right - target.left;
    const int th = target.bottom - target.top;
    if (!dc || tw <= 0 || th <= 0 || !GetBitmapSize(image, &size)) return false;

    UniqueMemDC source(::CreateCompatibleDC(dc));
    if (!source) return false;
    SelectedObject selected(source.get(), image);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};

    if (mode == DrawMode::Stretch)
        return ::AlphaBlend(dc, target.left, target.top, tw, th, source.get(), 0, 0, size.cx, size.cy, blend) != FALSE;

    // Tiles and a centred image may reach past the target: clip to it.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, target.left, target.top, target.right, target.bottom);
    bool ok = true;
    if (mode == DrawMode::Tile) {
        for (int y = target.top; y < target.bottom; y += size.cy)
            for (int x = target.left; x < target.right; x += size.cx)
                ok = ::AlphaBlend(dc, x, y, size.cx, size.cy, source.get(), 0, 0, size.cx, size.cy, blend) && ok;
    } else {
        const int x = target.left + (tw - size.cx) / 2;
        const int y = target.top + (th - size.cy) / 2;
        ok = ::AlphaBlend(dc, x, y, size.cx, size.cy, source.get(), 0, 0, size.cx, size.cy, blend) != FALSE;
    }
    ::RestoreDC(dc, saved);
    return ok;
}

}  // namespace rf::skin
