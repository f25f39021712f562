#include "core/MessagePump.h"

namespace {

// PeekMessage hands out WM_QUIT whatever the filter; put it back for the host's loop.
bool IsQuitReposted(const MSG& msg) {
    if (msg.message != WM_QUIT) return false;
    ::PostQuitMessage(static_cast<int>(msg.wParam));
    return true;
}

BOOL Pump(HWND window, UINT first, UINT last, UINT flags) {
    MSG msg;
    BOOL got;
    while ((got = ::PeekMessageW(&msg, window, first, last, flags | PM_REMOVE)) != FALSE) {
        if (IsQuitReposted(msg)) break;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return got;
}

// Ends at a WM_QUIT (posted again), an empty queue, or the bounds.
BOOL PumpBounded(UINT first, UINT last) {
    const ULONGLONG start = ::GetTickCount64();
    MSG msg;
    for (UINT count = 0; count < kPumpMessageLimit; ++count) {
        if (::GetTickCount64() - start >= kPumpTimeLimitMs) return FALSE;
        if (!::PeekMessageW(&msg, nullptr, first, last, PM_REMOVE)) return TRUE;
        if (IsQuitReposted(msg)) return FALSE;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return FALSE;
}

}  // namespace

void PumpMessages() { Pump(nullptr, 0, 0, PM_REMOVE); }

void PumpMessage(UINT message) { Pump(nullptr, message, message, PM_REMOVE); }

BOOL PumpWindowMessages(HWND window, UINT flags, LPCWSTR /*caller*/) {
    return Pump(window, 0, 0, flags);
}

BOOL PumpMessagesBounded() { return PumpBounded(0, 0); }

BOOL PumpMessageBounded(UINT message) { return PumpBounded(message, message); }
