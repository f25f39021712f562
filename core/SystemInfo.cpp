/*
 * Answers questions about the running Windows, such as its version, theming support, network,
 * browser and decoders, reads a file's product version and can end a program that sits beside the
 * running one. Version, common-controls and network questions go through a table of functions
 * reached by g_env, so a replaced table changes those answers while the rest ask the system
 * directly. The version rules share one reader and work on its numbers. Questions about COM
 * components create the object for that one call and treat a failed creation as a plain "no" or 0.
 */
#include "core/SystemInfo.h"

// Before strsafe.h (through the module's headers), which renames the string functions shlwapi
// declares.
#include <shlobj.h>
#include <shlwapi.h>

#include "core/ComSlot.h"
#include "core/SettingsKey.h"
#include "core/StringReg.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"
#include "res/resource.h"

#include <strsafe.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

BOOL RealGetVersion(OSVERSIONINFOW* info) {
    // GetVersionEx is deprecated in the SDK but is the call whose answer the module's version
    // rules are written against (a manifest-less DLL sees what the host's manifest allows).
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    return ::GetVersionExW(info);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

// A missing device context gives 0, not a usual value such as 96, so a caller must not divide by
// the result unchecked.
int RealScreenDpiX() {
    rf::WindowDC screen(nullptr);
    return screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
}

using DllGetVersionProc = HRESULT(CALLBACK*)(DLLVERSIONINFO*);

// Packs the version with major in the high word and minor in the low one: 6.0 becomes 0x60000 and
// 5.82 becomes 0x50052, so plain number comparison orders versions. *version is written on success
// only.
BOOL RealComCtl32Version(DWORD* version) {
    // Looked up once per process: the library stays loaded as long as the process does.
    static const DllGetVersionProc getVersion = [] {
        // This finds the library only if the process has loaded it already and takes no reference.
        // The static keeps a null answer as well, so the first call decides for the whole process.
        const HMODULE comctl = ::GetModuleHandleW(L"COMCTL32");
        return comctl ? reinterpret_cast<DllGetVersionProc>(::GetProcAddress(comctl, "DllGetVersion")) : nullptr;
    }();
    if (!getVersion || !version) return FALSE;
    DLLVERSIONINFO info = {};
    // DllGetVersion recognises the structure by its size, so this must be set before the call.
    info.cbSize = sizeof(info);
    if (FAILED(getVersion(&info))) return FALSE;
    *version = (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
    return TRUE;
}

BOOL RealNetworkAlive() {
    // The system's copy only: a "Sensapi.DLL" beside the host program is never loaded.
    rf::UniqueModule sensapi(::LoadLibraryExW(L"Sensapi.DLL", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!sensapi) return FALSE;
    using IsNetworkAliveProc = BOOL(WINAPI*)(LPDWORD);
    const auto isAlive = reinterpret_cast<IsNetworkAliveProc>(::GetProcAddress(sensapi.get(), "IsNetworkAlive"));
    if (!isAlive) return FALSE;
    // The call wants somewhere to put the kind of connection; only its yes or no is used here. The
    // function pointer is good only while sensapi holds the library.
    DWORD kinds = 0;
    return isAlive(&kinds) ? TRUE : FALSE;
}

// The entries are matched to SystemEnv's fields by position, so both must keep the same order.
const SystemEnv kRealEnv = {RealGetVersion, RealScreenDpiX, RealComCtl32Version, RealNetworkAlive};
// Never null, because SetSystemEnv turns null into the real table; CurrentSystemEnv relies on this
// when it dereferences the pointer.
const SystemEnv* g_env = &kRealEnv;

// The media-information component's registry interface; its place 4 takes the root.
const IID kMediaInfoRegistryInterface = {0xEBB44941, 0xAC60, 0x49AD, {0xAC, 0xA5, 0xA5, 0x49, 0x47, 0x5C, 0xF1, 0x85}};
constexpr size_t kSetRegistryRootSlot = 4;

const wchar_t kBrowserCaption[] = L"Veltrane Framewright";

// The music engine's class and the interface whose place 14 reports its capability word.
const CLSID kMusicEngineClass = {0xC94AACEF, 0x073B, 0x45C3, {0xAB, 0xD0, 0x66, 0x6B, 0x0B, 0x10, 0x73, 0xF0}};
const IID kMusicEngineInterface = {0x93AD413B, 0x1176, 0x4AD6, {0x97, 0x57, 0x30, 0x69, 0x98, 0x2D, 0x7C, 0x16}};
constexpr size_t kMusicCapabilitySlot = 14;

// The Windows 7 decoders: two classes made with the same interface, and the class whose flag word
// (place 3) has bit 0x20 set when the alternative decoder is not to be used.
const CLSID kWin7DecoderClass = {0x3B5E97E3, 0xBC32, 0x4D5F, {0x9B, 0x84, 0x6E, 0xFD, 0x12, 0x6C, 0xC6, 0xDD}};
const CLSID kWin7AltDecoderClass = {0x3AA3A577, 0xB842, 0x46DC, {0xA5, 0x54, 0xEA, 0x2D, 0x63, 0x05, 0x92, 0xF3}};
const IID kWin7DecoderInterface = {0x086C3FCB, 0x6F40, 0x4E5A, {0xB2, 0x02, 0xF9, 0x2D, 0x0E, 0x08, 0x3D, 0xB1}};
const CLSID kDecoderFlagsClass = {0xADE9F360, 0xDCAD, 0x49B5, {0xB3, 0x62, 0xD0, 0x6A, 0xF2, 0x78, 0xFE, 0x71}};
const IID kDecoderFlagsInterface = {0xADE9F361, 0xDCAD, 0x49B5, {0xB3, 0x62, 0xD0, 0x6A, 0xF2, 0x78, 0xFE, 0x71}};
constexpr size_t kDecoderFlagsSlot = 3;
constexpr DWORD kDecoderFlagBit = 0x20;
// The GetOSVersionClass answer for version 6.1. The decoder checks compare with "at least", so 12
// passes as well.
constexpr int kWindows7Class = 11;

// The message's caption is the application's name, which is ours to lend for the call only.
void ShowNoBrowserMessage() {
    CWinApp* app = AfxGetApp();
    // The message box runs its own message loop, so other code on this thread can see the lent
    // name until the box closes. If the copy cannot be made, the message still appears under the
    // ordinary name.
    LPCWSTR saved = app ? app->m_pszAppName : nullptr;
    wchar_t* lent = app ? _wcsdup(kBrowserCaption) : nullptr;
    if (lent) app->m_pszAppName = lent;
    AfxMessageBox(IDS_NEED_WEB_BROWSER, MB_OK);
    if (lent) {
        // The old pointer goes back before the copy is freed, so the application object never
        // points at freed memory.
        app->m_pszAppName = saved;
        free(lent);
    }
}

// The version record through the seam; the extended record when extended is set.
bool ReadVersion(OSVERSIONINFOEXW* info, bool extended) {
    *info = {};
    // The size tells GetVersionEx which of the two records it is filling. The extended record
    // begins with the fields of the basic one, which is why one variable and a cast serve both.
    info->dwOSVersionInfoSize = extended ? sizeof(OSVERSIONINFOEXW) : sizeof(OSVERSIONINFOW);
    return CurrentSystemEnv().getVersion(reinterpret_cast<OSVERSIONINFOW*>(info)) != FALSE;
}

// The NT product type word of a system whose version record has none.
LPCWSTR ProductTypeText() {
    WCHAR type[80] = L"";
    // In bytes, not characters: 160 on entry. RegGetValue terminates the text itself and, with
    // this type filter, fails for a value that is not a string.
    DWORD bytes = sizeof(type);
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\ProductOptions", L"ProductType",
                       RRF_RT_REG_SZ, nullptr, type, &bytes) != ERROR_SUCCESS)
        return L"";
    // Each word ends in a space because the caller appends the service pack text straight behind
    // it.
    if (_wcsicmp(type, L"WINNT") == 0) return L"Professional ";
    if (_wcsicmp(type, L"LANMANNT") == 0) return L"Server ";
    if (_wcsicmp(type, L"SERVERNT") == 0) return L"Advanced Server ";
    return L"";
}

}  // namespace

const SystemEnv& RealSystemEnv() { return kRealEnv; }

const SystemEnv& CurrentSystemEnv() { return *g_env; }

// Null brings back the real table. Only the pointer is kept, so a replacement must outlive its
// use.
void SetSystemEnv(const SystemEnv* env) { g_env = env ? env : &kRealEnv; }

// Turns the version into a small number that grows with the release along the NT line: 4.0 gives
// 6, 5.1 gives 8, 6.1 gives 11. A failed read, an unknown platform and anything newer than 6.1 all
// share 12.
int GetOSVersionClass() {
    OSVERSIONINFOEXW info;
    if (!ReadVersion(&info, false)) return 12;
    const DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        // On this platform the minor number alone decides, so 4.10 gives 2 and 4.90 gives 3.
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
        // A Windows 10 host without a matching manifest is told 6.2 and one with it 10.0; the
        // first ends here and the second in the default, both as 12.
        case 6: return minor == 0 ? 10 : minor == 1 ? 11 : 12;
        default: return 12;
    }
}

void BuildOSDescription(CString* out) {
    if (!out) return;
    // Emptied first because several paths below return without a name, and those must leave an
    // empty text, not the caller's old one.
    out->Empty();
    OSVERSIONINFOEXW info;
    // Old systems refuse the larger record, so the basic one is tried next. Which of the two
    // succeeded matters again below, where the product type is added.
    const bool extended = ReadVersion(&info, true);
    if (!extended && !ReadVersion(&info, false)) {
        *out = L"Unknown";
        return;
    }
    const DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
    // Windows 95 and 98 report their release letter behind a space, as in " A", so the second
    // character is the one to test. The first is checked so that an empty text gives no mark.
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
    // Only a system that refused the extended record gets its product type from the registry.
    if (!extended) *out += ProductTypeText();
    // Up to major 4 the numbers are spelled out: 4.0 with "Service Pack 6" adds "version 4.0
    // Service Pack 6". From 5 on the name already tells the version, so only the service pack
    // follows.
    CString servicePack;
    if (major <= 4)
        servicePack.Format(L"version %d.%d %s", static_cast<int>(major), static_cast<int>(minor), info.szCSDVersion);
    else
        servicePack = info.szCSDVersion;
    *out += servicePack;
}

// Searches the description, so it holds for 6.0 alone: 6.1 and later leave that text empty. For
// "this or newer" use IsVistaOrLater, which compares numbers.
BOOL IsWindowsVista() {
    CString description;
    BuildOSDescription(&description);
    return description.Find(L"Vista") >= 0;
}

BOOL IsVistaOrLater() {
    OSVERSIONINFOEXW info;
    return ReadVersion(&info, false) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 6;
}

BOOL GetComCtl32Version(DWORD* version) {
    if (!version) return FALSE;
    // A replacement table may leave this entry null and get the real answer. getVersion has no
    // such fallback: ReadVersion calls it unchecked.
    const SystemEnv& env = CurrentSystemEnv();
    return env.comCtl32Version ? env.comCtl32Version(version) : RealComCtl32Version(version);
}

BOOL DisableWindowTheme(HWND window) {
    DWORD version = 0;
    // Visual styles came with version 6 of the common controls; 5.82, packed as 0x50052, stops
    // here.
    if (!GetComCtl32Version(&version) || version < 0x60000) return FALSE;
    using SetWindowThemeProc = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
    static const SetWindowThemeProc setTheme = [] {
        // A library loaded here is deliberately not released, since the static keeps a pointer
        // into it for the life of the process.
        HMODULE theme = ::GetModuleHandleW(L"uxtheme.dll");
        // Only the system's copy: a DLL of that name beside the host program is never taken.
        if (!theme) theme = ::LoadLibraryExW(L"uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return theme ? reinterpret_cast<SetWindowThemeProc>(::GetProcAddress(theme, "SetWindowTheme")) : nullptr;
    }();
    if (!setTheme) return FALSE;
    // A single space names no theme and so turns theming off for the window; null would bring back
    // the default theme instead.
    return SUCCEEDED(setTheme(window, L" ", L" "));
}

BOOL SetScreenSaverActive(BOOL active) {
    // SPIF_UPDATEINIFILE is not passed, so the setting is not written to the user's profile.
    return ::SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, active, nullptr, SPIF_SENDWININICHANGE);
}

BOOL IsWin7CodecEnabled() { return FALSE; }

int QueryMusicEngineCapability() {
    rf::ComPtr<IUnknown> engine;
    if (FAILED(::CoCreateInstance(kMusicEngineClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                  kMusicEngineInterface, engine.put_void())) ||
        !engine)
        return 0;
    int capability = 0;
    // A failed call gives 0 just like a missing engine, so 0 cannot be told apart from an engine
    // that reports no capability.
    if (FAILED(CallComSlot<HRESULT>(engine.get(), kMusicCapabilitySlot, &capability))) return 0;
    return capability;
}

BOOL CheckNetworkAlive() {
    const SystemEnv& env = CurrentSystemEnv();
    return env.networkAlive ? env.networkAlive() : RealNetworkAlive();
}

HRESULT SetMediaInfoRegistryRoot(IUnknown* mediaInfo) {
    if (!mediaInfo) return E_FAIL;
    rf::ComPtr<IUnknown> registry;
    if (FAILED(mediaInfo->QueryInterface(kMediaInfoRegistryInterface, registry.put_void())) || !registry)
        return E_FAIL;
    // The component receives the address of this variable, not the handle itself, and the key's
    // length in characters without the terminator. S_OK below means that the interface was found
    // and called; the call's own result is not passed on.
    HKEY root = HKEY_LOCAL_MACHINE;
    LPCWSTR key = GetHostRegistryKey();
    CallComSlot<HRESULT>(registry.get(), kSetRegistryRootSlot, &root, key, static_cast<int>(wcslen(key)), 1);
    return S_OK;
}

BOOL CheckDefaultBrowser(BOOL showMessage) {
    BOOL found = FALSE;
    StringReg command(HKEY_CLASSES_ROOT, L"http\\shell\\open\\command", L"", FALSE, TRUE);
    if (command.Load()) {
        // Takes what stands between the first two quotes: "C:\Web\browser.exe" -url "%1" yields
        // C:\Web\browser.exe. A command without quotes counts as no browser.
        const wchar_t* open = wcschr(command.GetString(), L'"');
        const wchar_t* close = open ? wcschr(open + 1, L'"') : nullptr;
        // PathFileExists takes paths shorter than MAX_PATH, terminator included, so at most 259
        // characters are accepted.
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
    // The position sets the answer, counted from 1: "fra" gives 3 in any letter case. Null and
    // unknown codes give 1, the same as "ENU". A new entry belongs at the end, and the loop's
    // bound of 5 must grow with it.
    const wchar_t* codes[] = {L"ENU", L"DEU", L"FRA", L"JPN", L"CHT"};
    for (int i = 0; i < 5; ++i) {
        if (_wcsicmp(code, codes[i]) == 0) return i + 1;
    }
    return 1;
}

BOOL GetProductVersion(CString* out, LPCWSTR file) {
    if (!out) return FALSE;
    out->Empty();
    WCHAR program[MAX_PATH];
    if (!file) {
        const DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH);
        // A path that does not fit is cut and reported as the full buffer size, so that length is
        // a failure too.
        if (length == 0 || length >= MAX_PATH) return FALSE;
        file = program;
    }
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file, &ignored);
    if (size == 0) return FALSE;
    std::vector<BYTE> data(size);
    if (!::GetFileVersionInfoW(file, 0, size, data.data())) return FALSE;

    // This pointer and text below point into data, so the result has to be copied out before the
    // function returns.
    WORD* translation = nullptr;
    UINT translationBytes = 0;
    if (!::VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                          &translationBytes) ||
        translationBytes < 2 * sizeof(WORD))
        return FALSE;
    // The first language and code page pair picks the block: 0x0409 and 0x04B0 give
    // \StringFileInfo\040904b0\ProductVersion, 39 characters, well within the 64.
    WCHAR block[64];
    ::StringCchPrintfW(block, ARRAYSIZE(block), L"\\StringFileInfo\\%04x%04x\\ProductVersion", translation[0],
                       translation[1]);
    LPCWSTR text = nullptr;
    UINT chars = 0;
    // chars is the stored length and may count the terminator, so the copy stops at whichever
    // comes first, the NUL or that length.
    if (!::VerQueryValueW(data.data(), block, reinterpret_cast<void**>(const_cast<LPWSTR*>(&text)), &chars) ||
        !text || chars == 0)
        return FALSE;
    *out = CString(text, static_cast<int>(wcsnlen(text, chars)));
    return !out->IsEmpty();
}

BOOL CanCreateWin7Decoder() {
    // The version is tested first, so an older Windows never gets as far as creating the decoder.
    return GetOSVersionClass() >= kWindows7Class && CanCreateInProcess(kWin7DecoderClass, kWin7DecoderInterface);
}

BOOL IsWin7DecoderFlagSet() {
    rf::ComPtr<IUnknown> flags;
    if (FAILED(::CoCreateInstance(kDecoderFlagsClass, nullptr, CLSCTX_INPROC_SERVER, kDecoderFlagsInterface,
                                  flags.put_void())) ||
        !flags)
        return FALSE;
    DWORD word = 0;
    // Every failure here reads as "flag not set", which leaves the alternative decoder allowed.
    if (FAILED(CallComSlot<HRESULT>(flags.get(), kDecoderFlagsSlot, &word))) return FALSE;
    return (word & kDecoderFlagBit) != 0;
}

BOOL CanCreateWin7AltDecoder() {
    if (IsWin7DecoderFlagSet() || GetOSVersionClass() < kWindows7Class) return FALSE;
    return CanCreateInProcess(kWin7AltDecoderClass, kWin7DecoderInterface);
}


namespace {

// How long an ended process is given to be gone before the caller hears of it.
constexpr DWORD kTerminateWaitMs = 5000;
// Room for the longest path Windows handles, 32767 characters, and its terminator.
constexpr DWORD kLongPath = 32768;

// The token user of a process, as bytes holding a TOKEN_USER; empty when it cannot be read.
std::vector<BYTE> ProcessUser(HANDLE process) {
    rf::UniqueHandle token;
    if (!::OpenProcessToken(process, TOKEN_QUERY, token.put()))
        return {};
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    // The call above is meant to fail: with no buffer it only reports the size needed. Any other
    // error means that the user cannot be read.
    if (size == 0 || ::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return {};
    // The Sid pointer inside the TOKEN_USER points into this same buffer. The bytes may be moved
    // or passed by reference, but a copy of the vector would still point into the first one.
    std::vector<BYTE> user(size);
    if (!::GetTokenInformation(token.get(), TokenUser, user.data(), size, &size))
        return {};
    return user;
}

bool SameUser(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    // An unreadable user matches nobody, not even another unreadable one.
    if (a.empty() || b.empty())
        return false;
    return ::EqualSid(reinterpret_cast<const TOKEN_USER*>(a.data())->User.Sid,
                      reinterpret_cast<const TOKEN_USER*>(b.data())->User.Sid) != FALSE;
}

bool IsBareFileName(const wchar_t* name) {
    if (!name || !*name || std::wcslen(name) >= MAX_PATH)
        return false;
    // Separators and the colon would let a name such as ..\tool.exe or C:tool.exe reach outside
    // the program's folder.
    if (std::wcspbrk(name, L"\\/:"))
        return false;
    return std::wcscmp(name, L".") != 0 && std::wcscmp(name, L"..") != 0;
}

}  // namespace

// Ends every process that runs exactly that file in the caller's session and under the caller's
// user. One failure does not stop the search; the first one is returned at the end, and E_FAIL
// when nothing matched.
HRESULT TerminateProcessByName(const wchar_t* exeName) {
    if (!IsBareFileName(exeName))
        return E_INVALIDARG;

    // The one program file that may be ended: exeName beside the running program.
    std::vector<wchar_t> buffer(kLongPath);
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), kLongPath);
    if (length == 0 || length >= kLongPath)
        return rf::HrFromLastError();
    std::wstring target(buffer.data(), length);
    const size_t slash = target.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return E_FAIL;
    // Keeps the backslash: for C:\App\host.exe it stands at index 6, so 7 characters remain and
    // tool.exe makes C:\App\tool.exe.
    target.resize(slash + 1);
    target += exeName;

    const DWORD self = ::GetCurrentProcessId();
    DWORD session = 0;
    if (!::ProcessIdToSessionId(self, &session))
        return rf::HrFromLastError();
    const std::vector<BYTE> user = ProcessUser(::GetCurrentProcess());
    if (user.empty())
        return rf::HrFromLastError();

    rf::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return E_FAIL;
    PROCESSENTRY32W entry = {};
    // Process32First fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    bool found = false;
    HRESULT result = S_OK;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        const DWORD pid = entry.th32ProcessID;
        // Process 0 is the system's idle process, and the caller must not end itself when given
        // its own file name.
        if (pid == 0 || pid == self)
            continue;
        // Everything is decided on the open handle: its id cannot be handed to another process
        // while we hold it.
        rf::UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE,
                                               FALSE, pid));
        // A process that does not grant all the requested rights is passed over and does not count
        // as found.
        if (!process)
            continue;
        DWORD processSession = 0;
        if (!::ProcessIdToSessionId(pid, &processSession) || processSession != session)
            continue;
        if (!SameUser(ProcessUser(process.get()), user))
            continue;
        // Capacity on entry, length without the terminator on return, so it has to be set anew for
        // each process. The buffer can be reused because target holds its own copy.
        DWORD size = kLongPath;
        if (!::QueryFullProcessImageNameW(process.get(), 0, buffer.data(), &size))
            continue;
        if (::CompareStringOrdinal(buffer.data(), static_cast<int>(size), target.c_str(),
                                   static_cast<int>(target.size()), TRUE) != CSTR_EQUAL)
            continue;
        found = true;
        HRESULT ended = S_OK;
        // TerminateProcess returns before the process is gone, so the wait confirms the end; if it
        // takes longer than five seconds, the caller hears of a timeout.
        if (!::TerminateProcess(process.get(), 0xFFFFFFFFu))
            ended = rf::HrFromLastError();
        else if (::WaitForSingleObject(process.get(), kTerminateWaitMs) != WAIT_OBJECT_0)
            ended = HRESULT_FROM_WIN32(ERROR_TIMEOUT);
        if (FAILED(ended) && SUCCEEDED(result))
            result = ended;
    }
    return found ? result : E_FAIL;
}
