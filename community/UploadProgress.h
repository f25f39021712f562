// The sinks of an upload. MultipartPoster calls UploadProgress on the thread that posts (the
// upload thread), inside the WinINet call that causes a status notification; UploadThread ends
// with BackgroundUploadProgress::OnBackgroundUploadComplete. A sink that shows anything moves the
// call to its UI thread; IsCancelled answers on the posting thread from state another thread sets.
#pragma once

#include <windows.h>

class UploadProgress {
public:
    virtual ~UploadProgress() = default;

    // WinINet's connection status, its text or byte count as wide text or a number.
    virtual void OnResolvingName(LPCWSTR text) = 0;
    virtual void OnNameResolved(LPCWSTR text) = 0;
    virtual void OnConnectingToServer(LPCWSTR text) = 0;
    virtual void OnConnectedToServer(LPCWSTR text) = 0;
    virtual void OnSendingRequest() = 0;
    virtual void OnRequestSent(DWORD bytes) = 0;
    virtual void OnReceivingResponse() = 0;
    virtual void OnResponseReceived(DWORD bytes) = 0;
    virtual void OnClosingConnection() = 0;
    virtual void OnConnectionClosed() = 0;

    // A file part's file is open; its first chunk follows.
    virtual void OnFileBegin(LPCWSTR path) = 0;
    // At the start of a file, at most once per 500-ms tick while it is sent, and at its end.
    // Totals are over all file parts of the request; rate is bytes of this file per tick, time
    // left in ticks (0xFFFFFFFF while no rate is known).
    virtual void OnFileProgress(LPCWSTR path, DWORD fileSent, DWORD fileSize, DWORD fileTimeLeft, DWORD totalSent,
                                DWORD totalSize, DWORD totalTimeLeft, DWORD rate) = 0;
    // The file's streaming ended: S_OK, the failure, or 0x80040301 for a cancel.
    virtual void OnFileComplete(LPCWSTR path, HRESULT result) = 0;
    // Asked before every chunk read.
    virtual bool IsCancelled() = 0;
    virtual void OnUploadStarted() {}
};

class BackgroundUploadProgress : public UploadProgress {
public:
    // The last act of the upload thread, for every outcome.
    virtual void OnBackgroundUploadComplete(long result) = 0;
};
