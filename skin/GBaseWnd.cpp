/*
 * Creates a skinned window at construction and keeps drawing and control positions in step with
 * its layout. WM_PAINT goes through PaintView, which draws the view and then moves the controls.
 * WindowProc can also pass command and scroll messages on to the parent.
 */
#include "skin/GBaseWnd.h"

#include "platform/gadgetry/Gadgetry.h"

IMPLEMENT_DYNAMIC(CGBaseWnd, CGSkinWnd)

BEGIN_MESSAGE_MAP(CGBaseWnd, CGSkinWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CGBaseWnd::CGBaseWnd(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                     LPCWSTR lpszResourceHeader, CWnd* pParent, UINT nID, const RECT* pLayoutRect)
    : CGSkinWnd(pParent), m_bForwardToParent(FALSE) {
    CreateSkinned(pParentLayout, lpszLayoutPath, lpszSkinFolder, lpszResourceHeader, nID, pLayoutRect, L"");
}

void CGBaseWnd::RefreshLayout() {
    CRect rect;
    GetLayoutRect(&rect);
    // The window is moved first; the redraw below then sends WM_PAINT before it returns, which
    // also moves the controls.
    RelayoutCtrls(rect, this);
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CGBaseWnd::PaintView(CDC* pDC, BOOL bMoveCtrls, UINT nFlags) {
    CRect rect;
    GetLayoutRect(&rect);
    if (PaintLayout(pDC, rect) && bMoveCtrls) MoveCtrl(CRect(0, 0, rect.Width(), rect.Height()), nFlags);
}

void CGBaseWnd::MoveCtrl(const CRect& rect, UINT nFlags) {
    if (m_pGadgetry) m_pGadgetry->MoveCtrl(rect, m_nViewState, nFlags);
}

LRESULT CGBaseWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_bForwardToParent && (message == WM_COMMAND || message == WM_HSCROLL || message == WM_VSCROLL) &&
        m_pParent && m_pParent->GetSafeHwnd()) {
        // The parent's answer is dropped. The message still runs through this window's own
        // handling, whose result is the one returned.
        m_pParent->SendMessage(message, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CGBaseWnd::OnPaint() {
    CPaintDC dc(this);
    PaintView(&dc, TRUE, 0);
}
