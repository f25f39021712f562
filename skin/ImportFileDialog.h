// CImportFileDialog: the open dialog for template packages and music files. The classic
// Explorer-style dialog that keeps the selection text and the folder as the user moves through
// it; callers use DoModal, GetPathName and GetFileExt as usual.
#pragma once

#include <afxdlgs.h>

class CImportFileDialog : public CFileDialog {
    DECLARE_DYNAMIC(CImportFileDialog)
public:
    CImportFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName, DWORD dwFlags,
                      LPCWSTR lpszFilter, CWnd* pParentWnd);

    // The last selection text the dialog showed, and its folder with a trailing backslash.
    const CString& GetSelectionText() const { return m_strSelectionText; }
    const CString& GetFolder() const { return m_strFolder; }

protected:
    // Reads the selection text and the folder; a text that is empty, refused or longer than the
    // buffer leaves the one before, and so does a folder the dialog cannot give.
    void OnFileNameChange() override;

private:
    CString m_strSelectionText;
    CString m_strFolder;
};
