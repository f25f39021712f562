// rf::ZipWriter: what it writes, read back by the installer stand-in's reader and from the raw
// central directory, and what it refuses. Every archive that should be whole also goes to the
// native unzip check (tests/support/ZipCheck.h).
#include "platform/zip/ZipWriter.h"

#include "host/fxsieve/QsmPackage.h"
#include "tests/support/Scratch.h"
#include "tests/support/ZipCheck.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace rf::test {
namespace {

// The code the writer gives both for a source over 4 GiB and for an entry past the count limit;
// the tests compare it exactly, so another failure cannot pass for it.
constexpr HRESULT kTooLarge = HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);

// A xorshift generator that keeps the low byte of each step. The same seed gives the same bytes,
// so the contents can be compared after reading back. The seed must not be 0: the shifts would
// leave it 0 and the result would be all zero bytes, which deflate very well.
std::string Noise(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& ch : bytes) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        ch = static_cast<char>(seed);
    }
    return bytes;
}

// Lines that differ in their number alone, so deflate shrinks them well. Whole lines are added
// until the size is reached or passed, then the text is cut to the exact size, often in the middle
// of a line.
std::string Text(size_t size) {
    std::string text;
    for (int line = 0; text.size() < size; ++line)
        text += "<ITEM index=\"" + std::to_string(line) + "\" name=\"Seaside menu button\"/>\r\n";
    text.resize(size);
    return text;
}

bool Write(const std::wstring& path, const std::string& bytes) { return WriteBytes(path, bytes.data(), bytes.size()); }

// True for a folder as well as for a file.
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The time as DOS keeps it: local, two-second steps.
bool SetLocalTime(const std::wstring& path, WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    // The 0 after the month is the day of the week, which SystemTimeToFileTime ignores.
    SYSTEMTIME local = {year, month, 0, day, hour, minute, second, 0};
    FILETIME localTime, utc;
    // SetFileTime takes UTC, so the local time is converted first. The conversion uses the offset
    // in force now, not the one of the given date; only a conversion back with the same offset
    // returns the hour that was set.
    if (!::SystemTimeToFileTime(&local, &localTime) || !::LocalFileTimeToFileTime(&localTime, &utc)) return false;
    // The right to write attributes is all SetFileTime needs, and the backup flag lets CreateFileW
    // open a folder too.
    rf::UniqueHandle file(::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // The null pointers leave the creation and last access times as they are; the last write time
    // is the one set.
    return file && ::SetFileTime(file.get(), nullptr, nullptr, &utc);
}

TEST(ZipWriter, DeflatesWhatShrinksStoresTheRestAndReadsBackWhole) {
    ScratchFolder scratch;
    // The sources get a folder of their own, apart from the archive, because the whole tree is
    // handed to the unzip check at the end. The closing backslash lets names be appended directly.
    const std::wstring tree = scratch / L"tree\\";
    ASSERT_TRUE(::CreateDirectoryW(tree.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((tree + L"\u00DCber").c_str(), nullptr));
    // Name, bytes, method. Noise from its start is stored at once; the large ones pass the
    // writer's 1 MiB buffer.
    const struct {
        std::wstring name;
        std::string bytes;
        uint16_t method;
    } files[] = {
        {L"notes.xml", Text(20000), 8},
        {L"noise.png", Noise(100000, 7), 0},
        {L"empty.txt", "", 0},
        {L"big.xml", Text(3u << 20), 8},
        {L"bignoise.bin", Noise(3u << 20, 9), 0},
        // A start that deflates a little, then nothing but noise: deflated whole, then stored,
        // read again from the file.
        {L"latenoise.bin", std::string(64, '\0') + Noise(2u << 20, 11), 0},
        {L"\u00DCber/\u00DF \u6F22.txt", Text(5000), 8},
    };
    for (const auto& f : files) {
        std::wstring path = tree + f.name;
        // The table holds archive names with forward slashes; on the disk they become backslashes.
        for (wchar_t& ch : path)
            if (ch == L'/') ch = L'\\';
        ASSERT_TRUE(Write(path, f.bytes));
        // Ten seconds is even, so the two-second steps of DOS time lose nothing and the stored
        // time can be compared exactly.
        ASSERT_TRUE(SetLocalTime(path, 2024, 5, 6, 7, 8, 10));
    }
    const std::wstring archivePath = scratch / L"a.zip";
    {
        ZipWriter zip;
        ASSERT_EQ(S_OK, zip.Create(archivePath.c_str()));
        FILETIME folderTime;
        ::GetSystemTimeAsFileTime(&folderTime);
        // The folder goes in first and so becomes entry 0; below, files[i] is therefore entry i +
        // 1. The name is given without a closing slash, and the directory must show one.
        ASSERT_EQ(S_OK, zip.AddFolder(L"./\u00DCber", &folderTime));
        for (const auto& f : files) {
            std::wstring path = tree + f.name;
            for (wchar_t& ch : path)
                if (ch == L'/') ch = L'\\';
            ASSERT_EQ(S_OK, zip.AddFile((L"./" + f.name).c_str(), path.c_str())) << f.name.size();
        }
        EXPECT_EQ(8u, zip.GetEntryCount());
        ASSERT_EQ(S_OK, zip.Close());
        EXPECT_FALSE(zip.IsOpen());
    }

    const ZipDirectory directory = ReadZipDirectory(archivePath);
    ASSERT_TRUE(directory.read);
    EXPECT_EQ(0, directory.commentLength);
    ASSERT_EQ(8u, directory.entries.size());
    // The name in UTF-8: U+00DC is the bytes C3 9C. The literal is split because the b and e that
    // follow would be read as further digits of the hex escape.
    EXPECT_EQ("./\xC3\x9C" "ber/", directory.entries[0].name);
    // 0x10 is the DOS attribute bit of a folder.
    EXPECT_EQ(0x10u, directory.entries[0].attributes & 0x10);
    // DOS date: years since 1980 from bit 9, the month from bit 5, then the day: 44, 5 and 6 give
    // 22694. The time has hours from bit 11, minutes from bit 5 and seconds halved: 7:08:10 gives
    // 14597.
    const uint16_t dosDate = ((2024 - 1980) << 9) | (5 << 5) | 6;
    const uint16_t dosTime = (7 << 11) | (8 << 5) | (10 / 2);
    for (size_t i = 0; i < 7; ++i) {
        const ZipDirectoryEntry& e = directory.entries[i + 1];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(files[i].method, e.method);
        EXPECT_EQ(0x0800, e.flags) << "UTF-8 flagged, nothing else (no encryption, no data descriptor)";
        EXPECT_EQ(files[i].bytes.size(), e.size);
        if (e.method == 0) {
            // A stored entry is a plain copy, so a first deflate attempt that was given up must
            // not show in its packed size.
            EXPECT_EQ(e.size, e.packedSize);
        } else {
            EXPECT_LT(e.packedSize, e.size);
        }
        EXPECT_EQ(dosDate, e.date);
        EXPECT_EQ(dosTime, e.time);
    }

    fxsieve::Package package;
    std::wstring problem;
    ASSERT_EQ(fxsieve::Status::kInstalled, fxsieve::ReadPackageFile(archivePath, &package, &problem)) << problem;
    ASSERT_EQ(8u, package.entries.size());
    EXPECT_TRUE(package.entries[0].folder);
    for (size_t i = 0; i < 7; ++i) {
        const auto& entry = package.entries[i + 1];
        EXPECT_EQ(files[i].bytes, std::string(entry.data.begin(), entry.data.end())) << i;
    }
    // The reader gives names without the leading dot and slash and with backslashes.
    EXPECT_EQ(L"\u00DCber\\\u00DF \u6F22.txt", package.entries[7].name);
    EXPECT_TRUE(KeepForUnzipCheck(archivePath, L"mixed.zip", tree));

    // An archive of no entries is an archive too.
    const std::wstring emptyPath = scratch / L"empty.zip";
    ZipWriter empty;
    ASSERT_EQ(S_OK, empty.Create(emptyPath.c_str()));
    ASSERT_EQ(S_OK, empty.Close());
    EXPECT_TRUE(KeepForUnzipCheck(emptyPath, L"empty.zip"));
}

TEST(ZipWriter, RefusesWhatTheFormatCannotHoldAndStaysWhole) {
    ScratchFolder scratch;
    const std::wstring good = scratch / L"good.txt";
    ASSERT_TRUE(Write(good, Text(3000)));
    // 4 GiB and a byte, sparse: refused before a byte of it is read.
    const std::wstring huge = scratch / L"huge.bin";
    {
        // The handle shares nothing, so it must be closed by the end of this block; otherwise
        // AddFile would meet a sharing violation instead of the size limit.
        rf::UniqueHandle file(::CreateFileW(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file);
        LARGE_INTEGER size;
        // 4,294,967,297 bytes, two more than a 32-bit size field can hold. Moving the pointer and
        // setting the end of file gives the file its size without the test writing any data.
        size.QuadPart = (1LL << 32) + 1;
        ASSERT_TRUE(::SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file.get()));
    }
    const std::wstring archivePath = scratch / L"r.zip";
    ZipWriter zip;
    EXPECT_EQ(E_UNEXPECTED, zip.AddFile(L"a", good.c_str())) << "not created yet";
    ASSERT_EQ(S_OK, zip.Create(archivePath.c_str()));
    // A second Create is refused but leaves the first archive open: the adds below still go into
    // it.
    EXPECT_EQ(E_UNEXPECTED, zip.Create(archivePath.c_str()));
    const struct {
        const wchar_t* what;
        // A null name stands for longName, which is built after the table.
        const wchar_t* name;
        std::wstring source;
        HRESULT expected;
    } refused[] = {
        {L"a file of 4 GiB", L"./huge.bin", huge, kTooLarge},
        {L"no name", L"", good, E_INVALIDARG},
        {L"a half surrogate", L"./\xD800.txt", good, E_INVALIDARG},
        {L"a name past 65,535 bytes", nullptr, good, E_INVALIDARG},
        {L"a missing source", L"./missing.txt", scratch / L"missing.txt", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
    };
    // 80,000 bytes from 40,000 characters: the limit of 65,535 counts encoded bytes, so a check of
    // the character count would let this name through.
    const std::wstring longName(40000, L'\u00E9');   // two bytes each in UTF-8
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.expected, zip.AddFile(r.name ? r.name : longName.c_str(), r.source.c_str()));
    }
    EXPECT_EQ(E_INVALIDARG, zip.AddFolder(longName.c_str()));
    // The same writer must still take a good file after all the refusals; an error that stuck to
    // it would show here or in Close.
    ASSERT_EQ(S_OK, zip.AddFile(L"./good.txt", good.c_str()));
    ASSERT_EQ(S_OK, zip.Close());
    EXPECT_EQ(E_UNEXPECTED, zip.AddFolder(L"./late"));
    const ZipDirectory directory = ReadZipDirectory(archivePath);
    ASSERT_TRUE(directory.read);
    ASSERT_EQ(1u, directory.entries.size()) << "the refused ones left nothing behind";
    EXPECT_EQ("./good.txt", directory.entries[0].name);
    EXPECT_TRUE(KeepForUnzipCheck(archivePath, L"refusals.zip"));

    // An archive file that cannot be made (a folder holds its name); one never closed is deleted.
    ASSERT_TRUE(::CreateDirectoryW((scratch / L"taken.zip").c_str(), nullptr));
    ZipWriter blocked;
    EXPECT_TRUE(FAILED(blocked.Create((scratch / L"taken.zip").c_str())));
    EXPECT_FALSE(blocked.IsOpen());
    {
        // Left without Close, so the end of the block has to remove the file; the check inside the
        // block shows that it was there before.
        ZipWriter abandoned;
        ASSERT_EQ(S_OK, abandoned.Create((scratch / L"abandoned.zip").c_str()));
        ASSERT_EQ(S_OK, abandoned.AddFile(L"./good.txt", good.c_str()));
        EXPECT_TRUE(Exists(scratch / L"abandoned.zip"));
    }
    EXPECT_FALSE(Exists(scratch / L"abandoned.zip"));
}

TEST(ZipWriter, HoldsAtMost65535Entries) {
    ScratchFolder scratch;
    const std::wstring archivePath = scratch / L"many.zip";
    ZipWriter zip;
    ASSERT_EQ(S_OK, zip.Create(archivePath.c_str()));
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    // The names run from 0 to 65534, so the last entry read back must be 65534, with neither of
    // the refused ones after it.
    for (size_t i = 0; i < ZipWriter::kMaxEntries; ++i)
        ASSERT_EQ(S_OK, zip.AddFolder((L"./" + std::to_wstring(i)).c_str(), &now)) << i;
    EXPECT_EQ(kTooLarge, zip.AddFolder(L"./one more", &now));
    const std::wstring good = scratch / L"good.txt";
    // One byte long, so the refusal can come from the entry count alone and not from the size.
    ASSERT_TRUE(Write(good, "x"));
    EXPECT_EQ(kTooLarge, zip.AddFile(L"./good.txt", good.c_str()));
    // A full archive still closes properly; the two refused adds must not spoil it.
    ASSERT_EQ(S_OK, zip.Close());
    const ZipDirectory directory = ReadZipDirectory(archivePath);
    ASSERT_TRUE(directory.read);
    EXPECT_EQ(ZipWriter::kMaxEntries, directory.entries.size());
    EXPECT_EQ("./65534/", directory.entries.back().name);
    EXPECT_TRUE(KeepForUnzipCheck(archivePath, L"many.zip"));
}

}  // namespace
}  // namespace rf::test
