/*
 * Answers questions about paths and builds the folders and file names the module works with. Small
 * helpers cover attributes, splitting and separators, and the lookup functions combine them into
 * fallback chains, such as stored work folder, then documents, then temp. Failure comes back as
 * FALSE or an empty string, and most folder results end in a separator because callers append
 * names directly. Functions that write to a bare LPWSTR without a length expect a buffer of
 * MAX_PATH characters.
 */
#include "core/Paths.h"

// Before strsafe.h (through Result.h), which renames the shell's old string functions.
#include <shlobj.h>
#include <shlwapi.h>

#include "core/FolderTree.h"
#include "core/Langshift.h"
#include "core/SettingsKey.h"
#include "core/StringReg.h"
#include "platform/base/Com.h"
#include "platform/base/Paths.h"
#include "platform/base/Result.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// path after one of the shell's in-place path functions, run on a copy with room for one more
// character; no MAX_PATH cut, so a long path is never shortened into another one.
template <class Edit>
CString EditedPath(LPCWSTR path, Edit edit) {
    // A null path is treated as an empty one. The buffer starts zeroed, so the copied characters
    // are already terminated, and the result is copied into the CString before the buffer goes
    // away.
    const size_t n = path ? wcslen(path) : 0;
    std::vector<wchar_t> buffer(n + 2, L'\0');
    if (n) wmemcpy(buffer.data(), path, n);
    edit(buffer.data());
    return buffer.data();
}

// A character allowed in a file name: a long-file-name character, no wildcard, no separator.
bool IsNameChar(wchar_t ch) {
    const UINT type = ::PathGetCharTypeW(ch);
    return (type & GCT_LFNCHAR) && !(type & (GCT_WILD | GCT_SEPARATOR));
}

// The length test comes first so that the pointer never moves before the start of the text.
// "Film.ISO" ends with ".iso" here.
bool EndsWithNoCase(const std::wstring& s, LPCWSTR tail) {
    const size_t n = wcslen(tail);
    return s.size() >= n && _wcsicmp(s.c_str() + s.size() - n, tail) == 0;
}

// The registry's version text names one folder level: anything that could step elsewhere (a
// separator, a drive, "." or "..", wildcards) is not taken.
bool IsPlainFolderName(LPCWSTR name) {
    if (!*name || wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0) return false;
    for (const wchar_t* p = name; *p; ++p)
        if (!IsNameChar(*p) || *p == L':') return false;
    return true;
}

// A null or empty path gives the same value as a failed query, so the three tests built on it need
// no checks of their own. A path whose attributes cannot be read, for example for lack of rights,
// counts as missing.
DWORD AttributesOf(LPCWSTR path) {
    return path && *path ? ::GetFileAttributesW(path) : INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// Accepts a single file or folder name that Windows will take literally: no separators, wildcards,
// control characters, "." or "..", and no device names. A null, empty or too long name is refused.
BOOL IsSafePathComponent(LPCWSTR name, size_t maxLength) {
    if (!name) return FALSE;
    // Looks one character past the limit at most, which is enough to tell a name that is too long
    // from one that just fits.
    const size_t length = wcsnlen(name, maxLength + 1);
    if (length == 0 || length > maxLength) return FALSE;
    if (wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0) return FALSE;
    for (size_t i = 0; i < length; ++i) {
        if (name[i] < 32 || name[i] == 127 || wcschr(L"\\/:*?\"<>|", name[i])) return FALSE;
    }
    // Windows drops a trailing dot or space when it opens a file, so "a." would reach "a", a
    // different name from the one checked.
    if (name[length - 1] == L'.' || name[length - 1] == L' ') return FALSE;
    // A device name opens the device whatever follows its first dot.
    const wchar_t* dot = wcschr(name, L'.');
    // Spaces before the dot are dropped and the case is folded before comparing. "nul .txt"
    // becomes "NUL" and is refused.
    std::wstring stem(name, dot ? static_cast<size_t>(dot - name) : length);
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    for (wchar_t& ch : stem) ch = static_cast<wchar_t>(::towupper(ch));
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kDevices)
        if (stem == device) return FALSE;
    // Exactly four characters are tested, so "com1.txt" is refused and "COM10" passes. The three
    // codes are the superscript digits 1, 2 and 3, which Windows also accepts as port numbers.
    if (stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
        ((stem[3] >= L'0' && stem[3] <= L'9') || stem[3] == 0xB9 || stem[3] == 0xB2 || stem[3] == 0xB3))
        return FALSE;
    return TRUE;
}

BOOL PathExists(LPCWSTR path) { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }

BOOL IsExistingFolder(LPCWSTR path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL IsExistingFile(LPCWSTR path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A null module means the program's own executable. The functions below append file names straight
// to this result, so they depend on its trailing separator.
CString GetHostProgramFolder() {
    WCHAR folder[MAX_PATH];
    GetModuleFolder(nullptr, folder, MAX_PATH);
    return folder;
}

// Looks only at the drive letter, so the rest of the path need not exist: "D:\Video\a.mpg" asks
// about "D:\". Each output may be null, and none is written on failure. The available figure
// respects the user's quota, while the free one counts the whole volume.
BOOL GetDriveFreeSpace(LPCWSTR path, ULONGLONG* available, ULONGLONG* total, ULONGLONG* free) {
    if (!path) return FALSE;
    // _MAX_DRIVE covers a letter, a colon and the terminator; the extra place is for the backslash
    // added after the split.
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

CString RemoveBackslash(LPCWSTR path) { return EditedPath(path, ::PathRemoveBackslashW); }

CString AddBackslash(LPCWSTR path) {
    // Not PathAddBackslash, which refuses a result of MAX_PATH characters: a long path still
    // gets its separator.
    return rf::WithTrailingSeparator(path ? path : L"").c_str();
}

CString GetParentFolder(LPCWSTR path) { return EditedPath(path, ::PathRemoveFileSpecW); }

// Cuts at the first bar, which cannot occur in a Windows file name: "D:\a.mpg|3" gives "D:\a.mpg".
// An entry without a bar comes back whole.
CString SplitIndexedPath(LPCWSTR entry) {
    if (!entry) return CString();
    const wchar_t* bar = wcschr(entry, L'|');
    return bar ? CString(entry, static_cast<int>(bar - entry)) : CString(entry);
}

BOOL GetFileSystemName(LPCWSTR path, LPWSTR out, size_t length) {
    if (!path || !out || length == 0) return FALSE;
    WCHAR root[MAX_PATH + 1];
    // The copy is limited to one less than the buffer, leaving room for the backslash the volume
    // query needs at the end of a root. A path that would be cut is refused and out stays
    // unwritten.
    if (rf::CopyBounded(root, MAX_PATH, path)) return FALSE;
    ::PathStripToRootW(root);
    ::PathAddBackslashW(root);
    WCHAR name[MAX_PATH] = L"";
    const BOOL ok = ::GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH);
    // Runs after a failed query too, so out then holds an empty name, not old content.
    rf::CopyBounded(out, std::min<size_t>(length, MAX_PATH), name);
    return ok;
}

// Tries three folders in turn and ends the chosen one with a separator.
void GetWorkDir(CString* out) {
    if (!out) return;
    // A local object on the host's key, separate from g_regWorkDir. Auto-save is off, so the
    // lookup writes nothing, and the retry flag lets a machine-wide value stand in for a missing
    // user one.
    StringReg stored(HKEY_CURRENT_USER, GetHostRegistryKey(), L"WorkDir", FALSE, TRUE);
    if (stored.Load() && !stored.IsEmpty() && IsExistingFolder(stored.GetString())) {
        *out = AddBackslash(stored.GetString());
        return;
    }
    WCHAR documents[MAX_PATH] = L"";
    if (::SHGetSpecialFolderPathW(nullptr, documents, CSIDL_PERSONAL, FALSE) && documents[0]) {
        *out = AddBackslash(documents);
        return;
    }
    // Callers build file paths on the result: a folder that exists beats an empty path.
    GetTempDir(out);
}

void GetTempDir(CString* out) {
    if (!out) return;
    WCHAR folder[MAX_PATH + 1] = L"";
    const DWORD length = ::GetTempPathW(MAX_PATH, folder);
    // For a buffer that is too small GetTempPathW returns the size it needs and leaves no usable
    // path, so a large result is a failure just like 0. The empty text is the signal
    // CreateTempFileName tests.
    if (length == 0 || length >= MAX_PATH) {
        out->Empty();
        return;
    }
    ::PathAddBackslashW(folder);
    *out = folder;
}

// Builds the folder below the roaming application data and tries to create it. TRUE says that the
// path fits into out, not that the creation worked.
BOOL GetUserAppDataFolder(LPWSTR out) {
    WCHAR appData[MAX_PATH];
    if (!out || !::SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, TRUE)) return FALSE;
    StringReg version(HKEY_LOCAL_MACHINE, GetHostRegistryKey(), GetVersionValueName(), FALSE, FALSE);
    version.Load();
    std::wstring folder = std::wstring(appData) + L"\\Veltrane\\Framewright\\";
    // A version text of "6.0" adds the level "6.0\"; a missing or refused one adds nothing, and
    // the folder above is used.
    if (IsPlainFolderName(version.GetString())) folder += std::wstring(version.GetString()) + L"\\";
    // A cut path would name a different folder, so out is emptied before returning.
    if (rf::CopyBounded(out, MAX_PATH, folder.c_str())) {
        out[0] = L'\0';
        return FALSE;
    }
    EnsureFolderExists(out);
    return TRUE;
}

// With unique 0 Windows picks the number and creates the empty file; any other number only forms
// the name, without checking whether it is taken.
BOOL CreateTempFileName(LPCWSTR prefix, UINT unique, LPWSTR out) {
    CString temp;
    GetTempDir(&temp);
    return !temp.IsEmpty() && ::GetTempFileNameW(temp, prefix, unique, out) != 0;
}

// Gives "b.mpg" for "D:\a\b.mpg". out is emptied first, so a path that cannot be split leaves an
// empty text.
void GetFileNameWithExt(LPCWSTR path, LPWSTR out) {
    WCHAR name[MAX_PATH];
    WCHAR ext[MAX_PATH];
    out[0] = L'\0';
    if (_wsplitpath_s(path, nullptr, 0, nullptr, 0, name, MAX_PATH, ext, MAX_PATH) != 0) return;
    rf::CopyBounded(out, MAX_PATH, name);
    ::StringCchCatW(out, MAX_PATH, ext);
}

// The counterpart of GetFileNameWithExt: "D:\a\b.mpg" gives "D:\a\", so joining both results
// restores the path.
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
    // Two quotes and the terminator come on top of the text: a path of 10 characters needs room
    // for 13. Nothing is written when it does not fit.
    if (outLength < n + 3) return FALSE;
    out[0] = L'"';
    wmemcpy(out + 1, path, n);
    out[n + 1] = L'"';
    out[n + 2] = L'\0';
    return TRUE;
}

// Resolves "." and ".." in place, and changes path only when every step has succeeded.
BOOL CanonicalizeReadablePath(LPWSTR path) {
    WCHAR canonical[MAX_PATH];
    if (!::PathCanonicalizeW(canonical, path)) return FALSE;
    if (!PathExists(canonical)) return FALSE;
    // Only opening the file proves that it can be read. It also turns away folders, which pass the
    // existence test.
    FILE* file = _wfopen(canonical, L"rb");
    if (!file) return FALSE;
    fclose(file);
    rf::CopyBounded(path, MAX_PATH, canonical);
    return TRUE;
}

// Turns path into a full output name in place, leaving it untouched on failure. It creates neither
// the folder nor the file.
BOOL ValidateOutputPath(LPWSTR path, LPCWSTR extension) {
    WCHAR full[MAX_PATH];
    rf::CopyBounded(full, MAX_PATH, path);
    // A relative name is placed under the working folder; if none is known it stays relative and
    // has to pass the tests below as it is.
    if (::PathIsRelativeW(full)) {
        WCHAR working[MAX_PATH] = L"";
        GetWorkingFolder(working, MAX_PATH);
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
    const LPWSTR name = ::PathFindFileNameW(canonical);
    // The first case is a bare name without a folder, the second a path that ends in a separator
    // and so names no file.
    if (name == canonical || *name == L'\0') return FALSE;
    ::PathRemoveFileSpecW(folder);
    if (!IsExistingFolder(folder)) return FALSE;

    std::wstring result = canonical;
    // The extension is added, never exchanged: with ".iso", "clip.mpg" becomes "clip.mpg.iso" and
    // "clip.ISO" stays.
    if (extension && *extension && !EndsWithNoCase(result, extension)) result += extension;
    if (result.size() >= MAX_PATH) return FALSE;
    // result begins with the canonical text, so the name starts at the same offset in both. The
    // added extension is checked along with it.
    for (const wchar_t* p = result.c_str() + (name - canonical); *p; ++p)
        if (!IsNameChar(*p)) return FALSE;

    // A missing file is fine and so is an existing writable one, which the caller may then
    // overwrite. A folder or a read-only file of that name is refused.
    const DWORD attributes = ::GetFileAttributesW(result.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return FALSE;
    rf::CopyBounded(path, MAX_PATH, result.c_str());
    return TRUE;
}

// Falls back to the path as given when it is no shortcut or any step fails, so the result is never
// empty for a non-empty path.
CString ResolveShortcut(LPCWSTR path) {
    CString result(path);
    if (_wcsicmp(::PathFindExtensionW(path), L".lnk") != 0) return result;
    // Declared before the interface pointers so that it is destroyed after them: they must be
    // released while COM is still initialised.
    rf::ScopedCoInit com;
    rf::ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  link.put_void())))
        return result;
    rf::ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) || FAILED(file->Load(path, STGM_READ)))
        return result;
    WCHAR target[MAX_PATH] = L"";
    // GetPath answers S_FALSE when the link has no file path, which a plain success test would let
    // through. The target itself is not checked for existence.
    if (link->GetPath(target, MAX_PATH, nullptr, SLGP_UNCPRIORITY) == S_OK && target[0] != L'\0') result = target;
    return result;
}

// Looks beside the program first: from "C:\App\Bin\" the path resolves to "C:\App\Shared
// files\PlugIn\6.0\". The second choice under Program Files is returned without a test, so callers
// check for the file they need.
CString GetSharedPlugInFolder() {
    const CString relative = GetHostProgramFolder() + L"../Shared files/PlugIn/6.0/";
    WCHAR absolute[MAX_PATH];
    if (_wfullpath(absolute, relative, MAX_PATH) && IsExistingFolder(absolute)) return absolute;
    WCHAR programFiles[MAX_PATH];
    if (!::SHGetSpecialFolderPathW(nullptr, programFiles, CSIDL_PROGRAM_FILES, FALSE)) return CString();
    return CString(programFiles) + L"\\" + GetSharedFilesFolderName() + L"\\" + L"PlugIn\\6.0\\";
}

// The presence of the library decides, not that of the folder, so a non-empty result means the
// library was found there.
CString GetAudioEffectPlugInFolder() {
    const CString folder = GetSharedPlugInFolder();
    return !folder.IsEmpty() && IsExistingFile(folder + L"KTA_PlugIn_4.dll") ? folder : CString();
}

// Falls back to the Enu file when there is none for the language. That fallback is not tested, so
// the returned file may be missing.
CString GetDSPInfoFile(CString language) {
    const CString folder = GetAudioEffectPlugInFolder();
    const CString file = folder + L"KTA_DSPInfo_" + language + L".xml";
    return IsExistingFile(file) ? file : folder + L"KTA_DSPInfo_Enu.xml";
}

// A copy beside the program wins over one in the working folder. An empty result means neither
// exists.
CString GetPlugInHostPath() {
    const CString beside = GetHostProgramFolder() + L"KTA_PlugInHost.dll";
    if (IsExistingFile(beside)) return beside;
    WCHAR working[MAX_PATH] = L"";
    GetWorkingFolder(working, MAX_PATH);
    if (working[0] != L'\0') {
        const CString inWorking = CString(working) + L"KTA_PlugInHost.dll";
        if (IsExistingFile(inWorking)) return inWorking;
    }
    return CString();
}

CString GetMusicRuntimeFolder() {
    const CString folder = GetHostProgramFolder() + L"runtime\\ploomModule\\";
    return IsExistingFolder(folder) ? folder : CString();
}

CString GetUploadTimelineFolder() {
    WCHAR documents[MAX_PATH];
    if (!::SHGetSpecialFolderPathW(nullptr, documents, CSIDL_PERSONAL, TRUE)) return CString();
    ::PathAddBackslashW(documents);
    WCHAR file[MAX_PATH];
    // With number 0 Windows creates a file to claim a unique name, using the first three letters
    // of the prefix. Without its extension that name becomes the new folder's, beside the file.
    if (!::GetTempFileNameW(documents, L"UploadTimeLine", 0, file)) return CString();
    ::PathRemoveExtensionW(file);
    CString folder(file);
    folder += L'\\';
    EnsureFolderExists(folder);
    return folder;
}

// Compares full path texts without regard to case, so neither path has to exist and ".." cannot
// hide a way out. A path too long for the buffers gives FALSE.
BOOL IsPathBelowFolder(LPCWSTR path, LPCWSTR folder) {
    if (!path || !folder || !path[0] || !folder[0]) return FALSE;
    WCHAR fullPath[MAX_PATH] = L"";
    WCHAR fullFolder[MAX_PATH + 1] = L"";
    const DWORD pathLength = ::GetFullPathNameW(path, MAX_PATH, fullPath, nullptr);
    const DWORD folderLength = ::GetFullPathNameW(folder, MAX_PATH, fullFolder, nullptr);
    if (pathLength == 0 || pathLength >= MAX_PATH || folderLength == 0 || folderLength >= MAX_PATH) return FALSE;
    ::PathAddBackslashW(fullFolder);
    // The separator counts in the length: "C:\Out" becomes "C:\Out\" with 7 characters, so
    // "C:\Output\a" does not match while "C:\Out\a" does. The folder itself, 6 characters once its
    // backslash is removed, is not below itself.
    const size_t base = wcslen(fullFolder);
    ::PathRemoveBackslashW(fullPath);
    return wcslen(fullPath) > base && _wcsnicmp(fullPath, fullFolder, base) == 0;
}
