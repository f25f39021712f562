// The skinned bases on the screen: windows and dialogs built from the test layouts (Skin\ beside
// this program: the default Skinpack with the layouts of tests/skin/Skin over it).
#include "skin/FormWnd.h"
#include "skin/GBaseDlg.h"
#include "skin/GBaseWnd.h"

#include "core/InterOpFile.h"
#include "core/UIFont.h"
#include "platform/gadgetry/Gadgetry.h"
#include "platform/skinplan/Skinplan.h"
#include "tests/skin/SkinScreen.h"
#include "tests/skin/SkinbaseTestRes.h"
#include "tests/skin/Skin/TestResource.h"
#include "tests/support/Skinpack.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using rf::test::PumpMessages;
using rf::test::PumpUntil;
using rf::test::TestWindow;

constexpr COLORREF kFormColour = RGB(0x20, 0x40, 0x60);    // form.xml bkcolor
constexpr COLORREF kImageColour = RGB(0x00, 0xC0, 0x40);   // Test\green.png, IMAGE_1 of form.xml
constexpr COLORREF kChildColour = RGB(0x60, 0x40, 0x20);   // child.xml
constexpr COLORREF kDialogColour = RGB(0x40, 0x20, 0x60);  // dialog.xml

using rf::test::ColourTexts;
using rf::test::PlaceInParent;
using rf::test::ProgramFolder;
using rf::test::SaveWindowPng;
using rf::test::ScreenPixel;

class SkinWindowTest : public rf::test::GdiplusFixture {
protected:
    // Runs once, before any test's own set-up, so it needs a GDI+ session of its own to write the
    // image.
    static void SetUpTestSuite() {
        rf::test::GdiplusSession gdiplus;
        const std::wstring test = Folder() + L"Test\\";
        ::CreateDirectoryW(test.c_str(), nullptr);
        // A COLORREF stores blue, green, red from the top byte down, while the PNG pixels want
        // alpha, red, green, blue. The three parts are therefore moved one by one: RGB(0x00, 0xC0,
        // 0x40) becomes 0xFF00C040.
        const DWORD green = 0xFF000000 | (GetRValue(kImageColour) << 16) | (GetGValue(kImageColour) << 8) |
                            GetBValue(kImageColour);
        // All 16 pixels have the same colour, so stretching the image over a larger rectangle
        // cannot change what the tests read. The result is kept for SetUp, which reports it in
        // each test.
        s_imagesOk = rf::test::WritePng(test + L"green.png", 4, 4, std::vector<DWORD>(16, green));
    }

    void SetUp() override {
        GdiplusFixture::SetUp();
        ASSERT_TRUE(s_imagesOk) << "cannot write the test images";
        m_style = std::make_unique<CSkinplan>(Folder().c_str(), (Folder() + L"DefaultStyle.xml").c_str(), nullptr,
                                              nullptr);
        ASSERT_NE(nullptr, m_style->GetViewTag());
        m_host = std::make_unique<TestWindow>(480, 320);
        ASSERT_NE(nullptr, m_host->hwnd());
    }
    // The host window goes before the style. Windows a test makes as locals are gone by then,
    // since they end with the test body, and so none of them outlives the style pointer it was
    // given.
    void TearDown() override {
        m_host.reset();
        m_style.reset();
    }

    static std::wstring Folder() { return ProgramFolder() + L"Skin\\"; }
    // These helpers return strings by value. A c_str() taken from one is valid only until the end
    // of the full expression, so callers use it directly as an argument and do not store it.
    static std::wstring Layout(const wchar_t* file) { return Folder() + file; }
    static std::wstring Header() { return Folder() + L"TestResource.h"; }
    // FromHandle may return a temporary MFC object that is deleted during idle processing, so the
    // wrapper is fetched anew each time and not kept.
    CWnd* Host() const { return CWnd::FromHandle(m_host->hwnd()); }

    // A null viewRect makes the form follow its parent. The header can be replaced so that a test
    // can see what happens when the control ids cannot be read.
    std::unique_ptr<CFormWnd> Form(const RECT* viewRect, const std::wstring& header = Header()) {
        return std::make_unique<CFormWnd>(m_style.get(), Layout(L"form.xml").c_str(), Folder().c_str(),
                                          header.c_str(), Host(), 4321, viewRect, L"Test form");
    }

    static bool s_imagesOk;
    std::unique_ptr<CSkinplan> m_style;
    std::unique_ptr<TestWindow> m_host;
};
bool SkinWindowTest::s_imagesOk = false;

// --- CFormWnd -------------------------------------------------------------------------------

TEST_F(SkinWindowTest, FormWithAViewRectangleSitsThereAndPaintsItsBackground) {
    // The view is 200 wide and 120 high, so its last pixel in client coordinates is (199, 119),
    // which is read at the end.
    const RECT viewRect = {20, 10, 220, 130};
    auto form = Form(&viewRect);
    ASSERT_TRUE(form->GetSafeHwnd());
    // WS_POPUP is in the mask but not in the expected value, so the comparison also proves that
    // the form is no popup.
    EXPECT_EQ(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
              form->GetStyle() & (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_POPUP));
    EXPECT_EQ(4321, form->GetDlgCtrlID());
    CString name;
    form->GetWindowText(name);
    EXPECT_STREQ(L"Test form", name);
    EXPECT_RECT(viewRect, PlaceInParent(form->GetSafeHwnd()));

    // The view's colour, and IMAGE_1 stretched over RECT_1 (10, 10, 50, 40).
    EXPECT_COLOUR(kFormColour, ScreenPixel(form->GetSafeHwnd(), 4, 4));
    EXPECT_COLOUR(kImageColour, ScreenPixel(form->GetSafeHwnd(), 10, 10));
    // Right and bottom edges are exclusive: (49, 39) is the last pixel of the image and (50, 40)
    // already shows the view's colour.
    EXPECT_COLOUR(kImageColour, ScreenPixel(form->GetSafeHwnd(), 49, 39));
    EXPECT_COLOUR(kFormColour, ScreenPixel(form->GetSafeHwnd(), 50, 40));
    EXPECT_COLOUR(kFormColour, ScreenPixel(form->GetSafeHwnd(), 199, 119));
}

TEST_F(SkinWindowTest, SkinnedWindowsNeverEraseTheirBackground) {
    const RECT viewRect = {20, 10, 220, 130};
    auto form = Form(&viewRect);
    // Paints the form first; the check after WM_ERASEBKGND means something only if the colour was
    // already there.
    ASSERT_EQ(kFormColour, ScreenPixel(form->GetSafeHwnd(), 4, 4));
    // The window answers that it erased, and draws nothing.
    HDC dc = ::GetDC(form->GetSafeHwnd());
    EXPECT_EQ(TRUE, form->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)));
    EXPECT_COLOUR(kFormColour, ::GetPixel(dc, 4, 4));
    ::ReleaseDC(form->GetSafeHwnd(), dc);
}

TEST_F(SkinWindowTest, FormCreatesTheControlsOfItsLayoutWithTheirIds) {
    const RECT viewRect = {0, 0, 300, 200};
    auto form = Form(&viewRect);
    CWnd* button = form->GetDlgItem(IDC_TEST_BUTTON);
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->IsKindOf(RUNTIME_CLASS(CGButton)));
    EXPECT_RECT(CRect(60, 10, 140, 34), PlaceInParent(button->GetSafeHwnd()));
    EXPECT_NE(nullptr, form->GetDlgItem(IDC_TEST_STATIC));
}

TEST_F(SkinWindowTest, ControlsTakeTheSharedUIFont) {
    // A font no default would give: the shared font made from the InterOp file's setting.
    rf::test::ScratchFolder scratch;
    const std::wstring interOp = scratch / L"interop.ini";
    ASSERT_TRUE(rf::test::WriteUtf16(interOp, L"FontSize=14\nFontName=Courier New\n"));
    CInterOpFile reader(interOp.c_str());
    // A shared font left by an earlier test would be used as it is, so it is deleted to have the
    // next one made from this file's setting. The global pointer has to be set before the form is
    // built, because that is when the controls get their font.
    DeleteSharedUIFont();
    g_pInterOpFile = &reader;
    const RECT viewRect = {0, 0, 300, 200};
    auto form = Form(&viewRect);
    // The reader is a local object, so the global pointer must not keep its address beyond this
    // test.
    g_pInterOpFile = nullptr;
    LOGFONTW shared = {};
    ASSERT_NE(nullptr, GetSharedUIFont());
    GetSharedUIFont()->GetLogFont(&shared);
    // Keeps the Courier New font from reaching later tests. The button's font is read only after
    // this, so the test also requires that the control's font stays valid without the shared one.
    DeleteSharedUIFont();

    CWnd* button = form->GetDlgItem(IDC_TEST_BUTTON);
    ASSERT_NE(nullptr, button);
    ASSERT_NE(nullptr, button->GetFont());
    LOGFONTW got = {};
    button->GetFont()->GetLogFont(&got);
    EXPECT_STREQ(L"Courier New", got.lfFaceName);
    // The height is compared with the shared font's and not with the 14 of the file, so the test
    // does not depend on how the setting is converted.
    EXPECT_EQ(shared.lfHeight, got.lfHeight);
}

TEST_F(SkinWindowTest, WithoutResourceHeaderTheFormPaintsButHasNoControls) {
    const RECT viewRect = {20, 10, 220, 130};
    auto form = Form(&viewRect, Folder() + L"NoSuchResource.h");
    ASSERT_TRUE(form->GetSafeHwnd());
    EXPECT_EQ(nullptr, ::GetWindow(form->GetSafeHwnd(), GW_CHILD));
    // The point (20, 20) lies inside RECT_1, so images are painted even though no control could be
    // created.
    EXPECT_COLOUR(kImageColour, ScreenPixel(form->GetSafeHwnd(), 20, 20));
    EXPECT_COLOUR(kFormColour, ScreenPixel(form->GetSafeHwnd(), 100, 100));
}

TEST_F(SkinWindowTest, FormViewRectangleIsFixedOrFollowsTheParent) {
    const RECT viewRect = {20, 10, 220, 130};
    auto fixed = Form(&viewRect);
    auto following = Form(nullptr);
    CRect client;
    Host()->GetClientRect(&client);

    // Start values that match no expected rectangle, so a GetViewRect that writes nothing would
    // fail the test.
    CRect got(1, 2, 3, 4);
    fixed->GetViewRect(&got);
    EXPECT_RECT(viewRect, got);
    // Only the stored rectangle changes here. The controls keep their places until RefreshLayout,
    // which is why the button is still found at its old place below.
    fixed->SetViewRect(CRect(30, 20, 130, 90));
    fixed->GetViewRect(&got);
    EXPECT_RECT(CRect(30, 20, 130, 90), got);

    following->SetViewRect(CRect(30, 20, 130, 90));  // built without one: ignored
    following->GetViewRect(&got);
    EXPECT_RECT(client, got);

    // RefreshLayout lays out again and repaints, which places the controls anew, but leaves
    // the window where it was. The right-anchored button follows the wider view.
    CWnd* right = fixed->GetDlgItem(IDC_TEST_RIGHT);
    ASSERT_NE(nullptr, right);
    EXPECT_RECT(CRect(110, 70, 190, 94), PlaceInParent(right->GetSafeHwnd()));
    fixed->RefreshLayout();
    EXPECT_RECT(viewRect, PlaceInParent(fixed->GetSafeHwnd()));
    // The button keeps its right edge 10 pixels from that of the view: 190 in the view 200 wide,
    // 90 in the one 100 wide. Its size of 80 x 24 and its top stay the same.
    EXPECT_RECT(CRect(10, 70, 90, 94), PlaceInParent(right->GetSafeHwnd()));
}

// --- CGBaseWnd ------------------------------------------------------------------------------

TEST_F(SkinWindowTest, WindowWithoutRectangleLaysOutInTheParentViewAndFollowsTheParent) {
    CGBaseWnd page(m_style.get(), Layout(L"child.xml").c_str(), Folder().c_str(), Header().c_str(), Host(), 77,
                   nullptr);
    ASSERT_TRUE(page.GetSafeHwnd());
    // child.xml in the style's 1024 x 768: left a quarter, half as wide, 20 pixels off top and bottom.
    EXPECT_RECT(CRect(256, 20, 768, 748), PlaceInParent(page.GetSafeHwnd()));
    CRect got(1, 2, 3, 4), client;
    // The host's client rectangle is reported although the first layout used the style's size, so
    // the two differ until the page is laid out again.
    page.GetLayoutRect(&got);
    Host()->GetClientRect(&client);
    EXPECT_RECT(client, got);

    // Its relayout uses the parent's client rectangle and moves the window to the new view.
    page.RefreshLayout();
    // Left and width are halved and quartered separately, each rounded down: a client width of 462
    // gives a left edge of 115 and a right edge of 115 + 231 = 346.
    const CRect view(client.Width() / 4, 20, client.Width() / 4 + client.Width() / 2, client.Height() - 20);
    EXPECT_RECT(view, PlaceInParent(page.GetSafeHwnd()));
    EXPECT_COLOUR(kChildColour, ScreenPixel(page.GetSafeHwnd(), 100, 40));
}

TEST_F(SkinWindowTest, WindowDestroysItsControlsOnceWithItsWindow) {
    const RECT rect = {0, 0, 300, 200};
    CGBaseWnd page(m_style.get(), Layout(L"form.xml").c_str(), Folder().c_str(), Header().c_str(), Host(), 77,
                   &rect);
    CWnd* button = page.GetDlgItem(IDC_TEST_BUTTON);
    ASSERT_NE(nullptr, button);
    // The raw handle is kept because the button object may not be used once DestroyCtrls has run;
    // IsWindow can still be asked about the handle.
    const HWND buttonWnd = button->GetSafeHwnd();
    EXPECT_TRUE(page.DestroyCtrls());
    EXPECT_FALSE(::IsWindow(buttonWnd));
    EXPECT_TRUE(page.DestroyCtrls()) << "a second call does nothing";
    page.PaintView(nullptr, TRUE, 0);  // without a layout: nothing to paint, no crash
}

// Records the commands it handles itself.
class CLoggingPage : public CGBaseWnd {
public:
    using CGBaseWnd::CGBaseWnd;
    std::vector<UINT> handled;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The base class goes first, so a message is recorded only after its handling, forwarding
        // included, has returned. The base's result is passed on unchanged.
        const LRESULT result = CGBaseWnd::WindowProc(message, wParam, lParam);
        if (message == WM_COMMAND || message == WM_HSCROLL || message == WM_VSCROLL || message == WM_APP)
            handled.push_back(message);
        return result;
    }
};

TEST_F(SkinWindowTest, ForwardingSendsCommandsAndScrollsToTheParentBeforeHandlingThem) {
    const RECT rect = {0, 0, 200, 100};
    CLoggingPage page(m_style.get(), Layout(L"form.xml").c_str(), Folder().c_str(), Header().c_str(), Host(), 77,
                      &rect);
    // WM_APP is the counter-example: the page receives it like the others, but it must not reach
    // the parent in either mode.
    const UINT messages[] = {WM_COMMAND, WM_HSCROLL, WM_VSCROLL, WM_APP};
    for (BOOL forward : {FALSE, TRUE}) {
        SCOPED_TRACE(forward ? "forwarding" : "not forwarding");
        page.SetForwardCommands(forward);
        page.handled.clear();
        // Both records are emptied for each mode, so messages from building the page or from the
        // first turn are not counted.
        m_host->ClearLog();
        for (UINT message : messages) page.SendMessage(message, MAKEWPARAM(500, 0), 0x1234);
        // The page handles all four messages in the order sent, whether or not it forwards them;
        // forwarding adds a receiver and does not replace the page's own handling.
        EXPECT_EQ(std::vector<UINT>(std::begin(messages), std::end(messages)), page.handled);
        for (UINT message : {UINT(WM_COMMAND), UINT(WM_HSCROLL), UINT(WM_VSCROLL)}) {
            EXPECT_EQ(forward ? 1 : 0, m_host->Count(message)) << "message " << message;
        }
        EXPECT_EQ(0, m_host->Count(WM_APP));
        // A forwarded command has to arrive with both parameters as they were sent; 500 and 0x1234
        // serve only as recognisable marks.
        for (const TestWindow::Received& r : m_host->Log()) {
            if (r.message == WM_COMMAND) {
                EXPECT_EQ(MAKEWPARAM(500, 0), r.wParam);
                EXPECT_EQ(0x1234, r.lParam);
            }
        }
    }
}

struct RelayoutCase {
    const char* what;
    DWORD style;
    DWORD exStyle;
    int captionMetric;  // 0: no room for a caption
};
// WS_CAPTION is made up of WS_BORDER and WS_DLGFRAME. The second case has only the border bit, so
// a test for any one of the bits would wrongly add room for a caption.
const RelayoutCase kRelayoutCases[] = {
    {"no caption: the view as it is", WS_POPUP, 0, 0},
    {"a border alone is no caption", WS_POPUP | WS_BORDER, 0, 0},
    {"caption: frame and caption around the view", WS_POPUP | WS_CAPTION, 0, SM_CYCAPTION},
    {"tool window: the small caption", WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, SM_CYSMCAPTION},
};

TEST_F(SkinWindowTest, RelayoutMovesTheWindowToTheViewGrownByFrameAndCaption) {
    const RECT rect = {0, 0, 200, 100};
    CGBaseWnd page(m_style.get(), Layout(L"form.xml").c_str(), Folder().c_str(), Header().c_str(), Host(), 77,
                   &rect);
    const CRect view(50, 40, 250, 140);
    for (const RelayoutCase& c : kRelayoutCases) {
        SCOPED_TRACE(c.what);
        CWnd popup;
        // The popup starts as 10 x 10 at the origin, far from each expected rectangle, so a call
        // that does not move it is noticed.
        ASSERT_TRUE(popup.CreateEx(c.exStyle, AfxRegisterWndClass(0), L"popup", c.style, 0, 0, 10, 10, nullptr,
                                   nullptr));
        page.RelayoutCtrls(view, &popup);
        CRect want = view;
        if (c.captionMetric) {
            const int fx = ::GetSystemMetrics(SM_CXDLGFRAME), fy = ::GetSystemMetrics(SM_CYDLGFRAME);
            // The caption is added at the top only. With a frame of 3 and a caption of 22, the
            // view (50, 40, 250, 140) would grow to (47, 15, 253, 143). The view itself therefore
            // stays at the place that was asked for.
            want.InflateRect(fx, ::GetSystemMetrics(c.captionMetric) + fy, fx, fy);
        }
        CRect got;
        popup.GetWindowRect(&got);
        EXPECT_RECT(want, got);
        popup.DestroyWindow();
    }
    page.RelayoutCtrls(view, nullptr);  // nothing to move
}

// --- sub-views ------------------------------------------------------------------------------

// A page that looks up its sub-view records, as pages read their layout's records.
class CTestPage : public CGBaseWnd {
public:
    using CGBaseWnd::CGBaseWnd;
    // Searches the records in order, ignoring case, and returns the first match. Null stands for
    // no layout, no sub-view list or no such name. The pointer leads into the page's own layout,
    // so it must not be used after that layout is destroyed.
    const SubViewTag* SubView(const wchar_t* name) const {
        ViewTag* view = m_pSkinplan ? m_pSkinplan->GetViewTag() : nullptr;
        if (!view || !view->subViews) return nullptr;
        for (const SubViewTag* s : *view->subViews) {
            if (_wcsicmp(s->name, name) == 0) return s;
        }
        return nullptr;
    }
};

// Builds one page from subviews.xml for each test and reports the state of its controls as lists
// of ids, so that a single comparison covers both the controls that should change and those that
// should not.
class SubViewTest : public SkinWindowTest {
protected:
    // The base set-up has to come first, because the page needs its style and host window.
    void SetUp() override {
        SkinWindowTest::SetUp();
        const RECT rect = {0, 0, 400, 200};
        m_page = std::make_unique<CTestPage>(m_style.get(), Layout(L"subviews.xml").c_str(), Folder().c_str(),
                                             Header().c_str(), Host(), 78, &rect);
        // Enabled() and Visible() use the result of GetDlgItem without a check, so a missing
        // control has to stop the test here.
        for (int id : kAll) ASSERT_NE(nullptr, m_page->GetDlgItem(id)) << "control " << id;
    }
    void TearDown() override {
        // The page goes before the host window it sits in and the style it points to.
        m_page.reset();
        SkinWindowTest::TearDown();
    }
    std::vector<int> Enabled() const {
        std::vector<int> ids;
        // The ids are collected in the order of kAll, so an expected list must be written in that
        // order too.
        for (int id : kAll) {
            if (m_page->GetDlgItem(id)->IsWindowEnabled()) ids.push_back(id);
        }
        return ids;
    }
    std::vector<int> Visible() const {
        std::vector<int> ids;
        for (int id : kAll) {
            // Reads the control's own style bit. IsWindowVisible would also ask about the parents
            // and so depend on whether the host window is shown.
            if (m_page->GetDlgItem(id)->GetStyle() & WS_VISIBLE) ids.push_back(id);
        }
        return ids;
    }
    static constexpr int kAll[] = {IDC_SV_FREE,        IDC_SV_NAV_BUTTON,  IDC_SV_NAV_STATIC,
                                   IDC_SV_NAV_BAR,     IDC_SV_PLAY_BUTTON, IDC_SV_HIDDEN_BUTTON};
    std::unique_ptr<CTestPage> m_page;
};
// Before C++17 the array needs this definition because the loops and std::begin bind references to
// it; from C++17 on it is an allowed repetition.
constexpr int SubViewTest::kAll[];

TEST_F(SubViewTest, EnableByNameFindsVisibleSubViewsWithoutRegardToCaseAndSkipsStatics) {
    struct Case {
        const char* what;
        const wchar_t* name;
        HRESULT result;
        std::vector<int> enabledAfter;
    };
    // The failing cases leave their list empty because it is not used: for them the state before
    // the call is expected again.
    const Case cases[] = {
        {"named sub-view: its button and scroll bar, not its static", L"subview_ctrlbar_navigate", S_OK,
         {IDC_SV_FREE, IDC_SV_NAV_STATIC, IDC_SV_PLAY_BUTTON, IDC_SV_HIDDEN_BUTTON}},
        {"the implicit first sub-view", L"", S_OK,
         {IDC_SV_NAV_BUTTON, IDC_SV_NAV_STATIC, IDC_SV_NAV_BAR, IDC_SV_PLAY_BUTTON, IDC_SV_HIDDEN_BUTTON}},
        {"a hidden sub-view is never found", L"MENU_LOWER", E_FAIL, {}},
        {"an unknown name", L"SUBVIEW_NONE", E_FAIL, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with everything enabled, so the controls disabled by the previous one
        // do not carry over.
        m_page->EnableAllCtrls(TRUE);
        const std::vector<int> before = Enabled();
        EXPECT_EQ(c.result, m_page->EnableCtrlsByName(c.name, FALSE));
        EXPECT_EQ(c.result == S_OK ? c.enabledAfter : before, Enabled());
    }
}

TEST_F(SubViewTest, EnableAllReachesHiddenSubViewsButNotStatics) {
    EXPECT_EQ(0, m_page->EnableAllCtrls(FALSE));
    // The static is the only control left enabled; the button in the hidden sub-view is disabled
    // with the others.
    EXPECT_EQ(std::vector<int>{IDC_SV_NAV_STATIC}, Enabled());
    m_page->EnableAllCtrls(TRUE);
    EXPECT_EQ(std::vector<int>(std::begin(kAll), std::end(kAll)), Enabled());
}

TEST_F(SubViewTest, ShowByNameShowsAndHidesEveryControlOfTheSubViewAndKeepsTheState) {
    // The hidden sub-view's control starts hidden; the others shown.
    const std::vector<int> shown = {IDC_SV_FREE,        IDC_SV_NAV_BUTTON, IDC_SV_NAV_STATIC, IDC_SV_NAV_BAR,
                                    IDC_SV_PLAY_BUTTON};
    ASSERT_EQ(shown, Visible());
    // The pointer is taken once and read after each call, so the checks show that the page's own
    // record is updated in place.
    const SubViewTag* navigate = m_page->SubView(L"SUBVIEW_CTRLBAR_NAVIGATE");
    ASSERT_NE(nullptr, navigate);

    // Callers pass 0 (hide) and 1 (show).
    EXPECT_EQ(S_OK, m_page->ShowCtrlsByName(L"Subview_Ctrlbar_Navigate", 0));
    EXPECT_EQ(0, navigate->showState);
    // Only the controls outside any named sub-view and those of the other visible one remain. The
    // static goes too, unlike with EnableCtrlsByName.
    EXPECT_EQ((std::vector<int>{IDC_SV_FREE, IDC_SV_PLAY_BUTTON}), Visible()) << "statics hide with the rest";
    EXPECT_EQ(S_OK, m_page->ShowCtrlsByName(L"SUBVIEW_CTRLBAR_NAVIGATE", 1));
    EXPECT_EQ(1, navigate->showState);
    EXPECT_EQ(shown, Visible());

    EXPECT_EQ(E_FAIL, m_page->ShowCtrlsByName(L"MENU_LOWER", 1)) << "a hidden sub-view is never found";
    EXPECT_EQ(E_FAIL, m_page->ShowCtrlsByName(L"SUBVIEW_NONE", 0));
    // Neither failed call may change anything; in particular the button of the hidden sub-view is
    // still not shown.
    EXPECT_EQ(shown, Visible());
}

TEST_F(SkinWindowTest, ByNameWithoutSubViewsSucceedsAndWithoutLayoutFails) {
    const RECT rect = {0, 0, 200, 100};
    // dialog.xml's only control is in the implicit sub-view; child.xml likewise. A layout with
    // no control has no sub-view list at all.
    CGBaseWnd bare(m_style.get(), (Folder() + L"Main_Panel.xml").c_str(), Folder().c_str(), Header().c_str(),
                   Host(), 79, &rect);
    // With a layout but no sub-view list, any name succeeds and nothing happens. This differs from
    // a layout that has a list without the name, which gives E_FAIL.
    EXPECT_EQ(S_OK, bare.EnableCtrlsByName(L"ANY", FALSE));
    EXPECT_EQ(S_OK, bare.ShowCtrlsByName(L"ANY", SW_HIDE));
    // Destroying the controls also drops the layout, and from then on the same calls fail.
    bare.DestroyCtrls();
    EXPECT_EQ(E_FAIL, bare.EnableCtrlsByName(L"ANY", FALSE));
    EXPECT_EQ(E_FAIL, bare.ShowCtrlsByName(L"ANY", SW_HIDE));
}

// Not part of the suite: saves what a form and a dialog look like, for a person to look at.
//   skinbase_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes skinbase_form.png and skinbase_dialog.png (see SaveWindowPng).
TEST_F(SkinWindowTest, DISABLED_SaveScreenshotsOfAFormAndADialog) {
    CRect client;
    Host()->GetClientRect(&client);
    // The two pages are children of this form and are declared after it, so they are destroyed
    // before it at the end of the test.
    CFormWnd main(m_style.get(), Layout(L"Main_Panel.xml").c_str(), Folder().c_str(), Header().c_str(), Host(),
                  16732, &client);
    const RECT pageRect = {24, 24, 324, 164};
    CGBaseWnd page(m_style.get(), Layout(L"form.xml").c_str(), Folder().c_str(), Header().c_str(), &main, 77,
                   &pageRect);
    const RECT barsRect = {24, 180, 424, 300};
    CGBaseWnd bars(m_style.get(), Layout(L"subviews.xml").c_str(), Folder().c_str(), Header().c_str(), &main, 78,
                   &barsRect);
    ColourTexts(page);
    ColourTexts(bars);
    // Disables one group of controls so that the picture shows the disabled look beside the normal
    // one.
    bars.EnableCtrlsByName(L"SUBVIEW_CTRLBAR_PLAYBACK", FALSE);
    main.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The pixel itself is not used; the call paints what is pending, handles waiting messages and
    // flushes GDI before the picture is taken.
    ScreenPixel(main.GetSafeHwnd(), 0, 0);
    ASSERT_TRUE(SaveWindowPng(main.GetSafeHwnd(), false, L"skinbase_form.png"));

    CGBaseDlg dialog(Host(), IDD_SKINBASE_DIALOG, m_style.get(), Layout(L"dialog.xml").c_str(), Folder().c_str(),
                     Header().c_str());
    ASSERT_TRUE(dialog.Create(IDD_SKINBASE_DIALOG, Host()));
    ColourTexts(dialog);
    dialog.ShowWindow(SW_SHOWNOACTIVATE);
    // RDW_FRAME is added here because this picture includes the frame and the caption.
    dialog.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    ScreenPixel(dialog.GetSafeHwnd(), 0, 0);
    ASSERT_TRUE(SaveWindowPng(dialog.GetSafeHwnd(), true, L"skinbase_dialog.png"));
}

// Not part of the suite: saves the selection slider, the time field and the rich text view in
// the shipped look (gadgetry_controls.png, see SaveWindowPng).
TEST_F(SkinWindowTest, DISABLED_SaveScreenshotOfTheSliderTimeFieldAndTextView) {
    CRect client;
    Host()->GetClientRect(&client);
    CGBaseWnd page(m_style.get(), Layout(L"gadgetry_controls.xml").c_str(), Folder().c_str(), Header().c_str(), Host(), 79,
                   &client);
    // DYNAMIC_DOWNCAST gives null both for a missing control and for one of another class, so the
    // single check below covers both.
    auto* slider = DYNAMIC_DOWNCAST(CGSelectSlider, page.GetDlgItem(IDC_SHOT_SLIDER));
    auto* progress = DYNAMIC_DOWNCAST(CGSelectSlider, page.GetDlgItem(IDC_SHOT_PROGRESS));
    auto* time = DYNAMIC_DOWNCAST(CGSpinTimeEdit, page.GetDlgItem(IDC_SHOT_TIME));
    auto* shown = DYNAMIC_DOWNCAST(CGSpinTimeEdit, page.GetDlgItem(IDC_SHOT_TIME_RO));
    auto* text = DYNAMIC_DOWNCAST(CGRichScrollEdit, page.GetDlgItem(IDC_SHOT_TEXT));
    ASSERT_TRUE(slider && progress && time && shown && text);
    // The music dialog's slider: a selection with its marks and the playing point inside it.
    slider->SetRange(0, 600000000);
    // In a range of 600000000 the selection runs from 20 to 70 percent, and the index position of
    // 250000000 falls inside it, at about 42 percent.
    slider->SetSelPos(0, 120000000, 420000000);
    slider->SetFixLength(10000000, -1);
    slider->SetIndexThumbPos(250000000);
    // The erase dialog's progress bar.
    progress->EnableIndexThumb(FALSE);
    progress->SetRange(0, 100);
    progress->DrawMarkInOutLine(FALSE);
    progress->EnableMarkInOutThumb(FALSE);
    progress->EnableMove(FALSE);
    // With the range from 0 to 100, the bar is filled to 60 percent.
    progress->SetSelPos(0, 0, 60);
    progress->EnableWindow(FALSE);
    for (CGSpinTimeEdit* field : {time, shown}) field->SetTextColor(RGB(230, 232, 235));
    time->SetWindowText(L"00:01:23:12");
    shown->SetWindowText(L"00:00:42:07");
    text->AppendText(L"Terms of use\n", CSE_FONT_BOLD);
    for (int i = 1; i <= 12; ++i) {
        CString line;
        line.Format(L"%d. Only templates you made yourself may be shared with others.\n", i);
        // The third line is italic, so together with the bold heading the picture shows all three
        // font styles used here.
        text->AppendText(line, i == 3 ? CSE_FONT_ITALIC : CSE_FONT_NORMAL);
    }
    // Puts the selection back at the start of the text, with nothing selected, after all the lines
    // have been appended.
    text->SetSel(0, 0);
    page.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ScreenPixel(page.GetSafeHwnd(), 0, 0);
    ASSERT_TRUE(SaveWindowPng(page.GetSafeHwnd(), false, L"gadgetry_controls.png"));
}

}  // namespace
