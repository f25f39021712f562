/*
 * Turns Win32 error codes into CFileException causes and builds the message text for them.
 * ThrowOsError looks the code up in kErrorCauses and passes both code and cause to
 * AfxThrowFileException. GetErrorMessage later prefers the system's text for the code and falls
 * back on the cause, which is why the exception keeps both.
 */
#include "FileException.h"

IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {

struct ErrorCause { LONG error; int cause; };
// Several codes share a cause, so a cause cannot be turned back into its code. Each code appears
// once, so the order of the rows does not matter; a second row for the same code would never be
// reached.
const ErrorCause kErrorCauses[] = {
    {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
    {ERROR_PATH_NOT_FOUND, CFileException::badPath},
    {ERROR_INVALID_NAME, CFileException::badPath},
    {ERROR_BAD_PATHNAME, CFileException::badPath},
    {ERROR_INVALID_DRIVE, CFileException::badPath},
    {ERROR_BAD_NETPATH, CFileException::badPath},
    {ERROR_BAD_NET_NAME, CFileException::badPath},
    {ERROR_DIRECTORY, CFileException::badPath},
    {ERROR_FILENAME_EXCED_RANGE, CFileException::badPath},
    {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
    {ERROR_ACCESS_DENIED, CFileException::accessDenied},
    {ERROR_WRITE_PROTECT, CFileException::accessDenied},
    {ERROR_FILE_EXISTS, CFileException::accessDenied},
    {ERROR_ALREADY_EXISTS, CFileException::accessDenied},
    {ERROR_INVALID_HANDLE, CFileException::invalidFile},
    {ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir},
    {ERROR_CANNOT_MAKE, CFileException::directoryFull},
    {ERROR_SEEK, CFileException::badSeek},
    {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
    {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
    {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
    {ERROR_DISK_FULL, CFileException::diskFull},
    {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
    {ERROR_HANDLE_EOF, CFileException::endOfFile},
    {ERROR_CRC, CFileException::hardIO},
    {ERROR_READ_FAULT, CFileException::hardIO},
    {ERROR_WRITE_FAULT, CFileException::hardIO},
    {ERROR_GEN_FAILURE, CFileException::hardIO},
    {ERROR_SECTOR_NOT_FOUND, CFileException::hardIO},
    {ERROR_NOT_READY, CFileException::hardIO},
};

// Returns string literals, so the pointer stays valid and nobody frees it. genericException has no
// case and takes the default text, as would a new cause added to the enum without a case here.
LPCWSTR CauseText(int cause) {
    switch (cause) {
    case CFileException::none: return L"No error occurred.";
    case CFileException::fileNotFound: return L"The file could not be found.";
    case CFileException::badPath: return L"All or part of the path is invalid.";
    case CFileException::tooManyOpenFiles: return L"Too many files are open.";
    case CFileException::accessDenied: return L"Access to the file was denied.";
    case CFileException::invalidFile: return L"The file handle is invalid.";
    case CFileException::removeCurrentDir: return L"The current folder cannot be removed.";
    case CFileException::directoryFull: return L"The folder is full.";
    case CFileException::badSeek: return L"The file position could not be set.";
    case CFileException::hardIO: return L"A hardware error occurred.";
    case CFileException::sharingViolation: return L"The file is in use by another program.";
    case CFileException::lockViolation: return L"A locked region of the file was accessed.";
    case CFileException::diskFull: return L"The disk is full.";
    case CFileException::endOfFile: return L"The end of the file was reached.";
    default: return L"An unexpected file error occurred.";
    }
}

}  // namespace

CFileException::CFileException(int cause, LONG lOsError, LPCWSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

// A linear search where the first match wins. Code 0 is not in the table, so it gives
// genericException and not none.
int PASCAL CFileException::OsErrorToException(LONG lOsError) {
    for (const ErrorCause& e : kErrorCauses) {
        if (e.error == lOsError) return e.cause;
    }
    return genericException;
}

// Returns normally for 0, so a caller must be ready to continue after the call.
void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCWSTR lpszFileName) {
    if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT pnHelpContext) const {
    CString text;
    // The constructor's default of -1 means that no system error is known; it and 0 go straight to
    // the cause's text.
    if (m_lOsError > 0) {
        LPWSTR system = NULL;
        // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function allocates the text and stores its
        // address through the fifth argument, hence the cast of &system.
        // FORMAT_MESSAGE_IGNORE_INSERTS is needed because system texts may contain placeholders
        // such as %1 and no arguments are passed.
        const DWORD n = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
            static_cast<DWORD>(m_lOsError), 0, reinterpret_cast<LPWSTR>(&system), 0, NULL);
        if (n && system) text = system;
        // The system's buffer comes from LocalAlloc; it is released once text holds its own copy.
        if (system) ::LocalFree(system);
        // System messages usually end with a line break, which would otherwise stay in the middle
        // of a longer message.
        text.TrimRight();
    }
    // Also covers a code the system has no text for. With cause fileNotFound, m_lOsError -1 and
    // the name a.mpg, the result is "a.mpg: The file could not be found."
    if (text.IsEmpty()) text = CauseText(m_cause);
    if (!m_strFileName.IsEmpty()) text = m_strFileName + L": " + text;
    return CopyMessage(text, buffer, maxChars, pnHelpContext);
}

// Thrown as a pointer to a heap object, the MFC convention: handlers catch CFileException* and
// release it with Delete.
void AFXAPI AfxThrowFileException(int cause, LONG osError, LPCWSTR fileName) {
    throw new CFileException(cause, osError, fileName);
}
