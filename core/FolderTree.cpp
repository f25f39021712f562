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

bool IsDots(const WIN32_FIND_DATAW& entry) {
    return wcscmp(entry.cFileName, L".") == 0 || wcscmp(entry.cFileName, L"..") == 0;
}

// Walks below folder (with its trailing backslash); false once the walk was stopped. A folder
// that cannot be listed has nothing to visit, and *listed (when asked) says so.
bool WalkBelow(const CString& folder, const WalkVisitor& visit, const WalkVisitor& leave, bool* listed) {
    WIN32_FIND_DATAW entry;
    rf::UniqueFind find(::FindFirstFileW(folder + L"*", &entry));
    if (listed) *listed = static_cast<bool>(find);
    if (!find) return true;
    do {
        if (IsDots(entry)) continue;
        const CString path = folder + entry.cFileName;
        const WalkStep step = visit(path, entry);
        if (step == WalkStep::Stop) return false;
        // The one place a walk goes down: a link could lead anywhere, back up the tree included.
        if (step != WalkStep::Enter || !IsFolderEntry(entry) || IsLinkEntry(entry)) continue;
        if (!WalkBelow(path + L'\\', visit, leave, nullptr)) return false;
        if (leave && leave(path, entry) == WalkStep::Stop) return false;
    } while (::FindNextFileW(find.get(), &entry));
    return true;
}

bool SameFolder(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

// Whether a link lies anywhere below folder.
bool HoldsLink(const CString& folder) {
    return WalkFolder(folder, [](const CString&, const WIN32_FIND_DATAW& entry) {
               return IsLinkEntry(entry) ? WalkStep::Stop : WalkStep::Enter;
           }) == WalkEnd::Stopped;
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

    // A link is removed as a link; a folder holding one is emptied entry by entry, so that no
    // link is ever handed to the shell inside a folder; anything else goes to the shell whole.
    WalkStep Take(const CString& path, const WIN32_FIND_DATAW& entry) {
        if (IsLinkEntry(entry)) {
            RemoveLinkEntry(path, entry);
            return WalkStep::Next;
        }
        if (IsFolderEntry(entry) && HoldsLink(path)) return WalkStep::Enter;
        Recycle(path);
        return WalkStep::Next;
    }

private:
    void Recycle(const CString& path) {
        std::wstring from = path.GetString();
        from.push_back(L'\0');  // the list ends with a second terminator
        m_op.pFrom = from.c_str();
        if (::SHFileOperationW(&m_op) == 0 && m_op.fAnyOperationsAborted)
            ::MessageBoxW(nullptr, L"Cancel the operation!!", L"Veltrane", MB_OK);
    }

    SHFILEOPSTRUCTW m_op = {};
};

WalkStep RemoveEmptiedFolder(const CString& path, const WIN32_FIND_DATAW&) {
    ::RemoveDirectoryW(path);
    return WalkStep::Next;
}

}  // namespace

BOOL IsLinkEntry(const WIN32_FIND_DATAW& entry) { return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

BOOL IsFolderEntry(const WIN32_FIND_DATAW& entry) { return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

BOOL IsLinkPath(LPCWSTR path) {
    // Asked with a trailing backslash, Wine answers for the link's target.
    const CString bare = RemoveBackslash(path);
    const DWORD attributes = bare.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(bare);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Only links that the system marks as name surrogates are removed: for those RemoveDirectory and
// DeleteFile are documented to take the link and leave its target. Any other reparse point stays
// where it is (under Wine a host-side symbolic link reports no tag, and removing it would remove
// the target instead).
BOOL RemoveLinkEntry(LPCWSTR path, const WIN32_FIND_DATAW& entry) {
    if (!IsLinkEntry(entry) || !IsReparseTagNameSurrogate(entry.dwReserved0)) return FALSE;
    return IsFolderEntry(entry) ? ::RemoveDirectoryW(path) : ::DeleteFileW(path);
}

WalkEnd WalkFolder(LPCWSTR folder, const WalkVisitor& visit, const WalkVisitor& leave) {
    if (!folder || !*folder || !visit) return WalkEnd::NotListed;
    bool listed = false;
    const bool done = WalkBelow(AddBackslash(folder), visit, leave, &listed);
    if (!listed) return WalkEnd::NotListed;
    return done ? WalkEnd::Done : WalkEnd::Stopped;
}

BOOL EnsureFolderExists(LPCWSTR path) {
    if (!path || !*path) return FALSE;
    if (PathExists(path)) {
        ::SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
        return TRUE;
    }
    // From the fourth character on, so that a drive root such as C:\ is not made.
    std::wstring part;
    const std::wstring whole = path;
    for (size_t i = 3; i < whole.size(); ++i) {
        if (whole[i] != L'\\') continue;
        part.assign(whole, 0, i);
        if (!PathExists(part.c_str()) && _wmkdir(part.c_str()) != 0) return FALSE;
    }
    if (!PathExists(path)) return FALSE;
    ::SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    return TRUE;
}

BOOL CopyFolder(LPCWSTR source, LPCWSTR target) {
    if (!source || !*source || !target || !*target) return FALSE;
    const CString from = AddBackslash(source);
    const CString to = AddBackslash(target);
    if (!PathExists(from)) return FALSE;
    if (!EnsureFolderExists(to)) return FALSE;
    WalkFolder(from, [&](const CString& path, const WIN32_FIND_DATAW& entry) {
        // A link could lead anywhere, back into source included: never followed.
        if (IsLinkEntry(entry)) return WalkStep::Next;
        const CString copy = to + path.Mid(from.GetLength());
        if (!IsFolderEntry(entry)) {
            ::CopyFileW(path, copy, FALSE);
            return WalkStep::Next;
        }
        // A target inside source would be copied into itself again and again.
        if (SameFolder(path + L'\\', to)) return WalkStep::Next;
        return EnsureFolderExists(copy + L'\\') ? WalkStep::Enter : WalkStep::Next;
    });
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
    if (!folder || !*folder || IsLinkPath(folder)) return FALSE;
    const WalkEnd end = WalkFolder(
        folder,
        [](const CString& path, const WIN32_FIND_DATAW& entry) {
            // The link itself goes; what it leads to is none of this folder's content.
            if (IsLinkEntry(entry)) {
                RemoveLinkEntry(path, entry);
                return WalkStep::Next;
            }
            if (IsFolderEntry(entry)) return WalkStep::Enter;
            return ::DeleteFileW(path) ? WalkStep::Next : WalkStep::Stop;
        },
        RemoveEmptiedFolder);
    return end != WalkEnd::Stopped;
}

BOOL IsFolderEmpty(LPCWSTR folder) {
    // The first entry ends the walk, so only an empty folder is walked to its end.
    return WalkFolder(folder, [](const CString&, const WIN32_FIND_DATAW&) { return WalkStep::Stop; }) ==
           WalkEnd::Done;
}

void DeleteFolderContents(LPCWSTR folder, BOOL removeFolder) {
    // Through a link the walk would empty its target, which is none of this folder's content.
    if (!folder || IsLinkPath(folder)) return;
    Recycler recycler;
    const WalkEnd end = WalkFolder(
        folder, [&](const CString& path, const WIN32_FIND_DATAW& entry) { return recycler.Take(path, entry); },
        RemoveEmptiedFolder);
    if (end != WalkEnd::NotListed && removeFolder) ::RemoveDirectoryW(folder);
}

INT_PTR CollectFiles(LPCWSTR path, CStringArray& files, LPCWSTR extensions, BOOL recurse) {
    const CString resolved = ResolveShortcut(path);
    if (!IsExistingFolder(resolved)) {
        files.Add(resolved);
        return files.GetSize();
    }
    WalkFolder(resolved, [&](const CString& full, const WIN32_FIND_DATAW& entry) {
        // The walk itself refuses to enter a linked folder, which could lead back up the tree.
        if (IsFolderEntry(entry)) return recurse ? WalkStep::Enter : WalkStep::Next;
        if (extensions) {
            CString ext(::PathFindExtensionW(entry.cFileName));
            ext.MakeLower();
            if (wcsstr(extensions, ext) != nullptr) files.Add(full);
        }
        return WalkStep::Next;
    });
    return files.GetSize();
}
