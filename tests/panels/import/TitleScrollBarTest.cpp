// The title list's own scroll bar: thumb size and place, dragging, spin parts, track, wheel.
#include "tests/panels/import/TitleListFixture.h"

#include <gtest/gtest.h>

namespace {

using rf::test::ListHarness;

// Content heights are mostly set by hand, without titles, which keeps the numbers round. The bar
// is the right 16 pixels, x 484 to 500, with a spin part of 14 pixels at either end; at height 400
// the track runs from 14 to 386.
class TitleScrollBar : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        m_env = std::make_unique<rf::test::ModuleEnvironment>();
    }
    void TearDown() override { m_env.reset(); }

private:
    std::unique_ptr<rf::test::ModuleEnvironment> m_env;
};

// A list 500 x 400 (track 372 from y 14) with content 1200 high: thumb 372 x 400 / 1200 = 124.
constexpr int kW = 500, kH = 400, kContent = 1200;

TEST_F(TitleScrollBar, TheThumbIsTheVisibleShareOfTheTrack) {
    ListHarness h(kW, kH);
    h.list().SetContentHeight(kContent);
    EXPECT_EQ(CRect(484, 14, 500, 138), h.list().GetThumbRect());
    EXPECT_EQ(0, h.list().GetScrollPos());
    // The last possible top is 386 - 124 = 262. The position follows from it as 1200 x (262 - 14)
    // / 372 = 800, exactly content less window, so the end of the content can be reached.
    h.list().SetThumbTop(10000);
    EXPECT_EQ(262, h.list().GetThumbRect().top) << "clamped to the end of the track";
    EXPECT_EQ(800, h.list().GetScrollPos()) << "C - H";
    h.list().SetThumbTop(-5);
    EXPECT_EQ(14, h.list().GetThumbRect().top);
    EXPECT_EQ(0, h.list().GetScrollPos());
    // The reverse way: the position sets the thumb, at 14 + 124 = 138.
    h.list().SetScrollPos(400);
    EXPECT_EQ(14 + 372 * 400 / 1200, h.list().GetThumbRect().top);
    EXPECT_EQ(124, h.list().GetThumbRect().Height());
}

TEST_F(TitleScrollBar, ShrinkingContentPullsThePositionBack) {
    ListHarness h(kW, kH);
    h.list().SetContentHeight(kContent);
    h.list().SetScrollPos(800);
    h.list().SetContentHeight(600);
    // Thumb 372 x 400 / 600 = 248 at the end of the track; the position follows it.
    EXPECT_EQ(CRect(484, 138, 500, 386), h.list().GetThumbRect());
    // The longer thumb is first pushed back from 262 to 386 - 248 = 138, and that top gives 600 x
    // 124 / 372 = 200, the new end.
    EXPECT_EQ(600 * (138 - 14) / 372, h.list().GetScrollPos());
    // 300 fits the window of 400, so the thumb disappears and the position returns to 0.
    h.list().SetContentHeight(300);
    EXPECT_EQ(0, h.list().GetThumbRect().Height());
    EXPECT_EQ(0, h.list().GetScrollPos());
}

TEST_F(TitleScrollBar, DraggingTheThumbToTheBottomShowsTheEnd) {
    ListHarness h(kW, kH);
    h.list().SetContentHeight(kContent);
    // Grabbed 46 pixels below the thumb's top, a distance kept during the drag: a pointer at 100
    // gives a top of 54.
    h.Press(492, 60);
    EXPECT_EQ(2, h.list().GetThumbState());
    h.Move(492, 100, true);
    EXPECT_EQ(54, h.list().GetThumbRect().top);
    // 395 - 46 = 349 is clamped to 262. The thumb then ends at 386, above the pointer, yet the
    // drag goes on until the release.
    h.Move(492, 395, true);
    EXPECT_EQ(262, h.list().GetThumbRect().top);
    EXPECT_EQ(800, h.list().GetScrollPos());
    EXPECT_EQ(0, h.list().GetThumbState()) << "the pointer left the thumb";
    h.Release(492, 300);
    EXPECT_EQ(1, h.list().GetThumbState()) << "released over the thumb";
}

TEST_F(TitleScrollBar, SpinPartsScrollEightyPixelsWithinTheContent) {
    struct Case {
        const char* what;
        int start;
        int spinY;   // 7: up, kH - 7: down
        int want;
    };
    const Case cases[] = {
        {"down", 0, kH - 7, 80},
        {"down stops at C - H", 760, kH - 7, 800},
        {"up", 500, 7, 420},
        {"up stops at 0", 30, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListHarness h(kW, kH);
        h.list().SetContentHeight(kContent);
        h.list().SetScrollPos(c.start);
        // The step is made in content pixels and not read back from the thumb: position 80 puts
        // the thumb 24 pixels down, which would convert back to just 77.
        h.Click(492, c.spinY);
        EXPECT_EQ(c.want, h.list().GetScrollPos());
    }
    // Pressed on one part and released on the other: no step.
    ListHarness h(kW, kH);
    h.list().SetContentHeight(kContent);
    h.list().SetScrollPos(400);
    h.Press(492, 7);
    // The step belongs to a complete click, so a press can still be called off by releasing
    // elsewhere.
    h.Release(492, kH - 7);
    EXPECT_EQ(400, h.list().GetScrollPos());
}

TEST_F(TitleScrollBar, TrackPressesPageByTheThumbsHeight) {
    ListHarness h(kW, kH);
    h.list().SetContentHeight(kContent);
    // 300 lies below the thumb, which moves down by its own height of 124; 50 then lies above it
    // and takes it back.
    h.Click(492, 300);
    EXPECT_EQ(14 + 124, h.list().GetThumbRect().top);
    h.Click(492, 50);
    EXPECT_EQ(14, h.list().GetThumbRect().top);
}

TEST_F(TitleScrollBar, TheWheelMovesTheThumbSixPixels) {
    ListHarness h(kW, kH);
    h.list().SetContentHeight(kContent);
    h.list().SetThumbTop(100);
    // The steps build on each other from 100. The sign alone counts: -960, eight notches, moves as
    // far as -120, a delta of 1 as far as 120, and 0 moves nothing.
    for (const auto& step : {std::pair<short, int>{-120, 106}, {-960, 112}, {120, 106}, {1, 100}, {0, 100}}) {
        SCOPED_TRACE(step.first);
        // The cast to WORD keeps the sign bit of a negative delta in the high word. The pointer at
        // (10, 10) is away from the bar, since the wheel works over the whole list.
        EXPECT_EQ(TRUE, h.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(step.first)), MAKELPARAM(10, 10)));
        EXPECT_EQ(step.second, h.list().GetThumbRect().top);
    }
    // Whether or not the list is switched off.
    h.list().SetEnabled(FALSE);
    h.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(106, h.list().GetThumbRect().top);
}

TEST_F(TitleScrollBar, ContentThatFitsScrollsNowhere) {
    ListHarness h(kW, kH);
    // Two titles take 224 of 400 pixels. Spin part, track, a drag from where a thumb would start
    // and the wheel are each tried, and none may move the list.
    h.AddTitle(L"A");
    h.AddTitle(L"B");
    EXPECT_EQ(0, h.list().GetThumbRect().Height());
    h.Click(492, kH - 7);
    h.Click(492, 200);
    h.Press(492, 14);
    h.Move(492, 300, true);
    h.Release(492, 300);
    h.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(0, h.list().GetScrollPos());
    EXPECT_EQ(0, h.list().GetThumbRect().Height());
}

TEST_F(TitleScrollBar, ItemsScrollWithThePosition) {
    ListHarness h(kW, kH);
    for (int i = 0; i < 6; ++i) h.AddTitle(std::to_wstring(i).c_str());
    EXPECT_EQ(6 * 112, h.list().GetContentHeight());
    // Exactly one item's height, so the click at y 50 falls on content row 162, inside title 1.
    h.list().SetScrollPos(112);
    // Title 1 is now at the top: a click there selects it.
    h.Click(60, 50);
    EXPECT_EQ(1, h.list().GetSelectedIndex());
    // The spin parts track the window when the page lays the list out again.
    h.list().Relayout(CRect(0, 0, 520, 300));
    // The bar keeps its width of 16 at the new right edge, 520 - 16 = 504.
    EXPECT_EQ(CRect(504, 286, 520, 300), h.list().GetSpinPart(kTitlePartSpinDown).GetRect());
    EXPECT_EQ(504, h.list().GetThumbRect().left);
    // The track is now 300 - 2 x 14 = 272, and 272 x 300 / 672 gives a thumb of 121.
    EXPECT_EQ(272 * 300 / 672, h.list().GetThumbRect().Height());
}

}  // namespace
