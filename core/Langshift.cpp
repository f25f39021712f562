/*
 * Connects the module to the language library: LoadLangshift finds the DLL and its three
 * description files, creates the library's object and gives it the language choice kept in the
 * registry. The functions that ask this object for languages and paths return an error, an empty
 * text, zero or a default below the host's program folder while it does not exist. UnloadLangshift
 * ends its life and returns them to that state. The language and working folders are separate
 * module-wide buffers that need no library.
 */
#include "core/Langshift.h"

#include <shlwapi.h>

#include "core/InterOpFile.h"
#include "core/LangshiftLibrary.h"
#include "core/Paths.h"
#include "core/RegValue.h"
#include "core/SettingsKey.h"
#include "core/StringReg.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <cstdlib>
#include <cwchar>

namespace {

const WCHAR kLibraryName[] = L"LangshiftX64.dll";
const WCHAR kSubfolder[] = L"Langshift\\";
// The order is that of the first three arguments of GetLangshift.
const WCHAR* const kDescriptionFiles[] = {L"MUIResource.xml", L"MUIReference.xml", L"MUIStartMenu.xml"};

// These three change together: the object's code lives in the DLL, so g_pLangshift is set only
// while g_hLangshift is.
HMODULE g_hLangshift = nullptr;
ILangshift* g_pLangshift = nullptr;
ReleaseLangshiftFn g_pfnReleaseLangshift = nullptr;

WCHAR g_szLanguageFolder[MAX_PATH];
WCHAR g_szWorkingFolder[MAX_PATH];

// folder + name into out; false when it does not fit.
bool Join(LPWSTR out, LPCWSTR folder, LPCWSTR name) {
    // No separator is added, so folder must end with a backslash. After a false result out may
    // hold a cut path and must not be used.
    return !rf::CopyBounded(out, MAX_PATH, folder) && SUCCEEDED(::StringCchCatW(out, MAX_PATH, name));
}

// The library folder the InterOp file names. The host writes its file with CRLF lines, and the
// reader keeps the carriage return, which no folder name ends with. A relative folder would make
// LoadLibrary search the current folder, so only a full path counts.
bool InterOpLibraryFolder(LPWSTR folder) {
    folder[0] = L'\0';
    if (!g_pInterOpFile) return false;
    g_pInterOpFile->GetValue(L"Langshift", folder, MAX_PATH);
    size_t n = wcslen(folder);
    while (n > 0 && (folder[n - 1] == L'\r' || folder[n - 1] == L'\n')) folder[--n] = L'\0';
    return n > 0 && !::PathIsRelativeW(folder);
}

// Finds one description file in the library folder or its "Langshift\" subfolder.
bool FindDescription(LPCWSTR folder, LPCWSTR name, LPWSTR out) {
    if (Join(out, folder, name) && IsExistingFile(out)) return true;
    WCHAR sub[MAX_PATH];
    return Join(sub, folder, kSubfolder) && Join(out, sub, name) && IsExistingFile(out);
}

// Does not release the object, which is why UnloadLangshift does that first; LoadLangshift calls
// this directly only where no object was made.
void FreeLibraryState() {
    if (g_hLangshift) ::FreeLibrary(g_hLangshift);
    g_hLangshift = nullptr;
    g_pLangshift = nullptr;
    g_pfnReleaseLangshift = nullptr;
}

// The fallback serves a missing name or library only; an entry found with an empty path is
// returned empty.
CString NamedPathOr(LPCWSTR name, const CString& fallback) {
    WCHAR path[MAX_PATH];
    return SUCCEEDED(GetNamedPath(name, path)) ? CString(path) : fallback;
}

CString NamedFolder(LPCWSTR name) {
    WCHAR path[MAX_PATH];
    if (FAILED(GetNamedPath(name, path))) return CString();
    return AddBackslash(path);
}

}  // namespace

HRESULT LoadLangshift() {
    // A second load starts afresh, so the earlier object is released and the DLL's load count
    // stays balanced.
    if (g_hLangshift) UnloadLangshift();

    BoolReg enable(HKEY_LOCAL_MACHINE, GetHostRegistryKey(), L"EnableMUI", TRUE);
    // A value that cannot be loaded counts as enabled and is written as TRUE. Only a stored FALSE
    // ends here, with S_OK although no library is loaded, so success does not promise an object.
    if (!enable.Load()) {
        const BOOL on = TRUE;
        enable.Set(&on);  // a failed write is of no consequence
    } else if (!enable.Get()) {
        return S_OK;
    }

    WCHAR folder[MAX_PATH];
    WCHAR candidate[MAX_PATH];
    if (!InterOpLibraryFolder(folder) || !Join(candidate, folder, kLibraryName) || !IsExistingFile(candidate)) {
        // The fallback is the folder of the running program, with the DLL in its subfolder. folder
        // keeps the program folder itself, so the description files are then looked for there
        // first and in the subfolder second.
        GetModuleFolder(nullptr, folder, MAX_PATH);
        WCHAR sub[MAX_PATH];
        if (folder[0] == L'\0' || !Join(sub, folder, kSubfolder) || !Join(candidate, sub, kLibraryName) ||
            !IsExistingFile(candidate))
            return E_UNEXPECTED;
    }

    // Its own dependencies come from its folder, not from the host's search path.
    g_hLangshift = ::LoadLibraryExW(candidate, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!g_hLangshift) return E_FAIL;
    const auto getLangshift =
        reinterpret_cast<GetLangshiftFn>(reinterpret_cast<void*>(::GetProcAddress(g_hLangshift, "GetLangshift")));
    // A missing release function is tolerated; UnloadLangshift tests the pointer and then just
    // frees the DLL.
    g_pfnReleaseLangshift = reinterpret_cast<ReleaseLangshiftFn>(
        reinterpret_cast<void*>(::GetProcAddress(g_hLangshift, "ReleaseLangshift")));
    if (!getLangshift) {
        FreeLibraryState();
        return E_FAIL;
    }

    WCHAR files[3][MAX_PATH];
    for (int i = 0; i < 3; ++i) {
        if (!FindDescription(folder, kDescriptionFiles[i], files[i])) {
            FreeLibraryState();
            return E_FAIL;
        }
    }

    const LPCWSTR hostKey = GetHostRegistryKey();
    BoolReg systemDefault(HKEY_CURRENT_USER, hostKey, L"IsSystemDefault", FALSE);
    BOOL follow = systemDefault.Load() && systemDefault.Get();
    StringReg currentLang(HKEY_CURRENT_USER, hostKey, L"CurrentLang", TRUE, TRUE);
    // Without a stored language there is nothing to set, so the system's is followed. With both
    // values missing, follow goes from FALSE to TRUE here; with IsSystemDefault set, CurrentLang
    // is not even read.
    if (!follow && !currentLang.Load()) follow = TRUE;

    g_pLangshift = getLangshift(files[0], files[1], files[2], follow, kLangshiftVersion);
    if (!g_pLangshift) {
        FreeLibraryState();
        return E_FAIL;
    }

    if (follow) {
        WCHAR code[MAX_PATH] = L"";
        // Only a code the library gave is remembered for the user.
        if (SUCCEEDED(g_pLangshift->GetCurrentLanguage(code)) && code[0] != L'\0') currentLang.Set(code);
        g_pLangshift->ApplySystemDefaultLanguage();
    } else {
        // The library's answer is ignored here as above: a language it refuses does not make the
        // load fail.
        g_pLangshift->SetCurrentLanguage(currentLang.GetString());
    }
    return S_OK;
}

HRESULT UnloadLangshift() {
    if (!g_hLangshift) return E_FAIL;
    // The release must come before the DLL is freed, because it runs code inside it.
    if (g_pfnReleaseLangshift && g_pLangshift) g_pfnReleaseLangshift(g_pLangshift);
    FreeLibraryState();
    return S_OK;
}

HRESULT GetCurrentLanguage(LPWSTR out) {
    if (!g_hLangshift || !g_pLangshift || !out) return E_FAIL;
    return g_pLangshift->GetCurrentLanguage(out);
}

CString GetResourceDllPath() {
    if (!g_pLangshift) return CString();
    WCHAR path[MAX_PATH] = L"";
    // The result is not checked; path starts out empty, so a call that writes nothing gives an
    // empty text.
    g_pLangshift->GetResourceDllPath(path);
    return path;
}

HMODULE LoadLocalizedResourceDll() {
    // Never by a bare or relative name, which LoadLibrary would look for along the search path.
    const CString path = g_pLangshift ? GetResourceDllPath() : GetHostProgramFolder() + L"FWrt.dll";
    if (path.IsEmpty() || ::PathIsRelativeW(path)) return nullptr;
    return ::LoadLibraryW(path);
}

int CallLangshiftSlot1() { return g_pLangshift ? g_pLangshift->GetShortcutCount() : 0; }

HRESULT CallLangshiftSlot3(int index, LPWSTR first, LPWSTR second) {
    return g_pLangshift ? g_pLangshift->GetShortcut(index, first, second) : E_FAIL;
}

HRESULT SetCurrentLanguage(LPCWSTR code) { return g_pLangshift ? g_pLangshift->SetCurrentLanguage(code) : E_FAIL; }

HRESULT ApplySystemDefaultLanguage() { return g_pLangshift ? g_pLangshift->ApplySystemDefaultLanguage() : E_FAIL; }

// Scans the library's entries in order, ignoring case, and takes the first match; unreadable
// entries are passed over. out must hold MAX_PATH characters and is left untouched on failure.
HRESULT GetNamedPath(LPCWSTR name, LPWSTR out) {
    if (!out || !name || !g_pLangshift) return E_FAIL;
    const int count = g_pLangshift->GetNamedPathCount();
    for (int i = 0; i < count; ++i) {
        WCHAR entryName[MAX_PATH] = L"";
        WCHAR entryPath[MAX_PATH] = L"";
        if (FAILED(g_pLangshift->GetNamedPath(i, entryName, entryPath))) continue;
        if (_wcsicmp(entryName, name) == 0) {
            rf::CopyBounded(out, MAX_PATH, entryPath);
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT IsUserLanguageChosen(BOOL* chosen) {
    if (!chosen) return E_POINTER;
    BoolReg systemDefault(HKEY_CURRENT_USER, GetHostRegistryKey(), L"IsSystemDefault", FALSE);
    *chosen = systemDefault.Load() && systemDefault.Get() ? FALSE : TRUE;
    return S_OK;
}

void SetUserLanguageChosen(BOOL chosen) {
    BoolReg systemDefault(HKEY_CURRENT_USER, GetHostRegistryKey(), L"IsSystemDefault", TRUE);
    // The stored flag is the opposite of chosen, and only exactly 1 counts as chosen. A loaded
    // library is not told; LoadLangshift reads the value next time.
    const BOOL value = chosen == 1 ? FALSE : TRUE;
    systemDefault.Set(&value);
}

CString GetHelpFilePath() {
    CString folder = GetHostProgramFolder();
    // Trimming first gives exactly one separator, whether or not the program folder ends with a
    // backslash.
    folder.TrimRight(L'\\');
    return NamedPathOr(L"Help", folder + L"\\Framewright.chm");
}

CString GetProfilesFolder() { return NamedPathOr(L"Profiles", GetHostProgramFolder() + L"Profiles"); }

CString GetPromotionFolder() { return NamedPathOr(L"POU", GetHostProgramFolder() + L"Promotion\\"); }

CString GetTitleTemplateFileName() {
    CString name;
    name.Format(L"%s%s", L"TitleTemplate", L".xml");
    return name;
}

CString GetObjectTemplateFileName() {
    CString name;
    name.Format(L"%s%s", L"objectTemplate", L".xml");
    return name;
}

// The result is relative: code "xx" gives "CharTemplate\xx\", and no library or an empty code
// gives "CharTemplate\".
CString GetCharTemplateFolder() {
    WCHAR code[MAX_PATH] = L"";
    CString folder;
    if (SUCCEEDED(GetCurrentLanguage(code)) && code[0] != L'\0') folder.Format(L"%s\\%s\\", L"CharTemplate", code);
    else folder.Format(L"%s\\", L"CharTemplate");
    return folder;
}

CString GetPlugInFolder() { return NamedFolder(L"PlugIn"); }

CString GetSkinPath() { return NamedFolder(L"Skin"); }

CString GetFontDialogResourcePath() { return NamedPathOr(L"QVFontDlg", CString()); }

CString GetInsetsmithResourcePath() { return NamedPathOr(L"Insetsmith", CString()); }

CString GetLayoutloomResourcePath() { return NamedPathOr(L"LayoutloomRC", CString()); }

void SetLanguageFolder(LPCWSTR folder) { rf::CopyBounded(g_szLanguageFolder, MAX_PATH, folder); }

void GetLanguageFolder(LPWSTR out) { rf::CopyBounded(out, MAX_PATH, g_szLanguageFolder); }

void SetWorkingFolder(LPCWSTR folder) {
    rf::CopyBounded(g_szWorkingFolder, MAX_PATH, folder);
    const size_t n = wcslen(g_szWorkingFolder);
    // The backslash needs room for itself and the terminator: 258 characters still get one, 259
    // stay as they are. An empty folder stays empty, which GetWorkingFolder takes as not set.
    if (n > 0 && g_szWorkingFolder[n - 1] != L'\\' && n + 1 < MAX_PATH) {
        g_szWorkingFolder[n] = L'\\';
        g_szWorkingFolder[n + 1] = L'\0';
    }
}

void GetWorkingFolder(LPWSTR out, size_t length) {
    // While no folder is set out is left untouched, so a caller can fill in a default beforehand.
    if (g_szWorkingFolder[0] != L'\0' && out && length > 0) rf::CopyBounded(out, length, g_szWorkingFolder);
}

LPWSTR GetModuleFolder(HMODULE module, LPWSTR out, DWORD length) {
    if (!out || length == 0) return out;
    const DWORD n = ::GetModuleFileNameW(module, out, length);
    // GetModuleFileNameW returns the full buffer length when it had to cut the name, and 0 on
    // failure.
    if (n == 0 || n >= length) {
        // A cut file name would give a wrong folder.
        out[0] = L'\0';
        return out;
    }
    WCHAR drive[_MAX_DRIVE];
    WCHAR dir[MAX_PATH];
    if (_wsplitpath_s(out, drive, _MAX_DRIVE, dir, MAX_PATH, nullptr, 0, nullptr, 0) != 0) {
        out[0] = L'\0';
        return out;
    }
    // The parts were copied out before out is overwritten. The directory part keeps its
    // backslashes, so "C:\App\x.exe" becomes "C:" plus "\App\", ready for Join.
    rf::CopyBounded(out, length, drive);
    ::StringCchCatW(out, length, dir);
    return out;
}
