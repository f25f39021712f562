// CMenuTreeScroll: the tree part of the menu-structure view (CMenuTreeView). No window: the view
// embeds it, hands it its mouse input and its memory DC, and repaints when an input handler
// answers TRUE. It owns the tree area (always at (4, 27) of the view's client area), draws the
// model's rows into an off-screen strip 458 pixels wide, draws its own skinned vertical and
// horizontal bars and hit-tests everything inside the tree area.
//
// Coordinates: view client coordinates unless said otherwise; tree coordinates are those less
// (4, 27); content coordinates are tree coordinates plus the scrolled offsets.
//
// The model is only read, except for the fields the view owns in each node (expanded, state,
// label right edge, scaled thumbnail). No node pointer is kept between calls: after a rebuild the
// owner hands the model over again (SetModel), and until then every walk starts at the new root.
#pragma once

#include "skin/NoButton.h"
#include "skin/StripImage.h"

#include "platform/base/Unique.h"

#include <afxwin.h>

class CMenuTreeModel;
class CMenuTreeView;
struct MTNode;

// The skin folder of the view: the InterOp "SkinFolder" when that folder exists, else "Skinpack\"
// one level above the host program's folder; empty when that does not exist either.
CString GetMenuTreeSkinFolder();

class CMenuTreeScroll {
public:
    // Part codes: the pressed part, and the parts of SetScrollRange, ScrollTo and SetPartState.
    static constexpr int kPartHBar = 0x1002;
    static constexpr int kPartVBar = 0x1003;
    static constexpr int kPartUp = 0x2002;
    static constexpr int kPartDown = 0x2003;
    static constexpr int kPartLeft = 0x2004;
    static constexpr int kPartRight = 0x2005;
    static constexpr int kPartHThumb = 0x2007;
    static constexpr int kPartVThumb = 0x2008;
    static constexpr int kPartFixedRow0 = 0x3002;
    static constexpr int kPartFixedRow1 = 0x3003;

    static constexpr int kRowHeight = 40;
    // The visible width of the content, whatever the tree area's width.
    static constexpr int kStripWidth = 458;
    // The bars' breadth and the arrows' length.
    static constexpr int kBarSize = 16;
    static constexpr int kArrowSize = 14;
    // What one wheel message scrolls, in thumb pixels.
    static constexpr int kWheelStep = 6;

    CMenuTreeScroll();
    virtual ~CMenuTreeScroll();
    CMenuTreeScroll(const CMenuTreeScroll&) = delete;
    CMenuTreeScroll& operator=(const CMenuTreeScroll&) = delete;

    // Keeps the owner and the area, loads the images and lays the bars out. FALSE, with the
    // owner kept and nothing else done, when no skin folder exists.
    BOOL Create(const RECT& area, CMenuTreeView* owner);
    // A new tree area: tracks and arrows placed anew, both ranges applied again. The strip bitmap
    // is kept unless the area grew taller than it.
    void Relayout(const RECT& area);

    // The strip and both bars into the view's memory DC; nothing without a model.
    void Paint(CDC* dc);
    // The point lies in the tree area.
    BOOL HitTest(POINT point) const;

    // Each answers whether the view must repaint.
    BOOL OnMouseMove(UINT flags, POINT point);
    BOOL OnLButtonDown(POINT point);
    BOOL OnLButtonUp(POINT point);
    // The pointer is in the view but outside the tree area.
    BOOL ClearHover();

    // The model to draw (null: none). Vertical range from its node count, horizontal range 0
    // until the next paint measures the labels; the selection stays.
    void SetModel(CMenuTreeModel* model);
    // A node id in tree mode, a fixed row (0 or 1) in the other modes, -1 none.
    void SetSelection(int id) { m_nSelectedId = id; }

    // bar kPartHBar or kPartVBar, total the content size in pixels; the thumb and offset follow.
    void SetScrollRange(int bar, int total);
    // Moves a thumb's leading edge to position, clamped to its track; the offset follows.
    // Nothing while the thumb is empty.
    void ScrollTo(int part, int position);
    // An arrow, a thumb or a fixed row; 0 normal, 1 hover, 2 pressed. TRUE when it changed.
    BOOL SetPartState(int part, int state);
    // One pixel in the arrow's direction.
    void StepArrow(int part);
    int GetVThumbTop() const { return m_vThumb.top; }

    // Draws text at position in the DC's font and colours: a text holding a CR LF pair shows its
    // first line and "...".
    void DrawLabel(CDC* dc, LPCWSTR text, POINT position);

    // What the bars and rows hold now.
    const CRect& GetTreeArea() const { return m_area; }
    const CRect& GetVThumb() const { return m_vThumb; }
    const CRect& GetHThumb() const { return m_hThumb; }
    const CRect& GetVTrack() const { return m_vTrack; }
    const CRect& GetHTrack() const { return m_hTrack; }
    int GetVOffset() const { return m_nVOffset; }
    int GetHOffset() const { return m_nHOffset; }
    int GetVRange() const { return m_nVRange; }
    int GetHRange() const { return m_nHRange; }
    int GetSelection() const { return m_nSelectedId; }
    int GetContentWidth() const { return m_nContentWidth; }
    int GetRowCount() const { return m_nRowCounter; }
    // The up, down, left and right arrows by part code; null for any other code.
    const CNoButton* GetArrow(int part) const;

private:
    enum class Mode { kDiscOnly, kTwoRows, kTree };

    // The drawing passes and row handling of tree mode, each a depth-first walk of the visible
    // nodes from node (the node, its children while it is expanded, then its next sibling).
    void DrawRows(MTNode* node, CDC* dc);
    void DrawNodes(MTNode* node, CDC* dc);
    void LayoutNodes(MTNode* node, CDC* dc);
    BOOL HoverNodes(MTNode* node);
    BOOL PressNodes(MTNode* node);
    // The node to notify about, or null.
    MTNode* ReleaseNodes(MTNode* node, BOOL* changed);
    void ToggleNode(MTNode* node);
    void NotifySelect(MTNode* node);

    // The model's root while its last build completed, else null (nothing to show).
    MTNode* Root() const;
    Mode CurrentMode() const;
    BOOL HasTree() const;
    void DrawDiscRow(HDC dc, CDC* cdc);
    void DrawTwoRows(CDC* cdc);
    void DrawTree(CDC* dc);
    void DrawVBar(HDC dc, CDC* cdc);
    void DrawHBar(HDC dc, CDC* cdc);
    void DrawRowBackground(HDC dc, int y, int state, BOOL selected) const;
    void DrawMenuThumb(HDC dc, HBITMAP picture, int x, int y) const;
    void DrawButtonThumb(HDC dc, MTNode* node, int x, int y) const;
    // Something from top (strip coordinates) down height pixels shows in the strip.
    BOOL InStrip(int top, int height) const;
    // The node's row (row x 40 to row x 40 + 40 in content coordinates) holds tree y.
    BOOL RowHolds(const MTNode* node, int y) const;
    void LayOutBars();
    void RequestRepaint();
    BOOL ThumbHit(int part, POINT point) const;

    CMenuTreeView* m_pOwner = nullptr;
    CMenuTreeModel* m_pModel = nullptr;
    CNoButton m_up;
    CNoButton m_down;
    CNoButton m_left;
    CNoButton m_right;
    int m_nPressedPart = 0;
    CRect m_area;
    CRect m_vThumb;
    CRect m_vTrack;
    CRect m_hThumb;
    CRect m_hTrack;
    CRect m_fixedRow0;
    CRect m_fixedRow1;
    CSize m_contentSize;
    CPoint m_pointer;
    CPoint m_release;
    int m_nFixedRow0State = 0;
    int m_nFixedRow1State = 0;
    int m_nVThumbState = 0;
    int m_nHThumbState = 0;
    int m_nVGrab = 0;
    int m_nHGrab = 0;
    int m_nVOffset = 0;
    int m_nHOffset = 0;
    int m_nSelectedId = -1;
    int m_nVRange = 0;
    int m_nHRange = 0;
    // The totals last given to SetScrollRange, applied again when the area changes.
    int m_nVTotal = 0;
    int m_nHTotal = 0;
    int m_nContentWidth = 0;
    int m_nRowCounter = 0;
    int m_nThumbHeight = 28;
    BOOL m_bPainting = FALSE;
    CFont m_font;
    CStripImage m_vTrackImage;
    CStripImage m_vThumbImage;
    CStripImage m_hTrackImage;
    CStripImage m_hThumbImage;
    CStripImage m_lineV;
    CStripImage m_lineH;
    CStripImage m_lineCorner;
    CStripImage m_expandBox;
    CStripImage m_menuFrame;
    CStripImage m_videoFrame;
    CStripImage m_filmOverlay;
    CStripImage m_rowImage;
    rf::UniqueBitmap m_contentBitmap;
};
