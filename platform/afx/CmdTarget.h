// CCmdTarget and message maps. A class with DECLARE_MESSAGE_MAP lists its handlers between
// BEGIN_MESSAGE_MAP(class, base) and END_MESSAGE_MAP(); a message is looked up in the class's
// own map first, then in its base's, and so on up to CCmdTarget. Each entry macro checks the
// handler's signature at compile time (MFC's documented signatures).
#pragma once

#include "Object.h"

#include <type_traits>

class CCmdTarget;
typedef void (CCmdTarget::*AFX_PMSG)();

// How an entry's handler is called: which arguments are cracked from WPARAM/LPARAM.
enum AfxSig : UINT {
    AfxSig_end = 0,
    // window messages
    AfxSig_v_v,          // void ()
    AfxSig_b_v,          // BOOL ()
    AfxSig_u_v,          // UINT ()
    AfxSig_v_b,          // void (BOOL)
    AfxSig_v_ptr,        // void (UINT_PTR)
    AfxSig_v_i_i,        // void (int, int)            signed coordinates
    AfxSig_v_u_i_i,      // void (UINT, int, int)      wParam, LOWORD, HIWORD
    AfxSig_v_b_u,        // void (BOOL, UINT)
    AfxSig_v_u_u_u,      // void (UINT, UINT, UINT)    wParam, LOWORD, HIWORD
    AfxSig_v_u_pt,       // void (UINT, CPoint)
    AfxSig_b_u_s_pt,     // BOOL (UINT, short, CPoint) mouse wheel
    AfxSig_i_W_u_u,      // int (CWnd*, UINT, UINT)
    AfxSig_b_W_u_u,      // BOOL (CWnd*, UINT, UINT)
    AfxSig_v_W,          // void (CWnd*)
    AfxSig_b_D,          // BOOL (CDC*)
    AfxSig_hbr_D_W_u,    // HBRUSH (CDC*, CWnd*, UINT)  any WM_CTLCOLOR*
    AfxSig_v_u_u_Scroll, // void (UINT, UINT, CScrollBar*)
    AfxSig_v_u_l,        // void (UINT, LPARAM)
    AfxSig_b_u_ptr,      // BOOL (UINT, DWORD_PTR)
    AfxSig_u_u_l,        // UINT (UINT, LPARAM)
    AfxSig_b_W_COPYDATA, // BOOL (CWnd*, COPYDATASTRUCT*)
    AfxSig_i_CREATE,     // int (LPCREATESTRUCT)
    AfxSig_v_i_DRAW,     // void (int, LPDRAWITEMSTRUCT)
    AfxSig_v_i_MEASURE,  // void (int, LPMEASUREITEMSTRUCT)
    AfxSig_i_i_COMPARE,  // int (int, LPCOMPAREITEMSTRUCT)
    AfxSig_v_i_DELETE,   // void (int, LPDELETEITEMSTRUCT)
    AfxSig_l_w_l,        // LRESULT (WPARAM, LPARAM)  ON_MESSAGE
    // reflected to the child
    AfxSig_v_DRAW,       // void (LPDRAWITEMSTRUCT)
    AfxSig_v_MEASURE,    // void (LPMEASUREITEMSTRUCT)
    AfxSig_i_COMPARE,    // int (LPCOMPAREITEMSTRUCT)
    AfxSig_v_DELETE,     // void (LPDELETEITEMSTRUCT)
    AfxSig_hbr_D_u,      // HBRUSH (CDC*, UINT)
    // commands and notifications
    AfxSig_cmd_v,        // void ()
    AfxSig_cmd_b,        // BOOL ()          FALSE: not handled, keep routing
    AfxSig_cmd_u,        // void (UINT id)   ranges
    AfxSig_notify_v,     // void (NMHDR*, LRESULT*)
    AfxSig_notify_b,     // BOOL (NMHDR*, LRESULT*)  FALSE: not handled, keep routing
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;   // WM_COMMAND / WM_NOTIFY (possibly + WM_REFLECT_BASE) for commands
    UINT nCode;      // control or notification code
    UINT nID;        // first control id (0 for window messages)
    UINT nLastID;
    UINT nSig;       // AfxSig
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Messages reflected to the child control are renumbered by this offset.
#define WM_REFLECT_BASE 0xBC00
// The map's single entry for all WM_CTLCOLOR* messages (the old 16-bit number).
#define AFX_WM_CTLCOLOR 0x0019

// The code of a plain command (menu, accelerator, posted with lParam 0).
#define CN_COMMAND 0

// What OnCmdMsg gets for a notification: the header and where the handler puts its result.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

// A handler of class T with an exact signature, stored untyped; the dispatcher casts it back to
// the same signature for its AfxSig.
template <class T, class R, class... A>
AFX_PMSG AfxMsgCast(R (T::*pfn)(A...)) {
    static_assert(std::is_base_of_v<CCmdTarget, T>, "message handlers must be members of a CCmdTarget");
    return reinterpret_cast<AFX_PMSG>(static_cast<R (CCmdTarget::*)(A...)>(pfn));
}

#define AFX_MSG_HANDLER_(type, member) AfxMsgCast(static_cast<type>(&ThisClass::member))

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Routes a command or notification to this object's map. nCode's low word is the control
    // or notification code; its high word 0 (WM_COMMAND), WM_NOTIFY, or WM_REFLECT_BASE plus
    // either (reflected to the control itself); pExtra is an AFX_NOTIFY* for notifications.
    // With pHandlerInfo only the handler is looked up, not called.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // The first entry of the maps (derived first) for a window message, or NULL.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage) const;
};

#define DECLARE_MESSAGE_MAP()                                  \
protected:                                                     \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();       \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                     \
        typedef theClass ThisClass;                                              \
        typedef baseClass TheBaseClass;                                          \
        static const AFX_MSGMAP_ENTRY afxEntries_[] = {

#define END_MESSAGE_MAP()                                                        \
        {0, 0, 0, 0, AfxSig_end, nullptr}};                                      \
        static_assert(sizeof(ThisClass) > 0, "");                                \
        static const AFX_MSGMAP afxMap_ = {&TheBaseClass::GetThisMessageMap, afxEntries_}; \
        return &afxMap_;                                                         \
    }

// Commands and control notifications (WM_COMMAND).
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AfxSig_cmd_v, AFX_MSG_HANDLER_(void (ThisClass::*)(), memberFxn)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), AfxSig_cmd_u, AFX_MSG_HANDLER_(void (ThisClass::*)(UINT), memberFxn)},
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    {WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_cmd_v, AFX_MSG_HANDLER_(void (ThisClass::*)(), memberFxn)},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), AfxSig_cmd_u, AFX_MSG_HANDLER_(void (ThisClass::*)(UINT), memberFxn)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)

// Notifications (WM_NOTIFY) from the control with that id.
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    {WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_notify_v, \
     AFX_MSG_HANDLER_(void (ThisClass::*)(NMHDR*, LRESULT*), memberFxn)},

// Reflected to the control that sent them: a handler in the control's own map.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, (UINT)(wNotifyCode), 0, 0, AfxSig_cmd_v, AFX_MSG_HANDLER_(void (ThisClass::*)(), memberFxn)},
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, (UINT)(wNotifyCode), 0, 0, AfxSig_cmd_b, AFX_MSG_HANDLER_(BOOL (ThisClass::*)(), memberFxn)},
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(wNotifyCode), 0, 0, AfxSig_notify_v, \
     AFX_MSG_HANDLER_(void (ThisClass::*)(NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(wNotifyCode), 0, 0, AfxSig_notify_b, \
     AFX_MSG_HANDLER_(BOOL (ThisClass::*)(NMHDR*, LRESULT*), memberFxn)},
