/*
 * Drives the fade of a layered pop-up from its window messages. WindowProc restarts the fade on
 * showing or moving before the base class handles the message, OnTimer raises the opacity and
 * stops the timer at the end, and OnDestroy stops it if the window goes first. A nonzero
 * m_nFadeTimer means the timer is running.
 */
#include "skin/LayerBaseWnd.h"

IMPLEMENT_DYNAMIC(CGLayerBaseWnd, CGNewBaseWnd)

BEGIN_MESSAGE_MAP(CGLayerBaseWnd, CGNewBaseWnd)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGLayerBaseWnd::CGLayerBaseWnd(CSkinplan* pParentLayout, LPCWSTR lpszLayoutName, CWnd* pParent, UINT nID,
                               const RECT* pLayoutRect, BOOL bCreateCtrls, UINT nClassStyle, COLORREF crColorKey)
    : CGNewBaseWnd(pParentLayout, lpszLayoutName, pParent, nID, pLayoutRect, bCreateCtrls, nClassStyle,
                   WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_LAYERED),
      m_nFadeTimer(0),
      m_alpha(0),
      m_crColorKey(crColorKey),
      m_bFadeOnMove(FALSE) {
    ApplyAlpha();
}

CGLayerBaseWnd::~CGLayerBaseWnd() {
    // Destroyed here, while the object is still of this class, so that WM_DESTROY reaches
    // OnDestroy and the timer is stopped.
    if (m_hWnd) DestroyWindow();
}

void CGLayerBaseWnd::ApplyAlpha() {
    if (m_hWnd) ::SetLayeredWindowAttributes(m_hWnd, m_crColorKey, m_alpha, LWA_COLORKEY | LWA_ALPHA);
}

void CGLayerBaseWnd::StartFadeIn() {
    m_alpha = 0;
    ApplyAlpha();
    // A restart in mid-fade keeps the running timer; only the alpha goes back.
    if (m_nFadeTimer == 0) m_nFadeTimer = SetTimer(kFadeTimerId, kFadeStepMs, nullptr);
}

LRESULT CGLayerBaseWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (m_pParent && m_pParent->GetSafeHwnd()) m_pParent->SendMessage(message, wParam, lParam);
        break;
    case WM_SHOWWINDOW:
        if (wParam) StartFadeIn();
        break;
    case WM_MOVE:
        if (m_bFadeOnMove) StartFadeIn();
        break;
    default:
        break;
    }
    return CGNewBaseWnd::WindowProc(message, wParam, lParam);
}

void CGLayerBaseWnd::OnTimer(UINT_PTR nIDEvent) {
    if (m_nFadeTimer != 0 && nIDEvent == m_nFadeTimer) {
        m_alpha = static_cast<BYTE>(m_alpha + kFadeStep);
        ApplyAlpha();
        // Starting from 0, the tenth tick gives 200. Stopping there also keeps the byte from
        // wrapping past 255.
        if (m_alpha >= kFadeEnd) {
            KillTimer(m_nFadeTimer);
            m_nFadeTimer = 0;
        }
    }
    CGNewBaseWnd::OnTimer(nIDEvent);
}

void CGLayerBaseWnd::OnDestroy() {
    if (m_nFadeTimer != 0) {
        KillTimer(m_nFadeTimer);
        m_nFadeTimer = 0;
    }
    CGNewBaseWnd::OnDestroy();
}
