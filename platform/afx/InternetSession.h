// CInternetSession: one WinINet session (InternetOpen). It makes the HTTP connections; every
// failing step throws CInternetException* with the session's context, and the destructor closes
// the session handle. The connections and files it hands out are the caller's to delete (before
// the session: WinINet closes a parent's children with it).
#pragma once

#include "AfxString.h"
#include "InternetHandle.h"
#include "Object.h"

class CHttpConnection;

// The access types of the constructor.
#define PRE_CONFIG_INTERNET_ACCESS INTERNET_OPEN_TYPE_PRECONFIG
#define LOCAL_INTERNET_ACCESS INTERNET_OPEN_TYPE_DIRECT
#define CERN_PROXY_INTERNET_ACCESS INTERNET_OPEN_TYPE_PROXY

class CInternetSession : public CObject {
    DECLARE_DYNAMIC(CInternetSession)
public:
    // A NULL agent is the application's name. Throws when WinINet gives no session.
    explicit CInternetSession(LPCWSTR pstrAgent = NULL, DWORD_PTR dwContext = 1,
                              DWORD dwAccessType = PRE_CONFIG_INTERNET_ACCESS, LPCWSTR pstrProxyName = NULL,
                              LPCWSTR pstrProxyBypass = NULL, DWORD dwFlags = 0);
    ~CInternetSession() override;

    // A new connection to the server (the caller deletes it). Port 0 (INTERNET_INVALID_PORT_NUMBER)
    // is HTTP's default port. Throws on failure.
    CHttpConnection* GetHttpConnection(LPCWSTR pstrServer, INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                       LPCWSTR pstrUserName = NULL, LPCWSTR pstrPassword = NULL);
    CHttpConnection* GetHttpConnection(LPCWSTR pstrServer, DWORD dwFlags,
                                       INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                       LPCWSTR pstrUserName = NULL, LPCWSTR pstrPassword = NULL);

    // InternetSetOption/InternetQueryOption on the session (timeouts and the like); FALSE with
    // the thread's last error on failure, as documented.
    BOOL SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags = 0);
    BOOL QueryOption(DWORD dwOption, DWORD& dwValue) const;

    // Closes the session handle; a closed session can make no connections.
    virtual void Close();

    operator HINTERNET() const { return m_hSession.get(); }
    DWORD_PTR GetContext() const { return m_dwContext; }

protected:
    DWORD_PTR m_dwContext;

private:
    afx_detail::UniqueInternet m_hSession;
};
