/*
 * Checks that CDBufferDC draws in the target's own coordinates and that the result is on the
 * target once the buffer is destroyed. Each test keeps the buffer in an inner block and, after
 * that block, compares the whole canvas pixel by pixel, expecting kBefore outside the buffered
 * area. One test takes the area from the target's clip box, the other from a given rectangle under
 * a scaled mapping.
 */
#include "skin/DBufferDC.h"

#include "tests/skin/Pixels.h"

#include <gtest/gtest.h>

namespace rf::test {
namespace {

constexpr DWORD kBefore = 0x00404040;

// A 130 x 40 target clipped to the 100 x 20 region at (10, 10), as a paint DC with that update
// region would be.
struct ClippedTarget {
    Canvas canvas{130, 40, std::vector<DWORD>(130 * 40, kBefore)};
    ClippedTarget() { ::IntersectClipRect(canvas.dc(), 10, 10, 110, 30); }
};

bool Inside(int x, int y, const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

TEST(DBufferDC, BuffersTheClipBoxInTheTargetsCoordinates) {
    ClippedTarget target;
    {
        CDBufferDC buffer(CDC::FromHandle(target.canvas.dc()));
        RECT clip = {};
        buffer.GetClipBox(&clip);
        EXPECT_EQ(10, clip.left);
        EXPECT_EQ(10, clip.top);
        EXPECT_EQ(110, clip.right);
        EXPECT_EQ(30, clip.bottom);
        buffer.FillSolidRect(0, 0, 130, 40, RGB(0, 0, 0xFF));   // reaches past the buffer
        // The two single pixels mark the first and the last pixel of the region, since right 110
        // and bottom 30 are exclusive; a copy shifted by one would misplace them.
        buffer.FillSolidRect(10, 10, 1, 1, RGB(0xFF, 0, 0));
        buffer.FillSolidRect(109, 29, 1, 1, RGB(0, 0xFF, 0));
        EXPECT_EQ(kBefore, target.canvas.At(20, 20)) << "drew on the target before the end";
    }
    const RECT region = {10, 10, 110, 30};
    const std::vector<DWORD> pixels = target.canvas.Pixels();
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 130; ++x) {
            DWORD want = Inside(x, y, region) ? 0x000000FF : kBefore;
            if (x == 10 && y == 10) want = 0x00FF0000;
            if (x == 109 && y == 29) want = 0x0000FF00;
            ASSERT_EQ(Hex(want), Hex(pixels[y * 130 + x] & 0x00FFFFFF)) << "at " << x << "," << y;
        }
    }
}

TEST(DBufferDC, GivenRectangleAndScaledMappingLandWhereTheTargetWouldDraw) {
    Canvas canvas(40, 40, std::vector<DWORD>(1600, kBefore));
    // Two device pixels per logical unit.
    ::SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    ::SetWindowExtEx(canvas.dc(), 1, 1, nullptr);
    ::SetViewportExtEx(canvas.dc(), 2, 2, nullptr);
    const RECT rect = {5, 5, 15, 10};
    {
        CDBufferDC buffer(CDC::FromHandle(canvas.dc()), &rect);
        EXPECT_EQ(MM_ANISOTROPIC, buffer.GetMapMode());
        buffer.FillSolidRect(&rect, RGB(0, 0, 0xFF));
        buffer.FillSolidRect(14, 9, 1, 1, RGB(0xFF, 0, 0));
    }
    // Logical 5..15 by 5..10 doubles to device 10..30 by 10..20.
    const RECT device = {10, 10, 30, 20};
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            DWORD want = Inside(x, y, device) ? 0x000000FF : kBefore;
            // Logical pixel (14, 9) covers device columns 28 and 29 and rows 18 and 19, the last
            // block of the doubled rectangle.
            if (x >= 28 && x < 30 && y >= 18 && y < 20) want = 0x00FF0000;
            ASSERT_EQ(Hex(want), Hex(canvas.At(x, y) & 0x00FFFFFF)) << "at " << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace rf::test
