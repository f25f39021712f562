// The full-screen previews' control bar, owned by a window that records what it receives and
// driven with mouse and key messages: chapter navigation, the buttons' actions, auto-hide on a
// replaced clock, Esc and Enter, painting, following the mixer and a missing skin folder. The
// process-wide mixer is the legacy one over its library's stand-in, beside this program.
#include "panels/display/PlaybackPanel.h"

#include "audio/OldMixer.h"
#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "core/TimeCode.h"
#include "res/resource.h"
#include "tests/audio/QVAuMixerScene.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using rf::test::PumpMessages;
using rf::test::PumpUntil;
using rf::test::TestWindow;

// Wine shows the build machine's root as drive Z:.
std::wstring WinePath(const char* unixPath) {
    // "/a/b" becomes "Z:\a\b". Each byte is widened on its own, so the path is taken to be plain
    // ASCII.
    std::wstring path = L"Z:";
    for (const char* p = unixPath; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

// Clock ticks, a thousand to the second here. It is global because the panel's clock is a plain
// function pointer.
clock_t g_now = 0;
clock_t FakeNow() { return g_now; }

constexpr UINT kMaster = 0xFFFF;

// Item centres in the bar.
const CPoint kOnPlayPause{33, 58};
const CPoint kOnStop{76, 58};
const CPoint kOnPrev{111, 58};
const CPoint kOnNext{146, 58};
const CPoint kOnForward{181, 58};
const CPoint kOnSetThumb{216, 58};
const CPoint kOnClose{496, 58};
const CPoint kOnVolumeBox{251, 58};
// The seek track runs from x 12 at y 13 to 19.
CPoint OnSeekTrack(int pos) { return {12 + pos, 16}; }

// The bar reads its skin folder, texts, clock and mixer from process-wide variables. SetUp points
// them at the fixture's objects before a bar is made, and TearDown takes them back once the bar is
// gone.
class PlaybackPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        ASSERT_TRUE(m_scene.IsLoaded()) << "QVAuMixer.dll is not beside the test program";
        // The mixer device and its line are set up before the mixer object is constructed over
        // them.
        ASSERT_EQ(0, m_scene.AddMixer("Speakers", 3, 0, 0));
        ASSERT_EQ(0, m_scene.AddLine(0, 1, "Wave", 0));
        ASSERT_EQ(nullptr, g_pMixerSingleton) << "an earlier test left a mixer";
        // Ownership passes to the global pointer, and DestroyMixerSingleton in TearDown ends it.
        // The check above keeps a mixer left by another test from being overwritten.
        g_pMixerSingleton = std::make_unique<OldMixer>().release();
        UseSkinFolder(WinePath(RF_SKINPACK_DIR));
        m_texts = std::make_unique<CLangStringTable>(WinePath(RF_LANGUAGE_DIR).c_str(), 0);
        g_pLangStringTable = m_texts.get();
        g_playbackPanelClock.Now = &FakeNow;
        g_now = 1000;
    }
    void TearDown() override {
        // The bar goes first because it takes its window off the mixer's list as it is destroyed,
        // which needs a living mixer. The mixer follows once the scene is idle, and the scene
        // itself goes last, as a member.
        m_bar.reset();
        EXPECT_TRUE(m_scene.WaitIdle());
        DestroyMixerSingleton();
        g_playbackPanelClock.Now = &clock;
        g_pLangStringTable = nullptr;
        g_pInterOpFile = nullptr;
        // Clears what is still queued, so that nothing posted here reaches a window of the next
        // test.
        PumpMessages();
    }

    // Writes a small settings file and makes it the current one. A test that wants another folder
    // calls this again before it creates its bar.
    void UseSkinFolder(const std::wstring& folder) {
        const std::wstring ini = m_scratch / L"interop.ini";
        ASSERT_TRUE(rf::test::WriteUtf16(ini, L"\xFEFF[InterOp]\nSkinFolder=" + folder + L"\n"));
        // The assignment below deletes the previous object, so the global is cleared first and
        // does not point at a freed one.
        g_pInterOpFile = nullptr;
        m_interOp = std::make_unique<CInterOpFile>(ini.c_str());
        g_pInterOpFile = m_interOp.get();
    }

    // As the preview dialogs make it; the real timer is stopped so that only sent ticks count.
    CPlaybackPanel& MakeBar() {
        // A second call within a test replaces the bar: the new object is built, the old one is
        // deleted, and only then is the new window created.
        m_bar = std::make_unique<CPlaybackPanel>();
        // The rectangle starts at the top of the screen and is moved to the bottom before the
        // window exists. On a screen 1080 pixels high its top becomes 992.
        m_bar->OffsetBarRect(0, ScreenHeight() - CPlaybackPanel::kHeight);
        EXPECT_TRUE(m_bar->Create(IDD_PLAYBACK_PANEL, CWnd::FromHandle(owner)));
        m_bar->KillTimer(CPlaybackPanel::kTimerId);
        m_bar->SetMode(CPlaybackPanel::kModePlayback);
        // Whatever the owner received while the bar was created is dropped, so the tests count
        // from here.
        owner.ClearLog();
        return *m_bar;
    }

    static int ScreenHeight() { return ::GetSystemMetrics(SM_CYSCREEN); }

    // Client coordinates. A negative value survives the packing as a signed 16-bit number, which
    // lets a test place the pointer above the bar.
    void Move(CPoint p, UINT flags = 0) { m_bar->SendMessage(WM_MOUSEMOVE, flags, MAKELPARAM(p.x, p.y)); }
    // The first movement puts the pointer over the item before the press, and the second carries
    // it along with the button held. Different points make a press that is released elsewhere.
    void Click(CPoint down, CPoint up) {
        Move(down);
        m_bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
        Move(up, MK_LBUTTON);
        m_bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
    }
    void Click(CPoint at) { Click(at, at); }
    void Tick() { m_bar->SendMessage(WM_TIMER, CPlaybackPanel::kTimerId); }
    // Calls PreTranslateMessage directly, as the message loop would, and returns whether the key
    // was consumed. The message is not dispatched afterwards, so an unconsumed key has no effect.
    BOOL Key(WPARAM vk) {
        MSG msg = {m_bar->GetSafeHwnd(), WM_KEYDOWN, vk, 0};
        return m_bar->PreTranslateMessage(&msg);
    }

    // The wParams of every message of this kind the owner has received, posted ones included.
    std::vector<WPARAM> Received(UINT message) {
        PumpMessages();
        std::vector<WPARAM> found;
        for (const TestWindow::Received& r : owner.Log()) {
            if (r.message != message) continue;
            found.push_back(r.wParam);
            // Within the bar's own range lParam has to be 0. The slider messages lie outside the
            // check, since the chapter mark message carries its index there.
            if (message >= WM_PLAYBAR_CLOSE && message <= WM_PLAYBAR_SHOWHIDE) {
                EXPECT_EQ(0, r.lParam) << "lParam of 0x" << std::hex << message;
            }
        }
        return found;
    }
    // How many actions the owner heard of: the bar's messages but auto-hide, and chapter marks.
    int Actions() {
        PumpMessages();
        int n = 0;
        // Position reports from the sliders are left out, so pressing a track does not count as an
        // action.
        for (const TestWindow::Received& r : owner.Log())
            n += (r.message >= WM_PLAYBAR_CLOSE && r.message <= WM_PLAYBAR_SETTHUMBNAIL) || r.message == WM_SLIDER_MARK;
        return n;
    }
    CRect WindowRect() const {
        CRect rect;
        ::GetWindowRect(*m_bar, &rect);
        return rect;
    }
    CRect ShownRect() const {
        return CRect(0, ScreenHeight() - CPlaybackPanel::kHeight, CPlaybackPanel::kWidth, ScreenHeight());
    }

    rf::test::GdiplusSession m_gdiplus;
    rf::test::QVAuMixerScene m_scene;   // outlives the mixer
    rf::test::ScratchFolder m_scratch;
    // The globals g_pInterOpFile and g_pLangStringTable point at these two objects. TearDown
    // clears both before the members are destroyed.
    std::unique_ptr<CInterOpFile> m_interOp;
    std::unique_ptr<CLangStringTable> m_texts;
    TestWindow owner{640, 480, false};
    std::unique_ptr<CPlaybackPanel> m_bar;   // goes before GDI+
};

TEST_F(PlaybackPanelTest, StartsShownAtItsRectangleInThePlaybackLayout) {
    CPlaybackPanel& bar = MakeBar();
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_RECT(ShownRect(), WindowRect());
    // Equal client and window sizes show that there is no non-client area; the style bits below
    // say the same for each kind of border.
    CRect client;
    bar.GetClientRect(&client);
    EXPECT_RECT(CRect(0, 0, 519, 88), client) << "no caption, frame or edge";
    EXPECT_EQ(0, bar.GetStyle() & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU));
    EXPECT_EQ(0, bar.GetExStyle() & (WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME));

    // Play and pause share one place, and a new bar counts as playing, so pause is the one shown.
    EXPECT_FALSE(bar.IsItemVisible(CPlaybackPanel::kPlay));
    for (UINT id : {CPlaybackPanel::kPause, CPlaybackPanel::kStop, CPlaybackPanel::kPrevChapter,
                    CPlaybackPanel::kNextChapter, CPlaybackPanel::kFastForward, CPlaybackPanel::kSetThumbnail,
                    CPlaybackPanel::kClose, CPlaybackPanel::kVolumeBox, CPlaybackPanel::kSeekSlider,
                    CPlaybackPanel::kVolumeSlider})
        EXPECT_TRUE(bar.IsItemVisible(id)) << id;
    EXPECT_EQ(FormatFrameTimeCode(0), bar.GetTimeText());
}

TEST_F(PlaybackPanelTest, ChapterButtonsSelectTheNeighbouringMarkAndWrapAround) {
    // Marks and positions are pixels of the 494-pixel track. At 250, past 0, 100 and 200, the
    // chapter is 2: previous gives 1, and next would be 3 and wraps to 0. At 50 the chapter is 0,
    // so previous wraps to the last mark, index 2. Exactly on 100 the chapter is already 1.
    const struct {
        const char* what;
        std::vector<int> marks;
        int position;
        CPoint button;
        std::vector<WPARAM> selected;   // lParam of WM_SLIDER_MARK, none when empty
    } cases[] = {
        {"in the last chapter: previous", {0, 100, 200}, 250, kOnPrev, {1}},
        {"in the last chapter: next wraps to the first", {0, 100, 200}, 250, kOnNext, {0}},
        {"in the first chapter: previous wraps to the last", {0, 100, 200}, 50, kOnPrev, {2}},
        {"in the first chapter: next", {0, 100, 200}, 50, kOnNext, {1}},
        {"on a mark: that mark's chapter", {0, 100, 200}, 100, kOnPrev, {0}},
        {"before the first mark counts as chapter 0", {100, 200}, 50, kOnPrev, {1}},
        {"no marks: previous", {}, 50, kOnPrev, {}},
        {"no marks: next", {}, 50, kOnNext, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bar for each case, so that marks and position do not carry over.
        CPlaybackPanel& bar = MakeBar();
        for (int mark : c.marks) bar.AddChapterMark(mark, 494);
        // The position is set by a press on the track and not with SetPosition, which would switch
        // off the buttons at either end and leave the wrap-around out of reach.
        Click(OnSeekTrack(c.position));
        ASSERT_EQ(c.position, bar.GetSeekPos());
        const std::vector<WPARAM> positions = Received(WM_SLIDER_POS);
        ASSERT_FALSE(positions.empty()) << "the owner hears of the press";
        for (WPARAM id : positions) EXPECT_EQ(CPlaybackPanel::kSeekSlider, id);
        // The press on the track has been checked; from here only the button's messages count.
        owner.ClearLog();

        Click(c.button);
        std::vector<WPARAM> selected;
        // The log is read without pumping, so this also shows that the mark message is sent and
        // not posted.
        for (const TestWindow::Received& r : owner.Log()) {
            if (r.message != WM_SLIDER_MARK) continue;
            EXPECT_EQ(CPlaybackPanel::kSeekSlider, r.wParam);
            selected.push_back(static_cast<WPARAM>(r.lParam));
        }
        EXPECT_EQ(c.selected, selected);
        EXPECT_EQ(static_cast<int>(c.selected.size()), Actions()) << "and nothing else";
    }
}

TEST_F(PlaybackPanelTest, SetPositionMovesTheSeekSliderAndEnablesTheChapterButtons) {
    // Marks at 0, 100 and 200 of a 494-pixel track. "Beyond mark 1" is beyond the mark with
    // index 1 (100).
    const struct {
        // Both need 64 bits: an hour in 100-nanosecond units is 36000000000. Scaled to the track
        // it gives 494 * 36000000000 / 72000000000 = 247.
        LONGLONG position, total;
        int seek;
        // Previous needs a position strictly beyond 100, so 100 leaves it off and 101 turns it on.
        // Next goes off on reaching the last mark: 199 leaves it on, 200 turns it off.
        BOOL previous, next;
    } cases[] = {
        {50, 494, 50, FALSE, TRUE},
        {100, 494, 100, FALSE, TRUE},
        {101, 494, 101, TRUE, TRUE},
        {199, 494, 199, TRUE, TRUE},
        {200, 494, 200, TRUE, FALSE},
        {36000000000LL, 72000000000LL, 247, TRUE, FALSE},   // an hour of a two-hour title in 100-ns units
        {-5, 494, 0, FALSE, TRUE},
        {900, 494, 494, TRUE, FALSE},
    };
    // One bar runs through all the cases, so the buttons must also come back on: after the
    // two-hour title next is off, and the position -5, held to 0, has to enable it again.
    CPlaybackPanel& bar = MakeBar();
    for (int mark : {0, 100, 200}) bar.AddChapterMark(mark, 494);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.total));
        bar.SetPosition(c.position, c.total);
        EXPECT_EQ(c.seek, bar.GetSeekPos());
        EXPECT_EQ(c.previous, bar.IsItemEnabled(CPlaybackPanel::kPrevChapter));
        EXPECT_EQ(c.next, bar.IsItemEnabled(CPlaybackPanel::kNextChapter));
    }
    bar.SetPosition(10, 0);
    EXPECT_EQ(494, bar.GetSeekPos()) << "a total below 1 changes nothing";

    // A disabled button shows the press but never acts.
    Click(kOnNext);
    EXPECT_EQ(0, Actions());

    // If either mark at 5 were added, 100 would become the mark with index 1, position 300 would
    // lie beyond it, and previous would be enabled.
    bar.RemoveAllChapterMarks();
    bar.AddChapterMark(100, 494);
    bar.AddChapterMark(5, 0);
    bar.AddChapterMark(5, -1);
    bar.SetPosition(300, 494);
    EXPECT_FALSE(bar.IsItemEnabled(CPlaybackPanel::kPrevChapter)) << "one mark: both off";
    EXPECT_FALSE(bar.IsItemEnabled(CPlaybackPanel::kNextChapter));
    Click(kOnNext);
    Click(kOnPrev);
    EXPECT_EQ(0, Actions()) << "a total of 0 or below adds no mark";
}

TEST_F(PlaybackPanelTest, ThumbnailMarkFollowsThePositionItIsGiven) {
    CPlaybackPanel& bar = MakeBar();
    // -1 stands for no mark.
    EXPECT_EQ(-1, bar.GetCurrentMark());
    bar.SetCurrentMarkAt(250, 1000);
    EXPECT_EQ(123, bar.GetCurrentMark()) << "494 x 250 / 1000, truncated";
    bar.SetCurrentMarkAt(-1, 1000);
    bar.SetCurrentMarkAt(10, 0);
    EXPECT_EQ(123, bar.GetCurrentMark()) << "no position or no total marks nothing";
    bar.SetPosition(300, 494);
    // Takes the seek slider's position, which the line above set to 300.
    bar.MarkCurrentPosition();
    EXPECT_EQ(300, bar.GetCurrentMark());
}

TEST_F(PlaybackPanelTest, EveryButtonTellsTheOwnerOnRelease) {
    // The rows run in this order on one bar and depend on each other. Pause brings up play in the
    // same place for the next row, and the second click on the volume box clears what the first
    // checked. The mute message carries 0 to mute and 1 to unmute.
    const struct {
        const char* what;
        CPoint at;
        UINT message;
        WPARAM wParam;
    } cases[] = {
        {"pause", kOnPlayPause, WM_PLAYBAR_PAUSE, 0},
        {"play (shown by pause)", kOnPlayPause, WM_PLAYBAR_PLAY, 0},
        {"stop", kOnStop, WM_PLAYBAR_STOP, 0},
        {"fast forward", kOnForward, WM_PLAYBAR_FASTFORWARD, 0},
        {"set thumbnail", kOnSetThumb, WM_PLAYBAR_SETTHUMBNAIL, 0},
        {"volume box checked: mute", kOnVolumeBox, WM_PLAYBAR_MUTE, 0},
        {"volume box cleared: unmute", kOnVolumeBox, WM_PLAYBAR_MUTE, 1},
    };
    CPlaybackPanel& bar = MakeBar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        owner.ClearLog();
        Click(c.at);
        EXPECT_EQ(std::vector<WPARAM>{c.wParam}, Received(c.message));
        EXPECT_EQ(1, Actions());
        EXPECT_TRUE(bar.IsWindowVisible());
    }
    EXPECT_FALSE(bar.IsMuteChecked());

    // Play shows pause, pause shows play, stop shows play and starts again from 0.
    owner.ClearLog();
    // Stop was clicked a few rows before the end of the table, and none of the buttons clicked
    // after it starts playback.
    EXPECT_TRUE(bar.IsItemVisible(CPlaybackPanel::kPlay)) << "after stop";
    bar.DoPlay();
    EXPECT_FALSE(bar.IsItemVisible(CPlaybackPanel::kPlay));
    EXPECT_TRUE(bar.IsItemVisible(CPlaybackPanel::kPause));
    Click(kOnPlayPause);   // pause
    EXPECT_TRUE(bar.IsItemVisible(CPlaybackPanel::kPlay));
    EXPECT_FALSE(bar.IsItemVisible(CPlaybackPanel::kPause));
    bar.SetPosition(300, 494);
    bar.SetText(CPlaybackPanel::kTimeText, L"00:01:02:03");
    // An id other than the time read-out's is ignored, as the unchanged text below shows.
    bar.SetText(0x5003, L"elsewhere");
    EXPECT_EQ(CString(L"00:01:02:03"), bar.GetTimeText());
    bar.DoPlay();
    Click(kOnStop);
    EXPECT_TRUE(bar.IsItemVisible(CPlaybackPanel::kPlay));
    EXPECT_FALSE(bar.IsItemVisible(CPlaybackPanel::kPause));
    // The slider was at 300 and the read-out held a text of its own, so both values come from the
    // stop.
    EXPECT_EQ(0, bar.GetSeekPos());
    EXPECT_EQ(FormatFrameTimeCode(0), bar.GetTimeText());
    // Both come from the direct calls to DoPlay, which tells the owner just as a click does.
    EXPECT_EQ((std::vector<WPARAM>{0, 0}), Received(WM_PLAYBAR_PLAY));
    EXPECT_EQ(std::vector<WPARAM>{0}, Received(WM_PLAYBAR_PAUSE));
    EXPECT_EQ(std::vector<WPARAM>{0}, Received(WM_PLAYBAR_STOP));
}

// An action needs press and release on the same item. The pairs cover both directions between the
// volume box and the close button, so neither the item pressed nor the one released on may act.
TEST_F(PlaybackPanelTest, APressReleasedOverAnotherItemDoesNothing) {
    CPlaybackPanel& bar = MakeBar();
    Click(kOnStop, kOnForward);
    Click(kOnVolumeBox, kOnClose);
    Click(kOnClose, kOnVolumeBox);
    Click(kOnForward, CPoint(300, 80));   // on the bar, on no item
    EXPECT_EQ(0, Actions());
    EXPECT_FALSE(bar.IsMuteChecked());
    EXPECT_TRUE(bar.IsWindowVisible());

    bar.EnableItem(CPlaybackPanel::kFastForward, FALSE);
    bar.EnableItem(CPlaybackPanel::kStop, FALSE);   // not one of the four: stays enabled
    Click(kOnForward);
    EXPECT_EQ(0, Actions()) << "disabled";
    Click(kOnStop);
    EXPECT_EQ(1u, Received(WM_PLAYBAR_STOP).size());
}

TEST_F(PlaybackPanelTest, CloseButtonEscEnterAndTheCloseCommand) {
    {
        SCOPED_TRACE("Esc");
        CPlaybackPanel& bar = MakeBar();
        EXPECT_TRUE(Key(VK_ESCAPE)) << "consumed";
        EXPECT_EQ(std::vector<WPARAM>{0}, Received(WM_PLAYBAR_CLOSE)) << "posted";
        EXPECT_FALSE(bar.IsWindowVisible()) << "ended";
        // Until its owner destroys it, the ended bar neither hides nor takes the mouse.
        Tick();
        // Far beyond the three seconds after which a running bar would hide and report it.
        g_now = 60000;
        Tick();
        EXPECT_TRUE(Received(WM_PLAYBAR_SHOWHIDE).empty());
        // A hidden running bar captures the mouse to notice the next movement. An ended one must
        // not, or it would keep the mouse from its owner.
        EXPECT_NE(bar.GetSafeHwnd(), ::GetCapture());
    }
    {
        SCOPED_TRACE("the close button");
        CPlaybackPanel& bar = MakeBar();
        Click(kOnClose);
        EXPECT_EQ(std::vector<WPARAM>{0}, Received(WM_PLAYBAR_CLOSE));
        EXPECT_FALSE(bar.IsWindowVisible());
    }
    {
        SCOPED_TRACE("Enter and SC_CLOSE");
        CPlaybackPanel& bar = MakeBar();
        // Left alone, Enter would reach the dialog's default handling, which ends a dialog with
        // IDOK.
        EXPECT_TRUE(Key(VK_RETURN)) << "consumed";
        bar.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_EQ(0, Actions());
        EXPECT_TRUE(bar.IsWindowVisible());
    }
}

// Run modally, the bar's end is its dialog result.
class EscAtStart : public CPlaybackPanel {
public:
    // The base is constructed without an owner, and DoModal takes the parent from this member.
    explicit EscAtStart(CWnd* owner) { m_pParentWnd = owner; }

protected:
    BOOL OnInitDialog() override {
        // The base sets up the bar first, so the key meets a finished dialog.
        const BOOL result = CPlaybackPanel::OnInitDialog();
        // Posted and not sent: the key waits in the queue until the modal loop runs and passes it
        // through PreTranslateMessage, which a sent message would bypass.
        PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        return result;
    }
};

TEST_F(PlaybackPanelTest, EscEndsTheBarWithIdCancel) {
    EscAtStart bar(CWnd::FromHandle(owner));
    EXPECT_EQ(IDCANCEL, bar.DoModal());
    EXPECT_EQ(std::vector<WPARAM>{0}, Received(WM_PLAYBAR_CLOSE));
}

TEST_F(PlaybackPanelTest, HidesAfterThreeStillSecondsAndComesBackOnTwoMoves) {
    CPlaybackPanel& bar = MakeBar();
    // An empty rectangle at the bar's upper left corner: the bar hides by shrinking to nothing and
    // stays a visible window.
    const CRect hidden(0, ScreenHeight() - 88, 0, ScreenHeight() - 88);

    Tick();   // the clock starts at 1000
    // 2999 ticks after the first one, so just short of the limit; 4000 makes it exactly 3000,
    // which is enough.
    g_now = 3999;
    Tick();
    EXPECT_RECT(ShownRect(), WindowRect()) << "2.999 s";
    EXPECT_TRUE(Received(WM_PLAYBAR_SHOWHIDE).empty());

    g_now = 4000;
    Tick();
    EXPECT_RECT(hidden, WindowRect());
    EXPECT_EQ(bar.GetSafeHwnd(), ::GetCapture()) << "the next movement anywhere reaches it";
    Tick();
    Tick();
    // One from the tick that hid the bar and one from each of the two after it.
    EXPECT_EQ((std::vector<WPARAM>{0, 0, 0}), Received(WM_PLAYBAR_SHOWHIDE)) << "on every tick";
    owner.ClearLog();

    // Coordinates of the (empty) window; the pointer lies above the bar's place.
    Move(CPoint(40, -200));
    EXPECT_RECT(hidden, WindowRect()) << "one movement is not enough";
    EXPECT_TRUE(Received(WM_PLAYBAR_SHOWHIDE).empty());
    // The second movement shows the bar, gives up the capture and starts the clock again at 4000,
    // the value g_now still has. The next hide is therefore due at 7000.
    Move(CPoint(41, -200));
    EXPECT_RECT(ShownRect(), WindowRect());
    EXPECT_EQ(std::vector<WPARAM>{1}, Received(WM_PLAYBAR_SHOWHIDE));
    EXPECT_NE(bar.GetSafeHwnd(), ::GetCapture()) << "the pointer is not over the bar";

    owner.ClearLog();
    g_now = 6999;
    Tick();
    EXPECT_RECT(ShownRect(), WindowRect()) << "the clock started again at 4000";
    g_now = 7000;
    Tick();
    EXPECT_EQ(std::vector<WPARAM>{0}, Received(WM_PLAYBAR_SHOWHIDE));
}

TEST_F(PlaybackPanelTest, StaysWhileThePointerIsOverIt) {
    CPlaybackPanel& bar = MakeBar();
    Tick();
    Move(CPoint(300, 80));
    EXPECT_EQ(bar.GetSafeHwnd(), ::GetCapture()) << "it hears of the pointer leaving";
    // 59 seconds after the first tick, yet the bar stays, because the pointer over it outweighs
    // the clock.
    g_now = 60000;
    Tick();
    EXPECT_RECT(ShownRect(), WindowRect());
    EXPECT_TRUE(Received(WM_PLAYBAR_SHOWHIDE).empty());

    Move(CPoint(300, -1));   // just above it: the second point brings it "back" and starts the clock
    EXPECT_EQ(std::vector<WPARAM>{1}, Received(WM_PLAYBAR_SHOWHIDE));
    EXPECT_NE(bar.GetSafeHwnd(), ::GetCapture());
    owner.ClearLog();
    // Exactly three seconds after the pointer left at 60000.
    g_now = 63000;
    Tick();
    EXPECT_EQ(std::vector<WPARAM>{0}, Received(WM_PLAYBAR_SHOWHIDE));
}

TEST_F(PlaybackPanelTest, WithoutItsImagesPaintsTheFillAndTheTimeReadOut) {
    // The folder exists, so the bar still opens and paints without its images. A folder that is
    // missing altogether is another case, tested further down.
    UseSkinFolder(m_scratch.Path());   // a skin folder without a single image
    CPlaybackPanel& bar = MakeBar();
    bar.SetText(CPlaybackPanel::kTimeText, L"88:88:88:88");
    ::RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();

    BITMAPINFO info = {};
    // The negative height makes a top-down bitmap: row 0 is the top, and at 32 bits the rows have
    // no padding, so a pixel is found at y * 519 + x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 519, -88, 1, 32, BI_RGB};
    void* bits = nullptr;
    rf::WindowDC source(bar);
    rf::UniqueMemDC memory(::CreateCompatibleDC(source.get()));
    rf::UniqueBitmap shot(::CreateDIBSection(source.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_TRUE(shot);
    {
        // The inner scope takes the bitmap out of the memory DC again before its pixels are read.
        rf::SelectedObject selected(memory.get(), shot.get());
        ::BitBlt(memory.get(), 0, 0, 519, 88, source.get(), 0, 0, SRCCOPY);
    }
    ::GdiFlush();
    // The bitmap's memory is read directly, so the flush above has to complete any drawing GDI
    // still holds back.
    const auto* pixels = static_cast<const DWORD*>(bits);
    // The COLORREF 0x3A3532 is #32353A: 0x32353A in a 32-bit DIB.
    const DWORD fill = 0x32353A;
    const CRect time(356, 49, 476, 67);
    int outsideFill = 0, white = 0;
    for (int y = 0; y < 88; ++y)
        for (int x = 0; x < 519; ++x) {
            // The top byte of a 32-bit pixel carries no colour and is masked out.
            const DWORD pixel = pixels[y * 519 + x] & 0xFFFFFF;
            // Inside the read-out just the pure white pixels are counted, so the blended edges of
            // the digits do not matter. Outside it a single pixel that differs from the fill fails
            // the test.
            if (!time.PtInRect(CPoint(x, y))) outsideFill += pixel != fill;
            else white += pixel == 0xFFFFFF;
        }
    EXPECT_EQ(0, outsideFill) << "only the fill outside the read-out";
    EXPECT_GT(white, 40) << "the white read-out";
}

TEST_F(PlaybackPanelTest, FollowsTheMixersMuteAndVolume) {
    CQVAuMixer* mixer = GetMixerSingleton();
    CPlaybackPanel& bar = MakeBar();
    // Adding a window that is already listed returns FALSE, which makes the call a probe that
    // changes nothing.
    EXPECT_FALSE(mixer->AddNotifyWindow(bar)) << "the bar is on the list";

    ASSERT_EQ(S_OK, m_scene.SetMuteOutside(0, kMaster, 1));   // the mute key
    // The change reaches the bar through a notification, so messages are pumped until it shows.
    ASSERT_TRUE(PumpUntil([&] { return bar.IsMuteChecked() != FALSE; }));
    Click(kOnVolumeBox);
    EXPECT_EQ(std::vector<WPARAM>{1}, Received(WM_PLAYBAR_MUTE)) << "the box was checked: unmute";

    ASSERT_EQ(S_OK, m_scene.SetVolumeOutside(0, kMaster, 65535));
    // 65535 is full volume and 82 the far end of the slider. In the next step 32768 / 65535 is a
    // little over one half, which gives 41.
    ASSERT_TRUE(PumpUntil([&] { return bar.GetVolumePos() == 82; }));
    ASSERT_EQ(S_OK, m_scene.SetVolumeOutside(0, kMaster, 32768));
    ASSERT_TRUE(PumpUntil([&] { return bar.GetVolumePos() == 41; })) << "82 x 0.500008, truncated";

    bar.SetVolume(TRUE, 0.25);
    EXPECT_TRUE(bar.IsMuteChecked());
    // 82 * 0.25 is 20.5, truncated to 20.
    EXPECT_EQ(20, bar.GetVolumePos());
    bar.SetVolume(FALSE, 7.0);
    EXPECT_EQ(82, bar.GetVolumePos()) << "held to the range";

    // A click on the volume slider reports to the owner.
    owner.ClearLog();
    Click(CPoint(300, 58));
    // Position 31 at x 300 puts the start of the volume track at x 269.
    EXPECT_EQ(31, bar.GetVolumePos());
    const std::vector<WPARAM> positions = Received(WM_SLIDER_POS);
    ASSERT_FALSE(positions.empty());
    for (WPARAM id : positions) EXPECT_EQ(CPlaybackPanel::kVolumeSlider, id);

    // Taken while the bar exists, as the handle is needed after the object is gone.
    const HWND window = bar;
    m_bar.reset();
    // Removing a window that is not listed returns FALSE, the counterpart of the probe at the top.
    EXPECT_FALSE(mixer->RemoveNotifyWindow(window)) << "the bar left the list as it went";
}

TEST_F(PlaybackPanelTest, WithoutASkinFolderStaysHiddenWithoutTimerOrMixer) {
    UseSkinFolder(m_scratch / L"missing");
    // Made by hand, because MakeBar stops the timer itself, and here the result of KillTimer is
    // the evidence that there was none.
    m_bar = std::make_unique<CPlaybackPanel>();
    m_bar->OffsetBarRect(0, ScreenHeight() - 88);
    ASSERT_TRUE(m_bar->Create(IDD_PLAYBACK_PANEL, CWnd::FromHandle(owner))) << "the owner goes on";
    EXPECT_FALSE(m_bar->IsWindowVisible());
    EXPECT_FALSE(m_bar->KillTimer(CPlaybackPanel::kTimerId)) << "no timer";
    EXPECT_FALSE(GetMixerSingleton()->RemoveNotifyWindow(*m_bar)) << "not on the mixer's list";
}

// Not part of the suite: writes playback_panel.png (the bar from the default Skinpack, with
// chapter marks, the thumbnail mark and the stop button under the pointer) into %TEMP% or
// RF_SCREENSHOT_DIR.
TEST_F(PlaybackPanelTest, DISABLED_SaveScreenshotOfTheBar) {
    // The test framework leaves out a test with this prefix unless disabled tests are asked for.
    CPlaybackPanel& bar = MakeBar();
    for (int mark : {0, 120, 260, 400}) bar.AddChapterMark(mark, 494);
    bar.SetCurrentMarkAt(180, 494);
    bar.SetPosition(300, 494);
    // 82 * 0.6 is 49.2, so the volume slider stands at 49.
    bar.SetVolume(FALSE, 0.6);
    bar.SetText(CPlaybackPanel::kTimeText, L"00:12:34:05");
    bar.EnableItem(CPlaybackPanel::kSetThumbnail, FALSE);
    Move(kOnStop);
    Move(CPoint(kOnStop.x + 1, kOnStop.y));
    ::RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();
    EXPECT_TRUE(rf::test::SaveWindowPng(bar, false, L"playback_panel.png"));
}

}  // namespace
