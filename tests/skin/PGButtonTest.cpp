// The shaped skinned button, driven with sent mouse messages. Its picture comes from the
// WM_ERASEBKGND it draws in, sent with a memory DC; its clicks are the WM_COMMAND it posts,
// taken straight from the thread's queue.
#include "skin/PGButton.h"

#include "tests/skin/ControlHost.h"
#include "tests/skin/Pixels.h"
#include "tests/support/TestWindow.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using rf::test::Canvas;
using rf::test::ControlHost;
using rf::test::SolidIndex;

// The strip, the button, the canvas and the sample points all use this size, so a change moves the
// expected hits too: the ellipse is a circle of radius 20 around (20, 20).
constexpr int kSide = 40;
constexpr UINT kId = 41;
// The colours differ from each other, from the canvas filler and from white text, so one drawn
// pixel tells which frame was used.
const std::vector<COLORREF> kFive = {RGB(0xC0, 0x20, 0x20), RGB(0x20, 0xC0, 0x20), RGB(0x20, 0x20, 0xC0),
                                     RGB(0x80, 0x80, 0x80), RGB(0xC0, 0xC0, 0x20)};

// A strip of five kSide x kSide frames, frame k all kFive[k].
HBITMAP MakeStrip() {
    // The strip is 200 x 40, stored row by row. Column 85 belongs to frame 85 / 40 = 2.
    std::vector<DWORD> pixels(static_cast<size_t>(kSide) * 5 * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide * 5; ++x) pixels[y * kSide * 5 + x] = rf::test::Argb(kFive[x / kSide]);
    return rf::test::MakeSection32(kSide * 5, kSide, pixels);
}

// Every test declares its host first. Locals are destroyed in reverse order, so the button goes
// before its parent window does.
struct Shaped {
    explicit Shaped(CWnd* parent, int pointCount = -1, BOOL toggle = FALSE, DWORD style = 0, LPCWSTR text = L"",
                    const POINT* points = nullptr) {
        EXPECT_TRUE(button.Create(parent, text, style, 0, kId));
        // The strip is a local of the constructor, while the tests draw long after it has
        // returned. The button must therefore be able to show its frames without the caller
        // keeping this bitmap.
        rf::UniqueBitmap strip(MakeStrip());
        button.SetSkin(CPoint(10, 10), strip.get(), kSide, kSide, CPGButton::kNormal, points, pointCount, toggle);
    }
    CPGButton button;
};

// The canvas starts in a colour that is in neither the skin nor the text, so a pixel the button
// fails to paint stays recognisable. SendMessage returns only after the handler has run, so the
// pixels are ready to read at once.
std::vector<DWORD> Picture(CPGButton& button) {
    Canvas canvas(kSide, kSide, std::vector<DWORD>(kSide * kSide, 0x00123456));
    button.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    return canvas.Pixels();
}
// A window region clips drawing on the window's own DC but not on a memory DC. An elliptical
// button is therefore still expected to fill the whole square here, corners included. The check
// covers every pixel, so it suits only buttons without text.
int Frame(CPGButton& button) { return SolidIndex(Picture(button), kSide, CRect(0, 0, kSide, kSide), kFive); }

void Mouse(CWnd& wnd, UINT message, int x, int y, WPARAM keys = 0) {
    // Coordinates are relative to the button and packed as 16-bit words. A negative one such as
    // -500 travels as 0xFE0C, and the button has to read it back as signed to see that the mouse
    // is outside.
    wnd.SendMessage(message, keys, MAKELPARAM(x, y));
}
void Click(CWnd& wnd, int x, int y) {
    Mouse(wnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    // The release carries no MK_LBUTTON, as in real input, where the key state no longer includes
    // the button just let go.
    Mouse(wnd, WM_LBUTTONUP, x, y);
}

// The WM_COMMAND the button posted to its parent, if any (taken off the queue).
std::optional<MSG> TakeCommand(HWND parent) {
    MSG msg;
    // Peeking does not wait, and it needs no waiting: the clicks are sent, so anything they posted
    // is already queued. One call removes one message, which lets a second call prove that there
    // was only one.
    if (!::PeekMessageW(&msg, parent, WM_COMMAND, WM_COMMAND, PM_REMOVE)) return std::nullopt;
    return msg;
}

TEST(PGButton, EllipseIsTheHitAreaAndTheWindowRegion) {
    ControlHost host;
    Shaped shaped(&host, -1);
    CPGButton& button = shaped.button;
    EXPECT_EQ(CRect(10, 10, 10 + kSide, 10 + kSide), [&] {
        CRect r;
        button.GetWindowRect(&r);
        host.ScreenToClient(&r);
        return r;
    }());
    // GetWindowRgn copies into a region that already exists, so an empty one is made first. It
    // returns ERROR when the window has no region at all.
    rf::UniqueGdiObject region(::CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(ERROR, ::GetWindowRgn(button.GetSafeHwnd(), static_cast<HRGN>(region.get())));
    // (1, 1) is 19 pixels left of and above the centre: 19² + 19² = 722, beyond the radius
    // squared, 400. (20, 20) is the centre itself.
    EXPECT_FALSE(::PtInRegion(static_cast<HRGN>(region.get()), 1, 1));
    EXPECT_TRUE(::PtInRegion(static_cast<HRGN>(region.get()), 20, 20));

    // Inside the box, outside the ellipse: pressed, then nothing.
    Mouse(button, WM_LBUTTONDOWN, 1, 1, MK_LBUTTON);
    // The press is not tested against the shape, so it shows frame 2 even here; only the release
    // decides whether this was a click.
    EXPECT_EQ(2, Frame(button));
    Mouse(button, WM_LBUTTONUP, 1, 1);
    EXPECT_FALSE(TakeCommand(host.GetSafeHwnd())) << "a release outside the shape is no click";
    EXPECT_EQ(0, Frame(button));
    EXPECT_EQ(nullptr, ::GetCapture()) << "the capture went with the release";

    Click(button, 20, 20);
    const std::optional<MSG> command = TakeCommand(host.GetSafeHwnd());
    ASSERT_TRUE(command);
    // BN_CLICKED is 0, so wParam is just the control id, 41, and lParam carries the button's
    // window, as for a standard button.
    EXPECT_EQ(MAKEWPARAM(kId, BN_CLICKED), command->wParam);
    EXPECT_EQ(reinterpret_cast<LPARAM>(button.GetSafeHwnd()), command->lParam);
    EXPECT_FALSE(TakeCommand(host.GetSafeHwnd())) << "one click, one command";
    EXPECT_EQ(0, Frame(button));
}

TEST(PGButton, ShapesFromThePointCount) {
    // The slanted side is the line x + y = 40. (2, 2) adds up to 4 and lies inside, (37, 37) adds
    // up to 74 and lies outside.
    const POINT triangle[] = {{0, 0}, {kSide, 0}, {0, kSide}};
    // Only -1 means the ellipse. Any other count needs at least three points and a non-null array
    // to make a polygon, and everything else becomes the full rectangle.
    const struct { const char* what; int count; const POINT* points; bool corner, farCorner; } cases[] = {
        {"rectangle", 0, nullptr, true, true},
        {"triangle", 3, triangle, true, false},
        {"two points fall back to the rectangle", 2, triangle, true, true},
        {"points missing", 5, nullptr, true, true},
        {"below -1", -7, nullptr, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ControlHost host;
        Shaped shaped(&host, c.count, FALSE, 0, L"", c.points);
        // (2, 2) lies in every shape but the ellipse; (37, 37) beyond the triangle's diagonal.
        Click(shaped.button, 2, 2);
        // Each check also empties the queue, so the second click is judged by its own command. A
        // fallback to the ellipse would fail here, because (2, 2) is 18² + 18² = 648 from the
        // centre, above 400.
        EXPECT_EQ(c.corner, TakeCommand(host.GetSafeHwnd()).has_value());
        Click(shaped.button, kSide - 3, kSide - 3);
        EXPECT_EQ(c.farCorner, TakeCommand(host.GetSafeHwnd()).has_value());
    }
}

TEST(PGButton, ToggleFlipsOnClicksAndAHoveredCheckedToggleShowsFrame4) {
    ControlHost host;
    Shaped shaped(&host, 0, TRUE);
    CPGButton& button = shaped.button;
    // The release leaves the button without hover, although the mouse is still over it. Frame 4
    // appears only when the next move arrives, and the same holds for frame 1 after the second
    // click.
    Click(button, 20, 20);
    EXPECT_TRUE(button.GetCheck());
    EXPECT_EQ(2, Frame(button)) << "a checked toggle looks pressed";
    ASSERT_TRUE(TakeCommand(host.GetSafeHwnd()));

    // The mouse comes over it with no button down: hover over a checked toggle.
    Mouse(button, WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(4, Frame(button)) << "the fifth frame";
    EXPECT_EQ(button.GetSafeHwnd(), ::GetCapture()) << "hover holds the capture to see the mouse leave";
    // Off the button (somewhere no window of this button is): back to the checked look.
    Mouse(button, WM_MOUSEMOVE, -500, -500);
    // Leaving gives the capture back as well; a button that kept it would go on taking the mouse
    // input of the other windows.
    EXPECT_EQ(2, Frame(button));
    EXPECT_EQ(nullptr, ::GetCapture());

    Click(button, 20, 20);
    EXPECT_FALSE(button.GetCheck());
    EXPECT_EQ(0, Frame(button));
    Mouse(button, WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(1, Frame(button)) << "plain hover";
    ::ReleaseCapture();
}

TEST(PGButton, SetCheckActsOnlyOnAToggleAndOnlyForZeroOrOne) {
    // Each toggle starts unchecked, so the rows with 2 and -1 would fail if any non-zero value
    // counted as checked. A plain button stays unchecked even for 1.
    const struct { const char* what; BOOL toggle; BOOL check; BOOL checked; int frame; } cases[] = {
        {"toggle, 1", TRUE, 1, TRUE, 2},   {"toggle, 0", TRUE, 0, FALSE, 0},
        {"toggle, 2", TRUE, 2, FALSE, 0},  {"toggle, -1", TRUE, -1, FALSE, 0},
        {"plain, 1", FALSE, 1, FALSE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ControlHost host;
        Shaped shaped(&host, 0, c.toggle);
        shaped.button.SetCheck(c.check);
        EXPECT_EQ(c.checked, shaped.button.GetCheck());
        EXPECT_EQ(c.frame, Frame(shaped.button));
    }
}

TEST(PGButton, DisabledShowsFrame3AndIgnoresTheMouse) {
    ControlHost host;
    Shaped shaped(&host, 0, TRUE);
    CPGButton& button = shaped.button;
    button.SetCheck(TRUE);
    button.EnableWindow(FALSE);
    EXPECT_EQ(3, Frame(button));
    // Windows itself gives a disabled window no mouse input, but sent messages skip that filter.
    // The button's own handlers have to ignore them.
    Click(button, 20, 20);
    Mouse(button, WM_MOUSEMOVE, 20, 20);
    button.SetCheck(FALSE);
    EXPECT_EQ(3, Frame(button));
    EXPECT_FALSE(TakeCommand(host.GetSafeHwnd()));
    button.SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(3, Frame(button)) << "losing the focus keeps the disabled look";
    // The check is set anew before enabling, so the last expectation does not depend on what
    // SetCheck(FALSE) did while the button was disabled.
    button.SetCheck(TRUE);
    button.EnableWindow(TRUE);
    EXPECT_EQ(2, Frame(button)) << "enabled again: the checked look";
}

TEST(PGButton, AClickNeedsThePressOnTheButton) {
    ControlHost host;
    // A release over a checked toggle (whose look is "pressed") after a press elsewhere.
    Shaped toggle(&host, 0, TRUE);
    // The checked look and a real press share frame 2, so the look alone can't tell the button
    // that a press came before the release.
    toggle.button.SetCheck(TRUE);
    Mouse(toggle.button, WM_LBUTTONUP, 20, 20);
    EXPECT_FALSE(TakeCommand(host.GetSafeHwnd()));
    EXPECT_TRUE(toggle.button.GetCheck());

    // The second press of a double click is ignored, so its release clicks nothing.
    Shaped plain(&host, 0, FALSE);
    Click(plain.button, 20, 20);
    // Both buttons share one parent and one id. This command must be off the queue before the
    // double click, or the last check would find it.
    ASSERT_TRUE(TakeCommand(host.GetSafeHwnd()));
    // A window class with CS_DBLCLKS gets this message in place of the second WM_LBUTTONDOWN, so a
    // fast double click counts once.
    Mouse(plain.button, WM_LBUTTONDBLCLK, 20, 20, MK_LBUTTON);
    EXPECT_EQ(0, Frame(plain.button));
    Mouse(plain.button, WM_LBUTTONUP, 20, 20);
    EXPECT_FALSE(TakeCommand(host.GetSafeHwnd()));
}

// The columns where white text pixels lie, -1 and -1 when there are none.
std::pair<int, int> TextColumns(const std::vector<DWORD>& pixels, DWORD colour) {
    // The colour is compared in pixel order, 0x00RRGGBB, with the top byte masked off. A COLORREF
    // has red and blue the other way round.
    int first = -1, last = -1;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if ((pixels[y * kSide + x] & 0xFFFFFF) == colour) {
                if (first < 0 || x < first) first = x;
                last = std::max(last, x);
            }
    return {first, last};
}

TEST(PGButton, TextIsDrawnOverTheFrameAsTheStyleAligns) {
    const struct { const char* what; DWORD style; bool left, right; } cases[] = {
        {"left", BS_LEFT, true, false}, {"right", BS_RIGHT, false, true}, {"centre", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ControlHost host;
        // Two narrow letters leave most of the width free, so text set against one edge can't
        // reach the other.
        Shaped shaped(&host, 0, FALSE, c.style, L"ii");
        const auto [first, last] = TextColumns(Picture(shaped.button), 0xFFFFFF);
        ASSERT_GE(first, 0) << "white text";
        // Left-aligned text starts in columns 0 to 4 and right-aligned text ends in columns 35 to
        // 39. Centred text does neither.
        EXPECT_EQ(c.left, first < 5) << first;
        EXPECT_EQ(c.right, last > kSide - 6) << last;
        shaped.button.EnableWindow(FALSE);
        // The COLORREF 0x00817874 holds blue 0x81, green 0x78 and red 0x74, which makes the pixel
        // 0x747881. The grey of frame 3 is 0x808080, so the two can't be confused.
        EXPECT_GE(TextColumns(Picture(shaped.button), 0x747881).first, 0) << "disabled text colour 0x00817874";
    }
}

TEST(PGButton, TransparentShowsTheParentsPixels) {
    ControlHost host(true, 200, 120, 40, 40);
    // Without WS_CLIPCHILDREN the parent's DC paints under the button too.
    host.ModifyStyle(WS_CLIPCHILDREN, 0);
    // The button sits at (10, 10) in the parent, hence the shift by 10 between parent and button
    // columns.
    Shaped shaped(&host, 0);
    shaped.button.SetTransparent(TRUE);
    {
        // Two colours, split at the parent's x = 30: the button's x = 20.
        rf::WindowDC dc(host.GetSafeHwnd());
        rf::UniqueGdiObject left(::CreateSolidBrush(RGB(0x33, 0x66, 0x99)));
        rf::UniqueGdiObject right(::CreateSolidBrush(RGB(0x99, 0x66, 0x33)));
        const RECT leftPart = {0, 0, 30, 120}, rightPart = {30, 0, 200, 120};
        ::FillRect(dc.get(), &leftPart, static_cast<HBRUSH>(left.get()));
        ::FillRect(dc.get(), &rightPart, static_cast<HBRUSH>(right.get()));
    }
    const std::vector<DWORD> pixels = Picture(shaped.button);
    // Columns 19 and 20 lie on either side of the colour split, so a background fetched one pixel
    // too far left or right fails one of the two checks.
    EXPECT_EQ(rf::test::Hex(0x336699), rf::test::Hex(pixels[20 * kSide + 19] & 0xFFFFFF));
    EXPECT_EQ(rf::test::Hex(0x996633), rf::test::Hex(pixels[20 * kSide + 20] & 0xFFFFFF));
    shaped.button.SetTransparent(FALSE);
    EXPECT_EQ(0, Frame(shaped.button));
}

// The tooltips owned by a window (a pop-up owned by a child is owned by its top-level window).
std::vector<HWND> TipsOwnedBy(HWND owner) {
    std::vector<HWND> tips;
    // A null parent makes the search run over top-level windows, and each hit is where the next
    // search starts. Other programs' tooltips turn up as well, so the owner decides.
    for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr)) != nullptr;)
        if (::GetWindow(w, GW_OWNER) == owner) tips.push_back(w);
    return tips;
}

TEST(PGButton, PositionTooltipAndDestroy) {
    ControlHost host;
    Shaped shaped(&host, -1);
    CPGButton& button = shaped.button;
    EXPECT_EQ(CPoint(10, 10), button.GetPosition());
    EXPECT_EQ(CSize(kSide, kSide), button.GetSize());
    button.SetPosition(CPoint(30, 5));
    CRect rect;
    button.GetWindowRect(&rect);
    host.ScreenToClient(&rect);
    EXPECT_EQ(CRect(30, 5, 30 + kSide, 5 + kSide), rect);

    button.SetToolTipText(static_cast<LPCWSTR>(nullptr));
    EXPECT_TRUE(TipsOwnedBy(host.GetSafeHwnd()).empty()) << "no text, no tooltip";
    // The second call must replace the text of the tool the first one added, whichever activation
    // flag is passed.
    button.SetToolTipText(L"Burn the disc", FALSE);
    button.SetToolTipText(L"Burn it now", TRUE);
    const std::vector<HWND> tips = TipsOwnedBy(host.GetSafeHwnd());
    ASSERT_EQ(1u, tips.size());
    EXPECT_EQ(1, static_cast<int>(::SendMessageW(tips[0], TTM_GETTOOLCOUNT, 0, 0))) << "one tool however often set";
    wchar_t text[64] = {};
    // A tool is identified by hwnd and uId together. With TTF_IDISHWND the uId is the button's
    // window handle, so both must match what the button registered.
    TTTOOLINFOW info = {TTTOOLINFOW_V1_SIZE, TTF_IDISHWND, host.GetSafeHwnd(),
                        reinterpret_cast<UINT_PTR>(button.GetSafeHwnd())};
    info.lpszText = text;
    ::SendMessageW(tips[0], TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(L"Burn it now", text);
    // The tooltip window is owned by the host, so it outlives the button and can still be asked
    // for its tool count.
    button.DestroyWindow();
    EXPECT_EQ(0, static_cast<int>(::SendMessageW(tips[0], TTM_GETTOOLCOUNT, 0, 0))) << "its tool goes with it";
}

// Not part of the suite: shaped buttons in their states, for a person to look at.
//   skincontrols_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*ShapedScreenshot*
// writes shapedbuttons.png into RF_SCREENSHOT_DIR, or %TEMP%.
TEST(PGButton, DISABLED_ShapedScreenshot) {
    ControlHost host(true, 420, 150, 40, 40);
    ASSERT_TRUE(host.GetSafeHwnd());
    // The host paints under its children (no WS_CLIPCHILDREN), so the see-through buttons have
    // its stripes to show.
    host.ModifyStyle(WS_CLIPCHILDREN, 0);
    // The stripes start at y = 74, between the first row of buttons (20 to 68) and the second (84
    // to 132), so only the see-through ones stand on them.
    host.paint = [](CDC& dc) {
        for (int x = 0; x < 420; x += 16) dc.FillSolidRect(x, 74, 8, 76, RGB(0x2E, 0x34, 0x40));
    };
    // A 5-frame strip of 64 x 48 frames: a lit top half over a darker bottom, one hue a state.
    constexpr int kW = 64, kH = 48;
    const COLORREF hues[5] = {RGB(0x3A, 0x6E, 0xA5), RGB(0x4F, 0x95, 0xD9), RGB(0x1F, 0x45, 0x70),
                              RGB(0x5A, 0x5A, 0x5A), RGB(0xD9, 0x9A, 0x2B)};
    std::vector<DWORD> strip(static_cast<size_t>(kW) * 5 * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW * 5; ++x) {
            const COLORREF c = hues[x / kW];
            // The lift can pass a byte: 0xD9 is 217, and 217 + 40 = 257 is held at 255 instead of
            // wrapping to 1.
            const int lift = y < kH / 2 ? 40 : 0;
            strip[y * kW * 5 + x] = rf::test::Argb(RGB(std::min(255, GetRValue(c) + lift),
                                                       std::min(255, GetGValue(c) + lift),
                                                       std::min(255, GetBValue(c) + lift)));
        }
    rf::UniqueBitmap picture(rf::test::MakeSection32(kW * 5, kH, strip));
    const POINT hexagon[] = {{16, 0}, {48, 0}, {64, 24}, {48, 47}, {16, 47}, {0, 24}};
    const POINT arrow[] = {{0, 12}, {36, 12}, {36, 0}, {64, 24}, {36, 47}, {36, 36}, {0, 36}};
    const struct { int count; const POINT* points; int state; BOOL toggle; const wchar_t* text; } buttons[] = {
        {0, nullptr, 0, FALSE, L"Rect"}, {-1, nullptr, 1, FALSE, L"Hover"}, {6, hexagon, 2, FALSE, L"Down"},
        {7, arrow, 0, FALSE, L"Off"},    {-1, nullptr, 0, TRUE, L"Check"},
    };
    CPGButton shapes[5];
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(shapes[i].Create(&host, buttons[i].text, 0, 0, 300 + i));
        // Buttons 64 wide at a pitch of 80 leave gaps of 16. The fifth ends at 12 + 320 + 64 =
        // 396, inside the 420 of the host.
        shapes[i].SetSkin(CPoint(12 + i * 80, 20), picture.get(), kW, kH, buttons[i].state, buttons[i].points,
                          buttons[i].count, buttons[i].toggle);
    }
    shapes[3].EnableWindow(FALSE);
    shapes[4].SetCheck(TRUE);
    shapes[4].SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(30, 20));   // hover over a checked toggle: frame 4
    ::ReleaseCapture();
    // The second row: the same shapes see-through over the host's background.
    CPGButton clear[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(clear[i].Create(&host, L"Clear", 0, 0, 400 + i));
        clear[i].SetSkin(CPoint(12 + i * 80, 84), picture.get(), kW, kH, 0, i ? hexagon : nullptr, i ? 6 : -1, FALSE);
        clear[i].SetTransparent(TRUE);
    }
    // RDW_UPDATENOW paints host and children before the call returns, so the picture saved below
    // holds their final states.
    host.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    rf::test::PumpMessages();
    rf::test::SaveClientPng(host.GetSafeHwnd(), L"shapedbuttons.png");
}

}  // namespace
