/*
 * Answers questions about the machine and the user's setup by asking Windows, the registry or a
 * component, and turns the answers into small codes, texts or folders. Version questions run
 * through ReadVersion, so an environment set with SetSystemEnv reaches GetOSVersionClass,
 * BuildOSDescription and, by way of the latter's wording, IsWindowsVista. GetWorkDir goes from the
 * stored folder to the documents folder to GetTempDir, whose result may be empty. Failure comes
 * back as an ordinary value, such as class 12, FALSE or an empty text.
 */
#include "module/SystemHelpers.h"

// Before strsafe.h (through the module's headers), which renames the string functions shlwapi
// declares.
#include <shlobj.h>
#include <shlwapi.h>

#include "module/SettingsKey.h"
#include "module/SystemEnv.h"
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

// An empty folder stays empty, since a lone backslash would name the root of the current drive;
// the emptiness test also keeps the index from becoming -1.
CString WithBackslash(CString folder) {
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != L'\\') folder += L'\\';
    return folder;
}

// The message's caption is the application's name, which is ours to lend for the call only.
void ShowNoBrowserMessage() {
    CWinApp* app = AfxGetApp();
    LPCWSTR saved = app ? app->m_pszAppName : nullptr;
    wchar_t* lent = app ? _wcsdup(kBrowserCaption) : nullptr;
    // The box is modal, so the lent copy has to live until AfxMessageBox returns, and the old
    // pointer goes back before the copy is freed. When no copy can be made, the message appears
    // under the application's own name.
    if (lent) app->m_pszAppName = lent;
    AfxMessageBox(IDS_NEED_WEB_BROWSER, MB_OK);
    if (lent) {
        app->m_pszAppName = saved;
        free(lent);
    }
}

// The version record through the seam; the extended record when extended is set.
bool ReadVersion(OSVERSIONINFOEXW* info, bool extended) {
    *info = {};
    // GetVersionEx tells the two records apart by this size, so it has to be set before the call.
    info->dwOSVersionInfoSize = extended ? sizeof(OSVERSIONINFOEXW) : sizeof(OSVERSIONINFOW);
    return CurrentSystemEnv().getVersion(reinterpret_cast<OSVERSIONINFOW*>(info)) != FALSE;
}

// The NT product type word of a system whose version record has none.
LPCWSTR ProductTypeText() {
    WCHAR type[80] = L"";
    DWORD bytes = sizeof(type);
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\ProductOptions", L"ProductType",
                       RRF_RT_REG_SZ, nullptr, type, &bytes) != ERROR_SUCCESS)
        return L"";
    if (_wcsicmp(type, L"WINNT") == 0) return L"Professional ";
    if (_wcsicmp(type, L"LANMANNT") == 0) return L"Server ";
    if (_wcsicmp(type, L"SERVERNT") == 0) return L"Advanced Server ";
    return L"";
}

}  // namespace

// Platform, major and minor are enough here, so the basic record is read. A version that cannot be
// read lands in 12 with the later ones and so passes a test such as >= 11.
int GetOSVersionClass() {
    OSVERSIONINFOEXW info;
    if (!ReadVersion(&info, false)) return 12;
    const DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        switch (minor) {
            case 0: return 1;
            case 10: return 2;
            case 90: return 3;
            default: return 4;
        }
    }
    if (info.dwPlatformId != VER_PLATFORM_WIN32_NT) return 12;
    switch (major) {
        case 1:
        case 2: return 0;
        case 3: return 5;
        case 4: return 6;
        case 5: return minor == 0 ? 7 : minor == 1 ? 8 : 9;
        // 6.1 gives 11; 6.2 and 6.3 give 12, as does 10.0 through the default.
        case 6: return minor == 0 ? 10 : minor == 1 ? 11 : 12;
        default: return 12;
    }
}

void BuildOSDescription(CString* out) {
    if (!out) return;
    out->Empty();
    OSVERSIONINFOEXW info;
    // The extended record is tried first and the basic one second; which of them answered decides
    // below whether the product type is taken from the registry.
    const bool extended = ReadVersion(&info, true);
    if (!extended && !ReadVersion(&info, false)) {
        *out = L"Unknown";
        return;
    }
    const DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
    // Windows 9x reports its release letter after a leading space, as in " B", hence the second
    // character; an empty text has none.
    const WCHAR servicePackMark = info.szCSDVersion[0] ? info.szCSDVersion[1] : L'\0';
    switch (info.dwPlatformId) {
        case VER_PLATFORM_WIN32s:
            *out = L"Microsoft Win32s ";
            return;
        case VER_PLATFORM_WIN32_WINDOWS:
            if (major != 4) return;
            if (minor == 0) {
                *out = L"Microsoft Windows 95 ";
                if (servicePackMark == L'C' || servicePackMark == L'B') *out += L"OSR2 ";
            } else if (minor == 10) {
                *out = L"Microsoft Windows 98 ";
                if (servicePackMark == L'A') *out += L"SE ";
            } else if (minor == 90) {
                *out = L"Microsoft Windows Me ";
            }
            return;
        case VER_PLATFORM_WIN32_NT:
            break;
        default:
            return;
    }
    if (major < 5)
        *out = L"Microsoft Windows NT ";
    else if (major == 5 && minor == 0)
        *out = L"Microsoft Windows 2000 ";
    else if (major == 5 && minor == 1)
        *out = L"Microsoft Windows XP ";
    else if (major == 5 && minor == 2)
        *out = L"Windows XP Professional x64 Edition ";
    else if (major == 6 && minor == 0)
        *out = L"Vista ";
    else
        return;  // a later Windows has no name here
    if (!extended) *out += ProductTypeText();
    CString servicePack;
    // Version 4.0 with "Service Pack 6" adds "version 4.0 Service Pack 6"; from 5 on the name
    // already tells the version, so the service pack text stands alone.
    if (major <= 4)
        servicePack.Format(L"version %d.%d %s", static_cast<int>(major), static_cast<int>(minor), info.szCSDVersion);
    else
        servicePack = info.szCSDVersion;
    *out += servicePack;
}

BOOL IsWindowsVista() {
    CString description;
    BuildOSDescription(&description);
    return description.Find(L"Vista") >= 0;
}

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
    // On success this is the length, but for a buffer that is too small it is the size needed, so
    // both 0 and MAX_PATH or more mean there is no path to use.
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
    // The method is reached by its place in the table, so the compiler cannot check the arguments
    // against a declaration: their number, order and types have to be kept. The length leaves out
    // the terminator.
    CallComSlot<HRESULT>(registry.get(), kSetRegistryRootSlot, &root, key, static_cast<int>(wcslen(key)), 1);
    return S_OK;
}

BOOL CheckDefaultBrowser(BOOL showMessage) {
    BOOL found = FALSE;
    StringReg command(HKEY_CLASSES_ROOT, L"http\\shell\\open\\command", L"", FALSE, TRUE);
    if (command.Load()) {
        // The path is what stands between the first two quotes: "C:\Web\b.exe" -u "%1" gives
        // C:\Web\b.exe. A command without quotes counts as not found.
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
    // The order is the result: FRA at place 2 gives 3, so moving an entry changes the index
    // callers receive.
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
