/*
 * Puts a reminder text, a patterned background and key filtering around the system edit, which
 * still does the editing and its own painting. WindowProc compares emptiness before and after a
 * message that may change the text, and repaints everything when it flips. OnPaint lets the edit
 * paint first and then draws the reminder over it if there is no text. The background comes from
 * CtlColor, whose brush RefreshBrush makes from the control's background cut.
 */
#include "platform/gadgetry/GEdit.h"

#include "platform/gadgetry/Painting.h"

namespace {

// Messages after which the edit may have become empty or stopped being empty.
bool MayChangeText(UINT message) {
    switch (message) {
    case WM_CHAR: case WM_KEYDOWN: case WM_PASTE: case WM_CUT: case WM_CLEAR: case WM_UNDO:
    case WM_SETTEXT: case EM_REPLACESEL: case EM_UNDO:
        return true;
    default:
        return false;
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(CGEdit, CGControl)

BEGIN_MESSAGE_MAP(CGEdit, CGControl)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_PAINT()
    ON_WM_CHAR()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CGEdit::CGEdit() = default;

CGEdit::~CGEdit() = default;

BOOL CGEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, LPCWSTR lpszText) {
    if (!CWnd::Create(L"EDIT", lpszText ? lpszText : L"", dwStyle | WS_CHILD, rect, pParentWnd, nID)) return FALSE;
    SetLogFont(GetLogFont(), FALSE);   // the system edit draws with our copy from the start
    return TRUE;
}

void CGEdit::OnSkinFontChanged(BOOL bRedraw) {
    // Goes straight to the system edit's procedure: sending WM_SETFONT normally would reach the
    // control's own handler, which copies the font and leads back here.
    if (m_hWnd) DefWindowProc(WM_SETFONT, reinterpret_cast<WPARAM>(GetSkinFont()), bRedraw);
}

void CGEdit::SetTextColor(COLORREF colour) {
    m_textColour = colour;
    if (m_hWnd) Invalidate();
}

void CGEdit::EnableOnlyNumericalChar(BOOL enable) { m_digitsOnly = enable; }

void CGEdit::SetRemindingText(LPCWSTR text, COLORREF colour, CFont* pFont) {
    m_reminder = text ? text : L"";
    m_reminderColour = colour;
    // With no font given, or one that cannot be read, this stays empty and DrawReminder falls back
    // to the control's font.
    m_reminderFont.reset();
    LOGFONTW font;
    if (pFont && ::GetObjectW(pFont->GetSafeHandle(), sizeof(font), &font) == sizeof(font))
        m_reminderFont.reset(::CreateFontIndirectW(&font));
    if (m_hWnd) Invalidate();
}

BOOL CGEdit::SetReadOnly(BOOL bReadOnly) {
    return m_hWnd && SendMessage(EM_SETREADONLY, bReadOnly, 0) != 0;
}

void CGEdit::SetLimitText(UINT nMax) {
    if (m_hWnd) SendMessage(EM_SETLIMITTEXT, nMax, 0);
}

LRESULT CGEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a reminder there is nothing to show or hide, so the length checks are skipped.
    if (!MayChangeText(message) || m_reminder.IsEmpty()) return CGControl::WindowProc(message, wParam, lParam);
    // The handle is kept because handling the message may destroy the window; IsWindow checks it
    // afterwards.
    const HWND self = m_hWnd;
    const bool wasEmpty = ::GetWindowTextLengthW(self) == 0;
    const LRESULT result = CGControl::WindowProc(message, wParam, lParam);
    // The edit repaints only what it changed: the reminder has to go or come as a whole.
    if (::IsWindow(self) && wasEmpty != (::GetWindowTextLengthW(self) == 0)) ::InvalidateRect(self, nullptr, TRUE);
    return result;
}

void CGEdit::RefreshBrush() {
    HBITMAP cut = GetBackgroundCut();
    // The brush is kept as long as the cut's handle is the same. If making it failed earlier,
    // m_brush is empty and it is tried again; without a cut there is nothing to make.
    if (cut == m_brushSource && (m_brush || !cut)) return;
    m_brushSource = cut;
    m_brush.reset(cut ? ::CreatePatternBrush(cut) : nullptr);
}

HBRUSH CGEdit::CtlColor(CDC* pDC, UINT) {
    HDC dc = pDC->GetSafeHdc();
    ::SetTextColor(dc, m_textColour);
    RefreshBrush();
    if (!m_brush) return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    ::SetBkMode(dc, TRANSPARENT);
    // The brush stays owned by m_brush, so the edit may use it until the cut changes.
    return static_cast<HBRUSH>(m_brush.get());
}

void CGEdit::OnPaint() {
    Default();
    if (!m_reminder.IsEmpty() && GetWindowTextLength() == 0) DrawReminder();
}

void CGEdit::DrawReminder() {
    rf::WindowDC dc(m_hWnd);
    if (!dc.get()) return;
    RECT box = {};
    SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&box));
    ::SetTextColor(dc.get(), m_reminderColour);
    ::SetBkMode(dc.get(), TRANSPARENT);
    // The text colour and transparent mode set above apply to this DC only; the edit gets its own
    // through CtlColor.
    rf::SelectedObject font(dc.get(), m_reminderFont ? m_reminderFont.get() : GetSkinFont());
    ::DrawTextW(dc.get(), m_reminder, m_reminder.GetLength(), &box,
                DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void CGEdit::OnChar(UINT nChar, UINT, UINT) {
    // The Enter code goes first: with both notifications on, Enter sends WM_COMMAND and only Esc
    // is posted.
    if (nChar == L'\r' && m_enterCode) {
        NotifyParent(m_enterCode);
        return;
    }
    if (m_keyNotification && (nChar == L'\r' || nChar == 27)) {
        if (CWnd* parent = GetParent()) parent->PostMessage(kGEditKeyNotification, GetDlgCtrlID(), nChar);
        return;
    }
    // Characters below the space pass, so Backspace (8) and Ctrl+V (22) still work; '5' passes and
    // 'a' is dropped.
    if (m_digitsOnly && nChar >= L' ' && !(nChar >= L'0' && nChar <= L'9')) return;
    Default();
}

void CGEdit::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // The reminder's ellipsis depends on the width, so the whole edit is repainted.
    Invalidate();
}
