#include "module/FileUtils.h"

// Before strsafe.h (through Result.h), which renames the shell's old string functions.
#include <shlwapi.h>

#include "module/FileSystemUtils.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <algorithm>
#include <cwchar>
#include <list>
#include <string>
#include <vector>

namespace {

bool IsDots(const WIN32_FIND_DATAW& entry) {
    return wcscmp(entry.cFileName, L".") == 0 || wcscmp(entry.cFileName, L"..") == 0;
}

// A writable copy of path with room for one more character, for the shell's in-place path
// functions; no MAX_PATH cut, so a long path is never shortened into another one.
std::vector<wchar_t> PathBuffer(LPCWSTR path) {
    const size_t n = path ? wcslen(path) : 0;
    std::vector<wchar_t> buffer(n + 2, L'\0');
    if (n) wmemcpy(buffer.data(), path, n);
    return buffer;
}

bool DeleteBelow(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    rf::UniqueFind find(::FindFirstFileW((folder + L"*").c_str(), &entry));
    if (!find) return true;
    do {
        if (IsDots(entry)) continue;
        const std::wstring path = folder + entry.cFileName;
        if (IsLinkEntry(entry)) {
            // The link itself goes; what it leads to is none of this folder's content.
            RemoveLinkEntry(path.c_str(), entry);
        } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!DeleteBelow(path + L'\\')) return false;
            ::RemoveDirectoryW(path.c_str());
        } else if (!::DeleteFileW(path.c_str())) {
            return false;
        }
    } while (::FindNextFileW(find.get(), &entry));
    return true;
}

}  // namespace

BOOL GetDriveFreeSpace(LPCWSTR path, ULONGLONG* available, ULONGLONG* total, ULONGLONG* free) {
    if (!path) return FALSE;
    WCHAR drive[_MAX_DRIVE + 1] = L"";
    if (_wsplitpath_s(path, drive, _MAX_DRIVE, nullptr, 0, nullptr, 0, nullptr, 0) != 0) return FALSE;
    ::StringCchCatW(drive, ARRAYSIZE(drive), L"\\");
    ULARGE_INTEGER a = {}, t = {}, f = {};
    if (!::GetDiskFreeSpaceExW(drive, &a, &t, &f)) return FALSE;
    if (available) *available = a.QuadPart;
    if (total) *total = t.QuadPart;
    if (free) *free = f.QuadPart;
    return TRUE;
}

CString RemoveBackslash(LPCWSTR path) {
    std::vector<wchar_t> buffer = PathBuffer(path);
    ::PathRemoveBackslashW(buffer.data());
    return buffer.data();
}

CString AddBackslash(LPCWSTR path) {
    CString result(path);
    // PathAddBackslash refuses a result of MAX_PATH characters; a long path still gets its one.
    if (!result.IsEmpty() && result[result.GetLength() - 1] != L'\\') result += L'\\';
    return result;
}

CString GetParentFolder(LPCWSTR path) {
    std::vector<wchar_t> buffer = PathBuffer(path);
    ::PathRemoveFileSpecW(buffer.data());
    return buffer.data();
}

BOOL CreateDirectoryTree(LPCWSTR path) {
    if (!path || !*path) return FALSE;
    if (::CreateDirectoryW(path, nullptr)) return TRUE;
    // The parents come from a MAX_PATH copy: a longer path would be cut into another one.
    WCHAR part[MAX_PATH];
    if (rf::CopyBounded(part, MAX_PATH, RemoveBackslash(path))) return FALSE;
    std::list<CString> chain{part};
    while (::PathRemoveFileSpecW(part)) chain.push_front(part);
    BOOL created = FALSE;
    for (const CString& folder : chain) created = ::CreateDirectoryW(folder, nullptr);
    return created;
}

BOOL DeleteDirectoryTree(LPCWSTR folder) {
    // An empty path would make the pattern "\*": the root of the current drive.
    if (!folder || !*folder) return FALSE;
    // Asked with a trailing backslash, Wine answers for the link's target.
    const DWORD attributes = ::GetFileAttributesW(RemoveBackslash(folder));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return FALSE;
    std::wstring base = folder;
    if (base.back() != L'\\') base += L'\\';
    return DeleteBelow(base);
}

CString SplitIndexedPath(LPCWSTR entry) {
    if (!entry) return CString();
    const wchar_t* bar = wcschr(entry, L'|');
    return bar ? CString(entry, static_cast<int>(bar - entry)) : CString(entry);
}

BOOL GetFileSystemName(LPCWSTR path, LPWSTR out, size_t length) {
    if (!path || !out || length == 0) return FALSE;
    WCHAR root[MAX_PATH + 1];
    if (rf::CopyBounded(root, MAX_PATH, path)) return FALSE;
    ::PathStripToRootW(root);
    ::PathAddBackslashW(root);
    WCHAR name[MAX_PATH] = L"";
    const BOOL ok = ::GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH);
    rf::CopyBounded(out, std::min<size_t>(length, MAX_PATH), name);
    return ok;
}

int ReplaceChar(LPWSTR text, WCHAR from, WCHAR to) {
    if (!text) return 0;
    int length = 0;
    for (; text[length]; ++length)
        if (text[length] == from) text[length] = to;
    return length;
}

INT_PTR SortUniqueStrings(CStringArray& strings) {
    CString* first = strings.GetData();
    if (!first) return 0;
    CString* last = first + strings.GetSize();
    std::sort(first, last, [](const CString& a, const CString& b) { return wcscmp(a, b) < 0; });
    const INT_PTR count = std::unique(first, last, [](const CString& a, const CString& b) { return wcscmp(a, b) == 0; }) - first;
    strings.SetSize(count);
    return count;
}
