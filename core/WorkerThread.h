// The module's one way to run a worker thread of its own, and the wait for its end that keeps
// the UI painting. UI thread only.
#pragma once

#include <afx.h>

// Starts proc(param) through AfxBeginThread with the priority and the flags. With
// CREATE_SUSPENDED the thread object is made to outlive its thread (no auto-delete) and the
// thread is then resumed: the caller owns the object and hands it to WaitForThreadEnd. Null
// when the thread could not be made.
CWinThread* BeginWorkerThread(AFX_THREADPROC proc, LPVOID param, DWORD createFlags, int priority);

// Sets event (when given), then waits for the thread to end, checking every 10 ms; with pump
// the thread's messages are dispatched meanwhile, with paintOnly only its paint messages, so
// windows repaint while input stays queued. A WM_QUIT taken on the way is posted again once the
// wait is over. Deletes the thread object. No time-out. E_FAIL for a null thread (nothing is
// signalled then), else S_OK.
HRESULT WaitForThreadEnd(CWinThread* thread, HANDLE event, BOOL pump, BOOL paintOnly);
