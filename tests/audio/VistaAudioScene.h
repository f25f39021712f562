// The Vista mixer library's stand-in (host/vistaaudio) as the tests drive it: loaded from beside
// the test program, where the mixer finds it too, with its StandIn_* exports and a log that lives
// in the test program (which exports the sink the library looks for when it is loaded), so it
// holds what happens across an unload and a reload too.
#pragma once

#include "tests/audio/StandInScene.h"

#include <windows.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace rf::test {

// Reset gives a scene of no devices, forced results or hidden exports, and an empty log.
class VistaAudioScene : public StandInScene<VistaAudioScene> {
public:
    // Loads the library beside the program (the test keeps one reference) and empties its scene.
    VistaAudioScene();
    ~VistaAudioScene();

    static bool IsInProcess();

    int AddDevice(bool playback, UINT type, const wchar_t* name, const wchar_t* id, int level = 0, int mute = 0);
    bool SetDefaultDevice(bool playback, int device);
    int AddLine(int device, UINT flag, const wchar_t* volumeName, int level = 0, int mute = 0);
    int DeviceLevel(int device) const;
    int DeviceMute(int device) const;
    int LineLevel(int device, int line) const;
    int LineMute(int device, int line) const;
    HRESULT SetDeviceLevelOutside(int device, int level);
    HRESULT SetDeviceMuteOutside(int device, int mute);
    // Notices of notification which (1: position 42, 2: 45), (level, mute) each, spacingMs apart.
    bool FireBurst(int device, int which, DWORD spacingMs, const std::vector<std::pair<UINT, UINT>>& notices);
    int ObjectsHeld() const;

    // The logged calls of object positions and exports only (no deliveries, no load and unload).
    static std::vector<std::string> Calls();
    // The calls of the positions given, as "P(" prefixes, in order.
    static std::vector<std::string> CallsOf(std::initializer_list<int> positions);
};

}  // namespace rf::test
