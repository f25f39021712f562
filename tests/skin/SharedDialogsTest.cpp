// The file-property, missing-clip and confirm dialogs: what they show, how each answer ends
// them, where Browse starts (the real file dialog, answered) and what it remembers, and the
// confirm dialog's replies to its parent.
#include "skin/ConfirmDlg.h"
#include "skin/FilePropertyDlg.h"
#include "skin/MissingClipDlg.h"

#include "core/LangStringTable.h"
#include "core/SettingsKey.h"
#include "core/StringReg.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/skinplan/Skinplan.h"
#include "res/resource.h"
#include "tests/skin/DialogTestSupport.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/LangFiles.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestWindow.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using rf::test::ModalAnswer;
using rf::test::Str;
using rf::test::TestWindow;

std::wstring TextOf(HWND hwnd) {
    // Text longer than 1023 characters is cut to fit. The buffer starts zeroed, so a null or
    // failing window gives an empty string.
    wchar_t text[1024] = {};
    ::GetWindowTextW(hwnd, text, ARRAYSIZE(text));
    return text;
}

// A control that is missing from the dialog passes a null handle on to TextOf and reads as empty,
// so an empty result does not prove that the control exists.
std::wstring ItemText(HWND dialog, int id) { return TextOf(::GetDlgItem(dialog, id)); }

// A language table of the texts given, the module's table while the object lives.
class LanguageTexts {
public:
    // The XML goes to disk before the table is made over its folder. The write is checked with
    // EXPECT, because the fatal ASSERT macros return from the function and cannot be used in a
    // constructor.
    explicit LanguageTexts(const std::string& entries) {
        EXPECT_TRUE(rf::test::WriteXml(m_folder / L"common.xml", "<content>" + entries + "</content>"));
        m_table = std::make_unique<CLangStringTable>(m_folder.Path().c_str(), 0);
        // The table in force is kept, so these objects can nest: an inner one hides the outer
        // one's texts and gives them back when it ends. They must end in the reverse order of
        // their making.
        m_previous = g_pLangStringTable;
        g_pLangStringTable = m_table.get();
    }
    // The global is put back here, in the destructor's body, before the members are destroyed, so
    // it does not point at a dead table at any moment.
    ~LanguageTexts() { g_pLangStringTable = m_previous; }

private:
    // Declared before the table and therefore destroyed after it: the folder is there for as long
    // as the table lives.
    rf::test::ScratchFolder m_folder;
    std::unique_ptr<CLangStringTable> m_table;
    CLangStringTable* m_previous = nullptr;
};

// Folders compared as the file dialog and the shell give them: any case, no trailing backslash.
std::wstring FolderKey(std::wstring path) {
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    // With the trailing backslashes gone, "C:\Found\" and "c:\found" both end up as "c:\found". A
    // full file path may be passed too; then just its case changes.
    for (wchar_t& c : path) c = static_cast<wchar_t>(::towlower(c));
    return path;
}

// FALSE means the folder is not created when it is absent. If the shell cannot name it, the result
// is the empty string from the zeroed buffer.
std::wstring DocumentsFolder() {
    wchar_t path[MAX_PATH] = {};
    ::SHGetSpecialFolderPathW(nullptr, path, CSIDL_PERSONAL, FALSE);
    return path;
}

// The file dialog's current folder and the text of its file-name box.
std::wstring ExplorerFolder(HWND explorer) {
    // The dialog fills this buffer itself: the message carries its size in characters as wParam
    // and its address as lParam. If the dialog writes nothing, the result is empty.
    wchar_t path[MAX_PATH] = {};
    ::SendMessageW(explorer, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
    return path;
}
std::wstring ExplorerSpec(HWND explorer) {
    wchar_t spec[MAX_PATH] = {};
    ::SendMessageW(explorer, CDM_GETSPEC, MAX_PATH, reinterpret_cast<LPARAM>(spec));
    return spec;
}

TEST(FilePropertyDlg, ShowsOnlyThePairsWithCaptionAndValue) {
    TestWindow host{400, 300, false};
    // Three caption and value pairs, one of each kind: the first is complete, the second has a
    // caption with an empty value, the third has a value with a null caption. Just the first may
    // show.
    CFilePropertyDlg dialog(L"Title", L"Autumn waltz", L"Artist", L"", nullptr, L"3:12", CWnd::FromHandle(host),
                            IDD_FILE_PROPERTY);
    ModalAnswer answer;
    rf::test::EndLayerDialogsToo(answer);
    struct Shown {
        bool visible;
        std::wstring text;
    };
    // Filled while the dialog is open and checked after DoModal has returned, when its windows no
    // longer exist.
    std::map<int, Shown> seen;
    LONG valueStyle = 0;
    // Queued before DoModal, which does not return until the dialog is answered. The callback gets
    // the open dialog, the last chance to look at its controls.
    answer.Press(IDOK, [&](HWND shown) {
        for (int id : {IDC_STATIC_PROPERTY_CAPTION1, IDC_EDIT_PROPERTY_VALUE1, IDC_STATIC_PROPERTY_CAPTION2,
                       IDC_EDIT_PROPERTY_VALUE2, IDC_STATIC_PROPERTY_CAPTION3, IDC_EDIT_PROPERTY_VALUE3}) {
            HWND item = ::GetDlgItem(shown, id);
            // A control that does not exist is noted as not visible with empty text, so the checks
            // for the incomplete pairs accept a removed control as well as a hidden one.
            seen[id] = {item && ::IsWindowVisible(item), TextOf(item)};
        }
        valueStyle = ::GetWindowLongW(::GetDlgItem(shown, IDC_EDIT_PROPERTY_VALUE1), GWL_STYLE);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    ASSERT_EQ(1u, answer.Seen().size());
    EXPECT_EQ(L"Properties", answer.Seen()[0].caption);
    EXPECT_TRUE(seen[IDC_STATIC_PROPERTY_CAPTION1].visible);
    EXPECT_EQ(L"Title", seen[IDC_STATIC_PROPERTY_CAPTION1].text);
    EXPECT_TRUE(seen[IDC_EDIT_PROPERTY_VALUE1].visible);
    EXPECT_EQ(L"Autumn waltz", seen[IDC_EDIT_PROPERTY_VALUE1].text);
    for (int id : {IDC_STATIC_PROPERTY_CAPTION2, IDC_EDIT_PROPERTY_VALUE2, IDC_STATIC_PROPERTY_CAPTION3,
                   IDC_EDIT_PROPERTY_VALUE3})
        EXPECT_FALSE(seen[id].visible) << "control " << id << ": its pair lacks a caption or a value";
    // Both style bits must be set; the mask keeps the value box's other style bits out of the
    // comparison.
    EXPECT_EQ(ES_READONLY | ES_MULTILINE, valueStyle & (ES_READONLY | ES_MULTILINE));
}

// Drives the missing-clip dialog with queued answers. The tests touch two things that outlive
// them, the process's current directory and a value in the user's registry, so the fixture clears
// or restores both around each test.
class MissingClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::GetCurrentDirectoryW(ARRAYSIZE(m_currentDir), m_currentDir);
        // A folder left by an earlier run would change where Browse starts, so the value is
        // removed before the test as well as after it.
        ForgetSearchFolder();
        rf::test::EndLayerDialogsToo(answer);
    }
    // A chosen file makes its folder the current one (the module gives no OFN_NOCHANGEDIR).
    void TearDown() override {
        ::SetCurrentDirectoryW(m_currentDir);
        ForgetSearchFolder();
    }
    // The result is ignored on purpose of the two callers: having no value to delete is the usual
    // case.
    static void ForgetSearchFolder() {
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, GetHostRegistryKey(), L"ProjectLostClipSearchDir");
    }
    // A value that cannot be loaded gives the marker "(none)", which differs from a stored empty
    // string and from any real folder.
    static std::wstring SearchFolder() {
        StringReg value(HKEY_CURRENT_USER, GetHostRegistryKey(), L"ProjectLostClipSearchDir", FALSE, FALSE);
        return value.Load() ? value.GetString() : L"(none)";
    }
    static void RememberSearchFolder(const std::wstring& folder) {
        StringReg value(HKEY_CURRENT_USER, GetHostRegistryKey(), L"ProjectLostClipSearchDir", TRUE, FALSE);
        value.Set(folder.c_str());
    }

    // Runs the dialog for clip: Browse, the file dialog's folder and name noted and the dialog
    // cancelled, then Ignore. DoModal's result.
    INT_PTR BrowseAndCancel(const std::wstring& clip, std::wstring* startFolder, std::wstring* proposedName) {
        // The dialogs nest: DoModal runs the missing-clip dialog, whose Browse button opens the
        // file dialog on top of it. The two outputs are written from inside the file dialog and
        // keep their old contents if it does not appear.
        CMissingClipDlg dialog(L"A clip is missing.", clip.c_str(), CWnd::FromHandle(host));
        HWND missing = nullptr;
        // IDOK is the Browse button here. The handle is saved because the second callback is given
        // the file dialog's window, yet has to reach this one.
        answer.Press(IDOK, [&](HWND shown) { missing = shown; });
        // Answers are used in the order they are queued, so this one meets the file dialog.
        answer.Press(IDCANCEL, [&](HWND explorer) {
            *startFolder = ExplorerFolder(explorer);
            *proposedName = ExplorerSpec(explorer);
            // Cancelled first, Ignore after: the missing-clip dialog must still be there for it.
            ::PostMessageW(explorer, WM_COMMAND, IDCANCEL, 0);
            ::PostMessageW(missing, WM_COMMAND, MAKEWPARAM(IDC_BUTTON_IGNORE, BN_CLICKED), 0);
        });
        return dialog.DoModal();
    }

    rf::test::ScratchFolder folder;
    TestWindow host{400, 300, false};
    // The Browse caption is looked up as IDC_BUTTON_BROWSE although the button itself has the id
    // IDOK; the caption test reads it back under IDOK.
    LanguageTexts texts{"<IDC_BUTTON_IGNORE>Skip this clip</IDC_BUTTON_IGNORE>"
                        "<IDC_BUTTON_BROWSE>Look for it...</IDC_BUTTON_BROWSE>"
                        "<IDC_BUTTON_IGNOREALL>Skip every missing clip</IDC_BUTTON_IGNOREALL>"};
    ModalAnswer answer;
    WCHAR m_currentDir[MAX_PATH] = {};
};

TEST_F(MissingClipTest, ShowsTheMessageWithTheCompactedPathAndTheTableCaptions) {
    std::wstring clip = L"C:\\";
    // Each round adds 28 characters, so the finished path has 3 + 6 * 28 + 11 = 182: too long to
    // be shown whole, but still below MAX_PATH.
    for (int i = 0; i < 6; ++i) clip += L"a folder with a long name " + std::to_wstring(i) + L"\\";
    clip += L"holiday.mpg";
    CMissingClipDlg dialog(L"This clip cannot be found:", clip.c_str(), CWnd::FromHandle(host));
    std::map<int, std::wstring> captions;
    answer.Press(IDC_BUTTON_IGNORE, [&](HWND shown) {
        for (int id : {IDC_BUTTON_IGNORE, IDOK, IDC_BUTTON_IGNOREALL}) captions[id] = ItemText(shown, id);
    });
    EXPECT_EQ(IDC_BUTTON_IGNORE, dialog.DoModal());
    ASSERT_EQ(1u, answer.Seen().size());
    EXPECT_EQ(L"Framewright", answer.Seen()[0].caption);
    EXPECT_EQ(L"Skip this clip", captions[IDC_BUTTON_IGNORE]);
    EXPECT_EQ(L"Look for it...", captions[IDOK]);
    EXPECT_EQ(L"Skip every missing clip", captions[IDC_BUTTON_IGNOREALL]);

    const std::wstring text = answer.Seen()[0].text;
    const std::wstring head = L"This clip cannot be found:\n\n";
    // Fatal, because the substr that follows relies on the message and the blank line standing at
    // the very start.
    ASSERT_EQ(0u, text.find(head)) << text;
    const std::wstring shown = text.substr(head.size());
    EXPECT_LT(shown.size(), clip.size());
    EXPECT_NE(std::wstring::npos, shown.find(L"...")) << shown;
    // 11 is the length of "holiday.mpg": the shortening has to take its characters from the
    // folders and leave the file name alone.
    EXPECT_EQ(L"holiday.mpg", shown.substr(shown.size() - 11)) << "the name stays whole";
}

TEST_F(MissingClipTest, EachButtonEndsTheDialogWithItsResult) {
    // The first two results are written as numbers, so a change of the values that DoModal returns
    // fails here even if the constants change with them.
    const struct {
        int press;
        INT_PTR result;
    } cases[] = {{IDC_BUTTON_IGNORE, 5}, {IDC_BUTTON_IGNOREALL, 4}, {IDCANCEL, IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        CMissingClipDlg dialog(L"Missing.", L"C:\\gone\\clip.mpg", CWnd::FromHandle(host));
        answer.Press(c.press);
        EXPECT_EQ(c.result, dialog.DoModal());
        // Filled beforehand, so that a GetNewPath that merely handed its argument back would fail.
        // Without a chosen file the path has to come out empty.
        CString chosen = L"unchanged";
        EXPECT_EQ(L"", Str(*dialog.GetNewPath(&chosen)));
    }
    // Checked after all three endings: none of them may store a search folder, since no file was
    // chosen.
    EXPECT_EQ(L"(none)", SearchFolder());
}

TEST_F(MissingClipTest, BrowseStartsInTheClipsFolderElseTheRememberedOneElseTheDocuments) {
    ASSERT_TRUE(::CreateDirectoryW((folder / L"clips").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((folder / L"remembered").c_str(), nullptr));
    // Neither "gone" nor "vanished" is ever created, so paths through them stand for folders that
    // no longer exist.
    const std::wstring gone = folder / L"gone\\clip two.mpg";
    // The rows go down the order of preference. In the first both the clip's folder and the
    // remembered one exist, and the clip's must win; in the third the remembered one is missing
    // and must be passed over.
    struct Case {
        const char* what;
        std::wstring clip;
        std::wstring remembered;   // empty: no value
        std::wstring start;
    } cases[] = {
        {"the clip's folder exists", folder / L"clips\\clip one.mpg", folder / L"remembered\\", folder / L"clips"},
        {"a remembered folder", gone, folder / L"remembered\\", folder / L"remembered"},
        {"a remembered folder that is gone", gone, folder / L"vanished\\", DocumentsFolder()},
        {"nothing remembered", gone, L"", DocumentsFolder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows share the registry value. Without this the last row, which stores nothing, would
        // still find the "vanished" folder of the row before.
        ForgetSearchFolder();
        if (!c.remembered.empty()) RememberSearchFolder(c.remembered);
        std::wstring start, name;
        EXPECT_EQ(IDC_BUTTON_IGNORE, BrowseAndCancel(c.clip, &start, &name)) << "a cancelled search leaves it open";
        EXPECT_EQ(FolderKey(c.start), FolderKey(start));
        // The part after the last backslash: ...\clips\clip one.mpg must be proposed as "clip
        // one.mpg".
        EXPECT_EQ(c.clip.substr(c.clip.rfind(L'\\') + 1), name) << "the clip's name is proposed";
    }
    // Each row queues two answers and both must be used; one left over would mean that a file
    // dialog did not open.
    EXPECT_EQ(0u, answer.Pending());
}

TEST_F(MissingClipTest, AChosenFileEndsTheDialogAndItsFolderIsRememberedForTheNextClip) {
    ASSERT_TRUE(::CreateDirectoryW((folder / L"found").c_str(), nullptr));
    const std::wstring found = folder / L"found\\moved clip.mpg";
    ASSERT_TRUE(rf::test::WriteBytes(found, "x", 1));

    CMissingClipDlg dialog(L"A clip is missing.", (folder / L"gone\\moved clip.mpg").c_str(), CWnd::FromHandle(host));
    // The first IDOK presses Browse in the missing-clip dialog, the second accepts the file dialog
    // once its callback has filled in the name.
    answer.Press(IDOK);
    answer.Press(IDOK, [&](HWND explorer) {
        // As if the user typed the file's path into the name box.
        ::SendMessageW(explorer, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(found.c_str()));
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    ASSERT_EQ(2u, answer.Seen().size());
    CString chosen;
    EXPECT_EQ(FolderKey(found), FolderKey(Str(*dialog.GetNewPath(&chosen))));
    // FolderKey strips the trailing backslash from both sides, so this compares the folder alone;
    // the next check covers the backslash. If nothing had been stored, "(none)" would fail both.
    EXPECT_EQ(FolderKey(folder / L"found\\"), FolderKey(SearchFolder()));
    EXPECT_EQ(L'\\', SearchFolder().back()) << "drive and folder, as the dialog keeps them";

    // The next clip whose folder is gone starts where this one was found.
    std::wstring start, name;
    EXPECT_EQ(IDC_BUTTON_IGNORE, BrowseAndCancel(folder / L"also gone\\other.mpg", &start, &name));
    EXPECT_EQ(FolderKey(folder / L"found"), FolderKey(start));
}

// The brightest grey level (the lowest of red, green and blue) a control draws: its text on the
// dark view is the only light there is.
int BrightestTextLevel(HWND control) {
    RECT client;
    ::GetClientRect(control, &client);
    BITMAPINFO info = {};
    // The negative height makes the rows run from the top down. At 32 bits a pixel there is no
    // padding between rows, so the bitmap is one plain run of width * height DWORDs that a single
    // index can walk.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP canvas = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, screen);
    // The old bitmap is kept to be selected back later, since a bitmap cannot be deleted while a
    // device context holds it.
    HGDIOBJ old = ::SelectObject(memory, canvas);
    ::SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    ::GdiFlush();
    // The control draws into memory through WM_PRINTCLIENT, so it can be measured while its dialog
    // is hidden. GdiFlush comes before the bits are read directly, as GDI may still be holding
    // back drawing calls.
    int brightest = 0;
    const auto* pixels = static_cast<const DWORD*>(bits);
    // If the bitmap could not be made, the pointer is null, the loop does not run and the result
    // is 0, which fails the callers' brightness checks.
    for (LONG i = 0; pixels && i < client.right * client.bottom; ++i) {
        const DWORD p = pixels[i];
        // Taking the lowest channel counts just light that is near white or grey: 0xFFFFFF gives
        // 255, while pure red, 0xFF0000, gives 0.
        brightest = std::max(brightest, std::min({int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF)}));
    }
    ::SelectObject(memory, old);
    ::DeleteObject(canvas);
    ::DeleteDC(memory);
    return brightest;
}

// The confirm dialog over the shipped layout, owned by a window that logs what it is posted.
class ConfirmDlgTest : public ::testing::Test {
protected:
    // Ends in a backslash, so file names are appended to it directly.
    static std::wstring Folder() { return rf::test::ProgramFolder() + L"Skin\\"; }
    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        m_style = std::make_unique<CSkinplan>(Folder().c_str(), (Folder() + L"DefaultStyle.xml").c_str(), nullptr,
                                              nullptr);
        ASSERT_NE(nullptr, m_style->GetViewTag());
    }
    std::unique_ptr<CConfirmDlg> Make(const std::wstring& layout, LPCWSTR message) {
        auto dialog = std::make_unique<CConfirmDlg>(CWnd::FromHandle(owner), m_style.get(), layout.c_str(),
                                                    Folder().c_str(), (Folder() + L"Resource.h").c_str(), message,
                                                    L"Framewright");
        // Construction takes the layout and the texts; the window exists only after Create. A
        // failure is noted with EXPECT, since ASSERT cannot be used in a function that returns a
        // value, so callers still get the object.
        EXPECT_TRUE(dialog->Create(IDD_CONFIRM, CWnd::FromHandle(owner)));
        return dialog;
    }
    std::unique_ptr<CConfirmDlg> Make() {
        return Make(Str(CConfirmDlg::GetLayoutFile(Folder().c_str())), L"Stop producing the disc?");
    }

    // Declared first, hence destroyed last: GDI+ has to stay started until the style and its
    // images are gone.
    rf::test::GdiplusSession m_gdiplus;
    std::unique_ptr<CSkinplan> m_style;
    TestWindow owner{640, 480, false};
    LanguageTexts texts{"<IDS_YES>Yes, stop</IDS_YES><IDS_NO>No, go on</IDS_NO>"};
};

TEST_F(ConfirmDlgTest, FindsItsLayoutInTheSkinFolder) {
    const struct {
        const wchar_t* folder;
        const wchar_t* layout;
    } cases[] = {
        {L"C:\\skin", L"C:\\skin\\confirm_dlg.xml"},
        {L"C:\\skin\\", L"C:\\skin\\confirm_dlg.xml"},
        {L"", L"confirm_dlg.xml"},
    };
    // The separator is added only where it is needed: not after a folder that already ends in one,
    // and not for an empty folder, which gives the bare file name.
    for (const auto& c : cases) EXPECT_EQ(c.layout, Str(CConfirmDlg::GetLayoutFile(c.folder)));
    CObject* made = RUNTIME_CLASS(CConfirmDlg)->CreateObject();
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CGBaseDlg)));
    delete made;  // what the run-time class made is the caller's
}

TEST_F(ConfirmDlgTest, StartsHiddenWithTheTextsColoursAndMessage) {
    auto dialog = Make();
    EXPECT_FALSE(dialog->IsWindowVisible());
    EXPECT_EQ(0, dialog->GetResult());
    EXPECT_EQ(L"Framewright", TextOf(*dialog));
    EXPECT_EQ(L"Yes, stop", ItemText(*dialog, IDC_CONFIRM_BTN_YES));
    EXPECT_EQ(L"No, go on", ItemText(*dialog, IDC_CONFIRM_BTN_NO));
    EXPECT_EQ(L"Stop producing the disc?", ItemText(*dialog, IDC_CONFIRM_STATIC_MSG));

    for (int id : {IDC_CONFIRM_BTN_YES, IDC_CONFIRM_BTN_NO}) {
        SCOPED_TRACE(id);
        // Gives null both for a missing control and for one of another class, so the check below
        // covers the two cases.
        CGButton* button = DYNAMIC_DOWNCAST(CGButton, dialog->GetDlgItem(id));
        ASSERT_NE(nullptr, button);
        const TEXT_COLOR& colors = button->GetTextColor();
        for (COLORREF state : colors.crState) EXPECT_EQ(0xFFFFFFu, state);
        // A COLORREF holds blue in its high byte: 0x817874 is red 0x74, green 0x78, blue 0x81.
        EXPECT_EQ(0x817874u, colors.crDisabled);
        for (COLORREF state : colors.crCheckedState) EXPECT_EQ(0u, state) << "the second group keeps its defaults";
        EXPECT_EQ(0xD6D6D6u, colors.crCheckedDisabled);
    }

    // The message stays readable under the mouse and while pressed.
    CWnd* message = dialog->GetDlgItem(IDC_CONFIRM_STATIC_MSG);
    ASSERT_NE(nullptr, message);
    // The level must be above 224 of 255. The same limit is used in all three states, and the
    // mouse messages build on one another: the press comes while the mouse is already over the
    // control.
    EXPECT_LT(0xE0, BrightestTextLevel(*message)) << "normal";
    message->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_LT(0xE0, BrightestTextLevel(*message)) << "under the mouse";
    message->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_LT(0xE0, BrightestTextLevel(*message)) << "pressed";
    message->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));

    dialog->SetMessage(L"Stop writing the folder?");
    EXPECT_EQ(L"Stop writing the folder?", ItemText(*dialog, IDC_CONFIRM_STATIC_MSG)) << "at once";
}

TEST_F(ConfirmDlgTest, EveryAnswerRepliesToTheParentAndOnlyYesIsKept) {
    auto dialog = Make();
    const HWND yes = ::GetDlgItem(*dialog, IDC_CONFIRM_BTN_YES);
    const HWND no = ::GetDlgItem(*dialog, IDC_CONFIRM_BTN_NO);
    ASSERT_TRUE(yes && no);
    // Keys are handed to PreTranslateMessage directly, because the message loop calls it and a
    // sent WM_KEYDOWN would bypass it. TRUE means that the dialog used the key up.
    auto key = [&](WPARAM vk) {
        MSG msg = {dialog->GetSafeHwnd(), WM_KEYDOWN, vk, 0};
        EXPECT_TRUE(dialog->PreTranslateMessage(&msg));
    };
    // The rows share one dialog and depend on their order. reply is the wParam sent for this
    // answer; result is what GetResult says afterwards. A yes sets the result to 1 and a later no
    // replies 0 without clearing it, so the no with result 0 has to come first.
    const struct {
        const char* what;
        std::function<void()> answer;
        WPARAM reply;
        int result;
    } cases[] = {
        {"the no button before any yes", [&] { ::SendMessageW(no, BM_CLICK, 0, 0); }, 0, 0},
        {"Enter", [&] { key(VK_RETURN); }, 1, 1},
        {"Esc after a yes", [&] { key(VK_ESCAPE); }, 0, 1},
        {"the close box", [&] { ::PostMessageW(*dialog, WM_CLOSE, 0, 0); }, 0, 1},
        {"the yes button", [&] { ::SendMessageW(yes, BM_CLICK, 0, 0); }, 1, 1},
        {"the no button after a yes", [&] { ::SendMessageW(no, BM_CLICK, 0, 0); }, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::EnableWindow(owner, FALSE);
        // The answer before hid the dialog, so it is shown again for each row, with the owner
        // disabled as it would be under a modal dialog.
        dialog->ShowWindow(SW_SHOWNOACTIVATE);
        owner.ClearLog();
        c.answer();
        // Messages are pumped until the reply arrives, since neither the posted WM_CLOSE nor a
        // posted reply is handled before the queue runs.
        ASSERT_TRUE(rf::test::PumpUntil([&] { return owner.Count(WM_CONFIRM_REPLY) > 0; }));
        EXPECT_EQ(1, owner.Count(WM_CONFIRM_REPLY));
        for (const TestWindow::Received& r : owner.Log()) {
            if (r.message != WM_CONFIRM_REPLY) continue;
            EXPECT_EQ(c.reply, r.wParam);
            EXPECT_EQ(0, r.lParam);
        }
        // Disabled at the start of the row, so it is the dialog that has enabled its owner again.
        EXPECT_TRUE(::IsWindowEnabled(owner));
        EXPECT_FALSE(dialog->IsWindowVisible());
        EXPECT_TRUE(::IsWindow(*dialog)) << "hidden, never ended or destroyed";
        EXPECT_EQ(c.result, dialog->GetResult());
    }
}

TEST_F(ConfirmDlgTest, ALayoutWithoutItsControlsStillMakesADialog) {
    auto dialog = Make(Folder() + L"misc_help.xml", L"Stop?");
    ASSERT_TRUE(::IsWindow(*dialog));
    EXPECT_EQ(nullptr, dialog->GetDlgItem(IDC_CONFIRM_STATIC_MSG));
    // With no message control in this layout, SetMessage has nothing to write to and must simply
    // do nothing; the caption staying as it was shows that the text did not land there instead.
    dialog->SetMessage(L"Still nothing to show it in");
    EXPECT_EQ(L"Framewright", TextOf(*dialog));
}

// The whole window, frame included, once it is painted.
void Shoot(HWND wnd, const wchar_t* name) {
    ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_TRUE(rf::test::SaveWindowPng(wnd, true, name));
}

// Not part of the suite: saves what the three dialogs look like, for a person to look at.
//   commondlg_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes confirm_dlg.png, missing_clip.png and file_property.png (see SaveWindowPng in SkinScreen.h).
TEST_F(ConfirmDlgTest, DISABLED_SaveScreenshots) {
    auto dialog = Make(Str(CConfirmDlg::GetLayoutFile(Folder().c_str())),
                       L"The disc is not finished. Do you want to stop producing it?");
    dialog->CenterWindow();
    dialog->ShowWindow(SW_SHOWNORMAL);
    // Lets the messages that showing the window has queued be handled before the picture is taken.
    rf::test::PumpMessages();
    Shoot(*dialog, L"confirm_dlg.png");
    dialog->ShowWindow(SW_HIDE);

    // Hides the fixture's table for the rest of this test; being a local, it ends before the
    // fixture's and so gives that one back in the right order.
    LanguageTexts buttons{"<IDC_BUTTON_IGNORE>Ignore</IDC_BUTTON_IGNORE><IDC_BUTTON_BROWSE>Browse...</IDC_BUTTON_BROWSE>"
                          "<IDC_BUTTON_IGNOREALL>Ignore All</IDC_BUTTON_IGNOREALL>"};
    ModalAnswer answer;
    rf::test::EndLayerDialogsToo(answer);
    // The confirm dialog is hidden but still exists, so it is named here to keep the queued
    // answers for the two modal dialogs.
    answer.SetSkip([&](HWND hwnd) { return hwnd == dialog->GetSafeHwnd(); });
    std::wstring clip = L"D:\\Video projects\\2024 summer holiday\\raw footage from the second camera\\beach.mpg";
    CMissingClipDlg missing(L"The clip used by this project cannot be found. Look for it, or go on without it?",
                            clip.c_str(), CWnd::FromHandle(owner));
    // The picture is taken in the callback, while the dialog is still open; pressing the button is
    // what lets DoModal return.
    answer.Press(IDC_BUTTON_IGNORE, [](HWND shown) { Shoot(shown, L"missing_clip.png"); });
    EXPECT_EQ(IDC_BUTTON_IGNORE, missing.DoModal());

    CFilePropertyDlg properties(L"Title:", L"Autumn waltz", L"Artist:", L"The Framewright band", L"Length:",
                                L"00:03:12", CWnd::FromHandle(owner), IDD_FILE_PROPERTY);
    answer.Press(IDOK, [](HWND shown) { Shoot(shown, L"file_property.png"); });
    EXPECT_EQ(IDOK, properties.DoModal());
}

}  // namespace
