#include "core/Paths.h"
#include "core/FolderTree.h"

#include "platform/base/Unique.h"
#include "tests/support/DirectoryLink.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rf::test::DirectoryLink;
using rf::test::ScratchFolder;
using rf::test::WriteBytes;

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsDir(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool WriteText(const std::wstring& path, const std::string& text) { return WriteBytes(path, text.data(), text.size()); }

std::string ReadText(const std::wstring& path) {
    std::string s;
    rf::UniqueHandle f(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!f) return "<missing>";
    char buf[256];
    DWORD got = 0;
    while (::ReadFile(f.get(), buf, sizeof(buf), &got, nullptr) && got) s.append(buf, got);
    return s;
}

bool MakeDir(const std::wstring& path) { return ::CreateDirectoryW(path.c_str(), nullptr) != FALSE; }

TEST(EnsureFolderExists, CreatesEveryFolderUpToTheLastBackslash) {
    ScratchFolder dir;
    EXPECT_TRUE(EnsureFolderExists((dir / L"x\\y\\").c_str()));
    EXPECT_TRUE(IsDir(dir / L"x"));
    EXPECT_TRUE(IsDir(dir / L"x\\y"));

    EXPECT_FALSE(EnsureFolderExists((dir / L"a\\b").c_str())) << "no trailing backslash: b is a file name";
    EXPECT_TRUE(IsDir(dir / L"a"));
    EXPECT_FALSE(Exists(dir / L"a\\b"));

    EXPECT_FALSE(EnsureFolderExists((dir / L"f\\g\\file.txt").c_str()));
    EXPECT_TRUE(IsDir(dir / L"f\\g"));
}

TEST(EnsureFolderExists, ClearsTheAttributesOfWhatExists) {
    ScratchFolder dir;
    ASSERT_TRUE(MakeDir(dir / L"ro"));
    ASSERT_TRUE(WriteText(dir / L"hidden.txt", "x"));
    ::SetFileAttributesW((dir / L"ro").c_str(), FILE_ATTRIBUTE_READONLY);
    ::SetFileAttributesW((dir / L"hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);

    EXPECT_TRUE(EnsureFolderExists((dir / L"ro\\").c_str()));
    EXPECT_EQ(0u, ::GetFileAttributesW((dir / L"ro").c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(EnsureFolderExists((dir / L"hidden.txt").c_str()));
    EXPECT_EQ(0u, ::GetFileAttributesW((dir / L"hidden.txt").c_str()) &
                      (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
}

TEST(CopyFolder, CopiesTheTreeOverwritingAndKeepingTheTargetsOtherFiles) {
    ScratchFolder dir;
    const std::wstring src = dir / L"src\\";
    const std::wstring dst = dir / L"dst\\";
    ASSERT_TRUE(MakeDir(src));
    ASSERT_TRUE(MakeDir(src + L"sub"));
    ASSERT_TRUE(WriteText(src + L"same.txt", "new"));
    ASSERT_TRUE(WriteText(src + L"sub\\deep.txt", "deep"));
    ASSERT_TRUE(MakeDir(dst));
    ASSERT_TRUE(WriteText(dst + L"same.txt", "old"));
    ASSERT_TRUE(WriteText(dst + L"other.txt", "mine"));

    EXPECT_TRUE(CopyFolder(src.c_str(), dst.c_str()));
    EXPECT_EQ("new", ReadText(dst + L"same.txt"));
    EXPECT_EQ("mine", ReadText(dst + L"other.txt"));
    EXPECT_EQ("deep", ReadText(dst + L"sub\\deep.txt"));
}

TEST(CopyFolder, MakesMissingTargetFoldersAndAddsMissingBackslashes) {
    ScratchFolder dir;
    ASSERT_TRUE(MakeDir(dir / L"src"));
    ASSERT_TRUE(WriteText(dir / L"src\\a.txt", "a"));
    EXPECT_TRUE(CopyFolder((dir / L"src").c_str(), (dir / L"new\\deeper").c_str()));
    EXPECT_EQ("a", ReadText(dir / L"new\\deeper\\a.txt"));
}

TEST(CopyFolder, FailsWithoutSource) {
    ScratchFolder dir;
    EXPECT_FALSE(CopyFolder((dir / L"nothing\\").c_str(), (dir / L"dst\\").c_str()));
    EXPECT_FALSE(Exists(dir / L"dst"));
}

TEST(CopyFolder, TargetInsideSourceIsNotCopiedIntoItself) {
    ScratchFolder dir;
    ASSERT_TRUE(MakeDir(dir / L"src"));
    ASSERT_TRUE(WriteText(dir / L"src\\a.txt", "a"));
    EXPECT_TRUE(CopyFolder((dir / L"src\\").c_str(), (dir / L"src\\copy\\").c_str()));
    EXPECT_EQ("a", ReadText(dir / L"src\\copy\\a.txt"));
    EXPECT_FALSE(Exists(dir / L"src\\copy\\copy"));
}

// A folder "outside" with a file, and a link to it inside the folder under test.
class LinkedTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(MakeDir(m_dir / L"outside"));
        ASSERT_TRUE(WriteText(m_dir / L"outside\\precious.txt", "keep"));
        ASSERT_TRUE(MakeDir(m_dir / L"tree"));
        ASSERT_TRUE(MakeDir(m_dir / L"tree\\sub"));
        ASSERT_TRUE(WriteText(m_dir / L"tree\\top.txt", "t"));
        ASSERT_TRUE(WriteText(m_dir / L"tree\\sub\\inner.txt", "i"));
        m_top = std::make_unique<DirectoryLink>(m_dir / L"tree\\link", m_dir / L"outside");
        m_deep = std::make_unique<DirectoryLink>(m_dir / L"tree\\sub\\link", m_dir / L"outside");
        ASSERT_TRUE(m_top->Made()) << "cannot make a directory link here";
        ASSERT_TRUE(m_deep->Made());
        ASSERT_EQ("keep", ReadText(m_dir / L"tree\\link\\precious.txt")) << "the link does not lead outside";
    }
    void TearDown() override {
        m_deep.reset();
        m_top.reset();
    }
    void ExpectOutsideUntouched() {
        EXPECT_EQ("keep", ReadText(m_dir / L"outside\\precious.txt"));
    }

    ScratchFolder m_dir;
    std::unique_ptr<DirectoryLink> m_top;
    std::unique_ptr<DirectoryLink> m_deep;
};

TEST_F(LinkedTreeTest, CopySkipsLinks) {
    EXPECT_TRUE(CopyFolder((m_dir / L"tree\\").c_str(), (m_dir / L"copy\\").c_str()));
    EXPECT_EQ("t", ReadText(m_dir / L"copy\\top.txt"));
    EXPECT_EQ("i", ReadText(m_dir / L"copy\\sub\\inner.txt"));
    EXPECT_FALSE(Exists(m_dir / L"copy\\link"));
    EXPECT_FALSE(Exists(m_dir / L"copy\\sub\\link"));
}

TEST_F(LinkedTreeTest, LinkToAnAncestorDoesNotMakeCopyLoop) {
    DirectoryLink up(m_dir / L"tree\\sub\\up", m_dir / L"tree");
    ASSERT_TRUE(up.Made());
    EXPECT_TRUE(CopyFolder((m_dir / L"tree\\").c_str(), (m_dir / L"copy\\").c_str()));
    EXPECT_FALSE(Exists(m_dir / L"copy\\sub\\up"));
}

TEST_F(LinkedTreeTest, EmptyingNeverReachesThroughALink) {
    DeleteFolderContents((m_dir / L"tree").c_str(), TRUE);
    ExpectOutsideUntouched();
    EXPECT_FALSE(Exists(m_dir / L"tree\\top.txt"));
    EXPECT_FALSE(Exists(m_dir / L"tree\\sub\\inner.txt"));
}

TEST_F(LinkedTreeTest, CollectFilesDoesNotSearchThroughLinks) {
    CStringArray files;
    EXPECT_EQ(2, CollectFiles((m_dir / L"tree").c_str(), files, L".txt", TRUE));
}

TEST(DeleteFolderContents, KeepsOrRemovesTheFolderByTheFlag) {
    ScratchFolder dir;
    for (BOOL remove : {FALSE, TRUE}) {
        SCOPED_TRACE(remove ? "remove flag set" : "remove flag clear");
        const std::wstring f = dir / L"work";
        ASSERT_TRUE(MakeDir(f));
        ASSERT_TRUE(MakeDir(f + L"\\sub"));
        ASSERT_TRUE(WriteText(f + L"\\sub\\a.txt", "a"));
        ASSERT_TRUE(WriteText(f + L"\\b.txt", "b"));
        ::SetFileAttributesW((f + L"\\b.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
        DeleteFolderContents((f + L"\\").c_str(), remove);
        EXPECT_FALSE(Exists(f + L"\\sub"));
        EXPECT_FALSE(Exists(f + L"\\b.txt"));
        EXPECT_EQ(!remove, IsDir(f));
        ::RemoveDirectoryW(f.c_str());
    }
}

TEST(DeleteFolderContents, MissingFolderIsLeftAlone) {
    ScratchFolder dir;
    DeleteFolderContents((dir / L"none").c_str(), TRUE);
    DeleteFolderContents(nullptr, TRUE);
    EXPECT_TRUE(IsDir(dir.Path()));
}

TEST(IsFolderEmpty, ListsOnlyDotsWhenEmpty) {
    ScratchFolder dir;
    ASSERT_TRUE(MakeDir(dir / L"empty"));
    ASSERT_TRUE(MakeDir(dir / L"hidden"));
    ASSERT_TRUE(WriteText(dir / L"hidden\\h.txt", "h"));
    ::SetFileAttributesW((dir / L"hidden\\h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(MakeDir(dir / L"withsub"));
    ASSERT_TRUE(MakeDir(dir / L"withsub\\s"));

    struct Case { const char* what; std::wstring path; BOOL empty; };
    const Case cases[] = {
        {"empty, no backslash", dir / L"empty", TRUE},
        {"empty, backslash", dir / L"empty\\", TRUE},
        {"one hidden file", dir / L"hidden", FALSE},
        {"one subfolder", dir / L"withsub", FALSE},
        {"missing folder", dir / L"missing", FALSE},
        {"empty path", L"", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.empty, IsFolderEmpty(c.path.c_str()));
    }
}

}  // namespace
