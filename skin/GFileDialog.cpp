#include "skin/GFileDialog.h"

#include <cderr.h>

#include <cwchar>

IMPLEMENT_DYNAMIC(CGFileDialog, CFileDialog)

namespace {

static_assert(sizeof(OPENFILENAMEW) == 152, "the full OPENFILENAMEW record");

// A selection text beyond this many characters is not copied: the dialog then fails for want of
// room and the run is cancelled, rather than the module taking gigabytes on the dialog's word.
constexpr int kMaxSelectionChars = 1 << 22;

// A CDM_ length answer: the characters with the terminator, 0 for a failure.
size_t LengthAnswer(LRESULT answer) {
    return answer > 0 && answer <= kMaxSelectionChars ? static_cast<size_t>(answer) : 0;
}

}  // namespace

CGFileDialog::CGFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName, DWORD dwFlags,
                           LPCWSTR lpszFilter, CWnd* pParentWnd, LPCWSTR lpszTitle)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd, 0, FALSE),
      m_bParsed(FALSE) {
    if (lpszTitle && *lpszTitle) {
        m_strTitle = lpszTitle;
        m_ofn.lpstrTitle = m_strTitle.GetString();
    }
}

void CGFileDialog::FreeBuffers() {
    m_folderBuffer.clear();
    m_folderBuffer.shrink_to_fit();
    m_selectionBuffer.clear();
    m_selectionBuffer.shrink_to_fit();
    m_bParsed = FALSE;
}

INT_PTR CGFileDialog::DoModal() {
    FreeBuffers();
    m_ofn.Flags |= OFN_EXPLORER;
    m_ofn.lStructSize = sizeof(OPENFILENAMEW);
    if (CFileDialog::DoModal() == IDOK) return IDOK;
    // The user did choose files; only the dialog's own buffer was too small for them.
    if (::CommDlgExtendedError() == FNERR_BUFFERTOOSMALL && !m_selectionBuffer.empty()) return IDOK;
    return IDCANCEL;
}

void CGFileDialog::OnFileNameChange() {
    const HWND explorer = ::GetParent(m_hWnd);
    if (explorer) {
        const size_t spec = LengthAnswer(::SendMessageW(explorer, CDM_GETSPEC, 0, 0));
        const size_t folderNeed = LengthAnswer(::SendMessageW(explorer, CDM_GETFOLDERPATH, 0, 0));
        const size_t need = 2 * spec;
        if (need + folderNeed <= m_ofn.nMaxFile) {
            FreeBuffers();
        } else {
            FreeBuffers();
            // Zero-filled and one longer than what the dialog may write: always terminated.
            m_selectionBuffer.assign(need + 1, L'\0');
            ::SendMessageW(explorer, CDM_GETSPEC, static_cast<WPARAM>(need),
                           reinterpret_cast<LPARAM>(m_selectionBuffer.data()));
            m_folderBuffer.assign(folderNeed + 1, L'\0');
            ::SendMessageW(explorer, CDM_GETFOLDERPATH, static_cast<WPARAM>(folderNeed),
                           reinterpret_cast<LPARAM>(m_folderBuffer.data()));
        }
    }
    CFileDialog::OnFileNameChange();
}

void CGFileDialog::ParseSelection() {
    WCHAR* const text = m_selectionBuffer.data();
    const size_t capacity = m_selectionBuffer.size();
    const size_t length = ::wcsnlen(text, capacity);
    if (length == 0) return;
    if (text[0] != L'"') {
        // One name; the empty entry after it.
        if (length + 1 < capacity) text[length + 1] = L'\0';
        return;
    }
    // "a" "b c" -> a\0b c\0\0. Each name moves left by its quotes, so the list never overtakes
    // the text still to be read.
    size_t read = 0, write = 0;
    while (read < length) {
        if (text[read] != L'"') {
            ++read;
            continue;
        }
        const size_t start = ++read;
        while (read < length && text[read] != L'"') ++read;
        const size_t count = read - start;
        if (count > 0) {
            std::wmemmove(text + write, text + start, count);
            write += count;
            text[write++] = L'\0';
        }
        if (read < length) ++read;  // the closing quote
    }
    text[write] = L'\0';
}

POSITION CGFileDialog::GetStartPosition() {
    if (m_selectionBuffer.empty()) return CFileDialog::GetStartPosition();
    if (!m_bParsed) {
        ParseSelection();
        m_bParsed = TRUE;
    }
    if (m_selectionBuffer[0] == L'\0') return NULL;
    return reinterpret_cast<POSITION>(m_selectionBuffer.data());
}

CString CGFileDialog::GetNextPathName(POSITION& pos) const {
    if (m_selectionBuffer.empty()) return CFileDialog::GetNextPathName(pos);
    const WCHAR* const begin = m_selectionBuffer.data();
    const WCHAR* const end = begin + m_selectionBuffer.size();
    const WCHAR* const name = reinterpret_cast<const WCHAR*>(pos);
    pos = NULL;
    if (!name || name < begin || name >= end) return CString();
    const size_t length = ::wcsnlen(name, static_cast<size_t>(end - name));
    const WCHAR* const next = name + length + 1;
    if (next < end && *next != L'\0') pos = reinterpret_cast<POSITION>(const_cast<WCHAR*>(next));

    CString folder(m_folderBuffer.data(), static_cast<int>(::wcsnlen(m_folderBuffer.data(), m_folderBuffer.size())));
    folder.TrimRight(L'\\');
    return folder + L"\\" + CString(name, static_cast<int>(length));
}
