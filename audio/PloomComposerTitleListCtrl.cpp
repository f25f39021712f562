/*
 * Hosts a list and a separate scroll bar in one child window and translates positions between
 * them. Create must come first, then CreateList and CreateScrollBar, which answer FALSE without a
 * window; Resize also needs the list. Scrolling in the list ends in SyncScrollBar, which copies
 * range, page and position from the list's own SB_VERT data to the bar; a move of the bar ends in
 * ScrollListToBar, which turns the difference in rows into a pixel scroll. Sorting and selection
 * read the owner's records through the rows' item data, so a record must outlive its row.
 */
#include "audio/PloomComposerTitleListCtrl.h"

#include "core/UIFont.h"
#include "platform/skinplan/SkinTags.h"
#include "skin/BitmapUtils.h"
#include "skin/HelpLayout.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPloomComposerTitleListCtrl, CWnd)

BEGIN_MESSAGE_MAP(CPloomComposerTitleListCtrl, CWnd)
    ON_WM_DESTROY()
    ON_MESSAGE(kMsgPLCListScrolled, OnListScrolled)
    ON_MESSAGE(WM_GSCROLL_NOTIFY, OnScrollBarNotify)
    ON_NOTIFY(LVN_ITEMCHANGED, CPloomComposerTitleListCtrl::kInnerCtrlId, OnListItemChanged)
END_MESSAGE_MAP()

namespace {

// The same skin image serves as the background tile and as the filler for strip slots that are
// still empty when CreateList runs.
constexpr wchar_t kListTile[] = L"IDC_CHAPTER_LC_BK";
// The image lists, the picture box and the row pictures all take this width, so they must change
// together.
constexpr int kPictureWidth = 1;
// The list view destroys image lists it does not share; the title list owns its two.
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_AUTOARRANGE | LVS_SHAREIMAGELISTS;
constexpr DWORD kListExtendedStyle = LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP;

// A null or unreadable handle gives 0 x 0, so callers can test the size alone.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

// Right and bottom are exclusive, so left 10 and right 30 give a width of 20.
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Reads the record by position: [0] is the flag and [2] the song index, in the field order of
// TitleListRecord. A row without item data gives null, which callers must test.
const INT32* RecordOf(const CListCtrl& list, int row) {
    return reinterpret_cast<const INT32*>(list.GetItemData(row));
}

// Flagged rows before the others; nothing else is compared.
int CALLBACK CompareFlagged(LPARAM first, LPARAM second, LPARAM) {
    // The list view passes the item data of the two rows here, not their row numbers.
    const auto* a = reinterpret_cast<const INT32*>(first);
    const auto* b = reinterpret_cast<const INT32*>(second);
    // A row without a record counts as unflagged and sorts with the second group.
    const bool flaggedA = a && a[0] != 0;
    const bool flaggedB = b && b[0] != 0;
    if (flaggedA == flaggedB) return 0;
    return flaggedA ? -1 : 1;
}

// A blank 1 x kImageHeight 8-bit picture for the image lists (its pixels are never shown).
HBITMAP MakeBlankImage() {
    // An 8-bit picture needs 256 palette entries behind its header, while BITMAPINFO declares room
    // for one; this struct supplies the rest. Zeroing it makes every palette entry black.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info = {};
    info.header.biSize = sizeof(info.header);
    info.header.biWidth = kPictureWidth;
    info.header.biHeight = CPloomComposerTitleListCtrl::kImageHeight;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    void* bits = nullptr;
    // The colours come from the table, so no device context is needed. The pixel memory belongs to
    // the bitmap and goes with DeleteObject; the caller owns the handle, which is null on failure.
    return ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
}

}  // namespace

CPloomComposerTitleListCtrl::CPloomComposerTitleListCtrl()
    : m_pOwner(nullptr),
      m_stripImages{},
      m_listBk(nullptr),
      m_bkSource(nullptr),
      m_layoutValues{},
      m_imageSize{},
      m_nLastReported(0) {}

CPloomComposerTitleListCtrl::~CPloomComposerTitleListCtrl() {
    // The bar and the list go with the window while the members they use are still there.
    if (m_hWnd) DestroyWindow();
}

BOOL CPloomComposerTitleListCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // A null class brush keeps Windows from erasing the client area, which the list and the bar
    // cover.
    LPCWSTR windowClass = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
    if (!CWnd::Create(windowClass, L"LISTCTRL", WS_CHILD, rect, pParentWnd, nID)) return FALSE;
    m_pOwner = pParentWnd;
    return TRUE;
}

// --- building -------------------------------------------------------------------------------

BOOL CPloomComposerTitleListCtrl::AddBlankImage(CImageList& list) {
    // The image list copies the pixels, so the temporary bitmap may be deleted when this object
    // leaves scope.
    CBitmap blank;
    if (!blank.Attach(MakeBlankImage())) return FALSE;
    return list.Add(&blank, static_cast<CBitmap*>(nullptr)) >= 0;
}

void CPloomComposerTitleListCtrl::HandListBackground(int width, int height) {
    // An empty area gives no bitmap, and the list then keeps the background it has.
    HBITMAP background = BuildBackground(width, height);
    if (!background) return;
    // The list owns it from here and deletes the one it held.
    m_list.SetBkBitmap(background);
    // Resize passes this handle on to the bar, so it must name the bitmap the list holds now and
    // not the one just replaced.
    m_listBk = background;
}

// Runs at creation and again on each Resize, so its steps must bear repeating: styles are added to
// those present and the background is replaced.
void CPloomComposerTitleListCtrl::DressList(const CRect& rect) {
    m_list.SetFont(GetSharedUIFont(), TRUE);
    // Keeps the list from sending WM_PARENTNOTIFY to this window when it is created, destroyed or
    // clicked.
    m_list.ModifyStyleEx(0, WS_EX_NOPARENTNOTIFY);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | kListExtendedStyle);
    HandListBackground(rect.Width(), rect.Height());
}

BOOL CPloomComposerTitleListCtrl::CreateList(const RECT* rect) {
    if (!rect || !m_hWnd) return FALSE;
    // A list that already exists is kept and dressed again for the new rectangle.
    if (!m_list.GetSafeHwnd() && !m_list.Create(kListStyle, *rect, this, kInnerCtrlId, FALSE)) return FALSE;
    const CRect place(*rect);
    DressList(place);

    if (!m_rowImages.GetSafeHandle()) m_rowImages.Create(kPictureWidth, kImageHeight, ILC_COLOR8, 1, 0);
    AddBlankImage(m_rowImages);
    m_list.SetImageList(&m_rowImages, LVSIL_NORMAL);
    // The list calls back with this object as context, so it must not outlive the object;
    // OnDestroy takes the list down first.
    m_list.SetItemCallback(MakeRowPicture, this);

    CString heading;
    heading.LoadString(kColumnHeadingId);
    m_list.InsertColumn(0, heading, LVCFMT_LEFT, place.Width());

    const CRect pictureBox(0, 0, kPictureWidth, kRowHeight);
    m_list.SetItemRect(&pictureBox, TRUE);
    // In report view the image size of the small list sets the row height, whatever pictures it
    // holds.
    if (!m_smallImages.GetSafeHandle()) m_smallImages.Create(kPictureWidth, kImageHeight, ILC_COLOR8, 0, 1);
    AddBlankImage(m_rowImages);
    m_list.SetImageList(&m_smallImages, LVSIL_SMALL);
    // Only the header is hidden; the column stays and gives the rows their width.
    m_list.ModifyStyle(0, LVS_NOCOLUMNHEADER);

    // Images already given through SetStripImages are kept.
    for (HBITMAP& strip : m_stripImages)
        if (!strip) LoadSkinImage(kListTile, &strip);
    return TRUE;
}

// The caller owns the bitmap it gets. A source image wins over the tile and is stretched to the
// full size, without regard to its proportions.
HBITMAP CPloomComposerTitleListCtrl::BuildBackground(int width, int height) const {
    if (width <= 0 || height <= 0) return nullptr;
    if (m_bkSource)
        return static_cast<HBITMAP>(::CopyImage(m_bkSource, IMAGE_BITMAP, width, height, LR_CREATEDIBSECTION));

    rf::WindowDC screen(nullptr);
    if (!screen) return nullptr;
    // Made from the screen's context because a new memory context holds a 1 x 1 monochrome bitmap,
    // and one compatible with that would have no colours.
    HBITMAP made = ::CreateCompatibleBitmap(screen.get(), width, height);
    if (!made) return nullptr;
    rf::UniqueMemDC target(::CreateCompatibleDC(screen.get()));
    rf::UniqueMemDC source(::CreateCompatibleDC(screen.get()));
    if (!target || !source) return made;
    // Declared after the context, so it is destroyed before it and the bitmap is no longer
    // selected when the caller uses it.
    rf::SelectedObject selectedTarget(target.get(), made);
    // A new bitmap's pixels are undefined; without the tile the background is black.
    ::PatBlt(target.get(), 0, 0, width, height, BLACKNESS);
    HBITMAP tile = nullptr;
    if (FAILED(LoadSkinImage(kListTile, &tile)) || !tile) return made;
    const SIZE size = BitmapSize(tile);
    // Each tile leaves out its top and bottom rows; a tile too short to keep any row is laid as
    // it stands (stepping by nothing would never end).
    const BOOL trimmed = size.cy > 2 * kTileTrim;
    // A tile 40 rows high gives a band of 30 starting at row 5. One of 10 rows is not above 2 * 5,
    // so it is used whole: band 10, top 0.
    const int band = trimmed ? size.cy - 2 * kTileTrim : size.cy;
    const int top = trimmed ? kTileTrim : 0;
    if (size.cx <= 0 || band <= 0) return made;
    rf::SelectedObject selectedSource(source.get(), tile);
    // With height 100 and a band of 30 the rows start at 0, 30, 60 and 90; GDI clips what reaches
    // past the right and bottom edges.
    for (int y = 0; y < height; y += band)
        for (int x = 0; x < width; x += size.cx)
            ::BitBlt(target.get(), x, y, size.cx, band, source.get(), 0, top, SRCCOPY);
    return made;
}

BOOL CPloomComposerTitleListCtrl::MakeRowPicture(int item, HBITMAP* picture, void* context) {
    auto* self = static_cast<CPloomComposerTitleListCtrl*>(context);
    if (!self || !picture || !self->m_list.GetSafeHwnd()) return FALSE;
    LVITEMW row = {};
    row.mask = LVIF_PARAM | LVIF_STATE;
    row.iItem = item;
    row.stateMask = static_cast<UINT>(-1);
    // Fails for a row number the list does not hold, and then no picture is made.
    if (!self->m_list.GetItem(&row)) return FALSE;
    // Rows show text only. GDI cannot make a bitmap 0 pixels wide (it answers 1 x 1 monochrome,
    // which would put a dot on every row), so the picture fills the row's picture box with the
    // very pixels the row's background puts there.
    rf::WindowDC dc(self->m_list.GetSafeHwnd());
    if (!dc) return FALSE;
    rf::UniqueBitmap made(::CreateCompatibleBitmap(dc.get(), kPictureWidth, kRowHeight));
    rf::UniqueMemDC memory(::CreateCompatibleDC(dc.get()));
    if (!made || !memory) return FALSE;
    {
        // The inner scope ends the selection before the bitmap is handed over, since GDI lets a
        // bitmap be selected into one context at a time.
        rf::SelectedObject selected(memory.get(), made.get());
        self->m_list.CopyBackgroundTo(memory.get(), 0, 0, kPictureWidth, kRowHeight);
    }
    *picture = made.release();
    return TRUE;
}

BOOL CPloomComposerTitleListCtrl::CreateScrollBar(ScrollBarTag* tag, const RECT* barRect) {
    if (!tag || !barRect || !m_hWnd) return FALSE;
    CRect client;
    GetClientRect(&client);
    rf::UniqueBitmap background(CreateSolidBitmap(kScrollBarBackground, client.Width(), client.Height()));
    if (!m_scrollBar.GetSafeHwnd() && !m_scrollBar.Create(this, L"", WS_CHILD | WS_VISIBLE, kInnerCtrlId)) return FALSE;
    // The bar takes the new background before the old one is freed.
    std::swap(m_scrollBarBk, background);
    CustomizeScrollBar(*tag, *barRect);
    background.reset();
    // A bar made after the list starts from the list's present range and position.
    SyncScrollBar();
    return TRUE;
}

// Part 0 gives the size of both arrows, part 1 that of the thumb and part 2 that of the track. The
// bar gets plain handles: the tag keeps its images and m_scrollBarBk the background.
void CPloomComposerTitleListCtrl::CustomizeScrollBar(const ScrollBarTag& tag, const RECT& barRect) {
    const RECT& arrow = tag.partRects[0];
    const RECT& thumbArea = tag.partRects[1];
    const RECT& track = tag.partRects[2];
    m_scrollBar.Customize(CPoint(barRect.left, barRect.top), tag.images[kScrollUp].bitmap.get(),
                          tag.images[kScrollDown].bitmap.get(), tag.images[kScrollThumb].bitmap.get(),
                          tag.images[kScrollTrack].bitmap.get(), m_scrollBarBk.get(), Width(arrow), Height(arrow),
                          Width(thumbArea), Height(thumbArea), Width(track), Height(track), FALSE, FALSE, 0);
}

void CPloomComposerTitleListCtrl::Resize(ScrollBarTag* tag, const RECT* barRect) {
    if (!m_hWnd || !m_list.GetSafeHwnd()) return;
    {
        CBitmap blank;
        // Replacing picture 0 keeps the count as it was; adding would make the image list grow
        // with each resize.
        if (blank.Attach(MakeBlankImage())) m_rowImages.Replace(0, &blank, nullptr);
    }
    m_list.SetImageList(&m_rowImages, LVSIL_NORMAL);

    CRect client;
    GetClientRect(&client);
    // Without a bar rectangle the list takes the whole width. With a client 300 wide and a bar of
    // 20 the list gets 280; a bar wider than the client gives 0, not a negative width.
    const int barWidth = barRect ? Width(*barRect) : 0;
    const CRect place(0, 0, std::max(0, client.Width() - barWidth), client.Height());
    m_list.MoveList(client.left, client.top, place.Width(), place.Height(), TRUE);
    DressList(place);
    m_list.SetColumnWidth(0, place.Width());
    const CRect pictureBox(0, 0, kPictureWidth, kRowHeight);
    m_list.SetItemRect(&pictureBox, TRUE);
    m_list.ModifyStyle(0, LVS_SINGLESEL | LVS_NOCOLUMNHEADER);
    if (!m_scrollBar.GetSafeHwnd() || !tag || !barRect) return;
    // DressList has just replaced the list's background and the old bitmap is gone, so the bar
    // needs the new handle.
    m_scrollBar.SetParentBK(m_listBk);

    const CRect bar(*barRect);
    m_scrollBar.ChangeResolution(bar.left, bar.top, bar.Width(), bar.Height());
    m_scrollBar.UpdateWindow();
    // What the two arrows leave free: a bar 200 high with arrows of 16 gives 168. The value is
    // written to bottom, so it equals the part's height when the part starts at top 0.
    const int length = bar.Height() - 2 * Height(tag->partRects[0]);
    tag->partRects[1].bottom = length;
    tag->partRects[2].bottom = length;

    rf::UniqueBitmap background(CreateSolidBitmap(kScrollBarBackground, client.Width(), client.Height()));
    std::swap(m_scrollBarBk, background);
    CustomizeScrollBar(*tag, bar);
    background.reset();
    // Customize got only the bar's corner and the part sizes, so the full rectangle is set again
    // after it.
    m_scrollBar.ChangeResolution(bar.left, bar.top, bar.Width(), bar.Height());
    // A new height changes how many rows fit, and with that the length of the thumb.
    SyncScrollBar();
}

void CPloomComposerTitleListCtrl::SetBackgroundImage(HBITMAP source) {
    // Kept and stretched again at each later size, so the source must stay alive until another
    // one, or null for the skin tile, is set.
    m_bkSource = source;
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    HandListBackground(client.Width(), client.Height());
}

void CPloomComposerTitleListCtrl::SetLayoutValues(int a, int b, int c, int d) {
    m_layoutValues[0] = a;
    m_layoutValues[1] = b;
    m_layoutValues[2] = c;
    m_layoutValues[3] = d;
}

void CPloomComposerTitleListCtrl::GetLayoutValues(int* a, int* b, int* c, int* d) const {
    // Each pointer may be null, so a caller can ask for just some of the values.
    if (a) *a = m_layoutValues[0];
    if (b) *b = m_layoutValues[1];
    if (c) *c = m_layoutValues[2];
    if (d) *d = m_layoutValues[3];
}

// CWnd::SetFont is not virtual: called through a CWnd pointer it would set the font of this outer
// window and leave the list as it was.
void CPloomComposerTitleListCtrl::SetFont(CFont* pFont, BOOL bRedraw) {
    if (m_list.GetSafeHwnd()) m_list.SetFont(pFont, bRedraw);
}

void CPloomComposerTitleListCtrl::SetTextColors(COLORREF text, COLORREF disabledText) {
    m_list.SetTextColors(text, disabledText);
}

void CPloomComposerTitleListCtrl::SetImageSize(int width, int height) {
    m_imageSize[0] = width;
    m_imageSize[1] = height;
}

void CPloomComposerTitleListCtrl::SetStripImages(HBITMAP first, HBITMAP second, HBITMAP third) {
    m_stripImages[0] = first;
    m_stripImages[1] = second;
    m_stripImages[2] = third;
}

// --- rows -----------------------------------------------------------------------------------

BOOL CPloomComposerTitleListCtrl::InsertItem(const LVITEMW* item) {
    if (!item || !m_list.GetSafeHwnd()) return FALSE;
    const int index = m_list.InsertItem(item);
    // The dialog drops its record on FALSE, so FALSE must mean that no row points at it.
    if (index < 0) return FALSE;
    m_list.EnsureVisible(index, FALSE);
    m_list.Invalidate(TRUE);
    m_list.UpdateWindow();
    // A further row lengthens the range and may have scrolled the view.
    SyncScrollBar();
    return TRUE;
}

void CPloomComposerTitleListCtrl::DeleteAllItems() {
    if (!m_list.GetSafeHwnd()) return;
    m_list.DeleteAllItems();
    m_list.Invalidate(TRUE);
}

void CPloomComposerTitleListCtrl::ClearAll() {
    if (m_list.GetSafeHwnd()) m_list.DeleteAllItems();
    // Empties the list of pointers without deleting what they point to.
    m_pointers.RemoveAll();
}

void CPloomComposerTitleListCtrl::SortItems() {
    // The item data moves with its row. After the sort a row number is no longer the insertion
    // index, so a song must be found through its record.
    if (m_list.GetSafeHwnd()) m_list.SortItems(CompareFlagged, reinterpret_cast<DWORD_PTR>(&m_list));
}

void CPloomComposerTitleListCtrl::SelectOnly(int index) {
    if (!m_list.GetSafeHwnd()) return;
    // Index -1 addresses all rows. While nothing is selected OnListItemChanged returns early, so
    // the clearing itself is not reported to the owner.
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    m_list.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.DrawItem(0, m_list.GetItemCount());
    m_list.EnsureVisible(index, FALSE);
    UpdateWindow();
}

void CPloomComposerTitleListCtrl::EnsureVisible(int index) {
    if (!m_list.GetSafeHwnd()) return;
    m_list.EnsureVisible(index, FALSE);
    SyncScrollBar();
}

void CPloomComposerTitleListCtrl::GetSelection(int* lastSelected, int* count) const {
    int found = 0, last = -1;
    if (m_list.GetSafeHwnd()) {
        // Stops when no further selected row follows, because -1 is not above last. With rows 2
        // and 5 selected it visits 2, then 5, then gets -1, and ends with count 2 and last 5.
        for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row > last; row = m_list.GetNextItem(row, LVNI_SELECTED)) {
            ++found;
            last = row;
        }
    }
    if (count) *count = found;
    if (lastSelected && found > 0) *lastSelected = last;
}

BOOL CPloomComposerTitleListCtrl::GetSelectedValue(int* value) const {
    int last = -1, count = 0;
    GetSelection(&last, &count);
    // On FALSE the value stays as the caller preset it; the dialog presets -1 and tests for that.
    if (!value || count != 1) return FALSE;
    const INT32* record = RecordOf(m_list, last);
    if (!record) return FALSE;
    *value = record[2];
    return TRUE;
}

int CPloomComposerTitleListCtrl::GetItemCount() const { return m_list.GetSafeHwnd() ? m_list.GetItemCount() : 0; }

int CPloomComposerTitleListCtrl::DeselectAll() {
    // The result is the number of rows visited, not of those that were selected.
    const int count = GetItemCount();
    for (int row = 0; row < count; ++row) m_list.SetItemState(row, 0, LVIS_SELECTED);
    return count;
}

void CPloomComposerTitleListCtrl::EnableList(BOOL enable) {
    if (m_list.GetSafeHwnd()) m_list.EnableWindow(enable);
}

void CPloomComposerTitleListCtrl::RedrawItems(int first, int last) {
    if (m_list.GetSafeHwnd()) m_list.DrawItem(first, last);
}

BOOL CPloomComposerTitleListCtrl::Refresh() {
    if (m_list.GetSafeHwnd()) {
        m_list.Invalidate(TRUE);
        m_list.UpdateWindow();
    }
    // Without a list this puts the bar in its empty state.
    SyncScrollBar();
    return TRUE;
}

void CPloomComposerTitleListCtrl::DrawTransparent(HDC dc, HBITMAP bitmap, int x, int y, COLORREF key) {
    const SIZE size = BitmapSize(bitmap);
    if (!dc || size.cx <= 0 || size.cy <= 0) return;
    rf::UniqueMemDC source(::CreateCompatibleDC(dc));
    rf::UniqueMemDC maskDC(::CreateCompatibleDC(dc));
    rf::UniqueMemDC imageDC(::CreateCompatibleDC(dc));
    rf::UniqueBitmap mask(::CreateBitmap(size.cx, size.cy, 1, 1, nullptr));
    rf::UniqueBitmap image(::CreateCompatibleBitmap(dc, size.cx, size.cy));
    // All objects are checked before anything is drawn, so a failure leaves the target as it was.
    if (!source || !maskDC || !imageDC || !mask || !image) return;
    rf::SelectedObject selectedSource(source.get(), bitmap);
    rf::SelectedObject selectedMask(maskDC.get(), mask.get());
    rf::SelectedObject selectedImage(imageDC.get(), image.get());

    // Mask: 1 where the key colour is.
    ::SetBkColor(source.get(), key);
    ::BitBlt(maskDC.get(), 0, 0, size.cx, size.cy, source.get(), 0, 0, SRCCOPY);
    // The copy with its key pixels cleared: mask 1 becomes black, 0 white, then AND.
    ::BitBlt(imageDC.get(), 0, 0, size.cx, size.cy, source.get(), 0, 0, SRCCOPY);
    ::SetTextColor(imageDC.get(), RGB(255, 255, 255));
    ::SetBkColor(imageDC.get(), RGB(0, 0, 0));
    ::BitBlt(imageDC.get(), 0, 0, size.cx, size.cy, maskDC.get(), 0, 0, SRCAND);
    // The target keeps its pixels under the key and is cleared elsewhere, then takes the copy.
    const COLORREF text = ::SetTextColor(dc, RGB(0, 0, 0));
    // A monochrome source is painted in the target's colours: 1 takes the background colour, 0 the
    // text colour. Where the mask is 1, AND with white keeps the target pixel; where it is 0, AND
    // with black clears it. The OR that follows adds the image, which is black under the key, so
    // key pixels show the target and the others the bitmap.
    const COLORREF back = ::SetBkColor(dc, RGB(255, 255, 255));
    ::BitBlt(dc, x, y, size.cx, size.cy, maskDC.get(), 0, 0, SRCAND);
    ::BitBlt(dc, x, y, size.cx, size.cy, imageDC.get(), 0, 0, SRCPAINT);
    ::SetTextColor(dc, text);
    ::SetBkColor(dc, back);
}

// --- keeping list and bar in step -------------------------------------------------------------

void CPloomComposerTitleListCtrl::SyncScrollBar() {
    if (!m_scrollBar.GetSafeHwnd()) return;
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    // Fails when the list has no scroll data of its own; the bar then gets the empty state below.
    const BOOL read = m_list.GetSafeHwnd() && ::GetScrollInfo(m_list.GetSafeHwnd(), SB_VERT, &info);
    if (read && m_list.GetItemCount() > 0 && info.nMax >= 1 && info.nPage != 0) {
        const int view = static_cast<int>(m_list.GetStyle() & LVS_TYPEMASK);
        if (view == LVS_ICON) {
            m_scrollBar.SetRange(info.nMin, info.nMax);
            m_scrollBar.SetThumbLength(static_cast<float>(info.nMax - info.nMin), static_cast<float>(info.nPage));
            CRect first;
            // Icon view scrolls in pixels, so one step is the height of an item.
            if (m_list.GetItemRect(0, &first, LVIR_BOUNDS)) m_scrollBar.SetStepSize(first.Height());
        } else if (view == LVS_REPORT) {
            // The list counts rows from nMin to nMax; the bar's range is their number.
            m_scrollBar.SetRange(info.nMin, info.nMax + 1);
            // With 30 rows and 10 in view the list reports nMin 0, nMax 29 and nPage 10: the range
            // becomes 0 to 30 and the thumb takes 10 of 30.
            m_scrollBar.SetThumbLength(static_cast<float>(info.nMax + 1 - info.nMin), static_cast<float>(info.nPage));
            m_scrollBar.SetStepSize(1);
        }
        // Set after the range, so that the position is measured against the new limits.
        m_scrollBar.SetPos(info.nPos);
    } else {
        // Nothing to scroll: a thumb of 1 in a range of 1 fills the track.
        m_scrollBar.SetRange(0, 1);
        m_scrollBar.SetThumbLength(1.0f, 1.0f);
        m_scrollBar.SetPos(0);
    }
}

void CPloomComposerTitleListCtrl::ScrollListToBar() {
    if (!m_list.GetSafeHwnd()) return;
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    if (!::GetScrollInfo(m_list.GetSafeHwnd(), SB_VERT, &info)) return;
    // Scroll takes a distance, not a position. When both already agree it is 0 and the list stays
    // put, which ends an echo between list and bar.
    const int rows = m_scrollBar.GetPos() - info.nPos;
    const int view = static_cast<int>(m_list.GetStyle() & LVS_TYPEMASK);
    if (view == LVS_ICON) {
        m_list.Scroll(CSize(0, rows));
    } else if (view == LVS_REPORT && m_list.GetItemCount() > 0) {
        CRect first;
        // Report view is scrolled in pixels too: the bar at 12 and the list at 5 give 7 rows, and
        // 7 * 20 is 140. The height is measured on row 0.
        if (m_list.GetItemRect(0, &first, LVIR_BOUNDS)) m_list.Scroll(CSize(0, first.Height() * rows));
    }
}

// --- messages -------------------------------------------------------------------------------

void CPloomComposerTitleListCtrl::OnDestroy() {
    // WM_DESTROY reaches a parent before its children are destroyed, so both windows still exist
    // here.
    if (m_scrollBar.GetSafeHwnd()) m_scrollBar.DestroyWindow();
    if (m_list.GetSafeHwnd()) m_list.DestroyWindow();
    CWnd::OnDestroy();
}

LRESULT CPloomComposerTitleListCtrl::OnListScrolled(WPARAM, LPARAM) {
    SyncScrollBar();
    return 0;
}

LRESULT CPloomComposerTitleListCtrl::OnScrollBarNotify(WPARAM, LPARAM) {
    // The message parameters are not read; the position comes from the bar. The dialog can
    // therefore post this message with zeros to align the list.
    ScrollListToBar();
    return 0;
}

void CPloomComposerTitleListCtrl::OnListItemChanged(NMHDR*, LRESULT* pResult) {
    if (pResult) *pResult = 0;
    int last = -1, count = 0;
    GetSelection(&last, &count);
    // Selecting a row brings several change notices. Those with nothing selected, or with the row
    // reported last, are dropped.
    if (count < 1 || last == m_nLastReported) return;
    // Stored before the send, because the owner's handler runs inside it and may change the
    // selection again.
    m_nLastReported = last;
    if (m_pOwner && ::IsWindow(m_pOwner->GetSafeHwnd()))
        m_pOwner->SendMessage(kMsgTitleListSelChanged, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}
