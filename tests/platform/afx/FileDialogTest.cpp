// The file dialog: the '|' filter, the answer's paths one by one (single and multi-select forms,
// bounded by the buffer), and the real dialog opened, its selection changed and answered through
// the tests' automatic answer for modal dialogs.
#include <afxdlgs.h>

#include "tests/platform/afx/WindowTestSupport.h"
#include "tests/support/ExplorerDialog.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

namespace {

// GetNextPathName moves the position on and a null position ends the loop. The bound of 10 keeps a
// position that never becomes null from hanging the test.
std::vector<std::wstring> AllPaths(const CFileDialog& dialog) {
    std::vector<std::wstring> paths;
    for (POSITION pos = dialog.GetStartPosition(); pos && paths.size() < 10;)
        paths.push_back(W(dialog.GetNextPathName(pos)));
    return paths;
}

TEST(FileDialogAnswer, FilterPartsAreSeparatedByNuls) {
    CFileDialog dialog(TRUE, L"mpg", L"first.mpg", OFN_HIDEREADONLY, L"Clips (*.mpg)|*.mpg|All files (*.*)|*.*||");
    const wchar_t want[] = L"Clips (*.mpg)\0*.mpg\0All files (*.*)\0*.*\0\0";
    ASSERT_NE(nullptr, dialog.m_ofn.lpstrFilter);
    // The comparison goes by size, since a string comparison would stop at the first NUL. The
    // array ends in three NULs: two for the closing "||" and the terminator of the literal.
    EXPECT_EQ(0, std::memcmp(want, dialog.m_ofn.lpstrFilter, sizeof(want)));
    EXPECT_EQ(L"mpg", std::wstring(dialog.m_ofn.lpstrDefExt));
    EXPECT_EQ(static_cast<DWORD>(MAX_PATH), dialog.m_ofn.nMaxFile);
    EXPECT_EQ(L"first.mpg", std::wstring(dialog.m_ofn.lpstrFile)) << "the proposed name";
    EXPECT_TRUE(dialog.m_bVistaStyle);
    EXPECT_EQ(sizeof(OPENFILENAMEW), dialog.m_ofn.lStructSize);

    CFileDialog plain(FALSE);
    EXPECT_EQ(nullptr, plain.m_ofn.lpstrFilter);
    EXPECT_EQ(nullptr, plain.m_ofn.lpstrDefExt);
    EXPECT_EQ(nullptr, plain.GetStartPosition()) << "no answer yet";
    const CString longName(L'n', 400);
    CFileDialog cut(TRUE, nullptr, longName);
    // 400 characters are cut to 259, which leaves one place in the MAX_PATH buffer for the
    // terminator.
    EXPECT_EQ(static_cast<size_t>(MAX_PATH - 1), std::wcslen(cut.m_ofn.lpstrFile)) << "a long proposal is cut";
}

TEST(FileDialogAnswer, IsACommonDialogOverTheLayersDialog) {
    CFileDialog dialog(TRUE);
    EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CCommonDialog)));
    EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CDialog)));
    EXPECT_EQ(RUNTIME_CLASS(CDialog), RUNTIME_CLASS(CCommonDialog)->m_pBaseClass);
    // The qualified call goes past the override to the base class, which finds no template and
    // returns -1.
    EXPECT_EQ(-1, dialog.CDialog::DoModal()) << "no template of its own: only its own DoModal runs it";
}

TEST(FileDialogAnswer, PathsComeOneByOneWithinTheBuffer) {
    struct Case {
        const char* what;
        // The lengths are given explicitly because the text holds NULs, at which a plain literal
        // would be cut off.
        std::wstring buffer;   // as the dialog leaves it; the rest of the buffer is 'x'
        // In the single form the character before this offset is a backslash, in the multiple form
        // a NUL: "C:\clips" has 8 characters, so the first name starts at 9 either way.
        WORD fileOffset;
        DWORD flags;
        std::vector<std::wstring> paths;
        const wchar_t* pathName;
        const wchar_t* fileName;
        const wchar_t* ext;
    } cases[] = {
        {"single file, rest of the buffer not cleared", std::wstring(L"C:\\clips\\one.mpg\0", 17), 9,
         OFN_ALLOWMULTISELECT, {L"C:\\clips\\one.mpg"}, L"C:\\clips\\one.mpg", L"one.mpg", L"mpg"},
        {"several files", std::wstring(L"C:\\clips\0one.mpg\0two.vob\0\0", 26), 9, OFN_ALLOWMULTISELECT,
         {L"C:\\clips\\one.mpg", L"C:\\clips\\two.vob"}, L"C:\\clips", L"clips", L""},
        {"several files in a root folder", std::wstring(L"D:\\\0a.mpg\0b\0\0", 13), 4, OFN_ALLOWMULTISELECT,
         {L"D:\\a.mpg", L"D:\\b"}, L"D:\\", L"", L""},
        {"a NUL before the offset without multi-select", std::wstring(L"C:\\clips\0one.mpg\0\0", 18), 9, 0,
         {L"C:\\clips"}, L"C:\\clips", L"clips", L""},
        {"no extension", std::wstring(L"C:\\a.b\\name\0", 12), 7, 0, {L"C:\\a.b\\name"}, L"C:\\a.b\\name", L"name",
         L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFileDialog dialog(TRUE);
        // Filled with 'x' so that reading past the end of an answer shows up; a zeroed buffer
        // would hide it.
        std::fill(dialog.m_ofn.lpstrFile, dialog.m_ofn.lpstrFile + dialog.m_ofn.nMaxFile, L'x');
        std::copy(c.buffer.begin(), c.buffer.end(), dialog.m_ofn.lpstrFile);
        dialog.m_ofn.nFileOffset = c.fileOffset;
        dialog.m_ofn.Flags = c.flags;
        // The multiple form needs both the flag and a NUL before the offset; lacking either, the
        // buffer is one path. In the root folder case "D:\" already ends in a backslash, so
        // joining must not add a second.
        EXPECT_EQ(c.paths, AllPaths(dialog));
        EXPECT_EQ(c.pathName, W(dialog.GetPathName()));
        EXPECT_EQ(c.fileName, W(dialog.GetFileName()));
        // The extension is taken from the file name alone: in "C:\a.b\name" the dot belongs to the
        // folder, so the result is empty.
        EXPECT_EQ(c.ext, W(dialog.GetFileExt()));
    }

    // A caller's buffer without a final terminator is read no further than its size.
    wchar_t unterminated[12];
    // 4 characters, a NUL and 7 letters fill all 12 places, and the literal's own terminator is
    // not copied.
    std::wmemcpy(unterminated, L"C:\\d\0aaaaaaa", 12);
    CFileDialog dialog(TRUE);
    dialog.m_ofn.lpstrFile = unterminated;
    // The size is now the only thing that stops the reading, so it has to match the array.
    dialog.m_ofn.nMaxFile = 12;
    dialog.m_ofn.nFileOffset = 5;
    dialog.m_ofn.Flags = OFN_ALLOWMULTISELECT;
    EXPECT_EQ(std::vector<std::wstring>{L"C:\\d\\aaaaaaa"}, AllPaths(dialog));
}

// Notes what it sees of the dialog when the selection changes.
class CImportDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    int changes = 0;
    HWND explorer = nullptr;
    std::wstring folder;
    std::wstring pathShown;

protected:
    // Runs while the file dialog is open. The folder and the path are stored here because they
    // come from the live window and cannot be asked of it afterwards.
    void OnFileNameChange() override {
        ++changes;
        explorer = GetParent()->GetSafeHwnd();
        WCHAR path[MAX_PATH] = {};
        ::SendMessageW(explorer, CDM_GETFOLDERPATH, ARRAYSIZE(path), reinterpret_cast<LPARAM>(path));
        folder = path;
        pathShown = W(GetPathName());
    }
};

const DWORD kImportFlags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
const wchar_t kClipFilter[] = L"Clips (*.mpg)|*.mpg|All files (*.*)|*.*||";

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The text file is there to be left out: the first filter must not list it.
        for (const wchar_t* name : {L"clip one.mpg", L"clip two.mpg", L"notes.txt"})
            ASSERT_TRUE(rf::test::WriteBytes(folder / name, "x", 1));
        ASSERT_TRUE(host.CreateHost(WS_POPUP | WS_VISIBLE));
        // The folder without its trailing backslash, as the dialog reports it.
        bare = folder.Path().substr(0, folder.Path().size() - 1);
        ::GetCurrentDirectoryW(ARRAYSIZE(m_currentDir), m_currentDir);
    }
    // An answer makes its folder the current one (no OFN_NOCHANGEDIR), which would keep the
    // scratch folder from being removed.
    void TearDown() override { ::SetCurrentDirectoryW(m_currentDir); }
    // TearDown leaves this folder before the members are destroyed, and the host window, declared
    // later, goes before the folder is removed.
    rf::test::ScratchFolder folder;
    std::wstring bare;
    CHostWnd host;
    WCHAR m_currentDir[MAX_PATH] = {};
};

TEST_F(FileDialogTest, AMultiSelectAnswerIsParsedIntoPaths) {
    // No file name is proposed, so the answer comes from the selection in the list alone.
    CImportDialog dialog(TRUE, L"mpg", nullptr, kImportFlags, kClipFilter, &host);
    // The constructor turns the newer style on. The change notifications and the hook's child
    // dialog that this test relies on belong to the older Explorer style.
    dialog.m_bVistaStyle = FALSE;
    // Only the pointer is stored, so the string has to live until DoModal returns; as a fixture
    // member it does.
    dialog.m_ofn.lpstrInitialDir = bare.c_str();
    rf::test::ModalAnswer answer;
    HWND explorer = nullptr;
    std::vector<std::wstring> listed;
    // Selects the files while the dialog is open. The window is remembered so that it can be
    // compared with the parent the dialog object saw.
    answer.Press(IDOK, [&](HWND shown) {
        explorer = shown;
        rf::test::SelectInList(shown, {L"clip one.mpg", L"clip two.mpg"}, listed);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    ASSERT_EQ(1u, answer.Seen().size());

    EXPECT_EQ((std::vector<std::wstring>{folder / L"clip one.mpg", folder / L"clip two.mpg"}), AllPaths(dialog));
    EXPECT_EQ(bare, W(dialog.GetPathName())) << "the folder of a multi-select answer";
    EXPECT_TRUE(std::find(listed.begin(), listed.end(), L"clip two.mpg") != listed.end());
    EXPECT_TRUE(std::find(listed.begin(), listed.end(), L"notes.txt") == listed.end())
        << "the first filter shows clips only";

    // The selection changes reached the object while it stood for the hook's dialog.
    EXPECT_LE(1, dialog.changes);
    EXPECT_EQ(explorer, dialog.explorer) << "GetParent() is the Explorer dialog";
    EXPECT_EQ(bare, dialog.folder);
    // Position 0 means the path began with the scratch folder, including its trailing backslash.
    // It was taken before the dialog was answered.
    EXPECT_EQ(0u, dialog.pathShown.find(folder.Path())) << "GetPathName asks the open dialog";
    EXPECT_NE(std::wstring::npos, dialog.pathShown.find(L"clip two.mpg"));
    EXPECT_EQ(nullptr, dialog.GetSafeHwnd()) << "let go when the dialog closed";
    EXPECT_TRUE(host.IsWindowEnabled()) << "the owner is enabled again";
}

TEST_F(FileDialogTest, CancelLeavesNoAnswer) {
    CFileDialog dialog(TRUE, nullptr, nullptr, kImportFlags, kClipFilter, &host);
    dialog.m_ofn.lpstrInitialDir = bare.c_str();
    rf::test::ModalAnswer answer;
    std::vector<std::wstring> listed;
    // A file is selected before cancelling, so the missing answer is due to the cancel and not to
    // an empty selection.
    answer.Press(IDCANCEL, [&](HWND shown) { rf::test::SelectInList(shown, {L"clip one.mpg"}, listed); });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(1u, answer.Seen().size());
    // A null start position means there is nothing to iterate, as for a dialog that has not been
    // run.
    EXPECT_EQ(nullptr, dialog.GetStartPosition());
}

}  // namespace
