// Start-up stages, their weighted percentages and the throttled reports to the host.
#include "panels/main/PanelManager.h"

#include "core/LangStringTable.h"
#include "tests/support/LangFiles.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Manager = CMainPanel::CPanelManager;

// The tests move this clock by hand, counting 1000 ticks as a second. It is never set back between
// tests, and what the throttle remembers is shared by the whole process, so each test measures
// from wherever the previous one left off.
clock_t g_fakeNow = 0;
clock_t FakeNow() { return g_fakeNow; }

// One call of the host callback. Equality covers both percent and text, so a whole run of reports
// can be compared with an expected list in a single check.
struct Report {
    UINT percent;
    std::wstring text;
    bool operator==(const Report& o) const { return percent == o.percent && text == o.text; }
};
// Used by gtest to print a mismatch. Each wide character is narrowed to one char, which keeps
// plain ASCII texts readable and affects failure messages only, not the comparison.
std::ostream& operator<<(std::ostream& os, const Report& r) {
    return os << r.percent << "% \"" << std::string(r.text.begin(), r.text.end()) << '"';
}

// The context is the vector given to SetProgressCallback, so that vector has to live for as long
// as the manager may still report.
void CALLBACK RecordReport(void* context, UINT percent, LPCWSTR text) {
    static_cast<std::vector<Report>*>(context)->push_back({percent, text});
}

// The weight is what goes into the manager; start and end are the percentages expected back.
// AddCreateStages also uses start to pick the stage's text.
struct StageDef {
    const wchar_t* name;
    int weight;
    int start;
    int end;
};
// The bounds are running weight sums scaled to 100 and cut to whole numbers. The weights add up to
// 54, so the first stage ends at 5 * 100 / 54 = 9, the second at 10 * 100 / 54 = 18, the third at
// 14 * 100 / 54 = 25 and the last at exactly 100. Changing one weight moves nearly every bound, so
// the table must be worked out again.
const StageDef kCreateStages[] = {
    {L"RF_PREREQUISITE", 5, 0, 9},
    {L"RF_CREATECINEBAY", 5, 9, 18},
    {L"RF_LOGININQSM", 4, 18, 25},
    {L"RF_PREPARE_OXUMENU", 15, 25, 53},
    {L"RF_PREPARE_BURNSETTING", 5, 53, 62},
    {L"RF_PANELREADY", 20, 62, 100},
};
const wchar_t kWndReady[] = L"Preparing the windows";
const wchar_t kDataReady[] = L"Preparing the disc data";

// The process-wide manager as the COM object makes it, a recording host callback and a clock
// that moves only when the test says so.
class InitStageTest : public ::testing::Test {
protected:
    // The global pointer has to be null first, because a manager left behind by another test would
    // bring its own stages and callback. The fake clock goes in before any report can read the
    // time.
    void SetUp() override {
        ASSERT_EQ(nullptr, g_pPanelManager);
        CreatePanelManager();
        ASSERT_NE(nullptr, g_pPanelManager);
        m = g_pPanelManager;
        g_progressClock.Now = FakeNow;
        g_fakeNow += 1000000;   // the throttle memory outlives tests: make its old mark long past
        EXPECT_EQ(S_OK, m->SetProgressCallback(RecordReport, &m_reports));
    }
    // The manager goes first, while m_reports, its callback's context, still exists. The real
    // clock is then restored for tests that do not use this fixture.
    void TearDown() override {
        DestroyPanelManager();
        g_progressClock.Now = &std::clock;
    }

    // The table a full Create builds.
    void AddCreateStages() {
        m->ResetInitStages();
        // The stages starting at 0, 9 and 18 show the windows text; from RF_PREPARE_OXUMENU at 25
        // onwards the disc data text is used.
        for (const StageDef& s : kCreateStages)
            m->AddInitStage(s.name, s.weight, s.start < 25 ? kWndReady : kDataReady);
        // Ranges depend on the total weight, so this comes after the last stage has been added.
        m->NormalizeInitStages();
    }

    // Reads the manager's own last report, which is kept even when the throttle holds the callback
    // back. The starting value 999 is no valid percentage, so an output that was never written
    // would show up in the comparison.
    UINT LastPercent() {
        UINT percent = 999;
        WCHAR text[MAX_PATH];
        EXPECT_EQ(S_OK, m->GetInitProgress(&percent, text));
        return percent;
    }
    std::wstring LastText() {
        UINT percent = 999;
        WCHAR text[MAX_PATH] = L"sentinel";
        EXPECT_EQ(S_OK, m->GetInitProgress(&percent, text));
        return text;
    }
    // Hands over the collected reports and leaves the list empty, so the next check sees only what
    // arrived after this one.
    std::vector<Report> TakeReports() { return std::exchange(m_reports, {}); }

    Manager* m = nullptr;
    std::vector<Report> m_reports;
};

// The phase goes from 1 after normalising to 2 while a stage runs and 3 once it has ended; the
// next Begin takes it back to 2. The clock stands still here, so the host would miss many of the
// repeats; the percentages are therefore read from the manager.
TEST_F(InitStageTest, CreateStagesGetTheirWeightedRanges) {
    AddCreateStages();
    EXPECT_EQ(1, m->GetInitStagePhase());
    for (const StageDef& s : kCreateStages) {
        SCOPED_TRACE(::testing::Message() << std::string(s.name, s.name + wcslen(s.name)));
        m->BeginInitStage(s.name);
        EXPECT_EQ(2, m->GetInitStagePhase());
        EXPECT_EQ(static_cast<UINT>(s.start), LastPercent());
        m->EndInitStage(s.name);
        EXPECT_EQ(3, m->GetInitStagePhase());
        EXPECT_EQ(static_cast<UINT>(s.end), LastPercent());
    }
}

// RF_LOGININQSM stays in the table but is never begun. Its share is not handed to the others, so
// the percentage jumps from 18, where RF_CREATECINEBAY ends, to 25, where RF_PREPARE_OXUMENU
// starts.
TEST_F(InitStageTest, ASuccessfulStartUpReportsInOrderAndSkipsTheStageNobodyRuns) {
    AddCreateStages();
    const auto tick = [] { g_fakeNow += 1000; };   // every repeat is a second apart: none is held back
    m->BeginInitStage(L"RF_PREREQUISITE");
    // The stage covers 0 to 9, and the result is cut, not rounded: 0.1 gives 0.9 and reports 0,
    // 0.5 gives 4.5 and reports 4, 0.8 gives 7.2 and reports 7. Fraction 1.0 already reports 9,
    // and End then reports 9 once more.
    for (double fraction : {0.1, 0.2, 0.3, 0.5, 0.6, 0.8, 1.0}) {
        tick();
        ReportStageProgress(L"RF_PREREQUISITE", fraction);
    }
    tick();
    m->EndInitStage(L"RF_PREREQUISITE");
    for (const wchar_t* stage : {L"RF_CREATECINEBAY", L"RF_PREPARE_OXUMENU", L"RF_PREPARE_BURNSETTING", L"RF_PANELREADY"}) {
        tick();
        m->BeginInitStage(stage);
        tick();
        m->EndInitStage(stage);
    }
    const std::vector<Report> expected = {
        {0, kWndReady}, {0, kWndReady}, {1, kWndReady}, {2, kWndReady}, {4, kWndReady}, {5, kWndReady},
        {7, kWndReady}, {9, kWndReady}, {9, kWndReady},                       // RF_PREREQUISITE
        {9, kWndReady}, {18, kWndReady},                                      // RF_CREATECINEBAY
        {25, kDataReady}, {53, kDataReady}, {53, kDataReady}, {62, kDataReady},
        {62, kDataReady}, {100, kDataReady},
    };
    EXPECT_EQ(expected, TakeReports());
}

// With a total weight of 0 there is nothing to scale by, so the phase stays 0 instead of becoming
// 1. Stages can still begin and end, each time at 0 percent. All five reports arrive although the
// clock never moves, because 0 is exempt from the throttle.
TEST_F(InitStageTest, ZeroTotalWeightLeavesTheTableUnnormalisedAndReports0) {
    m->ResetInitStages();
    m->AddInitStage(L"A", 0, L"a");
    m->AddInitStage(L"B", 0, L"b");
    m->NormalizeInitStages();
    EXPECT_EQ(0, m->GetInitStagePhase());
    m->BeginInitStage(L"A");
    ReportStageProgress(L"A", 0.5);
    m->EndInitStage(L"A");
    m->BeginInitStage(L"B");
    m->EndInitStage(L"B");
    const std::vector<Report> expected = {{0, L"a"}, {0, L"a"}, {0, L"a"}, {0, L"b"}, {0, L"b"}};
    EXPECT_EQ(expected, TakeReports());
}

// Begin needs a known name and no other stage running; End and progress need the name of the
// running stage. A call that breaks these rules changes neither the phase nor the last percentage,
// and the host hears nothing.
TEST_F(InitStageTest, ReportsForAStageThatIsNotRunningAreIgnored) {
    m->AddInitStage(L"OLD", 1, L"from the previous table");
    AddCreateStages();   // its reset forgets OLD
    m->BeginInitStage(L"OLD");
    m->EndInitStage(L"RF_PREREQUISITE");
    m->SetInitStageProgress(L"RF_PREREQUISITE", 0.5);
    ReportStageProgress(L"RF_PREREQUISITE", 0.5);
    m->BeginInitStage(L"rf_prerequisite");   // names compare exactly
    m->BeginInitStage(L"RF_UNKNOWN");
    m->BeginInitStage(nullptr);
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_EQ(1, m->GetInitStagePhase());

    m->BeginInitStage(L"RF_CREATECINEBAY");
    TakeReports();
    // Five seconds pass so that the throttle cannot be the cause of the silence below: a report
    // that got through would reach the host.
    g_fakeNow += 5000;
    m->BeginInitStage(L"RF_PANELREADY");            // a second Begin while one runs
    m->EndInitStage(L"RF_PANELREADY");              // End of a stage that is not running
    m->SetInitStageProgress(L"RF_PANELREADY", 0.5); // progress of another stage
    // Only fractions from 0 to 1 count. NaN needs its own case because every ordered comparison
    // with it is false, so a test written as "below 0 or above 1" would let it in.
    for (double fraction : {-0.01, 1.01, -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()})
        m->SetInitStageProgress(L"RF_CREATECINEBAY", fraction);
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_EQ(9u, LastPercent());

    // The refused calls left the stage running: 9 + 0.5 * (18 - 9) = 13.5, reported as 13.
    m->SetInitStageProgress(L"RF_CREATECINEBAY", 0.5);
    EXPECT_EQ((std::vector<Report>{{13, kWndReady}}), TakeReports());
}

// A report reaches the host if it is 0 or 100, if its text differs from the remembered one, or if
// at least 1000 ticks have passed since the mark.
TEST_F(InitStageTest, RepeatedTextIsPassedOnAtMostOnceASecond) {
    m->ResetInitStages();
    m->AddInitStage(L"ONE", 1, L"same");
    m->AddInitStage(L"TWO", 1, L"other");   // ONE covers 0..50, TWO 50..100
    m->NormalizeInitStages();

    m->BeginInitStage(L"ONE");                    // 0 always passes and sets the mark
    g_fakeNow += 300;
    m->SetInitStageProgress(L"ONE", 0.1);         // 5 %, same text, 300 ms later: held back
    EXPECT_EQ(5u, LastPercent()) << "the manager still sees the report";
    // The 6 % report comes only 900 ticks after the held 5 %. It passes because a held report
    // leaves the mark where it was; otherwise a steady stream of quick reports would silence the
    // host for good.
    g_fakeNow += 900;
    m->SetInitStageProgress(L"ONE", 0.12);        // 6 %, 1.2 s after the 0: passes, new mark
    g_fakeNow += 900;
    m->SetInitStageProgress(L"ONE", 0.14);        // 7 %, 0.9 s after the new mark: held back
    g_fakeNow += 100;
    m->SetInitStageProgress(L"ONE", 0.16);        // 8 %, exactly 1 s after the mark: passes
    EXPECT_EQ((std::vector<Report>{{0, L"same"}, {6, L"same"}, {8, L"same"}}), TakeReports());

    m->EndInitStage(L"ONE");                      // 50 %, same text, 0 ms: held back
    g_fakeNow += 10;
    m->BeginInitStage(L"TWO");                    // a new text passes at once
    g_fakeNow += 10;
    m->SetInitStageProgress(L"TWO", 0.5);         // 75 %, repeat 20 ms after the mark at 8 %: held
    m->EndInitStage(L"TWO");                      // 100 always passes
    EXPECT_EQ((std::vector<Report>{{50, L"other"}, {100, L"other"}}), TakeReports());
    EXPECT_EQ(100u, LastPercent());
}

// Three equal weights give the ranges 0 to 33, 33 to 66 and 66 to 100. The clock stands still, so
// the final 33 could not pass if the text were still remembered after the 100.
TEST_F(InitStageTest, AfterA100ReportTheSameTextPassesAgainAtOnce) {
    m->ResetInitStages();
    for (const wchar_t* name : {L"A", L"B", L"C"}) m->AddInitStage(name, 1, L"same");
    m->NormalizeInitStages();
    m->BeginInitStage(L"C");   // stages may run in any order
    m->EndInitStage(L"C");     // 100 passes and clears the remembered text
    m->BeginInitStage(L"B");   // 33, same text, no time later
    EXPECT_EQ((std::vector<Report>{{66, L"same"}, {100, L"same"}, {33, L"same"}}), TakeReports());
}

// With the mark at T, the 50 % report comes at T - 5000. The elapsed time is negative, which
// counts as less than a second, so it is held. At T + 999 the 60 % is still held, and at T + 1000
// the 70 % passes.
TEST_F(InitStageTest, AClockThatWentBackwardsHoldsRepeatsBack) {
    m->ResetInitStages();
    m->AddInitStage(L"ONE", 1, L"same");
    m->NormalizeInitStages();
    m->BeginInitStage(L"ONE");
    g_fakeNow -= 5000;
    m->SetInitStageProgress(L"ONE", 0.5);
    g_fakeNow += 5999;
    m->SetInitStageProgress(L"ONE", 0.6);   // 999 ticks after the mark
    g_fakeNow += 1;
    m->SetInitStageProgress(L"ONE", 0.7);
    EXPECT_EQ((std::vector<Report>{{0, L"same"}, {70, L"same"}}), TakeReports());
}

// Stages and callback belong to one manager, but the remembered text and mark belong to the
// process. A report from one manager can therefore let another manager's repeat through early, as
// the 60 % shows without any clock movement.
TEST_F(InitStageTest, ThrottleMemoryIsSharedByEveryManagerOfTheProcess) {
    m->ResetInitStages();
    m->AddInitStage(L"ONE", 1, L"same");
    m->NormalizeInitStages();
    m->BeginInitStage(L"ONE");
    m->SetInitStageProgress(L"ONE", 0.5);   // a repeat at once: held back
    EXPECT_EQ((std::vector<Report>{{0, L"same"}}), TakeReports());

    Manager second;
    std::vector<Report> reports;
    second.SetProgressCallback(RecordReport, &reports);
    second.AddInitStage(L"TWO", 1, L"other");
    second.NormalizeInitStages();
    second.BeginInitStage(L"TWO");
    EXPECT_EQ((std::vector<Report>{{0, L"other"}}), reports);

    // The second manager's report replaced the text the throttle remembers, so this is news.
    m->SetInitStageProgress(L"ONE", 0.6);
    EXPECT_EQ((std::vector<Report>{{60, L"same"}}), TakeReports());
}

// ResetInitStages empties the table but does not forget which stage is running. Until that stage
// is ended by name, Begin is refused, even for the same name. End looks the name up in the rebuilt
// table and reports its end, 9, after which the next stage can begin.
TEST_F(InitStageTest, AFailedCreateLeavesItsStageCurrentUntilTheNextCreateEndsIt) {
    AddCreateStages();
    m->BeginInitStage(L"RF_PREREQUISITE");
    ReportStageProgress(L"RF_PREREQUISITE", 0.1);
    // Create returns E_FAIL here; the next full Create rebuilds the table.
    AddCreateStages();
    TakeReports();
    g_fakeNow += 2000;
    m->BeginInitStage(L"RF_PREREQUISITE");          // refused: the old run is still current
    ReportStageProgress(L"RF_PREREQUISITE", 0.5);   // dropped: no stage began, phase is 1
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_EQ(1, m->GetInitStagePhase());
    m->EndInitStage(L"RF_PREREQUISITE");            // matches the stored name
    EXPECT_EQ(3, m->GetInitStagePhase());
    g_fakeNow += 2000;
    m->BeginInitStage(L"RF_CREATECINEBAY");
    EXPECT_EQ((std::vector<Report>{{9, kWndReady}, {9, kWndReady}}), TakeReports());
}

// Both pairs add up to 5, a valid total, so normalising goes through and only the first stage's
// end falls outside the range: -100 in one case, 200 in the other.
struct OutOfRangeCase {
    const char* what;
    int firstWeight;
    int secondWeight;   // weights that drive the first stage's end outside 0..100
};
const OutOfRangeCase kOutOfRangeCases[] = {
    {"end below 0: -5 * 100 / 5", -5, 10},
    {"end above 100: 10 * 100 / 5", 10, -5},
};

TEST_F(InitStageTest, APercentOutside0To100ClearsTheLastReportSilently) {
    for (const OutOfRangeCase& c : kOutOfRangeCases) {
        SCOPED_TRACE(c.what);
        m->ResetInitStages();
        m->AddInitStage(L"FIRST", c.firstWeight, L"first");
        m->AddInitStage(L"SECOND", c.secondWeight, L"second");
        m->NormalizeInitStages();
        m->BeginInitStage(L"FIRST");   // starts at 0
        // A second passes so that the missing End report cannot be put down to the throttle.
        g_fakeNow += 1000;
        m->EndInitStage(L"FIRST");
        EXPECT_EQ((std::vector<Report>{{0, L"first"}}), TakeReports());
        EXPECT_EQ(0u, LastPercent());
        // The last report is wiped rather than kept, so the wait text takes its place. With no
        // language table set, that text is the string's own key.
        EXPECT_EQ(L"IDS_INITKvn_WAIT_WNDREADY", LastText());
    }
}

// Both pointers are checked before either is written: a call with one null argument leaves the
// other output as it was.
TEST_F(InitStageTest, GetInitProgressFallsBackToTheWaitTextAndChecksItsArguments) {
    UINT percent = 77;
    WCHAR text[MAX_PATH] = L"sentinel";
    EXPECT_EQ(E_INVALIDARG, m->GetInitProgress(nullptr, text));
    EXPECT_EQ(E_INVALIDARG, m->GetInitProgress(&percent, nullptr));
    EXPECT_EQ(77u, percent);
    EXPECT_STREQ(L"sentinel", text);

    EXPECT_EQ(S_OK, m->GetInitProgress(&percent, text));
    EXPECT_EQ(0u, percent);
    EXPECT_STREQ(L"IDS_INITKvn_WAIT_WNDREADY", text);

    m->ResetInitStages();
    m->AddInitStage(L"ONE", 1, L"Loading");
    m->NormalizeInitStages();
    m->BeginInitStage(L"ONE");
    m->SetInitStageProgress(L"ONE", 0.25);
    EXPECT_EQ(S_OK, m->GetInitProgress(&percent, text));
    EXPECT_EQ(25u, percent);
    EXPECT_STREQ(L"Loading", text);
}

TEST_F(InitStageTest, GetInitProgressTakesTheWaitTextFromTheLanguageTable) {
    rf::test::ScratchFolder folder;
    ASSERT_TRUE(rf::test::WriteXml(folder / L"Reelforge.xml",
                                   "<content><IDS_INITKvn_WAIT_WNDREADY>Getting ready</IDS_INITKvn_WAIT_WNDREADY></content>"));
    ASSERT_EQ(nullptr, g_pLangStringTable);
    CLangStringTable table(folder.Path().c_str(), 0);
    g_pLangStringTable = &table;
    // Locals are destroyed in reverse order, so this clears the global pointer before the table it
    // points to goes away, also when an ASSERT leaves the test early.
    struct Unset { ~Unset() { g_pLangStringTable = nullptr; } } unset;
    UINT percent = 77;
    WCHAR text[MAX_PATH] = L"sentinel";
    EXPECT_EQ(S_OK, m->GetInitProgress(&percent, text));
    EXPECT_EQ(0u, percent);
    EXPECT_STREQ(L"Getting ready", text);

    // The host's buffer holds 260 characters: a longer text is cut, never written past it.
    ASSERT_TRUE(rf::test::WriteXml(folder / L"Reelforge.xml", "<content><IDS_INITKvn_WAIT_WNDREADY>" +
                                                                  std::string(300, 'w') +
                                                                  "</IDS_INITKvn_WAIT_WNDREADY></content>"));
    // One character more than the host's buffer, filled with a marker. The 300-character text must
    // end as 259 characters and a terminator at index 259, leaving index 260 untouched. The same
    // table object returns the rewritten file's text.
    WCHAR buffer[MAX_PATH + 1];
    wmemset(buffer, L'#', MAX_PATH + 1);
    EXPECT_EQ(S_OK, m->GetInitProgress(&percent, buffer));
    EXPECT_EQ(std::wstring(MAX_PATH - 1, L'w'), buffer);
    EXPECT_EQ(L'#', buffer[MAX_PATH]) << "wrote past the host's buffer";
}

// Fifty stages of weight 1 get 2 percent each, so S49 runs from 98 to 100. If S50's weight of 50
// counted, the total would be 100 and S49 would run from 49 to 50.
TEST_F(InitStageTest, TheTableHoldsFiftyStagesAndCutsLongNamesAndTexts) {
    m->ResetInitStages();
    for (int i = 0; i < 50; ++i)
        m->AddInitStage((L"S" + std::to_wstring(i)).c_str(), 1, L"t");
    m->AddInitStage(L"S50", 50, L"beyond the table");   // ignored: its weight must not count
    m->NormalizeInitStages();
    m->BeginInitStage(L"S50");
    EXPECT_TRUE(TakeReports().empty());
    m->BeginInitStage(L"S49");
    m->EndInitStage(L"S49");
    EXPECT_EQ((std::vector<Report>{{98, L"t"}, {100, L"t"}}), TakeReports());

    const std::wstring longName(300, L'N');
    const std::wstring longText(300, L'x');
    m->ResetInitStages();
    m->AddInitStage(longName.c_str(), 1, longText.c_str());
    m->AddInitStage(L"NEXT", 1, L"after");
    m->NormalizeInitStages();
    // Begin and End get the full 300-character name and must still find the stage; the reports
    // carry the first 255 characters of its text. The 50 with the same text needs the second that
    // passes in between, while NEXT's 50 passes at once because its text is new.
    m->BeginInitStage(longName.c_str());
    g_fakeNow += 1000;
    m->EndInitStage(longName.c_str());
    m->BeginInitStage(L"NEXT");
    EXPECT_EQ((std::vector<Report>{{0, longText.substr(0, 255)}, {50, longText.substr(0, 255)}, {50, L"after"}}),
              TakeReports());
}

// Runs without the fixture because the first call needs the global pointer to be null. The
// expected reports are 0 and 100, which pass the throttle at any time, so the real clock does no
// harm. The manager is destroyed before the local vector its callback writes to.
TEST(ReportStageProgress, DoesNothingWithoutAManagerOrARunningStage) {
    ASSERT_EQ(nullptr, g_pPanelManager);
    ReportStageProgress(L"RF_PANELREADY", 0.5);
    CreatePanelManager();
    std::vector<Report> reports;
    g_pPanelManager->SetProgressCallback(RecordReport, &reports);
    g_pPanelManager->AddInitStage(L"RF_PANELREADY", 1, L"t");
    g_pPanelManager->NormalizeInitStages();
    ReportStageProgress(L"RF_PANELREADY", 0.5);
    g_pPanelManager->BeginInitStage(L"RF_PANELREADY");
    g_pPanelManager->EndInitStage(L"RF_PANELREADY");
    ReportStageProgress(L"RF_PANELREADY", 0.5);   // after start-up: phase 3
    EXPECT_EQ((std::vector<Report>{{0, L"t"}, {100, L"t"}}), reports);
    DestroyPanelManager();
}

}  // namespace
