// The call log of a scene-setting stand-in library: one line a call, handed to the test's sink on
// the thread that made it. The sink is set and called under the library's state lock, so a sink
// that was replaced is never called again.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace rf::standin {

class SceneLog {
public:
    // At DLL_PROCESS_ATTACH, with the library's state lock (already initialised).
    void Init(CRITICAL_SECTION* state) { m_state = state; }

    // null: no sink.
    void SetSink(void (*sink)(const char* line)) {
        EnterCriticalSection(m_state);
        m_sink = sink;
        LeaveCriticalSection(m_state);
    }

    void Write(const std::string& line) {
        EnterCriticalSection(m_state);
        if (m_sink) m_sink(line.c_str());
        LeaveCriticalSection(m_state);
    }

private:
    CRITICAL_SECTION* m_state = nullptr;
    void (*m_sink)(const char*) = nullptr;
};

// A log line's text, cut at 511 bytes.
inline std::string Format(const char* format, ...) {
    char buf[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    return buf;
}

}  // namespace rf::standin
