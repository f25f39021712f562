// Free helpers that pages of every subsystem share: the work and temporary folders, the network
// check, the media-information component's registry root, the web-browser check, and a few that
// stand ready without a caller. They keep no state between calls. UI thread.
#pragma once

#include <afx.h>
#include <objbase.h>

class MediaObjWrapper;

// A coarse Windows version class ordered by age, from what GetVersionEx reports (through the
// system seam): 0 NT 1.x/2.x, 1 Windows 95, 2 Windows 98, 3 Windows Me, 4 other 9x, 5 NT 3,
// 6 NT 4, 7 Windows 2000, 8 XP, 9 other 5.x, 10 Vista, 11 Windows 7, 12 anything later or unknown.
int GetOSVersionClass();
// A description of the running Windows ("Microsoft Windows XP Service Pack 3", "Vista ..."),
// "Unknown" when the version cannot be read, empty for versions after Vista.
void BuildOSDescription(CString* out);
// TRUE when the description names Vista.
BOOL IsWindowsVista();

// The stored "WorkDir" of the host (the user's, else the machine's) when it names an existing
// folder, else the user's documents folder, else the temporary folder; with a trailing backslash.
void GetWorkDir(CString* out);
// The system's temporary folder with a trailing backslash; empty when it cannot be had.
void GetTempDir(CString* out);

// The answer of the network-sensing library's IsNetworkAlive; FALSE without the library.
BOOL CheckNetworkAlive();
// Hands the media-information component the host's registry root under HKEY_LOCAL_MACHINE.
// E_FAIL for a null object or one without the interface, else S_OK (its answer is not used).
HRESULT SetMediaInfoRegistryRoot(IUnknown* mediaInfo);
// TRUE when a program is registered for http and the quoted program path at the front of its
// command exists. Otherwise FALSE, after telling the user when showMessage is set.
BOOL CheckDefaultBrowser(BOOL showMessage);

// 1 "ENU", 2 "DEU", 3 "FRA", 4 "JPN", 5 "CHT" (without regard to case); 1 for any other code.
int LanguageCodeToIndex(const wchar_t* code);
// TRUE when the wrapped media object reports 7 for its property 3 (its media kind).
BOOL IsMediaObjKind7(const MediaObjWrapper* media);
