/*
 * Drives the layout's CGSelectSlider with mouse messages and setters, and checks the selection,
 * the index thumb, the notices and the drawn pixels. The range of 188 matches the usable width in
 * pixels, so mouse distances equal position distances while marks are shown. Reset puts selection
 * and thumb back to 40, 120 and 80 and empties the notices, which keeps the table rows
 * independent. Switches survive Reset, so the test that flips them builds a new slider for each
 * case.
 */
#include "tests/platform/gadgetry/GadgetryFixture.h"

#include <gtest/gtest.h>

namespace rf::test {
namespace {

// The layout's slider: 200 x 16; marks 6 wide and an index thumb 8 wide leave a 6-pixel margin
// at each end, so with a range of 0 to 188 position p is drawn at x = 6 + p.
class SelectSliderTest : public GadgetryTest {
protected:
    void SetUp() override {
        GadgetryTest::SetUp();
        ASSERT_TRUE(Build());
        slider = Control<CGSelectSlider>(2015);
        ASSERT_NE(nullptr, slider);
        slider->SetRange(0, 188);
        // The first value is the shortest selection allowed: with the end at 120, the mark-in can
        // go no further than 100.
        slider->SetFixLength(20, -1);
        Reset();
    }
    void Reset() {
        slider->SetSelPos(0, 40, 120);
        slider->SetIndexThumbPos(80);
        // Cleared last, so that nothing the two setters may report ends up in a test's log.
        owner.Clear();
    }
    // A press at x, a move to toX and the release there, as the mouse makes them.
    void Drag(int x, int toX) {
        slider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 8));
        slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX, 8));
        slider->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(toX, 8));
    }
    std::string Take() {
        const std::string log = owner.Log();
        owner.Clear();
        return log;
    }

    CGSelectSlider* slider = nullptr;
};

TEST_F(SelectSliderTest, MouseMovesReportWithTheirCodes) {
    ASSERT_EQ(46, slider->PosToX(40));
    // A drag keeps the distance between mouse and mark. The mark-in is drawn from x = 40 to 46 and
    // is taken at 43; a move to 23 is 20 to the left, so 40 becomes 20. Dragging the selection
    // from 66 to 0 asks for -66 but stops at -40, and its length of 80 is kept. Code 9 stands for
    // the mark-in, 10 for the mark-out, 5 for the thumb while it moves and 4 for letting it go.
    const struct {
        const char* what;
        int from, to;
        LONGLONG left, right, index;
        const char* log;
    } cases[] = {
        {"mark-in (drawn left of its point)", 43, 23, 20, 120, 80, "H:9"},
        {"mark-out (drawn right of its point)", 129, 159, 40, 150, 80, "H:10"},
        {"mark-in keeps the shortest selection", 43, 180, 100, 120, 80, "H:9"},
        {"mark-out stops at the range's end", 129, 400, 40, 188, 80, "H:10"},
        {"index thumb: tracked, then let go", 86, 96, 40, 120, 90, "H:5 H:4"},
        {"a press on the track takes the index thumb there", 176, 176, 40, 120, 170, "H:5 H:4"},
        {"the selection moves as a whole", 66, 76, 50, 130, 80, "H:9 H:10"},
        {"the selection stops at the range's start", 66, 0, 0, 80, 80, "H:9 H:10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Drag(c.from, c.to);
        EXPECT_EQ(c.left, slider->GetSelLPos());
        EXPECT_EQ(c.right, slider->GetSelRPos());
        EXPECT_EQ(c.index, slider->GetIndexThumbPos());
        EXPECT_EQ(c.log, Take());
    }
    Reset();
    slider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(86, 8));
    slider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 8));
    ::ReleaseCapture();
    // A fatal check, because the next line reads the first notice and must not do so in an empty
    // list.
    ASSERT_FALSE(owner.notices.empty());
    EXPECT_EQ(reinterpret_cast<LPARAM>(slider->GetSafeHwnd()), owner.notices[0].lParam) << "the slider in lParam";
    EXPECT_EQ("H:5 H:4", Take()) << "a drag whose capture is taken away ends as let go";
}

TEST_F(SelectSliderTest, SwitchesDecideWhatTheUserMoves) {
    struct Case {
        const char* what;
        void (*set)(CGSelectSlider*);
        int from, to;
        LONGLONG left, index;
    };
    // The press at 43 gives (43 - 4) * 188 / 192 = 38 with hidden marks, but 43 - 6 = 37 with
    // fixed ones, which keep their margin. The press at 106 is position 100, 60 from the start of
    // the selection and 20 from its end, so the thumb goes to 120. That case also turns off
    // moving, since a press inside would otherwise take hold of the selection.
    const Case cases[] = {
        // Without marks the margin is half the index thumb: x = 4 + p * 192 / 188.
        {"marks hidden: a press there moves the index thumb",
         [](CGSelectSlider* s) { s->EnableMarkInOutThumb(FALSE); }, 43, 43, 40, 38},
        {"marks fixed: the same", [](CGSelectSlider* s) { s->EnableResize(FALSE); }, 43, 43, 40, 37},
        {"thumb outside only: a press inside goes to the nearer end",
         [](CGSelectSlider* s) { s->EnableMove(FALSE); s->EnableInterThumb(FALSE); }, 106, 106, 40, 120},
        {"thumb inside only: a press outside stops at the end",
         [](CGSelectSlider* s) { s->EnableOuterThumb(FALSE); }, 176, 176, 40, 120},
        {"neither: the thumb stays",
         [](CGSelectSlider* s) { s->EnableInterThumb(FALSE); s->EnableOuterThumb(FALSE); }, 176, 176, 40, 80},
        {"no index thumb: the same", [](CGSelectSlider* s) { s->EnableIndexThumb(FALSE); }, 176, 176, 40, 80},
        {"synchronised: the thumb follows the moved mark",
         [](CGSelectSlider* s) { s->SetThumbPosSyncInOutPoint(TRUE); }, 43, 23, 20, 20},
        {"disabled: nothing", [](CGSelectSlider* s) { s->EnableWindow(FALSE); }, 43, 23, 40, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the defaults: a fresh slider from the layout.
        factory.reset();
        layout.reset();
        style.reset();
        ASSERT_TRUE(Build());
        // The rebuild makes the earlier pointer stale, so the slider is looked up again. The range
        // has to be set before Reset, because positions are limited to the range in force.
        slider = Control<CGSelectSlider>(2015);
        slider->SetRange(0, 188);
        Reset();
        c.set(slider);
        Drag(c.from, c.to);
        EXPECT_EQ(c.left, slider->GetSelLPos());
        EXPECT_EQ(c.index, slider->GetIndexThumbPos());
    }
}

TEST_F(SelectSliderTest, ProgramValuesStayInTheRange) {
    slider->SetRange(100, 50);
    LONGLONG low = 0, high = 0;
    slider->GetRange(&low, &high);
    EXPECT_EQ(100, low);
    EXPECT_EQ(100, high) << "a maximum below the minimum";
    EXPECT_EQ(100, slider->GetSelLPos()) << "the selection is brought into the range";
    // Ten thousand million does not fit in 32 bits, so positions must stay 64-bit all the way,
    // including the scaling in PosToX.
    slider->SetRange(0, 10000000000LL);   // 1000 seconds in 100-ns units
    EXPECT_TRUE(slider->SetSelPos(0, 9000000000LL, 20000000LL));
    EXPECT_EQ(20000000LL, slider->GetSelLPos()) << "the ends are put in order";
    EXPECT_EQ(9000000000LL, slider->GetSelRPos());
    slider->SetIndexThumbPos(-5);
    EXPECT_EQ(0, slider->GetIndexThumbPos());
    slider->SetPos(20000000000LL);
    EXPECT_EQ(10000000000LL, slider->GetPos());
    // The margin of 6 plus half of the 188 usable pixels: 6 + 94 = 100.
    EXPECT_EQ(slider->PosToX(5000000000LL), 100) << "the middle of the range in the middle";
    EXPECT_FALSE(slider->SetSelPos(1, 0, 1)) << "one selection";
    EXPECT_TRUE(slider->SetSelNum(3));
    // Index 2 is valid now that there are three selections. The refused counts below leave that
    // number as it is.
    EXPECT_TRUE(slider->SetSelPos(2, 5, 6));
    EXPECT_FALSE(slider->SetSelNum(0));
    EXPECT_FALSE(slider->SetSelNum(CGSelectSlider::kMaxSelections + 1));
    EXPECT_EQ(3, slider->GetSelNum());
}

TEST_F(SelectSliderTest, DrawsItsParts) {
    // As the erase dialog sets it up: a bare progress bar.
    slider->EnableIndexThumb(FALSE);
    slider->EnableMagnifyThumb(FALSE);
    slider->SetRange(0, 100);
    slider->DrawMarkInOutLine(FALSE);
    slider->EnableMarkInOutThumb(FALSE);
    slider->EnableMove(FALSE);
    slider->SetThumbPosSyncInOutPoint(TRUE);
    slider->SetSelNum(1);
    slider->SetSelPos(0, 0, 50);
    slider->EnableWindow(FALSE);
    // Without thumbs the track fills all 200 pixels, so a range of 100 takes 2 pixels a position
    // and the selection up to 50 ends at x = 100. The samples at 99 and 101 lie on either side of
    // that edge.
    EXPECT_EQ(CRect(0, 0, 200, 16), slider->GetPartRect(CGSelectSlider::kTrack)) << "no margin without thumbs";
    EXPECT_EQ(kSelectionColour, DrawnPixel(slider, 50, 8));
    EXPECT_EQ(kSelectionColour, DrawnPixel(slider, 99, 8));
    EXPECT_EQ(kTrackColour, DrawnPixel(slider, 101, 8));
    EXPECT_TRUE(slider->GetPartRect(CGSelectSlider::kMarkIn).IsRectEmpty());

    // With its thumbs, marks and lines.
    slider->EnableWindow(TRUE);
    slider->EnableIndexThumb(TRUE);
    slider->EnableMarkInOutThumb(TRUE);
    slider->DrawMarkInOutLine(TRUE);
    slider->SetRange(0, 188);
    // The bare bar left the selection at 0 to 50, so the usual values are set again, after the
    // range that admits them.
    Reset();
    // The mark-in ends at its point, 6 + 40 = 46, and the mark-out starts at its own, 6 + 120 =
    // 126. The index thumb is centred on 6 + 80 = 86, hence 82 to 90.
    EXPECT_EQ(CRect(40, 0, 46, 16), slider->GetPartRect(CGSelectSlider::kMarkIn));
    EXPECT_EQ(CRect(126, 0, 132, 16), slider->GetPartRect(CGSelectSlider::kMarkOut));
    EXPECT_EQ(CRect(82, 0, 90, 16), slider->GetPartRect(CGSelectSlider::kIndexThumb));
    EXPECT_EQ(kFrameColours[0], DrawnPixel(slider, 43, 8));
    EXPECT_EQ(kFrameColours[0], DrawnPixel(slider, 129, 8));
    EXPECT_EQ(kFrameColours[0], DrawnPixel(slider, 86, 8));
    EXPECT_EQ(0xFF5B8DB8u, DrawnPixel(slider, 46, 8)) << "the mark-in line";
    EXPECT_EQ(kSelectionColour, DrawnPixel(slider, 60, 8));
    EXPECT_EQ(kTrackColour, DrawnPixel(slider, 20, 8));

    // The frames of a strip stand for normal, hovered, pressed and disabled, in that order; the
    // steps from here on go through the last three.
    slider->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(86, 8));
    EXPECT_EQ(kFrameColours[1], DrawnPixel(slider, 86, 8)) << "hovered";
    slider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(43, 8));
    EXPECT_EQ(kFrameColours[2], DrawnPixel(slider, 43, 8)) << "pressed";
    slider->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(43, 8));
    slider->EnableMagnifyThumb(TRUE);
    // The mouse was last over the mark-in, so it has to move back to the index thumb before that
    // grows, from 8 pixels to 12.
    slider->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(86, 8));
    EXPECT_EQ(12, slider->GetPartRect(CGSelectSlider::kIndexThumb).Width()) << "magnified while hovered";
    slider->EnableWindow(FALSE);
    EXPECT_EQ(kFrameColours[3], DrawnPixel(slider, 43, 8)) << "disabled";
}

}  // namespace
}  // namespace rf::test
