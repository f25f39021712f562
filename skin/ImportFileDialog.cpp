#include "skin/ImportFileDialog.h"

#include "core/Paths.h"

#include <dlgs.h>

#include <cwchar>
#include <vector>

IMPLEMENT_DYNAMIC(CImportFileDialog, CFileDialog)

namespace {

constexpr int kSelectionChars = 40960;

// True when answer (characters with the terminator) names a text that fits a buffer of size.
bool Fits(LRESULT answer, int size) { return answer > 0 && answer <= size; }

}  // namespace

CImportFileDialog::CImportFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName, DWORD dwFlags,
                                     LPCWSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd, 0, TRUE) {
    // The classic dialog: the one whose notifications reach OnFileNameChange.
    m_bVistaStyle = FALSE;
}

void CImportFileDialog::OnFileNameChange() {
    const HWND explorer = ::GetParent(m_hWnd);
    // Without the file-name box (a combo box) this is not the Explorer-style dialog's notice.
    if (!explorer || !::GetDlgItem(explorer, cmb13)) return;

    std::vector<WCHAR> text(kSelectionChars, L'\0');
    const LRESULT got = ::SendMessageW(explorer, CDM_GETSPEC, static_cast<WPARAM>(kSelectionChars),
                                       reinterpret_cast<LPARAM>(text.data()));
    if (Fits(got, kSelectionChars) && text[0] != L'\0')
        m_strSelectionText = CString(text.data(), static_cast<int>(::wcsnlen(text.data(), text.size())));

    WCHAR folder[MAX_PATH] = {};
    const LRESULT length =
        ::SendMessageW(explorer, CDM_GETFOLDERPATH, static_cast<WPARAM>(MAX_PATH), reinterpret_cast<LPARAM>(folder));
    if (Fits(length, MAX_PATH)) {
        folder[MAX_PATH - 1] = L'\0';
        m_strFolder = AddBackslash(folder);
    }
}
