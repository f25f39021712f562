// CTemplateScroll: the grid of template tiles in the template library view, beside the topic bar
// or across the whole view. Tile 0 is the entry to the online template service, the last tile the
// menuless template, the tiles between the templates of the category. A windowless component
// owned by the library view, which forwards its mouse handling and paint surface in its own client
// coordinates and repaints when an operation returns TRUE. The grid posts WM_TEMPLATE_CLICK and
// WM_TEMPLATE_RELEASE to the view's parent, the menu page (panels/menu/LibraryMessages.h).
//
// Tiles are 101 x 88, rows 100 pixels apart: 3 columns from x 161, 101 apart, while the topic bar
// is shown (the view's left edge beyond 7), else 4 columns from x 23, 111 apart. The x values are
// the owner's client coordinates. Hidden tiles take no place but keep their indexes.
#pragma once

#include "panels/menu/LibrarySlider.h"
#include "panels/menu/MenuTemplateItem.h"
#include "skin/StripImage.h"

#include <afxcoll.h>
#include <afxwin.h>

#include <memory>
#include <vector>

class CTemplateScroll {
public:
    static constexpr int kRowPitch = 100;
    static constexpr int kTextChars = 260;

    CTemplateScroll();
    virtual ~CTemplateScroll();
    CTemplateScroll(const CTemplateScroll&) = delete;
    CTemplateScroll& operator=(const CTemplateScroll&) = delete;

    // Keeps the owner and the view and places the slider; then, with a skin folder, loads the
    // slider images, the tile frame strip and the download tooltip text. FALSE without one. The
    // columns keep their initial layout (4 from x 23) until Move.
    BOOL Init(const RECT& view, CWnd* owner);
    // A new view: columns by its left edge, slider placed, content height from the visible
    // count (as FilterByKeys last counted it).
    void Move(const RECT& view);
    // Slider, then each visible tile in view: its frame, caption and picture.
    void Draw(CDC* pDC);

    BOOL OnLButtonDown(POINT point);
    BOOL OnMouseMove(UINT flags, POINT point);
    BOOL OnLButtonUp(POINT point);
    // Slider parts and tiles normal, no pressed part.
    BOOL ResetHover();
    // The right click: the tile under the point is selected and shown pressed, the others
    // normal; nothing without a tile there. TRUE when something visible changed.
    BOOL SelectAt(UINT flags, POINT point);
    BOOL HitTest(POINT point) const { return m_slider.GetView().PtInRect(point); }
    // The visible tile under the point inside the view, -1 none.
    int HitTestTile(POINT point) const { return TileAt(point); }

    // Takes ownership (null ignored). The visible count is left to FilterByKeys.
    void AddItem(CMenuTemplateItem* item);
    // Deletes every tile: no thumb, offset 0, nothing selected or pressed.
    void RemoveAll();
    // Tile 0 and the last tile always shown, every other one exactly when its key (text 1) is
    // in the map (none for a null map); then the visible count and the content height.
    void FilterByKeys(const CMapStringToString* keys);

    void SetSelected(int index) { m_nSelected = index; }
    int GetSelected() const { return m_nSelected; }
    void SetPressedIndex(int index) { m_nPressed = index; }
    // The pressed tile, -1 for none and for the first and the last tile, which are never
    // dragged.
    int GetDragIndex() const;
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Null out of range.
    CMenuTemplateItem* GetItem(int index) const;
    // Writes kTextChars at most: the download tooltip while the pointer is over tile 0, else
    // empty.
    void GetTooltipText(LPWSTR buffer) const;
    int GetThumbTop() const { return m_slider.GetThumbTop(); }
    BOOL SetThumbTop(int y) { return m_slider.SetThumbTop(y); }

    // The tile's place in the owner's client coordinates, scrolled; empty for a hidden tile or
    // an index out of range.
    CRect GetTileRect(int index) const;
    int GetColumnCount() const { return m_nColumns; }
    int GetVisibleCount() const { return m_nVisible; }
    int GetScrollOffset() const { return m_slider.GetScrollOffset(); }
    const CLibrarySlider& GetSlider() const { return m_slider; }

private:
    // The first visible tile under the point inside the view, -1 none.
    int TileAt(POINT point) const;
    BOOL AnyVisible() const;
    void UpdateContentHeight();
    void PostToPage(UINT message, WPARAM wParam, LPARAM lParam) const;

    CWnd* m_pOwner = nullptr;
    CLibrarySlider m_slider;
    CStripImage m_frameImage;
    std::vector<std::unique_ptr<CMenuTemplateItem>> m_items;
    int m_nColumns = 4;
    int m_nFirstColumnX = 23;
    int m_nColumnPitch = 111;
    int m_nVisible = 0;
    int m_nSelected = -1;
    int m_nPressed = -1;
    CString m_downloadText;
    CString m_tooltip;
};
