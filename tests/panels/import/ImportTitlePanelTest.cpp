// The import page on the screen: its controls from the shipped layout, the busy rule, the
// module's life cycle (the first and a later 6025), the pending relayout and the swap to the
// menu-structure tree.
#include "tests/panels/import/ImportPageFixture.h"

#include "core/MessagePump.h"
#include "core/OptionValues.h"
#include "data/Skinpack/Resource.h"
#include "panels/import/TitleScroll.h"
#include "platform/gadgetry/GButton.h"

#include <algorithm>

namespace rf::test {
namespace {

using PanelManager = CMainPanel::CPanelManager;

// The positions of names in the engine's call log, in order of first appearance after the last
// one found; -1 for a name that does not follow.
std::vector<int> Positions(const sim::CSimCallLog& log, const std::vector<std::wstring>& texts) {
    std::vector<int> at;
    size_t from = 0;
    const auto& calls = log.Calls();
    for (const std::wstring& text : texts) {
        int found = -1;
        for (size_t i = from; i < calls.size(); ++i) {
            if (calls[i].Text() == text || calls[i].Name() == text) {
                found = static_cast<int>(i);
                from = i + 1;
                break;
            }
        }
        at.push_back(found);
    }
    return at;
}

TEST_F(ImportPageTest, TheLayoutGivesThreeButtonsAndTheTitleListBelowThem) {
    RecordingImportPage* page = MakePage(Open());
    ASSERT_TRUE(page->GetSafeHwnd());
    EXPECT_EQ(static_cast<int>(kImportTitlePageId), page->GetDlgCtrlID());
    EXPECT_EQ(page->GetSafeHwnd(), g_pPanelManager->GetPanelWnd(kImportPanelName));
    // The page reports its share of "RF_PANELREADY" from the panel's range.
    EXPECT_DOUBLE_EQ(0.2, page->GetProgressStart());
    EXPECT_DOUBLE_EQ(0.7, page->GetProgressEnd());

    ASSERT_NE(nullptr, page->GetImportVideosButton());
    ASSERT_NE(nullptr, page->GetImportProjectsButton());
    ASSERT_NE(nullptr, page->GetMenuStructureButton());
    EXPECT_EQ(static_cast<int>(IDC_BUTTON_IMPORT_VIDEOS), page->GetImportVideosButton()->GetDlgCtrlID());
    EXPECT_EQ(static_cast<int>(IDC_BUTTON_IMPORT_PROJECTS), page->GetImportProjectsButton()->GetDlgCtrlID());
    CGButton* tree = page->GetMenuStructureButton();
    EXPECT_EQ(static_cast<int>(IDC_BUT_MENU_STRUCTURE), tree->GetDlgCtrlID());
    CString caption;
    tree->GetWindowText(caption);
    EXPECT_EQ(CString(L"Menu Structure"), caption);
    RECT text = {};
    tree->GetTextRect(&text);
    CRect button;
    tree->GetClientRect(&button);
    EXPECT_EQ(button.Height() / 3, text.top) << "the caption sits in the lower two thirds";
    EXPECT_EQ(0xFFFFFFu, tree->GetTextColor().crState[0]);
    EXPECT_EQ(0x817874u, tree->GetTextColor().crDisabled);

    // The page lies below the tabs; the list fills it from 55 pixels down.
    CRect placed;
    page->GetWindowRect(&placed);
    m_author->ScreenToClient(&placed);
    EXPECT_EQ(CRect(0, 36, 519, 768), placed);
    ASSERT_NE(nullptr, page->GetTitleList());
    CRect list;
    page->GetTitleList()->GetWindowRect(&list);
    page->ScreenToClient(&list);
    EXPECT_EQ(CRect(0, 55, 519, 732), list);
}

// The busy rule: a request that comes while another page holds the lock waits, without coming
// back through the queue at once, and runs once, under the page's own lock, when it is free;
// the set-chapters action is dropped.
TEST_F(ImportPageTest, ARequestWaitsForTheLockAndASetChaptersIsDropped) {
    RecordingImportPage* page = MakePage(Open());
    FakePage menu(kMenuPanelName);
    ASSERT_EQ(PanelManager::kLockDone, g_pPanelManager->LockPanel(kMenuPanelName));
    int retries = 0;
    page->onTimer = [&](UINT_PTR id) {
        if (id == CImportTitlePanel::kBusyRetryTimer) ++retries;
    };

    Send(kMsgRebuildTitleList);
    Send(kMsgRebuildTitleList);
    Send(WM_TITLE_SETCHAPTER, 2, 0);
    EXPECT_EQ(0, page->rebuilds);
    EXPECT_EQ(1u, page->GetDeferredCount()) << "two rebuilds wait as one; set chapters does not wait";
    PumpQueuedMessages();
    MSG waiting;
    EXPECT_FALSE(::PeekMessageW(&waiting, page->GetSafeHwnd(), kMsgRebuildTitleList, kMsgRebuildTitleList, PM_NOREMOVE))
        << "nothing comes back through the queue while the lock is held";
    ASSERT_TRUE(PumpUntil([&] { return retries >= 2; }));
    EXPECT_EQ(0, page->rebuilds) << "still held";

    g_pPanelManager->UnlockPanel(kMenuPanelName);
    ASSERT_TRUE(PumpUntil([&] { return page->rebuilds > 0; }));
    EXPECT_EQ(kPanelLocked, page->rebuildState) << "the rebuild runs under the page's own lock";
    EXPECT_NE(kPanelLocked, ImportPageState()) << "and gives it back";
    const int seen = retries;
    ASSERT_TRUE(PumpUntil([&] { return page->GetDeferredCount() == 0; }));
    PumpQueuedMessages();
    EXPECT_EQ(1, page->rebuilds);
    EXPECT_EQ(0, page->setChapters);
    EXPECT_EQ(seen, retries) << "the retry timer stops once nothing waits";

    // Not busy: set chapters reaches its action.
    Send(WM_TITLE_SETCHAPTER, 2, 0);
    EXPECT_EQ(1, page->setChapters);
}

// The first showing after start-up: the post-import update with the menu mode the start-up left,
// under the panel manager's busy flag, then the count, the other pages and the rebuild.
TEST_F(ImportPageTest, TheFirstShowRunsThePostImportUpdateWithTheStartUpMenuMode) {
    sim::CSimProject& project = m_sim->Project();
    project.AddTitle(L"One", 0, 60 * sim::kSecond);
    project.AddTitle(L"Two", 0, 60 * sim::kSecond);
    project.currentTitle = 1;
    project.discSetting.assign(1180, 0);   // a stored disc setting: the start-up sends 4025 (1)
    Cinebay* cinebay = Open();
    cinebay->PrepareEngineMenu();
    FakePage settings(kDiscSettingPanelName);
    FakePage display(kDisplayPanelName);
    RecordingImportPage* page = MakePage(cinebay);
    EXPECT_EQ(1u, page->GetMenuMode()) << "the page took the mode Cinebay kept from the start-up";
    page->GetTitleList()->SetEnabled(FALSE);

    std::vector<std::string> trace;
    page->onUpdate = [&] {
        LRESULT command = 0;
        g_pPanelManager->RouteSendMessage(kMsgEditSelectedTitle, 0, 0, &command);
        trace.push_back("update, locked " + std::to_string(ImportPageState() == kPanelLocked) + ", host edit " +
                        (command == static_cast<LRESULT>(E_FAIL) ? "refused" : "taken") + ", events " +
                        std::to_string(m_hostEvents.size()));
    };
    page->onRebuild = [&] {
        trace.push_back(std::string("rebuild, list ") + (page->GetTitleList()->IsEnabled() ? "on" : "off") +
                        ", 4624 " + (settings.Queued(kMsgRefreshDiscSettings) ? "posted" : "not yet") + ", 3026 " +
                        (display.Queued(kMsgUpdateDisplay) ? "posted" : "not yet") + ", events " +
                        std::to_string(m_hostEvents.size()));
    };

    Send(kMsgPanelsCreated);
    Send(kMsgModuleShown);

    ASSERT_EQ(1u, page->updates.size());
    EXPECT_EQ(1u, page->updates[0].mode);
    EXPECT_EQ(0, page->updates[0].refresh);
    EXPECT_EQ((std::vector<std::string>{"update, locked 1, host edit refused, events 0",
                                        "rebuild, list on, 4624 posted, 3026 not yet, events 1"}),
              trace);
    ASSERT_EQ(1u, m_hostEvents.size());
    EXPECT_EQ(static_cast<UINT>(kHostEventTitleCount), m_hostEvents[0].code);
    EXPECT_EQ(2, m_hostEvents[0].a);
    EXPECT_EQ(0, m_hostEvents[0].b);
    EXPECT_TRUE(display.Queued(kMsgUpdateDisplay));
    EXPECT_EQ(1, page->GetCurrentTitleCache());
    EXPECT_EQ(2, page->GetTitleCount());
    EXPECT_EQ(0u, page->GetMenuMode());
    EXPECT_FALSE(page->IsFirstShowPending());
    EXPECT_NE(kPanelLocked, ImportPageState());
    EXPECT_FALSE(g_pPanelManager->SetBusy(FALSE)) << "the busy flag was cleared";
    EXPECT_EQ(0u, cinebay->TakeStartupMenuMode()) << "taken once";
}

// A later showing treats the project as reloaded: a project without a menu gets the default one,
// the setting is read again and the full update runs with the mode of the last 4025.
TEST_F(ImportPageTest, ALaterShowSetsUpTheMenuOfAProjectWithoutOneAndReloads) {
    m_sim->Project().AddTitle(L"One", 0, 60 * sim::kSecond);
    RecordingImportPage* page = MakePage(Open());
    Send(kMsgPanelsCreated);
    Send(kMsgModuleShown);
    ASSERT_EQ(1u, page->updates.size());

    m_sim->Project().menuFlags = 0;
    BOOL off = FALSE;
    g_regIncludeMenu.Set(&off);
    Send(kMsgSetPostImportMenuMode, 2);
    m_sim->Log().Clear();
    size_t callsAtUpdate = 0;
    page->onUpdate = [&] { callsAtUpdate = m_sim->Log().Calls().size(); };
    Send(kMsgModuleShown);

    EXPECT_TRUE(g_regIncludeMenu.Get()) << "\"IncludeMenu\" on";
    ASSERT_EQ(2u, page->updates.size());
    EXPECT_EQ(2u, page->updates[1].mode);
    EXPECT_EQ(1, page->updates[1].refresh);
    EXPECT_EQ(0u, page->GetMenuMode());
    const std::vector<int> at = Positions(m_sim->Log(), {L"IOXUMenuAuthoring::GetMenuFlags",
                                                         L"IOXUMenuAuthoring::SetupView(null, {0,0,0,0}, 1, 1)",
                                                         L"IOXUMenuAuthoring::SelectView(1)",
                                                         L"IOXUTemplateLibrary::SelectTemplate",
                                                         L"IOXUMenuAuthoring::SetDiscNaviSetting",
                                                         L"IOXUMenuAuthoring::SetMenuFlags",
                                                         L"IOXUMenuAuthoring::EndSetup",
                                                         L"IOXUTitleSelection::Prepare",
                                                         L"IOXUTitleSelection::GetCurrentTitle",
                                                         L"IOXUProjectStore::ReadDiscSetting"});
    for (size_t i = 0; i < at.size(); ++i) EXPECT_GE(at[i], 0) << "call " << i << " missing or out of order\n"
                                                               << m_sim->Log().Dump();
    EXPECT_GT(static_cast<int>(callsAtUpdate), at.back()) << "the update follows the reload";
}

// 6035 while the main panel is hidden relayouts the page and keeps the rectangle; the next 6025
// lays the page out with it again before anything else.
TEST_F(ImportPageTest, ARelayoutWhileHiddenIsPendingAndTheNextShowDoesItFirst) {
    RecordingImportPage* page = MakePage(Open());
    Send(kMsgPanelsCreated);
    Send(kMsgModuleHidden);
    ASSERT_TRUE(page->IsMainPanelHidden());
    RECT smaller = {0, 0, 1024, 600};
    Send(kMsgRelayout, reinterpret_cast<WPARAM>(&smaller));
    EXPECT_TRUE(page->IsRelayoutPending());
    CRect list;
    page->GetTitleList()->GetWindowRect(&list);
    EXPECT_EQ(600 - 36 - 55, list.Height()) << "laid out at once all the same";

    // Something moved the page meanwhile; the show puts it back to the pending rectangle first.
    page->MoveWindow(0, 36, 519, 300);
    int heightAtUpdate = 0;
    page->onUpdate = [&] {
        CRect now;
        page->GetWindowRect(&now);
        heightAtUpdate = now.Height();
    };
    Send(kMsgModuleShown);
    EXPECT_EQ(600 - 36, heightAtUpdate);
    EXPECT_FALSE(page->IsMainPanelHidden());
}

// The menu-structure button swaps the list for the tree and asks the authoring panel for the
// model; the tree's close button swaps back. A second press while the tree shows does nothing.
TEST_F(ImportPageTest, TheMenuStructureButtonSwapsTheListForTheTree) {
    m_sim->Project().AddTitle(L"One", 0, 60 * sim::kSecond, 3);
    RecordingImportPage* page = MakePage(Open());
    CWnd* list = page->GetTitleList();
    CGButton* button = page->GetMenuStructureButton();
    ASSERT_TRUE(list && button);
    button->SendMessage(BM_CLICK, 0, 0);
    CMenuTreeView& tree = page->GetMenuTreeView();
    ASSERT_TRUE(tree.GetSafeHwnd());
    EXPECT_TRUE(tree.IsWindowVisible());
    EXPECT_FALSE(list->IsWindowVisible());
    EXPECT_FALSE(button->IsWindowVisible());
    EXPECT_FALSE(page->GetImportVideosButton()->IsWindowVisible());
    EXPECT_FALSE(page->GetImportProjectsButton()->IsWindowVisible());
    EXPECT_NE(kPanelLocked, ImportPageState());
    CRect placed;
    tree.GetWindowRect(&placed);
    page->ScreenToClient(&placed);
    EXPECT_EQ(CRect(0, 3, 519, 732), placed) << "inside the page, where a relayout puts it";

    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BUT_MENU_STRUCTURE, BN_CLICKED),
                      reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
    EXPECT_TRUE(tree.IsWindowVisible());
    EXPECT_NE(kPanelLocked, ImportPageState()) << "the lock is free again";

    Send(WM_MENUTREE_CLOSE);
    EXPECT_FALSE(tree.IsWindowVisible());
    EXPECT_TRUE(list->IsWindowVisible());
    EXPECT_TRUE(button->IsWindowVisible());
    EXPECT_TRUE(page->GetImportVideosButton()->IsWindowVisible());
    EXPECT_TRUE(page->GetImportProjectsButton()->IsWindowVisible());
}

// "IncludeMenu" decides the menu-structure button on every showing and every enabling; 6029
// disables the page's own windows.
TEST_F(ImportPageTest, TheMenuStructureButtonFollowsIncludeMenu) {
    RecordingImportPage* page = MakePage(Open());
    CGButton* button = page->GetMenuStructureButton();
    BOOL value = FALSE;
    g_regIncludeMenu.Set(&value);
    Send(kMsgEnablePage);
    EXPECT_FALSE(button->IsWindowEnabled());
    page->ShowWindow(SW_HIDE);
    value = TRUE;
    g_regIncludeMenu.Set(&value);
    page->ShowWindow(SW_SHOW);
    EXPECT_TRUE(button->IsWindowEnabled());

    Send(kMsgDisablePage);
    EXPECT_FALSE(button->IsWindowEnabled());
    EXPECT_FALSE(page->GetImportVideosButton()->IsWindowEnabled());
    EXPECT_FALSE(page->GetTitleList()->IsWindowEnabled());
    Send(kMsgEnablePage);
    EXPECT_TRUE(button->IsWindowEnabled());
    EXPECT_TRUE(page->GetImportProjectsButton()->IsWindowEnabled());
    EXPECT_TRUE(page->GetTitleList()->IsWindowEnabled());
}

}  // namespace
}  // namespace rf::test
