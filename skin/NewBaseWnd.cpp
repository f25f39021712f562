/*
 * Hosts a skin layout and its controls in a window created by the constructor. The rectangle from
 * GetLayoutRect feeds layout and painting alike, while CGNewCtrlHelper owns the layout and the
 * control factory. Layout comes first, then controls, then the move to the resulting view;
 * afterwards each paint draws the view and repositions the controls if the layout reports that it
 * painted. WM_DESTROY tears both down.
 */
#include "skin/NewBaseWnd.h"

#include "platform/gadgetry/Gadgetry.h"
#include "platform/skinplan/Skinplan.h"

#include <cmath>
#include <limits>

IMPLEMENT_DYNAMIC(CGNewBaseWnd, CWnd)

BEGIN_MESSAGE_MAP(CGNewBaseWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// One extent of CalcLayoutSize: near and far are the placement's values before and after the
// content along that axis.
int AreaExtent(double nearValue, double farValue, int contentLength, int contentFarEdge) {
    // Examples: near 0.25, far 10 and length 80 give 90 / 0.75 = 120; near 20, far 0.5 and length
    // 80 give 100 / 0.5 = 200; margins of 5 and 5 with a far edge of 100 give 110. The added 0.5
    // turns the final truncation into rounding for positive sizes.
    double extent;
    if (nearValue > 0.0 && nearValue <= 1.0)
        extent = (contentLength + std::fabs(farValue)) / (1.0 - nearValue) + 0.5;
    else if (farValue > 0.0 && farValue <= 1.0)
        extent = (contentLength + std::fabs(nearValue)) / farValue + 0.5;
    else
        extent = contentFarEdge + std::fabs(farValue) + std::fabs(nearValue) + 0.5;
    // A share of 1 leaves no room (a division by zero); anything past int is no size either.
    if (!std::isfinite(extent) || std::fabs(extent) >= static_cast<double>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(extent);
}

}  // namespace

CGNewBaseWnd::CGNewBaseWnd(CSkinplan* pParentLayout, LPCWSTR lpszLayoutName, CWnd* pParent, UINT nID,
                           const RECT* pLayoutRect, BOOL bCreateCtrls, UINT nClassStyle, DWORD dwStyle,
                           DWORD dwExStyle)
    : m_pParent(pParent) {
    LPCWSTR className = AfxRegisterWndClass(nClassStyle, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
    // A pop-up's menu slot takes a menu handle, not an id.
    const HMENU idOrMenu = (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : nullptr;
    // The 10 by 10 size is provisional, as the window moves to the layout's view at the end. If
    // creation fails, the object stays without a window, layout or controls.
    if (!CreateEx(dwExStyle, className, L"", dwStyle, 0, 0, 10, 10, pParent->GetSafeHwnd(), idOrMenu)) return;
    if (pLayoutRect) m_pFixedRect = std::make_unique<CRect>(*pLayoutRect);
    CRect rect;
    GetLayoutRect(&rect);
    Init(pParentLayout, lpszLayoutName, this);
    if (!bCreateCtrls) return;
    // Without a fixed rectangle or a parent there is no rectangle: the layout takes its parent view.
    const CRect* pRect = (m_pFixedRect || (m_pParent && m_pParent->GetSafeHwnd())) ? &rect : nullptr;
    // CreateCtrls refuses to work without a layout, so this call has to come first.
    CreateLayout(pRect);
    CreateCtrls(pRect);
    CRect view;
    if (SUCCEEDED(m_pSkinplan->GetViewRect(view))) MoveWindow(&view, TRUE);
}

CGNewBaseWnd::~CGNewBaseWnd() {
    if (m_hWnd) DestroyWindow();
}

void CGNewBaseWnd::GetLayoutRect(CRect* pRect) const {
    if (m_pFixedRect) *pRect = *m_pFixedRect;
    else if (m_pParent && m_pParent->GetSafeHwnd()) m_pParent->GetClientRect(pRect);
}

void CGNewBaseWnd::SetLayoutRect(const RECT& rect) {
    // Takes effect at the next RefreshLayout or paint, since nothing is laid out here.
    if (m_pFixedRect) *m_pFixedRect = rect;
}

void CGNewBaseWnd::RefreshLayout() {
    CRect rect;
    GetLayoutRect(&rect);
    RelayoutCtrls(&rect, this);
    // RelayoutCtrls moves only the window; the controls follow in this immediate paint, because
    // OnPaint asks PaintView to move them.
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CGNewBaseWnd::PaintView(CDC* pDC, BOOL bMoveCtrls, UINT nFlags) {
    CRect rect;
    GetLayoutRect(&rect);
    // The view is painted with the rectangle as given, but the controls get its size at the
    // origin: (20, 30, 220, 130) becomes (0, 0, 200, 100).
    if (PaintLayout(pDC, rect) && bMoveCtrls) MoveCtrl(CRect(0, 0, rect.Width(), rect.Height()), nFlags);
}

void CGNewBaseWnd::GetRects(CRect* pFirst, CRect* pSecond) {
    if (pFirst) *pFirst = m_rectFirst;
    if (pSecond) *pSecond = m_rectSecond;
}

void CGNewBaseWnd::CalcLayoutSize(const RectTag& placement, const CRect& content, CRect* pOut) {
    if (!pOut) return;
    pOut->SetRect(0, 0, AreaExtent(placement.left, placement.right, content.Width(), content.right),
                  AreaExtent(placement.top, placement.bottom, content.Height(), content.bottom));
}

void CGNewBaseWnd::MoveCtrl(const CRect& rect, UINT nFlags) {
    if (m_pGadgetry) m_pGadgetry->MoveCtrl(rect, m_nViewState, nFlags);
}

void CGNewBaseWnd::OnPaint() {
    // Constructed even when there is no layout to paint, because it validates the update region;
    // otherwise WM_PAINT would keep coming.
    CPaintDC dc(this);
    PaintView(&dc, TRUE, 0);
}

BOOL CGNewBaseWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CGNewBaseWnd::OnDestroy() {
    // Child windows still exist while their parent handles WM_DESTROY, so the controls can be
    // taken down in order here.
    DestroyCtrls();
    CWnd::OnDestroy();
}
