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

}  // namespace

void PumpMessages() { Pump(nullptr, 0, 0, PM_REMOVE); }

void PumpMessage(UINT message) { Pump(nullptr, message, message, PM_REMOVE); }

BOOL PumpWindowMessages(HWND window, UINT flags, LPCWSTR /*caller*/) {
    return Pump(window, 0, 0, flags);
}
