// Not part of the suite: the library view with its folder column open, a topic selected and a
// tile dragged over the topics, in the default Skinpack, for a person to look at.
//   menuview_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes menuview.png (and menuview_closed.png) into RF_SCREENSHOT_DIR, or %TEMP%.
#include "panels/menu/MenuView.h"

#include "core/LangStringTable.h"
#include "platform/base/Unique.h"
#include "tests/panels/menu/LibraryFixture.h"
#include "tests/support/LangFiles.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <cstdio>
#include <string>

namespace {

std::wstring DefaultSkinpack() {
    // The macro gives a path with forward slashes and no drive. The loop turns the slashes round
    // and widens the characters by a plain cast, which holds for ASCII paths only.
    std::wstring path = L"Z:";
    for (const char* p = RF_SKINPACK_DIR; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

std::wstring ShippedLanguage() {
    std::wstring path = DefaultSkinpack();
    // data/Skinpack/ -> data/Language/ENU/
    path.resize(path.size() - std::wstring(L"Skinpack\\").size());
    return path + L"Language\\ENU\\";
}

std::wstring ShotPath(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    if (!::GetEnvironmentVariableW(L"RF_SCREENSHOT_DIR", path, MAX_PATH)) ::GetTempPathW(MAX_PATH, path);
    ::PathAppendW(path, name);
    return path;
}

// Returns a bitmap the caller has to delete. The pixels are written straight into the section's
// memory, as rows of width DWORDs without padding.
HBITMAP Gradient(int width, int height, COLORREF from, COLORREF to) {
    HBITMAP picture = rf::test::MakePicture(width, height, from);
    BITMAP info = {};
    ::GetObjectW(picture, sizeof(info), &info);
    auto* bits = static_cast<DWORD*>(info.bmBits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The blend runs along the diagonal: for 320 x 240 the pixel (160, 120) gives 280 *
            // 255 / 560 = 127, about half of each colour, and the last corner gives 254.
            const int t = (x + y) * 255 / (width + height);
            auto mix = [t](int a, int b) { return (a * (255 - t) + b * t) / 255; };
            // Red goes into the high byte here, whereas a COLORREF keeps it in the low one, so the
            // channels are taken apart and packed anew.
            bits[y * width + x] = (mix(GetRValue(from), GetRValue(to)) << 16) |
                                  (mix(GetGValue(from), GetGValue(to)) << 8) | mix(GetBValue(from), GetBValue(to));
        }
    return picture;
}

class MenuViewScreenshot : public rf::test::LibraryTest {};

TEST_F(MenuViewScreenshot, DISABLED_SaveScreenshotOfTheView) {
    UseSkinFolder(DefaultSkinpack(), L"MenuViewShot");
    m_texts = std::make_unique<CLangStringTable>(ShippedLanguage().c_str(), 0);
    g_pLangStringTable = m_texts.get();
    MakeWindows();
    {
        // The view lives in a block of its own because destroying it writes its lists to the
        // registry; the keys deleted after the block would otherwise come back.
        CMenuView view;
        ASSERT_TRUE(view.InitMenuView(&m_page, L"library", WS_CHILD | WS_VISIBLE, 0, CRect(0, 0, 600, 420), 0));
        rf::test::Canvas canvas(600, 420, RGB(0, 0, 0));
        const struct {
            const wchar_t* caption;
            int w, h;
            COLORREF from, to;
        } tiles[] = {
            {L"Online templates", 320, 240, RGB(0x20, 0x40, 0x70), RGB(0x70, 0xA0, 0xD0)},
            {L"Classic", 160, 90, RGB(0x60, 0x20, 0x20), RGB(0xE0, 0xA0, 0x60)},
            {L"Portrait", 240, 320, RGB(0x20, 0x60, 0x30), RGB(0xA0, 0xE0, 0x90)},
            {L"Garden", 320, 240, RGB(0x50, 0x30, 0x60), RGB(0xD0, 0x90, 0xE0)},
            {L"Cinema", 235, 100, RGB(0x10, 0x10, 0x10), RGB(0x90, 0x90, 0x90)},
            {L"Seaside", 160, 90, RGB(0x10, 0x50, 0x80), RGB(0xE0, 0xD0, 0x90)},
            {L"Winter", 320, 240, RGB(0x80, 0x90, 0xB0), RGB(0xF0, 0xF0, 0xFF)},
            {L"No menu", 0, 0, 0, 0},
        };
        int index = 0;
        for (const auto& t : tiles) {
            auto* tile = new CMenuTemplateItem;
            tile->SetText(0, t.caption);
            // The first tile and the one without a picture get an empty key; those between become
            // t1 to t6 by their place in the table.
            const std::wstring key = index == 0 || t.w == 0 ? L"" : L"t" + std::to_wstring(index);
            ++index;
            tile->SetText(1, key.c_str());
            // Owns the gradient for this one pass. The last entry has no width, so its thumbnail
            // is set from a null bitmap.
            rf::UniqueBitmap picture(t.w ? Gradient(t.w, t.h, t.from, t.to) : nullptr);
            tile->SetThumbnail(canvas.dc(), picture.get());
            view.AddTemplate(tile);
            view.AddToAllTemplates(key.c_str());
        }
        for (const wchar_t* name : {L"Weddings", L"Holidays", L"Birthdays", L"Travel", L"Family"}) {
            auto* topic = new CMtItem;
            topic->SetText(0, name);
            topic->SetText(1, name);
            // The topics share the keys t1 to t3, so whichever one is selected, the grid narrows
            // to the same templates.
            for (int k = 1; k <= 3; ++k) topic->AddTemplateKey((L"t" + std::to_wstring(k)).c_str());
            ASSERT_TRUE(view.AddTopic(topic));
        }
        view.SelectTopic(-1);
        view.Render(canvas.dc());
        ASSERT_TRUE(canvas.Save(ShotPath(L"menuview_closed.png")));

        view.ToggleFolderBar(TRUE);
        view.SelectTopic(1);
        const HWND hwnd = view.GetSafeHwnd();
        // Asked for after the toggle and the selection, since both move the tiles. The drag then
        // goes to y = 56 + 44 + 11 = 111, the middle of topic row 2.
        const CPoint tile = view.GetGrid().GetTileRect(2).CenterPoint();
        ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(154, 210));
        ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(tile.x, tile.y));
        ::SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 56 + 22 * 2 + 11));
        // Painted while the button is still down, or the dragged tile would be missing. The
        // release that follows lies outside the column, so nothing is filed in a topic.
        view.Render(canvas.dc());
        ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(300, 400));
        const std::wstring path = ShotPath(L"menuview.png");
        ASSERT_TRUE(canvas.Save(path));
        printf("screenshot: %ls\n", path.c_str());
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\MenuViewShot");
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\MenuViewShot");
}

}  // namespace
