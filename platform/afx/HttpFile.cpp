/*
 * Sends one HTTP request and reads its reply through a handle taken over from the connection.
 * Headers are added first, then SendRequest runs, and only then do the length, read and query
 * calls have a reply to work on. Send, GetLength and Read throw on failure, while
 * AddRequestHeaders and the queries return FALSE and leave the reason in the thread's last error.
 */
#include "HttpFile.h"

#include "InternetException.h"

#include <utility>

IMPLEMENT_DYNAMIC(CHttpFile, CObject)

namespace {

// What one header text may take: more is not a header we want to hold.
const DWORD kMaxHeaderChars = 64 * 1024;

}  // namespace

CHttpFile::CHttpFile(afx_detail::UniqueInternet&& hFile, LPCWSTR pstrVerb, LPCWSTR pstrObject, LPCWSTR pstrServer,
                     DWORD_PTR dwContext)
    : m_hFile(std::move(hFile)), m_strVerb(pstrVerb), m_strObject(pstrObject), m_strServer(pstrServer),
      m_dwContext(dwContext) {}

CHttpFile::~CHttpFile() { CHttpFile::Close(); }

BOOL CHttpFile::SendRequest(LPCWSTR pstrHeaders, DWORD dwHeadersLen, LPVOID lpOptional, DWORD dwOptionalLen) {
    if (pstrHeaders && dwHeadersLen == 0) dwHeadersLen = static_cast<DWORD>(-1L);   // up to the terminator
    // A length without its pointer is dropped, so SendRequest(NULL, 5) sends no extra headers; the
    // body below is treated the same way.
    if (!pstrHeaders) dwHeadersLen = 0;
    if (!lpOptional) dwOptionalLen = 0;
    if (!::HttpSendRequestW(m_hFile.get(), pstrHeaders, dwHeadersLen, lpOptional, dwOptionalLen))
        AfxThrowInternetException(m_dwContext);
    return TRUE;
}

BOOL CHttpFile::SendRequest(const CString& strHeaders, LPVOID lpOptional, DWORD dwOptionalLen) {
    // An empty string becomes NULL, because a non-NULL pointer with length 0 would be read as "up
    // to the terminator".
    return SendRequest(strHeaders.IsEmpty() ? NULL : strHeaders.GetString(),
                       static_cast<DWORD>(strHeaders.GetLength()), lpOptional, dwOptionalLen);
}

BOOL CHttpFile::AddRequestHeaders(LPCWSTR pstrHeaders, DWORD dwFlags, int dwHeadersLen) {
    if (!pstrHeaders) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The default length -1 becomes 0xFFFFFFFF, which tells WinINet to measure the string itself.
    return ::HttpAddRequestHeadersW(m_hFile.get(), pstrHeaders, static_cast<DWORD>(dwHeadersLen), dwFlags);
}

ULONGLONG CHttpFile::GetLength() const {
    DWORD available = 0;
    if (!::InternetQueryDataAvailable(m_hFile.get(), &available, 0, 0)) AfxThrowInternetException(m_dwContext);
    return available;
}

UINT CHttpFile::Read(void* lpBuf, UINT nCount) {
    // Tested before the pointer, so a NULL buffer with a count of 0 is accepted. A caller looping
    // until 0 must therefore ask for at least one byte.
    if (nCount == 0) return 0;
    if (!lpBuf) AfxThrowInvalidArgException();
    DWORD read = 0;
    if (!::InternetReadFile(m_hFile.get(), lpBuf, nCount, &read)) AfxThrowInternetException(m_dwContext);
    return read <= nCount ? read : nCount;
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex) const {
    return ::HttpQueryInfoW(m_hFile.get(), dwInfoLevel, lpvBuffer, lpdwBufferLength, lpdwIndex);
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD lpdwIndex) const {
    str.Empty();
    // The text form only: a number asked for here would come back as bytes, not characters.
    dwInfoLevel &= ~static_cast<DWORD>(HTTP_QUERY_FLAG_NUMBER);
    const DWORD index = lpdwIndex ? *lpdwIndex : 0;
    DWORD bytes = 256 * sizeof(wchar_t);
    // The first try offers 512 bytes; if WinINet then asks for 1000, the second has a buffer of
    // 501 characters and offers 1000 bytes. There is no third try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD chars = bytes / sizeof(wchar_t) + 1;
        if (chars > kMaxHeaderChars + 1) break;
        // One character is held back from WinINet, so the terminator written below always has
        // room.
        DWORD size = (chars - 1) * sizeof(wchar_t);
        // Each try starts from the caller's index, and the caller's copy moves on only after
        // success.
        DWORD at = index;
        LPWSTR buffer = str.GetBuffer(static_cast<int>(chars));
        const BOOL ok = ::HttpQueryInfoW(m_hFile.get(), dwInfoLevel, buffer, &size, &at);
        if (ok) {
            buffer[chars - 1] = L'\0';
            // On success the size is in bytes without the terminator: "text/html" gives 18, so 9
            // characters.
            const DWORD length = size / sizeof(wchar_t);
            str.ReleaseBuffer(static_cast<int>(length < chars ? length : chars - 1));
            if (lpdwIndex) *lpdwIndex = at;
            return TRUE;
        }
        // Saved before ReleaseBuffer, which could change the last error.
        const DWORD error = ::GetLastError();
        str.ReleaseBuffer(0);
        // A retry makes sense only if WinINet asks for more than it was offered.
        if (error != ERROR_INSUFFICIENT_BUFFER || size <= bytes) {
            ::SetLastError(error);
            return FALSE;
        }
        bytes = size;   // what WinINet asks for, terminator included
    }
    str.Empty();
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& dwStatusCode) const {
    DWORD size = sizeof(dwStatusCode);
    // A failed query leaves 0, which is no HTTP status.
    dwStatusCode = 0;
    return ::HttpQueryInfoW(m_hFile.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &dwStatusCode, &size,
                            NULL);
}

void CHttpFile::Close() { m_hFile.reset(); }
