// Making and emptying folder trees, and holding a folder open.
#include "core/FileHandle.h"
#include "core/Paths.h"
#include "core/FolderTree.h"
#include "core/TextUtils.h"

#include "tests/support/DirectoryLink.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rf::test::DirectoryLink;
using rf::test::ScratchFolder;

// True for files and folders alike. Any failure to read the attributes counts as absent.
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsDir(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    // The failure value has all bits set, the directory bit among them, so it must be ruled out
    // before the bit is tested.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeFile(const std::wstring& path) { return rf::test::WriteBytes(path, "x", 1); }

TEST(CreateDirectoryTree, CreatesEveryMissingFolderFromTheRootDown) {
    ScratchFolder dir;
    // Windows makes one level per call, so a, b and c have to be created in that order.
    EXPECT_TRUE(CreateDirectoryTree((dir / L"a\\b\\c").c_str()));
    EXPECT_TRUE(IsDir(dir / L"a\\b\\c"));
    EXPECT_TRUE(CreateDirectoryTree((dir / L"x\\y\\").c_str())) << "a trailing backslash";
    EXPECT_TRUE(IsDir(dir / L"x\\y"));
    // a\b is already there from the first call; failing to create a parent that exists must not
    // end the walk.
    EXPECT_TRUE(CreateDirectoryTree((dir / L"a\\b\\d").c_str())) << "one level missing";
}

// False does not mean that the folder is missing. A caller who needs to know must look for the
// folder itself.
TEST(CreateDirectoryTree, ReportsTheLastCreationSoAnExistingFolderIsFalse) {
    ScratchFolder dir;
    ASSERT_TRUE(CreateDirectoryTree((dir / L"a").c_str()));
    EXPECT_FALSE(CreateDirectoryTree((dir / L"a").c_str()));
    EXPECT_FALSE(CreateDirectoryTree(dir.Path().c_str()));
    EXPECT_FALSE(CreateDirectoryTree(L""));
    EXPECT_FALSE(CreateDirectoryTree(nullptr));
}

TEST(CreateDirectoryTree, RefusesAPathTooLongForItsBuffer) {
    ScratchFolder dir;
    // The first name alone has 300 characters, more than MAX_PATH at 260, so the length of the
    // scratch folder does not matter.
    const std::wstring longPath = dir / (std::wstring(300, L'n') + L"\\leaf");
    EXPECT_FALSE(CreateDirectoryTree(longPath.c_str()));
    EXPECT_FALSE(Exists(dir / std::wstring(300, L'n').substr(0, 100)));
}

// sub1 and sub2 each hold a read-only file and a plain one. The walk stops at the first
// read-only file it meets, so the subfolder it visits second keeps its plain file.
TEST(DeleteDirectoryTree, StopsAtTheFirstFileItCannotDelete) {
    ScratchFolder dir;
    const std::wstring root = dir / L"root\\";
    for (const wchar_t* sub : {L"sub1", L"sub2"}) {
        ASSERT_TRUE(CreateDirectoryTree((root + sub).c_str()));
        ASSERT_TRUE(MakeFile(root + sub + L"\\locked.txt"));
        ASSERT_TRUE(MakeFile(root + sub + L"\\plain.txt"));
        // DeleteFileW refuses a read-only file, which gives the walk a failure that does not
        // depend on rights or open handles.
        ASSERT_TRUE(::SetFileAttributesW((root + sub + L"\\locked.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    }

    EXPECT_FALSE(DeleteDirectoryTree(root.c_str()));
    EXPECT_TRUE(Exists(root + L"sub1\\locked.txt"));
    EXPECT_TRUE(Exists(root + L"sub2\\locked.txt"));
    // The order in which the subfolders are listed is not relied on, so either plain file may be
    // the survivor.
    EXPECT_TRUE(Exists(root + L"sub1\\plain.txt") || Exists(root + L"sub2\\plain.txt"))
        << "the walk went on past the failure";
    EXPECT_TRUE(IsDir(root));

    for (const wchar_t* sub : {L"sub1", L"sub2"})
        ::SetFileAttributesW((root + sub + L"\\locked.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    // The second call starts on a tree that may already be partly emptied and finishes it, now
    // that the attributes are cleared.
    EXPECT_TRUE(DeleteDirectoryTree(root.c_str()));
    EXPECT_FALSE(Exists(root + L"sub1"));
    EXPECT_TRUE(IsDir(root)) << "the folder itself stays";
}

// A folder can be removed only once it is empty, so the walk has to work from the bottom up:
// deep.txt, then b, then a. Unlike a read-only file, a hidden one does not stop it.
TEST(DeleteDirectoryTree, EmptiesHiddenFilesAndNestedFolders) {
    ScratchFolder dir;
    const std::wstring root = dir / L"root";
    ASSERT_TRUE(CreateDirectoryTree((root + L"\\a\\b").c_str()));
    ASSERT_TRUE(MakeFile(root + L"\\a\\b\\deep.txt"));
    ASSERT_TRUE(MakeFile(root + L"\\top.txt"));
    ::SetFileAttributesW((root + L"\\top.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(DeleteDirectoryTree(root.c_str())) << "no trailing backslash";
    EXPECT_FALSE(Exists(root + L"\\a"));
    EXPECT_FALSE(Exists(root + L"\\top.txt"));
    EXPECT_TRUE(IsDir(root));
}

TEST(DeleteDirectoryTree, MissingOrEmptyFolderIsTrueAndAnEmptyPathIsRefused) {
    ScratchFolder dir;
    // Nothing to delete counts as success, so a caller need not check for the folder first.
    EXPECT_TRUE(DeleteDirectoryTree((dir / L"missing").c_str()));
    ASSERT_TRUE(CreateDirectoryTree((dir / L"empty").c_str()));
    EXPECT_TRUE(DeleteDirectoryTree((dir / L"empty").c_str()));
    // "" would list "\*", the root of the current drive.
    EXPECT_FALSE(DeleteDirectoryTree(L""));
    EXPECT_FALSE(DeleteDirectoryTree(nullptr));
}

// Lays out two neighbours, outside with a file to protect and tree with a link at tree\sub\link
// that leads to outside. A walk that followed the link would delete precious.txt.
class LinkedFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryTree((m_dir / L"outside").c_str()));
        ASSERT_TRUE(MakeFile(m_dir / L"outside\\precious.txt"));
        ASSERT_TRUE(CreateDirectoryTree((m_dir / L"tree\\sub").c_str()));
        ASSERT_TRUE(MakeFile(m_dir / L"tree\\sub\\inner.txt"));
        m_link = std::make_unique<DirectoryLink>(m_dir / L"tree\\sub\\link", m_dir / L"outside");
        ASSERT_TRUE(m_link->Made()) << "cannot make a directory link here";
        // With a link that led nowhere, the tests below would pass without testing anything.
        ASSERT_TRUE(Exists(m_dir / L"tree\\sub\\link\\precious.txt")) << "the link does not lead outside";
    }
    // The link object goes before m_dir, the folder that its path lies in.
    void TearDown() override { m_link.reset(); }

    ScratchFolder m_dir;
    std::unique_ptr<DirectoryLink> m_link;
};

TEST_F(LinkedFolderTest, DeleteNeverReachesThroughALink) {
    EXPECT_TRUE(DeleteDirectoryTree((m_dir / L"tree").c_str()));
    EXPECT_TRUE(Exists(m_dir / L"outside\\precious.txt"));
    EXPECT_TRUE(IsDir(m_dir / L"outside"));
    // The rest of the tree was emptied, so the link was passed over and did not end the walk.
    EXPECT_FALSE(Exists(m_dir / L"tree\\sub\\inner.txt"));
}

TEST_F(LinkedFolderTest, AFolderThatIsItselfALinkIsNotEmptied) {
    EXPECT_FALSE(DeleteDirectoryTree((m_dir / L"tree\\sub\\link").c_str()));
    // Both spellings are tried because DeleteDirectoryTree takes a folder with or without the
    // trailing backslash.
    EXPECT_FALSE(DeleteDirectoryTree((m_dir / L"tree\\sub\\link\\").c_str()));
    EXPECT_TRUE(Exists(m_dir / L"outside\\precious.txt"));
}

TEST(CFileHandle, KeepsAFolderFromBeingRemovedWhileHeld) {
    ScratchFolder dir;
    const std::wstring folder = dir / L"held";
    ASSERT_TRUE(CreateDirectoryTree(folder.c_str()));
    {
        // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. The share mode leaves
        // out FILE_SHARE_DELETE, and that is what makes RemoveDirectoryW fail while the handle is
        // open.
        CFileHandle held(folder.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        EXPECT_FALSE(::RemoveDirectoryW(folder.c_str()));
        EXPECT_TRUE(IsDir(folder));
    }
    EXPECT_TRUE(::RemoveDirectoryW(folder.c_str())) << "the destructor closed the handle";
}

TEST(CFileHandle, HoldsAFileOpenForReadingOnly) {
    ScratchFolder dir;
    const std::wstring file = dir / L"clip.mpg";
    {
        CFileHandle held(file.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
        EXPECT_TRUE(Exists(file)) << "OPEN_ALWAYS makes the file";
        // The writer shares reading, so it does not clash with the read access already held. What
        // refuses it is the share mode of held, which allows no writing.
        rf::UniqueHandle writer(::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
        EXPECT_FALSE(writer) << "another writer got in";
    }
    EXPECT_TRUE(::DeleteFileW(file.c_str()));
    CFileHandle none(nullptr, GENERIC_READ, 0, OPEN_EXISTING, 0);  // holds nothing, closes nothing
}

}  // namespace
