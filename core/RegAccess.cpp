#include "core/RegAccess.h"

#include "platform/base/Unique.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace regaccess {

namespace {

// The largest field a value class reads in one piece (StringReg's 1024 characters).
constexpr DWORD kMaxFixedBytes = 2048;

}  // namespace

BOOL ReadFixed(HKEY root, LPCWSTR key, LPCWSTR name, void* data, DWORD size, DWORD* read) {
    if (!data || size == 0 || size > kMaxFixedBytes)
        return FALSE;
    rf::UniqueHKey hkey;
    if (::RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE, hkey.put()) != ERROR_SUCCESS)
        return FALSE;
    // The system leaves the buffer undefined when the data does not fit: read into a scratch and
    // commit only what a successful read gave.
    BYTE scratch[kMaxFixedBytes];
    DWORD got = size;
    if (::RegQueryValueExW(hkey.get(), name, nullptr, nullptr, scratch, &got) != ERROR_SUCCESS || got > size)
        return FALSE;
    memcpy(data, scratch, got);
    if (read) *read = got;
    return TRUE;
}

BOOL ReadGrowing(HKEY root, LPCWSTR key, LPCWSTR name, DWORD maxBytes, std::vector<BYTE>* out) {
    if (!out)
        return FALSE;
    rf::UniqueHKey hkey;
    if (::RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE, hkey.put()) != ERROR_SUCCESS)
        return FALSE;
    std::vector<BYTE> buffer(256);
    for (;;) {
        DWORD got = static_cast<DWORD>(buffer.size());
        const LSTATUS status = ::RegQueryValueExW(hkey.get(), name, nullptr, nullptr, buffer.data(), &got);
        if (status == ERROR_SUCCESS) {
            if (got > buffer.size()) return FALSE;
            buffer.resize(got);
            out->swap(buffer);
            return TRUE;
        }
        if (status != ERROR_MORE_DATA || got > maxBytes || buffer.size() >= maxBytes)
            return FALSE;
        // The value may have grown since the last answer: at least double, never past the limit.
        size_t next = got > buffer.size() ? got : buffer.size() * 2;
        if (next > maxBytes) next = maxBytes;
        buffer.resize(next);
    }
}

BOOL CreateForWrite(HKEY root, LPCWSTR key, HKEY* out) {
    return ::RegCreateKeyExW(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | KEY_QUERY_VALUE,
                             nullptr, out, nullptr) == ERROR_SUCCESS;
}

BOOL WriteValue(HKEY root, LPCWSTR key, LPCWSTR name, DWORD type, const void* data, DWORD size) {
    rf::UniqueHKey hkey;
    if (!CreateForWrite(root, key, hkey.put()))
        return FALSE;
    return ::RegSetValueExW(hkey.get(), name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

void DeleteAllValues(HKEY key) {
    // Deleting while enumerating shifts the indexes: collect the names first. A value name has
    // at most 16383 characters.
    std::vector<std::wstring> names;
    std::vector<WCHAR> name(16384);
    for (DWORD i = 0;; ++i) {
        DWORD cch = static_cast<DWORD>(name.size());
        if (::RegEnumValueW(key, i, name.data(), &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name.data(), cch);
    }
    for (const std::wstring& n : names)
        ::RegDeleteValueW(key, n.c_str());
}

void TextFromBytes(const BYTE* data, DWORD bytes, WCHAR* field, size_t cchField) {
    if (!field || cchField == 0)
        return;
    const size_t chars = (static_cast<size_t>(bytes) + 1) / 2;
    size_t n = 0;
    for (; n < chars && n + 1 < cchField; ++n) {
        const BYTE lo = data[2 * n];
        const BYTE hi = 2 * n + 1 < bytes ? data[2 * n + 1] : 0;
        const WCHAR ch = static_cast<WCHAR>(lo | (hi << 8));
        if (ch == L'\0')
            break;
        field[n] = ch;
    }
    wmemset(field + n, L'\0', cchField - n);
}

void ItemName(int i, WCHAR (&name)[16]) {
    swprintf(name, 16, L"%d", i);
}

}  // namespace regaccess
