// CFileHandle: keeps one file or folder open for as long as the object lives, so that other
// programs cannot delete, move or write it (as the share mode given says). A folder needs
// FILE_FLAG_BACKUP_SEMANTICS.
#pragma once

#include <windows.h>

#include "platform/base/Unique.h"

class CFileHandle {
public:
    // CreateFile(path, access, share, no security attributes, disposition, flags, no template).
    // A null path or a failed open holds nothing. The destructor closes what is held.
    CFileHandle(LPCWSTR path, DWORD access, DWORD shareMode, DWORD disposition, DWORD flagsAndAttributes);
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;

private:
    rf::UniqueHandle m_hFile;
};
