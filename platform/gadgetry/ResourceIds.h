// The control ids of a Skinpack's "Resource.h". The file is at once a C header the module
// compiles and the map CGadgetry::CreateCtrl reads at run time, so both must read it alike:
// only lines "#define NAME VALUE" count, VALUE a decimal or 0x hexadecimal number, optionally in
// parentheses, 1 to 65535; CR, LF and CR LF all end a line, and comments are removed and
// continued lines joined first, as the compiler does. Anything else (function-like macros, octal or suffixed numbers, expressions,
// other directives) defines no id. The first definition of a name wins. docs/gadgetry.md.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <unordered_map>

class CResourceIds {
public:
    // Largest "Resource.h" read; a bigger file is refused.
    static constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;

    // Parses header text (ASCII or UTF-8, a byte-order mark allowed), adding to what is there.
    void Parse(const char* text, size_t length);

    // The id of a name, compared with case as the compiler does; 0 when it is not defined.
    UINT Find(LPCWSTR name) const;
    size_t GetCount() const { return m_ids.size(); }

private:
    std::unordered_map<std::string, UINT> m_ids;
};

// Reads a "Resource.h" file. The parsed map is kept per full path and reused while the file's
// size and last-write time stay the same. Fails (HRESULT_FROM_WIN32 of the open error) when the
// file cannot be read, E_FAIL when it is larger than kMaxFileBytes; *ids is set only on success.
HRESULT LoadResourceIds(LPCWSTR path, std::shared_ptr<const CResourceIds>* ids);
