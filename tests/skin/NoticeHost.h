// A ControlHost that keeps the notifications the sliders and the bitmap container send it, with
// their parameters (and the container's text, copied while it is valid).
#pragma once

#include "skin/SliderMessages.h"
#include "skin/WinContainer.h"
#include "tests/skin/ControlHost.h"

#include <string>
#include <vector>

namespace rf::test {

class NoticeHost : public ControlHost {
public:
    using ControlHost::ControlHost;

    struct Notice {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::wstring text;   // WM_SKIN_NOTIFY only
    };
    std::vector<Notice> notices;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SLIDER_POS || message == WM_SLIDER_MARK) {
            notices.push_back({message, wParam, lParam, {}});
            return 0;
        }
        if (message == WM_SKIN_NOTIFY) {
            notices.push_back({message, wParam, lParam, wParam ? reinterpret_cast<const wchar_t*>(wParam) : L""});
            return 0;
        }
        return ControlHost::WindowProc(message, wParam, lParam);
    }
};

}  // namespace rf::test
