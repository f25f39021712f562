// CGSelectSlider: a horizontal slider over a 64-bit range with selections, two marks bounding
// the first selection and an index thumb (a position such as the playing point).
// - Parts: the track, the selections filled over it, a mark-in left of the first selection's
//   start and a mark-out right of its end, lines at those two points, and the index thumb.
//   Thumbs and marks are four-frame strips (normal, hover, pressed, disabled); track and
//   selection pictures are drawn as a start cap, a stretched middle and an end cap.
// - The user drags a mark (EnableMarkInOutThumb shows them, EnableResize lets them move, the
//   selection keeping the SetFixLength limits), the selection itself (EnableMove) or the index
//   thumb (EnableIndexThumb; EnableInterThumb lets it stand inside the first selection,
//   EnableOuterThumb outside it). A press on the track elsewhere takes the index thumb there.
// - Moves are sent to the parent as WM_HSCROLL with the slider's window in lParam; the
//   position word is 0 (positions are 64-bit: the parent asks the getters):
//     GSSN_MARKIN_MOVED (9)   the selection's start moved (a mark or the whole selection)
//     GSSN_MARKOUT_MOVED (10) its end moved
//     SB_THUMBTRACK           the index thumb moved while dragged
//     SB_THUMBPOSITION        the index thumb was let go
// - With SetThumbPosSyncInOutPoint the index thumb follows the point the user moved.
// Programs set every value freely within the range; only the user's moves obey the switches.
#pragma once

#include "platform/base/Unique.h"
#include "platform/gadgetry/GControl.h"

#include <vector>

constexpr UINT GSSN_MARKIN_MOVED = 9;
constexpr UINT GSSN_MARKOUT_MOVED = 10;

class CGSelectSlider : public CGControl {
    DECLARE_DYNAMIC(CGSelectSlider)
public:
    enum Part { kTrack = 0, kSelection, kIndexThumb, kMarkIn, kMarkOut, kPartCount };
    static constexpr int kMaxSelections = 64;

    CGSelectSlider();
    ~CGSelectSlider() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The picture of a part; an owned one is deleted with the slider or when replaced.
    void SetPartImage(Part part, rf::MaybeOwnedBitmap image);
    // The colour of the mark lines.
    void SetMarkLineColor(COLORREF colour);

    // A maximum below the minimum is taken as the minimum. Selections and the index thumb are
    // brought into the new range.
    void SetRange(LONGLONG minimum, LONGLONG maximum, BOOL bRedraw = FALSE);
    void GetRange(LONGLONG* minimum, LONGLONG* maximum) const;
    // 1 to kMaxSelections; new selections start empty at the minimum.
    BOOL SetSelNum(int count);
    int GetSelNum() const { return static_cast<int>(m_selections.size()); }
    // The ends are brought into the range and put in order. FALSE for an index out of range.
    BOOL SetSelPos(int index, LONGLONG left, LONGLONG right, BOOL bRedraw = TRUE);
    LONGLONG GetSelLPos(int index = 0) const;
    LONGLONG GetSelRPos(int index = 0) const;
    // The shortest and longest selection the user can make; a negative maximum: no limit.
    void SetFixLength(LONGLONG minimum, LONGLONG maximum);
    void SetIndexThumbPos(LONGLONG position);
    LONGLONG GetIndexThumbPos() const { return m_index; }
    // The index thumb's position, as for a plain slider.
    void SetPos(LONGLONG position) { SetIndexThumbPos(position); }
    LONGLONG GetPos() const { return m_index; }

    void EnableIndexThumb(BOOL enable);
    // The index thumb is drawn half as large again while the mouse is over it or drags it.
    void EnableMagnifyThumb(BOOL enable);
    void DrawMarkInOutLine(BOOL draw);
    void EnableMarkInOutThumb(BOOL enable);
    void EnableMove(BOOL enable);
    void SetThumbPosSyncInOutPoint(BOOL sync);
    void EnableInterThumb(BOOL enable);
    void EnableOuterThumb(BOOL enable);
    void EnableResize(BOOL enable);

    // Where things are drawn, in client coordinates: the x of a position, the position at an x,
    // and a part's rectangle (the selection: the first one; empty when the part is not shown).
    int PosToX(LONGLONG position) const;
    LONGLONG XToPos(int x) const;
    CRect GetPartRect(Part part) const;

    void Draw(HDC dc) override;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    struct Selection {
        LONGLONG left;
        LONGLONG right;
    };
    enum Drag { kNoDrag = -1, kDragMarkIn = kMarkIn, kDragMarkOut = kMarkOut, kDragIndex = kIndexThumb, kDragSelection = kSelection };

    SIZE FrameSize(Part part) const;
    CRect Band() const;
    int Margin() const;
    int HitTest(CPoint point) const;
    BOOL IndexThumbMovable() const;
    LONGLONG Clamp(LONGLONG value) const;
    LONGLONG AllowedIndex(LONGLONG position) const;
    void MoveIndex(LONGLONG position, UINT code);
    void MoveMarkIn(LONGLONG position);
    void MoveMarkOut(LONGLONG position);
    void MoveSelection(LONGLONG left);
    void Notify(UINT code);
    void Redraw(BOOL redraw);
    void SetFlag(BOOL& flag, BOOL value);
    void DrawBar(HDC dc, HBITMAP picture, COLORREF fallback, int left, int right, const CRect& band) const;
    void DrawFrame(HDC dc, Part part, const CRect& rect, int look) const;
    int LookOf(Part part) const;

    rf::MaybeOwnedBitmap m_images[kPartCount];
    COLORREF m_lineColour = RGB(0x5B, 0x8D, 0xB8);
    LONGLONG m_min = 0;
    LONGLONG m_max = 100;
    std::vector<Selection> m_selections;
    LONGLONG m_minLength = 0;
    LONGLONG m_maxLength = -1;
    LONGLONG m_index = 0;

    BOOL m_indexThumb = TRUE;
    BOOL m_magnify = FALSE;
    BOOL m_markLines = TRUE;
    BOOL m_marks = TRUE;
    BOOL m_move = TRUE;
    BOOL m_sync = FALSE;
    BOOL m_inter = TRUE;
    BOOL m_outer = TRUE;
    BOOL m_resize = TRUE;

    int m_drag = kNoDrag;
    int m_grab = 0;          // the press's distance from the dragged point, in pixels
    int m_hover = -1;        // the part under the mouse
    BOOL m_tracking = FALSE;
};
