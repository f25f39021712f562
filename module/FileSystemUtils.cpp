/*
 * Builds folder copying, emptying, emptiness checks and file collection on one listing helper,
 * ForEachEntry, and adds path checks and searches for the host's folders. The walks keep each
 * folder text with its trailing backslash, so that an entry's name can be appended directly, and
 * they ask whether an entry is a link before they enter it. Emptying goes through Recycler, which
 * decides entry by entry between removing a link, descending and calling the shell. Nothing is
 * kept between calls; results travel in the caller's buffers or in returned strings.
 */
#include "module/FileSystemUtils.h"

// Before strsafe.h (through Result.h), which renames the shell's old string functions.
#include <direct.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "module/Langshift.h"
#include "module/SettingsKey.h"
#include "module/StringReg.h"
#include "platform/base/Com.h"
#include "platform/base/Result.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {

// True for files and folders alike; IsFilePath and IsFolderPath tell them apart.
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
    // One block is refilled for each entry, so visit must copy what it wants to keep. The find
    // handle closes on return, which lets callers remove the folder afterwards; an open handle
    // would hold it.
    WIN32_FIND_DATAW fd;
    rf::UniqueFind find(::FindFirstFileW((folder + L"*.*").c_str(), &fd));
    if (!find) return false;
    do {
        if (!IsDots(fd)) visit(fd);
    } while (::FindNextFileW(find.get(), &fd));
    return true;
}

// Compares the spelling without regard to case and resolves nothing, so both paths must be written
// in the same form.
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

// Searches the whole tree below folder without entering a link. ForEachEntry cannot be stopped
// early, so once found is set the remaining visits return at once.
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
        // FOF_ALLOWUNDO is what sends entries to the recycle bin instead of deleting them for
        // good; the other flags keep the shell from showing progress, questions or errors.
        m_op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI;
        m_op.fAnyOperationsAborted = TRUE;
    }

    void Recycle(const std::wstring& path) {
        std::wstring from = path;
        from.push_back(L'\0');  // the list ends with a second terminator
        // pFrom borrows the local string, so it is valid only during this call and is set anew for
        // each path.
        m_op.pFrom = from.c_str();
        if (::SHFileOperationW(&m_op) == 0 && m_op.fAnyOperationsAborted)
            ::MessageBoxW(nullptr, L"Cancel the operation!!", L"Veltrane", MB_OK);
    }

    // Entry by entry, so that no link is handed to the shell inside a folder.
    void EmptyAroundLinks(const std::wstring& folder) {
        ForEachEntry(folder, [&](const WIN32_FIND_DATAW& fd) { Take(folder, fd); });
        ::RemoveDirectoryW(folder.c_str());
    }

    // The order of the tests matters: a folder link also has the directory attribute and would
    // otherwise be entered. A folder with a link somewhere below goes to EmptyAroundLinks, which
    // calls Take again for its entries; a file or a folder without links goes to the shell whole.
    void Take(const std::wstring& folder, const WIN32_FIND_DATAW& fd) {
        const std::wstring path = folder + fd.cFileName;
        if (IsLink(fd)) RemoveLinkEntry(path.c_str(), fd);
        else if (IsFolder(fd) && HoldsLink(path + L'\\')) EmptyAroundLinks(path + L'\\');
        else Recycle(path);
    }

private:
    SHFILEOPSTRUCTW m_op = {};
};

// A character allowed in a file name: a long-file-name character, no wildcard, no separator.
bool IsNameChar(wchar_t ch) {
    // The character type is a set of bits, so one character can be both a long-name character and
    // a separator; the second test excludes those.
    const UINT type = ::PathGetCharTypeW(ch);
    return (type & GCT_LFNCHAR) && !(type & (GCT_WILD | GCT_SEPARATOR));
}

bool EndsWithNoCase(const std::wstring& s, LPCWSTR tail) {
    const size_t n = wcslen(tail);
    // The length test comes first, as the subtraction would otherwise wrap around. For "clip.AVI"
    // and ".avi" the comparison starts at index 8 - 4 = 4 and succeeds, since case is ignored.
    return s.size() >= n && _wcsicmp(s.c_str() + s.size() - n, tail) == 0;
}

// The registry's version text names one folder level: anything that could step elsewhere (a
// separator, a drive, "." or "..", wildcards) is not taken.
bool IsPlainFolderName(LPCWSTR name) {
    // An empty text is refused too, so a missing version adds no folder level. "6.0" passes;
    // "..\x" fails at its backslash.
    if (!*name || wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0) return false;
    for (const wchar_t* p = name; *p; ++p)
        if (!IsNameChar(*p) || *p == L':') return false;
    return true;
}

bool IsFolderPath(const CString& path) { return !path.IsEmpty() && ::PathIsDirectoryW(path); }

bool IsFilePath(const CString& path) {
    const DWORD a = ::GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Callers append file and folder names directly, so they rely on this text ending in a backslash.
CString HostProgramFolder() {
    WCHAR folder[MAX_PATH];
    GetModuleFolder(nullptr, folder, MAX_PATH);
    return folder;
}

}  // namespace

BOOL IsLinkEntry(const WIN32_FIND_DATAW& entry) { return IsLink(entry); }

// Only links that the system marks as name surrogates are removed: for those RemoveDirectory and
// DeleteFile are documented to take the link and leave its target. Any other reparse point stays
// where it is (under Wine a host-side symbolic link reports no tag, and removing it would remove
// the target instead).
BOOL RemoveLinkEntry(LPCWSTR path, const WIN32_FIND_DATAW& entry) {
    // dwReserved0 holds the reparse tag only when the entry has the reparse attribute, so IsLink
    // has to be asked first.
    if (!IsLink(entry) || !IsReparseTagNameSurrogate(entry.dwReserved0)) return FALSE;
    // A link to a folder is itself a directory entry, which DeleteFile would refuse.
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
    // Text after the last backslash was never created, so C:\a\b without its trailing backslash
    // ends here with FALSE unless b already exists.
    if (!Exists(path)) return FALSE;
    ::SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    return TRUE;
}

BOOL CopyFolder(LPCWSTR source, LPCWSTR target) {
    if (!source || !*source || !target || !*target) return FALSE;
    const std::wstring from = WithBackslash(source);
    // The backslash added here is also what makes EnsureFolderExists create the last level of
    // target.
    const std::wstring to = WithBackslash(target);
    if (!Exists(from.c_str())) return FALSE;
    if (!EnsureFolderExists(to.c_str())) return FALSE;
    CopyTree(from, to, to);
    return TRUE;
}

BOOL GetUserAppDataFolder(LPWSTR out) {
    WCHAR appData[MAX_PATH];
    if (!out || !::SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, TRUE)) return FALSE;
    // The version is read afresh on each call, so the folder follows the registry value.
    StringReg version(HKEY_LOCAL_MACHINE, GetHostRegistryKey(), GetVersionValueName(), FALSE, FALSE);
    version.Load();
    std::wstring folder = std::wstring(appData) + L"\\Veltrane\\Framewright\\";
    if (IsPlainFolderName(version.GetString())) folder += std::wstring(version.GetString()) + L"\\";
    // A path that does not fit is cleared rather than left cut, as a shortened path would name a
    // different folder. out must hold MAX_PATH characters.
    if (rf::CopyBounded(out, MAX_PATH, folder.c_str())) {
        out[0] = L'\0';
        return FALSE;
    }
    EnsureFolderExists(out);
    return TRUE;
}

BOOL CreateTempFileName(LPCWSTR prefix, UINT unique, LPWSTR out) {
    WCHAR temp[MAX_PATH];
    const DWORD n = ::GetTempPathW(MAX_PATH, temp);
    // GetTempPath returns 0 on failure and the needed size when the buffer is too small; in both
    // cases temp holds no usable path.
    if (n == 0 || n >= MAX_PATH) return FALSE;
    return ::GetTempFileNameW(temp, prefix, unique, out) != 0;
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
    // RemoveDirectory takes only an empty folder, so a link left in place or an entry that could
    // not be recycled keeps the folder too.
    if (removeFolder) ::RemoveDirectoryW(folder);
}

void GetFileNameWithExt(LPCWSTR path, LPWSTR out) {
    WCHAR name[MAX_PATH];
    WCHAR ext[MAX_PATH];
    // Cleared first, so that a path that cannot be split gives an empty text instead of the
    // buffer's old content.
    out[0] = L'\0';
    if (_wsplitpath_s(path, nullptr, 0, nullptr, 0, name, MAX_PATH, ext, MAX_PATH) != 0) return;
    rf::CopyBounded(out, MAX_PATH, name);
    ::StringCchCatW(out, MAX_PATH, ext);
}

void GetDriveAndDir(LPCWSTR path, LPWSTR out) {
    WCHAR drive[_MAX_DRIVE];
    WCHAR dir[MAX_PATH];
    out[0] = L'\0';
    if (_wsplitpath_s(path, drive, _MAX_DRIVE, dir, MAX_PATH, nullptr, 0, nullptr, 0) != 0) return;
    rf::CopyBounded(out, MAX_PATH, drive);
    ::StringCchCatW(out, MAX_PATH, dir);
}

BOOL QuotePath(LPCWSTR path, LPWSTR out, size_t outLength) {
    const size_t n = wcslen(path);
    // The 3 extra characters are two quotation marks and the terminator: a path of 6 characters
    // needs room for 9.
    if (outLength < n + 3) return FALSE;
    out[0] = L'"';
    wmemcpy(out + 1, path, n);
    out[n + 1] = L'"';
    out[n + 2] = L'\0';
    return TRUE;
}

BOOL CanonicalizeReadablePath(LPWSTR path) {
    // Works in a second buffer, so that path changes only after every check has passed.
    WCHAR canonical[MAX_PATH];
    if (!::PathCanonicalizeW(canonical, path)) return FALSE;
    if (!Exists(canonical)) return FALSE;
    // Opening the file is the real test: it proves read access, and it fails for a folder, which
    // Exists would accept.
    FILE* file = _wfopen(canonical, L"rb");
    if (!file) return FALSE;
    fclose(file);
    rf::CopyBounded(path, MAX_PATH, canonical);
    return TRUE;
}

BOOL ValidateOutputPath(LPWSTR path, LPCWSTR extension) {
    WCHAR full[MAX_PATH];
    rf::CopyBounded(full, MAX_PATH, path);
    if (::PathIsRelativeW(full)) {
        WCHAR working[MAX_PATH] = L"";
        GetWorkingFolder(working, MAX_PATH);
        // Without a working folder the relative path stays as it is; a bare file name then fails
        // below, where name equals canonical.
        if (working[0] != L'\0') {
            if (rf::CopyBounded(full, MAX_PATH, working) ||
                FAILED(::StringCchCatW(full, MAX_PATH, path)))
                return FALSE;
        }
    }
    WCHAR canonical[MAX_PATH];
    if (!::PathCanonicalizeW(canonical, full)) return FALSE;

    WCHAR folder[MAX_PATH];
    rf::CopyBounded(folder, MAX_PATH, canonical);
    // name points into canonical. Its offset is used again for result, which begins with the same
    // characters even after an extension is added.
    const LPWSTR name = ::PathFindFileNameW(canonical);
    if (name == canonical || *name == L'\0') return FALSE;
    ::PathRemoveFileSpecW(folder);
    if (!::PathIsDirectoryW(folder)) return FALSE;

    std::wstring result = canonical;
    // The extension counts as present in any case, so "clip.AVI" stays as it is for ".avi", while
    // "clip" becomes "clip.avi".
    if (extension && *extension && !EndsWithNoCase(result, extension)) result += extension;
    if (result.size() >= MAX_PATH) return FALSE;
    for (const wchar_t* p = result.c_str() + (name - canonical); *p; ++p)
        if (!IsNameChar(*p)) return FALSE;

    // Asked for the finished name, because the appended extension can turn a free name into one
    // that exists. A name not yet in use has no attributes and passes.
    const DWORD attributes = ::GetFileAttributesW(result.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return FALSE;
    rf::CopyBounded(path, MAX_PATH, result.c_str());
    return TRUE;
}

CString ResolveShortcut(LPCWSTR path) {
    CString result(path);
    if (_wcsicmp(::PathFindExtensionW(path), L".lnk") != 0) return result;
    // Declared before the interface pointers, which are therefore released before COM is closed
    // again for this call.
    rf::ScopedCoInit com;
    rf::ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  link.put_void())))
        return result;
    rf::ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) || FAILED(file->Load(path, STGM_READ)))
        return result;
    WCHAR target[MAX_PATH] = L"";
    // GetPath can succeed without giving a path, for which it returns S_FALSE; the S_OK comparison
    // keeps the shortcut's own path then.
    if (link->GetPath(target, MAX_PATH, nullptr, SLGP_UNCPRIORITY) == S_OK && target[0] != L'\0') result = target;
    return result;
}

INT_PTR CollectFiles(LPCWSTR path, CStringArray& files, LPCWSTR extensions, BOOL recurse) {
    // Only the path passed in is resolved. Shortcut files met inside a folder are judged by their
    // own .lnk extension.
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
        // A plain substring search in which only the file's extension is lower-cased, so
        // extensions must be in lower case: "Song.MP3" gives ".mp3", found in "*.wav;*.mp3".
        if (wcsstr(extensions, ext) != nullptr) files.Add(full.c_str());
    });
    return files.GetSize();
}

CString GetSharedPlugInFolder() {
    const CString relative = HostProgramFolder() + L"../Shared files/PlugIn/6.0/";
    WCHAR absolute[MAX_PATH];
    if (_wfullpath(absolute, relative, MAX_PATH) && ::PathIsDirectoryW(absolute)) return absolute;
    WCHAR programFiles[MAX_PATH];
    if (!::SHGetSpecialFolderPathW(nullptr, programFiles, CSIDL_PROGRAM_FILES, FALSE)) return CString();
    return CString(programFiles) + L"\\" + GetSharedFilesFolderName() + L"\\" + L"PlugIn\\6.0\\";
}

CString GetAudioEffectPlugInFolder() {
    const CString folder = GetSharedPlugInFolder();
    // The folder counts only when the plug-in library is really in it, which also tests the
    // unchecked path that GetSharedPlugInFolder may return.
    return !folder.IsEmpty() && IsFilePath(folder + L"KTA_PlugIn_4.dll") ? folder : CString();
}

CString GetDSPInfoFile(CString language) {
    const CString folder = GetAudioEffectPlugInFolder();
    const CString file = folder + L"KTA_DSPInfo_" + language + L".xml";
    // The Enu file is the fallback for a language without its own file and is returned without a
    // check.
    return IsFilePath(file) ? file : folder + L"KTA_DSPInfo_Enu.xml";
}

CString GetPlugInHostPath() {
    // The host's own folder takes precedence over the working folder.
    const CString beside = HostProgramFolder() + L"KTA_PlugInHost.dll";
    if (IsFilePath(beside)) return beside;
    WCHAR working[MAX_PATH] = L"";
    GetWorkingFolder(working, MAX_PATH);
    if (working[0] != L'\0') {
        const CString inWorking = CString(working) + L"KTA_PlugInHost.dll";
        if (IsFilePath(inWorking)) return inWorking;
    }
    return CString();
}

CString GetMusicRuntimeFolder() {
    const CString folder = HostProgramFolder() + L"runtime\\ploomModule\\";
    return IsFolderPath(folder) ? folder : CString();
}

CString GetUploadTimelineFolder() {
    WCHAR documents[MAX_PATH];
    if (!::SHGetSpecialFolderPathW(nullptr, documents, CSIDL_PERSONAL, TRUE)) return CString();
    ::PathAddBackslashW(documents);
    WCHAR file[MAX_PATH];
    // With 0 as the number the system picks an unused name and creates that file. Only the first
    // three letters of the prefix are used, so UplA1B2.tmp leads to the folder UplA1B2\. Dropping
    // the extension is needed, as a folder cannot take the name of the existing file.
    if (!::GetTempFileNameW(documents, L"UploadTimeLine", 0, file)) return CString();
    ::PathRemoveExtensionW(file);
    CString folder(file);
    folder += L'\\';
    EnsureFolderExists(folder);
    return folder;
}
