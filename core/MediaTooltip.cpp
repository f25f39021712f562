/*
 * Builds the tooltip by appending localized labels and their values to one string; a null path or
 * an unknown kind leaves that value out instead of failing.
 */
#include "core/MediaTooltip.h"

#include "core/LangStringTable.h"
#include "core/SafeFormat.h"
#include "core/TimeCode.h"

#include <shlwapi.h>

namespace {

// Excludes the terminator: PathCompactPathExW counts the null in its limit, so buffer and limit
// are both 51.
constexpr UINT kShownPathLength = 50;

LPCWSTR KindTextId(int kind) {
    switch (kind) {
    case 0:
    case 4:
        return L"IDS_TYPE_VIDEO";
    case 1:
        return L"IDS_TYPE_DISC";
    case 2:
        return L"IDS_TYPE_SLIDESHOW";
    default:
        return nullptr;
    }
}

}  // namespace

CString FormatMediaTooltip(CLangStringTable* table, LPCWSTR path, int kind, LONGLONG duration) {
    if (!table) return CString();
    WCHAR shown[kShownPathLength + 1] = L"";
    if (path) ::PathCompactPathExW(shown, path, kShownPathLength + 1, 0);
    // Each text is copied at once: the table's pointer lasts only until its next lookup.
    CString tip = FormatString(L"%s %s\n", CString(table->GetString(L"IDS_STATIC_NAME")).GetString(), shown);
    tip += FormatString(L"%s %s\n", CString(table->GetString(L"IDS_STATIC_LENGTH")).GetString(),
                        FormatDurationCentis(duration).GetString());
    // Needs no copy, since the text is appended before the next lookup; the label stays even when
    // KindTextId gives null.
    tip += table->GetString(L"IDS_STATIC_TYPE");
    if (const LPCWSTR id = KindTextId(kind)) tip += FormatString(L" %s", CString(table->GetString(id)).GetString());
    return tip;
}
