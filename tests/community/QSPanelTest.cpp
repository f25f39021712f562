// The community room over the shipped "quillshare_panel.xml" (Skin\ beside this program) in a
// parent window of the test, with a parent layout of its own in place of the menu page's, the
// service stand-in behind WinINet's preconfigured proxy playing "templates.test", and the host's
// stand-in account and address services.
#include "community/QSPanel.h"

#include "community/LibToolTipWnd.h"
#include "community/LoadingPage.h"
#include "core/CallerInfo.h"
#include "core/FolderTree.h"
#include "core/InterOpFile.h"
#include "core/Paths.h"
#include "core/SystemInfo.h"
#include "data/Skinpack/Resource.h"
#include "host/community/HostServicesStandIn.h"
#include "platform/base/Unique.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/skinplan/Skinplan.h"
#include "tests/skin/SkinScreen.h"
#include "tests/community/RecordingArea.h"
#include "tests/community/TemplateServiceFixture.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/NewSkinFolders.h"
#include "tests/support/Scratch.h"
#include "tests/support/ServiceStandIn.h"
#include "tests/support/Skinpack.h"
#include "tests/support/TestWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using rf::test::ServiceStandIn;
using ::testing::ElementsAre;

const wchar_t* const kHost = rf::test::kTemplateHost;
const char kHostA[] = "templates.test";
// The query up to the category number. AnswerQuery appends the number and "&token=TK" to it, and
// QueryLine spells out the same text in narrow characters, so a change to the query has to be made
// in both.
const wchar_t kQueryPrefix[] = L"/servlet/queryPIP?PIPtype=MT&aspectRatio=16:9&cateId=";

using rf::test::WaitPumping;
using rf::test::RecordingArea;

// A PNG of one colour, as the service would send a thumbnail.
std::string SolidPng(int cx, int cy, Gdiplus::ARGB colour) {
    // The picture is filled pixel by pixel, encoded into a memory stream and read back as bytes.
    // An empty string means that the encoder, the stream or the save failed.
    Gdiplus::Bitmap bitmap(cx, cy, PixelFormat32bppARGB);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) bitmap.SetPixel(x, y, Gdiplus::Color(colour));
    CLSID png = {};
    if (!rf::test::FindImageEncoder(L"image/png", &png)) return {};
    // The stream owns its global memory (the TRUE below), so releasing the stream frees it and
    // nothing else has to.
    rf::ComPtr<IStream> stream;
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()))) return {};
    if (bitmap.Save(stream.get(), &png, nullptr) != Gdiplus::Ok) return {};
    STATSTG stat = {};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::string bytes(static_cast<size_t>(stat.cbSize.QuadPart), '\0');
    // Saving leaves the stream position behind the last byte written. Without the seek back to the
    // start the read would find nothing.
    LARGE_INTEGER start = {};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    // The string was sized from the stream's statistics; it is cut to what the read really
    // delivered.
    bytes.resize(read);
    return bytes;
}

// One template as a test describes it. The id also names its thumbnail file, so "a" stands for
// /files/a.png. Tests may leave out the page, which then stays empty.
struct Pip {
    std::string id;
    std::string title;
    std::string page;  // the template's page on the service's site, when it has one
};

// Builds the service's answer to a template query. The values go into the XML unescaped, so ids,
// titles and pages must hold no "&" or "<". A template without a page gets no pipURL element at
// all, rather than an empty one.
std::string Reply(const std::vector<Pip>& pips) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PIPS>\r\n";
    for (const Pip& pip : pips)
        xml += "  <pip id=\"" + pip.id + "\"><title>" + pip.title + "</title><thumbnail>http://" + kHostA + "/files/" +
               pip.id + ".png</thumbnail>" + (pip.page.empty() ? "" : "<pipURL>" + pip.page + "</pipURL>") +
               "</pip>\r\n";
    return xml + "</PIPS>\r\n";
}

// Builds the service's category list. The ids count up from 0 in the order of the names, so {"A",
// "B"} gives A the id 0 and B the id 1. As in Reply, nothing is escaped.
std::string Categories(const std::vector<std::string>& names) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><categories>";
    for (size_t i = 0; i < names.size(); ++i)
        xml += "<category categoryid=\"" + std::to_string(i) + "\">" + names[i] + "</category>";
    return xml + "</categories>";
}

// Narrows by cutting each character to one byte, so only ASCII text compares correctly. A null
// pointer gives an empty string.
std::string Narrow(LPCWSTR text) {
    std::string out;
    for (; text && *text; ++text) out += static_cast<char>(*text);
    return out;
}

// A banner source whose addresses a test sets directly. An index outside the list throws from at()
// instead of yielding an empty address, so a wrong rotation index fails the test.
struct ListBanners : QSBannerSource {
    std::vector<std::wstring> urls;
    std::wstring start, signedOutStart;
    int GetCount() const override { return static_cast<int>(urls.size()); }
    CString GetUrl(int index) const override { return urls.at(static_cast<size_t>(index)).c_str(); }
    CString GetStartUrl() const override { return start.c_str(); }
    CString GetSignedOutStartUrl() const override { return signedOutStart.c_str(); }
};

// Holds what a room needs in the order it is needed: the seams, the skin folders, the style, the
// parent layout and the parent window. The room itself is made by each test through MakeRoom, so
// that the account, the network or the banners can be changed before it is constructed.
class QSPanelTest : public rf::test::TemplateServiceFixture<rf::test::GdiplusFixture> {
protected:
    void SetUp() override {
        TemplateServiceFixture::SetUp();
        // A failed ASSERT in the base class only leaves the base class's SetUp, so the failure has
        // to be asked for here before going on.
        if (HasFatalFailure()) return;
        // Signed in is the default; a test that wants the signed-out room switches this before it
        // calls MakeRoom.
        m_account.SetSignedIn(true);
        m_seams.Install();
        m_folders = std::make_unique<rf::test::NewSkinFolders>(Folder(), Folder() + L"Resource.h");
        m_style = std::make_unique<CSkinplan>(Folder().c_str(), (Folder() + L"DefaultStyle.xml").c_str(), nullptr,
                                              nullptr);
        // The parent layout below is built on this view tag, so a style that failed to load has to
        // stop the set-up here.
        ASSERT_NE(nullptr, m_style->GetViewTag());
        m_parentLayout = std::make_unique<CSkinplan>(Folder().c_str(), (Folder() + L"quillshare_room_parent.xml").c_str(),
                                                     m_style->GetViewTag(), nullptr);
        ASSERT_NE(nullptr, m_parentLayout->GetViewTag());
        m_parent = std::make_unique<rf::test::TestWindow>(kWidth, kHeight);
    }
    void TearDown() override {
        // The reverse of SetUp: the room goes first because it was given the parent layout and the
        // parent window, and the layout goes before the style whose view tag it received. The
        // resets also work after a SetUp that stopped halfway, since resetting an empty pointer
        // does nothing.
        m_room.reset();
        m_parent.reset();
        m_parentLayout.reset();
        m_style.reset();
        m_folders.reset();
        m_seams.Remove();
        TemplateServiceFixture::TearDown();
    }

    // The size of the room and its parent. The expected rectangles in the tests are written
    // relative to it, for example kHeight - 104 = 524 for the bottom of the list.
    static constexpr int kWidth = 519;
    static constexpr int kHeight = 628;
    static std::wstring Folder() { return rf::test::ProgramFolder() + L"Skin\\"; }
    // FromHandle may return a temporary MFC object that is deleted in idle processing, so the
    // pointer is fetched anew on each call and not kept.
    CWnd* Parent() const { return CWnd::FromHandle(m_parent->hwnd()); }

    // Builds the room at the full size of the parent and leaves it out of the loading state,
    // unless the test has set the areas to incomplete. A test that wants a second room resets
    // m_room first, because the assignment would destroy the old room only after the new one had
    // been constructed.
    CQSPanel* MakeRoom() {
        const RECT rect = {0, 0, kWidth, kHeight};
        const std::wstring layout = Folder() + L"quillshare_panel.xml";
        const std::wstring header = Folder() + L"Resource.h";
        m_room = std::make_unique<CQSPanel>(m_parentLayout.get(), layout.c_str(), Folder().c_str(), header.c_str(),
                                            Parent(), 16210, 16211, &rect, nullptr);
        // The areas are complete: one poll tick ends the loading state.
        Tick(CQSPanel::kPollTimer);
        return m_room.get();
    }
    // Delivers the timer message directly, so the handler has run when this returns and no test
    // waits for real time to pass. A room that is gone or has lost its window is skipped.
    void Tick(UINT_PTR timer) const {
        if (m_room && m_room->GetSafeHwnd()) m_room->SendMessage(WM_TIMER, timer, 0);
    }
    // An unchecked cast: it holds only while the room's areas are the recording ones made through
    // m_seams.
    RecordingArea* Area(QSPageArea* area) const { return static_cast<RecordingArea*>(area); }
    // Reads the window's own style bit and not its effective visibility, so a hidden parent does
    // not change the answer.
    bool LoadingShown() const { return m_room->GetLoadingPage()->GetStyle() & WS_VISIBLE; }

    // Answers the categories, one query per category (the templates given, each thumbnail a PNG
    // of its own colour) and gives the delay to the query of one category.
    void AnswerCategories(const std::vector<std::string>& names) {
        // A failing ASSERT in this helper leaves only the helper; the test that called it goes on
        // and fails later for want of the answer.
        ASSERT_TRUE(Service().SetAnswer(kHost, L"/servlet/getCategory", Categories(names)));
    }
    void AnswerQuery(int category, const std::vector<Pip>& pips, int delayMs = 0) {
        // The answer is bound to the full path with its query. Category 3 is answered only under
        // "cateId=3&token=TK", so a room asking with another token or another number gets no
        // templates.
        ServiceStandIn::Answer answer;
        answer.body = Reply(pips);
        answer.delayMs = delayMs;
        ASSERT_TRUE(Service().SetAnswer(kHost, kQueryPrefix + std::to_wstring(category) + L"&token=TK", answer));
        // Each template also gets an answer for its thumbnail: 160 by 120 pixels, opaque, with red
        // 0xC0 and green and blue 0x20. The tile test relies on this colour.
        for (const Pip& pip : pips)
            ASSERT_TRUE(Service().SetAnswer(kHost, L"/files/" + std::wstring(pip.id.begin(), pip.id.end()) + L".png",
                                            SolidPng(160, 120, 0xFFC02020), 200, "image/png"));
    }
    // The request lines without the thumbnail downloads, so that a test can compare the service
    // calls exactly however many pictures were fetched in between. rfind with position 0 is a test
    // for the prefix.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& request : s_service->Requests())
            if (request.Path() != "/files/" && request.Path().rfind("/files/", 0) != 0) lines.push_back(request.Line());
        return lines;
    }
    // The request line to expect for a category, matching the path that AnswerQuery registers.
    static std::string QueryLine(int category) {
        return "GET /servlet/queryPIP?PIPtype=MT&aspectRatio=16:9&cateId=" + std::to_string(category) + "&token=TK";
    }
    // The room idle again and its client's worker ended.
    bool WaitIdle() {
        // Both conditions count: an idle room alone would let a test go on while the worker is
        // still finishing. A room without a query client counts as finished. Messages are
        // dispatched during the wait, since those posted to the room could not be handled if this
        // thread just slept.
        return WaitPumping([&] { return m_room->IsIdle() && (!m_room->GetQueryClient() || !m_room->GetQueryClient()->IsQueryRunning()); });
    }
    // The names in list order. An item that can't be fetched is left out, so the result may be
    // shorter than the item count.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < m_room->GetItemCount(TRUE); ++i) {
            RoomItem* item = nullptr;
            if (m_room->GetItem(i, &item, TRUE) && item) names.push_back(Narrow(item->name));
        }
        return names;
    }
    // The check state of each combo from left to right; 1, 0, 0 means that only the first is
    // ticked.
    std::vector<int> Ticks() const {
        std::vector<int> ticks;
        for (int i = 0; i < CQSPanel::kCategoryComboCount; ++i) ticks.push_back(m_room->GetCategoryCombo(i)->GetCheck());
        return ticks;
    }
    // Imitates a combo's notification to its parent: the control id in the low word, the code in
    // the high word, and the combo's window as lParam. It is needed because SetCurSel changes a
    // selection without sending CBN_SELCHANGE, so a test sets the selection first and then
    // notifies the room.
    void SendCombo(int index, UINT code) {
        m_room->SendMessage(WM_COMMAND, MAKEWPARAM(CQSPanel::kFirstCategoryComboId + index, code),
                            reinterpret_cast<LPARAM>(m_room->GetCategoryCombo(index)->GetSafeHwnd()));
    }
    // A control that does not exist gives the same false as a hidden one. Like LoadingShown, this
    // looks at the control's own style bit.
    bool Shown(UINT id) const {
        CWnd* wnd = m_room->GetDlgItem(id);
        return wnd && (wnd->GetStyle() & WS_VISIBLE);
    }

    // Declared in the order SetUp fills them, each built on earlier ones; TearDown releases them
    // from the last to the first.
    std::unique_ptr<rf::test::NewSkinFolders> m_folders;
    std::unique_ptr<CSkinplan> m_style;
    std::unique_ptr<CSkinplan> m_parentLayout;
    std::unique_ptr<rf::test::TestWindow> m_parent;
    std::unique_ptr<CQSPanel> m_room;
    // The replacements the room meets instead of the real surroundings: the online network state,
    // the page areas and the banner source. SetSystemEnv is given the address of a member of this
    // object, so the object has to live as long as that environment is in use.
    rf::test::RoomTestSeams m_seams;
};


TEST_F(QSPanelTest, TheRoomIsBuiltFromItsLayout) {
    CQSPanel* room = MakeRoom();
    ASSERT_TRUE(room->GetSafeHwnd());
    // The global points to the room as soon as it is constructed; the end of this test checks that
    // destroying the room clears it again.
    EXPECT_EQ(room, g_pQSPanel);
    ASSERT_NE(nullptr, room->GetList());
    EXPECT_EQ(16210, room->GetList()->GetDlgCtrlID()) << "the list keeps the first id";
    EXPECT_EQ(0, room->GetViewMode());
    EXPECT_EQ(CQSPanel::kPageKindDiscMenu, room->GetPageKind());
    EXPECT_TRUE(room->IsIdle());
    // Before any category has been fetched the combos show these three texts.
    const char* captions[] = {"General", "Graduation", "Party"};
    for (int i = 0; i < CQSPanel::kCategoryComboCount; ++i) {
        ASSERT_NE(nullptr, room->GetCategoryCombo(i)) << i;
        CString text;
        room->GetCategoryCombo(i)->GetWindowText(text);
        EXPECT_EQ(captions[i], Narrow(text));
    }
    EXPECT_EQ(132, room->GetLargeItemBox().cx);
    EXPECT_EQ(106, room->GetLargeItemBox().cy);
    // 120 by 90 pixels, a 4:3 poster set 6 pixels into the tile. The tile test takes its sample
    // points from this rectangle.
    EXPECT_EQ(CRect(6, 6, 126, 96), CRect(room->GetThumbnailRect()));
    // With the room at 519 by 628 this is 503 wide and ends at 524, leaving 16 pixels free on the
    // right.
    EXPECT_EQ(CRect(0, 76, kWidth - 16, kHeight - 104), CRect(room->GetListRect()));
    for (int i = 0; i < CVirtualRoom::kTileImageCount; ++i) EXPECT_NE(nullptr, room->GetTileImage(i)) << i;
    // Shadow 4:3 before 16:9 (each with its 4-pixel overhang).
    EXPECT_EQ(CSize(124, 94), CSize(rf::test::SizeOf(room->GetTileImage(CVirtualRoom::kTileExtraA))));
    // 160 by 90 is 16:9 and the overhang of 4 makes 164 by 94; the 4:3 shadow above is 120 by 90
    // plus the same 4.
    EXPECT_EQ(CSize(164, 94), CSize(rf::test::SizeOf(room->GetTileImage(CVirtualRoom::kTileExtraB))));
    ASSERT_NE(nullptr, room->GetLoadingPage());
    EXPECT_EQ(CLoadingPage::kWindowId, static_cast<UINT>(room->GetLoadingPage()->GetDlgCtrlID()));
    // Hidden because the areas report complete and MakeRoom has already given the tick that ends
    // loading.
    EXPECT_FALSE(room->GetLoadingPage()->GetStyle() & WS_VISIBLE);
    // Signed out after construction: the account buttons, no combos, no list.
    EXPECT_TRUE(Shown(IDC_QSROOM_BUTTON_SIGNIN));
    EXPECT_TRUE(Shown(IDC_QSROOM_STATIC_NOTLOGIN_INFORMATION));
    EXPECT_FALSE(Shown(CQSPanel::kFirstCategoryComboId));
    EXPECT_FALSE(room->GetList()->GetStyle() & WS_VISIBLE);
    m_room.reset();
    EXPECT_EQ(nullptr, g_pQSPanel);
}

TEST_F(QSPanelTest, ASignedInShowFillsTheCombosAndListsTheFirstFiveTemplates) {
    AnswerCategories({"A", "B", "C", "D"});
    std::vector<Pip> pips;
    // Seven templates, two more than the room lists, so that the cut to five shows.
    for (int i = 1; i <= 7; ++i) pips.push_back({"t" + std::to_string(i), "Template " + std::to_string(i)});
    AnswerQuery(0, pips);
    CQSPanel* room = MakeRoom();
    room->OnVisibleChange();
    // The refresh runs in the background: the call returns while the query is still under way.
    EXPECT_FALSE(room->IsIdle());
    ASSERT_TRUE(WaitIdle());
    // Signing in puts the room into its loading state again, and only a poll tick with complete
    // pages ends it and brings up the list and its controls.
    Tick(CQSPanel::kPollTimer);

    // The exact order matters: the categories are fetched first and once only, then the templates
    // of position 0.
    EXPECT_THAT(Lines(), ElementsAre("POST /servlet/getCategory", QueryLine(0)));
    EXPECT_TRUE(room->IsSignedIn());
    EXPECT_EQ("TK", Narrow(room->GetToken()));
    for (int i = 0; i < CQSPanel::kCategoryComboCount; ++i) {
        CGComboBox* combo = room->GetCategoryCombo(i);
        ASSERT_EQ(4, combo->GetCount()) << i;
        for (int n = 0; n < 4; ++n) {
            CString name;
            combo->GetLBText(n, name);
            EXPECT_EQ(std::string(1, static_cast<char>('A' + n)), Narrow(name));
        }
        // Each combo starts on a different entry: the three stand on A, B and C, while D can be
        // reached only by selecting it.
        EXPECT_EQ(i, combo->GetCurSel());
    }
    EXPECT_THAT(Ticks(), ElementsAre(1, 0, 0));
    EXPECT_THAT(Names(), ElementsAre("Template 1", "Template 2", "Template 3", "Template 4", "Template 5"));
    RoomItem* first = nullptr;
    ASSERT_TRUE(room->GetItem(0, &first, TRUE));
    EXPECT_EQ(QuillshareTemplateItem::kCommunityTemplateKind, first->kind);
    // The kind checked above is what makes the cast to a template item valid.
    EXPECT_TRUE(CImageMgr::IsValidSlot(static_cast<QuillshareTemplateItem*>(first)->thumbnail));
    // The signed-in controls.
    EXPECT_TRUE(room->GetList()->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(Shown(CQSPanel::kFirstCategoryComboId + 2));
    EXPECT_TRUE(Shown(IDC_QSROOM_STATIC_RANKTOP_MENUS));
    EXPECT_TRUE(Shown(IDC_QSROOM_STATIC_COMMERCIAL)) << "no banner yet: its placeholder";
    EXPECT_FALSE(Shown(IDC_QSROOM_BUTTON_SIGNIN));
    EXPECT_FALSE(Shown(IDC_QSROOM_STATIC_NOTLOGIN_INFORMATION));
    EXPECT_FALSE(Shown(ROOMSCROLLBAR));
}

TEST_F(QSPanelTest, TheCombosTickOneAndQueryTheSelectedPosition) {
    AnswerCategories({"A", "B", "C", "D"});
    // Only positions 0, 2 and 3 have an answer, so a query for any other would list nothing.
    AnswerQuery(0, {{"a", "Zero"}});
    AnswerQuery(3, {{"d", "Three"}});
    AnswerQuery(2, {{"c", "Two"}});
    CQSPanel* room = MakeRoom();
    room->OnVisibleChange();
    ASSERT_TRUE(WaitIdle());
    ASSERT_THAT(Names(), ElementsAre("Zero"));

    // A new selection in combo 2 at position 3: that combo ticked, the list emptied at once, the
    // position (not a category id) queried.
    room->GetCategoryCombo(1)->SetCurSel(3);
    SendCombo(1, CBN_SELCHANGE);
    EXPECT_THAT(Ticks(), ElementsAre(0, 1, 0));
    // Checked before any messages are pumped: the old templates must be gone the moment the
    // selection changes, not when the new ones arrive.
    EXPECT_EQ(0, room->GetItemCount(TRUE));
    ASSERT_TRUE(WaitIdle());
    EXPECT_THAT(Names(), ElementsAre("Three"));
    EXPECT_EQ(QueryLine(3), Lines().back());

    // The check box of the ticked combo changes nothing.
    const size_t before = Service().Requests().size();
    SendCombo(1, GCBN_CHECKCLICKED);
    EXPECT_THAT(Ticks(), ElementsAre(0, 1, 0));
    EXPECT_FALSE(room->GetQueryClient()->IsQueryRunning());
    EXPECT_THAT(Names(), ElementsAre("Three"));
    EXPECT_EQ(before, Service().Requests().size());

    // That of another combo ticks it and queries its selection.
    SendCombo(2, GCBN_CHECKCLICKED);
    // No selection was made in this combo. It still stands on position 2 from the first filling,
    // which is why category 2 is queried.
    EXPECT_THAT(Ticks(), ElementsAre(0, 0, 1));
    ASSERT_TRUE(WaitIdle());
    EXPECT_THAT(Names(), ElementsAre("Two"));
    EXPECT_EQ(QueryLine(2), Lines().back());
}

TEST_F(QSPanelTest, SignedOutTheRoomAsksNothingAndStaysIdle) {
    // Set before MakeRoom, so that the room is signed out from its construction on.
    m_account.SetSignedIn(false);
    CQSPanel* room = MakeRoom();
    room->OnVisibleChange();
    EXPECT_TRUE(room->IsIdle());
    EXPECT_FALSE(room->IsSignedIn());
    // The number of times the room asked the account tells a refresh from a show that was ignored,
    // even though neither sends a request to the service.
    const size_t asked = m_account.Count(L"IsSignedIn");
    EXPECT_GE(asked, 1u);
    room->OnVisibleChange();
    EXPECT_GT(m_account.Count(L"IsSignedIn"), asked) << "idle: the next show refreshes again";
    // Pumping and ticking give a late request the chance to appear before the service is checked
    // for none.
    rf::test::PumpMessages();
    Tick(CQSPanel::kPollTimer);
    EXPECT_TRUE(Service().Requests().empty());
    EXPECT_TRUE(Shown(IDC_QSROOM_BUTTON_SIGNUP));
    EXPECT_TRUE(Shown(IDC_QSROOM_STATIC_LOGOUT_TABUNDERLINE));
    EXPECT_FALSE(Shown(IDC_QSROOM_STATIC_GET_MORE));
    EXPECT_FALSE(room->GetList()->GetStyle() & WS_VISIBLE);
}

TEST_F(QSPanelTest, AShowWhileAQueryRunsChangesNothing) {
    AnswerCategories({"A", "B", "C"});
    AnswerQuery(0, {{"a", "Slow"}}, 1500);
    CQSPanel* room = MakeRoom();
    room->OnVisibleChange();
    // Waits until the slow query has reached the service. Its answer is held back for 1500 ms, so
    // the second show falls within the running query.
    ASSERT_TRUE(WaitPumping([&] { return !Service().RequestsFor("/servlet/queryPIP").empty(); }));
    // A marker: filling the combos would set the third one back to position 2, so finding it at 0
    // after the show proves that they were not refilled.
    room->GetCategoryCombo(2)->SetCurSel(0);
    const size_t asked = m_account.Count(L"IsSignedIn");
    room->OnVisibleChange();
    EXPECT_EQ(asked, m_account.Count(L"IsSignedIn"));
    EXPECT_EQ(0, room->GetCategoryCombo(2)->GetCurSel()) << "the combos as they were";
    EXPECT_THAT(Ticks(), ElementsAre(1, 0, 0));
    ASSERT_TRUE(WaitIdle());
    EXPECT_THAT(Lines(), ElementsAre("POST /servlet/getCategory", QueryLine(0)));
    EXPECT_THAT(Names(), ElementsAre("Slow"));
}

TEST_F(QSPanelTest, AHiddenRoomDoesNotRefresh) {
    CQSPanel* room = MakeRoom();
    ::ShowWindow(m_parent->hwnd(), SW_HIDE);
    // Hiding the parent leaves the room's own visible bit as it was, so the room has to take its
    // ancestors into account to know that it can't be seen.
    room->OnVisibleChange();
    EXPECT_TRUE(room->IsIdle());
    EXPECT_EQ(0u, m_account.Count(L"IsSignedIn"));
}

TEST_F(QSPanelTest, AQueryStartedOfflineEndsEmptyAndTheNextShowRefreshes) {
    AnswerCategories({"A"});
    AnswerQuery(0, {{"a", "Online"}});
    // A copy of the real environment in which only the network test is replaced. It is handed over
    // by address, so it has to outlive its use.
    SystemEnv offline = RealSystemEnv();
    offline.networkAlive = [] { return FALSE; };
    SetSystemEnv(&offline);
    // Puts the online environment back before the local copy goes out of scope, also when an
    // ASSERT leaves early. TearDown destroys the room only after that.
    auto onlineEnv = rf::MakeScopeExit([this] { SetSystemEnv(&m_seams.online); });
    CQSPanel* room = MakeRoom();
    room->OnVisibleChange();
    ASSERT_TRUE(WaitIdle()) << "the client ends with 1124 also offline";
    EXPECT_EQ(0, room->GetItemCount(TRUE));
    // The category request is not checked here; what counts is that no template query was sent.
    EXPECT_TRUE(Service().RequestsFor("/servlet/queryPIP").empty());

    // The network returns while the same room lives on. The second show refreshes only because the
    // failed query left the room idle.
    SetSystemEnv(&m_seams.online);
    room->OnVisibleChange();
    ASSERT_TRUE(WaitIdle());
    EXPECT_THAT(Names(), ElementsAre("Online"));
}

TEST_F(QSPanelTest, ACategoryChangeDuringASlowQueryListsOnlyTheNewestTemplates) {
    AnswerCategories({"A", "B", "C"});
    // The first category answers late and with two templates, so an outdated result accepted by
    // mistake would show as extra or wrong names.
    AnswerQuery(0, {{"a1", "Old 1"}, {"a2", "Old 2"}}, 1500);
    AnswerQuery(1, {{"b1", "New 1"}});
    CQSPanel* room = MakeRoom();
    room->OnVisibleChange();
    // Makes sure that the old query is really running before the selection changes; otherwise
    // there might be nothing to discard.
    ASSERT_TRUE(WaitPumping([&] { return !Service().RequestsFor("/servlet/queryPIP").empty(); }));
    room->GetCategoryCombo(0)->SetCurSel(1);
    SendCombo(0, CBN_SELCHANGE);
    ASSERT_TRUE(WaitIdle());
    EXPECT_THAT(Names(), ElementsAre("New 1"));
    EXPECT_EQ(QueryLine(1), Lines().back());
}

TEST_F(QSPanelTest, DestroyingTheRoomDuringAQueryWaitsForTheWorker) {
    AnswerCategories({"A"});
    AnswerQuery(0, {{"a1", "Late"}}, 1500);
    CQSPanel* room = MakeRoom();
    room->OnVisibleChange();
    ASSERT_TRUE(WaitPumping([&] { return !Service().RequestsFor("/servlet/queryPIP").empty(); }));
    // Kept apart because the room no longer knows its handle once the window is destroyed.
    const HWND window = room->GetSafeHwnd();
    // Clears what the parent has received so far, so that the count below covers only messages
    // sent from the destruction on.
    m_parent->ClearLog();
    EXPECT_TRUE(room->DestroyWindow());
    EXPECT_FALSE(::IsWindow(window));
    // The client goes with the window, before the room object itself is destroyed.
    EXPECT_EQ(nullptr, room->GetQueryClient());
    m_room.reset();
    // The worker has ended: nothing reaches the owner afterwards.
    rf::test::PumpMessages();
    ::Sleep(0);
    EXPECT_EQ(0, m_parent->Count(kRoomNoticeRefreshed));
    EXPECT_EQ(nullptr, g_pQSPanel);
}

TEST_F(QSPanelTest, TilesShowTheStripOfTheirStateTheThumbnailAndOneLineOfName) {
    AnswerCategories({"A"});
    // Wide letters, far too many for one line of a tile, so that a name that wrapped would leave
    // white pixels below the first line.
    const std::string longTitle(100, 'W');
    AnswerQuery(0, {{"a", longTitle}, {"b", "Short"}});
    CQSPanel* room = MakeRoom();
    room->OnVisibleChange();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(2, room->GetItemCount(TRUE));
    RoomItem* item = nullptr;
    ASSERT_TRUE(room->GetItem(0, &item, TRUE));
    EXPECT_EQ(std::string(79, 'W'), Narrow(item->name)) << "cut to 79 characters";

    // Selects only the second item, so the two tiles drawn next differ in state and their
    // backgrounds can be compared.
    room->SelectRange(1, 1, FALSE);
    // The bitmap belongs to the caller, hence the owning wrapper around each call.
    rf::UniqueBitmap plain(room->DrawItemTile(0));
    rf::UniqueBitmap selected(room->DrawItemTile(1));
    ASSERT_TRUE(plain && selected);
    // As wide as the large item box, but 20 pixels higher than its 106.
    EXPECT_EQ(CSize(132, 126), CSize(rf::test::SizeOf(plain.get())));
    // A point of the card outside the poster and the name.
    EXPECT_EQ(rf::test::PixelOf(room->GetTileImage(CVirtualRoom::kTileNormal), 3, 110),
              rf::test::PixelOf(plain.get(), 3, 110));
    EXPECT_EQ(rf::test::PixelOf(room->GetTileImage(CVirtualRoom::kTileSelected), 3, 110),
              rf::test::PixelOf(selected.get(), 3, 110));
    EXPECT_NE(rf::test::PixelOf(plain.get(), 3, 110), rf::test::PixelOf(selected.get(), 3, 110));
    // The thumbnail (a red picture) in the poster.
    const DWORD poster = rf::test::PixelOf(plain.get(), 66, 50);
    EXPECT_GT((poster >> 16) & 0xFF, 0xA0u);
    EXPECT_LT((poster >> 8) & 0xFF, 0x40u);
    // The name in white on one line: the row below the poster holds white, the row below that none.
    auto whiteIn = [&](HBITMAP tile, int top, int bottom) {
        // Only pure white counts; the softened edge pixels of the letters do not. The scan runs
        // across the width of the poster.
        int white = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 6; x < 126; ++x)
                if ((rf::test::PixelOf(tile, x, y) & 0xFFFFFF) == 0xFFFFFF) ++white;
        return white;
    };
    EXPECT_GT(whiteIn(plain.get(), 99, 119), 20);
    EXPECT_EQ(0, whiteIn(plain.get(), 119, 126));
    EXPECT_EQ(nullptr, room->DrawItemTile(2)) << "no item there";
}

}  // namespace

namespace {

// Not part of the suite: writes community_room.png (signed in, five tiles, the second selected)
// into RF_SCREENSHOT_DIR or %TEMP%.
// The service's embedded page: the page host (given a scheme), the InterOp language, the running
// program's product version and the account; nothing escaped.
TEST_F(QSPanelTest, TheEmbeddedPageAddressNamesLanguageTokenVersionAndAccount) {
    m_address.SetServerName(kHostServerPages, L"pages.templates.test");
    m_account.SetAccountId(L"ACC");
    rf::test::ScratchFolder scratch;
    ASSERT_TRUE(rf::test::WriteUtf16(scratch / L"InterOp.ini", L"Language=DEU\n"));
    CInterOpFile interOp((scratch / L"InterOp.ini").c_str());
    g_pInterOpFile = &interOp;
    // The global points to a local object, so it is cleared before that object goes out of scope.
    // TearDown destroys the room after that.
    auto noInterOp = rf::MakeScopeExit([] { g_pInterOpFile = nullptr; });
    CQSPanel* room = MakeRoom();
    const std::string base = "http://pages.templates.test/servlet/GetEmbeddedPageForFWT?module=CreateDisc";
    EXPECT_EQ(base + "&lang=DEU&token=TK&versionInfo=9.0.1.2&account=ACC", Narrow(room->BuildEmbeddedPageUrl(L"TK")));
    CString version;
    EXPECT_TRUE(CQSPanel::GetProductVersion(&version));
    EXPECT_EQ("9.0.1.2", Narrow(version));
    // A file without a version resource: no version.
    const std::wstring plain = scratch / L"InterOp.ini";
    // The output still holds the version from the call above, so the check for an empty string
    // proves that a failed call clears it.
    EXPECT_FALSE(CQSPanel::GetProductVersion(&version, plain.c_str()));
    EXPECT_TRUE(version.IsEmpty());
    // No language value and no language library: ENU; signed out the token is empty.
    g_pInterOpFile = nullptr;
    EXPECT_EQ(base + "&lang=ENU&token=&versionInfo=9.0.1.2&account=ACC", Narrow(room->BuildEmbeddedPageUrl(L"")));
    // A server given with its scheme keeps it.
    m_address.SetServerName(kHostServerPages, L"https://pages.templates.test");
    EXPECT_EQ(0u, Narrow(room->BuildEmbeddedPageUrl(L"")).rfind("https://pages.templates.test/servlet/", 0));
}

TEST_F(QSPanelTest, TheStateNavigatesAndPlacesItsPages) {
    m_address.SetServerName(kHostServerPages, L"x");
    m_account.SetSignedIn(false);
    CQSPanel* room = MakeRoom();
    // The information, signed-out information, commercial and offline areas. Each is created with
    // the room, whatever the account or network state.
    ASSERT_EQ(4u, m_seams.areas.made.size());
    RecordingArea* info = Area(room->GetInformationArea());
    RecordingArea* offline = Area(room->GetOfflineArea());
    EXPECT_EQ(CRect(0, 0, kWidth, kHeight), CRect(offline->created)) << "the offline area at the room";
    // An ASSERT, because the next line reads the first entry.
    ASSERT_FALSE(offline->navigations.empty());
    EXPECT_NE(std::wstring::npos, offline->navigations[0].first.find(L"Offline Pages\\OfflinePage\\480X485.html"));
    // Signed out: the information page without a token, in its signed-out place.
    ASSERT_EQ(1u, info->navigations.size());
    EXPECT_NE(std::wstring::npos, info->navigations[0].first.find(L"&token=&"));
    // The second half of a recorded navigation holds its flags: none for the signed-out page.
    EXPECT_EQ(0u, info->navigations[0].second);
    CRect place;
    info->wnd.GetWindowRect(&place);
    // The window rectangle is in screen coordinates and is turned into the room's before
    // comparing. With 519 by 628 the expected place runs from (12, 288) to (507, 524).
    room->ScreenToClient(&place);
    EXPECT_EQ(CRect(12, 288, kWidth - 12, kHeight - 104), place);
    EXPECT_FALSE(LoadingShown());
    // Signed in: the token, never from the cache.
    room->SetPageKind(TRUE, L"TK");
    // One more navigation than before: the same area is reused for the signed-in page.
    ASSERT_EQ(2u, info->navigations.size());
    EXPECT_NE(std::wstring::npos, info->navigations[1].first.find(L"&token=TK&"));
    EXPECT_EQ(4u, info->navigations[1].second) << "navNoReadFromCache";
    EXPECT_TRUE(LoadingShown()) << "loading until the next poll tick";
    Tick(CQSPanel::kPollTimer);
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(info->Visible());
    // No banner source: the commercial area is never navigated and its placeholder shows.
    EXPECT_TRUE(Area(room->GetCommercialArea())->navigations.empty());
    EXPECT_TRUE(Shown(IDC_QSROOM_STATIC_COMMERCIAL));
    EXPECT_EQ(0u, room->GetBannerTimer());
}

TEST_F(QSPanelTest, BannersRotateEveryMinuteAndWrap) {
    ListBanners banners;
    banners.urls = {L"http://b.test/A", L"http://b.test/B", L"http://b.test/C"};
    banners.start = L"http://b.test/A";
    // Set before MakeRoom, since the room loads the first banner and starts its timer during
    // construction.
    m_seams.pages.banners = &banners;
    CQSPanel* room = MakeRoom();
    RecordingArea* commercial = Area(room->GetCommercialArea());
    EXPECT_EQ(CQSPanel::kBannerTimer, room->GetBannerTimer());
    for (int i = 0; i < 3; ++i) Tick(CQSPanel::kBannerTimer);
    // The start address comes first, then one address for each of the three ticks: B, C and, past
    // the end of the list, A again.
    EXPECT_EQ(std::vector<std::wstring>({L"http://b.test/A", L"http://b.test/B", L"http://b.test/C", L"http://b.test/A"}),
              commercial->Urls());
    // A new banner hides the area until it has loaded.
    EXPECT_FALSE(commercial->Visible());
    EXPECT_TRUE(Shown(IDC_QSROOM_STATIC_COMMERCIAL));
    // The message names its sender by the address of the area's window object, and the room
    // compares it with its own areas.
    room->SendMessage(CQSPanel::kMsgPageReady, 0, reinterpret_cast<LPARAM>(&commercial->wnd));
    EXPECT_TRUE(commercial->Visible());
    EXPECT_FALSE(Shown(IDC_QSROOM_STATIC_COMMERCIAL));
    // Another area's readiness changes nothing.
    room->SendMessage(CQSPanel::kMsgPageReady, 0, reinterpret_cast<LPARAM>(&Area(room->GetInformationArea())->wnd));
    EXPECT_TRUE(commercial->Visible());

    // Destroys the first room before the second is made, so that the two never exist together.
    m_room.reset();
    banners.urls = {L"http://b.test/A"};
    room = MakeRoom();
    EXPECT_EQ(0u, room->GetBannerTimer()) << "one banner: no rotation";
    // The tick is sent by hand although no timer was started, to show that the step itself also
    // leaves an unchanged address alone.
    Tick(CQSPanel::kBannerTimer);
    EXPECT_EQ(std::vector<std::wstring>({L"http://b.test/A"}), Area(room->GetCommercialArea())->Urls())
        << "the same address is not reloaded";
}

TEST_F(QSPanelTest, TheLoadPollGivesUpAfterTwentyFiveTicksOrEndsWhenThePagesAreReady) {
    // The parent of the room's host gets 2131: a page window with the test window as its child.
    rf::test::TestWindow page(kWidth, kHeight);
    ::SetParent(m_parent->hwnd(), page.hwnd());
    ::SetWindowLongPtrW(m_parent->hwnd(), GWL_STYLE, (::GetWindowLongPtrW(m_parent->hwnd(), GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
    // Destroying a window destroys its children. This guard runs before "page" goes out of scope,
    // so the fixture's parent window survives for TearDown.
    auto unparent = rf::MakeScopeExit([&] { ::SetParent(m_parent->hwnd(), nullptr); });
    // Set before MakeRoom, so that its tick counts as the first unsuccessful one.
    m_seams.areas.complete = false;
    CQSPanel* room = MakeRoom();
    EXPECT_TRUE(LoadingShown());
    // MakeRoom gave the first tick.
    for (int i = 2; i < CQSPanel::kMaxPollTicks; ++i) Tick(CQSPanel::kPollTimer);
    // The loop runs from 2 to 24, which is 23 ticks, and MakeRoom gave one before. The next one is
    // the 25th and reaches the limit.
    EXPECT_EQ(0, page.Count(CQSPanel::kMsgPagesTimedOut)) << "24 ticks in all";
    Tick(CQSPanel::kPollTimer);
    ASSERT_EQ(1, page.Count(CQSPanel::kMsgPagesTimedOut));
    for (const auto& received : page.Log())
        if (received.message == CQSPanel::kMsgPagesTimedOut) {
            // The room reports with its own id and its address, so the receiver can tell which
            // room gave up.
            EXPECT_EQ(16210u, received.wParam);
            EXPECT_EQ(reinterpret_cast<LPARAM>(room), received.lParam);
        }
    EXPECT_TRUE(LoadingShown()) << "the loading page stays";
    // Giving up sets the count back, so a later loading phase has all its ticks again.
    EXPECT_EQ(0, room->GetPollCount());

    // One failed page keeps the loading page up; all complete ends it on the next tick.
    room->ShowHtmlAreas(FALSE);
    m_seams.areas.complete = true;
    // Complete is not enough: an area that finished with an error still blocks the end of loading.
    Area(room->GetInformationArea())->error = true;
    Tick(CQSPanel::kPollTimer);
    EXPECT_TRUE(LoadingShown());
    Area(room->GetInformationArea())->error = false;
    Tick(CQSPanel::kPollTimer);
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(Shown(IDC_QSROOM_BUTTON_SIGNIN));

    // Hidden, the poll stops.
    room->ShowHtmlAreas(FALSE);
    room->ShowWindow(SW_HIDE);
    Tick(CQSPanel::kPollTimer);
    EXPECT_EQ(0, room->GetPollCount());
    // The pages are complete and free of errors here, so a tick that was still evaluated would
    // have taken the loading page away.
    EXPECT_TRUE(LoadingShown());
}

TEST_F(QSPanelTest, OnlyTheInformationPagesOnThePageHostSignOut) {
    m_address.SetServerName(kHostServerPages, L"x");
    CQSPanel* room = MakeRoom();
    const struct {
        QSPageArea* area;
        const wchar_t* url;
        // The number of sign-outs expected. The cases show that case is ignored in host and
        // address, that the word may stand in the path or the query, and that the whole host has
        // to match: "x.evil.test" only begins with "x". The same address from the commercial area
        // or from no area does nothing.
        size_t signOuts;
    } cases[] = {
        {room->GetInformationArea(), L"HTTP://x/QuillShareSignOut?a", 1},
        {room->GetSignedOutInformationArea(), L"http://X/page?quillsharesignout", 1},
        {room->GetCommercialArea(), L"HTTP://x/QuillShareSignOut?a", 0},
        {room->GetInformationArea(), L"http://evil.test/quillsharesignout", 0},
        {room->GetInformationArea(), L"http://x.evil.test/quillsharesignout", 0},
        {room->GetInformationArea(), L"http://x/other", 0},
        {nullptr, L"HTTP://x/QuillShareSignOut?a", 0},
    };
    for (const auto& c : cases) {
        // Empties the record of calls, so that each case counts from zero.
        m_account.Clear();
        const LPARAM sender = c.area ? reinterpret_cast<LPARAM>(&Area(c.area)->wnd) : 0;
        // The address travels as a plain pointer in wParam. That works because SendMessage returns
        // only after the room has handled it.
        EXPECT_EQ(0, room->SendMessage(CQSPanel::kMsgPageNavigate, reinterpret_cast<WPARAM>(c.url), sender));
        EXPECT_EQ(c.signOuts, m_account.Count(L"SignOut")) << Narrow(CString(c.url));
    }
}

TEST_F(QSPanelTest, OfflineTheRoomShowsOnlyTheOfflinePageClipped) {
    SystemEnv offline = RealSystemEnv();
    offline.networkAlive = [] { return FALSE; };
    // Switched before MakeRoom, so the room finds no network while it is being constructed.
    SetSystemEnv(&offline);
    auto onlineEnv = rf::MakeScopeExit([this] { SetSystemEnv(&m_seams.online); });
    CQSPanel* room = MakeRoom();
    RecordingArea* area = Area(room->GetOfflineArea());
    EXPECT_TRUE(area->Visible());
    EXPECT_TRUE(Shown(IDC_QSROOM_STATIC_OFFLINE));
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(Shown(IDC_QSROOM_BUTTON_SIGNIN));
    EXPECT_FALSE(Area(room->GetInformationArea())->Visible());
    CRect place;
    area->wnd.GetWindowRect(&place);
    room->ScreenToClient(&place);
    // Moved to the top 3 with its height, 5 off the bottom: it reaches below the room, hence the region.
    EXPECT_EQ(CRect(2, 3, kWidth - 2, 3 + kHeight - 5), place);
    CRect shown;
    // GetWindowRgn copies into an existing region, so an empty one is made first. It returns ERROR
    // for a window without a region, which makes the ASSERT also prove that clipping is set.
    rf::UniqueGdiObject region(::CreateRectRgn(0, 0, 0, 0));
    const HRGN rgn = static_cast<HRGN>(region.get());
    ASSERT_NE(ERROR, ::GetWindowRgn(area->wnd.m_hWnd, rgn));
    ::GetRgnBox(rgn, &shown);
    // Region coordinates start at the window's own corner: the full width of 515, but only the top
    // 300 rows.
    EXPECT_EQ(CRect(0, 0, kWidth - 4, 300), shown);
}

// The item tooltip follows the cursor (this program has a desktop of its own): a tick of timer 4
// over a tile shows that template's tooltip below the tile, shifted right by the layout's shift
// rectangle; over another tile it shows that one; away from the list and the tooltip it hides.
TEST_F(QSPanelTest, TheItemTooltipShowsTheTemplateUnderTheCursorAndHidesAwayFromIt) {
    AnswerCategories({"A"});
    // Each template has a different page, so the tooltip's link tells which of them it is showing.
    AnswerQuery(0, {{"a", "First", "http://templates.test/pip/a"}, {"b", "Second", "http://templates.test/pip/b"}});
    CQSPanel* room = MakeRoom();
    room->OnVisibleChange();
    ASSERT_TRUE(WaitIdle());
    Tick(CQSPanel::kPollTimer);  // the pages are loaded: the list shows
    ASSERT_EQ(2, room->GetItemCount(TRUE));
    CListCtrl* list = room->GetList();
    CLibToolTipWnd* tip = room->GetToolTip();
    ASSERT_TRUE(list && tip && tip->GetSafeHwnd());
    // GetItemRect answers in the list's client coordinates, while the cursor and the tooltip are
    // placed in screen coordinates.
    auto tileOnScreen = [&](int item) {
        CRect tile;
        EXPECT_TRUE(list->GetItemRect(item, &tile, LVIR_BOUNDS));
        list->ClientToScreen(&tile);
        return tile;
    };
    // The cursor onto a point, then the move the list hears from it (it starts tracking there).
    auto pointAt = [&](CPoint screen) {
        // The real cursor has to move, because the tick looks at where it stands; the message
        // alone would not move it.
        ASSERT_TRUE(::SetCursorPos(screen.x, screen.y));
        CPoint client = screen;
        list->ScreenToClient(&client);
        list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
        rf::test::PumpMessages();
    };
    auto tipShown = [&] { return (tip->GetStyle() & WS_VISIBLE) != 0; };

    const CRect first = tileOnScreen(0);
    pointAt(first.CenterPoint());
    Tick(CQSPanel::kToolTipTimer);
    ASSERT_TRUE(tipShown());
    EXPECT_EQ("http://templates.test/pip/a", Narrow(tip->GetLinkUrl()));
    CRect placed;
    tip->GetWindowRect(&placed);
    // The tooltip's top left corner sits 24 pixels right of the tile's left edge and directly at
    // its bottom edge.
    EXPECT_EQ(CPoint(first.left + 24, first.bottom), placed.TopLeft());

    pointAt(tileOnScreen(1).CenterPoint());
    Tick(CQSPanel::kToolTipTimer);
    EXPECT_TRUE(tipShown());
    EXPECT_EQ("http://templates.test/pip/b", Narrow(tip->GetLinkUrl()));

    CRect parent;
    ::GetWindowRect(m_parent->hwnd(), &parent);
    // 40 pixels beyond the parent's bottom right corner, clear of both the list and the tooltip
    // placed under the second tile.
    pointAt(CPoint(parent.right + 40, parent.bottom + 40));
    Tick(CQSPanel::kToolTipTimer);
    EXPECT_FALSE(tipShown());
}

// GoogleTest skips tests whose names begin with DISABLED_ unless it is told to run them as well.
TEST_F(QSPanelTest, DISABLED_Screenshot) {
    AnswerCategories({"General", "Wedding", "Travel"});
    std::vector<Pip> pips;
    for (int i = 1; i <= 5; ++i) pips.push_back({"s" + std::to_string(i), "Template number " + std::to_string(i)});
    AnswerQuery(0, pips);
    CQSPanel* room = MakeRoom();
    room->OnVisibleChange();
    ASSERT_TRUE(WaitIdle());
    Tick(CQSPanel::kPollTimer);  // the pages are loaded: the loading page goes
    room->SelectRange(1, 1, FALSE);
    // Paints the room and its children at once, so that the capture does not catch areas still
    // waiting for their paint message.
    room->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    rf::test::PumpMessages();
    EXPECT_TRUE(rf::test::SaveWindowPng(m_parent->hwnd(), false, L"community_room.png"));
}

}  // namespace
