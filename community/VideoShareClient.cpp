/*
 * Signs a user in to a video service over WinINet, reads the categories that service offers and
 * turns a video's details into the headers of an upload request. SignIn comes first: it gains the
 * token and the upload address that the last steps need. LoadCategories works without a token, but
 * its category scheme reaches an upload only if it runs before SetUploadFields, which copies the
 * scheme. FillUploadRequest then writes the prepared fields and the video file into the caller's
 * request, and the sending is left to the caller. Both network calls go through Open and ReadReply
 * and share m_lastReply.
 */
#include "community/VideoShareClient.h"

#include "community/ServiceHelpers.h"
#include "community/URLEncode.h"
#include "community/UploadPosterBase.h"
#include "core/DebugTrace.h"
#include "platform/base/Com.h"
#include "platform/base/Xml.h"

#include <wininet.h>

#include <string>

const WCHAR kVideoShareSignInHostValue[] = L"VideoShareSignInHost";
const WCHAR kVideoShareDataHostValue[] = L"VideoShareDataHost";
const WCHAR kVideoShareUploadHostValue[] = L"VideoShareUploadHost";
// Read with ReadProtectedCommunitySetting, unlike the three hosts, which go through HostSetting.
const WCHAR kVideoShareDeveloperKeyValue[] = L"VideoShareDeveloperKey";
const char kVideoShareClientId[] = "ytapi-veltrane-framewright";

namespace {

constexpr DWORD_PTR kContext = 1;
// Serves twice: as the agent of each WinINet session and as the source value of the sign-in body.
constexpr char kApplicationName[] = "Framewright";
constexpr char kSignInPath[] = "/youtube/accounts/ClientLogin";
constexpr char kCategoriesPath[] = "/schemas/2007/categories.cat";
// Filled in this order: encoded user, encoded password, application name.
constexpr char kSignInBody[] = "Email=%s&Passwd=%s&service=youtube&source=%s";
constexpr char kSignInHeaders[] = "Content-Type:application/x-www-form-urlencoded\nContent-Length:%d";
// Namespaces are compared as literal text, so these two must match the category document's own
// character for character.
const WCHAR kAppNamespace[] = L"http://www.w3.org/2007/app";
const WCHAR kAtomNamespace[] = L"http://www.w3.org/2005/Atom";

CStringA HostSetting(LPCWSTR name) { return CStringA(UploadPosterBase::AnsiText(ReadCommunitySetting(name)).c_str()); }

// The length is passed explicitly, so the size counts no terminating NUL and ReleaseBuffer must be
// told it. Empty text returns early because WideCharToMultiByte fails on a length of 0.
CStringA Utf8(const CString& text) {
    if (text.IsEmpty()) return CStringA();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    if (size <= 0) return CStringA();
    CStringA out;
    ::WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), out.GetBuffer(size), size, nullptr, nullptr);
    out.ReleaseBuffer(size);
    return out;
}

CStringA Ansi(BSTR text) { return CStringA(UploadPosterBase::AnsiText(text ? text : L"").c_str()); }
CStringA Utf8(BSTR text) { return Utf8(CString(text ? text : L"")); }

// One exchange's three handles, closed in reverse order when it goes.
struct Exchange {
    UniqueUploadInternet request;
    UniqueUploadInternet connection;
    UniqueUploadInternet session;
    // Left to themselves the members would go in reverse order of declaration, session first. The
    // explicit resets close the request before its connection and the connection before its
    // session.
    ~Exchange() {
        request.reset();
        connection.reset();
        session.reset();
    }
};

// Session (the preconfigured proxy settings), connection and request. A redirect is not
// followed: it would take a request that carries a password elsewhere (and Wine follows one to
// the same address for ever).
bool Open(Exchange* x, const CStringA& agent, const CStringA& host, INTERNET_PORT port, LPCSTR verb, LPCSTR path,
          DWORD flags) {
    // Each handle is opened from the one before it. On a failure the handles already opened stay
    // in x and are closed when the caller's Exchange goes.
    x->session.reset(::InternetOpenA(agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!x->session) return false;
    x->connection.reset(
        ::InternetConnectA(x->session.get(), host, port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, kContext));
    if (!x->connection) return false;
    x->request.reset(::HttpOpenRequestA(x->connection.get(), verb, path, nullptr, nullptr, nullptr,
                                        flags | INTERNET_FLAG_RESYNCHRONIZE | INTERNET_FLAG_NO_AUTO_REDIRECT,
                                        kContext));
    return static_cast<bool>(x->request);
}

// The reply in pieces of kReadPiece bytes until a read gives nothing or fails, NUL bytes
// dropped; false past kMaxReplyBytes.
bool ReadReply(HINTERNET request, CStringA* reply) {
    std::string text;
    char piece[VideoShareClient::kReadPiece];
    DWORD read = 0;
    while (::InternetReadFile(request, piece, sizeof(piece), &read) && read != 0) {
        // Checked before the piece is added, so text never grows past the limit. The piece counts
        // with its NUL bytes, although those are dropped afterwards.
        if (read > sizeof(piece) || text.size() + read > VideoShareClient::kMaxReplyBytes) return false;
        for (DWORD i = 0; i < read; ++i)
            if (piece[i] != '\0') text.push_back(piece[i]);
    }
    *reply = CStringA(text.c_str(), static_cast<int>(text.size()));
    return true;
}

// The attribute's text (ANSI, or UTF-8 with utf8); false when the element has none.
bool Attribute(IXMLDOMElement* element, LPCWSTR name, CStringA* out, bool utf8 = false) {
    rf::UniqueBstr attribute(::SysAllocString(name));
    if (!attribute) return false;
    VARIANT value;
    ::VariantInit(&value);
    // getAttribute answers S_FALSE for a missing attribute, which SUCCEEDED would let through;
    // hence the comparison with S_OK. The VARIANT owns its string, so it is cleared on both ways
    // out, after the text has been copied.
    if (element->getAttribute(attribute.get(), &value) != S_OK || value.vt != VT_BSTR) {
        ::VariantClear(&value);
        return false;
    }
    *out = utf8 ? Utf8(value.bstrVal) : Ansi(value.bstrVal);
    ::VariantClear(&value);
    return true;
}

// A prefix in path resolves only if the node's document has had its selection namespaces set.
bool HasChild(IXMLDOMNode* node, LPCWSTR path) {
    rf::UniqueBstr query(::SysAllocString(path));
    rf::ComPtr<IXMLDOMNode> found;
    return query && node->selectSingleNode(query.get(), found.put()) == S_OK && found;
}

}  // namespace

// Empty without a data host, so no half-built namespace is handed out.
CStringA VideoShareSchemaNamespace() {
    const CStringA host = HostSetting(kVideoShareDataHostValue);
    return host.IsEmpty() ? CStringA() : "http://" + host + "/schemas/2007";
}

VideoShareClient::VideoShareClient() : m_applicationName(kApplicationName), m_clientId(kVideoShareClientId) {}

VideoShareClient::~VideoShareClient() = default;

// The scheme a loaded category list named wins; until there is one, it is built from the data host
// and the path the list is fetched from.
CStringA VideoShareClient::GetCategoryScheme() const {
    if (!m_categoryScheme.IsEmpty()) return m_categoryScheme;
    const CStringA host = HostSetting(kVideoShareDataHostValue);
    return host.IsEmpty() ? CStringA() : "http://" + host + kCategoriesPath;
}

int VideoShareClient::SignIn(const CStringA& user, const CStringA& password) {
    // Emptied before anything can fail, so a failed sign-in leaves no token of an earlier user.
    m_lastReply.Empty();
    m_authToken.Empty();
    const CStringA signInHost = HostSetting(kVideoShareSignInHostValue);
    const CStringA uploadHost = HostSetting(kVideoShareUploadHostValue);
    if (signInHost.IsEmpty() || uploadHost.IsEmpty()) {
        DebugTraceW(L"VideoShareClient: no sign-in or upload host configured\n");
        return 0;
    }
    // The password crosses only TLS to the sign-in host.
    Exchange x;
    if (!Open(&x, m_applicationName, signInHost, INTERNET_DEFAULT_HTTPS_PORT, "POST", kSignInPath,
              INTERNET_FLAG_SECURE)) {
        DebugTraceW(L"VideoShareClient: sign-in request not opened (error %lu)\n", ::GetLastError());
        return 0;
    }
    const CURLEncode encoder;
    CStringA body;
    // Encoding keeps a & or = inside the user name or password from being read as a field
    // separator. The body is built before the headers because they state its length.
    body.Format(kSignInBody, encoder.Encode(user).GetString(), encoder.Encode(password).GetString(),
                m_applicationName.GetString());
    CStringA headers;
    headers.Format(kSignInHeaders, body.GetLength());
    if (!::HttpSendRequestA(x.request.get(), headers, static_cast<DWORD>(headers.GetLength()), body.GetBuffer(),
                            static_cast<DWORD>(body.GetLength()))) {
        body.ReleaseBuffer();
        DebugTraceW(L"VideoShareClient: sign-in not sent (error %lu)\n", ::GetLastError());
        return 0;
    }
    body.ReleaseBuffer();
    if (!ReadReply(x.request.get(), &m_lastReply)) {
        DebugTraceW(L"VideoShareClient: sign-in reply too large\n");
        m_lastReply.Empty();
        return 0;
    }
    // For "SID=1\nAuth=abc\r\n", at is 6, start 11 and end 15; Mid gives "abc\r" and the CR is
    // then cut, leaving "abc". A token without a line end after it counts as cut short and fails
    // the sign-in.
    const int at = m_lastReply.Find("Auth=");
    if (at < 0) return 0;
    const int start = at + 5;
    const int end = m_lastReply.Find('\n', start);
    if (end < 0) return 0;
    CStringA token = m_lastReply.Mid(start, end - start);
    // A reply with CRLF line ends: the CR is no part of the token.
    if (!token.IsEmpty() && token[token.GetLength() - 1] == '\r') token = token.Left(token.GetLength() - 1);
    if (token.IsEmpty() || token.GetLength() > kMaxTokenChars) return 0;
    // Token and upload address are set together, only once the token has passed its checks.
    m_authToken = token;
    // Encoded, the user name is one path segment whatever it holds.
    m_uploadAddress = "https://" + uploadHost + "/feeds/users/" + encoder.Encode(user) + "/uploads";
    return 1;
}

int VideoShareClient::LoadCategories() {
    const CStringA dataHost = HostSetting(kVideoShareDataHostValue);
    if (dataHost.IsEmpty()) {
        DebugTraceW(L"VideoShareClient: no data host configured\n");
        return 0;
    }
    Exchange x;
    if (!Open(&x, m_applicationName, dataHost, INTERNET_DEFAULT_HTTP_PORT, "GET", kCategoriesPath, 0) ||
        !::HttpSendRequestA(x.request.get(), nullptr, 0, nullptr, 0)) {
        DebugTraceW(L"VideoShareClient: categories not requested (error %lu)\n", ::GetLastError());
        return 0;
    }
    DWORD length = 0;
    DWORD size = sizeof(length);
    // A reply without a Content-Length header ends the load here, with m_lastReply still holding
    // the earlier reply.
    if (!::HttpQueryInfoA(x.request.get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size,
                          nullptr))
        return 0;
    m_lastReply.Empty();
    if (!ReadReply(x.request.get(), &m_lastReply)) {
        m_lastReply.Empty();
        return 0;
    }

    // Declared before the COM pointers: they are destroyed in reverse order, so the document and
    // its nodes are released before COM is uninitialised.
    rf::ScopedCoInit com;
    rf::ComPtr<IXMLDOMDocument> doc;
    if (FAILED(rf::xml::CreateDocument(doc.put())) ||
        !LoadServiceReply(doc.get(), Utf8ReplyText(std::string(m_lastReply.GetString(), m_lastReply.GetLength())),
                          true))
        return 0;
    // The prefixes of the search are ours: bound here, they find the elements whatever prefixes
    // the document uses (and Wine's MSXML finds none without them).
    const CString namespaces = CString(L"xmlns:app='") + kAppNamespace + L"' xmlns:atom='" + kAtomNamespace +
                               L"' xmlns:yt='" + CString(VideoShareSchemaNamespace()) + L"'";
    if (FAILED(rf::xml::SetSelectionNamespaces(doc.get(), namespaces))) return 0;

    rf::UniqueBstr query(::SysAllocString(L"app:categories"));
    rf::ComPtr<IXMLDOMNode> list;
    if (!query || doc->selectSingleNode(query.get(), list.put()) != S_OK || !list) return 0;
    rf::ComPtr<IXMLDOMElement> listElement;
    if (SUCCEEDED(list->QueryInterface(IID_IXMLDOMElement, listElement.put_void()))) {
        CStringA scheme;
        // The scheme goes only into the upload's entry, which is UTF-8.
        if (Attribute(listElement.get(), L"scheme", &scheme, true)) m_categoryScheme = scheme;
    }
    rf::ComPtr<IXMLDOMNode> child;
    // A list without children gives S_FALSE and a null child: the loop is skipped and the load
    // still counts as a success.
    if (FAILED(list->get_firstChild(child.put()))) return 1;
    while (child) {
        rf::ComPtr<IXMLDOMElement> element;
        CStringA term;
        CStringA label;
        // Whitespace text and comments are siblings too; they fail the QueryInterface and are
        // passed over. An element is taken only with a yt:assignable child and both attributes.
        if (SUCCEEDED(child->QueryInterface(IID_IXMLDOMElement, element.put_void())) &&
            HasChild(child.get(), L"yt:assignable") && Attribute(element.get(), L"term", &term) &&
            Attribute(element.get(), L"label", &label))
            m_categories.emplace(term, label);   // a term already present keeps its label
        rf::ComPtr<IXMLDOMNode> next;
        // Failing to step on ends the walk but keeps the categories read so far, and the result is
        // still 1.
        if (FAILED(child->get_nextSibling(next.put()))) break;
        child = std::move(next);
    }
    return 1;
}

int VideoShareClient::SetUploadFields(const CString& title, const CString& description, const CString& tags,
                                      const CString& category, const CString& privacy) {
    // Checked before anything is cleared: a refused call leaves the previously prepared fields in
    // place.
    const CString developerKey = ReadProtectedCommunitySetting(kVideoShareDeveloperKeyValue);
    if (!IsSignedIn() || developerKey.IsEmpty()) {
        DebugTraceW(L"VideoShareClient: upload fields need a sign-in and a developer key\n");
        return 0;
    }
    CString lower = privacy;
    lower.MakeLower();
    m_uploadFields.clear();
    m_uploadFields["client_id"] = m_clientId;
    m_uploadFields["developer_key"] = CStringA(UploadPosterBase::AnsiText(developerKey).c_str());
    // Token and scheme are copied as they stand now. After another SignIn or LoadCategories this
    // method must run again for the new values to reach an upload.
    m_uploadFields["auth_token"] = m_authToken;
    m_uploadFields["category_scheme"] = GetCategoryScheme();
    m_uploadFields["video_title"] = Utf8(title);
    m_uploadFields["video_description"] = Utf8(description);
    m_uploadFields["video_tags"] = Utf8(tags);
    m_uploadFields["video_category"] = Utf8(category);
    // The field is a flag: "Private" in any case gives "true", while "public", "unlisted" or empty
    // text gives "false".
    m_uploadFields["privacy"] = lower == L"private" ? "true" : "false";
    // FillUploadRequest reads this copy, not m_uploadFields.
    m_preparedFields = m_uploadFields;
    return 1;
}

bool VideoShareClient::FillUploadRequest(UploadRequest* request, LPCWSTR videoPath, LPCWSTR contentType) const {
    if (!request || !IsSignedIn() || m_preparedFields.empty()) return false;
    // Worked on as a copy, so an address that is refused leaves the caller's request untouched.
    UploadRequest filled = *request;
    if (!CrackSecureUploadUrl(&filled, CString(m_uploadAddress))) return false;
    for (const auto& field : m_preparedFields) filled.SetHeader(field.first, field.second);
    // Files already in the request are dropped, so the video is the only one it carries.
    filled.ClearFiles();
    filled.AddFile(L"video", videoPath, contentType);
    *request = filled;
    return true;
}
