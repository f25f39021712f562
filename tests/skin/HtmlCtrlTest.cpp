// CHtmlCtrl over Wine's WebBrowser control (without its HTML engine: the control and its
// browser window exist, no page completes).
#include "skin/HtmlCtrl.h"

#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The same control with frame styles on its window, to see which ones CreateCtrl strips.
class CFramedHtmlCtrl : public CHtmlCtrl {
public:
    // The frame styles go in before the base call, so a style missing from the finished window was
    // taken off by CHtmlCtrl and was not simply never there.
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override {
        cs.style |= WS_CAPTION;
        cs.dwExStyle |= WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;
        return CHtmlCtrl::PreCreateWindow(cs);
    }
};

class HtmlCtrlTest : public ::testing::Test {
protected:
    // MFC hosts an ActiveX control only after container support is enabled, so this has to run
    // before the first CreateCtrl.
    void SetUp() override { AfxEnableControlContainer(); }
    CWnd* Parent() { return CWnd::FromHandle(m_parent); }

    // The browser's window in the control's client coordinates.
    static CRect BrowserRect(const CWnd& ctrl) {
        CRect r;
        HWND browser = ::GetWindow(ctrl.m_hWnd, GW_CHILD);
        // With no child window the default rectangle comes back, which matches none of the
        // expected ones. Otherwise the screen rectangle is mapped as two points, its corners.
        if (!browser) return r;
        ::GetWindowRect(browser, &r);
        ::MapWindowPoints(nullptr, ctrl.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    // Built before the test body and destroyed after it, so the parent outlives a control that is
    // local to a test.
    rf::test::TestWindow m_parent{400, 300};
};

TEST_F(HtmlCtrlTest, ItIsAHiddenPaneSizedChildWithTheBrowserBorderOutside) {
    CHtmlCtrl ctrl;
    ASSERT_TRUE(ctrl.CreateCtrl(CRect(10, 10, 210, 110), Parent(), TRUE));
    EXPECT_TRUE(ctrl.IsKindOf(RUNTIME_CLASS(CHtmlView)));
    EXPECT_EQ(AFX_IDW_PANE_FIRST, ctrl.GetDlgCtrlID());
    EXPECT_FALSE(ctrl.GetStyle() & WS_VISIBLE) << "its owner shows it";
    CRect window;
    ctrl.GetWindowRect(&window);
    Parent()->ScreenToClient(&window);
    EXPECT_EQ(CRect(10, 10, 210, 110), window);
    // The control's client area is 200 x 100. The browser starts 2 pixels up and left and is 4
    // larger each way, so its border falls outside on all four sides and is clipped.
    EXPECT_EQ(CRect(-2, -2, 202, 102), BrowserRect(ctrl)) << "at (-2, -2), 204 x 104";
    EXPECT_EQ(-2, ctrl.GetLeft());
    EXPECT_EQ(204, ctrl.GetWidth());
    EXPECT_EQ(104, ctrl.GetHeight());
    EXPECT_FALSE(ctrl.GetRegisterAsDropTarget());

    // Moved with the room, the border stays outside.
    ctrl.MoveWindow(0, 0, 300, 120);
    EXPECT_EQ(CRect(-2, -2, 302, 122), BrowserRect(ctrl));
}

TEST_F(HtmlCtrlTest, NoBorderStripsTheFrameStylesOnly) {
    const DWORD frameExStyles = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;
    // Pins the mask itself: 0x1 + 0x100 + 0x200 + 0x20000.
    ASSERT_EQ(0x20301u, frameExStyles);
    // The FALSE pass is the counter-check: it proves the added styles do reach the window, so
    // their absence in the TRUE pass means something.
    for (const BOOL noBorder : {TRUE, FALSE}) {
        CFramedHtmlCtrl ctrl;
        ASSERT_TRUE(ctrl.CreateCtrl(CRect(0, 0, 120, 80), Parent(), noBorder));
        EXPECT_EQ(noBorder ? 0u : frameExStyles, ctrl.GetExStyle() & frameExStyles) << noBorder;
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Comparing the masked value requires
        // both to be gone or both to be present.
        EXPECT_EQ(noBorder ? 0u : static_cast<DWORD>(WS_CAPTION), ctrl.GetStyle() & WS_CAPTION) << noBorder;
        EXPECT_TRUE(ctrl.GetStyle() & WS_CHILD);
    }
}

TEST_F(HtmlCtrlTest, ARightButtonPressIsEatenWithoutActivation) {
    CHtmlCtrl ctrl;
    ASSERT_TRUE(ctrl.CreateCtrl(CRect(10, 10, 210, 110), Parent(), TRUE));
    HWND browser = ::GetWindow(ctrl, GW_CHILD);
    ASSERT_NE(nullptr, browser);
    const WPARAM top = reinterpret_cast<WPARAM>(m_parent.hwnd());
    struct Case {
        UINT button;
        LRESULT answer;
    };
    // MA_NOACTIVATEANDEAT makes the system drop the press as well as the activation; the other
    // buttons must still activate. The button message travels in the high word of lParam.
    const Case cases[] = {
        {WM_RBUTTONDOWN, MA_NOACTIVATEANDEAT},
        {WM_LBUTTONDOWN, MA_ACTIVATE},
        {WM_MBUTTONDOWN, MA_ACTIVATE},
    };
    for (const Case& c : cases) {
        // Asked directly, and as the browser's own window asks its parent first.
        EXPECT_EQ(c.answer, ctrl.SendMessage(WM_MOUSEACTIVATE, top, MAKELPARAM(HTCLIENT, c.button))) << c.button;
        EXPECT_EQ(c.answer, ::SendMessageW(browser, WM_MOUSEACTIVATE, top, MAKELPARAM(HTCLIENT, c.button)))
            << c.button;
    }
}

TEST_F(HtmlCtrlTest, DestroyingTheWindowLeavesTheObjectToItsOwner) {
    // On the heap because a CView deletes itself by default once its window is gone. If CHtmlCtrl
    // did that, the reads below would touch freed memory and reset() would delete a second time.
    auto ctrl = std::make_unique<CHtmlCtrl>();
    ASSERT_TRUE(ctrl->CreateCtrl(CRect(0, 0, 100, 50), Parent(), TRUE));
    const HWND hwnd = ctrl->m_hWnd;
    EXPECT_TRUE(ctrl->DestroyWindow());
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(nullptr, ctrl->m_hWnd) << "the object is still there";
    EXPECT_EQ(READYSTATE_UNINITIALIZED, ctrl->GetReadyState());
    ctrl.reset();   // deleting it afterwards frees nothing twice
}

}  // namespace
