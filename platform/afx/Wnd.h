// CWnd: a window and its C++ object.
// - Windows created by Create/CreateEx, attached or subclassed are in the permanent handle map
//   until WM_NCDESTROY; FromHandle, GetDlgItem, GetParent, GetFocus... return that very object.
//   Other windows get a temporary wrapper that never destroys its window and lives until the
//   module unloads.
// - A window being created is attached (and PreSubclassWindow runs) before its first message,
//   through a creation hook that chains to every other WH_CBT hook.
// - Every message goes to WindowProc, whose default tries the message maps (derived first) and
//   then DefWindowProc (the window's original procedure).
// - WM_COMMAND and WM_NOTIFY are first offered to the control itself (reflection), and so are
//   WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM, WM_DELETEITEM and WM_CTLCOLOR* in CWnd's own
//   handlers for them. Owner-drawn menu items go to the menu's object.
// - At WM_NCDESTROY the object leaves the map, m_hWnd becomes NULL, then PostNcDestroy runs
//   (which does nothing for CWnd: owners delete their windows).
#pragma once

#include "AfxString.h"
#include "CmdTarget.h"
#include "DC.h"
#include "Font.h"
#include "Rect.h"
#include "Rgn.h"

// winuser.h's two-argument macro would swallow the member of that name (use ::GetWindow).
#undef GetNextWindow

class CMenu;
class CScrollBar;
class CDataExchange;
struct CCreateContext;

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd() noexcept;
    // Destroys the window the object still owns.
    ~CWnd() override;

    // Identity and lifetime
    operator HWND() const noexcept { return m_hWnd; }
    // NULL when called on a NULL pointer.
    HWND GetSafeHwnd() const;
    static CWnd* PASCAL FromHandle(HWND hWnd);
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    // Makes the object the window's permanent one without routing its messages.
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Attach, PreSubclassWindow, then the window's messages come here; unhandled ones go on to
    // its original procedure.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // A child window (WS_CHILD is added); a NULL class means the layer's default child class.
    virtual BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x,
                          int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = NULL);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
    virtual BOOL DestroyWindow();
    // May change the creation values; FALSE cancels the creation. Fills in the default class.
    virtual BOOL PreCreateWindow(CREATESTRUCTW& cs);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();

    // Messages
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A message about this control, sent by its parent: TRUE when the control handled it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // The current message, handled by DefWindowProc.
    LRESULT Default();
    static const MSG* PASCAL GetCurrentMessage();
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Offers the current message to the child's object (OnChildNotify).
    static BOOL PASCAL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = NULL);
    // Dispatches a message from the parent as the reflected entries of this control's map.
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // PreTranslateMessage of pMsg's window and each parent with an object, up to hWndStop (or
    // the top); TRUE as soon as one returns TRUE.
    static BOOL PASCAL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

    // Placement
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    // A child in its parent's client area; otherwise over the alternate owner, the owner, or
    // the work area of the window's monitor when there is none.
    void CenterWindow(CWnd* pAlternateOwner = NULL);
    void BringWindowToTop();
    int SetWindowRgn(HRGN hRgn, BOOL bRedraw);
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);

    // State and painting
    // TRUE when the window was visible before.
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    // TRUE when the window was disabled before.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    // FALSE when nothing changed. Non-zero nFlags also call SetWindowPos with them plus
    // SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    void SetRedraw(BOOL bRedraw = TRUE);
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = NULL, CRgn* prgnUpdate = NULL,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    // Only sends WM_SETFONT: the caller keeps the font alive.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    // A wrapper of WM_GETFONT's handle (NULL for the system font).
    CFont* GetFont() const;
    void SetWindowText(LPCWSTR lpszString);
    int GetWindowText(LPWSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    int GetDlgCtrlID() const;
    // The previous id.
    int SetDlgCtrlID(int nID);

    // Focus and input
    // The window that had the focus before (NULL when none).
    CWnd* SetFocus();
    static CWnd* PASCAL GetFocus();
    CWnd* SetCapture();
    static CWnd* PASCAL GetCapture();
    BOOL SetForegroundWindow();
    static CWnd* PASCAL GetActiveWindow();
    void DragAcceptFiles(BOOL bAccept = TRUE);

    // Relations
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetDlgItem(int nID) const;
    // The text of child nID (nothing without one).
    void SetDlgItemText(int nID, LPCWSTR lpszString);
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
    CWnd* GetTopLevelParent() const;
    // A temporary wrapper of the window menu; bRevert puts the default one back (NULL).
    CMenu* GetSystemMenu(BOOL bRevert) const;

    // Timers and DCs
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = NULL);
    BOOL KillTimer(UINT_PTR nIDEvent);
    // A temporary CDC of GetDC; give it back with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);

    // UI helpers
    // A NULL caption means the app name.
    int MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption = NULL, UINT nType = MB_OK);
    void BeginWaitCursor();
    void EndWaitCursor();
    // Runs DoDataExchange with a fresh CDataExchange: bSaveAndValidate TRUE reads the controls
    // into the members, FALSE shows the members in the controls (DataExchange.h).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // Handlers with the default handling (Default(), or reflection for the owner-draw and
    // colour messages).
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcPaint();
    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseLeave();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnDisplayChange(UINT nImageDepth, int cxScreen, int cyScreen);
    afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
    afx_msg UINT OnPowerBroadcast(UINT nPowerEvent, LPARAM nEventData);
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg int OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    afx_msg void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct);

    HWND m_hWnd;

protected:
    WNDPROC m_pfnSuper;   // the window's own procedure, where unhandled messages go

    DECLARE_MESSAGE_MAP()

private:
    explicit CWnd(HWND hWndSpecial) noexcept;   // wndTop and friends
    static BOOL ReflectMsg(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    void AttachAtCreation(HWND hWnd);
    void FinishNcDestroy();

    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK AfxCreationHook(int, WPARAM, LPARAM);
};

// The window procedure of every window with an object.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// A scope that shows the wait cursor.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};

// What a reflected WM_CTLCOLOR* carries to the control.
struct AFX_CTLCOLOR {
    HWND hWnd;
    HDC hDC;
    UINT nCtlType;
};

namespace afx_detail {

// The next window this thread creates is attached to pWnd before its first message (the
// dialog classes use this around CreateDialogIndirect).
void HookWindowCreate(CWnd* pWnd);
// Ends the hook; FALSE when no window was attached.
BOOL UnhookWindowCreate();

// Owner-drawn menu items: the menu class installs these, so WM_DRAWITEM reaches the menu
// object of hwndItem and WM_MEASUREITEM the object of the popup being tracked.
struct OwnerDrawMenuHooks {
    BOOL (*pfnDrawItem)(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL (*pfnMeasureItem)(HMENU hTrackedPopup, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
};
OwnerDrawMenuHooks& MenuHooks();
// The popup last opened on this thread (TrackPopupMenu or WM_INITMENUPOPUP).
void SetTrackedMenu(HMENU hMenu);
HMENU GetTrackedMenu();

void DoWaitCursor(int nCode);   // 1 begin, -1 end, 0 restore

}  // namespace afx_detail
