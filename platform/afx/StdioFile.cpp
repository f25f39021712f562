/*
 * Adds line reading and writing to CFile through a read-ahead buffer. Bytes from m_next up to
 * m_end have been read from the file but not yet handed out, so the file pointer runs ahead of the
 * caller by that many. Reads drain the buffer first; writes, seeks and flushes first move the
 * pointer back through DropReadAhead. Text mode works in bytes and converts line ends, binary mode
 * in UTF-16 units.
 */
#include "StdioFile.h"

#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {
const size_t kReadAhead = 4096;
}

CStdioFile::CStdioFile() : m_bText(TRUE), m_next(0), m_end(0) {}

CStdioFile::CStdioFile(LPCWSTR lpszFileName, UINT nOpenFlags) : CStdioFile() {
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

BOOL CStdioFile::Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (!CFile::Open(lpszFileName, nOpenFlags, pError)) return FALSE;
    m_bText = (nOpenFlags & typeBinary) ? FALSE : TRUE;
    m_next = m_end = 0;
    return TRUE;
}

bool CStdioFile::FillBuffer() {
    if (m_buffer.size() < kReadAhead) m_buffer.resize(kReadAhead);
    // Keep an odd trailing byte of a UTF-16 unit in front of the new bytes.
    const size_t keep = m_end - m_next;
    if (keep) std::memmove(m_buffer.data(), m_buffer.data() + m_next, keep);
    m_next = 0;
    m_end = keep;
    // The qualified call bypasses this class's own Read, which would drain the very buffer being
    // filled.
    const UINT got = CFile::Read(m_buffer.data() + keep, static_cast<UINT>(m_buffer.size() - keep));
    m_end += got;
    return got > 0;
}

int CStdioFile::NextChar() {
    if (m_bText) {
        if (m_next >= m_end && !FillBuffer()) return -1;
        return m_buffer[m_next++];
    }
    // Loops because a read may deliver a single byte, which is not yet a whole unit.
    while (m_end - m_next < 2) {
        if (!FillBuffer()) return -1;   // a lone last byte is not a character
    }
    // Low byte first: 0x34 then 0x12 gives 0x1234.
    const int unit = m_buffer[m_next] | (m_buffer[m_next + 1] << 8);
    m_next += 2;
    return unit;
}

BOOL CStdioFile::ReadString(CString& rString) {
    rString.Empty();
    if (m_bText) {
        std::string bytes;
        bool any = false;
        for (int c; (c = NextChar()) >= 0;) {
            any = true;
            if (c == '\n') {
                // Only a \r directly before the line end is dropped; others stay in the line.
                if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
                break;
            }
            bytes.push_back(static_cast<char>(c));
        }
        // An empty line still consumed its \n and returns TRUE with an empty string; FALSE means
        // that nothing was left to read.
        if (!any) return FALSE;
        rString = CString(CStringA(bytes.c_str(), static_cast<int>(bytes.size())).GetString());
        return TRUE;
    }
    std::wstring line;
    bool any = false;
    for (int c; (c = NextChar()) >= 0;) {
        any = true;
        // Only the \n is removed here, so a \r before it stays in the string.
        if (c == L'\n') break;
        line.push_back(static_cast<wchar_t>(c));
    }
    if (!any) return FALSE;
    rString = CString(line.data(), static_cast<int>(line.size()));
    return TRUE;
}

LPWSTR CStdioFile::ReadString(LPWSTR lpsz, UINT nMax) {
    if (!lpsz || nMax == 0) AfxThrowInvalidArgException();
    UINT n = 0;
    bool any = false;
    if (m_bText) {
        std::string bytes;
        // Leaves room for the terminator: nMax 5 takes at most 4 bytes. Unlike the CString
        // overload, the \n is kept in the result.
        while (bytes.size() + 1 < nMax) {
            const int c = NextChar();
            if (c < 0) break;
            any = true;
            if (c == '\n' && !bytes.empty() && bytes.back() == '\r') bytes.pop_back();
            bytes.push_back(static_cast<char>(c));
            if (c == '\n') break;
        }
        const CString wide(CStringA(bytes.c_str(), static_cast<int>(bytes.size())).GetString());
        // The length is checked again because the conversion can change the number of characters.
        for (; n + 1 < nMax && n < static_cast<UINT>(wide.GetLength()); ++n) lpsz[n] = wide[n];
    } else {
        while (n + 1 < nMax) {
            const int c = NextChar();
            if (c < 0) break;
            any = true;
            lpsz[n++] = static_cast<wchar_t>(c);
            if (c == L'\n') break;
        }
    }
    lpsz[n] = L'\0';
    return any ? lpsz : NULL;
}

void CStdioFile::WriteString(LPCWSTR lpsz) {
    if (!lpsz) AfxThrowInvalidArgException();
    if (!m_bText) {
        Write(lpsz, static_cast<UINT>(wcslen(lpsz) * sizeof(wchar_t)));
        return;
    }
    CString text(lpsz);
    // "a\nb" goes out as "a\r\nb", the pair that ReadString folds back.
    text.Replace(L"\n", L"\r\n");
    const CStringA bytes(text.GetString());
    Write(bytes.GetString(), static_cast<UINT>(bytes.GetLength()));
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
    BYTE* out = static_cast<BYTE*>(lpBuf);
    const size_t buffered = m_end - m_next;
    const UINT fromBuffer = static_cast<UINT>(buffered < nCount ? buffered : nCount);
    if (fromBuffer) std::memcpy(out, m_buffer.data() + m_next, fromBuffer);
    m_next += fromBuffer;
    // With 10 bytes buffered and 16 wanted, 10 come from the buffer and 6 straight from the file.
    return fromBuffer + (nCount > fromBuffer ? CFile::Read(out + fromBuffer, nCount - fromBuffer) : 0);
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
    DropReadAhead();
    CFile::Write(lpBuf, nCount);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
    DropReadAhead();
    return CFile::Seek(lOff, nFrom);
}

// File pointer 4096 with 4000 bytes unread means the caller stands at 96.
ULONGLONG CStdioFile::GetPosition() const { return CFile::GetPosition() - (m_end - m_next); }

void CStdioFile::Flush() {
    DropReadAhead();
    CFile::Flush();
}

void CStdioFile::Close() {
    // The file pointer dies with the handle, so the unread bytes are just forgotten.
    m_next = m_end = 0;
    CFile::Close();
}

void CStdioFile::Abort() {
    m_next = m_end = 0;
    CFile::Abort();
}

// Puts the file pointer back where the caller's reading has got to.
void CStdioFile::DropReadAhead() {
    // Without this step a write after reading one short line would land after the whole block read
    // ahead, not after that line.
    if (m_end > m_next && m_hFile != INVALID_HANDLE_VALUE) {
        LARGE_INTEGER back;
        back.QuadPart = -static_cast<LONGLONG>(m_end - m_next);
        ::SetFilePointerEx(m_hFile, back, NULL, FILE_CURRENT);
    }
    m_next = m_end = 0;
}
