// Facts about the running system and the few switches the module throws on it: the Windows
// version (through a seam tests replace), the common controls, the screen saver, the decoders
// and the music engine that may be installed, the network, the web browser, version resources.
// Nothing here keeps state between calls except what a comment says is built once. UI thread.
#pragma once

#include <afx.h>
#include <objbase.h>

// The parts of the running system that tests must be able to replace: the Windows version, the
// screen resolution, the common-controls version and the network's state. Module code asks
// through CurrentSystemEnv(); it defaults to the real calls.
struct SystemEnv {
    // GetVersionEx with the basic record (dwOSVersionInfoSize set by the caller).
    BOOL (*getVersion)(OSVERSIONINFOW* info);
    // Horizontal logical dots per inch of the screen (GetDeviceCaps LOGPIXELSX on the screen DC);
    // 0 when the screen DC cannot be had.
    int (*screenDpiX)();
    // (major << 16) | minor of the loaded common-controls library; FALSE when it cannot be read.
    // May be null in a replacement: the real query is used then.
    BOOL (*comCtl32Version)(DWORD* version);
    // Whether the network is up (the network-sensing library's IsNetworkAlive). May be null in a
    // replacement: the real query is used then. Called from worker threads too. Wine's answer is
    // always TRUE, so the offline paths are tested through this.
    BOOL (*networkAlive)();
};

const SystemEnv& RealSystemEnv();
const SystemEnv& CurrentSystemEnv();
// Replaces the environment; null puts the real one back. The pointer must outlive its use.
void SetSystemEnv(const SystemEnv* env);

// A coarse Windows version class ordered by age, from what GetVersionEx reports (through the
// system seam): 0 NT 1.x/2.x, 1 Windows 95, 2 Windows 98, 3 Windows Me, 4 other 9x, 5 NT 3,
// 6 NT 4, 7 Windows 2000, 8 XP, 9 other 5.x, 10 Vista, 11 Windows 7, 12 anything later or unknown.
int GetOSVersionClass();
// A description of the running Windows ("Microsoft Windows XP Service Pack 3", "Vista ..."),
// "Unknown" when the version cannot be read, empty for versions after Vista.
void BuildOSDescription(CString* out);
// TRUE when the description names Vista.
BOOL IsWindowsVista();
// TRUE on the NT platform from major version 6 (Windows Vista) on.
BOOL IsVistaOrLater();
// The burn dialogs' name for the same test.
inline BOOL IsNT6OrLater() { return IsVistaOrLater(); }

// (major << 16) | minor of the loaded common-controls library (through the system seam); FALSE
// when it has no DllGetVersion or that call fails.
BOOL GetComCtl32Version(DWORD* version);
// Removes the visual theme from the window (common controls 6 and later); TRUE when it did.
BOOL DisableWindowTheme(HWND window);
BOOL SetScreenSaverActive(BOOL active);

// The hardware decoder of Windows 7 is never offered: always FALSE.
BOOL IsWin7CodecEnabled();
// Whether the Windows 7 decoders can be made here (Windows 7 or later, classes registered).
BOOL CanCreateWin7Decoder();
BOOL IsWin7DecoderFlagSet();
BOOL CanCreateWin7AltDecoder();
// The capability word the music engine reports, 0 when it cannot be made or asked.
int QueryMusicEngineCapability();

// The answer of the network-sensing library's IsNetworkAlive (through the system seam); FALSE
// without the library.
BOOL CheckNetworkAlive();
// Hands the media-information component the host's registry root under HKEY_LOCAL_MACHINE.
// E_FAIL for a null object or one without the interface, else S_OK (its answer is not used).
HRESULT SetMediaInfoRegistryRoot(IUnknown* mediaInfo);
// TRUE when a program is registered for http and the quoted program path at the front of its
// command exists. Otherwise FALSE, after telling the user when showMessage is set.
BOOL CheckDefaultBrowser(BOOL showMessage);

// The "ProductVersion" text of the file's version resource (null: the host program) in its first
// listed language; empty and FALSE when there is none.
BOOL GetProductVersion(CString* out, LPCWSTR file);
// 1 "ENU", 2 "DEU", 3 "FRA", 4 "JPN", 5 "CHT" (without regard to case); 1 for any other code.
int LanguageCodeToIndex(const wchar_t* code);

// Ends (exit code 0xFFFFFFFF) every process of this user in this session whose program file is
// exeName in the host program's own folder, never this process and never a program of the same
// name elsewhere; waits a moment for each to be gone. exeName is a bare file name: E_INVALIDARG
// for anything with a folder, a drive or a stream in it. S_OK when at least one was found and all
// found ended, the error of the first that could not be ended, E_FAIL when the process list
// cannot be read or nothing matches.
HRESULT TerminateProcessByName(const wchar_t* exeName);
