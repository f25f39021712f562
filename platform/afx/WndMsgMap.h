// Message-map entries for window messages, with MFC's handler names and signatures. Each entry
// names the handler of the class being mapped (its own or an inherited CWnd default).
#pragma once

#include "CmdTarget.h"

// Builds one map element: the message, three zeros for fields a window message does not use, the
// signature code and the handler. The signature must describe the same parameters and result as
// type, since it decides how wParam and lParam are unpacked, and nothing here checks one against
// the other. Commas inside type are harmless because they sit within parentheses, and the closing
// comma lets entries follow one another without separators.
#define AFX_WM_ENTRY_(message, sig, type, member) \
    {(UINT)(message), 0, 0, 0, sig, AFX_MSG_HANDLER_(type, member)},

#define ON_WM_PAINT() AFX_WM_ENTRY_(WM_PAINT, AfxSig_v_v, void (ThisClass::*)(), OnPaint)
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY_(WM_ERASEBKGND, AfxSig_b_D, BOOL (ThisClass::*)(CDC*), OnEraseBkgnd)
#define ON_WM_NCPAINT() AFX_WM_ENTRY_(WM_NCPAINT, AfxSig_v_v, void (ThisClass::*)(), OnNcPaint)
// The result matters: -1 from the handler makes the window's creation fail, 0 lets it go on.
#define ON_WM_CREATE() AFX_WM_ENTRY_(WM_CREATE, AfxSig_i_CREATE, int (ThisClass::*)(LPCREATESTRUCTW), OnCreate)
#define ON_WM_DESTROY() AFX_WM_ENTRY_(WM_DESTROY, AfxSig_v_v, void (ThisClass::*)(), OnDestroy)
#define ON_WM_NCDESTROY() AFX_WM_ENTRY_(WM_NCDESTROY, AfxSig_v_v, void (ThisClass::*)(), OnNcDestroy)
#define ON_WM_CLOSE() AFX_WM_ENTRY_(WM_CLOSE, AfxSig_v_v, void (ThisClass::*)(), OnClose)
#define ON_WM_SIZE() AFX_WM_ENTRY_(WM_SIZE, AfxSig_v_u_i_i, void (ThisClass::*)(UINT, int, int), OnSize)
// The coordinates are signed, as a window left of or above the primary monitor has negative ones.
#define ON_WM_MOVE() AFX_WM_ENTRY_(WM_MOVE, AfxSig_v_i_i, void (ThisClass::*)(int, int), OnMove)
#define ON_WM_SHOWWINDOW() AFX_WM_ENTRY_(WM_SHOWWINDOW, AfxSig_v_b_u, void (ThisClass::*)(BOOL, UINT), OnShowWindow)
// The timer id is pointer-sized, so an id made from an address survives in 64-bit builds.
#define ON_WM_TIMER() AFX_WM_ENTRY_(WM_TIMER, AfxSig_v_ptr, void (ThisClass::*)(UINT_PTR), OnTimer)

// Shared by the button and move messages, which all carry key flags and a point in client
// coordinates.
#define AFX_WM_MOUSE_(message, member) \
    AFX_WM_ENTRY_(message, AfxSig_v_u_pt, void (ThisClass::*)(UINT, CPoint), member)
#define ON_WM_LBUTTONDOWN() AFX_WM_MOUSE_(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_MOUSE_(WM_LBUTTONUP, OnLButtonUp)
// Arrives only for window classes with CS_DBLCLKS; without it the second press is another
// WM_LBUTTONDOWN.
#define ON_WM_LBUTTONDBLCLK() AFX_WM_MOUSE_(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM_MOUSE_(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_MOUSE_(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEMOVE() AFX_WM_MOUSE_(WM_MOUSEMOVE, OnMouseMove)
// Needs its own signature: the wheel delta is signed (120 for one notch forward, -120 for one
// back), there is a result, and the point is in screen coordinates.
#define ON_WM_MOUSEWHEEL() \
    AFX_WM_ENTRY_(WM_MOUSEWHEEL, AfxSig_b_u_s_pt, BOOL (ThisClass::*)(UINT, short, CPoint), OnMouseWheel)
// Windows posts this only after a TrackMouseEvent request with TME_LEAVE, and each one ends that
// request, so a handler must ask again.
#define ON_WM_MOUSELEAVE() AFX_WM_ENTRY_(WM_MOUSELEAVE, AfxSig_v_v, void (ThisClass::*)(), OnMouseLeave)
#define ON_WM_MOUSEACTIVATE() \
    AFX_WM_ENTRY_(WM_MOUSEACTIVATE, AfxSig_i_W_u_u, int (ThisClass::*)(CWnd*, UINT, UINT), OnMouseActivate)

// The repeat count and the flags both come from lParam, as its low and high words.
#define AFX_WM_KEY_(message, member) \
    AFX_WM_ENTRY_(message, AfxSig_v_u_u_u, void (ThisClass::*)(UINT, UINT, UINT), member)
#define ON_WM_KEYDOWN() AFX_WM_KEY_(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_WM_KEY_(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_WM_KEY_(WM_CHAR, OnChar)
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY_(WM_GETDLGCODE, AfxSig_u_v, UINT (ThisClass::*)(), OnGetDlgCode)
// The window passed is the one losing the focus here, but the one gaining it in the WM_KILLFOCUS
// entry; either can be NULL.
#define ON_WM_SETFOCUS() AFX_WM_ENTRY_(WM_SETFOCUS, AfxSig_v_W, void (ThisClass::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY_(WM_KILLFOCUS, AfxSig_v_W, void (ThisClass::*)(CWnd*), OnKillFocus)
// TRUE from the handler stops further processing, so the default does not replace the cursor it
// has set.
#define ON_WM_SETCURSOR() \
    AFX_WM_ENTRY_(WM_SETCURSOR, AfxSig_b_W_u_u, BOOL (ThisClass::*)(CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_ENABLE() AFX_WM_ENTRY_(WM_ENABLE, AfxSig_v_b, void (ThisClass::*)(BOOL), OnEnable)

// One entry for every WM_CTLCOLOR* message; nCtlColor is CTLCOLOR_MSGBOX ... CTLCOLOR_STATIC.
#define ON_WM_CTLCOLOR() \
    AFX_WM_ENTRY_(AFX_WM_CTLCOLOR, AfxSig_hbr_D_W_u, HBRUSH (ThisClass::*)(CDC*, CWnd*, UINT), OnCtlColor)
// The scroll bar pointer is for a scroll bar control; the window's own bar sends no handle in
// lParam.
#define ON_WM_HSCROLL() \
    AFX_WM_ENTRY_(WM_HSCROLL, AfxSig_v_u_u_Scroll, void (ThisClass::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() \
    AFX_WM_ENTRY_(WM_VSCROLL, AfxSig_v_u_u_Scroll, void (ThisClass::*)(UINT, UINT, CScrollBar*), OnVScroll)
// Windows uses the low four bits of the command itself, so mask them before comparing: 0xF012 &
// 0xFFF0 gives 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND() AFX_WM_ENTRY_(WM_SYSCOMMAND, AfxSig_v_u_l, void (ThisClass::*)(UINT, LPARAM), OnSysCommand)
#define ON_WM_DISPLAYCHANGE() \
    AFX_WM_ENTRY_(WM_DISPLAYCHANGE, AfxSig_v_u_i_i, void (ThisClass::*)(UINT, int, int), OnDisplayChange)
#define ON_WM_DEVICECHANGE() \
    AFX_WM_ENTRY_(WM_DEVICECHANGE, AfxSig_b_u_ptr, BOOL (ThisClass::*)(UINT, DWORD_PTR), OnDeviceChange)
#define ON_WM_POWERBROADCAST() \
    AFX_WM_ENTRY_(WM_POWERBROADCAST, AfxSig_u_u_l, UINT (ThisClass::*)(UINT, LPARAM), OnPowerBroadcast)
// The data belongs to the sender and is valid only while the message is handled, so copy what must
// outlast it.
#define ON_WM_COPYDATA() \
    AFX_WM_ENTRY_(WM_COPYDATA, AfxSig_b_W_COPYDATA, BOOL (ThisClass::*)(CWnd*, COPYDATASTRUCT*), OnCopyData)
// Owner-draw entries for the parent take the control id first, as one parent may serve several
// controls; the reflected ones further down drop it.
#define ON_WM_DRAWITEM() \
    AFX_WM_ENTRY_(WM_DRAWITEM, AfxSig_v_i_DRAW, void (ThisClass::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_MEASUREITEM() \
    AFX_WM_ENTRY_(WM_MEASUREITEM, AfxSig_v_i_MEASURE, void (ThisClass::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_COMPAREITEM() \
    AFX_WM_ENTRY_(WM_COMPAREITEM, AfxSig_i_i_COMPARE, int (ThisClass::*)(int, LPCOMPAREITEMSTRUCT), OnCompareItem)
#define ON_WM_DELETEITEM() \
    AFX_WM_ENTRY_(WM_DELETEITEM, AfxSig_v_i_DELETE, void (ThisClass::*)(int, LPDELETEITEMSTRUCT), OnDeleteItem)

// Any message to LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
    AFX_WM_ENTRY_(message, AfxSig_l_w_l, LRESULT (ThisClass::*)(WPARAM, LPARAM), memberFxn)

// Reflected to the control the message is about ("=WM_..." handlers in the control's map).
#define ON_WM_DRAWITEM_REFLECT() \
    AFX_WM_ENTRY_(WM_REFLECT_BASE + WM_DRAWITEM, AfxSig_v_DRAW, void (ThisClass::*)(LPDRAWITEMSTRUCT), DrawItem)
// The offset keeps a control's own request apart from the plain WM_MEASUREITEM its children may
// send it, so one map can hold both entries.
#define ON_WM_MEASUREITEM_REFLECT()                                                                 \
    AFX_WM_ENTRY_(WM_REFLECT_BASE + WM_MEASUREITEM, AfxSig_v_MEASURE, void (ThisClass::*)(LPMEASUREITEMSTRUCT), \
                  MeasureItem)
// The int result is the sort order: negative, zero or positive as the first item goes before, with
// or after the second.
#define ON_WM_COMPAREITEM_REFLECT()                                                                 \
    AFX_WM_ENTRY_(WM_REFLECT_BASE + WM_COMPAREITEM, AfxSig_i_COMPARE, int (ThisClass::*)(LPCOMPAREITEMSTRUCT), \
                  CompareItem)
#define ON_WM_DELETEITEM_REFLECT()                                                                  \
    AFX_WM_ENTRY_(WM_REFLECT_BASE + WM_DELETEITEM, AfxSig_v_DELETE, void (ThisClass::*)(LPDELETEITEMSTRUCT), \
                  DeleteItem)
// HBRUSH CtlColor(CDC*, UINT); a NULL brush lets the parent handle the message.
#define ON_WM_CTLCOLOR_REFLECT() \
    AFX_WM_ENTRY_(WM_REFLECT_BASE + AFX_WM_CTLCOLOR, AfxSig_hbr_D_u, HBRUSH (ThisClass::*)(CDC*, UINT), CtlColor)
