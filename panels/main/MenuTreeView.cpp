/*
 * Paints and drives a child window that holds a scrolling tree and a close button. Create makes
 * the window first and its parts after, and m_bSkinned records that the parts exist, which Resize
 * checks before it moves them. A paint layers the cached background, the button and the tree in
 * one bitmap and then copies it out. The mouse handlers share m_nPressedPart: a press records
 * which part took it, moves go to that part while the button stays down, and the release clears
 * it. The parts report whether their look changed, and the view then invalidates itself.
 */
#include "panels/main/MenuTreeView.h"

#include "core/OptionValues.h"
#include "platform/base/Unique.h"

namespace {

// The part of the background image that is stretched over the view.
constexpr int kBackgroundWidth = 500;
constexpr int kBackgroundHeight = 577;
// The tree area's corner, and how far its edges stay inside the view's right and bottom.
constexpr int kTreeLeft = 4;
constexpr int kTreeTop = 27;
constexpr int kTreeRightMargin = 2;
constexpr int kTreeBottomMargin = 3;
// The close button's corner, from the view's top-right.
constexpr int kCloseFromRight = 25;
constexpr int kCloseTop = 7;
constexpr int kCloseSize = 16;

}  // namespace

IMPLEMENT_DYNAMIC(CMenuTreeView, CWnd)

BEGIN_MESSAGE_MAP(CMenuTreeView, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOUSELEAVE()
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CMenuTreeView::CMenuTreeView() = default;

CMenuTreeView::~CMenuTreeView() {
    // While the object is whole, so the last messages still reach this class.
    if (m_hWnd) DestroyWindow();
}

BOOL CMenuTreeView::Create(const RECT& rect, CWnd* parent) {
    if (m_hWnd || !parent || !parent->GetSafeHwnd()) return FALSE;
    m_viewRect = rect;
    // From here on a FALSE return leaves the window in place with m_bSkinned still FALSE, so a
    // second Create on the same object is refused by the first check.
    if (!CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE, rect, parent, 0)) return FALSE;
    const CString folder = GetMenuTreeSkinFolder();
    if (folder.IsEmpty()) return FALSE;
    m_background.Load(folder + L"MenuTree\\menu structure_bg.png");
    const int width = m_viewRect.Width(), height = m_viewRect.Height();
    // For a view of 300 x 600 the tree spans (4, 27) to (298, 597), and the close button below
    // spans (275, 7) to (291, 23).
    if (!m_tree.Create(CRect(kTreeLeft, kTreeTop, width - kTreeRightMargin, height - kTreeBottomMargin), this))
        return FALSE;
    m_close.SetRect(CRect(width - kCloseFromRight, kCloseTop, width - kCloseFromRight + kCloseSize,
                          kCloseTop + kCloseSize));
    m_close.LoadImage(folder + L"Common\\close.png");
    m_bSkinned = TRUE;
    return TRUE;
}

void CMenuTreeView::Resize(const RECT& rect) {
    m_viewRect = rect;
    const int width = m_viewRect.Width(), height = m_viewRect.Height();
    // The paint bitmap is dropped only when the view outgrows it in one direction. A smaller view
    // goes on using the larger bitmap, because Render copies just width x height out of it.
    if (m_pPaintBitmap && (width > m_paintSize.cx || height > m_paintSize.cy)) {
        m_pPaintBitmap.reset();
        m_paintSize = CSize(0, 0);
    }
    if (!m_hWnd) return;
    if (m_bSkinned) {
        m_tree.Relayout(CRect(kTreeLeft, kTreeTop, width - kTreeRightMargin, height - kTreeBottomMargin));
        // The close button stays in the top-right corner.
        m_close.MoveTo(width - kCloseFromRight, kCloseTop);
    }
    // Moving without a repaint and invalidating afterwards gives one paint at the new size, with
    // the parts already in their new places.
    MoveWindow(&m_viewRect, FALSE);
    Invalidate(FALSE);
}

void CMenuTreeView::SetModel(CMenuTreeModel* model) {
    if (!g_regIncludeMenu.Get()) return;
    m_tree.SetModel(model);
    if (m_hWnd) Invalidate(FALSE);
}

void CMenuTreeView::SetSelection(int id) { m_tree.SetSelection(id); }

// The send returns only after the parent has handled the message, and the parent may destroy this
// window while doing so. Callers must check m_hWnd before they touch the window again.
void CMenuTreeView::NotifyParent(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) return;
    if (const HWND parent = ::GetParent(m_hWnd)) ::SendMessageW(parent, message, wParam, lParam);
}

void CMenuTreeView::Render(HDC target) {
    const int width = m_viewRect.Width(), height = m_viewRect.Height();
    if (!target || width <= 0 || height <= 0) return;
    rf::UniqueMemDC memory(::CreateCompatibleDC(target));
    if (!memory) return;
    if (!m_pPaintBitmap) {
        // Made from target, not from the new memory DC: a fresh memory DC holds a 1 x 1 monochrome
        // bitmap, and a bitmap compatible with it would be monochrome too.
        rf::UniqueBitmap bitmap(::CreateCompatibleBitmap(target, width, height));
        if (!bitmap) return;
        m_pPaintBitmap = std::make_unique<CBitmap>();
        m_pPaintBitmap->Attach(bitmap.release());
        m_paintSize = CSize(width, height);
    }
    {
        // Selected in an inner block, so the paint bitmap is out of the DC again before the DC
        // itself is deleted.
        rf::SelectedObject selected(memory.get(), static_cast<HBITMAP>(*m_pPaintBitmap));
        CDC dc;
        dc.Attach(memory.get());
        DrawBackground(memory.get(), width, height);
        m_close.Draw(&dc);
        m_tree.Paint(&dc);
        // Without Detach the CDC destructor would delete the DC that memory still owns, before the
        // blit below reads from it.
        dc.Detach();
        ::BitBlt(target, 0, 0, width, height, memory.get(), 0, 0, SRCCOPY);
    }
}

void CMenuTreeView::DrawBackground(HDC target, int width, int height) {
    // Stretching the picture costs tens of milliseconds under GDI+, and the view repaints on
    // every hover change: it is stretched once per view size and copied from then on.
    if (!m_backgroundCache || m_backgroundSize != CSize(width, height)) {
        m_backgroundCache.reset(::CreateCompatibleBitmap(target, width, height));
        // A size of 0 x 0 goes with a missing cache, so a failed allocation is tried again at the
        // next paint.
        m_backgroundSize = m_backgroundCache ? CSize(width, height) : CSize(0, 0);
        rf::UniqueMemDC cache(::CreateCompatibleDC(target));
        if (m_backgroundCache && cache) {
            rf::SelectedObject selected(cache.get(), m_backgroundCache.get());
            CDC dc;
            dc.Attach(cache.get());
            // The fill lies under the picture and shows wherever the picture leaves pixels
            // uncovered.
            dc.FillSolidRect(0, 0, width, height, kBackColour);
            dc.Detach();
            m_background.Draw(cache.get(), 0, 0, width, height, 0, 0, kBackgroundWidth, kBackgroundHeight);
        } else {
            m_backgroundCache.reset();
            m_backgroundSize = CSize(0, 0);
        }
    }
    rf::UniqueMemDC cache(::CreateCompatibleDC(target));
    // Without a cache the view still gets a plain background, and Render goes on to draw the
    // button and the tree over it.
    if (!m_backgroundCache || !cache) {
        CDC dc;
        dc.Attach(target);
        dc.FillSolidRect(0, 0, width, height, kBackColour);
        dc.Detach();
        return;
    }
    rf::SelectedObject selected(cache.get(), m_backgroundCache.get());
    ::BitBlt(target, 0, 0, width, height, cache.get(), 0, 0, SRCCOPY);
}

void CMenuTreeView::OnPaint() {
    CPaintDC paint(this);
    Render(paint.GetSafeHdc());
}

// TRUE tells Windows that the background is done. Render covers the whole view, so an erase would
// only add flicker.
BOOL CMenuTreeView::OnEraseBkgnd(CDC*) { return TRUE; }

// WM_PRINTCLIENT carries the target DC in wParam, so a printed view takes the same path as a
// painted one.
LRESULT CMenuTreeView::OnPrintClient(WPARAM wParam, LPARAM) {
    Render(reinterpret_cast<HDC>(wParam));
    return 0;
}

void CMenuTreeView::OnMouseMove(UINT nFlags, CPoint point) {
    // The mouse is not captured, so a release outside the view never arrives here. A move without
    // the left button shows that the press is over.
    if (!(nFlags & MK_LBUTTON)) m_nPressedPart = 0;
    // The focus brings the wheel here. Only inside the active window: hovering must not
    // activate a window the user is not working in.
    const HWND root = ::GetAncestor(m_hWnd, GA_ROOT);
    if (::GetFocus() != m_hWnd && root && ::GetActiveWindow() == root) SetFocus();
    BOOL changed = FALSE;
    // A pressed tree keeps getting the moves even when the point has left its area, so a drag goes
    // on there.
    if (m_nPressedPart == kPartTree) {
        changed = m_tree.OnMouseMove(nFlags, point);
    } else if (m_nPressedPart == kPartClose) {
        // State 2 is the pressed look, 1 the hover look and 0 the normal one. Sliding off a
        // pressed button shows 0, and sliding back shows 2 again.
        changed = m_close.SetState(m_close.HitTest(point) ? 2 : 0);
    } else {
        changed = m_tree.HitTest(point) ? m_tree.OnMouseMove(nFlags, point) : m_tree.ClearHover();
        // The |= makes this call run even when the tree has already reported a change, so the
        // button's hover look is kept up in the same move.
        changed |= m_close.SetState(m_close.HitTest(point) ? 1 : 0);
    }
    if (changed) Invalidate(FALSE);
}

void CMenuTreeView::OnLButtonDown(UINT, CPoint point) {
    BOOL changed = FALSE;
    if (m_tree.HitTest(point)) {
        m_nPressedPart = kPartTree;
        changed = m_tree.OnLButtonDown(point);
    } else if (m_close.HitTest(point) && m_close.IsEnabled()) {
        m_nPressedPart = kPartClose;
        changed = m_close.SetState(2);
    }
    if (changed) Invalidate(FALSE);
}

void CMenuTreeView::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

void CMenuTreeView::OnLButtonUp(UINT, CPoint point) {
    BOOL changed = FALSE;
    bool close = false;
    if (m_tree.HitTest(point)) {
        changed = m_tree.OnLButtonUp(point);
    } else if (m_close.HitTest(point)) {
        changed = m_close.SetState(1);
        // A click counts only when press and release both hit the button: a press that began in
        // the tree and ends here closes nothing.
        close = m_nPressedPart == kPartClose;
    }
    m_nPressedPart = 0;
    // The row release may have sent its notification already, and the page may have destroyed
    // the window meanwhile.
    if (changed && m_hWnd) Invalidate(FALSE);
    // Sent last, with the pressed part already cleared, because the parent may destroy the window
    // in its handler.
    if (close) NotifyParent(WM_MENUTREE_CLOSE, 0, 0);
}

BOOL CMenuTreeView::OnMouseWheel(UINT, short zDelta, CPoint) {
    if (zDelta != 0) {
        // Only the sign of zDelta counts: a message scrolls one step whatever its size, and a
        // positive delta moves the thumb up.
        const int step = zDelta > 0 ? -CMenuTreeScroll::kWheelStep : CMenuTreeScroll::kWheelStep;
        m_tree.ScrollTo(CMenuTreeScroll::kPartVThumb, m_tree.GetVThumbTop() + step);
        Invalidate(FALSE);
    }
    Default();
    return TRUE;
}

void CMenuTreeView::OnMouseLeave() {}

void CMenuTreeView::OnCancel() { NotifyParent(WM_MENUTREE_CLOSE, 0, 0); }
