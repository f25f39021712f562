// Helpers of the shared-dialog tests: a stand-in for the Explorer dialog in front of a file
// dialog object, and selecting files in the real dialog's list.
#pragma once

#include "tests/support/ExplorerDialog.h"

#include <afxdlgs.h>

#include <commctrl.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace rf::test {

inline std::wstring Str(const CString& s) { return std::wstring(s.GetString(), static_cast<size_t>(s.GetLength())); }

// Answers CDM_GETSPEC and CDM_GETFOLDERPATH with the texts below as the Explorer dialog does
// (the text copied as far as the buffer holds it, the answer its length with the terminator),
// and holds a child window that a file dialog object stands for while Hold runs.
class FakeExplorer {
public:
    explicit FakeExplorer(bool withNameBox = true) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &FakeExplorer::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"RfFakeExplorer";
        ::RegisterClassW(&wc);  // already there for the second stand-in
        m_hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                   nullptr);
        ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        if (withNameBox)
            ::CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 1, 1, m_hwnd, reinterpret_cast<HMENU>(cmb13),
                              wc.hInstance, nullptr);
        m_child = ::CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 1, 1, m_hwnd, reinterpret_cast<HMENU>(0x7001),
                                    wc.hInstance, nullptr);
    }
    ~FakeExplorer() { ::DestroyWindow(m_hwnd); }
    FakeExplorer(const FakeExplorer&) = delete;
    FakeExplorer& operator=(const FakeExplorer&) = delete;

    // Runs f while dialog stands for the child window, as during a real run.
    template <class F>
    void Hold(CWnd& dialog, F f) {
        ASSERT_TRUE(dialog.Attach(m_child));
        f();
        dialog.Detach();
    }

    std::wstring spec;
    std::wstring folder;
    std::optional<LRESULT> specAnswer;   // CDM_GETSPEC answers this instead (the text still copied)
    WPARAM lastSpecSize = 0;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<FakeExplorer*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && (msg == CDM_GETSPEC || msg == CDM_GETFOLDERPATH)) {
            const std::wstring& text = msg == CDM_GETSPEC ? self->spec : self->folder;
            if (msg == CDM_GETSPEC) self->lastSpecSize = wParam;
            auto* out = reinterpret_cast<wchar_t*>(lParam);
            if (out && wParam > 0) {
                const size_t n = std::min(static_cast<size_t>(wParam) - 1, text.size());
                std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), out);
                out[n] = L'\0';
            }
            if (msg == CDM_GETSPEC && self->specAnswer) return *self->specAnswer;
            return static_cast<LRESULT>(text.size() + 1);
        }
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    HWND m_hwnd = nullptr;
    HWND m_child = nullptr;
};

}  // namespace rf::test
