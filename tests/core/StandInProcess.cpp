// A process to be ended by the tests: it signals the named event it is given, then waits until it
// is ended, its parent is gone, or two minutes have passed, so a failed test leaves nothing behind.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    HANDLE ready = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]);
    HANDLE parent = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
    if (!ready || !parent) return 3;
    ::SetEvent(ready);
    ::CloseHandle(ready);
    ::WaitForSingleObject(parent, 120000);
    ::CloseHandle(parent);
    return 0;
}
