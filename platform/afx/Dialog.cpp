/*
 * Creates dialogs from templates and runs modal ones in a message loop of its own rather than
 * through DialogBox. Create and DoModal both go to CreateFromTemplate, which ties the new window
 * to the object in time for AfxDlgProc to find it and call OnInitDialog. DoModal disables the
 * owner, creates the window and pumps messages until EndDialog clears m_bContinueModal. EndDialog
 * records the result and hides the window; DoModal then destroys it and returns the result.
 */
#include "Dialog.h"

#include "Exception.h"
#include "HandleMap.h"
#include "ModuleState.h"
#include "WinApp.h"
#include "WndMsgMap.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    CDialog* dialog = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(hWnd));
    // TRUE lets the dialog manager set the default focus.
    if (!dialog) return TRUE;
    // No exception may unwind through the dialog manager: the dialog then goes on as it is.
    try {
        return dialog->OnInitDialog();
    } catch (CException* e) {
        TRACE(L"AfxDlgProc: layer exception in OnInitDialog\n");
        e->Delete();
    } catch (...) {
        TRACE(L"AfxDlgProc: exception in OnInitDialog\n");
    }
    return FALSE;
}

CDialog::CDialog() noexcept
    : m_lpszTemplateName(NULL), m_pParentWnd(NULL), m_bInModalLoop(FALSE), m_bContinueModal(FALSE),
      m_hWndModalOwner(NULL), m_nModalResult(-1) {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog() {
    m_lpszTemplateName = MAKEINTRESOURCEW(nIDTemplate);
    m_pParentWnd = pParentWnd;
}

CDialog::CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd) : CDialog() {
    SetTemplate(lpszTemplateName);
    m_pParentWnd = pParentWnd;
}

void CDialog::SetTemplate(LPCWSTR lpszTemplateName) {
    // A numeric id travels inside the pointer and cannot be copied as text; a real name is copied,
    // so the caller's string may go away before DoModal.
    if (IS_INTRESOURCE(lpszTemplateName)) {
        m_strTemplateName.Empty();
        m_lpszTemplateName = lpszTemplateName;
    } else {
        m_strTemplateName = lpszTemplateName;
        m_lpszTemplateName = m_strTemplateName.GetString();
    }
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd) {
    if (m_hWnd) return FALSE;
    SetTemplate(lpszTemplateName);
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return CreateFromTemplate(m_pParentWnd->GetSafeHwnd());
}

BOOL CDialog::CreateFromTemplate(HWND hWndParent) {
    if (!m_lpszTemplateName) return FALSE;
    const HINSTANCE module = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    const HRSRC resource = ::FindResourceW(module, m_lpszTemplateName, RT_DIALOG);
    const HGLOBAL loaded = resource ? ::LoadResource(module, resource) : NULL;
    const auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(loaded ? ::LockResource(loaded) : NULL);
    if (!dialogTemplate) {
        TRACE(L"CDialog: no dialog template\n");
        return FALSE;
    }
    // The hook must be up before creation, since WM_INITDIALOG arrives inside
    // CreateDialogIndirectParamW and AfxDlgProc looks the object up by handle.
    afx_detail::HookWindowCreate(this);
    const HWND hWnd = ::CreateDialogIndirectParamW(module, dialogTemplate, hWndParent, AfxDlgProc, 0);
    afx_detail::UnhookWindowCreate();
    return hWnd != NULL && m_hWnd == hWnd;
}

HWND CDialog::ModalOwner() const {
    HWND owner = m_pParentWnd->GetSafeHwnd();
    if (!owner) {
        CWnd* main = AfxGetMainWnd();
        owner = main->GetSafeHwnd();
    }
    if (!owner) return NULL;
    // Disabling a child window would leave its frame usable, so the top-level window is taken.
    owner = ::GetAncestor(owner, GA_ROOT);
    // A modal dialog opened from a window under another modal dialog belongs to that dialog.
    return owner ? ::GetLastActivePopup(owner) : NULL;
}

INT_PTR CDialog::DoModal() {
    if (m_hWnd) return -1;
    const HWND owner = ModalOwner();
    m_hWndModalOwner = NULL;
    // Only an owner that was enabled is disabled and remembered; one that was disabled already is
    // not enabled afterwards.
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        m_hWndModalOwner = owner;
    }
    m_nModalResult = -1;
    m_bInModalLoop = TRUE;
    // Set before creation, so an EndDialog call in OnInitDialog can clear it and the loop is
    // skipped.
    m_bContinueModal = TRUE;
    // Wrappers handed out while the dialog runs stay valid until DoModal returns.
    AfxLockTempMaps();
    if (CreateFromTemplate(owner) && m_bContinueModal) RunModalLoop();
    AfxUnlockTempMaps(FALSE);
    m_bInModalLoop = FALSE;
    m_bContinueModal = FALSE;
    // Still set when EndDialog was not called, as after a failed creation or WM_QUIT; the owner
    // must not stay disabled.
    if (m_hWndModalOwner) {
        ::EnableWindow(m_hWndModalOwner, TRUE);
        m_hWndModalOwner = NULL;
    }
    if (m_hWnd) {
        if (owner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
        DestroyWindow();
    }
    // Still -1 when creation failed or WM_QUIT came; after OnOK it is 1 (IDOK).
    return m_nModalResult;
}

void CDialog::RunModalLoop() {
    if (!::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
    CWinThread* thread = AfxGetThread();
    MSG msg;
    while (m_bContinueModal && m_hWnd) {
        // The NULL filter takes messages for all windows of the thread, so the other windows keep
        // painting meanwhile.
        const BOOL got = ::GetMessageW(&msg, NULL, 0, 0);
        if (got == 0 || got == -1) {
            // WM_QUIT belongs to the loop outside: hand it back and give up the dialog.
            if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
            m_nModalResult = -1;
            break;
        }
        const BOOL taken = thread ? thread->PreTranslateMessage(&msg) : CWnd::WalkPreTranslateTree(NULL, &msg);
        if (!taken) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

void CDialog::EndDialog(int nResult) {
    if (m_bInModalLoop) {
        m_nModalResult = nResult;
        // The loop sees the cleared flag once the current message is done.
        m_bContinueModal = FALSE;
        // Enabled before Win32 hides the dialog, so the activation can go back to the owner.
        if (m_hWndModalOwner) {
            ::EnableWindow(m_hWndModalOwner, TRUE);
            // NULL tells DoModal that the owner is enabled already.
            m_hWndModalOwner = NULL;
        }
    }
    if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // Only keyboard messages go on to IsDialogMessageW, which moves the focus on Tab and can turn
    // Enter and Esc into IDOK and IDCANCEL commands.
    if (!m_hWnd || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    return ::IsDialogMessageW(m_hWnd, pMsg);
}
