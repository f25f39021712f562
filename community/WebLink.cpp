/*
 * Lets an address reach the shell only after its length, characters, scheme and host have passed
 * IsWebAddress.
 */
#include "community/WebLink.h"

#include <shellapi.h>
#include <wininet.h>

#include <cwchar>

WebLinkShell g_webLinkShell = {&::ShellExecuteExW};

bool IsWebAddress(LPCWSTR address) {
    if (!address) return false;
    // Counting stops one past the limit, so a result of 2084 means too long, whatever the real
    // length.
    const size_t length = wcsnlen(address, kMaxWebAddressChars + 1);
    if (length == 0 || length > kMaxWebAddressChars) return false;
    for (size_t i = 0; i < length; ++i) {
        const wchar_t c = address[i];
        if (c <= L' ' || c == 0x7F || c == L'"') return false;
    }
    // The scheme as written: InternetCrackUrl also reads "http:host" and other short forms.
    const bool http = _wcsnicmp(address, L"http://", 7) == 0;
    const bool https = _wcsnicmp(address, L"https://", 8) == 0;
    if (!http && !https) return false;
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    // A non-zero length with a null pointer asks InternetCrackUrlW for a pointer into address;
    // without it the host would not be reported.
    parts.dwSchemeLength = 1;
    parts.dwHostNameLength = 1;
    if (!::InternetCrackUrlW(address, static_cast<DWORD>(length), 0, &parts)) return false;
    // The parser has to agree with the prefix test above.
    if (parts.nScheme != (http ? INTERNET_SCHEME_HTTP : INTERNET_SCHEME_HTTPS)) return false;
    return parts.lpszHostName && parts.dwHostNameLength > 0;
}

BOOL OpenWebAddress(HWND owner, LPCWSTR verb, LPCWSTR address) {
    if (!IsWebAddress(address)) return FALSE;
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.hwnd = owner;
    info.lpVerb = verb;
    info.lpFile = address;
    info.lpParameters = nullptr;
    info.nShow = SW_SHOWNORMAL;
    return g_webLinkShell.shellExecuteEx(&info);
}
