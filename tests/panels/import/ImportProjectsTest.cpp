// Host projects and dropped files on the page as the authoring panel builds it over the
// simulated engine: projects saved by the engine's own writer are loaded through a main-panel
// stand-in that answers 6625 with the project object's load, so the engine's load callbacks reach
// the page; the drop handler's sorting and page order with the imports recorded and a window of
// the test's registered as the menu page.
#include "tests/panels/import/ImportPageFixture.h"

#include "burn/ProgressDlg.h"
#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "core/OptionValues.h"
#include "core/RegValue.h"
#include "core/SafeFormat.h"
#include "core/SettingsKey.h"
#include "host/demo/DropFiles.h"
#include "project/TitleLimits.h"
#include "res/resource.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/Scratch.h"

#include <shlwapi.h>

#include <cstring>
#include <string>
#include <vector>

namespace rf::test {
namespace {

// The page with its project dialog answered by the test; the drop handler's page switches, and on
// request its imports, recorded.
class ProjectImportPage : public RecordingImportPage {
public:
    using RecordingImportPage::RecordingImportPage;

    // The answer is IDOK even when file is empty, which is how a test gets an empty path past the
    // dialog.
    INT_PTR AskProjectFile(CString* path) override {
        *path = file.c_str();
        return IDOK;
    }
    // The step is recorded before the real import runs, so it appears in both modes. A null path
    // gets its own text, because Name would build a string from a null pointer.
    HRESULT ImportProject(LPCWSTR path, BOOL notify) override {
        steps.push_back(L"project " + (path ? Name(path) : L"(null)"));
        return recordImports ? S_OK : CImportTitlePanel::ImportProject(path, notify);
    }
    // One call makes one step with the names joined by blanks, such as "videos clip.mp4 b.mpg". So
    // a test sees both the order of the files and that they came together.
    HRESULT AddVideoTitles(const std::vector<CString>& paths) override {
        std::wstring step = L"videos";
        for (const CString& p : paths) step += L" " + Name(p);
        steps.push_back(step);
        return S_OK;
    }
    // The silent flag goes into the step's text. A drop that imported packages with questions
    // would give "packages (asking)" and fail the comparison.
    HRESULT ImportTemplatePackage(const std::vector<CString>& packages, BOOL silent) override {
        std::wstring step = silent ? L"packages" : L"packages (asking)";
        for (const CString& p : packages) step += L" " + Name(p);
        steps.push_back(step);
        return S_OK;
    }
    // The step alone would leave the windows as they were; onSelect lets the drop tests show the
    // chosen page, so that later visibility checks see the switch.
    void SelectDropPage(CAuthorPanel*, int position) override {
        steps.push_back(L"select " + std::to_wstring(position));
        if (onSelect) onSelect(position);
    }
    void ImportProjects() { OnImportProjects(); }
    // A load's dialog as ImportProject leaves it while the engine reports.
    bool StartLoad() {
        m_pProgress = std::make_unique<CProgressDlg>(this);
        if (!m_pProgress->Create(IDD_PROGRESS, this)) return false;
        m_bDone = FALSE;
        m_nCallbackMode = 2;
        return true;
    }
    void EndLoad() { EndImportProgress(); }
    // The page remembers an Ignore All for the rest of the load, so a test that wants to be asked
    // again within the same load clears it here.
    void ResetIgnoreAll() { m_nIgnoreAll = 0; }

    static std::wstring Name(LPCWSTR path) { return ::PathFindFileNameW(path); }

    std::wstring file;
    bool recordImports = false;
    std::vector<std::wstring> steps;
    std::function<void(int)> onSelect;
};

// The main panel as far as a project load goes: 6625 loads the file with the project object, as
// CMainPanel does; every load is kept with its parameters.
class MainPanelStandIn {
public:
    struct Load {
        std::wstring path;
        // The low word is the load mode, the high word whether the project's menu is kept.
        LPARAM lParam;
        HRESULT result;
    };

    explicit MainPanelStandIn(DataManager* manager) : m_manager(manager) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"RfMainPanelStandIn";
        ::RegisterClassW(&wc);
        m_hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        g_pPanelManager->RegisterPanel(kMainPanelName, m_hwnd, nullptr);
    }
    ~MainPanelStandIn() {
        if (g_pPanelManager) g_pPanelManager->UnregisterPanel(kMainPanelName);
        ::DestroyWindow(m_hwnd);
    }
    MainPanelStandIn(const MainPanelStandIn&) = delete;
    MainPanelStandIn& operator=(const MainPanelStandIn&) = delete;

    const std::vector<Load>& Loads() const { return m_loads; }

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        // Null until the constructor has stored the pointer, so the messages sent during creation
        // take the default path.
        auto* self = reinterpret_cast<MainPanelStandIn*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && msg == kMsgLoadProjectFile) {
            const auto path = reinterpret_cast<LPCWSTR>(wParam);
            const HRESULT hr = self->m_manager->OpenProjectFileEx(path, LOWORD(lParam), HIWORD(lParam));
            // Recorded after the load has returned, so the entry has its result. The path is
            // copied, as the pointer belongs to the sender.
            self->m_loads.push_back({path, lParam, hr});
            return hr;
        }
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    DataManager* m_manager;
    HWND m_hwnd = nullptr;
    std::vector<Load> m_loads;
};

class ImportProjectsTest : public ImportPageTest {
protected:
    void SetUp() override {
        ImportPageTest::SetUp();
        // Set before the page is made, with *.mp4 added so that the drop tests can narrow the
        // filter later.
        UseVideoFilter(L"*.mpg;*.mp4;*.wmv");
        // A missing-clip dialog closed otherwise ends through its own loop.
        EndLayerDialogsToo(m_answer);
        // The progress dialog asks nothing. Skipping it keeps the queued answers and the Seen()
        // counts for real questions. The null checks come first because the page does not exist
        // yet when this is set, and because FromHandlePermanent gives null for windows that MFC
        // does not own, which would equal a missing dialog.
        m_answer.SetSkip([this](HWND hwnd) {
            return m_projectPage && m_projectPage->GetProgressDialog() &&
                   CWnd::FromHandlePermanent(hwnd) == m_projectPage->GetProgressDialog();
        });
        Cinebay* cinebay = Open();
        ASSERT_NE(nullptr, cinebay);
        m_main = std::make_unique<MainPanelStandIn>(m_manager.get());
        CRect rect;
        m_author->GetLayout()->GetViewRect(rect);
        // The page is kept here and not in the base's m_page, which stays null. The base's Send
        // goes through m_page, so these tests call the page directly.
        m_projectPage = std::make_unique<ProjectImportPage>(
            m_style.get(), (m_skin + L"importtitle_panel.xml").c_str(), m_skin.c_str(), (m_skin + L"Resource.h").c_str(),
            m_author.get(), kImportTitlePageId, &rect, cinebay);
        cinebay->SetHostCallback(OnHostEvent, this);
        ASSERT_TRUE(m_projectPage->GetSafeHwnd());
        // With the menu option off, a project with menus loads without a question. The test about
        // menus switches it on itself.
        BOOL off = FALSE;
        g_regIncludeMenu.Set(&off);
    }
    void TearDown() override {
        // The skip function reads m_projectPage, so it goes before the page does.
        m_answer.SetSkip(nullptr);
        m_projectPage.reset();
        // Its destructor takes the name out of the panel manager, which the base's TearDown
        // destroys.
        m_main.reset();
        Close();
        ImportPageTest::TearDown();
    }

    // A project of the engine's own format with one title per clip (which need not exist).
    std::wstring SaveProject(const std::wstring& name, const std::vector<std::wstring>& clips, bool menus = false) {
        // The project is written by an engine of its own, so the titles of the page's engine stay
        // as they are.
        ComPtr<sim::CSimEngine> host = sim::CSimEngine::Create();
        sim::CSimProject& project = host->Project();
        for (const std::wstring& clip : clips)
            project.AddTitle(::PathFindFileNameW(clip.c_str()), 0, 30 * sim::kSecond, 1, clip);
        // These two values make the saved file one that the import asks about when the menu option
        // is on.
        if (menus) {
            project.viewMode = 1;
            project.menuFlags = 0;
        }
        const std::wstring path = m_files / name;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the path.
        EXPECT_EQ(S_OK, host->SaveProject(path));
        return path;
    }
    // The four bytes are no playable video; the loads here need just a file that exists under the
    // name.
    std::wstring Clip(const std::wstring& name) {
        const std::wstring path = m_clips / name;
        EXPECT_TRUE(WriteBytes(path, "clip", 4));
        return path;
    }
    // Gives the arguments of each answer to a missing clip in call order, as in 2,
    // "C:\gone\a.mpg": first the code of the answer, then the path.
    std::vector<std::wstring> Resolved() const {
        std::vector<std::wstring> answers;
        for (const sim::SimCall& call : m_sim->Log().Calls())
            if (call.Name() == L"IOXUTitleSelection::ResolveMissingFile") answers.push_back(call.args);
        return answers;
    }
    // Looks through all events since the test began and leaves b out of account, so a hit says
    // that the event came at some time, not that it came last.
    bool HostHeard(UINT code, INT_PTR a) const {
        for (const HostEvent& e : m_hostEvents)
            if (e.code == code && e.a == a) return true;
        return false;
    }
    static std::wstring Text(LPCWSTR id) { return std::wstring(LangText(id)); }

    ScratchFolder m_files;
    ScratchFolder m_clips;
    ModalAnswer m_answer;
    std::unique_ptr<MainPanelStandIn> m_main;
    std::unique_ptr<ProjectImportPage> m_projectPage;
};

TEST_F(ImportProjectsTest, TheButtonLoadsTheProjectsTitlesIntoTheListAndTellsTheHost) {
    m_projectPage->file = SaveProject(L"Holiday.fws", {Clip(L"a.mpg"), Clip(L"b.mpg")});
    m_projectPage->ImportProjects();

    ASSERT_EQ(1u, m_main->Loads().size());
    EXPECT_EQ(m_projectPage->file, m_main->Loads()[0].path);
    EXPECT_EQ(kLoadAsTitles, m_main->Loads()[0].lParam) << "the store's mode, no menu kept";
    EXPECT_EQ(S_OK, m_main->Loads()[0].result);
    EXPECT_EQ(2, m_projectPage->GetTitleCount());
    ASSERT_NE(nullptr, m_projectPage->GetTitleList());
    EXPECT_EQ(2, m_projectPage->GetTitleList()->GetCount());
    EXPECT_TRUE(HostHeard(kHostEventTitleCount, 2));
    EXPECT_TRUE(HostHeard(kHostEventProjectModified, 0));
    // The end of the load ran the completion: the menu job, the callbacks gone, the dialog too.
    EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUMenuAuthoring::StartPendingJob"));
    EXPECT_EQ(L"IOXUTitleList::SetLoadCallback(null, null)", m_sim->Log().LastText(L"IOXUTitleList::SetLoadCallback"));
    EXPECT_EQ(nullptr, m_projectPage->GetProgressDialog());
    EXPECT_EQ(0, m_projectPage->GetCallbackMode());
    EXPECT_NE(kPanelLocked, ImportPageState());
    EXPECT_TRUE(m_answer.Seen().empty());
    EXPECT_TRUE(m_sim->Log().Placeholders().empty());

    // A dialog that gave an empty path.
    m_projectPage->file.clear();
    // The box is modal and holds up ImportProjects until it closes, so its answer must be queued
    // beforehand.
    m_answer.Press(IDOK);
    m_projectPage->ImportProjects();
    ASSERT_EQ(1u, m_answer.Seen().size());
    EXPECT_EQ(L"The path name is invalid. Please check!", m_answer.Seen()[0].text);
    EXPECT_EQ(L"Error", m_answer.Seen()[0].caption);
    // Still the one load from above: the empty path is refused before the main panel is asked.
    EXPECT_EQ(1u, m_main->Loads().size());
    EXPECT_NE(kPanelLocked, ImportPageState());
}

TEST_F(ImportProjectsTest, TheExtensionIsJudgedByTheLastOneInAnyCase) {
    const std::wstring clip = Clip(L"a.mpg");
    struct Case {
        const wchar_t* name;
        bool accepted;
    };
    // The last extension decides: a.b.fws passes, while x.fws.doc is refused although .fws occurs
    // in it.
    for (const Case& c : {Case{L"X.FWS", true}, Case{L"a.b.fws", true}, Case{L"x.doc", false}, Case{L"x.fws.doc", false}}) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.name)));
        // The same valid project is written under each name, so a refusal can come from the
        // extension alone.
        const std::wstring path = SaveProject(c.name, {clip});
        // Loads and boxes add up over the cases, so each case compares with the counts taken just
        // before it.
        const size_t loads = m_main->Loads().size();
        const size_t boxes = m_answer.Seen().size();
        if (!c.accepted) m_answer.Press(IDOK);
        const HRESULT hr = m_projectPage->ImportProject(path.c_str(), FALSE);
        if (c.accepted) {
            EXPECT_EQ(S_OK, hr);
            EXPECT_EQ(loads + 1, m_main->Loads().size());
            EXPECT_EQ(boxes, m_answer.Seen().size());
        } else {
            EXPECT_EQ(static_cast<HRESULT>(0x80004005), hr);
            EXPECT_EQ(loads, m_main->Loads().size());
            ASSERT_EQ(boxes + 1, m_answer.Seen().size());
            EXPECT_EQ(path + L"\n\n" + Text(L"IDS_IMPORT_FILEFORMAT_ERROR"), m_answer.Seen().back().text);
            EXPECT_EQ(Text(L"IDS_MSG_CAPTION_ERROR"), m_answer.Seen().back().caption);
        }
    }
    // Two accepted names with one title each. The second load adds to the first and does not
    // replace it.
    EXPECT_EQ(2, m_projectPage->GetTitleCount());
    EXPECT_EQ(E_UNEXPECTED, m_projectPage->ImportProject(nullptr, FALSE));
}

TEST_F(ImportProjectsTest, OneTitleShortOfTheLimitGoesOnAFullDiscIsRefused) {
    const int limit = GetDiscItemLimit(m_engine.get());
    ASSERT_GT(limit, 1);
    // The titles go straight into the engine, one short of the limit, so the one-title project
    // below fills the last place.
    for (int i = 0; i < limit - 1; ++i) m_sim->Project().AddTitle(L"t", 0, 600000000);
    const std::wstring path = SaveProject(L"One.fws", {Clip(L"a.mpg")});
    EXPECT_EQ(S_OK, m_projectPage->ImportProject(path.c_str(), FALSE));
    EXPECT_EQ(1u, m_main->Loads().size());
    EXPECT_EQ(limit, m_projectPage->GetTitleCount());

    m_answer.Press(IDOK);
    // The same file again, now with no place left. The load count stays at 1, so the check comes
    // before the main panel is asked.
    EXPECT_EQ(E_FAIL, m_projectPage->ImportProject(path.c_str(), FALSE));
    EXPECT_EQ(1u, m_main->Loads().size());
    ASSERT_EQ(1u, m_answer.Seen().size());
    EXPECT_EQ(FormatIdsNumber(LangText(L"IDS_BURN_EXCEED_TITLE_COUNT"), limit), m_answer.Seen()[0].text);
    EXPECT_EQ(Text(L"IDS_PRODUCT_NAME"), m_answer.Seen()[0].caption);
}

TEST_F(ImportProjectsTest, AProjectWithMenusAsksWhetherTheDiscKeepsItsMenu) {
    const std::wstring path = SaveProject(L"Menus.fws", {Clip(L"a.mpg")}, true);
    BOOL on = TRUE;
    g_regIncludeMenu.Set(&on);
    struct Case {
        int answer;
        LPARAM lParam;
    };
    // Yes sets the high word, giving 0x00010002; No leaves it at 0. The mode in the low word is 2
    // either way, so the titles are loaded after both answers.
    for (const Case& c : {Case{IDYES, 0x00010002}, Case{IDNO, 0x00000002}}) {
        m_answer.Press(c.answer);
        EXPECT_EQ(S_OK, m_projectPage->ImportProject(path.c_str(), FALSE));
        ASSERT_FALSE(m_main->Loads().empty());
        EXPECT_EQ(c.lParam, m_main->Loads().back().lParam);
        ASSERT_FALSE(m_answer.Seen().empty());
        EXPECT_EQ(Text(L"IDS_KEEP_IMPORTPRJ_MENUDATA"), m_answer.Seen().back().text);
        EXPECT_EQ(Text(L"IDS_CAPTION_KEEPMENUSETTING"), m_answer.Seen().back().caption);
    }
    // Without a menu on the disc nobody is asked.
    BOOL off = FALSE;
    g_regIncludeMenu.Set(&off);
    EXPECT_EQ(S_OK, m_projectPage->ImportProject(path.c_str(), FALSE));
    // Two loads from the cases and this one, but still only the two questions from before.
    EXPECT_EQ(3u, m_main->Loads().size());
    EXPECT_EQ(0x00000002, m_main->Loads().back().lParam);
    EXPECT_EQ(2u, m_answer.Seen().size());
}

TEST_F(ImportProjectsTest, ClipsMissingAfterOneBrowseAreFoundInTheChosenFolderAndTheirPicturesRebuilt) {
    // The clips moved from a folder that is gone to F; the first is looked for with Browse.
    const std::wstring gone = m_files / L"gone\\";
    const std::wstring a = Clip(L"a.mpg"), b = Clip(L"b.mpg"), c = Clip(L"c.mpg");
    // The second path carries a "|0002" suffix. It has to be cut off before the file is looked
    // for, and the answers below show b.mpg without it.
    const std::wstring path = SaveProject(L"Moved.fws", {gone + L"a.mpg", gone + L"b.mpg|0002", gone + L"c.mpg"});
    // The first OK closes the missing-clip dialog towards browsing, the second the file dialog
    // after a.mpg has been typed in. Nothing is queued for the other two clips, so they must be
    // found without asking.
    m_answer.Press(IDOK).Press(IDOK, TypeFileName(a));
    EXPECT_EQ(S_OK, m_projectPage->ImportProject(path.c_str(), FALSE));

    ASSERT_EQ(2u, m_answer.Seen().size()) << "one missing-clip dialog and its file dialog";
    EXPECT_NE(std::wstring::npos, m_answer.Seen()[0].text.find(Text(L"IDS_ERR_SB_MEDIA_LOADFAIL")));
    // All three are answered with code 0 and the new path, the browsed clip and those found beside
    // it alike.
    EXPECT_EQ((std::vector<std::wstring>{L"0, \"" + a + L"\"", L"0, \"" + b + L"\"", L"0, \"" + c + L"\""}), Resolved());
    ASSERT_EQ(3u, m_sim->Project().titles.size());
    EXPECT_EQ(c, m_sim->Project().titles[2].sourcePath);
    // Only the title the dialog relinked gets its picture rendered again.
    EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUMediaList::SetItemThumbnail"));
    // A find result of 0 means that the text starts this way, so the picture rendered again is
    // that of item 0, the browsed clip.
    EXPECT_EQ(0u, m_sim->Log().LastText(L"IOXUMediaList::SetItemThumbnail").find(L"IOXUMediaList::SetItemThumbnail(0, "));
    EXPECT_EQ(3, m_projectPage->GetTitleList()->GetCount());
}

TEST_F(ImportProjectsTest, IgnoreAllCoversTheRestOfTheLoadOnlyInTheTitleList) {
    ASSERT_TRUE(m_projectPage->StartLoad());
    OXUMissingClipRecord record = {};
    // Plays the engine reporting a missing clip of the title list, event 3 with the path in the
    // record. One record serves all calls, each overwriting the path.
    auto missing = [&](LPCWSTR path) {
        wcscpy_s(record.wszPath, path);
        return CImportTitlePanel::OnLoadTitleProgress(m_projectPage.get(), 3, 10, &record, 0);
    };
    // The media list reports with event 4 and passes the path itself.
    auto missingMedia = [&](LPCWSTR path) {
        return CImportTitlePanel::OnLoadMediaProgress(m_projectPage.get(), 4, 10, path, nullptr);
    };
    // One answer for two missing clips. The second call must settle its clip from the remembered
    // Ignore All, which the single box below confirms.
    m_answer.Press(IDC_BUTTON_IGNOREALL);
    EXPECT_EQ(0, missing(L"C:\\gone\\a.mpg|0001"));
    EXPECT_EQ(0, missing(L"C:\\gone\\b.mpg"));
    EXPECT_EQ(1u, m_answer.Seen().size());

    // The media list's Ignore All is for its clip; a dialog closed otherwise ends the load there
    // and ignores the clip in the title list.
    m_projectPage->ResetIgnoreAll();
    // Four answers for the four calls below, in order. If the media list's Ignore All carried
    // over, d.mpg would not ask, and the later answers would go to the wrong clips.
    m_answer.Press(IDC_BUTTON_IGNOREALL).EndWith(IDCANCEL).EndWith(IDCANCEL).Press(IDC_BUTTON_IGNORE);
    EXPECT_EQ(0, missingMedia(L"C:\\gone\\c.mpg"));
    EXPECT_EQ(0, missingMedia(L"C:\\gone\\d.mpg"));
    EXPECT_EQ(0, missing(L"C:\\gone\\e.mpg"));
    EXPECT_EQ(0, missing(L"C:\\gone\\f.mpg"));
    EXPECT_EQ(5u, m_answer.Seen().size());
    // Code 2 is Ignore All, remembered or not. The closed dialog gives 3 in the media list but 1
    // in the title list, the same as Ignore. The "|0001" of the first path is gone.
    EXPECT_EQ((std::vector<std::wstring>{L"2, \"C:\\gone\\a.mpg\"", L"2, \"C:\\gone\\b.mpg\"", L"2, \"C:\\gone\\c.mpg\"",
                                         L"3, \"C:\\gone\\d.mpg\"", L"1, \"C:\\gone\\e.mpg\"",
                                         L"1, \"C:\\gone\\f.mpg\""}),
              Resolved());

    // A record whose path does not end within its 260 characters is not looked for.
    std::fill(std::begin(record.wszPath), std::end(record.wszPath), L'x');
    EXPECT_EQ(0, CImportTitlePanel::OnLoadTitleProgress(m_projectPage.get(), 3, 10, &record, 0));
    EXPECT_EQ(5u, m_answer.Seen().size());

    // The load fills the first half of the bar; its end leaves it; some events answer at once.
    EXPECT_EQ(1, CImportTitlePanel::OnLoadTitleProgress(m_projectPage.get(), 6, 80, nullptr, 0));
    // 80 percent of the load is shown as 80 / 2 = 40.
    EXPECT_EQ(40, m_projectPage->GetProgressDialog()->GetPos(FALSE));
    EXPECT_EQ(1, CImportTitlePanel::OnLoadTitleProgress(m_projectPage.get(), 6, 100, nullptr, 0));
    // Half of 100 would be 50, but the bar stays at 40.
    EXPECT_EQ(40, m_projectPage->GetProgressDialog()->GetPos(FALSE));
    EXPECT_EQ(1, CImportTitlePanel::OnLoadTitleProgress(m_projectPage.get(), 5, 0, nullptr, 0));
    EXPECT_EQ(1, CImportTitlePanel::OnLoadMediaProgress(m_projectPage.get(), 6, 0, nullptr, nullptr));

    // Without the dialog nothing is answered.
    m_projectPage->EndLoad();
    // The 0 alone proves little, since the answered clips above returned it too. The count of six
    // answers below shows that the engine was told nothing this time.
    EXPECT_EQ(0, missing(L"C:\\gone\\g.mpg"));
    EXPECT_EQ(0, CImportTitlePanel::OnLoadTitleProgress(m_projectPage.get(), 6, 10, nullptr, 0));
    EXPECT_EQ(6u, Resolved().size());
}

TEST_F(ImportProjectsTest, AnotherTvFormatIsTakenOnlyWhenTheUserSaysSo) {
    auto store = [](int value) {
        IntReg reg(HKEY_CURRENT_USER, GetHostRegistryKey(), L"DisplayCurFrame", FALSE);
        reg.Set(&value);
        EXPECT_TRUE(reg.Save());
    };
    auto stored = [] {
        IntReg reg(HKEY_CURRENT_USER, GetHostRegistryKey(), L"DisplayCurFrame", FALSE);
        // A missing value gives -1, which differs from both stored formats.
        return reg.Load() ? reg.Get() : -1;
    };
    ASSERT_TRUE(m_projectPage->StartLoad());
    // An NTSC project (argument 0) on a PAL host: No keeps PAL and ends the load, Yes switches.
    store(0);
    // One answer for each of the next two calls, No first.
    m_answer.Press(IDNO).Press(IDYES);
    // Here 1 ends the load and 0 lets it go on. After No the stored value is still 0, so the next
    // call meets the same conflict and asks again.
    EXPECT_EQ(1, CImportTitlePanel::OnLoadTitleProgress(m_projectPage.get(), 1, 0, nullptr, 0));
    EXPECT_EQ(0, stored());
    EXPECT_EQ(0, CImportTitlePanel::OnLoadTitleProgress(m_projectPage.get(), 1, 0, nullptr, 0));
    // Yes has stored 1, the project's own format, and the call that follows relies on it to find
    // no conflict.
    EXPECT_EQ(1, stored());
    EXPECT_TRUE(HostHeard(kHostEventDisplayFrameMode, 1));
    ASSERT_EQ(2u, m_answer.Seen().size());
    EXPECT_EQ(Text(L"IDS_PROJECT_TVFORMAT_CONFLICT"), m_answer.Seen()[0].text);
    EXPECT_EQ(Text(L"IDS_PRODUCT_NAME"), m_answer.Seen()[0].caption);
    // The same format, or an NTSC project on a host without the value: nobody is asked.
    EXPECT_EQ(0, CImportTitlePanel::OnLoadTitleProgress(m_projectPage.get(), 1, 0, nullptr, 0));
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, GetHostRegistryKey(), L"DisplayCurFrame");
    EXPECT_EQ(0, CImportTitlePanel::OnLoadTitleProgress(m_projectPage.get(), 1, 0, nullptr, 0));
    EXPECT_EQ(2u, m_answer.Seen().size());
    m_projectPage->EndLoad();
}

// ---- Dropped files ----

class DroppedFilesTest : public ImportProjectsTest {
protected:
    void SetUp() override {
        ImportProjectsTest::SetUp();
        // The imports are recorded and not run, so the files in most drops need not exist.
        m_projectPage->recordImports = true;
        m_menuPage = std::make_unique<TestWindow>(100, 100, false);
        g_pPanelManager->RegisterPanel(kMenuPanelName, m_menuPage->hwnd(), nullptr);
        // The recorded page switch moves the visible window as well, so the handler finds the page
        // it asked for.
        m_projectPage->onSelect = [this](int position) { Show(position); };
        m_projectPage->EnableFileDrop();
    }
    void TearDown() override {
        // The name goes before its window is destroyed, and while the panel manager still exists;
        // the base's TearDown removes that.
        g_pPanelManager->UnregisterPanel(kMenuPanelName);
        m_menuPage.reset();
        ImportProjectsTest::TearDown();
    }
    // 0 the import page, 1 the menu page.
    void Show(int position) {
        m_projectPage->ShowWindow(position == 0 ? SW_SHOW : SW_HIDE);
        ::ShowWindow(m_menuPage->hwnd(), position == 1 ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
    // The drop as the host hands it over (7028 becomes 5625 to the authoring panel), or straight
    // to the handler for its answer.
    void Drop(const std::vector<std::wstring>& files) {
        // The block stays the test's own. SendMessage returns when the drop has been dealt with,
        // so it can be freed right after.
        HGLOBAL drop = demo::MakeDropFiles(files);
        ASSERT_NE(nullptr, drop);
        m_author->SendMessage(kMsgHostFilesDropped, reinterpret_cast<WPARAM>(drop), 0);
        ::GlobalFree(drop);
    }
    int Handle(const std::vector<std::wstring>& files) {
        HGLOBAL drop = demo::MakeDropFiles(files);
        WPARAM handle = reinterpret_cast<WPARAM>(drop);
        // The handler takes the address of the drop handle and answers 1 when it has dealt with
        // the drop, 0 when it refuses it.
        const int answer = CImportTitlePanel::ImportDroppedFiles(m_author.get(), &handle, m_projectPage.get());
        ::GlobalFree(drop);
        return answer;
    }

    std::unique_ptr<TestWindow> m_menuPage;
};

TEST_F(DroppedFilesTest, FilesAreSortedByKindTheOthersNamedOneByOne) {
    // A folder whose name ends like a video: by its extension it would pass the filter, so it must
    // be recognised as a folder.
    const std::wstring folder = m_files / L"folder.mp4";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring doc = m_files / L"x.doc", bare = m_files / L"noextension";
    for (int i = 0; i < 3; ++i) m_answer.Press(IDOK);
    Show(0);
    // The kinds are mixed on purpose. Within a kind the order of the drop stays, clip.mp4 before
    // b.mpg, and the three unsupported entries get their boxes in the same way.
    Drop({m_files / L"Proj.FWS", doc, m_files / L"a.qsm", m_files / L"clip.mp4", bare, folder, m_files / L"b.mpg"});
    // With the import page showing, its project and videos come first. Then one switch to the menu
    // page, and the packages.
    EXPECT_EQ((std::vector<std::wstring>{L"project Proj.FWS", L"videos clip.mp4 b.mpg", L"select 1", L"packages a.qsm"}),
              m_projectPage->steps);
    ASSERT_EQ(3u, m_answer.Seen().size());
    const std::wstring error = L"\n\n" + Text(L"IDS_IMPORT_FILEFORMAT_ERROR");
    EXPECT_EQ(doc + error, m_answer.Seen()[0].text);
    EXPECT_EQ(bare + error, m_answer.Seen()[1].text);
    EXPECT_EQ(folder + error, m_answer.Seen()[2].text);
    EXPECT_EQ(Text(L"IDS_MSG_CAPTION_ERROR"), m_answer.Seen()[0].caption);
    // The page buttons must be usable again once the drop is finished.
    EXPECT_TRUE(m_author->ArePageButtonsEnabled());

    // Only what the filter holds is a video.
    UseVideoFilter(L"*.mpg");
    m_projectPage->steps.clear();
    m_answer.Press(IDOK);
    Show(0);
    // The same clip.mp4 that was imported above is now refused, so the filter is read anew for the
    // drop and not kept from the first.
    Drop({m_files / L"clip.mp4", m_files / L"b.mpg"});
    EXPECT_EQ((std::vector<std::wstring>{L"videos b.mpg"}), m_projectPage->steps);
    ASSERT_EQ(4u, m_answer.Seen().size());
    EXPECT_EQ(m_files / L"clip.mp4" + error, m_answer.Seen()[3].text);
}

TEST_F(DroppedFilesTest, TheVisiblePageDecidesTheOrderOfTheImports) {
    struct Case {
        int shown;   // 0 the import page, 1 the menu page, 2 neither
        std::vector<std::wstring> files;
        std::vector<std::wstring> steps;
    };
    // The visible page's files go first, which saves a switch: from the menu page the packages
    // come before "select 0" and the project. With neither page showing, the import page is
    // selected first. A drop with nothing for the other page does not switch to it.
    const Case cases[] = {
        {1, {L"Proj.fws", L"a.qsm"}, {L"packages a.qsm", L"select 0", L"project Proj.fws"}},
        {0, {L"Proj.fws", L"a.qsm"}, {L"project Proj.fws", L"select 1", L"packages a.qsm"}},
        {2, {L"a.qsm", L"clip.mpg"}, {L"select 0", L"videos clip.mpg", L"select 1", L"packages a.qsm"}},
        {0, {L"a.qsm", L"b.qsm"}, {L"select 1", L"packages a.qsm b.qsm"}},
        {1, {L"clip.mpg"}, {L"select 0", L"videos clip.mpg"}},
        {1, {L"a.qsm"}, {L"packages a.qsm"}},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> files;
        for (const std::wstring& name : c.files) files.push_back(m_files / name);
        SCOPED_TRACE(::testing::PrintToString(c.files[0] + L" with page " + std::to_wstring(c.shown)));
        // Each case sets its own starting page, because the switches of the case before have moved
        // the windows.
        Show(c.shown);
        m_projectPage->steps.clear();
        EXPECT_EQ(1, Handle(files));
        EXPECT_EQ(c.steps, m_projectPage->steps);
        EXPECT_TRUE(m_author->ArePageButtonsEnabled());
    }
    EXPECT_TRUE(m_answer.Seen().empty());
}

TEST_F(DroppedFilesTest, OnlyUnsupportedFilesOrARunningImportSwitchNothing) {
    Show(1);
    m_answer.Press(IDOK).Press(IDOK);
    // The answer is 1 although nothing was imported: the files were dealt with by naming them.
    EXPECT_EQ(1, Handle({m_files / L"x.doc", m_files / L"y.txt"}));
    EXPECT_EQ(2u, m_answer.Seen().size()) << "one box each";
    EXPECT_TRUE(m_projectPage->steps.empty()) << "no page switch, no import";
    EXPECT_FALSE(m_projectPage->IsWindowVisible());

    // While an import's dialog runs the drop is refused without a word.
    ASSERT_TRUE(m_projectPage->StartLoad());
    // Refused as a whole. Even x.doc gets no box, so the count below stays at 2.
    EXPECT_EQ(0, Handle({m_files / L"Proj.fws", m_files / L"x.doc"}));
    EXPECT_EQ(2u, m_answer.Seen().size());
    EXPECT_TRUE(m_projectPage->steps.empty());
    m_projectPage->EndLoad();

    // The handler goes with the hidden main panel.
    m_projectPage->DisableFileDrop();
    // Sent through the authoring panel, as it is that route which the disabling has to close.
    Drop({m_files / L"clip.mpg"});
    EXPECT_TRUE(m_projectPage->steps.empty());
}

TEST_F(DroppedFilesTest, ADroppedProjectLoadsForReal) {
    m_projectPage->recordImports = false;
    // The upper-case extension has to pass both the sorting of the drop and the check in
    // ImportProject.
    const std::wstring project = SaveProject(L"Trip.FWS", {Clip(L"a.mpg"), Clip(L"b.mpg")});
    Show(0);
    Drop({project});
    EXPECT_EQ((std::vector<std::wstring>{L"project Trip.FWS"}), m_projectPage->steps);
    ASSERT_EQ(1u, m_main->Loads().size());
    EXPECT_EQ(2, m_projectPage->GetTitleCount());
    // The titles came in: the short update, then the host hears of them.
    ASSERT_EQ(1u, m_projectPage->updates.size());
    // Mode 0 is what the page passes to its update after a dropped project with new titles.
    EXPECT_EQ(0u, m_projectPage->updates[0].mode);
    EXPECT_TRUE(HostHeard(kHostEventTitleCount, 2));
    EXPECT_TRUE(HostHeard(kHostEventProjectModified, 0));
}

}  // namespace
}  // namespace rf::test
