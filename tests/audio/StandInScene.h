// What the mixer libraries' scenes share: the stand-in loaded from beside the test program (where
// the mixer finds it too), the scene exports both libraries have, and the log the library hands
// its lines to, which lives in the test program so that it survives the library's unloading.
// Each scene (Scene, the class deriving from this) has a log of its own.
#pragma once

#include "platform/base/Unique.h"

#include <windows.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace rf::test {

template <class Scene>
class StandInScene {
public:
    StandInScene(const StandInScene&) = delete;
    StandInScene& operator=(const StandInScene&) = delete;

    bool IsLoaded() const { return static_cast<bool>(m_module); }
    // A new scene: the library's own reset, and an empty log.
    void Reset() {
        Get<void (*)()>("StandIn_Reset")();
        ClearLog();
    }
    // Gives up the test's reference: the library goes when the mixer frees it. The StandIn_*
    // calls work only while the mixer still holds it.
    void ReleaseReference() { m_module.reset(); }

    // Waits (at most 10 s) until the library's thread has delivered every notice.
    bool WaitIdle() { return Get<BOOL (*)(DWORD)>("StandIn_WaitIdle")(10000) != FALSE; }
    void SetResult(int position, HRESULT hr) { Get<void (*)(int, HRESULT)>("StandIn_SetResult")(position, hr); }
    bool SetExportResult(const char* name, HRESULT hr) {
        return Get<BOOL (*)(const char*, HRESULT)>("StandIn_SetExportResult")(name, hr) != FALSE;
    }
    bool HideExport(const char* name) { return Get<BOOL (*)(const char*)>("StandIn_HideExport")(name) != FALSE; }

    // Every line logged since the last ClearLog, in order.
    static std::vector<std::string> Log() {
        std::lock_guard<std::mutex> lock(TheLog().lock);
        return TheLog().lines;
    }
    static void ClearLog() {
        std::lock_guard<std::mutex> lock(TheLog().lock);
        TheLog().lines.clear();
    }
    // How many calls of positions the module never uses were logged since the scene was made.
    static int UnexpectedCalls() {
        std::lock_guard<std::mutex> lock(TheLog().lock);
        return TheLog().unexpected;
    }
    static bool Logged(const std::string& line) {
        for (const std::string& entry : Log()) {
            if (entry == line) return true;
        }
        return false;
    }

    // Where the library's lines go, from the test's thread and the library's.
    static void Sink(const char* line) {
        std::lock_guard<std::mutex> lock(TheLog().lock);
        TheLog().lines.emplace_back(line);
        if (strstr(line, "unexpected slot")) ++TheLog().unexpected;
    }

protected:
    // Loads the library fileName beside the program; the test keeps one reference.
    explicit StandInScene(const wchar_t* fileName) {
        m_module.reset(::LoadLibraryW(BesideProgram(fileName).c_str()));
        m_handle = m_module.get();
    }
    ~StandInScene() = default;

    static void ForgetUnexpectedCalls() {
        std::lock_guard<std::mutex> lock(TheLog().lock);
        TheLog().unexpected = 0;
    }

    template <class Fn> Fn Get(const char* name) const {
        return reinterpret_cast<Fn>(::GetProcAddress(m_handle, name));
    }

private:
    struct SceneLog {
        std::mutex lock;
        std::vector<std::string> lines;
        int unexpected = 0;  // never cleared by ClearLog
    };
    static SceneLog& TheLog() {
        static SceneLog log;
        return log;
    }

    static std::wstring BesideProgram(const wchar_t* name) {
        wchar_t exe[MAX_PATH];
        const DWORD n = ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring path(exe, n);
        return path.substr(0, path.find_last_of(L'\\') + 1) + name;
    }

    rf::UniqueModule m_module;
    HMODULE m_handle = nullptr;  // stays usable after ReleaseReference while the mixer holds it
};

}  // namespace rf::test
