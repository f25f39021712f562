/*
 * Posts the upload on the worker thread and widens the reply into m_replyText before telling the
 * sink, so the text is ready when completion is announced.
 */
#include "community/VideoUploadThread.h"

VideoUploadThread::VideoUploadThread(VideoUploadPoster* poster, BackgroundUploadProgress* sink)
    : m_poster(poster), m_sink(sink) {}

VideoUploadThread::~VideoUploadThread() { Join(); }

DWORD VideoUploadThread::Run() {
    const HRESULT result = m_poster ? m_poster->Post() : E_POINTER;
    if (m_poster) {
        const LPCSTR reply = m_poster->GetReplyText();
        const int chars = ::MultiByteToWideChar(CP_THREAD_ACP, 0, reply, -1, nullptr, 0);
        // The count includes the terminator, so 1 means an empty reply.
        if (chars > 1) {
            ::MultiByteToWideChar(CP_THREAD_ACP, 0, reply, -1, m_replyText.GetBuffer(chars), chars);
            m_replyText.ReleaseBuffer(chars - 1);
        }
    }
    if (m_sink) m_sink->OnBackgroundUploadComplete(result);
    return static_cast<DWORD>(result);
}
