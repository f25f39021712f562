#include "core/WebAddress.h"

#include <cwctype>

WebAddressShell g_webAddressShell = {&::ShellExecuteExW};

namespace {

bool StartsWithNoCase(const CString& text, LPCWSTR prefix) {
    const int length = static_cast<int>(wcslen(prefix));
    return text.GetLength() >= length && text.Left(length).CompareNoCase(prefix) == 0;
}

}  // namespace

CString ToWebAddress(LPCWSTR address) {
    if (!address) return CString();
    const CString text(address);
    if (text.IsEmpty()) return CString();
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t ch = text[i];
        if (ch <= L' ' || ch == 0x7F || ch == L'"') return CString();
    }
    if (StartsWithNoCase(text, L"http://") || StartsWithNoCase(text, L"https://")) return text;
    if (text[0] == L'\\' || text[0] == L'/') return CString();

    // A ':' ahead of any '/', '?' or '#' ends a scheme ("mailto:", "file:", a drive "C:"),
    // unless only digits follow it: that is a host's port.
    int colon = -1;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t ch = text[i];
        if (ch == L':') {
            colon = i;
            break;
        }
        if (ch == L'/' || ch == L'?' || ch == L'#' || ch == L'\\') break;
    }
    if (colon >= 0) {
        int digits = 0;
        int i = colon + 1;
        for (; i < text.GetLength() && std::iswdigit(text[i]); ++i) ++digits;
        const bool port = digits > 0 && (i == text.GetLength() || text[i] == L'/' || text[i] == L'?' || text[i] == L'#');
        if (colon == 1 || !port) return CString();
    }
    return L"http://" + text;
}

BOOL OpenWebAddress(HWND owner, LPCWSTR address, HINSTANCE instance) {
    const CString url = ToWebAddress(address);
    if (url.IsEmpty() || !g_webAddressShell.Execute) return FALSE;
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = 0;
    info.hwnd = owner;
    info.lpVerb = L"Open";
    info.lpFile = url;
    info.lpParameters = nullptr;
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOWNORMAL;
    info.hInstApp = instance;
    return g_webAddressShell.Execute(&info);
}
