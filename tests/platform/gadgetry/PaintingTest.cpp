/*
 * Compares the piece lists for scroll-bar thumbs and tracks with tables, then checks strip-frame
 * drawing, bitmap cutting and the default font. The piece tests are pure arithmetic and need no
 * GDI objects. The drawing tests fill 32-bit sections with known pixels, run the GDI code and read
 * the results straight from memory, so no window is involved.
 */
#include "platform/gadgetry/Painting.h"

#include "platform/base/Unique.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rf::gadgetry::Piece;

std::string Text(const std::vector<Piece>& pieces) {
    std::string out;
    for (const Piece& p : pieces)
        out += "{" + std::to_string(p.source) + "," + std::to_string(p.target) + "," + std::to_string(p.length) + "}";
    return out;
}

// The two numbers go to the tested function in this order, but their meaning differs: thumb length
// and frame length for ThumbPieces, picture length and track length for TrackPieces.
struct PieceCase {
    const char* what;
    int length, frameLength;
    std::vector<Piece> want;
};

// For length 40 the caps take 9 pixels at each end and the grip 16 from target 12; the 3 pixels
// left on either side are filled by slices of 2 and 1.
TEST(Painting, ThumbIsCapsPaddingAndGrip) {
    const PieceCase cases[] = {
        {"minimum thumb: caps and the whole grip", 33, 35, {{0, 0, 9}, {11, 9, 15}, {26, 24, 9}}},
        {"longer thumb pads both sides in 2-pixel slices", 40, 35,
         {{0, 0, 9}, {9, 9, 2}, {9, 11, 1}, {11, 12, 16}, {26, 28, 2}, {26, 30, 1}, {26, 31, 9}}},
        {"short grip is centred in the frame's grip", 20, 35, {{0, 0, 9}, {17, 9, 2}, {26, 11, 9}}},
        {"caps overlap and stay inside", 12, 35, {{0, 0, 9}, {26, 3, 9}}},
        {"nothing to draw", 0, 35, {}},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Text(c.want), Text(rf::gadgetry::ThumbPieces(c.length, c.frameLength)));
    }
}

// Picture 10 on track 23: the halves take 5 each, and the 13 pixels between are filled as 5 + 5 +
// 3. An odd picture gives its extra pixel to the second half: 7 splits into 3 and 4.
TEST(Painting, TrackIsHalvesAroundRepeatedMiddleSlices) {
    const PieceCase cases[] = {
        {"picture as long as the track", 10, 10, {{0, 0, 5}, {5, 5, 5}}},
        {"slices fill the middle, the last one cut", 10, 23, {{0, 0, 5}, {2, 5, 5}, {2, 10, 5}, {2, 15, 3}, {5, 18, 5}}},
        {"odd picture", 7, 9, {{0, 0, 3}, {1, 3, 2}, {3, 5, 4}}},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Text(c.want), Text(rf::gadgetry::TrackPieces(c.length, c.frameLength)));
    }
}

// A top-down 32-bit section with its pixels at hand.
struct Dib {
    Dib(int cx, int cy) : width(cx), bitmap(rf::gadgetry::CreateDib32(cx, cy, reinterpret_cast<void**>(&bits))) {}
    // GDI may still hold batched drawing, so it is flushed before the memory is read. The
    // coordinates are not checked.
    DWORD At(int x, int y) const {
        ::GdiFlush();
        return bits[y * width + x];
    }
    int width;
    // Must stay declared before bitmap: its initialiser runs first, and CreateDib32 then stores
    // the pixel pointer here. In the other order the null would overwrite that pointer.
    DWORD* bits = nullptr;
    rf::UniqueBitmap bitmap;
};

TEST(Painting, StripFrameIsBlendedScaledIntoPlace) {
    Dib strip(8, 2);   // four 2-pixel frames, premultiplied: opaque red, green, blue, half white
    const DWORD frames[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80808080};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) strip.bits[y * 8 + x] = frames[x / 2];
    Dib target(6, 6);
    for (int i = 0; i < 36; ++i) target.bits[i] = 0xFF000000;
    rf::UniqueMemDC dc(::CreateCompatibleDC(nullptr));
    rf::SelectedObject held(dc.get(), target.bitmap.get());

    ASSERT_TRUE(rf::gadgetry::DrawStripFrame(dc.get(), {0, 0, 6, 6}, strip.bitmap.get(), 4, 2));
    EXPECT_EQ(0xFF0000FFu, target.At(0, 0) | 0xFF000000u);
    EXPECT_EQ(0xFF0000FFu, target.At(5, 5) | 0xFF000000u);
    ASSERT_TRUE(rf::gadgetry::DrawStripFrame(dc.get(), {0, 0, 6, 6}, strip.bitmap.get(), 4, 3));
    const DWORD blended = target.At(3, 3);
    // Source-over on premultiplied pixels: blue is 0x80 + 0xFF * (1 - 0x80/0xFF) = 0xFF, while red
    // and green get 0x80 + 0. The tolerance of 2 allows for rounding.
    EXPECT_NEAR(0xFF, blended & 0xFF, 2) << std::hex << blended << ": half white over blue";
    EXPECT_NEAR(0x80, (blended >> 8) & 0xFF, 2) << std::hex << blended;
    EXPECT_NEAR(0x80, (blended >> 16) & 0xFF, 2) << std::hex << blended;

    EXPECT_FALSE(rf::gadgetry::DrawStripFrame(dc.get(), {0, 0, 6, 6}, strip.bitmap.get(), 4, 4));
    EXPECT_FALSE(rf::gadgetry::DrawStripFrame(dc.get(), {0, 0, 6, 6}, nullptr, 4, 0));
    EXPECT_FALSE(rf::gadgetry::DrawStripFrame(dc.get(), {0, 0, 6, 6}, strip.bitmap.get(), 0, 0));
}

TEST(Painting, CutKeepsThePartAndLeavesTheOutsideClear) {
    Dib source(4, 4);
    for (int i = 0; i < 16; ++i) source.bits[i] = 0xFF000000u | static_cast<DWORD>(i);
    rf::UniqueBitmap cut(rf::gadgetry::CutBitmap(source.bitmap.get(), {2, 2, 6, 5}));
    // The rectangle is 4 x 3, but just its top left 2 x 2 pixels lie on the source. Each source
    // pixel holds its own index, so (2, 2) reads 2 * 4 + 2 = 0x0A.
    ASSERT_TRUE(cut);
    EXPECT_EQ(4, rf::gadgetry::BitmapSize(cut.get()).cx);
    EXPECT_EQ(3, rf::gadgetry::BitmapSize(cut.get()).cy);
    DIBSECTION section = {};
    ASSERT_EQ(static_cast<int>(sizeof(section)), ::GetObjectW(cut.get(), sizeof(section), &section));
    const DWORD* pixels = static_cast<const DWORD*>(section.dsBm.bmBits);
    EXPECT_EQ(0xFF00000Au, pixels[0]);   // source (2, 2)
    EXPECT_EQ(0xFF00000Bu, pixels[1]);
    EXPECT_EQ(0u, pixels[2]) << "outside the source";
    EXPECT_EQ(0xFF00000Eu, pixels[4]);   // source (2, 3)
    EXPECT_EQ(0u, pixels[8]);
    EXPECT_EQ(nullptr, rf::gadgetry::CutBitmap(source.bitmap.get(), {1, 1, 1, 3}));
    EXPECT_EQ(nullptr, rf::gadgetry::CutBitmap(nullptr, {0, 0, 1, 1}));
}

TEST(Painting, DefaultFontIsNinePointSegoeUiAt96Dpi) {
    const LOGFONTW font = rf::gadgetry::DefaultLogFont();
    // 9 points * 96 / 72 = 12 pixels; the minus sign asks for character height instead of cell
    // height.
    EXPECT_EQ(-12, font.lfHeight);
    EXPECT_STREQ(L"Segoe UI", font.lfFaceName);
}

}  // namespace
