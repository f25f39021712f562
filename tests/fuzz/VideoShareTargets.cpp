// The video-sharing service's replies, which come over the network, answered by the service
// stand-in (tests/support) behind WinINet's preconfigured proxy, over TLS where the client
// speaks it (the stand-in's test CA trusted while the targets run):
// - videoshare: each input is the body of the sign-in reply, an empty line ("\n\n") and the
//   category document (without an empty line, the whole input is both); the client signs in,
//   loads the categories and prepares an upload's entry, which must stay one well-formed entry
//   whatever the document's scheme holds.
// - videoupload: each input is the whole reply (status line, headers, body) to one upload,
//   over plain HTTP through the same proxy (Wine's WinINet starts no TLS for a streamed request
//   through a proxy; community/VideoUploadPoster.h).
#include "tests/fuzz/Fuzz.h"

#include "community/UploadRequest.h"
#include "community/VideoShareClient.h"
#include "community/VideoUploadPoster.h"
#include "core/SettingsKey.h"
#include "core/StringReg.h"
#include "platform/base/Com.h"
#include "platform/base/Xml.h"
#include "tests/fuzz/RenewedStandIn.h"

#include <cwchar>
#include <memory>
#include <string>

namespace rf::fuzz {
namespace {

const wchar_t kSignInHost[] = L"accounts.test";
const wchar_t kDataHost[] = L"gdata.test";
const wchar_t kUploadHost[] = L"uploads.test";
const wchar_t kSignInPath[] = L"/youtube/accounts/ClientLogin";
const wchar_t kCategoriesPath[] = L"/schemas/2007/categories.cat";
const wchar_t kUploadPath[] = L"/feeds/users/u/uploads";
// State common to both targets. It is allocated by the first SetUp and freed by the TearDown that
// brings users back to 0.
struct Shared {
    RenewedStandIn service{true};
    std::wstring video;
    int users = 0;
    // The value g_videoUploadTransport had before SetUp replaced it, kept so that TearDown can put
    // it back.
    VideoUploadTransport transport = {};
};
Shared* g_shared = nullptr;

// Runs before the test values are written and again at the end, so neither run starts from or
// leaves behind a stored host or key.
void ClearSettings() {
    DeleteCommunityValues({kVideoShareSignInHostValue, kVideoShareDataHostValue, kVideoShareUploadHostValue,
                           kVideoShareDeveloperKeyValue});
}

// The first call builds the shared state; a later call while it exists only raises the count, so
// the settings and the saved transport are not taken a second time.
void SetUp(const Session& session) {
    if (!g_shared) {
        g_shared = new Shared;
        ClearSettings();
        StringRegEx key(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), kVideoShareDeveloperKeyValue, FALSE);
        if (!SetCommunityValue(kVideoShareSignInHostValue, kSignInHost) ||
            !SetCommunityValue(kVideoShareDataHostValue, kDataHost) ||
            !SetCommunityValue(kVideoShareUploadHostValue, kUploadHost) || !key.Set(L"DEVKEY").Save())
            throw Violation("the configuration could not be written");
        g_shared->video = session.scratch + L"clip.mov";
        const std::string bytes(3000, 'v');
        WriteFileBytes(g_shared->video, bytes.data(), bytes.size());
        // The copy has to be made before the next line overwrites the global, or TearDown would
        // restore the test transport.
        g_shared->transport = g_videoUploadTransport;
        g_videoUploadTransport = {INTERNET_DEFAULT_HTTP_PORT, 0};
    }
    ++g_shared->users;
}

// With both targets set up, the first call takes users from 2 to 1 and returns; the second reaches
// 0 and cleans up. Without shared state it does nothing.
void TearDown(const Session&) {
    if (!g_shared || --g_shared->users > 0) return;
    ClearSettings();
    // Must come before the delete, since the saved transport lives in g_shared.
    g_videoUploadTransport = g_shared->transport;
    ::DeleteFileW(g_shared->video.c_str());
    delete g_shared;
    g_shared = nullptr;
}

// The entry part without its delimiter and header, as the service parses it.
void CheckEntry(const CStringA& part) {
    // Copied by length, so a NUL inside the part does not cut the text short and hide what follows
    // it.
    const std::string text(part.GetString(), static_cast<size_t>(part.GetLength()));
    const size_t start = text.find("<?xml");
    if (start == std::string::npos) throw Violation("the entry part holds no entry");
    // Everything from the XML declaration to the end of the part is parsed, so stray text after
    // the entry also makes the load fail.
    const std::string entry = text.substr(start);
    rf::ScopedCoInit com;
    rf::ComPtr<IXMLDOMDocument> doc;
    // Without an XML document object nothing can be judged, so this is not reported as a finding.
    if (FAILED(rf::xml::CreateDocument(doc.put()))) return;
    if (rf::xml::LoadBytes(doc.get(), entry.data(), entry.size()) != S_OK)
        throw Violation("the entry is not well-formed: " + entry.substr(0, 300));
    rf::ComPtr<IXMLDOMElement> root;
    rf::ComPtr<IXMLDOMNode> group;
    rf::ComPtr<IXMLDOMNodeList> children;
    long count = 0;
    // The tests run left to right, each using the pointer the one before it obtained. The null
    // tests are needed because MSXML reports a missing element or child with S_FALSE, which FAILED
    // does not catch.
    if (FAILED(doc->get_documentElement(root.put())) || !root ||
        FAILED(root->get_firstChild(group.put())) || !group || FAILED(group->get_childNodes(children.put())) ||
        FAILED(children->get_length(&count)))
        throw Violation("the entry lost its group");
    // Title, description, category, keywords: nothing of the reply's adds an element.
    if (count != 4) throw Violation("the entry's group holds " + std::to_string(count) + " elements");
}

std::vector<Bytes> ShareSeeds(const Session&) {
    using namespace std::string_literals;
    // The seeds cover a plain token, a refusal, a token of 5000 characters, an empty input, and
    // replies with a category document attached. In the second one the empty line is found at
    // offset 7, so the sign-in body is "Auth=T" with its carriage return and the category document
    // is empty.
    const std::string seeds[] = {
        "SID=s\nLSID=l\nAuth=TOKEN\n"s,
        "Auth=T\r\n\n"s,
        "Error=BadAuthentication\nUrl=https://accounts.test/x\n"s,
        "SID=s\nAuth=T\n\n<?xml version='1.0' encoding='UTF-8'?>"
        "<app:categories xmlns:app=\"http://www.w3.org/2007/app\" xmlns:atom=\"http://www.w3.org/2005/Atom\" "
        "xmlns:yt=\"http://gdata.test/schemas/2007\" fixed=\"yes\" scheme=\"http://gdata.test/schemas/2007/"
        "categories.cat\"><atom:category term=\"Film\" label=\"Film &amp; Animation\" xml:lang=\"en-US\">"
        "<yt:assignable/><yt:browsable regions=\"CZ DE\"/></atom:category>"
        "<atom:category term=\"Autos\" label=\"Autos\"><yt:deprecated/></atom:category></app:categories>"s,
        // A scheme that would end the entry's attribute and add elements, texts outside ASCII.
        "Auth=T\n\n<app:categories xmlns:app=\"http://www.w3.org/2007/app\" scheme=\"x&quot;&gt;&lt;/media:category&gt;"
        "&lt;yt:private/&gt;\xC3\xA9\"><c term=\"\xE2\x82\xAC\" label=\"&lt;\"><yt:assignable "
        "xmlns:yt=\"http://gdata.test/schemas/2007\"/></c></app:categories>"s,
        "Auth=" + std::string(5000, 'a') + "\n",
        ""s,
    };
    std::vector<Bytes> out;
    for (const std::string& seed : seeds) out.push_back(ToBytes(seed));
    return out;
}

// Takes one client through sign-in, categories, upload fields and entry. Nothing is posted at the
// end: only the entry part is made and checked.
void ShareRun(const Session&, const Bytes& input) {
    rf::test::ServiceStandIn& service = g_shared->service.ForInput();
    const std::string body(input.begin(), input.end());
    const size_t blank = body.find("\n\n");
    // When there is no empty line, blank is npos and substr(0, npos) yields the whole input.
    // Otherwise the two newlines belong to neither half, which is why the document starts at blank
    // + 2.
    service.SetAnswer(kSignInHost, kSignInPath, body.substr(0, blank), 200, "text/plain");
    service.SetAnswer(kDataHost, kCategoriesPath, blank == std::string::npos ? body : body.substr(blank + 2));
    VideoShareClient client;
    if (client.SignIn("u@x.test", "pw")) {
        // The expected address is built only from the configured host and the user name, with '@'
        // escaped as %40, so any text taken from the reply would make the comparison fail.
        if (client.GetUploadAddress() != "https://uploads.test/feeds/users/u%40x.test/uploads")
            throw Violation("the upload address holds more than the encoded user");
    }
    // Called whether or not the sign-in succeeded, so the category reader sees every input. The
    // steps after it need a token and are left out without one.
    client.LoadCategories();
    if (!client.IsSignedIn()) return;
    if (client.SetUploadFields(L"t", L"d", L"k", L"c", L"public") != 1) throw Violation("no upload fields");
    const CStringA token = client.GetPreparedFields().at("auth_token");
    // The token comes from the reply and is meant for a header line, so it must be non-empty,
    // within the length limit and free of line feeds.
    if (token.IsEmpty() || token.GetLength() > VideoShareClient::kMaxTokenChars || token.Find('\n') >= 0)
        throw Violation("a token no header can carry was taken");
    UploadRequest request;
    if (!client.FillUploadRequest(&request, g_shared->video.c_str(), L"video/quicktime"))
        throw Violation("no upload request");
    UploadResponse response;
    VideoUploadPoster poster(nullptr, &request, &response);
    CheckEntry(poster.MakeEntryPart(VideoUploadPoster::MakeBoundary()));
}

std::vector<Bytes> UploadSeeds(const Session&) {
    using namespace std::string_literals;
    // The s suffix keeps the full length of each literal, which the seed with a NUL needs: its
    // body is a, NUL, b, 0xFF, 0xFE, c, d, e, f, the 9 bytes its header declares. That literal is
    // split because b and c are hex digits and would otherwise be read into the escapes before
    // them.
    const std::string replies[] = {
        "HTTP/1.1 201 Created\r\nContent-Type: application/atom+xml\r\nContent-Length: 8\r\n\r\n<entry/>"s,
        "HTTP/1.1 400 Bad Request\r\nContent-Type: application/vnd.google.gdata.error+xml\r\nContent-Length: 7\r\n\r\n"
        "<errors"s,
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5\r\npedia\r\n0\r\n\r\n"s,
        "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\nbody until the connection ends"s,
        "HTTP/1.1 302 Found\r\nLocation: https://uploads.test/feeds/users/u/uploads\r\nContent-Length: 0\r\n\r\n"s,
        "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshorter than it says"s,
        "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\na\x00" "b\xFF\xFE" "cdef"s,
        "garbage without a status line"s,
        ""s,
    };
    std::vector<Bytes> seeds;
    for (const std::string& reply : replies) seeds.push_back(ToBytes(reply));
    return seeds;
}

void UploadRun(const Session&, const Bytes& input) {
    if (HeadersTooCostlyForWine(input)) return;
    Shared& shared = *g_shared;
    rf::test::ServiceStandIn::Answer answer;
    // Marks the body as the complete reply, so the status line and headers come from the input as
    // well.
    answer.raw = true;
    answer.body.assign(input.begin(), input.end());
    shared.service.ForInput().SetAnswer(kUploadHost, kUploadPath, answer);
    UploadRequest request;
    request.m_host = kUploadHost;
    request.m_path = kUploadPath;
    request.AddFile(L"video", shared.video.c_str(), L"video/quicktime");
    for (const char* name : VideoUploadPoster::kFieldNames) request.SetHeader(name, "v");
    request.SetHeader("privacy", "false");
    UploadResponse response;
    VideoUploadPoster poster(nullptr, &request, &response);
    const HRESULT hr = poster.Post();
    // Post reports its outcome twice, as return value and in the response, and the two must agree.
    if (hr != response.result) throw Violation("the response holds another result");
    if (strlen(poster.GetReplyText()) > UploadPosterBase::kMaxReplyBytes) throw Violation("the reply outgrew its cap");
}

// This target and the next register the same SetUp and TearDown, which is why the shared state
// counts its users.
const Registration kShareTarget({"videoshare",
                                 "the video-sharing sign-in reply and category document (VideoShareClient: SignIn, "
                                 "LoadCategories, the entry from their texts)",
                                 256 * 1024, 100, SetUp, ShareSeeds, ShareRun, TearDown});
const Registration kUploadTarget({"videoupload",
                                  "the video-sharing service's whole reply to an upload (VideoUploadPoster::Post: "
                                  "status, headers, body)",
                                  256 * 1024, 100, SetUp, UploadSeeds, UploadRun, TearDown});

}  // namespace
}  // namespace rf::fuzz
