// Posts one UploadRequest as multipart/form-data through WinINet on the calling thread, with no
// window: a random boundary, the body's exact length declared up front, the form fields, then
// each file streamed in chunks whose size follows the measured write time, progress and status
// to an UploadProgress sink, a cancel check before every chunk, and at the end the HTTP status
// and the reply text. docs/upload-poster.md has the wire form and the chunk rules.
#pragma once

#include "community/UploadPosterBase.h"
#include "community/UploadProgress.h"
#include "community/UploadRequest.h"

#include <afx.h>

#include <string>

// 27 hyphens and 12 upper-case hexadecimal digits from three rand() values.
CString MakeBoundary();

// The streaming, the notifications and the reply's reading are UploadPosterBase's.
class MultipartPoster : public UploadPosterBase {
public:
    explicit MultipartPoster(UploadProgress* sink);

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
    HRESULT ReadBody();

    CString m_replyText;
};
