// A title item: its thumbnail fit and what a press and a release on its parts send where.
#include "tests/panels/import/TitleListFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rf::test::ListHarness;
using Notices = std::vector<std::pair<UINT, WPARAM>>;

class TitleItemTest : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        // Made once the base is set up and dropped in TearDown, so each test gets a fresh
        // environment.
        m_env = std::make_unique<rf::test::ModuleEnvironment>();
    }
    void TearDown() override { m_env.reset(); }

private:
    std::unique_ptr<rf::test::ModuleEnvironment> m_env;
};

TEST_F(TitleItemTest, ThumbnailsFitTheBoxKeepingTheirAspect) {
    // The box runs from (10, 10) to (130, 100), and in these cases the fitted sizes are even. For
    // 160 x 90 the height 120 * 90 / 160 = 67.5 becomes 66, and the top is 10 + (90 - 66) / 2 =
    // 22.
    const struct {
        int w, h;
        CRect want;
    } cases[] = {
        {160, 90, {10, 22, 130, 88}}, {120, 90, {10, 10, 130, 100}}, {90, 120, {37, 10, 103, 100}},
        {400, 100, {10, 40, 130, 70}}, {30, 1000, {69, 10, 71, 100}},
    };
    ListHarness h;
    h.AddTitle(L"t");
    // One item takes all the pictures in turn, so each case also checks that a new thumbnail
    // replaces the previous one.
    CTitleItem* item = h.list().GetItem(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        rf::UniqueBitmap picture(rf::test::SolidPicture(c.w, c.h, RGB(1, 2, 3)));
        item->SetThumbnail(picture.get());
        EXPECT_EQ(c.want, item->GetThumbnailRect());
        BITMAP info = {};
        ASSERT_TRUE(item->GetThumbnail());
        ::GetObjectW(item->GetThumbnail(), sizeof(info), &info);
        // The item's bitmap has the fitted size, not that of the picture passed in, so it is
        // scaled when set and not only when drawn.
        EXPECT_EQ(c.want.Width(), info.bmWidth);
        EXPECT_EQ(c.want.Height(), info.bmHeight);
    }
    // A handle that is no bitmap changes nothing.
    item->SetThumbnail(reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(0x1234)));
    // Still the rectangle of the last case, 30 x 1000.
    EXPECT_EQ(CRect(69, 10, 71, 100), item->GetThumbnailRect());
}

// Points of item 0 (top 0); item 2 is a slide show at top 224.
constexpr POINT kBody = {60, 50};
// The three buttons on the right share x = 453 and lie 33 apart: delete at 23, edit at 56, set
// chapters at 89.
constexpr POINT kPlay = {161, 89};
constexpr POINT kDelete = {453, 23};
constexpr POINT kEdit = {453, 56};
constexpr POINT kChapter = {453, 89};
constexpr POINT kName = {200, 43};
constexpr POINT kLink = {417, 87};

// Items follow each other every 112 pixels while none is expanded: kLink at y = 87 becomes 87 +
// 224 = 311 in item 2.
POINT Down(POINT p, int item) { return {p.x, p.y + 112 * item}; }

TEST_F(TitleItemTest, PressAndReleaseSendTheirPartsNotices) {
    struct Case {
        const char* what;
        int item;
        POINT press, release;
        // The notices expected at the page, each a message with the title's index. An empty list
        // means that the page must hear nothing.
        Notices page;
        int count;         // titles left
        // The index of the title whose chapters are shown, -1 for none.
        int expanded;
        bool renaming;
    };
    const Case cases[] = {
        {"play", 0, kPlay, kPlay, {{WM_TITLE_PLAY, 0}}, 3, -1, false},
        {"play pressed, released on the body: a click on the title", 0, kPlay, kBody, {{WM_TITLE_SELECT, 0}}, 3, -1,
         false},
        {"edit", 0, kEdit, kEdit, {{WM_TITLE_EDIT, 0}}, 3, -1, false},
        {"set chapters", 0, kChapter, kChapter, {{WM_TITLE_SETCHAPTER, 0}}, 3, -1, false},
        {"delete: the list removes the title first", 0, kDelete, kDelete, {{WM_TITLE_DELETE, 0}}, 2, -1, false},
        {"body pressed, released on the name: nothing", 0, kBody, kName, {}, 3, -1, false},
        {"the name opens the rename edit", 0, kName, kName, {}, 3, -1, true},
        {"a video's caption link shows its chapters", 0, kLink, kLink, {}, 3, 0, false},
        {"edit pressed, released on play: nothing", 0, kEdit, kPlay, {}, 3, -1, false},
        {"a slide show's caption link goes to the page", 2, Down(kLink, 2), Down(kLink, 2),
         {{WM_TITLE_CHAPTERS, 2}}, 3, -1, false},
        {"a slide show has no set-chapters button", 2, Down(kChapter, 2), Down(kChapter, 2),
         {{WM_TITLE_SELECT, 2}}, 3, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list for each case, since a case may delete a title, expand one or leave the
        // rename edit open.
        ListHarness h;
        h.AddTitle(L"A");
        h.AddTitle(L"B");
        h.AddTitle(L"photos", 2);
        // Selected and painted: its buttons and caption link are where the user sees them.
        const POINT body = Down(kBody, c.item);
        h.Click(body.x, body.y);
        h.Render();
        // Forgets what the preparing click sent, so that only the press and release under test are
        // compared.
        h.page().notices.clear();

        h.Press(c.press.x, c.press.y);
        h.Release(c.release.x, c.release.y);
        // Compares the whole list, so a surplus or reordered notice fails as well as a lost one.
        EXPECT_EQ(c.page, h.page().Summary());
        EXPECT_EQ(c.count, h.list().GetCount());
        EXPECT_EQ(c.expanded, h.list().GetExpandedIndex());
        EXPECT_EQ(c.renaming, h.list().GetRenameEdit().IsVisible() != FALSE);
    }
}

TEST_F(TitleItemTest, PlaySendsTheThumbnailSizeAndReturnsToNormal) {
    ListHarness h;
    h.AddTitle(L"A");
    h.Click(kBody.x, kBody.y);
    // A point of each button's face, away from its glyph.
    const POINT playFace = {144, 80}, editFace = {436, 47};
    // The reference picture, taken before either button is touched.
    const rf::test::Picture normal = h.Render();
    h.Press(kPlay.x, kPlay.y);
    // kPlay is the centre of this rectangle: (140 + 182) / 2 = 161 and (76 + 102) / 2 = 89.
    EXPECT_EQ(CRect(140, 76, 182, 102), h.list().GetItem(0)->GetButton(kItemPartPlay)->GetRect());
    h.Release(kPlay.x, kPlay.y);
    const auto plays = h.page().Of(WM_TITLE_PLAY);
    ASSERT_EQ(1u, plays.size());
    EXPECT_EQ(120, plays[0].size.x) << "the 160 x 90 thumbnail fits 120 x 66";
    EXPECT_EQ(66, plays[0].size.y);
    h.Press(kEdit.x, kEdit.y);
    h.Release(kEdit.x, kEdit.y);
    // Play is back to normal after its click; edit stays hovered after its own.
    const rf::test::Picture after = h.Render();
    EXPECT_EQ(normal.At(playFace.x, playFace.y), after.At(playFace.x, playFace.y));
    EXPECT_NE(normal.At(editFace.x, editFace.y), after.At(editFace.x, editFace.y));
    CTitleItem* item = h.list().GetItem(0);
    h.Press(kBody.x, kBody.y);
    // The frame state is 2 while the body is held down and falls back to 1, not 0, on release,
    // because the cursor is still over the item.
    EXPECT_EQ(2, item->GetFrameState());
    h.Release(kBody.x, kBody.y);
    EXPECT_EQ(1, item->GetFrameState());
}

TEST_F(TitleItemTest, HoverLightsTheCaptionLinkAndChoosesTheCursor) {
    ListHarness h;
    h.AddTitle(L"A");
    h.Click(kBody.x, kBody.y);
    h.Render();
    CTitleItem* item = h.list().GetItem(0);
    h.Move(kLink.x, kLink.y);
    EXPECT_EQ(1, item->GetLinkState());
    // The link has a state of its own: moving on to the body below clears it while the cursor
    // stays on the same item.
    EXPECT_EQ(1, item->GetFrameState());
    h.Move(kBody.x, kBody.y);
    EXPECT_EQ(0, item->GetLinkState());
    // Off the item: its hover frame goes.
    h.Move(60, 400);
    EXPECT_EQ(0, item->GetFrameState());
    EXPECT_EQ(-1, h.list().GetHoverIndex());
}

TEST_F(TitleItemTest, TextsOfOtherIdsAreIgnored) {
    ListHarness h;
    h.AddTitle(L"A");
    CTitleItem* item = h.list().GetItem(0);
    // An unknown id must neither touch the name nor be stored: reading it back gives an empty
    // string, not a null pointer.
    item->SetText(0x1234, L"x");
    EXPECT_STREQ(L"A", item->GetText(kItemTextName));
    EXPECT_STREQ(L"", item->GetText(0x1234));
    item->SetText(kItemTextName, L"renamed");
    EXPECT_STREQ(L"renamed", item->GetText(kItemTextName));
}

}  // namespace
