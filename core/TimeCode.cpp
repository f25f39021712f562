/*
 * Converts between 100-ns times, frame counts and time codes. Times turn into frames at the true
 * rate, 25 or 29.97, but labels are laid out at 25 or 30 a second, and drop-frame numbering makes
 * up the difference. One split into fields serves both the text and the byte form, and
 * TimeCodeToFrames reverses it. A frame count has a meaning only under the display mode it was
 * made in, so one kept across a change of that setting needs ConvertFromOtherTvSystem.
 */
#include "core/TimeCode.h"

#include "core/RegValue.h"
#include "core/SettingsKey.h"

#include <cmath>
#include <cstdint>
#include <cwchar>

namespace {

const wchar_t kDisplayCurFrame[] = L"DisplayCurFrame";
const wchar_t kDropFrameMode[] = L"DropFrameMode";

const double kNtscRate = 29.97;
const double kPalRate = 25.0;
const double kUnitsPerSecond = 10000000.0;

// Frame and time counts of absurd inputs saturate instead of overflowing the conversion.
LONGLONG ToLongLong(double v) {
    if (std::isnan(v))
        return 0;
    // The bound is 2^63, which a double holds exactly while INT64_MAX it does not, hence >=. The
    // lower bound -2^63 is itself a valid result, hence the strict < there.
    if (v >= 9223372036854775808.0)
        return INT64_MAX;
    if (v < -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<LONGLONG>(v);
}

struct TimeCodeFields {
    LONGLONG hh, mm, ss, ff;
    bool dropFrame;
};

TimeCodeFields SplitFrames(LONGLONG n) {
    const int mode = GetDisplayFrameMode();
    const LONGLONG fps = mode == 1 ? 30 : 25;
    TimeCodeFields t;
    t.ff = n % fps;
    const LONGLONG s = n / fps;
    t.mm = s / 60;
    t.ss = s % 60;
    t.hh = t.mm / 60;
    t.mm %= 60;
    // Drop frame exists only at 30 labels a second; under PAL the setting is not even read.
    t.dropFrame = mode == 1 && IsDropFrameMode();
    if (t.dropFrame) {
        // Two labels are skipped at every minute that is not a multiple of ten; the labels
        // skipped while carrying into a new minute can push further seconds over.
        const LONGLONG m = t.hh * 60 + t.mm;
        // Frame 1800 splits into 1 min 0 s 0 frames; m = 1 adds 2, which gives 00;01;00;02. The
        // first carry below is needed because over an hour this sum can exceed one second's
        // frames.
        t.ff += 2 * m - 2 * (m / 10);
        t.ss += t.ff / 30;
        t.ff %= 30;
        // Frame 17982 arrives as 9 min 59 s 12 frames, gets 18 more and becomes second 60; minute
        // 10 skips no labels, so it ends as 00;10;00;00. Frame 3598 carries into minute 2 instead,
        // which adds two: 00;02;00;02.
        while (t.ss >= 60) {
            ++t.mm;
            t.ss -= 60;
            if (t.mm % 10 != 0)
                t.ff += 2;
            t.ss += t.ff / 30;
            t.ff %= 30;
        }
        if (t.mm >= 60) {
            t.hh += t.mm / 60;
            t.mm %= 60;
        }
    }
    return t;
}

}  // namespace

int GetDisplayFrameMode() {
    // Auto-save: the PAL default replaces a missing or unknown value under HKEY_CURRENT_USER.
    IntReg setting(HKEY_CURRENT_USER, GetHostRegistryKey(), kDisplayCurFrame, TRUE);
    // Callers test only for 1 and take the rest as PAL, so a stored value other than 0 or 1 must
    // not get through.
    if (!setting.Load() || (setting.Get() != 0 && setting.Get() != 1)) {
        const int pal = 0;
        setting.Set(&pal);
    }
    return setting.Get();
}

double GetDisplayFrameRate() {
    return GetDisplayFrameMode() == 1 ? kNtscRate : kPalRate;
}

int GetNominalFrameRate() {
    return GetDisplayFrameMode() == 1 ? 30 : 25;
}

BOOL IsDropFrameMode() {
    BoolReg setting(HKEY_CURRENT_USER, GetHostRegistryKey(), kDropFrameMode, FALSE);
    if (!setting.Load()) {
        const BOOL on = TRUE;
        setting.Set(&on);
    }
    return setting.Get() != 0;
}

LONGLONG TimeToFrames(LONGLONG time) {
    return TimeToFramesAt(time, GetDisplayFrameRate());
}

// floor(x + 0.5) rounds halves upward, for negative times too. The exact comparison of doubles
// works because callers here pass the same constant, and the INT64_MAX test matters since
// ParseClockTime can saturate to that value.
LONGLONG TimeToFramesAt(LONGLONG time, double rate) {
    // The extra unit keeps NTSC times that the engine rounded down on their own frame.
    if (rate == kNtscRate && time < INT64_MAX)
        ++time;
    return ToLongLong(std::floor(static_cast<double>(time) * rate / kUnitsPerSecond + 0.5));
}

LONGLONG TimeToFramesCeil(LONGLONG time) {
    // At 25 frames a second 400000 units are exactly frame 1, and 400001 already count as 2.
    return ToLongLong(std::ceil(static_cast<double>(time) * GetDisplayFrameRate() / kUnitsPerSecond));
}

LONGLONG FramesToTime(LONGLONG frames) {
    return FramesToTimeAt(frames, GetDisplayFrameRate());
}

LONGLONG FramesToTimeAt(LONGLONG frames, double rate) {
    // The cast cuts the fraction: frame 1 at 29.97 starts at 333667 units. The rounding in
    // TimeToFramesAt brings such a time back to its own frame.
    return ToLongLong(static_cast<double>(frames) * kUnitsPerSecond / rate);
}

double FramesToSeconds(LONGLONG frames) {
    return static_cast<double>(FramesToTime(frames)) / kUnitsPerSecond;
}

LONGLONG ConvertFrameCount(LONGLONG frames, double fromRate, double toRate) {
    // The duration is kept, not the number: 750 frames at 25 last 30 seconds and become 899 at
    // 29.97.
    return TimeToFramesAt(FramesToTimeAt(frames, fromRate), toRate);
}

LONGLONG ConvertFromOtherTvSystem(LONGLONG frames) {
    if (GetDisplayFrameMode() == 1)
        return ConvertFrameCount(frames, kPalRate, kNtscRate);
    return ConvertFrameCount(frames, kNtscRate, kPalRate);
}

LONGLONG SnapToFrameAt(LONGLONG frames, double rate) {
    // With a PAL display, frame 1 is 400000 units; the nearest frame at 29.97 is also 1, so the
    // result is 333667.
    return FramesToTimeAt(TimeToFramesAt(FramesToTime(frames), rate), rate);
}

BYTE FramesToTimeCode(BYTE out[4], LONGLONG frames) {
    const TimeCodeFields t = SplitFrames(frames);
    out[0] = static_cast<BYTE>(t.hh);
    out[1] = static_cast<BYTE>(t.mm);
    out[2] = static_cast<BYTE>(t.ss);
    out[3] = static_cast<BYTE>(t.ff);
    return out[3];
}

CString FormatFrameTimeCode(LONGLONG frames) {
    const TimeCodeFields t = SplitFrames(frames);
    CString text;
    text.Format(t.dropFrame ? L"%02I64d;%02I64d;%02I64d;%02I64d" : L"%02I64d:%02I64d:%02I64d:%02I64d", t.hh, t.mm,
                t.ss, t.ff);
    return text;
}

CString FormatTimeCode(LONGLONG time) {
    return FormatFrameTimeCode(TimeToFrames(time));
}

CString FormatTimeCodeForTvSystem(LONGLONG time, BOOL pal) {
    return FormatFrameTimeCode(TimeToFramesAt(time, pal ? kPalRate : kNtscRate));
}

CString FormatClockTime(LONGLONG time, BOOL hundredths) {
    int seconds = static_cast<int>(time / 10000000);
    const double fraction = static_cast<double>(time % 10000000) / kUnitsPerSecond;
    const double rate = hundredths ? 100.0 : GetDisplayFrameRate();
    // A fraction within a tenth of a frame of the next second shows as that second.
    const int frames = static_cast<int>(std::floor(fraction * rate + 0.1));
    // Adding 0.1 turns 29.97 into 30; plain truncation would give 29 and carry a frame too early.
    // The quotient is 1 only for a full second: with hundredths, 1.9995 s gives 100 frames and
    // shows as 2 seconds.
    seconds += frames / static_cast<int>(rate + 0.1);
    CString text;
    text.Format(L"%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

CString FormatClockTimeFraction(LONGLONG time, BOOL comma) {
    const int seconds = static_cast<int>(time / 10000000);
    // Truncated, not rounded: 12345678 units leave 2345678, which is 234 ms, or 23 hundredths.
    const int ms = static_cast<int>(time % 10000000 / 10000);
    CString text;
    if (comma)
        text.Format(L"%02d:%02d:%02d,%d", seconds / 3600, seconds / 60 % 60, seconds % 60, ms);
    else
        text.Format(L"%02d:%02d:%02d.%02d", seconds / 3600, seconds / 60 % 60, seconds % 60, ms / 10);
    return text;
}

CString FormatFramesAsClock(LONGLONG frames, BOOL comma) {
    return FormatClockTimeFraction(FramesToTime(frames), comma);
}

CString FormatDuration(LONGLONG time) {
    const LONGLONG seconds = time / 10000000;
    CString text;
    text.Format(L"%.2d:%.2d:%.2d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
    return text;
}

CString FormatDurationCentis(LONGLONG time) {
    const LONGLONG seconds = time / 10000000;
    // Seconds and hundredths together, 6000 to the minute: 61.5 s gives 6150, then 150, printed as
    // 01.50 after minute 1.
    const int centis = static_cast<int>(time / 100000 % 6000);   // within the minute
    CString text;
    text.Format(L"%.2d:%.2d:%.2d.%.2d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                centis / 100, centis % 100);
    return text;
}

LONGLONG TimeCodeToFrames(DWORD timeCode) {
    const int hours = timeCode & 0xFF;
    const int minutes = (timeCode >> 8) & 0xFF;
    int seconds = (timeCode >> 16) & 0xFF;
    int ff = (timeCode >> 24) & 0xFF;
    const int mode = GetDisplayFrameMode();
    int m = hours * 60 + minutes;
    if (mode == 1 && IsDropFrameMode()) {
        // Takes back the labels SplitFrames added: 00;01;00;02 has m = 1, so ff returns to 0 and
        // the result is 1800.
        ff = ff - 2 * m + 2 * (m / 10);
        if (ff < 0) {
            // Borrows enough whole seconds to make ff non-negative. For 00;10;00;00, ff is -18, so
            // one second is borrowed, leaving 9 min 59 s 12 frames, or 17982.
            const int k = static_cast<int>(std::ceil(-ff / 30.0));
            seconds -= k;
            ff += 30 * k;
            if (seconds < 0) {
                --m;
                seconds += 60;
            }
        }
    }
    const int fps = mode == 1 ? 30 : 25;
    // The fields are bytes, so this int sum stays below about 28 million.
    return (m * 60 + seconds) * fps + ff;
}

LONGLONG ParseClockTime(LPCWSTR text) {
    int hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    // All four numbers and the comma are required. "0:00:02,040" is 20400000 units, frame 51 under
    // PAL.
    if (!text || swscanf(text, L"%d:%d:%d,%d", &hours, &minutes, &seconds, &milliseconds) < 4)
        return -1;
    // 64-bit sum: large hour counts must not wrap into a negative time.
    const LONGLONG wholeSeconds = LONGLONG(hours) * 3600 + LONGLONG(minutes) * 60 + seconds;
    LONGLONG time = 0;
    // When the product or sum does not fit, the time saturates on the side given by the sign of
    // the seconds.
    if (__builtin_mul_overflow(wholeSeconds, LONGLONG(10000000), &time) ||
        __builtin_add_overflow(time, LONGLONG(milliseconds) * 10000, &time))
        time = wholeSeconds < 0 ? INT64_MIN : INT64_MAX;
    return TimeToFrames(time);
}

LONGLONG ClampValue(LONGLONG low, LONGLONG high, LONGLONG value) {
    // The bounds are inclusive and low is tested first: with low 5 and high 3, a value of 4 gives
    // 5.
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}
