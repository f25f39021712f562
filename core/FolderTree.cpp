#include "core/FolderTree.h"

// Before strsafe.h (through Result.h), which renames the shell's old string functions.
#include <direct.h>
#include <shellapi.h>
#include <shlwapi.h>

#include "core/Paths.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <cwchar>
#include <list>
#include <string>

namespace {

bool Exists(LPCWSTR path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

bool EndsWithBackslash(const std::wstring& s) { return !s.empty() && s.back() == L'\\'; }

std::wstring WithBackslash(LPCWSTR folder) {
    std::wstring s = folder ? folder : L"";
    if (!EndsWithBackslash(s)) s += L'\\';
    return s;
}

bool IsDots(const WIN32_FIND_DATAW& fd) {
    return wcscmp(fd.cFileName, L".") == 0 || wcscmp(fd.cFileName, L"..") == 0;
}

bool IsLink(const WIN32_FIND_DATAW& fd) { return (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

bool IsFolder(const WIN32_FIND_DATAW& fd) { return (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// Calls visit(entry) for every entry of folder (with its trailing backslash) but "." and "..";
// false when the folder cannot be listed.
template <class Visit>
bool ForEachEntry(const std::wstring& folder, Visit visit) {
    WIN32_FIND_DATAW fd;
    rf::UniqueFind find(::FindFirstFileW((folder + L"*.*").c_str(), &fd));
    if (!find) return false;
    do {
        if (!IsDots(fd)) visit(fd);
    } while (::FindNextFileW(find.get(), &fd));
    return true;
}

bool SameFolder(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

void CopyTree(const std::wstring& source, const std::wstring& target, const std::wstring& outerTarget) {
    if (!EnsureFolderExists(target.c_str())) return;
    ForEachEntry(source, [&](const WIN32_FIND_DATAW& fd) {
        // A link could lead anywhere, back into source included: never followed.
        if (IsLink(fd)) return;
        const std::wstring from = source + fd.cFileName;
        const std::wstring to = target + fd.cFileName;
        if (IsFolder(fd)) {
            // A target inside source would be copied into itself again and again.
            if (SameFolder(from + L'\\', outerTarget)) return;
            CopyTree(from + L'\\', to + L'\\', outerTarget);
        } else {
            ::CopyFileW(from.c_str(), to.c_str(), FALSE);
        }
    });
}

bool HoldsLink(const std::wstring& folder) {
    bool found = false;
    ForEachEntry(folder, [&](const WIN32_FIND_DATAW& fd) {
        if (found) return;
        if (IsLink(fd)) found = true;
        else if (IsFolder(fd)) found = HoldsLink(folder + fd.cFileName + L'\\');
    });
    return found;
}

// One shell delete block for the whole walk, as the shell is asked entry by entry.
class Recycler {
public:
    Recycler() {
        // The module has no main window of its own to own the shell's progress.
        m_op.hwnd = nullptr;
        m_op.wFunc = FO_DELETE;
        m_op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI;
        m_op.fAnyOperationsAborted = TRUE;
    }

    void Recycle(const std::wstring& path) {
        std::wstring from = path;
        from.push_back(L'\0');  // the list ends with a second terminator
        m_op.pFrom = from.c_str();
        if (::SHFileOperationW(&m_op) == 0 && m_op.fAnyOperationsAborted)
            ::MessageBoxW(nullptr, L"Cancel the operation!!", L"Veltrane", MB_OK);
    }

    // Entry by entry, so that no link is handed to the shell inside a folder.
    void EmptyAroundLinks(const std::wstring& folder) {
        ForEachEntry(folder, [&](const WIN32_FIND_DATAW& fd) { Take(folder, fd); });
        ::RemoveDirectoryW(folder.c_str());
    }

    void Take(const std::wstring& folder, const WIN32_FIND_DATAW& fd) {
        const std::wstring path = folder + fd.cFileName;
        if (IsLink(fd)) RemoveLinkEntry(path.c_str(), fd);
        else if (IsFolder(fd) && HoldsLink(path + L'\\')) EmptyAroundLinks(path + L'\\');
        else Recycle(path);
    }

private:
    SHFILEOPSTRUCTW m_op = {};
};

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

BOOL IsLinkEntry(const WIN32_FIND_DATAW& entry) { return IsLink(entry); }

// Only links that the system marks as name surrogates are removed: for those RemoveDirectory and
// DeleteFile are documented to take the link and leave its target. Any other reparse point stays
// where it is (under Wine a host-side symbolic link reports no tag, and removing it would remove
// the target instead).
BOOL RemoveLinkEntry(LPCWSTR path, const WIN32_FIND_DATAW& entry) {
    if (!IsLink(entry) || !IsReparseTagNameSurrogate(entry.dwReserved0)) return FALSE;
    return IsFolder(entry) ? ::RemoveDirectoryW(path) : ::DeleteFileW(path);
}

BOOL EnsureFolderExists(LPCWSTR path) {
    if (!path || !*path) return FALSE;
    if (Exists(path)) {
        ::SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
        return TRUE;
    }
    // From the fourth character on, so that a drive root such as C:\ is not made.
    std::wstring part;
    const std::wstring whole = path;
    for (size_t i = 3; i < whole.size(); ++i) {
        if (whole[i] != L'\\') continue;
        part.assign(whole, 0, i);
        if (!Exists(part.c_str()) && _wmkdir(part.c_str()) != 0) return FALSE;
    }
    if (!Exists(path)) return FALSE;
    ::SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    return TRUE;
}

BOOL CopyFolder(LPCWSTR source, LPCWSTR target) {
    if (!source || !*source || !target || !*target) return FALSE;
    const std::wstring from = WithBackslash(source);
    const std::wstring to = WithBackslash(target);
    if (!Exists(from.c_str())) return FALSE;
    if (!EnsureFolderExists(to.c_str())) return FALSE;
    CopyTree(from, to, to);
    return TRUE;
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

BOOL IsFolderEmpty(LPCWSTR folder) {
    if (!folder || !*folder) return FALSE;
    bool empty = true;
    if (!ForEachEntry(WithBackslash(folder), [&](const WIN32_FIND_DATAW&) { empty = false; })) return FALSE;
    return empty;
}

void DeleteFolderContents(LPCWSTR folder, BOOL removeFolder) {
    if (!folder) return;
    const std::wstring base = WithBackslash(folder);
    Recycler recycler;
    if (!ForEachEntry(base, [&](const WIN32_FIND_DATAW& fd) { recycler.Take(base, fd); })) return;
    if (removeFolder) ::RemoveDirectoryW(folder);
}

INT_PTR CollectFiles(LPCWSTR path, CStringArray& files, LPCWSTR extensions, BOOL recurse) {
    const CString resolved = ResolveShortcut(path);
    if (!::PathIsDirectoryW(resolved)) {
        files.Add(resolved);
        return files.GetSize();
    }
    const std::wstring folder = WithBackslash(resolved);
    ForEachEntry(folder, [&](const WIN32_FIND_DATAW& fd) {
        const std::wstring full = folder + fd.cFileName;
        if (IsFolder(fd)) {
            // A linked folder may lead back up the tree; the search would never end.
            if (recurse && !IsLink(fd)) CollectFiles(full.c_str(), files, extensions, recurse);
            return;
        }
        if (!extensions) return;
        CString ext(::PathFindExtensionW(fd.cFileName));
        ext.MakeLower();
        if (wcsstr(extensions, ext) != nullptr) files.Add(full.c_str());
    });
    return files.GetSize();
}

