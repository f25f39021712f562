// The legacy mixer library's stand-in (host/qvaumixer) as the tests drive it: loaded from beside
// the test program, where the mixer finds it too, with its StandIn_* exports and a log that lives
// in the test program, so it survives the library's unloading.
#pragma once

#include "tests/audio/StandInScene.h"

#include <windows.h>

#include <string>
#include <vector>

namespace rf::test {

// Reset gives a scene of no mixers, forced results or hidden exports, and an empty log.
class QVAuMixerScene : public StandInScene<QVAuMixerScene> {
public:
    // Loads the library beside the program (the test keeps one reference) and resets its scene.
    QVAuMixerScene();
    ~QVAuMixerScene();

    // True while any module holds the library.
    static bool IsInProcess();

    int AddMixer(const char* name, UINT type, int masterMute = 0, UINT masterVolume = 0);
    int AddLine(int mixer, UINT kind, const char* name, UINT type, int mute = 0, UINT volume = 0);
    int Mute(int mixer, UINT line) const;
    int Volume(int mixer, UINT line) const;
    HRESULT SetMuteOutside(int mixer, UINT line, int mute);
    HRESULT SetVolumeOutside(int mixer, UINT line, UINT volume);
    bool FireMute(int mixer, UINT a, UINT b, UINT line, UINT value);
    bool FireVolume(int mixer, UINT a, UINT b, UINT line, UINT value);

    // The logged calls of object positions and exports only (no delivered notices), the lines
    // that the library's thread may put anywhere in between.
    static std::vector<std::string> Calls();
};

}  // namespace rf::test
