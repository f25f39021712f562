// CListBox: a list box. Owner-drawn list boxes (LBS_OWNERDRAW*) draw and measure their items in
// DrawItem and MeasureItem, reached through the messages their parent reflects.
#pragma once

#include "Wnd.h"

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox() noexcept = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Index of the new item, or LB_ERR / LB_ERRSPACE.
    int AddString(LPCWSTR lpszItem);
    int InsertString(int nIndex, LPCWSTR lpszItem);
    // The count of items left, or LB_ERR.
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    // Single-selection list boxes only.
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    // As CComboBox: from after nStartAfter (-1: the top), ignoring case; LB_ERR when none.
    int FindString(int nStartAfter, LPCWSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCWSTR lpszFind) const;
    // lpszBuffer must hold GetTextLen(nIndex) + 1 characters.
    int GetText(int nIndex, LPWSTR lpszBuffer) const;
    // An index out of range leaves rString empty.
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

    DECLARE_MESSAGE_MAP()
};
