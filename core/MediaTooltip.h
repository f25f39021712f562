// The tooltip text of a media item in the pages' lists.
#pragma once

#include <afx.h>

class CLangStringTable;

// Three lines from the language table: "IDS_STATIC_NAME" and path shortened to 50 characters,
// "IDS_STATIC_LENGTH" and the duration (100-ns units) as hh:mm:ss.cc, then "IDS_STATIC_TYPE" with
// "IDS_TYPE_VIDEO" (kind 0 or 4), "IDS_TYPE_DISC" (1) or "IDS_TYPE_SLIDESHOW" (2), without a type
// for any other kind. Empty for a null table.
CString FormatMediaTooltip(CLangStringTable* table, LPCWSTR path, int kind, LONGLONG duration);
