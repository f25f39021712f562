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

// How long PumpQueuedMessages looks for queued messages and paints at most.
inline constexpr DWORD kQueuedPumpCapMs = 50;

// The pump of long runs: dispatches the messages that were queued when it started (posted and
// input messages, timers due, with message numbers first to last; 0, 0 for all), then, unless a
// range is given, the paints that are due. A message posted while it dispatches waits for the
// next pump, so a window that posts itself a message on every dispatch cannot keep it running;
// collecting the queue and painting stop after capMs. Returns TRUE when it stopped at a WM_QUIT
// (posted again after the messages before it were dispatched).
BOOL PumpQueuedMessages(UINT first = 0, UINT last = 0, DWORD capMs = kQueuedPumpCapMs);

// The paint pump of long runs: dispatches the paints that are due, as PumpMessage(WM_PAINT) does,
// but stops after capMs (or kDuePaintLimit paints), so a window that never validates cannot keep
// the caller here. Returns TRUE when it stopped at a WM_QUIT (posted again).
inline constexpr UINT kDuePaintLimit = 1000;
BOOL PumpDuePaints(DWORD capMs = kQueuedPumpCapMs);
