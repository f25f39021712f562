/*
 * Opens a WinINet connection handle in the constructor and turns it into request objects. Both
 * constructors go through Connect, so an object that exists has had a handle; the verb-number
 * OpenRequest looks up its text and calls the text one, which makes the CHttpFile. The session is
 * borrowed and must outlive the connection.
 */
#include "HttpConnection.h"

#include "HttpFile.h"
#include "InternetException.h"
#include "InternetSession.h"

#include <utility>

IMPLEMENT_DYNAMIC(CHttpConnection, CObject)

namespace {

// Indexed by the HTTP_VERB_ values, so the order must match that enum: 0 gives POST, 1 gives GET,
// 5 gives DELETE.
const LPCWSTR kVerbs[] = {L"POST", L"GET", L"HEAD", L"PUT", L"LINK", L"DELETE", L"UNLINK"};

}  // namespace

// The type of the third argument picks the constructor: an INTERNET_PORT comes here and connects
// with flags 0, a DWORD takes the other one as flags.
CHttpConnection::CHttpConnection(CInternetSession* pSession, LPCWSTR pstrServer, INTERNET_PORT nPort,
                                 LPCWSTR pstrUserName, LPCWSTR pstrPassword, DWORD_PTR dwContext)
    : m_pSession(pSession), m_strServerName(pstrServer), m_nPort(nPort), m_dwContext(dwContext) {
    Connect(pstrServer, nPort, pstrUserName, pstrPassword, 0);
}

CHttpConnection::CHttpConnection(CInternetSession* pSession, LPCWSTR pstrServer, DWORD dwFlags, INTERNET_PORT nPort,
                                 LPCWSTR pstrUserName, LPCWSTR pstrPassword, DWORD_PTR dwContext)
    : m_pSession(pSession), m_strServerName(pstrServer), m_nPort(nPort), m_dwContext(dwContext) {
    Connect(pstrServer, nPort, pstrUserName, pstrPassword, dwFlags);
}

void CHttpConnection::Connect(LPCWSTR pstrServer, INTERNET_PORT nPort, LPCWSTR pstrUserName, LPCWSTR pstrPassword,
                              DWORD dwFlags) {
    // The session must be checked before it is dereferenced for its handle. The error is passed
    // explicitly because no WinINet call has set a last error yet.
    if (!m_pSession || !pstrServer) AfxThrowInternetException(m_dwContext, ERROR_INVALID_PARAMETER);
    m_hConnection.reset(::InternetConnectW(*m_pSession, pstrServer, nPort, pstrUserName, pstrPassword,
                                           INTERNET_SERVICE_HTTP, dwFlags, m_dwContext));
    if (!m_hConnection) AfxThrowInternetException(m_dwContext);
}

CHttpConnection::~CHttpConnection() { CHttpConnection::Close(); }

CHttpFile* CHttpConnection::OpenRequest(LPCWSTR pstrVerb, LPCWSTR pstrObjectName, LPCWSTR pstrReferer,
                                        DWORD_PTR dwContext, LPCWSTR* ppstrAcceptTypes, LPCWSTR pstrVersion,
                                        DWORD dwFlags) {
    afx_detail::UniqueInternet request(::HttpOpenRequestW(m_hConnection.get(), pstrVerb, pstrObjectName, pstrVersion,
                                                          pstrReferer, ppstrAcceptTypes, dwFlags, dwContext));
    if (!request) AfxThrowInternetException(dwContext);
    // The handle moves into the file as its first member: a failed allocation leaves it here to be
    // closed, a failure later in the construction closes it with the member.
    return new CHttpFile(std::move(request), pstrVerb ? pstrVerb : L"GET", pstrObjectName, m_strServerName, dwContext);
}

CHttpFile* CHttpConnection::OpenRequest(int nVerb, LPCWSTR pstrObjectName, LPCWSTR pstrReferer, DWORD_PTR dwContext,
                                        LPCWSTR* ppstrAcceptTypes, LPCWSTR pstrVersion, DWORD dwFlags) {
    // Keeps the index inside kVerbs; a verb added to the table needs HTTP_VERB_MAX raised too.
    if (nVerb < HTTP_VERB_MIN || nVerb > HTTP_VERB_MAX) AfxThrowInvalidArgException();
    return OpenRequest(kVerbs[nVerb], pstrObjectName, pstrReferer, dwContext, ppstrAcceptTypes, pstrVersion, dwFlags);
}

// OpenRequest throws after this, as WinINet refuses a NULL connection handle.
void CHttpConnection::Close() { m_hConnection.reset(); }
