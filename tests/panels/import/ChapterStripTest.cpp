// The chapter strip under the expanded title: paging, the page-number edit, the label switch,
// chapter clicks and the fitted chapter pictures.
#include "tests/panels/import/TitleListFixture.h"

#include "host/engine/SimEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rf::test::ListHarness;

// At 600000000 units to the minute, one unit is 100 nanoseconds. Title lengths are given in it.
constexpr LONGLONG kMinute = 600000000;

class ChapterStrip : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        m_env = std::make_unique<rf::test::ModuleEnvironment>();
        m_sim = rf::sim::CSimEngine::Create();
    }
    void TearDown() override {
        // The list goes before the module environment it was created in, the reverse of the order
        // in which they were made.
        m_list.reset();
        m_env.reset();
    }

    // A list whose first title, with `chapters` chapters in the engine, shows its strip.
    ListHarness& Expanded(int chapters) {
        // The table tests call this once per case on the same engine. Without the clearing, the
        // first case's clip would stay title 0 and its chapter count would be the one tested.
        m_sim->Project().titles.clear();
        m_sim->Project().AddTitle(L"clip", 1, kMinute, chapters);
        m_list = std::make_unique<ListHarness>();
        // This is the one call that supplies the engine's chapter list. The tests refill the strip
        // later with a null list and a title index.
        m_list->list().AddChapterItems(m_sim->Get<IOXUChapterList>().get(), -1);
        m_list->AddTitle(L"clip");
        m_list->Send(WM_TITLE_CHAPTERS, 0);
        m_list->Render();
        // The reference holds until the next call, which replaces the harness, so a test has to
        // take it anew for each case.
        return *m_list;
    }
    CShowChNview& Strip() { return m_list->list().GetStrip(); }
    // "ffff" for first, previous, next, last: 1 enabled, 0 not.
    std::string Paging() {
        std::string s;
        for (UINT part : {kStripPartFirst, kStripPartPrevious, kStripPartNext, kStripPartLast})
            s += Strip().GetButton(part)->IsEnabled() ? '1' : '0';
        return s;
    }
    // Strip parts in list coordinates: the strip lies under title 0, from y 112.
    static POINT Button(UINT part) {
        // A part not listed falls through to 457, the place of the label switch. The y is 334 for
        // the whole row of buttons.
        const int x = part == kStripPartFirst      ? 127
                      : part == kStripPartPrevious ? 177
                      : part == kStripPartNext     ? 307
                      : part == kStripPartLast     ? 357
                                                   : 457;
        return {x, 112 + 222};
    }
    // Four slots to a row, 106 pixels apart, with the last 50 and 40 moving the point inside the
    // slot. Slot 5 is column 1 of the second row: x = 23 + 106 + 50 = 179, y = 112 + 105 + 40 =
    // 257. Valid for k from 0 to 7.
    static POINT Slot(int k) { return {23 + 106 * (k % 4) + 50, 112 + (k / 4 == 0 ? 9 : 105) + 40}; }
    static constexpr POINT kPageNumber = {230, 112 + 220};

    rf::ComPtr<rf::sim::CSimEngine> m_sim;
    std::unique_ptr<ListHarness> m_list;

private:
    std::unique_ptr<rf::test::ModuleEnvironment> m_env;
};

TEST_F(ChapterStrip, PagesOfEightWithTheirPagingButtons) {
    struct Case {
        const char* what;
        int chapters;
        UINT click;        // a paging button clicked, 0 none
        // Expected zero-based index of the first chapter shown after the click, a multiple of 8.
        int first;
        std::string paging;
        int pages;
    };
    // The page count rounds up: 20 chapters make three pages starting at 0, 8 and 16, the last
    // holding four. So Next from the first page lands on 8, with pages on both sides and all four
    // buttons enabled.
    const Case cases[] = {
        {"8 chapters: one page, no paging", 8, 0, 0, "0000", 1},
        {"9 chapters: forward only", 9, 0, 0, "0011", 2},
        {"9 chapters, next: chapter 9 alone, back only", 9, kStripPartNext, 8, "1100", 2},
        {"16 chapters, last: chapters 9 to 16", 16, kStripPartLast, 8, "1100", 2},
        {"20 chapters, next: a middle page", 20, kStripPartNext, 8, "1111", 3},
        {"20 chapters, last then first", 20, kStripPartFirst, 0, "0011", 3},
        {"a disabled button pages nothing", 8, kStripPartNext, 0, "0000", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListHarness& h = Expanded(c.chapters);
        ASSERT_EQ(c.chapters, Strip().GetCount());
        // First is disabled on the first page, so the case has to leave it before clicking. The 16
        // asserted here is the last page of 20 chapters; a First case with another count needs
        // another number.
        if (c.click == kStripPartFirst) {
            Strip().GoLast();
            ASSERT_EQ(16, Strip().GetFirstIndex());
        }
        // Zero means no click, which works as long as no paging part used here has the id 0.
        if (c.click) {
            const POINT p = Button(c.click);
            h.Click(p.x, p.y);
        }
        EXPECT_EQ(c.first, Strip().GetFirstIndex());
        EXPECT_EQ(c.paging, Paging());
        EXPECT_EQ(c.pages, Strip().GetPageCount());
        EXPECT_TRUE(Strip().GetButton(kStripPartSwitch)->IsEnabled());
    }
}

TEST_F(ChapterStrip, ThePageNumberEditShowsTheTypedPage) {
    struct Case {
        const wchar_t* typed;
        int first;
    };
    // Typed pages count from 1, so page 3 starts at (3 - 1) * 8 = 16. With 20 chapters there are
    // three pages, and 9 is brought down to the last. As each case starts on page 1, the 0 for "0"
    // and "x" says that the strip ends there, whether it moved or stayed.
    const Case cases[] = {{L"3", 16}, {L"2", 8}, {L"0", 0}, {L"x", 0}, {L"9", 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
        ListHarness& h = Expanded(20);
        h.Click(kPageNumber.x, kPageNumber.y);
        const HWND edit = ::GetDlgItem(h.hwnd(), kChapterPageEditId);
        ASSERT_TRUE(edit);
        // IsWindowVisible also needs visible parents, so the edit's own style bit counts as well
        // when the list's window is not on screen.
        ASSERT_TRUE(::IsWindowVisible(edit) || (::GetWindowLongW(edit, GWL_STYLE) & WS_VISIBLE));
        EXPECT_TRUE(Strip().GetPageText().IsEmpty()) << "the number gives way to the edit";
        wchar_t text[8] = L"";
        ::GetWindowTextW(edit, text, 8);
        EXPECT_STREQ(L"1", text);
        EXPECT_TRUE(::GetWindowLongW(edit, GWL_STYLE) & ES_CENTER);
        CRect placed;
        ::GetWindowRect(edit, &placed);
        ::MapWindowPoints(nullptr, h.hwnd(), reinterpret_cast<POINT*>(&placed), 2);
        // The window rectangle comes in screen coordinates and is mapped as two points into the
        // list's. The box spans y 324 to 342, so kPageNumber at (230, 332) lies inside it.
        EXPECT_EQ(CRect(214, 112 + 212, 239, 112 + 230), placed);

        ::SetWindowTextW(edit, c.typed);
        ::SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        // SendMessage returns after the edit has handled Return, so the new page can be checked
        // without pumping messages.
        EXPECT_EQ(c.first, Strip().GetFirstIndex());
        EXPECT_FALSE(::GetWindowLongW(edit, GWL_STYLE) & WS_VISIBLE);
        EXPECT_EQ(CString(std::to_wstring(c.first / 8 + 1).c_str()), Strip().GetPageText());
    }
}

TEST_F(ChapterStrip, AnEmptiedStripHasNoPagesAndNoPaging) {
    // Nine chapters and Next leave the first index at 8, a position the emptied strip no longer
    // has, so the refill must take it back to 0.
    ListHarness& h = Expanded(9);
    const POINT next = Button(kStripPartNext);
    h.Click(next.x, next.y);
    ASSERT_EQ(8, Strip().GetFirstIndex());
    // A title without chapters refills it.
    m_sim->Project().AddTitle(L"none", 1, kMinute);
    // Whatever chapters AddTitle gives by default are taken away, so the title really has none.
    m_sim->Project().titles[1].chapters.clear();
    h.list().AddChapterItems(nullptr, 1);
    EXPECT_EQ(0, Strip().GetCount());
    EXPECT_EQ(0, Strip().GetPageCount());
    EXPECT_EQ(0, Strip().GetFirstIndex());
    EXPECT_TRUE(Strip().GetPageText().IsEmpty());
    EXPECT_EQ("0000", Paging());
    // The page-number rectangle is read after a fresh paint, as the one before the refill belonged
    // to page 2.
    h.Render();
    EXPECT_TRUE(Strip().GetPageNumberRect().IsRectEmpty()) << "no number to click";
}

TEST_F(ChapterStrip, AChapterClickedTellsThePage) {
    struct Case {
        const char* what;
        UINT pageFirst;    // a paging button clicked before
        int slot;
        POINT release;     // {-1, -1}: on the slot itself
        // Expected parameters of the WM_CHAPTER_SELECT notices, in order; an empty list means that
        // no chapter is reported.
        std::vector<WPARAM> selected;
    };
    const Case cases[] = {
        {"first chapter", 0, 0, {-1, -1}, {0}},
        {"second row", 0, 5, {-1, -1}, {5}},
        {"on the next page", kStripPartNext, 1, {-1, -1}, {9}},
        {"released elsewhere in the strip", 0, 2, {460, 112 + 150}, {2}},
        {"released over a paging button", 0, 2, Button(kStripPartNext), {}},
        {"released on the page number", 0, 2, kPageNumber, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListHarness& h = Expanded(12);
        if (c.pageFirst) {
            const POINT p = Button(c.pageFirst);
            h.Click(p.x, p.y);
        }
        // Notices from building the list or from the paging click would otherwise be counted with
        // those of the chapter click.
        h.page().notices.clear();
        const POINT slot = Slot(c.slot);
        const POINT release = c.release.x < 0 ? slot : c.release;
        h.Press(slot.x, slot.y);
        // The press alone selects the chapter, counted over all pages: slot 1 on the second page
        // is 8 + 1 = 9. The release then decides whether the page is told.
        EXPECT_EQ(c.slot + (c.pageFirst ? 8 : 0), Strip().GetSelectedChapter());
        h.Release(release.x, release.y);
        std::vector<WPARAM> got;
        for (const auto& n : h.page().Of(WM_CHAPTER_SELECT)) got.push_back(n.wParam);
        EXPECT_EQ(c.selected, got);
        EXPECT_EQ(h.page().notices.size(), got.size()) << "nothing else goes to the page";
    }
}

TEST_F(ChapterStrip, TheSwitchTogglesNamesAndTimesAndARefillKeepsIt) {
    ListHarness& h = Expanded(3);
    // Three chapters share a one-minute title, so the second starts at 20 seconds.
    EXPECT_STREQ(L"Chapter 2", Strip().GetItem(1)->GetText(kChapterLabelName));
    EXPECT_STREQ(L"00:00:20", Strip().GetItem(1)->GetText(kChapterLabelTime));
    EXPECT_EQ(kChapterLabelName, Strip().GetLabelMode());
    const POINT sw = Button(kStripPartSwitch);
    h.Click(sw.x, sw.y);
    EXPECT_EQ(kChapterLabelTime, Strip().GetLabelMode());
    h.list().AddChapterItems(nullptr, 0);
    h.Render();
    EXPECT_EQ(kChapterLabelTime, Strip().GetLabelMode());
    // The refilled items have to take over the strip's mode, or the labels would show names while
    // the switch stands on times.
    EXPECT_EQ(kChapterLabelTime, Strip().GetItem(0)->GetLabelMode());
    h.Click(sw.x, sw.y);
    EXPECT_EQ(kChapterLabelName, Strip().GetLabelMode());
}

TEST_F(ChapterStrip, ChapterPicturesFitAndSetTheTallFlag) {
    // Pictures fit centred into the box (10, 5, 90, 65), 80 by 60. 160 x 90 is bound by its width:
    // 80 by 44, with 8 pixels free above and below. 90 x 120 is bound by its height: 44 by 60,
    // with 18 free on either side. The tall flag goes with a picture that fills the full 60.
    const struct {
        int w, h;
        CRect want;
        BOOL tall;
    } cases[] = {
        {160, 90, {10, 13, 90, 57}, FALSE}, {120, 90, {10, 5, 90, 65}, TRUE}, {90, 120, {28, 5, 72, 65}, TRUE},
        {96, 54, {10, 13, 90, 57}, FALSE},
    };
    rf::WindowDC screen(nullptr);
    CDC* dc = CDC::FromHandle(screen.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        // The flag starts at the opposite value, so the check below passes only if SetThumbnail
        // writes it.
        SetTallChapterThumbnail(!c.tall);
        CChapterItem item;
        rf::UniqueBitmap picture(rf::test::SolidPicture(c.w, c.h, RGB(9, 9, 9)));
        item.SetThumbnail(dc, picture.get());
        EXPECT_EQ(c.want, item.GetThumbnailRect());
        EXPECT_EQ(c.tall, IsTallChapterThumbnail());
        ASSERT_TRUE(item.GetThumbnail());
    }
    // No picture: the default box, drawn black.
    CChapterItem none;
    none.SetThumbnail(dc, nullptr);
    EXPECT_EQ(CRect(10, 5, 90, 65), none.GetThumbnailRect());
    EXPECT_FALSE(none.GetThumbnail());
    // The flag is shared outside the item, so it is put back for the tests that follow.
    SetTallChapterThumbnail(FALSE);
}

}  // namespace
