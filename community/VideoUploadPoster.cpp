/*
 * Sends one upload as a single multipart POST: the request's header values become HTTP headers and
 * an XML entry, followed by the files and a closing delimiter. Post runs the checks, then the
 * sending, and closes the handles on either outcome before it stores the result in the response.
 * The Make functions build the pieces as text, and both the length count and the sending call them
 * with one shared boundary. A change to what is sent therefore has to stay in step with
 * GetContentLength.
 */
#include "community/VideoUploadPoster.h"

#include "community/ServiceHelpers.h"
#include "community/VideoShareClient.h"
#include "core/DebugTrace.h"
#include "platform/base/Result.h"

#include <shlwapi.h>

#include <cstdlib>
#include <string>

const char* const VideoUploadPoster::kFieldNames[8] = {
    "auth_token",  "developer_key", "category_scheme", "video_title",
    "video_description", "video_tags", "video_category", "privacy"};

VideoUploadTransport g_videoUploadTransport = {INTERNET_DEFAULT_HTTPS_PORT, INTERNET_FLAG_SECURE};

namespace {

constexpr char kUserAgent[] = "RevAvurIzev/0.0.4";
constexpr char kCrLf[] = "\r\n";
constexpr char kAtomNamespace[] = "http://www.w3.org/2005/Atom";
constexpr char kMediaNamespace[] = "http://search.yahoo.com/mrss/";

// Narrows through the base class's AnsiText, for the header lines and the WinINet A calls, which
// take char text.
CStringA Ansi(LPCWSTR text) { return CStringA(UploadPosterBase::AnsiText(text).c_str()); }

// A line break inside a header value would end it and start a header of its own.
bool HasLineBreak(const CStringA& text) { return text.FindOneOf("\r\n") >= 0; }

// The caller's texts are element content or attribute values of the entry: escaped, none of
// them can end an element or an attribute, or add one.
CStringA XmlEscaped(const CStringA& text) {
    // One pass, character by character, so the ampersand of an entity just written is not escaped
    // again: the 3 characters A&B come out as 7. An apostrophe needs no entity because the entry's
    // attributes are double-quoted.
    CStringA out;
    for (int i = 0; i < text.GetLength(); ++i) {
        switch (text[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += text[i]; break;
        }
    }
    return out;
}

}  // namespace

VideoUploadPoster::VideoUploadPoster(UploadProgress* sink, UploadRequest* request, UploadResponse* response)
    : UploadPosterBase(sink) {
    m_request = request;
    m_response = response;
}

// A missing name and an empty value both come back empty, so Check looks the names up in the map
// itself to tell them apart. m_request is read untested: callers need a request.
CStringA VideoUploadPoster::Value(const char* name) const {
    const std::map<CStringA, CStringA> headers = m_request->GetHeaders();
    const auto found = headers.find(name);
    return found == headers.end() ? CStringA() : found->second;
}

CStringA VideoUploadPoster::MakeBoundary() {
    // The C runtime's generator, unseeded here: the caller's thread decides its sequence.
    const int a = rand() & 0xFFFF;
    // Drawn in a statement of its own: as two arguments of Format, the order of the rand() calls
    // would be unspecified.
    const int b = rand() & 0xFFFF;
    CStringA boundary;
    // Each half is padded to four digits, so the boundary has 10 characters whatever rand() gives:
    // 0x1A2B and 0x3C make --1A2B003C.
    boundary.Format("--%04X%04X", a, b);
    return boundary;
}

CStringA VideoUploadPoster::MakeHeaders(const CStringA& boundary) const {
    const std::vector<UploadFilePart> files = m_request->GetFiles();
    // PathFindFileNameW points into the path held by files, so files must live until Ansi has
    // copied the name. Only the last component is used: C:\clips\day.avi gives day.avi.
    const CStringA slug = files.empty() ? CStringA() : Ansi(::PathFindFileNameW(files.front().path));
    // The boundary is named here without the two extra dashes that each delimiter puts before it:
    // for --1A2B003C a delimiter in the body starts ----1A2B003C.
    return "Authorization: GoogleLogin auth=" + Value("auth_token") + kCrLf + "X-GData-Key: key=" +
           Value("developer_key") + kCrLf + "Slug: " + slug + kCrLf + "Content-Type: multipart/related; boundary=" +
           boundary;
}

CStringA VideoUploadPoster::MakeEntryPart(const CStringA& boundary) const {
    CStringA entry;
    entry += "<?xml version=\"1.0\"  encoding=\"UTF-8\" standalone=\"no\"?>\r\n";
    entry += CStringA("<entry xmlns=\"") + kAtomNamespace + "\" \txmlns:media=\"" + kMediaNamespace +
             "\" \txmlns:yt=\"" + XmlEscaped(VideoShareSchemaNamespace()) + "\">\r\n";
    entry += "\t<media:group>\r\n";
    entry += "\t\t<media:title type=\"plain\">" + XmlEscaped(Value("video_title")) + "</media:title>\r\n";
    entry += "\t\t<media:description type=\"plain\">" + XmlEscaped(Value("video_description")) +
             "</media:description>\r\n";
    entry += "\t\t<media:category scheme=\"" + XmlEscaped(Value("category_scheme")) + "\">" +
             XmlEscaped(Value("video_category")) + "</media:category>\r\n";
    entry += "\t\t<media:keywords>" + XmlEscaped(Value("video_tags")) + "</media:keywords>\r\n";
    // The comparison is case-sensitive, and any value other than true leaves the element out.
    if (Value("privacy") == "true") entry += "\t\t<yt:private/>\r\n";
    entry += "\t</media:group>\r\n";
    entry += "</entry>\r\n";
    // The empty line ends the part's headers. The last CRLF, after the entry's own line end,
    // belongs to the delimiter that follows.
    return "--" + boundary + kCrLf + "Content-Type: application/atom+xml; charset=UTF-8" + kCrLf + kCrLf + entry +
           kCrLf;
}

CStringA VideoUploadPoster::MakeFileHeader(const CStringA& boundary, const UploadFilePart& part) const {
    return "--" + boundary + kCrLf + "Content-Type: " + Ansi(part.contentType) + kCrLf +
           "Content-Transfer-Encoding: binary" + kCrLf + kCrLf;
}

CStringA VideoUploadPoster::MakeClosingBoundary(const CStringA& boundary) {
    return CStringA(kCrLf) + "--" + boundary + "--";
}

// Adds up the same strings that Send writes, in 64 bits so that a large sum does not wrap. 0 also
// answers a missing request or a file that CountFile refuses; totalFileSize then stays 0.
DWORD VideoUploadPoster::GetContentLength(const CStringA& boundary, DWORD* totalFileSize) {
    if (totalFileSize) *totalFileSize = 0;
    ClearCounts();
    if (!m_request) return 0;
    ULONGLONG body = static_cast<ULONGLONG>(MakeEntryPart(boundary).GetLength());
    ULONGLONG files = 0;
    for (const UploadFilePart& part : m_request->GetFiles()) {
        DWORD size = 0;
        if (!CountFile(part, &size)) return 0;
        files += size;
        // Each file adds its part header, its bytes and 2 more: a 90-byte header and a 1000-byte
        // file make 1092.
        body += static_cast<ULONGLONG>(MakeFileHeader(boundary, part).GetLength()) + size + 2;
    }
    body += static_cast<ULONGLONG>(MakeClosingBoundary(boundary).GetLength());
    // Tested before the casts to DWORD, which would turn a body of 0x100000005 bytes into 5.
    if (body > 0xFFFFFFFFULL || files > 0xFFFFFFFFULL) return 0;
    if (totalFileSize) *totalFileSize = static_cast<DWORD>(files);
    return static_cast<DWORD>(body);
}

HRESULT VideoUploadPoster::Check() const {
    if (!m_request || !m_response) return E_POINTER;
    const std::vector<UploadFilePart> files = m_request->GetFiles();
    if (files.empty()) return E_INVALIDARG;
    const std::map<CStringA, CStringA> headers = m_request->GetHeaders();
    // Only presence is asked of the eight names: an empty title or description passes, while an
    // empty token or key is refused next.
    for (const char* name : kFieldNames)
        if (headers.find(name) == headers.end()) return E_INVALIDARG;
    if (Value("auth_token").IsEmpty() || Value("developer_key").IsEmpty()) return E_INVALIDARG;
    // These are the values that MakeHeaders places in header lines. The entry's texts may hold
    // line breaks, since they travel in the body.
    if (HasLineBreak(Value("auth_token")) || HasLineBreak(Value("developer_key")) ||
        HasLineBreak(Ansi(::PathFindFileNameW(files.front().path))))
        return E_INVALIDARG;
    for (const UploadFilePart& part : files)
        if (HasLineBreak(Ansi(part.contentType))) return E_INVALIDARG;
    const CString uploadHost = ReadCommunitySetting(kVideoShareUploadHostValue);
    // An empty configured host has to be refused before the comparison below, where it would equal
    // an empty host in the request.
    if (uploadHost.IsEmpty() || VideoShareSchemaNamespace().IsEmpty())
        return HRESULT_FROM_WIN32(ERROR_BAD_CONFIGURATION);
    // The token and the key are the upload host's alone.
    if (uploadHost.CompareNoCase(m_request->m_host) != 0) return E_ACCESSDENIED;
    return S_OK;
}

HRESULT VideoUploadPoster::Post() {
    m_replyText.Empty();
    HRESULT hr = Check();
    if (SUCCEEDED(hr)) hr = Send();
    // Send returns at its first failure with handles still open, so they are closed here for both
    // outcomes.
    CloseHandles();
    if (FAILED(hr)) DebugTraceW(L"[VideoUpload] post failed: 0x%08X", hr);
    if (m_response) m_response->result = hr;
    return hr;
}

HRESULT VideoUploadPoster::Send() {
    const DWORD_PTR context = Context();
    m_internet.reset(::InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    RF_RETURN_LAST_ERROR_IF(!m_internet);
    RF_RETURN_IF_FAILED(InstallStatusCallback());
    const VideoUploadTransport transport = g_videoUploadTransport;
    m_connection.reset(::InternetConnectA(m_internet.get(), Ansi(m_request->m_host), transport.port,
                                          nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, context));
    RF_RETURN_LAST_ERROR_IF(!m_connection);
    // HTTPS: the token and the key cross only TLS. A redirect is not followed: it would take
    // them to another address.
    const CStringA object = Ansi(m_request->m_path) + "?client=" + kVideoShareClientId;
    m_httpRequest.reset(::HttpOpenRequestA(m_connection.get(), "POST", object, nullptr, nullptr, nullptr,
                                           INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_CACHE_WRITE |
                                               INTERNET_FLAG_NO_COOKIES | transport.secureFlag |
                                               INTERNET_FLAG_NO_AUTO_REDIRECT,
                                           context));
    RF_RETURN_LAST_ERROR_IF(!m_httpRequest);

    // Made once per upload: the header, the length count and each delimiter must use the same
    // boundary.
    const CStringA boundary = MakeBoundary();
    const CStringA headers = MakeHeaders(boundary);
    RF_RETURN_LAST_ERROR_IF(
        !::HttpAddRequestHeadersA(m_httpRequest.get(), headers, static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD));

    DWORD totalSize = 0;
    const DWORD contentLength = GetContentLength(boundary, &totalSize);
    // A body of 4 GiB or more cannot be declared: nothing is sent rather than a wrong length.
    if (contentLength == 0) return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    const std::vector<UploadFilePart> files = m_request->GetFiles();
    DebugTraceW(L"[VideoUpload] POST %s%s: %u files, %lu bytes", m_request->m_host.GetString(),
                m_request->m_path.GetString(), static_cast<unsigned>(files.size()), contentLength);

    INTERNET_BUFFERSW buffers = {};
    buffers.dwStructSize = sizeof(buffers);
    // WinINet declares this total as the Content-Length, while the body itself follows through the
    // writes below, which must add up to it.
    buffers.dwBufferTotal = contentLength;
    RF_RETURN_LAST_ERROR_IF(!::HttpSendRequestExW(m_httpRequest.get(), &buffers, nullptr, HSR_INITIATE, context));

    RF_RETURN_IF_FAILED(SendEntry(boundary));
    DWORD totalSent = 0;
    for (size_t i = 0; i < files.size(); ++i)
        RF_RETURN_IF_FAILED(SendFile(boundary, files[i], i, &totalSent, totalSize));
    RF_RETURN_IF_FAILED(Write(MakeClosingBoundary(boundary)));
    RF_RETURN_IF_FAILED(EndRequest());
    // The request is complete by now, so a reply that cannot be read is traced but does not make
    // the upload a failure.
    const HRESULT read = ReadBody();
    if (FAILED(read)) DebugTraceW(L"[VideoUpload] reading the reply failed: 0x%08X", read);
    return S_OK;
}

HRESULT VideoUploadPoster::SendEntry(const CStringA& boundary) { return Write(MakeEntryPart(boundary)); }

HRESULT VideoUploadPoster::SendFile(const CStringA& boundary, const UploadFilePart& part, size_t index,
                                    DWORD* totalSent, DWORD totalSize) {
    const CStringA header = MakeFileHeader(boundary, part);
    return SendFilePart(std::string(header.GetString(), header.GetLength()), part, index, totalSent, totalSize);
}

HRESULT VideoUploadPoster::ReadBody() {
    std::string bytes;
    const HRESULT hr = ReadReplyBytes(&bytes);
    std::string text;
    text.reserve(bytes.size());
    for (const char byte : bytes)
        if (byte != '\0') text.push_back(byte);
    // Stored even when the read failed, so GetReplyText gives whatever bytes held. The NULs had to
    // go because it hands out a C string, which would end at the first one.
    m_replyText = CStringA(text.c_str(), static_cast<int>(text.size()));
    return hr;
}
