// A folder reached as a drive letter ("X:\"), for code that must work on a drive of its own (a
// memory card). Under Wine a drive is a symbolic link in the prefix's dosdevices folder, which
// Wine reads on every path it resolves: the link made with the host's ln takes file operations
// and free-space queries at once. The drive mask and the drive type do not follow it; tests
// answer those through the code's own seam. The link (never the folder) goes with the object.
// The prefix is the run's: programs that make one take the CTest resource lock "dosdevices"
// (tests/support/SharedState.h).
#pragma once

#include <string>

namespace rf::test {

class ScratchDrive {
public:
    // letter must be free in the prefix; folder is an existing folder.
    ScratchDrive(wchar_t letter, const std::wstring& folder);
    ~ScratchDrive();
    ScratchDrive(const ScratchDrive&) = delete;
    ScratchDrive& operator=(const ScratchDrive&) = delete;

    // True while "X:\" reaches the folder.
    bool Made() const { return m_made; }
    // "X:\".
    std::wstring Root() const { return std::wstring(1, m_letter) + L":\\"; }

private:
    std::string m_link;   // the host path of the link
    wchar_t m_letter;
    bool m_made = false;
};

}  // namespace rf::test
