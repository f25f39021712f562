#include "core/MediaProbe.h"

#include "core/MediaInfo.h"
#include "platform/base/Unique.h"
#include "tests/support/Scratch.h"
#include "tests/support/StandIns.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using rf::test::TestWindow;
using rf::test::ScratchFolder;
using rf::test::WriteBytes;

// Low byte first, as RIFF stores its numbers: 0x2000 becomes 00 20.
void Put16(std::vector<unsigned char>& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<unsigned char>& b, unsigned long v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
void PutTag(std::vector<unsigned char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A RIFF WAVE file: a format chunk for tag at 8 kHz mono 16-bit, an odd-sized chunk the reader
// must skip with its pad byte, and dataBytes of sound. declaredBytes (when not 0) is the length
// the data chunk claims, for files a writer did not finish.
bool WriteWave(const std::wstring& path, unsigned tag, unsigned long dataBytes, unsigned long declaredBytes = 0) {
    std::vector<unsigned char> b;
    PutTag(b, "RIFF");
    // A placeholder for the RIFF length, filled in at the end when the size is known.
    Put32(b, 0);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, tag);
    Put16(b, 1);
    Put32(b, 8000);
    // 8000 samples of 2 bytes each make 16000, so 48000 bytes of sound last three seconds.
    Put32(b, 16000);  // bytes per second
    Put16(b, 2);
    Put16(b, 16);
    PutTag(b, "LIST");
    // The length says 3 but four bytes follow, because RIFF pads chunks to an even size. A reader
    // that skips three would look for the next tag one byte too early and miss the data chunk.
    Put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});
    PutTag(b, "data");
    Put32(b, declaredBytes ? declaredBytes : dataBytes);
    b.resize(b.size() + dataBytes, 0);
    // The RIFF length leaves out its own tag and length field, 8 bytes. With 48000 bytes of sound
    // the file has 56 + 48000 bytes and the field holds 48048. It follows the real size even when
    // the data chunk claims more.
    const unsigned long riff = static_cast<unsigned long>(b.size() - 8);
    memcpy(&b[4], &riff, 4);
    return WriteBytes(path, b.data(), b.size());
}

bool WriteDescription(const std::wstring& media, const std::string& description) {
    return WriteBytes(media, "media", 5) &&
           WriteBytes(media + L".mediainfo", description.data(), description.size());
}

class MediaProbeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(rf::test::RegisterMediaInfoForUser()); }

    // Runs CheckAudioFile with a paint waiting and a sentinel duration.
    HRESULT Check(const std::wstring& path, LONGLONG* duration, bool* pumped) {
        // Earlier messages are dispatched and the log cleared first, so a WM_PAINT counted after
        // the call was dispatched by CheckAudioFile.
        rf::test::PumpMessages();
        m_window.ClearLog();
        ::InvalidateRect(m_window.hwnd(), nullptr, FALSE);
        *duration = 0x7FFFFFFFFFFFLL;
        const HRESULT hr = CheckAudioFile(path.c_str(), duration);
        *pumped = m_window.Count(WM_PAINT) > 0;
        // The count is taken before this. If the call did not pump, the paint is still waiting and
        // would run into the next case.
        rf::test::PumpMessages();
        return hr;
    }

    ScratchFolder m_dir;
    TestWindow m_window;
};

struct WaveCase {
    const char* what;
    unsigned tag;
    unsigned long bytes;
    unsigned long declared;
    HRESULT hr;
    LONGLONG duration;
    bool pumped;
};

// Durations are in 100-nanosecond units: 48000 / 16000 = 3 seconds = 30000000. Two seconds is the
// shortest length that passes. The last row claims 48000 bytes but holds 16000, so it counts as
// one second and fails. Files that are too short are refused after pumping, unsuitable formats
// without it.
const WaveCase kWaveCases[] = {
    {"three seconds of PCM", 1, 48000, 0, S_OK, 30000000, false},
    {"exactly two seconds", 1, 32000, 0, S_OK, 20000000, false},
    {"one second is too short", 1, 16000, 0, E_FAIL, 10000000, true},
    {"float samples count as PCM", 3, 48000, 0, S_OK, 30000000, false},
    {"MP3 inside a WAV", 0x55, 48000, 0, S_OK, 30000000, false},
    {"ADPCM is refused without pumping", 2, 48000, 0, E_FAIL, 30000000, false},
    {"AC-3 is refused without pumping", 0x2000, 48000, 0, E_FAIL, 30000000, false},
    {"unfinished data chunk counts what is there", 1, 16000, 48000, E_FAIL, 10000000, true},
};

TEST_F(MediaProbeTest, ReadsWaveHeadersForReal) {
    for (const WaveCase& c : kWaveCases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = m_dir / L"music.wav";
        ASSERT_TRUE(WriteWave(path, c.tag, c.bytes, c.declared));
        LONGLONG duration;
        bool pumped;
        EXPECT_EQ(c.hr, Check(path, &duration, &pumped));
        EXPECT_EQ(c.duration, duration);
        EXPECT_EQ(c.pumped, pumped);
    }
}

TEST_F(MediaProbeTest, AcceptsExactlyTheMusicFormats) {
    const std::wstring path = m_dir / L"song.bin";
    for (int format = 0; format <= 15; ++format) {
        SCOPED_TRACE(format);
        // Five seconds is well above the shortest accepted length, so the format number alone
        // decides the result.
        ASSERT_TRUE(WriteDescription(path, "kind=3\naudio=" + std::to_string(format) + "\nduration=50000000\n"));
        LONGLONG duration;
        bool pumped;
        const bool music = format == 2 || format == 5 || format == 6 || format == 8 || format == 9 || format == 13 ||
                           format == 14;
        EXPECT_EQ(music ? S_OK : E_FAIL, Check(path, &duration, &pumped));
        EXPECT_EQ(50000000, duration);
        EXPECT_FALSE(pumped);
    }
}

struct DescribedCase {
    const char* what;
    const char* description;  // null: no description file
    LONGLONG duration;
    bool pumped;
};

// The kind is what the other answers hang on. Without it the duration is reported as 0 although
// the description has one, while kind 0 still gets its duration. The two rows of kind 3 fail
// without pumping, the others after it.
const DescribedCase kDescribedCases[] = {
    {"a video file", "kind=1\nvideo=2\naudio=2\nduration=50000000\n", 50000000, true},
    {"an unknown kind", "kind=0\nduration=50000000\n", 50000000, true},
    {"no kind answer", "audio=2\nduration=50000000\n", 0, true},
    {"no duration answer counts as too short", "kind=3\naudio=2\n", 0, false},
    {"no format answer counts as unsuitable", "kind=3\nduration=50000000\n", 50000000, false},
    {"a file the probe cannot read", nullptr, 0, true},
};

TEST_F(MediaProbeTest, FailedQuestionsNeverPass) {
    for (const DescribedCase& c : kDescribedCases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = m_dir / L"clip.bin";
        ::DeleteFileW((path + L".mediainfo").c_str());
        // The cases share one file name, so the description of the case before has to be deleted
        // first. Otherwise the row without a description would be answered from it.
        ASSERT_TRUE(c.description ? WriteDescription(path, c.description) : WriteBytes(path, "x", 1));
        LONGLONG duration;
        bool pumped;
        EXPECT_EQ(E_FAIL, Check(path, &duration, &pumped));
        EXPECT_EQ(c.duration, duration);
        EXPECT_EQ(c.pumped, pumped);
    }
}

TEST_F(MediaProbeTest, MissingFileFailsAfterPumping) {
    LONGLONG duration;
    bool pumped;
    EXPECT_EQ(E_FAIL, Check(m_dir / L"none.wav", &duration, &pumped));
    // The sentinel that Check puts in is overwritten with 0 even though there is no file to
    // measure.
    EXPECT_EQ(0, duration);
    EXPECT_TRUE(pumped);
    // A null path is an ordinary failure, and the null duration pointer beside it is tolerated.
    EXPECT_EQ(E_FAIL, CheckAudioFile(nullptr, nullptr));
}

TEST_F(MediaProbeTest, DurationPointerIsOptional) {
    const std::wstring path = m_dir / L"music.wav";
    ASSERT_TRUE(WriteWave(path, 1, 48000));
    EXPECT_EQ(S_OK, CheckAudioFile(path.c_str(), nullptr));
}

}  // namespace
