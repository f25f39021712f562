// The template library view: its layout before and after the column toggles, the mouse by press
// state (strip, buttons, box, topic bar, grid, the drop), the topics it makes, renames and
// deletes with the questions answered by the modal-answer hook, the tile removal, what it paints,
// and the registry lists it writes when it is destroyed. The view is a child of a page that
// records what it receives; its caller is unique to the test, so are its registry keys.
#include "panels/menu/LibraryMessages.h"
#include "panels/menu/MenuView.h"

#include "core/ArrayReg.h"
#include "core/InterOpFile.h"
#include "skin/PvEdit.h"
#include "tests/panels/menu/LibraryFixture.h"
#include "tests/support/LangFiles.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using rf::test::Canvas;
using rf::test::WriteImage;

// The splitter image's first three columns get the second colour, which no test expects to find on
// the canvas; the other seven get the first.
const COLORREF kSplitter = RGB(0x11, 0x22, 0x33);
const COLORREF kSplitterHidden = RGB(0x99, 0x00, 0x99);
// The arrow cells by index (3 never used).
const COLORREF kArrowCells[7] = {RGB(0xA1, 0x10, 0x10), RGB(0xA2, 0x20, 0x20), RGB(0xA3, 0x30, 0x30),
                                 RGB(0x00, 0x00, 0x00), RGB(0x10, 0xA4, 0x10), RGB(0x20, 0xA5, 0x20),
                                 RGB(0x30, 0xA6, 0x30)};
// One colour for each frame of the button image, so a single pixel tells which frame was drawn.
// The paint test expects frame 0 for a button at rest and frame 3 for a disabled one.
const COLORREF kAddFrames[4] = {RGB(0x01, 0x01, 0xC0), RGB(0x02, 0x02, 0xC1), RGB(0x03, 0x03, 0xC2),
                                RGB(0x04, 0x04, 0xC3)};
const COLORREF kDeleteFrames[4] = {RGB(0xC0, 0x01, 0x01), RGB(0xC1, 0x02, 0x02), RGB(0xC2, 0x03, 0x03),
                                   RGB(0xC3, 0x04, 0x04)};
// Eight frames for the check box; the paint test expects frame 4 when the box is checked and the
// pointer is elsewhere.
const COLORREF kBoxFrames[8] = {RGB(0x05, 0x60, 0x05), RGB(0x06, 0x61, 0x06), RGB(0x07, 0x62, 0x07),
                                RGB(0x08, 0x63, 0x08), RGB(0x09, 0x64, 0x09), RGB(0x0A, 0x65, 0x0A),
                                RGB(0x0B, 0x66, 0x0B), RGB(0x0C, 0x67, 0x0C)};
// No image written by the fixture has this colour. The view has to paint it itself, and the last
// test expects it without any skin too.
const COLORREF kBackground = RGB(0x51, 0x53, 0x54);

// These texts repeat the entries of the language file that SetUp writes. Change one and the other
// has to follow, or the comparisons of captions, questions and tooltips fail.
const wchar_t kProduct[] = L"Product";
const wchar_t kNewTopic[] = L"Topic";
const wchar_t kInvalidName[] = L"Invalid name";
const wchar_t kRemoveTopic[] = L"Remove topic?";
const wchar_t kRemoveTemplate[] = L"Remove template?";
const wchar_t kAllText[] = L"Everything";
const wchar_t kStripTip[] = L"Show topics";
const wchar_t kAddTip[] = L"Add topic";
const wchar_t kDeleteTip[] = L"Delete topic";
const wchar_t kRenameCommand[] = L"Rename";

// Counts the fixtures set up in this process. Together with the process id it makes the caller
// name, and so the registry keys, differ from test to test and between runs side by side.
LONG g_callers = 0;

// The page: records what it receives and keeps the point WM_TEMPLATE_CONTEXTMENU points at,
// which lives only during the call.
class Page : public rf::test::Recorder {
public:
    std::vector<CPoint> menuPoints;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The point is copied before the message goes on to the recorder, so a test can compare
        // menuPoints with the recorded messages one to one.
        if (message == WM_TEMPLATE_CONTEXTMENU && wParam) menuPoints.push_back(*reinterpret_cast<POINT*>(wParam));
        return Recorder::WindowProc(message, wParam, lParam);
    }
};

// Makes a topic for AddTopic, which takes it over when it succeeds. Text 0 is the name that ends
// up in the list "Menu folders", text 1 the one in "Menu renamed"; without a second name both are
// the same.
CMtItem* Topic(const wchar_t* name, std::initializer_list<const wchar_t*> keys = {}, const wchar_t* second = nullptr) {
    auto* item = new CMtItem;
    item->SetText(0, name);
    item->SetText(1, second ? second : name);
    for (const wchar_t* key : keys) item->AddTemplateKey(key);
    return item;
}

// Packs client coordinates as the mouse messages carry them, x in the low word and y in the high
// word.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// The items "0" to "n-1" of a list key and the bytes of each; count is every value of the key.
struct StoredList {
    std::vector<std::wstring> items;
    std::vector<DWORD> sizes;
    // Taken from the key itself and not from the items read, so a value left over outside the run
    // "0", "1", ... shows as a count larger than items.
    DWORD count = 0;
    // Tells a key without values from a key that is not there; both leave the list empty.
    bool exists = false;
};

StoredList ReadList(const std::wstring& key) {
    StoredList list;
    HKEY hkey = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &hkey) != ERROR_SUCCESS) return list;
    list.exists = true;
    ::RegQueryInfoKeyW(hkey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &list.count, nullptr, nullptr,
                       nullptr, nullptr);
    // Reads the values by their number and stops at the first one that is missing, cannot be read
    // or is no string, so items holds the unbroken run from "0".
    for (DWORD i = 0; i < list.count; ++i) {
        wchar_t data[1024] = L"";
        // The call uses this both ways: the room in the buffer goes in, the stored size comes out.
        // It has to be set again for each value. The buffer's 2048 bytes are twice the largest
        // item size the tests expect.
        DWORD bytes = sizeof(data);
        DWORD type = 0;
        if (::RegQueryValueExW(hkey, std::to_wstring(i).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data),
                               &bytes) != ERROR_SUCCESS || type != REG_SZ)
            break;
        list.items.push_back(data);
        list.sizes.push_back(bytes);
    }
    ::RegCloseKey(hkey);
    return list;
}

bool KeyExists(const std::wstring& key) {
    HKEY hkey = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &hkey) != ERROR_SUCCESS) return false;
    ::RegCloseKey(hkey);
    return true;
}

// Ends the tracked topic menu once it shows, noting its items.
struct MenuSeen {
    std::vector<std::pair<UINT, std::wstring>> items;
    ULONGLONG deadline = 0;
};
// A timer procedure gets no pointer of its own, so the result is reached through this global. It
// points at a local of RightClickTopic and is set only while that function's timer runs.
MenuSeen* g_menuSeen = nullptr;

// Runs from the message loop of the open menu, which dispatches timer messages while the right
// click that opened it has not yet returned.
void CALLBACK ReadAndEndMenu(HWND, UINT, UINT_PTR, DWORD) {
    // "#32768" is the window class of popup menus in Windows. Before the menu shows nothing is
    // found, the handle stays null and the next tick tries again.
    const HWND popup = ::FindWindowW(L"#32768", nullptr);
    const HMENU menu = popup ? reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
    // The items are noted once. A later tick that still finds the menu open only ends it and does
    // not add them twice.
    if (menu && g_menuSeen->items.empty()) {
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            MENUITEMINFOW info = {sizeof(info)};
            info.fMask = MIIM_ID | MIIM_DATA;
            ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
            // Owner-drawn: the item's data is its text.
            const auto* text = reinterpret_cast<const wchar_t*>(info.dwItemData);
            g_menuSeen->items.emplace_back(info.wID, text ? text : L"");
        }
    }
    // The deadline matters when the menu shows but yields no items: without it the menu's loop
    // would go on and the test would never get control back.
    if (!g_menuSeen->items.empty() || ::GetTickCount64() > g_menuSeen->deadline) ::EndMenu();
}

// Each test gets a fresh skin, language file, registry branch, page and view. SetUp builds them in
// that order because the view needs the earlier ones, and TearDown takes them apart from the view
// outwards.
class MenuViewTest : public rf::test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // Seven cells of 10 pixels. Rows 185 to 234 hold the arrow colours except in cell 3; the
        // other rows hold the splitter in the first cell and black elsewhere, so a wrong source
        // column or row shows as a wrong colour.
        ASSERT_TRUE(WriteImage(m_skin + L"MenuPanel\\Folderbar.png", 70, 432, [](int x, int y) {
            const int cell = x / 10;
            if (y >= 185 && y < 235 && cell != 3) return kArrowCells[cell];
            if (x < 10) return x >= 3 ? kSplitter : kSplitterHidden;
            return RGB(0, 0, 0);
        }));
        // 96 / 24 gives the four frames, so the pixel x = 50 belongs to frame 2.
        ASSERT_TRUE(WriteImage(m_skin + L"MenuPanel\\btn_folder_add.png", 96, 16,
                               [](int x, int) { return kAddFrames[x / 24]; }));
        ASSERT_TRUE(WriteImage(m_skin + L"MenuPanel\\btn_folder_del.png", 96, 16,
                               [](int x, int) { return kDeleteFrames[x / 24]; }));
        // 1200 / 150 gives the eight frames; x = 600 is the first pixel of frame 4.
        ASSERT_TRUE(WriteImage(m_skin + L"MenuPanel\\btn_folder_content.png", 1200, 22,
                               [](int x, int) { return kBoxFrames[x / 150]; }));
        ASSERT_TRUE(WriteImage(m_skin + L"MenuPanel\\folder_icon_all media.png", 16, 16,
                               [](int, int) { return RGB(0xEE, 0xEE, 0x00); }));
        const std::wstring language = m_scratch.Path() + L"viewlang\\";
        ASSERT_TRUE(::CreateDirectoryW(language.c_str(), nullptr));
        ASSERT_TRUE(rf::test::WriteXml(language + L"Reelforge.xml",
                                       "<content>"
                                       "<IDS_PRODUCT_NAME>Product</IDS_PRODUCT_NAME>"
                                       "<IDS_STATIC_NEWTOPIC>Topic</IDS_STATIC_NEWTOPIC>"
                                       "<IDS_INVALID_TOPICNAME>Invalid name</IDS_INVALID_TOPICNAME>"
                                       "<IDS_REMOVETOPIC>Remove topic?</IDS_REMOVETOPIC>"
                                       "<IDS_REMOVETEMPLATE>Remove template?</IDS_REMOVETEMPLATE>"
                                       "<IDS_TEMPLATE_NAME_ALL>Everything</IDS_TEMPLATE_NAME_ALL>"
                                       "<IDS_TOOLTIP_CREATEDISC_SHOW_MENUTOPIC>Show topics</IDS_TOOLTIP_CREATEDISC_SHOW_MENUTOPIC>"
                                       "<IDS_TOOLTIP_CREATEDISC_ADD_TOPIC>Add topic</IDS_TOOLTIP_CREATEDISC_ADD_TOPIC>"
                                       "<IDS_TOOLTIP_CREATEDISC_DEL_TOPIC>Delete topic</IDS_TOOLTIP_CREATEDISC_DEL_TOPIC>"
                                       "<IDS_CMD_RENAMEFOLDER>Rename</IDS_CMD_RENAMEFOLDER>"
                                       "<IDS_TOOLTIP_TEMPLATEITEM_DOWNLOAD>More templates online</IDS_TOOLTIP_TEMPLATEITEM_DOWNLOAD>"
                                       "</content>"));
        // m_texts owns the table and the global only points at it, so the table has to outlive the
        // view that asks it for texts.
        m_texts = std::make_unique<CLangStringTable>(language.c_str(), 0);
        g_pLangStringTable = m_texts.get();

        wchar_t caller[64];
        swprintf(caller, 64, L"MenuViewTest%lu-%ld", ::GetCurrentProcessId(), ::InterlockedIncrement(&g_callers));
        m_caller = caller;
        // The deletion that follows clears what a broken-off run with the same process id may have
        // left, so the tests start from an empty branch.
        m_moduleKey = std::wstring(L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\") + caller;
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_moduleKey.c_str());
        // Has to come before InitMenuView, whose result depends on the skin folder: the last test
        // sees it fail with a missing one.
        UseSkinFolder(m_skin, m_caller);
        // The caller stands in this path twice, once as the end of the module key and once as the
        // folder of the lists, the form ListKeysJoinModuleKeyCallerAndListName checks for
        // "Studio7".
        m_lists = m_moduleKey + L"\\" + m_caller + L"\\";

        // 640 x 460, so the 600 x 420 view fits into it and later resizes stay inside as well.
        ASSERT_TRUE(m_viewPage.Make(nullptr, CRect(100, 80, 740, 540)));
        m_view = std::make_unique<CMenuView>();
        ASSERT_TRUE(m_view->InitMenuView(&m_viewPage, L"library", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                         CRect(0, 0, 600, 420), 0));
    }

    void TearDown() override {
        // The view goes first: its destruction writes the lists, which the key deletions below
        // then remove. The other way round they would stay in the registry.
        m_view.reset();
        // The view is a child window of the page, so the page may go only after it. The check
        // covers a SetUp that stopped before the page was made.
        if (m_viewPage.GetSafeHwnd()) m_viewPage.DestroyWindow();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_moduleKey.c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, m_moduleKey.c_str());
        LibraryTest::TearDown();
    }

    HWND View() const { return m_view->GetSafeHwnd(); }
    // SendMessage returns after the view has handled the message, so a test can look at the result
    // on the next line without pumping messages.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ::SendMessageW(View(), message, wParam, lParam);
    }
    // Press and release at the same point. Tests that need another point for the release, such as
    // a drag or a cancelled press, send the two messages themselves.
    void Click(int x, int y) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        Send(WM_LBUTTONUP, 0, At(x, y));
    }
    void RightClick(int x, int y) {
        Send(WM_RBUTTONDOWN, MK_RBUTTON, At(x, y));
        Send(WM_RBUTTONUP, 0, At(x, y));
    }
    // A right click on topic row r (column open), which opens the topic menu: the menu is read
    // and ended as soon as it shows.
    MenuSeen RightClickTopic(int row) {
        MenuSeen seen;
        // Five seconds from now, after which ReadAndEndMenu closes the menu even if it has read
        // nothing.
        seen.deadline = ::GetTickCount64() + 5000;
        g_menuSeen = &seen;
        // Without a window the system picks the timer's id, so the returned value has to be kept
        // to stop it. The timer starts before the click because the click does not return while
        // the menu is open.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ReadAndEndMenu);
        RightClick(RowCentre(row).x, RowCentre(row).y);
        ::KillTimer(nullptr, timer);
        g_menuSeen = nullptr;
        return seen;
    }
    // Tiles with these keys (their pictures 80 x 60 of one colour), all in the all-templates map,
    // all templates shown.
    void FillTiles(std::initializer_list<const wchar_t*> keys) {
        // Only lends its device context to SetThumbnail; nothing is painted on it.
        Canvas surface(8, 8, RGB(0, 0, 0));
        for (const wchar_t* key : keys) {
            auto* tile = new CMenuTemplateItem;
            tile->SetText(0, key);
            // Text 1 is the template key, which topics and the all-templates map refer to. Tests
            // pass an empty key for the first and the last tile, which the view treats apart from
            // the templates between them.
            tile->SetText(1, key);
            const HBITMAP picture = rf::test::MakePicture(80, 60, RGB(0x00, 0x00, 0xFF));
            tile->SetThumbnail(surface.dc(), picture);
            ::DeleteObject(picture);
            m_view->AddTemplate(tile);
            m_view->AddToAllTemplates(key);
        }
        // Applies the all-templates view once the tiles and the map are complete, so the grid
        // places the new tiles before a test asks for their rectangles.
        m_view->SelectTopic(-1);
    }
    // The centre of a tile as the grid places it now.
    CPoint TileCentre(int index) { return m_view->GetGrid().GetTileRect(index).CenterPoint(); }
    // The centre of topic row r (no scroll) with the column open.
    static CPoint RowCentre(int row) { return CPoint(40, 56 + row * 22 + 11); }
    std::vector<std::wstring> TopicNames() {
        std::vector<std::wstring> names;
        // In row order, so back() is the topic added last and the index is the row that RowCentre
        // takes.
        for (int i = 0; i < m_view->GetTopicCount(); ++i) names.push_back(m_view->GetTopicItem(i)->GetName());
        return names;
    }
    std::wstring Second(int row) {
        WCHAR text[CMtItem::kTextChars];
        // The row has to exist. The buffer has the size the item class names for its texts.
        m_view->GetTopicItem(row)->GetText(1, text);
        return text;
    }

    // Declared before m_view and so destroyed after it, which keeps the parent alive for the view
    // even where TearDown did not reset it.
    Page m_viewPage;
    std::unique_ptr<CMenuView> m_view;
    std::wstring m_caller;
    // The branch that SetUp and TearDown delete as a whole; what a test stores under its caller
    // has to lie below it.
    std::wstring m_moduleKey;
    // The lists' parent key, with a trailing backslash.
    std::wstring m_lists;
};

TEST_F(MenuViewTest, FirstStateThenEachColumnStateLaysOutStripGridAndFolderColumn) {
    EXPECT_EQ(CRect(0, 0, 10, 420), m_view->GetStripRect()) << "before any toggle";
    EXPECT_EQ(CRect(10, 0, 600, 420), m_view->GetGridRect());
    // The grid is 590 pixels wide here and has four columns; with the folder column open 441
    // pixels remain and the count drops to three.
    EXPECT_EQ(4, m_view->GetGrid().GetColumnCount());
    EXPECT_FALSE(m_view->IsFolderBarOpen());
    EXPECT_FALSE(m_view->GetAddTopicButton().IsVisible());
    EXPECT_FALSE(m_view->GetAllTemplatesBox().IsVisible());
    EXPECT_FALSE(m_view->GetTopicBar().IsVisible());
    EXPECT_TRUE(m_view->GetAllTemplatesBox().GetCheck());
    EXPECT_FALSE(m_view->GetDeleteTopicButton().IsEnabled());

    // The rectangle is in the page's coordinates, so the strip gets the height 350 - 50 = 300 and
    // still starts at 0 in the view.
    m_view->Resize(CRect(0, 50, 600, 350));
    EXPECT_EQ(CRect(0, 0, 10, 300), m_view->GetStripRect()) << "a resize keeps the first strip";
    // The column is closed already. A new layout would make the strip 7 pixels wide, as the
    // closing at the end of this test does; the 10 pixels show that none took place.
    m_view->ToggleFolderBar(FALSE);
    EXPECT_EQ(CRect(0, 0, 10, 300), m_view->GetStripRect()) << "no change of state, no new layout";
    m_view->Resize(CRect(0, 0, 600, 420));

    m_view->ToggleFolderBar(TRUE);
    // Open, the column takes x 0 to 149, the strip 151 to 157 and the grid starts at 159, with one
    // pixel between neighbours.
    EXPECT_EQ(CRect(151, 0, 158, 420), m_view->GetStripRect());
    EXPECT_EQ(CRect(159, 0, 600, 420), m_view->GetGridRect());
    EXPECT_EQ(3, m_view->GetGrid().GetColumnCount());
    EXPECT_EQ(CRect(0, 56, 150, 420), m_view->GetTopicBar().GetSlider().GetView());
    // Both buttons are 24 x 16, the size of one frame in their images, and lie between the box
    // above and the topic rows from y = 56.
    EXPECT_EQ(CRect(10, 30, 34, 46), m_view->GetAddTopicButton().GetRect());
    EXPECT_EQ(CRect(40, 30, 64, 46), m_view->GetDeleteTopicButton().GetRect());
    EXPECT_TRUE(m_view->GetAddTopicButton().IsVisible());
    EXPECT_TRUE(m_view->GetDeleteTopicButton().IsVisible());
    EXPECT_TRUE(m_view->GetAllTemplatesBox().IsVisible());
    EXPECT_TRUE(m_view->GetTopicBar().IsVisible());

    m_view->Resize(CRect(0, 20, 600, 320));
    EXPECT_EQ(CRect(151, 0, 158, 300), m_view->GetStripRect());
    EXPECT_EQ(CRect(0, 56, 150, 300), m_view->GetTopicBar().GetSlider().GetView());
    CRect placed;
    // The window rectangle comes in screen coordinates and has to be turned into the page's before
    // it can be compared with what Resize was given.
    m_view->GetWindowRect(&placed);
    m_viewPage.ScreenToClient(&placed);
    EXPECT_EQ(CRect(0, 20, 600, 320), placed);

    m_view->ToggleFolderBar(FALSE);
    // Closing after an opening does not bring back the first state: the strip is now 7 pixels wide
    // instead of 10 and the grid gains the difference.
    EXPECT_EQ(CRect(0, 0, 7, 300), m_view->GetStripRect());
    EXPECT_EQ(CRect(7, 0, 600, 300), m_view->GetGridRect());
    EXPECT_EQ(4, m_view->GetGrid().GetColumnCount());
    EXPECT_FALSE(m_view->GetTopicBar().IsVisible());
    // The toggles in this test were calls. The page is told of a new layout only when the user
    // clicks the strip, which the next test covers.
    EXPECT_TRUE(m_viewPage.Of(WM_LIBRARY_LAYOUT).empty()) << "only the strip reports the layout";
}

TEST_F(MenuViewTest, TheStripTogglesOnAPressAndReleaseOverItAndReportsTheLayout) {
    Send(WM_MOUSEMOVE, 0, At(4, 200));
    EXPECT_EQ(1, m_view->GetStripState());
    EXPECT_EQ(std::wstring(kStripTip), m_view->GetTooltipText().GetString());
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(4, 200));
    EXPECT_EQ(CMenuView::kAreaStrip, m_view->GetPressState());
    EXPECT_EQ(2, m_view->GetStripState());
    // With the capture a real mouse keeps sending its moves and the release to the view even when
    // it has left the window.
    EXPECT_EQ(View(), ::GetCapture());
    // Off the strip the highlight goes, but the press state stays with the strip until the
    // release, which then counts as cancelled.
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(300, 200));
    EXPECT_EQ(0, m_view->GetStripState()) << "pressed only while over it";
    Send(WM_LBUTTONUP, 0, At(300, 200));
    EXPECT_FALSE(m_view->IsFolderBarOpen());
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(CMenuView::kAreaNone, m_view->GetPressState());

    Click(4, 200);
    EXPECT_TRUE(m_view->IsFolderBarOpen());
    // The strip has moved with the opening, from the left edge to x 151 to 157, so the second
    // click needs another x.
    Click(154, 200);
    EXPECT_FALSE(m_view->IsFolderBarOpen());
    const auto layouts = m_viewPage.Of(WM_LIBRARY_LAYOUT);
    ASSERT_EQ(2u, layouts.size());
    // wParam carries the new state, 1 for open and 0 for closed. The cancelled press above has
    // added no message.
    EXPECT_EQ(1u, layouts[0].wParam);
    EXPECT_EQ(0u, layouts[1].wParam);
}

TEST_F(MenuViewTest, PaintsBackgroundEdgeSplitterArrowCellsAndTheHalfTransparentDraggedTile) {
    // The middle tile is the one to drag later; the empty keys on both sides keep it from being
    // the first or the last tile.
    FillTiles({L"", L"k1", L""});
    // White is no colour the test looks for, so a pixel the view leaves unpainted fails the
    // comparison.
    Canvas canvas(600, 420, RGB(0xFF, 0xFF, 0xFF));
    m_view->Render(canvas.dc());
    EXPECT_EQ(RGB(28, 29, 29), canvas.At(0, 100)) << "the left edge";
    EXPECT_EQ(kBackground, canvas.At(500, 300));
    EXPECT_EQ(kSplitter, canvas.At(3, 20)) << "columns 3-9 of the splitter from the strip's left";
    EXPECT_EQ(kBackground, canvas.At(8, 20)) << "the first strip is wider than the splitter drawn";
    EXPECT_EQ(kArrowCells[0], canvas.At(3, 210)) << "closed, normal";

    // The cell is the strip state, plus 4 when the column is open: open and hovered gives 4 + 1 =
    // 5. Cell 3 is passed over.
    struct Case {
        bool open;
        int state;
        int cell;
    } cases[] = {{false, 1, 1}, {false, 2, 2}, {true, 0, 4}, {true, 1, 5}, {true, 2, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // The first two cases ask for the state the view is in already, so they run on the 10
        // pixel strip of the first state; the third one opens the column.
        m_view->ToggleFolderBar(c.open);
        const int x = m_view->GetStripRect().left + 3;
        // State 0 needs the pointer away from the strip, here over an empty part of the grid. For
        // the pressed state the move onto the strip comes before the press.
        Send(WM_MOUSEMOVE, 0, c.state == 0 ? At(500, 400) : At(x, 210));
        if (c.state == 2) Send(WM_LBUTTONDOWN, MK_LBUTTON, At(x, 210));
        ASSERT_EQ(c.state, m_view->GetStripState());
        m_view->Render(canvas.dc());
        EXPECT_EQ(kArrowCells[c.cell], canvas.At(x, 210));
        // The view is 420 high, so its middle is y = 210 and a 60 pixel arrow covers 180 to 239.
        // The pixel at 181 is still inside it, the one at 178 belongs to the splitter.
        EXPECT_EQ(kArrowCells[c.cell], canvas.At(x, 210 - 29)) << "60 pixels high";
        EXPECT_EQ(kSplitter, canvas.At(x, 210 - 32));
        // Released off the strip, so the press does not toggle the column and upset the next case.
        if (c.state == 2) Send(WM_LBUTTONUP, 0, At(300, 400));
    }
    // The canvas still holds the last case, with the column open; while it is closed these
    // controls are hidden.
    EXPECT_EQ(kBoxFrames[4], canvas.At(140, 3)) << "the box checked while no topic is selected";
    EXPECT_EQ(kAddFrames[0], canvas.At(12, 32));
    EXPECT_EQ(kDeleteFrames[3], canvas.At(42, 32)) << "disabled without a selected topic";

    // A tile dragged over the empty grid: the blue picture over the background at half alpha.
    const CPoint tile = TileCentre(1);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(tile.x, tile.y));
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(420, 300));
    EXPECT_EQ(CPoint(420, 300), m_view->GetDragPoint());
    m_view->Render(canvas.dc());
    // The 80 x 60 picture is centred on the drag point, so its corner is (380, 270) and this pixel
    // lies 10 pixels inside it, at (390, 280).
    const COLORREF blended = canvas.At(420 - 40 + 10, 300 - 30 + 10);
    // Half of red 0x51 and 0 is 40, and half of blue 0x54 and 0xFF is 169. The tolerance of 2
    // leaves room for the rounding of the alpha blend.
    EXPECT_NEAR((0x51 + 0x00) / 2, GetRValue(blended), 2);
    EXPECT_NEAR((0x54 + 0xFF) / 2, GetBValue(blended), 2);
    EXPECT_EQ(kBackground, canvas.At(420 - 41, 300 - 31)) << "drawn from the drag point - (40, 30)";
    Send(WM_LBUTTONUP, 0, At(420, 300));
    EXPECT_EQ(CPoint(-1, -1), m_view->GetDragPoint());
}

TEST_F(MenuViewTest, DestroyingWritesTheFourListsInItemSizesAndOnlyKeysWithATile) {
    FillTiles({L"k0", L"k1", L"k2", L"k3", L"k4"});
    // The map holds keys without a tile; so do the topics.
    m_view->AddToAllTemplates(L"kY");
    // The keys are given out of grid order and with one that has no tile, so the stored list k1,
    // k3 shows both the sorting by grid and the dropping of kX.
    ASSERT_TRUE(m_view->AddTopic(Topic(L"A", {L"k3", L"kX", L"k1"}, L"A second")));
    ASSERT_TRUE(m_view->AddTopic(Topic(L"Empty")));
    // Names that are no key name of their own keep their places but get no sub-key.
    ASSERT_TRUE(m_view->AddTopic(Topic(L"x\\y", {L"k2"})));
    // Registry key names ignore case, so a sub-key for this topic would be the one of the fixed
    // entry "All Template", whose members it would mix with its own.
    ASSERT_TRUE(m_view->AddTopic(Topic(L"ALL TEMPLATE", {L"k4"})));
    // What an earlier run left: a topic since deleted and a longer template list.
    const std::wstring folders = m_lists + L"Menu folders";
    {
        // Written while the view still exists, because the view clears and replaces the lists only
        // when it is destroyed.
        ArrayStringReg old(HKEY_CURRENT_USER, (folders + L"\\Gone").c_str(), 1024);
        old.Add(L"k0");
        ASSERT_TRUE(old.Save());
        ArrayStringReg templates(HKEY_CURRENT_USER, (m_lists + L"Menu templates").c_str(), 1024);
        // Eight old entries against five new ones: if the old values were merely overwritten, "5"
        // to "7" would remain and the count below would be 8.
        for (int i = 0; i < 8; ++i) templates.Add(L"old");
        ASSERT_TRUE(templates.Save());
    }
    EXPECT_EQ(folders, m_view->GetFoldersKey());

    m_view.reset();

    const StoredList templates = ReadList(m_lists + L"Menu templates");
    EXPECT_EQ((std::vector<std::wstring>{L"k0", L"k1", L"k2", L"k3", L"k4"}), templates.items);
    EXPECT_EQ(5u, templates.count);
    // The stored size is the fixed item size, not the length of the text: "k0" with its terminator
    // would need only 6 bytes.
    EXPECT_EQ(std::vector<DWORD>(5, 1024), templates.sizes);

    const StoredList names = ReadList(folders);
    // Entry 0 is the fixed list for all templates, so the topic in row r is stored as value r + 1.
    EXPECT_EQ((std::vector<std::wstring>{L"All Template", L"A", L"Empty", L"x\\y", L"ALL TEMPLATE"}), names.items);
    EXPECT_EQ(std::vector<DWORD>(5, 260), names.sizes);
    const StoredList renamed = ReadList(m_lists + L"Menu renamed");
    // Runs parallel to the list of names: the same index means the same topic, with its second
    // text in place of the first.
    EXPECT_EQ((std::vector<std::wstring>{L"All Template", L"A second", L"Empty", L"x\\y", L"ALL TEMPLATE"}),
              renamed.items);
    EXPECT_EQ(std::vector<DWORD>(5, 260), renamed.sizes);

    const StoredList all = ReadList(folders + L"\\All Template");
    EXPECT_EQ((std::vector<std::wstring>{L"k0", L"k1", L"k2", L"k3", L"k4"}), all.items) << "grid order, no kY";
    EXPECT_EQ(std::vector<DWORD>(5, 1024), all.sizes);
    const StoredList a = ReadList(folders + L"\\A");
    EXPECT_EQ((std::vector<std::wstring>{L"k1", L"k3"}), a.items) << "grid order, no kX";
    EXPECT_EQ(std::vector<DWORD>(2, 1024), a.sizes);
    const StoredList empty = ReadList(folders + L"\\Empty");
    EXPECT_TRUE(empty.exists) << "a topic without templates keeps its key";
    EXPECT_EQ(0u, empty.count);
    EXPECT_FALSE(KeyExists(folders + L"\\Gone")) << "sub-keys of the last run are gone";
    // The backslash would split the name into a key "x" with a sub-key "y", so a key "x" would
    // mean the topic was stored after all.
    EXPECT_FALSE(KeyExists(folders + L"\\x"));

    // Read back as the page reads them: the same topics and members.
    ArrayStringReg topicList(HKEY_CURRENT_USER, folders.c_str(), 260);
    ASSERT_TRUE(topicList.Load());
    ASSERT_EQ(5, topicList.GetCount());
    CString item;
    EXPECT_EQ(CString(L"A"), *topicList.GetAt(&item, 1));
    ArrayStringReg members(HKEY_CURRENT_USER, (folders + L"\\A").c_str(), 1024);
    ASSERT_TRUE(members.Load());
    ASSERT_EQ(2, members.GetCount());
    EXPECT_EQ(CString(L"k1"), *members.GetAt(&item, 0));
    EXPECT_EQ(CString(L"k3"), *members.GetAt(&item, 1));
}

TEST_F(MenuViewTest, ListKeysJoinModuleKeyCallerAndListName) {
    wchar_t key[MAX_PATH];
    struct Case {
        const wchar_t* caller;
        const wchar_t* want;
    } cases[] = {
        {L"Studio7", L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\Studio7\\Studio7\\Menu topics"},
        {L"FWT9", L"SOFTWARE\\Veltrane\\Framewright\\9.0\\Plotdeck\\FWT9\\Menu topics"},
        {L"", L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\Menu topics"},
        {L"a\\b", L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\Menu topics"},
    };
    // An ordinary caller appears twice in the path, FWT9 once under another branch, and an empty
    // caller or one with a backslash not at all, which leaves the lists directly in the common
    // key.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.caller)));
        UseSkinFolder(m_skin, c.caller);
        ASSERT_TRUE(BuildLibraryListKey(L"Menu topics", key, MAX_PATH));
        EXPECT_STREQ(c.want, key);
    }
    UseSkinFolder(L"");
    ASSERT_TRUE(BuildLibraryListKey(L"Menu folders", key, MAX_PATH));
    EXPECT_STREQ(L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\Default\\Menu folders", key) << "no InterOp reader";
    // The common part of the path alone has 33 characters, so 20 are too few. The call then fails
    // and leaves an empty string, not a path cut short that would name another key.
    EXPECT_FALSE(BuildLibraryListKey(L"Menu folders", key, 20));
    EXPECT_STREQ(L"", key);
}

TEST_F(MenuViewTest, NewTopicsTakeTheFirstFreeNameAndStopAt999) {
    m_view->ToggleFolderBar(TRUE);
    // The first topic takes the plain name and the following ones a number counted from 0, so the
    // third is "Topic_1".
    for (const wchar_t* want : {L"Topic", L"Topic_0", L"Topic_1"}) {
        Click(20, 38);
        // A new topic goes to the end and its name edit opens there, so the last row is also the
        // context topic that the commit will name.
        const int row = m_view->GetTopicCount() - 1;
        EXPECT_EQ(row, m_view->GetContextTopic());
        EXPECT_TRUE(m_view->GetTopicBar().IsEditShown(CMtScroll::kNewTopicEditId));
        // Leaving the edit untouched commits its opening text.
        Send(WM_EDIT_COMMIT, reinterpret_cast<WPARAM>(L""), CMtScroll::kNewTopicEditId);
        EXPECT_FALSE(m_view->GetTopicBar().IsEditShown(CMtScroll::kNewTopicEditId));
        EXPECT_EQ(std::wstring(want), TopicNames().back());
        EXPECT_EQ(std::wstring(want), Second(row));
    }

    rf::test::ModalAnswer answers;
    // Filled by direct calls up to one below the limit. The names T3 to T997 cannot clash with
    // those made above.
    while (m_view->GetTopicCount() < 998) {
        const std::wstring name = L"T" + std::to_wstring(m_view->GetTopicCount());
        ASSERT_TRUE(m_view->AddTopic(Topic(name.c_str())));
    }
    Click(20, 38);
    EXPECT_EQ(999, m_view->GetTopicCount()) << "998 topics: one more";
    // Ends the open edit first, so the next click on the button is a new request and the check at
    // the end sees no edit from this one.
    Send(WM_EDIT_COMMIT, reinterpret_cast<WPARAM>(L"Last"), CMtScroll::kNewTopicEditId);
    // The answer is queued before the click because the message box is modal: the click returns
    // only after the box has been answered.
    answers.Press(IDOK);
    Click(20, 38);
    EXPECT_EQ(999, m_view->GetTopicCount());
    ASSERT_EQ(1u, answers.Seen().size());
    // This text is not among the entries of the language file SetUp writes, unlike the caption.
    EXPECT_EQ(std::wstring(L"No more topics."), answers.Seen()[0].text);
    EXPECT_EQ(std::wstring(kProduct), answers.Seen()[0].caption);
    EXPECT_FALSE(m_view->GetTopicBar().IsEditShown(CMtScroll::kNewTopicEditId));
}

TEST_F(MenuViewTest, NamesTakenInAnyCaseOrNotStorableAreRefusedAndTheEditReopens) {
    m_view->ToggleFolderBar(TRUE);
    ASSERT_TRUE(m_view->AddTopic(Topic(L"Weddings")));
    ASSERT_TRUE(m_view->AddTopic(Topic(L"Holidays")));
    // Compared without regard to case, as the registry keys made from the names would be.
    EXPECT_FALSE(m_view->AddTopic(Topic(L"HOLIDAYS"))) << "refused: the caller keeps it";

    // A registry key name may have at most 255 characters, so these two lie on either side of the
    // limit.
    const std::wstring longest(255, L'n'), tooLong(256, L'n');
    // The cases run on one topic in turn and the order counts: the refused ones leave "Holidays"
    // as it is, its own name in capitals does too, and the long name comes last because it really
    // changes the topic.
    struct Case {
        std::wstring text;
        bool refused;
    } cases[] = {{L"weddings", true}, {L"a\\b", true}, {tooLong, true}, {L"all template", true},
                 {L"HOLIDAYS", false}, {longest, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text.substr(0, 12)));
        const std::wstring before = TopicNames()[1];
        // The rename command works on the context topic, which the right click sets; selecting the
        // row by a call would not test that path.
        RightClickTopic(1);
        ASSERT_EQ(1, m_view->GetContextTopic());
        Send(WM_COMMAND, CMenuView::kCmdRenameTopic, 0);
        ASSERT_TRUE(m_view->GetTopicBar().IsEditShown(CMtScroll::kRenameEditId));
        // Drops the messages of the right click and of earlier cases, so a WM_TOPICS_CHANGED found
        // below comes from this commit.
        m_viewPage.Clear();
        rf::test::ModalAnswer answers;
        answers.Press(IDOK);
        Send(WM_EDIT_COMMIT, reinterpret_cast<WPARAM>(c.text.c_str()), CMtScroll::kRenameEditId);
        if (c.refused) {
            ASSERT_EQ(1u, answers.Seen().size());
            EXPECT_EQ(std::wstring(kInvalidName), answers.Seen()[0].text);
            EXPECT_EQ(std::wstring(kProduct), answers.Seen()[0].caption);
            EXPECT_TRUE(m_view->GetTopicBar().IsEditShown(CMtScroll::kRenameEditId)) << "the same edit again";
            EXPECT_EQ(before, TopicNames()[1]);
            // Leaving it with its opening text ends it.
            Send(WM_EDIT_COMMIT, reinterpret_cast<WPARAM>(L""), CMtScroll::kRenameEditId);
            // Still one: an unchanged edit is ended without checking the name again, so the user
            // can get out of a refused one.
            EXPECT_EQ(1u, answers.Seen().size());
        } else {
            EXPECT_TRUE(answers.Seen().empty());
        }
        EXPECT_FALSE(m_view->GetTopicBar().IsEditShown(CMtScroll::kRenameEditId));
        if (c.text == L"HOLIDAYS") {
            EXPECT_EQ(std::wstring(L"Holidays"), TopicNames()[1]) << "its own name in other case: no change";
            EXPECT_TRUE(m_viewPage.Of(WM_TOPICS_CHANGED).empty());
        }
    }
    EXPECT_EQ(longest, TopicNames()[1]);
    EXPECT_EQ(std::wstring(L"Weddings"), TopicNames()[0]);

    // A new topic's name follows the same rules.
    rf::test::ModalAnswer answers;
    answers.Press(IDOK);
    // Here a topic exists before it has a name of the user's. A refused name keeps both the topic
    // and its edit, and the next commit names the same topic.
    Click(20, 38);
    Send(WM_EDIT_COMMIT, reinterpret_cast<WPARAM>(L"a\\b"), CMtScroll::kNewTopicEditId);
    ASSERT_EQ(1u, answers.Seen().size());
    EXPECT_TRUE(m_view->GetTopicBar().IsEditShown(CMtScroll::kNewTopicEditId));
    Send(WM_EDIT_COMMIT, reinterpret_cast<WPARAM>(L"Birthdays"), CMtScroll::kNewTopicEditId);
    EXPECT_EQ(std::wstring(L"Birthdays"), TopicNames().back());
}

TEST_F(MenuViewTest, RightClickOnATileBeyondTheFirstReportsTheScreenPoint) {
    FillTiles({L"", L"k1", L"k2", L""});
    const CPoint first = TileCentre(0), third = TileCentre(2);
    RightClick(first.x, first.y);
    // The first tile is selected like the others but stands for no template, so the page is not
    // asked for a menu.
    EXPECT_EQ(0, m_view->GetSelectedTemplate());
    EXPECT_TRUE(m_viewPage.Of(WM_TEMPLATE_CONTEXTMENU).empty());

    RightClick(third.x, third.y);
    EXPECT_EQ(2, m_view->GetSelectedTemplate());
    const auto menus = m_viewPage.Of(WM_TEMPLATE_CONTEXTMENU);
    ASSERT_EQ(1u, menus.size());
    // lParam carries the tile's index in the grid, wParam the pointer that Page reads its point
    // from.
    EXPECT_EQ(2, menus[0].lParam);
    CPoint screen = third;
    m_view->ClientToScreen(&screen);
    ASSERT_EQ(1u, m_viewPage.menuPoints.size());
    // The mouse message came in client coordinates, while a popup menu needs those of the screen,
    // so the view has to convert the point before it reports it.
    EXPECT_EQ(screen, m_viewPage.menuPoints[0]);
}

TEST_F(MenuViewTest, RightClickOnATopicSelectsItAndOpensTheTopicMenu) {
    m_view->ToggleFolderBar(TRUE);
    ASSERT_TRUE(m_view->AddTopic(Topic(L"A")));
    ASSERT_TRUE(m_view->AddTopic(Topic(L"B")));
    // Returns after the menu has been closed without a choice, so what follows shows the effect of
    // the right click alone.
    const MenuSeen seen = RightClickTopic(1);
    EXPECT_EQ(1, m_view->GetContextTopic());
    EXPECT_EQ(1, m_view->GetSelectedTopic());
    const auto selections = m_viewPage.Of(WM_TOPIC_SELECT);
    ASSERT_FALSE(selections.empty());
    EXPECT_EQ(1u, selections.back().wParam);
    using Item = std::pair<UINT, std::wstring>;
    EXPECT_EQ((std::vector<Item>{{CMenuView::kCmdDeleteTopic, kDeleteTip}, {CMenuView::kCmdRenameTopic, kRenameCommand}}),
              seen.items);

    // Below the rows: no topic, all templates, no menu.
    RightClick(40, 300);
    // Two rows end at y = 56 + 44 = 100, so 300 lies on the bar below them. The selection of row 1
    // is given up too, not only the context topic.
    EXPECT_EQ(-1, m_view->GetContextTopic());
    EXPECT_EQ(-1, m_view->GetSelectedTopic());
    EXPECT_TRUE(m_view->GetAllTemplatesBox().GetCheck());
    EXPECT_EQ(static_cast<WPARAM>(-1), m_viewPage.Of(WM_TOPIC_SELECT).back().wParam);
}

TEST_F(MenuViewTest, TheDeleteCommandAsksAndRemovesTheContextTopic) {
    m_view->ToggleFolderBar(TRUE);
    ASSERT_TRUE(m_view->AddTopic(Topic(L"A")));
    ASSERT_TRUE(m_view->AddTopic(Topic(L"B")));
    RightClick(40, 300);
    Send(WM_COMMAND, CMenuView::kCmdDeleteTopic, 0);
    EXPECT_EQ(2, m_view->GetTopicCount()) << "no context topic, no question";

    RightClickTopic(0);
    rf::test::ModalAnswer answers;
    // The answers are used in order: the first command is cancelled and the second confirmed.
    answers.Press(IDCANCEL).Press(IDOK);
    Send(WM_COMMAND, CMenuView::kCmdDeleteTopic, 0);
    EXPECT_EQ(2, m_view->GetTopicCount());
    // Cleared between the two commands, so the single WM_TOPICS_CHANGED counted below belongs to
    // the deletion.
    m_viewPage.Clear();
    Send(WM_COMMAND, CMenuView::kCmdDeleteTopic, 0);
    ASSERT_EQ(2u, answers.Seen().size());
    EXPECT_EQ(std::wstring(kRemoveTopic), answers.Seen()[1].text);
    EXPECT_EQ((std::vector<std::wstring>{L"B"}), TopicNames());
    // The context topic is reset, since the old row 0 now holds B and a second command would
    // otherwise delete the wrong topic.
    EXPECT_EQ(-1, m_view->GetContextTopic());
    EXPECT_TRUE(m_view->GetAllTemplatesBox().GetCheck());
    EXPECT_EQ(1u, m_viewPage.Of(WM_TOPICS_CHANGED).size());
    ASSERT_FALSE(m_viewPage.Of(WM_TOPIC_SELECT).empty());
    EXPECT_EQ(static_cast<WPARAM>(-1), m_viewPage.Of(WM_TOPIC_SELECT).back().wParam);
}

TEST_F(MenuViewTest, TopicClicksTheBoxAndTheDeleteButtonFollowTheSelection) {
    m_view->ToggleFolderBar(TRUE);
    FillTiles({L"", L"k1", L"k2", L"k3", L""});
    ASSERT_TRUE(m_view->AddTopic(Topic(L"A", {L"k2"})));
    ASSERT_TRUE(m_view->AddTopic(Topic(L"B", {L"k1", L"k3"})));
    m_viewPage.Clear();

    Click(RowCentre(0).x, RowCentre(0).y);
    EXPECT_EQ(0, m_view->GetSelectedTopic());
    EXPECT_FALSE(m_view->GetAllTemplatesBox().GetCheck());
    EXPECT_TRUE(m_view->GetDeleteTopicButton().IsEnabled());
    // A holds only k2, but the first and the last tile stay visible in a topic's view, which makes
    // three of the five.
    EXPECT_EQ(3, m_view->GetGrid().GetVisibleCount()) << "the first tile, k2, the last tile";
    EXPECT_EQ(CMenuView::kAreaTopicBar, m_view->GetFocusArea());

    // The middle of the box, which is 150 x 22 and lies at the top of the column. Checking it
    // gives up the topic selection.
    Click(75, 11);
    EXPECT_EQ(-1, m_view->GetSelectedTopic());
    EXPECT_TRUE(m_view->GetAllTemplatesBox().GetCheck());
    EXPECT_FALSE(m_view->GetDeleteTopicButton().IsEnabled());
    EXPECT_EQ(5, m_view->GetGrid().GetVisibleCount());
    const auto selections = m_viewPage.Of(WM_TOPIC_SELECT);
    ASSERT_EQ(2u, selections.size());
    EXPECT_EQ(0u, selections[0].wParam);
    EXPECT_EQ(static_cast<WPARAM>(-1), selections[1].wParam);

    // The delete button: disabled, nothing; enabled, the question, then the topic goes.
    rf::test::ModalAnswer answers;
    Click(50, 38);
    EXPECT_TRUE(answers.Seen().empty());
    // Selecting by a call enables the delete button just as a click on the row does, so the same
    // click at the same place now asks.
    m_view->SelectTopic(1);
    answers.Press(IDOK);
    Click(50, 38);
    ASSERT_EQ(1u, answers.Seen().size());
    EXPECT_EQ(std::wstring(kRemoveTopic), answers.Seen()[0].text);
    EXPECT_EQ((std::vector<std::wstring>{L"A"}), TopicNames());
    EXPECT_EQ(-1, m_view->GetSelectedTopic());

    // The Delete key on the topic bar: only while the column is open.
    m_view->SelectTopic(0);
    // A press on the bar below its rows gives it the focus. Unlike the right click there, it
    // leaves the topic selected, so the Delete key has something to remove.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(75, 300));
    Send(WM_LBUTTONUP, 0, At(75, 300));
    ASSERT_EQ(CMenuView::kAreaTopicBar, m_view->GetFocusArea());
    m_view->ToggleFolderBar(FALSE);
    Send(WM_KEYDOWN, VK_DELETE, 0);
    // The bar still has the focus, but with the column closed the user cannot see what would be
    // deleted, so no question appears.
    EXPECT_EQ(1u, answers.Seen().size());
    m_view->ToggleFolderBar(TRUE);
    answers.Press(IDOK);
    Send(WM_KEYDOWN, VK_DELETE, 0);
    ASSERT_EQ(2u, answers.Seen().size());
    EXPECT_EQ(0, m_view->GetTopicCount());
}

TEST_F(MenuViewTest, TheDeleteKeyRemovesOnlyTemplatesBetweenTheFirstAndTheLastTile) {
    FillTiles({L"", L"k1", L"k2", L"k3", L""});
    ASSERT_TRUE(m_view->AddTopic(Topic(L"A", {L"k2", L"k3"})));
    ASSERT_TRUE(m_view->AddTopic(Topic(L"B", {L"k2"})));
    rf::test::ModalAnswer answers;
    // The two tiles with empty keys take selection and focus like the others, so the missing
    // question comes from their place and not from a lost focus.
    for (int tile : {0, 4}) {
        const CPoint at = TileCentre(tile);
        Click(at.x, at.y);
        ASSERT_EQ(tile, m_view->GetSelectedTemplate());
        ASSERT_EQ(CMenuView::kAreaGrid, m_view->GetFocusArea());
        Send(WM_KEYDOWN, VK_DELETE, 0);
    }
    EXPECT_TRUE(answers.Seen().empty()) << "the first and the last tile are no templates to remove";

    const CPoint middle = TileCentre(2);
    Click(middle.x, middle.y);
    // One tile, two presses of the key: the first is cancelled and must change nothing, the second
    // removes k2.
    answers.Press(IDCANCEL).Press(IDOK);
    Send(WM_KEYDOWN, VK_DELETE, 0);
    CString value;
    EXPECT_TRUE(m_view->GetAllTemplates().Lookup(L"k2", value)) << "cancelled";
    m_viewPage.Clear();
    Send(WM_KEYDOWN, VK_DELETE, 0);
    ASSERT_EQ(2u, answers.Seen().size());
    EXPECT_EQ(std::wstring(kRemoveTemplate), answers.Seen()[1].text);
    EXPECT_FALSE(m_view->GetAllTemplates().Lookup(L"k2", value));
    // The key goes out of the topics as well as the map. A kept k3, which shows that only the one
    // key was taken out.
    EXPECT_FALSE(m_view->GetTopicItem(0)->HasTemplateKey(L"k2"));
    EXPECT_TRUE(m_view->GetTopicItem(0)->HasTemplateKey(L"k3"));
    EXPECT_FALSE(m_view->GetTopicItem(1)->HasTemplateKey(L"k2"));
    // The index still means the same tile, because the tile is hidden and not taken out of the
    // grid. Indexes held elsewhere do not shift.
    EXPECT_FALSE(m_view->GetTemplateItem(2)->IsVisible()) << "all templates shown again, without it";
    EXPECT_EQ(5, m_view->GetTemplateCount()) << "the tile itself stays";
    ASSERT_EQ(1u, m_viewPage.Of(WM_TOPIC_SELECT).size());
    EXPECT_EQ(static_cast<WPARAM>(-1), m_viewPage.Of(WM_TOPIC_SELECT)[0].wParam);

    // From a topic's view the same topic is shown again.
    m_view->SelectTopic(0);
    // Tile 3 carries k3, the last key left in topic A, so its count falls to 0. The call asks no
    // question; that belongs to the Delete key.
    m_view->RemoveTemplate(0, 3);
    EXPECT_EQ(0, m_view->GetSelectedTopic());
    EXPECT_EQ(0, m_view->GetTopicItem(0)->GetCount());
}

TEST_F(MenuViewTest, ATileDroppedOnATopicIsFiledThereOnlyWhileTheColumnIsOpen) {
    FillTiles({L"", L"k1", L"k2", L""});
    ASSERT_TRUE(m_view->AddTopic(Topic(L"A")));
    ASSERT_TRUE(m_view->AddTopic(Topic(L"B")));

    // Closed: the topics are not there to be dropped on.
    CPoint tile = TileCentre(1);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(tile.x, tile.y));
    // The point is (40, 89), where row 1 would be with the column open. Closed, the same point
    // belongs to the grid.
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(RowCentre(1).x, RowCentre(1).y));
    Send(WM_LBUTTONUP, 0, At(RowCentre(1).x, RowCentre(1).y));
    EXPECT_EQ(0, m_view->GetTopicItem(1)->GetCount());

    m_view->ToggleFolderBar(TRUE);
    m_viewPage.Clear();
    // Asked for again because opening the column has moved the grid to the right and left it fewer
    // columns.
    tile = TileCentre(1);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(tile.x, tile.y));
    EXPECT_EQ(CMenuView::kAreaGrid, m_view->GetPressState());
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(RowCentre(1).x, RowCentre(1).y));
    EXPECT_EQ(RowCentre(1), m_view->GetDragPoint());
    // The highlight has to follow the drag before the release, so the user sees which topic will
    // take the tile.
    EXPECT_EQ(1, m_view->GetTopicItem(1)->GetState()) << "the bar highlights the drop target";
    Send(WM_LBUTTONUP, 0, At(RowCentre(1).x, RowCentre(1).y));
    EXPECT_TRUE(m_view->GetTopicItem(1)->HasTemplateKey(L"k1"));
    EXPECT_EQ(0, m_view->GetTopicItem(0)->GetCount());
    EXPECT_EQ(CPoint(-1, -1), m_view->GetDragPoint());
    // Both the drag point and the grid's own drag index are reset; otherwise the next painting
    // would still show the tile under the pointer.
    EXPECT_EQ(-1, m_view->GetGrid().GetDragIndex());
    EXPECT_TRUE(m_viewPage.Of(WM_TOPIC_SELECT).empty()) << "a drop selects nothing";

    // The first tile is never dragged.
    tile = TileCentre(0);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(tile.x, tile.y));
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(RowCentre(0).x, RowCentre(0).y));
    EXPECT_EQ(CPoint(-1, -1), m_view->GetDragPoint());
    Send(WM_LBUTTONUP, 0, At(RowCentre(0).x, RowCentre(0).y));
    EXPECT_EQ(0, m_view->GetTopicItem(0)->GetCount());
}

TEST_F(MenuViewTest, TooltipCursorAreaAndWheelFollowThePointerAndTheFocusArea) {
    m_view->ToggleFolderBar(TRUE);
    std::vector<const wchar_t*> keys = {L""};
    std::vector<std::wstring> names;
    for (int i = 1; i <= 20; ++i) names.push_back(L"k" + std::to_wstring(i));
    // A loop of its own because keys keeps pointers into these strings. Taken while names was
    // still growing, they could dangle once the vector moved its strings.
    for (const std::wstring& n : names) keys.push_back(n.c_str());
    // Twenty templates and two tiles with empty keys make 22, in three columns eight rows, so the
    // grid has something to scroll.
    keys.push_back(L"");
    Canvas surface(8, 8, RGB(0, 0, 0));
    for (const wchar_t* key : keys) {
        auto* tile = new CMenuTemplateItem;
        tile->SetText(1, key);
        m_view->AddTemplate(tile);
        m_view->AddToAllTemplates(key);
    }
    m_view->SelectTopic(-1);
    ASSERT_TRUE(m_view->AddTopic(Topic(L"Holidays")));

    struct Case {
        CPoint at;
        const wchar_t* tip;
        // Only the box and the topic bar report a hover area; over the strip, the buttons and the
        // tiles it has to be none, even after a case that set one.
        int hover;
    } cases[] = {
        {CPoint(154, 100), kStripTip, CMenuView::kAreaNone}, {CPoint(20, 38), kAddTip, CMenuView::kAreaNone},
        {CPoint(50, 38), kDeleteTip, CMenuView::kAreaNone},  {CPoint(75, 11), kAllText, CMenuView::kAreaAllTemplates},
        {RowCentre(0), L"Holidays", CMenuView::kAreaTopicBar}, {TileCentre(0), rf::test::kDownloadTip, CMenuView::kAreaNone},
        {TileCentre(1), L"", CMenuView::kAreaNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.tip)));
        Send(WM_MOUSEMOVE, 0, At(c.at.x, c.at.y));
        EXPECT_EQ(std::wstring(c.tip), m_view->GetTooltipText().GetString());
        EXPECT_EQ(c.hover, m_view->GetHoverArea());
    }

    // The wheel moves the focus area's thumb by 6 pixels, whatever the turn.
    const int top = m_view->GetGrid().GetThumbTop();
    // The turn is the signed high word of wParam: three notches down are -360, cast to a WORD so
    // the sign does not spill over.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA * 3)), At(300, 200));
    // The pointer has been over the grid, but nothing was clicked yet, and the wheel follows the
    // focus area and not the pointer.
    EXPECT_EQ(top, m_view->GetGrid().GetThumbTop()) << "no focus area yet";
    const CPoint tile = TileCentre(1);
    Click(tile.x, tile.y);
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA * 3)), At(300, 200));
    // Three notches move the thumb as far as one: the single notch up below brings it back to the
    // start.
    EXPECT_EQ(top + 6, m_view->GetGrid().GetThumbTop());
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), At(300, 200));
    EXPECT_EQ(top, m_view->GetGrid().GetThumbTop());
}

TEST_F(MenuViewTest, WithoutASkinTheViewStillWorksWithoutImages) {
    // The caller stays the same, so what the bare view stores when it is destroyed lies in the
    // branch that TearDown deletes.
    UseSkinFolder(m_scratch.Path() + L"missing\\", m_caller);
    CMenuView bare;
    // A missing skin makes the call return FALSE, yet the window exists and can be used, so the
    // result alone does not mean there is no view.
    EXPECT_FALSE(bare.InitMenuView(&m_viewPage, L"bare", WS_CHILD, 0, CRect(0, 0, 300, 200), 0));
    ASSERT_TRUE(bare.GetSafeHwnd());
    bare.ToggleFolderBar(TRUE);
    // The same place as with a skin, so the layout does not take its sizes from the loaded images.
    EXPECT_EQ(CRect(10, 30, 34, 46), bare.GetAddTopicButton().GetRect());
    EXPECT_STRNE(L"", bare.GetFoldersKey());
    Canvas canvas(300, 200, RGB(0xFF, 0xFF, 0xFF));
    bare.Render(canvas.dc());
    // The point lies on the strip, x 151 to 157, where the splitter would be. The background
    // there, on a canvas that began white, shows that the view still paints itself.
    EXPECT_EQ(kBackground, canvas.At(154, 100)) << "no splitter image";
}

}  // namespace
