/*
 * Creates a skinned window from a layout at construction and repaints it on WM_PAINT. Painting
 * goes through PaintView, which draws the layout and then moves the controls; both steps work from
 * the rectangle GetViewRect gives. The panel hooks do nothing here.
 */
#include "skin/FormWnd.h"

#include "platform/gadgetry/Gadgetry.h"
#include "platform/skinplan/Skinplan.h"

IMPLEMENT_DYNAMIC(CFormWnd, CGSkinWnd)

BEGIN_MESSAGE_MAP(CFormWnd, CGSkinWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CFormWnd::CFormWnd(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                   LPCWSTR lpszResourceHeader, CWnd* pParent, UINT nID, const RECT* pViewRect, LPCWSTR lpszWindowName)
    : CGSkinWnd(pParent), m_nPanelsLoaded(0) {
    m_mapPanels.InitHashTable(10);
    CreateSkinned(pParentLayout, lpszLayoutPath, lpszSkinFolder, lpszResourceHeader, nID, pViewRect,
                  lpszWindowName ? lpszWindowName : L"");
}

void CFormWnd::LoadPanels() {}

void CFormWnd::UnloadPanels() {}

void CFormWnd::MoveCtrl(const CRect& rect, UINT nFlags) {
    if (m_pGadgetry) m_pGadgetry->MoveCtrl(rect, m_nViewState, nFlags);
}

void CFormWnd::RefreshLayout() {
    CRect rect;
    GetViewRect(&rect);
    if (m_pSkinplan) m_pSkinplan->RefreshLayout(&rect, nullptr, nullptr, nullptr, nullptr, 1);
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CFormWnd::PaintView(CDC* pDC, BOOL bMoveCtrls, UINT nFlags) {
    CRect rect;
    GetViewRect(&rect);
    // The controls get the view's size without its position: a view of (10, 20, 110, 70) passes
    // (0, 0, 100, 50). Unless the layout reports the view painted, they are not moved.
    if (PaintLayout(pDC, rect) && bMoveCtrls) MoveCtrl(CRect(0, 0, rect.Width(), rect.Height()), nFlags);
}

void CFormWnd::OnPaint() {
    CPaintDC dc(this);
    PaintView(&dc, TRUE, 0);
}
