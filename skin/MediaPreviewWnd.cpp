/*
 * Hosts one preview's video in a hidden, frameless child window that has no painting of its own. A
 * media event sent to it goes straight on to the parent with both parameters zeroed, and key
 * presses for Escape and Enter stop here.
 */
#include "skin/MediaPreviewWnd.h"

#include "core/MediaInfo.h"

IMPLEMENT_DYNAMIC(CMediaPreviewWnd, CWnd)

BEGIN_MESSAGE_MAP(CMediaPreviewWnd, CWnd)
    ON_MESSAGE(WM_MEDIAPREVIEW_EVENT, OnMediaEvent)
END_MESSAGE_MAP()

CMediaPreviewWnd::~CMediaPreviewWnd() {
    if (m_hWnd) DestroyWindow();
}

BOOL CMediaPreviewWnd::CreatePreview(CWnd* parent, const RECT& rect) {
    if (!parent || !parent->GetSafeHwnd()) return FALSE;
    m_placement = rect;
    LPCWSTR windowClass = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
    return CreateEx(WS_EX_TOOLWINDOW, windowClass, L"", WS_CHILD, rect, parent, 0);
}

void CMediaPreviewWnd::PreSubclassWindow() {
    ModifyStyle(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_CAPTION, 0);
    ModifyStyleEx(WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME, WS_EX_TOOLWINDOW);
    CWnd::PreSubclassWindow();
}

BOOL CMediaPreviewWnd::PreTranslateMessage(MSG* pMsg) {
    // Returning TRUE ends the message before it is translated or dispatched, so neither key can
    // close the dialog from here.
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CMediaPreviewWnd::OnMediaEvent(WPARAM, LPARAM) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_MEDIAPREVIEW_EVENT, 0, 0);
    return 0;
}
