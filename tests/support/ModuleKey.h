// A private module key for a test: an InterOp file whose "Caller" is unique, installed as the
// module's InterOp reader, so GetRegistryBasePath names a key no other test uses. The key is
// removed under both roots before and after.
#pragma once

#include "core/InterOpFile.h"
#include "tests/support/Scratch.h"

#include <memory>
#include <string>

namespace rf::test {

class ModuleKey {
public:
    ModuleKey();
    ~ModuleKey();
    ModuleKey(const ModuleKey&) = delete;
    ModuleKey& operator=(const ModuleKey&) = delete;

    // The module key, as GetRegistryBasePath gives it, under either root.
    const std::wstring& Path() const { return m_path; }
    const ScratchFolder& Folder() const { return m_folder; }
    // Writes the key's InterOp file anew: its "Caller", then lines ("Name=value\n" each), which
    // the module reads at its next lookup.
    bool WriteInterOp(const std::wstring& lines = L"") const;

private:
    ScratchFolder m_folder;
    std::wstring m_caller;
    std::wstring m_path;
    std::unique_ptr<CInterOpFile> m_reader;
};

}  // namespace rf::test
