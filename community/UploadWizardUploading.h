// CUploadWizardUploading: the wizard's uploading page (index 3, dialog 5805,
// "upload_step4_wizardbase_dlg.xml"). Reached by Next, it builds the upload request from the
// wizard's record, posts it to the service's upload servlet on an UploadThread, shows the
// progress as "%d%%" and a bar with a wait animation, and when the thread has ended reads the
// uploaded template's address from the reply ("uploadTemplate/templateUrl") into the sheet and
// moves the wizard on to the result page, which shows success for an address and failure for
// none. The thread reports through a CUploadProgressProxyWindow, so every notification but the
// cancel check runs here on the UI thread. Cancel during the upload asks first; Yes stops the
// upload before its next chunk and closes the wizard once the thread has ended.
#pragma once

#include "community/LoadingPage.h"
#include "community/UploadProgress.h"
#include "community/UploadRequest.h"
#include "community/UploadWizardPage.h"
#include "skin/PvProgressCtrl.h"

#include <atomic>
#include <memory>

class CUploadProgressProxyWindow;
class UploadThread;

class CUploadWizardUploading : public CUploadWizardPage, public BackgroundUploadProgress {
    DECLARE_DYNAMIC(CUploadWizardUploading)
public:
    static constexpr UINT kTemplateId = 5805;
    static constexpr UINT_PTR kWaitTimerId = 1;
    static constexpr UINT kWaitFrameMs = 100;
    static constexpr int kWaitFrameCount = CLoadingPage::kFrameCount;
    // Where the page makes its progress bar.
    static constexpr RECT kProgressBarRect = {0, 134, 334, 158};

    CUploadWizardUploading(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                           LPCWSTR lpszResourceHeader);
    // A thread still running is cancelled and waited for before the proxy goes.
    ~CUploadWizardUploading() override;

    // The page operations.
    void OnStartPage() override { StartUpload(); }
    BOOL OnValidate(BOOL back) override;
    BOOL OnLeavePage() override;

    // Fills the request from the record (emptied first) and starts the upload thread. A thread
    // that cannot start ends at once as a failed upload.
    void StartUpload();
    // sent of total bytes as "%d%%" and on the bar, truncated; a total of 0 shows 100%.
    void ShowProgress(DWORD sent, DWORD total);

    // The uploaded template's address in a reply: S_OK with the text of "uploadTemplate/templateUrl"
    // (whole, of any length), S_FALSE when the reply has none or is no XML, a failure when no
    // document could be made or the selection failed. COM must be initialised on the thread.
    static HRESULT ReadTemplateAddress(const CString& replyText, CString* address);

    // What the tests look at.
    const UploadRequest& GetRequest() const { return m_request; }
    const UploadResponse& GetResponse() const { return m_response; }
    BOOL IsUploading() const { return m_bUploading; }
    bool IsCancelRequested() const { return m_bCancelled; }
    bool HasUploadThread() const { return m_pThread != nullptr; }
    int GetFrameIndex() const { return m_nFrameIndex; }
    HBITMAP GetCurrentWaitImage() const { return m_hCurrentWaitImage; }
    HBITMAP GetWaitImage(int index) const {
        return index >= 0 && index < kWaitFrameCount ? m_hWaitImages[index] : nullptr;
    }
    const CRect& GetAnimationRect() const { return m_rcAnimation; }
    CWnd* GetPercentText() const { return m_pPercentText; }
    const CPvProgressCtrl& GetProgressBar() const { return m_progressBar; }

    // UploadProgress, on the UI thread (IsCancelled on the upload thread).
    void OnResolvingName(LPCWSTR) override {}
    void OnNameResolved(LPCWSTR) override {}
    void OnConnectingToServer(LPCWSTR) override {}
    void OnConnectedToServer(LPCWSTR) override {}
    void OnSendingRequest() override {}
    void OnRequestSent(DWORD) override {}
    void OnReceivingResponse() override {}
    void OnResponseReceived(DWORD) override {}
    void OnClosingConnection() override {}
    void OnConnectionClosed() override {}
    void OnFileBegin(LPCWSTR) override {}
    void OnFileProgress(LPCWSTR path, DWORD fileSent, DWORD fileSize, DWORD fileTimeLeft, DWORD totalSent,
                        DWORD totalSize, DWORD totalTimeLeft, DWORD rate) override;
    void OnFileComplete(LPCWSTR path, HRESULT result) override;
    bool IsCancelled() override { return m_bCancelled; }
    void OnUploadStarted() override;
    void OnBackgroundUploadComplete(long result) override;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void InitControls();
    void SetButtonEnabled(CWnd* button, BOOL enable);
    // Waits for the thread, takes its reply and lets it and the proxy go.
    CString EndThread();

    UploadRequest m_request;
    UploadResponse m_response;
    // Declared before the thread: the thread, which calls it, goes first.
    std::unique_ptr<CUploadProgressProxyWindow> m_pProxy;
    // A proxy whose own command ended the upload: its window is gone, the object waits here, as
    // the command still runs inside it.
    std::unique_ptr<CUploadProgressProxyWindow> m_pRetiredProxy;
    std::unique_ptr<UploadThread> m_pThread;
    // Written on the UI thread, read by the upload thread before each chunk.
    std::atomic<bool> m_bCancelled{false};
    BOOL m_bUploading = FALSE;
    CWnd* m_pPercentText = nullptr;
    CPvProgressCtrl m_progressBar;
    CWnd* m_pNote = nullptr;
    HBITMAP m_hWaitImages[kWaitFrameCount] = {};   // the layout's
    HBITMAP m_hCurrentWaitImage = nullptr;
    CRect m_rcAnimation;
    int m_nFrameIndex = 0;
    UINT_PTR m_nTimerId = 0;
    CFont m_normalFont;
    CFont m_boldFont;
};
