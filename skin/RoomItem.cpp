/*
 * Fills a room entry's two fixed text buffers with bounded copies and edits its list of names,
 * looking each name up before adding or removing it.
 */
#include "skin/RoomItem.h"

#include "platform/base/Result.h"

#include <cwchar>

void RoomItem::SetName(LPCWSTR value) { rf::CopyBounded(name, kNameChars, value ? value : L""); }

void RoomItem::SetText(LPCWSTR value) {
    // Null gives an empty text; 5000 characters are cut to 4096, with the terminator at index
    // 4096.
    const size_t length = value ? wcsnlen(value, kTextCopyChars) : 0;
    if (length) wmemcpy(text, value, length);
    text[length] = L'\0';
}

BOOL RoomItem::HasName(LPCWSTR value) const { return value && texts.Find(value) != NULL; }

BOOL RoomItem::AddName(LPCWSTR value) {
    if (!value || HasName(value)) return FALSE;
    texts.AddTail(value);
    return TRUE;
}

BOOL RoomItem::RemoveName(LPCWSTR value) {
    POSITION position = value ? texts.Find(value) : NULL;
    if (!position) return FALSE;
    texts.RemoveAt(position);
    return TRUE;
}
