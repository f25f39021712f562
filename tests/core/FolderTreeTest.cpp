// Making, walking, copying and emptying folder trees, with and without links inside them.
#include "core/FolderTree.h"

#include "platform/base/Unique.h"
#include "tests/support/DirectoryLink.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using rf::test::DirectoryLink;
using rf::test::ScratchFolder;
using rf::test::WriteBytes;

// GetFileAttributesW answers for files and folders alike, and for a link it reports the link
// itself, so the link tests below can ask whether a link was copied.
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so without the first
// comparison a missing path would count as a folder.
bool IsDir(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool WriteText(const std::wstring& path, const std::string& text) { return WriteBytes(path, text.data(), text.size()); }

// Reads in blocks of 256 bytes until ReadFile delivers none. A file that cannot be opened gives
// "<missing>", which keeps it apart from an empty file, whose text is "".
std::string ReadText(const std::wstring& path) {
    std::string s;
    rf::UniqueHandle f(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!f) return "<missing>";
    char buf[256];
    DWORD got = 0;
    while (::ReadFile(f.get(), buf, sizeof(buf), &got, nullptr) && got) s.append(buf, got);
    return s;
}

// Makes one level: the parent must exist, and a folder that is already there gives false. Tests
// that build a tree by hand therefore make the outer folder first.
bool MakeDir(const std::wstring& path) { return ::CreateDirectoryW(path.c_str(), nullptr) != FALSE; }

// What a walk met, as "visit:" or "leave:" and the path below the walked folder.
class WalkLog {
public:
    // Paths are cut by the length of root, without comparing the text. With a root ending in a
    // backslash, a line reads "visit:a"; without it, the same entry would read "visit:\a".
    explicit WalkLog(std::wstring root) : m_root(std::move(root)) {}

    // One log can supply both the visit and the leave callback, so the two kinds of line end up in
    // one list in the order they happened. The callback keeps the pointers this and kind, so the
    // log and the kind text must outlive the walk.
    WalkVisitor Visitor(const wchar_t* kind, std::function<WalkStep(const std::wstring&)> answer) {
        return [this, kind, answer](const CString& path, const WIN32_FIND_DATAW&) {
            const std::wstring below = std::wstring(path.GetString()).substr(m_root.size());
            m_lines.push_back(kind + below);
            return answer(below);
        };
    }
    bool Has(const std::wstring& line) const { return Index(line) < m_lines.size(); }
    // Gives the position of the first equal line. A line that is not there gives m_lines.size(),
    // which is what Has tests for.
    size_t Index(const std::wstring& line) const {
        return static_cast<size_t>(std::find(m_lines.begin(), m_lines.end(), line) - m_lines.begin());
    }
    const std::vector<std::wstring>& Lines() const { return m_lines; }

private:
    std::wstring m_root;
    std::vector<std::wstring> m_lines;
};

TEST(CreateDirectoryTree, CreatesEveryMissingFolderFromTheRootDown) {
    ScratchFolder dir;
    EXPECT_TRUE(CreateDirectoryTree((dir / L"a\\b\\c").c_str()));
    EXPECT_TRUE(IsDir(dir / L"a\\b\\c"));
    EXPECT_TRUE(CreateDirectoryTree((dir / L"x\\y\\").c_str())) << "a trailing backslash";
    EXPECT_TRUE(IsDir(dir / L"x\\y"));
    // The first call left a and a\b behind, so d alone is new. Levels that exist already must not
    // turn the result false.
    EXPECT_TRUE(CreateDirectoryTree((dir / L"a\\b\\d").c_str())) << "one level missing";
}

// False covers both a folder that was there before and a real failure, so a caller who just needs
// the folder to exist cannot go by this result alone.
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
    // 300 letters exceed both MAX_PATH, which is 260, and the 255 characters that Windows file
    // systems allow for one name.
    const std::wstring longPath = dir / (std::wstring(300, L'n') + L"\\leaf");
    EXPECT_FALSE(CreateDirectoryTree(longPath.c_str()));
    // A path cut to fit would leave a folder with a shortened name; the first 100 of the 300
    // letters stand as a sample of that.
    EXPECT_FALSE(Exists(dir / std::wstring(300, L'n').substr(0, 100)));
}

// The part after the last backslash is never created, and the result tells whether the whole path
// exists afterwards. For f\g\file.txt the folders f and g are made, yet the answer is false
// because file.txt is not there. False is thus no proof that making the folders failed.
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

// Clearing the attributes is a side effect callers must expect: a path that already exists loses
// its read-only and hidden marks.
TEST(EnsureFolderExists, ClearsTheAttributesOfWhatExists) {
    ScratchFolder dir;
    ASSERT_TRUE(MakeDir(dir / L"ro"));
    ASSERT_TRUE(WriteText(dir / L"hidden.txt", "x"));
    ::SetFileAttributesW((dir / L"ro").c_str(), FILE_ATTRIBUTE_READONLY);
    ::SetFileAttributesW((dir / L"hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);

    EXPECT_TRUE(EnsureFolderExists((dir / L"ro\\").c_str()));
    // Just the bit in question is masked out, because a folder still reports its directory
    // attribute after the clearing.
    EXPECT_EQ(0u, ::GetFileAttributesW((dir / L"ro").c_str()) & FILE_ATTRIBUTE_READONLY);
    // No trailing backslash here either, as with a\b above, but this time the last part exists,
    // and so the result is true.
    EXPECT_TRUE(EnsureFolderExists((dir / L"hidden.txt").c_str()));
    EXPECT_EQ(0u, ::GetFileAttributesW((dir / L"hidden.txt").c_str()) &
                      (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
}

// w holds a\x.txt, b\y.txt and f.txt; the visitor enters a and asks to enter the file f.txt.
TEST(WalkFolder, EntersWhatTheVisitorAsksAndLeavesAFolderAfterItsEntries) {
    ScratchFolder dir;
    // The log gets the root with its backslash while the walk below gets it without. The lines
    // still come out as "a" and not "\a", which shows that the walk joins the names with a
    // backslash of its own.
    const std::wstring root = dir / L"w\\";
    ASSERT_TRUE(MakeDir(root));
    ASSERT_TRUE(MakeDir(root + L"a"));
    ASSERT_TRUE(MakeDir(root + L"b"));
    ASSERT_TRUE(WriteText(root + L"a\\x.txt", "x"));
    ASSERT_TRUE(WriteText(root + L"b\\y.txt", "y"));
    ASSERT_TRUE(WriteText(root + L"f.txt", "f"));

    WalkLog log(root);
    // Folder b gets Next, so its y.txt must not show up. Enter for f.txt asks for something a file
    // cannot do and must act like Next, without a matching "leave:f.txt".
    const auto enterA = [](const std::wstring& below) {
        return below == L"a" || below == L"f.txt" ? WalkStep::Enter : WalkStep::Next;
    };
    EXPECT_EQ(WalkEnd::Done, WalkFolder((dir / L"w").c_str(), log.Visitor(L"visit:", enterA),
                                        log.Visitor(L"leave:", [](const std::wstring&) { return WalkStep::Next; })))
        << "no trailing backslash";
    const std::vector<std::wstring> want = {L"visit:a", L"visit:a\\x.txt", L"leave:a", L"visit:b", L"visit:f.txt"};
    // Five lines in the log and five different expected lines found in it mean that the log holds
    // nothing else. The order of a, b and f.txt is left open, since it depends on the file
    // system's listing.
    EXPECT_EQ(want.size(), log.Lines().size());
    for (const std::wstring& line : want) EXPECT_TRUE(log.Has(line)) << std::string(line.begin(), line.end());
    // Within the entered folder the order is fixed: the visit of a, then its single entry, then
    // the leave, with nothing from the siblings in between.
    EXPECT_EQ(log.Index(L"visit:a") + 1, log.Index(L"visit:a\\x.txt"));
    EXPECT_EQ(log.Index(L"visit:a") + 2, log.Index(L"leave:a"));
}

// Stop ends the whole walk and not just the current folder, whether it comes from the visitor or
// from the leave callback.
TEST(WalkFolder, StopsWhereTheVisitorOrTheLeaveSaysSo) {
    ScratchFolder dir;
    ASSERT_TRUE(MakeDir(dir / L"a"));
    ASSERT_TRUE(WriteText(dir / L"a\\x.txt", "x"));
    ASSERT_TRUE(WriteText(dir / L"f.txt", "f"));
    ASSERT_TRUE(WriteText(dir / L"g.txt", "g"));

    const auto stop = [](const std::wstring&) { return WalkStep::Stop; };
    const auto enter = [](const std::wstring&) { return WalkStep::Enter; };
    WalkLog first(dir.Path());
    EXPECT_EQ(WalkEnd::Stopped, WalkFolder(dir.Path().c_str(), first.Visitor(L"", stop)));
    // The folder has three entries, so a single line shows that the walk ended at the first one,
    // whichever that was.
    EXPECT_EQ(1u, first.Lines().size());

    WalkLog leave(dir.Path());
    EXPECT_EQ(WalkEnd::Stopped,
              WalkFolder(dir.Path().c_str(), leave.Visitor(L"visit:", enter), leave.Visitor(L"leave:", stop)));
    // back() on an empty vector is undefined, so the test has to end here if nothing was logged.
    ASSERT_FALSE(leave.Lines().empty());
    // The listing may put f.txt and g.txt before or after a. Either way "leave:a" must be the last
    // line, because a is the one folder that can be left and leaving it stops the walk.
    EXPECT_EQ(L"leave:a", leave.Lines().back()) << "the walk went on after the leave stopped it";
}

TEST(WalkFolder, AFolderThatCannotBeListedIsNotWalked) {
    ScratchFolder dir;
    ASSERT_TRUE(MakeDir(dir / L"empty"));
    struct Case { const char* what; const wchar_t* folder; WalkEnd end; };
    // The table below keeps bare pointers into these two strings, so they need names and must live
    // as long as the table does.
    const std::wstring missing = dir / L"missing", empty = dir / L"empty";
    const Case cases[] = {
        {"missing folder", missing.c_str(), WalkEnd::NotListed},
        // "" would list "\*", the root of the current drive.
        {"empty path", L"", WalkEnd::NotListed},
        {"null path", nullptr, WalkEnd::NotListed},
        {"empty folder", empty.c_str(), WalkEnd::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int visits = 0;
        EXPECT_EQ(c.end, WalkFolder(c.folder, [&](const CString&, const WIN32_FIND_DATAW&) {
                      ++visits;
                      return WalkStep::Next;
                  }));
        // Zero visits for the empty folder also show that the entries "." and ".." are not handed
        // to the visitor. Its Done differs from NotListed, which means that no listing could be
        // started.
        EXPECT_EQ(0, visits);
    }
}

// same.txt exists on both sides and takes the source's text, other.txt exists in the target alone
// and stays, and sub has to be made before deep.txt can be copied.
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

// Neither path ends in a backslash, and two levels of the target are missing. Joined without a
// backslash, the target file would come out as new\deepera.txt.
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
    // A source that cannot be listed must not leave an empty target folder behind.
    EXPECT_FALSE(Exists(dir / L"dst"));
}

// The target folder lies in the tree being walked, so the walk can meet it. If it were copied like
// any other subfolder, copy\copy would appear, and each further level would hold another one.
TEST(CopyFolder, TargetInsideSourceIsNotCopiedIntoItself) {
    ScratchFolder dir;
    ASSERT_TRUE(MakeDir(dir / L"src"));
    ASSERT_TRUE(WriteText(dir / L"src\\a.txt", "a"));
    EXPECT_TRUE(CopyFolder((dir / L"src\\").c_str(), (dir / L"src\\copy\\").c_str()));
    EXPECT_EQ("a", ReadText(dir / L"src\\copy\\a.txt"));
    EXPECT_FALSE(Exists(dir / L"src\\copy\\copy"));
}

// sub1 and sub2 each hold a read-only file and a plain one. The walk stops at the first
// read-only file it meets, so the subfolder it visits second keeps its plain file.
TEST(DeleteDirectoryTree, StopsAtTheFirstFileItCannotDelete) {
    ScratchFolder dir;
    const std::wstring root = dir / L"root\\";
    for (const wchar_t* sub : {L"sub1", L"sub2"}) {
        ASSERT_TRUE(CreateDirectoryTree((root + sub).c_str()));
        ASSERT_TRUE(WriteText(root + sub + L"\\locked.txt", "x"));
        ASSERT_TRUE(WriteText(root + sub + L"\\plain.txt", "x"));
        // Windows refuses to delete a file with the read-only attribute, which gives a failure
        // that does not depend on rights or on open handles.
        ASSERT_TRUE(::SetFileAttributesW((root + sub + L"\\locked.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    }

    EXPECT_FALSE(DeleteDirectoryTree(root.c_str()));
    EXPECT_TRUE(Exists(root + L"sub1\\locked.txt"));
    EXPECT_TRUE(Exists(root + L"sub2\\locked.txt"));
    // The listing order decides which subfolder comes first and whether its plain.txt goes before
    // the failure, so the test can demand no more than one survivor out of the two.
    EXPECT_TRUE(Exists(root + L"sub1\\plain.txt") || Exists(root + L"sub2\\plain.txt"))
        << "the walk went on past the failure";
    EXPECT_TRUE(IsDir(root));

    // With the attribute gone the same call succeeds, so a deletion that stopped halfway can be
    // taken up again.
    for (const wchar_t* sub : {L"sub1", L"sub2"})
        ::SetFileAttributesW((root + sub + L"\\locked.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(DeleteDirectoryTree(root.c_str()));
    EXPECT_FALSE(Exists(root + L"sub1"));
    EXPECT_TRUE(IsDir(root)) << "the folder itself stays";
}

// A hidden file, unlike a read-only one, needs no change of attributes before it can be deleted.
// The nested folders must be emptied from the inside out, since Windows removes a folder only when
// nothing is left in it.
TEST(DeleteDirectoryTree, EmptiesHiddenFilesAndNestedFolders) {
    ScratchFolder dir;
    const std::wstring root = dir / L"root";
    ASSERT_TRUE(CreateDirectoryTree((root + L"\\a\\b").c_str()));
    ASSERT_TRUE(WriteText(root + L"\\a\\b\\deep.txt", "x"));
    ASSERT_TRUE(WriteText(root + L"\\top.txt", "x"));
    ::SetFileAttributesW((root + L"\\top.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(DeleteDirectoryTree(root.c_str())) << "no trailing backslash";
    EXPECT_FALSE(Exists(root + L"\\a"));
    EXPECT_FALSE(Exists(root + L"\\top.txt"));
    EXPECT_TRUE(IsDir(root));
}

// A missing folder counts as success because there is nothing left to delete. WalkFolder reports
// NotListed for a missing folder and for an empty path alike, whereas here the two have opposite
// results.
TEST(DeleteDirectoryTree, MissingOrEmptyFolderIsTrueAndAnEmptyPathIsRefused) {
    ScratchFolder dir;
    EXPECT_TRUE(DeleteDirectoryTree((dir / L"missing").c_str()));
    ASSERT_TRUE(CreateDirectoryTree((dir / L"empty").c_str()));
    EXPECT_TRUE(DeleteDirectoryTree((dir / L"empty").c_str()));
    // "" would list "\*", the root of the current drive.
    EXPECT_FALSE(DeleteDirectoryTree(L""));
    EXPECT_FALSE(DeleteDirectoryTree(nullptr));
}

TEST(DeleteFolderContents, KeepsOrRemovesTheFolderByTheFlag) {
    ScratchFolder dir;
    // Both passes use the same folder name, and MakeDir fails if it still exists. The pass with
    // the flag clear keeps the folder, which is why the loop ends by removing it.
    for (BOOL remove : {FALSE, TRUE}) {
        SCOPED_TRACE(remove ? "remove flag set" : "remove flag clear");
        const std::wstring f = dir / L"work";
        ASSERT_TRUE(MakeDir(f));
        ASSERT_TRUE(MakeDir(f + L"\\sub"));
        ASSERT_TRUE(WriteText(f + L"\\sub\\a.txt", "a"));
        ASSERT_TRUE(WriteText(f + L"\\b.txt", "b"));
        ::SetFileAttributesW((f + L"\\b.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
        // The outcome is read from the disk afterwards: the contents must go in both passes, the
        // hidden file included, and the folder itself only with the flag set.
        DeleteFolderContents((f + L"\\").c_str(), remove);
        EXPECT_FALSE(Exists(f + L"\\sub"));
        EXPECT_FALSE(Exists(f + L"\\b.txt"));
        EXPECT_EQ(!remove, IsDir(f));
        ::RemoveDirectoryW(f.c_str());
    }
}

// The remove flag is set in both calls, so a wrongly resolved path could do the most harm. The
// parent folder must survive.
TEST(DeleteFolderContents, MissingFolderIsLeftAlone) {
    ScratchFolder dir;
    DeleteFolderContents((dir / L"none").c_str(), TRUE);
    DeleteFolderContents(nullptr, TRUE);
    EXPECT_TRUE(IsDir(dir.Path()));
}

// False does not mean that the folder has entries: a missing folder and an empty path give false
// as well. A hidden file is enough to make a folder count as filled.
TEST(IsFolderEmpty, ListsOnlyDotsWhenEmpty) {
    ScratchFolder dir;
    ASSERT_TRUE(MakeDir(dir / L"empty"));
    ASSERT_TRUE(MakeDir(dir / L"hidden"));
    ASSERT_TRUE(WriteText(dir / L"hidden\\h.txt", "h"));
    ::SetFileAttributesW((dir / L"hidden\\h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(MakeDir(dir / L"withsub"));
    ASSERT_TRUE(MakeDir(dir / L"withsub\\s"));

    // The path is held as a wstring because operator/ gives a temporary in each row; a bare
    // pointer to it would dangle once the table is built.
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

// A folder "outside" with a file, and links to it inside the folder under test: tree\link and
// tree\sub\link.
class LinkedTreeTest : public ::testing::Test {
protected:
    // A failed ASSERT in here makes gtest skip the test body but still run TearDown. The folders
    // come before the links, since a link needs an existing parent folder.
    void SetUp() override {
        ASSERT_TRUE(MakeDir(m_dir / L"outside"));
        ASSERT_TRUE(WriteText(m_dir / L"outside\\precious.txt", "keep"));
        ASSERT_TRUE(MakeDir(m_dir / L"tree"));
        ASSERT_TRUE(MakeDir(m_dir / L"tree\\sub"));
        ASSERT_TRUE(WriteText(m_dir / L"tree\\top.txt", "t"));
        ASSERT_TRUE(WriteText(m_dir / L"tree\\sub\\inner.txt", "i"));
        m_top = std::make_unique<DirectoryLink>(m_dir / L"tree\\link", m_dir / L"outside");
        m_deep = std::make_unique<DirectoryLink>(m_dir / L"tree\\sub\\link", m_dir / L"outside");
        // Without real links the tests below could pass without having tested anything, so the
        // set-up fails instead.
        ASSERT_TRUE(m_top->Made()) << "cannot make a directory link here";
        ASSERT_TRUE(m_deep->Made());
        // Reading the file through the link proves that it resolves. A dead link would also look
        // like one that was not followed.
        ASSERT_EQ("keep", ReadText(m_dir / L"tree\\link\\precious.txt")) << "the link does not lead outside";
    }
    // Gives up the links while the scratch folder still exists. After a set-up that failed early
    // the pointers are null, and reset() then does nothing.
    void TearDown() override {
        m_deep.reset();
        m_top.reset();
    }
    void ExpectOutsideUntouched() {
        EXPECT_EQ("keep", ReadText(m_dir / L"outside\\precious.txt"));
        EXPECT_TRUE(IsDir(m_dir / L"outside"));
    }

    // Declared first and so destroyed last, after both link objects that hold paths inside it.
    ScratchFolder m_dir;
    std::unique_ptr<DirectoryLink> m_top;
    std::unique_ptr<DirectoryLink> m_deep;
};

TEST_F(LinkedTreeTest, AWalkNeverEntersALinkWhateverTheVisitorSays) {
    const std::wstring root = m_dir / L"tree\\";
    WalkLog log(root);
    const auto always = [](const std::wstring&) { return WalkStep::Enter; };
    // The leave callback answers Enter too, and the walk still ends with Done: of the answers
    // tried in these tests, only Stop given on leaving ends a walk early.
    EXPECT_EQ(WalkEnd::Done, WalkFolder(root.c_str(), log.Visitor(L"visit:", always), log.Visitor(L"leave:", always)));
    EXPECT_TRUE(log.Has(L"visit:link"));
    EXPECT_TRUE(log.Has(L"visit:sub\\link"));
    EXPECT_TRUE(log.Has(L"leave:sub"));
    EXPECT_FALSE(log.Has(L"leave:link")) << "a link counted as entered";
    // An entry met through a link would read like "visit:link\precious.txt", so no line may have a
    // backslash after the link's name.
    for (const std::wstring& line : log.Lines())
        EXPECT_EQ(std::wstring::npos, line.find(L"link\\")) << std::string(line.begin(), line.end());
}

// Links are neither followed nor recreated in the copy, and leaving them out does not count as a
// failure.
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

// Links inside the tree do not make the deletion fail: the ordinary files beside them go at both
// levels, while the file the links lead to stays.
TEST_F(LinkedTreeTest, DeleteNeverReachesThroughALink) {
    EXPECT_TRUE(DeleteDirectoryTree((m_dir / L"tree").c_str()));
    ExpectOutsideUntouched();
    EXPECT_FALSE(Exists(m_dir / L"tree\\sub\\inner.txt"));
    EXPECT_FALSE(Exists(m_dir / L"tree\\top.txt"));
}

// Refused with false, unlike a tree that merely contains links. Both spellings are tried, because
// a trailing backslash must not hide that the path is a link.
TEST_F(LinkedTreeTest, AFolderThatIsItselfALinkIsNotEmptied) {
    EXPECT_FALSE(DeleteDirectoryTree((m_dir / L"tree\\sub\\link").c_str()));
    EXPECT_FALSE(DeleteDirectoryTree((m_dir / L"tree\\sub\\link\\").c_str()));
    ExpectOutsideUntouched();
}

TEST_F(LinkedTreeTest, EmptyingNeverReachesThroughALink) {
    DeleteFolderContents((m_dir / L"tree").c_str(), TRUE);
    ExpectOutsideUntouched();
    EXPECT_FALSE(Exists(m_dir / L"tree\\top.txt"));
    EXPECT_FALSE(Exists(m_dir / L"tree\\sub\\inner.txt"));
}

// The two calls differ in the flag and in the backslash. With the flag set, removing "the folder"
// would remove the link itself, so the last check asks whether it is still there.
TEST_F(LinkedTreeTest, EmptyingAFolderThatIsItselfALinkLeavesItAlone) {
    DeleteFolderContents((m_dir / L"tree\\link").c_str(), TRUE);
    DeleteFolderContents((m_dir / L"tree\\link\\").c_str(), FALSE);
    ExpectOutsideUntouched();
    EXPECT_TRUE(IsLinkPath((m_dir / L"tree\\link").c_str())) << "the link itself went";
}

TEST_F(LinkedTreeTest, CollectFilesDoesNotSearchThroughLinks) {
    CStringArray files;
    // The two files are top.txt and sub\inner.txt. Following one of the links would add
    // precious.txt and give 3, following both would give 4.
    EXPECT_EQ(2, CollectFiles((m_dir / L"tree").c_str(), files, L".txt", TRUE));
}

}  // namespace
