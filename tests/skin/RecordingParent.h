// A parent window of the layer for the list and room tests: every message it receives is noted
// (WM_NOTIFY with its code), then handled as any CWnd would, so notifications still reach the
// child's reflected handlers.
#pragma once

#include <afxwin.h>

#include <commctrl.h>

#include <vector>

namespace rf::test {

class CRecordingParent : public CWnd {
public:
    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        UINT code;   // WM_NOTIFY only
    };

    // A shown pop-up of the layer's plain class at (x, y), never activated.
    BOOL CreateParent(int x, int y, int width, int height) {
        if (!CreateEx(WS_EX_NOACTIVATE, AfxRegisterWndClass(CS_DBLCLKS), L"parent", WS_POPUP | WS_CLIPCHILDREN, x, y,
                      width, height, nullptr, nullptr))
            return FALSE;
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        return TRUE;
    }

    // The messages with these numbers, in arrival order.
    std::vector<Received> Of(std::initializer_list<UINT> messages) const {
        std::vector<Received> found;
        for (const Received& r : log)
            for (UINT m : messages)
                if (r.message == m) found.push_back(r);
        return found;
    }
    int Count(UINT message) const { return static_cast<int>(Of({message}).size()); }
    int NotifyCount(UINT code) const {
        int n = 0;
        for (const Received& r : log) n += r.message == WM_NOTIFY && r.code == code;
        return n;
    }

    std::vector<Received> log;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        UINT code = 0;
        if (message == WM_NOTIFY && lParam) code = reinterpret_cast<const NMHDR*>(lParam)->code;
        log.push_back({message, wParam, lParam, code});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace rf::test
