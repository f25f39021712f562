// The owner-drawn menu: conversion of a menu with its sub-menus, measuring, drawing into a memory
// DC, a converted popup tracked for real (ended from a timer once drawn), and the handles of the
// sub-menu wrappers at destruction.
#include "skin/GMenu.h"

#include "tests/skin/ControlHost.h"
#include "tests/skin/Pixels.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using rf::test::Canvas;

// The canvas fill before an item draws. It is neither white nor the highlight, so a pixel the item
// leaves alone breaks the checks for a white background.
constexpr DWORD kUntouched = 0x00123456;
// A fixed colour is expected for the highlight, while grey and menu text are compared with the
// current system colours.
constexpr COLORREF kHighlight = RGB(0x31, 0x6A, 0xC5);

// One menu item as the system reports it. The text is copied out, so it outlives the menu; subMenu
// is just the handle and is not owned.
struct ItemFacts {
    UINT type;
    UINT state;
    UINT id;
    HMENU subMenu;
    std::wstring text;   // from the item data
};

// Looks the item up by position. The item data is read as a string pointer, so this suits menus
// that MakeOwnerDraw has converted; a null pointer becomes "<null>" and fails a comparison instead
// of crashing.
ItemFacts Facts(HMENU menu, int pos) {
    MENUITEMINFOW info = {sizeof(info)};
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
    EXPECT_TRUE(::GetMenuItemInfoW(menu, static_cast<UINT>(pos), TRUE, &info));
    const auto* text = reinterpret_cast<const wchar_t*>(info.dwItemData);
    return {info.fType, info.fState, info.wID, info.hSubMenu, text ? text : L"<null>"};
}

// The width the menu font gives a text, measured here on its own.
int MenuTextWidth(const wchar_t* text) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        // A system that does not know iPaddedBorderWidth, the last member, rejects the full
        // structure size, so the call is repeated with the size that ends just before it.
        metrics.cbSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
        ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
    }
    const HFONT font = ::CreateFontIndirectW(&metrics.lfMenuFont);
    const HDC dc = ::GetDC(nullptr);
    // The previous font is kept to be selected again before the new one is deleted, because a font
    // must not be deleted while a DC holds it.
    const HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size = {};
    ::GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    ::DeleteObject(font);
    return size.cx;
}

// Three commands (the second grayed, the third checked) and a separator.
void FillCommands(CMenu& menu) {
    // The tests address these entries by position: Open 0, Save 1, the separator 2, Close 3. An
    // entry inserted here shifts the positions they use.
    menu.AppendMenu(MF_STRING, 101, L"Open");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 102, L"Save");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_CHECKED, 103, L"Close");
}

TEST(OwnerDrawnMenu, CommandsAndASeparatorBecomeOwnerDrawnItemsAndAreMeasured) {
    CGMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    FillCommands(menu);
    menu.MakeOwnerDraw(0);

    ASSERT_EQ(4, menu.GetMenuItemCount());
    const struct { UINT id; const wchar_t* text; UINT state; } want[] = {
        {101, L"Open", 0}, {102, L"Save", MF_GRAYED}, {0, L"", 0}, {103, L"Close", MF_CHECKED}};
    for (int pos = 0; pos < 4; ++pos) {
        SCOPED_TRACE("item " + std::to_string(pos));
        const ItemFacts item = Facts(menu, pos);
        EXPECT_NE(0u, item.type & MFT_OWNERDRAW);
        EXPECT_EQ(want[pos].id, item.id);
        // The text is compared as a string, not as a pointer, so the item data may point at the
        // menu's own copy.
        EXPECT_EQ(want[pos].text, item.text) << "the item data is a copy of the text";
        if (pos != 2) {
            // The mask keeps only MF_GRAYED (1) and MF_CHECKED (8), so other state bits cannot
            // disturb the comparison.
            EXPECT_EQ(want[pos].state, item.state & (MF_GRAYED | MF_CHECKED)) << "the state survives";
        }
    }
    EXPECT_NE(0u, Facts(menu, 2).type & MFT_SEPARATOR) << "the mouse and the keys pass over it";
    EXPECT_EQ(0, menu.GetSubMenuCount());

    // Width and height start at 99, so the 0 and 3 expected below must have been written by
    // MeasureItem.
    MEASUREITEMSTRUCT separator = {ODT_MENU, 0, 0, 99, 99, 0};
    separator.itemData = reinterpret_cast<ULONG_PTR>(L"");
    menu.MeasureItem(&separator);
    EXPECT_EQ(0u, separator.itemWidth);
    EXPECT_EQ(3u, separator.itemHeight);

    const ItemFacts close = Facts(menu, 3);
    MEASUREITEMSTRUCT command = {ODT_MENU, 0, 103, 0, 0, 0};
    // The item data borrows the string inside close, which therefore has to outlive the
    // MeasureItem call.
    command.itemData = reinterpret_cast<ULONG_PTR>(close.text.c_str());
    menu.MeasureItem(&command);
    EXPECT_EQ(static_cast<UINT>(::GetSystemMetrics(SM_CYMENU)), command.itemHeight);
    // The 20 pixels added to the text match the indent at which
    // ItemsDrawWhiteWithTheHighlightGreyTextAndTheCheckMark expects the text to start.
    EXPECT_EQ(static_cast<UINT>(MenuTextWidth(L"Close") + 20), command.itemWidth);
}

TEST(OwnerDrawnMenu, SubMenusAreConvertedInWrappersOfTheirOwnOnce) {
    CGMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    const HMENU sub = ::CreatePopupMenu();
    ::AppendMenuW(sub, MF_STRING, 201, L"Left");
    ::AppendMenuW(sub, MF_STRING, 202, L"Right");
    // With MF_POPUP the id argument carries the sub-menu handle, and from here on destroying the
    // menu destroys sub as well.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Align");
    menu.AppendMenu(MF_STRING, 101, L"Open");
    menu.MakeOwnerDraw(0);

    const ItemFacts align = Facts(menu, 0);
    EXPECT_NE(0u, align.type & MFT_OWNERDRAW);
    EXPECT_EQ(sub, align.subMenu) << "the item still opens the sub-menu";
    EXPECT_EQ(L"Align", align.text);
    ASSERT_EQ(1, menu.GetSubMenuCount());
    CGMenu* wrapper = menu.GetOwnedSubMenu(0);
    ASSERT_NE(nullptr, wrapper);
    // An index past the last wrapper gives null.
    EXPECT_EQ(nullptr, menu.GetOwnedSubMenu(1));
    EXPECT_EQ(sub, wrapper->m_hMenu);
    // FromHandlePermanent finds only wrappers that are attached for good, never a temporary one
    // made on the fly, so this proves that the handle leads to the wrapper itself.
    EXPECT_EQ(wrapper, CMenu::FromHandlePermanent(sub)) << "its items reach the wrapper";
    EXPECT_EQ(menu.GetFont(), wrapper->GetFont());
    EXPECT_NE(nullptr, menu.GetFont()) << "the module's UI font when none is given";
    for (int pos = 0; pos < 2; ++pos) {
        const ItemFacts item = Facts(sub, pos);
        EXPECT_NE(0u, item.type & MFT_OWNERDRAW);
        EXPECT_EQ(pos ? L"Right" : L"Left", item.text);
    }

    // Converting again changes nothing: no second wrapper, no text lost.
    ::AppendMenuW(sub, MF_STRING, 203, L"Centre");
    // The second pass has to enter a sub-menu that is already wrapped in order to find "Centre",
    // yet must not take the item data of converted items for fresh menu text.
    menu.MakeOwnerDraw(0);
    EXPECT_EQ(1, menu.GetSubMenuCount());
    EXPECT_EQ(L"Align", Facts(menu, 0).text);
    EXPECT_EQ(L"Left", Facts(sub, 0).text);
    EXPECT_EQ(L"Centre", Facts(sub, 2).text) << "an item added since is converted";
}

// What an item draws into a 120 x 20 memory DC.
struct Drawn {
    // Pixels counted by exact colour. The smoothed edges of letters match none of the named
    // colours and end up in other, so the tests ask for some text pixels and never for an exact
    // number.
    int white = 0, highlight = 0, grey = 0, menuText = 0, other = 0;
    std::vector<DWORD> pixels;
};
// Calls DrawItem directly with a made-up request. The menu needs no handle for this, since the
// item is described entirely by the structure.
Drawn Draw(CGMenu& menu, UINT id, const wchar_t* text, UINT state, int height = 20) {
    Canvas canvas(120, height, std::vector<DWORD>(static_cast<size_t>(120) * height, kUntouched));
    DRAWITEMSTRUCT dis = {ODT_MENU, 0, id, ODA_DRAWENTIRE, state};
    dis.hDC = canvas.dc();
    dis.rcItem = CRect(0, 0, 120, height);
    dis.itemData = reinterpret_cast<ULONG_PTR>(text);
    menu.DrawItem(&dis);
    Drawn d;
    d.pixels = canvas.Pixels();
    for (DWORD p : d.pixels) {
        p &= 0xFFFFFF;
        // The first match wins and each pixel is counted once, so the five counts add up to 120 *
        // height. If two system colours coincide, the earlier branch takes the pixel.
        if (p == 0xFFFFFF) ++d.white;
        else if (p == (rf::test::Argb(kHighlight) & 0xFFFFFF)) ++d.highlight;
        else if (p == (rf::test::Argb(::GetSysColor(COLOR_GRAYTEXT)) & 0xFFFFFF)) ++d.grey;
        else if (p == (rf::test::Argb(::GetSysColor(COLOR_MENUTEXT)) & 0xFFFFFF)) ++d.menuText;
        else ++d.other;
    }
    return d;
}
// Leftmost column that is not white (or the highlight), -1 when none.
int FirstMarkedColumn(const Drawn& d, int height, DWORD background = 0xFFFFFF) {
    // Columns form the outer loop, so the first hit is the leftmost one, whatever its row.
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < height; ++y)
            if ((d.pixels[static_cast<size_t>(y) * 120 + x] & 0xFFFFFF) != background) return x;
    return -1;
}

TEST(OwnerDrawnMenu, ItemsDrawWhiteWithTheHighlightGreyTextAndTheCheckMark) {
    CGMenu menu;
    const int all = 120 * 20;

    const Drawn normal = Draw(menu, 101, L"Open", 0);
    EXPECT_EQ(0, normal.highlight);
    EXPECT_GT(normal.menuText, 0) << "text in the menu-text colour";
    // The sum covers the full 2400 pixels only if none of them is grey, so this also rules out
    // grey text in a normal item.
    EXPECT_EQ(all, normal.white + normal.menuText + normal.other);
    // A drawing with no text would give -1 and fail here as well.
    EXPECT_GE(FirstMarkedColumn(normal, 20), 20) << "the text starts 20 pixels in";

    const Drawn selected = Draw(menu, 101, L"Open", ODS_SELECTED);
    // The background must be filled: more than 1200 of the 2400 pixels have to show the highlight,
    // which a thin frame or a partial fill would not reach.
    EXPECT_GT(selected.highlight, all / 2);
    EXPECT_GT(selected.white, 0) << "white text on the highlight";
    EXPECT_EQ(0, selected.menuText);

    // Both states are set at once, as when the selection rests on a grayed item; grayed has to
    // win.
    const Drawn grayed = Draw(menu, 101, L"Open", ODS_SELECTED | ODS_GRAYED);
    EXPECT_EQ(0, grayed.highlight) << "no highlight for a grayed item";
    EXPECT_GT(grayed.grey, 0) << "grey text";
    EXPECT_EQ(all, grayed.white + grayed.grey + grayed.other) << "on white";
    EXPECT_GE(FirstMarkedColumn(grayed, 20), 20);

    const Drawn checked = Draw(menu, 103, L"Close", ODS_CHECKED);
    const int markColumn = FirstMarkedColumn(checked, 20);
    EXPECT_GE(markColumn, 2) << "the check mark from 2 pixels in";
    EXPECT_LT(markColumn, 20) << "left of the text";
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(0xFFFFFFu, checked.pixels[static_cast<size_t>(y) * 120 + x] & 0xFFFFFF)
                << "nothing above the mark's top (3), at " << x << "," << y;

    // The separator at its measured height: one grey row one pixel below the top, from 17 pixels
    // after the left edge to 3 pixels before the right one.
    const Drawn separator = Draw(menu, 0, L"", ODS_SELECTED, 3);
    const DWORD grey = rf::test::Argb(::GetSysColor(COLOR_GRAYTEXT)) & 0xFFFFFF;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 120; ++x) {
            // The line covers x 17 to 116, which is 100 pixels of the 120.
            const bool line = y == 1 && x >= 17 && x < 117;
            ASSERT_EQ(line ? grey : 0xFFFFFFu, separator.pixels[static_cast<size_t>(y) * 120 + x] & 0xFFFFFF)
                << x << "," << y;
        }
    menu.DrawItem(nullptr);   // nothing to draw, nothing happens
}

// Ends the popup being tracked once its items were drawn (or after a few seconds), noting the
// item rectangles the system computed from the measured sizes.
struct Tracking {
    HWND owner = nullptr;
    HMENU menu = nullptr;
    ULONGLONG deadline = 0;
    int drawn = 0;
    std::vector<CRect> rects;
};
// A timer callback takes no user pointer, so it finds its data here. CountingMenu and EndWhenDrawn
// both dereference it unchecked, so it must be set before tracking starts and cleared only once
// the timer is gone.
Tracking* g_tracking = nullptr;

// Counts each draw request that arrives through the virtual DrawItem, then lets CGMenu draw as
// usual.
class CountingMenu : public CGMenu {
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        ++g_tracking->drawn;
        CGMenu::DrawItem(dis);
    }
};

// Runs from the message loop inside TrackPopupMenu. The rectangles are taken once, while the popup
// is still open and after four draws, one for each of its items.
void CALLBACK EndWhenDrawn(HWND, UINT, UINT_PTR, DWORD) {
    Tracking& t = *g_tracking;
    if (t.drawn >= 4 && t.rects.empty()) {
        for (int pos = 0; pos < 4; ++pos) {
            CRect rect;
            ::GetMenuItemRect(t.owner, t.menu, static_cast<UINT>(pos), &rect);
            t.rects.push_back(rect);
        }
    }
    // Past the deadline the popup is closed with rects still empty, so a menu that never draws
    // fails the size check and does not block the run.
    if (!t.rects.empty() || ::GetTickCount64() > t.deadline) ::EndMenu();
}

TEST(OwnerDrawnMenu, ATrackedConvertedPopupIsMeasuredAndDrawnByTheMenu) {
    rf::test::ControlHost owner(true, 200, 100);
    CountingMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    FillCommands(menu);
    menu.MakeOwnerDraw(0);

    Tracking tracking;
    tracking.owner = owner.GetSafeHwnd();
    tracking.menu = menu;
    tracking.deadline = ::GetTickCount64() + 5000;
    g_tracking = &tracking;
    // Without a window the system picks the timer's id, so the returned value is the one KillTimer
    // needs. The timer has to exist before TrackPopupMenu, which does not return until the menu
    // closes.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &EndWhenDrawn);
    // TPM_RETURNCMD makes the result the chosen id, and 0 stands for no choice.
    const BOOL chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, 20, 20, &owner);
    ::KillTimer(nullptr, timer);
    g_tracking = nullptr;

    EXPECT_EQ(0, chosen) << "ended without a choice";
    EXPECT_GE(tracking.drawn, 4) << "each item drawn by the menu";
    ASSERT_EQ(4u, tracking.rects.size());
    const int menuHeight = ::GetSystemMetrics(SM_CYMENU);
    EXPECT_EQ(menuHeight, tracking.rects[0].Height());
    EXPECT_EQ(3, tracking.rects[2].Height()) << "the separator's measured height";
    // Only a lower bound is checked, since the system may add width of its own to an owner-drawn
    // item.
    EXPECT_GE(tracking.rects[0].Width(), MenuTextWidth(L"Close") + 20) << "as wide as the widest item";
}

TEST(OwnerDrawnMenu, SubMenuHandlesEndWithTheMenuHoldingThemOrWithTheirWrapper) {
    // The handles live outside the block, so they can be examined after the wrappers' destructors
    // have run.
    HMENU root = nullptr, sub = nullptr, taken = nullptr;
    {
        CGMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        sub = ::CreatePopupMenu();
        taken = ::CreatePopupMenu();
        ::AppendMenuW(sub, MF_STRING, 201, L"Left");
        ::AppendMenuW(taken, MF_STRING, 301, L"Other");
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Align");
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(taken), L"More");
        menu.MakeOwnerDraw(0);
        ASSERT_EQ(2, menu.GetSubMenuCount());
        root = menu;

        // A page wraps a converted sub-menu to track it alone, and lets it go before the end.
        CGMenu popup;
        ASSERT_TRUE(popup.Attach(menu.GetSubMenu(0)->m_hMenu));
        EXPECT_EQ(&popup, CMenu::FromHandlePermanent(sub));
        // Detach has to come before popup is destroyed, because a CMenu destroys the menu it still
        // holds and sub belongs to menu.
        EXPECT_EQ(sub, popup.Detach());

        // A sub-menu taken out of the menu is destroyed by its wrapper alone.
        ASSERT_TRUE(menu.RemoveMenu(1, MF_BYPOSITION));
        EXPECT_TRUE(::IsMenu(taken));
    }
    EXPECT_FALSE(::IsMenu(root));
    EXPECT_FALSE(::IsMenu(sub)) << "destroyed with the menu that holds it";
    EXPECT_FALSE(::IsMenu(taken)) << "destroyed by its wrapper";
    // A leftover map entry would lead from this handle value to a wrapper that no longer exists,
    // and Windows may reuse the value for another menu.
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(sub));
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(taken));
}

}  // namespace
