// rf_hold_desktop: stays on the desktop it was started on until the Wine session ends (the
// wineserver ends it). Wine ends a desktop's manager (explorer) a second after the last program
// leaves the desktop, and the next program to use a window there then waits about a second for a
// new one. With the window tests on desktops of their own the default desktop is often empty
// between two programs; scripts/in-wine-session keeps it in use with this.
#include <windows.h>

int main() {
    // A message-only window joins this thread to the desktop, as any window does.
    if (!::CreateWindowExW(0, L"Message", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) return 1;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    return 0;
}
