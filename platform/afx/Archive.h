// CArchive: a buffered stream of binary values over a CFile, either for loading or for storing.
// Numbers go out little-endian at their own size. The archive never owns the file: Close flushes
// and lets go of it, and the file stays open for its owner.
//
// Failures are exceptions, as the layer's files have them: a value that the file holds too few
// bytes for throws CArchiveException (endOfFile), reading an archive opened for storing writeOnly,
// writing one opened for loading readOnly, any use after Close genericException; the file's own
// failures come through as CFileException. Read of a raw block does not throw at the end of the
// file: it returns how much it got.
#pragma once

#include "ArchiveException.h"
#include "File.h"

#include <memory>

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    // pFile must stay open for the archive's life. lpBuf (nBufSize bytes) is the caller's and
    // stays so; without it the archive makes its own. A size below 16 means the default.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
    // Closes (and so flushes) unless the mode has bNoFlushOnDelete or the archive was closed;
    // a failure there cannot be reported and is dropped: call Close to see it.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    // NULL once closed.
    CFile* GetFile() const { return m_pFile; }

    // Up to nMax bytes; fewer only when the file ends.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Storing: what is buffered goes to the file. Loading: the file is put back to just after
    // what was read, so its owner can go on from there.
    void Flush();
    // Flush, then the archive lets go of the file; no further use.
    void Close();
    // Lets go of the file without flushing and without throwing.
    void Abort();

    CArchive& operator<<(BYTE value);
    CArchive& operator<<(WORD value);
    CArchive& operator<<(int value);
    CArchive& operator<<(UINT value);
    CArchive& operator<<(LONG value);
    CArchive& operator<<(DWORD value);
    CArchive& operator>>(BYTE& value);
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(int& value);
    CArchive& operator>>(UINT& value);
    CArchive& operator>>(LONG& value);
    CArchive& operator>>(DWORD& value);

private:
    void CheckOpen() const;
    void StoreNumber(ULONG value, UINT size);
    ULONG LoadNumber(UINT size);
    void WriteBuffer();

    CFile* m_pFile;
    UINT m_nMode;
    UINT m_nBufSize;
    std::unique_ptr<BYTE[]> m_ownBuffer;
    BYTE* m_pBuf;
    UINT m_nCur;   // loading: the next unread byte
    UINT m_nEnd;   // loading: the end of what was read; storing: the end of what is buffered
};
