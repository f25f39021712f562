/*
 * Checks typed or stored text as an http or https address, completes it when the scheme is
 * missing, and opens it through the shell. Opening goes through ToWebAddress, which ends in
 * IsWebAddress, so only text that passed both reaches the Execute pointer. The host comparison
 * starts from the same check.
 */
#include "core/WebAddress.h"

#include <wininet.h>

#include <cwchar>
#include <cwctype>

WebAddressShell g_webAddressShell = {&::ShellExecuteExW};

namespace {

bool StartsWithNoCase(const CString& text, LPCWSTR prefix) {
    const int length = static_cast<int>(wcslen(prefix));
    return text.GetLength() >= length && text.Left(length).CompareNoCase(prefix) == 0;
}

}  // namespace

bool IsWebAddress(LPCWSTR address) {
    if (!address) return false;
    // Counting stops one past the limit, enough to tell that a text is too long without reading
    // all of it.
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
    // A null pointer with a nonzero length asks InternetCrackUrl for a pointer into address
    // instead of a copy. Such a part has no terminator of its own, so its length must be used with
    // it.
    parts.dwSchemeLength = 1;
    parts.dwHostNameLength = 1;
    if (!::InternetCrackUrlW(address, static_cast<DWORD>(length), 0, &parts)) return false;
    if (parts.nScheme != (http ? INTERNET_SCHEME_HTTP : INTERNET_SCHEME_HTTPS)) return false;
    return parts.lpszHostName && parts.dwHostNameLength > 0;
}

bool IsAddressOnHost(LPCWSTR address, LPCWSTR server) {
    if (!server || !IsWebAddress(address)) return false;
    CString host(server);
    const int scheme = host.Find(L"://");
    if (scheme >= 0) host = host.Mid(scheme + 3);
    const int end = host.FindOneOf(L"/:?#");
    if (end >= 0) host = host.Left(end);
    if (host.IsEmpty()) return false;
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.dwHostNameLength = 1;
    if (!::InternetCrackUrlW(address, 0, 0, &parts) || !parts.lpszHostName) return false;
    return CString(parts.lpszHostName, static_cast<int>(parts.dwHostNameLength)).CompareNoCase(host) == 0;
}

CString ToWebAddress(LPCWSTR address) {
    if (!address) return CString();
    const CString text(address);
    if (text.IsEmpty()) return CString();
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t ch = text[i];
        if (ch <= L' ' || ch == 0x7F || ch == L'"') return CString();
    }
    if (StartsWithNoCase(text, L"http://") || StartsWithNoCase(text, L"https://"))
        return IsWebAddress(text) ? text : CString();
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
        // A colon behind one of these belongs to the path or query, so "host/a:b" is accepted.
        if (ch == L'/' || ch == L'?' || ch == L'#' || ch == L'\\') break;
    }
    if (colon >= 0) {
        int digits = 0;
        int i = colon + 1;
        for (; i < text.GetLength() && std::iswdigit(text[i]); ++i) ++digits;
        const bool port = digits > 0 && (i == text.GetLength() || text[i] == L'/' || text[i] == L'?' || text[i] == L'#');
        // "host:8080/x" passes as a port, while "mailto:me" has no digits and is refused. A single
        // letter before the colon counts as a drive even when digits follow, as in "C:1".
        if (colon == 1 || !port) return CString();
    }
    // The length limit applies with the added prefix included.
    const CString web = L"http://" + text;
    return IsWebAddress(web) ? web : CString();
}

BOOL OpenWebAddress(HWND owner, LPCWSTR address, HINSTANCE instance) {
    const CString url = ToWebAddress(address);
    if (url.IsEmpty() || !g_webAddressShell.Execute) return FALSE;
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = 0;
    info.hwnd = owner;
    info.lpVerb = L"Open";
    // The shell would also start a program or document named here, which is why lpFile takes the
    // checked url and not address. The pointer stays valid because url lives until the call
    // returns.
    info.lpFile = url;
    info.lpParameters = nullptr;
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOWNORMAL;
    info.hInstApp = instance;
    return g_webAddressShell.Execute(&info);
}
