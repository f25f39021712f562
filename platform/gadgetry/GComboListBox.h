// CGComboListBox: the drop-down list of a CGComboBox, a popup window that keeps the combo's
// items (text and item data) and shows up to kMaxRows of them below (or above) the combo.
// While it is open it holds the mouse capture: a click on an item picks it, a click anywhere
// else closes the list.
#pragma once

#include "platform/gadgetry/GControl.h"

#include <vector>

class CGComboBox;

class CGComboListBox : public CGControl {
    DECLARE_DYNAMIC(CGComboListBox)
public:
    static constexpr int kMaxRows = 8;

    CGComboListBox();
    ~CGComboListBox() override;

    // The popup, owned by the combo's top-level window.
    BOOL Create(CGComboBox* pCombo);
    void SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_textColour; }

    // The items, as a Windows combo box keeps them: indexes from 0, CB_ERR (-1) for a bad index.
    int AddString(LPCWSTR text);
    int InsertString(int index, LPCWSTR text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    // The first item after `after` (-1: from the start) whose text begins with text (exactly
    // equal for FindStringExact), without regard to case, going on from the start; CB_ERR none.
    int FindString(int after, LPCWSTR text) const;
    int FindStringExact(int after, LPCWSTR text) const;

    // Opens under (or above) the combo's screen rectangle with `selected` highlighted.
    void Open(const RECT& comboScreenRect, int selected);
    void Close();
    BOOL IsOpen() const;
    int GetRowHeight() const;
    // The item at a client point (CB_ERR outside the items).
    int ItemFromPoint(CPoint point) const;
    // Picks an item as a click does: the combo selects it and tells its parent.
    void Pick(int index);

protected:
    void Draw(HDC dc) override;
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct Item {
        CString text;
        DWORD_PTR data = 0;
    };
    int Find(int after, LPCWSTR text, bool exact) const;
    int VisibleRows() const;
    void ScrollTo(int top);

    CGComboBox* m_combo = nullptr;
    std::vector<Item> m_items;
    COLORREF m_textColour = 0;
    int m_top = 0;       // first item shown
    int m_hot = -1;      // item under the mouse
    BOOL m_scrolling = FALSE;
};
