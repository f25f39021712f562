/*
 * Checks the skin's bitmap helpers on small bitmaps held in memory, with no window involved. The
 * copying and drawing tests build a source from a list of pixel values, let one helper create a
 * bitmap or draw into a Canvas, then read the pixels back and compare them with values worked out
 * by hand. Where only the colour matters the top byte is masked off; the alpha tests compare whole
 * pixels within a small tolerance. Each test builds its own bitmaps, so none depends on another
 * having run.
 */
#include "skin/BitmapUtils.h"

#include "tests/skin/Pixels.h"
#include "tests/support/GdiplusFixture.h"

#include <gtest/gtest.h>

namespace rf::test {
namespace {

// A 4 x 4 source whose pixels tell their position: 0x00yyxx10.
std::vector<DWORD> PositionPixels(int width, int height) {
    // Rows go in top first, so the pixel at (x, y) has index y * width + x; the one at (2, 1)
    // holds 0xFF010210. Coordinates must stay below 256, or they spill into the neighbouring byte
    // and positions stop being unique.
    std::vector<DWORD> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(0xFF000010u | (y << 16) | (x << 8));
    return pixels;
}

// Plain GDI drawing gives the top byte of a 32-bit pixel no meaning, so comparing it could fail a
// test whose colours are right.
DWORD Rgb(DWORD pixel) { return pixel & 0x00FFFFFF; }

TEST(CreateDIB32, HeaderAndOrientationFollowTheSignOfTheHeight) {
    struct Case { const char* what; int cy; bool topDown; };
    const Case cases[] = {{"negative height is top-down", -3, true}, {"positive height is bottom-up", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HBITMAP raw = reinterpret_cast<HBITMAP>(0x1234);
        void* bits = nullptr;
        ASSERT_TRUE(CreateDIB32(5, c.cy, &raw, &bits));
        UniqueBitmap section(raw);
        ASSERT_NE(nullptr, bits);

        DIBSECTION dib = {};
        // GetObject returns the size of a DIBSECTION only for a real DIB section. For a
        // device-dependent bitmap it fills just the smaller BITMAP, and the header fields checked
        // below would stay zero.
        ASSERT_EQ(static_cast<int>(sizeof(dib)), ::GetObjectW(section.get(), sizeof(dib), &dib));
        EXPECT_EQ(40u, dib.dsBmih.biSize);
        EXPECT_EQ(5, dib.dsBmih.biWidth);
        EXPECT_EQ(1, dib.dsBmih.biPlanes);
        EXPECT_EQ(32, dib.dsBmih.biBitCount);
        EXPECT_EQ(static_cast<DWORD>(BI_RGB), dib.dsBmih.biCompression);
        // 5 pixels by 3 rows by 4 bytes is 60 for both signs, so the size has to come from the
        // absolute height.
        EXPECT_EQ(5u * 3 * 4, dib.dsBmih.biSizeImage);
        EXPECT_EQ(100, dib.dsBmih.biXPelsPerMeter);
        EXPECT_EQ(100, dib.dsBmih.biYPelsPerMeter);
        EXPECT_EQ(0u, dib.dsBmih.biClrUsed);
        EXPECT_EQ(bits, dib.dsBm.bmBits);

        // The first pixel in memory is the top-left one of a top-down section only.
        static_cast<DWORD*>(bits)[0] = 0x00ABCDEF;
        // ReadPixels lists rows from the top whichever way the section stores them. The first
        // pixel in memory comes back at index 0 from the top-down section, and at index 10, the
        // start of row 2 at width 5, from the bottom-up one. The other index reads 0 because a new
        // section starts zeroed.
        const std::vector<DWORD> pixels = ReadPixels(section.get());
        ASSERT_EQ(15u, pixels.size());
        EXPECT_EQ(c.topDown ? 0x00ABCDEFu : 0u, Rgb(pixels[0]));
        EXPECT_EQ(c.topDown ? 0u : 0x00ABCDEFu, Rgb(pixels[10]));
    }
}

TEST(CreateDIB32, EmptyOrOversizedGivesNoSection) {
    // A negative width is refused, although a negative height is a valid request for top-down
    // rows. The last size has 2^32 pixels, which wraps to 0 in 32-bit arithmetic, so a check made
    // after such a multiplication would miss it.
    const int sizes[][2] = {{0, 4}, {4, 0}, {-4, 4}, {0x10000, 0x10000}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        // Starting from a junk handle shows that a failed call sets the output to null instead of
        // leaving the caller's old value there.
        HBITMAP section = reinterpret_cast<HBITMAP>(0x1234);
        EXPECT_FALSE(CreateDIB32(size[0], size[1], &section, nullptr));
        EXPECT_EQ(nullptr, section);
    }
}

// The result keeps the size asked for even when the area hangs over an edge of the source; only
// the copying is clipped. With the area starting at (-1, -2), source pixel (0, 0) lands at (1, 2)
// of the result.
TEST(CopyBitmapRect, CopiesTheAreaAndClipsToTheSource) {
    UniqueBitmap source(MakeSection32(4, 4, PositionPixels(4, 4)));
    struct Case { const char* what; int x, y, cx, cy; };
    const Case cases[] = {
        {"inside", 1, 1, 2, 3},
        {"past the right and bottom", 2, 2, 4, 4},
        {"before the left and top", -1, -2, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UniqueBitmap part(CopyBitmapRect(source.get(), c.x, c.y, c.cx, c.cy));
        ASSERT_TRUE(part);
        EXPECT_EQ(c.cx, SizeOf(part.get()).cx);
        EXPECT_EQ(c.cy, SizeOf(part.get()).cy);
        const std::vector<DWORD> pixels = ReadPixels(part.get());
        ASSERT_EQ(static_cast<size_t>(c.cx * c.cy), pixels.size());
        for (int y = 0; y < c.cy; ++y) {
            for (int x = 0; x < c.cx; ++x) {
                // In the "inside" case, result pixel (1, 2) comes from source (2, 3) and must read
                // 0x030210. Pixels with no source behind them are skipped, so the test settles no
                // colour for them.
                const int sx = c.x + x, sy = c.y + y;
                if (sx < 0 || sy < 0 || sx >= 4 || sy >= 4) continue;   // nothing to copy there
                EXPECT_EQ(Hex(0x10u | (sy << 16) | (sx << 8)), Hex(Rgb(pixels[y * c.cx + x])))
                    << "at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(Rgb(PositionPixels(4, 4)[5]), Rgb(ReadPixels(source.get())[5])) << "the source changed";
}

TEST(CopyBitmapRect, EmptySizeCreatesNothing) {
    UniqueBitmap source(MakeSection32(4, 4, PositionPixels(4, 4)));
    const int sizes[][2] = {{0, 2}, {2, 0}, {-1, 2}, {2, -1}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        EXPECT_EQ(nullptr, CopyBitmapRect(source.get(), 0, 0, size[0], size[1]));
    }
}

TEST(BltBitmap, CopiesWithTheRasterOperation) {
    UniqueBitmap source(MakeSection32(4, 4, PositionPixels(4, 4)));
    Canvas canvas(3, 3, std::vector<DWORD>(9, 0x00777777));
    // Target (1, 1) takes source (2, 1), which is 0x010210, and target (2, 2) takes source (3, 2),
    // which is 0x020310. The two source offsets differ, so swapping them would show.
    BltBitmap(canvas.dc(), 1, 1, 2, 2, source.get(), 2, 1, SRCCOPY);
    EXPECT_EQ(Hex(0x00777777), Hex(canvas.At(0, 0)));
    EXPECT_EQ(Hex(0x00010210), Hex(Rgb(canvas.At(1, 1))));
    EXPECT_EQ(Hex(0x00020310), Hex(Rgb(canvas.At(2, 2))));

    // Source (0, 0) is 0x000010, and its inverse is 0xFFFFEF. A helper that fixed the operation to
    // SRCCOPY would pass the checks above and fail here.
    BltBitmap(canvas.dc(), 0, 0, 1, 1, source.get(), 0, 0, NOTSRCCOPY);
    EXPECT_EQ(Hex(0x00FFFFEF), Hex(Rgb(canvas.At(0, 0))));
}

TEST(CreateSolidBitmap, FillsEveryPixel) {
    UniqueBitmap bitmap(CreateSolidBitmap(RGB(0x12, 0x34, 0x56), 3, 2));
    ASSERT_TRUE(bitmap);
    const std::vector<DWORD> pixels = ReadPixels(bitmap.get());
    ASSERT_EQ(6u, pixels.size());
    // A COLORREF has red in its low byte, so this colour is 0x00563412, while a 32-bit pixel has
    // blue there and reads 0x00123456. Copying the COLORREF unchanged would swap red and blue.
    for (DWORD p : pixels) EXPECT_EQ(Hex(0x00123456), Hex(Rgb(p)));
    EXPECT_EQ(nullptr, CreateSolidBitmap(RGB(1, 2, 3), 0, 2));
}

TEST(AlphaBlendBitmap, BlendsPremultipliedPixelsSourceOver) {
    // Opaque red, fully transparent, half-covering blue (premultiplied), half-covering white.
    UniqueBitmap source(MakeSection32(5, 1, {0xFF0000FF, 0xFFFF0000, 0x00000000, 0x80000080, 0x80808080}));
    // The target is opaque grey 200. Under the half-covering blue pixel, blue becomes 128 + 99.6,
    // about 0xE4, and red and green 99.6, about 0x64; alpha adds up to 128 + 127 = 255. The
    // tolerance of 1 allows for rounding.
    Canvas canvas(4, 1, std::vector<DWORD>(4, 0xFFC8C8C8));
    // Reading starts at source column 1, so the opaque blue in column 0 must not appear.
    EXPECT_TRUE(AlphaBlendBitmap(canvas.dc(), 0, 0, 4, 1, source.get(), 1, 0));
    // d = s + d * (255 - a) / 255; 200 * 127 / 255 is 99.6.
    const DWORD want[] = {0xFFFF0000, 0xFFC8C8C8, 0xFF6464E4, 0xFFE4E4E4};
    for (int x = 0; x < 4; ++x)
        EXPECT_TRUE(Near(want[x], canvas.At(x, 0), 1)) << x << ": " << Hex(canvas.At(x, 0));
}

TEST(AlphaBlendBitmap, OtherDepthsDrawNothing) {
    // A 24-bit bitmap has no alpha to blend with. The call reports that by returning FALSE, as it
    // does for a null bitmap, and leaves the target as it was.
    UniqueBitmap source(MakeSection24(2, 1, {0x00FF0000, 0x000000FF}));
    Canvas canvas(2, 1, std::vector<DWORD>(2, 0x00C8C8C8));
    EXPECT_FALSE(AlphaBlendBitmap(canvas.dc(), 0, 0, 2, 1, source.get(), 0, 0));
    EXPECT_FALSE(AlphaBlendBitmap(canvas.dc(), 0, 0, 2, 1, nullptr, 0, 0));
    EXPECT_EQ(std::vector<DWORD>(2, 0x00C8C8C8), canvas.Pixels());
}

TEST(DrawTransparentBitmap, KeyColourOfA24BitSourceLeavesTheTargetAlone) {
    // As a COLORREF the key is 0x00604020, while the matching source pixel is written 0x00204060,
    // so the match has to allow for the byte order. The near-key pixel differs by 1 in blue and
    // must still be drawn. The 0x111111 pixels lie outside the area and show up if the source
    // offset is wrong.
    const COLORREF key = RGB(0x20, 0x40, 0x60);
    // Row 0 of the area: key, black, near-key, white; row 1: red, key, key, blue.
    UniqueBitmap source(MakeSection24(5, 3, {0x00111111, 0x00111111, 0x00111111, 0x00111111, 0x00111111,
                                             0x00111111, 0x00204060, 0x00000000, 0x00204061, 0x00FFFFFF,
                                             0x00111111, 0x00FF0000, 0x00204060, 0x00204060, 0x000000FF}));
    std::vector<DWORD> before;
    // Each of the 24 target pixels gets its own value, so a background pixel that was moved or
    // overwritten can be told from one left alone.
    for (int i = 0; i < 6 * 4; ++i) before.push_back(0x00A00000u | i);
    Canvas canvas(6, 4, before);
    DrawTransparentBitmap(key, canvas.dc(), 1, 2, 4, 2, source.get(), 1, 1);

    std::vector<DWORD> want = before;
    const DWORD drawn[2][4] = {{0, 0x00000000, 0x00204061, 0x00FFFFFF}, {0x00FF0000, 0, 0, 0x000000FF}};
    const bool keyed[2][4] = {{true, false, false, false}, {false, true, true, false}};
    // The area starts at column 1, row 2 of a target 6 wide: the red pixel at x = 0, y = 1 belongs
    // at index 3 * 6 + 1 = 19. Keyed pixels keep their background value.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            if (!keyed[y][x]) want[(2 + y) * 6 + 1 + x] = drawn[y][x];
    const std::vector<DWORD> got = canvas.Pixels();
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(Hex(want[i]), Hex(Rgb(got[i]))) << "at " << i % 6 << "," << i / 6;
}

TEST(DrawTransparentBitmap, ThirtyTwoBitSourceBlendsByItsAlpha) {
    UniqueBitmap source(MakeSection32(3, 1, {0xFF00FF00, 0x00000000, 0x80000080}));
    Canvas canvas(3, 1, std::vector<DWORD>(3, 0xFFC8C8C8));
    // The key is ignored for a source with its own alpha.
    DrawTransparentBitmap(RGB(0, 0xFF, 0), canvas.dc(), 0, 0, 3, 1, source.get(), 0, 0);
    // The first source pixel equals the key, so honouring the key would leave grey where opaque
    // green is wanted.
    const DWORD want[] = {0xFF00FF00, 0xFFC8C8C8, 0xFF6464E4};
    for (int x = 0; x < 3; ++x)
        EXPECT_TRUE(Near(want[x], canvas.At(x, 0), 1)) << x << ": " << Hex(canvas.At(x, 0));
}

class DrawBitmapScaledTest : public GdiplusFixture {
protected:
    // 8 x 8 in four 4 x 4 quadrants: red, green / blue, white.
    static std::vector<DWORD> Quadrants() {
        std::vector<DWORD> pixels;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pixels.push_back(y < 4 ? (x < 4 ? 0xFFFF0000 : 0xFF00FF00) : (x < 4 ? 0xFF0000FF : 0xFFFFFFFF));
        return pixels;
    }
};

TEST_F(DrawBitmapScaledTest, AllZeroSourceDrawsTheWholeBitmap) {
    UniqueBitmap source(MakeSection32(8, 8, Quadrants()));
    Canvas canvas(20, 20, std::vector<DWORD>(400, 0));
    // Four zeros stand for the whole bitmap. Drawn at (2, 2) and doubled to 16 x 16, the red
    // quadrant covers 2 to 9 on both axes and the next one starts at 10, so 6 and 14 lie
    // mid-quadrant. The picture ends at 17, which leaves both corners of the canvas outside.
    EXPECT_TRUE(DrawBitmapScaled(canvas.dc(), source.get(), 2, 2, 16, 16, 0, 0, 0, 0));
    // Quadrant centres, far from the blurred seams.
    EXPECT_TRUE(Near(0xFF0000, Rgb(canvas.At(6, 6)), 2)) << Hex(canvas.At(6, 6));
    EXPECT_TRUE(Near(0x00FF00, Rgb(canvas.At(14, 6)), 2)) << Hex(canvas.At(14, 6));
    EXPECT_TRUE(Near(0x0000FF, Rgb(canvas.At(6, 14)), 2)) << Hex(canvas.At(6, 14));
    EXPECT_TRUE(Near(0xFFFFFF, Rgb(canvas.At(14, 14)), 2)) << Hex(canvas.At(14, 14));
    EXPECT_EQ(0u, canvas.At(0, 0)) << "drew outside the rectangle";
    EXPECT_EQ(0u, canvas.At(19, 19)) << "drew outside the rectangle";
}

TEST_F(DrawBitmapScaledTest, GivenSourceRectangleDrawsExactlyThatPart) {
    UniqueBitmap source(MakeSection32(8, 8, Quadrants()));
    Canvas canvas(16, 16, std::vector<DWORD>(256, 0));
    // The green quadrant only, doubled.
    EXPECT_TRUE(DrawBitmapScaled(canvas.dc(), source.get(), 4, 4, 8, 8, 4, 0, 4, 4));
    // The target covers 4 to 11 on both axes. Its outer two pixels on each side are left out, as
    // smoothing may mix in other colours at the edges.
    for (int y = 6; y < 10; ++y)
        for (int x = 6; x < 10; ++x)
            EXPECT_TRUE(Near(0x00FF00, Rgb(canvas.At(x, y)), 2)) << x << "," << y << ": " << Hex(canvas.At(x, y));
}

TEST_F(DrawBitmapScaledTest, EmptyRectangleFailsAndDrawsNothing) {
    UniqueBitmap source(MakeSection32(8, 8, Quadrants()));
    struct Case { const char* what; int cx, cy, srcX, srcY, srcW, srcH; };
    // A source side of 0 is an error unless all four source values are 0: {1, 0, 0, 4} and {0, 0,
    // 4, 0} must not be taken for the whole bitmap.
    const Case cases[] = {
        {"no destination width", 0, 4, 0, 0, 0, 0},
        {"no destination height", 4, 0, 0, 0, 0, 0},
        {"negative destination", -4, 4, 0, 0, 0, 0},
        {"no source width", 4, 4, 1, 0, 0, 4},
        {"no source height", 4, 4, 0, 0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(8, 8, std::vector<DWORD>(64, 0x00123456));
        EXPECT_FALSE(DrawBitmapScaled(canvas.dc(), source.get(), 0, 0, c.cx, c.cy, c.srcX, c.srcY, c.srcW, c.srcH));
        EXPECT_EQ(std::vector<DWORD>(64, 0x00123456), canvas.Pixels());
    }
    Canvas canvas(8, 8, std::vector<DWORD>(64, 0));
    EXPECT_FALSE(DrawBitmapScaled(canvas.dc(), nullptr, 0, 0, 4, 4, 0, 0, 0, 0));
}

}  // namespace
}  // namespace rf::test
