// The scrolling container: content built from the test layouts (Skin\ beside this program), its
// bar skinned with the style's slider images, a parent background whose every pixel names its
// place.
#include "skin/ScrollBaseWnd.h"

#include "platform/gadgetry/Gadgetry.h"
#include "platform/skinplan/Skinplan.h"
#include "skin/BitmapUtils.h"
#include "skin/NewBaseWnd.h"
#include "skin/SkinFolder.h"
#include "tests/skin/Skin/TestResource.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/NewSkinFolders.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using rf::test::PlaceInParent;
using rf::test::ProgramFolder;
using rf::test::ScreenPixel;
using rf::test::TestWindow;

constexpr UINT kContainerId = 4400;
constexpr int kContentHeight = 600;  // scroll_content.xml

// The parent background's pixel at (x, y).
COLORREF BackgroundAt(int x, int y, BYTE blue) { return RGB(x & 0xFF, y & 0xFF, blue); }

HBITMAP MakeBackground(int cx, int cy, BYTE blue) {
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    if (!CreateDIB32(cx, -cy, &bitmap, &bits)) return nullptr;
    auto* pixels = static_cast<DWORD*>(bits);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) pixels[y * cx + x] = 0xFF000000u | ((x & 0xFF) << 16) | ((y & 0xFF) << 8) | blue;
    return bitmap;
}

// Records the commands the container handles itself.
class CRecordingScroll : public CGScrollBaseWnd {
public:
    using CGScrollBaseWnd::CGScrollBaseWnd;
    std::vector<std::pair<WPARAM, LPARAM>> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.emplace_back(wParam, lParam);
        return CGScrollBaseWnd::OnCommand(wParam, lParam);
    }
};

class ScrollWindowTest : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        m_style = std::make_unique<CSkinplan>(Folder().c_str(), (Folder() + L"DefaultStyle.xml").c_str(), nullptr,
                                              nullptr);
        ASSERT_NE(nullptr, m_style->GetViewTag());
        const wchar_t* names[] = {L"DEFAULT_SLIDER_BK_V", L"DEFAULT_SLIDER_USPIN", L"DEFAULT_SLIDER_DSPIN",
                                  L"DEFAULT_SLIDER_THUMB_V"};
        for (int i = 0; i < 4; ++i) ASSERT_EQ(S_OK, m_style->LoadImageTag(names[i], m_images[i])) << i;
        m_host = std::make_unique<TestWindow>(700, 700);
        ASSERT_NE(nullptr, m_host->hwnd());
        m_background.reset(MakeBackground(700, 700, 0x80));
        ASSERT_TRUE(m_background);
    }
    void TearDown() override {
        m_host.reset();
        m_style.reset();
    }

    static std::wstring Folder() { return ProgramFolder() + L"Skin\\"; }
    CWnd* Host() const { return CWnd::FromHandle(m_host->hwnd()); }

    // A container for layout at place (the owner moves it there, as the page does).
    template <class Container = CGScrollBaseWnd>
    std::unique_ptr<Container> Make(const wchar_t* layout, const CRect& place) {
        auto container = std::make_unique<Container>(
            m_style.get(), (Folder() + layout).c_str(), Folder().c_str(), (Folder() + L"TestResource.h").c_str(),
            Host(), kContainerId, place, m_background.get(), m_images[0], m_images[1], m_images[2], m_images[3]);
        container->MoveWindow(&place, TRUE);
        return container;
    }
    static CRect ContentPlace(const CGScrollBaseWnd& container) {
        return PlaceInParent(container.GetContentWnd()->GetSafeHwnd());
    }
    static void Scroll(CGScrollBaseWnd& container, int pos) {
        container.GetScrollBar()->SetPos(pos);
        container.SendMessage(WM_GSCROLL_NOTIFY, CGScrollBaseWnd::kScrollBarId, 0);
    }
    int BarWidth() const {
        BITMAP track = {};
        ::GetObjectW(m_images[0], sizeof(track), &track);
        return track.bmWidth;
    }
    int ArrowHeight() const {
        BITMAP up = {};
        ::GetObjectW(m_images[1], sizeof(up), &up);
        return up.bmHeight;
    }

    std::unique_ptr<CSkinplan> m_style;
    HBITMAP m_images[4] = {};  // the style's: track, up, down, thumb
    std::unique_ptr<TestWindow> m_host;
    rf::UniqueBitmap m_background;
};

TEST_F(ScrollWindowTest, TallContentScrollsBesideTheBarAtTheRightEdge) {
    auto container = Make(L"scroll_content.xml", CRect(20, 10, 320, 410));
    ASSERT_TRUE(container->GetSafeHwnd());
    EXPECT_EQ(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, container->GetStyle() & ~WS_CLIPSIBLINGS);
    CGBaseWnd* content = container->GetContentWnd();
    CGScrollBar* bar = container->GetScrollBar();
    ASSERT_NE(nullptr, content);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(static_cast<int>(kContainerId), content->GetDlgCtrlID());
    EXPECT_EQ(content->GetLayout(), container->GetContentLayout());

    // The bar fills the right edge; the content is as wide as the rest and as high as it was built.
    const int b = BarWidth();
    ASSERT_GT(b, 0);
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_RECT(CRect(300 - b, 0, 300, 400), PlaceInParent(bar->GetSafeHwnd()));
    EXPECT_RECT(CRect(0, 0, 300 - b, kContentHeight), ContentPlace(*container));
    int low = -1, high = -1;
    bar->GetRange(&low, &high);
    EXPECT_EQ(0, low);
    EXPECT_EQ(kContentHeight, high);
    // The thumb shows 400 of 600 over the track between the arrows.
    const int track = 400 - 2 * ArrowHeight();
    EXPECT_EQ(static_cast<int>(std::floor(track * (400.0f / kContentHeight) + 0.5)), bar->GetThumbRect().Height());
    EXPECT_EQ(0, bar->GetPos());

    // The content's controls, reached through the container, where the content's layout put them.
    CWnd* bottom = container->GetDlgItem(IDC_SCROLL_BOTTOM);
    ASSERT_NE(nullptr, bottom);
    EXPECT_EQ(content->GetSafeHwnd(), ::GetParent(bottom->GetSafeHwnd()));
    EXPECT_RECT(CRect(16, 564, 138, 590), PlaceInParent(bottom->GetSafeHwnd()));
    EXPECT_EQ(bar, container->GetDlgItem(CGScrollBaseWnd::kScrollBarId)) << "its own child first";
    EXPECT_EQ(nullptr, container->GetDlgItem(9999));

    // One step of the bar is 30 pixels; a notice at 150 puts the content's top at -150.
    bar->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(30, bar->GetPos());
    EXPECT_RECT(CRect(0, -30, 300 - b, kContentHeight - 30), ContentPlace(*container));
    Scroll(*container, 150);
    EXPECT_RECT(CRect(0, -150, 300 - b, kContentHeight - 150), ContentPlace(*container));
    EXPECT_RECT(CRect(16, 564, 138, 590), PlaceInParent(bottom->GetSafeHwnd())) << "the content moved, not its controls";
}

TEST_F(ScrollWindowTest, ResizingClampsThePositionSoNoBandIsLeftBelowTheContent) {
    auto container = Make(L"scroll_content.xml", CRect(20, 10, 320, 410));
    CGScrollBar* bar = container->GetScrollBar();
    ASSERT_NE(nullptr, bar);
    const int b = BarWidth();
    Scroll(*container, 200);
    EXPECT_EQ(-200, ContentPlace(*container).top);

    struct Case {
        const char* what;
        int height;
        int pos;
        CRect content;
        bool barShown;
    };
    const Case cases[] = {
        {"taller: the position is pulled back to 600 - 500", 500, 100, CRect(0, -100, 300 - b, 500), true},
        {"smaller again: the position stays", 400, 100, CRect(0, -100, 300 - b, 500), true},
        {"as tall as the content: no bar, the content fills the container", 600, 0, CRect(0, 0, 300, 600), false},
        {"taller than the content: stretched to the container", 700, 0, CRect(0, 0, 300, 700), false},
        {"shorter again: the bar comes back at the top", 400, 0, CRect(0, 0, 300 - b, 600), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        container->MoveWindow(20, 10, 300, c.height, TRUE);
        EXPECT_EQ(c.pos, bar->GetPos());
        EXPECT_RECT(c.content, ContentPlace(*container));
        EXPECT_EQ(c.barShown, bar->IsWindowVisible() != FALSE);
        EXPECT_RECT(CRect(300 - b, 0, 300, c.height), PlaceInParent(bar->GetSafeHwnd()));
        int low = -1, high = -1;
        bar->GetRange(&low, &high);
        EXPECT_EQ(std::max(kContentHeight, c.height), high);
    }
}

TEST_F(ScrollWindowTest, TheBarNeverScrollsPastTheLastFullPage) {
    auto container = Make(L"scroll_content.xml", CRect(20, 10, 320, 410));
    CGScrollBar* bar = container->GetScrollBar();
    ASSERT_NE(nullptr, bar);
    // Its range is the whole content: ten steps down reach 300, beyond the last page at 200.
    for (int i = 0; i < 10; ++i) bar->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(200, bar->GetPos());
    EXPECT_EQ(-200, ContentPlace(*container).top);
    EXPECT_EQ(400, ContentPlace(*container).bottom) << "the content's bottom at the container's";
}

TEST_F(ScrollWindowTest, ShortContentHasNoBarAndFillsTheContainer) {
    auto container = Make(L"scroll_short.xml", CRect(20, 10, 320, 410));
    ASSERT_NE(nullptr, container->GetScrollBar());
    EXPECT_FALSE(container->GetScrollBar()->IsWindowVisible());
    EXPECT_RECT(CRect(0, 0, 300, 400), ContentPlace(*container));
    EXPECT_EQ(0, container->GetScrollBar()->GetPos());
    CWnd* text = container->GetDlgItem(IDC_SCROLL_SHORT);
    ASSERT_NE(nullptr, text);
    EXPECT_RECT(CRect(16, 10, 236, 30), PlaceInParent(text->GetSafeHwnd()));
}

TEST_F(ScrollWindowTest, CommandsReachThePageThroughTwoStepsAndForeignNoticesGoOnUnchanged) {
    auto container = Make<CRecordingScroll>(L"scroll_content.xml", CRect(20, 10, 320, 410));
    CGBaseWnd* content = container->GetContentWnd();
    CWnd* button = container->GetDlgItem(IDC_SCROLL_TOP);
    ASSERT_NE(nullptr, button);
    m_host->ClearLog();

    // A command of a control of the content: the page gets it once, as it was, and the
    // container handles it too.
    const WPARAM command = MAKEWPARAM(IDC_SCROLL_TOP, BN_CLICKED);
    const LPARAM from = reinterpret_cast<LPARAM>(button->GetSafeHwnd());
    content->SendMessage(WM_COMMAND, command, from);
    ASSERT_EQ(1, m_host->Count(WM_COMMAND));
    for (const TestWindow::Received& r : m_host->Log()) {
        if (r.message != WM_COMMAND) continue;
        EXPECT_EQ(command, r.wParam);
        EXPECT_EQ(from, r.lParam);
    }
    ASSERT_EQ(1u, container->commands.size());
    EXPECT_EQ(command, container->commands[0].first);
    EXPECT_EQ(from, container->commands[0].second);

    // The content's scroll messages take the same road.
    content->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    content->SendMessage(WM_HSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(1, m_host->Count(WM_VSCROLL));
    EXPECT_EQ(1, m_host->Count(WM_HSCROLL));

    // A notice of another bar goes to the page as it came; the content stays where it was.
    m_host->ClearLog();
    container->SendMessage(WM_GSCROLL_NOTIFY, 5240, 0x22);
    ASSERT_EQ(1, m_host->Count(WM_GSCROLL_NOTIFY));
    EXPECT_EQ(5240u, m_host->Log().back().wParam);
    EXPECT_EQ(0x22, m_host->Log().back().lParam);
    EXPECT_EQ(0, ContentPlace(*container).top);
    // Its own bar's notice stays with it.
    m_host->ClearLog();
    Scroll(*container, 60);
    EXPECT_EQ(0, m_host->Count(WM_GSCROLL_NOTIFY));
    EXPECT_EQ(-60, ContentPlace(*container).top);
}

TEST_F(ScrollWindowTest, PaintsThePartOfTheParentBackgroundItCovers) {
    auto container = Make(L"scroll_content.xml", CRect(20, 10, 320, 410));
    // With the content and the bar out of the way the container's own painting shows.
    container->GetContentWnd()->ShowWindow(SW_HIDE);
    container->GetScrollBar()->ShowWindow(SW_HIDE);
    const HWND wnd = container->GetSafeHwnd();
    EXPECT_COLOUR(BackgroundAt(20, 10, 0x80), ScreenPixel(wnd, 0, 0));
    EXPECT_COLOUR(BackgroundAt(20 + 123, 10 + 45, 0x80), ScreenPixel(wnd, 123, 45));

    // Moved: the cut follows the new place.
    container->MoveWindow(60, 90, 300, 300, TRUE);
    container->GetScrollBar()->ShowWindow(SW_HIDE);
    EXPECT_COLOUR(BackgroundAt(60 + 5, 90 + 7, 0x80), ScreenPixel(wnd, 5, 7));

    // Moved without a new size: still the part under it.
    container->MoveWindow(100, 50, 300, 300, TRUE);
    container->GetScrollBar()->ShowWindow(SW_HIDE);
    EXPECT_COLOUR(BackgroundAt(100 + 5, 50 + 7, 0x80), ScreenPixel(wnd, 5, 7));
    container->MoveWindow(60, 90, 300, 300, TRUE);

    // A new parent background is cut again.
    rf::UniqueBitmap other(MakeBackground(700, 700, 0x20));
    container->SetParentBk(other.get());
    EXPECT_COLOUR(BackgroundAt(60 + 5, 90 + 7, 0x20), ScreenPixel(wnd, 5, 7));
    container->SetParentBk(m_background.get());
}

TEST_F(ScrollWindowTest, DestroyingTheContainerTakesContentAndBar) {
    auto container = Make(L"scroll_content.xml", CRect(20, 10, 320, 410));
    const HWND content = container->GetContentWnd()->GetSafeHwnd();
    const HWND bar = container->GetScrollBar()->GetSafeHwnd();
    container->DestroyWindow();
    EXPECT_EQ(nullptr, container->GetContentWnd());
    EXPECT_EQ(nullptr, container->GetScrollBar());
    EXPECT_EQ(nullptr, container->GetContentLayout());
    EXPECT_FALSE(::IsWindow(content));
    EXPECT_FALSE(::IsWindow(bar));
}

// Not part of the suite: what a page with a scrolled container looks like, for a person to look
// at, with a new-style window beside it. skinbase_tests.exe --gtest_also_run_disabled_tests
// --gtest_filter=*Screenshot* writes skinbase_scroll.png (see SaveWindowPng).
TEST_F(ScrollWindowTest, DISABLED_SaveScreenshotOfAScrolledContainer) {
    CRect client;
    Host()->GetClientRect(&client);
    client.right = client.left + 600;
    client.bottom = client.top + 300;
    CGBaseWnd page(m_style.get(), (Folder() + L"scroll_page.xml").c_str(), Folder().c_str(),
                   (Folder() + L"TestResource.h").c_str(), Host(), 77, &client);
    CSkinplan* pageLayout = page.GetLayout();
    ASSERT_NE(nullptr, pageLayout);
    HBITMAP pageBk = nullptr;
    ASSERT_EQ(S_OK, pageLayout->GetViewBKImage(0, pageBk));
    CRect place;
    ASSERT_EQ(S_OK, pageLayout->GetRectTag(L"SCROLLWND", place));
    CGScrollBaseWnd container(pageLayout, (Folder() + L"scroll_content.xml").c_str(), Folder().c_str(),
                              (Folder() + L"TestResource.h").c_str(), &page, kContainerId, place, pageBk, m_images[0],
                              m_images[1], m_images[2], m_images[3]);
    container.SetParentBk(pageBk);
    container.MoveWindow(&place, TRUE);
    rf::test::ColourTexts(*container.GetContentWnd());
    Scroll(container, 150);
    // Beside it a new-style window, which finds its layout through the new-style folders.
    std::unique_ptr<rf::test::NewSkinFolders> folders =
        std::make_unique<rf::test::NewSkinFolders>(Folder(), Folder() + L"TestResource.h");
    const RECT newPlace = {360, 24, 580, 200};
    CGNewBaseWnd fresh(pageLayout, L"new_window.xml", &page, 78, &newPlace, TRUE, 0,
                       WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0);
    folders.reset();
    rf::test::ColourTexts(fresh);
    page.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ScreenPixel(page.GetSafeHwnd(), 0, 0);
    ASSERT_TRUE(rf::test::SaveWindowPng(page.GetSafeHwnd(), false, L"skinbase_scroll.png"));
}

}  // namespace
