/*
 * Checks the control factory and its controls on real windows, from creation out of a layout to
 * moving and destruction. Most tests call Build first and then fetch controls by the numeric ids
 * that the header gives to the layout's names. Input is sent straight to the control's window, and
 * the result is read from the owner's notice list, the control's state or its drawn pixels. The
 * notice list grows through a test, so a test clears it before checking a new step. Changes to the
 * layout reach the windows only through MoveCtrl.
 */
#include "tests/platform/gadgetry/GadgetryFixture.h"

#include "platform/base/Result.h"
#include "platform/gadgetry/Painting.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace rf::test {
namespace {

struct MadeCase {
    const wchar_t* name;
    UINT id;
    CRuntimeClass* cls;
};

TEST_F(GadgetryTest, CreatesTheLayoutsControlsWithTheIdsOfResourceH) {
    ASSERT_TRUE(Build());
    const MadeCase made[] = {
        {L"IDC_TEST_BTN_OK", 2001, RUNTIME_CLASS(CGButton)},
        {L"IDC_TEST_BTN_DISABLED", 2002, RUNTIME_CLASS(CGButton)},
        {L"IDC_TEST_CHECK", 2003, RUNTIME_CLASS(CGButton)},
        {L"IDC_TEST_RADIO_A", 2004, RUNTIME_CLASS(CGRadioButton)},
        {L"IDC_TEST_STATIC", 2007, RUNTIME_CLASS(CGStatic)},
        {L"IDS_TEST_LABEL", 2014, RUNTIME_CLASS(CGStatic)},
        {L"IDC_TEST_PICTURE", 2011, RUNTIME_CLASS(CGStatic)},
        {L"IDC_TEST_EDIT", 2008, RUNTIME_CLASS(CGEdit)},
        {L"IDC_TEST_COMBO", 2009, RUNTIME_CLASS(CGComboBox)},
        {L"IDC_TEST_COMBO_EDIT", 2017, RUNTIME_CLASS(CGComboBox)},
        {L"IDC_TEST_SCROLLBAR", 2010, RUNTIME_CLASS(CGScrollBar)},
        {L"IDC_TEST_HIDDEN_BTN", 2012, RUNTIME_CLASS(CGButton)},
        {L"IDC_TEST_SLIDER", 2015, RUNTIME_CLASS(CGSelectSlider)},
        {L"IDC_TEST_SPIN", 2018, RUNTIME_CLASS(CGSpinTimeEdit)},
        {L"IDC_TEST_RICH", 2019, RUNTIME_CLASS(CGRichScrollEdit)},
    };
    for (const MadeCase& c : made) {
        SCOPED_TRACE(testing::Message() << c.id);
        CWnd* window = owner.GetDlgItem(static_cast<int>(c.id));
        ASSERT_NE(nullptr, window);
        // RUNTIME_CLASS yields one object per class, so equal pointers demand exactly this class;
        // a derived one would fail.
        EXPECT_EQ(c.cls, window->GetRuntimeClass());
        EXPECT_EQ(static_cast<int>(c.id), window->GetDlgCtrlID());
        ASSERT_NE(nullptr, Tag(c.name));
        EXPECT_EQ(static_cast<int>(c.id), Tag(c.name)->id) << "the id is written into the tag";
        // The tag's rectangle is in view coordinates. These equal the owner's client coordinates
        // because Build puts the view at (0, 0).
        EXPECT_EQ(CRect(Tag(c.name)->placement.rect), PlacedRect(window));
    }
    EXPECT_FALSE(owner.GetDlgItem(2002)->IsWindowEnabled()) << "disabled=\"1\"";
    EXPECT_TRUE(owner.GetDlgItem(2001)->IsWindowEnabled());
    // IsWindowVisible also asks the parents; the owner is visible, so the answer depends on the
    // control itself.
    EXPECT_FALSE(owner.GetDlgItem(2012)->IsWindowVisible()) << "its sub-view is hidden";
    EXPECT_TRUE(owner.GetDlgItem(2001)->IsWindowVisible());
    CString text;
    owner.GetDlgItem(2001)->GetWindowText(text);
    EXPECT_STREQ(L"OK", text);
    owner.GetDlgItem(2008)->GetWindowText(text);
    EXPECT_STREQ(L"typed", text);
    EXPECT_TRUE(Control<CGRadioButton>(2004)->IsKindOf(RUNTIME_CLASS(CGButtonBase)));
    // Radio buttons share only the base class with CGButton, so a lookup for CGButton must not
    // expect to find them.
    EXPECT_FALSE(Control<CGRadioButton>(2004)->IsKindOf(RUNTIME_CLASS(CGButton)));

    owner.GetDlgItem(2018)->GetWindowText(text);
    EXPECT_STREQ(L"00:00:59:29", text);
    owner.GetDlgItem(2019)->GetWindowText(text);
    EXPECT_STREQ(L"First line", text);
    // The read-only style sits on the inner view, not on the control that carries the id.
    EXPECT_TRUE(Control<CGRichScrollEdit>(2019)->GetView()->GetStyle() & ES_READONLY) << "readonly=\"1\"";
    // SS_LEFT is 0 and cannot be tested as a bit, so the whole type field is masked out and
    // compared.
    EXPECT_EQ(static_cast<DWORD>(SS_LEFT), owner.GetDlgItem(2007)->GetStyle() & (SS_TYPEMASK | SS_CENTERIMAGE));
    EXPECT_EQ(static_cast<DWORD>(SS_RIGHT | SS_CENTERIMAGE), owner.GetDlgItem(2014)->GetStyle() & (SS_TYPEMASK | SS_CENTERIMAGE))
        << "align=\"right\" vcenter=\"1\"";

    // No window without an id, for areas and for classes that come with other pages.
    EXPECT_EQ(0, Tag(L"BTN_WITHOUT_ID")->id);
    EXPECT_EQ(nullptr, owner.GetDlgItem(2013)) << "an area is the page's place";
    EXPECT_EQ(0, Tag(L"IDC_TEST_AREA")->id);
    int children = 0;
    for (CWnd* child = owner.GetWindow(GW_CHILD); child; child = child->GetNextWindow()) ++children;
    // The fifteen controls listed above, plus the radio buttons 2005 and 2006 and the button 2016.
    // Only direct children are counted, so the inner windows of a combo or rich edit do not add to
    // this.
    EXPECT_EQ(18, children);
    EXPECT_EQ(18, factory->GetCtrlCount());
}

// Covers two separate reasons to refuse: a header that cannot be read with a good layout, and no
// layout with a good header. Neither may leave a window behind.
TEST_F(GadgetryTest, WithoutResourceHNothingIsCreated) {
    const RECT rect = {0, 0, 300, 200};
    layout = std::make_unique<CSkinplan>(skin.Folder().c_str(), skin.Layout(L"controls.xml").c_str(), nullptr, &rect);
    ASSERT_EQ(S_OK, layout->RefreshLayout(&rect, nullptr, nullptr, nullptr, nullptr, 1));
    factory = std::make_unique<CGadgetry>(&owner, skin.Folder().c_str(), layout.get(), nullptr);
    EXPECT_EQ(E_FAIL, factory->CreateCtrl(nullptr, nullptr, nullptr, (skin.Folder() + L"missing.h").c_str()));
    EXPECT_EQ(nullptr, owner.GetWindow(GW_CHILD));
    EXPECT_EQ(0, factory->GetCtrlCount());

    CGadgetry empty(&owner, skin.Folder().c_str(), nullptr, nullptr);
    EXPECT_EQ(E_FAIL, empty.CreateCtrl(nullptr, nullptr, nullptr, skin.Header().c_str()));
}

TEST_F(GadgetryTest, DestroyCtrlTakesTheControlsAway) {
    ASSERT_TRUE(Build());
    // The raw handle is kept because the control object must not be touched once DestroyCtrl has
    // run.
    const HWND button = owner.GetDlgItem(2001)->GetSafeHwnd();
    EXPECT_EQ(S_OK, factory->DestroyCtrl());
    EXPECT_FALSE(::IsWindow(button));
    EXPECT_EQ(nullptr, owner.GetWindow(GW_CHILD));
    EXPECT_EQ(S_OK, factory->DestroyCtrl()) << "a second time does nothing";
}

// Stacked controls repainted each other as each one went: destroying 256 of them at one spot
// took 8.8 s under Wine (and a layout keeps no more than 256).
TEST_F(GadgetryTest, StackedControlsGoInAMoment) {
    // Builds a layout and a matching header in memory: control IDC_S0 gets id 5000 and IDC_S255
    // gets 5255. The names must agree in both, since a control without an id gets no window.
    std::string xml = "<view name=\"STACK\">";
    std::string defines;
    for (int i = 0; i < 256; ++i) {
        xml += "<ctrl name=\"IDC_S" + std::to_string(i) +
               "\" class=\"CGButton\" left=\"10\" top=\"10\" width=\"80\" height=\"24\" text=\"x\"/>";
        defines += "#define IDC_S" + std::to_string(i) + " " + std::to_string(5000 + i) + "\n";
    }
    xml += "</view>";
    const std::wstring folder = skin.Folder();
    ASSERT_TRUE(WriteBytes(folder + L"stack.xml", xml.data(), xml.size()));
    ASSERT_TRUE(WriteBytes(folder + L"StackResource.h", defines.data(), defines.size()));
    // These locals stand in for the fixture's members, as Build is not called. They are declared
    // before the factory so that they outlive it.
    CSkinplan style(folder.c_str(), skin.Layout(L"DefaultStyle.xml").c_str(), nullptr, nullptr);
    const RECT rect = {0, 0, 300, 200};
    CSkinplan stack(folder.c_str(), (folder + L"stack.xml").c_str(), style.GetViewTag(), &rect);
    HBITMAP background = nullptr;
    // Supplies the background bitmap that Build would otherwise get from painting the view.
    ASSERT_EQ(S_OK, stack.GetViewBKImage(0, background));
    CGadgetry controls(&owner, folder.c_str(), &stack, style.GetViewTag());
    const std::wstring header = folder + L"StackResource.h";
    ASSERT_EQ(S_OK, controls.CreateCtrl(nullptr, background, AfxGetInstanceHandle(), header.c_str()));
    ASSERT_EQ(256, controls.GetCtrlCount());
    // Paints all the controls now, so that the first painting is not counted in the time measured
    // below.
    owner.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);

    LARGE_INTEGER start, now, frequency;
    ::QueryPerformanceCounter(&start);
    EXPECT_EQ(S_OK, controls.DestroyCtrl());
    ::QueryPerformanceCounter(&now);
    ::QueryPerformanceFrequency(&frequency);
    // Ticks divided by ticks per second give seconds. The limit of 2 leaves room for a slow
    // machine and still lies well under the 8.8 s that repainting cost.
    EXPECT_LT(static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart), 2.0);
    // Asks Windows directly, so it also catches a window that the factory no longer counts.
    EXPECT_EQ(nullptr, ::GetWindow(owner.GetSafeHwnd(), GW_CHILD));
    EXPECT_TRUE(owner.IsWindowVisible()) << "the owner draws again";
}

TEST_F(GadgetryTest, ClicksReachTheOwner) {
    ASSERT_TRUE(Build());
    CGButton* ok = Control<CGButton>(2001);
    const HWND okWindow = ok->GetSafeHwnd();
    Click(ok, CPoint(5, 5));
    ASSERT_EQ(1u, owner.notices.size());
    EXPECT_EQ(MAKEWPARAM(2001, BN_CLICKED), owner.notices[0].wParam);
    // As with a system button, lParam carries the handle of the control and wParam its id and
    // code.
    EXPECT_EQ(reinterpret_cast<LPARAM>(okWindow), owner.notices[0].lParam);

    owner.Clear();
    ok->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The release is sent to the same window but at x 200, beyond the button's right edge, as
    // happens when the mouse is dragged off while held.
    ok->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, 5));
    EXPECT_EQ("", owner.Log()) << "released outside: no click";
    // Windows keeps real mouse input from disabled windows, but a sent message gets through, so
    // here the control itself has to ignore the click.
    Click(Control<CGButton>(2002), CPoint(5, 5));
    EXPECT_EQ("", owner.Log()) << "a disabled button says nothing";

    CGButton* check = Control<CGButton>(2003);
    EXPECT_TRUE(check->IsCheckBox());
    Click(check, CPoint(2, 2));
    EXPECT_EQ(1, check->GetCheck());
    Click(check, CPoint(2, 2));
    EXPECT_EQ(0, check->GetCheck());
    // One notice per click, whether it ticks or unticks the box.
    EXPECT_EQ("2003:0 2003:0", owner.Log());
    EXPECT_FALSE(ok->IsCheckBox());
    Click(ok, CPoint(5, 5));
    EXPECT_EQ(0, ok->GetCheck()) << "a push button does not toggle";
}

TEST_F(GadgetryTest, RadioButtonsCheckOneOfTheirGroup) {
    ASSERT_TRUE(Build());
    CGRadioButton* a = Control<CGRadioButton>(2004);
    CGRadioButton* b = Control<CGRadioButton>(2005);
    CGRadioButton* other = Control<CGRadioButton>(2006);
    // Set from code, this check must survive the clicks in the first group. It also sends no
    // notice, as the log at the end shows.
    other->SetCheck(1);
    Click(a, CPoint(2, 2));
    EXPECT_EQ(1, a->GetCheck());
    Click(b, CPoint(2, 2));
    EXPECT_EQ(0, a->GetCheck());
    EXPECT_EQ(1, b->GetCheck());
    EXPECT_EQ(1, other->GetCheck()) << "another group keeps its check";
    EXPECT_EQ(1, b->SendMessage(BM_GETCHECK));
    // Only the two clicks are reported; the button that loses its check to another stays silent.
    EXPECT_EQ("2004:0 2005:0", owner.Log());
}

TEST_F(GadgetryTest, ButtonsDrawTheFrameOfTheirState) {
    ASSERT_TRUE(Build());
    CGButton* disabled = Control<CGButton>(2002);
    // The frames run by state, with 0 for normal, 2 for pressed and 3 for disabled. An image of
    // eight frames adds 4 when checked, so checked and disabled is 4 + 3 = 7.
    EXPECT_EQ(3, disabled->GetFrameIndex());
    EXPECT_EQ(kFrameColours[3], DrawnPixel(disabled, 20, 10)) << "the disabled frame";

    CGButton* ok = Control<CGButton>(2001);
    EXPECT_EQ(kFrameColours[0], DrawnPixel(ok, 20, 2));
    // Without the matching release the button stays pressed, which lets its frame be read in
    // between.
    ok->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(kFrameColours[2], DrawnPixel(ok, 20, 2)) << "pressed";
    ok->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ok->EnableWindow(FALSE);
    EXPECT_EQ(kFrameColours[3], DrawnPixel(ok, 20, 2));
    ok->EnableWindow(TRUE);

    CGButton* check = Control<CGButton>(2003);
    check->SetCheck(1);
    EXPECT_EQ(kFrameColours[4], DrawnPixel(check, 8, 8)) << "checked: the second four frames";
    check->EnableWindow(FALSE);
    EXPECT_EQ(kFrameColours[7], DrawnPixel(check, 8, 8));

    CGRadioButton* fourFrames = Control<CGRadioButton>(2006);
    fourFrames->SetCheck(1);
    // There is no second set to add 4 for, so frame 2 stands in for the check.
    EXPECT_EQ(kFrameColours[2], DrawnPixel(fourFrames, 8, 8)) << "four frames: checked looks pressed";

    // A button without an image shows the view's background under it.
    EXPECT_EQ(kViewBackground, DrawnPixel(owner.GetDlgItem(2012), 5, 5));
    // A layout image with a full path is refused: only the background shows.
    CWnd* outside = owner.GetDlgItem(2016);
    // The refused image must not keep the window from being made.
    ASSERT_NE(nullptr, outside);
    EXPECT_EQ(kViewBackground, DrawnPixel(outside, 2, 2));
}

TEST_F(GadgetryTest, TextTakesTheColourOfTheState) {
    ASSERT_TRUE(Build());
    CFont font;
    LOGFONTW big = gadgetry::DefaultLogFont();
    // A large, heavy face leaves enough pixels inside the strokes in the pure text colour;
    // smoothed edges blend with the background and would not be counted.
    big.lfHeight = -18;
    big.lfWeight = FW_BLACK;
    ASSERT_TRUE(font.Attach(::CreateFontIndirectW(&big)));
    // These are 0xAARRGGBB, as pixels are read back, while the text colours below are COLORREFs
    // with red in the low byte. Yellow is 0xFFFF00 here and 0x00FFFF there.
    const DWORD yellow = 0xFFFFFF00, green = 0xFF00FF00, red = 0xFFFF0000, blue = 0xFF0000FF;

    CGButton* ok = Control<CGButton>(2001);
    ok->SetFont(&font);
    ok->SetWindowText(L"MW");
    TEXT_COLOR colours;
    colours.crState[0] = 0x00FFFF;   // COLORREF of yellow
    colours.crDisabled = 0x00FF00;
    ok->SetTextColor(colours);
    // The image cannot disturb these counts: frame 0 is red and the disabled frame 3 is white, so
    // yellow and green come from the text alone.
    EXPECT_GT(DrawnPixelsOf(ok, yellow), 10);
    EXPECT_EQ(0, DrawnPixelsOf(ok, green));
    ok->EnableWindow(FALSE);
    EXPECT_EQ(0, DrawnPixelsOf(ok, yellow));
    EXPECT_GT(DrawnPixelsOf(ok, green), 10);

    CGStatic* label = Control<CGStatic>(2007);
    label->SetFont(&font);
    label->SetWindowText(L"MWM");
    // The first colour is for the enabled state and the last for the disabled one: as COLORREFs,
    // 0x0000FF is red and 0xFF0000 is blue.
    label->SetTextColor(0x0000FF, 0, 0, 0xFF0000);
    EXPECT_GT(DrawnPixelsOf(label, red), 10);
    label->EnableWindow(FALSE);
    EXPECT_EQ(0, DrawnPixelsOf(label, red));
    EXPECT_GT(DrawnPixelsOf(label, blue), 10);
}

TEST_F(GadgetryTest, SetFontKeepsACopyAfterTheCallersFontIsGone) {
    ASSERT_TRUE(Build());
    LOGFONTW wanted = gadgetry::DefaultLogFont();
    wanted.lfHeight = -21;
    rf::CopyBounded(wanted.lfFaceName, LF_FACESIZE, L"Tahoma");
    // A button, a static, an edit and a combo, all reached through their common base CGControl.
    for (UINT id : {2001u, 2007u, 2008u, 2009u}) {
        SCOPED_TRACE(id);
        auto* control = Control<CGControl>(id);
        ASSERT_NE(nullptr, control);
        HFONT given = nullptr;
        {
            CFont font;
            ASSERT_TRUE(font.Attach(::CreateFontIndirectW(&wanted)));
            given = static_cast<HFONT>(font.GetSafeHandle());
            control->SetFont(&font);
        }   // the caller's font is deleted here
        // GetObjectType gives 0 for a handle that no longer names an object, which proves the
        // caller's font is really gone.
        EXPECT_EQ(0u, ::GetObjectType(given));
        const HFONT kept = reinterpret_cast<HFONT>(control->SendMessage(WM_GETFONT));
        ASSERT_NE(nullptr, kept);
        // The control took its copy while the caller's font was alive, so the two handles must
        // differ.
        EXPECT_NE(given, kept);
        LOGFONTW seen = {};
        ASSERT_EQ(static_cast<int>(sizeof(seen)), ::GetObjectW(kept, sizeof(seen), &seen));
        EXPECT_EQ(-21, seen.lfHeight);
        EXPECT_STREQ(L"Tahoma", seen.lfFaceName);
    }
    // The combo's parts and the edit's system control take the copy too.
    EXPECT_EQ(-21, Control<CGComboBox>(2009)->GetComboButton()->GetLogFont().lfHeight);
    CGEdit* edit = Control<CGEdit>(2008);
    // DefWindowProc goes past the control's own handling to the system edit, so this compares what
    // the control reports with what the edit holds.
    EXPECT_EQ(edit->SendMessage(WM_GETFONT), edit->DefWindowProc(WM_GETFONT, 0, 0)) << "the system edit draws with it";
    // This button was never given a font. 9 pt at 96 dpi is 9 x 96 / 72 = 12 pixels, negative
    // because it measures the character height.
    EXPECT_EQ(-12, Control<CGButton>(2002)->GetLogFont().lfHeight) << "the default: 9 pt at 96 dpi";
}

TEST_F(GadgetryTest, ComboSelectionReachesTheOwner) {
    ASSERT_TRUE(Build());
    CGComboBox* combo = Control<CGComboBox>(2009);
    EXPECT_EQ(0, combo->AddString(L"General"));
    EXPECT_EQ(1, combo->AddString(L"Graduation"));
    // Inserting at 1 pushes "Graduation" to index 2, which is why the data goes to item 2 and the
    // click below aims at the third row.
    EXPECT_EQ(1, combo->InsertString(1, L"Party"));
    combo->SetItemData(2, 77);
    EXPECT_EQ(3, combo->GetCount());
    EXPECT_EQ(CB_ERR, combo->GetCurSel());

    Click(combo->GetComboButton(), CPoint(5, 5));
    ASSERT_TRUE(combo->GetDroppedState()) << "the face opens the list";
    EXPECT_EQ("", owner.Log());
    CGComboListBox* list = combo->GetComboListBox();
    const int row = list->GetRowHeight();
    // Two full rows down plus half a row is the middle of row 2, clear of the borders between
    // rows.
    Click(list, CPoint(5, 2 * row + row / 2));
    EXPECT_FALSE(combo->GetDroppedState());
    EXPECT_EQ("2009:1", owner.Log()) << "CBN_SELCHANGE";
    ASSERT_EQ(1u, owner.notices.size());
    EXPECT_EQ(reinterpret_cast<LPARAM>(combo->GetSafeHwnd()), owner.notices[0].lParam);
    EXPECT_EQ(2, combo->GetCurSel());
    EXPECT_EQ(77u, combo->GetItemData(2));
    CString text;
    combo->GetWindowText(text);
    EXPECT_STREQ(L"Graduation", text);
    combo->GetComboButton()->GetWindowText(text);
    EXPECT_STREQ(L"Graduation", text) << "the face shows the choice";

    // A click outside the open list only closes it.
    owner.Clear();
    combo->ShowDropDown();
    ASSERT_TRUE(combo->GetDroppedState());
    // The point goes to the list's window but lies outside it; the coordinates travel as signed
    // 16-bit values.
    Click(list, CPoint(-50, -50));
    EXPECT_FALSE(combo->GetDroppedState());
    EXPECT_EQ("", owner.Log());

    // The check box reports its click; the page does the ticking.
    Click(combo->GetComboButton()->GetParent()->GetDlgItem(3), CPoint(2, 2));
    EXPECT_EQ("2009:1025", owner.Log());
    // Unlike a CGButton check box, this one does not toggle itself: its state changes only through
    // SetCheck.
    EXPECT_EQ(0, combo->GetCheck());
    combo->SetCheck(1);
    EXPECT_EQ(1, combo->GetCheck());

    combo->EnableWindow(FALSE);
    // Disabling the combo has to reach its inner button, which is a window of its own.
    EXPECT_FALSE(combo->GetComboButton()->IsWindowEnabled());
    combo->ShowDropDown();
    EXPECT_FALSE(combo->GetDroppedState()) << "a disabled combo does not open";
}

TEST_F(GadgetryTest, ComboListBehavesAsAWindowsComboBox) {
    ASSERT_TRUE(Build());
    CGComboBox* combo = Control<CGComboBox>(2009);
    for (const wchar_t* size : {L"8", L"10", L"12", L"1", L"Ten"}) combo->AddString(size);
    // FindString matches the start of an item and begins after the given index, with -1 for the
    // whole list. From 1, the next item that starts with "1" is "12" at 2, then "1" at 3; from 3
    // it passes 4 and 0 and comes back to 1.
    EXPECT_EQ(1, combo->FindString(-1, L"1"));
    EXPECT_EQ(2, combo->FindString(1, L"1"));
    EXPECT_EQ(3, combo->FindString(2, L"1"));
    EXPECT_EQ(1, combo->FindString(3, L"1")) << "the search goes on from the start";
    EXPECT_EQ(4, combo->FindString(-1, L"te")) << "without regard to case";
    // The exact search passes over "10" and "12", which only start with the text.
    EXPECT_EQ(3, combo->FindStringExact(-1, L"1"));
    EXPECT_EQ(CB_ERR, combo->FindString(-1, L"9"));
    EXPECT_EQ(CB_ERR, combo->SetCurSel(5));
    EXPECT_EQ(2, combo->SetCurSel(2));
    wchar_t buffer[8];
    // The filler shows whether a terminator is written: without one the string would run on into
    // the # signs. The returned length, 2, leaves it out.
    wmemset(buffer, L'#', 8);
    EXPECT_EQ(2, combo->GetLBText(2, buffer));
    EXPECT_STREQ(L"12", buffer);
    EXPECT_EQ(CB_ERR, combo->GetLBText(9, buffer));
    // The error is -1 widened to an unsigned value, so an item whose data has all bits set looks
    // the same.
    EXPECT_EQ(static_cast<DWORD_PTR>(CB_ERR), combo->GetItemData(9));
    // DeleteString returns the number of items left. Item 2 was selected and slides down to 1 when
    // item 0 goes.
    EXPECT_EQ(4, combo->DeleteString(0));
    EXPECT_EQ(1, combo->GetCurSel()) << "the selection follows its item";
    combo->ResetContent();
    EXPECT_EQ(0, combo->GetCount());
    EXPECT_EQ(CB_ERR, combo->GetCurSel());
}

// A hook that counts the moves of the owner's children.
int g_moves = 0;
HWND g_owner = nullptr;
// Sees each message sent on this thread before its window does. Only direct children of g_owner
// count, so a combo moving its own parts is left out.
LRESULT CALLBACK CountMoves(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_WINDOWPOSCHANGING && ::GetParent(message->hwnd) == g_owner) {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(message->lParam);
        // A change of stacking or visibility alone carries both flags and is not counted; moving
        // and sizing in one call counts once.
        if (!(pos->flags & SWP_NOMOVE) || !(pos->flags & SWP_NOSIZE)) ++g_moves;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(GadgetryTest, MoveCtrlMovesOnlyWhatChanged) {
    ASSERT_TRUE(Build());
    g_owner = owner.GetSafeHwnd();
    g_moves = 0;
    // Limited to this thread, so no module handle is needed and other programs are not slowed.
    HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, CountMoves, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);

    EXPECT_EQ(S_FALSE, factory->MoveCtrl(CRect(0, 0, 300, 200), 0, 0)) << "nothing changed since CreateCtrl";
    EXPECT_EQ(0, g_moves);

    const RECT wider = {0, 0, 400, 260};
    // This only works out new rectangles in the tags; the windows stay where they are until
    // MoveCtrl.
    ASSERT_EQ(S_OK, layout->RefreshLayout(&wider, nullptr, nullptr, nullptr, nullptr, 1));
    EXPECT_EQ(S_OK, factory->MoveCtrl(CRect(0, 0, 400, 260), 0, 0));
    EXPECT_EQ(2, g_moves) << "the right-anchored button and the scroll bar";
    // Ten pixels in from the right edge: 400 - 10 = 390, and 390 - 40 = 350. The scroll bar keeps
    // its width of 14, so it starts at 400 - 14 = 386 and takes the full height.
    EXPECT_EQ(CRect(350, 10, 390, 30), PlacedRect(owner.GetDlgItem(2001)));
    EXPECT_EQ(CRect(386, 0, 400, 260), PlacedRect(owner.GetDlgItem(2010)));
    EXPECT_EQ(CRect(10, 10, 50, 30), PlacedRect(owner.GetDlgItem(2002)));

    g_moves = 0;
    // Once the windows match their tags, the same call has nothing to do and says so with S_FALSE.
    EXPECT_EQ(S_FALSE, factory->MoveCtrl(CRect(0, 0, 400, 260), 0, 0));
    EXPECT_EQ(0, g_moves) << "the second time nothing moves";
    ::UnhookWindowsHookEx(hook);

    // The scroll bar's parts follow its new length.
    const auto* bar = static_cast<const ScrollBarTag*>(Tag(L"IDC_TEST_SCROLLBAR"));
    // The part rectangles each start at their own (0, 0). With a bar 260 high and 14 for the arrow
    // at each end, 260 - 2 x 14 = 232 is left for the track.
    EXPECT_EQ(CRect(0, 0, 14, 14), CRect(bar->partRects[0]));
    EXPECT_EQ(CRect(0, 0, 14, 232), CRect(bar->partRects[1]));
    EXPECT_EQ(CRect(0, 0, 14, 232), CRect(bar->partRects[2]));
    // In the bar's client coordinates the same track begins below the upper arrow, from 14 to 14 +
    // 232 = 246.
    EXPECT_EQ(CRect(0, 14, 14, 246), Control<CGScrollBar>(2010)->GetTrackRect());
}

TEST_F(GadgetryTest, ControlsTakeANewCutWhenTheBackgroundIsDrawnAgain) {
    ASSERT_TRUE(Build());
    CWnd* plain = owner.GetDlgItem(2012);
    EXPECT_EQ(kViewBackground, DrawnPixel(plain, 5, 5));
    // Paint the picture into a rectangle under the button: the layout draws its background again.
    HBITMAP redrawn = nullptr;
    ASSERT_EQ(S_OK, layout->SDPaint(L"IDC_TEST_HIDDEN_BTN", L"PICTURE", redrawn));
    // The control holds its own piece of the old background, so new drawing in the layout does not
    // show through yet.
    EXPECT_EQ(kViewBackground, DrawnPixel(plain, 5, 5)) << "a cut, not the layout's bitmap";
    // S_FALSE speaks only of movement: no window moved, yet this call is what gives the controls
    // their new piece. Callers must not skip it because the size is unchanged.
    EXPECT_EQ(S_FALSE, factory->MoveCtrl(CRect(0, 0, 300, 200), 0, 0));
    EXPECT_EQ(kFrameColours[0], DrawnPixel(plain, 2, 2));
}

}  // namespace
}  // namespace rf::test
