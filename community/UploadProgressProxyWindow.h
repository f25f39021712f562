// CUploadProgressProxyWindow: the upload thread's sink for a page on the UI thread. A hidden
// pop-up made on the UI thread; every notification the upload thread gives it becomes a command
// object (UploadCommand.h) posted to this window as WM_UPLOAD_COMMAND, which the UI thread runs
// on the real sink in the order they came. Only IsCancelled is answered at once, on the calling
// thread, by the real sink. The forwarding mask switches "sending request" (bit 0) and "request
// sent" (bit 1) off or on; every other call is always forwarded.
#pragma once

#include "community/UploadCommand.h"
#include "community/UploadProgress.h"

#include <afxwin.h>

#include <memory>

// wParam 0, lParam the command; the window runs and deletes it.
constexpr UINT WM_UPLOAD_COMMAND = 0x802A;

class CUploadProgressProxyWindow : public CWnd, public BackgroundUploadProgress {
    DECLARE_DYNAMIC(CUploadProgressProxyWindow)
public:
    static constexpr DWORD kForwardSendingRequest = 1u << 0;
    static constexpr DWORD kForwardRequestSent = 1u << 1;

    explicit CUploadProgressProxyWindow(BackgroundUploadProgress* sink) : m_sink(sink) {}
    // Commands still queued for the window are deleted unrun.
    ~CUploadProgressProxyWindow() override;

    void SetForwardMask(DWORD mask) { m_mask = mask; }
    DWORD GetForwardMask() const { return m_mask; }
    // The hidden window, on the calling (UI) thread: a plain class, WS_POPUP, no parent.
    BOOL Create();
    // Posts the command to the window and yields the rest of the time slice. A command that
    // cannot be posted (no window) is deleted here.
    void PostCommand(std::unique_ptr<Command> command);

    void OnResolvingName(LPCWSTR text) override { PostString(&UploadProgress::OnResolvingName, text); }
    void OnNameResolved(LPCWSTR text) override { PostString(&UploadProgress::OnNameResolved, text); }
    void OnConnectingToServer(LPCWSTR text) override { PostString(&UploadProgress::OnConnectingToServer, text); }
    void OnConnectedToServer(LPCWSTR text) override { PostString(&UploadProgress::OnConnectedToServer, text); }
    void OnSendingRequest() override;
    void OnRequestSent(DWORD bytes) override;
    void OnReceivingResponse() override { PostVoid(&UploadProgress::OnReceivingResponse); }
    void OnResponseReceived(DWORD bytes) override;
    void OnClosingConnection() override { PostVoid(&UploadProgress::OnClosingConnection); }
    void OnConnectionClosed() override { PostVoid(&UploadProgress::OnConnectionClosed); }
    void OnFileBegin(LPCWSTR path) override { PostString(&UploadProgress::OnFileBegin, path); }
    void OnFileProgress(LPCWSTR path, DWORD fileSent, DWORD fileSize, DWORD fileTimeLeft, DWORD totalSent,
                        DWORD totalSize, DWORD totalTimeLeft, DWORD rate) override;
    void OnFileComplete(LPCWSTR path, HRESULT result) override;
    bool IsCancelled() override { return m_sink && m_sink->IsCancelled(); }
    void OnUploadStarted() override { PostVoid(&UploadProgress::OnUploadStarted); }
    void OnBackgroundUploadComplete(long result) override;

protected:
    afx_msg LRESULT OnCommandMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void PostVoid(VoidCommand::Operation operation);
    void PostString(StringCommand::Operation operation, LPCWSTR text);
    // Deletes the commands still queued for the window.
    void DropQueuedCommands();

    BackgroundUploadProgress* m_sink;
    DWORD m_mask = 0xFFFFFFFF;
};
