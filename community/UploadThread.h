// Runs one multipart post on a thread of its own. The request, the response and the sink belong
// to the thread from Start until the sink's OnBackgroundUploadComplete, which is its last act;
// the response's result and the reply text are stored before it.
#pragma once

#include "community/Thread.h"
#include "community/UploadProgress.h"
#include "community/UploadRequest.h"

#include <afx.h>

class UploadThread : public Thread {
public:
    UploadThread(UploadRequest* request, UploadResponse* response, BackgroundUploadProgress* sink);
    // Waits for a thread still running: it uses this object to its end.
    ~UploadThread() override;

    // The reply body of the post, once the thread has ended.
    CString GetReplyText() const { return m_replyText; }

protected:
    // Posts, stores the result and the reply text, reports the end; the exit code is the result.
    DWORD Run() override;

private:
    UploadRequest* m_request;
    UploadResponse* m_response;
    BackgroundUploadProgress* m_sink;
    CString m_replyText;
};
