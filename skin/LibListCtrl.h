// CLibListCtrl: the owner-painted list of the rooms. A system list view whose painting the control
// takes over: the owner hands over a ready-made bitmap per item through a callback, the control
// tiles its background, asks for the pictures of the visible items only, composes everything in a
// back buffer and copies it to the screen in one step. Icon view shows each item as the owner's
// picture; report view gives each row the background, the picture at its start, a frame and a
// tint when selected, and the column texts.
//
// Around that it tracks the item under the cursor, extends the selection with Shift and a click,
// hides the system scroll bars behind a window region (the room shows its own bar and follows the
// list through kMsgLibListScrolled), refuses column resizing, and reports clicks, key releases,
// hover and selection changes to its parent (the messages below).
#pragma once

#include <afxcmn.h>

#include "platform/base/Unique.h"
#include "skin/GHeaderCtrl.h"

// Posted to the parent when a paint finds the vertical scroll state changed; wParam the control.
constexpr UINT kMsgLibListScrolled = WM_USER + 5050;       // 6074
// WM_NOTIFY code sent to the parent when a key is released: an NMLVKEYDOWN (flags 0).
constexpr UINT kNotifyLibListKeyUp = WM_USER + 5052;       // 6076
// WM_NOTIFY code sent to the parent when a drag ends anywhere but on the dragged selection.
constexpr UINT kNotifyLibListDrop = WM_USER + 5053;        // 6077
// Sent to the parent when the item under the cursor changes or the cursor leaves it; 0, 0.
constexpr UINT kMsgLibListHoverChanged = WM_USER + 5055;   // 6079
// Sent to the parent after every left-button release (but not after a drag that ends on its own
// selection); 0, 0.
constexpr UINT kMsgLibListButtonUp = WM_USER + 5056;       // 6080
// Sent to the parent on the left-button release after a double click, before 6080; 0, 0.
constexpr UINT kMsgLibListDoubleClick = WM_USER + 5058;    // 6082
// Posted to the parent when an item's selected state changes; wParam the item (never -1).
constexpr UINT kMsgLibListSelectionChanged = WM_USER + 52; // 1076
// Sent to the parent when the right button is released over an item; wParam the item.
constexpr UINT kMsgLibListRightClick = WM_USER + 63;       // 1087

// The owner's picture of an item: *image is NULL on entry; the owner stores a new bitmap there and
// returns TRUE. The list deletes the bitmap once it is drawn.
typedef BOOL (*LibItemImageCallback)(int item, HBITMAP* image, void* context);
// Optional painters; their results are ignored. The background painter gets item -1 and the
// client rectangle for the whole list, else a report row and (0, 0, width, height).
typedef BOOL (*LibBackgroundPainter)(int item, const RECT* rect, HDC* dc, void* context);
typedef BOOL (*LibLabelPainter)(int item, const RECT* labelRect, HDC* rowDC, void* context);
// Writes a cell's text into buffer (kLibCellTextChars characters).
typedef BOOL (*LibCellTextCallback)(int item, int column, LPWSTR buffer, void* context);
constexpr int kLibCellTextChars = 260;

class CLibListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CLibListCtrl)
public:
    static constexpr COLORREF kFrameColour = 0xFF0000;      // blue
    static constexpr COLORREF kTintColour = 0xFF240A;       // red 10, green 36, blue 255
    static constexpr BYTE kTintAlpha = 25;
    static constexpr COLORREF kDropMarkColour = 0xFF0000;
    static constexpr COLORREF kDropRowColour = 0x00FF00;

    CLibListCtrl();
    ~CLibListCtrl() override;

    // Creates the list view with WS_CLIPCHILDREN in rect grown right by the scroll-bar width (and
    // down by its height with bHideHorizontalBar), clipped back to rect by a window region, so the
    // system bars stay out of sight. Then the back buffer and the background's DC.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, BOOL bHideHorizontalBar);
    // The same growing and clipping for the new place; the back buffer follows the new size.
    virtual void MoveWindow(const RECT& rect, BOOL bRepaint = TRUE);
    virtual void MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint = TRUE);
    // Invalidates the list (without erasing), then scrolls it by offset (LVM_SCROLL).
    virtual BOOL Scroll(SIZE offset);
    // Draws the column texts of a report row into the row's DC; labelRect in list coordinates.
    virtual void DrawReportRow(int nItem, const RECT* labelRect, HDC* rowDC);

    void SetItemCallback(LibItemImageCallback callback, void* context);
    // Takes ownership of the tile bitmap (the old one is deleted); NULL is ignored.
    void SetBkBitmap(HBITMAP bitmap);
    // Item boxes: the size of an item's picture in icon view (bSmall FALSE) and report view.
    void SetItemRect(const RECT& rect, BOOL bSmall);
    // The sub-icon area inside an item's picture, relative to the picture's top-left corner.
    void SetSubIconRect(const RECT& rect, BOOL bSmall);
    // In report view the skinned header shows the arrow on nColumn; the order is kept in any view.
    void SetSortArrow(int nColumn, BOOL bAscending);
    BOOL IsSortAscending() const { return m_bSortAscending; }
    void SetTextColor(COLORREF colour) { m_crText = colour; }
    // FALSE stops every painting of the control; also the window's redraw switch.
    void SetRedraw(BOOL bRedraw = TRUE);
    // The item under the cursor; -1 unless a mouse-leave notice is pending and the list is shown,
    // with no rubber band or label edit running.
    int GetItemUnderCursor() const;
    // Paints the items first..last (clamped to the items there are) into dc, or into the window
    // when dc is NULL. FALSE, painting nothing, while painting is off, for last < first, or
    // without an item callback.
    BOOL DrawItems(int nFirst, int nLast, HDC dc = NULL);
    // Repaints the hover item, ending any hover look the owner's picture gives it.
    void StopHoverTimer();

    // Attaches the skinned header to the list view's own header window (report view).
    BOOL AttachHeader();
    // Starts editing an item's label with the tooltip hidden; NULL while Ctrl, Alt, Shift or a
    // mouse button is held.
    CEdit* BeginLabelEdit(int nItem);
    // Reordering by dragging; off unless switched on here.
    void EnableDrag(BOOL bEnable) { m_bDragEnabled = bEnable; }
    void SetBackgroundPainter(LibBackgroundPainter painter, void* context);
    void SetLabelPainter(LibLabelPainter painter, void* context);
    void SetCellTextCallback(LibCellTextCallback callback, void* context);

    CGHeaderCtrl& GetSkinnedHeader() { return m_header; }
    int GetHoverItem() const { return m_nHoverItem; }
    // The item the right button last went down on (-1: none), until taken: a pop-up menu's
    // command acts on it once.
    int GetRightClickItem() const { return m_nRightClickItem; }
    int TakeRightClickItem() {
        const int item = m_nRightClickItem;
        m_nRightClickItem = -1;
        return item;
    }
    int GetDropIndex() const { return m_nDropIndex; }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Owner data in icon view with LVS_AUTOARRANGE: the items are arranged again after every
    // change of their number, spacing, size or view (Wine's list view leaves them all at the
    // origin otherwise; Windows arranges them itself, and arranging again changes nothing).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcPaint();
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnRClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnMarqueeBegin(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    // Copies bitmap (cx by cy) to the item's icon rectangle moved by (dx, dy); in icon view the
    // rectangle is first narrowed to the large box, centred in the item's bounds.
    void DrawItemImage(int nItem, HBITMAP bitmap, int dx, int dy, int cx, int cy, HDC dc);

private:
    int ViewType() const { return static_cast<int>(GetStyle() & LVS_TYPEMASK); }
    // The window rectangle for a requested one and the region that shows exactly the request.
    CRect GrowForScrollBars(const RECT& rect) const;
    void ClipToRequest(const CRect& grown);
    void RebuildBackBuffer();
    void FreeBackBuffer();
    void FreeBackground();
    void TileBackground(HDC dc, const CRect& rect) const;
    // The icon rectangle as DrawItemImage places the picture.
    BOOL GetPictureRect(int nItem, CRect* rect) const;
    int GetSubIconItem(int nItem) const;
    void DrawReportItem(int nItem, const CRect& bounds, HBITMAP image, HDC dc);
    void RepaintItem(int nItem);
    void RepaintWithNeighbours(int nItem);
    BOOL IsSelectionOneRun() const;
    void UpdateDropIndex(CPoint point);
    void DrawDropMarks(HDC dc);
    void SendToParent(UINT message, WPARAM wParam, LPARAM lParam) const;
    void PostToParent(UINT message, WPARAM wParam, LPARAM lParam) const;
    void NotifyParent(UINT code) const;

    CFont m_font;
    CGHeaderCtrl m_header;
    BOOL m_bSortAscending;
    BOOL m_bHideHorzBar;
    BOOL m_bTrackingLeave;
    SCROLLINFO m_lastScroll;
    int m_nHoverItem;
    int m_nHoverSubIcon;
    BOOL m_bMarquee;
    int m_nEditItem;
    LibItemImageCallback m_pfnItemImage;
    LibLabelPainter m_pfnLabelPainter;
    LibBackgroundPainter m_pfnBackgroundPainter;
    LibCellTextCallback m_pfnCellText;
    void* m_pCallbackContext;
    rf::UniqueMemDC m_backDC;
    rf::UniqueBitmap m_backBitmap;
    HGDIOBJ m_backPrevious;
    CSize m_backSize;
    rf::UniqueMemDC m_bkDC;
    rf::UniqueBitmap m_bkBitmap;
    HGDIOBJ m_bkPrevious;
    int m_nBkWidth;
    int m_nBkHeight;
    COLORREF m_crText;
    CRect m_rcLargeItem;
    CRect m_rcSmallItem;
    CRect m_rcLargeSubIcon;
    CRect m_rcSmallSubIcon;
    BOOL m_bDragEnabled;
    BOOL m_bDragging;
    int m_nDropIndex;
    BOOL m_bDblClkPending;
    BOOL m_bEraseSuppressed;
    BOOL m_bPaintEnabled;
    BOOL m_bArranging;
    int m_nRightClickItem = -1;
};
