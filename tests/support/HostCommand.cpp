/*
 * Reaches host programs through Wine's path-mapping exports, looked up in kernel32.dll at run
 * time: where they are missing, UnixFileName gives an empty string and RunHostProgram gives false.
 */
#include "tests/support/HostCommand.h"

#include <windows.h>

namespace rf::test {
namespace {

using UnixNameFn = char*(CDECL*)(LPCWSTR);
using DosNameFn = WCHAR*(CDECL*)(const char*);

template <class Fn>
Fn WineExport(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), name)));
}

}  // namespace

std::string UnixFileName(const std::wstring& path) {
    const auto fn = WineExport<UnixNameFn>("wine_get_unix_file_name");
    if (!fn) return {};
    char* name = fn(path.c_str());
    if (!name) return {};
    std::string s = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return s;
}

bool RunHostProgram(const char* program, const std::string& args, const std::function<bool()>& done) {
    const auto dosName = WineExport<DosNameFn>("wine_get_dos_file_name");
    if (!dosName) return false;
    WCHAR* exe = dosName(program);
    if (!exe) return false;
    std::wstring cmd = std::wstring(L"\"") + exe + L"\"";
    // Going through unsigned char keeps a byte above 0x7F from being sign-extended: 0xC3 becomes
    // U+00C3, not U+FFC3.
    for (char c : args) cmd += static_cast<wchar_t>(static_cast<unsigned char>(c));
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    const BOOL started = ::CreateProcessW(exe, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    ::HeapFree(::GetProcessHeap(), 0, exe);
    if (!started) return false;
    if (pi.hThread) ::CloseHandle(pi.hThread);
    if (pi.hProcess) ::CloseHandle(pi.hProcess);
    for (int i = 0; i < 200 && !done(); ++i) ::Sleep(10);
    // Asked once more, so a condition met during the last sleep still counts. The program's exit
    // status is never looked at; done() alone decides.
    return done();
}

}  // namespace rf::test
