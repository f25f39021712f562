#include "module/SystemHelpers.h"

// Before strsafe.h (through the module's headers), which renames the string functions shlwapi
// declares.
#include <shlobj.h>
#include <shlwapi.h>

#include "module/SettingsKey.h"
#include "module/StringReg.h"
#include "module/ComSlot.h"
#include "panels/import/MediaObjWrapper.h"
#include "platform/base/Unique.h"
#include "res/resource.h"

#include <cstdlib>
#include <cwchar>

namespace {

// The media-information component's registry interface; its place 4 takes the root.
const IID kMediaInfoRegistryInterface = {0xEBB44941, 0xAC60, 0x49AD, {0xAC, 0xA5, 0xA5, 0x49, 0x47, 0x5C, 0xF1, 0x85}};
constexpr size_t kSetRegistryRootSlot = 4;

const wchar_t kBrowserCaption[] = L"Veltrane Framewright";
constexpr DWORD kMediaKindProperty = 3;
constexpr DWORD kMediaKind7 = 7;

CString WithBackslash(CString folder) {
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != L'\\') folder += L'\\';
    return folder;
}

// The message's caption is the application's name, which is ours to lend for the call only.
void ShowNoBrowserMessage() {
    CWinApp* app = AfxGetApp();
    LPCWSTR saved = app ? app->m_pszAppName : nullptr;
    wchar_t* lent = app ? _wcsdup(kBrowserCaption) : nullptr;
    if (lent) app->m_pszAppName = lent;
    AfxMessageBox(IDS_NEED_WEB_BROWSER, MB_OK);
    if (lent) {
        app->m_pszAppName = saved;
        free(lent);
    }
}

}  // namespace

void GetWorkDir(CString* out) {
    if (!out) return;
    StringReg stored(HKEY_CURRENT_USER, GetHostRegistryKey(), L"WorkDir", FALSE, TRUE);
    if (stored.Load() && !stored.IsEmpty() && ::PathIsDirectoryW(stored.GetString())) {
        *out = WithBackslash(stored.GetString());
        return;
    }
    WCHAR documents[MAX_PATH] = L"";
    if (::SHGetSpecialFolderPathW(nullptr, documents, CSIDL_PERSONAL, FALSE) && documents[0]) {
        *out = WithBackslash(documents);
        return;
    }
    // Callers build file paths on the result: a folder that exists beats an empty path.
    GetTempDir(out);
}

void GetTempDir(CString* out) {
    if (!out) return;
    WCHAR folder[MAX_PATH + 1] = L"";
    const DWORD length = ::GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH) {
        out->Empty();
        return;
    }
    ::PathAddBackslashW(folder);
    *out = folder;
}

BOOL CheckNetworkAlive() {
    // The system's copy only: a "Sensapi.DLL" beside the host program is never loaded.
    rf::UniqueModule sensapi(::LoadLibraryExW(L"Sensapi.DLL", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!sensapi) return FALSE;
    using IsNetworkAliveProc = BOOL(WINAPI*)(LPDWORD);
    const auto isAlive = reinterpret_cast<IsNetworkAliveProc>(::GetProcAddress(sensapi.get(), "IsNetworkAlive"));
    if (!isAlive) return FALSE;
    DWORD kinds = 0;
    return isAlive(&kinds) ? TRUE : FALSE;
}

HRESULT SetMediaInfoRegistryRoot(IUnknown* mediaInfo) {
    if (!mediaInfo) return E_FAIL;
    rf::ComPtr<IUnknown> registry;
    if (FAILED(mediaInfo->QueryInterface(kMediaInfoRegistryInterface, registry.put_void())) || !registry)
        return E_FAIL;
    HKEY root = HKEY_LOCAL_MACHINE;
    LPCWSTR key = GetHostRegistryKey();
    CallComSlot<HRESULT>(registry.get(), kSetRegistryRootSlot, &root, key, static_cast<int>(wcslen(key)), 1);
    return S_OK;
}

BOOL CheckDefaultBrowser(BOOL showMessage) {
    BOOL found = FALSE;
    StringReg command(HKEY_CLASSES_ROOT, L"http\\shell\\open\\command", L"", FALSE, TRUE);
    if (command.Load()) {
        const wchar_t* open = wcschr(command.GetString(), L'"');
        const wchar_t* close = open ? wcschr(open + 1, L'"') : nullptr;
        if (close && close - open - 1 < MAX_PATH) {
            const CString program(open + 1, static_cast<int>(close - open - 1));
            found = !program.IsEmpty() && ::PathFileExistsW(program);
        }
    }
    if (!found && showMessage) ShowNoBrowserMessage();
    return found;
}

int LanguageCodeToIndex(const wchar_t* code) {
    if (!code) return 1;
    const wchar_t* codes[] = {L"ENU", L"DEU", L"FRA", L"JPN", L"CHT"};
    for (int i = 0; i < 5; ++i) {
        if (_wcsicmp(code, codes[i]) == 0) return i + 1;
    }
    return 1;
}

BOOL IsMediaObjKind7(const MediaObjWrapper* media) {
    if (!media) return FALSE;
    DWORD kind = 255;  // a question that fails leaves this, which is never 7
    media->GetProperty(kMediaKindProperty, &kind);
    return kind == kMediaKind7;
}
