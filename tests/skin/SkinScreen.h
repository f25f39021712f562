// What the skinned windows show, for the tests of the skin floor: places, pixels read from the
// window's own surface, colour texts and screenshots.
#pragma once

#include <afxwin.h>

#include <string>

namespace rf::test {

// The folder of the running test program, with a trailing backslash.
std::wstring ProgramFolder();

// "(left, top, right, bottom)" and "#RRGGBB": readable comparisons.
std::wstring RectText(const RECT& r);
std::wstring ColourText(COLORREF c);
#define EXPECT_RECT(want, got) EXPECT_EQ(rf::test::RectText(want), rf::test::RectText(got))
#define EXPECT_COLOUR(want, got) EXPECT_EQ(rf::test::ColourText(want), rf::test::ColourText(got))

// The rectangle of a child window in its parent's client coordinates.
CRect PlaceInParent(HWND child);

// What a window shows at a client point once everything is painted. Read through the window's
// own DC (the pixels of its window surface), so windows of other test programs on the same
// display cannot cover it.
COLORREF ScreenPixel(HWND wnd, int x, int y);

// Writes what a window shows (frame included when whole) as PNG: RF_SCREENSHOT_DIR\name, or
// %TEMP%\name. False when it cannot be written.
bool SaveWindowPng(HWND wnd, bool whole, const wchar_t* name);

// The children's texts in the colours pages give them.
void ColourTexts(CWnd& wnd);

}  // namespace rf::test
