/*
 * Shows a room's items in an owner-data list view with a skinned scroll bar beside it. m_allItems
 * holds the items until they are freed, while m_shownItems gives the row order, entry i standing
 * for row i. CreateRoomList makes the list, the layout calls size it through CreateList, and
 * SyncScrollBar then measures it, so the bar comes last. Scrolling runs both ways: the list's
 * message updates the bar, and the bar's message scrolls the list. The owner window hears of
 * changes through NotifyParent.
 */
#include "skin/VirtualRoom.h"

#include "core/Paths.h"
#include "platform/gadgetry/Gadgetry.h"
#include "platform/skinplan/Skinplan.h"
#include "skin/BitmapUtils.h"
#include "skin/SkinFolder.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CVirtualRoom, CGBaseWnd)

BEGIN_MESSAGE_MAP(CVirtualRoom, CGBaseWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(kMsgLibListScrolled, OnListScrollChanged)
    ON_MESSAGE(WM_GSCROLL_NOTIFY, OnScrollBarNotify)
END_MESSAGE_MAP()

namespace {

// No view type is named here, and LVS_ICON is 0, so the list starts in icon view until SetViewMode
// changes the type bits.
constexpr DWORD kRoomListStyle = WS_CHILD | WS_VISIBLE | LVS_OWNERDATA | LVS_AUTOARRANGE | LVS_SORTASCENDING;
// The room owns the placeholder image lists; the list view must not destroy them with itself.
constexpr DWORD kRoomListShareImages = LVS_SHAREIMAGELISTS;
// Shares of the large box that the placeholder image takes, cut to whole pixels: a box of 150 x
// 110 gives an image of 124 x 102.
constexpr double kLargeImageWidthShare = 0.83;
constexpr double kLargeImageHeightShare = 0.93;
const wchar_t kRoomLayoutFile[] = L"virtual_room.xml";

// One blank image of the list's size: only there to make the list view lay out items that big.
void MakePlaceholderList(CImageList& images, int cx, int cy) {
    // Runs again on each layout pass, and Create needs an object without a handle. The old image
    // list is destroyed here, so the list view must be given the new one afterwards, as CreateList
    // does.
    images.DeleteImageList();
    // An image list cannot be made with a side of 0, which a small box times its share can give.
    cx = std::max(cx, 1);
    cy = std::max(cy, 1);
    if (!images.Create(cx, cy, ILC_COLOR8, 0, 1)) return;
    CBitmap blank;
    if (!blank.Attach(::CreateBitmap(cx, cy, 1, 8, nullptr))) return;
    // Add copies the pixels, so blank may go at the end of the function. The image list was made
    // without ILC_MASK, so the second bitmap is ignored.
    images.Add(&blank, &blank);
}

}  // namespace

// ResolveRoomLayoutPath runs before the base class is built, so it must not touch the object. View
// mode, filter and sort column start at -1 so that the first real value passed to their setters, 0
// included, counts as a change. The room's id is nID until CreateRoomList sets another.
CVirtualRoom::CVirtualRoom(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                           LPCWSTR lpszResourceHeader, const RECT* pRect, UINT nID)
    : CGBaseWnd(pParentLayout, ResolveRoomLayoutPath(lpszLayoutPath), lpszSkinFolder, lpszResourceHeader, pParent,
                nID, pRect),
      m_pOwner(nullptr),
      m_pFont(std::make_unique<CFont>()),
      m_hBackgroundImage(nullptr),
      m_szLargeBox{10, 10},
      m_szSmallBox{10, 10},
      m_rcThumbnail{0, 0, 10, 10},
      m_nViewMode(-1),
      m_nFilter(-1),
      m_nSortColumn(-1),
      m_nSortOrder(1),
      m_nReservedValue(0),
      m_bIconViewLayout(FALSE),
      m_pScrollBar(nullptr),
      m_bSelChangePending(FALSE),
      m_bNotifyEnabled(TRUE),
      m_ptReference(0, 0),
      m_bHideScrollBarWhenFits(FALSE),
      m_nReservedState(0),
      m_nRoomID(nID) {
    // The size is in tenths of a point: 90 is 9 points.
    m_pFont->CreatePointFont(90, L"Segoe UI");
}

// A derived room that overrides DeleteItem must empty itself in its own destructor, because here
// RemoveAllItems reaches only the base DeleteItem, which frees nothing.
CVirtualRoom::~CVirtualRoom() {
    // While the room is whole. A derived room has freed its own items by now (its DeleteItem
    // is no longer reachable from here).
    if (m_hWnd) CVirtualRoom::DestroyWindow();
}

// A path that is null, empty or names nothing on disk falls back to the default layout file, whose
// existence is not checked here.
CString CVirtualRoom::ResolveRoomLayoutPath(LPCWSTR lpszPath) {
    if (lpszPath && lpszPath[0] && PathExists(lpszPath)) return lpszPath;
    // The InterOp "SkinFolder" when it exists, else "Skinpack" one level above the program.
    return GetPanelLayoutPath(kRoomLayoutFile);
}

// The items go first, while the list still has its window and can drop its rows, then the list,
// then the room's own window. Without a window the result is FALSE, yet the items, the list and
// the tile images are released all the same.
BOOL CVirtualRoom::DestroyWindow() {
    RemoveAllItems();
    if (m_pList) {
        m_pList.reset();
    }
    for (rf::UniqueBitmap& image : m_tileImages) image.reset();
    return m_hWnd ? CGBaseWnd::DestroyWindow() : FALSE;
}

// --- plain operations -----------------------------------------------------------------------

BOOL CVirtualRoom::SetScrollBar(CGScrollBar* pScrollBar) {
    // NULL is refused, so a bar can be replaced but not taken away. The pointer is borrowed: the
    // bar object must outlive its use here, though its window may go earlier, since SyncScrollBar
    // checks for it.
    if (!pScrollBar) return FALSE;
    m_pScrollBar = pScrollBar;
    return TRUE;
}

// Sets the number of rows only and leaves m_shownItems alone. The two can differ for a while,
// which is why the methods here check a row against both before they use it.
void CVirtualRoom::SetItemCount(int nCount) {
    if (m_pList && m_pList->GetSafeHwnd()) m_pList->SetItemCountEx(nCount, 0);
}

HBITMAP CVirtualRoom::GetTileImage(int nWhich) const {
    return nWhich >= 0 && nWhich < kTileImageCount ? m_tileImages[nWhich].get() : nullptr;
}

// A null entry counts as not shown, so a caller that gets TRUE may use the item without a further
// check.
BOOL CVirtualRoom::IsShownItem(int nRow) const {
    return nRow >= 0 && nRow < static_cast<int>(m_shownItems.size()) && m_shownItems[static_cast<size_t>(nRow)];
}

// Reorders m_shownItems only; m_allItems keeps its order. pfnCompare returns more than 0 when its
// first item belongs after its second.
void CVirtualRoom::SortItems(RoomCompareFunc pfnCompare, void* pContext) {
    if (!pfnCompare || !m_pList || !m_pList->GetSafeHwnd()) return;
    // The list keeps selection by row number, not by item, so the selected items are noted before
    // the rows change their contents.
    std::vector<RoomItem*> selected;
    for (int row = m_pList->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_pList->GetNextItem(row, LVNI_SELECTED))
        if (IsShownItem(row)) selected.push_back(m_shownItems[static_cast<size_t>(row)]);

    m_pList->SetRedraw(FALSE);
    // Selection sort: among equal items the earliest stays first.
    const size_t count = m_shownItems.size();
    // Makes n(n-1)/2 comparisons whatever the starting order: 4950 for 100 items.
    for (size_t i = 0; i < count; ++i) {
        size_t smallest = i;
        for (size_t j = i + 1; j < count; ++j)
            if (pfnCompare(m_shownItems[smallest], m_shownItems[j], pContext) > 0) smallest = j;
        if (smallest != i) std::swap(m_shownItems[i], m_shownItems[smallest]);
    }

    int first = -1, last = -1;
    const int rows = m_pList->GetItemCount();
    for (int row = 0; row < rows; ++row) {
        RoomItem* item = IsShownItem(row) ? m_shownItems[static_cast<size_t>(row)] : nullptr;
        auto found = item ? std::find(selected.begin(), selected.end(), item) : selected.end();
        if (found != selected.end()) {
            m_pList->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
            selected.erase(found);
            if (first < 0) first = row;
            last = row;
        } else {
            // A row selected before the sort may now hold another item, so its old state has to be
            // cleared.
            m_pList->SetItemState(row, 0, LVIS_SELECTED);
        }
    }
    if (first >= 0) {
        // When the first and last selected rows do not fit together, the second call decides and
        // the last one stays in view.
        m_pList->EnsureVisible(first, FALSE);
        m_pList->EnsureVisible(last, FALSE);
    }
    m_pList->SetRedraw(TRUE);
    m_pList->Invalidate(FALSE);
}

// Returns the row under the cursor, or -1. The rectangle comes in screen coordinates and is left
// as it was when no row is hit; pRect may be null if only the row is wanted.
int CVirtualRoom::GetHoverItemRect(RECT* pRect) const {
    if (!m_pList || !m_pList->GetSafeHwnd()) return -1;
    const int item = m_pList->GetItemUnderCursor();
    if (item >= 0 && pRect && m_pList->GetItemRect(item, pRect, LVIR_BOUNDS)) m_pList->ClientToScreen(pRect);
    return item;
}

// m_bIconViewLayout, set by CreateRoomList, chooses which of the two layout tags places the list.
// On failure *pRect keeps its old value.
BOOL CVirtualRoom::GetListLayoutRect(RECT* pRect) const {
    if (!pRect || !m_pSkinplan) return FALSE;
    RECT rect;
    if (FAILED(m_pSkinplan->GetRectTag(m_bIconViewLayout ? L"ROOMLIST" : L"ROOMPLCLIST", rect))) return FALSE;
    *pRect = rect;
    return TRUE;
}

// The bar is synced last because its range and thumb come from the list's final size.
void CVirtualRoom::SetRoomLayoutRect(const RECT& layoutRect, const RECT& listRect) {
    SetLayoutRect(layoutRect);
    RelayoutCtrls(CRect(layoutRect), this);
    const CRect view(0, 0, layoutRect.right - layoutRect.left, layoutRect.bottom - layoutRect.top);
    MoveCtrl(view, 0);
    CreateList(&listRect);
    SyncScrollBar(m_pList.get());
}

// Takes the item out of m_allItems without freeing it. RemoveItem relies on the FALSE for an item
// not held, so that it never passes such an item to DeleteItem.
BOOL CVirtualRoom::DetachItem(RoomItem* pItem) {
    auto found = std::find(m_allItems.begin(), m_allItems.end(), pItem);
    if (found == m_allItems.end()) return FALSE;
    m_allItems.erase(found);
    return TRUE;
}

// --- the virtual operations -----------------------------------------------------------------

void CVirtualRoom::SetItemBoxes(SIZE large, SIZE small, const RECT* pThumbnail) {
    // Only stores the sizes; the list takes the two boxes at the next CreateList.
    m_szLargeBox = large;
    m_szSmallBox = small;
    if (pThumbnail) m_rcThumbnail = *pThumbnail;
}

BOOL CVirtualRoom::GetFilterName(int, LPWSTR, LPWSTR, int) { return FALSE; }

int CVirtualRoom::SetOption(int) { return 0; }

// bShown chooses what nIndex counts: rows of the list or entries of m_allItems. TRUE means the
// index was valid; the item handed out may still be null, and it stays the room's.
BOOL CVirtualRoom::GetItem(int nIndex, RoomItem** ppItem, BOOL bShown) {
    if (!ppItem || nIndex < 0) return FALSE;
    if (bShown) {
        if (!m_pList || !m_pList->GetSafeHwnd() || nIndex >= m_pList->GetItemCount()) return FALSE;
        if (nIndex >= static_cast<int>(m_shownItems.size())) return FALSE;
        *ppItem = m_shownItems[static_cast<size_t>(nIndex)];
    } else {
        if (nIndex >= static_cast<int>(m_allItems.size())) return FALSE;
        *ppItem = m_allItems[static_cast<size_t>(nIndex)];
    }
    return TRUE;
}

// Selected rows without an item are left out, so the count agrees with what a walk with
// GetNextSelected finds.
int CVirtualRoom::GetSelectedCount() {
    if (!m_pList || !m_pList->GetSafeHwnd()) return 0;
    int count = 0;
    for (int row = m_pList->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_pList->GetNextItem(row, LVNI_SELECTED))
        if (IsShownItem(row)) ++count;
    return count;
}

int CVirtualRoom::GetItemCount(BOOL bShown) {
    if (bShown) return m_pList && m_pList->GetSafeHwnd() ? m_pList->GetItemCount() : 0;
    return static_cast<int>(m_allItems.size());
}

// The range is cut to the rows there are: with 10 rows, -3 to 4 selects 0 to 4, and 12 to 20
// selects nothing but still returns TRUE. A single-selection list takes only the first row of the
// cut range.
BOOL CVirtualRoom::SelectRange(int nFirst, int nLast, BOOL bKeep) {
    if (!m_pList || !m_pList->GetSafeHwnd() || nLast < nFirst) return FALSE;
    // Row -1 stands for all rows. This comes before the range test, so a range wholly outside the
    // list still clears the selection.
    if (!bKeep) m_pList->SetItemState(-1, 0, LVIS_FOCUSED | LVIS_SELECTED | LVIS_CUT | LVIS_DROPHILITED);
    const int rows = m_pList->GetItemCount();
    if ((nFirst < 0 && nLast < 0) || (nFirst >= rows && nLast >= rows)) return TRUE;
    nFirst = std::max(nFirst, 0);
    nLast = std::min(nLast, rows - 1);
    if (m_pList->GetStyle() & LVS_SINGLESEL) nLast = nFirst;
    for (int row = nFirst; row <= nLast; ++row) m_pList->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    return TRUE;
}

// Start with -1 and pass back each result: with rows 2 and 5 selected, the calls give 2, 5 and
// then -1. *ppItem is not written when the result is -1.
int CVirtualRoom::GetNextSelected(int nAfter, RoomItem** ppItem) {
    if (!m_pList || !m_pList->GetSafeHwnd()) return -1;
    const int rows = m_pList->GetItemCount();
    for (int row = std::max(nAfter + 1, 0); row < rows; ++row) {
        if (!(m_pList->GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) || !IsShownItem(row)) continue;
        if (ppItem) *ppItem = m_shownItems[static_cast<size_t>(row)];
        return row;
    }
    return -1;
}

BOOL CVirtualRoom::SelectAll() {
    if (!m_pList || !m_pList->GetSafeHwnd() || (m_pList->GetStyle() & LVS_SINGLESEL)) return FALSE;
    m_pList->SetRedraw(FALSE);
    const BOOL result = m_pList->SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    m_pList->SetRedraw(TRUE);
    m_pList->Invalidate(FALSE);
    return result;
}

// Stops at the first row that refuses. An empty list gives FALSE, since no call succeeded.
BOOL CVirtualRoom::DeselectAll() {
    if (!m_pList || !m_pList->GetSafeHwnd()) return FALSE;
    BOOL result = FALSE;
    const int rows = m_pList->GetItemCount();
    for (int row = 0; row < rows; ++row) {
        result = m_pList->SetItemState(row, 0, LVIS_SELECTED);
        if (!result) break;
    }
    return result;
}

BOOL CVirtualRoom::RemoveSelected(int) {
    // With rows 1 and 2 selected, removing row 1 moves the other to row 1; after becomes 0, so the
    // next search starts at row 1 and finds it.
    int after = -1;
    for (int row = GetNextSelected(after, nullptr); row >= 0; row = GetNextSelected(after, nullptr)) {
        // The next row moves into this place; a row that cannot be removed is stepped over.
        after = RemoveItem(row) ? row - 1 : row;
    }
    // One notice for the whole batch, sent even when nothing was selected; RemoveItem itself sends
    // none.
    NotifyParent(kRoomNoticeRefreshed, 0);
    return TRUE;
}

BOOL CVirtualRoom::RemoveItem(int nRow) {
    if (!m_pList || !m_pList->GetSafeHwnd() || nRow < 0 || nRow >= m_pList->GetItemCount()) return FALSE;
    // Owner data: row i is entry i of the shown items; the list holds no item data of its own.
    if (nRow >= static_cast<int>(m_shownItems.size())) return FALSE;
    RoomItem* item = m_shownItems[static_cast<size_t>(nRow)];
    m_pList->DeleteItem(nRow);
    // Out of the shown items before it is freed, so no row points at it afterwards.
    m_shownItems.erase(m_shownItems.begin() + nRow);
    // An item that m_allItems no longer holds loses its row but is not handed to DeleteItem, so it
    // cannot be freed a second time from here.
    if (item && DetachItem(item)) DeleteItem(item);
    return TRUE;
}

BOOL CVirtualRoom::RemoveAllItems() {
    // The rows stop pointing at the items before any of them is freed.
    m_shownItems.clear();
    while (!m_allItems.empty()) {
        RoomItem* item = m_allItems.front();
        // Out of the vector before DeleteItem runs, so anything called from there does not meet an
        // item that is being freed.
        m_allItems.erase(m_allItems.begin());
        DeleteItem(item);
    }
    if (m_pList && m_pList->GetSafeHwnd() && m_pList->GetItemCount() > 0) m_pList->DeleteAllItems();
    return TRUE;
}

int CVirtualRoom::GetViewMode() { return m_nViewMode; }

// Returns the mode before the call. The whole number is stored, but only its two type bits reach
// the list: 0 icon, 1 report, 2 small icon, 3 list.
int CVirtualRoom::SetViewMode(int nMode) {
    if (nMode == m_nViewMode) return nMode;
    const int previous = m_nViewMode;
    m_nViewMode = nMode;
    if (m_pList && m_pList->GetSafeHwnd()) {
        m_pList->ModifyStyle(LVS_TYPEMASK, static_cast<DWORD>(nMode) & LVS_TYPEMASK);
        // The header with the arrow belongs to report view, so the arrow is set after the style
        // has changed.
        m_pList->SetSortArrow(GetSortColumn(), GetSortOrder());
    }
    return previous;
}

int CVirtualRoom::GetFilter() { return m_nFilter; }

// The refresh comes before the notice, so the owner hears of the new filter once RefreshList is
// done. An unchanged filter causes neither.
int CVirtualRoom::SetFilter(int nFilter) {
    if (nFilter == m_nFilter) return nFilter;
    const int previous = m_nFilter;
    m_nFilter = nFilter;
    RefreshList();
    NotifyParent(kRoomNoticeFilterChanged, 0);
    return previous;
}

int CVirtualRoom::GetSortColumn() { return m_nSortColumn; }

int CVirtualRoom::GetSortOrder() { return m_nSortOrder; }

// Records the mode without sorting; SortItems does that. The result is the previous column, so a
// change of order alone returns the same number as no change at all.
int CVirtualRoom::SetSortMode(int nColumn, int nOrder) {
    if (nColumn == m_nSortColumn && nOrder == m_nSortOrder) return nColumn;
    const int previous = m_nSortColumn;
    m_nSortColumn = nColumn;
    m_nSortOrder = nOrder;
    return previous;
}

void CVirtualRoom::ReservedHookA(int, INT_PTR) {}

// Does not rebuild m_shownItems; it only fits the bar to the list as it stands and tells the
// owner.
void CVirtualRoom::RefreshList() {
    SyncScrollBar(m_pList.get());
    NotifyParent(kRoomNoticeRefreshed, 0);
}

// Copies each picture, so the caller keeps its own handles. A null or unreadable source empties
// that slot.
void CVirtualRoom::SetItemImages(HBITMAP hNormal, HBITMAP hHover, HBITMAP hSelected, HBITMAP hExtraA,
                                 HBITMAP hExtraB) {
    const HBITMAP sources[kTileImageCount] = {hNormal, hHover, hSelected, hExtraA, hExtraB};
    for (int i = 0; i < kTileImageCount; ++i) {
        BITMAP info = {};
        HBITMAP copy = nullptr;
        if (sources[i] && ::GetObjectW(sources[i], sizeof(info), &info))
            copy = CopyBitmapRect(sources[i], 0, 0, info.bmWidth, info.bmHeight);
        m_tileImages[i].reset(copy);
    }
}

void CVirtualRoom::SetBackgroundImage(HBITMAP hImage) { m_hBackgroundImage = hImage; }

int CVirtualRoom::GetReservedValue() { return m_nReservedValue; }

int CVirtualRoom::GetReservedIndex() { return -1; }

// Returns the previous setting so that a caller can switch notices off for a while and put back
// what it found.
BOOL CVirtualRoom::SetNotifyEnabled(BOOL bEnable) {
    const BOOL previous = m_bNotifyEnabled;
    m_bNotifyEnabled = bEnable;
    return previous;
}

BOOL CVirtualRoom::GetNotifyEnabled() { return m_bNotifyEnabled; }

void CVirtualRoom::RemoveNameFromSelected(CString strName) {
    RoomItem* item = nullptr;
    for (int row = GetNextSelected(-1, &item); row >= 0; row = GetNextSelected(row, &item))
        if (item) item->RemoveName(strName);
    RefreshList();
}

int CVirtualRoom::GetItemUnderCursor() {
    return m_pList && m_pList->GetSafeHwnd() ? m_pList->GetItemUnderCursor() : -1;
}

void CVirtualRoom::EnsureVisible(int nRow) {
    if (m_pList && m_pList->GetSafeHwnd()) m_pList->EnsureVisible(nRow, FALSE);
}

// Clearing a row does not disturb the walk, which searches on from that row's number. The result
// is the number of rows in the list, not the number deselected.
int CVirtualRoom::DeselectSelected() {
    if (!m_pList || !m_pList->GetSafeHwnd()) return 0;
    for (int row = m_pList->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_pList->GetNextItem(row, LVNI_SELECTED))
        m_pList->SetItemState(row, 0, LVIS_SELECTED);
    return m_pList->GetItemCount();
}

// The unnamed parameters have no effect: style and place come from the constants above and the
// layout. nID becomes both the list's control id and the id sent with the notices.
BOOL CVirtualRoom::CreateRoomList(LPCWSTR, LPCWSTR, DWORD, const RECT&, CWnd* pOwner, UINT nID, UINT, void*, UINT,
                                  BOOL bIconViewLayout) {
    m_nRoomID = nID;
    m_bIconViewLayout = bIconViewLayout;
    CRect rect;
    // Without the layout tag the list starts with an empty rectangle and gets its size at the next
    // MoveWindow or SetRoomLayoutRect.
    if (!GetListLayoutRect(&rect)) rect.SetRectEmpty();
    m_pList = std::make_unique<CLibListCtrl>();
    m_pList->SetTextColor(RGB(255, 255, 255));
    // On failure m_pList stays set with no window behind it, so a test of the pointer alone is not
    // enough; the other methods ask GetSafeHwnd as well.
    if (!m_pList->Create(kRoomListStyle | kRoomListShareImages, rect, this, nID, FALSE)) return FALSE;
    // The list uses the font without copying it, so m_pFont must last as long as the list's
    // window.
    m_pList->SetFont(m_pFont.get(), TRUE);
    m_pList->ModifyStyleEx(0, WS_EX_NOPARENTNOTIFY);
    m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
    m_bHideScrollBarWhenFits = FALSE;
    m_pOwner = pOwner;
    return TRUE;
}

// rect is in the parent's coordinates. For (100, 50, 500, 350) the list is laid out in (0, 0, 400,
// 300).
void CVirtualRoom::MoveWindow(const RECT& rect, BOOL bRepaint) {
    CWnd::MoveWindow(&rect, bRepaint);
    // The layout follows the new size, so its scroll bar moves with the room's right edge.
    SetLayoutRect(rect);
    if (m_pSkinplan) m_pSkinplan->RefreshLayout(&rect, nullptr, nullptr, nullptr, nullptr, 1);
    // The list is laid out in the room's own coordinates, whatever the room's place.
    const RECT inside = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    CreateList(&inside);
    SyncScrollBar(m_pList.get());
}

void CVirtualRoom::MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint) {
    MoveWindow(CRect(x, y, x + cx, y + cy), bRepaint);
}

CString CVirtualRoom::GetCurrentName() { return m_strCurrentName; }

void CVirtualRoom::SetCurrentName(CString strName) { m_strCurrentName = strName; }

void CVirtualRoom::AssignNameToSelected(CString strName) {
    RoomItem* item = nullptr;
    for (int row = GetNextSelected(-1, &item); row >= 0; row = GetNextSelected(row, &item)) {
        if (!item) continue;
        item->SetText(strName);
        item->AddName(strName);
    }
    RefreshList();
}

// Only items that carried strOld receive strNew. The current name becomes strNew whatever it was
// before.
void CVirtualRoom::RenameName(CString strOld, CString strNew) {
    for (RoomItem* item : m_allItems) {
        if (item && item->RemoveName(strOld)) item->AddName(strNew);
    }
    m_strCurrentName = strNew;
    RefreshList();
}

void CVirtualRoom::RemoveNameFromAll(CString strName) {
    for (RoomItem* item : m_allItems)
        if (item) item->RemoveName(strName);
    RefreshList();
}

BOOL CVirtualRoom::ReservedNameHookA(CString, INT_PTR) { return FALSE; }

int CVirtualRoom::SetReservedState(int nState) {
    m_nReservedState = nState;
    return nState;
}

int CVirtualRoom::GetReservedState() { return m_nReservedState; }

// Takes effect at the next SyncScrollBar. Returns the value just set, not the previous one.
BOOL CVirtualRoom::SetHideScrollBarWhenFits(BOOL bHide) {
    m_bHideScrollBarWhenFits = bHide;
    return bHide;
}

BOOL CVirtualRoom::ReservedNameHookB(CString) { return FALSE; }

void CVirtualRoom::ReservedHookB() {}

BOOL CVirtualRoom::ReservedNameHookC(CString, INT_PTR) { return TRUE; }

void CVirtualRoom::OnVisibleChange() {}

int CVirtualRoom::ReservedHookC() { return 0; }

// The base room frees nothing. RemoveItem and RemoveAllItems call this once the item is out of
// both vectors, so an override may destroy it outright.
BOOL CVirtualRoom::DeleteItem(RoomItem*) { return FALSE; }

HBITMAP CVirtualRoom::CreateItemBitmap(int) { return nullptr; }

void CVirtualRoom::InitItem(int, RoomItem*) {}

// nCode is the window message itself, with the room's id as wParam. The filter notice goes out
// even while notices are disabled. SendMessage waits for the owner, which may call back into the
// room, so the room's state must be in order before this call.
void CVirtualRoom::NotifyParent(UINT nCode, LPARAM lParam) {
    if (!m_bNotifyEnabled && nCode != kRoomNoticeFilterChanged) return;
    if (!m_pOwner || !m_pOwner->GetSafeHwnd()) return;
    m_pOwner->SendMessage(nCode, m_nRoomID, lParam);
}

// The top is minus the distance scrolled. With 50 rows of 20 pixels under a header of 24, the
// first row starts at 24 and the last ends at 1024, giving 0 to 1024; scrolled down by 200 it is
// -200 to 824, the height still 1024. Callers must pass a list that has a window.
BOOL CVirtualRoom::GetListViewRect(CLibListCtrl* pList, CRect* pRect) const {
    if ((pList->GetStyle() & LVS_TYPEMASK) != LVS_REPORT) return pList->GetViewRect(pRect);
    // The list view measures all items only in the icon views; in report view the rows are
    // measured here: from the first row (less the header above it) to the last.
    pRect->SetRectEmpty();
    const int rows = pList->GetItemCount();
    CRect first, last, header;
    if (rows <= 0 || !pList->GetItemRect(0, &first, LVIR_BOUNDS) || !pList->GetItemRect(rows - 1, &last, LVIR_BOUNDS))
        return FALSE;
    HWND headerWnd = ListView_GetHeader(pList->GetSafeHwnd());
    int headerHeight = 0;
    if (headerWnd && ::IsWindowVisible(headerWnd) && ::GetWindowRect(headerWnd, &header)) headerHeight = header.Height();
    pRect->SetRect(first.left, first.top - headerHeight, last.right, last.bottom);
    return TRUE;
}

void CVirtualRoom::SyncScrollBar(CLibListCtrl* pList) {
    if (!pList || !pList->GetSafeHwnd() || !m_pScrollBar || !m_pScrollBar->GetSafeHwnd()) return;
    CRect window, view;
    pList->GetWindowRect(&window);
    if (!GetListViewRect(pList, &view)) view.SetRectEmpty();
    const int type = static_cast<int>(pList->GetStyle() & LVS_TYPEMASK);
    // IsWindowVisible is also false while a parent is hidden, so a sync made then hides the bar
    // until a later one shows it.
    const BOOL listShown = pList->IsWindowVisible();
    // For a view 1024 high in a window of 600, scrolled by 200, the range is 0 to 1024, the thumb
    // is set from 1024 and 600, and the position is 200.
    if (view.Height() > window.Height() && pList->GetItemCount() > 0) {
        if (type == LVS_ICON || type == LVS_REPORT) {
            m_pScrollBar->SetRange(0, view.Height());
            m_pScrollBar->SetThumbLength(static_cast<float>(view.Height()), static_cast<float>(window.Height()));
            m_pScrollBar->SetStepSize(m_szLargeBox.cy + kTileRowGap);
        }
        m_pScrollBar->SetPos(-view.top);
        m_pScrollBar->ShowWindow(listShown ? SW_SHOW : SW_HIDE);
    } else {
        // Everything fits, or there are no rows: the bar goes back to a neutral range, so no old
        // position is left for ScrollListToBar to read.
        m_pScrollBar->SetRange(0, 100);
        m_pScrollBar->SetThumbLength(1.0f, 1.0f);
        m_pScrollBar->SetPos(0);
        m_pScrollBar->ShowWindow(!m_bHideScrollBarWhenFits && listShown ? SW_SHOW : SW_HIDE);
    }
}

// The reverse of SyncScrollBar. With the view's top at -200 and the bar at 260, the list scrolls
// by 60, which brings the top to -260. Small icon and list views are not scrolled.
void CVirtualRoom::ScrollListToBar(CGScrollBar* pScrollBar) {
    if (!pScrollBar || !m_pList || !m_pList->GetSafeHwnd()) return;
    const int type = static_cast<int>(m_pList->GetStyle() & LVS_TYPEMASK);
    if (type != LVS_ICON && type != LVS_REPORT) return;
    CRect view;
    if (!GetListViewRect(m_pList.get(), &view)) return;
    // Brings the view's top to -position.
    m_pList->Scroll(CSize(0, view.top + pScrollBar->GetPos()));
}

// The type is checked before the cast because QueryTag hands out a BaseTag of whatever kind bears
// the name. A result of 0 leaves the list the full width.
int CVirtualRoom::GetScrollBarTagWidth() const {
    BaseTag* tag = nullptr;
    if (!m_pSkinplan || FAILED(m_pSkinplan->QueryTag(L"ROOMSCROLLBAR", &tag)) || !tag || tag->type != kSkinTagCtrl)
        return 0;
    return static_cast<int>(static_cast<const CtrlTag*>(tag)->placement.width);
}

// An id of 0 means no control. A control that is not a CGScrollBar object gives nullptr as well.
// The result is borrowed.
CGScrollBar* CVirtualRoom::GetLayoutScrollBar() const {
    BaseTag* tag = nullptr;
    if (!m_pSkinplan || FAILED(m_pSkinplan->QueryTag(L"ROOMSCROLLBAR", &tag)) || !tag || tag->type != kSkinTagCtrl)
        return nullptr;
    const int id = static_cast<const CtrlTag*>(tag)->id;
    return id ? DYNAMIC_DOWNCAST(CGScrollBar, GetDlgItem(id)) : nullptr;
}

// Creates no window: it places the layout's controls, then fits a list that already exists to the
// rectangle. Without a list only the controls move.
void CVirtualRoom::CreateList(const RECT* pRect) {
    if (!pRect) return;
    CGBaseWnd::MoveCtrl(CRect(*pRect), 0);
    if (!m_pList || !m_pList->GetSafeHwnd()) return;
    CRect rect(*pRect);
    // Keeps the strip at the right edge free for the bar: for a rectangle from 0 to 400 and a tag
    // 16 wide, the list ends at 384.
    rect.right = rect.Width() - GetScrollBarTagWidth();
    m_pList->MoveWindow(rect, TRUE);
    m_pList->SetItemRect(CRect(0, 0, m_szLargeBox.cx, m_szLargeBox.cy), FALSE);
    m_pList->SetItemRect(CRect(0, 0, m_szSmallBox.cx, m_szSmallBox.cy), TRUE);

    MakePlaceholderList(m_largeImages, static_cast<int>(m_szLargeBox.cx * kLargeImageWidthShare),
                        static_cast<int>(m_szLargeBox.cy * kLargeImageHeightShare));
    MakePlaceholderList(m_smallImages, m_szSmallBox.cx, m_szSmallBox.cy);
    m_pList->SetImageList(&m_largeImages, LVSIL_NORMAL);
    m_pList->SetImageList(&m_smallImages, LVSIL_SMALL);

    // Made for the list's reduced width. If no picture can be made, the list keeps the background
    // it had.
    if (HBITMAP background = LoadBackground(rect.Width(), rect.Height())) m_pList->SetBkBitmap(background);
    SIZE spacing;
    GetIconSpacing(&spacing, rect.Width(), rect.Height());
    m_pList->SetIconSpacing(spacing.cx, spacing.cy);
}

// Repeats the layout's picture over a new bitmap of cx by cy, which the caller receives. A tile 64
// wide on a width of 200 is drawn at 0, 64, 128 and 192, the last one cut off by the bitmap's
// edge.
HBITMAP CVirtualRoom::LoadBackground(int cx, int cy) {
    HBITMAP tile = nullptr;
    if (cx <= 0 || cy <= 0 || !m_pSkinplan || FAILED(m_pSkinplan->LoadImageTag(L"ROOM_BK", tile)) || !tile)
        return nullptr;
    BITMAP info = {};
    if (!::GetObjectW(tile, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return nullptr;
    rf::UniqueMemDC display(::CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
    if (!display) return nullptr;
    rf::UniqueMemDC source(::CreateCompatibleDC(display.get()));
    rf::UniqueMemDC target(::CreateCompatibleDC(display.get()));
    // Made from the display DC: a fresh memory DC holds a monochrome bitmap, and one compatible
    // with it would lose the colours.
    rf::UniqueBitmap result(::CreateCompatibleBitmap(display.get(), cx, cy));
    if (!source || !target || !result) return nullptr;
    {
        // The tile stays the layout's.
        rf::SelectedObject selectedTile(source.get(), tile);
        rf::SelectedObject selectedResult(target.get(), result.get());
        for (int y = 0; y < cy; y += info.bmHeight)
            for (int x = 0; x < cx; x += info.bmWidth)
                ::BitBlt(target.get(), x, y, info.bmWidth, info.bmHeight, source.get(), 0, 0, SRCCOPY);
    }
    return result.release();
}

// Spreads the spare width over the columns. With a box of 100, a width of 350 fits 3 columns with
// 50 left, so the spacing is 100 + 16 = 116. A width of 305 leaves under 3 pixels a column, so a
// whole box is added: 105 / 3 = 35 gives 135, and two wider columns fit. Rows work alike, with the
// gap counted in the height and a limit of 1 pixel.
SIZE* CVirtualRoom::GetIconSpacing(SIZE* pSpacing, int cx, int cy) {
    if (!pSpacing) return nullptr;
    // A box narrower or lower than a pixel counts as one pixel: nothing divides by zero.
    const unsigned boxWidth = static_cast<unsigned>(std::max<LONG>(m_szLargeBox.cx, 1));
    const unsigned rowHeight = static_cast<unsigned>(std::max<LONG>(m_szLargeBox.cy, 1)) + kTileRowGap;

    int columns = static_cast<int>(static_cast<unsigned>(cx) / boxWidth);
    if (columns < 1) columns = 1;
    int rest = static_cast<int>(static_cast<unsigned>(cx) % boxWidth);
    if (rest / columns < 3) rest += static_cast<int>(boxWidth);
    pSpacing->cx = static_cast<LONG>(boxWidth) + rest / columns;

    int rows = static_cast<int>(static_cast<unsigned>(cy) / rowHeight);
    if (rows < 1) rows = 1;
    rest = static_cast<int>(static_cast<unsigned>(cy) % rowHeight);
    if (rest / rows < 1) rest += static_cast<int>(rowHeight);
    pSpacing->cy = static_cast<LONG>(rowHeight) + rest / rows;
    return pSpacing;
}

void CVirtualRoom::AddMappedNames(RoomItem* pItem, CString strKey) {
    if (!pItem || m_nameMap.empty()) return;
    auto found = m_nameMap.find(std::wstring(static_cast<LPCWSTR>(strKey)));
    if (found == m_nameMap.end()) return;
    for (const CString& name : found->second) pItem->AddName(name);
}

// Returns a new 32-bit bitmap, the large box plus the row gap in height, which the caller must
// delete. Without a picture for the row's state it comes back with no background drawn.
HBITMAP CVirtualRoom::CreateTileCanvas(int nRow) const {
    if (!m_pList || !m_pList->GetSafeHwnd()) return nullptr;
    const int cx = m_szLargeBox.cx, cy = m_szLargeBox.cy + kTileRowGap;
    if (cx <= 0 || cy <= 0) return nullptr;
    HBITMAP section = nullptr;
    if (!CreateDIB32(cx, cy, &section, nullptr) || !section) return nullptr;
    rf::UniqueBitmap tile(section);
    // Selection is tested first, so a selected row keeps its selected face under the cursor.
    const int face = (m_pList->GetItemState(nRow, LVIS_SELECTED) & LVIS_SELECTED) ? kTileSelected
                     : m_pList->GetItemUnderCursor() == nRow                       ? kTileHover
                                                                                   : kTileNormal;
    if (HBITMAP background = GetTileImage(face)) {
        rf::UniqueMemDC dc(::CreateCompatibleDC(nullptr));
        if (!dc) return nullptr;
        rf::SelectedObject selected(dc.get(), tile.get());
        BltBitmap(dc.get(), 0, 0, cx, cy, background, 0, 0, SRCCOPY);
    }
    return tile.release();
}

// --- messages -------------------------------------------------------------------------------

BOOL CVirtualRoom::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CVirtualRoom::OnListScrollChanged(WPARAM, LPARAM) {
    SyncScrollBar(m_pList.get());
    return 0;
}

// Reads the position from the stored bar, not from the message.
LRESULT CVirtualRoom::OnScrollBarNotify(WPARAM, LPARAM) {
    ScrollListToBar(m_pScrollBar);
    return 0;
}

// Only notes that the selection changed. One click can change many rows, and OnListClick then
// sends a single notice for them. The exclusive or picks out a change of the selected bit, so a
// move of the focus alone does not count.
void CVirtualRoom::OnListItemChanged(NMHDR* pNMHDR, LRESULT*) {
    const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    if (m_bNotifyEnabled && (change->uChanged & LVIF_STATE) && ((change->uOldState ^ change->uNewState) & LVIS_SELECTED))
        m_bSelChangePending = TRUE;
}

void CVirtualRoom::OnListClick(NMHDR*, LRESULT* pResult) {
    if (m_bSelChangePending) {
        NotifyParent(kRoomNoticeSelectionClick, 0);
        if (pResult) *pResult = 0;
    }
    // Cleared after the notice, so selection changes the owner makes while handling it raise no
    // further one.
    m_bSelChangePending = FALSE;
}

void CVirtualRoom::OnListRClick(NMHDR* pNMHDR, LRESULT* pResult) { OnListClick(pNMHDR, pResult); }

void CVirtualRoom::OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult) {
    const NMLVKEYDOWN* key = reinterpret_cast<const NMLVKEYDOWN*>(pNMHDR);
    // Delete sends no selection notice; a change already noted stays pending for the next click or
    // key.
    if (key->wVKey == VK_DELETE) return;
    OnListClick(pNMHDR, pResult);
}

// Sent whether or not the selection changed, and a pending change stays pending.
void CVirtualRoom::OnListDblClk(NMHDR*, LRESULT* pResult) {
    NotifyParent(kRoomNoticeDoubleClick, 0);
    if (pResult) *pResult = 0;
}
