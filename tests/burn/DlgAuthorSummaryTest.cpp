// The production summary on the simulated engine and the shipped layout: its size, capacity and
// profile texts, the recorder it finds (the remembered one first, attached again while busy),
// the medium's capacity (through the format writer where the engine needs one), the memory
// card, the missing burning engine and a layout without the profile value.
#include "burn/DlgAuthorSummary.h"

#include "burn/DiscBurnPanel.h"
#include "core/LangStringTable.h"
#include "core/Paths.h"
#include "core/TimeCode.h"
#include "project/Cinebay.h"
#include "project/DiscSettings.h"
#include "tests/burn/BurnDialogFixture.h"
#include "tests/support/FakeBurnWait.h"
#include "tests/support/FakeDriveSystem.h"
#include "tests/support/Scratch.h"

#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>

namespace {

using rf::test::Str;

std::wstring Lang(LPCWSTR name) { return Str(LangText(name)); }

// The language texts of names joined by ", ".
std::wstring Joined(std::initializer_list<LPCWSTR> names) {
    std::wstring text;
    for (LPCWSTR name : names) {
        if (!text.empty()) text += L", ";
        text += Lang(name);
    }
    return text;
}

std::wstring Mb(long long n) { return std::to_wstring(n) + L" " + Lang(L"IDS_UNIT_MB"); }

// KB are used up to and including 1024, and MB while their count fits in 32 bits. Fractions are
// dropped: 1025 KB show as 1 MB, and 250000000000 bytes divided by 1048576 are 238418.6, shown as
// 238418. At 2^32 MB the text moves on to GB, divided by 1024.
TEST(SummaryTextsTest, SizesStayInMegabytesUpToThirtyTwoBitsOfThem) {
    const struct {
        ULONGLONG bytes;
        std::wstring text;
    } cases[] = {
        {512ULL * 1024, L"512 " + Lang(L"IDS_UNIT_KB")},
        {1024ULL * 1024, L"1024 " + Lang(L"IDS_UNIT_KB")},          // 1024 KB is still KB
        {1025ULL * 1024, L"1 " + Lang(L"IDS_UNIT_MB")},
        {250000000000ULL, L"238418 " + Lang(L"IDS_UNIT_MB")},       // 250 GB, not in GB
        {0x100000000ULL * 1024 * 1024, L"4194304 " + Lang(L"IDS_UNIT_GB")},  // 2^32 MB
        {0, L"0 " + Lang(L"IDS_UNIT_KB")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, Str(FormatSummarySize(c.bytes))) << c.bytes;
}

// Sectors are 2048 bytes, so 512 make a binary megabyte: 359846 sectors are 702 MB, the rest
// dropped, and types 1, 2 and 4 show that as it is. For type 32 the whole megabytes are converted
// to decimal ones and rounded. Fewer than 512 sectors or a negative count give 0.
TEST(SummaryTextsTest, CdMediaCountBinaryMegabytesTheOthersDecimalRounded) {
    EXPECT_EQ(4700, SummaryCapacityMB(32, 2295104));  // 4482 x 1.048576 = 4699.8
    EXPECT_EQ(702, SummaryCapacityMB(2, 359846));
    EXPECT_EQ(702, SummaryCapacityMB(1, 359846));
    EXPECT_EQ(702, SummaryCapacityMB(4, 359846));
    EXPECT_EQ(0, SummaryCapacityMB(32, 511));
    EXPECT_EQ(0, SummaryCapacityMB(32, -5));
}

TEST(SummaryTextsTest, TheProfileFollowsTheEngineKindAndTheProjectSettings) {
    const struct {
        LONG engineDisc;
        // As the rows show, tv 0 is NTSC and 1 PAL; quality 0 is HQ, 1 SP, 3 EP and 4 automatic;
        // audio 0 is LPCM, 1 AC3, 2 MP3 or MPEG and 3 DDSC51. The codec text appears in the rows
        // with engine discs 8, 10 and 11, and for 8 and 11 an SD text that follows the tv system
        // takes the place of the quality.
        DWORD projectDisc, quality, audio, tv, codec;
        std::wstring text;
    } cases[] = {
        // DivX has no kind text: the quality comes first; MP3 because the project is DivX.
        {7, 7, 0, 2, 0, 0, Joined({L"IDS_HQ", L"IDS_MP3", L"IDS_NTSC"})},
        // The project's own disc type decides MP3 against MPEG, not the engine's.
        {7, 1, 0, 2, 0, 0, Joined({L"IDS_HQ", L"IDS_MPEG", L"IDS_NTSC"})},
        {1, 1, 1, 1, 1, 0, Joined({L"IDS_DVD", L"IDS_SP", L"IDS_AC3", L"IDS_PAL"})},
        // No kind for code 4: neither kind nor quality, the line starts with the separator.
        {4, 1, 0, 0, 0, 0, L", " + Joined({L"IDS_LPCM", L"IDS_NTSC"})},
        {10, 10, 0, 1, 0, 1, Joined({L"IDS_BDMV", L"IDS_HQ", L"IDS_AC3", L"IDS_TYPE_MPEG4", L"IDS_NTSC"})},
        {11, 11, 0, 1, 1, 0, Joined({L"IDS_AVCHD", L"IDS_SD_PAL", L"IDS_AC3", L"IDS_TYPE_MPEG2", L"IDS_PAL"})},
        {8, 8, 0, 3, 0, 0, Joined({L"IDS_BDAV", L"IDS_SD_NTSC", L"IDS_DDSC51", L"IDS_TYPE_MPEG2", L"IDS_NTSC"})},
        // An unknown audio type adds nothing, not even its separator.
        {5, 5, 3, 9, 0, 0, Joined({L"IDS_DVDPVR", L"IDS_EP", L"IDS_NTSC"})},
        {6, 6, 4, 0, 1, 0, Joined({L"IDS_DVDMVR", L"IDS_AUTO", L"IDS_LPCM", L"IDS_PAL"})},
    };
    for (const auto& c : cases) {
        DiscSettings settings;
        settings.discType = c.projectDisc;
        settings.videoQuality = c.quality;
        settings.audioType = c.audio;
        settings.tvSystem = c.tv;
        settings.codecVariant = c.codec;
        EXPECT_EQ(c.text, Str(BuildSummaryProfileText(c.engineDisc, settings))) << "engine disc " << c.engineDisc;
    }
}

// Runs the real summary dialog against two simulated recorders and compares the texts its controls
// show. A test that does not call PrepareBurningEngine sees the dialog as it is without a burning
// engine.
class DlgAuthorSummaryTest : public rf::test::BurnDialogTest {
protected:
    using Texts = std::map<int, std::wstring>;

    static constexpr int kValues[] = {
        IDC_CREATEDISC_SUM_WORK_DIR, IDC_CREATEDISC_SUM_FREE_SPACE, IDC_CREATEDISC_SUM_USED_SPACE,
        IDC_CREATEDISC_SUM_DRIVE, IDC_CREATEDISC_SUM_SPEED, IDC_CREATEDISC_SUM_CAPACITY,
        IDC_CREATEDISC_SUM_PROFILE, IDC_CREATEDISC_SUM_BITRATE, IDC_CREATEDISC_SUM_RESOLUTION,
        IDC_CREATEDISC_SUM_SIZE, IDC_CREATEDISC_SUM_DURATION, IDC_CREATEDISC_SUM_NUM_CHAPTER,
        IDC_CREATEDISC_SUM_NUM_PAGE, IDC_CREATEDISC_SUM_STT_SYS_INFO, IDC_CREATEDISC_SUM_STT_BITRATE,
        IDC_CREATEDISC_SUM_STT_PROFILE, CDlgAuthorSummary::kOkId};

    void SetUp() override {
        BurnDialogTest::SetUp();
        m_sim->Drives() = {rf::test::Recorder('D', "DVDRW A", "1.00"), rf::test::Recorder('E', "DVDRW B", "2.00")};
        // With -1 the summary shows the recorder's first speed, 4.0. The remembered-recorder test
        // sets 8.0 and sees the project's own speed instead.
        m_project->SetRecordingSpeed(-1.0f);
    }
    // The burning engine is the project's once the engine is prepared.
    void PrepareBurningEngine() { m_project->PrepareEngineMenu(); }

    // Runs the summary and reads its texts (key 0: the caption) before OK ends it.
    Texts Run(const std::wstring& skinFolder = std::wstring()) {
        Texts texts;
        const std::wstring folder = skinFolder.empty() ? Folder() : skinFolder;
        CDlgAuthorSummary dialog(m_engine.get(), CWnd::FromHandle(m_owner), m_style.get(), folder.c_str(),
                                 Header().c_str(), nullptr, m_project);
        // The controls exist only while the modal dialog is up, so their texts are copied here,
        // before OK is pressed. A control missing from the layout gets no entry: at() then throws
        // and count() gives 0, which the test without the profile value relies on.
        m_answer.Press(CDlgAuthorSummary::kOkId, [&](HWND hwnd) {
            texts[0] = rf::test::TextOf(hwnd);
            for (int id : kValues)
                if (::GetDlgItem(hwnd, id)) texts[id] = ItemText(hwnd, id);
        });
        EXPECT_EQ(IDOK, dialog.DoModal());
        m_letter = dialog.GetDriveLetter();
        return texts;
    }

    CHAR m_letter = 0;
};

// Before C++17 a static constexpr array needs this definition outside the class, because the
// range-for in Run binds a reference to it.
constexpr int DlgAuthorSummaryTest::kValues[];

TEST_F(DlgAuthorSummaryTest, ShowsTheWorkFolderTheRecorderAndTheProduction) {
    PrepareBurningEngine();
    rf::sim::CSimProject& p = m_sim->Project();
    p.discType = 7;
    // The video rate is in bits and the audio rate in thousands already: 8000999 is divided by
    // 1000 and cut to 8000K, while 224 shows as it is.
    p.videoFormat.dwVideoBitRate = 8000999;
    p.videoFormat.dwAudioBitRate = 224;
    p.videoFormat.dwWidth = 720;
    p.videoFormat.dwHeight = 480;
    p.AddTitle(L"Beach", 0, 60 * rf::sim::kSecond, 3);
    p.AddTitle(L"Harbour", 0, 30 * rf::sim::kSecond, 2);
    p.rootMenu.resize(2);
    p.titlesMenu.resize(3);   // counted: the current page's record flag is 1 (a root menu)
    p.titles[0].chapterMenu.resize(1);
    p.titles[1].chapterMenu.resize(2);
    Settings().discType = 7;
    Settings().videoQuality = 0;
    Settings().audioType = 2;
    Settings().tvSystem = 0;

    const Texts t = Run();
    EXPECT_EQ(L"Production Summary", t.at(0)) << "the caption";
    EXPECT_EQ(Lang(L"IDS_OK"), t.at(CDlgAuthorSummary::kOkId));

    CString work;
    GetWorkDir(&work);
    EXPECT_EQ(Str(work), t.at(IDC_CREATEDISC_SUM_WORK_DIR));
    // Other programs write to the same disk meanwhile: the figures within 1 %.
    ULONGLONG available = 0, total = 0, free = 0;
    ASSERT_TRUE(GetDriveFreeSpace(work, &available, &total, &free));
    ASSERT_GT(available, 2ULL << 30) << "the check below reads megabytes";
    const std::wstring unit = L" " + Lang(L"IDS_UNIT_MB");
    // The unit must be the very end of the text, and the part before it is read as a number. A
    // wrong unit therefore fails, though the number alone might fall inside the range.
    auto within = [&](const std::wstring& shown, ULONGLONG bytes) {
        const size_t at = shown.find(unit);
        if (at == std::wstring::npos || at + unit.size() != shown.size()) return false;
        const double mb = std::stod(shown.substr(0, at)), want = static_cast<double>(bytes >> 20);
        return mb >= want * 0.99 && mb <= want * 1.01;
    };
    EXPECT_TRUE(within(t.at(IDC_CREATEDISC_SUM_FREE_SPACE), available)) << t.at(IDC_CREATEDISC_SUM_FREE_SPACE);
    // Used space is total less free, not total less available: available can be smaller than free
    // where the user has a disk quota.
    EXPECT_TRUE(within(t.at(IDC_CREATEDISC_SUM_USED_SPACE), total - free)) << t.at(IDC_CREATEDISC_SUM_USED_SPACE);

    EXPECT_EQ(L"D:", t.at(IDC_CREATEDISC_SUM_DRIVE)) << "no recorder remembered: the first";
    EXPECT_EQ('D', m_letter);
    EXPECT_EQ(L"4.0", t.at(IDC_CREATEDISC_SUM_SPEED)) << "the recorder's first speed";
    EXPECT_EQ(Mb(4700), t.at(IDC_CREATEDISC_SUM_CAPACITY)) << "2,295,104 free sectors";

    EXPECT_EQ(Joined({L"IDS_HQ", L"IDS_MP3", L"IDS_NTSC"}), t.at(IDC_CREATEDISC_SUM_PROFILE));
    EXPECT_EQ(L"8000K / 224K", t.at(IDC_CREATEDISC_SUM_BITRATE));
    EXPECT_EQ(L"720x480", t.at(IDC_CREATEDISC_SUM_RESOLUTION));
    EXPECT_EQ(Mb(p.RequiredSize() / 1000000), t.at(IDC_CREATEDISC_SUM_SIZE));
    EXPECT_EQ(Str(FormatTimeCodeForTvSystem(m_engine->GetProjectDuration(), FALSE)), t.at(IDC_CREATEDISC_SUM_DURATION));
    EXPECT_EQ(L"5", t.at(IDC_CREATEDISC_SUM_NUM_CHAPTER));
    EXPECT_EQ(L"8", t.at(IDC_CREATEDISC_SUM_NUM_PAGE)) << "2 root, 3 titles-menu, 1 and 2 chapter-menu pages";
    // Reading speed and capacity must not leave a recorder locked; the dialog has ended here, and
    // both drives are checked.
    for (const rf::sim::SimDrive& d : m_sim->Drives()) EXPECT_FALSE(d.locked) << d.letter;
}

TEST_F(DlgAuthorSummaryTest, LabelsFallBackToTheModulesEnglishStringsAndNoMenuIsOnePage) {
    m_sim->Project().rootMenu.clear();
    const Texts t = Run();
    EXPECT_EQ(L"1", t.at(IDC_CREATEDISC_SUM_NUM_PAGE)) << "no title, no root page: at least 1";
    EXPECT_EQ(L"0", t.at(IDC_CREATEDISC_SUM_NUM_CHAPTER));
    // The language table has no label names: the module's strings of the labels' numbers.
    EXPECT_EQ(L"System information", t.at(IDC_CREATEDISC_SUM_STT_SYS_INFO));
    EXPECT_EQ(L"Bitrate (Video/Audio):", t.at(IDC_CREATEDISC_SUM_STT_BITRATE));
    EXPECT_EQ(L"Production profile:", t.at(IDC_CREATEDISC_SUM_STT_PROFILE));
}

TEST_F(DlgAuthorSummaryTest, TheRememberedRecorderWinsAndLetterCaseCounts) {
    PrepareBurningEngine();
    m_project->SetRecordingSpeed(8.0f);
    DriveIdentity second;
    // Vendor and product are padded with spaces to 8 and 16 characters, the field widths of a SCSI
    // inquiry. The match must hold against a drive set up with the unpadded ACME and DVDRW B.
    second.vendor = L"ACME    ";
    second.product = L"DVDRW B         ";
    second.revision = L"2.00";
    RememberRecorder(second);
    Texts t = Run();
    EXPECT_EQ(L"E:", t.at(IDC_CREATEDISC_SUM_DRIVE));
    EXPECT_EQ(L"8.0", t.at(IDC_CREATEDISC_SUM_SPEED)) << "the project's speed";

    // Only the case of the vendor changes. That is enough to break the match, and the summary
    // falls back to drive D instead of showing none.
    second.vendor = L"acme    ";
    RememberRecorder(second);
    t = Run();
    EXPECT_EQ(L"D:", t.at(IDC_CREATEDISC_SUM_DRIVE)) << "no match: the first recorder";
}

TEST_F(DlgAuthorSummaryTest, TheMediumsCapacityWithBusyRetriesAndTheFormatWriter) {
    PrepareBurningEngine();
    // Collects the waits between attempts for the counts below: two busy answers cost two waits,
    // and a recorder that stays busy is given up after 60, leaving the capacity text empty.
    rf::test::FakeBurnWait waits;
    const struct {
        const char* what;
        LONG engineDisc;
        ULONG media;
        LONGLONG sectors;
        int busy;            // busy answers once the capacity is asked for
        std::wstring capacity;
        size_t waits;
    } cases[] = {
        {"DVD", 1, 32, 2295104, 0, Mb(4700), 0},
        {"CD", 0, 2, 359846, 0, Mb(702), 0},
        {"busy twice", 1, 32, 2295104, 2, Mb(4700), 2},
        {"busy throughout: unchanged", 1, 32, 2295104, 1000, L"", 60},
        {"BDMV through its writer", 10, 0x40000, 12219392, 0, Mb(SummaryCapacityMB(0x40000, 12219392)), 0},
        {"no writer for DVD", 1, 0x40000, 12219392, 0, Mb(0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Media type 0x40000 gets its capacity through the format writer of the engine's disc
        // type. Type 10 has one: 12219392 sectors are 23866 binary MB, or 25025 decimal. Type 1
        // has none, and the figure is 0 although the same sectors are free.
        m_sim->Project().discType = c.engineDisc;
        for (rf::sim::SimDrive& d : m_sim->Drives()) {
            d.medium.type = c.media;
            d.medium.freeSectors = c.sectors;
            d.busyAttaches = 0;
        }
        const int busy = c.busy;
        // Makes the first recorder busy only once the summary asks for it by letter. With the
        // count set earlier, the search for a recorder could use up busy answers, and the number
        // of waits would no longer fit the row.
        m_sim->Log().SetObserver([this, busy](const rf::sim::SimCall& call) {
            if (call.Name() == L"IOXUBurningEngine::GetDriveByLetter") m_sim->Drives()[0].busyAttaches = busy;
        });
        waits.Clear();
        const Texts t = Run();
        m_sim->Log().SetObserver({});
        EXPECT_EQ(c.capacity, t.at(IDC_CREATEDISC_SUM_CAPACITY));
        EXPECT_EQ(c.waits, waits.Count(2000));
        EXPECT_EQ(c.waits, waits.Waits().size());
        EXPECT_FALSE(m_sim->Drives()[0].locked) << "the recorder is left unlocked";
    }
}

TEST_F(DlgAuthorSummaryTest, VcdResolutionFollowsTheEngineTvSystem) {
    // This test sets no video format; the size follows the disc type and the engine's tv system:
    // for type 0, system 0 gives 352x240, while 1 and 2 both give 352x288.
    for (LONG tv : {0L, 1L, 2L}) {
        m_sim->Project().discType = 0;
        m_sim->Project().tvSystem = tv;
        EXPECT_EQ(tv == 0 ? L"352x240" : L"352x288", Run().at(IDC_CREATEDISC_SUM_RESOLUTION)) << tv;
    }
    m_sim->Project().discType = 2;
    m_sim->Project().tvSystem = 1;
    EXPECT_EQ(L"480x576", Run().at(IDC_CREATEDISC_SUM_RESOLUTION));
}

TEST_F(DlgAuthorSummaryTest, WithoutABurningEngineAnErrorAndNoRecorder) {
    // PrepareBurningEngine is not called, so the project has no burning engine. The summary
    // reports this once and goes on: the recorder's texts stay empty, but the production's are
    // filled.
    const Texts t = Run();
    ASSERT_EQ(1u, m_messages.Seen().size());
    EXPECT_EQ(Lang(L"IDS_BURNING_ENG_INIT_ERR"), m_messages.Seen()[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONEXCLAMATION), m_messages.Seen()[0].type);
    EXPECT_EQ(L"", t.at(IDC_CREATEDISC_SUM_DRIVE));
    EXPECT_EQ(L"", t.at(IDC_CREATEDISC_SUM_SPEED));
    EXPECT_EQ(L"", t.at(IDC_CREATEDISC_SUM_CAPACITY));
    EXPECT_EQ(' ', m_letter);
    EXPECT_NE(L"N/A", t.at(IDC_CREATEDISC_SUM_SIZE)) << "the production still shows";
}

TEST_F(DlgAuthorSummaryTest, MemoryCardModeShowsTheReadersRootAndItsTotalSize) {
    rf::test::FakeDriveSystem drives;
    rf::test::FakeDrive reader;
    reader.letter = L'C';
    drives.Add(reader);
    m_sim->Project().discType = 11;
    Settings().discType = 11;
    m_project->SetCapacityCode(14);
    const Texts t = Run();
    EXPECT_EQ(L"C:\\", t.at(IDC_CREATEDISC_SUM_DRIVE));
    ULARGE_INTEGER available = {}, total = {}, free = {};
    // The fake system decides which reader is found, but the expected size is read from the real
    // volume C. Total size suits a comparison because, unlike free space, it does not shift as
    // other programs write.
    ASSERT_TRUE(::GetDiskFreeSpaceExW(L"C:\\", &available, &total, &free));
    EXPECT_EQ(Str(FormatSummarySize(total.QuadPart)), t.at(IDC_CREATEDISC_SUM_CAPACITY));
    EXPECT_EQ(L"", t.at(IDC_CREATEDISC_SUM_SPEED));
    EXPECT_TRUE(m_messages.Seen().empty()) << "the card needs no burning engine";
}

TEST_F(DlgAuthorSummaryTest, WithoutTheProfileValueTheProductionIsNotAvailable) {
    rf::test::ScratchFolder skin;
    std::wifstream shipped((Folder() + L"skin_AuthorSummaryDlg.xml").c_str());
    std::wstringstream kept;
    std::wstring line;
    // Works line by line, so it relies on the profile value standing on a line of its own in the
    // layout. Image lines go too, because only the XML is copied to the scratch folder, not the
    // pictures.
    while (std::getline(shipped, line))
        if (line.find(L"\"IDC_CREATEDISC_SUM_PROFILE\"") == std::wstring::npos && line.find(L"<image") == std::wstring::npos)
            kept << line << L"\n";
    std::wofstream((skin.Path() + L"skin_AuthorSummaryDlg.xml").c_str()) << kept.str();

    // With a title in the project, N/A has to come from the missing control and not from an empty
    // production.
    m_sim->Project().AddTitle(L"Beach", 0, 60 * rf::sim::kSecond, 3);
    const Texts t = Run(skin.Path());
    EXPECT_EQ(0u, t.count(IDC_CREATEDISC_SUM_PROFILE));
    for (int id : {IDC_CREATEDISC_SUM_SIZE, IDC_CREATEDISC_SUM_DURATION, IDC_CREATEDISC_SUM_NUM_CHAPTER,
                   IDC_CREATEDISC_SUM_NUM_PAGE})
        EXPECT_EQ(L"N/A", t.at(id)) << id;
    EXPECT_EQ(L"", t.at(IDC_CREATEDISC_SUM_BITRATE)) << "as the layout has it";
}

TEST_F(DlgAuthorSummaryTest, TheBurnPagesSummaryButtonOpensTheSummaryAndDeletesIt) {
    const CRect rect(0, 0, 800, 56);
    CDiscBurnPanel page(m_style.get(), (Folder() + L"discburn_panel.xml").c_str(), Folder().c_str(), Header().c_str(),
                        CWnd::FromHandle(m_owner), 16735, &rect, m_project);
    // The seam is static and DiscBurnPanelTest replaces it for its own tests. This test needs the
    // real summary, so a stub left in place has to stop it here.
    ASSERT_EQ(&CDiscBurnPanel::RunSummary, CDiscBurnPanel::s_runSummary) << "the real summary by default";
    bool held = false;
    m_answer.Press(CDlgAuthorSummary::kOkId, [&](HWND hwnd) {
        held = page.GetOpenSummary() && page.GetOpenSummary()->GetSafeHwnd() == hwnd;
    });
    // Does not return until the modal summary has ended, so held is already decided and the page
    // has let go of the dialog by the next lines.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CDiscBurnPanel::kSummaryId, BN_CLICKED), 0);
    EXPECT_TRUE(held) << "held by the page while it runs";
    EXPECT_EQ(nullptr, page.GetOpenSummary()) << "deleted once it ended";
    EXPECT_EQ(1u, m_answer.Seen().size());
}

// Not part of the suite: what the summary looks like with the shipped English texts.
//   discburnpanel_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes author_summary.png (see SaveWindowPng in tests/skin/SkinScreen.h).
TEST_F(DlgAuthorSummaryTest, DISABLED_SaveScreenshot) {
    CLangStringTable texts(rf::test::WineFolder(RF_LANGUAGE_DIR).c_str(), 0);
    CLangStringTable* previous = g_pLangStringTable;
    // The global pointer refers to a local table for the length of this test. It has to be put
    // back before texts is destroyed, or later lookups would use a dead object.
    g_pLangStringTable = &texts;
    PrepareBurningEngine();
    rf::sim::CSimProject& p = m_sim->Project();
    p.videoFormat.dwVideoBitRate = 8000000;
    p.videoFormat.dwAudioBitRate = 192;
    p.videoFormat.dwWidth = 720;
    p.videoFormat.dwHeight = 480;
    p.AddTitle(L"Beach", 0, 95 * rf::sim::kSecond, 4);
    Settings().tvSystem = 0;
    CDlgAuthorSummary dialog(m_engine.get(), CWnd::FromHandle(m_owner), m_style.get(), Folder().c_str(),
                             Header().c_str(), nullptr, m_project);
    // RDW_UPDATENOW makes the window and its children paint before the call returns, so the
    // picture is taken of finished controls.
    m_answer.Press(CDlgAuthorSummary::kOkId, [](HWND up) {
        ::RedrawWindow(up, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        EXPECT_TRUE(rf::test::SaveWindowPng(up, true, L"author_summary.png"));
    });
    dialog.DoModal();
    g_pLangStringTable = previous;
}

}  // namespace
