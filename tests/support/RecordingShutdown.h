// Stands in for the machine's shut-down (burn/MachineShutdown.h): records the token, privilege
// and ExitWindowsEx calls with their arguments and answers as the test scripted, so nothing is
// ever shut down. Every test program that builds the burn dialog installs one before it.
// One object at a time, on the test's thread; it puts the real calls back when it goes.
// Header-only for the programs that link the pages.
#pragma once

#include "burn/MachineShutdown.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace rf::test {

class RecordingShutdown {
public:
    // A handle value no real object has; only closeToken ever sees it.
    static HANDLE Token() { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x5EED)); }

    struct Exit {
        UINT flags;
        DWORD reason;
    };

    RecordingShutdown() {
        if (Active()) throw std::logic_error("one RecordingShutdown at a time");
        Active() = this;
        g_machineShutdownCalls = {&OpenToken, &Lookup, &Adjust, &Close, &RecordExit};
    }
    ~RecordingShutdown() {
        g_machineShutdownCalls = RealMachineShutdownCalls();
        Active() = nullptr;
    }
    RecordingShutdown(const RecordingShutdown&) = delete;
    RecordingShutdown& operator=(const RecordingShutdown&) = delete;

    // Scripted answers.
    bool openFails = false;
    DWORD adjustError = ERROR_SUCCESS;   // the last error the adjustment leaves

    // What was asked.
    std::vector<DWORD> opened;              // the access of each token opened
    std::vector<std::wstring> looked;       // privilege names looked up
    std::vector<TOKEN_PRIVILEGES> adjusted;
    int closed = 0;
    int foreignTokens = 0;                  // tokens handed in that the stand-in never opened
    std::vector<Exit> exits;

private:
    static RecordingShutdown*& Active() {
        static RecordingShutdown* active = nullptr;
        return active;
    }
    static BOOL OpenToken(DWORD access, HANDLE* token) {
        RecordingShutdown& self = *Active();
        self.opened.push_back(access);
        if (self.openFails) {
            ::SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        *token = Token();
        return TRUE;
    }
    static BOOL Lookup(LPCWSTR name, LUID* luid) {
        Active()->looked.push_back(name ? name : L"");
        luid->LowPart = 19;  // the shut-down privilege's number
        luid->HighPart = 0;
        return TRUE;
    }
    static BOOL Adjust(HANDLE token, TOKEN_PRIVILEGES* privileges) {
        RecordingShutdown& self = *Active();
        if (token != Token()) ++self.foreignTokens;
        self.adjusted.push_back(*privileges);
        ::SetLastError(self.adjustError);
        return TRUE;
    }
    static void Close(HANDLE token) {
        if (token != Token()) ++Active()->foreignTokens;
        ++Active()->closed;
    }
    static BOOL RecordExit(UINT flags, DWORD reason) {
        Active()->exits.push_back({flags, reason});
        return TRUE;
    }
};

}  // namespace rf::test
