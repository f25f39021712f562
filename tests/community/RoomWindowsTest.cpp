// The community room's template tooltip and wait animation, built from the shipped layouts
// ("qsm_tooltips.xml", "skin_Loading_Page.xml" in Skin\ beside this program, reached through the
// new-style folder caches). The tooltip's link goes to the test browser (BrowserRecorder).
#include "community/LibToolTipWnd.h"
#include "community/LoadingPage.h"
#include "core/WebAddress.h"

#include "core/UIFont.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/skinplan/Skinplan.h"
#include "res/resource.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/BrowserRecorder.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/NewSkinFolders.h"
#include "tests/support/TestWindow.h"
#include "tests/support/WebShellRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using rf::test::ProgramFolder;
using rf::test::ScreenPixel;
using rf::test::TestWindow;

// Each test gets its own folder caches, layout plan and host window. The tooltips and pages are
// locals of the test bodies, so they are gone before TearDown closes the host that owns them.
class RoomWindowsTest : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        // The folders are set up before the plan and any window, because the layouts are reached
        // through these caches.
        m_folders = std::make_unique<rf::test::NewSkinFolders>(Folder(), Folder() + L"Resource.h");
        m_style = std::make_unique<CSkinplan>(Folder().c_str(), (Folder() + L"DefaultStyle.xml").c_str(), nullptr,
                                              nullptr);
        // A failed assertion here ends SetUp before the host exists. The test body is then skipped
        // but TearDown still runs, which is fine because resetting an empty pointer does nothing.
        ASSERT_NE(nullptr, m_style->GetViewTag());
        m_host = std::make_unique<TestWindow>(480, 320);
    }
    // Releases in the reverse order of SetUp, so the plan and the caches outlive the window that
    // was made after them.
    void TearDown() override {
        m_host.reset();
        m_style.reset();
        m_folders.reset();
    }
    static std::wstring Folder() { return ProgramFolder() + L"Skin\\"; }
    // FromHandle may hand out a temporary MFC object, so the pointer is fetched anew for each use
    // and not kept.
    CWnd* Host() const { return CWnd::FromHandle(m_host->hwnd()); }

    // As the room makes it: its layout, itself as owner, id 0, its rectangle, controls, no class
    // style, black as the colour key.
    std::unique_ptr<CLibToolTipWnd> ToolTip() {
        // This rectangle is 400 by 260, yet the tooltip comes out at the layout's 240 by 100. The
        // size is therefore not taken from here.
        const RECT rect = {40, 40, 440, 300};
        auto tip = std::make_unique<CLibToolTipWnd>(m_style.get(), Host(), 0, &rect, TRUE, 0, 0);
        tip->EnableFadeOnMove(TRUE);
        return tip;
    }

    std::unique_ptr<rf::test::NewSkinFolders> m_folders;
    std::unique_ptr<CSkinplan> m_style;
    std::unique_ptr<TestWindow> m_host;
};

// A null window gives an empty text, so a missing control fails a comparison with real text
// instead of crashing the test.
CString TextOf(CWnd* wnd) {
    CString text;
    if (wnd) wnd->GetWindowText(text);
    return text;
}

// Puts the star states into one string, first star first, so that a whole rating is compared at
// once: 2.5 gives "FFHEE". A state outside the three known ones shows as '?' and cannot match an
// expected string.
std::string Stars(const CLibToolTipWnd& tip) {
    std::string shown;
    for (int i = 0; i < CLibToolTipWnd::kStarCount; ++i) {
        switch (tip.GetStarState(i)) {
        case CLibToolTipWnd::kStarFull: shown += 'F'; break;
        case CLibToolTipWnd::kStarHalf: shown += 'H'; break;
        case CLibToolTipWnd::kStarEmpty: shown += 'E'; break;
        default: shown += '?'; break;
        }
    }
    return shown;
}

// --- CLibToolTipWnd ------------------------------------------------------------------------

TEST_F(RoomWindowsTest, TheToolTipIsTheLayoutsPopUpWithItsLinesInTheUiFont) {
    auto tip = ToolTip();
    ASSERT_TRUE(tip->GetSafeHwnd());
    EXPECT_TRUE(tip->IsKindOf(RUNTIME_CLASS(CGLayerBaseWnd)));
    EXPECT_TRUE(tip->GetExStyle() & WS_EX_LAYERED);
    EXPECT_FALSE(tip->GetStyle() & WS_VISIBLE) << "the room shows it";
    // A pop-up has an owner and not a containing parent, so the tie to the host is read through
    // GW_OWNER.
    EXPECT_EQ(m_host->hwnd(), ::GetWindow(tip->GetSafeHwnd(), GW_OWNER));
    CRect window;
    tip->GetWindowRect(&window);
    EXPECT_EQ(CSize(240, 100), window.Size()) << "the layout's size";

    // The three lines carry the shared UI font's face; the link and the stars are there.
    LOGFONTW shared = {};
    ASSERT_TRUE(GetSharedUIFont() && GetSharedUIFont()->GetLogFont(&shared));
    for (const UINT id : {IDC_QS_TOOLTIPS_STATIC_TITLE, IDC_QS_TOOLTIPS_STATIC_TYPE, IDC_QS_TOOLTIPS_STATIC_COUNT}) {
        CWnd* line = tip->GetDlgItem(id);
        // The downcast gives null both for a missing control and for one that is not a CGStatic,
        // so this single check covers both.
        ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(CGStatic, line)) << id;
        LOGFONTW font = {};
        ASSERT_NE(nullptr, line->GetFont()) << id;
        line->GetFont()->GetLogFont(&font);
        // Only face and height have to match the shared font; weight and the other fields are left
        // free.
        EXPECT_STREQ(shared.lfFaceName, font.lfFaceName) << id;
        EXPECT_EQ(shared.lfHeight, font.lfHeight) << id;
    }
    EXPECT_NE(nullptr, tip->GetDlgItem(IDC_QS_TOOLTIPS_LINK));
    EXPECT_EQ("EEEEE", Stars(*tip)) << "a rating of 0 at first";
    EXPECT_EQ(0.0f, tip->GetRating());
    EXPECT_EQ(CString(L"0"), TextOf(tip->GetDlgItem(IDC_QS_TOOLTIPS_STATIC_COUNT))) << "the layout's text";
    EXPECT_TRUE(tip->GetLinkUrl().IsEmpty());
}

TEST_F(RoomWindowsTest, TheRatingShowsWholeHalfAndEmptyStars) {
    auto tip = ToolTip();
    // The fraction is cut to halves and never rounded up: 2.4 still shows two stars, 2.5 adds the
    // half, and 4.49 stays at four where 4.5 shows the half.
    const struct {
        float rating;
        const char* stars;
    } cases[] = {
        {0.0f, "EEEEE"}, {0.5f, "HEEEE"}, {2.4f, "FFEEE"}, {2.5f, "FFHEE"},
        {4.49f, "FFFFE"}, {4.5f, "FFFFH"}, {5.0f, "FFFFF"}, {1.0f, "FEEEE"},
    };
    // One tooltip runs through all the rows, so stars must also be taken back. Going from 5.0 to
    // 1.0 has to turn the last four from full to empty.
    for (const auto& c : cases) {
        tip->SetRating(c.rating);
        EXPECT_EQ(c.stars, Stars(*tip)) << c.rating;
        EXPECT_EQ(c.rating, tip->GetRating());
    }
    // Outside 0 to 5 nothing changes, not even the stored rating.
    tip->SetRating(2.5f);
    // NaN is false in every ordered comparison. A test for "below 0 or above 5" would let it
    // through, so the range check has to be one that NaN fails.
    for (const float bad : {-0.1f, 5.01f, 100.0f, std::nanf("")}) {
        tip->SetRating(bad);
        EXPECT_EQ("FFHEE", Stars(*tip)) << bad;
        EXPECT_EQ(2.5f, tip->GetRating()) << bad;
    }
}

TEST_F(RoomWindowsTest, TheCountLineIsWrittenOnlyForANewCount) {
    auto tip = ToolTip();
    CWnd* count = tip->GetDlgItem(IDC_QS_TOOLTIPS_STATIC_COUNT);
    ASSERT_NE(nullptr, count);
    // The marker text makes a write visible: if it is still there after the call, the control was
    // not touched.
    count->SetWindowText(L"as laid out");
    tip->SetDownloadCount(0);
    EXPECT_EQ(CString(L"as laid out"), TextOf(count)) << "0 is the count written last at first";
    tip->SetDownloadCount(1234);
    EXPECT_EQ(CString(L"1234"), TextOf(count));
    // Changing the text behind the tooltip's back shows that the new count is compared with the
    // remembered number and not with what the control displays.
    count->SetWindowText(L"changed");
    tip->SetDownloadCount(1234);
    EXPECT_EQ(CString(L"changed"), TextOf(count)) << "the same count is not written again";
    // A negative count is not filtered out; it is a new number like any other and is written with
    // its sign.
    tip->SetDownloadCount(-5);
    EXPECT_EQ(CString(L"-5"), TextOf(count));
}

TEST_F(RoomWindowsTest, TextsAndKindCaptions) {
    auto tip = ToolTip();
    tip->SetTitle(L"Autumn Leaves");
    EXPECT_EQ(CString(L"Autumn Leaves"), TextOf(tip->GetDlgItem(IDC_QS_TOOLTIPS_STATIC_TITLE)));
    tip->SetTypeText(L"PIP");
    EXPECT_EQ(CString(L"PIP"), TextOf(tip->GetDlgItem(IDC_QS_TOOLTIPS_STATIC_TYPE)));

    CString pip1, pip2, pip3;
    ASSERT_TRUE(pip1.LoadString(IDS_PIPTYPE_1));
    ASSERT_TRUE(pip2.LoadString(IDS_PIPTYPE_2));
    ASSERT_TRUE(pip3.LoadString(IDS_PIPTYPE_3));
    // The three captions must differ, or the table below could not tell a mixed-up kind from a
    // right one.
    EXPECT_NE(pip1, pip2);
    EXPECT_NE(pip2, pip3);
    EXPECT_NE(pip1, pip3);
    // The kinds do not follow the resource numbering: 1, 2 and 3 take the captions of PIPTYPE_3,
    // PIPTYPE_1 and PIPTYPE_2. Kinds outside 0 to 4 give an empty caption.
    const struct {
        int kind;
        CString text;
    } cases[] = {
        {0, L"Title Templates"}, {1, pip3}, {2, pip1}, {3, pip2}, {4, L"Particle"}, {5, L""}, {-1, L""},
    };
    for (const auto& c : cases) {
        // Without this text, kinds 5 and -1 would pass even if they left the line alone; they have
        // to clear it.
        tip->SetTypeText(L"before");
        tip->SetKindCaption(c.kind);
        EXPECT_EQ(c.text, TextOf(tip->GetDlgItem(IDC_QS_TOOLTIPS_STATIC_TYPE))) << c.kind;
    }
}

using rf::test::g_shellCalls;

TEST_F(RoomWindowsTest, TheLinkOpensOnlyAWebAddressInTheBrowser) {
    rf::test::BrowserRecorder browser;
    ASSERT_TRUE(browser.Started());
    // What the link asks of the shell, passed on to the real shell, so the test browser
    // (registered as the http and https handler) receives the address.
    rf::test::WebShellRecorder shell(true);
    auto tip = ToolTip();
    const HWND link = tip->GetDlgItem(IDC_QS_TOOLTIPS_LINK)->GetSafeHwnd();
    // Sends the command that a clicked static sends its parent: the control's id in the low word,
    // STN_CLICKED in the high word and the control's window in lParam. SendMessage returns after
    // the handler has run, so the recorded calls can be read straight away.
    const auto click = [&] { tip->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_QS_TOOLTIPS_LINK, STN_CLICKED), (LPARAM)link); };

    click();
    EXPECT_TRUE(g_shellCalls.empty()) << "no link address";

    tip->SetLinkUrl(L"http://127.0.0.1/t");
    click();
    // This has to be an assertion that stops the test, since the lines below index the first call.
    ASSERT_EQ(1u, g_shellCalls.size());
    EXPECT_EQ(tip->GetSafeHwnd(), g_shellCalls[0].owner);
    EXPECT_EQ(L"Open", g_shellCalls[0].verb);
    EXPECT_EQ(L"http://127.0.0.1/t", g_shellCalls[0].file);
    EXPECT_FALSE(g_shellCalls[0].parameters);
    EXPECT_EQ(SW_SHOWNORMAL, g_shellCalls[0].show);
    // The shell call can return before the browser has noted the address, so the test waits for
    // it, with a limit.
    ASSERT_TRUE(browser.WaitForOpened(1, 20000));
    EXPECT_EQ(L"http://127.0.0.1/t", browser.Opened().front());

    // Addresses from the service that are no web page open nothing.
    for (const wchar_t* bad : {L"file:///C:/x.exe", L"\\\\server\\share\\x.exe", L"C:\\windows\\notepad.exe"}) {
        tip->SetLinkUrl(bad);
        click();
    }
    // The count stays at the one call from the web address, so the three others were stopped
    // before the shell was asked and not refused by the shell.
    EXPECT_EQ(1u, g_shellCalls.size());
    EXPECT_EQ(1u, browser.Opened().size());
}

TEST(WebAddress, OnlyAbsoluteHttpAndHttpsAddressesWithAHostAreWebAddresses) {
    // The false rows each break one requirement: another scheme, no scheme, missing slashes, an
    // empty host, or a space, tab or quote in the text. A quote or space matters because the
    // address ends up on a browser's command line, where it could start a further argument. The
    // scheme's case does not matter.
    const struct {
        const wchar_t* address;
        bool web;
    } cases[] = {
        {L"http://127.0.0.1/t", true},
        {L"https://quillshare.example/template?id=7&x=%22", true},
        {L"HTTP://Example.com", true},
        {L"file:///C:/x.exe", false},
        {L"\\\\server\\share\\x.exe", false},
        {L"C:\\Windows\\notepad.exe", false},
        {L"notepad.exe", false},
        {L"javascript:alert(1)", false},
        {L"ftp://example.com/x", false},
        {L"http:example.com", false},
        {L"http://", false},
        {L"http:///path", false},
        {L"http://a/\" --new-window file:///C:/x", false},
        {L"http://a/b c", false},
        {L"http://a/\tb", false},
        {L" http://a/", false},
        {L"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.web, IsWebAddress(c.address)) << (c.address ? c.address : L"(null)");
    std::wstring longest = L"http://a/" + std::wstring(kMaxWebAddressChars - 9, L'x');
    EXPECT_TRUE(IsWebAddress(longest.c_str()));
    longest += L'x';
    EXPECT_FALSE(IsWebAddress(longest.c_str()));
}

TEST_F(RoomWindowsTest, TheShownToolTipDrawsItsTextsAndStars) {
    auto tip = ToolTip();
    tip->SetTitle(L"Autumn Leaves");
    tip->SetKindCaption(4);
    tip->SetDownloadCount(42);
    // 3.5 gives "FFFHE", so the first star is surely full and the fifth surely empty. Those are
    // the two sampled below.
    tip->SetRating(3.5f);
    tip->MoveWindow(60, 60, 240, 100);
    tip->ShowWindow(SW_SHOWNOACTIVATE);
    const HWND wnd = tip->GetSafeHwnd();
    // A full star's middle is amber, an empty one's the groove colour.
    CWnd* first = tip->GetDlgItem(IDC_QS_TOOLTIPS_STATIC_STAR_1);
    CWnd* last = tip->GetDlgItem(IDC_QS_TOOLTIPS_STATIC_STAR_5);
    const CRect full = rf::test::PlaceInParent(first->GetSafeHwnd());
    const CRect empty = rf::test::PlaceInParent(last->GetSafeHwnd());
    const COLORREF amber = ScreenPixel(wnd, full.CenterPoint().x, full.CenterPoint().y);
    // Limits are used instead of exact colours, so small changes in the star pictures do not break
    // the test: red above 192 and blue below 128 for amber, red below 96 for the groove.
    EXPECT_GT(GetRValue(amber), 0xC0);
    EXPECT_LT(GetBValue(amber), 0x80);
    const COLORREF groove = ScreenPixel(wnd, empty.CenterPoint().x, empty.CenterPoint().y);
    EXPECT_LT(GetRValue(groove), 0x60);
    // The title is drawn in white somewhere along its line.
    const CRect title = rf::test::PlaceInParent(tip->GetDlgItem(IDC_QS_TOOLTIPS_STATIC_TITLE)->GetSafeHwnd());
    int bright = 0;
    // Scans one row of 100 pixels through the middle of the title line. Where the strokes fall
    // depends on the font, so it is enough that more than three pixels are bright.
    for (int x = title.left; x < title.left + 100; ++x)
        if (GetGValue(ScreenPixel(wnd, x, title.CenterPoint().y)) > 0xC0) ++bright;
    EXPECT_GT(bright, 3);
    rf::test::SaveWindowPng(wnd, false, L"community_tooltip.png");
}

// --- CLoadingPage --------------------------------------------------------------------------

TEST_F(RoomWindowsTest, TheLoadingPageIsAChildFillingTheRoomWithTwelveFrames) {
    CLoadingPage page(Host(), m_style.get());
    ASSERT_TRUE(page.GetSafeHwnd());
    EXPECT_EQ(16819, page.GetDlgCtrlID());
    // WS_POPUP is in the mask but not in the expected value, so the comparison also proves that it
    // is not set.
    EXPECT_EQ(DWORD(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
              page.GetStyle() & (WS_CHILD | WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    // WS_EX_NOPARENTNOTIFY is masked out and may be set or not; no other extended style is
    // allowed.
    EXPECT_EQ(0u, page.GetExStyle() & ~DWORD(WS_EX_NOPARENTNOTIFY));
    CRect host, placed = rf::test::PlaceInParent(page.GetSafeHwnd());
    ::GetClientRect(m_host->hwnd(), &host);
    EXPECT_EQ(host, placed);
    EXPECT_EQ(0, page.GetFrameIndex());
    EXPECT_NE(nullptr, page.GetCurrentFrame());
    EXPECT_EQ(CSize(48, 48), page.GetAnimationRect().Size());

    // Twelve ticks go once round: every frame its own, then the first again.
    std::vector<HBITMAP> frames = {page.GetCurrentFrame()};
    // The ticks are sent straight to the window procedure, so no real time passes and the count is
    // exact. Ticks 1 to 11 add a frame each to the first one, which makes twelve, and tick 12
    // wraps to index 0.
    for (int tick = 1; tick <= 12; ++tick) {
        page.SendMessage(WM_TIMER, CLoadingPage::kFrameTimerId, 0);
        EXPECT_EQ(tick % 12, page.GetFrameIndex());
        ASSERT_NE(nullptr, page.GetCurrentFrame());
        if (tick < 12) frames.push_back(page.GetCurrentFrame());
    }
    EXPECT_EQ(frames.front(), page.GetCurrentFrame());
    // Sorting puts equal handles side by side, where adjacent_find can see them. It also loses the
    // order, so the check against the first frame comes before it.
    std::sort(frames.begin(), frames.end());
    EXPECT_EQ(frames.end(), std::adjacent_find(frames.begin(), frames.end())) << "twelve different frames";
    // The index is 0 after the full round, so a tick wrongly counted for this timer would show as
    // 1.
    page.SendMessage(WM_TIMER, 7, 0);
    EXPECT_EQ(0, page.GetFrameIndex()) << "another timer is not the animation's";
}

TEST_F(RoomWindowsTest, AnimateStopsAndRestartsTheHundredMillisecondTimer) {
    CLoadingPage page(Host(), m_style.get());
    const HWND wnd = page.GetSafeHwnd();
    page.Animate(FALSE);
    // KillTimer fails when the window has no timer of that id, which makes it a probe for whether
    // Animate has removed it.
    EXPECT_FALSE(::KillTimer(wnd, CLoadingPage::kFrameTimerId)) << "stopped";
    // KillTimer does not take back WM_TIMER messages already posted, so the queue is emptied to
    // see that the frame stays put.
    rf::test::PumpMessages();
    EXPECT_EQ(0, page.GetFrameIndex());

    // The clock is read before the timer starts, so the first period is counted in full.
    const ULONGLONG start = ::GetTickCount64();
    page.Animate(TRUE);
    // Waits for at least 3 and not exactly 3, because more than one tick may be handled before the
    // condition is looked at again.
    ASSERT_TRUE(rf::test::PumpUntil([&] { return page.GetFrameIndex() >= 3; }, 10000));
    EXPECT_GE(::GetTickCount64() - start, 250u) << "three periods of 100 ms, less the timer's granularity";
    page.Animate(TRUE);
    // Here the probe must succeed: a second start while running still leaves a timer under the
    // same id.
    EXPECT_TRUE(::KillTimer(wnd, CLoadingPage::kFrameTimerId)) << "restarted, one timer";
}

TEST_F(RoomWindowsTest, TheFrameIsDrawnInTheMiddleWithoutItsMagentaAfterAResize) {
    CLoadingPage page(Host(), m_style.get());
    // With the timer stopped the page stays on its first frame, which the pixel checks below
    // depend on.
    page.Animate(FALSE);
    const HWND wnd = page.GetSafeHwnd();
    // The odd size tests the rounding: (201 - 48) / 2 is 76 and (121 - 48) / 2 is 36, both rounded
    // down. The even size gives 126 and 76.
    for (const CSize size : {CSize(300, 200), CSize(201, 121)}) {
        page.MoveWindow(0, 0, size.cx, size.cy, TRUE);
        page.Invalidate(FALSE);
        const COLORREF corner = ScreenPixel(wnd, 0, 0);
        const CRect at = page.GetAnimationRect();
        EXPECT_EQ(CRect(CPoint((size.cx - 48) / 2, (size.cy - 48) / 2), CSize(48, 48)), at) << size.cx;
        // The frame's corner is key colour: the page's own colour shows there.
        EXPECT_EQ(corner, ScreenPixel(wnd, at.left + 1, at.top + 1)) << size.cx;
        EXPECT_EQ(RGB(0x1B, 0x1E, 0x24), corner);
        // The bright dot of the first frame sits at the top of the ring.
        const COLORREF dot = ScreenPixel(wnd, at.left + 24, at.top + 7);
        EXPECT_GT(GetRValue(dot), 0xC0) << size.cx;
        EXPECT_GT(GetBValue(dot), 0xC0) << size.cx;
        // Every third pixel in each direction is enough to find leftover key colour: 16 by 16
        // points for a 48 pixel frame. The assertion stops at the first hit instead of reporting
        // each one.
        for (int x = at.left; x < at.right; x += 3)
            for (int y = at.top; y < at.bottom; y += 3)
                ASSERT_NE(RGB(0xFF, 0x00, 0xFF), ScreenPixel(wnd, x, y)) << x << "," << y;
    }
    // A tick after a resize repaints the frame at the new middle.
    page.MoveWindow(0, 0, 360, 240, TRUE);
    // The tick works although the timer is stopped, since it is sent by hand. The middle of 360 by
    // 240 is then (360 - 48) / 2 = 156 and (240 - 48) / 2 = 96.
    page.SendMessage(WM_TIMER, CLoadingPage::kFrameTimerId, 0);
    // The colour is not used; a pixel is read before the rectangle is taken, in the same order as
    // in the loop above.
    ScreenPixel(wnd, 0, 0);
    EXPECT_EQ(CRect(CPoint(156, 96), CSize(48, 48)), page.GetAnimationRect());
    rf::test::SaveWindowPng(wnd, false, L"community_loading.png");
}

}  // namespace
