/*
 * Creates a child window, hands it to the inherited layout code to be filled with controls, and
 * takes those controls down again when the window dies. The stored rectangle, if there is one,
 * takes part in deciding where the window goes.
 */
#include "skin/GSkinWnd.h"

IMPLEMENT_DYNAMIC(CGSkinWnd, CWnd)

BEGIN_MESSAGE_MAP(CGSkinWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CGSkinWnd::CGSkinWnd(CWnd* pParent) : m_pParent(pParent) {}

CGSkinWnd::~CGSkinWnd() {
    // In a destructor the object is already only a CGSkinWnd, so handlers of a derived class no
    // longer run here.
    if (m_hWnd) DestroyWindow();
}

void CGSkinWnd::CreateSkinned(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                              LPCWSTR lpszResourceHeader, UINT nID, const RECT* pRect, LPCWSTR lpszWindowName) {
    if (!Create(NULL, lpszWindowName, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), m_pParent, nID))
        return;
    if (pRect) m_pFixedRect = std::make_unique<CRect>(*pRect);
    Init(pParentLayout, lpszLayoutPath, lpszSkinFolder, lpszResourceHeader, this);
    BuildView(pRect);
}

void CGSkinWnd::SetFixedRect(const RECT& rect) {
    if (m_pFixedRect) *m_pFixedRect = rect;
}

void CGSkinWnd::GetFixedOrParentRect(CRect* pRect) const { FixedOrParentRect(m_pFixedRect.get(), m_pParent, pRect); }

BOOL CGSkinWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CGSkinWnd::OnDestroy() {
    // The control windows still exist at this point: Windows sends WM_DESTROY to a parent before
    // its children.
    DestroyCtrls();
    CWnd::OnDestroy();
}

void CGSkinWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    CWnd::OnLButtonDown(nFlags, point);
}

void CGSkinWnd::OnRButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    CWnd::OnRButtonDown(nFlags, point);
}
