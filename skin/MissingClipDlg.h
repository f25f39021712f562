// CMissingClipDlg: a clip of the project cannot be found. Browse looks for it (the dialog ends
// with IDOK once a file was chosen; a cancelled search leaves it open), Ignore ends with
// IDC_BUTTON_IGNORE (5), Ignore All with IDC_BUTTON_IGNOREALL (4), closing it with IDCANCEL. The
// folder of the last file chosen is remembered for the next clip whose own folder is gone.
#pragma once

#include "core/StringReg.h"

#include <afxwin.h>

class CMissingClipDlg : public CDialog {
    DECLARE_DYNAMIC(CMissingClipDlg)
public:
    // missingPath is shown compacted to the message's width; a path longer than MAX_PATH - 1
    // characters is cut.
    CMissingClipDlg(LPCWSTR lpszMessage, LPCWSTR lpszMissingPath, CWnd* pParentWnd);

    // The file chosen with Browse.
    CString* GetNewPath(CString* pPath) const;

protected:
    BOOL OnInitDialog() override;

    afx_msg void OnBrowse();
    afx_msg void OnIgnore();
    afx_msg void OnIgnoreAll();
    DECLARE_MESSAGE_MAP()

    // Where Browse starts: the clip's folder, else the remembered one, else the documents.
    CString GetBrowseFolder();

    CString m_strText;      // the message and the compacted path
    CString m_strNewPath;
    WCHAR m_szMissingPath[MAX_PATH];
    BOOL m_bVideoFilter;
    BOOL m_bImageFilter;
    BOOL m_bAudioFilter;
    StringReg m_searchDir;  // "ProjectLostClipSearchDir" under the host's key
};
