// The skinned column header: its captions drawn into a canvas through DrawItem, as the header's
// WM_DRAWITEM reaches it, over a list view's own header window.
#include "skin/GHeaderCtrl.h"

#include "core/SystemInfo.h"
#include "res/resource.h"
#include "tests/skin/Pixels.h"
#include "tests/skin/RecordingParent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rf::test::Canvas;
using rf::test::CRecordingParent;
using rf::test::Hex;

// A pixel that still holds this colour after a draw was never painted.
// LinesOnlyFromCommonControlsSix uses that to find where an item's drawing stops.
constexpr DWORD kCanvas = 0x00123456;
// The columns take 80 + 100 + 60 = 240 pixels, so an item rectangle in header coordinates fits the
// canvas without being moved.
constexpr int kCanvasWidth = 300;
constexpr int kCanvasHeight = 30;
// 0xAARRGGBB of a COLORREF, without alpha.
DWORD Pixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
// A COLORREF keeps red in its low byte and a canvas pixel keeps blue there, so the two compare
// only after Pixel has swapped them: RGB(1, 2, 3) is 0x030201 and becomes 0x010203.
const DWORD kFace = Pixel(CGHeaderCtrl::kFaceColour);

// What the seam answers for the common-controls version.
DWORD g_comctl = 0;
BOOL g_comctlReadable = TRUE;
BOOL FakeComCtl(DWORD* version) {
    // Fails before writing, so the caller's version variable keeps whatever it held.
    if (!g_comctlReadable) return FALSE;
    *version = g_comctl;
    return TRUE;
}

// Runs the header over a real list view's header window, with the common-controls version answered
// by FakeComCtl. Draw calls DrawItem directly on a memory canvas, so nothing depends on when
// Windows repaints.
class GHeaderCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from the real environment and replaces one entry. SetSystemEnv is handed a
        // pointer, so m_env has to stay alive until TearDown passes nullptr.
        m_env = RealSystemEnv();
        m_env.comCtl32Version = FakeComCtl;
        // Both answers are globals that the tests change, so each test starts again from a
        // readable 6.0.
        g_comctl = 0x60000;
        g_comctlReadable = TRUE;
        SetSystemEnv(&m_env);
        ASSERT_TRUE(m_parent.CreateParent(0, 0, 400, 200));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 360, 150), &m_parent, 10));
        m_list.InsertColumn(0, L"Name", LVCFMT_LEFT, 80);
        m_list.InsertColumn(1, L"", LVCFMT_LEFT, 100);
        m_list.InsertColumn(2, L"Size", LVCFMT_LEFT, 60);
        // The columns go in first, so subclassing finds three existing items to turn owner-drawn.
        ASSERT_TRUE(m_header.SubclassHeader(ListView_GetHeader(m_list.GetSafeHwnd())));
    }
    void TearDown() override {
        // The windows are destroyed while m_env is still installed, so a version query made on the
        // way out still finds it.
        m_list.DestroyWindow();
        m_parent.DestroyWindow();
        SetSystemEnv(nullptr);
    }

    // Draws one caption into a fresh canvas, as the header's owner-draw message asks for it.
    std::vector<DWORD> Draw(int item, UINT state = 0) {
        Canvas canvas(kCanvasWidth, kCanvasHeight, std::vector<DWORD>(kCanvasWidth * kCanvasHeight, kCanvas));
        DRAWITEMSTRUCT draw = {};
        draw.CtlType = ODT_HEADER;
        draw.itemID = static_cast<UINT>(item);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = state;
        draw.hwndItem = m_header.GetSafeHwnd();
        draw.hDC = canvas.dc();
        draw.rcItem = ItemRect(item);
        m_header.DrawItem(&draw);
        ::GdiFlush();
        // GDI may hold drawing back in a batch; without the flush above, the bits read here could
        // miss the last calls.
        std::vector<DWORD> pixels = canvas.Pixels();
        // GDI drawing does not keep the top byte meaningful, so only red, green and blue are
        // compared.
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }
    // Gives rows 2 to 27 of the 30, which leaves two canvas rows free above and below the item.
    CRect ItemRect(int item) const {
        CRect rect;
        m_header.GetItemRect(item, &rect);
        rect.bottom = kCanvasHeight - 2;   // a fixed height, whatever the font gives
        rect.top = 2;
        return rect;
    }
    // The pixels run row by row from the top: (2, 3) is index 3 * 300 + 2 = 902. Nothing checks
    // the range, so callers pass points inside the canvas.
    static DWORD At(const std::vector<DWORD>& pixels, int x, int y) { return pixels[size_t(y) * kCanvasWidth + x]; }

    // The 9 x 5 block at (x, y) as rows of '#' (black) and '.' (the face); '?' for anything else.
    static std::string Block(const std::vector<DWORD>& pixels, int x, int y) {
        // Rows are joined by '/', which gives 5 * 9 + 4 = 49 characters in the same form as kUp,
        // kDown and kPlain.
        std::string rows;
        for (int r = 0; r < CGHeaderCtrl::kArrowHeight; ++r) {
            if (r) rows += '/';
            for (int c = 0; c < CGHeaderCtrl::kArrowWidth; ++c) {
                const DWORD p = At(pixels, x + c, y + r);
                rows += p == 0 ? '#' : p == kFace ? '.' : '?';
            }
        }
        return rows;
    }

    SystemEnv m_env = {};
    CRecordingParent m_parent;
    CListCtrl m_list;
    CGHeaderCtrl m_header;
};

const char kUp[] = "....#..../...###.../..#####../.#######./#########";
const char kDown[] = "#########/.#######./..#####../...###.../....#....";
// Expects the face colour and not merely the absence of black: an unpainted canvas pixel would
// read as '?' and fail.
const char kPlain[] = "........./........./........./........./.........";

TEST_F(GHeaderCtrlTest, SubclassingMakesEveryItemOwnerDrawn) {
    for (int i = 0; i < 3; ++i) {
        HDITEMW item = {};
        // The header fills in only the fields named by the mask, so fmt means nothing without
        // HDI_FORMAT.
        item.mask = HDI_FORMAT;
        ASSERT_TRUE(m_header.GetItem(i, &item));
        EXPECT_TRUE(item.fmt & HDF_OWNERDRAW) << "item " << i;
    }
}

TEST_F(GHeaderCtrlTest, TheSortColumnShowsItsTriangleAtTheRightEnd) {
    struct Case {
        const char* what;
        int sortColumn;
        BOOL ascending;
        int item;
        UINT state;
        int shift;   // a pressed caption moves by a pixel
        const char* block;
    };
    // The sort column and the drawn item are set apart, so a row can sort by column 1 and look at
    // caption 0. Valid columns are 0 to 2, which makes 3 the first one past the end.
    const Case cases[] = {
        {"no sort column", -1, TRUE, 1, 0, 0, kPlain},
        {"a sort column beyond the last item", 3, TRUE, 1, 0, 0, kPlain},
        {"another column's caption", 1, TRUE, 0, 0, 0, kPlain},
        {"ascending: the up triangle", 1, TRUE, 1, 0, 0, kUp},
        {"descending: the down triangle", 1, FALSE, 1, 0, 0, kDown},
        {"pressed: moved one pixel right and down", 1, TRUE, 1, ODS_SELECTED, 1, kUp},
        {"pressed and focused: drawn in place", 1, TRUE, 1, ODS_SELECTED | ODS_FOCUS, 0, kUp},
    };
    g_comctl = 0x50051;   // no lines across the triangle's place
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_header.SetSortColumn(c.sortColumn, c.ascending);
        const std::vector<DWORD> pixels = Draw(c.item, c.state);
        const CRect rect = ItemRect(c.item);
        const int x = rect.right - CGHeaderCtrl::kArrowInset + c.shift;
        // The item is 26 rows high and the triangle 5, so y is 2 + (26 - 5) / 2 = 12, or 13 when
        // pressed.
        const int y = rect.top + (rect.Height() - CGHeaderCtrl::kArrowHeight) / 2 + c.shift;
        EXPECT_EQ(c.block, Block(pixels, x, y));
        // A point near the top left must be face too, which shows that the caption's background
        // was painted and not just the triangle's block.
        EXPECT_EQ(Hex(kFace), Hex(At(pixels, rect.left + 2 + c.shift, rect.top + 2 + c.shift)));
    }
}

TEST_F(GHeaderCtrlTest, LinesOnlyFromCommonControlsSix) {
    const DWORD highlight = Pixel(::GetSysColor(COLOR_BTNHIGHLIGHT));
    const DWORD shadow = Pixel(::GetSysColor(COLOR_BTNSHADOW));
    // With equal colours the checks below could not tell the two lines apart or see their order.
    ASSERT_NE(highlight, shadow);
    const CRect rect = ItemRect(1);
    // Row 15 lies well above the bottom edge lines in rows 26 and 27, so only the separator can
    // show there.
    const int middle = (rect.top + rect.bottom) / 2;
    struct Case {
        const char* what;
        BOOL readable;
        DWORD version;
        bool lines;
    };
    // The major version is in the high word and the minor in the low one: 0x50051 is 5 and 0x51 =
    // 81. The unreadable row leaves 6.0 in place, so only the failed call can suppress the lines.
    const Case cases[] = {
        {"5.81", TRUE, 0x50051, false},
        {"unreadable", FALSE, 0x60000, false},
        {"6.0", TRUE, 0x60000, true},
        {"6.16", TRUE, 0x60010, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_comctlReadable = c.readable;
        g_comctl = c.version;
        // One header object serves all the rows, so the version has to be looked up again after
        // each change for these expectations to hold.
        const std::vector<DWORD> pixels = Draw(1);
        // The separator: highlight in the last column, shadow in the one before it.
        EXPECT_EQ(Hex(c.lines ? highlight : kFace), Hex(At(pixels, rect.right - 1, middle)));
        EXPECT_EQ(Hex(c.lines ? shadow : kFace), Hex(At(pixels, rect.right - 2, middle)));
        EXPECT_EQ(Hex(kFace), Hex(At(pixels, rect.right - 3, middle)));
        // The bottom edge: highlight then shadow, from the header's left edge, outside this item.
        EXPECT_EQ(Hex(c.lines ? highlight : kFace), Hex(At(pixels, rect.left + 5, rect.bottom - 2)));
        EXPECT_EQ(Hex(c.lines ? shadow : kFace), Hex(At(pixels, rect.left + 5, rect.bottom - 1)));
        // x = 3 belongs to column 0, while item 1 starts at 80. Draw(1) paints no other item, so
        // shadow here can only come from the bottom edge running the whole way from the left.
        EXPECT_EQ(Hex(c.lines ? shadow : kCanvas), Hex(At(pixels, 3, rect.bottom - 1)));
        EXPECT_EQ(Hex(kCanvas), Hex(At(pixels, 3, rect.bottom - 3)));
    }
}

TEST_F(GHeaderCtrlTest, TheCursorIsAlwaysTheArrow) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
    // The I-beam set above makes sure the arrow found afterwards was set by this message. TRUE
    // tells Windows that the cursor has been dealt with.
    EXPECT_EQ(TRUE, m_header.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_header.GetSafeHwnd()),
                                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    // System cursors are shared, so loading the arrow again yields the same handle and the handles
    // can be compared.
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_ARROW), ::GetCursor());
}

TEST(SortBitmaps, AreNineByFiveBlackOnWhiteWithSixteenColours) {
    for (UINT id : {IDB_SORT_UP, IDB_SORT_DOWN}) {
        SCOPED_TRACE(id);
        // Zero sizes keep the resource's own dimensions, and LR_CREATEDIBSECTION keeps its colour
        // depth; otherwise the bitmap would be converted to suit the display and the check for 4
        // bits would fail.
        HBITMAP bitmap = static_cast<HBITMAP>(
            ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(nullptr, bitmap);
        DIBSECTION dib = {};
        ASSERT_TRUE(::GetObjectW(bitmap, sizeof(dib), &dib));
        EXPECT_EQ(9, dib.dsBm.bmWidth);
        EXPECT_EQ(5, dib.dsBm.bmHeight);
        EXPECT_EQ(4, dib.dsBm.bmBitsPixel);
        std::string rows;
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        for (int y = 0; y < 5; ++y) {
            if (y) rows += '/';
            for (int x = 0; x < 9; ++x) {
                const COLORREF p = ::GetPixel(dc, x, y);
                // A third colour in the resource shows up as '?' and breaks the comparison below.
                rows += p == RGB(0, 0, 0) ? '#' : p == RGB(255, 255, 255) ? '.' : '?';
            }
        }
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(bitmap);
        EXPECT_EQ(id == IDB_SORT_UP ? kUp : kDown, rows);
    }
}

}  // namespace
