/*
 * Wraps a Win32 header control by turning the item methods into HDM_ messages sent to m_hWnd, so
 * the control itself holds the item data.
 */
#include "HeaderCtrl.h"

#include "CtlHelpers.h"
#include "WndMsgMap.h"

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

BEGIN_MESSAGE_MAP(CHeaderCtrl, CWnd)
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The header window class is registered as part of the list-view classes and must exist before
    // CWnd::Create asks for it.
    afx_detail::InitCommonControlsOnce(ICC_LISTVIEW_CLASSES);
    return CWnd::Create(WC_HEADERW, NULL, dwStyle, rect, pParentWnd, nID);
}

int CHeaderCtrl::GetItemCount() const { return static_cast<int>(::SendMessageW(m_hWnd, HDM_GETITEMCOUNT, 0, 0)); }

// Returns FALSE when the control rejects the message, for instance for a position with no item.
BOOL CHeaderCtrl::GetItem(int nPos, HDITEMW* pHeaderItem) const {
    return static_cast<BOOL>(
        ::SendMessageW(m_hWnd, HDM_GETITEMW, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
}

BOOL CHeaderCtrl::SetItem(int nPos, HDITEMW* pHeaderItem) {
    return static_cast<BOOL>(
        ::SendMessageW(m_hWnd, HDM_SETITEMW, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
}

BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
    return static_cast<BOOL>(
        ::SendMessageW(m_hWnd, HDM_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}

// Reached by message reflection, so an override needs no parent code.
void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
