// Helpers for the afx window tests: a message pump, a call log and a plain host window.
#pragma once

#include <afxwin.h>

#include "AfxTestSupport.h"

#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
inline void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }
inline void PrintTo(const CSize& s, std::ostream* os) { *os << "(" << s.cx << "x" << s.cy << ")"; }

// Dispatches what is queued for this thread (up to a time limit when waiting for a condition).
template <class Done>
bool PumpUntil(Done done, DWORD timeoutMs = 2000) {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        MSG m;
        while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessageW(&m);
        }
        if (done()) return true;
        if (::GetTickCount64() >= end) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}
inline void Pump() {
    PumpUntil([] { return true; }, 0);
}

// What handlers saw, one line per call.
class CallLog {
public:
    template <class... A>
    void Add(const char* format, const A&... args) {
        char line[256];
        std::snprintf(line, sizeof(line), format, args...);
        m_lines.push_back(line);
    }
    std::string Joined() const {
        std::string s;
        for (const std::string& l : m_lines) {
            if (!s.empty()) s += " | ";
            s += l;
        }
        return s;
    }
    void Clear() { m_lines.clear(); }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
};

// A hidden top-level window of the layer's plain class, for children to live in.
class CHostWnd : public CWnd {
public:
    BOOL CreateHost(DWORD style = WS_OVERLAPPEDWINDOW) {
        return CreateEx(0, AfxRegisterWndClass(0), L"host", style, 0, 0, 400, 300, nullptr, nullptr);
    }
};

inline HWND CreateForeignChild(HWND parent, LPCWSTR cls, int id, DWORD style = 0) {
    return ::CreateWindowExW(0, cls, L"foreign", WS_CHILD | WS_VISIBLE | style, 0, 0, 50, 20, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}
