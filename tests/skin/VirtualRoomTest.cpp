// The room base through a small derived room, as the composer and community rooms use it: the
// shipped "virtual_room.xml" (Skin\ beside this program), its list, scroll bar and notices.
#include "skin/VirtualRoom.h"

#include "core/InterOpFile.h"
#include "platform/gadgetry/GScrollBar.h"
#include "platform/skinplan/Skinplan.h"
#include "skin/BitmapUtils.h"
#include "tests/skin/Pixels.h"
#include "tests/skin/RecordingParent.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <memory>
#include <string>
#include <vector>

// Rectangles in failure messages.
inline void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

using rf::test::Canvas;
using rf::test::CRecordingParent;
using rf::test::PumpMessages;
using rf::test::PumpUntil;

constexpr UINT kRoomWindowId = 1451;
// The list's control id: the message map below matches the list's notifications on it, and the
// room's notices to the owner carry it in wParam.
constexpr UINT kRoomId = 1000;
// The tile without the gap below it; CreateItemBitmap adds kTileRowGap to the height, and the
// spacing cases below count a row of tiles as 90 + 20 = 110.
constexpr SIZE kTileBox = {120, 90};
constexpr SIZE kRowBox = {24, 24};

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    // The backslash is added back because callers append file and folder names directly.
    return std::wstring(path) + L"\\";
}
std::wstring SkinFolder() { return ProgramFolder() + L"Skin\\"; }

// A room as the derived rooms make one: items of its own, freed by its DeleteItem; tile and row
// pictures; names for the list's texts.
class CTestRoom : public CVirtualRoom {
public:
    // The path strings are temporaries; their c_str() pointers hold until the base constructor has
    // returned, not longer.
    CTestRoom(CWnd* pParent, CSkinplan* pStyle, const RECT& rect)
        : CVirtualRoom(pParent, pStyle, (SkinFolder() + L"virtual_room.xml").c_str(), SkinFolder().c_str(),
                       (SkinFolder() + L"Resource.h").c_str(), &rect, kRoomWindowId) {}
    // The items go here and not in the base destructor, because by then a virtual call would no
    // longer reach this class's DeleteItem, and the list of deleted names would be gone.
    ~CTestRoom() override { RemoveAllItems(); }

    // The steps build on each other: CreateRoomList makes the list the next calls use, and the
    // boxes, columns and view mode are in place before CreateList gets the room's client rectangle
    // to lay out.
    BOOL Create(CWnd* pOwner, int viewMode) {
        if (!CreateRoomList(nullptr, nullptr, 0, CRect(), pOwner, kRoomId, 0, nullptr, 0, TRUE)) return FALSE;
        // The callback gets this room as its context, so the room must live as long as the list
        // can ask for pictures.
        GetList()->SetItemCallback(Picture, this);
        SetScrollBar(GetLayoutScrollBar());
        // Relative to the tile: 100 x 62 pixels, which leaves room under it for the name inside
        // the 90 pixels of the box.
        const RECT thumbnail = {10, 8, 110, 70};
        SetItemBoxes(kTileBox, kRowBox, &thumbnail);
        GetList()->InsertColumn(0, L"Name", LVCFMT_LEFT, 240);
        GetList()->InsertColumn(1, L"Kind", LVCFMT_RIGHT, 120);
        SetViewMode(viewMode);
        CRect client;
        GetClientRect(&client);
        CreateList(&client);
        return TRUE;
    }
    // Adds to the rows already there instead of replacing them. An item's pointer goes into both
    // arrays, so a removal has to clear both before the item is freed; the unique_ptr lets go of
    // it at the second one.
    void Fill(const std::vector<CString>& names) {
        for (const CString& name : names) {
            auto item = std::make_unique<RoomItem>();
            item->SetName(name);
            m_allItems.push_back(item.get());
            m_shownItems.push_back(item.release());
        }
        // The list holds no texts of its own here: it is told the number of shown rows and asks
        // for their contents through OnGetDispInfo and Picture.
        SetItemCount(static_cast<int>(m_shownItems.size()));
        RefreshList();
    }
    std::vector<CString> ShownNames() const {
        std::vector<CString> names;
        for (const RoomItem* item : m_shownItems) names.push_back(item->name);
        return names;
    }
    // Feeds the row just found back in as the starting point; -1 starts before row 0, and a
    // negative answer ends the walk. The rows come out in ascending order.
    std::vector<int> SelectedRows() {
        std::vector<int> rows;
        for (int row = GetNextSelected(-1, nullptr); row >= 0; row = GetNextSelected(row, nullptr)) rows.push_back(row);
        return rows;
    }

    // Takes ownership at once, so the item is freed on return, after its name has been copied to
    // the record the tests read. A null item gives FALSE and leaves no record.
    BOOL DeleteItem(RoomItem* pItem) override {
        std::unique_ptr<RoomItem> owned(pItem);
        if (!pItem) return FALSE;
        deleted.push_back(pItem->name);
        return TRUE;
    }
    HBITMAP CreateItemBitmap(int nRow) override;

    std::vector<CString> deleted;

protected:
    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // Static, as the list takes a plain function with a context pointer. The room keeps no handle
    // to the picture it hands out, and FALSE tells the list that there is none.
    static BOOL Picture(int row, HBITMAP* image, void* context) {
        if (!context || !image) return FALSE;
        *image = static_cast<CTestRoom*>(context)->CreateItemBitmap(row);
        return *image != nullptr;
    }
};

// The list sends its notifications to the room as its parent. The text request is answered in this
// class; the other two go to handlers inherited from the room base, which track the selection and
// clicks.
BEGIN_MESSAGE_MAP(CTestRoom, CVirtualRoom)
    ON_NOTIFY(LVN_GETDISPINFOW, kRoomId, OnGetDispInfo)
    ON_NOTIFY(LVN_ITEMCHANGED, kRoomId, OnListItemChanged)
    ON_NOTIFY(NM_CLICK, kRoomId, OnListClick)
END_MESSAGE_MAP()

void CTestRoom::OnGetDispInfo(NMHDR* pNMHDR, LRESULT*) {
    // NMHDR is the first member of NMLVDISPINFOW, which makes the cast valid for this notification
    // code.
    NMLVDISPINFOW* info = reinterpret_cast<NMLVDISPINFOW*>(pNMHDR);
    RoomItem* item = nullptr;
    // The list also asks for things other than text, and those requests stay unanswered. So does
    // one for a row that has no item.
    if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || !GetItem(info->item.iItem, &item, TRUE) || !item)
        return;
    const wchar_t* text = info->item.iSubItem == 0 ? item->name : L"Variation";
    // Cuts a long name to the list's buffer; cchTextMax counts the terminating null as well.
    lstrcpynW(info->item.pszText, text, info->item.cchTextMax);
}

// A tile: a face in the state's colour with a thumbnail and the name below it; a row picture: a
// small square.
HBITMAP CTestRoom::CreateItemBitmap(int nRow) {
    RoomItem* item = nullptr;
    if (!GetItem(nRow, &item, TRUE) || !item) return nullptr;
    // Selection and hover are read from the list at drawing time, so a picture is right just for
    // the moment it is made and has to be asked for again after a change.
    const BOOL selected = (GetList()->GetItemState(nRow, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    const BOOL hover = GetList()->GetItemUnderCursor() == nRow;
    // Any mode but 0 gets the small square, with a selected and a normal colour but no hover
    // colour.
    if (GetViewMode() != 0) return CreateSolidBitmap(selected ? RGB(0x6F, 0xA0, 0xCA) : RGB(0x5B, 0x8D, 0xB8), kRowBox.cx, kRowBox.cy);
    const int cx = kTileBox.cx, cy = kTileBox.cy + kTileRowGap;
    // Selected wins over hover: a selected tile under the cursor keeps the selected colour.
    HBITMAP tile = CreateSolidBitmap(selected ? RGB(0x3F, 0x6F, 0x98) : hover ? RGB(0x44, 0x4B, 0x58) : RGB(0x2A, 0x2F, 0x37), cx, cy);
    if (!tile) return nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    // GDI lets a bitmap be selected into one DC at a time, so the old object is kept and put back
    // before the tile is returned; otherwise the list could not select it.
    HGDIOBJ old = ::SelectObject(dc, tile);
    const RECT& thumb = GetThumbnailRect();
    HBRUSH poster = ::CreateSolidBrush(RGB(0x9A, 0xA1, 0xAC));
    ::FillRect(dc, &thumb, poster);
    ::DeleteObject(poster);
    // The font belongs to the room and is merely borrowed: it is selected out again and not
    // deleted, unlike the brush above.
    HGDIOBJ oldFont = ::SelectObject(dc, m_pFont->GetSafeHandle());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(255, 255, 255));
    // A band 16 pixels high, 2 below the thumbnail: {10, 8, 110, 70} gives {10, 72, 110, 88},
    // still inside the 90 pixels of the box.
    RECT band = {thumb.left, thumb.bottom + 2, thumb.right, thumb.bottom + 18};
    ::DrawTextW(dc, item->name, -1, &band, DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_SINGLELINE);
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return tile;
}

// Compares by character code, so upper case sorts before lower case. The context is unused, and
// the sorting test passes null for it.
int CompareNames(RoomItem* a, RoomItem* b, void*) { return wcscmp(a->name, b->name); }

// Holds the style, the recording owner window and the room. Tests create the room themselves
// through MakeRoom, because view modes differ.
class VirtualRoomTest : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        m_style = std::make_unique<CSkinplan>(SkinFolder().c_str(), (SkinFolder() + L"DefaultStyle.xml").c_str(),
                                              nullptr, nullptr);
        // A null view tag means the style file was not loaded; the test stops here instead of
        // failing later in a room without styles.
        ASSERT_NE(nullptr, m_style->GetViewTag());
        ASSERT_TRUE(m_owner.CreateParent(0, 0, 560, 400));
    }
    void TearDown() override {
        // The room goes while its parent window still exists. The other way round, destroying the
        // owner would take the child window away under the live room object.
        m_room.reset();
        m_owner.DestroyWindow();
        PumpMessages();
    }
    // The default 516 x 330 leaves a list of 500 x 330 beside the 16-pixel bar, the size the
    // spacing numbers rest on. The log is emptied last, so that notices from the creation do not
    // show up in a test.
    void MakeRoom(int viewMode = 0, const RECT& rect = {0, 0, 516, 330}) {
        m_room = std::make_unique<CTestRoom>(&m_owner, m_style.get(), rect);
        ASSERT_TRUE(m_room->GetSafeHwnd());
        ASSERT_TRUE(m_room->Create(&m_owner, viewMode));
        ASSERT_NE(nullptr, m_room->GetScrollBar()) << "the layout's scroll bar";
        PumpMessages();
        m_owner.log.clear();
    }
    // Keeps the codes 2070 to 2099 in the order they arrived and drops whatever else the owner has
    // recorded.
    std::vector<UINT> Notices() const {
        std::vector<UINT> codes;
        for (const auto& r : m_owner.log)
            if (r.message >= 2070 && r.message < 2100) codes.push_back(r.message);
        return codes;
    }
    void PaintList() {
        // RDW_UPDATENOW paints before the call returns; the pump after it delivers what the
        // painting has posted.
        m_room->GetList()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpMessages();
    }

    std::unique_ptr<CSkinplan> m_style;
    CRecordingParent m_owner;
    std::unique_ptr<CTestRoom> m_room;
};

TEST_F(VirtualRoomTest, IconSpacingSpreadsTheTilesOverTheList) {
    MakeRoom();
    struct Case {
        const char* what;
        SIZE box;
        int cx, cy;
        SIZE want;
    };
    // With 500 / 120 there are 4 columns and 20 left, 5 for each: 125. With 330 / 110 there are 3
    // rows and nothing left, so one more row height is shared out: 110 / 3 = 36, giving 146. At
    // 350 the rest of 20 gives 6 each: 116.
    const Case cases[] = {
        {"500 wide: 4 columns, rest 20", {120, 90}, 500, 330, {125, 146}},
        {"480 wide: rest 0 grows by a box", {120, 90}, 480, 330, {150, 146}},
        {"narrower than a box: one column", {120, 90}, 100, 330, {220, 146}},
        {"330 high: 3 rows of 110, rest grows by a row", {120, 90}, 500, 330, {125, 146}},
        {"rest enough on its own", {120, 90}, 500, 350, {125, 116}},
        {"an empty box counts as 1 x 1", {0, 0}, 500, 330, {1, 22}},
        {"a negative box counts as 1 x 1", {-5, -5}, 10, 10, {1, 31}},
    };
    // A box that does not fit counts as one column or row, and the whole size is the rest: 100
    // wide gives 120 + 100 = 220, and 10 high with a row of 1 + 20 gives 21 + 10 = 31.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_room->SetItemBoxes(c.box, kRowBox, nullptr);
        SIZE got = {};
        EXPECT_EQ(&got, m_room->GetIconSpacing(&got, c.cx, c.cy));
        EXPECT_EQ(c.want.cx, got.cx);
        EXPECT_EQ(c.want.cy, got.cy);
    }
    // The room's own list (500 x 330 beside the 16-pixel bar) took the spacing when laid out.
    const DWORD spacing = ListView_GetItemSpacing(m_room->GetList()->GetSafeHwnd(), FALSE);
    // The low word is the horizontal spacing, the high word the vertical. The odd boxes set in the
    // loop are not expected to have changed the list itself.
    EXPECT_EQ(125, LOWORD(spacing));
    EXPECT_EQ(146, HIWORD(spacing));
}

TEST_F(VirtualRoomTest, TheFilterNoticesFollowAChangeOnly) {
    MakeRoom();
    EXPECT_EQ(-1, m_room->SetFilter(-1)) << "the current value";
    EXPECT_TRUE(Notices().empty());

    // SetFilter returns the value it replaces, hence -1 here and 3 for the next change. The
    // refresh is reported before the filter change.
    EXPECT_EQ(-1, m_room->SetFilter(3));
    EXPECT_EQ((std::vector<UINT>{kRoomNoticeRefreshed, kRoomNoticeFilterChanged}), Notices());
    for (const auto& r : m_owner.log) EXPECT_EQ(WPARAM(kRoomId), r.wParam);

    m_owner.log.clear();
    m_room->SetNotifyEnabled(FALSE);
    EXPECT_EQ(3, m_room->SetFilter(4));
    EXPECT_EQ((std::vector<UINT>{kRoomNoticeFilterChanged}), Notices()) << "only 2082 with notices off";
    EXPECT_EQ(4, m_room->GetFilter());
}

TEST_F(VirtualRoomTest, SortingKeepsTheSelectedItemsSelected) {
    MakeRoom();
    m_room->Fill({L"e", L"b", L"d", L"a", L"c"});
    // FALSE as the last argument replaces the selection, TRUE adds to it.
    m_room->SelectRange(0, 0, FALSE);
    m_room->SelectRange(2, 2, TRUE);
    ASSERT_EQ((std::vector<int>{0, 2}), m_room->SelectedRows());

    // The list selects by position, so the selection has to be moved along with the items: e goes
    // from row 0 to 4 and d from row 2 to 3.
    m_room->SortItems(CompareNames, nullptr);
    EXPECT_EQ((std::vector<CString>{L"a", L"b", L"c", L"d", L"e"}), m_room->ShownNames());
    EXPECT_EQ((std::vector<int>{3, 4}), m_room->SelectedRows()) << "d and e, where they went";
}

TEST_F(VirtualRoomTest, SelectRangeClampsToTheRows) {
    MakeRoom();
    m_room->Fill({L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"});
    m_room->SelectRange(0, 1, FALSE);
    // The range lies wholly before row 0, so no row is left of it, yet the call succeeds and still
    // clears the two rows selected above.
    EXPECT_TRUE(m_room->SelectRange(-5, -1, FALSE));
    EXPECT_TRUE(m_room->SelectedRows().empty()) << "cleared, nothing selected";
    m_room->SelectRange(0, 0, FALSE);
    // 2 to 100 is cut to 2 to 9, the last of ten rows; with row 0 kept, nine are selected.
    EXPECT_TRUE(m_room->SelectRange(2, 100, TRUE));
    EXPECT_EQ((std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9}), m_room->SelectedRows());
    // A reversed range is refused before anything is cleared, so the nine rows stay selected
    // although the call does not ask to add.
    EXPECT_FALSE(m_room->SelectRange(5, 4, FALSE));
    EXPECT_EQ(9, m_room->GetSelectedCount());
}

TEST_F(VirtualRoomTest, RemovingARowTakesItsItemOutOfBothArraysBeforeFreeingIt) {
    MakeRoom();
    m_room->Fill({L"a", L"b", L"c"});
    // The valid rows are 0 to 2; these two calls try the nearest row on either side.
    EXPECT_FALSE(m_room->RemoveItem(3));
    EXPECT_FALSE(m_room->RemoveItem(-1));
    ASSERT_TRUE(m_room->RemoveItem(1));
    EXPECT_EQ((std::vector<CString>{L"b"}), m_room->deleted);
    EXPECT_EQ((std::vector<CString>{L"a", L"c"}), m_room->ShownNames());
    EXPECT_EQ(2, m_room->GetItemCount(FALSE));
    EXPECT_EQ(2, m_room->GetItemCount(TRUE));
    RoomItem* item = nullptr;
    // Row 1 is now c: the rows after a removed one move up.
    ASSERT_TRUE(m_room->GetItem(1, &item, TRUE));
    EXPECT_STREQ(L"c", item->name);
    PaintList();   // every row still has a live item to draw

    m_room->SelectRange(0, 1, FALSE);
    m_owner.log.clear();
    // The record still starts with b from the removal above. Two items go, but the owner gets a
    // single refresh notice and not one per item.
    EXPECT_TRUE(m_room->RemoveSelected(0));
    EXPECT_EQ((std::vector<CString>{L"b", L"a", L"c"}), m_room->deleted);
    EXPECT_EQ(0, m_room->GetItemCount(TRUE));
    EXPECT_EQ((std::vector<UINT>{kRoomNoticeRefreshed}), Notices());
}

TEST_F(VirtualRoomTest, AClickAfterASelectionChangeTellsTheOwner) {
    MakeRoom();
    m_room->Fill({L"a", L"b"});
    m_owner.log.clear();
    // A click made by hand, with no mouse: window, control id and code are what the message map
    // routes on. SendMessage returns after the handler, so the log can be checked directly.
    NMHDR click = {m_room->GetList()->GetSafeHwnd(), kRoomId, NM_CLICK};
    m_room->SendMessage(WM_NOTIFY, kRoomId, reinterpret_cast<LPARAM>(&click));
    EXPECT_TRUE(Notices().empty()) << "no selection change before it";

    // The change alone sends the owner nothing; it is remembered until the next click, which
    // reports it.
    m_room->SelectRange(1, 1, FALSE);
    m_room->SendMessage(WM_NOTIFY, kRoomId, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ((std::vector<UINT>{kRoomNoticeSelectionClick}), Notices());
    m_room->SendMessage(WM_NOTIFY, kRoomId, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(1u, Notices().size()) << "consumed by the first click";
}

TEST_F(VirtualRoomTest, TheScrollBarFollowsTheList) {
    MakeRoom();
    CGScrollBar* bar = m_room->GetScrollBar();
    CLibListCtrl* list = m_room->GetList();

    // Everything fits: the whole range with a full thumb at 0, shown unless told to hide.
    m_room->Fill({L"a", L"b", L"c"});
    // Starts at -1, so that the 0 checked below must have been written by GetRange.
    int low = -1, high = -1;
    bar->GetRange(&low, &high);
    EXPECT_EQ(0, low);
    EXPECT_EQ(100, high);
    EXPECT_EQ(0, bar->GetPos());
    EXPECT_TRUE(bar->GetThumbRect().IsRectEmpty()) << "a full thumb is not drawn";
    EXPECT_TRUE(bar->IsWindowVisible());
    // The flag is followed by a refresh, and it is after that refresh that the bar is expected to
    // be gone.
    m_room->SetHideScrollBarWhenFits(TRUE);
    m_room->RefreshList();
    EXPECT_FALSE(bar->IsWindowVisible());
    m_room->SetHideScrollBarWhenFits(FALSE);

    // Ten rows of tiles: the range is the view's height, the thumb the window's share of it.
    std::vector<CString> names;
    for (int i = 0; i < 40; ++i) names.push_back(CString(L"Item ") + CString(std::to_wstring(i).c_str()));
    // These 40 come on top of the three rows already there.
    m_room->Fill(names);
    CRect view, window;
    ASSERT_TRUE(list->GetViewRect(&view));
    list->GetWindowRect(&window);
    ASSERT_GT(view.Height(), window.Height());
    bar->GetRange(&low, &high);
    EXPECT_EQ(0, low);
    EXPECT_EQ(view.Height(), high);
    EXPECT_EQ(0, bar->GetPos());
    EXPECT_TRUE(bar->IsWindowVisible());
    const int area = bar->GetTrackRect().Height();
    const int thumb = bar->GetThumbRect().Height();
    // The thumb is the window's share of the view, applied to the track, but at least 33 pixels
    // high; 1.5 pixels are allowed for rounding.
    EXPECT_NEAR(std::max(33.0, area * double(window.Height()) / view.Height()), thumb, 1.5);

    // The list scrolls (keys, wheel, code): its next paint brings the bar along.
    list->EnsureVisible(39, FALSE);
    PaintList();
    ASSERT_TRUE(list->GetViewRect(&view));
    // In icon view a scrolled list reports a negative top for its view, so the bar's position is
    // that value with its sign turned.
    ASSERT_LT(view.top, 0);
    EXPECT_TRUE(PumpUntil([&] { return bar->GetPos() == -view.top; })) << bar->GetPos() << " vs " << -view.top;

    // The user moves the bar: the list follows it.
    bar->SetPos(146);
    m_room->SendMessage(WM_GSCROLL_NOTIFY, bar->GetDlgCtrlID(), 0);
    ASSERT_TRUE(list->GetViewRect(&view));
    EXPECT_EQ(-146, view.top);
}

TEST_F(VirtualRoomTest, ReportViewScrollsByTheRows) {
    MakeRoom(1);
    std::vector<CString> names;
    for (int i = 0; i < 60; ++i) names.push_back(CString(L"Row ") + CString(std::to_wstring(i).c_str()));
    m_room->Fill(names);
    CGScrollBar* bar = m_room->GetScrollBar();
    CLibListCtrl* list = m_room->GetList();
    int low = -1, high = -1;
    bar->GetRange(&low, &high);
    CRect first;
    // The row height depends on the font, so it is measured and not written as a number.
    ASSERT_TRUE(list->GetItemRect(0, &first, LVIR_BOUNDS));
    EXPECT_GE(high, 60 * first.Height()) << "all rows and the header";
    EXPECT_EQ(0, bar->GetPos());

    // Report view scrolls by whole rows, so the position is a multiple of the row height: ten
    // heights put row 10 at the top. After the next paint the bar must show the same position
    // again.
    bar->SetPos(10 * first.Height());
    m_room->SendMessage(WM_GSCROLL_NOTIFY, bar->GetDlgCtrlID(), 0);
    EXPECT_EQ(10, ListView_GetTopIndex(list->GetSafeHwnd()));
    PaintList();
    EXPECT_TRUE(PumpUntil([&] { return bar->GetPos() == 10 * first.Height(); })) << bar->GetPos();
}

TEST_F(VirtualRoomTest, MovingTheRoomLaysItsListAndBarOutAgain) {
    MakeRoom();
    m_room->MoveWindow(CRect(20, 10, 420, 310), TRUE);
    PumpMessages();
    CRect list, bar;
    m_room->GetList()->GetWindowRect(&list);
    m_room->GetScrollBar()->GetWindowRect(&bar);
    m_room->ScreenToClient(&list);
    m_room->ScreenToClient(&bar);
    CRgn region;
    // GetWindowRgn copies into a region that must already exist, hence the empty one.
    region.CreateRectRgn(0, 0, 0, 0);
    ::GetWindowRgn(m_room->GetList()->GetSafeHwnd(), region);
    CRect shown;
    ::GetRgnBox(region, &shown);
    // The room is now 400 x 300; less the 16-pixel bar, 384 are left for the list. The size is
    // taken from the window region, the part of the list that shows, and the corner from the
    // window itself.
    EXPECT_EQ(CRect(0, 0, 384, 300), CRect(list.TopLeft(), shown.Size()));
    EXPECT_EQ(CRect(384, 0, 400, 300), bar);
}

TEST(RoomLayoutPath, TheGivenFileElseTheSkinFolderElseBesideTheProgram) {
    rf::test::ScratchFolder scratch;
    const std::wstring given = scratch / L"my_room.xml";
    ASSERT_TRUE(rf::test::WriteUtf16(given, L"<view/>"));
    // The folder is created but stays empty: the path is expected to be built from it without the
    // layout file being there.
    const std::wstring skin = scratch / L"skin";
    ::CreateDirectoryW(skin.c_str(), nullptr);
    // The first cut removes the program's name, the second its folder, so C:\a\bin\t.exe gives
    // C:\a, and Skinpack is looked for there.
    wchar_t parent[MAX_PATH];
    ::GetModuleFileNameW(nullptr, parent, MAX_PATH);
    ::PathRemoveFileSpecW(parent);
    ::PathRemoveFileSpecW(parent);
    const std::wstring beside = std::wstring(parent) + L"\\Skinpack\\virtual_room.xml";

    struct Case {
        const char* what;
        const wchar_t* path;
        const wchar_t* interOpFolder;   // null: no InterOp reader
        std::wstring want;
    };
    const std::wstring missing = scratch / L"missing";
    const std::wstring nope = scratch / L"nope.xml";
    const Case cases[] = {
        {"an existing file", given.c_str(), skin.c_str(), given},
        {"a missing file, the skin folder", nope.c_str(), skin.c_str(), skin + L"\\virtual_room.xml"},
        {"no path, the skin folder", L"", skin.c_str(), skin + L"\\virtual_room.xml"},
        {"a missing skin folder", nullptr, missing.c_str(), beside},
        {"no InterOp reader", nullptr, nullptr, beside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CInterOpFile> reader;
        if (c.interOpFolder) {
            const std::wstring file = scratch / L"interop.ini";
            ASSERT_TRUE(rf::test::WriteUtf16(file, std::wstring(L"SkinFolder=") + c.interOpFolder + L"\n"));
            reader = std::make_unique<CInterOpFile>(file.c_str());
        }
        // The global borrows the reader for this one call and is cleared before the reader is
        // destroyed at the end of the round.
        g_pInterOpFile = reader.get();
        const CString got = CVirtualRoom::ResolveRoomLayoutPath(c.path);
        g_pInterOpFile = nullptr;
        EXPECT_STREQ(c.want.c_str(), got);
    }
}

// What a window shows as PNG: RF_SCREENSHOT_DIR\name, or %TEMP%\name.
void SaveWindowPng(HWND wnd, const wchar_t* name) {
    CRect rect;
    ::GetClientRect(wnd, &rect);
    const int w = rect.Width(), h = rect.Height();
    HDC source = ::GetDC(wnd);
    Canvas shot(w, h, std::vector<DWORD>(size_t(w) * h, 0));
    ::BitBlt(shot.dc(), 0, 0, w, h, source, 0, 0, SRCCOPY);
    ::ReleaseDC(wnd, source);
    ::GdiFlush();
    // GDI may hold drawing back in a batch, hence the flush above before the pixels are read from
    // memory.
    std::vector<DWORD> pixels = shot.Pixels();
    // The copied pixels carry no usable alpha, so they are made opaque; otherwise the PNG could
    // look empty.
    for (DWORD& pixel : pixels) pixel |= 0xFF000000;
    wchar_t path[MAX_PATH];
    // The call returns 0 when the variable is not set, and the temporary folder is used instead.
    if (!::GetEnvironmentVariableW(L"RF_SCREENSHOT_DIR", path, MAX_PATH)) ::GetTempPathW(MAX_PATH, path);
    ::PathAppendW(path, name);
    ASSERT_TRUE(rf::test::WritePngPixels(path, w, h, pixels));
    printf("screenshot: %ls\n", path);
}

// Not part of the suite: what a room looks like in icon and in report view, for a person to see.
//   rooms_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
TEST_F(VirtualRoomTest, DISABLED_SaveScreenshotsOfARoom) {
    std::vector<CString> names;
    for (int i = 0; i < 14; ++i) names.push_back(CString(L"Variation ") + CString(std::to_wstring(i + 1).c_str()));
    MakeRoom(0);
    m_room->Fill(names);
    m_room->SelectRange(1, 1, FALSE);
    m_owner.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessages();
    SaveWindowPng(m_room->GetSafeHwnd(), L"room_icons.png");

    // Without this, MakeRoom would build the second room before its assignment freed the first,
    // and both would be children of the owner at once.
    m_room.reset();
    MakeRoom(1);
    m_room->Fill(names);
    m_room->SelectRange(2, 3, FALSE);
    m_room->SelectRange(6, 6, TRUE);
    m_room->GetList()->SetSortArrow(0, TRUE);
    m_owner.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    PumpMessages();
    SaveWindowPng(m_room->GetSafeHwnd(), L"room_report.png");
}

}  // namespace
