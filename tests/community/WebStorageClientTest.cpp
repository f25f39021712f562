// The web-storage client against the service stand-in (tests/support/ServiceStandIn.h), which
// plays "storage.test" behind WinINet's preconfigured proxy, with the recorder registered as the
// browser (tests/support/BrowserRecorder.h). The configuration is the community key's values.
#include <gtest/gtest.h>

#include "community/WebStorageClient.h"
#include "core/SettingsKey.h"
#include "core/StringReg.h"
#include "tests/support/BrowserRecorder.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ServiceStandIn.h"
#include "tests/support/WinInetProxy.h"

#include <cstring>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

namespace {

using rf::test::ServiceStandIn;

const wchar_t kStorageHost[] = L"storage.test";
// The narrow spelling serves the comparison in Requests(), where each recorded request carries its
// host as narrow text.
const char kStorageHostA[] = "storage.test";
const wchar_t kLoginHost[] = L"login.storage.test";
const wchar_t kLicence[] = L"LIC-9";
// Upper bound in milliseconds on a wait for the browser recorder. A page that opens sooner ends
// the wait sooner.
constexpr DWORD kCapMs = 20000;

// These paths select the answer to give in SetAnswer. The expected request lines spell them out
// again, so a changed path has to be changed in both places.
const wchar_t kLoginPath[] = L"/v1.4/Login.slapi";
const wchar_t kTicketPath[] = L"/v1.4/GetAuthTicket.slapi";
const wchar_t kTokenPath[] = L"/v1.4/GetSessionToken.slapi";

// The XML declaration has to be the first thing in the body, so nothing may be put in front of it.
// The response text goes in unescaped: a caller who wants a literal & in a value has to write
// &amp; itself.
std::string Reply(const std::string& response) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<slapi-says><response>" + response +
           "</response></slapi-says>\r\n";
}
std::string Token(const std::string& text) { return "<sessionToken>" + text + "</sessionToken>"; }
std::string Ticket(const std::string& text) { return "<authTicket>" + text + "</authTicket>"; }

// The byte count includes the terminating NUL, as REG_SZ data should: a five-character text is
// stored as (5 + 1) * 2 = 12 bytes.
bool SetValue(HKEY root, const wchar_t* name, const wchar_t* text) {
    return ::RegSetKeyValueW(root, GetQuillshareRegistryKey(), name, REG_SZ, text,
                             static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Every trace line written while it lives (OutputDebugString raises an exception that a
// vectored handler sees before the system's own handler takes it).
class TraceCapture {
public:
    // s_self is set before the handler is registered, because the handler may run as soon as it is
    // in the list and finds its object only through that pointer. The first argument, 1, puts it
    // at the head of the list, ahead of handlers registered earlier.
    TraceCapture() {
        s_self = this;
        m_handler = ::AddVectoredExceptionHandler(1, &Handler);
    }
    // The reverse of the constructor: the handler leaves the list first, then the pointer it uses
    // is cleared.
    ~TraceCapture() {
        ::RemoveVectoredExceptionHandler(m_handler);
        s_self = nullptr;
    }
    // Returns a copy made under the lock, since another thread may trace while a test is looking
    // at the text.
    std::string Text() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_text;
    }

private:
    // Runs for every exception raised in the process while it is registered, so it only records
    // and then passes the exception on. Both print codes are taken; the tests merely search the
    // text, so a line recorded under both does no harm.
    static LONG CALLBACK Handler(EXCEPTION_POINTERS* info) {
        const EXCEPTION_RECORD* record = info->ExceptionRecord;
        constexpr DWORD kPrint = 0x40010006;       // DBG_PRINTEXCEPTION_C
        constexpr DWORD kPrintWide = 0x4001000A;   // DBG_PRINTEXCEPTION_WIDE_C
        // A print exception carries the length in parameter 0 and the text's address in parameter
        // 1, so a record with fewer than two parameters cannot be one.
        if (!s_self || record->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
        std::lock_guard<std::mutex> lock(s_self->m_lock);
        if (record->ExceptionCode == kPrint) {
            // The length may count the terminating NUL. strnlen stops at the NUL or at the length,
            // whichever comes first, so no NUL lands in m_text, where it would sit between lines.
            s_self->m_text.append(reinterpret_cast<const char*>(record->ExceptionInformation[1]),
                                  strnlen(reinterpret_cast<const char*>(record->ExceptionInformation[1]),
                                          record->ExceptionInformation[0]));
        } else if (record->ExceptionCode == kPrintWide) {
            const wchar_t* text = reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]);
            // Non-ASCII characters become '?', which is enough here because the strings searched
            // for are ASCII.
            for (size_t i = 0; i < record->ExceptionInformation[0] && text[i]; ++i)
                s_self->m_text += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }

    // A vectored handler is a plain function without a context argument, so the current object is
    // held in a static. This allows one TraceCapture at a time: a second would take over the
    // pointer, and its destructor would clear it for both.
    static TraceCapture* s_self;
    PVOID m_handler = nullptr;
    std::mutex m_lock;
    std::string m_text;
};
TraceCapture* TraceCapture::s_self = nullptr;

// The shell's "open" replaced by a counter while it lives, where no browser is to start.
class QuietShell {
public:
    // The real table is saved in the initializer list, before the body replaces it. The count
    // restarts here because it is static and would otherwise carry over from an earlier test.
    QuietShell() : m_real(g_webStorageShell) {
        s_opened = 0;
        g_webStorageShell = {&Open};
    }
    // Puts the real shell back, which the browser login test needs: its recorder is reached only
    // when the page is really opened.
    ~QuietShell() { g_webStorageShell = m_real; }
    int Opened() const { return s_opened; }
    void Clear() { s_opened = 0; }

private:
    // ShellExecute reports success with a value above 32, so 42 makes the caller believe that the
    // page opened.
    static HINSTANCE WINAPI Open(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
        ++s_opened;
        return reinterpret_cast<HINSTANCE>(42);
    }
    // Static because Open is called through a plain function pointer and has no object to count
    // in.
    static int s_opened;
    WebStorageShell m_real;
};
int QuietShell::s_opened = 0;

class WebStorageTest : public ::testing::Test {
protected:
    // Settings are cleared in both roots even though Configure clears them too, and a failed
    // ASSERT here keeps the test body from running against a service that did not start.
    void SetUp() override {
        ASSERT_TRUE(m_service.Started()) << m_service.Error();
        ClearSettings();
        ASSERT_TRUE(Configure(kStorageHost, kLoginHost, kLicence));
    }
    // The host global outlives the fixture, so deleting the registry values is not enough: without
    // the Empty() the next user of the global would still see this test's host.
    void TearDown() override {
        ClearSettings();
        g_strWebStorageHost.Empty();
    }

    // Both roots are cleared because the host is also read from HKEY_LOCAL_MACHINE. Results are
    // ignored, since a value that is not there is already in the wanted state.
    static void ClearSettings() {
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
            for (const wchar_t* name :
                 {kWebStorageHostValue, kWebStorageLoginHostValue, kWebStorageLicenseValue, kWebStorageAppKeyValue})
                ::RegDeleteKeyValueW(root, GetQuillshareRegistryKey(), name);
    }
    // The user's configuration (a null text leaves that value out), read as the module reads it
    // when it loads.
    static bool Configure(const wchar_t* host, const wchar_t* loginHost, const wchar_t* licence) {
        // Clearing first is what makes a null argument mean "absent" and not "as the previous call
        // left it".
        ClearSettings();
        bool ok = true;
        // The write stands before "&& ok" so that it is still attempted after an earlier one has
        // failed; the result is true only if all of them worked.
        if (host) ok = SetValue(HKEY_CURRENT_USER, kWebStorageHostValue, host) && ok;
        if (loginHost) ok = SetValue(HKEY_CURRENT_USER, kWebStorageLoginHostValue, loginHost) && ok;
        if (licence) {
            // The licence goes through StringRegEx and not SetValue, because the client accepts it
            // only in the protected form that this class saves.
            StringRegEx value(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), kWebStorageLicenseValue, FALSE);
            ok = value.Set(licence).Save() && ok;
        }
        // The global keeps the host as last read, so it has to be refreshed after the values are
        // written. With a null host it becomes empty.
        g_strWebStorageHost = ReadWebStorageHost();
        return ok;
    }

    // The requests that reached the storage service.
    std::vector<ServiceStandIn::Request> Requests() const {
        // Checks host and port of each request as it collects them. EXPECT is used because ASSERT
        // returns without a value and so cannot stand in a function that returns one.
        std::vector<ServiceStandIn::Request> found;
        for (ServiceStandIn::Request& request : m_service.Requests()) {
            EXPECT_EQ(kStorageHostA, request.host);
            EXPECT_EQ(80, request.port);
            found.push_back(std::move(request));
        }
        return found;
    }
    // Gives an empty string when nothing was sent, so a comparison with an expected line fails
    // with a readable message and back() is not called on an empty vector.
    std::string LastLine() const {
        const auto requests = Requests();
        return requests.empty() ? std::string() : requests.back().Line();
    }

    ServiceStandIn m_service;
};

// One client is used throughout, so the values held from an earlier reply show what a later one
// replaced or left alone. Login answers 1 only when the reply carries both a session token and a
// ticket.
TEST_F(WebStorageTest, LoginSendsEncodedCredentialsAndKeepsWhatTheReplyCarries) {
    WebStorageClient client;
    ASSERT_TRUE(m_service.SetAnswer(kStorageHost, kLoginPath, Reply(Token("ST1") + Ticket("AT1"))));
    EXPECT_EQ(1, client.Login(L"u", L"p&q"));
    EXPECT_EQ("GET /v1.4/Login.slapi?license=LIC-9&appkey=Framewright&user=u&pass=p%26q", LastLine());
    EXPECT_STREQ(L"ST1", client.GetHeldSessionToken());
    EXPECT_STREQ(L"AT1", client.GetHeldAuthTicket());

    // Only a session token: 0, with that token taken all the same.
    ASSERT_TRUE(m_service.SetAnswer(kStorageHost, kLoginPath, Reply(Token("ST2"))));
    EXPECT_EQ(0, client.Login(L"u", L"p&q"));
    EXPECT_STREQ(L"ST2", client.GetHeldSessionToken());
    EXPECT_STREQ(L"AT1", client.GetHeldAuthTicket());

    // Only a ticket, or neither: 0 and nothing taken.
    for (const std::string& response : {Ticket("AT3"), std::string("<error>bad licence</error>")}) {
        ASSERT_TRUE(m_service.SetAnswer(kStorageHost, kLoginPath, Reply(response)));
        EXPECT_EQ(0, client.Login(L"u", L"p"));
        EXPECT_STREQ(L"ST2", client.GetHeldSessionToken());
        EXPECT_STREQ(L"AT1", client.GetHeldAuthTicket());
    }

    // Non-ASCII text goes as UTF-8, and no value can add a key.
    ASSERT_TRUE(m_service.SetAnswer(kStorageHost, kLoginPath, Reply(Token("ST4") + Ticket("AT4"))));
    EXPECT_EQ(1, client.Login(L"J\u00f6rg O'Neil", L"a=b&pass=c #%"));
    EXPECT_EQ("GET /v1.4/Login.slapi?license=LIC-9&appkey=Framewright&user=J%C3%B6rg%20O'Neil"
              "&pass=a%3Db%26pass%3Dc%20%23%25",
              LastLine());
}

// Follows the two-step login: RequestAuthTicket fetches a ticket and opens the login page with it,
// then GetSessionToken exchanges the held ticket for a session token.
TEST_F(WebStorageTest, BrowserLoginOpensTheLoginPageWithTheTicketThenTakesTheSessionToken) {
    rf::test::BrowserRecorder browser;
    ASSERT_TRUE(browser.Started());
    WebStorageClient client;
    ASSERT_TRUE(m_service.SetAnswer(kStorageHost, kTicketPath, Reply(Ticket("TK"))));
    EXPECT_EQ(1, client.RequestAuthTicket());
    EXPECT_EQ("GET /v1.4/GetAuthTicket.slapi?license=LIC-9&appkey=Framewright", LastLine());
    EXPECT_STREQ(L"TK", client.GetHeldAuthTicket());
    // The page opens outside this call's control, so the test waits for it. Opened()[0] may be
    // read only after the wait has succeeded.
    ASSERT_TRUE(browser.WaitForOpened(1, kCapMs));
    EXPECT_EQ(L"https://login.storage.test/webservices/Login.aspx?authticket=TK", browser.Opened()[0]);

    ASSERT_TRUE(m_service.SetAnswer(kStorageHost, kTokenPath, Reply(Token("ST"))));
    EXPECT_EQ(1, client.GetSessionToken());
    EXPECT_EQ("GET /v1.4/GetSessionToken.slapi?license=LIC-9&appkey=Framewright&authticket=TK", LastLine());
    EXPECT_STREQ(L"ST", client.GetHeldSessionToken());

    // The service's ticket stays one query value: in the page's address (and so on the browser's
    // command line) and in the exchange.
    ASSERT_TRUE(m_service.SetAnswer(kStorageHost, kTicketPath, Reply(Ticket("T K\"&amp;x=1 --new"))));
    // The reply's &amp; is parsed to a plain & first and percent-encoded afterwards, so it reaches
    // the address as %26. The quote becomes %22 and the spaces %20.
    EXPECT_EQ(1, client.RequestAuthTicket());
    ASSERT_TRUE(browser.WaitForOpened(2, kCapMs));
    EXPECT_EQ(L"https://login.storage.test/webservices/Login.aspx?authticket=T%20K%22%26x%3D1%20--new",
              browser.Opened()[1]);
    EXPECT_EQ(1, client.GetSessionToken());
    EXPECT_EQ("GET /v1.4/GetSessionToken.slapi?license=LIC-9&appkey=Framewright&authticket=T%20K%22%26x%3D1%20--new",
              LastLine());

    // A reply without a ticket opens nothing and keeps the old one.
    ASSERT_TRUE(m_service.SetAnswer(kStorageHost, kTicketPath, Reply(Token("other"))));
    EXPECT_EQ(0, client.RequestAuthTicket());
    EXPECT_STREQ(L"T K\"&x=1 --new", client.GetHeldAuthTicket());
    ASSERT_TRUE(m_service.SetAnswer(kStorageHost, kTokenPath, Reply(Ticket("no token"))));
    EXPECT_EQ(0, client.GetSessionToken());
    EXPECT_STREQ(L"ST", client.GetHeldSessionToken());
    // Still the two pages from the successful calls: neither the reply without a ticket nor the
    // failed exchange added one.
    EXPECT_EQ(2u, browser.Opened().size());
}

TEST_F(WebStorageTest, OnlyTheTicketCallsRetryAReplyWhoseDeclarationTheParserRefuses) {
    // A declaration anywhere but at the very start is refused; the text behind its '>' is fine.
    const std::string late = "\r\n<?xml version=\"1.0\"?><slapi-says><response>" + Token("ST") + Ticket("AT") +
                             "</response></slapi-says>";
    for (const wchar_t* path : {kLoginPath, kTicketPath, kTokenPath})
        ASSERT_TRUE(m_service.SetAnswer(kStorageHost, path, late));
    // RequestAuthTicket succeeds below and would open a page, so the shell is replaced before the
    // client is used.
    QuietShell shell;
    WebStorageClient client;
    // The same body holds both a token and a ticket, so the refused declaration alone decides:
    // Login gives up with 0, while the two ticket calls below get their value from it.
    EXPECT_EQ(0, client.Login(L"u", L"p"));
    EXPECT_STREQ(L"", client.GetHeldSessionToken());
    EXPECT_EQ(1, client.RequestAuthTicket());
    EXPECT_STREQ(L"AT", client.GetHeldAuthTicket());
    EXPECT_EQ(1, client.GetSessionToken());
    EXPECT_STREQ(L"ST", client.GetHeldSessionToken());

    // Replies that are no document at all: 0 everywhere, nothing taken.
    for (const std::string& body : {std::string("not found"), std::string(), std::string("<slapi-says><response>")}) {
        // Plain text, an empty body and an unclosed document, each sent with status 404. The
        // values held from the calls above have to survive all three.
        SCOPED_TRACE(body);
        for (const wchar_t* path : {kLoginPath, kTicketPath, kTokenPath})
            ASSERT_TRUE(m_service.SetAnswer(kStorageHost, path, body, 404));
        EXPECT_EQ(0, client.Login(L"u", L"p"));
        EXPECT_EQ(0, client.RequestAuthTicket());
        EXPECT_EQ(0, client.GetSessionToken());
        EXPECT_STREQ(L"ST", client.GetHeldSessionToken());
        EXPECT_STREQ(L"AT", client.GetHeldAuthTicket());
    }
    // The one page comes from the successful RequestAuthTicket before the loop.
    EXPECT_EQ(1, shell.Opened());
}

// A null text is handed to Configure and leaves that setting out. The ticket field doubles as the
// number of pages expected to open.
struct MissingCase {
    const char* what;
    const wchar_t* host;
    const wchar_t* loginHost;
    const wchar_t* licence;
    int login;   // what Login and GetSessionToken answer
    int ticket;  // what RequestAuthTicket answers
};

TEST_F(WebStorageTest, NothingIsSentWithoutTheServiceConfigured) {
    for (const wchar_t* path : {kLoginPath, kTicketPath, kTokenPath})
        ASSERT_TRUE(m_service.SetAnswer(kStorageHost, path, Reply(Token("ST") + Ticket("AT"))));
    const MissingCase cases[] = {
        {"no host", nullptr, kLoginHost, kLicence, 0, 0},
        {"no licence", kStorageHost, kLoginHost, nullptr, 0, 0},
        {"no login host: the page cannot open", kStorageHost, nullptr, kLicence, 1, 0},
        {"nothing", nullptr, nullptr, nullptr, 0, 0},
    };
    QuietShell shell;
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Configure(c.host, c.loginHost, c.licence));
        // Forgets the requests of the previous case so that the count at the end belongs to this
        // one. The answers are set again after it.
        ASSERT_TRUE(m_service.Reset());
        for (const wchar_t* path : {kLoginPath, kTicketPath, kTokenPath})
            ASSERT_TRUE(m_service.SetAnswer(kStorageHost, path, Reply(Token("ST") + Ticket("AT"))));
        shell.Clear();
        WebStorageClient client;
        EXPECT_EQ(c.ticket, client.RequestAuthTicket());
        EXPECT_EQ(c.login, client.Login(L"u", L"p"));
        EXPECT_EQ(c.login, client.GetSessionToken());
        // Without a login host RequestAuthTicket does not even ask for a ticket: the two requests
        // counted below are those of Login and GetSessionToken.
        EXPECT_EQ(c.ticket, shell.Opened());
        // Login and the session token go out once the licence and host are there.
        EXPECT_EQ(static_cast<size_t>(c.login ? 2 : 0), m_service.Requests().size());
    }
}

TEST_F(WebStorageTest, TheLicenceAndTheApplicationKeyAreSettingsAndTheHostMayBeTheMachines) {
    // The answer deliberately has no ticket: RequestAuthTicket then sends its request but opens no
    // page, so this test needs neither a QuietShell nor a browser recorder.
    ASSERT_TRUE(m_service.SetAnswer(kStorageHost, kTicketPath, Reply(Token("x"))));
    ASSERT_TRUE(Configure(nullptr, kLoginHost, L"L&1 2"));
    EXPECT_TRUE(g_strWebStorageHost.IsEmpty());
    // The user has no host value at this point, so the read below has to fall through to the
    // machine's. Writing here takes an account that may change HKEY_LOCAL_MACHINE.
    ASSERT_TRUE(SetValue(HKEY_LOCAL_MACHINE, kWebStorageHostValue, kStorageHost));
    ASSERT_TRUE(SetValue(HKEY_CURRENT_USER, kWebStorageAppKeyValue, L"Other App"));
    EXPECT_STREQ(kStorageHost, ReadWebStorageHost());
    g_strWebStorageHost = ReadWebStorageHost();
    WebStorageClient client;
    EXPECT_EQ(0, client.RequestAuthTicket());
    EXPECT_EQ("GET /v1.4/GetAuthTicket.slapi?license=L%261%202&appkey=Other%20App", LastLine());

    // The licence is only ever taken protected: a value stored in the clear is no licence.
    const std::wstring clear = L"LIC-9";
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetKeyValueW(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), kWebStorageLicenseValue,
                                               REG_BINARY, clear.c_str(),
                                               static_cast<DWORD>(clear.size() * sizeof(wchar_t))));
    // Drops the request recorded above; otherwise the check for an empty list could not tell
    // whether the second call sent anything.
    ASSERT_TRUE(m_service.Reset());
    EXPECT_EQ(0, client.RequestAuthTicket());
    EXPECT_TRUE(m_service.Requests().empty());
}

TEST_F(WebStorageTest, ARefusedConnectionAnswers0AndNothingEscapes) {
    rf::test::RefusingPort refusing;
    ASSERT_NE(0, refusing.Port());
    // Takes the place of the proxy setting the fixture works with while it lives. It is declared
    // after the port, so it is destroyed first and the setting never outlasts the port it names.
    rf::test::WinInetProxy proxy(refusing.Port());
    ASSERT_TRUE(proxy.IsSet());
    QuietShell shell;
    TraceCapture traces;
    WebStorageClient client;
    EXPECT_EQ(0, client.Login(L"u", L"p"));
    EXPECT_EQ(0, client.RequestAuthTicket());
    EXPECT_EQ(0, client.GetSessionToken());
    EXPECT_EQ(0, shell.Opened());
    EXPECT_STREQ(L"", client.GetHeldSessionToken());
    // The failure has to leave a trace that names the call, since the return value 0 alone does
    // not say why it failed.
    EXPECT_NE(std::string::npos, traces.Text().find("Login.slapi failed")) << traces.Text();
}

TEST_F(WebStorageTest, AReplyIsReadToItsEndAcrossSegmentsUpToTheCaps) {
    const std::string body = Reply(Token("ST") + Ticket("AT"));
    ServiceStandIn::Answer answer;
    answer.body = body;
    // Splits the body right before the ticket, with a 300 ms pause. A client that stopped after
    // the first segment would have the token but no ticket, and Login would answer 0.
    answer.splitAfter = static_cast<long>(body.find("<authTicket>"));
    answer.pauseMs = 300;
    ASSERT_TRUE(m_service.SetAnswer(kStorageHost, kLoginPath, answer));
    WebStorageClient client;
    EXPECT_EQ(1, client.Login(L"u", L"p"));
    EXPECT_STREQ(L"ST", client.GetHeldSessionToken());
    EXPECT_STREQ(L"AT", client.GetHeldAuthTicket());

    // A credential longer than any of the service's is not taken.
    const std::string longest(WebStorageClient::kMaxCredentialChars, 'k');
    // Tests both sides of the limit in one reply: the token has exactly the permitted length and
    // is taken, the ticket is one character longer and is not. That leaves a token-only reply,
    // hence the 0.
    ASSERT_TRUE(m_service.SetAnswer(kStorageHost, kLoginPath, Reply(Token(longest) + Ticket(longest + "k"))));
    EXPECT_EQ(0, client.Login(L"u", L"p"));
    EXPECT_EQ(WebStorageClient::kMaxCredentialChars, client.GetHeldSessionToken().GetLength());
    EXPECT_STREQ(L"AT", client.GetHeldAuthTicket());

    // Past the cap the reply is not the service's, however well-formed.
    const std::string padding(WebStorageClient::kMaxReplyBytes, ' ');
    // Trailing spaces are allowed after an XML document, so only the size can be the reason for
    // refusal: the padding alone fills the cap and the document comes on top.
    ASSERT_TRUE(m_service.SetAnswer(kStorageHost, kLoginPath, Reply(Token("big") + Ticket("big")) + padding));
    EXPECT_EQ(0, client.Login(L"u", L"p"));
    EXPECT_STREQ(L"AT", client.GetHeldAuthTicket());
    ASSERT_TRUE(m_service.SetAnswer(kStorageHost, kLoginPath,
                                    Reply(Token("fits") + Ticket("fits")) + padding.substr(0, padding.size() / 2)));
    EXPECT_EQ(1, client.Login(L"u", L"p"));
    EXPECT_STREQ(L"fits", client.GetHeldSessionToken());
}

TEST_F(WebStorageTest, NoCredentialReachesATrace) {
    QuietShell shell;
    TraceCapture traces;
    WebStorageClient client;
    // The user name, password, token and ticket all contain "secret", so one search covers the
    // four. The licence is looked for separately.
    for (const wchar_t* path : {kLoginPath, kTicketPath, kTokenPath})
        ASSERT_TRUE(m_service.SetAnswer(kStorageHost, path, Reply(Token("tok-secret") + Ticket("tick-secret"))));
    EXPECT_EQ(1, client.Login(L"user-secret", L"pass-secret"));
    EXPECT_EQ(1, client.RequestAuthTicket());
    EXPECT_EQ(1, client.GetSessionToken());
    // And where the calls fail: a reply over the cap, a broken one.
    for (const wchar_t* path : {kLoginPath, kTicketPath, kTokenPath})
        ASSERT_TRUE(m_service.SetAnswer(kStorageHost, path,
                                        Reply(Token("tok-secret")) + std::string(WebStorageClient::kMaxReplyBytes, ' ')));
    EXPECT_EQ(0, client.Login(L"user-secret", L"pass-secret"));
    EXPECT_EQ(0, client.RequestAuthTicket());
    EXPECT_EQ(0, client.GetSessionToken());
    const std::string text = traces.Text();
    // Guards the search below: an empty capture would contain no secret either, and the test would
    // pass without having seen a trace.
    EXPECT_NE(std::string::npos, text.find("too large")) << "no trace was seen: " << text;
    for (const char* secret : {"secret", "LIC-9"}) EXPECT_EQ(std::string::npos, text.find(secret)) << text;
}

}  // namespace
