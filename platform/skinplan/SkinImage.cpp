#include "platform/skinplan/SkinImage.h"

#include "platform/base/Unique.h"

#include <objidl.h>
#include <gdiplus.h>

#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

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

SkinFileObserver g_skinFileObserver = nullptr;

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

namespace {

// The whole image, decoded.
HBITMAP DecodeWhole(const wchar_t* path) {
    GdipBitmapOwner source;
    if (gp::GdipCreateBitmapFromFile(path, &source.bitmap) != Gdiplus::Ok || !source.bitmap) return nullptr;
    UINT width = 0, height = 0;
    if (gp::GdipGetImageWidth(source.bitmap, &width) != Gdiplus::Ok ||
        gp::GdipGetImageHeight(source.bitmap, &height) != Gdiplus::Ok || width == 0 || height == 0 ||
        width > INT_MAX / 4 || height > INT_MAX)
        return nullptr;
    const int cx = static_cast<int>(width), cy = static_cast<int>(height);
    Gdiplus::GpRect lockRect(0, 0, cx, cy);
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

// A new DIB of part (clipped to the image) of a top-down 32-bit one; null when nothing is left.
HBITMAP CopyPart(HBITMAP whole, const RECT* part) {
    DIBSECTION section = {};
    if (::GetObjectW(whole, sizeof(section), &section) != sizeof(section) || !section.dsBm.bmBits) return nullptr;
    RECT take = {0, 0, section.dsBm.bmWidth, section.dsBm.bmHeight < 0 ? -section.dsBm.bmHeight
                                                                          : section.dsBm.bmHeight};
    if (part) {
        const RECT image = take;
        if (!::IntersectRect(&take, part, &image)) return nullptr;
    }
    const int cx = take.right - take.left, cy = take.bottom - take.top;
    void* bits = nullptr;
    HBITMAP copy = CreateDib32(cx, cy, &bits);
    if (!copy) return nullptr;
    ::GdiFlush();
    const BYTE* from = static_cast<const BYTE*>(section.dsBm.bmBits);
    const size_t stride = static_cast<size_t>(section.dsBm.bmWidthBytes);
    for (int y = 0; y < cy; ++y)
        std::memcpy(static_cast<BYTE*>(bits) + static_cast<size_t>(y) * cx * 4,
                    from + stride * (take.top + y) + static_cast<size_t>(take.left) * 4, static_cast<size_t>(cx) * 4);
    return copy;
}

struct DecodedImage {
    std::wstring path;   // lower case
    FILETIME written;
    ULONGLONG size;
    size_t bytes;
    ULONGLONG used;
    rf::UniqueBitmap pixels;
};

struct DecodedCache {
    SRWLOCK lock = SRWLOCK_INIT;
    std::vector<DecodedImage> images;
    size_t bytes = 0;
    ULONGLONG clock = 0;
};

DecodedCache& Decoded() {
    static DecodedCache cache;
    return cache;
}

class ExclusiveLock {
public:
    explicit ExclusiveLock(SRWLOCK* lock) : m_lock(lock) { ::AcquireSRWLockExclusive(lock); }
    ~ExclusiveLock() { ::ReleaseSRWLockExclusive(m_lock); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    SRWLOCK* m_lock;
};

}  // namespace

HBITMAP DecodeImage(const wchar_t* path, const RECT* part) {
    if (!path || !*path) return nullptr;
    WIN32_FILE_ATTRIBUTE_DATA facts = {};
    if (!::GetFileAttributesExW(path, GetFileExInfoStandard, &facts) ||
        (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return nullptr;
    const ULONGLONG size = (static_cast<ULONGLONG>(facts.nFileSizeHigh) << 32) | facts.nFileSizeLow;
    std::wstring key = path;
    for (wchar_t& c : key) c = static_cast<wchar_t>(std::towlower(c));
    const auto same = [&](const DecodedImage& image) {
        return image.path == key && image.size == size &&
               ::CompareFileTime(&image.written, &facts.ftLastWriteTime) == 0;
    };
    DecodedCache& cache = Decoded();
    {
        ExclusiveLock hold(&cache.lock);
        for (DecodedImage& image : cache.images)
            if (same(image)) {
                image.used = ++cache.clock;
                return CopyPart(image.pixels.get(), part);
            }
    }
    ReportSkinFile(SkinFile::Image, path);
    rf::UniqueBitmap whole(DecodeWhole(path));
    if (!whole) return nullptr;
    HBITMAP result = CopyPart(whole.get(), part);
    SIZE extent = {};
    GetBitmapSize(whole.get(), &extent);
    const size_t bytes = static_cast<size_t>(extent.cx) * static_cast<size_t>(extent.cy) * 4;
    if (bytes > kDecodedCacheBytes) return result;
    ExclusiveLock hold(&cache.lock);
    // Another thread may have kept it meanwhile; an older version of the file goes.
    for (size_t i = cache.images.size(); i-- > 0;)
        if (cache.images[i].path == key) {
            cache.bytes -= cache.images[i].bytes;
            cache.images.erase(cache.images.begin() + static_cast<ptrdiff_t>(i));
        }
    while (cache.bytes + bytes > kDecodedCacheBytes && !cache.images.empty()) {
        const auto oldest = std::min_element(cache.images.begin(), cache.images.end(),
                                             [](const DecodedImage& a, const DecodedImage& b) { return a.used < b.used; });
        cache.bytes -= oldest->bytes;
        cache.images.erase(oldest);
    }
    try {
        cache.images.push_back({std::move(key), facts.ftLastWriteTime, size, bytes, ++cache.clock, std::move(whole)});
        cache.bytes += bytes;
    } catch (const std::bad_alloc&) {
        // Not kept: the next call decodes again.
    }
    return result;
}

void ClearDecodedImages() {
    DecodedCache& cache = Decoded();
    std::vector<DecodedImage> gone;
    {
        ExclusiveLock hold(&cache.lock);
        gone.swap(cache.images);
        cache.bytes = 0;
    }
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
    const DWORD* Row(LONG y) const { return m_bits + static_cast<size_t>(y) * m_stride; }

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

// Over on a row, four pixels at a time with the very arithmetic of Over: each channel
// (d * (255 - a) + 128), plus itself shifted down 8, shifted down 8, in 16-bit lanes that never
// overflow (at most 65,407); the sum with s is a 32-bit one, as above.
void OverRow(DWORD* row, const DWORD* from, LONG count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    LONG x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i alpha = _mm_and_si128(s, alphas);
        __m128i* to = reinterpret_cast<__m128i*>(row + x);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphas)) == 0xFFFF) {
            _mm_storeu_si128(to, s);
            continue;
        }
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        const __m128i d = _mm_loadu_si128(to);
        __m128i a = _mm_srli_epi32(s, 24);
        a = _mm_or_si128(a, _mm_slli_epi32(a, 16));   // each pixel's alpha in both 16-bit halves
        const __m128i invLow = _mm_sub_epi16(full, _mm_unpacklo_epi32(a, a));
        const __m128i invHigh = _mm_sub_epi16(full, _mm_unpackhi_epi32(a, a));
        __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), invLow), half);
        __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), invHigh), half);
        low = _mm_srli_epi16(_mm_add_epi16(low, _mm_srli_epi16(low, 8)), 8);
        high = _mm_srli_epi16(_mm_add_epi16(high, _mm_srli_epi16(high, 8)), 8);
        const __m128i over = _mm_add_epi32(s, _mm_packus_epi16(low, high));
        // Alpha 0 leaves the pixel as it was, whatever the colour channels hold.
        _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, over)));
    }
    for (; x < count; ++x) row[x] = Over(from[x], row[x]);
}

}  // namespace

bool VisiblePart(HDC dc, const RECT& target, RECT* visible) {
    RECT clip;
    if (!dc || target.right <= target.left || target.bottom <= target.top) return false;
    if (::GetClipBox(dc, &clip) == ERROR) return false;
    return ::IntersectRect(visible, &target, &clip) != FALSE;
}

namespace {

// Where one layer lands on a surface: exactly the pixels it writes, and how each finds the source
// pixel it takes.
struct Placed {
    const SourcePixels* source = nullptr;
    SIZE size = {0, 0};
    DrawMode mode = DrawMode::Stretch;
    RECT visible = {0, 0, 0, 0};
    LONGLONG originX = 0, originY = 0, tw = 0, th = 0;
    bool drawn = false;
    bool opaque = false;   // known: every source pixel it takes has alpha 255
};

LONG MapOffset(DrawMode mode, LONGLONG offset, LONGLONG extent, LONG side) {
    if (mode == DrawMode::Stretch)
        return static_cast<LONG>(std::min<LONGLONG>((2 * offset + 1) * side / (2 * extent), side - 1));
    if (mode == DrawMode::Tile) return static_cast<LONG>(offset % side);
    return static_cast<LONG>(offset);
}

// False when the layer writes no pixel of the surface.
bool Place(const Pixels32& surface, SIZE size, const RECT& target, DrawMode mode, Placed* out) {
    const RECT whole = {0, 0, surface.width, surface.height};
    RECT visible;
    if (!::IntersectRect(&visible, &target, &whole)) return false;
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
        if (!::IntersectRect(&visible, &visible, &placed)) return false;
    }
    out->size = size;
    out->mode = mode;
    out->visible = visible;
    out->originX = originX;
    out->originY = originY;
    out->tw = tw;
    out->th = th;
    return true;
}

// The source column of each visible column; columns holds the surface's width.
void MapColumns(const Placed& p, LONG* columns) {
    const LONG vw = p.visible.right - p.visible.left;
    for (LONG x = 0; x < vw; ++x) columns[x] = MapOffset(p.mode, p.visible.left + x - p.originX, p.tw, p.size.cx);
}

// Whether every source pixel the layer takes is opaque. Reads each source row once and, tiled,
// one period of rows and columns: never more than the layer would blend.
bool TakesOnlyOpaque(const Placed& p, LONG* columns) {
    MapColumns(p, columns);
    LONG vw = p.visible.right - p.visible.left;
    LONG vh = p.visible.bottom - p.visible.top;
    if (p.mode == DrawMode::Tile) {
        vw = std::min(vw, p.size.cx);
        vh = std::min(vh, p.size.cy);
    }
    LONG previous = -1;
    for (LONG y = 0; y < vh; ++y) {
        const LONG sy = MapOffset(p.mode, p.visible.top + y - p.originY, p.th, p.size.cy);
        if (sy == previous) continue;
        previous = sy;
        const DWORD* from = p.source->Row(sy);
        DWORD all = 0xFF000000u;
        for (LONG x = 0; x < vw; ++x) all &= from[columns[x]];
        if ((all >> 24) != 0xFF) return false;
    }
    return true;
}

// What drawing a layer needs, for rows up to a given width.
struct Scratch {
    explicit Scratch(LONG width) : columns(new (std::nothrow) LONG[width]), row(new (std::nothrow) DWORD[width]) {}
    explicit operator bool() const { return columns && row; }
    std::unique_ptr<LONG[]> columns;   // the source column of each visible column
    std::unique_ptr<DWORD[]> row;      // a source row laid out as the visible columns take it
};

// Source over, row by row. An opaque layer only copies: a row that takes the same source row as
// the one above it is that row again. Otherwise the source row is laid out once for all the
// rows that take it (a centred one is taken as it lies).
void Draw(const Pixels32& surface, const Placed& p, Scratch& scratch) {
    LONG* const columns = scratch.columns.get();
    MapColumns(p, columns);
    const LONG vw = p.visible.right - p.visible.left;
    LONG previous = -1;
    for (LONG y = p.visible.top; y < p.visible.bottom; ++y) {
        const LONG sy = MapOffset(p.mode, y - p.originY, p.th, p.size.cy);
        DWORD* row = surface.bits + static_cast<size_t>(y) * surface.width + p.visible.left;
        const DWORD* from = p.source->Row(sy);
        if (p.opaque) {
            if (sy == previous) std::memcpy(row, row - surface.width, static_cast<size_t>(vw) * 4);
            else
                for (LONG x = 0; x < vw; ++x) row[x] = from[columns[x]];
        } else if (p.mode == DrawMode::Center) {
            OverRow(row, from + columns[0], vw);
        } else {
            if (sy != previous)
                for (LONG x = 0; x < vw; ++x) scratch.row[x] = from[columns[x]];
            OverRow(row, scratch.row.get(), vw);
        }
        previous = sy;
    }
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A surface past the caches is filled with stores that go around them: it is read again only
// where layers blend, and a fill through the caches first reads every line it writes.
constexpr size_t kStreamedFillPixels = 1u << 20;

void Fill(const Pixels32& surface, DWORD fill) {
    const size_t count = static_cast<size_t>(surface.width) * surface.height;
    DWORD* bits = surface.bits;
    if (count < kStreamedFillPixels) {
        std::fill_n(bits, count, fill);
        return;
    }
    size_t head = 0;
    while (head < count && (reinterpret_cast<uintptr_t>(bits + head) & 15) != 0) bits[head++] = fill;
    const __m128i four = _mm_set1_epi32(static_cast<int>(fill));
    size_t at = head;
    for (; at + 16 <= count; at += 16) {
        __m128i* to = reinterpret_cast<__m128i*>(bits + at);
        _mm_stream_si128(to, four);
        _mm_stream_si128(to + 1, four);
        _mm_stream_si128(to + 2, four);
        _mm_stream_si128(to + 3, four);
    }
    _mm_sfence();
    std::fill_n(bits + at, count - at, fill);
}

// The layers as the plain sequence of blends: what ComposeLayers falls back to without memory.
void ComposeOneByOne(const Pixels32& surface, DWORD fill, const BlendLayer* layers, size_t count) {
    Fill(surface, fill);
    for (size_t i = 0; i < count; ++i) BlendImage(surface, layers[i].image, layers[i].target, layers[i].mode);
}

}  // namespace

bool BlendImage(const Pixels32& surface, HBITMAP image, const RECT& target, DrawMode mode) {
    SIZE size = {};
    if (!surface.bits || target.right <= target.left || target.bottom <= target.top || !GetBitmapSize(image, &size))
        return false;
    Placed placed;
    if (!Place(surface, size, target, mode, &placed)) return true;
    SourcePixels source(nullptr, image, size, true);
    if (!source) return false;
    placed.source = &source;
    Scratch scratch(placed.visible.right - placed.visible.left);
    if (!scratch) return false;
    Draw(surface, placed, scratch);
    return true;
}

void ComposeLayers(const Pixels32& surface, DWORD fill, const BlendLayer* layers, size_t count) {
    if (!surface.bits || surface.width <= 0 || surface.height <= 0) return;
    Scratch scratch(surface.width);
    if (!scratch) return ComposeOneByOne(surface, fill, layers, count);
    try {
        // Each bitmap's pixels once, however many layers show it.
        std::unordered_map<HBITMAP, std::unique_ptr<SourcePixels>> sources;
        std::vector<Placed> placed(count);
        for (size_t i = 0; i < count; ++i) {
            const BlendLayer& layer = layers[i];
            SIZE size = {};
            if (layer.target.right <= layer.target.left || layer.target.bottom <= layer.target.top ||
                !GetBitmapSize(layer.image, &size) || !Place(surface, size, layer.target, layer.mode, &placed[i]))
                continue;
            std::unique_ptr<SourcePixels>& source = sources[layer.image];
            if (!source) source = std::make_unique<SourcePixels>(nullptr, layer.image, size, true);
            if (!*source) continue;
            placed[i].source = source.get();
            placed[i].drawn = true;
        }

        // From the last layer back: a layer under a later opaque one leaves no pixel of its own.
        // Opacity is only looked for where it would spare work (one of the layers just before or
        // the fill lies under this one), and only once for layers that take the same pixels. The
        // bounds keep a list of thousands of SDPaint pairs from costing more than it spares.
        constexpr size_t kLookBack = 64;
        constexpr size_t kMaxCovers = 64;
        const RECT whole = {0, 0, surface.width, surface.height};
        std::vector<RECT> covers;
        std::vector<size_t> checked;
        bool fillShows = true;
        for (size_t i = count; i-- > 0;) {
            Placed& p = placed[i];
            if (!p.drawn) continue;
            if (std::any_of(covers.begin(), covers.end(), [&](const RECT& c) { return Inside(p.visible, c); })) {
                p.drawn = false;
                continue;
            }
            bool spares = fillShows && Inside(whole, p.visible);
            for (size_t j = i; j-- > 0 && j + kLookBack >= i && !spares;)
                spares = placed[j].drawn && Inside(placed[j].visible, p.visible);
            if (!spares || covers.size() >= kMaxCovers) continue;
            const auto same = std::find_if(checked.begin(), checked.end(), [&](size_t k) {
                const Placed& q = placed[k];
                return q.source == p.source && q.mode == p.mode && ::EqualRect(&q.visible, &p.visible) &&
                       q.originX == p.originX && q.originY == p.originY && q.tw == p.tw && q.th == p.th;
            });
            p.opaque = same != checked.end() ? placed[*same].opaque : TakesOnlyOpaque(p, scratch.columns.get());
            if (same == checked.end()) checked.push_back(i);
            if (!p.opaque) continue;
            covers.push_back(p.visible);
            if (Inside(whole, p.visible)) fillShows = false;
        }

        if (fillShows) Fill(surface, fill);
        for (const Placed& p : placed)
            if (p.drawn) Draw(surface, p, scratch);
    } catch (const std::bad_alloc&) {
        ComposeOneByOne(surface, fill, layers, count);
    }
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
