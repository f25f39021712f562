// CGMenu: a CMenu that turns a loaded popup menu, sub-menus included, into owner-drawn items and
// measures and draws them itself: white, a blue highlight, grey separators, the system check
// mark, the text in the system menu font. Tracked with CMenu::TrackPopupMenu, its items reach
// MeasureItem and DrawItem through the layer's routing of WM_MEASUREITEM and WM_DRAWITEM to the
// permanent object of the menu holding them.
//
// Each converted sub-menu gets a CGMenu of its own, attached to it and owned by this one. A
// second CGMenu a page attaches to one of those sub-menus (to track it alone) must be detached
// before it is destroyed: the owning wrapper destroys that handle.
#pragma once

#include <afxwin.h>

#include <memory>
#include <vector>

class CGMenu : public CMenu {
public:
    // Without a font the module's UI font is kept; measuring and drawing use the system menu
    // font either way.
    explicit CGMenu(CFont* font = nullptr);
    ~CGMenu() override;
    CGMenu(const CGMenu&) = delete;
    CGMenu& operator=(const CGMenu&) = delete;

    // Converts every item of the attached menu, by position: the item's data becomes a copy of
    // its text, commands keep their ids, separators become items with id 0 and no text, and an
    // item that opens a sub-menu keeps opening it, the sub-menu converted in a wrapper of its
    // own. Items already owner-drawn are left as they are, so a second call changes nothing.
    void MakeOwnerDraw(UINT flags);

    // A separator 0 x 3; any other item the menu bar's height by its text's width + 20.
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CFont* GetFont() const { return m_pFont; }
    int GetSubMenuCount() const { return static_cast<int>(m_subMenus.size()); }
    // Null outside 0 to GetSubMenuCount() - 1.
    CGMenu* GetOwnedSubMenu(int index) const;

private:
    void Convert(UINT flags, int depth);
    // The wrapper already made for the sub-menu, or null.
    CGMenu* WrapperOf(HMENU subMenu) const;

    std::vector<std::unique_ptr<wchar_t[]>> m_itemTexts;
    std::vector<std::unique_ptr<CGMenu>> m_subMenus;
    CFont* m_pFont;
};
