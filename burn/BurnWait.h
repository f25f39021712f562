// The waits of the burn dialogs: the recorder's ready polls and busy retries sleep on the UI
// thread for seconds at a time. One replaceable call, so tests count the waits instead of
// sitting through them. UI thread.
#pragma once

#include <windows.h>

struct BurnWaitCalls {
    // ::Sleep by default.
    void (*sleep)(DWORD milliseconds);
};

// The call in use; a test replaces it and puts RealBurnWaitCalls() back.
extern BurnWaitCalls g_burnWaitCalls;
const BurnWaitCalls& RealBurnWaitCalls();

// Sleeps through g_burnWaitCalls.
void BurnSleep(DWORD milliseconds);
