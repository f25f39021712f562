// CVirtualRoom: the base of the module's rooms, skinned panels that show a collection of items as
// a scrolling grid of tiles (icon view) or as rows (report view) in a CLibListCtrl, with the
// room's skinned scroll bar beside it. The base supplies the window built from its layout
// ("virtual_room.xml" unless the room names another), the list and its geometry, the tiled
// background, the scroll bar kept in step with the list, the item arrays behind the owner-data
// list, selection and sorting that keeps the selection, the view mode, a filter value, a sort
// column, and the notices to the owner window. Derived rooms fill the arrays, paint the pictures
// (the list's item callback, usually through CreateItemBitmap) and override the hooks.
//
// Ownership: the room owns its RoomItem entries but frees each only through DeleteItem, which a
// derived room overrides for its own item type (the base frees nothing). Row i of the list shows
// entry i of the shown items. docs/rooms.md.
#pragma once

#include "skin/GBaseWnd.h"
#include "skin/LibListCtrl.h"
#include "skin/RoomItem.h"

#include "platform/base/Unique.h"
#include "platform/skinplan/SkinTags.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CGScrollBar;

// Notices a room sends its owner: SendMessage(owner, code, room id, lParam).
constexpr UINT kRoomNoticeDoubleClick = 2078;
constexpr UINT kRoomNoticeSelectionClick = 2080;   // a click after the selection changed
constexpr UINT kRoomNoticeFilterChanged = 2082;    // sent even with notices off
constexpr UINT kRoomNoticeRefreshed = 2092;        // refreshed, or selected items removed

// A room's item order: > 0 when a must come after b.
typedef int (*RoomCompareFunc)(RoomItem* a, RoomItem* b, void* context);

class CVirtualRoom : public CGBaseWnd {
    DECLARE_DYNAMIC(CVirtualRoom)
public:
    static constexpr int kTileRowGap = 20;
    static constexpr int kTileImageCount = 5;
    enum TileImage { kTileNormal = 0, kTileHover = 1, kTileSelected = 2, kTileExtraA = 3, kTileExtraB = 4 };

    // Builds the skinned window from the resolved layout as CGBaseWnd does (window, layout,
    // controls), then the room's members.
    CVirtualRoom(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                 LPCWSTR lpszResourceHeader, const RECT* pRect, UINT nID);
    ~CVirtualRoom() override;

    // The given path when it exists; else "virtual_room.xml" in the InterOp "SkinFolder" when
    // that exists; else in "Skinpack" one level above the host program (existing or not).
    static CString ResolveRoomLayoutPath(LPCWSTR lpszPath);

    // Removes every item (through DeleteItem), deletes the list and the tile images, then the
    // window.
    BOOL DestroyWindow() override;

    BOOL SetScrollBar(CGScrollBar* pScrollBar);
    CGScrollBar* GetScrollBar() const { return m_pScrollBar; }
    CLibListCtrl* GetList() const { return m_pList.get(); }
    // The list's item count (owner data: the rows shown).
    void SetItemCount(int nCount);
    // Sorts the shown items and keeps the selected ones selected where they went.
    void SortItems(RoomCompareFunc pfnCompare, void* pContext);
    // The list's item under the cursor (-1 when none); for an item, its bounds on the screen.
    int GetHoverItemRect(RECT* pRect) const;
    // The list's rectangle in the layout: "ROOMLIST" for the icon-view layout, else "ROOMPLCLIST".
    BOOL GetListLayoutRect(RECT* pRect) const;
    // A new layout rectangle for the room: the layout and its controls follow, then the list is
    // laid out in listRect.
    void SetRoomLayoutRect(const RECT& layoutRect, const RECT& listRect);
    int GetShownItemCount() const { return static_cast<int>(m_shownItems.size()); }
    // Takes the item out of the all-items array without freeing it; FALSE when it was not there.
    BOOL DetachItem(RoomItem* pItem);
    UINT GetRoomID() const { return m_nRoomID; }
    const SIZE& GetLargeItemBox() const { return m_szLargeBox; }
    const SIZE& GetSmallItemBox() const { return m_szSmallBox; }
    const RECT& GetThumbnailRect() const { return m_rcThumbnail; }
    HBITMAP GetTileImage(int nWhich) const;
    HBITMAP GetBackgroundImage() const { return m_hBackgroundImage; }
    BOOL IsIconViewLayout() const { return m_bIconViewLayout; }

    // The 59 operations rooms may override, in their slot order.
    virtual void SetItemBoxes(SIZE large, SIZE small, const RECT* pThumbnail);
    virtual BOOL GetFilterName(int nFilter, LPWSTR lpszKey, LPWSTR lpszName, int nCapacity);
    virtual int SetOption(int nOption);
    virtual BOOL GetItem(int nIndex, RoomItem** ppItem, BOOL bShown);
    virtual int GetSelectedCount();
    virtual int GetItemCount(BOOL bShown);
    virtual BOOL SelectRange(int nFirst, int nLast, BOOL bKeep);
    virtual int GetNextSelected(int nAfter, RoomItem** ppItem);
    virtual BOOL SelectAll();
    virtual BOOL DeselectAll();
    virtual BOOL RemoveSelected(int nReserved);
    virtual BOOL RemoveItem(int nRow);
    virtual BOOL RemoveAllItems();
    virtual int GetViewMode();
    virtual int SetViewMode(int nMode);
    virtual int GetFilter();
    virtual int SetFilter(int nFilter);
    virtual int GetSortColumn();
    virtual int GetSortOrder();
    virtual int SetSortMode(int nColumn, int nOrder);
    virtual void ReservedHookA(int nValue, INT_PTR nParam);
    virtual void RefreshList();
    virtual void SetItemImages(HBITMAP hNormal, HBITMAP hHover, HBITMAP hSelected, HBITMAP hExtraA, HBITMAP hExtraB);
    virtual void SetBackgroundImage(HBITMAP hImage);
    virtual int GetReservedValue();
    virtual int GetReservedIndex();
    virtual BOOL SetNotifyEnabled(BOOL bEnable);
    virtual BOOL GetNotifyEnabled();
    virtual void RemoveNameFromSelected(CString strName);
    virtual int GetItemUnderCursor();
    virtual void EnsureVisible(int nRow);
    virtual int DeselectSelected();
    // The window exists already: the class name, window name, style, rectangle and the three
    // unnamed arguments are not used.
    virtual BOOL CreateRoomList(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                                CWnd* pOwner, UINT nID, UINT nUnused1, void* pUnused, UINT nUnused2,
                                BOOL bIconViewLayout);
    virtual void MoveWindow(const RECT& rect, BOOL bRepaint = TRUE);
    virtual void MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint = TRUE);
    virtual CString GetCurrentName();
    virtual void SetCurrentName(CString strName);
    virtual void AssignNameToSelected(CString strName);
    virtual void RenameName(CString strOld, CString strNew);
    virtual void RemoveNameFromAll(CString strName);
    virtual BOOL ReservedNameHookA(CString strName, INT_PTR nParam);
    virtual int SetReservedState(int nState);
    virtual int GetReservedState();
    virtual BOOL SetHideScrollBarWhenFits(BOOL bHide);
    virtual BOOL ReservedNameHookB(CString strName);
    virtual void ReservedHookB();
    virtual BOOL ReservedNameHookC(CString strName, INT_PTR nParam);
    virtual void OnVisibleChange();
    virtual int ReservedHookC();
    // Frees an item; the base frees nothing and answers FALSE.
    virtual BOOL DeleteItem(RoomItem* pItem);
    // The picture of a row, owned by the caller; NULL in the base.
    virtual HBITMAP CreateItemBitmap(int nRow);
    virtual void InitItem(int nRow, RoomItem* pItem);
    virtual void NotifyParent(UINT nCode, LPARAM lParam);
    virtual void SyncScrollBar(CLibListCtrl* pList);
    virtual void ScrollListToBar(CGScrollBar* pScrollBar);
    // Lays the list out in rect (room client coordinates).
    virtual void CreateList(const RECT* pRect);
    // A cx x cy bitmap tiled with the layout's "ROOM_BK", owned by the caller; NULL without it.
    virtual HBITMAP LoadBackground(int cx, int cy);
    virtual SIZE* GetIconSpacing(SIZE* pSpacing, int cx, int cy);
    virtual void AddMappedNames(RoomItem* pItem, CString strKey);

    // A row's tile canvas, the caller's: a 32-bit bitmap of the icon box plus the name row with
    // the tile image of the row's state copied over it from (0, 0): selected, else under the
    // cursor (hover), else normal. Null without a list or a box.
    HBITMAP CreateTileCanvas(int nRow) const;

    // Handlers for the list's notifications; derived rooms wire them in their maps.
    afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListRClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnListScrollChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnScrollBarNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // The width of the layout's "ROOMSCROLLBAR" (its placement width), 0 without it.
    int GetScrollBarTagWidth() const;
    // The scroll bar the control library made for "ROOMSCROLLBAR", for SetScrollBar; NULL when
    // the layout or the resource header has none.
    CGScrollBar* GetLayoutScrollBar() const;
    // The view rectangle of every row relative to the list's client area.
    BOOL GetListViewRect(CLibListCtrl* pList, CRect* pRect) const;
    BOOL IsShownItem(int nRow) const;

    std::map<std::wstring, std::vector<CString>> m_nameMap;   // names listed under a key
    CWnd* m_pOwner;
    std::unique_ptr<CFont> m_pFont;
    rf::UniqueBitmap m_tileImages[kTileImageCount];
    HBITMAP m_hBackgroundImage;    // not owned
    SIZE m_szLargeBox;
    SIZE m_szSmallBox;
    RECT m_rcThumbnail;
    int m_nViewMode;
    int m_nFilter;
    int m_nSortColumn;
    int m_nSortOrder;
    int m_nReservedValue;
    BOOL m_bIconViewLayout;
    std::unique_ptr<CLibListCtrl> m_pList;
    CGScrollBar* m_pScrollBar;     // not owned
    ScrollBarTag m_scrollBarTag;   // the derived rooms' bar record
    CImageList m_largeImages;
    CImageList m_smallImages;
    std::vector<RoomItem*> m_allItems;     // owned, freed through DeleteItem
    std::vector<RoomItem*> m_shownItems;   // the same items, in row order
    BOOL m_bSelChangePending;
    BOOL m_bNotifyEnabled;
    CPoint m_ptReference;
    BOOL m_bHideScrollBarWhenFits;
    CString m_strCurrentName;
    int m_nReservedState;
    UINT m_nRoomID;
};
