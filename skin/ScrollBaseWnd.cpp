/*
 * Scrolls a tall content window inside a shorter container by moving it to a negative top. The
 * constructor builds the content first and then the bar, whose range comes from the content's
 * height. After that, OnSize decides whether the bar shows and lays everything out again, while
 * the bar's notifications move the content alone. Container and bar share one bitmap cut from the
 * parent's background, taken again after a move or a new size. OnDestroy releases it all while the
 * window still exists.
 */
#include "skin/ScrollBaseWnd.h"

#include "platform/gadgetry/GScrollBar.h"
#include "platform/skinplan/Skinplan.h"
#include "skin/BitmapUtils.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGScrollBaseWnd, CWnd)

BEGIN_MESSAGE_MAP(CGScrollBaseWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_MESSAGE(WM_GSCROLL_NOTIFY, OnScrollBarNotify)
END_MESSAGE_MAP()

namespace {

// Null, or a handle GetObject cannot read, gives 0 x 0. The height's sign is dropped.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info)) return {0, 0};
    return {info.bmWidth, std::abs(info.bmHeight)};
}

}  // namespace

CGScrollBaseWnd::CGScrollBaseWnd(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                                 LPCWSTR lpszResourceHeader, CWnd* pParent, UINT nID, const RECT& rect,
                                 HBITMAP parentBk, HBITMAP track, HBITMAP upArrow, HBITMAP downArrow, HBITMAP thumb)
    : m_hParentBk(nullptr), m_pParent(pParent), m_nContentHeight(0) {
    // Without a background brush nothing is erased before OnPaint draws the cut.
    LPCWSTR className = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
    // The WM_SIZE and WM_MOVE sent during creation find no bar yet and do nothing beyond the base
    // handling. If creation fails, the object stays without window, content or bar.
    if (!CreateEx(0, className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), pParent, nID))
        return;
    const CRect area(0, 0, rect.right - rect.left, rect.bottom - rect.top);
    m_pContent = std::make_unique<CGBaseWnd>(pParentLayout, lpszLayoutPath, lpszSkinFolder, lpszResourceHeader, this,
                                             nID, &area);
    m_pContent->SetForwardCommands(TRUE);
    CreateScrollBar(parentBk, track, upArrow, downArrow, thumb);
    if (!m_pScrollBar) return;

    CRect content;
    m_pContent->GetClientRect(&content);
    // Kept as built, because later layouts may stretch the content; OnSize compares each new
    // height with this one.
    m_nContentHeight = content.Height();
    if (m_nContentHeight > area.Height()) {
        CRect bar;
        m_pScrollBar->GetClientRect(&bar);
        m_pContent->MoveWindow(0, 0, std::max(0, content.Width() - bar.Width()), content.Height(), TRUE);
    } else {
        m_pScrollBar->ShowWindow(SW_HIDE);
        RelayoutContent(area);
    }
}

CGScrollBaseWnd::~CGScrollBaseWnd() {
    if (m_hWnd) DestroyWindow();
}

void CGScrollBaseWnd::CutBackground() {
    // The parent's bitmap is in its client coordinates, so the window rectangle is converted to
    // them before cutting.
    CRect window;
    GetWindowRect(&window);
    if (m_pParent && m_pParent->GetSafeHwnd()) m_pParent->ScreenToClient(&window);
    // The new cut replaces the old one before anything can paint with it.
    m_bgCut.reset(m_hParentBk ? CopyBitmapRect(m_hParentBk, window.left, window.top, window.Width(), window.Height())
                              : nullptr);
    if (m_pScrollBar) m_pScrollBar->SetParentBK(m_bgCut.get());
    // A move may have carried the old pixels along.
    if (m_hWnd) Invalidate(FALSE);
}

void CGScrollBaseWnd::CreateScrollBar(HBITMAP parentBk, HBITMAP track, HBITMAP upArrow, HBITMAP downArrow,
                                      HBITMAP thumb) {
    m_hParentBk = parentBk;
    // Must come before Customize, which takes the handle of the cut.
    CutBackground();
    if (!m_pScrollBar) {
        // The member is set only once the bar's window exists; a second call keeps the bar and
        // skins it anew.
        auto bar = std::make_unique<CGScrollBar>();
        if (!bar->Create(this, L"", WS_CHILD | WS_VISIBLE, kScrollBarId)) return;
        m_pScrollBar = std::move(bar);
    }
    CRect window;
    GetWindowRect(&window);
    const SIZE t = BitmapSize(track);
    const SIZE u = BitmapSize(upArrow);
    const SIZE h = BitmapSize(thumb);
    // Both arrows count with the up arrow's height: a window 200 high with arrows of 16 leaves
    // 168. In the constructor the window is still 10 x 10; OnSize later passes the bar its real
    // extent.
    const int length = window.Height() - 2 * u.cy;
    m_pScrollBar->Customize(CPoint(window.Width() - t.cx, 0), upArrow, downArrow, thumb, track, m_bgCut.get(),
                            u.cx / 4, u.cy, h.cx / 4, length, t.cx, length, FALSE, FALSE, 0);
    CRect content;
    if (m_pContent) m_pContent->GetClientRect(&content);
    m_pScrollBar->SetRange(0, content.Height());
    m_pScrollBar->SetThumbLength(static_cast<float>(content.Height()), static_cast<float>(window.Height()));
    m_pScrollBar->SetPos(0);
    m_pScrollBar->SetStepSize(kScrollStep);
}

void CGScrollBaseWnd::SetParentBk(HBITMAP parentBk) {
    // Null is accepted: no cut is made and OnPaint then draws nothing.
    m_hParentBk = parentBk;
    CutBackground();
    Invalidate(FALSE);
}

// CWnd::GetDlgItem is not virtual, so a call through a CWnd pointer bypasses this and finds only
// direct children.
CWnd* CGScrollBaseWnd::GetDlgItem(UINT nID) const {
    if (CWnd* pOwn = CWnd::GetDlgItem(static_cast<int>(nID))) return pOwn;
    return m_pContent ? m_pContent->GetDlgItem(static_cast<int>(nID)) : nullptr;
}

CSkinplan* CGScrollBaseWnd::GetContentLayout() const { return m_pContent ? m_pContent->GetLayout() : nullptr; }

void CGScrollBaseWnd::RelayoutContent(const CRect& rect) {
    CSkinplan* layout = GetContentLayout();
    if (!layout) return;
    CRect client;
    GetClientRect(&client);
    // The four extents place the view at the origin with rect's size; the content's paints then
    // use that layout as it stands.
    float x = 0.0f, y = 0.0f;
    float width = static_cast<float>(rect.Width()), height = static_cast<float>(rect.Height());
    layout->RefreshLayout(&client, &x, &y, &width, &height, 1);
    int painted = 0;
    // The controls are children of the content window, so they are placed from (0, 0); the scroll
    // offset in rect goes only into the window move below.
    if (SUCCEEDED(layout->SDPaintView(HDC(nullptr), &client, 0, nullptr, &painted, 0)) && painted)
        m_pContent->MoveCtrl(CRect(0, 0, rect.Width(), rect.Height()), 0);
    m_pContent->MoveWindow(&rect, TRUE);
    // Bar and content are siblings; this changes only the stacking order, so that the content
    // cannot cover the bar.
    if (m_pScrollBar) m_pScrollBar->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_pContent->Invalidate(TRUE);
}

void CGScrollBaseWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (!m_pScrollBar || !m_pContent) return;
    CRect bar;
    m_pScrollBar->GetClientRect(&bar);
    const int b = bar.Width();
    m_pScrollBar->ChangeResolution(cx - b, 0, b, cy);

    int contentWidth = cx;
    int contentHeight = cy;
    // With 900 built, a client of 300 x 400 and a bar 12 wide, the content becomes 288 x 900 and
    // the position may reach 500; an old 600 becomes 500, and the content's top goes to -500. At
    // 1000 high the bar hides, the content fills the client and the position returns to 0.
    if (cy < m_nContentHeight) {
        m_pScrollBar->ShowWindow(SW_SHOW);
        contentHeight = m_nContentHeight;
        contentWidth = cx - b;
    } else {
        m_pScrollBar->ShowWindow(SW_HIDE);
    }
    // No empty band below the content: a position past the last full page is pulled back.
    const int pos = std::clamp(m_pScrollBar->GetPos(), 0, contentHeight - cy);
    m_pScrollBar->SetRange(0, contentHeight);
    m_pScrollBar->SetThumbLength(static_cast<float>(contentHeight), static_cast<float>(cy));
    // After the range: a new range places the position from the thumb again.
    m_pScrollBar->SetPos(pos);

    RelayoutContent(CRect(0, -pos, contentWidth, contentHeight - pos));
    // A resize that leaves the top left corner in place sends no WM_MOVE, so the cut is renewed
    // here too.
    CutBackground();
}

void CGScrollBaseWnd::OnMove(int x, int y) {
    CWnd::OnMove(x, y);
    // The cut belongs to the place: a container moved without a new size needs a new one too.
    if (m_pScrollBar) CutBackground();
}

LRESULT CGScrollBaseWnd::OnScrollBarNotify(WPARAM wParam, LPARAM lParam) {
    // Notifications from other scroll bars go on to the parent, whose answer is returned.
    if (wParam != kScrollBarId || !m_pScrollBar || !m_pContent) {
        return (m_pParent && m_pParent->GetSafeHwnd()) ? m_pParent->SendMessage(WM_GSCROLL_NOTIFY, wParam, lParam) : 0;
    }
    CRect content;
    m_pContent->GetWindowRect(&content);
    ScreenToClient(&content);
    CRect client;
    GetClientRect(&client);
    // The bar's range is the content's whole height; its arrows and keys may step past the last
    // full page, which would scroll the content out of sight.
    const int last = std::max(0, content.Height() - client.Height());
    int pos = m_pScrollBar->GetPos();
    if (pos > last || pos < 0) {
        pos = std::clamp(pos, 0, last);
        m_pScrollBar->SetPos(pos);
    }
    // The shift is relative to the present top: from -30 to position 90 it is -60, giving -90.
    content.OffsetRect(0, -pos - content.top);
    m_pContent->MoveWindow(&content, TRUE);
    return 0;
}

LRESULT CGScrollBaseWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_COMMAND || message == WM_HSCROLL || message == WM_VSCROLL) && m_pParent &&
        m_pParent->GetSafeHwnd()) {
        // The parent's result is dropped, and the message still gets its normal handling here.
        m_pParent->SendMessage(message, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CGScrollBaseWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_bgCut) BltBitmap(dc.GetSafeHdc(), 0, 0, client.Width(), client.Height(), m_bgCut.get(), 0, 0, SRCCOPY);
}

void CGScrollBaseWnd::OnDestroy() {
    // WM_DESTROY reaches the container before its children are destroyed, so their windows go
    // first, then their objects. The cut is released after the bar that was given its handle.
    if (m_pContent) {
        if (m_pContent->GetSafeHwnd()) m_pContent->DestroyWindow();
        m_pContent.reset();
    }
    if (m_pScrollBar) {
        if (m_pScrollBar->GetSafeHwnd()) m_pScrollBar->DestroyWindow();
        m_pScrollBar.reset();
    }
    m_bgCut.reset();
    CWnd::OnDestroy();
}
