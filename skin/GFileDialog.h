// CGFileDialog: the module's open dialog for clips. The classic Explorer-style dialog, which
// copes with a multiple selection too long for the dialog's file-name buffer: at every selection
// change it keeps the selection text and the folder in buffers of its own when they would not fit,
// and while they exist the answer is taken from them. A run the dialog ended for want of room
// (FNERR_BUFFERTOOSMALL) is then an answer; Wine's dialog instead answers with the list cut at
// the buffer's end, which the own buffers make whole again.
#pragma once

#include <afxdlgs.h>

#include <vector>

class CGFileDialog : public CFileDialog {
    DECLARE_DYNAMIC(CGFileDialog)
public:
    // lpszTitle, when given and not empty, is the dialog's title.
    CGFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName, DWORD dwFlags, LPCWSTR lpszFilter,
                 CWnd* pParentWnd, LPCWSTR lpszTitle = NULL);

    // IDOK or IDCANCEL.
    INT_PTR DoModal() override;

    // In place of CFileDialog's: over the own buffers while they exist, else the base answer.
    // The first call after the buffers were filled turns the quoted names into a list in place.
    POSITION GetStartPosition();
    // The name at pos joined to the folder (its trailing backslashes removed, then one); pos
    // becomes NULL after the last name.
    CString GetNextPathName(POSITION& pos) const;

protected:
    void OnFileNameChange() override;

private:
    void FreeBuffers();
    void ParseSelection();

    BOOL m_bParsed;
    std::vector<WCHAR> m_folderBuffer;      // empty: none
    std::vector<WCHAR> m_selectionBuffer;   // empty: none
    CString m_strTitle;
};
