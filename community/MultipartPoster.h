// Posts one UploadRequest as multipart/form-data through WinINet on the calling thread, with no
// window: a random boundary, the body's exact length declared up front, the form fields, then
// each file streamed in chunks whose size follows the measured write time, progress and status
// to an UploadProgress sink, a cancel check before every chunk, and at the end the HTTP status
// and the reply text. docs/upload-poster.md has the wire form and the chunk rules.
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

// 27 hyphens and 12 upper-case hexadecimal digits from three rand() values.
CString MakeBoundary();

struct UploadInternetTraits {
    using type = HINTERNET;
    static type invalid() { return nullptr; }
    static void close(type h) { ::InternetCloseHandle(h); }
};
using UniqueUploadInternet = rf::Unique<UploadInternetTraits>;

class MultipartPoster {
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

    explicit MultipartPoster(UploadProgress* sink);
    MultipartPoster(const MultipartPoster&) = delete;
    MultipartPoster& operator=(const MultipartPoster&) = delete;

    // S_OK when the request was sent and completed, whatever the HTTP status (stored in the
    // response); else the first failure as an HRESULT, or kCancelled. Every WinINet handle it
    // opened is closed when it returns.
    HRESULT Post(UploadRequest* request, UploadResponse* response);
    // The reply body read by Post.
    CString GetReplyText() const { return m_replyText; }

    // The body's length for the request Post holds; totalFileSize gets the sum of the file
    // sizes. 0 when the body would not fit in 32 bits.
    DWORD GetContentLength(LPCWSTR boundary, DWORD* totalFileSize);

private:
    HRESULT Send();
    HRESULT SendField(LPCSTR boundary, const UploadFormField& field);
    HRESULT SendFile(LPCSTR boundary, const UploadFilePart& part, size_t index, DWORD* totalSent, DWORD totalSize);
    HRESULT StreamFile(LPCWSTR path, HANDLE file, DWORD fileSize, DWORD* totalSent, DWORD totalSize);
    HRESULT ReadBody();
    HRESULT Write(const void* data, DWORD size);
    HRESULT Write(const std::string& bytes) { return Write(bytes.data(), static_cast<DWORD>(bytes.size())); }
    void CloseHandles();
    static void CALLBACK StatusCallback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                                        DWORD length);

    UploadProgress* m_sink;
    UploadRequest* m_request = nullptr;
    UploadResponse* m_response = nullptr;
    CString m_replyText;
    // Each file's size as counted into the declared length; the file must still have it.
    std::vector<DWORD> m_fileSizes;
    UniqueUploadInternet m_internet;
    UniqueUploadInternet m_connection;
    UniqueUploadInternet m_httpRequest;
};
