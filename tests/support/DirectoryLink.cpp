/*
 * Makes a folder link in one of two ways and remembers which, because removal must match. A
 * junction is tried first; if that fails, the host's ln makes a symbolic link, provided both paths
 * have a host name. m_made records whether there is a link to remove, and m_hostLink picks between
 * the host's rm and RemoveDirectoryW.
 */
#include "tests/support/DirectoryLink.h"

#include "tests/support/HostCommand.h"

#include "platform/base/Unique.h"

#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <vector>

namespace rf::test {
namespace {

bool IsLinkNow(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool Gone(const std::wstring& path) {
    WIN32_FIND_DATAW fd;
    UniqueFind find(::FindFirstFileW(path.c_str(), &fd));
    return !find;
}

// The mount-point reparse buffer: tag, lengths, then the NT target and the printed target.
bool MakeJunction(const std::wstring& link, const std::wstring& target) {
    if (!::CreateDirectoryW(link.c_str(), nullptr)) return false;
    // Backup semantics are required to open a folder at all; the other flag opens the folder
    // itself instead of following a link.
    UniqueHandle dir(::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    bool ok = false;
    if (dir) {
        const std::wstring nt = L"\\??\\" + target;
        const WORD ntBytes = static_cast<WORD>(nt.size() * sizeof(wchar_t));
        const WORD printBytes = static_cast<WORD>(target.size() * sizeof(wchar_t));
        // Each name is followed by a two-byte terminator that its own length leaves out. For the
        // target C:\T that is 16 + 2 + 8 + 2 = 28 bytes.
        const WORD pathBytes = ntBytes + 2 + printBytes + 2;
        std::vector<BYTE> buffer(8 + 8 + pathBytes, 0);
        BYTE* p = buffer.data();
        const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
        // Counts what follows the first 8 bytes: the four offsets and lengths, then the names.
        // C:\T gives 36 in a buffer of 44.
        const WORD dataLength = static_cast<WORD>(8 + pathBytes);
        // Offset and length of the NT name, then of the printed one, in bytes from the start of
        // the names: 0, 16, 18, 8 for C:\T.
        const WORD offsets[4] = {0, ntBytes, static_cast<WORD>(ntBytes + 2), printBytes};
        memcpy(p, &tag, 4);
        memcpy(p + 4, &dataLength, 2);
        memcpy(p + 8, offsets, 8);
        memcpy(p + 16, nt.data(), ntBytes);
        memcpy(p + 16 + ntBytes + 2, target.data(), printBytes);
        DWORD returned = 0;
        ok = ::DeviceIoControl(dir.get(), FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()),
                               nullptr, 0, &returned, nullptr) != FALSE;
    }
    // The handle shares nothing, so the folder can't be removed until it is closed.
    dir.reset();
    // Takes the empty folder away again, leaving the name free for ln.
    if (!ok) ::RemoveDirectoryW(link.c_str());
    return ok;
}

}  // namespace

DirectoryLink::DirectoryLink(const std::wstring& link, const std::wstring& target) : m_link(link) {
    if (MakeJunction(link, target)) {
        m_made = IsLinkNow(link);
        return;
    }
    const std::string unixLink = UnixFileName(link);
    const std::string unixTarget = UnixFileName(target);
    if (unixLink.empty() || unixTarget.empty()) return;
    m_hostLink = true;
    m_made = RunHostProgram("/bin/ln", " -s" + QuotedArg(unixTarget) + QuotedArg(unixLink),
                            [&] { return IsLinkNow(link); });
}

DirectoryLink::~DirectoryLink() { Remove(); }

bool DirectoryLink::Remove() {
    // Nothing to remove counts as success, which also makes the destructor harmless after an
    // explicit Remove.
    if (!m_made) return true;
    if (m_hostLink) {
        m_made = !RunHostProgram("/bin/rm", QuotedArg(UnixFileName(m_link)), [&] { return Gone(m_link); });
    } else {
        // Deletes the junction and leaves the target's contents alone. On failure m_made stays
        // true, so a later call tries again.
        m_made = !::RemoveDirectoryW(m_link.c_str());
    }
    return !m_made;
}

}  // namespace rf::test
