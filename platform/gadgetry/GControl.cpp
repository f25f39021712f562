#include "platform/gadgetry/GControl.h"

#include "platform/gadgetry/Painting.h"


IMPLEMENT_DYNAMIC(CGControl, CWnd)

BEGIN_MESSAGE_MAP(CGControl, CWnd)
    ON_MESSAGE(WM_SETFONT, OnSetFontMessage)
    ON_MESSAGE(WM_GETFONT, OnGetFontMessage)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGControl::CGControl() : m_logFont(rf::gadgetry::DefaultLogFont()) {
    m_font.reset(::CreateFontIndirectW(&m_logFont));
}

CGControl::~CGControl() = default;

void CGControl::SetFont(CFont* pFont, BOOL bRedraw) {
    HFONT font = pFont ? static_cast<HFONT>(pFont->GetSafeHandle()) : nullptr;
    if (m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), bRedraw);
    else OnSetFontMessage(reinterpret_cast<WPARAM>(font), bRedraw);
}

void CGControl::SetLogFont(const LOGFONTW& font, BOOL bRedraw) {
    HFONT copy = ::CreateFontIndirectW(&font);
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
    if (given && ::GetObjectW(given, sizeof(font), &font) != sizeof(font)) return 0;
    SetLogFont(font, LOWORD(lParam) != 0);
    return 0;
}

LRESULT CGControl::OnGetFontMessage(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font.get()); }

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

void CGControl::OnPaint() {
    CPaintDC paint(this);
    Draw(paint.GetSafeHdc());
}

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
    if (!m_tooltip.GetSafeHwnd()) {
        if (!m_tooltip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) return FALSE;
        // The tooltip watches the control itself (TTF_SUBCLASS): the module's windows run in the
        // host's message loop, which relays no mouse messages to tooltips. The tool is named as
        // the layer names a whole-window tool, so UpdateTipText finds it.
        TTTOOLINFOW tool = {};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        const HWND parent = ::GetParent(m_hWnd);
        tool.hwnd = parent ? parent : m_hWnd;
        tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
        tool.lpszText = const_cast<LPWSTR>(text ? text : L"");
        if (!m_tooltip.SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
            m_tooltip.DestroyWindow();
            return FALSE;
        }
    } else {
        m_tooltip.UpdateTipText(text ? text : L"", this);
    }
    m_tooltip.Activate(activate);
    return TRUE;
}

void CGControl::OnDestroy() {
    // The tooltip is a popup owned by the top-level window, so it would outlive this control.
    if (m_tooltip.GetSafeHwnd()) m_tooltip.DestroyWindow();
    CWnd::OnDestroy();
}
