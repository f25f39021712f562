// Opening a web address that came from outside (a template's page link, a service page's new
// window) in the user's browser. Only an absolute http or https address with a host is opened:
// a file: address, a UNC or program path, or anything else the shell would run opens nothing.
#pragma once

#include <windows.h>
#include <shellapi.h>

// How the shell is asked to open an address; tests record the call (and may pass it on to the
// real shell, which the test browser answers).
struct WebLinkShell {
    BOOL(WINAPI* shellExecuteEx)(SHELLEXECUTEINFOW* info);
};
extern WebLinkShell g_webLinkShell;

// Longest address taken (INTERNET_MAX_URL_LENGTH): a longer one is no address of the service's.
constexpr size_t kMaxWebAddressChars = 2083;

// True for an absolute "http://" or "https://" address (either case) that InternetCrackUrl takes,
// with a host name and without white space, control characters or double quotes (which would
// let the address end early on the browser's command line).
bool IsWebAddress(LPCWSTR address);

// Opens a web address through ShellExecuteExW: the given verb, owner window, no parameters, shown
// normally. FALSE, asking nothing of the shell, for an address that is not a web address, and
// when the shell fails.
BOOL OpenWebAddress(HWND owner, LPCWSTR verb, LPCWSTR address);
