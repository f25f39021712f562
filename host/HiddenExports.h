// The stand-in libraries' "missing export" switch: the name in the library's own export table
// loses its last character, so a lookup by the real name finds nothing (the table stays sorted:
// neighbours differ earlier). Callers hold their own lock around it.
#pragma once

#include <windows.h>

#include <cstring>
#include <vector>

namespace rf::standin {

class HiddenExports {
public:
    // Hides the export name of module; FALSE when there is no such export or it cannot be patched.
    BOOL Hide(HMODULE module, const char* name) {
        if (!module || !name) return FALSE;
        char* entry = Find(module, name);
        if (!entry) return FALSE;
        char* last = entry + strlen(entry) - 1;
        const char original = *last;
        if (!Patch(last, original == '_' ? '~' : '_')) return FALSE;
        m_hidden.push_back(Entry{entry, original});
        return TRUE;
    }

    // Every hidden name as it was.
    void RestoreAll() {
        for (const Entry& hidden : m_hidden) Patch(hidden.name + strlen(hidden.name) - 1, hidden.original);
        m_hidden.clear();
    }

private:
    struct Entry {
        char* name;
        char original;
    };

    static char* Find(HMODULE module, const char* wanted) {
        auto* base = reinterpret_cast<BYTE*>(module);
        auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
        auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
        auto* exports = reinterpret_cast<IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
        auto* names = reinterpret_cast<DWORD*>(base + exports->AddressOfNames);
        for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
            char* name = reinterpret_cast<char*>(base + names[i]);
            if (strcmp(name, wanted) == 0) return name;
        }
        return nullptr;
    }

    static bool Patch(char* at, char value) {
        DWORD old = 0;
        if (!VirtualProtect(at, 1, PAGE_READWRITE, &old)) return false;
        *at = value;
        VirtualProtect(at, 1, old, &old);
        return true;
    }

    std::vector<Entry> m_hidden;
};

}  // namespace rf::standin
