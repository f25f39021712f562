// Media times (signed 100-ns units) to frame counts and time-code fields, at 25 (PAL) or
// 29.97/30 (NTSC) frames a second with SMPTE drop-frame numbering, following the host's display
// setting ("DisplayCurFrame", "DropFrameMode" under its key), which is read anew on every call.
#pragma once

#include <afx.h>

// 1 NTSC, 0 PAL. A missing or out-of-range "DisplayCurFrame" counts as PAL and is rewritten
// as 0 under HKEY_CURRENT_USER.
int GetDisplayFrameMode();
// 29.97 under NTSC, else 25.0: the rate times are counted at.
double GetDisplayFrameRate();
// 30 under NTSC, else 25: the rate frame counts are laid out at.
int GetNominalFrameRate();
// "DropFrameMode"; TRUE when missing.
BOOL IsDropFrameMode();

// Nearest frame at the display rate; under NTSC one unit is added first.
LONGLONG TimeToFrames(LONGLONG time);
// Nearest frame at rate; one unit is added only when rate is exactly 29.97.
LONGLONG TimeToFramesAt(LONGLONG time, double rate);
// Frame count rounded up at the display rate, without the NTSC unit.
LONGLONG TimeToFramesCeil(LONGLONG time);
LONGLONG FramesToTime(LONGLONG frames);
LONGLONG FramesToTimeAt(LONGLONG frames, double rate);
double FramesToSeconds(LONGLONG frames);
LONGLONG ConvertFrameCount(LONGLONG frames, double fromRate, double toRate);
// A frame count of the other TV system in frames of the display's.
LONGLONG ConvertFromOtherTvSystem(LONGLONG frames);
// A display-rate frame position as a time on a frame boundary of rate.
LONGLONG SnapToFrameAt(LONGLONG frames, double rate);

// "hh:mm:ss:ff", or "hh;mm;ss;ff" with drop-frame numbering under NTSC when drop frame is on.
// Hours may take more than two digits.
CString FormatFrameTimeCode(LONGLONG frames);
CString FormatTimeCode(LONGLONG time);
// Counts frames at the TV system's rate (25 when pal, else 29.97) but lays them out by the
// display setting.
CString FormatTimeCodeForTvSystem(LONGLONG time, BOOL pal);

// "hh:mm:ss" of the whole seconds, carrying a fraction that rounds up to a whole frame (at 100
// frames a second with hundredths, else at the display rate).
CString FormatClockTime(LONGLONG time, BOOL hundredths);
// "hh:mm:ss,ms" with comma, else "hh:mm:ss.cc" (hundredths); no carry.
CString FormatClockTimeFraction(LONGLONG time, BOOL comma);
CString FormatFramesAsClock(LONGLONG frames, BOOL comma);
CString FormatDuration(LONGLONG time);
// "hh:mm:ss.cc".
CString FormatDurationCentis(LONGLONG time);

// Hours, minutes, seconds and frames of the time code of frames (drop-frame rules included),
// stored as the bytes out[0..3] in that order, each cut to 8 bits; returns the frames byte.
BYTE FramesToTimeCode(BYTE out[4], LONGLONG frames);
// The inverse, from a value whose bytes, lowest first, are hours, minutes, seconds, frames.
LONGLONG TimeCodeToFrames(DWORD timeCode);

// Frames of a "h:m:s,ms" text at the display rate; -1 when it has fewer than four fields.
LONGLONG ParseClockTime(LPCWSTR text);

LONGLONG ClampValue(LONGLONG low, LONGLONG high, LONGLONG value);
