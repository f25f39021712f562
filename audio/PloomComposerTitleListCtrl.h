// CPloomComposerTitleListCtrl: the song title list of the automatic-music dialog. A plain child
// window ("LISTCTRL") holding one CPLCliblistctrl in report view (one column, no header, rows 20
// pixels high, text only) and a skinned vertical CGScrollBar; the two follow each other: the bar
// after every change the list reports (kMsgPLCListScrolled), the list after every move of the bar
// (WM_GSCROLL_NOTIFY). It builds the list's background, supplies its row pictures, sorts flagged
// songs first, selects rows for the dialog and tells its owner when the selected row changes.
//
// Row data: each row's item data points to the owner's record of three 32-bit fields (flag,
// unused, song index); the list reads the flag, GetSelectedValue the song index. The records stay
// the owner's.
//
// The list and the bar share one control id; reach them through List() and ScrollBar().
#pragma once

#include <afxcmn.h>
#include <afxcoll.h>

#include "audio/PLCliblistctrl.h"
#include "platform/base/Unique.h"
#include "platform/gadgetry/GScrollBar.h"

struct ScrollBarTag;

// Sent to the owner when the selected row changes; wParam the title list's control id, lParam 0.
constexpr UINT kMsgTitleListSelChanged = WM_USER + 4444;   // 5468

// The song record a row's item data points to.
struct TitleListRecord {
    INT32 flag;       // non-zero: painted bold, sorted first
    INT32 unused;
    INT32 songIndex;  // GetSelectedValue
};

class CPloomComposerTitleListCtrl : public CWnd {
    DECLARE_DYNAMIC(CPloomComposerTitleListCtrl)
public:
    // The id of the list and of the bar inside the window.
    static constexpr UINT kInnerCtrlId = 3955;
    // The id the automatic-music dialog gives the window.
    static constexpr UINT kDialogCtrlId = 3797;
    static constexpr int kRowHeight = 20;
    // The list view makes a report row one pixel taller than the small images, so images of 19
    // give rows of 20.
    static constexpr int kImageHeight = kRowHeight - 1;
    static constexpr COLORREF kScrollBarBackground = 0x545351;   // red 81, green 83, blue 84
    // The heading of the one column; the string table has none, so the heading is empty.
    static constexpr UINT kColumnHeadingId = 3909;
    // Rows dropped at the top and at the bottom of each tile of the list background.
    static constexpr int kTileTrim = 5;

    CPloomComposerTitleListCtrl();
    ~CPloomComposerTitleListCtrl() override;

    // A hidden child window of the arrow cursor and no background brush; parent is the owner.
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The list over rect (this window's client coordinates), dressed for the song list.
    BOOL CreateList(const RECT* rect);
    // The skinned bar at barRect from the tag's four images and three part rectangles. FALSE
    // without a tag or a rectangle.
    BOOL CreateScrollBar(ScrollBarTag* tag, const RECT* barRect);
    // The source is stretched into the list background from now on (not owned).
    void SetBackgroundImage(HBITMAP source);
    void SetLayoutValues(int a, int b, int c, int d);
    void GetLayoutValues(int* a, int* b, int* c, int* d) const;
    // The list's window font.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    void SetTextColors(COLORREF text, COLORREF disabledText);

    // Inserts a row, makes it visible, repaints the list and brings the bar in step. FALSE when
    // the row could not be inserted.
    BOOL InsertItem(const LVITEMW* item);
    // The records stay the caller's.
    void DeleteAllItems();
    // Flagged rows first; the order inside each group is the list view's.
    void SortItems();
    // Only that row selected, every row repainted, the row scrolled fully into view.
    void SelectOnly(int index);
    void EnsureVisible(int index);
    // The number of selected rows and the last of them (lastSelected untouched when none).
    void GetSelection(int* lastSelected, int* count) const;
    // The song index of the one selected row; FALSE unless exactly one row with a record is
    // selected.
    BOOL GetSelectedValue(int* value) const;
    // After the dialog moved this window: the list fills the client area but the bar's width,
    // the bar goes to barRect, and the tag's thumb and track lengths follow the bar's height.
    void Resize(ScrollBarTag* tag, const RECT* barRect);

    // A new width x height bitmap: the background source stretched, else the skin's list tile
    // "IDC_CHAPTER_LC_BK" repeated without its top and bottom kTileTrim rows. NULL for an empty
    // size or when no bitmap can be made.
    HBITMAP BuildBackground(int width, int height) const;
    // The list's picture callback: an invisible picture the size of the row's picture box.
    static BOOL MakeRowPicture(int item, HBITMAP* picture, void* context);

    void RedrawItems(int first, int last);
    BOOL Refresh();
    void ClearAll();
    int GetItemCount() const;
    int DeselectAll();
    void EnableList(BOOL enable);
    void SelectNone(int) {}
    void SetImageSize(int width, int height);
    void SetStripImages(HBITMAP first, HBITMAP second, HBITMAP third);
    // Draws bitmap at (x, y) with the pixels of colour key left out, through a monochrome mask.
    void DrawTransparent(HDC dc, HBITMAP bitmap, int x, int y, COLORREF key);

    CPLCliblistctrl& List() { return m_list; }
    CGScrollBar& ScrollBar() { return m_scrollBar; }

protected:
    afx_msg void OnDestroy();
    afx_msg LRESULT OnListScrolled(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnScrollBarNotify(WPARAM wParam, LPARAM lParam);
    afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // The bar follows the list, the list follows the bar.
    void SyncScrollBar();
    void ScrollListToBar();
    // Dresses the list for the rectangle: font, styles, background, column, picture box.
    void DressList(const CRect& rect);
    void CustomizeScrollBar(const ScrollBarTag& tag, const RECT& barRect);
    BOOL AddBlankImage(CImageList& list);
    void HandListBackground(int width, int height);

    CWnd* m_pOwner;
    CPLCliblistctrl m_list;
    CImageList m_rowImages;
    CGScrollBar m_scrollBar;
    HBITMAP m_stripImages[3];           // the help layout's, not owned; nothing draws them
    rf::UniqueBitmap m_scrollBarBk;
    HBITMAP m_listBk;                   // the list's (it owns it); read only
    HBITMAP m_bkSource;                 // not owned
    int m_layoutValues[4];
    int m_imageSize[2];
    CPtrList m_pointers;
    CImageList m_smallImages;
    int m_nLastReported;
};
