// The library list control of the song title list: which items it asks its owner for, what it
// paints into a memory DC, and what it refuses and reports. The parent is a hidden window of the
// layer, so the list's notifications come back to it as reflected messages, as in the title list.
#include "audio/PLCliblistctrl.h"

#include "skin/BitmapUtils.h"
#include "tests/audio/SongListFixture.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

namespace {

using rf::test::Argb;
using rf::test::Blend;
using rf::test::Surface;
using rf::test::Hex;
using rf::test::Near;
using rf::test::PumpMessages;

constexpr UINT kListId = 3955;
// The list background, the item pictures and the expected "plain" pixels all use this one colour,
// so an unselected row without text is flat. Whatever differs from it was painted by the control.
constexpr COLORREF kBackground = RGB(0x50, 0x50, 0x50);
const CSize kListSize(280, 100);
constexpr int kRowHeight = 20;

// Remembers which items it was asked for; pictures are 1 x 20 in the background's colour.
struct Pictures {
    // Holds the item numbers in call order, repeats included. Tests compare the whole vector, so
    // clear it before a second DrawItem.
    std::vector<int> asked;
    // Matches the control's callback signature: the context given to SetItemCallback comes back
    // here as the Pictures object. The result is FALSE only when GDI could not create the bitmap.
    static BOOL Make(int item, HBITMAP* picture, void* context) {
        auto* self = static_cast<Pictures*>(context);
        self->asked.push_back(item);
        *picture = CreateSolidBitmap(kBackground, 1, kRowHeight);
        return *picture != nullptr;
    }
};

class PLCliblistctrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_parent.CreateHidden(400, 300));
        // LVS_SHAREIMAGELISTS keeps the list view from destroying the image list with its window.
        // m_images therefore stays the owner and frees it in its own destructor.
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHAREIMAGELISTS,
                                  CRect(CPoint(0, 0), kListSize), &m_parent, kListId, FALSE));
        // Rows of 20 pixels, as the title list has them (the list view adds one to the images).
        ASSERT_TRUE(m_images.Create(1, kRowHeight - 1, ILC_COLOR24, 0, 1));
        m_list.SetImageList(&m_images, LVSIL_SMALL);
        const CRect box(0, 0, 1, kRowHeight);
        m_list.SetItemRect(&box, TRUE);
        m_list.SetBkBitmap(CreateSolidBitmap(kBackground, 32, 32));
        m_list.InsertColumn(0, L"Title", LVCFMT_LEFT, kListSize.cx);
    }
    // The child goes before its parent, and both go before the fixture's members, so no window is
    // left when m_records and m_images are freed. The pump at the end takes what the test left in
    // the thread's queue.
    void TearDown() override {
        m_list.DestroyWindow();
        m_parent.DestroyWindow();
        PumpMessages();
    }

    // Rows with the given texts at the end; each row's data points to its record.
    void AddRows(const std::vector<const wchar_t*>& texts) {
        for (const wchar_t* text : texts) {
            // The current count is the index behind the last row, so repeated calls append. With 3
            // rows present the next one gets index 3, and the assertion below holds the control to
            // that.
            const int index = m_list.GetItemCount();
            // The first value is the flag that FlaggedRowsAreBoldAndADisabledListUsesItsOwnColour
            // sets to 1; the third is the row number.
            m_records.push_back({0, 0, index});
            ASSERT_EQ(index, m_list.InsertItem(index, text));
            // The list keeps a bare pointer into m_records. A deque's push_back leaves references
            // to existing elements valid, whereas a vector could move them and leave the earlier
            // rows' data dangling.
            m_list.SetItemData(index, reinterpret_cast<DWORD_PTR>(m_records.back().data()));
        }
    }
    // Empty texts leave no ink, so the pixel checks on such rows see only background, frame and
    // wash.
    void AddRows(int count) { AddRows(std::vector<const wchar_t*>(static_cast<size_t>(count), L"")); }
    void Paint() {
        // Sent straight to the window procedure, so the paint code runs before this returns, even
        // when nothing is invalid and Windows would not have generated a WM_PAINT.
        m_list.SendMessage(WM_PAINT);
    }

    rf::test::CHiddenParent m_parent;
    CPLCliblistctrl m_list;
    CImageList m_images;
    Pictures m_pictures;
    std::deque<std::array<INT32, 3>> m_records;   // stays in place as it grows
};

TEST_F(PLCliblistctrlTest, WindowIsWidenedAndCutBackToTheRequestedWidth) {
    // The system bar lives in the strip the region cuts off.
    CRect window;
    m_list.GetWindowRect(&window);
    EXPECT_GT(window.Width(), kListSize.cx);
    EXPECT_EQ(kListSize.cy, window.Height());
    CRect box;
    // GetWindowRgnBox returns ERROR for a window without a region, so this also proves that one is
    // set. The box is relative to the window's own corner, not to the parent.
    ASSERT_NE(ERROR, ::GetWindowRgnBox(m_list.GetSafeHwnd(), &box));
    EXPECT_EQ(CRect(CPoint(0, 0), kListSize), box);

    m_list.MoveList(10, 20, 150, 60, TRUE);
    m_list.GetWindowRect(&window);
    m_parent.ScreenToClient(&window);
    EXPECT_EQ(CPoint(10, 20), window.TopLeft());
    EXPECT_GT(window.Width(), 150);
    ASSERT_NE(ERROR, ::GetWindowRgnBox(m_list.GetSafeHwnd(), &box));
    // The list now sits at (10, 20), yet the region still starts at (0, 0), because region
    // coordinates move with the window. Only the width and height follow the new request.
    EXPECT_EQ(CRect(0, 0, 150, 60), box);

    CPLCliblistctrl orphan;
    EXPECT_FALSE(orphan.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 10, 10), nullptr, kListId, FALSE))
        << "a child list without parent";
    EXPECT_EQ(nullptr, orphan.GetSafeHwnd());
}

TEST_F(PLCliblistctrlTest, PicturesAreAskedOnlyForItemsThatExistAndShow) {
    AddRows(3);
    Surface canvas(kListSize.cx, kListSize.cy);
    // The two refused calls, here and with first 5 and last 2, must return before any picture is
    // made; the empty vector below checks both together.
    EXPECT_FALSE(m_list.DrawItem(0, 2, canvas.dc())) << "no callback yet";
    m_list.SetItemCallback(Pictures::Make, &m_pictures);
    EXPECT_FALSE(m_list.DrawItem(5, 2, canvas.dc())) << "last before first";
    EXPECT_TRUE(m_pictures.asked.empty());
    // A last index beyond the end is cut to the existing rows: 0 to 1000 with three rows asks for
    // 0, 1 and 2, once each and in ascending order.
    EXPECT_TRUE(m_list.DrawItem(0, 1000, canvas.dc()));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), m_pictures.asked);

    // 50 rows more, scrolled: only the rows that meet the client area are painted.
    AddRows(50);
    // There are now 53 rows, numbered 0 to 52. Bringing row 20 into view moves the top row off 0,
    // so rows are hidden both above and below the client area.
    m_list.EnsureVisible(20, FALSE);
    ASSERT_GT(ListView_GetTopIndex(m_list.GetSafeHwnd()), 0);
    CRect client;
    m_list.GetClientRect(&client);
    // The expected rows are worked out from the list's own rectangles, not from a fixed count,
    // because a partly visible row counts as well and a scroll bar can take some of the client
    // height.
    std::vector<int> meeting;
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        CRect bounds, overlap;
        ASSERT_TRUE(m_list.GetItemRect(i, &bounds, LVIR_BOUNDS));
        if (overlap.IntersectRect(&bounds, &client)) meeting.push_back(i);
    }
    // At 20 pixels a row, a list 100 pixels high can show only a few of the 53. Without this bound
    // a layout in which everything shows would let the comparison below pass without testing the
    // clipping.
    ASSERT_LT(meeting.size(), 10u);
    m_pictures.asked.clear();
    EXPECT_TRUE(m_list.DrawItem(0, 52, canvas.dc()));
    EXPECT_EQ(meeting, m_pictures.asked);
}

TEST_F(PLCliblistctrlTest, AdjacentSelectedRowsShareOneFrameUnderTheWash) {
    AddRows(4);
    m_list.SetItemCallback(Pictures::Make, &m_pictures);
    m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    Surface canvas(kListSize.cx, kListSize.cy);
    ASSERT_TRUE(m_list.DrawItem(0, 3, canvas.dc()));

    CRect row[4];
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(m_list.GetItemRect(i, &row[i], LVIR_BOUNDS));
    ASSERT_EQ(kRowHeight, row[1].Height());
    // The wash is laid over the frame too, so the expected edge pixel is the frame colour with the
    // wash blended on top, not the pure frame colour.
    const DWORD frame = Blend(CPLCliblistctrl::kWashColour, CPLCliblistctrl::kFrameColour, CPLCliblistctrl::kWashAlpha);
    const DWORD washed = Blend(CPLCliblistctrl::kWashColour, kBackground, CPLCliblistctrl::kWashAlpha);
    const DWORD plain = Argb(kBackground);
    // Sorts a pixel into one of the expected looks. Alpha is forced to 0xFF because GDI drawing
    // leaves that byte undefined. The blended colours may be off by 2 for rounding, while the
    // plain background must match exactly.
    auto look = [&](int x, int y) {
        const DWORD p = canvas.At(x, y) | 0xFF000000;
        return Near(frame, p, 2) ? "frame" : Near(washed, p, 2) ? "washed" : Near(plain, p, 0) ? "plain" : "other";
    };
    const int x = kListSize.cx / 2;   // right of any text
    struct Case {
        const char* what;
        int px, py;
        const char* want;
    };
    // Rows 1 and 2 form one run 40 pixels high: its frame lies on the top of row 1 and the bottom
    // of row 2, and the seam between them is only washed. Bottom and right edges are exclusive,
    // hence the "- 1" for the last pixel inside.
    const Case cases[] = {
        {"row 0 top", x, row[0].top, "plain"},
        {"row 0 bottom, above the run", x, row[0].bottom - 1, "plain"},
        {"row 0 left edge", row[0].left, row[0].top + 5, "plain"},
        {"row 1 top edge", x, row[1].top, "frame"},
        {"row 1 inside", x, row[1].top + 5, "washed"},
        {"row 1 bottom, inside the run", x, row[1].bottom - 1, "washed"},
        {"row 2 top, inside the run", x, row[2].top, "washed"},
        {"row 2 bottom edge", x, row[2].bottom - 1, "frame"},
        {"row 1 left edge", row[1].left, row[1].top + 5, "frame"},
        {"row 2 right edge", row[2].right - 1, row[2].top + 5, "frame"},
        {"row 3 under the run", x, row[3].top, "plain"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.want, look(c.px, c.py)) << c.what << " at " << c.px << "," << c.py << ": " << Hex(canvas.At(c.px, c.py));
}

// Ink: pixels of the text area that are (nearly) the text colour.
int Ink(const Surface& canvas, const CRect& area, COLORREF colour) {
    int n = 0;
    // Near gives true or false, which adds 1 or 0. The tolerance of 24 lets in slightly blended
    // glyph pixels but leaves out the fainter smoothed edges.
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) n += Near(Argb(colour), canvas.At(x, y) | 0xFF000000, 24);
    return n;
}

TEST_F(PLCliblistctrlTest, FlaggedRowsAreBoldAndADisabledListUsesItsOwnColour) {
    // Both rows have the same text, so a difference in ink can only come from the weight of the
    // font.
    AddRows({L"HHHH llll", L"HHHH llll"});
    // The list holds a pointer to this record, so changing it after the insertion is enough; the
    // item data need not be set again.
    m_records[1][0] = 1;   // flagged
    m_list.SetItemCallback(Pictures::Make, &m_pictures);
    constexpr COLORREF kText = RGB(255, 255, 255);
    constexpr COLORREF kDisabled = RGB(0xE0, 0x40, 0x40);
    m_list.SetTextColors(kText, kDisabled);
    CRect row0, row1;
    ASSERT_TRUE(m_list.GetItemRect(0, &row0, LVIR_BOUNDS));
    ASSERT_TRUE(m_list.GetItemRect(1, &row1, LVIR_BOUNDS));

    Surface enabled(kListSize.cx, kListSize.cy);
    ASSERT_TRUE(m_list.DrawItem(0, 1, enabled.dc()));
    const int normalInk = Ink(enabled, row0, kText);
    const int boldInk = Ink(enabled, row1, kText);
    EXPECT_GT(normalInk, 0) << "no text in the text colour";
    // Bold must give over a fifth more ink: with 100 pixels in the normal row, the flagged row
    // needs at least 121. That keeps a few stray pixels from passing as bold.
    EXPECT_GT(boldInk, normalInk + normalInk / 5) << "the flagged row is not heavier";
    EXPECT_EQ(0, Ink(enabled, row0, kDisabled));

    m_list.EnableWindow(FALSE);
    // A fresh surface, so no pixel in the enabled colour is left over to spoil the count of zero
    // below.
    Surface disabled(kListSize.cx, kListSize.cy);
    ASSERT_TRUE(m_list.DrawItem(0, 1, disabled.dc()));
    EXPECT_GT(Ink(disabled, row0, kDisabled), 0);
    EXPECT_EQ(0, Ink(disabled, row0, kText));
}

TEST_F(PLCliblistctrlTest, ColumnResizingIsRefused) {
    HWND header = ListView_GetHeader(m_list.GetSafeHwnd());
    ASSERT_NE(nullptr, header);
    const int width = m_list.GetColumnWidth(0);
    struct Case {
        const char* what;
        UINT code;
    };
    const Case cases[] = {
        {"HDN_BEGINTRACKW", HDN_BEGINTRACKW},
        {"HDN_DIVIDERDBLCLICKW", HDN_DIVIDERDBLCLICKW},
        {"HDN_BEGINTRACKA", HDN_BEGINTRACKA},
        {"HDN_DIVIDERDBLCLICKA", HDN_DIVIDERDBLCLICKA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The header is the list's child and sends its notifications there, so a hand-made one
        // takes the same path. Both the ANSI and the Unicode codes are tried, as a header may send
        // either.
        NMHEADERW notice = {};
        notice.hdr = {header, static_cast<UINT_PTR>(::GetDlgCtrlID(header)), c.code};
        notice.iItem = 0;
        // A result of 1 to a begin-track notice tells the header not to start the drag.
        EXPECT_EQ(1, m_list.SendMessage(WM_NOTIFY, notice.hdr.idFrom, reinterpret_cast<LPARAM>(&notice)));
        EXPECT_EQ(width, m_list.GetColumnWidth(0));
    }

    // The header's own double click on the divider: a plain list view sizes its column to fit,
    // this one keeps it.
    AddRows({L"a"});
    // A control without the tested class serves as the counter-check: the same mouse messages must
    // change its column, or an unchanged width in m_list would prove nothing.
    CListCtrl plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 120, 280, 220), &m_parent, kListId + 1));
    plain.InsertColumn(0, L"Title", LVCFMT_LEFT, kListSize.cx);
    plain.InsertItem(0, L"a");
    for (CListCtrl* list : {static_cast<CListCtrl*>(&plain), static_cast<CListCtrl*>(&m_list)}) {
        HWND h = ListView_GetHeader(list->GetSafeHwnd());
        CRect item;
        ASSERT_TRUE(Header_GetItemRect(h, 0, &item));
        // One pixel left of the item's right edge lies within the header's divider zone, where a
        // double click means "size to fit".
        const LPARAM divider = MAKELPARAM(item.right - 1, item.Height() / 2);
        ::SendMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, divider);
        ::SendMessageW(h, WM_LBUTTONUP, 0, divider);
    }
    EXPECT_NE(kListSize.cx, plain.GetColumnWidth(0)) << "the double click never reached the plain list";
    EXPECT_EQ(width, m_list.GetColumnWidth(0));
    plain.DestroyWindow();
}

TEST_F(PLCliblistctrlTest, EachChangeOfTheScrollStateIsPostedOnce) {
    AddRows(50);
    m_list.SetItemCallback(Pictures::Make, &m_pictures);
    PumpMessages();
    m_parent.log.clear();
    // PM_NOREMOVE only looks at the queue, so the message is still there for the PumpMessages call
    // that delivers it to the parent.
    auto queued = [&] {
        MSG msg;
        return ::PeekMessageW(&msg, m_parent.GetSafeHwnd(), kMsgPLCListScrolled, kMsgPLCListScrolled, PM_NOREMOVE) != FALSE;
    };

    // The first paint reports even without scrolling. Before the pump the message must be in the
    // queue and absent from the parent's log, which tells a posted message from a sent one.
    Paint();
    EXPECT_TRUE(queued()) << "posted, not sent";
    EXPECT_EQ(0, m_parent.Count(kMsgPLCListScrolled));
    PumpMessages();
    auto got = m_parent.Of(kMsgPLCListScrolled);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(reinterpret_cast<WPARAM>(&m_list), got[0].wParam);
    EXPECT_EQ(0, got[0].lParam);

    Paint();
    PumpMessages();
    EXPECT_EQ(1, m_parent.Count(kMsgPLCListScrolled)) << "nothing changed";

    // Scroll takes pixels: 40 of them are two rows of 20, so row 2 comes to the top. The paint
    // that follows notices the move and posts once.
    m_list.Scroll(CSize(0, 2 * kRowHeight));
    EXPECT_EQ(2, ListView_GetTopIndex(m_list.GetSafeHwnd()));
    Paint();
    PumpMessages();
    EXPECT_EQ(2, m_parent.Count(kMsgPLCListScrolled)) << "the position moved";
    Paint();
    PumpMessages();
    EXPECT_EQ(2, m_parent.Count(kMsgPLCListScrolled));
}

TEST_F(PLCliblistctrlTest, KeyReleaseIsNotified) {
    m_parent.log.clear();
    m_list.SendMessage(WM_KEYUP, VK_DOWN, 0);
    int found = 0;
    for (const auto& r : m_parent.Of(WM_NOTIFY)) {
        // A list view sends other notifications as well, so only the key-release code is counted,
        // and it must come exactly once.
        if (r.code != kNotifyPLCListKeyUp) continue;
        ++found;
        EXPECT_EQ(WPARAM(kListId), r.wParam);
        EXPECT_EQ(UINT(VK_DOWN), r.key);
    }
    EXPECT_EQ(1, found);
}

}  // namespace
