// The library list control: what it asks its owner for, what it paints, and what it tells its
// parent. The parent is a window of the layer, so the list's notifications come back to it as
// reflected messages, as in a room.
#include "skin/LibListCtrl.h"

#include "skin/BitmapUtils.h"
#include "tests/skin/Pixels.h"
#include "tests/skin/RecordingParent.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using rf::test::Canvas;
using rf::test::CRecordingParent;
using rf::test::Hex;
using rf::test::Near;
using rf::test::PumpMessages;
using rf::test::PumpUntil;

constexpr UINT kListId = 1000;
constexpr COLORREF kBackground = RGB(0x80, 0x80, 0x80);
constexpr SIZE kTile = {100, 80};

// Remembers which items it was asked for; pictures are solid tiles.
struct Pictures {
    // In the order of the calls, which shows the direction in which items are drawn as well as
    // which ones.
    std::vector<int> asked;
    BOOL answer = TRUE;
    // The callback is a plain function, so the object comes back through the context pointer given
    // to SetItemCallback. It must live as long as the list can paint.
    static BOOL Make(int item, HBITMAP* image, void* context) {
        auto* self = static_cast<Pictures*>(context);
        self->asked.push_back(item);
        if (!self->answer) return FALSE;
        *image = CreateSolidBitmap(RGB(0x20, 0x60, 0xA0), kTile.cx, kTile.cy);
        return *image != nullptr;
    }
};

// COLORREF keeps blue in the high colour byte and red in the low one; canvas pixels are the other
// way round, so the channels are swapped here.
DWORD Argb(COLORREF c) { return 0xFF000000 | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// src over dst with a constant alpha, channel by channel, as the row tint blends.
DWORD Blend(COLORREF src, COLORREF dst, int alpha) {
    // Alpha 255 gives src and 0 gives dst. The division truncates, so a painted pixel may differ
    // slightly and is compared with a tolerance.
    auto mix = [&](int s, int d) { return (s * alpha + d * (255 - alpha)) / 255; };
    return Argb(RGB(mix(GetRValue(src), GetRValue(dst)), mix(GetGValue(src), GetGValue(dst)),
                    mix(GetBValue(src), GetBValue(dst))));
}

class LibListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_parent.CreateParent(0, 0, 460, 360)); }
    // The list window goes first, while the pictures and the image list it uses still exist: as
    // members declared after m_list they are destroyed before it. Pumping afterwards clears posted
    // messages, so that none reaches the next test.
    void TearDown() override {
        m_list.DestroyWindow();
        m_parent.DestroyWindow();
        PumpMessages();
    }

    // A list of count items in the given view, with its pictures and a grey background.
    void MakeList(DWORD view, int count) {
        // With LVS_OWNERDATA the list stores only a count, so everything shown has to be asked
        // for. LVS_SHAREIMAGELISTS keeps the list view from destroying m_images, which the fixture
        // owns.
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_OWNERDATA | LVS_AUTOARRANGE | LVS_SHAREIMAGELISTS | view,
                                  CRect(0, 0, 400, 300), &m_parent, kListId, FALSE));
        // Created with no pictures: the list view only takes its icon size from it for the layout.
        ASSERT_TRUE(m_images.Create(kTile.cx, kTile.cy, ILC_COLOR24, 0, 1));
        m_list.SetImageList(&m_images, LVSIL_NORMAL);
        m_list.SetItemRect(CRect(0, 0, kTile.cx, kTile.cy), FALSE);
        m_list.SetItemRect(CRect(0, 0, 24, 24), TRUE);
        // Needed for the picture tests, since a paint without a background bitmap asks for no
        // pictures.
        m_list.SetBkBitmap(CreateSolidBitmap(kBackground, 32, 32));
        m_list.SetItemCallback(Pictures::Make, &m_pictures);
        if (view == LVS_REPORT) m_list.InsertColumn(0, L"Name", LVCFMT_LEFT, 300);
        // Comes last, so that the callback, sizes and background are in place when the list first
        // has items to show.
        m_list.SetItemCountEx(count, 0);
    }
    // RDW_UPDATENOW paints before the call returns; the pump then delivers what the paint posted
    // to the parent.
    void Paint() {
        m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpMessages();
    }
    // A message of that number waiting in the parent's queue (posted, not yet handled).
    bool Queued(UINT message) {
        // PM_NOREMOVE leaves the message in the queue, so a later pump still delivers it.
        MSG msg;
        return ::PeekMessageW(&msg, m_parent.GetSafeHwnd(), message, message, PM_NOREMOVE) != FALSE;
    }

    CRecordingParent m_parent;
    CLibListCtrl m_list;
    CImageList m_images;
    Pictures m_pictures;
};

TEST_F(LibListCtrlTest, PicturesAreAskedOnlyForItemsThatExist) {
    MakeList(LVS_ICON, 5);
    Paint();
    // Fatal on purpose: max_element of an empty vector gives the end iterator, which must not be
    // dereferenced.
    ASSERT_FALSE(m_pictures.asked.empty()) << "the paint asked for no picture";
    EXPECT_LT(*std::max_element(m_pictures.asked.begin(), m_pictures.asked.end()), 5);

    // A range past the end stops at the last item, walked from the last down.
    Canvas canvas(400, 300, std::vector<DWORD>(400 * 300, 0));
    m_pictures.asked.clear();
    EXPECT_TRUE(m_list.DrawItems(2, 100, canvas.dc()));
    EXPECT_EQ((std::vector<int>{4, 3, 2}), m_pictures.asked);

    // Three refusals follow: a reversed range, painting switched off, and no callback. Painting is
    // switched on again before the third, so each has a single reason. None of them may ask for a
    // picture.
    m_pictures.asked.clear();
    EXPECT_FALSE(m_list.DrawItems(3, 1, canvas.dc()));
    m_list.SetRedraw(FALSE);
    EXPECT_FALSE(m_list.DrawItems(0, 4, canvas.dc()));
    m_list.SetRedraw(TRUE);
    m_list.SetItemCallback(nullptr, nullptr);
    EXPECT_FALSE(m_list.DrawItems(0, 4, canvas.dc()));
    EXPECT_TRUE(m_pictures.asked.empty());
}

TEST_F(LibListCtrlTest, SelectedReportRowsShareOneFrameAndTheTint) {
    MakeList(LVS_REPORT, 7);
    m_pictures.answer = FALSE;   // report rows are painted without a picture too
    // Rows 2 and 3 form a run and row 5 stands alone, with row 4 unselected between them to
    // separate the two frames.
    for (int row : {2, 3, 5}) m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    Canvas canvas(400, 300, std::vector<DWORD>(400 * 300, 0));
    // Both ends of the range are included: 0 to 6 are all seven rows.
    ASSERT_TRUE(m_list.DrawItems(0, 6, canvas.dc()));
    ::GdiFlush();

    // The tint lies over the frame as well, so the frame colour to expect is itself a blend and
    // not kFrameColour.
    const DWORD frame = Blend(CLibListCtrl::kTintColour, CLibListCtrl::kFrameColour, CLibListCtrl::kTintAlpha);
    const DWORD tinted = Blend(CLibListCtrl::kTintColour, kBackground, CLibListCtrl::kTintAlpha);
    const DWORD plain = Argb(kBackground);
    auto look = [&](int x, int y) {
        // GDI drawing does not keep the alpha byte meaningful, so it is forced to opaque before
        // comparing.
        const DWORD p = canvas.At(x, y) | 0xFF000000;
        // Blended colours may be off by 2 from rounding. The untouched background is compared
        // exactly, so even a faint tint on an unselected row would read as other.
        return Near(frame, p, 2) ? "frame" : Near(tinted, p, 2) ? "tinted" : Near(plain, p, 0) ? "plain" : "other";
    };
    CRect b[7];
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(m_list.GetItemRect(i, &b[i], LVIR_BOUNDS));
    // 40 pixels in from the left, clear of the vertical frame edges, so a top or bottom sample
    // sees only the horizontal line.
    const int x = b[2].left + 40;
    struct Case {
        const char* what;
        int px, py;
        const char* want;
    };
    // The bottom and right of a rectangle are exclusive, so the last painted line is at bottom -
    // 1. Where rows 2 and 3 meet there must be tint and no frame line, which is what makes the run
    // share one frame.
    const Case cases[] = {
        {"row 2 top edge", x, b[2].top, "frame"},
        {"row 2 inside", x, b[2].top + 3, "tinted"},
        {"row 2 bottom, inside the run", x, b[2].bottom - 1, "tinted"},
        {"row 3 top, inside the run", x, b[3].top, "tinted"},
        {"row 3 bottom edge", x, b[3].bottom - 1, "frame"},
        {"row 2 left edge", b[2].left, b[2].top + 5, "frame"},
        {"row 3 right edge", b[3].right - 1, b[3].top + 5, "frame"},
        {"row 5 alone: top", x, b[5].top, "frame"},
        {"row 5 alone: bottom", x, b[5].bottom - 1, "frame"},
        {"row 4 not selected", x, b[4].top + 3, "plain"},
        {"row 1 not selected, next to the run", x, b[1].bottom - 1, "plain"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.want, look(c.px, c.py)) << c.what << " at " << c.px << "," << c.py;
}

TEST_F(LibListCtrlTest, SelectionChangesArePostedForRealItemsOnly) {
    MakeList(LVS_ICON, 6);
    Paint();
    struct Case {
        const char* what;
        int item;
        UINT oldState, newState;
        bool posted;
    };
    // What counts is a change of the LVIS_SELECTED bit on a single item. Item -1 stands for all
    // items of an owner-data list, and a moved focus leaves the bit as it was.
    const Case cases[] = {
        {"item 3 selected", 3, 0, LVIS_SELECTED, true},
        {"item 3 deselected", 3, LVIS_SELECTED, 0, true},
        {"every item (-1)", -1, 0, LVIS_SELECTED, false},
        {"only the focus moved", 2, 0, LVIS_FOCUSED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_parent.log.clear();
        NMLISTVIEW change = {};
        change.hdr = {m_list.GetSafeHwnd(), kListId, LVN_ITEMCHANGED};
        change.iItem = c.item;
        change.uChanged = LVIF_STATE;
        change.uOldState = c.oldState;
        change.uNewState = c.newState;
        // Sent to the parent, as the list view itself would do. The parent reflects it to the
        // list, and the list then posts its own message back.
        m_parent.SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&change));
        // In the queue but not yet in the log means posted. A sent message would have been logged
        // already and would not be waiting here.
        EXPECT_EQ(c.posted, Queued(kMsgLibListSelectionChanged)) << "posted, not sent";
        EXPECT_EQ(0, m_parent.Count(kMsgLibListSelectionChanged));
        PumpMessages();
        const auto got = m_parent.Of({kMsgLibListSelectionChanged});
        ASSERT_EQ(c.posted ? 1u : 0u, got.size());
        // Only the two cases for item 3 are posted, so wParam, which carries the item, can be
        // compared with a constant.
        if (c.posted) {
            EXPECT_EQ(WPARAM(3), got[0].wParam);
        }
        EXPECT_EQ(1, m_parent.NotifyCount(LVN_ITEMCHANGED)) << "the parent still gets the notification";
    }

    // The list view's own notice of a real selection takes the same road.
    m_parent.log.clear();
    m_list.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
    PumpMessages();
    const auto got = m_parent.Of({kMsgLibListSelectionChanged});
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(WPARAM(4), got[0].wParam);
}

TEST_F(LibListCtrlTest, AWheelScrollIsReportedByTheNextPaint) {
    // Enough items to overflow the 300-pixel height; with fewer the wheel would have nothing to
    // scroll.
    MakeList(LVS_ICON, 60);
    Paint();
    // The first paint makes a report of its own. It is waited for and cleared, so that it is not
    // counted as the wheel's.
    ASSERT_TRUE(PumpUntil([&] { return m_parent.Count(kMsgLibListScrolled) > 0; }));
    m_parent.log.clear();

    CRect before;
    ASSERT_TRUE(m_list.GetViewRect(&before));
    POINT inside = {100, 100};
    // The wheel message carries screen coordinates, unlike the button messages.
    m_list.ClientToScreen(&inside);
    // With painting off the list view paints nothing while it scrolls: what is reported then
    // comes from the scroll itself.
    m_list.SetRedraw(FALSE);
    // A negative delta turns the wheel towards the user and moves the content up, so the top of
    // the view rectangle gets smaller.
    m_list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(inside.x, inside.y));
    CRect after;
    ASSERT_TRUE(m_list.GetViewRect(&after));
    ASSERT_LT(after.top, before.top) << "the wheel did not scroll the list";
    PumpMessages();
    EXPECT_EQ(0, m_parent.Count(kMsgLibListScrolled)) << "the scroll itself reports nothing";

    m_list.SetRedraw(TRUE);
    Paint();
    const auto got = m_parent.Of({kMsgLibListScrolled});
    // Exactly one report however far the list moved. wParam is the address of the list object, so
    // a parent with several lists can tell them apart.
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(reinterpret_cast<WPARAM>(&m_list), got[0].wParam);

    // A paint with nothing scrolled reports nothing.
    m_parent.log.clear();
    Paint();
    EXPECT_EQ(0, m_parent.Count(kMsgLibListScrolled));
}

TEST_F(LibListCtrlTest, ColumnsCannotBeResized) {
    MakeList(LVS_REPORT, 3);
    HWND header = ListView_GetHeader(m_list.GetSafeHwnd());
    ASSERT_NE(nullptr, header);
    struct Case {
        UINT code;
        LRESULT result;
        bool columnClick;   // what the list view makes of a caption click
    };
    // A result of 1 refuses the drag or the divider double click. Both the wide and the ANSI codes
    // are covered, since a header may send either. The item click must pass with 0, or the list
    // view would never turn it into LVN_COLUMNCLICK.
    const Case cases[] = {
        {HDN_BEGINTRACKW, 1, false},
        {HDN_BEGINTRACKA, 1, false},
        {HDN_DIVIDERDBLCLICKW, 1, false},
        {HDN_DIVIDERDBLCLICKA, 1, false},
        {HDN_ITEMCLICKW, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        m_parent.log.clear();
        NMHEADERW notice = {};
        notice.hdr = {header, static_cast<UINT_PTR>(::GetDlgCtrlID(header)), c.code};
        notice.iItem = 0;
        notice.iButton = 0;
        // Sent to the list and not to m_parent, because the header's parent is the list view.
        EXPECT_EQ(c.result, m_list.SendMessage(WM_NOTIFY, notice.hdr.idFrom, reinterpret_cast<LPARAM>(&notice)));
        EXPECT_EQ(c.columnClick ? 1 : 0, m_parent.NotifyCount(LVN_COLUMNCLICK));
    }
    EXPECT_EQ(300, m_list.GetColumnWidth(0));
}

TEST_F(LibListCtrlTest, ADoubleClickIsReportedOnItsSecondRelease) {
    MakeList(LVS_ICON, 4);
    Paint();
    CRect item;
    ASSERT_TRUE(m_list.GetItemRect(0, &item, LVIR_ICON));
    // The centre of the first icon, so the clicks hit an item and not the empty space around it.
    const LPARAM at = MAKELPARAM(item.CenterPoint().x, item.CenterPoint().y);
    m_parent.log.clear();
    // Queued, as the system delivers a double click: down, up, double click, up.
    HWND list = m_list.GetSafeHwnd();
    ::PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(list, WM_LBUTTONUP, 0, at);
    ::PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::PostMessageW(list, WM_LBUTTONUP, 0, at);
    // Both releases have to arrive before the order is checked; the double click lies between
    // them.
    ASSERT_TRUE(PumpUntil([&] { return m_parent.Count(kMsgLibListButtonUp) >= 2; }));
    PumpMessages();

    std::vector<UINT> order;
    for (const auto& r : m_parent.Of({kMsgLibListButtonUp, kMsgLibListDoubleClick})) order.push_back(r.message);
    // The double click is held back until the second release and then reported before it. A
    // handler therefore runs with the button already up.
    EXPECT_EQ((std::vector<UINT>{kMsgLibListButtonUp, kMsgLibListDoubleClick, kMsgLibListButtonUp}), order);
    // The parent hears of a double click only through kMsgLibListDoubleClick. Getting NM_DBLCLK as
    // well would make it act twice.
    EXPECT_EQ(0, m_parent.NotifyCount(NM_DBLCLK));
    EXPECT_EQ(nullptr, ::GetCapture()) << "the release gives the capture back";
}

TEST_F(LibListCtrlTest, WithoutBackgroundNothingIsPainted) {
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_OWNERDATA | LVS_ICON, CRect(0, 0, 400, 300), &m_parent,
                              kListId, FALSE));
    // Callback and items are both set, so the background bitmap is the one thing lacking compared
    // with MakeList.
    m_list.SetItemCallback(Pictures::Make, &m_pictures);
    m_list.SetItemCountEx(3, 0);
    Paint();
    EXPECT_TRUE(m_pictures.asked.empty());
}

TEST_F(LibListCtrlTest, TheWindowShowsExactlyTheRequestedRectangle) {
    MakeList(LVS_ICON, 60);
    Paint();
    // The window is wider by the system bar, which lies outside the window region.
    CRect window;
    m_list.GetWindowRect(&window);
    // The extra width keeps the system scroll bar in the window but beyond the 400 pixels asked
    // for, where the region hides it.
    EXPECT_EQ(400 + ::GetSystemMetrics(SM_CXVSCROLL), window.Width());
    CRgn region;
    // GetWindowRgn copies into an existing region, so an empty one has to be created first.
    region.CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(SIMPLEREGION, ::GetWindowRgn(m_list.GetSafeHwnd(), region));
    CRect box;
    ::GetRgnBox(region, &box);
    EXPECT_EQ(CRect(0, 0, 400, 300), box);

    m_list.MoveWindow(CRect(10, 10, 310, 210), TRUE);
    ASSERT_EQ(SIMPLEREGION, ::GetWindowRgn(m_list.GetSafeHwnd(), region));
    ::GetRgnBox(region, &box);
    // The region is in window coordinates. After the move its box starts at (0, 0) again, not at
    // (10, 10), and has the new 300 x 200 size; a region left from before would still be 400 x
    // 300.
    EXPECT_EQ(CRect(0, 0, 300, 200), box);
}

TEST_F(LibListCtrlTest, TheSortArrowTakesOverTheHeaderInReportView) {
    MakeList(LVS_ICON, 3);
    // In icon view the call only records the direction, and no header is taken over.
    m_list.SetSortArrow(0, FALSE);
    EXPECT_FALSE(m_list.IsSortAscending());
    EXPECT_EQ(nullptr, m_list.GetSkinnedHeader().GetSafeHwnd()) << "icon view keeps the system header";

    // The whole type mask is cleared before the new view is set, so no bits of the earlier view
    // remain.
    m_list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    m_list.InsertColumn(0, L"Name", LVCFMT_LEFT, 200);
    // Called again now that the list is in report view and has a column: it is this call that
    // attaches the skinned header to the list view's own header window.
    m_list.SetSortArrow(0, TRUE);
    EXPECT_TRUE(m_list.IsSortAscending());
    HWND header = ListView_GetHeader(m_list.GetSafeHwnd());
    EXPECT_EQ(header, m_list.GetSkinnedHeader().GetSafeHwnd());
    EXPECT_EQ(0, m_list.GetSkinnedHeader().GetSortColumn());

    // The header paints its own face, through the list's reflected owner-draw message.
    ::RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    PumpMessages();
    CRect caption;
    Header_GetItemRect(header, 0, &caption);
    HDC dc = ::GetDC(header);
    // Sampled near the top left corner of the caption, inside its edge and above the text, so the
    // plain face colour is read.
    const COLORREF face = ::GetPixel(dc, caption.left + 3, caption.top + 2);
    ::ReleaseDC(header, dc);
    // Compared as text, so a failure prints both colours in hex.
    EXPECT_EQ(Hex(Argb(CGHeaderCtrl::kFaceColour)), Hex(Argb(face)));
}

}  // namespace
