// The module's texts by IDS name, from the XML language files in the host's language folder:
// "common.xml" first, then "Reelforge.xml"; the burn engine's error texts from
// "QVAECBSError.xml". Each file is parsed again only when its size or last-write time changed,
// so an edited file shows at the next lookup while start-up's hundreds of lookups parse once.
#pragma once

#include <afx.h>
#include <windows.h>

#include <memory>
#include <string>

class CLangStringTable {
public:
    // path: the language folder with its trailing backslash (a path without one names a file
    // or folder inside the language folder). option is kept for the caller; lookups ignore it.
    CLangStringTable(LPCWSTR path, int option);
    ~CLangStringTable();
    CLangStringTable(const CLangStringTable&) = delete;
    CLangStringTable& operator=(const CLangStringTable&) = delete;

    // The text for id, or id itself when no file has it (names compare without case). The
    // pointer is valid until the next GetString call: a caller that needs two texts at once
    // copies the first (or uses CopyString).
    LPCWSTR GetString(LPCWSTR id);
    // GetString(id) into buffer[max], cut and terminated; S_OK. E_FAIL with the (empty) id
    // copied when the text is empty, which only an empty id gives.
    HRESULT CopyString(LPCWSTR id, LPWSTR buffer, int max);

    // The description of the engine error key ("e80004005"), else its name, else key itself.
    // A text from the file stays valid until the next GetErrorString call.
    LPCWSTR GetErrorString(LPCWSTR key);
    HRESULT CopyErrorString(LPCWSTR key, LPWSTR buffer, int max);

private:
    struct Files;

    WCHAR m_path[MAX_PATH];
    int m_option;
    std::wstring m_errorCache;
    std::wstring m_textCache;
    std::unique_ptr<Files> m_files;
};

// The module's language table: created by Create, deleted by Destroy or the object's destructor.
extern CLangStringTable* g_pLangStringTable;

// The text of id in the module's language table; id itself while no table exists.
CString LangText(LPCWSTR id);
