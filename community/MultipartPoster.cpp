#include "community/MultipartPoster.h"

#include "core/DebugTrace.h"
#include "platform/base/Result.h"

#include <shlwapi.h>

#include <cstdlib>

namespace {

constexpr wchar_t kUserAgent[] = L"RevAvurIzev/0.0.4";
constexpr wchar_t kContentTypeHeader[] = L"Content-Type: multipart/form-data; boundary=%s";
constexpr char kCrLf[] = "\r\n";
std::string AnsiText(LPCWSTR text) { return UploadPosterBase::AnsiText(text); }

// A quotation mark or a line end inside a header line would end the name early or forge a
// header of its own.
bool IsFramingSafe(const std::string& text) { return text.find_first_of("\"\r\n") == std::string::npos; }

// The part's file name on the wire: the file's own name, never the folders it lies in.
std::string WireFileName(const UploadFilePart& part) { return AnsiText(::PathFindFileNameW(part.path)); }

std::string FieldHeader(const std::string& boundary, const UploadFormField& field) {
    return "--" + boundary + kCrLf + "Content-Disposition: form-data; name=\"" + field.name.GetString() + "\"" +
           kCrLf + kCrLf;
}

std::string FileHeader(const std::string& boundary, const UploadFilePart& part) {
    return "--" + boundary + kCrLf + "Content-Disposition: form-data; name=\"" + AnsiText(part.fieldName) +
           "\"; filename=\"" + WireFileName(part) + "\"" + kCrLf + "Content-Type: " + AnsiText(part.contentType) +
           kCrLf + kCrLf;
}

std::string ClosingLine(const std::string& boundary) { return "--" + boundary + "--" + kCrLf; }

// The reply as multibyte text of the C runtime's current locale, converted as a whole so that a
// character split between two reads stays whole. NUL bytes are dropped, a byte that starts no
// character becomes U+FFFD.
CString ReplyText(const std::string& bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    if (MB_CUR_MAX == 1) {
        // A single-byte locale: one look-up table instead of a conversion call per byte.
        wchar_t table[256];
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            std::mbstate_t state{};
            wchar_t ch = 0;
            const size_t used = std::mbrtowc(&ch, &byte, 1, &state);
            table[b] = used == 1 ? ch : (used == 0 ? L'\0' : L'\xFFFD');
        }
        for (const char byte : bytes) {
            const wchar_t ch = table[static_cast<unsigned char>(byte)];
            if (ch) text.push_back(ch);
        }
        return CString(text.c_str(), static_cast<int>(text.size()));
    }
    std::mbstate_t state{};
    size_t at = 0;
    while (at < bytes.size()) {
        wchar_t ch = 0;
        const size_t used = std::mbrtowc(&ch, bytes.data() + at, bytes.size() - at, &state);
        if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2)) {
            // An invalid or cut-off sequence: one byte is lost, the rest is read afresh.
            text.push_back(L'\xFFFD');
            state = std::mbstate_t{};
            ++at;
            continue;
        }
        if (used == 0) {
            ++at;   // a NUL byte
            continue;
        }
        text.push_back(ch);
        at += used;
    }
    return CString(text.c_str(), static_cast<int>(text.size()));
}

}  // namespace

CString MakeBoundary() {
    // The C runtime's generator, unseeded here: the caller's thread decides its sequence.
    const int a = rand() & 0xFFFF;
    const int b = rand() & 0xFFFF;
    const int c = rand() & 0xFFFF;
    CString boundary;
    boundary.Format(L"---------------------------%04X%04X%04X", a, b, c);
    return boundary;
}

MultipartPoster::MultipartPoster(UploadProgress* sink) : UploadPosterBase(sink) {}

DWORD MultipartPoster::GetContentLength(LPCWSTR boundary, DWORD* totalFileSize) {
    if (totalFileSize) *totalFileSize = 0;
    ClearCounts();
    if (!m_request) return 0;
    const std::string narrowBoundary = AnsiText(boundary);
    ULONGLONG body = 0;
    ULONGLONG files = 0;
    for (const UploadFormField& field : m_request->GetFields())
        body += FieldHeader(narrowBoundary, field).size() + field.value.GetLength() + 2;
    for (const UploadFilePart& part : m_request->GetFiles()) {
        // A file that cannot be opened counts nothing: sending it fails at its open.
        DWORD size = 0;
        if (!CountFile(part, &size)) return 0;
        files += size;
        body += FileHeader(narrowBoundary, part).size() + size + 2;
    }
    body += ClosingLine(narrowBoundary).size();
    if (body > 0xFFFFFFFFULL || files > 0xFFFFFFFFULL) return 0;
    if (totalFileSize) *totalFileSize = static_cast<DWORD>(files);
    return static_cast<DWORD>(body);
}

HRESULT MultipartPoster::Post(UploadRequest* request, UploadResponse* response) {
    m_request = request;
    m_response = response;
    m_replyText.Empty();
    if (!request || !response) return E_POINTER;
    for (const UploadFormField& field : request->GetFields()) {
        if (!IsFramingSafe(field.name.GetString())) return E_INVALIDARG;
    }
    for (const UploadFilePart& part : request->GetFiles()) {
        if (!IsFramingSafe(AnsiText(part.fieldName)) || !IsFramingSafe(WireFileName(part)) ||
            !IsFramingSafe(AnsiText(part.contentType)))
            return E_INVALIDARG;
    }
    const HRESULT hr = Send();
    CloseHandles();
    if (FAILED(hr)) DebugTraceW(L"[Upload] post to %s failed: 0x%08X", request->m_host.GetString(), hr);
    return hr;
}

HRESULT MultipartPoster::Send() {
    const DWORD_PTR context = Context();
    m_internet.reset(::InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    RF_RETURN_LAST_ERROR_IF(!m_internet);
    RF_RETURN_IF_FAILED(InstallStatusCallback());
    m_connection.reset(::InternetConnectW(m_internet.get(), m_request->m_host, INTERNET_DEFAULT_HTTP_PORT, nullptr,
                                          nullptr, INTERNET_SERVICE_HTTP, 0, context));
    RF_RETURN_LAST_ERROR_IF(!m_connection);
    // A redirect is the service's answer, not a way elsewhere: followed, the upload's reply would
    // come from another address (and Wine follows a redirect to itself for ever).
    m_httpRequest.reset(::HttpOpenRequestW(m_connection.get(), L"POST", m_request->m_path, nullptr, nullptr, nullptr,
                                           INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_AUTO_REDIRECT, context));
    RF_RETURN_LAST_ERROR_IF(!m_httpRequest);

    const CString boundary = MakeBoundary();
    const std::string narrowBoundary = AnsiText(boundary);
    CString header;
    header.Format(kContentTypeHeader, boundary);
    RF_RETURN_LAST_ERROR_IF(
        !::HttpAddRequestHeadersW(m_httpRequest.get(), header, static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD));

    DWORD totalSize = 0;
    const DWORD contentLength = GetContentLength(boundary, &totalSize);
    // A body of 4 GiB or more cannot be declared: nothing is sent rather than a wrong length.
    if (contentLength == 0) return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    const std::vector<UploadFormField> fields = m_request->GetFields();
    const std::vector<UploadFilePart> files = m_request->GetFiles();
    DebugTraceW(L"[Upload] POST %s%s: %u fields, %u files, %lu bytes", m_request->m_host.GetString(),
                m_request->m_path.GetString(), static_cast<unsigned>(fields.size()),
                static_cast<unsigned>(files.size()), contentLength);

    INTERNET_BUFFERSW buffers = {};
    buffers.dwStructSize = sizeof(buffers);
    buffers.dwBufferTotal = contentLength;
    RF_RETURN_LAST_ERROR_IF(!::HttpSendRequestExW(m_httpRequest.get(), &buffers, nullptr, HSR_INITIATE, context));

    for (const UploadFormField& field : fields) RF_RETURN_IF_FAILED(SendField(narrowBoundary.c_str(), field));
    DWORD totalSent = 0;
    for (size_t i = 0; i < files.size(); ++i)
        RF_RETURN_IF_FAILED(SendFilePart(FileHeader(narrowBoundary, files[i]), files[i], i, &totalSent, totalSize));

    RF_RETURN_IF_FAILED(Write(ClosingLine(narrowBoundary)));
    RF_RETURN_IF_FAILED(EndRequest());
    const HRESULT read = ReadBody();
    if (FAILED(read)) DebugTraceW(L"[Upload] reading the reply failed: 0x%08X", read);
    return S_OK;
}

HRESULT MultipartPoster::SendField(LPCSTR boundary, const UploadFormField& field) {
    // The value is never traced: the sign-in token travels as one.
    RF_RETURN_IF_FAILED(Write(FieldHeader(boundary, field)));
    RF_RETURN_IF_FAILED(Write(field.value.GetString(), static_cast<DWORD>(field.value.GetLength())));
    return Write(kCrLf, 2);
}

HRESULT MultipartPoster::ReadBody() {
    m_replyText.Empty();
    std::string bytes;
    const HRESULT hr = ReadReplyBytes(&bytes);
    m_replyText = ReplyText(bytes);
    return hr;
}
