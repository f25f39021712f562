// CArchiveException: why an archive operation failed, and the archive's file.
#pragma once

#include "AfxString.h"
#include "Exception.h"

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none,
        genericException,  // also: the archive is closed
        readOnly,          // a store into an archive opened for loading
        endOfFile,         // fewer bytes left than a value needs
        writeOnly,         // a load from an archive opened for storing
        badIndex,
        badClass,
        badSchema,         // the data is not what the reader expects
    };

    explicit CArchiveException(int cause = none, LPCWSTR lpszArchiveName = NULL);

    // The cause's text, the file name first when there is one.
    BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT pnHelpContext = NULL) const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AFXAPI AfxThrowArchiveException(int cause, LPCWSTR lpszArchiveName = NULL);
