/*
 * Gives skinned controls a font, a piece of the parent's background and a tooltip, and sends
 * painting to one Draw method. Fonts come in through SetFont, WM_SETFONT or SetLogFont and end in
 * OnSkinFontChanged; backgrounds come in through SetParentBackground and end in
 * OnBackgroundChanged. Derived classes override these hooks to pass the change on to their parts.
 * The tooltip window is made late, on the first mouse move or when GetTooltipWindow asks for it.
 */
#include "platform/gadgetry/GControl.h"

#include "platform/gadgetry/Painting.h"

#include <windowsx.h>


IMPLEMENT_DYNAMIC(CGControl, CWnd)

BEGIN_MESSAGE_MAP(CGControl, CWnd)
    ON_MESSAGE(WM_SETFONT, OnSetFontMessage)
    ON_MESSAGE(WM_GETFONT, OnGetFontMessage)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGControl::CGControl() : m_logFont(rf::gadgetry::DefaultLogFont()) {
    // A font exists from the start, so WM_GETFONT can answer before one is set.
    m_font.reset(::CreateFontIndirectW(&m_logFont));
}

CGControl::~CGControl() = default;

void CGControl::SetFont(CFont* pFont, BOOL bRedraw) {
    HFONT font = pFont ? static_cast<HFONT>(pFont->GetSafeHandle()) : nullptr;
    // Without a window no message can be sent, so the handler is called directly; a null font
    // means the default one in both cases.
    if (m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), bRedraw);
    else OnSetFontMessage(reinterpret_cast<WPARAM>(font), bRedraw);
}

void CGControl::SetLogFont(const LOGFONTW& font, BOOL bRedraw) {
    HFONT copy = ::CreateFontIndirectW(&font);
    // The new font is made before anything changes: on failure the old font and its description
    // both stay.
    if (!copy) return;
    m_logFont = font;
    m_font.reset(copy);
    OnSkinFontChanged(bRedraw);
}

void CGControl::OnSkinFontChanged(BOOL bRedraw) {
    if (bRedraw && m_hWnd) Invalidate(FALSE);
}

void CGControl::OnBackgroundChanged() {
    if (m_hWnd) Invalidate(FALSE);
}

LRESULT CGControl::OnSetFontMessage(WPARAM wParam, LPARAM lParam) {
    // The caller may delete its font as soon as this returns: keep a copy of what it describes.
    LOGFONTW font = rf::gadgetry::DefaultLogFont();
    HFONT given = reinterpret_cast<HFONT>(wParam);
    // A handle that does not describe a font is ignored and the current font stays.
    if (given && ::GetObjectW(given, sizeof(font), &font) != sizeof(font)) return 0;
    SetLogFont(font, LOWORD(lParam) != 0);
    return 0;
}

LRESULT CGControl::OnGetFontMessage(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font.get()); }

// The piece is cut by the place and size the control has now, so a move or resize calls for
// another cut. A null background, or a control without a parent, drops the old piece.
void CGControl::SetParentBackground(HBITMAP background) {
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!background || !parent) {
        m_background.reset();
    } else {
        CRect rect;
        GetWindowRect(&rect);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        m_background.reset(rf::gadgetry::CutBitmap(background, rect));
    }
    OnBackgroundChanged();
}

// Both handles are read before the send and no member is used after it, so the parent may destroy
// the control while handling the message.
void CGControl::NotifyParent(UINT code) {
    const HWND self = m_hWnd;
    const HWND parent = self ? ::GetParent(self) : nullptr;
    if (parent) ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(self));
}

BOOL CGControl::DrawBackground(HDC dc) const {
    const SIZE size = rf::gadgetry::BitmapSize(m_background.get());
    return m_background && rf::gadgetry::CopyPart(dc, 0, 0, size.cx, size.cy, m_background.get(), 0, 0);
}

void CGControl::Draw(HDC) {}

// The message map above does not route WM_PAINT; a derived class names it, and WM_ERASEBKGND, in
// its own map.
void CGControl::OnPaint() {
    CPaintDC paint(this);
    Draw(paint.GetSafeHdc());
}

// Nothing is erased, which avoids flicker but leaves Draw to cover the whole client area.
BOOL CGControl::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CGControl::OnPrintClient(WPARAM wParam, LPARAM) {
    Draw(reinterpret_cast<HDC>(wParam));
    return 0;
}

CString CGControl::GetText() const {
    CString text;
    if (m_hWnd) GetWindowText(text);
    return text;
}

BOOL CGControl::SetTooltip(LPCWSTR text, BOOL activate) {
    if (!m_hWnd) return FALSE;
    m_tipWanted = true;
    m_tipText = text ? text : L"";
    m_tipActive = activate;
    // Before the tooltip exists the text and state are only stored; MakeTooltip reads them later.
    if (m_tooltip.GetSafeHwnd()) {
        m_tooltip.UpdateTipText(m_tipText, this);
        m_tooltip.Activate(activate);
    }
    return TRUE;
}

HWND CGControl::GetTooltipWindow() {
    if (m_tipWanted && !m_tooltip.GetSafeHwnd()) MakeTooltip();
    return m_tooltip.GetSafeHwnd();
}

BOOL CGControl::MakeTooltip() {
    if (!m_hWnd || !m_tooltip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) return FALSE;
    // The tooltip watches the control itself (TTF_SUBCLASS): the module's windows run in the
    // host's message loop, which relays no mouse messages to tooltips. The tool is named as
    // the layer names a whole-window tool, so UpdateTipText finds it.
    TTTOOLINFOW tool = {};
    // Older common controls refuse the full structure size, so the shorter one is given.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    const HWND parent = ::GetParent(m_hWnd);
    tool.hwnd = parent ? parent : m_hWnd;
    tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    tool.lpszText = const_cast<LPWSTR>(m_tipText.GetString());
    if (!m_tooltip.SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
        // A tooltip without its tool is destroyed, so that the next mouse move tries again.
        m_tooltip.DestroyWindow();
        return FALSE;
    }
    m_tooltip.Activate(m_tipActive);
    return TRUE;
}

LRESULT CGControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEMOVE && m_tipWanted && !m_tooltip.GetSafeHwnd() && MakeTooltip()) {
        // The subclass sees the moves after this one: this one starts the tooltip's wait.
        MSG move = {m_hWnd, message, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}};
        // The signed macros matter: a captured mouse can give negative coordinates, which LOWORD
        // would turn into large positive ones.
        move.pt.x = GET_X_LPARAM(lParam);
        move.pt.y = GET_Y_LPARAM(lParam);
        ::ClientToScreen(m_hWnd, &move.pt);
        m_tooltip.RelayEvent(&move);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CGControl::OnDestroy() {
    // The tooltip is a popup owned by the top-level window, so it would outlive this control.
    if (m_tooltip.GetSafeHwnd()) m_tooltip.DestroyWindow();
    // Cleared so that a late mouse move cannot make the tooltip again; a window made anew needs
    // another SetTooltip call.
    m_tipWanted = false;
    CWnd::OnDestroy();
}
