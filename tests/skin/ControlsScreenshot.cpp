// Not part of the suite: what the skinned controls look like in the default Skinpack, for a
// person to look at.
//   skincontrols_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes skincontrols.png into RF_SCREENSHOT_DIR, or %TEMP%.
#include "skin/NoButton.h"
#include "skin/NoChkBox.h"
#include "skin/NoEdit.h"
#include "skin/PvButton.h"
#include "skin/PvProgressCtrl.h"

#include "tests/skin/ControlHost.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/skin/Pixels.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The default Skinpack beside the program (tests/skin copies it to Skin\).
std::wstring SkinImage(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    return std::wstring(path) + L"\\Skin\\Common\\" + name;
}

class SkinControlsScreenshot : public rf::test::GdiplusFixture {};

TEST_F(SkinControlsScreenshot, DISABLED_SaveScreenshotOfTheControls) {
    rf::test::ControlHost host(true, 560, 200, 40, 40);
    ASSERT_TRUE(host.GetSafeHwnd());

    // Four windowed buttons: normal, hover, pressed, disabled.
    const wchar_t* captions[] = {L"Normal", L"Hover", L"Pressed", L"Disabled"};
    CPvButton buttons[4];
    for (int i = 0; i < 4; ++i) {
        buttons[i].LoadImage(SkinImage(L"btn_text.png").c_str());
        buttons[i].SetBkColor(RGB(0x1B, 0x1E, 0x24));
        buttons[i].SetText(captions[i]);
        buttons[i].EnableButton(i != 3);
        ASSERT_TRUE(buttons[i].Create(L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                      CRect(12 + i * 134, 12, 134 + i * 134, 38), &host, 100 + i));
    }
    buttons[1].SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    buttons[2].SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));

    // Windowless close buttons in their four frames, check boxes, an edit holder.
    CNoButton close[4];
    for (int i = 0; i < 4; ++i) {
        close[i].SetRect(CRect(12 + i * 24, 56, 12 + i * 24, 56));
        close[i].LoadImage(SkinImage(L"close.png").c_str());
        close[i].SetState(i < 3 ? i : 0);
        close[i].EnableButton(i != 3);
    }
    CNoChkBox boxes[4];
    for (int i = 0; i < 4; ++i) {
        boxes[i].LoadImage(SkinImage(L"checkbox.png").c_str());
        boxes[i].SetRect(CRect(120 + i * 24, 56, 136 + i * 24, 72));
        boxes[i].SetCheck(i >= 2);
        boxes[i].SetState(i % 2);
    }
    CNoEdit edit;
    ASSERT_TRUE(edit.Create(CRect(230, 52, 430, 76), &host, 200));
    edit.SetWindowText(L"Title 1 - renamed");
    edit.Show(TRUE);
    host.paint = [&](CDC& dc) {
        for (auto& button : close) button.Draw(&dc);
        for (auto& box : boxes) box.Draw(&dc);
        edit.Draw(&dc);
    };

    CPvProgressCtrl bar;
    bar.SetImage(CPvProgressCtrl::kBackground, SkinImage(L"progress_bg.png").c_str());
    bar.SetImage(CPvProgressCtrl::kUnit, SkinImage(L"progress_unit.png").c_str());
    ASSERT_TRUE(bar.Create(CRect(12, 96, 446, 120), &host));
    bar.SetPos(60);

    host.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    rf::test::PumpMessages();
    // The bar painted into the host's own DC too, as the generic progress dialog paints it.
    CClientDC dc(&host);
    bar.SetPos(35);
    bar.Draw(&dc, CPoint(12, 136));
    bar.SetPos(60);
    rf::test::SaveClientPng(host.GetSafeHwnd(), L"skincontrols.png");
}

}  // namespace
