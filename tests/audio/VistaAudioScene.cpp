/*
 * Turns typed calls from the tests into calls of the library's StandIn_* exports, which Get looks
 * up by name at the time of the call. In the other direction the library hands its lines to
 * RfVistaAudioLogSink, which puts them in the static log that Calls and CallsOf filter.
 * Construction empties the library's scene and that log, so devices are added after it. The export
 * calls need the library still loaded, while the log can be read after it is gone.
 */
#include "tests/audio/VistaAudioScene.h"

namespace {

bool IsCall(const std::string& line) {
    return line.compare(0, 6, "notify") != 0 && line != "loaded" && line != "unloaded";
}

}  // namespace

// The library looks this up in the program when it is loaded.
extern "C" __declspec(dllexport) void RfVistaAudioLogSink(const char* line) { rf::test::VistaAudioScene::Sink(line); }

namespace rf::test {

VistaAudioScene::VistaAudioScene() : StandInScene(L"ZAZovezUveriRorev.dll") {
    if (!IsLoaded()) return;
    Reset();
    // The count is static and outlives a scene, and ClearLog leaves it alone, so an earlier
    // scene's calls would count here too.
    ForgetUnexpectedCalls();
}

VistaAudioScene::~VistaAudioScene() {
    // After ReleaseReference the library may already be unloaded, so its exports are left alone.
    // Otherwise the base still holds the module here and frees it after this body.
    if (IsLoaded()) Get<void (*)()>("StandIn_Reset")();
}

bool VistaAudioScene::IsInProcess() { return ::GetModuleHandleW(L"ZAZovezUveriRorev.dll") != nullptr; }

int VistaAudioScene::AddDevice(bool playback, UINT type, const wchar_t* name, const wchar_t* id, int level, int mute) {
    return Get<int (*)(UINT, UINT, const wchar_t*, const wchar_t*, int, int)>("StandIn_AddDevice")(
        playback ? 1 : 0, type, name, id, level, mute);
}

bool VistaAudioScene::SetDefaultDevice(bool playback, int device) {
    return Get<BOOL (*)(UINT, int)>("StandIn_SetDefaultDevice")(playback ? 1 : 0, device) != FALSE;
}

int VistaAudioScene::AddLine(int device, UINT flag, const wchar_t* volumeName, int level, int mute) {
    // A named local keeps the text alive through the call: "Wave" gives "Wave Mute".
    const std::wstring muteName = std::wstring(volumeName) + L" Mute";
    return Get<int (*)(int, UINT, const wchar_t*, const wchar_t*, int, int)>("StandIn_AddLine")(
        device, flag, volumeName, muteName.c_str(), level, mute);
}

int VistaAudioScene::DeviceLevel(int device) const { return Get<int (*)(int)>("StandIn_GetDeviceLevel")(device); }

int VistaAudioScene::DeviceMute(int device) const { return Get<int (*)(int)>("StandIn_GetDeviceMute")(device); }

int VistaAudioScene::LineLevel(int device, int line) const {
    return Get<int (*)(int, int)>("StandIn_GetLineLevel")(device, line);
}

int VistaAudioScene::LineMute(int device, int line) const {
    return Get<int (*)(int, int)>("StandIn_GetLineMute")(device, line);
}

HRESULT VistaAudioScene::SetDeviceLevelOutside(int device, int level) {
    return Get<HRESULT (*)(int, int)>("StandIn_SetDeviceLevel")(device, level);
}

HRESULT VistaAudioScene::SetDeviceMuteOutside(int device, int mute) {
    return Get<HRESULT (*)(int, int)>("StandIn_SetDeviceMute")(device, mute);
}

bool VistaAudioScene::FireBurst(int device, int which, DWORD spacingMs,
                                const std::vector<std::pair<UINT, UINT>>& notices) {
    std::vector<UINT> levels, mutes;
    for (const auto& [level, mute] : notices) {
        levels.push_back(level);
        mutes.push_back(mute);
    }
    return Get<BOOL (*)(int, int, int, DWORD, const UINT*, const UINT*)>("StandIn_FireBurst")(
               device, which, static_cast<int>(notices.size()), spacingMs, levels.data(), mutes.data()) != FALSE;
}

int VistaAudioScene::ObjectsHeld() const { return Get<int (*)()>("StandIn_ObjectsHeld")(); }

std::vector<std::string> VistaAudioScene::Calls() {
    std::vector<std::string> calls;
    for (const std::string& line : Log()) {
        if (IsCall(line)) calls.push_back(line);
    }
    return calls;
}

std::vector<std::string> VistaAudioScene::CallsOf(std::initializer_list<int> positions) {
    std::vector<std::string> calls;
    for (const std::string& line : Log()) {
        for (int position : positions) {
            // The bracket ends the number, so position 4 does not match "42(". Lines come in log
            // order, whatever the order of the positions.
            const std::string prefix = std::to_string(position) + "(";
            if (line.compare(0, prefix.size(), prefix) == 0) calls.push_back(line);
        }
    }
    return calls;
}

}  // namespace rf::test
