/*
 * Goes to the registry with plain Win32 calls, so that tests can lay down exact bytes and compare
 * what was stored. The reading functions report failure through an empty or false result, while
 * WriteRaw reports it as a test failure. Keys are opened for one call and closed by UniqueHKey on
 * each way out.
 */
#include "tests/core/RegRaw.h"

#include "platform/base/Unique.h"

#include <gtest/gtest.h>

namespace rf::test {

RawValue ReadRaw(HKEY root, const std::wstring& key, const wchar_t* name) {
    RawValue raw;
    UniqueHKey hkey;
    if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, hkey.put()) != ERROR_SUCCESS) return raw;
    DWORD size = 0;
    // Null data makes this call report only the type and the size; the second call fetches the
    // bytes.
    if (::RegQueryValueExW(hkey.get(), name, nullptr, &raw.type, nullptr, &size) != ERROR_SUCCESS) return raw;
    raw.bytes.resize(size);
    if (::RegQueryValueExW(hkey.get(), name, nullptr, &raw.type, raw.bytes.data(), &size) != ERROR_SUCCESS)
        return RawValue{};
    // The second call sets size to what it really copied, which may be less than was announced.
    raw.bytes.resize(size);
    raw.present = true;
    return raw;
}

// ASSERT_EQ returns from this function only; the caller runs on with the failure recorded.
void WriteRaw(HKEY root, const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    UniqueHKey hkey;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                               hkey.put(), nullptr));
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegSetValueExW(hkey.get(), name, 0, type, static_cast<const BYTE*>(data), size));
}

std::vector<std::wstring> ValueNames(HKEY root, const std::wstring& key) {
    std::vector<std::wstring> names;
    UniqueHKey hkey;
    if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, hkey.put()) != ERROR_SUCCESS) return names;
    // A value name has at most 16383 characters, so with the terminator any name fits.
    wchar_t name[16384];
    for (DWORD i = 0;; ++i) {
        // Set anew each round, because the call replaces the capacity with the length of the name
        // found.
        DWORD cch = 16384;
        if (::RegEnumValueW(hkey.get(), i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, cch);
    }
    return names;
}

bool KeyExists(HKEY root, const std::wstring& key) {
    UniqueHKey hkey;
    return ::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, hkey.put()) == ERROR_SUCCESS;
}

std::vector<BYTE> Bytes(std::initializer_list<int> list) {
    std::vector<BYTE> out;
    for (int b : list) out.push_back(static_cast<BYTE>(b));
    return out;
}

std::vector<BYTE> Utf16Bytes(const std::wstring& text) {
    std::vector<BYTE> out;
    for (wchar_t ch : text) {
        // Low byte first, as Windows keeps it in memory: L'V' gives 56 00. No terminator is added.
        out.push_back(static_cast<BYTE>(ch & 0xFF));
        out.push_back(static_cast<BYTE>(ch >> 8));
    }
    return out;
}

MachineKey::MachineKey(std::wstring path) : m_path(std::move(path)) {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_path.c_str());
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, m_path.c_str());
}

MachineKey::~MachineKey() {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_path.c_str());
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, m_path.c_str());
}

}  // namespace rf::test
