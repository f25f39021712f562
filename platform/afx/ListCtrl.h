// CListCtrl: a list view. Its notifications reach the object itself first (ON_NOTIFY_REFLECT,
// ON_NOTIFY_REFLECT_EX), then the parent's map. In owner-data mode (LVS_OWNERDATA) the list
// holds only the count (SetItemCountEx) and the selection and focus; texts and images come from
// LVN_GETDISPINFO answers.
#pragma once

#include "Wnd.h"

#include <commctrl.h>

class CEdit;
class CHeaderCtrl;
class CImageList;
class CToolTipCtrl;

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() noexcept = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Columns (report view). The index of the new column, or -1.
    int InsertColumn(int nCol, const LVCOLUMNW* pColumn);
    // nWidth and nSubItem -1 leave those fields out.
    int InsertColumn(int nCol, LPCWSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    // cx may be LVSCW_AUTOSIZE or LVSCW_AUTOSIZE_USEHEADER.
    BOOL SetColumnWidth(int nCol, int cx);
    int GetColumnWidth(int nCol) const;
    BOOL GetColumn(int nCol, LVCOLUMNW* pColumn) const;

    // Items. InsertItem gives the index of the new item, or -1.
    int InsertItem(const LVITEMW* pItem);
    int InsertItem(int nItem, LPCWSTR lpszItem);
    int InsertItem(int nItem, LPCWSTR lpszItem, int nImage);
    BOOL GetItem(LVITEMW* pItem) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCWSTR lpszText);
    // The whole text however long (owner-data lists answer through LVN_GETDISPINFO).
    CString GetItemText(int nItem, int nSubItem) const;
    // The length copied into lpszText[nLen], always terminated.
    int GetItemText(int nItem, int nSubItem, LPWSTR lpszText, int nLen) const;
    // nCode: LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL or LVIR_SELECTBOUNDS.
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    int GetItemCount() const;
    // Reserves room (or, in owner-data mode, sets the count and repaints everything).
    void SetItemCount(int nItems);
    // Owner data: the new count; dwFlags LVSICF_NOINVALIDATEALL and LVSICF_NOSCROLL keep the view.
    BOOL SetItemCountEx(int iCount, DWORD dwFlags = LVSICF_NOINVALIDATEALL);
    UINT GetItemState(int nItem, UINT nMask) const;
    // nItem -1 changes every item.
    BOOL SetItemState(int nItem, LVITEMW* pItem);
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    // The next item after nItem (-1: from the start) with the LVNI_ flags, or -1.
    int GetNextItem(int nItem, int nFlags) const;
    UINT GetSelectedCount() const;
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();

    // View and navigation. HitTest gives the item index or -1, with the LVHT_ flags.
    int HitTest(CPoint pt, UINT* pFlags = NULL) const;
    int HitTest(LVHITTESTINFO* pHitTestInfo) const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    // By pixels in report view the vertical amount is rounded to whole lines.
    BOOL Scroll(CSize size);
    // The rectangle around every item (icon and small-icon views only).
    BOOL GetViewRect(LPRECT lpRect) const;
    BOOL RedrawItems(int nFirst, int nLast);
    // pfnCompare gets the items' data (not their indexes); not for owner-data lists.
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
    // LVSIL_NORMAL, LVSIL_SMALL or LVSIL_STATE; returns the list set before (a temporary unless
    // it has an object). Without LVS_SHAREIMAGELISTS the list view destroys its image lists
    // with itself, so a CImageList that owns one must not be set on such a list.
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    CImageList* GetImageList(int nImageList) const;
    // -1 for either restores the default spacing; returns the previous spacing.
    CSize SetIconSpacing(int cx, int cy);
    CSize SetIconSpacing(CSize size);
    // LVS_EX_ styles; returns the previous ones.
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    DWORD GetExtendedStyle() const;

    // Parts, as their objects (temporaries unless attached or subclassed).
    CHeaderCtrl* GetHeaderCtrl() const;
    CToolTipCtrl* GetToolTips() const;
    // The edit control of the label being edited (the list view takes the focus), or NULL.
    CEdit* EditLabel(int nItem);
};
