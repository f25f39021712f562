// Folder trees: making folders exist, walking, copying and emptying them. Every walk goes through
// WalkFolder, which never enters a junction, a symbolic link or any other reparse point: a copy
// skips links, an emptying removes the link itself where the system can do that and otherwise
// leaves it in place. Fixed buffers hold MAX_PATH characters, terminator included.
#pragma once

#include <afx.h>
#include <afxcoll.h>

#include <functional>

// TRUE for a directory entry that a tree walk must never enter: a junction, a symbolic link or
// any other reparse point.
BOOL IsLinkEntry(const WIN32_FIND_DATAW& entry);
// TRUE for a directory entry that is a folder (a link to a folder included).
BOOL IsFolderEntry(const WIN32_FIND_DATAW& entry);
// TRUE when path (with or without its trailing backslash) is itself a link.
BOOL IsLinkPath(LPCWSTR path);
// Removes the link entry found at path itself, never its target: TRUE when it is gone. A reparse
// point that is not a junction or symbolic link (or, under Wine, a host link) is left in place.
BOOL RemoveLinkEntry(LPCWSTR path, const WIN32_FIND_DATAW& entry);

// What a walk does once its visitor has seen an entry.
enum class WalkStep {
    Next,   // on to the next entry; a folder is not entered
    Enter,  // a folder: walk its entries, then hand it to the leave visitor
    Stop,   // end the whole walk here
};
enum class WalkEnd { Done, Stopped, NotListed };

// path is the entry's full path, without a trailing backslash.
using WalkVisitor = std::function<WalkStep(const CString& path, const WIN32_FIND_DATAW& entry)>;

// Walks the entries of folder (trailing backslash optional) but "." and "..", depth first in
// listing order, and asks visit what to do with each. A folder that visit entered goes to leave
// (when given) after its own entries; leave may stop the walk too. Enter on a link or a file is
// taken as Next, so no walk ever passes through a link; an entered folder that cannot be listed
// counts as empty. NotListed when folder itself cannot be listed (nothing is visited then), and
// for an empty path, whose pattern would be the root of the current drive. A folder that is
// itself a link is walked: callers that must not do that ask IsLinkPath first.
WalkEnd WalkFolder(LPCWSTR folder, const WalkVisitor& visit, const WalkVisitor& leave = nullptr);

// Creates every missing folder named by path up to its last backslash (a folder path therefore
// needs its trailing backslash) and clears the attributes of path. TRUE when path exists at the
// end, so a file path gives FALSE unless the file exists.
BOOL EnsureFolderExists(LPCWSTR path);

// Copies the files and subfolders of source into target (both folders; a missing trailing
// backslash is added), overwriting files of the same name and keeping the target's other files.
// FALSE when source does not exist or target cannot be made; otherwise TRUE whatever single
// copies failed. Links are skipped, and so is target itself when it lies inside source.
BOOL CopyFolder(LPCWSTR source, LPCWSTR target);

// Creates path and every missing folder above it, root first. Returns the result of creating
// path itself: FALSE for a folder that already existed, and for a path of MAX_PATH characters
// or more.
BOOL CreateDirectoryTree(LPCWSTR path);

// Deletes everything below folder; folder itself stays. Stops with FALSE at the first file that
// cannot be deleted (what was deleted stays deleted); a subfolder that cannot be removed once
// empty is left. A junction or symbolic link is never entered: the link itself is removed
// (RemoveLinkEntry), its target untouched. FALSE too for an empty path and for a folder that is
// itself a link; TRUE for a missing or empty folder.
BOOL DeleteDirectoryTree(LPCWSTR folder);

// TRUE when the folder lists nothing but "." and ".."; FALSE for anything else, for a folder
// that cannot be listed and for an empty path.
BOOL IsFolderEmpty(LPCWSTR folder);

// Sends every entry of folder to the recycle bin through the shell (silently, no confirmation or
// error boxes) and, with removeFolder, then removes the folder. A failed entry does not stop the
// walk; an aborted shell operation shows "Cancel the operation!!". A subfolder that holds a link
// somewhere below is emptied entry by entry instead of being handed to the shell whole, and a
// link itself goes through RemoveLinkEntry. A folder that is itself a link is left as it is.
void DeleteFolderContents(LPCWSTR folder, BOOL removeFolder);

// Adds the files under path whose lower-cased extension occurs in extensions (a file without
// extension matches any list, nothing matches without a list) to files, searching subfolders
// when recurse is set; a path that is no folder is added as it stands. Returns files' size.
INT_PTR CollectFiles(LPCWSTR path, CStringArray& files, LPCWSTR extensions, BOOL recurse);

