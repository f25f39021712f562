// The audio preview player's stand-in: opening a path of either width (the music dialog's UTF-16,
// the relink's ANSI), the length from the WAVE header, the clock that runs only while it plays,
// and the end notice on the thread that created it.
#include "core/MediaInfo.h"
#include "platform/base/Unique.h"
#include "tests/support/AudioPreview.h"
#include "tests/support/Scratch.h"
#include "tests/support/StandIns.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rf::test::AudioPreviewLog;

// In units of 100 nanoseconds: the 10000 milliseconds of the test's wave file times 10000.
constexpr LONGLONG kTenSeconds = 100000000;

// With a length of -1 the count includes the closing zero, which the last resize takes off again.
// If the conversion fails, n is 0 and the string starts with one character, so that resize gives
// an empty string instead of wrapping below zero.
std::string Ansi(const std::wstring& text) {
    const int n = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 1), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// A thread timer, so that a wait on the clock alone wakes up to look again.
class Ticker {
public:
    // Without a window the requested id is ignored, and KillTimer needs the one returned here. The
    // ticks go to the creating thread's message queue, so a Ticker belongs on the thread that
    // pumps.
    Ticker() : m_id(::SetTimer(nullptr, 0, 10, nullptr)) {}
    ~Ticker() { ::KillTimer(nullptr, m_id); }
    // A copy would kill the same timer a second time.
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

private:
    UINT_PTR m_id;
};

class AudioPreviewPlayerTest : public ::testing::Test {
protected:
    // The class has to be registered before CoCreateInstance can find it.
    void SetUp() override {
        ASSERT_TRUE(rf::test::RegisterAudioPreviewForUser());
        ASSERT_TRUE(m_log.IsLoaded());
        ASSERT_TRUE(rf::test::WriteWaveFile(m_wave, 10000));
        ASSERT_HRESULT_SUCCEEDED(::CoCreateInstance(CLSID_AudioPreviewPlayer, nullptr, CLSCTX_INPROC_SERVER,
                                                    __uuidof(IAudioPreviewPlayer), m_player.put_void()));
        // Cleared last, so that a test's log starts with its own first call and not with the
        // player's creation.
        AudioPreviewLog::Clear();
    }

    // A plain function pointer carries no object, so the fixture travels as the context given to
    // SetNotify. It keeps the thread id as well as the value, as the thread is part of what is
    // tested.
    static int CALLBACK OnNotify(int playing, void* context) {
        auto* self = static_cast<AudioPreviewPlayerTest*>(context);
        self->m_notices.push_back(playing);
        self->m_noticeThread = ::GetCurrentThreadId();
        return 1;
    }
    // Starts from -1, which no test expects, so a failed call cannot pass for a real position.
    LONGLONG Position() {
        LONGLONG at = -1;
        EXPECT_HRESULT_SUCCEEDED(m_player->GetPosition(&at));
        return at;
    }

    AudioPreviewLog m_log;
    rf::test::ScratchFolder m_folder;
    // Built from m_folder, so it has to be declared after it.
    const std::wstring m_wave = m_folder / L"ten seconds.wav";
    // Members are destroyed in reverse order, so the player is released before the folder and the
    // log go.
    rf::ComPtr<IAudioPreviewPlayer> m_player;
    std::vector<int> m_notices;
    DWORD m_noticeThread = 0;
};

TEST_F(AudioPreviewPlayerTest, OpensAPathOfEitherWidthAndReadsTheLengthFromTheWaveHeader) {
    // A second interface of the same object: its Open takes the ANSI path, and its GetDuration
    // serves both widths.
    rf::ComPtr<IMediaDuration> relink;
    ASSERT_HRESULT_SUCCEEDED(m_player.As(&relink));
    const std::string ansi = Ansi(m_wave);
    const std::wstring missing = m_folder / L"gone.wav";
    const std::string missingAnsi = Ansi(missing);
    // 0x80070002 is the file-not-found error as an HRESULT and 0x80070057 is E_INVALIDARG. The
    // empty path goes in through the UTF-16 interface, yet its line is expected to say "ansi".
    const struct {
        const char* what;
        bool wide;
        const void* path;
        bool opens;
        std::wstring logged;
    } cases[] = {
        {"UTF-16", true, m_wave.c_str(), true, L"Open(wide, " + m_wave + L", 0): 0x00000000"},
        {"ANSI", false, ansi.c_str(), true, L"Open(ansi, " + m_wave + L", 0): 0x00000000"},
        {"a missing file, UTF-16", true, missing.c_str(), false, L"Open(wide, " + missing + L", 0): 0x80070002"},
        {"a missing file, ANSI", false, missingAnsi.c_str(), false, L"Open(ansi, " + missing + L", 0): 0x80070002"},
        // No first character to tell the width by: no path in either.
        {"an empty path", true, L"", false, L"Open(ansi, ?): 0x80070057"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves just this case's Open in the log for the count below.
        AudioPreviewLog::Clear();
        const HRESULT hr = c.wide ? m_player->Open(static_cast<LPCWSTR>(c.path), 0)
                                  : relink->Open(static_cast<LPCSTR>(c.path), 0);
        EXPECT_EQ(c.opens, SUCCEEDED(hr)) << std::hex << hr;
        ASSERT_EQ(1u, AudioPreviewLog::Calls(L"Open").size());
        EXPECT_EQ(c.logged, AudioPreviewLog::Calls(L"Open")[0]);
        LONGLONG duration = -7;
        // All cases share one player, and the missing files come after two successful opens.
        // E_UNEXPECTED here therefore shows that a failed Open also gives up the file opened
        // before it.
        EXPECT_EQ(c.opens ? S_OK : E_UNEXPECTED, relink->GetDuration(&duration));
        EXPECT_EQ(c.opens ? kTenSeconds : -7, duration) << "a failure leaves the length untouched";
    }
}

TEST_F(AudioPreviewPlayerTest, WithoutAFileOnlyTheSettingsAnswer) {
    LONGLONG value = -7;
    EXPECT_EQ(E_UNEXPECTED, m_player->Play());
    EXPECT_EQ(E_UNEXPECTED, m_player->Pause());
    EXPECT_EQ(E_UNEXPECTED, m_player->Stop());
    EXPECT_EQ(E_UNEXPECTED, m_player->Seek(0));
    EXPECT_EQ(E_UNEXPECTED, m_player->SetRange(0, 1));
    EXPECT_EQ(E_UNEXPECTED, m_player->GetPosition(&value));
    EXPECT_EQ(-7, value);
    // Fade and volume are accepted before any file is open; only negative values are refused.
    EXPECT_EQ(S_OK, m_player->SetFade(1, 2));
    EXPECT_EQ(S_OK, m_player->SetVolume(0.5));
    EXPECT_EQ(E_INVALIDARG, m_player->SetFade(-1, 0));
    EXPECT_EQ(E_INVALIDARG, m_player->SetVolume(-1.0));
    EXPECT_EQ(L"Play(): 0x8000FFFF", AudioPreviewLog::Lines().front()) << "every call is logged";
    // Six calls refused for want of a file, two settings accepted and two refused: GetPosition and
    // the failures are logged too.
    EXPECT_EQ(10u, AudioPreviewLog::Lines().size());
}

TEST_F(AudioPreviewPlayerTest, TheClockRunsOnlyWhilePlayingAndStaysInTheRange) {
    ASSERT_HRESULT_SUCCEEDED(m_player->Open(m_wave.c_str(), 0));
    // One unit past the length is too far, while an end equal to the length is accepted in the
    // next test.
    EXPECT_EQ(E_INVALIDARG, m_player->SetRange(0, kTenSeconds + 1));
    EXPECT_EQ(E_INVALIDARG, m_player->SetRange(5, 4));
    // From 2 to 8 seconds. Setting the range also moves the position to its start, as no Seek has
    // happened yet.
    ASSERT_HRESULT_SUCCEEDED(m_player->SetRange(20000000, 80000000));
    EXPECT_EQ(20000000, Position()) << "the range's start";
    ASSERT_HRESULT_SUCCEEDED(m_player->Seek(30000000));
    const Ticker ticker;
    ASSERT_HRESULT_SUCCEEDED(m_player->Play());
    // Waits for a tenth of a second of play, from 3.0 to 3.1 seconds. No message announces that
    // progress, hence the ticker.
    ASSERT_TRUE(rf::test::PumpUntil([&] { return Position() >= 30000000 + 1000000; }));
    ASSERT_HRESULT_SUCCEEDED(m_player->Pause());
    const LONGLONG held = Position();
    const ULONGLONG pausedAt = ::GetTickCount64();
    // Lets 100 milliseconds of real time pass; a clock still running would have moved by about
    // 1000000.
    ASSERT_TRUE(rf::test::PumpUntil([&] { return ::GetTickCount64() >= pausedAt + 100; }));
    EXPECT_EQ(held, Position()) << "the paused clock stands";
    EXPECT_EQ(S_OK, m_player->Seek(90000000));
    EXPECT_EQ(80000000, Position()) << "a seek past the range stops at its end";
    // The lower bound holds as well: 0 becomes 2 seconds, as 9 seconds became 8 above.
    EXPECT_EQ(S_OK, m_player->Seek(0));
    EXPECT_EQ(20000000, Position());
    EXPECT_EQ(S_OK, m_player->Stop());
    EXPECT_EQ(20000000, Position());
    // The seek to 90000000 did put the position at the range's end, but while paused. Only playing
    // up to the end gives a notice.
    EXPECT_TRUE(m_notices.empty()) << "no notice without reaching the end";
}

TEST_F(AudioPreviewPlayerTest, TheEndOfTheRangeIsNoticedOnTheCreatingThread) {
    ASSERT_HRESULT_SUCCEEDED(m_player->SetNotify(&OnNotify, this));
    ASSERT_HRESULT_SUCCEEDED(m_player->Open(m_wave.c_str(), 0));
    ASSERT_HRESULT_SUCCEEDED(m_player->SetRange(0, kTenSeconds));
    // Leaves 0.3 seconds to play, so the end comes soon.
    ASSERT_HRESULT_SUCCEEDED(m_player->Seek(kTenSeconds - 3000000));
    ASSERT_HRESULT_SUCCEEDED(m_player->Play());
    // Play itself does not call back: the notice arrives while this thread pumps its messages.
    EXPECT_TRUE(m_notices.empty());
    // There is no ticker here, so the notice itself has to wake the wait.
    ASSERT_TRUE(rf::test::PumpUntil([&] { return !m_notices.empty(); }));
    EXPECT_EQ(std::vector<int>{0}, m_notices);
    EXPECT_EQ(::GetCurrentThreadId(), m_noticeThread);
    EXPECT_TRUE(AudioPreviewLog::Logged(L"notify(0) on thread " + std::to_wstring(::GetCurrentThreadId())));
    EXPECT_EQ(kTenSeconds, Position()) << "it rests at the end";

    // Playing again from the end starts at the range's start.
    ASSERT_HRESULT_SUCCEEDED(m_player->SetRange(0, 3000000));
    ASSERT_HRESULT_SUCCEEDED(m_player->Play());
    // Had Play gone on from the end, the position would already be 3000000.
    EXPECT_LT(Position(), 3000000);
    ASSERT_TRUE(rf::test::PumpUntil([&] { return m_notices.size() == 2; }));
    EXPECT_EQ(3000000, Position());

    // The test holds no other reference, so this one destroys the player.
    m_player.reset();
    EXPECT_TRUE(AudioPreviewLog::Logged(L"destroy"));
}

}  // namespace
