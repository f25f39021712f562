/*
 * Checks path helpers mostly against real files and folders, because their answers depend on what
 * is on disk. Those tests first build their entries in a ScratchFolder, whose Path() ends with a
 * backslash, then compare the helper's result with a table or a single expected path. Where a
 * helper writes into the caller's buffer and can refuse, the buffer is checked after the refusal
 * too, since callers may go on using the old text. Splitting and quoting work on text alone, and
 * the temporary name test uses the system's temp folder.
 */
#include "core/Paths.h"
#include "core/FolderTree.h"

#include "core/Langshift.h"
#include "platform/base/Com.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>

namespace {

using rf::test::ScratchFolder;
using rf::test::WriteBytes;

// One byte is enough, as the tests here look at a file's name and attributes and not at its
// content. Callers assert the result, so a failed setup is not mistaken for a failing helper.
bool Touch(const std::wstring& path) { return WriteBytes(path, "x", 1); }

TEST(PathExists, TellsFilesFromFoldersAndNamesNothingWithAnEmptyPath) {
    ScratchFolder dir;
    ASSERT_TRUE(Touch(dir / L"f.txt"));
    // Drops the final backslash, giving the same folder in its other spelling.
    const std::wstring bare = dir.Path().substr(0, dir.Path().size() - 1);
    struct Case { const char* what; std::wstring path; BOOL exists, folder, file; };
    const Case cases[] = {
        {"folder with backslash", dir.Path(), TRUE, TRUE, FALSE},
        {"folder without", bare, TRUE, TRUE, FALSE},
        {"file", dir / L"f.txt", TRUE, FALSE, TRUE},
        {"missing", dir / L"none", FALSE, FALSE, FALSE},
        {"empty path", L"", FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The three results are compared with TRUE itself, so a helper must return 1 and not just
        // a nonzero attribute bit such as 0x10 for a folder.
        EXPECT_EQ(c.exists, PathExists(c.path.c_str()));
        EXPECT_EQ(c.folder, IsExistingFolder(c.path.c_str()));
        EXPECT_EQ(c.file, IsExistingFile(c.path.c_str()));
    }
    EXPECT_FALSE(PathExists(nullptr));
    EXPECT_FALSE(IsExistingFolder(nullptr));
    EXPECT_FALSE(IsExistingFile(nullptr));
}

struct SplitCase {
    const char* what;
    const wchar_t* path;
    const wchar_t* nameExt;
    const wchar_t* driveDir;
};

// The two expected parts, put together as driveDir and then nameExt, give the path back unchanged.
// Only the last backslash splits, so the dot in the folder a.b plays no part.
const SplitCase kSplitCases[] = {
    {"full path", L"C:\\Media\\clip.mpg", L"clip.mpg", L"C:\\Media\\"},
    {"two dots", L"D:\\a.b\\c.tar.gz", L"c.tar.gz", L"D:\\a.b\\"},
    {"no extension", L"C:\\x\\README", L"README", L"C:\\x\\"},
    {"folder only", L"C:\\x\\", L"", L"C:\\x\\"},
    {"bare name", L"file.txt", L"file.txt", L""},
};

TEST(PathSplit, NameWithExtensionAndDriveWithFolder) {
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.what);
        // The marker shows that an empty result is really written, as for C:\x\. The second call
        // reuses the buffer, so for file.txt it must replace the old name with an empty text.
        wchar_t out[MAX_PATH] = L"#";
        GetFileNameWithExt(c.path, out);
        EXPECT_STREQ(c.nameExt, out);
        GetDriveAndDir(c.path, out);
        EXPECT_STREQ(c.driveDir, out);
    }
}

TEST(QuotePath, NeedsRoomForBothQuotesAndTheTerminator) {
    wchar_t out[8];
    wmemset(out, L'#', 8);
    // The four letters, two quotes and terminator need 7 characters, so 6 is one too few.
    EXPECT_FALSE(QuotePath(L"abcd", out, 6));
    EXPECT_EQ(L'#', out[0]) << "refused without writing";
    EXPECT_TRUE(QuotePath(L"abcd", out, 7));
    EXPECT_STREQ(L"\"abcd\"", out);
    // The terminator sits at index 6, and nothing may be written after it.
    EXPECT_EQ(L'#', out[7]);
}

TEST(CanonicalizeReadablePath, TakesTheCanonicalFormOfAReadableFile) {
    ScratchFolder dir;
    ASSERT_TRUE(::CreateDirectoryW((dir / L"sub").c_str(), nullptr));
    ASSERT_TRUE(Touch(dir / L"f.txt"));
    wchar_t path[MAX_PATH];
    // The helper rewrites the path in place, so it needs a writable buffer and not the string's
    // own storage.
    wcscpy(path, (dir / L"sub\\..\\f.txt").c_str());
    EXPECT_TRUE(CanonicalizeReadablePath(path));
    EXPECT_STREQ((dir / L"f.txt").c_str(), path);

    wcscpy(path, (dir / L"sub\\..\\missing.txt").c_str());
    EXPECT_FALSE(CanonicalizeReadablePath(path));
    // A refused path keeps its sub\.. part: the canonical form is stored only once the file has
    // proved readable.
    EXPECT_STREQ((dir / L"sub\\..\\missing.txt").c_str(), path);
}

TEST(ValidateOutputPath, ChecksFolderNameExtensionAndExistingEntry) {
    ScratchFolder dir;
    // These entries carry the extension while the table passes taken, locked and old without it.
    // The check for an existing entry therefore has to look at the name after the extension is
    // added.
    ASSERT_TRUE(::CreateDirectoryW((dir / L"taken.iso").c_str(), nullptr));
    ASSERT_TRUE(Touch(dir / L"locked.iso"));
    ::SetFileAttributesW((dir / L"locked.iso").c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(Touch(dir / L"old.iso"));

    struct Case { const char* what; std::wstring in; const wchar_t* ext; BOOL ok; std::wstring out; };
    // An extension already there in another case is kept, so disc.ISO does not become
    // disc.ISO.iso. Folder x is never created, which shows that x\.. is removed as text. Refused
    // rows leave out empty because it is not used for them.
    const Case cases[] = {
        {"extension appended", dir / L"disc", L".iso", TRUE, dir / L"disc.iso"},
        {"extension present in other case", dir / L"disc.ISO", L".iso", TRUE, dir / L"disc.ISO"},
        {"no extension asked", dir / L"disc", nullptr, TRUE, dir / L"disc"},
        {"canonicalised", dir / L"x\\..\\disc", L".iso", TRUE, dir / L"disc.iso"},
        {"existing writable file", dir / L"old", L".iso", TRUE, dir / L"old.iso"},
        {"folder missing", dir / L"nofolder\\disc", L".iso", FALSE, L""},
        {"wildcard in the name", dir / L"di*c", L".iso", FALSE, L""},
        {"wildcard in the extension", dir / L"disc", L".i?o", FALSE, L""},
        {"a folder of that name", dir / L"taken", L".iso", FALSE, L""},
        {"a read-only file of that name", dir / L"locked", L".iso", FALSE, L""},
        {"folder path without a name", dir.Path(), L".iso", FALSE, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wchar_t path[MAX_PATH];
        wcscpy(path, c.in.c_str());
        EXPECT_EQ(c.ok, ValidateOutputPath(path, c.ext));
        // On success the buffer holds the finished path, and on refusal exactly what was passed
        // in.
        EXPECT_STREQ(c.ok ? c.out.c_str() : c.in.c_str(), path);
    }
}

TEST(ValidateOutputPath, RelativePathStaysRelativeWithoutWorkingFolder) {
    wchar_t path[MAX_PATH] = L"relative.iso";
    // A bare name has no folder to check, and it is refused rather than completed from the
    // process's current folder.
    EXPECT_FALSE(ValidateOutputPath(path, L".iso"));
    EXPECT_STREQ(L"relative.iso", path);
}

TEST(CreateTempFileName, UniqueZeroCreatesTheFile) {
    wchar_t name[MAX_PATH] = L"";
    ASSERT_TRUE(CreateTempFileName(L"rft", 0, name));
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    // The path from GetTempPathW ends with a backslash, so this prefix match also proves that the
    // name lies inside that folder. Case is ignored, as in Windows paths.
    EXPECT_EQ(0, _wcsnicmp(name, temp, wcslen(temp)));
    EXPECT_NE(nullptr, wcsstr(name, L"rft"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(name));
    ::DeleteFileW(name);

    // A nonzero number is put into the name in hexadecimal, so 0x1234 appears as 1234.
    ASSERT_TRUE(CreateTempFileName(L"rft", 0x1234, name));
    EXPECT_NE(nullptr, wcsstr(name, L"1234"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(name)) << "a given number creates nothing";
}

// Writes a real link file through the shell's COM object. COM must already be initialised on the
// calling thread, or CoCreateInstance fails and the result is false. The chain stops at the first
// step that fails, so the file is saved only with its target set.
bool MakeShortcut(const std::wstring& lnk, const std::wstring& target) {
    rf::ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())))
        return false;
    rf::ComPtr<IPersistFile> file;
    return SUCCEEDED(link->SetPath(target.c_str())) &&
           SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.put_void())) &&
           SUCCEEDED(file->Save(lnk.c_str(), TRUE));
}

TEST(ResolveShortcut, GivesTheTargetOfALinkAndOtherPathsUnchanged) {
    ScratchFolder dir;
    ASSERT_TRUE(Touch(dir / L"clip.mpg"));
    // The upper-case extension checks that links are recognised whatever the case of .lnk.
    ASSERT_TRUE(MakeShortcut(dir / L"clip.LNK", dir / L"clip.mpg"));
    ASSERT_TRUE(WriteBytes(dir / L"broken.lnk", "not a link", 10));

    EXPECT_STREQ((dir / L"clip.mpg").c_str(), ResolveShortcut((dir / L"clip.LNK").c_str()));
    EXPECT_STREQ((dir / L"clip.mpg").c_str(), ResolveShortcut((dir / L"clip.mpg").c_str()));
    // The extension promises a link but the ten bytes are not one, so the path comes back as it
    // was, just as for an ordinary file.
    EXPECT_STREQ((dir / L"broken.lnk").c_str(), ResolveShortcut((dir / L"broken.lnk").c_str()));
}

TEST(CollectFiles, FiltersByExtensionAndRecursesOnRequest) {
    ScratchFolder dir;
    ASSERT_TRUE(::CreateDirectoryW((dir / L"sub").c_str(), nullptr));
    for (const wchar_t* name : {L"a.MPG", L"b.avi", L"c.txt", L"noext", L"sub\\d.mpg"}) ASSERT_TRUE(Touch(dir / name));

    struct Case { const char* what; const wchar_t* list; BOOL recurse; INT_PTR count; };
    // Going into sub adds only d.mpg, so 3 becomes 4, and c.txt stays out both times. A null list
    // matches nothing, not even the file without an extension.
    const Case cases[] = {
        {"two extensions, flat", L".mpg|.avi", FALSE, 3},  // a.MPG, b.avi and the file without extension
        {"two extensions, recursive", L".mpg|.avi", TRUE, 4},
        {"no list", nullptr, TRUE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new array for each row, because the result counts what the array already held as well.
        CStringArray files;
        EXPECT_EQ(c.count, CollectFiles(dir.Path().c_str(), files, c.list, c.recurse));
    }

    CStringArray files;
    files.Add(L"already");
    // One file is added, yet the result is 2, since it is the array's size and not the number of
    // new entries. The list asks for .mpg, but a path that names a file is not filtered.
    EXPECT_EQ(2, CollectFiles((dir / L"c.txt").c_str(), files, L".mpg", FALSE)) << "a file is added as it stands";
    EXPECT_STREQ((dir / L"c.txt").c_str(), files[1]);
}

}  // namespace
