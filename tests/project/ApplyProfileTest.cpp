// Applying the quality profile against the simulated engine: what the automatic fit reads of the
// engine, the project format, the SD-card caps and film frame rate, the title runs with their
// progress, and the project aspect.
#include "tests/support/ProfileFixture.h"


#include <utility>

namespace rf::test {
namespace {

using sim::CSimCallLog;

// Ticks in a second: the engine's durations are in units of 100 ns.
constexpr LONGLONG kSecond = 10000000;

// A profile item: rates in bit/s, audio in kbit/s; word 15 marks the quality it came from.
ProfileItem Level(DWORD video, DWORD audioKbps, DWORD resolution, DWORD maximum, DWORD minimum, DWORD mark,
                  DWORD channels = 2) {
    // Sixteen words, those not set below staying 0. In the DVD, BDAV and AVCHD tables the mark is
    // a round base plus the quality, so 305 is quality 5; the BDMV tables number their marks by
    // position instead.
    ProfileItem item(16, 0);
    item[0] = video;
    item[2] = audioKbps;
    item[3] = resolution;
    item[4] = maximum;
    item[5] = minimum;
    item[14] = channels;
    item[15] = mark;
    return item;
}

// The DVD levels HQ, SP, LP, EP and automatic with AC-3 at 192 kbit/s.
std::vector<ProfileItem> DvdLevels() {
    // The maximum tells the levels apart in the fit tests: 8,000,000 points to SP and 6,000,000 to
    // LP. The width does too, 720 for the full-width levels and 352 for LP.
    return {Level(8000000, 192, RES_FULL_WIDTH, 9000000, 3000000, 100),
            Level(5000000, 192, RES_FULL_WIDTH, 8000000, 2000000, 101),
            Level(3000000, 192, RES_HALF_WIDTH, 6000000, 1000000, 102),
            Level(2000000, 192, RES_SIF, 4000000, 500000, 103),
            Level(6000000, 192, RES_FULL_WIDTH, 9000000, 2000000, 104)};
}

struct Report {
    int percent;
    std::wstring text;
};

// The context is the vector to append to and must not be null. The text is copied, so it need not
// outlive the call; a null text becomes an empty string.
void RecordReport(void* context, int percent, const wchar_t* text) {
    static_cast<std::vector<Report>*>(context)->push_back({percent, text ? text : L""});
}

class ApplyProfileTest : public ProfileTest {
protected:
    // The callback is static and outlives the fixture, while the vector it writes to is a member.
    // It has to be taken off before that vector goes, or a later test would report into freed
    // memory.
    ~ApplyProfileTest() override { Cinebay::SetProfileProgressCallback(nullptr, nullptr); }

    // A DVD project with AC-3 on a single-layer disc, NTSC, 4:3.
    Cinebay* OpenDvd(int quality) {
        // The levels are written before Open; the tests that write profile keys of their own keep
        // the same order.
        WriteProfileKey(PrimaryProfileKey(L"DVDProfileAC3"), DvdLevels());
        Cinebay* bay = Open();
        Settings().discType = DISC_DVD;
        Settings().tvSystem = TV_NTSC;
        Settings().audioType = AUDIO_AC3;
        Settings().codecVariant = 0;
        Settings().discDimension = DIM_12CM_SINGLE;
        Settings().videoQuality = static_cast<DWORD>(quality);
        Settings().vqOption = 0;
        Settings().aspect = ASPECT_4_3;
        // The simulated project has a disc type of its own beside the one in the settings, and the
        // two have to agree.
        m_sim->Project().discType = DISC_DVD;
        return bay;
    }
    // What the fit reads: the three durations (ticks), the disc's required size and the titles'
    // share of it.
    void PlayTicks(LONGLONG project, LONGLONG firstPlay, LONGLONG menu, LONGLONG requiredBytes, LONGLONG titleBytes) {
        // Old answers are dropped first, so the cases of a loop do not see each other's values. A
        // test that scripts something else has to do so after this call, or it is lost.
        CSimCallLog& log = m_sim->Log();
        log.ClearScripts();
        log.Script(L"IOXUEngine::GetProjectDuration", project, CSimCallLog::kAlways);
        log.Script(L"IOXUTitleList::GetFirstPlayDuration", firstPlay, CSimCallLog::kAlways);
        log.Script(L"IOXUMenuAuthoring::GetMenuDuration", menu, CSimCallLog::kAlways);
        log.Script(L"IOXUEngine::GetRequiredSize", requiredBytes, CSimCallLog::kAlways);
        log.Script(L"IOXUEngine::GetTitleDataSize", titleBytes, CSimCallLog::kAlways);
    }
    // Play time alone: with both sizes 0 the menus take nothing off the disc.
    void PlayTime(LONGLONG seconds) { PlayTicks(seconds * kSecond, 0, 0, 0, 0); }
    // Adds a title of one minute and returns its index for TitleFormat. The aspect, source width
    // and flag describe the clip itself; the format stays untouched until a profile is applied.
    LONG AddTitle(LONG kind, DWORD aspect, DWORD width = 720, LONG titleFlag = -1) {
        const LONG i = m_sim->Project().AddTitle(L"clip", kind, 60 * kSecond);
        sim::SimTitle* t = m_sim->Project().Title(i);
        t->info.dwAspect = aspect;
        t->info.dwSourceWidth = width;
        t->info.nTitleFlag = titleFlag;
        return i;
    }
    // Like ProjectFormat, a reference into the simulated project and not a copy, so it shows what
    // the latest run wrote.
    const VideoFormat& TitleFormat(LONG i) { return m_sim->Project().Title(i)->format; }
    const VideoFormat& ProjectFormat() { return m_sim->Project().videoFormat; }
    void Record() { Cinebay::SetProfileProgressCallback(RecordReport, &m_reports); }

    // Reports pile up over several runs, so a test that applies the profile again clears them
    // first.
    std::vector<Report> m_reports;
};

// --- The automatic fit ---------------------------------------------------------------------------
// The fit itself is AutoQualityTest's; here: what Cinebay reads of the engine for it.

TEST_F(ApplyProfileTest, AutomaticFitReadsThePlayTimeAndTheMenusOfTheEngine) {
    // The largest LONGLONG; two of them added would wrap to -2.
    constexpr LONGLONG kMax = 0x7FFFFFFFFFFFFFFF;
    struct Case {
        const char* what;
        LONGLONG project, firstPlay, menu;   // ticks
        // Scripted as the aspect source's answer: 1 for the second aspect, 0 for no menus, and 2
        // as a value that is neither.
        LONG usesSecondAspect;               // -1: no aspect source, which counts as menus
        // The menus' space is the first less the second: 400,000,000 - 100,000,000 leaves 300 MB.
        LONGLONG requiredBytes, titleBytes;
        bool menusHidden;
        DWORD wantVideo, wantMax, wantMin, wantWidth;
    };
    // Two hours on a single-layer DVD: 4,515,306 bit/s in all, the LP level. Without menus the
    // reserve is smaller (4,565,249); 300 MB of menus come off the disc (4,215,651).
    const DWORD lp = 4515306 - 192000;
    const DWORD lpNoMenus = 4565249 - 192000;
    const DWORD lpMenus = 4215651 - 192000;
    // Each duration is cut to whole seconds before the sum: 5000 + 1200 + 1000, the last one tick
    // short of 1001, make 7200 and so the rates of two hours. An hour and a half leaves 5,838,227
    // for video, above SP's 5,000,000 but below HQ's 8,000,000. A play time far too long ends at
    // LP's own 3,000,000, not at EP's 2,000,000.
    const Case kCases[] = {
        {"two hours", 7200 * kSecond, 0, 0, -1, 0, 0, false, lp, 6000000, lp / 2, 352},
        {"the three durations in whole seconds", 5000 * kSecond, 1200 * kSecond, 1000 * kSecond + kSecond - 1, -1, 0,
         0, false, lp, 6000000, lp / 2, 352},
        {"no aspect source: the menus' space counts", 7200 * kSecond, 0, 0, -1, 400000000, 100000000, false, lpMenus,
         6000000, lpMenus / 2, 352},
        {"the second aspect: the menus' space counts", 7200 * kSecond, 0, 0, 1, 400000000, 100000000, false,
         lpMenus, 6000000, lpMenus / 2, 352},
        {"no menus: a smaller reserve, their space ignored", 7200 * kSecond, 0, 0, 0, 400000000, 100000000, false,
         lpNoMenus, 6000000, lpNoMenus / 2, 352},
        {"another answer: menus, their space ignored", 7200 * kSecond, 0, 0, 2, 400000000, 100000000, false, lp,
         6000000, lp / 2, 352},
        {"an hour and a half: SP", 5400 * kSecond, 0, 0, -1, 0, 0, false, 6030227 - 192000, 8000000,
         (6030227 - 192000) / 2, 720},
        {"nothing to play: HQ", 0, 0, 0, -1, 0, 0, false, 8000000, 9000000, 4000000, 720},
        {"without the menus' interface nothing is known: HQ", 7200 * kSecond, 0, 0, -1, 0, 0, true, 8000000,
         9000000, 4000000, 720},
        // Summed with a wrap they would give a negative play time and HQ.
        {"durations that would wrap count as far too long", kMax, kMax, 0, -1, 0, 0, false, 3000000, 6000000,
         1500000, 352},
    };
    Cinebay* bay = OpenDvd(VQ_AUTO);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        PlayTicks(c.project, c.firstPlay, c.menu, c.requiredBytes, c.titleBytes);
        // One object and one engine serve all the cases, so each case sets both interfaces, hidden
        // or shown again, instead of relying on the one before.
        m_sim->Hide(IID_IOXUAspectSource, c.usesSecondAspect < 0);
        m_sim->Hide(IID_IOXUMenuAuthoring, c.menusHidden);
        m_sim->AspectSource().usesSecondAspect = c.usesSecondAspect < 0 ? 0 : c.usesSecondAspect;

        bay->ApplyProfile(false);

        // The minimum is half the video rate whichever level is taken: the HQ cases expect
        // 4,000,000, not the 3,000,000 of the HQ item.
        const VideoFormat& f = ProjectFormat();
        EXPECT_EQ(c.wantVideo, f.dwVideoBitRate);
        EXPECT_EQ(c.wantMax, f.dwMaxVideoBitRate);
        EXPECT_EQ(c.wantMin, f.dwMinVideoBitRate);
        EXPECT_EQ(c.wantWidth, f.dwWidth) << "the level's resolution";
        // The format keeps the automatic quality although its rate and width come from a fixed
        // level.
        EXPECT_EQ(static_cast<DWORD>(VQ_AUTO), f.dwVideoQuality);
        EXPECT_EQ(static_cast<DWORD>(VQ_AUTO), Settings().videoQuality) << "the choice lives in the entry only";
    }
}

TEST_F(ApplyProfileTest, MenuSizesThatWouldWrapCountAsAFullDisc) {
    // BDAV keeps whatever rate fits, so the space the menus leave shows in the project format.
    WriteProfileKey(PrimaryProfileKey(L"BDAVProfileMP2LPCM"),
                    {Level(8000000, 1536, RES_FULL_WIDTH, 0, 0, 200), Level(18000000, 1536, RES_1440X1080, 0, 0, 205),
                     Level(24000000, 1536, RES_1920X1080, 0, 0, 206)});
    Cinebay* bay = Open();
    Settings().discType = DISC_BDAV;
    Settings().audioType = AUDIO_LPCM;
    Settings().discDimension = DIM_12CM_SINGLE;
    Settings().videoQuality = VQ_AUTO;
    // Without an aspect source the menus count, and so does their space.
    m_sim->Hide(IID_IOXUAspectSource);
    struct Case {
        const char* what;
        LONGLONG requiredBytes, titleBytes;
        DWORD wantVideo;
    };
    // After 1,536,000 for LPCM the first case leaves 21,224,650 for video, a rate no item holds.
    // In the second, the largest LONGLONG less -1 is 2 to the 63rd, one past what the type can
    // hold.
    const Case kCases[] = {
        {"300 MB of menus", 400000000, 100000000, 22760650 - 1536000},
        // Wrapped, the difference would be a vast negative size and the rate the 32-bit top.
        {"a difference past 64 bits: the HQ level's rate", 0x7FFFFFFFFFFFFFFF, -1, 8000000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        PlayTicks(7200 * kSecond, 0, 0, c.requiredBytes, c.titleBytes);
        bay->ApplyProfile(false);
        EXPECT_EQ(c.wantVideo, ProjectFormat().dwVideoBitRate);
        EXPECT_EQ(1920u, ProjectFormat().dwWidth) << "the HD level";
    }
}

// --- The project format ------------------------------------------------------------------------

TEST_F(ApplyProfileTest, TheSelectedEntryBecomesTheProjectFormatWithItsProgress) {
    Cinebay* bay = OpenDvd(VQ_SP);
    Settings().tvSystem = TV_PAL;
    Settings().aspect = ASPECT_16_9;
    // Marks three fields that no profile item fills, so the checks below can tell a merge into the
    // engine's format from a fresh format written over it.
    VideoFormat engine;
    engine.engine0[3] = 0x5A;
    engine.fltFrameRate = 25.0f;
    engine.nFormatState = 7;
    m_sim->Project().videoFormat = engine;
    Record();

    // With false the titles are left alone; the run still adjusts the project format and reports
    // four steps.
    bay->ApplyProfile(false);

    const VideoFormat& f = ProjectFormat();
    EXPECT_EQ(5000000u, f.dwVideoBitRate);
    EXPECT_EQ(0u, f.dwEncoderSetting);
    EXPECT_EQ(192u, f.dwAudioBitRate);
    EXPECT_EQ(8000000u, f.dwMaxVideoBitRate);
    EXPECT_EQ(2000000u, f.dwMinVideoBitRate);
    EXPECT_EQ(static_cast<DWORD>(AUDIOTYPE_AC3), f.dwAudioType);
    EXPECT_EQ(2u, f.dwAudioChannels);
    EXPECT_EQ(static_cast<DWORD>(CODEC_MPEG2), f.dwVideoCodec);
    EXPECT_EQ(720u, f.dwWidth);
    // Full width gives 720 x 576 here because the project is PAL.
    EXPECT_EQ(576u, f.dwHeight);
    EXPECT_EQ(static_cast<DWORD>(RES_FULL_WIDTH), f.dwResolution);
    EXPECT_EQ(static_cast<DWORD>(VQ_SP), f.dwVideoQuality);
    EXPECT_EQ(1u, f.dwAspect);
    EXPECT_EQ(0x5A, f.engine0[3]) << "the rest stays the engine's";
    EXPECT_EQ(25.0f, f.fltFrameRate);
    EXPECT_EQ(7, f.nFormatState);
    // The TV system is given to the engine by a call of its own, beside the format.
    EXPECT_EQ(L"IOXUEngine::SetTvSystem(1)", m_sim->Log().LastText(L"IOXUEngine::SetTvSystem"));
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUTitleList::SetTitleVideoFormat"));

    ASSERT_EQ(4u, m_reports.size());
    const std::pair<int, const wchar_t*> kWant[] = {
        {10, L"Adjust profile setting"}, {25, L"Adjust project profile"}, {90, L"Ready to complete"},
        {100, L"Ready to complete"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(kWant[i].first, m_reports[i].percent);
        EXPECT_EQ(kWant[i].second, m_reports[i].text);
    }

    // Block reduction replaces the entry's encoder setting; a callback without a context hears
    // nothing.
    const BOOL on = TRUE;
    // A stored setting that outlasts the object, so it is put back to FALSE at the end. Only
    // EXPECT checks stand in between; an ASSERT that failed there would leave the test before the
    // reset.
    g_regBlockReduceChecked.Set(&on);
    m_reports.clear();
    Cinebay::SetProfileProgressCallback(RecordReport, nullptr);
    bay->ApplyProfile(false);
    EXPECT_EQ(8u, ProjectFormat().dwEncoderSetting);
    EXPECT_TRUE(m_reports.empty());
    const BOOL off = FALSE;
    g_regBlockReduceChecked.Set(&off);
}

TEST_F(ApplyProfileTest, AnAutomaticProjectGetsTheFittedRateAndQualityFour) {
    Cinebay* bay = OpenDvd(VQ_AUTO);
    // With the aspect source hidden the menus count, so the larger reserve applies: 4,515,306 in
    // all and not the 4,565,249 of a disc without menus.
    m_sim->Hide(IID_IOXUAspectSource);
    PlayTime(7200);
    bay->ApplyProfile(false);
    EXPECT_EQ(4515306u - 192000u, ProjectFormat().dwVideoBitRate);
    EXPECT_EQ(static_cast<DWORD>(VQ_AUTO), ProjectFormat().dwVideoQuality);
    EXPECT_EQ(352u, ProjectFormat().dwWidth) << "the LP level's resolution";
}

TEST_F(ApplyProfileTest, SdCardCapsApplyToAvchdAtThe1440AndHdQualitiesOnly) {
    struct Case {
        int quality, discType, capacity, audio;
        DWORD wantVideo, wantMax;
    };
    // The first three rows are capped, LPCM with a lower video rate than the two AC-3 kinds. Each
    // of the other four differs from the first row in one thing, the audio, the capacity, the
    // quality or the disc type, and that alone must switch the cap off.
    const Case kCases[] = {
        {VQ_HD, DISC_AVCHD, CAP_SD_CARD, AUDIO_LPCM, 22000000, 23300000},
        {VQ_HD_1440, DISC_AVCHD, CAP_SD_CARD, AUDIO_AC3, 22500000, 23300000},
        {VQ_HD, DISC_AVCHD, CAP_SD_CARD, AUDIO_AC3_51, 22500000, 23300000},
        {VQ_HD, DISC_AVCHD, CAP_SD_CARD, AUDIO_MPEG, 1, 2},
        {VQ_HD, DISC_AVCHD, CAP_4_7GB, AUDIO_LPCM, 1, 2},
        {VQ_LP, DISC_AVCHD, CAP_SD_CARD, AUDIO_LPCM, 1, 2},
        {VQ_HD, DISC_BDMV, CAP_SD_CARD, AUDIO_LPCM, 1, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.quality << "/" << c.discType << "/" << c.capacity << "/" << c.audio);
        VideoFormat f;
        // 1 and 2 are marks for untouched rates. They also show that the cap sets the rates and
        // does not merely limit them: a rate of 1 is raised to 22,000,000.
        f.dwVideoBitRate = 1;
        f.dwMaxVideoBitRate = 2;
        ApplySdCardBitrateCap(c.quality, c.discType, c.capacity, c.audio, &f);
        EXPECT_EQ(c.wantVideo, f.dwVideoBitRate);
        EXPECT_EQ(c.wantMax, f.dwMaxVideoBitRate);
    }
    // A null format must simply be passed over; getting past the call is the whole check.
    ApplySdCardBitrateCap(VQ_HD, DISC_AVCHD, CAP_SD_CARD, AUDIO_LPCM, nullptr);
}

TEST_F(ApplyProfileTest, AvchdOnAnSdCardCapsTheProjectAndEveryTitleAtFilmRate) {
    // AVCHD items fill qualities 0, 5, 6, 2, 3; the HD level is 1080 at 23.976 frames.
    WriteProfileKey(PrimaryProfileKey(L"AVCHDProfileLPCM"),
                    {Level(5000000, 1536, RES_FULL_WIDTH, 9000000, 0, 300),
                     Level(12000000, 1536, RES_1440X1080, 16000000, 0, 305),
                     Level(15000000, 1536, RES_1920X1080_B, 17000000, 0, 306)});
    Cinebay* bay = Open();
    Settings().discType = DISC_AVCHD;
    Settings().codecVariant = 1;
    Settings().audioType = AUDIO_LPCM;
    Settings().discDimension = DIM_SMALL;
    Settings().videoQuality = VQ_HD;
    // The capacity goes in through the object and not through the settings, and it is what
    // switches the cap on and off in this test.
    bay->SetCapacityCode(CAP_SD_CARD);
    m_sim->Project().discType = DISC_AVCHD;
    // A rate other than the film rate, so that the change to 23.976 shows.
    m_sim->Project().videoFormat.fltFrameRate = 29.97f;
    // The flag 1 must reach the title's format as it is; the next title has the default of -1,
    // which must arrive as 0.
    AddTitle(0, 0, 1920, 1);
    AddTitle(2, 0);

    bay->ApplyProfile(true);

    const VideoFormat& p = ProjectFormat();
    // The entry holds 15,000,000 and 17,000,000, so the card's figures raise both rates here.
    EXPECT_EQ(22000000u, p.dwVideoBitRate);
    EXPECT_EQ(23300000u, p.dwMaxVideoBitRate);
    EXPECT_EQ(23.976f, p.fltFrameRate);
    EXPECT_EQ(0, p.nFormatState);
    EXPECT_EQ(1920u, p.dwWidth);
    EXPECT_EQ(1080u, p.dwHeight);
    for (LONG i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const VideoFormat& t = TitleFormat(i);
        EXPECT_EQ(22000000u, t.dwVideoBitRate);
        EXPECT_EQ(23300000u, t.dwMaxVideoBitRate);
        EXPECT_EQ(23.976f, t.fltFrameRate);
        EXPECT_EQ(0, t.nFormatState);
    }
    EXPECT_EQ(1u, TitleFormat(0).dwTitleFlag);
    EXPECT_EQ(0u, TitleFormat(1).dwTitleFlag);

    // The same project on a 4.7 GB disc keeps the entry's rates.
    bay->SetCapacityCode(CAP_4_7GB);
    // Applied again to the same project and titles: the rates are taken from the entry anew, so
    // the card's figures do not stick.
    bay->ApplyProfile(true);
    EXPECT_EQ(15000000u, ProjectFormat().dwVideoBitRate);
    EXPECT_EQ(17000000u, ProjectFormat().dwMaxVideoBitRate);
    EXPECT_EQ(15000000u, TitleFormat(0).dwVideoBitRate);
}

TEST_F(ApplyProfileTest, TheVirtualSpeakerModeFollowsTheRoomExceptWithSurroundAudio) {
    // The audio type picks the profile key, so 5.1 and LPCM each need one; OpenDvd writes the
    // plain AC-3 key.
    WriteProfileKey(PrimaryProfileKey(L"DVDProfileAC3_6ch"), DvdLevels());
    WriteProfileKey(PrimaryProfileKey(L"DVDProfileLPCM"), DvdLevels());
    Cinebay* bay = OpenDvd(VQ_HQ);
    Settings().audioType = AUDIO_AC3_51;
    Settings().virtualSpeaker = 1;
    Settings().speakerRoom = 1;
    // 9 is none of the modes expected here, so the 0 below proves that the mode was written and
    // not just left alone.
    m_sim->Project().videoFormat.dwVirtualSpeaker = 9;
    bay->ApplyProfile(false);
    EXPECT_EQ(0u, ProjectFormat().dwVirtualSpeaker) << "AC-3 5.1";

    Settings().audioType = AUDIO_LPCM;
    Settings().speakerRoom = 0;
    bay->ApplyProfile(false);
    EXPECT_EQ(1u, ProjectFormat().dwVirtualSpeaker) << "living room";
    Settings().speakerRoom = 1;
    bay->ApplyProfile(false);
    EXPECT_EQ(2u, ProjectFormat().dwVirtualSpeaker) << "theater";

    // The pair last given is not given again.
    m_sim->Project().videoFormat.dwVirtualSpeaker = 9;
    bay->ApplyProfile(false);
    EXPECT_EQ(9u, ProjectFormat().dwVirtualSpeaker);
}

// --- The title runs ----------------------------------------------------------------------------

TEST_F(ApplyProfileTest, TitleProgressEndsWhereTheTitleCountSays) {
    struct Case {
        int titles;
        int wantEnd;
    };
    // The end is 45 plus two for each title, up to 22 titles: 10 give 65 and 22 give 89. From
    // there it stays at 89, below the 90 of the next step. With no titles there is still one
    // report, at 45.
    const Case kCases[] = {{0, 45}, {1, 47}, {10, 65}, {11, 67}, {21, 87}, {22, 89}, {40, 89}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.titles);
        Cinebay* bay = OpenDvd(VQ_SP);
        for (int i = 0; i < c.titles; ++i) AddTitle(0, 0);
        m_reports.clear();
        Record();
        bay->ApplyProfile(true);

        std::vector<int> titleReports;
        // Picked out by their text, because the reports of the other steps share the list.
        for (const Report& r : m_reports)
            if (r.text == L"Adjust title profile") titleReports.push_back(r.percent);
        ASSERT_EQ(static_cast<size_t>(c.titles < 1 ? 1 : c.titles), titleReports.size());
        EXPECT_EQ(c.wantEnd, titleReports.back());
        // Equal neighbours are allowed, so many titles can share a percentage, but progress must
        // not run backwards.
        for (size_t i = 1; i < titleReports.size(); ++i) EXPECT_LE(titleReports[i - 1], titleReports[i]);
        EXPECT_GT(titleReports.front(), 36);
        // An ASSERT, because the checks below index the list from both ends.
        ASSERT_GE(m_reports.size(), 5u);
        EXPECT_EQ(0, m_reports[0].percent);
        EXPECT_EQ(15, m_reports[1].percent);
        EXPECT_EQ(35, m_reports[2].percent);
        EXPECT_EQ(L"Adjust firstplay profile", m_reports[2].text);
        EXPECT_EQ(90, m_reports[m_reports.size() - 2].percent);
        EXPECT_EQ(100, m_reports.back().percent);
        // The next case opens a new object on the same simulated project, so this one is closed
        // and its titles are removed; otherwise the counts would add up.
        Close();
        m_sim->Project().titles.clear();
    }
}

TEST_F(ApplyProfileTest, AFixedDvdQualityGivesEveryTitleItsRecordWithItsOwnAspect) {
    Cinebay* bay = OpenDvd(VQ_SP);
    // The project's first aspect stays 4:3 and the second is 16:9. With the engine's answer of 1
    // the second one is in force, so a title that takes the project aspect can be told from one
    // that keeps its own 4:3.
    Settings().altAspect = ASPECT_16_9;
    m_sim->AspectSource().usesSecondAspect = 1;
    AddTitle(0, 1);
    AddTitle(1, 0);
    AddTitle(2, 0);   // slide show: the effective project aspect, here the second one
    AddTitle(4, 0);
    AddTitle(3, 1);   // left alone
    bay->ApplyProfile(true);

    EXPECT_EQ(5000000u, TitleFormat(0).dwVideoBitRate);
    // Kinds 0 and 1 keep the aspect of their own clip: 1 here and 0 for the next title.
    EXPECT_EQ(1u, TitleFormat(0).dwAspect);
    EXPECT_EQ(5000000u, TitleFormat(1).dwVideoBitRate);
    EXPECT_EQ(0u, TitleFormat(1).dwAspect);
    EXPECT_EQ(1u, TitleFormat(2).dwAspect);
    EXPECT_EQ(1u, m_sim->Project().Title(2)->info.dwAspect) << "the slide show's own record too";
    // Kind 4 takes the project aspect as the slide show does: its clip was added with 0.
    EXPECT_EQ(1u, TitleFormat(3).dwAspect);
    // The title of kind 3 still has the rate 0 it was added with.
    EXPECT_EQ(0u, TitleFormat(4).dwVideoBitRate);
    EXPECT_EQ(L"IOXUTitleList::GetTitle(3, 6)", m_sim->Log().LastText(L"IOXUTitleList::GetTitle"));
    // Five titles but four writes: the one of kind 3 gets none.
    EXPECT_EQ(4u, m_sim->Log().Count(L"IOXUTitleList::SetTitleVideoFormat"));
}

TEST_F(ApplyProfileTest, AHalfD1TitleTakesHqWithoutPassingItOnToTheTitlesAfterIt) {
    Cinebay* bay = OpenDvd(VQ_AUTO);
    m_sim->Hide(IID_IOXUAspectSource);
    PlayTime(7200);
    // Both the width of 352 and the 16:9 aspect are needed for the HQ record; the last title has
    // the width alone and the third the aspect alone.
    AddTitle(0, 1, 352);   // half-D1, 16:9
    AddTitle(0, 0);
    AddTitle(1, 1);
    AddTitle(0, 0, 352);   // 352 wide but 4:3: an ordinary title
    bay->ApplyProfile(true);

    const DWORD fitted = 4515306u - 192000u;
    EXPECT_EQ(8000000u, TitleFormat(0).dwVideoBitRate) << "the HQ record";
    EXPECT_EQ(1u, TitleFormat(0).dwAspect);
    // The fitted 4,323,306 must be back after the HQ title. The width of 352 comes from the LP
    // level: two of these clips are 720 wide. The aspect still follows each clip.
    for (LONG i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fitted, TitleFormat(i).dwVideoBitRate) << "the project format again";
        EXPECT_EQ(352u, TitleFormat(i).dwWidth);
        EXPECT_EQ(m_sim->Project().Title(i)->info.dwAspect, TitleFormat(i).dwAspect);
    }
}

TEST_F(ApplyProfileTest, PlusVrTitlesTakeTheProjectAspect) {
    WriteProfileKey(PrimaryProfileKey(L"EDVDpVRProfileAC3"), DvdLevels());
    Cinebay* bay = Open();
    Settings().discType = DISC_DVD_PLUS_VR;
    Settings().audioType = AUDIO_AC3;
    Settings().discDimension = DIM_12CM_SINGLE;
    Settings().videoQuality = VQ_HQ;
    // Both clips are added as 4:3, so an aspect of 1 in a title can only have come from the
    // project.
    Settings().aspect = ASPECT_16_9;
    m_sim->Project().discType = DISC_DVD_PLUS_VR;
    AddTitle(0, 0);
    AddTitle(2, 0);
    Record();
    bay->ApplyProfile(true);
    EXPECT_EQ(1u, ProjectFormat().dwAspect);
    EXPECT_EQ(1u, TitleFormat(0).dwAspect) << "not its own";
    EXPECT_EQ(8000000u, TitleFormat(0).dwVideoBitRate);
    // The slide show's own record is changed too, not just its format.
    EXPECT_EQ(1u, m_sim->Project().Title(1)->info.dwAspect);
    // This disc type goes through its titles without the per-title progress step.
    for (const Report& r : m_reports) EXPECT_NE(L"Adjust title profile", r.text);
}

TEST_F(ApplyProfileTest, BdmvAtTheHighBitRateGivesEveryKindTheSameRecord) {
    // BDMV items fill qualities 0, 5, 6, 2, 3, 1, 7.
    std::vector<ProfileItem> items;
    // The rates run from 1,000,000 to 7,000,000 in the order of the items. The seventh item fills
    // quality 7, the one chosen below, so a rate of 7,000,000 proves that the right item was
    // found.
    for (DWORD i = 0; i < 7; ++i) items.push_back(Level(1000000 * (i + 1), 256, RES_1920X1080, 40000000, 0, 400 + i));
    WriteProfileKey(PrimaryProfileKey(L"BDMVProfileMP4AC3"), items);
    Cinebay* bay = Open();
    Settings().discType = DISC_BDMV;
    Settings().codecVariant = 1;
    Settings().audioType = AUDIO_AC3;
    Settings().discDimension = DIM_12CM_SINGLE;
    Settings().videoQuality = VQ_HD_HI_BITRATE;
    m_sim->Project().discType = DISC_BDMV;
    // Kind 3 is among them: a fixed DVD quality leaves it alone, but here it gets the record like
    // the rest.
    for (LONG kind : {0, 2, 4, 3, 7}) AddTitle(kind, 0);
    bay->ApplyProfile(true);
    for (LONG i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(7000000u, TitleFormat(i).dwVideoBitRate);
        // No film rate here: the SD-card run sets the state to 0 and the frame rate to 23.976
        // instead.
        EXPECT_EQ(-1, TitleFormat(i).nFormatState);
        EXPECT_EQ(0.0f, TitleFormat(i).fltFrameRate);
    }
    // The clip was added with aspect 0, so the 1 is not its own.
    EXPECT_EQ(1u, TitleFormat(0).dwAspect) << "the record's own aspect";
}

TEST_F(ApplyProfileTest, TitleRunsStopWithoutTheirInterfaces) {
    Cinebay* bay = OpenDvd(VQ_SP);
    AddTitle(0, 0);
    // Without the timeline no title may be written, though the titles are there; the project
    // format does not depend on it.
    m_sim->Hide(IID_IOXUTimeline);
    bay->ApplyProfile(true);
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUTitleList::SetTitleVideoFormat"));
    EXPECT_EQ(5000000u, ProjectFormat().dwVideoBitRate) << "the project format still";
}

// --- The project aspect ------------------------------------------------------------------------

class AspectTest : public ApplyProfileTest {
protected:
    // The aspect posts to the menu page since the last call.
    int AspectPosts() {
        // Counts posted messages and not sent ones, and just those with both parameters 0. The
        // whole list is then cleared, other messages included, so a test has to call this after
        // each step it wants to count alone.
        int n = 0;
        for (const RecordingProjectEvents::Message& m : m_events.messages)
            if (!m.sent && m.number == kMsgRefreshCommunity && m.wParam == 0 && m.lParam == 0) ++n;
        m_events.messages.clear();
        return n;
    }
};

TEST_F(AspectTest, SetAspectRatioWritesTheEngineAndTheSettingAndTellsTheMenuPage) {
    Cinebay* bay = OpenDvd(VQ_SP);
    AddTitle(0, 0);
    // Emptied first, so that anything found in it later was written by the call.
    m_sim->Project().discSetting.clear();
    // The second argument skips the profile: the aspect reaches the engine and the setting, but no
    // title is written.
    EXPECT_EQ(1, bay->SetAspectRatio(ASPECT_16_9, true));
    EXPECT_EQ(1u, ProjectFormat().dwAspect);
    EXPECT_EQ(1, bay->GetAspectRatio());
    EXPECT_EQ(1, bay->IsWideAspect());
    EXPECT_FALSE(m_sim->Project().discSetting.empty()) << "the project setting is written";
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUTitleList::SetTitleVideoFormat")) << "the profile is skipped";
    EXPECT_EQ(1, AspectPosts());

    EXPECT_EQ(0, bay->SetAspectRatio(ASPECT_16_9, false)) << "already 16:9";
    // 2 is neither of the two aspects and is turned down just like the one already set; neither
    // call may post to the menu page.
    EXPECT_EQ(0, bay->SetAspectRatio(2, false));
    EXPECT_EQ(0, AspectPosts());

    EXPECT_EQ(1, bay->SetAspectRatio(ASPECT_4_3, false));
    EXPECT_EQ(5000000u, TitleFormat(0).dwVideoBitRate) << "the profile is applied with titles";
    EXPECT_EQ(1, AspectPosts());

    // A failed engine write still changes the setting but applies no profile.
    m_sim->Log().Script(L"IOXUEngine::SetVideoFormat", E_FAIL);
    // A mark for the title's rate: had the profile run, it would be 5,000,000 again.
    m_sim->Project().Title(0)->format.dwVideoBitRate = 1;
    // The result is still 1 and the menu page is still told. SetProjectAspectRatio differs here:
    // it returns the engine's error and keeps the old setting.
    EXPECT_EQ(1, bay->SetAspectRatio(ASPECT_16_9, false));
    EXPECT_EQ(1, bay->GetAspectRatio());
    EXPECT_EQ(1u, TitleFormat(0).dwVideoBitRate);
    EXPECT_EQ(1, AspectPosts());
}

TEST_F(AspectTest, SetAspectRatioWithoutAnEngineChangesNothing) {
    // Opened without an engine: the call gives 0, the aspect stays 4:3 and nothing is posted.
    Cinebay* bay = Open(false);
    EXPECT_EQ(0, bay->SetAspectRatio(ASPECT_16_9, false));
    EXPECT_EQ(0, bay->GetAspectRatio());
    EXPECT_EQ(0, AspectPosts());
}

TEST_F(AspectTest, SetProjectAspectRatioLeavesADiscTypeThatCannotCarryIt) {
    std::vector<ProfileItem> items;
    for (DWORD i = 0; i < 7; ++i) items.push_back(Level(1000000 * (i + 1), 256, RES_1920X1080, 40000000, 0, 400 + i));
    WriteProfileKey(PrimaryProfileKey(L"BDMVProfileMP4AC3"), items);
    // OpenDvd also writes the DVD levels, which the project needs once the change of aspect has
    // moved it to DVD.
    Cinebay* bay = OpenDvd(VQ_HQ);
    Settings().discType = DISC_BDMV;
    Settings().codecVariant = 1;
    Settings().videoQuality = VQ_HD;
    Settings().aspect = ASPECT_16_9;
    m_sim->Project().discType = DISC_BDMV;
    ASSERT_EQ(S_OK, bay->SaveProjectSetting()) << "the record the commit takes in again";
    // Both clips are 16:9, so each has to be set back by a SetItemWide call of its own.
    AddTitle(0, 1);
    AddTitle(0, 1);

    // BDMV does not go with 4:3, so the disc type becomes DVD together with the aspect. The change
    // is posted to the menu page once, not once for each title.
    EXPECT_EQ(S_OK, bay->SetProjectAspectRatio(ASPECT_4_3, true));
    EXPECT_EQ(static_cast<DWORD>(DISC_DVD), Settings().discType);
    EXPECT_EQ(0u, Settings().aspect);
    EXPECT_EQ(0u, ProjectFormat().dwAspect);
    EXPECT_EQ(L"IOXUMediaList::SetItemWide(0, 0)", m_sim->Log().LastText(L"IOXUMediaList::SetItemWide"));
    EXPECT_EQ(2u, m_sim->Log().Count(L"IOXUMediaList::SetItemWide"));
    EXPECT_EQ(1, AspectPosts());

    // The same aspect again only reaches the engine.
    EXPECT_EQ(S_OK, bay->SetProjectAspectRatio(ASPECT_4_3, true));
    EXPECT_EQ(0, AspectPosts());

    // A refused write changes nothing else.
    m_sim->Log().Script(L"IOXUEngine::SetVideoFormat", E_FAIL);
    // The engine is written before the setting, and its error is handed back as it is.
    EXPECT_EQ(E_FAIL, bay->SetProjectAspectRatio(ASPECT_16_9, true));
    EXPECT_EQ(0u, Settings().aspect);
    EXPECT_EQ(0, AspectPosts());
}

TEST_F(AspectTest, OnlyUnsuitedPairsSwitchToDvd) {
    Cinebay* bay = Open();
    struct Case {
        int discType, aspect, want;
    };
    // 16:9 moves VCD, SVCD, MiniDVD and DivX to DVD; 4:3 does the same to BDAV, BDMV, AVCHD and
    // AVCREC. The other rows are pairs that suit each other and must keep their disc type.
    const Case kCases[] = {
        {DISC_VCD, 1, DISC_DVD},    {DISC_SVCD, 1, DISC_DVD},     {DISC_MINIDVD, 1, DISC_DVD},
        {DISC_DIVX, 1, DISC_DVD},   {DISC_VCD, 0, DISC_VCD},      {DISC_BDAV, 0, DISC_DVD},
        {DISC_BDMV, 0, DISC_DVD},   {DISC_AVCHD, 0, DISC_DVD},    {DISC_AVCREC, 0, DISC_DVD},
        {DISC_BDMV, 1, DISC_BDMV},  {DISC_HDDVD, 0, DISC_HDDVD},  {DISC_DVD_PLUS_VR, 1, DISC_DVD_PLUS_VR},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.discType << "/" << c.aspect);
        Settings().discType = static_cast<DWORD>(c.discType);
        // The project starts from the opposite aspect, so the call is a real change; asking for
        // the aspect already set reaches the engine and nothing else.
        Settings().aspect = static_cast<DWORD>(c.aspect == ASPECT_4_3 ? ASPECT_16_9 : ASPECT_4_3);
        // The engine's disc type is set anew as well, since the case before may have left it at
        // DVD.
        m_sim->Project().discType = c.discType;
        ASSERT_EQ(S_OK, bay->SaveProjectSetting()) << "the record the commit takes in again";
        EXPECT_EQ(S_OK, bay->SetProjectAspectRatio(c.aspect, false));
        EXPECT_EQ(static_cast<DWORD>(c.want), Settings().discType);
        EXPECT_EQ(c.want, m_sim->Project().discType) << "a switch reaches the engine too";
    }
}

}  // namespace
}  // namespace rf::test
