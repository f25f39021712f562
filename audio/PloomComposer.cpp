/*
 * Fills the room's list with the variations the SmartSound helper reports for a song and length,
 * paints each row's picture on demand and turns list notifications into notices to the owner. The
 * song index and length are just stored; FillList has to run afterwards to build entries from
 * them. Each entry is referenced by two vectors, m_allItems for lifetime and searching and
 * m_shownItems for the rows. Painting starts in ItemPicture, which goes through CreateItemBitmap
 * to the tile or report row painter by view mode. An entry's composed value decides its thumbnail,
 * its drag notice and whether one menu command is offered.
 */
#include "audio/PloomComposer.h"

#include "audio/SmartSoundHelper.h"
#include "core/LangStringTable.h"
#include "core/SafeFormat.h"
#include "core/UIFont.h"
#include "platform/base/Result.h"
#include "platform/skinplan/Skinplan.h"
#include "res/resource.h"
#include "skin/BitmapUtils.h"
#include "skin/GMenu.h"
#include "skin/WindowHelpers.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>

// OnListItemChanged and OnListClick are not declared in this class, so those two entries route to
// inherited handlers. The map matches on kListId, so Create must give the list that same id or
// none of these handlers is reached.
IMPLEMENT_DYNAMIC(CPloomComposer, CVirtualRoom)

BEGIN_MESSAGE_MAP(CPloomComposer, CVirtualRoom)
    ON_NOTIFY(LVN_ITEMCHANGED, CPloomComposer::kListId, OnListItemChanged)
    ON_NOTIFY(LVN_GETDISPINFOW, CPloomComposer::kListId, OnListGetDispInfo)
    ON_NOTIFY(NM_CLICK, CPloomComposer::kListId, OnListClick)
    ON_NOTIFY(NM_DBLCLK, CPloomComposer::kListId, OnListDoubleClick)
    ON_NOTIFY(NM_RCLICK, CPloomComposer::kListId, OnListRightClick)
    ON_NOTIFY(LVN_BEGINDRAG, CPloomComposer::kListId, OnListBeginDrag)
    ON_NOTIFY(LVN_GETINFOTIPW, CPloomComposer::kListId, OnListGetInfoTip)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kNameColour = RGB(0xFF, 0xFF, 0xFF);
// Both band offsets count down from the poster's bottom edge: with the bottom at 100, the name is
// drawn between 102 and 118, a band 16 pixels high.
constexpr int kNameBandTop = 2;
constexpr int kNameBandBottom = 18;
constexpr int kReportIconWidth = 80;
constexpr int kReportIconHeight = 20;
constexpr double kHundredNanosecondsPerSecond = 10000000.0;

// Seconds as 100-ns units, truncated; a length that is no number or out of range counts as 0.
LONGLONG ToHundredNanoseconds(float seconds) {
    // The product is formed in double and tested before the cast, because converting NaN, an
    // infinity or a value beyond LONGLONG is undefined; 9.0e18 lies just under the type's limit of
    // about 9.22e18. For example, 2.5 seconds gives 25000000.
    const double units = static_cast<double>(seconds) * kHundredNanosecondsPerSecond;
    if (!std::isfinite(units) || std::fabs(units) >= 9.0e18) return 0;
    return static_cast<LONGLONG>(units);
}

// A copy the room owns: the layout keeps its own image.
HBITMAP CopyWholeBitmap(HBITMAP source) {
    BITMAP info = {};
    if (!source || !::GetObjectW(source, sizeof(info), &info)) return nullptr;
    // bmHeight can be negative for a top-down bitmap, so its absolute value is used as the row
    // count.
    return CopyBitmapRect(source, 0, 0, info.bmWidth, std::abs(info.bmHeight));
}

// Scales the whole source bitmap into rect. Without a readable source or a memory DC it draws
// nothing, so the caller's canvas stays as it was there.
void StretchInto(HDC target, const RECT& rect, HBITMAP source) {
    BITMAP info = {};
    if (!source || !::GetObjectW(source, sizeof(info), &info)) return;
    rf::UniqueMemDC memory(::CreateCompatibleDC(target));
    if (!memory) return;
    rf::SelectedObject selected(memory.get(), source);
    // HALFTONE requires the brush origin to be set again after the mode is chosen, otherwise the
    // brush can be misaligned. Both the origin and the old mode are put back, since the target DC
    // belongs to the caller and goes on being used.
    const int oldMode = ::SetStretchBltMode(target, HALFTONE);
    POINT oldOrigin = {};
    ::SetBrushOrgEx(target, 0, 0, &oldOrigin);
    ::StretchBlt(target, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory.get(), 0, 0,
                 info.bmWidth, std::abs(info.bmHeight), SRCCOPY);
    ::SetBrushOrgEx(target, oldOrigin.x, oldOrigin.y, nullptr);
    ::SetStretchBltMode(target, oldMode);
}

}  // namespace

CPloomComposer::CPloomComposer(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                               LPCWSTR lpszResourceHeader, RECT rect, UINT nID)
    : CVirtualRoom(pParent, pParentLayout, L"", lpszSkinFolder, lpszResourceHeader, &rect, nID),
      m_rcSubIcon{0, 0, 0, 0},
      m_nSongIndex(0),
      m_fLength(0.0f),
      m_bMenuOption(TRUE),
      m_bMenuLock(FALSE),
      m_nValueA(0),
      m_nValueB(0) {
    // This room's filter starts at 0 (the base's at -1); no notice for it.
    m_nFilter = 0;
}

CPloomComposer::~CPloomComposer() {
    // No row points at an entry once it is freed; the entries go from the last to the first.
    m_shownItems.clear();
    // The list may never have been created, or its window may already be gone, so the handle is
    // tested before the rows are removed.
    if (m_pList && m_pList->GetSafeHwnd() && m_pList->GetItemCount() > 0) m_pList->DeleteAllItems();
    while (!m_allItems.empty()) {
        RoomItem* item = m_allItems.back();
        m_allItems.pop_back();
        // Inside a destructor a virtual call stops at this class, so this runs
        // CPloomComposer::DeleteItem even for a derived room. The pointer has left the vector by
        // then and no freed entry remains in it.
        DeleteItem(item);
    }
}

BOOL CPloomComposer::Create(const RECT* pRect, CWnd* pOwner, CSkinplan* pLayout) {
    if (!pLayout) return FALSE;
    if (!CreateRoomList(nullptr, nullptr, 0, CRect(), pOwner, kListId, 0, nullptr, 0, TRUE)) return FALSE;
    // The room layout's own bar, as the room base takes it.
    SetScrollBar(GetLayoutScrollBar());
    // The room passes itself as the context that ItemPicture casts back, so it must stay alive as
    // long as the list can ask for pictures.
    m_pList->SetItemCallback(ItemPicture, this);

    HBITMAP image = nullptr;
    // A missing image is not an error: the thumbnail stays empty and CreateTile then shows the
    // shadow and name without a poster. The handle is cleared before the second load so that the
    // first image cannot be taken for it.
    if (SUCCEEDED(pLayout->LoadImageTag(L"ROOM_MEDIA_PLOOMCOMPOSERTHUMBNAIL", image)))
        m_composerThumbnail.reset(CopyWholeBitmap(image));
    image = nullptr;
    if (SUCCEEDED(pLayout->LoadImageTag(L"ROOM_MEDIA_SMARTSOUNDTHUMBNAIL", image)))
        m_smartSoundThumbnail.reset(CopyWholeBitmap(image));
    RECT subIcon;
    if (SUCCEEDED(pLayout->GetRectTag(L"IDC_LIBRARY_SUBICON", subIcon))) m_rcSubIcon = subIcon;
    // If the layout has no such rectangle, the empty one set by the constructor is passed on.
    m_pList->SetSubIconRect(m_rcSubIcon, FALSE);

    // The heading's string has no entry: the column is headed by nothing.
    CString heading;
    heading.LoadString(IDS_COMPOSER_COLUMN_HEADING);
    // The column has to exist before CreateList runs at the end of this method, because that sets
    // the width of column 0.
    m_pList->InsertColumn(0, heading, LVCFMT_LEFT, kColumnWidth);
    m_pList->ModifyStyle(0, LVS_SINGLESEL | LVS_NOCOLUMNHEADER);
    m_pList->SetSortArrow(0, TRUE);
    SetViewMode(0);
    CRect rect;
    if (pRect) rect = *pRect;
    else GetClientRect(&rect);
    CreateList(&rect);
    return TRUE;
}

// Lays the list out again at the size of pRect, and may be called repeatedly. Only the size
// counts: a rectangle from (20, 30) to (420, 330) becomes (0, 0) to (400, 300), because the list
// sits at the room's own origin.
void CPloomComposer::CreateList(const RECT* pRect) {
    if (!pRect) return;
    const CRect inside(0, 0, pRect->right - pRect->left, pRect->bottom - pRect->top);
    CVirtualRoom::CreateList(&inside);
    if (!m_pList || !m_pList->GetSafeHwnd()) return;
    // Redrawing is held back while the column width changes. Turning it on again is followed by an
    // explicit invalidation so that the new layout does get painted.
    m_pList->SetRedraw(FALSE);
    m_pList->SetColumnWidth(0, kColumnWidth);
    m_pList->SetRedraw(TRUE);
    m_pList->Invalidate(FALSE);
    const int rows = m_pList->GetItemCount();
    for (int row = 0; row < rows; ++row) {
        RoomItem* item = nullptr;
        // Each existing row is initialised again after the base has laid out the list; a row
        // without an entry is skipped.
        if (GetItem(row, &item, TRUE)) InitItem(row, item);
    }
}

// --- the entries ----------------------------------------------------------------------------

void CPloomComposer::Append(std::unique_ptr<ComposerSongItem> item) {
    // Both vectors receive the same pointer, and the unique_ptr lets go only at the second one.
    // From then on the entry is freed through DeleteItem, so it must never be deleted by way of
    // both vectors. The row count is set last, when the new row already has its entry.
    m_allItems.push_back(item.get());
    m_shownItems.push_back(item.release());
    SetItemCount(static_cast<int>(m_shownItems.size()));
}

// Rebuilds the list from the helper's answers. When the song cannot be read the list stays empty,
// yet the scroll bar is still synchronised, as it would otherwise show the range of the old rows.
void CPloomComposer::FillList() {
    RemoveAllItems();
    SmartSoundHelper* helper = GetSmartSoundHelper();
    CString style, title, extra;
    int kind = 0;
    if (!helper || !helper->GetSongInfo(m_nSongIndex, &style, &title, &extra, &kind)) {
        SyncScrollBar(m_pList.get());
        return;
    }
    // Every entry gets the length that was asked for, not one reported per variation.
    const LONGLONG length = ToHundredNanoseconds(m_fLength);
    // The agent's texts go into the entries as they are: nothing here formats them.
    auto make = [&](const CString& name, const CString& key, UINT composed) {
        auto item = std::make_unique<ComposerSongItem>();
        item->SetName(name);
        item->style = style;
        item->title = title;
        item->variation = name;
        item->extra = extra;
        item->key = key;
        item->length = length;
        item->composed = composed;
        return item;
    };

    // The length reaches the helper here, while GetVariation takes only an index, so the count has
    // to be requested before the loop.
    const int count = helper->GetVariationCount(m_fLength);
    if (count > 0) {
        bool whole = true;
        // The limit caps the loop whatever the helper claims: a count of 300 lists indexes 0 to
        // 255.
        for (int i = 0; i < std::min(count, kMaxVariations); ++i) {
            CString name, key;
            if (!helper->GetVariation(i, &name, &key)) {
                // A failure part way keeps the rows already added; it only ends the loop and
                // leaves out the scroll to the first row.
                whole = false;
                break;
            }
            Append(make(name, key, 1));
        }
        if (whole && !m_shownItems.empty()) EnsureVisible(0);
    } else if (kind == 1) {
        // Reached only when there are no variations and the song is of kind 1. The song is then
        // listed as a single row under its own title, and its composed value comes from the
        // helper, whereas variations always get 1.
        CString key;
        if (helper->GetCustomSongKey(&key)) {
            UINT first = 0, second = 0;
            helper->GetSongValues(m_nSongIndex, &first, &second);
            Append(make(title, key, first));
        }
    }
    SyncScrollBar(m_pList.get());
}

// Gives the row's entry, or null both for a row without one and for an item of another type, so
// callers need a single test. The pointer is borrowed and must not be kept across a refill of the
// list.
ComposerSongItem* CPloomComposer::EntryOf(int nRow) {
    RoomItem* item = nullptr;
    if (!GetItem(nRow, &item, TRUE) || !item) return nullptr;
    return dynamic_cast<ComposerSongItem*>(item);
}

// Frees the entry on return, so the caller must already have taken it out of the vectors. Null is
// harmless and gives FALSE.
BOOL CPloomComposer::DeleteItem(RoomItem* pItem) {
    // Every entry of this room is a ComposerSongItem; RoomItem's destructor is virtual.
    std::unique_ptr<RoomItem> owned(pItem);
    return pItem != nullptr;
}

// The two modes have different results for "not found". With bInList a match in the first row
// returns 0, so the result must be compared with -1 and not tested as a truth value.
int CPloomComposer::FindItem(LPCWSTR lpszKey, BOOL bInList) {
    if (!lpszKey) return bInList ? -1 : FALSE;
    if (bInList) {
        const int rows = m_pList && m_pList->GetSafeHwnd() ? m_pList->GetItemCount() : 0;
        for (int row = 0; row < rows; ++row) {
            const ComposerSongItem* entry = EntryOf(row);
            if (entry && entry->key == lpszKey) return row;
        }
        return -1;
    }
    // This search covers all entries of the room, whether or not they are in a row at the moment.
    // Keys must match exactly, including case.
    for (RoomItem* item : m_allItems) {
        const auto* entry = dynamic_cast<const ComposerSongItem*>(item);
        if (entry && entry->key == lpszKey) return TRUE;
    }
    return FALSE;
}

int CPloomComposer::CompareNames(RoomItem* pA, RoomItem* pB, void* pList) {
    const auto* list = static_cast<const CLibListCtrl*>(pList);
    if (!list || !pA || !pB) return 0;
    // Descending order swaps the operands instead of negating the result. wcscmp compares by
    // character code, so "Zebra" comes before "apple".
    return list->IsSortAscending() ? wcscmp(pA->name, pB->name) : wcscmp(pB->name, pA->name);
}

// --- the SmartSound proxy -------------------------------------------------------------------

void CPloomComposer::PlayPreview() { GetSmartSoundHelper()->PlayPreview(); }

int CPloomComposer::GetPreviewState() { return static_cast<int>(GetSmartSoundHelper()->GetPreviewState()); }

void CPloomComposer::StopPreview() {
    SmartSoundHelper* helper = GetSmartSoundHelper();
    helper->StopPreview();
    helper->SetPreviewPosition(0.0f);
}

void CPloomComposer::Render(CString strKey, CString strPath) {
    SmartSoundHelper* helper = GetSmartSoundHelper();
    // RenderToFile receives only the path, so the key must be set first to select what is
    // rendered.
    helper->SetRenderSource(strKey);
    helper->RenderToFile(strPath);
}

// The key buffer is left unnamed and is never written. On failure the name buffer is untouched
// too, so a caller must check the result before reading it.
BOOL CPloomComposer::GetFilterName(int nFilter, LPWSTR, LPWSTR lpszName, int nCapacity) {
    if (!lpszName || nCapacity <= 0) return FALSE;
    CString name;
    if (!GetSmartSoundHelper()->GetStyleName(nFilter, &name)) return FALSE;
    rf::CopyBounded(lpszName, static_cast<size_t>(nCapacity), name);
    return TRUE;
}

// --- pictures -------------------------------------------------------------------------------

BOOL CPloomComposer::ItemPicture(int nRow, HBITMAP* pImage, void* pContext) {
    if (!pContext || !pImage) return FALSE;
    *pImage = static_cast<CPloomComposer*>(pContext)->CreateItemBitmap(nRow);
    // FALSE tells the list that there is no picture, which happens for a missing entry, a view
    // mode other than 0 or 1, or a bitmap that could not be made.
    return *pImage != nullptr;
}

HBITMAP CPloomComposer::CreateItemBitmap(int nRow) {
    if (!EntryOf(nRow)) return nullptr;
    switch (GetViewMode()) {
    case 0: return CreateTile(nRow, nullptr);
    case 1: return CreateReportRow(nRow);
    default: return nullptr;
    }
}

HBITMAP CPloomComposer::CreateTile(int nRow, POINT* pHotSpot) {
    const ComposerSongItem* entry = EntryOf(nRow);
    if (!entry) return nullptr;
    rf::UniqueBitmap tile(CreateTileCanvas(nRow));
    rf::UniqueMemDC dc(tile ? ::CreateCompatibleDC(nullptr) : nullptr);
    if (!dc) return nullptr;
    {
        // The inner scope ends the selection before the bitmap is released to the caller, since a
        // bitmap can be selected into only one DC at a time.
        rf::SelectedObject selected(dc.get(), tile.get());
        const CRect poster(m_rcThumbnail);
        CDC target;
        // The CDC is only a temporary wrapper for DrawDropShadow. Without the Detach its
        // destructor would delete the DC that the smart pointer still owns and that the code below
        // draws into.
        target.Attach(dc.get());
        DrawDropShadow(&target, poster.left, poster.top, poster.Width(), poster.Height());
        target.Detach();
        StretchInto(dc.get(), poster, entry->composed ? m_composerThumbnail.get() : m_smartSoundThumbnail.get());

        CFont* font = GetSharedUIFont();
        HGDIOBJ oldFont = font ? ::SelectObject(dc.get(), font->GetSafeHandle()) : nullptr;
        ::SetTextColor(dc.get(), kNameColour);
        ::SetBkMode(dc.get(), TRANSPARENT);
        // The name is centred under the middle 80 percent of the poster: with left 10 and width
        // 100 it runs from 20 to 100. Longer names end in an ellipsis.
        RECT band = {static_cast<LONG>(poster.left + poster.Width() * 0.1), poster.bottom + kNameBandTop,
                     static_cast<LONG>(poster.left + poster.Width() * 0.9), poster.bottom + kNameBandBottom};
        ::DrawTextW(dc.get(), entry->name, -1, &band, DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        if (oldFont) ::SelectObject(dc.get(), oldFont);
    }
    if (pHotSpot) {
        // m_ptReference is the screen position saved by OnListBeginDrag. It is converted to list
        // coordinates and then made relative to the icon: a client point (150, 90) with the icon
        // at (120, 60) gives (30, 30).
        CPoint point = m_ptReference;
        m_pList->ScreenToClient(&point);
        CRect icon;
        if (m_pList->GetItemRect(nRow, &icon, LVIR_ICON)) point -= icon.TopLeft();
        *pHotSpot = point;
    }
    return tile.release();
}

HBITMAP CPloomComposer::CreateReportRow(int nRow) {
    if (!EntryOf(nRow)) return nullptr;
    const int cx = m_szSmallBox.cx, cy = m_szSmallBox.cy;
    rf::UniqueBitmap row(CreateSolidBitmap(RGB(0xFF, 0xFF, 0xFF), cx, cy));
    rf::UniqueMemDC dc(row ? ::CreateCompatibleDC(nullptr) : nullptr);
    if (!dc) return nullptr;
    {
        rf::SelectedObject selected(dc.get(), row.get());
        // Filling all but the outermost pixels with black leaves a white frame one pixel wide. A
        // box of 2 pixels or less in either direction has no inside, so the fill is skipped.
        const RECT inside = {1, 1, cx - 1, cy - 1};
        if (inside.right > inside.left && inside.bottom > inside.top)
            ::FillRect(dc.get(), &inside, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        const LPCWSTR name = MAKEINTRESOURCEW(IDB_COMPOSER_REPORT_ICON);
        rf::UniqueBitmap icon(::LoadBitmapW(AfxFindResourceHandle(name, RT_BITMAP), name));
        // The icon is copied to the corner and covers the frame there. If it cannot be loaded, the
        // row is still returned with only the frame and its black inside.
        if (icon) BltBitmap(dc.get(), 0, 0, kReportIconWidth, kReportIconHeight, icon.get(), 0, 0, SRCCOPY);
    }
    return row.release();
}

// --- the information tip --------------------------------------------------------------------

int CPloomComposer::FormatTip(const ComposerSongItem& item, LPWSTR lpszOut, int nCapacity) {
    if (!lpszOut || nCapacity <= 0) return 0;
    // Each label is copied at once (the table's text lasts until its next lookup). The format is
    // this constant; the labels and the agent's texts are only ever its arguments.
    const CString name = LangText(L"IDS_PLOOMCOMPOSERLIB_NAME");
    const CString style = LangText(L"IDS_PLOOMCOMPOSERLIB_STYLE");
    const CString title = LangText(L"IDS_PLOOMCOMPOSERLIB_TITLE");
    const CString text = FormatString(L"%s: %s\n%s: %s\n%s: %s\n", name, item.variation, style, item.style, title,
                                      item.title);
    // The text is cut twice, first to this buffer and then to the caller's. A capacity of 10
    // yields at most 9 characters, and even a capacity of 2000 yields no more than 1023.
    wchar_t built[kTipChars];
    rf::CopyBounded(built, kTipChars, text);
    rf::CopyBounded(lpszOut, static_cast<size_t>(nCapacity), built);
    return static_cast<int>(wcslen(lpszOut));
}

// --- the list's notifications ---------------------------------------------------------------

void CPloomComposer::OnListGetDispInfo(NMHDR* pNMHDR, LRESULT*) {
    NMLVDISPINFOW* info = reinterpret_cast<NMLVDISPINFOW*>(pNMHDR);
    if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return;
    const ComposerSongItem* entry = info->item.iSubItem == 0 ? EntryOf(info->item.iItem) : nullptr;
    // The text is copied into the list's own buffer, so the list keeps no pointer into an entry
    // that a refill may free. Other columns and missing entries get an empty text, which keeps old
    // buffer contents from being shown.
    rf::CopyBounded(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), entry ? entry->name : L"");
}

void CPloomComposer::OnListDoubleClick(NMHDR*, LRESULT* pResult) {
    NotifyParent(kComposerNoticeDoubleClick, 0);
    if (pResult) *pResult = 0;
}

// The cursor position is stored before any notice goes out, because an owner that asks CreateTile
// for the hot spot while handling the notice depends on it.
void CPloomComposer::OnListBeginDrag(NMHDR*, LRESULT* pResult) {
    ::GetCursorPos(&m_ptReference);
    if (pResult) *pResult = 0;
    if (GetSelectedCount() < 1) return;
    RoomItem* item = nullptr;
    GetNextSelected(-1, &item);
    const auto* entry = dynamic_cast<const ComposerSongItem*>(item);
    // A selection without a usable entry takes the other branch and is reported as a drag of an
    // uncomposed entry.
    if (entry && entry->composed) {
        m_pList->StopHoverTimer();
        NotifyParent(kComposerNoticeDragComposed, 0);
    } else {
        NotifyParent(kComposerNoticeDragOther, 0);
    }
}

void CPloomComposer::OnListRightClick(NMHDR* pNMHDR, LRESULT* pResult) {
    OnListRClick(pNMHDR, pResult);
    // The notice is sent even when nothing is selected. As it comes before the menu is built, a
    // menu option or lock that the owner sets in response already applies to this menu.
    NotifyParent(kComposerNoticeRightClick, 0);
    if (pResult) *pResult = 0;
    if (GetSelectedCount() >= 1) ShowContextMenu();
}

void CPloomComposer::ShowContextMenu() {
    CGMenu menu(GetSharedUIFont());
    if (!menu.LoadMenu(kComposerMenuResource)) return;
    menu.MakeOwnerDraw(0);
    const HMENU first = ::GetSubMenu(menu.GetSafeHmenu(), 0);
    CGMenu* popup = nullptr;
    // The submenu object is found by its handle rather than by its index, so nothing depends on
    // the order in which the menu keeps those objects.
    for (int i = 0; i < menu.GetSubMenuCount() && !popup; ++i) {
        CGMenu* sub = menu.GetOwnedSubMenu(i);
        if (sub && sub->GetSafeHmenu() == first) popup = sub;
    }
    if (!popup) return;

    const int selected = GetSelectedCount();
    if (m_bMenuOption) {
        RoomItem* item = nullptr;
        GetNextSelected(-1, &item);
        const auto* entry = dynamic_cast<const ComposerSongItem*>(item);
        // With the option on, the command is enabled only for a composed entry while the lock is
        // off; a locked or uncomposed entry shows it greyed. With the option off it is removed
        // altogether.
        const BOOL offered = entry && entry->composed && !m_bMenuLock;
        popup->EnableMenuItem(kComposerCommandComposed, MF_BYCOMMAND | (offered ? MF_ENABLED : MF_GRAYED));
    } else {
        popup->RemoveMenu(kComposerCommandComposed, MF_BYCOMMAND);
    }
    popup->EnableMenuItem(kComposerCommandProperties, MF_BYCOMMAND | (selected == 1 ? MF_ENABLED : MF_GRAYED));

    // The owner window receives the chosen command, so without one the menu is not shown.
    if (!m_pOwner || !m_pOwner->GetSafeHwnd()) return;
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, cursor.x, cursor.y, m_pOwner);
}

void CPloomComposer::OnListGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult) {
    NMLVGETINFOTIPW* tip = reinterpret_cast<NMLVGETINFOTIPW*>(pNMHDR);
    if (pResult) *pResult = 0;
    const ComposerSongItem* entry = EntryOf(tip->iItem);
    if (!entry) {
        if (m_pList && m_pList->GetSafeHwnd()) m_pList->DrawItems(0, m_pList->GetItemCount() - 1);
        return;
    }
    if (!tip->pszText || tip->cchTextMax <= 0) return;
    tip->cchTextMax = FormatTip(*entry, tip->pszText, tip->cchTextMax);
}
