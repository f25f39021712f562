// The language-transfer library Langshift ("LangshiftX64.dll"): the user-interface language, the
// localized resource library and a table of named folders. The module runs without it: every
// operation that needs it answers a failure or an empty result while it is not loaded. The same
// source keeps the language folder, the (never set) working folder and finds a module's folder.
#pragma once

#include <windows.h>

// Copies at most MAX_PATH - 1 characters of folder.
void SetLanguageFolder(LPCWSTR folder);
// out of MAX_PATH characters; empty before Create set the folder.
void GetLanguageFolder(LPWSTR out);
// Keeps at most MAX_PATH - 1 characters and adds a backslash when there is room.
void SetWorkingFolder(LPCWSTR folder);
// Copies the working folder into out[length] (cut, terminated) when one is set; otherwise out
// keeps what it held.
void GetWorkingFolder(LPWSTR out, size_t length);
// The drive and folder of module's file (null: the host program), with the trailing backslash,
// written into out[length]; returns out.
LPWSTR GetModuleFolder(HMODULE module, LPWSTR out, DWORD length);
