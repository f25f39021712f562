// The two full-screen previews over the simulated engine, run modally through the modal test
// hook: the disc preview's opening per menu mode, the disc played from its menu and in clip mode,
// play after the end, power broadcasts, a failed title, fast forward, closing back to the kept
// menu page; the title preview's playback, thumbnail choice with and without rendering, the
// slide-show thumbnail, the first-play video; both without their engine interfaces. The
// fixture restores the screen saver switch and the cursor count.
#include "panels/display/DiscPrvwDlg.h"
#include "panels/display/PreviewDlgParent.h"

#include "audio/OldMixer.h"
#include "burn/ProgressDlg.h"
#include "core/ErrorText.h"
#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"
#include "project/Cinebay.h"
#include "tests/audio/QVAuMixerScene.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/ShippedSkin.h"
#include "tests/support/SourcePath.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rf::test {
namespace {

using sim::kSecond;

// Stands still unless a test moves it, so anything timed by the playback panel's clock happens at
// a tick the test chose.
clock_t g_now = 0;
clock_t FakeNow() { return g_now; }

// The cursor's display count (shown while >= 0).
int CursorCount() {
    // ShowCursor returns the count after its change, so one less is the count before it. With a
    // count of 0 the call returns 1 and the result is 0; the second call takes the extra step
    // back, leaving the real count as it was.
    const int count = ::ShowCursor(TRUE) - 1;
    ::ShowCursor(FALSE);
    return count;
}

// The switch is a setting of the whole system, not of this process, which is why the fixture must
// put it back after a test.
BOOL ScreenSaverActive() {
    BOOL active = FALSE;
    ::SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
    return active;
}

// The host's render bar: its owner changes recorded.
class RecordingRenderBar : public IHostRenderBar {
public:
    int STDMETHODCALLTYPE GetWidth() override { return 200; }
    int STDMETHODCALLTYPE GetHeight() override { return 24; }
    void STDMETHODCALLTYPE MoveTo(int x, int y) override { moved = {x, y}; }
    // Hands back the former owner, as the caller needs it to return the bar later; the tests
    // compare that with the window set by SetInitialOwner.
    HWND STDMETHODCALLTYPE SetOwner(HWND owner) override {
        const HWND previous = m_owner;
        m_owner = owner;
        return previous;
    }
    void STDMETHODCALLTYPE SetBackground(HBITMAP) override { ++backgrounds; }
    HWND Owner() const { return m_owner; }
    // Sets the owner the bar has before a preview opens, without going through the interface.
    void SetInitialOwner(HWND owner) { m_owner = owner; }
    POINT moved = {-1, -1};
    int backgrounds = 0;

private:
    HWND m_owner = nullptr;
};

// Holds what a preview needs around it: a simulated mixer, the panel manager, the shipped texts
// and skin, a project with two titles, and two plain windows that record the messages sent to
// them.
class PreviewDialogsTest : public ProjectTest {
protected:
    // The screen saver switch and the cursor count are read before a dialog can change them, and
    // the clock is replaced before one can start timing.
    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        ASSERT_TRUE(m_scene.IsLoaded()) << "QVAuMixer.dll is not beside the test program";
        ASSERT_EQ(0, m_scene.AddMixer("Speakers", 3, 0, 0));
        ASSERT_EQ(0, m_scene.AddLine(0, 1, "Wave", 0));
        // The assignment below would overwrite, and so leak, a mixer that an earlier test had left
        // behind.
        ASSERT_EQ(nullptr, g_pMixerSingleton);
        // The global is a plain pointer, so ownership is released into it here and ended by
        // DestroyMixerSingleton in TearDown.
        g_pMixerSingleton = std::make_unique<OldMixer>().release();
        m_saver = ScreenSaverActive();
        m_cursor = CursorCount();
        CreatePanelManager();
        m_texts = std::make_unique<ShippedTexts>();
        ASSERT_TRUE(m_key.WriteInterOp(L"SkinFolder=" + SourcePath(L"data\\Skinpack\\") + L"\n"));
        g_playbackPanelClock.Now = &FakeNow;
        g_now = 1000;
        m_cinebay = Open();
        // The engine side keeps the address of m_hostEvents, a fixture member, so it stays valid
        // for the whole test body.
        m_cinebay->SetHostCallback(&RecordHostEvent, &m_hostEvents);
        const RECT rect = {0, 0, 400, 300};
        // Under this name the previews find the window to refresh; its log later shows which
        // kMsgRefreshPreview messages arrived.
        g_pPanelManager->RegisterPanel(kDisplayPanelName, m_display, &rect);
        // The opener owns the bar at the start, so a test can tell that the dialog took the bar
        // and then gave it back.
        m_renderBar.SetInitialOwner(m_opener);
        m_cinebay->SetHostValue(reinterpret_cast<ULONG_PTR>(&m_renderBar));
        EndLayerDialogsToo(m_answer);
        // Title 0 lasts 60 s with chapters at 0, 20 and 40 s; title 1 lasts 30 s with one chapter.
        // The slider, chapter mark and thumbnail checks below are worked out from these numbers.
        AddTitle(L"Beach", 60, {0, 20, 40});
        AddTitle(L"Harbour", 30, {0});
    }
    // Runs in about the reverse order of SetUp. Messages still queued are handled once the panel
    // manager is gone, and the mixer scene must be idle before the mixer itself is destroyed.
    void TearDown() override {
        g_playbackPanelClock.Now = &clock;
        m_texts.reset();
        DestroyPanelManager();
        PumpMessages();
        EXPECT_TRUE(m_scene.WaitIdle());
        DestroyMixerSingleton();
        ::SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, m_saver, nullptr, 0);
        // ShowCursor moves the count by one per call, so the loops step back to the saved value;
        // at most one of them runs. With a saved 0 and a present -1 the first loop makes a single
        // call.
        for (int n = CursorCount(); n < m_cursor; ++n) ::ShowCursor(TRUE);
        for (int n = CursorCount(); n > m_cursor; --n) ::ShowCursor(FALSE);
    }

    // Times are given in seconds and stored in engine units, 10,000,000 to the second. A name
    // longer than 63 characters is cut to fit its field. The title's index is its place in the
    // order of adding; kind 2 makes the slide show used further down.
    void AddTitle(const std::wstring& name, int seconds, const std::vector<int>& chapters, LONG kind = 0) {
        sim::SimTitle title;
        ::lstrcpynW(title.info.wszName, name.c_str(), 64);
        title.info.llDuration = seconds * kSecond;
        title.info.dwKind = static_cast<DWORD>(kind);
        for (int start : chapters) title.chapters.push_back({L"Chapter", start * kSecond, start * kSecond});
        m_sim->Project().AppendTitle(std::move(title));
    }

    // Runs the dialog modally; look runs once it is up and closes it (the fallback ends it).
    template <class Dialog> INT_PTR Run(Dialog& dialog, std::function<void(HWND)> look) {
        // The handles are read when a window comes up, not here, because none of them exists
        // before DoModal. The bar and the tip are named on their own so that being owned by the
        // dialog does not let them through as message boxes.
        m_answer.SetSkip([&dialog](HWND hwnd) {
            return hwnd == dialog.Bar().GetSafeHwnd() || hwnd == dialog.Tip().GetSafeHwnd() || !IsTopDialog(dialog, hwnd);
        });
        // IDOK is the answer of the fallback. A test that expects IDCANCEL therefore also proves
        // that the dialog closed by its own path.
        m_answer.EndWith(IDOK, std::move(look));
        // Drops the calls made while the dialog was being set up, so the counts in a test start
        // with DoModal.
        m_sim->Log().Clear();
        return dialog.DoModal();
    }
    template <class Dialog> static bool IsTopDialog(Dialog& dialog, HWND hwnd) {
        // The dialog itself, or a message box it shows.
        return hwnd == dialog.GetSafeHwnd() || ::GetWindow(hwnd, GW_OWNER) == dialog.GetSafeHwnd();
    }
    // Being no template, this overload is preferred for the title preview. It leaves out the
    // snapshot progress dialog, which must stay up during rendering and not be answered like a
    // message box.
    static bool IsTopDialog(CPreviewDlgParent& dialog, HWND hwnd) {
        return hwnd != dialog.GetSnapshotProgress()->GetSafeHwnd() &&
               (hwnd == dialog.GetSafeHwnd() || ::GetWindow(hwnd, GW_OWNER) == dialog.GetSafeHwnd());
    }

    // Counts by name, whatever the arguments were; Last and CallsFrom give texts that include
    // them.
    size_t Calls(const std::wstring& name) const { return m_sim->Log().Count(name); }
    std::wstring Last(const std::wstring& name) const { return m_sim->Log().LastText(name); }
    // The calls in order, as texts, from the first call of `from` on.
    std::vector<std::wstring> CallsFrom(const std::wstring& from) const {
        std::vector<std::wstring> texts;
        // A list that is no longer empty serves as the sign that `from` has been seen. If it was
        // not called at all, the result is empty.
        for (const sim::SimCall& call : m_sim->Log().Calls())
            if (!texts.empty() || call.Name() == from) texts.push_back(call.Text());
        return texts;
    }
    // Writes a rectangle the way the call log does, without spaces, so that it can be put into an
    // expected text.
    static std::wstring Rect(const CRect& r) {
        return L"{" + std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L"," +
               std::to_wstring(r.bottom) + L"}";
    }
    // Taken from the running system, so the expected texts hold at whatever size the primary
    // screen has.
    static std::wstring Screen() {
        return Rect(CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
    }
    // Sending returns after the dialog has handled the message, so a check may follow on the next
    // line without pumping.
    static LRESULT Send(HWND dialog, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ::SendMessageW(dialog, message, wParam, lParam);
    }
    // A click on a title button of the engine's root menu.
    void ClickTitleButton(LONG title) {
        // The click lands in the middle of the button: one from 100 to 200 across and 50 to 90
        // down is hit at (150, 70). It goes to the engine's own screen window, not to the dialog.
        const RECT r = m_sim->TitleButtonRect(title);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::SendMessageW(m_sim->View().screen, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(m_sim->View().screen, WM_LBUTTONUP, 0, at);
    }
    // Pumps first so that posted messages are in the log as well; the matches come back in order
    // of arrival.
    std::vector<TestWindow::Received> Received(const TestWindow& window, UINT message) {
        PumpMessages();
        std::vector<TestWindow::Received> found;
        for (const TestWindow::Received& r : window.Log())
            if (r.message == message) found.push_back(r);
        return found;
    }
    // The context is the vector given to SetHostCallback. The two parameters of the event are
    // dropped, so tests can check codes and their number but not the values.
    static void CALLBACK RecordHostEvent(void* context, UINT code, ULONG_PTR, ULONG_PTR) {
        static_cast<std::vector<UINT>*>(context)->push_back(code);
    }
    int HostEvents(UINT code) const {
        int n = 0;
        for (UINT seen : m_hostEvents) n += seen == code;
        return n;
    }
    std::vector<UINT> m_hostEvents;

    // Members are destroyed in reverse order, so GDI+, declared ahead of the others here, outlasts
    // the texts, windows and answers below it.
    GdiplusSession m_gdiplus;
    QVAuMixerScene m_scene;
    BOOL m_saver = FALSE;
    int m_cursor = 0;
    std::unique_ptr<ShippedTexts> m_texts;
    // A plain pointer to what Open returned; the fixture does not delete it.
    Cinebay* m_cinebay = nullptr;
    // Stands in for the display panel and receives its refresh messages.
    TestWindow m_display{400, 300, false};
    // Parent of the dialogs, first owner of the render bar and receiver of WM_PREVIEW_THUMBNAIL.
    TestWindow m_opener{400, 300, false};
    RecordingRenderBar m_renderBar;
    ModalAnswer m_answer;
};

// ---- The disc preview ----

struct OpeningCase {
    const char* name;
    // Written to the project's menu flags before the dialog opens; in menu mode the dialog is
    // expected to add 0x60 to them.
    ULONGLONG flags;
    LONG discType;
    // The mode the dialog must choose: 1 plays the menu, 2 goes without it.
    LONG mode;
};

TEST_F(PreviewDialogsTest, TheDiscPreviewOpensInTheMenuModeOfTheProject) {
    const OpeningCase cases[] = {
        {"menu switched off", 0x1, 1, 2},
        {"DivX has no menus", 0x0, 7, 2},
        {"a DVD plays its menu", 0x4, 1, 1},
    };
    for (const OpeningCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_sim->Project().menuFlags = c.flags;
        m_sim->Get<IOXUEngine>()->SetDiscType(c.discType);
        // A new dialog for each case, as the mode is worked out on opening.
        CDiscPrvwDlg dialog(CWnd::FromHandle(m_opener));
        dialog.SetEngine(m_cinebay);
        dialog.SetRenderBar(&m_renderBar);
        std::vector<std::wstring> opening;
        HWND bar = nullptr;
        const INT_PTR result = Run(dialog, [&](HWND hwnd) {
            // Copied before closing, since the calls made on the way out would otherwise follow in
            // the same log.
            opening = CallsFrom(L"IOXUMenuAuthoring::SetPreviewQuality");
            // The bar's window is gone once DoModal returns, so its handle is kept here for the
            // check after the run.
            bar = dialog.Bar().GetSafeHwnd();
            EXPECT_EQ(hwnd, m_renderBar.Owner()) << "the dialog holds the render bar";
            EXPECT_FALSE(ScreenSaverActive());
            EXPECT_FALSE(dialog.Bar().IsItemEnabled(CPlaybackPanel::kSetThumbnail));
            Send(hwnd, WM_PLAYBAR_CLOSE);
        });
        EXPECT_EQ(IDCANCEL, result);
        EXPECT_EQ(c.mode, dialog.GetMenuMode());
        ASSERT_FALSE(opening.empty());
        const std::wstring window = L"ptr";
        // Entry 0 is SetPreviewQuality, where the list starts; entry 1 must cover the full screen
        // in the expected mode. The comparison further down goes on from entry 2.
        EXPECT_EQ(L"IOXUMenuAuthoring::SetupFullScreenView(ptr, " + Screen() + L", " + std::to_wstring(c.mode) + L")",
                  opening[1]);
        std::vector<std::wstring> expected = {L"IOXUMenuAuthoring::SetCallback2(ptr, ptr)"};
        // Just the menu mode lets go of the video window, hooks the menu callback and switches on
        // play mode. The flags keep what the project had: 0x4 with 0x60 added is 0x64, logged as
        // 100.
        if (c.mode == 1) {
            expected.insert(expected.end(), {L"IOXUTitlePlayback::SetVideoWindow(null, {0,0,0,0})",
                                             L"IOXUMenuAuthoring::SetCallback3(ptr, null)", L"IOXUMenuAuthoring::GetMenuFlags()",
                                             L"IOXUMenuAuthoring::SetMenuFlags(" + std::to_wstring(c.flags | 0x60) + L")",
                                             L"IOXUMenuAuthoring::SetPlayMode(1)"});
        }
        expected.insert(expected.end(), {L"IOXUMenuAuthoring::ShowView(1)", L"IOXUMenuAuthoring::Redraw(2)",
                                         L"IOXUMenuAuthoring::SuspendUpdates(1)"});
        // Compares as many calls as are expected and ignores what comes after them.
        EXPECT_EQ(expected, std::vector<std::wstring>(opening.begin() + 2, opening.begin() + 2 + expected.size()));
        EXPECT_EQ(m_opener.hwnd(), m_renderBar.Owner()) << "the render bar goes back";
        // Where the saver was already off before the test there is nothing to switch back on, so
        // the check then passes as it is.
        EXPECT_TRUE(ScreenSaverActive() || !m_saver);
        EXPECT_NE(nullptr, bar);
    }
}

TEST_F(PreviewDialogsTest, TheDiscPlaysFromItsMenuAndStartsOverAfterTheEnd) {
    m_sim->Get<IOXUEngine>()->SetDiscType(1);
    CDiscPrvwDlg dialog(CWnd::FromHandle(m_opener));
    dialog.SetEngine(m_cinebay);
    Run(dialog, [&](HWND hwnd) {
        // A failed ASSERT leaves this lambda but not the test; the hook's fallback then ends the
        // dialog.
        ASSERT_NE(nullptr, m_sim->View().screen) << "the engine draws into the dialog";
        EXPECT_EQ(hwnd, ::GetParent(m_sim->View().screen));
        ClickTitleButton(0);
        // The domain tells where the disc is: 4 in a title, 1 in the menu and, in the test without
        // menus, 0 once the disc has ended.
        EXPECT_EQ(4, m_sim->View().playbackDomain) << "a title plays";
        EXPECT_EQ(L"IOXUTitlePlayback::GetDuration()", Last(L"IOXUTitlePlayback::GetDuration"));
        EXPECT_TRUE(dialog.Bar().IsItemVisible(CPlaybackPanel::kSeekSlider));
        EXPECT_TRUE(dialog.Bar().IsItemEnabled(CPlaybackPanel::kFastForward));
        EXPECT_TRUE(dialog.Bar().IsItemVisible(CPlaybackPanel::kPause));
        EXPECT_EQ(3u, Calls(L"IOXUChapterList::GetChapterTime")) << "one mark per chapter";

        // The position is set by hand and the timer message sent directly, so nothing waits for
        // real playback. 30 s of 60 s on a track of 494 pixels gives 247.
        m_sim->Playback().position = 30 * kSecond;
        Send(hwnd, WM_TIMER, CPreviewDlgBase::kTimerRefresh);
        EXPECT_EQ(247, dialog.Bar().GetSeekPos()) << "half of the 494-pixel track";
        m_sim->EndPlayback();
        EXPECT_EQ(1, m_sim->View().playbackDomain) << "the menu is back";
        EXPECT_FALSE(dialog.Bar().IsItemVisible(CPlaybackPanel::kSeekSlider));
        // The slider is hidden by the engine's event at once; the button and the idle state are
        // checked after one more refresh.
        Send(hwnd, WM_TIMER, CPreviewDlgBase::kTimerRefresh);
        EXPECT_TRUE(dialog.Bar().IsItemVisible(CPlaybackPanel::kPlay));
        EXPECT_EQ(CPreviewDlgBase::kRefreshIdle, dialog.GetRefresh());

        // From here the log holds just what the play button does. It must build the menu view
        // again and set the rate back to 1, without starting clip playback; 96 is 0x60 added to
        // flags of 0.
        m_sim->Log().Clear();
        Send(hwnd, WM_PLAYBAR_PLAY);
        EXPECT_EQ((std::vector<std::wstring>{
                      L"IOXUTitlePlayback::GetState()", L"IOXUTitlePlayback::SetVideoWindow(null, {0,0,0,0})",
                      L"IOXUMenuAuthoring::SetViewWindow(ptr, " + Screen() + L")", L"IOXUMenuAuthoring::SetCallback3(ptr, null)",
                      L"IOXUMenuAuthoring::GetMenuFlags()", L"IOXUMenuAuthoring::SetMenuFlags(96)",
                      L"IOXUMenuAuthoring::SetPlayMode(1)", L"IOXUMenuAuthoring::ShowView(1)", L"IOXUMenuAuthoring::Redraw(2)",
                      L"IOXUMenuAuthoring::SuspendUpdates(1)", L"IOXUTitlePlayback::SetRate(1)"}),
                  CallsFrom(L"IOXUTitlePlayback::GetState"));
        EXPECT_EQ(0u, Calls(L"IOXUClipPlayback::Play"));
        Send(hwnd, WM_PLAYBAR_CLOSE);
    });
}

TEST_F(PreviewDialogsTest, ADiscWithoutMenusPlaysItsTitlesInTurn) {
    m_sim->Get<IOXUEngine>()->SetDiscType(7);
    CDiscPrvwDlg dialog(CWnd::FromHandle(m_opener));
    dialog.SetEngine(m_cinebay);
    Run(dialog, [&](HWND hwnd) {
        Send(hwnd, WM_PLAYBAR_PLAY);
        EXPECT_EQ(0, m_sim->Playback().title);
        // Ending a title makes the simulated engine go on to the next one, so two calls are needed
        // to reach the end of this disc.
        m_sim->EndPlayback();
        EXPECT_EQ(1, m_sim->Playback().title) << "the next title follows";
        EXPECT_EQ(4, m_sim->View().playbackDomain);
        m_sim->EndPlayback();
        EXPECT_EQ(0, m_sim->View().playbackDomain) << "the last one ended the disc";
        EXPECT_EQ(3, m_sim->Playback().state);

        // After the end, play must go through clip playback, because there is no menu to return
        // to.
        m_sim->Log().Clear();
        Send(hwnd, WM_PLAYBAR_PLAY);
        EXPECT_EQ(1u, Calls(L"IOXUClipPlayback::Play"));
        EXPECT_EQ(0u, Calls(L"IOXUMenuAuthoring::SetPlayMode"));
        EXPECT_EQ(L"IOXUTitlePlayback::SetRate(1)", Last(L"IOXUTitlePlayback::SetRate"));
        EXPECT_EQ(0, m_sim->Playback().title) << "from the first title again";

        // Playback is started anew for each event, so there is something to stop, and the cleared
        // log makes the expected count 1 in both rounds.
        for (WPARAM event : {PBT_APMQUERYSUSPEND, PBT_APMSUSPEND}) {
            m_sim->Log().Clear();
            Send(hwnd, WM_PLAYBAR_PLAY);
            EXPECT_EQ(0, Send(hwnd, WM_POWERBROADCAST, event));
            EXPECT_EQ(1u, Calls(L"IOXUClipPlayback::Stop")) << "event " << event;
            EXPECT_TRUE(dialog.Bar().IsItemVisible(CPlaybackPanel::kPlay)) << "the bar's stop";
        }
        // Waking up must not stop playback; the log is cleared so the stop from the last round is
        // not counted.
        m_sim->Log().Clear();
        EXPECT_EQ(0, Send(hwnd, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND));
        EXPECT_EQ(0u, Calls(L"IOXUClipPlayback::Stop"));
        Send(hwnd, WM_PLAYBAR_CLOSE);
    });
}

TEST_F(PreviewDialogsTest, AnUnplayableTitleStopsWithTheEngineErrorAndTheDialogStays) {
    m_sim->Project().titles[0].unplayable = true;
    CDiscPrvwDlg dialog(CWnd::FromHandle(m_opener));
    dialog.SetEngine(m_cinebay);
    Run(dialog, [&](HWND hwnd) {
        // Prepares a second answer while the first is still running: the message box comes up
        // inside the click below, and without an answer that click would not return.
        m_answer.EndWith(IDOK);   // the message box
        ClickTitleButton(0);
        EXPECT_EQ(1u, Calls(L"IOXUClipPlayback::Stop"));
        EXPECT_NE(4, m_sim->View().playbackDomain);
        EXPECT_TRUE(::IsWindowVisible(hwnd)) << "the dialog stays";
        Send(hwnd, WM_PLAYBAR_CLOSE);
    });
    // The preview and its message box, and nothing else, may have come up modally.
    ASSERT_EQ(2u, m_answer.Seen().size());
    const ModalSeen& box = m_answer.Seen()[0].caption == L"IDS_PRODUCT_NAME" ? m_answer.Seen()[0] : m_answer.Seen()[1];
    wchar_t text[512] = L"";
    GetErrorText(OXU_E_PLAYBACK_FAILED, text, 512, FALSE);
    EXPECT_EQ(LangText(L"IDS_PRODUCT_NAME").GetString(), box.caption);
    // A search and not a comparison, so the box may show more than the engine's error text.
    EXPECT_NE(std::wstring::npos, box.text.find(text));
}

TEST_F(PreviewDialogsTest, FastForwardCyclesItsRatesAndTheTipGoesAfterThreeSeconds) {
    CDiscPrvwDlg dialog(CWnd::FromHandle(m_opener));
    dialog.SetEngine(m_cinebay);
    Run(dialog, [&](HWND hwnd) {
        ClickTitleButton(1);
        // Four tips but five rates: the fifth press returns to normal speed, hides the tip and
        // shows the pause button again, while the faster rates show the play button.
        const wchar_t* tips[] = {L"2X", L"4X", L"8X", L"16X"};
        const wchar_t* rates[] = {L"2", L"4", L"8", L"16", L"1"};
        for (int i = 0; i < 5; ++i) {
            Send(hwnd, WM_PLAYBAR_FASTFORWARD);
            EXPECT_EQ(std::wstring(L"IOXUTitlePlayback::SetRate(") + rates[i] + L")", Last(L"IOXUTitlePlayback::SetRate"));
            EXPECT_EQ(i < 4, dialog.Tip().IsShown() != FALSE) << "press " << i + 1;
            if (i < 4) {
                EXPECT_EQ(tips[i], std::wstring(dialog.Tip().GetText()));
                EXPECT_TRUE(dialog.Bar().IsItemVisible(CPlaybackPanel::kPlay));
            } else {
                EXPECT_TRUE(dialog.Bar().IsItemVisible(CPlaybackPanel::kPause));
            }
        }
        // The sixth press starts the cycle again at 2X and brings the tip back, with its time
        // counted from the present g_now.
        Send(hwnd, WM_PLAYBAR_FASTFORWARD);
        // Checks both sides of the limit: at 2999 ticks the tip is still there, at 3000 it is
        // gone.
        g_now += 2999;
        Send(hwnd, WM_TIMER, CPreviewDlgBase::kTimerSeek);
        EXPECT_TRUE(dialog.Tip().IsShown());
        g_now += 1;
        Send(hwnd, WM_TIMER, CPreviewDlgBase::kTimerSeek);
        EXPECT_FALSE(dialog.Tip().IsShown());

        // A chapter pick seeks on timer 2 and goes on refreshing.
        Send(hwnd, WM_SLIDER_MARK, CPlaybackPanel::kSeekSlider, 0);
        // Picking a mark just changes the refresh state; the Seek call comes with the next seek
        // timer, after which the dialog follows the position again. Mark 0 is the chapter at 0,
        // hence Seek(0).
        EXPECT_EQ(CPreviewDlgBase::kRefreshSeek, dialog.GetRefresh());
        Send(hwnd, WM_TIMER, CPreviewDlgBase::kTimerSeek);
        EXPECT_EQ(L"IOXUTitlePlayback::Seek(0)", Last(L"IOXUTitlePlayback::Seek"));
        EXPECT_EQ(CPreviewDlgBase::kRefreshPosition, dialog.GetRefresh());
        Send(hwnd, WM_PLAYBAR_CLOSE);
    });
}

TEST_F(PreviewDialogsTest, ClosingPutsTheKeptMenuPageBackAndShowsTheCursor) {
    // The menu and page in force when the dialog opens are the ones it must put back.
    m_sim->Project().currentMenu = -2;
    m_sim->Project().currentPage = 0;
    CDiscPrvwDlg dialog(CWnd::FromHandle(m_opener));
    dialog.SetEngine(m_cinebay);
    const INT_PTR result = Run(dialog, [&](HWND hwnd) {
        // Moves to another menu, as browsing in the preview would; without this, putting back -2
        // could not be told from leaving it alone.
        m_sim->Project().currentMenu = -1;
        // Hiding is asked for twice on purpose. ShowCursor counts, so a second real hide would
        // leave the cursor hidden after the single show on closing.
        Send(hwnd, WM_PLAYBAR_SHOWHIDE, 0);
        Send(hwnd, WM_PLAYBAR_SHOWHIDE, 0);
        EXPECT_FALSE(dialog.IsCursorShown());
        EXPECT_EQ(m_cursor - 1, CursorCount()) << "hidden once";
        // Both logs are emptied so that the calls and the refresh message below come from closing.
        m_sim->Log().Clear();
        m_display.ClearLog();
        Send(hwnd, WM_PLAYBAR_CLOSE);
    });
    EXPECT_EQ(IDCANCEL, result);
    // The expected order has the callbacks removed before the disc is prepared and the page
    // restored. The list is cut to at most five calls, and a shorter one simply fails the
    // comparison.
    const std::vector<std::wstring> closing = CallsFrom(L"IOXUMenuAuthoring::SetCallback3");
    EXPECT_EQ((std::vector<std::wstring>{L"IOXUMenuAuthoring::SetCallback3(null, null)",
                                         L"IOXUMenuAuthoring::SetCallback2(null, null)",
                                         L"IOXUMenuAuthoring::PrepareDiscPlayback()", L"IOXUMenuAuthoring::Redraw(1)",
                                         L"IOXUMenuAuthoring::SetCurrentPage(-2, 0)"}),
              std::vector<std::wstring>(closing.begin(), closing.begin() + std::min<size_t>(5, closing.size())));
    const auto refresh = Received(m_display, kMsgRefreshPreview);
    ASSERT_EQ(1u, refresh.size()) << "sent before the page goes back";
    EXPECT_EQ(0u, refresh[0].wParam);
    EXPECT_EQ(0x10001, refresh[0].lParam);
    EXPECT_TRUE(dialog.IsCursorShown());
    EXPECT_EQ(m_cursor, CursorCount());
}

// ---- The title preview ----

TEST_F(PreviewDialogsTest, ATitlePreviewClosedWithoutAThumbnailWritesNothing) {
    CPreviewDlgParent dialog(CWnd::FromHandle(m_opener));
    dialog.SetSource(m_cinebay, 0, 3);
    dialog.SetRenderBar(&m_renderBar);
    const INT_PTR result = Run(dialog, [&](HWND hwnd) {
        Send(hwnd, WM_TIMER, CPreviewDlgBase::kTimerRefresh);
        const std::vector<std::wstring> start = CallsFrom(L"IOXUTitlePlayback::SetVideoWindow");
        // Guards the slice of four calls below, which would otherwise read past the end of a
        // shorter list.
        ASSERT_LE(4u, start.size());
        EXPECT_EQ((std::vector<std::wstring>{
                      L"IOXUTitlePlayback::SetVideoWindow(ptr, " + Screen() + L")",
                      L"IOXUTitlePlayback::SetEventCallback(ptr, ptr)", L"IOXUTitlePlayback::CloseTitle()",
                      L"IOXUTitlePlayback::PlayChapter(0, 0, 1, 1)"}),
                  std::vector<std::wstring>(start.begin(), start.begin() + 4));
        EXPECT_EQ(1u, Calls(L"IOXUTitlePlayback::Play"));
        EXPECT_EQ(1u, Calls(L"IOXUMediaList::GetItemInfo")) << "the current thumbnail is marked";
        // Here the picture goes into a separate video window, whereas the disc preview has the
        // engine draw directly into the dialog.
        EXPECT_EQ(dialog.VideoWindow().GetSafeHwnd(), ::GetParent(m_sim->View().screen)) << "the title plays in it";
        EXPECT_TRUE(dialog.Bar().IsItemEnabled(CPlaybackPanel::kSetThumbnail));
        m_sim->EndPlayback();
        Send(hwnd, WM_TIMER, CPreviewDlgBase::kTimerRefresh);
        // 494 is the full track: the slider stays at the end instead of jumping back to 0.
        EXPECT_EQ(494, dialog.Bar().GetSeekPos()) << "the bar keeps its last position";
        EXPECT_TRUE(dialog.Bar().IsItemVisible(CPlaybackPanel::kPlay));
        // Forgets the events from opening and playing, so the one counted below belongs to
        // closing; it is expected although no thumbnail was chosen.
        m_hostEvents.clear();
        Send(hwnd, WM_PLAYBAR_CLOSE);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(0u, Calls(L"IOXUMediaList::SetItemThumbnailPos"));
    EXPECT_EQ(1, HostEvents(kHostEventProjectModified));
    const auto refresh = Received(m_display, kMsgRefreshPreview);
    ASSERT_EQ(1u, refresh.size());
    EXPECT_EQ(0u, refresh[0].wParam);
    EXPECT_EQ(0x10001, refresh[0].lParam);
    EXPECT_TRUE(Received(m_opener, WM_PREVIEW_THUMBNAIL).empty());
    EXPECT_EQ(m_opener.hwnd(), m_renderBar.Owner());
}

TEST_F(PreviewDialogsTest, AThumbnailFrameThatMustBeRenderedIsTakenUnderTheProgressDialog) {
    CPreviewDlgParent dialog(CWnd::FromHandle(m_opener));
    dialog.SetSource(m_cinebay, 1, -1);
    bool progressShown = false;
    // Looks at the progress dialog during the rendering call itself, since after the run there
    // would be nothing left to see.
    m_sim->Log().SetObserver([&](const sim::SimCall& call) {
        if (call.Text() == L"IOXUMediaList::SetItemThumbnailPos(1, 170000000, 1)")
            progressShown = ::IsWindowVisible(dialog.GetSnapshotProgress()->GetSafeHwnd()) != FALSE;
    });
    Run(dialog, [&](HWND hwnd) {
        Send(hwnd, WM_TIMER, CPreviewDlgBase::kTimerRefresh);
        // Two presses at 12 s and 17 s. The log compared below begins with the value for 17 s, so
        // the first press is replaced before it reaches the engine.
        m_sim->Playback().position = 12 * kSecond;
        Send(hwnd, WM_PLAYBAR_SETTHUMBNAIL);
        m_sim->Playback().position = 17 * kSecond;
        Send(hwnd, WM_PLAYBAR_SETTHUMBNAIL);
        EXPECT_EQ(17 * kSecond, dialog.GetThumbnailPos()) << "the later press counts";
        Send(hwnd, WM_PLAYBAR_CLOSE);
    });
    // The observer refers to local variables of this test and must be gone before they are.
    m_sim->Log().SetObserver({});
    // The first attempt, ending in 0, does not render. It is followed by a second one ending in 1,
    // with the snapshot callback in place just for its duration. The position is 17 times
    // 10,000,000.
    EXPECT_EQ((std::vector<std::wstring>{L"IOXUMediaList::SetItemThumbnailPos(1, 170000000, 0)",
                                         L"IOXUMediaList::SetSnapshotCallback(ptr, ptr)",
                                         L"IOXUMediaList::SetItemThumbnailPos(1, 170000000, 1)",
                                         L"IOXUMediaList::SetSnapshotCallback(null, null)",
                                         L"IOXUMediaList::GetItemInfo(1, ptr)"}),
              CallsFrom(L"IOXUMediaList::SetItemThumbnailPos"));
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(17 * kSecond, m_sim->Project().titles[1].thumbnailPos);
    const auto thumbnail = Received(m_opener, WM_PREVIEW_THUMBNAIL);
    ASSERT_EQ(1u, thumbnail.size());
    EXPECT_EQ(1u, thumbnail[0].wParam);
    LONGLONG position = 0;
    // The opener must be handed the same thumbnail that the engine returns for the title now. This
    // extra GetItemInfo call is harmless to the log check, which has already been made.
    EXPECT_EQ(reinterpret_cast<LPARAM>(m_sim->Get<IOXUMediaList>()->GetItemInfo(1, &position)), thumbnail[0].lParam);
    const auto refresh = Received(m_display, kMsgRefreshPreview);
    // The second refresh is the one for the new thumbnail; the preview closed without a choice
    // sends just one.
    ASSERT_EQ(2u, refresh.size());
    EXPECT_EQ(1u, refresh[1].wParam);
    EXPECT_EQ(0, refresh[1].lParam);
}

TEST_F(PreviewDialogsTest, TheFirstPlayVideoPlaysWithoutChaptersOrThumbnail) {
    sim::SimFirstPlay first;
    first.path = L"C:\\intro.mpg";
    first.info.llDuration = 10 * kSecond;
    m_sim->Project().firstPlay = first;
    CPreviewDlgParent dialog(CWnd::FromHandle(m_opener));
    // kOxuFirstPlay takes the place of a title index and leads to the first-play calls instead of
    // CloseTitle and PlayChapter.
    dialog.SetSource(m_cinebay, kOxuFirstPlay, -1);
    Run(dialog, [&](HWND hwnd) {
        Send(hwnd, WM_TIMER, CPreviewDlgBase::kTimerRefresh);
        const std::vector<std::wstring> start = CallsFrom(L"IOXUTitlePlayback::CloseFirstPlay");
        ASSERT_LE(3u, start.size());
        EXPECT_EQ((std::vector<std::wstring>{L"IOXUTitlePlayback::CloseFirstPlay()", L"IOXUTitlePlayback::PlayFirstPlay(1, 1)",
                                             L"IOXUTitlePlayback::Play()"}),
                  std::vector<std::wstring>(start.begin(), start.begin() + 3));
        EXPECT_FALSE(dialog.Bar().IsItemEnabled(CPlaybackPanel::kSetThumbnail));
        EXPECT_EQ(0u, Calls(L"IOXUChapterList::GetChapterCount"));
        // Sent although the button is disabled: the handler itself must ignore the press, so the
        // position stays at -1, meaning none chosen.
        Send(hwnd, WM_PLAYBAR_SETTHUMBNAIL);
        Send(hwnd, WM_PLAYBAR_CLOSE);
    });
    EXPECT_EQ(-1, dialog.GetThumbnailPos());
    EXPECT_EQ(0u, Calls(L"IOXUMediaList::SetItemThumbnailPos"));
    EXPECT_EQ(2u, Calls(L"IOXUTitlePlayback::CloseFirstPlay")) << "closed again at the end";
}

struct SlideCase {
    const char* name;
    LONGLONG gap;       // seconds between slides; 0 none
    LONGLONG slide;     // seconds per slide
    int positionSeconds;
    // The slide expected in SelectClip, counted from 0.
    LONG index;
};

TEST_F(PreviewDialogsTest, ASlideShowTakesTheSlideUnderTheChosenPosition) {
    const std::wstring image = m_engineWork.Path() + L"slide.bmp";
    {
        // Builds a small bitmap file for the slides: 4 by 4 pixels at 24 bits. A row is 12 bytes,
        // already a multiple of 4, so it needs no padding; with headers of 14 and 40 bytes and 48
        // bytes of pixels the file has 102 bytes.
        BITMAPINFOHEADER header = {sizeof(header), 4, 4, 1, 24, BI_RGB};
        std::vector<BYTE> pixels(4 * 4 * 3, 0x80);
        BITMAPFILEHEADER file = {0x4D42, static_cast<DWORD>(sizeof(file) + sizeof(header) + pixels.size()), 0, 0,
                                 sizeof(file) + sizeof(header)};
        std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
        bytes.append(reinterpret_cast<const char*>(&header), sizeof(header));
        bytes.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
        ASSERT_TRUE(WriteBytes(image, bytes.data(), bytes.size()));
    }
    // A slide and its gap make one step. Without a gap, 11 s over steps of 5 s gives slide 2. With
    // 5 s and a gap of 2 s, the change lies in the middle of the gap at 6 s: 5 s still gives slide
    // 0, 6 s gives slide 1. In the last two cases the step is 0, which must give slide 0 and not a
    // division by zero.
    const SlideCase cases[] = {
        {"no transitions", 0, 5, 11, 2},
        {"before the middle of the first transition", 2, 5, 5, 0},
        {"past it", 2, 5, 6, 1},
        {"a slide of no length", 0, 0, 11, 0},
        {"a transition that swallows its slide", -5, 5, 11, 0},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the titles from SetUp or the case before, so the album is title 0 in each round.
        m_sim->Project().titles.clear();
        AddTitle(L"Album", 40, {0}, 2);
        // The reference holds as long as no further title is added to the project.
        sim::SimTitle& album = m_sim->Project().titles[0];
        for (int i = 0; i < 4; ++i) album.slides.push_back({image, L"", 0, c.slide * kSecond});
        album.slideGap = c.gap * kSecond;
        CPreviewDlgParent dialog(CWnd::FromHandle(m_opener));
        dialog.SetSource(m_cinebay, 0, -1);
        Run(dialog, [&](HWND hwnd) {
            Send(hwnd, WM_TIMER, CPreviewDlgBase::kTimerRefresh);
            EXPECT_EQ(0u, Calls(L"IOXUMediaList::GetItemInfo")) << "no thumbnail mark on a slide show";
            m_sim->Playback().position = c.positionSeconds * kSecond;
            Send(hwnd, WM_PLAYBAR_SETTHUMBNAIL);
            Send(hwnd, WM_PLAYBAR_CLOSE);
        });
        EXPECT_EQ(L"IOXUTimeline::SelectClip(0, " + std::to_wstring(c.index) + L")", Last(L"IOXUTimeline::SelectClip"));
        EXPECT_EQ(1u, Calls(L"IOXUTimeline::SetSlideShowThumbnail")) << m_sim->Log().Dump();
    }
}

// ---- Without the engine ----

TEST_F(PreviewDialogsTest, WithoutTheirInterfacesThePreviewsPlayNothingAndStillClose) {
    // Hidden before the dialogs are made, so they meet the missing interfaces from opening to
    // closing.
    for (REFIID iid : {IID_IOXUMenuAuthoring, IID_IOXUTitlePlayback, IID_IOXUEngine, IID_IOXUClipPlayback,
                       IID_IOXUChapterList, IID_IOXUMediaList, IID_IOXUTitleList, IID_IOXUTimeline})
        m_sim->Hide(iid);
    CDiscPrvwDlg disc(CWnd::FromHandle(m_opener));
    disc.SetEngine(m_cinebay);
    EXPECT_EQ(IDCANCEL, Run(disc, [&](HWND hwnd) {
        for (UINT message : {WM_PLAYBAR_PLAY, WM_PLAYBAR_FASTFORWARD, WM_PLAYBAR_PAUSE, WM_PLAYBAR_STOP})
            Send(hwnd, message);
        Send(hwnd, WM_TIMER, CPreviewDlgBase::kTimerRefresh);
        // Calls the callback directly, as the engine would, since no engine is there to raise the
        // event.
        CDiscPrvwDlg::OnEngineEvent(&disc, 4, 0, 0);
        Send(hwnd, WM_PLAYBAR_SHOWHIDE, 0);
        Send(hwnd, WM_PLAYBAR_CLOSE);
    }));
    // The hide request sent above must be undone even when there is no engine to close down.
    EXPECT_EQ(m_cursor, CursorCount()) << "the cursor is back";

    CPreviewDlgParent title(CWnd::FromHandle(m_opener));
    title.SetSource(m_cinebay, 0, -1);
    EXPECT_EQ(IDCANCEL, Run(title, [&](HWND hwnd) {
        Send(hwnd, WM_TIMER, CPreviewDlgBase::kTimerRefresh);
        Send(hwnd, WM_PLAYBAR_SETTHUMBNAIL);
        ::SendMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        MSG esc = {hwnd, WM_KEYDOWN, VK_ESCAPE, 0};
        // A sent message does not pass through the message loop, where MFC calls
        // PreTranslateMessage, so the key is also handed to it directly if the dialog is still up.
        if (::IsWindowVisible(hwnd)) title.PreTranslateMessage(&esc);
    }));
    // Run cleared the log before the title preview, so this count covers that dialog.
    EXPECT_EQ(0u, m_sim->Log().Calls().size()) << m_sim->Log().Dump();
    // The callbacks get the dialog as their context and must accept a null one, answering 0.
    EXPECT_EQ(0, CDiscPrvwDlg::OnEngineEvent(nullptr, 4, 0, 0)) << "no dialog, no answer";
    EXPECT_EQ(0, CPreviewDlgParent::OnPlaybackEvent(nullptr, 1, 0, 0));
}

// The screen while each preview runs: the disc's root menu, then a title playing with its bar.
// RF_SCREENSHOT_DIR or %TEMP%: disc_preview.png, title_preview.png.
TEST_F(PreviewDialogsTest, DISABLED_SaveScreenshotsOfThePreviews) {
    auto shoot = [&](HWND hwnd, const wchar_t* name) {
        ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // The condition is never true, so this pumps messages for the whole waiting time and lets
        // the windows finish painting.
        PumpUntil([] { return false; }, 300);
        // Captures the desktop and not the dialog, so windows lying over it, such as the bar, are
        // in the picture too.
        EXPECT_TRUE(SaveWindowPng(::GetDesktopWindow(), true, name));
    };
    CDiscPrvwDlg disc(CWnd::FromHandle(m_opener));
    disc.SetEngine(m_cinebay);
    Run(disc, [&](HWND hwnd) {
        shoot(hwnd, L"disc_preview.png");
        Send(hwnd, WM_PLAYBAR_CLOSE);
    });
    CPreviewDlgParent title(CWnd::FromHandle(m_opener));
    title.SetSource(m_cinebay, 0, -1);
    Run(title, [&](HWND hwnd) {
        Send(hwnd, WM_TIMER, CPreviewDlgBase::kTimerRefresh);
        m_sim->Playback().position = 25 * kSecond;
        Send(hwnd, WM_PLAYBAR_SETTHUMBNAIL);
        // A second refresh moves the slider to the new position before the picture is taken: 25 s
        // of 60 s is a little under halfway.
        Send(hwnd, WM_TIMER, CPreviewDlgBase::kTimerRefresh);
        shoot(hwnd, L"title_preview.png");
        Send(hwnd, WM_PLAYBAR_CLOSE);
    });
}

}  // namespace
}  // namespace rf::test
