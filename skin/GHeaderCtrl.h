// CGHeaderCtrl: the skinned column header of the library list in report view. It takes over the
// header window the list view made (SubclassHeader), paints every caption itself on a flat light
// face with the module's 9-point face, marks the sort column with a small triangle, draws a
// two-tone separator and bottom edge with common controls 6 and later, and keeps the arrow
// cursor over the dividers so that no resize cursor ever shows.
#pragma once

#include <afxcmn.h>

class CGHeaderCtrl : public CHeaderCtrl {
    DECLARE_DYNAMIC(CGHeaderCtrl)
public:
    static constexpr COLORREF kFaceColour = 0xE7EFF0;
    static constexpr int kArrowWidth = 9;
    static constexpr int kArrowHeight = 5;
    // The triangle's left edge lies this far left of the sort column's right edge.
    static constexpr int kArrowInset = 14;

    // The caption font and both triangles (bitmaps IDB_SORT_UP and IDB_SORT_DOWN).
    CGHeaderCtrl();
    ~CGHeaderCtrl() override;

    // Attaches to an existing header window and makes every item it holds now owner-drawn
    // (items added later are drawn by the system). FALSE when the window cannot be taken.
    BOOL SubclassHeader(HWND hHeader);
    // -1 (or a column beyond the last) shows no triangle. Repaints the whole header.
    void SetSortColumn(int nColumn, BOOL bAscending);
    int GetSortColumn() const { return m_nSortColumn; }
    BOOL IsSortAscending() const { return m_bAscending; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    CFont m_font;
    int m_nSortColumn;
    BOOL m_bAscending;
    CImageList m_arrows;
    int m_nUpImage;
    int m_nDownImage;
};
