/*
 * Wraps the Win32 tooltip control: each call becomes a message to the control's window, so Create
 * has to come first. Adding, removing and changing a tool all build their record through
 * FillToolInfo, which gives the same tool the same identity each time. The resource-id forms load
 * the text and pass it to the string forms.
 */
#include "ToolTipCtrl.h"

#include "CtlHelpers.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    // The tooltip class must be registered before a window of it can be made.
    afx_detail::InitCommonControlsOnce(ICC_BAR_CLASSES);
    return CreateEx(WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, NULL, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd->GetSafeHwnd(), NULL);
}

// The control finds a tool by hwnd and uId together. A change to how either is chosen must
// therefore hold for adding, deleting and updating alike, or existing tools are no longer found.
void CToolTipCtrl::FillToolInfo(TTTOOLINFOW& ti, CWnd* pWnd, UINT_PTR nIDTool) const {
    ti = TTTOOLINFOW{};
    // The 5.8 layout: version 6 refuses nothing smaller than its own, 5.8 refuses the larger.
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    const HWND hWnd = pWnd->GetSafeHwnd();
    if (nIDTool == 0) {
        // A whole window: the window that contains it gets the tool's notifications.
        const HWND parent = ::GetParent(hWnd);
        // A window without a parent stands in for its own container.
        ti.hwnd = parent ? parent : hWnd;
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(hWnd);
    } else {
        ti.hwnd = hWnd;
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    CString text;
    text.LoadString(nIDText);
    // The local string outlives its use, since SendMessageW returns only after the control has
    // handled the message.
    return AddTool(pWnd, text.GetString(), lpRectTool, nIDTool);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCWSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    if (!pWnd->GetSafeHwnd()) return FALSE;
    TTTOOLINFOW ti;
    FillToolInfo(ti, pWnd, nIDTool);
    // Only tools with an id use a rectangle, by default the whole client area as it is now; it
    // does not follow a later resize. For a whole-window tool lpRectTool is ignored.
    if (nIDTool != 0 && lpRectTool) ti.rect = *lpRectTool;
    else if (nIDTool != 0) ::GetClientRect(ti.hwnd, &ti.rect);
    ti.lpszText = const_cast<LPWSTR>(lpszText);
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    TTTOOLINFOW ti;
    FillToolInfo(ti, pWnd, nIDTool);
    ::SendMessageW(m_hWnd, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCWSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    TTTOOLINFOW ti;
    FillToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = const_cast<LPWSTR>(lpszText);
    ::SendMessageW(m_hWnd, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool) {
    CString text;
    text.LoadString(nIDText);
    UpdateTipText(text.GetString(), pWnd, nIDTool);
}

int CToolTipCtrl::GetToolCount() const { return static_cast<int>(::SendMessageW(m_hWnd, TTM_GETTOOLCOUNT, 0, 0)); }
void CToolTipCtrl::Activate(BOOL bActivate) { ::SendMessageW(m_hWnd, TTM_ACTIVATE, bActivate, 0); }

void CToolTipCtrl::RelayEvent(LPMSG lpMsg) {
    // Messages that arrive while there is no tooltip window are dropped, so callers can relay
    // unconditionally.
    if (lpMsg && m_hWnd) ::SendMessageW(m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
}

int CToolTipCtrl::SetMaxTipWidth(int iWidth) {
    return static_cast<int>(::SendMessageW(m_hWnd, TTM_SETMAXTIPWIDTH, 0, iWidth));
}

void CToolTipCtrl::SetDelayTime(UINT nDelay) { SetDelayTime(TTDT_AUTOMATIC, static_cast<int>(nDelay)); }

// A negative time is replaced by a value derived from the double-click time. At 500 ms that makes
// 5000 for TTDT_AUTOPOP, 100 for TTDT_RESHOW and 500 for the initial and automatic delays.
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) {
    if (iTime < 0) {
        // The documented defaults, set here: not every comctl32 reads a negative time as "the
        // default" (Wine takes the low word as unsigned).
        const int click = static_cast<int>(::GetDoubleClickTime());
        switch (dwDuration) {
        case TTDT_AUTOPOP: iTime = click * 10; break;
        case TTDT_RESHOW: iTime = click / 5; break;
        default: iTime = click; break;
        }
    }
    ::SendMessageW(m_hWnd, TTM_SETDELAYTIME, dwDuration, MAKELPARAM(iTime, 0));
}

int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const {
    return static_cast<int>(::SendMessageW(m_hWnd, TTM_GETDELAYTIME, dwDuration, 0));
}
