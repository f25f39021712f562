// File-system helpers: making folders exist, copying and emptying folder trees, temporary file
// names, and path checks. Fixed buffers hold MAX_PATH characters, terminator included. Junctions
// and symbolic links are never followed by the tree walks: a copy skips them, an emptying removes
// the link itself where the system can do that, and otherwise leaves it in place.
#pragma once

#include <afx.h>
#include <afxcoll.h>

// TRUE for a directory entry that a tree walk must never enter: a junction, a symbolic link or
// any other reparse point.
BOOL IsLinkEntry(const WIN32_FIND_DATAW& entry);
// Removes the link entry found at path itself, never its target: TRUE when it is gone. A reparse
// point that is not a junction or symbolic link (or, under Wine, a host link) is left in place.
BOOL RemoveLinkEntry(LPCWSTR path, const WIN32_FIND_DATAW& entry);

// Creates every missing folder named by path up to its last backslash (a folder path therefore
// needs its trailing backslash) and clears the attributes of path. TRUE when path exists at the
// end, so a file path gives FALSE unless the file exists.
BOOL EnsureFolderExists(LPCWSTR path);

// Copies the files and subfolders of source into target (both folders; a missing trailing
// backslash is added), overwriting files of the same name and keeping the target's other files.
// FALSE when source does not exist or target cannot be made; otherwise TRUE whatever single
// copies failed. Links are skipped, and so is target itself when it lies inside source.
BOOL CopyFolder(LPCWSTR source, LPCWSTR target);

// The per-user application-data folder of the host: CSIDL_APPDATA + "\Veltrane\Framewright\" +
// the HKLM host-key value "Version" + "\" (the last two only for a version that is a plain folder
// name), made to exist. FALSE only when the system has no such folder (or the path cannot fit).
BOOL GetUserAppDataFolder(LPWSTR out);

// GetTempFileName in the system's temporary folder; with unique 0 the system creates the file.
BOOL CreateTempFileName(LPCWSTR prefix, UINT unique, LPWSTR out);

// TRUE when the folder lists nothing but "." and ".."; FALSE for anything else, for a folder
// that cannot be listed and for an empty path.
BOOL IsFolderEmpty(LPCWSTR folder);

// Sends every entry of folder to the recycle bin through the shell (silently, no confirmation or
// error boxes) and, with removeFolder, then removes the folder. A failed entry does not stop the
// walk; an aborted shell operation shows "Cancel the operation!!". A subfolder that holds a link
// somewhere below is emptied entry by entry instead of being handed to the shell whole.
void DeleteFolderContents(LPCWSTR folder, BOOL removeFolder);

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
// Adds the files under path whose lower-cased extension occurs in extensions (a file without
// extension matches any list, nothing matches without a list) to files, searching subfolders
// when recurse is set; a path that is no folder is added as it stands. Returns files' size.
INT_PTR CollectFiles(LPCWSTR path, CStringArray& files, LPCWSTR extensions, BOOL recurse);

// Folder searches for the host's shared plug-ins and runtimes (empty texts when not found).
CString GetSharedPlugInFolder();
CString GetAudioEffectPlugInFolder();
CString GetDSPInfoFile(CString language);
CString GetPlugInHostPath();
CString GetMusicRuntimeFolder();
// A new folder in the user's documents, named after a unique temporary file made there.
CString GetUploadTimelineFolder();
