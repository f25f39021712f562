/*
 * Passes an upload's notifications to the real sink on the thread that owns a hidden window. Each
 * call becomes a heap-allocated Command posted to that window, whose message handler runs and
 * frees it. Ownership goes with the message, so commands still queued when the window is destroyed
 * are taken out and freed. The window must be created and destroyed on the thread where the sink
 * is to be called.
 */
#include "community/UploadProgressProxyWindow.h"

IMPLEMENT_DYNAMIC(CUploadProgressProxyWindow, CWnd)

BEGIN_MESSAGE_MAP(CUploadProgressProxyWindow, CWnd)
ON_MESSAGE(WM_UPLOAD_COMMAND, OnCommandMessage)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CUploadProgressProxyWindow::~CUploadProgressProxyWindow() {
    // Done here because in CWnd's own destructor this class's message map no longer applies, and
    // OnDestroy would not free the queue.
    if (m_hWnd) DestroyWindow();
}

BOOL CUploadProgressProxyWindow::Create() {
    const LPCWSTR windowClass = AfxRegisterWndClass(0);
    // A popup of no size without WS_VISIBLE: it exists only to receive messages.
    return CreateEx(0, windowClass, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
}

void CUploadProgressProxyWindow::PostCommand(std::unique_ptr<Command> command) {
    if (!command) return;
    const HWND window = m_hWnd;
    // The message owns the command only once the post has succeeded; without a window or after a
    // failed post, the command is freed on return and the notification is lost. The receiver may
    // already have deleted it when release runs, which is harmless because release does not touch
    // the object.
    if (window && ::PostMessageW(window, WM_UPLOAD_COMMAND, 0, reinterpret_cast<LPARAM>(command.get())))
        command.release();
    ::Sleep(0);
}

void CUploadProgressProxyWindow::PostVoid(VoidCommand::Operation operation) {
    PostCommand(std::make_unique<VoidCommand>(m_sink, operation));
}

void CUploadProgressProxyWindow::PostString(StringCommand::Operation operation, LPCWSTR text) {
    PostCommand(std::make_unique<StringCommand>(m_sink, operation, text));
}

void CUploadProgressProxyWindow::OnSendingRequest() {
    // With its bit clear in the mask, no command is made at all.
    if (m_mask & kForwardSendingRequest) PostVoid(&UploadProgress::OnSendingRequest);
}

void CUploadProgressProxyWindow::OnRequestSent(DWORD bytes) {
    if (m_mask & kForwardRequestSent)
        PostCommand(std::make_unique<DwordCommand>(m_sink, &UploadProgress::OnRequestSent, bytes));
}

void CUploadProgressProxyWindow::OnResponseReceived(DWORD bytes) {
    PostCommand(std::make_unique<DwordCommand>(m_sink, &UploadProgress::OnResponseReceived, bytes));
}

void CUploadProgressProxyWindow::OnFileProgress(LPCWSTR path, DWORD fileSent, DWORD fileSize, DWORD fileTimeLeft,
                                                DWORD totalSent, DWORD totalSize, DWORD totalTimeLeft, DWORD rate) {
    PostCommand(std::make_unique<OnFileProgressCommand>(m_sink, path, fileSent, fileSize, fileTimeLeft, totalSent,
                                                        totalSize, totalTimeLeft, rate));
}

void CUploadProgressProxyWindow::OnFileComplete(LPCWSTR path, HRESULT result) {
    PostCommand(std::make_unique<OnFileCompleteCommand>(m_sink, path, result));
}

void CUploadProgressProxyWindow::OnBackgroundUploadComplete(long result) {
    // Posted messages keep their order, so a result sent last from the upload thread reaches the
    // sink after the progress posted before it.
    PostCommand(std::make_unique<OnBackgroundUploadCompleteCommand>(m_sink, result));
}

LRESULT CUploadProgressProxyWindow::OnCommandMessage(WPARAM, LPARAM lParam) {
    // Takes ownership back first, so the command is freed even when it is not run.
    std::unique_ptr<Command> command(reinterpret_cast<Command*>(lParam));
    // Tests the window's present m_sink, but the command calls the pointer it was made with:
    // clearing m_sink stops queued commands, while changing it does not redirect them.
    if (command && m_sink) command->Execute();
    return 0;
}

void CUploadProgressProxyWindow::DropQueuedCommands() {
    if (!m_hWnd) return;
    MSG msg;
    // The filter admits only this message, so other messages stay queued. PeekMessageW sees only
    // windows of the calling thread.
    while (::PeekMessageW(&msg, m_hWnd, WM_UPLOAD_COMMAND, WM_UPLOAD_COMMAND, PM_REMOVE))
        std::unique_ptr<Command>(reinterpret_cast<Command*>(msg.lParam)).reset();
}

void CUploadProgressProxyWindow::OnDestroy() {
    // The window's queue goes with it: what it still holds is freed, not run.
    DropQueuedCommands();
    CWnd::OnDestroy();
}
