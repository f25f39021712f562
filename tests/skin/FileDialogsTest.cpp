// The clip dialog's own buffers for long multiple selections, the import dialog's remembered
// selection and folder, and the folder browser: each against a stand-in for the Explorer dialog
// (exact answers of every kind) and against the real dialogs answered by the tests' automatic
// answer.
#include "skin/FolderDialog.h"
#include "skin/GFileDialog.h"
#include "skin/ImportFileDialog.h"

#include "tests/skin/DialogTestSupport.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestWindow.h"

#include <cderr.h>
#include <dlgs.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using rf::test::FakeExplorer;
using rf::test::Str;

// Makes the dialog's protected selection handler public, so that a test can call it without
// running a dialog. The inherited constructors keep the arguments those of the base class.
template <class Base>
class Exposed : public Base {
public:
    using Base::Base;
    using Base::OnFileNameChange;
};

// Walks the selection as a caller would: GetNextPathName moves pos on and leaves it null after the
// last name. The limit of 50 ends a walk that would otherwise never stop, so the comparison fails
// instead of hanging.
std::vector<std::wstring> AllPaths(CGFileDialog& dialog) {
    std::vector<std::wstring> paths;
    for (POSITION pos = dialog.GetStartPosition(); pos && paths.size() < 50;)
        paths.push_back(Str(dialog.GetNextPathName(pos)));
    return paths;
}

// Each case gives the selection text and folder as the Explorer dialog would report them, with the
// paths the walk must build. Folder and name are joined by exactly one backslash, whether the
// folder ends with none, one or two.
TEST(ClipFileDialog, KeepsALongSelectionInItsOwnBuffersAndWalksIt) {
    struct Case {
        const char* what;
        std::wstring spec;
        std::wstring folder;
        std::vector<std::wstring> paths;
    } cases[] = {
        {"quoted names", L"\"a.mpg\" \"b.mpg\" \"c d.mpg\"", L"C:\\v\\\\",
         {L"C:\\v\\a.mpg", L"C:\\v\\b.mpg", L"C:\\v\\c d.mpg"}},
        {"one name without quotes", L"only one name.mpg", L"C:\\v", {L"C:\\v\\only one name.mpg"}},
        {"a root folder", L"\"x.vob\" \"y.vob\"", L"D:\\", {L"D:\\x.vob", L"D:\\y.vob"}},
        {"an empty pair of quotes is no name", L"\"a.mpg\" \"\" \"b.mpg\"", L"C:\\v", {L"C:\\v\\a.mpg", L"C:\\v\\b.mpg"}},
        {"a last name without its closing quote", L"\"a.mpg\" \"b.m", L"C:\\v", {L"C:\\v\\a.mpg", L"C:\\v\\b.m"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeExplorer explorer;
        explorer.spec = c.spec;
        explorer.folder = c.folder;
        Exposed<CGFileDialog> dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT, nullptr, nullptr);
        // Even the shortest selection text here has 12 characters, so none of them fits in 8.
        dialog.m_ofn.nMaxFile = 8;  // the selection does not fit the dialog's buffer
        // The handler has to run inside Hold, because it asks the dialog's parent for the texts.
        // The walks below come after Detach and so depend on what the handler has kept.
        explorer.Hold(dialog, [&] { dialog.OnFileNameChange(); });
        EXPECT_EQ(c.paths, AllPaths(dialog));
        EXPECT_EQ(c.paths, AllPaths(dialog)) << "the list is made once; a second walk gives the same";
    }
}

// Starts with a selection that is too long, so that own buffers exist, and then checks that a
// selection that fits takes them out of use.
TEST(ClipFileDialog, ASelectionThatFitsLeavesTheAnswerToTheDialog) {
    FakeExplorer explorer;
    explorer.spec = L"\"a.mpg\" \"b.mpg\"";
    explorer.folder = L"C:\\v";
    Exposed<CGFileDialog> dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT, nullptr, nullptr);
    dialog.m_ofn.nMaxFile = 8;
    explorer.Hold(dialog, [&] { dialog.OnFileNameChange(); });
    ASSERT_EQ(2u, AllPaths(dialog).size());

    // A later, shorter selection frees the own buffers: the standard buffer answers again.
    dialog.m_ofn.nMaxFile = MAX_PATH;
    explorer.spec = L"one.mpg";
    explorer.Hold(dialog, [&] { dialog.OnFileNameChange(); });
    std::wstring answer = L"C:\\w\\two.mpg";
    std::copy(answer.begin(), answer.end() + 1, dialog.m_ofn.lpstrFile);
    // "C:\w\" has 5 characters, so the file name starts at index 5. Path and offset are filled in
    // by hand, as a finished dialog would leave them.
    dialog.m_ofn.nFileOffset = 5;
    // Neither the earlier long selection nor "one.mpg" may show up: the walk has to read the
    // standard buffer.
    EXPECT_EQ(std::vector<std::wstring>{L"C:\\w\\two.mpg"}, AllPaths(dialog));
}

TEST(ClipFileDialog, TakesItsTitleAndTheClassicDialog) {
    CGFileDialog titled(TRUE, nullptr, nullptr, 0x1004, nullptr, nullptr, L"Find the clip");
    EXPECT_EQ(L"Find the clip", std::wstring(titled.m_ofn.lpstrTitle));
    EXPECT_FALSE(titled.m_bVistaStyle);
    CGFileDialog untitled(TRUE, nullptr, nullptr, 0x1004, nullptr, nullptr, L"");
    // An empty title is passed on as null, which lets the system use its default title.
    EXPECT_EQ(nullptr, untitled.m_ofn.lpstrTitle);
    EXPECT_TRUE(untitled.IsKindOf(RUNTIME_CLASS(CFileDialog)));
    EXPECT_TRUE(untitled.IsKindOf(RUNTIME_CLASS(CDialog)));
}

TEST(ImportFileDialog, KeepsTheLastGoodSelectionTextAndFolder) {
    FakeExplorer explorer;
    Exposed<CImportFileDialog> dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, nullptr, nullptr);
    EXPECT_FALSE(dialog.m_bVistaStyle) << "switched to the classic dialog";
    auto change = [&](const std::wstring& spec, const std::wstring& folder) {
        explorer.spec = spec;
        explorer.folder = folder;
        explorer.Hold(dialog, [&] { dialog.OnFileNameChange(); });
    };

    change(L"pack.zip", L"C:\\packs");
    EXPECT_EQ(L"pack.zip", Str(dialog.GetSelectionText()));
    // The missing backslash is added here; the folder used in the cases below already ends with
    // one and must not get a second.
    EXPECT_EQ(L"C:\\packs\\", Str(dialog.GetFolder()));
    EXPECT_EQ(40960u, explorer.lastSpecSize) << "the buffer's size is passed";

    // A selection text counts only if its answer lies within 2 and 40960. The 50000 characters
    // answer 50001, the empty text answers 1 for its terminator alone, and 40961 is one past the
    // buffer. Since "other.zip" is copied even when the answer is bad, the handler has to check
    // the answer before it keeps the text.
    struct Case {
        const char* what;
        std::wstring spec;
        std::optional<LRESULT> specAnswer;   // the text is copied whatever the answer says
    } kept[] = {
        {"a text longer than the buffer", std::wstring(50000, L'x'), std::nullopt},
        {"an empty text", L"", std::nullopt},
        {"a refused query", L"other.zip", -1},
        {"an answer of 0", L"other.zip", 0},
        {"an answer beyond the buffer", L"other.zip", 40961},
    };
    for (const Case& c : kept) {
        SCOPED_TRACE(c.what);
        explorer.specAnswer = c.specAnswer;
        change(c.spec, L"D:\\other\\");
        EXPECT_EQ(L"pack.zip", Str(dialog.GetSelectionText()));
        EXPECT_EQ(L"D:\\other\\", Str(dialog.GetFolder())) << "the folder follows";
    }
    // Back to honest answers, so that the last step depends on the missing box alone.
    explorer.specAnswer.reset();

    // Without a file-name box the notification is not the dialog's: nothing is read.
    FakeExplorer bare(false);
    bare.spec = L"new.zip";
    bare.folder = L"E:\\";
    // The dialog is now held by a parent without the cmb13 child, and both values must stay those
    // of the last change.
    bare.Hold(dialog, [&] { dialog.OnFileNameChange(); });
    EXPECT_EQ(L"pack.zip", Str(dialog.GetSelectionText()));
    EXPECT_EQ(L"D:\\other\\", Str(dialog.GetFolder()));
}

// The real dialogs. An answer makes its folder the current one (the module gives no
// OFN_NOCHANGEDIR), which would keep the scratch folder from being removed.
class RealFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::GetCurrentDirectoryW(ARRAYSIZE(m_currentDir), m_currentDir);
        // The scratch path ends with a backslash, which is dropped for use as the initial folder.
        bare = folder.Path().substr(0, folder.Path().size() - 1);
    }
    // Runs before the members are destroyed, so the current folder has already moved away when
    // ScratchFolder removes its own.
    void TearDown() override { ::SetCurrentDirectoryW(m_currentDir); }

    // Twelve clips whose quoted names alone overflow the dialog's 260 characters.
    std::vector<std::wstring> MakeLongNames() {
        // Each name has 38 characters, 40 with quotes; twelve of them with spaces between make
        // 491. Numbers 10 to 21 all have two digits, so alphabetical order is also the order of
        // creation.
        std::vector<std::wstring> names;
        for (int i = 0; i < 12; ++i) {
            names.push_back(L"a rather long clip name, number " + std::to_wstring(10 + i) + L".mpg");
            EXPECT_TRUE(rf::test::WriteBytes(folder / names.back(), "x", 1));
        }
        return names;
    }

    rf::test::ScratchFolder folder;
    std::wstring bare;
    rf::test::TestWindow host{400, 300, false};
    WCHAR m_currentDir[MAX_PATH] = {};
};

const wchar_t kClipFilter[] = L"Clips (*.mpg)|*.mpg|All files (*.*)|*.*||";

// Ignores the selection changes, so it never has buffers of its own.
class WithoutOwnBuffers : public CGFileDialog {
public:
    using CGFileDialog::CGFileDialog;

protected:
    // Calls CFileDialog's handler directly and passes over the one in CGFileDialog.
    void OnFileNameChange() override { CFileDialog::OnFileNameChange(); }
};

TEST_F(RealFileDialogTest, ASelectionTooLongForTheDialogsBufferIsStillAnAnswer) {
    const std::vector<std::wstring> names = MakeLongNames();
    std::vector<std::wstring> want;
    for (const std::wstring& name : names) want.push_back(folder / name);

    CGFileDialog dialog(TRUE, nullptr, nullptr, 0x1204, kClipFilter, CWnd::FromHandle(host));
    // Only the pointer is stored, so the string has to outlive DoModal; bare belongs to the
    // fixture and does.
    dialog.m_ofn.lpstrInitialDir = bare.c_str();
    rf::test::ModalAnswer answer;
    std::vector<std::wstring> listed;
    answer.Press(IDOK, [&](HWND shown) { rf::test::SelectInList(shown, names, listed); });
    EXPECT_EQ(IDOK, dialog.DoModal());
    // One dialog seen means that no message box about the long selection came up on the way.
    ASSERT_EQ(1u, answer.Seen().size());
    // The order counts as well: the paths must come in the order of the names.
    EXPECT_EQ(want, AllPaths(dialog));
}

TEST_F(RealFileDialogTest, ADialogOutOfRoomIsAnAnswerOnlyWithTheOwnBuffers) {
    const std::vector<std::wstring> names = MakeLongNames();
    // A caller's buffer too small for the one chosen path: the dialog ends for want of room.
    WCHAR small[16] = {};
    rf::test::ModalAnswer answer;
    std::vector<std::wstring> listed;

    CGFileDialog dialog(TRUE, nullptr, nullptr, 0x1204, kClipFilter, CWnd::FromHandle(host));
    dialog.m_ofn.lpstrInitialDir = bare.c_str();
    dialog.m_ofn.lpstrFile = small;
    dialog.m_ofn.nMaxFile = ARRAYSIZE(small);
    answer.Press(IDOK, [&](HWND shown) { rf::test::SelectInList(shown, {names[0]}, listed); });
    EXPECT_EQ(IDOK, dialog.DoModal());
    // The common dialog still reports its error, although DoModal has turned the result into IDOK
    // on the strength of the own buffers.
    EXPECT_EQ(static_cast<DWORD>(FNERR_BUFFERTOOSMALL), ::CommDlgExtendedError());
    EXPECT_EQ(std::vector<std::wstring>{folder / names[0]}, AllPaths(dialog));

    // The same buffer and the same choice, but without own buffers: the error now stays a cancel,
    // which shows that they make the difference.
    WithoutOwnBuffers plain(TRUE, nullptr, nullptr, 0x1204, kClipFilter, CWnd::FromHandle(host));
    plain.m_ofn.lpstrInitialDir = bare.c_str();
    plain.m_ofn.lpstrFile = small;
    plain.m_ofn.nMaxFile = ARRAYSIZE(small);
    answer.Press(IDOK, [&](HWND shown) { rf::test::SelectInList(shown, {names[0]}, listed); });
    EXPECT_EQ(IDCANCEL, plain.DoModal());
    EXPECT_EQ(static_cast<DWORD>(FNERR_BUFFERTOOSMALL), ::CommDlgExtendedError());
    // Seen adds up over both runs, one dialog each.
    EXPECT_EQ(2u, answer.Seen().size());
}

TEST_F(RealFileDialogTest, OneSelectedFileIsTheDialogsOwnAnswer) {
    const std::vector<std::wstring> names = MakeLongNames();
    CGFileDialog dialog(TRUE, nullptr, nullptr, 0x1204, kClipFilter, CWnd::FromHandle(host));
    dialog.m_ofn.lpstrInitialDir = bare.c_str();
    rf::test::ModalAnswer answer;
    std::vector<std::wstring> listed;
    answer.Press(IDOK, [&](HWND shown) { rf::test::SelectInList(shown, {names[3]}, listed); });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(std::vector<std::wstring>{folder / names[3]}, AllPaths(dialog));
    // With one file chosen, the walk and GetPathName must agree.
    EXPECT_EQ(folder / names[3], Str(dialog.GetPathName()));
}

TEST_F(RealFileDialogTest, TheImportDialogFollowsTheSelection) {
    ASSERT_TRUE(rf::test::WriteBytes(folder / L"pack one.zip", "x", 1));
    CImportFileDialog dialog(TRUE, L"zip", nullptr, 0x81004, L"Packages (*.zip)|*.zip||", CWnd::FromHandle(host));
    dialog.m_ofn.lpstrInitialDir = bare.c_str();
    rf::test::ModalAnswer answer;
    std::vector<std::wstring> listed;
    answer.Press(IDOK, [&](HWND shown) { rf::test::SelectInList(shown, {L"pack one.zip"}, listed); });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(folder / L"pack one.zip", Str(dialog.GetPathName()));
    EXPECT_EQ(L"zip", Str(dialog.GetFileExt()));
    // A single name comes without quotes, even with a space in it.
    EXPECT_EQ(L"pack one.zip", Str(dialog.GetSelectionText()));
    // Compared with the full scratch path, because GetFolder ends with a backslash too.
    EXPECT_EQ(folder.Path(), Str(dialog.GetFolder()));
}

// The folder browser with its handlers in reach.
class ProbeFolderDialog : public CFolderDialog {
public:
    using CFolderDialog::CFolderDialog;
    using CFolderDialog::OnSelChanged;
};

// Owns one shell item list for a test, made from a special folder's number or from a path. item
// stays null when the shell finds nothing, which the tests check before use; CoTaskMemFree accepts
// null.
struct Pidl {
    explicit Pidl(int csidl) { ::SHGetSpecialFolderLocation(nullptr, csidl, &item); }
    explicit Pidl(const std::wstring& path) { item = ::ILCreateFromPathW(path.c_str()); }
    ~Pidl() { ::CoTaskMemFree(item); }
    PIDLIST_ABSOLUTE item = nullptr;
};

// The limit is tested on both sides: 35 characters stay as they are, while 36 become the first 35
// and three dots, 38 in all.
TEST(FolderDialog, ShortensItsStatusTextAfter35Characters) {
    const std::wstring exact(35, L'a');
    struct Case {
        std::wstring text, shown;
    } cases[] = {
        {L"", L""},
        {exact, exact},
        {exact + L"b", exact + L"..."},
        {std::wstring(260, L'c'), std::wstring(35, L'c') + L"..."},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, Str(CFolderDialog::ShortenStatusText(c.text.c_str())));
}

TEST(FolderDialog, AsksForTheNewStyleWithEditBoxAndStatusLine) {
    rf::test::TestWindow owner{400, 300, false};
    CFolderDialog dialog(L"C:\\", BIF_RETURNONLYFSDIRS, CWnd::FromHandle(owner));
    // The caller's flag must survive beside the bits the dialog adds.
    EXPECT_EQ(static_cast<UINT>(BIF_RETURNONLYFSDIRS | 0x54), dialog.m_bi.ulFlags);
    EXPECT_EQ(owner.hwnd(), dialog.m_bi.hwndOwner);
    // The shell hands lParam to the browse callback as its data, so the object's address has to be
    // in it.
    EXPECT_EQ(reinterpret_cast<LPARAM>(&dialog), dialog.m_bi.lParam);
    EXPECT_EQ(nullptr, dialog.m_bi.pidlRoot);
    CFolderDialog orphan(nullptr, 0, nullptr);
    EXPECT_EQ(nullptr, orphan.m_bi.hwndOwner);
    EXPECT_EQ(L"", Str(orphan.GetFolderPath()));
}

TEST(FolderDialog, AVirtualFolderLeavesAnEmptyPath) {
    rf::test::ScratchFolder folder;
    ProbeFolderDialog dialog(nullptr, 0, nullptr);
    Pidl real(folder.Path());
    Pidl computer(CSIDL_DRIVES);
    ASSERT_NE(nullptr, real.item);
    ASSERT_NE(nullptr, computer.item);
    // The real folder is selected first, so that an empty path afterwards proves the old one was
    // cleared and not just never set.
    dialog.OnSelChanged(real.item);
    EXPECT_EQ(folder.Path().substr(0, folder.Path().size() - 1), Str(dialog.GetFolderPath()));
    dialog.OnSelChanged(computer.item);
    EXPECT_EQ(L"", Str(dialog.GetFolderPath())) << "not the folder selected before";
}

// The start folder is one no test touches: Wine's browser watches the file system, and a change
// it hears about below a tree item can take that item, and the selection with it, away.
TEST(FolderDialog, TheRealBrowserStartsInTheFolderAndAnswersWithIt) {
    wchar_t system[MAX_PATH] = {};
    ASSERT_NE(0u, ::GetSystemDirectoryW(system, MAX_PATH));
    const std::wstring start = std::wstring(system) + L"\\drivers";
    ASSERT_TRUE(::PathIsDirectoryW(start.c_str()));
    rf::test::TestWindow owner{400, 300, false};
    CFolderDialog dialog(start.c_str(), 0, CWnd::FromHandle(owner));
    rf::test::ModalAnswer answer;
    answer.Press(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    ASSERT_EQ(1u, answer.Seen().size());
    EXPECT_EQ(start, Str(dialog.GetFolderPath()));
    CString out;
    // The overload with an out parameter must give the same path as the one that returns it.
    dialog.GetFolderPath(&out);
    EXPECT_EQ(start, Str(out));
    // The status line shows the start folder, shortened.
    const std::wstring status = Str(CFolderDialog::ShortenStatusText(start.c_str()));
    // The text is searched, not compared, because the browser shows other texts beside the status
    // line.
    EXPECT_NE(std::wstring::npos, answer.Seen()[0].text.find(status)) << answer.Seen()[0].text;

    // Choosing a folder without a file-system path is no answer.
    Pidl computer(CSIDL_DRIVES);
    // FALSE tells the browser that lParam is an item list and not a path string; this virtual
    // folder has no path to pass.
    answer.Press(IDOK, [&](HWND shown) {
        ::SendMessageW(shown, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(computer.item));
    });
    // The same object runs a second time. OK is pressed, yet the result is a cancel, because the
    // chosen folder gives no path.
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(2u, answer.Seen().size());
}

}  // namespace
