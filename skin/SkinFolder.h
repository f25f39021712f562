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
