// Not part of the suite: pictures of the title list from the default Skinpack for a person to
// look at (titlelist.png, titlelist-tall.png, titlelist-drag.png, titlelist-empty.png in
// RF_SCREENSHOT_DIR or %TEMP%):
//   xvfb-run -a scripts/in-wine-session scripts/wine-exec build/tests/panels/import/titlelist_tests.exe
//       --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
#include "tests/panels/import/TitleListFixture.h"

#include "host/engine/SimEngine.h"

#include <gtest/gtest.h>

namespace {

using rf::test::ListHarness;

class TitleListScreenshot : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        m_env = std::make_unique<rf::test::ModuleEnvironment>();
    }
    void TearDown() override { m_env.reset(); }

private:
    std::unique_ptr<rf::test::ModuleEnvironment> m_env;
};

// A title with a two-colour thumbnail of w x h, so its fit shows.
void AddPictured(ListHarness& h, const wchar_t* name, DWORD kind, LONGLONG duration, int w, int ht, COLORREF a,
                 COLORREF b) {
    rf::UniqueBitmap picture(rf::test::SolidPicture(w, ht, a));
    {
        rf::UniqueMemDC dc(::CreateCompatibleDC(nullptr));
        rf::SelectedObject in(dc.get(), picture.get());
        const RECT half = {w / 2, 0, w, ht};
        rf::UniqueGdiObject brush(::CreateSolidBrush(b));
        ::FillRect(dc.get(), &half, static_cast<HBRUSH>(brush.get()));
    }
    TitleInfo info;
    wcsncpy(info.wszName, name, MAX_PATH - 1);
    info.dwKind = kind;
    info.llDuration = duration;
    h.list().AddTitle(picture.get(), &info);
}

TEST_F(TitleListScreenshot, DISABLED_SaveScreenshotOfTheList) {
    auto sim = rf::sim::CSimEngine::Create();
    sim->Project().AddTitle(L"Holiday", 1, 37250000000LL, 3);
    sim->Project().AddTitle(L"Harbour at dusk", 1, 9000000000LL, 11);
    sim->Project().titles[1].wide = 1;   // 16:9 chapter pictures; title 0's are 4:3

    ListHarness h(500, 720);
    ASSERT_TRUE(h.ok());
    h.list().AddChapterItems(sim->Get<IOXUChapterList>().get(), -1);
    AddPictured(h, L"Holiday", 1, 37250000000LL, 160, 90, RGB(52, 110, 160), RGB(210, 160, 60));
    AddPictured(h, L"Harbour at dusk", 1, 9000000000LL, 160, 90, RGB(30, 60, 90), RGB(200, 90, 60));
    AddPictured(h, L"Summer photos", 2, 1200000000LL, 120, 90, RGB(90, 150, 80), RGB(230, 220, 170));
    AddPictured(h, L"Interview & credits with a name too long to fit in its line", 1, 600000000, 90, 120,
                RGB(120, 80, 140), RGB(60, 40, 70));
    AddPictured(h, L"Outtakes", 1, 300000000, 160, 90, RGB(100, 100, 100), RGB(160, 60, 60));
    h.Send(WM_TITLE_CHAPTERS, 1);
    h.Click(60, 50);                 // select title 0
    h.Render();
    h.Move(161, 89);                 // hover its play button
    h.Move(300, 112 + 112 + 40);     // and a chapter of the strip
    rf::test::SavePicturePng(h.Render(), L"titlelist.png");

    // Title 0's 4:3 chapters: the slot frames grow to 100 x 115 from 12 pixels higher.
    h.Send(WM_TITLE_CHAPTERS, 0);
    h.Move(60, 400);
    rf::test::SavePicturePng(h.Render(), L"titlelist-tall.png");
    h.Send(WM_TITLE_CHAPTERS, 1);

    // Title 3 (under the strip) dragged onto the lower half of title 2: the strip goes, title 2
    // shows the drop mark and the thumbnail follows the pointer.
    h.Press(60, 3 * 112 + 244 + 60);
    h.Move(60, 3 * 112 + 244 + 61, true);
    h.Move(240, 112 + 80, true);
    rf::test::SavePicturePng(h.Render(), L"titlelist-drag.png");
    h.Release(60, 20);

    ListHarness empty(500, 400);
    rf::test::SavePicturePng(empty.Render(), L"titlelist-empty.png");
}

}  // namespace
