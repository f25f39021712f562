/*
 * Gathers the lines a player library logs into one list, and writes silent WAVE files. The
 * constructor loads the library and hands it Collect as its sink; the lines it then logs land in
 * g_lines, which the static query methods read. That list belongs to no object: constructing one
 * empties it, and destroying one leaves it readable.
 */
#include "tests/support/AudioPreview.h"

#include "tests/support/Scratch.h"
#include "tests/support/StandIns.h"

#include <cstring>

namespace rf::test {

namespace {

std::vector<std::wstring> g_lines;

void Collect(const wchar_t* line) { g_lines.emplace_back(line ? line : L""); }

using SetSinkFn = void (*)(void (*)(const wchar_t*));

void SetSink(HMODULE module, void (*sink)(const wchar_t*)) {
    if (!module) return;
    if (auto set = reinterpret_cast<SetSinkFn>(::GetProcAddress(module, "AudioPreview_SetLogSink"))) set(sink);
}

void Put32(std::vector<unsigned char>& b, DWORD v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& b, WORD v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
void PutTag(std::vector<unsigned char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

AudioPreviewLog::AudioPreviewLog() {
    const std::wstring dll = StandInPath(L"MediaInfo.dll");
    if (!dll.empty()) m_module.reset(::LoadLibraryW(dll.c_str()));
    SetSink(m_module.get(), &Collect);
    // Emptied after the sink is set, so lines logged by an earlier object's use don't show up
    // here.
    g_lines.clear();
}

// The sink is withdrawn while m_module still holds the library; members are released only after
// this body.
AudioPreviewLog::~AudioPreviewLog() { SetSink(m_module.get(), nullptr); }

const std::vector<std::wstring>& AudioPreviewLog::Lines() { return g_lines; }

std::vector<std::wstring> AudioPreviewLog::Calls(const wchar_t* operation) {
    // The parenthesis ends the name, so "SetRange" doesn't also match a line starting
    // "SetRangeMax(".
    const std::wstring prefix = std::wstring(operation) + L"(";
    std::vector<std::wstring> calls;
    for (const std::wstring& line : g_lines)
        if (line.compare(0, prefix.size(), prefix) == 0) calls.push_back(line);
    return calls;
}

bool AudioPreviewLog::Logged(const std::wstring& line) {
    for (const std::wstring& seen : g_lines)
        if (seen == line) return true;
    return false;
}

void AudioPreviewLog::Clear() { g_lines.clear(); }

bool WriteWaveFile(const std::wstring& path, DWORD milliseconds) {
    const DWORD bytesPerSecond = 8000;
    // Multiplied in 64 bits: 600,000 ms gives 4,800,000,000 before the division, too much for a
    // DWORD, and 4,800,000 after it.
    const DWORD dataBytes = static_cast<DWORD>(static_cast<ULONGLONG>(milliseconds) * bytesPerSecond / 1000);
    std::vector<unsigned char> b;
    PutTag(b, "RIFF");
    // The 36 bytes are "WAVE" (4), the whole format chunk (8 + 16) and the data chunk's header
    // (8).
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, 8000);
    Put32(b, bytesPerSecond);
    Put16(b, 1);
    Put16(b, 8);
    PutTag(b, "data");
    Put32(b, dataBytes);
    b.resize(b.size() + dataBytes, 0x80);  // silence
    return WriteBytes(path, b.data(), b.size());
}

}  // namespace rf::test
