/*
 * Gives a volume control its window, either newly created or taken over from an existing one, and
 * keeps its range and place. CreateChild and AdoptWindow both apply m_size, so a derived class
 * sets that first. Painting runs from OnPaint through an off-screen buffer to the derived Draw.
 */
#include "audio/VolumeWnd.h"

#include "audio/QVAuMixer.h"
#include "skin/DBufferDC.h"

IMPLEMENT_DYNAMIC(CVolumeWnd, CWnd)

BEGIN_MESSAGE_MAP(CVolumeWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CVolumeWnd::SetRange(int nMin, int nMax) {
    if (nMax <= nMin) return FALSE;
    m_nMin = nMin;
    m_nMax = nMax;
    // Kept in step with the limits: 20 to 120 gives 100.
    m_nRangeWidth = nMax - nMin;
    return TRUE;
}

void CVolumeWnd::GetRange(int* pMin, int* pMax) const {
    if (pMin) *pMin = m_nMin;
    if (pMax) *pMax = m_nMax;
}

void CVolumeWnd::SetPosition(POINT position) {
    m_position = position;
    if (m_hWnd) MoveWindow(position.x, position.y, m_size.cx, m_size.cy);
}

BOOL CVolumeWnd::CreateChild(CWnd* pParentWnd, UINT nID, LPCWSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle) {
    const LPCWSTR windowClass = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW));
    return CreateEx(dwExStyle, windowClass, lpszWindowName, dwStyle | WS_CHILD | WS_CLIPCHILDREN, m_position.x,
                    m_position.y, m_size.cx, m_size.cy, pParentWnd->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

BOOL CVolumeWnd::AdoptWindow(HWND hWnd) {
    const LONG_PTR style = ::GetWindowLongPtrW(hWnd, GWL_STYLE);
    ::SetWindowLongPtrW(hWnd, GWL_STYLE, style | WS_CHILD | WS_VISIBLE);
    if (!SubclassWindow(hWnd)) return FALSE;
    CRect place;
    GetWindowRect(&place);
    // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its parent's
    // client coordinates.
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&place);
    m_position = place.TopLeft();
    MoveWindow(m_position.x, m_position.y, m_size.cx, m_size.cy, FALSE);
    return TRUE;
}

int CVolumeWnd::RewriteMasterMute() const {
    int mute = 0;
    if (SUCCEEDED(m_pMixer->GetPlayMute(kMixerMasterLine, &mute))) m_pMixer->MutePlayLine(kMixerMasterLine, mute);
    return mute;
}

void CVolumeWnd::Notify(UINT message, WPARAM wParam) const {
    // Posted, not sent, so the parent handles the notice after the current handler returns.
    if (CWnd* parent = GetParent()) parent->PostMessage(message, wParam, reinterpret_cast<LPARAM>(m_hWnd));
}

// TRUE tells Windows the background is done; erasing before the buffered paint would flicker.
BOOL CVolumeWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CVolumeWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Declared after dc, so it is destroyed while the paint DC still exists.
    CDBufferDC buffer(&dc, &client);
    Draw(&buffer);
}
