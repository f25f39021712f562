/*
 * Runs a child window that paints a colour and a fitted copy of a bitmap, and turns left-button
 * input into text messages for its owner. Both constructors store the names, owner and placement
 * and end in Create, which begins with Destroy; the colour, bitmap and tooltip text therefore have
 * to be set after Create, and set again if it is called once more. Names, owner and placement
 * survive Destroy, and Move updates the placement even while there is no window. The erase handler
 * is where the bitmap copy gets drawn. Methods that need the window or the tooltip check its
 * handle first.
 */
#include "skin/WinContainer.h"

#include "platform/base/Result.h"

#include <cstdlib>

namespace {

// WS_VISIBLE is left out, so a new window stays hidden until Show(TRUE) or a Move with
// SWP_SHOWWINDOW.
constexpr DWORD kStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr int kTipWidth = 300;

// A memory DC compatible with the screen, with one bitmap selected for its lifetime.
class SelectedBitmap {
public:
    SelectedBitmap(HDC screen, HBITMAP bitmap) : m_dc(::CreateCompatibleDC(screen)) {
        if (m_dc) m_previous = ::SelectObject(m_dc.get(), bitmap);
    }
    ~SelectedBitmap() {
        // The DC gets its first bitmap back before m_dc deletes it, which leaves the given bitmap
        // free to be deleted or selected elsewhere.
        if (m_previous) ::SelectObject(m_dc.get(), m_previous);
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
    // Fails when the bitmap is selected into another DC or is no bitmap.
    bool ok() const { return m_previous != nullptr && m_previous != HGDI_ERROR; }
    HDC dc() const { return m_dc.get(); }

private:
    rf::UniqueMemDC m_dc;
    HGDIOBJ m_previous = nullptr;
};

}  // namespace

IMPLEMENT_DYNAMIC(CWinContainer, CWnd)

BEGIN_MESSAGE_MAP(CWinContainer, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CWinContainer::CWinContainer(LPCWSTR firstName, LPCWSTR secondName, HWND owner, const RECT* rect, UINT id)
    : m_nId(id), m_firstName(firstName ? firstName : L""), m_secondName(secondName ? secondName : L""),
      m_hOwner(owner) {
    if (rect) {
        m_x = rect->left;
        m_y = rect->top;
        m_cx = rect->right - rect->left;
        m_cy = rect->bottom - rect->top;
    }
    Create(nullptr);
}

CWinContainer::CWinContainer(LPCWSTR firstName, LPCWSTR secondName, CWnd* owner, const RECT& rect, UINT id)
    : CWinContainer(firstName, secondName, owner->GetSafeHwnd(), &rect, id) {}

CWinContainer::~CWinContainer() { Destroy(); }

// Create, SetTooltipText and Move build the tool here because the tooltip control finds a tool by
// the pair hwnd and uId; with another pair an update would reach no tool. The rectangle is in
// client coordinates, so it starts at 0, 0 and not at m_x, m_y.
void CWinContainer::FillTool(TTTOOLINFOW& tool) const {
    tool = TTTOOLINFOW{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = m_hWnd;
    tool.uId = 0;
    tool.rect = CRect(0, 0, m_cx, m_cy);
}

BOOL CWinContainer::Create(CWnd*) {
    Destroy();
    // The class has no background brush, so the default erase handling does not paint over what
    // OnEraseBkgnd has drawn.
    const LPCWSTR windowClass = AfxRegisterWndClass(0, nullptr, nullptr, nullptr);
    if (!CreateEx(0, windowClass, L"WinContainer", kStyle, m_x, m_y, m_cx, m_cy, m_hOwner,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(m_nId))))
        return FALSE;
    SetDlgCtrlID(static_cast<int>(m_nId));
    SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // The tooltip is optional: without it the window still counts as created, and SetTooltipText
    // and Move skip their tooltip part.
    if (!m_tooltip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) return TRUE;
    TTTOOLINFOW tool;
    FillTool(tool);
    // Subclassing: the tooltip sees the mouse without the host's pre-translation.
    tool.uFlags = TTF_SUBCLASS;
    tool.lpszText = const_cast<LPWSTR>(L"");
    m_tooltip.SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // A maximum width also makes the tooltip wrap long text and honour line breaks; without one it
    // shows a single line.
    m_tooltip.SetMaxTipWidth(kTipWidth);
    m_tooltip.Activate(TRUE);
    return TRUE;
}

void CWinContainer::Destroy() {
    m_bkColor = RGB(0, 0, 0);
    m_bitmap.reset();
    m_bitmapWidth = m_bitmapHeight = 0;
    if (m_tooltip.GetSafeHwnd()) m_tooltip.DestroyWindow();
    if (m_hWnd) DestroyWindow();
}

HBITMAP CWinContainer::CopyBitmap(HBITMAP source, SIZE* size) {
    if (!source) return nullptr;
    const HDC screen = ::GetDC(nullptr);
    if (!screen) return nullptr;
    HBITMAP copy = nullptr;
    BITMAPINFOHEADER header = {sizeof(header)};
    // With a zero bit count and no buffer for the bits, GetDIBits just fills in the header, which
    // supplies the dimensions.
    if (::GetDIBits(screen, source, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS)) {
        // A top-down section reports its height negative.
        const int width = header.biWidth, height = std::abs(header.biHeight);
        if (width >= 1 && height > 0) {
            rf::UniqueBitmap made(::CreateCompatibleBitmap(screen, width, height));
            // Destruction runs backwards, so both bitmaps leave their DCs before made could delete
            // the copy. After release() the copy is likewise deselected before the caller gets it.
            SelectedBitmap from(screen, source), to(screen, made.get());
            if (made && from.ok() && to.ok() && ::BitBlt(to.dc(), 0, 0, width, height, from.dc(), 0, 0, SRCCOPY)) {
                copy = made.release();
                if (size) *size = SIZE{width, height};
            }
        }
    }
    ::ReleaseDC(nullptr, screen);
    return copy;
}

// The old copy goes first, so a failed copy leaves the plain background and not the previous
// picture. Nothing is invalidated here; the change shows at the next erase.
BOOL CWinContainer::SetBitmap(HBITMAP bitmap) {
    m_bitmap.reset();
    m_bitmapWidth = m_bitmapHeight = 0;
    if (!bitmap) return TRUE;
    SIZE size = {};
    m_bitmap.reset(CopyBitmap(bitmap, &size));
    if (!m_bitmap) return FALSE;
    m_bitmapWidth = size.cx;
    m_bitmapHeight = size.cy;
    return TRUE;
}

BOOL CWinContainer::SetBkColor(COLORREF colour) {
    m_bkColor = colour;
    return TRUE;
}

void CWinContainer::SetTooltipText(LPCWSTR text) {
    if (!m_tooltip.GetSafeHwnd()) return;
    TTTOOLINFOW tool;
    FillTool(tool);
    tool.lpszText = const_cast<LPWSTR>(text ? text : L"");
    m_tooltip.SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void CWinContainer::Move(int x, int y, int cx, int cy, UINT flags) {
    m_x = x;
    m_y = y;
    m_cx = cx;
    m_cy = cy;
    if (!m_hWnd) return;
    SetWindowPos(&wndTop, x, y, cx, cy, flags);
    // The tool keeps covering the whole window.
    if (m_tooltip.GetSafeHwnd() && !(flags & SWP_NOSIZE)) {
        TTTOOLINFOW tool;
        FillTool(tool);
        m_tooltip.SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// Without a window the answer is FALSE together with S_OK, so success does not tell the caller
// that a window exists.
HRESULT CWinContainer::IsEnabled(BOOL* enabled) const {
    if (!enabled) return E_POINTER;
    *enabled = m_hWnd && IsWindowEnabled();
    return S_OK;
}

HRESULT CWinContainer::Enable(BOOL enable) {
    if (m_hWnd) EnableWindow(enable);
    return S_OK;
}

HRESULT CWinContainer::IsVisible(BOOL* visible) const {
    if (!visible) return E_POINTER;
    *visible = m_hWnd && IsWindowVisible();
    return S_OK;
}

HRESULT CWinContainer::Show(BOOL show) {
    if (m_hWnd) ShowWindow(show ? SW_SHOW : SW_HIDE);
    return S_OK;
}

void CWinContainer::GetNames(LPWSTR firstName, UINT firstCount, LPWSTR secondName, UINT secondCount) const {
    rf::CopyBounded(firstName, firstCount, m_firstName.GetString());
    rf::CopyBounded(secondName, secondCount, m_secondName.GetString());
}

BOOL CWinContainer::OnEraseBkgnd(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, m_bkColor);
    // The size tests also keep the divisions below away from zero.
    if (m_bitmap && m_bitmapWidth > 0 && m_bitmapHeight > 0 && !client.IsRectEmpty()) {
        // Fitted with its aspect ratio kept, centred across the other way.
        CRect target = client;
        const double bitmapAspect = static_cast<double>(m_bitmapWidth) / m_bitmapHeight;
        const double windowAspect = static_cast<double>(client.Width()) / client.Height();
        if (bitmapAspect > windowAspect) {
            // A relatively wider bitmap takes the full width: 200 x 100 in a 100 x 100 client
            // compares 2.0 with 1.0, gets a height of 50 and runs from 25 to 75. Equal ratios skip
            // both branches and fill the client.
            const int height = ::MulDiv(client.Width(), m_bitmapHeight, m_bitmapWidth);
            target.top = client.top + (client.Height() - height) / 2;
            target.bottom = target.top + height;
        } else if (bitmapAspect < windowAspect) {
            // The mirrored case: 100 x 200 in the same client gets a width of 50 and runs from 25
            // to 75 across.
            const int width = ::MulDiv(client.Height(), m_bitmapWidth, m_bitmapHeight);
            target.left = client.left + (client.Width() - width) / 2;
            target.right = target.left + width;
        }
        SelectedBitmap from(pDC->GetSafeHdc(), m_bitmap.get());
        if (from.ok()) {
            // COLORONCOLOR drops surplus pixel lines when shrinking instead of combining them. The
            // previous mode is put back because the DC belongs to the caller.
            const int previousMode = pDC->SetStretchBltMode(COLORONCOLOR);
            ::StretchBlt(pDC->GetSafeHdc(), target.left, target.top, target.Width(), target.Height(), from.dc(), 0, 0,
                         m_bitmapWidth, m_bitmapHeight, SRCCOPY);
            pDC->SetStretchBltMode(previousMode);
        }
    }
    return static_cast<BOOL>(Default());
}

void CWinContainer::Notify(long code) {
    // The text is a member so that the pointer stays good after SendMessage returns. The owner
    // must not delete this object while handling the message, as the button handlers go on to call
    // Default() on it.
    m_notifyText.Format(L"SkinNotify://%s/%s/%ld,0,0/", m_firstName.GetString(), m_secondName.GetString(), code);
    if (m_hOwner) ::SendMessageW(m_hOwner, WM_SKIN_NOTIFY, reinterpret_cast<WPARAM>(m_notifyText.GetString()), 0);
}

void CWinContainer::OnLButtonUp(UINT, CPoint) {
    Notify(kSkinNotifyButtonUp);
    Default();
}

void CWinContainer::OnLButtonDblClk(UINT, CPoint) {
    Notify(kSkinNotifyDoubleClick);
    Default();
}
