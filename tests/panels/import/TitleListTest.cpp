// The title list: drag to reorder, titles and their lengths, rename in place, deletion, the
// chapter strip's place, painting and the tooltip.
#include "tests/panels/import/TitleListFixture.h"

#include "host/engine/SimEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rf::test::ListHarness;
using rf::test::Picture;
using rf::test::Rgb;
using Notices = std::vector<std::pair<UINT, WPARAM>>;

// gtest builds a new fixture for each test, so each gets its own environment. Lists are locals of
// the test bodies and are gone before TearDown clears the module globals.
class TitleList : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        m_env = std::make_unique<rf::test::ModuleEnvironment>();
    }
    void TearDown() override { m_env.reset(); }

    // A list of A, B and C.
    static void AddThree(ListHarness& h) {
        // Three items take 336 pixels and an open chapter strip 244 more, 580 in all. That fits
        // the default height of 600, so nothing scrolls and Top() gives window coordinates, plus
        // 244 for items below an open strip.
        h.AddTitle(L"A");
        h.AddTitle(L"B");
        h.AddTitle(L"C");
    }

private:
    std::unique_ptr<rf::test::ModuleEnvironment> m_env;
};

// Items are 112 high from y 0; x 60 lies on the thumbnail, which counts as the item's body.
int Top(int item) { return item * 112; }

// A drop on the upper half of an item means "behind the item before it", on the lower half "behind
// this item". If that names the dragged title itself, the release counts as a click on the item
// under the pointer. So B on the upper half of C gives target 1, B itself, and is a click, while B
// on its own upper half gives target 0 and is reported as a move although the order stays.
TEST_F(TitleList, DropsReorderOrClickAsTheyFall) {
    struct Case {
        const char* what;
        int from;
        int dropY;                  // where the second move and the release fall
        bool moves;                 // a second move, to another point (a real drag)
        Notices notices;            // to the page
        std::vector<std::wstring> order;
        // The pressed title, followed to its new place. A click's notice names the item under the
        // release instead, so the two can differ: in the last case C stays selected while the page
        // hears 0.
        int selected;
    };
    const Case cases[] = {
        {"C on the upper half of A goes to the head", 2, Top(0) + 20, true, {{WM_TITLE_MOVE, 2}},
         {L"C", L"A", L"B"}, 0},
        {"A on the lower half of C goes to the end", 0, Top(2) + 90, true, {{WM_TITLE_MOVE, 0}},
         {L"B", L"C", L"A"}, 2},
        {"B on its own upper half is reported and stays", 1, Top(1) + 20, true, {{WM_TITLE_MOVE, 1}},
         {L"A", L"B", L"C"}, 1},
        {"B on the upper half of C is a click on C", 1, Top(2) + 20, true, {{WM_TITLE_SELECT, 2}},
         {L"A", L"B", L"C"}, 1},
        {"B on its own lower half is a click on B", 1, Top(1) + 90, true, {{WM_TITLE_SELECT, 1}},
         {L"A", L"B", L"C"}, 1},
        {"one move is no drag: a click where it ends", 2, Top(0) + 20, false, {{WM_TITLE_SELECT, 0}},
         {L"A", L"B", L"C"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list for each case, because order, selection and notices carry over from one drag
        // to the next.
        ListHarness h;
        ASSERT_TRUE(h.ok());
        AddThree(h);
        h.Press(60, Top(c.from) + 60);
        h.Move(60, Top(c.from) + 62, true);   // the first move only notes the point
        EXPECT_EQ(-1, h.list().GetDragIndex());
        if (c.moves) {
            // A second point away from the noted one starts the drag, and the index is that of the
            // title pressed, not of the one under the pointer.
            h.Move(60, c.dropY, true);
            EXPECT_EQ(c.from, h.list().GetDragIndex());
        }
        h.Release(60, c.dropY);
        // Comparing the whole sequence also shows that the press, which already selects, sends no
        // notice of its own.
        EXPECT_EQ(c.notices, h.page().Summary());
        EXPECT_EQ(c.order, h.Names());
        EXPECT_EQ(c.selected, h.list().GetSelectedIndex());
        EXPECT_EQ(-1, h.list().GetDragIndex());
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(h.list().GetItem(i)->HasDropMark()) << i;
    }
}

// lParam names the title to follow, by its index while the dragged one is still in place. A
// dropped behind C gives 2, although C is at 1 once A has been taken out; -1 stands for the head
// of the list.
TEST_F(TitleList, TheDropTargetIsCountedBeforeTheMove) {
    const struct {
        int from, dropY;
        LPARAM target;
    } cases[] = {{2, Top(0) + 20, -1}, {0, Top(2) + 90, 2}, {1, Top(1) + 20, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        ListHarness h;
        AddThree(h);
        h.Press(60, Top(c.from) + 60);
        h.Move(60, Top(c.from) + 61, true);
        h.Move(60, c.dropY, true);
        h.Release(60, c.dropY);
        // Has to be an ASSERT, since the next line reads element 0.
        ASSERT_EQ(1u, h.page().Of(WM_TITLE_MOVE).size());
        EXPECT_EQ(c.target, h.page().Of(WM_TITLE_MOVE)[0].lParam);
    }
}

TEST_F(TitleList, DragMarksTheDropPlaceAndCollapsesTheStrip) {
    ListHarness h;
    AddThree(h);
    h.Send(WM_TITLE_CHAPTERS, 1);
    ASSERT_EQ(1, h.list().GetExpandedIndex());
    // The strip under B pushes C down to 224 + 244 = 468, so this press at 528 lands on C.
    h.Press(60, Top(2) + 244 + 60);
    h.Move(60, Top(2) + 244 + 61, true);
    // Upper half of C marks B, the item it would follow.
    h.Move(60, Top(2) + 20, true);
    // Starting the drag closed the strip, and C is back at 224. The pointer at 244 is therefore
    // judged against the closed layout, where it lies on C's upper half and not in the strip.
    EXPECT_EQ(-1, h.list().GetExpandedIndex());
    EXPECT_TRUE(h.list().GetItem(1)->HasDropMark());
    EXPECT_FALSE(h.list().GetItem(2)->HasDropMark());
    // Upper half of the first item: nothing before it to mark.
    h.Move(60, Top(0) + 20, true);
    // The target is -1 here, a valid drop place that has no item to carry the mark.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(h.list().GetItem(i)->HasDropMark()) << i;
    // A drop outside every item cancels without a word.
    h.Release(60, Top(3) + 40);
    // The release fell at y 376, below the last item's end at 336.
    EXPECT_TRUE(h.page().notices.empty());
    EXPECT_EQ(-1, h.list().GetDragIndex());
}

// The same two moves start a drag when there are more titles. With one there is nothing to
// reorder, so the release stays a click.
TEST_F(TitleList, ASingleTitleIsNeverDragged) {
    ListHarness h;
    h.AddTitle(L"A");
    h.Press(60, 60);
    h.Move(60, 61, true);
    h.Move(60, 20, true);
    EXPECT_EQ(-1, h.list().GetDragIndex());
    h.Release(60, 20);
    EXPECT_EQ((Notices{{WM_TITLE_SELECT, 0}}), h.page().Summary());
}

TEST_F(TitleList, LengthsComeFromTheRecordOrTheSlideShowsClips) {
    auto sim = rf::sim::CSimEngine::Create();
    // Title 0 of the engine: a slide show of three 5-second clips with 1-second gaps.
    sim->Project().AddTitle(L"slides", 2, 0);
    auto& slides = sim->Project().titles[0];
    // Gaps lie between clips and not after the last: 3 x 5 s + 2 x 1 s = 17 s.
    slides.slides.assign(3, rf::sim::SimSlide{});
    for (auto& s : slides.slides) s.duration = 50000000;
    slides.slideGap = 10000000;

    struct Case {
        const char* what;
        DWORD kind;
        LONGLONG duration;
        const wchar_t* length;   // null: not added
        const char* script;      // an engine call made to fail
    };
    const Case cases[] = {
        {"slide show without a duration sums its clips and gaps", 2, 0, L"00:00:17", nullptr},
        {"a recorded duration wins", 2, 37250000000LL, L"01:02:05", nullptr},
        {"a video without a duration is 0", 1, 0, L"00:00:00", nullptr},
        {"a slide show whose timing fails is left out", 2, 0, nullptr, "IOXUTimeline::GetTitleTiming"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The engine is shared by the cases, so a failure scripted for one would otherwise still
        // be in force for the next.
        sim->Log().ClearScripts();
        // The range constructor widens the name char by char, which is enough for an ASCII method
        // name.
        if (c.script) sim->Log().Script(std::wstring(c.script, c.script + strlen(c.script)), E_FAIL);
        ListHarness h;
        // The engine has to be set before the title is added, because the length is worked out
        // while adding; that is also why a failed timing call leaves no item behind.
        h.list().SetEngine(sim->Get<IOXUEngine>().get());
        // 37250000000 units are 3725 seconds, which reads 01:02:05.
        h.AddTitle(L"t", c.kind, c.duration);
        if (!c.length) {
            EXPECT_EQ(0, h.list().GetCount());
            // With no item in the list, the length check below would have nothing to read.
            continue;
        }
        ASSERT_EQ(1, h.list().GetCount());
        EXPECT_STREQ(c.length, h.list().GetItem(0)->GetText(kItemTextLength));
    }
}

TEST_F(TitleList, CaptionsAndIconFollowTheKind) {
    ListHarness h;
    h.AddTitle(L"video", 1);
    h.AddTitle(L"photos", 2);
    CTitleItem* video = h.list().GetItem(0);
    CTitleItem* photos = h.list().GetItem(1);
    EXPECT_STREQ(L"Show chapters", video->GetText(kItemTextShowCaption));
    EXPECT_STREQ(L"Hide chapters", video->GetText(kItemTextHideCaption));
    EXPECT_FALSE(video->IsSlideShow());
    EXPECT_STREQ(L"Arrange photos", photos->GetText(kItemTextShowCaption));
    // A slide show has no chapters to show or hide, so both captions carry the same text.
    EXPECT_STREQ(L"Arrange photos", photos->GetText(kItemTextHideCaption));
    EXPECT_TRUE(photos->IsSlideShow());
    h.Render();
    // Read after a paint, which lays the items out. The number counts from 1, so index 1 reads
    // "Title 2".
    EXPECT_STREQ(L"Title 2", photos->GetText(kItemTextIndex));
}

TEST_F(TitleList, NoSkinFolderAddsNothing) {
    // Neither the InterOp folder nor "Skinpack\" above the test program exists.
    rf::test::ModuleEnvironment missing(L"Z:\\no such skin\\");
    // Declared after the inner environment and so destroyed before it, while the globals are still
    // set. The window itself needs no skin folder, which is why ok() holds and just the adding
    // fails.
    ListHarness h;
    ASSERT_TRUE(h.ok());
    h.AddTitle(L"A");
    EXPECT_EQ(0, h.list().GetCount());
}

TEST_F(TitleList, RenameEditOpensOverTheNameAndCommitsOnlyText) {
    ListHarness h;
    AddThree(h);
    h.Send(WM_TITLE_CHAPTERS, 0);   // title 0 shows its strip above the one renamed
    ASSERT_EQ(0, h.list().GetExpandedIndex());
    // C begins at 224 + 244 = 468 with title 0's strip open, so the edit's place is tested in a
    // shifted layout.
    const int top = Top(2) + 244;
    // The first click on a title selects it; a click on the name of the selected title then opens
    // the edit. The paint between them lays the item out, and clearing drops the selection's
    // notice.
    h.Click(60, top + 60);          // select C
    h.Render();
    h.page().notices.clear();

    h.Click(200, top + 43);         // its name
    EXPECT_TRUE(h.page().notices.empty()) << "opening the edit tells the page nothing";
    const CNoEdit& edit = h.list().GetRenameEdit();
    EXPECT_TRUE(edit.IsVisible());
    // The name's box runs from 32 to 54 below the item's top: 468 + 32 = 500 and 468 + 54 = 522.
    // The click at 43 hits its middle.
    EXPECT_EQ(CRect(143, 500, 420, 522), edit.GetRect());
    // This handle is used again for the second opening below, so the edit window has to outlive
    // the first commit.
    const HWND editWnd = ::GetDlgItem(h.hwnd(), kTitleRenameEditId);
    ASSERT_TRUE(editWnd);
    CRect placed;
    ::GetWindowRect(editWnd, &placed);
    ::MapWindowPoints(nullptr, h.hwnd(), reinterpret_cast<POINT*>(&placed), 2);
    // The window sits one pixel inside the frame on each side. GetWindowRect gives screen
    // coordinates, hence the mapping of both corners into the list.
    EXPECT_EQ(CRect(144, 501, 419, 521), placed);
    wchar_t text[64] = L"";
    ::GetWindowTextW(editWnd, text, 64);
    EXPECT_STREQ(L"C", text);

    ::SetWindowTextW(editWnd, L"New");
    ::SendMessageW(editWnd, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_EQ(1u, h.page().Of(WM_TITLE_RENAME).size());
    EXPECT_EQ(2u, h.page().Of(WM_TITLE_RENAME)[0].wParam);
    EXPECT_EQ(L"New", h.page().Of(WM_TITLE_RENAME)[0].text);
    // The list has taken the new name by itself, without waiting for the page to answer.
    EXPECT_EQ((std::vector<std::wstring>{L"A", L"B", L"New"}), h.Names());
    EXPECT_FALSE(edit.IsVisible());

    // An empty text renames nothing and tells nobody.
    h.Click(200, top + 43);
    ASSERT_TRUE(edit.IsVisible());
    ::SetWindowTextW(editWnd, L"");
    ::SendMessageW(editWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    // The notices were not cleared after the first rename, so a count still at 1 means that no
    // second one came.
    EXPECT_EQ(1u, h.page().Of(WM_TITLE_RENAME).size());
    EXPECT_EQ(L"New", h.Names()[2]);
    EXPECT_FALSE(edit.IsVisible());
}

TEST_F(TitleList, ARebuildWhileTheEditIsOpenRenamesNothing) {
    ListHarness h;
    AddThree(h);
    h.Click(60, Top(1) + 60);
    h.Render();
    h.Click(200, Top(1) + 43);
    ASSERT_TRUE(h.list().GetRenameEdit().IsVisible());
    // The edit was opened for title 1, and the rebuilt list has just one title at index 0. A late
    // Return must neither rename that one nor report an index that is gone.
    h.list().RemoveAllTitles();
    h.AddTitle(L"X");
    h.page().notices.clear();
    const HWND editWnd = ::GetDlgItem(h.hwnd(), kTitleRenameEditId);
    ::SetWindowTextW(editWnd, L"New");
    ::SendMessageW(editWnd, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(h.page().notices.empty());
    EXPECT_EQ(L"X", h.Names()[0]);
}

// The key acts on the selected title, provided the list is enabled and the last press was on the
// titles. Otherwise Delete after working in the chapter strip would remove a whole title.
TEST_F(TitleList, DeleteKeyRemovesTheSelectedTitle) {
    struct Case {
        const char* what;
        bool enabled;
        bool pressStrip;   // the last press fell on the chapter strip
        Notices notices;
        int count;
    };
    const Case cases[] = {
        {"deletes and reports", true, false, {{WM_TITLE_DELETE, 1}}, 2},
        {"not while the list is switched off", false, false, {}, 3},
        {"not after a press on the chapter strip", true, true, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListHarness h;
        AddThree(h);
        h.Click(60, Top(1) + 60);
        if (c.pressStrip) {
            h.Send(WM_TITLE_CHAPTERS, 2);
            // The strip under the last title starts at Top(3) = 336 and ends at 580, so y 486 lies
            // well within it.
            h.Click(250, Top(3) + 150);
        }
        h.page().notices.clear();
        // Switched off after the click, so that B is already selected and the key alone is tested.
        h.list().SetEnabled(c.enabled);
        h.Send(WM_KEYDOWN, VK_DELETE, 0);
        EXPECT_EQ(c.notices, h.page().Summary());
        EXPECT_EQ(c.count, h.list().GetCount());
        if (c.count == 2) {
            EXPECT_EQ((std::vector<std::wstring>{L"A", L"C"}), h.Names());
            // The selection does not pass to the neighbour, so a second Delete has no title to
            // remove.
            EXPECT_EQ(-1, h.list().GetSelectedIndex());
        }
    }
}

// The expanded title is kept as an index, which has to follow its title: with C open at 2,
// deleting A makes it 1. A strip left on the old index would belong to another title or to none.
TEST_F(TitleList, DeletingKeepsTheExpandedTitleOrCollapsesIt) {
    struct Case {
        const char* what;
        int expanded, deleted, after;
    };
    const Case cases[] = {
        {"a title above moves the expanded one up", 2, 0, 1},
        {"the expanded title itself collapses", 1, 1, -1},
        {"a title below changes nothing", 0, 2, 0},
        {"outside the list nothing happens", 1, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lower than any content, so the list keeps every height it is given.
        ListHarness h(500, 200);
        AddThree(h);
        h.Send(WM_TITLE_CHAPTERS, static_cast<WPARAM>(c.expanded));
        h.list().DeleteItem(c.deleted);
        EXPECT_EQ(c.after, h.list().GetExpandedIndex());
        const int count = h.list().GetCount();
        // Deleting A with C open leaves 2 x 112 + 244 = 468; deleting the open title takes its
        // strip along and leaves 224, still above the window's 200.
        EXPECT_EQ(count * 112 + (c.after >= 0 ? 244 : 0), h.list().GetContentHeight());
    }
}

TEST_F(TitleList, MoveItemPlacesBehindTheTargetCountedBeforeTheMove) {
    struct Case {
        int from, after;
        std::vector<std::wstring> order;
    };
    // Moving 0 behind 3 means behind D, although D slides to 2 once A is taken out. Moving 2
    // behind 1 or behind itself changes nothing, -1 is the head, and a source of 4 lies past the
    // last title and is ignored.
    const Case cases[] = {
        {0, 3, {L"B", L"C", L"D", L"A"}}, {3, -1, {L"D", L"A", L"B", L"C"}}, {1, 2, {L"A", L"C", L"B", L"D"}},
        {2, 1, {L"A", L"B", L"C", L"D"}}, {2, 2, {L"A", L"B", L"C", L"D"}}, {3, 0, {L"A", L"D", L"B", L"C"}},
        {4, 0, {L"A", L"B", L"C", L"D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " after " << c.after);
        ListHarness h;
        for (const wchar_t* n : {L"A", L"B", L"C", L"D"}) h.AddTitle(n);
        h.list().MoveItem(c.from, c.after);
        EXPECT_EQ(c.order, h.Names());
    }
}

TEST_F(TitleList, TheStripSitsUnderTheExpandedTitleAndTheCaptionSays) {
    auto sim = rf::sim::CSimEngine::Create();
    sim->Project().AddTitle(L"a", 1, 600000000, 3);
    sim->Project().AddTitle(L"b", 1, 600000000, 5);
    ListHarness h;
    // The engine is created before the list and so outlives it; the list can call this interface
    // when a strip opens.
    h.list().AddChapterItems(sim->Get<IOXUChapterList>().get(), -1);
    EXPECT_EQ(0, h.list().GetStrip().GetCount()) << "title -1 only hands the interface over";
    h.AddTitle(L"a");
    h.AddTitle(L"b");

    h.Send(WM_TITLE_CHAPTERS, 1);
    EXPECT_EQ(1, h.list().GetExpandedIndex());
    // The two titles have 3 and 5 chapters, so the count shows whose chapters were loaded.
    EXPECT_EQ(5, h.list().GetStrip().GetCount());
    EXPECT_TRUE(h.page().notices.empty());
    h.Render();
    EXPECT_TRUE(h.list().GetItem(0)->GetText(kItemTextShowCaption) == L"Show chapters");
    // The strip's first chapter slot lies at (23, 9) under title 1.
    const int stripTop = Top(2);
    // Point (60, 40) of the strip, inside the first slot. State 1 is the hover state, and the
    // strip takes the pointer for itself: no title is hovered at the same time.
    h.Move(60, stripTop + 40);
    EXPECT_EQ(1, h.list().GetStrip().GetItem(0)->GetState());
    EXPECT_EQ(-1, h.list().GetHoverIndex());

    // The same message for the title already open closes it again.
    h.Send(WM_TITLE_CHAPTERS, 1);
    EXPECT_EQ(-1, h.list().GetExpandedIndex());
}

TEST_F(TitleList, AnEmptyListPaintsTheBackgroundTheBarAndTheTip) {
    ListHarness h;
    const Picture p = h.Render();
    ASSERT_EQ(500, p.width);
    EXPECT_EQ(Rgb(81, 83, 84), p.At(3, 50));
    EXPECT_EQ(Rgb(28, 29, 29), p.At(1, 50)) << "left border line";
    EXPECT_EQ(Rgb(28, 29, 29), p.At(100, 598)) << "bottom border line";
    // The tip: white text in its box (5, 100, 484, 595), its widest line centred.
    int white = 0, leftmost = p.width, rightmost = 0;
    for (int y = 100; y < 595; ++y)
        for (int x = 5; x < 484; ++x)
            if (p.At(x, y) == 0xFFFFFF) {
                ++white;
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    EXPECT_GT(white, 50);
    // Left-aligned text would start at the box's edge; a wrapped line's margins differ by the
    // space it broke at.
    EXPECT_GT(leftmost - 5, 8);
    // Column 483 is the last one inside the box, so both sides are empty columns between text and
    // edge; centred text makes them nearly equal.
    EXPECT_NEAR(leftmost - 5, 483 - rightmost, 10);
    // No thumb: the track's middle is the same all the way down.
    EXPECT_EQ(p.At(492, 200), p.At(492, 400));
    EXPECT_EQ(0, h.list().GetThumbRect().Height());
}

TEST_F(TitleList, ItemsDrawThumbnailDropMarkAndButtonsOfTheSelectedTitle) {
    ListHarness h;
    h.AddTitle(L"A");
    h.AddTitle(L"B", 1, 600000000, 0);   // no thumbnail: a black box
    // Selecting B makes its buttons visible while A's stay hidden, which the checks below compare.
    h.Click(60, Top(1) + 60);
    h.list().GetItem(0)->SetDropMark(TRUE);
    const Picture p = h.Render();
    EXPECT_EQ(Rgb(40, 120, 200), p.At(70, 55)) << "thumbnail";
    // Row 111 is the last row of item 0, so the mark lies on the edge where the title would be
    // dropped.
    EXPECT_EQ(Rgb(211, 138, 46), p.At(200, 111)) << "drop mark";
    EXPECT_EQ(0u, p.At(70, Top(1) + 55)) << "no thumbnail";
    EXPECT_TRUE(h.list().GetItem(1)->GetButton(kItemPartPlay)->IsVisible());
    EXPECT_FALSE(h.list().GetItem(0)->GetButton(kItemPartPlay)->IsVisible());
    // The same offset inside both items, (161, 89), is where the play button sits.
    EXPECT_NE(p.At(161, 89), p.At(161, Top(1) + 89)) << "a play button only on the selected title";
}

TEST_F(TitleList, TheDraggedThumbnailFollowsHalfTransparent) {
    ListHarness h;
    h.AddTitle(L"A");
    h.AddTitle(L"B");
    // Taken before the drag, to know what lies under the ghost when it is blended.
    const Picture before = h.Render();
    h.Press(60, 60);
    h.Move(60, 61, true);
    h.Move(300, 180, true);
    const Picture during = h.Render();
    // The ghost's top-left corner at (260, 150): 120 x 66 of the blue picture over the item.
    const DWORD under = before.At(300, 180), ghost = during.At(300, 180);
    const DWORD blue = Rgb(40, 120, 200);
    // Each channel should be the mean of background and picture: over a background of 80, the
    // picture's red of 40 gives 60. The tolerance of 3 takes up rounding in the blend.
    for (int shift : {0, 8, 16}) {
        const int u = (under >> shift) & 0xFF, g = (ghost >> shift) & 0xFF, b = (blue >> shift) & 0xFF;
        EXPECT_NEAR((u + b) / 2, g, 3) << "channel at bit " << shift;
    }
    h.Release(60, 20);
}

TEST_F(TitleList, OneToolCarriesTheTipOfTheButtonUnderThePointer) {
    ListHarness h;
    h.AddTitle(L"A");
    // Buttons, and with them their tips, exist for the pointer just on the selected title, so it
    // has to be selected and laid out first.
    h.Click(60, 60);
    h.Render();
    h.Move(161, 89);
    EXPECT_EQ(CString(L"Play"), h.list().GetTipText());
    h.Move(453, 23);
    h.Move(453, 24);
    EXPECT_EQ(CString(L"Delete"), h.list().GetTipText());
    // Going from Play to Delete and moving within Delete change the text of the one tool; a tool
    // added per move would pile up here.
    EXPECT_EQ(1, h.list().GetToolTip().GetToolCount());
    // The thumbnail is not a button, so the old text has to be cleared rather than left showing.
    h.Move(60, 60);
    EXPECT_TRUE(h.list().GetTipText().IsEmpty());
}

}  // namespace
