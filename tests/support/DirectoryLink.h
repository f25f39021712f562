// A directory link for tests of code that must not follow links. On Windows it is a junction
// (FSCTL_SET_REPARSE_POINT). Wine 8 supports neither junctions nor CreateSymbolicLink, but it
// reports a host symbolic link to a folder as FILE_ATTRIBUTE_DIRECTORY | REPARSE_POINT (with no
// reparse tag), so there the link is made with the host's own ln. Wine also follows such a link
// when asked to delete it, so the link is removed with the host's rm as well.
#pragma once

#include <string>

namespace rf::test {

class DirectoryLink {
public:
    // link must not exist; target is an existing folder. Neither ends with a backslash.
    DirectoryLink(const std::wstring& link, const std::wstring& target);
    ~DirectoryLink();
    DirectoryLink(const DirectoryLink&) = delete;
    DirectoryLink& operator=(const DirectoryLink&) = delete;

    // True when the link exists and the system reports it as a reparse point.
    bool Made() const { return m_made; }
    // Removes the link itself (never the target); true when it is gone.
    bool Remove();

private:
    std::wstring m_link;
    bool m_made = false;
    bool m_hostLink = false;
};

}  // namespace rf::test
