// The menu-structure view over the simulated engine's tree and the shipped skin: its scroll bars,
// the close button, the labels, collapsing a node and the row click, driven by the mouse
// messages a user's pointer sends. Pictures are taken with WM_PRINTCLIENT, which paints through
// the same path as WM_PAINT.
#include "panels/main/MenuTreeModel.h"
#include "panels/main/MenuTreeView.h"

#include "core/InterOpFile.h"
#include "skin/ControlFont.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/Scratch.h"
#include "tests/support/Skinpack.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rf::test {
namespace {

using Scroll = CMenuTreeScroll;

std::wstring ShippedSkinpack() {
    std::wstring path = L"Z:";
    for (const char* p = RF_SKINPACK_DIR; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

// A hidden top-level window, the hosting page, that notes what it receives.
class Page : public CWnd {
public:
    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    BOOL Make() {
        return CreateEx(0, AfxRegisterWndClass(0), L"page", WS_POPUP | WS_CLIPCHILDREN, 100, 80, 700, 700, nullptr,
                        nullptr);
    }
    std::vector<Received> Of(UINT message) const {
        std::vector<Received> found;
        for (const Received& r : log)
            if (r.message == message) found.push_back(r);
        return found;
    }
    std::vector<Received> log;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        log.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A top-down 32-bit section in a memory DC.
class Canvas {
public:
    Canvas(int width, int height) : m_width(width), m_height(height) {
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
        void* bits = nullptr;
        m_section.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        m_bits = static_cast<DWORD*>(bits);
        m_dc.reset(::CreateCompatibleDC(nullptr));
        m_previous = ::SelectObject(m_dc.get(), m_section.get());
        Fill(RGB(0x12, 0x34, 0x56));
    }
    ~Canvas() { ::SelectObject(m_dc.get(), m_previous); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc.get(); }
    void Fill(COLORREF colour) {
        const RECT all = {0, 0, m_width, m_height};
        UniqueGdiObject brush(::CreateSolidBrush(colour));
        ::FillRect(m_dc.get(), &all, static_cast<HBRUSH>(brush.get()));
    }
    DWORD At(int x, int y) const {
        ::GdiFlush();
        return m_bits[static_cast<size_t>(y) * m_width + x] & 0xFFFFFF;
    }
    // The w x h block at (x, y) here equals the one at (ox, oy) of other.
    bool SameBlock(int x, int y, const Canvas& other, int ox, int oy, int w, int h) const {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (At(x + i, y + j) != other.At(ox + i, oy + j)) return false;
        return true;
    }
    bool Save(const std::wstring& path) const {
        ::GdiFlush();
        std::vector<DWORD> pixels(m_bits, m_bits + static_cast<size_t>(m_width) * m_height);
        for (DWORD& p : pixels) p |= 0xFF000000;
        return WritePng(path, m_width, m_height, pixels);
    }

private:
    int m_width;
    int m_height;
    UniqueBitmap m_section;
    UniqueMemDC m_dc;
    HGDIOBJ m_previous = nullptr;
    DWORD* m_bits = nullptr;
};

class MenuTreeViewTest : public ProjectTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        UseSkin(ShippedSkinpack());
        ASSERT_TRUE(m_page.Make());
    }
    // Points the InterOp "SkinFolder" at folder.
    void UseSkin(const std::wstring& folder) {
        g_pInterOpFile = nullptr;
        const std::wstring file = m_scratch.Path() + L"InterOp.ini";
        ASSERT_TRUE(WriteUtf16(file, L"SkinFolder=" + folder + L"\n"));
        m_interOp = std::make_unique<CInterOpFile>(file.c_str());
        g_pInterOpFile = m_interOp.get();
    }
    // The shipped skin's images of the view, but a background of one colour: rows drawn at
    // different heights then look the same.
    std::wstring PlainBackgroundSkin() {
        const std::wstring skin = m_scratch.Path() + L"skin\\";
        const std::wstring shipped = ShippedSkinpack();
        const wchar_t* files[] = {
            L"Common\\close.png", L"Common\\Default_Slider_SPIN_U.png", L"Common\\Default_Slider_SPIN_D.png",
            L"Common\\Default_Slider_SPIN_L.png", L"Common\\Default_Slider_SPIN_R.png",
            L"Common\\Default_Slider_BK_V.png", L"Common\\Default_Slider_Thumb_V.png",
            L"Common\\Default_Slider_BK_H.png", L"Common\\Default_Slider_Thumb_H.png", L"MenuTree\\line_v.png",
            L"MenuTree\\line_h.png", L"MenuTree\\line_lb.PNG", L"MenuTree\\btn_+-.png", L"MenuTree\\thumb_menu.png",
            L"MenuTree\\thumb_video.png", L"MenuTree\\thumb_video_film.png", L"MenuTree\\btn_select.png"};
        for (const wchar_t* folder : {L"", L"Common", L"MenuTree"})
            EXPECT_TRUE(::CreateDirectoryW((skin + folder).c_str(), nullptr));
        for (const wchar_t* file : files) EXPECT_TRUE(::CopyFileW((shipped + file).c_str(), (skin + file).c_str(), TRUE));
        EXPECT_TRUE(WritePng(skin + L"MenuTree\\menu structure_bg.png", 500, 577,
                             std::vector<DWORD>(500 * 577, 0xFF202428)));
        return skin;
    }
    void TearDown() override {
        m_view.reset();
        if (m_page.GetSafeHwnd()) m_page.DestroyWindow();
        g_pInterOpFile = nullptr;
    }

    // The view at (0, 3) of the page, 480 wide: its tree area is (4, 27, 478, height - 3).
    void MakeView(int height = 330) {
        m_view = std::make_unique<CMenuTreeView>();
        ASSERT_TRUE(m_view->Create(CRect(0, 3, 480, 3 + height), &m_page));
    }
    // A disc with menus, as the authoring panel's model sees it.
    void MakeModel(int titles, int chapters, bool menus = true) {
        sim::CSimProject& project = m_sim->Project();
        project.viewMode = menus ? 1 : 0;
        project.buttonsPerPage = 4;
        for (int t = 0; t < titles; ++t)
            project.AddTitle(L"Title " + std::to_wstring(t + 1), 0, 60 * sim::kSecond, chapters);
        project.SyncMenus();
        m_model = std::make_unique<CMenuTreeModel>(Open());
        ASSERT_TRUE(m_model->Rebuild());
    }
    // The node of a row of the tree as the model built it (all expanded).
    MTNode* Row(int id) const {
        std::vector<MTNode*> pending = {m_model->GetRoot()};
        while (!pending.empty()) {
            MTNode* node = pending.back();
            pending.pop_back();
            if (node->nId == id) return node;
            if (node->pNextSibling) pending.push_back(node->pNextSibling);
            if (node->pFirstChild) pending.push_back(node->pFirstChild);
        }
        return nullptr;
    }

    LRESULT Send(UINT message, WPARAM wParam, int x, int y) {
        return ::SendMessageW(m_view->GetSafeHwnd(), message, wParam, MAKELPARAM(x, y));
    }
    void Move(int x, int y, bool button = false) { Send(WM_MOUSEMOVE, button ? MK_LBUTTON : 0, x, y); }
    void Press(int x, int y) { Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y); }
    void Release(int x, int y) { Send(WM_LBUTTONUP, 0, x, y); }
    void Click(int x, int y) {
        Move(x, y);
        Press(x, y);
        Release(x, y);
    }
    void Wheel(short delta) {
        ::SendMessageW(m_view->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)),
                       MAKELPARAM(300, 300));
    }
    void Picture(Canvas& canvas) {
        ::SendMessageW(m_view->GetSafeHwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
    }
    Scroll& Tree() { return m_view->GetTree(); }

    GdiplusSession m_gdiplus;
    ScratchFolder m_scratch;
    std::unique_ptr<CInterOpFile> m_interOp;
    Page m_page;
    std::unique_ptr<CMenuTreeModel> m_model;   // before the view, which reads it until it goes
    std::unique_ptr<CMenuTreeView> m_view;
};

TEST_F(MenuTreeViewTest, TheBarsFollowTheirRangesAndMoveOnlyWhileTheContentDoesNotFit) {
    MakeView();
    EXPECT_EQ(CRect(4, 27, 478, 327), Tree().GetTreeArea());
    EXPECT_EQ(CRect(462, 41, 478, 297), Tree().GetVTrack());

    Tree().SetScrollRange(Scroll::kPartVBar, 480);
    EXPECT_EQ(CRect(462, 41, 478, 192), Tree().GetVThumb()) << "256 x 284 / 480 = 151 high at the track's top";
    Tree().ScrollTo(Scroll::kPartVThumb, 500);
    EXPECT_EQ(146, Tree().GetVThumbTop()) << "flush with the track's end";
    EXPECT_EQ(196, Tree().GetVOffset()) << "480 x 105 / 256";

    // Horizontally the strip shows 458 of the content.
    Tree().SetScrollRange(Scroll::kPartHBar, 916);
    EXPECT_EQ(CRect(18, 311, 233, 327), Tree().GetHThumb());
    Tree().ScrollTo(Scroll::kPartHThumb, 1000);
    EXPECT_EQ(233, Tree().GetHThumb().left);
    EXPECT_EQ(458, Tree().GetHOffset());

    // The user's scrolling, from the thumb at 146 (offset 196).
    const CPoint down = Tree().GetArrow(Scroll::kPartDown)->GetRect().CenterPoint();
    const CPoint up = Tree().GetArrow(Scroll::kPartUp)->GetRect().CenterPoint();
    struct Step {
        const char* what;
        std::function<void()> act;
        int top;
    };
    const Step steps[] = {
        {"a click on the up arrow steps one pixel", [&] { Click(up.x, up.y); }, 145},
        {"pressed, moved off and let go elsewhere: no step",
         [&] {
             Move(up.x, up.y);
             Press(up.x, up.y);
             Move(200, 100, true);
             Release(200, 100);
         },
         145},
        {"a press on the track above the thumb pages up, as far as the track goes", [&] { Click(470, 60); }, 41},
        {"a click on the down arrow steps one pixel", [&] { Click(down.x, down.y); }, 42},
        {"a press on the track below the thumb pages down", [&] { Click(470, 280); }, 146},
        {"the wheel up moves 6 pixels", [&] { Wheel(120); }, 140},
        {"a wheel delta of 1 moves 6 pixels as well", [&] { Wheel(1); }, 134},
        {"the wheel down moves 6 pixels", [&] { Wheel(-120); }, 140},
        {"a delta of 0 moves nothing", [&] { Wheel(0); }, 140},
        {"a thumb dragged by 20 pixels follows the pointer",
         [&] {
             Move(470, 200);
             Press(470, 200);
             Move(470, 180, true);
             Release(470, 180);
         },
         120},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(s.top, Tree().GetVThumbTop());
        EXPECT_EQ(480 * (s.top - 41) / 256, Tree().GetVOffset());
    }

    // Everything fits: an empty thumb at the track's top, no offset, and nothing moves it.
    Tree().SetScrollRange(Scroll::kPartVBar, 200);
    const CRect empty(462, 41, 478, 41);
    EXPECT_EQ(empty, Tree().GetVThumb());
    EXPECT_EQ(0, Tree().GetVOffset());
    Click(down.x, down.y);
    Click(up.x, up.y);
    Click(470, 150);
    Wheel(-120);
    Wheel(120);
    EXPECT_EQ(empty, Tree().GetVThumb());
    EXPECT_EQ(0, Tree().GetVOffset());
}

TEST_F(MenuTreeViewTest, AVeryLongTreeKeepsAThumbThatReachesTheEnd) {
    MakeView();
    // 256 x 284 / 200000 would be no thumb at all, and nothing could scroll the tree.
    Tree().SetScrollRange(Scroll::kPartVBar, 200000);
    EXPECT_EQ(6, Tree().GetVThumb().Height());
    Tree().ScrollTo(Scroll::kPartVThumb, 1000);
    EXPECT_EQ(200000 - 284, Tree().GetVOffset()) << "the last row shows at the bottom";
    Tree().ScrollTo(Scroll::kPartVThumb, 0);
    EXPECT_EQ(0, Tree().GetVOffset());
}

TEST_F(MenuTreeViewTest, TheCloseButtonAndCancelCloseTheTreeOnlyAfterAPressOnTheButton) {
    MakeView();
    const CRect close = m_view->GetCloseButton().GetRect();
    EXPECT_EQ(CRect(455, 7, 471, 23), close);
    const CPoint c = close.CenterPoint();
    struct Case {
        const char* what;
        std::function<void()> act;
        size_t closes;
    };
    const Case cases[] = {
        {"WM_COMMAND IDCANCEL", [&] { ::SendMessageW(m_view->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0); }, 1},
        {"press and release on the button", [&] { Click(c.x, c.y); }, 1},
        {"press elsewhere, release on the button",
         [&] {
             Move(200, 12);
             Press(200, 12);
             Move(c.x, c.y, true);
             Release(c.x, c.y);
         },
         0},
        {"press on the button, release elsewhere",
         [&] {
             Move(c.x, c.y);
             Press(c.x, c.y);
             Move(200, 12, true);
             Release(200, 12);
         },
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        m_page.log.clear();
        k.act();
        const auto sent = m_page.Of(WM_MENUTREE_CLOSE);
        ASSERT_EQ(k.closes, sent.size());
        for (const auto& s : sent) {
            EXPECT_EQ(0u, s.wParam);
            EXPECT_EQ(0, s.lParam);
        }
    }
}

TEST_F(MenuTreeViewTest, ALabelOfTwoLinesJoinedByCrLfShowsItsFirstLineAndAnEllipsis) {
    CFont font;
    ASSERT_TRUE(CreateControlFont(font));
    CMenuTreeScroll tree;
    auto draw = [&](Canvas& canvas, LPCWSTR text, bool reference) {
        SelectedObject selected(canvas.dc(), font.GetSafeHandle());
        ::SetBkMode(canvas.dc(), TRANSPARENT);
        ::SetTextColor(canvas.dc(), RGB(0xFF, 0xFF, 0xFF));
        if (reference) {
            SIZE extent = {};
            ::GetTextExtentPoint32W(canvas.dc(), text, static_cast<int>(wcslen(text)), &extent);
            RECT box = {10, 5, 10 + extent.cx, 26};
            ::DrawTextW(canvas.dc(), text, -1, &box, DT_SINGLELINE | DT_NOPREFIX);
        } else {
            CDC dc;
            dc.Attach(canvas.dc());
            tree.DrawLabel(&dc, text, CPoint(10, 5));
            dc.Detach();
        }
    };
    auto same = [&](LPCWSTR drawn, LPCWSTR reference) {
        Canvas a(200, 30), b(200, 30);
        draw(a, drawn, false);
        draw(b, reference, true);
        return a.SameBlock(0, 0, b, 0, 0, 200, 30);
    };
    EXPECT_TRUE(same(L"Main\r\nMenu", L"Main..."));
    EXPECT_TRUE(same(L"Main\nMenu", L"Main\nMenu"));
    EXPECT_FALSE(same(L"Main\nMenu", L"Main...")) << "a lone LF is no line break here";
    EXPECT_TRUE(same(L"Tom & Jerry", L"Tom & Jerry")) << "no prefix character";

    // Measured the same way: the content width comes from the cut label.
    MakeModel(2, 3);
    MakeView();
    m_model->GetRoot()->strLabel = L"Main\r\nMenu";
    MTNode* chapterPage = Row(3);
    chapterPage->strLabel = L"Main\nMenu";
    m_view->SetModel(m_model.get());
    Canvas canvas(480, 333);
    Picture(canvas);
    UniqueMemDC measure(::CreateCompatibleDC(nullptr));
    SelectedObject selected(measure.get(), font.GetSafeHandle());
    auto width = [&](LPCWSTR text) {
        SIZE extent = {};
        ::GetTextExtentPoint32W(measure.get(), text, static_cast<int>(wcslen(text)), &extent);
        return static_cast<int>(extent.cx);
    };
    EXPECT_EQ(58 + width(L"Main...") + 8, m_model->GetRoot()->nLabelRight);
    EXPECT_EQ(208 + width(L"Main\nMenu") + 8, chapterPage->nLabelRight);
}

TEST_F(MenuTreeViewTest, CollapsingANodeRemovesItsRowsAndMovesTheRowsBelowUp) {
    // Two titles of three chapters: rows 0 to 11; the chapter page of title 1 (row 3) holds the
    // chapters in rows 4 to 6, title 2 follows in row 7.
    MakeModel(2, 3);
    MakeView();
    m_view->SetModel(m_model.get());
    EXPECT_EQ(480, Tree().GetVRange());
    EXPECT_EQ(151, Tree().GetVThumb().Height());
    MTNode* page = Row(3);
    MTNode* title2 = Row(7);
    ASSERT_EQ(kNodeChapterPage, page->nKind);
    ASSERT_EQ(kNodeTitleButton, title2->nKind);
    // The expand box: 16 x 16 at (right - 80, row top + 12) of the content.
    const int boxX = 4 + page->rcBox.right - 80 + 8, boxY = 27 + 3 * 40 + 12 + 8;
    Click(boxX, boxY);
    EXPECT_FALSE(page->bExpanded);
    EXPECT_EQ(360, Tree().GetVRange()) << "three rows fewer";
    EXPECT_EQ(256 * 284 / 360, Tree().GetVThumb().Height());
    EXPECT_EQ(4 * 40, title2->rcBox.top) << "title 2 moved up to row 4";
    EXPECT_EQ(9, Tree().GetRowCount());
    // And the pointer finds title 2 there.
    Move(300, 27 + 4 * 40 + 20);
    EXPECT_EQ(1, title2->nState);

    // Expanding again gives the rows back.
    Click(boxX, boxY);
    EXPECT_TRUE(page->bExpanded);
    EXPECT_EQ(480, Tree().GetVRange());
    EXPECT_EQ(7 * 40, title2->rcBox.top);
}

TEST_F(MenuTreeViewTest, CollapsedRowsDrawExactlyAsTheRowsTheyReplace) {
    UseSkin(PlainBackgroundSkin());
    MakeModel(2, 3);
    // Tall enough for every row: 12 rows of 40 in a strip of 554.
    MakeView(600);
    m_view->SetModel(m_model.get());
    Canvas before(480, 603);
    Picture(before);
    const int boxX = 4 + Row(3)->rcBox.right - 80 + 8, boxY = 27 + 3 * 40 + 12 + 8;
    Click(boxX, boxY);
    Canvas after(480, 603);
    Picture(after);
    // Title 2 with its chapter page and chapters: rows 7 to 11 before, 4 to 8 after.
    EXPECT_TRUE(after.SameBlock(4, 27 + 4 * 40, before, 4, 27 + 7 * 40, 458, 5 * 40));
    EXPECT_FALSE(after.SameBlock(4, 27 + 9 * 40, before, 4, 27 + 9 * 40, 458, 40)) << "row 9 is empty now";
}

TEST_F(MenuTreeViewTest, APressAndReleaseOnARowWithoutAMoveSelectsAndNotifiesOnce) {
    MakeModel(2, 3);
    MakeView();
    m_view->SetModel(m_model.get());
    MTNode* title1 = Row(2);
    Click(200, 27 + 2 * 40 + 20);
    auto sent = m_page.Of(WM_MENUTREE_SELECT);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(reinterpret_cast<WPARAM>(title1), sent[0].wParam);
    EXPECT_EQ(2, sent[0].lParam) << "the title count";
    EXPECT_EQ(2, Tree().GetSelection());
    EXPECT_EQ(1, title1->nState) << "hover after the release";

    // A move between press and release selects the row without a notification.
    m_page.log.clear();
    const int y = 27 + 4 * 40 + 20;
    Move(200, y);
    Press(200, y);
    EXPECT_EQ(2, Row(4)->nState);
    Move(210, y + 5, true);
    Release(210, y + 5);
    EXPECT_TRUE(m_page.Of(WM_MENUTREE_SELECT).empty());
    EXPECT_EQ(4, Tree().GetSelection());
    EXPECT_EQ(0, title1->nState) << "hover left the first row";

    // With the option "IncludeMenu" off the view keeps what it has.
    BOOL off = FALSE;
    g_regIncludeMenu.Set(&off);
    m_view->SetModel(nullptr);
    Click(200, 27 + 4 * 40 + 20);
    EXPECT_EQ(1u, m_page.Of(WM_MENUTREE_SELECT).size()) << "still the model's tree";
    BOOL on = TRUE;
    g_regIncludeMenu.Set(&on);
}

TEST_F(MenuTreeViewTest, WithoutMenuPagesTheDiscAndTheFirstTitleAreTwoFixedRows) {
    MakeModel(2, 3, false);
    ASSERT_EQ(nullptr, m_model->GetRoot()->pFirstChild) << "no menu pages";
    MakeView();
    m_view->SetModel(m_model.get());
    // A click on the second row selects it and tells the page, without a node.
    Click(200, 27 + 60);
    EXPECT_EQ(1, Tree().GetSelection());
    auto sent = m_page.Of(WM_MENUTREE_SELECT);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0u, sent[0].wParam);
    EXPECT_EQ(2, sent[0].lParam);
    // Outside the tree a release over the selected row notifies even after a move.
    m_page.log.clear();
    Move(200, 27 + 20);
    Press(200, 27 + 20);
    Move(230, 27 + 25, true);
    Release(230, 27 + 25);
    EXPECT_EQ(0, Tree().GetSelection());
    EXPECT_EQ(1u, m_page.Of(WM_MENUTREE_SELECT).size());
    // A release over the row that is not selected does not.
    m_page.log.clear();
    Move(200, 27 + 60);
    Release(200, 27 + 60);
    EXPECT_TRUE(m_page.Of(WM_MENUTREE_SELECT).empty());
}

TEST_F(MenuTreeViewTest, WithoutAModelOnlyTheBackgroundIsDrawn) {
    MakeView();
    Canvas empty(480, 333);
    Picture(empty);
    MakeModel(2, 3);
    m_view->SetModel(m_model.get());
    Canvas full(480, 333);
    Picture(full);
    m_view->SetModel(nullptr);
    Canvas again(480, 333);
    Picture(again);
    EXPECT_FALSE(full.SameBlock(0, 0, empty, 0, 0, 480, 333));
    EXPECT_TRUE(again.SameBlock(0, 0, empty, 0, 0, 480, 333));
    // The background's header and the close button, then the tree area's background.
    EXPECT_NE(CMenuTreeView::kBackColour & 0xFFFFFF, empty.At(200, 200));
}

// The picture a user sees: a disc of three titles in the shipped skin, one chapter menu closed, a
// row selected and another under the pointer. Written to RF_SCREENSHOT_DIR, else %TEMP%, as
// menutree.png.
TEST_F(MenuTreeViewTest, SavesAScreenshotOfTheTree) {
    MakeModel(3, 3);
    MakeView(480);
    m_view->SetModel(m_model.get());
    Click(4 + Row(8)->rcBox.right - 80 + 8, 27 + 8 * 40 + 20);   // title 2's chapter page
    Click(250, 27 + 2 * 40 + 20);
    Move(250, 27 + 5 * 40 + 20);
    Canvas canvas(480, 483);
    Picture(canvas);
    wchar_t path[MAX_PATH];
    if (!::GetEnvironmentVariableW(L"RF_SCREENSHOT_DIR", path, MAX_PATH)) ::GetTempPathW(MAX_PATH, path);
    ::PathAppendW(path, L"menutree.png");
    ASSERT_TRUE(canvas.Save(path));
    printf("screenshot: %ls\n", path);
}

}  // namespace
}  // namespace rf::test
