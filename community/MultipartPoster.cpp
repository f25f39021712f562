#include "community/MultipartPoster.h"

#include "core/DebugTrace.h"
#include "platform/base/Result.h"

#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <new>

namespace {

constexpr wchar_t kUserAgent[] = L"RevAvurIzev/0.0.4";
constexpr wchar_t kContentTypeHeader[] = L"Content-Type: multipart/form-data; boundary=%s";
constexpr char kCrLf[] = "\r\n";
// Reply blocks are read at most this large, whatever WinINet says is waiting.
constexpr DWORD kReadBlock = 64 * 1024;
// Raw reply headers are read only to take them off the wire; a longer block is not grown into.
constexpr DWORD kMaxRawHeaderBytes = 256 * 1024;
// Status texts are host names and addresses.
constexpr DWORD kMaxStatusChars = 1024;

DWORD RealTickCount() { return ::GetTickCount(); }
void RealSleep(DWORD milliseconds) { ::Sleep(milliseconds); }

const UploadClock kRealClock = {&RealTickCount, &RealSleep};
std::atomic<const UploadClock*> g_clock{nullptr};

// Wide framing text in the thread's ANSI code page, as the service has always read it.
std::string Narrow(LPCWSTR text) {
    if (!text || !*text) return {};
    const int size = ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, &out[0], size, nullptr, nullptr);
    out.resize(static_cast<size_t>(size) - 1);
    return out;
}

// A quotation mark or a line end inside a header line would end the name early or forge a
// header of its own.
bool IsFramingSafe(const std::string& text) { return text.find_first_of("\"\r\n") == std::string::npos; }

// The part's file name on the wire: the file's own name, never the folders it lies in.
std::string WireFileName(const UploadFilePart& part) { return Narrow(::PathFindFileNameW(part.path)); }

std::string FieldHeader(const std::string& boundary, const UploadFormField& field) {
    return "--" + boundary + kCrLf + "Content-Disposition: form-data; name=\"" + field.name.GetString() + "\"" +
           kCrLf + kCrLf;
}

std::string FileHeader(const std::string& boundary, const UploadFilePart& part) {
    return "--" + boundary + kCrLf + "Content-Disposition: form-data; name=\"" + Narrow(part.fieldName) +
           "\"; filename=\"" + WireFileName(part) + "\"" + kCrLf + "Content-Type: " + Narrow(part.contentType) +
           kCrLf + kCrLf;
}

std::string ClosingLine(const std::string& boundary) { return "--" + boundary + "--" + kCrLf; }

DWORD TimeLeft(DWORD bytes, DWORD rate) { return rate ? bytes / rate : MultipartPoster::kUnknownTimeLeft; }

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

// WinINet hands the resolving name as wide text to a wide callback, but the address of the
// other three notifications as narrow text; either is bounded by the length it gives.
CString StatusText(const void* info, DWORD length) {
    if (!info || length == 0) return CString();
    const auto* bytes = static_cast<const unsigned char*>(info);
    if (length >= 2 && bytes[0] != 0 && bytes[1] == 0) {
        const auto* wide = static_cast<const wchar_t*>(info);
        const size_t chars = wcsnlen(wide, std::min<size_t>(length / sizeof(wchar_t), kMaxStatusChars));
        return CString(wide, static_cast<int>(chars));
    }
    const auto* narrow = static_cast<const char*>(info);
    const size_t chars = strnlen(narrow, std::min<size_t>(length, kMaxStatusChars));
    const std::string text(narrow, chars);
    return CString(text.c_str());
}

DWORD StatusNumber(const void* info, DWORD length) {
    if (!info || length < sizeof(DWORD)) return 0;
    DWORD value = 0;
    memcpy(&value, info, sizeof(value));
    return value;
}

// A file's 32-bit size; false when it cannot be opened or is 4 GiB or more.
bool ReadFileSize(HANDLE file, DWORD* size) {
    LARGE_INTEGER length = {};
    if (!::GetFileSizeEx(file, &length) || length.QuadPart < 0 || length.QuadPart > 0xFFFFFFFFLL) return false;
    *size = static_cast<DWORD>(length.QuadPart);
    return true;
}

HANDLE OpenForReading(LPCWSTR path) {
    return ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::unique_ptr<BYTE[]> NewBuffer(DWORD size) { return std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[size]); }

}  // namespace

const UploadClock& RealUploadClock() { return kRealClock; }

const UploadClock& CurrentUploadClock() {
    const UploadClock* clock = g_clock.load();
    return clock ? *clock : kRealClock;
}

void SetUploadClock(const UploadClock* clock) { g_clock.store(clock); }

CString MakeBoundary() {
    // The C runtime's generator, unseeded here: the caller's thread decides its sequence.
    const int a = rand() & 0xFFFF;
    const int b = rand() & 0xFFFF;
    const int c = rand() & 0xFFFF;
    CString boundary;
    boundary.Format(L"---------------------------%04X%04X%04X", a, b, c);
    return boundary;
}

MultipartPoster::MultipartPoster(UploadProgress* sink) : m_sink(sink) {}

DWORD MultipartPoster::GetContentLength(LPCWSTR boundary, DWORD* totalFileSize) {
    if (totalFileSize) *totalFileSize = 0;
    m_fileSizes.clear();
    if (!m_request) return 0;
    const std::string narrowBoundary = Narrow(boundary);
    ULONGLONG body = 0;
    ULONGLONG files = 0;
    for (const UploadFormField& field : m_request->GetFields())
        body += FieldHeader(narrowBoundary, field).size() + field.value.GetLength() + 2;
    for (const UploadFilePart& part : m_request->GetFiles()) {
        // A file that cannot be opened counts nothing: sending it fails at its open.
        DWORD size = 0;
        rf::UniqueHandle file(OpenForReading(part.path));
        if (file && !ReadFileSize(file.get(), &size)) return 0;
        m_fileSizes.push_back(size);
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
        if (!IsFramingSafe(Narrow(part.fieldName)) || !IsFramingSafe(WireFileName(part)) ||
            !IsFramingSafe(Narrow(part.contentType)))
            return E_INVALIDARG;
    }
    const HRESULT hr = Send();
    CloseHandles();
    if (FAILED(hr)) DebugTraceW(L"[Upload] post to %s failed: 0x%08X", request->m_host.GetString(), hr);
    return hr;
}

void MultipartPoster::CloseHandles() {
    m_httpRequest.reset();
    m_connection.reset();
    m_internet.reset();
}

HRESULT MultipartPoster::Send() {
    const DWORD_PTR context = reinterpret_cast<DWORD_PTR>(this);
    m_internet.reset(::InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    RF_RETURN_LAST_ERROR_IF(!m_internet);
    RF_RETURN_LAST_ERROR_IF(::InternetSetStatusCallbackW(m_internet.get(), &MultipartPoster::StatusCallback) ==
                            INTERNET_INVALID_STATUS_CALLBACK);
    m_connection.reset(::InternetConnectW(m_internet.get(), m_request->m_host, INTERNET_DEFAULT_HTTP_PORT, nullptr,
                                          nullptr, INTERNET_SERVICE_HTTP, 0, context));
    RF_RETURN_LAST_ERROR_IF(!m_connection);
    // A redirect is the service's answer, not a way elsewhere: followed, the upload's reply would
    // come from another address (and Wine follows a redirect to itself for ever).
    m_httpRequest.reset(::HttpOpenRequestW(m_connection.get(), L"POST", m_request->m_path, nullptr, nullptr, nullptr,
                                           INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_AUTO_REDIRECT, context));
    RF_RETURN_LAST_ERROR_IF(!m_httpRequest);

    const CString boundary = MakeBoundary();
    const std::string narrowBoundary = Narrow(boundary);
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
        RF_RETURN_IF_FAILED(SendFile(narrowBoundary.c_str(), files[i], i, &totalSent, totalSize));

    RF_RETURN_IF_FAILED(Write(ClosingLine(narrowBoundary)));
    RF_RETURN_LAST_ERROR_IF(!::HttpEndRequestW(m_httpRequest.get(), nullptr, 0, context));

    // From here on the post is complete: what cannot be read stays as it was.
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (::HttpQueryInfoW(m_httpRequest.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                         nullptr))
        m_response->httpStatus = status;
    // The raw headers are read off and dropped.
    std::vector<wchar_t> headers(1024);
    for (;;) {
        DWORD bytes = static_cast<DWORD>(headers.size() * sizeof(wchar_t));
        if (::HttpQueryInfoW(m_httpRequest.get(), HTTP_QUERY_RAW_HEADERS_CRLF, headers.data(), &bytes, nullptr)) break;
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes > kMaxRawHeaderBytes ||
            bytes <= headers.size() * sizeof(wchar_t))
            break;
        headers.resize(bytes / sizeof(wchar_t) + 1);
    }
    const HRESULT read = ReadBody();
    if (FAILED(read)) DebugTraceW(L"[Upload] reading the reply failed: 0x%08X", read);
    return S_OK;
}

HRESULT MultipartPoster::Write(const void* data, DWORD size) {
    const auto* at = static_cast<const BYTE*>(data);
    while (size > 0) {
        DWORD written = 0;
        RF_RETURN_LAST_ERROR_IF(!::InternetWriteFile(m_httpRequest.get(), at, size, &written));
        // Nothing taken and no error: the connection is gone.
        if (written == 0 || written > size) return HRESULT_FROM_WIN32(ERROR_INTERNET_CONNECTION_ABORTED);
        at += written;
        size -= written;
    }
    return S_OK;
}

HRESULT MultipartPoster::SendField(LPCSTR boundary, const UploadFormField& field) {
    // The value is never traced: the sign-in token travels as one.
    RF_RETURN_IF_FAILED(Write(FieldHeader(boundary, field)));
    RF_RETURN_IF_FAILED(Write(field.value.GetString(), static_cast<DWORD>(field.value.GetLength())));
    return Write(kCrLf, 2);
}

HRESULT MultipartPoster::SendFile(LPCSTR boundary, const UploadFilePart& part, size_t index, DWORD* totalSent,
                                  DWORD totalSize) {
    RF_RETURN_IF_FAILED(Write(FileHeader(boundary, part)));
    rf::UniqueHandle file(OpenForReading(part.path));
    RF_RETURN_LAST_ERROR_IF(!file);
    // The body's length was declared with the size counted before: a file that changed since
    // would make the body lie about its length.
    DWORD size = 0;
    if (!ReadFileSize(file.get(), &size) || index >= m_fileSizes.size() || size != m_fileSizes[index])
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    if (m_sink) m_sink->OnFileBegin(part.path);
    const HRESULT hr = StreamFile(part.path, file.get(), size, totalSent, totalSize);
    file.reset();
    if (m_sink) m_sink->OnFileComplete(part.path, hr);
    if (FAILED(hr)) {
        DebugTraceW(L"[Upload] file %s: 0x%08X", ::PathFindFileNameW(part.path), hr);
        return hr;
    }
    return Write(kCrLf, 2);
}

HRESULT MultipartPoster::StreamFile(LPCWSTR path, HANDLE file, DWORD fileSize, DWORD* totalSent, DWORD totalSize) {
    const UploadClock& clock = CurrentUploadClock();
    DWORD fileSent = 0;
    DWORD rate = m_request->GetRate();
    const DWORD startTick = clock.tickCount() / kTickMs;
    DWORD lastTick = startTick;
    DWORD chunk = kFirstChunk;
    std::unique_ptr<BYTE[]> buffer = NewBuffer(chunk);
    if (!buffer) return E_OUTOFMEMORY;

    DWORD fileTimeLeft = TimeLeft(fileSize, rate);
    DWORD totalTimeLeft = TimeLeft(totalSize, rate);
    if (m_sink) m_sink->OnFileProgress(path, 0, fileSize, fileTimeLeft, *totalSent, totalSize, totalTimeLeft, rate);
    for (;;) {
        if (m_sink && m_sink->IsCancelled()) return kCancelled;
        // Never more than the size the body declared for this file.
        const DWORD wanted = std::min(chunk, fileSize - fileSent);
        DWORD read = 0;
        if (wanted > 0) RF_RETURN_LAST_ERROR_IF(!::ReadFile(file, buffer.get(), wanted, &read, nullptr));
        if (read == 0) {
            // Read sharing only keeps writers out, so the file ends where it was measured.
            if (fileSent != fileSize) return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
            // No measured rate: the estimate that was there stays, and is never 0.
            m_request->SetRate(rate ? rate : std::max<DWORD>(m_request->GetRate(), 1));
            if (m_sink)
                m_sink->OnFileProgress(path, fileSize, fileSize, fileTimeLeft, *totalSent, totalSize, totalTimeLeft,
                                       rate);
            return S_OK;
        }

        const DWORD before = clock.tickCount();
        RF_RETURN_IF_FAILED(Write(buffer.get(), read));
        const DWORD writeTime = clock.tickCount() - before;

        DWORD next = chunk;
        if (writeTime < kFastWriteMs) {
            if (chunk < kMaxChunk) next = chunk * 2;
        } else if (writeTime > kSlowWriteMs) {
            next = std::max(chunk / 2, kMinChunk);
        }
        if (next != chunk) {
            // Without memory for a larger buffer the chunk stays as it is.
            std::unique_ptr<BYTE[]> resized = NewBuffer(next);
            if (resized) {
                buffer = std::move(resized);
                chunk = next;
            }
        }

        fileSent += read;
        *totalSent += read;
        clock.sleep(kPauseMs);

        const DWORD now = clock.tickCount() / kTickMs;
        if (now != lastTick) {
            const DWORD elapsed = now - startTick;
            rate = elapsed ? fileSent / elapsed : 0;
            fileTimeLeft = TimeLeft(fileSize - fileSent, rate);
            totalTimeLeft = TimeLeft(totalSize - *totalSent, rate);
            if (m_sink)
                m_sink->OnFileProgress(path, fileSent, fileSize, fileTimeLeft, *totalSent, totalSize, totalTimeLeft,
                                       rate);
            lastTick = now;
        }
    }
}

HRESULT MultipartPoster::ReadBody() {
    m_replyText.Empty();
    std::string bytes;
    HRESULT hr = S_OK;
    std::unique_ptr<BYTE[]> block = NewBuffer(kReadBlock);
    if (!block) return E_OUTOFMEMORY;
    while (bytes.size() < kMaxReplyBytes) {
        DWORD available = 0;
        if (!::InternetQueryDataAvailable(m_httpRequest.get(), &available, 0, 0) || available == 0) break;
        const DWORD wanted = std::min({available, kReadBlock, static_cast<DWORD>(kMaxReplyBytes - bytes.size())});
        DWORD read = 0;
        if (!::InternetReadFile(m_httpRequest.get(), block.get(), wanted, &read)) {
            hr = rf::HrFromLastError();
            break;
        }
        if (read == 0) break;
        bytes.append(reinterpret_cast<const char*>(block.get()), std::min(read, wanted));
    }
    m_replyText = ReplyText(bytes);
    return hr;
}

void CALLBACK MultipartPoster::StatusCallback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info,
                                              DWORD length) {
    // The Internet handle itself carries no context: its own notifications are not ours.
    auto* self = reinterpret_cast<MultipartPoster*>(context);
    if (!self || !self->m_sink) return;
    UploadProgress* sink = self->m_sink;
    switch (status) {
    case INTERNET_STATUS_RESOLVING_NAME: sink->OnResolvingName(StatusText(info, length)); break;
    case INTERNET_STATUS_NAME_RESOLVED: sink->OnNameResolved(StatusText(info, length)); break;
    case INTERNET_STATUS_CONNECTING_TO_SERVER: sink->OnConnectingToServer(StatusText(info, length)); break;
    case INTERNET_STATUS_CONNECTED_TO_SERVER: sink->OnConnectedToServer(StatusText(info, length)); break;
    case INTERNET_STATUS_SENDING_REQUEST: sink->OnSendingRequest(); break;
    case INTERNET_STATUS_REQUEST_SENT: sink->OnRequestSent(StatusNumber(info, length)); break;
    case INTERNET_STATUS_RECEIVING_RESPONSE: sink->OnReceivingResponse(); break;
    case INTERNET_STATUS_RESPONSE_RECEIVED: sink->OnResponseReceived(StatusNumber(info, length)); break;
    case INTERNET_STATUS_CLOSING_CONNECTION: sink->OnClosingConnection(); break;
    case INTERNET_STATUS_CONNECTION_CLOSED: sink->OnConnectionClosed(); break;
    default: break;
    }
}
