#include "skin/HtmlCtrl.h"

IMPLEMENT_DYNAMIC(CHtmlCtrl, CHtmlView)

BEGIN_MESSAGE_MAP(CHtmlCtrl, CHtmlView)
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

namespace {

// The extended styles of a frame (modal frame, window edge, client edge, static edge).
const DWORD kFrameExStyles = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;

}  // namespace

CHtmlCtrl::CHtmlCtrl() = default;

CHtmlCtrl::~CHtmlCtrl() = default;

BOOL CHtmlCtrl::CreateCtrl(const RECT& rect, CWnd* pParent, BOOL bNoBorder) {
    // Hidden: the owner shows it, usually once it has navigated.
    const BOOL created = Create(NULL, NULL, WS_CHILD, rect, pParent, AFX_IDW_PANE_FIRST, NULL);
    if (!created) return FALSE;
    // The browser draws a 2-pixel border of its own: push it outside the window.
    SetLeft(GetLeft() - 2);
    SetTop(GetTop() - 2);
    SetHeight(GetHeight() + 4);
    SetWidth(GetWidth() + 4);
    if (bNoBorder) {
        ModifyStyleEx(kFrameExStyles, 0);
        ModifyStyle(WS_CAPTION, 0);
    }
    SetRegisterAsDropTarget(FALSE);
    OnInitialUpdate();
    return created;
}

BOOL CHtmlCtrl::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg) return FALSE;
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_GETDLGCODE:
    case WM_CONTEXTMENU:
    case WM_ENTERMENULOOP:
    case WM_SETCURSOR:
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
        return FALSE;
    default:
        return CHtmlView::PreTranslateMessage(pMsg);
    }
}

void CHtmlCtrl::PostNcDestroy() {}

int CHtmlCtrl::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    if (message == WM_RBUTTONDOWN) return MA_NOACTIVATEANDEAT;
    // The window's default answer, not a view's activation of a frame.
    return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}
