// Paths and the folders the module works in: what exists at a path, trailing backslashes,
// splitting and quoting, checks of a path to read or to write, shortcuts, drive facts, and the
// work, temporary, application-data, program and plug-in folders of the host. Fixed buffers hold
// MAX_PATH characters, terminator included. None of these keeps any state.
#pragma once

#include <afx.h>

// What the file system holds at path, by GetFileAttributes: anything, a folder, a file (no
// folder). FALSE for a null or empty path.
BOOL PathExists(LPCWSTR path);
BOOL IsExistingFolder(LPCWSTR path);
BOOL IsExistingFile(LPCWSTR path);

// Whether name, taken from outside, can stand as one file or folder name inside a folder and
// name nothing else: 1 to maxLength characters; no control character, separator, drive colon,
// wildcard or other character a file name cannot hold; not "." or ".."; no trailing dot or space
// (Windows would drop them); not a device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$,
// CONOUT$, with or without an extension).
BOOL IsSafePathComponent(LPCWSTR name, size_t maxLength);

// Whether path, made absolute, lies strictly below folder (also made absolute): a different,
// longer path that starts with folder plus a backslash, letter case ignored. FALSE for empty
// texts and for paths that cannot be made absolute.
BOOL IsPathBelowFolder(LPCWSTR path, LPCWSTR folder);

// path without one trailing backslash (a root such as "C:\" keeps it).
CString RemoveBackslash(LPCWSTR path);
// path with a trailing separator: a backslash unless it already ends in one (or in '/'); an
// empty path stays empty.
CString AddBackslash(LPCWSTR path);
// path without its last element, as PathRemoveFileSpec leaves it.
CString GetParentFolder(LPCWSTR path);

// The text before the first '|' of an engine media entry ("D:\clip.mpg|0003"), else the entry.
CString SplitIndexedPath(LPCWSTR entry);

// The file-system name (such as "NTFS") of the volume holding path, in out[length], cut to fit
// and terminated. The result of GetVolumeInformation; FALSE as well for a length of 0.
BOOL GetFileSystemName(LPCWSTR path, LPWSTR out, size_t length);

// File name and extension of path (out of MAX_PATH characters).
void GetFileNameWithExt(LPCWSTR path, LPWSTR out);
// Drive and folder of path with the trailing backslash (out of MAX_PATH characters).
void GetDriveAndDir(LPCWSTR path, LPWSTR out);
// path in double quotation marks; FALSE when outLength is below the path's length + 3.
BOOL QuotePath(LPCWSTR path, LPWSTR out, size_t outLength);
// Canonical form of path (MAX_PATH buffer, in and out) when it names a file that can be opened
// for reading; FALSE (path untouched) otherwise.
BOOL CanonicalizeReadablePath(LPWSTR path);
// Checks path (MAX_PATH buffer, in and out) as the name of a file to write: its folder exists,
// its name is valid, extension (when given) is appended unless present, and an existing entry of
// that name is neither a folder nor read-only. TRUE with the canonical path written back.
BOOL ValidateOutputPath(LPWSTR path, LPCWSTR extension);

// The target of a ".lnk" shortcut; any other path, or a shortcut that cannot be resolved, comes
// back unchanged.
CString ResolveShortcut(LPCWSTR path);

// Space on the drive of path (its drive part, as _wsplitpath gives it, with a backslash): bytes
// available to the caller, total and free bytes. TRUE when GetDiskFreeSpaceEx succeeds; the out
// values (each may be null) are written only then.
BOOL GetDriveFreeSpace(LPCWSTR path, ULONGLONG* available, ULONGLONG* total, ULONGLONG* free);

// The stored "WorkDir" of the host (the user's, else the machine's) when it names an existing
// folder, else the user's documents folder, else the temporary folder; with a trailing backslash.
void GetWorkDir(CString* out);
// The system's temporary folder with a trailing backslash; empty when it cannot be had.
void GetTempDir(CString* out);

// The per-user application-data folder of the host: CSIDL_APPDATA + "\Veltrane\Framewright\" +
// the HKLM host-key value "Version" + "\" (the last two only for a version that is a plain folder
// name), made to exist. FALSE only when the system has no such folder (or the path cannot fit).
BOOL GetUserAppDataFolder(LPWSTR out);

// GetTempFileName in the system's temporary folder; with unique 0 the system creates the file.
BOOL CreateTempFileName(LPCWSTR prefix, UINT unique, LPWSTR out);

// The folder of the host program (the process's main module) with its trailing backslash.
CString GetHostProgramFolder();

// Folder searches for the host's shared plug-ins and runtimes (empty texts when not found).
CString GetSharedPlugInFolder();
CString GetAudioEffectPlugInFolder();
CString GetDSPInfoFile(CString language);
CString GetPlugInHostPath();
CString GetMusicRuntimeFolder();
// A new folder in the user's documents, named after a unique temporary file made there.
CString GetUploadTimelineFolder();
