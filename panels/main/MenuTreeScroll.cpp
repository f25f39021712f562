/*
 * Draws the menu tree with its connector lines, labels and two scroll bars, and turns mouse input
 * over them into hover, press, scroll, expand and select actions. Create loads the pictures,
 * SetModel takes over the model's row count and picture height, and Paint draws what fits into an
 * off-screen strip before copying it to the window. ScrollTo moves a bar's thumb and derives a
 * pixel offset from it, which both drawing and row hit tests subtract. The mouse handlers return
 * whether the picture changed. Rows are pressed where the last OnMouseMove saw the pointer, so
 * moves have to be passed in before presses.
 */
#include "panels/main/MenuTreeScroll.h"

#include "panels/main/MenuTreeModel.h"
#include "panels/main/MenuTreeView.h"
#include "skin/BitmapUtils.h"
#include "skin/ControlFont.h"
#include "skin/SkinFolder.h"

#include <shlwapi.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace {

// Box indents and widths come from the model; these place the rest of a row.
constexpr int kMenuFrameWidth = 42;
constexpr int kVideoFrameWidth = 48;
// Centred in a row: 4 pixels above, 32 of frame and 4 below make the 40 of kRowHeight.
constexpr int kFrameHeight = 32;
// Shared with the model because MakeScaledThumb makes pictures of this width and DrawButtonThumb
// copies this many columns from them.
constexpr int kThumbWidth = CMenuTreeModel::kThumbWidth;
// The part of a button node's scaled picture that shows.
constexpr int kButtonPictureHeight = 20;
constexpr int kLabelHeight = 21;
// Side of the square line images and of an expand box frame; ReleaseNodes uses it as the size of
// the box's click area too, so drawing and clicking stay in step.
constexpr int kLineSize = 16;
// The expand box strip: the expanded frame at x 0, the collapsed one at x 64.
constexpr int kCollapsedFrameX = 64;
// The track image: three slices of 40 pixels (start cap, stretched middle, end cap).
constexpr int kTrackSlice = 40;
// A thumb frame: caps of 3 pixels at both ends, pixel 4 stretched between them.
constexpr int kThumbCap = 3;
constexpr int kThumbMiddle = 4;
// The end cap starts at 40 - 3 in a thumb frame 40 pixels long.
constexpr int kThumbEnd = 37;
// Both thumb images hold their state frames side by side. In the horizontal one a frame lies
// lengthwise, so the step between states is this length and not the bar's thickness.
constexpr int kHThumbFrame = 40;
// A thumb shorter than this is not drawn; a proportional thumb never gets shorter (see below).
constexpr int kMinThumb = 6;
constexpr COLORREF kLabelColour = RGB(0xFF, 0xFF, 0xFF);

// a * b / c in 64 bits: content sizes of large trees times track lengths pass int.
int MulDiv64(LONGLONG a, LONGLONG b, LONGLONG c) { return c == 0 ? 0 : static_cast<int>(a * b / c); }

// A bar's thumb length: in proportion to what shows of the content, but never shorter than the
// shortest thumb the bar draws, so that a long tree can still be scrolled.
int ThumbLength(int track, int visible, int total) {
    // With a track of 300, 360 pixels visible and 4000 in total this gives 300 * 360 / 4000 = 27.
    // With 40000 in total it gives 2, which the next line raises to 6. A track shorter than 6
    // limits the thumb to its own length.
    const int length = MulDiv64(track, visible, total);
    return std::min(track, std::max(length, kMinThumb));
}

// A proportional thumb maps positions by the content size; a lengthened one maps its travel onto
// the content's scrollable distance, so that its end still reaches the content's end.
bool Lengthened(int track, int visible, int total) { return MulDiv64(track, visible, total) < kMinThumb; }

// Turns a thumb position, counted from the track's start, into a content offset. For a track of
// 300, 360 visible and 4000 in total, the thumb of 27 stops at 273 and gives 4000 * 273 / 300 =
// 3640, exactly 4000 - 360. For 40000 in total the thumb of 6 stops at 294 and gives 39640 * 294 /
// 294 = 39640. A thumb as long as its track has no travel, and MulDiv64 then returns 0.
int OffsetAt(int track, int visible, int total, int thumb, int position) {
    if (!Lengthened(track, visible, total)) return MulDiv64(total, position, track);
    return MulDiv64(total - visible, position, track - thumb);
}

// The inverse of OffsetAt, and it must choose between the two mappings by the same test, or a
// thumb would jump when its range is set again. Both divisions round down, so a round trip can
// lose a little.
int PositionOf(int track, int visible, int total, int thumb, int offset) {
    if (!Lengthened(track, visible, total)) return MulDiv64(track, offset, total);
    return MulDiv64(track - thumb, offset, total - visible);
}

// The visible nodes from node in row order: a node, its children while it is expanded (asked
// after visit ran, which may toggle it), then its next sibling. visit(node, parent) gets the
// parent the walk came down from. A stack of its own: sibling chains can be thousands long.
template <class Visit>
void WalkVisible(MTNode* node, MTNode* parent, Visit visit) {
    struct Step {
        MTNode* node;
        MTNode* parent;
    };
    // The sibling is pushed before the child, so the child comes off first and a whole subtree is
    // visited before the next sibling. At most one sibling waits per level, which keeps the stack
    // as small as the tree is deep. When visit returns false the entire walk ends, not just the
    // current branch.
    std::vector<Step> pending;
    if (node) pending.push_back({node, parent});
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        if (!visit(step.node, step.parent)) return;
        if (step.node->pNextSibling) pending.push_back({step.node->pNextSibling, step.parent});
        if (step.node->bExpanded && step.node->pFirstChild) pending.push_back({step.node->pFirstChild, step.node});
    }
}

// The label as it is drawn: a text of two lines joined by CR LF shows its first line and "...".
CString LabelText(LPCWSTR text) {
    // Null gives an empty text. Only a CR LF pair triggers the cut, but the cut itself falls at
    // the first CR or LF of either kind: "One\r\nTwo" becomes "One...", while a text with a lone
    // LF comes back whole.
    if (!text) return CString();
    if (!std::wcsstr(text, L"\r\n")) return CString(text);
    CString cut(text, static_cast<int>(std::wcscspn(text, L"\r\n")));
    return cut + L"...";
}

// Measures with the font selected in dc, so the result fits the drawn label only while Paint has
// m_font selected there. It stays 0 if the measuring call fails.
int LabelWidth(HDC dc, const CString& text) {
    SIZE extent = {0, 0};
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
    return extent.cx;
}

}  // namespace

// Returns an empty string when there is no folder on disk, which Create takes as failure. Create
// appends relative names such as "Common\\..." directly, so the returned path has to end with a
// separator.
CString GetMenuTreeSkinFolder() {
    const CString folder = GetPanelSkinFolder();
    if (folder.IsEmpty() || !::PathIsDirectoryW(folder)) return CString();
    return folder;
}

CMenuTreeScroll::CMenuTreeScroll() { CreateControlFont(m_font); }

CMenuTreeScroll::~CMenuTreeScroll() = default;

// TRUE says that the skin folder exists; the results of the single Load calls do not affect it. On
// FALSE only the owner has been stored: no area is set and no picture loaded.
BOOL CMenuTreeScroll::Create(const RECT& area, CMenuTreeView* owner) {
    m_pOwner = owner;
    const CString folder = GetMenuTreeSkinFolder();
    if (folder.IsEmpty()) return FALSE;
    m_area = area;
    m_vTrackImage.Load(folder + L"Common\\Default_Slider_BK_V.png");
    m_vThumbImage.Load(folder + L"Common\\Default_Slider_Thumb_V.png");
    m_hTrackImage.Load(folder + L"Common\\Default_Slider_BK_H.png");
    m_hThumbImage.Load(folder + L"Common\\Default_Slider_Thumb_H.png");
    m_lineV.Load(folder + L"MenuTree\\line_v.png");
    m_lineH.Load(folder + L"MenuTree\\line_h.png");
    m_lineCorner.Load(folder + L"MenuTree\\line_lb.PNG");
    m_expandBox.Load(folder + L"MenuTree\\btn_+-.png");
    m_menuFrame.Load(folder + L"MenuTree\\thumb_menu.png");
    m_videoFrame.Load(folder + L"MenuTree\\thumb_video.png");
    m_filmOverlay.Load(folder + L"MenuTree\\thumb_video_film.png");
    m_rowImage.Load(folder + L"MenuTree\\btn_select.png");
    // Has to come before the arrows' LoadImage calls. LayOutBars recognises its first run by the
    // null rectangle of m_up and then gives the arrows full rectangles; on later runs it only
    // moves them.
    LayOutBars();
    // Each arrow then takes one frame's size from its corner.
    m_up.LoadImage(folder + L"Common\\Default_Slider_SPIN_U.png");
    m_down.LoadImage(folder + L"Common\\Default_Slider_SPIN_D.png");
    m_left.LoadImage(folder + L"Common\\Default_Slider_SPIN_L.png");
    m_right.LoadImage(folder + L"Common\\Default_Slider_SPIN_R.png");
    // Both thumbs start with no length. An empty rectangle contains no point, is not drawn and
    // makes ScrollTo return at once, so the bars do nothing until SetScrollRange finds content
    // that does not fit.
    m_vThumb.SetRect(m_area.right - kBarSize, m_area.top + kArrowSize, m_area.right, m_area.top + kArrowSize);
    m_hThumb.SetRect(m_area.left, m_area.bottom - kBarSize, m_area.left, m_area.bottom);
    return TRUE;
}

// Places everything that depends on m_area except the thumbs, whose place also depends on the
// scroll totals; the caller sets those afterwards. The last kBarSize pixels of each bar are left
// out, because the two bars would meet in the bottom right corner.
void CMenuTreeScroll::LayOutBars() {
    const int l = m_area.left, t = m_area.top, r = m_area.right, b = m_area.bottom;
    // A tree area too small for both arrows leaves an empty track, never an inverted one.
    m_vTrack.SetRect(r - kBarSize, t + kArrowSize, r, std::max(t + kArrowSize, b - 30));
    m_hTrack.SetRect(l + kArrowSize, b - kBarSize, std::max(l + kArrowSize, r - 30), b);
    const bool first = m_up.GetRect().IsRectNull();
    if (first) {
        m_up.SetRect(CRect(r - kBarSize, t, r, t + kArrowSize));
        m_down.SetRect(CRect(r - kBarSize, b - 30, r, b - kBarSize));
        m_left.SetRect(CRect(l, b - kBarSize, l + kArrowSize, b));
        m_right.SetRect(CRect(r - 30, b - kBarSize, r - kBarSize, b));
    } else {
        // The arrows keep the frame size their images gave them.
        m_up.MoveTo(r - kBarSize, t);
        m_down.MoveTo(r - kBarSize, b - 30);
        m_left.MoveTo(l, b - kBarSize);
        m_right.MoveTo(r - 30, b - kBarSize);
    }
    const int w = m_area.Width();
    // The fixed rows are relative to the tree area's corner, unlike the bars and arrows, which use
    // the window's coordinates. They must therefore be tested with m_pointer and never with a raw
    // mouse point.
    m_fixedRow0.SetRect(0, 0, w - kBarSize, kRowHeight);
    m_fixedRow1.SetRect(0, kRowHeight, w - kBarSize, 2 * kRowHeight);
}

void CMenuTreeScroll::Relayout(const RECT& area) {
    m_area = area;
    // A strip bitmap that is too short for the new area is dropped and Paint makes another. A
    // taller one is kept: rows may then be drawn below the visible part, but Paint copies only the
    // visible height.
    if (m_contentBitmap && m_area.Height() - kBarSize > m_contentSize.cy) {
        m_contentBitmap.reset();
        m_contentSize = CSize(0, 0);
    }
    LayOutBars();
    // Worked out again from the stored totals, which are kept even while everything fits. A tree
    // that needed no bar thus gets one when the area shrinks, and the current offset is kept or
    // pulled back to the new end.
    SetScrollRange(kPartVBar, m_nVTotal);
    SetScrollRange(kPartHBar, m_nHTotal);
}

BOOL CMenuTreeScroll::HitTest(POINT point) const { return m_area.PtInRect(point); }

// Null for anything but the four arrow parts. The callers here use the result without a test, so
// they may pass only those four.
const CNoButton* CMenuTreeScroll::GetArrow(int part) const {
    switch (part) {
    case kPartUp: return &m_up;
    case kPartDown: return &m_down;
    case kPartLeft: return &m_left;
    case kPartRight: return &m_right;
    default: return nullptr;
    }
}

void CMenuTreeScroll::RequestRepaint() {
    // Inside Paint the picture being drawn already shows the change.
    if (!m_bPainting && m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->Invalidate(FALSE);
}

// ---- Scroll ranges and thumbs ----

void CMenuTreeScroll::SetScrollRange(int bar, int total) {
    const int l = m_area.left, t = m_area.top, r = m_area.right, b = m_area.bottom;
    if (bar == kPartVBar) {
        m_nVTotal = total;
        const int visible = m_area.Height() - kBarSize, track = m_vTrack.Height();
        if (total > visible && visible > 0 && track > 0) {
            // The range must be stored before ScrollTo is called below, since ScrollTo converts
            // with m_nVRange and with the thumb height that was just set.
            m_nVRange = total;
            const int height = ThumbLength(track, visible, total);
            const int top = PositionOf(track, visible, total, height, m_nVOffset) + m_vTrack.top;
            m_vThumb.SetRect(r - kBarSize, top, r, top + height);
            // A range that shrank while scrolled down: flush with the track's end, offset anew.
            if (m_vThumb.bottom > m_vTrack.bottom) {
                // Say the track is 300, 360 pixels are visible and the offset is 3640 when the
                // total falls from 4000 to 2000. The thumb grows to 54 and its position comes to
                // 300 * 3640 / 2000 = 546, far past the end. ScrollTo clamps it to 300 - 54 = 246,
                // which gives the offset 2000 * 246 / 300 = 1640, the new end of the content.
                m_vThumb.OffsetRect(0, m_vTrack.bottom - m_vThumb.bottom);
                ScrollTo(kPartVThumb, m_vTrack.bottom);
            }
        } else {
            // Everything fits, or there is no room to scroll in: the offset goes back to 0, as no
            // thumb is left with which to undo it.
            m_nVRange = 0;
            m_vThumb.SetRect(r - kBarSize, t + kArrowSize, r, t + kArrowSize);
            m_nVOffset = 0;
        }
    } else if (bar == kPartHBar) {
        m_nHTotal = total;
        // The strip has a fixed width, so this does not depend on how wide the area is; only the
        // track's length does.
        const int visible = kStripWidth, track = m_hTrack.Width();
        if (total > visible && track > 0) {
            m_nHRange = total;
            const int width = ThumbLength(track, visible, total);
            const int left = PositionOf(track, visible, total, width, m_nHOffset) + m_hTrack.left;
            m_hThumb.SetRect(left, b - kBarSize, left + width, b);
            // The same for a narrower view.
            if (m_hThumb.right > m_hTrack.right) {
                m_hThumb.OffsetRect(m_hTrack.right - m_hThumb.right, 0);
                ScrollTo(kPartHThumb, m_hTrack.right);
            }
        } else {
            m_nHRange = 0;
            m_hThumb.SetRect(l, b - kBarSize, l, b);
            m_nHOffset = 0;
        }
    } else {
        // Any other part has no range: nothing changes and no repaint is asked for.
        return;
    }
    RequestRepaint();
}

// position is the wanted top or left edge of the thumb in window coordinates, and callers may pass
// values outside the track because it is clamped here. The offset comes from the clamped edge, so
// thumb and content cannot disagree. Without a thumb the call does nothing. It asks for no
// repaint; callers report the change themselves.
void CMenuTreeScroll::ScrollTo(int part, int position) {
    if (part == kPartVThumb) {
        const int height = m_vThumb.Height(), track = m_vTrack.Height();
        if (height <= 0 || track <= 0) return;
        const int top = std::max<int>(m_vTrack.top, std::min<int>(position, m_vTrack.bottom - height));
        m_vThumb.MoveToY(top);
        m_nVOffset = OffsetAt(track, m_area.Height() - kBarSize, m_nVRange, height, top - m_vTrack.top);
    } else if (part == kPartHThumb) {
        const int width = m_hThumb.Width(), track = m_hTrack.Width();
        if (width <= 0 || track <= 0) return;
        const int left = std::max<int>(m_hTrack.left, std::min<int>(position, m_hTrack.right - width));
        m_hThumb.MoveToX(left);
        m_nHOffset = OffsetAt(track, kStripWidth, m_nHRange, width, left - m_hTrack.left);
    }
}

// Returns whether the state changed, which the mouse handlers collect to decide on a redraw.
// States are 0 normal, 1 hover and 2 pressed, and they also pick the image frame. Tree nodes are
// not parts: they keep their state in nState.
BOOL CMenuTreeScroll::SetPartState(int part, int state) {
    int* field = nullptr;
    switch (part) {
    case kPartUp: return m_up.SetState(state);
    case kPartDown: return m_down.SetState(state);
    case kPartLeft: return m_left.SetState(state);
    case kPartRight: return m_right.SetState(state);
    case kPartVThumb: field = &m_nVThumbState; break;
    case kPartHThumb: field = &m_nHThumbState; break;
    case kPartFixedRow0: field = &m_nFixedRow0State; break;
    case kPartFixedRow1: field = &m_nFixedRow1State; break;
    default: return FALSE;
    }
    if (*field == state) return FALSE;
    *field = state;
    return TRUE;
}

// A step is one pixel of thumb travel, not one row, so its effect grows with the tree. With a
// track of 300 and 360 pixels visible, the first step down moves 4000 pixels of content by 13 and
// 40000 pixels by 134.
void CMenuTreeScroll::StepArrow(int part) {
    switch (part) {
    case kPartUp:
        if (m_vThumb.Height() >= 1) ScrollTo(kPartVThumb, m_vThumb.top - 1);
        break;
    case kPartDown:
        if (m_vThumb.Height() >= 1) ScrollTo(kPartVThumb, m_vThumb.top + 1);
        break;
    case kPartLeft:
        if (m_hThumb.Width() >= 1) ScrollTo(kPartHThumb, m_hThumb.left - 1);
        break;
    case kPartRight:
        if (m_hThumb.Width() >= 1) ScrollTo(kPartHThumb, m_hThumb.left + 1);
        break;
    default:
        break;
    }
}

BOOL CMenuTreeScroll::ThumbHit(int part, POINT point) const {
    return (part == kPartVThumb ? m_vThumb : m_hThumb).PtInRect(point);
}

// ---- The model ----

void CMenuTreeScroll::SetModel(CMenuTreeModel* model) {
    m_pModel = model;
    // Row count and thumbnail height are copied here, so after a rebuild of the model they are
    // current only once this has been called again. The selection is a row id rather than a
    // pointer and is left as it was.
    SetScrollRange(kPartVBar, model ? model->GetNodeCount() * kRowHeight : 0);
    // A width of 0 marks the labels as not yet measured. Measuring needs a device context, so
    // DrawTree does it at the next paint and sets the horizontal range then.
    m_nContentWidth = 0;
    SetScrollRange(kPartHBar, 0);
    m_nThumbHeight = model ? model->GetThumbHeight() : 28;
}

MTNode* CMenuTreeScroll::Root() const {
    // A build that did not complete leaves nodes unplaced and unfilled: nothing to show of them.
    if (!m_pModel || !m_pModel->IsComplete()) return nullptr;
    return m_pModel->GetRoot();
}

// Call only after Root() has returned a node, since neither the model nor the root is tested here.
// A disc without titles counts as kDiscOnly even before its root is examined; kTwoRows is a root
// with titles but no child nodes.
CMenuTreeScroll::Mode CMenuTreeScroll::CurrentMode() const {
    if (m_pModel->GetTitleCount() == 0) return Mode::kDiscOnly;
    if (Root()->pFirstChild) return Mode::kTree;
    return Mode::kTwoRows;
}

BOOL CMenuTreeScroll::HasTree() const {
    const MTNode* root = Root();
    return root && root->pFirstChild;
}

BOOL CMenuTreeScroll::RowHolds(const MTNode* node, int y) const {
    // The division drops the box's distance from the top of its row. A box top of 124 gives 124 /
    // 40 * 40 = 120, so with an offset of 50 the row covers y 70 to 109. y is relative to the tree
    // area. Only the height is compared, which makes the full width of a row count.
    const int top = node->rcBox.top / kRowHeight * kRowHeight - m_nVOffset;
    return y >= top && y < top + kRowHeight;
}

// ---- Painting ----

void CMenuTreeScroll::Paint(CDC* dc) {
    MTNode* root = Root();
    if (!root || !dc || !dc->GetSafeHdc()) return;
    const HDC target = dc->GetSafeHdc();
    const int stripHeight = m_area.Height() - kBarSize;
    if (stripHeight > 0) {
        if (!m_contentBitmap) {
            m_contentBitmap.reset(::CreateCompatibleBitmap(target, kStripWidth, stripHeight));
            m_contentSize = m_contentBitmap ? CSize(kStripWidth, stripHeight) : CSize(0, 0);
        }
        rf::UniqueMemDC strip(::CreateCompatibleDC(target));
        if (m_contentBitmap && strip) {
            // Declared after the strip's device context, so it is destroyed first: the bitmap is
            // deselected before that context goes away and can be selected again at the next
            // paint.
            rf::SelectedObject selected(strip.get(), m_contentBitmap.get());
            // The strip starts as the background under the tree area.
            ::BitBlt(strip.get(), 0, 0, kStripWidth, stripHeight, target, m_area.left, m_area.top, SRCCOPY);
            {
                rf::SelectedObject font(strip.get(), m_font.GetSafeHandle());
                ::SetBkMode(strip.get(), TRANSPARENT);
                ::SetTextColor(strip.get(), kLabelColour);
                CDC stripDC;
                // The CDC only borrows the handle, which strip owns. Its destructor would delete
                // an attached handle, hence the Detach before the block ends.
                stripDC.Attach(strip.get());
                m_bPainting = TRUE;
                switch (CurrentMode()) {
                case Mode::kDiscOnly: DrawDiscRow(strip.get(), &stripDC); break;
                case Mode::kTwoRows: DrawTwoRows(&stripDC); break;
                case Mode::kTree: DrawTree(&stripDC); break;
                }
                m_bPainting = FALSE;
                stripDC.Detach();
            }
            ::BitBlt(target, m_area.left, m_area.top, kStripWidth, stripHeight, strip.get(), 0, 0, SRCCOPY);
        }
    }
    // The bars are drawn after the strip because DrawTree may have just measured the labels and
    // changed the horizontal thumb. They are also drawn when there was no strip to paint.
    DrawVBar(target, dc);
    DrawHBar(target, dc);
}

BOOL CMenuTreeScroll::InStrip(int top, int height) const {
    // Partly visible rows count: a row of 40 at top -39 still shows one pixel and is drawn, at -40
    // it is skipped.
    return top < m_contentSize.cy && top + height > 0;
}

void CMenuTreeScroll::DrawRowBackground(HDC dc, int y, int state, BOOL selected) const {
    // Selected frames lie four places after the unselected ones, so a selected row under the
    // pointer uses frame 1 + 4 = 5. The background is placed at x 0 whatever the horizontal
    // offset, so it fills the strip while the row's contents slide over it.
    const int frame = state + (selected ? 4 : 0);
    m_rowImage.Draw(dc, 0, y, kStripWidth, kRowHeight, frame * kStripWidth, 0, kStripWidth, kRowHeight);
}

void CMenuTreeScroll::DrawMenuThumb(HDC dc, HBITMAP picture, int x, int y) const {
    if (!picture) return;
    // Source and target have the same size, so nothing is stretched: the picture's top left 38 by
    // 28 pixels are shown, or 38 by 21 on a 16:9 disc.
    DrawBitmapScaled(dc, picture, x, y, kThumbWidth, m_nThumbHeight, 0, 0, kThumbWidth, m_nThumbHeight);
}

void CMenuTreeScroll::DrawButtonThumb(HDC dc, MTNode* node, int x, int y) const {
    if (!node->hThumb) return;
    // Scaled on first sight and kept in the node, so only rows that have been on screen pay for
    // it. If scaling fails, the next paint tries again.
    if (!node->pScaledThumb) node->pScaledThumb = CMenuTreeModel::MakeScaledThumb(dc, node->hThumb);
    if (!node->pScaledThumb) return;
    BITMAP facts = {};
    if (!node->pScaledThumb->GetBitmap(&facts)) return;
    rf::UniqueMemDC source(::CreateCompatibleDC(dc));
    if (!source) return;
    rf::SelectedObject selected(source.get(), static_cast<HBITMAP>(*node->pScaledThumb));
    // A picture wider than 38:20 is shorter than the window; nothing is read past its end.
    const int height = std::min<int>(kButtonPictureHeight, facts.bmHeight);
    ::BitBlt(dc, x, y, kThumbWidth, height, source.get(), 0, 0, SRCCOPY);
}

void CMenuTreeScroll::DrawDiscRow(HDC dc, CDC* cdc) {
    const MTNode* root = Root();
    // A picture 21 high is moved down by 3, which is (28 - 21) / 2 rounded down, to keep it
    // centred in a frame meant for 28. DrawTwoRows and DrawNodes do the same.
    const int h = m_nHOffset, d = m_nThumbHeight == 28 ? 0 : 3;
    DrawRowBackground(dc, 0, m_nFixedRow0State, m_nSelectedId == 0);
    m_menuFrame.Draw(dc, 16 - h, 4, kMenuFrameWidth, kFrameHeight, 0, 0, kMenuFrameWidth, kFrameHeight);
    DrawMenuThumb(dc, root->hThumb, 17 - h, 5 + d);
    DrawLabel(cdc, root->strLabel, CPoint(60 - h, 13));
}

void CMenuTreeScroll::DrawTwoRows(CDC* cdc) {
    const HDC dc = cdc->GetSafeHdc();
    const int h = m_nHOffset, d = m_nThumbHeight == 28 ? 0 : 3;
    const MTNode* root = Root();
    DrawRowBackground(dc, 0, m_nFixedRow0State, m_nSelectedId == 0);
    DrawRowBackground(dc, kRowHeight, m_nFixedRow1State, m_nSelectedId == 1);
    // The lines come first so that the frames are drawn over their ends: the menu frame spans y 4
    // to 36 over a line starting at 20, and the video frame starts at x 116 where the horizontal
    // line ends at 117.
    m_lineV.Draw(dc, 28 - h, 20, kLineSize, 40, 0, 0, kLineSize, kLineSize);
    m_lineCorner.Draw(dc, 28 - h, 51, kLineSize, kLineSize, 0, 0, kLineSize, kLineSize);
    m_lineH.Draw(dc, 43 - h, 51, 74, kLineSize, 0, 0, kLineSize, kLineSize);
    m_menuFrame.Draw(dc, 16 - h, 4, kMenuFrameWidth, kFrameHeight, 0, 0, kMenuFrameWidth, kFrameHeight);
    DrawMenuThumb(dc, root->hThumb, 17 - h, 5 + d);
    m_videoFrame.Draw(dc, 116 - h, 44, kVideoFrameWidth, kFrameHeight, 0, 0, kVideoFrameWidth, kFrameHeight);
    m_filmOverlay.Draw(dc, 116 - h, 44, kVideoFrameWidth, kFrameHeight, 0, 0, kVideoFrameWidth, kFrameHeight);
    // The root has no children in this mode, so no node holds the first title. Its picture and
    // name come from the model itself.
    m_pModel->DrawFirstTitleThumb(cdc, CPoint(123 - h, 49));
    DrawLabel(cdc, root->strLabel, CPoint(60 - h, 13));
    WCHAR name[CMenuTreeModel::kFirstTitleNameChars + 1] = L"";
    m_pModel->GetFirstTitleName(name, std::size(name));
    DrawLabel(cdc, name, CPoint(166 - h, 53));
}

void CMenuTreeScroll::DrawTree(CDC* dc) {
    MTNode* root = Root();
    // Measured before anything is drawn, because setting the range can change m_nHOffset, which
    // both passes below subtract.
    if (m_nContentWidth == 0) {
        LayoutNodes(root, dc);
        SetScrollRange(kPartHBar, m_nContentWidth);
    }
    m_nRowCounter = 0;
    // Two passes, since a connector starts inside its parent's row and would otherwise run over a
    // frame already drawn there. Each pass counts rows for itself, so the counter is reset before
    // both. It counts visible rows, not nId, and collapsed nodes therefore leave no gaps.
    DrawRows(root, dc);
    m_nRowCounter = 0;
    DrawNodes(root, dc);
}

void CMenuTreeScroll::DrawRows(MTNode* node, CDC* cdc) {
    const HDC dc = cdc->GetSafeHdc();
    const int h = m_nHOffset, v = m_nVOffset;
    // Where the line of each parent's latest child ended: the next child's line, at the same x,
    // goes on from there instead of being drawn again from the parent down. The union is the
    // same, and a title menu of hundreds of buttons does not draw hundreds of long lines.
    std::unordered_map<const MTNode*, int> lineEnds;
    // The parent is the node the walk came down from: the same node the model's FindParent
    // finds, without asking the engine for every row.
    WalkVisible(node, nullptr, [&](MTNode* n, MTNode* parent) {
        const int y = m_nRowCounter++ * kRowHeight;
        const int left = n->rcBox.left, right = n->rcBox.right;
        // The connector is handled before the strip test: a parent above the strip and a child
        // below it still need the stretch of line that passes through. The end is stored
        // unclipped, so that the next child continues from the true place.
        if (parent) {
            const int end = y + 13 - v;
            auto last = lineEnds.find(parent);
            int top = last != lineEnds.end() ? last->second : parent->rcBox.top + 20 - v;
            lineEnds[parent] = end;
            // A line is its image's rows 7 and 8 stretched: only the part in the strip is drawn.
            top = std::max(top, -1);
            const int bottom = std::min(end, static_cast<int>(m_contentSize.cy) + 1);
            if (bottom > top) m_lineV.Draw(dc, right - 80 - h, top, kLineSize, bottom - top, 0, 7, kLineSize, 2);
        }
        if (!InStrip(y - v, kRowHeight)) return true;
        DrawRowBackground(dc, y - v, n->nState, n->nId == m_nSelectedId);
        if (parent) {
            m_lineCorner.Draw(dc, right - 80 - h, y + 12 - v, kLineSize, kLineSize, 0, 0, kLineSize, kLineSize);
            // The width makes the line end one pixel inside the box. With a box from 60 to 102 it
            // starts at 102 - 71 = 31, is 72 - 42 = 30 wide and ends at 61, so wider boxes get
            // shorter lines.
            m_lineH.Draw(dc, right - 71 - h, y + 12 - v, 72 - (right - left), kLineSize, 7, 0, 2, kLineSize);
        }
        return true;
    });
}

void CMenuTreeScroll::DrawNodes(MTNode* node, CDC* cdc) {
    const HDC dc = cdc->GetSafeHdc();
    const int h = m_nHOffset, v = m_nVOffset, d = m_nThumbHeight == 28 ? 0 : 3;
    WalkVisible(node, nullptr, [&](MTNode* n, MTNode*) {
        const int y = m_nRowCounter++ * kRowHeight;
        if (!InStrip(y - v, kRowHeight)) return true;
        const int left = n->rcBox.left, right = n->rcBox.right;
        if (n->pFirstChild) {
            const int frameX = n->bExpanded ? 0 : kCollapsedFrameX;
            // ReleaseNodes computes the same rectangle for clicks; the 80 and the 12 must be
            // changed in both places together.
            m_expandBox.Draw(dc, right - 80 - h, y + 12 - v, kLineSize, kLineSize, frameX, 0, kLineSize, kLineSize);
        }
        if (CMenuTreeModel::IsPageNode(n)) {
            m_menuFrame.Draw(dc, left - h, y + 4 - v, kMenuFrameWidth, kFrameHeight, 0, 0, kMenuFrameWidth,
                             kFrameHeight);
            DrawMenuThumb(dc, n->hThumb, left + 1 - h, y + 5 - v + d);
        } else {
            m_videoFrame.Draw(dc, left - h, y + 4 - v, kVideoFrameWidth, kFrameHeight, 0, 0, kVideoFrameWidth,
                              kFrameHeight);
            m_filmOverlay.Draw(dc, left - h, y + 4 - v, kVideoFrameWidth, kFrameHeight, 0, 0, kVideoFrameWidth,
                               kFrameHeight);
            DrawButtonThumb(dc, n, left + 7 - h, y + 9 - v);
        }
        DrawLabel(cdc, n->strLabel, CPoint(right + 4 - h, y + 13 - v));
        return true;
    });
}

void CMenuTreeScroll::DrawLabel(CDC* dc, LPCWSTR text, POINT position) {
    if (!dc || !dc->GetSafeHdc()) return;
    CString shown = LabelText(text);
    if (shown.IsEmpty()) return;
    // The box is exactly as wide as the measured text, so DrawTextW gets the same string that was
    // measured. Font, colour and transparent background are those Paint has set on the strip.
    const int width = LabelWidth(dc->GetSafeHdc(), shown);
    CRect box(position.x, position.y, position.x + width, position.y + kLabelHeight);
    // No prefix handling: the width was measured without it, and a title may hold a '&'.
    ::DrawTextW(dc->GetSafeHdc(), shown, shown.GetLength(), &box, DT_SINGLELINE | DT_NOPREFIX);
}

// Does one of two jobs. Without a device context it gives the visible nodes new row tops and
// leaves the number of rows in m_nRowCounter, which the caller must have set to 0. With one it
// measures labels and raises m_nContentWidth to the widest. Nodes below a collapsed one are not
// reached and keep their old values.
void CMenuTreeScroll::LayoutNodes(MTNode* node, CDC* dc) {
    const HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
    WalkVisible(node, nullptr, [&](MTNode* n, MTNode*) {
        if (!hdc) {
            n->rcBox.top = m_nRowCounter++ * kRowHeight;
            return true;
        }
        // The label is drawn 4 pixels right of the box, so 8 leaves 4 spare behind it: a box
        // ending at 102 with a label 100 wide gives 210.
        n->nLabelRight = n->rcBox.right + LabelWidth(hdc, LabelText(n->strLabel)) + 8;
        m_nContentWidth = std::max(m_nContentWidth, n->nLabelRight);
        return true;
    });
}

void CMenuTreeScroll::DrawVBar(HDC dc, CDC* cdc) {
    const CRect& track = m_vTrack;
    const int imageWidth = static_cast<int>(m_vTrackImage.Width());
    m_vTrackImage.Draw(dc, track.left, track.top, track.Width(), kTrackSlice, 0, 0, imageWidth, kTrackSlice);
    m_vTrackImage.Draw(dc, track.left, track.top + kTrackSlice, track.Width(), track.Height() - 2 * kTrackSlice, 0,
                       kTrackSlice, imageWidth, kTrackSlice);
    m_vTrackImage.Draw(dc, track.left, track.bottom - kTrackSlice, track.Width(), kTrackSlice, 0, 2 * kTrackSlice,
                       imageWidth, kTrackSlice);
    m_up.Draw(cdc);
    m_down.Draw(cdc);
    const CRect& thumb = m_vThumb;
    // Skips the empty thumb of a bar with nothing to scroll. At exactly 6 the two caps of 3 meet
    // and the middle part has no height.
    if (thumb.Height() < kMinThumb) return;
    const int w = thumb.Width(), x = m_nVThumbState * w;
    m_vThumbImage.Draw(dc, thumb.left, thumb.top, w, kThumbCap, x, 0, w, kThumbCap);
    m_vThumbImage.Draw(dc, thumb.left, thumb.top + kThumbCap, w, thumb.Height() - 2 * kThumbCap, x, kThumbMiddle, w, 1);
    m_vThumbImage.Draw(dc, thumb.left, thumb.bottom - kThumbCap, w, kThumbCap, x, kThumbEnd, w, kThumbCap);
}

void CMenuTreeScroll::DrawHBar(HDC dc, CDC* cdc) {
    const CRect& track = m_hTrack;
    const int imageHeight = static_cast<int>(m_hTrackImage.Height());
    m_hTrackImage.Draw(dc, track.left, track.top, kTrackSlice, track.Height(), 0, 0, kTrackSlice, imageHeight);
    m_hTrackImage.Draw(dc, track.left + kTrackSlice, track.top, track.Width() - 2 * kTrackSlice, track.Height(),
                       kTrackSlice, 0, kTrackSlice, imageHeight);
    m_hTrackImage.Draw(dc, track.right - kTrackSlice, track.top, kTrackSlice, track.Height(), 2 * kTrackSlice, 0,
                       kTrackSlice, imageHeight);
    m_left.Draw(cdc);
    m_right.Draw(cdc);
    const CRect& thumb = m_hThumb;
    if (thumb.Width() < kMinThumb) return;
    const int h = thumb.Height(), imageH = static_cast<int>(m_hThumbImage.Height()), x = m_nHThumbState * kHThumbFrame;
    m_hThumbImage.Draw(dc, thumb.left, thumb.top, kThumbCap, h, x, 0, kThumbCap, imageH);
    m_hThumbImage.Draw(dc, thumb.left + kThumbCap, thumb.top, thumb.Width() - 2 * kThumbCap, h, x + kThumbMiddle, 0, 1,
                       imageH);
    m_hThumbImage.Draw(dc, thumb.right - kThumbCap, thumb.top, kThumbCap, h, x + kThumbEnd, 0, kThumbCap, imageH);
}

// ---- Mouse ----

BOOL CMenuTreeScroll::OnMouseMove(UINT flags, POINT point) {
    // The button may have been released where no button-up reached this object; a move without the
    // button ends the press, or the thumb would go on following the pointer.
    if (!(flags & MK_LBUTTON)) m_nPressedPart = 0;
    switch (m_nPressedPart) {
    case kPartUp:
    case kPartDown:
    case kPartLeft:
    case kPartRight:
        // A held arrow looks pressed only while the pointer is on it, and nothing else reacts to
        // moves until the press ends.
        return SetPartState(m_nPressedPart, GetArrow(m_nPressedPart)->HitTest(point) ? 2 : 0);
    case kPartVThumb:
        SetPartState(kPartVThumb, m_vThumb.PtInRect(point) ? 2 : 0);
        // The grab distance keeps the thumb under the same point of the pointer: taken 10 pixels
        // below its top and moved to y 150, its top goes to 140. Dragging goes on when the pointer
        // leaves the thumb, though the pressed look does not.
        ScrollTo(kPartVThumb, point.y - m_nVGrab);
        return TRUE;
    case kPartHThumb:
        SetPartState(kPartHThumb, m_hThumb.PtInRect(point) ? 2 : 0);
        ScrollTo(kPartHThumb, point.x - m_nHGrab);
        return TRUE;
    default:
        break;
    }
    BOOL changed = FALSE;
    for (int part : {kPartUp, kPartDown, kPartLeft, kPartRight})
        changed |= SetPartState(part, GetArrow(part)->HitTest(point) ? 1 : 0);
    changed |= SetPartState(kPartVThumb, m_vThumb.PtInRect(point) ? 1 : 0);
    changed |= SetPartState(kPartHThumb, m_hThumb.PtInRect(point) ? 1 : 0);
    m_pointer = CPoint(point.x - m_area.left, point.y - m_area.top);
    MTNode* root = Root();
    if (!root) return changed;
    // HoverNodes stands first so that it runs even when a bar has already changed; the other order
    // would skip it. The |= above serves the same end.
    if (root->pFirstChild) return HoverNodes(root) || changed;
    changed |= SetPartState(kPartFixedRow0, m_fixedRow0.PtInRect(m_pointer) ? 1 : 0);
    changed |= SetPartState(kPartFixedRow1, m_fixedRow1.PtInRect(m_pointer) ? 1 : 0);
    return changed;
}

BOOL CMenuTreeScroll::ClearHover() {
    BOOL changed = FALSE;
    for (int part : {kPartUp, kPartDown, kPartLeft, kPartRight, kPartVThumb, kPartHThumb})
        changed |= SetPartState(part, 0);
    if (!HasTree()) {
        changed |= SetPartState(kPartFixedRow0, 0);
        changed |= SetPartState(kPartFixedRow1, 0);
    }
    // A press in progress is dropped as well, so a later release over an arrow does not step.
    m_nPressedPart = 0;
    return changed;
}

BOOL CMenuTreeScroll::OnLButtonDown(POINT point) {
    m_nPressedPart = 0;
    for (int part : {kPartUp, kPartDown}) {
        if (GetArrow(part)->HitTest(point)) {
            m_nPressedPart = part;
            return SetPartState(part, 2);
        }
    }
    // The thumb is tested before the track because it lies inside it.
    if (m_vThumb.PtInRect(point)) {
        m_nPressedPart = kPartVThumb;
        m_nVGrab = point.y - m_vThumb.top;
        return SetPartState(kPartVThumb, 2);
    }
    if (m_vTrack.PtInRect(point)) {
        const int height = m_vThumb.Height();
        // Moves by one thumb length, which for a proportional thumb is one visible page: 27 pixels
        // of a 300 track over 4000 pixels of content are 4000 * 27 / 300 = 360.
        ScrollTo(kPartVThumb, point.y <= m_vThumb.top ? m_vThumb.top - height : m_vThumb.top + height);
        return TRUE;
    }
    for (int part : {kPartLeft, kPartRight}) {
        if (GetArrow(part)->HitTest(point)) {
            m_nPressedPart = part;
            return SetPartState(part, 2);
        }
    }
    if (m_hThumb.PtInRect(point)) {
        m_nPressedPart = kPartHThumb;
        m_nHGrab = point.x - m_hThumb.left;
        return SetPartState(kPartHThumb, 2);
    }
    if (m_hTrack.PtInRect(point)) {
        const int width = m_hThumb.Width();
        ScrollTo(kPartHThumb, point.x <= m_hThumb.left ? m_hThumb.left - width : m_hThumb.left + width);
        return TRUE;
    }
    MTNode* root = Root();
    if (!root) return FALSE;
    const int selected = m_nSelectedId;
    BOOL changed = FALSE;
    switch (CurrentMode()) {
    case Mode::kTwoRows:
        if (!m_fixedRow0.PtInRect(m_pointer) && m_fixedRow1.PtInRect(m_pointer)) {
            m_nSelectedId = 1;
            changed = SetPartState(kPartFixedRow1, 2);
            break;
        }
        [[fallthrough]];
    case Mode::kDiscOnly:
        if (m_fixedRow0.PtInRect(m_pointer)) {
            m_nSelectedId = 0;
            changed = SetPartState(kPartFixedRow0, 2);
        }
        break;
    case Mode::kTree:
        changed = PressNodes(root);
        break;
    }
    // The selected frame shows the new selection even where the state stayed.
    return changed || selected != m_nSelectedId;
}

BOOL CMenuTreeScroll::OnLButtonUp(POINT point) {
    BOOL changed = FALSE;
    bool notify = false;
    MTNode* node = nullptr;
    bool matched = false;
    for (int part : {kPartUp, kPartDown, kPartLeft, kPartRight}) {
        if (!GetArrow(part)->HitTest(point)) continue;
        changed = SetPartState(part, 1);
        // An arrow steps only when the press began on the same arrow; sliding onto it with the
        // button held just gives it the hover look.
        if (m_nPressedPart == part) {
            StepArrow(part);
            changed = TRUE;
        }
        matched = true;
        break;
    }
    if (!matched) {
        for (int part : {kPartVThumb, kPartHThumb}) {
            if (!ThumbHit(part, point)) continue;
            changed = SetPartState(part, 1);
            matched = true;
            break;
        }
    }
    if (!matched) {
        // The release point is kept apart from m_pointer: rows are matched with the pointer of the
        // last move, the expand boxes with this point.
        m_release = CPoint(point.x - m_area.left, point.y - m_area.top);
        if (MTNode* root = Root()) {
            if (root->pFirstChild) {
                node = ReleaseNodes(root, &changed);
                notify = node != nullptr;
            } else if (m_fixedRow0.PtInRect(m_pointer)) {
                changed |= SetPartState(kPartFixedRow0, 1);
                // Fixed rows report with a null node; the selection must still be the row under
                // the pointer.
                notify = m_nSelectedId == 0;
            } else if (m_fixedRow1.PtInRect(m_pointer)) {
                changed |= SetPartState(kPartFixedRow1, 1);
                notify = m_nSelectedId == 1;
            }
        }
    }
    m_nPressedPart = 0;
    // Last: the page may rebuild the model or hide the view while it handles the click, and no
    // node is touched after it.
    if (notify) NotifySelect(node);
    return changed;
}

BOOL CMenuTreeScroll::HoverNodes(MTNode* node) {
    BOOL changed = FALSE;
    WalkVisible(node, nullptr, [&](MTNode* n, MTNode*) {
        // A move while the button is down turns a pressed row's 2 into 1 or 0, after which
        // ReleaseNodes no longer takes the release as a click.
        const int state = RowHolds(n, m_pointer.y) ? 1 : 0;
        if (n->nState != state) {
            n->nState = state;
            changed = TRUE;
        }
        return true;
    });
    return changed;
}

BOOL CMenuTreeScroll::PressNodes(MTNode* node) {
    BOOL changed = FALSE;
    WalkVisible(node, nullptr, [&](MTNode* n, MTNode*) {
        if (!RowHolds(n, m_pointer.y)) return true;
        // Set even when the row's state is already 2; OnLButtonDown compares the old and new
        // selection to catch that case.
        m_nSelectedId = n->nId;
        changed = n->nState != 2;
        n->nState = 2;
        return false;
    });
    return changed;
}

MTNode* CMenuTreeScroll::ReleaseNodes(MTNode* node, BOOL* changed) {
    MTNode* notify = nullptr;
    WalkVisible(node, nullptr, [&](MTNode* n, MTNode*) {
        if (RowHolds(n, m_pointer.y) && n->nState != 1) {
            // Pressed without a move since: a click on the selected row.
            if (n->nId == m_nSelectedId && !notify) notify = n;
            n->nState = 1;
            *changed = TRUE;
        }
        if (n->pFirstChild) {
            const int y = n->rcBox.top / kRowHeight * kRowHeight;
            // Where DrawNodes puts it, with the offsets as they are now (a toggle above may
            // have moved them).
            const int x = n->rcBox.right - 80 - m_nHOffset, top = y + 12 - m_nVOffset;
            const CRect box(x, top, x + kLineSize, top + kLineSize);
            if (box.PtInRect(m_release)) {
                // The row test above has already run, so a click on the box can both report the
                // row and toggle it. WalkVisible reads bExpanded only after this visit, so
                // children just revealed are still walked and hidden ones are not.
                ToggleNode(n);
                *changed = TRUE;
            }
        }
        return true;
    });
    return notify;
}

void CMenuTreeScroll::ToggleNode(MTNode* node) {
    node->bExpanded = !node->bExpanded;
    m_nRowCounter = 0;
    // This pass must come between the flip and the range: it moves the rows below up or down and
    // leaves the count of visible rows, so 12 rows give a total of 480.
    LayoutNodes(Root(), nullptr);
    SetScrollRange(kPartVBar, m_nRowCounter * kRowHeight);
    // The set of visible labels has changed, so the width is measured again at the next paint.
    // Until then there is no horizontal thumb and the offset is 0.
    m_nContentWidth = 0;
    SetScrollRange(kPartHBar, 0);
}

void CMenuTreeScroll::NotifySelect(MTNode* node) {
    if (!m_pOwner || !m_pOwner->GetSafeHwnd() || !m_pModel) return;
    // The receiver gets the node's own address, which holds only until the model is rebuilt, or
    // null for a fixed row. The title count goes along as the second value.
    m_pOwner->NotifyParent(WM_MENUTREE_SELECT, reinterpret_cast<WPARAM>(node),
                           static_cast<LPARAM>(m_pModel->GetTitleCount()));
}
