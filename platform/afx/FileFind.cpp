/*
 * Walks the matches of a pattern while reading one entry ahead. FindFile fills only m_next, so the
 * getters report nothing until the first FindNextFile moves that entry to m_found and reads
 * another. The read-ahead is how FindNextFile knows that the current entry is the last.
 */
#include "FileFind.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind() : m_found(), m_next(), m_bHasFound(FALSE), m_bHasNext(FALSE) {}

CFileFind::~CFileFind() = default;

BOOL CFileFind::FindFile(LPCWSTR pstrName, DWORD dwUnused) {
    (void)dwUnused;
    // Ends an earlier walk first, so a failed search leaves no old entry or root behind.
    Close();
    const LPCWSTR pattern = pstrName ? pstrName : L"*.*";
    m_hFind.reset(::FindFirstFileW(pattern, &m_next));
    if (!m_hFind) return FALSE;
    m_bHasNext = TRUE;

    WCHAR full[MAX_PATH * 4];
    LPWSTR namePart = NULL;
    const DWORD n = ::GetFullPathNameW(pattern, ARRAYSIZE(full), full, &namePart);
    // A result at or above the buffer size means the path did not fit; the pattern is then used as
    // given.
    m_strRoot = (n && n < ARRAYSIZE(full)) ? CString(full) : CString(pattern);
    // For "C:\clips\*.mpg" the slash is at 8 and Left(9) keeps "C:\clips\". With no slash, -1 + 1
    // gives an empty root.
    const int slash = std::max(m_strRoot.ReverseFind(L'\\'), m_strRoot.ReverseFind(L'/'));
    m_strRoot = m_strRoot.Left(slash + 1);
    return TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (!m_bHasNext) return FALSE;
    m_found = m_next;
    m_bHasFound = TRUE;
    m_bHasNext = ::FindNextFileW(m_hFind.get(), &m_next);
    return m_bHasNext;
}

void CFileFind::Close() {
    m_hFind.reset();
    m_bHasFound = m_bHasNext = FALSE;
    m_strRoot.Empty();
}

ULONGLONG CFileFind::GetLength() const {
    if (!m_bHasFound) return 0;
    // The cast must come before the shift, since a 32-bit value cannot be shifted by 32. High 1
    // and low 5 give 4294967301.
    return (static_cast<ULONGLONG>(m_found.nFileSizeHigh) << 32) | m_found.nFileSizeLow;
}

CString CFileFind::GetFileName() const { return m_bHasFound ? CString(m_found.cFileName) : CString(); }

CString CFileFind::GetFilePath() const { return m_bHasFound ? m_strRoot + m_found.cFileName : CString(); }

CString CFileFind::GetRoot() const { return m_strRoot; }

BOOL CFileFind::CopyTime(const FILETIME& source, FILETIME* pTimeStamp) const {
    if (!m_bHasFound || !pTimeStamp) return FALSE;
    *pTimeStamp = source;
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const { return CopyTime(m_found.ftLastWriteTime, pTimeStamp); }
BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const { return CopyTime(m_found.ftLastAccessTime, pTimeStamp); }
BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const { return CopyTime(m_found.ftCreationTime, pTimeStamp); }

BOOL CFileFind::IsDots() const {
    if (!IsDirectory()) return FALSE;
    const wchar_t* n = m_found.cFileName;
    // Each test guards the next read, so a one-character name is not read past its NUL.
    return n[0] == L'.' && (n[1] == L'\0' || (n[1] == L'.' && n[2] == L'\0'));
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const {
    // One matching bit is enough when the mask combines several attributes.
    return m_bHasFound && (m_found.dwFileAttributes & dwMask) ? TRUE : FALSE;
}
