// The dimmer: made hidden over the covered window, shown on WM_FADE_SHOW over where that window
// is then, directly below the window it keeps visible, in its colour and opacity.
#include "platform/gadgetry/FadeWnd.h"

#include "platform/base/Unique.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

namespace {

using rf::test::PumpMessages;
using rf::test::TestWindow;

// A pop-up owned by the covered window, as a dialog run over it is.
rf::UniqueWindow OwnedPopup(HWND owner) {
    return rf::UniqueWindow(::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 60, 60, 200, 120, owner,
                                              nullptr, ::GetModuleHandleW(nullptr), nullptr));
}

// Whether a lies above b among the top-level windows.
bool IsAbove(HWND a, HWND b) {
    for (HWND wnd = ::GetWindow(a, GW_HWNDNEXT); wnd; wnd = ::GetWindow(wnd, GW_HWNDNEXT))
        if (wnd == b) return true;
    return false;
}

TEST(FadeWnd, IsMadeHiddenOverItsWindowInItsOpacity) {
    TestWindow cover(300, 200, true);
    const struct {
        const char* what;
        int alpha;
        BYTE opacity;
    } cases[] = {
        {"0 takes the default", 0, CFadeWnd::kDefaultAlpha},
        {"an opacity", 200, 200},
        {"opaque", 255, 255},
        {"beyond a byte", 300, CFadeWnd::kDefaultAlpha},
        {"negative", -1, CFadeWnd::kDefaultAlpha},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFadeWnd fade(CWnd::FromHandle(cover), 0x7F7F7F, c.alpha);
        ASSERT_TRUE(::IsWindow(fade.GetSafeHwnd()));
        EXPECT_FALSE(fade.IsWindowVisible());
        EXPECT_EQ(cover.hwnd(), ::GetWindow(fade, GW_OWNER));
        EXPECT_TRUE(fade.GetExStyle() & WS_EX_LAYERED);
        BYTE opacity = 0;
        DWORD flags = 0;
        ASSERT_TRUE(::GetLayeredWindowAttributes(fade, nullptr, &opacity, &flags));
        EXPECT_EQ(c.opacity, opacity);
        EXPECT_EQ(static_cast<DWORD>(LWA_ALPHA), flags);
    }
    CFadeWnd none(nullptr, 0x7F7F7F, 0);
    EXPECT_EQ(nullptr, none.GetSafeHwnd()) << "nothing to cover";
}

TEST(FadeWnd, ShowsOnItsMessageOverTheCoverAndBelowTheShownWindow) {
    TestWindow cover(300, 200, true);
    rf::UniqueWindow popup = OwnedPopup(cover);
    ASSERT_TRUE(popup);
    CWnd shown;
    shown.Attach(popup.get());
    CFadeWnd fade(CWnd::FromHandle(cover), RGB(0x7F, 0x7F, 0x7F), 0);
    fade.SetShowWnd(&shown);
    ::ShowWindow(popup.get(), SW_SHOWNOACTIVATE);

    // The cover moves after the dimmer was made; the dimmer follows when it shows.
    ::SetWindowPos(cover, nullptr, 40, 30, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE);
    fade.PostMessage(WM_FADE_SHOW, 0, 0);
    EXPECT_FALSE(fade.IsWindowVisible());
    PumpMessages();
    EXPECT_TRUE(fade.IsWindowVisible());
    RECT want, got;
    ::GetWindowRect(cover, &want);
    ::GetWindowRect(fade, &got);
    EXPECT_TRUE(::EqualRect(&want, &got));
    // Wine settles the stacking with the X server's replies, which a loaded machine delays: the
    // order is read once those have come in.
    rf::test::PumpUntil([&] { return IsAbove(popup.get(), fade) && IsAbove(fade, cover); }, 2000);
    EXPECT_TRUE(IsAbove(popup.get(), fade)) << "the shown window stays above";
    EXPECT_TRUE(IsAbove(fade, cover)) << "the dimmer lies over the cover";

    ::UpdateWindow(fade);
    HDC dc = ::GetDC(fade);
    EXPECT_EQ(RGB(0x7F, 0x7F, 0x7F), ::GetPixel(dc, 10, 10));
    ::ReleaseDC(fade, dc);

    EXPECT_EQ(MA_NOACTIVATEANDEAT, fade.SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(cover.hwnd()),
                                                    MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)))
        << "a click on it does nothing there";
    shown.Detach();
}

}  // namespace
