/*
 * Binds Win32 menu handles to CMenu objects through a handle map and forwards menu operations to
 * the system. An object holds at most one menu, taken by Attach, given up by Detach and destroyed
 * with the object. Owner-draw requests enter through two hooks that the constructor installs, and
 * end in the virtual DrawItem and MeasureItem. TrackPopupMenu records the shown menu while it
 * runs, because a measure request does not say which menu its item belongs to.
 */
#include "Menu.h"

#include "HandleMap.h"
#include "ModuleState.h"
#include "SafeHandle.h"
#include "Wnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace afx_detail {

using MenuHandles = CHandleMapOf<CMenu, HMENU, &CMenu::m_hMenu>;

CHandleMap& MenuMap() { return MenuHandles::Map(); }

namespace {

// The menu TrackPopupMenu is showing on this thread: items of its sub-menus may be measured
// after a sub-menu became the tracked popup.
thread_local HMENU t_trackRoot = NULL;

// The menu under hMenu (itself included) that holds the owner-drawn item, or NULL.
HMENU FindItemOwner(HMENU hMenu, const MEASUREITEMSTRUCT& mis, int depth = 0) {
    // Also ends the recursion for items without a sub-menu, whose hSubMenu is NULL. The depth
    // limit allows 17 levels, 0 to 16.
    if (!hMenu || depth > 16) return NULL;
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info = {sizeof(info)};
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_DATA | MIIM_SUBMENU;
        if (!::GetMenuItemInfoW(hMenu, static_cast<UINT>(i), TRUE, &info)) continue;
        // The id alone may occur in several sub-menus, so the item data must agree too.
        if ((info.fType & MFT_OWNERDRAW) && info.wID == mis.itemID && info.dwItemData == mis.itemData)
            return hMenu;
        if (const HMENU inner = FindItemOwner(info.hSubMenu, mis, depth + 1)) return inner;
    }
    return NULL;
}

// For menu items hwndItem carries the menu handle, not a window, so no search is needed here.
// FALSE tells the caller that no permanent object exists to draw the item.
BOOL DrawMenuItem(LPDRAWITEMSTRUCT dis) {
    CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(dis->hwndItem));
    if (!menu) return FALSE;
    menu->DrawItem(dis);
    return TRUE;
}

// Picks the object in order of closeness: the menu holding the item, then the tracked popup, then
// the root given to TrackPopupMenu. FALSE means none of them has a permanent CMenu.
BOOL MeasureMenuItem(HMENU hTracked, LPMEASUREITEMSTRUCT mis) {
    HMENU holder = FindItemOwner(hTracked, *mis);
    // The root is searched as a second choice, and skipped when it is the menu already searched.
    if (!holder && t_trackRoot != hTracked) holder = FindItemOwner(t_trackRoot, *mis);
    CMenu* menu = CMenu::FromHandlePermanent(holder);
    // A sub-menu without an object of its own is measured by the menu it was opened from.
    if (!menu) menu = CMenu::FromHandlePermanent(hTracked);
    if (!menu) menu = CMenu::FromHandlePermanent(t_trackRoot);
    if (!menu) return FALSE;
    menu->MeasureItem(mis);
    return TRUE;
}

}  // namespace
}  // namespace afx_detail

// Each construction stores the same two function pointers, so repeating it changes nothing; the
// hooks are in place once a first CMenu exists.
CMenu::CMenu() noexcept : m_hMenu(NULL) {
    afx_detail::OwnerDrawMenuHooks& hooks = afx_detail::MenuHooks();
    hooks.pfnDrawItem = &afx_detail::DrawMenuItem;
    hooks.pfnMeasureItem = &afx_detail::MeasureMenuItem;
}

// Destroys the menu still held, so call Detach first if the handle must outlive the object or
// belongs to someone else.
CMenu::~CMenu() { DestroyMenu(); }

HMENU CMenu::GetSafeHmenu() const { return afx_detail::SafeHandleOf(this, &CMenu::m_hMenu); }

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) { return afx_detail::MenuHandles::FromHandle(hMenu); }

CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu) { return afx_detail::MenuHandles::FromHandlePermanent(hMenu); }

// Refuses NULL, which lets the create and load methods pass on a failed system call as FALSE, and
// refuses a second menu, which would orphan the first.
BOOL CMenu::Attach(HMENU hNewMenu) {
    if (!hNewMenu || m_hMenu) return FALSE;
    afx_detail::MenuHandles::Attach(this, hNewMenu);
    return TRUE;
}

HMENU CMenu::Detach() { return afx_detail::MenuHandles::Detach(this); }

// Tests m_hMenu before creating: Attach would refuse the new menu, and its handle would then be
// lost.
BOOL CMenu::CreateMenu() { return m_hMenu ? FALSE : Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return m_hMenu ? FALSE : Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCEW(nIDResource)); }

BOOL CMenu::LoadMenu(LPCWSTR lpszResourceName) {
    if (m_hMenu) return FALSE;
    const HINSTANCE module = AfxFindResourceHandle(lpszResourceName, RT_MENU);
    return Attach(::LoadMenuW(module, lpszResourceName));
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    // Detach runs first, as the argument, so the object has let go of the handle before the system
    // destroys it.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
    return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
    return ::ModifyMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

// A removed sub-menu stays alive and can be used again, whereas DeleteMenu destroys it along with
// the item.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }

// Returns the previous state, or (UINT)-1 when there is no such item.
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}

DWORD CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }

CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
// An item that opens a sub-menu has no command id and gives (UINT)-1.
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }

int CMenu::GetMenuString(UINT nIDItem, LPWSTR lpString, int nMaxCount, UINT nFlags) const {
    return ::GetMenuStringW(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // A NULL buffer asks for the length without the terminator. For a text of 4 characters the
    // second call is then told 5, or the last character would be cut.
    const int length = ::GetMenuStringW(m_hMenu, nIDItem, NULL, 0, nFlags);
    if (length <= 0) {
        rString.Empty();
        return 0;
    }
    const int copied = ::GetMenuStringW(m_hMenu, nIDItem, rString.GetBuffer(length), length + 1, nFlags);
    rString.ReleaseBuffer(copied < 0 ? 0 : copied);
    return rString.GetLength();
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }

// The system call returns after the menu closes, and measure requests arrive while it runs, so
// both records must be set before it. Restoring the earlier values, not NULL, lets a popup shown
// from within another one hand tracking back.
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    const HMENU previousTracked = afx_detail::GetTrackedMenu();
    const HMENU previousRoot = afx_detail::t_trackRoot;
    afx_detail::SetTrackedMenu(m_hMenu);
    afx_detail::t_trackRoot = m_hMenu;
    // With TPM_RETURNCMD in nFlags this is the chosen command id, or 0 if nothing was chosen, so
    // compare it with ids and not with TRUE.
    const BOOL result = ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
    afx_detail::t_trackRoot = previousRoot;
    afx_detail::SetTrackedMenu(previousTracked);
    return result;
}

// Leaves the size fields as they arrived; a class with owner-drawn items overrides this together
// with DrawItem.
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}

// With bRevert TRUE the system restores the default window menu and returns NULL, so a usable menu
// comes from FALSE.
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }
