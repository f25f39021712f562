/*
 * Carries a WinINet error code as an exception and finds its text. Exceptions are thrown by
 * pointer, so the catcher deletes them.
 */
#include "InternetException.h"

#include "AfxString.h"

IMPLEMENT_DYNAMIC(CInternetException, CException)

CInternetException::CInternetException(DWORD dwError) : m_dwError(dwError), m_dwContext(0) {}

BOOL CInternetException::GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT pnHelpContext) const {
    LPWSTR text = NULL;
    const HMODULE wininet = ::GetModuleHandleW(L"wininet.dll");
    DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    // WinINet's own codes have their texts in its module, which is searched before the system's
    // table.
    if (wininet) flags |= FORMAT_MESSAGE_FROM_HMODULE;
    ::FormatMessageW(flags, wininet, m_dwError, 0, reinterpret_cast<LPWSTR>(&text), 0, NULL);
    CString message(text);
    if (text) ::LocalFree(text);
    // Message texts end in a line break; if nothing remains, the number is shown instead, as in
    // "Internet error 12345."
    message.TrimRight();
    if (message.IsEmpty()) message.Format(L"Internet error %u.", static_cast<unsigned>(m_dwError));
    return CopyMessage(message, buffer, maxChars, pnHelpContext);
}

void AFXAPI AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError) {
    CInternetException* e = new CInternetException(dwError ? dwError : ::GetLastError());
    e->m_dwContext = dwContext;
    throw e;
}
