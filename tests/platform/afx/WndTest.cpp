/*
 * Pins down how window objects follow their handles: lookup in both directions, the order of calls
 * while a window is created and destroyed, subclassing, and the message walk from a target up
 * through its parents. Small CWnd subclasses write to a CallLog or bump a counter from their
 * overrides, and the tests compare the text or count with the expected order. Children need a live
 * parent, so most tests start with a CHostWnd. The last tests cover window classes, return values
 * of members and the lifetime of temporary GDI wrappers.
 */
#include "WindowTestSupport.h"
#include "tests/support/TestWindow.h"

namespace {

TEST(WndHandleMap, OurWindowsComeBackAsTheirObjectsForeignOnesAsWrappers) {
    CHostWnd parent;
    ASSERT_TRUE(parent.CreateHost());
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, L"child", WS_VISIBLE, CRect(0, 0, 20, 20), &parent, 10));
    EXPECT_EQ(&child, parent.GetDlgItem(10));
    EXPECT_EQ(&child, CWnd::FromHandle(child.m_hWnd));
    EXPECT_EQ(&child, CWnd::FromHandlePermanent(child.m_hWnd));
    EXPECT_EQ(&parent, child.GetParent());
    EXPECT_EQ(&parent, child.GetTopLevelParent());
    EXPECT_EQ(&child, parent.GetWindow(GW_CHILD));

    const HWND foreign = CreateForeignChild(parent, L"STATIC", 20);
    CWnd* wrapper = parent.GetDlgItem(20);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(foreign, wrapper->m_hWnd);
    // The permanent lookup finds only objects attached to their handle. The wrapper that
    // GetDlgItem made for the foreign control is not one of them.
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(foreign));
    EXPECT_EQ(wrapper, CWnd::FromHandle(foreign)) << "one wrapper per handle";
    EXPECT_TRUE(wrapper->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_EQ(nullptr, CWnd::FromHandle(nullptr));

    // Window wrappers survive the points where GDI temporaries go, and never own the window.
    CWinThread thread;
    // The zeroed message names no window, so the walk visits nobody and only the clean-up of
    // temporaries is exercised.
    MSG idle = {};
    thread.PreTranslateMessage(&idle);
    EXPECT_EQ(wrapper, CWnd::FromHandle(foreign));
    EXPECT_TRUE(::IsWindow(foreign));
}

TEST(WndHandleMap, FocusAndCaptureReturnObjects) {
    CHostWnd parent;
    ASSERT_TRUE(parent.CreateHost(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    parent.SetForegroundWindow();
    ASSERT_TRUE(rf::test::WaitUntilActive(parent.GetSafeHwnd()))
        << "the focus goes only to an active window's children";
    CWnd a, b;
    ASSERT_TRUE(a.Create(nullptr, L"a", WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 20, 20), &parent, 1));
    ASSERT_TRUE(b.Create(nullptr, L"b", WS_VISIBLE | WS_TABSTOP, CRect(30, 0, 50, 20), &parent, 2));
    a.SetFocus();
    EXPECT_EQ(&a, CWnd::GetFocus());
    EXPECT_EQ(&a, b.SetFocus()) << "SetFocus returns the previous focus";
    EXPECT_EQ(&b, CWnd::GetFocus());
    a.SetCapture();
    EXPECT_EQ(&a, CWnd::GetCapture());
    ::ReleaseCapture();
}

// Logs the hooks of a window's life in the order they run. The style added in PreSubclassWindow is
// read back in OnCreate, which proves that the hook can still change the window before WM_CREATE.
class CCreationOrder : public CWnd {
public:
    CallLog log;
    void PreSubclassWindow() override {
        // attached is 1 when the map already leads from the handle to this object; routed is 1
        // when the window procedure is already AfxWndProc.
        log.Add("PreSubclass attached=%d routed=%d", FromHandlePermanent(m_hWnd) == this,
                reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc);
        ModifyStyle(0, WS_CLIPCHILDREN);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NCCREATE) log.Add("NcCreate");
        return CWnd::WindowProc(message, wParam, lParam);
    }
    afx_msg int OnCreate(LPCREATESTRUCTW cs) {
        log.Add("Create clip=%d", (GetStyle() & WS_CLIPCHILDREN) != 0);
        // Returning -1 from WM_CREATE makes Windows destroy the window and the creation call fail.
        return failCreate ? -1 : CWnd::OnCreate(cs);
    }
    afx_msg void OnDestroy() { log.Add("Destroy"); }
    void PostNcDestroy() override {
        // m_hWnd is already null here, so the map is asked about the handle saved in m_lastHwnd.
        // If a test saved none, the lookup is for null and mapped is 0.
        log.Add("PostNcDestroy hwnd=%d mapped=%d", m_hWnd != nullptr, FromHandlePermanent(m_lastHwnd) != nullptr);
    }
    bool failCreate = false;
    HWND m_lastHwnd = nullptr;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCreationOrder, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST(WndLifetime, PreSubclassWindowRunsBeforeTheFirstMessage) {
    CHostWnd parent;
    ASSERT_TRUE(parent.CreateHost());
    CCreationOrder wnd;
    ASSERT_TRUE(wnd.Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 3));
    // Asserted, because the lines below index the log. Further messages may follow the third line.
    ASSERT_GE(wnd.log.Lines().size(), 3u);
    EXPECT_EQ("PreSubclass attached=1 routed=0", wnd.log.Lines()[0]);
    EXPECT_EQ("NcCreate", wnd.log.Lines()[1]);
    EXPECT_EQ("Create clip=1", wnd.log.Lines()[2]);

    wnd.log.Clear();
    // Must be saved before DestroyWindow, which leaves m_hWnd null.
    wnd.m_lastHwnd = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ("Destroy | PostNcDestroy hwnd=0 mapped=0", wnd.log.Joined());
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    EXPECT_FALSE(::IsWindow(wnd.m_lastHwnd));
}

TEST(WndLifetime, FailedCreateLeavesNoWindowAndCallsPostNcDestroy) {
    CHostWnd parent;
    ASSERT_TRUE(parent.CreateHost());
    CCreationOrder wnd;
    wnd.failCreate = true;
    EXPECT_FALSE(wnd.Create(nullptr, L"", 0, CRect(0, 0, 10, 10), &parent, 3));
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    // Only the last line counts: the creation hooks have logged theirs before the failure.
    EXPECT_EQ("PostNcDestroy hwnd=0 mapped=0", wnd.log.Lines().back());
}

// Must be made with new, since PostNcDestroy deletes it. The counter it increments belongs to the
// test and has to outlive it.
class CSelfDeleting : public CWnd {
public:
    explicit CSelfDeleting(int* deleted) : m_deleted(deleted) {}
    ~CSelfDeleting() override { ++*m_deleted; }
    void PostNcDestroy() override { delete this; }

private:
    int* m_deleted;
};

TEST(WndLifetime, PostNcDestroyMayDeleteTheObjectAndDestructorsDestroyOwnedWindows) {
    CHostWnd parent;
    ASSERT_TRUE(parent.CreateHost());
    int deleted = 0;
    CSelfDeleting* self = new CSelfDeleting(&deleted);
    ASSERT_TRUE(self->Create(nullptr, L"", 0, CRect(0, 0, 5, 5), &parent, 4));
    // Copied because the object is gone once DestroyWindow returns, and its members must not be
    // read then.
    const HWND h = self->m_hWnd;
    EXPECT_TRUE(self->DestroyWindow());
    EXPECT_EQ(1, deleted);
    EXPECT_FALSE(::IsWindow(h));

    // Another subclasser on top of ours (as a tooltip's TTF_SUBCLASS is) changes nothing.
    static WNDPROC s_next = nullptr;
    self = new CSelfDeleting(&deleted);
    ASSERT_TRUE(self->Create(nullptr, L"", 0, CRect(0, 0, 5, 5), &parent, 4));
    // The unary plus turns the lambda into a plain function pointer, which works only without
    // captures; hence the static s_next for the procedure to pass on to. The hook stays installed
    // through DestroyWindow, so the final message reaches our object by way of it, and the object
    // must still delete itself exactly once.
    s_next = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        self->m_hWnd, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND hw, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            return ::CallWindowProcW(s_next, hw, m, w, l);
        })));
    EXPECT_TRUE(self->DestroyWindow());
    EXPECT_EQ(2, deleted);

    HWND owned = nullptr;
    {
        CWnd scoped;
        ASSERT_TRUE(scoped.Create(nullptr, L"", 0, CRect(0, 0, 5, 5), &parent, 5));
        owned = scoped.m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(owned)) << "the destructor destroys the window it owns";

    // Destroying the parent takes the children's objects out of the map.
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, L"", 0, CRect(0, 0, 5, 5), &parent, 6));
    // The child object outlives its window here. With both handles null, the destructors at the
    // end of the test find no window left to destroy.
    parent.DestroyWindow();
    EXPECT_EQ(nullptr, child.m_hWnd);
    EXPECT_EQ(nullptr, parent.m_hWnd);
}

// Records whether messages were already routed when PreSubclassWindow ran, and each BM_SETCHECK
// that passes through before the control's own procedure gets it.
class CSubclassed : public CWnd {
public:
    CallLog log;
    void PreSubclassWindow() override {
        log.Add("PreSubclass routed=%d", reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == BM_SETCHECK) log.Add("SetCheck %d", static_cast<int>(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(WndSubclassing, SubclassedControlsKeepTheirOwnBehaviour) {
    CHostWnd parent;
    ASSERT_TRUE(parent.CreateHost());
    const HWND button = CreateForeignChild(parent, L"BUTTON", 30, BS_AUTOCHECKBOX);
    // Kept to prove that unsubclassing puts back exactly this procedure.
    const LONG_PTR original = ::GetWindowLongPtrW(button, GWLP_WNDPROC);
    CSubclassed wnd;
    ASSERT_TRUE(wnd.SubclassDlgItem(30, &parent));
    EXPECT_EQ("PreSubclass routed=0", wnd.log.Joined()) << "PreSubclassWindow runs before the subclassing";
    EXPECT_EQ(&wnd, parent.GetDlgItem(30));
    wnd.SendMessage(BM_SETCHECK, BST_CHECKED);
    // The checked state lives in the button itself, so this answer shows that both messages were
    // forwarded to its procedure.
    EXPECT_EQ(BST_CHECKED, wnd.SendMessage(BM_GETCHECK)) << "the button's own procedure still answers";
    EXPECT_EQ("PreSubclass routed=0 | SetCheck 1", wnd.log.Joined());

    // The window survives and its handle is returned, so the same button can be attached to
    // another object below.
    EXPECT_EQ(button, wnd.UnsubclassWindow());
    EXPECT_EQ(original, ::GetWindowLongPtrW(button, GWLP_WNDPROC));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(button));

    // Attach alone maps the object without routing messages; Detach gives the handle back.
    CWnd attached;
    EXPECT_TRUE(attached.Attach(button));
    // A second Attach is refused and the first mapping stays, as the next lookup shows.
    EXPECT_FALSE(attached.Attach(button));
    EXPECT_EQ(&attached, CWnd::FromHandle(button));
    EXPECT_EQ(button, attached.Detach());
    EXPECT_TRUE(::IsWindow(button));
}

// Logs its name whenever the walk reaches it and claims one message number by returning TRUE. The
// log is held by reference, so it must be declared before the walkers.
class CWalker : public CWnd {
public:
    CWalker(CallLog& log, const char* name, UINT swallow) : m_log(log), m_name(name), m_swallow(swallow) {}
    BOOL PreTranslateMessage(MSG* pMsg) override {
        m_log.Add("%s", m_name);
        return pMsg->message == m_swallow;
    }

private:
    CallLog& m_log;
    const char* m_name;
    UINT m_swallow;
};

TEST(PreTranslateWalk, FromTheTargetUpThroughParentsUntilOneSwallows) {
    CallLog log;
    CWalker top(log, "top", WM_KEYUP);
    ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0), L"top", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr));
    CWalker mid(log, "mid", WM_KEYDOWN);
    ASSERT_TRUE(mid.Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1));
    const HWND foreign = CreateForeignChild(mid, L"STATIC", 2);
    // The nesting is now top, mid, foreign STATIC, leaf. The STATIC has no permanent object and so
    // leaves no entry in the log, yet the walk has to go on to its parent.
    CWalker leaf(log, "leaf", 0);
    ASSERT_TRUE(leaf.Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 10, 10), CWnd::FromHandle(foreign), 3));

    CWinThread thread;
    // For WM_KEYDOWN, leaf compares it with 0 and lets it pass, then mid matches and ends the
    // walk, giving "leaf | mid" and TRUE. Nobody claims WM_CHAR, so it reaches top and the result
    // is FALSE.
    struct Case { const char* what; UINT message; BOOL handled; const char* walk; };
    const Case cases[] = {
        {"the first TRUE ends the walk", WM_KEYDOWN, TRUE, "leaf | mid"},
        {"a window without object is passed over", WM_CHAR, FALSE, "leaf | mid | top"},
        {"to the top", WM_KEYUP, TRUE, "leaf | mid | top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The walkers share one log across the cases, so each case starts with it empty.
        log.Clear();
        MSG msg = {leaf.m_hWnd, c.message, 0, 0};
        EXPECT_EQ(c.handled, thread.PreTranslateMessage(&msg));
        EXPECT_EQ(std::string(c.walk), log.Joined());
    }

    // The application object runs the same walk for the host.
    CWinApp app(L"walk");
    log.Clear();
    // The message is aimed at mid, so the walk starts there and leaf, a window below it, is not
    // asked.
    MSG msg = {mid.m_hWnd, WM_KEYDOWN, 0, 0};
    EXPECT_TRUE(AfxGetThread()->PreTranslateMessage(&msg));
    EXPECT_EQ("mid", log.Joined());
}

TEST(WindowClasses, SameAttributesSameClassAndTheDefaultChildClass) {
    const HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
    const LPCWSTR plain = AfxRegisterWndClass(0);
    EXPECT_STREQ(plain, AfxRegisterWndClass(0));
    // Compares the pointers, not the characters: a caller may keep the returned name without
    // copying it.
    EXPECT_EQ(plain, AfxRegisterWndClass(0)) << "the text stays where it is";
    const LPCWSTR withCursor = AfxRegisterWndClass(0, arrow);
    EXPECT_STRNE(plain, withCursor);
    const LPCWSTR ownDC = AfxRegisterWndClass(CS_OWNDC);
    EXPECT_STRNE(plain, ownDC);
    WNDCLASSEXW wc = {sizeof(wc)};
    // The lookup needs the same instance handle the class was registered with, or the class would
    // not be found.
    ASSERT_TRUE(::GetClassInfoExW(AfxGetInstanceHandle(), ownDC, &wc)) << "registered on the module instance";
    EXPECT_EQ(static_cast<UINT>(CS_OWNDC), wc.style);

    CHostWnd parent;
    ASSERT_TRUE(parent.CreateHost());
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, L"", 0, CRect(0, 0, 5, 5), &parent, 1));
    // No class name was given to Create, so these three values describe the default class: redraw
    // on resizing, double-clicks, an arrow cursor and no background brush.
    EXPECT_EQ(static_cast<ULONG_PTR>(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW), ::GetClassLongPtrW(child, GCL_STYLE));
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(arrow), ::GetClassLongPtrW(child, GCLP_HCURSOR));
    EXPECT_EQ(0u, ::GetClassLongPtrW(child, GCLP_HBRBACKGROUND));
    EXPECT_TRUE(child.GetStyle() & WS_CHILD) << "Create adds WS_CHILD";
}

// Counts WM_WINDOWPOSCHANGING, which SetWindowPos sends, so a test can tell whether a member
// called it.
class CPositionCounter : public CWnd {
public:
    int positionChanges = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_WINDOWPOSCHANGING) ++positionChanges;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(WndMembers, DocumentedReturnValues) {
    CHostWnd parent;
    ASSERT_TRUE(parent.CreateHost());
    CPositionCounter wnd;
    ASSERT_TRUE(wnd.Create(nullptr, L"text", 0, CRect(0, 0, 30, 20), &parent, 7));

    // The parent is hidden throughout, so these results follow the window's own WS_VISIBLE bit and
    // not what can be seen on the screen.
    EXPECT_FALSE(wnd.ShowWindow(SW_SHOW)) << "was hidden";
    EXPECT_TRUE(wnd.ShowWindow(SW_HIDE)) << "was visible";
    EXPECT_FALSE(wnd.EnableWindow(FALSE)) << "was enabled";
    EXPECT_TRUE(wnd.EnableWindow(TRUE)) << "was disabled";
    EXPECT_TRUE(wnd.IsWindowEnabled());

    // Showing and hiding the window sends the counted message too, so the count restarts here.
    wnd.positionChanges = 0;
    EXPECT_TRUE(wnd.ModifyStyle(0, WS_BORDER));
    EXPECT_EQ(0, wnd.positionChanges) << "no flags, no SetWindowPos";
    EXPECT_FALSE(wnd.ModifyStyle(0, WS_BORDER)) << "nothing changed";
    // SWP_FRAMECHANGED makes the call go on to one SetWindowPos, so that Windows recomputes the
    // frame for the changed border style.
    EXPECT_TRUE(wnd.ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED));
    EXPECT_EQ(1, wnd.positionChanges);
    EXPECT_TRUE(wnd.ModifyStyleEx(0, WS_EX_CLIENTEDGE));
    EXPECT_TRUE(wnd.GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(wnd.ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED));

    CString text;
    wnd.GetWindowText(text);
    EXPECT_EQ(L"text", W(text));
    wnd.SetWindowText(L"longer text");
    EXPECT_EQ(11, wnd.GetWindowTextLength());
    // The return value is the previous id, 7 from Create.
    EXPECT_EQ(7, wnd.SetDlgCtrlID(8));
    EXPECT_EQ(8, wnd.GetDlgCtrlID());

    wnd.MoveWindow(CRect(10, 20, 110, 70));
    CRect client;
    wnd.GetClientRect(&client);
    // The border is off again, so the client area equals the whole window: 110 - 10 wide and 70 -
    // 20 high.
    EXPECT_EQ(CRect(0, 0, 100, 50), client);
    CRect r(0, 0, 1, 1);
    wnd.MapWindowPoints(&parent, &r);
    // Mapping adds the window's origin in its parent, (10, 20), to both corners: (0, 0) becomes
    // (10, 20) and (1, 1) becomes (11, 21).
    EXPECT_EQ(CRect(10, 20, 11, 21), r);
    EXPECT_TRUE(wnd.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));

    // Centring a child uses its parent's client area.
    wnd.CenterWindow();
    CRect placed;
    wnd.GetWindowRect(&placed);
    // GetWindowRect answers in screen coordinates, which must be converted before they can be
    // compared with the parent's client area.
    parent.ScreenToClient(&placed);
    CRect parentClient;
    parent.GetClientRect(&parentClient);
    EXPECT_EQ(parentClient.CenterPoint().x, placed.CenterPoint().x);

    // Declared before the edit control so that it is destroyed after it: a control does not own
    // the font it was given.
    CFont font;
    font.Attach(::CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
    CWnd edit;
    ASSERT_TRUE(edit.Create(L"EDIT", L"", 0, CRect(0, 0, 50, 20), &parent, 9));
    edit.SetFont(&font);
    EXPECT_EQ(&font, edit.GetFont()) << "the attached font object comes back";
}

TEST(GdiTemporaries, WrappersNeverDeleteTheirHandleAndAttachedObjectsComeBack) {
    const HBRUSH brush = ::CreateSolidBrush(RGB(1, 2, 3));
    // The wrapper is temporary, so the brush still belongs to the test, which deletes it itself
    // further down.
    CGdiObject* temp = CGdiObject::FromHandle(brush);
    ASSERT_NE(nullptr, temp);
    EXPECT_EQ(temp, CGdiObject::FromHandle(brush));
    CWinThread thread;
    MSG idle = {};
    AfxLockTempMaps();
    thread.PreTranslateMessage(&idle);   // locked: nothing freed
    EXPECT_EQ(temp, CGdiObject::FromHandle(brush));
    // FALSE lifts the lock without freeing anything, so the next idle call does the freeing. The
    // result is FALSE because no lock remains.
    EXPECT_FALSE(AfxUnlockTempMaps(FALSE));
    thread.PreTranslateMessage(&idle);   // frees this thread's temporaries
    // Asks GDI about the handle itself, as temp may no longer be used after the clean-up.
    EXPECT_EQ(static_cast<DWORD>(OBJ_BRUSH), ::GetObjectType(brush)) << "a temporary never deletes its handle";
    ::DeleteObject(brush);

    CFont font;
    const HFONT hFont = ::CreateFontW(-11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    EXPECT_TRUE(font.Attach(hFont));
    EXPECT_EQ(&font, CFont::FromHandle(hFont));
    EXPECT_EQ(hFont, font.Detach());
    // Detach took the object out of the map, so this lookup makes a temporary wrapper, of class
    // CFont because it was asked for through CFont.
    EXPECT_NE(&font, CFont::FromHandle(hFont));
    EXPECT_TRUE(CFont::FromHandle(hFont)->IsKindOf(RUNTIME_CLASS(CFont)));
    AfxUnlockTempMaps();   // nothing locked: frees the temporaries now
    ::DeleteObject(hFont);

    CHostWnd host;
    ASSERT_TRUE(host.CreateHost());
    CDC* dc = host.GetDC();
    ASSERT_NE(nullptr, dc);
    EXPECT_NE(nullptr, dc->GetSafeHdc());
    EXPECT_EQ(1, host.ReleaseDC(dc));
    CDC* none = nullptr;
    EXPECT_EQ(nullptr, none->GetSafeHdc()) << "safe on a NULL pointer";
    CWnd* noWnd = nullptr;
    EXPECT_EQ(nullptr, noWnd->GetSafeHwnd());
}

}  // namespace
