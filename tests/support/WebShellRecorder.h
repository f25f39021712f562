// The shell start of core/WebAddress.h (g_webAddressShell) replaced for as long as the object
// lives: every start is written down in rf::test::g_shellCalls (emptied when the object is made);
// with forward it then goes on to the real ShellExecuteExW (where rf::test::BrowserRecorder sees
// it arrive), otherwise nothing is started. One object at a time.
#pragma once

#include "core/WebAddress.h"

#include <string>
#include <vector>

namespace rf::test {

struct ShellCall {
    HWND owner;
    std::wstring verb, file;
    bool parameters;
    int show;
    ULONG mask;
};
inline std::vector<ShellCall> g_shellCalls;

class WebShellRecorder {
public:
    explicit WebShellRecorder(bool forward = false) : m_saved(g_webAddressShell) {
        g_shellCalls.clear();
        s_forward = forward;
        g_webAddressShell.Execute = &Record;
    }
    ~WebShellRecorder() { g_webAddressShell = m_saved; }
    WebShellRecorder(const WebShellRecorder&) = delete;
    WebShellRecorder& operator=(const WebShellRecorder&) = delete;

private:
    static BOOL Record(SHELLEXECUTEINFOW* info) {
        g_shellCalls.push_back({info->hwnd, info->lpVerb ? info->lpVerb : L"", info->lpFile ? info->lpFile : L"",
                                info->lpParameters != nullptr, info->nShow, info->fMask});
        return s_forward ? ::ShellExecuteExW(info) : TRUE;
    }
    inline static bool s_forward = false;
    WebAddressShell m_saved;
};

}  // namespace rf::test
