// rf_window_planter <left> <top> <width> <height> <ready event> <quit event>: another program's
// window for the isolation tests (PlantedWindow.h). It shows a topmost window over the rectangle
// on the desktop it was started on, sets the ready event once WindowFromPoint finds that window at
// the rectangle's centre, and ends when the quit event is set (after a minute at the latest).
#include <windows.h>
#include <shellapi.h>

#include "platform/base/Unique.h"

#include <cwchar>

namespace {

LRESULT CALLBACK PlantedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        ::FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Pumps until the quit event is set or the time is up; true when it was set.
bool PumpUntilSet(HANDLE event, DWORD timeoutMs, HWND window, POINT probe, HANDLE ready) {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        if (ready && ::WindowFromPoint(probe) == window) {
            ::SetEvent(ready);
            ready = nullptr;
        }
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end) return false;
        const DWORD wait = ::MsgWaitForMultipleObjects(1, &event, FALSE, ready ? 10 : static_cast<DWORD>(end - now),
                                                       QS_ALLINPUT);
        if (wait == WAIT_OBJECT_0) return true;
    }
}

}  // namespace

int main() {
    int argc = 0;
    rf::UniqueLocal args(::CommandLineToArgvW(::GetCommandLineW(), &argc));
    if (!args || argc != 7) return 2;
    wchar_t** argv = static_cast<wchar_t**>(args.get());
    const int left = _wtoi(argv[1]), top = _wtoi(argv[2]), width = _wtoi(argv[3]), height = _wtoi(argv[4]);
    rf::UniqueHandle ready(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[5]));
    rf::UniqueHandle quit(::OpenEventW(SYNCHRONIZE, FALSE, argv[6]));
    if (!ready || !quit) return 3;

    WNDCLASSW wc = {};
    wc.lpfnWndProc = PlantedProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RfPlantedWindow";
    ::RegisterClassW(&wc);
    rf::UniqueWindow window(::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"planted",
                                              WS_POPUP, left, top, width, height, nullptr, nullptr, wc.hInstance,
                                              nullptr));
    if (!window) return 4;
    ::ShowWindow(window.get(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(window.get());
    const POINT centre = {left + width / 2, top + height / 2};
    return PumpUntilSet(quit.get(), 60000, window.get(), centre, ready.get()) ? 0 : 5;
}
