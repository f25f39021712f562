// The further DIB, load and blit functions, on small sections with chosen pixels, .bmp files
// written by GDI+ and the system's own bitmap resources.
#include "skin/BitmapExtras.h"

#include "skin/BitmapUtils.h"

#include "tests/skin/Pixels.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/Scratch.h"

#include <afxwin.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace rf::test {
namespace {

// Drops the top byte, because GDI's plain blits give no dependable alpha and only the colour
// should be compared.
DWORD Rgb(DWORD pixel) { return pixel & 0x00FFFFFF; }

// The Windows headers define the OBM_ names only when OEMRESOURCE is set, so the number stands
// here directly.
constexpr UINT kObmClose = 32754;   // OBM_CLOSE, a bitmap every system has

// 0x00yyxx10: every pixel tells where it is.
std::vector<DWORD> PositionPixels(int width, int height) {
    // The pixel at x 2, y 1 becomes 0x00010210. Coordinates must stay below 256, or x would run
    // into the byte that holds y.
    std::vector<DWORD> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(0x00000010u | (y << 16) | (x << 8));
    return pixels;
}

TEST(CreateDIB32Ex, CopiesTheHeaderItMadeTheSectionWith) {
    // A negative height asks for a top-down section and a positive one for bottom-up; both must
    // succeed.
    for (int cy : {-3, 3}) {
        SCOPED_TRACE(testing::Message() << "height " << cy);
        BITMAPINFO info;
        // Filled with a pattern first, so a field the function forgets to write shows up as a
        // wrong value and not as a lucky zero.
        std::memset(&info, 0xCD, sizeof(info));
        HBITMAP raw = nullptr;
        void* bits = nullptr;
        ASSERT_TRUE(CreateDIB32Ex(5, cy, &raw, &info, &bits));
        // Takes ownership at once, so the section is released even when a later check fails.
        UniqueBitmap section(raw);
        EXPECT_NE(nullptr, bits);
        EXPECT_EQ(40u, info.bmiHeader.biSize);
        EXPECT_EQ(5, info.bmiHeader.biWidth);
        EXPECT_EQ(cy, info.bmiHeader.biHeight) << "the sign as given";
        EXPECT_EQ(1, info.bmiHeader.biPlanes);
        EXPECT_EQ(32, info.bmiHeader.biBitCount);
        EXPECT_EQ(static_cast<DWORD>(BI_RGB), info.bmiHeader.biCompression);
        // 5 pixels of 4 bytes in 3 rows make 60, also when the height is given as -3.
        EXPECT_EQ(60u, info.bmiHeader.biSizeImage);
        EXPECT_EQ(100, info.bmiHeader.biXPelsPerMeter);
        EXPECT_EQ(0u, info.bmiHeader.biClrUsed);
        EXPECT_EQ(0u, *reinterpret_cast<DWORD*>(&info.bmiColors[0])) << "the one colour entry is copied too";
    }
    // An invented handle value shows that a failed call sets the result to null, so the caller
    // cannot go on to use or delete a stale handle. The header, in contrast, is left as it was.
    HBITMAP none = reinterpret_cast<HBITMAP>(0x1234);
    BITMAPINFO untouched = {};
    EXPECT_FALSE(CreateDIB32Ex(0, 3, &none, &untouched, nullptr));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(0u, untouched.bmiHeader.biSize);
}

TEST(DibPixels, CreateAndReadBackInEitherOrientation) {
    const std::vector<DWORD> pixels = PositionPixels(3, 2);
    WindowDC screen(nullptr);
    const struct { const char* what; int made; int read; bool flipped; } cases[] = {
        {"top-down both ways", kDibTopDown, kDibTopDown, false},
        {"bottom-up both ways", kDibBottomUp, kDibBottomUp, false},
        {"made top-down, read bottom-up", kDibTopDown, kDibBottomUp, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UniqueBitmap bitmap(CreateDIBitmap32(screen.get(), 3, 2, pixels.data(), c.made));
        ASSERT_TRUE(bitmap);
        BITMAPINFO info = {};
        // With no buffer the call only fills the header and returns the bytes needed: 3 x 2 pixels
        // of 4 bytes are 24.
        EXPECT_EQ(24, ReadBitmapBits32(bitmap.get(), c.read, &info, nullptr)) << "the size alone";
        EXPECT_EQ(c.read == kDibTopDown ? -2 : 2, info.bmiHeader.biHeight);
        EXPECT_EQ(32, info.bmiHeader.biBitCount);
        std::vector<DWORD> back(6, 0);
        // The pointer goes in by address and already names a buffer, so the pixels land in back,
        // which must hold all 24 bytes.
        void* into = back.data();
        ASSERT_EQ(24, ReadBitmapPixels32(bitmap.get(), c.read, &into));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // When the orientations differ, row y is found at 1 - y: the pixel at x 2, y 0 is
                // then at index 1 * 3 + 2 = 5.
                const DWORD got = back[(c.flipped ? 1 - y : y) * 3 + x];
                // The source pixels have alpha 0, yet they are expected back with 255, so reading
                // or creating must make them opaque.
                EXPECT_EQ(Hex(0xFF000000u | pixels[y * 3 + x]), Hex(got)) << "alpha 255 at " << x << "," << y;
            }
    }
    // 3 is no orientation, and neither is the 0 tried below. Creating then gives null and reading
    // gives 0 bytes, the same answers as for an empty size or a null bitmap.
    EXPECT_EQ(nullptr, CreateDIBitmap32(screen.get(), 3, 2, pixels.data(), 3));
    EXPECT_EQ(nullptr, CreateDIBitmap32(screen.get(), 0, 2, pixels.data(), kDibTopDown));
    UniqueBitmap bitmap(CreateDIBitmap32(screen.get(), 3, 2, pixels.data(), kDibTopDown));
    EXPECT_EQ(0, ReadBitmapPixels32(bitmap.get(), 0, nullptr));
    EXPECT_EQ(0, ReadBitmapPixels32(nullptr, kDibTopDown, nullptr));
}

TEST(DibPixels, StretchBitmapToDIB32DoublesEveryPixelOpaque) {
    UniqueBitmap source(MakeSection32(2, 2, {0x00000001, 0x00000002, 0x00000003, 0x00000004}));
    void* bits = nullptr;
    // The height of -4 makes the result top-down, so pixels[y * 4 + x] counts from the top left.
    // The bits belong to the section and may be read only while stretched is alive.
    UniqueBitmap stretched(StretchBitmapToDIB32(source.get(), 4, -4, &bits));
    ASSERT_TRUE(stretched);
    ASSERT_NE(nullptr, bits);
    const auto* pixels = static_cast<const DWORD*>(bits);
    // Each source pixel covers a 2 x 2 block: x 3, y 2 expects 1 + 1 + 2 = 4, the bottom right
    // source pixel.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Hex(0xFF000000u | (1 + x / 2 + 2 * (y / 2))), Hex(pixels[y * 4 + x])) << x << "," << y;
    EXPECT_EQ(nullptr, StretchBitmapToDIB32(nullptr, 4, 4, nullptr));
}

TEST(DibPixels, StretchBitsToDCResamplesWithinTheBufferItIsGiven) {
    // A bottom-up 24-bit 2 x 1 buffer: rows padded to 8 bytes.
    BYTE bits24[8] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xEE, 0xEE};
    BITMAPINFOHEADER header = {sizeof(BITMAPINFOHEADER), 2, 1, 1, 24, BI_RGB};
    // The grey fill shows which pixels a call has touched.
    Canvas canvas(5, 3, std::vector<DWORD>(15, 0x00777777));
    ASSERT_TRUE(StretchBitsToDC(canvas.dc(), 1, 1, 2, 1, 2, 1, bits24, &header, SRCCOPY));
    // The buffer holds blue, green, red in that order, so the bytes 10 20 30 read back as
    // 0x302010. The two 0xEE padding bytes must never show up as colour.
    EXPECT_EQ(Hex(0x302010), Hex(Rgb(canvas.At(1, 1))));
    EXPECT_EQ(Hex(0x605040), Hex(Rgb(canvas.At(2, 1))));
    EXPECT_EQ(Hex(0x777777), Hex(canvas.At(0, 1)));

    // Both pixels have the same colour, so stretching 2 to 5 columns has one right answer however
    // the samples are taken.
    const DWORD bits32[2] = {0x00ABCDEF, 0x00ABCDEF};
    BITMAPINFOHEADER header32 = {sizeof(BITMAPINFOHEADER), 2, 1, 1, 32, BI_RGB};
    ASSERT_TRUE(StretchBitsToDC(canvas.dc(), 0, 0, 5, 1, 2, 1, bits32, &header32, SRCCOPY));
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Hex(0xABCDEF), Hex(Rgb(canvas.At(x, 0))));

    // Asking for more than the header's rows hold, or another depth, draws nothing.
    const std::vector<DWORD> before = canvas.Pixels();
    // The header describes one row of two pixels. This call asks for two rows and the next for
    // three columns, and either would read past the 8 bytes of the buffer.
    EXPECT_FALSE(StretchBitsToDC(canvas.dc(), 0, 0, 5, 3, 2, 2, bits32, &header32, SRCCOPY));
    EXPECT_FALSE(StretchBitsToDC(canvas.dc(), 0, 0, 5, 3, 3, 1, bits32, &header32, SRCCOPY));
    header32.biBitCount = 16;
    EXPECT_FALSE(StretchBitsToDC(canvas.dc(), 0, 0, 5, 3, 2, 1, bits32, &header32, SRCCOPY));
    // Uses the 24-bit header again because header32 now says 16 bits. Its padded row also takes 8
    // bytes, so the target width of 0 is the only thing wrong.
    EXPECT_FALSE(StretchBitsToDC(canvas.dc(), 0, 0, 0, 3, 2, 1, bits32, &header, SRCCOPY));
    EXPECT_EQ(before, canvas.Pixels());
}

// --- GDI+ resizing ---------------------------------------------------------------------------

class ResizeGdiplus : public GdiplusFixture {};

TEST_F(ResizeGdiplus, ResizesTheWholeBitmapOrAPartIntoATopDownSection) {
    // 8 x 8 in quadrants: red, blue over green, white. Pixels near the edges of a scaled picture
    // take in what lies beyond them, so only inner pixels are compared.
    std::vector<DWORD> pixels(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[y * 8 + x] = y < 4 ? (x < 4 ? 0xFFFF0000 : 0xFF0000FF) : (x < 4 ? 0xFF00FF00 : 0xFFFFFFFF);
    UniqueBitmap source(MakeSection32(8, 8, pixels));

    UniqueBitmap whole(ResizeBitmapGdiplus(source.get(), 16, 16, 0, 0, 0, 0));
    ASSERT_TRUE(whole);
    DIBSECTION dib = {};
    // GetObject fills a whole DIBSECTION only for a section; for a device-dependent bitmap it
    // returns the smaller size of a BITMAP.
    ASSERT_EQ(static_cast<int>(sizeof(dib)), ::GetObjectW(whole.get(), sizeof(dib), &dib));
    EXPECT_EQ(32, dib.dsBm.bmBitsPixel);
    // Memory order is top-down: the first rows are the red and blue quadrants.
    const auto* memory = static_cast<const DWORD*>(dib.dsBm.bmBits);
    // Each probe lies well inside one 8 x 8 quadrant of the result, where blending from the
    // neighbours cannot reach. The second one, at x 12, y 3, is index 3 * 16 + 12 = 60.
    const struct { int x, y; DWORD want; } probes[] = {{3, 3, 0xFF0000}, {12, 3, 0x0000FF}, {3, 12, 0x00FF00},
                                                       {12, 12, 0xFFFFFF}};
    for (const auto& probe : probes)
        EXPECT_TRUE(Near(probe.want, Rgb(memory[probe.y * 16 + probe.x]), 8))
            << probe.x << "," << probe.y << ": " << Hex(memory[probe.y * 16 + probe.x]);

    // The blue quadrant alone; srcW 0 means the whole bitmap whatever srcX says.
    UniqueBitmap part(ResizeBitmapGdiplus(source.get(), 4, 4, 4, 0, 4, 4));
    const std::vector<DWORD> partPixels = ReadPixels(part.get());
    ASSERT_EQ(16u, partPixels.size());
    // These are the four inner pixels of the 4 x 4 result; the outer ring may blend with the
    // neighbouring quadrants.
    for (int i : {5, 6, 9, 10}) EXPECT_TRUE(Near(0x0000FF, Rgb(partPixels[i]), 8)) << Hex(partPixels[i]);
    // If srcX 4 were obeyed, this pixel would be blue. Red at x 1, y 1 shows that the whole bitmap
    // was used.
    UniqueBitmap again(ResizeBitmapGdiplus(source.get(), 8, 8, 4, 0, 0, 4));
    EXPECT_TRUE(Near(0xFF0000, Rgb(ReadPixels(again.get())[1 * 8 + 1]), 8));

    EXPECT_EQ(nullptr, ResizeBitmapGdiplus(source.get(), 0, 4, 0, 0, 0, 0));
    EXPECT_EQ(nullptr, ResizeBitmapGdiplus(nullptr, 4, 4, 0, 0, 0, 0));
}

TEST_F(ResizeGdiplus, FitCentredKeepsTheAspectOverTheBackgroundWithTheKeyLeftOut) {
    UniqueBitmap wide(MakeSection32(4, 2, std::vector<DWORD>(8, 0xFFFF0000)));
    const COLORREF green = RGB(0, 0xFF, 0);
    // The key 1, 2, 3 does not occur in the picture, so nothing is left out in this first call.
    UniqueBitmap fitted(FitBitmapCentered(wide.get(), 8, 8, RGB(1, 2, 3), green));
    ASSERT_TRUE(fitted);
    const std::vector<DWORD> got = ReadPixels(fitted.get());
    ASSERT_EQ(64u, got.size());
    // Scaled by 2 to 8 x 4 and centred: rows 2 to 5 (their edges blend with what lies beyond).
    for (int y : {0, 1, 3, 4, 6, 7}) {
        const DWORD want = y >= 2 && y < 6 ? 0xFF0000 : 0x00FF00;
        EXPECT_TRUE(Near(want, Rgb(got[y * 8 + 3]), 8)) << "row " << y << ": " << Hex(got[y * 8 + 3]);
    }
    // The key is now the picture's only colour, so every pixel of it drops out and the background
    // must be there exactly, with no tolerance.
    UniqueBitmap keyed(FitBitmapCentered(wide.get(), 8, 8, RGB(0xFF, 0, 0), green));
    EXPECT_EQ(Hex(0x00FF00), Hex(Rgb(ReadPixels(keyed.get())[4 * 8 + 3]))) << "the key colour is transparent";
    EXPECT_EQ(nullptr, FitBitmapCentered(wide.get(), 0, 8, 0, green));
}

TEST_F(ResizeGdiplus, CenterAndResizePlacesTheBitmapOnTheCanvasThenScales) {
    UniqueBitmap small(MakeSection32(2, 2, std::vector<DWORD>(4, 0xFFFF0000)));
    // The 2 x 2 bitmap sits at (6 - 2) / 2 = 2 on a 6 x 6 canvas and so covers 2 to 3. Scaling by
    // 2 to 12 x 12 spreads it over 4 to 7, so the pixel at 6, 6 is red and the one at 1, 1 still
    // blue.
    UniqueBitmap result(CenterAndResizeBitmap(small.get(), 12, 12, RGB(0, 0, 0xFF), 6, 6));
    ASSERT_TRUE(result);
    const std::vector<DWORD> got = ReadPixels(result.get());
    ASSERT_EQ(144u, got.size());
    EXPECT_TRUE(Near(0xFF0000, Rgb(got[6 * 12 + 6]), 12)) << Hex(got[6 * 12 + 6]);
    EXPECT_TRUE(Near(0x0000FF, Rgb(got[1 * 12 + 1]), 12)) << Hex(got[1 * 12 + 1]);
}

// --- blits -----------------------------------------------------------------------------------

TEST(Blits, TransparentBltKeyedLeavesTheKeyOutWhateverTheTargetColours) {
    // Magenta reads the same in a DIB pixel and in a COLORREF, although the two store red and blue
    // in opposite order.
    constexpr DWORD kKeyPixel = 0x00FF00FF;
    UniqueBitmap source(MakeSection24(3, 1, {0x00102030, kKeyPixel, 0x00405060}));
    Canvas canvas(4, 2, std::vector<DWORD>(8, 0x00777777));
    // GDI uses the text and background colours when it converts between monochrome and colour
    // bitmaps, so unusual values here would tint the result if the blit did not set its own. It
    // must also put them back.
    const COLORREF text = ::SetTextColor(canvas.dc(), RGB(0x11, 0x22, 0x33));
    const COLORREF back = ::SetBkColor(canvas.dc(), RGB(0x44, 0x55, 0x66));
    TransparentBltKeyed(canvas.dc(), 1, 1, 3, 1, source.get(), 0, 0, RGB(0xFF, 0, 0xFF));
    EXPECT_EQ(Hex(0x102030), Hex(Rgb(canvas.At(1, 1))));
    EXPECT_EQ(Hex(0x777777), Hex(Rgb(canvas.At(2, 1)))) << "the key shows the target";
    EXPECT_EQ(Hex(0x405060), Hex(Rgb(canvas.At(3, 1))));
    EXPECT_EQ(Hex(0x777777), Hex(Rgb(canvas.At(1, 0))));
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), ::GetTextColor(canvas.dc())) << "restored";
    EXPECT_EQ(RGB(0x44, 0x55, 0x66), ::GetBkColor(canvas.dc()));
    ::SetTextColor(canvas.dc(), text);
    ::SetBkColor(canvas.dc(), back);
    // There is no result to check; a null target or bitmap only has to return without harm.
    TransparentBltKeyed(nullptr, 0, 0, 3, 1, source.get(), 0, 0, 0);
    TransparentBltKeyed(canvas.dc(), 0, 0, 3, 1, nullptr, 0, 0, 0);
}

TEST(Blits, StretchedCopiesAndBlendsScaleTheArea) {
    UniqueBitmap source(MakeSection32(2, 1, {0xFF112233, 0xFF445566}));
    Canvas canvas(4, 2, std::vector<DWORD>(8, 0));
    ::SetStretchBltMode(canvas.dc(), HALFTONE);
    // Each source pixel fills a 2 x 2 block: x 1, y 1 comes from the first and x 2, y 0 from the
    // second. The mode set above must still be in force afterwards.
    StretchBltBitmap(canvas.dc(), 0, 0, 4, 2, source.get(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(HALFTONE, ::GetStretchBltMode(canvas.dc())) << "restored";
    EXPECT_EQ(Hex(0x112233), Hex(Rgb(canvas.At(1, 1))));
    EXPECT_EQ(Hex(0x445566), Hex(Rgb(canvas.At(2, 0))));

    Canvas blended(4, 2, std::vector<DWORD>(8, 0));
    // Only the second source pixel is taken, and its alpha of 0xFF makes it replace the black
    // completely over all 8 target pixels.
    EXPECT_TRUE(AlphaBlendBitmapStretch(blended.dc(), 0, 0, 4, 2, source.get(), 1, 0, 1, 1));
    for (DWORD p : blended.Pixels()) EXPECT_EQ(Hex(0x445566), Hex(Rgb(p)));
    // A 24-bit bitmap has no alpha to blend with, so the call fails and the earlier picture stays.
    UniqueBitmap deep24(MakeSection24(1, 1, {0x00ABCDEF}));
    EXPECT_FALSE(AlphaBlendBitmapStretch(blended.dc(), 0, 0, 4, 2, deep24.get(), 0, 0, 1, 1));
    EXPECT_EQ(Hex(0x445566), Hex(Rgb(blended.At(0, 0))));
}

TEST(Blits, BltBitmapObjectAndSplitBitmapStrip4) {
    // Four frames of two pixels lie side by side, and each is filled with its own number, so frame
    // i must read i + 1 in both pixels.
    UniqueBitmap strip(MakeSection32(8, 1, {1, 1, 2, 2, 3, 3, 4, 4}));
    HBITMAP frames[4] = {};
    ASSERT_TRUE(SplitBitmapStrip4(strip.get(), 2, 1, &frames[0], &frames[1], &frames[2], &frames[3]));
    for (int i = 0; i < 4; ++i) {
        // The caller owns the frames it receives; wrapping each one here releases it at the end of
        // the round.
        UniqueBitmap frame(frames[i]);
        const std::vector<DWORD> got = ReadPixels(frame.get());
        ASSERT_EQ(2u, got.size());
        EXPECT_EQ(Hex(i + 1u), Hex(Rgb(got[0])));
        EXPECT_EQ(Hex(i + 1u), Hex(Rgb(got[1])));
    }
    HBITMAP only = nullptr;
    EXPECT_TRUE(SplitBitmapStrip4(strip.get(), 2, 1, nullptr, nullptr, &only, nullptr)) << "NULL frames skipped";
    UniqueBitmap third(only);
    EXPECT_EQ(Hex(3), Hex(Rgb(ReadPixels(third.get())[0])));
    // As with CreateDIB32Ex, a failed split must set the result to null and not leave the old
    // value.
    HBITMAP empty = reinterpret_cast<HBITMAP>(0x1234);
    EXPECT_FALSE(SplitBitmapStrip4(strip.get(), 0, 1, &empty, nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, empty);

    Canvas canvas(2, 1, {0, 0});
    // FromHandle gives temporary MFC objects that do not own the handles, so strip and canvas
    // still release them. Source column 6 is the first pixel of the fourth frame, hence the 4.
    BltBitmapObject(CDC::FromHandle(canvas.dc()), 1, 0, 1, 1, CBitmap::FromHandle(strip.get()), 6, 0, SRCCOPY);
    EXPECT_EQ(Hex(4), Hex(Rgb(canvas.At(1, 0))));
    BltBitmapObject(nullptr, 0, 0, 1, 1, CBitmap::FromHandle(strip.get()), 0, 0, SRCCOPY);
    BltBitmapObject(CDC::FromHandle(canvas.dc()), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY);
    EXPECT_EQ(0u, Rgb(canvas.At(0, 0)));
}

// --- loading ---------------------------------------------------------------------------------

class LoadBitmaps : public GdiplusFixture {
protected:
    // A 6 x 4 .bmp, left half 0x102030, right half 0x405060.
    std::wstring WriteBmp() {
        const std::wstring path = m_scratch / L"six.bmp";
        // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(WriteImage(path, L"image/bmp", 6, 4, 0xFF102030, 0xFF405060));
        return path;
    }
    std::string Ansi(const std::wstring& path) {
        // Two bytes for each of MAX_PATH characters leave room for double-byte code pages.
        char text[MAX_PATH * 2] = {};
        ::WideCharToMultiByte(CP_THREAD_ACP, 0, path.c_str(), -1, text, sizeof(text), nullptr, nullptr);
        return text;
    }
    ScratchFolder m_scratch;
};

TEST_F(LoadBitmaps, FilesLoadAsSectionsAndBrokenFilesAsNothing) {
    const std::wstring path = WriteBmp();
    UniqueBitmap whole(LoadBitmapFile(path.c_str()));
    ASSERT_TRUE(whole);
    DIBSECTION dib = {};
    EXPECT_EQ(static_cast<int>(sizeof(dib)), ::GetObjectW(whole.get(), sizeof(dib), &dib)) << "a DIB section";
    EXPECT_EQ(6, SizeOf(whole.get()).cx);
    // The part starts at column 2, the last of the left half, so each of its rows holds one pixel
    // of either colour.
    UniqueBitmap part(LoadBitmapFilePart(path.c_str(), 2, 1, 2, 2));
    const std::vector<DWORD> got = ReadPixels(part.get());
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ(Hex(0x102030), Hex(Rgb(got[0])));
    EXPECT_EQ(Hex(0x405060), Hex(Rgb(got[1])));

    // Files that promise more than they hold load as nothing (the system's reader would read
    // past their end).
    std::vector<BYTE> bytes = ReadFileBytes(path);
    // The cuts below assume a file longer than its 14 + 40 header bytes; otherwise keeping 40
    // bytes, or dropping the last 20, would not test what the case names say.
    ASSERT_GT(bytes.size(), 60u);
    const struct { const char* what; size_t keep; LONG width, height; } cases[] = {
        {"cut in the header", 40, 6, 4},
        {"cut in the pixels", bytes.size() - 20, 6, 4},
        {"absurd sizes", bytes.size(), 0x7FFFFFFF, 0x7FFFFFFF},
        {"missing", 0, 6, 4},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> broken = bytes;
        // The info header follows the 14-byte file header directly, so the sizes can be changed in
        // place while the rest of the file stays valid.
        auto* info = reinterpret_cast<BITMAPINFOHEADER*>(broken.data() + sizeof(BITMAPFILEHEADER));
        info->biWidth = c.width;
        info->biHeight = c.height;
        const std::wstring file = m_scratch / (L"broken" + std::to_wstring(n++) + L".bmp");
        // With nothing to keep, no file is written at all, which makes this the case of a missing
        // file.
        if (c.keep) {
            ASSERT_TRUE(WriteBytes(file, broken.data(), c.keep));
        }
        EXPECT_EQ(nullptr, LoadBitmapFile(file.c_str()));
        EXPECT_EQ(nullptr, LoadBitmapFilePart(file.c_str(), 0, 0, 2, 2));
        EXPECT_EQ(nullptr, LoadBitmapPixelsA(Ansi(file).c_str(), 6, 4));
    }
    EXPECT_EQ(nullptr, LoadBitmapFile(nullptr));
}

// A .bmp file of a header, a colour table and pixel bytes; the offset of the pixels is where they
// are unless given.
struct BmpFile {
    LONG width, height;
    WORD bitCount;
    DWORD compression;
    size_t colours;       // table entries written
    size_t pixelBytes;    // pixel bytes written
    // This member and the two after it have defaults, so a case may leave them out. To give
    // sizeImage, though, a case must also spell out headerSize and offBits.
    DWORD headerSize = sizeof(BITMAPINFOHEADER);
    DWORD offBits = 0;
    DWORD sizeImage = 0;
};

// Joins file header, info header, colour table and pixel bytes in that order. It never checks that
// they agree, so a case can describe a picture larger than the bytes that follow.
std::vector<BYTE> MakeBmp(const BmpFile& f) {
    // For anything but a core header, 40 bytes are copied in, so headerSize must be at least 40.
    // The case with 44 leaves four zero bytes behind them.
    std::vector<BYTE> info(f.headerSize, 0);
    if (f.headerSize == sizeof(BITMAPCOREHEADER)) {
        const BITMAPCOREHEADER core = {sizeof(core), static_cast<WORD>(f.width), static_cast<WORD>(f.height), 1,
                                       f.bitCount};
        std::memcpy(info.data(), &core, sizeof(core));
    } else {
        const BITMAPINFOHEADER header = {f.headerSize, f.width, f.height, 1, f.bitCount, f.compression, f.sizeImage};
        std::memcpy(info.data(), &header, sizeof(header));
    }
    // Core headers go with 3-byte colour entries, the later ones with 4-byte entries.
    const size_t entry = f.headerSize == sizeof(BITMAPCOREHEADER) ? 3 : 4;
    std::vector<BYTE> table(f.colours * entry, 0x80);
    if (f.compression == BI_BITFIELDS) {
        // The masks for 5 bits of red, 6 of green and 5 of blue must come straight after the
        // 40-byte header, before any colour table.
        const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        table.insert(table.begin(), reinterpret_cast<const BYTE*>(masks), reinterpret_cast<const BYTE*>(masks) + 12);
    }
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    // Without an offset of its own, a 24-bit case gets 14 + 40 + 0 = 54, which is where its pixels
    // begin.
    file.bfOffBits = f.offBits ? f.offBits : static_cast<DWORD>(sizeof(file) + info.size() + table.size());
    std::vector<BYTE> out(sizeof(file));
    std::memcpy(out.data(), &file, sizeof(file));
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), table.begin(), table.end());
    for (size_t i = 0; i < f.pixelBytes; ++i) out.push_back(static_cast<BYTE>(i * 7));
    return out;
}

// The refused cases are mostly wrong in one place only. "Pixels cut short" has 767 of its 768
// bytes, and the offset 100 puts 32 pixel bytes up to 132 in a file of 86. The width of 40000 has
// all its 5000 bytes, so only the limit on the width can refuse it.
TEST_F(LoadBitmaps, EveryKindOfBmpLoadsAndHeadersPromisingMoreThanTheFileAreRefused) {
    // An RLE8 run of 4, an end of line, then the end of the bitmap.
    const BYTE rle[] = {4, 9, 0, 0, 4, 3, 0, 1};
    // Rows are padded to 4 bytes, which gives the pixel counts: 5 pixels of 24 bits take 15 bytes,
    // stored as 16; 9 pixels of 4 bits take 5, stored as 8; 17 pixels of 1 bit take 3, stored as
    // 4.
    const struct { const char* what; BmpFile file; bool loads; } cases[] = {
        {"24-bit, rows padded", {5, 3, 24, BI_RGB, 0, 16 * 3}, true},
        {"32-bit top-down", {4, -3, 32, BI_RGB, 0, 48}, true},
        {"8-bit palette", {6, 2, 8, BI_RGB, 256, 16}, true},
        {"4-bit palette", {9, 2, 4, BI_RGB, 16, 16}, true},
        {"1-bit palette", {17, 3, 1, BI_RGB, 2, 12}, true},
        {"16-bit bit fields", {3, 2, 16, BI_BITFIELDS, 0, 16}, true},
        {"RLE8", {4, 2, 8, BI_RLE8, 256, sizeof(rle), sizeof(BITMAPINFOHEADER), 0, sizeof(rle)}, true},
        {"core header", {4, 2, 24, BI_RGB, 0, 24, sizeof(BITMAPCOREHEADER)}, true},
        {"pixels cut short", {16, 16, 24, BI_RGB, 0, 48 * 16 - 1}, false},
        {"far more promised", {4000, 3000, 32, BI_RGB, 0, 64}, false},
        {"pixels past the end by their offset", {4, 2, 32, BI_RGB, 0, 32, sizeof(BITMAPINFOHEADER), 100}, false},
        {"colour table cut short", {6, 2, 8, BI_RGB, 100, 0}, false},
        {"RLE without its size", {4, 2, 8, BI_RLE8, 256, sizeof(rle)}, false},
        {"RLE size past the end", {4, 2, 8, BI_RLE8, 256, sizeof(rle), sizeof(BITMAPINFOHEADER), 0, 4096}, false},
        {"top-down RLE", {4, -2, 8, BI_RLE8, 256, sizeof(rle), sizeof(BITMAPINFOHEADER), 0, sizeof(rle)}, false},
        {"unknown header size", {4, 2, 32, BI_RGB, 0, 32, 44}, false},
        {"3 bits a pixel", {4, 2, 3, BI_RGB, 8, 16}, false},
        {"width past 32768", {40000, 1, 1, BI_RGB, 2, 5000}, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> bytes = MakeBmp(c.file);
        // The filler bytes are no valid RLE data. The cases ask for exactly sizeof(rle) pixel
        // bytes, so the run data replaces all of them and nothing before them.
        if (c.file.compression == BI_RLE8) std::memcpy(bytes.data() + bytes.size() - sizeof(rle), rle, sizeof(rle));
        const std::wstring path = m_scratch / (L"kind" + std::to_wstring(n++) + L".bmp");
        ASSERT_TRUE(WriteBytes(path, bytes.data(), bytes.size()));
        UniqueBitmap loaded(LoadBitmapFile(path.c_str()));
        EXPECT_EQ(c.loads, static_cast<bool>(loaded));
        if (loaded) {
            EXPECT_EQ(c.file.width, SizeOf(loaded.get()).cx);
            // A top-down file has a negative height in its header, while the loaded bitmap reports
            // a positive one.
            EXPECT_EQ(std::abs(c.file.height), SizeOf(loaded.get()).cy);
        }
    }
}

TEST_F(LoadBitmaps, PixelsOfAnAnsiPathFillNoMoreThanTheBufferHolds) {
    const std::string path = Ansi(WriteBmp());
    const struct { const char* what; int cx, cy; } cases[] = {
        {"the file's size", 6, 4}, {"smaller", 3, 2}, {"larger", 8, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<BYTE[]> pixels = LoadBitmapPixelsA(path.c_str(), c.cx, c.cy);
        ASSERT_TRUE(pixels);
        const auto* p = reinterpret_cast<const DWORD*>(pixels.get());
        for (int y = 0; y < c.cy; ++y) {
            for (int x = 0; x < c.cx; ++x) {
                DWORD want = 0;
                // The picture is cropped or padded, not scaled. At 3 x 2 only its top left corner
                // is returned; at 8 x 5 columns 6 and 7 and row 4 stay 0, including their alpha.
                if (x < 6 && y < 4) want = 0xFF000000u | (x < 3 ? 0x102030 : 0x405060);
                EXPECT_EQ(Hex(want), Hex(p[y * c.cx + x])) << "at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(nullptr, LoadBitmapPixelsA(path.c_str(), 0, 4));
    // 65536 x 65536 pixels of 4 bytes are 2^34, which would wrap to 0 in 32-bit arithmetic and
    // lead to a buffer far too small.
    EXPECT_EQ(nullptr, LoadBitmapPixelsA(path.c_str(), 0x10000, 0x10000)) << "past 2^31 bytes";
    EXPECT_EQ(nullptr, LoadBitmapPixelsA(nullptr, 6, 4));
}

TEST(LoadBitmapResource, SystemBitmapsLoadAndAMissingOneIsReportedInABox) {
    // Must exist before the first load, so that a box opened by mistake is recorded and the check
    // for an empty list can notice it.
    ModalAnswer answer;
    UniqueBitmap close(LoadBitmapResource(nullptr, MAKEINTRESOURCEW(kObmClose)));
    EXPECT_TRUE(close);
    UniqueBitmap part(LoadBitmapResourcePart(nullptr, MAKEINTRESOURCEW(kObmClose), 0, 0, 3, 2));
    EXPECT_EQ(3, SizeOf(part.get()).cx);
    EXPECT_TRUE(answer.Seen().empty());

    // One answer for each of the three failing loads below, each of which opens a box.
    answer.Press(IDOK).Press(IDOK).Press(IDOK);
    EXPECT_EQ(nullptr, LoadBitmapResource(::GetModuleHandleW(nullptr), L"NO_SUCH_BITMAP"));
    EXPECT_EQ(nullptr, LoadBitmapResource(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(4242)));
    // If the name were used as a format string, its percent signs would ask for arguments that do
    // not exist. The box must show it letter for letter.
    EXPECT_EQ(nullptr, LoadBitmapResourcePart(::GetModuleHandleW(nullptr), L"%s%s%n", 0, 0, 2, 2));
    ASSERT_EQ(3u, answer.Seen().size());
    EXPECT_EQ(L"Load bitmap resource [NO_SUCH_BITMAP] fail.", answer.Seen()[0].text);
    EXPECT_EQ(L"Error", answer.Seen()[0].caption) << "the system's default caption";
    // A resource given by number has no text to show, so the message writes it as # and the
    // number.
    EXPECT_EQ(L"Load bitmap resource [#4242] fail.", answer.Seen()[1].text);
    EXPECT_EQ(L"Load bitmap resource [%s%s%n] fail.", answer.Seen()[2].text) << "the name is no format";
}

}  // namespace
}  // namespace rf::test
