// CFileDialog: the system's open and save dialogs, a common dialog over CDialog.
// - The filter uses '|' between its parts ("Clips (*.mpg)|*.mpg|All files (*.*)|*.*||").
// - m_ofn is public: callers may point lpstrFile at a larger buffer (nMaxFile characters) for a
//   multi-select answer before DoModal. The default buffer holds 260 characters.
// - DoModal shows the classic Explorer-style dialog with a hook: the object is attached to the
//   hook's child dialog while the dialog is up, so GetParent() is the Explorer dialog (for
//   CDM_ queries) and OnFileNameChange arrives when the selection changes.
#pragma once

#include "AfxString.h"
#include "CommonDialog.h"

#include <commdlg.h>

#include <vector>

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // dwSize 0 means the whole OPENFILENAME record. bVistaStyle is kept in m_bVistaStyle; the
    // dialog shown is the classic one either way.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt = NULL, LPCWSTR lpszFileName = NULL,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR lpszFilter = NULL,
                         CWnd* pParentWnd = NULL, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);

    // IDOK or IDCANCEL (also when the dialog failed: CommDlgExtendedError tells why).
    INT_PTR DoModal() override;

    // While the dialog is up: what it shows now. Afterwards: the answer's first string (the
    // whole path of a single file, the folder of a multi-select answer).
    CString GetPathName() const;
    // The file part of GetPathName, and its extension without the dot.
    CString GetFileName() const;
    CString GetFileExt() const;
    // The paths of the answer one by one (one path for a single-file answer); NULL when empty.
    POSITION GetStartPosition() const;
    // The next full path; pos becomes NULL after the last.
    CString GetNextPathName(POSITION& pos) const;

    OPENFILENAMEW m_ofn;
    BOOL m_bVistaStyle;

protected:
    // The selection in the dialog changed (CDN_SELCHANGE).
    virtual void OnFileNameChange();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    BOOL m_bOpenFileDialog;

private:
    static UINT_PTR CALLBACK HookProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The answer holds a folder and several names (Explorer multi-select form).
    bool IsMultiAnswer() const;
    // The text at p, read no further than the end of m_ofn's buffer.
    CString BufferText(LPCWSTR p) const;

    CString m_strDefExt;
    std::vector<WCHAR> m_filter;   // NUL-separated, ending with two NULs
    WCHAR m_szFileName[MAX_PATH];
    WCHAR m_szFileTitle[MAX_PATH];
};
