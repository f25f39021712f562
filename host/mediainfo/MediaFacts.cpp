/*
 * Finds out the kind, formats, length and protection of a media file. The file is first tried as
 * RIFF WAVE, walking its chunks for the format and the data size; only when it is no WAVE file at
 * all is the text file beside it read instead. Both readers fill the same MediaFacts, whose has
 * flags say which values were learned, so a file can be read with some questions still open.
 */
#include "host/mediainfo/MediaFacts.h"

#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mediainfo {

namespace {

constexpr DWORD kMaxDescriptionBytes = 4096;

// Audio format codes (docs/media-info.md).
enum : LONG {
    kAudioAc3 = 1, kAudioPcm = 2, kAudioMp3 = 5, kAudioMp2 = 6, kAudioWma = 8, kAudioAac = 9,
    kAudioOtherWave = 10,
};


bool ReadAt(HANDLE file, ULONGLONG offset, void* data, DWORD size) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD got = 0;
    return ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ::ReadFile(file, data, size, &got, nullptr) &&
           got == size;
}

LONG WaveAudioCode(WORD tag, const BYTE* fmt, DWORD fmtSize) {
    // fmtSize counts the bytes really read, so an extensible header too short to hold the
    // SubFormat keeps 0xFFFE and ends as kAudioOtherWave.
    if (tag == 0xFFFE && fmtSize >= 26) tag = static_cast<WORD>(fmt[24] | (fmt[25] << 8));  // SubFormat's first word
    switch (tag) {
    case 0x0001: case 0x0003: return kAudioPcm;         // integer or float PCM
    case 0x0050: return kAudioMp2;
    case 0x0055: return kAudioMp3;
    case 0x0160: case 0x0161: case 0x0162: case 0x0163: return kAudioWma;
    case 0x00FF: case 0x1610: return kAudioAac;
    case 0x2000: return kAudioAc3;
    default: return kAudioOtherWave;
    }
}

// S_FALSE when the file is no RIFF WAVE file; a WAVE file without a format chunk is refused.
HRESULT ReadWave(HANDLE file, MediaFacts* facts) {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file, &size)) return rf::HrFromLastError();
    const ULONGLONG fileSize = static_cast<ULONGLONG>(size.QuadPart);
    BYTE head[12];
    if (fileSize < 12 || !ReadAt(file, 0, head, 12) || memcmp(head, "RIFF", 4) != 0 || memcmp(head + 8, "WAVE", 4) != 0)
        return S_FALSE;

    BYTE fmt[40] = {};
    DWORD fmtSize = 0;
    bool haveFmt = false, haveData = false;
    ULONGLONG dataBytes = 0;
    for (ULONGLONG at = 12; at + 8 <= fileSize && !haveData;) {
        BYTE chunk[8];
        if (!ReadAt(file, at, chunk, 8)) break;
        // The top byte is widened before the shift: as an int, 0x80 or more shifted by 24 would
        // reach the sign bit and could spread into the upper half of the 64-bit length.
        const ULONGLONG length = chunk[4] | (chunk[5] << 8) | (chunk[6] << 16) | (static_cast<ULONGLONG>(chunk[7]) << 24);
        const ULONGLONG body = at + 8;
        if (memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            fmtSize = static_cast<DWORD>(length < sizeof(fmt) ? length : sizeof(fmt));
            if (body + fmtSize > fileSize || !ReadAt(file, body, fmt, fmtSize)) break;
            haveFmt = true;
        } else if (memcmp(chunk, "data", 4) == 0) {
            // A writer that stopped early leaves a larger length than there are bytes.
            dataBytes = length < fileSize - body ? length : fileSize - body;
            haveData = true;
        }
        // Chunks start at even offsets, so an odd length has a pad byte after it: a body at 44
        // with length 5 puts the next chunk at 50. Each round advances at least 8 bytes, which
        // ends the walk.
        at = body + length + (length & 1);
    }
    // The walk stops at the first data chunk, so a format chunk is seen only when it comes before
    // that.
    if (!haveFmt) return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);

    const WORD tag = static_cast<WORD>(fmt[0] | (fmt[1] << 8));
    const DWORD bytesPerSecond = fmt[8] | (fmt[9] << 8) | (fmt[10] << 16) | (static_cast<DWORD>(fmt[11]) << 24);
    facts->hasKind = facts->hasVideo = facts->hasAudio = true;
    facts->kind = kMediaKindAudio;
    facts->video = 0;
    facts->audio = WaveAudioCode(tag, fmt, fmtSize);
    if (haveData && bytesPerSecond != 0) {
        facts->hasDuration = true;
        // 176,400 bytes at 88,200 bytes a second give 20,000,000, two seconds. dataBytes comes
        // from a 32-bit length, so the product stays far below the 64-bit limit.
        facts->duration = static_cast<LONGLONG>(dataBytes * 10000000ULL / bytesPerSecond);
    }
    return S_OK;
}

bool ParseNumber(const std::string& text, LONGLONG* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    // Base 0 takes 0x10 as 16 and 010 as 8. Anything left after the number, or a value beyond 64
    // bits, refuses the whole text.
    const long long v = strtoll(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0') return false;
    *value = v;
    return true;
}

std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

HRESULT ReadDescription(LPCWSTR mediaPath, MediaFacts* facts) {
    const std::wstring path = std::wstring(mediaPath) + L".mediainfo";
    rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    // No description: a format this probe does not know.
    if (!file) return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
    char buffer[kMaxDescriptionBytes];
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer, sizeof(buffer), &got, nullptr)) return rf::HrFromLastError();

    const std::string text(buffer, got);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos || line[0] == '#') continue;
        const std::string key = Trim(line.substr(0, eq));
        LONGLONG v = 0;
        // A value that is no number skips its line, as if the key were missing. Of two good lines
        // with the same key the later one wins.
        if (!ParseNumber(Trim(line.substr(eq + 1)), &v)) continue;
        if (key == "kind") { facts->kind = static_cast<LONG>(v); facts->hasKind = true; }
        else if (key == "video") { facts->video = static_cast<LONG>(v); facts->hasVideo = true; }
        else if (key == "audio") { facts->audio = static_cast<LONG>(v); facts->hasAudio = true; }
        else if (key == "duration") { facts->duration = v; facts->hasDuration = true; }
        else if (key == "protected") { facts->isProtected = v != 0; }
    }
    return S_OK;
}

}  // namespace

HRESULT ReadMediaFacts(LPCWSTR path, MediaFacts* facts) {
    if (!path || !*path || !facts) return E_INVALIDARG;
    rf::UniqueHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return rf::HrFromLastError();
    MediaFacts read;
    HRESULT hr = ReadWave(file.get(), &read);
    // S_FALSE is a success code, so it is tested by itself before FAILED. A WAVE file that fails
    // to read keeps its error and does not fall back to the description. The caller's facts are
    // written only after success.
    if (hr == S_FALSE) hr = ReadDescription(path, &read);
    if (FAILED(hr)) return hr;
    *facts = read;
    return S_OK;
}

}  // namespace mediainfo
