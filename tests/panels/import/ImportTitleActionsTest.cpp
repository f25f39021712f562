// The import page's title actions over the simulated engine: delete, move with the current-title
// cache, edit with the slide-show question, the tree and the chapter strip's navigation, and the
// title list rebuilt from the engine's titles (with a rename through the list).
#include "tests/panels/import/ImportPageFixture.h"

#include "data/Skinpack/Resource.h"
#include "panels/import/TitleScroll.h"
#include "panels/main/MenuTreeModel.h"
#include "audio/QVAuMixer.h"
#include "panels/display/PreviewDlgParent.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/ModalAnswer.h"

#include <initializer_list>

namespace rf::test {
namespace {

// The engine calls whose text starts with one of the prefixes, in order.
std::vector<std::wstring> CallsOf(const sim::CSimCallLog& log, std::initializer_list<const wchar_t*> prefixes) {
    // Calls keep the log's order whichever prefix they match, so a test can compare one list that
    // covers several interfaces and have the order between them checked too.
    std::vector<std::wstring> found;
    for (const auto& call : log.Calls()) {
        const std::wstring text = call.Text();
        // The match is tied to the start of the text: rfind with position 0 cannot look further
        // in, so a prefix that merely turns up among a call's arguments does not count.
        for (const wchar_t* prefix : prefixes)
            if (text.rfind(prefix, 0) == 0) {
                found.push_back(text);
                // One match is enough. Without the break, a call that fits two overlapping
                // prefixes would be listed twice.
                break;
            }
    }
    return found;
}

// A queued message reduced to its two parameters. The window and number are left out because Take
// already fixes both, and the equality lets whole vectors be compared in one expectation.
struct Posted {
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Posted& o) const { return wParam == o.wParam && lParam == o.lParam; }
};

// Takes every queued message of that number out of the window's queue.
std::vector<Posted> Take(HWND hwnd, UINT message) {
    // Taking removes, so a second Take on the same window shows only what was posted since the
    // first. The rebuild test counts on this when it expects 2 messages and later 1. An empty
    // result means nothing was posted.
    std::vector<Posted> taken;
    MSG msg;
    while (::PeekMessageW(&msg, hwnd, message, message, PM_REMOVE)) taken.push_back({msg.wParam, msg.lParam});
    return taken;
}

// Keeps only the event numbers, for tests where the two values sent along do not matter.
std::vector<int> Codes(const std::vector<std::tuple<UINT, INT_PTR, INT_PTR>>& events) {
    std::vector<int> codes;
    for (const auto& e : events) codes.push_back(static_cast<int>(std::get<0>(e)));
    return codes;
}

// Shared helpers for the title actions. Page() brings a page and its list to a known state with
// empty records; the test then sends one message and compares what it caused, through the engine's
// call log, the host events and the names held on both sides.
class TitleActionsTest : public ImportPageTest {
protected:
    // A page over a project of the given titles (60 s, kind 0, three chapters each), its list
    // filled from the engine.
    RecordingImportPage* Page(std::initializer_list<const wchar_t*> names) {
        // The titles are appended to whatever the project already holds, so a test that calls
        // Page() again must know what is left there. They go in before the rebuild message, which
        // is what brings them into the list.
        for (const wchar_t* name : names) m_sim->Project().AddTitle(name, 0, 60 * sim::kSecond, 3);
        RecordingImportPage* page = MakePage(Open());
        page->realRebuild = true;
        Send(kMsgRebuildTitleList);
        // Opening the project and filling the list can leave engine calls and host events behind.
        // Both records are emptied last, so that the expectations see only the action under test.
        m_sim->Log().Clear();
        m_hostEvents.clear();
        return page;
    }
    // Tuples have an equality of their own, so a test can compare the complete event list, order
    // and values included, with a literal one.
    std::vector<std::tuple<UINT, INT_PTR, INT_PTR>> Events() const {
        std::vector<std::tuple<UINT, INT_PTR, INT_PTR>> events;
        for (const HostEvent& e : m_hostEvents) events.emplace_back(e.code, e.a, e.b);
        return events;
    }
    // Reads the simulated project itself, not the list, so it tells whether a change really
    // reached the engine's side. ListNames is the counterpart for what the page shows.
    std::vector<std::wstring> EngineNames() const {
        std::vector<std::wstring> names;
        for (const auto& t : m_sim->Project().titles) names.push_back(t.Name());
        return names;
    }
    // The host's answer to event 2: another title became current meanwhile, and the host asks
    // the page to edit the selected one.
    static void CALLBACK EditSelectedOnEditEvent(void* context, UINT code, ULONG_PTR, ULONG_PTR) {
        auto* self = static_cast<TitleActionsTest*>(context);
        // The filter also matters for ending: the command sent below runs inside this callback,
        // and if it raised the edit event again, the two would call each other without end.
        if (code != kHostEventEditTitle) return;
        // Written straight into the project, so the log gets no call for it. A current title of 0
        // afterwards can then only come from the nested command or what follows it.
        self->m_sim->Project().currentTitle = 1;
        self->Send(kMsgEditSelectedTitle);
    }
    std::vector<std::wstring> ListNames() const {
        std::vector<std::wstring> names;
        CTitleScroll* list = m_page->GetTitleList();
        for (int i = 0; i < list->GetCount(); ++i) names.push_back(std::wstring(list->GetItem(i)->GetText(kItemTextName)));
        return names;
    }
};

TEST_F(TitleActionsTest, DeletingTheLastTitleResetsTheTitleMenusAndTellsThePagesAndTheHost) {
    RecordingImportPage* page = Page({L"Only"});
    ASSERT_EQ(1, page->GetTitleCount());
    // The panels have to exist before the message is sent, because the page posts to whichever
    // panel windows it finds then. Their queues hold the posts until Take reads them.
    FakePage display(kDisplayPanelName);
    FakePage menu(kMenuPanelName);
    FakePage burn(kDiscBurnPanelName);

    Send(WM_TITLE_DELETE, 0);

    // The order is the point: the count is asked for after the removal, and only a count of 0
    // leads to the reset. With A and B below, deleting title 1 leaves one title and no reset may
    // be logged.
    EXPECT_EQ((std::vector<std::wstring>{L"IOXUTitleList::RemoveTitle(0)", L"IOXUTitleList::GetTitleCount()",
                                         L"IOXUMenuAuthoring::ResetTitleMenus()"}),
              CallsOf(m_sim->Log(), {L"IOXUTitleList::", L"IOXUMenuAuthoring::"}));
    EXPECT_TRUE(m_sim->Project().titles.empty());
    EXPECT_EQ(0, page->GetTitleCount());
    const std::vector<Posted> preview{{reinterpret_cast<WPARAM>(page->GetSafeHwnd()), 0x10000}};
    EXPECT_EQ(preview, Take(display.hwnd(), kMsgRefreshPreview)) << "the preview is rebuilt and the job run";
    EXPECT_EQ(preview, Take(menu.hwnd(), kMsgRefreshPreview));
    EXPECT_EQ(1u, Take(burn.hwnd(), kMsgRefreshBurnPanel).size());
    EXPECT_EQ((std::vector<std::tuple<UINT, INT_PTR, INT_PTR>>{
                  {kHostEventTitleCount, 0, 0}, {kHostEventTitleStructureChanged, 0, 0}, {kHostEventProjectModified, 0, 0}}),
              Events());
    // The action locks the page while it runs and must have given the lock back by the time the
    // message returns, or the page would refuse further work. The same check closes most of the
    // tests that follow.
    EXPECT_NE(kPanelLocked, ImportPageState());

    // A title that is not the last keeps the title menus.
    Page({L"A", L"B"});
    Send(WM_TITLE_DELETE, 1);
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUMenuAuthoring::ResetTitleMenus"));
}

// from, to as the list reports a drop (to: the title dropped after, -1 the head); the cache is
// the page's current title, the engine's current title is read at the move.
TEST_F(TitleActionsTest, AMoveKeepsTheCurrentTitleCacheOnTheTitleItHeld) {
    struct Case {
        const char* name;
        int from, to, cache, current;
        const wchar_t* move;        // nullptr: nothing moves
        int currentAfter;           // the engine's current title afterwards
        int cacheAfter;
        std::vector<std::wstring> order;
    };
    // The engine's target is the drop position plus one: -1 gives 0, 2 gives 3 and 1 gives 2,
    // counted before the title is taken out. The cache follows its title: with cache 1 on B,
    // moving A behind C gives B, C, A, D, and B is now 0. With cache 2 on C, moving D behind B
    // pushes C from 2 to 3.
    const Case cases[] = {
        {"the cached title to the head", 2, -1, 2, 2, L"IOXUTitleList::MoveTitle(2, 0)", 0, 0, {L"C", L"A", L"B", L"D"}},
        {"the head after the third, cache 1", 0, 2, 1, 1, L"IOXUTitleList::MoveTitle(0, 3)", 2, 0, {L"B", L"C", L"A", L"D"}},
        {"the head after the third, cache 2", 0, 2, 2, 2, L"IOXUTitleList::MoveTitle(0, 3)", 2, 1, {L"B", L"C", L"A", L"D"}},
        {"the last after the second, cache 1", 3, 1, 1, 1, L"IOXUTitleList::MoveTitle(3, 2)", 1, 1, {L"A", L"B", L"D", L"C"}},
        {"the last after the second, cache 2", 3, 1, 2, 2, L"IOXUTitleList::MoveTitle(3, 2)", 2, 3, {L"A", L"B", L"D", L"C"}},
        {"dropped where it was", 1, 1, 1, 3, nullptr, 3, 1, {L"A", L"B", L"C", L"D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page goes before the project it works on is closed. The titles are then cleared,
        // since Page() appends and the second case would otherwise start with eight of them.
        m_page.reset();
        Close();
        m_sim->Project().titles.clear();
        RecordingImportPage* page = Page({L"A", L"B", L"C", L"D"});
        FakePage display(kDisplayPanelName);
        // The cache and the engine's current title are set apart from each other, as the page
        // keeps its own number. The last case uses 1 and 3 to show that neither is taken for the
        // other.
        page->SetCurrentTitleCache(c.cache);
        m_sim->Project().currentTitle = c.current;

        Send(WM_TITLE_MOVE, static_cast<WPARAM>(c.from), static_cast<LPARAM>(c.to));

        std::vector<std::wstring> expected;
        if (c.move) expected.push_back(c.move);
        // The call is expected only when the number changes. In the third case the engine's
        // current title is 2 before and after, so no call may appear, although another title now
        // stands at 2.
        if (c.currentAfter != c.current) expected.push_back(L"IOXUTitleSelection::SetCurrentTitle(" + std::to_wstring(c.currentAfter) + L")");
        // These two are expected even when nothing moved: a title dropped where it was still has
        // the menus synchronised and committed, and the host is still told of a change.
        expected.insert(expected.end(), {L"IOXUMenuAuthoring::SyncTitles()", L"IOXUMenuAuthoring::CommitPages(1)"});
        EXPECT_EQ(expected, CallsOf(m_sim->Log(), {L"IOXUTitleList::MoveTitle", L"IOXUTitleSelection::SetCurrentTitle",
                                                   L"IOXUMenuAuthoring::SyncTitles", L"IOXUMenuAuthoring::CommitPages"}));
        EXPECT_EQ(c.currentAfter, m_sim->Project().currentTitle);
        EXPECT_EQ(c.cacheAfter, page->GetCurrentTitleCache());
        EXPECT_EQ(c.order, EngineNames());
        EXPECT_EQ((std::vector<Posted>{{1, 0}}), Take(display.hwnd(), kMsgRunEngineJob));
        EXPECT_EQ((std::vector<std::tuple<UINT, INT_PTR, INT_PTR>>{{kHostEventTitleStructureChanged, 1, 0},
                                                                     {kHostEventProjectModified, 0, 0}}),
                  Events());
        EXPECT_NE(kPanelLocked, ImportPageState());
    }
}

TEST_F(TitleActionsTest, EditingASlideShowAsksFirstAndCancelSendsNoEditEvent) {
    m_sim->Project().AddTitle(L"Video", 0, 60 * sim::kSecond);
    m_sim->Project().AddTitle(L"Photos", 2, 10 * sim::kSecond);
    RecordingImportPage* page = MakePage(Open());
    // With the cache on title 0, the second value of the edit event can be told apart below: it is
    // 1 for title 1 and 0 for title 0.
    page->SetCurrentTitleCache(0);
    ModalAnswer answers;
    // The answers are used up in order, so the first question is cancelled and the second
    // accepted. The third edit has no answer prepared and must not ask.
    answers.Press(IDCANCEL).Press(IDOK);

    Send(WM_TITLE_EDIT, 1);
    ASSERT_EQ(1u, answers.Seen().size());
    EXPECT_EQ(L"Photo Slide Show to Video", answers.Seen()[0].caption);
    EXPECT_NE(std::wstring::npos, answers.Seen()[0].text.find(L"becomes a video title"));
    EXPECT_EQ(1, m_sim->Project().currentTitle) << "the title was made current before the question";
    EXPECT_EQ(2, m_sim->Project().titles[1].Kind()) << "not converted";
    EXPECT_TRUE(Events().empty()) << "no editor opens";
    EXPECT_TRUE(page->GetTitleList()->IsEnabled()) << "so the list takes the mouse again at once";

    // The same title can be asked about again because the cancelled attempt left its kind at 2.
    // This time the conversion has to come before the event that opens the editor.
    Send(WM_TITLE_EDIT, 1);
    EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUTitleSelection::ConvertToVideo"));
    EXPECT_EQ((std::vector<std::tuple<UINT, INT_PTR, INT_PTR>>{{kHostEventEditTitle, 1, 1}}), Events());
    EXPECT_FALSE(page->GetTitleList()->IsEnabled()) << "off until the host shows the main panel again";
    // The action depth must be back at 0 even though the list stays disabled: the page itself is
    // free again, and only the list waits for the host.
    EXPECT_EQ(0, page->GetActionDepth());
    EXPECT_NE(kPanelLocked, ImportPageState());

    // A video title: no question, the event tells it is the cached current title.
    m_hostEvents.clear();
    // The list is still disabled from the edit before. The message is sent directly instead of
    // clicked, so it gets through all the same.
    Send(WM_TITLE_EDIT, 0);
    EXPECT_EQ(2u, answers.Seen().size());
    EXPECT_EQ((std::vector<std::tuple<UINT, INT_PTR, INT_PTR>>{{kHostEventEditTitle, 0, 0}}), Events());
}

// The host's edit command inside an edit (the host answering event 2) runs without the lock the
// edit holds and sends no event of its own.
TEST_F(TitleActionsTest, TheHostsEditCommandInsideAnEditRunsAtOnce) {
    m_sim->Project().AddTitle(L"Video", 0, 60 * sim::kSecond);
    m_sim->Project().AddTitle(L"Other", 0, 60 * sim::kSecond);
    RecordingImportPage* page = MakePage(Open());
    m_page->GetCinebay()->SetHostCallback(EditSelectedOnEditEvent, this);
    Send(WM_TITLE_EDIT, 0);
    // No item is selected in the list: the command makes title 0 current again.
    EXPECT_EQ(L"IOXUTitleSelection::SetCurrentTitle(0)", m_sim->Log().LastText(L"IOXUTitleSelection::SetCurrentTitle"));
    // This is the stronger check. The outer edit may itself have logged a call with 0, but the
    // callback set the project to 1 afterwards, so a 0 here proves that the nested command ran.
    EXPECT_EQ(0, m_sim->Project().currentTitle);
    EXPECT_EQ(0u, page->GetDeferredCount()) << "not kept back by the edit's own lock";
    EXPECT_NE(kPanelLocked, ImportPageState());
}

TEST_F(TitleActionsTest, ATreeNodeShowsItsPageAndHighlightsItsButton) {
    struct Case {
        const char* name;
        int kind;             // 0: no node
        LONGLONG title, chapter;
        int page;
        LONGLONG shownMenu, shownPage;
        DWORD buttonKind;
        int titles;           // the project's, as the tree reports it
        std::vector<std::wstring> calls;
    };
    // A page is set only if it is not the one shown, and a button is selected only if the node is
    // a button. So the chapter page already shown needs just its page info, and no node with the
    // main menu shown needs no call at all. The two chapter button cases differ in buttonKind
    // alone: 1 selects with 6, 0 selects with 0.
    const Case cases[] = {
        {"no node", 0, 0, 0, 0, -2, 0, 0, 2, {L"IOXUMenuAuthoring::SetCurrentPage(-1, 0)"}},
        {"no node, the main menu shown", 0, 0, 0, 0, -1, 0, 0, 2, {}},
        {"a chapter button, mode-6 buttons", kNodeChapterButton, 1, 4, 0, -1, 0, 1, 2,
         {L"IOXUMenuAuthoring::SetCurrentPage(1, 0)", L"IOXUMenuAuthoring::GetPageInfo(1, 0, ptr, 0)",
          L"IOXUMenuAuthoring::SelectButton(6, 1, 4)"}},
        {"a chapter button", kNodeChapterButton, 1, 4, 0, -1, 0, 0, 2,
         {L"IOXUMenuAuthoring::SetCurrentPage(1, 0)", L"IOXUMenuAuthoring::GetPageInfo(1, 0, ptr, 0)",
          L"IOXUMenuAuthoring::SelectButton(0, 1, 4)"}},
        {"a title button on a one-title disc", kNodeTitleButton, 2, -1, 0, -1, 0, 0, 1,
         {L"IOXUMenuAuthoring::SetCurrentPage(-2, 0)", L"IOXUMenuAuthoring::GetPageInfo(-2, 0, ptr, 0)",
          L"IOXUMenuAuthoring::SelectButton(6, 0, 2)"}},
        {"a chapter page already shown", kNodeChapterPage, 0, -1, 0, 0, 0, 0, 2,
         {L"IOXUMenuAuthoring::GetPageInfo(0, 0, ptr, 0)"}},
    };
    sim::CSimProject& project = m_sim->Project();
    project.viewMode = 1;
    // Six buttons a page hold all six chapters of a title, so chapter 4 lies on page 0 and the
    // cases need no second page.
    project.buttonsPerPage = 6;
    project.AddTitle(L"A", 0, 60 * sim::kSecond, 6);
    project.AddTitle(L"B", 0, 60 * sim::kSecond, 6);
    project.SyncMenus();
    RecordingImportPage* page = MakePage(Open());
    FakePage display(kDisplayPanelName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the menu state left by the one before. The fields are set directly
        // and the log is cleared afterwards, so the calls compared belong to the selection alone.
        project.currentMenu = c.shownMenu;
        project.currentPage = c.shownPage;
        project.pageButtonKind = c.buttonKind;
        m_sim->Log().Clear();
        MTNode node(FALSE);
        node.nKind = c.kind;
        node.nTitle = c.title;
        node.nChapter = c.chapter;
        node.nPage = c.page;
        // A null node stands for no selection. The title count travels with the message and need
        // not match the project: the one-title case sends 1 while the project holds two. The node
        // is a local, which works because the message is sent and handled before it goes out of
        // scope.
        Send(WM_MENUTREE_SELECT, c.kind ? reinterpret_cast<WPARAM>(&node) : 0, c.titles);
        EXPECT_EQ(c.calls, CallsOf(m_sim->Log(), {L"IOXUMenuAuthoring::SetCurrentPage", L"IOXUMenuAuthoring::GetPageInfo",
                                                  L"IOXUMenuAuthoring::SelectButton"}));
        // One display update is expected in each case, including those where the shown page did
        // not change.
        EXPECT_EQ((std::vector<Posted>{{reinterpret_cast<WPARAM>(page->GetSafeHwnd()), 0}}),
                  Take(display.hwnd(), kMsgUpdateDisplay));
        EXPECT_NE(kPanelLocked, ImportPageState());
    }
}

// A chapter of the strip goes to the expanded title's chapter menu, whichever title is current.
TEST_F(TitleActionsTest, AChapterClickShowsTheExpandedTitlesChapterPage) {
    sim::CSimProject& project = m_sim->Project();
    project.viewMode = 1;
    project.buttonsPerPage = 4;
    project.pageButtonKind = 1;
    RecordingImportPage* page = Page({L"A", L"B"});
    // Page() gives three chapters, too few for a second menu page. Each title is padded to six
    // with copies of its last chapter, and the menus are synchronised afterwards so that they know
    // the new count.
    for (auto& t : project.titles) t.chapters.resize(6, t.chapters.back());
    project.SyncMenus();
    // The current and the expanded title are made to differ on purpose. If the page used the
    // current one, the calls below would name title 0.
    project.currentTitle = 0;
    page->GetTitleList()->SetExpandedIndex(1);

    Send(WM_CHAPTER_SELECT, 5);
    // With four buttons a page, chapter 5 falls on page 5 / 4 = 1, and the lookup returns menu 1,
    // page 1. All menu calls are compared, so an additional one would fail the test as well.
    EXPECT_EQ((std::vector<std::wstring>{L"IOXUMenuAuthoring::SyncTitles()", L"IOXUMenuAuthoring::FindChapterPage(1, 5, ptr, ptr)",
                                         L"IOXUMenuAuthoring::SetCurrentPage(1, 1)", L"IOXUMenuAuthoring::GetPageInfo(1, 1, ptr, 0)",
                                         L"IOXUMenuAuthoring::SelectButton(6, 1, 5)"}),
              CallsOf(m_sim->Log(), {L"IOXUMenuAuthoring::"}));
    EXPECT_EQ(1, project.currentMenu);
    EXPECT_EQ(1, project.currentPage);
}

TEST_F(TitleActionsTest, TheRebuildShowsTheEnginesTitlesInOrder) {
    sim::CSimProject& project = m_sim->Project();
    project.AddTitle(L"Holiday", 0, 90 * sim::kSecond);
    project.AddTitle(L"", 1, 3725 * sim::kSecond);
    // The title's own length is 0, so the 12 seconds expected in the list can only be the sum of
    // its slides, 5 + 7.
    const LONG photos = project.AddTitle(L"Photos", 2, 0);
    project.titles[static_cast<size_t>(photos)].slides.push_back({L"Z:\\no\\such\\photo.jpg", L"", 0, 5 * sim::kSecond});
    project.titles[static_cast<size_t>(photos)].slides.push_back({L"Z:\\no\\such\\photo2.jpg", L"", 0, 7 * sim::kSecond});
    project.AddTitle(L"Other kind", 5, 30 * sim::kSecond);
    RecordingImportPage* page = MakePage(Open());
    // Page() is not used here because the titles differ in name, kind and length, so the real
    // rebuild has to be switched on by hand before the message.
    page->realRebuild = true;
    FakePage burn(kDiscBurnPanelName);

    Send(kMsgRebuildTitleList);

    CTitleScroll* list = page->GetTitleList();
    ASSERT_EQ(4, list->GetCount());
    EXPECT_EQ(4, page->GetTitleCount());
    EXPECT_EQ((std::vector<std::wstring>{L"Holiday", L"Untitled", L"Photos", L"Other kind"}), ListNames());
    EXPECT_EQ(L"Untitled", project.titles[1].Name()) << "the default name reaches the engine";
    // The lengths are shown as hours, minutes and seconds: 90 s is 00:01:30, and 3725 s is 3600 +
    // 2 * 60 + 5, hence 01:02:05.
    EXPECT_EQ(CString(L"00:01:30"), list->GetItem(0)->GetText(kItemTextLength));
    EXPECT_EQ(CString(L"01:02:05"), list->GetItem(1)->GetText(kItemTextLength));
    EXPECT_EQ(CString(L"00:00:12"), list->GetItem(2)->GetText(kItemTextLength)) << "the slides summed";
    EXPECT_FALSE(list->GetItem(0)->IsSlideShow());
    EXPECT_TRUE(list->GetItem(2)->IsSlideShow());
    for (int i = 0; i < 3; ++i) EXPECT_NE(nullptr, list->GetItem(i)->GetThumbnail()) << i;
    EXPECT_EQ(nullptr, list->GetItem(3)->GetThumbnail()) << "other kinds have no thumbnail";
    // The slide show's large picture went to the engine: 640 x 480, the title being 4:3.
    EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUTimeline::SetSlideShowThumbnail"));
    EXPECT_EQ(L"IOXUTimeline::GetSlideSourcePath(2, 0, ptr, 260)", m_sim->Log().LastText(L"IOXUTimeline::GetSlideSourcePath"))
        << "no working copy: the source";
    EXPECT_EQ(2u, Take(burn.hwnd(), kMsgRefreshBurnPanel).size()) << "before and after";

    // A slide show whose slide cannot be read ends the rebuild there.
    m_sim->Log().Script(L"IOXUTimeline::GetSlidePath", E_FAIL, 1);
    Send(kMsgRebuildTitleList);
    // The list is filled in title order, so the two titles before the slide show are there, while
    // the last one is missing although nothing is wrong with it.
    EXPECT_EQ((std::vector<std::wstring>{L"Holiday", L"Untitled"}), ListNames());
    EXPECT_EQ(1u, Take(burn.hwnd(), kMsgRefreshBurnPanel).size()) << "no second 5024";

    // Without the timeline the list stays empty; the count is the engine's.
    m_sim->Hide(__uuidof(IOXUTimeline));
    Send(kMsgRebuildTitleList);
    EXPECT_EQ(0, list->GetCount());
    // The count and the list can therefore disagree after a rebuild that could not finish; code
    // that walks the list should go by the list's own count.
    EXPECT_EQ(4, page->GetTitleCount());
}

// A rename in the list's own edit reaches the engine; a name changed elsewhere (6032) reaches
// the list.
TEST_F(TitleActionsTest, ARenameInTheListReachesTheEngineAndBack) {
    RecordingImportPage* page = Page({L"A", L"B"});
    CTitleScroll* list = page->GetTitleList();
    const HWND listWnd = list->GetSafeHwnd();
    // A press and a release at the same point, in the list's client coordinates. Both are sent, so
    // the list has handled the click when the lambda returns.
    auto click = [&](int x, int y) {
        ::SendMessageW(listWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageW(listWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    };
    click(60, 112 + 60);   // select B
    EXPECT_EQ(1, m_sim->Project().currentTitle) << "the click made it current";
    // The first click only selects B; this one falls on the name of the title now selected and
    // opens the edit. Both heights start from 112 to land in the second row.
    click(200, 112 + 43);  // its name
    const HWND edit = ::GetDlgItem(listWnd, kTitleRenameEditId);
    // The edit is a child of the list and exists only while a name is being changed. The test
    // stops here without it, as the text and the key below would have no window to go to.
    ASSERT_TRUE(edit);
    m_sim->Log().Clear();
    ::SetWindowTextW(edit, L"Beach");
    ::SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);

    EXPECT_EQ((std::vector<std::wstring>{L"IOXUTitleList::SetTitleName(1, \"Beach\")", L"IOXUMenuAuthoring::SyncTitles()"}),
              CallsOf(m_sim->Log(), {L"IOXUTitleList::SetTitleName", L"IOXUMenuAuthoring::SyncTitles"}));
    EXPECT_EQ((std::vector<std::wstring>{L"A", L"Beach"}), EngineNames());
    EXPECT_EQ((std::vector<std::wstring>{L"A", L"Beach"}), ListNames());
    // The host events were last cleared in Page(), so this covers the two clicks as well:
    // selecting a title and opening its edit must not mark the project as modified.
    EXPECT_EQ((std::vector<int>{kHostEventProjectModified}), Codes(Events()));

    ::lstrcpynW(m_sim->Project().titles[0].info.wszName, L"Renamed elsewhere", MAX_PATH);
    // The new name was written into the project behind the page's back, so the list can learn of
    // it only through this message. B's name must stay as it was.
    Send(kMsgTitleTextChanged, 0, -1);
    EXPECT_EQ((std::vector<std::wstring>{L"Renamed elsewhere", L"Beach"}), ListNames());
    EXPECT_NE(kPanelLocked, ImportPageState());
}

// The preview: the subtitle option follows the project before the title preview plays the title
// (the modal hook closes it with its close button); without an engine holder nothing can be
// previewed.
TEST_F(TitleActionsTest, APreviewSetsTheSubtitleOptionFromTheProject) {
    RecordingImportPage* page = Page({L"A"});
    BOOL on = TRUE;
    // The option starts switched on, so finding it off during the preview shows that the preview
    // call itself changed it.
    g_regOptEnableDVDSubtitle.Set(&on);
    ModalAnswer answer;
    EndLayerDialogsToo(answer);
    // Only the full-screen preview: its control bar and rate tip are popups of their own.
    answer.SetSkip([](HWND dialog) {
        RECT rect;
        ::GetWindowRect(dialog, &rect);
        return rect.right - rect.left != ::GetSystemMetrics(SM_CXSCREEN);
    });
    // Starts as TRUE so that the expectation below also fails if the handler never ran.
    BOOL subtitleDuringPreview = TRUE;
    answer.EndWith(IDOK, [&](HWND dialog) {
        // Read while the preview is still open, because the option must already be right when the
        // title starts to play. Only then is the dialog closed, which lets PreviewTitle return.
        subtitleDuringPreview = g_regOptEnableDVDSubtitle.Get();
        ::SendMessageW(dialog, WM_PLAYBAR_CLOSE, 0, 0);
    });
    EXPECT_EQ(S_OK, page->PreviewTitle(0, 0));
    ASSERT_EQ(1u, answer.Seen().size()) << "the title preview ran";
    EXPECT_FALSE(subtitleDuringPreview) << "no subtitle file in the project";
    EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUTitleList::GetTitleKind")) << "the preview was given the title";
    // A singleton would outlast this test's page and project, so it is destroyed by hand while
    // both still exist.
    DestroyMixerSingleton();

    m_page.reset();
    Close();
    RecordingImportPage* bare = MakePage(nullptr);
    EXPECT_EQ(E_UNEXPECTED, bare->PreviewTitle(0, 0));
}

}  // namespace
}  // namespace rf::test
