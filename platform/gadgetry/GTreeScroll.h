// CGTreeScroll: a scroll bar drawn from skin bitmaps: a track, two arrow buttons (four-frame
// strips: normal, hover, pressed, disabled) and a thumb that grows with the visible share of
// the content (a four-frame strip drawn in pieces: caps, padding and grip), at least 33 pixels
// long. It reports to its parent with WM_GSCROLL_NOTIFY (posted; the control library's
// CGScrollBar sends it), wParam its control id and lParam a code:
//   0     a move of a horizontal bar, a thumb drag, a track press, a key on a horizontal bar
//   33/34 a repeat on the first/second arrow or a track press toward the start/end of a
//         vertical bar; Page Up/Page Down
//   38/40 the button going up on the first/second arrow; Up/Down on a vertical bar
//   522   the mouse wheel
// WM_GSCROLL_RELEASED follows the button going up after a press on it, WM_GSCROLL_KILLFOCUS
// tells of the bar losing the focus. GetPos gives the new position by then.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "platform/base/Unique.h"
#include "platform/gadgetry/TreeScrollModel.h"

constexpr UINT WM_GSCROLL_NOTIFY = 0x979;
constexpr UINT WM_GSCROLL_RELEASED = 0x97A;
constexpr UINT WM_GSCROLL_KILLFOCUS = 0x97B;

class CGTreeScroll : public CWnd {
    DECLARE_DYNAMIC(CGTreeScroll)
public:
    // The window class every bar registers for the process.
    static constexpr const wchar_t* kClassName = L"MFCGTreeScroll";
    static constexpr UINT kFirstRepeatMs = 500;
    static constexpr UINT kRepeatMs = 100;

    // Registers kClassName once (a failure throws CResourceException).
    CGTreeScroll();
    ~CGTreeScroll() override;

    // A child of the parent, 200 x 50 at (0, 0), of the layer's default child class.
    BOOL Create(CWnd* pParentWnd, LPCWSTR lpszWindowName, DWORD dwStyle, UINT nID, BOOL bHorizontal);
    // The skin with the track first and both arrows after its end; the bar is sized to it,
    // shown above its siblings at position, and its range becomes 0 to rangeLength. The
    // bitmaps are kept, not owned.
    void SetSkin(POINT position, HBITMAP firstArrow, HBITMAP secondArrow, HBITMAP thumb, HBITMAP track,
                 HBITMAP parentBackground, SIZE arrowSize, SIZE thumbAreaSize, SIZE trackSize, int rangeLength);
    // The skin with the first arrow at the start and the second at the end.
    void SetSkinEnds(POINT position, HBITMAP firstArrow, HBITMAP secondArrow, HBITMAP thumb, HBITMAP track,
                     SIZE arrowSize, SIZE thumbAreaSize, SIZE trackSize);
    // Moves and resizes the bar: the track takes its length less two arrows, the arrows sit at
    // both ends, and the position is applied again.
    void MoveWindow(int x, int y, int cx, int cy);
    // Blank strips of four frames (owned by the bar) for SetSkinFrames to fill.
    BOOL CreateStrips(int arrowWidth, int arrowHeight, int thumbWidth, int thumbHeight, int trackWidth,
                      int trackHeight);
    // Copies the given bitmaps (null ones skipped) into frames 0 to 3 of a strip: which 0 the
    // first arrow's, 1 the second's, 2 the thumb's, 3 the track's.
    void SetSkinFrames(HBITMAP frame0, HBITMAP frame1, HBITMAP frame2, HBITMAP frame3, int which);

    void SetRange(int minimum, int maximum);
    // The internal range: 0 and the range length.
    void GetRange(int* minimum, int* maximum) const;
    BOOL SetPos(int position);
    int GetPos() const;
    void SetPageSize(float total, float visible);
    double GetThumbFraction();
    void SetLineStep(int step);
    void SetVertical(BOOL vertical);
    // Disabled: every part looks disabled and the bar takes no input.
    void EnableWindow(BOOL enable);
    BOOL IsEnabled() const;
    void SetToolTipText(LPCWSTR text, BOOL activate);
    void SetToolTipText(UINT textId, BOOL activate);
    // The bar keeps the capture on button-up and hands it to its parent when the mouse leaves.
    void SetCaptureToParent(BOOL capture) { m_captureToParent = capture; }
    // The parent's background (in the parent's client coordinates), painted under the bar;
    // kept, not owned.
    void SetParentBackground(HBITMAP background);
    CRect GetTrackRect() const { return m_trackRect; }
    CRect GetThumbRect() const { return m_thumbRect; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // Parts, as pressPart numbers them.
    enum Part { kFirstArrow = 0, kSecondArrow = 1, kThumb = 2, kTrack = 3, kNoPart = -1 };
    enum Look { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

    // The control library's bar sends its notices instead of posting them.
    void SetSendNotices(BOOL send) { m_sendNotices = send; }

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg UINT OnGetDlgCode();
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    int Length(SIZE size) const { return m_horizontal ? size.cx : size.cy; }
    int Breadth(SIZE size) const { return m_horizontal ? size.cy : size.cx; }
    CRect PartRect(int start, int length, int breadth) const;
    CSize WindowSize() const;
    void Layout();
    void PlaceThumbRect();
    int HitTest(CPoint point) const;
    int Along(CPoint point) const { return m_horizontal ? point.x : point.y; }
    void SetLook(int part, int look);
    void SetHoverLooks(int part);
    void Notify(UINT message, WPARAM wParam, LPARAM lParam);
    void NotifyMove(LPARAM code) { Notify(WM_GSCROLL_NOTIFY, m_controlId, code); }
    void StepArrow(int part);
    void StopTimer();
    void ApplyRegion();
    void StoreSkin(HBITMAP firstArrow, HBITMAP secondArrow, HBITMAP thumb, HBITMAP track, SIZE arrowSize,
                   SIZE thumbAreaSize, SIZE trackSize, BOOL arrowsAtEnds, POINT position);
    void Draw(HDC dc, const CRect& client);
    void DrawTrack(HDC dc, const CRect& client);
    void DrawThumb(HDC dc);

    BOOL m_horizontal = TRUE;
    BOOL m_pressed = FALSE;
    int m_pressPart = kNoPart;
    CPoint m_pressPoint;
    CPoint m_currentPoint;
    HBITMAP m_secondArrowStrip = nullptr;
    HBITMAP m_firstArrowStrip = nullptr;
    HBITMAP m_thumbStrip = nullptr;
    HBITMAP m_trackImage = nullptr;
    CSize m_arrowSize;
    CSize m_thumbAreaSize;
    CSize m_trackSize;
    CRect m_firstArrowRect;
    CRect m_secondArrowRect;
    CRect m_thumbAreaRect;
    CRect m_trackRect;
    CRect m_thumbRect;
    CPoint m_position;
    CSize m_size;
    BOOL m_created = FALSE;
    int m_secondArrowLook = kNormal;
    int m_firstArrowLook = kNormal;
    int m_thumbLook = kNormal;
    int m_trackLook = kNormal;
    CToolTipCtrl m_tooltip;
    CTreeScrollModel m_range;
    BOOL m_forward = TRUE;
    BOOL m_back = TRUE;
    BOOL m_captureToParent = FALSE;
    UINT_PTR m_timerId = 0;
    int m_controlId = 0;
    HBITMAP m_parentBackground = nullptr;

    BOOL m_arrowsAtEnds = TRUE;    // SetSkin puts both arrows after the track
    BOOL m_sendNotices = FALSE;
    BOOL m_trackingLeave = FALSE;
    rf::UniqueBitmap m_ownedStrips[4];   // CreateStrips: first arrow, second arrow, thumb, track
};
