#include "core/StringReg.h"

#include "core/RegAccess.h"
#include "core/RegValue.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <cstring>
#include <cwchar>
#include <vector>

DataProtectionCalls g_dataProtection = {&::CryptProtectData, &::CryptUnprotectData};

namespace {

constexpr DWORD kFieldBytes = 1024 * sizeof(WCHAR);
// A protected 1023-character text is a little over 2048 bytes; anything far larger is not ours.
constexpr DWORD kMaxBlobBytes = 64 * 1024;

// Walks a data-protection blob field by field. The system's unprotect trusts the lengths inside
// the blob, and a damaged one sends it reading past the end (crypt32 under Wine faults), so the
// framing is checked first. Windows and Wine write the same layout:
//   DWORD version, GUID provider, DWORD master-key version, GUID master key, DWORD flags,
//   DWORD n + description (n bytes of UTF-16, NUL-terminated), ALG_ID cipher, DWORD key bits,
//   DWORD n + salt, DWORD n + HMAC key, ALG_ID hash, DWORD hash bits, DWORD n + HMAC,
//   DWORD n + cipher text, DWORD n + signature, and nothing behind it.
class BlobFraming {
public:
    BlobFraming(const BYTE* data, size_t size) : m_p(data), m_left(size) {}

    bool Consistent() {
        DWORD n = 0;
        const BYTE* description = nullptr;
        if (!Skip(4 + 16 + 4 + 16 + 4) || !Field(&n, &description)) return false;
        // The description is read as a NUL-terminated text: it must hold its own NUL.
        if (n < 2 || n % 2 || description[n - 2] != 0 || description[n - 1] != 0) return false;
        DWORD cipherBytes = 0;
        if (!Skip(8) || !Field(&n) || !Field(&n) || !Skip(8) || !Field(&n) || !Field(&cipherBytes) || !Field(&n))
            return false;
        return cipherBytes > 0 && m_left == 0;
    }

private:
    bool Skip(size_t n) {
        if (n > m_left) return false;
        m_p += n;
        m_left -= n;
        return true;
    }
    bool Field(DWORD* length, const BYTE** start = nullptr) {
        if (m_left < 4) return false;
        std::memcpy(length, m_p, 4);
        if (start) *start = m_p + 4;
        return Skip(4) && Skip(*length);
    }

    const BYTE* m_p;
    size_t m_left;
};

// Copies text into a 1024-character field, cut to fit, and clears everything behind it so no
// remnant of an earlier, longer text stays in memory or reaches the registry.
void SetField(WCHAR (&field)[1024], LPCWSTR text) {
    rf::CopyBounded(field, 1024, text);
    const size_t len = wcslen(field);
    wmemset(field + len, L'\0', 1024 - len);
}

}  // namespace

StringReg::StringReg() = default;

StringReg::StringReg(HKEY root, LPCWSTR key, LPCWSTR valueName, BOOL autoSave, BOOL fallbackToMachine)
    : m_bAutoSave(autoSave), m_bFallbackToMachine(fallbackToMachine), m_hRoot(root) {
    regvalue::CopyPlace(key, valueName, m_szKey, m_szValueName);
}

BOOL StringReg::Load() {
    BYTE data[kFieldBytes];
    DWORD got = 0;
    if (!regaccess::ReadFixed(m_hRoot, m_szKey, m_szValueName, data, kFieldBytes, &got) &&
        !(m_bFallbackToMachine && regaccess::ReadFixed(HKEY_LOCAL_MACHINE, m_szKey, m_szValueName, data,
                                                       kFieldBytes, &got)))
        return FALSE;
    // The stored text need not carry its NUL: it ends where the data ends.
    regaccess::TextFromBytes(data, got, m_szValue, 1024);
    return TRUE;
}

BOOL StringReg::Save() const {
    WCHAR field[1024];
    SetField(field, m_szValue);
    return regaccess::WriteValue(m_hRoot, m_szKey, m_szValueName, REG_SZ, field, kFieldBytes);
}

int StringReg::GetLength() const {
    return static_cast<int>(wcslen(m_szValue));
}

StringReg& StringReg::Set(LPCWSTR text) {
    SetField(m_szValue, text);
    if (m_bAutoSave)
        Save();
    return *this;
}

BOOL StringReg::Equals(LPCWSTR text) const {
    return wcscmp(m_szValue, text ? text : L"") == 0;
}

StringRegEx::StringRegEx() = default;

StringRegEx::StringRegEx(HKEY root, LPCWSTR key, LPCWSTR valueName, BOOL autoSave)
    : m_bAutoSave(autoSave), m_hRoot(root) {
    regvalue::CopyPlace(key, valueName, m_szKey, m_szValueName);
}

StringRegEx::~StringRegEx() {
    ::SecureZeroMemory(m_szValue, sizeof(m_szValue));
}

BOOL StringRegEx::LoadFrom(HKEY root, BOOL* read) {
    std::vector<BYTE> blob;
    *read = regaccess::ReadGrowing(root, m_szKey, m_szValueName, kMaxBlobBytes, &blob);
    if (!*read)
        return FALSE;
    if (blob.empty()) {
        SetField(m_szValue, L"");
        return TRUE;
    }
    DATA_BLOB in = {static_cast<DWORD>(blob.size()), blob.data()};
    DATA_BLOB out = {};
    if (!BlobFraming(blob.data(), blob.size()).Consistent() ||
        !g_dataProtection.unprotect(&in, nullptr, nullptr, nullptr, nullptr, 0, &out)) {
        // Data we cannot unprotect (another user's blob, plain text, a damaged blob) never
        // becomes the secret.
        ::SecureZeroMemory(m_szValue, sizeof(m_szValue));
        return FALSE;
    }
    regaccess::TextFromBytes(out.pbData, out.cbData, m_szValue, 1024);
    ::SecureZeroMemory(out.pbData, out.cbData);
    ::LocalFree(out.pbData);
    return TRUE;
}

BOOL StringRegEx::Load() {
    BOOL read = FALSE;
    const BOOL loaded = LoadFrom(m_hRoot, &read);
    if (read)
        return loaded;
    return LoadFrom(HKEY_LOCAL_MACHINE, &read);
}

BOOL StringRegEx::Save() const {
    rf::UniqueHKey hkey;
    if (!regaccess::CreateForWrite(m_hRoot, m_szKey, hkey.put()))
        return FALSE;
    if (IsEmpty()) {
        // A cleared secret must not stay behind in the registry.
        const LSTATUS status = ::RegDeleteValueW(hkey.get(), m_szValueName);
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    DATA_BLOB in = {static_cast<DWORD>(wcslen(m_szValue) * sizeof(WCHAR)),
                    reinterpret_cast<BYTE*>(const_cast<WCHAR*>(m_szValue))};
    DATA_BLOB out = {};
    if (!g_dataProtection.protect(&in, L"description string.", nullptr, nullptr, nullptr, 0, &out))
        return FALSE;
    rf::UniqueLocal owner(out.pbData);
    return ::RegSetValueExW(hkey.get(), m_szValueName, 0, REG_BINARY, out.pbData, out.cbData) == ERROR_SUCCESS;
}

BOOL StringRegEx::Delete() const {
    rf::UniqueHKey hkey;
    if (::RegOpenKeyExW(m_hRoot, m_szKey, 0, KEY_SET_VALUE, hkey.put()) != ERROR_SUCCESS)
        return FALSE;
    ::RegDeleteValueW(hkey.get(), m_szValueName);
    return TRUE;
}

int StringRegEx::GetLength() const {
    return static_cast<int>(wcslen(m_szValue));
}

StringRegEx& StringRegEx::Set(LPCWSTR text) {
    SetField(m_szValue, text);
    if (m_bAutoSave)
        Save();
    return *this;
}

BOOL StringRegEx::Equals(LPCWSTR text) const {
    return wcscmp(m_szValue, text ? text : L"") == 0;
}
