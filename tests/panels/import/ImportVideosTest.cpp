// The import-videos button and the updates after an import, on the page as the authoring panel
// builds it over the simulated engine: the refusals before and after the panel lock, clips probed
// by the media-information stand-in and imported (recorded TV through the converter stand-in
// beside this program), Cancel between clips, and the short and full updates with the menu-page
// walk and the missing-file dialog.
#include "tests/panels/import/ImportPageFixture.h"

#include "burn/ProgressDlg.h"
#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "res/resource.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/Scratch.h"
#include "tests/support/StandIns.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace rf::test {
namespace {

// The page with its file dialog answered by the test and its page checks recorded.
class VideoImportPage : public CImportTitlePanel {
public:
    using CImportTitlePanel::CImportTitlePanel;

    // Hands over the listed files whatever the answer is, so IDOK with an empty list plays a
    // dialog that closed without a path. The lock state is taken at the moment of the call,
    // because the lock is released again before a test could look.
    INT_PTR AskVideoFiles(std::vector<CString>* paths) override {
        ++asked;
        askedState = ImportPageState();
        for (const std::wstring& p : files) paths->push_back(p.c_str());
        return answer;
    }
    // Runs the real check first and records afterwards, so the last number is the position the
    // check left in the dialog, or -1 when no dialog is up. The result passes through unchanged,
    // so the walk behaves as it does without the recording.
    HRESULT CheckMenuPageMusic(LONGLONG kind, LONGLONG index, int percent) override {
        const HRESULT hr = CImportTitlePanel::CheckMenuPageMusic(kind, index, percent);
        checks.emplace_back(static_cast<int>(kind), static_cast<int>(index), percent,
                            GetProgressDialog() ? GetProgressDialog()->GetPos(FALSE) : -1);
        return hr;
    }
    void Import() { OnImportVideos(); }
    // The page walk inside an update's dialog (callback mode 3), as the full update runs it.
    HRESULT Walk(int start, int end, int* shown) {
        // The dialog, the done flag and the callback mode are set by hand because
        // CheckAllMenuPages returns E_UNEXPECTED when no update is running. A failure to create
        // the window returns before the walk starts.
        m_pProgress = std::make_unique<CProgressDlg>(this);
        if (!m_pProgress->Create(IDD_PROGRESS, this)) return E_FAIL;
        m_bDone = FALSE;
        m_nCallbackMode = 3;
        const HRESULT hr = CheckAllMenuPages(start, end);
        *shown = m_pProgress ? m_pProgress->GetPos(FALSE) : -1;
        // Comes after the position was read, since the progress dialog is gone once a run has
        // ended.
        EndImportProgress();
        return hr;
    }

    std::vector<std::wstring> files;
    INT_PTR answer = IDOK;
    int asked = 0;
    // Stays -1 until the file dialog is asked for, so a run that never got that far cannot be
    // taken for one that ran unlocked.
    int askedState = -1;
    // (kind, index, percent asked, percent shown after the check)
    std::vector<std::tuple<int, int, int, int>> checks;
};

// Puts a VideoImportPage over the simulated engine and offers the tests clips, queued answers to
// message boxes and the engine's call log. Answers are queued before the action that opens a box,
// since the action does not return until the box is closed.
class ImportVideosTest : public ImportPageTest {
protected:
    void SetUp() override {
        ImportPageTest::SetUp();
        ASSERT_TRUE(RegisterMediaInfoForUser());
        UseVideoFilter(L"*.mpg;*.wmv;*.wtv;*.dvr-ms");
        m_sim->Project().tvSystem = 0;
        // Keeps the page's own progress dialog from using up an answer queued for a message box.
        // The test for a dialog must come before the comparison: FromHandlePermanent gives null
        // for a window MFC does not own, and null would equal a missing dialog. The page pointer
        // is tested too because the rule is set before the page exists.
        m_answer.SetSkip([this](HWND hwnd) {
            return m_videoPage && m_videoPage->GetProgressDialog() &&
                   CWnd::FromHandlePermanent(hwnd) == m_videoPage->GetProgressDialog();
        });
        Cinebay* cinebay = Open();
        ASSERT_NE(nullptr, cinebay);
        CRect rect;
        m_author->GetLayout()->GetViewRect(rect);
        // Built after Open, as it needs the author window, its view rectangle and the Cinebay that
        // Open returned.
        m_videoPage = std::make_unique<VideoImportPage>(m_style.get(), (m_skin + L"importtitle_panel.xml").c_str(),
                                                        m_skin.c_str(), (m_skin + L"Resource.h").c_str(),
                                                        m_author.get(), kImportTitlePageId, &rect, cinebay);
        cinebay->SetHostCallback(OnHostEvent, this);
        ASSERT_TRUE(m_videoPage->GetSafeHwnd());
    }
    void TearDown() override {
        // The rule captures this fixture and reads the page, so it goes first; the page goes
        // before Close because it was built on the author window and the Cinebay.
        m_answer.SetSkip(nullptr);
        m_videoPage.reset();
        Close();
        ImportPageTest::TearDown();
    }

    // A clip the media-information stand-in describes (kind 1, the video code given).
    std::wstring Clip(const std::wstring& name, const char* description = "kind=1\nvideo=2\n") {
        const std::wstring path = m_clips / name;
        // The four bytes are no real video; what the probe learns comes from the ".mediainfo" file
        // beside the clip. Passing null for the description leaves that file out, which makes the
        // probe fail.
        EXPECT_TRUE(WriteBytes(path, "clip", 4));
        if (description) {
            EXPECT_TRUE(WriteBytes(path + L".mediainfo", description, strlen(description)));
        }
        return path;
    }
    // Returns the logged argument text of each ImportFile call in call order, to be compared with
    // Quoted. The log is not cleared between imports within a test, so a second run adds to the
    // first run's entries.
    std::vector<std::wstring> Imported() const {
        std::vector<std::wstring> paths;
        for (const sim::SimCall& call : m_sim->Log().Calls()) {
            if (call.Name() == L"IOXUMediaList::ImportFile") paths.push_back(call.args);
        }
        return paths;
    }
    // Spells the arguments as the call log writes them: the path in quotes, then the two numbers
    // that follow it in an import call.
    static std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\", 0, 2"; }
    static std::wstring Text(LPCWSTR id) { return std::wstring(LangText(id)); }

    ScratchFolder m_clips;
    ModalAnswer m_answer;
    std::unique_ptr<VideoImportPage> m_videoPage;
};

TEST_F(ImportVideosTest, TitleLimitAndTvSystemRefuseAndTheLockIsReleasedOnEveryExit) {
    const std::wstring firstPlay = Clip(L"intro.mpg");
    m_sim->Project().firstPlay = sim::SimFirstPlay{firstPlay};
    // The first-play video counts towards the limit: 97 titles and the video make 98 and pass,
    // while 98 and the video make 99 and are refused.
    for (int i = 0; i < 97; ++i) m_sim->Project().AddTitle(L"t", 0, 600000000);

    // DVD: 97 titles and a first-play video open the file dialog (cancelled), under the lock.
    m_videoPage->answer = IDCANCEL;
    m_videoPage->Import();
    EXPECT_EQ(1, m_videoPage->asked);
    EXPECT_EQ(kPanelLocked, m_videoPage->askedState);
    EXPECT_NE(kPanelLocked, ImportPageState());

    // 98 and the first-play video: refused before the lock is taken.
    m_sim->Project().AddTitle(L"t", 0, 600000000);
    int stateUnderBox = -1;
    // Reads the panel state while the box is still up; after Import returns, a lock that had been
    // taken and released would look the same as one never taken.
    m_answer.Press(IDOK, [&](HWND) { stateUnderBox = ImportPageState(); });
    m_videoPage->Import();
    ASSERT_EQ(1u, m_answer.Seen().size());
    EXPECT_EQ(Text(L"IDS_TITLE_NUM_OVER"), m_answer.Seen()[0].text);
    EXPECT_EQ(Text(L"IDS_PRODUCT_NAME"), m_answer.Seen()[0].caption);
    EXPECT_NE(kPanelLocked, stateUnderBox);
    EXPECT_EQ(1, m_videoPage->asked);

    // No TV system: the warning, and the lock goes again.
    m_sim->Project().firstPlay.reset();
    // With the first-play video gone, the 98 titles alone pass the limit, so the run gets as far
    // as the TV system check.
    m_sim->Project().tvSystem = 2;
    m_answer.Press(IDOK);
    m_videoPage->Import();
    ASSERT_EQ(2u, m_answer.Seen().size());
    EXPECT_EQ(L"Please select the TVSystem value before add video clip.", m_answer.Seen()[1].text);
    EXPECT_EQ(L"Warning", m_answer.Seen()[1].caption);
    EXPECT_NE(kPanelLocked, ImportPageState());

    // A dialog that gave no path; a missing interface.
    m_sim->Project().tvSystem = 0;
    m_videoPage->answer = IDOK;
    m_answer.Press(IDOK);
    m_videoPage->Import();
    ASSERT_EQ(3u, m_answer.Seen().size());
    EXPECT_EQ(Text(L"IDS_FAILDED_GET_PATH"), m_answer.Seen()[2].text);
    EXPECT_NE(kPanelLocked, ImportPageState());
    m_sim->Hide(IID_IOXUMenuAuthoring);
    m_videoPage->Import();
    // The two calls are the cancelled dialog and the one without a path, so the TV system refusal
    // did not open a file dialog either.
    EXPECT_EQ(2, m_videoPage->asked) << "no file dialog without the menu interface";
    EXPECT_NE(kPanelLocked, ImportPageState());
    EXPECT_TRUE(m_sim->Log().Placeholders().empty());
}

TEST_F(ImportVideosTest, ProbedFilesAreImportedTheRefusedOneIsNamed) {
    const std::wstring first = Clip(L"a.mpg");
    const std::wstring second = Clip(L"b.mpg", nullptr);   // the probe cannot open it
    const std::wstring third = Clip(L"c.wmv", "kind=1\nvideo=6\n");
    m_videoPage->files = {first, second, third};
    m_answer.Press(IDOK);
    m_videoPage->Import();

    // The refused file does not end the run: the third clip is still imported, and in the order
    // the dialog gave.
    EXPECT_EQ((std::vector<std::wstring>{Quoted(first), Quoted(third)}), Imported());
    ASSERT_EQ(1u, m_answer.Seen().size());
    EXPECT_EQ(Text(L"IDS_LOADMEDIAFAIL") + L" \n" + second, m_answer.Seen()[0].text);
    EXPECT_EQ(Text(L"IDS_MSG_CAPTION_ERROR"), m_answer.Seen()[0].caption);
    EXPECT_EQ(2, m_videoPage->GetTitleCount());
    // Each new title named its first chapter; the run is over and the host heard of it.
    EXPECT_EQ(2u, m_sim->Log().Count(L"IOXUChapterList::SetChapterName"));
    EXPECT_NE(std::wstring::npos, m_sim->Log().LastText(L"IOXUChapterList::SetChapterName").find(L"Chapter 1"));
    EXPECT_EQ(nullptr, m_videoPage->GetProgressDialog());
    EXPECT_TRUE(m_videoPage->IsDone());
    bool countReported = false;
    // Looks for the code and the count together, because the host may hear of other events or
    // other counts during the run.
    for (const HostEvent& e : m_hostEvents) countReported |= e.code == kHostEventTitleCount && e.a == 2;
    EXPECT_TRUE(countReported);
    EXPECT_NE(kPanelLocked, ImportPageState());
}

TEST_F(ImportVideosTest, RecordedTvIsConvertedOnlyLargeOutputsImportAProtectedOneIsRefused) {
    const std::wstring recording = Clip(L"show.wtv");
    const char outputs[] = "output=_small.mpg 1024\noutput=_large.mpg 4194304\n";
    ASSERT_TRUE(WriteBytes(recording + L".sundry", outputs, strlen(outputs)));
    const std::wstring locked = Clip(L"X.WTV", "kind=1\nvideo=2\nprotected=1\n");
    m_videoPage->files = {recording, locked};
    m_answer.Press(IDOK);
    m_videoPage->Import();

    EXPECT_EQ((std::vector<std::wstring>{Quoted(m_clips / L"show_large.mpg")}), Imported());
    ASSERT_EQ(1u, m_answer.Seen().size());
    EXPECT_EQ(Text(L"IDS_IMPORT_FILEFORMAT_ERROR") + L" \n" + locked, m_answer.Seen()[0].text);

    // A recording the converter fails on imports nothing: the import-failed message names it.
    const std::wstring broken = Clip(L"broken.dvr-ms");
    ASSERT_TRUE(WriteBytes(broken + L".sundry", "fail\n", 5));
    m_videoPage->files = {broken};
    m_answer.Press(IDOK);
    m_videoPage->Import();
    ASSERT_EQ(2u, m_answer.Seen().size());
    // The two refusals differ in layout: the protected recording above is named after the message,
    // while a failed conversion puts the path first, then an empty line and the message.
    EXPECT_EQ(broken + L"\n\n" + Text(L"IDS_IMPORT_FILEFORMAT_ERROR"), m_answer.Seen()[1].text);
    // The one entry is still the large output of the first run.
    EXPECT_EQ(1u, Imported().size());
}

TEST_F(ImportVideosTest, CancelBetweenTwoClipsStopsBeforeTheSecond) {
    const std::wstring first = Clip(L"one.mpg");
    const std::wstring second = Clip(L"two.mpg");
    m_sim->Log().SetObserver([this](const sim::SimCall& call) {
        // Posted rather than sent, so the cancel waits in the queue while the first import call
        // completes and takes effect when the page next handles messages, before the second clip.
        if (call.Name() == L"IOXUMediaList::ImportFile") m_videoPage->PostMessage(WM_PROGRESS_CANCEL, 0, 0);
    });
    m_videoPage->files = {first, second};
    m_videoPage->Import();
    m_sim->Log().SetObserver(nullptr);
    EXPECT_EQ((std::vector<std::wstring>{Quoted(first)}), Imported());
    EXPECT_EQ(1, m_videoPage->GetTitleCount());
    EXPECT_TRUE(m_answer.Seen().empty());
}

TEST_F(ImportVideosTest, FileChecksOfTheImportRun) {
    // A name without an extension, a folder named like a clip, a missing file: none reaches the
    // engine, each is named.
    const std::wstring bare = Clip(L"noextension");
    const std::wstring folder = m_clips / L"folder.mpg";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring missing = m_clips / L"gone.mpg";
    const std::wstring partial = Clip(L"short.wm");   // ".wm" is part of ".wmv" in the filter
    // Three boxes are expected. Were the ".wm" clip refused as well, the fourth answer would close
    // its box and the count below would fail.
    for (int i = 0; i < 4; ++i) m_answer.Press(IDOK);
    // One imported title is enough for S_OK although three files were refused; the empty list at
    // the end shows the result when none came in.
    EXPECT_EQ(S_OK, m_videoPage->AddVideoTitles({bare.c_str(), folder.c_str(), missing.c_str(), partial.c_str()}));
    EXPECT_EQ((std::vector<std::wstring>{Quoted(partial)}), Imported());
    ASSERT_EQ(3u, m_answer.Seen().size());
    const std::wstring error = L"\n\n" + Text(L"IDS_IMPORT_FILEFORMAT_ERROR");
    EXPECT_EQ(bare + error, m_answer.Seen()[0].text);
    EXPECT_EQ(folder + error, m_answer.Seen()[1].text);
    EXPECT_EQ(missing + error, m_answer.Seen()[2].text);
    EXPECT_EQ(E_UNEXPECTED, m_videoPage->AddVideoTitles({})) << "no title came in";
}

TEST_F(ImportVideosTest, MenuPageWalkChecksEachPageAtItsShare) {
    sim::CSimProject& project = m_sim->Project();
    for (int i = 0; i < 3; ++i) project.AddTitle(L"t", 0, 600000000);
    project.viewMode = 1;
    project.menuFlags = 0;
    // Six pages in all: one root page, two titles pages, no subtitle page, then one, none and two
    // chapter pages for the three titles.
    project.rootMenu.assign(1, sim::SimMenuPage{});
    project.titlesMenu.assign(2, sim::SimMenuPage{});
    project.subtitleMenu.clear();
    project.titles[0].chapterMenu.assign(1, sim::SimMenuPage{});
    project.titles[1].chapterMenu.clear();
    project.titles[2].chapterMenu.assign(2, sim::SimMenuPage{});
    int shown = -1;
    EXPECT_EQ(S_OK, m_videoPage->Walk(50, 70, &shown));
    using Check = std::tuple<int, int, int, int>;
    // The range of 20 over six pages gives a whole step of 3, so the checks stand at 53, 56 and so
    // on to 68. Kind -1 is the root menu, -2 the titles menu, and from 0 up the kind is the index
    // of the title whose chapter pages are checked; title 1 has none and is passed over.
    EXPECT_EQ((std::vector<Check>{{-1, 0, 53, 53}, {-2, 0, 56, 56}, {-2, 1, 59, 59}, {0, 0, 62, 62}, {2, 0, 65, 65},
                                  {2, 1, 68, 68}}),
              m_videoPage->checks);
    // The rounding leaves 2 percent over after the last page, and the walk still finishes on its
    // end value.
    EXPECT_EQ(70, shown);

    // Outside an update the walk refuses to run.
    EXPECT_EQ(E_UNEXPECTED, m_videoPage->CheckAllMenuPages(50, 70));
    EXPECT_EQ(E_UNEXPECTED, m_videoPage->CheckFirstPlayFile(0, 10));
}

TEST_F(ImportVideosTest, ShortUpdateMapsTheMenuJobIntoTheUpperHalf) {
    m_sim->Project().AddTitle(L"t", 0, 600000000);
    m_sim->Project().job.pending = true;
    m_sim->Log().Script(L"IOXUMenuAuthoring::GetJobPercent", 50, sim::CSimCallLog::kAlways);
    std::vector<int> shown;
    // The dialog lives only during the update, so its position is sampled from inside the run, at
    // each poll for the end of the menu job.
    m_sim->Log().SetObserver([&](const sim::SimCall& call) {
        if (call.Name() == L"IOXUMenuAuthoring::IsJobDone" && m_videoPage->GetProgressDialog())
            shown.push_back(m_videoPage->GetProgressDialog()->GetPos(FALSE));
    });
    EXPECT_EQ(S_OK, m_videoPage->UpdateAfterImport(0, 0));
    // The observer refers to the local vector and must be removed before the test returns.
    m_sim->Log().SetObserver(nullptr);
    // The job is scripted to stand at 50 percent, which shows as 74 in the dialog. Other polls may
    // see other positions, so finding the value once is enough.
    EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), 74));
    // The short update never looks for the first-play video or the music.
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUTitleList::GetFirstPlayFile"));
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUMenuAuthoring::GetPageMusic"));
    EXPECT_EQ(nullptr, m_videoPage->GetProgressDialog());
    EXPECT_EQ(0, m_videoPage->GetCallbackMode());
}

TEST_F(ImportVideosTest, IgnoreAllOnTheFirstPlayVideoClearsLaterMissingMusicWithoutADialog) {
    sim::CSimProject& project = m_sim->Project();
    project.AddTitle(L"t", 0, 600000000);
    project.viewMode = 1;
    project.menuFlags = 0;
    project.firstPlay = sim::SimFirstPlay{m_clips / L"gone_intro.mpg"};
    sim::SimMenuPage page;
    wcscpy_s(page.music.wszPath, (m_clips / L"gone_music.wav").c_str());
    page.hasMusic = true;
    project.rootMenu.assign(1, page);
    project.titlesMenu.assign(1, page);
    // A single answer is queued for three missing files: the first-play video and the music of two
    // pages.
    m_answer.Press(IDC_BUTTON_IGNOREALL);
    EXPECT_EQ(S_OK, m_videoPage->UpdateAfterImport(1, 0));

    ASSERT_EQ(1u, m_answer.Seen().size()) << "one dialog, for the first-play video";
    EXPECT_NE(std::wstring::npos, m_answer.Seen()[0].text.find(L"gone_intro.mpg"));
    // Accepts either form of a cleared video, no record at all or a record with an empty path.
    EXPECT_FALSE(project.firstPlay && !project.firstPlay->path.empty());
    EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUTitleList::ClearFirstPlayFile"));
    EXPECT_EQ(2u, m_sim->Log().Count(L"IOXUMenuAuthoring::ClearPageMusic"));
    EXPECT_FALSE(project.rootMenu[0].hasMusic);
    EXPECT_FALSE(project.titlesMenu[0].hasMusic);
    EXPECT_EQ(nullptr, m_videoPage->GetProgressDialog());
}


// A WAVE file of one second (PCM, 44.1 kHz, mono, 16 bits).
bool WriteOneSecondWave(const std::wstring& path) {
    // One second of mono 16-bit sound is 44100 samples of 2 bytes, 88200 bytes, placed after a
    // 44-byte header. The buffer starts zeroed, so the sound is silence.
    const DWORD rate = 44100, bytes = rate * 2;
    std::vector<uint8_t> file(44 + bytes, 0);
    auto put32 = [&](size_t at, DWORD v) { memcpy(&file[at], &v, 4); };
    auto put16 = [&](size_t at, WORD v) { memcpy(&file[at], &v, 2); };
    memcpy(&file[0], "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 44 + 88200 - 8 = 88236, which is 36
    // + bytes.
    put32(4, 36 + bytes);
    memcpy(&file[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    memcpy(&file[36], "data", 4);
    put32(40, bytes);
    return WriteBytes(path, file.data(), file.size());
}

TEST_F(ImportVideosTest, MissingMusicIsRelinkedWithItsLengthFromTheFolderChosenBeforeOrNotAskedInAnother) {
    ASSERT_TRUE(RegisterAudioPreviewForUser());
    sim::CSimProject& project = m_sim->Project();
    project.AddTitle(L"t", 0, 600000000);
    project.viewMode = 1;
    project.menuFlags = 0;
    project.subtitleOption = TRUE;
    auto missingMusic = [](const std::wstring& path) {
        sim::SimMenuPage page;
        wcscpy_s(page.music.wszPath, path.c_str());
        // Three different values that fit no real clip, so the checks below can tell a record that
        // was rewritten from one that kept its old numbers.
        page.music.llBegin = 5;
        page.music.llEnd = 7;
        page.music.llDuration = 9;
        page.hasMusic = true;
        return page;
    };
    // The root page's song is chosen with Browse in the clips folder; the titles page's jingle
    // lies there too and is taken without asking; the subtitle page's file is chosen in another
    // folder under a name the ANSI code page cannot spell.
    const std::wstring song = m_clips / L"song.wav";
    ASSERT_TRUE(WriteOneSecondWave(song));
    ASSERT_TRUE(WriteOneSecondWave(m_clips / L"jingle.wav"));
    const std::wstring other = m_clips / L"other\\";
    ASSERT_TRUE(::CreateDirectoryW(other.c_str(), nullptr));
    // The hex escape ends at the dot; a name going on with a hex digit would be read as part of
    // the character.
    const std::wstring unspellable = other + L"\x97F3.wav";
    ASSERT_TRUE(WriteOneSecondWave(unspellable));
    project.rootMenu.assign(1, missingMusic(L"C:\\moved away\\song.wav"));
    project.titlesMenu.assign(1, missingMusic(L"C:\\moved away\\jingle.wav"));
    project.subtitleMenu.assign(1, missingMusic(L"C:\\moved away\\theme.wav"));
    // Each pair answers the missing-clip dialog and then the file dialog it opens. The pairs
    // follow the page order, root then subtitle; the titles page between them must use no answer,
    // or the second pair would go to the wrong dialogs.
    m_answer.Press(IDOK).Press(IDOK, TypeFileName(song));
    m_answer.Press(IDOK).Press(IDOK, TypeFileName(unspellable));
    EXPECT_EQ(S_OK, m_videoPage->UpdateAfterImport(1, 0));

    EXPECT_EQ(4u, m_answer.Seen().size()) << "two missing-clip dialogs and their file dialogs";
    const MenuMusicInfo& root = project.rootMenu[0].music;
    EXPECT_EQ(song, root.wszPath);
    EXPECT_EQ(0, root.llBegin);
    // The length is in units of 100 nanoseconds, so the one-second file gives 10000000.
    EXPECT_EQ(10000000, root.llEnd);
    EXPECT_EQ(10000000, root.llDuration);
    const MenuMusicInfo& titles = project.titlesMenu[0].music;
    EXPECT_EQ(m_clips / L"jingle.wav", titles.wszPath);
    EXPECT_EQ(9, titles.llDuration) << "found in the folder: the record keeps its length";
    const MenuMusicInfo& subtitle = project.subtitleMenu[0].music;
    EXPECT_EQ(unspellable, subtitle.wszPath);
    // With UTF-8 as the ANSI code page the path converts without loss, so the zero length is not
    // expected there.
    if (::GetACP() != CP_UTF8) {
        EXPECT_EQ(0, subtitle.llBegin);
        EXPECT_EQ(0, subtitle.llEnd) << "a lossy ANSI path is not handed to the duration component";
        EXPECT_EQ(0, subtitle.llDuration);
    }
}

}  // namespace
}  // namespace rf::test
