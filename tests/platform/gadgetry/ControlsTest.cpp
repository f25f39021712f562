/*
 * Drives a page's controls by sending them window messages, and judges them by their text, drawn
 * pixels, capture, tooltip windows and the notifications that reach the owner window. The fixture
 * tests call Build first and then fetch controls by numeric id. The owner's log reads as pairs of
 * id and notification code, and it's cleared where a later check needs a fresh start. The last two
 * tests need no page: they make a button or a combo directly to see which strip bitmaps it
 * deletes.
 */
#include "tests/platform/gadgetry/GadgetryFixture.h"

#include "platform/gadgetry/Painting.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace rf::test {
namespace {

// Sending WM_CHAR directly skips keyboard state and key translation. SendMessage returns after the
// control has handled the character, so the text can be checked straight away.
void Type(CWnd* edit, const wchar_t* keys) {
    for (const wchar_t* k = keys; *k; ++k) edit->SendMessage(WM_CHAR, *k, 1);
}

CString TextOf(CWnd* window) {
    CString text;
    window->GetWindowText(text);
    return text;
}

TEST_F(GadgetryTest, EditTakesDigitsOnlyAndShowsItsReminderWhileEmpty) {
    ASSERT_TRUE(Build());
    CGEdit* edit = Control<CGEdit>(2008);
    edit->SetWindowText(L"");
    edit->EnableOnlyNumericalChar(TRUE);
    // The a and the minus sign are refused, which leaves 123, and the backspace then removes the
    // 3. A filter that dropped control characters too would leave 123.
    Type(edit, L"1a2-3\b");
    EXPECT_STREQ(L"12", TextOf(edit)) << "letters and signs refused, editing keys kept";

    CFont font;
    LOGFONTW big = gadgetry::DefaultLogFont();
    big.lfHeight = -16;
    big.lfWeight = FW_BLACK;
    ASSERT_TRUE(font.Attach(::CreateFontIndirectW(&big)));
    // Magenta has equal red and blue, so the colour passed to the edit and the pixel read back
    // agree whichever of the two comes first; they differ just in the top byte.
    const DWORD magenta = 0xFFFF00FF;
    edit->SetRemindingText(L"MMMM", 0xFF00FF, &font);
    EXPECT_EQ(0, ScreenPixelsOf(edit, magenta)) << "not while there is text";
    // Two backspaces empty the edit, which still holds 12.
    edit->SendMessage(WM_CHAR, VK_BACK, 1);
    edit->SendMessage(WM_CHAR, VK_BACK, 1);
    EXPECT_STREQ(L"", TextOf(edit));
    // A lower bound is enough, since the exact number of pure magenta pixels depends on how the
    // system renders the glyphs.
    EXPECT_GT(ScreenPixelsOf(edit, magenta), 10);
    Type(edit, L"7");
    EXPECT_EQ(0, ScreenPixelsOf(edit, magenta));
    EXPECT_STREQ(L"MMMM", edit->GetRemindingText());
}

// Enter and Esc with the key notification on: posted to the parent (id, key), the text untouched.
TEST_F(GadgetryTest, EditPostsEnterAndEscToItsParentWhenAsked) {
    ASSERT_TRUE(Build());
    CGEdit* edit = Control<CGEdit>(2008);
    edit->SetWindowText(L"ab");
    // Puts the caret behind ab, so the c typed later is appended and the text becomes abc.
    edit->SendMessage(EM_SETSEL, 2, 2);
    const auto posted = [&] {
        std::vector<std::pair<WPARAM, LPARAM>> keys;
        MSG msg;
        // Takes just this one message for the owner out of the queue. Removing it means the next
        // call reports new posts alone.
        while (::PeekMessageW(&msg, owner.GetSafeHwnd(), kGEditKeyNotification, kGEditKeyNotification, PM_REMOVE))
            keys.emplace_back(msg.wParam, msg.lParam);
        return keys;
    };
    edit->SendMessage(WM_CHAR, 27, 1);
    EXPECT_TRUE(posted().empty()) << "off by default";
    edit->EnableKeyNotification(TRUE);
    for (wchar_t key : {L'\r', wchar_t(27), L'c'}) edit->SendMessage(WM_CHAR, key, 1);
    // The c adds no pair: with the notification on, ordinary characters go to the edit and not to
    // the parent.
    EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{2008, 13}, {2008, 27}}), posted());
    EXPECT_STREQ(L"abc", TextOf(edit)) << "other keys still reach the edit";
}

TEST_F(GadgetryTest, EditableComboTakesTypedValues) {
    ASSERT_TRUE(Build());
    CGComboBox* combo = Control<CGComboBox>(2017);
    CGEdit* edit = combo->GetComboEdit();
    ASSERT_NE(nullptr, edit);
    // Combo 2009 has no edit part, so callers have to be ready for null.
    EXPECT_EQ(nullptr, Control<CGComboBox>(2009)->GetComboEdit());
    EXPECT_TRUE(edit->GetStyle() & ES_READONLY) << "read-only until a page makes it writable";
    for (const wchar_t* size : {L"10", L"12", L"14"}) combo->AddString(size);
    combo->SetCurSel(1);
    EXPECT_STREQ(L"12", TextOf(edit));
    // Filling the list and selecting an item in code must stay silent, or a page would take its
    // own setup for user input.
    EXPECT_EQ("", owner.Log()) << "the combo's own text change is not the user's";

    edit->SetReadOnly(FALSE);
    edit->EnableOnlyNumericalChar(TRUE);
    // With everything selected, the first typed digit replaces the 12. The x is refused by the
    // digit filter and sends no notification, so three keys give two log entries and the text 14.
    edit->SendMessage(EM_SETSEL, 0, -1);
    Type(edit, L"1x4");
    EXPECT_STREQ(L"14", TextOf(edit));
    EXPECT_EQ("2017:5 2017:5", owner.Log()) << "CBN_EDITCHANGE for each typed character";
    owner.Clear();
    // Typing alone doesn't report a selection. Enter matches the text 14 against the list, moves
    // the selection from index 1 to index 2 and reports it.
    edit->SendMessage(WM_CHAR, L'\r', 1);
    EXPECT_EQ("2017:1", owner.Log()) << "Enter: CBN_SELCHANGE";
    EXPECT_EQ(2, combo->GetCurSel()) << "the typed value's item";
}

TEST_F(GadgetryTest, StaticsDrawTheirPictures) {
    ASSERT_TRUE(Build());
    CGStatic* label = Control<CGStatic>(2007);   // 100 x 16
    EXPECT_EQ(kViewBackground, DrawnPixel(label, 50, 8));
    // A picture is copied unscaled into the middle.
    void* bits = nullptr;
    UniqueBitmap picture(gadgetry::CreateDib32(10, 4, &bits));
    for (int i = 0; i < 40; ++i) static_cast<DWORD*>(bits)[i] = 0xFF00FF00;
    label->SetWindowText(L"");
    label->SetBkHBitmap(picture.get());
    // A 10 by 4 picture in the middle of a 100 by 16 static covers x 45 to 54 and y 6 to 9. The
    // point (50, 8) is inside it, while x 44 and y 5 are one pixel outside, so a stretched or
    // shifted picture would fail.
    EXPECT_EQ(0xFF00FF00u, DrawnPixel(label, 50, 8));
    EXPECT_EQ(kViewBackground, DrawnPixel(label, 44, 8));
    EXPECT_EQ(kViewBackground, DrawnPixel(label, 50, 5));
    label->SetBkHBitmap(nullptr);
    // A skin image is stretched over the whole static.
    HBITMAP image = nullptr;
    ASSERT_EQ(S_OK, layout->LoadImageTag(L"PICTURE", image));
    label->SetBkImage(image);
    // The first and the last frame colour near opposite corners show that the image spans the
    // control; an unscaled copy wouldn't give both.
    EXPECT_EQ(kFrameColours[0], DrawnPixel(label, 2, 2));
    EXPECT_EQ(kFrameColours[3], DrawnPixel(label, 97, 14));
    EXPECT_EQ(kFrameColours[1], DrawnPixel(Control<CGStatic>(2011), 3, 3)) << "the picture static's own image";

    Click(label, CPoint(5, 5));
    EXPECT_EQ("2007:0", owner.Log()) << "STN_CLICKED";
}

TEST_F(GadgetryTest, TooltipsCoverTheirControl) {
    ASSERT_TRUE(Build());
    CGButton* ok = Control<CGButton>(2001);
    EXPECT_EQ(nullptr, ok->GetTooltipWindow());
    // Both calls come before any mouse movement, so the second has to replace the stored text
    // without a tooltip window to update.
    ASSERT_TRUE(ok->SetTooltip(L"Confirm", TRUE));
    ASSERT_TRUE(ok->SetTooltip(L"Confirm again", TRUE));
    // The window waits for the mouse: a page sets far more tooltips than the user points at.
    const auto tooltipWindows = [] {
        std::vector<HWND> found;
        ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND window, LPARAM list) {
            wchar_t name[64] = {};
            ::GetClassNameW(window, name, 64);
            // A lambda used as a system callback can't capture, so the vector arrives through the
            // LPARAM. The class name is compared without regard to case.
            if (_wcsicmp(name, TOOLTIPS_CLASSW) == 0) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        }, reinterpret_cast<LPARAM>(&found));
        return found;
    };
    // Setting the text twice must not have made a window yet.
    EXPECT_TRUE(tooltipWindows().empty());
    ok->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    ASSERT_EQ(1u, tooltipWindows().size()) << "made by the first move over the control";
    const HWND tip = ok->GetTooltipWindow();
    ASSERT_EQ(tooltipWindows()[0], tip);
    EXPECT_EQ(1, ::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0)) << "one tool, its text replaced";
    wchar_t text[64] = {};
    // The shorter structure size is accepted by older common controls as well, which reject the
    // full one.
    TTTOOLINFOW tool = {TTTOOLINFOW_V2_SIZE};
    tool.hwnd = owner.GetSafeHwnd();   // a whole-window tool, named as the layer's CToolTipCtrl names it
    // A tool is found by its hwnd and uId together; for a whole-window tool the id is the window
    // handle itself.
    tool.uId = reinterpret_cast<UINT_PTR>(ok->GetSafeHwnd());
    tool.lpszText = text;
    ::SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(L"Confirm again", text);

    CGComboBox* combo = Control<CGComboBox>(2009);
    ASSERT_TRUE(combo->SetTooltip(L"Category", TRUE, TRUE));
    EXPECT_NE(nullptr, combo->GetComboButton()->GetTooltipWindow()) << "the face shows it too";
    factory->DestroyCtrl();
    // Uses the handle saved earlier, so ok isn't touched after the controls have been destroyed.
    EXPECT_FALSE(::IsWindow(tip)) << "the tooltip goes with its control";
}

TEST_F(GadgetryTest, ButtonsBuiltByAPage) {
    ASSERT_TRUE(Build());
    HBITMAP strip = nullptr;
    ASSERT_EQ(S_OK, layout->LoadImageTag(L"PICTURE", strip));
    CGButton mute;
    ASSERT_TRUE(mute.Create(L"", WS_VISIBLE, CRect(0, 0, 1, 1), &owner, 200));
    // The button is created 1 by 1, so the size has to come from this call: 23 by 18 placed at (5,
    // 82) ends at x 28 and y 100.
    mute.Customize({5, 82}, strip, {23, 18});
    EXPECT_EQ(CRect(5, 82, 28, 100), PlacedRect(&mute));
    EXPECT_EQ(kFrameColours[0], DrawnPixel(&mute, 11, 9));
    RECT text;
    mute.GetTextRect(&text);
    // Until a text rectangle is set, the whole button is used for text.
    EXPECT_EQ(CRect(0, 0, 23, 18), CRect(text));
    const RECT lower = {0, 6, 23, 18};
    mute.SetTextRect(&lower);
    mute.GetTextRect(&text);
    EXPECT_EQ(CRect(lower), CRect(text));

    // A container hands its capture to the button, which gives it back when the mouse leaves.
    mute.EnableGiveBackCapture(TRUE);
    mute.SetCapture();
    // The point (10, 10) lies within the 23 by 18 button, so it keeps the capture; (40, 40) lies
    // outside and sends the capture back to the owner.
    mute.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(&mute, CWnd::GetCapture());
    mute.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
    EXPECT_EQ(&owner, CWnd::GetCapture());
    ::ReleaseCapture();
    mute.EnableGiveBackCapture(FALSE);
    mute.SetCapture();
    mute.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
    // With the option off, leaving the button still ends its capture, but no window receives it.
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    // Destroys the window while the button object is still complete; by the time CWnd's destructor
    // runs, the derived class can no longer handle messages.
    mute.DestroyWindow();
}


// A deleted bitmap's handle has no object type, which is how the tests below notice the deletion.
bool IsBitmap(HBITMAP bitmap) { return ::GetObjectType(bitmap) == OBJ_BITMAP; }
HBITMAP NewStrip() { return ::CreateBitmap(8, 2, 1, 32, nullptr); }

// The strip a button or combo is given is deleted with it exactly when it was given as owned.
TEST(GadgetryStrips, ButtonsDeleteOnlyTheStripsTheyOwn) {
    struct Case { const char* what; BOOL owns; bool deleted; };
    const Case cases[] = {
        {"owned strip", TRUE, true},
        {"borrowed strip", FALSE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HBITMAP strip = NewStrip();
        {
            // The button gets no window at all, so the strip's fate depends on the object's
            // destructor and not on window messages.
            CGButton button;
            button.SetStrip(strip, c.owns, 4);
        }
        EXPECT_EQ(!c.deleted, IsBitmap(strip));
        if (IsBitmap(strip)) ::DeleteObject(strip);
    }

    // A new strip replaces an owned one (deleted); the same strip again only changes who owns it.
    const HBITMAP first = NewStrip(), second = NewStrip();
    {
        CGButton button;
        button.SetStrip(first, TRUE, 4);
        // Drops ownership of the bitmap the button already has. Treating it as a replacement would
        // delete first while the button still uses it.
        button.SetStrip(first, FALSE, 4);
        EXPECT_TRUE(IsBitmap(first)) << "giving the same strip again deleted it";
        button.SetStrip(second, TRUE, 4);
        EXPECT_TRUE(IsBitmap(first)) << "the button no longer owned the first strip";
    }
    // The button's destructor deleted second, which it owned; first stays for the test to delete.
    EXPECT_FALSE(IsBitmap(second));
    ::DeleteObject(first);
}

TEST(GadgetryStrips, AComboThatCannotBeMadeStillDeletesItsOwnedStrips) {
    const HBITMAP face = NewStrip(), check = NewStrip();
    {
        CGComboBox combo;
        // A child window without a parent cannot be made.
        EXPECT_FALSE(combo.Create(0, CRect(0, 0, 10, 10), nullptr, 1, face, TRUE, check, FALSE, FALSE));
    }
    EXPECT_FALSE(IsBitmap(face)) << "the owned face leaked";
    EXPECT_TRUE(IsBitmap(check)) << "the borrowed check strip was deleted";
    ::DeleteObject(check);
}

}  // namespace
}  // namespace rf::test
