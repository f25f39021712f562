// The stand-in's media-duration class, which is also the audio preview player
// (IAudioPreviewPlayer, docs/media-info.md). It reads a file's length as the media object does
// (WAV headers, else a description beside the file) and keeps a real clock that runs while it
// plays. Each object has a hidden window on the thread that created it: the end of the range is
// noticed there by a timer, and the notice callback runs there. Every call is logged.
#pragma once

#include <windows.h>

namespace mediainfo {

// A new player for the calling thread, *liveObjects counted up while it lives.
HRESULT CreateAudioPreviewPlayer(HINSTANCE module, LONG* liveObjects, REFIID iid, void** out);
// The hidden windows' class, when the library goes.
void UnregisterAudioPreviewClass(HINSTANCE module);

}  // namespace mediainfo

// Scene export for tests (never called by the module): every log line from now on also goes to
// sink, on the thread that made it (null: none). Lines are also written to the debugger output.
extern "C" void AudioPreview_SetLogSink(void (*sink)(const wchar_t* line));
