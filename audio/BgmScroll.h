// CBgmScroll: a scrolling list of background-music entries (CBgmItem, 22-pixel rows) with a
// skinned vertical scroll bar of its own at the right edge, for a page to place (no page of the
// module makes one). The user selects an entry with a press and drops it on another row by
// releasing there; the parent hears of both and moves entries with the operations below.
//
// Geometry of a window w x h (client coordinates): the list (0, 0)-(w - 16, h); the track
// (w - 16, 0)-(w, h - 28); the up spin button (w - 16, h - 28)-(w, h - 14), the down one below it.
// The thumb is track height x h / content height tall while the rows do not fit, else absent.
// Images from the skin folder's "Common\": Default_Slider_BK_V.png (the track, three 40-pixel
// slices), Default_Slider_Thumb_V.png (four thumb frames), Default_Slider_SPIN_U.png and _D.png.
//
// Notices to the parent (sent): WM_BGMLIST_SELECT (wParam the pressed row, also one without an
// entry) at a press in the list; WM_BGMLIST_MOVE (wParam MAKEWPARAM(pressed row, release row)) at
// a release on another row than the pressed one.
#pragma once

#include <afxwin.h>

#include "audio/BgmItem.h"
#include "platform/base/Unique.h"
#include "skin/NoButton.h"

#include <memory>
#include <vector>

enum BgmListMessage : UINT {
    WM_BGMLIST_SELECT = 0x3004,  // 12292
    WM_BGMLIST_MOVE = 0x3005,    // 12293
};

class CBgmScroll : public CWnd {
    DECLARE_DYNAMIC(CBgmScroll)
public:
    static constexpr int kRowHeight = 22;
    static constexpr int kBarWidth = 16;
    static constexpr int kSpinHeight = 14;
    static constexpr COLORREF kBackground = 0x39322F;
    // What a press started; kept until the release.
    enum PressState : int {
        kPressNone = 0,
        kPressTrack = 4097,
        kPressUp = 8194,
        kPressDown = 8195,
        kPressThumb = 8198,
        kPressList = 12289,
    };

    CBgmScroll();
    ~CBgmScroll() override;

    // A visible child at rect. FALSE when the window cannot be made, or when no skin folder exists
    // (the InterOp "SkinFolder", else "Skinpack\" one level above the host program): the window
    // then stays, without images.
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID = 0);

    // Appends an entry; FALSE without a window.
    BOOL AddItem(LPCWSTR text);
    void DeleteAllItems();
    // TRUE when the selected entry was removed; the selection is cleared either way.
    BOOL DeleteSelectedItem();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Null for an index without an entry.
    const CBgmItem* GetItem(int index) const;

    // Marks the entry and makes its row the selected one; an index without an entry clears the
    // selection.
    void SetSel(int index);
    void ClearSel();
    // The selected row, -1 when none.
    int GetSel() const { return m_nSelected; }

    // Swap the selected entry with its neighbour; FALSE at the list's end or without a selection.
    BOOL MoveSelectedUp();
    BOOL MoveSelectedDown();
    // Successive swaps; TRUE when all succeed (none is needed at the end already).
    BOOL MoveSelectedToTop();
    BOOL MoveSelectedToBottom();
    // Exchanges two entries. a == b or a negative index does nothing (TRUE); an index past the
    // end is the last entry; FALSE for an empty list. The selection follows the selected entry
    // with keepSelection, else stays on its row (whichever entry lands there).
    BOOL SwapItems(int a, int b, BOOL keepSelection);

    // Enables or disables the window when the state changes. The texts stay grey until the list
    // has been enabled once (its flag starts off), except the selected one.
    void EnableList(BOOL enable);
    BOOL IsListEnabled() const { return m_bEnabled; }

    // Moves the thumb's top (track pixels, clamped into the track) and the rows with it: the
    // scroll offset becomes top x content height / track height. Nothing while every row fits.
    void ScrollTo(int thumbTop);

    int GetContentHeight() const { return m_nContentHeight; }
    int GetScrollOffset() const { return m_nScrollOffset; }
    CRect GetTrackRect() const { return m_rcTrack; }
    CRect GetThumbRect() const { return m_rcThumb; }
    CRect GetListRect() const { return m_rcList; }
    int GetPressState() const { return m_nPress; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void LoadSkin(const CString& folder);
    // Content height, thumb height and top after the rows changed; repaints at once.
    void RecalcScrollBar();
    void PlaceThumb(int top);
    int RowAt(int y) const;
    BOOL OnThumb(CPoint point) const { return m_rcThumb.Height() > 0 && m_rcThumb.PtInRect(point); }
    CNoButton* SpinOf(int press);
    void SetThumbState(int state);
    void SetSpinState(CNoButton& spin, int state);
    // One pixel up (-1) or down (+1) while a spin button is held pressed.
    void RepeatSpin();
    void StopRepeat();
    void EndCapture();
    void Draw(CDC* pDC);
    void DrawTrack(HDC dc) const;
    void DrawThumb(HDC dc) const;
    void Repaint();

    BOOL m_bEnabled = FALSE;
    CRect m_rcWindow;
    CRect m_rcTrack;
    CRect m_rcThumb;
    CRect m_rcList;
    CNoButton m_btnUp;
    CNoButton m_btnDown;
    rf::UniqueBitmap m_backBuffer;
    rf::UniqueBitmap m_trackImage;
    rf::UniqueBitmap m_thumbImage;
    BOOL m_bCapturing = FALSE;
    int m_nThumbState = 0;
    int m_nContentHeight = 0;
    int m_nScrollOffset = 0;
    int m_nDragOffset = 0;
    int m_nPress = kPressNone;
    int m_nPressedRow = -1;
    int m_nSelected = -1;
    HCURSOR m_hSavedCursor = nullptr;
    int m_nRepeats = 0;
    BOOL m_bSpinHeld = FALSE;  // a spin button is pressed and the mouse is over it
    std::vector<std::unique_ptr<CBgmItem>> m_items;
};
