/*
 * Shows a skinned progress window that the user cannot dismiss and that holds the mouse while it
 * is in front. The owner moves the bar with SetPos and shows or hides the window with Show, which
 * can also tell the panel manager that a modal state begins or ends. Painting takes the capture
 * again when the window is in the foreground, and the destructor gives it up.
 */
#include "burn/KvnProgressDlg.h"

#include "burn/ProgressDlg.h"
#include "core/ModuleMessages.h"
#include "panels/main/PanelManager.h"
#include "res/resource.h"

namespace {

constexpr int kLayoutWidth = 460;
constexpr int kLayoutHeight = 130;
// Leaves 13 units on either side: 460 - 447 = 13.
constexpr RECT kBarRect = {13, 31, 447, 55};

void SendModal(UINT msg) {
    if (g_pPanelManager) g_pPanelManager->RouteSendMessage(msg, 0, 0, nullptr);
}

}  // namespace

BEGIN_MESSAGE_MAP(CKvnProgressDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CKvnProgressDlg::CKvnProgressDlg()
    : CDialog(IDD_KVN_PROGRESS, nullptr), m_nLastPos(-1), m_rcLayout(0, 0, kLayoutWidth, kLayoutHeight) {}

CKvnProgressDlg::~CKvnProgressDlg() {
    SendModal(kMsgModalEnd);
    // Released only when this window owns it, so another window's capture is left alone.
    if (HoldsCapture()) ::ReleaseCapture();
    if (m_hWnd) DestroyWindow();
}

BOOL CKvnProgressDlg::OnInitDialog() {
    // Hidden, whatever the template says: the owner centres it and shows it.
    SetWindowPos(nullptr, 0, 0, m_rcLayout.Width(), m_rcLayout.Height(), SWP_NOZORDER | SWP_HIDEWINDOW);
    CDialog::OnInitDialog();
    const CString folder = GetProgressSkinFolder();
    // Without a skin folder neither the background nor the bar is created.
    if (folder.IsEmpty()) return FALSE;
    m_background.Load(folder + L"Common\\add photo_progress_bg.png");
    m_bar.Create(kBarRect, this);
    m_nLastPos = -1;
    return TRUE;
}

// Empty, as is OnCancel, so the base class cannot end the dialog.
void CKvnProgressDlg::OnOK() {}

void CKvnProgressDlg::OnCancel() {}

BOOL CKvnProgressDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CKvnProgressDlg::HoldsCapture() const { return m_hWnd && ::GetCapture() == m_hWnd; }

void CKvnProgressDlg::TakeCaptureInFront() {
    if (IsWindowVisible() && ::GetForegroundWindow() == m_hWnd) SetCapture();
}

int CKvnProgressDlg::SetPos(int nPos) {
    m_bar.SetPos(nPos);
    // The bar gets each value, but the whole window is repainted only when the value changes.
    if (nPos != m_nLastPos) {
        if (m_hWnd) Invalidate(TRUE);
        m_nLastPos = nPos;
    }
    return nPos;
}

BOOL CKvnProgressDlg::Show(int nCmdShow) {
    const BOOL wasVisible = ShowWindow(nCmdShow);
    if (wasVisible) {
        if (nCmdShow == SW_SHOW) NotifyModalState(FALSE);
        else if (nCmdShow == SW_HIDE) NotifyModalState(TRUE);
    }
    return wasVisible;
}

void CKvnProgressDlg::NotifyModalState(BOOL bHidden) {
    if (!bHidden) {
        SendModal(kMsgModalBegin);
        if (m_hWnd) SetCapture();
    } else {
        SendModal(kMsgModalEnd);
        if (HoldsCapture()) ::ReleaseCapture();
    }
}

void CKvnProgressDlg::OnPaint() {
    CPaintDC dc(this);
    TakeCaptureInFront();
    m_background.Draw(dc.GetSafeHdc(), 0, 0, m_rcLayout.Width(), m_rcLayout.Height(), 0, 0, m_rcLayout.Width(),
                      m_rcLayout.Height());
}

BOOL CKvnProgressDlg::OnEraseBkgnd(CDC*) {
    // Only in the foreground, as for painting: a dialog behind another program's window must
    // not take the mouse from this thread's windows.
    TakeCaptureInFront();
    // Reports the background as erased, since OnPaint draws the picture over the whole layout;
    // this avoids flicker.
    return TRUE;
}
