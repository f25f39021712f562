/*
 * Turns an archive failure's cause and file name into an exception and its message text.
 */
#include "ArchiveException.h"

IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

LPCWSTR CauseText(int cause) {
    switch (cause) {
    case CArchiveException::none: return L"No error occurred.";
    case CArchiveException::readOnly: return L"The archive was opened for loading and cannot be written.";
    case CArchiveException::endOfFile: return L"The archive ended before the data did.";
    case CArchiveException::writeOnly: return L"The archive was opened for storing and cannot be read.";
    case CArchiveException::badIndex: return L"The archive holds an invalid object reference.";
    case CArchiveException::badClass: return L"The archive holds an object of an unexpected class.";
    case CArchiveException::badSchema: return L"The archive holds data in an unexpected form.";
    // genericException has no case of its own and gets this text, as does any unknown value.
    default: return L"An unexpected archive error occurred.";
    }
}

}  // namespace

CArchiveException::CArchiveException(int cause, LPCWSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName) {}

BOOL CArchiveException::GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT pnHelpContext) const {
    CString text = CauseText(m_cause);
    // For a.dat and endOfFile the text is "a.dat: The archive ended before the data did."
    if (!m_strFileName.IsEmpty()) text = m_strFileName + L": " + text;
    return CopyMessage(text, buffer, maxChars, pnHelpContext);
}

void AFXAPI AfxThrowArchiveException(int cause, LPCWSTR lpszArchiveName) {
    // Thrown as a heap pointer: whoever catches it without rethrowing must call Delete, as
    // CArchive's destructor does.
    throw new CArchiveException(cause, lpszArchiveName);
}
