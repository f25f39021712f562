// The disc-settings page's changes: the sync of DiscSettings, the page and the engine's record,
// the apply under the progress dialog with the engine's menu job, the handlers of the format
// buttons and the other controls, and the apply's pumps against a window that keeps posting.
#include "tests/panels/main/DiscSettingPageFixture.h"

#include "burn/ProgressDlg.h"
#include "core/InterOpFile.h"
#include "core/OptionValues.h"
#include "platform/gadgetry/GButton.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProfileFixture.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace rf::test {
namespace {

// Keeps the log's order and matches the name exactly; Text() gives the name with its arguments,
// such as "IOXUMenuAuthoring::SuspendUpdates(0)", so callers can compare arguments and sequence at
// once.
std::vector<std::wstring> CallTexts(const sim::CSimCallLog& log, const std::wstring& name) {
    std::vector<std::wstring> texts;
    for (const sim::SimCall& call : log.Calls())
        if (call.Name() == name) texts.push_back(call.Text());
    return texts;
}

// The menu-flag words the page set, in order.
std::vector<ULONGLONG> FlagWords(const sim::CSimCallLog& log) {
    // stoull reads base 10 and throws when the arguments do not start with a number, so this
    // relies on the log holding the flag word in decimal. Callers compare the result with hex
    // literals.
    std::vector<ULONGLONG> words;
    for (const sim::SimCall& call : log.Calls())
        if (call.Name() == L"IOXUMenuAuthoring::SetMenuFlags") words.push_back(std::stoull(call.args));
    return words;
}

// Drives a real page against the simulated engine. A test builds its state with ShownProject,
// clears the call log, acts through Click, Pick or a direct call, then checks DiscSettings, the
// page's record and the simulator's project and log.
class DiscSettingChangeTest : public DiscSettingPanelTest {
protected:
    // The quality profiles as the host's installer puts them on the machine: the profile gives the
    // engine's record its channels and codec, which the page then shows.
    static void SetUpTestSuite() {
        // Profiles left by an earlier run are removed before the import, so the tests read only
        // what ImportProfileReg has just written.
        RemoveProfileTree();
        ASSERT_EQ(0u, ImportProfileReg());
    }
    static void TearDownTestSuite() { RemoveProfileTree(); }

    void SetUp() override {
        DiscSettingPanelTest::SetUp();
        // The progress dialog is the page's own to end; only message boxes are answered.
        m_answers.SetSkip([](HWND dialog) {
            // FromHandlePermanent finds only windows that an MFC object already owns. A plain
            // message box yields null, the cast then gives null, and the box is answered instead
            // of skipped.
            return DYNAMIC_DOWNCAST(CProgressDlg, CWnd::FromHandlePermanent(dialog)) != nullptr;
        });
    }
    // The page shown over a project of that disc type whose DiscSettings agree with the engine.
    CDiscSettingPanel& ShownProject(int discType, int quality, int audio, int channels, int codec) {
        // The engine's project and DiscSettings are filled before Show(), so the page first
        // appears over matching values. A test that wants a disagreement must create it after this
        // call.
        CDiscSettingPanel& page = MakePage();
        EngineProject(discType, quality, audio, channels, codec);
        DiscSettings& ds = Settings();
        ds.discType = discType;
        ds.videoQuality = quality;
        // DiscSettings and the engine number audio differently: AUDIO_* codes on this side,
        // AUDIOTYPE_* on the engine's. The audio argument is an engine code and has to be
        // converted here.
        ds.audioType = FromEngineAudioCode(audio);
        ds.codecVariant = codec == CODEC_H264 ? 1 : 0;
        Show();
        return page;
    }
    void AddTitles(int count) {
        // Titles are appended, so a test that needs an exact count must clear the list first.
        for (int i = 0; i < count; ++i) m_sim->Project().AddTitle(L"Title " + std::to_wstring(i), 0, 60 * sim::kSecond);
    }
    // SendMessage returns only when the button has handled the click, so the results can be
    // checked on the next line.
    void Click(UINT id) { Ctrl(id)->SendMessage(BM_CLICK, 0, 0); }
    // A user's pick in a combo: the selection, then the notification the combo sends its parent.
    void Pick(UINT id, int position) {
        // SetCurSel does not notify the parent by itself; without the WM_COMMAND sent below, the
        // page's handler would not run.
        CGComboBox* combo = Combo(id);
        combo->SetCurSel(position);
        combo->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                                        reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    }
    // Counts since the last Clear() of the log, which is why the tests clear it just before the
    // action they measure.
    size_t Calls(const wchar_t* name) const { return m_sim->Log().Count(name); }

    ModalAnswer m_answers;
};

TEST_F(DiscSettingChangeTest, TheSyncCorrectsWhatTheDiscTypeDoesNotAllowAndWritesTheRecordOnceWhenItChanged) {
    struct Case {
        const char* what;
        // The state of the engine's project before the sync, in the engine's codes; only capacity
        // is set on the Cinebay object instead.
        int discType, codec, audio, channels, quality, capacity;
        // What DiscSettings claims before the sync. It overwrites the value ShownProject derived
        // from audio, so a row can make the two sides differ: the 5.1 row has LPCM in the engine
        // and AUDIO_AC3_51 here.
        DWORD audioType, speaker;
        // Afterwards.
        DWORD wantAudioType;
        // The engine-side result. AUDIO_AC3_51 has no audio word of its own there: it becomes
        // AUDIOTYPE_AC3 with 6 channels, while plain AUDIO_AC3 is the same word with 2.
        DWORD wantAudioWord, wantChannels, wantCodec, wantDimension;
        // Expected SetVideoFormat calls. The two AVCHD rows differ only in capacity, yet the SD
        // card needs one write and the DVD none.
        size_t writes;
    } cases[] = {
        {"VCD with LPCM", DISC_VCD, CODEC_MPEG1, AUDIOTYPE_LPCM, 2, VQ_HQ, CAP_CD, AUDIO_LPCM, 0,
         AUDIO_MPEG, AUDIOTYPE_MPEG, 2, CODEC_MPEG1, DIM_12CM_SINGLE, 1},
        {"BDMV with MPEG audio", DISC_BDMV, CODEC_H264, AUDIOTYPE_MPEG, 2, VQ_HD, CAP_25GB, AUDIO_MPEG, 0,
         AUDIO_AC3, AUDIOTYPE_AC3, 2, CODEC_H264, DIM_12CM_SINGLE, 1},
        {"BDAV with MPEG-2 and LPCM", DISC_BDAV, CODEC_MPEG2, AUDIOTYPE_LPCM, 2, VQ_HD, CAP_25GB, AUDIO_LPCM, 0,
         AUDIO_AC3, AUDIOTYPE_AC3, 2, CODEC_MPEG2, DIM_12CM_SINGLE, 1},
        {"BDAV keeps H.264", DISC_BDAV, CODEC_H264, AUDIOTYPE_MPEG, 2, VQ_HD, CAP_50GB, AUDIO_MPEG, 0,
         AUDIO_AC3, AUDIOTYPE_AC3, 2, CODEC_H264, DIM_12CM_DUAL, 1},
        // AC-3 5.1 is AC-3 in the record, with six channels, and no virtual speaker.
        {"AC-3 5.1 over an LPCM record", DISC_DVD, CODEC_MPEG2, AUDIOTYPE_LPCM, 2, VQ_HQ, CAP_4_7GB, AUDIO_AC3_51, 1,
         AUDIO_AC3_51, AUDIOTYPE_AC3, 6, CODEC_MPEG2, DIM_12CM_SINGLE, 1},
        {"AVCHD on the SD card", DISC_AVCHD, CODEC_H264, AUDIOTYPE_AC3, 2, VQ_HD, CAP_SD_CARD, AUDIO_AC3, 0,
         AUDIO_AC3, AUDIOTYPE_AC3, 2, CODEC_H264, DIM_SMALL, 1},
        {"AVCHD on a DVD, nothing to correct", DISC_AVCHD, CODEC_H264, AUDIOTYPE_AC3, 2, VQ_HD, CAP_4_7GB, AUDIO_AC3,
         0, AUDIO_AC3, AUDIOTYPE_AC3, 2, CODEC_H264, DIM_12CM_SINGLE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDiscSettingPanel& page = ShownProject(c.discType, c.quality, c.audio, c.channels, c.codec);
        DiscSettings& ds = Settings();
        // Set after the page is shown, so that it is the sync below, and not the showing, that
        // meets the mismatch.
        ds.audioType = c.audioType;
        ds.virtualSpeaker = c.speaker;
        m_manager->GetCinebay()->SetCapacityCode(c.capacity);
        // Drops the calls made while the project was built and shown; the write counts below then
        // belong to the sync alone.
        m_sim->Log().Clear();
        page.SyncDiscRecord(FALSE);
        EXPECT_EQ(c.wantAudioType, ds.audioType);
        const VideoFormat& record = page.GetVideoFormatRecord();
        EXPECT_EQ(c.wantAudioWord, record.dwAudioType);
        EXPECT_EQ(c.wantChannels, record.dwAudioChannels);
        EXPECT_EQ(c.wantCodec, record.dwVideoCodec);
        EXPECT_EQ(c.wantDimension, ds.discDimension);
        // Holds for each row, but only the 5.1 row starts with the virtual speaker on and so
        // proves that it is switched off.
        EXPECT_EQ(0u, ds.virtualSpeaker);
        EXPECT_EQ(c.writes, Calls(L"IOXUEngine::SetVideoFormat")) << m_sim->Log().Dump();
        EXPECT_EQ(0u, Calls(L"IOXUEngine::SetDiscType")) << "the engine had the type";
        if (c.writes) {
            // The page's record was checked above; this checks that the same audio word reached
            // the engine.
            EXPECT_EQ(c.wantAudioWord, m_sim->Project().videoFormat.dwAudioType);
        }
    }
}

TEST_F(DiscSettingChangeTest, AnApplyShowsTheDialogFromFifteenTitlesAndMapsTheProfileAndTheMenuJobOntoItsBar) {
    // The two sides of the threshold: with TRUE as the last argument of ApplyDiscSettings, 14
    // titles run without the dialog and 15 with it. The other tests pass FALSE and get the dialog
    // with few titles or none added.
    for (int titles : {14, 15}) {
        SCOPED_TRACE(titles);
        // The simulated project outlives a pass of the loop, and AddTitles only appends.
        m_sim->Project().titles.clear();
        CDiscSettingPanel& page = ShownProject(DISC_DVD, VQ_HQ, AUDIOTYPE_AC3, 2, CODEC_MPEG2);
        AddTitles(titles);
        m_sim->Project().job.pending = true;

        // What the dialog shows at the engine calls the apply makes.
        bool dialogSeen = false;
        std::wstring firstCaption;
        BOOL cancelShown = TRUE, secondBar = TRUE, readyDuringApply = TRUE;
        int profileAt50 = -1, profileResult = -1;
        std::vector<int> atJobPolls;
        std::vector<std::wstring> jobTexts;
        // The observer runs inside the apply, at each engine call, and so can look at the dialog
        // while ApplyDiscSettings has not yet returned. It captures locals by reference and must
        // be removed before they go out of scope.
        m_sim->Log().SetObserver([&](const sim::SimCall& call) {
            CProgressDlg* dlg = page.GetProgressDlg();
            // Calls made before the dialog's window exists, or without a dialog at all, are passed
            // over; with 14 titles dialogSeen therefore stays false.
            if (!dlg || !dlg->GetSafeHwnd()) return;
            if (!dialogSeen) {
                dialogSeen = true;
                // The caption is read before the 50 per cent is fed in below, because the test
                // expects the opening 0% in it.
                CString caption;
                dlg->GetWindowText(caption);
                firstCaption = caption;
                cancelShown = dlg->IsCancelEnabled();
                secondBar = dlg->IsBarShown(TRUE);
                readyDuringApply = page.IsReady();
                // The profile's 50 per cent is 32 of the dialog's 65.
                profileResult = CDiscSettingPanel::OnProfileProgress(&page, 50, L"");
                // 50 * 65 / 100 is 32.5, which the bar holds as 32.
                profileAt50 = dlg->GetPos(FALSE);
            }
            if (call.Name() == L"IOXUMenuAuthoring::IsJobDone") {
                // One position per poll; the sequence shows how the menu job continues from where
                // the profile's share of the bar ends.
                atJobPolls.push_back(dlg->GetPos(FALSE));
                jobTexts.emplace_back(dlg->GetText(FALSE));
            }
        });
        m_sim->Log().Clear();
        const int result = page.ApplyDiscSettings(TRUE, 0, TRUE);
        m_sim->Log().SetObserver(nullptr);

        EXPECT_EQ(nullptr, page.GetProgressDlg());
        EXPECT_TRUE(page.IsReady());
        // The two calls are summed because either one shows that the profile reached the engine.
        EXPECT_GE(Calls(L"IOXUTitleList::SetTitleVideoFormat") + Calls(L"IOXUEngine::SetVideoFormat"), 1u)
            << "the profile was applied";
        if (titles == 14) {
            EXPECT_EQ(0, result);
            EXPECT_FALSE(dialogSeen);
            EXPECT_EQ(0u, Calls(L"IOXUMenuAuthoring::StartPendingJob"));
            // The remaining checks concern the dialog and the menu job, neither of which appears
            // with 14 titles.
            continue;
        }
        // The result tells the two paths apart: 1 for an apply under the dialog, 0 for one without
        // it.
        EXPECT_EQ(1, result);
        ASSERT_TRUE(dialogSeen);
        EXPECT_EQ(L"Updating the disc project [0%]", firstCaption);
        EXPECT_FALSE(cancelShown);
        EXPECT_FALSE(secondBar);
        EXPECT_FALSE(readyDuringApply);
        EXPECT_EQ(1, profileResult);
        EXPECT_EQ(32, profileAt50);
        // Each poll moves the simulated job on by a quarter: the job's 50 per cent is 82, its end 99.
        EXPECT_EQ((std::vector<int>{65, 82, 99, 99}), atJobPolls);
        EXPECT_EQ(L"Updating the menu pages...", jobTexts.back());
        EXPECT_EQ(0u, Calls(L"IOXUMenuAuthoring::CancelJob"));
        // Argument 0 opens the suspension and 1 closes it. The calls must pair up, or the depth
        // checked below would not return to 0.
        EXPECT_EQ((std::vector<std::wstring>{L"IOXUMenuAuthoring::SuspendUpdates(0)",
                                             L"IOXUMenuAuthoring::SuspendUpdates(1)"}),
                  CallTexts(m_sim->Log(), L"IOXUMenuAuthoring::SuspendUpdates"));
        EXPECT_EQ(0, m_sim->Project().suspendDepth);
    }
}

TEST_F(DiscSettingChangeTest, ACancelFromElsewhereEndsTheMenuWaitAndNoSecondApplyStartsMeanwhile) {
    CDiscSettingPanel& page = ShownProject(DISC_DVD, VQ_HQ, AUDIOTYPE_AC3, 2, CODEC_MPEG2);
    m_sim->Project().job.pending = true;
    // A job that never ends: only the cancel ends the wait.
    m_sim->Log().Script(L"IOXUMenuAuthoring::IsJobDone", 0, sim::CSimCallLog::kAlways);
    int nested = -1;
    m_sim->Log().SetObserver([&](const sim::SimCall& call) {
        // Acts only at the first GetJobPercent. Once the nested apply has returned 0, nested is no
        // longer negative and later polls neither post nor apply again.
        if (call.Name() != L"IOXUMenuAuthoring::GetJobPercent" || nested >= 0) return;
        // Posted, not sent: the cancel waits in the queue until the apply's own message pump
        // dispatches it, as a message from elsewhere would.
        page.PostMessage(WM_PROGRESS_CANCEL, 0, 0);
        // Called while the outer apply is still waiting. It must be refused with 0 and start no
        // job of its own.
        nested = page.ApplyDiscSettings(TRUE, 0, FALSE);
    });
    m_sim->Log().Clear();
    // A cancelled menu wait still counts as an apply under the dialog and returns 1.
    EXPECT_EQ(1, page.ApplyDiscSettings(TRUE, 0, FALSE));
    m_sim->Log().SetObserver(nullptr);
    EXPECT_EQ(0, nested);
    EXPECT_EQ(1u, Calls(L"IOXUMenuAuthoring::StartPendingJob")) << "one apply";
    EXPECT_EQ(1u, Calls(L"IOXUMenuAuthoring::CancelJob")) << "the job was not done";
    // A small bound instead of an exact count, since a few polls may pass before the posted cancel
    // is dispatched.
    EXPECT_LT(Calls(L"IOXUMenuAuthoring::GetJobPercent"), 5u) << "the wait ended at the cancel";
    EXPECT_EQ(0, m_sim->Project().suspendDepth);
    EXPECT_TRUE(page.IsReady());
}

// A window that posts itself a message again on every one it receives, as a busy page did.
class Reposter {
public:
    static constexpr UINT kMessage = WM_APP + 7;
    Reposter() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"RfDiscSettingReposter";
        ::RegisterClassW(&wc);
        // WS_POPUP without WS_VISIBLE keeps the window hidden. The object's pointer is stored only
        // after creation, so messages sent during creation find a null pointer in Proc and go to
        // DefWindowProcW.
        m_hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                   nullptr);
        ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::PostMessageW(m_hwnd, kMessage, 0, 0);
    }
    // Ends the chain: without its window, the message has nowhere to go and is not posted again.
    ~Reposter() { ::DestroyWindow(m_hwnd); }
    int received = 0;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<Reposter*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && msg == kMessage) {
            // By the time a message has been handled its successor is already queued, so a pump
            // that runs until the queue is empty would never finish.
            ++self->received;
            ::PostMessageW(hwnd, kMessage, 0, 0);
            return 0;
        }
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    HWND m_hwnd = nullptr;
};

TEST_F(DiscSettingChangeTest, AnApplyEndsThoughAWindowRepostsItsMessageOnEveryDispatch) {
    CDiscSettingPanel& page = ShownProject(DISC_DVD, VQ_HQ, AUDIOTYPE_AC3, 2, CODEC_MPEG2);
    AddTitles(3);
    m_sim->Project().job.pending = true;
    // Lives across the whole apply, with its first message already in the queue when the apply
    // starts.
    Reposter reposter;
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(1, page.ApplyDiscSettings(TRUE, 0, FALSE));
    // Unsigned subtraction stays right when the tick count wraps. The limit is generous: the aim
    // is to tell an apply that ends from one held up by the flood.
    EXPECT_LT(::GetTickCount() - start, 10000u);
    // Guards against passing for the wrong reason: an apply that pumped no messages would also end
    // quickly.
    EXPECT_GE(reposter.received, 5) << "the apply's pumps ran";
}

TEST_F(DiscSettingChangeTest, VcdOnADvdProjectPlaysAllTitlesWithAWarningAndTakesTheThumbnailIndex) {
    Open();
    const int selectedOnly = 2;
    // Starts the three options at values the VCD switch has to deal with: selected titles only,
    // menu on, thumbnail index off.
    g_regOptPlaybackBehavior.Set(&selectedOnly);
    const BOOL on = TRUE, off = FALSE;
    g_regIncludeMenu.Set(&on);
    g_regThumbIndex.Set(&off);
    CDiscSettingPanel& page = ShownProject(DISC_DVD, VQ_HQ, AUDIOTYPE_AC3, 2, CODEC_MPEG2);
    m_sim->Project().menuFlags = 0x26003;
    // The answer must be arranged before the click, because the warning is modal and Click does
    // not return until it is closed.
    m_answers.Press(IDOK);
    m_sim->Log().Clear();
    Click(IDC_BUTTON_DISC_VCD);

    EXPECT_EQ(0, g_regOptPlaybackBehavior.Get()) << "in memory";
    // Two writes, in this order: 0x26003 loses 0x24000 and becomes 0x2003, then 0x4 is added,
    // giving 0x2007.
    EXPECT_EQ((std::vector<ULONGLONG>{0x2003, 0x2007}), FlagWords(m_sim->Log()));
    ASSERT_EQ(1u, m_answers.Seen().size());
    EXPECT_EQ(L"Framewright", m_answers.Seen()[0].caption);
    EXPECT_NE(std::wstring::npos, m_answers.Seen()[0].text.find(L"cannot play only the selected titles"));
    // Bracketed by the engine's suspension; the apply's own pair lies inside.
    const std::vector<std::wstring> suspends = CallTexts(m_sim->Log(), L"IOXUMenuAuthoring::SuspendUpdates");
    // An assertion that stops the test, since front() and back() below need a list that is not
    // empty. Four calls are two pairs, one inside the other.
    ASSERT_EQ(4u, suspends.size());
    EXPECT_EQ(L"IOXUMenuAuthoring::SuspendUpdates(0)", suspends.front());
    EXPECT_EQ(L"IOXUMenuAuthoring::SuspendUpdates(1)", suspends.back());
    EXPECT_EQ(0, m_sim->Project().suspendDepth);

    // The change must arrive on both sides, in the engine's project and in DiscSettings, with the
    // audio moved to MPEG for VCD.
    EXPECT_EQ(DISC_VCD, m_sim->Project().discType);
    EXPECT_EQ(static_cast<DWORD>(DISC_VCD), Settings().discType);
    EXPECT_EQ(static_cast<DWORD>(AUDIO_MPEG), Settings().audioType);
    EXPECT_EQ(static_cast<DWORD>(DIM_12CM_SINGLE), Settings().discDimension);
    // The page remembers the group it came from as well as the new one, so both are checked after
    // the switch from DVD to CD.
    EXPECT_EQ(FORMAT_DVD, page.GetPreviousFormatGroup());
    EXPECT_EQ(FORMAT_CD, page.GetFormatGroup());
    EXPECT_TRUE(Radio(IDC_BUTTON_DISC_VCD)->GetCheck());
    EXPECT_EQ((std::vector<std::wstring>{L"VCD", L"SVCD"}), Entries(Combo(IDC_COMBOBOX_VIDEORECORDING)));
    EXPECT_EQ(1u, Calls(L"IOXUMenuAuthoring::StartPendingJob")) << "under the progress dialog";
    EXPECT_TRUE(m_sim->Project().discSetting.size() > 0) << "the project's settings were stored";

    // The same button again changes nothing.
    m_sim->Log().Clear();
    // The log must stay completely empty: choosing the current type makes no engine call, not even
    // a suspension.
    Click(IDC_BUTTON_DISC_VCD);
    EXPECT_EQ(0u, m_sim->Log().Calls().size());
}

TEST_F(DiscSettingChangeTest, ATypeWithoutADiscMenuTurnsASetUpMenuOff) {
    struct Case {
        // 0x10 marks a menu that has been set up. With it the switch to DivX clears the
        // include-menu option; with 0 the option stays on.
        ULONGLONG flags;
        BOOL includeMenu;
    } cases[] = {{0x10, FALSE}, {0, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ShownProject(DISC_DVD, VQ_HQ, AUDIOTYPE_AC3, 2, CODEC_MPEG2);
        const BOOL on = TRUE;
        g_regIncludeMenu.Set(&on);
        m_sim->Project().menuFlags = c.flags;
        m_sim->Log().Clear();
        Click(IDC_BUTTON_DISC_DIVX);
        EXPECT_EQ(DISC_DIVX, m_sim->Project().discType);
        EXPECT_EQ(c.includeMenu, g_regIncludeMenu.Get());
        const std::vector<ULONGLONG> words = FlagWords(m_sim->Log());
        if (c.flags) {
            ASSERT_EQ(1u, words.size());
            // The word must keep 0x10 and gain 0x1, so 0x10 becomes 0x11. The mask leaves the
            // other bits unchecked.
            EXPECT_EQ(0x11u, words[0] & 0x11u);
        } else {
            EXPECT_TRUE(words.empty()) << "a menu never set up is left alone";
        }
    }
}

TEST_F(DiscSettingChangeTest, TheQualityFollowsTheFormatFromAndToHighDefinition) {
    struct Case {
        const char* what;
        // The quality names are shared between formats: under AVCHD, VQ_EP and VQ_SP stand for
        // high-definition sizes, as the row labels say. On the way to DVD, VQ_EP is replaced by
        // VQ_HQ, while VQ_SP keeps its value.
        int fromType, fromCodec, fromQuality;
        UINT button;
        DWORD quality;
    } cases[] = {
        {"VCD to AVCHD", DISC_VCD, CODEC_MPEG1, VQ_HQ, IDC_BUTTON_DISC_AVCHD, VQ_HD},
        {"AVCHD at 1080p to DVD", DISC_AVCHD, CODEC_H264, VQ_EP, IDC_BUTTON_DISC_DVD, VQ_HQ},
        {"AVCHD at 1440 high to DVD", DISC_AVCHD, CODEC_H264, VQ_SP, IDC_BUTTON_DISC_DVD, VQ_SP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownProject(c.fromType, c.fromQuality, AUDIOTYPE_AC3, 2, c.fromCodec);
        Click(c.button);
        EXPECT_EQ(c.quality, Settings().videoQuality);
    }
}

TEST_F(DiscSettingChangeTest, TheOtherControlsChangeTheProjectAndApplyTheProfile) {
    // Capacity: the code, the dimension, and a quick apply (no dialog).
    CDiscSettingPanel& page = ShownProject(DISC_DVD, VQ_HQ, AUDIOTYPE_AC3, 2, CODEC_MPEG2);
    // The steps of this test share one project and build on each other, so their order matters.
    // The capacity is set directly on the Cinebay object, and the page is refreshed before the
    // combo is used.
    m_manager->GetCinebay()->SetCapacityCode(CAP_4_7GB);
    page.RefreshDiscSettings();
    m_sim->Log().Clear();
    Pick(IDC_COMBOBOX_DVD_CAPACITY, 2);
    EXPECT_EQ(CAP_8_5GB, m_manager->GetCinebay()->GetCapacityCode());
    EXPECT_EQ(static_cast<DWORD>(DIM_12CM_DUAL), Settings().discDimension);
    EXPECT_EQ(0u, Calls(L"IOXUMenuAuthoring::StartPendingJob"));
    EXPECT_GE(Calls(L"IOXUEngine::SetVideoFormat"), 1u);

    // Output channels: 5.1 is AC-3 5.1 and switches the virtual speaker off.
    Settings().virtualSpeaker = 1;
    // The virtual speaker was switched on just above, so the 0 expected afterwards comes from the
    // pick and not from the starting state.
    m_sim->Log().Clear();
    Pick(IDC_COMBOBOX_OUTPUTCHANNEL, 1);
    EXPECT_EQ(static_cast<DWORD>(AUDIO_AC3_51), Settings().audioType);
    EXPECT_EQ(0u, Settings().virtualSpeaker);
    EXPECT_EQ(6u, m_sim->Project().videoFormat.dwAudioChannels);
    EXPECT_EQ(6, page.GetChannelCount());

    // Audio encoder: LPCM, in stereo.
    Pick(IDC_COMBOBOX_AUDIOENCODE, 0);
    // The project comes from 5.1 here, so the pick has to bring the channels down from 6 to 2 as
    // well as change the encoder.
    EXPECT_EQ(static_cast<DWORD>(AUDIO_LPCM), Settings().audioType);
    EXPECT_EQ(AUDIOTYPE_LPCM, page.GetAudioCode());
    EXPECT_EQ(2, page.GetChannelCount());

    // The same quality again still applies; with fifteen titles under the dialog.
    AddTitles(15);
    m_sim->Log().Clear();
    // Picks the entry that is already selected. Unlike the format button, which ignores a repeated
    // choice, this control applies again.
    Pick(IDC_COMBOBOX_VIDEOQUALITY, Combo(IDC_COMBOBOX_VIDEOQUALITY)->GetCurSel());
    EXPECT_EQ(1u, Calls(L"IOXUMenuAuthoring::StartPendingJob"));
    EXPECT_GE(Calls(L"IOXUProjectStore::WriteDiscSetting"), 1u) << "the project's settings were stored";

    // The virtual speaker, then another room.
    Settings().virtualSpeaker = 0;
    Click(IDC_AUTHOR_SETTING_CHECK_QVVS);
    EXPECT_EQ(1u, Settings().virtualSpeaker);
    // The room buttons must be visible once the virtual speaker is on; the next click uses one of
    // them.
    EXPECT_TRUE(Ctrl(IDC_QVVSSETTINGDLGRADIO_THEATER)->IsWindowVisible());
    Click(IDC_QVVSSETTINGDLGRADIO_THEATER);
    EXPECT_EQ(1u, Settings().speakerRoom);
    EXPECT_EQ(1, page.GetRoom());
}

// Not part of the suite: the progress dialog of an apply as it shows over the page, half-way
// through the menu job, for a person to look at.
//   discsetting_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*ApplyScreenshot*
// writes discsetting_apply.png into RF_SCREENSHOT_DIR, or %TEMP%.
TEST_F(DiscSettingChangeTest, DISABLED_ApplyScreenshotOfTheProgressDialog) {
    Open();
    // The dialog takes its skin from the InterOp "SkinFolder".
    ASSERT_TRUE(m_shipped->NameIn(m_key));

    CDiscSettingPanel& page = ShownProject(DISC_DVD, VQ_HQ, AUDIOTYPE_AC3, 2, CODEC_MPEG2);
    m_sim->Project().job.pending = true;
    rf::UniqueBitmap shot;
    CRect place;
    int polls = 0;
    m_sim->Log().SetObserver([&](const sim::SimCall& call) {
        CProgressDlg* dlg = page.GetProgressDlg();
        // The checks run left to right, so only IsJobDone calls made with a dialog present are
        // counted. The second one is taken, where the job stands at half.
        if (call.Name() != L"IOXUMenuAuthoring::IsJobDone" || !dlg || ++polls != 2) return;
        // Paints what is still pending at once; the pixels are copied from the screen, which could
        // otherwise show an older state of the dialog.
        dlg->UpdateWindow();
        dlg->GetWindowRect(&place);
        rf::WindowDC screen(nullptr);
        rf::UniqueMemDC memory(::CreateCompatibleDC(screen.get()));
        // Made from the screen's DC, because a new memory DC holds a monochrome bitmap and a
        // bitmap compatible with it would have no colour.
        shot.reset(::CreateCompatibleBitmap(screen.get(), place.Width(), place.Height()));
        // Declared last and so destroyed first, before the memory DC. GDI+ needs the bitmap to be
        // out of any DC when it is read further down.
        rf::SelectedObject into(memory.get(), shot.get());
        ::BitBlt(memory.get(), 0, 0, place.Width(), place.Height(), screen.get(), place.left, place.top, SRCCOPY);
    });
    page.ApplyDiscSettings(TRUE, 0, FALSE);
    m_sim->Log().SetObserver(nullptr);
    // Empty if the second poll never came, in which case there is nothing to save.
    ASSERT_TRUE(shot);
    CLSID png;
    ASSERT_TRUE(FindImageEncoder(L"image/png", &png));
    wchar_t path[MAX_PATH];
    // Returns 0 when the variable is not set, and the temporary folder is used instead.
    if (!::GetEnvironmentVariableW(L"RF_SCREENSHOT_DIR", path, MAX_PATH)) ::GetTempPathW(MAX_PATH, path);
    ::PathAppendW(path, L"discsetting_apply.png");
    Gdiplus::Bitmap image(shot.get(), nullptr);
    ASSERT_EQ(Gdiplus::Ok, image.Save(path, &png, nullptr));
    printf("screenshot: %ls\n", path);
}

}  // namespace
}  // namespace rf::test
