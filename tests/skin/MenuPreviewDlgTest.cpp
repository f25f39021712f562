// The menu template preview dialog run modally over a test window and ended through the
// modal-answer hook: page placement, the choices with the apply button on and off, the frame
// and pictures it paints, the dialog without a skin, and the moving previews played by the
// media stand-in through a recording wrapper.
#include "skin/MenuPreviewDlg.h"

#include "core/LangStringTable.h"
#include "platform/base/Unique.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ModuleKey.h"
#include "tests/support/Scratch.h"
#include "tests/support/ShippedSkin.h"
#include "tests/support/Skinpack.h"
#include "tests/support/StandIns.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <memory>
#include <string>
#include <vector>

namespace rf::test {
namespace {

// The bitmap is made against the screen DC because one made against a fresh memory DC would be
// monochrome and lose the colour. FillRect leaves out the right and bottom edges, so {0, 0, width,
// height} covers the whole bitmap.
UniqueBitmap Picture(int width, int height, COLORREF colour) {
    WindowDC screen(nullptr);
    UniqueBitmap bitmap(::CreateCompatibleBitmap(screen.get(), width, height));
    UniqueMemDC dc(::CreateCompatibleDC(screen.get()));
    SelectedObject selected(dc.get(), bitmap.get());
    const RECT all = {0, 0, width, height};
    UniqueGdiObject brush(::CreateSolidBrush(colour));
    ::FillRect(dc.get(), &all, static_cast<HBRUSH>(brush.get()));
    return bitmap;
}

// The structure starts zeroed, so a null handle gives 0 x 0 and not leftover stack values.
CSize SizeOf(HBITMAP bitmap) {
    BITMAP info = {};
    ::GetObjectW(bitmap, sizeof(info), &info);
    return {info.bmWidth, info.bmHeight};
}

// Forwards to the media stand-in and writes down each call.
class RecordingMedia : public IMediaPlayObject {
public:
    // Nothing is owned here: the wrapped object and the log must outlive the wrapper. Several
    // wrappers can share one log, and the name put before each call tells them apart.
    RecordingMedia(IMediaPlayObject* inner, std::vector<std::wstring>* log, const wchar_t* name)
        : m_inner(inner), m_log(log), m_name(name) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constants and releasing never deletes: the wrapper lives on the test's stack,
    // so its scope alone sets its lifetime.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE SetPlaybackParam(LONG value) override {
        Note(L"SetPlaybackParam(" + std::to_wstring(value) + L")");
        return m_inner->SetPlaybackParam(value);
    }
    HRESULT STDMETHODCALLTYPE SetPlaybackFlag(BOOL notify) override {
        Note(L"SetPlaybackFlag(" + std::to_wstring(notify) + L")");
        return m_inner->SetPlaybackFlag(notify);
    }
    HRESULT STDMETHODCALLTYPE Open(LPCWSTR path, DWORD a, DWORD b, DWORD c) override {
        Note(L"Open");
        return m_inner->Open(path, a, b, c);
    }
    HRESULT STDMETHODCALLTYPE Play(float rate) override {
        // The rate is written in tenths as a whole number, so 1.0 becomes Play(10).
        Note(L"Play(" + std::to_wstring(static_cast<int>(rate * 10)) + L")");
        return m_inner->Play(rate);
    }
    HRESULT STDMETHODCALLTYPE Close() override {
        Note(L"Close");
        return m_inner->Close();
    }
    // Queries are forwarded but not written down, so the expected lists do not depend on how often
    // the dialog asks.
    HRESULT STDMETHODCALLTYPE GetInfo(UINT id, void* value) override { return m_inner->GetInfo(id, value); }
    HRESULT STDMETHODCALLTYPE SetVideoWindow(HWND window, const RECT* rect) override {
        // The rectangle is read only when there is a window, as the detaching call may bring none.
        // Right and bottom are noted without taking off left and top, so the text is a size only
        // for a rectangle that starts at 0, 0.
        Note(window ? L"SetVideoWindow(" + std::to_wstring(rect->right) + L"x" + std::to_wstring(rect->bottom) + L")"
                    : std::wstring(L"SetVideoWindow(null)"));
        return m_inner->SetVideoWindow(window, rect);
    }
    HRESULT STDMETHODCALLTYPE SetVideoVisible(BOOL visible) override {
        Note(L"SetVideoVisible(" + std::to_wstring(visible) + L")");
        return m_inner->SetVideoVisible(visible);
    }

private:
    void Note(const std::wstring& call) { m_log->push_back(m_name + L"." + call); }
    IMediaPlayObject* m_inner;
    std::vector<std::wstring>* m_log;
    std::wstring m_name;
};

// After TearDown the members are destroyed from the bottom up: the answer hook first, then the
// parent window, then the module key, and the GDI+ session last.
class MenuPreviewDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        m_texts = std::make_unique<ShippedTexts>();
        // The skin folder has to be set before a dialog is built. A test that wants another folder
        // calls UseSkin again first.
        UseSkin(SourcePath(L"data\\Skinpack\\"));
        m_parent = std::make_unique<TestWindow>(800, 600);
        EndLayerDialogsToo(m_answer);
    }
    void TearDown() override {
        m_texts.reset();
    }
    void UseSkin(const std::wstring& folder) { ASSERT_TRUE(m_key.WriteInterOp(L"SkinFolder=" + folder + L"\n")); }
    // FromHandle may return a temporary CWnd that MFC deletes at idle time, so the pointer is
    // fetched for each use and must not be stored.
    CWnd* Parent() const { return CWnd::FromHandle(m_parent->hwnd()); }
    std::wstring Text(LPCWSTR id) const { return m_texts->GetString(id); }

    GdiplusSession m_gdiplus;
    ModuleKey m_key;
    std::unique_ptr<ShippedTexts> m_texts;
    std::unique_ptr<TestWindow> m_parent;
    ModalAnswer m_answer;
};

TEST_F(MenuPreviewDlgTest, APictureSetsBothPagesByItsShapeAndOnlyTheFirstCounts) {
    // Both pages are 192 wide, and only the height follows the picture: 192 * 9 / 16 = 108 or 192
    // * 3 / 4 = 144. The figures in the first row are 720 * 11 and 480 * 16. For 640 the left side
    // is 7040, which is below 7680, so the second row is 4:3.
    struct Case {
        int width, height;
        CRect root, titles;
        int copyHeight;
    } cases[] = {
        {720, 480, CRect(27, 37, 219, 145), CRect(231, 37, 423, 145), 108},   // 7920 > 7680: 16:9
        {640, 480, CRect(27, 16, 219, 160), CRect(231, 16, 423, 160), 144},   // 4:3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        CMenuPreviewDlg dialog(Parent());
        EXPECT_TRUE(dialog.GetPageRect(CMenuPreviewDlg::PREVIEW_PAGE_ROOT).IsRectEmpty());
        UniqueBitmap picture = Picture(c.width, c.height, RGB(200, 0, 0));
        // The picture goes to the titles page, yet the root page gets its rectangle too, while its
        // bitmap stays null.
        dialog.SetPageThumbnail(CMenuPreviewDlg::PREVIEW_PAGE_TITLES, picture.get());
        EXPECT_EQ(c.root, dialog.GetPageRect(CMenuPreviewDlg::PREVIEW_PAGE_ROOT));
        EXPECT_EQ(c.titles, dialog.GetPageRect(CMenuPreviewDlg::PREVIEW_PAGE_TITLES));
        // The page holds a copy scaled to its rectangle, so 720 x 480 becomes 192 x 108.
        EXPECT_EQ(CSize(192, c.copyHeight), SizeOf(dialog.GetPageBitmap(CMenuPreviewDlg::PREVIEW_PAGE_TITLES)));
        EXPECT_EQ(nullptr, dialog.GetPageBitmap(CMenuPreviewDlg::PREVIEW_PAGE_ROOT));
        // A second picture for the same page, and any other page id, change nothing.
        const HBITMAP first = dialog.GetPageBitmap(CMenuPreviewDlg::PREVIEW_PAGE_TITLES);
        // The sides are swapped: 720 x 480 comes back as 480 x 720. If it counted, 480 * 11 = 5280
        // against 720 * 16 = 11520 would make the pages 4:3 and move the 16:9 rectangles of the
        // first row.
        UniqueBitmap other = Picture(c.height, c.width, RGB(0, 0, 200));
        dialog.SetPageThumbnail(CMenuPreviewDlg::PREVIEW_PAGE_TITLES, other.get());
        dialog.SetPageThumbnail(1, other.get());
        EXPECT_EQ(first, dialog.GetPageBitmap(CMenuPreviewDlg::PREVIEW_PAGE_TITLES));
        EXPECT_EQ(c.root, dialog.GetPageRect(CMenuPreviewDlg::PREVIEW_PAGE_ROOT));
    }
}

TEST_F(MenuPreviewDlgTest, TheChoicesWithTheApplyButtonOffAndOn) {
    // The expected results are plain numbers and not the constants, so renumbering kResultApplyAll
    // or kResultModify fails here. The first three rows show that switching off the apply button
    // holds back none of the other choices.
    struct Case {
        BOOL applyEnabled;
        int pressed;
        int result;
    } cases[] = {
        {FALSE, CMenuPreviewDlg::kResultApplyAll, 12},
        {FALSE, IDCANCEL, 2},   // the close button and the cancel button share the id
        {FALSE, CMenuPreviewDlg::kResultModify, 13},
        {TRUE, IDOK, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        CMenuPreviewDlg dialog(Parent());
        dialog.EnableButton(CMenuPreviewDlg::PREVIEW_BUTTON_APPLY, c.applyEnabled);
        // The answer is armed beforehand because DoModal does not return until the dialog has
        // ended.
        m_answer.Press(c.pressed);
        EXPECT_EQ(c.result, dialog.DoModal());
    }

    // Enter with the apply button off: the dialog manager's OK command does not end it.
    CMenuPreviewDlg dialog(Parent());
    dialog.EnableButton(CMenuPreviewDlg::PREVIEW_BUTTON_APPLY, FALSE);
    bool stayed = false;
    // The command is sent, not posted, so it has been handled in full when the next line looks at
    // the window. The IDCANCEL returned below must then come from the hook and not from the OK
    // command.
    m_answer.EndWith(IDCANCEL, [&](HWND window) {
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        stayed = ::IsWindowVisible(window) != FALSE;
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(stayed);

    // A disabled modify button ends nothing either.
    CMenuPreviewDlg noModify(Parent());
    noModify.EnableButton(CMenuPreviewDlg::PREVIEW_BUTTON_MODIFY, FALSE);
    m_answer.EndWith(IDCANCEL, [&](HWND window) {
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(CMenuPreviewDlg::kResultModify, BN_CLICKED), 0);
        stayed = ::IsWindowVisible(window) != FALSE;
    });
    EXPECT_EQ(IDCANCEL, noModify.DoModal());
    EXPECT_TRUE(stayed);
}

TEST_F(MenuPreviewDlgTest, TheDialogHasItsButtonsPlaceAndPaint) {
    CMenuPreviewDlg dialog(Parent());
    UniqueBitmap picture = Picture(720, 480, RGB(0, 200, 0));
    dialog.SetPageThumbnail(CMenuPreviewDlg::PREVIEW_PAGE_ROOT, picture.get());
    dialog.SetCurrentPage(CMenuPreviewDlg::PREVIEW_PAGE_ROOT);
    // With no earlier move the offset becomes the window's place on the screen. The far corner
    // expected below is 100 + 452 = 552 and 80 + 297 = 377.
    dialog.OffsetPosition(100, 80);
    CRect placed;
    std::wstring caption;
    std::vector<std::pair<UINT, CRect>> buttons;
    COLORREF frame = 0, page = 0, titles = 0, band = 0;
    m_answer.EndWith(IDCANCEL, [&](HWND window) {
        ::GetWindowRect(window, &placed);
        WCHAR text[64] = L"";
        ::GetWindowTextW(window, text, 64);
        caption = text;
        // GetWindow walks the children in Z-order, so the comparison below fixes the order of the
        // buttons as well as their places.
        for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            WCHAR cls[32] = L"";
            ::GetClassNameW(child, cls, 32);
            if (_wcsicmp(cls, L"Button") != 0) continue;
            CRect rect;
            ::GetWindowRect(child, &rect);
            ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
            buttons.emplace_back(static_cast<UINT>(::GetDlgCtrlID(child)), rect);
        }
        ::UpdateWindow(window);
        // The paint was forced just before because GetPixel reads what the window shows now. The
        // 720 x 480 picture gives 16:9 pages with y from 37 to 145, so row 80 crosses both. The
        // point (5, 290) lies below the lowest buttons, which end at 281.
        HDC dc = ::GetDC(window);
        frame = ::GetPixel(dc, 26, 80);     // 1 pixel left of the root page
        page = ::GetPixel(dc, 100, 80);
        titles = ::GetPixel(dc, 300, 80);   // no picture: black
        band = ::GetPixel(dc, 5, 290);
        ::ReleaseDC(window, dc);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(CRect(100, 80, 552, 377), placed);
    EXPECT_EQ(L"CMenuPreviewDlg", caption);
    // Id 2 appears twice: the 16 x 16 close button and the 122 x 26 cancel button. The button with
    // id 12 runs from 145 to 307 and the lower row from 33 to 419, so both are centred on 226,
    // half the width of 452.
    const std::vector<std::pair<UINT, CRect>> want = {
        {2, CRect(428, 8, 444, 24)},     {12, CRect(145, 203, 307, 229)}, {13, CRect(33, 255, 155, 281)},
        {1, CRect(165, 255, 287, 281)}, {2, CRect(297, 255, 419, 281)},
    };
    EXPECT_EQ(want, buttons);
    EXPECT_EQ(RGB(0xFD, 0x7A, 0x15), frame);
    EXPECT_EQ(RGB(0, 200, 0), page);
    EXPECT_EQ(RGB(0, 0, 0), titles);
    EXPECT_NE(RGB(0xFF, 0xFF, 0xFF), band) << "the background covers the dialog";

    // Never offset: centred on the parent.
    CMenuPreviewDlg centred(Parent());
    // This dialog has no picture and still measures 452 x 297. Only the horizontal centre is
    // compared with the parent's; the vertical place is left open.
    m_answer.EndWith(IDCANCEL, [&](HWND window) { ::GetWindowRect(window, &placed); });
    EXPECT_EQ(IDCANCEL, centred.DoModal());
    CRect parent;
    ::GetWindowRect(m_parent->hwnd(), &parent);
    EXPECT_EQ(parent.CenterPoint().x, placed.CenterPoint().x);
    EXPECT_EQ(CSize(452, 297), placed.Size());
}

TEST_F(MenuPreviewDlgTest, WithoutASkinThereAreNoButtonsAndEscapeCancels) {
    UseSkin(m_key.Folder() / L"no skin here");
    CMenuPreviewDlg dialog(Parent());
    // The count starts at -1, so a callback that never ran cannot pass for a dialog without
    // children.
    int children = -1;
    m_answer.Press(IDCANCEL, [&](HWND window) {
        children = 0;
        for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) ++children;
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(0, children);
    EXPECT_FALSE(dialog.HasButtons());
}

TEST_F(MenuPreviewDlgTest, MovingPreviewsPlayAndKeepPlayingOnTheComponentsEvent) {
    ASSERT_TRUE(RegisterMediaInfoForUser());
    ScratchFolder media;
    std::vector<std::wstring> log;
    ComPtr<IMediaPlayObject> rootInner, titlesInner;
    ASSERT_HRESULT_SUCCEEDED(::CoCreateInstance(CLSID_MediaInfo, nullptr, CLSCTX_INPROC_SERVER,
                                                __uuidof(IMediaPlayObject), rootInner.put_void()));
    ASSERT_HRESULT_SUCCEEDED(::CoCreateInstance(CLSID_MediaInfo, nullptr, CLSCTX_INPROC_SERVER,
                                                __uuidof(IMediaPlayObject), titlesInner.put_void()));
    // One log for both wrappers keeps the order of calls between the two pages. The wrappers and
    // the objects behind them are declared before the dialog, so they outlive it.
    RecordingMedia root(rootInner.get(), &log, L"root");
    RecordingMedia titles(titlesInner.get(), &log, L"titles");
    for (const wchar_t* name : {L"root.mpg", L"titles.mpg"}) {
        ASSERT_TRUE(WriteBytes(media / name, "media", 5));
        // The length 15 is 7 characters for the kind line and 8 for the video line, without the
        // closing zero.
        ASSERT_TRUE(WriteBytes(media / (std::wstring(name) + L".mediainfo"), "kind=1\nvideo=2\n", 15));
    }

    CMenuPreviewDlg dialog(Parent());
    dialog.SetPageVideo(CMenuPreviewDlg::PREVIEW_PAGE_ROOT, (media / L"root.mpg").c_str(), 7, &root);
    dialog.SetPageVideo(CMenuPreviewDlg::PREVIEW_PAGE_ROOT, (media / L"titles.mpg").c_str(), 8, &titles);
    // No picture has been set, so the 16:9 shape comes from the video alone.
    EXPECT_EQ(CRect(27, 37, 219, 145), dialog.GetPageRect(CMenuPreviewDlg::PREVIEW_PAGE_ROOT));
    dialog.SetPageVideo(CMenuPreviewDlg::PREVIEW_PAGE_TITLES, (media / L"titles.mpg").c_str(), 8, &titles);
    EXPECT_EQ((std::vector<std::wstring>{L"root.Open", L"root.SetPlaybackParam(7)", L"titles.Open",
                                         L"titles.SetPlaybackParam(8)"}),
              log) << "the second object for the root page is ignored";

    std::vector<std::wstring> atStart, onEvent;
    bool shown = false;
    // The log is copied and emptied between stages. atStart holds the calls made before DoModal
    // and those that start playback, onEvent only the answer to the event, and what is left in log
    // after DoModal is the shutdown.
    m_answer.EndWith(IDCANCEL, [&](HWND window) {
        atStart = log;
        log.clear();
        shown = dialog.GetPreviewWindow(CMenuPreviewDlg::PREVIEW_PAGE_ROOT).IsWindowVisible() &&
                dialog.GetPreviewWindow(CMenuPreviewDlg::PREVIEW_PAGE_TITLES).IsWindowVisible();
        // The event goes to the titles page's window alone, yet both pages are played again.
        dialog.GetPreviewWindow(CMenuPreviewDlg::PREVIEW_PAGE_TITLES).SendMessage(WM_MEDIAPREVIEW_EVENT, 0, 0);
        onEvent = log;
        log.clear();
        (void)window;
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    const std::vector<std::wstring> start = {
        L"root.Open", L"root.SetPlaybackParam(7)", L"titles.Open", L"titles.SetPlaybackParam(8)",
        L"root.SetVideoWindow(192x108)", L"root.SetVideoVisible(1)", L"root.SetPlaybackFlag(1)", L"root.Play(10)",
        L"titles.SetVideoWindow(192x108)", L"titles.SetVideoVisible(1)", L"titles.SetPlaybackFlag(1)",
        L"titles.Play(10)"};
    EXPECT_EQ(start, atStart);
    EXPECT_TRUE(shown);
    EXPECT_EQ((std::vector<std::wstring>{L"root.Play(10)", L"titles.Play(10)"}), onEvent);
    // The dialog's destructor has not run yet, so the players must be shut down by the time
    // DoModal returns. Each is closed first, then hidden, then parted from its window.
    EXPECT_EQ((std::vector<std::wstring>{L"root.Close", L"root.SetVideoVisible(0)", L"root.SetVideoWindow(null)",
                                         L"titles.Close", L"titles.SetVideoVisible(0)", L"titles.SetVideoWindow(null)"}),
              log);
}

// Not in the suite: the dialog with two still pages, the root page framed, written as
// menupreview.png into RF_SCREENSHOT_DIR or %TEMP%.
TEST_F(MenuPreviewDlgTest, DISABLED_SaveScreenshotOfTheDialog) {
    // GoogleTest skips a test whose name starts with DISABLED_ unless it is told to run those too.
    CMenuPreviewDlg dialog(Parent());
    WindowDC screen(nullptr);
    UniqueBitmap root = Picture(720, 480, RGB(0x2E, 0x6B, 0x9E));
    UniqueBitmap titles = Picture(720, 480, RGB(0x7A, 0x4E, 0x2C));
    dialog.SetPageThumbnail(CMenuPreviewDlg::PREVIEW_PAGE_ROOT, root.get());
    dialog.SetPageThumbnail(CMenuPreviewDlg::PREVIEW_PAGE_TITLES, titles.get());
    dialog.SetCurrentPage(CMenuPreviewDlg::PREVIEW_PAGE_ROOT);
    dialog.EnableButton(CMenuPreviewDlg::PREVIEW_BUTTON_MODIFY, FALSE);
    std::vector<DWORD> pixels;
    m_answer.EndWith(IDCANCEL, [&](HWND window) {
        pixels = CaptureWindowPixels(window, CMenuPreviewDlg::kWidth, CMenuPreviewDlg::kHeight);
    });
    dialog.DoModal();
    wchar_t path[MAX_PATH];
    // GetEnvironmentVariableW returns 0 when the variable is not set, and the temporary folder is
    // taken then. PathAppendW adds a backslash only where one is missing, so the folder may end
    // with one or not.
    if (!::GetEnvironmentVariableW(L"RF_SCREENSHOT_DIR", path, MAX_PATH)) ::GetTempPathW(MAX_PATH, path);
    ::PathAppendW(path, L"menupreview.png");
    ASSERT_TRUE(WritePng(path, CMenuPreviewDlg::kWidth, CMenuPreviewDlg::kHeight, pixels));
    printf("screenshot: %ls\n", path);
}

}  // namespace
}  // namespace rf::test
