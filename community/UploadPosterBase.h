// What the two upload posters share (MultipartPoster's multipart/form-data post and
// VideoUploadPoster's multipart/related one): the WinINet handles of one post, the writes of a
// body whose length was declared up front, the streaming of a file part in chunks that follow
// the measured write time with progress and a cancel check, the connection notifications, and
// the reading of the reply's status, headers and body. docs/upload-poster.md has the chunk rules.
#pragma once

#include "community/UploadProgress.h"
#include "community/UploadRequest.h"

#include "platform/base/Unique.h"

#include <afx.h>
#include <wininet.h>

#include <string>
#include <vector>

// The clock of the chunk rules and the pause after each write; tests replace it.
struct UploadClock {
    DWORD (*tickCount)();                // milliseconds, as GetTickCount
    void (*sleep)(DWORD milliseconds);
};
const UploadClock& RealUploadClock();
const UploadClock& CurrentUploadClock();
// Replaces the clock; null puts the real one back. The clock must outlive every post using it.
void SetUploadClock(const UploadClock* clock);

struct UploadInternetTraits {
    using type = HINTERNET;
    static type invalid() { return nullptr; }
    static void close(type h) { ::InternetCloseHandle(h); }
};
using UniqueUploadInternet = rf::Unique<UploadInternetTraits>;

class UploadPosterBase {
public:
    static constexpr HRESULT kCancelled = static_cast<HRESULT>(0x80040301L);
    static constexpr DWORD kTickMs = 500;
    static constexpr DWORD kFirstChunk = 32768;
    static constexpr DWORD kMinChunk = 32768;
    static constexpr DWORD kMaxChunk = 16 * 1024 * 1024;
    static constexpr DWORD kFastWriteMs = 500;     // below: the chunk doubles
    static constexpr DWORD kSlowWriteMs = 1250;    // above: the chunk halves
    static constexpr DWORD kPauseMs = 50;          // after every write
    // Time left while no rate is known.
    static constexpr DWORD kUnknownTimeLeft = 0xFFFFFFFF;
    // The reply is the service's short answer: more than this is not kept.
    static constexpr DWORD kMaxReplyBytes = 1024 * 1024;

    UploadPosterBase(const UploadPosterBase&) = delete;
    UploadPosterBase& operator=(const UploadPosterBase&) = delete;

    // Wide framing text in the thread's ANSI code page, as the services have always read it.
    static std::string AnsiText(LPCWSTR text);

protected:
    explicit UploadPosterBase(UploadProgress* sink) : m_sink(sink) {}
    ~UploadPosterBase() = default;

    // The context value of the connection and the request: StatusCallback finds the sink by it.
    DWORD_PTR Context() { return reinterpret_cast<DWORD_PTR>(this); }
    // Installs StatusCallback on the session handle.
    HRESULT InstallStatusCallback();
    void CloseHandles();

    // A file part's 32-bit size, remembered in m_fileSizes for SendFilePart: 0 for a file that
    // cannot be opened (sending it fails at its open); false for one of 4 GiB or more.
    bool CountFile(const UploadFilePart& part, DWORD* size);
    void ClearCounts() { m_fileSizes.clear(); }

    // All of the bytes, or the failure (a write that takes nothing is a lost connection).
    HRESULT Write(const void* data, DWORD size);
    HRESULT Write(const std::string& bytes) { return Write(bytes.data(), static_cast<DWORD>(bytes.size())); }
    HRESULT Write(const CStringA& bytes) { return Write(bytes.GetString(), static_cast<DWORD>(bytes.GetLength())); }

    // File part index: header, the file opened for reading (read sharing), OnFileBegin, the
    // streamed bytes, OnFileComplete, CRLF. A file whose size is no longer the one counted ends
    // the post (ERROR_INVALID_DATA); one that cannot be opened ends it with its open error.
    HRESULT SendFilePart(const std::string& header, const UploadFilePart& part, size_t index, DWORD* totalSent,
                         DWORD totalSize);
    HRESULT StreamFile(LPCWSTR path, HANDLE file, DWORD fileSize, DWORD* totalSent, DWORD totalSize);

    // Ends the request (HttpEndRequestW); from then on the post is complete, and the status and
    // headers are read (QueryStatusCode, ReadHeaders). The body is the caller's to read.
    HRESULT EndRequest();
    // After the request has ended: the numeric status into the response (left as it was when it
    // cannot be read); the raw headers read off and dropped; the body's bytes, at most
    // kMaxReplyBytes, in blocks of at most 64 KiB (a failed read ends it with its error).
    void QueryStatusCode();
    void ReadHeaders();
    HRESULT ReadReplyBytes(std::string* bytes);

    static void CALLBACK StatusCallback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                                        DWORD length);

    UploadProgress* m_sink;
    UploadRequest* m_request = nullptr;
    UploadResponse* m_response = nullptr;
    UniqueUploadInternet m_internet;
    UniqueUploadInternet m_connection;
    UniqueUploadInternet m_httpRequest;

private:
    // Each file's size as counted into the declared length; the file must still have it.
    std::vector<DWORD> m_fileSizes;
};
