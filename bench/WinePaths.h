// Paths between the two sides of Wine, for benchmarks that run a Unix program beside ours: Wine's
// own kernel32 exports, looked up at run time (a Windows kernel32 has none, and the benchmark then
// has no Unix side to compare with).
#pragma once

#include <windows.h>

#include <string>

namespace rf::bench {

// The Unix path of a Windows path; empty when Wine cannot tell.
inline std::string UnixPathOf(const std::wstring& windowsPath) {
    using Fn = char*(CDECL*)(LPCWSTR);
    const auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!fn) return {};
    char* path = fn(windowsPath.c_str());
    if (!path) return {};
    std::string result(path);
    ::HeapFree(::GetProcessHeap(), 0, path);
    return result;
}

// The Windows path of a Unix path; empty when Wine cannot tell.
inline std::wstring WindowsPathOf(const char* unixPath) {
    using Fn = WCHAR*(CDECL*)(LPCSTR);
    const auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!fn) return {};
    WCHAR* path = fn(unixPath);
    if (!path) return {};
    std::wstring result(path);
    ::HeapFree(::GetProcessHeap(), 0, path);
    return result;
}

}  // namespace rf::bench
