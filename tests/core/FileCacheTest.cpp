#include "core/FileCache.h"

#include "tests/support/Scratch.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rf::test::ScratchFolder;

std::wstring CacheFolder() {
    wchar_t appData[MAX_PATH] = L"";
    ::SHGetSpecialFolderPathW(nullptr, appData, CSIDL_COMMON_APPDATA, TRUE);
    return std::wstring(appData) + L"\\Veltrane\\Discwright\\5.0";
}

std::wstring CachePath() { return CacheFolder() + L"\\FileCache.txt"; }
std::wstring BackupPath() { return CachePath() + L"_"; }

std::wstring Ini(const wchar_t* section, const std::wstring& key) {
    wchar_t value[MAX_PATH] = L"<missing>";
    ::GetPrivateProfileStringW(section, key.c_str(), L"<missing>", value, MAX_PATH, CachePath().c_str());
    return value;
}

std::wstring Info(int entry, int record, const wchar_t* field) {
    return Ini(L"FileInformation", std::to_wstring(entry) + L"_" + std::to_wstring(record) + field);
}

// Wine reports every plain file as FILE_ATTRIBUTE_ARCHIVE whatever was set, so that bit is
// left out of the comparison.
DWORD CacheAttributes() {
    return ::GetFileAttributesW(CachePath().c_str()) & ~DWORD(FILE_ATTRIBUTE_ARCHIVE);
}

std::wstring Lower(std::wstring s) {
    ::CharLowerBuffW(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

std::vector<char> ReadAll(const std::wstring& path) {
    std::vector<char> bytes;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buf[4096];
    DWORD got = 0;
    while (::ReadFile(file, buf, sizeof(buf), &got, nullptr) && got) bytes.insert(bytes.end(), buf, buf + got);
    ::CloseHandle(file);
    return bytes;
}

// The cache lives in the machine-wide folder of the test's own Wine prefix; every test starts
// without it and removes what it made.
class FileCacheTest : public testing::Test {
protected:
    void SetUp() override {
        rf::test::RemoveTree(CacheFolder());
        ASSERT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(CacheFolder().c_str()));
    }
    void TearDown() override { rf::test::RemoveTree(CacheFolder()); }

    // A file of the given size whose last-write time is set to (high, low).
    std::wstring MakeFile(const std::wstring& relative, LONGLONG size, DWORD timeHigh, DWORD timeLow) {
        const std::wstring path = scratch / relative;
        const size_t slash = relative.find(L'\\');
        if (slash != std::wstring::npos)
            ::CreateDirectoryW((scratch / relative.substr(0, slash)).c_str(), nullptr);
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, file);
        LARGE_INTEGER at;
        at.QuadPart = size;
        EXPECT_TRUE(::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file));
        SetTime(file, timeHigh, timeLow);
        ::CloseHandle(file);
        return path;
    }

    static void SetTime(HANDLE file, DWORD high, DWORD low) {
        FILETIME t;
        t.dwHighDateTime = high;
        t.dwLowDateTime = low;
        EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &t));
    }

    static void Touch(const std::wstring& path, DWORD high, DWORD low) {
        HANDLE file = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        SetTime(file, high, low);
        ::CloseHandle(file);
    }

    static std::wstring Lookup(const std::wstring& source) {
        CFileCache cache;
        wchar_t out[MAX_PATH] = L"<untouched>";
        EXPECT_EQ(S_OK, cache.Lookup(source.c_str(), out, MAX_PATH));
        return out;
    }

    ScratchFolder scratch;
};

TEST_F(FileCacheTest, FirstUseMakesTheFolderAndAHiddenFileWithTheHeader) {
    CFileCache cache;
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_HIDDEN), CacheAttributes());
    EXPECT_EQ(L"1.00", Ini(L"Header", L"Version"));
    EXPECT_EQ(L"0", Ini(L"Header", L"LastRefreshTotal"));
    EXPECT_EQ(L"None", Ini(L"Header", L"Description"));
    EXPECT_EQ(L"<missing>", Ini(L"FileNameList", L"Total"));
}

TEST_F(FileCacheTest, AddWritesTheEntryAndBothSidesOfTheRecord) {
    const std::wstring clip = MakeFile(L"Video\\Clip.MPG", 1234, 30000000, 3000000123u);
    const std::wstring vob = MakeFile(L"Work\\clip.vob", 5678, 30000001, 42);
    EXPECT_EQ(S_OK, CFileCache::AddCachedFile(clip.c_str(), vob.c_str()));

    EXPECT_EQ(L"1", Ini(L"FileNameList", L"Total"));
    EXPECT_EQ(L"Clip.MPG", Ini(L"FileNameList", L"0"));
    EXPECT_EQ(L"1", Ini(L"FileNameList", L"0x"));
    EXPECT_EQ(L"clip.mpg", Info(0, 0, L"SrcFileName"));
    EXPECT_EQ(L"0", Info(0, 0, L"SrcFileLengthHigh"));
    EXPECT_EQ(L"1234", Info(0, 0, L"SrcFileLengthLow"));
    EXPECT_EQ(L"30000000", Info(0, 0, L"SrcFileTimeHigh"));
    EXPECT_EQ(L"3000000123", Info(0, 0, L"SrcFileTimeLow")) << "written unsigned";
    EXPECT_EQ(Lower(vob), Info(0, 0, L"DstFilePathName"));
    EXPECT_EQ(L"0", Info(0, 0, L"DstFileLengthHigh"));
    EXPECT_EQ(L"5678", Info(0, 0, L"DstFileLengthLow"));
    EXPECT_EQ(L"30000001", Info(0, 0, L"DstFileTimeHigh"));
    EXPECT_EQ(L"42", Info(0, 0, L"DstFileTimeLow"));
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_HIDDEN), CacheAttributes());

    // The same file name from another folder is a second record of the same entry; another
    // name is a new entry.
    const std::wstring other = MakeFile(L"Other\\CLIP.mpg", 99, 30000002, 7);
    const std::wstring vob2 = MakeFile(L"Work\\clip2.vob", 100, 30000003, 8);
    EXPECT_EQ(S_OK, CFileCache::AddCachedFile(other.c_str(), vob2.c_str()));
    const std::wstring intro = MakeFile(L"Video\\Intro.avi", 10, 30000004, 9);
    EXPECT_EQ(S_OK, CFileCache::AddCachedFile(intro.c_str(), vob2.c_str()));

    EXPECT_EQ(L"2", Ini(L"FileNameList", L"Total"));
    EXPECT_EQ(L"2", Ini(L"FileNameList", L"0x"));
    EXPECT_EQ(L"clip.mpg", Info(0, 1, L"SrcFileName"));
    EXPECT_EQ(L"99", Info(0, 1, L"SrcFileLengthLow"));
    EXPECT_EQ(Lower(vob2), Info(0, 1, L"DstFilePathName"));
    EXPECT_EQ(L"Intro.avi", Ini(L"FileNameList", L"1"));
    EXPECT_EQ(L"1", Ini(L"FileNameList", L"1x"));
    EXPECT_EQ(L"2", Ini(L"Header", L"LastRefreshTotal")) << "every addition compacts";
}

TEST_F(FileCacheTest, AddRefusesMissingFilesAndLeavesTheFileAlone) {
    const std::wstring clip = MakeFile(L"Clip.mpg", 1, 30000000, 1);
    const std::wstring missing = scratch / L"none.vob";
    EXPECT_EQ(E_FAIL, CFileCache::AddCachedFile(clip.c_str(), missing.c_str()));
    EXPECT_EQ(E_FAIL, CFileCache::AddCachedFile(missing.c_str(), clip.c_str()));
    EXPECT_EQ(E_FAIL, CFileCache::AddCachedFile(clip.c_str(), scratch.Path().c_str())) << "a folder is no file";
    CFileCache cache;
    EXPECT_EQ(E_FAIL, cache.Add(clip.c_str(), missing.c_str()));
    EXPECT_EQ(L"<missing>", Ini(L"FileNameList", L"Total"));
}

TEST_F(FileCacheTest, LookupFindsTheDestinationOnlyWhileBothFilesAreUnchanged) {
    const std::wstring clip = MakeFile(L"Video\\Clip.MPG", 1234, 30000000, 3000000123u);
    const std::wstring vob = MakeFile(L"Work\\clip.vob", 5678, 30000001, 42);
    ASSERT_EQ(S_OK, CFileCache::AddCachedFile(clip.c_str(), vob.c_str()));

    // Another copy of the clip: the folder does not matter, the name's case neither.
    const std::wstring copy = MakeFile(L"Other\\CLIP.mpg", 1234, 30000000, 3000000123u);
    EXPECT_EQ(Lower(vob), Lookup(copy));
    EXPECT_EQ(Lower(vob), std::wstring(CFileCache::GetCachedFile(clip.c_str())));

    const std::wstring resized = MakeFile(L"Third\\clip.mpg", 1235, 30000000, 3000000123u);
    EXPECT_EQ(L"", Lookup(resized)) << "another size is another clip";
    EXPECT_EQ(L"", Lookup(scratch / L"Unknown.mpg")) << "no entry, and the file is missing";

    Touch(vob, 30000001, 43);
    EXPECT_EQ(L"", Lookup(clip)) << "the destination changed since";
    Touch(vob, 30000001, 42);
    EXPECT_EQ(Lower(vob), Lookup(clip));
    ::DeleteFileW(vob.c_str());
    EXPECT_EQ(L"", Lookup(clip)) << "the destination is gone";
    EXPECT_EQ(L"", std::wstring(CFileCache::GetCachedFile(clip.c_str())));
}

TEST_F(FileCacheTest, LookupCutsToTheBufferAndRefusesNoBuffer) {
    const std::wstring clip = MakeFile(L"Clip.mpg", 1, 30000000, 1);
    const std::wstring vob = MakeFile(L"clip.vob", 2, 30000000, 2);
    ASSERT_EQ(S_OK, CFileCache::AddCachedFile(clip.c_str(), vob.c_str()));
    CFileCache cache;
    wchar_t out[9];
    wmemset(out, L'#', 9);
    EXPECT_EQ(S_OK, cache.Lookup(clip.c_str(), out, 8));
    EXPECT_EQ(Lower(vob).substr(0, 7), std::wstring(out));
    EXPECT_EQ(L'#', out[8]) << "wrote past the buffer";
    EXPECT_EQ(E_FAIL, cache.Lookup(clip.c_str(), nullptr, MAX_PATH));
    EXPECT_EQ(E_FAIL, cache.Lookup(clip.c_str(), out, 0));
}

TEST_F(FileCacheTest, SizesOfThreeBillionBytesAndMoreStillMatch) {
    const std::wstring clip = MakeFile(L"Clip.mpg", 1, 30000000, 1);
    const std::wstring big = MakeFile(L"big.vob", 3000000001LL, 30000000, 3999999999u);  // sparse
    ASSERT_EQ(S_OK, CFileCache::AddCachedFile(clip.c_str(), big.c_str()));
    EXPECT_EQ(L"3000000001", Info(0, 0, L"DstFileLengthLow"));
    EXPECT_EQ(L"3999999999", Info(0, 0, L"DstFileTimeLow"));
    EXPECT_EQ(Lower(big), Lookup(clip));
}

// Unreadable counts count as none: nothing is walked.
TEST_F(FileCacheTest, UnreadableTotalCountsAsNoEntries) {
    const wchar_t* values[] = {L"", L"abc", L"-1", L"12x", L"4294967296", L"4000000000"};
    CFileCache cache;
    for (const wchar_t* v : values) {
        SCOPED_TRACE(testing::Message() << "Total=" << std::string(v, v + wcslen(v)));
        ::WritePrivateProfileStringW(L"FileNameList", L"Total", v, CachePath().c_str());
        EXPECT_EQ(0u, cache.ReadTotal());
    }
    ::WritePrivateProfileStringW(L"FileNameList", L"Total", L"4294967295", CachePath().c_str());
    DWORD number = 0;
    EXPECT_EQ(S_OK, cache.ReadNumber(L"FileNameList", L"Total", &number));
    EXPECT_EQ(4294967295u, number);
}

TEST_F(FileCacheTest, CompactionDropsGoneDestinationsAndClosesUpEntries) {
    struct Pair { const wchar_t* src; const wchar_t* dst; };
    const Pair pairs[] = {
        {L"a1\\A.mpg", L"a1.vob"}, {L"a2\\A.mpg", L"a2.vob"},                               // entry 0
        {L"b1\\B.mpg", L"b1.vob"}, {L"b2\\B.mpg", L"b2.vob"}, {L"b3\\B.mpg", L"b3.vob"},  // entry 1
        {L"c1\\C.mpg", L"c1.vob"},                                                         // entry 2
    };
    std::vector<std::wstring> src, dst;
    DWORD t = 1;
    for (const Pair& p : pairs) {
        src.push_back(MakeFile(p.src, t, 30000000, t));
        dst.push_back(MakeFile(p.dst, t + 100, 30000000, t + 100));
        ++t;
        ASSERT_EQ(S_OK, CFileCache::AddCachedFile(src.back().c_str(), dst.back().c_str()));
    }
    ASSERT_EQ(L"3", Ini(L"FileNameList", L"Total"));

    ::DeleteFileW(dst[0].c_str());
    ::DeleteFileW(dst[1].c_str());
    ::DeleteFileW(dst[3].c_str());
    const std::vector<char> before = ReadAll(CachePath());
    CFileCache cache;
    ASSERT_EQ(S_OK, cache.Compact());

    EXPECT_EQ(before, ReadAll(BackupPath())) << "the backup holds the file as it was";
    EXPECT_EQ(L"2", Ini(L"FileNameList", L"Total"));
    EXPECT_EQ(L"2", Ini(L"Header", L"LastRefreshTotal"));
    EXPECT_EQ(L"B.mpg", Ini(L"FileNameList", L"0"));
    EXPECT_EQ(L"2", Ini(L"FileNameList", L"0x"));
    EXPECT_EQ(Lower(dst[2]), Info(0, 0, L"DstFilePathName"));
    EXPECT_EQ(Lower(dst[4]), Info(0, 1, L"DstFilePathName")) << "the third record moved down";
    EXPECT_EQ(L"5", Info(0, 1, L"SrcFileLengthLow"));
    EXPECT_EQ(L"C.mpg", Ini(L"FileNameList", L"1"));
    EXPECT_EQ(L"1", Ini(L"FileNameList", L"1x"));
    EXPECT_EQ(Lower(dst[5]), Info(1, 0, L"DstFilePathName"));

    EXPECT_EQ(Lower(dst[4]), Lookup(src[4]));
    EXPECT_EQ(Lower(dst[5]), Lookup(src[5]));
    EXPECT_EQ(L"", Lookup(src[0]));

    // A second compaction replaces the older (hidden) backup.
    ::DeleteFileW(dst[5].c_str());
    const std::vector<char> second = ReadAll(CachePath());
    ASSERT_EQ(S_OK, cache.Compact());
    EXPECT_EQ(second, ReadAll(BackupPath()));
    EXPECT_EQ(L"1", Ini(L"FileNameList", L"Total"));
}

// An addition cut short leaves a count that includes a record not written completely; the
// next compaction drops that record.
TEST_F(FileCacheTest, CompactionDropsAnIncompleteRecord) {
    const std::wstring clip = MakeFile(L"Clip.mpg", 1, 30000000, 1);
    const std::wstring vob = MakeFile(L"clip.vob", 2, 30000000, 2);
    ASSERT_EQ(S_OK, CFileCache::AddCachedFile(clip.c_str(), vob.c_str()));
    CFileCache cache;
    UINT count = 0;
    ASSERT_EQ(S_OK, cache.IncrementRecordCount(0, &count));
    ASSERT_EQ(2u, count);
    CachedFileInfo half = {};
    wcscpy(half.name, L"clip.mpg");
    ASSERT_EQ(S_OK, cache.WriteRecord(0, 1, CFileCache::Source, half));

    ASSERT_EQ(S_OK, cache.Compact());
    EXPECT_EQ(L"1", Ini(L"FileNameList", L"0x"));
    EXPECT_EQ(Lower(vob), Lookup(clip));
}

}  // namespace
