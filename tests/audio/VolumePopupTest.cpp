// The volume pop-up run modally over the Vista mixer's stand-in, driven by posted mouse and key
// messages while it is up (ModalAnswer's look), and its placement as a function of the cursor and
// the taskbar (Xvfb has no taskbar). The stand-in keeps levels of 0 to 21, so a volume is k / 21:
// level 11 (0.524) is position 10 of 20, level 10 (0.476) position 9.
#include "audio/GVolumeControl.h"

#include "tests/audio/VolumeFixture.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using rf::test::FillColour;
using rf::test::ModalAnswer;
using rf::test::PumpUntil;
using rf::test::ScreenPixel;
using rf::test::ThumbColour;
using rf::test::VistaAudioScene;
using Calls = std::vector<std::string>;

LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

class VolumePopupTest : public rf::test::VolumeTest {
protected:
    void SetUp() override {
        VolumeTest::SetUp();
        m_layout = MakeImageLayout();
        rf::test::EndLayerDialogsToo(m_answer);
    }

    // Runs the pop-up; look sees the slider while it is up, with the log of the opening cleared
    // (the opening's volume and mute calls are in m_opening). Ends with IDCANCEL unless look ended it.
    INT_PTR Run(const std::function<void(CGVolumeControl&, CGVolumeAdjust&)>& look) {
        CGVolumeControl popup(CWnd::FromHandle(m_owner), m_layout.get());
        m_answer.EndWith(IDCANCEL, [&](HWND) {
            MoveCursorAway(popup);
            m_opening = VistaAudioScene::CallsOf({17, 18, 22, 23});
            VistaAudioScene::ClearLog();
            look(popup, popup.Slider());
        });
        return popup.DoModal();
    }

    // The pop-up opens with its thumb under the real cursor: the cursor goes to the screen corner
    // farthest from it, so that only the test's own messages move the thumb.
    static void MoveCursorAway(CWnd& popup) {
        CRect r;
        popup.GetWindowRect(&r);
        const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
        ::SetCursorPos(r.left > w / 2 ? 0 : w - 1, r.top > h / 2 ? 0 : h - 1);
        rf::test::PumpMessages();
    }
    static void Click(HWND wnd, int x, int y) {
        ::PostMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        ::PostMessageW(wnd, WM_LBUTTONUP, 0, At(x, y));
    }
    // Handles what was posted, and what that posted in turn.
    static void Drain() { rf::test::PumpMessages(); }

    ModalAnswer m_answer;
    rf::test::TestWindow m_owner{400, 300, false};
    std::unique_ptr<CSkinplan> m_layout;
    Calls m_opening;
};

TEST_F(VolumePopupTest, OpensAtTheMasterVolumeAndShowsTheLevelFromTheFoot) {
    const struct {
        const char* what;
        int level;       // of the stand-in, 0 to 21
        int position;
        int thumbTop;
        int fillTop;     // first row of the fill shown; 78 = none
    } cases[] = {
        {"0.524: position 10, level 25 of 50", 11, 10, 38, 42},
        {"0.476: truncated to 9, level 22", 10, 9, 41, 46},
        {"silent", 0, 0, 71, 78},
        {"full", 21, 20, 6, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_scene.Reset();
        AddSpeakers(c.level);
        Run([&](CGVolumeControl& popup, CGVolumeAdjust& slider) {
            EXPECT_EQ(c.position, popup.GetPos());
            EXPECT_EQ(CRect(6, c.thumbTop, 26, c.thumbTop + 7), slider.GetThumbRect());
            EXPECT_EQ(CRect(0, 0, 33, 103), rf::test::PlaceInParent(slider));
            CRect window;
            popup.GetWindowRect(&window);
            EXPECT_EQ(CSize(33, 103), window.Size());
            // The fill's rows from the one the level reveals, at x 12 to 21; the panel elsewhere.
            const HWND wnd = slider.GetSafeHwnd();
            if (c.fillTop > 6) {
                EXPECT_COLOUR(rf::test::kPanel, ScreenPixel(wnd, 15, c.fillTop - 1));
            }
            if (c.fillTop < 78) {
                const int source = c.fillTop - 6;
                EXPECT_COLOUR(FillColour(source), ScreenPixel(wnd, 15, c.fillTop));
                EXPECT_COLOUR(FillColour(source), ScreenPixel(wnd, 12, c.fillTop));
                EXPECT_COLOUR(FillColour(source), ScreenPixel(wnd, 21, c.fillTop));
                EXPECT_COLOUR(FillColour(71), ScreenPixel(wnd, 15, 77));
                EXPECT_COLOUR(rf::test::kPanel, ScreenPixel(wnd, 11, 60));
                EXPECT_COLOUR(rf::test::kPanel, ScreenPixel(wnd, 22, 60));
            }
            EXPECT_COLOUR(rf::test::kPanel, ScreenPixel(wnd, 15, 78));
            // The thumb's frame, blended: its clear middle shows what lies below.
            EXPECT_EQ(0, slider.GetThumbFrame());
            EXPECT_COLOUR(ThumbColour(0), ScreenPixel(wnd, 6, c.thumbTop + 3));
            EXPECT_COLOUR(ThumbColour(0), ScreenPixel(wnd, 25, c.thumbTop + 3));
            if (c.thumbTop > 6) {
                EXPECT_COLOUR(rf::test::kPanel, ScreenPixel(wnd, 6, c.thumbTop - 1));
            }
        });
        // The volume read, the mute read and written back as it was.
        EXPECT_EQ((Calls{"18(spk,*)", "23(spk,*)", "22(spk,0)"}), m_opening);
    }
}

TEST_F(VolumePopupTest, OpensWithTheMuteButtonCheckedWhenTheMasterLineIsMuted) {
    AddSpeakers(11, 1);
    Run([&](CGVolumeControl& popup, CGVolumeAdjust&) { EXPECT_EQ(1, popup.GetCheck()); });
    EXPECT_EQ((Calls{"18(spk,*)", "23(spk,*)", "22(spk,1)"}), m_opening);
    EXPECT_EQ(1, m_scene.DeviceMute(0));
}

TEST_F(VolumePopupTest, APressOnTheTrackSnapsTheThumbToAPositionAndSetsThatVolume) {
    // From position 10 (thumb 38 to 45, centre row 41): the thumb's centre goes to the press row,
    // then snaps to the nearest position p, and the volume becomes p / 20.
    const struct {
        const char* what;
        int y;
        int position;
        int thumbTop;
    } cases[] = {
        {"below the thumb", 60, 4, 58},
        {"near the top", 10, 20, 6},
        {"at the foot of the travel", 78, 0, 71},
        {"just above the thumb", 36, 12, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_scene.Reset();
        AddSpeakers(11);
        Run([&](CGVolumeControl&, CGVolumeAdjust& slider) {
            Click(slider.GetSafeHwnd(), 16, c.y);
            Drain();
            EXPECT_EQ(c.position, slider.GetPos());
            EXPECT_EQ(c.thumbTop, slider.GetThumbRect().top);
            EXPECT_EQ(0, slider.GetThumbFrame());
            // SetPlayVol(p / 20.0), which the Vista mixer writes as level p / 20 x 21.
            const int level = static_cast<int>(c.position / 20.0 * 21);
            EXPECT_EQ(Calls{"17(spk," + std::to_string(level) + ")"}, VistaAudioScene::Calls());
            EXPECT_EQ(level, m_scene.DeviceLevel(0));
        });
    }
}

TEST_F(VolumePopupTest, DraggingTheThumbFollowsTheMouseInsideItsTravel) {
    AddSpeakers(11);
    Run([&](CGVolumeControl&, CGVolumeAdjust& slider) {
        const HWND wnd = slider.GetSafeHwnd();
        ::PostMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, At(16, 41));
        Drain();
        EXPECT_EQ(2, slider.GetThumbFrame()) << "pressed";
        // Far below the window: the thumb stops at 71, the volume at 0.
        ::PostMessageW(wnd, WM_MOUSEMOVE, MK_LBUTTON, At(16, 400));
        Drain();
        EXPECT_EQ(0, slider.GetPos());
        EXPECT_EQ(0, m_scene.DeviceLevel(0));
        // Far above it: 6 and full volume; the release leaves the thumb there.
        ::PostMessageW(wnd, WM_MOUSEMOVE, MK_LBUTTON, At(16, -300));
        ::PostMessageW(wnd, WM_LBUTTONUP, 0, At(16, -300));
        Drain();
        EXPECT_EQ(20, slider.GetPos());
        EXPECT_EQ(6, slider.GetThumbRect().top);
        EXPECT_EQ(0, slider.GetThumbFrame());
        EXPECT_EQ((Calls{"17(spk,0)", "17(spk,21)"}), VistaAudioScene::Calls());
        EXPECT_EQ(21, m_scene.DeviceLevel(0));
    });
}

TEST_F(VolumePopupTest, APressOutsideClosesItWithOk) {
    AddSpeakers(11);
    bool hidden = false, sliderHidden = false;
    const INT_PTR result = Run([&](CGVolumeControl& popup, CGVolumeAdjust& slider) {
        ::PostMessageW(slider.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(-20, 120));
        hidden = PumpUntil([&] { return !popup.IsWindowVisible(); });
        sliderHidden = !slider.IsWindowVisible();
    });
    EXPECT_TRUE(hidden) << "WM_VOLUMEPOPUP_CLOSE did not end it";
    EXPECT_TRUE(sliderHidden) << "the slider hides itself";
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(VistaAudioScene::Calls().empty()) << "a press outside changes nothing";
}

TEST_F(VolumePopupTest, TheMuteButtonTogglesTheMasterMuteAndTellsTheOwner) {
    AddSpeakers(11, 0);
    Run([&](CGVolumeControl& popup, CGVolumeAdjust& slider) {
        const HWND button = ::GetDlgItem(slider.GetSafeHwnd(), CGVolumeAdjust::kMuteButtonId);
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(CRect(5, 82, 28, 100), rf::test::PlaceInParent(button));
        m_owner.ClearLog();
        Click(button, 5, 5);
        Drain();
        EXPECT_EQ(1, m_scene.DeviceMute(0));
        EXPECT_EQ(1, popup.GetCheck());
        Click(button, 5, 5);
        Drain();
        EXPECT_EQ(0, m_scene.DeviceMute(0));
        EXPECT_EQ(0, popup.GetCheck());
    });
    EXPECT_EQ((Calls{"22(spk,1)", "22(spk,0)"}), VistaAudioScene::CallsOf({22}));
    std::vector<std::pair<WPARAM, LPARAM>> told;
    for (const auto& r : m_owner.Log())
        if (r.message == WM_VOLUMEPOPUP_MUTE) told.emplace_back(r.wParam, r.lParam);
    EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{1, 0}, {0, 0}}), told);
}

TEST_F(VolumePopupTest, CtrlPlusAndMinusMoveOnlyTheThumbAndCtrlBackspaceMutes) {
    AddSpeakers(11, 0);
    BYTE saved[256] = {};
    ASSERT_TRUE(::GetKeyboardState(saved));
    Run([&](CGVolumeControl&, CGVolumeAdjust& slider) {
        const HWND wnd = slider.GetSafeHwnd();
        BYTE keys[256];
        memcpy(keys, saved, sizeof(keys));
        // Without Ctrl the keys do nothing.
        ::PostMessageW(wnd, WM_KEYDOWN, VK_ADD, 0);
        Drain();
        EXPECT_EQ(10, slider.GetPos());
        keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
        ASSERT_TRUE(::SetKeyboardState(keys));
        for (UINT key : {VK_ADD, VK_ADD, VK_SUBTRACT, VK_ADD}) ::PostMessageW(wnd, WM_KEYDOWN, key, 0);
        Drain();
        EXPECT_EQ(12, slider.GetPos());
        EXPECT_EQ(32, slider.GetThumbRect().top);
        EXPECT_TRUE(VistaAudioScene::Calls().empty()) << "the volume stays as it was";
        ::PostMessageW(wnd, WM_KEYDOWN, VK_BACK, 0);
        Drain();
        EXPECT_EQ(1, m_scene.DeviceMute(0));
        EXPECT_EQ(1, slider.GetCheck());
        ::SetKeyboardState(saved);
    });
    ::SetKeyboardState(saved);
}

TEST_F(VolumePopupTest, WithoutADeviceItShowsSilenceAndAnUncheckedButton) {
    // No playback device: the mixer answers its failure values and writes nothing.
    Run([&](CGVolumeControl& popup, CGVolumeAdjust& slider) {
        EXPECT_EQ(0, popup.GetPos());
        EXPECT_EQ(0, popup.GetCheck());
        Click(slider.GetSafeHwnd(), 16, 20);
        Drain();
    });
    EXPECT_TRUE(VistaAudioScene::CallsOf({17, 22}).empty());
}

// The placement: the thumb's centre (16, 41 at position 10) under the cursor, lowered by the
// owner's frame, then kept clear of a visible taskbar and on the 1024 x 768 screen.
TEST(VolumePopupPlacement, PutsTheThumbUnderTheCursorClearOfTheTaskbar) {
    const SIZE screen = {1024, 768}, popup = {33, 103};
    const POINT centre = {16, 41};
    const TaskbarPlace none;
    auto bar = [](UINT edge, RECT rect, BOOL autoHide = FALSE) {
        TaskbarPlace place;
        place.present = TRUE;
        place.autoHide = autoHide;
        place.edge = edge;
        place.rect = rect;
        return place;
    };
    const TaskbarPlace bottom = bar(ABE_BOTTOM, {0, 728, 1024, 768});
    const struct {
        const char* what;
        POINT cursor;
        int frame;
        TaskbarPlace taskbar;
        POINT want;
    } cases[] = {
        {"mid-screen", {500, 300}, 0, none, {484, 259}},
        {"lowered by the owner's frame", {500, 300}, 30, none, {484, 289}},
        {"near the foot, taskbar at the bottom: the bottom edge at its top", {500, 760}, 0, bottom, {484, 625}},
        {"an auto-hiding taskbar leaves the whole height", {500, 760}, 0,
         bar(ABE_BOTTOM, {0, 728, 1024, 768}, TRUE), {484, 665}},
        {"no taskbar: the screen's foot", {500, 760}, 0, none, {484, 665}},
        {"taskbar on the left: right of it", {10, 300}, 0, bar(ABE_LEFT, {0, 0, 60, 768}), {60, 259}},
        {"taskbar on the top: nothing changes", {500, 300}, 0, bar(ABE_TOP, {0, 0, 1024, 40}), {484, 259}},
        {"near the top: never above 0", {500, 10}, 0, none, {484, 0}},
        {"taskbar on the right: left of it", {1000, 300}, 0, bar(ABE_RIGHT, {964, 0, 1024, 768}), {931, 259}},
        {"at the right edge: on the screen", {1020, 300}, 0, none, {991, 259}},
        {"at the left edge: on the screen", {5, 300}, 0, none, {0, 259}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const POINT p = PlaceVolumePopup(c.cursor, centre, c.frame, screen, popup, c.taskbar);
        EXPECT_EQ(c.want.x, p.x);
        EXPECT_EQ(c.want.y, p.y);
    }
}

// Not in the suite: the pop-up in the shipped skin at three levels, muted in the last.
//   volume_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes volume_popup_<level>.png (see SaveWindowPng in tests/skin/SkinScreen.h).
TEST_F(VolumePopupTest, DISABLED_Screenshot) {
    const std::wstring skin = rf::test::ProgramFolder() + L"Skinpack\\";
    m_layout = std::make_unique<CSkinplan>(skin.c_str(), (skin + L"DefaultStyle.xml").c_str(), nullptr, nullptr);
    ASSERT_NE(nullptr, m_layout->GetViewTag());
    for (int level : {4, 11, 21}) {
        m_scene.Reset();
        AddSpeakers(level, level == 21);
        Run([&](CGVolumeControl& popup, CGVolumeAdjust&) {
            const std::wstring name = L"volume_popup_" + std::to_wstring(level) + L".png";
            EXPECT_TRUE(rf::test::SaveWindowPng(popup.GetSafeHwnd(), true, name.c_str()));
        });
        DestroyMixerSingleton();
    }
}

}  // namespace
