/*
 * Drives a list view window by sending LVM_ messages to m_hWnd, with items and columns held by the
 * control or its owner. The convenience overloads fill a zeroed LVITEMW, LVCOLUMNW or
 * LVHITTESTINFO on the stack and hand it to the message, often through the overload that takes the
 * structure. Mask fields tell the control which members to read, so a member set without its bit
 * is ignored. Image lists and child windows come back as handles and are turned into objects
 * before they are returned.
 */
#include "ListCtrl.h"

#include "CtlHelpers.h"
#include "Edit.h"
#include "HeaderCtrl.h"
#include "ImageList.h"
#include "ToolTipCtrl.h"

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

// Accepts const and non-const pointers alike, so the control's access is not checked by the
// compiler; the pointed-to structure must live until the send returns.
template <class T>
LPARAM Ptr(T* p) {
    return reinterpret_cast<LPARAM>(p);
}

// Longest item text read back whole; an answer filling this is taken as it stands.
constexpr int kMaxItemText = 64 * 1024;

}  // namespace

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Must come before the window is created: the list view class has to be registered, or
    // creation fails.
    afx_detail::InitCommonControlsOnce(ICC_LISTVIEW_CLASSES);
    return CWnd::Create(WC_LISTVIEWW, NULL, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMNW* pColumn) {
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_INSERTCOLUMNW, static_cast<WPARAM>(nCol), Ptr(pColumn)));
}

// Text and format are sent in every case; width and sub-item join the mask when they are not -1. A
// width of 0 is therefore a real request for a zero-width column, while -1 leaves the width to the
// control.
int CListCtrl::InsertColumn(int nCol, LPCWSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.fmt = nFormat;
    // The cast is needed because LVCOLUMNW serves reading as well as writing; an insert does not
    // write through pszText.
    column.pszText = const_cast<LPWSTR>(lpszColumnHeading);
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
    // The width is packed into the low 16 bits, so LVSCW_AUTOSIZE (-1) travels as 0xFFFF.
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0)));
}

int CListCtrl::GetColumnWidth(int nCol) const {
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol), 0));
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMNW* pColumn) const {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_GETCOLUMNW, static_cast<WPARAM>(nCol), Ptr(pColumn)));
}

int CListCtrl::InsertItem(const LVITEMW* pItem) {
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, Ptr(pItem)));
}

int CListCtrl::InsertItem(int nItem, LPCWSTR lpszItem) {
    // Zeroing also leaves iSubItem at 0, which an insert requires; texts of further columns are
    // set afterwards with SetItemText.
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.pszText = const_cast<LPWSTR>(lpszItem);
    return InsertItem(&item);
}

int CListCtrl::InsertItem(int nItem, LPCWSTR lpszItem, int nImage) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = const_cast<LPWSTR>(lpszItem);
    item.iImage = nImage;
    return InsertItem(&item);
}

BOOL CListCtrl::GetItem(LVITEMW* pItem) const {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_GETITEMW, 0, Ptr(pItem)));
}

// The item index goes in wParam and the message implies text, so neither iItem nor mask is filled
// in.
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCWSTR lpszText) {
    LVITEMW item = {};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPWSTR>(lpszText);
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_SETITEMTEXTW, static_cast<WPARAM>(nItem), Ptr(&item)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    CString text;
    // The list reports only how much it copied: grow until the text fits with room to spare.
    for (int size = 256;; size *= 2) {
        // GetBuffer takes a length without the terminator, hence size - 1, while the control is
        // told the full size.
        const int copied = GetItemText(nItem, nSubItem, text.GetBuffer(size - 1), size);
        text.ReleaseBuffer(copied);
        // A count of size - 1 may mean a cut text, so it is read again into twice the room. A text
        // of 300 characters gives 255 at size 256, then 300 at size 512, which is below 511 and
        // ends the loop. At the limit of 65536 the loop ends anyway, so at most 65535 characters
        // come back.
        if (copied < size - 1 || size >= kMaxItemText) break;
    }
    return text;
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPWSTR lpszText, int nLen) const {
    if (!lpszText || nLen <= 0) return 0;
    // Ensures an empty string if the control writes nothing to the buffer.
    lpszText[0] = L'\0';
    LVITEMW item = {};
    item.iSubItem = nSubItem;
    item.pszText = lpszText;
    item.cchTextMax = nLen;
    int copied = static_cast<int>(::SendMessageW(m_hWnd, LVM_GETITEMTEXTW, static_cast<WPARAM>(nItem), Ptr(&item)));
    // An answer may point the list at a text of its own, which the list then copies; make sure
    // the caller's buffer ends where the count says.
    if (copied < 0) copied = 0;
    // Keeps the terminator inside the buffer: with nLen 10 and a reported count of 12, copied
    // becomes 9 and the zero goes to lpszText[9].
    if (copied > nLen - 1) copied = nLen - 1;
    lpszText[copied] = L'\0';
    return copied;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    // The rectangle is input as well as output: the message reads the wanted part from left before
    // overwriting the structure, so whatever the caller had there is lost.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_GETITEMRECT, static_cast<WPARAM>(nItem), Ptr(lpRect)));
}

int CListCtrl::GetItemCount() const { return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0)); }

void CListCtrl::SetItemCount(int nItems) {
    ::SendMessageW(m_hWnd, LVM_SETITEMCOUNT, static_cast<WPARAM>(nItems), 0);
}

// Without LVSICF_NOINVALIDATEALL the control repaints; SetItemCount sends no flags and so takes
// that course.
BOOL CListCtrl::SetItemCountEx(int iCount, DWORD dwFlags) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_SETITEMCOUNT, static_cast<WPARAM>(iCount), dwFlags));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    return static_cast<UINT>(::SendMessageW(m_hWnd, LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), nMask));
}

BOOL CListCtrl::SetItemState(int nItem, LVITEMW* pItem) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), Ptr(pItem)));
}

// nMask picks the bits to change and nState gives their new values. State 0 with mask
// LVIS_SELECTED deselects the item and leaves its focus bit alone.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEMW item = {};
    item.state = nState;
    item.stateMask = nMask;
    return SetItemState(nItem, &item);
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0)));
}

UINT CListCtrl::GetSelectedCount() const {
    return static_cast<UINT>(::SendMessageW(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0));
}

// Returns 0 when the item cannot be read, which a caller cannot tell from stored data of 0.
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    LVITEMW item = {};
    // With LVIF_PARAM alone in the mask, the item's text, image and state stay as they are.
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = static_cast<LPARAM>(dwData);
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_SETITEMW, 0, Ptr(&item)));
}

BOOL CListCtrl::DeleteItem(int nItem) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_DELETEITEM, static_cast<WPARAM>(nItem), 0));
}

BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_DELETEALLITEMS, 0, 0)); }

// The point is in client coordinates. The control writes the flags into the local structure during
// the send, so they are copied out afterwards, and a caller that doesn't need them may pass NULL.
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    LVHITTESTINFO info = {};
    info.pt = pt;
    const int item = HitTest(&info);
    if (pFlags) *pFlags = info.flags;
    return item;
}

int CListCtrl::HitTest(LVHITTESTINFO* pHitTestInfo) const {
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_HITTEST, 0, Ptr(pHitTestInfo)));
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK));
}

BOOL CListCtrl::Scroll(CSize size) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy));
}

BOOL CListCtrl::GetViewRect(LPRECT lpRect) const {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_GETVIEWRECT, 0, Ptr(lpRect)));
}

// Marks the items, nLast included, for repainting; they are drawn at the next WM_PAINT, or sooner
// if UpdateWindow follows.
BOOL CListCtrl::RedrawItems(int nFirst, int nLast) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), nLast));
}

// dwData is handed to each pfnCompare call as its third argument. The sort runs inside the send,
// so whatever dwData points to need only last until this returns.
BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return static_cast<BOOL>(
        ::SendMessageW(m_hWnd, LVM_SORTITEMS, static_cast<WPARAM>(dwData), reinterpret_cast<LPARAM>(pfnCompare)));
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
    // The control receives the bare handle and knows nothing of the CImageList object, so the
    // images must outlive their use by the list.
    const HIMAGELIST previous = reinterpret_cast<HIMAGELIST>(::SendMessageW(
        m_hWnd, LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), Ptr(pImageList->GetSafeHandle())));
    return CImageList::FromHandle(previous);
}

CImageList* CListCtrl::GetImageList(int nImageList) const {
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(::SendMessageW(m_hWnd, LVM_GETIMAGELIST, static_cast<WPARAM>(nImageList), 0)));
}

CSize CListCtrl::SetIconSpacing(int cx, int cy) {
    // The reply packs the old spacing as cx in the low word and cy in the high word, which the
    // CSize constructor splits.
    return CSize(static_cast<DWORD>(::SendMessageW(m_hWnd, LVM_SETICONSPACING, 0, MAKELPARAM(cx, cy))));
}

CSize CListCtrl::SetIconSpacing(CSize size) { return SetIconSpacing(size.cx, size.cy); }

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
    // The zero wParam means no mask, so the whole set of extended styles is replaced. To add one,
    // combine it with GetExtendedStyle() first.
    return static_cast<DWORD>(::SendMessageW(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle));
}

DWORD CListCtrl::GetExtendedStyle() const {
    return static_cast<DWORD>(::SendMessageW(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    return afx_detail::WndFromHandle<CHeaderCtrl>(
        reinterpret_cast<HWND>(::SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0)));
}

CToolTipCtrl* CListCtrl::GetToolTips() const {
    return afx_detail::WndFromHandle<CToolTipCtrl>(
        reinterpret_cast<HWND>(::SendMessageW(m_hWnd, LVM_GETTOOLTIPS, 0, 0)));
}

// The control destroys this edit window when editing ends, so the pointer should not be kept
// beyond that.
CEdit* CListCtrl::EditLabel(int nItem) {
    return afx_detail::WndFromHandle<CEdit>(
        reinterpret_cast<HWND>(::SendMessageW(m_hWnd, LVM_EDITLABELW, static_cast<WPARAM>(nItem), 0)));
}
