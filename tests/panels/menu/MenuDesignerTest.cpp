// The menu designer run from the menu page over the simulated engine and the designer stand-in
// (host/layoutloom, copied beside this program): "Layoutloom.ini" byte for byte, the button
// thumbnails, the missing designer, the work-folder checks, and runs answered through the
// modal-answer hook that save in place or as a new custom menu.
#include "panels/menu/MenuPanel.h"

#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "core/Paths.h"
#include "host/layoutloom/LayoutloomDialog.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"
#include "panels/menu/MenuTemplateItem.h"
#include "panels/menu/MtItem.h"
#include "platform/skinplan/Skinplan.h"
#include "data/Skinpack/Resource.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/ShippedSkin.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

namespace rf::test {
namespace {

// Returns an empty string both for an empty file and for one that cannot be opened, so callers
// check the size or the first bytes before they trust the content. Sharing is read-only, so the
// open also fails while another handle still has the file open for writing.
std::string ReadAll(const std::wstring& path) {
    std::string bytes;
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
    ::CloseHandle(file);
    return bytes;
}

// The file's text after its byte-order mark.
std::wstring TextOf(const std::string& bytes) {
    std::wstring text;
    // Starts past the two mark bytes and takes the low byte first, so 41 00 becomes 'A'. The
    // unsigned casts keep bytes from 80 up from being sign-extended into the upper half, and an
    // odd last byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

// Splits on line feeds only and keeps empty lines. A text that ends in a break yields one more,
// empty entry, and an empty text yields a single empty entry, so the result is never empty and
// lines.back() is valid.
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find(L'\n', start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) return lines;
        start = end + 1;
    }
}

// Takes the first line that starts with the key and its equals sign, so "CustomFolder" does not
// match "CustomFolder2=". A present key without a value gives an empty string, while an absent key
// gives "<missing>", which lets the tests tell the two apart.
std::wstring ValueOf(const std::vector<std::wstring>& lines, const std::wstring& key) {
    for (const std::wstring& line : lines)
        if (line.rfind(key + L"=", 0) == 0) return line.substr(key.size() + 1);
    return L"<missing>";
}

// The path is returned as the shell gives it, so callers pass it through AddBackslash before
// appending a name. TRUE makes the shell create the folder when it does not exist yet.
std::wstring Documents() {
    wchar_t folder[MAX_PATH] = L"";
    ::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_PERSONAL, TRUE);
    return folder;
}

struct HostEvent {
    UINT code;
    ULONG_PTR a, b;
};
// Global because the callback is a plain function registered with a null context. It outlives each
// test, so SetUp clears it before the callback is registered.
std::vector<HostEvent> g_hostEvents;
void CALLBACK RecordHost(void*, UINT code, ULONG_PTR a, ULONG_PTR b) { g_hostEvents.push_back({code, a, b}); }

class TestMenuPanel : public CMenuPanel {
public:
    using CMenuPanel::CMenuPanel;
    // Delivers the id as a command with no control handle, straight to the handler. The call
    // returns when the handler does, so a modal run started by it is already over on the next
    // line.
    BOOL Command(UINT id) { return OnCommand(MAKEWPARAM(id, 0), 0); }
};

class MenuDesignerTest : public ProjectTest {
protected:
    // The order matters: WriteInterOp reads m_shipped->folder, and the callback and the simulated
    // library need the manager and engine that are set up before them. A fatal assertion here
    // skips the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        g_hostEvents.clear();
        CreatePanelManager();
        m_shipped = std::make_unique<ShippedSkin>();
        m_work = m_scratch / L"work\\";
        WriteInterOp(m_work);
        m_host = std::make_unique<TestWindow>(1040, 800);
        EndLayerDialogsToo(m_answer);
        Open();
        m_manager->GetCinebay()->SetHostCallback(&RecordHost, nullptr);
        wchar_t custom[MAX_PATH] = L"";
        CMenuPanel::GetCustomMenusFolder(custom);
        m_custom = custom;
        ASSERT_FALSE(m_custom.empty());
        // The custom menus live in a real user folder, so what an earlier run left there is
        // removed first. The tests count on starting empty: they expect the first save to be
        // "Custom menu 1" and the template count to be 1.
        RemoveTree(m_custom);
        m_sim->Templates().SetCustomFolder(m_custom);
        MakeLibrary();
    }
    void TearDown() override {
        // The page goes first because it holds a pointer to the style inside m_shipped, is a child
        // of the host window and was given the manager's Cinebay object. Each of these has to
        // outlive it.
        m_page.reset();
        m_host.reset();
        m_shipped.reset();
        DestroyPanelManager();
        RemoveTree(m_custom);
    }
    // Only the menu folder varies between tests. There is no Language line, which is why the first
    // test expects that value to come out empty. An assertion that fails in here returns from this
    // helper, not from the calling test.
    void WriteInterOp(const std::wstring& menuFolder) {
        ASSERT_TRUE(m_key.WriteInterOp(L"SkinFolder=" + m_shipped->folder + L"\nMenuFolder=" + menuFolder +
                                       L"\nCustomFolder=C:\\Custom\nFrameRate=1\n"));
    }
    // "Travel\Postcard" (six buttons, 20 s of motion); "Custom Menus" comes from the user's folder.
    void MakeLibrary() {
        const std::wstring folder = m_library / L"Travel\\Postcard";
        ASSERT_EQ(0, ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr));
        ASSERT_TRUE(WriteUtf16(folder + L"\\template.ini",
                               L"\xFEFF[Template]\nName=Postcard\nButtons=6\nMotionSeconds=20\n[Files]\nThumbnail=t.png\n"
                               L"TitlesPreview=titles.png\n"));
        // One shipped picture serves as both the thumbnail and the titles preview, since the
        // template file names two pictures and the tests do not look at their content.
        const std::wstring picture = m_shipped->folder + L"MenuPanel\\menuless.png";
        for (const wchar_t* name : {L"\\t.png", L"\\titles.png"})
            ASSERT_TRUE(::CopyFileW(picture.c_str(), (folder + name).c_str(), FALSE));
        ASSERT_TRUE(SUCCEEDED(m_sim->Templates().Load(m_library.Path())));
    }
    // Adds titles of 60 seconds each, named from "Title 1" on. SyncMenus comes last so that it
    // sees the finished title list and the button count per page.
    void MakeDisc(int titles, LONGLONG buttons) {
        sim::CSimProject& project = m_sim->Project();
        project.viewMode = 1;
        project.buttonsPerPage = buttons;
        for (int t = 0; t < titles; ++t) project.AddTitle(L"Title " + std::to_wstring(t + 1), 0, 60 * sim::kSecond, 1);
        project.SyncMenus();
    }
    // Builds the page as a child of the host window and keeps it in m_page. Settings that the page
    // reads on creation must be made before this call, so the tests call MakeDisc first.
    TestMenuPanel& MakePage() {
        const RECT rect = {0, 0, 520, 800};
        m_page =
            std::make_unique<TestMenuPanel>(&m_shipped->style, (m_shipped->folder + L"menu_panel.xml").c_str(),
                                            m_shipped->folder.c_str(), (m_shipped->folder + L"Resource.h").c_str(),
                                            CWnd::FromHandle(m_host->hwnd()), 16739, &rect, m_manager->GetCinebay());
        // The handle exists only once the page does, so the skip rule is set here. It singles out
        // the progress dialog by handle, leaving the prepared answers for the dialogs a test is
        // about.
        const HWND progress = m_page->GetProgressDialog().GetSafeHwnd();
        m_answer.SetSkip([progress](HWND window) { return window == progress; });
        return *m_page;
    }
    // Filters by the bare method name, while the returned text carries the interface as well, as
    // in "IOXUTitleList::GetTitle(10, 0)". Methods of the same name on different interfaces would
    // be listed together, in call order.
    std::vector<std::wstring> Calls(const std::wstring& method) const {
        std::vector<std::wstring> calls;
        for (const sim::SimCall& call : m_sim->Log().Calls())
            if (call.method == method) calls.push_back(call.Text());
        return calls;
    }
    // Counts the topics whose first text equals the custom name, ignoring case. The last match is
    // stored in found, which stays untouched when the count is 0, so callers assert the count
    // before using the pointer.
    int CustomTopics(CMtItem** found) const {
        int count = 0;
        const CString name = m_shipped->texts.GetString(L"IDS_TEMPLATE_NAME_CUSTOM");
        for (int row = 0; row < m_page->GetMenuView()->GetTopicCount(); ++row) {
            CMtItem* item = m_page->GetMenuView()->GetTopicItem(row);
            wchar_t text[CMtItem::kTextChars] = L"";
            item->GetText(0, text);
            if (name.CompareNoCase(text) == 0) {
                ++count;
                *found = item;
            }
        }
        return count;
    }

    // Declared first so that it is destroyed last: members go in reverse order, and GDI+ must
    // still be running while the others release their pictures.
    GdiplusSession m_gdiplus;
    ModalAnswer m_answer;
    std::unique_ptr<ShippedSkin> m_shipped;
    std::wstring m_work, m_custom;
    ScratchFolder m_library, m_scratch;
    std::unique_ptr<TestWindow> m_host;
    std::unique_ptr<TestMenuPanel> m_page;
};

TEST_F(MenuDesignerTest, TheInteropFileHasItsBytesKeysAndOrder) {
    TestMenuPanel& page = MakePage();   // no titles: the root page has no buttons
    ASSERT_TRUE(::CreateDirectoryW(m_work.c_str(), nullptr));
    ASSERT_TRUE(WriteUtf16(m_work + L"stale.txt", L"left by the last run"));
    for (const ULONGLONG flags : {0ull, 4ull}) {
        // The flags travel in the method's return value, so the number is scripted as the HRESULT,
        // for one call. Flag 4 is the one that turns EnableThumbnailIndex to TRUE below.
        m_sim->Log().Script(L"IOXUMenuAuthoring::GetMenuFlags", static_cast<HRESULT>(flags), 1);
        page.SetDesignerTemplate(0);
        ASSERT_TRUE(page.WriteLayoutloomInterop(FALSE));
        const std::string bytes = ReadAll(page.GetLayoutloomInteropPath().GetString());
        // Guards the two index accesses that follow, since ReadAll returns an empty string when
        // the file is missing.
        ASSERT_GT(bytes.size(), 2u);
        EXPECT_EQ('\xFF', bytes[0]);
        EXPECT_EQ('\xFE', bytes[1]);
        const std::wstring text = TextOf(bytes);
        EXPECT_EQ(0u, text.rfind(L"[HEADER]\nInterOpVersion=1.0\nCaller=PLOTDECK\nCallerClass=PLOTDECK\n\n[InterOp]\n"
                                 L"MenuFolder=" + m_work + L"\n", 0));
        // The file uses bare line feeds; writing it in text mode would add carriage returns and
        // fail here.
        EXPECT_EQ(std::wstring::npos, text.find(L'\r'));
        const std::vector<std::wstring> lines = Lines(text);
        std::vector<std::wstring> keys;
        // Entries 0 to 5 are the header section, its three keys, the blank line and the
        // "[InterOp]" line, so the keys begin at entry 6 with MenuFolder.
        for (size_t i = 6; i < lines.size(); ++i) keys.push_back(lines[i].substr(0, lines[i].find(L'=')));
        // The comparison covers both order and number: 34 keys and nothing after them. This page
        // has no buttons, so no per-button keys may appear either.
        const std::vector<std::wstring> expected = {
            L"MenuFolder", L"CustomFolder", L"CustomFolder2", L"KTACacheImageFilePath", L"Category", L"TemplateIndex",
            L"LayoutIndex", L"TemplateMode", L"IsPreset", L"AspectRatio", L"InplaceEdit", L"MenuDuration", L"Language",
            L"LayoutloomMUIRC", L"FrameRate", L"PlugInHostPath", L"DSPAccessLevel", L"PlugInFolder", L"TemplatePath",
            L"CharPresetFolder", L"CharCustomFolder", L"MenuTemplateIOPath", L"ROIMotionPath", L"SundrydlgPath",
            L"QVDCRawWrapperPath", L"MediaObjectGUID", L"MediaOBJXGUID", L"MOModeInfoGUID", L"ModifyMessageID",
            L"CancelMessageID", L"ModifyAllMessageID", L"LayoutloomID", L"CustomMenuNameString", L"EnableThumbnailIndex"};
        EXPECT_EQ(expected, keys);
        const std::wstring last = flags ? L"EnableThumbnailIndex=TRUE" : L"EnableThumbnailIndex=FALSE";
        // Measures from the last key to the end of the text. With flag 4 that is 25 characters; a
        // closing line break would make it 26.
        EXPECT_EQ(last.size(), text.size() - text.rfind(L"EnableThumbnailIndex")) << "no break after the last value";
        EXPECT_EQ(L"C:\\Custom", ValueOf(lines, L"CustomFolder"));
        EXPECT_EQ(L"", ValueOf(lines, L"Language")) << "missing in the InterOp file";
        EXPECT_EQ(L"1", ValueOf(lines, L"FrameRate"));
        // Durations are written in units of 100 nanoseconds: 20 s times 10,000,000 gives
        // 200000000.
        EXPECT_EQ(L"200000000", ValueOf(lines, L"MenuDuration")) << "the template's 20 s";
        EXPECT_EQ(L"2", ValueOf(lines, L"TemplateIndex"));
        EXPECT_EQ(L"10530", ValueOf(lines, L"LayoutloomID"));
        EXPECT_EQ(std::wstring(AddBackslash(Documents().c_str()).GetString()) + L"Veltrane\\Custom Menus\\2.5\\CharTemplate",
                  ValueOf(lines, L"CharCustomFolder"));
    }
    // 0xFFFFFFFF is what GetFileAttributesW returns when a path does not exist. The file was
    // written once before the loop, so it is the first pass that removes it.
    EXPECT_EQ(0xFFFFFFFFu, ::GetFileAttributesW((m_work + L"stale.txt").c_str())) << "the work folder was emptied";
    EXPECT_NE(0xFFFFFFFFu, ::GetFileAttributesW((m_work + L"template.ini").c_str())) << "the template saved into it";

    // A new menu: the program's "Template\New\", and the option's duration raised to 15 s.
    ASSERT_TRUE(page.WriteLayoutloomInterop(TRUE));
    const std::vector<std::wstring> lines = Lines(TextOf(ReadAll(page.GetLayoutloomInteropPath().GetString())));
    EXPECT_EQ(std::wstring(GetHostProgramFolder()) + L"Template\\New\\", ValueOf(lines, L"MenuFolder"));
    EXPECT_EQ(L"150000000", ValueOf(lines, L"MenuDuration"));
}

TEST_F(MenuDesignerTest, AWorkFolderOutsideTheScratchPlacesIsRefusedAndLeftAlone) {
    TestMenuPanel& page = MakePage();
    // Documents is one of the refused folders below. This file would be lost if the page emptied
    // that folder before checking it.
    const std::wstring marker = AddBackslash(Documents().c_str()).GetString() + std::wstring(L"keep-me.txt");
    ASSERT_TRUE(WriteUtf16(marker, L"mine"));
    wchar_t profile[MAX_PATH] = L"";
    ::SHGetSpecialFolderPathW(nullptr, profile, CSIDL_PROFILE, FALSE);
    // The last entry begins with the accepted scratch path as text, yet its six parent steps lead
    // far above it. A check that only compares the start of the string would let it through, so
    // the path has to be resolved first.
    for (const std::wstring& folder : {std::wstring(L"C:\\"), Documents(), std::wstring(profile), std::wstring(),
                                       m_work + L"..\\..\\..\\..\\..\\..\\"}) {
        // The page already exists, so the test relies on WriteLayoutloomInterop reading the menu
        // folder anew on each call.
        WriteInterOp(folder);
        page.SetDesignerTemplate(0);
        EXPECT_FALSE(page.WriteLayoutloomInterop(FALSE)) << folder;
        // The log is not cleared between folders, so each check also covers the folders tried
        // before it.
        EXPECT_TRUE(Calls(L"SaveTemplateToFolder").empty()) << folder;
    }
    EXPECT_NE(0xFFFFFFFFu, ::GetFileAttributesW(marker.c_str()));
    ::DeleteFileW(marker.c_str());
}

TEST_F(MenuDesignerTest, TheThirdTitlesPageTakesTheThumbnailsFromTitleTenOnAndTheyGoAfterTheRun) {
    MakeDisc(20, 6);
    TestMenuPanel& page = MakePage();
    sim::CSimProject& project = m_sim->Project();
    project.currentMenu = -2;
    project.currentPage = 2;
    // Pages 0 and 1 of the titles menu hold 6 and 4 buttons, the current one 3.
    m_sim->Log().SetObserver([&project](const sim::SimCall& call) {
        // The page number is read from the logged arguments, and the button count is switched to
        // suit. Pages 0 and 1 add up to 6 + 4 = 10 buttons, so the zero-based title index of the
        // current page starts at 10.
        if (call.method != L"GetPageInfo") return;
        const std::wstring text = call.Text();
        project.buttonsPerPage = text.find(L"(-2, 0,") != std::wstring::npos ? 6 : text.find(L"(-2, 1,") != std::wstring::npos ? 4 : 3;
    });
    ASSERT_TRUE(page.WriteLayoutloomInterop(TRUE));
    // Removed before the designer runs, so that its page queries no longer change buttonsPerPage.
    m_sim->Log().SetObserver(nullptr);
    const std::vector<std::wstring> lines = Lines(TextOf(ReadAll(page.GetLayoutloomInteropPath().GetString())));
    std::vector<std::wstring> thumbs;
    for (const std::wstring& line : lines)
        if (line.rfind(L"ChapterThumb=", 0) == 0) thumbs.push_back(line.substr(13));
    ASSERT_EQ(3u, thumbs.size());
    for (const std::wstring& thumb : thumbs) {
        EXPECT_NE(std::wstring::npos, thumb.find(L"PLO")) << thumb;
        // "BM" are the first two bytes of a bitmap file, so this shows that a real picture was
        // written and not just a name reserved.
        const std::string bytes = ReadAll(thumb);
        EXPECT_EQ("BM", bytes.substr(0, 2)) << thumb;
    }
    EXPECT_EQ(L"AllFormatFilter", lines.back().substr(0, lines.back().find(L'=')));
    // Six leading lines and 34 fixed keys are taken off, leaving 3 buttons times 5 keys = 15. A
    // new fixed key changes the 34 here as well as the expected list in the first test.
    EXPECT_EQ(15u, lines.size() - 6 - 34) << "five keys per button";
    const std::vector<std::wstring> titles = Calls(L"GetTitle");
    // Exactly three calls, for titles 10, 11 and 12: the titles on the earlier pages are skipped
    // by counting buttons, without being fetched.
    ASSERT_EQ(3u, titles.size());
    EXPECT_EQ(L"IOXUTitleList::GetTitle(10, 0)", titles[0]);
    EXPECT_EQ(L"IOXUTitleList::GetTitle(12, 0)", titles[2]);

    // Checks from inside the open dialog that the thumbnails still exist, because the designer
    // reads them during its run. They may be deleted only after it returns.
    m_answer.Press(IDCANCEL, [&](HWND) {
        for (const std::wstring& thumb : thumbs) EXPECT_NE(0xFFFFFFFFu, ::GetFileAttributesW(thumb.c_str()));
    });
    // The result is TRUE although the dialog was cancelled: it tells that the designer ran, not
    // that something was saved.
    EXPECT_TRUE(page.LaunchLayoutloom(page.GetLayoutloomInteropPath(), TRUE));
    ASSERT_EQ(1u, m_answer.Seen().size());
    for (const std::wstring& thumb : thumbs) EXPECT_EQ(0xFFFFFFFFu, ::GetFileAttributesW(thumb.c_str())) << thumb;
}

TEST_F(MenuDesignerTest, ANewMenuSavedAsNewThenCancelledComesBackAppliedAndFiled) {
    MakeDisc(2, 4);
    TestMenuPanel& page = MakePage();
    // The user's topic under another letter case takes the files; no second one is made.
    CMtItem* topic = nullptr;
    ASSERT_EQ(1, CustomTopics(&topic));
    topic->SetText(0, CString(m_shipped->texts.GetString(L"IDS_TEMPLATE_NAME_CUSTOM")).MakeUpper());
    // The launch switches the current directory to the designer's runtime folder, which is
    // process-wide state, so the test compares it before, during and after the run.
    wchar_t before[MAX_PATH] = L"";
    ::GetCurrentDirectoryW(MAX_PATH, before);
    std::wstring during;
    BOOL pageEnabled = TRUE;
    size_t eventsDuring = 0;
    // The function runs while the dialog is open, and Cancel is pressed after it. The save click
    // is sent, not posted, so the menu is fully stored before the dialog closes, and cancelling
    // must not undo it.
    m_answer.Press(IDCANCEL, [&](HWND dialog) {
        wchar_t dir[MAX_PATH] = L"";
        ::GetCurrentDirectoryW(MAX_PATH, dir);
        during = dir;
        pageEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_LL_SAVE_PAGE));
        eventsDuring = g_hostEvents.size();
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_LL_SAVE_NEW, BN_CLICKED), 0);
    });
    page.Command(IDC_CREATEDISC_BTN_NEW);
    ASSERT_EQ(1u, m_answer.Seen().size());
    EXPECT_EQ(L"Layoutloom", m_answer.Seen()[0].caption);
    EXPECT_EQ(std::wstring(GetHostProgramFolder()) + L"Layoutloom\\Runtime", RemoveBackslash(during.c_str()).GetString());
    wchar_t after[MAX_PATH] = L"";
    ::GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_STREQ(before, after);
    EXPECT_FALSE(pageEnabled) << "SetNewMenu(1): nothing to change in place";
    // The host hears of the run before the dialog appears, with a first argument of 0. The event
    // with 1 comes only after the dialog has closed.
    ASSERT_EQ(1u, eventsDuring);
    EXPECT_EQ(kHostEventExternalModalRun, g_hostEvents[0].code);
    EXPECT_EQ(0u, g_hostEvents[0].a);
    ASSERT_LE(2u, g_hostEvents.size()) << "then the applied menu's modification";
    EXPECT_EQ(kHostEventExternalModalRun, g_hostEvents[1].code);
    EXPECT_EQ(1u, g_hostEvents[1].a);
    EXPECT_EQ(0u, g_hostEvents[1].b);

    // The new custom menu is on the disc, in the grid and under the one custom topic.
    const std::wstring saved = m_custom + L"Custom menu 1\\titles.bmp";
    EXPECT_NE(0xFFFFFFFFu, ::GetFileAttributesW(saved.c_str()));
    ASSERT_EQ(1, m_sim->Templates().TemplateCount(1));
    EXPECT_FALSE(Calls(L"SelectTemplate").empty()) << "SelectSavedCustomTemplate applied it";
    EXPECT_EQ(L"IOXUTemplateLibrary::SelectTemplate(1, 0, 6, 0)", Calls(L"SelectTemplate").back());
    bool inGrid = false;
    // The second text of a tile is compared with the saved picture's path, ignoring case as
    // Windows paths do.
    for (int tile = 0; tile < page.GetMenuView()->GetTemplateCount(); ++tile)
        inGrid = inGrid || _wcsicmp(page.GetMenuView()->GetTemplateItem(tile)->GetTextPtr(1), saved.c_str()) == 0;
    EXPECT_TRUE(inGrid);
    // Looked up again, because the run may have rebuilt the topic list. The count is still 1
    // although the topic's text was changed to capitals.
    ASSERT_EQ(1, CustomTopics(&topic));
    EXPECT_TRUE(topic->HasTemplateKey(saved.c_str()));
    // The list of files reported by the designer has been used up, so the next run starts without
    // leftovers. No designer index is remembered after a new menu, unlike after the in-place save
    // in the next test.
    EXPECT_EQ(0, page.GetDesignerFiles().GetSize());
    EXPECT_EQ(-1, page.GetLastDesignerIndex(0));
}

TEST_F(MenuDesignerTest, ModifyingSavesInPlaceAndLoadsTheFolderIntoTheCurrentPage) {
    MakeDisc(2, 4);
    TestMenuPanel& page = MakePage();
    // The simulated pages all carry page flag 1 (the engine's indices are not passed on); a
    // page read as flag 0 gets the designer's indices.
    struct Case {
        bool flagZero;
        const wchar_t* indices;
    } cases[] = {{false, L"0, 0"}, {true, L"2, 1"}};
    for (const Case& c : cases) {
        // Each pass checks the first or the only call of a kind, so the calls of the previous pass
        // must go first.
        m_sim->Log().Clear();
        page.GetMenuView()->SelectTemplate(1);   // Postcard (the run refills the grid)
        m_answer.Press(IDC_LL_SAVE_PAGE, [&](HWND dialog) {
            wchar_t name[MAX_PATH] = L"";
            ::GetDlgItemTextW(dialog, IDC_LL_NAME, name, MAX_PATH);
            EXPECT_STREQ(L"Template: Postcard", name);
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_LL_SAVE_PAGE)));
            // Scripted from inside the dialog so that it answers the first GetPageInfo made after
            // this point, not one made while the run was being prepared. S_OK is 0, which the page
            // reads as flag 0, and the designer's indices 2 and 1 are then passed on.
            if (c.flagZero) m_sim->Log().Script(L"IOXUMenuAuthoring::GetPageInfo", S_OK, 1);
        });
        page.Command(32788);
        EXPECT_EQ(L"IOXUTemplateLibrary::SaveTemplateToFolder(-1, 0, \"" + m_work + L"\")",
                  Calls(L"SaveTemplateToFolder").at(0));
        ASSERT_EQ(1u, Calls(L"LoadTemplateFolder").size());
        EXPECT_EQ(L"IOXUMenuAuthoring::LoadTemplateFolder(\"" + m_work + L"\", " + c.indices + L", 0)",
                  Calls(L"LoadTemplateFolder")[0]);
    }
    // The log is cleared in each pass but the list of seen dialogs is not, so it holds one dialog
    // from each of the two runs.
    ASSERT_EQ(2u, m_answer.Seen().size());
    EXPECT_TRUE(page.IsPageCustomised(0));
    // The same 2 and 1 that the second case passed to LoadTemplateFolder.
    EXPECT_EQ(2, page.GetLastDesignerIndex(0));
    EXPECT_EQ(1, page.GetLastDesignerIndex(1));
    EXPECT_EQ(m_work, std::wstring(page.GetInplaceEditFolder()));
    EXPECT_NE(0xFFFFFFFFu, ::GetFileAttributesW((m_work + L"thumb.bmp").c_str()));
}

TEST_F(MenuDesignerTest, WithoutTheDesignerTheUserIsToldAndNothingRuns) {
    TestMenuPanel& page = MakePage();
    const std::wstring runtime = std::wstring(GetHostProgramFolder()) + L"Layoutloom";
    ASSERT_TRUE(::MoveFileW(runtime.c_str(), (runtime + L".away").c_str()));
    // Puts the folder back when the test ends, also when an assertion returns early; otherwise the
    // other tests would find no designer. It is declared after the move is asserted, so it acts
    // only when there is something to restore.
    struct Back {
        std::wstring from, to;
        ~Back() { ::MoveFileW(from.c_str(), to.c_str()); }
    } back{runtime + L".away", runtime};
    ASSERT_TRUE(page.WriteLayoutloomInterop(TRUE));
    m_answer.Press(IDOK);
    EXPECT_FALSE(page.LaunchLayoutloom(page.GetLayoutloomInteropPath(), TRUE));
    ASSERT_EQ(1u, m_answer.Seen().size());
    EXPECT_EQ(std::wstring(m_shipped->texts.GetString(L"IDS_MSG_CAPTION_ERROR")), m_answer.Seen()[0].caption);
    EXPECT_NE(std::wstring::npos,
              m_answer.Seen()[0].text.find(m_shipped->texts.GetString(L"IDS_CREATEDISC_ERR_NO_LLHDLL")));
    // No event at all: the missing designer is noticed before the host is told of a run.
    EXPECT_TRUE(g_hostEvents.empty());
}

// A plain test without the fixture, so there is no page, engine or GDI+ session here. A null page
// makes the callback return FALSE.
TEST(MenuDesignerFiles, TheCallbackListsOnlyWithAPage) {
    EXPECT_FALSE(CMenuPanel::OnLayoutloomFilePath(L"C:\\x", nullptr));
    CLSID clsid;
    // -1 stands for no encoder of the given type. The clsid is not set beforehand and is not read
    // afterwards.
    EXPECT_EQ(-1, CMenuPanel::GetEncoderClsid(L"image/none", &clsid));
}

}  // namespace
}  // namespace rf::test
