/*
 * Binds C++ window objects to system windows and turns window messages into handler calls.
 * CreateEx parks the object in per-thread state, and a CBT hook attaches it and installs
 * AfxWndProc while the system is still creating the window. From then on a message runs
 * AfxWndProc, WindowProc, OnWndMsg and the message map, and falls back to DefWindowProc when no
 * handler takes it. Notifications from a child control are first offered back to the child's own
 * object. The message being dispatched is kept per thread so that Default can replay it.
 * WM_NCDESTROY ends the binding, after which the object may be gone.
 */
#include "Wnd.h"

#include "HandleMap.h"
#include "SafeHandle.h"
#include "ScrollBar.h"
#include "WinApp.h"
#include "WndClass.h"
#include "WndMsgMap.h"

#include "Exception.h"

#include <shellapi.h>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

LRESULT CALLBACK AfxCreationHook(int code, WPARAM wParam, LPARAM lParam);

namespace afx_detail {

using WindowHandles = CHandleMapOf<CWnd, HWND, &CWnd::m_hWnd>;

CHandleMap& WindowMap() { return WindowHandles::Map(); }

namespace {

// Per-thread window state: the object waiting for the window being created, the creation hook,
// the message being dispatched, the popup menu being tracked.
struct ThreadWindowState {
    // Non-null only between HookWindowCreate and the moment the hook takes the object, so a null
    // value afterwards means the object was attached.
    CWnd* pWndInit;
    HHOOK hHook;
    // Creations can nest: a WM_CREATE handler that creates a child raises this from 1 to 2. The
    // hook stays installed until the count is back at 0.
    int nHookUsers;
    // AfxWndProc saves and restores this around each dispatch, so after a nested SendMessage the
    // outer handler finds its own message here again.
    MSG current;
    // Set on WM_INITMENUPOPUP and read by OnMeasureItem, because WM_MEASUREITEM does not say which
    // menu it is about.
    HMENU hTrackedMenu;
};
// Per thread because the hook is installed for one thread and window messages are dispatched on
// the thread that owns the window.
thread_local ThreadWindowState t_state = {};

// The IME's own windows appear while a thread's first top-level window is created.
bool IsImeWindow(HWND hWnd) {
    // A class name longer than 31 characters is cut to fit, which cannot produce a false match
    // with the two short names below.
    WCHAR name[32] = {};
    ::GetClassNameW(hWnd, name, ARRAYSIZE(name));
    return ::lstrcmpiW(name, L"IME") == 0 || ::lstrcmpiW(name, L"MSCTFIME UI") == 0;
}

// Signed coordinates of a mouse message or GetMessagePos.
int XOf(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
// The cast to short keeps the sign: a high word of 0xFFF6 gives -10, where plain HIWORD would give
// 65526. Monitors left of or above the primary one have such coordinates.
int YOf(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

// Map entries hold their handlers under one common member pointer type. This casts back to the
// real type, which the caller picks from nSig; the compiler cannot check that choice, so nSig and
// the handler's signature must agree exactly.
template <class F>
F Handler(const AFX_MSGMAP_ENTRY* e) {
    return reinterpret_cast<F>(e->pfn);
}

// Nesting depth of wait cursors, shared by CWnd::BeginWaitCursor and CWaitCursor, so the two can
// be mixed as long as each begin has its end.
int t_waitCursorCount = 0;
// Cursor that was showing when the depth went from 0 to 1. Inner levels leave it alone, since for
// them the previous cursor is normally the hourglass itself.
HCURSOR t_restoreCursor = NULL;

}  // namespace

// Must be paired with UnhookWindowCreate on the same thread. The next non-IME window created on
// this thread after the call is bound to pWnd, so nothing else should create a window between this
// call and the intended one.
void HookWindowCreate(CWnd* pWnd) {
    // Only the outermost creation installs the hook. A second one would make AfxCreationHook run
    // twice for each window.
    if (t_state.nHookUsers++ == 0)
        t_state.hHook = ::SetWindowsHookExW(WH_CBT, AfxCreationHook, NULL, ::GetCurrentThreadId());
    t_state.pWndInit = pWnd;
}

// Returns TRUE when the hook has consumed the pending object. Clearing the pointer matters when
// creation failed before the hook ran: otherwise the next window created under a hook would be
// bound to an object that is no longer waiting.
BOOL UnhookWindowCreate() {
    const BOOL attached = t_state.pWndInit == NULL;
    t_state.pWndInit = NULL;
    // The test for a positive count keeps an unmatched call from driving it below zero, after
    // which HookWindowCreate would no longer see 0 and would not install the hook.
    if (t_state.nHookUsers > 0 && --t_state.nHookUsers == 0 && t_state.hHook) {
        ::UnhookWindowsHookEx(t_state.hHook);
        t_state.hHook = NULL;
    }
    return attached;
}

// Returns one shared, modifiable table. Both callbacks start out null, and OnDrawItem and
// OnMeasureItem check for that before calling; a callback returns nonzero when it has dealt with
// the item.
OwnerDrawMenuHooks& MenuHooks() {
    static OwnerDrawMenuHooks hooks = {nullptr, nullptr};
    return hooks;
}

void SetTrackedMenu(HMENU hMenu) { t_state.hTrackedMenu = hMenu; }
HMENU GetTrackedMenu() { return t_state.hTrackedMenu; }

// A positive code enters a wait, a negative one leaves it, and zero shows the hourglass again if a
// wait is active. Two enters followed by two leaves take the count 1, 2, 1, 0, and the original
// cursor returns only at the final 0. A leave without an enter does nothing.
void DoWaitCursor(int nCode) {
    const HCURSOR wait = ::LoadCursorW(NULL, IDC_WAIT);
    if (nCode > 0) {
        // SetCursor returns the cursor it replaces, which is the only chance to learn what must be
        // put back later.
        const HCURSOR previous = ::SetCursor(wait);
        if (t_waitCursorCount++ == 0) t_restoreCursor = previous;
    } else if (nCode < 0) {
        // The arrow stands in when there was no cursor at the start of the wait, since setting a
        // null cursor would hide the pointer.
        if (t_waitCursorCount > 0 && --t_waitCursorCount == 0) {
            ::SetCursor(t_restoreCursor ? t_restoreCursor : ::LoadCursorW(NULL, IDC_ARROW));
            t_restoreCursor = NULL;
        }
    } else if (t_waitCursorCount > 0) {
        ::SetCursor(wait);
    }
}

}  // namespace afx_detail

using afx_detail::Handler;
using afx_detail::t_state;

// Runs inside CreateWindowExW, before the new window gets its first messages. Attaching here
// rather than after CreateWindowExW returns is what lets the object handle WM_NCCREATE and
// WM_CREATE itself.
LRESULT CALLBACK AfxCreationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && t_state.pWndInit) {
        const HWND hWnd = reinterpret_cast<HWND>(wParam);
        // IME windows are passed over with the object still pending, so that it is bound to the
        // window the caller asked for.
        if (!afx_detail::IsImeWindow(hWnd)) {
            CWnd* wnd = t_state.pWndInit;
            // Cleared before attaching, so that a window created from within PreSubclassWindow is
            // not bound to this object as well.
            t_state.pWndInit = NULL;
            wnd->AttachAtCreation(hWnd);
        }
    }
    return ::CallNextHookEx(t_state.hHook, code, wParam, lParam);
}

// Window procedure for all windows bound to an object. It finds the object through the permanent
// map, records the message, dispatches it and restores the previous record. Windows without a
// matching object get plain system processing.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd || wnd->m_hWnd != hWnd) return ::DefWindowProcW(hWnd, message, wParam, lParam);

    // The saved copy lives on this call's stack, so dispatches can nest to any depth and each one
    // puts back the message of the one around it.
    const MSG previous = t_state.current;
    t_state.current.hwnd = hWnd;
    t_state.current.message = message;
    t_state.current.wParam = wParam;
    t_state.current.lParam = lParam;
    AfxLockTempMaps();
    LRESULT result = 0;
    // An exception must not unwind through the system's window code: the message fails.
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        TRACE(L"AfxWndProc: layer exception in message 0x%04X\n", message);
        // These exceptions are caught by pointer and have to be released through their own Delete.
        e->Delete();
        // A result of -1 from WM_CREATE makes the system destroy the window and CreateWindowExW
        // return NULL, so an exception in OnCreate shows up as a failed creation. For other
        // messages the result is 0.
        result = message == WM_CREATE ? -1 : 0;
    } catch (...) {
        TRACE(L"AfxWndProc: exception in message 0x%04X\n", message);
        result = message == WM_CREATE ? -1 : 0;
    }
    // Done after the handlers have run, so they can still use the handle. PostNcDestroy may delete
    // the object in this call, therefore wnd must not be used below.
    if (message == WM_NCDESTROY) wnd->FinishNcDestroy();
    AfxUnlockTempMaps(FALSE);
    t_state.current = previous;
    return result;
}

// The four constants wrap special values that SetWindowPos accepts in place of a window to insert
// after. They are not real windows and are not entered in the handle map.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

// These five entries make a parent hand owner-draw and color messages back to the control that
// caused them. A derived class that handles one of them itself replaces that step, so it should
// call the CWnd version for items it does not draw.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CWnd::CWnd() noexcept : m_hWnd(NULL), m_pfnSuper(NULL) {}

// Stores the value without registering it in the map, so the destructor does not take the object
// for the owner of a window.
CWnd::CWnd(HWND hWndSpecial) noexcept : m_hWnd(hWndSpecial), m_pfnSuper(NULL) {}

// Destroys the window only if the permanent map names this object as its owner. An object that
// merely carries a handle, such as wndBottom, leaves the window alone. Handlers overridden in
// derived classes no longer run at this point, so a class that needs them during destruction must
// destroy its window earlier.
CWnd::~CWnd() {
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

HWND CWnd::GetSafeHwnd() const { return afx_detail::SafeHandleOf(this, &CWnd::m_hWnd); }

// May be given a window that has no object of its own. Code that needs the real object and its
// overrides, such as AfxWndProc, ReflectMsg and WalkPreTranslateTree, uses FromHandlePermanent and
// copes with NULL.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd) { return afx_detail::WindowHandles::FromHandle(hWnd); }

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) { return afx_detail::WindowHandles::FromHandlePermanent(hWnd); }

// Registers the pair in the map but leaves the window procedure as it is, so messages do not reach
// the object. Use SubclassWindow for that. Fails on a null handle or when the object already holds
// a window.
BOOL CWnd::Attach(HWND hWndNew) {
    if (!hWndNew || m_hWnd) return FALSE;
    afx_detail::WindowHandles::Attach(this, hWndNew);
    return TRUE;
}

HWND CWnd::Detach() { return afx_detail::WindowHandles::Detach(this); }

// Takes over an existing window: registers it, lets the class prepare in PreSubclassWindow, then
// swaps the procedure. During PreSubclassWindow m_hWnd is already valid, but messages still go to
// the old procedure.
BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    const WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // Without a previous procedure the swap has failed, so the registration is undone and the
    // object can be used again.
    if (!old) {
        Detach();
        return FALSE;
    }
    // If the window already ran AfxWndProc, m_pfnSuper stays null. Storing it would make
    // DefWindowProc call AfxWndProc, which would dispatch to the same object again without end.
    if (old != &AfxWndProc) m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    const HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), static_cast<int>(nID));
    return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

// Gives the window back its former procedure and returns the handle. The window lives on, and
// closing it becomes the caller's business.
HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd) return NULL;
    // Must precede Detach, which gives up the handle this call needs.
    if (m_pfnSuper) ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = NULL;
    return Detach();
}

// Called from the creation hook. Follows the same steps as SubclassWindow, but for a window that
// has not yet seen a message; m_pfnSuper receives the procedure of the window class, so a system
// control created through CreateEx keeps its built-in behavior.
void CWnd::AttachAtCreation(HWND hWnd) {
    Attach(hWnd);
    PreSubclassWindow();
    const WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc) m_pfnSuper = old;
}

// Last step of a window's life, run by AfxWndProc after WM_NCDESTROY. Everything that touches
// members comes before PostNcDestroy, because an override may delete the object there.
void CWnd::FinishNcDestroy() {
    const HWND h = m_hWnd;
    // The old procedure is put back only while AfxWndProc is still the installed one. If someone
    // subclassed the window later, overwriting would cut that procedure out of the chain.
    if (h && m_pfnSuper &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(h, GWLP_WNDPROC)) == &AfxWndProc) {
        ::SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    Detach();
    m_pfnSuper = NULL;
    PostNcDestroy();
}

// Creates a child window; WS_CHILD is added whatever the style. The rectangle is turned into
// position and size: left 10, top 20, right 110, bottom 70 becomes a 100 by 50 window at (10, 20).
BOOL CWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    // For a child window the system reads the menu argument as the control id, hence the cast from
    // nID. Without WS_CHILD in dwStyle the same value would be taken as a menu handle.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

// The other creation functions end here. Values go through a CREATESTRUCTW so that PreCreateWindow
// can change any of them, then CreateWindowExW runs with the hook in place. By the time it
// returns, the object has normally been attached and has handled WM_CREATE.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    // One object holds one window at a time; a second creation would lose track of the first
    // handle.
    if (m_hWnd) return FALSE;
    CREATESTRUCTW cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // No window means no WM_NCDESTROY, so the cleanup is called directly. An object that
        // deletes itself there is gone afterwards, hence the immediate return.
        PostNcDestroy();
        return FALSE;
    }
    afx_detail::HookWindowCreate(this);
    // Reads cs rather than the parameters, otherwise changes made by PreCreateWindow would be
    // lost.
    const HWND hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                                        cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    afx_detail::UnhookWindowCreate();
    // When WM_CREATE failed, WM_NCDESTROY has already detached (and PostNcDestroy may have
    // freed) the object: do not touch it.
    return hWnd != NULL;
}

BOOL CWnd::DestroyWindow() {
    const HWND h = m_hWnd;
    if (!h) return FALSE;
    // A window routed through AfxWndProc (even under a later subclasser) detaches itself at
    // WM_NCDESTROY, where PostNcDestroy may free the object; only an attached-only window is
    // detached here.
    const bool routed = m_pfnSuper != NULL;
    const BOOL destroyed = ::DestroyWindow(h);
    // The handle comparison skips the detach when the object has let go of the window, or taken
    // another one, while it was being destroyed.
    if (!routed && destroyed && m_hWnd == h) Detach();
    return destroyed;
}

// Overrides may edit cs or return FALSE to cancel the creation. They should call this version or
// supply a class name themselves, because only here is a null one replaced by the default class.
BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs) {
    if (!cs.lpszClass) cs.lpszClass = afx_detail::DefaultWndClass();
    return TRUE;
}

void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Passes the message to whatever procedure the window had before the object took over, or to the
// system if there was none.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // CallWindowProcW is required instead of a direct call, since the stored value may be a
    // special handle that also converts between ANSI and Unicode procedures.
    if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg) { return FALSE; }

// Splits WM_COMMAND into id and notification code. A control gets the first chance through
// reflection, and if its object handles the command, the parent's handlers are not called.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    const HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (hWndCtrl) {
        if (ReflectMsg(hWndCtrl, WM_COMMAND, wParam, lParam, NULL)) return TRUE;
    } else {
        // Menus, accelerators and posted commands reach their handler whatever the state of a
        // control with the same id.
        nCode = CN_COMMAND;
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

// Offers the notification to the sending control first, then routes it by the sender's id. Both
// words of the routed code are used: NM_CLICK (-2) has the low word 0xFFFE, and with WM_NOTIFY
// (0x4E) in the high word it becomes 0x004EFFFE, which cannot collide with a WM_COMMAND code.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    if (ReflectMsg(header->hwndFrom, WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
    // Lives on this stack frame, so a handler must not keep a pointer to it. The handler's answer
    // travels back through pResult.
    AFX_NOTIFY notify = {pResult, header};
    return OnCmdMsg(static_cast<UINT>(header->idFrom), MAKELONG(LOWORD(header->code), WM_NOTIFY), &notify, NULL);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Runs in the control's object and re-issues the parent's message in a reflected form, shifted by
// WM_REFLECT_BASE so that it is not mistaken for a message sent to the control itself. Returns
// TRUE when the control handled it, which stops the parent's own processing.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT ignored = 0;
    if (!pResult) pResult = &ignored;
    switch (message) {
    case WM_COMMAND:
        // The id is 0 because the control is handling its own notification and needs no id to tell
        // senders apart.
        return OnCmdMsg(0, MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), NULL, NULL);
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify = {pResult, header};
        return OnCmdMsg(0, MAKELONG(LOWORD(header->code), WM_REFLECT_BASE + WM_NOTIFY), &notify, NULL);
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
        // The owner-draw messages keep both parameters and only the number changes, so the map
        // lookup picks the control's own handler.
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // Packs device context and control type into one struct, as the handler needs both. The
        // type is the distance from the first message of the range: WM_CTLCOLORSTATIC (0x138)
        // minus WM_CTLCOLORMSGBOX (0x132) gives 6, which is CTLCOLOR_STATIC.
        AFX_CTLCOLOR ctl = {m_hWnd, reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
        *pResult = 0;
        // A NULL brush leaves the message to the parent.
        return OnWndMsg(WM_REFLECT_BASE + AFX_WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&ctl), pResult) &&
               *pResult != 0;
    }
    default:
        return FALSE;
    }
}

// Only a child with a permanent object can answer; for others the result is FALSE and the parent
// carries on. A caller without interest in the result may pass NULL, and the child still gets a
// valid pointer.
BOOL CWnd::ReflectMsg(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child) return FALSE;
    LRESULT ignored = 0;
    return child->OnChildNotify(message, wParam, lParam, pResult ? pResult : &ignored);
}

// Reflects the message now being dispatched on this thread, so it makes sense only from inside a
// handler.
BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    const MSG& m = t_state.current;
    return ReflectMsg(hWndChild, m.message, m.wParam, m.lParam, pResult);
}

// Looks up the handler for a message, unpacks wParam and lParam as its signature demands and calls
// it. FALSE means that nobody handled the message and the caller should do the default processing;
// pResult is then left as it was by this function. Handlers returning void yield 0 unless their
// case sets something else.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        if (pResult) *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // OnNotify reads through the header at once, so a null one is turned away here as
        // unhandled.
        if (!header || !OnNotify(wParam, lParam, &result)) return FALSE;
        if (pResult) *pResult = result;
        return TRUE;
    }
    // Recorded before the lookup, so it works even when the class has no handler for this message.
    if (message == WM_INITMENUPOPUP) afx_detail::SetTrackedMenu(reinterpret_cast<HMENU>(wParam));

    // The seven color messages have consecutive numbers and share one map entry. The original
    // number stays in message, from which the control type is worked out below.
    const UINT lookup = (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? AFX_WM_CTLCOLOR : message;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(lookup);
    if (!e) return FALSE;

    // Built for each message but meaningful only where lParam carries a position; the cases that
    // pass it on are the mouse signatures.
    const CPoint point(lParam);
    // A new signature needs a case here whose cast repeats the handler's parameter list. Arguments
    // that do not match would be read wrongly at run time without any compile error.
    switch (e->nSig) {
    case AfxSig_v_v:
        (this->*e->pfn)();
        break;
    case AfxSig_b_v:
        result = (this->*Handler<BOOL (CCmdTarget::*)()>(e))();
        break;
    case AfxSig_u_v:
        result = (this->*Handler<UINT (CCmdTarget::*)()>(e))();
        break;
    case AfxSig_v_b:
        (this->*Handler<void (CCmdTarget::*)(BOOL)>(e))(static_cast<BOOL>(wParam));
        break;
    case AfxSig_v_ptr:
        (this->*Handler<void (CCmdTarget::*)(UINT_PTR)>(e))(static_cast<UINT_PTR>(wParam));
        break;
    // Positions are signed, so a window at -10 is reported as -10.
    case AfxSig_v_i_i:
        (this->*Handler<void (CCmdTarget::*)(int, int)>(e))(afx_detail::XOf(lParam), afx_detail::YOf(lParam));
        break;
    // Here the words stay unsigned because they are sizes: a width of 40000 arrives as 40000,
    // while a signed reading would give -25536.
    case AfxSig_v_u_i_i:
        (this->*Handler<void (CCmdTarget::*)(UINT, int, int)>(e))(static_cast<UINT>(wParam), LOWORD(lParam),
                                                                  HIWORD(lParam));
        break;
    case AfxSig_v_b_u:
        (this->*Handler<void (CCmdTarget::*)(BOOL, UINT)>(e))(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        break;
    case AfxSig_v_u_u_u:
        (this->*Handler<void (CCmdTarget::*)(UINT, UINT, UINT)>(e))(static_cast<UINT>(wParam), LOWORD(lParam),
                                                                    HIWORD(lParam));
        break;
    case AfxSig_v_u_pt:
        (this->*Handler<void (CCmdTarget::*)(UINT, CPoint)>(e))(static_cast<UINT>(wParam), point);
        break;
    // The wheel distance sits in the high word and is signed: 0xFF88 means -120, one notch towards
    // the user. The low word holds the key flags.
    case AfxSig_b_u_s_pt:
        result = (this->*Handler<BOOL (CCmdTarget::*)(UINT, short, CPoint)>(e))(
            LOWORD(wParam), static_cast<short>(HIWORD(wParam)), point);
        break;
    case AfxSig_i_W_u_u:
        result = (this->*Handler<int (CCmdTarget::*)(CWnd*, UINT, UINT)>(e))(
            FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_b_W_u_u:
        result = (this->*Handler<BOOL (CCmdTarget::*)(CWnd*, UINT, UINT)>(e))(
            FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_v_W:
        (this->*Handler<void (CCmdTarget::*)(CWnd*)>(e))(FromHandle(reinterpret_cast<HWND>(wParam)));
        break;
    case AfxSig_b_D:
        result = (this->*Handler<BOOL (CCmdTarget::*)(CDC*)>(e))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        break;
    // Uses the original message number, since the lookup value is the same for all seven control
    // types.
    case AfxSig_hbr_D_W_u:
        result = reinterpret_cast<LRESULT>((this->*Handler<HBRUSH (CCmdTarget::*)(CDC*, CWnd*, UINT)>(e))(
            CDC::FromHandle(reinterpret_cast<HDC>(wParam)), FromHandle(reinterpret_cast<HWND>(lParam)),
            message - WM_CTLCOLORMSGBOX));
        break;
    // The low word is the scroll code and the high word the position. Being 16 bits wide, the
    // position cannot exceed 65535; longer ranges have to be read with GetScrollInfo.
    case AfxSig_v_u_u_Scroll:
        (this->*Handler<void (CCmdTarget::*)(UINT, UINT, CScrollBar*)>(e))(
            LOWORD(wParam), HIWORD(wParam), static_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
        break;
    case AfxSig_v_u_l:
        (this->*Handler<void (CCmdTarget::*)(UINT, LPARAM)>(e))(static_cast<UINT>(wParam), lParam);
        break;
    case AfxSig_b_u_ptr:
        result = (this->*Handler<BOOL (CCmdTarget::*)(UINT, DWORD_PTR)>(e))(static_cast<UINT>(wParam),
                                                                           static_cast<DWORD_PTR>(lParam));
        break;
    case AfxSig_u_u_l:
        result = (this->*Handler<UINT (CCmdTarget::*)(UINT, LPARAM)>(e))(static_cast<UINT>(wParam), lParam);
        break;
    case AfxSig_b_W_COPYDATA:
        result = (this->*Handler<BOOL (CCmdTarget::*)(CWnd*, COPYDATASTRUCT*)>(e))(
            FromHandle(reinterpret_cast<HWND>(wParam)), reinterpret_cast<COPYDATASTRUCT*>(lParam));
        break;
    case AfxSig_i_CREATE:
        result = (this->*Handler<int (CCmdTarget::*)(LPCREATESTRUCTW)>(e))(reinterpret_cast<LPCREATESTRUCTW>(lParam));
        break;
    // The handler returns void, so TRUE is set here to tell the sender that the owner-draw request
    // was processed. The measure and delete cases do the same.
    case AfxSig_v_i_DRAW:
        (this->*Handler<void (CCmdTarget::*)(int, LPDRAWITEMSTRUCT)>(e))(static_cast<int>(wParam),
                                                                         reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        result = TRUE;
        break;
    case AfxSig_v_i_MEASURE:
        (this->*Handler<void (CCmdTarget::*)(int, LPMEASUREITEMSTRUCT)>(e))(
            static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        result = TRUE;
        break;
    // The handler's own value is the answer, since it decides the sort order of the two items.
    case AfxSig_i_i_COMPARE:
        result = (this->*Handler<int (CCmdTarget::*)(int, LPCOMPAREITEMSTRUCT)>(e))(
            static_cast<int>(wParam), reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        break;
    case AfxSig_v_i_DELETE:
        (this->*Handler<void (CCmdTarget::*)(int, LPDELETEITEMSTRUCT)>(e))(static_cast<int>(wParam),
                                                                           reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        result = TRUE;
        break;
    case AfxSig_l_w_l:
        result = (this->*Handler<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(e))(wParam, lParam);
        break;
    // This and the next three forms take only the struct and drop the control id in wParam, unlike
    // the forms with a leading int.
    case AfxSig_v_DRAW:
        (this->*Handler<void (CCmdTarget::*)(LPDRAWITEMSTRUCT)>(e))(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        result = TRUE;
        break;
    case AfxSig_v_MEASURE:
        (this->*Handler<void (CCmdTarget::*)(LPMEASUREITEMSTRUCT)>(e))(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        result = TRUE;
        break;
    case AfxSig_i_COMPARE:
        result = (this->*Handler<int (CCmdTarget::*)(LPCOMPAREITEMSTRUCT)>(e))(
            reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        break;
    case AfxSig_v_DELETE:
        (this->*Handler<void (CCmdTarget::*)(LPDELETEITEMSTRUCT)>(e))(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        result = TRUE;
        break;
    // lParam points to the AFX_CTLCOLOR that ReflectChildNotify built on its stack, so it is valid
    // only during this call.
    case AfxSig_hbr_D_u: {
        const AFX_CTLCOLOR* ctl = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);
        result = reinterpret_cast<LRESULT>((this->*Handler<HBRUSH (CCmdTarget::*)(CDC*, UINT)>(e))(
            CDC::FromHandle(ctl->hDC), ctl->nCtlType));
        break;
    }
    // A signature not listed counts as unhandled, and the message gets its default processing.
    default:
        return FALSE;
    }
    if (pResult) *pResult = result;
    return TRUE;
}

// Replays the current message with the parameters it arrived with, so values a handler changed in
// its own arguments have no effect. Call it only while this object is handling a message;
// elsewhere the record is empty or belongs to another dispatch.
LRESULT CWnd::Default() {
    const MSG& m = t_state.current;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// Position and time are filled in on request, as AfxWndProc does not record them. The pointer
// refers to the thread's own record, which later dispatches overwrite, so copy the struct to keep
// it.
const MSG* PASCAL CWnd::GetCurrentMessage() {
    const DWORD pos = ::GetMessagePos();
    t_state.current.pt.x = afx_detail::XOf(pos);
    t_state.current.pt.y = afx_detail::YOf(pos);
    t_state.current.time = static_cast<DWORD>(::GetMessageTime());
    return &t_state.current;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessageW(m_hWnd, nID, message, wParam, lParam);
}

// Gives each window object from the message's target upwards a chance to consume the message
// before it is dispatched; the first TRUE ends the walk.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        CWnd* wnd = FromHandlePermanent(h);
        if (wnd && wnd->PreTranslateMessage(pMsg)) return TRUE;
        // Tested after the call, so the stop window itself still gets its turn. With a null
        // hWndStop the walk goes on until no parent is left.
        if (h == hWndStop) break;
    }
    return FALSE;
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// The insert-after argument can be a sibling window or one of the constants such as wndTopMost.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, pWndInsertAfter->GetSafeHwnd(), x, y, cx, cy, nFlags);
}

void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
// A RECT is laid out as two POINTs, so both corners are converted in one call. Passing NULL for a
// window stands for the screen.
void CWnd::ClientToScreen(LPRECT lpRect) const { ::MapWindowPoints(m_hWnd, NULL, reinterpret_cast<LPPOINT>(lpRect), 2); }
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPRECT lpRect) const { ::MapWindowPoints(NULL, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2); }

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
    ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
    ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), lpPoint, nCount);
}

// Centers a child in its parent's client area, and any other window over its owner or, without a
// usable owner, in the monitor's work area. The arithmetic is done in screen coordinates in both
// cases.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    CRect window;
    GetWindowRect(&window);
    CRect area;
    CRect limit;
    if (GetStyle() & WS_CHILD) {
        const HWND parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &area);
        limit = area;
        ::MapWindowPoints(parent, NULL, reinterpret_cast<LPPOINT>(&area), 2);
    } else {
        // The structure size must be filled in first, or GetMonitorInfoW fails.
        MONITORINFO monitor = {sizeof(monitor)};
        ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
        limit = monitor.rcWork;
        HWND owner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
        // A hidden owner gives the user no point of reference and a minimized one has no useful
        // rectangle, so both are treated as no owner.
        if (owner && (!::IsWindowVisible(owner) || ::IsIconic(owner))) owner = NULL;
        if (owner) ::GetWindowRect(owner, &area);
        else area = limit;
    }
    // With an owner from 1500 to 1900 and a window 800 wide, x is 1700 - 400 = 1300.
    int x = (area.left + area.right) / 2 - window.Width() / 2;
    int y = (area.top + area.bottom) / 2 - window.Height() / 2;
    if (GetStyle() & WS_CHILD) {
        CPoint topLeft(x, y);
        ::ScreenToClient(::GetParent(m_hWnd), &topLeft);
        x = topLeft.x;
        y = topLeft.y;
    } else {
        // Keep the window on its monitor's work area.
        if (x + window.Width() > limit.right) x = limit.right - window.Width();
        if (y + window.Height() > limit.bottom) y = limit.bottom - window.Height();
        if (x < limit.left) x = limit.left;
        if (y < limit.top) y = limit.top;
    }
    ::SetWindowPos(m_hWnd, NULL, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw) { return ::SetWindowRgn(m_hWnd, hRgn, bRedraw); }
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) { ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow); }

// Overwrites size and mask in the caller's struct; only the fields selected by nMask are filled.
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) {
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }

namespace {

// Removes bits first and adds afterwards, so a bit named in both ends up set: style 0110 with 0010
// removed and 0001 added becomes 0101. FALSE means that nothing needed changing, and then the
// window is not touched.
BOOL ModifyWindowLong(HWND hWnd, int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(hWnd, index));
    const DWORD changed = (style & ~dwRemove) | dwAdd;
    if (style == changed) return FALSE;
    ::SetWindowLongW(hWnd, index, static_cast<LONG>(changed));
    // The system caches the frame, so a change to border or caption bits shows only when
    // SWP_FRAMECHANGED is passed here. Moving, sizing, reordering and activating are masked out.
    if (nFlags)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyWindowLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyWindowLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

// While redraw is off, changes are not painted. After turning it on again, invalidate the window
// so that it shows them.
void CWnd::SetRedraw(BOOL bRedraw) { ::SendMessageW(m_hWnd, WM_SETREDRAW, bRedraw, 0); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, NULL, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, static_cast<HRGN>(prgnUpdate->GetSafeHandle()), flags);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont->GetSafeHandle()), bRedraw);
}

// A window using the system font answers WM_GETFONT with a null handle.
CFont* CWnd::GetFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
}

void CWnd::SetWindowText(LPCWSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString); }

int CWnd::GetWindowText(LPWSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowTextW(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const {
    // The reported length leaves out the terminator, hence the + 1 below, and can be larger than
    // the real text. ReleaseBuffer then sets the string's length from the terminator actually
    // written.
    const int length = ::GetWindowTextLengthW(m_hWnd);
    ::GetWindowTextW(m_hWnd, rString.GetBuffer(length), length + 1);
    rString.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
// Returns the previous id.
int CWnd::SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLongPtrW(m_hWnd, GWLP_ID, nID)); }

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* PASCAL CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* PASCAL CWnd::GetCapture() { return FromHandle(::GetCapture()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* PASCAL CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
void CWnd::DragAcceptFiles(BOOL bAccept) { ::DragAcceptFiles(m_hWnd, bAccept); }

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

// Falls back to the parent, since child windows have no owner.
CWnd* CWnd::GetOwner() const {
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
void CWnd::SetDlgItemText(int nID, LPCWSTR lpszString) { ::SetDlgItemTextW(m_hWnd, nID, lpszString); }
CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }

// Climbs by parent for child windows and by owner for the others until neither exists, so a
// control in an owned dialog leads to the main window behind it. A window without either is its
// own result.
CWnd* CWnd::GetTopLevelParent() const {
    if (!m_hWnd) return NULL;
    HWND top = m_hWnd;
    for (;;) {
        const HWND up = (::GetWindowLongW(top, GWL_STYLE) & WS_CHILD) ? ::GetParent(top) : ::GetWindow(top, GW_OWNER);
        if (!up) break;
        top = up;
    }
    return FromHandle(top);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

// Each device context obtained here has to be given back through ReleaseDC on the same window.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, pDC->GetSafeHdc()); }

int CWnd::MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType) {
    return ::MessageBoxW(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}

void CWnd::BeginWaitCursor() { afx_detail::DoWaitCursor(1); }
void CWnd::EndWaitCursor() { afx_detail::DoWaitCursor(-1); }

// Ties the wait to a scope: the destructor ends it on an early return or an exception too.
CWaitCursor::CWaitCursor() { afx_detail::DoWaitCursor(1); }
CWaitCursor::~CWaitCursor() { afx_detail::DoWaitCursor(-1); }
// For use after something else, such as a message box, has changed the cursor during the wait.
// Leaves the nesting depth alone.
void CWaitCursor::Restore() { afx_detail::DoWaitCursor(0); }

// The handlers from here to OnCopyData are what an override calls for standard behavior. They
// ignore their arguments because Default replays the recorded message, and those with a return
// value pass its result on in the handler's type.
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcPaint() { Default(); }
int CWnd::OnCreate(LPCREATESTRUCTW) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnDisplayChange(UINT, int, int) { Default(); }
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) { return static_cast<BOOL>(Default()); }
UINT CWnd::OnPowerBroadcast(UINT, LPARAM) { return static_cast<UINT>(Default()); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }

// Lets the control choose its own brush first. The message number is rebuilt from the control
// type, undoing the subtraction in OnWndMsg: 6 gives WM_CTLCOLORSTATIC again. A control that
// returns no brush leaves the choice to the default processing.
HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    LRESULT brush = 0;
    if (pWnd && ReflectMsg(pWnd->m_hWnd, WM_CTLCOLORMSGBOX + nCtlColor, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()),
                           reinterpret_cast<LPARAM>(pWnd->m_hWnd), &brush))
        return reinterpret_cast<HBRUSH>(brush);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // For menu items hwndItem holds a menu handle rather than a window, so there is no control to
    // reflect to and the registered callback is asked instead.
    if (lpDrawItemStruct->CtlType == ODT_MENU) {
        const afx_detail::OwnerDrawMenuHooks& hooks = afx_detail::MenuHooks();
        if (hooks.pfnDrawItem && hooks.pfnDrawItem(lpDrawItemStruct)) return;
    } else if (ReflectMsg(lpDrawItemStruct->hwndItem, WM_DRAWITEM, static_cast<WPARAM>(nIDCtl),
                          reinterpret_cast<LPARAM>(lpDrawItemStruct), NULL)) {
        return;
    }
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        const afx_detail::OwnerDrawMenuHooks& hooks = afx_detail::MenuHooks();
        if (hooks.pfnMeasureItem && hooks.pfnMeasureItem(afx_detail::GetTrackedMenu(), lpMeasureItemStruct)) return;
    } else if (ReflectMsg(::GetDlgItem(m_hWnd, static_cast<int>(lpMeasureItemStruct->CtlID)), WM_MEASUREITEM,
                          static_cast<WPARAM>(nIDCtl), reinterpret_cast<LPARAM>(lpMeasureItemStruct), NULL)) {
        return;
    }
    Default();
}

// The control's handler answers through result, which is passed back as the order of the two
// items.
int CWnd::OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct) {
    LRESULT result = 0;
    if (ReflectMsg(lpCompareItemStruct->hwndItem, WM_COMPAREITEM, static_cast<WPARAM>(nIDCtl),
                   reinterpret_cast<LPARAM>(lpCompareItemStruct), &result))
        return static_cast<int>(result);
    return static_cast<int>(Default());
}

// Gives the control the chance to free data it attached to the item being removed.
void CWnd::OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct) {
    if (ReflectMsg(lpDeleteItemStruct->hwndItem, WM_DELETEITEM, static_cast<WPARAM>(nIDCtl),
                   reinterpret_cast<LPARAM>(lpDeleteItemStruct), NULL))
        return;
    Default();
}
