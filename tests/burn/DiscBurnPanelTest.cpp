// The burn page on the simulated engine: the capacity figures of the bar, the title-count check
// that guards its commands, the memory-card swap of the summary buttons, and the Burn command's
// guards and host-event bracket. The burn dialog and the summary run through the page's seams.
#include "burn/DiscBurnPanel.h"

#include "core/ModuleMessages.h"
#include "core/LangStringTable.h"
#include "core/SystemInfo.h"
#include "panels/display/DiscPrvwDlg.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"
#include "project/Cinebay.h"
#include "project/DiscSettings.h"
#include "tests/burn/BurnDialogFixture.h"
#include "tests/support/Scratch.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using rf::test::Str;

// Capacity figures: disc type, dimension, capacity code, required bytes in a 300-pixel bar.
struct CapacityCase {
    int disc, dimension, code;
    LONGLONG bytes;
    // Megabytes here are decimal and truncated: 4700999999 bytes count as 4700, so a project can
    // pass the disc's size by nearly 1 MB before over turns TRUE.
    int capacityMB, usedMB;
    BOOL over;
    // Pixels filled in the 300-pixel bar: 0 when nothing is used, otherwise 3 plus the used share
    // of the other 297, cut to a whole number. 1 MB of 24202 thus still shows 3 pixels, and a full
    // or overfull disc 300.
    int fillWidth;
};

TEST(CapacityReadoutTest, FiguresFollowTheDiscAndTheBytes) {
    const CapacityCase cases[] = {
        {1, 1, 2, 5200000000LL, 4700, 5200, TRUE, 300},   // over: full bar
        {1, 1, 2, 4700999999LL, 4700, 4700, FALSE, 300},  // truncated to 4700: full, not over
        {1, 1, 2, 0, 4700, 0, FALSE, 0},                  // nothing needed: the empty image only
        {1, 1, 2, 2350000000LL, 4700, 2350, FALSE, 151},  // half: (int)(0.5 * 297) + 3
        {11, 2, 14, 123000000LL, 123, 123, FALSE, 300},   // a card holds what it is given
        {11, 2, 14, 500000LL, 0, 0, FALSE, 0},            // under 1 MB on a card: no fill, no 0/0
        {8, 0, 6, 1000000LL, 24202, 1, FALSE, 3},         // BDAV 25 GB less its file system
        {8, 0, 7, 0, 49202, 0, FALSE, 0},
        {10, 0, 9, 0, 127202, 0, FALSE, 0},
        {9, 0, 13, 0, 30000, 0, FALSE, 0},
        {0, 0, 0, 0, 700, 0, FALSE, 0},
        {4, 0, 0, 5000000LL, 0, 5, TRUE, 300},            // no disc: anything used is over
        {42, 0, 0, 0, 0, 0, FALSE, 0},                    // unknown code
    };
    for (const CapacityCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "disc " << c.disc << " dim " << c.dimension << " bytes " << c.bytes);
        const CapacityReadout r = ComputeCapacityReadout(c.disc, c.dimension, c.code, c.bytes, 300);
        EXPECT_EQ(c.capacityMB, r.capacityMB);
        EXPECT_EQ(c.usedMB, r.usedMB);
        EXPECT_EQ(c.over, r.over);
        EXPECT_EQ(c.fillWidth, r.fillWidth);
        // The ratio is capped, so 5200 of 4700 MB may not give 1.106. A NaN would fail this
        // comparison as well, which covers the rows whose capacity is 0.
        EXPECT_LE(r.ratio, 1.0);
    }
}

// Runs the page with its modal dialogs, codec query and Windows version query replaced by the
// static functions below. The dialog stubs and the host callback write to one log, so a test can
// compare the order of host events and dialogs as a single list.
class DiscBurnPanelTest : public rf::test::BurnDialogTest {
protected:
    void SetUp() override {
        BurnDialogTest::SetUp();
        // The seams are static members and outlive a test, so TearDown has to put the real
        // functions back. Plain function pointers carry no instance, which is why the stubs reach
        // the fixture through s_self.
        CDiscBurnPanel::s_runBurnDialog = &RecordBurn;
        CDiscBurnPanel::s_runSummary = &RecordSummary;
        CDiscBurnPanel::s_isWin7CodecEnabled = &Win7Codec;
        CDiscBurnPanel::s_osVersionClass = &OsClass;
        s_self = this;
        m_project->SetHostCallback(&OnHost, this);
    }
    void TearDown() override {
        // The page goes first, while the stubs and s_self that it may still call are in place.
        // Once s_self is null, a call to a stub would dereference a null pointer.
        m_page.reset();
        CDiscBurnPanel::s_runBurnDialog = &CDiscBurnPanel::RunBurnDialog;
        CDiscBurnPanel::s_runSummary = &CDiscBurnPanel::RunSummary;
        CDiscBurnPanel::s_isWin7CodecEnabled = &IsWin7CodecEnabled;
        CDiscBurnPanel::s_osVersionClass = &GetOSVersionClass;
        s_self = nullptr;
        rf::test::PumpMessages();
    }

    // Builds the page on first use and then returns the same one, so a test chooses whether the
    // project is filled before or after the page exists.
    CDiscBurnPanel& Page() {
        if (!m_page) {
            const CRect rect(0, 0, 800, 56);
            m_page = std::make_unique<CDiscBurnPanel>(m_style.get(), (Folder() + L"discburn_panel.xml").c_str(),
                                                      Folder().c_str(), Header().c_str(), CWnd::FromHandle(m_owner),
                                                      16735, &rect, m_project);
        }
        return *m_page;
    }
    void AddTitles(int n) {
        for (int i = 0; i < n; ++i) m_sim->Project().AddTitle(L"t" + std::to_wstring(i), 0, rf::sim::kSecond);
    }
    // Tests the control's own style bit, because IsWindowVisible would also be FALSE when a parent
    // window is hidden. A control that does not exist reads as hidden, since GetWindowLong returns
    // 0 for a null window.
    static bool Visible(CWnd& page, UINT id) {
        return (::GetWindowLongW(::GetDlgItem(page.GetSafeHwnd(), id), GWL_STYLE) & WS_VISIBLE) != 0;
    }

    static INT_PTR RecordBurn(CDiscBurnPanel*, CWnd* dimmer) {
        s_self->m_log.push_back(dimmer ? L"burn+dimmer" : L"burn");
        // Even with IDCANCEL the tests expect RunBurn to return TRUE: its result says that the
        // dialog ran, not how it ended.
        return IDCANCEL;
    }
    static INT_PTR RecordSummary(CDiscBurnPanel*, CWnd*) {
        s_self->m_log.push_back(L"summary");
        return IDOK;
    }
    static BOOL Win7Codec() { return s_self->m_win7Codec; }
    static int OsClass() { return s_self->m_osClass; }
    static void CALLBACK OnHost(void* context, UINT code, ULONG_PTR a, ULONG_PTR b) {
        auto* self = static_cast<DiscBurnPanelTest*>(context);
        if (code == kHostEventExternalModalRun)
            self->m_log.push_back(L"host " + std::to_wstring(a) + L"," + std::to_wstring(b));
    }

    static DiscBurnPanelTest* s_self;
    std::unique_ptr<CDiscBurnPanel> m_page;
    std::vector<std::wstring> m_log;
    BOOL m_win7Codec = FALSE;
    int m_osClass = 12;
    rf::test::ScratchFolder m_files;
};

DiscBurnPanelTest* DiscBurnPanelTest::s_self = nullptr;

TEST_F(DiscBurnPanelTest, TheTitleCountGuardsPreviewAndBurnButNotTheSummary) {
    // For disc type 1 the 99 titles alone still pass. An existing first-play file counts as one
    // more, which makes 100 and is refused.
    AddTitles(99);
    m_sim->Project().discType = 1;
    m_sim->Project().firstPlay = rf::sim::SimFirstPlay{m_files.Path() + L"missing.mpg"};
    EXPECT_TRUE(Page().CheckTitleCount()) << "a first-play path that is not on disk does not count";
    EXPECT_TRUE(m_messages.Seen().empty());

    const std::wstring firstPlay = m_files.Path() + L"intro.mpg";
    std::ofstream(firstPlay.c_str()).put('x');
    m_sim->Project().firstPlay = rf::sim::SimFirstPlay{firstPlay};
    Page().SendMessage(WM_COMMAND, MAKEWPARAM(CDiscBurnPanel::kBurnId, 0), 0);
    ASSERT_EQ(1u, m_messages.Seen().size());
    EXPECT_EQ(Str(LangText(L"IDS_TITLE_NUM_OVER")), m_messages.Seen()[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), m_messages.Seen()[0].type);
    EXPECT_TRUE(m_log.empty()) << "no burn dialog after a refusal";

    // The summary still opens after the message (a click is notification code 0).
    Page().SendMessage(WM_COMMAND, MAKEWPARAM(CDiscBurnPanel::kSummaryId, BN_CLICKED), 0);
    // The summary command makes the same check and shows its message a second time, but goes on
    // whatever the result.
    EXPECT_EQ(2u, m_messages.Seen().size());
    EXPECT_EQ(std::vector<std::wstring>{L"summary"}, m_log);
}

TEST_F(DiscBurnPanelTest, NinetyNineTitlesAreTooManyForVcdAndSvcdButBdmvIsNotChecked) {
    AddTitles(99);
    for (LONG disc : {0L, 2L}) {
        m_sim->Project().discType = disc;
        EXPECT_FALSE(Page().CheckTitleCount()) << disc;
    }
    // Added to the 99 above this makes 500 titles, and type 10 still accepts them without a
    // further message.
    AddTitles(401);
    m_sim->Project().discType = 10;
    EXPECT_TRUE(Page().CheckTitleCount());
    EXPECT_EQ(2u, m_messages.Seen().size());
}

TEST_F(DiscBurnPanelTest, TheBurnCommandGuardsThenBracketsTheDialogWithHostEvent11) {
    AddTitles(1);
    m_sim->Project().discType = 10;
    // Disc type 10 with codec 3, resolution 4 and a TRUE from the codec query is a combination
    // that RunBurn refuses. Below only the query's answer changes, and the same project is let
    // through.
    m_sim->Project().videoFormat.dwVideoCodec = 3;
    m_sim->Project().videoFormat.dwResolution = 4;
    m_win7Codec = TRUE;
    EXPECT_FALSE(Page().RunBurn());
    ASSERT_EQ(1u, m_messages.Seen().size());
    EXPECT_EQ(Str(LangText(L"IDS_WARN_NOSUPPORT_HWENCODER")), m_messages.Seen()[0].text);
    // The refusal comes before the host is told, so the host gets no opening event without a
    // closing one.
    EXPECT_TRUE(m_log.empty());

    m_win7Codec = FALSE;
    EXPECT_TRUE(Page().RunBurn());
    EXPECT_EQ((std::vector<std::wstring>{L"host 0,0", L"burn", L"host 1,0"}), m_log);

    // Before Vista the dialog runs over a dimmer.
    m_log.clear();
    m_osClass = 9;
    EXPECT_TRUE(Page().RunBurn());
    EXPECT_EQ((std::vector<std::wstring>{L"host 0,0", L"burn+dimmer", L"host 1,0"}), m_log);
}

TEST_F(DiscBurnPanelTest, MemoryCardModeSwapsTheSummaryButtonsAndShowsTheUsedSizeOnly) {
    AddTitles(1);
    CDiscBurnPanel& page = Page();
    page.SendMessage(kMsgRefreshBurnPanel, 0, 0);
    EXPECT_TRUE(Visible(page, CDiscBurnPanel::kSummaryId));
    EXPECT_FALSE(Visible(page, CDiscBurnPanel::kCardSummaryId));
    const LONGLONG required = m_sim->Project().RequiredSize();
    const std::wstring unit = Str(LangText(L"IDS_UNIT_MB"));
    EXPECT_EQ(std::to_wstring(required / 1000000) + L" " + unit + L" / 4700 " + unit, Str(page.GetCapacityText()));

    m_sim->Project().discType = 11;
    Settings().discType = 11;
    Settings().discDimension = 2;
    m_project->SetCapacityCode(14);
    page.SendMessage(kMsgRefreshBurnPanel, 0, 0);
    EXPECT_FALSE(Visible(page, CDiscBurnPanel::kSummaryId));
    EXPECT_TRUE(Visible(page, CDiscBurnPanel::kCardSummaryId));
    EXPECT_EQ(static_cast<int>(CDiscBurnPanel::kCardSummaryId), page.GetSummaryButton()->GetDlgCtrlID());
    EXPECT_EQ(std::to_wstring(required / 1000000) + L" " + unit, Str(page.GetCapacityText()));
    // A card's capacity equals what is used, so the bar is full from 1 MB on. Below that both
    // figures are 0 and nothing is filled, hence the condition.
    if (required >= 1000000) EXPECT_EQ(1, page.GetLastFillImage()) << "a card is full, never over";

    // Only the settings' disc type and the capacity code go back. The engine still has type 11, so
    // the return of the normal button shows that the page follows the project's settings here.
    Settings().discType = 1;
    m_project->SetCapacityCode(2);
    page.SendMessage(kMsgRefreshBurnPanel, 0, 0);
    EXPECT_TRUE(Visible(page, CDiscBurnPanel::kSummaryId));
    EXPECT_FALSE(Visible(page, CDiscBurnPanel::kCardSummaryId));
    page.SendMessage(kMsgEnablePage, 0, 0);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page.GetSafeHwnd(), CDiscBurnPanel::kSummaryId)));
    // Both summary buttons wear Burn's colours, not the layout's greyish default.
    auto* burn = DYNAMIC_DOWNCAST(CGButton, page.GetDlgItem(CDiscBurnPanel::kBurnId));
    ASSERT_NE(nullptr, burn);
    for (UINT id : {CDiscBurnPanel::kSummaryId, CDiscBurnPanel::kCardSummaryId}) {
        auto* summary = DYNAMIC_DOWNCAST(CGButton, page.GetDlgItem(static_cast<int>(id)));
        ASSERT_NE(nullptr, summary);
        EXPECT_EQ(0, std::memcmp(&burn->GetTextColor(), &summary->GetTextColor(), sizeof(TEXT_COLOR))) << id;
    }
}

TEST_F(DiscBurnPanelTest, TheDiscPreviewRunsBetweenTheSubtitleOptionsAndTellsEveryPage6034) {
    AddTitles(2);
    // Only the second title has a subtitle, so looking at the first title alone would not turn the
    // option on. The file is not created: the path is enough.
    m_sim->Project().titles[1].subtitle.path = m_files.Path() + L"harbour.srt";
    BOOL off = FALSE;
    g_regOptEnableDVDSubtitle.Set(&off);
    CreatePanelManager();
    rf::test::TestWindow otherPage{100, 100, false};  // the display panel, which re-reads the volume
    const RECT rect = {0, 0, 100, 100};
    g_pPanelManager->RegisterPanel(kDisplayPanelName, otherPage, &rect);
    CDiscBurnPanel& page = Page();
    // Lets the automatic answer act only on the window that the page itself reports as its open
    // preview. Other windows are skipped, as is the preview until the page holds its pointer.
    m_answer.SetSkip([&page](HWND hwnd) { return !page.GetOpenPreview() || hwnd != page.GetOpenPreview()->GetSafeHwnd(); });
    size_t modesBefore = 0;
    bool held = false;
    int toldBefore = -1;
    m_sim->Log().Clear();
    // The callback takes its counts while the preview is still up. They split the log into before
    // and after, which the checks below need to see the option applied twice and the message sent
    // only after closing.
    m_answer.EndWith(IDOK, [&](HWND) {
        held = true;
        modesBefore = m_sim->Log().Count(L"IOXUTitlePlayback::SetSubtitleMode");
        toldBefore = otherPage.Count(kMsgSyncMixerControls);
    });
    EXPECT_EQ(S_OK, page.OpenDiscPreview());
    EXPECT_TRUE(held) << "the preview ran and was held by the page";
    EXPECT_EQ(nullptr, page.GetOpenPreview());
    EXPECT_TRUE(g_regOptEnableDVDSubtitle.Get()) << "a title has a subtitle file";
    EXPECT_GE(modesBefore, 1u) << "the option applied before the preview";
    EXPECT_GT(m_sim->Log().Count(L"IOXUTitlePlayback::SetSubtitleMode"), modesBefore) << "and again after it";
    EXPECT_EQ(0, toldBefore);
    EXPECT_EQ(1, otherPage.Count(kMsgSyncMixerControls)) << "6034 to every page once it closed";
    // The order matters: the other page leaves the manager before its window is destroyed at the
    // end of this scope, and the burn page goes before the manager does. TearDown's reset then
    // finds an empty pointer.
    g_pPanelManager->UnregisterPanel(kDisplayPanelName);
    m_page.reset();
    DestroyPanelManager();
}

// The bar and read-out are drawn into the view's background: a redraw must not draw them over
// what the last one drew (blended edges and anti-aliased text would thicken).
TEST_F(DiscBurnPanelTest, RedrawsDrawTheBarAndReadoutOverACleanBackground) {
    AddTitles(1);
    CDiscBurnPanel& page = Page();
    auto pixels = [&] {
        HBITMAP background = nullptr;
        EXPECT_EQ(S_OK, page.GetLayout()->GetViewBKImage(0, background));
        BITMAP info = {};
        ::GetObjectW(background, sizeof(info), &info);
        std::vector<BYTE> bits(static_cast<size_t>(info.bmWidthBytes) * std::abs(info.bmHeight));
        ::GdiFlush();
        // Only a DIB section gives its memory address in bmBits. GdiFlush comes first because GDI
        // batches drawing, and reading the memory directly could otherwise miss what is still
        // queued.
        if (info.bmBits) std::memcpy(bits.data(), info.bmBits, bits.size());
        return bits;
    };
    page.RedrawPanel(FALSE);
    const std::vector<BYTE> once = pixels();
    ASSERT_FALSE(once.empty());
    // Redraws with TRUE, FALSE and TRUE; the picture must match the first, drawn with FALSE, so
    // the argument may not change the pixels either.
    for (int i = 0; i < 3; ++i) page.RedrawPanel(i % 2 == 0);
    EXPECT_TRUE(once == pixels()) << "the same pixels however often it redraws";
    // A new figure replaces the old one instead of joining it.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CDiscBurnPanel::kCapacitySwitchId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(page.GetSafeHwnd(), CDiscBurnPanel::kCapacitySwitchId)));
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CDiscBurnPanel::kCapacitySwitchId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(page.GetSafeHwnd(), CDiscBurnPanel::kCapacitySwitchId)));
    EXPECT_TRUE(once == pixels()) << "duration and back: the sizes' pixels again";
}

TEST_F(DiscBurnPanelTest, TheSwitchShowsTheDurationAndNoTitlesDisableTheCommands) {
    CDiscBurnPanel& page = Page();
    page.SendMessage(kMsgRefreshBurnPanel, 0, 0);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.GetSafeHwnd(), CDiscBurnPanel::kBurnId)));
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CDiscBurnPanel::kCapacitySwitchId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(page.GetSafeHwnd(), CDiscBurnPanel::kCapacitySwitchId)));
    EXPECT_EQ(0, page.GetReadoutMode());
    EXPECT_EQ(-1, page.GetCapacityText().Find(L"/"));
    AddTitles(1);
    // With a title in the project, the enable message turns Burn on. The disable message below
    // wins over the title and takes the read-out switch with it.
    page.SendMessage(kMsgEnablePage, 0, 0);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page.GetSafeHwnd(), CDiscBurnPanel::kBurnId)));
    page.SendMessage(kMsgDisablePage, 0, 0);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.GetSafeHwnd(), CDiscBurnPanel::kBurnId)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.GetSafeHwnd(), CDiscBurnPanel::kCapacitySwitchId)));
}

}  // namespace
