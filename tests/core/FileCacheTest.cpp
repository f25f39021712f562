/*
 * Checks a cache that remembers which destination file belongs to a source clip, kept as an
 * INI-style text file in the machine-wide data folder. The section FileNameList numbers the clip
 * names and counts the records of each, and FileInformation holds the records, with name, size and
 * write time of both files. Tests add pairs and read the raw keys back, or write the file by hand
 * and watch what lookup, addition and compaction make of it. The path is fixed, so each fixture
 * test deletes the folder before and after, and two runs at once would disturb each other.
 */
#include "core/FileCache.h"

#include "tests/support/Scratch.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rf::test::ScratchFolder;

// Must name the same folder as the cache class, since the helpers read and delete by this path. A
// cache already there on the machine is lost when the tests run.
std::wstring CacheFolder() {
    wchar_t appData[MAX_PATH] = L"";
    ::SHGetSpecialFolderPathW(nullptr, appData, CSIDL_COMMON_APPDATA, TRUE);
    return std::wstring(appData) + L"\\Veltrane\\Discwright\\5.0";
}

std::wstring CachePath() { return CacheFolder() + L"\\FileCache.txt"; }
std::wstring BackupPath() { return CachePath() + L"_"; }

// The default tells an absent key from an empty value. The profile function also strips quotes
// around a value, so a test that cares about them must read the raw file.
std::wstring Ini(const wchar_t* section, const std::wstring& key) {
    wchar_t value[MAX_PATH] = L"<missing>";
    ::GetPrivateProfileStringW(section, key.c_str(), L"<missing>", value, MAX_PATH, CachePath().c_str());
    return value;
}

// Info(0, 1, L"SrcFileName") reads the key 0_1SrcFileName: the second record of the first entry.
std::wstring Info(int entry, int record, const wchar_t* field) {
    return Ini(L"FileInformation", std::to_wstring(entry) + L"_" + std::to_wstring(record) + field);
}

// Wine reports every plain file as FILE_ATTRIBUTE_ARCHIVE whatever was set, so that bit is
// left out of the comparison.
DWORD CacheAttributes() {
    // For a missing file the failure value stays nearly all ones after the mask, so it cannot pass
    // for FILE_ATTRIBUTE_HIDDEN.
    return ::GetFileAttributesW(CachePath().c_str()) & ~DWORD(FILE_ATTRIBUTE_ARCHIVE);
}

// The cache stores destination paths in lower case, so expected paths go through this before a
// comparison.
std::wstring Lower(std::wstring s) {
    ::CharLowerBuffW(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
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
        // A leftover cache would shift the entry numbers and counts that the tests expect.
        ASSERT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(CacheFolder().c_str()));
    }
    void TearDown() override { rf::test::RemoveTree(CacheFolder()); }

    // A file of the given size whose last-write time is set to (high, low).
    std::wstring MakeFile(const std::wstring& relative, LONGLONG size, DWORD timeHigh, DWORD timeLow) {
        const std::wstring path = scratch / relative;
        const size_t slash = relative.find(L'\\');
        // One folder level is made: for "Video\\Clip.MPG" that is Video. The result is not
        // checked, because a second file in the same folder finds it already there.
        if (slash != std::wstring::npos)
            ::CreateDirectoryW((scratch / relative.substr(0, slash)).c_str(), nullptr);
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, file);
        LARGE_INTEGER at;
        at.QuadPart = size;
        // The size is set by moving the end of the file, so no data has to be written even for
        // very large files.
        EXPECT_TRUE(::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file));
        // The time is set after the size, since changing the size would itself update the write
        // time.
        SetTime(file, timeHigh, timeLow);
        ::CloseHandle(file);
        return path;
    }

    static void SetTime(HANDLE file, DWORD high, DWORD low) {
        FILETIME t;
        t.dwHighDateTime = high;
        t.dwLowDateTime = low;
        // The null arguments leave the creation and access times as they are.
        EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &t));
    }

    static void Touch(const std::wstring& path, DWORD high, DWORD low) {
        // FILE_WRITE_ATTRIBUTES is the access that SetFileTime needs. The content cannot be
        // changed through this handle.
        HANDLE file = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        SetTime(file, high, low);
        ::CloseHandle(file);
    }

    // Each call makes a new CFileCache, so the answer comes from the file and not from an object
    // used earlier. A miss is no error: it returns S_OK with an empty string, and the filler text
    // would show an output that was not written.
    static std::wstring Lookup(const std::wstring& source) {
        CFileCache cache;
        wchar_t out[MAX_PATH] = L"<untouched>";
        EXPECT_EQ(S_OK, cache.Lookup(source.c_str(), out, MAX_PATH));
        return out;
    }

    ScratchFolder scratch;
};

TEST_F(FileCacheTest, FirstUseMakesTheFolderAndAHiddenFileWithTheHeader) {
    // Constructing the object is enough to make the file. Total stays absent until the first
    // addition.
    CFileCache cache;
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_HIDDEN), CacheAttributes());
    EXPECT_EQ(L"1.00", Ini(L"Header", L"Version"));
    EXPECT_EQ(L"0", Ini(L"Header", L"LastRefreshTotal"));
    EXPECT_EQ(L"None", Ini(L"Header", L"Description"));
    EXPECT_EQ(L"<missing>", Ini(L"FileNameList", L"Total"));
}

TEST_F(FileCacheTest, AddWritesTheEntryAndBothSidesOfTheRecord) {
    // The low half of the time, 3000000123, is above 2147483647 and would turn negative if it were
    // written as a signed number.
    const std::wstring clip = MakeFile(L"Video\\Clip.MPG", 1234, 30000000, 3000000123u);
    const std::wstring vob = MakeFile(L"Work\\clip.vob", 5678, 30000001, 42);
    EXPECT_EQ(S_OK, CFileCache::AddCachedFile(clip.c_str(), vob.c_str()));

    EXPECT_EQ(L"1", Ini(L"FileNameList", L"Total"));
    // The name list keeps the spelling of the source, while the record below holds it in lower
    // case.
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

    // CLIP.mpg matches the existing entry without regard to case, so it becomes record 1 of entry
    // 0 and raises 0x to 2. Only Intro.avi adds an entry.
    EXPECT_EQ(L"2", Ini(L"FileNameList", L"Total"));
    EXPECT_EQ(L"2", Ini(L"FileNameList", L"0x"));
    EXPECT_EQ(L"clip.mpg", Info(0, 1, L"SrcFileName"));
    EXPECT_EQ(L"99", Info(0, 1, L"SrcFileLengthLow"));
    EXPECT_EQ(Lower(vob2), Info(0, 1, L"DstFilePathName"));
    EXPECT_EQ(L"Intro.avi", Ini(L"FileNameList", L"1"));
    EXPECT_EQ(L"1", Ini(L"FileNameList", L"1x"));
    // The total counts entries, not records: two here, although three pairs were added.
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
    // Both files are checked before anything is written, so a refused pair leaves no half-made
    // entry.
    EXPECT_EQ(L"<missing>", Ini(L"FileNameList", L"Total"));
}

TEST_F(FileCacheTest, LookupFindsTheDestinationOnlyWhileBothFilesAreUnchanged) {
    const std::wstring clip = MakeFile(L"Video\\Clip.MPG", 1234, 30000000, 3000000123u);
    const std::wstring vob = MakeFile(L"Work\\clip.vob", 5678, 30000001, 42);
    ASSERT_EQ(S_OK, CFileCache::AddCachedFile(clip.c_str(), vob.c_str()));

    // Another copy of the clip: the folder does not matter, the name's case neither.
    const std::wstring copy = MakeFile(L"Other\\CLIP.mpg", 1234, 30000000, 3000000123u);
    // The match rests on name, size and write time, which the copy shares with the original. Where
    // the source lies is not part of it.
    EXPECT_EQ(Lower(vob), Lookup(copy));
    EXPECT_EQ(Lower(vob), std::wstring(CFileCache::GetCachedFile(clip.c_str())));

    const std::wstring resized = MakeFile(L"Third\\clip.mpg", 1235, 30000000, 3000000123u);
    EXPECT_EQ(L"", Lookup(resized)) << "another size is another clip";
    EXPECT_EQ(L"", Lookup(scratch / L"Unknown.mpg")) << "no entry, and the file is missing";

    // One unit of a FILETIME, 100 nanoseconds, is enough to count as a change.
    Touch(vob, 30000001, 43);
    EXPECT_EQ(L"", Lookup(clip)) << "the destination changed since";
    // Putting the old time back makes the record valid again, so a failed lookup must not have
    // removed it.
    Touch(vob, 30000001, 42);
    EXPECT_EQ(Lower(vob), Lookup(clip));
    ::DeleteFileW(vob.c_str());
    EXPECT_EQ(L"", Lookup(clip)) << "the destination is gone";
    // A miss gives an empty string here too, not a null pointer.
    EXPECT_EQ(L"", std::wstring(CFileCache::GetCachedFile(clip.c_str())));
}

TEST_F(FileCacheTest, LookupCutsToTheBufferAndRefusesNoBuffer) {
    const std::wstring clip = MakeFile(L"Clip.mpg", 1, 30000000, 1);
    const std::wstring vob = MakeFile(L"clip.vob", 2, 30000000, 2);
    ASSERT_EQ(S_OK, CFileCache::AddCachedFile(clip.c_str(), vob.c_str()));
    CFileCache cache;
    wchar_t out[9];
    wmemset(out, L'#', 9);
    // A size of 8 leaves seven characters and the terminator, and out[8] is the guard. The cut
    // path is still reported as S_OK, so the result does not tell a caller that the buffer was too
    // short.
    EXPECT_EQ(S_OK, cache.Lookup(clip.c_str(), out, 8));
    EXPECT_EQ(Lower(vob).substr(0, 7), std::wstring(out));
    EXPECT_EQ(L'#', out[8]) << "wrote past the buffer";
    EXPECT_EQ(E_FAIL, cache.Lookup(clip.c_str(), nullptr, MAX_PATH));
    EXPECT_EQ(E_FAIL, cache.Lookup(clip.c_str(), out, 0));
}

TEST_F(FileCacheTest, SizesOfThreeBillionBytesAndMoreStillMatch) {
    const std::wstring clip = MakeFile(L"Clip.mpg", 1, 30000000, 1);
    // 3000000001 does not fit in a signed 32-bit number but does in an unsigned one, so the high
    // half stays 0. A reader that went through a signed type would miss the match.
    const std::wstring big = MakeFile(L"big.vob", 3000000001LL, 30000000, 3999999999u);  // sparse
    ASSERT_EQ(S_OK, CFileCache::AddCachedFile(clip.c_str(), big.c_str()));
    EXPECT_EQ(L"3000000001", Info(0, 0, L"DstFileLengthLow"));
    EXPECT_EQ(L"3999999999", Info(0, 0, L"DstFileTimeLow"));
    EXPECT_EQ(Lower(big), Lookup(clip));
}

// Unreadable counts count as none: nothing is walked.
TEST_F(FileCacheTest, UnreadableTotalCountsAsNoEntries) {
    // 4294967296 is one more than 32 bits can hold. 4000000000 does fit, so ReadTotal refuses it
    // for being too large a count.
    const wchar_t* values[] = {L"", L"abc", L"-1", L"12x", L"4294967296", L"4000000000"};
    CFileCache cache;
    for (const wchar_t* v : values) {
        SCOPED_TRACE(testing::Message() << "Total=" << std::string(v, v + wcslen(v)));
        ::WritePrivateProfileStringW(L"FileNameList", L"Total", v, CachePath().c_str());
        EXPECT_EQ(0u, cache.ReadTotal());
    }
    ::WritePrivateProfileStringW(L"FileNameList", L"Total", L"4294967295", CachePath().c_str());
    DWORD number = 0;
    // ReadNumber itself accepts the whole unsigned range. The tighter limit belongs to ReadTotal,
    // because sizes and times need the full 32 bits.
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
    // t gives each source and destination a size and time of its own, so a record that moves can
    // be recognised by its numbers.
    DWORD t = 1;
    for (const Pair& p : pairs) {
        src.push_back(MakeFile(p.src, t, 30000000, t));
        dst.push_back(MakeFile(p.dst, t + 100, 30000000, t + 100));
        ++t;
        // Each addition compacts, but all destinations made so far exist, so nothing is dropped
        // yet.
        ASSERT_EQ(S_OK, CFileCache::AddCachedFile(src.back().c_str(), dst.back().c_str()));
    }
    ASSERT_EQ(L"3", Ini(L"FileNameList", L"Total"));

    ::DeleteFileW(dst[0].c_str());
    ::DeleteFileW(dst[1].c_str());
    ::DeleteFileW(dst[3].c_str());
    // Read before the object is made, so the comparison with the backup also shows that the
    // constructor leaves an existing file alone.
    const std::vector<char> before = ReadAll(CachePath());
    CFileCache cache;
    ASSERT_EQ(S_OK, cache.Compact());

    EXPECT_EQ(before, ReadAll(BackupPath())) << "the backup holds the file as it was";
    // a1, a2 and b2 are gone. Entry 0 has no record left and disappears, B moves to 0 with the
    // records of b1 and b3, and C moves from 2 to 1.
    EXPECT_EQ(L"2", Ini(L"FileNameList", L"Total"));
    EXPECT_EQ(L"2", Ini(L"Header", L"LastRefreshTotal"));
    EXPECT_EQ(L"B.mpg", Ini(L"FileNameList", L"0"));
    EXPECT_EQ(L"2", Ini(L"FileNameList", L"0x"));
    EXPECT_EQ(Lower(dst[2]), Info(0, 0, L"DstFilePathName"));
    EXPECT_EQ(Lower(dst[4]), Info(0, 1, L"DstFilePathName")) << "the third record moved down";
    // The source side moved along with its destination: b3\B.mpg was the fifth pair and has size
    // 5.
    EXPECT_EQ(L"5", Info(0, 1, L"SrcFileLengthLow"));
    EXPECT_EQ(L"C.mpg", Ini(L"FileNameList", L"1"));
    EXPECT_EQ(L"1", Ini(L"FileNameList", L"1x"));
    EXPECT_EQ(Lower(dst[5]), Info(1, 0, L"DstFilePathName"));

    // Lookups must still work with the new numbers, not just the raw keys look right.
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
    // Imitates the interrupted addition by hand: the count goes up to 2, then only the source side
    // of record 1 is written.
    ASSERT_EQ(S_OK, cache.IncrementRecordCount(0, &count));
    ASSERT_EQ(2u, count);
    CachedFileInfo half = {};
    wcscpy(half.name, L"clip.mpg");
    ASSERT_EQ(S_OK, cache.WriteRecord(0, 1, CFileCache::Source, half));

    ASSERT_EQ(S_OK, cache.Compact());
    // With no destination to find, record 1 is dropped and the count agrees with the complete
    // records again.
    EXPECT_EQ(L"1", Ini(L"FileNameList", L"0x"));
    EXPECT_EQ(Lower(vob), Lookup(clip));
}


// The file is every user's to write: whatever it claims, one operation reads it once and walks
// no further than a cache of ours can reach. The counts of these files once took 13 to 47 s.
class HostileCacheTest : public FileCacheTest {
protected:
    void WriteCache(const std::string& text) {
        CFileCache make;   // the folder and the file
        // CREATE_ALWAYS refuses a hidden file on Windows.
        ::SetFileAttributesW(CachePath().c_str(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(rf::test::WriteBytes(CachePath(), text.data(), text.size()));
    }
    static double Seconds(LARGE_INTEGER from) {
        LARGE_INTEGER now, frequency;
        ::QueryPerformanceCounter(&now);
        ::QueryPerformanceFrequency(&frequency);
        // Ticks divided by ticks per second.
        return static_cast<double>(now.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
    }
    // The record lines the cache would write for a clip and its destination.
    static std::string RecordLines(int entry, int record, const std::wstring& src, const std::wstring& dst) {
        CachedFileInfo s, d;
        // The flag is false for a source, which is recorded by its name without the folder, and
        // true for a destination, which is recorded with its whole path.
        EXPECT_EQ(S_OK, CFileCache::ReadFileInfo(src.c_str(), false, &s));
        EXPECT_EQ(S_OK, CFileCache::ReadFileInfo(dst.c_str(), true, &d));
        return RecordLines(entry, record, s, d);
    }
    // Works from ready values, so a test can write records for destinations that are not on disk.
    static std::string RecordLines(int entry, int record, const CachedFileInfo& s, const CachedFileInfo& d) {
        std::string out;
        const std::string prefix = std::to_string(entry) + "_" + std::to_string(record);
        const std::wstring srcName = Lower(s.name);
        // Wide characters are narrowed one at a time, which is right only for ASCII names and
        // paths.
        out += prefix + "SrcFileName=" + std::string(srcName.begin(), srcName.end()) + "\r\n";
        out += prefix + "SrcFileLengthHigh=" + std::to_string(s.sizeHigh) + "\r\n";
        out += prefix + "SrcFileLengthLow=" + std::to_string(s.sizeLow) + "\r\n";
        out += prefix + "SrcFileTimeHigh=" + std::to_string(s.lastWrite.dwHighDateTime) + "\r\n";
        out += prefix + "SrcFileTimeLow=" + std::to_string(s.lastWrite.dwLowDateTime) + "\r\n";
        out += prefix + "DstFilePathName=" + std::string(d.name, d.name + wcslen(d.name)) + "\r\n";
        out += prefix + "DstFileLengthHigh=" + std::to_string(d.sizeHigh) + "\r\n";
        out += prefix + "DstFileLengthLow=" + std::to_string(d.sizeLow) + "\r\n";
        out += prefix + "DstFileTimeHigh=" + std::to_string(d.lastWrite.dwHighDateTime) + "\r\n";
        out += prefix + "DstFileTimeLow=" + std::to_string(d.lastWrite.dwLowDateTime) + "\r\n";
        return out;
    }
};

TEST_F(HostileCacheTest, HugeCountsAreUnreadableAndTheWalkStopsAtTheFirstGap) {
    const std::wstring clip = MakeFile(L"Clip.mpg", 1, 30000000, 1);
    const std::wstring vob = MakeFile(L"clip.vob", 2, 30000000, 2);
    // The record sits under entry 2 and matches the clip, so whether it is found depends just on
    // the counts and entries before it.
    const std::string record = RecordLines(2, 0, clip, vob);
    struct Case {
        const char* what;
        std::string text;
        std::wstring want;
    };
    // A count of 100000 is over the limit and reads as none, so 2x=100000 hides a record that
    // would match. In the third case entry 1 is absent and the walk ends there, before entry 2.
    // The last case differs by adding entry 1, and the same record is found.
    const Case cases[] = {
        {"Total=100000 in 30 bytes", "[FileNameList]\r\nTotal=100000\r\n", L""},
        {"three entries of 100000 records",
         "[FileNameList]\r\nTotal=3\r\n0=a.mpg\r\n0x=100000\r\n1=b.mpg\r\n1x=100000\r\n2=Clip.mpg\r\n2x=100000\r\n"
         "[FileInformation]\r\n" + record, L""},
        {"the entry behind a gap is never reached",
         "[FileNameList]\r\nTotal=3\r\n0=a.mpg\r\n0x=0\r\n2=Clip.mpg\r\n2x=1\r\n[FileInformation]\r\n" + record, L""},
        {"the same entry before the gap is found",
         "[FileNameList]\r\nTotal=3\r\n0=a.mpg\r\n0x=0\r\n1=b.mpg\r\n1x=0\r\n2=Clip.mpg\r\n2x=1\r\n"
         "[FileInformation]\r\n" + record, Lower(vob)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteCache(c.text);
        // The clock starts after the file is planted, so it covers one lookup and one compaction
        // with their objects.
        LARGE_INTEGER start;
        ::QueryPerformanceCounter(&start);
        EXPECT_EQ(c.want, Lookup(clip));
        CFileCache cache;
        EXPECT_EQ(S_OK, cache.Compact());
        EXPECT_LT(Seconds(start), 2.0) << "a moment, not the 13 to 47 s of one profile call per probe";
    }
}

TEST_F(HostileCacheTest, AddingTheSamePairAgainReplacesItsRecord) {
    const std::wstring clip = MakeFile(L"Clip.mpg", 1, 30000000, 1);
    const std::wstring vob = MakeFile(L"clip.vob", 2, 30000000, 2);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(S_OK, CFileCache::AddCachedFile(clip.c_str(), vob.c_str()));
    // The same source and destination replace their record, so repeating an addition does not fill
    // the entry up.
    EXPECT_EQ(L"1", Ini(L"FileNameList", L"0x"));
    // Made again: the one record now holds the destination as it is.
    Touch(vob, 30000000, 77);
    ASSERT_EQ(S_OK, CFileCache::AddCachedFile(clip.c_str(), vob.c_str()));
    // The destination has a new time by now and still replaces its record, so an old time does not
    // make it a different destination.
    EXPECT_EQ(L"1", Ini(L"FileNameList", L"0x"));
    EXPECT_EQ(L"77", Info(0, 0, L"DstFileTimeLow"));
    EXPECT_EQ(Lower(vob), Lookup(clip));
}

TEST_F(HostileCacheTest, AFullEntryDropsItsOldestRecord) {
    const std::wstring clip = MakeFile(L"Clip.mpg", 1, 30000000, 1);
    std::vector<std::wstring> made;
    std::string records;
    for (int i = 0; i < 65; ++i) {
        made.push_back(MakeFile(L"out" + std::to_wstring(i) + L".vob", 10 + i, 30000000, 10 + i));
        // The first 64 records are written by hand and the 65th file is kept back for the one real
        // addition. All 65 exist on disk, so compaction has no reason to drop any of them.
        if (i < 64) records += RecordLines(0, i, clip, made.back());
    }
    WriteCache("[FileNameList]\r\nTotal=1\r\n0=Clip.mpg\r\n0x=64\r\n[FileInformation]\r\n" + records);
    ASSERT_EQ(S_OK, CFileCache::AddCachedFile(clip.c_str(), made[64].c_str()));
    EXPECT_EQ(L"64", Ini(L"FileNameList", L"0x"));
    // The remaining records each move down by one: out1 goes from 1 to 0, and the new out64 takes
    // 63, the last place.
    EXPECT_EQ(Lower(made[1]), Info(0, 0, L"DstFilePathName")) << "the first destination went";
    EXPECT_EQ(Lower(made[64]), Info(0, 63, L"DstFilePathName"));
}

// The profile functions keep a parsed copy while the file's write time stays; another program
// writing within one tick must still be seen.
TEST_F(HostileCacheTest, LookupSeesAWriteMadeWithinTheSameTimestamp) {
    const std::wstring clip = MakeFile(L"Clip.mpg", 1, 30000000, 1);
    const std::wstring one = MakeFile(L"one.vob", 2, 30000000, 2);
    // Same size, same time and a path of the same length as one.vob, so the two cache files cannot
    // be told apart by size or time.
    const std::wstring two = MakeFile(L"two.vob", 2, 30000000, 2);
    const std::string names = "[FileNameList]\r\nTotal=1\r\n0=Clip.mpg\r\n0x=1\r\n[FileInformation]\r\n";
    FILETIME stamp;
    stamp.dwHighDateTime = 30000000;
    stamp.dwLowDateTime = 5;
    // Writes a cache whose single record points to dst, then sets the file to the fixed stamp. A
    // failed ASSERT leaves only the lambda, not the test.
    auto write = [&](const std::wstring& dst) {
        WriteCache(names + RecordLines(0, 0, clip, dst));
        HANDLE file = ::CreateFileW(CachePath().c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &stamp));
        ::CloseHandle(file);
    };
    write(one);
    // The first lookup gives the profile functions a parsed copy to hold on to. The next one must
    // not be answered from it.
    EXPECT_EQ(Lower(one), Lookup(clip));
    write(two);   // the same size and write time
    EXPECT_EQ(Lower(two), Lookup(clip));
}

TEST_F(HostileCacheTest, AnyFileUpToOneMebibyteLoadsWellUnderASecond) {
    const std::wstring clip = MakeFile(L"Clip.mpg", 1, 30000000, 1);
    const std::wstring vob = MakeFile(L"clip.vob", 2, 30000000, 2);
    // Entries of other clips with records of destinations long gone, then the one that counts.
    std::string names = "[FileNameList]\r\n";
    std::string information = "[FileInformation]\r\n";
    CachedFileInfo src, dst;
    ASSERT_EQ(S_OK, CFileCache::ReadFileInfo(clip.c_str(), false, &src));
    ASSERT_EQ(S_OK, CFileCache::ReadFileInfo(vob.c_str(), true, &dst));
    int entries = 0;
    // The 4096 bytes kept free leave room for the last entry, its record and the Total line, so
    // the file stays under 1 MiB.
    while (names.size() + information.size() < (1u << 20) - 4096 && entries < 4000) {
        names += std::to_string(entries) + "=other" + std::to_string(entries) + ".mpg\r\n" + std::to_string(entries) +
                 "x=1\r\n";
        // Just the name differs from the real destination, so these records are complete and
        // compaction has to look on disk to drop them.
        CachedFileInfo gone = dst;
        const std::wstring goneName = scratch / (L"gone" + std::to_wstring(entries) + L".vob");
        wcscpy(gone.name, Lower(goneName).c_str());
        information += RecordLines(entries, 0, src, gone);
        ++entries;
    }
    // The clip comes last, so a lookup has to pass every other entry first. The entries are
    // numbered from 0, hence the total of entries + 1: after 3000 others the clip is number 3000
    // and the total is 3001.
    names += std::to_string(entries) + "=Clip.mpg\r\n" + std::to_string(entries) + "x=1\r\n";
    information += RecordLines(entries, 0, clip, vob);
    WriteCache(names + "Total=" + std::to_string(entries + 1) + "\r\n" + information);
    // Makes sure that the file really is crowded, since a short one would make the time limits
    // meaningless.
    ASSERT_GT(entries, 1000);

    LARGE_INTEGER start;
    ::QueryPerformanceCounter(&start);
    EXPECT_EQ(Lower(vob), Lookup(clip));
    EXPECT_LT(Seconds(start), 1.0) << "lookup";
    ::QueryPerformanceCounter(&start);
    ASSERT_EQ(S_OK, CFileCache::AddCachedFile(clip.c_str(), vob.c_str()));
    // Its compaction also looks at each of the 3,000 destinations on disk.
    EXPECT_LT(Seconds(start), 2.0) << "addition and its compaction";
    EXPECT_EQ(L"1", Ini(L"FileNameList", L"Total")) << "the gone destinations were dropped";
    EXPECT_EQ(Lower(vob), Lookup(clip));
}

std::string Repeated(const std::string& piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// The profile functions parse the whole file at every call, at a cost per line; a file of a
// quarter of a million line ends once made one addition take 1.3 s.
TEST_F(HostileCacheTest, AFileOfTooManyLinesIsNoCacheOfOursAndIsLeftAlone) {
    const std::wstring clip = MakeFile(L"Clip.mpg", 1, 30000000, 1);
    const std::wstring vob = MakeFile(L"clip.vob", 2, 30000000, 2);
    ASSERT_EQ(S_OK, CFileCache::AddCachedFile(clip.c_str(), vob.c_str()));
    struct Case {
        const char* what;
        std::string tail;
    };
    // CR, LF and the CR LF pair are tried separately because each has to count as a line end. The
    // last case is a single long line, one byte over 4 MiB, and so is refused for its size alone.
    const Case cases[] = {
        {"lone CRs", std::string(70000, '\r')},
        {"LFs", std::string(70000, '\n')},
        {"CR LF pairs", Repeated("\r\n", 70000)},
        {"over 4 MiB", std::string((4u << 20) + 1, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> text = ReadAll(CachePath());
        // The valid cache stays in front of the tail, so an empty answer means the whole file was
        // refused and not just the part behind it.
        text.insert(text.end(), c.tail.begin(), c.tail.end());
        ::SetFileAttributesW(CachePath().c_str(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(rf::test::WriteBytes(CachePath(), text.data(), text.size()));
        LARGE_INTEGER start;
        ::QueryPerformanceCounter(&start);
        EXPECT_EQ(L"", Lookup(clip));
        // A lookup treats such a file as a plain miss, while an addition fails, since it would
        // have to rewrite a file that is not its own.
        EXPECT_EQ(E_FAIL, CFileCache::AddCachedFile(clip.c_str(), vob.c_str()));
        EXPECT_LT(Seconds(start), 1.0);
        EXPECT_EQ(text, ReadAll(CachePath())) << "left as it is";
        // Removing the tail shows that it alone caused the refusal, and gives the next case a good
        // cache to start from.
        text.resize(text.size() - c.tail.size());
        ASSERT_TRUE(rf::test::WriteBytes(CachePath(), text.data(), text.size()));
        EXPECT_EQ(Lower(vob), Lookup(clip)) << "the same cache without the tail";
    }
}

// Both sections are written back whole: the sibling product's own keys in them stay.
TEST_F(HostileCacheTest, KeysOfTheSiblingProductSurviveAnAddition) {
    // Owner and Layout are not keys of the format and must stay. 9999 and 0_99SrcFileName have its
    // form but lie past its limits, an entry holding 64 records at most. There is no Total, which
    // counts as no entries, so the clip becomes entry 0.
    WriteCache("[FileNameList]\r\nOwner=\"Discwright\"\r\n9999=past the cap\r\n[FileInformation]\r\nLayout=2\r\n"
               "0_99SrcFileName=past the cap\r\n");
    const std::wstring clip = MakeFile(L"Clip.mpg", 1, 30000000, 1);
    const std::wstring vob = MakeFile(L"clip.vob", 2, 30000000, 2);
    ASSERT_EQ(S_OK, CFileCache::AddCachedFile(clip.c_str(), vob.c_str()));
    EXPECT_EQ(L"Discwright", Ini(L"FileNameList", L"Owner"));
    EXPECT_EQ(L"2", Ini(L"FileInformation", L"Layout"));
    EXPECT_EQ(L"1", Ini(L"FileNameList", L"Total"));
    const std::vector<char> file = ReadAll(CachePath());
    const std::string text(file.begin(), file.end());
    // Searched in the raw text because the profile function returns the value without its quotes.
    EXPECT_NE(std::string::npos, text.find("Owner=\"Discwright\"")) << "written back as it stood";
    EXPECT_EQ(std::string::npos, text.find("past the cap")) << "keys of the format past its caps go";
}

}  // namespace
