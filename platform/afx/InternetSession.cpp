/*
 * Opens the WinINet session handle that connections are made from, and passes its own context
 * value on to them. Options are set and read as single DWORDs on that handle.
 */
#include "InternetSession.h"

#include "HttpConnection.h"
#include "InternetException.h"
#include "WinApp.h"

IMPLEMENT_DYNAMIC(CInternetSession, CObject)

CInternetSession::CInternetSession(LPCWSTR pstrAgent, DWORD_PTR dwContext, DWORD dwAccessType,
                                   LPCWSTR pstrProxyName, LPCWSTR pstrProxyBypass, DWORD dwFlags)
    : m_dwContext(dwContext) {
    // A missing application name ends up as an empty agent string.
    LPCWSTR agent = pstrAgent ? pstrAgent : AfxGetAppName();
    m_hSession.reset(::InternetOpenW(agent ? agent : L"", dwAccessType, pstrProxyName, pstrProxyBypass, dwFlags));
    // Throwing from the constructor means no session object exists without a handle at the start.
    if (!m_hSession) AfxThrowInternetException(m_dwContext);
}

CInternetSession::~CInternetSession() { CInternetSession::Close(); }

CHttpConnection* CInternetSession::GetHttpConnection(LPCWSTR pstrServer, INTERNET_PORT nPort,
                                                     LPCWSTR pstrUserName, LPCWSTR pstrPassword) {
    // The connection keeps this pointer without owning it, so the session must stay alive while
    // the connection is in use.
    return new CHttpConnection(this, pstrServer, nPort, pstrUserName, pstrPassword, m_dwContext);
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCWSTR pstrServer, DWORD dwFlags, INTERNET_PORT nPort,
                                                     LPCWSTR pstrUserName, LPCWSTR pstrPassword) {
    return new CHttpConnection(this, pstrServer, dwFlags, nPort, pstrUserName, pstrPassword, m_dwContext);
}

BOOL CInternetSession::SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags) {
    (void)dwFlags;   // ISO_ flags only concern the option-buffer form
    // The value's size goes along, so only options that take a DWORD fit here.
    return ::InternetSetOptionW(m_hSession.get(), dwOption, &dwValue, sizeof(dwValue));
}

BOOL CInternetSession::QueryOption(DWORD dwOption, DWORD& dwValue) const {
    DWORD size = sizeof(dwValue);
    return ::InternetQueryOptionW(m_hSession.get(), dwOption, &dwValue, &size);
}

void CInternetSession::Close() { m_hSession.reset(); }
