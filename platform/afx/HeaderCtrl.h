// CHeaderCtrl: a header control, usually a list view's own header taken over with
// SubclassWindow. Items with HDF_OWNERDRAW are drawn in DrawItem, reached through the WM_DRAWITEM
// the header's parent (a layer CListCtrl) reflects.
#pragma once

#include "Wnd.h"

#include <commctrl.h>

class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl() noexcept = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetItemCount() const;
    // pHeaderItem->mask says which fields to read or write (HDI_FORMAT for owner draw).
    BOOL GetItem(int nPos, HDITEMW* pHeaderItem) const;
    BOOL SetItem(int nPos, HDITEMW* pHeaderItem);
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const;

    // Draws an owner-drawn item; the default draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    DECLARE_MESSAGE_MAP()
};
