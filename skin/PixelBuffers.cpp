/*
 * Works directly on pixel memory: scaling, blurring, keyed copies and blends, bevels and text.
 * Functions that take a header check it with Describe before they touch pixels, and placed images
 * are clipped with Overlap, so the inner loops need no bounds tests. The resizers, AdjustPixel and
 * DarkenBitsByMask take no header and rely on the sizes or offsets the caller gives. Shadows and
 * text share one path: BuildKeyMask turns a picture into a mask of 0 and 255, BlurMask3x3 may
 * soften it, and BlendColourThroughMask paints one colour through it.
 */
#include "skin/PixelBuffers.h"

#include "skin/BitmapExtras.h"

#include "platform/base/Unique.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

namespace {

// A buffer as its header describes it, checked once so the loops below index within it.
struct PixelBuffer {
    BYTE* bits = nullptr;
    int width = 0;
    int height = 0;   // rows, always positive
    int bytes = 0;    // per pixel
    bool topDown = false;

    size_t Stride() const { return static_cast<size_t>(width) * bytes; }
    size_t Size() const { return Stride() * height; }
    BYTE* MemoryRow(int row) const { return bits + static_cast<size_t>(row) * Stride(); }
    // Image rows are top-down whatever the memory order.
    BYTE* ImageRow(int row) const { return MemoryRow(topDown ? row : height - 1 - row); }
    BYTE* Pixel(BYTE* row, int column) const { return row + static_cast<size_t>(column) * bytes; }
};

// Accepts uncompressed buffers of whole bytes per pixel, from minBytes up to 4: a minimum of 3
// admits 24 and 32 bits, a minimum of 1 also 8 and 16. On failure out may already be partly
// filled, so callers use it only after true.
bool Describe(const void* bits, const BITMAPINFOHEADER* header, int minBytes, PixelBuffer* out) {
    if (!bits || !header || header->biSize < sizeof(BITMAPINFOHEADER)) return false;
    if (header->biCompression != BI_RGB && header->biCompression != BI_BITFIELDS) return false;
    const LONG width = header->biWidth;
    const LONG height = header->biHeight;
    const int bitCount = header->biBitCount;
    // LONG_MIN has no positive counterpart, so the negation below would overflow.
    if (width <= 0 || height == 0 || height == LONG_MIN) return false;
    if (bitCount % 8 != 0 || bitCount < 8 * minBytes || bitCount > 32) return false;
    // Sources are described through the same struct; their callers only read through it, which
    // keeps the dropped const harmless.
    out->bits = static_cast<BYTE*>(const_cast<void*>(bits));
    out->width = width;
    out->height = height < 0 ? -height : height;
    out->bytes = bitCount / 8;
    out->topDown = height < 0;
    // A header that names a smaller image size says the buffer is smaller than its rows.
    if (header->biSizeImage != 0 && header->biSizeImage < out->Size()) return false;
    return true;
}

COLORREF ColourAt(const BYTE* pixel) { return RGB(pixel[2], pixel[1], pixel[0]); }

BYTE Channel(COLORREF colour, int index) {
    // Pixel byte order: blue, green, red.
    return index == 0 ? GetBValue(colour) : index == 1 ? GetGValue(colour) : GetRValue(colour);
}

// The range [first, last) of positions p in 0 .. extent for which p - origin lies in 0 .. size:
// where a placed image of that size meets a buffer of that extent. 64-bit so no origin overflows.
struct Span {
    int first;
    int last;
};
// Origin -3, size 10 and extent 5 give 0 to 5; origin 8 in the same extent gives {0, 0}, over
// which a loop runs no time.
Span Overlap(long long origin, long long size, long long extent) {
    const long long first = std::max(0LL, origin);
    const long long last = std::min(extent, origin + size);
    if (first >= last) return {0, 0};
    return {static_cast<int>(first), static_cast<int>(last)};
}

// The steps and accumulators are 64-bit: (srcW << 16) passes 32 bits from 32,768 pixels on.
template <int SrcBytes, bool Bilinear>
void Resample(void* dstBits, const void* srcBits, int dstW, int dstH, int srcW, int srcH, size_t srcStride) {
    if (!dstBits || !srcBits || dstW <= 0 || dstH <= 0 || srcW <= 0 || srcH <= 0) return;
    auto* dst = static_cast<BYTE*>(dstBits);
    const auto* src = static_cast<const BYTE*>(srcBits);
    // Steps are 16.16 fixed point: from 100 to 200 pixels the step is 32768, half a pixel, so
    // column 3 stands at 98304, which is source pixel 1 and a fraction of 32768.
    const int64_t xStep = (static_cast<int64_t>(srcW) << 16) / dstW;
    const int64_t yStep = (static_cast<int64_t>(srcH) << 16) / dstH;
    int64_t ay = 0;
    for (int row = 0; row < dstH; ++row, ay += yStep) {
        // (dstH - 1) x yStep stays below srcH << 16, so the row is always inside the source.
        const int64_t sy = ay >> 16;
        const BYTE* row0 = src + static_cast<size_t>(sy) * srcStride;
        // At the last row, and at the last column below, the neighbour is the pixel itself, so
        // nothing past the source is read.
        const BYTE* row1 = sy + 1 < srcH ? row0 + srcStride : row0;
        const int fy = static_cast<int>(ay & 0xFFFF);
        int64_t ax = 0;
        // The destination advances 4 bytes per pixel even for a 3-byte source: the output is
        // 32-bit with no gap between rows.
        for (int column = 0; column < dstW; ++column, ax += xStep, dst += 4) {
            const int x0 = static_cast<int>(ax >> 16);
            if (!Bilinear) {
                std::memcpy(dst, row0 + static_cast<size_t>(x0) * SrcBytes, SrcBytes);
                continue;
            }
            const int x1 = x0 + 1 < srcW ? x0 + 1 : x0;
            const int f = static_cast<int>(ax & 0xFFFF);
            const BYTE* a0 = row0 + static_cast<size_t>(x0) * SrcBytes;
            const BYTE* a1 = row0 + static_cast<size_t>(x1) * SrcBytes;
            const BYTE* b0 = row1 + static_cast<size_t>(x0) * SrcBytes;
            const BYTE* b1 = row1 + static_cast<size_t>(x1) * SrcBytes;
            for (int c = 0; c < 3; ++c) {
                // Between 10 and 20 a fraction of 32768 adds (32768 * 10) >> 16 = 5. The result
                // stays between the two neighbours, so the cast to a byte loses nothing. The
                // fourth destination byte isn't written.
                const int top = a0[c] + ((f * (a1[c] - a0[c])) >> 16);
                const int bottom = b0[c] + ((f * (b1[c] - b0[c])) >> 16);
                dst[c] = static_cast<BYTE>(top + (((bottom - top) * fy) >> 16));
            }
        }
    }
}

// A change of 255 already takes a byte from one end of its range to the other; the limit also
// keeps negation and the sum with a pixel from overflowing.
int ClampDelta(int delta) { return std::clamp(delta, -255, 255); }

// Shadow positions are summed in 64 bits and brought back to int here, so a far-off offset stays
// far off and doesn't wrap into the picture.
int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// A drawing text count that never passes the terminator; -1 for a NUL-terminated text.
int TextCount(const wchar_t* text, int length) {
    if (length < 0) return -1;
    return static_cast<int>(wcsnlen(text, static_cast<size_t>(length)));
}

// The DrawText flags that would write into the text.
constexpr UINT kWritesText = DT_MODIFYSTRING;

// Selects a font for the life of the object. The destructor puts the old font back before m_font
// is destroyed, since a font must not be deleted while selected; the DC therefore has to outlive
// this object. With no font given, or one that can't be made, the DC's current font is used.
class ScreenFont {
public:
    ScreenFont(HDC dc, const LOGFONTW* font) : m_dc(dc) {
        if (!font) return;
        m_font.reset(::CreateFontIndirectW(font));
        if (m_font) m_previous = ::SelectObject(dc, m_font.get());
    }
    ~ScreenFont() {
        if (m_previous) ::SelectObject(m_dc, m_previous);
    }
    ScreenFont(const ScreenFont&) = delete;
    ScreenFont& operator=(const ScreenFont&) = delete;

private:
    HDC m_dc;
    rf::UniqueFont m_font;
    HGDIOBJ m_previous = nullptr;
};

// size is read as well as written: its cx going in is the width available to the text. Both
// callers add DT_CALCRECT, so DrawText computes the rectangle and draws nothing on the screen DC.
BOOL MeasureText(const wchar_t* text, int length, const LOGFONTW* font, UINT format, SIZE* size) {
    if (!size) return FALSE;
    if (!text) {
        *size = {0, 0};
        return TRUE;
    }
    rf::WindowDC screen(nullptr);
    if (!screen) return FALSE;
    ScreenFont selected(screen.get(), font);
    RECT rect = {0, 0, size->cx, 7};
    ::DrawTextW(screen.get(), text, TextCount(text, length), &rect, format & ~kWritesText);
    size->cx = rect.right - rect.left;
    size->cy = rect.bottom - rect.top;
    return TRUE;
}

// A height of -28 gives 2 pixels and -12 gives 0, which puts the shadow straight under the text.
// The absolute value is taken in 64 bits so that the lowest LONG can be negated.
int ShadowOffset(const LOGFONTW* font) {
    if (!font) return 0;
    return static_cast<int>(std::llabs(static_cast<long long>(font->lfHeight)) / 14);
}

// A 32-bit section with its header, for the masks of the text and the shadow.
struct Section {
    rf::UniqueBitmap bitmap;
    BITMAPINFO info = {};
    void* bits = nullptr;

    // bits points into the bitmap's own memory and is valid only while this object holds it. A
    // negative cy asks for top-down rows, as DrawKeyedShadow does.
    bool Make(int cx, int cy) {
        HBITMAP made = nullptr;
        if (!CreateDIB32Ex(cx, cy, &made, &info, &bits)) return false;
        bitmap.reset(made);
        return true;
    }
};

}  // namespace

void ResizeBits32Bilinear(void* dst, const void* src, int dstW, int dstH, int srcW, int srcH) {
    // Tested before the conversion to size_t, where a negative width would turn into a huge
    // stride; Resample checks the other sizes.
    if (srcW <= 0) return;
    Resample<4, true>(dst, src, dstW, dstH, srcW, srcH, static_cast<size_t>(srcW) * 4);
}

void ResizeBits24Bilinear(void* dst, const void* src, int dstW, int dstH, int srcW, int srcH) {
    if (srcW <= 0) return;
    // Source rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, so a row is 16
    // long.
    Resample<3, true>(dst, src, dstW, dstH, srcW, srcH, (static_cast<size_t>(srcW) * 3 + 3) & ~size_t(3));
}

void ResizeBits32Nearest(void* dst, const void* src, int dstW, int dstH, int srcW, int srcH) {
    if (srcW <= 0) return;
    // Whole 4-byte pixels are copied, so unlike in the bilinear version the fourth byte comes
    // along.
    Resample<4, false>(dst, src, dstW, dstH, srcW, srcH, static_cast<size_t>(srcW) * 4);
}

BOOL BlurMask3x3(void* bits, const BITMAPINFOHEADER* header) {
    PixelBuffer image;
    if (!Describe(bits, header, 1, &image)) return FALSE;
    // Averages must come from the unblurred values; in place, pixels already written would feed
    // into their neighbours.
    std::unique_ptr<BYTE[]> copy(new (std::nothrow) BYTE[image.Size()]);
    if (!copy) return FALSE;
    std::memcpy(copy.get(), image.bits, image.Size());
    const size_t stride = image.Stride();
    for (int row = 0; row < image.height; ++row) {
        for (int column = 0; column < image.width; ++column) {
            int sum = 0, count = 0;
            for (int r = std::max(0, row - 1); r <= std::min(image.height - 1, row + 1); ++r) {
                for (int c = std::max(0, column - 1); c <= std::min(image.width - 1, column + 1); ++c) {
                    // Only a pixel's first byte is averaged, and the result goes to all its bytes.
                    // The divisor is the number of neighbours that exist, 4 in a corner and 9
                    // inside: a lone 255 amid zeros becomes 28.
                    sum += copy[static_cast<size_t>(r) * stride + static_cast<size_t>(c) * image.bytes];
                    ++count;
                }
            }
            std::memset(image.Pixel(image.MemoryRow(row), column), sum / count, image.bytes);
        }
    }
    return TRUE;
}

// Works in memory rows, so both buffers must have the same orientation. Mask pixels the source
// doesn't reach keep their contents, though a blur covers the whole mask.
BOOL BuildKeyMask(void* mask, const BITMAPINFOHEADER* maskHeader, const void* src,
                  const BITMAPINFOHEADER* srcHeader, COLORREF key, BOOL blur) {
    PixelBuffer target, source;
    if (!Describe(mask, maskHeader, 3, &target) || !Describe(src, srcHeader, 3, &source)) return FALSE;
    // Source position p lands at p + offset; only what meets the mask is taken.
    const int rowOffset = target.height - source.height;
    const int columnOffset = target.width - source.width;
    // Different sizes are aligned at the last row and column: a source 10 rows high in a mask of
    // 12 starts at row 2, while one of 14 loses its first 4 rows.
    const Span rows = Overlap(rowOffset, source.height, target.height);
    const Span columns = Overlap(columnOffset, source.width, target.width);
    for (int row = rows.first; row < rows.last; ++row) {
        BYTE* to = target.MemoryRow(row);
        BYTE* from = source.MemoryRow(row - rowOffset);
        for (int column = columns.first; column < columns.last; ++column) {
            const BYTE* pixel = source.Pixel(from, column - columnOffset);
            std::memset(target.Pixel(to, column), ColourAt(pixel) == key ? 0 : 255, 3);
        }
    }
    if (blur) return BlurMask3x3(mask, maskHeader);
    return TRUE;
}

void BlendColourThroughMask(void* dst, const BITMAPINFOHEADER* dstHeader, const void* mask,
                            const BITMAPINFOHEADER* maskHeader, int x, int y, COLORREF colour) {
    PixelBuffer target, coverage;
    if (!Describe(dst, dstHeader, 3, &target) || !Describe(mask, maskHeader, 1, &coverage)) return;
    // x and y place the mask's top left corner in image rows, so the two buffers may differ in
    // orientation.
    const Span rows = Overlap(y, coverage.height, target.height);
    const Span columns = Overlap(x, coverage.width, target.width);
    for (int row = rows.first; row < rows.last; ++row) {
        BYTE* to = target.ImageRow(row);
        BYTE* from = coverage.ImageRow(row - y);
        for (int column = columns.first; column < columns.last; ++column) {
            BYTE* pixel = target.Pixel(to, column);
            const int m = coverage.Pixel(from, column - x)[0];
            // The weight is m / 256, and the shift rounds down: at m = 255, white on black gives
            // 254, black on white gives 0. At m = 0 the pixel stays as it was.
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<BYTE>(pixel[c] + (((Channel(colour, c) - pixel[c]) * m) >> 8));
        }
    }
}

void CopyBitsKeyed(void* dst, const BITMAPINFOHEADER* dstHeader, const void* src,
                   const BITMAPINFOHEADER* srcHeader, int x, int y, COLORREF key) {
    PixelBuffer target, source;
    if (!Describe(dst, dstHeader, 1, &target) || !Describe(src, srcHeader, 3, &source)) return;
    // The smaller pixel decides: between 24 and 32 bits, in either direction, three bytes are
    // copied, and a 32-bit target keeps its fourth.
    const int bytes = std::min(target.bytes, source.bytes);
    const Span rows = Overlap(y, source.height, target.height);
    const Span columns = Overlap(x, source.width, target.width);
    for (int row = rows.first; row < rows.last; ++row) {
        BYTE* to = target.ImageRow(row);
        BYTE* from = source.ImageRow(row - y);
        for (int column = columns.first; column < columns.last; ++column) {
            const BYTE* pixel = source.Pixel(from, column - x);
            if (ColourAt(pixel) != key) std::memcpy(target.Pixel(to, column), pixel, bytes);
        }
    }
}

void BlendBitsKeyed(void* dst, const BITMAPINFOHEADER* dstHeader, const void* src,
                    const BITMAPINFOHEADER* srcHeader, int x, int y, int w, int h, int srcX, int srcY,
                    COLORREF key, float alpha) {
    PixelBuffer target, source;
    if (!Describe(dst, dstHeader, 1, &target) || !Describe(src, srcHeader, 3, &source) || w <= 0 || h <= 0) return;
    // A weight outside 0 to 1 would push a byte out of its range.
    const float a = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
    const int bytes = std::min(target.bytes, source.bytes);
    // Destination (x + i, y + j) takes source (srcX + i, srcY + j): clip i and j to both.
    const long long shiftX = static_cast<long long>(srcX) - x;
    const long long shiftY = static_cast<long long>(srcY) - y;
    const Span rowsInRect = Overlap(y, h, target.height);
    const Span columnsInRect = Overlap(x, w, target.width);
    // With x = 10 and srcX = 2 the shift is -8: the source's column 0 would lie at destination
    // column 8, and the rectangle then cuts off everything before 10. If either range is empty,
    // its last of 0 stops the loop.
    const Span rows = Overlap(-shiftY, source.height, target.height);
    const Span columns = Overlap(-shiftX, source.width, target.width);
    const int firstRow = std::max(rowsInRect.first, rows.first), lastRow = std::min(rowsInRect.last, rows.last);
    const int firstColumn = std::max(columnsInRect.first, columns.first);
    const int lastColumn = std::min(columnsInRect.last, columns.last);
    for (int row = firstRow; row < lastRow; ++row) {
        BYTE* to = target.ImageRow(row);
        BYTE* from = source.ImageRow(static_cast<int>(row + shiftY));
        for (int column = firstColumn; column < lastColumn; ++column) {
            const BYTE* s = source.Pixel(from, static_cast<int>(column + shiftX));
            if (ColourAt(s) == key) continue;
            BYTE* d = target.Pixel(to, column);
            // At a weight of 0.25, a source of 200 over 100 gives 50 + 75 = 125. Between two
            // 32-bit buffers the fourth byte is blended too.
            for (int c = 0; c < bytes; ++c) d[c] = static_cast<BYTE>(s[c] * a + d[c] * (1.0f - a));
        }
    }
}

// Paints only the shadow, so the picture has to be drawn afterwards to lie on top. The blurred
// mask is exactly the source's size, which means the soft edge doesn't reach beyond that
// rectangle.
BOOL DrawKeyedShadow(void* dst, const BITMAPINFOHEADER* dstHeader, const void* src,
                     const BITMAPINFOHEADER* srcHeader, int x, int y, int dx, int dy, COLORREF key,
                     COLORREF colour) {
    PixelBuffer target, source;
    if (!Describe(dst, dstHeader, 3, &target) || !Describe(src, srcHeader, 3, &source)) return FALSE;
    // The mask keeps the source's orientation, so memory rows and image rows agree for both.
    Section mask;
    if (!mask.Make(source.width, source.topDown ? -source.height : source.height)) return FALSE;
    if (!BuildKeyMask(mask.bits, &mask.info.bmiHeader, src, srcHeader, key, TRUE)) return FALSE;
    BlendColourThroughMask(dst, dstHeader, mask.bits, &mask.info.bmiHeader,
                           ClampToInt(static_cast<long long>(x) + dx), ClampToInt(static_cast<long long>(y) + dy),
                           colour);
    return TRUE;
}

// offset counts bytes, not pixels, and must leave three bytes within the buffer. Results stop at
// the ends of the range: 250 + 20 gives 255.
void AdjustPixel(void* bits, size_t offset, int delta) {
    if (!bits) return;
    BYTE* pixel = static_cast<BYTE*>(bits) + offset;
    const int d = ClampDelta(delta);
    for (int c = 0; c < 3; ++c) pixel[c] = static_cast<BYTE>(std::clamp(pixel[c] + d, 0, 255));
}

BOOL BevelBits(int n, int delta, int mode, void* bits, const BITMAPINFOHEADER* header) {
    PixelBuffer image;
    // n up to the smaller side keeps k and h - 1 - k valid as row and column numbers; an n of 0 or
    // less changes nothing and still succeeds.
    if (!Describe(bits, header, 3, &image) || n > image.width || n > image.height) return FALSE;
    const int d = ClampDelta(delta);
    // d1 goes to the first memory row and the right column, d2 to the last memory row and the
    // left. Mode 0 lowers d1, mode 1 lowers d2, and other modes change all sides alike. In a
    // bottom-up image the first memory row is the bottom edge, so mode 0 with a positive delta
    // looks raised.
    const int d1 = mode == 0 ? -d : d;
    const int d2 = mode == 1 ? -d : d;
    const int w = image.width, h = image.height;
    auto adjust = [&](int row, int column, int by) {
        AdjustPixel(image.Pixel(image.MemoryRow(row), column), 0, by);
    };
    for (int k = 0; k < n; ++k) {
        // Both loops include the corners, which are therefore adjusted twice: two of them by the
        // same amount, the other two by d1 and d2 once each.
        for (int column = k; column <= w - 1 - k; ++column) {
            adjust(k, column, d1);
            adjust(h - 1 - k, column, d2);
        }
        for (int row = k; row <= h - 1 - k; ++row) {
            adjust(row, w - 1 - k, d1);
            adjust(row, k, d2);
        }
    }
    return TRUE;
}

void DarkenBitsByMask(void* bits, const void* mask, int count) {
    if (!bits || !mask || count <= 0) return;
    auto* pixel = static_cast<BYTE*>(bits);
    const auto* coverage = static_cast<const BYTE*>(mask);
    for (int i = 0; i < count; ++i, pixel += 4, coverage += 4) {
        // A mask byte of 255 leaves the pixel alone and 0 makes it black; 155 takes off 100, so
        // 180 becomes 80 and 60 becomes 0.
        const int by = 255 - coverage[0];
        for (int c = 0; c < 3; ++c) pixel[c] = static_cast<BYTE>(std::max(0, pixel[c] - by));
    }
}

BOOL MeasureTextWrapped(const wchar_t* text, int length, const LOGFONTW* font, UINT format, SIZE* size) {
    return MeasureText(text, length, font, format | DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK, size);
}

BOOL MeasureTextShadowed(const wchar_t* text, int length, const LOGFONTW* font, UINT format, BOOL shadow,
                         SIZE* size) {
    if (!MeasureText(text, length, font, format | DT_CALCRECT | DT_NOPREFIX, size)) return FALSE;
    if (shadow && text) {
        // The same offset that DrawTextToBits uses to move the shadow, so the measured size has
        // room for it.
        const int grow = ShadowOffset(font);
        size->cx += grow;
        size->cy += grow;
    }
    return TRUE;
}

// Draws the text on a key-coloured picture, makes a mask of whatever isn't the key, and paints the
// colour through it. A null text leaves the picture all key, so the mask is 0 and the target is
// unchanged.
BOOL DrawTextToBits(void* dst, const BITMAPINFOHEADER* dstHeader, int x, int y, SIZE size, const wchar_t* text,
                    int length, COLORREF colour, BOOL shadow, const LOGFONTW* font, UINT format) {
    PixelBuffer target;
    if (!dst) return FALSE;
    if (size.cx == 0 && size.cy == 0) return TRUE;
    if (!Describe(dst, dstHeader, 3, &target)) return FALSE;

    rf::WindowDC screen(nullptr);
    if (!screen) return FALSE;
    Section picture;
    if (!picture.Make(size.cx, size.cy)) return FALSE;
    rf::UniqueMemDC memory(::CreateCompatibleDC(screen.get()));
    if (!memory) return FALSE;

    // The key must differ from the text: magenta, or white for magenta text.
    const COLORREF key = colour == RGB(0xFF, 0x00, 0xFF) ? RGB(0xFF, 0xFF, 0xFF) : RGB(0xFF, 0x00, 0xFF);
    {
        rf::SelectedObject selected(memory.get(), picture.bitmap.get());
        rf::UniqueGdiObject fill(::CreateSolidBrush(key));
        const RECT whole = {0, 0, size.cx, size.cy};
        if (!fill) return FALSE;
        ::FillRect(memory.get(), &whole, static_cast<HBRUSH>(fill.get()));
        if (text) {
            ScreenFont selectedFont(memory.get(), font);
            ::SetBkMode(memory.get(), TRANSPARENT);
            ::SetTextColor(memory.get(), colour);
            // DrawTextW takes a writable rectangle, so it gets a copy. DT_NOPREFIX matches the
            // measuring functions: an ampersand is drawn as itself.
            RECT box = whole;
            ::DrawTextW(memory.get(), text, TextCount(text, length), &box,
                        (format & ~kWritesText) | DT_NOPREFIX | DT_WORDBREAK);
        }
    }
    ::GdiFlush();

    // GDI may batch its drawing, so the flush has to come before the picture's memory is read
    // directly.
    const BITMAPINFOHEADER* textHeader = &picture.info.bmiHeader;
    if (shadow) {
        // The shade has to differ from the text, or text in that very colour would merge with its
        // shadow.
        const COLORREF shade = colour == RGB(0x14, 0x14, 0x14) ? RGB(0x1E, 0x1E, 0x1E) : RGB(0x14, 0x14, 0x14);
        const int o = ShadowOffset(font);
        Section mask;
        if (!mask.Make(size.cx, size.cy)) return FALSE;
        // The shadow is blended before the text, which then covers it where they overlap. Mask and
        // picture have the same size, so BuildKeyMask's offsets are 0.
        BuildKeyMask(mask.bits, &mask.info.bmiHeader, picture.bits, textHeader, key, TRUE);
        BlendColourThroughMask(dst, dstHeader, mask.bits, &mask.info.bmiHeader,
                               ClampToInt(static_cast<long long>(x) + o), ClampToInt(static_cast<long long>(y) + o), shade);
    }
    Section mask;
    if (!mask.Make(size.cx, size.cy)) return FALSE;
    // No blur this time: each pixel that isn't exactly the key gets full coverage, which keeps the
    // letters sharp.
    BuildKeyMask(mask.bits, &mask.info.bmiHeader, picture.bits, textHeader, key, FALSE);
    BlendColourThroughMask(dst, dstHeader, mask.bits, &mask.info.bmiHeader, x, y, colour);
    return TRUE;
}
