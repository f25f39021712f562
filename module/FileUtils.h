// Shared path, folder, drive and string helpers of the pages. Paths are wide strings; none of
// these keeps any state.
#pragma once

#include <afx.h>
#include <afxcoll.h>

// Space on the drive of path (its drive part, as _wsplitpath gives it, with a backslash): bytes
// available to the caller, total and free bytes. TRUE when GetDiskFreeSpaceEx succeeds; the out
// values (each may be null) are written only then.
BOOL GetDriveFreeSpace(LPCWSTR path, ULONGLONG* available, ULONGLONG* total, ULONGLONG* free);

// path without one trailing backslash (a root such as "C:\" keeps it).
CString RemoveBackslash(LPCWSTR path);
// path with a trailing backslash (an empty path stays empty).
CString AddBackslash(LPCWSTR path);
// path without its last element, as PathRemoveFileSpec leaves it.
CString GetParentFolder(LPCWSTR path);

// Creates path and every missing folder above it, root first. Returns the result of creating
// path itself: FALSE for a folder that already existed, and for a path of MAX_PATH characters
// or more.
BOOL CreateDirectoryTree(LPCWSTR path);

// Deletes everything below folder; folder itself stays. Stops with FALSE at the first file that
// cannot be deleted (what was deleted stays deleted); a subfolder that cannot be removed once
// empty is left. A junction or symbolic link is never entered: the link itself is removed, its
// target untouched. FALSE too for an empty path and for a folder that is itself a link; TRUE
// for a missing or empty folder.
BOOL DeleteDirectoryTree(LPCWSTR folder);

// The text before the first '|' of an engine media entry ("D:\clip.mpg|0003"), else the entry.
CString SplitIndexedPath(LPCWSTR entry);

// The file-system name (such as "NTFS") of the volume holding path, in out[length], cut to fit
// and terminated. The result of GetVolumeInformation; FALSE as well for a length of 0.
BOOL GetFileSystemName(LPCWSTR path, LPWSTR out, size_t length);

// Replaces every from in text by to, in place; returns the length of text (0 for null).
int ReplaceChar(LPWSTR text, WCHAR from, WCHAR to);

// Sorts strings ascending by ordinal, case-sensitive comparison and drops repeats; returns the
// new count.
INT_PTR SortUniqueStrings(CStringArray& strings);
