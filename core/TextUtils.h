// Text helpers of the pages: conversions between UTF-16 and the ANSI code page or UTF-8, byte
// counts with their unit text, texts shortened to a width on the screen, and small in-place
// edits. Nothing here keeps state except the unit texts, taken from the language table once.
#pragma once

#include <afx.h>
#include <afxcoll.h>
#include <windows.h>

#include <cstddef>

// The conversions write new arrays the caller frees with delete[]. On failure *out is null and
// nothing is left allocated.
// The ANSI (CP_ACP) text as UTF-16, terminator included: "" gives a one-character array.
BOOL AnsiToWide(const char* text, wchar_t** out);
// The text as UTF-8 in an array one byte longer than the converted text with its terminator.
BOOL WideToUtf8(const wchar_t* text, char** out);
// The text in the ANSI code page, terminator included.
BOOL WideToAnsi(const wchar_t* text, char** out);

// The count as value and unit: below 1,024 bytes as bytes, below 1,048,576 in KB of 1,000, below
// 1,073,741,824 in MB of 1,000,000, else in GB of 1,000,000,000. The unit text ("IDS_UNIT_BYTE",
// "IDS_UNIT_KB", "IDS_UNIT_MB" or "IDS_UNIT_GB" from the language table) is copied into
// unit[unitChars], cut to fit. FALSE, nothing written, when unit is null or unitChars 0.
BOOL FormatByteSize(ULONGLONG bytes, double* value, LPWSTR unit, size_t unitChars);

// The file name part of path shortened with an ellipsis to width pixels on the screen, into
// out[MAX_PATH]. FALSE, nothing written, when either pointer is null.
BOOL CompactFileNameToWidth(LPWSTR out, LPCWSTR path, int width);
// The text with its line feeds as spaces, shortened with a path ellipsis to width pixels on the
// screen in the shared UI font, one line of that font high. FALSE, nothing written, when either
// pointer is null.
BOOL MakeEllipsisText(CString* out, LPCWSTR text, int width);

// Replaces every from in text by to, in place; returns the length of text (0 for null).
int ReplaceChar(LPWSTR text, WCHAR from, WCHAR to);
// The text with every occurrence of find replaced by replacement, searched left to right without
// overlap (a replacement is not searched again). An empty or null find, or a text without an
// occurrence, gives the text unchanged; a null replacement removes the occurrences.
CString ReplaceTextAll(const CString& text, LPCWSTR find, LPCWSTR replacement);
// Sorts strings ascending by ordinal, case-sensitive comparison and drops repeats; returns the
// new count.
INT_PTR SortUniqueStrings(CStringArray& strings);
