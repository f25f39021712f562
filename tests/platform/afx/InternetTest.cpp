// The Internet classes against the local test server (tests/support/HttpTestServer).
#include "AfxTestSupport.h"

#include <afxinet.h>

#include "tests/support/HttpTestServer.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

using rf::test::HttpTestServer;
using rf::test::RefusingPort;

// One server serves the whole suite, so whatever a test sets on it stays in place for the tests
// that run later. Its start is checked before each test, which makes a server that failed to start
// fail the tests with its own error text.
class InternetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new HttpTestServer; }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_server->Started()) << s_server->Error(); }

    HttpTestServer& Server() { return *s_server; }

    // The whole reply the way the module reads it: as many bytes as are there now, until none.
    static std::string ReadAll(CHttpFile& file, size_t cap = 1 << 24) {
        std::string body;
        for (ULONGLONG available = file.GetLength(); available != 0; available = file.GetLength()) {
            std::string piece(static_cast<size_t>(available), '\0');
            const UINT read = file.Read(&piece[0], static_cast<UINT>(piece.size()));
            body.append(piece, 0, read);
            if (read == 0 || body.size() > cap) break;
        }
        return body;
    }

    static HttpTestServer* s_server;
};

HttpTestServer* InternetTest::s_server = nullptr;

TEST_F(InternetTest, GetSendsTheHeadersAndTheDefaultAgentIsTheAppName) {
    // The application object must exist before the session, which is given no agent name here and
    // takes the application's name as its User-Agent.
    CWinApp app(L"Reelforge Web Test");
    CInternetSession session;
    // The caller owns the connection and the file. Declared in the order session, connection,
    // file, they are destroyed in reverse, so no object outlives the one it was opened from.
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(Server().Host(), Server().Port()));
    std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, L"/echo?kind=2&cateId=7"));
    EXPECT_STREQ(L"GET", file->GetVerb());
    // Each header line ends with CR LF, the last one too. The echo gives them back one per line,
    // ended by a plain line feed.
    ASSERT_TRUE(file->SendRequest(L"X-Test: forty-two\r\nX-Other: 1\r\n"));
    DWORD status = 0;
    ASSERT_TRUE(file->QueryInfoStatusCode(status));
    EXPECT_EQ(200u, status);
    CString type;
    EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, type));
    EXPECT_STREQ(L"text/plain", type);

    const std::string echo = ReadAll(*file);
    // rfind with position 0 can match at the very start alone, so this is a "starts with" test.
    // The leading line feed in the searches below likewise pins a header name to the start of its
    // line.
    EXPECT_EQ(0u, echo.rfind("GET /echo?kind=2&cateId=7\n", 0)) << echo;
    EXPECT_NE(std::string::npos, echo.find("\nX-Test: forty-two\n")) << echo;
    EXPECT_NE(std::string::npos, echo.find("\nX-Other: 1\n")) << echo;
    EXPECT_NE(std::string::npos, echo.find("\nUser-Agent: Reelforge Web Test\n")) << echo;
}

TEST_F(InternetTest, PostCarriesItsBody) {
    CInternetSession session(L"rf-test");
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(Server().Host(), Server().Port()));
    std::unique_ptr<CHttpFile> file(connection->OpenRequest(L"POST", L"/echo"));
    char body[] = "name=a%20b&data=\x01\x02\xff";
    // Leaves out the terminating null: 16 characters of text and 3 raw bytes make 19, while sizeof
    // gives 20. The raw bytes would show a body that was converted as text on its way.
    const DWORD length = sizeof(body) - 1;
    const CString headers(L"Content-Type: application/x-www-form-urlencoded\r\n");
    ASSERT_TRUE(file->SendRequest(headers, body, length));
    const std::string echo = ReadAll(*file);
    EXPECT_EQ(0u, echo.rfind("POST /echo\n", 0)) << echo;
    EXPECT_NE(std::string::npos, echo.find("\nContent-Length: " + std::to_string(length) + "\n")) << echo;
    // Must hold before the subtraction below, which is unsigned: a shorter echo would wrap round
    // to a huge position and substr would throw.
    ASSERT_GE(echo.size(), length);
    EXPECT_EQ(std::string(body, length), echo.substr(echo.size() - length));
}

TEST_F(InternetTest, AnErrorStatusIsReadNotThrown) {
    CInternetSession session(L"rf-test");
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(Server().Host(), Server().Port()));
    struct Case {
        const wchar_t* object;
        DWORD status;
        const char* body;
    };
    const Case cases[] = {
        {L"/no/such/file", 404, "not found"},
        {L"/status/500", 500, "status 500\n"},
        {L"/status/204", 204, ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, c.object));
        // The send succeeds whenever a reply arrives, whatever its status; the status is asked for
        // separately. For 204 there is no body, so the first GetLength in ReadAll gives 0 and the
        // result is an empty string.
        EXPECT_TRUE(file->SendRequest()) << c.object;
        DWORD status = 0;
        EXPECT_TRUE(file->QueryInfoStatusCode(status));
        EXPECT_EQ(c.status, status) << c.object;
        EXPECT_EQ(c.body, ReadAll(*file)) << c.object;
    }
}

TEST_F(InternetTest, ALongReplyReadInPiecesComesWhole) {
    const size_t total = 300000;
    CInternetSession session(L"rf-test");
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(Server().Host(), Server().Port()));
    // The sizes cover many small reads, a usual block and a buffer larger than the reply. With 13
    // bytes at least 23077 reads are needed, the last for 12 bytes; with 4096 at least 74, the
    // last for 992. A read may return less than was asked, so the loop relies on no count.
    for (const UINT piece : {13u, 4096u, 1u << 20}) {
        std::unique_ptr<CHttpFile> file(
            connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, L"/bytes/300000"));
        file->SendRequest();
        EXPECT_LE(file->GetLength(), total) << "what is there now, at most the reply";
        std::string body;
        std::string buffer(piece, '\0');
        for (UINT read; (read = file->Read(&buffer[0], piece)) != 0;) {
            ASSERT_LE(read, piece);
            body.append(buffer, 0, read);
            // Stops a reader that repeats data and never reports the end, which would otherwise
            // keep this loop running for good.
            ASSERT_LE(body.size(), total) << "pieces of " << piece << ", last read " << read;
        }
        EXPECT_EQ(0u, file->GetLength()) << "nothing left at the end";
        // Reading again past the end gives 0 once more and does not throw.
        EXPECT_EQ(0u, file->Read(&buffer[0], piece));
        ASSERT_EQ(total, body.size()) << "pieces of " << piece;
        size_t wrong = 0;
        // Byte i of the reply is i % 251. As 251 is prime, a lost or repeated block shifts the
        // pattern: 4096 bytes move it by 80. The cast is needed where char is signed, since 200
        // would compare as -56. Counting the mismatches gives one failure in place of thousands.
        for (size_t i = 0; i < total; ++i) wrong += static_cast<unsigned char>(body[i]) != i % 251;
        EXPECT_EQ(0u, wrong) << "pieces of " << piece;
    }
}

TEST_F(InternetTest, TheServerPlaysACannedReplyForAPath) {
    // The reply is set for the path alone; the request below adds a query and still gets it.
    ASSERT_TRUE(Server().SetReply(L"/servlet/getCategory", 200, "<categories/>", "text/xml"));
    CInternetSession session(L"rf-test");
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(Server().Host(), Server().Port()));
    std::unique_ptr<CHttpFile> file(
        connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, L"/servlet/getCategory?token=x"));
    file->SendRequest();
    CString type;
    EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, type));
    EXPECT_STREQ(L"text/xml", type);
    EXPECT_EQ("<categories/>", ReadAll(*file));
}

// Which WinINet handles came and went under a session, from its status callback.
struct HandleLedger {
    std::set<HINTERNET> created;
    std::set<HINTERNET> closed;

    // The context argument is ignored and the ledger is found through s_current, so notices that
    // come while it is null are dropped. The length tells the two forms of the new handle apart:
    // in a 64-bit build a bare handle is 8 bytes and the structure 16.
    static void CALLBACK Callback(HINTERNET handle, DWORD_PTR, DWORD status, LPVOID info, DWORD length) {
        HandleLedger* ledger = s_current;
        if (!ledger) return;
        // The new handle: an INTERNET_ASYNC_RESULT as documented, or the bare handle (Wine).
        if (status == INTERNET_STATUS_HANDLE_CREATED && info && length == sizeof(HINTERNET))
            ledger->created.insert(*static_cast<HINTERNET*>(info));
        else if (status == INTERNET_STATUS_HANDLE_CREATED && info && length >= sizeof(INTERNET_ASYNC_RESULT))
            ledger->created.insert(reinterpret_cast<HINTERNET>(static_cast<INTERNET_ASYNC_RESULT*>(info)->dwResult));
        // A closing notice names its handle in the first argument, whereas a creation notice
        // carries the new handle in the info block.
        if (status == INTERNET_STATUS_HANDLE_CLOSING) ledger->closed.insert(handle);
    }
    static HandleLedger* s_current;
};
HandleLedger* HandleLedger::s_current = nullptr;

TEST_F(InternetTest, ARefusedConnectionThrowsWithItsErrorAndLeavesNoHandleOpen) {
    RefusingPort refusing;
    ASSERT_NE(0, refusing.Port());
    HandleLedger ledger;
    HandleLedger::s_current = &ledger;
    // A raw copy of the handle, kept so that it can be queried after the session object is gone.
    HINTERNET sessionHandle = nullptr;
    DWORD error = 0;
    DWORD_PTR context = 0;
    {
        // The session gets context 5 and the request 77, so the value found in the exception shows
        // which of the two it was taken from.
        CInternetSession session(L"rf-test", 5);
        sessionHandle = session;
        ::InternetSetStatusCallbackW(session, &HandleLedger::Callback);
        // Declared outside the try block so that both objects are still alive in the handler. They
        // are destroyed at the end of the enclosing block, the file first, while the ledger is
        // still listening.
        std::unique_ptr<CHttpConnection> connection;
        std::unique_ptr<CHttpFile> file;
        try {
            connection.reset(session.GetHttpConnection(L"127.0.0.1", refusing.Port()));
            file.reset(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, L"/", NULL, 77));
            file->SendRequest();
            ADD_FAILURE() << "the send went through";
        } catch (CInternetException* e) {
            // Error and context are copied out because Delete frees the exception, and they are
            // checked after the block.
            error = e->m_dwError;
            context = e->m_dwContext;
            wchar_t text[256] = {};
            EXPECT_TRUE(e->GetErrorMessage(text, 256));
            EXPECT_NE(L'\0', text[0]);
            e->Delete();
        }
        // The catch-and-delete path: the objects go, and their handles with them.
    }
    HandleLedger::s_current = nullptr;
    EXPECT_EQ(static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT), error);
    EXPECT_EQ(77u, context) << "the request's context";
    EXPECT_EQ(2u, ledger.created.size()) << "a connection and a request";
    for (HINTERNET h : ledger.created) EXPECT_EQ(1u, ledger.closed.count(h)) << "handle " << h << " left open";
    // The session's own closing has no notice (its context is 0): its handle is gone all the same.
    DWORD timeout = 0;
    DWORD size = sizeof(timeout);
    EXPECT_FALSE(::InternetQueryOptionW(sessionHandle, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, &size));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), ::GetLastError());
}

TEST_F(InternetTest, EveryStepOfAClosedRequestThrowsWithItsContext) {
    CInternetSession session(L"rf-test");
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(Server().Host(), Server().Port()));
    std::unique_ptr<CHttpFile> file(connection->OpenRequest(L"GET", L"/echo", NULL, 9));
    // Close ends the request but leaves the object usable for calls. The context 9 given to
    // OpenRequest has to survive it, as the exceptions below must carry it.
    file->Close();
    std::unique_ptr<CHttpConnection> closed(session.GetHttpConnection(Server().Host(), Server().Port()));
    closed->Close();
    char buffer[8];
    // The first three steps use the closed file, the fourth opens a request on a closed
    // connection. That one is wrapped in a unique_ptr so an object returned against expectation is
    // still deleted.
    const std::function<void()> steps[] = {
        [&] { file->SendRequest(); },
        [&] { file->GetLength(); },
        [&] { file->Read(buffer, sizeof(buffer)); },
        [&] { std::unique_ptr<CHttpFile>(closed->OpenRequest(L"GET", L"/", NULL, 9)); },
    };
    int step = 0;
    for (const auto& run : steps) {
        ++step;
        // Reset for each step, so a context left by the step before cannot satisfy the check.
        DWORD_PTR context = 0;
        try {
            run();
            ADD_FAILURE() << "step " << step << " did not throw";
        } catch (CInternetException* e) {
            context = e->m_dwContext;
            EXPECT_NE(0u, e->m_dwError) << "step " << step;
            e->Delete();
        }
        EXPECT_EQ(9u, context) << "step " << step;
    }
    // The verb constants run from 0 to 6, so 7 is just past the end. The connection is still open
    // here, which leaves the argument as the reason for the exception, and its class differs from
    // the one above.
    EXPECT_TRUE(ThrowsAfx(RUNTIME_CLASS(CInvalidArgException), [&] { connection->OpenRequest(7, L"/"); }));
}

}  // namespace
