// CFileException: why a file operation failed, the system error and the file's name.
#pragma once

#include "AfxString.h"
#include "Exception.h"

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCWSTR lpszArchiveName = NULL);

    // The cause that a Win32 error code stands for (genericException when none fits).
    static int PASCAL OsErrorToException(LONG lOsError);
    // Throws a CFileException for lOsError unless it is 0.
    static void PASCAL ThrowOsError(LONG lOsError, LPCWSTR lpszFileName = NULL);

    // The system's text for m_lOsError when there is one, else the cause's; the file name first.
    BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT pnHelpContext = NULL) const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};
