/*
 * Wraps the shell's folder browser in an object. DoModal runs it, and the static callback passes
 * its messages to the object, which selects the start folder and then follows the user's
 * selection. m_hDialog is set by those messages and cleared after the run, so the sending helpers
 * do nothing outside it.
 */
#include "skin/FolderDialog.h"

#include "platform/base/Unique.h"

namespace {

constexpr int kStatusChars = 35;

}  // namespace

CFolderDialog::CFolderDialog(LPCWSTR lpszInitialFolder, UINT nFlags, CWnd* pParentWnd)
    : m_bi{}, m_strInitialFolder(lpszInitialFolder ? lpszInitialFolder : L""), m_szDisplayName{}, m_szPath{},
      m_hDialog(NULL) {
    m_bi.hwndOwner = pParentWnd->GetSafeHwnd();
    m_bi.pszDisplayName = m_szDisplayName;
    // BIF_NEWDIALOGSTYLE needs COM initialised on the calling thread before DoModal.
    m_bi.ulFlags = nFlags | BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_STATUSTEXT;
    m_bi.lpfn = &CFolderDialog::BrowseCallbackProc;
    // Comes back as lpData in the callback, so the object must stay at this address while the
    // browser runs.
    m_bi.lParam = reinterpret_cast<LPARAM>(this);
}

CFolderDialog::~CFolderDialog() = default;

INT_PTR CFolderDialog::DoModal() {
    // OnSelChanged overwrites this while the user browses, so only IDOK makes the path an answer.
    m_strFolderPath = m_strInitialFolder;
    rf::UniqueCoTaskMem item(::SHBrowseForFolderW(&m_bi));
    m_hDialog = NULL;
    if (!item) return IDCANCEL;
    WCHAR path[MAX_PATH] = {};
    // An item without a file system path counts as a cancel.
    if (!::SHGetPathFromIDListW(static_cast<PCIDLIST_ABSOLUTE>(item.get()), path)) return IDCANCEL;
    m_strFolderPath = path;
    return IDOK;
}

int CALLBACK CFolderDialog::BrowseCallbackProc(HWND hWnd, UINT message, LPARAM lParam, LPARAM lpData) {
    if (CFolderDialog* dialog = reinterpret_cast<CFolderDialog*>(lpData)) dialog->OnBrowseMessage(hWnd, message, lParam);
    // Zero lets the browser close on BFFM_VALIDATEFAILED, should nFlags include BIF_VALIDATE.
    return 0;
}

void CFolderDialog::OnBrowseMessage(HWND hWnd, UINT message, LPARAM lParam) {
    m_hDialog = hWnd;
    if (message == BFFM_INITIALIZED) OnInitialized();
    else if (message == BFFM_SELCHANGED) OnSelChanged(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam));
}

void CFolderDialog::OnInitialized() {
    SetSelection(m_strInitialFolder);
    SetStatusText(ShortenStatusText(m_strInitialFolder));
}

void CFolderDialog::OnSelChanged(PCIDLIST_ABSOLUTE pidl) {
    // A virtual folder has no path: what an earlier item left in the buffer must not stand for it.
    if (!pidl || !::SHGetPathFromIDListW(pidl, m_szPath)) m_szPath[0] = L'\0';
    m_szPath[MAX_PATH - 1] = L'\0';
    m_strFolderPath = m_szPath;
    SetStatusText(ShortenStatusText(m_strFolderPath));
}

void CFolderDialog::SetSelection(LPCWSTR lpszPath) {
    // TRUE says that lParam is a path string; SetSelectionPidl passes FALSE for an item list.
    if (m_hDialog) ::SendMessageW(m_hDialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(lpszPath));
}

void CFolderDialog::SetStatusText(LPCWSTR lpszText) {
    if (m_hDialog) ::SendMessageW(m_hDialog, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(lpszText));
}

void CFolderDialog::SetSelectionPidl(PCIDLIST_ABSOLUTE pidl) {
    if (m_hDialog) ::SendMessageW(m_hDialog, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(pidl));
}

void CFolderDialog::EnableOK(BOOL bEnable) {
    if (m_hDialog) ::SendMessageW(m_hDialog, BFFM_ENABLEOK, 0, bEnable);
}

CString CFolderDialog::ShortenStatusText(const CString& text) {
    // 35 characters stay whole; 36 or more become the first 35 plus the dots, 38 in all.
    return text.GetLength() > kStatusChars ? text.Left(kStatusChars) + L"..." : text;
}
