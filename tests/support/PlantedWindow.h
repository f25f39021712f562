// Another program's window over a part of the screen, on another Wine desktop (tests/support/
// WindowPlanter.cpp): for tests that show what such a window can no longer change for a program
// on a desktop and a display of its own (rf_add_test's OWN_DESKTOP).
#pragma once

#include <windows.h>

#include "platform/base/Unique.h"

#include <string>

namespace rf::test {

// The name of the calling thread's desktop ("Default" unless rf_own_desktop started the program).
std::wstring ThreadDesktopName();

// Whether a program runs on a desktop of its own, as CTest runs the programs that show windows.
bool OnOwnDesktop();

class PlantedWindow {
public:
    // A topmost window over area (screen coordinates) on the named desktop of this window station,
    // on this program's X display.
    explicit PlantedWindow(const RECT& area, const wchar_t* desktop = L"Default");
    ~PlantedWindow();
    PlantedWindow(const PlantedWindow&) = delete;
    PlantedWindow& operator=(const PlantedWindow&) = delete;

    // True once the other program's window is the window at the area's centre on its desktop.
    bool Covering() const { return m_covering; }

private:
    UniqueHandle m_ready;
    UniqueHandle m_quit;
    UniqueHandle m_process;
    bool m_covering = false;
};

}  // namespace rf::test
