/*
 * Helpers for paths, folder trees and text files over Win32 calls, holding no state between calls.
 * The tree functions build child paths on WithSlash and recurse one folder level per call. A
 * failed entry does not stop a removal or a copy: the walk goes on and the result tells whether
 * everything succeeded, so false can mean a half-done tree. The path functions work on the string
 * alone and accept both kinds of slash.
 */
#include "host/engine/SimFiles.h"

#include "platform/base/Unique.h"

#include <cwctype>
#include <vector>

namespace rf::sim {

std::wstring WithSlash(std::wstring folder) {
    // An empty folder stays empty, since a lone backslash would turn a relative path into one at
    // the drive's root. A trailing forward slash is kept as it is.
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return folder;
}

bool FileExists(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolderTree(const std::wstring& folder) {
    std::wstring path = folder;
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    // An empty path, or one made of slashes alone, is refused; a folder that exists already ends
    // the recursion.
    if (path.empty() || FolderExists(path)) return !path.empty();
    const size_t cut = path.find_last_of(L"\\/");
    // Parents come first, because CreateDirectoryW makes one level only. For "C:\a\b" this
    // recurses with "C:\a", where the cut follows the colon, so the drive itself is never created.
    if (cut != std::wstring::npos && cut > 0 && path[cut - 1] != L':' && !CreateFolderTree(path.substr(0, cut)))
        return false;
    return ::CreateDirectoryW(path.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

bool RemoveTree(const std::wstring& folder) {
    const std::wstring base = WithSlash(folder);
    WIN32_FIND_DATAW fd;
    rf::UniqueFind find(::FindFirstFileW((base + L"*").c_str(), &fd));
    bool ok = true;
    if (find) {
        do {
            const std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = base + name;
            // A directory that is a reparse point is removed as a link in the next branch;
            // recursing into it would delete the files of its target.
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                // The call stands left of && so that it still runs after an earlier failure.
                ok = RemoveTree(path) && ok;
            } else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                ok = ::RemoveDirectoryW(path.c_str()) && ok;
            } else {
                ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                // The attributes were reset first because DeleteFileW refuses a read-only file.
                ok = ::DeleteFileW(path.c_str()) && ok;
            }
        } while (::FindNextFileW(find.get(), &fd));
    }
    // The search handle must be closed before the folder goes, as an open one can keep it from
    // being removed.
    find.reset();
    return ::RemoveDirectoryW(folder.c_str()) && ok;
}

bool CopyTree(const std::wstring& from, const std::wstring& to) {
    if (!CreateFolderTree(to)) return false;
    const std::wstring src = WithSlash(from), dst = WithSlash(to);
    WIN32_FIND_DATAW fd;
    rf::UniqueFind find(::FindFirstFileW((src + L"*").c_str(), &fd));
    if (!find) return false;
    bool ok = true;
    do {
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        // Links to files and folders are left out of the copy without counting as a failure.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ok = CopyTree(src + name, dst + name) && ok;
        else ok = ::CopyFileW((src + name).c_str(), (dst + name).c_str(), FALSE) && ok;
    } while (::FindNextFileW(find.get(), &fd));
    return ok;
}

std::string ToUtf8(const std::wstring& text) {
    // The first call measures, the second converts. The length is passed explicitly, so no
    // terminator is counted; empty text measures 0 and gives an empty string.
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &utf8[0], bytes, nullptr, nullptr);
    return utf8;
}

bool WriteTextFile(const std::wstring& path, const std::wstring& text) {
    const std::string utf8 = ToUtf8(text);
    rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    // Empty text succeeds with the empty file just created; a short write counts as a failure.
    return utf8.empty() || (::WriteFile(file.get(), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) &&
                            written == utf8.size());
}

bool IsContainedRelativePath(const std::wstring& path) {
    if (path.empty() || path.find(L':') != std::wstring::npos || path[0] == L'\\' || path[0] == L'/') return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of(L"\\/", start);
        if (end == std::wstring::npos) end = path.size();
        // Whole parts are compared: "a\..\b" is refused, while "a..b" passes.
        if (path.compare(start, end - start, L"..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::wstring BaseName(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of(L'.');
    // A leading dot does not start an extension here: ".txt" stays whole, and "a.tar.gz" gives
    // "a.tar".
    if (dot != std::wstring::npos && dot > 0) name.resize(dot);
    return name;
}

std::wstring Extension(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    const size_t dot = path.find_last_of(L'.');
    // A dot in a folder name does not count: "dir.v2\file" has no extension.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
    std::wstring ext = path.substr(dot);
    for (wchar_t& c : ext) c = static_cast<wchar_t>(std::towlower(c));
    return ext;
}

}  // namespace rf::sim
