// The default Skinpack as the module reads it: through the layout library, from the copy beside
// this program.
#include "platform/skinplan/Skinplan.h"

#include "tests/support/Skinpack.h"
#include "tests/support/GdiplusFixture.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using rf::test::SizeOf;

// A rectangle as one comparable value.
std::vector<LONG> Edges(LONG left, LONG top, LONG right, LONG bottom) { return {left, top, right, bottom}; }

// Built from the program's own path, so the current directory does not matter. It ends in a
// backslash, and file names are appended directly.
std::wstring SkinFolder() {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    return std::wstring(path) + L"\\Skinpack\\";
}

// Gives every test the style layout freshly loaded. The panels are opened with the style's view as
// their parent, which lets them use images that only the style defines.
class ShippedSkinTest : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        m_style = Open(L"DefaultStyle.xml", nullptr);
        // A fatal failure in SetUp keeps the test body from running, so the tests can pass
        // m_style->GetViewTag() on without checking it.
        ASSERT_NE(nullptr, m_style->GetViewTag()) << "DefaultStyle.xml does not load";
    }
    // The constructor reports no result; whether a file loaded shows in GetViewTag, which is null
    // if it did not. The rectangle is the outer area the view is laid out in, and without one none
    // is passed.
    std::unique_ptr<CSkinplan> Open(const wchar_t* file, ViewTag* parent, const RECT* rect = nullptr) {
        const std::wstring folder = SkinFolder();
        return std::make_unique<CSkinplan>(folder.c_str(), (folder + file).c_str(), parent, rect);
    }
    // Panels receive a raw pointer to this plan's view, so it has to outlive them. It does, being
    // a member while they are locals of the tests.
    std::unique_ptr<CSkinplan> m_style;
};

// Strips are N frames side by side: the widths must divide, and the frames keep the sizes the
// controls that draw them expect.
struct ImageCase {
    const char* what;
    const wchar_t* tag;
    // Number of frames side by side. The image must be exactly frames times the frame width: the
    // text button is 4 x 122 = 488 wide and 26 high.
    int frames;
    SIZE frame;
};
// Tracks made of three slices count as one frame, since the slices are parts of one picture: 3 x
// 40 = 120. Eight frames are two sets of four, as in the mute button with four unmuted and four
// muted, 8 x 23 = 184 wide.
const ImageCase kStyleImages[] = {
    {"vertical track, three 40-pixel slices", L"DEFAULT_SLIDER_BK_V", 1, {16, 120}},
    {"vertical thumb", L"DEFAULT_SLIDER_THUMB_V", 4, {16, 40}},
    {"up arrow", L"DEFAULT_SLIDER_USPIN", 4, {16, 14}},
    {"down arrow", L"DEFAULT_SLIDER_DSPIN", 4, {16, 14}},
    {"horizontal track", L"DEFAULT_SLIDER_BK_H", 1, {120, 16}},
    {"horizontal thumb", L"DEFAULT_SLIDER_THUMB_H", 4, {40, 16}},
    {"left arrow", L"DEFAULT_SLIDER_LSPIN", 4, {14, 16}},
    {"right arrow", L"DEFAULT_SLIDER_RSPIN", 4, {14, 16}},
    {"text button", L"DEFAULT_BTN_TEXT", 4, {122, 26}},
    {"close button", L"@DEFAULT_BTN_CLOSE", 4, {16, 16}},
    {"check box", L"DEFAULT_CHECKBOX", 8, {16, 16}},
    // The selection slider.
    {"slider selection, three 40-pixel slices", L"DEFAULT_SLIDER_SEL_H", 1, {120, 16}},
    {"slider index thumb", L"DEFAULT_SLIDER_INDEX", 4, {11, 16}},
    {"slider mark-in", L"DEFAULT_SLIDER_MARKIN", 4, {7, 16}},
    {"slider mark-out", L"DEFAULT_SLIDER_MARKOUT", 4, {7, 16}},
    // The volume pop-up.
    {"volume panel", L"DEFAULT_VOLUMECTRL_BK", 1, {33, 103}},
    {"volume level", L"DEFAULT_VOLUMECTRL_ADJUST", 1, {10, 72}},
    {"volume thumb", L"DEFAULT_VOLUMECTRL_THUMB", 4, {20, 7}},
    {"mute button, unmuted then muted", L"DEFAULT_VOLUMECTRL_BTN", 8, {23, 18}},
};

TEST_F(ShippedSkinTest, StyleImagesLoadAsStripsOfTheirFrameSize) {
    for (const ImageCase& c : kStyleImages) {
        SCOPED_TRACE(c.what);
        HBITMAP bitmap = nullptr;
        ASSERT_HRESULT_SUCCEEDED(m_style->LoadImageTag(c.tag, bitmap));
        const SIZE size = SizeOf(bitmap);
        // Comparing the whole width catches a strip with a missing or extra frame, and also one
        // whose width does not divide evenly.
        EXPECT_EQ(c.frame.cx * c.frames, size.cx);
        EXPECT_EQ(c.frame.cy, size.cy);
    }
}

TEST_F(ShippedSkinTest, MainPanelListsItsPanelsInOrderAndPaintsItsBackground) {
    // An arbitrary host size. The view has to take it over exactly, which the checks of 640 and
    // 400 show.
    const RECT host = {0, 0, 640, 400};
    auto main = Open(L"Main_Panel.xml", m_style->GetViewTag(), &host);
    ViewTag* view = main->GetViewTag();
    ASSERT_NE(nullptr, view);

    std::vector<std::wstring> markers;
    // The children hold tags of other kinds too, so markers are picked out by type. Comparing the
    // lists as a whole checks names, number and order together.
    for (const BaseTag* tag : view->children) {
        if (tag->type == kSkinTagMarker) markers.push_back(tag->name);
    }
    const std::vector<std::wstring> want = {L"DISPLAY_PANEL", L"AUTHOR_PANEL", L"DISCBURN_PANEL"};
    EXPECT_EQ(want, markers);

    RECT rect = {};
    ASSERT_HRESULT_SUCCEEDED(main->GetViewRect(rect));
    EXPECT_EQ(640, rect.right - rect.left);
    EXPECT_EQ(400, rect.bottom - rect.top);

    // IMAGE_1 comes from the style; it goes into RECT_1, the whole view.
    HBITMAP background = nullptr;
    ASSERT_HRESULT_SUCCEEDED(main->SDPaint(L"RECT_1", L"IMAGE_1", background));
    // The painted bitmap has the size of the target rectangle, not of the source image, so 640 x
    // 400 shows that the background was fitted to the view.
    const SIZE size = SizeOf(background);
    EXPECT_EQ(640, size.cx);
    EXPECT_EQ(400, size.cy);
}

TEST_F(ShippedSkinTest, AuthorPanelHoldsItsTabsAndListsItsPagesInOrder) {
    // The whole main view. The panel is laid out inside it and is expected to take 520 of the 1024
    // pixels across and the full height of 768.
    const RECT main = {0, 0, 1024, 768};
    auto author = Open(L"author_panel.xml", m_style->GetViewTag(), &main);
    ViewTag* view = author->GetViewTag();
    ASSERT_NE(nullptr, view);
    std::vector<std::wstring> markers;
    for (const BaseTag* tag : view->children) {
        if (tag->type == kSkinTagMarker) markers.push_back(tag->name);
    }
    const std::vector<std::wstring> want = {L"MENU_PANEL", L"IMPORTTITLE_PANEL", L"DISCSETTING_PANEL"};
    EXPECT_EQ(want, markers);

    // The left part of the main view, whole height; the tab bar above the page area.
    RECT rect = {};
    ASSERT_HRESULT_SUCCEEDED(author->GetViewRect(rect));
    EXPECT_EQ(0, rect.left);
    EXPECT_EQ(520, rect.right);
    EXPECT_EQ(768, rect.bottom);
    RECT pageArea = {};
    ASSERT_HRESULT_SUCCEEDED(author->GetRectTag(L"RECT_1", pageArea));
    // The 36 pixels above the page area hold the tabs. A tab is 28 high and ends at 36, so it
    // starts at 8.
    EXPECT_EQ(36, pageArea.top);
    for (const wchar_t* tab : {L"IDC_BUTTON_IMPORTTITLE", L"IDC_BUTTON_MENU", L"IDC_BUTTON_DISCSETTING"}) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(tab)));
        RECT button = {};
        ASSERT_HRESULT_SUCCEEDED(author->GetRectTag(tab, button));
        EXPECT_EQ(100, button.right - button.left);
        EXPECT_EQ(28, button.bottom - button.top);
        EXPECT_EQ(pageArea.top, button.bottom) << "the tabs stand on the page area";
    }
    // Eight frames of the tabs' size: four unchecked, four checked.
    HBITMAP strip = nullptr;
    // Loaded by file name and not through a tag. The test deletes this bitmap itself once the size
    // is read. The expected strip is 800 x 28.
    ASSERT_HRESULT_SUCCEEDED(author->LoadImageW(L"Common\\tab_page.png", strip, 0));
    const SIZE size = SizeOf(strip);
    ::DeleteObject(strip);
    EXPECT_EQ(8 * 100, size.cx);
    EXPECT_EQ(28, size.cy);
}

TEST_F(ShippedSkinTest, DisplayPanelHoldsEveryTagThePanelAsksFor) {
    const RECT main = {0, 0, 1024, 768};
    auto display = Open(L"display_panel.xml", m_style->GetViewTag(), &main);
    ViewTag* view = display->GetViewTag();
    ASSERT_NE(nullptr, view);
    RECT rect = {};
    ASSERT_HRESULT_SUCCEEDED(display->GetViewRect(rect));
    // The panel begins at 520, where the authoring panel ends, and stops at 712, which leaves 768
    // - 712 = 56 pixels below it. Comparing the edges as one list prints all four if any of them
    // is off.
    EXPECT_EQ(Edges(520, 0, 1024, 712), Edges(rect.left, rect.top, rect.right, rect.bottom))
        << "beside the authoring panel, above the burn page";
    // Every name has to resolve in this layout. The check in the loop is an EXPECT, so one run
    // lists all missing tags and not just the first.
    for (const wchar_t* tag :
         {L"IDC_COMBOBOX_FONT_TYPE", L"IDC_COMBOBOX_FONT_SIZE", L"IDC_TITLE_BUTTON_ALIGNALL", L"IDC_RADIO_ALIGN_LEFT",
          L"IDC_RADIO_ALIGN_CENTER", L"IDC_RADIO_ALIGN_RIGHT", L"IDC_CHECKBOX_BOLD", L"IDC_CHECKBOX_ITALIC",
          L"IDC_CREATEDISC_BUT_NAV_ENTER", L"IDC_CREATEDISC_BUT_NAV_PLAY", L"IDC_CREATEDISC_BUT_NAV_PAUSE",
          L"IDC_CREATEDISC_BUT_NAV_STOP", L"IDC_CREATEDISC_BUT_NAV_PRE_CHAPTER", L"IDC_CREATEDISC_BUT_NAV_NEXT_CHAPTER",
          L"IDC_CREATEDISC_BUT_NAV_F_FORWARD", L"IDC_CREATEDISC_BUT_NAV_FIRST_PAGE", L"IDC_CREATEDISC_BUT_NAV_PRE_PAGE",
          L"IDC_CREATEDISC_BUT_NAV_NEXT_PAGE", L"IDC_CREATEDISC_BUT_NAV_VOLUME", L"IDC_CREATEDISC_BUT_NAV_VOLUME_PB",
          L"RECT_DISPLAYPANEL_VOLCTRL_NAVIGATE", L"RECT_DISPLAYPANEL_VOLCTRL_PLAYBACK", L"IDC_CREATEDISC_BUT_NAV_SAVEZONE",
          L"IDC_CREATEDISC_EDIT_PAGE_NUM", L"IDC_PREVIEW_SPINTIMEEDITDURATION", L"DisplayWindow",
          L"IDC_CREATEDISC_STATIC_BG_MUSIC", L"IDC_CREATEDISC_BUT_BG_MUSIC", L"IDC_CREATEDISC_BUT_DEL_MUSIC",
          L"IDC_CREATEDISC_BUT_PLOOM_MUSIC", L"IDC_CREATEDISC_STATIC_FP_VIDEO", L"IDC_CREATEDISC_STATIC_PLAYBACK_MODE",
          L"IDC_CREATEDISC_BUT_FIRST_PLAY_VIDEO", L"IDC_CREATEDISC_BUT_DEL_FP_VIDEO", L"IDC_CREATEDISC_BUT_PLAY_FP_VIDEO",
          L"IDC_CREATEDISC_EDIT_BG_MUSIC", L"IDC_CREATEDISC_EDIT_FP_VIDEO", L"IDC_CREATEDISC_EDIT_PLAYBACK_MODE",
          L"IDC_CREATEDISC_BUT_PLAYBACK_MODE", L"RENDERBAR_POS"}) {
        BaseTag* found = nullptr;
        // A success code alone is not enough; the tag pointer must be set as well. PrintToString
        // makes the wide name readable in the message.
        EXPECT_TRUE(SUCCEEDED(display->QueryTag(tag, &found)) && found) << ::testing::PrintToString(std::wstring(tag));
    }
    std::vector<std::wstring> subViews;
    // The list is held by pointer and is dereferenced next, so a null one has to end the test
    // here.
    ASSERT_NE(nullptr, view->subViews);
    // Sub-views without a name are passed over; only the named ones count, in their order in the
    // file.
    for (const SubViewTag* sub : *view->subViews)
        if (sub->name[0]) subViews.push_back(sub->name);
    EXPECT_EQ((std::vector<std::wstring>{L"SUBVIEW_CTRLBAR_NAVIGATE", L"SUBVIEW_CTRLBAR_PLAYBACK",
                                         L"SUBVIEW_RECT_MENU_SETTING"}),
              subViews);
    // The volume slider's two places: 82 x 24, where the panel puts the slider (168 above the bottom).
    RECT navigate = {}, playback = {};
    ASSERT_HRESULT_SUCCEEDED(display->GetRectTag(L"RECT_DISPLAYPANEL_VOLCTRL_NAVIGATE", navigate));
    ASSERT_HRESULT_SUCCEEDED(display->GetRectTag(L"RECT_DISPLAYPANEL_VOLCTRL_PLAYBACK", playback));
    // 294 - 212 = 82 wide, 568 - 544 = 24 high, and the top is the panel's height less 168: 712 -
    // 168 = 544. The playback place has the same size and height and lies 27 pixels further right.
    EXPECT_EQ(Edges(212, 544, 294, 568), Edges(navigate.left, navigate.top, navigate.right, navigate.bottom));
    EXPECT_EQ(Edges(239, 544, 321, 568), Edges(playback.left, playback.top, playback.right, playback.bottom));
}

TEST_F(ShippedSkinTest, HelpLayoutServesTheShadowAndTheListBackground) {
    // Opened without a parent, so both images must be found without the help of the style.
    auto help = Open(L"misc_help.xml", nullptr);
    ASSERT_NE(nullptr, help->GetViewTag());
    HBITMAP shadow = nullptr, list = nullptr;
    ASSERT_HRESULT_SUCCEEDED(help->LoadImageTag(L"IDC_STATIC_SHADOW", shadow));
    ASSERT_HRESULT_SUCCEEDED(help->LoadImageTag(L"IDC_CHAPTER_LC_BK", list));
    // The drop shadow takes 6-pixel corners and repeats the edges between them.
    const SIZE s = SizeOf(shadow);
    // Two corners of 6 pixels take up 12, so anything larger leaves at least one pixel of edge to
    // repeat.
    EXPECT_GT(s.cx, 12);
    EXPECT_GT(s.cy, 12);
    // The list tiles rows of its height less 10.
    EXPECT_GT(SizeOf(list).cy, 10);
}

}  // namespace
