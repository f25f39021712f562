// Text conversions between UTF-16 and the ANSI code page or UTF-8, into new arrays the caller
// frees with delete[]. On failure *out is null and nothing is left allocated.
#pragma once

#include <windows.h>

// The ANSI (CP_ACP) text as UTF-16, terminator included: "" gives a one-character array.
BOOL AnsiToWide(const char* text, wchar_t** out);
// The text as UTF-8 in an array one byte longer than the converted text with its terminator.
BOOL WideToUtf8(const wchar_t* text, char** out);
// The text in the ANSI code page, terminator included.
BOOL WideToAnsi(const wchar_t* text, char** out);
