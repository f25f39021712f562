// CDialog: a dialog from a template in the module's resources (the resource handle first, then
// the module itself).
// - Modal: DoModal disables the owner (the parent's top-level window, or the popup it last
//   activated), creates the dialog, shows it and runs the layer's own loop, which gives every
//   message the pre-translate walk, until EndDialog. The owner is enabled again before the
//   window is destroyed; the object stays and can run again. -1 when there is no template or
//   the dialog cannot be made.
// - Modeless: Create returns once WM_INITDIALOG is done; the template's WS_VISIBLE decides
//   whether it shows. EndDialog only hides it (as Win32 does); its owner deletes the object.
// - The window is attached before its first message, so OnInitDialog, the map and
//   PreSubclassWindow see the object. IDOK and IDCANCEL go to OnOK and OnCancel; dialog keys
//   (Tab, Enter, Esc) are handled in PreTranslateMessage through IsDialogMessage.
// - PostNcDestroy does nothing: owners delete their dialogs.
#pragma once

#include "DataExchange.h"
#include "Wnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    explicit CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd = NULL);

    // Modeless; pParentWnd NULL means the parent given to the constructor.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    BOOL Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd = NULL);

    virtual INT_PTR DoModal();
    // Modal: ends the loop with nResult (DoModal's value). Both kinds are hidden.
    void EndDialog(int nResult);

    // The default shows the members in the controls (UpdateData(FALSE)); TRUE lets the dialog
    // manager put the focus on the first control.
    virtual BOOL OnInitDialog();
    // UpdateData(TRUE), then EndDialog(IDOK).
    virtual void OnOK();
    virtual void OnCancel();
    // Dialog keys through IsDialogMessage.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    CDialog() noexcept;

    LPCWSTR m_lpszTemplateName;   // a MAKEINTRESOURCE id, or m_strTemplateName
    CString m_strTemplateName;
    CWnd* m_pParentWnd;

    DECLARE_MESSAGE_MAP()

private:
    void SetTemplate(LPCWSTR lpszTemplateName);
    BOOL CreateFromTemplate(HWND hWndParent);
    HWND ModalOwner() const;
    void RunModalLoop();

    BOOL m_bInModalLoop;
    BOOL m_bContinueModal;
    HWND m_hWndModalOwner;   // the owner DoModal disabled, until it is enabled again
    int m_nModalResult;

    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

// The dialog procedure of every layer dialog: WM_INITDIALOG goes to OnInitDialog; everything
// else reaches the object through its window procedure first.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
