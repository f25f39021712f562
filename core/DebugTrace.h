// Trace lines for a debugger: printf-style, at most 1,023 characters a line (longer text is
// cut), handed to OutputDebugString. The module writes no log file.
#pragma once

#include <windows.h>

void DebugTraceW(LPCWSTR format, ...);
void DebugTraceA(LPCSTR format, ...);
