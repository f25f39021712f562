// For tests that install template packages through the installer stand-in (host/fxsieve): where
// the build put it (the test target defines RF_FXSIEVE_EXE), naming it under the machine's
// Quillshare key as the host does (lock "fxsieve"), and reading the log it appends each run's
// parameters to (RF_FXSIEVE_LOG).
#pragma once

#include <windows.h>

#include "core/SettingsKey.h"
#include "platform/base/Unique.h"

#include <gtest/gtest.h>

#include <string>

namespace rf::test {

#ifdef RF_FXSIEVE_EXE
inline std::wstring FxsieveStandInPath() {
    std::wstring path = RF_FXSIEVE_EXE;
    for (wchar_t& ch : path)
        if (ch == L'/') ch = L'\\';
    return path;
}
#endif

// The machine's "Fxsieve" value; tests delete it at the end.
inline void SetFxsieveInstaller(const std::wstring& path) {
    UniqueHKey key;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, GetQuillshareRegistryKey(), 0, nullptr, 0,
                                               KEY_SET_VALUE, nullptr, key.put(), nullptr));
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExW(key.get(), L"Fxsieve", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                                              static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))));
}

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFileText(const std::wstring& path) {
    std::string text;
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    if (!file) return text;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read);
    return text;
}

// An ASCII path as the log's UTF-8 spells it.
inline std::string NarrowAscii(const std::wstring& text) {
    std::string out;
    for (wchar_t ch : text) out += static_cast<char>(ch);
    return out;
}

}  // namespace rf::test
