/*
 * Runs CFile, CStdioFile and CFileFind against real files and checks what they return, throw and
 * leave on disk. Each test makes its own ScratchFolder and fills it through the write helpers or
 * through the class under test, so the tests share no files. Inside a test the order of steps
 * matters, because a read or write goes on from the position the last one left. Binary mode is
 * checked to carry UTF-16 units unchanged, and text mode to turn LF into CR-LF and back.
 */
#include "AfxTestSupport.h"

#include "tests/support/Scratch.h"

#include <set>

namespace {

using rf::test::ScratchFolder;
using rf::test::WriteBytes;
using rf::test::WriteUtf16;

TEST(CFileErrors, MissingFileThrowsFileNotFoundWithTheName) {
    ScratchFolder dir;
    const std::wstring path = dir / L"missing.bin";
    try {
        CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
        FAIL() << "opened a missing file";
    } catch (CException* e) {
        // ASSERT leaves the test on a mismatch, so the static_cast below is reached only with a
        // real CFileException.
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
        const CFileException* fe = static_cast<CFileException*>(e);
        EXPECT_EQ(CFileException::fileNotFound, fe->m_cause);
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, fe->m_lOsError);
        EXPECT_EQ(path, W(fe->m_strFileName));
        // An MFC exception caught by pointer belongs to the handler, which has to release it with
        // Delete.
        e->Delete();
    }

    // Open reports by FALSE, fills the exception object and keeps the file that was open.
    ASSERT_TRUE(WriteBytes(dir / L"there.bin", "abc", 3));
    CFile file;
    ASSERT_TRUE(file.Open((dir / L"there.bin").c_str(), CFile::modeRead));
    CFileException error;
    EXPECT_FALSE(file.Open((dir / L"nofolder\\x.bin").c_str(), CFile::modeRead, &error));
    // Here the folder is absent, not just the file, so the cause is badPath and not fileNotFound.
    EXPECT_EQ(CFileException::badPath, error.m_cause);
    EXPECT_EQ(3u, file.GetLength()) << "the old file is still open";
}

TEST(CFileErrors, WritingAReadOnlyHandleThrowsAccessDenied) {
    ScratchFolder dir;
    ASSERT_TRUE(WriteBytes(dir / L"r.bin", "abc", 3));
    CFile file((dir / L"r.bin").c_str(), CFile::modeRead);
    // If Write returned normally the catch block would be skipped with its checks; the flag turns
    // that case into a failure.
    bool threw = false;
    try {
        file.Write("x", 1);
    } catch (CFileException* e) {
        threw = true;
        EXPECT_EQ(CFileException::accessDenied, e->m_cause);
        e->Delete();
    }
    EXPECT_TRUE(threw);
    // Ten bytes before the beginning is no valid position, so Seek has to throw and not clamp to
    // 0.
    EXPECT_TRUE(ThrowsAfx(RUNTIME_CLASS(CFileException), [&] { file.Seek(-10, CFile::begin); }));
}

TEST(CFileData, WriteSeekReadAndCreateModes) {
    ScratchFolder dir;
    const std::wstring path = dir / L"data.bin";
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        file.Write("0123456789", 10);
        EXPECT_EQ(10u, file.GetPosition());
        file.Flush();
        file.Close();
        // Close resets the handle, which tells the destructor at the end of the block that nothing
        // is left to close.
        EXPECT_EQ(CFile::hFileNull, file.m_hFile);
    }
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
        EXPECT_EQ(10u, file.GetLength()) << "modeNoTruncate keeps the content";
        EXPECT_EQ(4u, file.Seek(4, CFile::begin));
        // The zeroed buffer supplies the terminator EXPECT_STREQ needs: Read fills three bytes and
        // adds none.
        char buf[8] = {};
        EXPECT_EQ(3u, file.Read(buf, 3));
        EXPECT_STREQ("456", buf);
        // Seek returns the new absolute position: 4 from the first seek, 3 bytes read and 2
        // skipped make 9.
        EXPECT_EQ(9u, file.Seek(2, CFile::current));
        EXPECT_EQ(10u, file.SeekToEnd());
        EXPECT_EQ(0u, file.Read(buf, sizeof(buf))) << "0 at the end";
        // The position is still 10 after the empty read, so these two bytes are appended and the
        // length becomes 12.
        file.Write("AB", 2);
        file.SeekToBegin();
        char all[16] = {};
        EXPECT_EQ(12u, file.Read(all, sizeof(all)));
        EXPECT_STREQ("0123456789AB", all);
    }
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(0u, file.GetLength()) << "modeCreate alone truncates";
}

TEST(CStdioFileRead, Utf16LinesKeepCarriageReturnsAndTheByteOrderMark) {
    ScratchFolder dir;
    const std::wstring path = dir / L"interop.txt";
    // The escape \xFEFF ends at S only because S is no hex digit. A text starting with A to F
    // would be swallowed by the escape.
    ASSERT_TRUE(WriteUtf16(path, L"\xFEFFSkin=D:\\x\r\n\nLast=1"));
    CStdioFile file(path.c_str(), CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
    // The old text shows that ReadString replaces the string and does not append to it.
    CString line(L"stale");
    // Only the LF is dropped in binary mode, so the CR stays on the first line. The second LF in a
    // row gives an empty line, and the last line counts although no LF ends it.
    const wchar_t* want[] = {L"\xFEFFSkin=D:\\x\r", L"", L"Last=1"};
    for (const wchar_t* w : want) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(w)));
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_EQ(std::wstring(w), W(line));
    }
    // The string still holds the last line here, so the empty result shows that a failed read
    // clears it.
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());

    // The buffer form keeps the line end and cuts to fit; the position follows what was read.
    file.SeekToBegin();
    // Room for five characters and the terminator. The byte order mark and "Skin" fill it, and
    // five units of two bytes put the position at 10.
    WCHAR buf[6];
    EXPECT_EQ(buf, file.ReadString(buf, 6));
    EXPECT_STREQ(L"\xFEFFSkin", buf);
    EXPECT_EQ(10u, file.GetPosition());
    EXPECT_EQ(buf, file.ReadString(buf, 6));
    EXPECT_STREQ(L"=D:\\x", buf);
    // The read stops after the LF although three more characters would fit.
    EXPECT_EQ(buf, file.ReadString(buf, 6));
    EXPECT_STREQ(L"\r\n", buf);
    // Both forms share one position: the lone LF is next, which the CString form reports as a
    // successful empty line.
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_EQ(buf, file.ReadString(buf, 6));
    EXPECT_STREQ(L"Last=", buf);
    EXPECT_EQ(buf, file.ReadString(buf, 6));
    EXPECT_STREQ(L"1", buf);
    EXPECT_EQ(nullptr, file.ReadString(buf, 6));
}

TEST(CStdioFileRead, OddTrailingByteAndEmptyFile) {
    ScratchFolder dir;
    // Three bytes hold one little-endian UTF-16 unit, 41 00, and half of another.
    ASSERT_TRUE(WriteBytes(dir / L"odd.txt", "A\0B", 3));
    CStdioFile odd((dir / L"odd.txt").c_str(), CFile::modeRead | CFile::typeBinary);
    CString line;
    ASSERT_TRUE(odd.ReadString(line));
    EXPECT_EQ(L"A", W(line)) << "a lone last byte is no character";
    EXPECT_FALSE(odd.ReadString(line));

    ASSERT_TRUE(WriteBytes(dir / L"empty.txt", "", 0));
    CStdioFile empty((dir / L"empty.txt").c_str(), CFile::modeRead | CFile::typeBinary);
    EXPECT_FALSE(empty.ReadString(line));
}

TEST(CStdioFileWrite, BinaryIsUtf16AndTextTranslatesLineEnds) {
    ScratchFolder dir;
    const std::wstring bin = dir / L"bin.txt";
    {
        CStdioFile file(bin.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        // Six units up to the first LF and four after it make ten. The bare LF at the end gets no
        // CR.
        file.WriteString(L"\xFEFFone\r\ntwo\n");
    }
    {
        CFile raw(bin.c_str(), CFile::modeRead);
        EXPECT_EQ(10u * 2, raw.GetLength()) << "UTF-16 units exactly as given";
    }
    const std::wstring text = dir / L"text.txt";
    {
        CStdioFile file(text.c_str(), CFile::modeCreate | CFile::modeWrite);
        // Eight characters become ten bytes: one byte for each letter and two for each LF.
        file.WriteString(L"one\ntwo\n");
    }
    CFile raw(text.c_str(), CFile::modeRead);
    char bytes[16] = {};
    EXPECT_EQ(10u, raw.Read(bytes, sizeof(bytes)));
    EXPECT_STREQ("one\r\ntwo\r\n", bytes);
    // Closed first so that the next open of this path does not depend on the sharing raw allows.
    raw.Close();

    CStdioFile file(text.c_str(), CFile::modeRead | CFile::typeText);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(L"one", W(line));
    WCHAR buf[8];
    EXPECT_STREQ(L"two\n", file.ReadString(buf, 8)) << "CR-LF comes back as LF";
}

TEST(CFileFindWalk, SeesEveryEntryWithDotsAndTheLastOne) {
    ScratchFolder dir;
    ASSERT_TRUE(WriteBytes(dir / L"a.txt", "12345", 5));
    ASSERT_TRUE(WriteBytes(dir / L"b.dat", "", 0));
    ASSERT_TRUE(::CreateDirectoryW((dir / L"sub").c_str(), nullptr));

    CFileFind finder;
    // Sets, because the order in which a folder lists its entries is not part of the check.
    std::set<std::wstring> names, dots, folders;
    BOOL more = finder.FindFile((dir / L"*.*").c_str());
    ASSERT_TRUE(more);
    while (more) {
        // FindFile only starts the search; the first FindNextFile moves to the first entry. FALSE
        // means that the entry just reached is the last, so the body must still handle it before
        // the loop tests more.
        more = finder.FindNextFile();
        const std::wstring name = W(finder.GetFileName());
        names.insert(name);
        if (finder.IsDots()) dots.insert(name);
        if (finder.IsDirectory()) folders.insert(name);
        // Nothing is put between the two parts, so Path() has to end with a separator.
        EXPECT_EQ(dir.Path() + name, W(finder.GetFilePath()));
        if (name == L"a.txt") {
            EXPECT_EQ(5u, finder.GetLength());
            FILETIME written = {};
            EXPECT_TRUE(finder.GetLastWriteTime(&written));
            EXPECT_NE(0u, written.dwHighDateTime);
        }
    }
    EXPECT_EQ((std::set<std::wstring>{L".", L"..", L"a.txt", L"b.dat", L"sub"}), names);
    EXPECT_EQ((std::set<std::wstring>{L".", L".."}), dots);
    // The dot entries carry the directory attribute too, so code that descends into folders must
    // test IsDots as well.
    EXPECT_EQ((std::set<std::wstring>{L".", L"..", L"sub"}), folders);
    EXPECT_FALSE(finder.FindNextFile()) << "the walk stays ended";

    EXPECT_TRUE(finder.FindFile((dir / L"*.dat").c_str()));
    EXPECT_FALSE(finder.FindNextFile()) << "the only match is also the last";
    // The entry stays readable after FindNextFile has returned FALSE.
    EXPECT_EQ(L"b.dat", W(finder.GetFileName()));
    EXPECT_FALSE(finder.FindFile((dir / L"*.none").c_str()));
}

}  // namespace
