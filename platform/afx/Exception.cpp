/*
 * Gives the exception classes their message texts, their display and their throw helpers. A kind
 * overrides GetErrorMessage and passes its text to CopyMessage, which does the bounded copy;
 * ReportError then shows whatever the override supplied. Two helpers throw a new heap object,
 * while the out-of-memory one throws a shared static object.
 */
#include "Exception.h"

#include "AfxString.h"
#include "WinApp.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)

void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

// A cut text still counts as success: "abc" with maxChars 3 stores "ab" and the terminator and
// returns TRUE. With no buffer or no room, nothing is written except the help context.
BOOL CException::CopyMessage(LPCWSTR text, LPWSTR buffer, UINT maxChars, PUINT pnHelpContext) {
    if (pnHelpContext) *pnHelpContext = 0;
    if (!buffer || maxChars == 0) return FALSE;
    UINT i = 0;
    if (text) {
        for (; text[i] && i + 1 < maxChars; ++i) buffer[i] = text[i];
    }
    buffer[i] = L'\0';
    return text && *text ? TRUE : FALSE;
}

BOOL CException::GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT pnHelpContext) const {
    return CopyMessage(NULL, buffer, maxChars, pnHelpContext);
}

// The base class has no text of its own, so a plain CException falls through to fallbackId, then
// to the fixed sentence.
int CException::ReportError(UINT nType, UINT fallbackId) const {
    WCHAR text[512];
    if (GetErrorMessage(text, ARRAYSIZE(text))) return AfxMessageBox(text, nType);
    if (fallbackId) return AfxMessageBox(fallbackId, nType);
    return AfxMessageBox(L"An unexpected error occurred.", nType);
}

BOOL CMemoryException::GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT pnHelpContext) const {
    return CopyMessage(L"There is not enough memory to complete the operation.", buffer, maxChars, pnHelpContext);
}

BOOL CResourceException::GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT pnHelpContext) const {
    return CopyMessage(L"A resource could not be found or created.", buffer, maxChars, pnHelpContext);
}

BOOL CInvalidArgException::GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT pnHelpContext) const {
    return CopyMessage(L"A function was called with an argument outside its range.", buffer, maxChars,
                       pnHelpContext);
}

void AFXAPI AfxThrowInvalidArgException() { throw new CInvalidArgException(); }

// Out of memory there may be no memory for a new exception either: throw one that lives forever.
void AFXAPI AfxThrowMemoryException() {
    // FALSE makes Delete() leave this object alone, so a catch block can treat it like a heap
    // exception.
    static CMemoryException s_outOfMemory(FALSE);
    throw &s_outOfMemory;
}

void AFXAPI AfxThrowResourceException() { throw new CResourceException(); }
