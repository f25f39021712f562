// Where the skin lies: the InterOp "SkinFolder", else "Skinpack\" beside the host program, else
// "Skinpack\" one level above it.
#pragma once

#include <afx.h>
#include <windows.h>

// Both write the folder (MAX_PATH characters at most; the fallbacks end in a backslash, the
// InterOp value is taken as it stands) into out[MAX_PATH] and return S_OK; E_FAIL with out
// untouched when no folder exists. Each keeps the folder it found and hands it out again while
// it still exists. UI thread only.
HRESULT GetLayoutFolder(LPWSTR out);
HRESULT GetSkinFolder(LPWSTR out);

// The folder the main panel and its panels take their layouts from: the InterOp "SkinFolder"
// when that folder exists, else "Skinpack\" one level above the host program's folder (whether it
// exists or not); with a trailing backslash. Read anew on every call.
CString GetPanelSkinFolder();
// A layout file in that folder.
CString GetPanelLayoutPath(LPCWSTR layoutFile);

// The full path of "Resource.h" in "Skinpack\" beside the host program or one level above it
// (the InterOp value is not read), into out[MAX_PATH]; E_FAIL with out untouched when neither
// exists. Cached like the folders.
HRESULT GetResourceHeaderPath(LPWSTR out);

// The new-style windows (CGNewBaseWnd) find their folders and "Resource.h" themselves, with
// caches of their own (the functions above keep theirs). The two folders resolve as
// GetLayoutFolder does. Same buffers and results as above.
HRESULT GetNewLayoutFolder(LPWSTR out);
HRESULT GetNewSkinFolder(LPWSTR out);
// The InterOp "SkinFolder" less its last element, plus "Resource.h": inside the folder for a value
// ending in a backslash, beside it otherwise; else "Skinpack\Resource.h" beside the host program,
// else one level above it. A cache that names an existing file comes first.
HRESULT GetNewResourceHeaderPath(LPWSTR out);
// Overwrite the matching cache; NULL, or a value too long to keep whole, empties it (the next
// call resolves anew).
void SetNewLayoutFolder(LPCWSTR value);
void SetNewSkinFolder(LPCWSTR value);
void SetNewResourceHeaderPath(LPCWSTR value);
