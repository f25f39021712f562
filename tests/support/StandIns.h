// Where the host stand-ins built under host/ lie (build/bin), and their registration.
#pragma once

#include <string>

namespace rf::test {

// Full path of a stand-in file in the build's bin folder, found by walking up from the test
// program's folder; empty when there is none.
std::wstring StandInPath(const wchar_t* fileName);

// Registers the media-information stand-in (bin\MediaInfo.dll) for the current user under
// HKCU\Software\Classes\CLSID, and under HKLM as well where COM reads only the machine-wide
// classes (Wine 8). Every test program registers the same file, so the registration is left in
// place (each run has a fresh Wine prefix); true when COM finds the class.
bool RegisterMediaInfoForUser();

// Registers the music library's capability stand-in (bin\MusicEngine.dll) the same way, left in
// place alike; RF_MUSIC_CAPABILITY sets what it answers (docs/smartsound.md).
bool RegisterMusicEngineForUser();

// Registers the media-duration component, which is also the audio preview player (the second
// class of bin\MediaInfo.dll), the same way. UnregisterAudioPreviewForUser removes both its
// keys, for the case of a machine without it; the programs that create it run under the CTest
// resource lock "audiopreview", so none finds it gone while another removed it.
bool RegisterAudioPreviewForUser();
bool UnregisterAudioPreviewForUser();

}  // namespace rf::test
