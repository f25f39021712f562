// The template grid: the column layouts, the filter (hidden tiles keep their indexes), presses
// and releases with what is posted to the page, drag indexes, the download tooltip, the tiles'
// fitted pictures and texts, and where the drawing lands.
#include "panels/menu/LibraryMessages.h"
#include "panels/menu/TemplateScroll.h"

#include "tests/panels/menu/LibraryFixture.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rf::test::Canvas;
using rf::test::kTileFrames;

// Tile i has key "k<i>" and caption "Template <i>".
CMenuTemplateItem* Tile(int i) {
    // Text 0 is the caption and text 1 the key that FilterByKeys looks up. The tests hand the raw
    // pointer to AddItem and don't delete it afterwards.
    auto* item = new CMenuTemplateItem;
    item->SetText(0, (L"Template " + std::to_wstring(i)).c_str());
    item->SetText(1, (L"k" + std::to_wstring(i)).c_str());
    return item;
}

// The keys of the tiles as a topic's map.
struct Keys : CMapStringToString {
    // A number without a tile is allowed: Keys({99}) gives a map with an entry that matches none
    // of the tiles, which is how the filter test hides everything it can.
    Keys(std::initializer_list<int> tiles) {
        for (int i : tiles) SetAt(CString((L"k" + std::to_wstring(i)).c_str()), L"");
    }
};

CPoint CentreOf(const CRect& rect) { return rect.CenterPoint(); }

// Fixture for the grid tests: the windows are made after the base set-up and before a test body
// runs, because grids are initialised on m_owner while their messages are read from m_page.
class TemplateGrid : public rf::test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        MakeWindows();
    }
    // n tiles on a grid over view, all shown.
    void Fill(CTemplateScroll& grid, int n, const RECT& view) {
        // A failed ASSERT ends only this helper, so the calling test would go on with an unfilled
        // grid.
        ASSERT_TRUE(grid.Init(view, &m_owner));
        for (int i = 0; i < n; ++i) grid.AddItem(Tile(i));
        // The columns follow the view only from the first Move on; without it the tiles would stay
        // in the initial four columns.
        grid.Move(view);
        CMapStringToString keys;
        for (int i = 0; i < n; ++i) keys.SetAt(CString((L"k" + std::to_wstring(i)).c_str()), L"");
        grid.FilterByKeys(&keys);
    }
    // What reached the page once everything posted has arrived.
    std::vector<rf::test::Recorder::Received> Posted(UINT message) {
        // Posted messages wait in the thread's queue, so reading m_page without pumping first
        // would find nothing. The record builds up over a test; call m_page.Clear() before
        // counting afresh.
        rf::test::PumpMessages();
        return m_page.Of(message);
    }
};

// One expected layout: xs holds the left edge of each column and ys the top of each row, so the
// size of xs is also the expected column count.
struct LayoutCase {
    const char* what;
    CRect view;
    int tiles;
    std::vector<int> xs;
    std::vector<int> ys;
};

TEST_F(TemplateGrid, ColumnsFollowTheTopicBar) {
    // With the bar shown, three columns start 2 pixels into the view and touch, as the step of 101
    // is the tile width. With it hidden, four columns start 16 pixels in with a step of 111,
    // leaving gaps of 10.
    const LayoutCase cases[] = {
        {"topic bar shown", CRect(159, 0, 520, 420), 7, {161, 262, 363}, {0, 100, 200}},
        {"topic bar hidden", CRect(7, 0, 520, 420), 9, {23, 134, 245, 356}, {0, 100, 200}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        CTemplateScroll grid;
        Fill(grid, c.tiles, c.view);
        const int columns = static_cast<int>(c.xs.size());
        EXPECT_EQ(columns, grid.GetColumnCount());
        for (int i = 0; i < c.tiles; ++i) {
            // Tiles fill row by row. Tile 5 in three columns: 5 % 3 = 2 gives x 363, 5 / 3 = 1
            // gives y 100.
            const int x = c.xs[static_cast<size_t>(i % columns)], y = c.ys[static_cast<size_t>(i / columns)];
            EXPECT_EQ(CRect(x, y, x + 101, y + 88), grid.GetTileRect(i)) << "tile " << i;
        }
        // Both cases need three rows of 100 (7 tiles in 3 columns, 9 in 4), so the same height
        // holds for both. A row counts 100 although a tile is 88 high.
        EXPECT_EQ(300, grid.GetSlider().GetContentHeight());
        EXPECT_EQ(0, grid.GetSlider().GetThumbRect().Height()) << "300 fits in 420";
    }
}

TEST_F(TemplateGrid, UntilTheFirstMoveTheInitialColumnsHold) {
    CTemplateScroll grid;
    ASSERT_TRUE(grid.Init(CRect(159, 0, 520, 420), &m_owner));
    grid.AddItem(Tile(0));
    grid.AddItem(Tile(1));
    EXPECT_EQ(4, grid.GetColumnCount());
    // Tile 1 stands at 23 + 111 = 134, the four-column place, although the view handed to Init
    // starts at 159.
    EXPECT_EQ(CRect(134, 0, 235, 88), grid.GetTileRect(1));
}

TEST_F(TemplateGrid, FilterKeepsTheEndTilesAndTheIndexes) {
    CTemplateScroll grid;
    Fill(grid, 8, CRect(159, 0, 520, 420));

    Keys nothing({99});
    grid.FilterByKeys(&nothing);
    // Tiles 0 and 7 have no key in the map; the first and last tiles are shown whatever the filter
    // says.
    EXPECT_EQ(2, grid.GetVisibleCount());
    EXPECT_EQ(CRect(161, 0, 262, 88), grid.GetTileRect(0));
    EXPECT_EQ(CRect(262, 0, 363, 88), grid.GetTileRect(7)) << "side by side";
    // A hidden tile reports an empty rectangle but stays in the list, so callers can still use its
    // index.
    for (int i = 1; i < 7; ++i) EXPECT_TRUE(grid.GetTileRect(i).IsRectEmpty()) << "tile " << i;
    // A null map is accepted and brings no hidden tile back.
    grid.FilterByKeys(nullptr);
    EXPECT_EQ(2, grid.GetVisibleCount());

    // Shown: 0, 2, 4, 5, 7. The third shown tile is tile 4.
    Keys some({2, 4, 5});
    grid.FilterByKeys(&some);
    EXPECT_EQ(5, grid.GetVisibleCount());
    // Third place of the first row: column 2 at x 363. Tiles 1 and 3 are hidden and take up no
    // place.
    const CRect third(363, 0, 464, 88);
    ASSERT_EQ(third, grid.GetTileRect(4));
    grid.OnLButtonDown(CentreOf(third));
    grid.OnLButtonUp(CentreOf(third));
    const auto clicks = Posted(WM_TEMPLATE_CLICK);
    ASSERT_EQ(1u, clicks.size());
    EXPECT_EQ(4u, clicks[0].wParam) << "its index in the full list";
}

TEST_F(TemplateGrid, ReleasesPostToThePage) {
    CTemplateScroll grid;
    Fill(grid, 5, CRect(159, 0, 520, 420));
    const CRect second = grid.GetTileRect(1);

    // A click: posted, so it arrives only once the message loop runs.
    EXPECT_TRUE(grid.OnLButtonDown(CentreOf(second)));
    EXPECT_EQ(1, grid.GetSelected());
    // State 2 is pressed; after the release the pointer is still over the tile, so it falls back
    // to 1, hovered, rather than 0.
    EXPECT_EQ(2, grid.GetItem(1)->GetState());
    grid.OnLButtonUp(CentreOf(second));
    EXPECT_TRUE(m_page.Of(WM_TEMPLATE_CLICK).empty());
    const auto clicks = Posted(WM_TEMPLATE_CLICK);
    ASSERT_EQ(1u, clicks.size());
    EXPECT_EQ(1u, clicks[0].wParam);
    EXPECT_EQ(80 + 88, clicks[0].lParam) << "the tile's bottom on the screen (the page stands at y 80)";
    EXPECT_EQ(1, grid.GetItem(1)->GetState());
    EXPECT_TRUE(m_owner.Of(WM_TEMPLATE_CLICK).empty());

    // A press on empty space clears the selection; its release tells the page.
    const CPoint empty(300, 300);
    EXPECT_TRUE(grid.OnLButtonDown(empty));
    EXPECT_EQ(-1, grid.GetSelected());
    grid.OnLButtonUp(empty);
    const auto releases = Posted(WM_TEMPLATE_RELEASE);
    ASSERT_EQ(1u, releases.size());
    EXPECT_EQ(0u, releases[0].wParam);
    EXPECT_EQ(0, releases[0].lParam);

    // Pressed on one tile, released on another: the first stays selected, nothing is posted.
    m_page.Clear();
    grid.OnLButtonDown(CentreOf(grid.GetTileRect(2)));
    grid.OnLButtonUp(CentreOf(grid.GetTileRect(3)));
    EXPECT_TRUE(Posted(WM_TEMPLATE_CLICK).empty());
    EXPECT_TRUE(m_page.Of(WM_TEMPLATE_RELEASE).empty());
    EXPECT_EQ(2, grid.GetSelected());
    // The pointer was last over tile 3, so the selected tile 2 is neither pressed nor hovered.
    // Selection and state are kept apart.
    EXPECT_EQ(0, grid.GetItem(2)->GetState());

    // A release over the selected tile after a press elsewhere (the track) is no click.
    grid.OnLButtonDown(CPoint(510, 300));
    grid.OnLButtonUp(CentreOf(grid.GetTileRect(2)));
    EXPECT_TRUE(Posted(WM_TEMPLATE_CLICK).empty());
}

TEST_F(TemplateGrid, DragIndexTooltipAndRightClick) {
    CTemplateScroll grid;
    Fill(grid, 5, CRect(159, 0, 520, 420));
    // Of five tiles, the first and the last (0 and 4) can be pressed but give no drag index. Tile
    // 2 comes last in the list because the steps after the loop need it to be the one pressed.
    for (int tile : {0, 4, 2}) {
        grid.OnLButtonDown(CentreOf(grid.GetTileRect(tile)));
        EXPECT_EQ(tile == 2 ? 2 : -1, grid.GetDragIndex()) << "tile " << tile;
    }
    grid.SetPressedIndex(-1);
    EXPECT_EQ(-1, grid.GetDragIndex());
    // While a tile is held the hover states stay.
    grid.OnMouseMove(MK_LBUTTON, CentreOf(grid.GetTileRect(3)));
    EXPECT_EQ(0, grid.GetItem(3)->GetState());
    grid.OnLButtonUp(CentreOf(grid.GetTileRect(2)));

    wchar_t tip[260];
    grid.OnMouseMove(0, CentreOf(grid.GetTileRect(0)));
    grid.GetTooltipText(tip);
    EXPECT_STREQ(rf::test::kDownloadTip, tip);
    EXPECT_EQ(1, grid.GetItem(0)->GetState());
    // Of the two tiles hovered here only the first has the download tip; moving on must empty the
    // text, not leave the old one.
    grid.OnMouseMove(0, CentreOf(grid.GetTileRect(1)));
    grid.GetTooltipText(tip);
    EXPECT_STREQ(L"", tip);
    EXPECT_EQ(0, grid.GetItem(0)->GetState());
    EXPECT_EQ(1, grid.GetItem(1)->GetState());

    EXPECT_TRUE(grid.SelectAt(0, CentreOf(grid.GetTileRect(3))));
    EXPECT_EQ(3, grid.GetSelected());
    EXPECT_EQ(2, grid.GetItem(3)->GetState());
    EXPECT_EQ(0, grid.GetItem(1)->GetState());
    // A miss returns FALSE and keeps the selection, unlike a left press on empty space, which
    // clears it.
    EXPECT_FALSE(grid.SelectAt(0, CPoint(300, 300)));
    EXPECT_EQ(3, grid.GetSelected());

    // Tile 3 still has state 2 from SelectAt, so the reset clears a pressed state as well as a
    // hovered one.
    EXPECT_TRUE(grid.ResetHover());
    EXPECT_EQ(0, grid.GetItem(3)->GetState());
    grid.RemoveAll();
    EXPECT_EQ(0, grid.GetCount());
    EXPECT_EQ(nullptr, grid.GetItem(0));
    EXPECT_EQ(-1, grid.GetSelected());
}

TEST_F(TemplateGrid, SliderScrollsTheRowsOfTiles) {
    CTemplateScroll grid;
    Fill(grid, 7, CRect(159, 0, 520, 250));
    const CLibrarySlider& slider = grid.GetSlider();
    EXPECT_EQ(CRect(504, 14, 520, 236), slider.GetTrackRect());
    // The track is 236 - 14 = 222 high, the view 250 and the content three rows of 100.
    EXPECT_EQ(185, slider.GetThumbRect().Height()) << "222 x 250 / 300";
    EXPECT_TRUE(grid.SetThumbTop(1000));
    // The thumb can travel 222 - 185 = 37 pixels, so its lowest top is 14 + 37 = 51. The offset
    // there is 50, exactly the 300 - 250 that doesn't fit.
    EXPECT_EQ(51, grid.GetThumbTop());
    EXPECT_EQ(50, grid.GetScrollOffset()) << "300 x 37 / 222";
    EXPECT_EQ(CRect(161, 150, 262, 238), grid.GetTileRect(6));
    // A filter that leaves fewer rows pulls the offset back.
    Keys one({1});
    grid.FilterByKeys(&one);
    EXPECT_EQ(0, grid.GetScrollOffset());
    EXPECT_FALSE(grid.SetThumbTop(40));
}

// A picture size and the rectangle it should get, relative to the tile's top left corner.
struct FitCase {
    const char* what;
    int width;
    int height;
    CRect want;
};

TEST(TemplateTile, PicturesFitInto80By60) {
    // The box is 80 by 60 at (11, 6), and the picture is centred in it. For 160 x 90 the exact
    // height would be 45 but 44 is expected, so the top is 6 + (60 - 44) / 2 = 14. The upright
    // picture likewise gets 44 for its width: 11 + (80 - 44) / 2 = 29. A picture without a size
    // takes the whole box.
    const FitCase cases[] = {
        {"wide 16:9", 160, 90, CRect(11, 14, 91, 58)},
        {"exactly 4:3", 320, 240, CRect(11, 6, 91, 66)},
        {"upright", 240, 320, CRect(29, 6, 73, 66)},
        {"no size", 0, 0, CRect(11, 6, 91, 66)},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.want, CMenuTemplateItem::FitThumbnail(c.width, c.height));
    }
}

TEST_F(TemplateGrid, TileCopiesItsPictureFittedAndBlackWithoutOne) {
    Canvas canvas(101, 88, RGB(0x20, 0x20, 0x20));
    rf::UniqueBitmap picture(rf::test::MakePicture(160, 90, RGB(0xC0, 0x10, 0x10)));
    CMenuTemplateItem item;
    // Without a device context the call fails, even with a valid picture.
    EXPECT_FALSE(item.SetThumbnail(nullptr, picture.get()));
    ASSERT_TRUE(item.SetThumbnail(canvas.dc(), picture.get()));
    EXPECT_EQ(CRect(11, 14, 91, 58), item.GetThumbnailRect());
    BITMAP fitted = {};
    // The tile keeps a bitmap already scaled to the fitted 80 x 44, not the 160 x 90 source.
    ASSERT_TRUE(::GetObjectW(item.GetThumbnailBitmap(), sizeof(fitted), &fitted));
    EXPECT_EQ(80, fitted.bmWidth);
    EXPECT_EQ(44, fitted.bmHeight);
    item.Draw(canvas.dc(), CRect(0, 0, 101, 88));
    EXPECT_TRUE(canvas.Solid(CRect(11, 14, 91, 58), RGB(0xC0, 0x10, 0x10)));
    EXPECT_TRUE(canvas.Solid(CRect(0, 0, 101, 14), RGB(0x20, 0x20, 0x20)));
    // The caller's picture is still its own and whole.
    BITMAP kept = {};
    EXPECT_TRUE(::GetObjectW(picture.get(), sizeof(kept), &kept));

    // No picture is a valid request: it succeeds, replaces the earlier picture and takes the full
    // box.
    ASSERT_TRUE(item.SetThumbnail(canvas.dc(), nullptr));
    EXPECT_EQ(CRect(11, 6, 91, 66), item.GetThumbnailRect());
    // A fresh canvas, since the first one still shows the red picture; its grey makes the black
    // box tell apart from the background.
    Canvas other(101, 88, RGB(0x20, 0x20, 0x20));
    item.Draw(other.dc(), CRect(0, 0, 101, 88));
    EXPECT_TRUE(other.Solid(CRect(11, 6, 91, 66), RGB(0, 0, 0)));
}

TEST(TemplateTile, TextsValuesAndFlags) {
    CMenuTemplateItem item;
    EXPECT_TRUE(item.IsVisible());
    EXPECT_TRUE(item.GetFlag());
    EXPECT_EQ(0, item.GetValue(TEMPLATE_PROP_MODIFIABLE));
    item.SetValue(TEMPLATE_PROP_MODIFIABLE, 1);
    // An id the tile doesn't keep is ignored and reads back as 0.
    item.SetValue(8205, 7);
    EXPECT_EQ(1, item.GetValue(TEMPLATE_PROP_MODIFIABLE));
    EXPECT_EQ(0, item.GetValue(8205));

    wchar_t text[261];
    for (int i = 0; i < 4; ++i) item.SetText(i, (L"text " + std::to_wstring(i)).c_str());
    item.SetText(4, L"nowhere");
    // The text slots are 0 to 3; an index on either side is ignored, and reading one leaves the
    // caller's buffer as it was.
    item.SetText(-1, L"nowhere");
    item.GetText(3, text);
    EXPECT_STREQ(L"text 3", text);
    wcscpy(text, L"untouched");
    item.GetText(4, text);
    EXPECT_STREQ(L"untouched", text);
    std::wstring longKey(500, L'k');
    item.SetText(1, longKey.c_str());
    // Marks the element just past a 260-character buffer: 259 characters and the terminator fill 0
    // to 259, so GetText must not reach 260.
    text[260] = L'#';
    item.GetText(1, text);
    EXPECT_EQ(259u, wcslen(text));
    EXPECT_EQ(L'#', text[260]);
}

TEST_F(TemplateGrid, WithoutASkinFolderOnlyPicturesAndTextsAreDrawn) {
    UseSkinFolder(L"");
    CTemplateScroll grid;
    // Init reports failure, yet the grid must go on laying out, drawing and posting clicks, which
    // the rest of the test relies on.
    EXPECT_FALSE(grid.Init(CRect(159, 0, 520, 420), &m_owner));
    Canvas canvas(520, 420, RGB(0x20, 0x20, 0x20));
    for (int i = 0; i < 3; ++i) {
        CMenuTemplateItem* tile = Tile(i);
        tile->SetThumbnail(canvas.dc(), nullptr);
        grid.AddItem(tile);
    }
    grid.Move(CRect(159, 0, 520, 420));
    grid.Draw(canvas.dc());
    EXPECT_TRUE(canvas.Solid(CRect(161, 0, 172, 88), RGB(0x20, 0x20, 0x20))) << "no frame";
    // Tile 0 stands at (161, 0), so its picture box starts at 161 + 11 = 172 and 6. No filter was
    // applied: a new tile starts visible.
    EXPECT_TRUE(canvas.Solid(CRect(172, 6, 252, 66), RGB(0, 0, 0)));
    wchar_t tip[260];
    grid.OnMouseMove(0, CentreOf(grid.GetTileRect(0)));
    grid.GetTooltipText(tip);
    EXPECT_STREQ(L"", tip) << "the tooltip text is not loaded either";
    // Clicks still reach the page.
    grid.OnLButtonDown(CentreOf(grid.GetTileRect(2)));
    grid.OnLButtonUp(CentreOf(grid.GetTileRect(2)));
    EXPECT_EQ(1u, Posted(WM_TEMPLATE_CLICK).size());
}

// The slider, each tile's frame (its state, +4 selected) and its picture at the geometry's
// places, scrolled by 50.
TEST_F(TemplateGrid, DrawingLandsWhereTheGeometryPutsIt) {
    Canvas canvas(540, 260, RGB(0x20, 0x20, 0x20));
    CTemplateScroll grid;
    ASSERT_TRUE(grid.Init(CRect(159, 0, 520, 250), &m_owner));
    rf::UniqueBitmap picture(rf::test::MakePicture(160, 90, RGB(0xC0, 0x10, 0x10)));
    for (int i = 0; i < 7; ++i) {
        CMenuTemplateItem* tile = Tile(i);
        tile->SetThumbnail(canvas.dc(), i == 4 ? picture.get() : nullptr);
        grid.AddItem(tile);
    }
    grid.Move(CRect(159, 0, 520, 250));
    // Tiles 0 and 6 are the ends and need no key, so all seven are shown.
    Keys all({1, 2, 3, 4, 5});
    grid.FilterByKeys(&all);
    // Scroll after filtering, because a filter can pull the offset back; 1000 is clamped to the
    // lowest place.
    grid.SetThumbTop(1000);
    ASSERT_EQ(50, grid.GetScrollOffset());
    grid.SetSelected(4);
    grid.OnMouseMove(0, CPoint(400, 60));   // hover tile 5 at (363, 50)
    ASSERT_EQ(1, grid.GetItem(5)->GetState());
    grid.Draw(canvas.dc());

    // Frames: the tile's left 5 columns show only its frame.
    struct Expect {
        int tile;
        CRect at;
        COLORREF frame;
    };
    // Row r lies at 100 x r - 50. Row 0 therefore runs from -50 to 38, and only its part from 0 on
    // can be checked.
    const Expect frames[] = {
        {0, CRect(161, 0, 166, 38), kTileFrames[0]},    // cut by the canvas's top
        {3, CRect(161, 50, 166, 138), kTileFrames[0]},
        {4, CRect(262, 50, 267, 138), kTileFrames[4]},  // selected
        {5, CRect(363, 50, 368, 138), kTileFrames[1]},  // hovered
        {6, CRect(161, 150, 166, 238), kTileFrames[0]},
    };
    for (const Expect& e : frames) {
        SCOPED_TRACE(e.tile);
        // Only the left edge is compared with the geometry, because tile 0's expected top is the
        // canvas edge and not the tile's own.
        EXPECT_EQ(e.at.left, grid.GetTileRect(e.tile).left);
        EXPECT_TRUE(canvas.Solid(e.at, e.frame));
    }
    EXPECT_TRUE(canvas.Solid(CRect(262, 150, 363, 238), RGB(0x20, 0x20, 0x20))) << "no eighth tile";
    // Tile 4's picture at its fitted place; tile 6 black in the 4:3 place.
    EXPECT_TRUE(canvas.Solid(CRect(273, 64, 353, 108), RGB(0xC0, 0x10, 0x10)));
    EXPECT_TRUE(canvas.Solid(CRect(172, 156, 252, 216), RGB(0, 0, 0)));
    // The thumb (51 to 236) with its caps, the spin buttons above and below the track.
    EXPECT_TRUE(canvas.Solid(CRect(504, 51, 520, 54), rf::test::kThumbCap));
    EXPECT_TRUE(canvas.Solid(CRect(504, 54, 520, 233), rf::test::kThumbBodies[0]));
    EXPECT_TRUE(canvas.Solid(CRect(504, 233, 520, 236), rf::test::kThumbCap));
    // The track is checked only down to 51, where the thumb begins to cover it.
    EXPECT_TRUE(canvas.Solid(CRect(504, 14, 520, 51), rf::test::kTrackSlices[0]));
    EXPECT_TRUE(canvas.Solid(CRect(504, 0, 520, 14), rf::test::kSpinUpFrames[0]));
    EXPECT_TRUE(canvas.Solid(CRect(504, 236, 520, 250), rf::test::kSpinDownFrames[0]));
}

}  // namespace
