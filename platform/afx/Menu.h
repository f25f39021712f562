// CMenu: a menu handle and its C++ object.
// - Menus created, loaded or attached by an object are in a permanent map; FromHandle gives that
//   object, or a temporary wrapper (GetSubMenu, GetSystemMenu) that never destroys its menu and
//   is freed at a safe point after the current message.
// - Owner-drawn items (MF_OWNERDRAW) are measured and drawn by the object of the menu that holds
//   them: WM_MEASUREITEM and WM_DRAWITEM reaching a layer window end in MeasureItem/DrawItem.
// - The destructor destroys the menu the object still holds.
#pragma once

#include "AfxString.h"
#include "Object.h"

class CWnd;

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu() noexcept;
    ~CMenu() override;

    operator HMENU() const noexcept { return m_hMenu; }
    // NULL when called on a NULL pointer.
    HMENU GetSafeHmenu() const;
    static CMenu* PASCAL FromHandle(HMENU hMenu);
    static CMenu* PASCAL FromHandlePermanent(HMENU hMenu);
    // FALSE when already holding a menu or given NULL.
    BOOL Attach(HMENU hNewMenu);
    HMENU Detach();

    // Each fails (FALSE) when the object already holds a menu.
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // From the resource handle's module, else the module itself.
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenu(LPCWSTR lpszResourceName);
    BOOL DestroyMenu();

    // With MF_OWNERDRAW, lpszNewItem is the item data handed to MeasureItem and DrawItem; with
    // MF_POPUP, nIDNewItem is the sub-menu's handle.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCWSTR lpszNewItem = NULL);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCWSTR lpszNewItem = NULL);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCWSTR lpszNewItem = NULL);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    // The previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED), or -1 for no such item.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    // The previous state (MF_CHECKED or MF_UNCHECKED), or -1 for no such item.
    DWORD CheckMenuItem(UINT nIDCheckItem, UINT nCheck);

    // The sub-menu's object (a temporary unless one is attached), NULL for a plain item.
    CMenu* GetSubMenu(int nPos) const;
    int GetMenuItemCount() const;
    // 0 for a separator, -1 for a sub-menu or no such item.
    UINT GetMenuItemID(int nPos) const;
    int GetMenuString(UINT nIDItem, LPWSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;

    // Shows the menu as a popup owned by pWnd; the commands go to pWnd (or, with TPM_RETURNCMD,
    // the chosen command is returned).
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = NULL);

    // For owner-drawn items; the defaults do nothing.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    HMENU m_hMenu;
};
