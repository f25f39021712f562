// What the tests of the community's sign-in forms share: the shipped English texts' folder as the
// program sees it, a window's text, and the community key's values read raw.
#pragma once

#include "core/SettingsKey.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace signin_test {

// Wine shows the build machine's root as drive Z:. The program defines RF_LANGUAGE_DIR.
inline std::wstring LanguageFolder() {
    std::wstring path = L"Z:";
    for (const char* p = RF_LANGUAGE_DIR; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

inline std::wstring TextOf(HWND window) {
    wchar_t text[1024] = L"";
    ::GetWindowTextW(window, text, 1024);
    return text;
}

// A community setting, raw.
struct StoredValue {
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> data;
    bool operator==(const StoredValue& o) const { return present == o.present && type == o.type && data == o.data; }
};

inline StoredValue ReadStored(LPCWSTR name) {
    StoredValue value;
    DWORD size = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), name, RRF_RT_ANY | RRF_NOEXPAND, &value.type,
                       nullptr, &size) != ERROR_SUCCESS)
        return value;
    value.data.resize(size);
    value.present = ::RegGetValueW(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), name, RRF_RT_ANY | RRF_NOEXPAND,
                                   &value.type, value.data.data(), &size) == ERROR_SUCCESS;
    value.data.resize(size);
    return value;
}

inline BOOL StoredBool(LPCWSTR name) {
    const StoredValue value = ReadStored(name);
    return value.present && value.data.size() == 4 && value.data[0] != 0;
}

// Whether the UTF-16 of text stands anywhere in data.
inline bool Contains(const std::vector<BYTE>& data, const std::wstring& text) {
    const auto* bytes = reinterpret_cast<const BYTE*>(text.data());
    return std::search(data.begin(), data.end(), bytes, bytes + text.size() * sizeof(wchar_t)) != data.end();
}

}  // namespace signin_test
