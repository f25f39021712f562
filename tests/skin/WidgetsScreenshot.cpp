// Not part of the suite: the sliders, the bitmap container and an open owner-drawn menu, drawn
// from the default Skinpack, for a person to look at.
//   skinwidgets_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes skinwidgets.png into RF_SCREENSHOT_DIR, or %TEMP%.
#include "skin/GMenu.h"
#include "skin/NoSlider.h"
#include "skin/PvSlider.h"
#include "skin/WinContainer.h"

#include "tests/skin/ControlHost.h"
#include "tests/skin/Pixels.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The default Skinpack beside the program (tests/skin copies it to Skin\).
std::wstring SkinImage(const wchar_t* name) {
    // The picture is looked for from the program's own folder, so the current directory does not
    // matter.
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    return std::wstring(path) + L"\\Skin\\Common\\" + name;
}

// The screen's pixels in rect, as a PNG.
void SaveScreenPng(const CRect& rect, const wchar_t* name) {
    const int w = rect.Width(), h = rect.Height();
    // The DC of the whole screen, not of one window: the open menu is a window of its own and
    // would be missing from a copy of the host.
    HDC screen = ::GetDC(nullptr);
    rf::test::Canvas shot(w, h, {});
    ::BitBlt(shot.dc(), 0, 0, w, h, screen, rect.left, rect.top, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    std::vector<DWORD> pixels = shot.Pixels();
    // Sets full alpha, as the screen copy leaves none that a PNG viewer could use.
    for (DWORD& pixel : pixels) pixel |= 0xFF000000;

    wchar_t path[MAX_PATH];
    if (!::GetEnvironmentVariableW(L"RF_SCREENSHOT_DIR", path, MAX_PATH)) ::GetTempPathW(MAX_PATH, path);
    ::PathAppendW(path, name);
    ASSERT_TRUE(rf::test::WritePngPixels(path, w, h, pixels));
    printf("screenshot: %ls\n", path);
}

// The state the test and the timer callback share. It lives on the test's stack, so the timer must
// be stopped before it goes.
struct Shot {
    CRect area;
    int ticks = 0;
    bool saved = false;
};
// A timer procedure has no parameter for user data, so it finds the shot here. Set before the
// timer starts and cleared after it is killed.
Shot* g_shot = nullptr;

// Once the menu is open, selects its first item with the arrow key, then saves the picture.
void CALLBACK TakeShot(HWND, UINT, UINT_PTR, DWORD) {
    Shot& s = *g_shot;
    ++s.ticks;
    // At 30 ms a tick, the key goes out after about 150 ms and the picture is taken after about
    // 300, which gives the menu time to open and redraw. Past 100 ticks, about 3 seconds, the menu
    // is closed in any case so that the test cannot hang.
    if (s.ticks == 5) {
        // #32768 is the window class Windows uses for menus.
        if (HWND popup = ::FindWindowW(L"#32768", nullptr)) ::PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
    } else if (s.ticks == 10) {
        SaveScreenPng(s.area, L"skinwidgets.png");
        s.saved = true;
        ::EndMenu();
    } else if (s.ticks > 100) {
        ::EndMenu();
    }
}

class SkinWidgetsScreenshot : public rf::test::GdiplusFixture {};

TEST_F(SkinWidgetsScreenshot, DISABLED_SaveScreenshotOfTheWidgets) {
    rf::test::ControlHost host(true, 470, 240, 40, 40);
    ASSERT_TRUE(host.GetSafeHwnd());
    rf::test::ScratchFolder scratch;
    ASSERT_TRUE(rf::test::WriteStrip(scratch / L"mark.png", 5, 8, {RGB(0xF0, 0xA0, 0x30)}));
    ASSERT_TRUE(rf::test::WriteStrip(scratch / L"current.png", 5, 8, {RGB(0x40, 0xE0, 0xF0)}));

    // The seek slider of the playback bar: groove, fill, chapter marks, the current mark, thumb.
    CNoSlider seek;
    seek.SetRect(CNoSlider::kSliderRect, CRect(12, 20, 446, 52));
    seek.SetRect(CNoSlider::kTrackRect, CRect(12, 28, 446, 52));
    seek.LoadImage(CNoSlider::kBackground, SkinImage(L"progress_bg.png").c_str());
    seek.LoadImage(CNoSlider::kFill, SkinImage(L"progress_unit.png").c_str());
    seek.LoadImage(CNoSlider::kMark, (scratch / L"mark.png").c_str());
    seek.LoadImage(CNoSlider::kCurrentMark, (scratch / L"current.png").c_str());
    seek.SetImageOffset(CNoSlider::kMark, 9);
    seek.LoadImage(CNoSlider::kThumb, SkinImage(L"Default_Slider_Thumb_H.png").c_str());
    seek.SetImageOffset(CNoSlider::kThumb, 20);
    // The marks are created on the heap and handed to the slider; this code keeps no pointer to
    // them.
    for (int pos : {60, 150, 300}) {
        auto* mark = new CFlagObj;
        mark->SetPos(pos);
        seek.AddMark(mark);
    }
    seek.SetCurrentMark(220);
    seek.SetPos(260);
    // 12 is the slider's left edge and 260 its position, so the point lies on the thumb.
    seek.OnMouseMove(0, CPoint(12 + 260, 36));   // hovered
    // This slider is drawn by the host's paint callback, while the volume slider below is created
    // as a child window.
    host.paint = [&](CDC& dc) { seek.Draw(&dc); };

    CPvSlider volume;
    volume.LoadImage(CPvSlider::kBackground, SkinImage(L"progress_bg.png").c_str());
    volume.LoadImage(CPvSlider::kFill, SkinImage(L"progress_unit.png").c_str());
    volume.LoadImage(CPvSlider::kThumb, SkinImage(L"Default_Slider_Thumb_H.png").c_str());
    volume.SetTooltipText(L"Volume");
    ASSERT_TRUE(volume.Create(CRect(12, 72, 212, 88), &host, 1256));
    volume.SetPos(120);

    // A 4:3 picture in a wider container: bars of the background colour left and right.
    std::vector<DWORD> picture(400 * 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            picture[static_cast<size_t>(y) * 400 + x] =
                0xFF000000 | ((x * 255 / 399) << 16) | ((y * 255 / 299) << 8) | 0x80;
    rf::UniqueBitmap bitmap(rf::test::MakeSection32(400, 300, picture));
    // The container is 220 x 150; a 4:3 picture of the full height is 200 wide, which leaves a bar
    // of 10 pixels on each side.
    CWinContainer preview(nullptr, L"DisplayWindow", &host, CRect(232, 72, 452, 222), 11722);
    preview.SetBkColor(RGB(0x33, 0x33, 0x33));
    ASSERT_TRUE(preview.SetBitmap(bitmap.get()));
    preview.Show(TRUE);

    // Everything is painted before the menu opens, as the picture is taken from the screen.
    host.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    rf::test::PumpMessages();

    CGMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 101, L"Apply to this page");
    menu.AppendMenu(MF_STRING | MF_CHECKED, 102, L"Apply to all pages");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 103, L"Remove template");
    const HMENU sub = ::CreatePopupMenu();
    ::AppendMenuW(sub, MF_STRING, 201, L"Left");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Align");
    // Comes after the items have been appended, so that it finds them all in the menu.
    menu.MakeOwnerDraw(0);

    CRect area;
    host.GetWindowRect(&area);
    // Takes in 40 pixels below and to the right, where the menu may reach beyond the host.
    area.bottom += 40;
    area.right += 40;
    Shot shot{area};
    g_shot = &shot;
    // Without a window Windows chooses the timer's id, so the returned value is the one to kill.
    // The menu's own message loop dispatches the timer while the next call blocks.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, &TakeShot);
    CRect client;
    host.GetClientRect(&client);
    host.ClientToScreen(&client);
    // Returns once the callback ends the menu. With TPM_RETURNCMD a choice would be the return
    // value and not a command sent to the host.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, client.left + 24, client.top + 108, &host);
    ::KillTimer(nullptr, timer);
    g_shot = nullptr;
    EXPECT_TRUE(shot.saved);
}

}  // namespace
