/*
 * Lets the user replace or skip one clip whose file is missing. The constructor keeps the whole
 * path for searching and a compacted copy for display, OnInitDialog fills in the texts, and the
 * three button handlers end the modal run. OnBrowse is bound to IDOK in place of the default OnOK,
 * so pressing Enter also starts the search. A chosen file goes into m_strNewPath before the dialog
 * ends, so GetNewPath is meaningful only after DoModal returned IDOK; otherwise it gives an empty
 * string.
 */
#include "skin/MissingClipDlg.h"

#include "core/FileFilters.h"
#include "core/LangStringTable.h"
#include "core/Paths.h"
#include "core/SettingsKey.h"
#include "platform/base/Result.h"
#include "res/resource.h"
#include "skin/GFileDialog.h"

#include <shlobj.h>
#include <shlwapi.h>

IMPLEMENT_DYNAMIC(CMissingClipDlg, CDialog)

BEGIN_MESSAGE_MAP(CMissingClipDlg, CDialog)
    ON_BN_CLICKED(IDOK, OnBrowse)
    ON_BN_CLICKED(IDC_BUTTON_IGNORE, OnIgnore)
    ON_BN_CLICKED(IDC_BUTTON_IGNOREALL, OnIgnoreAll)
END_MESSAGE_MAP()

namespace {

constexpr int kCompactWidth = 300;   // pixels: the message line's width

// path shortened in the middle to width pixels in the screen's font.
CString Compacted(LPCWSTR path, int width) {
    WCHAR shown[MAX_PATH] = {};
    rf::CopyBounded(shown, MAX_PATH, path);
    // Without a screen DC the path stays uncompacted, limited only by the buffer.
    if (HDC screen = ::GetDC(NULL)) {
        ::PathCompactPathW(screen, shown, static_cast<UINT>(width));
        ::ReleaseDC(NULL, screen);
    }
    return shown;
}

CString DocumentsFolder() {
    WCHAR folder[MAX_PATH] = {};
    // The FALSE keeps the shell from creating the folder; on failure the empty result makes
    // OnBrowse set no initial folder.
    if (!::SHGetSpecialFolderPathW(NULL, folder, CSIDL_PERSONAL, FALSE)) return CString();
    return folder;
}

CString DriveAndDir(LPCWSTR path) {
    WCHAR folder[MAX_PATH] = {};
    GetDriveAndDir(path, folder);
    return folder;
}

}  // namespace

CMissingClipDlg::CMissingClipDlg(LPCWSTR lpszMessage, LPCWSTR lpszMissingPath, CWnd* pParentWnd)
    : CDialog(IDD_MISSING_CLIP, pParentWnd),
      m_szMissingPath{},
      m_bVideoFilter(TRUE),
      m_bImageFilter(TRUE),
      m_bAudioFilter(TRUE),
      m_searchDir(HKEY_CURRENT_USER, GetHostRegistryKey(), L"ProjectLostClipSearchDir", TRUE, TRUE) {
    // The full path is kept because GetBrowseFolder and OnBrowse take the folder and the file name
    // from it, which the compacted text may have lost.
    rf::CopyBounded(m_szMissingPath, MAX_PATH, lpszMissingPath ? lpszMissingPath : L"");
    m_strText = CString(lpszMessage ? lpszMessage : L"") + L"\n\n" + Compacted(m_szMissingPath, kCompactWidth);
}

CString* CMissingClipDlg::GetNewPath(CString* pPath) const {
    *pPath = m_strNewPath;
    return pPath;
}

BOOL CMissingClipDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_STATIC_MISSING_CLIP, m_strText);
    SetDlgItemText(IDC_BUTTON_IGNORE, LangText(L"IDC_BUTTON_IGNORE"));
    SetDlgItemText(IDOK, LangText(L"IDC_BUTTON_BROWSE"));
    SetDlgItemText(IDC_BUTTON_IGNOREALL, LangText(L"IDC_BUTTON_IGNOREALL"));
    return TRUE;
}

CString CMissingClipDlg::GetBrowseFolder() {
    const CString own = DriveAndDir(m_szMissingPath);
    if (IsExistingFolder(own)) return own;
    if (m_searchDir.Load() && IsExistingFolder(m_searchDir.GetString())) return m_searchDir.GetString();
    return DocumentsFolder();
}

void CMissingClipDlg::OnBrowse() {
    CString filter;
    if (m_bVideoFilter) filter += GetVideoFormatFilter();
    if (m_bImageFilter) filter += GetImageFormatFilter();
    if (m_bAudioFilter) filter += GetAudioFormatFilter();
    filter += GetAllFormatFilter();

    WCHAR name[MAX_PATH] = {};
    GetFileNameWithExt(m_szMissingPath, name);
    const CString folder = GetBrowseFolder();
    CGFileDialog dialog(TRUE, NULL, name, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                        filter.IsEmpty() ? NULL : filter.GetString(), this);
    // Only a pointer is stored here, so folder has to live until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = folder.IsEmpty() ? NULL : folder.GetString();
    // The index counts from 1, so the search opens on the first filter added above.
    dialog.m_ofn.nFilterIndex = 1;
    if (dialog.DoModal() != IDOK) return;

    m_strNewPath = dialog.GetPathName();
    // Reached only after a file was chosen, so a cancelled search leaves the remembered folder
    // alone.
    m_searchDir.Set(DriveAndDir(m_strNewPath));
    EndDialog(IDOK);
}

void CMissingClipDlg::OnIgnore() { EndDialog(IDC_BUTTON_IGNORE); }

void CMissingClipDlg::OnIgnoreAll() { EndDialog(IDC_BUTTON_IGNOREALL); }
