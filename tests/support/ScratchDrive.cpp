#include "tests/support/ScratchDrive.h"

#include "tests/support/HostCommand.h"

#include <windows.h>

#include <cwctype>

namespace rf::test {
namespace {

// The run's prefix: scripts/wine-exec and in-wine-session export it.
std::string DosDevicesFolder() {
    WCHAR prefix[MAX_PATH] = L"";
    const DWORD n = ::GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    std::string folder;
    for (const WCHAR* p = prefix; *p; ++p) {
        if (*p > 0x7F) return {};  // a host path the ASCII round trip below would not keep
        folder += static_cast<char>(*p);
    }
    if (folder.empty() || folder[0] != '/') return {};
    if (folder.back() != '/') folder += '/';
    return folder + "dosdevices/";
}

bool Reaches(const std::wstring& root) { return ::GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

ScratchDrive::ScratchDrive(wchar_t letter, const std::wstring& folder)
    : m_letter(static_cast<wchar_t>(towupper(letter))) {
    const std::string dosDevices = DosDevicesFolder();
    const std::string target = UnixFileName(folder);
    if (dosDevices.empty() || target.empty() || m_letter < L'A' || m_letter > L'Z' || Reaches(Root())) return;
    m_link = dosDevices + static_cast<char>(towlower(m_letter)) + ":";
    m_made = RunHostProgram("/bin/ln", " -s" + QuotedArg(target) + QuotedArg(m_link), [&] { return Reaches(Root()); });
}

ScratchDrive::~ScratchDrive() {
    if (!m_made) return;
    // rm takes the link itself; the folder stays the test's.
    RunHostProgram("/bin/rm", QuotedArg(m_link), [&] { return !Reaches(Root()); });
}

}  // namespace rf::test
