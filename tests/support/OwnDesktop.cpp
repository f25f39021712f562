// rf_own_desktop <program> [arguments]: runs a test program on a Wine desktop of its own and
// returns its exit code. Under Wine the order of windows, WindowFromPoint and activation belong to
// the desktop, not to the X display: on a desktop of its own no other test program's window can
// cover the program's windows or take their activation (own-display.sh keeps the X focus and the
// pointer apart). Its threads and the processes it starts (unless they name another desktop) are
// on that desktop too.
#include <windows.h>

#include "platform/base/Unique.h"

#include <cstdio>
#include <string>

namespace {

struct DesktopTraits {
    using type = HDESK;
    static type invalid() { return nullptr; }
    static void close(type h) { ::CloseDesktop(h); }
};
using UniqueDesktop = rf::Unique<DesktopTraits>;

// The command line after our own name, as it was given: the program and its arguments.
const wchar_t* AfterFirstArgument(const wchar_t* line) {
    bool quoted = false;
    for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line) {
        if (*line == L'"') quoted = !quoted;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

int Fail(const char* what) {
    std::fprintf(stderr, "rf_own_desktop: %s failed (error %lu)\n", what, ::GetLastError());
    return 125;
}

// Joins the desktop and makes its window now: the desktop's manager (explorer) starts for it.
// The manager keeps the output of the process that started it (Wine passes its own standard error
// on), so CTest waits for it as for the program. True when a window can be made there: without
// its manager no window can.
bool JoinDesktop(HDESK desktop) {
    // This thread has no window or hook yet, so it may change its desktop.
    if (!::SetThreadDesktop(desktop) || !::GetDesktopWindow()) return false;
    rf::UniqueWindow probe(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                             nullptr));
    return static_cast<bool>(probe);
}

// A desktop of our own with its manager running. The manager is a program only this launcher
// starts, and Wine here (no preloader) now and then fails to start a program at all ("failed to
// map the shared user data"): a desktop whose manager did not come up is replaced, each time
// said on stderr, so the desktop adds no way for a test program to fail.
UniqueDesktop MakeDesktop(std::wstring* name) {
    UniqueDesktop failed;   // closed once this thread has left it
    for (int attempt = 1; attempt <= 3; ++attempt) {
        wchar_t text[64];
        swprintf(text, 64, L"ReelforgeTest%lu-%d", ::GetCurrentProcessId(), attempt);
        UniqueDesktop desktop(::CreateDesktopW(text, nullptr, nullptr, 0, GENERIC_ALL, nullptr));
        if (!desktop) return desktop;
        if (JoinDesktop(desktop.get())) {
            *name = text;
            return desktop;
        }
        std::fprintf(stderr, "rf_own_desktop: the manager of desktop %ls did not start\n", text);
        failed = std::move(desktop);
    }
    return UniqueDesktop();
}

// Tells the manager to quit now, as Wine itself does a second after the last program left the
// desktop: CTest need not wait that second.
void EndDesktopManager() { ::PostMessageW(::GetDesktopWindow(), WM_CLOSE, 0, 0); }

}  // namespace

int main() {
    std::wstring command = AfterFirstArgument(::GetCommandLineW());
    if (command.empty()) {
        std::fprintf(stderr, "usage: rf_own_desktop <program> [arguments]\n");
        return 2;
    }
    std::wstring name;
    UniqueDesktop desktop = MakeDesktop(&name);
    if (!desktop) return Fail("Making a desktop");

    // The program ends with us: CTest's timeout kills this process, and the job takes the
    // program (and what it started) along.
    rf::UniqueHandle job(::CreateJobObjectW(nullptr, nullptr));
    if (!job) return Fail("CreateJobObject");
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    ::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits));

    STARTUPINFOW si = {sizeof(si)};
    si.lpDesktop = &name[0];
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &si,
                          &pi)) {
        return Fail("CreateProcess");
    }
    rf::UniqueHandle process(pi.hProcess);
    rf::UniqueHandle thread(pi.hThread);
    ::AssignProcessToJobObject(job.get(), process.get());
    ::ResumeThread(thread.get());
    ::WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(process.get(), &code);
    // What the program started goes with the job; then the desktop has no other user.
    job.reset();
    EndDesktopManager();
    return static_cast<int>(code);
}
