#!/usr/bin/python3
"""Writes data/profile.reg: the quality profiles a host installs for the module.

One key per disc type, codec variant, audio kind and layer under
HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrane\\Framewright\\9.0\\Plotdeck\\Profile; each value "0", "1", ...
is one quality level, a 76-byte REG_BINARY of 19 little-endian 32-bit words (docs/profiles.md).

    /usr/bin/python3 data/tools/make_profiles.py            # rewrite data/profile.reg
    /usr/bin/python3 data/tools/make_profiles.py --check    # fail when the file is out of date
"""

import os
import struct
import sys

ROOT = r"HKEY_LOCAL_MACHINE\SOFTWARE\Veltrane\Framewright\9.0\Plotdeck\Profile"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "profile.reg")

# Resolution codes (word 3).
FULL, HALF, SIF, R720P, R1080, R1080P, R1440 = 0, 1, 2, 4, 5, 6, 7


class Level:
    """One quality level: video rates in bit/s and a resolution code."""

    def __init__(self, label, video, maximum, minimum, resolution):
        self.label, self.video, self.maximum, self.minimum = label, video, maximum, minimum
        self.resolution = resolution


class Audio:
    def __init__(self, label, kbps, channels):
        self.label, self.kbps, self.channels = label, kbps, channels


class Format:
    """A disc format's limits: the peak video rate and the multiplex rate video and audio share."""

    def __init__(self, name, peak_video, mux):
        self.name, self.peak_video, self.mux = name, peak_video, mux


def L(label, mbps, max_mbps, min_mbps, resolution):
    return Level(label, round(mbps * 1e6), round(max_mbps * 1e6), round(min_mbps * 1e6), resolution)


DVD = Format("DVD-Video", 9_800_000, 10_080_000)
MINIDVD = Format("DVD-Video on CD", 9_800_000, 10_080_000)
VCD = Format("Video CD", 1_150_000, 1_394_400)
SVCD = Format("Super Video CD", 2_600_000, 2_778_000)
DIVX = Format("DivX Home Theater", 4_854_000, 5_000_000)
BD = Format("Blu-ray", 40_000_000, 48_000_000)
HDDVD = Format("HD DVD", 29_400_000, 30_240_000)
AVCHD = Format("AVCHD on DVD media", 18_000_000, 18_000_000)
AVCREC = Format("AVCREC", 18_000_000, 18_000_000)

# Audio per family: LPCM is 48 kHz 16-bit stereo.
SD_AUDIO = [Audio("LPCM", 1536, 2), Audio("AC3", 192, 2), Audio("MPEG", 224, 2), Audio("AC3_6ch", 448, 6)]
HD_AUDIO = [Audio("LPCM", 1536, 2), Audio("AC3", 256, 2), Audio("MPEG", 256, 2), Audio("AC3_6ch", 448, 6)]

# Levels in registry order; the module maps item i to a quality row (docs/profiles.md).
DVD_SINGLE = [
    L("HQ", 8.0, 9.0, 3.0, FULL),
    L("SP", 5.0, 8.0, 2.0, FULL),
    L("LP", 3.0, 6.0, 1.0, HALF),
    L("EP", 2.0, 4.0, 0.7, SIF),
    L("Auto", 6.0, 9.0, 1.5, FULL),
]
DVD_DOUBLE = [
    L("HQ", 8.5, 9.0, 3.0, FULL),
    L("SP", 6.0, 8.0, 2.0, FULL),
    L("LP", 4.0, 6.0, 1.5, HALF),
    L("EP", 3.0, 4.0, 1.0, SIF),
    L("Auto", 7.0, 9.0, 1.5, FULL),
]
MINIDVD_LEVELS = [L("HQ", 4.0, 6.0, 1.5, FULL)]
VCD_LEVELS = [L("VCD", 1.15, 1.15, 1.15, SIF)]
SVCD_LEVELS = [L("SVCD", 2.25, 2.52, 0.8, FULL)]
DIVX_LEVELS = [L("HQ", 4.0, 4.854, 0.0, FULL), L("SP", 2.5, 4.854, 0.0, FULL), L("LP", 1.5, 4.854, 0.0, FULL)]
# Blu-ray: items 0, 1, 2 are SD, 1440 x 1080 and 1920 x 1080; BDMV adds 720p, 1080p (24 frames),
# 1440 x 1080 at a high rate and 1920 x 1080 at a high rate.
BD_MPEG2 = [L("SD", 8.0, 9.8, 2.0, FULL), L("1440", 18.0, 30.0, 6.0, R1440), L("HD", 24.0, 35.0, 8.0, R1080)]
BD_H264 = [L("SD", 5.0, 8.0, 1.5, FULL), L("1440", 12.0, 20.0, 4.0, R1440), L("HD", 16.0, 25.0, 5.0, R1080)]
BDMV_MPEG2 = BD_MPEG2 + [
    L("720p", 14.0, 25.0, 4.0, R720P),
    L("1080p", 24.0, 35.0, 8.0, R1080P),
    L("1440 high", 25.0, 35.0, 8.0, R1440),
    L("HD high", 32.0, 40.0, 10.0, R1080),
]
BDMV_H264 = BD_H264 + [
    L("720p", 10.0, 18.0, 3.0, R720P),
    L("1080p", 18.0, 28.0, 6.0, R1080P),
    L("1440 high", 20.0, 30.0, 6.0, R1440),
    L("HD high", 28.0, 40.0, 8.0, R1080),
]
HDDVD_LEVELS = [L("SD", 8.0, 9.8, 2.0, FULL), L("1440", 16.0, 24.0, 5.0, R1440), L("HD", 20.0, 28.0, 6.0, R1080)]
AVCHD_LEVELS = [
    L("SD", 5.0, 8.0, 1.5, FULL),
    L("1440", 12.0, 15.0, 4.0, R1440),
    L("HD", 15.0, 16.0, 5.0, R1080),
    L("720p", 9.0, 12.0, 3.0, R720P),
    L("1080p", 15.0, 16.0, 5.0, R1080P),
]
AVCREC_MPEG2 = [L("SD", 8.0, 9.8, 2.0, FULL), L("1440", 12.0, 15.0, 4.0, R1440), L("HD", 14.0, 16.0, 5.0, R1080)]
AVCREC_H264 = [L("SD", 5.0, 8.0, 1.5, FULL), L("1440", 10.0, 14.0, 3.0, R1440), L("HD", 13.0, 16.0, 4.0, R1080)]


def family(prefix, fmt, levels, audios=SD_AUDIO, dlayer=None):
    """The four audio keys of one prefix, and their double-layer keys when dlayer is given."""
    keys = [(prefix + a.label, fmt, levels, a) for a in audios]
    if dlayer is not None:
        keys += [(prefix + a.label + "DLayer", fmt, dlayer, a) for a in audios]
    return keys


KEYS = (
    family("DVDProfile", DVD, DVD_SINGLE, dlayer=DVD_DOUBLE)
    + [("VCDProfileMPEG", VCD, VCD_LEVELS, SD_AUDIO[2]), ("SVCDProfileMPEG", SVCD, SVCD_LEVELS, SD_AUDIO[2])]
    + family("CDVDProfile", MINIDVD, MINIDVD_LEVELS)
    + family("EDVDpVRProfile", DVD, DVD_SINGLE, dlayer=DVD_DOUBLE)
    + family("EDVDmVRProfile", DVD, DVD_SINGLE, dlayer=DVD_DOUBLE)
    + [("DivXProfile", DIVX, DIVX_LEVELS, Audio("MP3", 128, 2))]
    + family("BDAVProfileMP2", BD, BD_MPEG2, HD_AUDIO)
    + family("BDAVProfileMP4", BD, BD_H264, HD_AUDIO)
    + family("HDDVDProfile", HDDVD, HDDVD_LEVELS, HD_AUDIO)
    + family("BDMVProfileMP2", BD, BDMV_MPEG2, HD_AUDIO)
    + family("BDMVProfileMP4", BD, BDMV_H264, HD_AUDIO)
    + family("AVCHDProfile", AVCHD, AVCHD_LEVELS, HD_AUDIO)
    + family("AVCRECProfile", AVCREC, AVCREC_MPEG2, HD_AUDIO)
    + family("AVCRECProfileMP4", AVCREC, AVCREC_H264, HD_AUDIO)
)


def entry(fmt, level, audio):
    """The 19 words of one value. The peak leaves the audio its share of the multiplex."""
    peak = min(level.maximum, fmt.peak_video, fmt.mux - audio.kbps * 1000)
    video = min(level.video, peak)
    words = [0] * 19
    words[0] = video
    words[1] = 0                 # encoder setting: the engine's default
    words[2] = audio.kbps
    words[3] = level.resolution
    words[4] = peak
    words[5] = min(level.minimum, video)
    words[14] = audio.channels
    # Words 6-13 and 15 are the encoder's own and 16-18 the module's: left 0.
    assert video + audio.kbps * 1000 <= fmt.mux, (fmt.name, level.label, audio.label)
    return struct.pack("<19I", *words)


def hex_value(name, data):
    """A REG_BINARY value as regedit writes it: lines of at most 80 characters, '\\' continued."""
    text = '"%s"=hex:' % name
    parts = ["%02x" % b for b in data]
    lines, line = [], text
    for i, part in enumerate(parts):
        piece = part + ("," if i < len(parts) - 1 else "")
        if len(line) + len(piece) > 77:
            lines.append(line + "\\")
            line = "  "
        line += piece
    lines.append(line)
    return lines


def render():
    assert len(KEYS) == 63 and len({k[0] for k in KEYS}) == 63
    out = ["REGEDIT4", "", "; Quality profiles of the disc formats. Generated by data/tools/make_profiles.py;",
           "; the fields are described in docs/profiles.md.", ""]
    for name, fmt, levels, audio in KEYS:
        out.append("[%s\\%s]" % (ROOT, name))
        for i, level in enumerate(levels):
            data = entry(fmt, level, audio)
            video, _, kbps, _, peak, minimum = struct.unpack_from("<6I", data)
            out.append("; %s: video %d kbit/s (peak %d, least %d), audio %s %d kbit/s"
                       % (level.label, video // 1000, peak // 1000, minimum // 1000, audio.label, kbps))
            out += hex_value(str(i), data)
        out.append("")
    return "\r\n".join(out)


def main():
    text = render().encode("ascii")
    if sys.argv[1:] == ["--check"]:
        with open(OUT, "rb") as f:
            if f.read() != text:
                sys.stderr.write("data/profile.reg is out of date: run data/tools/make_profiles.py\n")
                return 1
        return 0
    with open(OUT, "wb") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
