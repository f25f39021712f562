/*
 * Runs one post to its end on the worker thread and stores the result and the reply text before
 * telling the sink, so whoever acts on that call finds both.
 */
#include "community/UploadThread.h"

#include "community/MultipartPoster.h"

UploadThread::UploadThread(UploadRequest* request, UploadResponse* response, BackgroundUploadProgress* sink)
    : m_request(request), m_response(response), m_sink(sink) {}

UploadThread::~UploadThread() { Join(); }

DWORD UploadThread::Run() {
    MultipartPoster poster(m_sink);
    const HRESULT result = poster.Post(m_request, m_response);
    if (m_response) m_response->result = result;
    m_replyText = poster.GetReplyText();
    if (m_sink) m_sink->OnBackgroundUploadComplete(result);
    return static_cast<DWORD>(result);
}
