// What the module opens in the web browser: web pages only, an address without a scheme as an
// http page, and nothing that the shell would run as a program or hand to another handler.
#include "core/WebAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WebAddress, OnlyWebPagesOpenAndABareHostIsAnHttpPage) {
    // An empty result means refused. A colon followed by digits is taken as a port, so
    // localhost:8080 becomes a page, while C:\x.exe, c:x.exe and host:/x are turned down. A space,
    // tab or quote spoils an address even with an http scheme.
    struct Case {
        const wchar_t* address;
        const wchar_t* opened;
    } cases[] = {
        {L"http://localhost/menus", L"http://localhost/menus"},
        {L"HTTPS://example.test/a?b=c", L"HTTPS://example.test/a?b=c"},
        {L"example.test/menus", L"http://example.test/menus"},
        {L"localhost:8080/menus", L"http://localhost:8080/menus"},
        {L"localhost:8080", L"http://localhost:8080"},
        {L"C:\\x.exe", L""},
        {L"c:x.exe", L""},
        {L"\\\\server\\share\\x.exe", L""},
        {L"/usr/bin/x", L""},
        {L"file:///C:/x.exe", L""},
        {L"mailto:someone@example.test", L""},
        {L"javascript:alert(1)", L""},
        {L"host:/x", L""},
        {L"http://a b", L""},
        {L"http://a\"b", L""},
        {L"http://a\tb", L""},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.opened, ToWebAddress(c.address)) << c.address;
    // Null gives an empty string and not a null pointer, so the result can be used without a
    // check.
    EXPECT_STREQ(L"", ToWebAddress(nullptr));
}

// A shallow copy: its string pointers are the caller's, so only strings that outlive the call may
// be read from it afterwards.
SHELLEXECUTEINFOW g_seen;
int g_starts = 0;
BOOL Record(SHELLEXECUTEINFOW* info) {
    g_seen = *info;
    ++g_starts;
    // Reports success without starting anything, so no browser opens during the test.
    return TRUE;
}

TEST(WebAddress, TheShellIsAskedToOpenThePageOrNothing) {
    // The hook is global. The checks below are EXPECTs, which do not leave the test early, so the
    // line that restores it is reached even after a failure.
    const WebAddressShell saved = g_webAddressShell;
    g_webAddressShell.Execute = &Record;
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    EXPECT_TRUE(OpenWebAddress(nullptr, L"example.test", instance));
    EXPECT_EQ(1, g_starts);
    EXPECT_STREQ(L"Open", g_seen.lpVerb);
    EXPECT_EQ(SW_SHOWNORMAL, g_seen.nShow);
    EXPECT_EQ(0u, g_seen.fMask);
    EXPECT_EQ(instance, g_seen.hInstApp);
    EXPECT_EQ(nullptr, g_seen.lpParameters);
    EXPECT_FALSE(OpenWebAddress(nullptr, L"C:\\x.exe", instance));
    // Still one start: the refused address never got as far as the shell.
    EXPECT_EQ(1, g_starts);
    g_webAddressShell = saved;
}

}  // namespace

TEST(WebAddress, AnAddressIsOnAHostOnlyWithThatHostName) {
    // The server may be a bare name or a whole address, of which the host counts. Case and port
    // are ignored, but the host must match as a whole: pages.test.evil is another host, and in
    // pages.test@evil the part before the @ is a user name. An address without an http or https
    // scheme is on no host, and an empty or null server matches nothing.
    const struct {
        const wchar_t* address;
        const wchar_t* server;
        bool on;
    } cases[] = {
        {L"HTTP://x/QuillShareSignOut?a", L"x", true},
        {L"https://Pages.Test:8080/a", L"pages.test", true},
        {L"http://pages.test/a", L"http://pages.test/servlet", true},
        {L"http://pages.test.evil/a", L"pages.test", false},
        {L"http://evil/pages.test", L"pages.test", false},
        {L"http://pages.test@evil/a", L"pages.test", false},
        {L"pages.test/a", L"pages.test", false},
        {L"file://pages.test/a", L"pages.test", false},
        {L"http://pages.test/a", L"", false},
        {L"http://pages.test/a", nullptr, false},
        {nullptr, L"pages.test", false},
    };
    // The message narrows the address one character at a time, which is enough for the ASCII texts
    // above, and keeps null away from wcslen.
    for (const auto& c : cases)
        EXPECT_EQ(c.on, IsAddressOnHost(c.address, c.server))
            << (c.address ? std::string(c.address, c.address + wcslen(c.address)) : "null");
}
