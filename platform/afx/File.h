// CFile: a Win32 file handle with MFC's open flags. Read, Write, Seek, GetLength, Flush and
// Close throw CFileException* on failure; Open reports failure by FALSE and fills the optional
// exception object instead.
#pragma once

#include "FileException.h"

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    CFile();
    // Wraps an open handle; the object does not close it.
    explicit CFile(HANDLE hFile);
    // Opens or throws.
    CFile(LPCWSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;

    // On failure the file that was open stays open.
    virtual BOOL Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);
    // Bytes read; 0 at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // Everything or a CFileException (diskFull when only part was written).
    virtual void Write(const void* lpBuf, UINT nCount);
    // The new position from the start.
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();
    virtual void Close();
    // Closes without throwing; does nothing when no file is open.
    virtual void Abort();

    CString GetFilePath() const { return m_strFileName; }
    operator HANDLE() const noexcept { return m_hFile; }

    static const HANDLE hFileNull;
    HANDLE m_hFile;

protected:
    [[noreturn]] void ThrowLastError() const;

    CString m_strFileName;
    BOOL m_bCloseOnDelete;
};
