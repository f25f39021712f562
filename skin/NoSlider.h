// CNoSlider: a windowless horizontal slider inside a container window (the playback bar's seek
// and volume sliders). A track with a fill up to the position, an optional thumb (a CNoButton),
// an optional position indicator, marks (CFlagObj) above the track that can be clicked, and a
// current-position mark. Positions are pixels from the track's left edge, 0 to the track's width.
//
// The container forwards its mouse messages in client coordinates (OnMouseMove, OnLButtonDown,
// OnLButtonUp, OnMouseLeave), repaints when they return TRUE, calls SetCursor while the mouse
// moves over the slider and Draw when it paints. The slider reports to its owner with
// WM_SLIDER_POS and WM_SLIDER_MARK (skin/SliderMessages.h).
#pragma once

#include "skin/FlagObj.h"
#include "skin/NoButton.h"
#include "skin/SliderMessages.h"
#include "skin/StripImage.h"

#include <afxwin.h>

#include <memory>
#include <vector>

class CNoSlider {
public:
    // Image kinds of LoadImage; kThumb is also the drag mode of a dragged thumb.
    enum ImageKind { kBackground = 1, kFill = 3, kMark = 4, kCurrentMark = 5, kIndicator = 6, kThumb = 8198 };
    // Rectangle kinds of SetRect.
    enum RectKind { kSliderRect = 0, kTrackRect = 3 };

    CNoSlider();
    virtual ~CNoSlider();
    CNoSlider(const CNoSlider&) = delete;
    CNoSlider& operator=(const CNoSlider&) = delete;

    // The window that receives the notifications, with the id sent as their wParam.
    void SetOwner(CWnd* owner, UINT id);
    // kSliderRect (the hit-test area) is taken only while it is still empty; kTrackRect always.
    void SetRect(int kind, const RECT& rect);
    // kBackground, kFill and kMark: read the first time only, returning the image's size (0 x 0
    // for a later call or a missing file). kCurrentMark and kIndicator (a strip of four frames of
    // which the first is drawn): read once, 0 x 0. kThumb: the thumb's four-frame strip, read
    // once; the thumb becomes visible and its frame size is returned. Other kinds: nothing.
    CSize LoadImage(int kind, LPCWSTR path);
    // kThumb: the thumb is drawn this many pixels left of the position; kMark: the marks stand
    // this many pixels above the track's top. Other kinds: nothing.
    void SetImageOffset(int kind, int offset);

    // Kept within 0 to GetRange.
    void SetPos(int pos);
    int GetPos() const { return m_nPos; }
    // The track's width.
    int GetRange() const { return m_trackRect.Width(); }
    // The current-position mark's x (in position units); -1 hides it.
    void SetCurrentMark(int x) { m_nCurrentMark = x; }

    // The slider owns the mark from here on; a null mark is ignored.
    void AddMark(CFlagObj* mark);
    void RemoveAllMarks();
    int GetMarkCount() const { return static_cast<int>(m_marks.size()); }
    // Null outside 0 to GetMarkCount() - 1.
    CFlagObj* GetMark(int index) const;

    void SetVisible(BOOL visible) { m_bVisible = visible; }
    // Visible and the point in the slider rectangle.
    BOOL HitTest(POINT point) const;

    // Each returns TRUE when the container should repaint.
    BOOL OnMouseMove(UINT flags, POINT point);
    BOOL OnLButtonDown(UINT flags, POINT point);
    BOOL OnLButtonUp(UINT flags, POINT point);
    // The thumb back to normal.
    BOOL OnMouseLeave();
    // The hand while the cursor is over the thumb or the thumb is dragged, else the arrow.
    void SetCursor();

    // Background, fill, indicator, marks, current mark and thumb, in that order; nothing while
    // hidden.
    void Draw(CDC* pDC);

    // SendMessage to the owner, when there is one. NotifyMarkClicked sends only for an index of
    // an existing mark.
    void NotifyPosition();
    void NotifyMarkClicked(int index);

private:
    enum DragMode { kNoDrag = 0, kTrackDrag = 3, kMarkPressed = 4, kThumbDrag = kThumb };
    enum ThumbState { kNormal = 0, kHover = 1, kPressed = 2 };

    // The thumb stands at the position: hit tests and drawing see the same place.
    void PlaceThumb();
    void SetPosFromX(int x);
    // The mark's rectangle in the container's client coordinates.
    CRect MarkRect(const CFlagObj& mark) const;
    // The last mark whose rectangle holds the point, -1 for none.
    int MarkAt(POINT point) const;

    CWnd* m_pOwner = nullptr;
    CNoButton m_thumb;
    std::vector<std::unique_ptr<CFlagObj>> m_marks;
    CStripImage m_background;
    CStripImage m_fill;
    CStripImage m_mark;
    CStripImage m_currentMark;
    CStripImage m_indicator;
    CRect m_sliderRect;
    CRect m_trackRect;
    CSize m_backgroundSize;
    CSize m_fillSize;
    CSize m_markSize;
    int m_nPos = 0;
    int m_nCurrentMark = -1;
    int m_nThumbOffset = 0;
    int m_nMarkOffset = 0;
    int m_nPressedMark = -1;
    UINT m_nOwnerId = 0;
    int m_nDragMode = kNoDrag;
    int m_nHover = 0;
    BOOL m_bVisible = TRUE;
};
