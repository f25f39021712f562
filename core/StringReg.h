// Text registry values. StringReg keeps its text as a REG_SZ of exactly 2048 bytes (the whole
// 1024-character field, zeros behind the text); StringRegEx keeps it as a REG_BINARY blob protected
// for the current Windows user. Texts are cut to 1023 characters.
#pragma once

#include <afx.h>
#include <windows.h>
#include <wincrypt.h>
#include <dpapi.h>

class StringReg {
public:
    StringReg();
    StringReg(HKEY root, LPCWSTR key, LPCWSTR valueName, BOOL autoSave, BOOL fallbackToMachine);
    virtual ~StringReg() = default;
    StringReg(const StringReg&) = default;
    StringReg& operator=(const StringReg&) = default;

    // Reads at most 2048 bytes; a failed read looks under HKEY_LOCAL_MACHINE only when the object
    // was built with fallbackToMachine. FALSE leaves the text as it was.
    BOOL Load();
    BOOL Save() const;

    LPCWSTR GetString() const { return m_szValue; }
    BOOL IsEmpty() const { return m_szValue[0] == L'\0'; }
    int GetLength() const;
    // Copies the text (cut to fit) and writes it at once with auto-save.
    StringReg& Set(const CString& text) { return Set(text.GetString()); }
    StringReg& Set(LPCWSTR text);
    // Exact, case-sensitive.
    BOOL Equals(const CString& text) const { return Equals(text.GetString()); }
    BOOL Equals(LPCWSTR text) const;

private:
    BOOL m_bAutoSave = FALSE;
    BOOL m_bFallbackToMachine = TRUE;
    WCHAR m_szKey[512] = L"";
    WCHAR m_szValueName[128] = L"";
    HKEY m_hRoot = HKEY_LOCAL_MACHINE;
    WCHAR m_szValue[1024] = L"";
};

// The data-protection calls StringRegEx makes; they default to the system's, and tests replace
// them to stand for a service that refuses.
struct DataProtectionCalls {
    decltype(&::CryptProtectData) protect;
    decltype(&::CryptUnprotectData) unprotect;
};
extern DataProtectionCalls g_dataProtection;

class StringRegEx {
public:
    StringRegEx();
    StringRegEx(HKEY root, LPCWSTR key, LPCWSTR valueName, BOOL autoSave);
    virtual ~StringRegEx();
    StringRegEx(const StringRegEx&) = delete;
    StringRegEx& operator=(const StringRegEx&) = delete;

    // Reads the blob (under HKEY_LOCAL_MACHINE when the user has none) and unprotects it. Data
    // that cannot be unprotected is never taken as text: the text becomes empty and Load FALSE.
    // A blob whose framing is inconsistent (too short for its header, a length inside it past
    // its end) counts as such and never reaches the system's unprotect.
    BOOL Load();
    // Writes the protected text. An empty text removes the stored value; when protection fails
    // nothing is written and Save is FALSE, so a secret never reaches the registry in the clear.
    BOOL Save() const;
    // Removes the stored value; TRUE when the key could be opened.
    BOOL Delete() const;

    LPCWSTR GetString() const { return m_szValue; }
    BOOL IsEmpty() const { return m_szValue[0] == L'\0'; }
    int GetLength() const;
    StringRegEx& Set(const CString& text) { return Set(text.GetString()); }
    StringRegEx& Set(LPCWSTR text);
    BOOL Equals(const CString& text) const { return Equals(text.GetString()); }
    BOOL Equals(LPCWSTR text) const;

private:
    BOOL LoadFrom(HKEY root, BOOL* read);

    BOOL m_bAutoSave = FALSE;
    WCHAR m_szKey[512] = L"";
    WCHAR m_szValueName[128] = L"";
    HKEY m_hRoot = HKEY_LOCAL_MACHINE;
    WCHAR m_szValue[1024] = L"";
};
