/*
 * Checks conversions between times, frame counts, time-code labels and clock texts, under PAL at
 * 25 frames a second and NTSC at 29.97 with or without drop frame. Times count in units of 100 ns,
 * so a second is 10,000,000. The display mode comes from two registry values, and SetDisplay
 * writes them before a conversion is called. The fixture saves the machine's own values, removes
 * them for the test and puts them back afterwards. Expected results come from worked tables and
 * from a separate drop-frame formula.
 */
#include "core/TimeCode.h"

#include "platform/base/Unique.h"
#include "tests/support/SharedState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Shared with other programs: the "hostkey" lock.
using rf::test::kHostKey;

struct StoredValue {
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> data;
};

// Asks for the size first, then reads that many bytes. An absent key, an absent value and a failed
// read all come back with present false, so callers check that before type and data.
StoredValue ReadValue(HKEY root, LPCWSTR name) {
    StoredValue v;
    rf::UniqueHKey key;
    if (::RegOpenKeyExW(root, kHostKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return v;
    DWORD size = 0;
    if (::RegQueryValueExW(key.get(), name, nullptr, &v.type, nullptr, &size) != ERROR_SUCCESS)
        return v;
    v.data.resize(size);
    if (::RegQueryValueExW(key.get(), name, nullptr, &v.type, v.data.data(), &size) == ERROR_SUCCESS) {
        v.present = true;
        v.data.resize(size);
    }
    return v;
}

// Creates the key if it does not exist yet, so a test also works on a machine without the host's
// settings.
void WriteValue(HKEY root, LPCWSTR name, DWORD type, const std::vector<BYTE>& data) {
    rf::UniqueHKey key;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(root, kHostKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                               key.put(), nullptr));
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExW(key.get(), name, 0, type, data.data(),
                                              static_cast<DWORD>(data.size())));
}

// An absent key or value is no error, since the wanted state is already reached.
void DeleteValue(HKEY root, LPCWSTR name) {
    rf::UniqueHKey key;
    if (::RegOpenKeyExW(root, kHostKey, 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS)
        ::RegDeleteValueW(key.get(), name);
}

// The bytes lie in memory order, lowest first on Windows: 256 becomes 00 01 00 00.
std::vector<BYTE> Int32(int v) {
    const BYTE* p = reinterpret_cast<const BYTE*>(&v);
    return std::vector<BYTE>(p, p + 4);
}

// Takes a host value out of the way for one test and puts the machine's own back afterwards.
class SavedHostValue {
public:
    // The value is read in the initialiser list, before the body deletes it. The name is kept as a
    // pointer only, so it must outlive the object; the callers pass literals.
    SavedHostValue(HKEY root, LPCWSTR name) : m_root(root), m_name(name), m_saved(ReadValue(root, name)) {
        DeleteValue(root, name);
    }
    ~SavedHostValue() {
        // Removes what the test or the tested code wrote, so a value that was absent before is
        // absent again.
        DeleteValue(m_root, m_name);
        if (m_saved.present)
            WriteValue(m_root, m_name, m_saved.type, m_saved.data);
    }
    SavedHostValue(const SavedHostValue&) = delete;
    SavedHostValue& operator=(const SavedHostValue&) = delete;

private:
    HKEY m_root;
    LPCWSTR m_name;
    StoredValue m_saved;
};

enum Display { kPal, kNtsc, kNtscDrop };

class TimeCodeTest : public ::testing::Test {
protected:
    // The SavedHostValue members are constructed before SetUp runs, so none of the four values may
    // still be there. A leftover would decide results in place of the test's own settings.
    void SetUp() override {
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
            for (LPCWSTR name : {L"DisplayCurFrame", L"DropFrameMode"})
                ASSERT_FALSE(ReadValue(root, name).present);
    }

    // PAL writes 0 and 0, NTSC 1 and 0, NTSC drop frame 1 and 1. They go under the current user,
    // which is read before the machine.
    static void SetDisplay(Display d) {
        WriteValue(HKEY_CURRENT_USER, L"DisplayCurFrame", REG_BINARY, Int32(d == kPal ? 0 : 1));
        WriteValue(HKEY_CURRENT_USER, L"DropFrameMode", REG_BINARY, Int32(d == kNtscDrop ? 1 : 0));
    }

    SavedHostValue m_userFrame{HKEY_CURRENT_USER, L"DisplayCurFrame"};
    SavedHostValue m_machineFrame{HKEY_LOCAL_MACHINE, L"DisplayCurFrame"};
    SavedHostValue m_userDrop{HKEY_CURRENT_USER, L"DropFrameMode"};
    SavedHostValue m_machineDrop{HKEY_LOCAL_MACHINE, L"DropFrameMode"};
};

TEST_F(TimeCodeTest, MissingDisplaySettingIsPalAndWritesZero) {
    // The getter has a side effect: finding no setting, it stores the default under the current
    // user, which the following lines check.
    EXPECT_EQ(0, GetDisplayFrameMode());
    const StoredValue v = ReadValue(HKEY_CURRENT_USER, L"DisplayCurFrame");
    ASSERT_TRUE(v.present);
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), v.type);
    EXPECT_EQ(Int32(0), v.data);
    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, L"DisplayCurFrame").present);
}

TEST_F(TimeCodeTest, DisplaySettingOutsideZeroAndOneIsRewrittenAsPal) {
    struct Case {
        const char* what;
        HKEY root;
        DWORD type;
        std::vector<BYTE> data;
        int wantMode;
        bool rewritten;   // HKCU then holds the 4-byte binary 0
    };
    // 256 has a low byte of 0, so reading one byte would accept it as PAL and leave it in place.
    // The 8-byte value begins like a valid 1, so cutting it to four bytes would give NTSC. A
    // single byte is accepted, with the bytes above it counted as zero.
    const Case cases[] = {
        {"2", HKEY_CURRENT_USER, REG_BINARY, Int32(2), 0, true},
        {"-1", HKEY_CURRENT_USER, REG_BINARY, Int32(-1), 0, true},
        {"256: all four bytes count", HKEY_CURRENT_USER, REG_BINARY, Int32(256), 0, true},
        {"REG_DWORD 7", HKEY_CURRENT_USER, REG_DWORD, Int32(7), 0, true},
        {"single byte 2", HKEY_CURRENT_USER, REG_BINARY, {2}, 0, true},
        {"8 bytes do not fit and count as missing", HKEY_CURRENT_USER, REG_BINARY, {1, 0, 0, 0, 0, 0, 0, 0}, 0, true},
        {"2 under the machine only", HKEY_LOCAL_MACHINE, REG_BINARY, Int32(2), 0, true},
        {"REG_DWORD 1 is NTSC and stays", HKEY_CURRENT_USER, REG_DWORD, Int32(1), 1, false},
        {"single byte 1 is NTSC and stays", HKEY_CURRENT_USER, REG_BINARY, {1}, 1, false},
        {"1 under the machine only is NTSC", HKEY_LOCAL_MACHINE, REG_BINARY, Int32(1), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both roots are cleared each round, because the previous case or the getter's rewrite may
        // have left a value.
        DeleteValue(HKEY_CURRENT_USER, L"DisplayCurFrame");
        DeleteValue(HKEY_LOCAL_MACHINE, L"DisplayCurFrame");
        WriteValue(c.root, L"DisplayCurFrame", c.type, c.data);

        EXPECT_EQ(c.wantMode, GetDisplayFrameMode());
        const StoredValue user = ReadValue(HKEY_CURRENT_USER, L"DisplayCurFrame");
        if (c.rewritten) {
            ASSERT_TRUE(user.present);
            EXPECT_EQ(static_cast<DWORD>(REG_BINARY), user.type);
            EXPECT_EQ(Int32(0), user.data);
        } else if (c.root == HKEY_CURRENT_USER) {
            // A valid setting keeps its type and length; it is not normalised to four-byte binary.
            EXPECT_EQ(c.type, user.type);
            EXPECT_EQ(c.data, user.data);
        } else {
            EXPECT_FALSE(user.present) << "a machine value is not copied to the user";
        }
        // The real rate and the rate used for labels differ for NTSC: 29.97 frames pass in a
        // second, but labels count 30.
        EXPECT_EQ(c.wantMode == 1 ? 29.97 : 25.0, GetDisplayFrameRate());
        EXPECT_EQ(c.wantMode == 1 ? 30 : 25, GetNominalFrameRate());
    }
}

TEST_F(TimeCodeTest, DropFrameModeDefaultsOnAndIsNeverWritten) {
    EXPECT_TRUE(IsDropFrameMode());
    EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, L"DropFrameMode").present);

    WriteValue(HKEY_LOCAL_MACHINE, L"DropFrameMode", REG_BINARY, Int32(0));
    EXPECT_FALSE(IsDropFrameMode());
    // The user's value overrides the machine's 0, and 5 counts as on, whereas the frame mode
    // rejects numbers other than 0 and 1.
    WriteValue(HKEY_CURRENT_USER, L"DropFrameMode", REG_DWORD, Int32(5));
    EXPECT_TRUE(IsDropFrameMode());
}

struct WorkedRow {
    LONGLONG frames;
    const wchar_t* pal;
    const wchar_t* ntsc;
    const wchar_t* drop;
};

// Frame 1800 is 72 seconds at 25 frames and 60 at 30; drop frame has skipped two labels by then,
// hence 00;01;00;02. Frame 17982 is 10 * 1800 - 18, the first frame of minute ten in drop frame,
// and six times that, 107892, makes an hour.
const WorkedRow kWorkedRows[] = {
    {0, L"00:00:00:00", L"00:00:00:00", L"00;00;00;00"},
    {29, L"00:00:01:04", L"00:00:00:29", L"00;00;00;29"},
    {1799, L"00:01:11:24", L"00:00:59:29", L"00;00;59;29"},
    {1800, L"00:01:12:00", L"00:01:00:00", L"00;01;00;02"},
    {3598, L"00:02:23:23", L"00:01:59:28", L"00;02;00;02"},
    {17982, L"00:11:59:07", L"00:09:59:12", L"00;10;00;00"},
    {90000, L"01:00:00:00", L"00:50:00:00", L"00;50;03;00"},
    {107892, L"01:11:55:17", L"00:59:56:12", L"01;00;00;00"},
};

// The four bytes FramesToTimeCode stores for a time-code text, lowest first as TimeCodeToFrames
// takes them.
DWORD PackedFields(const wchar_t* text) {
    // The separator is skipped unseen, so colon and semicolon texts both parse. 00;01;00;02 packs
    // to 0x02000100: hours in the low byte, frames in the high one.
    int hh = -1, mm = -1, ss = -1, ff = -1;
    EXPECT_EQ(4, swscanf(text, L"%d%*c%d%*c%d%*c%d", &hh, &mm, &ss, &ff));
    return DWORD(hh & 0xFF) | DWORD(mm & 0xFF) << 8 | DWORD(ss & 0xFF) << 16 | DWORD(ff & 0xFF) << 24;
}

DWORD FramesToPacked(LONGLONG frames) {
    // 0xEE lies outside the fields tested here, so a byte left unwritten shows up in the
    // comparison.
    BYTE out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    const BYTE ff = FramesToTimeCode(out, frames);
    EXPECT_EQ(out[3], ff);
    return DWORD(out[0]) | DWORD(out[1]) << 8 | DWORD(out[2]) << 16 | DWORD(out[3]) << 24;
}

TEST_F(TimeCodeTest, WorkedTimeCodesForEachDisplayInTextFieldsAndBack) {
    for (Display d : {kPal, kNtsc, kNtscDrop}) {
        SetDisplay(d);
        for (const WorkedRow& r : kWorkedRows) {
            SCOPED_TRACE(testing::Message() << "display " << d << ", frame " << r.frames);
            const wchar_t* want = d == kPal ? r.pal : d == kNtsc ? r.ntsc : r.drop;
            EXPECT_STREQ(want, FormatFrameTimeCode(r.frames));
            EXPECT_EQ(PackedFields(want), FramesToPacked(r.frames));
            // The way back must give the same frame, which holds because each frame has a label of
            // its own.
            EXPECT_EQ(r.frames, TimeCodeToFrames(PackedFields(want)));
        }
    }
}

TEST_F(TimeCodeTest, PalIgnoresDropFrameAndMissingDropFrameMeansOn) {
    WriteValue(HKEY_CURRENT_USER, L"DisplayCurFrame", REG_BINARY, Int32(0));
    WriteValue(HKEY_CURRENT_USER, L"DropFrameMode", REG_BINARY, Int32(1));
    // With drop frame on, PAL still counts 1800 / 25 = 72 seconds and keeps its colons.
    EXPECT_STREQ(L"00:01:12:00", FormatFrameTimeCode(1800));
    EXPECT_STREQ(L"100:00:00:00", FormatFrameTimeCode(100 * 90000)) << "hours are not cut to two digits";

    WriteValue(HKEY_CURRENT_USER, L"DisplayCurFrame", REG_BINARY, Int32(1));
    // With no drop-frame value the NTSC display falls back to drop frame, as the semicolons show.
    DeleteValue(HKEY_CURRENT_USER, L"DropFrameMode");
    EXPECT_STREQ(L"00;01;00;02", FormatFrameTimeCode(1800));
}

TEST_F(TimeCodeTest, TimeCodesOfTimesCountAtOneRateAndLayOutByTheDisplay) {
    const LONGLONG kHour = 36000000000LL;
    struct Case { const char* what; Display d; CString (*run)(LONGLONG); const wchar_t* want; };
    // The PAL project counts the hour at 25, giving 90000 frames, and the display then labels
    // frame 90000 as 00;50;03;00. The NTSC project counts 107892 frames, which 25-frame labels
    // show as 01:11:55:17. Both are rows of kWorkedRows.
    const Case cases[] = {
        {"PAL hour", kPal, FormatTimeCode, L"01:00:00:00"},
        {"NTSC hour", kNtsc, FormatTimeCode, L"00:59:56:12"},
        {"NTSC drop-frame hour", kNtscDrop, FormatTimeCode, L"01;00;00;00"},
        {"PAL project on the NTSC drop-frame display", kNtscDrop,
         [](LONGLONG t) { return FormatTimeCodeForTvSystem(t, TRUE); }, L"00;50;03;00"},
        {"NTSC project on the PAL display", kPal, [](LONGLONG t) { return FormatTimeCodeForTvSystem(t, FALSE); },
         L"01:11:55:17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDisplay(c.d);
        EXPECT_STREQ(c.want, c.run(kHour));
    }
}

// Independent SMPTE drop-frame labelling: 2 labels skipped per minute, none at every tenth.
CString SmpteDropFrame(LONGLONG n) {
    // Ten minutes hold 17982 frames and skip 18 labels. Within them the first minute has 1800
    // frames and the others 1798 each, so the offset of 2 moves the first step to frame 1800: 1798
    // / 1798 = 1 adds two labels and gives 1802, or 00;01;00;02.
    const LONGLONG tens = n / 17982, rest = n % 17982;
    const LONGLONG label = n + 18 * tens + (rest < 2 ? 0 : 2 * ((rest - 2) / 1798));
    CString text;
    text.Format(L"%02I64d;%02I64d;%02I64d;%02I64d", label / 108000, label / 1800 % 60, label / 30 % 60, label % 30);
    return text;
}

TEST_F(TimeCodeTest, DropFrameSkipsTwoLabelsAtEveryMinuteButTheTenth) {
    SetDisplay(kNtscDrop);
    std::vector<LONGLONG> frames;
    // Both sides of every minute start over the first 21 minutes and of one hour and ten minutes.
    for (LONGLONG minute = 1; minute <= 21; ++minute) {
        // Minute 1 gives 1798, and the offsets reach 1800, the first frame with a label in that
        // minute. Minute 10 gives 17982, which is itself labelled 00;10;00;00. Either way the five
        // frames span the change.
        const LONGLONG start = minute * 1800 - 2 * (minute - minute / 10);
        for (LONGLONG d = -2; d <= 2; ++d)
            frames.push_back(start + d);
    }
    // 107892 is one hour and 125874 is seven blocks of 17982, or one hour ten. The last one lands
    // on 10;01;00;02.
    for (LONGLONG n : {LONGLONG(107891), LONGLONG(107892), LONGLONG(125873), LONGLONG(125874),
                       LONGLONG(125875), LONGLONG(10 * 107892 + 1800)})
        frames.push_back(n);
    for (LONGLONG n : frames) {
        SCOPED_TRACE(testing::Message() << "frame " << n);
        const CString got = FormatFrameTimeCode(n);
        EXPECT_STREQ(SmpteDropFrame(n), got);
        const DWORD packed = FramesToPacked(n);
        const int mm = (packed >> 8) & 0xFF, ss = (packed >> 16) & 0xFF, ff = packed >> 24;
        // A check that does not depend on SmpteDropFrame: in the first second of such a minute the
        // frame field starts at 2.
        if (ss == 0 && mm % 10 != 0) {
            EXPECT_GE(ff, 2) << "labels 00 and 01 do not exist at this minute";
        }
    }
}

TEST_F(TimeCodeTest, ClockTextsOfTimesAndFrames) {
    const LONGLONG kHms = 37230000000LL;   // 01:02:03
    struct Case { const char* what; Display d; CString (*run)(); const wchar_t* want; };
    // A PAL frame is 400000 units, so its tenth is 40000: 9990000 is 10000 short of the second and
    // carries, 9950000 is 50000 short and does not. For NTSC the tenth is about 33367, so being
    // 40000 short no longer carries. The fraction and duration forms cut instead of rounding.
    // Thirty NTSC frames last 10010010 units, which shows as one second and 1 millisecond.
    const Case cases[] = {
        {"PAL fraction within a tenth of a frame carries", kPal, [] { return FormatClockTime(9990000, FALSE); },
         L"00:00:01"},
        {"PAL fraction short of it does not", kPal, [] { return FormatClockTime(9950000, FALSE); }, L"00:00:00"},
        {"NTSC carry", kNtsc, [] { return FormatClockTime(9990000, FALSE); }, L"00:00:01"},
        {"NTSC no carry", kNtsc, [] { return FormatClockTime(9960000, FALSE); }, L"00:00:00"},
        {"hundredths carry", kPal, [] { return FormatClockTime(9995000, TRUE); }, L"00:00:01"},
        {"hundredths no carry", kPal, [] { return FormatClockTime(9980000, TRUE); }, L"00:00:00"},
        {"hours, minutes, seconds", kPal, [] { return FormatClockTime(kHms, FALSE); }, L"01:02:03"},
        {"milliseconds after a comma", kPal, [] { return FormatClockTimeFraction(kHms + 4560000, TRUE); },
         L"01:02:03,456"},
        {"milliseconds are not padded", kPal, [] { return FormatClockTimeFraction(70000, TRUE); }, L"00:00:00,7"},
        {"hundredths after a point", kPal, [] { return FormatClockTimeFraction(kHms + 4560000, FALSE); },
         L"01:02:03.45"},
        {"no carry in the fraction form", kPal, [] { return FormatClockTimeFraction(9999999, FALSE); },
         L"00:00:00.99"},
        {"PAL frames as clock", kPal, [] { return FormatFramesAsClock(25, TRUE); }, L"00:00:01,0"},
        {"NTSC frames as clock", kNtsc, [] { return FormatFramesAsClock(30, TRUE); }, L"00:00:01,1"},
        {"duration drops the fraction", kPal, [] { return FormatDuration(kHms + 9999999); }, L"01:02:03"},
        {"duration of a hundred hours", kPal, [] { return FormatDuration(100 * 36000000000LL); }, L"100:00:00"},
        {"duration with hundredths", kPal, [] { return FormatDurationCentis(kHms + 4560000); }, L"01:02:03.45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDisplay(c.d);
        EXPECT_STREQ(c.want, c.run());
    }
}

TEST_F(TimeCodeTest, TimeCodeToFramesOfASkippedLabel) {
    // A label that drop frame skips borrows from the second before it.
    SetDisplay(kNtscDrop);
    // Minute 1 stands for 1800 labels, less the two skipped: 1798. That frame's own label is
    // 00;00;59;28, so this conversion does not return the text it came from.
    EXPECT_EQ(1798, TimeCodeToFrames(0x00000100));   // 00;01;00;00
}

TEST_F(TimeCodeTest, TimeToFramesBoundaries) {
    struct Case { const char* what; Display d; LONGLONG time, frames; };
    // Half an NTSC frame is about 166833.5 units. One unit is added before rounding, so 166833
    // becomes 166834 and rounds up, while 166832 becomes 166833 and stays below half. PAL gets no
    // extra unit and turns exactly at 200000. Drop frame changes labels, not counts, so the NTSC
    // hour holds on that display too.
    const Case cases[] = {
        {"NTSC half a frame less a unit", kNtsc, 166832, 0},
        {"NTSC: the added unit tips it over", kNtsc, 166833, 1},
        {"NTSC one second", kNtsc, 10000000, 30},
        {"NTSC one hour", kNtscDrop, 36000000000LL, 107892},
        {"PAL half a frame less a unit", kPal, 199999, 0},
        {"PAL half a frame", kPal, 200000, 1},
        {"PAL one hour", kPal, 36000000000LL, 90000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDisplay(c.d);
        EXPECT_EQ(c.frames, TimeToFrames(c.time));
    }
}

TEST_F(TimeCodeTest, TimeToFramesAtAddsTheUnitOnlyAtExactly2997) {
    SetDisplay(kPal);   // the display plays no part
    EXPECT_EQ(1, TimeToFramesAt(166833, 29.97));
    // Without the extra unit, 166833 is just under half a frame. The rate is compared exactly, so
    // even this tiny difference turns the unit off.
    EXPECT_EQ(0, TimeToFramesAt(166833, 29.970000001));
    EXPECT_EQ(0, TimeToFramesAt(199999, 25.0));
    EXPECT_EQ(90000, TimeToFramesAt(36000000000LL, 25.0));
    EXPECT_EQ(107892, TimeToFramesAt(36000000000LL, 29.97));
}

TEST_F(TimeCodeTest, ConversionsFollowTheDisplayRate) {
    struct Case { const char* what; Display d; LONGLONG (*run)(); LONGLONG want; };
    // Snapping takes a position in display frames to the nearest frame of the other rate, as a
    // time: three PAL frames are 1200000 units or 3.6 frames at 29.97, so frame 4 at 1334668.
    // Three NTSC frames are about 2.5025 frames at 25, so frame 3 at 1200000. Clock text rounds as
    // well: 1.5 seconds at 25 is 37.5, giving 38. Text without milliseconds gives -1. A million
    // hours is 3.6 billion seconds, beyond a signed 32-bit count.
    const Case cases[] = {
        {"PAL frame length", kPal, [] { return FramesToTime(1); }, 400000},
        {"PAL ceiling of one unit", kPal, [] { return TimeToFramesCeil(1); }, 1},
        {"PAL from NTSC frames", kPal, [] { return ConvertFromOtherTvSystem(30); }, 25},
        {"PAL from an NTSC hour", kPal, [] { return ConvertFromOtherTvSystem(107892); }, 90000},
        {"PAL position snapped to 29.97", kPal, [] { return SnapToFrameAt(3, 29.97); }, 1334668},
        {"PAL clock text", kPal, [] { return ParseClockTime(L"0:0:1,500"); }, 38},
        {"NTSC second of frames", kNtsc, [] { return FramesToTime(30); }, 10010010},
        {"NTSC ceiling just below a frame", kNtsc, [] { return TimeToFramesCeil(333667); }, 1},
        {"NTSC ceiling just above a frame", kNtsc, [] { return TimeToFramesCeil(333668); }, 2},
        {"NTSC from PAL frames", kNtsc, [] { return ConvertFromOtherTvSystem(25); }, 30},
        {"NTSC from a PAL hour", kNtsc, [] { return ConvertFromOtherTvSystem(90000); }, 107892},
        {"NTSC position snapped to 25", kNtsc, [] { return SnapToFrameAt(3, 25.0); }, 1200000},
        {"NTSC clock text of an hour", kNtsc, [] { return ParseClockTime(L"1:00:00,0"); }, 107892},
        {"clock text without milliseconds", kNtsc, [] { return ParseClockTime(L"1:00:00"); }, -1},
        {"empty clock text", kNtsc, [] { return ParseClockTime(L""); }, -1},
        {"hours beyond 32-bit seconds do not wrap", kNtsc, [] { return ParseClockTime(L"1000000:0:0,0"); },
         107892000000LL},
        {"explicit rates ignore the display", kNtsc, [] { return ConvertFrameCount(25, 25.0, 29.97); }, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDisplay(c.d);
        EXPECT_EQ(c.want, c.run());
    }
    SetDisplay(kPal);
    EXPECT_DOUBLE_EQ(1.0, FramesToSeconds(25));
    SetDisplay(kNtsc);
    // The result passes through whole units: 30 frames are 10010010 units, hence 1.001001 rather
    // than the endless 30 / 29.97.
    EXPECT_DOUBLE_EQ(1.001001, FramesToSeconds(30));
}

TEST(TimeCodeClamp, ClampsToEitherEnd) {
    // The arguments are the low end, the high end and then the value.
    EXPECT_EQ(5, ClampValue(5, 10, 4));
    EXPECT_EQ(10, ClampValue(5, 10, 11));
    EXPECT_EQ(7, ClampValue(5, 10, 7));
    // With the full 64-bit range, a clamp that worked with differences would overflow.
    EXPECT_EQ(INT64_MIN, ClampValue(INT64_MIN, INT64_MAX, INT64_MIN));
}

}  // namespace
