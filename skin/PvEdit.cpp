/*
 * Hands the edit's text to its parent in a synchronous message, sent either from the window
 * procedure on Enter or Escape, or from the focus-loss handler. A flag shared by both makes a key
 * commit suppress the next focus-loss commit. The parent may destroy the edit while handling the
 * message, so the key path continues only if the window survived.
 */
#include "skin/PvEdit.h"

#include "skin/ControlFont.h"

IMPLEMENT_DYNAMIC(CPvEdit, CEdit)

BEGIN_MESSAGE_MAP(CPvEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()

CPvEdit::~CPvEdit() {
    if (m_hWnd) DestroyWindow();
}

BOOL CPvEdit::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD extraStyle) {
    m_rect = rect;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | ES_WANTRETURN | ES_AUTOHSCROLL | extraStyle;
    if (!CEdit::Create(style, rect, pParentWnd, nID)) return FALSE;
    m_nID = nID;
    // A font left from an earlier Create is reused.
    if (m_font.GetSafeHandle() || CreateControlFont(m_font)) SetFont(&m_font, TRUE);
    if (!m_bkBrush.GetSafeHandle()) m_bkBrush.CreateSolidBrush(m_bkColor);
    return TRUE;
}

void CPvEdit::SetBkColor(COLORREF colour) { m_bkColor = colour; }

HBRUSH CPvEdit::CtlColor(CDC* pDC, UINT) {
    if (pDC) {
        pDC->SetBkColor(m_bkColor);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(0xFF, 0xFF, 0xFF));
    }
    return m_bkBrush;
}

LRESULT CPvEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        // Cleared first: the parent usually hides the edit while it handles the commit, and the
        // focus loss that follows must not send the text a second time.
        m_bCommitOnKillFocus = FALSE;
        if (!Commit()) return 0;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

BOOL CPvEdit::Commit() {
    // At most 259 characters and the terminator, whatever text limit the holder allows.
    WCHAR text[kEditCommitChars] = L"";
    const HWND self = m_hWnd;
    ::GetWindowTextW(self, text, kEditCommitChars);
    const HWND parent = ::GetParent(self);
    if (parent) ::SendMessageW(parent, WM_EDIT_COMMIT, reinterpret_cast<WPARAM>(text), static_cast<LPARAM>(m_nID));
    // IsWindow is tested first: the destructor destroys the window, so m_hWnd isn't read from an
    // object deleted during the send.
    return ::IsWindow(self) && m_hWnd == self;
}

void CPvEdit::OnKillFocus(CWnd*) {
    Invalidate(TRUE);
    Default();
    // Skipping one loss re-arms the flag for the next.
    if (m_bCommitOnKillFocus)
        Commit();
    else
        m_bCommitOnKillFocus = TRUE;
}

void CPvEdit::OnKeyDown(UINT, UINT, UINT) {
    // Text is drawn transparently, so without erasing, old glyphs could show through.
    Invalidate(TRUE);
    Default();
}

void CPvEdit::OnChar(UINT, UINT, UINT) { Default(); }
