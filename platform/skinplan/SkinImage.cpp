#include "platform/skinplan/SkinImage.h"

#include "platform/base/Unique.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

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

HBITMAP CopyDib32(HBITMAP source) {
    DIBSECTION section = {};
    if (!source || ::GetObjectW(source, sizeof(section), &section) != sizeof(section) || !section.dsBm.bmBits ||
        section.dsBm.bmBitsPixel != 32)
        return nullptr;
    const int width = section.dsBm.bmWidth;
    const int height = section.dsBm.bmHeight;
    void* bits = nullptr;
    HBITMAP copy = CreateDib32(width, height, &bits);
    if (!copy) return nullptr;
    ::GdiFlush();
    // Row for row in memory order: the source is top-down like the copy (GetObject cannot say
    // so: Wine answers a positive height for a top-down section).
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(bits) + row * y,
                    static_cast<const BYTE*>(section.dsBm.bmBits) + static_cast<size_t>(section.dsBm.bmWidthBytes) * y,
                    row);
    return copy;
}

namespace {

const BLENDFUNCTION kBlend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
// Tiles smaller than this are first laid side by side into one larger tile, so a tiny image
// over a large area costs a few hundred blends, not millions.
constexpr LONG kMinTileSide = 256;
// Rows resampled per pass when a stretch reaches past the clip box: bounds the scratch bitmap.
constexpr LONG kStretchStripRows = 256;

LONGLONG FloorDiv(LONGLONG a, LONGLONG b) {
    const LONGLONG q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The image's pixels, top-down 32-bit premultiplied: straight from the DIB section when it is
// one (all images of the layout library are), else copied out.
class SourcePixels {
public:
    // topDown: the caller knows a 32-bit DIB section of the image is top-down (CreateDib32 made
    // it). GetObject cannot tell: Wine answers a positive height for a top-down section.
    SourcePixels(HDC dc, HBITMAP image, SIZE size, bool topDown) : m_size(size) {
        DIBSECTION section = {};
        if (::GetObjectW(image, sizeof(section), &section) == sizeof(section) && section.dsBm.bmBits &&
            section.dsBm.bmBitsPixel == 32 && section.dsBmih.biCompression == BI_RGB &&
            (topDown || section.dsBmih.biHeight < 0)) {
            ::GdiFlush();
            m_bits = static_cast<const DWORD*>(section.dsBm.bmBits);
            m_stride = section.dsBm.bmWidthBytes / 4;
            return;
        }
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = size.cx;
        info.bmiHeader.biHeight = -size.cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_copy.reset(new (std::nothrow) DWORD[static_cast<size_t>(size.cx) * size.cy]);
        rf::UniqueMemDC screen(dc ? nullptr : ::CreateCompatibleDC(nullptr));
        if (m_copy &&
            ::GetDIBits(dc ? dc : screen.get(), image, 0, size.cy, m_copy.get(), &info, DIB_RGB_COLORS) == size.cy) {
            m_bits = m_copy.get();
            m_stride = size.cx;
        }
    }
    explicit operator bool() const { return m_bits != nullptr; }
    DWORD At(LONG x, LONG y) const { return m_bits[static_cast<size_t>(y) * m_stride + x]; }

private:
    SIZE m_size;
    const DWORD* m_bits = nullptr;
    LONG m_stride = 0;
    std::unique_ptr<DWORD[]> m_copy;
};

// A stretch whose target reaches past the visible part: each visible pixel takes the source
// pixel its centre falls on, a strip of rows at a time, so the work and the scratch bitmap
// follow what shows, not the target's size.
bool StretchVisible(HDC dc, HBITMAP image, SIZE size, const RECT& target, const RECT& visible) {
    SourcePixels source(dc, image, size, false);
    if (!source) return false;
    const LONGLONG tw = static_cast<LONGLONG>(target.right) - target.left;
    const LONGLONG th = static_cast<LONGLONG>(target.bottom) - target.top;
    const LONG vw = visible.right - visible.left;
    std::unique_ptr<LONG[]> columns(new (std::nothrow) LONG[vw]);
    if (!columns) return false;
    for (LONG x = 0; x < vw; ++x) {
        const LONGLONG offset = static_cast<LONGLONG>(visible.left) + x - target.left;
        columns[x] = static_cast<LONG>(std::min<LONGLONG>((2 * offset + 1) * size.cx / (2 * tw), size.cx - 1));
    }
    bool ok = true;
    for (LONG top = visible.top; top < visible.bottom; top += kStretchStripRows) {
        const LONG rows = std::min(kStretchStripRows, visible.bottom - top);
        void* bits = nullptr;
        rf::UniqueBitmap strip(CreateDib32(vw, rows, &bits));
        rf::UniqueMemDC stripDc(::CreateCompatibleDC(dc));
        if (!strip || !stripDc) return false;
        DWORD* out = static_cast<DWORD*>(bits);
        for (LONG y = 0; y < rows; ++y) {
            const LONGLONG offset = static_cast<LONGLONG>(top) + y - target.top;
            const LONG sy = static_cast<LONG>(std::min<LONGLONG>((2 * offset + 1) * size.cy / (2 * th), size.cy - 1));
            DWORD* row = out + static_cast<size_t>(y) * vw;
            for (LONG x = 0; x < vw; ++x) row[x] = source.At(columns[x], sy);
        }
        SelectedObject selected(stripDc.get(), strip.get());
        ok = ::AlphaBlend(dc, visible.left, top, vw, rows, stripDc.get(), 0, 0, vw, rows, kBlend) && ok;
    }
    return ok;
}

// Tiles from the target's top left, only those that meet the visible part.
bool TileVisible(HDC dc, HDC source, SIZE size, const RECT& target, const RECT& visible) {
    // A small image is laid out into a larger tile of whole copies first (copied, not blended,
    // so the larger tile holds exactly the pixels of its copies).
    SIZE tile = size;
    const bool isSmall = size.cx < kMinTileSide || size.cy < kMinTileSide;
    const SIZE bigSize = {size.cx * ((kMinTileSide + size.cx - 1) / size.cx),
                          size.cy * ((kMinTileSide + size.cy - 1) / size.cy)};
    rf::UniqueBitmap big(isSmall ? CreateDib32(bigSize.cx, bigSize.cy, nullptr) : nullptr);
    rf::UniqueMemDC bigDc(big ? ::CreateCompatibleDC(dc) : nullptr);
    std::optional<SelectedObject> selected;
    HDC from = source;
    if (big && bigDc) {
        selected.emplace(bigDc.get(), big.get());
        for (LONG y = 0; y < bigSize.cy; y += size.cy)
            for (LONG x = 0; x < bigSize.cx; x += size.cx)
                ::BitBlt(bigDc.get(), x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
        from = bigDc.get();
        tile = bigSize;
    }
    const LONGLONG x0 = target.left + FloorDiv(static_cast<LONGLONG>(visible.left) - target.left, tile.cx) * tile.cx;
    const LONGLONG y0 = target.top + FloorDiv(static_cast<LONGLONG>(visible.top) - target.top, tile.cy) * tile.cy;
    bool ok = true;
    for (LONGLONG y = y0; y < visible.bottom; y += tile.cy)
        for (LONGLONG x = x0; x < visible.right; x += tile.cx)
            ok = ::AlphaBlend(dc, static_cast<int>(x), static_cast<int>(y), tile.cx, tile.cy, from, 0, 0, tile.cx,
                              tile.cy, kBlend) &&
                 ok;
    return ok;
}

// Source over, both premultiplied: d = s + d * (255 - a) / 255 per channel, rounded.
inline DWORD Over(DWORD s, DWORD d) {
    const DWORD a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    const DWORD inv = 255 - a;
    DWORD rb = (d & 0x00FF00FFu) * inv + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    DWORD ag = ((d >> 8) & 0x00FF00FFu) * inv + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return s + rb + ag;
}

}  // namespace

bool VisiblePart(HDC dc, const RECT& target, RECT* visible) {
    RECT clip;
    if (!dc || target.right <= target.left || target.bottom <= target.top) return false;
    if (::GetClipBox(dc, &clip) == ERROR) return false;
    return ::IntersectRect(visible, &target, &clip) != FALSE;
}

bool BlendImage(const Pixels32& surface, HBITMAP image, const RECT& target, DrawMode mode) {
    SIZE size = {};
    if (!surface.bits || target.right <= target.left || target.bottom <= target.top || !GetBitmapSize(image, &size))
        return false;
    const RECT whole = {0, 0, surface.width, surface.height};
    RECT visible;
    if (!::IntersectRect(&visible, &target, &whole)) return true;
    const LONGLONG tw = static_cast<LONGLONG>(target.right) - target.left;
    const LONGLONG th = static_cast<LONGLONG>(target.bottom) - target.top;
    LONGLONG originX = target.left, originY = target.top;
    if (mode == DrawMode::Center) {
        originX = target.left + (tw - size.cx) / 2;
        originY = target.top + (th - size.cy) / 2;
        const RECT placed = {static_cast<LONG>(std::max<LONGLONG>(originX, LONG_MIN)),
                             static_cast<LONG>(std::max<LONGLONG>(originY, LONG_MIN)),
                             static_cast<LONG>(std::min<LONGLONG>(originX + size.cx, LONG_MAX)),
                             static_cast<LONG>(std::min<LONGLONG>(originY + size.cy, LONG_MAX))};
        if (!::IntersectRect(&visible, &visible, &placed)) return true;
    }
    SourcePixels source(nullptr, image, size, true);
    if (!source) return false;
    auto map = [mode](LONGLONG offset, LONGLONG extent, LONG side) -> LONG {
        if (mode == DrawMode::Stretch)
            return static_cast<LONG>(std::min<LONGLONG>((2 * offset + 1) * side / (2 * extent), side - 1));
        if (mode == DrawMode::Tile) return static_cast<LONG>(offset % side);
        return static_cast<LONG>(offset);
    };
    const LONG vw = visible.right - visible.left;
    std::unique_ptr<LONG[]> columns(new (std::nothrow) LONG[vw]);
    if (!columns) return false;
    for (LONG x = 0; x < vw; ++x) columns[x] = map(visible.left + x - originX, tw, size.cx);
    for (LONG y = visible.top; y < visible.bottom; ++y) {
        const LONG sy = map(y - originY, th, size.cy);
        DWORD* row = surface.bits + static_cast<size_t>(y) * surface.width + visible.left;
        for (LONG x = 0; x < vw; ++x) row[x] = Over(source.At(columns[x], sy), row[x]);
    }
    return true;
}

bool DrawImage(HDC dc, HBITMAP image, const RECT& target, DrawMode mode) {
    SIZE size = {};
    if (!dc || target.right <= target.left || target.bottom <= target.top || !GetBitmapSize(image, &size)) return false;
    RECT visible;
    if (!VisiblePart(dc, target, &visible)) return true;   // nothing of it shows

    UniqueMemDC source(::CreateCompatibleDC(dc));
    if (!source) return false;
    SelectedObject selected(source.get(), image);

    if (mode == DrawMode::Stretch) {
        // The whole target shows: one blend, the system's own scaling.
        if (::EqualRect(&visible, &target))
            return ::AlphaBlend(dc, target.left, target.top, target.right - target.left, target.bottom - target.top,
                                source.get(), 0, 0, size.cx, size.cy, kBlend) != FALSE;
        return StretchVisible(dc, image, size, target, visible);
    }

    // Tiles and a centred image may reach past the target: clip to it.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, visible.left, visible.top, visible.right, visible.bottom);
    bool ok = true;
    if (mode == DrawMode::Tile) {
        ok = TileVisible(dc, source.get(), size, target, visible);
    } else {
        const LONGLONG x = target.left + (static_cast<LONGLONG>(target.right) - target.left - size.cx) / 2;
        const LONGLONG y = target.top + (static_cast<LONGLONG>(target.bottom) - target.top - size.cy) / 2;
        const RECT placed = {static_cast<LONG>(std::max<LONGLONG>(x, LONG_MIN)),
                             static_cast<LONG>(std::max<LONGLONG>(y, LONG_MIN)),
                             static_cast<LONG>(std::min<LONGLONG>(x + size.cx, LONG_MAX)),
                             static_cast<LONG>(std::min<LONGLONG>(y + size.cy, LONG_MAX))};
        RECT shown;
        if (::IntersectRect(&shown, &placed, &visible))
            ok = ::AlphaBlend(dc, placed.left, placed.top, size.cx, size.cy, source.get(), 0, 0, size.cx, size.cy,
                              kBlend) != FALSE;
    }
    ::RestoreDC(dc, saved);
    return ok;
}

}  // namespace rf::skin
