/*
 * Wraps a Win32 file handle and turns failed calls into file exceptions. Open is the exception to
 * that: it returns FALSE and fills pError, and the opening constructor converts this into a throw.
 * m_bCloseOnDelete records whether the object owns m_hFile; Open sets it, while a handle passed to
 * the constructor stays the caller's. Close reports a failure, Abort does not.
 */
#include "File.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {}

CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCWSTR lpszFileName, UINT nOpenFlags) : CFile() {
    // Open reports into this local, whose details are then thrown. The delegated constructor has
    // already finished, so the destructor runs on that throw and finds no handle to close.
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() {
    if (m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    DWORD access = GENERIC_READ;
    switch (nOpenFlags & 3) {
    case modeWrite: access = GENERIC_WRITE; break;
    case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default: break;
    }
    // Share 0 is exclusive: other opens fail while this handle is held.
    DWORD share = 0;
    switch (nOpenFlags & 0x70) {
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: break;
    }
    DWORD disposition = OPEN_EXISTING;
    // modeNoTruncate keeps the contents of an existing file; without it modeCreate empties the
    // file. Alone, without modeCreate, it has no effect.
    if (nOpenFlags & modeCreate) disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};

    const HANDLE h = lpszFileName ? ::CreateFileW(lpszFileName, access, share, &sa, disposition,
                                                  FILE_ATTRIBUTE_NORMAL, NULL)
                                  : INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE) {
        // With a NULL name CreateFileW was not called, so there is no last error to read.
        const LONG error = lpszFileName ? static_cast<LONG>(::GetLastError()) : ERROR_INVALID_NAME;
        if (pError) {
            pError->m_cause = CFileException::OsErrorToException(error);
            pError->m_lOsError = error;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    // The previous file is let go only after the new one has opened, so a failed Open leaves the
    // object as it was.
    Abort();
    m_hFile = h;
    m_bCloseOnDelete = TRUE;
    m_strFileName = lpszFileName;
    return TRUE;
}

// At the end of the file this returns fewer bytes than asked, or 0, without throwing.
UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0) return 0;
    DWORD read = 0;
    if (!::ReadFile(m_hFile, lpBuf, nCount, &read, NULL)) ThrowLastError();
    return read;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    DWORD written = 0;
    if (!::WriteFile(m_hFile, lpBuf, nCount, &written, NULL)) ThrowLastError();
    // A write that succeeds but comes up short is reported as a full disk.
    if (written < nCount) AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    const DWORD method = nFrom == current ? FILE_CURRENT : nFrom == end ? FILE_END : FILE_BEGIN;
    LARGE_INTEGER distance, position;
    distance.QuadPart = lOff;
    // An origin above end is rejected before the system call, so its error code is supplied here
    // instead of taken from GetLastError.
    if (nFrom > end || !::SetFilePointerEx(m_hFile, distance, &position, method)) {
        const LONG error = nFrom > end ? ERROR_INVALID_PARAMETER : static_cast<LONG>(::GetLastError());
        AfxThrowFileException(CFileException::badSeek, error, m_strFileName);
    }
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(m_hFile, &size)) ThrowLastError();
    return static_cast<ULONGLONG>(size.QuadPart);
}

ULONGLONG CFile::GetPosition() const {
    LARGE_INTEGER zero, position;
    zero.QuadPart = 0;
    // Moving by zero from the current position reports it without changing it.
    if (!::SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT)) ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

void CFile::Flush() {
    if (m_hFile == INVALID_HANDLE_VALUE) return;
    if (!::FlushFileBuffers(m_hFile)) ThrowLastError();
}

void CFile::Close() {
    if (m_hFile == INVALID_HANDLE_VALUE) return;
    const HANDLE h = m_hFile;
    const BOOL owned = m_bCloseOnDelete;
    // The members are cleared before CloseHandle, so if Close throws, the destructor does not
    // close the handle a second time. A handle that is not owned is only forgotten.
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    if (owned && !::CloseHandle(h)) ThrowLastError();
}

// Ignores the result of CloseHandle and does not throw, which lets the destructor and Open use it.
void CFile::Abort() {
    if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete) ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
}

void CFile::ThrowLastError() const {
    // Read the code first, since later calls could overwrite the thread's last error.
    const LONG error = static_cast<LONG>(::GetLastError());
    AfxThrowFileException(CFileException::OsErrorToException(error), error, m_strFileName);
}
