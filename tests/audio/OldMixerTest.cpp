// The legacy mixer over the library's stand-in, which lies beside this program.
#include "audio/OldMixer.h"

#include "tests/audio/QVAuMixerScene.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using rf::test::QVAuMixerScene;
using rf::test::TestWindow;
using Calls = std::vector<std::string>;

// In the logged calls this line number shows up as 65535, for example in "0:16(*,65535)".
constexpr UINT kMaster = 0xFFFF;

// The posted messages of one window, taken from the queue; each must carry (0, 0).
int TakePosted(HWND hwnd, UINT message) {
    // Both ends of the filter are the same message, so other kinds stay queued. Taking a message
    // removes it, which lets a later count on the same window start from zero. PeekMessageW sees
    // only windows of the calling thread, so this must run on the thread that made the window, and
    // after WaitIdle, since the posts come from another thread.
    int n = 0;
    MSG msg;
    while (::PeekMessageW(&msg, hwnd, message, message, PM_REMOVE)) {
        EXPECT_EQ(0u, msg.wParam);
        EXPECT_EQ(0, msg.lParam);
        ++n;
    }
    return n;
}

// Keeps the logged order, so comparing the whole result also proves that no further matching call
// was made. The prefix is plain text: "0:1" would match "0:11(*)" as well as "0:19(1,0)", so give
// the full number, with the parenthesis if in doubt.
Calls CallsStartingWith(const std::string& prefix) {
    Calls found;
    for (const std::string& call : QVAuMixerScene::Calls()) {
        if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
    }
    return found;
}

// What the user callbacks heard, on whichever thread.
struct Heard {
    // Held for every access to the fields below, because the callbacks run on the library's thread
    // while the test reads on its own.
    std::mutex lock;
    int calls = 0;
    UINT a = 0, b = 0, line = 0, mute = 0;
    // Stands for "no volume heard yet". SetUp puts it back along with calls and context, since
    // g_heard outlives a single test; the remaining fields keep their values until the next
    // callback writes them.
    double volume = -1;
    void* context = nullptr;
    DWORD thread = 0;
};
Heard g_heard;

// Writes mute but leaves volume as it was, so a test can tell the two kinds of notice apart by the
// field that changed.
void HearMute(UINT a, UINT b, UINT line, UINT mute, void* context) {
    std::lock_guard<std::mutex> lock(g_heard.lock);
    ++g_heard.calls;
    g_heard.a = a, g_heard.b = b, g_heard.line = line, g_heard.mute = mute, g_heard.context = context;
    g_heard.thread = ::GetCurrentThreadId();
}

void HearVolume(UINT a, UINT b, UINT line, double volume, void* context) {
    std::lock_guard<std::mutex> lock(g_heard.lock);
    ++g_heard.calls;
    g_heard.a = a, g_heard.b = b, g_heard.line = line, g_heard.volume = volume, g_heard.context = context;
    g_heard.thread = ::GetCurrentThreadId();
}

// Fills the scene first and builds the mixer second: the constructor already picks mixers, keeps
// the line states and mutes the microphone line, so whatever it should find has to be in the scene
// by then. A test ends with the mixer destroyed, either by DestroyMixer or by TearDown.
class OldMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the framework skip the test body, so no test runs against a
        // library that is not loaded. TearDown still runs, with m_mixer empty.
        ASSERT_TRUE(m_scene.IsLoaded()) << "QVAuMixer.dll is not beside the test program";
        std::lock_guard<std::mutex> lock(g_heard.lock);
        g_heard.calls = 0;
        g_heard.volume = -1;
        g_heard.context = nullptr;
    }
    void TearDown() override {
        // Comes before the check so that calls made by the mixer's destructor are counted too.
        // After DestroyMixer the pointer is already empty and this does nothing.
        m_mixer.reset();
        EXPECT_EQ(0, QVAuMixerScene::UnexpectedCalls());
    }

    // One playback mixer with a line, as most machines have.
    void AddSpeakers(int masterMute = 0, UINT masterVolume = 40000) {
        // Has to be the first mixer of the scene: the line below is added to index 0, and the
        // assertion stops a test that already added another mixer.
        ASSERT_EQ(0, m_scene.AddMixer("Speakers", 3, masterMute, masterVolume));
        ASSERT_EQ(0, m_scene.AddLine(0, 1, "Wave", 0));
    }

    // The walk tests' mixer: four playback lines, two recording lines.
    void AddSoundCard() {
        ASSERT_EQ(0, m_scene.AddMixer("Sound Card", 3));
        // Lines are numbered in the order they are added, and the tests rely on it: for playback
        // Wave is 0, Mic 1, Line In 2 and Synth 3; for recording Mic is 0 and Line In 1. Only the
        // first element spells out std::pair, which fixes the type for the plain braces after it.
        for (auto [name, type] : {std::pair{"Wave", 0u}, {"Mic", 3u}, {"Line In", 2u}, {"Synth", 8u}})
            m_scene.AddLine(0, 1, name, type);
        m_scene.AddLine(0, 2, "Mic", 3);
        m_scene.AddLine(0, 2, "Line In", 2);
    }

    // Drops the calls of the constructor from the log, so a test sees just what it causes itself.
    // Tests that check the constructor's own calls build m_mixer directly instead.
    void MakeMixer() {
        m_mixer = std::make_unique<OldMixer>();
        QVAuMixerScene::ClearLog();
    }

    // Destroys the mixer with the test's own reference given up first, so that the mixer's
    // FreeLibrary unloads the library; the calls it logged on the way.
    Calls DestroyMixer() {
        // The order matters: with the scene's reference still held the library would stay loaded
        // and "unloaded" would be missing from the log. Clearing comes next, so the returned list
        // holds the destructor's calls alone.
        m_scene.ReleaseReference();
        QVAuMixerScene::ClearLog();
        m_mixer.reset();
        return QVAuMixerScene::Calls();
    }

    QVAuMixerScene m_scene;
    std::unique_ptr<OldMixer> m_mixer;  // after the scene: goes first
};

// A second add of the same window returns false and must leave one entry, which the single message
// per notice confirms. Removing a window that is not listed also returns false and does not
// disturb the others.
TEST_F(OldMixerTest, NotificationListHoldsEachWindowOnceInOrder) {
    AddSpeakers();
    MakeMixer();
    TestWindow a(10, 10, false), b(10, 10, false);

    EXPECT_TRUE(m_mixer->AddNotifyWindow(a));
    EXPECT_FALSE(m_mixer->AddNotifyWindow(a));
    EXPECT_FALSE(m_mixer->RemoveNotifyWindow(b));
    EXPECT_TRUE(m_mixer->AddNotifyWindow(b));

    ASSERT_TRUE(m_scene.FireMute(0, 0, 0, kMaster, 1));
    ASSERT_TRUE(m_scene.WaitIdle());
    EXPECT_EQ(1, TakePosted(a, WM_MIXER_MUTECHANGED));
    EXPECT_EQ(1, TakePosted(b, WM_MIXER_MUTECHANGED));

    // Both windows belong to this thread: the queue shows the order of the posts.
    ASSERT_TRUE(m_scene.FireVolume(0, 0, 0, kMaster, 100));
    ASSERT_TRUE(m_scene.WaitIdle());
    MSG first{}, second{};
    // A null window takes messages for any window of this thread, oldest first, so the two reads
    // give the order in which the mixer walked its list: a was added before b.
    ASSERT_TRUE(::PeekMessageW(&first, nullptr, WM_MIXER_VOLUMECHANGED, WM_MIXER_VOLUMECHANGED, PM_REMOVE));
    ASSERT_TRUE(::PeekMessageW(&second, nullptr, WM_MIXER_VOLUMECHANGED, WM_MIXER_VOLUMECHANGED, PM_REMOVE));
    EXPECT_EQ(a.hwnd(), first.hwnd);
    EXPECT_EQ(b.hwnd(), second.hwnd);

    EXPECT_TRUE(m_mixer->RemoveNotifyWindow(a));
    EXPECT_FALSE(m_mixer->RemoveNotifyWindow(a));
    ASSERT_TRUE(m_scene.FireMute(0, 0, 0, kMaster, 0));
    ASSERT_TRUE(m_scene.WaitIdle());
    EXPECT_EQ(0, TakePosted(a, WM_MIXER_MUTECHANGED));
    EXPECT_EQ(1, TakePosted(b, WM_MIXER_MUTECHANGED));
}

TEST_F(OldMixerTest, LibraryNoticesReachWindowsAndUserCallbacksOnItsThread) {
    AddSpeakers();
    MakeMixer();
    TestWindow window(10, 10, false);
    ASSERT_TRUE(m_mixer->AddNotifyWindow(window));
    // Only the addresses of these two matter. HearMute is registered with the first, yet must
    // receive the second, because SetVolumeCallback runs later.
    int muteContext = 0, volumeContext = 0;
    // One context for both: the later setter's.
    m_mixer->SetMuteCallback(&HearMute, &muteContext);
    m_mixer->SetVolumeCallback(&HearVolume, &volumeContext);

    ASSERT_TRUE(m_scene.FireMute(0, 1, 2, kMaster, 1));
    ASSERT_TRUE(m_scene.WaitIdle());
    EXPECT_EQ(1, TakePosted(window, WM_MIXER_MUTECHANGED));
    // The number after "=" is the mixer's answer to the library: 1 while a user callback is set, 0
    // further down once it has been set to null.
    EXPECT_TRUE(QVAuMixerScene::Logged("0:mute(1,2,65535,1)=1"));
    {
        // The block ends the lock before the next notice is fired. Held on, it would keep
        // HearVolume waiting on the library's thread while this thread sits in WaitIdle.
        std::lock_guard<std::mutex> lock(g_heard.lock);
        EXPECT_EQ(1, g_heard.calls);
        EXPECT_EQ(1u, g_heard.a);
        EXPECT_EQ(2u, g_heard.b);
        EXPECT_EQ(kMaster, g_heard.line);
        EXPECT_EQ(1u, g_heard.mute);
        EXPECT_EQ(&volumeContext, g_heard.context);
        EXPECT_NE(::GetCurrentThreadId(), g_heard.thread);
    }

    ASSERT_TRUE(m_scene.FireVolume(0, 1, 2, kMaster, 65535));
    ASSERT_TRUE(m_scene.WaitIdle());
    EXPECT_EQ(1, TakePosted(window, WM_MIXER_VOLUMECHANGED));
    {
        std::lock_guard<std::mutex> lock(g_heard.lock);
        // The library's 65535 arrives as a fraction of the full range: 65535 / 65535.0 is exactly
        // 1.0.
        EXPECT_EQ(1.0, g_heard.volume);
        EXPECT_EQ(&volumeContext, g_heard.context);
    }

    // Without a user callback the notice is not taken, and the windows still hear of it.
    m_mixer->SetMuteCallback(nullptr, nullptr);
    ASSERT_TRUE(m_scene.FireMute(0, 1, 2, kMaster, 0));
    ASSERT_TRUE(m_scene.WaitIdle());
    EXPECT_EQ(1, TakePosted(window, WM_MIXER_MUTECHANGED));
    EXPECT_TRUE(QVAuMixerScene::Logged("0:mute(1,2,65535,0)=0"));

    // A change made elsewhere (the mute key), and one made through the mixer.
    ASSERT_EQ(S_OK, m_scene.SetMuteOutside(0, kMaster, 1));
    ASSERT_TRUE(m_scene.WaitIdle());
    EXPECT_EQ(1, TakePosted(window, WM_MIXER_MUTECHANGED));
    int mute = -1;
    EXPECT_EQ(S_OK, m_mixer->GetPlayMute(kMaster, &mute));
    EXPECT_EQ(1, mute);
    // A change made through the mixer comes back as a library notice like one made outside, and
    // the window must get one message for it, not two.
    EXPECT_EQ(S_OK, m_mixer->MutePlayLine(kMaster, FALSE));
    ASSERT_TRUE(m_scene.WaitIdle());
    EXPECT_EQ(1, TakePosted(window, WM_MIXER_MUTECHANGED));
    EXPECT_EQ(0, m_scene.Mute(0, kMaster));
    // The window is destroyed when the test body ends, while the mixer lives on until TearDown, so
    // it is taken off the list first.
    EXPECT_TRUE(m_mixer->RemoveNotifyWindow(window));
}

// Kind 1 is playback, 2 recording and 3 both, so Realtek HD counts for either side: playback finds
// mixers 0 and 1, recording finds 1 and 2. Asking for kind 3 itself counts none, since a query
// names one side.
TEST_F(OldMixerTest, SelectsTheNthMixerOfAKind) {
    m_scene.AddMixer("Speakers", 1);
    m_scene.AddMixer("Realtek HD", 3);
    m_scene.AddMixer("Mic Array", 2);
    m_mixer = std::make_unique<OldMixer>();
    // Playback: the first of kind 1 or 3; recording: the first of kind 2 or 3.
    EXPECT_EQ((Calls{"GetQVAuMixerAPI(0)", "GetQVAuMixerAPI(1)"}), CallsStartingWith("GetQVAuMixerAPI"));
    EXPECT_EQ(2u, m_mixer->GetMixerTotalCount(1));
    EXPECT_EQ(2u, m_mixer->GetMixerTotalCount(2));
    EXPECT_EQ(0u, m_mixer->GetMixerTotalCount(3));

    // n counts from zero among the mixers that fit the kind. For (2, 1) these are mixers 1 and 2,
    // so the second is looked up as index 2; for (1, 1) they are 0 and 1, which gives index 1. For
    // (2, 2) there is no third one, and the call fails without looking up an object.
    const struct {
        UINT kind, n;
        HRESULT hr;
        Calls lookups;
    } cases[] = {
        {2, 1, S_OK, {"GetQVAuMixerAPI(2)"}},
        {1, 1, S_OK, {"GetQVAuMixerAPI(1)"}},
        {2, 2, E_FAIL, {}},
        {7, 0, S_OK, {}},  // another kind: found, and nothing changes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "SelectDstLine(" << c.kind << ", " << c.n << ")");
        QVAuMixerScene::ClearLog();
        EXPECT_EQ(c.hr, m_mixer->SelectDstLine(c.kind, c.n));
        EXPECT_EQ(c.lookups, CallsStartingWith("GetQVAuMixerAPI"));
    }

    // By name: the whole name, in any case.
    wchar_t name[260] = L"untouched";
    QVAuMixerScene::ClearLog();
    EXPECT_EQ(S_OK, m_mixer->SelectMixer(L"mic array", 2));
    EXPECT_EQ(Calls{"GetQVAuMixerAPI(2)"}, CallsStartingWith("GetQVAuMixerAPI"));
    // The beginning of "Realtek HD" is not enough. The failed call leaves the selections as they
    // were, which the two GetSelectMixer calls below confirm: Mic Array for recording, Realtek HD
    // for playback.
    EXPECT_EQ(E_FAIL, m_mixer->SelectMixer(L"Realtek", 1));
    EXPECT_EQ(S_OK, m_mixer->SelectMixer(L"REALTEK HD", 7));
    EXPECT_EQ(S_OK, m_mixer->GetSelectMixer(name, 2));
    EXPECT_STREQ(L"Mic Array", name);
    EXPECT_EQ(S_OK, m_mixer->GetSelectMixer(name, 1));
    EXPECT_STREQ(L"Realtek HD", name);
    // Refilled so that the next call, which fails, can be seen to write nothing into the buffer.
    wcscpy(name, L"untouched");
    EXPECT_EQ(E_FAIL, m_mixer->GetSelectMixer(name, 3));
    EXPECT_STREQ(L"untouched", name);
}

TEST_F(OldMixerTest, ChangeNoticesFollowTheSelectedPlaybackMixer) {
    m_scene.AddMixer("Speakers", 3);
    m_scene.AddMixer("Headset", 3);
    m_mixer = std::make_unique<OldMixer>();
    EXPECT_TRUE(QVAuMixerScene::Logged("0:5(ctx,fn)"));
    EXPECT_TRUE(QVAuMixerScene::Logged("0:3(ctx,fn)"));
    TestWindow window(10, 10, false);
    ASSERT_TRUE(m_mixer->AddNotifyWindow(window));

    QVAuMixerScene::ClearLog();
    ASSERT_EQ(S_OK, m_mixer->SelectDstLine(1, 1));
    // The new mixer's object is fetched first, then both callbacks are withdrawn from the old
    // mixer by passing nulls, and only then set on the new one. At no point are both mixers
    // registered.
    EXPECT_EQ((Calls{"GetQVAuMixerAPI(1)", "0:5(0,0)", "0:3(0,0)", "1:5(ctx,fn)", "1:3(ctx,fn)"}),
              QVAuMixerScene::Calls());

    // The mixer that was left no longer calls back; the selected one does.
    ASSERT_EQ(S_OK, m_scene.SetMuteOutside(0, kMaster, 1));
    ASSERT_EQ(S_OK, m_scene.SetVolumeOutside(1, kMaster, 1234));
    ASSERT_TRUE(m_scene.WaitIdle());
    EXPECT_EQ(0, TakePosted(window, WM_MIXER_MUTECHANGED));
    EXPECT_EQ(1, TakePosted(window, WM_MIXER_VOLUMECHANGED));
    EXPECT_EQ(1234 / 65535.0, m_mixer->GetPlayVol());
    EXPECT_TRUE(m_mixer->RemoveNotifyWindow(window));
}

TEST_F(OldMixerTest, VolumeRunsFrom0To65535OnTheMasterLine) {
    AddSpeakers(0, 32768);
    MakeMixer();
    EXPECT_EQ(32768 / 65535.0, m_mixer->GetPlayVol());
    EXPECT_EQ(Calls{"0:16(*,65535)"}, QVAuMixerScene::Calls());

    // The fraction is scaled by 65535 and cut off, not rounded: 0.5 gives 32767.5 and so 32767,
    // 0.25 gives 16383.75 and so 16383. Values outside 0 to 1 go to the nearer end, and NaN, which
    // no range comparison catches by being true, must come out as 0.
    const struct {
        double volume;
        int value;
    } cases[] = {{0.5, 32767}, {1.0, 65535}, {0.0, 0}, {0.25, 16383}, {-0.5, 0}, {2.0, 65535}, {std::nan(""), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "SetPlayVol(" << c.volume << ")");
        QVAuMixerScene::ClearLog();
        EXPECT_EQ(S_OK, m_mixer->SetPlayVol(c.volume));
        EXPECT_EQ(Calls{"0:15(" + std::to_string(c.value) + ",65535)"}, QVAuMixerScene::Calls());
        EXPECT_EQ(c.value, m_scene.Volume(0, kMaster));
    }
}

TEST_F(OldMixerTest, PutsBackThePlaybackStatesFoundAtStart) {
    ASSERT_EQ(0, m_scene.AddMixer("Sound Card", 3));
    m_scene.AddLine(0, 1, "Wave", 0, 0);
    m_scene.AddLine(0, 1, "Mic", 3, 0);
    m_scene.AddLine(0, 1, "SW Synth", 8, 1);
    m_mixer = std::make_unique<OldMixer>();
    // The microphone's playback line is muted while the mixer lives.
    EXPECT_TRUE(QVAuMixerScene::Logged("0:19(1,1)"));
    EXPECT_EQ(1, m_scene.Mute(0, 1));

    EXPECT_EQ(S_OK, m_mixer->MuteAllPlayLine(TRUE));
    EXPECT_EQ(S_OK, m_mixer->KeepPlayLineState());
    EXPECT_EQ(S_OK, m_mixer->MuteAllPlayLine(FALSE));
    QVAuMixerScene::ClearLog();
    EXPECT_EQ(S_OK, m_mixer->ResotePlayLineState());
    // Restoring takes the last row kept, 1, 1, 1, although all lines were switched on in between.
    // The line count is read again before the states are written.
    EXPECT_EQ((Calls{"0:11(*)", "0:19(1,0)", "0:19(1,1)", "0:19(1,2)"}), QVAuMixerScene::Calls());
    EXPECT_EQ(S_OK, m_mixer->KeepPlayLineState());
    EXPECT_EQ(S_OK, m_mixer->MutePlayLine(2, FALSE));

    // Row 0 whatever was kept since, then the notices go and the library with them.
    EXPECT_EQ((Calls{"0:11(*)", "0:19(0,0)", "0:19(0,1)", "0:19(1,2)", "0:5(0,0)", "0:3(0,0)", "unloaded"}),
              DestroyMixer());
    EXPECT_FALSE(QVAuMixerScene::IsInProcess());
}

TEST_F(OldMixerTest, WalksTheLinesOfBothDestinations) {
    AddSoundCard();
    MakeMixer();
    UINT count = 0, type = 0;
    EXPECT_EQ(S_OK, m_mixer->GetPlayDstLineCount(&count));
    EXPECT_EQ(4u, count);
    EXPECT_EQ(S_OK, m_mixer->GetRecDstLineCount(&count));
    EXPECT_EQ(2u, count);
    wchar_t name[260] = L"";
    EXPECT_EQ(S_OK, m_mixer->GetPlayDstLineName(2, name));
    EXPECT_STREQ(L"Line In", name);
    EXPECT_EQ(S_OK, m_mixer->GetRecDstLineName(0, name));
    EXPECT_STREQ(L"Mic", name);
    // Nine is past the four playback lines. The library's error comes through unchanged, and the
    // name from the previous call stays in the buffer.
    EXPECT_EQ(E_INVALIDARG, m_mixer->GetPlayDstLineName(9, name));
    EXPECT_STREQ(L"Mic", name);
    EXPECT_EQ(S_OK, m_mixer->GetPlayDstLineType(3, &type));
    EXPECT_EQ(8u, type);
    EXPECT_EQ(S_OK, m_mixer->GetRecDstLineType(1, &type));
    EXPECT_EQ(2u, type);

    int index = -7;
    EXPECT_EQ(S_OK, m_mixer->GetPlayDstLineByType(8, &index));
    EXPECT_EQ(3, index);
    EXPECT_EQ(S_OK, m_mixer->GetRecDstLineByType(2, &index));
    EXPECT_EQ(1, index);
    // A type that no line has still returns S_OK and leaves the index alone. A caller must
    // therefore preset it to a value that is no index, as done here, to notice that nothing was
    // found.
    index = -7;
    EXPECT_EQ(S_OK, m_mixer->GetPlayDstLineByType(5, &index));
    EXPECT_EQ(-7, index);

    // The wave outputs (types 0 and 8) keep playing.
    QVAuMixerScene::ClearLog();
    EXPECT_EQ(S_OK, m_mixer->MuteAllPlayLineButWaveOut());
    EXPECT_EQ((Calls{"0:19(1,1)", "0:19(1,2)"}), CallsStartingWith("0:19"));

    QVAuMixerScene::ClearLog();
    // The first argument is a line type, not an index, and the log shows the mute flag ahead of
    // it: type 2, FALSE and 7 become "0:21(0,2,7)". Line In, muted just above, is on again
    // afterwards.
    EXPECT_EQ(S_OK, m_mixer->MutePlayLineByByte(2, FALSE, 7));
    EXPECT_EQ(S_OK, m_mixer->SetSelectRecordLine(1));
    UINT selected = 9;
    EXPECT_EQ(S_OK, m_mixer->GetSelectRecordLine(&selected));
    EXPECT_EQ(1u, selected);
    EXPECT_EQ((Calls{"0:21(0,2,7)", "0:27(1)", "0:28(*)"}), QVAuMixerScene::Calls());
    EXPECT_EQ(0, m_scene.Mute(0, 2));
}

TEST_F(OldMixerTest, RecordingLineSettingSwitchesItsPlaybackLine) {
    AddSoundCard();
    MakeMixer();
    ASSERT_EQ(1, m_scene.Mute(0, 1));  // the microphone, muted at start

    EXPECT_EQ(S_OK, m_mixer->EnableRecLineAdvanceSetting(0, TRUE));
    EXPECT_EQ((Calls{"0:25(*)", "0:26(0,*)", "0:21(0,3,1)"}), QVAuMixerScene::Calls());
    EXPECT_EQ(0, m_scene.Mute(0, 1));

    // Disabled: the line of the type is muted, then the playback line its connection leads to
    // is switched on.
    QVAuMixerScene::ClearLog();
    EXPECT_EQ(S_OK, m_mixer->EnableRecLineAdvanceSetting(1, FALSE));
    EXPECT_EQ((Calls{"0:25(*)", "0:26(1,*)", "0:21(1,2,1)", "0:35(2)", "0:24(2,0,*)", "0:19(0,2)"}),
              QVAuMixerScene::Calls());
    EXPECT_EQ(0, m_scene.Mute(0, 2));

    QVAuMixerScene::ClearLog();
    EXPECT_EQ(E_FAIL, m_mixer->EnableRecLineAdvanceSetting(2, TRUE));  // the count names no line
    EXPECT_EQ(E_FAIL, m_mixer->EnableRecLineAdvanceSetting(-1, TRUE));
    // Two refused calls leave a single read of the count: index 2 is refused after comparing it
    // with the two recording lines, while -1 is turned away before the library is asked.
    EXPECT_EQ(Calls{"0:25(*)"}, QVAuMixerScene::Calls());
}

TEST_F(OldMixerTest, StateStackStaysInBounds) {
    AddSpeakers();
    MakeMixer();  // row 0 kept
    // The stack has 260 rows. The constructor took row 0 and this loop takes 1 to 259, so the next
    // keep finds it full and must fail before it reads any state.
    for (int i = 1; i < 260; ++i) ASSERT_EQ(S_OK, m_mixer->KeepPlayLineState()) << "keep " << i;
    QVAuMixerScene::ClearLog();
    EXPECT_EQ(E_FAIL, m_mixer->KeepPlayLineState());
    EXPECT_TRUE(QVAuMixerScene::Calls().empty());

    // Gives back every row, including the constructor's row 0, so 260 restores succeed and the one
    // after them finds the stack empty.
    for (int i = 0; i < 260; ++i) ASSERT_EQ(S_OK, m_mixer->ResotePlayLineState()) << "restore " << i;
    QVAuMixerScene::ClearLog();
    EXPECT_EQ(E_FAIL, m_mixer->ResotePlayLineState());
    EXPECT_TRUE(QVAuMixerScene::Calls().empty());
    // Empty again, so it takes a row once more.
    EXPECT_EQ(S_OK, m_mixer->KeepPlayLineState());
}

TEST_F(OldMixerTest, KeepsAndRestoresTheFirst260LinesOnly) {
    ASSERT_EQ(0, m_scene.AddMixer("Many Lines", 3));
    // More lines than a row can hold, with even ones on and odd ones muted, so a state written to
    // the wrong line would show. None is a microphone, so the constructor mutes nothing.
    for (int i = 0; i < 300; ++i) m_scene.AddLine(0, 1, "Line", 0, i % 2);
    m_mixer = std::make_unique<OldMixer>();
    EXPECT_TRUE(QVAuMixerScene::Logged("0:20(*,259)"));
    EXPECT_FALSE(QVAuMixerScene::Logged("0:20(*,260)"));

    m_mixer->MuteAllPlayLine(TRUE);
    const Calls calls = DestroyMixer();
    const auto restores = std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("0:19(", 0) == 0; });
    EXPECT_EQ(260, restores);
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "0:19(1,259)"));
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "0:19(0,258)"));
}

TEST_F(OldMixerTest, UnreadableLineCountKeepsAndRestoresNothing) {
    ASSERT_EQ(0, m_scene.AddMixer("Sound Card", 3));
    m_scene.AddLine(0, 1, "Mic", 3, 0);
    // Set before the mixer is built, so that the constructor's own keep already runs into the
    // failing line count.
    m_scene.SetResult(11, E_UNEXPECTED);
    m_mixer = std::make_unique<OldMixer>();
    EXPECT_EQ(E_UNEXPECTED, m_mixer->KeepPlayLineState());
    EXPECT_TRUE(CallsStartingWith("0:20").empty());
    EXPECT_TRUE(CallsStartingWith("0:19").empty());  // no line walk, so no microphone found

    m_scene.SetResult(11, S_OK);
    EXPECT_EQ(S_OK, m_mixer->MutePlayLine(0, TRUE));
    // The row kept at start holds no line: destruction leaves the states alone.
    EXPECT_EQ(Calls{"0:19(1,0)"}, CallsStartingWith("0:19"));
    // The count can be read again by now, but the row from the start is empty, so nothing is
    // written. The mute set above stays, while the callbacks are still withdrawn and the library
    // is unloaded.
    const Calls calls = DestroyMixer();
    EXPECT_EQ((Calls{"0:11(*)", "0:5(0,0)", "0:3(0,0)", "unloaded"}), calls);
}

TEST_F(OldMixerTest, WithoutALibraryObjectEveryOperationFails) {
    const struct {
        const char* what;
        const char* hiddenExport;
        HRESULT objectResult;
        // If one of the three exports is missing, no mixer is counted, even when the other two are
        // there. When only fetching the object fails, listing has worked and the one playback
        // mixer is counted.
        UINT playMixers;
    } cases[] = {
        {"no GetMixerCount", "GetMixerCount", S_OK, 0},
        {"no EnumMixer", "EnumMixer", S_OK, 0},
        {"no GetQVAuMixerAPI", "GetQVAuMixerAPI", S_OK, 0},
        {"GetQVAuMixerAPI fails", nullptr, E_OUTOFMEMORY, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_scene.Reset();
        AddSpeakers();
        if (c.hiddenExport) {
            ASSERT_TRUE(m_scene.HideExport(c.hiddenExport));
            // Proves that the export is really hidden; otherwise the case would test something
            // other than its label says.
            ASSERT_EQ(nullptr, ::GetProcAddress(::GetModuleHandleW(L"QVAuMixer.dll"), c.hiddenExport));
        }
        m_scene.SetExportResult("GetQVAuMixerAPI", c.objectResult);
        MakeMixer();

        // Every output starts with a value that no call here would give, so the checks at the end
        // show that failed calls write nothing.
        int mute = 7;
        UINT value = 7;
        int index = 7;
        wchar_t name[260] = L"untouched";
        EXPECT_EQ(c.playMixers, m_mixer->GetMixerTotalCount(1));
        EXPECT_EQ(0.0, m_mixer->GetPlayVol());
        EXPECT_EQ(E_FAIL, m_mixer->SetPlayVol(0.5));
        EXPECT_EQ(E_FAIL, m_mixer->GetPlayMute(kMaster, &mute));
        EXPECT_EQ(E_FAIL, m_mixer->MutePlayLine(kMaster, TRUE));
        EXPECT_EQ(E_FAIL, m_mixer->GetPlayDstLineCount(&value));
        EXPECT_EQ(E_FAIL, m_mixer->GetRecDstLineName(0, name));
        // Two error codes are in use and callers may see either: the functions that work with line
        // types, including MuteAllPlayLineButWaveOut, return E_NOINTERFACE, the others here
        // E_FAIL.
        EXPECT_EQ(E_NOINTERFACE, m_mixer->GetPlayDstLineType(0, &value));
        EXPECT_EQ(E_NOINTERFACE, m_mixer->GetRecDstLineByType(3, &index));
        EXPECT_EQ(E_NOINTERFACE, m_mixer->MuteAllPlayLineButWaveOut());
        EXPECT_EQ(E_FAIL, m_mixer->MuteAllPlayLine(TRUE));
        EXPECT_EQ(E_FAIL, m_mixer->KeepPlayLineState());
        EXPECT_EQ(E_FAIL, m_mixer->ResotePlayLineState());
        EXPECT_EQ(E_FAIL, m_mixer->EnableRecLineAdvanceSetting(0, TRUE));
        EXPECT_EQ(E_FAIL, m_mixer->SelectDstLine(1, 5));
        EXPECT_EQ(7, mute);
        EXPECT_EQ(7u, value);
        EXPECT_EQ(7, index);
        EXPECT_STREQ(L"untouched", name);
        // Destroyed before the log is checked, so the destructor is covered too, and before the
        // next case resets the scene.
        m_mixer.reset();
        // No object was ever reached.
        EXPECT_TRUE(CallsStartingWith("0:").empty());
    }
}

TEST_F(OldMixerTest, DestroyingTheSingletonRunsTheMixersEnd) {
    AddSpeakers();
    // The global is a plain pointer that owns its object, so ownership is released into it;
    // DestroyMixerSingleton deletes the mixer and sets the pointer to null.
    g_pMixerSingleton = std::make_unique<OldMixer>().release();
    m_scene.ReleaseReference();
    QVAuMixerScene::ClearLog();
    DestroyMixerSingleton();
    EXPECT_EQ(nullptr, g_pMixerSingleton);
    EXPECT_TRUE(QVAuMixerScene::Logged("unloaded"));
    DestroyMixerSingleton();  // none left: nothing happens
}

// The search order: the library is taken from the program's folder or the system's, never from
// the current folder. A copy of this program without the library beside it runs the probe below
// in a folder that holds one.
std::wstring ProgramPath() {
    wchar_t exe[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return std::wstring(exe, n);
}

// Set by the search test just for the process it starts, which inherits it. In a normal run it is
// absent and the probe skips itself.
constexpr wchar_t kProbeVariable[] = L"RF_MIXER_SEARCH_PROBE";
// A file name without a folder, so the probe writes it into its current folder, where the search
// test looks for it.
constexpr wchar_t kProbePassed[] = L"probe-passed";

TEST(OldMixerSearch, CopyInTheCurrentFolderIsNeverLoaded) {
    rf::test::ScratchFolder scratch;
    const std::wstring app = scratch / L"app\\";
    const std::wstring current = scratch / L"current\\";
    ASSERT_TRUE(::CreateDirectoryW(app.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(current.c_str(), nullptr));
    const std::wstring program = ProgramPath();
    const std::wstring library = program.substr(0, program.find_last_of(L'\\') + 1) + L"QVAuMixer.dll";
    // The program is copied alone into "app" and the library alone into "current", so the two meet
    // only through the current folder given to the new process.
    ASSERT_TRUE(::CopyFileW(program.c_str(), (app + L"probe.exe").c_str(), FALSE));
    ASSERT_TRUE(::CopyFileW(library.c_str(), (current + L"QVAuMixer.dll").c_str(), FALSE));

    // Not const, because CreateProcessW may write into the command line it is given. The quotes
    // keep a path with spaces in one piece.
    std::wstring command = L"\"" + app + L"probe.exe\" --gtest_filter=OldMixerSearch.ProbeLoadsNothing";
    ASSERT_TRUE(::SetEnvironmentVariableW(kProbeVariable, L"1"));
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    const BOOL started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                          current.c_str(), &si, &pi);
    ::SetEnvironmentVariableW(kProbeVariable, nullptr);
    ASSERT_TRUE(started) << ::GetLastError();
    rf::UniqueHandle process(pi.hProcess), thread(pi.hThread);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process.get(), 60000));
    // Starts as a failure, so an exit code that cannot be read does not pass for success.
    DWORD code = 1;
    ::GetExitCodeProcess(process.get(), &code);
    // Zero alone proves little: the test program also returns it when the probe was skipped or the
    // filter matched no test. The file checked next exists only if the probe ran to its end.
    EXPECT_EQ(0u, code);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((current + kProbePassed).c_str())) << "the probe did not run";
}

TEST(OldMixerSearch, ProbeLoadsNothing) {
    // With no buffer the call returns the size needed, which is above zero for a variable that has
    // a value, and zero if it is not set.
    if (!::GetEnvironmentVariableW(kProbeVariable, nullptr, 0)) GTEST_SKIP() << "runs in the search test's copy only";
    ASSERT_FALSE(QVAuMixerScene::IsInProcess());
    {
        // The block destroys the mixer before the plain load below, so that load cannot affect
        // what the mixer sees.
        OldMixer mixer;
        EXPECT_FALSE(QVAuMixerScene::IsInProcess());
        EXPECT_EQ(0u, mixer.GetMixerTotalCount(1));
        EXPECT_EQ(0.0, mixer.GetPlayVol());
    }
    // The copy is within reach of a plain load, which looks in the current folder.
    rf::UniqueModule plain(::LoadLibraryW(L"QVAuMixer.dll"));
    // Shows that the checks above mean something: the library could have been found and loaded
    // from here, and the mixer still did not take it.
    EXPECT_TRUE(plain);
    // Written only if every check so far has passed. The file is empty; its existence is the whole
    // message to the waiting test.
    if (!HasFailure()) rf::test::WriteBytes(kProbePassed, "", 0);
}

}  // namespace
