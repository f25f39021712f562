// The file dialog: the '|' filter, the answer's paths one by one (single and multi-select forms,
// bounded by the buffer), and the real dialog opened, its selection changed and answered by a
// small script hooked to this thread.
#include <afxdlgs.h>

#include "tests/afx/WindowTestSupport.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

namespace {

// The cap of 10 makes an enumeration that fails to end show up as a wrong list instead of a hang.
std::vector<std::wstring> AllPaths(const CFileDialog& dialog) {
    std::vector<std::wstring> paths;
    for (POSITION pos = dialog.GetStartPosition(); pos && paths.size() < 10;)
        paths.push_back(W(dialog.GetNextPathName(pos)));
    return paths;
}

TEST(FileDialogAnswer, FilterPartsAreSeparatedByNuls) {
    CFileDialog dialog(TRUE, L"mpg", L"first.mpg", OFN_HIDEREADONLY, L"Clips (*.mpg)|*.mpg|All files (*.*)|*.*||");
    // sizeof counts the literal's implicit terminator, so three NULs are compared after the last
    // pattern: one for each of the two closing bars and the string's own end.
    const wchar_t want[] = L"Clips (*.mpg)\0*.mpg\0All files (*.*)\0*.*\0\0";
    ASSERT_NE(nullptr, dialog.m_ofn.lpstrFilter);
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
    // 400 characters exceed the MAX_PATH buffer of 260, so 259 of them and the terminator fit.
    const CString longName(L'n', 400);
    CFileDialog cut(TRUE, nullptr, longName);
    EXPECT_EQ(static_cast<size_t>(MAX_PATH - 1), std::wcslen(cut.m_ofn.lpstrFile)) << "a long proposal is cut";
}

// Fills in the answer fields by hand, as a closed dialog would leave them, so the path parsing is
// tested without showing a window.
TEST(FileDialogAnswer, PathsComeOneByOneWithinTheBuffer) {
    struct Case {
        const char* what;
        // Built with an explicit length in the table, because the embedded NULs would otherwise
        // end the string early.
        std::wstring buffer;   // as the dialog leaves it; the rest of the buffer is 'x'
        // Index of the first file name. For offset 9 the character at index 8 tells the forms
        // apart: a backslash in a single path, a NUL between the folder and the names of a
        // multi-select answer.
        WORD fileOffset;
        DWORD flags;
        std::vector<std::wstring> paths;
        const wchar_t* pathName;
        // Taken from the last part of pathName, so a multi-select answer yields its folder's name,
        // and a root folder yields nothing.
        const wchar_t* fileName;
        // A dot in a folder name does not count: C:\a.b\name has no extension.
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
        // Filling with x first takes away the zeros a fresh buffer might hold, so code that reads
        // past the answer's own terminators picks up visible rubbish. The copy has to follow the
        // fill.
        std::fill(dialog.m_ofn.lpstrFile, dialog.m_ofn.lpstrFile + dialog.m_ofn.nMaxFile, L'x');
        std::copy(c.buffer.begin(), c.buffer.end(), dialog.m_ofn.lpstrFile);
        dialog.m_ofn.nFileOffset = c.fileOffset;
        dialog.m_ofn.Flags = c.flags;
        EXPECT_EQ(c.paths, AllPaths(dialog));
        EXPECT_EQ(c.pathName, W(dialog.GetPathName()));
        EXPECT_EQ(c.fileName, W(dialog.GetFileName()));
        EXPECT_EQ(c.ext, W(dialog.GetFileExt()));
    }

    // A caller's buffer without a final terminator is read no further than its size.
    wchar_t unterminated[12];
    // Four characters, a NUL and seven letters fill the 12 places exactly; the literal's
    // terminator is not copied.
    std::wmemcpy(unterminated, L"C:\\d\0aaaaaaa", 12);
    CFileDialog dialog(TRUE);
    dialog.m_ofn.lpstrFile = unterminated;
    dialog.m_ofn.nMaxFile = 12;
    // Index 5 is the first letter and index 4 the NUL, so this has the multi-select form with one
    // name, which must end at nMaxFile.
    dialog.m_ofn.nFileOffset = 5;
    dialog.m_ofn.Flags = OFN_ALLOWMULTISELECT;
    EXPECT_EQ(std::vector<std::wstring>{L"C:\\d\\aaaaaaa"}, AllPaths(dialog));
}

// Answers the next Explorer-style file dialog of this thread as a user would: once it is up and
// lists its folder, selects the named files in its list, then presses Open (or Cancel).
class CDialogScript {
public:
    // Has to exist before DoModal, which does not return until the dialog is answered. Neither the
    // hook nor the timer callback receives a context pointer, so both find the script through
    // s_current, and one script can be active at a time.
    CDialogScript(std::vector<std::wstring> select, int button) : m_select(std::move(select)), m_button(button) {
        s_current = this;
        m_hook = ::SetWindowsHookExW(WH_CBT, &CDialogScript::Cbt, nullptr, ::GetCurrentThreadId());
    }
    ~CDialogScript() {
        // Still set when the dialog went away before the script pressed a button.
        if (m_timer) ::KillTimer(nullptr, m_timer);
        ::UnhookWindowsHookEx(m_hook);
        s_current = nullptr;
    }

    HWND dialog = nullptr;
    std::vector<std::wstring> listed;   // what the dialog's list showed
    bool timedOut = false;

private:
    static LRESULT CALLBACK Cbt(int code, WPARAM wParam, LPARAM lParam) {
        CDialogScript* self = s_current;
        // The first matching activation wins: dialog stays set afterwards, so later activations do
        // not start a second timer.
        if (code == HCBT_ACTIVATE && self && !self->dialog) {
            const HWND hWnd = reinterpret_cast<HWND>(wParam);
            WCHAR name[16] = {};
            ::GetClassNameW(hWnd, name, ARRAYSIZE(name));
            // #32770 is the system's dialog class. The WS_CHILD test passes over dialogs nested
            // inside another one.
            if (std::wstring(name) == L"#32770" && !(::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD)) {
                self->dialog = hWnd;
                self->m_deadline = ::GetTickCount64() + 5000;
                // A timer without a window is served by the dialog's own modal message loop, so
                // the ticks run while the test is blocked in DoModal.
                self->m_timer = ::SetTimer(nullptr, 0, 30, &CDialogScript::Tick);
            }
        }
        return ::CallNextHookEx(self ? self->m_hook : nullptr, code, wParam, lParam);
    }

    // EnumChildWindows also visits deeper descendants, so the list is found however far down it
    // sits; FALSE ends the search at the first one.
    static BOOL CALLBACK FindList(HWND hWnd, LPARAM found) {
        WCHAR name[32] = {};
        ::GetClassNameW(hWnd, name, ARRAYSIZE(name));
        if (std::wstring(name) != L"SysListView32") return TRUE;
        *reinterpret_cast<HWND*>(found) = hWnd;
        return FALSE;
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        CDialogScript* self = s_current;
        if (!self || !self->dialog) return;
        // Cancelling after 5 seconds lets DoModal return, so a list that stays empty fails the
        // test instead of blocking it.
        if (::GetTickCount64() > self->m_deadline) {
            self->timedOut = true;
            self->Press(IDCANCEL);
            return;
        }
        HWND list = nullptr;
        ::EnumChildWindows(self->dialog, &CDialogScript::FindList, reinterpret_cast<LPARAM>(&list));
        const int count = list ? static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
        // The timer keeps running, so the next tick looks again about 30 ms later.
        if (count == 0) return;   // still filling
        size_t selected = 0;
        for (int i = 0; i < count; ++i) {
            WCHAR text[MAX_PATH] = {};
            LVITEMW item = {};
            item.pszText = text;
            item.cchTextMax = ARRAYSIZE(text);
            ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            self->listed.push_back(text);
            if (std::find(self->m_select.begin(), self->m_select.end(), text) == self->m_select.end()) continue;
            // The mask limits the change to the selected bit, so earlier selections stay and
            // several names add up to a multiple selection.
            item.stateMask = item.state = LVIS_SELECTED;
            ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            ++selected;
        }
        // A wanted name that is not listed turns the answer into Cancel, so a test expecting IDOK
        // fails at its DoModal result.
        self->Press(selected == self->m_select.size() ? self->m_button : IDCANCEL);
    }

    // Stopping the timer first ensures that the list is read and answered once. The click is
    // posted, not sent, so the dialog handles it after the timer callback has returned.
    void Press(int button) {
        ::KillTimer(nullptr, m_timer);
        m_timer = 0;
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, button)));
    }

    static CDialogScript* s_current;
    std::vector<std::wstring> m_select;
    int m_button;
    HHOOK m_hook = nullptr;
    UINT_PTR m_timer = 0;
    ULONGLONG m_deadline = 0;
};
CDialogScript* CDialogScript::s_current = nullptr;

// Notes what it sees of the dialog when the selection changes.
class CImportDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    int changes = 0;
    HWND explorer = nullptr;
    std::wstring folder;
    std::wstring pathShown;

protected:
    // Runs while the dialog is open, when this object stands for a child dialog inside the
    // Explorer one; hence the message goes to the parent. The fields are overwritten at each
    // change, so they end up describing the last one.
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
        // The text file is there to be filtered out; the first filter admits just the two clips.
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
    rf::test::ScratchFolder folder;
    // Kept as a member because lpstrInitialDir stores the bare pointer, which must stay valid
    // through DoModal.
    std::wstring bare;
    CHostWnd host;
    WCHAR m_currentDir[MAX_PATH] = {};
};

TEST_F(FileDialogTest, AMultiSelectAnswerIsParsedIntoPaths) {
    CImportDialog dialog(TRUE, L"mpg", nullptr, kImportFlags, kClipFilter, &host);
    // With this off MFC shows the Explorer-style dialog, the form that answers the
    // CDM_GETFOLDERPATH message sent by the override.
    dialog.m_bVistaStyle = FALSE;
    dialog.m_ofn.lpstrInitialDir = bare.c_str();
    CDialogScript script({L"clip one.mpg", L"clip two.mpg"}, IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_FALSE(script.timedOut);

    // The comparison is by order as well as content, and each path is expected with the folder
    // joined to its name.
    EXPECT_EQ((std::vector<std::wstring>{folder / L"clip one.mpg", folder / L"clip two.mpg"}), AllPaths(dialog));
    EXPECT_EQ(bare, W(dialog.GetPathName())) << "the folder of a multi-select answer";
    EXPECT_TRUE(std::find(script.listed.begin(), script.listed.end(), L"notes.txt") == script.listed.end())
        << "the first filter shows clips only";

    // The selection changes reached the object while it stood for the hook's dialog.
    EXPECT_LE(1, dialog.changes);
    EXPECT_EQ(script.dialog, dialog.explorer) << "GetParent() is the Explorer dialog";
    EXPECT_EQ(bare, dialog.folder);
    // A result of 0 from find means the path begins with the folder, here including its trailing
    // backslash.
    EXPECT_EQ(0u, dialog.pathShown.find(folder.Path())) << "GetPathName asks the open dialog";
    EXPECT_NE(std::wstring::npos, dialog.pathShown.find(L"clip two.mpg"));
    EXPECT_EQ(nullptr, dialog.GetSafeHwnd()) << "let go when the dialog closed";
    EXPECT_TRUE(host.IsWindowEnabled()) << "the owner is enabled again";
}

TEST_F(FileDialogTest, CancelLeavesNoAnswer) {
    CFileDialog dialog(TRUE, nullptr, nullptr, kImportFlags, kClipFilter, &host);
    dialog.m_ofn.lpstrInitialDir = bare.c_str();
    // A clip is selected before Cancel is pressed, so the null start position below shows that a
    // selection alone does not become an answer.
    CDialogScript script({L"clip one.mpg"}, IDCANCEL);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_FALSE(script.timedOut);
    EXPECT_EQ(nullptr, dialog.GetStartPosition());
}

}  // namespace
