// Not part of the suite: the topic bar beside the template grid in the default Skinpack, for a
// person to look at.
//   menulibrary_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes menulibrary.png into RF_SCREENSHOT_DIR, or %TEMP%.
#include "panels/menu/MtScroll.h"
#include "panels/menu/TemplateScroll.h"

#include "tests/panels/menu/LibraryFixture.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <cstdio>
#include <string>

namespace {

// Wine shows the build machine's root as drive Z:.
std::wstring DefaultSkinpack() {
    // The directory /a/b becomes Z:\a\b. Each byte is widened by itself, so the path has to be
    // plain ASCII.
    std::wstring path = L"Z:";
    for (const char* p = RF_SKINPACK_DIR; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

// A picture with a diagonal gradient, so the fitting shows.
HBITMAP Gradient(int width, int height, COLORREF from, COLORREF to) {
    // MakePicture returns a bitmap section, which is why GetObject can supply a pixel address to
    // write through. The caller gets ownership of the bitmap.
    HBITMAP picture = rf::test::MakePicture(width, height, from);
    BITMAP info = {};
    ::GetObjectW(picture, sizeof(info), &info);
    auto* bits = static_cast<DWORD*>(info.bmBits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Runs from 0 in the top left corner to just below 255 in the opposite one: for 160 by
            // 90 the last pixel gives 248 * 255 / 250 = 252.
            const int t = (x + y) * 255 / (width + height);
            auto mix = [t](int a, int b) { return (a * (255 - t) + b * t) / 255; };
            bits[y * width + x] = (mix(GetRValue(from), GetRValue(to)) << 16) |
                                  (mix(GetGValue(from), GetGValue(to)) << 8) | mix(GetBValue(from), GetBValue(to));
        }
    return picture;
}

class MenuLibraryScreenshot : public rf::test::LibraryTest {};

TEST_F(MenuLibraryScreenshot, DISABLED_SaveScreenshotOfTheLibrary) {
    // Replaces the scratch skin chosen by SetUp, before either control is initialised.
    UseSkinFolder(DefaultSkinpack());
    MakeWindows();
    rf::test::Canvas canvas(600, 420, RGB(0x51, 0x53, 0x54));

    CMtScroll bar;
    ASSERT_TRUE(bar.Init(&m_owner));
    bar.Move(CRect(0, 56, 150, 420));
    const wchar_t* topics[] = {L"Weddings", L"Holidays", L"Birthdays", L"A topic with a very long name indeed",
                               L"Sports", L"Family", L"Travel", L"Seasons", L"Kids", L"Music", L"Nature",
                               L"School", L"Parties", L"Pets", L"Winter", L"Summer", L"Autumn"};
    int n = 0;
    for (const wchar_t* name : topics) {
        auto* item = new CMtItem;
        item->SetText(0, name);
        // The key count cycles from 1 to 5: topic 0 gets one key, topic 4 gets five and topic 5
        // one again.
        for (int k = 0; k <= n % 5; ++k) item->AddTemplateKey((L"k" + std::to_wstring(k)).c_str());
        bar.AddItem(item);
        ++n;
    }
    bar.SetThumbTop(0);
    bar.SetSelected(1);
    // The y value is 108, which is 8 pixels into the third 22-pixel row below the bar's top at 56.
    // The second topic is selected, so the picture shows a selected row directly above a hovered
    // one.
    bar.OnMouseMove(0, CPoint(40, 56 + 2 * 22 + 8));
    bar.Draw(canvas.dc());

    CTemplateScroll grid;
    ASSERT_TRUE(grid.Init(CRect(159, 0, 600, 420), &m_owner));
    const struct {
        const wchar_t* caption;
        int w, h;
        COLORREF from, to;
    } tiles[] = {
        {L"Online templates", 320, 240, RGB(0x20, 0x40, 0x70), RGB(0x70, 0xA0, 0xD0)},
        {L"Classic", 160, 90, RGB(0x60, 0x20, 0x20), RGB(0xE0, 0xA0, 0x60)},
        {L"Portrait", 240, 320, RGB(0x20, 0x60, 0x30), RGB(0xA0, 0xE0, 0x90)},
        {L"A caption far too wide for its tile", 320, 240, RGB(0x50, 0x30, 0x60), RGB(0xD0, 0x90, 0xE0)},
        {L"Cinema", 235, 100, RGB(0x10, 0x10, 0x10), RGB(0x90, 0x90, 0x90)},
        {L"Seaside", 160, 90, RGB(0x10, 0x50, 0x80), RGB(0xE0, 0xD0, 0x90)},
        {L"No menu", 0, 0, 0, 0},
    };
    CMapStringToString keys;
    int index = 0;
    for (const auto& t : tiles) {
        auto* tile = new CMenuTemplateItem;
        tile->SetText(0, t.caption);
        const std::wstring key = L"t" + std::to_wstring(index++);
        tile->SetText(1, key.c_str());
        // The key stored as the tile's second text also goes into the map, so the filter below is
        // given the key of every tile.
        keys.SetAt(CString(key.c_str()), L"");
        // A zero width leaves the handle null, for a tile without a picture. The bitmap is freed
        // at the end of each pass, so SetThumbnail must be finished with it when it returns.
        rf::UniqueBitmap picture(t.w ? Gradient(t.w, t.h, t.from, t.to) : nullptr);
        tile->SetThumbnail(canvas.dc(), picture.get());
        grid.AddItem(tile);
    }
    grid.Move(CRect(159, 0, 600, 420));
    grid.FilterByKeys(&keys);
    // Press and release at the same point make a click on tile 1; the move afterwards hovers over
    // tile 2, so the picture has both states beside untouched tiles.
    grid.OnLButtonDown(grid.GetTileRect(1).CenterPoint());
    grid.OnLButtonUp(grid.GetTileRect(1).CenterPoint());
    grid.OnMouseMove(0, grid.GetTileRect(2).CenterPoint());
    grid.Draw(canvas.dc());

    wchar_t path[MAX_PATH];
    // GetEnvironmentVariableW returns 0 when the variable is not set, and the temporary folder is
    // used instead.
    if (!::GetEnvironmentVariableW(L"RF_SCREENSHOT_DIR", path, MAX_PATH)) ::GetTempPathW(MAX_PATH, path);
    ::PathAppendW(path, L"menulibrary.png");
    ASSERT_TRUE(canvas.Save(path));
    printf("screenshot: %ls\n", path);
}

}  // namespace
