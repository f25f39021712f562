// RoomItem: the record behind every entry of a room's list. The derived rooms make their entries
// from it (the composer room's song items, the community room's template items); the room base
// keeps them by pointer and uses only the text field and the list of names.
#pragma once

#include <afx.h>
#include <afxcoll.h>

struct RoomItem {
    static constexpr int kNameChars = 80;
    static constexpr int kTextChars = 4098;
    // The room base copies at most this many characters into the text field.
    static constexpr int kTextCopyChars = 4096;

    RoomItem() = default;
    virtual ~RoomItem() = default;
    RoomItem(const RoomItem&) = delete;
    RoomItem& operator=(const RoomItem&) = delete;

    // The name, cut to fit its 80 characters with the terminator.
    void SetName(LPCWSTR name);
    // The text field: at most kTextCopyChars characters, then the terminator.
    void SetText(LPCWSTR text);

    // Names compare as exact strings (with case).
    BOOL HasName(LPCWSTR name) const;
    // Appends the name unless it is there already; TRUE when it was added.
    BOOL AddName(LPCWSTR name);
    // TRUE when it was there.
    BOOL RemoveName(LPCWSTR name);

    UINT kind = 0;                        // what the entry is; the composer room sets 64
    wchar_t name[kNameChars] = {};        // the text the list shows
    wchar_t text[kTextChars] = {};
    CStringList texts{10};                // the names, in the order they were added
};
