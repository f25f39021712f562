// Running the recorded-TV converter of the sibling library "Sundrydlg.dll" (its contract:
// core/SundrydlgLibrary.h).
#pragma once

#include "core/SundrydlgLibrary.h"

#include <afx.h>

#include <vector>

// An output shorter than this (or one that cannot be opened) is no recording.
inline constexpr ULONGLONG kMinConvertedBytes = 1024;

// A recording of the TV is judged by its extension, in any case.
bool IsRecordingPath(LPCWSTR path);
// Converts the recording at path with the converter made for layout and skinFolder (the caller's
// GetSkinFolder buffer). S_OK when the converter reported success; outputs then holds
// every output file longer than kMinConvertedBytes, in the converter's order. E_FAIL when the
// library, its exports or a converter cannot be had, or the conversion did not succeed. An output
// path of MAX_PATH characters or more is skipped, never cut. The library stays loaded.
HRESULT ConvertRecording(LPCWSTR path, void* layout, LPCWSTR skinFolder, std::vector<CString>* outputs);

// The full path the library is loaded from: kConverterLibraryName in the folder of the module's
// own file (Reelforge.dll; a test program when the module is linked into it).
CString GetConverterLibraryPath();
