// The help layout: the module's second layout manager, over "misc_help.xml" in the layout
// folder, which serves miscellaneous skin images (the drop shadow, list backgrounds). It lives
// from Create to Destroy. UI thread.
#pragma once

#include <windows.h>

class CSkinplan;

// Null while there is no help layout.
extern CSkinplan* g_pHelpLayout;

// Releases any help layout, then builds one from "misc_help.xml" in the layout folder over the
// skin folder, without parent view or rectangle, in the language the language-transfer library
// reports (its own language without the library). No layout is built when either folder cannot
// be found. Returns 0.
int CreateHelpLayout();
// Deletes the help layout; returns 0.
int ReleaseHelpLayout();

// Every operation below fails (E_FAIL) without touching its out-parameters when there is no
// help layout; images and rectangles come from the layout and stay owned by it, except the
// LoadHelpImage forms, whose bitmaps belong to the caller.
HRESULT LoadSkinImage(LPCWSTR imageTag, HBITMAP* bitmap);
HRESULT GetHelpRectTag(LPCWSTR tag, RECT* rect);
HRESULT LoadHelpImage(LPCWSTR path, HBITMAP* bitmap, int flags);
HRESULT LoadHelpImageEx(LPCWSTR path, int x, int y, int cx, int cy, HBITMAP* bitmap, int flags);
