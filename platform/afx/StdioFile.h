// CStdioFile: line-wise text over CFile.
// - typeBinary: UTF-16LE units as stored. ReadString stops after U+000A; the CString form
//   drops that U+000A and keeps everything else (U+000D, a leading byte-order mark).
// - typeText (the default): ANSI code-page bytes, CR-LF read as LF and LF written as CR-LF.
// ReadString returns FALSE (NULL) only at the end of the file with nothing read; a last line
// without a line end is still returned.
#pragma once

#include "File.h"

#include <vector>

class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile();
    // Opens or throws.
    CStdioFile(LPCWSTR lpszFileName, UINT nOpenFlags);

    BOOL Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL) override;
    virtual BOOL ReadString(CString& rString);
    // Up to nMax - 1 characters, ending after the line end (which is kept), always terminated.
    virtual LPWSTR ReadString(LPWSTR lpsz, UINT nMax);
    virtual void WriteString(LPCWSTR lpsz);

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;

private:
    // The next character, or -1 at the end of the file.
    int NextChar();
    bool FillBuffer();
    void DropReadAhead();

    BOOL m_bText;
    std::vector<BYTE> m_buffer;   // bytes read ahead of the caller
    size_t m_next;
    size_t m_end;
};
