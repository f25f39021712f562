// CException and the plain kinds. Layer exceptions are thrown as heap pointers
// (throw new CXxxException), caught as CException* and freed with Delete().
#pragma once

#include "Object.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}

    // Frees the object unless it was built for reuse (bAutoDelete FALSE, a static instance).
    void Delete();
    // Copies a description into buffer[maxChars] (always terminated, cut to fit). FALSE with an
    // empty buffer when there is none.
    virtual BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT pnHelpContext = NULL) const;
    // The description in a message box (fallbackId's string when there is none).
    virtual int ReportError(UINT nType = MB_OK, UINT fallbackId = 0) const;

protected:
    static BOOL CopyMessage(LPCWSTR text, LPWSTR buffer, UINT maxChars, PUINT pnHelpContext);

    BOOL m_bAutoDelete;
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    using CException::CException;
    BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT pnHelpContext = NULL) const override;
};

class CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
public:
    using CException::CException;
    BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT pnHelpContext = NULL) const override;
};

class CInvalidArgException : public CException {
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    using CException::CException;
    BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT pnHelpContext = NULL) const override;
};
