// CHttpConnection: a WinINet connection to one HTTP server (InternetConnect), made by
// CInternetSession::GetHttpConnection. OpenRequest hands out request files the caller deletes;
// a failing step throws CInternetException* and the destructor closes the connection handle.
#pragma once

#include "AfxString.h"
#include "InternetHandle.h"
#include "Object.h"

class CInternetSession;
class CHttpFile;

class CHttpConnection : public CObject {
    DECLARE_DYNAMIC(CHttpConnection)
public:
    enum {
        HTTP_VERB_MIN = 0,
        HTTP_VERB_POST = 0,
        HTTP_VERB_GET = 1,
        HTTP_VERB_HEAD = 2,
        HTTP_VERB_PUT = 3,
        HTTP_VERB_LINK = 4,
        HTTP_VERB_DELETE = 5,
        HTTP_VERB_UNLINK = 6,
        HTTP_VERB_MAX = 6,
    };

    // Connects through the session (WinINet connects lazily: an unreachable server shows at the
    // first request). Throws on failure.
    CHttpConnection(CInternetSession* pSession, LPCWSTR pstrServer,
                    INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER, LPCWSTR pstrUserName = NULL,
                    LPCWSTR pstrPassword = NULL, DWORD_PTR dwContext = 1);
    CHttpConnection(CInternetSession* pSession, LPCWSTR pstrServer, DWORD dwFlags,
                    INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER, LPCWSTR pstrUserName = NULL,
                    LPCWSTR pstrPassword = NULL, DWORD_PTR dwContext = 1);
    ~CHttpConnection() override;

    // A new request (the caller deletes it); nothing is sent before CHttpFile::SendRequest. NULL
    // accept types send no Accept header. Throws on failure.
    CHttpFile* OpenRequest(LPCWSTR pstrVerb, LPCWSTR pstrObjectName, LPCWSTR pstrReferer = NULL,
                           DWORD_PTR dwContext = 1, LPCWSTR* ppstrAcceptTypes = NULL, LPCWSTR pstrVersion = NULL,
                           DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);
    // nVerb is one of HTTP_VERB_...; another value throws CInvalidArgException.
    CHttpFile* OpenRequest(int nVerb, LPCWSTR pstrObjectName, LPCWSTR pstrReferer = NULL, DWORD_PTR dwContext = 1,
                           LPCWSTR* ppstrAcceptTypes = NULL, LPCWSTR pstrVersion = NULL,
                           DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);

    virtual void Close();

    operator HINTERNET() const { return m_hConnection.get(); }
    CInternetSession* GetSession() const { return m_pSession; }
    CString GetServerName() const { return m_strServerName; }
    DWORD_PTR GetContext() const { return m_dwContext; }

private:
    void Connect(LPCWSTR pstrServer, INTERNET_PORT nPort, LPCWSTR pstrUserName, LPCWSTR pstrPassword, DWORD dwFlags);

    CInternetSession* m_pSession;   // not owned
    CString m_strServerName;
    INTERNET_PORT m_nPort;
    DWORD_PTR m_dwContext;
    afx_detail::UniqueInternet m_hConnection;
};
