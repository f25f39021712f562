// The music list: its skin folder, the scroll bar's arithmetic, selection and drops told to the
// parent, the entry moves and swaps, and what the rows show. The skin is the shipped one beside
// the program, named by an InterOp "SkinFolder"; "Skinpack\" one level above the program does not
// exist.
#include "audio/BgmScroll.h"

#include "core/InterOpFile.h"
#include "platform/base/Unique.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using rf::test::PumpMessages;

// The casts keep the low 16 bits of each coordinate, the form in which a mouse message carries
// them, so x never spills into the half that holds y.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// Each test gets its own scratch folder, InterOp file, parent window and a list that has no window
// yet. SetUp publishes the InterOp file through the global g_pInterOpFile, which a test may
// repoint to try other settings.
class BgmScrollTest : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        // The fixture takes the global over and later sets it to null instead of restoring a
        // value, so it must start out empty.
        ASSERT_EQ(nullptr, g_pInterOpFile);
        const std::wstring skin = rf::test::ProgramFolder() + L"Skinpack\\";
        // The leading U+FEFF is the byte order mark that identifies the file as UTF-16.
        ASSERT_TRUE(rf::test::WriteUtf16(m_scratch / L"interop.ini", L"\xFEFF[InterOp]\nSkinFolder=" + skin + L"\n"));
        m_interOp = std::make_unique<CInterOpFile>((m_scratch / L"interop.ini").c_str());
        g_pInterOpFile = m_interOp.get();
    }
    void TearDown() override {
        // The window goes first, while its parent and the InterOp file still exist. The global is
        // cleared next, before m_interOp is destroyed with the fixture.
        m_list.DestroyWindow();
        g_pInterOpFile = nullptr;
    }

    // A list of 200 x height at (10, 10) with count entries "Song 0", "Song 1", ...
    void Make(int height, int count) {
        ASSERT_TRUE(m_list.Create(CRect(10, 10, 210, 10 + height), CWnd::FromHandle(m_parent)));
        for (int i = 0; i < count; ++i) ASSERT_TRUE(m_list.AddItem((L"Song " + std::to_wstring(i)).c_str()));
        // Drops whatever creating and filling the list sent to the parent, so that Told() reports
        // only the test's own actions.
        m_parent.ClearLog();
    }
    // Reads the texts from the top row down, so one vector comparison checks the order and the
    // count together.
    std::vector<std::wstring> Order() const {
        std::vector<std::wstring> texts;
        for (int i = 0; i < m_list.GetCount(); ++i) texts.emplace_back(m_list.GetItem(i)->GetText().GetString());
        return texts;
    }
    // Keeps the two list notices in order of arrival and drops the other logged messages. A select
    // carries the row in wParam; a move carries the old row in the low word and the new one in the
    // high word.
    std::vector<std::pair<UINT, WPARAM>> Told() const {
        std::vector<std::pair<UINT, WPARAM>> told;
        for (const auto& r : m_parent.Log())
            if (r.message == WM_BGMLIST_SELECT || r.message == WM_BGMLIST_MOVE) told.emplace_back(r.message, r.wParam);
        return told;
    }
    // Both messages are sent, not posted, so the list has handled the press and the release when
    // this returns. No mouse move comes between them.
    void Press(int x, int y, int releaseY) {
        ::SendMessageW(m_list, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        ::SendMessageW(m_list, WM_LBUTTONUP, 0, At(x, releaseY));
    }

    rf::test::ScratchFolder m_scratch;
    std::unique_ptr<CInterOpFile> m_interOp;
    rf::test::TestWindow m_parent{300, 300, true};
    CBgmScroll m_list;
};

// Create reports failure in two cases, with no InterOp object and with one that lacks SkinFolder,
// yet the window exists afterwards. A caller that gets FALSE still has a window to destroy.
TEST_F(BgmScrollTest, CreateFailsWithoutASkinFolderButKeepsItsWindow) {
    g_pInterOpFile = nullptr;
    EXPECT_FALSE(m_list.Create(CRect(0, 0, 100, 66), CWnd::FromHandle(m_parent)));
    EXPECT_NE(nullptr, m_list.GetSafeHwnd());
    // An InterOp file without the value: the same.
    ASSERT_TRUE(rf::test::WriteUtf16(m_scratch / L"none.ini", L"\xFEFF[InterOp]\nLanguage=ENU\n"));
    CInterOpFile without((m_scratch / L"none.ini").c_str());
    g_pInterOpFile = &without;
    CBgmScroll other;
    EXPECT_FALSE(other.Create(CRect(0, 0, 100, 66), CWnd::FromHandle(m_parent)));
    other.DestroyWindow();
    // The global must not keep pointing at the local InterOp file once that leaves scope.
    g_pInterOpFile = nullptr;
}

TEST_F(BgmScrollTest, LaysOutTheListTheTrackAndTheSpinButtons) {
    Make(66, 0);
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
              m_list.GetStyle() & (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    // The bar takes 16 of the 200 pixels, which leaves 184 for the rows. Two spin buttons of 14
    // pixels each sit under the track, so the track is 66 - 28 = 38 high.
    EXPECT_EQ(CRect(0, 0, 184, 66), m_list.GetListRect());
    EXPECT_EQ(CRect(184, 0, 200, 38), m_list.GetTrackRect());
    EXPECT_EQ(0, m_list.GetThumbRect().Height()) << "nothing to scroll";
}

// A row is 22 pixels high, and the thumb is track x view / content, rounded down: 38 x 66 / 110 is
// 22.8, so 22. Content that just equals the view counts as fitting and gives no thumb.
TEST_F(BgmScrollTest, TheThumbShowsTheShareOfTheRowsInView) {
    const struct {
        const char* what;
        int height, count;
        int content, thumb;
    } cases[] = {
        {"five rows in 66 pixels: 38 x 66 / 110", 66, 5, 110, 22},
        {"three rows fill 66 exactly: no thumb", 66, 3, 66, 0},
        {"forty rows in 200: 172 x 200 / 880", 200, 40, 880, 39},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Make(c.height, c.count);
        EXPECT_EQ(c.content, m_list.GetContentHeight());
        EXPECT_EQ(c.thumb, m_list.GetThumbRect().Height());
        EXPECT_EQ(0, m_list.GetThumbRect().top);
        // The same object is created again in the next round. The expected contents, such as 3 x
        // 22 = 66 in the second, hold only if no entries carry over.
        m_list.DestroyWindow();
    }
}

TEST_F(BgmScrollTest, ScrollToMovesTheThumbInsideTheTrackAndTheRowsWithIt) {
    Make(66, 5);  // track 38, thumb 22, content 110
    // The thumb's top is kept between 0 and 38 - 22 = 16. The offset is top x content / track,
    // rounded down: 8 x 110 / 38 gives 23 and 16 x 110 / 38 gives 46. That is 2 more than the 110
    // - 66 = 44 pixels out of view, so the lowest position shows a little space under the last
    // row.
    const struct {
        int top;
        int thumbTop, offset;
    } cases[] = {{8, 8, 23}, {100, 16, 46}, {-5, 0, 0}, {16, 16, 46}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        m_list.ScrollTo(c.top);
        EXPECT_EQ(c.thumbTop, m_list.GetThumbRect().top);
        EXPECT_EQ(c.offset, m_list.GetScrollOffset());
    }
    // A press on row 0 now means the row under the offset: y 0 + 46 is row 2.
    m_list.ScrollTo(100);
    Press(20, 0, 0);
    EXPECT_EQ(2, m_list.GetSel());
    // Everything fits again after deleting: back to the top, no thumb.
    m_list.DeleteAllItems();
    m_list.AddItem(L"one");
    EXPECT_EQ(0, m_list.GetScrollOffset());
    m_list.ScrollTo(10);
    EXPECT_EQ(0, m_list.GetScrollOffset()) << "nothing to scroll while every row fits";
}

TEST_F(BgmScrollTest, APressSelectsAndAReleaseOnAnotherRowTellsTheParentOfTheMove) {
    Make(66, 5);
    Press(20, 50, 5);  // row 2, released on row 0
    // The select is told at the press and the move at the release, so the parent hears them in
    // this order. Rows come from y / 22: 50 is row 2 and 5 is row 0.
    EXPECT_EQ((std::vector<std::pair<UINT, WPARAM>>{{WM_BGMLIST_SELECT, 2}, {WM_BGMLIST_MOVE, MAKEWPARAM(2, 0)}}),
              Told());
    EXPECT_EQ(0, m_list.GetSel());
    EXPECT_TRUE(m_list.GetItem(0)->IsSelected());
    EXPECT_FALSE(m_list.GetItem(2)->IsSelected());
    EXPECT_EQ(nullptr, ::GetCapture()) << "the release ends the capture";
    EXPECT_EQ(CBgmScroll::kPressNone, m_list.GetPressState());

    // These rounds go on with the same list, still unscrolled. Both y 30 and y 40 lie in row 1, so
    // nothing moves; y 300 would be row 13 and is held to the last entry, row 4.
    const struct {
        const char* what;
        int y, releaseY;
        std::vector<std::pair<UINT, WPARAM>> told;
        int selected;
    } cases[] = {
        {"the same row: no move", 30, 40, {{WM_BGMLIST_SELECT, 1}}, 1},
        {"released past the last row: the last row", 5, 300,
         {{WM_BGMLIST_SELECT, 0}, {WM_BGMLIST_MOVE, MAKEWPARAM(0, 4)}}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_parent.ClearLog();
        Press(20, c.y, c.releaseY);
        EXPECT_EQ(c.told, Told());
        EXPECT_EQ(c.selected, m_list.GetSel());
    }
}

// The row told to the parent is worked out from the position alone (80 / 22 = 3) and may lie past
// the last entry, so a receiver has to compare it with the count. The list itself drops the
// selection, and the release on row 0 finds nothing to move.
TEST_F(BgmScrollTest, APressBelowTheEntriesClearsTheSelectionAndMovesNothing) {
    Make(110, 2);
    m_list.SetSel(1);
    Press(20, 80, 5);  // row 3 has no entry
    // A single notice also shows that SetSel, called from code, tells the parent nothing.
    EXPECT_EQ((std::vector<std::pair<UINT, WPARAM>>{{WM_BGMLIST_SELECT, 3}}), Told());
    EXPECT_EQ(-1, m_list.GetSel());
    EXPECT_FALSE(m_list.GetItem(1)->IsSelected());
}

// The steps build on each other: each expected order starts from what the step before left behind.
TEST_F(BgmScrollTest, MovesAndSwapsKeepTheSelectionOnItsEntry) {
    Make(200, 4);
    using Texts = std::vector<std::wstring>;
    EXPECT_FALSE(m_list.MoveSelectedUp()) << "no selection";
    m_list.SetSel(0);
    EXPECT_FALSE(m_list.MoveSelectedUp()) << "first entry";
    EXPECT_EQ((Texts{L"Song 0", L"Song 1", L"Song 2", L"Song 3"}), Order());
    // The entries in between shift up by one; the first and the last do not simply trade places.
    EXPECT_TRUE(m_list.MoveSelectedToBottom());
    EXPECT_EQ((Texts{L"Song 1", L"Song 2", L"Song 3", L"Song 0"}), Order());
    EXPECT_EQ(3, m_list.GetSel());
    EXPECT_FALSE(m_list.MoveSelectedDown()) << "last entry";
    EXPECT_TRUE(m_list.MoveSelectedUp());
    EXPECT_EQ(2, m_list.GetSel());
    EXPECT_TRUE(m_list.MoveSelectedToTop());
    EXPECT_EQ((Texts{L"Song 0", L"Song 1", L"Song 2", L"Song 3"}), Order());
    // Moving to the top from the top counts as success, whereas MoveSelectedUp on the first entry
    // returns FALSE.
    EXPECT_TRUE(m_list.MoveSelectedToTop()) << "already there";

    // Each swap works on the order left by the one before. In the third, index 9 becomes 3 and the
    // selection follows Song 0 from row 0 to row 3. In the fourth, rows 3 and 1 trade entries but
    // row 3 stays selected, so the selection now means Song 1. The two that change nothing still
    // return TRUE.
    const struct {
        const char* what;
        int a, b;
        BOOL keep;
        Texts order;
        int selected;
    } swaps[] = {
        {"the same index", 1, 1, TRUE, {L"Song 0", L"Song 1", L"Song 2", L"Song 3"}, 0},
        {"a negative index", -1, 2, TRUE, {L"Song 0", L"Song 1", L"Song 2", L"Song 3"}, 0},
        {"past the end is the last", 0, 9, TRUE, {L"Song 3", L"Song 1", L"Song 2", L"Song 0"}, 3},
        {"without keeping: the selection stays on its row", 3, 1, FALSE,
         {L"Song 3", L"Song 0", L"Song 2", L"Song 1"}, 3},
    };
    for (const auto& c : swaps) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(m_list.SwapItems(c.a, c.b, c.keep));
        EXPECT_EQ(c.order, Order());
        EXPECT_EQ(c.selected, m_list.GetSel());
        // The flag kept in each entry must agree with the list's own index, so exactly one entry
        // is marked after a swap.
        for (int i = 0; i < m_list.GetCount(); ++i) EXPECT_EQ(i == c.selected, !!m_list.GetItem(i)->IsSelected());
    }
    // Removes Song 1, the entry in row 3. No neighbour inherits the selection, which is why a
    // second delete has nothing to work on.
    EXPECT_TRUE(m_list.DeleteSelectedItem());
    EXPECT_EQ((Texts{L"Song 3", L"Song 0", L"Song 2"}), Order());
    EXPECT_EQ(-1, m_list.GetSel());
    EXPECT_FALSE(m_list.DeleteSelectedItem());
    m_list.DeleteAllItems();
    EXPECT_FALSE(m_list.SwapItems(0, 1, TRUE)) << "an empty list";
}

// What the window shows, read once through its own DC, as COLORREFs row by row.
std::vector<COLORREF> Snapshot(HWND wnd, int* width) {
    CRect client;
    ::GetClientRect(wnd, &client);
    ::UpdateWindow(wnd);
    PumpMessages();
    BITMAPINFO info = {};
    // The negative height makes the bitmap top-down, so pixel (x, y) of the window is at y * width
    // + x. At 32 bits a pixel the rows need no padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC source = ::GetDC(wnd);
    rf::UniqueMemDC memory(::CreateCompatibleDC(source));
    rf::UniqueBitmap shot(::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    std::vector<COLORREF> pixels;
    // If either object could not be made, the vector stays empty and the caller's at() throws
    // instead of reading past the end.
    if (memory && shot) {
        rf::SelectedObject selected(memory.get(), shot.get());
        ::BitBlt(memory.get(), 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
        ::GdiFlush();
        // GDI may batch its drawing, so the bits are read only after GdiFlush. A DIB pixel is
        // 0x00RRGGBB while a COLORREF has red in its lowest byte, so the channels are taken apart
        // and packed again.
        const auto* p = static_cast<const DWORD*>(bits);
        for (LONG i = 0; i < client.right * client.bottom; ++i)
            pixels.push_back(RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF));
    }
    ::ReleaseDC(wnd, source);
    *width = client.right;
    return pixels;
}

// The brightest pixel (lowest of red, green and blue) of a row's text area.
int BrightestIn(HWND wnd, int top) {
    int width = 0;
    const std::vector<COLORREF> pixels = Snapshot(wnd, &width);
    int brightest = 0;
    for (int y = top + 2; y < top + 20; ++y)
        for (int x = 2; x < 60; ++x) {
            // The lowest channel makes this a measure of whiteness: pure red scores 0 and only a
            // near-white pixel scores high. Lines top + 2 to top + 19 stay inside one row of 22.
            const COLORREF c = pixels.at(static_cast<size_t>(y * width + x));
            brightest = std::max(brightest, static_cast<int>(std::min({GetRValue(c), GetGValue(c), GetBValue(c)})));
        }
    return brightest;
}

TEST_F(BgmScrollTest, TextsAreGreyUntilTheListIsEnabledExceptTheSelectedOne) {
    Make(110, 3);
    m_list.SetSel(1);
    // Grey 0x817874 has no channel above 0x81; white text shows near-white pixels.
    EXPECT_LE(BrightestIn(m_list, 0), 0x81);
    EXPECT_GE(BrightestIn(m_list, 22), 0xE0);
    // The selection's fill from its row's top; the list's colour below the fill.
    EXPECT_COLOUR(CBgmItem::kSelectedFill, rf::test::ScreenPixel(m_list, 180, 23));
    // Row 1 covers y 22 to 43, so this reads its last line. At x 180 the sample is also far to the
    // right of the box searched for text.
    EXPECT_COLOUR(CBgmScroll::kBackground, rf::test::ScreenPixel(m_list, 180, 43));
    m_list.EnableList(TRUE);
    EXPECT_TRUE(m_list.IsWindowEnabled());
    EXPECT_GE(BrightestIn(m_list, 0), 0xE0);
}

TEST_F(BgmScrollTest, HoldingASpinButtonScrollsUntilItIsReleased) {
    Make(66, 5);  // the up button at (184, 38)-(200, 52), the down one below it
    // The limits are those of a 38-pixel track with a 22-pixel thumb: 16 at the bottom and 0 at
    // the top. The second hold starts from where the first one ended.
    const struct {
        const char* what;
        POINT button;
        int until;  // thumb top reached while held
    } holds[] = {{"down to the end", {190, 60}, 16}, {"up to the top", {190, 45}, 0}};
    for (const auto& h : holds) {
        SCOPED_TRACE(h.what);
        // The real cursor over the button too: a move the system reports keeps it held.
        CPoint screen = h.button;
        m_list.ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
        PumpMessages();
        ::PostMessageW(m_list, WM_LBUTTONDOWN, MK_LBUTTON, At(h.button.x, h.button.y));
        // The press was posted, so it and the repeats that follow are handled while this pumps
        // messages.
        EXPECT_TRUE(rf::test::PumpUntil([&] { return m_list.GetThumbRect().top == h.until; }, 5000));
        EXPECT_NE(CBgmScroll::kPressNone, m_list.GetPressState()) << "still held";
        ::PostMessageW(m_list, WM_LBUTTONUP, 0, At(h.button.x, h.button.y));
        PumpMessages();
        EXPECT_EQ(CBgmScroll::kPressNone, m_list.GetPressState());
        // The release stopped the repeat: its timer (id 1) is gone.
        EXPECT_FALSE(::KillTimer(m_list, 1));
    }
    EXPECT_EQ(0, m_list.GetScrollOffset());
}

// Not in the suite: the list in the shipped skin, scrolled, with a selection.
//   volume_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*BgmScroll*Screenshot*
TEST_F(BgmScrollTest, DISABLED_Screenshot) {
    // Nine rows make 198 pixels in a view of 132, so the track is 104, the thumb 69 and its lowest
    // top 35. ScrollTo(20) is therefore a middle position, with an offset of 20 x 198 / 104 = 38,
    // and the selected row 2 is in view.
    Make(132, 9);
    m_list.EnableList(TRUE);
    m_list.SetSel(2);
    m_list.ScrollTo(20);
    PumpMessages();
    EXPECT_TRUE(rf::test::SaveWindowPng(m_list, false, L"bgm_list.png"));
}

}  // namespace
