// What the test programs of one suite run share (one Wine prefix and server), and the CTest
// resource lock a program takes (RESOURCE_LOCK in its CMakeLists.txt) when it writes any of it or
// needs it to stay as it left it. CTest never runs two holders of a lock at once. docs/build.md
// has the same table.
//
//   shared                                                   lock        taken by
//   ------------------------------------------------------   ----------  --------------------------
//   the host key, HKCU and HKLM, and all below it (kHostKey): hostkey     helpers, langshift,
//     its own values ("WorkDir", "Version", "EnableMUI",                 registry, timecode,
//     "CurrentLang", "DisplayCurFrame", "SubtitleAsDVDType"),            skinbase, startup,
//     the module key of the caller "FWT9" ("\Plotdeck") and              the project programs,
//     the machine-wide profile keys ("\Plotdeck\Profile"),               the demo host,
//     the test automation's "\AutoTesting"                               burndrives, burndlg,
//                                                                         burnchecks, progressdlg,
//                                                                         fuzz_cardreader, musicdlg,
//                                                                         communityclients,
//                                                                         fuzz_webstorage, videoshare,
//                                                                         the video-sharing fuzz
//                                                                         targets
//   the player's key (kPlayerKey)                             hostkey     registry
//   the module key while no caller is named (kNoCallerKey)    defaultkey  registry_option
//   %TEMP%\DW_SUBTITLE.TMP and the work folder's temporary    cinebay     startup, the project
//     folders: whatever builds a Cinebay                                  programs, the demo host,
//                                                                         burndrives
//   the QuickTime version, HKLM "SOFTWARE\Apple Computer,    quicktime   smartsound, musicdlg, the demo host
//     Inc.\QuickTime" and its Wow6432Node twin
//   WinINet's preconfigured proxy (kInternetSettingsKey:      wininet     afx_web, community,
//     "ProxyEnable", "ProxyServer"), which ServiceStandIn                 upload, communityclients,
//     points at its server (WinInetProxy.h sets them), and the            the template-service,
//     template service's cache ("Veltrane\Quillshare Download"            upload-reply and web-
//     in the application data)                                            storage fuzz targets,
//                                                                         videoshare and the
//                                                                         video-sharing targets
//   the drive letters of the run's Wine prefix (its           dosdevices  burnchecks
//     dosdevices folder; ScratchDrive)
//   the audio preview player's class registration, which      audiopreview menumusic,
//     the no-player cases remove for a while                              audiopreview, the demo host
//   the package installer's HKLM "Fxsieve" value under the    fxsieve     importpage,
//     host's Quillshare key                                               the demo host
//   the http and https "open" commands (HKLM\Software\       browser     helpers, communityclients,
//     Classes\http(s)\shell\open\command; BrowserRecorder)            roomwindows
//
// Not shared, so no lock: the stand-in's test CA in the ROOT store (every program has a CA of its
// own and removes it).
//
// Also not shared: a window's order, the window under a point and activation belong to
// the Wine desktop; the X input focus, the pointer and the screen's pixels to the X display.
// Every program that shows a window has a desktop and a display of its own (rf_add_test's
// OWN_DESKTOP). ScratchFolder, ScratchRegKey and ModuleKey (a module key whose caller is unique to
// the test) are the test's own. The media-information (but for the audio preview player) and music-engine stand-ins' class
// registrations are written alike by every program and never removed. paths_tests' and
// burnchecks_tests' recycle bin is a folder of their own in the build (XDG_DATA_HOME).
#pragma once

namespace rf::test {

constexpr wchar_t kHostKey[] = L"Software\\Veltrane\\Framewright\\9.0";
constexpr wchar_t kPlayerKey[] = L"Software\\Veltrane\\Spinview";
constexpr wchar_t kNoCallerKey[] = L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\Default";
constexpr wchar_t kSubtitleFolderName[] = L"DW_SUBTITLE.TMP";
constexpr wchar_t kInternetSettingsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

}  // namespace rf::test
