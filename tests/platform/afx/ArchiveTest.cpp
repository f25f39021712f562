/*
 * Checks CArchive over real files in a scratch folder: the byte layout it writes, what its buffer
 * does on Close and destruction, and which exception each misuse raises. Data goes through an
 * archive into a CFile that outlives it, and is then verified by raw reads, the file length or a
 * loading archive. The file stays open when its archive ends, which lets the tests look at length
 * and position afterwards.
 */
#include "AfxTestSupport.h"

#include "tests/support/Scratch.h"

#include <functional>
#include <vector>

namespace {

using rf::test::ScratchFolder;
using rf::test::WriteBytes;

// Reads the raw bytes without an archive, so the layout is checked independently of the code that
// wrote it. An empty file skips the read and gives an empty vector.
std::vector<BYTE> ReadAll(const std::wstring& path) {
    CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Turns the outcome of f into one number: the archive cause, -1 for another kind of CException, or
// none when nothing was thrown. The derived type has to be caught first, since the CException
// handler would take it too. Both handlers free the exception.
int CauseOf(std::function<void()> f) {
    try {
        f();
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    } catch (CException* e) {
        e->Delete();
        return -1;
    }
    return CArchiveException::none;
}

TEST(CArchiveData, NumbersAndBlocksGoOutLittleEndianAndComeBack) {
    ScratchFolder dir;
    const std::wstring path = dir / L"values.bin";
    // A buffer smaller than the block, so both the buffered and the direct paths are taken.
    std::vector<BYTE> block(100);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<BYTE>(i * 7);
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store, 16);
        EXPECT_TRUE(ar.IsStoring());
        EXPECT_FALSE(ar.IsLoading());
        // These take 4 + 4 + 4 + 4 + 1 + 2 = 19 bytes, so the 16-byte buffer already overflows
        // within the numbers, and the 100-byte block brings the file to 119.
        ar << 0x11223344 << DWORD{0xAABBCCDD} << LONG{-2} << UINT{5} << BYTE{0x7F} << WORD{0x0102};
        ar.Write(block.data(), static_cast<UINT>(block.size()));
        ar.Close();
        EXPECT_EQ(nullptr, ar.GetFile());
        EXPECT_EQ(119u, file.GetLength()) << "Close flushed and left the file open";
    }
    const std::vector<BYTE> bytes = ReadAll(path);
    const std::vector<BYTE> head(bytes.begin(), bytes.begin() + 19);
    // LONG -2 appears as FE FF FF FF, and WORD 0x0102 as 02 01.
    const std::vector<BYTE> want = {0x44, 0x33, 0x22, 0x11, 0xDD, 0xCC, 0xBB, 0xAA, 0xFE, 0xFF,
                                    0xFF, 0xFF, 0x05, 0x00, 0x00, 0x00, 0x7F, 0x02, 0x01};
    EXPECT_EQ(want, head);

    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load, 16);
    int i = 0;
    DWORD d = 0;
    LONG l = 0;
    UINT u = 0;
    BYTE b = 0;
    WORD w = 0;
    // The stream holds bare values with no type marks, so they must be read in the same order and
    // widths as they were written.
    ar >> i >> d >> l >> u >> b >> w;
    EXPECT_EQ(0x11223344, i);
    EXPECT_EQ(0xAABBCCDDu, d);
    EXPECT_EQ(-2, l);
    EXPECT_EQ(5u, u);
    EXPECT_EQ(0x7F, b);
    EXPECT_EQ(0x0102, w);
    std::vector<BYTE> back(100);
    EXPECT_EQ(40u, ar.Read(back.data(), 40));
    EXPECT_EQ(60u, ar.Read(back.data() + 40, 200)) << "a block read stops at the end of the file";
    EXPECT_EQ(block, back);
    // At the end of the file a block read reports 0 bytes, whereas operator>> throws on short
    // data.
    EXPECT_EQ(0u, ar.Read(back.data(), 1));
}

TEST(CArchiveData, TheDestructorFlushesUnlessToldNotTo) {
    ScratchFolder dir;
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        const std::wstring path = dir / L"d.bin";
        // Both rounds use the same path; modeCreate empties the file, so the 4 bytes of the first
        // round cannot be counted in the second.
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        {
            CArchive ar(&file, keep ? CArchive::store : CArchive::store | CArchive::bNoFlushOnDelete);
            ar << 7;
        }
        EXPECT_EQ(keep ? 4u : 0u, file.GetLength());
    }
}

TEST(CArchiveData, ClosingALoadingArchivePutsTheFileJustAfterWhatWasRead) {
    ScratchFolder dir;
    const std::wstring path = dir / L"p.bin";
    ASSERT_TRUE(WriteBytes(path, "\x01\x00\x00\x00" "rest", 8));
    CFile file(path.c_str(), CFile::modeRead);
    {
        CArchive ar(&file, CArchive::load);
        int first = 0;
        ar >> first;
        EXPECT_EQ(1, first);
        // The file has 8 bytes and the archive may have buffered them all, but just 4 were
        // extracted. Close must move the file position back to 4, or the read below would miss the
        // rest.
        ar.Close();
    }
    char rest[8] = {};
    EXPECT_EQ(4u, file.Read(rest, sizeof(rest)));
    EXPECT_STREQ("rest", rest);
}

TEST(CArchiveErrors, ShortDataWrongDirectionAndUseAfterClose) {
    ScratchFolder dir;
    const std::wstring path = dir / L"short.bin";
    ASSERT_TRUE(WriteBytes(path, "\x01\x02\x03", 3));
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    // A recognisable pattern, so that even a partial store of the three available bytes would
    // show.
    int value = 0x5A5A5A5A;
    try {
        ar >> value;
        ADD_FAILURE() << "three bytes made a four-byte number";
    } catch (CArchiveException* e) {
        EXPECT_EQ(CArchiveException::endOfFile, e->m_cause);
        EXPECT_EQ(path, W(e->m_strFileName));
        WCHAR text[256];
        EXPECT_TRUE(e->GetErrorMessage(text, 256));
        EXPECT_EQ(0, std::wstring(text).find(path));
        e->Delete();
    }
    EXPECT_EQ(0x5A5A5A5A, value) << "a failed load leaves the target alone";
    // The cause names the archive's mode: storing into a loading archive is readOnly, and reading
    // from a storing one is writeOnly.
    EXPECT_EQ(CArchiveException::readOnly, CauseOf([&] { ar << 1; }));
    EXPECT_EQ(CArchiveException::readOnly, CauseOf([&] { ar.Write("x", 1); }));
    ar.Close();
    EXPECT_EQ(CArchiveException::genericException, CauseOf([&] { ar >> value; }));

    CFile out((dir / L"out.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive store(&out, CArchive::store);
    char c = 0;
    EXPECT_EQ(CArchiveException::writeOnly, CauseOf([&] { store.Read(&c, 1); }));
    // Abort ends the archive as Close does for later use: the next insertion fails with
    // genericException.
    store.Abort();
    EXPECT_EQ(CArchiveException::genericException, CauseOf([&] { store << 1; }));
}

TEST(CArchiveErrors, AFailedFileWriteComesThroughAsAFileException) {
    ScratchFolder dir;
    const std::wstring path = dir / L"ro.bin";
    ASSERT_TRUE(WriteBytes(path, "x", 1));
    CFile file(path.c_str(), CFile::modeRead);   // no write access
    CArchive ar(&file, CArchive::store);
    ar << 1;   // buffered
    // The 4 bytes fitted in the buffer, so the missing write access first shows when Flush hands
    // them to the file.
    EXPECT_TRUE(ThrowsAfx(RUNTIME_CLASS(CFileException), [&] { ar.Flush(); }));
    EXPECT_TRUE(ThrowsAfx(RUNTIME_CLASS(CFileException), [&] {
        std::vector<BYTE> big(8192);
        ar.Write(big.data(), static_cast<UINT>(big.size()));
    })) << "a block larger than the buffer goes straight to the file";
}

}  // namespace
