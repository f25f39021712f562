// ComposerSongItem: one tile of the composer room, a variation of the selected song as the
// SmartSound agent fitted it to the music length (or the custom song itself). The room makes and
// deletes these; the room base sees them as RoomItem.
#pragma once

#include "skin/RoomItem.h"

#include <afx.h>

struct ComposerSongItem : RoomItem {
    static constexpr UINT kKind = 64;

    ComposerSongItem() { kind = kKind; }

    CString key;         // the agent's reference of the variation, handed back to preview or render it
    CString style;       // the song's style name
    CString title;       // the song's title
    CString variation;   // the variation's name (also the entry's name)
    CString extra;       // the third text the agent reports with the song
    LONGLONG length = 0; // the room's music length when the entry was made, 100-ns units
    UINT composed = 0;   // non-zero: fitted to the length by the agent
};
