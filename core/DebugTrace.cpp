#include "core/DebugTrace.h"

#include <strsafe.h>

#include <cstdarg>

namespace {

constexpr size_t kTraceChars = 1024;

}  // namespace

void DebugTraceW(LPCWSTR format, ...) {
    if (!format) return;
    WCHAR text[kTraceChars];
    va_list args;
    va_start(args, format);
    // A cut line still comes out: StringCchVPrintf terminates the part that fits.
    ::StringCchVPrintfW(text, kTraceChars, format, args);
    va_end(args);
    ::OutputDebugStringW(text);
}

void DebugTraceA(LPCSTR format, ...) {
    if (!format) return;
    char text[kTraceChars];
    va_list args;
    va_start(args, format);
    ::StringCchVPrintfA(text, kTraceChars, format, args);
    va_end(args);
    ::OutputDebugStringA(text);
}
