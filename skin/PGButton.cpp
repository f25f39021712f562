/*
 * Runs a small state machine in which m_nState is both the button's condition and the number of
 * the frame drawn. Mouse, focus and enable messages change the state and invalidate with erase;
 * the erase message then draws the frame and the text. The mouse capture serves twice: it shows
 * that a press began here, and while hovering it lets the button notice the mouse leaving. SetSkin
 * has to be called once the window exists, since only then does it place the window and derive the
 * text format.
 */
#include "skin/PGButton.h"

#include <algorithm>
#include <climits>

namespace {

constexpr COLORREF kText = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kDisabledText = RGB(0x74, 0x78, 0x81);   // 0x00817874

// BS_CENTER is BS_LEFT and BS_RIGHT together, and BS_VCENTER is BS_TOP and BS_BOTTOM together, so
// a style with both bits or neither takes the default branch and is centred. DrawText honours
// DT_VCENTER and DT_BOTTOM only along with DT_SINGLELINE.
UINT TextFormatFromStyle(DWORD style) {
    UINT format = 0;
    switch (style & BS_CENTER) {
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    default: format |= DT_CENTER; break;
    }
    switch (style & BS_VCENTER) {
    case BS_TOP: format |= DT_TOP; break;
    case BS_BOTTOM: format |= DT_BOTTOM; break;
    default: format |= DT_VCENTER; break;
    }
    if (!(style & BS_MULTILINE)) format |= DT_SINGLELINE;
    return format;
}

// Rectangle (count 0), ellipse (-1) or winding polygon in the frame. A polygon that can't be
// made (no points, a negative count, fewer than 3 points) falls back to the rectangle, so the
// button always has a shape to hit.
BOOL MakeShape(CRgn& shape, int width, int height, const POINT* points, int count) {
    // The CRgn must be empty before a new region is attached to it; SetSkin may run again on the
    // same m_shape.
    shape.DeleteObject();
    if (count == -1) return shape.CreateEllipticRgn(0, 0, width, height);
    if (count >= 3 && points && shape.CreatePolygonRgn(points, count, WINDING)) return TRUE;
    return shape.CreateRectRgn(0, 0, width, height);
}

}  // namespace

IMPLEMENT_DYNAMIC(CPGButton, CWnd)

BEGIN_MESSAGE_MAP(CPGButton, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_ENABLE()
    ON_WM_KILLFOCUS()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CPGButton::CPGButton() = default;

CPGButton::~CPGButton() {
    // While the object is whole, so WM_DESTROY still reaches this class.
    if (m_hWnd) DestroyWindow();
}

BOOL CPGButton::Create(CWnd* pParentWnd, LPCWSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID) {
    if (!pParentWnd || !pParentWnd->GetSafeHwnd()) return FALSE;
    // Without a class brush the system paints no background, which leaves it to OnEraseBkgnd.
    LPCWSTR windowClass = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC,
                                              ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
    // A control is a child: a pop-up style would make the id a menu handle.
    const DWORD style = (dwStyle & ~WS_POPUP) | WS_CHILD;
    return CreateEx(dwExStyle, windowClass, lpszWindowName, style, 0, 0, 1, 1, pParentWnd->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), nullptr);
}

void CPGButton::PreSubclassWindow() {
    ModifyStyle(0, WS_CHILD | WS_VISIBLE);
    CWnd::PreSubclassWindow();
}

BOOL CPGButton::PreTranslateMessage(MSG* pMsg) {
    if (m_toolTip.GetSafeHwnd()) m_toolTip.RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

void CPGButton::SetSkin(POINT position, HBITMAP strip, int frameWidth, int frameHeight, int state,
                        const POINT* points, int pointCount, BOOL toggle) {
    m_nFrameWidth = std::max(0, frameWidth);
    m_nFrameHeight = std::max(0, frameHeight);
    m_bToggle = toggle;
    SetBitmap(strip);
    // The state selects a frame, so a number outside 0 to 4 becomes normal: 7 gives frame 0.
    m_nState = state >= kNormal && state <= kCheckedHover ? state : kNormal;
    m_position = position;
    m_size = CSize(m_nFrameWidth, m_nFrameHeight);

    // Two equal regions are made because the window's copy passes to the system, while m_shape
    // stays here for the hit test in OnLButtonUp.
    CRgn window;
    MakeShape(window, m_nFrameWidth, m_nFrameHeight, points, pointCount);
    MakeShape(m_shape, m_nFrameWidth, m_nFrameHeight, points, pointCount);
    if (!m_hWnd) return;
    // The system owns the window's region from here on.
    if (window.GetSafeHandle() && SetWindowRgn(static_cast<HRGN>(window.GetSafeHandle()), FALSE)) window.Detach();
    SetWindowPos(&wndTop, m_position.x, m_position.y, m_size.cx, m_size.cy, SWP_SHOWWINDOW);
    m_nTextFormat = TextFormatFromStyle(GetStyle());
    m_bCreated = TRUE;
}

void CPGButton::SetBitmap(HBITMAP bitmap) {
    // The old picture goes first, so a failure further down leaves the button without a picture.
    m_picture.reset();
    BITMAP info = {};
    if (!bitmap || ::GetObjectW(bitmap, sizeof(info), &info) != sizeof(info)) return;
    const int width = info.bmWidth;
    const int height = std::abs(info.bmHeight);
    rf::WindowDC window(m_hWnd);
    if (!window) return;
    // Made from the window's DC: a fresh memory DC holds a monochrome bitmap, and a copy
    // compatible with it would lose its colours.
    rf::UniqueBitmap copy(::CreateCompatibleBitmap(window.get(), width, height));
    rf::UniqueMemDC from(::CreateCompatibleDC(window.get()));
    rf::UniqueMemDC to(::CreateCompatibleDC(window.get()));
    if (!copy || !from || !to) return;
    {
        // A bitmap can be selected into one DC at a time, so the caller's must be free now, and
        // the copy is deselected by the end of this block, before Draw needs it.
        rf::SelectedObject selectedSource(from.get(), bitmap);
        rf::SelectedObject selectedCopy(to.get(), copy.get());
        ::BitBlt(to.get(), 0, 0, width, height, from.get(), 0, 0, SRCCOPY);
    }
    m_picture = std::move(copy);
}

void CPGButton::SetCheck(BOOL check) {
    if (!m_bToggle || (check != FALSE && check != TRUE)) return;
    m_bChecked = check;
    // A disabled button takes the new flag but keeps its look; OnEnable shows it later through
    // RestingState.
    const bool disabled = m_nState == kDisabled || (m_hWnd && !IsWindowEnabled());
    if (!disabled) m_nState = check ? kPressed : kNormal;
    if (m_hWnd) Invalidate(TRUE);
}

void CPGButton::SetPosition(POINT position) {
    m_position = position;
    if (m_hWnd) MoveWindow(m_position.x, m_position.y, m_size.cx, m_size.cy, TRUE);
}

void CPGButton::SetToolTipText(LPCWSTR text, BOOL activate) {
    if (!text || !m_hWnd) return;
    if (!m_toolTip.GetSafeHwnd() && !m_toolTip.Create(this)) return;
    // The tool is added once; later calls only change its text.
    if (m_toolTip.GetToolCount() == 0) m_toolTip.AddTool(this, text);
    m_toolTip.UpdateTipText(text, this);
    m_toolTip.Activate(activate);
}

void CPGButton::SetToolTipText(UINT nIDText, BOOL activate) {
    CString text;
    if (!text.LoadString(nIDText) || text.IsEmpty()) return;
    SetToolTipText(static_cast<LPCWSTR>(text), activate);
}

void CPGButton::Draw(HDC dc) {
    const int width = m_size.cx, height = m_size.cy;
    if (m_bTransparent) {
        CWnd* parent = GetParent();
        rf::WindowDC parentDC(parent ? parent->GetSafeHwnd() : nullptr);
        if (parent && parentDC) ::BitBlt(dc, 0, 0, width, height, parentDC.get(), m_position.x, m_position.y, SRCCOPY);
    } else if (m_picture) {
        // With frames 40 wide, state 3 copies from x = 120. The product is 64-bit because the
        // frame width comes from the caller unchecked at the top.
        const long long left = static_cast<long long>(m_nFrameWidth) * m_nState;
        rf::UniqueMemDC memory(::CreateCompatibleDC(dc));
        if (memory && left <= INT_MAX) {
            rf::SelectedObject selected(memory.get(), m_picture.get());
            ::BitBlt(dc, 0, 0, width, height, memory.get(), static_cast<int>(left), 0, SRCCOPY);
        }
    }

    CString text;
    GetWindowText(text);
    if (text.IsEmpty()) return;
    // The class has CS_OWNDC, so font, colour and background mode would otherwise stay set in the
    // DC.
    const int saved = ::SaveDC(dc);
    ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, IsWindowEnabled() ? kText : kDisabledText);
    RECT client;
    GetClientRect(&client);
    ::DrawTextW(dc, text, text.GetLength(), &client, m_nTextFormat);
    ::RestoreDC(dc, saved);
}

BOOL CPGButton::OnEraseBkgnd(CDC* pDC) {
    // Drawing depends on the erase message, so every change of look has to invalidate with TRUE,
    // as Repaint does.
    if (pDC && pDC->GetSafeHdc()) Draw(pDC->GetSafeHdc());
    return TRUE;
}

void CPGButton::OnPaint() {
    // The picture is drawn by the erase that BeginPaint sends; painting only validates.
    CPaintDC dc(this);
}

void CPGButton::OnLButtonDown(UINT, CPoint) {
    if (!IsWindowEnabled()) return;
    // The capture brings the release here even when the mouse has left the button, and OnLButtonUp
    // takes it as proof of the press.
    SetCapture();
    m_nState = kPressed;
    Repaint();
}

void CPGButton::OnLButtonUp(UINT, CPoint point) {
    if (!IsWindowEnabled()) return;
    // A click needs the press to have been on this button (it took the capture then): a release
    // over a checked toggle, whose look is also "pressed", is no click by itself.
    const bool pressedHere = ::GetCapture() == m_hWnd;
    if (pressedHere) ::ReleaseCapture();
    if (m_nState == kPressed && pressedHere && m_shape.PtInRegion(point)) {
        if (m_bToggle) {
            m_bChecked = !m_bChecked;
            m_nState = m_bChecked ? kPressed : kNormal;
        } else {
            m_nState = kNormal;
        }
        Repaint();
        // Posted, not sent: the parent's handler runs only after this method has finished with the
        // button.
        if (CWnd* parent = GetParent())
            ::PostMessageW(parent->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                           reinterpret_cast<LPARAM>(m_hWnd));
        SetFocus();
        return;
    }
    m_nState = RestingState();
    Repaint();
}

// With CS_DBLCLKS the second quick press arrives here and not in OnLButtonDown; it changes neither
// state nor capture.
void CPGButton::OnLButtonDblClk(UINT, CPoint) {}

void CPGButton::OnMouseMove(UINT nFlags, CPoint point) {
    if (!IsWindowEnabled()) return;
    const bool captured = ::GetCapture() == m_hWnd;
    // Without the capture a move reaches only the window under the mouse; with it, ask.
    bool over = !captured;
    if (captured) {
        CPoint screen = point;
        ClientToScreen(&screen);
        over = ::WindowFromPoint(screen) == m_hWnd;
    }
    if (!over) {
        if (!(nFlags & MK_LBUTTON)) ::ReleaseCapture();   // only with the capture: see above
        m_nState = RestingState();
        Repaint();
        return;
    }
    if (nFlags & MK_LBUTTON) {
        // Coming back with the button held presses again, but only if the capture is ours: a press
        // begun elsewhere and dragged in has no effect.
        if (captured && m_nState != kPressed) {
            m_nState = kPressed;
            Repaint();
        }
        return;
    }
    const int before = m_nState;
    if (m_nState == kNormal) {
        // Capturing while merely hovering makes the next move outside arrive here too, which ends
        // the hover.
        SetCapture();
        m_nState = kHover;
    } else if (m_nState == kPressed && m_bToggle) {
        SetCapture();
        m_nState = kCheckedHover;
    }
    if (before != kHover && before != kCheckedHover) Repaint();
}

void CPGButton::OnEnable(BOOL bEnable) {
    // A toggle checked while disabled goes from frame 3 to frame 2 here.
    m_nState = bEnable ? RestingState() : kDisabled;
    Repaint();
}

void CPGButton::OnKillFocus(CWnd*) {
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // A disabled button loses the focus as it is disabled: it keeps its disabled look.
    m_nState = IsWindowEnabled() ? RestingState() : kDisabled;
    Repaint();
    Default();
}

void CPGButton::OnDestroy() {
    if (m_toolTip.GetSafeHwnd()) m_toolTip.DelTool(this);
    // Picture and shape end with the window, so a window created again needs SetSkin again.
    m_picture.reset();
    m_shape.DeleteObject();
    Default();
}
