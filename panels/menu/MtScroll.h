// CMtScroll: the topic folder bar at the left of the template library view. A windowless column
// of topic rows (CMtItem, 22 pixels each) with the library slider in its rightmost 16 pixels and
// two in-place edits for naming topics. The library view owns it: it forwards its mouse handling
// and paint surface in its own client coordinates, repaints when an operation returns TRUE, and
// receives WM_TOPIC_CLICK; the view's parent (the menu page) receives WM_TOPICS_CHANGED
// (panels/menu/LibraryMessages.h).
#pragma once

#include "panels/menu/LibrarySlider.h"
#include "panels/menu/MtItem.h"
#include "skin/NoEdit.h"

#include <afxwin.h>

#include <memory>
#include <vector>

class CMtScroll {
public:
    static constexpr UINT kNewTopicEditId = 16385;
    static constexpr UINT kRenameEditId = 16386;
    // SetProperty's id of the visible flag.
    static constexpr UINT kPropVisible = 0;
    static constexpr int kRowHeight = CMtItem::kCellHeight;
    static constexpr int kRowWidth = CMtItem::kCellWidth;
    static constexpr int kTextChars = CMtItem::kTextChars;

    CMtScroll();
    virtual ~CMtScroll();
    CMtScroll(const CMtScroll&) = delete;
    CMtScroll& operator=(const CMtScroll&) = delete;

    // Keeps the owner, loads the slider images and makes both edits (hidden, 259 characters at
    // most) as children of the owner. FALSE, doing none of it, without a skin folder.
    BOOL Init(CWnd* owner);
    // The bar's rectangle: slider placed, content height rows x 22.
    void Move(const RECT& view);
    // Track, spin buttons, thumb, the rows in view, the frames of the open edits; nothing while
    // hidden.
    void Draw(CDC* pDC);

    BOOL OnLButtonDown(POINT point);
    BOOL OnMouseMove(UINT flags, POINT point);
    BOOL OnLButtonUp(POINT point);
    // Slider parts and rows normal, no pressed part, no hover.
    BOOL ResetHover();
    BOOL HitTest(POINT point) const;
    // The row under the point (-1 none), kept as the hit row.
    int HitTestItem(UINT flags, POINT point);
    // The hand over a topic row, else the arrow.
    void OnSetCursor();

    // kPropVisible: the visible flag; an edit's id: shows (value non-zero) or hides that edit.
    void SetProperty(UINT id, BOOL value);
    // Opens an edit over the text area of an existing row with the edit text.
    void ShowEdit(UINT id, int row);
    void SetEditText(LPCWSTR text);
    // Whether that edit is open (shown) now.
    BOOL IsEditShown(UINT id) const;
    // Writes kTextChars at most.
    void GetEditText(LPWSTR buffer) const;

    // Takes ownership (null ignored) and scrolls to the end.
    void AddItem(CMtItem* item);
    // Sends WM_TOPICS_CHANGED to the owner's parent after removing an existing row.
    void RemoveItem(int row);
    // No notification.
    void RemoveAll();
    // Both names of an existing row, unless the new name differs only in letter case; then
    // WM_TOPICS_CHANGED to the owner's parent.
    void RenameItem(int row, LPCWSTR name);
    // Without regard to case.
    BOOL FindByName(LPCWSTR name) const;

    void SetSelected(int row) { m_nSelected = row; }
    int GetSelected() const { return m_nSelected; }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    CMtItem* GetItem(int row) const;
    int GetHitIndex() const { return m_nHitRow; }
    // Writes kTextChars at most.
    void GetHoverName(LPWSTR buffer) const;
    int GetThumbTop() const { return m_slider.GetThumbTop(); }
    BOOL SetThumbTop(int y) { return m_slider.SetThumbTop(y); }

    int GetScrollOffset() const { return m_slider.GetScrollOffset(); }
    const CLibrarySlider& GetSlider() const { return m_slider; }
    // Row i's place, scrolled, in the owner's client coordinates.
    CRect GetRowRect(int row) const;
    BOOL IsVisible() const { return m_bVisible; }

private:
    // The row under the point inside the view, -1 none.
    int RowAt(POINT point) const;
    void UpdateContentHeight();
    CNoEdit* EditOf(UINT id);
    void NotifyTopicsChanged();

    CWnd* m_pOwner = nullptr;
    CLibrarySlider m_slider;
    CNoEdit m_newEdit;
    CNoEdit m_renameEdit;
    BOOL m_bEditsMade = FALSE;
    std::vector<std::unique_ptr<CMtItem>> m_items;
    BOOL m_bVisible = TRUE;
    BOOL m_bHover = FALSE;
    int m_nSelected = -1;
    int m_nPressedRow = -1;
    int m_nHitRow = -1;
    CString m_editText;
    CString m_hoverName;
};
