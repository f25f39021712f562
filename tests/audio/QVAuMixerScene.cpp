#include "tests/audio/QVAuMixerScene.h"

namespace rf::test {

namespace {

// Only the text tells a notice from a call, so a new notice form must be added here or Calls()
// will return it.
bool IsNotice(const std::string& line) {
    return line.find(":mute(") != std::string::npos || line.find(":volume(") != std::string::npos;
}

}  // namespace

QVAuMixerScene::QVAuMixerScene() : StandInScene(L"QVAuMixer.dll") {
    if (!IsLoaded()) return;
    Get<void (*)()>("StandIn_Reset")();
    Get<void (*)(void (*)(const char*))>("StandIn_SetLogSink")(&Sink);
    // Clearing comes last, so what the reset itself logs is not counted for the test.
    ClearLog();
    ForgetUnexpectedCalls();
}

QVAuMixerScene::~QVAuMixerScene() {
    if (IsLoaded()) {
        Get<void (*)()>("StandIn_Reset")();
        Get<void (*)(void (*)(const char*))>("StandIn_SetLogSink")(nullptr);
    }
}

bool QVAuMixerScene::IsInProcess() { return ::GetModuleHandleW(L"QVAuMixer.dll") != nullptr; }

int QVAuMixerScene::AddMixer(const char* name, UINT type, int masterMute, UINT masterVolume) {
    return Get<int (*)(const char*, UINT, int, UINT)>("StandIn_AddMixer")(name, type, masterMute, masterVolume);
}

int QVAuMixerScene::AddLine(int mixer, UINT kind, const char* name, UINT type, int mute, UINT volume) {
    return Get<int (*)(int, UINT, const char*, UINT, int, UINT)>("StandIn_AddLine")(mixer, kind, name, type, mute, volume);
}

int QVAuMixerScene::Mute(int mixer, UINT line) const { return Get<int (*)(int, UINT)>("StandIn_GetMute")(mixer, line); }

int QVAuMixerScene::Volume(int mixer, UINT line) const { return Get<int (*)(int, UINT)>("StandIn_GetVolume")(mixer, line); }

HRESULT QVAuMixerScene::SetMuteOutside(int mixer, UINT line, int mute) {
    return Get<HRESULT (*)(int, UINT, int)>("StandIn_SetMute")(mixer, line, mute);
}

HRESULT QVAuMixerScene::SetVolumeOutside(int mixer, UINT line, UINT volume) {
    return Get<HRESULT (*)(int, UINT, UINT)>("StandIn_SetVolume")(mixer, line, volume);
}

bool QVAuMixerScene::FireMute(int mixer, UINT a, UINT b, UINT line, UINT value) {
    return Get<BOOL (*)(int, UINT, UINT, UINT, UINT)>("StandIn_FireMute")(mixer, a, b, line, value) != FALSE;
}

bool QVAuMixerScene::FireVolume(int mixer, UINT a, UINT b, UINT line, UINT value) {
    return Get<BOOL (*)(int, UINT, UINT, UINT, UINT)>("StandIn_FireVolume")(mixer, a, b, line, value) != FALSE;
}

std::vector<std::string> QVAuMixerScene::Calls() {
    std::vector<std::string> calls;
    for (const std::string& line : Log()) {
        if (!IsNotice(line)) calls.push_back(line);
    }
    return calls;
}

}  // namespace rf::test
