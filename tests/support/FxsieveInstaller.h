// For tests that install template packages through the installer stand-in (host/fxsieve): where
// the build put it (the test target defines RF_FXSIEVE_EXE), naming it under the machine's
// Quillshare key as the host does (lock "fxsieve"), and reading the log it appends each run's
// parameters to (RF_FXSIEVE_LOG).
#pragma once

#include <windows.h>

#include "core/SettingsKey.h"
#include "host/fxsieve/QsmPackage.h"
#include "platform/base/Unique.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace rf::test {

#ifdef RF_FXSIEVE_EXE
inline std::wstring FxsieveStandInPath() {
    std::wstring path = RF_FXSIEVE_EXE;
    for (wchar_t& ch : path)
        if (ch == L'/') ch = L'\\';
    return path;
}
#endif

// The machine's "Fxsieve" value; tests delete it at the end.
inline void SetFxsieveInstaller(const std::wstring& path) {
    UniqueHKey key;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, GetQuillshareRegistryKey(), 0, nullptr, 0,
                                               KEY_SET_VALUE, nullptr, key.put(), nullptr));
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExW(key.get(), L"Fxsieve", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                                              static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))));
}

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFileText(const std::wstring& path) {
    std::string text;
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    if (!file) return text;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read);
    return text;
}

// An ASCII path as the log's UTF-8 spells it.
inline std::string NarrowAscii(const std::wstring& text) {
    std::string out;
    for (wchar_t ch : text) out += static_cast<char>(ch);
    return out;
}

// The host's window as the installer finds it: a top-level window of the installer's class.
// reported gets the template path of each report (and answers it); other gets every other message
// posted to it with WM_APP or above (a test's own requests to itself).
class FxsieveHost {
public:
    FxsieveHost(std::function<void(const std::wstring&)> reported, std::function<void(UINT)> other)
        : m_reported(std::move(reported)), m_other(std::move(other)) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = rf::fxsieve::kHostWindowClass;
        ::RegisterClassW(&wc);
        m_hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"host", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                   wc.hInstance, nullptr);
        if (m_hwnd) ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~FxsieveHost() {
        if (m_hwnd) ::DestroyWindow(m_hwnd);
    }
    FxsieveHost(const FxsieveHost&) = delete;
    FxsieveHost& operator=(const FxsieveHost&) = delete;
    HWND hwnd() const { return m_hwnd; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<FxsieveHost*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && message == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (!data || data->dwData != rf::fxsieve::kImportedCode || data->cbData < sizeof(wchar_t)) return FALSE;
            const std::wstring path(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t) - 1);
            if (self->m_reported) self->m_reported(path);
            return TRUE;
        }
        if (self && message >= WM_APP && message <= 0xBFFF) {
            if (self->m_other) self->m_other(message);
            return 0;
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }

    std::function<void(const std::wstring&)> m_reported;
    std::function<void(UINT)> m_other;
    HWND m_hwnd = nullptr;
};

}  // namespace rf::test
