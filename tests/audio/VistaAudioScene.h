// The Vista mixer library's stand-in (host/vistaaudio) as the tests drive it: loaded from beside
// the test program, where the mixer finds it too, with its StandIn_* exports and a log that lives
// in the test program (which exports the sink the library looks for when it is loaded), so it
// holds what happens across an unload and a reload too.
#pragma once

#include "platform/base/Unique.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace rf::test {

class VistaAudioScene {
public:
    // Loads the library beside the program (the test keeps one reference) and empties its scene.
    VistaAudioScene();
    ~VistaAudioScene();
    VistaAudioScene(const VistaAudioScene&) = delete;
    VistaAudioScene& operator=(const VistaAudioScene&) = delete;

    bool IsLoaded() const { return static_cast<bool>(m_module); }
    // A new scene: no devices, forced results or hidden exports, an empty log.
    void Reset();
    // Gives up the test's reference: the library goes when the mixer frees it. The StandIn_*
    // calls work only while the mixer still holds it.
    void ReleaseReference();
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
    // Waits (at most 10 s) until the library's thread has delivered every notice.
    bool WaitIdle();
    void SetResult(int position, HRESULT hr);
    bool SetExportResult(const char* name, HRESULT hr);
    bool HideExport(const char* name);
    int ObjectsHeld() const;

    // Every line logged since the last ClearLog, in order.
    static std::vector<std::string> Log();
    // The logged calls of object positions and exports only (no deliveries, no load and unload).
    static std::vector<std::string> Calls();
    // The calls of the positions given, as "P(" prefixes, in order.
    static std::vector<std::string> CallsOf(std::initializer_list<int> positions);
    static void ClearLog();
    // How many calls of positions the module never uses were logged since the scene was made.
    static int UnexpectedCalls();
    static bool Logged(const std::string& line);

private:
    template <class Fn> Fn Get(const char* name) const {
        return reinterpret_cast<Fn>(::GetProcAddress(m_handle, name));
    }

    rf::UniqueModule m_module;
    HMODULE m_handle = nullptr;  // stays usable after ReleaseReference while the mixer holds it
};

}  // namespace rf::test
