// The menu-structure model built from the simulated engine's menus: the tree's shape, rows and
// boxes, its labels and thumbnails, the lookups, and what a failed build leaves.
#include "panels/main/MenuTreeModel.h"

#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rf::test {
namespace {

using sim::CSimCallLog;
using sim::kSecond;

// Each test shapes the simulated project, opens it and builds a model from it. The simulated
// engine's call log then shows what the model asked for and can be scripted to make calls fail.
class MenuTreeModelTest : public ProjectTest {
protected:
    // A disc with menus: `titles` titles of `chapters` chapters each, buttonsPerPage buttons a
    // page.
    void MakeDisc(int titles, int chapters, LONGLONG buttonsPerPage = 4) {
        sim::CSimProject& project = m_sim->Project();
        project.viewMode = 1;
        project.buttonsPerPage = buttonsPerPage;
        for (int t = 0; t < titles; ++t)
            project.AddTitle(L"Title " + std::to_wstring(t + 1), 0, 60 * kSecond, chapters);
        // Comes after the titles and the page size are set, since the menus are laid out from
        // both. A later change to the page size needs another call.
        project.SyncMenus();
    }

    // The nodes in row order.
    static std::vector<const MTNode*> Rows(const CMenuTreeModel& model) {
        // A walk with its own stack that follows only the child and sibling links, so the ids
        // stored in the nodes can be checked against it. The sibling is pushed before the child;
        // the child is therefore popped first, and a node's whole subtree comes before its next
        // sibling.
        std::vector<const MTNode*> rows;
        std::vector<const MTNode*> pending;
        if (model.GetRoot()) pending.push_back(model.GetRoot());
        while (!pending.empty()) {
            const MTNode* node = pending.back();
            pending.pop_back();
            rows.push_back(node);
            if (node->pNextSibling) pending.push_back(node->pNextSibling);
            if (node->pFirstChild) pending.push_back(node->pFirstChild);
        }
        return rows;
    }
};

// Three chapters fit on one page of four buttons. That makes 1 root, 1 titles page, 2 title
// buttons, 2 chapter pages and 6 chapter buttons, 12 nodes in all.
TEST_F(MenuTreeModelTest, TwoTitlesWithThreeChaptersMakeTwelveRowsInPreOrder) {
    MakeDisc(2, 3);
    CMenuTreeModel model(Open());
    Settings().aspect = 0;
    ASSERT_TRUE(model.Rebuild()) << m_sim->Log().Dump();
    EXPECT_EQ(12, model.GetNodeCount());
    EXPECT_EQ(2, model.GetTitleCount());
    EXPECT_EQ(1, model.GetTitlesMenuPageCount());
    EXPECT_EQ(2, model.GetChapterMenuPageCount());

    struct Row {
        int kind;
        LONGLONG title, chapter;
        int page;
        const wchar_t* label;
    };
    // The kind is also the depth, from 1 for the root to 5 for a chapter button. Indices start at
    // 0 and chapters start again in each title, while labels count from 1; -1 marks a node that
    // belongs to no title or no chapter.
    const Row want[] = {
        {1, -1, -1, 0, L"Main Menu"},
        {2, -1, -1, 0, L"Titles 1"},
        {3, 0, -1, 0, L"Title 1"},
        {4, 0, -1, 0, L"Title 1 Chapters 1"},
        {5, 0, 0, 0, L"Chapter 1"},
        {5, 0, 1, 0, L"Chapter 2"},
        {5, 0, 2, 0, L"Chapter 3"},
        {3, 1, -1, 0, L"Title 2"},
        {4, 1, -1, 0, L"Title 2 Chapters 1"},
        {5, 1, 0, 0, L"Chapter 1"},
        {5, 1, 1, 0, L"Chapter 2"},
        {5, 1, 2, 0, L"Chapter 3"},
    };
    // Left edges for kinds 1 to 5. Rows are 40 pixels apart, start at 8 and are 32 high: row 2,
    // the button of Title 1, has its left edge at 110 and reaches from 88 to 120.
    const int lefts[] = {16, 66, 110, 166, 210};
    const std::vector<const MTNode*> rows = Rows(model);
    ASSERT_EQ(std::size(want), rows.size());
    for (size_t id = 0; id < rows.size(); ++id) {
        SCOPED_TRACE("row " + std::to_string(id));
        const MTNode& node = *rows[id];
        EXPECT_EQ(want[id].kind, node.nKind);
        EXPECT_EQ(static_cast<int>(id), node.nId);
        EXPECT_EQ(want[id].title, node.nTitle);
        EXPECT_EQ(want[id].chapter, node.nChapter);
        EXPECT_EQ(want[id].page, node.nPage);
        EXPECT_STREQ(want[id].label, node.strLabel);
        EXPECT_NE(nullptr, node.hThumb) << "every node has the engine's picture";
        EXPECT_TRUE(node.bExpanded);
        const int w = CMenuTreeModel::IsPageNode(&node) ? 42 : 48;
        EXPECT_EQ(CRect(lefts[node.nKind - 1], 8 + 40 * static_cast<int>(id), lefts[node.nKind - 1] + w,
                        40 + 40 * static_cast<int>(id)),
                  CRect(node.rcBox));
        // The parent found by the lookups is the node the row hangs from.
        const MTNode* parent = model.FindParent(&node);
        // FindParent has to agree with the links in the tree: the parent is one kind higher up,
        // and the node must really be in its child list.
        if (node.nKind == 1) {
            EXPECT_EQ(nullptr, parent);
        } else {
            ASSERT_NE(nullptr, parent);
            EXPECT_EQ(node.nKind - 1, parent->nKind);
            bool child = false;
            for (const MTNode* c = parent->pFirstChild; c; c = c->pNextSibling) child = child || c == &node;
            EXPECT_TRUE(child);
        }
    }
    EXPECT_EQ(rows[7], model.GetTitleButton(1));
    EXPECT_EQ(rows[8], model.GetChapterMenuPage(1));
    // Chapter buttons are counted across the whole disc here. Title 0 holds 0 to 2, so 4 is the
    // second chapter of title 1, in row 10.
    EXPECT_EQ(rows[10], model.GetChapterButton(4));
    EXPECT_EQ(nullptr, model.GetChapterButton(9)) << "past the last page's buttons";
    EXPECT_EQ(nullptr, model.GetTitleButton(-1));
    EXPECT_EQ(28, model.GetThumbHeight());
    WCHAR first[64] = L"";
    model.GetFirstTitleName(first);
    EXPECT_STREQ(L"Title 1", first);
}

// During a build each page record is fetched once, however many buttons are read from it. The log
// is cleared after opening, so that only calls made by Rebuild are counted.
TEST_F(MenuTreeModelTest, ABuildAsksForEachPageOnceAndTheLookupsAfterwardsAskAgain) {
    MakeDisc(2, 3);
    CMenuTreeModel model(Open());
    m_sim->Log().Clear();
    ASSERT_TRUE(model.Rebuild());
    // One titles page, two chapter pages; the titles menu, then the two chapter menus.
    EXPECT_EQ(3u, m_sim->Log().Count(L"IOXUMenuAuthoring::GetPageInfo")) << m_sim->Log().Dump();
    EXPECT_EQ(3u, m_sim->Log().Count(L"IOXUMenuAuthoring::GetPageCount"));
    EXPECT_EQ(L"IOXUMenuAuthoring::GetPageInfo(1, 0, ptr, 0)", m_sim->Log().LastText(L"IOXUMenuAuthoring::GetPageInfo"));

    // Outside a build a lookup sees the engine as it is now.
    m_sim->Log().Clear();
    ASSERT_NE(nullptr, model.GetTitleButton(1));
    EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUMenuAuthoring::GetPageInfo"));
    // The page size changes in the engine while the tree is left as built. A lookup then combines
    // the engine's current pages with the older nodes.
    m_sim->Project().buttonsPerPage = 1;   // two titles pages now, the tree still has one
    m_sim->Project().SyncMenus();
    EXPECT_EQ(model.GetTitleButton(0), model.GetTitleButton(1))
        << "the engine's page 0 holds one title now: the walk runs past the tree's only page";
}

TEST_F(MenuTreeModelTest, TheFillFollowsTheMenuFlagsAndTheDiscAspect) {
    MakeDisc(2, 3);
    Cinebay* bay = Open();
    {
        // Bit 0: the disc has no menu, so the root shows neither caption nor picture.
        m_sim->Log().Script(L"IOXUMenuAuthoring::GetMenuFlags", 1, CSimCallLog::kAlways);
        // The scripted flags affect only the root; the titles page below it keeps its label. The
        // script answers every call until it is cleared, which happens before the aspect cases.
        CMenuTreeModel model(bay);
        ASSERT_TRUE(model.Rebuild());
        EXPECT_TRUE(model.GetRoot()->strLabel.IsEmpty());
        EXPECT_EQ(nullptr, model.GetRoot()->hThumb);
        EXPECT_STREQ(L"Titles 1", model.GetTitlesMenuPage(0)->strLabel);
        m_sim->Log().ClearScripts();
    }
    // 16:9 asks for pictures 21 pixels high, 4:3 for 28.
    const struct {
        DWORD aspect;
        int height;
        const wchar_t* call;
    } aspects[] = {
        {1, 21, L"IOXUMenuAuthoring::GetPageThumbnail(1, 0, {38x21})"},
        {0, 28, L"IOXUMenuAuthoring::GetPageThumbnail(1, 0, {38x28})"},
    };
    // Pictures are 38 pixels wide, and the height follows the aspect in whole pixels: 38 * 9 / 16
    // gives 21 and 38 * 3 / 4 gives 28. The setting is made before Rebuild, which asks for the
    // pictures in that size.
    for (const auto& a : aspects) {
        SCOPED_TRACE(a.aspect);
        Settings().aspect = a.aspect;
        CMenuTreeModel model(bay);
        m_sim->Log().Clear();
        ASSERT_TRUE(model.Rebuild());
        EXPECT_EQ(a.height, model.GetThumbHeight());
        EXPECT_EQ(a.call, m_sim->Log().LastText(L"IOXUMenuAuthoring::GetPageThumbnail"));
    }
}

// After a failed build the count and the tree no longer belong together: the count is still 12
// from the build before, while the tree holds new nodes without labels or rows. Callers have to
// heed the false result before using either.
TEST_F(MenuTreeModelTest, AMissingTitleButtonFailsTheBuildAndKeepsTheOldNodeCount) {
    MakeDisc(2, 3);
    CMenuTreeModel model(Open());
    ASSERT_TRUE(model.Rebuild());
    ASSERT_EQ(12, model.GetNodeCount());
    // Empty page records: title 1's button is nowhere, yet its chapter menu has a page.
    m_sim->Log().Script(L"IOXUMenuAuthoring::GetPageInfo", E_FAIL, CSimCallLog::kAlways);
    EXPECT_FALSE(model.Rebuild());
    EXPECT_EQ(12, model.GetNodeCount()) << "the views keep the last completed range";
    ASSERT_NE(nullptr, model.GetRoot()) << "the nodes made so far stay";
    EXPECT_TRUE(model.GetRoot()->strLabel.IsEmpty()) << "unfilled";
    EXPECT_EQ(nullptr, model.FindNode(kNodeRootMenu, CMenuTreeModel::kAnyIndex, CMenuTreeModel::kAnyIndex,
                                      CMenuTreeModel::kAnyIndex))
        << "unplaced nodes have no rows";
}

TEST_F(MenuTreeModelTest, LaterTitlesMenuPagesHoldTheirOwnTitles) {
    // Two buttons a page: titles 0 and 1 on the first titles page, title 2 on the second; two
    // chapter pages per title.
    MakeDisc(3, 3, 2);
    CMenuTreeModel model(Open());
    ASSERT_TRUE(model.Rebuild());
    // The root, 2 titles pages, 3 title buttons, and for each title 2 chapter pages and 3
    // chapters: 1 + 2 + 3 + 15 = 21.
    EXPECT_EQ(1 + 2 + 3 + 3 * (2 + 3), model.GetNodeCount());
    const MTNode* title2 = model.GetTitleButton(2);
    ASSERT_NE(nullptr, title2);
    EXPECT_EQ(2, title2->nTitle);
    EXPECT_EQ(1, title2->nPage);
    EXPECT_EQ(model.GetTitlesMenuPage(1), model.FindParent(title2));
    // Titles 0 and 1 take six rows each, button, two pages and three chapters, from 2 to 13. The
    // second titles page is row 14, so its first button is row 15.
    EXPECT_EQ(15, title2->nId);
    // Chapter 2 of title 0 is the first button of that title's second chapter page.
    const MTNode* chapter = model.FindNode(kNodeChapterButton, 0, 2, CMenuTreeModel::kAnyIndex);
    ASSERT_NE(nullptr, chapter);
    EXPECT_EQ(1, chapter->nPage);
    EXPECT_EQ(7, chapter->nId);
}

// A name of exactly 44 characters stays whole. With 45, the first 44 are kept and three dots
// added, 47 characters in all, so the result can be longer than the limit.
TEST_F(MenuTreeModelTest, TheFirstTitleNameIsCutAfterFortyFourCharacters) {
    const std::wstring name44(44, L'n');
    struct Case {
        std::wstring name, want;
    } cases[] = {
        {name44, name44},
        {name44 + L"x", name44 + L"..."},
    };
    m_sim->Project().viewMode = 1;
    m_sim->Project().AddTitle(L"placeholder", 0, 60 * kSecond, 1);
    CMenuTreeModel model(Open());
    for (const Case& c : cases) {
        ::lstrcpynW(m_sim->Project().titles[0].info.wszName, c.name.c_str(), MAX_PATH);
        // The name was written straight into the project's title record, so the model is rebuilt
        // before it is asked for the name.
        ASSERT_TRUE(model.Rebuild());
        WCHAR out[64] = L"";
        model.GetFirstTitleName(out);
        EXPECT_EQ(c.want, out);
        WCHAR small[8] = L"";
        // Eight places hold seven characters and the terminator. This cut comes on top of the
        // 44-character rule and adds no dots.
        model.GetFirstTitleName(small, std::size(small));
        EXPECT_EQ(c.want.substr(0, 7), small) << "cut to the caller's buffer";
    }
}

// The interface is hidden before the model is constructed, so the model starts without it. Rebuild
// then returns false and creates not even a root.
TEST_F(MenuTreeModelTest, WithoutTheEngineTheTreeStaysEmpty) {
    MakeDisc(2, 3);
    m_sim->Hide(IID_IOXUMenuAuthoring);
    CMenuTreeModel model(Open());
    EXPECT_FALSE(model.Rebuild());
    EXPECT_EQ(nullptr, model.GetRoot());
    EXPECT_EQ(0, model.GetNodeCount());
    // The engine's objects come back: 7024 takes them again.
    m_sim->Hide(IID_IOXUMenuAuthoring, false);
    // The same model recovers once it has taken the interfaces again; it need not be constructed
    // anew.
    model.AcquireInterfaces();
    EXPECT_TRUE(model.Rebuild());
    EXPECT_EQ(12, model.GetNodeCount());
}

TEST_F(MenuTreeModelTest, TheFirstTitlesPictureIsDrawnThirtyEightPixelsWide) {
    MakeDisc(1, 1);
    CMenuTreeModel model(Open());
    ASSERT_TRUE(model.Rebuild());
    LONGLONG position = 0;
    const HBITMAP picture = m_sim->Get<IOXUMediaList>()->GetItemInfo(0, &position);
    ASSERT_NE(nullptr, picture);
    UniqueMemDC source(::CreateCompatibleDC(nullptr));
    COLORREF colour;
    {
        // GDI allows a bitmap in only one device context at a time, so the picture is taken out
        // again at the end of this block, before the model draws.
        SelectedObject from(source.get(), picture);
        colour = ::GetPixel(source.get(), 64, 48);
    }

    CDC screen;
    screen.Attach(::GetDC(nullptr));
    CDC canvas;
    canvas.Attach(::CreateCompatibleDC(screen.GetSafeHdc()));
    // Made from the screen's context, because a fresh memory context holds a monochrome bitmap and
    // a bitmap compatible with it would lose the colours compared below.
    UniqueBitmap target(::CreateCompatibleBitmap(screen.GetSafeHdc(), 60, 40));
    {
        // The block ends before the context is deleted, so the target bitmap is no longer selected
        // when it is freed. Both contexts are detached from their CDC objects at the end, since
        // one needs DeleteDC and the other ReleaseDC.
        SelectedObject into(canvas.GetSafeHdc(), target.get());
        const RECT all = {0, 0, 60, 40};
        ::FillRect(canvas.GetSafeHdc(), &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        // The picture should fill x from 10 to 47 and y from 5 to 24. The checks take a point in
        // the middle, the last column and row inside, and the first column and row outside, which
        // must still show the black fill.
        model.DrawFirstTitleThumb(&canvas, POINT{10, 5});
        EXPECT_EQ(colour, ::GetPixel(canvas.GetSafeHdc(), 10 + 19, 5 + 10));
        EXPECT_EQ(colour, ::GetPixel(canvas.GetSafeHdc(), 10 + 37, 5 + 19));
        EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(canvas.GetSafeHdc(), 10 + 38, 5 + 10)) << "38 wide";
        EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(canvas.GetSafeHdc(), 10 + 19, 5 + 20)) << "20 high";
    }
    ::DeleteDC(canvas.Detach());
    ::ReleaseDC(nullptr, screen.Detach());
}

}  // namespace
}  // namespace rf::test
