// The pixel-buffer toolkit on plain memory: every buffer sits between guard bytes, so a read or
// write outside it shows (a write changes a guard; a read takes a guard's colour into the output).
#include "skin/PixelBuffers.h"

#include "tests/skin/Pixels.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using rf::test::Hex;

// Room for 16 pixels of 32 bits on either side, so a slip of a few pixels or a short row still
// lands in a guard.
constexpr size_t kGuard = 64;
constexpr BYTE kGuardByte = 0xC3;   // also a colour that is never the key below

// A DIB buffer between guards. Pixels are addressed by image (top-down) coordinates.
class Buffer {
public:
    // Rows lie end to end without padding: three 24-bit pixels take 9 bytes, and the next row
    // starts right after them. The functions that get such a buffer must step from row to row in
    // the same way.
    Buffer(int width, int height, int bitCount = 32, bool topDown = false, BYTE fill = 0)
        : m_width(width), m_height(height), m_bytes(bitCount / 8), m_topDown(topDown),
          m_storage(kGuard * 2 + static_cast<size_t>(width) * height * (bitCount / 8), kGuardByte) {
        std::memset(bits(), fill, Size());
        // A negative height marks a top-down image. biSizeImage is left at 0, which BI_RGB allows.
        m_header = {sizeof(BITMAPINFOHEADER), width, topDown ? -height : height, 1, static_cast<WORD>(bitCount),
                    BI_RGB};
    }
    BYTE* bits() { return m_storage.data() + kGuard; }
    BITMAPINFOHEADER* header() { return &m_header; }
    size_t Size() const { return static_cast<size_t>(m_width) * m_height * m_bytes; }
    BYTE* At(int x, int y) {
        // In a bottom-up image the top row comes last in memory: with a height of 3, y = 0 is
        // memory row 2.
        const int row = m_topDown ? y : m_height - 1 - y;
        return bits() + (static_cast<size_t>(row) * m_width + x) * m_bytes;
    }
    // 0x00RRGGBB of the pixel.
    DWORD Rgb(int x, int y) {
        // Bytes lie in the order blue, green, red. The fourth byte of a 32-bit pixel is left out,
        // so tests that care about it read it through At().
        const BYTE* p = At(x, y);
        return (p[2] << 16) | (p[1] << 8) | p[0];
    }
    // A fourth byte keeps the constructor's fill value, since only three bytes are written.
    void Set(int x, int y, DWORD rgb) {
        BYTE* p = At(x, y);
        p[0] = static_cast<BYTE>(rgb);
        p[1] = static_cast<BYTE>(rgb >> 8);
        p[2] = static_cast<BYTE>(rgb >> 16);
    }
    bool GuardsIntact() const {
        // Both guards are walked at once, one from the front and one from the back. This catches
        // stray writes only; a stray read shows through the guard colour in the result.
        for (size_t i = 0; i < kGuard; ++i)
            if (m_storage[i] != kGuardByte || m_storage[m_storage.size() - 1 - i] != kGuardByte) return false;
        return true;
    }

private:
    int m_width, m_height, m_bytes;
    bool m_topDown;
    std::vector<BYTE> m_storage;
    BITMAPINFOHEADER m_header;
};

// --- resampling ------------------------------------------------------------------------------

TEST(ResizeBits, BilinearTwoByTwoToFourByFourKeepsAlphaAndReusesTheLastColumnAndRow) {
    // Blue carries the values; memory rows in order (the resamplers do not care about orientation).
    const DWORD src[4] = {0x00000000, 0x00000064, 0x000000C8, 0x000000C8};   // row 0: 0, 100; row 1: 200, 200
    // The starting value has an alpha to be kept and a grey that must disappear, so both a lost
    // alpha and a skipped pixel are visible.
    std::vector<DWORD> dst(16, 0xAB777777);
    ResizeBits32Bilinear(dst.data(), src, 4, 4, 2, 2);
    // The step is half a source pixel, so the positions are 0, 0.5, 1 and 1.5. Row 0 gives 0, 50,
    // 100 and 100, as the last column has no right neighbour and uses itself. Row 1 lies halfway
    // to the 200s: (50 + 200) / 2 = 125.
    const int want[4][4] = {{0, 50, 100, 100}, {100, 125, 150, 150}, {200, 200, 200, 200}, {200, 200, 200, 200}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const DWORD p = dst[y * 4 + x];
            EXPECT_EQ(0xABu, p >> 24) << "alpha at " << x << "," << y;
            EXPECT_EQ(want[y][x], static_cast<int>(p & 0xFF)) << "blue at " << x << "," << y;
            EXPECT_EQ(0u, (p >> 8) & 0xFFFF) << "green and red at " << x << "," << y;
        }
    }
}

TEST(ResizeBits, EmptySizesOrNullBuffersWriteNothing) {
    const DWORD src[4] = {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
    const struct { const char* what; int dstW, dstH, srcW, srcH; bool nullSrc; } cases[] = {
        {"destination width 0", 0, 2, 2, 2, false},     {"destination height 0", 2, 0, 2, 2, false},
        {"negative destination", -2, 2, 2, 2, false},   {"source width 0", 2, 2, 0, 2, false},
        {"negative source height", 2, 2, 2, -2, false}, {"NULL source", 2, 2, 2, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The buffer really has room for 2 x 2 pixels, so a function that ignored the bad size
        // would leave white in it and fail the zero check below.
        Buffer dst(2, 2);
        const void* from = c.nullSrc ? nullptr : src;
        ResizeBits32Bilinear(dst.bits(), from, c.dstW, c.dstH, c.srcW, c.srcH);
        ResizeBits24Bilinear(dst.bits(), from, c.dstW, c.dstH, c.srcW, c.srcH);
        ResizeBits32Nearest(dst.bits(), from, c.dstW, c.dstH, c.srcW, c.srcH);
        EXPECT_TRUE(dst.GuardsIntact());
        for (size_t i = 0; i < dst.Size(); ++i) ASSERT_EQ(0, dst.bits()[i]) << "byte " << i;
    }
}

// 40,000 pixels: (40,000 << 16) passes 2^31, so 32-bit steps would turn negative.
TEST(ResizeBits, FortyThousandPixelsStepAsComputedByHand) {
    constexpr int kLong = 40000;
    std::vector<DWORD> src(kLong);
    // The blues wrap at 256, but not at the sampled places: 147 is followed by 154 and 38 by 45,
    // so the difference to the neighbour really is 7.
    for (int i = 0; i < kLong; ++i) src[i] = (i * 7) & 0xFF;   // neighbours differ by 7 in blue
    // step = (40000 << 16) / 3 = 873,813,333. Positions 0, 873,813,333 and 1,747,626,666:
    // pixels 0, 13,333 (fraction 21,845) and 26,666 (fraction 43,690); blues 0, 147 and 38.
    // Bilinear: 147 + (21,845 x 7 >> 16) = 149 and 38 + (43,690 x 7 >> 16) = 42.
    const struct { const char* what; bool wide; bool nearest; int want[3]; } cases[] = {
        {"bilinear across", true, false, {0, 149, 42}},
        {"bilinear down", false, false, {0, 149, 42}},
        {"nearest across", true, true, {0, 147, 38}},
        {"nearest down", false, true, {0, 147, 38}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DWORD> dst(3, 0xFF000000);
        // The same numbers serve as one long row or one long column, so the horizontal and the
        // vertical stepping must give equal results.
        const int srcW = c.wide ? kLong : 1, srcH = c.wide ? 1 : kLong;
        const int dstW = c.wide ? 3 : 1, dstH = c.wide ? 1 : 3;
        if (c.nearest)
            ResizeBits32Nearest(dst.data(), src.data(), dstW, dstH, srcW, srcH);
        else
            ResizeBits32Bilinear(dst.data(), src.data(), dstW, dstH, srcW, srcH);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(c.want[i], static_cast<int>(dst[i] & 0xFF)) << "pixel " << i;
    }
}

TEST(ResizeBits, TwentyFourBitSourceRowsArePaddedToFourBytes) {
    // 3 x 2 pixels: 9 bytes a row and 3 bytes of padding, which must never be read as a pixel.
    BYTE src[24];
    // The filler is unlike any pixel value written below. With rows wrongly taken as 9 bytes, the
    // second row would start in the padding and come out as 0xEEEEEE.
    std::memset(src, 0xEE, sizeof(src));
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x) {
            BYTE* p = src + row * 12 + x * 3;
            // Blue runs 1, 11, 21 up to 51 through the pixels, while green and red name the row
            // and the column, so a misplaced pixel tells where it came from.
            p[0] = static_cast<BYTE>(10 * (row * 3 + x) + 1);   // blue
            p[1] = static_cast<BYTE>(row);                       // green
            p[2] = static_cast<BYTE>(x);                         // red
        }
    std::vector<DWORD> dst(6, 0x5A000000);
    // Source and destination have the same size, so every position is a whole pixel with fraction
    // 0 and the values must come through unchanged. The output has 32 bits a pixel and keeps its
    // alpha of 0x5A.
    ResizeBits24Bilinear(dst.data(), src, 3, 2, 3, 2);
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Hex(0x5A000000u | (x << 16) | (row << 8) | (10 * (row * 3 + x) + 1)), Hex(dst[row * 3 + x]));
}

// --- masks -----------------------------------------------------------------------------------

constexpr COLORREF kKey = RGB(0xFF, 0x00, 0xFF);
// Red and blue are equal, so the key has the same value as a COLORREF and as a pixel.
constexpr DWORD kKeyRgb = 0x00FF00FF;   // the key as a pixel's 0x00RRGGBB

TEST(KeyMask, SourcesOfAnySizeMeetTheMaskAtTheirLastRowAndColumn) {
    // Memory rows: source row r, column c lands at mask row r + (mask h - source h), likewise
    // for columns; a larger source gives its last rows and columns only.
    const struct { const char* what; int srcW, srcH; } cases[] = {
        {"larger", 6, 5}, {"smaller", 2, 1}, {"wider, shorter", 5, 2}, {"same", 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A top-down buffer makes image rows and memory rows the same, and the alignment rule is
        // stated in memory rows.
        Buffer src(c.srcW, c.srcH, 32, true);
        for (int y = 0; y < c.srcH; ++y)
            for (int x = 0; x < c.srcW; ++x) src.Set(x, y, (x + y) % 2 ? kKeyRgb : 0x00102030);
        Buffer mask(4, 3, 32, true, 0x77);
        ASSERT_TRUE(BuildKeyMask(mask.bits(), mask.header(), src.bits(), src.header(), kKey, FALSE));
        EXPECT_TRUE(mask.GuardsIntact());
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                // A source 6 wide gives sx = x + 2, so mask column 0 takes source column 2 and the
                // first two columns are dropped. A source 2 wide gives sx = x - 2, so mask columns
                // 0 and 1 have no source.
                const int sx = x - (4 - c.srcW), sy = y - (3 - c.srcH);
                const bool covered = sx >= 0 && sy >= 0 && sx < c.srcW && sy < c.srcH;
                // Where no source pixel lands, the mask keeps its old bytes. A caller with a
                // smaller source has to prepare the mask first.
                const DWORD want = !covered ? 0x777777 : (sx + sy) % 2 ? 0 : 0xFFFFFF;
                EXPECT_EQ(Hex(want), Hex(mask.Rgb(x, y))) << "at " << x << "," << y;
                EXPECT_EQ(0x77, mask.At(x, y)[3]) << "the fourth byte is left alone";
            }
        }
    }
}

TEST(KeyMask, SourceWithoutTheKeyIsOpaqueAndBlurAveragesTheNeighbours) {
    // The 24-bit source shows that the mask may have another depth than the picture it is built
    // from.
    Buffer src(3, 3, 24, false, 0x40);
    Buffer mask(3, 3);
    ASSERT_TRUE(BuildKeyMask(mask.bits(), mask.header(), src.bits(), src.header(), kKey, FALSE));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(Hex(0xFFFFFF), Hex(mask.Rgb(x, y)));

    // One opaque pixel in the middle: corners see 4 pixels, edges 6, the middle 9.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) src.Set(x, y, x == 1 && y == 1 ? 0x00102030 : kKeyRgb);
    // The mask is still white from the first call. Every byte must be rebuilt, or the old 255s
    // would leak into the averages.
    ASSERT_TRUE(BuildKeyMask(mask.bits(), mask.header(), src.bits(), src.header(), kKey, TRUE));
    // The single 255 is divided by the number of pixels that exist around each place, rounding
    // down: 255 / 4 = 63, 255 / 6 = 42, 255 / 9 = 28. The blur writes all four bytes alike,
    // whereas the plain mask leaves the fourth alone.
    const int want[3][3] = {{63, 42, 63}, {42, 28, 42}, {63, 42, 63}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            for (int b = 0; b < 4; ++b) EXPECT_EQ(want[y][x], mask.At(x, y)[b]) << x << "," << y << " byte " << b;
    EXPECT_TRUE(mask.GuardsIntact());
}

TEST(KeyMask, RefusedHeadersChangeNothing) {
    // Two by two pixels of 32 bits need 16 bytes, so a stated size of 15 is refused while 0 passes
    // as not given. 12 is the size of the old core header. LONG_MIN has no positive counterpart,
    // so it can't be turned into a row count.
    const struct { const char* what; LONG width, height; WORD bits; DWORD sizeImage; DWORD size; } cases[] = {
        {"width 0", 0, 2, 32, 0, 40},          {"height 0", 2, 0, 32, 0, 40},
        {"4 bits a pixel", 2, 2, 4, 0, 40},    {"64 bits a pixel", 2, 2, 64, 0, 40},
        {"image size too small", 2, 2, 32, 15, 40},
        {"a core header", 2, 2, 32, 0, 12},    {"height LONG_MIN", 2, LONG_MIN, 32, 0, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Buffer mask(2, 2, 32, false, 0x11);
        // A copy of a valid header gets one wrong field a case, so a refusal can have no other
        // cause.
        BITMAPINFOHEADER bad = *mask.header();
        bad.biSize = c.size;
        bad.biWidth = c.width;
        bad.biHeight = c.height;
        bad.biBitCount = c.bits;
        bad.biSizeImage = c.sizeImage;
        Buffer src(2, 2);
        // The bad header is tried once as the mask's and once as the source's. Both must be
        // checked before the first write, or a mask could be left half built.
        EXPECT_FALSE(BuildKeyMask(mask.bits(), &bad, src.bits(), src.header(), kKey, TRUE));
        EXPECT_FALSE(BuildKeyMask(mask.bits(), mask.header(), src.bits(), &bad, kKey, TRUE));
        EXPECT_FALSE(BlurMask3x3(mask.bits(), &bad));
        EXPECT_FALSE(BevelBits(1, 10, 1, mask.bits(), &bad));
        for (size_t i = 0; i < mask.Size(); ++i) ASSERT_EQ(0x11, mask.bits()[i]);
    }
    // One buffer can stand for both source and mask here, because a null argument ends the call
    // before any pixel is touched.
    Buffer mask(2, 2);
    EXPECT_FALSE(BuildKeyMask(nullptr, mask.header(), mask.bits(), mask.header(), kKey, FALSE));
    EXPECT_FALSE(BuildKeyMask(mask.bits(), nullptr, mask.bits(), mask.header(), kKey, FALSE));
    EXPECT_FALSE(BlurMask3x3(nullptr, mask.header()));
}

// --- placing ---------------------------------------------------------------------------------

TEST(PlaceBits, CopyBitsKeyedClipsToTheDestinationInImageRowsOfEitherOrientation) {
    // Source 3 x 2, top row 1, 2, key; bottom row 4, 5, 6 (blue values).
    const struct { const char* what; int x, y; bool srcTopDown, dstTopDown; } cases[] = {
        {"inside", 1, 1, false, false},           {"over the left and top", -1, -1, false, true},
        {"over the right and bottom", 2, 3, true, false}, {"far outside", INT_MAX, INT_MIN, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Buffer src(3, 2, 24, c.srcTopDown);
        // The key in the top right corner leaves the destination pixel under it as it was.
        const DWORD values[2][3] = {{1, 2, kKeyRgb}, {4, 5, 6}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) src.Set(x, y, values[y][x]);
        Buffer dst(4, 4, 32, c.dstTopDown, 0x90);
        // At (-1, -1) only the source's lower right part remains: destination (0, 0) gets 5 and
        // (1, 0) gets 6. At (1, 1) the key falls on (3, 1), which keeps 0x909090.
        CopyBitsKeyed(dst.bits(), dst.header(), src.bits(), src.header(), c.x, c.y, kKey);
        EXPECT_TRUE(dst.GuardsIntact());
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Widened because x - INT_MIN does not fit an int. The function under test meets
                // the same extremes when it clips.
                const long long sx = static_cast<long long>(x) - c.x, sy = static_cast<long long>(y) - c.y;
                DWORD want = 0x909090;
                if (sx >= 0 && sy >= 0 && sx < 3 && sy < 2 && values[sy][sx] != kKeyRgb) want = values[sy][sx];
                EXPECT_EQ(Hex(want), Hex(dst.Rgb(x, y))) << "at " << x << "," << y;
                EXPECT_EQ(0x90, dst.At(x, y)[3]) << "a 24-bit source has no fourth byte to copy";
            }
        }
    }
}

TEST(PlaceBits, BlendBitsKeyedReadsNothingOutsideASourceSmallerThanItsRegion) {
    // The guards around the 2 x 2 source are opaque colour (kGuardByte): any pixel taken from
    // them would show in the destination.
    const struct { const char* what; int srcX, srcY; } cases[] = {{"from the origin", 0, 0}, {"from before it", -1, -1},
                                                                   {"from its last pixel", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Buffer src(2, 2, 32, false);
        // The values differ from pixel to pixel, so a shifted read gives a wrong number and not
        // just a wrong shape.
        src.Set(0, 0, 0x000010);
        src.Set(1, 0, kKeyRgb);
        src.Set(0, 1, 0x000030);
        src.Set(1, 1, 0x000040);
        Buffer dst(4, 4, 32, false, 0x00);
        // The region asks for 4 x 4 pixels of a 2 x 2 source. From (-1, -1) the source's top left
        // pixel lands at (1, 1); from (1, 1) only destination (0, 0) receives anything.
        BlendBitsKeyed(dst.bits(), dst.header(), src.bits(), src.header(), 0, 0, 4, 4, c.srcX, c.srcY, kKey, 1.0f);
        EXPECT_TRUE(dst.GuardsIntact());
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const int sx = c.srcX + x, sy = c.srcY + y;
                DWORD want = 0;
                if (sx >= 0 && sy >= 0 && sx < 2 && sy < 2 && src.Rgb(sx, sy) != kKeyRgb) want = src.Rgb(sx, sy);
                EXPECT_EQ(Hex(want), Hex(dst.Rgb(x, y))) << "at " << x << "," << y;
            }
        }
    }
}

TEST(PlaceBits, BlendBitsKeyedWeighsByAlphaWithinZeroToOne) {
    // 0.25 moves a quarter of the way from 100 to 200. 7 counts as 1 and -3 as 0. A NaN fails
    // every comparison, so a range check has to be written to catch it; it must count as 0.
    const struct { float alpha; int want; } cases[] = {
        {0.25f, 100 + 25}, {0.0f, 100}, {1.0f, 200}, {7.0f, 200}, {-3.0f, 100}, {std::nanf(""), 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha);
        Buffer src(1, 1, 32, false, 200);
        Buffer dst(2, 1, 32, false, 100);
        // The rectangle starts at column 1 and is far larger than both images, so just one pixel
        // is left after clipping. All four bytes are blended, the fourth included.
        BlendBitsKeyed(dst.bits(), dst.header(), src.bits(), src.header(), 1, 0, 5, 5, 0, 0, kKey, c.alpha);
        for (int b = 0; b < 4; ++b) EXPECT_EQ(c.want, dst.At(1, 0)[b]) << "byte " << b;
        EXPECT_EQ(100, dst.At(0, 0)[0]) << "outside the rectangle";
    }
}

TEST(PlaceBits, ColourThroughMaskMovesTowardTheColourByCoverage) {
    Buffer mask(2, 1, 32, false);
    // Only the first byte of a mask pixel is set, so that byte alone has to supply the coverage
    // for all three colours.
    mask.At(0, 0)[0] = 128;
    mask.At(1, 0)[0] = 255;
    Buffer dst(3, 2, 24, false);
    dst.Set(1, 1, 0x0000C8);   // blue 200
    dst.Set(2, 1, 0x000000);
    BlendColourThroughMask(dst.bits(), dst.header(), mask.bits(), mask.header(), 1, 1, RGB(0, 0, 0));
    EXPECT_EQ(Hex(0x000064), Hex(dst.Rgb(1, 1))) << "200 + ((0 - 200) x 128 >> 8)";
    // The second blend starts from the first one's result, blue 100. Blue becomes 100 + ((0 - 100)
    // x 128 >> 8) = 50, red 200 x 128 >> 8 = 100 and green 255 x 128 >> 8 = 127. With coverage
    // 255, red reaches 200 x 255 >> 8 = 199.
    BlendColourThroughMask(dst.bits(), dst.header(), mask.bits(), mask.header(), 1, 1, RGB(200, 255, 0));
    EXPECT_EQ(Hex(0x647F32), Hex(dst.Rgb(1, 1))) << "halfway to the colour from 0x000064";
    EXPECT_EQ(Hex(0xC7FE00), Hex(dst.Rgb(2, 1))) << "coverage 255 stops short of the colour";
    EXPECT_EQ(Hex(0), Hex(dst.Rgb(1, 0))) << "the row above the mask";
    // Half outside: the part inside is blended, nothing past the buffer.
    BlendColourThroughMask(dst.bits(), dst.header(), mask.bits(), mask.header(), 2, 0, RGB(255, 255, 255));
    // The mask's second pixel would fall on column 3. In this bottom-up buffer the top row is last
    // in memory, so writing there would hit the guard checked next.
    EXPECT_EQ(Hex(0x7F7F7F), Hex(dst.Rgb(2, 0)));
    EXPECT_TRUE(dst.GuardsIntact());
}

TEST(PlaceBits, KeyedShadowIsTheBlurredShapeMovedByTheOffset) {
    Buffer src(3, 3, 32, false);
    // One opaque pixel in a field of key colour gives the same blurred mask as in the blur test
    // above, so its numbers can be used again.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) src.Set(x, y, x == 1 && y == 1 ? 0x000001 : kKeyRgb);
    Buffer dst(6, 6, 32, false, 0);
    ASSERT_TRUE(
        DrawKeyedShadow(dst.bits(), dst.header(), src.bits(), src.header(), 1, 1, 2, 2, kKey, RGB(255, 255, 255)));
    // The blurred mask (63, 42, 28 ...) at (3, 3): its middle 28 lands at (4, 4).
    EXPECT_EQ(Hex(0x1B1B1B), Hex(dst.Rgb(4, 4))) << "255 x 28 >> 8";
    // Position and offset add up: 1 + 2 = 3 is where the mask's corner lands. (2, 2) lies just
    // before it and stays black.
    EXPECT_EQ(Hex(0x3E3E3E), Hex(dst.Rgb(3, 3))) << "255 x 63 >> 8";
    EXPECT_EQ(Hex(0), Hex(dst.Rgb(2, 2)));
    EXPECT_TRUE(dst.GuardsIntact());
    EXPECT_FALSE(DrawKeyedShadow(nullptr, dst.header(), src.bits(), src.header(), 0, 0, 0, 0, kKey, 0));
    // The sum of position and offset exceeds an int; wrapped around it would be -2 and put the
    // shadow back near the left edge. A shadow that lies wholly outside still counts as success.
    EXPECT_TRUE(DrawKeyedShadow(dst.bits(), dst.header(), src.bits(), src.header(), INT_MAX, 0, INT_MAX, 0, kKey, 0));
}

// --- bevels and darkening --------------------------------------------------------------------

TEST(Bevel, BandsAreMitredAndCornersAdjustedTwice) {
    // 4 x 3, value 100, n = 1, delta 10. Memory row 0 and the right column take d1, the last
    // memory row and the left column d2.
    const struct { int mode; int d1, d2; } cases[] = {{1, 10, -10}, {0, -10, 10}, {5, 10, 10}};
    // In mode 1 the top right corner lies in two bands of d1 and reaches 120, the bottom left in
    // two of d2 and drops to 80. In the other two corners +10 and -10 cancel out.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        // Top-down, so that y in the checks below is the memory row the bands are defined by.
        Buffer image(4, 3, 32, true, 100);
        ASSERT_TRUE(BevelBits(1, 10, c.mode, image.bits(), image.header()));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                int want = 100;
                if (y == 0) want += c.d1;
                if (x == 3) want += c.d1;
                if (y == 2) want += c.d2;
                if (x == 0) want += c.d2;
                EXPECT_EQ(want, image.At(x, y)[0]) << "at " << x << "," << y;
                EXPECT_EQ(100, image.At(x, y)[3]) << "alpha";
            }
        }
    }
    Buffer image(4, 3, 32, true, 100);
    EXPECT_FALSE(BevelBits(4, 10, 1, image.bits(), image.header())) << "n above the height";
    EXPECT_FALSE(BevelBits(5, 10, 1, image.bits(), image.header())) << "n above the width";
    Buffer grey(4, 3, 8);
    EXPECT_FALSE(BevelBits(1, 10, 1, grey.bits(), grey.header())) << "one byte a pixel";
    // A width of 3 equals the height and is still accepted, one more is refused. INT_MIN can't be
    // negated within an int, so the delta must be limited before its sign is changed.
    EXPECT_TRUE(BevelBits(3, INT_MIN, 7, image.bits(), image.header()));
    EXPECT_EQ(0, image.At(1, 1)[0]) << "any delta clamps at the byte's range";
    EXPECT_TRUE(image.GuardsIntact());
}

TEST(Bevel, AdjustPixelAndDarkenClampAtTheByteRange) {
    // 100 + INT_MAX overflows an int, so clamping the finished sum would come too late.
    const struct { int value, delta, want; } adjust[] = {
        {250, 10, 255}, {5, -10, 0}, {100, INT_MAX, 255}, {100, INT_MIN, 0}, {100, 0, 100},
    };
    for (const auto& c : adjust) {
        // The fourth byte has a value of its own, so a loop running one byte too far is noticed.
        BYTE pixel[4] = {static_cast<BYTE>(c.value), static_cast<BYTE>(c.value), static_cast<BYTE>(c.value), 7};
        AdjustPixel(pixel, 0, c.delta);
        EXPECT_EQ(c.want, pixel[0]) << c.value << " + " << c.delta;
        EXPECT_EQ(c.want, pixel[2]);
        EXPECT_EQ(7, pixel[3]) << "only three bytes";
    }

    BYTE bits[12] = {100, 100, 100, 9, 100, 100, 100, 9, 100, 100, 100, 9};
    // The results match subtracting 255 - mask and stopping at 0: 200 takes off 55 and leaves 45,
    // 0 takes off everything, 255 takes off nothing. Only the first byte of each mask pixel is
    // set, yet all three colours follow it.
    const BYTE mask[12] = {200, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0};
    DarkenBitsByMask(bits, mask, 3);
    const BYTE want[12] = {45, 45, 45, 9, 0, 0, 0, 9, 100, 100, 100, 9};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(want[i], bits[i]) << "byte " << i;
}

// --- text into pixels ------------------------------------------------------------------------

LOGFONTW Font(LONG height) {
    // Without antialiasing a text pixel is either fully covered or not at all, which lets the
    // drawing test look for one exact red. A negative height asks for the character height instead
    // of the cell height.
    LOGFONTW font = {};
    font.lfHeight = height;
    font.lfWeight = FW_BOLD;
    font.lfQuality = NONANTIALIASED_QUALITY;
    wcscpy(font.lfFaceName, L"Tahoma");
    return font;
}

TEST(TextBits, MeasuringWrapsGrowsForTheShadowAndNeverWritesTheText) {
    const LOGFONTW font = Font(-28);
    SIZE plain = {0, 0}, shadowed = {0, 0};
    ASSERT_TRUE(MeasureTextShadowed(L"Reel", -1, &font, 0, FALSE, &plain));
    ASSERT_TRUE(MeasureTextShadowed(L"Reel", -1, &font, 0, TRUE, &shadowed));
    EXPECT_GT(plain.cx, 0);
    EXPECT_EQ(plain.cx + 2, shadowed.cx) << "|-28| / 14";
    EXPECT_EQ(plain.cy + 2, shadowed.cy);

    // cx goes in as the width to wrap at. Words are not split, so a width of 10 pixels puts each
    // of the three on its own line.
    SIZE wide = {1000, 0}, narrow = {10, 0};
    ASSERT_TRUE(MeasureTextWrapped(L"one two three", -1, &font, 0, &wide));
    ASSERT_TRUE(MeasureTextWrapped(L"one two three", -1, &font, 0, &narrow));
    EXPECT_GE(narrow.cy, wide.cy * 3) << "three lines at a narrow width";

    // A count past the terminator stops at it; DT_MODIFYSTRING is dropped.
    wchar_t text[] = L"a long text that would be cut\0tail after the end";
    // The whole array is kept, with the inner terminator and the tail behind it, so a write past
    // the visible text is found as well.
    const std::wstring before(text, sizeof(text) / sizeof(wchar_t));
    SIZE counted = {40, 0}, terminated = {40, 0};
    // DT_MODIFYSTRING would let the system write the ellipsis into the caller's text, which may be
    // constant. A count of 500 reaches far beyond the array, so measuring has to stop at the first
    // terminator.
    ASSERT_TRUE(MeasureTextShadowed(text, 500, &font, DT_END_ELLIPSIS | DT_MODIFYSTRING, FALSE, &counted));
    ASSERT_TRUE(MeasureTextShadowed(text, -1, &font, DT_END_ELLIPSIS, FALSE, &terminated));
    EXPECT_EQ(terminated.cy, counted.cy);
    EXPECT_EQ(before, std::wstring(text, sizeof(text) / sizeof(wchar_t)));

    // The size starts at 5 x 5, so the zeros show that a null text sets the result and does not
    // merely leave it.
    SIZE none = {5, 5};
    EXPECT_TRUE(MeasureTextWrapped(nullptr, -1, &font, 0, &none));
    EXPECT_EQ(0, none.cx);
    EXPECT_EQ(0, none.cy);
    EXPECT_FALSE(MeasureTextWrapped(L"x", -1, &font, 0, nullptr));
}

TEST(TextBits, DrawnTextIsOpaqueColourInsideItsBoxAndTheShadowFollowsIt) {
    const LOGFONTW font = Font(-28);
    constexpr COLORREF kRed = RGB(0xFF, 0, 0);
    const SIZE size = {30, 30};
    for (bool shadow : {false, true}) {
        SCOPED_TRACE(shadow ? "with shadow" : "without shadow");
        Buffer dst(50, 50, 32, false, 0);
        // The box covers columns 10 to 39 and rows 5 to 34. For this font the shadow is moved by
        // 28 / 14 = 2 pixels each way, which gives 12 to 41 and 7 to 36.
        ASSERT_TRUE(DrawTextToBits(dst.bits(), dst.header(), 10, 5, size, L"H", -1, kRed, shadow, &font, 0));
        EXPECT_TRUE(dst.GuardsIntact());
        int red = 0, shade = 0;
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 50; ++x) {
                const DWORD p = dst.Rgb(x, y);
                if (p == 0) continue;
                // A coverage of 255 stops one short of the colour.
                if (p == 0xFE0000) {
                    // Text over the shadow ends at the same red as text on black. Over a shade of
                    // 28, red is 28 + (227 x 255 >> 8) = 254, and green and blue are 28 + (-28 x
                    // 255 >> 8) = 0. No pixel may therefore be anything but this red or a grey.
                    ++red;
                    EXPECT_TRUE(x >= 10 && x < 40 && y >= 5 && y < 35) << "red at " << x << "," << y;
                } else {
                    ++shade;
                    EXPECT_TRUE(x >= 12 && x < 42 && y >= 7 && y < 37) << "shadow at " << x << "," << y;
                    EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF) << "the shadow is grey";
                }
            }
        }
        // Without a minimum number of red pixels, the position checks in the loop would also pass
        // for an empty picture.
        EXPECT_GT(red, 20);
        EXPECT_EQ(shadow, shade > 0);
    }
    Buffer dst(4, 4);
    // An empty box is a success with nothing to draw, whereas missing pixels are a failure.
    EXPECT_TRUE(DrawTextToBits(dst.bits(), dst.header(), 0, 0, {0, 0}, L"H", -1, kRed, TRUE, &font, 0));
    EXPECT_FALSE(DrawTextToBits(nullptr, dst.header(), 0, 0, size, L"H", -1, kRed, TRUE, &font, 0));
}

}  // namespace
