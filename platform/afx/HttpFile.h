// CHttpFile: one HTTP request and its reply (HttpOpenRequest), made by
// CHttpConnection::OpenRequest. SendRequest sends it; GetLength, Read and the QueryInfo members
// read the reply. A failing send, length query or read throws CInternetException* with the
// request's context; the destructor closes the request handle, so a catch-and-delete path leaks
// nothing. An HTTP error status is no failure: read it with QueryInfoStatusCode.
#pragma once

#include "AfxString.h"
#include "InternetHandle.h"
#include "Object.h"

class CHttpFile : public CObject {
    DECLARE_DYNAMIC(CHttpFile)
public:
    ~CHttpFile() override;

    // Headers are "Name: value" lines, each ended by CR LF; a length of 0 means up to the
    // terminator. lpOptional is the body (POST, PUT). Throws on failure, else TRUE.
    BOOL SendRequest(LPCWSTR pstrHeaders = NULL, DWORD dwHeadersLen = 0, LPVOID lpOptional = NULL,
                     DWORD dwOptionalLen = 0);
    BOOL SendRequest(const CString& strHeaders, LPVOID lpOptional = NULL, DWORD dwOptionalLen = 0);
    // Adds headers before the request is sent; FALSE on failure (as documented, no throw).
    BOOL AddRequestHeaders(LPCWSTR pstrHeaders, DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW, int dwHeadersLen = -1);

    // How many reply bytes can be read now without waiting (0 at the end of the reply), at most
    // what WinINet holds: never the whole reply unless it is short. Throws on failure.
    ULONGLONG GetLength() const;
    // Reads up to nCount bytes of the reply into lpBuf; 0 at the end. Throws on failure.
    UINT Read(void* lpBuf, UINT nCount);

    // HttpQueryInfo. The buffer form takes the size in bytes; FALSE on failure with the thread's
    // last error. The text form reads headers up to 64 K characters (a longer one is refused).
    BOOL QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex = NULL) const;
    BOOL QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD lpdwIndex = NULL) const;
    BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;

    virtual void Close();

    operator HINTERNET() const { return m_hFile.get(); }
    CString GetVerb() const { return m_strVerb; }
    CString GetObjectName() const { return m_strObject; }
    CString GetServerName() const { return m_strServer; }
    DWORD_PTR GetContext() const { return m_dwContext; }

private:
    friend class CHttpConnection;
    CHttpFile(afx_detail::UniqueInternet&& hFile, LPCWSTR pstrVerb, LPCWSTR pstrObject, LPCWSTR pstrServer,
              DWORD_PTR dwContext);

    afx_detail::UniqueInternet m_hFile;   // first, so it owns the handle before anything can throw
    CString m_strVerb;
    CString m_strObject;
    CString m_strServer;
    DWORD_PTR m_dwContext;
};
