// The skinned buttons and check box, drawn into memory DCs from strips of solid colours. The
// windowed button is driven with sent mouse messages on a hidden parent; its picture comes through
// WM_PRINTCLIENT, which the system button turns into the WM_DRAWITEM its parent reflects.
#include "skin/ControlFont.h"
#include "skin/NoButton.h"
#include "skin/NoChkBox.h"
#include "skin/PvButton.h"

#include "tests/skin/ControlHost.h"
#include "tests/skin/Pixels.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rf::test::Canvas;
using rf::test::ControlHost;
using rf::test::SolidIndex;

// Background for the canvases. No strip uses this colour, so a pixel that still holds it was not
// painted.
constexpr DWORD kUntouched = 0x00123456;
// One solid colour per frame, in strip order: normal, hover, pressed, disabled. SolidIndex turns
// the colour found in a picture back into the frame number, so the colours must stay distinct.
const std::vector<COLORREF> kFour = {RGB(0xC0, 0x20, 0x20), RGB(0x20, 0xC0, 0x20), RGB(0x20, 0x20, 0xC0),
                                     RGB(0x80, 0x80, 0x80)};
// The check box strip: shades of red for the unchecked frames 0 to 3, shades of green for the
// checked frames 4 to 7.
const std::vector<COLORREF> kEight = {RGB(0x10, 0, 0), RGB(0x20, 0, 0), RGB(0x30, 0, 0), RGB(0x40, 0, 0),
                                      RGB(0, 0x50, 0), RGB(0, 0x60, 0), RGB(0, 0x70, 0), RGB(0, 0x80, 0)};
constexpr COLORREF kIconColour = RGB(0xE0, 0xD0, 0x10);

class SkinButtons : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, and the strips are written afresh for each test. A failed
        // ASSERT here keeps the test body from running without its images.
        GdiplusFixture::SetUp();
        ASSERT_TRUE(rf::test::WriteStrip(Strip4(), 10, 8, kFour));
        ASSERT_TRUE(rf::test::WriteStrip(Strip8(), 16, 16, kEight));
        ASSERT_TRUE(rf::test::WriteStrip(Icon(), 16, 12, {kIconColour}));
    }
    // The path is returned by value, so a pointer from Strip4().c_str() lasts only to the end of
    // the statement that uses it.
    std::wstring Strip4() const { return m_scratch / L"four.png"; }
    std::wstring Strip8() const { return m_scratch / L"eight.png"; }
    std::wstring Icon() const { return m_scratch / L"icon.png"; }

    rf::test::ScratchFolder m_scratch;
};

// --- CPvButton -------------------------------------------------------------------------------

constexpr int kButtonW = 20, kButtonH = 16;   // the 10 x 8 frames drawn twice as large
const CRect kButtonRect(0, 0, kButtonW, kButtonH);

// SendMessage returns after the button has handled the message, so the canvas is complete when its
// pixels are read. Pixels the button leaves alone keep kUntouched. The button needs its parent
// alive, since the drawing request passes through it.
std::vector<DWORD> Picture(CPvButton& button, int width = kButtonW, int height = kButtonH) {
    Canvas canvas(width, height, std::vector<DWORD>(static_cast<size_t>(width) * height, kUntouched));
    button.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
    return canvas.Pixels();
}
// Each call makes the button paint once, so asking for the frame is itself the "next paint" where
// a test depends on one.
int Frame(CPvButton& button) { return SolidIndex(Picture(button), kButtonW, kButtonRect, kFour); }

// The point (5, 5) lies inside the 20 x 16 button, so a release there counts as a click.
void Send(CWnd& wnd, UINT message, WPARAM keys = 0) { wnd.SendMessage(message, keys, MAKELPARAM(5, 5)); }

// Counts the commands with this id and code since the host was made. The list is not cleared
// between steps, so later checks in a test expect running totals. Each comparison adds 0 or 1.
int Clicks(const ControlHost& host, UINT id, UINT code = BN_CLICKED) {
    int n = 0;
    for (const auto& command : host.commands) n += command.first == id && command.second == code;
    return n;
}

TEST_F(SkinButtons, PvButtonIsOwnerDrawnAndDrawsNothingBeforeAnImage) {
    // The host is declared before the button here and in the tests below, so the button is
    // destroyed first, while its parent still exists.
    ControlHost host;
    CPvButton button;
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, kButtonRect, &host, 7));
    // The style passed to Create names no button type, so the control must have added BS_OWNERDRAW
    // itself. Without it the parent would get no WM_DRAWITEM and Picture would not show the skin.
    EXPECT_EQ(static_cast<DWORD>(BS_OWNERDRAW), button.GetStyle() & BS_TYPEMASK);
    button.SetBkColor(RGB(0xFF, 0, 0xFF));
    button.SetText(L"WWW");
    for (DWORD pixel : Picture(button)) ASSERT_EQ(rf::test::Hex(kUntouched), rf::test::Hex(pixel)) << "no fill, no caption";
}

TEST_F(SkinButtons, DisabledPvButtonShowsFrame3WhateverTheMouseDoesAndNeverClicks) {
    ControlHost host;
    CPvButton button;
    button.LoadImage(Strip4().c_str());
    // The image and the disabled flag are set before the window exists and must survive its
    // creation.
    button.EnableButton(FALSE);
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE, kButtonRect, &host, 7));
    EXPECT_EQ(3, Frame(button));
    const struct { const char* what; UINT message; WPARAM keys; } steps[] = {
        {"move", WM_MOUSEMOVE, 0},        {"press", WM_LBUTTONDOWN, MK_LBUTTON},
        {"release", WM_LBUTTONUP, 0},     {"double click", WM_LBUTTONDBLCLK, MK_LBUTTON},
        {"release", WM_LBUTTONUP, 0},     {"leave", WM_MOUSELEAVE, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        Send(button, step.message, step.keys);
        EXPECT_EQ(3, Frame(button));
    }
    EXPECT_TRUE(host.commands.empty()) << host.commands.size() << " commands from a disabled button";
    // As the window itself stays enabled, Windows would still deliver mouse input to it. Ignoring
    // that input rests on the button's own flag.
    EXPECT_TRUE(button.IsWindowEnabled()) << "only the flag changes, never the window";
}

TEST_F(SkinButtons, EnabledPvButtonPressesAndClicksOnceAndADoubleClickClicksAgain) {
    ControlHost host;
    CPvButton button;
    button.LoadImage(Strip4().c_str());
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE, kButtonRect, &host, 7));
    EXPECT_EQ(0, Frame(button));
    Send(button, WM_MOUSEMOVE);
    EXPECT_EQ(1, Frame(button)) << "hover while the leave is tracked";
    Send(button, WM_LBUTTONDOWN, MK_LBUTTON);
    EXPECT_EQ(2, Frame(button));
    EXPECT_EQ(0, Clicks(host, 7)) << "the click comes with the release";
    // The pointer is still over the button after the release, so the picture goes back to hover,
    // not to normal.
    Send(button, WM_LBUTTONUP);
    EXPECT_EQ(1, Frame(button));
    EXPECT_EQ(1, Clicks(host, 7));

    // A quick second click arrives as a double click: the button clicks again, its picture
    // unchanged by the double click itself.
    Send(button, WM_LBUTTONDBLCLK, MK_LBUTTON);
    EXPECT_EQ(1, Frame(button));
    Send(button, WM_LBUTTONUP);
    EXPECT_EQ(2, Clicks(host, 7));
    // A system button with BS_OWNERDRAW reports a double click as BN_DOUBLECLICKED. Here the
    // parent must see two plain clicks and no such code.
    EXPECT_EQ(0, Clicks(host, 7, BN_DOUBLECLICKED));

    Send(button, WM_LBUTTONDOWN, MK_LBUTTON);
    Send(button, WM_MOUSEMOVE, MK_LBUTTON);
    EXPECT_EQ(1, Frame(button)) << "a move while held turns pressed back to hover";
    Send(button, WM_MOUSELEAVE);
    EXPECT_EQ(0, Frame(button));

    // Enabling again after a disable shows frame 3 until the next paint only.
    button.EnableButton(FALSE);
    EXPECT_EQ(3, Frame(button));
    button.EnableButton(TRUE);
    EXPECT_EQ(0, Frame(button));
}

// The caption: the first text set stays; white (or the colour set) while enabled, 0x817874 when
// disabled; drawn in the first size even after a resize.
TEST_F(SkinButtons, PvButtonCaptionColoursAndTheSizeOfTheFirstDraw) {
    ControlHost host;
    CPvButton button;
    button.LoadImage(Strip4().c_str());
    // Magenta appears nowhere in the expected pictures: the frame covers the whole button, so the
    // background colour must not show through.
    button.SetBkColor(RGB(0xFF, 0, 0xFF));
    button.SetText(L"WM");
    button.SetText(L"");
    button.SetText(L"ignored, the caption is set once");
    const CRect rect(0, 0, 60, 24);
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE, rect, &host, 7));

    // What the caption looks like in a colour: drawn as the button does, over its frame.
    auto expected = [&](int frame, COLORREF colour) {
        Canvas canvas(60, 24, {});
        ::SetBkColor(canvas.dc(), 0);
        CDC* dc = CDC::FromHandle(canvas.dc());
        dc->FillSolidRect(&rect, kFour[frame]);
        // Locals are destroyed in reverse order, so this font goes before the canvas does. The
        // stock font is selected at the end because a GDI font must not be deleted while a DC
        // still has it selected.
        CFont font;
        // EXPECT is used because ASSERT returns without a value, which a lambda returning pixels
        // cannot do.
        EXPECT_TRUE(CreateControlFont(font));
        dc->SelectObject(&font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(colour);
        // The caption area is the 24-pixel height less 3 at the top and 3 at the bottom, which
        // gives 3 to 21, over the full width.
        CRect text(0, 3, 60, 21);
        dc->DrawText(L"WM", -1, &text, DT_CENTER);
        ::SelectObject(canvas.dc(), ::GetStockObject(SYSTEM_FONT));
        return canvas.Pixels();
    };
    // The top byte is left out, since GDI text and fills give it no dependable value. Pictures of
    // different sizes count as different.
    auto same = [](const std::vector<DWORD>& want, const std::vector<DWORD>& got) {
        if (want.size() != got.size()) return false;
        for (size_t i = 0; i < want.size(); ++i)
            if ((want[i] & 0xFFFFFF) != (got[i] & 0xFFFFFF)) return false;
        return true;
    };
    // The rows share one button, so their order matters. CLR_INVALID means that no colour is set
    // in that row: the last row still carries the one from the row before, and the disabled grey
    // must win over it. As a COLORREF, 0x817874 is blue 0x81, green 0x78, red 0x74.
    const struct { const char* what; BOOL enabled; COLORREF set; int frame; COLORREF want; } cases[] = {
        {"enabled: white", TRUE, CLR_INVALID, 0, RGB(0xFF, 0xFF, 0xFF)},
        {"enabled: the colour set", TRUE, RGB(0x10, 0xE0, 0xE0), 0, RGB(0x10, 0xE0, 0xE0)},
        {"disabled: 0x817874 whatever was set", FALSE, CLR_INVALID, 3, RGB(0x74, 0x78, 0x81)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.set != CLR_INVALID) button.SetTextColor(c.set);
        button.EnableButton(c.enabled);
        EXPECT_TRUE(same(expected(c.frame, c.want), Picture(button, 60, 24)));
    }

    // After growing to 90 x 40 the button still paints only its first 60 x 24. The loop skips that
    // part and requires the strip to the right and below to be untouched.
    button.MoveWindow(0, 0, 90, 40);
    const std::vector<DWORD> larger = Picture(button, 90, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 90; ++x) {
            if (x < 60 && y < 24) continue;
            ASSERT_EQ(rf::test::Hex(kUntouched), rf::test::Hex(larger[y * 90 + x])) << x << ", " << y;
        }
    }
}

// --- CNoButton -------------------------------------------------------------------------------

TEST_F(SkinButtons, NoButtonTakesOneFrameAndDrawsItsStateOrFrame3WhenDisabled) {
    CNoButton button;
    Canvas blank(40, 30, std::vector<DWORD>(40 * 30, kUntouched));
    button.Draw(CDC::FromHandle(blank.dc()));
    EXPECT_EQ(rf::test::Hex(kUntouched), rf::test::Hex(blank.At(0, 0))) << "nothing before an image";

    // The 1 x 1 rectangle only fixes the corner. Loading the image sets the size to one 10 x 8
    // frame, so the right edge is 12 + 10 = 22 and the bottom 9 + 8 = 17. MoveTo then keeps that
    // size.
    button.SetRect(CRect(12, 9, 13, 10));
    button.LoadImage(Strip4().c_str());
    EXPECT_EQ(CRect(12, 9, 22, 17), button.GetRect()) << "one frame from the top-left corner";
    button.LoadImage(Strip8().c_str());
    EXPECT_EQ(CRect(12, 9, 22, 17), button.GetRect()) << "a second load does nothing";
    button.MoveTo(4, 3);
    EXPECT_EQ(CRect(4, 3, 14, 11), button.GetRect());

    EXPECT_FALSE(button.SetState(0)) << "already normal";
    const struct { const char* what; int state; BOOL enabled; int frame; } cases[] = {
        {"normal", 0, TRUE, 0}, {"hover", 1, TRUE, 1}, {"pressed", 2, TRUE, 2}, {"disabled", 1, FALSE, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is not checked here, because the first row sets state 0, which the button
        // already has, and gets FALSE.
        button.SetState(c.state);
        EXPECT_FALSE(button.SetState(c.state)) << "the same state again";
        button.EnableButton(c.enabled);
        EXPECT_EQ(c.enabled, button.IsEnabled());
        Canvas canvas(40, 30, std::vector<DWORD>(40 * 30, kUntouched));
        button.Draw(CDC::FromHandle(canvas.dc()));
        EXPECT_EQ(c.frame, SolidIndex(canvas.Pixels(), 40, button.GetRect(), kFour));
        // (14, 11) is the first pixel beyond the bottom-right corner of the rectangle (4, 3, 14,
        // 11).
        EXPECT_EQ(rf::test::Hex(kUntouched), rf::test::Hex(canvas.At(14, 11))) << "nothing outside the rectangle";
    }
    // The last row left state 1 behind the disabled flag, so going back to 0 is a change and
    // returns TRUE.
    EXPECT_TRUE(button.SetState(0));

    EXPECT_TRUE(button.HitTest(CPoint(4, 3)));
    EXPECT_FALSE(button.HitTest(CPoint(14, 3))) << "the right edge is outside";
    // Hiding stops both hit testing and drawing. (5, 5) is inside the rectangle, so only
    // visibility can make the test fail to hit.
    button.SetVisible(FALSE);
    EXPECT_FALSE(button.HitTest(CPoint(5, 5)));
    Canvas hidden(40, 30, std::vector<DWORD>(40 * 30, kUntouched));
    button.Draw(CDC::FromHandle(hidden.dc()));
    for (DWORD pixel : hidden.Pixels()) ASSERT_EQ(rf::test::Hex(kUntouched), rf::test::Hex(pixel));
}

TEST_F(SkinButtons, MissingImageStaysEmptyAndIsNotReplaced) {
    CNoButton button;
    button.SetRect(CRect(2, 2, 30, 30));
    button.LoadImage((m_scratch / L"missing.png").c_str());
    EXPECT_EQ(CRect(2, 2, 2, 2), button.GetRect()) << "an empty image has no frames";
    button.LoadImage(Strip4().c_str());
    // The failed load shrank the rectangle to nothing. It is given a real size again so that an
    // empty canvas proves the second load was ignored, not merely that there was no room to draw.
    button.SetRect(CRect(0, 0, 10, 8));
    Canvas canvas(10, 8, std::vector<DWORD>(80, kUntouched));
    button.Draw(CDC::FromHandle(canvas.dc()));
    for (DWORD pixel : canvas.Pixels()) ASSERT_EQ(rf::test::Hex(kUntouched), rf::test::Hex(pixel));
}

// --- CNoChkBox -------------------------------------------------------------------------------

TEST_F(SkinButtons, NoChkBoxFrameIsTheStatePlus4WhenChecked) {
    CNoChkBox box;
    box.LoadImage(Strip8().c_str());
    const CRect rect(3, 2, 35, 18);   // the 16 x 16 frame stretched to 32 x 16
    box.SetRect(rect);
    // The state picks 0, 1 or 2 and a check adds 4, so checked and pressed is 4 + 2 = 6. The last
    // row goes back to unchecked to show that the 4 is dropped again.
    const struct { const char* what; BOOL checked; int state; int frame; } cases[] = {
        {"unchecked, normal", FALSE, 0, 0}, {"unchecked, pressed", FALSE, 2, 2},
        {"checked, normal", TRUE, 0, 4},    {"checked, hover", TRUE, 1, 5},
        {"checked, pressed", TRUE, 2, 6},   {"unchecked, hover", FALSE, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box.SetCheck(c.checked);
        EXPECT_EQ(c.checked, box.GetCheck());
        box.SetState(c.state);
        EXPECT_FALSE(box.SetState(c.state));
        Canvas canvas(40, 20, std::vector<DWORD>(40 * 20, kUntouched));
        box.Draw(CDC::FromHandle(canvas.dc()));
        EXPECT_EQ(c.frame, SolidIndex(canvas.Pixels(), 40, rect, kEight));
    }
    EXPECT_TRUE(box.HitTest(CPoint(3, 2)));
    box.SetVisible(FALSE);
    EXPECT_FALSE(box.IsVisible());
    EXPECT_FALSE(box.HitTest(CPoint(10, 10)));
    Canvas hidden(40, 20, std::vector<DWORD>(40 * 20, kUntouched));
    box.Draw(CDC::FromHandle(hidden.dc()));
    for (DWORD pixel : hidden.Pixels()) ASSERT_EQ(rf::test::Hex(kUntouched), rf::test::Hex(pixel));
}

// The caption stands 7 pixels in, or after a 16-pixel icon (7 + 16 + 2 = 25), and 2 pixels
// down; the icon is centred vertically. Compared with the same text drawn where it belongs.
TEST_F(SkinButtons, NoChkBoxCaptionStartsAfterTheIcon) {
    const CRect rect(4, 6, 124, 30);
    for (bool withIcon : {true, false}) {
        SCOPED_TRACE(withIcon ? "16-pixel icon: 25 pixels in" : "no icon: 7 pixels in");
        CNoChkBox box;
        box.LoadImage(Strip8().c_str());
        if (withIcon) box.LoadIcon(Icon().c_str());
        box.SetRect(rect);
        box.SetText(L"WMW");
        // Both canvases start with the same contents, so pixels outside the box compare equal
        // unless the box draws there.
        Canvas drawn(130, 36, {});
        box.Draw(CDC::FromHandle(drawn.dc()));

        Canvas want(130, 36, {});
        CDC* dc = CDC::FromHandle(want.dc());
        dc->FillSolidRect(&rect, kEight[0]);
        // The icon starts at x = 4 + 7 = 11. Half the box height is 12 and half the icon height 6,
        // so it starts at y = 6 + 12 - 6 = 12 and leaves 6 pixels free above and below.
        if (withIcon) dc->FillSolidRect(rect.left + 7, rect.top + 12 - 6, 16, 12, kIconColour);
        CFont font;
        ASSERT_TRUE(CreateControlFont(font));
        dc->SelectObject(&font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0xFF, 0xFF, 0xFF));
        CRect text = rect;
        // The whole rectangle moves, so its left edge is at 29 with the icon and 11 without, and
        // its top at 8.
        text.OffsetRect(withIcon ? 25 : 7, 2);
        dc->DrawText(L"WMW", -1, &text, 0);
        ::SelectObject(want.dc(), ::GetStockObject(SYSTEM_FONT));

        const std::vector<DWORD> got = drawn.Pixels(), expected = want.Pixels();
        // Counting the differences reports one number instead of a failure for each of up to 4680
        // pixels.
        int differing = 0;
        for (size_t i = 0; i < got.size(); ++i) differing += (got[i] & 0xFFFFFF) != (expected[i] & 0xFFFFFF);
        EXPECT_EQ(0, differing);
    }
}

}  // namespace
