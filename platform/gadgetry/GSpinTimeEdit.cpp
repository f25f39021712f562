/*
 * Steps a time text with two spin parts or the Up and Down keys. A press, a repeat timer tick or a
 * key ends in Step, which reads the text and caret from the inner field, lets StepTimeText work
 * out the new text, writes it back and selects the stepped group. The field holds the only copy of
 * the text: WindowProc passes text messages on to it and OnCommand passes its notices to the
 * parent. m_pressed marks a held spin part, and StopRepeat ends the hold however it finishes.
 */
#include "platform/gadgetry/GSpinTimeEdit.h"

#include "platform/gadgetry/Painting.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kStripFrames = 4;
constexpr int kDefaultSpinWidth = 16;
constexpr UINT_PTR kRepeatTimer = 1;
constexpr int kMaxGroups = 4;
constexpr int kMaxDigits = 9;   // a group of more digits is no time we step

bool IsSeparator(wchar_t c) { return c == L':' || c == L';' || c == L'.' || c == L','; }

struct Group {
    int start;
    int length;
    LONGLONG value;
};

// The digit groups of a time text; empty when the text is anything else.
std::vector<Group> ParseGroups(const CString& text) {
    std::vector<Group> groups;
    int start = 0;
    // Runs one past the last character so that the end of the text closes the last group as a
    // separator would.
    for (int i = 0; i <= text.GetLength(); ++i) {
        if (i < text.GetLength() && text[i] >= L'0' && text[i] <= L'9') continue;
        if (i < text.GetLength() && !IsSeparator(text[i])) return {};
        const int length = i - start;
        // A length of 0 means an empty text, a leading or trailing separator or two in a row, as
        // in "12:". All of these reject the whole text, as does a fifth group.
        if (length == 0 || length > kMaxDigits || static_cast<int>(groups.size()) == kMaxGroups) return {};
        groups.push_back({start, length, _wtoi64(text.Mid(start, length))});
        start = i + 1;
    }
    return groups;
}

LONGLONG PowerOfTen(int digits) {
    LONGLONG value = 1;
    while (digits-- > 0) value *= 10;
    return value;
}

// The text with the group at the caret stepped by delta, carried through the groups before
// it; the stepped group's place in *start and *length. FALSE when the text is not a time.
bool StepTimeText(const CString& text, int caret, int delta, int frameRate, CString* out, int* start, int* length) {
    std::vector<Group> groups = ParseGroups(text);
    if (groups.empty()) return false;
    const size_t count = groups.size();
    // Each group's worth in the last group's unit, and the most a later group counts to.
    static constexpr LONGLONG kClock[] = {3600, 60, 1};
    const bool frames = count == kMaxGroups;
    // Fewer than four groups are read from the seconds upwards: two are minutes and seconds, one
    // is seconds. Four are hours, minutes, seconds and frames.
    const size_t clockGroups = frames ? 3 : count;
    std::vector<LONGLONG> unit(count), limit(count);
    for (size_t i = 0; i < clockGroups; ++i) {
        // Indexing from the table's end lines the last clock group up with seconds. Two groups get
        // 60 and 1; four groups at 25 frames get 90000, 1500 and 25, with 1 for the frames below.
        unit[i] = kClock[3 - clockGroups + i] * (frames ? frameRate : 1);
        limit[i] = 59;
    }
    if (frames) {
        unit[3] = 1;
        limit[3] = frameRate - 1;
    }
    size_t at = 0;
    // The last group starting at or before the caret wins. In "01:02:03" a caret at 2, just before
    // the separator, still means the first group and a caret at 3 means the second.
    for (size_t i = 0; i < count; ++i)
        if (groups[i].start <= caret) at = i;
    // The first group is limited by its digit count rather than 59, so the text does not grow
    // wider: "05:30" can reach 99:59, which is 99 * 60 + 59 = 5999.
    LONGLONG total = 0, most = (PowerOfTen(groups[0].length) - 1) * unit[0];
    for (size_t i = 0; i < count; ++i) total += groups[i].value * unit[i];
    for (size_t i = 1; i < count; ++i) most += limit[i] * unit[i];
    // Stepping the total carries by itself: "01:59" with the caret in the seconds is 119, plus 1
    // is 120, written as "02:00". At zero and at the most the time stops instead of wrapping.
    total = std::max<LONGLONG>(0, std::min(most, total + delta * unit[at]));

    CString result;
    LONGLONG rest = total;
    for (size_t i = 0; i < count; ++i) {
        const LONGLONG value = rest / unit[i];
        rest %= unit[i];
        CString digits;
        // The first group keeps its own width and later ones get two digits, so "1:5" stepped by
        // one becomes "1:06".
        digits.Format(L"%0*lld", i == 0 ? groups[0].length : 2, value);
        result += digits;
        // Separators are copied from the old text, so a mixed form such as "1:02;03" keeps its
        // look.
        if (i + 1 < count) result += text[groups[i].start + groups[i].length];
    }
    *out = result;
    *start = groups[at].start;
    *length = groups[at].length;
    return true;
}

// The field: digits and separators only; Up and Down step the time.
class CSpinField : public CGEdit {
public:
    explicit CSpinField(CGSpinTimeEdit* owner) : m_owner(owner) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
            // Returning without the base call keeps the edit from also moving its caret on the
            // same key.
            m_owner->Step(wParam == VK_UP ? 1 : -1);
            return 0;
        }
        // Characters below the space pass through, so Backspace and the Ctrl shortcuts still reach
        // the edit.
        if (message == WM_CHAR && wParam >= L' ' && !(wParam >= L'0' && wParam <= L'9') &&
            !IsSeparator(static_cast<wchar_t>(wParam)))
            return 0;
        // Added to the edit's own answer, so that a dialog leaves the arrow keys to the field.
        if (message == WM_GETDLGCODE) return CGEdit::WindowProc(message, wParam, lParam) | DLGC_WANTARROWS;
        return CGEdit::WindowProc(message, wParam, lParam);
    }

private:
    // Not owned. The control holds this field in m_field, so the pointer stays good for the
    // field's life.
    CGSpinTimeEdit* m_owner;
};

}  // namespace

IMPLEMENT_DYNAMIC(CGSpinTimeEdit, CGControl)

BEGIN_MESSAGE_MAP(CGSpinTimeEdit, CGControl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_ENABLE()
END_MESSAGE_MAP()

CGSpinTimeEdit::CGSpinTimeEdit() = default;

CGSpinTimeEdit::~CGSpinTimeEdit() = default;

BOOL CGSpinTimeEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, LPCWSTR lpszText) {
    // The dialog manager tabs into the field rather than to the control around it.
    const DWORD fieldStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (dwStyle & WS_TABSTOP) |
                             (m_readOnly ? ES_READONLY : 0);
    // WS_EX_CONTROLPARENT lets the dialog manager look inside for the field, and WS_CLIPCHILDREN
    // keeps this window's painting off it.
    if (!CreateEx(WS_EX_CONTROLPARENT, nullptr, L"", (dwStyle & ~WS_TABSTOP) | WS_CHILD | WS_CLIPCHILDREN, rect,
                  pParentWnd, nID))
        return FALSE;
    // Held locally until its window exists. Messages arriving during creation find m_field empty
    // and go to the base class, and a failure leaves no half-made field behind.
    auto field = std::make_unique<CSpinField>(this);
    field->SetLogFont(GetLogFont(), FALSE);
    const CRect none(0, 0, 0, 0);
    if (!field->Create(fieldStyle, none, this, kFieldId, lpszText)) {
        DestroyWindow();
        return FALSE;
    }
    m_field = std::move(field);
    // Disabling the parent window does not mark the child disabled, so the field needs its own
    // call.
    if (dwStyle & WS_DISABLED) m_field->EnableWindow(FALSE);
    // The field was created with no size; this gives it its place, and needs m_field set first.
    Layout();
    OnBackgroundChanged();
    return TRUE;
}

void CGSpinTimeEdit::SetSpinImages(rf::MaybeOwnedBitmap up, rf::MaybeOwnedBitmap down) {
    m_spin[kUp] = std::move(up);
    m_spin[kDown] = std::move(down);
    Layout();
    if (m_hWnd) Invalidate(FALSE);
}

BOOL CGSpinTimeEdit::SetReadOnly(BOOL bReadOnly) {
    m_readOnly = bReadOnly ? TRUE : FALSE;
    // Ends a spin part being held at this moment, which would otherwise keep its pressed state and
    // timer.
    if (m_readOnly) StopRepeat();
    if (m_hWnd) Invalidate(FALSE);
    // Before Create the flag is only remembered; Create then turns it into ES_READONLY.
    return m_field ? m_field->SetReadOnly(m_readOnly) : TRUE;
}

void CGSpinTimeEdit::SetTextColor(COLORREF colour) {
    // Reaches an existing field only, so it has an effect after Create.
    if (m_field) m_field->SetTextColor(colour);
}

// At least 1, because StepTimeText divides by units multiplied by this rate.
void CGSpinTimeEdit::SetFrameRate(int framesPerSecond) { m_frameRate = std::max(1, framesPerSecond); }

BOOL CGSpinTimeEdit::SetTooltip(LPCWSTR text, BOOL activate) {
    const BOOL own = CGControl::SetTooltip(text, activate);
    // The control's own tooltip is set beforehand, so both windows are tried and TRUE means both
    // succeeded.
    return m_field && m_field->SetTooltip(text, activate) && own;
}

BOOL CGSpinTimeEdit::Step(int delta) {
    if (m_readOnly || !m_field || !IsWindowEnabled() || delta == 0) return FALSE;
    CString text;
    m_field->GetWindowText(text);
    int caret = 0, end = 0;
    // The selection's start serves as the caret. Since a step leaves its group selected, the next
    // step takes the same group.
    m_field->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&caret), reinterpret_cast<LPARAM>(&end));
    CString stepped;
    int start = 0, length = 0;
    if (!StepTimeText(text, caret, delta, m_frameRate, &stepped, &start, &length)) return FALSE;
    // At either limit the text stays the same and is not written again, so no change notice goes
    // out.
    if (stepped != text) m_field->SetWindowText(stepped);
    m_field->SendMessage(EM_SETSEL, start, start + length);
    return TRUE;
}

LRESULT CGSpinTimeEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The control's text is its field's.
    if (m_field && m_field->GetSafeHwnd() &&
        (message == WM_SETTEXT || message == WM_GETTEXT || message == WM_GETTEXTLENGTH))
        return m_field->SendMessage(message, wParam, lParam);
    return CGControl::WindowProc(message, wParam, lParam);
}

BOOL CGSpinTimeEdit::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (m_field && reinterpret_cast<HWND>(lParam) == m_field->GetSafeHwnd()) {
        // The field's notices (EN_CHANGE, EN_SETFOCUS, ...) are the control's.
        NotifyParent(HIWORD(wParam));
        return TRUE;
    }
    return CGControl::OnCommand(wParam, lParam);
}

void CGSpinTimeEdit::OnSkinFontChanged(BOOL bRedraw) {
    if (m_field) m_field->SetLogFont(GetLogFont(), bRedraw);
    // A new font changes the text line's height, and with it the field's rectangle.
    Layout();
}

void CGSpinTimeEdit::OnBackgroundChanged() {
    if (m_field && m_field->GetSafeHwnd()) m_field->SetParentBackground(GetBackgroundCut());
    if (m_hWnd) Invalidate(FALSE);
}

int CGSpinTimeEdit::SpinWidth() const {
    const SIZE strip = rf::gadgetry::BitmapSize(m_spin[kUp].get());
    // The up strip sets the width of both parts: 64 pixels give 16. A strip too narrow for its
    // four frames, or none, falls back to the default.
    return strip.cx >= kStripFrames ? strip.cx / kStripFrames : kDefaultSpinWidth;
}

CRect CGSpinTimeEdit::GetUpRect() const {
    CRect client;
    GetClientRect(&client);
    return CRect(std::max<LONG>(0, client.right - SpinWidth()), 0, client.right, client.Height() / 2);
}

CRect CGSpinTimeEdit::GetDownRect() const {
    CRect client;
    GetClientRect(&client);
    // Starts at the row where the up part ends, so no row is lost: a height of 21 splits into 10
    // and 11.
    return CRect(std::max<LONG>(0, client.right - SpinWidth()), client.Height() / 2, client.right, client.bottom);
}

// The field takes the space left of the spin parts, one text line high, centred.
void CGSpinTimeEdit::Layout() {
    if (!m_hWnd || !m_field || !m_field->GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    int line = client.Height();
    {
        // The inner block puts the font back and releases the DC before the field is moved, in
        // that order, as the objects are destroyed in reverse.
        rf::WindowDC dc(m_hWnd);
        rf::SelectedObject font(dc.get(), GetSkinFont());
        TEXTMETRICW metrics = {};
        if (dc && ::GetTextMetricsW(dc.get(), &metrics)) line = std::min<int>(client.Height(), metrics.tmHeight + 2);
    }
    const int top = (client.Height() - line) / 2;
    // One pixel column is left free between the field and the spin parts; a control too narrow
    // gives the field width 0.
    m_field->SetWindowPos(nullptr, 0, top, std::max(0, client.Width() - SpinWidth() - 1), line,
                          SWP_NOZORDER | SWP_NOACTIVATE);
    // Handed over again after the move, since the field may now lie over another piece of the
    // background.
    m_field->SetParentBackground(GetBackgroundCut());
}

int CGSpinTimeEdit::PartAt(CPoint point) const {
    if (GetUpRect().PtInRect(point)) return kUp;
    if (GetDownRect().PtInRect(point)) return kDown;
    return kNone;
}

int CGSpinTimeEdit::LookOf(int part) const {
    if (m_readOnly || !IsWindowEnabled()) return 3;
    if (m_pressed == part) return 2;
    return m_hover == part ? 1 : 0;
}

void CGSpinTimeEdit::OnLButtonDown(UINT, CPoint point) {
    const int part = PartAt(point);
    if (part == kNone || m_readOnly) return;
    m_pressed = part;
    SetCapture();
    // The press itself steps once; the repeat starts only after the first delay, so a short click
    // is a single step.
    Step(part == kUp ? 1 : -1);
    m_timer = SetTimer(kRepeatTimer, kFirstRepeatMs);
    Invalidate(FALSE);
}

void CGSpinTimeEdit::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kRepeatTimer) return CGControl::OnTimer(nIDEvent);
    // A tick can arrive after the hold has ended, for instance when a parent's reaction to the
    // step made the control read-only.
    if (m_pressed == kNone) return StopRepeat();
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    // Off the pressed part the stepping pauses, but the timer runs on and stepping resumes when
    // the pointer returns.
    if (PartAt(point) == m_pressed) Step(m_pressed == kUp ? 1 : -1);
    // Setting the timer again under the same id replaces it, changing from the first delay to the
    // repeat interval.
    m_timer = SetTimer(kRepeatTimer, kRepeatMs);
}

void CGSpinTimeEdit::StopRepeat() {
    if (m_timer && m_hWnd) KillTimer(kRepeatTimer);
    m_timer = 0;
    const int pressed = m_pressed;
    // Cleared before the capture is released, because WM_CAPTURECHANGED then comes back at once
    // and OnCaptureChanged would call this method again.
    m_pressed = kNone;
    if (pressed != kNone && m_hWnd) {
        if (GetCapture() == this) ::ReleaseCapture();
        Invalidate(FALSE);
    }
}

// A quick second press is a press too.
void CGSpinTimeEdit::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

void CGSpinTimeEdit::OnLButtonUp(UINT, CPoint) { StopRepeat(); }

LRESULT CGSpinTimeEdit::OnCaptureChanged(WPARAM, LPARAM) {
    if (m_pressed != kNone) StopRepeat();
    return 0;
}

void CGSpinTimeEdit::OnMouseMove(UINT, CPoint point) {
    if (!m_tracking) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
        // The leave request works once; OnMouseLeave clears the flag so that the next move renews
        // it.
        m_tracking = ::TrackMouseEvent(&track);
    }
    const int part = PartAt(point);
    if (part != m_hover) {
        m_hover = part;
        Invalidate(FALSE);
    }
}

void CGSpinTimeEdit::OnMouseLeave() {
    m_tracking = FALSE;
    if (m_hover != kNone) {
        m_hover = kNone;
        Invalidate(FALSE);
    }
}

void CGSpinTimeEdit::OnSize(UINT nType, int cx, int cy) {
    CGControl::OnSize(nType, cx, cy);
    Layout();
    Invalidate(FALSE);
}

void CGSpinTimeEdit::OnEnable(BOOL bEnable) {
    if (!bEnable) StopRepeat();
    if (m_field) m_field->EnableWindow(bEnable);
    Invalidate(FALSE);
}

void CGSpinTimeEdit::Draw(HDC dc) {
    CRect client;
    GetClientRect(&client);
    rf::gadgetry::PaintBuffered(dc, client, [&](HDC memory) {
        DrawBackground(memory);
        // The order must match the values of kUp and kDown, which index this array and m_spin
        // alike.
        const CRect parts[2] = {GetUpRect(), GetDownRect()};
        for (int part : {kUp, kDown}) {
            if (rf::gadgetry::DrawStripFrame(memory, parts[part], m_spin[part].get(), kStripFrames, LookOf(part)))
                continue;
            // Without a strip: a plain arrow.
            const CRect& r = parts[part];
            const int mid = r.left + r.Width() / 2, cy = r.top + r.Height() / 2;
            // A triangle 6 wide and 4 high around the part's centre; the down arrow is the same
            // one flipped.
            const POINT up[3] = {{mid - 3, cy + 2}, {mid + 3, cy + 2}, {mid, cy - 2}};
            const POINT down[3] = {{mid - 3, cy - 2}, {mid + 3, cy - 2}, {mid, cy + 2}};
            rf::UniqueGdiObject brush(::CreateSolidBrush(LookOf(part) == 3 ? RGB(0x4A, 0x4F, 0x58) : RGB(0x9A, 0xA1, 0xAC)));
            // Declared after the brush, so the brush is deselected before it is deleted.
            rf::SelectedObject held(memory, brush.get());
            // Polygon outlines with the current pen, so the null pen leaves just the filled shape.
            rf::SelectedObject pen(memory, ::GetStockObject(NULL_PEN));
            ::Polygon(memory, part == kUp ? up : down, 3);
        }
    });
}
