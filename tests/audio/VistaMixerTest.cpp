// The Vista mixer over the library's stand-in, which lies beside this program, and the singleton
// that picks it.
#include "audio/OldMixer.h"
#include "audio/VistaMixer.h"

#include "core/SystemInfo.h"
#include "tests/audio/VistaAudioScene.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace {

using rf::test::PumpUntil;
using rf::test::TestWindow;
using rf::test::VistaAudioScene;
using Calls = std::vector<std::string>;

// The line number that stands for the device itself: mute calls with it go to the device's own
// mute, without a line record, and the callbacks report it as their line.
constexpr UINT kMaster = 0xFFFF;

// The posted messages of one window, taken from the queue in order; each must carry (0, 0).
std::vector<UINT> TakeMixerNotices(HWND hwnd) {
    std::vector<UINT> messages;
    MSG msg;
    while (::PeekMessageW(&msg, hwnd, WM_MIXER_MUTECHANGED, WM_MIXER_VOLUMECHANGED, PM_REMOVE)) {
        EXPECT_EQ(0u, msg.wParam);
        EXPECT_EQ(0, msg.lParam);
        messages.push_back(msg.message);
    }
    return messages;
}

// What the user callbacks heard, and where.
struct Heard {
    std::mutex lock;
    int volumeCalls = 0, muteCalls = 0;
    std::string order;  // 'v' and 'm' in the order of the calls
    // The 7s and the -1 below are values no test expects, so a field that a callback failed to
    // fill shows up.
    UINT a = 7, b = 7, line = 0, mute = 7;
    double volume = -1;
    void* context = nullptr;
    DWORD thread = 0;
    ULONGLONG at = 0;
};
// Global because the callbacks are plain functions. Their context pointer is itself under test, so
// it cannot be used to carry the record.
Heard g_heard;

void HearVolume(UINT a, UINT b, UINT line, double volume, void* context) {
    std::lock_guard<std::mutex> lock(g_heard.lock);
    ++g_heard.volumeCalls;
    g_heard.order += 'v';
    g_heard.a = a, g_heard.b = b, g_heard.line = line, g_heard.volume = volume, g_heard.context = context;
    g_heard.thread = ::GetCurrentThreadId();
    g_heard.at = ::GetTickCount64();
}

void HearMute(UINT a, UINT b, UINT line, UINT mute, void* context) {
    std::lock_guard<std::mutex> lock(g_heard.lock);
    ++g_heard.muteCalls;
    g_heard.order += 'm';
    g_heard.a = a, g_heard.b = b, g_heard.line = line, g_heard.mute = mute, g_heard.context = context;
    g_heard.thread = ::GetCurrentThreadId();
}

// The tests wait on this count because the mute call is the second of a pair, so the volume has
// arrived once it rises. It takes the lock itself, and std::mutex is not recursive, so a caller
// must not hold it.
int MuteCallsHeard() {
    std::lock_guard<std::mutex> lock(g_heard.lock);
    return g_heard.muteCalls;
}

// Gives a test an empty scene and a cleared g_heard, but no mixer: the mixer enumerates the
// devices and registers its notifications in its constructor, so a test adds its devices first and
// makes the mixer afterwards.
class VistaMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_scene.IsLoaded()) << "ZAZovezUveriRorev.dll is not beside the test program";
        std::lock_guard<std::mutex> lock(g_heard.lock);
        g_heard.volumeCalls = g_heard.muteCalls = 0;
        g_heard.order.clear();
        g_heard.volume = -1;
        g_heard.mute = 7;
        g_heard.context = nullptr;
    }
    void TearDown() override {
        // The destructor calls the library too, so the mixer goes before the count of unexpected
        // calls is checked.
        m_mixer.reset();
        EXPECT_EQ(0, VistaAudioScene::UnexpectedCalls());
    }

    // The default playback device "spk" with five lines (the wave output, flag 0, plays; the
    // others are muted) and a microphone.
    void AddSpeakers(int level = 10) {
        ASSERT_EQ(0, m_scene.AddDevice(true, 0, L"Speakers", L"spk", level, 0));
        int mute = 0;
        for (const wchar_t* name : {L"Wave", L"CD", L"Line In", L"Aux In", L"Microphone"}) {
            // mute serves as the flag as well: the first pass adds Wave with flag 0 and unmuted,
            // the other four get flag 1 and are muted.
            m_scene.AddLine(0, mute ? 1 : 0, name, 15, mute);
            mute = 1;
        }
        ASSERT_EQ(1, m_scene.AddDevice(false, 4, L"Microphone", L"mic0", 15, 0));
        m_scene.AddLine(1, 1, L"Microphone", 15, 0);
    }

    void MakeMixer() {
        m_mixer = std::make_unique<VistaMixer>();
        // Drops what the constructor logged, so a test sees just its own calls. Tests about the
        // start make the mixer themselves.
        VistaAudioScene::ClearLog();
    }

    // Destroys the mixer with the test's own reference given up first, so that the mixer's
    // FreeLibrary unloads the library; everything logged on the way.
    Calls DestroyMixer() {
        // Once the mixer is gone too, the StandIn_* calls must not be used any more, since the
        // library's code is no longer mapped. The log lies in this program, so it can still be
        // read below.
        m_scene.ReleaseReference();
        VistaAudioScene::ClearLog();
        m_mixer.reset();
        return VistaAudioScene::Log();
    }

    void SetBothCallbacks(void* context) {
        m_mixer->SetMuteCallback(&HearMute, context);
        m_mixer->SetVolumeCallback(&HearVolume, context);
    }

    VistaAudioScene m_scene;
    std::unique_ptr<VistaMixer> m_mixer;  // after the scene: goes first
};

// Follows one mixer from its construction to the unloading of the library, call by call. The mixer
// is made directly, since MakeMixer would drop the start of the log.
TEST_F(VistaMixerTest, StartsOnTheDefaultPlaybackDeviceAndPutsItsLinesBack) {
    AddSpeakers();
    m_mixer = std::make_unique<VistaMixer>();
    const Calls start = VistaAudioScene::Calls();
    const Calls setUp{"GetIQVVistaAudioAPI(*)", "GetNumOfDevice(1,13)", "EnumDevice(1,13,0)", "GetNumOfDevice(0,13)",
                      "EnumDevice(0,13,0)",     "GetDefaultDevice(1)",  "GetDefaultDevice(0)", "42(ctx,spk,fn)",
                      "45(ctx,spk,fn)"};
    ASSERT_GE(start.size(), setUp.size());
    EXPECT_EQ(setUp, Calls(start.begin(), start.begin() + setUp.size()));
    // Row 0 of the stack: the line states found, the count asked before each line.
    EXPECT_EQ((Calls{"41(spk#0,*)", "41(spk#1,*)", "41(spk#2,*)", "41(spk#3,*)", "41(spk#4,*)"}),
              VistaAudioScene::CallsOf({41}));
    // Keep asks for the count before each line and once more; the trace once per device.
    EXPECT_EQ(7, std::count(start.begin(), start.end(), "33(1,spk)"));
    // For spk the 7 is 5 + 1 from Keep and 1 from the trace. The microphone's lines are not kept,
    // so mic0 has just the trace's 1.
    EXPECT_EQ(1, std::count(start.begin(), start.end(), "33(0,mic0)"));
    EXPECT_EQ(1u, m_mixer->GetMixerTotalCount(1));
    EXPECT_EQ(1u, m_mixer->GetMixerTotalCount(2));
    EXPECT_EQ(0u, m_mixer->GetMixerTotalCount(3));

    VistaAudioScene::ClearLog();
    EXPECT_EQ(S_OK, m_mixer->MuteAllPlayLine(TRUE));
    EXPECT_EQ(Calls{"8(1,1)"}, VistaAudioScene::Calls());
    EXPECT_EQ(1, m_scene.LineMute(0, 0));
    // Row 1 holds five muted lines, and the next call asks for all of them to be unmuted. The
    // states expected at the end, 0,1,1,1,1, match neither, so they have to come from row 0.
    EXPECT_EQ(S_OK, m_mixer->KeepPlayLineState());
    EXPECT_EQ(S_OK, m_mixer->MuteAllPlayLine(FALSE));

    // Row 0 whatever was kept since, then the object and the library go.
    const Calls end = DestroyMixer();
    Calls expected{"43(spk)", "46(spk)"};
    for (int i = 0; i < 5; ++i) {
        const std::string line = "spk#" + std::to_string(i);
        expected.insert(expected.end(), {"33(1,spk)", "34(1,spk," + std::to_string(i) + ",*)",
                                         "40(" + line + "," + (i == 0 ? "0" : "1") + ")"});
    }
    expected.insert(expected.end(), {"ReleaseIQVVistaAudioAPI(*)", "unloaded"});
    EXPECT_EQ(expected, end);
    EXPECT_FALSE(VistaAudioScene::IsInProcess());
}

TEST_F(VistaMixerTest, NotificationsAreRemovedFromTheDeviceTheyWereRegisteredFor) {
    AddSpeakers();
    ASSERT_EQ(2, m_scene.AddDevice(true, 0, L"HDMI", L"hdmi", 5, 0));
    MakeMixer();
    // A new enumeration finds another default device.
    ASSERT_TRUE(m_scene.SetDefaultDevice(true, 2));
    EXPECT_EQ(S_OK, m_mixer->EnumSystemMixer());
    // The level of hdmi, 5, shows that the volume has moved to the new default device.
    EXPECT_EQ(5 / 21.0, m_mixer->GetPlayVol());
    VistaAudioScene::ClearLog();
    m_mixer.reset();
    // Removal has to use the id stored at registration: asking for the present default would name
    // hdmi and leave spk's notifications pointing at a destroyed mixer.
    EXPECT_EQ((Calls{"43(spk)", "46(spk)"}), VistaAudioScene::CallsOf({42, 43, 45, 46}));
}

TEST_F(VistaMixerTest, VolumeIsTheLevelOfTheDefaultDeviceOutOf21) {
    AddSpeakers(10);
    MakeMixer();
    EXPECT_EQ(10 / 21.0, m_mixer->GetPlayVol());
    // A single read per query: the level comes from the device, not from a copy in the mixer.
    EXPECT_EQ(Calls{"18(spk,*)"}, VistaAudioScene::Calls());

    // The level is the volume times 21 without its fraction: 0.5 gives 10.5 and so 10, 0.25 gives
    // 5.25 and so 5. Volumes outside 0 to 1 are held to 0 or 21. A NaN is false in every ordered
    // comparison, so a plain clamp could let it through; 0 is expected for it.
    const struct {
        double volume;
        int level;
    } cases[] = {{0.5, 10}, {1.0, 21}, {0.0, 0}, {0.25, 5}, {-0.5, 0}, {2.0, 21}, {std::nan(""), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "SetPlayVol(" << c.volume << ")");
        VistaAudioScene::ClearLog();
        EXPECT_EQ(S_OK, m_mixer->SetPlayVol(c.volume));
        EXPECT_EQ(Calls{"17(spk," + std::to_string(c.level) + ")"}, VistaAudioScene::Calls());
        EXPECT_EQ(c.level, m_scene.DeviceLevel(0));
    }
}

TEST_F(VistaMixerTest, MuteOfTheMasterLineIsTheDevicesOtherLinesGoThroughTheirRecords) {
    AddSpeakers();
    MakeMixer();
    int mute = 7;
    EXPECT_EQ(S_OK, m_mixer->MutePlayLine(kMaster, TRUE));
    EXPECT_EQ(1, m_scene.DeviceMute(0));
    EXPECT_EQ(S_OK, m_mixer->GetPlayMute(kMaster, &mute));
    EXPECT_EQ(1, mute);
    EXPECT_EQ(S_OK, m_mixer->MutePlayLine(2, FALSE));
    EXPECT_EQ(0, m_scene.LineMute(0, 2));
    EXPECT_EQ((Calls{"22(spk,1)", "23(spk,*)", "34(1,spk,2,*)", "40(spk#2,0)"}), VistaAudioScene::Calls());

    // With five lines, 9 is found missing by the library's lookup, while -1 is refused before any
    // call. The low 16 bits of -1 equal kMaster, so cutting the number to 16 bits would mute the
    // device instead.
    const struct {
        const char* what;
        int line;
        HRESULT hr;
        Calls calls;
    } cases[] = {
        {"a line past the end", 9, E_FAIL, {"34(1,spk,9,*)"}},
        {"a negative line", -1, E_FAIL, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VistaAudioScene::ClearLog();
        EXPECT_EQ(c.hr, m_mixer->MutePlayLine(c.line, TRUE));
        EXPECT_EQ(c.calls, VistaAudioScene::Calls());
    }
    // Only the master line's state can be read; the output stays as it was otherwise.
    VistaAudioScene::ClearLog();
    mute = 7;
    EXPECT_EQ(E_NOTIMPL, m_mixer->GetPlayMute(2, &mute));
    EXPECT_EQ(E_FAIL, m_mixer->GetPlayMute(-1, &mute));
    EXPECT_EQ(7, mute);
    EXPECT_TRUE(VistaAudioScene::Calls().empty());
}

// Notices arrive on the library's thread, but the callbacks are to run on the thread that made the
// mixer, through a timer there. Three notices close together are to give one volume and one mute
// call, with the values of the last.
TEST_F(VistaMixerTest, BurstOfNoticesEndsInOnePairOfCallbacksOnTheCreatingThread) {
    AddSpeakers();
    MakeMixer();
    int context = 0;
    SetBothCallbacks(&context);
    TestWindow window(10, 10, false);
    ASSERT_TRUE(m_mixer->AddNotifyWindow(window));

    // This thread does not pump while the library's thread delivers, so every start of the timer
    // is waiting in its queue when the pump begins: the tick can only come after the last.
    ASSERT_TRUE(m_scene.FireBurst(0, 2, 2, {{3, 0}, {7, 1}, {12, 0}}));
    // All three must have been delivered before the pump starts; otherwise a tick could fall
    // between two notices and give two pairs.
    ASSERT_TRUE(m_scene.WaitIdle());
    EXPECT_EQ((Calls{"notify2(spk,3,0)=1", "notify2(spk,7,1)=1", "notify2(spk,12,0)=1"}), VistaAudioScene::Log());
    const ULONGLONG pumped = ::GetTickCount64();
    ASSERT_TRUE(PumpUntil([] { return MuteCallsHeard() > 0; }));
    // A check that nothing more comes waits a while.
    PumpUntil([] { return MuteCallsHeard() > 1; }, 200);

    std::lock_guard<std::mutex> lock(g_heard.lock);
    EXPECT_EQ("vm", g_heard.order);
    // The volume for the callbacks is divided as float and then widened. 12 / 21 has no exact
    // binary form, so 12 / 21.0 is a different double and EXPECT_EQ would fail with it;
    // GetPlayVol, in contrast, is compared with the double quotient.
    EXPECT_EQ(static_cast<double>(12 / 21.0f), g_heard.volume);
    EXPECT_EQ(0u, g_heard.mute);
    EXPECT_EQ(0u, g_heard.a);
    EXPECT_EQ(0u, g_heard.b);
    EXPECT_EQ(kMaster, g_heard.line);
    EXPECT_EQ(&context, g_heard.context);
    EXPECT_EQ(::GetCurrentThreadId(), g_heard.thread);
    EXPECT_GE(g_heard.at - pumped, 8u) << "the callbacks came before the 10-ms timer could tick";
    // The second notification posts nothing.
    EXPECT_TRUE(TakeMixerNotices(window).empty());
    EXPECT_TRUE(m_mixer->RemoveNotifyWindow(window));
}

TEST_F(VistaMixerTest, FirstNotificationPostsBothMessagesAndKeepsOnlyTheMute) {
    AddSpeakers();
    MakeMixer();
    TestWindow window(10, 10, false);
    ASSERT_TRUE(m_mixer->AddNotifyWindow(window));
    // The order is part of the check: mute before volume, the reverse of the callbacks.
    const std::vector<UINT> both{WM_MIXER_MUTECHANGED, WM_MIXER_VOLUMECHANGED};
    // Sends one notice and waits for it, then returns its log line with the mixer's answer. A log
    // of no line or of several gives a text that matches none of the expected ones.
    auto fire = [&](int which, UINT level, UINT mute) {
        VistaAudioScene::ClearLog();
        EXPECT_TRUE(m_scene.FireBurst(0, which, 0, {{level, mute}}));
        EXPECT_TRUE(m_scene.WaitIdle());
        const Calls log = VistaAudioScene::Log();
        return log.size() == 1 ? log[0] : std::string("(no single delivery)");
    };

    // Without both user callbacks no notice is taken, and the windows still hear of the first.
    EXPECT_EQ("notify1(spk,5,1)=0", fire(1, 5, 1));
    EXPECT_EQ(both, TakeMixerNotices(window));
    EXPECT_EQ("notify2(spk,6,1)=0", fire(2, 6, 1));
    m_mixer->SetVolumeCallback(&HearVolume, nullptr);
    // With the mute callback still missing, the notice is refused as before.
    EXPECT_EQ("notify2(spk,6,1)=0", fire(2, 6, 1));
    EXPECT_TRUE(TakeMixerNotices(window).empty());

    // One context for both callbacks: the later setter's.
    int muteContext = 0, volumeContext = 0;
    m_mixer->SetMuteCallback(&HearMute, &muteContext);
    m_mixer->SetVolumeCallback(&HearVolume, &volumeContext);
    EXPECT_EQ("notify2(spk,9,0)=1", fire(2, 9, 0));
    ASSERT_TRUE(PumpUntil([] { return MuteCallsHeard() == 1; }));
    EXPECT_TRUE(TakeMixerNotices(window).empty());
    {
        std::lock_guard<std::mutex> lock(g_heard.lock);
        EXPECT_EQ(static_cast<double>(9 / 21.0f), g_heard.volume);
        EXPECT_EQ(0u, g_heard.mute);
        EXPECT_EQ(&volumeContext, g_heard.context);
    }

    // The first notification's level is not taken: the tick reports the last second one's.
    EXPECT_EQ("notify1(spk,15,1)=1", fire(1, 15, 1));
    EXPECT_EQ(both, TakeMixerNotices(window));
    ASSERT_TRUE(PumpUntil([] { return MuteCallsHeard() == 2; }));
    {
        std::lock_guard<std::mutex> lock(g_heard.lock);
        // The notice's 15 is ignored: the volume is still the 9 of the earlier second
        // notification, joined with the new mute of 1.
        EXPECT_EQ(static_cast<double>(9 / 21.0f), g_heard.volume);
        EXPECT_EQ(1u, g_heard.mute);
    }

    // A change of the device, here through the mixer, reaches windows and callbacks alike.
    ASSERT_EQ(S_OK, m_mixer->SetPlayVol(1.0));
    ASSERT_TRUE(m_scene.WaitIdle());
    // Both deliveries say mute 0 although the last burst said 1: a burst sends notices without
    // changing the device. The order of the two is left open.
    EXPECT_TRUE(VistaAudioScene::Logged("notify1(spk,21,0)=1"));
    EXPECT_TRUE(VistaAudioScene::Logged("notify2(spk,21,0)=1"));
    EXPECT_EQ(both, TakeMixerNotices(window));
    ASSERT_TRUE(PumpUntil([] { return MuteCallsHeard() == 3; }));
    {
        std::lock_guard<std::mutex> lock(g_heard.lock);
        EXPECT_EQ(1.0, g_heard.volume);
        EXPECT_EQ(0u, g_heard.mute);
    }
    EXPECT_TRUE(m_mixer->RemoveNotifyWindow(window));
}

TEST_F(VistaMixerTest, SelectingARecordingDeviceSwitchesThePlaybackLinesByItsName) {
    AddSpeakers();
    // A playback device whose name begins like a recording device's.
    ASSERT_EQ(2, m_scene.AddDevice(true, 0, L"Line In Monitor", L"mon", 3));
    // The playback device added above also begins with "Line In", so a search for a recording
    // device that took in the playback side could choose it instead of usb.
    for (auto [name, id, type] : {std::tuple{L"Line In (USB)", L"usb", 2u}, {L"Mic Array", L"mic", 4u},
                                  {L"Other", L"other", 7u}, {L"CD Audio", L"cd", 7u}}) {
        const int device = m_scene.AddDevice(false, type, name, id);
        m_scene.AddLine(device, 1, name);
    }
    MakeMixer();
    EXPECT_EQ(5u, m_mixer->GetMixerTotalCount(2));

    // Besides the 31 that names the chosen device, playback lines of spk are changed. "Line In
    // (USB)" unmutes the two lines with "In" in their names, 2 and 3, and sets them to level 10;
    // "Mic Array" changes no line. "Other" and "CD Audio" share type 7, yet the first unmutes all
    // five lines and the second just the CD line, 1, so the type alone does not decide.
    const struct {
        const wchar_t* prefix;
        Calls changes;
        UINT lineType;
        const char* lineName;
    } cases[] = {
        {L"Line In", {"31(spk,usb,0)", "40(spk#2,0)", "35(spk#2,10)", "40(spk#3,0)", "35(spk#3,10)"}, 2, "usb"},
        {L"Mic Array", {"31(spk,mic,0)"}, 3, "mic"},
        {L"Other", {"31(spk,other,0)", "40(spk#0,0)", "40(spk#1,0)", "40(spk#2,0)", "40(spk#3,0)", "40(spk#4,0)"}, 10,
         "other"},
        {L"CD Audio", {"31(spk,cd,0)", "40(spk#1,0)"}, 10, "cd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "SelectMixer(\"" << c.prefix << "\", 2)");
        VistaAudioScene::ClearLog();
        EXPECT_EQ(S_OK, m_mixer->SelectMixer(c.prefix, 2));
        EXPECT_EQ(c.changes, VistaAudioScene::CallsOf({31, 35, 40}));
        UINT type = 0, count = 0;
        EXPECT_EQ(S_OK, m_mixer->GetRecDstLineType(0, &type));
        EXPECT_EQ(c.lineType, type);
        // Drops the lookups made by the selection, so that the count's single call stands alone.
        VistaAudioScene::ClearLog();
        EXPECT_EQ(S_OK, m_mixer->GetRecDstLineCount(&count));
        EXPECT_EQ(1u, count);
        EXPECT_EQ(Calls{std::string("33(0,") + c.lineName + ")"}, VistaAudioScene::Calls());
    }
    EXPECT_EQ(10, m_scene.LineLevel(0, 2));
    EXPECT_EQ(10, m_scene.LineLevel(0, 3));
    EXPECT_EQ(15, m_scene.LineLevel(0, 4));

    wchar_t name[260] = L"untouched";
    EXPECT_EQ(S_OK, m_mixer->GetRecDstLineName(0, name));
    EXPECT_STREQ(L"CD Audio", name);
    wcscpy(name, L"untouched");
    EXPECT_EQ(E_INVALIDARG, m_mixer->GetRecDstLineName(1, name));
    EXPECT_STREQ(L"untouched", name);

    // The name begins the device's, case and all; nothing changes without a match.
    VistaAudioScene::ClearLog();
    EXPECT_EQ(E_FAIL, m_mixer->SelectMixer(L"line in", 2));
    EXPECT_EQ(E_FAIL, m_mixer->SelectMixer(L"Nothing", 2));
    EXPECT_EQ(E_FAIL, m_mixer->SelectMixer(nullptr, 2));
    EXPECT_TRUE(VistaAudioScene::Calls().empty());
    UINT type = 0;
    // A failed selection leaves the previous one in force: CD Audio still gives 10.
    EXPECT_EQ(S_OK, m_mixer->GetRecDstLineType(0, &type));
    EXPECT_EQ(10u, type);

    // A playback device is only kept: volume and mute stay on the default one.
    EXPECT_EQ(S_OK, m_mixer->SelectMixer(L"Line In", 1));
    // 7 is neither 1 nor 2. Speakers is the name of a playback device alone, so success shows that
    // 7 searches that side.
    EXPECT_EQ(S_OK, m_mixer->SelectMixer(L"Speakers", 7));
    EXPECT_TRUE(VistaAudioScene::Calls().empty());
    EXPECT_EQ(10 / 21.0, m_mixer->GetPlayVol());
    EXPECT_EQ(Calls{"18(spk,*)"}, VistaAudioScene::Calls());
}

TEST_F(VistaMixerTest, LinesAreFoundByTheNameOfTheirVolumeControl) {
    AddSpeakers();
    MakeMixer();
    // Type 2 looks for "In", type 3 for "Microphone", any other type takes the first line.
    const struct {
        UINT type;
        int index;
    } byType[] = {{2, 2}, {3, 4}, {5, 0}, {0, 0}};
    for (const auto& c : byType) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        int index = -7;
        EXPECT_EQ(S_OK, m_mixer->GetPlayDstLineByType(c.type, &index));
        EXPECT_EQ(c.index, index);
        VistaAudioScene::ClearLog();
        // The type picks the line. The names are Wave, CD, Line In, Aux In and Microphone, so "In"
        // is first met at 2, not 3. The 99 is none of the five lines and has no say in which one
        // is muted.
        EXPECT_EQ(S_OK, m_mixer->MutePlayLineByByte(c.type, TRUE, 99));
        EXPECT_EQ(Calls{"40(spk#" + std::to_string(c.index) + ",1)"}, VistaAudioScene::CallsOf({40}));
    }
    int index = -7;
    // This type is negative when read as an int and is refused rather than given the first line;
    // index keeps its value.
    EXPECT_EQ(E_FAIL, m_mixer->GetPlayDstLineByType(0x80000000u, &index));
    EXPECT_EQ(-7, index);

    // The wave output (flag 0) keeps playing.
    VistaAudioScene::ClearLog();
    EXPECT_EQ(S_OK, m_mixer->MuteAllPlayLineButWaveOut());
    EXPECT_EQ((Calls{"40(spk#1,1)", "40(spk#2,1)", "40(spk#3,1)", "40(spk#4,1)"}), VistaAudioScene::CallsOf({40}));
    UINT count = 0;
    EXPECT_EQ(S_OK, m_mixer->GetPlayDstLineCount(&count));
    EXPECT_EQ(5u, count);

    // What this library has no counterpart for succeeds without effect.
    VistaAudioScene::ClearLog();
    UINT value = 7;
    wchar_t name[260] = L"untouched";
    EXPECT_EQ(S_OK, m_mixer->SetSelectRecordLine(1));
    EXPECT_EQ(S_OK, m_mixer->GetSelectRecordLine(&value));
    EXPECT_EQ(S_OK, m_mixer->GetPlayDstLineName(0, name));
    EXPECT_EQ(S_OK, m_mixer->GetPlayDstLineType(0, &value));
    EXPECT_EQ(S_OK, m_mixer->GetRecDstLineByType(3, &index));
    EXPECT_EQ(S_OK, m_mixer->EnableRecLineAdvanceSetting(0, TRUE));
    EXPECT_EQ(S_OK, m_mixer->SelectDstLine(1, 3));
    EXPECT_EQ(E_FAIL, m_mixer->GetSelectMixer(name, 1));
    EXPECT_EQ(7u, value);
    EXPECT_EQ(-7, index);
    EXPECT_STREQ(L"untouched", name);
    EXPECT_TRUE(VistaAudioScene::Calls().empty());
}

TEST_F(VistaMixerTest, StateStackStaysInBounds) {
    AddSpeakers();
    MakeMixer();  // row 0 kept
    // The stack has 260 rows: row 0 from the constructor and these 259 fill it.
    for (int i = 1; i < 260; ++i) ASSERT_EQ(S_OK, m_mixer->KeepPlayLineState()) << "keep " << i;
    VistaAudioScene::ClearLog();
    EXPECT_EQ(E_FAIL, m_mixer->KeepPlayLineState());
    // The full stack is noticed before the library is asked anything.
    EXPECT_TRUE(VistaAudioScene::Calls().empty());

    // Each restore takes one row off, so the 260th uses the constructor's and the next finds
    // nothing.
    for (int i = 0; i < 260; ++i) ASSERT_EQ(S_OK, m_mixer->ResotePlayLineState()) << "restore " << i;
    VistaAudioScene::ClearLog();
    EXPECT_EQ(E_FAIL, m_mixer->ResotePlayLineState());
    EXPECT_TRUE(VistaAudioScene::Calls().empty());
    // Empty again, so it takes a row once more.
    EXPECT_EQ(S_OK, m_mixer->KeepPlayLineState());
}

TEST_F(VistaMixerTest, KeepsAndRestoresTheFirst260LinesOnly) {
    ASSERT_EQ(0, m_scene.AddDevice(true, 0, L"Many Lines", L"many", 10));
    // Even lines are unmuted and odd ones muted, so neighbours such as 258 (0) and 259 (1) tell
    // whether each got its own state back.
    for (int i = 0; i < 300; ++i) m_scene.AddLine(0, 1, L"Line", 0, i % 2);
    m_mixer = std::make_unique<VistaMixer>();
    EXPECT_TRUE(VistaAudioScene::Logged("41(many#259,*)"));
    EXPECT_FALSE(VistaAudioScene::Logged("41(many#260,*)"));

    m_mixer->MuteAllPlayLine(TRUE);
    const Calls calls = DestroyMixer();
    const auto restores = std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("40(", 0) == 0; });
    EXPECT_EQ(260, restores);
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "40(many#259,1)"));
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "40(many#258,0)"));
}

TEST_F(VistaMixerTest, WithoutTheObjectOrAPlaybackDeviceEveryOperationFails) {
    const struct {
        const char* what;
        bool recordingDevice;
        bool playbackDevice;
        const char* hiddenExport;
        HRESULT objectResult;
        bool object;  // the mixer holds the library's object
    } cases[] = {
        {"no devices", false, false, nullptr, S_OK, true},
        {"no playback device", true, false, nullptr, S_OK, true},
        {"no GetNumOfDevice", true, true, "GetNumOfDevice", S_OK, false},
        {"no EnumDevice", true, true, "EnumDevice", S_OK, false},
        {"no GetDefaultDevice", true, true, "GetDefaultDevice", S_OK, false},
        {"no GetIQVVistaAudioAPI", true, true, "GetIQVVistaAudioAPI", S_OK, false},
        {"no ReleaseIQVVistaAudioAPI", true, true, "ReleaseIQVVistaAudioAPI", S_OK, false},
        {"GetIQVVistaAudioAPI fails", true, true, nullptr, E_OUTOFMEMORY, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The passes share one fixture, so the former pass's devices and hidden exports have to go
        // first.
        m_scene.Reset();
        if (c.playbackDevice) m_scene.AddLine(m_scene.AddDevice(true, 0, L"Speakers", L"spk", 10), 1, L"Wave");
        if (c.recordingDevice) m_scene.AddDevice(false, 4, L"Microphone", L"mic0", 10);
        if (c.hiddenExport) {
            ASSERT_TRUE(m_scene.HideExport(c.hiddenExport));
            // Checks the hiding through the ordinary lookup, since without it the case would test
            // nothing.
            ASSERT_EQ(nullptr, ::GetProcAddress(::GetModuleHandleW(L"ZAZovezUveriRorev.dll"), c.hiddenExport));
        }
        m_scene.SetExportResult("GetIQVVistaAudioAPI", c.objectResult);
        m_mixer = std::make_unique<VistaMixer>();
        // Calls without a counterpart in the library need just the object, not a device, so they
        // succeed in the first two cases.
        const HRESULT withObject = c.object ? S_OK : E_FAIL;

        int mute = 7, index = 7;
        UINT value = 7;
        wchar_t name[260] = L"untouched";
        EXPECT_EQ(0u, m_mixer->GetMixerTotalCount(1));
        // A double leaves no room for an error code, so failure reads as 0.0.
        EXPECT_EQ(0.0, m_mixer->GetPlayVol());
        EXPECT_EQ(E_FAIL, m_mixer->SetPlayVol(0.5));
        EXPECT_EQ(E_FAIL, m_mixer->GetPlayMute(kMaster, &mute));
        EXPECT_EQ(E_FAIL, m_mixer->MutePlayLine(kMaster, TRUE));
        EXPECT_EQ(E_FAIL, m_mixer->MutePlayLineByByte(2, TRUE, 0));
        EXPECT_EQ(E_FAIL, m_mixer->GetPlayDstLineCount(&value));
        EXPECT_EQ(E_FAIL, m_mixer->GetPlayDstLineByType(3, &index));
        EXPECT_EQ(E_FAIL, m_mixer->MuteAllPlayLine(TRUE));
        EXPECT_EQ(E_FAIL, m_mixer->MuteAllPlayLineButWaveOut());
        EXPECT_EQ(E_FAIL, m_mixer->KeepPlayLineState());
        EXPECT_EQ(E_FAIL, m_mixer->ResotePlayLineState());
        EXPECT_EQ(E_FAIL, m_mixer->SelectMixer(L"Microphone", 2));
        EXPECT_EQ(E_FAIL, m_mixer->GetSelectMixer(name, 1));
        EXPECT_EQ(S_OK, m_mixer->SelectDstLine(1, 0));
        EXPECT_EQ(withObject, m_mixer->GetPlayDstLineType(0, &value));
        EXPECT_EQ(withObject, m_mixer->EnableRecLineAdvanceSetting(0, TRUE));
        // Without a playback device the recording side is not enumerated either.
        EXPECT_EQ(E_FAIL, m_mixer->GetRecDstLineCount(&value));
        EXPECT_EQ(7, mute);
        EXPECT_EQ(7u, value);
        EXPECT_EQ(7, index);
        EXPECT_STREQ(L"untouched", name);
        // Destroyed before the checks below, so that the destructor's calls count too.
        m_mixer.reset();
        // Neither registered nor removed, and no line or device touched.
        EXPECT_EQ(Calls{}, VistaAudioScene::CallsOf({8, 17, 18, 22, 23, 31, 34, 35, 40, 41, 42, 43, 45, 46}));
        // With ReleaseIQVVistaAudioAPI hidden, an object once taken could not be given back, so
        // for that case 0 means that none was taken. The library is still loaded here through the
        // test's own reference.
        EXPECT_EQ(0, m_scene.ObjectsHeld());
    }
}

TEST_F(VistaMixerTest, WithoutARecordingDevicePlaybackStillWorks) {
    ASSERT_EQ(0, m_scene.AddDevice(true, 0, L"Speakers", L"spk", 7));
    m_scene.AddLine(0, 0, L"Wave");
    m_mixer = std::make_unique<VistaMixer>();
    EXPECT_TRUE(VistaAudioScene::Logged("42(ctx,spk,fn)"));
    EXPECT_TRUE(VistaAudioScene::Logged("45(ctx,spk,fn)"));
    EXPECT_EQ(7 / 21.0, m_mixer->GetPlayVol());
    EXPECT_EQ(1u, m_mixer->GetMixerTotalCount(1));
    EXPECT_EQ(0u, m_mixer->GetMixerTotalCount(2));
    UINT count = 7;
    EXPECT_EQ(E_FAIL, m_mixer->GetRecDstLineCount(&count));
    EXPECT_EQ(7u, count);
    EXPECT_EQ(E_FAIL, m_mixer->EnumSystemMixer()) << "the recording side is still reported missing";
    EXPECT_EQ(7 / 21.0, m_mixer->GetPlayVol());

    // A line search that finds nothing.
    int index = -7;
    VistaAudioScene::ClearLog();
    EXPECT_EQ(E_FAIL, m_mixer->GetPlayDstLineByType(3, &index));
    EXPECT_EQ(-7, index);
    // Here a line that is not found counts as success without effect, whereas a missing playback
    // device gives E_FAIL.
    EXPECT_EQ(S_OK, m_mixer->MutePlayLineByByte(3, TRUE, 0));
    EXPECT_TRUE(VistaAudioScene::CallsOf({40}).empty());

    VistaAudioScene::ClearLog();
    m_mixer.reset();
    EXPECT_EQ((Calls{"43(spk)", "46(spk)"}), VistaAudioScene::CallsOf({43, 46}));
}

// The singleton takes the library in the default scene it has when nothing sets one.
BOOL ReportWindowsXP(OSVERSIONINFOW* info) {
    // 5.1 on the NT platform is Windows XP; Vista begins at 6.0.
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    return TRUE;
}

// There is no fixture here, so the test holds no reference of its own: loading and unloading
// follow the singleton alone. That needs the earlier tests to have let go of the library, which
// the first line asserts.
TEST(MixerSingleton, IsOneVistaMixerUntilDestroyed) {
    ASSERT_FALSE(VistaAudioScene::IsInProcess());
    VistaAudioScene::ClearLog();
    CQVAuMixer* mixer = GetMixerSingleton();
    ASSERT_NE(nullptr, dynamic_cast<VistaMixer*>(mixer));
    EXPECT_EQ(mixer, GetMixerSingleton());
    EXPECT_EQ(mixer, g_pMixerSingleton);
    const Calls first = VistaAudioScene::Log();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ("loaded", first.front());
    EXPECT_EQ(1, std::count(first.begin(), first.end(), "GetIQVVistaAudioAPI(*)"));
    EXPECT_GT(mixer->GetPlayVol(), 0.0);

    VistaAudioScene::ClearLog();
    DestroyMixerSingleton();
    EXPECT_EQ(nullptr, g_pMixerSingleton);
    const Calls end = VistaAudioScene::Log();
    // Guards the subtraction below: size() is unsigned, so with fewer than two lines the index
    // would wrap.
    ASSERT_GE(end.size(), 2u);
    // The object is released while the library's code is still mapped; the other way round the
    // release would call into unloaded memory.
    EXPECT_EQ("ReleaseIQVVistaAudioAPI(*)", end[end.size() - 2]);
    EXPECT_EQ("unloaded", end.back());
    EXPECT_FALSE(VistaAudioScene::IsInProcess());

    // The next use builds a new one: a second load, enumeration and Keep.
    VistaAudioScene::ClearLog();
    ASSERT_NE(nullptr, dynamic_cast<VistaMixer*>(GetMixerSingleton()));
    const Calls second = VistaAudioScene::Log();
    ASSERT_GE(second.size(), 4u);
    EXPECT_EQ((Calls{"loaded", "GetIQVVistaAudioAPI(*)", "GetNumOfDevice(1,13)"}), Calls(second.begin(), second.begin() + 3));
    // 41 reads a line's mute state, the mark of a Keep. It is searched for because the number of
    // calls before it depends on the devices enumerated.
    EXPECT_NE(second.end(), std::find_if(second.begin(), second.end(), [](const std::string& c) { return c.rfind("41(", 0) == 0; }));
    DestroyMixerSingleton();
    DestroyMixerSingleton();  // none left: nothing happens
    EXPECT_FALSE(VistaAudioScene::IsInProcess());
}

TEST(MixerSingleton, IsTheLegacyMixerBeforeVista) {
    SystemEnv env = RealSystemEnv();
    env.getVersion = &ReportWindowsXP;
    SetSystemEnv(&env);
    ASSERT_FALSE(IsVistaOrLater());
    CQVAuMixer* mixer = GetMixerSingleton();
    // The kind of mixer is fixed once the singleton is built, so the real version can be put back
    // before the checks.
    SetSystemEnv(nullptr);
    EXPECT_NE(nullptr, dynamic_cast<OldMixer*>(mixer));
    EXPECT_FALSE(VistaAudioScene::IsInProcess());
    // Left alive, this legacy mixer would be handed to the next user of the singleton, whatever
    // version is reported by then.
    DestroyMixerSingleton();
}

}  // namespace
