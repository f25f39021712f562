/*
 * Drives CGScrollBar with window messages and compares its position, rectangles and notices to the
 * owner with expected values. Make builds a bar from the skin's images; SetRange and
 * SetThumbLength then set the scale on which paging and dragging depend. The owner records the
 * notices, and Take returns them as text and empties the record, so each expectation covers what
 * happened since the last Take. An entry such as 979:77:40@1 reads as message, bar id, code and
 * position, and 97A marks a release. The last test uses the bar the layout creates and also looks
 * at screen pixels.
 */
#include "tests/platform/gadgetry/GadgetryFixture.h"

#include <gtest/gtest.h>

namespace rf::test {
namespace {

constexpr UINT kBarId = 77;
constexpr int kArrow = 14;
constexpr int kTrack = 200;

// A vertical bar at (200, 0): arrows 14 x 14 at both ends of a 200-pixel track.
class ScrollBarTest : public GadgetryTest {
protected:
    void SetUp() override {
        GadgetryTest::SetUp();
        ASSERT_TRUE(Build());
        // The order fixes the indexes by which Make hands the images to Customize.
        for (const wchar_t* name : {L"DEFAULT_SLIDER_USPIN", L"DEFAULT_SLIDER_DSPIN", L"DEFAULT_SLIDER_THUMB_V",
                                    L"DEFAULT_SLIDER_BK_V"}) {
            HBITMAP image = nullptr;
            ASSERT_EQ(S_OK, style->LoadImageTag(name, image)) << name;
            images.push_back(image);
        }
    }
    // The bar's length is arrow + track + arrow, 14 + 200 + 14 = 228 by default; a trackLength of
    // 0 leaves just the arrows. The horizontal bar reuses the vertical pictures, as its tests look
    // at rectangles and notices and not at pixels. A failed ASSERT returns from Make alone, so the
    // test would go on.
    void Make(CGScrollBar* bar, BOOL horizontal, int trackLength = kTrack) {
        ASSERT_TRUE(bar->Create(&owner, L"", WS_CHILD | WS_VISIBLE, kBarId));
        if (horizontal)
            bar->Customize({0, 150}, images[0], images[1], images[2], images[3], background, kArrow, kArrow,
                           trackLength, kArrow, trackLength, kArrow, TRUE, FALSE, 0);
        else
            bar->Customize({200, 0}, images[0], images[1], images[2], images[3], background, kArrow, kArrow,
                           kArrow, trackLength, kArrow, trackLength, FALSE, FALSE, 0);
    }
    // SendMessage returns after the handler has run, so the notices can be read at once. The point
    // is in the bar's client coordinates.
    void Press(CGScrollBar* bar, CPoint at) { bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y)); }
    void Release(CGScrollBar* bar, CPoint at) { bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y)); }
    std::string Take() {
        const std::string log = owner.Log();
        owner.Clear();
        return log;
    }

    std::vector<HBITMAP> images;   // up, down, thumb, track (layout-owned)
};

TEST_F(ScrollBarTest, SkinSizesTheBarWithArrowsAtBothEnds) {
    CGScrollBar bar;
    Make(&bar, FALSE);
    EXPECT_EQ(CRect(200, 0, 214, 228), PlacedRect(&bar));
    EXPECT_EQ(CRect(0, kArrow, 14, kArrow + kTrack), bar.GetTrackRect());
    EXPECT_TRUE(bar.IsKindOf(RUNTIME_CLASS(CGTreeScroll)));
    WNDCLASSW registered;
    EXPECT_TRUE(::GetClassInfoW(AfxGetInstanceHandle(), CGTreeScroll::kClassName, &registered));

    // The arguments are left, top, width and height: 128 less two arrows of 14 leaves a track of
    // 100, from 14 to 114.
    bar.ChangeResolution(100, 10, 14, 128);
    EXPECT_EQ(CRect(100, 10, 114, 138), PlacedRect(&bar));
    EXPECT_EQ(CRect(0, kArrow, 14, 114), bar.GetTrackRect()) << "the track takes the length less two arrows";
}

TEST_F(ScrollBarTest, RangeOffsetAndMinimumThumb) {
    CGScrollBar bar;
    Make(&bar, FALSE);
    // GetRange reports the range moved to start at 0, while SetPos and GetPos keep the caller's
    // numbers. Position 50 is therefore 100 steps from the start, and 100 / 400 of the 200-pixel
    // track puts the thumb 50 pixels down.
    bar.SetRange(-50, 350);
    int minimum = -1, maximum = -1;
    bar.GetRange(&minimum, &maximum);
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(400, maximum);
    bar.SetThumbLength(400.0f, 100.0f);
    EXPECT_TRUE(bar.SetPos(50));
    EXPECT_EQ(50, bar.GetPos());
    EXPECT_EQ(CRect(0, kArrow + 50, 14, kArrow + 100), bar.GetThumbRect()) << "a quarter of the track, at 100 of 400";
    // One beyond either end is refused, not clamped, and the old position stays.
    EXPECT_FALSE(bar.SetPos(351));
    EXPECT_FALSE(bar.SetPos(-51));
    EXPECT_EQ(50, bar.GetPos());

    // In proportion the thumb would be 200 * 10 / 10000 = 0.2 pixels long, so the minimum length
    // takes over.
    bar.SetThumbLength(10000.0f, 10.0f);
    EXPECT_EQ(CTreeScrollModel::kMinThumbLength, bar.GetThumbRect().Height());
    bar.SetThumbLength(1.0f, 1.0f);
    EXPECT_TRUE(bar.GetThumbRect().IsRectEmpty()) << "everything visible: no thumb";
}

TEST_F(ScrollBarTest, ArrowsTrackAndThumbReportWithTheirCodes) {
    CGScrollBar bar;
    Make(&bar, FALSE);
    bar.SetRange(0, 400);
    bar.SetThumbLength(400.0f, 100.0f);
    bar.SetPos(0);
    // The arrow at the far end starts at 14 + 200 = 214, so y = 221 is its middle.
    const CPoint second(7, kArrow + kTrack + 7), first(7, 7);

    Press(&bar, second);
    EXPECT_EQ("", Take()) << "the press itself only arms the repeat";
    Release(&bar, second);
    EXPECT_EQ("979:77:40@1 97A:77", Take());
    Press(&bar, first);
    Release(&bar, first);
    EXPECT_EQ("979:77:38@0 97A:77", Take());

    // Track presses page by track / (total / visible) = 50 pixels, 100 positions.
    const CPoint below(7, 150);
    Press(&bar, below);
    EXPECT_EQ("979:77:34@100 979:77:34@100", Take()) << "the back flag was set: twice";
    Release(&bar, below);
    EXPECT_EQ("979:77:0@100 97A:77", Take());
    // The second press in the same direction pages just once. The point is still below the thumb,
    // which at position 100 covers y from 64 to 114.
    Press(&bar, below);
    Release(&bar, below);
    EXPECT_EQ("979:77:34@200 979:77:0@200 97A:77", Take());
    // Now at 200 the thumb covers 114 to 164, so y = 20 lies above it and pages back.
    const CPoint above(7, 20);
    Press(&bar, above);
    Release(&bar, above);
    EXPECT_EQ("979:77:33@100 979:77:33@100 979:77:0@100 97A:77", Take()) << "the forward flag was set: twice";

    // Thumb drag: the thumb (now at 14 + 50) follows the mouse; 2 positions a pixel.
    const CPoint onThumb(7, kArrow + 60);
    Press(&bar, onThumb);
    // 20 pixels of travel at 2 positions a pixel give 40, from 100 to 140. Pressing the thumb,
    // moving it and letting go each report with code 0, and the release notice follows.
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(7, kArrow + 80));
    EXPECT_EQ(140, bar.GetPos());
    Release(&bar, CPoint(7, kArrow + 80));
    EXPECT_EQ("979:77:0@100 979:77:0@140 979:77:0@140 97A:77", Take());
    EXPECT_EQ(CRect(0, kArrow + 70, 14, kArrow + 120), bar.GetThumbRect());

    // A negative delta, wheel towards the user, moves forward one step. The WORD cast keeps the
    // sign bits within the high word of the parameter.
    bar.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    bar.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ("979:77:522@141 979:77:522@140", Take());
}

TEST_F(ScrollBarTest, KeysFocusAndStep) {
    CGScrollBar bar;
    Make(&bar, FALSE);
    bar.SetRange(0, 400);
    bar.SetThumbLength(400.0f, 100.0f);
    bar.SetStepSize(30);
    bar.SetPos(100);
    // Without this answer a dialog would use the arrow keys to move the focus, and they would not
    // reach the bar.
    EXPECT_EQ(DLGC_WANTARROWS, static_cast<UINT>(bar.SendMessage(WM_GETDLGCODE)));
    bar.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    bar.SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ("979:77:40@130 979:77:38@100", Take());
    // The Page keys move by the step size, 30 here, and not by the 100 positions of a track press.
    bar.SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    bar.SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ("979:77:34@100 979:77:34@130", Take()) << "with the back flag set the first Page Down only clears it";
    bar.SendMessage(WM_KEYDOWN, VK_PRIOR, 0);
    bar.SendMessage(WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ("979:77:33@130 979:77:33@100", Take());

    // Taking the focus and losing it again gives one notice in all, and that carries 0 instead of
    // the bar's id.
    bar.SetFocus();
    owner.SetFocus();
    EXPECT_EQ("97B:0", Take());
}

TEST_F(ScrollBarTest, HeldArrowRepeatsAfter500ThenEvery100Ms) {
    CGScrollBar bar;
    Make(&bar, FALSE);
    bar.SetRange(0, 400);
    bar.SetThumbLength(400.0f, 100.0f);
    bar.SetPos(200);
    // Only the position notices count: a focus notice (0x97B) may come in between.
    auto moves = [&] {
        size_t n = 0;
        for (const Notice& notice : owner.notices) n += notice.message == 0x979;
        return n;
    };
    // The press itself reports nothing, so each notice counted from here on is a repeat from the
    // timer, which needs PumpUntil to run the message loop.
    Press(&bar, CPoint(7, 7));
    const ULONGLONG start = ::GetTickCount64();
    ASSERT_TRUE(PumpUntil([&] { return moves() >= 1; }));
    const ULONGLONG firstRepeat = ::GetTickCount64() - start;
    ASSERT_TRUE(PumpUntil([&] { return moves() >= 3; }));
    const ULONGLONG threeRepeats = ::GetTickCount64() - start;
    Release(&bar, CPoint(7, 7));
    // The lower bound is 50 ms short of the nominal 500 because tick count and timer are coarse.
    // The two further repeats should take about 200 ms; at the first delay they would need 1000,
    // so the limit of 600 tells the rates apart and still allows for a busy machine.
    EXPECT_GE(firstRepeat, 450u);
    EXPECT_LT(threeRepeats, firstRepeat + 600u) << "later repeats come faster";
    EXPECT_NE(std::string::npos, owner.Log().find("979:77:33@199 979:77:33@198 979:77:33@197")) << owner.Log();
    const std::string log = Take();
    // The position is left out of the search, as one more repeat may have come before the release.
    EXPECT_NE(std::string::npos, log.find("979:77:38@")) << log;
}

TEST_F(ScrollBarTest, HorizontalBarReportsMovesWithCodeZero) {
    CGScrollBar bar;
    Make(&bar, TRUE);
    EXPECT_EQ(CRect(0, 150, 228, 164), PlacedRect(&bar));
    bar.SetRange(0, 400);
    bar.SetThumbLength(400.0f, 100.0f);
    bar.SetPos(0);
    Press(&bar, CPoint(150, 7));
    Release(&bar, CPoint(150, 7));
    // Both the page and the release carry code 0 here, where the vertical bar reports a page with
    // 34 or 33. The arrow at the far end still reports 40, as checked below.
    EXPECT_EQ("979:77:0@100 979:77:0@100 97A:77", Take());
    bar.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    bar.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ("979:77:0@101", Take()) << "Down means nothing to a horizontal bar";
    Press(&bar, CPoint(kArrow + kTrack + 7, 7));
    Release(&bar, CPoint(kArrow + kTrack + 7, 7));
    EXPECT_EQ("979:77:40@102 97A:77", Take());
}

TEST_F(ScrollBarTest, DisabledBarTakesNoInput) {
    CGScrollBar bar;
    Make(&bar, FALSE);
    bar.SetRange(0, 400);
    bar.SetPos(10);
    bar.EnableWindow(FALSE);
    EXPECT_FALSE(bar.IsEnabled());
    // The system keeps real mouse input from a disabled window, but SendMessage reaches it
    // directly, so the bar itself has to ignore these.
    Press(&bar, CPoint(7, 150));
    Release(&bar, CPoint(7, 150));
    bar.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(10, bar.GetPos());
    bar.EnableWindow(TRUE);
    EXPECT_TRUE(bar.IsEnabled());
}

// Nothing to divide by: no track, or a range no longer than the visible part.
TEST_F(ScrollBarTest, ZeroTrackOrRangeMovesNothing) {
    CGScrollBar bar;
    Make(&bar, FALSE, 0);
    EXPECT_EQ(CRect(200, 0, 214, 28), PlacedRect(&bar));
    bar.SetRange(0, 100);
    bar.SetThumbLength(100.0f, 10.0f);
    EXPECT_TRUE(bar.SetPos(40));
    EXPECT_EQ(40, bar.GetPos());
    Press(&bar, CPoint(7, 30));   // outside every part: a track press
    Release(&bar, CPoint(7, 30));
    EXPECT_EQ(40, bar.GetPos());
    // With no track the fraction must come out as 0, not as the result of a division by zero.
    EXPECT_EQ(0.0, bar.GetThumbFraction());

    CGScrollBar empty;
    ASSERT_TRUE(empty.Create(&owner, L"", WS_CHILD | WS_VISIBLE, kBarId + 1));
    empty.Customize({0, 0}, images[0], images[1], images[2], images[3], nullptr, kArrow, kArrow, kArrow, kTrack,
                    kArrow, kTrack, FALSE, FALSE, 0);
    // Range, total and visible part are all 0 here, and there is no background bitmap, so paging
    // has neither a ratio nor a distance to work with.
    empty.SetRange(0, 0);
    empty.SetThumbLength(0.0f, 0.0f);
    Press(&empty, CPoint(7, 150));
    Release(&empty, CPoint(7, 150));
    EXPECT_EQ(0, empty.GetPos());
}

TEST_F(ScrollBarTest, LayoutBarComesFromItsTag) {
    CGScrollBar* bar = Control<CGScrollBar>(2010);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(CRect(286, 0, 300, 200), PlacedRect(bar));
    // The layout gives the bar 200 pixels in all, so the track is 200 - 2 * 14 = 172 long, the
    // same as the track rectangles in the tag.
    EXPECT_EQ(CRect(0, kArrow, 14, 200 - kArrow), bar->GetTrackRect());
    const auto* tag = static_cast<const ScrollBarTag*>(Tag(L"IDC_TEST_SCROLLBAR"));
    EXPECT_EQ(CRect(0, 0, 14, 14), CRect(tag->partRects[0]));
    EXPECT_EQ(CRect(0, 0, 14, 172), CRect(tag->partRects[1]));
    EXPECT_EQ(CRect(0, 0, 14, 172), CRect(tag->partRects[2]));
    bar->SetRange(0, 10);
    // Even without a thumb an arrow key still moves by one step.
    bar->SetThumbLength(0.0f, 0.0f);
    bar->SetPos(3);
    bar->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ("979:2010:40@4", Take()) << "0x979 with the bar's id";
    // The arrow strips' frames: the first arrow normal (red) over the view's background.
    EXPECT_EQ(kFrameColours[0], ScreenPixel(bar, 7, 7));

    // The thumb where GetThumbRect says, in the frame of its look; the track picture elsewhere.
    bar->SetRange(0, 100);
    bar->SetThumbLength(100.0f, 50.0f);
    bar->SetPos(0);
    // Half of the range is visible, so the thumb takes half of the track: 172 / 2 = 86, from y =
    // 14 to 100. The samples at 50 and 150 thus fall on the thumb and on the bare track.
    EXPECT_EQ(CRect(0, kArrow, 14, kArrow + 86), bar->GetThumbRect());
    EXPECT_EQ(kFrameColours[0], ScreenPixel(bar, 7, 50));
    EXPECT_EQ(0xFF556677u, ScreenPixel(bar, 7, 150));
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 50));
    EXPECT_EQ(kFrameColours[2], ScreenPixel(bar, 7, 50)) << "pressed";
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(7, 50));
    bar->EnableWindow(FALSE);
    // Disabling changes the arrow and the thumb alike to the last frame of their strips.
    EXPECT_EQ(kFrameColours[3], ScreenPixel(bar, 7, 7)) << "disabled";
    EXPECT_EQ(kFrameColours[3], ScreenPixel(bar, 7, 50));
}

}  // namespace
}  // namespace rf::test
