// The binary contract with the language-transfer library "LangshiftX64.dll": its two exports and
// the object they hand out, used through its virtual operations in declared order (slots 0 to 9).
// The object is not a COM object: slot 0 is an ordinary operation, and it has no virtual
// destructor (which would take slots of its own); ReleaseLangshift frees it.
#pragma once

#include <windows.h>

class ILangshift {
public:
    virtual void Reserved0() = 0;                                                  // 0, not used
    // Number of entries of the start-menu description.
    virtual int GetShortcutCount() = 0;                                            // 1
    virtual void Reserved2() = 0;                                                  // 2, not used
    // Entry index of the start-menu description: its name and its target (MAX_PATH each).
    virtual HRESULT GetShortcut(int index, LPWSTR name, LPWSTR target) = 0;        // 3
    // Makes a language of the resource description current; E_INVALIDARG for an unknown code.
    virtual HRESULT SetCurrentLanguage(LPCWSTR code) = 0;                          // 4
    // Full path of the current language's localized resource library (MAX_PATH).
    virtual HRESULT GetResourceDllPath(LPWSTR path) = 0;                           // 5
    // Code of the current language, such as "ENU" (MAX_PATH).
    virtual HRESULT GetCurrentLanguage(LPWSTR code) = 0;                           // 6
    virtual int GetNamedPathCount() = 0;                                           // 7
    // Entry index of the named-folder table: its name and its path (MAX_PATH each).
    virtual HRESULT GetNamedPath(int index, LPWSTR name, LPWSTR path) = 0;        // 8
    // Makes the system's default language current.
    virtual HRESULT ApplySystemDefaultLanguage() = 0;                              // 9

protected:
    ~ILangshift() = default;
};

// The version of this contract, passed as the last argument of GetLangshift.
constexpr int kLangshiftVersion = 1;

// GetLangshift(resource file, reference file, start-menu file, follow the system default,
// version): the object, or null when a description file cannot be read.
using GetLangshiftFn = ILangshift*(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, BOOL, int);
using ReleaseLangshiftFn = void(WINAPI*)(ILangshift*);
