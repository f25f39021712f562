// The new-style windows: CGNewBaseWnd and the layered CGLayerBaseWnd, built from the test layouts
// (Skin\ beside this program) through the new-style folder caches, which each test points there.
#include "skin/LayerBaseWnd.h"
#include "skin/NewBaseWnd.h"

#include "core/InterOpFile.h"
#include "core/UIFont.h"
#include "platform/gadgetry/Gadgetry.h"
#include "platform/skinplan/Skinplan.h"
#include "skin/SkinFolder.h"
#include "tests/skin/Skin/TestResource.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/LangshiftSession.h"
#include "tests/support/NewSkinFolders.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using rf::test::PlaceInParent;
using rf::test::ProgramFolder;
using rf::test::ScreenPixel;
using rf::test::TestWindow;

constexpr COLORREF kNewColour = RGB(0x20, 0x60, 0x40);  // new_window.xml
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
constexpr COLORREF kColorKey = RGB(255, 0, 255);

class NewWindowTest : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        // The order matters: GDI+ first, then the folder caches through which the windows find
        // their layout, then the style, and the host last. TearDown releases the last three the
        // other way round. The windows under test are locals of the tests and are gone by then.
        GdiplusFixture::SetUp();
        m_folders = std::make_unique<rf::test::NewSkinFolders>(Folder(), Folder() + L"TestResource.h");
        m_style = std::make_unique<CSkinplan>(Folder().c_str(), (Folder() + L"DefaultStyle.xml").c_str(), nullptr,
                                              nullptr);
        ASSERT_NE(nullptr, m_style->GetViewTag());
        m_host = std::make_unique<TestWindow>(480, 320);
        ASSERT_NE(nullptr, m_host->hwnd());
    }
    void TearDown() override {
        m_host.reset();
        m_style.reset();
        m_folders.reset();
    }

    static std::wstring Folder() { return ProgramFolder() + L"Skin\\"; }
    CWnd* Host() const { return CWnd::FromHandle(m_host->hwnd()); }

    // A null parent means the shared m_style, not a window without a parent layout; the test for
    // that case builds its window directly. kChildStyle includes WS_VISIBLE, so the window shows
    // without a ShowWindow call.
    std::unique_ptr<CGNewBaseWnd> Child(const RECT* rect, BOOL createCtrls = TRUE, CSkinplan* parent = nullptr,
                                        UINT classStyle = 0) {
        return std::make_unique<CGNewBaseWnd>(parent ? parent : m_style.get(), L"new_window.xml", Host(), 55, rect,
                                              createCtrls, classStyle, kChildStyle, 0);
    }

    std::unique_ptr<rf::test::NewSkinFolders> m_folders;
    std::unique_ptr<CSkinplan> m_style;
    std::unique_ptr<TestWindow> m_host;
};

// --- CGNewBaseWnd ---------------------------------------------------------------------------

TEST_F(NewWindowTest, ChildWindowOfItsOwnClassBuiltFromItsLayoutName) {
    const RECT rect = {20, 10, 300, 200};
    auto wnd = Child(&rect, TRUE, nullptr, CS_DBLCLKS | CS_HREDRAW);
    ASSERT_TRUE(wnd->GetSafeHwnd());
    const HWND hwnd = wnd->GetSafeHwnd();
    // The class style is compared whole, so a style added to those passed in would fail too.
    EXPECT_EQ(static_cast<ULONG_PTR>(CS_DBLCLKS | CS_HREDRAW), ::GetClassLongPtrW(hwnd, GCL_STYLE));
    EXPECT_EQ(0u, ::GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND)) << "no background brush";
    // LoadCursorW returns the same shared handle for a system cursor each time, so the handles can
    // be compared.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(::LoadCursorW(nullptr, IDC_ARROW)), ::GetClassLongPtrW(hwnd, GCLP_HCURSOR));
    EXPECT_EQ(kChildStyle, wnd->GetStyle() & (kChildStyle | WS_POPUP));
    EXPECT_EQ(55, wnd->GetDlgCtrlID());
    // The view: 200 x 120 at the rectangle's corner, in the layout's colour, never erased.
    EXPECT_RECT(CRect(20, 10, 220, 130), PlaceInParent(hwnd));
    // The point (150, 100) is inside the 200 x 120 view and clear of the button, which ends at
    // (90, 34).
    EXPECT_COLOUR(kNewColour, ScreenPixel(hwnd, 150, 100));
    HDC dc = ::GetDC(hwnd);
    EXPECT_EQ(TRUE, wnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)));
    ::ReleaseDC(hwnd, dc);

    CWnd* button = wnd->GetDlgItem(IDC_NEW_BUTTON);
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->IsKindOf(RUNTIME_CLASS(CGButton)));
    EXPECT_RECT(CRect(10, 10, 90, 34), PlaceInParent(button->GetSafeHwnd()));
}

TEST_F(NewWindowTest, ControlsTakeTheControlLibrarysFontNotTheSharedOne) {
    rf::test::ScratchFolder scratch;
    const std::wstring interOp = scratch / L"interop.ini";
    ASSERT_TRUE(rf::test::WriteUtf16(interOp, L"FontSize=14\nFontName=Courier New\n"));
    CInterOpFile reader(interOp.c_str());
    // A font cached earlier has to go first, or GetSharedUIFont could hand that one back. The
    // window is built while the Courier New font is in force, so a control that took the shared
    // font would show that name below.
    DeleteSharedUIFont();
    g_pInterOpFile = &reader;
    ASSERT_NE(nullptr, GetSharedUIFont());
    const RECT rect = {0, 0, 300, 200};
    auto wnd = Child(&rect);
    // The pointer is cleared before reader goes out of scope, and the font is dropped so that
    // later tests do not inherit it.
    g_pInterOpFile = nullptr;
    DeleteSharedUIFont();

    CWnd* button = wnd->GetDlgItem(IDC_NEW_BUTTON);
    ASSERT_NE(nullptr, button);
    ASSERT_NE(nullptr, button->GetFont());
    LOGFONTW got = {};
    button->GetFont()->GetLogFont(&got);
    EXPECT_STREQ(L"Segoe UI", got.lfFaceName);
}

TEST_F(NewWindowTest, FollowsTheUserInterfaceLanguage) {
    const RECT rect = {0, 0, 300, 200};
    std::unique_ptr<CGNewBaseWnd> wnd;
    HRESULT loaded = E_ABORT;
    {
        // The session covers only the building of the window. The checks run after it has ended,
        // so place and text must have been settled by then. The button starts at 40 in place of 10
        // and keeps its 80 x 24 size.
        rf::test::LangshiftSession german(L"DEU");
        loaded = german.loaded();
        wnd = Child(&rect);
    }
    ASSERT_EQ(S_OK, loaded);
    CWnd* button = wnd->GetDlgItem(IDC_NEW_BUTTON);
    ASSERT_NE(nullptr, button);
    EXPECT_RECT(CRect(40, 10, 120, 34), PlaceInParent(button->GetSafeHwnd())) << "left.DEU";
    CString text;
    button->GetWindowText(text);
    EXPECT_STREQ(L"Neu", text);
}

TEST_F(NewWindowTest, BuildsWithoutParentLayoutResourceHeaderOrLayoutFolder) {
    // The order of the blocks counts: this one needs both folder settings, and the header path
    // cleared in the second is still cleared in the third.
    const RECT rect = {0, 0, 300, 200};
    {
        SCOPED_TRACE("no parent layout: a layout of its own without a parent view");
        auto wnd = std::make_unique<CGNewBaseWnd>(nullptr, L"new_window.xml", Host(), 56, &rect, TRUE, 0, kChildStyle,
                                                  0);
        EXPECT_EQ(nullptr, wnd->GetParentLayout());
        ASSERT_NE(nullptr, wnd->GetLayout());
        EXPECT_NE(nullptr, wnd->GetLayout()->GetViewTag());
        EXPECT_NE(nullptr, wnd->GetDlgItem(IDC_NEW_BUTTON));
        EXPECT_COLOUR(kNewColour, ScreenPixel(wnd->GetSafeHwnd(), 150, 100));
    }
    // Neither fallback ("Skinpack\" beside this program or above it) exists in the build tree.
    wchar_t found[MAX_PATH];
    {
        SCOPED_TRACE("no Resource.h anywhere: painted, no controls");
        SetNewResourceHeaderPath(nullptr);
        // This makes sure that no fallback supplied a header, as the block would then test a
        // different case.
        ASSERT_EQ(E_FAIL, GetNewResourceHeaderPath(found));
        auto wnd = Child(&rect);
        ASSERT_NE(nullptr, wnd->GetLayout());
        EXPECT_EQ(nullptr, ::GetWindow(wnd->GetSafeHwnd(), GW_CHILD));
        EXPECT_COLOUR(kNewColour, ScreenPixel(wnd->GetSafeHwnd(), 150, 100));
    }
    {
        SCOPED_TRACE("no layout folder: an empty layout, even with the file in the current folder");
        SetNewLayoutFolder(nullptr);
        ASSERT_EQ(E_FAIL, GetNewLayoutFolder(found));
        wchar_t current[MAX_PATH];
        ASSERT_NE(0u, ::GetCurrentDirectoryW(MAX_PATH, current));
        // The current folder belongs to the whole process, so it is put back right after the
        // window is built, before a failed ASSERT can leave the test.
        ASSERT_TRUE(::SetCurrentDirectoryW(Folder().c_str()));
        auto wnd = Child(&rect);
        ::SetCurrentDirectoryW(current);
        ASSERT_NE(nullptr, wnd->GetLayout());
        EXPECT_EQ(nullptr, wnd->GetLayout()->GetViewTag());
        EXPECT_EQ(nullptr, ::GetWindow(wnd->GetSafeHwnd(), GW_CHILD));
    }
}

TEST_F(NewWindowTest, WithoutControlsThereIsNoLayoutAndPaintingAndDestroyingAreHarmless) {
    const RECT rect = {0, 0, 300, 200};
    auto wnd = Child(&rect, FALSE);
    ASSERT_TRUE(wnd->GetSafeHwnd());
    EXPECT_EQ(nullptr, wnd->GetLayout());
    EXPECT_EQ(nullptr, ::GetWindow(wnd->GetSafeHwnd(), GW_CHILD));
    // The window was asked for at 300 x 200 but is 10 x 10: its final size comes from the layout's
    // view, and here there is none.
    EXPECT_RECT(CRect(0, 0, 10, 10), PlaceInParent(wnd->GetSafeHwnd())) << "not moved to a view";
    // RDW_UPDATENOW runs the paint handler before the call returns, so painting without a layout
    // really happens here.
    wnd->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    wnd->PaintView(nullptr, TRUE, 0);
    EXPECT_TRUE(wnd->DestroyCtrls());
    EXPECT_TRUE(wnd->DestroyWindow());
}

TEST_F(NewWindowTest, CalcLayoutSizeAddsTheMarginsOfThePlacement) {
    const RECT rect = {0, 0, 300, 200};
    auto wnd = Child(&rect, FALSE);
    // In this table values up to 1 are shares of the whole and larger ones are pixels. A share
    // before leaves the rest for the content, so 0.25 divides by 0.75. A share after is where the
    // content ends, so 0.5 divides by 0.5. The 0.5 added at the end rounds when the result is cut
    // to an integer: 200.5 gives 200.
    struct Case {
        const char* what;
        double before, after;
        int contentFrom, contentTo;
        int want;
    };
    // In the third row the content starts at 20, but the size still counts from 0 to its far edge
    // at 100. In the fifth the divisor would be 1 - 1.0 = 0, so the result is 0 and no division is
    // possible.
    const Case cases[] = {
        {"a share before, pixels after: (140 + 10) / 0.75 + 0.5", 0.25, 10, 0, 140, 200},
        {"pixels before, the content ends at half: (100 + 10) / 0.5 + 0.5", 10, 0.5, 0, 100, 220},
        {"pixels both sides of the content's far edge: 100 + 7 + 5 + 0.5", 5, 7, 20, 100, 112},
        {"negative pixels count by size", -5, -7, 0, 100, 112},
        {"the whole as the share before leaves no room", 1.0, 10, 0, 140, 0},
        {"a share after of the whole: (60 + 4) / 1 + 0.5", 4, 1.0, 0, 60, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTag placement;
        placement.left = placement.top = c.before;
        placement.right = placement.bottom = c.after;
        const CRect content(c.contentFrom, c.contentFrom, c.contentTo, c.contentTo);
        // The start values differ from 0, so the check also proves that left and top are written.
        // Both axes get the same numbers, and one wanted value serves for width and height.
        CRect out(1, 2, 3, 4);
        wnd->CalcLayoutSize(placement, content, &out);
        EXPECT_RECT(CRect(0, 0, c.want, c.want), out);
    }
}

// --- CGLayerBaseWnd -------------------------------------------------------------------------

struct Layered {
    // GetLayeredWindowAttributes fails on a window whose attributes were never set, and these
    // values then stay. 0xEE is 238, which is no multiple of 20, so it cannot be taken for a step
    // of the fade.
    COLORREF key = 0;
    BYTE alpha = 0xEE;
    DWORD flags = 0;
};
Layered LayeredOf(HWND wnd) {
    Layered l;
    ::GetLayeredWindowAttributes(wnd, &l.key, &l.alpha, &l.flags);
    return l;
}

// Counts the fade ticks it handles.
class CCountingLayer : public CGLayerBaseWnd {
public:
    using CGLayerBaseWnd::CGLayerBaseWnd;
    int ticks = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The tick is counted before the base class handles it, and other timers are passed on
        // uncounted.
        if (message == WM_TIMER && wParam == kFadeTimerId) ++ticks;
        return CGLayerBaseWnd::WindowProc(message, wParam, lParam);
    }
};

class LayerWindowTest : public NewWindowTest {
protected:
    std::unique_ptr<CCountingLayer> Layer() {
        const RECT rect = {100, 100, 400, 300};
        return std::make_unique<CCountingLayer>(m_style.get(), L"new_window.xml", Host(), 57, &rect, TRUE, 0,
                                                kColorKey);
    }
};

TEST_F(LayerWindowTest, StartsAsATransparentLayeredPopUp) {
    auto layer = Layer();
    ASSERT_TRUE(layer->GetSafeHwnd());
    // WS_CHILD and WS_VISIBLE are in the mask but not in the expected value, so the pop-up must
    // start hidden.
    EXPECT_EQ(DWORD(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
              layer->GetStyle() & (WS_POPUP | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE));
    EXPECT_TRUE(layer->GetExStyle() & WS_EX_LAYERED);
    // Windows destroys an owned pop-up together with its owner, so the layer has to go before
    // m_host. As a local of the test it does.
    EXPECT_EQ(m_host->hwnd(), ::GetWindow(layer->GetSafeHwnd(), GW_OWNER)) << "the parent owns the pop-up";
    const Layered l = LayeredOf(layer->GetSafeHwnd());
    EXPECT_EQ(kColorKey, l.key);
    EXPECT_EQ(0, l.alpha);
    EXPECT_EQ(DWORD(LWA_COLORKEY | LWA_ALPHA), l.flags);
    EXPECT_NE(nullptr, layer->GetDlgItem(IDC_NEW_BUTTON));
}

TEST_F(LayerWindowTest, ShowingFadesInByTwentyPerTickUpTo200) {
    auto layer = Layer();
    const HWND wnd = layer->GetSafeHwnd();
    layer->ShowWindow(SW_SHOWNOACTIVATE);
    EXPECT_EQ(0, LayeredOf(wnd).alpha);
    // Ticks handed over by hand (nothing is pumped, so the real timer cannot come between).
    for (int step = 1; step <= 10; ++step) {
        layer->SendMessage(WM_TIMER, CGLayerBaseWnd::kFadeTimerId, 0);
        EXPECT_EQ(step * 20, LayeredOf(wnd).alpha) << "tick " << step;
        EXPECT_EQ(DWORD(LWA_COLORKEY | LWA_ALPHA), LayeredOf(wnd).flags);
    }
    // KillTimer returns FALSE when there is no such timer, so the call itself is the check.
    EXPECT_FALSE(::KillTimer(wnd, CGLayerBaseWnd::kFadeTimerId)) << "the timer is gone at 200";
    // One tick too many: 200 is the ceiling, and the alpha must not go on to 220.
    layer->SendMessage(WM_TIMER, CGLayerBaseWnd::kFadeTimerId, 0);
    EXPECT_EQ(200, LayeredOf(wnd).alpha);

    // Hidden and shown again: the fade starts over from 0.
    layer->ShowWindow(SW_HIDE);
    EXPECT_EQ(200, LayeredOf(wnd).alpha) << "hiding changes nothing";
    layer->ShowWindow(SW_SHOWNOACTIVATE);
    EXPECT_EQ(0, LayeredOf(wnd).alpha);
    layer->SendMessage(WM_TIMER, CGLayerBaseWnd::kFadeTimerId, 0);
    layer->SendMessage(WM_TIMER, 99, 0);
    EXPECT_EQ(20, LayeredOf(wnd).alpha) << "another timer is not the fade's";
    // Shown again while fading: from 0 again, with the one timer.
    layer->ShowWindow(SW_HIDE);
    layer->ShowWindow(SW_SHOWNOACTIVATE);
    EXPECT_EQ(0, LayeredOf(wnd).alpha);
    // The fade is still running here, so KillTimer has to find its timer; this also stops it.
    EXPECT_TRUE(::KillTimer(wnd, CGLayerBaseWnd::kFadeTimerId));
}

TEST_F(LayerWindowTest, TheRealTimerTakesTenTicksOfAHundredMilliseconds) {
    auto layer = Layer();
    const HWND wnd = layer->GetSafeHwnd();
    const auto start = std::chrono::steady_clock::now();
    layer->ShowWindow(SW_SHOWNOACTIVATE);
    // WM_TIMER arrives only while messages are pumped. The 20 seconds are a limit for a slow
    // machine; the fade itself needs about one.
    ASSERT_TRUE(rf::test::PumpUntil([&] { return LayeredOf(wnd).alpha >= 200; }, 20000));
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // 200 / 20 = 10, so no tick may come after the one that reaches the ceiling.
    EXPECT_EQ(10, layer->ticks);
    // A timer never fires before its period: ten periods of 100 ms, less the timer's granularity.
    EXPECT_GE(elapsed, 900);
    EXPECT_FALSE(::KillTimer(wnd, CGLayerBaseWnd::kFadeTimerId));
}

TEST_F(LayerWindowTest, MovingFadesInAgainOnlyWhenAsked) {
    auto layer = Layer();
    const HWND wnd = layer->GetSafeHwnd();
    layer->ShowWindow(SW_SHOWNOACTIVATE);
    // Three ticks give 3 * 20 = 60, apart from both 0 and 200, so a restart and a jump to the end
    // would both show.
    for (int i = 0; i < 3; ++i) layer->SendMessage(WM_TIMER, CGLayerBaseWnd::kFadeTimerId, 0);
    ASSERT_EQ(60, LayeredOf(wnd).alpha);
    layer->MoveWindow(120, 120, 200, 120, TRUE);
    EXPECT_EQ(60, LayeredOf(wnd).alpha);
    // Until this call the option is off, which is why the first move left the alpha at 60.
    layer->EnableFadeOnMove(TRUE);
    layer->MoveWindow(140, 140, 200, 120, TRUE);
    EXPECT_EQ(0, LayeredOf(wnd).alpha);
}

TEST_F(LayerWindowTest, CommandsGoToTheParentAndAreHandledToo) {
    auto layer = Layer();
    // The host may have logged messages while the window was built, so the log is emptied and the
    // count of 1 belongs to the command below.
    m_host->ClearLog();
    // The value 0x77 only has to be recognisable: it shows that lParam reaches the parent
    // unchanged.
    layer->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NEW_BUTTON, BN_CLICKED), 0x77);
    ASSERT_EQ(1, m_host->Count(WM_COMMAND));
    EXPECT_EQ(MAKEWPARAM(IDC_NEW_BUTTON, BN_CLICKED), m_host->Log().back().wParam);
    EXPECT_EQ(0x77, m_host->Log().back().lParam);
}

}  // namespace
