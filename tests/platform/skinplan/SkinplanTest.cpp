/*
 * Exercises CSkinplan, which turns an XML view description into named tags, pixel rectangles and a
 * rendered background. One folder of test skin files serves a whole suite, while each test gets a
 * fresh style layout, and dialogs and child views are opened beneath it so that they can take size
 * and images from their parents. The style is released in TearDown, after the layouts local to a
 * test body are gone, since those were built on its view tag. Failures are checked as negative
 * HRESULTs, often with a sentinel in the out-parameter to show that it was left alone. Further on,
 * a derived fixture writes its own layouts to probe the limits on size, tag counts and drawing
 * work.
 */
#include "platform/skinplan/Skinplan.h"

#include "platform/base/Unique.h"
#include "tests/support/Skinpack.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using rf::test::kBlue;
using rf::test::kGreen;
using rf::test::kRed;
using rf::test::kWhite;
using rf::test::PixelOf;
using rf::test::SizeOf;

// The XML colour has no alpha; rendered pixels are expected with alpha 0xFF, so the constant
// carries it in the top byte.
constexpr DWORD kDialogColour = 0xFF747881;   // bkcolor="#747881"
// The offset (100, 50) is deliberately not zero, so a test can tell parent coordinates from
// view-local ones.
const RECT kDialogRect = {100, 50, 140, 80};  // 40 x 30

// RECT has no operator== and no printer for gtest, so rectangles are compared as text and a
// failure shows all four edges.
std::wstring Text(const RECT& r) {
    return L"(" + std::to_wstring(r.left) + L", " + std::to_wstring(r.top) + L", " + std::to_wstring(r.right) +
           L", " + std::to_wstring(r.bottom) + L")";
}
// A braced RECT passed here needs its own parentheses, because the preprocessor would split it at
// its commas. The macro expands to a plain EXPECT_EQ, so a message can still be streamed after it.
#define EXPECT_RECT(want, got) EXPECT_EQ(Text(want), Text(got))

// Channels within 2 of each other (blending rounds either way).
bool Near(DWORD want, DWORD got) {
    // Takes the four bytes in turn, alpha included: shifts 0, 8, 16 and 24.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = (want >> shift) & 0xFF, b = (got >> shift) & 0xFF;
        if (std::abs(a - b) > 2) return false;
    }
    return true;
}

// Members fall into two lifetimes: s_pack is static and shared by the tests of a suite, m_style is
// rebuilt for each test. A test may therefore change the style or its language without affecting
// the next one, but must leave the files of the pack as they are.
class SkinplanTest : public rf::test::GdiplusFixture {
protected:
    // The derived fixture inherits this, so gtest runs it again for that suite. TearDownTestSuite
    // has emptied s_pack by then, and the second suite gets a new pack.
    static void SetUpTestSuite() {
        // This runs before the SetUp of the first test, so GDI+ needs a session of its own while
        // the pack is made. The session ends with this function.
        rf::test::GdiplusSession gdiplus;
        s_pack = std::make_unique<rf::test::TestSkinpack>();
    }
    static void TearDownTestSuite() { s_pack.reset(); }

    void SetUp() override {
        GdiplusFixture::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use s_pack and
        // m_style without checking them.
        ASSERT_TRUE(s_pack && s_pack->ok());
        // Null parent and null rectangle make this a root layout, whose size comes from its own
        // XML.
        m_style = std::make_unique<CSkinplan>(Folder(), Layout(L"DefaultStyle.xml").c_str(), nullptr, nullptr);
        ASSERT_NE(nullptr, m_style->GetViewTag());
    }
    // Runs after the test body has returned and its local layouts are destroyed, so the style goes
    // last, as the parent they were built on.
    void TearDown() override { m_style.reset(); }

    static const wchar_t* Folder() { return s_pack->Folder().c_str(); }
    // Returns a temporary string. Calling c_str() on it is good only until the end of the full
    // expression, which is long enough for a constructor call but not for a stored pointer.
    static std::wstring Layout(const wchar_t* file) { return s_pack->Layout(file); }

    // Opens dialog.xml as a child of the style. The default gives it a 40 x 30 rectangle; passing
    // null instead makes the view fill its parent.
    std::unique_ptr<CSkinplan> Dialog(const RECT* rect = &kDialogRect) {
        return std::make_unique<CSkinplan>(Folder(), Layout(L"dialog.xml").c_str(), m_style->GetViewTag(), rect);
    }

    static std::unique_ptr<rf::test::TestSkinpack> s_pack;
    std::unique_ptr<CSkinplan> m_style;
};
std::unique_ptr<rf::test::TestSkinpack> SkinplanTest::s_pack;

// Returns null if the name is not found. The cast is unchecked: the caller has to know that the
// tag really is a T, or ask for BaseTag and look at its type first.
template <class T>
T* Query(const CSkinplan& layout, const wchar_t* name) {
    BaseTag* tag = nullptr;
    if (FAILED(layout.QueryTag(name, &tag))) return nullptr;
    return static_cast<T*>(tag);
}

// --- placement -------------------------------------------------------------------------------

struct PlacementCase {
    const char* what;
    const wchar_t* name;
    // In view-local pixels, for a view of 200 x 100.
    RECT want;
};
// The edges follow from the view's size. RECT_MARGINS ends at 180 and 85, which is 200 - 20 and
// 100 - 15. RECT_RIGHT_ANCHORED ends 10 short of the right edge, at 190, and starts its width of
// 30 before that, at 160. For RECT_HALVES, floor(v + 0.5) takes 2.5 to 3 and -2.5 to -2, so
// negative halves go up as well, where rounding away from zero would give -3.
const PlacementCase kPlacementCases[] = {
    {"zero margins are the whole view", L"RECT_WHOLE", {0, 0, 200, 100}},
    {"no placement values fill the view", L"RECT_DEFAULT", {0, 0, 200, 100}},
    {"1.0 is a fraction: the whole", L"RECT_FRACTION_ONE", {0, 0, 200, 100}},
    {"1.5 is pixels", L"RECT_PIXELS_1_5", {10, 10, 12, 12}},
    {"fractions of the view", L"RECT_FRACTIONS", {50, 50, 150, 75}},
    {"right and bottom in pixels are margins", L"RECT_MARGINS", {10, 5, 180, 85}},
    {"right margin with a width anchors to the right", L"RECT_RIGHT_ANCHORED", {160, 0, 190, 20}},
    {"right and bottom fractions are positions", L"RECT_RIGHT_FRACTION", {20, 0, 100, 50}},
    {"bottom margin with a fractional height", L"RECT_BOTTOM_ANCHORED", {0, 80, 50, 100}},
    {"each edge rounds on its own", L"RECT_ROUNDING", {67, 0, 133, 10}},
    {"halves round up (floor of v + 0.5)", L"RECT_HALVES", {3, -2, 13, 8}},
    {"crossed edges give an empty rectangle", L"RECT_CROSSED", {150, 0, 150, 10}},
    {"unreadable numbers keep their defaults", L"RECT_BAD_NUMBERS", {0, 2, 200, 12}},
};

TEST_F(SkinplanTest, PlacementFollowsTheFractionAndMarginRules) {
    // At 2000 x 2000 this is far larger than the view, so the test can see that only the corner
    // (1000, 1000) is taken from it and that the children are placed against 200 x 100.
    const RECT at = {1000, 1000, 3000, 3000};   // the view keeps its own 200 x 100 inside
    CSkinplan layout(Folder(), Layout(L"placement.xml").c_str(), nullptr, &at);
    RECT view = {};
    ASSERT_EQ(S_OK, layout.GetViewRect(view));
    EXPECT_RECT((RECT{1000, 1000, 1200, 1100}), view);
    for (const PlacementCase& c : kPlacementCases) {
        SCOPED_TRACE(c.what);
        // Odd starting values, so a call that returns S_OK without writing the rectangle fails the
        // comparison.
        RECT got = {-7, -7, -7, -7};
        ASSERT_EQ(S_OK, layout.GetRectTag(c.name, got));
        EXPECT_RECT(c.want, got);
        // The same rectangle is also read from the tag itself, since callers can hold the tag and
        // read placement.rect without going through GetRectTag.
        const auto* tag = Query<NamedRectTag>(layout, c.name);
        ASSERT_NE(nullptr, tag);
        EXPECT_EQ(kSkinTagRect, tag->type);
        EXPECT_RECT(c.want, tag->placement.rect);
    }
    // The placement keeps the numbers of the XML next to the computed rectangle: width stays 1.5,
    // although the edges 10 and 11.5 round to 10 and 12 and give a rectangle 2 pixels wide.
    const auto* pixels = Query<NamedRectTag>(layout, L"RECT_PIXELS_1_5");
    EXPECT_EQ(10.0, pixels->placement.left);
    EXPECT_EQ(1.5, pixels->placement.width);
    EXPECT_EQ(-1.0, pixels->placement.right) << "unset values stay -1 for the pages that read them";
}

// Follows one view through its sources of size in turn: its own XML, the rectangle given at
// construction, then the floats given to RefreshLayout.
TEST_F(SkinplanTest, ViewRectangleComesFromTheRectTheFloatsOrTheViewItself) {
    RECT view = {};
    ASSERT_EQ(S_OK, m_style->GetViewRect(view));
    EXPECT_RECT((RECT{0, 0, 800, 600}), view) << "no rectangle and no parent: the view's own size";

    auto dialog = Dialog();
    ASSERT_EQ(S_OK, dialog->GetViewRect(view));
    EXPECT_RECT(kDialogRect, view) << "in the parent's client coordinates";
    RECT scroll = {};
    ASSERT_EQ(S_OK, dialog->GetRectTag(L"ROOMSCROLLBAR", scroll));
    // The bar is 14 wide and sits at the right edge of the 40-pixel view: 40 - 14 = 26. The
    // dialog's own offset of (100, 50) does not appear in it.
    EXPECT_RECT((RECT{26, 0, 40, 30}), scroll) << "children are view-local";

    // The scrolling container lays out at full height while it paints in a smaller rectangle.
    const RECT container = {0, 0, 40, 20};
    // The four floats win over the rectangle passed with them: the container is 20 high, but the
    // view becomes 300 high. The scroll bar, which reaches from top to bottom, has to follow.
    float x = 0, y = 0, w = 40, h = 300;
    ASSERT_EQ(S_OK, dialog->RefreshLayout(&container, &x, &y, &w, &h, 1));
    ASSERT_EQ(S_OK, dialog->GetViewRect(view));
    EXPECT_RECT((RECT{0, 0, 40, 300}), view);
    int painted = 0;
    // Painting gets the 20-pixel container again. If it used that rectangle for layout, the view
    // would shrink back to 20 and the controls would be placed wrongly, hence the repeated queries
    // below.
    ASSERT_EQ(S_OK, dialog->SDPaintView(nullptr, &container, 0, nullptr, &painted, 0));
    EXPECT_EQ(1, painted);
    ASSERT_EQ(S_OK, dialog->GetViewRect(view));
    EXPECT_RECT((RECT{0, 0, 40, 300}), view) << "painting laid the view out again";
    ASSERT_EQ(S_OK, dialog->GetRectTag(L"ROOMSCROLLBAR", scroll));
    EXPECT_RECT((RECT{26, 0, 40, 300}), scroll);

    // Starts from valid values for the other three, so the negative width alone causes the
    // refusal.
    float bad = -1;
    EXPECT_EQ(E_INVALIDARG, dialog->RefreshLayout(&container, &x, &y, &bad, &h, 1));
}

TEST_F(SkinplanTest, NestedViewsLieInTheirParentsRectangle) {
    const RECT parent = {100, 50, 300, 150};
    auto dialog = Dialog(&parent);
    // No rectangle is given, so the child is placed by its own XML within the dialog. The result
    // is in the coordinates of the dialog's parent: 50 and 10 inside (100, 50) gives (150, 60).
    // Its size is 100 x 80, and RECT_CHILD below is measured from the child's own corner.
    CSkinplan child(Folder(), Layout(L"child.xml").c_str(), dialog->GetViewTag(), nullptr);
    RECT view = {};
    ASSERT_EQ(S_OK, child.GetViewRect(view));
    EXPECT_RECT((RECT{150, 60, 250, 140}), view);
    RECT inner = {};
    ASSERT_EQ(S_OK, child.GetRectTag(L"RECT_CHILD", inner));
    EXPECT_RECT((RECT{50, 0, 100, 80}), inner);

    // "@NAME" images come from the whole parent chain: the child's from the shared style.
    HBITMAP fromChild = nullptr, fromStyle = nullptr;
    // The name is looked up through two levels, child to dialog to style. Comparing handles rather
    // than pixels proves that the style's bitmap is shared and not decoded a second time.
    ASSERT_EQ(S_OK, child.LoadImageTag(L"DEFAULT_PANEL_BK", fromChild));
    ASSERT_EQ(S_OK, m_style->LoadImageTag(L"DEFAULT_PANEL_BK", fromStyle));
    EXPECT_EQ(fromStyle, fromChild);
    const auto* bk = Query<NamedImageTag>(child, L"CHILD_BK");
    ASSERT_NE(nullptr, bk);
    EXPECT_EQ(fromStyle, bk->image.bitmap.get());
    // A borrowed handle must not be deleted with the child, or the style would be left with a dead
    // bitmap.
    EXPECT_FALSE(bk->image.bitmap.owns());
    HBITMAP background = nullptr;
    ASSERT_EQ(S_OK, child.GetViewBKImage(0, background));
    EXPECT_EQ(kBlue, PixelOf(background, 2, 2));
}

// --- tags ------------------------------------------------------------------------------------

TEST_F(SkinplanTest, ChildTagsComeInDocumentOrderWithTheImplicitSubViewFirst) {
    auto dialog = Dialog();
    const ViewTag* view = dialog->GetViewTag();
    ASSERT_NE(nullptr, view);
    EXPECT_STREQ(L"CONFIRM_DLG", view->name);
    EXPECT_EQ(kSkinTagView, view->type);
    // The tag points back at the layout that made it; a child layout is given only this tag, not
    // the layout object.
    EXPECT_EQ(dialog.get(), view->layout);

    struct Child { const wchar_t* name; int type; };
    // Controls inside a <subview> appear here in their place among the others, while the <subview>
    // elements themselves are not children. The tags form one flat list, and the grouping is kept
    // separately in subViews.
    const Child want[] = {
        {L"IMAGE_1", kSkinTagImage},        {L"DISPLAY_PANEL", kSkinTagMarker},
        {L"IDC_CONFIRM_STATIC_MSG", kSkinTagCtrl}, {L"RECT_1", kSkinTagRect},
        {L"IDC_STATIC_SHADOW", kSkinTagImage}, {L"IMAGE_HALF", kSkinTagImage},
        {L"IMAGE_TILE", kSkinTagImage},     {L"IMAGE_PART", kSkinTagImage},
        {L"IDC_CONFIRM_BTN_YES", kSkinTagCtrl}, {L"AUTHOR_PANEL", kSkinTagMarker},
        {L"ROOMSCROLLBAR", kSkinTagCtrl},   {L"IDC_NAV_UP", kSkinTagCtrl},
        {L"IDC_NAV_COMBO", kSkinTagCtrl},   {L"IDC_HIDDEN_EDIT", kSkinTagCtrl},
        {L"DisplayWindow", kSkinTagCtrl},   {L"DISCBURN_PANEL", kSkinTagMarker},
    };
    // Fatal, because the loop below indexes children by the length of the expected table.
    ASSERT_EQ(std::size(want), view->children.size());
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(want[i].name, view->children[i]->name);
        EXPECT_EQ(want[i].type, view->children[i]->type);
    }

    ASSERT_NE(nullptr, view->subViews);
    const std::vector<SubViewTag*>& groups = *view->subViews;
    ASSERT_EQ(3u, groups.size());
    EXPECT_STREQ(L"", groups[0]->name) << "controls outside any <subview> come first";
    EXPECT_STREQ(L"SUBVIEW_CTRLBAR_NAVIGATE", groups[1]->name);
    EXPECT_STREQ(L"SUBVIEW_HIDDEN", groups[2]->name);
    EXPECT_EQ(0, groups[1]->hidden);
    EXPECT_EQ(1, groups[2]->hidden);

    // The group is an index from 0 into subViews. The list counts from 1 and equals the control's
    // kind, so the code reads lists[list - 1].
    struct Listed { int group; int list; const wchar_t* name; };
    const Listed listed[] = {
        {0, 1, L"IDC_CONFIRM_BTN_YES"}, {0, 4, L"ROOMSCROLLBAR"}, {0, 7, L"IDC_CONFIRM_STATIC_MSG"},
        {0, 11, L"DisplayWindow"},      {1, 1, L"IDC_NAV_UP"},    {1, 5, L"IDC_NAV_COMBO"},
        {2, 3, L"IDC_HIDDEN_EDIT"},
    };
    // The total catches a control that is filed twice or in a list the table does not name; the
    // loop after it checks only the lists that are named.
    size_t total = 0;
    for (const SubViewTag* g : groups)
        for (const auto& list : g->lists) total += list.size();
    EXPECT_EQ(std::size(listed), total);
    for (const Listed& l : listed) {
        SCOPED_TRACE(testing::Message() << "sub-view " << l.group << " list " << l.list);
        // Has to stop the test when the list is empty, since element 0 is read next.
        ASSERT_EQ(1u, groups[l.group]->lists[l.list - 1].size());
        const CtrlTag* ctrl = groups[l.group]->lists[l.list - 1][0];
        EXPECT_STREQ(l.name, ctrl->name);
        EXPECT_EQ(l.list, ctrl->kind);
    }
}

TEST_F(SkinplanTest, QueryTagFindsNamesWithoutRegardToCase) {
    auto dialog = Dialog();
    const auto* yes = Query<CtrlTag>(*dialog, L"idc_confirm_btn_yes");
    ASSERT_NE(nullptr, yes);
    // The tag keeps the spelling of the XML; only the lookup ignores case.
    EXPECT_STREQ(L"IDC_CONFIRM_BTN_YES", yes->name);
    EXPECT_STREQ(L"CGButton", yes->className);
    EXPECT_EQ(kSkinTagCtrl, yes->type);
    EXPECT_EQ(4, yes->frames);
    EXPECT_EQ(0, yes->id) << "the control library writes the id";
    EXPECT_EQ(0.5, yes->placement.width);
    EXPECT_EQ(2.0, yes->placement.bottom);
    // The view is 40 x 30. From left 2, half of the width gives a right edge of 2 + 20 = 22, and
    // the bottom margin of 2 gives 30 - 2 = 28.
    EXPECT_RECT((RECT{2, 22, 22, 28}), yes->placement.rect);

    const auto* up = Query<CtrlTag>(*dialog, L"IDC_NAV_UP");
    ASSERT_NE(nullptr, up);
    EXPECT_EQ(0, up->enabled);
    const auto* hidden = Query<CtrlTag>(*dialog, L"IDC_HIDDEN_EDIT");
    ASSERT_NE(nullptr, hidden) << "a control of a hidden sub-view is still a tag of the layout";
    EXPECT_EQ(0, hidden->visible);

    // The view answers to its own name too, with the very tag that GetViewTag returns.
    EXPECT_EQ(dialog->GetViewTag(), Query<BaseTag>(*dialog, L"confirm_dlg"));
    EXPECT_EQ(kSkinTagMarker, Query<BaseTag>(*dialog, L"AUTHOR_PANEL")->type);

    // An address that is compared but not dereferenced. It shows that the failing queries below
    // leave the caller's pointer as it was, so a caller may keep an earlier result.
    BaseTag* sentinel = reinterpret_cast<BaseTag*>(0x1234);
    // Any negative HRESULT is accepted here; a test names the exact code only where it matters.
    EXPECT_LT(dialog->QueryTag(L"IDC_MISSING", &sentinel), 0);
    EXPECT_LT(dialog->QueryTag(L"", &sentinel), 0);
    EXPECT_LT(dialog->QueryTag(nullptr, &sentinel), 0);
    EXPECT_EQ(reinterpret_cast<BaseTag*>(0x1234), sentinel) << "a failed query wrote its out-parameter";
}

TEST_F(SkinplanTest, GetRectTagAnswersOnlyForTagsWithAPlacement) {
    auto dialog = Dialog();
    struct Case { const wchar_t* name; bool found; RECT want; };
    // The view's own name gives its rectangle in the parent's coordinates, while the other names
    // give view-local ones. Code that combines the two has to add the offset itself.
    const Case cases[] = {
        {L"RECT_1", true, {20, 0, 30, 10}},
        {L"IDC_CONFIRM_STATIC_MSG", true, {2, 2, 38, 10}},
        {L"IMAGE_1", true, {0, 0, 10, 10}},
        {L"CONFIRM_DLG", true, kDialogRect},
        {L"DISPLAY_PANEL", false, {}},
        {L"IDC_STATIC_SHADOW", false, {}},   // an image without placement is a resource
        {L"RECT_MISSING", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        RECT got = {-7, -7, -7, -7};
        const HRESULT hr = dialog->GetRectTag(c.name, got);
        if (c.found) {
            EXPECT_EQ(S_OK, hr);
            EXPECT_RECT(c.want, got);
        } else {
            EXPECT_LT(hr, 0);
            // The rectangle must keep its sentinel on failure, for an unknown name as well as for
            // a tag without placement.
            EXPECT_RECT((RECT{-7, -7, -7, -7}), got);
        }
    }
}

TEST_F(SkinplanTest, ScrollBarTagSharesStyleImagesAndOwnsItsOwnFiles) {
    auto dialog = Dialog();
    const auto* bar = Query<ScrollBarTag>(*dialog, L"ROOMSCROLLBAR");
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(4, bar->kind);
    EXPECT_EQ(1, bar->vertical);
    EXPECT_EQ(14.0, bar->placement.width) << "the room narrows its list by this width";

    HBITMAP track = nullptr;
    ASSERT_EQ(S_OK, m_style->LoadImageTag(L"DEFAULT_SLIDER_BK_V", track));
    // The handle must equal the style's, and owns() tells who deletes it: false for an image
    // referenced from the style, true for one the bar loaded from its own file.
    EXPECT_EQ(track, bar->images[kScrollTrack].bitmap.get());
    EXPECT_FALSE(bar->images[kScrollTrack].bitmap.owns());
    EXPECT_FALSE(bar->images[kScrollThumb].bitmap.owns());
    ASSERT_NE(nullptr, bar->images[kScrollUp].bitmap.get());
    EXPECT_TRUE(bar->images[kScrollUp].bitmap.owns());
    EXPECT_EQ(8, SizeOf(bar->images[kScrollUp].bitmap.get()).cx);
    // One owned image is enough for true, even with the track and thumb borrowed.
    EXPECT_TRUE(bar->HasOwnedImages());
}

// --- images ----------------------------------------------------------------------------------

TEST_F(SkinplanTest, ImagesDecodeIntoPremultipliedBitmaps) {
    auto dialog = Dialog();
    HBITMAP half = nullptr;
    ASSERT_EQ(S_OK, dialog->LoadImageTag(L"IMAGE_HALF", half));
    // Premultiplied means that each colour channel is scaled by alpha: white at alpha 128 is 255 *
    // 128 / 255 = 128, or 0x80, in all four bytes. Near allows for rounding in the decoder.
    EXPECT_TRUE(Near(0x80808080, PixelOf(half, 0, 0))) << std::hex << PixelOf(half, 0, 0);

    HBITMAP part = nullptr;
    // A leading '@' is accepted here and names the same tag as the bare name would.
    ASSERT_EQ(S_OK, dialog->LoadImageTag(L"@IMAGE_PART", part));
    EXPECT_EQ(1, SizeOf(part).cx);
    EXPECT_EQ(kWhite, PixelOf(part, 0, 0)) << "src=\"1,1,1,1\" takes the bottom-right pixel";
    const auto* tag = Query<NamedImageTag>(*dialog, L"IMAGE_PART");
    // The XML gives x, y, width and height, but the tag stores edges: 1,1,1,1 becomes (1, 1, 2,
    // 2).
    EXPECT_RECT((RECT{1, 1, 2, 2}), tag->image.source);
    EXPECT_TRUE(tag->image.bitmap.owns());
    EXPECT_FALSE(tag->hasPlacement);
    EXPECT_EQ(s_pack->Folder() + L"Common\\quad.png", tag->image.path);

    // A page that reloads an image: the part first, the whole file when that yields nothing.
    HBITMAP loaded = nullptr;
    // quad.png is 2 x 2, red and green above blue and white. Starting at x = 1 with size 1 x 2
    // takes the right column, green over white.
    ASSERT_EQ(S_OK, dialog->LoadImageW(L"Common\\quad.png", 1, 0, 1, 2, loaded, 0));
    // Unlike LoadImageTag, whose bitmap stays with the layout, LoadImageW hands over a new bitmap
    // that the caller has to delete.
    rf::UniqueBitmap own(loaded);
    EXPECT_EQ(2, SizeOf(loaded).cy);
    EXPECT_EQ(kGreen, PixelOf(loaded, 0, 0));
    EXPECT_EQ(kWhite, PixelOf(loaded, 0, 1));
    HBITMAP none = reinterpret_cast<HBITMAP>(0x99);
    // A part of size 0 x 0 fails and does not mean the whole image; the overload without a part,
    // used below, loads that.
    EXPECT_LT(dialog->LoadImageW(tag->image.path, 0, 0, 0, 0, none, 0), 0);
    EXPECT_LT(dialog->LoadImageW(L"Common\\quad.png", 5, 5, 1, 1, none, 0), 0) << "outside the image";
    EXPECT_EQ(reinterpret_cast<HBITMAP>(0x99), none);
    ASSERT_EQ(S_OK, dialog->LoadImageW(tag->image.path, loaded, 0));
    // The call has overwritten loaded, but own still holds the previous handle. The reset deletes
    // that one and takes charge of the new one, so neither leaks.
    own.reset(loaded);
    EXPECT_EQ(2, SizeOf(loaded).cx);
    EXPECT_EQ(kBlue, PixelOf(loaded, 0, 1));

    EXPECT_LT(dialog->LoadImageTag(L"IMAGE_MISSING", none), 0);
    EXPECT_LT(dialog->LoadImageW(L"..\\outside.png", none, 0), 0) << "left the skin folder";
    EXPECT_EQ(reinterpret_cast<HBITMAP>(0x99), none);
    ASSERT_EQ(S_OK, dialog->LoadImageW((s_pack->Outside() + L"outside.png").c_str(), loaded, 0))
        << "a full path from the module's own code is taken as it is";
    own.reset(loaded);
}

// A file named by several image tags is decoded once and shared; the bitmap stays, handle and
// all, while any tag still names that file, whichever tag owned it before.
TEST_F(SkinplanTest, ImageTagsOfOneFileShareItsBitmapWhileTheyNameIt) {
    rf::test::ScratchFolder dir;
    const std::wstring path = dir / L"shared.xml";
    // The layout is written as UTF-16 with a byte order mark. Four tags name red.png: A and B in
    // the same way, PART with a source part and BAR as its track, so the conditions for sharing
    // can be told apart.
    ASSERT_TRUE(rf::test::WriteUtf16(
        path, L"\xFEFF<view name=\"V\" width=\"10\" height=\"10\">"
              L"<image name=\"A\" path=\"Common\\red.png\" path.DEU=\"Common\\blue.png\"/>"
              L"<image name=\"B\" path=\"Common\\red.png\"/>"
              L"<image name=\"PART\" path=\"Common\\red.png\" src=\"0,0,2,2\"/>"
              L"<ctrl name=\"BAR\" class=\"CGScrollBar\" track=\"Common\\red.png\"/></view>"));
    CSkinplan layout(Folder(), path.c_str(), nullptr, nullptr);
    const auto* a = Query<NamedImageTag>(layout, L"A");
    const auto* b = Query<NamedImageTag>(layout, L"B");
    const auto* part = Query<NamedImageTag>(layout, L"PART");
    const auto* bar = Query<ScrollBarTag>(layout, L"BAR");
    ASSERT_TRUE(a && b && part && bar);
    // Kept for the whole test as the reference handle. Later steps compare against it to show that
    // the bitmap was neither decoded again nor replaced.
    const HBITMAP red = a->image.bitmap.get();
    ASSERT_NE(nullptr, red);
    EXPECT_TRUE(a->image.bitmap.owns());
    EXPECT_EQ(red, b->image.bitmap.get());
    EXPECT_FALSE(b->image.bitmap.owns());
    EXPECT_NE(red, part->image.bitmap.get()) << "another part of the file is another picture";
    EXPECT_EQ(2, SizeOf(part->image.bitmap.get()).cx);
    EXPECT_NE(red, bar->images[kScrollTrack].bitmap.get()) << "the control library may take a bar's images";
    EXPECT_TRUE(bar->images[kScrollTrack].bitmap.owns());

    // German gives A another file: B takes the bitmap over. Back in the plain texts A, first in
    // the document, shares it again and owns it.
    struct Step { const wchar_t* code; DWORD a; bool shared; };
    // In German, A shows blue and owns it, so B must own red. With the empty code A shares red
    // again and becomes its owner, so B gives ownership up. The repeated German step shows that
    // the handover also works after a round trip.
    const Step steps[] = {{L"DEU", kBlue, false}, {L"", kRed, true}, {L"DEU", kBlue, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "language \"" << step.code << "\"");
        ASSERT_EQ(S_OK, layout.SetLangRef(step.code));
        EXPECT_EQ(red, b->image.bitmap.get()) << "B still names the file: its handle stays";
        EXPECT_EQ(kRed, PixelOf(red, 0, 0));
        EXPECT_EQ(step.a, PixelOf(a->image.bitmap.get(), 0, 0));
        EXPECT_EQ(step.shared, a->image.bitmap.get() == red);
        // A owns its bitmap in both states, blue on its own or red as the first of the two; only
        // B's ownership changes.
        EXPECT_TRUE(a->image.bitmap.owns());
        EXPECT_EQ(!step.shared, b->image.bitmap.owns()) << "one owner while shared";
    }
}

TEST_F(SkinplanTest, LayoutImagePathsStayInsideTheSkinFolder) {
    rf::test::ScratchFolder dir;
    const std::wstring path = dir / L"escape.xml";
    // The refused paths leave the folder in different ways: by "..", from the root of the drive,
    // and by a drive letter without a separator, which Windows resolves against the current
    // directory of that drive. The last two paths stay inside and must load.
    ASSERT_TRUE(rf::test::WriteUtf16(
        path, L"\xFEFF<view name=\"V\" width=\"10\" height=\"10\">"
              L"<image name=\"UP\" path=\"..\\outside.png\"/>"
              L"<image name=\"ROOTED\" path=\"\\Windows\\x.png\"/>"
              L"<image name=\"DRIVE\" path=\"C:outside.png\"/>"
              L"<image name=\"FINE\" path=\"Common/red.png\"/>"
              L"<image name=\"BACK\" path=\"Common\\..\\Common\\red.png\"/></view>"));
    CSkinplan layout(Folder(), path.c_str(), nullptr, nullptr);
    HBITMAP bitmap = nullptr;
    for (const wchar_t* name : {L"UP", L"ROOTED", L"DRIVE"}) {
        SCOPED_TRACE(testing::Message() << name);
        EXPECT_LT(layout.LoadImageTag(name, bitmap), 0);
    }
    EXPECT_EQ(S_OK, layout.LoadImageTag(L"FINE", bitmap)) << "'/' is a separator too";
    EXPECT_EQ(S_OK, layout.LoadImageTag(L"BACK", bitmap)) << "a '..' that comes back inside";
    const auto* back = Query<NamedImageTag>(layout, L"BACK");
    ASSERT_NE(nullptr, back);
    // The stored path has the ".." removed, so two spellings of one file end up as the same
    // string.
    EXPECT_EQ(s_pack->Folder() + L"Common\\red.png", back->image.path) << "the resolved path is kept";
}

// --- background ------------------------------------------------------------------------------

TEST_F(SkinplanTest, BackgroundPaintsColourThenPlacedImagesIntoTheDC) {
    auto dialog = Dialog();
    void* bits = nullptr;
    BITMAPINFO info = {};
    // The negative height makes the bitmap top-down, so row 0 is the top one. At 32 bits a row of
    // 50 pixels needs no padding, and the pixels can be filled as one flat array.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 50, -40, 1, 32, BI_RGB};
    rf::UniqueBitmap target(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_TRUE(target);
    // A value that the view does not paint. Finding it at (45, 35) afterwards shows that drawing
    // stopped at the 40 x 30 view although the target is 50 x 40.
    for (int i = 0; i < 50 * 40; ++i) static_cast<DWORD*>(bits)[i] = 0x00C0FFEE;
    rf::UniqueMemDC dc(::CreateCompatibleDC(nullptr));
    {
        rf::SelectedObject selected(dc.get(), target.get());
        int painted = -1;
        HBITMAP background = nullptr;
        // The rectangle lies at (100, 50), beyond the target's edges, yet the pixels below are
        // expected from (0, 0) on: the view is drawn at the origin of the DC, and the rectangle's
        // position does not shift it.
        ASSERT_EQ(S_OK, dialog->SDPaintView(dc.get(), &kDialogRect, 0, &background, &painted, 0));
        EXPECT_EQ(1, painted);
        EXPECT_NE(nullptr, background);
    }
    // A framework DC object reaches the same operation through GetSafeHdc.
    struct FrameworkDc {
        HDC hdc;
        HDC GetSafeHdc() const { return hdc; }
    } wrapped = {dc.get()};
    int painted = -1;
    EXPECT_EQ(S_OK, dialog->SDPaintView(&wrapped, &kDialogRect, 0, nullptr, &painted, 0));
    EXPECT_EQ(1, painted);

    struct Pixel { const char* what; int x, y; DWORD want; };
    const Pixel pixels[] = {
        {"IMAGE_1 stretched over (0, 0, 10, 10)", 5, 5, kRed},
        {"IMAGE_1's last pixel", 9, 9, kRed},
        {"background colour", 30, 25, kDialogColour},
        {"background colour beside IMAGE_1", 10, 5, kDialogColour},
        {"tile (0, 0)", 0, 20, kRed},
        {"tile (1, 0)", 1, 20, kGreen},
        {"tile repeats", 2, 20, kRed},
        {"tile (1, 1)", 3, 21, kWhite},
        {"tile cut at the target's bottom", 0, 23, kDialogColour},
        {"tile cut at the target's right", 5, 20, kDialogColour},
        {"outside the view: untouched", 45, 35, 0x00C0FFEE},
    };
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(p.want, PixelOf(target.get(), p.x, p.y)) << std::hex << PixelOf(target.get(), p.x, p.y);
    }
    // White at alpha 128 over #747881: each channel 128 + c * 127 / 255.
    const DWORD blended = 0xFF000000 | ((128 + 0x74 * 127 / 255) << 16) | ((128 + 0x78 * 127 / 255) << 8) |
                          (128 + 0x81 * 127 / 255);
    EXPECT_TRUE(Near(blended, PixelOf(target.get(), 15, 15))) << std::hex << PixelOf(target.get(), 15, 15);
}

TEST_F(SkinplanTest, SDPaintSurvivesRefreshLayoutAndTheBitmapStaysWhileTheSizeDoes) {
    auto dialog = Dialog();
    HBITMAP background = nullptr;
    // The layout remembers the pair of rectangle name and image name, not the pixels drawn, which
    // is why the picture can return at a new place after a later layout.
    ASSERT_EQ(S_OK, dialog->SDPaint(L"RECT_1", L"IDC_STATIC_SHADOW", background));
    EXPECT_EQ(kBlue, PixelOf(background, 25, 5)) << "RECT_1 is (20, 0, 30, 10)";

    // The bitmap handle stays the same when the size does, so a caller that caches by handle would
    // miss the new content. The stamp is what tells it to draw again.
    const UINT stamp = dialog->GetBackgroundStamp();
    const RECT moved = {300, 300, 340, 330};   // same size elsewhere
    ASSERT_EQ(S_OK, dialog->RefreshLayout(&moved, nullptr, nullptr, nullptr, nullptr, 1));
    HBITMAP again = nullptr;
    ASSERT_EQ(S_OK, dialog->GetViewBKImage(0, again));
    EXPECT_EQ(background, again) << "same size, same bitmap";
    EXPECT_NE(stamp, dialog->GetBackgroundStamp()) << "a re-rendered background must be announced";
    EXPECT_EQ(kBlue, PixelOf(again, 25, 5));

    // The width grows from 40 to 60. RECT_1 keeps its distance of 10 from the right edge and so
    // moves from (20, 0, 30, 10) to (40, 0, 50, 10); its old place must show the background colour
    // again.
    const RECT wider = {0, 0, 60, 30};
    ASSERT_EQ(S_OK, dialog->RefreshLayout(&wider, nullptr, nullptr, nullptr, nullptr, 1));
    ASSERT_EQ(S_OK, dialog->SDPaintView(nullptr, &wider, 0, &again, nullptr, 0));
    EXPECT_EQ(60, SizeOf(again).cx);
    EXPECT_EQ(kBlue, PixelOf(again, 45, 5)) << "the pair follows RECT_1 to (40, 0, 50, 10)";
    EXPECT_EQ(kDialogColour, PixelOf(again, 25, 5));

    // Painting the same rectangle again replaces its picture.
    ASSERT_EQ(S_OK, dialog->SDPaint(L"rect_1", L"@DEFAULT_SLIDER_BK_V", again));
    EXPECT_EQ(kRed, PixelOf(again, 45, 5));

    HBITMAP untouched = reinterpret_cast<HBITMAP>(0x99);
    EXPECT_LT(dialog->SDPaint(L"RECT_MISSING", L"IDC_STATIC_SHADOW", untouched), 0);
    EXPECT_LT(dialog->SDPaint(L"RECT_1", L"IMAGE_MISSING", untouched), 0);
    // This name exists, but its tag has no placement and so offers nowhere to draw.
    EXPECT_LT(dialog->SDPaint(L"DISPLAY_PANEL", L"IDC_STATIC_SHADOW", untouched), 0);
    EXPECT_EQ(reinterpret_cast<HBITMAP>(0x99), untouched);
}

TEST_F(SkinplanTest, AViewWithoutSizeHasNoBackground) {
    auto dialog = Dialog(nullptr);   // fills its parent, the 800 x 600 style
    RECT view = {};
    ASSERT_EQ(S_OK, dialog->GetViewRect(view));
    EXPECT_RECT((RECT{0, 0, 800, 600}), view);

    // The width is 10 - 10 = 0 while the height is 30; one empty side is enough.
    const RECT empty = {10, 10, 10, 40};
    ASSERT_EQ(S_OK, dialog->RefreshLayout(&empty, nullptr, nullptr, nullptr, nullptr, 1));
    int painted = -1;
    // An empty view is not an error for painting: the call succeeds and reports 0 through painted.
    // Asking for the bitmap itself does fail, so callers must check the flag and not only the
    // result code.
    ASSERT_EQ(S_OK, dialog->SDPaintView(nullptr, &empty, 0, nullptr, &painted, 0));
    EXPECT_EQ(0, painted) << "controls must not move over a view that has no background";
    HBITMAP bitmap = nullptr;
    EXPECT_LT(dialog->GetViewBKImage(0, bitmap), 0);
}

// --- language --------------------------------------------------------------------------------

TEST_F(SkinplanTest, SetLangRefChoosesTheLanguageVariants) {
    auto dialog = Dialog();
    // The tags are fetched once and read after every language change below, so SetLangRef has to
    // update them in place and not build new ones.
    const BaseTag* yes = Query<BaseTag>(*dialog, L"IDC_CONFIRM_BTN_YES");
    const BaseTag* msg = Query<BaseTag>(*dialog, L"IDC_CONFIRM_STATIC_MSG");
    ASSERT_TRUE(yes && msg);
    auto text = [&](const BaseTag* tag) {
        LPCWSTR value = nullptr;
        // Copies the text at once, so the comparison does not depend on how long the layout keeps
        // the returned pointer good.
        return SUCCEEDED(dialog->GetTagAttribute(tag, L"text", &value)) ? std::wstring(value) : L"<none>";
    };
    EXPECT_EQ(L"Yes", text(yes));
    HBITMAP background = nullptr;

    struct Step { const char* what; const wchar_t* code; HRESULT hr; const wchar_t* yes; const wchar_t* msg;
                  LONG yesRight; DWORD image; };
    // The right edge shows the relayout: 2 + 0.75 * 40 = 32 in German and 2 + 0.5 * 40 = 22
    // otherwise. The refused code follows a German step on purpose, since falling back to the
    // plain attributes would then show up as a change.
    const Step steps[] = {
        {"German", L"DEU", S_OK, L"Ja", L"Hallo", 32, kBlue},
        {"codes ignore case", L"deu", S_OK, L"Ja", L"Hallo", 32, kBlue},
        {"a refused code changes nothing", L"..\\DEU", E_INVALIDARG, L"Ja", L"Hallo", 32, kBlue},
        {"no variants: the plain attributes", L"FRA", S_OK, L"Yes", L"Hello", 22, kRed},
        {"German again", L"DEU", S_OK, L"Ja", L"Hallo", 32, kBlue},
        {"empty code: the plain attributes", L"", S_OK, L"Yes", L"Hello", 22, kRed},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.hr, dialog->SetLangRef(s.code));
        EXPECT_EQ(s.yes, text(yes));
        EXPECT_EQ(s.msg, text(msg));
        EXPECT_EQ(s.yesRight, static_cast<const CtrlTag*>(yes)->placement.rect.right)
            << "width.DEU=0.75 re-lays the button out";
        ASSERT_EQ(S_OK, dialog->GetViewBKImage(0, background));
        EXPECT_EQ(s.image, PixelOf(background, 5, 5)) << "path.DEU re-renders IMAGE_1";
    }
    LPCWSTR value = nullptr;
    EXPECT_LT(dialog->GetTagAttribute(yes, L"tooltip", &value), 0);
    EXPECT_LT(dialog->GetTagAttribute(m_style->GetViewTag(), L"name", &value), 0) << "another layout's tag";
    // Null is an error, unlike the empty string, which selects the plain attributes.
    EXPECT_EQ(E_INVALIDARG, dialog->SetLangRef(nullptr));
}

// --- broken files ----------------------------------------------------------------------------

TEST_F(SkinplanTest, AMissingOrMalformedFileGivesAnEmptyLayoutWhoseQueriesFail) {
    rf::test::ScratchFolder dir;
    struct Case { const char* what; const char* bytes; };
    // The files fail at different stages. The one with another document element and the one with
    // an internal entity are well-formed XML, so a syntax check alone would let them through.
    const Case cases[] = {
        {"empty file", ""},
        {"not XML", "this is not a layout"},
        {"truncated", "<?xml version=\"1.0\"?><view name=\"V\" width=\"10\"><rect name=\"RECT_1\""},
        {"unclosed element", "<view name=\"V\"><rect name=\"RECT_1\"></view>"},
        {"wrong document element", "<layout name=\"V\" width=\"10\" height=\"10\"/>"},
        {"DTD with an internal entity", "<!DOCTYPE view [<!ENTITY n \"RECT_1\">]><view name=\"V\" width=\"10\" height=\"10\"><rect name=\"&n;\"/></view>"},
        {"DTD with an external entity", "<!DOCTYPE view [<!ENTITY x SYSTEM \"file:///c:/windows/win.ini\">]><view name=\"&x;\"/>"},
    };
    std::vector<std::wstring> paths;
    for (const Case& c : cases) {
        // The current length of paths numbers the files, broken0.xml onwards, and keeps each path
        // at the index of its case. The paths added after the loop have no case, which the trace
        // message allows for.
        paths.push_back(dir / (L"broken" + std::to_wstring(paths.size()) + L".xml"));
        ASSERT_TRUE(rf::test::WriteBytes(paths.back(), c.bytes, strlen(c.bytes)));
    }
    paths.push_back(dir / L"missing.xml");
    paths.push_back(dir.Path());   // a folder
    paths.push_back(L"");

    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(i < std::size(cases) ? cases[i].what : "missing, folder or empty path");
        // A good parent and rectangle are passed, so the file is the only reason for the layout to
        // be empty.
        CSkinplan layout(Folder(), paths[i].c_str(), m_style->GetViewTag(), &kDialogRect);
        EXPECT_EQ(nullptr, layout.GetViewTag());
        BaseTag* tag = nullptr;
        RECT rect = {};
        HBITMAP bitmap = nullptr;
        int painted = -1;
        EXPECT_LT(layout.QueryTag(L"RECT_1", &tag), 0);
        EXPECT_LT(layout.GetRectTag(L"RECT_1", rect), 0);
        EXPECT_LT(layout.GetViewRect(rect), 0);
        EXPECT_LT(layout.GetViewBKImage(0, bitmap), 0);
        // The parent style does have this image, but a layout without a view does not pass the
        // query on to it.
        EXPECT_LT(layout.LoadImageTag(L"DEFAULT_PANEL_BK", bitmap), 0);
        EXPECT_LT(layout.RefreshLayout(&kDialogRect, nullptr, nullptr, nullptr, nullptr, 1), 0);
        EXPECT_LT(layout.SDPaintView(nullptr, &kDialogRect, 0, &bitmap, &painted, 0), 0);
        // On failure the flag keeps its -1, which differs from the 0 that a view without size
        // reports.
        EXPECT_EQ(-1, painted);
        EXPECT_LT(layout.SDPaint(L"RECT_1", L"IMAGE_1", bitmap), 0);
        EXPECT_LT(layout.SetLangRef(L"DEU"), 0);
    }
    // Null for every argument must give an empty layout too, without a crash in the constructor.
    CSkinplan nothing(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(nullptr, nothing.GetViewTag());
}

TEST_F(SkinplanTest, OverlongNamesAreRefusedNotCut) {
    rf::test::ScratchFolder dir;
    // If names were cut to 99 characters, this one would become equal to the second name below and
    // the view would have two children. Exactly one child shows that the tag was dropped.
    const std::wstring longName(100, L'A');
    const std::wstring path = dir / L"long.xml";
    ASSERT_TRUE(rf::test::WriteUtf16(path, L"\xFEFF<view name=\"V\" width=\"10\" height=\"10\">"
                                           L"<rect name=\"" + longName + L"\"/>"
                                           L"<rect name=\"" + longName.substr(0, 99) + L"\"/></view>"));
    CSkinplan layout(Folder(), path.c_str(), nullptr, nullptr);
    ASSERT_NE(nullptr, layout.GetViewTag());
    ASSERT_EQ(1u, layout.GetViewTag()->children.size());
    EXPECT_EQ(longName.substr(0, 99), layout.GetViewTag()->children[0]->name) << "99 characters fit";
}

// --- what a layout may ask -------------------------------------------------------------------

class SkinplanCapsTest : public SkinplanTest {
protected:
    // Writes the XML to a file of its own, numbered by m_files, so one test can open several
    // layouts. A failed write is reported with EXPECT because the ASSERT macros work only in
    // functions returning void.
    std::unique_ptr<CSkinplan> Open(const std::string& xml) {
        const std::wstring path = m_dir / (L"caps" + std::to_wstring(m_files++) + L".xml");
        EXPECT_TRUE(rf::test::WriteBytes(path, xml.data(), xml.size()));
        return std::make_unique<CSkinplan>(Folder(), path.c_str(), nullptr, nullptr);
    }
    static double Seconds(LARGE_INTEGER from) {
        LARGE_INTEGER now, frequency;
        ::QueryPerformanceCounter(&now);
        ::QueryPerformanceFrequency(&frequency);
        // The ticks are subtracted as integers before the conversion, so no precision is lost to
        // large counter values.
        return static_cast<double>(now.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
    }

    rf::test::ScratchFolder m_dir;
    int m_files = 0;
};

// A 16-pixel tile 2147483647 pixels high once took 8.8 s a render, a width of 4294967295 hours:
// only what lies in the view is drawn, and it is drawn right.
TEST_F(SkinplanCapsTest, ImagesFarLargerThanTheViewDrawOnlyWhatShows) {
    // WIDE stretches two source columns over 4294967295 pixels, so the 32 visible ones all lie in
    // the first: red above y = 32, blue below. CENTRE has its middle at -999999968 + 1000000000 =
    // 32, so its 2 x 2 image covers x 31 to 32 and y 62 to 63.
    const auto layout = Open(
        "<view name=\"V\" width=\"64\" height=\"64\" bkcolor=\"#000000\">"
        "<image name=\"TILE\" path=\"Common\\quad.png\" mode=\"tile\" left=\"0\" top=\"0\" width=\"32\" "
        "height=\"2147483647\"/>"
        "<image name=\"WIDE\" path=\"Common\\quad.png\" left=\"32\" top=\"0\" width=\"4294967295\" height=\"64\"/>"
        "<image name=\"CENTRE\" path=\"Common\\quad.png\" mode=\"center\" left=\"-999999968\" top=\"62\" "
        "width=\"2000000000\" height=\"2\"/></view>");
    ASSERT_NE(nullptr, layout->GetViewTag());
    LARGE_INTEGER start;
    ::QueryPerformanceCounter(&start);
    HBITMAP background = nullptr;
    ASSERT_EQ(S_OK, layout->GetViewBKImage(0, background));
    EXPECT_LT(Seconds(start), 2.0);
    struct Point {
        const char* what;
        int x, y;
        DWORD want;
    };
    // The centre points are chosen where the image beneath has another colour: the tile would be
    // green at (31, 62) and the wide image blue at (32, 63). They would therefore fail if CENTRE
    // were not drawn.
    const Point points[] = {
        {"tile: the quad's top left", 0, 0, kRed},        {"tile: top right", 1, 0, kGreen},
        {"tile: bottom left", 0, 1, kBlue},               {"tile: bottom right", 1, 1, kWhite},
        {"tile: repeated", 30, 40, kRed},                 {"tile: its last visible pixel", 31, 61, kWhite},
        {"wide: the first column, top half", 40, 10, kRed}, {"wide: the first column, bottom half", 63, 50, kBlue},
        {"centre: the middle of a target 2e9 wide", 31, 62, kRed}, {"centre: its other corner", 32, 63, kWhite},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(p.want, PixelOf(background, p.x, p.y)) << std::hex << PixelOf(background, p.x, p.y);
    }
}

TEST_F(SkinplanCapsTest, AViewIsCutTo16384ASideAnd16Megapixels) {
    struct Case {
        const char* what;
        const char* size;
        LONG width, height;
    };
    // 20000 x 20000 once allocated 1.5 GB for its background.
    const Case cases[] = {
        {"both sides too large", "width=\"20000\" height=\"20000\"", 16384, 1024},
        {"one side too large", "width=\"100\" height=\"100000\"", 100, 16384},
        {"within the side, past the area", "width=\"8192\" height=\"8192\"", 8192, 2048},
        {"at the caps", "width=\"4096\" height=\"4096\"", 4096, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto layout = Open(std::string("<view name=\"V\" ") + c.size + "/>");
        RECT view = {};
        ASSERT_EQ(S_OK, layout->GetViewRect(view));
        EXPECT_RECT((RECT{0, 0, c.width, c.height}), view);
        HBITMAP background = nullptr;
        ASSERT_EQ(S_OK, layout->GetViewBKImage(0, background));
        EXPECT_EQ(c.width, SizeOf(background).cx);
        EXPECT_EQ(c.height, SizeOf(background).cy);
    }
}

TEST_F(SkinplanCapsTest, ControlsAndImagesPastTheCapsAreLeftOut) {
    // The bar's track is loaded after the image tags' files: it would be the 257th.
    std::string xml = "<view name=\"V\" width=\"16\" height=\"16\">"
                      "<ctrl name=\"BAR\" class=\"CGScrollBar\" track=\"Common\\blue.png\" up=\"@I0\"/>";
    // With BAR this makes 300 controls. BAR stands first in the document, so it is among the 256
    // that are kept and can be queried below.
    for (int i = 1; i < 300; ++i) xml += "<ctrl name=\"C" + std::to_string(i) + "\" class=\"CGButton\"/>";
    for (int i = 0; i < 300; ++i) xml += "<image name=\"I" + std::to_string(i) + "\" path=\"Common\\red.png\"/>";
    const auto layout = Open(xml + "</view>");
    ASSERT_NE(nullptr, layout->GetViewTag());
    size_t controls = 0, images = 0;
    for (const BaseTag* tag : layout->GetViewTag()->children) {
        // Each comparison adds 1 or 0, so the loop counts both types in one pass.
        controls += tag->type == kSkinTagCtrl;
        images += tag->type == kSkinTagImage;
    }
    EXPECT_EQ(256u, controls);
    EXPECT_EQ(256u, images);
    HBITMAP past = nullptr;
    // Tags are kept in document order, so I0 to I255 survive and I256 is the first one that does
    // not exist.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NOT_FOUND), layout->LoadImageTag(L"I256", past));
    // 256 images are loaded, all sharing the one file decoded (each counts against the caps);
    // the next stays empty.
    HBITMAP first = nullptr, last = nullptr;
    EXPECT_EQ(S_OK, layout->LoadImageTag(L"I0", first));
    EXPECT_EQ(S_OK, layout->LoadImageTag(L"I255", last));
    EXPECT_EQ(first, last);
    EXPECT_EQ(kRed, PixelOf(last, 3, 3));
    const auto* bar = Query<ScrollBarTag>(*layout, L"BAR");
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(nullptr, bar->images[0].bitmap.get()) << "past the cap of images loaded from files";
    EXPECT_EQ(first, bar->images[1].bitmap.get()) << "a reference loads nothing";
}

TEST_F(SkinplanCapsTest, OneRenderBlendsAtMost16MegapixelsOfImages) {
    // 1024 x 1024 is one megapixel: sixteen full-view images use the budget up.
    struct Case {
        const char* what;
        int reds;
        DWORD want;
    };
    // An image of the full view costs 1048576 pixels and the budget is 16777216. Fifteen red ones
    // and the blue one use it up exactly, so blue ends on top. After sixteen red ones nothing is
    // left for blue, and the pixel stays red.
    const Case cases[] = {{"the last image fits", 15, kBlue}, {"the last image is left out", 16, kRed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string xml = "<view name=\"V\" width=\"1024\" height=\"1024\">";
        for (int i = 0; i < c.reds; ++i)
            xml += "<image name=\"R" + std::to_string(i) + "\" path=\"Common\\red.png\" left=\"0\" top=\"0\"/>";
        const auto layout = Open(xml + "<image name=\"B\" path=\"Common\\blue.png\" left=\"0\" top=\"0\"/></view>");
        HBITMAP background = nullptr;
        ASSERT_EQ(S_OK, layout->GetViewBKImage(0, background));
        EXPECT_EQ(c.want, PixelOf(background, 500, 500));
    }
}

}  // namespace
