// Menus: the permanent map and temporaries, loading from resources, owner-drawn items measured
// and drawn by their menu's object while the popup is tracked, the window menu.
#include <afxwin.h>

#include "AfxCtlTestIds.h"
#include "tests/platform/afx/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Measures and draws its owner-drawn items, noting each call.
class CLogMenu : public CMenu {
public:
    // Keeps a reference to the log and the bare name pointer, so both must outlive the menu; the
    // tests pass string literals.
    CLogMenu(CallLog& log, const char* name) : m_log(log), m_name(name) {}
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
        m_log.Add("%s measure %u data %x", m_name, mis->itemID, static_cast<unsigned>(mis->itemData));
        // A caller that presets another height can tell from the 22 that this method ran.
        mis->itemWidth = 90;
        mis->itemHeight = 22;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        m_log.Add("%s draw %u data %x", m_name, dis->itemID, static_cast<unsigned>(dis->itemData));
        ::FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    }

private:
    CallLog& m_log;
    const char* m_name;
};

// For an owner-drawn item the text argument carries the item's data. The number travels as a
// pointer and must never be read through.
LPCWSTR Data(UINT_PTR value) { return reinterpret_cast<LPCWSTR>(value); }

TEST(MenuObjects, LoadedMenusSubMenusAndTheMap) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDM_AFXCTL_APPLY));
    EXPECT_FALSE(menu.LoadMenu(IDM_AFXCTL_APPLY)) << "already holds a menu";
    EXPECT_EQ(&menu, CMenu::FromHandle(menu.m_hMenu));
    EXPECT_EQ(&menu, CMenu::FromHandlePermanent(menu));

    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, popup);
    // GetSubMenu wraps the handle without owning it, so the permanent map has no entry although
    // the same pointer comes back while the wrapper lives.
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(popup->m_hMenu)) << "a temporary";
    EXPECT_EQ(popup, menu.GetSubMenu(0)) << "one wrapper per handle";
    EXPECT_EQ(nullptr, menu.GetSubMenu(3));
    EXPECT_EQ(3, popup->GetMenuItemCount());
    EXPECT_EQ(1001u, popup->GetMenuItemID(1));
    EXPECT_EQ(static_cast<UINT>(-1), popup->GetMenuItemID(2)) << "a sub-menu";
    CString text;
    EXPECT_EQ(18, popup->GetMenuString(1001, text, MF_BYCOMMAND));
    EXPECT_EQ(L"Apply to all pages", W(text));
    // An unknown command gives 0 and also clears the string, which still held the text found
    // before.
    EXPECT_EQ(0, popup->GetMenuString(4711, text, MF_BYCOMMAND));
    EXPECT_TRUE(text.IsEmpty());
    // Returns the state from before the call; the new one has to be asked for. For an unknown item
    // CheckMenuItem gives -1.
    EXPECT_EQ(static_cast<UINT>(MF_ENABLED), popup->EnableMenuItem(1000, MF_GRAYED));
    EXPECT_NE(0u, popup->GetMenuState(1000, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(static_cast<DWORD>(MF_UNCHECKED), popup->CheckMenuItem(1001, MF_CHECKED));
    EXPECT_EQ(static_cast<DWORD>(-1), popup->CheckMenuItem(4711, MF_CHECKED));

    // Freeing temporaries at the next safe point leaves the sub-menu alone.
    const HMENU sub = popup->m_hMenu;
    CWinThread thread;
    MSG idle = {};
    thread.PreTranslateMessage(&idle);
    EXPECT_TRUE(::IsMenu(sub));

    const HMENU whole = menu.m_hMenu;
    CMenu other;
    // A failed load leaves the object empty, which is what lets the same object take over the
    // detached menu below.
    EXPECT_FALSE(other.LoadMenu(IDM_AFXCTL_MISSING));
    EXPECT_EQ(nullptr, other.m_hMenu);
    EXPECT_EQ(whole, menu.Detach());
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(whole));
    ASSERT_TRUE(other.Attach(whole));
    EXPECT_EQ(&other, CMenu::FromHandle(whole));
    EXPECT_TRUE(other.DestroyMenu());
    EXPECT_FALSE(::IsMenu(whole));
    EXPECT_FALSE(other.DestroyMenu());

    HMENU kept = nullptr;
    {
        CMenu scoped;
        ASSERT_TRUE(scoped.CreatePopupMenu());
        kept = scoped;
    }
    EXPECT_FALSE(::IsMenu(kept)) << "the destructor destroys the menu";
}

// Ends the menu being tracked once its items were drawn (or after a second).
CallLog* g_trackLog = nullptr;
ULONGLONG g_trackDeadline = 0;
// TrackPopupMenu does not return while the menu is open, but its own message loop dispatches the
// timer. The deadline ends the menu even if nothing was drawn, so the test cannot hang.
void CALLBACK EndMenuWhenDrawn(HWND, UINT, UINT_PTR, DWORD) {
    const bool drawn = g_trackLog->Joined().find("draw") != std::string::npos;
    if (drawn || ::GetTickCount64() > g_trackDeadline) ::EndMenu();
}

TEST(OwnerDrawnMenu, TrackedPopupItemsAreMeasuredAndDrawnByTheMenu) {
    CallLog log;
    CHostWnd owner;
    ASSERT_TRUE(owner.CreateHost(WS_POPUP | WS_VISIBLE));
    CLogMenu menu(log, "popup");
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 1000, L"Apply to this page"));
    // Turns a text item into an owner-drawn one, while the next item is owner-drawn from the
    // start. The command is passed again because ModifyMenu replaces it along with the rest.
    ASSERT_TRUE(menu.ModifyMenu(1000, MF_BYCOMMAND | MF_OWNERDRAW, 1000, Data(0xA1)));
    ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW, 1001, Data(0xA2)));
    EXPECT_NE(0u, menu.GetMenuState(1000, MF_BYCOMMAND) & MF_OWNERDRAW);

    g_trackLog = &log;
    g_trackDeadline = ::GetTickCount64() + 1000;
    // Without a window the ID passed in is ignored, so the returned one is needed to stop the
    // timer.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &EndMenuWhenDrawn);
    const BOOL chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, 20, 20, &owner);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(0, chosen) << "ended without a choice";

    const std::string seen = log.Joined();
    // The log is searched, not compared whole, since how often and in what order items are drawn
    // is up to the system.
    EXPECT_NE(std::string::npos, seen.find("popup measure 1000 data a1")) << seen;
    EXPECT_NE(std::string::npos, seen.find("popup measure 1001 data a2")) << seen;
    EXPECT_NE(std::string::npos, seen.find("popup draw 1000 data a1")) << seen;
    EXPECT_NE(std::string::npos, seen.find("popup draw 1001 data a2")) << seen;
}

TEST(OwnerDrawnMenu, EachItemGoesToTheObjectOfTheMenuHoldingIt) {
    CallLog log;
    CHostWnd owner;
    ASSERT_TRUE(owner.CreateHost());
    CLogMenu root(log, "root");
    CLogMenu sub(log, "sub");
    ASSERT_TRUE(root.CreatePopupMenu());
    ASSERT_TRUE(sub.CreatePopupMenu());
    // The root holds item 1, the sub-menu with an object and this one without; those two hold
    // items 2 and 3.
    const HMENU plain = ::CreatePopupMenu();   // a sub-menu without an object
    root.AppendMenu(MF_OWNERDRAW, 1, Data(0x10));
    root.AppendMenu(MF_POPUP | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(sub.m_hMenu), Data(0x11));
    root.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(plain), L"More");
    sub.AppendMenu(MF_OWNERDRAW, 2, Data(0x20));
    ::AppendMenuW(plain, MF_OWNERDRAW, 3, Data(0x30));

    struct Case {
        const char* what;
        HMENU opened;   // the popup last opened (WM_INITMENUPOPUP), root first
        UINT id;
        ULONG_PTR data;
        const char* log;   // empty: left to the window
    } cases[] = {
        {"root item", root, 1, 0x10, "root measure 1 data 10"},
        {"sub item, root open", root, 2, 0x20, "sub measure 2 data 20"},
        {"sub item, sub open", sub, 2, 0x20, "sub measure 2 data 20"},
        {"item of a sub-menu without object, root open", root, 3, 0x30, "root measure 3 data 30"},
        {"item of a sub-menu without object, only it known", plain, 3, 0x30, ""},
        {"unknown item", root, 99, 0x99, "root measure 99 data 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        // Opening the root first starts each case afresh, so the popup opened in the case before
        // has no effect.
        owner.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(root.m_hMenu), 0);
        if (c.opened != root) owner.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(c.opened), 0);
        // The height starts at 7 and stays so when no menu object answers; CLogMenu sets 22. Item
        // 3 is measured by the root while the root is the menu opened, but by nobody when just the
        // plain menu is known.
        MEASUREITEMSTRUCT mis = {ODT_MENU, 0, c.id, 0, 7, c.data};
        owner.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        EXPECT_EQ(c.log, log.Joined());
        EXPECT_EQ(*c.log ? 22u : 7u, mis.itemHeight);
    }

    // Drawing goes by the menu handle the system gives.
    log.Clear();
    DRAWITEMSTRUCT dis = {ODT_MENU, 0, 2};
    dis.itemData = 0x20;
    // For a menu item this field holds the menu's handle, not a window. No device context is
    // given, so nothing is painted and the log alone counts.
    dis.hwndItem = reinterpret_cast<HWND>(sub.m_hMenu);
    owner.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    dis.hwndItem = reinterpret_cast<HWND>(plain);
    owner.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    EXPECT_EQ("sub draw 2 data 20", log.Joined()) << "a menu without an object is left to the window";

    sub.Detach();   // destroyed with root
    // Forgets the menu remembered from the messages above, since the handles are destroyed when
    // the test ends.
    afx_detail::SetTrackedMenu(nullptr);
}

TEST(WindowMenu, TheSystemMenuIsATemporaryAndItsCloseItemGreys) {
    CHostWnd owner;
    ASSERT_TRUE(owner.CreateHost(WS_OVERLAPPEDWINDOW));
    CMenu* system = owner.GetSystemMenu(FALSE);
    ASSERT_NE(nullptr, system);
    EXPECT_TRUE(::IsMenu(system->m_hMenu));
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(system->m_hMenu));
    EXPECT_EQ(static_cast<UINT>(MF_ENABLED), system->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED));
    // The menu is fetched again to show that the grey state is in the window's own menu and not
    // just in the first wrapper.
    EXPECT_NE(0u, owner.GetSystemMenu(FALSE)->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    // Comes last because reverting discards the changed menu, and the handle in system goes with
    // it.
    EXPECT_EQ(nullptr, owner.GetSystemMenu(TRUE)) << "reverting gives no menu";
}

}  // namespace
