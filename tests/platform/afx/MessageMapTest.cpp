/*
 * Sends raw window messages to CWnd-derived windows and checks, from a text log, which handler
 * ran, how its arguments were decoded and what SendMessage returned. A chain of three classes
 * covers the lookup from the most derived message map down to its bases; a child and parent pair
 * covers reflection, where a control sees its own notifications before its parent does. The child
 * writes into the parent's log, so one string shows both who ran and in what order. Table tests
 * clear the log, send one message synchronously and compare. The last two tests pump messages
 * instead, because posted and timer messages do not run inside the call that starts them.
 */
#include "WindowTestSupport.h"

namespace {

// A stock object, so nothing has to delete it. OnCtlColor returns it, and the colour row of the
// dispatch table expects the same handle back as the message result.
HBRUSH const kLevelBrush = reinterpret_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));

// Three levels of maps: each level handles a share of the entry kinds; level 2 takes WM_SIZE
// over from level 1, level 3 handles the commands and notifications.
class CLevel1 : public CWnd {
public:
    // Shared by the handlers of all three levels, so a handler that ran on the wrong level, or a
    // second one that ran as well, shows up in the compared text.
    CallLog log;
    afx_msg void OnSize(UINT nType, int cx, int cy) { log.Add("Size1 %u %d %d", nType, cx, cy); }
    afx_msg void OnMove(int x, int y) { log.Add("Move %d %d", x, y); }
    afx_msg void OnTimer(UINT_PTR id) { log.Add("Timer %u", static_cast<unsigned>(id)); }
    // The base handler is still called after logging: a window whose update region stays invalid
    // is sent WM_PAINT again and again.
    afx_msg void OnPaint() { log.Add("Paint"); CWnd::OnPaint(); }
    // Logs 1 when there is both a CDC object and a device context inside it, so a wrapper around a
    // null handle would log 0 and fail the row.
    afx_msg BOOL OnEraseBkgnd(CDC* pDC) { log.Add("Erase %d", pDC && pDC->m_hDC != nullptr); return TRUE; }
    afx_msg void OnNcPaint() { log.Add("NcPaint"); }
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus) { log.Add("Show %d %u", bShow, nStatus); }
    // The repeat count is the low word of lParam and the flags are the high word: 0x00530001 gives
    // 1 and 0x53.
    afx_msg void OnKeyDown(UINT c, UINT rep, UINT flags) { log.Add("KeyDown %u %u 0x%X", c, rep, flags); }
    afx_msg void OnKeyUp(UINT c, UINT rep, UINT flags) { log.Add("KeyUp %u %u 0x%X", c, rep, flags); }
    afx_msg void OnChar(UINT c, UINT rep, UINT flags) { log.Add("Char %u %u 0x%X", c, rep, flags); }
    afx_msg UINT OnGetDlgCode() { log.Add("GetDlgCode"); return DLGC_WANTARROWS; }
    afx_msg void OnSetFocus(CWnd* pOld) { log.Add("SetFocus %s", pOld ? "wnd" : "null"); }
    afx_msg void OnKillFocus(CWnd* pNew) { log.Add("KillFocus %s", pNew ? "wnd" : "null"); }
    afx_msg void OnEnable(BOOL b) { log.Add("Enable %d", b); }
    afx_msg void OnClose() { log.Add("Close"); }
    // Both parameters arrive undecoded, and 77 has to come back from SendMessage unchanged.
    afx_msg LRESULT OnApp1(WPARAM w, LPARAM l) { log.Add("App1 %d %d", static_cast<int>(w), static_cast<int>(l)); return 77; }
    DECLARE_MESSAGE_MAP()
};

class CLevel2 : public CLevel1 {
public:
    // This hides the base OnSize; it is not a virtual override. Level 2 gets WM_SIZE because its
    // own map has an entry that is found before level 1's, so removing that entry would bring
    // "Size1" back even though this method exists.
    afx_msg void OnSize(UINT nType, int cx, int cy) { log.Add("Size2 %u %d %d", nType, cx, cy); }
    // The point holds signed coordinates: MAKELPARAM(-5, 7) must log -5 and not 65531, as happens
    // with the mouse left of the client area or on a monitor left of the primary one.
    afx_msg void OnLButtonDown(UINT f, CPoint p) { log.Add("LDown %u %ld %ld", f, p.x, p.y); }
    afx_msg void OnLButtonUp(UINT f, CPoint p) { log.Add("LUp %u %ld %ld", f, p.x, p.y); }
    afx_msg void OnLButtonDblClk(UINT f, CPoint p) { log.Add("LDbl %u %ld %ld", f, p.x, p.y); }
    afx_msg void OnRButtonDown(UINT f, CPoint p) { log.Add("RDown %u %ld %ld", f, p.x, p.y); }
    afx_msg void OnRButtonUp(UINT f, CPoint p) { log.Add("RUp %u %ld %ld", f, p.x, p.y); }
    afx_msg void OnMouseMove(UINT f, CPoint p) { log.Add("Move* %u %ld %ld", f, p.x, p.y); }
    // The wheel distance is the signed high word of wParam and the keys are the low word, so
    // MAKEWPARAM(MK_CONTROL, -120 as a WORD) logs "8 -120".
    afx_msg BOOL OnMouseWheel(UINT f, short z, CPoint p) { log.Add("Wheel %u %d %ld %ld", f, z, p.x, p.y); return TRUE; }
    afx_msg void OnMouseLeave() { log.Add("Leave"); }
    afx_msg int OnMouseActivate(CWnd* d, UINT hit, UINT msg) { log.Add("MouseActivate %s %u 0x%X", d ? "wnd" : "null", hit, msg); return MA_NOACTIVATE; }
    // A null window also counts as "other"; the table row sends wParam 0 and relies on that.
    afx_msg BOOL OnSetCursor(CWnd* w, UINT hit, UINT msg) { log.Add("SetCursor %s %u 0x%X", w == this ? "self" : "other", hit, msg); return TRUE; }
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar) { log.Add("HScroll %u %u %s", code, pos, bar ? "bar" : "null"); }
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar) { log.Add("VScroll %u %u %s", code, pos, bar ? "bar" : "null"); }
    afx_msg void OnSysCommand(UINT id, LPARAM l) { log.Add("SysCommand 0x%X %d", id, static_cast<int>(l)); }
    afx_msg void OnDisplayChange(UINT bpp, int cx, int cy) { log.Add("Display %u %d %d", bpp, cx, cy); }
    afx_msg BOOL OnDeviceChange(UINT e, DWORD_PTR d) { log.Add("Device 0x%X %d", e, static_cast<int>(d)); return TRUE; }
    afx_msg UINT OnPowerBroadcast(UINT e, LPARAM d) { log.Add("Power %u %d", e, static_cast<int>(d)); return 5; }
    afx_msg BOOL OnCopyData(CWnd* w, COPYDATASTRUCT* cds) { log.Add("CopyData %s %d %lu", w ? "wnd" : "null", static_cast<int>(cds->dwData), cds->cbData); return TRUE; }
    // The type is the distance of the message from WM_CTLCOLORMSGBOX, which matches the CTLCOLOR_
    // constants: WM_CTLCOLORSTATIC gives 6, WM_CTLCOLOREDIT 1 and WM_CTLCOLORBTN 3.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT type) { log.Add("CtlColor %d %s %u", pDC != nullptr, pWnd ? "wnd" : "null", type); return kLevelBrush; }
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) { log.Add("DrawItem %d %u", id, dis->itemID); }
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) { log.Add("MeasureItem %d", id); mis->itemHeight = 21; }
    // A negative value checks that the sign survives the conversion from int to LRESULT.
    afx_msg int OnCompareItem(int id, LPCOMPAREITEMSTRUCT) { log.Add("CompareItem %d", id); return -1; }
    afx_msg void OnDeleteItem(int id, LPDELETEITEMSTRUCT) { log.Add("DeleteItem %d", id); }
    DECLARE_MESSAGE_MAP()
};

class CLevel3 : public CLevel2 {
public:
    afx_msg void OnSave() { log.Add("Save"); }
    afx_msg void OnAlign(UINT id) { log.Add("Align %u", id); }
    afx_msg void OnButton() { log.Add("Button"); }
    afx_msg void OnFormat(UINT id) { log.Add("Format %u", id); }
    afx_msg void OnCombo() { log.Add("Combo"); }
    afx_msg void OnEditKill() { log.Add("EditKill"); }
    afx_msg void OnEditChange() { log.Add("EditChange"); }
    // For a notification the value stored through the second parameter, here 9, becomes the result
    // of SendMessage; the handler itself returns nothing.
    afx_msg void OnListClick(NMHDR* h, LRESULT* r) { log.Add("ListClick %u", static_cast<unsigned>(h->idFrom)); *r = 9; }
    afx_msg LRESULT OnView(WPARAM w, LPARAM) { log.Add("View %d", static_cast<int>(w)); return 1; }
    // The base result is passed on, because WM_CREATE answered with -1 would make the window
    // creation fail.
    afx_msg int OnCreate(LPCREATESTRUCTW cs) { log.Add("Create %ls", cs->lpszName); return CWnd::OnCreate(cs); }
    afx_msg void OnDestroy() { log.Add("Destroy"); }

    // Module messages first, the maps after.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Returns without calling the base, so the maps are not consulted for this message.
        // Messages that fall through to the base call below reach the map lookup, and after it the
        // default handling.
        if (message == WM_APP + 5) {
            log.Add("WindowProc first");
            return 55;
        }
        return CLevel2::WindowProc(message, wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

// Each map names its class and the base whose map is searched next, so a lookup on a CLevel3
// window goes through CLevel3, CLevel2, CLevel1 and then CWnd. WM_TIMER is found at the third
// step; WM_SIZE stops at the second and does not get to the entry here.
BEGIN_MESSAGE_MAP(CLevel1, CWnd)
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCPAINT()
    ON_WM_SHOWWINDOW()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_ENABLE()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_APP + 1, OnApp1)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CLevel2, CLevel1)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_SETCURSOR()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SYSCOMMAND()
    ON_WM_DISPLAYCHANGE()
    ON_WM_DEVICECHANGE()
    ON_WM_POWERBROADCAST()
    ON_WM_COPYDATA()
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CLevel3, CLevel2)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_COMMAND(101, OnSave)
    ON_COMMAND_RANGE(32796, 32801, OnAlign)
    ON_BN_CLICKED(11599, OnButton)
    ON_CONTROL_RANGE(BN_CLICKED, 11705, 11710, OnFormat)
    ON_CBN_SELCHANGE(3903, OnCombo)
    ON_EN_KILLFOCUS(4264, OnEditKill)
    ON_EN_CHANGE(4264, OnEditChange)
    ON_NOTIFY(NM_CLICK, 1000, OnListClick)
    ON_MESSAGE(0xA711, OnView)
END_MESSAGE_MAP()

struct DispatchCase {
    // Names the row in a failure message through SCOPED_TRACE.
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // The whole joined log that the message must leave behind. An empty string means that no
    // logging handler may run.
    const char* log;
    LRESULT result;   // checked unless kAnyResult
};
// Marks a row whose result is not compared. It must stay different from every result a row really
// expects, or that row's check would be skipped without notice.
const LRESULT kAnyResult = 0x7EADBEEF;

// Runs the table against a CLevel3 window, so one object exercises the entries of all three maps.
// The window is declared after its host and is therefore destructed before it.
TEST(MessageMapDispatch, ThreeLevelsWithChainingAndEveryEntryKind) {
    CHostWnd host;
    ASSERT_TRUE(host.CreateHost());
    CLevel3 wnd;
    ASSERT_TRUE(wnd.Create(nullptr, L"level3", WS_VISIBLE, CRect(0, 0, 100, 50), &host, 5));
    // Looks at the first line alone, because creating a window sends further mapped messages, such
    // as WM_SIZE and WM_MOVE, after WM_CREATE.
    EXPECT_EQ("Create level3", wnd.log.Lines().front()) << "ON_WM_CREATE ran inside Create";

    // A control for which the test makes no CWnd object. The colour row still expects a non-null
    // CWnd pointer for it, and the owner-draw rows expect the parent's handlers to run.
    const HWND foreign = CreateForeignChild(host, L"STATIC", 9);
    // The fields are dwData, cbData and lpData: 7 and 3 are logged, and the three bytes exclude
    // the terminating zero. The cast is needed because lpData is not a pointer to const.
    COPYDATASTRUCT cds = {7, 3, const_cast<char*>("abc")};
    // The second field is the control id and the third the item, so this must log "DrawItem 77 3".
    // The id is repeated in wParam of the row, as Windows does for real controls.
    DRAWITEMSTRUCT dis = {ODT_BUTTON, 77, 3};
    dis.hwndItem = foreign;
    MEASUREITEMSTRUCT mis = {ODT_LISTBOX, 78};
    COMPAREITEMSTRUCT cis = {ODT_LISTBOX, 79};
    cis.hwndItem = foreign;
    DELETEITEMSTRUCT del = {ODT_LISTBOX, 80};
    del.hwndItem = foreign;
    NMHDR click = {foreign, 1000, static_cast<UINT>(NM_CLICK)};
    // Same control and same code as the click above; the id alone differs. It shows that ON_NOTIFY
    // matches the id as well as the code, so 1001 finds no entry and the result stays 0.
    NMHDR otherClick = {foreign, 1001, static_cast<UINT>(NM_CLICK)};
    // Used by the erase and colour rows, so it is released after the loop and not before.
    const HDC dc = ::GetDC(wnd);

    // Each row holds the raw parameters and the text they must decode to. In WM_COMMAND the low
    // word is the id and the high word the notification code: 11707 with BN_CLICKED lies inside
    // 11705 to 11710, so OnFormat gets 11707, while 3903 with CBN_DROPDOWN matches the id of a
    // combo entry but not its code and logs nothing. The last row has no entry at any level;
    // DefWindowProc answers 6, the length of the caption "level3".
    const DispatchCase cases[] = {
        {"derived level takes WM_SIZE", WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(100, 50), "Size2 2 100 50", 0},
        {"level 1 reached through the chain", WM_TIMER, 7, 0, "Timer 7", 0},
        {"move has signed coordinates", WM_MOVE, 0, MAKELPARAM(-10, 20), "Move -10 20", 0},
        {"paint", WM_PAINT, 0, 0, "Paint", 0},
        {"erase gets a CDC", WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0, "Erase 1", TRUE},
        {"nc paint", WM_NCPAINT, 1, 0, "NcPaint", 0},
        {"show", WM_SHOWWINDOW, TRUE, SW_PARENTOPENING, "Show 1 3", 0},
        {"key down", WM_KEYDOWN, VK_DELETE, 0x00530001, "KeyDown 46 1 0x53", 0},
        {"key up", WM_KEYUP, VK_ESCAPE, 0xC0010001, "KeyUp 27 1 0xC001", 0},
        {"char", WM_CHAR, 'a', 1, "Char 97 1 0x0", 0},
        {"dialog code", WM_GETDLGCODE, 0, 0, "GetDlgCode", DLGC_WANTARROWS},
        {"set focus", WM_SETFOCUS, 0, 0, "SetFocus null", 0},
        {"kill focus", WM_KILLFOCUS, reinterpret_cast<WPARAM>(HWND(host)), 0, "KillFocus wnd", 0},
        {"enable", WM_ENABLE, FALSE, 0, "Enable 0", 0},
        {"close", WM_CLOSE, 0, 0, "Close", 0},
        {"message entry", WM_APP + 1, 3, 4, "App1 3 4", 77},
        {"left down", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 7), "LDown 1 -5 7", 0},
        {"left up", WM_LBUTTONUP, 0, MAKELPARAM(5, 6), "LUp 0 5 6", 0},
        {"left double", WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(1, 2), "LDbl 1 1 2", 0},
        {"right down", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 4), "RDown 2 3 4", 0},
        {"right up", WM_RBUTTONUP, 0, MAKELPARAM(3, 4), "RUp 0 3 4", 0},
        {"mouse move", WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(30, 40), "Move* 4 30 40", 0},
        {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-120)), MAKELPARAM(300, 400), "Wheel 8 -120 300 400", TRUE},
        {"mouse leave", WM_MOUSELEAVE, 0, 0, "Leave", 0},
        {"mouse activate", WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN), "MouseActivate null 1 0x204", MA_NOACTIVATE},
        {"set cursor", WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "SetCursor other 1 0x200", TRUE},
        {"hscroll", WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 42), 0, "HScroll 5 42 null", 0},
        {"vscroll custom code", WM_VSCROLL, MAKEWPARAM(9, 0), 0, "VScroll 9 0 null", 0},
        {"sys command", WM_SYSCOMMAND, SC_CLOSE, 0, "SysCommand 0xF060 0", 0},
        {"display change", WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768), "Display 32 1024 768", 0},
        {"device change", WM_DEVICECHANGE, 0x8000, 0, "Device 0x8000 0", TRUE},
        {"power broadcast", WM_POWERBROADCAST, PBT_APMSUSPEND, 0, "Power 4 0", 5},
        {"copy data", WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), "CopyData null 7 3", TRUE},
        {"colour of a control without object", WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(foreign), "CtlColor 1 wnd 6", reinterpret_cast<LRESULT>(kLevelBrush)},
        {"draw item", WM_DRAWITEM, 77, reinterpret_cast<LPARAM>(&dis), "DrawItem 77 3", TRUE},
        {"measure item", WM_MEASUREITEM, 78, reinterpret_cast<LPARAM>(&mis), "MeasureItem 78", TRUE},
        {"compare item", WM_COMPAREITEM, 79, reinterpret_cast<LPARAM>(&cis), "CompareItem 79", -1},
        {"delete item", WM_DELETEITEM, 80, reinterpret_cast<LPARAM>(&del), "DeleteItem 80", TRUE},
        {"command", WM_COMMAND, 101, 0, "Save", 1},
        {"command range", WM_COMMAND, 32799, 0, "Align 32799", 1},
        {"clicked", WM_COMMAND, MAKEWPARAM(11599, BN_CLICKED), reinterpret_cast<LPARAM>(foreign), "Button", 1},
        {"control range", WM_COMMAND, MAKEWPARAM(11707, BN_CLICKED), reinterpret_cast<LPARAM>(foreign), "Format 11707", 1},
        {"combo selection", WM_COMMAND, MAKEWPARAM(3903, CBN_SELCHANGE), reinterpret_cast<LPARAM>(foreign), "Combo", 1},
        {"edit focus lost", WM_COMMAND, MAKEWPARAM(4264, EN_KILLFOCUS), reinterpret_cast<LPARAM>(foreign), "EditKill", 1},
        {"edit change", WM_COMMAND, MAKEWPARAM(4264, EN_CHANGE), reinterpret_cast<LPARAM>(foreign), "EditChange", 1},
        {"code without entry", WM_COMMAND, MAKEWPARAM(3903, CBN_DROPDOWN), reinterpret_cast<LPARAM>(foreign), "", kAnyResult},
        {"notify", WM_NOTIFY, 1000, reinterpret_cast<LPARAM>(&click), "ListClick 1000", 9},
        {"notify from another id", WM_NOTIFY, 1001, reinterpret_cast<LPARAM>(&otherClick), "", 0},
        {"module message", 0xA711, 4, 0, "View 4", 1},
        {"WindowProc before the maps", WM_APP + 5, 0, 0, "WindowProc first", 55},
        {"unmapped goes to DefWindowProc", WM_GETTEXTLENGTH, 0, 0, "", 6},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the joined text would still contain the lines of earlier rows, or those
        // logged during creation.
        wnd.log.Clear();
        // SendMessage returns after the handler has finished, so the log is complete at the
        // comparison.
        const LRESULT result = wnd.SendMessage(c.message, c.wParam, c.lParam);
        EXPECT_EQ(std::string(c.log), wnd.log.Joined());
        if (c.result != kAnyResult) {
            EXPECT_EQ(c.result, result);
        }
    }
    ::ReleaseDC(wnd, dc);

    // After the clear, comparing the last line leaves room for other mapped messages that may come
    // before WM_DESTROY.
    wnd.log.Clear();
    wnd.DestroyWindow();
    EXPECT_EQ("Destroy", wnd.log.Lines().back());
}

// A control that handles its own notifications (reflection).
class CReflectingChild : public CWnd {
public:
    // Keeps a reference to a log owned by someone else, which must outlive this control. The tests
    // pass the parent's log and declare the parent first.
    explicit CReflectingChild(CallLog& log) : m_log(log) {}
    // What OnClick returns: FALSE lets the notification go on to the parent, TRUE ends it at the
    // child. The table sets it for each row.
    BOOL m_clickResult = FALSE;
    // What CtlColor returns. Null means that the child has no opinion and the parent's handling
    // supplies the brush.
    HBRUSH m_brush = nullptr;

    void DrawItem(LPDRAWITEMSTRUCT dis) { m_log.Add("child DrawItem %u", dis->itemID); }
    // The height is read back twice: from the structure after the table has run, and from a real
    // list box through LB_GETITEMHEIGHT.
    void MeasureItem(LPMEASUREITEMSTRUCT mis) { m_log.Add("child MeasureItem"); mis->itemHeight = 33; }
    int CompareItem(LPCOMPAREITEMSTRUCT) { m_log.Add("child CompareItem"); return 1; }
    void DeleteItem(LPDELETEITEMSTRUCT) { m_log.Add("child DeleteItem"); }
    HBRUSH CtlColor(CDC* pDC, UINT type) { m_log.Add("child CtlColor %d %u", pDC != nullptr, type); return m_brush; }
    // Stores 4 in either case. When it returns FALSE the parent runs next and overwrites it, so
    // the final result is 8; when it returns TRUE the 4 stands.
    afx_msg BOOL OnClick(NMHDR*, LRESULT* r) { m_log.Add("child Click"); *r = 4; return m_clickResult; }
    // The plain reflect entry takes a handler without a return value and counts the notification
    // as handled, so the parent's handler for the same code must stay silent.
    afx_msg void OnDblClk(NMHDR*, LRESULT*) { m_log.Add("child DblClk"); }
    afx_msg void OnClicked() { m_log.Add("child Clicked"); }
    // Returning FALSE through the EX entry passes the command on, which is why the row expects the
    // child's line followed by the parent's.
    afx_msg BOOL OnSelChange() { m_log.Add("child SelChange"); return FALSE; }

private:
    CallLog& m_log;
    DECLARE_MESSAGE_MAP()
};

// The EX entries use the handler's BOOL to decide whether the parent is asked as well; the plain
// ones stop at the child. Changing an entry from one form to the other also changes the handler
// signature it needs and who sees the message.
BEGIN_MESSAGE_MAP(CReflectingChild, CWnd)
    ON_WM_DRAWITEM_REFLECT()
    ON_WM_MEASUREITEM_REFLECT()
    ON_WM_COMPAREITEM_REFLECT()
    ON_WM_DELETEITEM_REFLECT()
    ON_WM_CTLCOLOR_REFLECT()
    ON_NOTIFY_REFLECT_EX(NM_CLICK, OnClick)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClk)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
    ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

// A parent with handlers for the same notifications, and CWnd's default owner-draw handling.
class CNotifiedParent : public CHostWnd {
public:
    CallLog log;
    // Stores a value different from the child's 4, so the result tells which of the two wrote
    // last.
    afx_msg void OnChildClick(NMHDR* h, LRESULT* r) { log.Add("parent Click %u", static_cast<unsigned>(h->idFrom)); *r = 8; }
    afx_msg void OnChildDblClk(NMHDR*, LRESULT*) { log.Add("parent DblClk"); }
    afx_msg void OnChildClicked() { log.Add("parent Clicked"); }
    afx_msg void OnChildSelChange() { log.Add("parent SelChange"); }
    afx_msg void OnDisabledButton() { log.Add("parent disabled button"); }
    DECLARE_MESSAGE_MAP()
};

// Id 10 is the reflecting child, with entries for the same codes the child reflects. A row can
// therefore show that the parent was skipped, and not merely that it had no handler.
BEGIN_MESSAGE_MAP(CNotifiedParent, CHostWnd)
    ON_NOTIFY(NM_CLICK, 10, OnChildClick)
    ON_NOTIFY(NM_DBLCLK, 10, OnChildDblClk)
    ON_BN_CLICKED(10, OnChildClicked)
    ON_CBN_SELCHANGE(10, OnChildSelChange)
    ON_BN_CLICKED(12, OnDisabledButton)
END_MESSAGE_MAP()

TEST(MessageReflection, OwnerDrawColourAndNotificationsReachTheChild) {
    CNotifiedParent parent;
    ASSERT_TRUE(parent.CreateHost());
    // Child and parent write to one log, which makes their order visible as "child ... | parent
    // ...".
    CReflectingChild child(parent.log);
    ASSERT_TRUE(child.Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 40, 20), &parent, 10));
    const HDC dc = ::GetDC(parent);

    DRAWITEMSTRUCT dis = {ODT_BUTTON, 10, 5};
    dis.hwndItem = child;
    // This structure has no window handle field, unlike the other three, so the control must be
    // found from the id 10.
    MEASUREITEMSTRUCT mis = {ODT_LISTBOX, 10};
    COMPAREITEMSTRUCT cis = {ODT_LISTBOX, 10};
    cis.hwndItem = child;
    DELETEITEMSTRUCT del = {ODT_LISTBOX, 10};
    del.hwndItem = child;
    NMHDR click = {child, 10, static_cast<UINT>(NM_CLICK)};
    NMHDR dblclk = {child, 10, static_cast<UINT>(NM_DBLCLK)};
    // A stock brush, so there is nothing to delete after the row that expects it back.
    const HBRUSH childBrush = reinterpret_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));

    // The click result and the brush are loaded into the child before the message is sent; the
    // remaining fields are the message, its parameters and what it must produce.
    struct Case {
        const char* what;
        BOOL clickResult;
        HBRUSH brush;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* log;
        LRESULT result;
    };
    const Case cases[] = {
        {"draw item", FALSE, nullptr, WM_DRAWITEM, 10, reinterpret_cast<LPARAM>(&dis), "child DrawItem 5", TRUE},
        {"measure item found by id", FALSE, nullptr, WM_MEASUREITEM, 10, reinterpret_cast<LPARAM>(&mis), "child MeasureItem", TRUE},
        {"compare item", FALSE, nullptr, WM_COMPAREITEM, 10, reinterpret_cast<LPARAM>(&cis), "child CompareItem", 1},
        {"delete item", FALSE, nullptr, WM_DELETEITEM, 10, reinterpret_cast<LPARAM>(&del), "child DeleteItem", TRUE},
        {"colour from the child", FALSE, childBrush, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(HWND(child)), "child CtlColor 1 1", reinterpret_cast<LRESULT>(childBrush)},
        {"reflect EX FALSE: the parent too", FALSE, nullptr, WM_NOTIFY, 10, reinterpret_cast<LPARAM>(&click), "child Click | parent Click 10", 8},
        {"reflect EX TRUE: the child only", TRUE, nullptr, WM_NOTIFY, 10, reinterpret_cast<LPARAM>(&click), "child Click", 4},
        {"plain reflect stops the parent", FALSE, nullptr, WM_NOTIFY, 10, reinterpret_cast<LPARAM>(&dblclk), "child DblClk", 0},
        {"control reflect stops the parent", FALSE, nullptr, WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), reinterpret_cast<LPARAM>(HWND(child)), "child Clicked", 1},
        {"control reflect EX FALSE: the parent too", FALSE, nullptr, WM_COMMAND, MAKEWPARAM(10, CBN_SELCHANGE), reinterpret_cast<LPARAM>(HWND(child)), "child SelChange | parent SelChange", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parent.log.Clear();
        // The child's answers are set before sending, because its handlers read them while
        // SendMessage is running.
        child.m_clickResult = c.clickResult;
        child.m_brush = c.brush;
        EXPECT_EQ(c.result, parent.SendMessage(c.message, c.wParam, c.lParam));
        EXPECT_EQ(std::string(c.log), parent.log.Joined());
    }
    // The structure lives outside the loop and was passed by pointer, so the height written by the
    // child is still here.
    EXPECT_EQ(33u, mis.itemHeight);

    // A NULL brush from the child leaves the colour to the parent's default handling.
    parent.log.Clear();
    // Set again so that this check does not depend on which row came last in the table.
    child.m_brush = nullptr;
    // The child is asked first and logs type 6, then the default handling must supply a brush. The
    // test asks for a non-zero value and not for a particular handle.
    const LRESULT fallback = parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(HWND(child)));
    EXPECT_EQ("child CtlColor 1 6", parent.log.Joined());
    EXPECT_NE(0, fallback) << "DefWindowProc's brush";
    ::ReleaseDC(parent, dc);
}

TEST(MessageReflection, RealOwnerDrawControlsDrawAndMeasureThemselves) {
    CNotifiedParent parent;
    // The parent has to be visible, since a child of a hidden window is not painted and no
    // WM_DRAWITEM would come.
    ASSERT_TRUE(parent.CreateHost(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    CReflectingChild button(parent.log);
    ASSERT_TRUE(button.Create(L"BUTTON", L"", WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 40, 20), &parent, 10));
    // Drops whatever creation logged, so the first and last lines below belong to the redraw.
    parent.log.Clear();
    button.RedrawWindow();
    // An assertion and not an expectation, because front and back on an empty list would be
    // undefined.
    ASSERT_FALSE(parent.log.Lines().empty());
    EXPECT_EQ("child DrawItem 0", parent.log.Lines().back()) << "the button's own WM_DRAWITEM, reflected";
    EXPECT_EQ("child CtlColor 1 3", parent.log.Lines().front()) << "and its WM_CTLCOLORBTN";

    // A list box asks for its item height while it is being created.
    CReflectingChild list(parent.log);
    // The button may have logged more by now, and the list box check compares the entire log.
    parent.log.Clear();
    // With LBS_OWNERDRAWFIXED one height serves all items, so a single question is expected. It
    // arrives before Create returns, so the child must already be reachable for reflection at that
    // time.
    ASSERT_TRUE(list.Create(L"LISTBOX", L"", WS_VISIBLE | LBS_OWNERDRAWFIXED, CRect(0, 50, 100, 150), &parent, 11));
    EXPECT_EQ("child MeasureItem", parent.log.Joined());
    EXPECT_EQ(33, list.SendMessage(LB_GETITEMHEIGHT, 0));
}

TEST(MessageReflection, OwnerDrawnMenuItemsGoToTheMenuHooks) {
    // Static because the hooks below are plain function pointers: a lambda converts to one when it
    // captures nothing, and a static variable needs no capture. It outlives the test, hence the
    // clear.
    static CallLog menuLog;
    menuLog.Clear();
    afx_detail::OwnerDrawMenuHooks& hooks = afx_detail::MenuHooks();
    // The hooks are reached by reference and are not local to this test, so a copy is kept and put
    // back once the messages have been sent.
    const afx_detail::OwnerDrawMenuHooks saved = hooks;
    hooks.pfnDrawItem = [](LPDRAWITEMSTRUCT dis) -> BOOL {
        menuLog.Add("menu draw %p %u", static_cast<void*>(dis->hwndItem), dis->itemID);
        return TRUE;
    };
    hooks.pfnMeasureItem = [](HMENU tracked, LPMEASUREITEMSTRUCT mis) -> BOOL {
        menuLog.Add("menu measure %p %u", static_cast<void*>(tracked), mis->itemID);
        return TRUE;
    };
    // CLevel1 has no entries for drawing or measuring items, which leaves both messages to CWnd's
    // own handling.
    CLevel1 owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    const HMENU popup = ::CreatePopupMenu();
    // Must come before the measure message. MEASUREITEMSTRUCT does not say which menu an item
    // belongs to, and the expected text shows that the hook receives the popup announced here.
    owner.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    MEASUREITEMSTRUCT mis = {ODT_MENU, 0, 1000};
    owner.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    DRAWITEMSTRUCT dis = {ODT_MENU, 0, 1001};
    // For a menu item this field carries the menu handle instead of a window handle.
    dis.hwndItem = reinterpret_cast<HWND>(popup);
    owner.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    hooks = saved;
    // The text that %p produces depends on the runtime and the handle changes from run to run, so
    // the expected string is formatted here instead of being a literal.
    char want[128];
    std::snprintf(want, sizeof(want), "menu measure %p 1000 | menu draw %p 1001", static_cast<void*>(popup),
                  static_cast<void*>(popup));
    EXPECT_EQ(std::string(want), menuLog.Joined());
    ::DestroyMenu(popup);
}

TEST(MessageCommands, PostedCommandReachesItsHandlerWhileTheButtonIsDisabled) {
    CNotifiedParent parent;
    ASSERT_TRUE(parent.CreateHost());
    const HWND button = CreateForeignChild(parent, L"BUTTON", 12, BS_PUSHBUTTON);
    ::EnableWindow(button, FALSE);
    // The high word of wParam is 0, which equals BN_CLICKED, so a bare 12 matches
    // ON_BN_CLICKED(12). The disabled state of the button does not stop a command that is posted
    // directly to the parent.
    parent.PostMessage(WM_COMMAND, 12, 0);
    // A posted message waits in the queue until it is pumped, so the log is still empty when
    // PostMessage returns.
    EXPECT_TRUE(PumpUntil([&] { return !parent.log.Lines().empty(); }));
    EXPECT_EQ("parent disabled button", parent.log.Joined());
}

TEST(MessageCommands, TimerMessagesArriveThroughTheMap) {
    CHostWnd host;
    ASSERT_TRUE(host.CreateHost());
    CLevel1 wnd;
    ASSERT_TRUE(wnd.Create(nullptr, L"", 0, CRect(0, 0, 5, 5), &host, 1));
    wnd.log.Clear();
    // For a timer that belongs to a window a successful call returns a non-zero value, here
    // expected to be the id passed in.
    EXPECT_EQ(7u, wnd.SetTimer(7, 1));
    // Searches the log instead of comparing all of it, because the timer repeats and may fire more
    // than once before the pump stops.
    EXPECT_TRUE(PumpUntil([&] { return wnd.log.Joined().find("Timer 7") != std::string::npos; }));
    EXPECT_TRUE(wnd.KillTimer(7));
}

}  // namespace
