// The burn progress dialogs over the shipped layouts: what they show at the start, the percent
// read-outs and the time estimates (the clock replaced), the guarded Cancel, the shut-down box,
// power broadcasts before and after Vista, and the test automation's two-decimal percent.
#include "burn/Progress1PassDlg.h"
#include "burn/Progress2PassDlg.h"

#include "core/SettingsKey.h"
#include "core/SystemInfo.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/FadeWnd.h"
#include "platform/gadgetry/GButton.h"
#include "platform/skinplan/Skinplan.h"
#include "res/resource.h"
#include "tests/burn/ProgressTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using rf::test::ItemText;
using rf::test::Str;
using rf::test::PumpMessages;
using rf::test::TextOf;
using rf::test::WhatItDraws;

// The time the dialogs read through g_burnProgressClock. It stands still until a test moves it, so
// the estimates do not depend on how fast the test runs. Values are milliseconds, as
// CLOCKS_PER_SEC is 1000 on Windows.
clock_t g_now = 0;
clock_t FakeNow() { return g_now; }

// Windows as the system seam reports them.
BOOL ReportVista(OSVERSIONINFOW* info) {
    // 6.1 is Windows 7. Major version 6 begins with Vista, where the dialog's answer to power
    // broadcasts changes.
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 7601;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    return TRUE;
}
BOOL ReportXp(OSVERSIONINFOW* info) {
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 2600;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    return TRUE;
}

// Drives the dialogs by messages sent straight to their windows. The dialogs are locals of the
// tests, so they are gone before m_style, whose pointer they were given.
class BurnProgressTest : public rf::test::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        const std::wstring skin = rf::test::ProgressSkinFolder();
        m_style = std::make_unique<CSkinplan>(skin.c_str(), (skin + L"DefaultStyle.xml").c_str(), nullptr, nullptr);
        ASSERT_NE(nullptr, m_style->GetViewTag());
        // The clock is global, so the real one is kept for TearDown to put back. g_now is rewound
        // because an earlier test may have left it hours ahead.
        m_savedClock = g_burnProgressClock;
        g_burnProgressClock.Now = FakeNow;
        g_now = 0;
    }
    void TearDown() override {
        g_burnProgressClock = m_savedClock;
        ProgressTest::TearDown();
    }

    // The dialogs keep the project only to know that there is one.
    Cinebay* Project() { return reinterpret_cast<Cinebay*>(&m_projectStandIn); }

    // Both dialog classes use the one template IDD_BURN_PROGRESS and are created modeless, so the
    // call returns and the test goes on while the dialog exists.
    template <class Dialog>
    std::unique_ptr<Dialog> Make(Cinebay* project, CFadeWnd* dimmer = nullptr) {
        const std::wstring skin = rf::test::ProgressSkinFolder();
        auto dialog = std::make_unique<Dialog>(CWnd::FromHandle(owner), m_style.get(), skin.c_str(),
                                               (skin + L"Resource.h").c_str(), dimmer, project);
        EXPECT_TRUE(dialog->Create(IDD_BURN_PROGRESS, CWnd::FromHandle(owner)));
        return dialog;
    }

    static void At(int seconds) { g_now = static_cast<clock_t>(seconds) * 1000; }
    // Sent directly, so the handler has run when this returns, at the clock time the test has set.
    static void Tick(CWnd& dialog) { dialog.SendMessage(WM_TIMER, CBurnProgressDlg::kTimerId); }
    static std::wstring Remaining(CWnd& dialog) { return ItemText(dialog, IDC_BURN_PROGRESS_STATIC_REMAINING); }
    static std::wstring Elapsed(CWnd& dialog) { return ItemText(dialog, IDC_BURN_PROGRESS_STATIC_ELAPSED); }
    static void Click(CWnd& dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

    // The confirmation pop-up: the visible dialog the progress dialog owns.
    static HWND Question(HWND progress) {
        // EnumThreadWindows takes a plain function pointer, so the lambda cannot capture; the
        // owner to look for and the window found travel through this struct. With no question open
        // found stays null, which the Cancel test relies on.
        struct Search {
            HWND owner;
            HWND found;
        } search = {progress, nullptr};
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND wnd, LPARAM lParam) -> BOOL {
                auto* s = reinterpret_cast<Search*>(lParam);
                if (::GetWindow(wnd, GW_OWNER) != s->owner || !::GetDlgItem(wnd, IDC_CONFIRM_BTN_YES) ||
                    !::IsWindowVisible(wnd))
                    return TRUE;
                s->found = wnd;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    std::unique_ptr<CSkinplan> m_style;
    BurnProgressClock m_savedClock = {};
    // Lends its address to Project(). Nothing may read through that pointer, as there is an int
    // behind it and no Cinebay.
    int m_projectStandIn = 0;
};

// The bars: the dialog's own windows of the progress class, in creation order.
std::vector<CRect> Bars(CWnd& dialog) {
    std::vector<CRect> bars;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        CWnd* wnd = CWnd::FromHandlePermanent(child);
        if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CPvProgressCtrl))) bars.push_back(rf::test::PlaceInParent(child));
    }
    // The result runs from top to bottom whatever the z-order of the children, so an expected list
    // can name the upper bar first.
    std::sort(bars.begin(), bars.end(), [](const CRect& a, const CRect& b) { return a.top < b.top; });
    return bars;
}

TEST_F(BurnProgressTest, StartsWithTheTextsOfItsLayoutAndReadableLabels) {
    auto one = Make<CProgress1PassDlg>(Project());
    auto two = Make<CProgress2PassDlg>(Project());
    // Both dialogs exist at the same time and pass the same checks; the table holds what differs,
    // the first label and the bars. Each bar is 434 by 24, and the second sits 56 lower, at 89
    // instead of 33.
    const struct {
        const char* what;
        CBurnProgressDlg* dialog;
        const wchar_t* firstLabel;
        std::vector<CRect> bars;
    } cases[] = {
        {"one pass", one.get(), L"IDS_STATIC_PROGRESS", {CRect(13, 33, 447, 57)}},
        {"two passes: the layout's bar rectangles", two.get(), L"IDS_STATIC_AUTHOR_PROGRESS",
         {CRect(13, 33, 447, 57), CRect(13, 89, 447, 113)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWnd& dialog = *c.dialog;
        EXPECT_FALSE(dialog.IsWindowVisible());
        EXPECT_EQ(Str(LangText(L"IDS_CAPTION_BURN_PROGRESS_DLG")), TextOf(dialog));
        EXPECT_EQ(Str(LangText(c.firstLabel)), ItemText(dialog, IDC_BURN_PROGRESS_STATIC_PROGRESS));
        EXPECT_EQ(Str(LangText(L"IDS_CANCEL")), ItemText(dialog, IDC_BURN_PROGRESS_BTN_CANCEL));
        EXPECT_EQ(Str(LangText(L"IDS_STATIC_REMAINING_TIME")), ItemText(dialog, IDC_BURN_PROGRESS_STATIC_REMAINING_LABEL));
        EXPECT_EQ(Str(LangText(L"IDS_STATIC_ELAPSED_TIME")), ItemText(dialog, IDC_BURN_PROGRESS_STATIC_ELAPSED_LABEL));
        EXPECT_EQ(Str(LangText(L"IDS_STATIC_CHECK_SHUTDOWN")), ItemText(dialog, IDC_BURN_PROGRESS_STATIC_SHUTDOWN));
        EXPECT_EQ(L"0 %", ItemText(dialog, IDC_BURN_PROGRESS_STATIC_PERCENT));
        EXPECT_EQ(L"--", Remaining(dialog));
        EXPECT_EQ(L"--", Elapsed(dialog));
        EXPECT_FALSE(c.dialog->m_bShutdownWhenDone);
        EXPECT_FALSE(c.dialog->IsAbortConfirmed());
        EXPECT_EQ(c.bars, Bars(dialog));
        // The style bit is checked because IsWindowVisible would be false for a child while the
        // dialog itself is still hidden.
        for (int id : {IDC_BURN_PROGRESS_DECOR_1, IDC_BURN_PROGRESS_DECOR_2})
            EXPECT_TRUE(::GetWindowLongW(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) << id;

        CGButton* cancel = DYNAMIC_DOWNCAST(CGButton, dialog.GetDlgItem(IDC_BURN_PROGRESS_BTN_CANCEL));
        ASSERT_NE(nullptr, cancel);
        for (COLORREF state : cancel->GetTextColor().crState) EXPECT_EQ(0xFFFFFFu, state);
        // A COLORREF is 0x00BBGGRR, so this is red 0x74, green 0x78, blue 0x81: grey where the
        // other states are white.
        EXPECT_EQ(0x817874u, cancel->GetTextColor().crDisabled);

        // The labels stay white under the mouse and while pressed.
        const HWND label = ::GetDlgItem(dialog, IDC_BURN_PROGRESS_STATIC_REMAINING_LABEL);
        // EXPECT_LT has the bound first: the brightest value drawn has to exceed 0xE0, which is
        // 224.
        EXPECT_LT(0xE0, WhatItDraws(label).brightest) << "normal";
        ::SendMessageW(label, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
        EXPECT_LT(0xE0, WhatItDraws(label).brightest) << "under the mouse";
        ::SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        EXPECT_LT(0xE0, WhatItDraws(label).brightest) << "pressed";
        ::SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    }
    EXPECT_EQ(Str(LangText(L"IDS_STATIC_BURN_PROGRESS")), ItemText(*two, IDC_BURN_PROGRESS_STATIC_BURN_PROGRESS));
    EXPECT_EQ(L"0 %", ItemText(*two, IDC_BURN_PROGRESS_STATIC_BURN_PERCENT));
}

// One step of a burn: the clock moves to a second, something happens, the read-outs show.
struct Step {
    const char* what;
    int at;
    std::function<void()> act;
    const wchar_t* percent;   // null: not checked
    // Null leaves this one or elapsed unchecked as well.
    const wchar_t* remaining;
    const wchar_t* elapsed;
};

void RunSteps(CWnd& dialog, const std::vector<Step>& steps, int percentId) {
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The clock moves first, so act sees the new time. The read-outs are taken right after
        // act, and a SetPercent without a tick still shows the old times: 21 % at 42 s leaves the
        // 00:00:12 of the tick at 12 s.
        g_now = static_cast<clock_t>(s.at) * 1000;
        s.act();
        if (s.percent) {
            EXPECT_EQ(s.percent, ItemText(dialog, percentId));
        }
        if (s.remaining) {
            EXPECT_EQ(s.remaining, ItemText(dialog, IDC_BURN_PROGRESS_STATIC_REMAINING));
        }
        if (s.elapsed) {
            EXPECT_EQ(s.elapsed, ItemText(dialog, IDC_BURN_PROGRESS_STATIC_ELAPSED));
        }
    }
}

// The first step ticks at 5 s with no timer running; the clock then goes back to 0, where
// StartTimer begins to count. StopTimer at 400000 s zeroes the remaining time but leaves the
// elapsed time at the 100:00:00 of the last tick.
TEST_F(BurnProgressTest, OnePassEstimatesFromThePercentOnceItPasses20) {
    auto d = Make<CProgress1PassDlg>(Project());
    CProgress1PassDlg& dialog = *d;
    auto tick = [&] { Tick(dialog); };
    auto percent = [&](float p) { return [&dialog, p] { dialog.SetPercent(p); }; };
    // The estimate is elapsed x 100 / whole percent, made when the percent changes to a value
    // above 20; a tick then subtracts the elapsed time. 21 % at 42 s gives 200, so the tick at 43
    // s shows 157 s, or 00:02:37. 50 % at 200 s gives 400, and the tick at 400 s has nothing left
    // but shows one second. Past the estimate that second stays at 97 %, while at 99 % the
    // read-out drops to zero.
    RunSteps(dialog,
        {
            {"a tick before the timer runs does nothing", 5, tick, L"0 %", L"--", L"--"},
            {"the timer starts", 0, [&] { dialog.StartTimer(); }, nullptr, L"--", L"--"},
            {"the whole percent", 10, percent(19.9f), L"19 %", L"--", L"--"},
            {"up to 20 % no estimate", 12, [&] { dialog.SetPercent(20); tick(); }, L"20 %", L"--", L"00:00:12"},
            {"21 % at 42 s: 200 s in all", 42, percent(21.0f), L"21 %", L"--", L"00:00:12"},
            {"the tick at 43 s", 43, tick, nullptr, L"00:02:37", L"00:00:43"},
            {"the same percent does not estimate again", 100, percent(21.5f), L"21 %", L"00:02:37", nullptr},
            {"one tick later", 101, tick, nullptr, L"00:01:39", L"00:01:41"},
            {"an estimate met exactly still shows a second", 200, [&] { dialog.SetPercent(50); }, L"50 %", nullptr,
             nullptr},
            {"400 s", 400, tick, nullptr, L"00:00:01", L"00:06:40"},
            {"an overrun at 97 %", 500, percent(97.0f), L"97 %", nullptr, nullptr},
            {"515 s estimated, 600 s gone", 600, tick, nullptr, L"00:00:01", L"00:10:00"},
            {"an overrun at 99 %", 601, percent(99.0f), L"99 %", nullptr, nullptr},
            {"607 s estimated, 700 s gone", 700, tick, nullptr, L"00:00:00", L"00:11:40"},
            {"hours are not wrapped", 100 * 3600, tick, nullptr, nullptr, L"100:00:00"},
            {"a value beyond the range", 100 * 3600, percent(250.0f), L"100 %", nullptr, nullptr},
            {"the timer stops: no time left", 400000, [&] { dialog.StopTimer(); }, nullptr, L"00:00:00",
             L"100:00:00"},
            {"no tick after the stop", 400001, tick, nullptr, L"00:00:00", L"100:00:00"},
        },
        IDC_BURN_PROGRESS_STATIC_PERCENT);
}

TEST_F(BurnProgressTest, TwoPassesCountPassOneAsHalfAndPassTwoFrom11Percent) {
    {
        SCOPED_TRACE("a whole run");
        auto d = Make<CProgress2PassDlg>(Project());
        CProgress2PassDlg& dialog = *d;
        auto tick = [&] { Tick(dialog); };
        auto author = [&](int p) { return [&dialog, p] { dialog.SetAuthorPercent(p); }; };
        auto burn = [&](int p) { return [&dialog, p] { dialog.SetBurnPercent(p); }; };
        dialog.StartTimer();
        // Pass one is half the work, so its estimate is 200 x elapsed / percent. 21 % at 42 s
        // gives 400, and the tick at 43 s shows 357 s, or 00:05:57. 60 % at 120 s gives 400 again
        // and leaves 279 s at 121 s, or 00:04:39.
        RunSteps(dialog,
            {
                {"pass 1 up to 20 %", 10, [&] { dialog.SetAuthorPercent(20); tick(); }, L"20 %", L"--", L"00:00:10"},
                {"21 % at 42 s: 400 s in all", 42, author(21), L"21 %", nullptr, nullptr},
                {"the tick at 43 s", 43, tick, nullptr, L"00:05:57", L"00:00:43"},
                {"60 % at 120 s: 400 s", 120, author(60), L"60 %", nullptr, nullptr},
                {"121 s", 121, tick, nullptr, L"00:04:39", nullptr},
            },
            IDC_BURN_PROGRESS_STATIC_PERCENT);
        // A separate run, because RunSteps reads one percent label and pass two has its own. Up to
        // 10 % the remaining time stays at 00:04:39 while the elapsed time goes on. At 11 % the
        // estimate is elapsed x 100 / percent, counted from StartTimer and not from the start of
        // the pass: 200 x 100 / 11 is 1818, which leaves 1617 s at 201 s, or 00:26:57. An overrun
        // shows zero here even at 11 %.
        RunSteps(dialog,
            {
                {"pass 2 begins: pass 1 is done, 300 s from 200 x 150 / 100", 150, burn(1), L"1 %", nullptr, nullptr},
                {"pass 2 up to 10 % keeps what pass 1 showed", 151, tick, nullptr, L"00:04:39", L"00:02:31"},
                {"10 %", 160, [&] { dialog.SetBurnPercent(10); tick(); }, L"10 %", L"00:04:39", L"00:02:40"},
                {"11 % at 200 s: 1818 s", 200, burn(11), L"11 %", nullptr, nullptr},
                {"201 s", 201, tick, nullptr, L"00:26:57", L"00:03:21"},
                {"an overrun in pass 2", 5000, tick, nullptr, L"00:00:00", nullptr},
            },
            IDC_BURN_PROGRESS_STATIC_BURN_PERCENT);
        // The last author percent set was 60; the first SetBurnPercent brought it to 100.
        EXPECT_EQ(L"100 %", ItemText(dialog, IDC_BURN_PROGRESS_STATIC_PERCENT));
    }
    {
        SCOPED_TRACE("an overrun in pass 1 shows a second up to 98 %");
        auto d = Make<CProgress2PassDlg>(Project());
        CProgress2PassDlg& dialog = *d;
        // The run above left the clock at 5000 s, and StartTimer would count from there.
        At(0);
        dialog.StartTimer();
        // 200 x 100 / 98 is 204, so 300 s is an overrun that still shows one second. 99 % at 303 s
        // gives 612, and by 700 s the read-out is zero.
        RunSteps(dialog,
            {
                {"98 % at 100 s: 204 s", 100, [&] { dialog.SetAuthorPercent(98); }, L"98 %", nullptr, nullptr},
                {"300 s", 300, [&] { Tick(dialog); }, nullptr, L"00:00:01", L"00:05:00"},
                {"99 %: 612 s", 303, [&] { dialog.SetAuthorPercent(99); }, L"99 %", nullptr, nullptr},
                {"700 s", 700, [&] { Tick(dialog); }, nullptr, L"00:00:00", nullptr},
            },
            IDC_BURN_PROGRESS_STATIC_PERCENT);
    }
}

TEST_F(BurnProgressTest, CancelAsksFirstAndOnlyYesAbortsForGood) {
    {
        SCOPED_TRACE("without a project Cancel does nothing");
        auto dialog = Make<CProgress1PassDlg>(nullptr);
        Click(*dialog, IDC_BURN_PROGRESS_BTN_CANCEL);
        // An open question disables the dialog, so being enabled is a second sign that none came
        // up.
        EXPECT_TRUE(dialog->IsWindowEnabled());
        EXPECT_EQ(nullptr, Question(*dialog));
        dialog->SetCinebay(nullptr);
        Click(*dialog, IDC_BURN_PROGRESS_BTN_CANCEL);
        EXPECT_EQ(nullptr, Question(*dialog)) << "a null project is not stored";
    }
    auto dialog = Make<CProgress1PassDlg>(nullptr);
    // The three cases share this dialog in turn. The second No shows that the first left Cancel
    // working, and Yes comes last because it switches the button off for good.
    dialog->SetCinebay(Project());
    const HWND cancel = ::GetDlgItem(*dialog, IDC_BURN_PROGRESS_BTN_CANCEL);
    const struct {
        const char* what;
        BOOL burnToDisc;
        int answer;
        bool aborted;
    } cases[] = {
        {"a folder, then No", FALSE, IDC_CONFIRM_BTN_NO, false},
        {"a disc, then No again", TRUE, IDC_CONFIRM_BTN_NO, false},
        {"a disc, then Yes", TRUE, IDC_CONFIRM_BTN_YES, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialog->SetBurnTarget(c.burnToDisc);
        // The click returns while the question is still open, since the question runs no modal
        // loop of its own, so the test can inspect it and answer it from here.
        Click(*dialog, IDC_BURN_PROGRESS_BTN_CANCEL);
        const HWND question = Question(*dialog);
        ASSERT_NE(nullptr, question);
        EXPECT_EQ(Str(LangText(c.burnToDisc ? L"IDS_BURN_ABORT_CONFIRM" : L"IDS_FODLER_BURN_ABORT_CONFIRM")),
                  ItemText(question, IDC_CONFIRM_STATIC_MSG));
        EXPECT_EQ(Str(LangText(L"IDS_PRODUCT_NAME")), TextOf(question));
        EXPECT_FALSE(dialog->IsWindowEnabled()) << "while the question is up";
        EXPECT_FALSE(::IsWindowEnabled(cancel));

        Click(*CWnd::FromHandle(question), c.answer);
        PumpMessages();
        EXPECT_EQ(nullptr, Question(*dialog)) << "the question is gone";
        EXPECT_TRUE(dialog->IsWindowEnabled());
        EXPECT_EQ(c.aborted, ::IsWindowEnabled(cancel) == FALSE) << "Cancel stays off after a yes";
        EXPECT_EQ(c.aborted, dialog->IsAbortConfirmed() != FALSE);
    }
    EXPECT_TRUE(dialog->IsAbortConfirmed()) << "and stays so";

    // Enter and Esc never end it.
    dialog->ShowWindow(SW_SHOWNOACTIVATE);
    for (WPARAM vk : {VK_ESCAPE, VK_RETURN}) {
        MSG msg = {dialog->GetSafeHwnd(), WM_KEYDOWN, vk, 0};
        dialog->PreTranslateMessage(&msg);
    }
    // CDialog's own handlers for these two commands call EndDialog, which would hide the window.
    for (WPARAM command : {IDOK, IDCANCEL}) dialog->SendMessage(WM_COMMAND, command);
    PumpMessages();
    EXPECT_TRUE(dialog->IsWindowVisible());
}

TEST_F(BurnProgressTest, TheShutDownBoxIsReadAndLightsItsPicture) {
    auto dialog = Make<CProgress2PassDlg>(Project());
    const HWND picture = ::GetDlgItem(*dialog, IDC_BURN_PROGRESS_IMAGE_SHUTDOWN);
    ASSERT_NE(nullptr, picture);
    // The picture before any click is the baseline: ticking must raise its green by more than 100,
    // and unticking must bring back exactly this value.
    const int unlit = WhatItDraws(picture).green;
    Click(*dialog, IDC_BURN_PROGRESS_CHK_SHUTDOWN);
    EXPECT_TRUE(dialog->m_bShutdownWhenDone);
    const int lit = WhatItDraws(picture).green;
    EXPECT_GT(lit, unlit + 100) << "the green disc of the ticked box";
    Click(*dialog, IDC_BURN_PROGRESS_CHK_SHUTDOWN);
    EXPECT_FALSE(dialog->m_bShutdownWhenDone);
    EXPECT_EQ(unlit, WhatItDraws(picture).green);
}

TEST_F(BurnProgressTest, ASuspendAbortsFromVistaOnAndIsRefusedBefore) {
    // From Vista on Windows no longer asks before a suspend, so the notice itself has to abort the
    // burn. XP asks first, and BROADCAST_QUERY_DENY refuses the sleep, so the burn can go on
    // without an abort.
    const struct {
        const char* what;
        BOOL (*version)(OSVERSIONINFOW*);
        UINT event;
        LRESULT answer;
        bool aborted;
    } cases[] = {
        {"Windows 7: the suspend notice aborts", ReportVista, PBT_APMSUSPEND, TRUE, true},
        {"Windows 7: a query is answered", ReportVista, PBT_APMQUERYSUSPEND, TRUE, false},
        {"XP: the query is refused", ReportXp, PBT_APMQUERYSUSPEND, BROADCAST_QUERY_DENY, false},
        {"XP: the suspend notice changes nothing", ReportXp, PBT_APMSUSPEND, TRUE, false},
        {"XP: a resume", ReportXp, PBT_APMRESUMESUSPEND, TRUE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy of the real functions with one replaced. It is installed before Make, so the
        // dialog meets the chosen version from its construction on, and SetSystemEnv(nullptr) ends
        // the override before the next case.
        SystemEnv env = RealSystemEnv();
        env.getVersion = c.version;
        SetSystemEnv(&env);
        auto dialog = Make<CProgress1PassDlg>(Project());
        EXPECT_EQ(c.answer, dialog->SendMessage(WM_POWERBROADCAST, c.event, 0));
        EXPECT_EQ(c.aborted, dialog->IsAbortConfirmed() != FALSE);
        SetSystemEnv(nullptr);
    }
}

TEST_F(BurnProgressTest, TheTestAutomationSeesTwoDecimalsAndEveryCall) {
    const std::wstring key = std::wstring(GetHostRegistryKey()) + L"\\AutoTesting";
    const struct {
        const char* what;
        bool automated;
        const wchar_t* shown;
        const wchar_t* remaining;   // after the same percent again at 80 s, at 81 s
    } cases[] = {
        {"normally", false, L"33 %", L"00:00:40"},
        {"under the automation", true, L"33.90 %", L"00:02:41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The value has to exist before Make, because the dialog reads it while it is being
        // created. The key is deleted straight after, and the two decimals still appear later.
        if (c.automated) {
            const DWORD one = 1;
            ASSERT_EQ(ERROR_SUCCESS, ::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"AutoItRunning", REG_DWORD,
                                                       &one, sizeof(one)));
        }
        auto dialog = Make<CProgress1PassDlg>(Project());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
        At(0);
        dialog->StartTimer();
        // 33.9 counts as 33 in both cases: 40 s gives 121 and 80 s gives 242. Normally the
        // repeated percent is ignored, and at 81 s 121 - 81 = 40 s are left. Under the automation
        // it estimates again, which leaves 242 - 81 = 161 s, or 00:02:41.
        At(40);
        dialog->SetPercent(33.9f);
        EXPECT_EQ(c.shown, ItemText(*dialog, IDC_BURN_PROGRESS_STATIC_PERCENT));
        At(80);
        dialog->SetPercent(33.9f);
        At(81);
        Tick(*dialog);
        EXPECT_EQ(c.remaining, Remaining(*dialog)) << "121 s estimated at 40 s, 242 s at 80 s";
    }
}

TEST_F(BurnProgressTest, TheDimmerIsToldWhenTheDialogStarts) {
    // Declared before the dialog that is given its address, so it is destroyed after the dialog.
    CFadeWnd dimmer(CWnd::FromHandle(owner), 0x7F7F7F, 0);
    ASSERT_TRUE(dimmer.GetSafeHwnd());
    auto dialog = Make<CProgress1PassDlg>(Project(), &dimmer);
    EXPECT_FALSE(dimmer.IsWindowVisible()) << "posted, not sent";
    PumpMessages();
    EXPECT_TRUE(dimmer.IsWindowVisible());
}

}  // namespace
