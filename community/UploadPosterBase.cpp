/*
 * Does the WinINet work of one post: file sizes are counted first, then the body is written part
 * by part, then the request is ended and the reply read. CountFile has to run for each file part
 * in sending order, because SendFilePart looks its size up by index and refuses a file that
 * differs. StreamFile sends the bytes through Write, adjusting its chunk to the write time and
 * leaving the last rate in the request for the next file. Connection notifications arrive
 * separately through StatusCallback, which finds the object by its context value. A replaceable
 * clock supplies the times and pauses.
 */
#include "community/UploadPosterBase.h"

#include "core/DebugTrace.h"
#include "platform/base/Result.h"

#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

namespace {

constexpr char kCrLf[] = "\r\n";
// Reply blocks are read at most this large, whatever WinINet says is waiting.
constexpr DWORD kReadBlock = 64 * 1024;
// Raw reply headers are read only to take them off the wire; a longer block is not grown into.
constexpr DWORD kMaxRawHeaderBytes = 256 * 1024;
// Status texts are host names and addresses.
constexpr DWORD kMaxStatusChars = 1024;

// Wrapped because the Windows functions use the WINAPI calling convention, which on 32-bit x86
// does not match the plain function pointers of UploadClock.
DWORD RealTickCount() { return ::GetTickCount(); }
void RealSleep(DWORD milliseconds) { ::Sleep(milliseconds); }

const UploadClock kRealClock = {&RealTickCount, &RealSleep};
// Null stands for the real clock. The pointer is not owned.
std::atomic<const UploadClock*> g_clock{nullptr};

// Whole ticks, rounded down: 900,000 bytes at 250,000 per tick give 3. A rate of 0 gives the
// unknown marker instead of a division by zero.
DWORD TimeLeft(DWORD bytes, DWORD rate) { return rate ? bytes / rate : UploadPosterBase::kUnknownTimeLeft; }

// WinINet hands the resolving name as wide text to a wide callback, but the address of the
// other three notifications as narrow text; either is bounded by the length it gives.
CString StatusText(const void* info, DWORD length) {
    if (!info || length == 0) return CString();
    const auto* bytes = static_cast<const unsigned char*>(info);
    // Tells the two encodings apart by the second byte: "www" starts 77 00 as wide text and 77 77
    // as narrow text.
    if (length >= 2 && bytes[0] != 0 && bytes[1] == 0) {
        const auto* wide = static_cast<const wchar_t*>(info);
        // The length is in bytes, hence the division; a NUL before that bound ends the text
        // sooner.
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
    // Copied rather than read through a cast pointer, so the notification's buffer need not be
    // aligned for a DWORD.
    memcpy(&value, info, sizeof(value));
    return value;
}

// A file's 32-bit size; false when it is 4 GiB or more.
bool ReadFileSize(HANDLE file, DWORD* size) {
    LARGE_INTEGER length = {};
    // The largest size that passes is 0xFFFFFFFF, one byte short of 4 GiB. On failure *size is
    // left untouched.
    if (!::GetFileSizeEx(file, &length) || length.QuadPart < 0 || length.QuadPart > 0xFFFFFFFFLL) return false;
    *size = static_cast<DWORD>(length.QuadPart);
    return true;
}

HANDLE OpenForReading(LPCWSTR path) {
    return ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Returns null instead of throwing when memory is short, so callers can return E_OUTOFMEMORY or,
// in StreamFile, go on with the buffer they have.
std::unique_ptr<BYTE[]> NewBuffer(DWORD size) { return std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[size]); }

}  // namespace

const UploadClock& RealUploadClock() { return kRealClock; }

const UploadClock& CurrentUploadClock() {
    const UploadClock* clock = g_clock.load();
    return clock ? *clock : kRealClock;
}

void SetUploadClock(const UploadClock* clock) { g_clock.store(clock); }

std::string UploadPosterBase::AnsiText(LPCWSTR text) {
    if (!text || !*text) return {};
    // With length -1 the count includes the terminating NUL: "abc" gives 4, and the resize below
    // cuts the string back to 3.
    const int size = ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, &out[0], size, nullptr, nullptr);
    out.resize(static_cast<size_t>(size) - 1);
    return out;
}

HRESULT UploadPosterBase::InstallStatusCallback() {
    // Needs an open session handle, and belongs before the connection is made: WinINet handles
    // inherit the callback from the handle they are created from. The call returns the previous
    // callback, so only the special invalid value means failure.
    RF_RETURN_LAST_ERROR_IF(::InternetSetStatusCallbackW(m_internet.get(), &UploadPosterBase::StatusCallback) ==
                            INTERNET_INVALID_STATUS_CALLBACK);
    return S_OK;
}

void UploadPosterBase::CloseHandles() {
    // Children before their parents: request, connection, session. Destroying the members gives
    // the same order, since they are declared the other way round.
    m_httpRequest.reset();
    m_connection.reset();
    m_internet.reset();
}

bool UploadPosterBase::CountFile(const UploadFilePart& part, DWORD* size) {
    *size = 0;
    rf::UniqueHandle file(OpenForReading(part.path));
    if (file && !ReadFileSize(file.get(), size)) return false;
    // A file that could not be opened is stored as 0 too, so that later files keep their index. A
    // file that is too large stores nothing.
    m_fileSizes.push_back(*size);
    return true;
}

HRESULT UploadPosterBase::Write(const void* data, DWORD size) {
    const auto* at = static_cast<const BYTE*>(data);
    // InternetWriteFile may take fewer bytes than offered, so the rest is offered again. A size of
    // 0 succeeds without a call.
    while (size > 0) {
        DWORD written = 0;
        RF_RETURN_LAST_ERROR_IF(!::InternetWriteFile(m_httpRequest.get(), at, size, &written));
        // Nothing taken and no error: the connection is gone.
        if (written == 0 || written > size) return HRESULT_FROM_WIN32(ERROR_INTERNET_CONNECTION_ABORTED);
        // The check above keeps written within 1 to size, so the subtraction cannot wrap and each
        // round makes progress.
        at += written;
        size -= written;
    }
    return S_OK;
}

HRESULT UploadPosterBase::SendFilePart(const std::string& header, const UploadFilePart& part, size_t index,
                                       DWORD* totalSent, DWORD totalSize) {
    // The header is on the wire before the file is opened, so a failure from here on leaves a
    // partly sent body that cannot be completed.
    RF_RETURN_IF_FAILED(Write(header));
    rf::UniqueHandle file(OpenForReading(part.path));
    RF_RETURN_LAST_ERROR_IF(!file);
    // The body's length was declared with the size counted before: a file that changed since
    // would make the body lie about its length.
    DWORD size = 0;
    // The index is tested before it is used, so a part that was never counted fails like one whose
    // size changed.
    if (!ReadFileSize(file.get(), &size) || index >= m_fileSizes.size() || size != m_fileSizes[index])
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    // From here OnFileBegin and OnFileComplete come as a pair, whatever StreamFile returns; the
    // failures above call neither.
    if (m_sink) m_sink->OnFileBegin(part.path);
    const HRESULT hr = StreamFile(part.path, file.get(), size, totalSent, totalSize);
    // Closed before the sink is told, because the read-only sharing would otherwise still keep
    // others from writing to or deleting the file.
    file.reset();
    if (m_sink) m_sink->OnFileComplete(part.path, hr);
    if (FAILED(hr)) {
        DebugTraceW(L"[Upload] file %s: 0x%08X", ::PathFindFileNameW(part.path), hr);
        return hr;
    }
    // Two bytes, without the array's NUL. Headers and this line end are not added to totalSent,
    // which counts file bytes only.
    return Write(kCrLf, 2);
}

HRESULT UploadPosterBase::StreamFile(LPCWSTR path, HANDLE file, DWORD fileSize, DWORD* totalSent, DWORD totalSize) {
    // Fetched once per file, so a clock set during the streaming takes effect with the next file.
    const UploadClock& clock = CurrentUploadClock();
    DWORD fileSent = 0;
    // Starts from the rate the request holds, so there can be an estimate before this file has
    // been measured.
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
        // Also asked after the last chunk, before the end is noticed, so a cancel at that point
        // still ends the file with kCancelled.
        if (m_sink && m_sink->IsCancelled()) return kCancelled;
        // Never more than the size the body declared for this file.
        const DWORD wanted = std::min(chunk, fileSize - fileSent);
        DWORD read = 0;
        // At the end, or for an empty file, wanted is 0; ReadFile is skipped and read stays 0,
        // which leads into the end branch.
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
        // Doubling from 32768 reaches the 16 MiB limit exactly after nine steps. Writes of 500 to
        // 1250 ms leave the chunk alone, and a slow write at the minimum changes nothing.
        if (writeTime < kFastWriteMs) {
            if (chunk < kMaxChunk) next = chunk * 2;
        } else if (writeTime > kSlowWriteMs) {
            next = std::max(chunk / 2, kMinChunk);
        }
        if (next != chunk) {
            // Without memory for a larger buffer the chunk stays as it is.
            std::unique_ptr<BYTE[]> resized = NewBuffer(next);
            if (resized) {
                // The old buffer can go because its bytes were written above; chunk changes only
                // together with it, so a read never exceeds the buffer.
                buffer = std::move(resized);
                chunk = next;
            }
        }

        fileSent += read;
        *totalSent += read;
        clock.sleep(kPauseMs);

        const DWORD now = clock.tickCount() / kTickMs;
        if (now != lastTick) {
            // The rate is an average since the file's start, not of the last tick: 1,000,000 bytes
            // after 4 ticks give 250,000 per tick, and 500,000 bytes left then take 2 ticks.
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

HRESULT UploadPosterBase::EndRequest() {
    RF_RETURN_LAST_ERROR_IF(!::HttpEndRequestW(m_httpRequest.get(), nullptr, 0, Context()));
    // What cannot be read from here on stays as it was.
    QueryStatusCode();
    ReadHeaders();
    return S_OK;
}

void UploadPosterBase::QueryStatusCode() {
    DWORD status = 0;
    DWORD size = sizeof(status);
    // The number flag makes WinINet store a DWORD instead of text, matching the size passed in.
    if (::HttpQueryInfoW(m_httpRequest.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                         nullptr))
        m_response->httpStatus = status;
}

void UploadPosterBase::ReadHeaders() {
    std::vector<wchar_t> headers(1024);
    for (;;) {
        DWORD bytes = static_cast<DWORD>(headers.size() * sizeof(wchar_t));
        if (::HttpQueryInfoW(m_httpRequest.get(), HTTP_QUERY_RAW_HEADERS_CRLF, headers.data(), &bytes, nullptr)) break;
        // When the buffer is too small, bytes holds the size needed. Retrying only when that
        // exceeds the present buffer makes every round grow, so the loop ends.
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes > kMaxRawHeaderBytes ||
            bytes <= headers.size() * sizeof(wchar_t))
            break;
        // Bytes to characters, with one spare: 5000 bytes give 2501 characters.
        headers.resize(bytes / sizeof(wchar_t) + 1);
    }
}

HRESULT UploadPosterBase::ReadReplyBytes(std::string* bytes) {
    bytes->clear();
    std::unique_ptr<BYTE[]> block = NewBuffer(kReadBlock);
    if (!block) return E_OUTOFMEMORY;
    while (bytes->size() < kMaxReplyBytes) {
        DWORD available = 0;
        if (!::InternetQueryDataAvailable(m_httpRequest.get(), &available, 0, 0) || available == 0) break;
        // The last term keeps the cap exact: with 1,048,000 bytes held, at most 576 more are read.
        // A longer reply is cut there and still returns S_OK.
        const DWORD wanted = std::min({available, kReadBlock, static_cast<DWORD>(kMaxReplyBytes - bytes->size())});
        DWORD read = 0;
        if (!::InternetReadFile(m_httpRequest.get(), block.get(), wanted, &read)) return rf::HrFromLastError();
        if (read == 0) break;
        bytes->append(reinterpret_cast<const char*>(block.get()), std::min(read, wanted));
    }
    return S_OK;
}

void CALLBACK UploadPosterBase::StatusCallback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info,
                                               DWORD length) {
    // The Internet handle itself carries no context: its own notifications are not ours.
    auto* self = reinterpret_cast<UploadPosterBase*>(context);
    if (!self || !self->m_sink) return;
    UploadProgress* sink = self->m_sink;
    // The text passed on is a temporary that lives until the sink's call returns, so a sink that
    // needs it longer has to copy it.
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
