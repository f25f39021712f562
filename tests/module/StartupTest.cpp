#include "module/Factory.h"
#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "module/ReelforgeImpl.h"
#include "panels/display/DisplayPanel.h"
#include "community/MenuRoom.h"
#include "community/MenuUploadWizard.h"
#include "panels/main/AuthorPanel.h"
#include "panels/main/PanelManager.h"
#include "host/engine/SimEngine.h"
#include "platform/base/Unique.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/Scratch.h"
#include "tests/support/ProfileFixture.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using rf::test::ScratchFolder;

std::wstring SourcePath(const std::wstring& relative) {
    std::wstring path = std::wstring(RF_SOURCE_DIR) + L"\\" + relative;
    // The joined path is converted as a whole, so slashes that come with RF_SOURCE_DIR go too:
    // C:/src with data\Skinpack becomes C:\src\data\Skinpack.
    for (wchar_t& ch : path) if (ch == L'/') ch = L'\\';
    return path;
}

// Owns a copy of the text, because the callback receives a bare pointer and the tests read the
// reports after Create has returned.
struct Report {
    UINT percent;
    std::wstring text;
};

void CALLBACK Record(void* context, UINT percent, LPCWSTR text) {
    // A null text is stored as an empty string, since building a std::wstring from a null pointer
    // is undefined. The context must be a vector of Report, as the fixture passes it.
    static_cast<std::vector<Report>*>(context)->push_back({percent, text ? text : L""});
}

// Every report passes the once-a-second throttle: each reading of the clock is a second later.
clock_t SteppingClock() {
    // The count is static and is not reset between tests, so the readings rise over the whole run:
    // 1000, 2000, 3000. CLOCKS_PER_SEC is 1000 on Windows, which makes one step a second.
    static clock_t now = 0;
    return now += 1000;
}

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        g_progressClock.Now = &SteppingClock;
        ASSERT_EQ(0u, rf::test::ImportProfileReg()) << "the host's installer imports the profiles";
        // The leading U+FEFF is the byte-order mark that identifies the file as UTF-16. The two
        // folders point into the source tree, so Create works with the real skin and language
        // data.
        ASSERT_TRUE(rf::test::WriteUtf16(m_dir / L"InterOp.ini",
                                          L"\xFEFF[InterOp]\nSkinFolder=" + SourcePath(L"data\\Skinpack") +
                                              L"\nLanguageFolder=" + SourcePath(L"data\\Language\\ENU\\") +
                                              L"\nLanguage=ENU\nCaller=FWT9\n"));
        m_host = ::CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 4000, 0, 1040, 800,
                                   nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_host);
        ::ShowWindow(m_host, SW_SHOWNOACTIVATE);   // a hidden host hides the module too
        m_sim = rf::sim::CSimEngine::Create();
        m_engine = rf::ComPtr<IUnknown>(m_sim->Unknown());
        // The fixture holds the reference that comes with new. TearDown gives it back, unless a
        // test has released the object itself and cleared m_object.
        m_object = new CReelforgeImpl();
        m_object->SetProgressCallback(&Record, &m_reports);
    }

    void TearDown() override {
        // Null when SetUp stopped at a failed ASSERT, which GoogleTest still follows with
        // TearDown, and when a test released the object itself. Destroy comes first, while the
        // host window and the engine that Create was given still exist.
        if (m_object) {
            m_object->Destroy();
            m_object->Release();
        }
        m_engine.reset();
        m_sim.reset();
        if (m_host) ::DestroyWindow(m_host);
        // The clock hook is a global, so the real clock goes back in for tests that run later in
        // the same process.
        g_progressClock.Now = &std::clock;
        rf::test::RemoveProfileTree();
    }

    HRESULT Create() {
        const RECT rect = {0, 0, 1024, 768};
        // The path is a temporary whose buffer lives until the end of this statement: long enough
        // for the call, too short for anyone who kept the pointer.
        return m_object->Create(m_host, &rect, m_engine.get(), (m_dir / L"InterOp.ini").c_str());
    }

    std::vector<UINT> Percents() const {
        std::vector<UINT> out;
        for (const Report& r : m_reports) out.push_back(r.percent);
        return out;
    }

    // Declared first, so it is destroyed after the other members and GDI+ is still running while
    // they go.
    rf::test::GdiplusSession m_gdiplus;
    ScratchFolder m_dir;
    HWND m_host = nullptr;
    rf::ComPtr<rf::sim::CSimEngine> m_sim;
    rf::ComPtr<IUnknown> m_engine;
    CReelforgeImpl* m_object = nullptr;
    std::vector<Report> m_reports;
};

// Create opens the InterOp reader before the null parent stops it, and loads the language table
// later. So the failed call leaves the reader behind, no table and no report, and the same object
// can still be created properly afterwards.
TEST_F(Startup, NullParentFailsWithOnlyTheInterOpReader) {
    const RECT rect = {0, 0, 100, 100};
    EXPECT_EQ(E_FAIL, m_object->Create(nullptr, &rect, m_engine.get(), (m_dir / L"InterOp.ini").c_str()));
    EXPECT_NE(nullptr, g_pInterOpFile);
    EXPECT_EQ(nullptr, g_pLangStringTable);
    EXPECT_TRUE(m_reports.empty());
    // The reader of the first call is reused, whatever path the second call passes.
    const RECT full = {0, 0, 1024, 768};
    EXPECT_EQ(S_OK, m_object->Create(m_host, &full, m_engine.get(), L"C:\\nowhere.ini"));
    EXPECT_STREQ((m_dir / L"InterOp.ini").c_str(), g_pInterOpFile->GetPath());
}

// A host callback that throws on its first call: the C++ exception runs back through Create.
struct ThrowingReport {
    int kind;   // 0 an MFC exception, 1 out of memory, 2 anything else
    bool thrown = false;
};

// Throws on the first report and stays silent afterwards, so one callback serves both the Create
// that must fail and the Create that must succeed after it. The flag has to be set before the
// throw, which leaves the function.
void CALLBACK ThrowOnce(void* context, UINT, LPCWSTR) {
    auto* report = static_cast<ThrowingReport*>(context);
    if (report->thrown) return;
    report->thrown = true;
    // MFC exceptions are thrown as pointers to heap objects and caught as CException*, so this one
    // needs a different catch clause from the two standard exceptions, which are thrown by value.
    if (report->kind == 0) throw new CInvalidArgException();
    if (report->kind == 1) throw std::bad_alloc();
    throw std::runtime_error("the host's callback failed");
}

TEST_F(Startup, AThrowingSlotReturnsItsFailureAndTheHostGoesOn) {
    const struct {
        const char* what;
        int kind;
        HRESULT hr;
    } cases[] = {
        {"an MFC exception", 0, E_FAIL},
        {"out of memory", 1, E_OUTOFMEMORY},
        {"anything else", 2, E_UNEXPECTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ThrowingReport report{c.kind};
        ASSERT_EQ(S_OK, m_object->SetProgressCallback(&ThrowOnce, &report));
        EXPECT_EQ(c.hr, Create());
        EXPECT_TRUE(report.thrown);
        // The object still answers, tears down and builds again.
        EXPECT_EQ(E_UNEXPECTED, m_object->Show(1)) << "no main panel was made";
        EXPECT_EQ(S_OK, m_object->Destroy());
        EXPECT_EQ(S_OK, Create());
        EXPECT_EQ(S_OK, m_object->Show(1));
        EXPECT_EQ(S_OK, m_object->Destroy());
        // report ends with this pass of the loop, so the object gets the fixture's callback back
        // before its context pointer would dangle.
        m_object->SetProgressCallback(&Record, &m_reports);
    }
}

// The expected values are fractions of each stage's range, cut to whole percents. In the last
// stage the display panel ends at 62 + 0.3 x 38 = 73.4, reported as 73. The authoring panel's half
// adds 19, so the import page's 40, 60, 80 and 100 % fall at 81.0, 84.8, 88.6 and 92.4 and show as
// 81, 84, 88 and 92. A changed weight or an added report changes this list.
TEST_F(Startup, CreateReportsTheWeightedStages) {
    ASSERT_EQ(S_OK, Create());
    const std::vector<UINT> percents = Percents();
    ASSERT_FALSE(percents.empty());
    // RF_PREREQUISITE 0..9 with its fractions; RF_CREATECINEBAY 9..18 with the profile fill;
    // RF_LOGININQSM skipped (18 to 25); the engine preparation 25..62; RF_PANELREADY 62..100:
    // the display panel's 0.3 first (73), then the authoring panel's half up to 92, in which the
    // import page reports 40, 60, 80 and 100 % of its controls (81, 84, 88, 92) and its end (92)
    // before the main panel reports the authoring panel's (92); then the burn page's 0.15 (98).
    EXPECT_EQ((std::vector<UINT>{0, 0, 1, 2, 4, 5, 7, 9, 9, 9, 9, 10, 10, 11, 11, 12, 12, 13, 14, 15, 15, 17, 18,
                                 25, 33, 53, 53, 62, 62, 73, 81, 84, 88, 92, 92, 92, 98, 100}),
              percents);
    EXPECT_EQ(0u, percents.front());
    EXPECT_EQ(100u, percents.back());
    // Equal neighbours are allowed, as in the run of 9s where a report adds less than one percent;
    // a step back fails.
    for (size_t i = 1; i < percents.size(); ++i) EXPECT_LE(percents[i - 1], percents[i]) << "report " << i;
    // RF_PREREQUISITE's fractions, then the stage boundaries the weights give.
    const std::vector<UINT> prerequisite(percents.begin(), percents.begin() + 8);
    EXPECT_EQ((std::vector<UINT>{0, 0, 1, 2, 4, 5, 7, 9}), prerequisite);
    auto has = [&](UINT p) { return std::find(percents.begin(), percents.end(), p) != percents.end(); };
    EXPECT_TRUE(has(9));
    EXPECT_TRUE(has(18));
    EXPECT_TRUE(has(62));
    EXPECT_FALSE(has(19)) << "RF_LOGININQSM reports nothing";
    EXPECT_NE(L"IDS_INITKvn_WAIT_WNDREADY", m_reports.front().text) << "texts come from the language table";

    // Seeded with 55, so the 0 below proves that the call writes the percent even though it
    // answers with a failure.
    UINT percent = 55;
    wchar_t text[MAX_PATH] = L"";
    EXPECT_EQ(E_UNEXPECTED, m_object->GetStartupProgress(&percent, text));
    EXPECT_EQ(0u, percent);
    EXPECT_FALSE(m_object->IsVisible()) << "hidden until Show(1)";
    EXPECT_EQ(S_OK, m_object->Show(1));
    EXPECT_TRUE(m_object->IsVisible());
    EXPECT_EQ(S_OK, m_object->Show(2));
    EXPECT_TRUE(m_object->IsVisible());
    EXPECT_EQ(S_OK, m_object->Show(0));
    EXPECT_FALSE(m_object->IsVisible());
}

TEST_F(Startup, CreatePlugsTheUploadWizardAndTheRoomIntoTheMenuPage) {
    // Cleared first, because the hooks are globals and the Create of an earlier test may already
    // have filled them.
    g_menuCommunity.CreateUploadWizard = nullptr;
    g_menuCommunity.CreateRoom = nullptr;
    ASSERT_EQ(S_OK, Create());
    EXPECT_EQ(&CreateMenuUploadWizard, g_menuCommunity.CreateUploadWizard);
    EXPECT_EQ(&CreateMenuRoom, g_menuCommunity.CreateRoom);
}

TEST_F(Startup, TheMainPanelMakesTheAuthoringPanelInItsShareOfTheStage) {
    ASSERT_EQ(S_OK, Create());
    HWND main = g_pPanelManager->GetPanelWnd(kMainPanelName);
    HWND author = g_pPanelManager->GetPanelWnd(kAuthorPanelName);
    ASSERT_TRUE(author) << "registered as AUTHOR_PANEL";
    EXPECT_EQ(main, ::GetParent(author));
    EXPECT_EQ(static_cast<int>(kAuthorPanelId), ::GetDlgCtrlID(author));
    // FromHandlePermanent finds an MFC object already bound to the handle and makes no temporary
    // wrapper, so a null panel means that the window is not a CAuthorPanel built by the module.
    auto* panel = DYNAMIC_DOWNCAST(CAuthorPanel, CWnd::FromHandlePermanent(author));
    ASSERT_NE(nullptr, panel);
    EXPECT_TRUE(panel->ArePagesLoaded()) << "the first switch ran";
    EXPECT_EQ(CAuthorPanel::kImportPage, panel->GetCurrentPage());
    EXPECT_EQ(0.0, panel->GetPageProgressStart()) << "the range is reset after the switch";
    EXPECT_EQ(0.0, panel->GetPageProgressEnd());
    // The display panel before it in the layout reports its 0.3 first: the authoring panel's
    // share ends at 62 + 0.8 x 38, the burn page's after it at 62 + 0.95 x 38.
    const std::vector<UINT> percents = Percents();
    // Guards the unsigned subtractions below: with fewer than three reports, size() - 3 would wrap
    // round to a huge index.
    ASSERT_GE(percents.size(), 3u);
    EXPECT_EQ(92u, percents[percents.size() - 3]);
    EXPECT_EQ(98u, percents[percents.size() - 2]);

    // Unload takes it away with its registration; the next Create makes a fresh one.
    EXPECT_EQ(S_OK, m_object->Unload());
    EXPECT_EQ(nullptr, g_pPanelManager->GetPanelWnd(kAuthorPanelName));
    EXPECT_FALSE(::IsWindow(author));
    EXPECT_EQ(S_OK, Create());
    EXPECT_TRUE(::IsWindow(g_pPanelManager->GetPanelWnd(kAuthorPanelName)));
}

// The host's render bar as the module uses it: the owners it was given.
struct OwnerLog : IHostRenderBar {
    int STDMETHODCALLTYPE GetWidth() override { return 100; }
    int STDMETHODCALLTYPE GetHeight() override { return 24; }
    void STDMETHODCALLTYPE MoveTo(int, int) override { ++moves; }
    HWND STDMETHODCALLTYPE SetOwner(HWND owner) override {
        owners.push_back(owner);
        // The first call answers home, as if the host had owned the bar until then. The panel has
        // to remember that answer, because hiding must give the bar back to exactly this window.
        return owners.size() == 1 ? home : owner;
    }
    void STDMETHODCALLTYPE SetBackground(HBITMAP) override {}
    HWND home = nullptr;
    std::vector<HWND> owners;
    int moves = 0;
};

TEST_F(Startup, TheMainPanelMakesTheDisplayPanelAndHandsItTheRenderBar) {
    ASSERT_EQ(S_OK, Create());
    HWND main = g_pPanelManager->GetPanelWnd(kMainPanelName);
    HWND display = g_pPanelManager->GetPanelWnd(kDisplayPanelName);
    ASSERT_TRUE(display) << "registered as DISPLAY_PANEL";
    EXPECT_EQ(main, ::GetParent(display));
    EXPECT_EQ(static_cast<int>(kDisplayPanelId), ::GetDlgCtrlID(display));
    ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(CDisplayPanel, CWnd::FromHandlePermanent(display)));

    OwnerLog bar;
    bar.home = m_host;
    // The pointer travels as an integer, so it is turned into the interface pointer first; that is
    // the type the receiving side has to read it back as.
    ASSERT_EQ(S_OK, m_object->SetHostValue(reinterpret_cast<ULONG_PTR>(static_cast<IHostRenderBar*>(&bar))));
    EXPECT_EQ(S_OK, m_object->Show(1));
    EXPECT_EQ((std::vector<HWND>{display}), bar.owners) << "shown: the panel owns the bar";
    EXPECT_EQ(1, bar.moves);
    // A resize relays 6035 to the panel, which places the bar again.
    EXPECT_EQ(S_OK, m_object->Resize(1000, 700));
    EXPECT_EQ(2, bar.moves);
    EXPECT_EQ(S_OK, m_object->Show(0));
    EXPECT_EQ((std::vector<HWND>{display, m_host}), bar.owners) << "hidden: given back";

    EXPECT_EQ(S_OK, m_object->Unload());
    EXPECT_EQ(nullptr, g_pPanelManager->GetPanelWnd(kDisplayPanelName));
    EXPECT_FALSE(::IsWindow(display));
}

TEST_F(Startup, SecondCreateOnlyReloadsThePanels) {
    ASSERT_EQ(S_OK, Create());
    m_reports.clear();
    EXPECT_EQ(S_OK, Create());
    EXPECT_TRUE(m_reports.empty()) << "the pages are loaded: nothing to report";

    EXPECT_EQ(S_OK, m_object->Unload());
    EXPECT_EQ(S_OK, Create());
    EXPECT_FALSE(m_reports.empty()) << "RF_PANELREADY runs again after Unload";
}

// Destroy takes down the InterOp reader and the language table as well, so the next Create begins
// again at 0 % instead of at the panel stage.
TEST_F(Startup, DestroyThenCreateRunsTheWholeRoadAgain) {
    ASSERT_EQ(S_OK, Create());
    EXPECT_EQ(S_OK, m_object->Destroy());
    EXPECT_EQ(nullptr, g_pInterOpFile);
    EXPECT_EQ(nullptr, g_pLangStringTable);
    EXPECT_FALSE(m_object->IsVisible());
    m_reports.clear();
    ASSERT_EQ(S_OK, Create());
    ASSERT_FALSE(m_reports.empty());
    EXPECT_EQ(0u, m_reports.front().percent);
    EXPECT_EQ(100u, m_reports.back().percent);
}

// Resize supplies a size and keeps the corner (10, 20). The second call replaces the first instead
// of adding to it: right = 10 + 600 = 610, bottom = 20 + 400 = 420.
TEST_F(Startup, ResizeMeasuresFromCreatesCorner) {
    const RECT rect = {10, 20, 810, 620};
    ASSERT_EQ(S_OK, m_object->Create(m_host, &rect, m_engine.get(), (m_dir / L"InterOp.ini").c_str()));
    EXPECT_EQ(S_OK, m_object->Resize(500, 300));
    EXPECT_EQ(S_OK, m_object->Resize(600, 400));
    HWND main = g_pPanelManager->GetPanelWnd(kMainPanelName);
    ASSERT_TRUE(main);
    RECT r;
    ::GetWindowRect(main, &r);
    ::MapWindowPoints(nullptr, m_host, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(20, r.top);
    EXPECT_EQ(610, r.right);
    EXPECT_EQ(420, r.bottom);
}

TEST_F(Startup, MissingProfilesStopCreateWithTheMainPanelBuilt) {
    // SetUp imported the profiles, so they are taken away again here. The message box that follows
    // is modal and would hold the test if no answer had been prepared.
    rf::test::RemoveProfileTree();
    rf::test::ModalAnswer answer;
    answer.Press(IDOK);
    EXPECT_EQ(E_FAIL, Create());
    ASSERT_EQ(1u, answer.Seen().size());
    EXPECT_NE(std::wstring::npos, answer.Seen()[0].text.find(L"Please execute profile.reg first"));
    EXPECT_FALSE(m_object->IsVisible()) << "the main panel stays built and hidden";
    EXPECT_EQ(S_OK, Create()) << "a second Create only reloads the panels";
    EXPECT_EQ(1u, answer.Seen().size()) << "and shows nothing again";
}

// A page stand-in: answers 4026 with a chosen value and records the module messages it gets.
struct FakePage {
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<FakePage*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // This range covers the module messages the tests ask about, such as 3624, 4026 and 5024.
        // Ordinary window messages lie below it and go to DefWindowProcW unrecorded.
        if (self && msg >= 3000 && msg < 8000) {
            self->got.push_back(msg);
            if (msg == 4026) return self->answer;
            return 0;
        }
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    explicit FakePage(LRESULT a) : answer(a) {
        // A message-only window is not shown, yet sent and posted messages reach it. The object's
        // address is stored before the procedure is swapped, so Proc finds it from its first
        // message on.
        hwnd = ::CreateWindowExW(0, L"STATIC", L"page", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
    }
    ~FakePage() { ::DestroyWindow(hwnd); }
    bool Got(UINT msg) const { return std::find(got.begin(), got.end(), msg) != got.end(); }
    HWND hwnd;
    LRESULT answer;
    std::vector<UINT> got;
};

TEST_F(Startup, ImportFileRoutesToTheImportAndMenuPages) {
    ASSERT_EQ(S_OK, Create());
    const std::wstring clip = m_dir / L"clip.mpg";
    ASSERT_TRUE(rf::test::WriteBytes(clip, "clip", 4));
    // The cast sign-extends the 32-bit HRESULT, so the value is still negative, and so a failure,
    // as a 64-bit LRESULT.
    const LRESULT refused = static_cast<LRESULT>(E_UNEXPECTED);
    // menuAsked and followUps say whether the menu page gets 4026 and 3625. The 3624 check hangs
    // on the path alone: the row in which both pages refuse still expects it, the missing file
    // does not.
    struct Row { const char* what; LRESULT importAnswer, menuAnswer; const wchar_t* path; HRESULT want; bool menuAsked, followUps; };
    // The pages Create built give way to the stand-ins, and come back afterwards.
    const HWND importPage = g_pPanelManager->GetPanelWnd(kImportPanelName);
    const HWND menuPage = g_pPanelManager->GetPanelWnd(kMenuPanelName);
    g_pPanelManager->UnregisterPanel(kImportPanelName);
    g_pPanelManager->UnregisterPanel(kMenuPanelName);
    const Row rows[] = {
        {"import page takes it: the menu page is not asked", 0, refused, clip.c_str(), S_OK, false, true},
        {"both pages refuse", refused, refused, clip.c_str(), E_UNEXPECTED, true, false},
        {"the menu page takes what the import page refused", refused, 0, clip.c_str(), S_OK, true, true},
        {"a missing file still asks the pages", 0, 0, L"C:\\no\\such.mpg", S_OK, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FakePage import(row.importAnswer), menu(row.menuAnswer);
        g_pPanelManager->RegisterPanel(kImportPanelName, import.hwnd, nullptr);
        g_pPanelManager->RegisterPanel(kMenuPanelName, menu.hwnd, nullptr);
        EXPECT_EQ(row.want, m_object->ImportFile(row.path));
        EXPECT_TRUE(import.Got(4026));
        EXPECT_EQ(row.menuAsked, menu.Got(4026));
        EXPECT_EQ(row.followUps, menu.Got(3625));
        // AddHostFile tells the menu page (3624) of every existing file it added.
        EXPECT_EQ(row.path == clip.c_str(), menu.Got(3624));
        g_pPanelManager->UnregisterPanel(kImportPanelName);
        g_pPanelManager->UnregisterPanel(kMenuPanelName);
    }
    if (importPage) g_pPanelManager->RegisterPanel(kImportPanelName, importPage, nullptr);
    if (menuPage) g_pPanelManager->RegisterPanel(kMenuPanelName, menuPage, nullptr);
}

TEST_F(Startup, SetTvSystemTellsTheBurnPage) {
    ASSERT_EQ(S_OK, Create());
    // The page Create built gives way to the stand-in, and comes back afterwards.
    const HWND burnPage = g_pPanelManager->GetPanelWnd(kDiscBurnPanelName);
    g_pPanelManager->UnregisterPanel(kDiscBurnPanelName);
    FakePage burn(0);
    g_pPanelManager->RegisterPanel(kDiscBurnPanelName, burn.hwnd, nullptr);
    EXPECT_EQ(S_OK, m_object->SetTvSystem(1));
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    EXPECT_TRUE(burn.Got(5024));
    g_pPanelManager->UnregisterPanel(kDiscBurnPanelName);
    if (burnPage) g_pPanelManager->RegisterPanel(kDiscBurnPanelName, burnPage, nullptr);
}

TEST_F(Startup, TheMainPanelOpensProjectsOnRequest) {
    ASSERT_EQ(S_OK, Create());
    HWND main = g_pPanelManager->GetPanelWnd(kMainPanelName);
    ASSERT_TRUE(main);
    const std::wstring project = m_dir / L"disc.fws";
    ASSERT_TRUE(rf::test::WriteBytes(project, "fws", 3));
    const std::wstring missing = m_dir / L"missing.fws";
    // wParam the path; for the load lParam's low word the mode and its high word keep-menu. The load
    // answers with its HRESULT; the open's result is not used.
    struct Row {
        const char* what;
        UINT msg;
        const wchar_t* path;
        LPARAM lParam;
        const wchar_t* call;
        size_t count;
        HRESULT result;
    };
    // The settings file is spelled in mixed case, so a comparison with an exact lower-case name
    // would let it through and break the expected count of 0.
    const Row rows[] = {
        {"the open opens the project", kMsgOpenProjectFile, project.c_str(), 0, L"IOXUProjectStore::OpenProject", 1, S_OK},
        {"the load in mode 1 imports its media", kMsgLoadProjectFile, project.c_str(), MAKELPARAM(1, 0), L"IOXUMediaList::ImportFile", 1,
         S_OK},
        {"the load in mode 2 loads it as titles, and the engine finds no project in it", kMsgLoadProjectFile, project.c_str(),
         MAKELPARAM(2, 1), L"IOXUTitleList::LoadFileAsTitles", 1, HRESULT_FROM_WIN32(ERROR_BAD_FORMAT)},
        {"the load passes the engine's failure on", kMsgLoadProjectFile, missing.c_str(), MAKELPARAM(2, 0),
         L"IOXUTitleList::LoadFileAsTitles", 1, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"a settings file is refused", kMsgOpenProjectFile, L"C:\\Settings.Ini", 0, L"IOXUProjectStore::OpenProject", 0, S_OK},
        {"the load refuses a settings file as a failure", kMsgLoadProjectFile, L"C:\\Settings.Ini", MAKELPARAM(2, 0),
         L"IOXUTitleList::LoadFileAsTitles", 0, E_INVALIDARG},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Cleared for each row, so the count covers this one message; a count of 0 then means that
        // the engine was not asked at all.
        m_sim->Log().Clear();
        const LRESULT result = ::SendMessageW(main, row.msg, reinterpret_cast<WPARAM>(row.path), row.lParam);
        EXPECT_EQ(row.count, m_sim->Log().Count(row.call)) << m_sim->Log().Dump();
        if (row.msg == kMsgLoadProjectFile) {
            EXPECT_EQ(row.result, static_cast<HRESULT>(result));
        }
    }
}

TEST_F(Startup, ReleaseLeavesNothingBehind) {
    ASSERT_EQ(S_OK, Create());
    EXPECT_EQ(S_OK, m_object->Destroy());
    m_object->Release();
    // Keeps TearDown from destroying and releasing the object a second time. The Release above
    // gave up the last reference, which is why the panel manager is gone and the DLL may unload.
    m_object = nullptr;
    EXPECT_EQ(nullptr, g_pPanelManager);
    EXPECT_EQ(S_OK, DllCanUnloadNow());
}

}  // namespace
