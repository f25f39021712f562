// The song title list: its list and skinned bar keeping in step, the selection notice to its owner,
// the flagged-first sort, the list background and the resize. The owner is a hidden window; the
// bar comes from the test layout's "PLCTSCROLLBAR" over the shipped skin beside the program.
#include "audio/PloomComposerTitleListCtrl.h"

#include "platform/gadgetry/Gadgetry.h"
#include "skin/BitmapUtils.h"
#include "tests/audio/SongListFixture.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"
#include "tests/support/Skinpack.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using rf::test::Argb;
using rf::test::Surface;
using rf::test::Hex;
using rf::test::PumpMessages;

using Titles = CPloomComposerTitleListCtrl;

// The window is split at x = 286: the bar takes the right 14 of 300 pixels over the full height,
// and the list gets the rest.
const CRect kWindow(0, 0, 300, 200);
const CRect kBar(286, 0, 300, 200);

// The members are built up in SetUp in order of need: skin, layout, bar tag, owner, then the title
// list with its inner list and bar. The test bodies start with no songs, and the list's texts
// already coloured.
class SongListTest : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        m_help = std::make_unique<rf::test::HelpLayoutScope>(rf::test::ShippedSkin());
        ASSERT_TRUE(m_help->ok()) << "no shipped skin beside the program";
        const std::wstring skin = rf::test::ShippedSkin();
        m_layout = std::make_unique<CSkinplan>(skin.c_str(), (skin + L"songlist_test.xml").c_str(), nullptr, &kWindow);
        ASSERT_HRESULT_SUCCEEDED(m_layout->RefreshLayout(&kWindow, nullptr, nullptr, nullptr, nullptr, 0));
        BaseTag* tag = nullptr;
        ASSERT_HRESULT_SUCCEEDED(m_layout->QueryTag(L"PLCTSCROLLBAR", &tag));
        m_tag = static_cast<ScrollBarTag*>(tag);
        // The tag's part rectangles are filled here, before CreateScrollBar and Resize are given
        // the tag. An arrow height of 0 in partRects[0] would make the bar checks meaningless, so
        // SetUp stops there.
        FillScrollBarParts(m_tag);
        ASSERT_GT(m_tag->partRects[0].bottom, 0) << "the tag's arrow picture did not load";

        ASSERT_TRUE(m_owner.CreateHidden(400, 300));
        // As the automatic-music dialog builds it.
        ASSERT_TRUE(m_titles.Create(kWindow, &m_owner, Titles::kDialogCtrlId));
        // The list ends where the bar begins, 286 wide, and is 201 high, one pixel more than the
        // window.
        const CRect listRect(0, 0, kBar.left, kWindow.Height() + 1);
        ASSERT_TRUE(m_titles.CreateList(&listRect));
        m_titles.SetLayoutValues(3, 2, 80, 80);
        ASSERT_TRUE(m_titles.CreateScrollBar(m_tag, &kBar));
        m_titles.SetTextColors(RGB(255, 255, 255), 0x817874);
        m_titles.ShowWindow(SW_SHOW);
        PumpMessages();
    }
    void TearDown() override {
        // The title list goes before its owner, because destroying the owner first would take the
        // child window with it. The pump afterwards clears messages the two left behind.
        m_titles.DestroyWindow();
        m_owner.DestroyWindow();
        PumpMessages();
    }

    // Appends one row per flag. The third field of each record is 100 plus the row index, so a
    // test can tell from a value such as 102 which song it came from, even after a sort has moved
    // the rows.
    void AddSongs(const std::vector<INT32>& flags) {
        for (INT32 flag : flags) {
            const int index = m_titles.GetItemCount();
            m_records.push_back({flag, 0, 100 + index});
            std::wstring name = L"Song " + std::to_wstring(index);
            LVITEMW item = {};
            item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
            item.iItem = index;
            item.pszText = name.data();
            item.iImage = 0;
            // The row carries the address of its record, which must therefore stay put while more
            // songs are added. A deque's push_back does not move existing elements; a vector's
            // could.
            item.lParam = reinterpret_cast<LPARAM>(&m_records.back());
            ASSERT_TRUE(m_titles.InsertItem(&item));
        }
    }
    // Adds that many unflagged songs. A braced list of several flags picks the vector overload,
    // but AddSongs({1}) would pick this one and mean one unflagged song, not one flagged one.
    void AddSongs(int count) { AddSongs(std::vector<INT32>(static_cast<size_t>(count), 0)); }
    // What the list does on its own screen paint: the scroll check, then the bar's update.
    void PaintList() {
        // Sending WM_PAINT runs the list's handler before the call returns, so a test need not
        // wait for the system to find the hidden window in need of painting.
        m_titles.List().SendMessage(WM_PAINT);
        PumpMessages();
    }
    int ListTop() { return ListView_GetTopIndex(m_titles.List().GetSafeHwnd()); }
    void ExpectBarAtRest() {
        // The outputs start at -1, a value the checks below reject, so a GetRange that left them
        // alone would fail the test. At rest the range is 0 to 1 and the position 0.
        int minimum = -1, maximum = -1;
        m_titles.ScrollBar().GetRange(&minimum, &maximum);
        EXPECT_EQ(0, minimum);
        EXPECT_EQ(1, maximum);
        EXPECT_EQ(0, m_titles.ScrollBar().GetPos());
        EXPECT_TRUE(m_titles.ScrollBar().GetThumbRect().IsRectEmpty()) << "a whole page shows no thumb";
    }

    std::unique_ptr<rf::test::HelpLayoutScope> m_help;
    std::unique_ptr<CSkinplan> m_layout;
    ScrollBarTag* m_tag = nullptr;
    rf::test::CHiddenParent m_owner;
    Titles m_titles;
    std::deque<TitleListRecord> m_records;
};

TEST_F(SongListTest, BarRestsWithoutRowsAndFollowsTheRowsThereAre) {
    EXPECT_EQ(int(Titles::kInnerCtrlId), m_titles.List().GetDlgCtrlID());
    EXPECT_EQ(int(Titles::kInnerCtrlId), m_titles.ScrollBar().GetDlgCtrlID());
    CString text;
    m_titles.GetWindowText(text);
    EXPECT_STREQ(L"LISTCTRL", text);
    ExpectBarAtRest();

    // Fifty rows of 20 pixels need 1000 pixels against a list about 200 high, so the rows overflow
    // and a thumb has to appear.
    AddSongs(50);
    CRect row;
    ASSERT_TRUE(m_titles.List().GetItemRect(0, &row, LVIR_BOUNDS));
    EXPECT_EQ(Titles::kRowHeight, row.Height());
    int minimum = -1, maximum = -1;
    m_titles.ScrollBar().GetRange(&minimum, &maximum);
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(50, maximum) << "one position per row";
    EXPECT_FALSE(m_titles.ScrollBar().GetThumbRect().IsRectEmpty());
    EXPECT_GT(ListTop(), 0) << "each inserted row is made visible";
    EXPECT_EQ(ListTop(), m_titles.ScrollBar().GetPos());

    // The bar is checked after a paint, so the test asks for the resting state from that point on,
    // not straight after the deletion.
    m_titles.DeleteAllItems();
    PaintList();
    ExpectBarAtRest();
}

TEST_F(SongListTest, MovingTheBarScrollsTheListByWholeRowsAndBack) {
    AddSongs(50);
    // The inserts leave the list scrolled towards its end, so the test first goes back to row 0 to
    // have a known start for both list and bar.
    m_titles.EnsureVisible(0);
    ASSERT_EQ(0, ListTop());
    ASSERT_EQ(0, m_titles.ScrollBar().GetPos());

    ASSERT_TRUE(m_titles.ScrollBar().SetPos(3));
    // The test sends the bar's notice itself after SetPos, with the id the bar and list share, and
    // expects the title list to move the rows to the bar's new position.
    m_titles.SendMessage(WM_GSCROLL_NOTIFY, Titles::kInnerCtrlId, 0);
    EXPECT_EQ(3, ListTop());
    CRect row;
    ASSERT_TRUE(m_titles.List().GetItemRect(0, &row, LVIR_BOUNDS));
    // Row 0 now lies above the visible area: three rows of 20 pixels put its top at -60. This
    // shows a shift by exact rows, which the top index alone would not.
    EXPECT_EQ(-3 * Titles::kRowHeight, row.top) << "scrolled by (0, 60)";

    // The bar's own notice of a key: one row further.
    m_titles.ScrollBar().SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(4, m_titles.ScrollBar().GetPos());
    EXPECT_EQ(4, ListTop());

    // The list scrolled by itself: its next paint brings the bar along.
    m_titles.List().Scroll(CSize(0, 10 * Titles::kRowHeight));
    // The scroll is given in pixels: 10 rows of 20 are 200 pixels, which takes the top row from 4
    // to 14. The bar is compared only after the paint below.
    ASSERT_EQ(14, ListTop());
    PaintList();
    EXPECT_EQ(14, m_titles.ScrollBar().GetPos());
}

TEST_F(SongListTest, OwnerHearsOfEachNewSelectionOnce) {
    AddSongs(5);
    // The log is emptied so that the counts below cover the selections made from here on, not
    // anything sent while the window was built and filled.
    m_owner.log.clear();
    m_titles.SelectOnly(2);
    auto notices = m_owner.Of(kMsgTitleListSelChanged);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(WPARAM(Titles::kDialogCtrlId), notices[0].wParam);
    EXPECT_EQ(0, notices[0].lParam);
    int value = -1;
    EXPECT_TRUE(m_titles.GetSelectedValue(&value));
    EXPECT_EQ(102, value);

    m_titles.SelectOnly(2);
    EXPECT_EQ(1, m_owner.Count(kMsgTitleListSelChanged)) << "the same row again";
    m_titles.DeselectAll();
    EXPECT_EQ(1, m_owner.Count(kMsgTitleListSelChanged)) << "a cleared selection";
    // The value is set back to -1 to show that a failed GetSelectedValue leaves its output alone.
    value = -1;
    EXPECT_FALSE(m_titles.GetSelectedValue(&value));
    EXPECT_EQ(-1, value);
    // With nothing selected GetSelection writes a count of 0 but does not touch the index, so -7
    // survives. A caller must look at the count before using the index.
    int last = -7, count = -1;
    m_titles.GetSelection(&last, &count);
    EXPECT_EQ(0, count);
    EXPECT_EQ(-7, last);

    m_titles.SelectOnly(4);
    EXPECT_EQ(2, m_owner.Count(kMsgTitleListSelChanged));
    m_titles.GetSelection(&last, &count);
    EXPECT_EQ(1, count);
    EXPECT_EQ(4, last);
}

TEST_F(SongListTest, SortPutsFlaggedSongsFirst) {
    // Songs 1 and 3 are flagged, so their values are 101 and 103. The order within the flagged
    // pair is left open: the check at the end accepts either value in row 0.
    AddSongs({0, 1, 0, 1});
    m_titles.SortItems();
    std::vector<INT32> flags;
    for (int row = 0; row < 4; ++row)
        flags.push_back(reinterpret_cast<const TitleListRecord*>(m_titles.List().GetItemData(row))->flag);
    EXPECT_EQ((std::vector<INT32>{1, 1, 0, 0}), flags);
    m_titles.SelectOnly(0);
    int value = -1;
    ASSERT_TRUE(m_titles.GetSelectedValue(&value));
    EXPECT_TRUE(value == 101 || value == 103) << value;
}

TEST_F(SongListTest, ResizeFitsTheListBesideTheBar) {
    // Without a tag the call has to fail, and the bar made in SetUp must still be usable for the
    // resize that follows.
    EXPECT_FALSE(m_titles.CreateScrollBar(nullptr, &kBar));
    const CRect bar(386, 0, 400, 300);
    // The outer window is enlarged first; Resize then fits the list and bar into it from the new
    // bar rectangle. The list gets 400 - 14 = 386 pixels, both as its window region and as its
    // column width.
    m_titles.MoveWindow(0, 0, 400, 300);
    m_titles.Resize(m_tag, &bar);

    CRect box;
    ASSERT_NE(ERROR, ::GetWindowRgnBox(m_titles.List().GetSafeHwnd(), &box));
    EXPECT_EQ(CRect(0, 0, 386, 300), box);
    EXPECT_EQ(386, m_titles.List().GetColumnWidth(0));
    EXPECT_EQ(rf::test::RectText(bar), rf::test::RectText(rf::test::PlaceInParent(m_titles.ScrollBar().GetSafeHwnd())));
    // The track between the two arrows is the bar's height less both arrows. With arrows 20 high,
    // for instance, it would be 300 - 40 = 260, and Resize must store that length in the tag's
    // parts 1 and 2.
    const int length = 300 - 2 * m_tag->partRects[0].bottom;
    EXPECT_EQ(length, m_tag->partRects[1].bottom);
    EXPECT_EQ(length, m_tag->partRects[2].bottom);
    EXPECT_TRUE(m_titles.List().GetStyle() & LVS_NOCOLUMNHEADER);
}

// The list tile of a help layout in a folder of its own: 3 x 14, red above and blue below the
// four rows in between that each tile keeps.
class SongListBackgroundTest : public SongListTest {
protected:
    // Four different colours, so a tile that starts at the wrong row or repeats with the wrong
    // period gives a mismatch instead of passing by chance.
    static constexpr DWORD kKept[4] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};

    void WriteTile() {
        std::vector<DWORD> pixels;
        // Rows 0 to 4 are red, 5 to 8 hold kKept[0] to kKept[3], and 9 to 13 are blue. Red or blue
        // in a built background would mean that the border rows were not cut away.
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 3; ++x) pixels.push_back(y < 5 ? 0xFFFF0000 : y > 8 ? 0xFF0000FF : kKept[y - 5]);
        ASSERT_TRUE(rf::test::WriteBytes(m_folder / L"misc_help.xml", kHelp, sizeof(kHelp) - 1));
        ASSERT_TRUE(rf::test::WritePng(m_folder / L"tile.png", 3, 14, pixels));
    }

    static constexpr char kHelp[] =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<view name=\"MISC_HELP\" width=\"64\" height=\"64\">\r\n"
        "  <image name=\"IDC_CHAPTER_LC_BK\" path=\"tile.png\"/>\r\n"
        "</view>\r\n";
    rf::test::ScratchFolder m_folder;
};

TEST_F(SongListBackgroundTest, TilesKeepTheirMiddleRowsAndRowsShowNoPicture) {
    WriteTile();
    // The tile has to be on disk before this scope opens its folder. From here on the fixture's
    // help layout is the test's own, which the image load and its size of 3 confirm.
    m_help = std::make_unique<rf::test::HelpLayoutScope>(m_folder.Path());
    ASSERT_TRUE(m_help->ok());
    HBITMAP tile = nullptr;
    ASSERT_HRESULT_SUCCEEDED(LoadSkinImage(L"IDC_CHAPTER_LC_BK", &tile));
    ASSERT_EQ(3, rf::test::SizeOf(tile).cx);
    ASSERT_EQ(Hex(kKept[0]), Hex(rf::test::PixelOf(tile, 0, 5)));

    // The caller owns the returned bitmap. 7 x 10 is no multiple of the 3 x 4 kept part, so the
    // last column and the last two rows come from partly used tiles; row 9, for example, must show
    // kKept[9 % 4], which is kKept[1].
    rf::UniqueBitmap built(m_titles.BuildBackground(7, 10));
    ASSERT_TRUE(built);
    ASSERT_EQ(7, rf::test::SizeOf(built.get()).cx);
    ASSERT_EQ(10, rf::test::SizeOf(built.get()).cy);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(Hex(kKept[y % 4]), Hex(rf::test::PixelOf(built.get(), x, y) | 0xFF000000)) << "at " << x << "," << y;
    EXPECT_EQ(nullptr, m_titles.BuildBackground(0, 10));

    // The list takes a background built from this tile; a row without text shows only it: the
    // row picture the title list supplies is invisible.
    m_titles.SetBackgroundImage(nullptr);
    AddSongs(1);
    m_titles.SetTextColors(RGB(255, 255, 255), 0x817874);
    CRect row;
    ASSERT_EQ(1, m_titles.GetItemCount());
    ASSERT_TRUE(m_titles.List().GetItemRect(0, &row, LVIR_BOUNDS));
    Surface canvas(row.right, row.bottom);
    // AddSongs named the row "Song 0". Its text is emptied because drawn letters would cover some
    // of the background pixels compared below.
    ASSERT_TRUE(m_titles.List().SetItemText(0, 0, L""));
    ASSERT_TRUE(m_titles.List().DrawItem(0, 0, canvas.dc()));
    // The pattern is counted from the top of the row, and the alpha byte is forced to full because
    // only the colour is compared.
    for (int y = row.top; y < row.bottom; ++y)
        for (int x = row.left; x < row.right; ++x)
            ASSERT_EQ(Hex(kKept[(y - row.top) % 4]), Hex(canvas.At(x, y) | 0xFF000000)) << "at " << x << "," << y;

    // A background image given by the dialog is stretched instead.
    rf::UniqueBitmap source(CreateSolidBitmap(RGB(0x20, 0xC0, 0x40), 4, 3));
    m_titles.SetBackgroundImage(source.get());
    rf::UniqueBitmap stretched(m_titles.BuildBackground(8, 6));
    ASSERT_TRUE(stretched);
    // For a DIB section GetObject fills the whole DIBSECTION and returns its size; for another
    // kind of bitmap it would fill just the smaller BITMAP part.
    DIBSECTION section = {};
    EXPECT_EQ(int(sizeof(section)), ::GetObjectW(stretched.get(), sizeof(section), &section)) << "a DIB section";
    ASSERT_EQ(8, rf::test::SizeOf(stretched.get()).cx);
    ASSERT_EQ(6, rf::test::SizeOf(stretched.get()).cy);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(Hex(Argb(RGB(0x20, 0xC0, 0x40))), Hex(rf::test::PixelOf(stretched.get(), x, y) | 0xFF000000));
}

// Not part of the suite: saves what the title list looks like over the shipped skin, with two
// flagged songs and a selection, for a person to look at.
//   songlist_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes title_list.png (see SaveWindowPng in tests/skin/SkinScreen.h).
TEST_F(SongListTest, DISABLED_Screenshot) {
    // The fixture's owner is hidden, so the title list is moved into a visible popup of the same
    // size for the picture.
    CWnd shown;
    ASSERT_TRUE(shown.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), L"title list", WS_POPUP | WS_VISIBLE, 200, 200,
                               kWindow.Width(), kWindow.Height(), nullptr, nullptr));
    ::SetParent(m_titles.GetSafeHwnd(), shown.GetSafeHwnd());
    m_titles.MoveWindow(kWindow);
    // Songs 1 and 4 are flagged and move to rows 0 and 1, so the row selected afterwards, row 2,
    // is an unflagged one.
    AddSongs({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    m_titles.SortItems();
    m_titles.SelectOnly(2);
    m_titles.EnsureVisible(0);
    ::RedrawWindow(shown.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessages();
    EXPECT_TRUE(rf::test::SaveWindowPng(shown.GetSafeHwnd(), false, L"title_list.png"));
    ::SetParent(m_titles.GetSafeHwnd(), m_owner.GetSafeHwnd());
    // The title list went back to its owner on the line before. Still inside this popup, it would
    // be destroyed with it, ahead of TearDown.
    shown.DestroyWindow();
}

}  // namespace
