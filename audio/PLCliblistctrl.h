// CPLCliblistctrl: the list inside the song title list of the automatic-music dialog. A system list
// view whose painting the control takes over: it tiles a background bitmap into a back buffer,
// asks its owner for a picture of each item that meets the client area, composes report rows in a
// row bitmap of their own and copies the whole client area to the screen in one step, so nothing
// flickers. Selected report rows get one blue frame per run of rows and a blue wash; rows whose
// record is flagged are painted bold.
//
// A window region cuts off the system's vertical bar (the owner shows a skinned one and follows
// the list through kMsgPLCListScrolled), the horizontal bar is switched off at every non-client
// paint, the item under the mouse is tracked and column resizing is refused.
//
// Row data in report view: every row's item data points to a record of 32-bit fields that the
// owner keeps; the list reads the first one (non-zero: bold).
#pragma once

#include <afxcmn.h>

#include "platform/base/Unique.h"

// Posted to the parent when a paint finds the vertical scroll state changed; wParam the list
// object, lParam 0.
constexpr UINT kMsgPLCListScrolled = WM_USER + 5050;   // 6074
// WM_NOTIFY code sent to the parent when a key is released; the record is an NMKEY (flags 0).
constexpr UINT kNotifyPLCListKeyUp = WM_USER + 5052;   // 6076

// The owner's picture of an item: *picture is NULL on entry; the owner stores a new bitmap there
// and returns TRUE. The list deletes the bitmap once it is drawn.
typedef BOOL (*PLCItemPictureCallback)(int item, HBITMAP* picture, void* context);

class CPLCliblistctrl : public CListCtrl {
    DECLARE_DYNAMIC(CPLCliblistctrl)
public:
    static constexpr COLORREF kFrameColour = 0xFF0000;          // pure blue
    static constexpr COLORREF kWashColour = 0xFF240A;           // red 10, green 36, blue 255
    static constexpr BYTE kWashAlpha = 25;
    static constexpr COLORREF kDefaultDisabledText = 0x817874;  // red 116, green 120, blue 129
    // Height of the text band under an icon-view picture.
    static constexpr int kIconTextBand = 20;

    CPLCliblistctrl();
    ~CPLCliblistctrl() override;

    // Creates the list view with WS_CLIPCHILDREN in rect grown right by the system's scroll-bar
    // width, clipped back to rect by a window region, then the back buffer of the client size and
    // the background's DC. FALSE, nothing set up, when the window cannot be made. flag: unused.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, BOOL flag);
    // Moves the list with the same growing and clipping; the back buffer follows the new size,
    // the background stays.
    virtual void MoveList(const RECT& rect, BOOL bRepaint);
    virtual void MoveList(int x, int y, int cx, int cy, BOOL bRepaint);
    // Invalidates the whole list (with erase), then scrolls it by distance (LVM_SCROLL).
    virtual BOOL Scroll(CSize distance);

    // The size of an item's picture: report and small-icon views (bSmallIcons), else icon view
    // (empty: the list's own icon rectangle as it stands).
    void SetItemRect(const RECT* rect, BOOL bSmallIcons);
    // The hot area inside an item's picture, relative to its top-left corner: report and
    // small-icon views (bOtherViews), else icon view.
    void SetSubIconRect(const RECT* rect, BOOL bOtherViews);
    // The context is also the switch of hover tracking: none, no tracking.
    void SetItemCallback(PLCItemPictureCallback callback, void* context);
    // Takes ownership of the tile bitmap (the old one is deleted); NULL is ignored.
    void SetBkBitmap(HBITMAP bitmap);
    void SetTextColors(COLORREF text, COLORREF disabledText);

    // Paints the items first..last (clamped to the items there are) that meet the client area
    // into dc, or into the window when dc is NULL. FALSE, painting nothing, for last < first or
    // without an item callback.
    BOOL DrawItem(int nFirst, int nLast, HDC dc = NULL);
    // Copies cx x cy of bitmap to the item's picture place moved by (dx, dy).
    void DrawBitmapInItem(int nItem, HBITMAP bitmap, int dx, int dy, int cx, int cy, HDC dc = NULL);
    // Copies the top-left cx x cy of the background tile to (x, y) of dc: what a report row shows
    // there before anything is drawn over it. FALSE without a background.
    BOOL CopyBackgroundTo(HDC dc, int x, int y, int cx, int cy) const;
    // The item under the cursor; -1 unless a mouse-leave notice is pending and the list is shown,
    // with no rubber band or label edit running.
    int GetItemUnderCursor() const;
    // The item under the cursor while the cursor is inside that item's sub-icon area, else -1.
    int GetSubIconUnderCursor() const;

    // Kept for callers; nothing depends on the value.
    void SetOptionValue(int, int value) { m_nOptionValue = value; }
    int GetOptionValue() const { return m_nOptionValue; }
    // Starts editing the label with the tooltip hidden; NULL while Ctrl, Alt, Shift or a mouse
    // button is held.
    CEdit* EditLabelIfIdle(int nItem);

    int GetHoverItem() const { return m_nHoverItem; }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnMarqueeBegin(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    int ViewType() const { return static_cast<int>(GetStyle() & LVS_TYPEMASK); }
    CRect Widen(const RECT& rect) const;
    void ClipRegion(const CRect& widened);
    void MakeBackBuffer();
    void FreeBackBuffer();
    void FreeBackground();
    void Tile(HDC dc, int width, int height) const;
    // The item's icon rectangle, recentred in its bounds in icon view when an item box is set.
    BOOL GetPictureRect(int nItem, CRect* rect) const;
    void DrawIconItem(int nItem, const CRect& bounds, HBITMAP picture, HDC dc);
    void DrawReportItem(int nItem, const CRect& bounds, HBITMAP picture, HDC dc);
    COLORREF CurrentTextColour() const;
    void RepaintItem(int nItem);
    void UpdateHover();

    CFont m_font;
    int m_nOptionValue;
    BOOL m_bTracking;
    SCROLLINFO m_lastScroll;
    COLORREF m_crText;
    COLORREF m_crDisabledText;
    int m_nHoverItem;
    int m_nHoverSubIcon;
    BOOL m_bMarquee;
    int m_nEditItem;
    PLCItemPictureCallback m_pfnPicture;
    void* m_pContext;
    rf::UniqueMemDC m_backDC;
    rf::UniqueBitmap m_backBitmap;
    HGDIOBJ m_backDisplaced;
    CSize m_backSize;
    rf::UniqueMemDC m_bkDC;
    rf::UniqueBitmap m_bkBitmap;
    HGDIOBJ m_bkDisplaced;
    int m_nBkWidth;
    int m_nBkHeight;
    CRect m_rcIconItem;
    CRect m_rcSmallItem;
    CRect m_rcIconSubIcon;
    CRect m_rcOtherSubIcon;
};
