/*
 * Carries raw blocks and fixed-size numbers between callers and a CFile through one buffer. The
 * stream operators go through StoreNumber and LoadNumber, which call Write and Read, so mode
 * checks and buffering sit in those two. While loading, m_nCur to m_nEnd is the unread part of the
 * buffer; while storing, m_nCur stays 0 and the bytes from 0 to m_nEnd wait for the file. A null
 * m_pFile marks the archive as closed, and Close or Abort sets it.
 */
#include "Archive.h"

#include <cstring>

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile), m_nMode(nMode), m_nBufSize(nBufSize >= 16 ? static_cast<UINT>(nBufSize) : 4096),
      m_pBuf(nullptr), m_nCur(0), m_nEnd(0) {
    if (!pFile) AfxThrowInvalidArgException();
    // A caller's buffer below 16 bytes is passed over: for nBufSize 8, m_nBufSize is already 4096,
    // and filling to that size would overrun it.
    if (lpBuf && nBufSize >= 16) {
        m_pBuf = static_cast<BYTE*>(lpBuf);
    } else {
        m_ownBuffer.reset(new BYTE[m_nBufSize]);
        m_pBuf = m_ownBuffer.get();
    }
}

CArchive::~CArchive() {
    if (!m_pFile) return;
    if (m_nMode & bNoFlushOnDelete) {
        Abort();
        return;
    }
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
    }
}

void CArchive::CheckOpen() const {
    if (!m_pFile) AfxThrowArchiveException(CArchiveException::genericException);
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
    CheckOpen();
    if (IsStoring()) AfxThrowArchiveException(CArchiveException::writeOnly, m_pFile->GetFilePath());
    if (nMax == 0) return 0;
    if (!lpBuf) AfxThrowInvalidArgException();
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nMax) {
        if (m_nCur == m_nEnd) {
            // Emptied before the file is touched, so after a direct read or an exception Flush
            // finds nothing unread to seek back over.
            m_nCur = m_nEnd = 0;
            // A large block goes straight into the caller's memory.
            if (nMax - done >= m_nBufSize) {
                const UINT got = m_pFile->Read(out + done, nMax - done);
                if (got == 0) break;
                done += got;
                continue;
            }
            m_nEnd = m_pFile->Read(m_pBuf, m_nBufSize);
            if (m_nEnd == 0) break;
        }
        // With 10 bytes left in the buffer and 100 asked for, the first pass takes 10, and the
        // next refills and takes up to 90.
        const UINT take = (m_nEnd - m_nCur < nMax - done) ? m_nEnd - m_nCur : nMax - done;
        std::memcpy(out + done, m_pBuf + m_nCur, take);
        m_nCur += take;
        done += take;
    }
    return done;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    CheckOpen();
    if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly, m_pFile->GetFilePath());
    if (nMax == 0) return;
    if (!lpBuf) AfxThrowInvalidArgException();
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    // m_nEnd never exceeds m_nBufSize, so the subtraction cannot wrap. With 4000 of 4096 bytes
    // held, 96 more fit; 97 send the 4000 out first and then start the buffer anew.
    if (nMax <= m_nBufSize - m_nEnd) {
        std::memcpy(m_pBuf + m_nEnd, in, nMax);
        m_nEnd += nMax;
        return;
    }
    WriteBuffer();
    if (nMax >= m_nBufSize) {
        m_pFile->Write(in, nMax);
    } else {
        std::memcpy(m_pBuf, in, nMax);
        m_nEnd = nMax;
    }
}

void CArchive::WriteBuffer() {
    const UINT pending = m_nEnd;
    m_nEnd = 0;   // a failed write is not tried again by a later flush
    m_pFile->Write(m_pBuf, pending);
}

void CArchive::Flush() {
    CheckOpen();
    if (IsStoring()) {
        WriteBuffer();
        return;
    }
    const UINT unread = m_nEnd - m_nCur;
    m_nCur = m_nEnd = 0;
    // With 4096 bytes read ahead and 100 consumed this seeks by -3996. The cast comes first
    // because negating a UINT would give a large positive number.
    if (unread) m_pFile->Seek(-static_cast<LONGLONG>(unread), CFile::current);
}

void CArchive::Close() {
    CheckOpen();
    // Closed whatever the flush does: a failure is reported once, and the destructor does not
    // write the same bytes again.
    struct Release {
        CArchive* self;
        ~Release() { self->m_pFile = NULL; }
    } release{this};
    Flush();
}

void CArchive::Abort() {
    m_nCur = m_nEnd = 0;
    m_pFile = NULL;
}

// Lowest byte first: 0x1234 at size 2 goes out as 34 12. size must not exceed the 4 bytes of the
// local array.
void CArchive::StoreNumber(ULONG value, UINT size) {
    BYTE bytes[4];
    for (UINT i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(value >> (8 * i));
    Write(bytes, size);
}

ULONG CArchive::LoadNumber(UINT size) {
    BYTE bytes[4] = {};
    if (Read(bytes, size) != size) AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
    ULONG value = 0;
    for (UINT i = 0; i < size; ++i) value |= static_cast<ULONG>(bytes[i]) << (8 * i);
    return value;
}

CArchive& CArchive::operator<<(BYTE value) { StoreNumber(value, 1); return *this; }
CArchive& CArchive::operator<<(WORD value) { StoreNumber(value, 2); return *this; }
CArchive& CArchive::operator<<(int value) { StoreNumber(static_cast<ULONG>(value), 4); return *this; }
CArchive& CArchive::operator<<(UINT value) { StoreNumber(value, 4); return *this; }
CArchive& CArchive::operator<<(LONG value) { StoreNumber(static_cast<ULONG>(value), 4); return *this; }
CArchive& CArchive::operator<<(DWORD value) { StoreNumber(value, 4); return *this; }

// LoadNumber throws before the assignment, so value keeps its old contents when the file runs
// short.
CArchive& CArchive::operator>>(BYTE& value) { value = static_cast<BYTE>(LoadNumber(1)); return *this; }
CArchive& CArchive::operator>>(WORD& value) { value = static_cast<WORD>(LoadNumber(2)); return *this; }
CArchive& CArchive::operator>>(int& value) { value = static_cast<int>(LoadNumber(4)); return *this; }
CArchive& CArchive::operator>>(UINT& value) { value = static_cast<UINT>(LoadNumber(4)); return *this; }
CArchive& CArchive::operator>>(LONG& value) { value = static_cast<LONG>(LoadNumber(4)); return *this; }
CArchive& CArchive::operator>>(DWORD& value) { value = LoadNumber(4); return *this; }
