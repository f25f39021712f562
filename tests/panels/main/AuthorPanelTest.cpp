// The authoring panel on the screen, built from the shipped author_panel.xml over the simulated
// engine: its tabs and the panel lock, the page switches, the dropped-file handler and the
// selection of tree rows by engine position.
#include "panels/main/AuthorPanel.h"

#include "core/LangStringTable.h"
#include "panels/main/MainPanel.h"
#include "panels/main/MenuTreeModel.h"
#include "panels/main/PanelManager.h"
#include "panels/menu/MenuPanel.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GRadioButton.h"
#include "platform/skinplan/Skinplan.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/ShippedSkin.h"
#include "tests/support/SourcePath.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rf::test {
namespace {

// A page as the panel manager knows it: a window registered under a page's name.
struct FakePage {
    explicit FakePage(LPCWSTR registered) : name(registered) {
        hwnd = ::CreateWindowExW(0, L"STATIC", name, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        g_pPanelManager->RegisterPanel(name, hwnd, nullptr);
    }
    ~FakePage() {
        if (g_pPanelManager) g_pPanelManager->UnregisterPanel(name);
        ::DestroyWindow(hwnd);
    }
    int State() const {
        int state = -1;
        g_pPanelManager->QueryPanelState(name, &state);
        return state;
    }
    LPCWSTR name;
    HWND hwnd;
};

class AuthorPanelTest : public ProjectTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        CreatePanelManager();
        m_shipped = std::make_unique<ShippedSkin>();
        const std::wstring& skin = m_shipped->folder;
        ASSERT_NE(nullptr, m_shipped->style.GetViewTag());
        m_host = std::make_unique<TestWindow>(1040, 800);
        const RECT view = {0, 0, 1024, 768};
        m_panel = std::make_unique<CAuthorPanel>(&m_shipped->style, (skin + L"author_panel.xml").c_str(), skin.c_str(),
                                                 (skin + L"Resource.h").c_str(), CWnd::FromHandle(m_host->hwnd()),
                                                 kAuthorPanelId, &view, Open());
        ASSERT_TRUE(m_panel->GetSafeHwnd());
    }
    void TearDown() override {
        m_panel.reset();
        m_host.reset();
        m_shipped.reset();
        DestroyPanelManager();
    }

    // The disc of the tree cases: titles of three chapters each, buttonsPerPage a page.
    void MakeDisc(int titles, LONGLONG buttonsPerPage = 4) {
        sim::CSimProject& project = m_sim->Project();
        project.viewMode = 1;
        project.buttonsPerPage = buttonsPerPage;
        for (int t = 0; t < titles; ++t)
            project.AddTitle(L"Title " + std::to_wstring(t + 1), 0, 60 * sim::kSecond, 3);
        project.SyncMenus();
    }

    CGRadioButton* Button(UINT id) const { return DYNAMIC_DOWNCAST(CGRadioButton, m_panel->GetDlgItem(id)); }
    // The checked tabs, in the order import, menu, disc settings.
    std::vector<int> Checks() const {
        return {Button(11599)->GetCheck(), Button(11600)->GetCheck(), Button(11601)->GetCheck()};
    }
    // A user's click on a tab: the button checks itself and tells the panel.
    void Click(UINT id) const { Button(id)->SendMessage(BM_CLICK, 0, 0); }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const {
        return m_panel->SendMessage(message, wParam, lParam);
    }

    GdiplusSession m_gdiplus;
    std::unique_ptr<ShippedSkin> m_shipped;
    std::unique_ptr<TestWindow> m_host;
    std::unique_ptr<CAuthorPanel> m_panel;
};

TEST_F(AuthorPanelTest, TheLayoutGivesThreeTabsAndTheImportTabIsChecked) {
    CRect placed;
    m_panel->GetWindowRect(&placed);
    ::MapWindowPoints(nullptr, m_host->hwnd(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(CRect(0, 0, 520, 768), placed);
    EXPECT_EQ(static_cast<int>(kAuthorPanelId), m_panel->GetDlgCtrlID());

    struct Tab {
        UINT id;
        int page;
        const wchar_t* caption;
    } tabs[] = {
        {11599, CAuthorPanel::kImportPage, L"Content"},
        {11600, CAuthorPanel::kMenuPage, L"Menu"},
        {11601, CAuthorPanel::kDiscSettingPage, L"Disc Settings"},
    };
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.id);
        CGRadioButton* button = Button(tab.id);
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(button, m_panel->GetPageButton(tab.page));
        CString caption;
        button->GetWindowText(caption);
        EXPECT_STREQ(tab.caption, caption);
        EXPECT_EQ(0xFFFFFFu, button->GetTextColor().crState[0]);
        EXPECT_EQ(0xFFFFFFu, button->GetTextColor().crCheckedState[2]);
        EXPECT_EQ(0x817874u, button->GetTextColor().crDisabled);
        RECT text = {};
        button->GetTextRect(&text);
        EXPECT_EQ(CRect(0, 0, 100, 28), CRect(text));
    }
    EXPECT_EQ((std::vector<int>{1, 0, 0}), Checks());
    EXPECT_EQ(CAuthorPanel::kImportPage, m_panel->GetCurrentPage());
    EXPECT_NE(nullptr, m_panel->GetMenuTreeModel());
    EXPECT_FALSE(m_panel->ArePagesLoaded());

    // The first switch loads the panel; the pages the layout names come with their classes.
    FakePage menu(kMenuPanelName);
    m_panel->SwitchPage(CAuthorPanel::kImportPage);
    EXPECT_TRUE(m_panel->ArePagesLoaded());
    EXPECT_EQ(CAuthorPanel::kImportPage, m_panel->GetCurrentPage());
    m_panel->UnloadPanels();
    EXPECT_FALSE(m_panel->ArePagesLoaded());
    EXPECT_EQ(nullptr, g_pPanelManager->GetPanelWnd(kMenuPanelName)) << "unloading unregisters the pages";
}

TEST_F(AuthorPanelTest, AClickWhileAPageHoldsTheLockIsDroppedAndNotRetried) {
    m_panel->SwitchPage(CAuthorPanel::kImportPage);
    ASSERT_NE(nullptr, m_panel->GetPage(CAuthorPanel::kMenuPage));
    // A click acted upon shows the menu page under the page's lock and releases it, which leaves
    // the menu page's record released (1); a dropped click never touches it.
    struct Case {
        const char* what;
        LPCWSTR locked;   // the page that holds the lock during the click, or none
        int menuState;    // the menu page's record right after the click
        int page;         // the page shown after the click
    } cases[] = {
        {"another page holds the lock", kImportPanelName, kPanelRegistered, CAuthorPanel::kImportPage},
        {"the clicked page holds it itself (state 2)", kMenuPanelName, kPanelLocked, CAuthorPanel::kImportPage},
        {"no lock", nullptr, kPanelReleased, CAuthorPanel::kMenuPage},
    };
    // The menu page registered itself when the first switch made it.
    auto menuState = [] {
        int state = -1;
        g_pPanelManager->QueryPanelState(kMenuPanelName, &state);
        return state;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePage import(kImportPanelName);
        if (c.locked) {
            ASSERT_EQ(CMainPanel::CPanelManager::kLockDone, g_pPanelManager->LockPanel(c.locked));
        }
        Click(11600);   // returns at once: nothing waits for the lock
        EXPECT_EQ(c.menuState, menuState());
        EXPECT_EQ(c.page, m_panel->GetCurrentPage());
        EXPECT_EQ(c.page == CAuthorPanel::kMenuPage ? (std::vector<int>{0, 1, 0}) : (std::vector<int>{1, 0, 0}),
                  Checks());
        if (c.locked) {
            // Dropped, not kept: the free lock brings no late switch.
            g_pPanelManager->UnlockPanel(c.locked);
            PumpMessages();
            EXPECT_EQ(c.locked == kMenuPanelName ? kPanelReleased : kPanelRegistered, menuState());
            EXPECT_EQ(CAuthorPanel::kImportPage, m_panel->GetCurrentPage());
        }
    }
}

TEST_F(AuthorPanelTest, SelectPageChecksItsTabAndDisablesAllThreeUntilEnabled) {
    m_panel->SwitchPage(CAuthorPanel::kImportPage);
    m_panel->SelectPage(CAuthorPanel::kMenuPage);
    EXPECT_EQ(CAuthorPanel::kMenuPage, m_panel->GetCurrentPage());
    EXPECT_EQ((std::vector<int>{0, 1, 0}), Checks());
    for (UINT id : {11599u, 11600u, 11601u}) {
        EXPECT_FALSE(Button(id)->IsWindowEnabled()) << id;
    }
    EXPECT_FALSE(m_panel->ArePageButtonsEnabled());
    // A click on a disabled tab reaches nothing.
    Click(11599);
    EXPECT_EQ(CAuthorPanel::kMenuPage, m_panel->GetCurrentPage());
    m_panel->EnablePageButtons(TRUE);
    for (UINT id : {11599u, 11600u, 11601u}) {
        EXPECT_TRUE(Button(id)->IsWindowEnabled()) << id;
    }

    // 6029 disables the tabs, 6028 enables them again.
    Send(kMsgDisablePage, 0, 0);
    for (UINT id : {11599u, 11600u, 11601u}) {
        EXPECT_FALSE(Button(id)->IsWindowEnabled()) << id;
    }
    Send(kMsgEnablePage, 0, 0);
    for (UINT id : {11599u, 11600u, 11601u}) {
        EXPECT_TRUE(Button(id)->IsWindowEnabled()) << id;
    }

    m_panel->SelectPage(CAuthorPanel::kDiscSettingPage);
    EXPECT_EQ(CAuthorPanel::kDiscSettingPage, m_panel->GetCurrentPage());
    EXPECT_EQ((std::vector<int>{0, 0, 1}), Checks());
}

struct DropCall {
    CWnd* panel = nullptr;
    WPARAM* handle = nullptr;
    WPARAM value = 0;
    void* context = nullptr;
    int calls = 0;
};

int RecordDrop(CWnd* panel, WPARAM* handle, void* context) {
    auto* call = static_cast<DropCall*>(context);
    call->panel = panel;
    call->handle = handle;
    call->value = handle ? *handle : 0;
    call->context = context;
    ++call->calls;
    *handle = 0;   // the handler may scribble on its copy
    return 0;      // refused: the panel answers 1 all the same
}

TEST_F(AuthorPanelTest, DroppedFilesGoToTheRegisteredHandler) {
    EXPECT_EQ(1, Send(kMsgHostFilesDropped, 0x1234, 0)) << "no handler: answered, nothing else";

    DropCall call;
    m_panel->SetNotifyCallback(&RecordDrop, &call);
    EXPECT_EQ(1, Send(kMsgHostFilesDropped, 0xD7, 99));
    EXPECT_EQ(1, call.calls);
    EXPECT_EQ(m_panel.get(), call.panel);
    EXPECT_EQ(0xD7u, call.value);
    EXPECT_EQ(&call, call.context);
    EXPECT_NE(nullptr, call.handle);

    m_panel->SetNotifyCallback(nullptr, nullptr);
    EXPECT_EQ(1, Send(kMsgHostFilesDropped, 0xD7, 0));
    EXPECT_EQ(1, call.calls);
}

TEST_F(AuthorPanelTest, AnEnginePositionSelectsTheRowOfItsNode) {
    MakeDisc(2);
    // Rows: root 0, titles page 1, title 0 at 2 (chapter page 3, chapters 4 to 6), title 1 at 7
    // (chapter page 8, chapters 9 to 11).
    struct Case {
        int menu, index, row;
    } cases[] = {
        {1, -1, 7}, {1, 0, 9}, {0, 2, 6}, {-2, 0, 1}, {-1, 0, 0}, {-1, -1, 0},
        {5, -1, -1},   // no such title
        {-3, 0, -1},   // the subtitle menu has no row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.menu << ", " << c.index << ")");
        EXPECT_EQ(c.row, Send(kMsgMenuTreeSelectPosition, static_cast<WPARAM>(c.menu), c.index));
    }
    EXPECT_EQ(12, m_panel->GetMenuTreeModel()->GetNodeCount()) << "the tree was built for the position";
}

TEST_F(AuthorPanelTest, ATitleOnALaterTitlesMenuPageGetsItsOwnRow) {
    // Two buttons a page: title 2 on the second titles page; every title has two chapter pages.
    // Rows: root 0, titles page 1, title 0 at 2 (3: page, 4 5: chapters, 6: page, 7: chapter),
    // title 1 at 8 to 13, the second titles page 14, title 2 at 15, its first chapter at 17.
    MakeDisc(3, 2);
    struct Case {
        int menu, index, row;
    } cases[] = {
        {2, -1, 15}, {2, 0, 17}, {0, 2, 7}, {1, 1, 11}, {-2, 1, 14}, {-2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.menu << ", " << c.index << ")");
        EXPECT_EQ(c.row, Send(kMsgMenuTreeSelectPosition, static_cast<WPARAM>(c.menu), c.index));
    }
}

TEST_F(AuthorPanelTest, WithOneMediaItemTheTitlesMenuSelectsNothing) {
    MakeDisc(1);
    EXPECT_EQ(-1, Send(kMsgMenuTreeSelectPosition, static_cast<WPARAM>(-2), 0));
    EXPECT_EQ(0, Send(kMsgMenuTreeSelectPosition, static_cast<WPARAM>(-1), 0));
    // Its chapters are buttons of its own chapter menu here.
    EXPECT_EQ(5, Send(kMsgMenuTreeSelectPosition, 0, 1));
    m_sim->Hide(IID_IOXUChapterList);
    EXPECT_EQ(-1, Send(kMsgMenuTreeSelectPosition, 0, 1)) << "an interface missing: nothing selected";
}

TEST_F(AuthorPanelTest, ANewLayoutRectangleMovesThePanel) {
    Send(kMsgRelayout, 0, 0);
    CRect placed;
    m_panel->GetWindowRect(&placed);
    ::MapWindowPoints(nullptr, m_host->hwnd(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(CRect(0, 0, 520, 768), placed) << "a null rectangle changes nothing";

    const RECT moved = {100, 50, 900, 650};
    Send(kMsgRelayout, reinterpret_cast<WPARAM>(&moved), 0);
    m_panel->GetWindowRect(&placed);
    ::MapWindowPoints(nullptr, m_host->hwnd(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(CRect(100, 50, 620, 650), placed);
}

TEST_F(AuthorPanelTest, TheMenuPageGetsTheModelAndLosesItsTreeWhenHidden) {
    MakeDisc(2);
    // The pages take their layouts from the InterOp "SkinFolder": the shipped skin.
    ASSERT_TRUE(m_shipped->NameIn(m_key));
    m_panel->SwitchPage(CAuthorPanel::kImportPage);
    auto* menuPage = DYNAMIC_DOWNCAST(CMenuPanel, m_panel->GetPage(CAuthorPanel::kMenuPage));
    ASSERT_NE(nullptr, menuPage);
    EXPECT_EQ(menuPage->GetSafeHwnd(), g_pPanelManager->GetPanelWnd(kMenuPanelName));
    EXPECT_EQ(static_cast<int>(kMenuPageId), menuPage->GetDlgCtrlID());
    m_panel->ShowPage(CAuthorPanel::kMenuPage);
    ASSERT_TRUE(menuPage->IsWindowVisible());

    // The page's menu-structure button: the page shows its tree and asks the panel for the model.
    menuPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BUT_MENU_STRUCTURE, BN_CLICKED), 0);
    CMenuTreeView& tree = menuPage->GetMenuTreeView();
    ASSERT_TRUE(tree.IsWindowVisible());
    EXPECT_EQ(0, m_panel->GetMenuTreeModel()->GetNodeCount());
    PumpMessages();
    EXPECT_EQ(12, m_panel->GetMenuTreeModel()->GetNodeCount()) << "6030 rebuilt the model for the tree";

    m_panel->ShowPage(CAuthorPanel::kDiscSettingPage);
    EXPECT_FALSE(tree.GetStyle() & WS_VISIBLE) << "hiding the page puts its library back";
    ASSERT_NE(nullptr, menuPage->GetMenuView());
    EXPECT_TRUE(menuPage->GetMenuView()->GetStyle() & WS_VISIBLE);
}

}  // namespace
}  // namespace rf::test
