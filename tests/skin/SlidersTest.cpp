// The skinned sliders: the windowless CNoSlider driven as its container drives it (mouse calls in
// client coordinates, Draw into a memory DC), and the CPvSlider window driven with sent mouse
// messages and painted through WM_PRINTCLIENT and its own WM_PAINT. Images are strips of solid
// colours the tests write.
#include "skin/NoSlider.h"
#include "skin/PvSlider.h"

#include "tests/skin/NoticeHost.h"
#include "tests/skin/Pixels.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using rf::test::Canvas;
using rf::test::NoticeHost;

// Written over a canvas before drawing. It matches none of the drawing colours, so a pixel the
// slider leaves alone reads as '.' in a row, and a stray one shows up.
constexpr DWORD kUntouched = 0x00123456;
constexpr COLORREF kBack = RGB(0x30, 0x30, 0x60);
constexpr COLORREF kFill = RGB(0x40, 0xB0, 0x40);
constexpr COLORREF kIndicator = RGB(0xE0, 0xE0, 0x20);
constexpr COLORREF kMarkColour = RGB(0xD0, 0x30, 0x30);
constexpr COLORREF kCurrent = RGB(0x20, 0xD0, 0xD0);
constexpr COLORREF kOverlay = RGB(0x90, 0x50, 0x90);
// Each frame has its own colour, so the colour found on the canvas tells which frame was drawn.
// The tests expect frame 0 at rest, 1 under the mouse and 2 while pressed.
const std::vector<COLORREF> kThumbFrames = {RGB(0xC0, 0x20, 0x20), RGB(0x20, 0xC0, 0x20), RGB(0x20, 0x20, 0xC0),
                                            RGB(0x80, 0x80, 0x80)};
constexpr UINT kOwnerId = 77;
// 200 pixels wide from x 100, so a position is the client x minus 100, and the track covers rows
// 50 to 59.
const CRect kTrack(100, 50, 300, 60);

// One letter per column of a row: the colour's letter, '.' for anything else.
std::string Row(const std::vector<DWORD>& pixels, int width, int y, int from, int to,
                const std::vector<std::pair<COLORREF, char>>& legend) {
    // Column to is not included, so the string has to - from letters. The caller keeps both within
    // the width, as the index is not checked.
    std::string row;
    for (int x = from; x < to; ++x) {
        // The top byte is masked off here and in the legend's colour, so only red, green and blue
        // decide a match.
        const DWORD p = pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
        char c = '.';
        for (const auto& entry : legend)
            if (p == (rf::test::Argb(entry.first) & 0xFFFFFF)) c = entry.second;
        row += c;
    }
    return row;
}
std::string Runs(std::initializer_list<std::pair<int, char>> runs) {
    // {{3, 'f'}, {2, 'b'}} gives "fffbb". A count of 0 adds nothing, which the overlay check
    // relies on. A negative count would turn into a huge size and throw.
    std::string s;
    for (const auto& r : runs) s += std::string(static_cast<size_t>(r.first), r.second);
    return s;
}

// Writes the image files the tests load and sets up the windowless slider. gtest builds a new
// fixture for each test, so no test sees files or state left by another.
class Sliders : public rf::test::GdiplusFixture {
protected:
    // The base class goes first, since the strips are written as PNG files after it. A failed
    // ASSERT in here keeps gtest from running the test body.
    void SetUp() override {
        GdiplusFixture::SetUp();
        ASSERT_TRUE(rf::test::WriteStrip(Image(L"back.png"), 200, 10, {kBack}));
        ASSERT_TRUE(rf::test::WriteStrip(Image(L"fill1.png"), 1, 10, {kFill}));
        // The sizes given are those of one frame, with one colour per frame, so this file is 24 x
        // 6. Only the first frame has the indicator's colour: drawing another one would leave no
        // 'i' in the row.
        ASSERT_TRUE(rf::test::WriteStrip(Image(L"indicator.png"), 6, 6, {kIndicator, kBack, kBack, kBack}));
        ASSERT_TRUE(rf::test::WriteStrip(Image(L"mark.png"), 9, 7, {kMarkColour}));
        ASSERT_TRUE(rf::test::WriteStrip(Image(L"current.png"), 9, 7, {kCurrent}));
        ASSERT_TRUE(rf::test::WriteStrip(Image(L"thumb.png"), 10, 10, kThumbFrames));
        // The window slider: a larger picture of which the window shows a part, and its thumb.
        ASSERT_TRUE(rf::test::WriteStrip(Image(L"picture.png"), 300, 60, {kBack}));
        ASSERT_TRUE(rf::test::WriteStrip(Image(L"overlay.png"), 30, 4, {kOverlay}));
        ASSERT_TRUE(rf::test::WriteStrip(Image(L"fill200.png"), 200, 20, {kFill}));
    }
    std::wstring Image(const wchar_t* name) const { return m_scratch / name; }

    // A slider over kTrack reporting to host, with the marks (9 x 7, 8 pixels above the track).
    void Prepare(CNoSlider& slider, CWnd& host, std::initializer_list<int> marks) {
        slider.SetOwner(&host, kOwnerId);
        // Starts 10 pixels above the track, so that the marks at rows 42 to 48 lie inside the
        // slider too.
        slider.SetRect(CNoSlider::kSliderRect, CRect(100, 40, 300, 60));
        slider.SetRect(CNoSlider::kTrackRect, kTrack);
        EXPECT_EQ(CSize(9, 7), slider.LoadImage(CNoSlider::kMark, Image(L"mark.png").c_str()));
        // The track's top at 50 less 8 puts a mark's top at row 42, and its 7 rows end at 48.
        slider.SetImageOffset(CNoSlider::kMark, 8);
        for (int pos : marks) {
            // Handed over through AddMark; the tests do not delete it. A mark's index is its place
            // in this list, not its place on the track.
            auto* mark = new CFlagObj;
            mark->SetPos(pos);
            slider.AddMark(mark);
        }
    }

    rf::test::ScratchFolder m_scratch;
};

// --- CNoSlider -------------------------------------------------------------------------------

TEST_F(Sliders, NoSliderClickOnTheTrackSetsThePositionAndDraggingStaysWithinTheTrack) {
    // Declared before the slider and so destroyed after it: the slider is given the host's address
    // as its owner.
    NoticeHost host;
    CNoSlider slider;
    Prepare(slider, host, {});
    // No range was set: it follows from the track's width, 300 - 100.
    EXPECT_EQ(200, slider.GetRange());

    // 140 - 100 gives position 40.
    EXPECT_TRUE(slider.OnLButtonDown(MK_LBUTTON, CPoint(140, 55)));
    EXPECT_EQ(40, slider.GetPos());
    ASSERT_EQ(1u, host.notices.size()) << "one notice for the press";
    EXPECT_EQ(WM_SLIDER_POS, host.notices[0].message);
    EXPECT_EQ(kOwnerId, host.notices[0].wParam);
    EXPECT_EQ(reinterpret_cast<LPARAM>(&slider), host.notices[0].lParam);

    // The rows run in order on one slider, each starting from the state the last one left, and the
    // notices add up from the one of the press. x 900 would be position 800 and is held at 200; x
    // -50 is held at 0. If the drag were still on, the last two rows would give 60 and 80 instead
    // of 0.
    const struct { const char* what; int x; UINT flags; int pos; size_t notices; } moves[] = {
        {"dragged beyond the right end", 900, MK_LBUTTON, 200, 2},
        {"at the same place again: a notice all the same", 900, MK_LBUTTON, 200, 3},
        {"beyond the left end", -50, MK_LBUTTON, 0, 4},
        {"a move without the button ends the drag", 160, 0, 0, 4},
        {"the button down again without a press: no drag", 180, MK_LBUTTON, 0, 4},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        slider.OnMouseMove(m.flags, CPoint(m.x, 55));
        EXPECT_EQ(m.pos, slider.GetPos());
        EXPECT_EQ(m.notices, host.notices.size());
    }
    slider.OnLButtonUp(0, CPoint(180, 55));

    slider.SetPos(500);
    EXPECT_EQ(200, slider.GetPos());
    slider.SetPos(-3);
    EXPECT_EQ(0, slider.GetPos());
    // The two points tell the rectangles apart: (250, 45) lies only in the first one, (5, 5) only
    // in this second one.
    slider.SetRect(CNoSlider::kSliderRect, CRect(0, 0, 10, 10));
    EXPECT_TRUE(slider.HitTest(CPoint(250, 45))) << "the first slider rectangle stays";
    EXPECT_FALSE(slider.HitTest(CPoint(5, 5)));
    slider.SetVisible(FALSE);
    EXPECT_FALSE(slider.HitTest(CPoint(250, 45)));
}

// A click needs the press and the release on the same mark. The press alone remembers the mark,
// and the release compares and reports.
TEST_F(Sliders, NoSliderMarkIsClickedByAPressAndAReleaseOnIt) {
    // Mark 0 covers x 142 to 150, mark 1 x 212 to 220, mark 2 (overlapping mark 0) x 145 to 153;
    // all y 42 to 48, above the track.
    const struct {
        const char* what;
        CPoint down, up;
        int clicked;   // -1: nothing
    } cases[] = {
        {"press and release on mark 0", {143, 45}, {144, 46}, 0},
        {"press and release on mark 1", {216, 42}, {212, 48}, 1},
        {"overlapping marks: the last one", {148, 45}, {148, 45}, 2},
        {"mark 1's edges", {220, 42}, {212, 48}, 1},
        {"left of mark 0", {141, 45}, {141, 45}, -1},
        {"right of mark 1", {221, 45}, {221, 45}, -1},
        {"below mark 1", {216, 49}, {216, 49}, -1},
        {"press on mark 0, release on mark 1", {143, 45}, {216, 45}, -1},
        {"press on mark 0, release on the track", {143, 45}, {143, 55}, -1},
        {"press on mark 0, release beside it", {143, 45}, {143, 49}, -1},
        {"press on the track, release on mark 0", {143, 55}, {143, 45}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NoticeHost host;
        CNoSlider slider;
        // A mark's right edge is at its position: 50 is x 150, and 9 columns back start at 142.
        // The mark at 53 is added last, so it has index 2 although it lies left of mark 1. At x
        // 148 marks 0 and 2 both match, and 2 wins.
        Prepare(slider, host, {50, 120, 53});
        slider.OnLButtonDown(MK_LBUTTON, c.down);
        // A press on the track reports a position at once. Dropping that notice leaves only what
        // the release reports.
        host.notices.clear();
        slider.OnLButtonUp(0, c.up);
        if (c.clicked < 0) {
            EXPECT_TRUE(host.notices.empty());
        } else {
            ASSERT_EQ(1u, host.notices.size());
            EXPECT_EQ(WM_SLIDER_MARK, host.notices[0].message);
            EXPECT_EQ(kOwnerId, host.notices[0].wParam);
            // For a mark lParam carries the index, whereas WM_SLIDER_POS carries the slider's
            // address there.
            EXPECT_EQ(c.clicked, host.notices[0].lParam);
        }
    }

    NoticeHost host;
    CNoSlider slider;
    Prepare(slider, host, {50, 120});
    EXPECT_EQ(2, slider.GetMarkCount());
    EXPECT_EQ(nullptr, slider.GetMark(-1));
    EXPECT_EQ(nullptr, slider.GetMark(2));
    ASSERT_NE(nullptr, slider.GetMark(1));
    EXPECT_EQ(120, slider.GetMark(1)->GetPos());
    // Just below the first index and just past the last of the two marks.
    slider.NotifyMarkClicked(-1);
    slider.NotifyMarkClicked(2);
    EXPECT_TRUE(host.notices.empty()) << "only an index of a mark is reported";
    slider.RemoveAllMarks();
    EXPECT_EQ(0, slider.GetMarkCount());
    // The notices are not cleared between the calls this time, so the press must stay silent as
    // well: row 45 is above the track and sets no position.
    slider.OnLButtonDown(MK_LBUTTON, CPoint(143, 45));
    slider.OnLButtonUp(0, CPoint(143, 45));
    EXPECT_TRUE(host.notices.empty()) << "the marks are gone";
}

// The thumb: 10 x 10 frames, drawn 5 pixels left of the position.
TEST_F(Sliders, NoSliderThumbShowsHoverAndPressAndIsDragged) {
    NoticeHost host;
    CNoSlider slider;
    Prepare(slider, host, {});
    EXPECT_EQ(CSize(10, 10), slider.LoadImage(CNoSlider::kThumb, Image(L"thumb.png").c_str()));
    slider.SetImageOffset(CNoSlider::kThumb, 5);
    slider.SetPos(60);   // the thumb covers x 155 to 164

    // Draws on a new canvas each time and looks up which frame colour fills the thumb's square.
    // The square is worked out from the current position, so it follows the drag: position 60
    // gives a left edge of 100 - 5 + 60 = 155.
    auto frame = [&] {
        Canvas canvas(400, 80, std::vector<DWORD>(400 * 80, kUntouched));
        slider.Draw(CDC::FromHandle(canvas.dc()));
        const int left = kTrack.left - 5 + slider.GetPos();
        return rf::test::SolidIndex(canvas.Pixels(), 400, CRect(left, 50, left + 10, 60), kThumbFrames);
    };
    EXPECT_EQ(0, frame());
    // The result tells whether the hover state changed: TRUE on entering the thumb, FALSE for the
    // next move, which stays on it.
    EXPECT_TRUE(slider.OnMouseMove(0, CPoint(158, 55)));
    EXPECT_FALSE(slider.OnMouseMove(0, CPoint(160, 55))) << "already hovered";
    EXPECT_EQ(1, frame());
    slider.SetCursor();
    // The system cursors are shared, so loading one again gives the same handle and comparing
    // handles is enough.
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_HAND), ::GetCursor());

    EXPECT_TRUE(slider.OnLButtonDown(MK_LBUTTON, CPoint(160, 55)));
    EXPECT_EQ(60, slider.GetPos()) << "a press on the thumb does not move it";
    EXPECT_EQ(1u, host.notices.size());
    EXPECT_EQ(2, frame());
    // Dragged within the thumb: it stays pressed and follows the mouse.
    EXPECT_TRUE(slider.OnMouseMove(MK_LBUTTON, CPoint(162, 55)));
    EXPECT_EQ(62, slider.GetPos());
    EXPECT_EQ(2u, host.notices.size());
    EXPECT_EQ(2, frame());
    slider.SetCursor();
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_HAND), ::GetCursor()) << "while dragged";

    // The release neither takes over its own x nor refreshes the thumb: the position stays 62
    // although x 250 would be 150.
    EXPECT_FALSE(slider.OnLButtonUp(0, CPoint(250, 70))) << "released away from the thumb";
    EXPECT_EQ(2, frame()) << "pressed until the next move";
    EXPECT_TRUE(slider.OnMouseMove(0, CPoint(250, 70)));
    EXPECT_EQ(0, frame());
    slider.SetCursor();
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_ARROW), ::GetCursor());

    // Puts the hover back, so that the first OnMouseLeave has something to clear and the second
    // has not.
    slider.OnMouseMove(0, CPoint(160, 55));   // the thumb now covers x 157 to 166
    EXPECT_TRUE(slider.OnMouseLeave());
    EXPECT_FALSE(slider.OnMouseLeave());
    // mark.png has 9 x 7 frames, so 10 x 10 can only be the first strip's size. A second
    // background, by contrast, is answered with an empty size.
    EXPECT_EQ(CSize(10, 10), slider.LoadImage(CNoSlider::kThumb, Image(L"mark.png").c_str()))
        << "the thumb keeps its first strip";
}

TEST_F(Sliders, NoSliderDrawsItsPartsInOrder) {
    NoticeHost host;
    CNoSlider slider;
    Prepare(slider, host, {150});
    EXPECT_EQ(CSize(200, 10), slider.LoadImage(CNoSlider::kBackground, Image(L"back.png").c_str()));
    EXPECT_EQ(CSize(0, 0), slider.LoadImage(CNoSlider::kBackground, Image(L"fill1.png").c_str())) << "once";
    EXPECT_EQ(CSize(1, 10), slider.LoadImage(CNoSlider::kFill, Image(L"fill1.png").c_str()));
    // An empty size does not mean failure here: the indicator and the current mark answer with it
    // and are still drawn below. Only the background, fill, mark and thumb report their frame
    // size.
    EXPECT_EQ(CSize(0, 0), slider.LoadImage(CNoSlider::kIndicator, Image(L"indicator.png").c_str()));
    EXPECT_EQ(CSize(0, 0), slider.LoadImage(CNoSlider::kCurrentMark, Image(L"current.png").c_str()));
    EXPECT_EQ(CSize(0, 0), slider.LoadImage(2, Image(L"back.png").c_str())) << "no such kind";
    slider.SetPos(60);
    // Its right edge is at x 130, so it covers 122 to 130. It gets no offset of its own, yet is
    // expected on the same rows as the mark at 150, which covers 242 to 250.
    slider.SetCurrentMark(30);

    Canvas canvas(400, 80, std::vector<DWORD>(400 * 80, kUntouched));
    slider.Draw(CDC::FromHandle(canvas.dc()));
    const auto pixels = canvas.Pixels();
    const std::vector<std::pair<COLORREF, char>> legend = {
        {kBack, 'b'}, {kFill, 'f'}, {kIndicator, 'i'}, {kMarkColour, 'm'}, {kCurrent, 'c'}};
    EXPECT_EQ(Runs({{100, '.'}, {60, 'f'}, {140, 'b'}, {100, '.'}}), Row(pixels, 400, 50, 0, 400, legend))
        << "a 1-pixel fill image stretched up to the position";
    // The indicator's first frame (6 x 6) centred on the position and on the fill's height.
    EXPECT_EQ(Runs({{57, 'f'}, {6, 'i'}, {137, 'b'}}), Row(pixels, 400, 52, 100, 300, legend));
    // The 6 columns around x 160 are 157 to 162. The 6 rows centred in the fill's 10 are 52 to 57,
    // so this is the last one.
    EXPECT_EQ(Runs({{3, 'f'}, {6, 'i'}, {3, 'b'}}), Row(pixels, 400, 57, 154, 166, legend));
    EXPECT_EQ('f', Row(pixels, 400, 58, 157, 158, legend)[0]) << "six rows from 52";
    // Marks 8 pixels above the track, their right edge at the position.
    for (int y : {42, 48})
        EXPECT_EQ(Runs({{22, '.'}, {9, 'c'}, {111, '.'}, {9, 'm'}, {99, '.'}}), Row(pixels, 400, y, 100, 350, legend));
    // The rows just above and just below the marks stay untouched.
    EXPECT_EQ(Runs({{250, '.'}}), Row(pixels, 400, 41, 100, 350, legend));
    EXPECT_EQ(Runs({{250, '.'}}), Row(pixels, 400, 49, 100, 350, legend));

    slider.SetVisible(FALSE);
    Canvas hidden(400, 80, std::vector<DWORD>(400 * 80, kUntouched));
    slider.Draw(CDC::FromHandle(hidden.dc()));
    // ASSERT stops at the first wrong pixel instead of reporting up to 32000 of them.
    for (DWORD p : hidden.Pixels()) ASSERT_EQ(rf::test::Hex(kUntouched), rf::test::Hex(p));
}

// --- CPvSlider -------------------------------------------------------------------------------

class PvSliderWindow : public Sliders {
protected:
    // A 200 x 20 slider with a 40-pixel thumb strip (10 x 8 frames) at (10, 10) of host.
    void Make(CPvSlider& slider, CWnd& host, LPCWSTR tip = nullptr) {
        slider.LoadImage(CPvSlider::kBackground, Image(L"picture.png").c_str());
        // The 200 x 20 window taken from (50, 20) ends at (250, 40), still inside the 300 x 60
        // picture, so no part of the background is left bare.
        slider.SetBkImageOffset(0, 50, 20);
        slider.LoadImage(CPvSlider::kOverlay, Image(L"overlay.png").c_str());
        slider.LoadImage(CPvSlider::kFill, Image(L"fill200.png").c_str());
        ASSERT_TRUE(rf::test::WriteStrip(Image(L"thumb40.png"), 10, 8, kThumbFrames));
        slider.LoadImage(CPvSlider::kThumb, Image(L"thumb40.png").c_str());
        if (tip) slider.SetTooltipText(tip);
        // The parent given here receives the notices, with 1256 as their wParam; no owner is set
        // separately. The window's width of 200 becomes the range.
        ASSERT_TRUE(slider.Create(CRect(10, 10, 210, 30), &host, 1256));
    }
};

// Row 10 (below the overlay, across the thumb) of the slider's picture: fill, background, thumb.
std::string PictureRow(const std::vector<DWORD>& pixels, int width, int y) {
    // Only the resting frame counts as 't'. A hovered or pressed thumb would show as '.' and fail
    // the comparison.
    return Row(pixels, width, y, 0, 200, {{kBack, 'b'}, {kFill, 'f'}, {kThumbFrames[0], 't'}, {kOverlay, 'o'}});
}

TEST_F(PvSliderWindow, ThumbIsCentredOnThePositionAndKeptInsideTheWindow) {
    NoticeHost host;
    CPvSlider slider;
    Make(slider, host);
    EXPECT_EQ(200, slider.GetRange());
    // The thumb's left edge is the position less 5, held between 0 and 190. Position 3 would give
    // -2, so the thumb sits at 0 and hides the 3 columns of fill; 200 would give 195 and is held
    // at 190.
    const struct { int pos; std::string row; } cases[] = {
        {0, Runs({{10, 't'}, {190, 'b'}})},
        {100, Runs({{95, 'f'}, {10, 't'}, {95, 'b'}})},
        {3, Runs({{10, 't'}, {190, 'b'}})},
        {200, Runs({{190, 'f'}, {10, 't'}})},
        {260, Runs({{190, 'f'}, {10, 't'}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.pos));
        slider.SetPos(c.pos);
        Canvas canvas(200, 20, std::vector<DWORD>(200 * 20, kUntouched));
        // Paints into the canvas's DC, so the result does not depend on the window being visible
        // on the display.
        slider.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
        const auto pixels = canvas.Pixels();
        EXPECT_EQ(c.row, PictureRow(pixels, 200, 10));
        // The thumb's 8 rows centred in the 20: rows 6 to 13.
        EXPECT_EQ(c.row, PictureRow(pixels, 200, 6));
        EXPECT_EQ(c.row, PictureRow(pixels, 200, 13));
        EXPECT_EQ(std::string::npos, PictureRow(pixels, 200, 5).find('t')) << "nor row 5";
        EXPECT_EQ(std::string::npos, PictureRow(pixels, 200, 14).find('t')) << "nor row 14";
        // The 30 x 4 overlay from the corner, under the fill.
        const int filled = std::min(c.pos, 200), overlaid = std::max(0, 30 - filled);
        // Row 3 is the overlay's last and row 4 the first without it, both above the thumb. At
        // position 3 the row is 3 fill, 27 overlay and 170 background; from 30 on the fill hides
        // the overlay.
        EXPECT_EQ(Runs({{filled, 'f'}, {overlaid, 'o'}, {200 - filled - overlaid, 'b'}}), PictureRow(pixels, 200, 3));
        EXPECT_EQ(Runs({{filled, 'f'}, {200 - filled, 'b'}}), PictureRow(pixels, 200, 4));
    }
    EXPECT_EQ(200, slider.GetPos()) << "kept at the range";

    // The window's own painting, through the buffer, read back from its DC: on top of the other
    // windows of the display, away from where test windows usually are.
    host.SetWindowPos(&CWnd::wndTopMost, 1100, 900, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    slider.SetPos(100);
    // Repaints before it returns, so the pixels are there when they are copied from the window's
    // DC.
    slider.RedrawWindow();
    Canvas screen(200, 20, {});
    HDC dc = ::GetDC(slider);
    ::BitBlt(screen.dc(), 0, 0, 200, 20, dc, 0, 0, SRCCOPY);
    ::ReleaseDC(slider, dc);
    EXPECT_EQ(Runs({{95, 'f'}, {10, 't'}, {95, 'b'}}), PictureRow(screen.Pixels(), 200, 10));
}

TEST_F(PvSliderWindow, MouseDragsWhileTheButtonIsDownAndAMoveWithoutItEndsTheDrag) {
    NoticeHost host;
    CPvSlider slider;
    Make(slider, host);
    // SendMessage returns after the slider has handled the message, so the results can be checked
    // at once. A negative x is packed into 16 bits: -20 must be read back as signed, or it would
    // be 65516 and end at 200 instead of 0.
    auto send = [&](UINT message, UINT keys, int x) { slider.SendMessage(message, keys, MAKELPARAM(x, 5)); };

    send(WM_LBUTTONDOWN, MK_LBUTTON, 50);
    EXPECT_EQ(50, slider.GetPos());
    // The capture is what brings the slider mouse moves from outside its window during a real
    // drag.
    EXPECT_EQ(slider.GetSafeHwnd(), ::GetCapture());
    ASSERT_EQ(1u, host.notices.size());
    EXPECT_EQ(WM_SLIDER_POS, host.notices[0].message);
    EXPECT_EQ(1256u, host.notices[0].wParam);
    EXPECT_EQ(reinterpret_cast<LPARAM>(&slider), host.notices[0].lParam);

    // The rows build on each other, and the notices count from the press. The move without the
    // button has to give up the capture as well as the drag, since no WM_LBUTTONUP arrives in this
    // sequence.
    const struct { const char* what; UINT keys; int x; int pos; size_t notices; bool captured; } moves[] = {
        {"dragged right of the window", MK_LBUTTON, 260, 200, 2, true},
        {"dragged left of the window", MK_LBUTTON, -20, 0, 3, true},
        {"a move without the button", 0, 120, 0, 3, false},
        {"the button reported down again: no drag", MK_LBUTTON, 150, 0, 3, false},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        send(WM_MOUSEMOVE, m.keys, m.x);
        EXPECT_EQ(m.pos, slider.GetPos());
        EXPECT_EQ(m.notices, host.notices.size());
        EXPECT_EQ(m.captured, ::GetCapture() == slider.GetSafeHwnd());
    }

    send(WM_LBUTTONDOWN, MK_LBUTTON, 30);
    // Released at 40, but the position stays where the press put it, at 30: a release sets no
    // position.
    send(WM_LBUTTONUP, 0, 40);
    EXPECT_EQ(nullptr, ::GetCapture());
    send(WM_MOUSEMOVE, MK_LBUTTON, 90);
    EXPECT_EQ(30, slider.GetPos()) << "the release ended the drag";
    // For a window class that asks for double clicks, Windows sends this in place of the second
    // WM_LBUTTONDOWN. Without handling it, every other quick press would be lost.
    send(WM_LBUTTONDBLCLK, MK_LBUTTON, 70);
    EXPECT_EQ(70, slider.GetPos()) << "a quick second press presses too";
    // Ends the drag, so the capture is not still held when the slider goes away.
    send(WM_LBUTTONUP, 0, 70);
}

TEST_F(PvSliderWindow, CreateMakesAVisibleChildWithItsTooltip) {
    NoticeHost host;
    CPvSlider tipped;
    Make(tipped, host, L"Volume");
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE), tipped.GetStyle() & (WS_CHILD | WS_VISIBLE | WS_POPUP));
    EXPECT_EQ(1256, tipped.GetDlgCtrlID());
    int tools = 0;
    // Walks the top-level tooltip windows, each search starting after the last one found. Those of
    // other threads and programs are skipped, and the tools of the rest are added up.
    for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr)) != nullptr;)
        if (::GetWindowThreadProcessId(w, nullptr) == ::GetCurrentThreadId())
            tools += static_cast<int>(::SendMessageW(w, TTM_GETTOOLCOUNT, 0, 0));
    EXPECT_EQ(1, tools) << "the window is the tooltip's one tool";

    // Create fails without a parent, but the 10-pixel width has already become the range.
    CPvSlider orphan;
    EXPECT_FALSE(orphan.Create(CRect(0, 0, 10, 10), nullptr, 1)) << "a child needs a parent";
    EXPECT_EQ(10, orphan.GetRange()) << "the rectangle is kept all the same";
}

}  // namespace
