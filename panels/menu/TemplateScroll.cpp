/*
 * Lays out, filters and hit tests a scrolling grid of tiles and posts clicks to the owner's
 * parent. An item's list index and its place in the grid differ: hidden items take no place, so
 * the layout counts visible items (the ordinal), while the selection, the press and the click
 * message use the index. AddItem lays nothing out; FilterByKeys, run once the items are in,
 * decides what shows and sets the content height. Draw, TileAt and GetTileRect share one position
 * formula and must change together.
 */
#include "panels/menu/TemplateScroll.h"

#include "core/LangStringTable.h"
#include "panels/menu/LibraryMessages.h"
#include "platform/base/Result.h"

namespace {

constexpr int kTileWidth = CMenuTemplateItem::kTileWidth;
constexpr int kTileHeight = CMenuTemplateItem::kTileHeight;
// Frames of the tile strip: state, plus this for the selected tile.
constexpr int kSelectedFrames = 4;

// Column layouts: beside the topic bar (the view starts right of it) and across the whole view.
constexpr int kBarShownFromLeft = 7;
struct ColumnLayout {
    int columns;
    int firstX;
    int pitch;
};
// The last column starts at 161 + 2 * 101 = 363 here and at 23 + 3 * 111 = 356 in the whole view.
constexpr ColumnLayout kBesideTopics = {3, 161, 101};
constexpr ColumnLayout kWholeView = {4, 23, 111};

}  // namespace

CTemplateScroll::CTemplateScroll() = default;

CTemplateScroll::~CTemplateScroll() = default;

BOOL CTemplateScroll::Init(const RECT& view, CWnd* owner) {
    m_pOwner = owner;
    m_slider.Place(view);
    const CString folder = GetLibrarySkinFolder();
    if (folder.IsEmpty()) return FALSE;
    m_slider.LoadImages(folder);
    m_frameImage.Load(folder + L"Common\\template thumbnail.png");
    m_downloadText = LangText(L"IDS_TOOLTIP_TEMPLATEITEM_DOWNLOAD");
    return TRUE;
}

void CTemplateScroll::Move(const RECT& view) {
    // A view starting at 134 counts as beside the bar, one at 7 or less as the whole width. The
    // columns are set before the content height, which depends on them.
    const ColumnLayout& layout = view.left > kBarShownFromLeft ? kBesideTopics : kWholeView;
    m_nColumns = layout.columns;
    m_nFirstColumnX = layout.firstX;
    m_nColumnPitch = layout.pitch;
    m_slider.Place(view);
    UpdateContentHeight();
}

void CTemplateScroll::UpdateContentHeight() {
    // Rounds up so that a part-filled row counts: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (m_nVisible + m_nColumns - 1) / m_nColumns;
    m_slider.SetContentHeight(rows * kRowPitch);
}

CRect CTemplateScroll::GetTileRect(int index) const {
    if (index < 0 || index >= GetCount() || !m_items[static_cast<size_t>(index)]->IsVisible()) return CRect();
    int ordinal = 0;
    // With 3 columns and two of the five earlier items hidden, index 5 has ordinal 3: first
    // column, second row.
    for (int i = 0; i < index; ++i) ordinal += m_items[static_cast<size_t>(i)]->IsVisible() ? 1 : 0;
    const int x = m_nFirstColumnX + (ordinal % m_nColumns) * m_nColumnPitch;
    const int y = m_slider.GetView().top + (ordinal / m_nColumns) * kRowPitch - m_slider.GetScrollOffset();
    return CRect(x, y, x + kTileWidth, y + kTileHeight);
}

int CTemplateScroll::TileAt(POINT point) const {
    const CRect& view = m_slider.GetView();
    // Tiles scrolled out of the view keep their computed places, so points outside it are refused
    // first.
    if (!view.PtInRect(point)) return -1;
    int ordinal = 0;
    for (int i = 0; i < GetCount(); ++i) {
        if (!m_items[static_cast<size_t>(i)]->IsVisible()) continue;
        const int x = m_nFirstColumnX + (ordinal % m_nColumns) * m_nColumnPitch;
        const int y = view.top + (ordinal / m_nColumns) * kRowPitch - m_slider.GetScrollOffset();
        if (CRect(x, y, x + kTileWidth, y + kTileHeight).PtInRect(point)) return i;
        ++ordinal;
    }
    return -1;
}

BOOL CTemplateScroll::AnyVisible() const {
    for (const auto& item : m_items)
        if (item->IsVisible()) return TRUE;
    return FALSE;
}

void CTemplateScroll::Draw(CDC* pDC) {
    if (!pDC || !pDC->GetSafeHdc()) return;
    m_slider.Draw(pDC);
    const CRect& view = m_slider.GetView();
    int ordinal = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CMenuTemplateItem& item = *m_items[static_cast<size_t>(i)];
        if (!item.IsVisible()) continue;
        const int x = m_nFirstColumnX + (ordinal % m_nColumns) * m_nColumnPitch;
        const int y = view.top + (ordinal / m_nColumns) * kRowPitch - m_slider.GetScrollOffset();
        // Counted before the skip below, since a tile out of view still holds its place in the
        // grid.
        ++ordinal;
        // The owner's surface clips the tiles; those wholly out of view are not worth drawing.
        if (y + kTileHeight <= view.top || y >= view.bottom) continue;
        const int frame = item.GetState() + (i == m_nSelected ? kSelectedFrames : 0);
        m_frameImage.Draw(pDC->GetSafeHdc(), x, y, kTileWidth, kTileHeight, frame * kTileWidth, 0, kTileWidth,
                          kTileHeight);
        item.Draw(pDC, CRect(x, y, x + kTileWidth, y + kTileHeight));
    }
}

BOOL CTemplateScroll::OnLButtonDown(POINT point) {
    m_slider.SetPressedPart(CLibrarySlider::kPartNone);
    m_nPressed = -1;
    const int selectedBefore = m_nSelected;
    BOOL changed = FALSE;
    if (!m_slider.OnLButtonDown(point, &changed)) {
        const int tile = TileAt(point);
        if (tile >= 0) {
            m_nSelected = m_nPressed = tile;
            // Marks a tile as held, so that OnMouseMove leaves the states alone and the tile stays
            // shown pressed while it is dragged.
            m_slider.SetPressedPart(CLibrarySlider::kPartItem);
            changed |= m_items[static_cast<size_t>(tile)]->SetState(2);
        } else if (AnyVisible()) {
            // A press beside the tiles drops the selection, unless no tile is visible; a press the
            // slider takes does not touch it.
            m_nSelected = -1;
        }
    }
    return changed || m_nSelected != selectedBefore;
}

BOOL CTemplateScroll::OnMouseMove(UINT flags, POINT point) {
    if (!(flags & MK_LBUTTON)) m_slider.SetPressedPart(CLibrarySlider::kPartNone);
    m_tooltip.Empty();
    switch (m_slider.GetPressedPart()) {
    case CLibrarySlider::kPartSpinUp:
    case CLibrarySlider::kPartSpinDown:
    case CLibrarySlider::kPartThumb:
        return m_slider.TrackPressed(point);
    case CLibrarySlider::kPartNone:
        break;
    default:
        // A tile held (the library view draws its drag image) or the track: states stay.
        return FALSE;
    }
    BOOL changed = m_slider.Hover(point);
    const int hovered = TileAt(point);
    for (int i = 0; i < GetCount(); ++i) {
        CMenuTemplateItem& item = *m_items[static_cast<size_t>(i)];
        if (item.IsVisible()) changed |= item.SetState(i == hovered ? 1 : 0);
    }
    // Index 0 is the one tile with a tooltip.
    if (hovered == 0) m_tooltip = m_downloadText;
    return changed;
}

BOOL CTemplateScroll::OnLButtonUp(POINT point) {
    BOOL changed = FALSE;
    int clicked = -1;
    BOOL released = FALSE;
    if (!m_slider.OnLButtonUp(point, &changed)) {
        const int tile = TileAt(point);
        // A click is a press and a release on the same tile: a release that comes after a press
        // elsewhere (the track, the topic bar) clicks nothing.
        if (m_nSelected >= 0 && tile == m_nSelected && m_nPressed == tile) {
            changed |= m_items[static_cast<size_t>(tile)]->SetState(1);
            clicked = tile;
        } else if (m_nSelected < 0) {
            // With nothing selected the page still hears of the release, wherever it falls, unless
            // the slider took it.
            released = TRUE;
        }
    }
    // A tile pressed and let go over another shows pressed no longer.
    if (m_nPressed >= 0 && m_nPressed < GetCount() && m_nPressed != clicked)
        changed |= m_items[static_cast<size_t>(m_nPressed)]->SetState(0);
    m_slider.SetPressedPart(CLibrarySlider::kPartNone);
    m_nPressed = -1;
    if (clicked >= 0) {
        // The page gets the y of the tile's bottom edge in screen coordinates, which do not depend
        // on where the owner window lies.
        CPoint bottom = GetTileRect(clicked).BottomRight();
        if (m_pOwner && m_pOwner->GetSafeHwnd()) ::ClientToScreen(m_pOwner->GetSafeHwnd(), &bottom);
        PostToPage(WM_TEMPLATE_CLICK, static_cast<WPARAM>(clicked), bottom.y);
    } else if (released) {
        PostToPage(WM_TEMPLATE_RELEASE, 0, 0);
    }
    return changed;
}

BOOL CTemplateScroll::ResetHover() {
    BOOL changed = m_slider.ResetHover();
    for (auto& item : m_items) changed |= item->SetState(0);
    return changed;
}

// Shows the tile selected and pressed but leaves m_nPressed alone, so this call by itself starts
// neither a click nor a drag.
BOOL CTemplateScroll::SelectAt(UINT, POINT point) {
    const int tile = TileAt(point);
    if (tile < 0) return FALSE;
    BOOL changed = m_nSelected != tile;
    m_nSelected = tile;
    for (int i = 0; i < GetCount(); ++i) {
        CMenuTemplateItem& item = *m_items[static_cast<size_t>(i)];
        if (item.IsVisible()) changed |= item.SetState(i == tile ? 2 : 0);
    }
    return changed;
}

// The list owns the item from here and RemoveAll deletes it; m_nVisible leaves it out until the
// next FilterByKeys.
void CTemplateScroll::AddItem(CMenuTemplateItem* item) {
    if (item) m_items.emplace_back(item);
}

void CTemplateScroll::RemoveAll() {
    m_items.clear();
    m_nVisible = 0;
    m_nSelected = m_nPressed = -1;
    m_tooltip.Empty();
    m_slider.Reset();
}

void CTemplateScroll::FilterByKeys(const CMapStringToString* keys) {
    const int last = GetCount() - 1;
    m_nVisible = 0;
    for (int i = 0; i <= last; ++i) {
        CMenuTemplateItem& item = *m_items[static_cast<size_t>(i)];
        CString value;
        // The first and last items show under every filter, and a null map leaves just those. Six
        // items with two matches between the ends give 4 visible, so 2 rows in 3 columns. A single
        // item is both first and last and counts once.
        const BOOL shown = i == 0 || i == last || (keys && keys->Lookup(item.GetTextPtr(1), value));
        item.SetVisible(shown);
        m_nVisible += shown ? 1 : 0;
    }
    UpdateContentHeight();
}

int CTemplateScroll::GetDragIndex() const {
    // The first and last items cannot be dragged: of 5 items, 1 to 3 can. The answer holds between
    // press and release, as OnLButtonUp clears the press.
    if (m_nPressed <= 0 || m_nPressed >= GetCount() - 1) return -1;
    return m_nPressed;
}

CMenuTemplateItem* CTemplateScroll::GetItem(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

void CTemplateScroll::GetTooltipText(LPWSTR buffer) const {
    if (buffer) rf::CopyBounded(buffer, kTextChars, m_tooltip);
}

void CTemplateScroll::PostToPage(UINT message, WPARAM wParam, LPARAM lParam) const {
    CWnd* page = m_pOwner && m_pOwner->GetSafeHwnd() ? m_pOwner->GetParent() : nullptr;
    // Posted, not sent: the page handles it after the mouse handler has returned, so it may
    // rebuild this list then. The index in a click refers to the list as it was when posted.
    if (page && page->GetSafeHwnd()) ::PostMessageW(page->GetSafeHwnd(), message, wParam, lParam);
}
