// WebStorageClient: sign-in to the online web-storage service through its HTTP interface (the
// ".slapi" methods of version 1.4), keeping the session token and the authentication ticket the
// service hands out. Two ways in: Login with user name and password, or the browser login
// (RequestAuthTicket opens the service's login page with a new ticket; once the user has signed
// in there, GetSessionToken exchanges the ticket for a session token). Nothing in the module
// starts it yet.
//
// The service is configuration, never built in: under the community key (GetQuillshareRegistryKey,
// the user's, else the machine's) "WebStorageHost" names the interface's host (read into
// g_strWebStorageHost when the module loads), "WebStorageLoginHost" the login page's host, and
// "WebStorageLicense" holds the licence, protected for the user (StringRegEx); "WebStorageAppKey"
// is the application key, "Framewright" when not set. Without host or licence nothing is sent.
// Requests are plain HTTP GETs on port 80 through WinINet's preconfigured proxy; every query
// value is percent-encoded (UTF-8). No credential reaches a trace.
#pragma once

#include <afx.h>
#include <windows.h>

extern const WCHAR kWebStorageHostValue[];
extern const WCHAR kWebStorageLoginHostValue[];
extern const WCHAR kWebStorageLicenseValue[];
extern const WCHAR kWebStorageAppKeyValue[];

// The interface's host from the configuration; empty when none is set.
CString ReadWebStorageHost();
// The interface's host the client talks to, read from the configuration when the module loads.
extern CString g_strWebStorageHost;

// How the login page is opened (the shell's "open" of its address); tests replace it where no
// browser may start.
struct WebStorageShell {
    HINSTANCE(WINAPI* shellExecute)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
};
extern WebStorageShell g_webStorageShell;

class WebStorageClient {
public:
    // A reply larger than this is not the service's: the call fails.
    static constexpr size_t kMaxReplyBytes = 1u << 20;
    // A longer session token or ticket is not taken (it goes into every later request's query,
    // and no server takes a query of megabytes): the reply counts as one without that element.
    static constexpr int kMaxCredentialChars = 4096;

    WebStorageClient() = default;
    WebStorageClient(const WebStorageClient&) = delete;
    WebStorageClient& operator=(const WebStorageClient&) = delete;

    // Login.slapi. 1 when the reply carried both a session token and a ticket, else 0; a reply
    // with a session token but no ticket has replaced the session token all the same.
    int Login(const CString& userName, const CString& password);
    // GetAuthTicket.slapi, then the login page with the new ticket in the user's browser. 1 when
    // a ticket came (whatever the shell made of the page), else 0. Needs the login host too.
    int RequestAuthTicket();
    // GetSessionToken.slapi for the held ticket; 1 when the reply carried a session token.
    int GetSessionToken();

    // What the last replies that carried them gave; empty before. Never traced or stored.
    const CString& GetHeldSessionToken() const { return m_strSessionToken; }
    const CString& GetHeldAuthTicket() const { return m_strAuthTicket; }

private:
    CString m_strSessionToken;
    CString m_strAuthTicket;
};
