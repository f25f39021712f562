// Small shared utilities: a byte count as a value and a unit text, the common-controls version,
// Windows version tests, the screen-saver switch, decoder and music-engine probes, image file
// names, text shortened to a width, version-resource texts and processor-feature texts. UI thread.
#pragma once

#include <afxwin.h>
#include <windows.h>

#include <cstddef>

// The count as value and unit: below 1,024 bytes as bytes, below 1,048,576 in KB of 1,000, below
// 1,073,741,824 in MB of 1,000,000, else in GB of 1,000,000,000. The unit text ("IDS_UNIT_BYTE",
// "IDS_UNIT_KB", "IDS_UNIT_MB" or "IDS_UNIT_GB" from the language table) is copied into
// unit[unitChars], cut to fit. FALSE, nothing written, when unit is null or unitChars 0.
BOOL FormatByteSize(ULONGLONG bytes, double* value, LPWSTR unit, size_t unitChars);

// (major << 16) | minor of the loaded common-controls library; FALSE when it has no DllGetVersion
// or that call fails.
BOOL GetComCtl32Version(DWORD* version);
// TRUE on the NT platform from major version 6 on.
BOOL IsNT6OrLater();
BOOL SetScreenSaverActive(BOOL active);
// The hardware decoder of Windows 7 is never offered: always FALSE.
BOOL IsWin7CodecEnabled();
// The capability word the music engine reports, 0 when it cannot be made or asked.
int QueryMusicEngineCapability();

// TRUE when the lower-cased extension of path, dot included, occurs anywhere in the list of
// image file patterns ("*.bmp;*.jpg;..."). A name without an extension counts as an image, and so
// does a part of a listed extension (".jp").
BOOL IsImageFileExtension(LPCWSTR path);

// The file name part of path shortened with an ellipsis to width pixels on the screen, into
// out[MAX_PATH]. FALSE, nothing written, when either pointer is null.
BOOL CompactFileNameToWidth(LPWSTR out, LPCWSTR path, int width);
// The text with its line feeds as spaces, shortened with a path ellipsis to width pixels on the
// screen in the shared UI font, one line of that font high. FALSE, nothing written, when either
// pointer is null.
BOOL MakeEllipsisText(CString* out, LPCWSTR text, int width);
// Removes the visual theme from the window (common controls 6 and later); TRUE when it did.
BOOL DisableWindowTheme(HWND window);
// 1, -1 or 0.
int GetSign(double value);
// The processor's instruction-set extensions as a text, built once: "SSE", "SSE2", "3DNow",
// "3DNow Ext" as present, joined by commas, then "MMX" and ", HyperThreading Enabled" when
// hyper-threading is on; "CPU that not support" without MMX. FALSE for a null out.
BOOL GetCpuFeatureText(CString* out);
// Whether the Windows 7 decoders can be made here (Windows 7 or later, classes registered).
BOOL CanCreateWin7Decoder();
BOOL IsWin7DecoderFlagSet();
BOOL CanCreateWin7AltDecoder();
// A new font (the caller deletes it) of the face name in string nameId and the point size in
// string sizeId, for the screen; null when either text is missing or the size is no number.
CFont* CreateFontFromResources(UINT nameId, UINT sizeId);
// The "ProductVersion" text of the file's version resource (null: the host program) in its first
// listed language; empty and FALSE when there is none.
BOOL GetProductVersion(CString* out, LPCWSTR file);
