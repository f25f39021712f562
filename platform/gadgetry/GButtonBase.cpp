/*
 * Draws a button from a strip of state frames and turns mouse input and BM_CLICK into clicks. The
 * input handlers record press and hover in m_pressed, m_pressedInside and m_hover and invalidate;
 * Draw later works out the frame from these flags, the check value and the enabled state. A press
 * takes the mouse capture, and a release inside the client area ends in Click, which lets
 * OnClickCheck change the check before the parent is notified.
 */
#include "platform/gadgetry/GButtonBase.h"

#include "platform/gadgetry/Painting.h"

namespace {

// Frame order within a strip; the first three values also index crState and crCheckedState in
// Draw.
constexpr int kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3;
constexpr int kCheckedFrames = 4;   // offset of the checked frames in an eight-frame strip

}  // namespace

IMPLEMENT_DYNAMIC(CGButtonBase, CGControl)

BEGIN_MESSAGE_MAP(CGButtonBase, CGControl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_ENABLE()
    ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(BM_GETCHECK, OnGetCheckMessage)
    ON_MESSAGE(BM_SETCHECK, OnSetCheckMessage)
    ON_MESSAGE(BM_CLICK, OnClickMessage)
END_MESSAGE_MAP()

CGButtonBase::CGButtonBase() = default;

CGButtonBase::~CGButtonBase() = default;

BOOL CGButtonBase::Create(LPCWSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(nullptr, lpszCaption, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// The strip is borrowed, so it must outlive its use here.
void CGButtonBase::Customize(POINT position, HBITMAP strip, SIZE size, int frames) {
    SetStrip(strip, FALSE, frames);
    if (m_hWnd) SetWindowPos(nullptr, position.x, position.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CGButtonBase::SetStrip(HBITMAP strip, BOOL owns, int frames) {
    SetStrip(rf::MaybeOwnedBitmap(strip, owns), frames);
}

// The move deletes a previously owned strip, unless the same handle is passed again.
void CGButtonBase::SetStrip(rf::MaybeOwnedBitmap strip, int frames) {
    m_strip = std::move(strip);
    m_frames = frames;
    if (m_hWnd) Invalidate(FALSE);
}

void CGButtonBase::SetTextColor(TEXT_COLOR colors) {
    m_colors = colors;
    if (m_hWnd) Invalidate(FALSE);
}

// NULL drops the custom rectangle, and text is centred in the whole client area again.
void CGButtonBase::SetTextRect(const RECT* rect) {
    m_hasTextRect = rect != nullptr;
    if (rect) m_textRect = *rect;
    if (m_hWnd) Invalidate(FALSE);
}

void CGButtonBase::GetTextRect(RECT* rect) const {
    if (!rect) return;
    if (m_hasTextRect) *rect = m_textRect;
    else if (m_hWnd) GetClientRect(rect);
    else ::SetRectEmpty(rect);
}

void CGButtonBase::SetCheck(int nCheck) {
    if (m_checked == nCheck) return;
    m_checked = nCheck;
    if (m_hWnd) Invalidate(FALSE);
}

BOOL CGButtonBase::EnableWindow(BOOL bEnable) {
    const BOOL wasDisabled = CWnd::EnableWindow(bEnable);
    Invalidate(FALSE);
    return wasDisabled;
}

void CGButtonBase::UpdateParentBk(HBITMAP background) { SetParentBackground(background); }

// A press dragged outside falls through to the hover test. A hovered, checked button gives 1 + 4 =
// 5 with eight frames, but 2 with four.
int CGButtonBase::GetFrameIndex() const {
    int state = kNormal;
    if (m_hWnd && !IsWindowEnabled()) state = kDisabled;
    else if (m_pressed && m_pressedInside) state = kPressed;
    else if (m_hover) state = kHover;
    if (!m_checked) return state;
    if (GetFrameCount() >= 2 * kCheckedFrames) return state + kCheckedFrames;
    // Four frames only: a checked button looks pressed unless it is disabled.
    return state == kDisabled ? kDisabled : kPressed;
}

void CGButtonBase::Draw(HDC dc) {
    CRect client;
    GetClientRect(&client);
    const int frame = GetFrameIndex();
    rf::gadgetry::PaintBuffered(dc, client, [&](HDC memory) {
        DrawBackground(memory);
        rf::gadgetry::DrawStripFrame(memory, client, m_strip.get(), GetFrameCount(), frame);
        const CString text = GetText();
        // Leaves only the lambda; background and frame are already drawn.
        if (text.IsEmpty()) return;
        // Back to the plain state: frame 5 gives 5 % 4 = 1, the hover colour.
        const int state = frame % kCheckedFrames;
        const COLORREF* group = m_checked ? m_colors.crCheckedState : m_colors.crState;
        const COLORREF disabled = m_checked ? m_colors.crCheckedDisabled : m_colors.crDisabled;
        ::SetTextColor(memory, state == kDisabled ? disabled : group[state]);
        ::SetBkMode(memory, TRANSPARENT);
        rf::SelectedObject font(memory, GetSkinFont());
        RECT box;
        GetTextRect(&box);
        ::DrawTextW(memory, text, text.GetLength(), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    });
}

void CGButtonBase::OnLButtonDown(UINT, CPoint) {
    if (!IsWindowEnabled()) return;
    m_pressed = TRUE;
    m_pressedInside = TRUE;
    // With the capture, moves and the release arrive even outside the button.
    SetCapture();
    Invalidate(FALSE);
}

// Windows sends this instead of a second button-down, so fast clicking still counts each press.
void CGButtonBase::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

void CGButtonBase::OnLButtonUp(UINT, CPoint point) {
    if (!m_pressed) return;
    CRect client;
    GetClientRect(&client);
    const BOOL inside = client.PtInRect(point);
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise look like a cancelled
    // press.
    m_pressed = FALSE;
    if (GetCapture() == this) ::ReleaseCapture();
    SetHover(inside);
    Invalidate(FALSE);
    if (inside) Click();   // last: the parent may destroy the button
}

void CGButtonBase::OnMouseMove(UINT nFlags, CPoint point) {
    CRect client;
    GetClientRect(&client);
    const BOOL inside = client.PtInRect(point);
    // During a press m_hover stays as it was; just crossing the edge repaints.
    if (m_pressed) {
        if (inside != m_pressedInside) {
            m_pressedInside = inside;
            Invalidate(FALSE);
        }
        return;
    }
    if (!inside && GetCapture() == this) {
        // A capture handed over by a container (a slider around the button): give it back.
        CWnd* parent = GetParent();
        if (m_giveBackCapture && parent) parent->SetCapture();
        else ::ReleaseCapture();
    }
    SetHover(inside && IsWindowEnabled());
}

void CGButtonBase::OnMouseLeave() {
    // A leave request ends once it is delivered, so the next hover must ask again.
    m_trackingLeave = FALSE;
    if (!m_pressed) SetHover(FALSE);
}

void CGButtonBase::SetHover(BOOL hover) {
    // Comes before the equality test, so lost tracking is renewed even while m_hover is already
    // set.
    if (hover && !m_trackingLeave) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
        m_trackingLeave = ::TrackMouseEvent(&track);
    }
    if (hover == m_hover) return;
    m_hover = hover;
    Invalidate(FALSE);
}

void CGButtonBase::OnEnable(BOOL bEnable) {
    if (!bEnable) {
        m_pressed = FALSE;
        m_hover = FALSE;
    }
    Invalidate(FALSE);
}

// Losing the capture in mid-press cancels it: the later release finds m_pressed clear and does not
// click.
LRESULT CGButtonBase::OnCaptureChanged(WPARAM, LPARAM) {
    if (m_pressed) {
        m_pressed = FALSE;
        Invalidate(FALSE);
    }
    return 0;
}

LRESULT CGButtonBase::OnSetText(WPARAM, LPARAM) {
    // Default stores the new text first, since Draw reads it back from the window.
    const LRESULT result = Default();
    Invalidate(FALSE);
    return result;
}

LRESULT CGButtonBase::OnGetCheckMessage(WPARAM, LPARAM) { return m_checked; }

LRESULT CGButtonBase::OnSetCheckMessage(WPARAM wParam, LPARAM) {
    // The value is kept unchanged, so 2 also counts as checked; the parent is not notified.
    SetCheck(static_cast<int>(wParam));
    return 0;
}

LRESULT CGButtonBase::OnClickMessage(WPARAM, LPARAM) {
    if (IsWindowEnabled()) Click();
    return 0;
}

void CGButtonBase::OnClickCheck() {}

// The check changes first, so a parent asking for it while handling BN_CLICKED gets the new value.
void CGButtonBase::Click() {
    OnClickCheck();
    NotifyParent(BN_CLICKED);
}
