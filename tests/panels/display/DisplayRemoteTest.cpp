// The display panel's remote control over the simulated engine, the shipped layout, skin and
// texts: fast forward and its rate tip on a replaced clock, Enter on title buttons, the start and
// the end of playback (the engine's test clock run past a title's end), Stop, activation, the
// page buttons, and mute and volume through the legacy mixer over its stand-in library.
#include "panels/display/DisplayPanel.h"

#include "audio/OldMixer.h"
#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "core/OptionValues.h"
#include "core/TimeCode.h"
#include "data/Skinpack/Resource.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GSpinTimeEdit.h"
#include "platform/skinplan/Skinplan.h"
#include "project/Cinebay.h"
#include "skin/SliderMessages.h"
#include "tests/audio/QVAuMixerScene.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/ShippedSkin.h"
#include "tests/support/SourcePath.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rf::test {
namespace {

// Passed where the mixer scene expects a line, to address the master control instead of a line
// such as "Wave".
constexpr UINT kMaster = 0xFFFF;

// Time for the panel moves only when a test adds to this, in milliseconds. It is a global because
// the panel's clock is a plain function pointer, which cannot carry a captured variable.
clock_t g_now = 0;
clock_t FakeNow() { return g_now; }

// Both this struct and the recorder sit in the unnamed namespace, so the same names in another
// test source do not clash at link time.
struct HostEvent {
    UINT code;
    ULONG_PTR a;
};

void CALLBACK RecordHostEvent(void* context, UINT code, ULONG_PTR a, ULONG_PTR) {
    static_cast<std::vector<HostEvent>*>(context)->push_back({code, a});
}

class DisplayRemoteTest : public ProjectTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        // The master volume and mute are the stand-in's, never the machine's.
        ASSERT_TRUE(m_scene.IsLoaded()) << "QVAuMixer.dll is not beside the test program";
        // The device and its line are set up before the mixer object is constructed, so it finds
        // them when it starts.
        ASSERT_EQ(0, m_scene.AddMixer("Speakers", 3, 0, 0));
        ASSERT_EQ(0, m_scene.AddLine(0, 1, "Wave", 0));
        // The next line overwrites the global pointer, so a mixer left from before would be lost
        // and keep running beside the new one.
        ASSERT_EQ(nullptr, g_pMixerSingleton) << "an earlier test left a mixer";
        // Ownership passes to the global pointer; DestroyMixerSingleton in TearDown is the
        // matching release.
        g_pMixerSingleton = std::make_unique<OldMixer>().release();
        // The clock is replaced before the panel exists, so no reading of the real clock can mix
        // with the fake one. TearDown puts the real function back for the tests that follow.
        g_displayPanelClock.Now = &FakeNow;
        g_now = 100000;

        CreatePanelManager();
        m_shipped = std::make_unique<ShippedSkin>();
        ASSERT_TRUE(m_shipped->NameIn(m_key));
        m_host = std::make_unique<TestWindow>(1024, 768);
        Open();
        m_manager->GetCinebay()->SetHostCallback(&RecordHostEvent, &m_hostEvents);
        const BOOL on = TRUE;
        g_regIncludeMenu.Set(&on);

        // A DVD with a menu: two titles, the first with two chapters, the second with one.
        sim::CSimProject& project = m_sim->Project();
        // The chapter counts decide what Enter does: two chapters open a chapter menu, a single
        // one plays at once. The second title's 30 seconds are what the end-of-playback test runs
        // past.
        project.AddTitle(L"Harbour", 0, 60 * sim::kSecond, 2);
        project.AddTitle(L"Lighthouse", 0, 30 * sim::kSecond, 1);
        Settings().discType = 1;

        const RECT rect = {0, 0, 1024, 768};
        m_panel = std::make_unique<CDisplayPanel>(
            &m_shipped->style, (m_shipped->folder + L"display_panel.xml").c_str(), m_shipped->folder.c_str(),
            (m_shipped->folder + L"Resource.h").c_str(), CWnd::FromHandle(m_host->hwnd()), kDisplayPanelId, &rect,
            m_manager->GetCinebay());
        ASSERT_TRUE(m_panel->GetSafeHwnd());
        g_pPanelManager->RegisterPanel(kDisplayPanelName, m_panel->m_hWnd, &rect);
        // This window receives what the panel sends to the other pages. Registered after the
        // display panel was built, it hears nothing from the construction.
        g_pPanelManager->RegisterPanel(kMenuPanelName, m_otherPage, &rect);
    }
    void TearDown() override {
        // The panel goes before the mixer it uses, and before the host window that is its parent.
        m_panel.reset();
        m_host.reset();
        m_shipped.reset();
        DestroyPanelManager();
        // Work still running in the mixer scene has to finish before the mixer is destroyed,
        // otherwise a late notice could reach an object that is gone.
        EXPECT_TRUE(m_scene.WaitIdle());
        DestroyMixerSingleton();
        g_displayPanelClock.Now = &clock;
        // Clears messages still queued on this thread, which the next test would otherwise
        // receive.
        PumpMessages();
    }

    CGButton* Button(UINT id) const { return static_cast<CGButton*>(m_panel->GetDlgItem(static_cast<int>(id))); }
    // Looks at the control's own visible style, not IsWindowVisible, which would also require
    // every parent to be visible. A missing control counts as not usable.
    bool Usable(UINT id) const {
        CGButton* b = Button(id);
        return b && b->IsWindowEnabled() && (b->GetStyle() & WS_VISIBLE);
    }
    // lParam is 0, so the handler has to work from the id alone. The button's check state is not
    // touched; a test that needs it sets it first.
    void Click(UINT id) { m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    void Highlight(LONG kind, LONG title, LONG chapter) {
        m_sim->Get<IOXUMenuAuthoring>()->SelectButton(kind, title, chapter);
    }
    // What the other page heard of the display panel (wParam: the panel's window).
    int Heard(UINT message) const {
        int n = 0;
        for (const TestWindow::Received& r : m_otherPage.Log())
            n += r.message == message && reinterpret_cast<HWND>(r.wParam) == m_panel->m_hWnd;
        return n;
    }
    // The first value of each playback event, in order: 1 when playback begins and 0 when it ends,
    // so a full run reads {1, 0}.
    std::vector<ULONG_PTR> DiscPlaybackEvents() const {
        std::vector<ULONG_PTR> a;
        for (const HostEvent& e : m_hostEvents)
            if (e.code == kHostEventDiscPlayback) a.push_back(e.a);
        return a;
    }
    // Enter on the second title's button: it has one chapter, so it plays.
    void PlaySecondTitle() {
        Highlight(0, 1, -1);
        Click(IDC_CREATEDISC_BUT_NAV_ENTER);
        ASSERT_EQ(1, m_panel->GetControlBarMode());
    }
    // The rectangle is taken in the parent's coordinates, the same ones in which the rate tip is
    // placed, so the two can be compared directly.
    CRect Fitted() const { return PlaceInParent(m_panel->GetContainer()->GetHwnd()); }

    QVAuMixerScene m_scene;   // outlives the mixer
    GdiplusSession m_gdiplus;
    std::unique_ptr<ShippedSkin> m_shipped;
    std::unique_ptr<TestWindow> m_host;
    TestWindow m_otherPage{200, 100, false};
    std::unique_ptr<CDisplayPanel> m_panel;
    std::vector<HostEvent> m_hostEvents;
};

TEST_F(DisplayRemoteTest, FastForwardStepsThroughTheRatesAndTheTipGoesAfterThreeSeconds) {
    PlaySecondTitle();
    CKvnStatic& tip = m_panel->GetRateTip();
    // Read once, before the presses: the tip is placed relative to this rectangle, which must not
    // move while the rate changes.
    const CRect fitted = Fitted();
    m_sim->Log().Clear();
    // Five presses make the full cycle, and the fifth returns to normal speed. There are only four
    // tip texts because normal speed shows none, which is why the checks inside the loop stop at
    // the fourth.
    const wchar_t* const rates[] = {L"2", L"4", L"8", L"16", L"1"};
    const wchar_t* const texts[] = {L"2X", L"4X", L"8X", L"16X"};
    for (int press = 0; press < 5; ++press) {
        // Half a second a press keeps the tip well inside its three seconds, so that it disappears
        // at the fifth press because of the rate and not the time.
        g_now += 500;
        Click(IDC_CREATEDISC_BUT_NAV_F_FORWARD);
        EXPECT_EQ(std::wstring(L"IOXUTitlePlayback::SetRate(") + rates[press] + L")",
                  m_sim->Log().LastText(L"IOXUTitlePlayback::SetRate"));
        if (press < 4) {
            EXPECT_STREQ(texts[press], tip.GetText());
            // The tip is 36 by 24: from 100 to 64 left of the right edge, and from 50 to 74 below
            // the top. The place must not drift from press to press.
            EXPECT_EQ(CRect(fitted.right - 100, fitted.top + 50, fitted.right - 64, fitted.top + 74), PlaceInParent(tip.m_hWnd))
                << press;
            EXPECT_TRUE(Usable(IDC_CREATEDISC_BUT_NAV_PLAY)) << "faster: the paused buttons";
            EXPECT_FALSE(Usable(IDC_CREATEDISC_BUT_NAV_PAUSE));
        }
    }
    EXPECT_EQ(0, m_panel->GetFastForwardStep());
    // The tip is hidden by giving it an empty rectangle, so its place has to be checked, not its
    // visible style.
    EXPECT_EQ(CRect(0, 0, 0, 0), PlaceInParent(tip.m_hWnd)) << "back at normal speed: hidden";
    EXPECT_TRUE(Usable(IDC_CREATEDISC_BUT_NAV_PAUSE)) << "the playing buttons";

    // Shown again, the tip stays for a tick before 3 s and goes at the first tick after.
    Click(IDC_CREATEDISC_BUT_NAV_F_FORWARD);
    // At 2999 ms the tip is still there, and one more makes exactly 3000, when it goes; the limit
    // itself already counts as over. The timer message is sent by hand, so the test does not wait
    // in real time.
    g_now += 2999;
    m_panel->SendMessage(WM_TIMER, CDisplayPanel::kPositionTimer, 0);
    EXPECT_EQ(36, PlaceInParent(tip.m_hWnd).Width());
    g_now += 1;
    m_panel->SendMessage(WM_TIMER, CDisplayPanel::kPositionTimer, 0);
    EXPECT_TRUE(PlaceInParent(tip.m_hWnd).IsRectEmpty());
    // Step 1 is the 2X rate: when the tip runs out only the display changes, not the playback.
    EXPECT_EQ(1, m_panel->GetFastForwardStep()) << "the rate stays";
}

TEST_F(DisplayRemoteTest, EnterOnATitleWithChaptersOpensItsChapterMenu) {
    Highlight(0, 0, -1);
    m_sim->Log().Clear();
    Click(IDC_CREATEDISC_BUT_NAV_ENTER);
    // The page arguments are menu and page: a title's chapter menu has the title's own index, so
    // title 0 opens menu 0 at its first page.
    EXPECT_EQ(L"IOXUMenuAuthoring::SetCurrentPage(0, 0)", m_sim->Log().LastText(L"IOXUMenuAuthoring::SetCurrentPage"));
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUTitlePlayback::PlayChapter"));
    EXPECT_EQ(0, m_panel->GetControlBarMode());
    // Opening a menu is navigation, so the other pages stay enabled and the host hears of no
    // playback.
    EXPECT_EQ(0, Heard(kMsgDisablePage));
    EXPECT_TRUE(DiscPlaybackEvents().empty());
}

TEST_F(DisplayRemoteTest, EnterOnATitleWithOneChapterPlaysItInThePreview) {
    Highlight(0, 1, -1);
    m_sim->Log().Clear();
    Click(IDC_CREATEDISC_BUT_NAV_ENTER);

    EXPECT_EQ(L"IOXUTitlePlayback::PlayChapter(1, 0, 1, 1)", m_sim->Log().LastText(L"IOXUTitlePlayback::PlayChapter"));
    EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUTitlePlayback::Play"));
    // Counted without pumping, so the notice is sent directly when playback starts from Enter; a
    // start by activation posts it instead.
    EXPECT_EQ(1, Heard(kMsgDisablePage)) << "6029 sent to the other pages";
    EXPECT_EQ(std::vector<ULONG_PTR>{1}, DiscPlaybackEvents());
    EXPECT_EQ(1, m_panel->GetControlBarMode());
    EXPECT_TRUE(m_panel->IsTitlePlaying());
    EXPECT_FALSE(m_panel->IsMenuViewShown());
    EXPECT_FALSE(m_sim->View().shown) << "the menu view gives way to the video";
    EXPECT_TRUE(m_sim->Playback().videoShown);
    LONG domain = 0, title = -1, chapter = -1;
    m_sim->Get<IOXUMenuAuthoring>()->GetPlaybackLocation(&domain, &title, &chapter);
    // Domain 4 is reported while a title of the disc plays; after the title has ended the same
    // call reports 0.
    EXPECT_EQ(4, domain);
    EXPECT_EQ(1, title);

    // The playback bar: Stop instead of Enter, the slider at its playback place.
    EXPECT_TRUE(Usable(IDC_CREATEDISC_BUT_NAV_STOP));
    EXPECT_FALSE(Usable(IDC_CREATEDISC_BUT_NAV_ENTER));
    EXPECT_TRUE(Usable(IDC_CREATEDISC_BUT_NAV_PAUSE));
    EXPECT_FALSE(Usable(IDC_CREATEDISC_BUT_NAV_PLAY));
    EXPECT_TRUE(Usable(IDC_CREATEDISC_BUT_NAV_F_FORWARD)) << "a title of the disc plays (domain 4)";
    // Both bars share a single volume slider, which is moved between two places. Stop must move it
    // back to the navigation place.
    EXPECT_EQ(m_panel->GetPlaybackSliderRect(), PlaceInParent(m_panel->GetVolumeSlider().m_hWnd));

    // The engine's video window paints in the container; the position timer (1048) shows the
    // clock's progress.
    const HWND video = ::GetWindow(m_panel->GetContainer()->GetHwnd(), GW_CHILD);
    ASSERT_TRUE(video);
    EXPECT_TRUE(::IsWindowVisible(video));
    // 1500 ms are 15,000,000 units of 100 ns, the value formatted below for the comparison.
    m_sim->AdvanceClock(1500);
    auto* position = static_cast<CGSpinTimeEdit*>(m_panel->GetDlgItem(IDC_PREVIEW_SPINTIMEEDITDURATION));
    const CString expected = FormatTimeCode(15000000);
    // The position is updated by the panel's real timer, so the clock's step shows only after a
    // timer message has been pumped.
    EXPECT_TRUE(PumpUntil([&] {
        CString text;
        position->GetWindowText(text);
        return text == expected;
    })) << "timer 1048 shows the position";
    ::UpdateWindow(video);
    SaveWindowPng(m_panel->m_hWnd, false, L"displayremote_playing.png");
}

TEST_F(DisplayRemoteTest, AFailedStartLeavesThePanelInNavigation) {
    Highlight(0, 1, -1);
    // The failure comes before anything else has changed: no notice to the other pages, no bar
    // switch and no Play. The panel must not announce playback until the chapter has been
    // accepted.
    m_sim->Log().Script(L"IOXUTitlePlayback::PlayChapter", E_FAIL);
    Click(IDC_CREATEDISC_BUT_NAV_ENTER);
    EXPECT_EQ(0, Heard(kMsgDisablePage));
    EXPECT_EQ(0, m_panel->GetControlBarMode());
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUTitlePlayback::Play"));
    EXPECT_FALSE(m_panel->IsTitlePlaying());
    EXPECT_TRUE(m_panel->IsMenuViewShown()) << "the stopped player brought the menu back";
}

TEST_F(DisplayRemoteTest, StopHighlightsTheStartingButtonAgainInThePagesMode) {
    // Runs the same playback in both button modes of the page. It starts from a kind 0 button each
    // time, so the kind 6 selected after Stop in the second round can come only from the page's
    // mode.
    for (DWORD buttonKind : {0u, 1u}) {
        SCOPED_TRACE(buttonKind);
        m_sim->Project().pageButtonKind = buttonKind;
        // Events and received messages pile up across rounds, so both are emptied to let every
        // round expect a count of one.
        m_hostEvents.clear();
        m_otherPage.ClearLog();
        PlaySecondTitle();
        // Emptied after the start, because highlighting the button also calls SelectButton and
        // would otherwise be mistaken for the one made by Stop.
        m_sim->Log().Clear();
        Click(IDC_CREATEDISC_BUT_NAV_STOP);
        EXPECT_EQ(buttonKind == 1 ? L"IOXUMenuAuthoring::SelectButton(6, 1, -1)" : L"IOXUMenuAuthoring::SelectButton(0, 1, -1)",
                  m_sim->Log().LastText(L"IOXUMenuAuthoring::SelectButton"));
        EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUTitlePlayback::Stop"));
        EXPECT_EQ(1, Heard(kMsgEnablePage)) << "6028";
        // Exactly one start and one end: stopping must not report the end twice.
        EXPECT_EQ((std::vector<ULONG_PTR>{1, 0}), DiscPlaybackEvents());
        EXPECT_EQ(0, m_panel->GetControlBarMode());
        EXPECT_TRUE(m_panel->IsMenuViewShown());
        EXPECT_TRUE(m_sim->View().shown);
        EXPECT_FALSE(m_sim->Playback().videoShown);
        EXPECT_TRUE(Usable(IDC_CREATEDISC_BUT_NAV_ENTER));
        EXPECT_FALSE(Usable(IDC_CREATEDISC_BUT_NAV_STOP));
        EXPECT_EQ(m_panel->GetNavigateSliderRect(), PlaceInParent(m_panel->GetVolumeSlider().m_hWnd));
        EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUTitlePlayback::CloseTitle")) << "started from a button: kept open";
    }
}

TEST_F(DisplayRemoteTest, TheClockRunningPastTheEndBringsTheMenuBack) {
    PlaySecondTitle();
    // One second past the end of the 30-second title. Nobody presses Stop, so all the checks below
    // must follow from the engine's own report.
    m_sim->AdvanceClock(31 * 1000);
    ASSERT_TRUE(PumpUntil([&] { return m_panel->GetControlBarMode() == 0; })) << "the end, reported by the video window";
    EXPECT_EQ(3, m_sim->Playback().state);
    EXPECT_TRUE(m_panel->IsMenuViewShown());
    EXPECT_TRUE(m_sim->View().shown);
    EXPECT_FALSE(m_panel->IsTitlePlaying());
    EXPECT_TRUE(Usable(IDC_CREATEDISC_BUT_NAV_ENTER)) << "buttons updated";
    // The natural end releases the other pages just once, as Stop does, so they cannot stay
    // disabled after a title has run out.
    EXPECT_EQ(1, Heard(kMsgEnablePage));
    EXPECT_EQ((std::vector<ULONG_PTR>{1, 0}), DiscPlaybackEvents());
    LONG domain = 0, title = -1, chapter = -1;
    m_sim->Get<IOXUMenuAuthoring>()->GetPlaybackLocation(&domain, &title, &chapter);
    EXPECT_EQ(0, domain) << "the title ended";
}

TEST_F(DisplayRemoteTest, PlaybackStartedByActivationIsClosedAndDetachedOnStop) {
    // On the root menu only title 0 plays by activation; on the titles menu any title does.
    m_sim->Get<IOXUMenuAuthoring>()->SetCurrentPage(kOxuTitlesMenu, 0);
    Highlight(0, 1, -1);
    // The started state can be read straight after the event, but the message to the other pages
    // is posted, so it needs the pumping below.
    m_sim->FireMenuEvent(28, 0, 0);   // a double click on the button in the engine's view
    ASSERT_TRUE(m_panel->IsStartedByActivation());
    EXPECT_EQ(1, m_panel->GetControlBarMode());
    EXPECT_TRUE(PumpUntil([&] { return Heard(kMsgDisablePage) == 1; })) << "6029 posted";
    m_sim->Log().Clear();
    Click(IDC_CREATEDISC_BUT_NAV_STOP);
    // Unlike a start from Enter, this one leaves nothing open: the title is closed and the video
    // window is detached with a null handle and an empty rectangle.
    EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUTitlePlayback::CloseTitle"));
    EXPECT_EQ(L"IOXUTitlePlayback::SetVideoWindow(null, {0,0,0,0})",
              m_sim->Log().LastText(L"IOXUTitlePlayback::SetVideoWindow"));
    EXPECT_FALSE(m_panel->IsStartedByActivation());
    EXPECT_EQ(nullptr, m_sim->TitleVideoWindow()) << "the engine's video window went with it";
}

TEST_F(DisplayRemoteTest, PageButtonsFollowThePageOfTheMenu) {
    // Three pages of titles at one button a page.
    m_sim->Project().AddTitle(L"Dunes", 0, 30 * sim::kSecond, 1);
    // Three titles at one button a page make three pages. The menus are rebuilt after the change,
    // and the page count is asserted because the table below depends on it.
    m_sim->Project().buttonsPerPage = 1;
    m_sim->Project().SyncMenus();
    ASSERT_EQ(3, m_sim->Get<IOXUMenuAuthoring>()->GetPageCount(kOxuTitlesMenu));
    // First stays usable on page 0, where Previous does not, and Next is off on the last page. A
    // menu of a single page offers none of the three.
    struct Case {
        LONGLONG menu, page;
        bool first, prev, next;
    } cases[] = {
        {kOxuRootMenu, 0, false, false, false},   // one page
        {kOxuTitlesMenu, 0, true, false, true},
        {kOxuTitlesMenu, 1, true, true, true},
        {kOxuTitlesMenu, 2, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.menu << "/" << c.page);
        m_sim->Get<IOXUMenuAuthoring>()->SetCurrentPage(c.menu, c.page);
        // The page was changed directly in the engine, so the panel is told to bring its buttons
        // up to date before they are read.
        m_panel->SendMessage(kMsgUpdateDisplay);
        EXPECT_EQ(c.first, Usable(IDC_CREATEDISC_BUT_NAV_FIRST_PAGE));
        EXPECT_EQ(c.prev, Usable(IDC_CREATEDISC_BUT_NAV_PRE_PAGE));
        EXPECT_EQ(c.next, Usable(IDC_CREATEDISC_BUT_NAV_NEXT_PAGE));
    }
    // The loop ended on the last page, where Next was off. One step back lands on the middle page,
    // so Next must be usable again without a separate update message.
    Click(IDC_CREATEDISC_BUT_NAV_PRE_PAGE);
    EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUMenuAuthoring::PrevPage"));
    EXPECT_TRUE(Usable(IDC_CREATEDISC_BUT_NAV_NEXT_PAGE));
}

TEST_F(DisplayRemoteTest, MuteAndVolumeGoToTheMixerAndItsNoticesComeBack) {
    // The click message does not toggle the button, so its new state is set first; the panel
    // passes that state on to the mixer.
    Button(IDC_CREATEDISC_BUT_NAV_VOLUME)->SetCheck(1);
    Click(IDC_CREATEDISC_BUT_NAV_VOLUME);
    EXPECT_EQ(1, m_scene.Mute(0, kMaster));

    // The slider's position over its range becomes the master volume.
    CPvSlider& slider = m_panel->GetVolumeSlider();
    slider.SetPos(slider.GetRange() / 2);
    m_panel->SendMessage(WM_SLIDER_POS, CDisplayPanel::kVolumeSliderId, reinterpret_cast<LPARAM>(&slider));
    // Half of 65535 is 32767. The tolerance of 800, about 1.2 percent of the full volume, absorbs
    // the rounding of the slider's whole-number positions.
    EXPECT_NEAR(32767, static_cast<int>(m_scene.Volume(0, kMaster)), 800);

    // From outside: the mute button and the slider follow the notices.
    ASSERT_EQ(S_OK, m_scene.SetMuteOutside(0, kMaster, 0));
    // A change made outside comes back as a notice, so messages have to be pumped until the
    // control has followed it.
    EXPECT_TRUE(PumpUntil([&] { return Button(IDC_CREATEDISC_BUT_NAV_VOLUME)->GetCheck() == 0; }));
    ASSERT_EQ(S_OK, m_scene.SetVolumeOutside(0, kMaster, 65535));
    EXPECT_TRUE(PumpUntil([&] { return slider.GetPos() == slider.GetRange(); }));

    // 6034 reads both again; the playback bar's mute button takes the mute when it shows.
    ASSERT_EQ(S_OK, m_scene.SetVolumeOutside(0, kMaster, 0));
    // Waits for the mixer scene to settle so that the synchronous read below meets the new volume.
    // The slider is checked right after the message, without pumping.
    ASSERT_TRUE(m_scene.WaitIdle());
    m_panel->SendMessage(kMsgSyncMixerControls);
    EXPECT_EQ(0, slider.GetPos());
    ASSERT_EQ(S_OK, m_scene.SetMuteOutside(0, kMaster, 1));
    ASSERT_TRUE(m_scene.WaitIdle());
    // The mute was set while the navigation bar was showing. The playback bar has a mute button of
    // its own, which must take the current state when the bars change.
    PlaySecondTitle();
    EXPECT_EQ(1, Button(IDC_CREATEDISC_BUT_NAV_VOLUME_PB)->GetCheck());
}

}  // namespace
}  // namespace rf::test
