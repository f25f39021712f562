// The language-transfer library Langshift ("LangshiftX64.dll"): the user-interface language, the
// localized resource library and a table of named folders. The module runs without it: every
// operation that needs it answers a failure or an empty result while it is not loaded. The same
// source keeps the language folder, the (never set) working folder and finds a module's folder.
// UI thread only.
#pragma once

#include <afx.h>

// Loads the library unless the machine-wide "EnableMUI" is 0 (a missing value is written as 1)
// and tells it the user's language. S_OK also when "EnableMUI" is 0; E_UNEXPECTED when the
// library is found nowhere; E_FAIL when it cannot be loaded or refuses its description files.
HRESULT LoadLangshift();
// Frees the library's object and the library; E_FAIL when it was not loaded.
HRESULT UnloadLangshift();

// The current language code into out (MAX_PATH); E_FAIL without the library.
HRESULT GetCurrentLanguage(LPWSTR out);
// The localized resource library's path; empty without the library.
CString GetResourceDllPath();
// The resource library by its full path (the host program's "FWrt.dll" without the library);
// null when it cannot be loaded. The caller frees it.
HMODULE LoadLocalizedResourceDll();
// Forwards to the library; 0 or E_FAIL without it.
int CallLangshiftSlot1();
HRESULT CallLangshiftSlot3(int index, LPWSTR first, LPWSTR second);
HRESULT SetCurrentLanguage(LPCWSTR code);
HRESULT ApplySystemDefaultLanguage();
// The path (MAX_PATH) of the first named-folder entry whose name equals name ignoring case.
HRESULT GetNamedPath(LPCWSTR name, LPWSTR out);

// *chosen = 0 when the user follows the system's default language ("IsSystemDefault" set), else 1.
HRESULT IsUserLanguageChosen(BOOL* chosen);
// Stores "IsSystemDefault" = 0 for chosen 1 and 1 for anything else.
void SetUserLanguageChosen(BOOL chosen);

// Named paths with their fall-backs.
CString GetHelpFilePath();             // "Help", else the host program's "Framewright.chm"
CString GetProfilesFolder();           // "Profiles", else the host program's folder + "Profiles"
CString GetPromotionFolder();          // "POU", else the host program's folder + "Promotion\"
CString GetTitleTemplateFileName();    // "TitleTemplate.xml"
CString GetObjectTemplateFileName();   // "objectTemplate.xml"
CString GetCharTemplateFolder();       // "CharTemplate\<language>\", or "CharTemplate\"
CString GetPlugInFolder();             // "PlugIn" with a trailing backslash; empty without it
CString GetSkinPath();                 // "Skin" with a trailing backslash; empty without it
CString GetFontDialogResourcePath();   // "QVFontDlg"; empty without it
CString GetInsetsmithResourcePath();   // "Insetsmith"; empty without it
CString GetLayoutloomResourcePath();   // "LayoutloomRC"; empty without it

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
