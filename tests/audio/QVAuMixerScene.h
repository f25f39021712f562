// The legacy mixer library's stand-in (host/qvaumixer) as the tests drive it: loaded from beside
// the test program, where the mixer finds it too, with its StandIn_* exports and a log that lives
// in the test program, so it survives the library's unloading.
#pragma once

#include "platform/base/Unique.h"

#include <windows.h>

#include <string>
#include <vector>

namespace rf::test {

class QVAuMixerScene {
public:
    // Loads the library beside the program (the test keeps one reference) and resets its scene.
    QVAuMixerScene();
    ~QVAuMixerScene();
    QVAuMixerScene(const QVAuMixerScene&) = delete;
    QVAuMixerScene& operator=(const QVAuMixerScene&) = delete;

    bool IsLoaded() const { return static_cast<bool>(m_module); }
    // A new scene: no mixers, forced results or hidden exports, an empty log.
    void Reset();
    // Gives up the test's reference: the library goes when the mixer frees it. The StandIn_*
    // calls work only while the mixer still holds it.
    void ReleaseReference();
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
    // Waits (at most 10 s) until the library's thread has delivered every notice.
    bool WaitIdle();
    void SetResult(int position, HRESULT hr);
    bool SetExportResult(const char* name, HRESULT hr);
    bool HideExport(const char* name);

    // Every line logged since the last ClearLog, in order.
    static std::vector<std::string> Log();
    // The logged calls of object positions and exports only (no delivered notices), the lines
    // that the library's thread may put anywhere in between.
    static std::vector<std::string> Calls();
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
