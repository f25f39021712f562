// CNoEdit: the windowless holder of one CPvEdit. It keeps its rectangle in the container's client
// coordinates, places the edit 1 pixel inside it and, when the container paints, fills the
// rectangle and draws a one-pixel frame around the edit. The container shows it over the item
// being edited and receives the edit's WM_EDIT_COMMIT.
#pragma once

#include "skin/PvEdit.h"

#include <afxwin.h>

class CNoEdit {
public:
    CNoEdit() = default;
    virtual ~CNoEdit();
    CNoEdit(const CNoEdit&) = delete;
    CNoEdit& operator=(const CNoEdit&) = delete;

    // Creates the edit 1 pixel inside rect as a child of pParentWnd with id nID, and the frame
    // brush; FALSE, making no brush, when the edit cannot be created.
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The fill of the holder (at once) and the edit's background (its brush keeps the colour it
    // was created with: set it before Create).
    void SetBkColor(COLORREF colour);
    // 0x666666 until set; takes effect when set before Create.
    void SetFrameColor(COLORREF colour);
    void SetLimitText(UINT nMax);
    void SetWindowText(LPCWSTR text);
    // Showing shows the edit, selects all its text (caret scrolled into view) and gives it the
    // focus; hiding hides it.
    void Show(BOOL show);
    // Moves the edit 1 pixel inside the new rectangle, repainting.
    void MoveWindow(const RECT& rect);
    const CRect& GetRect() const { return m_rect; }
    BOOL IsVisible() const { return m_bVisible; }
    // Fills the rectangle and frames it, while shown.
    void Draw(CDC* pDC);

private:
    static CRect Inside(const RECT& rect);

    CPvEdit m_edit;
    CBrush m_frameBrush;
    COLORREF m_frameColor = RGB(0x66, 0x66, 0x66);
    COLORREF m_fillColor = RGB(0x22, 0x24, 0x2A);
    CRect m_rect;
    UINT m_nID = 0;
    BOOL m_bVisible = TRUE;
};
