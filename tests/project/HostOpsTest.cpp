// What the host asks of the project through IReelforge: the TV-system change, a file for the
// engine's file list, the current title's aspect; and the burn page's limit checks.
#include "tests/project/NaviFixture.h"

#include "core/LangStringTable.h"

#include <cwchar>

namespace rf::test {
namespace {

// Drives an opened project object against a simulated engine and compares result codes, the
// engine-side project in m_sim and the logged engine calls with what the host should see. The
// constructor opens the project; a test then seeds Settings() or m_sim->Project(), clears the log
// where it looks at calls, and makes the host call on m_bay. Script sets the result of a named
// engine call and Hide withdraws an interface, which is how failures are produced. Tests without
// an engine close this project first and work on the pointer from Open(false), not on m_bay. The
// burn tests add a language table of their own, reached through a global pointer.
class HostOpsTest : public NaviTest {
protected:
    HostOpsTest() { m_bay = Open(); }
    Cinebay* m_bay = nullptr;
};

// The log must stay empty, so even the reading of the project's record is skipped when the
// requested system equals the one in the settings.
TEST_F(HostOpsTest, TheTvSystemAlreadySetChangesNothing) {
    Settings().tvSystem = TV_PAL;
    m_sim->Log().Clear();
    EXPECT_EQ(S_OK, m_bay->SetTvSystem(TV_PAL));
    EXPECT_TRUE(m_sim->Log().Calls().empty()) << m_sim->Log().Dump();
    EXPECT_FALSE(Stored(L"DiskFormat"));
}

// The rows share one project, so each sets disc type, variant, audio and TV system before the
// switch. The first two show that the change is one-way: MPEG audio on a PAL DVD turns into AC-3
// under NTSC, and going back to PAL leaves AC-3 in place.
TEST_F(HostOpsTest, ATvSystemChangeKeepsTheAudioValidForTheDisc) {
    struct Case {
        const char* what;
        DWORD discType;
        DWORD variant;
        DWORD audioBefore;
        DWORD tvBefore;
        int tvAfter;
        DWORD audioAfter;
    };
    const Case cases[] = {
        {"DVD MPEG audio on NTSC becomes AC-3", DISC_DVD, 0, AUDIO_MPEG, TV_PAL, TV_NTSC, AUDIO_AC3},
        {"back to PAL the AC-3 stays", DISC_DVD, 0, AUDIO_AC3, TV_NTSC, TV_PAL, AUDIO_AC3},
        {"BDAV H.264 has no MPEG audio", DISC_BDAV, 1, AUDIO_MPEG, TV_NTSC, TV_PAL, AUDIO_AC3},
        {"BDAV MPEG-2 has no LPCM", DISC_BDAV, 0, AUDIO_LPCM, TV_PAL, TV_NTSC, AUDIO_AC3},
        {"DVD+VR takes any audio", DISC_DVD_PLUS_VR, 0, AUDIO_MPEG, TV_PAL, TV_NTSC, AUDIO_MPEG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiscSettings& ds = Settings();
        ds.discType = c.discType;
        ds.codecVariant = c.variant;
        ds.audioType = c.audioBefore;
        ds.tvSystem = c.tvBefore;
        VideoFormat& engineFormat = m_sim->Project().videoFormat;
        // Settings and engine format must agree on the audio before the save. The engine has its
        // own numbering for audio types, hence the conversion here and in the checks below.
        engineFormat.dwAudioType = ToEngineAudioCode(static_cast<int>(c.audioBefore));
        // SetTvSystem reads the project's record before it changes anything, so values set just in
        // memory have to be in that record first. The log is cleared afterwards to keep this save
        // out of the order checks.
        ASSERT_EQ(S_OK, m_bay->SaveProjectSetting());   // as the page that changed them would
        m_sim->Log().Clear();

        EXPECT_EQ(S_OK, m_bay->SetTvSystem(c.tvAfter));
        EXPECT_EQ(static_cast<DWORD>(c.tvAfter), ds.tvSystem);
        EXPECT_EQ(c.tvAfter, m_sim->Project().tvSystem);
        // An unwritten value comes out as -1 and fails the comparison.
        EXPECT_EQ(c.tvAfter, Stored(L"DiskFormat").value_or(-1));
        EXPECT_EQ(c.audioAfter, ds.audioType);
        EXPECT_EQ(static_cast<DWORD>(ToEngineAudioCode(static_cast<int>(c.audioAfter))), engineFormat.dwAudioType);

        // The project's record is taken in before the change and written with its outcome.
        const ProjectDiscSetting* stored = reinterpret_cast<const ProjectDiscSetting*>(m_sim->Project().discSetting.data());
        // The size is asserted before the fields are read through the cast pointer; an empty or
        // short record ends the test here instead of being read past its end.
        ASSERT_EQ(sizeof(ProjectDiscSetting), m_sim->Project().discSetting.size());
        EXPECT_EQ(static_cast<DWORD>(c.tvAfter), stored->dwTvSystem);
        EXPECT_EQ(c.audioAfter, static_cast<DWORD>(FromEngineAudioCode(static_cast<int>(stored->dwAudioType))));
        const auto& calls = m_sim->Log().Calls();
        // Gives the position of the first call with that name, or -1 when there was none.
        auto first = [&](const wchar_t* name) {
            for (size_t i = 0; i < calls.size(); ++i)
                if (calls[i].Name() == name) return static_cast<int>(i);
            return -1;
        };
        // Same search without the early return, so a later match replaces an earlier one. The
        // write needs this: the record that counts is the one written after the video format was
        // set, whatever was written before.
        auto last = [&](const wchar_t* name) {
            int found = -1;
            for (size_t i = 0; i < calls.size(); ++i)
                if (calls[i].Name() == name) found = static_cast<int>(i);
            return found;
        };
        EXPECT_LT(first(L"IOXUProjectStore::ReadDiscSetting"), first(L"IOXUEngine::SetTvSystem"));
        EXPECT_LT(first(L"IOXUEngine::SetTvSystem"), first(L"IOXUEngine::SetVideoFormat"));
        EXPECT_LT(first(L"IOXUEngine::SetVideoFormat"), last(L"IOXUProjectStore::WriteDiscSetting"));
        // Closes a gap in the three comparisons above. A missing read would give -1, which is less
        // than the position of any call, and the first comparison would pass. A missing call
        // further along the chain gives -1 on the right-hand side and fails by itself.
        EXPECT_LE(0, first(L"IOXUProjectStore::ReadDiscSetting")) << m_sim->Log().Dump();
    }
}

// Counterpart of the first row above: the same DVD with MPEG audio goes from PAL to NTSC, but with
// the machine-wide value set the audio stays MPEG. The value is stored before the project is
// closed and reopened, so the new object starts with it in place, and m_bay has to be taken anew
// from Open.
TEST_F(HostOpsTest, NtscKeepsMpegAudioWhereTheMachineAllowsIt) {
    Store(L"SupportNTSCMpgAudo", 1, HKEY_LOCAL_MACHINE);
    Close();
    m_bay = Open();
    Settings().discType = DISC_DVD;
    Settings().audioType = AUDIO_MPEG;
    Settings().tvSystem = TV_PAL;
    ASSERT_EQ(S_OK, m_bay->SaveProjectSetting());
    EXPECT_EQ(S_OK, m_bay->SetTvSystem(TV_NTSC));
    EXPECT_EQ(static_cast<DWORD>(AUDIO_MPEG), Settings().audioType);
}

TEST_F(HostOpsTest, ATvSystemOtherThanNtscOrPalReachesOnlyTheEngine) {
    Settings().tvSystem = TV_PAL;
    ASSERT_EQ(S_OK, m_bay->SaveProjectSetting());
    m_sim->Log().Clear();
    EXPECT_EQ(S_OK, m_bay->SetTvSystem(TV_ENGINE_NONE));
    // The engine is told "none"; the profile applied afterwards formats the project from the
    // module's own TV system, which keeps its NTSC/PAL value.
    EXPECT_NE(std::wstring::npos, m_sim->Log().Dump().find(L"IOXUEngine::SetTvSystem(2)")) << m_sim->Log().Dump();
    EXPECT_EQ(static_cast<DWORD>(TV_PAL), Settings().tvSystem);
    EXPECT_FALSE(Stored(L"DiskFormat"));
}

// The engine is asked before the settings are touched. Its refusal must leave the TV system, the
// audio type and the stored DiskFormat as they were, and no video format may be sent; MPEG audio
// is chosen because a change to NTSC would otherwise turn it into AC-3.
TEST_F(HostOpsTest, ARefusedTvSystemChangeIsReportedAndKeepsTheProject) {
    Settings().tvSystem = TV_PAL;
    Settings().audioType = AUDIO_MPEG;
    m_sim->Project().tvSystem = TV_PAL;
    ASSERT_EQ(S_OK, m_bay->SaveProjectSetting());
    // Clear drops the recorded calls but not the scripted result, so this order still makes the
    // next SetTvSystem fail.
    m_sim->Log().Script(L"IOXUEngine::SetTvSystem", E_ACCESSDENIED);
    m_sim->Log().Clear();
    EXPECT_EQ(E_ACCESSDENIED, m_bay->SetTvSystem(TV_NTSC));
    EXPECT_EQ(static_cast<DWORD>(TV_PAL), Settings().tvSystem);
    EXPECT_EQ(static_cast<DWORD>(AUDIO_MPEG), Settings().audioType);
    EXPECT_EQ(TV_PAL, m_sim->Project().tvSystem);
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUEngine::SetVideoFormat"));
    EXPECT_FALSE(Stored(L"DiskFormat"));
}

// The call reports success although nothing is changed: PAL is asked for and the settings still
// hold NTSC, the value the newly opened object has.
TEST_F(HostOpsTest, WithoutAnEngineTheTvSystemStays) {
    Close();
    Cinebay* bay = Open(false);
    EXPECT_EQ(S_OK, bay->SetTvSystem(TV_PAL));
    EXPECT_EQ(static_cast<DWORD>(TV_NTSC), Settings().tvSystem);
}

// The file-list notices sent to the menu page so far.
int FileListNotices(const RecordingProjectEvents& events) {
    int n = 0;
    // The condition adds 1 or 0. A message counts when its sent flag is set, its number matches
    // and both parameters are zero.
    for (const RecordingProjectEvents::Message& m : events.messages) n += m.sent && m.number == kMsgReloadTemplateLibrary && m.wParam == 0 && m.lParam == 0;
    return n;
}

TEST_F(HostOpsTest, AHostFileJoinsTheFileListAndTheMenuPageHears) {
    // Drops messages from the opening of the project, so the counts below start at zero.
    m_events.Clear();
    const std::wstring first = L"C:\\clips\\first.mpg";
    EXPECT_EQ(S_OK, m_bay->AddHostFile(first.c_str()));
    EXPECT_EQ(std::vector<std::wstring>{first}, m_sim->Project().files);
    EXPECT_EQ(1, m_sim->Project().fileListChanges);
    EXPECT_EQ(1, FileListNotices(m_events));

    m_sim->Log().Script(L"IOXUEngine::SetFileList", E_FAIL);
    EXPECT_EQ(E_FAIL, m_bay->AddHostFile(L"C:\\clips\\second.mpg"));
    EXPECT_EQ(std::vector<std::wstring>{first}, m_sim->Project().files);
    EXPECT_EQ(2, m_sim->Project().fileListChanges) << "the engine hears of a refused file too";
    EXPECT_EQ(2, FileListNotices(m_events));

    // A null path is turned away before the engine is told: both counters stay at 2, unlike the
    // refused second file, which raised them.
    EXPECT_EQ(E_FAIL, m_bay->AddHostFile(nullptr));
    EXPECT_EQ(2, m_sim->Project().fileListChanges);
    EXPECT_EQ(2, FileListNotices(m_events));
}

TEST_F(HostOpsTest, WithoutAnEngineNoFileIsAdded) {
    Close();
    Cinebay* bay = Open(false);
    EXPECT_EQ(E_FAIL, bay->AddHostFile(L"C:\\clips\\first.mpg"));
}

// Three outcomes are kept apart: S_FALSE without titles, S_OK when the current title has the asked
// aspect, and E_UNEXPECTED when it has another one or cannot be determined. The aspects of the two
// titles differ, so moving currentTitle from 1 to 0 reverses the answer and proves that the index
// is followed.
TEST_F(HostOpsTest, TheCurrentTitleIsAskedForItsAspect) {
    EXPECT_EQ(S_FALSE, m_bay->IsCurrentTitle(ASPECT_16_9)) << "no titles";

    AddTitle();
    AddTitle();
    Title(0).info.dwAspect = ASPECT_4_3;
    Title(1).info.dwAspect = ASPECT_16_9;
    m_sim->Project().currentTitle = 1;
    EXPECT_EQ(S_OK, m_bay->IsCurrentTitle(ASPECT_16_9));
    EXPECT_EQ(E_UNEXPECTED, m_bay->IsCurrentTitle(ASPECT_4_3));
    m_sim->Project().currentTitle = 0;
    EXPECT_EQ(S_OK, m_bay->IsCurrentTitle(ASPECT_4_3));
    EXPECT_EQ(L"IOXUTitleList::GetTitleInfo(0, ptr)", m_sim->Log().LastText(L"IOXUTitleList::GetTitleInfo"));

    m_sim->Log().Script(L"IOXUTitleList::GetTitleInfo", E_ACCESSDENIED);
    EXPECT_EQ(E_ACCESSDENIED, m_bay->IsCurrentTitle(ASPECT_4_3)) << "the engine's failure comes back";
    m_sim->Project().currentTitle = -1;
    EXPECT_EQ(E_UNEXPECTED, m_bay->IsCurrentTitle(ASPECT_4_3));
    m_sim->Project().currentTitle = 0;
    m_sim->Hide(IID_IOXUTitleSelection);
    EXPECT_EQ(E_UNEXPECTED, m_bay->IsCurrentTitle(ASPECT_4_3));
    // The selection interface is restored before the title list is hidden, so the last result
    // comes from the missing list alone.
    m_sim->Hide(IID_IOXUTitleSelection, false);
    m_sim->Hide(IID_IOXUTitleList);
    EXPECT_EQ(E_UNEXPECTED, m_bay->IsCurrentTitle(ASPECT_4_3));
}

// The burn checks with the module's language table over a language folder of the test's own.
class BurnLimitTest : public HostOpsTest {
protected:
    BurnLimitTest() {
        const char texts[] =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<content>\n"
            "  <IDS_BURN_EXCEED_TITLE_COUNT>%s%n: at most %d titles, not %d.</IDS_BURN_EXCEED_TITLE_COUNT>\n"
            "  <IDS_BURN_MENU_PAGE_COLLISION>Menu pages overlap (%d%%).</IDS_BURN_MENU_PAGE_COLLISION>\n"
            "</content>\n";
        // The size leaves out the terminating zero of the array, which must not end up in the XML
        // file.
        EXPECT_TRUE(WriteBytes(m_language / L"Reelforge.xml", texts, sizeof(texts) - 1));
        m_table = std::make_unique<CLangStringTable>(m_language.Path().c_str(), 0);
        g_pLangStringTable = m_table.get();
    }
    // The body runs before the members are destroyed, so the global pointer is cleared while the
    // table still exists and does not dangle during the rest of the teardown.
    ~BurnLimitTest() override { g_pLangStringTable = nullptr; }

    // CheckBurnLimits for a project of the type with count titles.
    int Check(LONG discType, LONG count, wchar_t* message, int length) {
        m_sim->Project().discType = discType;
        // Scripts the count as the result of GetTitleCount, so a limit such as 999 is tested
        // without adding titles.
        m_sim->Log().Script(L"IOXUTitleList::GetTitleCount", count);
        return m_bay->CheckBurnLimits(message, length);
    }

    // Declared before the table: members are destroyed in reverse order, so the table goes before
    // the folder it was built on.
    ScratchFolder m_language;
    std::unique_ptr<CLangStringTable> m_table;
};

// Each limit is tested on both sides. For DVD+VR, 48 titles give 0 and leave the buffer alone,
// while 49 give 1 and the text "%s%n: at most 48 titles, not %d.". The first %d alone is filled
// in; the other marks come through as plain characters, so text from the language file must not be
// used as a printf format.
TEST_F(BurnLimitTest, EveryDiscTypeHasItsTitleLimit) {
    struct Case {
        const char* what;
        LONG discType;
        int limit;
    };
    const Case cases[] = {
        {"VCD", DISC_VCD, 98},          {"SVCD", DISC_SVCD, 98},          {"DVD", DISC_DVD, 99},
        {"DVD-VR", DISC_DVD_MINUS_VR, 99}, {"DVD+VR", DISC_DVD_PLUS_VR, 48}, {"DivX", DISC_DIVX, 70},
        {"BDAV", DISC_BDAV, 200},       {"AVCREC", DISC_AVCREC, 200},     {"BDMV", DISC_BDMV, 999},
        {"AVCHD", DISC_AVCHD, 999},     {"MiniDVD", DISC_MINIDVD, 99},    {"none", DISC_NONE, 99},
        {"HD DVD", DISC_HDDVD, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wchar_t message[128];
        wmemset(message, L'#', 128);
        EXPECT_EQ(0, Check(c.discType, c.limit, message, 128));
        EXPECT_EQ(L'#', message[0]) << "nothing to say, nothing written";
        EXPECT_EQ(1, Check(c.discType, c.limit + 1, message, 128));
        const std::wstring want = L"%s%n: at most " + std::to_wstring(c.limit) + L" titles, not %d.";
        EXPECT_STREQ(want.c_str(), message);
    }
}

TEST_F(BurnLimitTest, CollidingMenuPagesStopTheBurnAfterTheTitleLimit) {
    m_sim->Project().pageCollision = true;
    wchar_t message[128];
    EXPECT_EQ(3, Check(DISC_DVD_PLUS_VR, 48, message, 128));
    EXPECT_STREQ(L"Menu pages overlap (%d%%).", message) << "shown as it stands";
    EXPECT_EQ(1, Check(DISC_DVD_PLUS_VR, 49, message, 128)) << "the title limit is told first";

    m_sim->Hide(IID_IOXUMenuAuthoring);
    EXPECT_EQ(0, Check(DISC_DVD, 3, message, 128)) << "no menu interface, no collision";
    // CheckBurnLimits is called directly here, as there is no list left to take a scripted count
    // from.
    m_sim->Hide(IID_IOXUTitleList);
    EXPECT_EQ(0, m_bay->CheckBurnLimits(message, 128)) << "no title list, no titles";
}

TEST_F(BurnLimitTest, TheMessageStaysInsideItsBuffer) {
    EXPECT_EQ(1, Check(DISC_DVD_PLUS_VR, 49, nullptr, 0));
    EXPECT_EQ(1, Check(DISC_DVD_PLUS_VR, 49, nullptr, 64));

    wchar_t message[12];
    wmemset(message, L'#', 12);
    EXPECT_EQ(1, Check(DISC_DVD_PLUS_VR, 49, message, 0));
    EXPECT_EQ(L'#', message[0]) << "a length of 0 is no buffer";
    // Length 11 leaves room for ten characters and the terminating zero at index 10. "%s%n: at m"
    // is exactly ten characters, and index 11 must keep its mark.
    EXPECT_EQ(1, Check(DISC_DVD_PLUS_VR, 49, message, 11));
    EXPECT_STREQ(L"%s%n: at m", message);
    EXPECT_EQ(L'#', message[11]) << "wrote past the length";
}

TEST_F(HostOpsTest, WithoutAnEngineNothingHoldsTheBurnBack) {
    Close();
    Cinebay* bay = Open(false);
    wchar_t message[8] = L"#";
    EXPECT_EQ(0, bay->CheckBurnLimits(message, 8));
    EXPECT_STREQ(L"#", message);
}

// A title fails when its state word is nonzero and its resolution is not SIF; -1 counts like 1.
// Title 0 has state 0 and passes throughout, so a FALSE shows that the check goes on to the second
// title.
TEST_F(HostOpsTest, InterlacedTitleFormatsOtherThanSifHoldTheNextStepBack) {
    EXPECT_TRUE(m_bay->CheckTitleVideoFormats()) << "no titles";
    struct Case {
        const char* what;
        LONG state;
        DWORD resolution;
        BOOL want;
    };
    const Case cases[] = {
        {"progressive 720p", 0, RES_1280X720, TRUE},
        {"progressive full width", 0, RES_FULL_WIDTH, TRUE},
        {"SIF with the state word", 1, RES_SIF, TRUE},
        {"full width with the state word", 1, RES_FULL_WIDTH, FALSE},
        {"1080 with an unset state word", -1, RES_1920X1080, FALSE},
    };
    AddTitle();
    AddTitle();
    Title(0).format.nFormatState = 0;
    Title(0).format.dwResolution = RES_1920X1080;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Title(1).format.nFormatState = c.state;
        Title(1).format.dwResolution = c.resolution;
        EXPECT_EQ(c.want, m_bay->CheckTitleVideoFormats());
    }
    // The last row left a failing title behind, so TRUE here comes from the missing list.
    m_sim->Hide(IID_IOXUTitleList);
    EXPECT_TRUE(m_bay->CheckTitleVideoFormats()) << "no title list, no titles";
}

// Both conditions are needed: each of the two FALSE rows changes just one of them.
TEST_F(HostOpsTest, MemoryCardModeIsAnAvchdDiscOnACard) {
    const struct {
        DWORD discType;
        int capacity;
        BOOL want;
    } cases[] = {
        {DISC_AVCHD, CAP_SD_CARD, TRUE},
        {DISC_AVCHD, CAP_4_7GB, FALSE},
        {DISC_BDMV, CAP_SD_CARD, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.discType << " " << c.capacity);
        m_bay->GetDiscSettings()->discType = c.discType;
        m_bay->SetCapacityCode(c.capacity);
        EXPECT_EQ(c.want, m_bay->IsMemoryCardMode());
    }
}

}  // namespace
}  // namespace rf::test
