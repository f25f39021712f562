// CFileFind: a folder walk over FindFirstFile/FindNextFile. FindFile starts the walk, and each
// FindNextFile makes the next entry current; it returns FALSE when the entry it just made current
// is the last one, which is still valid, so the loop
//     for (BOOL more = f.FindFile(p); more;) { more = f.FindNextFile(); ...use f... }
// sees every entry, "." and ".." included.
#pragma once

#include "AfxString.h"
#include "Object.h"

#include "base/Unique.h"

class CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind();
    ~CFileFind() override;

    // NULL means "*.*" in the current folder. FALSE (GetLastError says why) when nothing matches.
    virtual BOOL FindFile(LPCWSTR pstrName = NULL, DWORD dwUnused = 0);
    virtual BOOL FindNextFile();
    void Close();

    ULONGLONG GetLength() const;
    virtual CString GetFileName() const;
    // The folder of the pattern (full path, trailing backslash) plus the entry's name.
    virtual CString GetFilePath() const;
    virtual CString GetRoot() const;
    virtual BOOL GetLastWriteTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetLastAccessTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetCreationTime(FILETIME* pTimeStamp) const;

    // "." or ".." entries.
    BOOL IsDots() const;
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
    virtual BOOL MatchesMask(DWORD dwMask) const;

private:
    BOOL CopyTime(const FILETIME& source, FILETIME* pTimeStamp) const;

    rf::UniqueFind m_hFind;
    WIN32_FIND_DATAW m_found;   // the current entry
    WIN32_FIND_DATAW m_next;    // the one FindNextFile makes current
    BOOL m_bHasFound;
    BOOL m_bHasNext;
    CString m_strRoot;
};
