// The unwired volume bar and the pop-up's slider placed on a window of their own, over the Vista
// mixer's stand-in (levels of 0 to 21): positions from the master volume, presses and drags that
// set it, the notices to the parent and the fill drawn in whole steps.
#include "audio/GVolCtrl.h"
#include "audio/GVolumeAdjust.h"

#include "platform/base/Unique.h"
#include "skin/BitmapUtils.h"
#include "tests/audio/VolumeFixture.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rf::test::PumpMessages;
using rf::test::ScreenPixel;
using rf::test::VistaAudioScene;
using Calls = std::vector<std::string>;

constexpr UINT kBarId = 4711;
constexpr COLORREF kBack = RGB(0x20, 0x20, 0x20);
constexpr COLORREF kLevel = RGB(0x30, 0x90, 0xE0);

// The WORD casts keep a negative coordinate as its 16-bit pattern, so -40 travels as 0xFFD8 and
// comes back as -40 only where the receiver reads the half as signed. The drag above the bar
// depends on this.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

class VolCtrlTest : public rf::test::VolumeTest {
protected:
    void SetUp() override {
        VolumeTest::SetUp();
        // Each picture is 100 x 100 so that the same pair covers the 20 x 100 and the 100 x 20
        // bar. Two plain colours let one pixel tell which picture was drawn there.
        m_back.reset(CreateSolidBitmap(kBack, 100, 100));
        m_fill.reset(CreateSolidBitmap(kLevel, 100, 100));
    }
    void TearDown() override {
        // The bar's window goes while the mixer still exists, since the base class destroys the
        // singleton next. After a test that has already destroyed the bar, this finds no window
        // and does nothing.
        m_bar.DestroyWindow();
        VolumeTest::TearDown();
    }

    // A 20 x 100 vertical bar (or 100 x 20 horizontal) of 0 to 100 in 20 steps at (10, 10).
    void Make(bool vertical = true) {
        const int w = vertical ? 20 : 100, h = vertical ? 100 : 20;
        // A failed ASSERT_TRUE leaves only this helper, not the calling test, which would then run
        // on without a bar.
        ASSERT_TRUE(m_bar.Create(CWnd::FromHandle(m_parent), L"volume", WS_VISIBLE, 0, kBarId, vertical ? 0 : 1,
                                 POINT{10, 10}, m_back.get(), m_fill.get(), w, h, w, h, 100, 20));
        // Creating the bar reads the volume and the mute and writes the mute back, so the mixer's
        // log is emptied after it. The parent's log is emptied only after pumping, or messages
        // still queued from the creation would land in the test's own log.
        VistaAudioScene::ClearLog();
        PumpMessages();
        m_parent.ClearLog();
    }
    // The bar's notices to the parent, in order: message, wParam and whether lParam is the bar.
    std::vector<std::string> Notices() const {
        // A wrong lParam is marked in the text instead of being filtered out, so a notice from
        // another window fails the comparison visibly. A thumb track reads "V5,0"; a WM_COMMAND
        // from the bar with code 8 reads "C4711,8".
        std::vector<std::string> out;
        for (const auto& r : m_parent.Log()) {
            if (r.message != WM_VSCROLL && r.message != WM_HSCROLL && r.message != WM_COMMAND) continue;
            const char* name = r.message == WM_VSCROLL ? "V" : r.message == WM_HSCROLL ? "H" : "C";
            out.push_back(std::string(name) + std::to_string(LOWORD(r.wParam)) + "," +
                          std::to_string(HIWORD(r.wParam)) +
                          (reinterpret_cast<HWND>(r.lParam) == m_bar.GetSafeHwnd() ? "" : " (lParam?)"));
        }
        return out;
    }

    // Members are destroyed in reverse order: the bar first, then the bitmaps it was given, then
    // its parent window.
    rf::test::TestWindow m_parent{200, 200, true};
    rf::UniqueBitmap m_back, m_fill;
    CGVolCtrl m_bar;
};

TEST_F(VolCtrlTest, TakesThePositionFromTheMasterVolumeAndWritesTheMuteBack) {
    AddSpeakers(5, 1);
    VistaAudioScene::ClearLog();
    ASSERT_TRUE(m_bar.Create(CWnd::FromHandle(m_parent), L"volume", WS_VISIBLE, 0, kBarId, 0, POINT{10, 10},
                             m_back.get(), m_fill.get(), 20, 100, 20, 100, 100, 20));
    // 5 / 21 of 100, truncated.
    EXPECT_EQ(23, m_bar.GetPos());
    // The fill point follows the exact position, 100 - 23 = 77, and is not rounded to the 5-pixel
    // steps used for drawing.
    EXPECT_EQ(CPoint(0, 77), m_bar.GetFillPoint());
    int low = -1, high = -1;
    m_bar.GetRange(&low, &high);
    EXPECT_EQ(0, low);
    EXPECT_EQ(100, high);
    // 18 reads the volume, 23 reads the mute and 22 writes it. 17, the volume write, is in the
    // filter so that an unwanted one would show up here.
    EXPECT_EQ((Calls{"18(spk,*)", "23(spk,*)", "22(spk,1)"}), VistaAudioScene::CallsOf({17, 18, 22, 23}));
    EXPECT_EQ(CRect(10, 10, 30, 110), rf::test::PlaceInParent(m_bar));
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN),
              m_bar.GetStyle() & (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
    EXPECT_EQ(kBarId, static_cast<UINT>(m_bar.GetDlgCtrlID()));
}

TEST_F(VolCtrlTest, APressSetsTheVolumeUnderTheMouse) {
    // A vertical bar counts up from its foot (100 - y), a horizontal one from its left (x). The
    // last row or column inside therefore gives 1 or 99, not the end of the range.
    const struct {
        const char* what;
        bool vertical;
        POINT press;
        int position;
    } cases[] = {
        {"vertical, top", true, {10, 0}, 100},
        {"vertical, middle", true, {10, 50}, 50},
        {"vertical, a quarter up", true, {3, 75}, 25},
        {"vertical, bottom row", true, {10, 99}, 1},
        {"horizontal, left", false, {0, 10}, 0},
        {"horizontal, 30 in", false, {30, 10}, 30},
        {"horizontal, right column", false, {99, 5}, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_scene.Reset();
        AddSpeakers(0);
        Make(c.vertical);
        ::SendMessageW(m_bar, WM_LBUTTONDOWN, MK_LBUTTON, At(c.press.x, c.press.y));
        ::SendMessageW(m_bar, WM_LBUTTONUP, 0, At(c.press.x, c.press.y));
        EXPECT_EQ(c.position, m_bar.GetPos());
        // The level is truncated: position 50 gives 10.5 and so 10, position 1 gives 0.21 and so
        // 0.
        const int level = static_cast<int>(c.position / 100.0 * 21);
        // Exactly one write is expected: the release adds none, and a press at position 0 still
        // writes although the level is already 0.
        EXPECT_EQ(Calls{"17(spk," + std::to_string(level) + ")"}, VistaAudioScene::Calls());
        // Bar and mixer both go before the next case resets the scene, because the mixer puts its
        // lines back through the library as it is destroyed.
        m_bar.DestroyWindow();
        DestroyMixerSingleton();
    }
}

TEST_F(VolCtrlTest, PressAndReleaseTellTheParentAsAScrollBarWould) {
    AddSpeakers(10);
    Make();
    ::PostMessageW(m_bar, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 50));
    PumpMessages();
    EXPECT_EQ(m_bar.GetSafeHwnd(), ::GetCapture());
    ::PostMessageW(m_bar, WM_LBUTTONUP, 0, At(10, 50));
    PumpMessages();
    EXPECT_EQ(nullptr, ::GetCapture());
    const std::string id = std::to_string(kBarId);
    // 5 is SB_THUMBTRACK and 8 SB_ENDSCROLL. The high word stays 0 even at position 50, so the
    // notice itself does not carry the position.
    EXPECT_EQ((std::vector<std::string>{"V5,0", "V8,0", "C" + id + ",8"}), Notices());
}

TEST_F(VolCtrlTest, DraggingWithTheButtonDownFollowsTheMouse) {
    AddSpeakers(10);
    Make();
    ::SendMessageW(m_bar, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 50));
    ::SendMessageW(m_bar, WM_MOUSEMOVE, MK_LBUTTON, At(10, 25));
    EXPECT_EQ(75, m_bar.GetPos());
    EXPECT_EQ(CPoint(0, 25), m_bar.GetFillPoint());
    // Past the end: the end of the range.
    ::SendMessageW(m_bar, WM_MOUSEMOVE, MK_LBUTTON, At(10, -40));
    EXPECT_EQ(100, m_bar.GetPos());
    // A move without the button changes nothing.
    ::SendMessageW(m_bar, WM_MOUSEMOVE, 0, At(10, 90));
    EXPECT_EQ(100, m_bar.GetPos());
    ::SendMessageW(m_bar, WM_LBUTTONUP, 0, At(10, -40));
    // Positions 50, 75 and 100 give levels 10, 15 (from 15.75) and 21. Neither the move without
    // the button nor the release writes again.
    EXPECT_EQ((Calls{"17(spk,10)", "17(spk,15)", "17(spk,21)"}), VistaAudioScene::Calls());
    PumpMessages();
    const std::string id = std::to_string(kBarId);
    EXPECT_EQ((std::vector<std::string>{"V5,0", "V5,0", "V5,0", "V8,0", "C" + id + ",8"}), Notices());
}

TEST_F(VolCtrlTest, TheFillShowsThePositionInWholeSteps) {
    AddSpeakers(0);
    Make();
    // 20 steps of 5 pixels over 100: 53 shows 10 steps (from row 50), 55 shows 11 (from row 45).
    const struct {
        int position;
        int firstRow;
    } cases[] = {{53, 50}, {55, 45}, {100, 0}, {4, 100}};
    // Position 4 is 0.8 of a step, so nothing is filled and firstRow is 100, one past the last
    // row. The two guards keep the probes inside the bar when it is full or empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        m_bar.SetPos(c.position);
        if (c.firstRow > 0) {
            EXPECT_COLOUR(kBack, ScreenPixel(m_bar, 5, c.firstRow - 1));
        }
        if (c.firstRow < 100) {
            EXPECT_COLOUR(kLevel, ScreenPixel(m_bar, 5, c.firstRow));
        }
        EXPECT_COLOUR(c.firstRow < 100 ? kLevel : kBack, ScreenPixel(m_bar, 5, 99));
    }
    EXPECT_TRUE(VistaAudioScene::Calls().empty()) << "SetPos writes nothing";
}

TEST_F(VolCtrlTest, CtrlPlusAndMinusStepThePositionAndWriteNothing) {
    AddSpeakers(0);
    Make();
    m_bar.SetPos(40);
    BYTE saved[256] = {};
    ASSERT_TRUE(::GetKeyboardState(saved));
    BYTE keys[256];
    memcpy(keys, saved, sizeof(keys));
    // The high bit, 0x80, marks a key as down in the thread's keyboard table. The keys are sent,
    // not posted, so they are handled before the saved table returns.
    keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
    ASSERT_TRUE(::SetKeyboardState(keys));
    for (UINT key : {VK_ADD, VK_ADD, VK_ADD, VK_SUBTRACT}) ::SendMessageW(m_bar, WM_KEYDOWN, key, 0);
    ::SetKeyboardState(saved);
    ::SendMessageW(m_bar, WM_KEYDOWN, VK_ADD, 0);  // without Ctrl
    // 40 + 3 - 1 = 42; the last key, sent without Ctrl, adds nothing.
    EXPECT_EQ(42, m_bar.GetPos());
    EXPECT_TRUE(VistaAudioScene::Calls().empty());
}

TEST_F(VolCtrlTest, BothControlsTakeOverAnExistingWindowAsAVisibleChild) {
    AddSpeakers(11);
    // Created without WS_VISIBLE, so the visible style checked below can only come from the
    // takeover.
    const HWND plain =
        ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 7, 9, 5, 5, m_parent, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, plain);
    ASSERT_TRUE(m_bar.SubclassBar(plain, 0, m_back.get(), m_fill.get(), 20, 100, 20, 100, 100, 20));
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE), m_bar.GetStyle() & (WS_CHILD | WS_VISIBLE));
    // The window keeps its corner (7, 9) but grows from 5 x 5 to the 20 x 100 passed in.
    EXPECT_EQ(CRect(7, 9, 27, 109), rf::test::PlaceInParent(plain));
    EXPECT_EQ(52, m_bar.GetPos()) << "11 / 21 of 100";

    CGVolumeAdjust slider;
    const HWND other =
        ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 40, 2, 5, 5, m_parent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(slider.SubclassSlider(other, VolumeSliderImages{}));
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE), slider.GetStyle() & (WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(CRect(40, 2, 73, 105), rf::test::PlaceInParent(other));
    // The slider has 20 positions, not 100: 11 / 21 of 20 is 10.47, truncated to 10.
    EXPECT_EQ(10, slider.GetPos());
    slider.SetPosition(POINT{50, 4});
    EXPECT_EQ(CRect(50, 4, 83, 107), rf::test::PlaceInParent(other));
    // The mixer's callbacks, master line only.
    slider.OnVolumeCallback(0, 0, 3, 1.0);
    EXPECT_EQ(10, slider.GetPos());
    slider.OnVolumeCallback(0, 0, 0xFFFF, 0.25);
    EXPECT_EQ(5, slider.GetPos());
    slider.OnMuteCallback(0, 0, 0xFFFF, 1);
    EXPECT_EQ(1, slider.GetCheck());
    // TearDown destroys only m_bar, so this local slider's window is taken down here, while the
    // object still exists.
    slider.DestroyWindow();
}

}  // namespace
