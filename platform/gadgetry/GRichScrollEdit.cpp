/*
 * Joins a rich edit child, which holds and scrolls the text, to a separate scroll bar. After a
 * message that may change the text, the view requests its wanted size; the answer reaches the
 * control as EN_REQUESTRESIZE, sets m_contentHeight and leads to SyncBar, which moves, shows or
 * hides the bar. In the other direction, the bar's WM_GSCROLL_NOTIFY sets the view's scroll
 * position. The children exist only once Create has succeeded, so methods check for them; colours
 * and pictures set earlier are kept and applied by Create.
 */
#include "platform/gadgetry/GRichScrollEdit.h"

#include "platform/base/Result.h"
#include "platform/gadgetry/Painting.h"

#include <richedit.h>

#include <algorithm>

namespace {

// Indices into m_barImages, so the values have to stay within its four elements.
enum BarImage { kTrack = 0, kUp = 1, kDown = 2, kThumb = 3 };
constexpr int kStripFrames = 4;
constexpr int kDefaultBarWidth = 16;
constexpr int kWheelLines = 3;

// The rich edit library stays loaded for the process, as the window class needs it for every
// view; unloading it while the module detaches would be unsafe anyway.
bool LoadRichEdit() {
    // Loaded on the first call only; a failure is remembered too, and later calls do not try
    // again.
    static const HMODULE library = ::LoadLibraryW(L"Msftedit.dll");
    return library != nullptr;
}

COLORREF LightOrDark(COLORREF background) {
    // The weights add up to 1000, so the result stays within 0 to 255. Pure blue gives 255 * 114 /
    // 1000 = 29 and gets light text; yellow gives 255 * 886 / 1000 = 225 and gets black.
    const int luminance = (GetRValue(background) * 299 + GetGValue(background) * 587 + GetBValue(background) * 114) / 1000;
    return luminance < 128 ? RGB(0xE6, 0xE8, 0xEB) : RGB(0, 0, 0);
}

// The colour of a 32-bit bitmap's middle pixel (black without one).
COLORREF MiddleColour(HBITMAP bitmap) {
    const SIZE size = rf::gadgetry::BitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0) return RGB(0, 0, 0);
    rf::UniqueMemDC memory(::CreateCompatibleDC(nullptr));
    if (!memory) return RGB(0, 0, 0);
    // GetPixel reads from a DC, so the bitmap has to be selected into one first. For a 200 by 100
    // bitmap the pixel read is (100, 50).
    rf::SelectedObject held(memory.get(), bitmap);
    const COLORREF colour = ::GetPixel(memory.get(), size.cx / 2, size.cy / 2);
    return colour == CLR_INVALID ? RGB(0, 0, 0) : colour;
}

// The rich edit: tells the control after anything that may have scrolled it, and scrolls by
// whole lines on the wheel whatever the edit would do without a scroll bar of its own.
class CRichView : public CWnd {
public:
    explicit CRichView(CGRichScrollEdit* owner) : m_owner(owner) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_MOUSEWHEEL) {
            // Multiplying first keeps small turns: a delta of 40 still gives one line, where 40 /
            // 120 would give 0. A full notch up, 120, gives -3 lines, which at 16 pixels a line
            // scrolls 48 pixels towards the top.
            const int lines = -GET_WHEEL_DELTA_WPARAM(wParam) * kWheelLines / WHEEL_DELTA;
            const int line = std::max(1, LineHeight());
            m_owner->ScrollTo(m_owner->GetScrollPos() + lines * line);
            return 0;
        }
        // The edit handles the message first, so the bar is matched to the position that results.
        // The message may also have destroyed the window, hence the check that follows.
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (!m_hWnd) return result;
        switch (message) {
        case WM_SETTEXT: case EM_REPLACESEL: case WM_CHAR: case WM_PASTE: case WM_CUT: case WM_CLEAR: case WM_UNDO:
        case EM_UNDO: case EM_SETTEXTEX: case WM_KEYDOWN:
            // The edit asks for its new height only when it grows: ask it again.
            SendMessage(EM_REQUESTRESIZE, 0, 0);
            // The size request above is answered before it returns, so the height is already new
            // here; this also catches a scroll that came without a change of height.
            m_owner->SyncBar();
            break;
        // These can scroll the view but do not change its text, so the height is not asked for
        // again. EM_SETSCROLLPOS is not listed: ScrollTo calls SyncBar itself, and after a notice
        // from the bar the bar already stands right.
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_MOUSEMOVE: case WM_TIMER: case WM_VSCROLL:
        case EM_SETSEL: case EM_EXSETSEL: case EM_SCROLLCARET:
            m_owner->SyncBar();
            break;
        default:
            break;
        }
        return result;
    }

private:
    int LineHeight() {
        rf::WindowDC dc(m_hWnd);
        rf::SelectedObject font(dc.get(), m_owner->GetSkinFont());
        TEXTMETRICW metrics = {};
        return dc && ::GetTextMetricsW(dc.get(), &metrics) ? metrics.tmHeight : 16;
    }

    // Not owned: the control holds this view in m_view. It is used without a null check.
    CGRichScrollEdit* m_owner;
};

}  // namespace

IMPLEMENT_DYNAMIC(CGRichScrollEdit, CGControl)

BEGIN_MESSAGE_MAP(CGRichScrollEdit, CGControl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_WM_SIZE()
    ON_WM_ENABLE()
END_MESSAGE_MAP()

CGRichScrollEdit::CGRichScrollEdit() = default;

CGRichScrollEdit::~CGRichScrollEdit() = default;

BOOL CGRichScrollEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!LoadRichEdit()) return FALSE;
    // The read-only and tab stop bits belong to the window that takes the typing, so they go to
    // the view and are taken off the control's own style.
    const DWORD viewStyle = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL |
                            (dwStyle & (ES_READONLY | WS_TABSTOP));
    // The low 16 bits are styles particular to a window class, here meant for an edit, so the
    // plain outer window does not get them. WS_EX_CONTROLPARENT below lets Tab reach the view
    // inside it.
    const DWORD ownStyle = (dwStyle & ~(ES_READONLY | WS_TABSTOP | 0xFFFF)) | WS_CHILD | WS_CLIPCHILDREN;
    if (!CreateEx(WS_EX_CONTROLPARENT, nullptr, L"", ownStyle, rect, pParentWnd, nID)) return FALSE;
    // The children are held locally until both windows exist. Until then m_view and m_bar are
    // null, so messages that arrive during creation, such as WM_SIZE, find nothing to lay out.
    auto view = std::make_unique<CRichView>(this);
    auto bar = std::make_unique<CGScrollBar>();
    if (!view->CreateEx(0, MSFTEDIT_CLASS, L"", viewStyle, CRect(0, 0, 0, 0), this, kViewId) ||
        !bar->Create(this, L"", WS_CHILD, kBarId)) {
        // Destroying the control's window takes the child windows with it; the two objects go when
        // the function returns.
        DestroyWindow();
        return FALSE;
    }
    m_view = std::move(view);
    m_bar = std::move(bar);
    // WM_ENABLE tells of later changes only, so a control created disabled passes that on here.
    if (dwStyle & WS_DISABLED) m_view->EnableWindow(FALSE);
    // Without this bit the view sends no EN_REQUESTRESIZE: the content height would stay 0 and the
    // bar would never appear.
    m_view->SendMessage(EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
    // A rich edit accepts a change of text mode only while it is empty, so this comes before any
    // text.
    m_view->SendMessage(EM_SETTEXTMODE, TM_RICHTEXT, 0);
    ApplyFont();
    CustomizeBar();
    Layout();
    OnBackgroundChanged();
    return TRUE;
}

void CGRichScrollEdit::SetScrollImages(rf::MaybeOwnedBitmap track, rf::MaybeOwnedBitmap up,
                                       rf::MaybeOwnedBitmap down, rf::MaybeOwnedBitmap thumb) {
    m_barImages[kTrack] = std::move(track);
    m_barImages[kUp] = std::move(up);
    m_barImages[kDown] = std::move(down);
    m_barImages[kThumb] = std::move(thumb);
    // The bar's width follows the up strip, so new pictures may also change the view's width and
    // how the text wraps; Layout takes care of both.
    CustomizeBar();
    Layout();
}

int CGRichScrollEdit::BarWidth() const {
    const SIZE up = rf::gadgetry::BitmapSize(m_barImages[kUp].get());
    // The width of one frame: a strip 64 pixels wide gives 16. A missing strip, or one under 4
    // pixels wide, gives the default.
    return up.cx >= kStripFrames ? up.cx / kStripFrames : kDefaultBarWidth;
}

int CGRichScrollEdit::LineHeight() const {
    rf::WindowDC dc(m_hWnd);
    // Text metrics describe the font selected into the DC, so the control's font has to be in it.
    // Without a DC or metrics a line counts as 16 pixels.
    rf::SelectedObject font(dc.get(), GetSkinFont());
    TEXTMETRICW metrics = {};
    return dc && ::GetTextMetricsW(dc.get(), &metrics) ? metrics.tmHeight : 16;
}

int CGRichScrollEdit::ViewHeight() const {
    CRect client;
    if (m_view && m_view->GetSafeHwnd()) m_view->GetClientRect(&client);
    return client.Height();
}

void CGRichScrollEdit::CustomizeBar() {
    if (!m_bar || !m_bar->GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    const SIZE up = rf::gadgetry::BitmapSize(m_barImages[kUp].get());
    const SIZE thumb = rf::gadgetry::BitmapSize(m_barImages[kThumb].get());
    const int width = BarWidth();
    const int arrow = up.cx >= kStripFrames ? up.cy : 0;
    // What is left between the two arrows: 200 pixels of height with 16-pixel arrows leave 168. A
    // control shorter than its arrows gets 0, and without a usable up strip no arrow height is
    // taken off.
    const int length = std::max(0, static_cast<int>(client.Height()) - 2 * arrow);
    m_bar->Customize({client.right - width, 0}, m_barImages[kUp].get(), m_barImages[kDown].get(),
                     m_barImages[kThumb].get(), m_barImages[kTrack].get(), GetBackgroundCut(), up.cx / kStripFrames,
                     arrow, thumb.cx / kStripFrames, length, width, length, FALSE, FALSE, LineHeight());
}

void CGRichScrollEdit::Layout() {
    if (!m_view || !m_view->GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    const int width = BarWidth();
    // The bar's strip stays reserved while the bar is hidden, so the text never rewraps when
    // it comes and goes.
    m_view->SetWindowPos(nullptr, 0, 0, std::max(0, client.Width() - width), client.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_bar && m_bar->GetSafeHwnd()) {
        m_bar->SetStepSize(LineHeight());
        m_bar->ChangeResolution(std::max<LONG>(0, client.right - width), 0, width, client.Height());
    }
    // Comes last because a new width wraps the text anew, and the height has to be measured at
    // that width.
    MeasureContent();
}

void CGRichScrollEdit::MeasureContent() {
    // The answer comes as EN_REQUESTRESIZE, which sets the content height and the bar.
    if (m_view && m_view->GetSafeHwnd()) m_view->SendMessage(EM_REQUESTRESIZE, 0, 0);
}

void CGRichScrollEdit::OnSize(UINT nType, int cx, int cy) {
    CGControl::OnSize(nType, cx, cy);
    Layout();
    // No erasing is needed, as Draw paints the whole client area.
    Invalidate(FALSE);
}

void CGRichScrollEdit::OnEnable(BOOL bEnable) {
    // Disabling a window blocks input to its children but leaves their own enabled state as it
    // was, so it is passed on for them to show it.
    if (m_view && m_view->GetSafeHwnd()) m_view->EnableWindow(bEnable);
    if (m_bar && m_bar->GetSafeHwnd()) m_bar->EnableWindow(bEnable);
}

int CGRichScrollEdit::GetScrollPos() const {
    POINT at = {0, 0};
    if (m_view && m_view->GetSafeHwnd()) m_view->SendMessage(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&at));
    return at.y;
}

void CGRichScrollEdit::ScrollTo(int y) {
    if (!m_view || !m_view->GetSafeHwnd()) return;
    // With a text of 500 pixels in a view of 200 the last position is 300: 350 becomes 300 and -48
    // becomes 0. A text shorter than the view allows only 0.
    POINT at = {0, std::max(0, std::min(y, std::max(0, m_contentHeight - ViewHeight())))};
    m_view->SendMessage(EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&at));
    SyncBar();
}

void CGRichScrollEdit::SyncBar() {
    if (!m_bar || !m_bar->GetSafeHwnd()) return;
    const int view = ViewHeight();
    const int extra = std::max(0, m_contentHeight - view);
    // A view without height, as before the first layout, gets no bar however long the text is.
    const bool needed = extra > 0 && view > 0;
    if (needed) {
        // The bar's range is the whole text and its page the view: its positions then run
        // from 0 to the text's height less the view's.
        m_bar->SetRange(0, m_contentHeight);
        m_bar->SetThumbLength(static_cast<float>(m_contentHeight), static_cast<float>(view));
        // For 500 pixels of text in a view of 200 the bar gets the range 0 to 500, a page of 200
        // and positions up to 300. The cap keeps a scroll position left over from a longer text
        // within that.
        m_bar->SetPos(std::min(extra, GetScrollPos()));
    }
    // Tests the bar's own style bit, since IsWindowVisible is also false while a parent is hidden.
    // ShowWindow is thus called only on a change, and SW_SHOWNA does not activate the bar.
    if (needed != ((m_bar->GetStyle() & WS_VISIBLE) != 0)) m_bar->ShowWindow(needed ? SW_SHOWNA : SW_HIDE);
}

LRESULT CGRichScrollEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool hasView = m_view && m_view->GetSafeHwnd();
    switch (message) {
    case WM_SETTEXT: case WM_GETTEXT: case WM_GETTEXTLENGTH:
        // The control's text is its view's.
        if (hasView) return m_view->SendMessage(message, wParam, lParam);
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (hasView && header && header->hwndFrom == m_view->GetSafeHwnd() && header->code == EN_REQUESTRESIZE) {
            const auto* request = reinterpret_cast<const REQRESIZE*>(lParam);
            // Only the height of the wanted rectangle counts; the view itself is not resized, as
            // Layout alone decides its size.
            m_contentHeight = std::max<int>(0, request->rc.bottom - request->rc.top);
            SyncBar();
            return 0;
        }
        break;
    }
    case WM_GSCROLL_NOTIFY:
        if (m_bar && wParam == kBarId) {
            // The bar's range is the text's height in pixels, so its position is the pixel row to
            // show and needs no conversion. The bar is not set again from here, so the position
            // the user gave it stands.
            POINT at = {0, m_bar->GetPos()};
            if (hasView) m_view->SendMessage(EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&at));
            return 0;
        }
        break;
    default:
        break;
    }
    return CGControl::WindowProc(message, wParam, lParam);
}

BOOL CGRichScrollEdit::AppendText(LPCWSTR text, int format) {
    if (!m_view || !m_view->GetSafeHwnd() || !text) return FALSE;
    // 1200 is the code page of UTF-16. Without GTL_USECRLF a paragraph end counts as one
    // character, as it does in selection positions, so the count can serve as the end position
    // below.
    GETTEXTLENGTHEX length = {GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LRESULT end = m_view->SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
    CHARRANGE at = {static_cast<LONG>(end), static_cast<LONG>(end)};
    m_view->SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&at));

    const LOGFONTW& font = GetLogFont();
    CHARFORMAT2W look = {};
    look.cbSize = sizeof(look);
    // An effect named in the mask but not set in dwEffects is switched off, so the new text does
    // not inherit bold or italic from the text before it.
    look.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_COLOR;
    // The font's own style is added to the format bits: with a font of weight 700, text appended
    // as CSE_FONT_NORMAL is bold too.
    look.dwEffects = ((format & CSE_FONT_BOLD) || font.lfWeight >= FW_BOLD ? CFE_BOLD : 0) |
                     ((format & CSE_FONT_ITALIC) || font.lfItalic ? CFE_ITALIC : 0) |
                     ((format & CSE_FONT_UNDERLINE) || font.lfUnderline ? CFE_UNDERLINE : 0);
    const int dpi = [] {
        rf::WindowDC screen(nullptr);
        return screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
    }();
    // Rich edit heights are in twips, 1440 to the inch: a font height of -16 at 96 dpi gives 16 *
    // 1440 / 96 = 240, which is 12 points. The sign only tells how the font's height is measured,
    // so it is dropped.
    look.yHeight = ::MulDiv(std::abs(font.lfHeight), 1440, dpi > 0 ? dpi : 96);
    look.bCharSet = font.lfCharSet;
    look.crTextColor = m_textColourSet ? m_textColour : LightOrDark(m_bkColour);
    rf::CopyBounded(look.szFaceName, LF_FACESIZE, font.lfFaceName);
    m_view->SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&look));
    // The selection is empty and at the end, so this inserts without replacing anything. FALSE
    // keeps it out of the undo list.
    m_view->SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
    const LRESULT after = m_view->SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
    MeasureContent();
    // EM_REPLACESEL reports nothing, so success is read from the length having grown. An empty
    // text cannot make it grow and counts as done.
    return after > end || !*text;
}

BOOL CGRichScrollEdit::SetReadOnly(BOOL bReadOnly) {
    return m_view && m_view->GetSafeHwnd() && m_view->SendMessage(EM_SETREADONLY, bReadOnly, 0) != 0;
}

void CGRichScrollEdit::SetSel(long start, long end) {
    if (!m_view || !m_view->GetSafeHwnd()) return;
    CHARRANGE range = {start, end};
    m_view->SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    m_view->SendMessage(EM_SCROLLCARET, 0, 0);
    // Scrolling the caret into view need not show the very first pixel row, so 0, 0 goes there
    // explicitly.
    if (start == 0 && end == 0) ScrollTo(0);
    SyncBar();
}

void CGRichScrollEdit::SetTextColor(COLORREF colour) {
    m_textColour = colour;
    m_textColourSet = TRUE;
    ApplyColours();
}

void CGRichScrollEdit::SetBkColor(COLORREF colour) {
    m_bkColour = colour;
    m_bkColourSet = TRUE;
    // While no text colour is set, this may also turn the text from dark to light or back.
    ApplyColours();
}

void CGRichScrollEdit::ApplyColours() {
    if (!m_view || !m_view->GetSafeHwnd()) return;
    // A zero wParam makes the view take the colour in lParam; any other value would choose the
    // system's window colour.
    m_view->SendMessage(EM_SETBKGNDCOLOR, 0, m_bkColour);
    CHARFORMAT2W look = {};
    look.cbSize = sizeof(look);
    look.dwMask = CFM_COLOR;
    look.crTextColor = m_textColourSet ? m_textColour : LightOrDark(m_bkColour);
    // SCF_ALL recolours text already in the view, while the mask names the colour alone and so
    // leaves fonts and effects as they are.
    m_view->SendMessage(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&look));
    m_view->Invalidate();
}

// Face and size of every text change; each keeps its bold, italic and underline.
void CGRichScrollEdit::ApplyFont() {
    if (!m_view || !m_view->GetSafeHwnd()) return;
    const LOGFONTW& font = GetLogFont();
    CHARFORMAT2W look = {};
    look.cbSize = sizeof(look);
    // Bold, italic and underline are left out of the mask, so the view does not touch them.
    look.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET;
    rf::WindowDC screen(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
    look.yHeight = ::MulDiv(std::abs(font.lfHeight), 1440, dpi > 0 ? dpi : 96);
    look.bCharSet = font.lfCharSet;
    rf::CopyBounded(look.szFaceName, LF_FACESIZE, font.lfFaceName);
    m_view->SendMessage(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&look));
    // Text typed or set later takes the same.
    m_view->SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&look));
}

void CGRichScrollEdit::OnSkinFontChanged(BOOL bRedraw) {
    ApplyFont();
    if (m_bar && m_bar->GetSafeHwnd()) m_bar->SetStepSize(LineHeight());
    // Asked after the font is applied, as the new face and size change the text's height.
    MeasureContent();
    if (bRedraw && m_hWnd) Invalidate(FALSE);
}

void CGRichScrollEdit::OnBackgroundChanged() {
    // A colour from SetBkColor is not overwritten by a new cut. Without a cut the sample is black,
    // and the text turns light unless its colour was set.
    if (!m_bkColourSet) m_bkColour = MiddleColour(GetBackgroundCut());
    ApplyColours();
    if (m_bar && m_bar->GetSafeHwnd()) m_bar->SetParentBK(GetBackgroundCut());
    if (m_hWnd) Invalidate(FALSE);
}

void CGRichScrollEdit::Draw(HDC dc) {
    CRect client;
    GetClientRect(&client);
    // On screen, WS_CLIPCHILDREN keeps this off the children, so what shows is mainly the strip
    // reserved for the bar while the bar is hidden.
    rf::gadgetry::PaintBuffered(dc, client, [&](HDC memory) { DrawBackground(memory); });
}
