// Runs one VideoUploadPoster on a thread of its own. The poster (with its request and response)
// and the sink belong to the thread from Start until the sink's OnBackgroundUploadComplete, which
// is its last act.
#pragma once

#include "community/Thread.h"
#include "community/UploadProgress.h"
#include "community/VideoUploadPoster.h"

#include <afx.h>

class VideoUploadThread : public Thread {
public:
    VideoUploadThread(VideoUploadPoster* poster, BackgroundUploadProgress* sink);
    // Waits for a thread still running: it uses this object to its end.
    ~VideoUploadThread() override;

    // The reply body in the thread's ANSI code page, once the thread has ended.
    CString GetReplyText() const { return m_replyText; }

protected:
    DWORD Run() override;

private:
    VideoUploadPoster* m_poster;
    BackgroundUploadProgress* m_sink;
    CString m_replyText;
};
