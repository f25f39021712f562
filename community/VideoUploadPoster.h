// Uploads one video to the video-sharing service as one multipart/related POST through WinINet
// on the calling thread: an Atom entry describing the video (from the request's header map,
// which VideoShareClient::FillUploadRequest fills), then each file part, streamed, progress
// and status to an UploadProgress sink as MultipartPoster does (UploadPosterBase). Over HTTPS
// only (port 443), so the auth token and the developer key cross nothing but TLS, and only to
// the configured upload host. docs/community-clients.md has the wire form.
#pragma once

#include "community/UploadPosterBase.h"
#include "community/UploadProgress.h"
#include "community/UploadRequest.h"

#include <afx.h>

// Where the upload connects: HTTPS on port 443 ({443, INTERNET_FLAG_SECURE}), the only form the
// module uses. Wine's WinINet sends a streamed request (HttpSendRequestEx) through a proxy's
// CONNECT without starting TLS, so the tests under Wine set {80, 0} to check the same request
// bytes through the same proxy over plain HTTP. Nothing but a test sets it.
struct VideoUploadTransport {
    INTERNET_PORT port;
    DWORD secureFlag;
};
extern VideoUploadTransport g_videoUploadTransport;

class VideoUploadPoster : public UploadPosterBase {
public:
    // The eight values of the request's header map the poster reads.
    static const char* const kFieldNames[8];

    // None of them is owned; all three must outlive Post.
    VideoUploadPoster(UploadProgress* sink, UploadRequest* request, UploadResponse* response);

    // S_OK when the request was sent and completed, whatever the HTTP status; else the first
    // failure, or kCancelled. The result is stored in the response too. Refused before anything
    // is sent: E_POINTER without request or response; E_INVALIDARG without a file part, without
    // one of the eight values, with an empty token or key, or with a line break in a header
    // value; E_ACCESSDENIED for a host other than the configured upload host;
    // HRESULT_FROM_WIN32(ERROR_BAD_CONFIGURATION) without the data and upload hosts.
    HRESULT Post();
    // The reply body as received (NUL bytes dropped).
    LPCSTR GetReplyText() const { return m_replyText; }

    // "--" and 8 upper-case hexadecimal digits from two rand() values.
    static CStringA MakeBoundary();
    // Authorization, X-GData-Key, Slug (the first file's own name) and Content-Type, the last
    // without a line end.
    CStringA MakeHeaders(const CStringA& boundary) const;
    // The entry part: delimiter, its Content-Type, the Atom entry (values XML-escaped), CRLF.
    CStringA MakeEntryPart(const CStringA& boundary) const;
    CStringA MakeFileHeader(const CStringA& boundary, const UploadFilePart& part) const;
    // CRLF "--" boundary "--": 16 bytes, nothing after it.
    static CStringA MakeClosingBoundary(const CStringA& boundary);
    // The body's length; totalFileSize gets the sum of the file sizes. 0 when it would not fit
    // in 32 bits.
    DWORD GetContentLength(const CStringA& boundary, DWORD* totalFileSize);

private:
    HRESULT Check() const;
    HRESULT Send();
    HRESULT SendEntry(const CStringA& boundary);
    HRESULT SendFile(const CStringA& boundary, const UploadFilePart& part, size_t index, DWORD* totalSent,
                     DWORD totalSize);
    HRESULT ReadBody();
    CStringA Value(const char* name) const;

    CStringA m_replyText;
};
