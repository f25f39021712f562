// Tooltips: tools added for whole windows and rectangles, texts from strings and the string
// table, updated and removed; delays; a relayed mouse move showing the tip, also with another
// program's window over the host.
#include <afxcmn.h>

#include "AfxCtlTestIds.h"
#include "tests/platform/afx/WindowTestSupport.h"
#include "tests/support/PlantedWindow.h"

#include <gtest/gtest.h>

namespace {

// What the tooltip holds for its tool at index.
struct ToolSeen {
    bool found = false;
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    CRect rect;
    std::wstring text;
};

ToolSeen EnumTool(const CToolTipCtrl& tip, int index) {
    WCHAR text[256] = {};
    TTTOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.lpszText = text;
    ToolSeen seen;
    seen.found = tip.SendMessage(TTM_ENUMTOOLSW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ti)) != 0;
    seen.flags = ti.uFlags;
    seen.hwnd = ti.hwnd;
    seen.id = ti.uId;
    seen.rect = ti.rect;
    seen.text = text;
    return seen;
}

// Puts the cursor back where it was for the program's other tests: a window under a moved cursor
// gets mouse input from it.
class KeptCursor {
public:
    KeptCursor() { ::GetCursorPos(&m_at); }
    ~KeptCursor() { ::SetCursorPos(m_at.x, m_at.y); }
    KeptCursor(const KeptCursor&) = delete;
    KeptCursor& operator=(const KeptCursor&) = delete;

private:
    POINT m_at = {};
};

class ToolTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.CreateHost(WS_POPUP | WS_VISIBLE));
        host.MoveWindow(0, 0, 300, 200);
        ASSERT_TRUE(button.Create(L"Burn", WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 20, 120, 60), &host, 51));
    }

    // A mouse move over the button as the host's loop relays it, with the real cursor there: the
    // tip checks the cursor and the window under it when its show timer fires.
    MSG MoveOverTheButton() {
        CPoint inside(50, 20);
        CPoint screen = inside;
        button.ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
        MSG move = {button.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y)};
        move.pt = screen;
        move.time = ::GetTickCount();
        return move;
    }

    KeptCursor cursor;
    CHostWnd host;
    CButton button;
};

TEST_F(ToolTipTest, ToolsAreAddedUpdatedAndRemoved) {
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&host, TTS_ALWAYSTIP | TTS_NOPREFIX));
    EXPECT_EQ(host.GetSafeHwnd(), ::GetWindow(tip, GW_OWNER));
    EXPECT_NE(0u, tip.GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_NE(0u, tip.GetStyle() & TTS_NOPREFIX);

    // A whole window: its handle is the tool's id, its parent gets the notifications.
    ASSERT_TRUE(tip.AddTool(&button, L"Burn the disc now"));
    EXPECT_EQ(1, tip.GetToolCount());
    ToolSeen seen = EnumTool(tip, 0);
    ASSERT_TRUE(seen.found);
    EXPECT_NE(0u, seen.flags & TTF_IDISHWND);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(button.GetSafeHwnd()), seen.id);
    EXPECT_EQ(host.GetSafeHwnd(), seen.hwnd);
    EXPECT_EQ(L"Burn the disc now", seen.text);

    tip.UpdateTipText(L"Burning...", &button);
    EXPECT_EQ(L"Burning...", EnumTool(tip, 0).text);
    tip.UpdateTipText(IDS_AFXCTL_TIP2, &button);
    EXPECT_EQ(L"Stop burning", EnumTool(tip, 0).text);

    // A rectangle with an id of its own, text from the string table.
    const CRect area(150, 10, 250, 50);
    ASSERT_TRUE(tip.AddTool(&host, IDS_AFXCTL_TIP, &area, 7));
    EXPECT_EQ(2, tip.GetToolCount());
    seen = EnumTool(tip, 1);
    EXPECT_EQ(0u, seen.flags & TTF_IDISHWND);
    EXPECT_EQ(7u, seen.id);
    EXPECT_EQ(area, seen.rect);
    EXPECT_EQ(L"Burn the disc", seen.text);

    // Removing the window's tool leaves the rectangle.
    tip.DelTool(&button);
    EXPECT_EQ(1, tip.GetToolCount());
    EXPECT_EQ(7u, EnumTool(tip, 0).id);
    tip.DelTool(&host, 7);
    EXPECT_EQ(0, tip.GetToolCount());
    EXPECT_FALSE(tip.AddTool(nullptr, L"no window"));
}

TEST_F(ToolTipTest, WidthAndDelays) {
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&host));
    EXPECT_EQ(-1, tip.SetMaxTipWidth(200));
    EXPECT_EQ(200, tip.SetMaxTipWidth(300));
    tip.SetDelayTime(TTDT_INITIAL, 25);
    EXPECT_EQ(25, tip.GetDelayTime(TTDT_INITIAL));
    tip.SetDelayTime(TTDT_INITIAL, -1);
    EXPECT_EQ(static_cast<int>(::GetDoubleClickTime()), tip.GetDelayTime(TTDT_INITIAL)) << "back to the default";
    // One delay sets all three.
    tip.SetDelayTime(400u);
    EXPECT_EQ(400, tip.GetDelayTime(TTDT_INITIAL));
    EXPECT_EQ(4000, tip.GetDelayTime(TTDT_AUTOPOP));
    EXPECT_EQ(80, tip.GetDelayTime(TTDT_RESHOW));
}

TEST_F(ToolTipTest, ARelayedMouseMoveShowsTheTipUnlessDeactivated) {
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&host, TTS_ALWAYSTIP));
    ASSERT_TRUE(tip.AddTool(&button, L"Burn the disc"));
    tip.SetDelayTime(TTDT_INITIAL, 1);
    MSG move = MoveOverTheButton();

    tip.Activate(FALSE);
    tip.RelayEvent(&move);
    EXPECT_FALSE(PumpUntil([&] { return tip.IsWindowVisible() != FALSE; }, 300)) << "an inactive tooltip stays hidden";

    tip.Activate(TRUE);
    tip.RelayEvent(&move);
    EXPECT_TRUE(PumpUntil([&] { return tip.IsWindowVisible() != FALSE; }));
    CString text;
    tip.GetWindowText(text);
    EXPECT_EQ(L"Burn the disc", W(text));
}

// Windows of other programs (another test program, the demo host) lie on other desktops: one over
// the host's place, even on the same display, changes neither the window under the cursor nor the
// tip.
TEST_F(ToolTipTest, AnotherProgramsWindowOverTheHostLeavesTheTipShowing) {
    if (!rf::test::OnOwnDesktop()) GTEST_SKIP() << "needs a desktop of its own, as CTest gives it";
    CRect area;
    host.GetWindowRect(&area);
    rf::test::PlantedWindow planted(area);
    ASSERT_TRUE(planted.Covering()) << "the other program's window covers the host's place on its desktop";

    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&host, TTS_ALWAYSTIP));
    ASSERT_TRUE(tip.AddTool(&button, L"Burn the disc"));
    tip.SetDelayTime(TTDT_INITIAL, 1);
    MSG move = MoveOverTheButton();
    EXPECT_EQ(button.GetSafeHwnd(), ::WindowFromPoint(move.pt));
    tip.RelayEvent(&move);
    EXPECT_TRUE(PumpUntil([&] { return tip.IsWindowVisible() != FALSE; }));
}

}  // namespace
