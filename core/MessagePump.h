// Message pumps with which long operations on the UI thread keep the windows painted. Every pump
// translates and dispatches what it removes. A WM_QUIT met on the way is posted again with its
// exit code and ends the pump, so the host's own loop still sees it and can quit.
#pragma once

#include <windows.h>

// Dispatches every message of the thread's queue.
void PumpMessages();

// Dispatches every queued message with that number (callers pass WM_PAINT); other messages stay.
void PumpMessage(UINT message);

// Dispatches what PeekMessage(window, 0, 0, flags) yields until it yields nothing. Callers pass no
// window (all windows of the thread) and PM_REMOVE, alone or with PM_QS_PAINT | PM_QS_SENDMESSAGE.
// caller names the calling operation for tracing only. Returns the last PeekMessage result: FALSE
// once the queue is drained, TRUE when the pump stopped at a WM_QUIT.
BOOL PumpWindowMessages(HWND window, UINT flags, LPCWSTR caller);

// The bounded pumps of the long runs on the UI thread: as PumpMessages and PumpMessage, but they
// end after kPumpMessageLimit messages or kPumpTimeLimitMs, whichever comes first, so a window
// that posts itself a message each time it gets one (or a paint that never validates) cannot
// keep the run inside the pump. TRUE when the pump ended with the queue drained.
inline constexpr UINT kPumpMessageLimit = 1000;
inline constexpr DWORD kPumpTimeLimitMs = 250;
BOOL PumpMessagesBounded();
BOOL PumpMessageBounded(UINT message);
