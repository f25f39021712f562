/*
 * Fills an OPENFILENAME record, runs the system dialog on it and reads the answer back. The
 * constructor points the record at buffers held by the object, DoModal adds the hook and blocks,
 * and the hook attaches the object to the child dialog so that notifications reach OnNotify.
 * GetPathName chooses its source by m_hWnd: while attached it asks the live Explorer dialog,
 * afterwards it reads lpstrFile. GetNextPathName parses only that buffer, so it belongs after
 * DoModal has returned IDOK.
 */
#include "FileDialog.h"

#include "platform/base/Result.h"

IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

namespace {

// The dialog being opened on this thread, picked up by the hook at WM_INITDIALOG.
thread_local CFileDialog* t_opening = nullptr;

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName, DWORD dwFlags,
                         LPCWSTR lpszFilter, CWnd* pParentWnd, DWORD dwSize, BOOL bVistaStyle)
    : CCommonDialog(pParentWnd),
      m_ofn{},
      m_bVistaStyle(bVistaStyle),
      m_bOpenFileDialog(bOpenFileDialog),
      m_strDefExt(lpszDefExt),
      m_szFileName{},
      m_szFileTitle{} {
    // A size beyond the record is replaced by the full size, so the system never reads past m_ofn.
    m_ofn.lStructSize = (dwSize == 0 || dwSize > sizeof(m_ofn)) ? sizeof(m_ofn) : dwSize;
    m_ofn.Flags = dwFlags;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = ARRAYSIZE(m_szFileName);
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = ARRAYSIZE(m_szFileTitle);
    // The record keeps a bare pointer, so it gets the member copy, which lives as long as the
    // object. Without an extension the field stays NULL.
    if (lpszDefExt) m_ofn.lpstrDefExt = m_strDefExt.GetString();
    // A name longer than the buffer is cut: the dialog only proposes it.
    if (lpszFileName) rf::CopyBounded(m_szFileName, ARRAYSIZE(m_szFileName), lpszFileName);
    if (lpszFilter) {
        // "A|*.a||" becomes A, NUL, *.a, NUL, NUL. The two pushes after the loop guarantee the
        // double NUL even when the caller left out the closing bars.
        for (const WCHAR* p = lpszFilter; *p; ++p) m_filter.push_back(*p == L'|' ? L'\0' : *p);
        m_filter.push_back(L'\0');
        m_filter.push_back(L'\0');
        // Taken only after the last push, because a growing vector moves its storage.
        m_ofn.lpstrFilter = m_filter.data();
    }
}

INT_PTR CFileDialog::DoModal() {
    if (m_hWnd) return IDCANCEL;
    if (!m_ofn.hwndOwner) {
        const HWND parent = m_pParentWnd->GetSafeHwnd();
        m_ofn.hwndOwner = parent ? parent : ::GetActiveWindow();
    }
    m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK;
    m_ofn.lpfnHook = &CFileDialog::HookProc;
    // A name the caller left in lpstrFile is the proposal; the title is the answer's.
    if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle > 0) m_ofn.lpstrFileTitle[0] = L'\0';

    // The old value is restored after the call, so a nested dialog does not disturb an outer one,
    // and a dialog that fails before WM_INITDIALOG leaves no pointer to this object.
    CFileDialog* const previous = t_opening;
    t_opening = this;
    const BOOL answered = m_bOpenFileDialog ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
    t_opening = previous;
    // The hook's dialog is gone; an object still attached (a refused subclass) lets it go.
    if (m_hWnd) Detach();
    return answered ? IDOK : IDCANCEL;
}

UINT_PTR CALLBACK CFileDialog::HookProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG && t_opening && !t_opening->m_hWnd) {
        CFileDialog* dialog = t_opening;
        // Cleared before subclassing, so a later dialog on this thread cannot claim the same
        // object.
        t_opening = nullptr;
        dialog->SubclassWindow(hWnd);
        return TRUE;
    }
    return 0;
}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == CDN_SELCHANGE) {
        OnFileNameChange();
        *pResult = 0;
        return TRUE;
    }
    return CCommonDialog::OnNotify(wParam, lParam, pResult);
}

void CFileDialog::OnFileNameChange() {}

CString CFileDialog::BufferText(LPCWSTR p) const {
    const LPCWSTR begin = m_ofn.lpstrFile;
    // A pointer outside the buffer gives an empty string. With nMaxFile 260 and p at index 250, at
    // most 10 characters are read, even without a NUL.
    if (!begin || p < begin || p >= begin + m_ofn.nMaxFile) return CString();
    const size_t room = static_cast<size_t>(begin + m_ofn.nMaxFile - p);
    return CString(p, static_cast<int>(::wcsnlen(p, room)));
}

bool CFileDialog::IsMultiAnswer() const {
    // "C:\clips", NUL, "a.mpg" has offset 9 with a NUL at index 8, so it is a multiple answer;
    // "C:\clips\a.mpg" also has offset 9, but a backslash at index 8.
    const WORD offset = m_ofn.nFileOffset;
    return (m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.lpstrFile && offset > 0 && offset < m_ofn.nMaxFile &&
           m_ofn.lpstrFile[offset - 1] == L'\0';
}

CString CFileDialog::GetPathName() const {
    if (m_hWnd) {
        const HWND explorer = ::GetParent(m_hWnd);
        CString path;
        // The first send passes no buffer and returns the size needed, NUL included. If the path
        // has outgrown that size by the second send, the result is empty.
        const int length = static_cast<int>(::SendMessageW(explorer, CDM_GETFILEPATH, 0, 0));
        if (length > 0) {
            const int copied = static_cast<int>(::SendMessageW(explorer, CDM_GETFILEPATH, static_cast<WPARAM>(length),
                                                               reinterpret_cast<LPARAM>(path.GetBuffer(length))));
            path.ReleaseBuffer(copied > 0 && copied <= length ? -1 : 0);
        }
        return path;
    }
    return BufferText(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const {
    const CString path = GetPathName();
    // After a multi-select answer the path is the folder, so this yields the folder's last part.
    const int slash = path.ReverseFind(L'\\');
    return slash < 0 ? path : path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind(L'.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

POSITION CFileDialog::GetStartPosition() const {
    if (!m_ofn.lpstrFile || m_ofn.nMaxFile == 0 || m_ofn.lpstrFile[0] == L'\0') return NULL;
    // A position is an address inside lpstrFile, so the buffer must not be replaced or rewritten
    // during a walk.
    return reinterpret_cast<POSITION>(m_ofn.lpstrFile);
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
    LPCWSTR p = reinterpret_cast<LPCWSTR>(pos);
    const LPCWSTR begin = m_ofn.lpstrFile;
    // Cleared before the checks, so each early return also ends the caller's loop.
    pos = NULL;
    if (!p || !begin || p < begin || p >= begin + m_ofn.nMaxFile) return CString();
    if (!IsMultiAnswer()) return BufferText(begin);

    const CString folder = BufferText(begin);
    if (p == begin) p = begin + m_ofn.nFileOffset;
    const CString name = BufferText(p);
    // With "a.mpg" at index 9 the next name starts at 9 + 5 + 1 = 15. After "b.mpg" there, index
    // 21 holds the closing NUL and pos stays NULL.
    const LPCWSTR next = p + name.GetLength() + 1;
    if (next < begin + m_ofn.nMaxFile && *next != L'\0') pos = reinterpret_cast<POSITION>(const_cast<LPWSTR>(next));
    if (name.IsEmpty()) return folder;
    // A drive root such as "C:\" already ends with a backslash and must not get a second one.
    const bool separated = !folder.IsEmpty() && folder[folder.GetLength() - 1] == L'\\';
    return separated ? folder + name : folder + L"\\" + name;
}
