/*
 * Checks scroll bar arithmetic on a bare model, with no window. Bar gives the model its lengths,
 * range, page size and first position; a test then sets, drags, pages or steps and reads back both
 * the thumb in pixels and the position. Thumb pixels count from the start of the bar, so they
 * include the first arrow's 14, while positions stay in the range the caller gave.
 */
#include "platform/gadgetry/TreeScrollModel.h"

#include <gtest/gtest.h>

namespace {

constexpr int kArrow = 14;
constexpr int kTrack = 200;

// A vertical bar 14 + 200 + 14 pixels long.
CTreeScrollModel Bar(int minimum, int maximum, float total, float visible) {
    CTreeScrollModel bar;
    bar.SetLengths(kArrow, kTrack, kTrack);
    bar.SetRange(minimum, maximum);
    bar.SetPageSize(total, visible);
    bar.SetPos(minimum);
    return bar;
}

TEST(TreeScrollModel, RangeTakesAnOffsetAndRefusesPositionsOutsideIt) {
    // Inside, the range starts at 0: the offset is minus the minimum, here 50, so -50..50 is
    // reported as 0..100. SetPos and GetPos still speak the caller's numbers.
    CTreeScrollModel bar = Bar(-50, 50, 0.0f, 0.0f);   // no thumb: every position reachable
    int minimum = -1, maximum = -1;
    bar.GetRange(&minimum, &maximum);
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(100, maximum);
    EXPECT_EQ(50, bar.GetOffset());
    EXPECT_EQ(-50, bar.GetPos());
    EXPECT_TRUE(bar.SetPos(10));
    EXPECT_EQ(10, bar.GetPos());
    EXPECT_FALSE(bar.SetPos(51));
    EXPECT_FALSE(bar.SetPos(-51));
    EXPECT_EQ(10, bar.GetPos()) << "a refused position changes nothing";
    EXPECT_TRUE(bar.SetPos(50));
    EXPECT_EQ(50, bar.GetPos());

    bar.SetRange(30, 10);   // reversed: length 20, offset -30
    bar.GetRange(&minimum, &maximum);
    EXPECT_EQ(20, maximum);
    EXPECT_EQ(-30, bar.GetOffset());
}

struct PageCase {
    const char* what;
    float total, visible;
    int thumbLength;
    bool shown;
};

// Expected length is track * visible / total: 200 * 100 / 400 = 50. The tiny share would be 200 *
// 10 / 1000 = 2 and is raised to the minimum, while 200 * 33 / 200 = 33 just reaches it. More
// visible than total is capped at the track and hidden; a total of 0 gives 0 instead of a
// division.
const PageCase kPageCases[] = {
    {"a quarter", 400.0f, 100.0f, 50, true},
    {"a half", 100.0f, 50.0f, 100, true},
    {"tiny share gets the minimum", 1000.0f, 10.0f, CTreeScrollModel::kMinThumbLength, true},
    {"just at the minimum", 200.0f, 33.0f, 33, true},
    {"everything visible", 10.0f, 20.0f, kTrack, false},
    {"no content", 0.0f, 5.0f, 0, false},
};

TEST(TreeScrollModel, ThumbIsTheVisibleShareAndNeverUnder33Pixels) {
    for (const PageCase& c : kPageCases) {
        SCOPED_TRACE(c.what);
        CTreeScrollModel bar = Bar(0, 400, c.total, c.visible);
        EXPECT_EQ(c.thumbLength, bar.GetThumbLength());
        EXPECT_EQ(c.shown, bar.IsThumbShown() != FALSE);
    }
}

TEST(TreeScrollModel, ThumbFollowsThePositionAndStopsAtTheSecondArrow) {
    CTreeScrollModel bar = Bar(0, 400, 400.0f, 100.0f);   // thumb 50 px, 2 positions a pixel
    ASSERT_TRUE(bar.SetPos(100));
    EXPECT_EQ(kArrow + 50, bar.GetThumbStart());
    EXPECT_EQ(kArrow + 100, bar.GetThumbEnd());
    // SetPos accepts 400 because it lies in the range, but the thumb can travel only 200 - 50 =
    // 150 pixels, and 150 * 2 = 300 is what GetPos returns.
    ASSERT_TRUE(bar.SetPos(400));
    EXPECT_EQ(kArrow + kTrack - 50, bar.GetThumbStart()) << "clamped before the second arrow";
    EXPECT_EQ(300, bar.GetPos()) << "at the end the position is where the thumb can go";
}

TEST(TreeScrollModel, MinimumThumbMapsTheRangeLessTheVisibleSize) {
    CTreeScrollModel bar = Bar(0, 1000, 1000.0f, 10.0f);   // thumb 33 px
    ASSERT_TRUE(bar.SetPos(300));
    EXPECT_EQ(kArrow + 51, bar.GetThumbStart());   // 300 * 167 / 990 = 50.6, rounded
    // The stored position is not recomputed from the rounded pixel: 51 * 990 / 167 would give
    // about 302.
    EXPECT_EQ(300, bar.GetPos());
    ASSERT_TRUE(bar.SetPos(1000));
    EXPECT_EQ(kArrow + kTrack - 33, bar.GetThumbStart());
    EXPECT_EQ(990, bar.GetPos());
}

TEST(TreeScrollModel, DragMovesThePositionWithTheThumb) {
    CTreeScrollModel bar = Bar(0, 400, 400.0f, 100.0f);
    bar.BeginDrag();
    bar.DragBy(40);
    EXPECT_EQ(kArrow + 40, bar.GetThumbStart());
    EXPECT_EQ(80, bar.GetPos());
    EXPECT_TRUE(bar.SetPos(0));
    EXPECT_EQ(kArrow + 40, bar.GetThumbStart()) << "a set position does not move a dragged thumb";
    // A drag past an end stops there and the excess is dropped: after 1000 and -1000 the thumb
    // rests at the arrow, and 20 more puts it 20 pixels further, at position 40.
    bar.DragBy(1000);
    EXPECT_EQ(kArrow + 150, bar.GetThumbStart());
    EXPECT_EQ(300, bar.GetPos());
    bar.DragBy(-1000);
    EXPECT_EQ(kArrow, bar.GetThumbStart());
    bar.DragBy(20);
    bar.EndDrag();
    EXPECT_FALSE(bar.IsDragging());
    EXPECT_EQ(kArrow + 20, bar.GetThumbStart());
    EXPECT_EQ(40, bar.GetPos());
}

TEST(TreeScrollModel, TrackPressPagesTowardThePoint) {
    CTreeScrollModel bar = Bar(0, 400, 400.0f, 100.0f);   // a page is 200 / 4 = 50 px
    // The point is measured along the whole bar. The thumb covers 14 to 64, so 150 lies beyond it
    // and pages forward.
    bar.PageToward(150);
    EXPECT_EQ(kArrow + 50, bar.GetThumbStart());
    EXPECT_EQ(100, bar.GetPos());
    bar.PageToward(kArrow + 60);   // on the thumb: nothing
    EXPECT_EQ(kArrow + 50, bar.GetThumbStart());
    bar.PageToward(0);
    EXPECT_EQ(kArrow, bar.GetThumbStart());
    EXPECT_EQ(0, bar.GetPos());
    // Three pages of 50 use up the 150 pixels of travel; the other seven must change nothing.
    for (int i = 0; i < 10; ++i) bar.PageToward(1000);
    EXPECT_EQ(kArrow + 150, bar.GetThumbStart()) << "clamped to the track";
}

TEST(TreeScrollModel, StepsAreClampedAndAtLeastOne) {
    CTreeScrollModel bar = Bar(10, 20, 0.0f, 0.0f);
    EXPECT_EQ(1, bar.GetEffectiveLineStep());
    bar.Step(bar.GetEffectiveLineStep());
    EXPECT_EQ(11, bar.GetPos());
    // Step clamps to the range where SetPos would refuse: 11 + 100 ends at 20.
    bar.Step(100);
    EXPECT_EQ(20, bar.GetPos());
    bar.Step(-100);
    EXPECT_EQ(10, bar.GetPos());
    bar.SetLineStep(3);
    EXPECT_EQ(3, bar.GetEffectiveLineStep());
    const double before = bar.GetThumbFraction(-1);
    // Called for its side effect: with 1 it moves from 10 by the line step of 3, and
    // GetLastThumbFraction then returns the fraction after that move.
    bar.GetThumbFraction(1);
    EXPECT_EQ(13, bar.GetPos()) << "the fraction after a press on the second arrow steps first";
    EXPECT_GT(bar.GetLastThumbFraction(), before);
}

// Zero track length or zero range: nothing to divide by, and nothing moves.
TEST(TreeScrollModel, ZeroTrackOrRangeMovesNothing) {
    // Set up by hand because Bar fixes the track at 200. The position has to survive without
    // pixels to derive it from, so ending a drag must not overwrite 40.
    CTreeScrollModel noTrack;
    noTrack.SetLengths(kArrow, 0, 0);
    noTrack.SetRange(0, 100);
    noTrack.SetPageSize(100.0f, 10.0f);
    ASSERT_TRUE(noTrack.SetPos(40));
    EXPECT_EQ(40, noTrack.GetPos());
    noTrack.PageToward(1000);
    EXPECT_EQ(40, noTrack.GetPos());
    noTrack.BeginDrag();
    noTrack.DragBy(10);
    noTrack.EndDrag();
    EXPECT_EQ(40, noTrack.GetPos());
    EXPECT_EQ(0.0, noTrack.GetThumbFraction(-1));

    CTreeScrollModel noRange = Bar(5, 5, 0.0f, 0.0f);
    EXPECT_EQ(5, noRange.GetPos());
    EXPECT_EQ(kArrow, noRange.GetThumbStart());
    noRange.PageToward(1000);
    EXPECT_EQ(5, noRange.GetPos());
    EXPECT_FALSE(noRange.SetPos(6));

    // Range less visible size is 50 - 50 = 0, the divisor of the thumb mapping, so the thumb stays
    // at the arrow although 20 is accepted.
    CTreeScrollModel rangeIsVisible = Bar(0, 50, 50.0f, 50.0f);
    ASSERT_TRUE(rangeIsVisible.SetPos(20));
    EXPECT_EQ(kArrow, rangeIsVisible.GetThumbStart());
}

}  // namespace
