// CFolderDialog: the shell's folder browser with a status line that follows the selection.
// DoModal is IDOK only for a folder with a file-system path; GetFolderPath is the answer after an
// IDOK (after a cancel it holds whatever was selected last).
#pragma once

#include <afxwin.h>

#include <shlobj.h>

class CFolderDialog {
public:
    // initialFolder: selected when the browser opens (NULL: none). The browser always has the
    // new style, an edit box and a status line besides flags.
    CFolderDialog(LPCWSTR lpszInitialFolder = NULL, UINT nFlags = 0, CWnd* pParentWnd = NULL);
    virtual ~CFolderDialog();
    CFolderDialog(const CFolderDialog&) = delete;
    CFolderDialog& operator=(const CFolderDialog&) = delete;

    virtual INT_PTR DoModal();

    CString GetFolderPath() const { return m_strFolderPath; }
    void GetFolderPath(CString* pPath) const { *pPath = m_strFolderPath; }

    // Messages to the running browser; nothing while none runs.
    void SetSelection(LPCWSTR lpszPath);
    void SetStatusText(LPCWSTR lpszText);
    void SetSelectionPidl(PCIDLIST_ABSOLUTE pidl);
    void EnableOK(BOOL bEnable = TRUE);

    // Texts over 35 characters become their first 35 and "...".
    static CString ShortenStatusText(const CString& text);

    BROWSEINFOW m_bi;

protected:
    virtual void OnInitialized();
    // The status line shows the new folder; an item without a file-system path empties the path.
    virtual void OnSelChanged(PCIDLIST_ABSOLUTE pidl);
    virtual void OnBrowseMessage(HWND hWnd, UINT message, LPARAM lParam);

    static int CALLBACK BrowseCallbackProc(HWND hWnd, UINT message, LPARAM lParam, LPARAM lpData);

    CString m_strInitialFolder;
    CString m_strFolderPath;
    WCHAR m_szDisplayName[MAX_PATH];
    WCHAR m_szPath[MAX_PATH];
    HWND m_hDialog;   // the running browser, from its callback
};
