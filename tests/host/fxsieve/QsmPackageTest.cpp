// The package installer's stand-in: what it reads of a ".qsm" package, where it unpacks a
// template, and the packages it refuses; then the program itself, run as the module runs it.
#include "host/fxsieve/QsmPackage.h"

#include "platform/base/Unique.h"
#include "tests/support/QsmWriter.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace rf::test {
namespace {

using rf::fxsieve::Package;
using rf::fxsieve::Status;

// Folders have attributes too, so this answers for a folder as well as for a file.
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A file that cannot be opened reads as empty text, the same as an empty file, so a caller
// comparing with some expected text fails there. The loop ends when ReadFile succeeds with zero
// bytes, which is how it reports the end of a file.
std::string ReadAll(const std::wstring& path) {
    std::string text;
    rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return text;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read);
    return text;
}

// For cases that care only about the status: without a package the entries go to a local one, and
// the problem text is dropped either way.
Status Read(const std::vector<uint8_t>& bytes, Package* package = nullptr) {
    Package ignored;
    std::wstring problem;
    return rf::fxsieve::ReadPackage(bytes.data(), bytes.size(), package ? package : &ignored, &problem);
}

TEST(QsmPackage, ReadsStoredAndDeflatedEntriesWithTheirFolders) {
    const std::string big(20000, 'x');
    Package package;
    ASSERT_EQ(Status::kInstalled, Read(MakeQsm({{"Tpl/", ""},
                                                {"Tpl/template.ini", "[Template]\r\n", false},
                                                {"Tpl/media/big.bin", big, true},
                                                {"Tpl/empty.txt", "", true}}),
                                       &package));
    // Entries keep the archive's order. A folder loses its closing slash, and the other slashes
    // turn into backslashes.
    ASSERT_EQ(4u, package.entries.size());
    EXPECT_TRUE(package.entries[0].folder);
    EXPECT_EQ(L"Tpl", package.entries[0].name);
    EXPECT_EQ(L"Tpl\\template.ini", package.entries[1].name);
    EXPECT_EQ(std::string("[Template]\r\n"), std::string(package.entries[1].data.begin(), package.entries[1].data.end()));
    EXPECT_EQ(big, std::string(package.entries[2].data.begin(), package.entries[2].data.end()));
    // An empty file is still an entry of its own, told from a folder by the missing slash and not
    // by its size.
    EXPECT_TRUE(package.entries[3].data.empty());
}

TEST(QsmPackage, ReadsNamesWrittenFromTheFolderItselfWithoutTheirDotPart) {
    // Zip tools and the upload's packing name every entry "./..." when they pack ".".
    Package package;
    ASSERT_EQ(Status::kInstalled, Read(MakeQsm({{"./Tpl/", ""}, {"./Tpl/./template.ini", "x", false}}), &package));
    ASSERT_EQ(2u, package.entries.size());
    EXPECT_EQ(L"Tpl", package.entries[0].name);
    EXPECT_EQ(L"Tpl\\template.ini", package.entries[1].name);
}

TEST(QsmPackage, RefusesNamesThatLeaveTheTemplateAndDamagedArchives) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Status expected;
    };
    std::vector<uint8_t> badCrc = MakeQsm({{"T/template.ini", "abc", false}});
    // A local header is 30 bytes and "T/template.ini" is 14 characters, so the data starts at byte
    // 44. The entry is stored, so the changed byte breaks no decompression and no size: only the
    // CRC can give it away.
    badCrc[30 + 14] ^= 0x01;   // the first data byte of the stored entry
    std::vector<uint8_t> truncated = MakeQsm({{"T/template.ini", std::string(500, 'q'), true}});
    // Bytes 40 to 59 go, beginning within the name, which ends at byte 44. The end record still
    // stands at the tail, but the offsets written before the cut no longer fit the shorter
    // archive.
    truncated.erase(truncated.begin() + 40, truncated.begin() + 60);
    std::vector<uint8_t> hugeCount = MakeQsm({{"T/template.ini", "a", false}});
    // Counted from a 22-byte end record, this is its offset 10, the low byte of the total count.
    // The record then claims 255 entries there while the count at offset 8 still says 1.
    hugeCount[hugeCount.size() - 12] = 0xFF;   // the end record's entry count on this disk
    // kBadEntry is for an archive whose structure reads but whose entry is refused, kUnreadable
    // for one whose structure does not hold. "T/../../evil.ini" goes down one folder and up two,
    // so it ends above the start. "./" has no name left once its dot part is gone. Windows drops a
    // trailing dot, so "a." would land in a file of another name, and a colon after a file name
    // opens an alternate stream.
    const Case cases[] = {
        {"a parent step", MakeQsm({{"../evil.ini", "x"}}), Status::kBadEntry},
        {"a parent step inside", MakeQsm({{"T/../../evil.ini", "x"}}), Status::kBadEntry},
        {"a root", MakeQsm({{"/evil.ini", "x"}}), Status::kBadEntry},
        {"a backslash root", MakeQsm({{"\\evil.ini", "x"}}), Status::kBadEntry},
        {"a drive", MakeQsm({{"C:/evil.ini", "x"}}), Status::kBadEntry},
        {"a stream", MakeQsm({{"T/a.ini:hidden", "x"}}), Status::kBadEntry},
        {"a trailing dot", MakeQsm({{"T/a.", "x"}}), Status::kBadEntry},
        {"only the folder itself", MakeQsm({{"./", ""}}), Status::kBadEntry},
        {"a dot step before a parent step", MakeQsm({{"./../evil.ini", "x"}}), Status::kBadEntry},
        {"a damaged CRC", badCrc, Status::kBadEntry},
        {"a cut archive", truncated, Status::kUnreadable},
        {"entry counts that disagree", hugeCount, Status::kUnreadable},
        {"no archive at all", std::vector<uint8_t>(100, 0x41), Status::kUnreadable},
        {"nothing", {}, Status::kUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, Read(c.bytes));
    }
}

class QsmInstallTest : public ::testing::Test {
protected:
    // Joined without a separator, so this relies on Path() ending in one. The fixture does not
    // create the folder: the installer starts without it.
    std::wstring Library() const { return m_library.Path() + L"Templates"; }
    std::wstring Downloaded() const { return Library() + L"\\DOWNLOADED\\"; }
    // Writes the package under the given file name, which matters because that name can become the
    // template's folder. A helper that returns a value cannot use ASSERT_, so a failed write is
    // recorded and the install still runs.
    Status Install(const std::wstring& file, const std::vector<QsmEntry>& entries, std::wstring* templateFile) {
        const std::wstring path = m_packages / file;
        EXPECT_TRUE(WriteQsm(path, entries));
        std::wstring problem;
        return rf::fxsieve::InstallPackage(path, Library(), templateFile, &problem);
    }

    // Separate folders keep the package files out of the library whose contents the tests check.
    // gtest builds a new fixture for each test, so no test sees another's templates.
    ScratchFolder m_library;
    ScratchFolder m_packages;
};

TEST_F(QsmInstallTest, TheTemplateFolderComesFromThePackageOrItsName) {
    std::wstring file;
    // The file is called pack1 and the folder Seaside, so the path below can only have come from
    // the entries.
    ASSERT_EQ(Status::kInstalled, Install(L"pack1.qsm", TemplatePackage("Seaside"), &file));
    EXPECT_EQ(Downloaded() + L"Seaside\\template.ini", file);
    EXPECT_TRUE(Exists(Downloaded() + L"Seaside\\thumb.png"));
    // This file lies in DOWNLOADED itself, beside the template folders.
    EXPECT_NE(std::string::npos, ReadAll(Downloaded() + L"category.ini").find("[Category]"));

    // A package without a top folder is named after its file.
    ASSERT_EQ(Status::kInstalled,
              Install(L"Mountains.qsm", {{"template.ini", "[Template]\r\n"}, {"media/a.bin", "abc"}}, &file));
    EXPECT_EQ(Downloaded() + L"Mountains\\template.ini", file);
    EXPECT_EQ("abc", ReadAll(Downloaded() + L"Mountains\\media\\a.bin"));

    // Entries beside the template's folder stay in the package.
    ASSERT_EQ(Status::kInstalled,
              Install(L"p.qsm", {{"Forest/template.ini", "[Template]\r\n"}, {"readme.txt", "hello"}}, &file));
    EXPECT_FALSE(Exists(Downloaded() + L"readme.txt"));
    EXPECT_FALSE(Exists(Library() + L"\\readme.txt"));
}

TEST_F(QsmInstallTest, APackageWithoutATemplateOrWithABadEntryInstallsNothing) {
    std::wstring file;
    EXPECT_EQ(Status::kNoTemplate, Install(L"none.qsm", {{"Tpl/readme.txt", "x"}}, &file));
    // The first entry is good and the second is not. That Tpl is absent below shows the whole
    // package is refused, with nothing left behind from the good entry.
    EXPECT_EQ(Status::kBadEntry, Install(L"bad.qsm", {{"Tpl/template.ini", "x"}, {"Tpl/../../x.ini", "x"}}, &file));
    EXPECT_FALSE(Exists(Downloaded() + L"Tpl"));
    EXPECT_FALSE(Exists(m_library.Path() + L"x.ini"));
    std::wstring problem;
    // Called directly, because Install would first write the file that has to be missing.
    EXPECT_EQ(Status::kUnreadable, rf::fxsieve::InstallPackage(m_packages / L"missing.qsm", Library(), &file, &problem));
}

// The program as the import page starts it: silent, with the log the tests read and no host
// window to tell.
TEST_F(QsmInstallTest, TheProgramLogsItsParametersAndSaysWhenNoHostTookTheTemplate) {
    const std::wstring package = m_packages / L"Lake.qsm";
    ASSERT_TRUE(WriteQsm(package, TemplatePackage("Lake")));
    const std::wstring log = m_packages / L"fxsieve.log";
    ::SetEnvironmentVariableW(L"RF_FXSIEVE_LOG", log.c_str());
    ::SetEnvironmentVariableW(L"RF_FXSIEVE_TEMPLATES", Library().c_str());
    // Both paths are quoted, since either may contain spaces.
    std::wstring command = L"\"" + std::wstring(RF_FXSIEVE_EXE) + L"\" \"" + package + L"\" /s";
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into its command line, so it gets the string's own buffer and not a
    // constant. The child copies this process's environment when it starts, so both variables have
    // to be set before this call.
    ASSERT_TRUE(::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    rf::UniqueHandle processHandle(process.hProcess), thread(process.hThread);
    // The exit code means something only once the process has ended; before that it would read as
    // STILL_ACTIVE. The limit of 60 seconds keeps a hung program from blocking the run.
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(processHandle.get(), 60000));
    DWORD code = 0;
    ::GetExitCodeProcess(processHandle.get(), &code);
    ::SetEnvironmentVariableW(L"RF_FXSIEVE_LOG", nullptr);
    ::SetEnvironmentVariableW(L"RF_FXSIEVE_TEMPLATES", nullptr);
    // The exit code is the Status itself. kNoHost does not undo the install: the template is in
    // place all the same.
    EXPECT_EQ(static_cast<DWORD>(Status::kNoHost), code);
    EXPECT_TRUE(Exists(Downloaded() + L"Lake\\template.ini"));
    // The log should hold the command line after the program's name, quotes included. The whole
    // file is compared, so an extra line would fail too.
    std::string expected = "\"";
    for (wchar_t ch : package) expected += static_cast<char>(ch);
    expected += "\" /s\r\n";
    EXPECT_EQ(expected, ReadAll(log));
}

}  // namespace
}  // namespace rf::test
