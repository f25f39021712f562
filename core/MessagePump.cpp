#include "core/MessagePump.h"

#include <vector>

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

BOOL PumpQueuedMessages(UINT first, UINT last, DWORD capMs) {
    const DWORD start = ::GetTickCount();
    auto timeLeft = [&] { return ::GetTickCount() - start < capMs; };
    // What is queued now is taken off before any of it is dispatched: whatever a dispatch posts
    // comes after the end of this list. Paints stay out of it, as a window stays invalid until it
    // paints.
    const UINT queued = PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_INPUT | PM_QS_SENDMESSAGE;
    std::vector<MSG> taken;
    bool quit = false;
    int quitCode = 0;
    MSG msg;
    while (timeLeft() && ::PeekMessageW(&msg, nullptr, first, last, queued)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        taken.push_back(msg);
    }
    for (MSG& m : taken) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
    if (quit) {
        ::PostQuitMessage(quitCode);
        return TRUE;
    }
    if (first == 0 && last == 0) {
        while (timeLeft() && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE)) {
            if (IsQuitReposted(msg)) return TRUE;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return FALSE;
}

BOOL PumpDuePaints(DWORD capMs) {
    const DWORD start = ::GetTickCount();
    MSG msg;
    for (UINT count = 0; count < kDuePaintLimit && ::GetTickCount() - start < capMs; ++count) {
        if (!::PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) return FALSE;
        if (IsQuitReposted(msg)) return TRUE;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return FALSE;
}
