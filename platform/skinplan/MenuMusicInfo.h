// The authoring engine's background-music record of a menu page (1640 bytes). The engine fills
// it; the display panel and the music dialog read and change its fields.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstring>

struct MenuMusicInfo {
    WCHAR wszPath[MAX_PATH];       // audio file
    LONGLONG llBegin;              // selection start, 100-ns
    LONGLONG llEnd;                // selection end, 100-ns
    LONGLONG llFadeIn;             // 0 = none
    LONGLONG llFadeOut;            // 0 = none
    double dblLevel;               // 1.0 normal
    DWORD dwAutoRepeat;
    BYTE engine564[4];
    LONGLONG llDuration;           // the file's full length, or the menu's for automatic music
    DWORD dwStatus;                // 0 after the path changed
    BYTE engine580[4];
    WCHAR wszPath584[MAX_PATH];    // engine's, passed through
    WCHAR wszPath1104[MAX_PATH];   // engine's, passed through
    BYTE engine1624[16];

    // Empties the path and clears bytes 584 to 1635, as the engine expects of a new record; the
    // rest is cleared too, so no uninitialised byte ever reaches the engine.
    MenuMusicInfo() noexcept { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
};
static_assert(sizeof(MenuMusicInfo) == 1640, "MenuMusicInfo is 1640 bytes");
static_assert(offsetof(MenuMusicInfo, llBegin) == 520 && offsetof(MenuMusicInfo, llEnd) == 528 &&
                  offsetof(MenuMusicInfo, llFadeIn) == 536 && offsetof(MenuMusicInfo, llFadeOut) == 544 &&
                  offsetof(MenuMusicInfo, dblLevel) == 552 && offsetof(MenuMusicInfo, dwAutoRepeat) == 560 &&
                  offsetof(MenuMusicInfo, llDuration) == 568 && offsetof(MenuMusicInfo, dwStatus) == 576 &&
                  offsetof(MenuMusicInfo, wszPath584) == 584 && offsetof(MenuMusicInfo, wszPath1104) == 1104 &&
                  offsetof(MenuMusicInfo, engine1624) == 1624,
              "MenuMusicInfo field offsets");
