// The bitmap container window: its notification texts, the fitted bitmap of its background
// painting (read from a memory DC the erase message is given), its names, window and tooltip.
#include "skin/WinContainer.h"

#include "tests/skin/NoticeHost.h"
#include "tests/skin/Pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using rf::test::Canvas;
using rf::test::NoticeHost;

constexpr COLORREF kBackColour = RGB(0x20, 0x40, 0x60);
constexpr DWORD kPicture = 0x00C08040;
// Fills the canvas before painting and differs from both other colours, so a pixel the container
// has skipped is not taken for background.
constexpr DWORD kUntouched = 0x00123456;

TEST(WinContainer, ClicksSendTheNotificationTextToTheOwner) {
    // The text is built from the first name, the second name and the code. A null and an empty
    // first name both leave their place empty, which gives three slashes in a row.
    const struct { const wchar_t* first; UINT message; const wchar_t* text; } cases[] = {
        {nullptr, WM_LBUTTONUP, L"SkinNotify:///DisplayWindow/1075,0,0/"},
        {L"", WM_LBUTTONDBLCLK, L"SkinNotify:///DisplayWindow/1083,0,0/"},
        {L"Room", WM_LBUTTONUP, L"SkinNotify://Room/DisplayWindow/1075,0,0/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        NoticeHost host;
        CWinContainer container(c.first, L"DisplayWindow", &host, CRect(10, 10, 210, 160), 11722);
        ASSERT_NE(nullptr, container.GetHwnd());
        // The button is already up in the first message, hence no key flag. The click is at (5,
        // 5), yet the text ends in 0,0: the position is not passed on.
        container.SendMessage(c.message, c.message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(5, 5));
        ASSERT_EQ(1u, host.notices.size());
        EXPECT_EQ(WM_SKIN_NOTIFY, host.notices[0].message);
        // The number is checked beside the name, so that changing the constant breaks the test;
        // the same goes for 1075 below.
        EXPECT_EQ(0x800u, host.notices[0].message);
        EXPECT_EQ(c.text, host.notices[0].text);
        EXPECT_EQ(0, host.notices[0].lParam);
    }
    EXPECT_EQ(1075, kSkinNotifyButtonUp);
}

TEST(WinContainer, WindowIsAHiddenChildOfTheOwnerWithOneTool) {
    NoticeHost host;
    CWinContainer container(nullptr, L"DisplayWindow", host.GetSafeHwnd(), CRect(10, 20, 210, 170), 11722);
    const HWND wnd = container.GetHwnd();
    ASSERT_NE(nullptr, wnd);
    EXPECT_EQ(host.GetSafeHwnd(), ::GetParent(wnd));
    // The mask drops the low word, which holds styles particular to a window class. The rest is
    // 0x40000000 + 0x04000000 + 0x02000000.
    EXPECT_EQ(0x46000000u, static_cast<DWORD>(::GetWindowLongPtrW(wnd, GWL_STYLE)) & 0xFFFF0000u)
        << "WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, not visible";
    EXPECT_EQ(11722, ::GetDlgCtrlID(wnd));
    wchar_t title[32] = {};
    ::GetWindowTextW(wnd, title, 32);
    EXPECT_STREQ(L"WinContainer", title);
    EXPECT_EQ(0u, ::GetClassLongPtrW(wnd, GCL_STYLE) & CS_DBLCLKS) << "no class style";
    CRect placed;
    ::GetWindowRect(wnd, &placed);
    host.ScreenToClient(&placed);
    EXPECT_EQ(CRect(10, 20, 210, 170), placed);

    BOOL flag = FALSE;
    EXPECT_EQ(S_OK, container.IsVisible(&flag));
    EXPECT_FALSE(flag);
    EXPECT_EQ(S_OK, container.Show(TRUE));
    // Reads the window's own style bit; IsWindowVisible would also depend on whether the host is
    // visible.
    EXPECT_NE(0, ::GetWindowLongPtrW(wnd, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(S_OK, container.Enable(FALSE));
    EXPECT_EQ(S_OK, container.IsEnabled(&flag));
    EXPECT_FALSE(flag);
    EXPECT_EQ(E_POINTER, container.IsEnabled(nullptr));

    // The tooltip's one tool: id 0 over the whole window, subclassing it.
    HWND tip = nullptr;
    // Tooltips are top-level windows, so the desktop's are walked one after another and the one
    // owned by this host is kept.
    for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr)) != nullptr;)
        if (::GetWindow(w, GW_OWNER) == host.GetSafeHwnd()) tip = w;
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(1, ::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
    // Filled beforehand, so that the empty text checked below must have come from the tooltip.
    wchar_t text[64] = L"unread";
    // The V2 size leaves out the last field, so common controls before version 6 accept the
    // structure too. Window and id together name the tool.
    TTTOOLINFOW tool = {TTTOOLINFOW_V2_SIZE};
    tool.hwnd = wnd;
    tool.uId = 0;
    tool.lpszText = text;
    ASSERT_TRUE(::SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_NE(0u, tool.uFlags & TTF_SUBCLASS);
    // The tool's rectangle is in the container's client coordinates: 210 - 10 = 200 and 170 - 20 =
    // 150.
    EXPECT_EQ(CRect(0, 0, 200, 150), CRect(tool.rect));
    EXPECT_STREQ(L"", text);
    EXPECT_EQ(300, ::SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0));
    container.SetTooltipText(L"Live preview");
    tool.lpszText = text;
    ::SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(L"Live preview", text);

    container.Move(0, 0, 120, 90, SWP_NOACTIVATE);
    ::GetWindowRect(wnd, &placed);
    host.ScreenToClient(&placed);
    EXPECT_EQ(CRect(0, 0, 120, 90), placed);
    tool.lpszText = text;
    ::SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(CRect(0, 0, 120, 90), CRect(tool.rect)) << "the tool follows the window";

    // Destroying the container must take the tooltip with it: the tooltip belongs to the host,
    // which lives on.
    container.Destroy();
    EXPECT_FALSE(::IsWindow(wnd));
    EXPECT_FALSE(::IsWindow(tip));
    EXPECT_EQ(nullptr, container.GetHwnd());

    // The cast chooses the CWnd constructor, as a bare null would fit the HWND one as well.
    CWinContainer orphan(nullptr, L"DisplayWindow", static_cast<CWnd*>(nullptr), CRect(0, 0, 10, 10), 1);
    EXPECT_EQ(nullptr, orphan.GetHwnd()) << "a child needs an owner";
}

// The bounding box of the pixels of the picture's colour; every pixel outside it is the background.
struct Painted {
    CRect picture;
    bool solid = true;   // inside the box only the picture, outside only the background
};
// The erase message carries the DC to paint into, so the container paints on the canvas and
// nothing has to be on screen. One pass finds the picture's box, a second checks all pixels
// against it.
Painted PaintBackground(CWinContainer& container, int width, int height) {
    Canvas canvas(width, height, std::vector<DWORD>(static_cast<size_t>(width) * height, kUntouched));
    container.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    const std::vector<DWORD> pixels = canvas.Pixels();
    Painted p;
    // Starts inside out, with left and top at the far edges, so the first matching pixel sets all
    // four sides.
    CRect box(width, height, 0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF) == kPicture) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                // Right and bottom lie one past the last pixel, as PtInRect in the second pass
                // expects.
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    // With no match the box is still inside out; it is made empty, so that the second pass wants
    // background everywhere.
    if (box.left >= box.right) box.SetRectEmpty();
    p.picture = box;
    // A COLORREF has red in its low byte, a pixel in memory has blue there, so the colour is
    // converted before comparing.
    const DWORD back = rf::test::Argb(kBackColour) & 0xFFFFFF;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const DWORD pixel = pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
            if (pixel != (box.PtInRect(CPoint(x, y)) ? kPicture : back)) p.solid = false;
        }
    return p;
}

TEST(WinContainer, BitmapIsFittedWithItsAspectKeptOverTheBackground) {
    NoticeHost host;
    CWinContainer container(nullptr, L"DisplayWindow", &host, CRect(0, 0, 200, 200), 11722);
    ASSERT_NE(nullptr, container.GetHwnd());
    EXPECT_TRUE(container.SetBkColor(kBackColour));

    // 400 x 300 is halved to 200 x 150 in the square window, and the 50 rows left are split into
    // 25 above and 25 below. The second case is the same turned on its side.
    struct Case {
        const char* what;
        int width, height;
        bool topDown;
        CRect want;
    } cases[] = {
        {"400 x 300: the full width, centred vertically", 400, 300, true, CRect(0, 25, 200, 175)},
        {"300 x 400 bottom-up: the full height, centred across", 300, 400, false, CRect(25, 0, 175, 200)},
        {"the window's aspect: all of it", 50, 50, true, CRect(0, 0, 200, 200)},
        {"1 x 1", 1, 1, false, CRect(0, 0, 200, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<DWORD> pixels(static_cast<size_t>(c.width) * c.height, 0xFF000000 | kPicture);
        // The flag changes the colour depth along with the row order: 32-bit or 24-bit sections.
        rf::UniqueBitmap bitmap(c.topDown ? rf::test::MakeSection32(c.width, c.height, pixels)
                                          : rf::test::MakeSection24(c.width, c.height, pixels));
        ASSERT_TRUE(bitmap);
        EXPECT_TRUE(container.SetBitmap(bitmap.get()));
        bitmap.reset();   // the container keeps a copy
        const Painted p = PaintBackground(container, 200, 200);
        EXPECT_EQ(c.want, p.picture);
        EXPECT_TRUE(p.solid);
    }

    EXPECT_TRUE(container.SetBitmap(nullptr));
    Painted p = PaintBackground(container, 200, 200);
    EXPECT_TRUE(p.picture.IsRectEmpty()) << "freed";
    EXPECT_TRUE(p.solid) << "the background everywhere";

    // A bitmap another DC holds cannot be copied.
    rf::UniqueBitmap held(rf::test::MakeSection32(10, 10, std::vector<DWORD>(100, kPicture)));
    rf::UniqueMemDC holder(::CreateCompatibleDC(nullptr));
    // While selected here, the bitmap cannot be selected into a second DC, and copying it would
    // need that.
    const HGDIOBJ previous = ::SelectObject(holder.get(), held.get());
    EXPECT_FALSE(container.SetBitmap(held.get()));
    ::SelectObject(holder.get(), previous);
    SIZE size = {7, 7};
    EXPECT_EQ(nullptr, CWinContainer::CopyBitmap(nullptr, &size));
    EXPECT_EQ(7, size.cx) << "untouched";

    // Recreated, the window starts black again.
    ASSERT_TRUE(container.Create(nullptr));
    Canvas canvas(200, 200, std::vector<DWORD>(200 * 200, kUntouched));
    container.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    // The canvas was filled with another colour, so a 0 here means that black was really painted.
    EXPECT_EQ(0u, canvas.At(100, 100) & 0xFFFFFF);
}

TEST(WinContainer, GetNamesCopiesBoundedAndTerminated) {
    NoticeHost host;
    CWinContainer container(L"Room", L"DisplayWindow", &host, CRect(0, 0, 20, 20), 1);
    // The counts include the terminating null: 3 leaves two letters, 5 and 14 fit the names
    // exactly, and 1 leaves room for the null alone.
    const struct { UINT firstCount, secondCount; const wchar_t* first; const wchar_t* second; } cases[] = {
        {32, 32, L"Room", L"DisplayWindow"},
        {3, 8, L"Ro", L"Display"},
        {5, 14, L"Room", L"DisplayWindow"},
        {1, 1, L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.firstCount) + " / " + std::to_string(c.secondCount));
        wchar_t first[40], second[40];
        // The buffers are longer than any count and filled with a mark, so a write past the count
        // shows.
        wmemset(first, L'#', 40);
        wmemset(second, L'#', 40);
        container.GetNames(first, c.firstCount, second, c.secondCount);
        EXPECT_STREQ(c.first, first);
        EXPECT_STREQ(c.second, second);
        EXPECT_EQ(L'#', first[c.firstCount]) << "nothing written past the count";
        EXPECT_EQ(L'#', second[c.secondCount]);
    }
    wchar_t untouched[4] = L"abc";
    // The null second buffer is passed with a count of 10 and must be left alone as well.
    container.GetNames(untouched, 0, nullptr, 10);
    EXPECT_STREQ(L"abc", untouched) << "a count of 0 copies nothing";

    CWinContainer unnamed(nullptr, L"DisplayWindow", &host, CRect(0, 0, 20, 20), 2);
    // Filled beforehand, to show that a missing name is written as an empty string and not
    // skipped.
    wchar_t first[8] = L"xxxxxxx", second[8];
    unnamed.GetNames(first, 8, second, 8);
    EXPECT_STREQ(L"", first);
    EXPECT_STREQ(L"Display", second);
}

}  // namespace
