// Reader of the host's InterOp file: UTF-16LE lines of key '=' value, read anew on every lookup.
#pragma once

#include <windows.h>
#include <cstddef>

class CInterOpFile {
public:
    explicit CInterOpFile(LPCWSTR path);
    ~CInterOpFile();
    CInterOpFile(const CInterOpFile&) = delete;
    CInterOpFile& operator=(const CInterOpFile&) = delete;

    // Copies the value of the first line "key=value" into out[cchOut], cut to fit and always
    // terminated. FALSE only when the file cannot be opened or read; TRUE otherwise, with out
    // untouched when no line matches, so callers pre-fill their default.
    BOOL GetValue(LPCWSTR key, LPWSTR out, size_t cchOut = MAX_PATH) const;

    LPCWSTR GetPath() const { return m_path; }

private:
    WCHAR m_path[MAX_PATH];
};

// The module's InterOp reader: created by Create, deleted by Destroy or the object's destructor.
extern CInterOpFile* g_pInterOpFile;

// The InterOp value "Caller", which names a folder and a registry key, when it is one plain name:
// at most 64 characters, no '\\', '/', ':', "..", reserved or control character, no trailing dot
// or space. Anything else, a missing value and a missing reader give the empty text.
void GetCallerName(LPWSTR out, size_t cchOut);

// The module's registry key (relative to HKCU or HKLM), chosen by the InterOp value "Caller"
// (as GetCallerName gives it). The returned buffer is module-wide and rewritten by every call.
LPCWSTR GetRegistryBasePath();
