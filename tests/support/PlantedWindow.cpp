/*
 * Starts the window planter as a separate process on a chosen desktop and steers it with two named
 * events: it waits for the first to learn that the window is up, and sets the second to ask the
 * process to end. When an event or the process cannot be created, the object simply reports no
 * covering.
 */
#include "tests/support/PlantedWindow.h"

#include <cwchar>

namespace rf::test {

namespace {

LONG g_counter = 0;

std::wstring EventName(const wchar_t* what) {
    wchar_t name[80];
    swprintf(name, 80, L"ReelforgePlanted%lu-%ld-%ls", ::GetCurrentProcessId(), ::InterlockedIncrement(&g_counter),
             what);
    return name;
}

}  // namespace

std::wstring ThreadDesktopName() {
    wchar_t name[256] = L"";
    DWORD needed = 0;
    ::GetUserObjectInformationW(::GetThreadDesktop(::GetCurrentThreadId()), UOI_NAME, name, sizeof(name), &needed);
    return name;
}

bool OnOwnDesktop() { return ThreadDesktopName() != L"Default"; }

PlantedWindow::PlantedWindow(const RECT& area, const wchar_t* desktop) {
    const std::wstring readyName = EventName(L"ready");
    const std::wstring quitName = EventName(L"quit");
    // Manual-reset, and made before the process starts; the handles are not inherited, so the
    // names go on its command line.
    m_ready.reset(::CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
    m_quit.reset(::CreateEventW(nullptr, TRUE, FALSE, quitName.c_str()));
    if (!m_ready || !m_quit) return;

    wchar_t command[1024];
    swprintf(command, 1024, L"\"%ls\" %ld %ld %ld %ld %ls %ls", RF_WINDOW_PLANTER, area.left, area.top,
             area.right - area.left, area.bottom - area.top, readyName.c_str(), quitName.c_str());
    wchar_t station[128] = L"";
    DWORD needed = 0;
    ::GetUserObjectInformationW(::GetProcessWindowStation(), UOI_NAME, station, sizeof(station), &needed);
    std::wstring where = std::wstring(station) + L"\\" + desktop;
    STARTUPINFOW si = {sizeof(si)};
    si.lpDesktop = &where[0];
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
    m_process.reset(pi.hProcess);
    ::CloseHandle(pi.hThread);
    // Ready, or the planter ended without a window.
    const HANDLE either[] = {m_ready.get(), m_process.get()};
    // Index 0 is the ready event. The process ending first gives WAIT_OBJECT_0 + 1, and 20 seconds
    // without either gives a timeout; both leave this false.
    m_covering = ::WaitForMultipleObjects(2, either, FALSE, 20000) == WAIT_OBJECT_0;
}

PlantedWindow::~PlantedWindow() {
    if (!m_process) return;
    ::SetEvent(m_quit.get());
    // The process gets ten seconds to leave by itself, then it is ended by force.
    if (::WaitForSingleObject(m_process.get(), 10000) != WAIT_OBJECT_0) ::TerminateProcess(m_process.get(), 1);
}

}  // namespace rf::test
