/*
 * Drives a system LISTBOX window by turning method calls into messages sent to m_hWnd and casting
 * the replies back. The items, their data and the selection stay in the control and nothing is
 * cached here, so the window must exist before items are added or read. Owner-draw requests travel
 * the other way: the message map takes the reflected WM_DRAWITEM and WM_MEASUREITEM, which end in
 * the virtual DrawItem and MeasureItem.
 */
#include "ListBox.h"

#include "CtlHelpers.h"
#include "WndMsgMap.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

BEGIN_MESSAGE_MAP(CListBox, CWnd)
    ON_WM_DRAWITEM_REFLECT()
    ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

namespace {

// Passes the pointer itself, not a copy. SendMessageW returns after the control has handled the
// message, so the string need only live for that call.
LPARAM Text(LPCWSTR s) { return reinterpret_cast<LPARAM>(s); }

}  // namespace

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(L"LISTBOX", NULL, dwStyle, rect, pParentWnd, nID);
}

int CListBox::AddString(LPCWSTR lpszItem) {
    return static_cast<int>(::SendMessageW(m_hWnd, LB_ADDSTRING, 0, Text(lpszItem)));
}

// Index -1 appends. Unlike AddString, this does not sort, even in a list box with LBS_SORT.
int CListBox::InsertString(int nIndex, LPCWSTR lpszItem) {
    return static_cast<int>(::SendMessageW(m_hWnd, LB_INSERTSTRING, static_cast<WPARAM>(nIndex), Text(lpszItem)));
}

int CListBox::DeleteString(UINT nIndex) { return static_cast<int>(::SendMessageW(m_hWnd, LB_DELETESTRING, nIndex, 0)); }
void CListBox::ResetContent() { ::SendMessageW(m_hWnd, LB_RESETCONTENT, 0, 0); }
int CListBox::GetCount() const { return static_cast<int>(::SendMessageW(m_hWnd, LB_GETCOUNT, 0, 0)); }
int CListBox::GetCurSel() const { return static_cast<int>(::SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0)); }

// Passing -1 clears the selection, and the reply is then LB_ERR although nothing failed.
int CListBox::SetCurSel(int nSelect) {
    return static_cast<int>(::SendMessageW(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(nSelect), 0));
}

// A bad index yields LB_ERR (-1) cast to DWORD_PTR, which looks the same as a stored value of -1.
DWORD_PTR CListBox::GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(::SendMessageW(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(
        ::SendMessageW(m_hWnd, LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}

// Matches on the start of the item text, and the search wraps: with five items and nStartAfter 2
// the order is 3, 4, 0, 1, 2.
int CListBox::FindString(int nStartAfter, LPCWSTR lpszItem) const {
    return static_cast<int>(::SendMessageW(m_hWnd, LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), Text(lpszItem)));
}

int CListBox::FindStringExact(int nIndexStart, LPCWSTR lpszFind) const {
    return static_cast<int>(
        ::SendMessageW(m_hWnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), Text(lpszFind)));
}

int CListBox::GetText(int nIndex, LPWSTR lpszBuffer) const {
    return static_cast<int>(
        ::SendMessageW(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

// LB_GETTEXT takes no buffer size, so the lambda ignores the one it is offered; the length from
// GetTextLen is what sizes the buffer.
void CListBox::GetText(int nIndex, CString& rString) const {
    afx_detail::ReadText(rString, GetTextLen(nIndex), [&](LPWSTR buffer, int) { return GetText(nIndex, buffer); });
}

int CListBox::GetTextLen(int nIndex) const {
    return static_cast<int>(::SendMessageW(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(nIndex), 0));
}

int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    return static_cast<int>(::SendMessageW(m_hWnd, LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), cyItemHeight));
}

int CListBox::GetItemHeight(int nIndex) const {
    return static_cast<int>(::SendMessageW(m_hWnd, LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex), 0));
}

// Does nothing by default, so an owner-drawn list box needs a derived class that overrides it to
// show its items.
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
