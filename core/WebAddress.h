// Opening an address of the online services in the user's web browser. The address comes from a
// host service or a page, so it is outside input: handed to the shell as it stands, a file path
// would start a program and another scheme whatever the machine registered for it. Only web
// pages are opened. UI thread.
#pragma once

#include <afx.h>

#include <shellapi.h>

// The shell start, replaced by tests so that they see what would open without a browser.
// Default: ::ShellExecuteExW.
struct WebAddressShell {
    BOOL (*Execute)(SHELLEXECUTEINFOW* info);
};
extern WebAddressShell g_webAddressShell;

// The address as it is opened: one that starts with "http://" or "https://" (any case) as it
// stands, one without any scheme ("www.example.com/menus", "host:8080/x") with "http://" in
// front. Empty, meaning nothing is opened, for an empty text, a path ("C:\x.exe", "\\server\x",
// "/x"), any other scheme, or a text with blanks, control characters or quotes.
CString ToWebAddress(LPCWSTR address);

// Opens ToWebAddress(address) through the shell: no mask flags, the owner window, verb "Open", no
// parameters or folder, SW_SHOWNORMAL, the instance. FALSE when there is nothing to open or the
// shell refused.
BOOL OpenWebAddress(HWND owner, LPCWSTR address, HINSTANCE instance);
