// The machine's web browser, replaced by a recorder for as long as the object lives: the "open"
// command of http and https addresses (HKLM\Software\Classes\<scheme>\shell\open\command, where
// Wine's shell looks them up) starts rf_url_recorder, which writes the address it was given into
// a log file of the fixture's own. What was registered before is put back afterwards. Programs
// that use it take the CTest lock "browser" (tests/support/SharedState.h).
#pragma once

#include "tests/support/Scratch.h"

#include <windows.h>

#include <string>
#include <vector>

namespace rf::test {

class BrowserRecorder {
public:
    BrowserRecorder();
    ~BrowserRecorder();
    BrowserRecorder(const BrowserRecorder&) = delete;
    BrowserRecorder& operator=(const BrowserRecorder&) = delete;

    // False when the commands could not be registered.
    bool Started() const { return m_started; }

    // The addresses the recorder was started with, oldest first.
    std::vector<std::wstring> Opened() const;
    // Waits up to capMs for at least count addresses; false when they did not come.
    bool WaitForOpened(size_t count, DWORD capMs) const;

private:
    struct Saved {
        std::wstring key;
        bool present = false;
        DWORD type = 0;
        std::vector<BYTE> data;
    };

    ScratchFolder m_folder;
    std::wstring m_log;
    std::vector<Saved> m_saved;
    bool m_started = false;
};

}  // namespace rf::test
