#include "core/InterOpFile.h"

#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <cwchar>
#include <string>

CInterOpFile* g_pInterOpFile = nullptr;

namespace {

const wchar_t kDefaultKey[] = L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\Default\\";
const wchar_t kHostKey[]    = L"SOFTWARE\\Veltrane\\Framewright\\9.0\\Plotdeck\\";
const wchar_t kCommonKey[]  = L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\";

WCHAR g_szRegistryBasePath[MAX_PATH];

constexpr size_t kMaxCallerLength = 64;

// One name that stays where it is put, as a folder below another or as a registry sub-key.
bool IsPlainName(LPCWSTR name) {
    const size_t length = wcslen(name);
    if (length > kMaxCallerLength)
        return false;
    if (wcsstr(name, L".."))
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (name[i] < 32 || wcschr(L"\\/:*?\"<>|", name[i]))
            return false;
    }
    // Windows drops a trailing dot or space, so the folder would not be the one named.
    return length == 0 || (name[length - 1] != L'.' && name[length - 1] != L' ');
}

// Line test of the reader: section lines carry no value; the key must stand anywhere in the
// line and the line's first '=' exactly at the key's length.
bool MatchLine(const std::wstring& line, LPCWSTR key, size_t keyLen) {
    if (line.find(L"[Header]") != std::wstring::npos || line.find(L"[InterOp]") != std::wstring::npos)
        return false;
    if (line.find(key) == std::wstring::npos)
        return false;
    return line.find(L'=') == keyLen;
}

}  // namespace

CInterOpFile::CInterOpFile(LPCWSTR path) {
    rf::CopyBounded(m_path, MAX_PATH, path ? path : L"");
}

CInterOpFile::~CInterOpFile() {
    m_path[0] = L'\0';
}

BOOL CInterOpFile::GetValue(LPCWSTR key, LPWSTR out, size_t cchOut) const {
    if (m_path[0] == L'\0')
        return FALSE;
    rf::UniqueHandle file(::CreateFileW(m_path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        return FALSE;
    if (!key || !*key)
        return TRUE;
    const size_t keyLen = wcslen(key);

    // The file is read as raw UTF-16LE code units; a byte-order mark is just the first character
    // of the first line. Lines end at U+000A, which is dropped; U+000D stays part of the line.
    std::wstring line;
    BYTE buffer[16384];
    BYTE carry = 0;
    bool haveCarry = false;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer, sizeof(buffer), &got, nullptr))
            return FALSE;  // a read error mid-file counts as an unreadable file
        if (got == 0)
            break;
        DWORD i = 0;
        if (haveCarry) {
            line.push_back(static_cast<wchar_t>(carry | (buffer[0] << 8)));
            haveCarry = false;
            i = 1;
        }
        for (; i + 1 < got; i += 2) {
            const wchar_t ch = static_cast<wchar_t>(buffer[i] | (buffer[i + 1] << 8));
            if (ch != L'\n') {
                line.push_back(ch);
                continue;
            }
            if (MatchLine(line, key, keyLen)) {
                rf::CopyBoundedN(out, cchOut, line.c_str() + keyLen + 1, line.size() - keyLen - 1);
                return TRUE;
            }
            line.clear();
        }
        if (i < got) {
            carry = buffer[i];
            haveCarry = true;
        }
    }
    // The last line needs no line end; a lone trailing byte is not a character.
    if (!line.empty() && MatchLine(line, key, keyLen))
        rf::CopyBoundedN(out, cchOut, line.c_str() + keyLen + 1, line.size() - keyLen - 1);
    return TRUE;
}

void GetCallerName(LPWSTR out, size_t cchOut) {
    if (!out || cchOut == 0)
        return;
    out[0] = L'\0';
    if (!g_pInterOpFile)
        return;
    WCHAR caller[MAX_PATH] = L"";
    g_pInterOpFile->GetValue(L"Caller", caller, MAX_PATH);
    if (IsPlainName(caller))
        rf::CopyBounded(out, cchOut, caller);
}

LPCWSTR GetRegistryBasePath() {
    if (!g_pInterOpFile) {
        rf::CopyBounded(g_szRegistryBasePath, MAX_PATH, kDefaultKey);
        return g_szRegistryBasePath;
    }
    WCHAR caller[kMaxCallerLength + 1];
    GetCallerName(caller, ARRAYSIZE(caller));
    if (wcscmp(caller, L"FWT9") == 0) {
        rf::CopyBounded(g_szRegistryBasePath, MAX_PATH, kHostKey);
    } else {
        rf::CopyBounded(g_szRegistryBasePath, MAX_PATH, kCommonKey);
        ::StringCchCatW(g_szRegistryBasePath, MAX_PATH, caller);
    }
    return g_szRegistryBasePath;
}
