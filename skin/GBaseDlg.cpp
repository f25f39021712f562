/*
 * Runs a dialog whose contents come from a layout. The constructor only stores settings;
 * OnInitDialog builds layout and controls once the window exists, then sizes and centres it.
 * Paints draw the view and move the controls over it, and OnDestroy releases everything built.
 * Layout and control factory are held by the CGCtrlHelper base.
 */
#include "skin/GBaseDlg.h"

#include "platform/gadgetry/Gadgetry.h"
#include "platform/skinplan/Skinplan.h"

IMPLEMENT_DYNAMIC(CGBaseDlg, CDialog)

BEGIN_MESSAGE_MAP(CGBaseDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGBaseDlg::CGBaseDlg(CWnd* pParent, UINT nIDTemplate, CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath,
                     LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader, const RECT* pLayoutRect)
    : CDialog(nIDTemplate, pParent), m_pParent(pParent) {
    // A copy, so the caller's rectangle need not outlive the call. SetLayoutRect only overwrites
    // this copy and never creates one.
    if (pLayoutRect) m_pFixedLayoutRect = std::make_unique<CRect>(*pLayoutRect);
    Init(pParentLayout, lpszLayoutPath, lpszSkinFolder, lpszResourceHeader, this);
}

CGBaseDlg::~CGBaseDlg() {
    // While this object is whole, so WM_DESTROY still reaches OnDestroy.
    if (m_hWnd) DestroyWindow();
}

CRect CGBaseDlg::WorkArea() {
    CRect rect;
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rect, 0))
        rect.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    return rect;
}

void CGBaseDlg::SetLayoutRect(const RECT& rect) {
    if (m_pFixedLayoutRect) *m_pFixedLayoutRect = rect;
}

void CGBaseDlg::GetLayoutRect(CRect* pRect) const { FixedOrParentRect(m_pFixedLayoutRect.get(), m_pParent, pRect); }

void CGBaseDlg::RefreshLayout() {
    CRect rect;
    GetClientRect(&rect);
    RelayoutCtrls(rect, this);
    Invalidate();
    UpdateWindow();
}

void CGBaseDlg::PaintView(CDC* pDC) {
    CRect rect = WorkArea();
    // With neither a fixed rectangle nor a parent window this changes nothing, and the work area
    // stays in force.
    GetLayoutRect(&rect);
    if (PaintLayout(pDC, rect)) MoveCtrls(CRect(0, 0, rect.Width(), rect.Height()));
}

void CGBaseDlg::MoveCtrls(const CRect& rect) {
    if (m_pGadgetry) m_pGadgetry->MoveCtrl(rect, m_nViewState, 0);
}

BOOL CGBaseDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CRect rect = WorkArea();
    GetLayoutRect(&rect);
    CreateCtrls(&rect);
    // The dialog is sized to the resulting view, not to the rectangle it was laid out in. With a 3
    // pixel frame and a 23 pixel caption, a 400 by 300 view gives a 406 by 329 window.
    m_pSkinplan->GetViewRect(rect);
    // Room for a caption whatever the dialog's style.
    rect.InflateRect(::GetSystemMetrics(SM_CXDLGFRAME),
                     ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYDLGFRAME),
                     ::GetSystemMetrics(SM_CXDLGFRAME), ::GetSystemMetrics(SM_CYDLGFRAME));
    MoveWindow(&rect, TRUE);
    // Centring uses the window's current size, so it has to follow the move.
    CenterWindow();
    return TRUE;
}

void CGBaseDlg::OnPaint() {
    CPaintDC dc(this);
    // Over the parent's client rectangle, as no dialog of the module has a fixed one.
    CRect rect = WorkArea();
    FixedOrParentRect(nullptr, m_pParent, &rect);
    if (PaintLayout(&dc, rect) && m_pGadgetry) m_pGadgetry->MoveCtrl(CRect(0, 0, rect.Width(), rect.Height()), 0, 0);
}

// TRUE tells Windows the background is done, so no brush fill flashes up before OnPaint draws the
// view.
BOOL CGBaseDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CGBaseDlg::OnDestroy() {
    m_pFixedLayoutRect.reset();
    // Before the base handler, while the dialog's handle is still valid and the controls are still
    // its children.
    DestroyCtrls();
    CDialog::OnDestroy();
}
