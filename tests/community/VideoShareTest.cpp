// The video-sharing client and its upload against the service stand-in behind WinINet's
// preconfigured proxy: sign-in and upload over TLS (the stand-in answers CONNECT with a
// certificate of its own test CA, which the fixture trusts while it runs), the categories over
// plain HTTP. The configuration is the community key's values.
#include "tests/community/UploadFixture.h"

#include "community/VideoShareClient.h"
#include "community/VideoUploadPoster.h"
#include "community/VideoUploadThread.h"
#include "core/SettingsKey.h"
#include "core/StringReg.h"

#include <cwchar>

namespace {

using namespace upload_test;
using rf::test::ServiceStandIn;

const wchar_t kSignInHost[] = L"accounts.test";
const wchar_t kDataHost[] = L"gdata.test";
const wchar_t kUploadHost[] = L"uploads.test";
const wchar_t kDeveloperKey[] = L"DEVKEY_abc-123";
const wchar_t kSignInPath[] = L"/youtube/accounts/ClientLogin";
const wchar_t kCategoriesPath[] = L"/schemas/2007/categories.cat";
const std::wstring kUploadPath = L"/feeds/users/a%40b.c/uploads";
// The token is what follows "Auth=" up to the line feed, here TOKEN-42. The upload tests look for
// it in the Authorization header, and the trace checks look for its absence.
const char kSignInReply[] = "SID=sid\nLSID=lsid\nAuth=TOKEN-42\n";

// Two categories, of which Film alone has a yt:assignable child, so a load gives just that one.
// Its label is escaped here and must come out as F&A. The scheme attribute S takes the place of
// the address the client uses before a load.
const char kCategories[] =
    "<?xml version='1.0' encoding='UTF-8'?>"
    "<app:categories xmlns:app=\"http://www.w3.org/2007/app\" xmlns:atom=\"http://www.w3.org/2005/Atom\" "
    "xmlns:yt=\"http://gdata.test/schemas/2007\" fixed=\"yes\" scheme=\"S\">"
    "<atom:category term=\"Film\" label=\"F&amp;A\"><yt:assignable/></atom:category>"
    "<atom:category term=\"X\" label=\"Y\"/>"
    "</app:categories>";

// REG_SZ data is measured in bytes and includes the terminating null: "gdata.test" has 10
// characters, so (10 + 1) * 2 = 22 bytes are written.
bool SetValue(const wchar_t* name, const wchar_t* text) {
    return ::RegSetKeyValueW(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), name, REG_SZ, text,
                             static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Removes the values under both roots, so that a value left in either one cannot stand in for one
// a test has taken away. The results are ignored because a value that is not there is a normal
// case, both before the first Configure and after a test that cleared the settings itself.
void ClearSettings() {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
        for (const wchar_t* name : {kVideoShareSignInHostValue, kVideoShareDataHostValue, kVideoShareUploadHostValue,
                                    kVideoShareDeveloperKeyValue})
            ::RegDeleteKeyValueW(root, GetQuillshareRegistryKey(), name);
}

// Clears first so that the outcome depends on these four values alone. The hosts are written as
// plain strings, while the developer key goes through StringRegEx and reaches the registry with
// Save. The first write that fails ends the chain, and SetUp then fails the test.
bool Configure() {
    ClearSettings();
    StringRegEx key(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), kVideoShareDeveloperKeyValue, FALSE);
    return SetValue(kVideoShareSignInHostValue, kSignInHost) && SetValue(kVideoShareDataHostValue, kDataHost) &&
           SetValue(kVideoShareUploadHostValue, kUploadHost) && key.Set(kDeveloperKey).Save();
}

// Joins the trace lines into one text, so that a single find covers them all and a failure can
// print what surrounds the match.
std::string Text(const std::vector<std::wstring>& lines) {
    std::string text;
    for (const std::wstring& line : lines) text += Narrow(line) + "\n";
    return text;
}

// The entry part as the service reads it, built here from the wire form alone.
std::string EntryPart(const std::string& boundary, const std::string& title, const std::string& scheme,
                      bool isPrivate) {
    // The upload test compares the body byte for byte, so the double space before encoding, the
    // tabs between the namespaces and the CRLF line ends are all part of the expected form. Title
    // and scheme are inserted as given: the caller passes them already escaped, for example
    // a&lt;b&amp;c.
    std::string entry =
        "<?xml version=\"1.0\"  encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
        "<entry xmlns=\"http://www.w3.org/2005/Atom\" \txmlns:media=\"http://search.yahoo.com/mrss/\" \t"
        "xmlns:yt=\"http://gdata.test/schemas/2007\">\r\n"
        "\t<media:group>\r\n"
        "\t\t<media:title type=\"plain\">" + title + "</media:title>\r\n"
        "\t\t<media:description type=\"plain\">d &quot;q&quot;</media:description>\r\n"
        "\t\t<media:category scheme=\"" + scheme + "\">Film</media:category>\r\n"
        "\t\t<media:keywords>t1, t2</media:keywords>\r\n";
    // The private line belongs inside the media group, after the keywords. A public upload has no
    // line at all rather than one with another value.
    if (isPrivate) entry += "\t\t<yt:private/>\r\n";
    entry += "\t</media:group>\r\n</entry>\r\n";
    // The entry ends with its own CRLF, and the CRLF added here belongs to the delimiter that
    // follows. The boundary gets two dashes in front on the wire, in addition to the two it starts
    // with itself.
    return "--" + boundary + "\r\nContent-Type: application/atom+xml; charset=UTF-8\r\n\r\n" + entry + "\r\n";
}

// Wine's WinINet sends a streamed request through a proxy's CONNECT without starting TLS (the
// POST's headers go on the CONNECT, its body after it in the clear), so the upload's bytes are
// checked through the same proxy over plain HTTP while this lives.
class PlainUpload {
public:
    // The member is initialised before the body runs, so it holds the real transport when the
    // global is overwritten with port 80 and no flags. The change is process-wide: an instance has
    // to be declared before the poster or thread that uses it, so that it is destroyed after them.
    PlainUpload() : m_real(g_videoUploadTransport) { g_videoUploadTransport = {INTERNET_DEFAULT_HTTP_PORT, 0}; }
    ~PlainUpload() { g_videoUploadTransport = m_real; }

private:
    VideoUploadTransport m_real;
};

class VideoShareTest : public UploadTest {
protected:
    // The CA must be trusted before a TLS connection is tried, and the settings must exist before
    // a client looks for its hosts. Reset comes last, so each test starts with no logged requests
    // and no answers from the test before.
    void SetUp() override {
        UploadTest::SetUp();
        ASSERT_TRUE(StandIn().TrustTestCa()) << StandIn().Error();
        ASSERT_TRUE(Configure());
        ASSERT_TRUE(StandIn().Reset());
    }
    void TearDown() override { ClearSettings(); }

    void SignedIn(VideoShareClient* client, const char* user = "a@b.c") {
        ASSERT_TRUE(StandIn().SetAnswer(kSignInHost, kSignInPath, kSignInReply, 200, "text/plain"));
        ASSERT_EQ(1, client->SignIn(user, "p&w"));
    }
    // A signed-in client's request for uploading a file of these bytes, with these texts.
    UploadRequest Prepared(const wchar_t* file, const std::string& bytes, const char* user, const wchar_t* title,
                           const wchar_t* privacy) {
        // The client is gone when the request is returned, so the request has to carry the host,
        // path, token and texts by itself. EXPECT is used throughout because a function that
        // returns a value cannot use ASSERT.
        VideoShareClient client;
        SignedIn(&client, user);
        EXPECT_EQ(1, client.SetUploadFields(title, L"d \"q\"", L"t1, t2", L"Film", privacy));
        EXPECT_TRUE(WriteFileText(m_scratch / file, bytes));
        UploadRequest request;
        EXPECT_TRUE(client.FillUploadRequest(&request, (m_scratch / file).c_str(), L"video/quicktime"));
        EXPECT_EQ(0, strncmp("https://", client.GetUploadAddress(), 8));
        return request;
    }
    // The entry part of an upload with these texts (public, with fixed description and tags).
    std::string EntryOf(const wchar_t* title, const wchar_t* tags, const wchar_t* privacy) {
        // Nothing is sent: the entry part is built directly with a fixed boundary, which has the
        // same shape as a real one, two dashes and eight hexadecimal digits. Description and
        // category contain markup in each call, so a text that is not escaped would end the entry
        // early.
        VideoShareClient client;
        SignedIn(&client);
        EXPECT_EQ(1, client.SetUploadFields(title, L"</entry>", tags, L"c<b/>", privacy));
        UploadRequest request;
        EXPECT_TRUE(client.FillUploadRequest(&request, L"C:\\v.mov", L"video/quicktime"));
        UploadResponse response;
        VideoUploadPoster poster(nullptr, &request, &response);
        return poster.MakeEntryPart("--0000ABCD").GetString();
    }
};

TEST_F(VideoShareTest, SignInPostsTheFormOverTlsOnly) {
    // Capturing starts before the client exists, so what the sign-in itself traces is included in
    // the check at the end.
    TraceCapture traces;
    VideoShareClient client;
    SignedIn(&client);
    EXPECT_TRUE(client.IsSignedIn());
    EXPECT_STREQ("https://uploads.test/feeds/users/a%40b.c/uploads", client.GetUploadAddress());

    const std::vector<ServiceStandIn::Request> requests = StandIn().Requests();
    ASSERT_EQ(2u, requests.size());
    // The proxy sees a tunnel to the sign-in host's port 443, and the form only inside it.
    EXPECT_EQ("CONNECT accounts.test:443", requests[0].Line());
    EXPECT_EQ(std::string::npos, requests[0].raw.find("Passwd")) << requests[0].raw;
    const ServiceStandIn::Request& post = requests[1];
    EXPECT_TRUE(post.secure);
    EXPECT_EQ("POST /youtube/accounts/ClientLogin", post.Line());
    EXPECT_EQ("accounts.test", post.host);
    const std::string body = "Email=a%40b.c&Passwd=p%26w&service=youtube&source=Framewright";
    // The parts are 13, 12, 15 and 18 characters long, with three "&" between them: 58 + 3 = 61.
    // The Content-Length header below is checked against the same number.
    ASSERT_EQ(61u, body.size());
    // The offset of 4 skips the two CRLF pairs that end the headers, which leaves exactly the
    // body.
    EXPECT_EQ(body, post.raw.substr(post.raw.find("\r\n\r\n") + 4));
    EXPECT_NE(std::string::npos, post.raw.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n")) << post.raw;
    EXPECT_NE(std::string::npos, post.raw.find("\r\nContent-Length: 61\r\n")) << post.raw;
    EXPECT_NE(std::string::npos, post.raw.find("\r\nUser-Agent: Framewright\r\n")) << post.raw;

    const std::string traced = Text(traces.Lines());
    // The password is searched for both as typed and as encoded, because a trace of the form body
    // would show just the encoded one.
    for (const char* secret : {"p&w", "p%26w", "TOKEN-42"}) EXPECT_EQ(std::string::npos, traced.find(secret)) << traced;
}

TEST_F(VideoShareTest, SignInTakesTheTokenUpToItsLineEnd) {
    // A null token marks the replies that must not sign in. These are a token without a line feed
    // after it, an error status, an empty token and an empty reply; status 200 alone is not
    // enough.
    struct Case {
        const char* reply;
        int status;
        int result;
        const char* token;
    } cases[] = {
        {"SID=s\nAuth=T1\n", 200, 1, "T1"},
        {"Auth=T2\r\nSID=s\r\n", 200, 1, "T2"},   // CRLF line ends: the CR is not the token's
        {"SID=s\nAuth=T3", 200, 0, nullptr},      // no line feed after it
        {"Error=BadAuthentication\n", 403, 0, nullptr},
        {"Auth=\n", 200, 0, nullptr},
        {"", 200, 0, nullptr},
    };
    for (const Case& c : cases) {
        VideoShareClient client;
        ASSERT_TRUE(StandIn().SetAnswer(kSignInHost, kSignInPath, c.reply, c.status, "text/plain"));
        EXPECT_EQ(c.result, client.SignIn("a@b.c", "pw")) << c.reply;
        EXPECT_EQ(c.result == 1, client.IsSignedIn()) << c.reply;
        // The reply is kept whether or not the sign-in succeeded, so a caller can still read the
        // error line of a 403.
        EXPECT_STREQ(c.reply, client.GetLastReply()) << c.reply;
        if (c.token) {
            // The client has no direct way here to show its token, so it is read back from the
            // fields prepared for an upload. This also shows that the CR of the second case was
            // cut off.
            ASSERT_EQ(1, client.SetUploadFields(L"t", L"d", L"k", L"c", L"public"));
            EXPECT_STREQ(c.token, client.GetPreparedFields().at("auth_token"));
        }
    }
    // A failed sign-in drops the token and keeps the address of the one before.
    VideoShareClient client;
    SignedIn(&client);
    ASSERT_TRUE(StandIn().SetAnswer(kSignInHost, kSignInPath, "Error=CaptchaRequired\n", 403, "text/plain"));
    EXPECT_EQ(0, client.SignIn("other@b.c", "pw"));
    EXPECT_FALSE(client.IsSignedIn());
    EXPECT_STREQ("https://uploads.test/feeds/users/a%40b.c/uploads", client.GetUploadAddress());
}

// The stand-in serves "untrusted." hosts a certificate no trusted CA signed and "mismatch." hosts
// one for another name: WinINet ends either before the form is sent (nothing asks it to ignore
// a certificate error). Each is a host of its own: a connection already open is not checked again.
TEST_F(VideoShareTest, ACertificateNotTrustedOrForAnotherNameEndsTheSignIn) {
    for (const wchar_t* host : {L"untrusted.accounts.test", L"mismatch.accounts.test"}) {
        ASSERT_TRUE(SetValue(kVideoShareSignInHostValue, host));
        ASSERT_TRUE(StandIn().Reset());
        // A good reply is ready for the host, so if the form were sent after all, SignIn would
        // return 1 and the test would fail. The refusal can therefore come just from the
        // certificate.
        ASSERT_TRUE(StandIn().SetAnswer(host, kSignInPath, kSignInReply, 200, "text/plain"));
        VideoShareClient client;
        EXPECT_EQ(0, client.SignIn("a@b.c", "p&w")) << Narrow(host);
        EXPECT_FALSE(client.IsSignedIn());
        const std::vector<ServiceStandIn::Request> requests = StandIn().Requests();
        // Without this check an empty log would let the loop pass without having compared
        // anything.
        ASSERT_FALSE(requests.empty());
        for (const ServiceStandIn::Request& request : requests) {
            EXPECT_EQ("CONNECT", request.method) << request.raw;
            EXPECT_EQ(std::string::npos, request.raw.find("Passwd")) << request.raw;
        }
    }
}

TEST_F(VideoShareTest, WithoutItsConfigurationNothingIsSent) {
    VideoShareClient client;
    SignedIn(&client);
    ASSERT_TRUE(StandIn().Reset());
    ASSERT_TRUE(StandIn().SetAnswer(kDataHost, kCategoriesPath, kCategories));
    // The client has already signed in with these settings, and the same object now fails. So the
    // hosts are looked up again at each call rather than remembered from the first sign-in. The
    // categories answer set above would make a load succeed if a request got out.
    ClearSettings();
    EXPECT_EQ(0, client.SignIn("a@b.c", "pw"));
    EXPECT_EQ(0, client.LoadCategories());
    EXPECT_EQ(0, client.SetUploadFields(L"t", L"d", L"k", L"c", L"public"));
    // Not even a CONNECT may be logged: a missing setting has to stop the call before a connection
    // is opened.
    EXPECT_TRUE(StandIn().Requests().empty());

    // Hosts without the developer key: signed in, but no fields for an upload.
    ASSERT_TRUE(SetValue(kVideoShareSignInHostValue, kSignInHost) && SetValue(kVideoShareUploadHostValue, kUploadHost));
    ASSERT_TRUE(StandIn().SetAnswer(kSignInHost, kSignInPath, kSignInReply, 200, "text/plain"));
    ASSERT_EQ(1, client.SignIn("a@b.c", "pw"));
    EXPECT_EQ(0, client.SetUploadFields(L"t", L"d", L"k", L"c", L"public"));
    // A refused call must leave no fields behind, since a half-filled set could otherwise be put
    // into a request.
    EXPECT_TRUE(client.GetPreparedFields().empty());
}

TEST_F(VideoShareTest, CategoriesNeedAContentLength) {
    VideoShareClient client;
    // Before the first load the scheme is the categories' own address, built from the data host.
    // After a successful load it is the document's scheme attribute, as checked below.
    EXPECT_STREQ("http://gdata.test/schemas/2007/categories.cat", client.GetCategoryScheme());
    ServiceStandIn::Answer chunked;
    chunked.raw = true;
    // The same valid document as in the second half, sent in chunks and thus without a
    // Content-Length. The load fails for the missing length and not for the content. The raw body
    // holds the status line and headers too.
    chunked.body = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n";
    char size[16];
    // A chunk starts with its length in hexadecimal, and a chunk of length 0 ends the body.
    snprintf(size, sizeof(size), "%zx\r\n", strlen(kCategories));
    chunked.body += std::string(size) + kCategories + "\r\n0\r\n\r\n";
    ASSERT_TRUE(StandIn().SetAnswer(kDataHost, kCategoriesPath, chunked));
    EXPECT_EQ(0, client.LoadCategories());
    EXPECT_TRUE(client.GetCategories().empty());

    ASSERT_TRUE(StandIn().SetAnswer(kDataHost, kCategoriesPath, kCategories));
    EXPECT_EQ(1, client.LoadCategories());
    const std::map<CStringA, CStringA> expected = {{"Film", "F&A"}};
    EXPECT_EQ(expected, client.GetCategories());
    EXPECT_STREQ("S", client.GetCategoryScheme());
    const std::vector<ServiceStandIn::Request> requests = StandIn().RequestsFor("/schemas/2007/categories.cat");
    ASSERT_FALSE(requests.empty());
    // The chunked attempt asked for the same path, so the last entry is the one that belongs to
    // the successful load.
    EXPECT_EQ("GET", requests.back().method);
    EXPECT_FALSE(requests.back().secure);

    // A second load adds what is new and keeps the labels it has.
    std::string again = kCategories;
    // "F&amp;A" is 7 characters long. Film comes back with the label Other, yet the map must still
    // say F&A.
    again.replace(again.find("F&amp;A"), 7, "Other");
    const std::string plainX = "term=\"X\" label=\"Y\"/>";
    // The self-closing X element is opened up to hold a yt:assignable child, which makes it count.
    // The map grows from one entry to two.
    again.replace(again.find(plainX), plainX.size(),
                  "term=\"X\" label=\"Y\"><yt:assignable/></atom:category>");
    ASSERT_TRUE(StandIn().SetAnswer(kDataHost, kCategoriesPath, again));
    EXPECT_EQ(1, client.LoadCategories());
    const std::map<CStringA, CStringA> grown = {{"Film", "F&A"}, {"X", "Y"}};
    EXPECT_EQ(grown, client.GetCategories());

    // A well-formed document with another root, a text that is not XML and an empty body all fail,
    // although the status is 200.
    for (const char* refused : {"<other/>", "not xml", ""}) {
        ASSERT_TRUE(StandIn().SetAnswer(kDataHost, kCategoriesPath, refused));
        EXPECT_EQ(0, client.LoadCategories()) << refused;
    }
}

TEST_F(VideoShareTest, PrivacyGivesThePrivateLine) {
    for (const wchar_t* privacy : {L"private", L"Private", L"PRIVATE", L"public", L"", L"private "}) {
        // The comparison ignores case but not spaces: the first three texts are private, while
        // "private " with its trailing space counts as public.
        const bool isPrivate = _wcsicmp(privacy, L"private") == 0;
        const std::string entry = EntryOf(L"t", L"k", privacy);
        EXPECT_EQ(isPrivate, entry.find("\t\t<yt:private/>\r\n") != std::string::npos) << Narrow(privacy);
    }
    VideoShareClient client;
    SignedIn(&client);
    ASSERT_EQ(1, client.SetUploadFields(L"t", L"d", L"k", L"c", L"Private"));
    // The prepared field holds "true" and not the text that was passed in, so code that reads it
    // must not compare it with "private".
    EXPECT_STREQ("true", client.GetPreparedFields().at("privacy"));
}

TEST_F(VideoShareTest, TheUploadAsksForTlsOnPort443) {
    UploadRequest request = Prepared(L"v.mov", "v", "a@b.c", L"t", L"public");
    // Prepared has signed in and left its own requests in the log. After the reset, the first
    // entry is the upload's.
    ASSERT_TRUE(StandIn().Reset());
    UploadResponse response;
    VideoUploadPoster poster(nullptr, &request, &response);
    poster.Post();   // what comes back is Wine's (above)
    const std::vector<ServiceStandIn::Request> requests = StandIn().Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ("CONNECT uploads.test:443", requests[0].Line());
}

// The same bytes as on the TLS path, through the same proxy (PlainUpload).
TEST_F(VideoShareTest, UploadsAZeroByteFileWithItsEntry) {
    PlainUpload plain;
    TraceCapture traces;
    UploadRequest request = Prepared(L"empty.mov", "", "a@b.c", L"a<b&c", L"public");
    const std::wstring path = m_scratch / L"empty.mov";
    // The host is stored without scheme or port, and the path without a query. The client
    // parameter seen in the request line further down is added when posting, so the route is set
    // for the path alone.
    EXPECT_EQ(std::wstring(kUploadHost), std::wstring(request.m_host));
    EXPECT_EQ(kUploadPath, std::wstring(request.m_path));
    ASSERT_TRUE(Server().SetUploadRoute(kUploadPath, 201, "<entry/>", "application/atom+xml"));

    RecordingSink sink;
    UploadResponse response;
    VideoUploadPoster poster(&sink, &request, &response);
    ASSERT_EQ(S_OK, poster.Post());
    EXPECT_EQ(S_OK, response.result);
    EXPECT_EQ(201u, response.httpStatus);
    EXPECT_STREQ("<entry/>", poster.GetReplyText());

    const rf::test::HttpTestServer::Upload upload = Logged(kUploadPath);
    // Through the proxy the address is whole (Wine names the port).
    EXPECT_EQ(0u, upload.head.find("POST http://uploads.test"));
    EXPECT_NE(std::string::npos,
              upload.head.find("/feeds/users/a%40b.c/uploads?client=ytapi-veltrane-framewright HTTP/1.1\r\n"))
        << upload.head;
    for (const char* line : {"Authorization: GoogleLogin auth=TOKEN-42", "X-GData-Key: key=DEVKEY_abc-123",
                             "Slug: empty.mov", "Host: uploads.test"})
        EXPECT_NE(std::string::npos, upload.head.find(std::string("\r\n") + line + "\r\n")) << line << upload.head;
    const std::string key = "\r\nContent-Type: multipart/related; boundary=";
    const size_t at = upload.head.find(key);
    ASSERT_NE(std::string::npos, at) << upload.head;
    // The boundary is 10 characters long: two dashes and eight hexadecimal digits. It changes from
    // upload to upload, so it is read from the header and used to build the expected body.
    const std::string boundary = upload.head.substr(at + key.size(), 10);
    ASSERT_EQ(0u, boundary.find("--"));
    EXPECT_EQ(std::string::npos, boundary.find_first_not_of("-0123456789ABCDEF"));

    const std::string closing = "\r\n--" + boundary + "--";
    // 2 for the CRLF, 2 dashes, 10 for the boundary and 2 closing dashes make 16.
    ASSERT_EQ(16u, closing.size());
    // With no file bytes, the blank line after the part's headers is followed directly by the CRLF
    // that ends the file part, and then by the closing delimiter with its own CRLF. The scheme is
    // the default address because no categories were loaded.
    const std::string expected =
        EntryPart(boundary, "a&lt;b&amp;c", "http://gdata.test/schemas/2007/categories.cat", false) + "--" +
        boundary + "\r\nContent-Type: video/quicktime\r\nContent-Transfer-Encoding: binary\r\n\r\n" + "\r\n" + closing;
    EXPECT_EQ(expected, upload.body);
    // The declared length must count both parts and the closing delimiter: too small a value would
    // cut the body, too large a one would leave the server waiting.
    EXPECT_EQ(expected.size(), upload.declared);
    EXPECT_EQ(expected.size(), upload.received);
    EXPECT_FALSE(upload.endedShort);

    // Even an empty file is reported twice, with a size and total of 0. A sink that works out a
    // percentage has to allow for that divisor.
    const std::vector<Progress> progress = sink.ProgressOf(path);
    ASSERT_EQ(2u, progress.size());
    for (const Progress& p : progress) {
        EXPECT_EQ(0u, p.fileSent);
        EXPECT_EQ(0u, p.fileSize);
        EXPECT_EQ(0u, p.totalSize);
    }
    EXPECT_EQ(1u, sink.EventsStarting("begin ").size());
    EXPECT_EQ(std::vector<std::string>{"complete " + Narrow(path) + " 00000000"}, sink.EventsStarting("complete "));

    const std::string traced = Text(traces.Lines());
    for (const char* secret : {"TOKEN-42", "DEVKEY_abc-123"}) {
        const size_t at = traced.find(secret);
        // A failure prints up to 200 characters before the secret; the test for at < 200 keeps the
        // unsigned subtraction from wrapping. The text after << is evaluated on failure alone, so
        // a position of npos never reaches substr.
        EXPECT_EQ(std::string::npos, at) << secret << " in: " << traced.substr(at < 200 ? 0 : at - 200, 400);
    }
}

TEST_F(VideoShareTest, TextsCannotAddElementsToTheEntry) {
    // The upload is public, so a <yt:private/> in the entry could come from nowhere but the title.
    // The tags try the same with a quote and a tag of their own.
    const std::string entry = EntryOf(L"x</media:title><yt:private/><media:title>", L"k\"><a>", L"public");
    EXPECT_EQ(std::string::npos, entry.find("<yt:private/>")) << entry;
    EXPECT_EQ(std::string::npos, entry.find("<a>")) << entry;
    EXPECT_NE(std::string::npos,
              entry.find("<media:title type=\"plain\">x&lt;/media:title&gt;&lt;yt:private/&gt;&lt;media:title&gt;"
                         "</media:title>"))
        << entry;
    EXPECT_NE(std::string::npos, entry.find("<media:keywords>k&quot;&gt;&lt;a&gt;</media:keywords>")) << entry;
}

TEST_F(VideoShareTest, ThePosterRefusesBeforeSending) {
    VideoShareClient client;
    SignedIn(&client);
    ASSERT_EQ(1, client.SetUploadFields(L"t", L"d", L"k", L"c", L"public"));
    UploadRequest good;
    ASSERT_TRUE(client.FillUploadRequest(&good, L"C:\\v.mov", L"video/quicktime"));
    // The sign-in's requests are dropped here, so the empty log at the end speaks for all the
    // refusals below.
    ASSERT_TRUE(StandIn().Reset());

    struct Case {
        const char* what;
        HRESULT expected;
        void (*change)(UploadRequest*);
    } cases[] = {
        {"no file part", E_INVALIDARG, [](UploadRequest* r) { r->ClearFiles(); }},
        {"no token", E_INVALIDARG, [](UploadRequest* r) { r->SetHeader("auth_token", ""); }},
        {"a token with a line break", E_INVALIDARG,
         [](UploadRequest* r) { r->SetHeader("auth_token", "T\r\nX-Evil: 1"); }},
        {"a content type with a line break", E_INVALIDARG,
         [](UploadRequest* r) {
             // The valid file part goes first, so the one with the broken content type is the only
             // part left and the cause of the refusal.
             r->ClearFiles();
             r->AddFile(L"video", L"C:\\v.mov", L"video/x\r\nX-Evil: 1");
         }},
        {"another host", E_ACCESSDENIED, [](UploadRequest* r) { r->m_host = L"elsewhere.test"; }},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy, so one change cannot carry over into the next, and the
        // intact request is still there for the last check.
        UploadRequest request = good;
        c.change(&request);
        UploadResponse response;
        VideoUploadPoster poster(nullptr, &request, &response);
        EXPECT_EQ(Hex(c.expected), Hex(poster.Post())) << c.what;
        // The code is both returned by Post and stored in the response, so a caller may rely on
        // either.
        EXPECT_EQ(Hex(c.expected), Hex(response.result)) << c.what;
    }
    // Host, path and file part are right, but the prepared fields were never filled in, which
    // counts as an invalid argument just like an empty token.
    UploadRequest missing;
    missing.m_host = kUploadHost;
    missing.m_path = kUploadPath.c_str();
    missing.AddFile(L"video", L"C:\\v.mov", L"video/quicktime");
    UploadResponse response;
    VideoUploadPoster withoutFields(nullptr, &missing, &response);
    EXPECT_EQ(Hex(E_INVALIDARG), Hex(withoutFields.Post()));
    ClearSettings();
    // The request that was complete before now fails because the settings are gone: the poster
    // reads the configuration itself and does not rely on what the request carries.
    VideoUploadPoster unconfigured(nullptr, &good, &response);
    EXPECT_EQ(Hex(HRESULT_FROM_WIN32(ERROR_BAD_CONFIGURATION)), Hex(unconfigured.Post()));
    EXPECT_TRUE(StandIn().Requests().empty());
}

TEST_F(VideoShareTest, TheThreadReportsTheEndAndTheReply) {
    PlainUpload plain;
    // A user of its own gives this upload its own path, so the server's log entry cannot be
    // mistaken for that of another test.
    const std::wstring uploadPath = L"/feeds/users/thread%40b.c/uploads";
    const std::string bytes(100000, 'v');
    UploadRequest request = Prepared(L"clip.mov", bytes, "thread@b.c", L"t", L"private");
    ASSERT_TRUE(Server().SetUploadRoute(uploadPath, 201, "<entry>ok</entry>", "application/atom+xml"));

    RecordingSink sink;
    UploadResponse response;
    VideoUploadPoster poster(&sink, &request, &response);
    // The thread uses the poster, which in turn uses the request, response and sink. Declared
    // last, it is destroyed first, while they all still exist.
    VideoUploadThread thread(&poster, &sink);
    ASSERT_TRUE(thread.Start());
    // The upload's HRESULT comes back as the thread's exit code, hence the cast to DWORD. The
    // reply, response and events are read after this wait, when the thread no longer changes them.
    EXPECT_EQ(static_cast<DWORD>(S_OK), thread.Wait());
    EXPECT_EQ(L"<entry>ok</entry>", std::wstring(thread.GetReplyText()));
    EXPECT_EQ(S_OK, response.result);
    ASSERT_FALSE(sink.Events().empty());
    // "finished" is the thread's own event and must come after those of the poster, so a receiver
    // can treat it as the end.
    EXPECT_EQ("finished 00000000", sink.Events().back());
    const rf::test::HttpTestServer::Upload upload = Logged(uploadPath);
    EXPECT_EQ(upload.declared, upload.received);
    EXPECT_NE(std::string::npos, upload.body.find("\t\t<yt:private/>\r\n"));
    // The file's bytes are followed by the CRLF of the part and the CRLF of the closing delimiter,
    // the same two as for the empty file.
    EXPECT_NE(std::string::npos, upload.body.find(bytes + "\r\n\r\n--"));
}

}  // namespace
