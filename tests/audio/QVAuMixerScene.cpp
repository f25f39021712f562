#include "tests/audio/QVAuMixerScene.h"

#include <cstring>
#include <mutex>

namespace rf::test {

namespace {

// Filled from the test's thread and the library's.
std::mutex g_logLock;
std::vector<std::string> g_log;
int g_unexpected;  // calls of positions the module has no business calling, never cleared by ClearLog

void Sink(const char* line) {
    std::lock_guard<std::mutex> lock(g_logLock);
    g_log.emplace_back(line);
    if (strstr(line, "unexpected slot")) ++g_unexpected;
}

std::wstring BesideProgram(const wchar_t* name) {
    wchar_t exe[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe, n);
    return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

bool IsNotice(const std::string& line) {
    return line.find(":mute(") != std::string::npos || line.find(":volume(") != std::string::npos;
}

}  // namespace

QVAuMixerScene::QVAuMixerScene() {
    m_module.reset(::LoadLibraryW(BesideProgram(L"QVAuMixer.dll").c_str()));
    m_handle = m_module.get();
    if (!m_module) return;
    Get<void (*)()>("StandIn_Reset")();
    Get<void (*)(void (*)(const char*))>("StandIn_SetLogSink")(&Sink);
    ClearLog();
    std::lock_guard<std::mutex> lock(g_logLock);
    g_unexpected = 0;
}

QVAuMixerScene::~QVAuMixerScene() {
    if (m_module) {
        Get<void (*)()>("StandIn_Reset")();
        Get<void (*)(void (*)(const char*))>("StandIn_SetLogSink")(nullptr);
    }
}

void QVAuMixerScene::Reset() {
    Get<void (*)()>("StandIn_Reset")();
    ClearLog();
}

void QVAuMixerScene::ReleaseReference() { m_module.reset(); }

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

bool QVAuMixerScene::WaitIdle() { return Get<BOOL (*)(DWORD)>("StandIn_WaitIdle")(10000) != FALSE; }

void QVAuMixerScene::SetResult(int position, HRESULT hr) { Get<void (*)(int, HRESULT)>("StandIn_SetResult")(position, hr); }

bool QVAuMixerScene::SetExportResult(const char* name, HRESULT hr) {
    return Get<BOOL (*)(const char*, HRESULT)>("StandIn_SetExportResult")(name, hr) != FALSE;
}

bool QVAuMixerScene::HideExport(const char* name) {
    return Get<BOOL (*)(const char*)>("StandIn_HideExport")(name) != FALSE;
}

std::vector<std::string> QVAuMixerScene::Log() {
    std::lock_guard<std::mutex> lock(g_logLock);
    return g_log;
}

std::vector<std::string> QVAuMixerScene::Calls() {
    std::vector<std::string> calls;
    for (const std::string& line : Log()) {
        if (!IsNotice(line)) calls.push_back(line);
    }
    return calls;
}

int QVAuMixerScene::UnexpectedCalls() {
    std::lock_guard<std::mutex> lock(g_logLock);
    return g_unexpected;
}

void QVAuMixerScene::ClearLog() {
    std::lock_guard<std::mutex> lock(g_logLock);
    g_log.clear();
}

bool QVAuMixerScene::Logged(const std::string& line) {
    for (const std::string& entry : Log()) {
        if (entry == line) return true;
    }
    return false;
}

}  // namespace rf::test
