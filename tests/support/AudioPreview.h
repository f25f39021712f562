// The audio preview player's stand-in (the second class of bin\MediaInfo.dll) as tests watch it:
// its log, through the library's AudioPreview_SetLogSink; and the WAVE files it and the media
// object read.
#pragma once

#include "platform/base/Unique.h"

#include <windows.h>

#include <string>
#include <vector>

namespace rf::test {

// Loads the same bin\MediaInfo.dll that COM loads for the class (and so keeps it in the process
// while it lives) and collects every line the player logs on this thread.
class AudioPreviewLog {
public:
    AudioPreviewLog();
    ~AudioPreviewLog();
    AudioPreviewLog(const AudioPreviewLog&) = delete;
    AudioPreviewLog& operator=(const AudioPreviewLog&) = delete;

    bool IsLoaded() const { return static_cast<bool>(m_module); }
    // Every line since the last Clear, in order.
    static const std::vector<std::wstring>& Lines();
    // The lines of one operation ("SetRange" gives "SetRange(0, 10): 0x00000000", ...).
    static std::vector<std::wstring> Calls(const wchar_t* operation);
    static bool Logged(const std::wstring& line);
    static void Clear();

private:
    rf::UniqueModule m_module;
};

// A RIFF WAVE file of 8-bit mono PCM at 8,000 bytes a second, milliseconds long.
bool WriteWaveFile(const std::wstring& path, DWORD milliseconds);

}  // namespace rf::test
