// CInternetException: a failed WinINet step (error code and the request's context value).
#pragma once

#include "Exception.h"

class CInternetException : public CException {
    DECLARE_DYNAMIC(CInternetException)
public:
    explicit CInternetException(DWORD dwError);

    // WinINet's text for m_dwError (the system's when WinINet has none).
    BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT pnHelpContext = NULL) const override;

    DWORD m_dwError;
    DWORD_PTR m_dwContext;
};

// Throws a CInternetException; dwError 0 means GetLastError().
[[noreturn]] void AFXAPI AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError = 0);
