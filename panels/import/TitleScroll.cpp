/*
 * Runs the scrolling list of titles as one window that paints itself through a buffer, with a
 * chapter strip that opens below one row, renaming in place, deleting, and dragging to a new
 * place. The mouse handlers turn a point into a row with ItemRect, the same layout that Render
 * draws with, and place a row before passing it the point. Requests from rows and edits arrive as
 * messages in WindowProc; the list changes its own rows and then tells the page by SendMessage.
 * The selected, hovered, expanded and dragged rows are indices into m_items, -1 for none, and have
 * to be kept in step whenever rows go or move. Init has to run before anything can be shown.
 */
#include "panels/import/TitleScroll.h"

#include "core/LangStringTable.h"
#include "core/SafeFormat.h"
#include "panels/import/TitleListParts.h"
#include "platform/base/Result.h"
#include "skin/ControlFont.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <utility>

IMPLEMENT_DYNAMIC(CTitleScroll, CWnd)

BEGIN_MESSAGE_MAP(CTitleScroll, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kBackground = kTitleListBackground;
constexpr COLORREF kBorder = RGB(28, 29, 29);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The upper half of an item (its first 56 pixels) means "drop before it".
constexpr int kHalfItem = kTitleItemHeight / 2;
// Measured from the top left of a row; OpenRename shifts it down to the selected one.
const RECT kRenameRect = {143, 32, 420, 54};
const RECT kRenameStart = {0, 0, 105, 22};
constexpr UINT kRenameLimit = 260;

// Stands for "no drag point yet" in m_dragPoint.
const CPoint kNoPoint(-1, -1);

// PtInRect leaves out the right and bottom edges, so a point on the border of two rows belongs to
// the lower one only.
bool InItemColumn(const CRect& rect, CPoint point) { return rect.PtInRect(point) != FALSE; }

}  // namespace

CTitleScroll::CTitleScroll() {
    // The identity with half the alpha: the dragged thumbnail shows half transparent.
    m_ghostMatrix = {};
    for (int i = 0; i < 5; ++i) m_ghostMatrix.m[i][i] = 1.0f;
    m_ghostMatrix.m[3][3] = 0.5f;
}

CTitleScroll::~CTitleScroll() {
    // The tooltip was created with the list as its parent, so it goes before the list's window.
    if (m_tooltip.GetSafeHwnd()) m_tooltip.DestroyWindow();
    // While the object is whole, so the last messages still reach this class.
    if (m_hWnd) DestroyWindow();
}

// Only a failed window creation makes this FALSE. Images, the rename edit and the tooltip may fail
// and the list still comes up without them.
BOOL CTitleScroll::Init(const RECT& rect, CWnd* page) {
    m_pPage = page;
    m_clientRect = rect;
    m_nContentHeight = m_clientRect.Height();
    // No double clicks (a quick second press is a press again), no class cursor (the list sets
    // its own) and no background (everything is painted from the buffer). WS_CLIPCHILDREN keeps
    // the buffer's copy off the rename and page-number edits.
    const LPCWSTR windowClass = AfxRegisterWndClass(0);
    if (!CWnd::Create(windowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, page, 0)) return FALSE;

    const CString folder = GetTitleListSkinFolder();
    m_arrowImage.Load(folder + L"ImportTitle\\show chapter_arrow.png");
    {
        // Items lie on the plain background only: their frame is composed over it once.
        CClientDC dc(this);
        SIZE size = {};
        m_contentFrames.reset(ComposeImage(dc.GetSafeHdc(), folder + L"ImportTitle\\content_nf.png", kBackground, &size));
        // Without the composed bitmap the size is zero as well, so the two agree.
        m_contentFrameSize = m_contentFrames ? CSize(size) : CSize();
    }

    PlaceScrollParts();
    m_spinUp.LoadImage(folder + L"Common\\Default_Slider_SPIN_U.png");
    m_spinDown.LoadImage(folder + L"Common\\Default_Slider_SPIN_D.png");
    // Empty to start with: top and bottom are both 14. The bar takes the rightmost 16 columns,
    // which Render keeps the rows out of.
    m_thumbRect.SetRect(Width() - 16, 14, Width(), 14);

    CreateControlFont(m_font);
    if (m_renameEdit.Create(kRenameStart, this, kTitleRenameEditId)) {
        m_renameEdit.SetLimitText(kRenameLimit);
        m_renameEdit.Show(FALSE);
    }

    m_strip.Init(this);
    m_tooltip.Create(this);
    m_indexFormat = LangText(L"IDS_INDEXED_TITLE_FORMAT");
    m_emptyTip = LangText(L"IDS_STATIC_EMPTY_CONTENT_TIP");
    // Made here and held by pointer, since GDI+ objects can only be made once GDI+ has been
    // started. DrawGhost draws nothing while it is null.
    m_ghostAttributes = std::make_unique<Gdiplus::ImageAttributes>();
    m_ghostAttributes->SetColorMatrix(&m_ghostMatrix);
    return TRUE;
}

// Only the path is stored. The first one that is not empty wins; later ones, and parts other than
// thumb and track, are ignored.
void CTitleScroll::SetImage(UINT part, LPCWSTR path) {
    // Each is taken once, as a loaded image would be.
    CString* kept = part == kTitlePartThumb ? &m_thumbPath : part == kTitlePartTrack ? &m_trackPath : nullptr;
    if (kept && kept->IsEmpty() && path && path[0]) *kept = path;
}

void CTitleScroll::SetEngine(IOXUEngine* engine) { m_engine = rf::ComPtr<IOXUEngine>(engine); }

// At most one strip is open, so its height counts once. This reads m_items and m_nExpanded, so
// change those first and then pass the result to SetContentHeight; otherwise the scroll range
// belongs to the old layout.
int CTitleScroll::ContentHeightNow() const {
    return GetCount() * kTitleItemHeight + (m_nExpanded >= 0 ? kChapterStripHeight : 0);
}

// Indices out of range, -1 included, give null, so callers can pass m_nSelected or m_nDragIndex
// unchecked.
CTitleItem* CTitleScroll::GetItem(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

// In window coordinates, so a row scrolled out of sight has a rect outside the window. Row 2
// scrolled by 50 starts at 2 * 112 - 50 = 174, and lower by the strip's height if row 0 or 1 is
// expanded.
CRect CTitleScroll::ItemRect(int index) const {
    int top = index * kTitleItemHeight - m_nScrollPos;
    if (m_nExpanded >= 0 && m_nExpanded < index) top += kChapterStripHeight;
    return CRect(0, top, kTitleItemWidth, top + kTitleItemHeight);
}

// Begins where the expanded row ends: for row 1 scrolled by 50, at 2 * 112 - 50 = 174. With
// nothing expanded the rect is empty, which callers test for before they use the strip.
CRect CTitleScroll::StripRect() const {
    if (m_nExpanded < 0 || m_nExpanded >= GetCount()) return CRect();
    const int top = (m_nExpanded + 1) * kTitleItemHeight - m_nScrollPos;
    return CRect(0, top, kTitleItemWidth, top + kChapterStripHeight);
}

void CTitleScroll::Repaint() {
    // No erasing is asked for, because each paint covers the window from the buffer.
    if (m_hWnd) Invalidate(FALSE);
}

namespace {

// The whole length of a slide show whose record has none: its clips and the gaps between them.
// FALSE when the engine cannot give its timing (the title is then left out).
BOOL SumSlideShow(IOXUEngine* engine, LONG index, LONGLONG* total) {
    *total = 0;
    // TRUE with a total of 0 means the length is unknown: the title is still listed, as 00:00:00.
    // Only a failed GetTitleTiming returns FALSE.
    if (!engine) return TRUE;
    rf::ComPtr<IOXUTitleList> titles;
    rf::ComPtr<IOXUTimeline> timeline;
    if (FAILED(engine->QueryInterface(IID_IOXUTitleList, reinterpret_cast<void**>(titles.put()))) || !titles ||
        FAILED(engine->QueryInterface(IID_IOXUTimeline, reinterpret_cast<void**>(timeline.put()))) || !timeline)
        return TRUE;
    const LONG handle = titles->GetTitle(index, 2);
    // The handle comes from one interface and is used on another, so it is checked against the
    // timeline's own count first.
    if (handle < 0 || handle >= timeline->GetCount()) return TRUE;
    const LONG clips = timeline->GetClipCount(handle);
    LONGLONG first = -1, second = 0, gap = 0;
    if (FAILED(timeline->GetTitleTiming(handle, &first, &second, &gap))) return FALSE;
    LONGLONG sum = 0;
    for (LONG clip = 0; clip < clips; ++clip) sum += timeline->GetClipDuration(handle, clip);
    // Gaps lie between clips only: 5 clips of 3 s with a gap of 1 s last 5 * 3 + 4 * 1 = 19 s.
    if (clips > 1) sum += gap * (clips - 1);
    *total = sum;
    return TRUE;
}

}  // namespace

// Leaves the title out without a word when there is no info, the item cannot be set up, the skin
// folder is missing, or a slide show's timing fails. The item belongs to the local pointer until
// push_back, so each of these returns frees it.
void CTitleScroll::AddTitle(HBITMAP thumbnail, const TitleInfo* info) {
    if (!info) return;
    auto item = std::make_unique<CTitleItem>(this);
    if (!item->Init(thumbnail)) return;
    BOOL exists = FALSE;
    GetTitleListSkinFolder(&exists);
    if (!exists) return;
    const CString folder = GetTitleListSkinFolder();

    const bool slideShow = info->dwKind == 2;
    if (slideShow) {
        // Both captions get the same text, so a slide show's button reads the same whether its
        // strip is open or not.
        const CString arrange = LangText(L"IDS_STATIC_BTN_ARRANGE_PHOTO");
        item->SetText(kItemTextShowCaption, arrange);
        item->SetText(kItemTextHideCaption, arrange);
        item->SetIcon(folder + L"ImportTitle\\icon_photo.png");
    } else {
        item->SetText(kItemTextShowCaption, LangText(L"IDS_STATIC_SHOW_CHAPTER"));
        item->SetText(kItemTextHideCaption, LangText(L"IDS_STATIC_HIDE_CHAPTER"));
        item->SetIcon(folder + L"ImportTitle\\icon_video.png");
    }
    // The engine's record need not end its name within the field.
    item->SetText(kItemTextName, CString(info->wszName, static_cast<int>(wcsnlen(info->wszName, MAX_PATH))));

    LONGLONG duration = info->llDuration;
    if (duration <= 0) {
        duration = 0;
        // The item is not in the list yet, so GetCount() is the index it is about to get. The
        // engine is asked about that same index, so titles have to be added in the engine's order.
        if (slideShow && !SumSlideShow(m_engine.get(), GetCount(), &duration)) return;
    }
    item->SetText(kItemTextLength, FormatTitleLength(duration));

    m_items.push_back(std::move(item));
    SetContentHeight(ContentHeightNow());
    Repaint();
}

void CTitleScroll::RemoveAllTitles() {
    // A bare pointer into m_items: it has to be dropped along with the items, or a later rename
    // would write to a deleted one.
    m_pPressedItem = nullptr;
    m_items.clear();
    m_nExpanded = m_nSelected = m_nHover = m_nDragIndex = -1;
    m_dragPoint = kNoPoint;
    // No thumb and nothing scrolled; the stored height goes too (SetContentHeight keeps it).
    SetContentHeight(0);
    m_nContentHeight = 0;
    Repaint();
}

// Leaves m_nSelected alone; both callers set it to -1 once the page has been told.
void CTitleScroll::DeleteItem(int index) {
    if (!GetItem(index)) return;
    m_nHover = -1;
    // The expanded index follows its row: with row 4 expanded, deleting row 2 makes it 3, and
    // deleting row 4 itself closes the strip.
    if (m_nExpanded == index)
        m_nExpanded = -1;
    else if (m_nExpanded > index)
        --m_nExpanded;
    // Has to come before the erase, after which the index names the next row.
    if (m_pPressedItem == GetItem(index)) m_pPressedItem = nullptr;
    m_items.erase(m_items.begin() + index);
    SetContentHeight(ContentHeightNow());
    Repaint();
}

// Puts row from behind row after, both counted before the move; -1 means the front. The index
// members are not adjusted: DragMove has closed the strip by then, and OnLButtonUp sets the
// selection afterwards.
void CTitleScroll::MoveItem(int from, int after) {
    const int count = GetCount();
    if (from < 0 || from >= count || after < -1 || after >= count) return;
    // Behind itself or behind the row before it is where the row already stands.
    if (after == from || after == from - 1) return;
    // The removal shifts everything behind the moved item up by one.
    if (after > from) --after;
    std::unique_ptr<CTitleItem> moved = std::move(m_items[static_cast<size_t>(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + (after + 1), std::move(moved));
    Repaint();
}

// Takes a new chapter source, fills the strip, or both. A title of -1 only stores the source; a
// null source refills from the stored one, as ToggleChapters does.
void CTitleScroll::AddChapterItems(IOXUChapterList* chapters, int title) {
    if (chapters) m_chapters = rf::ComPtr<IOXUChapterList>(chapters);
    if (title == -1) return;
    m_strip.RemoveAll();
    if (m_chapters && title >= 0 && m_hWnd) {
        CClientDC dc(this);
        const LONG count = m_chapters->GetChapterCount(title);
        for (LONG i = 0; i < count; ++i) {
            auto item = std::make_unique<CChapterItem>();
            LONGLONG position = 0;
            item->SetThumbnail(&dc, m_chapters->GetChapterThumbnail(title, i, &position));
            // Starts empty, so a call that fails without writing leaves no name rather than
            // rubbish. The last character is set to zero afterwards in case the engine fills the
            // whole buffer.
            WCHAR name[MAX_PATH] = L"";
            m_chapters->GetChapterName(title, i, name, MAX_PATH);
            name[MAX_PATH - 1] = L'\0';
            item->SetText(kChapterLabelName, name);
            item->SetText(kChapterLabelTime, FormatTitleLength(m_chapters->GetChapterTime(title, i)));
            m_strip.AddItem(std::move(item));
        }
    }
    m_strip.ShowFrom(0);
    Repaint();
}

// The buffer is dropped only when it has become too small. One of 400 x 300 goes when the list
// grows to 400 x 500, and OnPaint makes a new one; at 400 x 200 it stays and only its top left
// part is used.
void CTitleScroll::Relayout(const RECT& rect) {
    m_clientRect = rect;
    if (m_buffer && (m_clientRect.Height() > m_bufferSize.cy || m_clientRect.Width() > m_bufferSize.cx)) {
        m_buffer.reset();
        m_bufferSize = CSize();
    }
    PlaceScrollParts();
    SetContentHeight(ContentHeightNow());
}

void CTitleScroll::ToggleChapters(int index) {
    if (!GetItem(index)) return;
    if (m_nExpanded != index) {
        // Overwriting the index closes a strip open under another row. It is set before the height
        // is worked out, because ContentHeightNow reads it.
        m_nExpanded = index;
        SetContentHeight(ContentHeightNow());
        AddChapterItems(nullptr, index);
    } else {
        m_nExpanded = -1;
        SetContentHeight(ContentHeightNow());
    }
    Repaint();
}

// Works on the selected row, so the press that leads here must have selected it first, as
// OnLButtonDown does.
void CTitleScroll::OpenRename(LPCWSTR name) {
    CRect rect = kRenameRect;
    // The same top that ItemRect gives. For row 1, unscrolled and with no strip above it, the edit
    // covers 32 + 112 = 144 to 166.
    int offset = m_nSelected * kTitleItemHeight - m_nScrollPos;
    if (m_nExpanded >= 0 && m_nExpanded < m_nSelected) offset += kChapterStripHeight;
    rect.OffsetRect(0, offset);
    m_renameEdit.MoveWindow(rect);
    m_renameEdit.SetWindowText(name ? name : L"");
    m_renameEdit.Show(TRUE);
    Repaint();
}

// Empty text keeps the old name; the edit is hidden either way. The page gets the caller's own
// text pointer, which SendMessage keeps valid only until the page's handler returns.
void CTitleScroll::CommitRename(LPCWSTR text) {
    // A rebuild since the edit opened took the item away: there is nothing left to rename.
    if (text && text[0] != L'\0' && m_pPressedItem && GetItem(m_nSelected)) {
        m_pPressedItem->SetText(kItemTextName, text);
        if (m_pPage && m_pPage->GetSafeHwnd())
            ::SendMessageW(m_pPage->GetSafeHwnd(), WM_TITLE_RENAME, static_cast<WPARAM>(m_nSelected),
                           reinterpret_cast<LPARAM>(text));
    }
    m_renameEdit.Show(FALSE);
    Repaint();
}

void CTitleScroll::CommitPageNumber(LPCWSTR text) {
    // The edit holds at most three digits; anything else reads as the first page.
    const LONGLONG page = text ? _wtoi(text) : 0;
    // Pages count from 1 and chapters from 0, so page 1 starts at chapter 0 and page 2 at
    // kChaptersPerPage. Text that is no number reads as 0, gives a negative start and is clamped
    // to the first chapter.
    const LONGLONG start = (page - 1) * kChaptersPerPage;
    m_strip.ShowFrom(static_cast<int>(std::clamp<LONGLONG>(start, 0, INT_MAX)));
    m_strip.ShowPageEdit(0, L"");
    Repaint();
}

// Takes the list's private messages before the message map sees them. An edit sends its text in
// wParam and its id in lParam; an id that is neither of the two goes on to CWnd.
LRESULT CTitleScroll::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_EDIT_COMMIT:
        if (lParam == kTitleRenameEditId) {
            CommitRename(reinterpret_cast<LPCWSTR>(wParam));
            return 0;
        }
        if (lParam == kChapterPageEditId) {
            CommitPageNumber(reinterpret_cast<LPCWSTR>(wParam));
            return 0;
        }
        break;
    case WM_TITLE_DELETE: {
        // From an item's delete button: the item is gone when the page hears of it.
        const int index = static_cast<int>(wParam);
        if (!GetItem(index)) return 0;
        // While the page handles the message, m_nSelected still holds the deleted row's old index.
        // It is cleared only after that.
        m_nSelected = index;
        DeleteItem(index);
        if (m_pPage && m_pPage->GetSafeHwnd()) ::SendMessageW(m_pPage->GetSafeHwnd(), WM_TITLE_DELETE, wParam, 0);
        m_nSelected = -1;
        return 0;
    }
    case WM_TITLE_CHAPTERS:
        ToggleChapters(static_cast<int>(wParam));
        return 0;
    // Used in two directions: here a request to open the edit, with the present name in wParam;
    // from CommitRename to the page, with the index in wParam and the new name in lParam.
    case WM_TITLE_RENAME:
        OpenRename(reinterpret_cast<LPCWSTR>(wParam));
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CTitleScroll::PreTranslateMessage(MSG* pMsg) {
    // The tooltip sees the mouse only through the messages relayed to it, and without them it
    // would never appear.
    if (m_tooltip.GetSafeHwnd()) m_tooltip.RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

// Paints from back to front: background and border, bar, rows with the strip, the text for an
// empty list, then the dragged thumbnail and the rename edit over everything.
void CTitleScroll::Render(CDC& dc) {
    const int w = Width(), h = Height();
    // The matching restore takes m_font out of the DC again and puts back the colours and mode.
    const int saved = dc.SaveDC();
    if (m_font.GetSafeHandle()) dc.SelectObject(&m_font);
    dc.SetTextColor(kWhite);
    dc.SetBkMode(TRANSPARENT);

    dc.FillSolidRect(0, 0, w, h, kBackground);
    dc.FillSolidRect(1, 0, 1, h - 1, kBorder);
    dc.FillSolidRect(w - 2, 0, 1, h - 1, kBorder);
    dc.FillSolidRect(1, h - 2, w - 2, 1, kBorder);

    DrawBar(dc);

    // Items and the strip stay left of the bar, however narrow the list is.
    const int column = dc.SaveDC();
    ::IntersectClipRect(dc.GetSafeHdc(), 0, 0, std::max(0, w - 16), h);
    for (int i = 0; i < GetCount(); ++i) {
        CTitleItem* item = m_items[static_cast<size_t>(i)].get();
        const CRect rect = ItemRect(i);
        item->SetText(kItemTextIndex, FormatIdsNumber(m_indexFormat, i + 1).c_str());
        item->SetFlag(kItemFlagButtons, i == m_nSelected || i == m_nHover);
        item->SetFlag(i == m_nExpanded ? kItemTextHideCaption : kItemTextShowCaption, 0);
        // Items out of sight keep their flags but cost no drawing.
        if (rect.bottom > 0 && rect.top < h) item->Draw(&dc, &rect);
        // The arrow covers the bottom 16 pixels of the expanded row, so it comes after the row. A
        // strip out of sight is not drawn but still gets its new top, so that its position follows
        // the scrolling.
        if (i == m_nExpanded) {
            m_arrowImage.Draw(dc.GetSafeHdc(), rect.left + 350, rect.bottom - 16, 23, 16, 0, 0, 23, 16);
            const CRect strip = StripRect();
            if (strip.bottom > 0 && strip.top < h)
                m_strip.Draw(&dc, &strip);
            else
                m_strip.Place(strip.top);
        }
    }

    dc.RestoreDC(column);

    if (GetCount() == 0) {
        CRect tip(5, 100, w - 16, h - 5);
        dc.FillSolidRect(&tip, kBackground);
        dc.DrawText(m_emptyTip, &tip, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    }

    DrawGhost(dc);
    m_renameEdit.Draw(&dc);
    dc.RestoreDC(saved);
}

void CTitleScroll::DrawGhost(CDC& dc) {
    CTitleItem* dragged = GetItem(m_nDragIndex);
    // With no drag under way the index is -1 and GetItem gives null.
    if (!dragged || m_dragPoint == kNoPoint || !dragged->GetThumbnail() || !m_ghostAttributes) return;
    Gdiplus::Bitmap picture(dragged->GetThumbnail(), nullptr);
    if (picture.GetLastStatus() != Gdiplus::Ok) return;
    const int cx = static_cast<int>(picture.GetWidth()), cy = static_cast<int>(picture.GetHeight());
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    // The pointer holds the picture 40 from its left and 30 from its top: at (200, 150) the
    // picture starts at (160, 120).
    graphics.DrawImage(&picture, Gdiplus::Rect(m_dragPoint.x - 40, m_dragPoint.y - 30, cx, cy), 0, 0, cx, cy,
                       Gdiplus::UnitPixel, m_ghostAttributes.get());
}

void CTitleScroll::OnPaint() {
    // Made before any return: it marks the window as painted, and without it Windows would keep
    // sending WM_PAINT.
    CPaintDC paint(this);
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0) return;
    if (!m_buffer) {
        m_buffer.reset(::CreateCompatibleBitmap(paint.GetSafeHdc(), w, h));
        m_bufferSize = m_buffer ? CSize(w, h) : CSize();
    }
    if (!m_buffer) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&paint)) return;
    // The buffer outlives this DC, so it is taken out again at the end, ready for the next paint's
    // DC.
    const HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), m_buffer.get());
    Render(memory);
    paint.BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
    ::SelectObject(memory.GetSafeHdc(), old);
}

// Reports the background as done; erasing before each copy from the buffer would flicker.
BOOL CTitleScroll::OnEraseBkgnd(CDC*) { return TRUE; }

void CTitleScroll::UpdateTip() {
    if (!m_tooltip.GetSafeHwnd()) return;
    if (m_tip.IsEmpty()) {
        m_tooltip.Activate(FALSE);
        return;
    }
    // One tool for the whole list, its text replaced: a tool added on every move would pile up.
    if (m_tooltip.GetToolCount() == 0)
        m_tooltip.AddTool(this, m_tip.GetString());
    else
        m_tooltip.UpdateTipText(m_tip.GetString(), this);
    m_tooltip.Activate(TRUE);
}

// The first move after a press only notes the point, and the drag starts when the pointer reaches
// a different one. Until then m_nDragIndex stays -1, and OnLButtonUp treats the release as a
// click.
void CTitleScroll::DragMove(CPoint point) {
    if (GetCount() < 2) return;
    if (m_dragPoint == kNoPoint) {
        m_dragPoint = point;
        return;
    }
    if (point == m_dragPoint) return;
    for (const auto& item : m_items) item->SetDropMark(FALSE);
    // 112 pixels an item: the strip goes away with the first drag step.
    for (int i = 0; i < GetCount(); ++i) {
        const int top = i * kTitleItemHeight - m_nScrollPos;
        const CRect rect(0, top, kTitleItemWidth, top + kTitleItemHeight);
        if (!InItemColumn(rect, point)) continue;
        // The mark goes to the row behind which the title would land. Unscrolled, row 2 spans 224
        // to 336: a pointer at 250 marks row 1, one at 300 marks row 2. In the upper half of row 0
        // no row is marked, which stands for the front.
        if (point.y < top + kHalfItem) {
            if (i > 0) m_items[static_cast<size_t>(i - 1)]->SetDropMark(TRUE);
        } else {
            m_items[static_cast<size_t>(i)]->SetDropMark(TRUE);
        }
        break;
    }
    m_nDragIndex = m_nSelected;
    if (m_nExpanded != -1) {
        m_nExpanded = -1;
        SetContentHeight(ContentHeightNow());
    }
    m_dragPoint = point;
    Repaint();
}

void CTitleScroll::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bEnabled) {
        Default();
        return;
    }
    // A move without the button means that the press is over, even if its release never arrived
    // here, so what is left of a press or drag is cleared.
    if (!(nFlags & MK_LBUTTON)) {
        m_nPressedPart = 0;
        m_nDragIndex = -1;
        m_dragPoint = kNoPoint;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    }
    // Hover and tip are found afresh on each move; the old index tells whether the buttons have to
    // move to another row.
    const int hoverBefore = m_nHover;
    m_nHoverArea = 0;
    m_nHover = -1;
    m_tip.Empty();

    BOOL changed = FALSE;
    if (m_nPressedPart == kTitlePartThumb) {
        BarDrag(point, &changed);
    } else if (m_nPressedPart == kTitlePartItem) {
        DragMove(point);
    } else if (m_nPressedPart == 0) {
        // Changes are gathered with |= throughout, because || would skip the later calls once one
        // had reported a change, and they also update the rows.
        changed |= BarHover(point);
        const CRect client(0, 0, Width(), Height());
        // Rows scrolled out of sight have rects beyond the window, so a point outside must not
        // count as being over one.
        const BOOL inside = client.PtInRect(point);
        for (int i = 0; i < GetCount(); ++i) {
            CTitleItem* item = m_items[static_cast<size_t>(i)].get();
            const CRect rect = ItemRect(i);
            item->Place(rect.top);
            if (inside && InItemColumn(rect, point)) {
                m_nHoverArea = kTitlePartItem;
                m_nHover = i;
                changed |= item->OnMouseMove(nFlags, point);
                m_tip = item->GetToolTip();
            } else {
                changed |= item->ClearHover();
            }
        }
        const CRect strip = StripRect();
        if (!strip.IsRectEmpty()) {
            m_strip.Place(strip.top);
            if (inside && strip.PtInRect(point)) {
                m_nHoverArea = kTitlePartStrip;
                changed |= m_strip.OnMouseMove(nFlags, point);
                m_tip = m_strip.GetToolTip();
            } else {
                changed |= m_strip.ClearHover();
            }
        }
    }
    UpdateTip();
    if (changed || m_nHover != hoverBefore) Repaint();
    Default();
}

void CTitleScroll::OnLButtonDown(UINT nFlags, CPoint point) {
    m_nPressedPart = 0;
    if (!m_bEnabled) {
        Default();
        return;
    }
    // The focus first: an open rename edit commits (and the page may rebuild the list) before
    // the press is looked at.
    SetFocus();
    // Keeps moves and the release coming here when the pointer leaves the window during a drag.
    SetCapture();
    m_nStripPress = 0;
    m_nDragIndex = -1;
    m_dragPoint = kNoPoint;

    BOOL changed = FALSE;
    if (!BarPress(point, &changed)) {
        // Not before SetFocus: the commit that it can set off still needs the pressed item and the
        // old selection to store the name.
        m_pPressedItem = nullptr;
        BOOL onItem = FALSE;
        for (int i = 0; i < GetCount(); ++i) {
            CTitleItem* item = m_items[static_cast<size_t>(i)].get();
            const CRect rect = ItemRect(i);
            if (!InItemColumn(rect, point)) continue;
            item->Place(rect.top);
            m_pPressedItem = item;
            changed |= m_nSelected != i;
            m_nSelected = i;
            m_nPressedPart = kTitlePartItem;
            changed |= item->OnLButtonDown(nFlags, point);
            onItem = TRUE;
            break;
        }
        const CRect strip = StripRect();
        if (!onItem && !strip.IsRectEmpty() && strip.PtInRect(point)) {
            // Remembered after the release as well, so that OnKeyDown does not delete the selected
            // title after a press on the strip.
            m_nStripPress = kTitlePartStrip;
            m_strip.Place(strip.top);
            changed |= m_strip.OnLButtonDown(nFlags, point);
        }
    }
    if (changed) Repaint();
    Default();
}

void CTitleScroll::OnLButtonUp(UINT nFlags, CPoint point) {
    // Released in any case: the list may have been switched off while the button was down.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (!m_bEnabled) {
        m_nPressedPart = 0;
        m_nDragIndex = -1;
        m_dragPoint = kNoPoint;
        Default();
        return;
    }
    BOOL changed = FALSE;
    if (!BarRelease(point, &changed)) {
        // Marks are cleared on all rows before the drop is handled, wherever the button comes up.
        for (const auto& item : m_items) {
            changed |= item->HasDropMark();
            item->SetDropMark(FALSE);
        }
        BOOL onItem = FALSE;
        for (int i = 0; i < GetCount(); ++i) {
            CTitleItem* item = m_items[static_cast<size_t>(i)].get();
            const CRect rect = ItemRect(i);
            if (!InItemColumn(rect, point)) continue;
            onItem = TRUE;
            // The same halves as in DragMove: the result is the row to land behind, -1 for the
            // front.
            const int target = point.y < rect.top + kHalfItem ? i - 1 : i;
            if (m_nDragIndex == -1 || target == m_nDragIndex) {
                // A click. The item may be deleted, or the list rebuilt, inside this call.
                item->Place(rect.top);
                changed |= item->OnLButtonUp(i, point);
            } else {
                const int from = m_nDragIndex;
                // Cleared before the page is told, so that a paint during its handler no longer
                // shows the dragged picture.
                m_dragPoint = kNoPoint;
                MoveItem(from, target);
                if (m_pPage && m_pPage->GetSafeHwnd())
                    ::SendMessageW(m_pPage->GetSafeHwnd(), WM_TITLE_MOVE, static_cast<WPARAM>(from),
                                   static_cast<LPARAM>(target));
                // The row's new index. From 1 behind 3 it ends at 3, since its own removal moved
                // the others up; from 3 behind 0 it ends at 1; in front of everything it ends at
                // 0.
                m_nSelected = target < 0 ? 0 : target < from ? target + 1 : target;
                changed = TRUE;
            }
            // The loop has to end here, because the calls above may have changed m_items.
            break;
        }
        const CRect strip = StripRect();
        if (!onItem && !strip.IsRectEmpty() && strip.PtInRect(point)) {
            m_strip.Place(strip.top);
            changed |= m_strip.OnLButtonUp(nFlags, point);
        }
    }
    // Also reached when the drop hit no row: the drag is then forgotten and the order stays as it
    // was.
    if (m_nDragIndex != -1) {
        m_nDragIndex = -1;
        m_dragPoint = kNoPoint;
        changed = TRUE;
    }
    m_nPressedPart = 0;
    if (changed) Repaint();
    Default();
}

void CTitleScroll::OnKeyDown(UINT nChar, UINT, UINT) {
    // Not while the list is switched off (a title is being edited), nor after a press on the
    // chapter strip.
    if (nChar == VK_DELETE && m_bEnabled && m_nStripPress == 0 && GetItem(m_nSelected)) {
        // Kept in a local for the message to the page, which hears the old index after the row has
        // gone.
        const int deleted = m_nSelected;
        DeleteItem(deleted);
        if (m_pPage && m_pPage->GetSafeHwnd())
            ::SendMessageW(m_pPage->GetSafeHwnd(), WM_TITLE_DELETE, static_cast<WPARAM>(deleted), 0);
        m_nSelected = -1;
        Repaint();
    }
    Default();
}

BOOL CTitleScroll::OnSetCursor(CWnd* pWnd, UINT, UINT) {
    // pWnd is the window under the pointer. A child is told apart by its control id, while the
    // list itself counts as 0.
    const UINT id = pWnd && pWnd->GetSafeHwnd() && pWnd != this ? static_cast<UINT>(::GetDlgCtrlID(pWnd->GetSafeHwnd())) : 0;
    if (id == kTitleRenameEditId || id == kChapterPageEditId)
        ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
    else if (CTitleItem* hovered = GetItem(m_nHover))
        hovered->SetCursor();
    else
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return static_cast<BOOL>(Default());
}

BOOL CTitleScroll::OnMouseWheel(UINT, short zDelta, CPoint) {
    // Whether or not the list is switched off.
    SetFocus();
    // Only the sign of zDelta counts: each message asks for the thumb to move by 6 pixels, however
    // far the wheel was turned.
    if (zDelta > 0)
        SetThumbTop(m_thumbRect.top - 6);
    else if (zDelta < 0)
        SetThumbTop(m_thumbRect.top + 6);
    return TRUE;
}

void CTitleScroll::OnMouseLeave() {
    // The list never asks for this notice; one that arrives all the same forgets the hover.
    m_nHover = -1;
    Repaint();
}
