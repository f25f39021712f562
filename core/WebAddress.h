// Opening an address of the online services in the user's web browser. The address comes from a
// host service, a template or a service page, so it is outside input: handed to the shell as it
// stands, a file path would start a program and another scheme whatever the machine registered
// for it. Only web pages are opened. UI thread.
#pragma once

#include <afx.h>

#include <shellapi.h>

// The shell start, replaced by tests so that they see what would open without a browser.
// Default: ::ShellExecuteExW.
struct WebAddressShell {
    BOOL (*Execute)(SHELLEXECUTEINFOW* info);
};
extern WebAddressShell g_webAddressShell;

// Longest address taken: the host's answers come in buffers of 4,096 characters, and a longer
// text is no address of the services'.
constexpr size_t kMaxWebAddressChars = 4095;

// True for an absolute "http://" or "https://" address (either case) that InternetCrackUrl takes,
// with a host name and without blanks, control characters or double quotes (a quote would end
// the address early on the browser's command line and add arguments).
bool IsWebAddress(LPCWSTR address);

// True when address is an IsWebAddress whose host name is server's (either case). server is a
// bare host name ("pages.example.test") or an address with a scheme, port or path; an empty
// server matches nothing.
bool IsAddressOnHost(LPCWSTR address, LPCWSTR server);

// The address as it is opened: one that starts with "http://" or "https://" as it stands, one
// without any scheme ("www.example.com/menus", "host:8080/x") with "http://" in front, as the
// services' pages write them. Empty, meaning nothing is opened, for an empty text, a path
// ("C:\x.exe", "\\server\x", "/x"), any other scheme, or when the result is no IsWebAddress.
CString ToWebAddress(LPCWSTR address);

// Opens ToWebAddress(address) through the shell: no mask flags, the owner window, verb "Open", no
// parameters or folder, SW_SHOWNORMAL, the instance. FALSE, asking nothing of the shell, when
// there is nothing to open; the shell's answer otherwise.
BOOL OpenWebAddress(HWND owner, LPCWSTR address, HINSTANCE instance = nullptr);
