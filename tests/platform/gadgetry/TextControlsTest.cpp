// The time field (CGSpinTimeEdit) and the rich text view (CGRichScrollEdit) of the layout.
#include "tests/platform/gadgetry/GadgetryFixture.h"

#include "platform/gadgetry/Painting.h"

#include <richedit.h>

#include <gtest/gtest.h>

namespace rf::test {
namespace {

CString TextOf(CWnd* window) {
    CString text;
    window->GetWindowText(text);
    return text;
}

TEST_F(GadgetryTest, SpinTimeEditStepsTheGroupAtTheCaret) {
    ASSERT_TRUE(Build());
    CGSpinTimeEdit* spin = Control<CGSpinTimeEdit>(2018);
    ASSERT_NE(nullptr, spin);
    CGEdit* field = spin->GetEdit();
    const struct {
        const wchar_t* text;
        int caret;
        int delta;
        int frameRate;
        const wchar_t* stepped;   // null: refused, the text unchanged
    } cases[] = {
        {L"00:00:59:29", 7, 1, 30, L"00:01:00:29"},    // seconds carry into minutes
        {L"00:00:59:29", 10, 1, 30, L"00:01:00:00"},   // frames carry through both
        {L"00:00:00:24", 9, 1, 25, L"00:00:01:00"},    // at 25 frames a second
        {L"00:00:00:00", 10, -1, 30, L"00:00:00:00"},  // never below zero
        {L"99:59:59:29", 0, 1, 30, L"99:59:59:29"},    // nor beyond what the hours' digits hold
        {L"00;01;00;00", 10, -1, 30, L"00;00;59;29"},  // drop-frame separators are kept
        {L"01:00:00", 4, -1, 30, L"00:59:00"},         // hh:mm:ss
        {L"123:00:00", 0, 1, 30, L"124:00:00"},        // hours of three digits
        {L"12:34", 4, 1, 30, L"12:35"},                // mm:ss
        {L"1:2x", 0, 1, 30, nullptr},
        {L"", 0, 1, 30, nullptr},
        {L"1::2", 0, 1, 30, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.text).GetString() << " at " << c.caret);
        spin->SetFrameRate(c.frameRate);
        spin->SetWindowText(c.text);
        field->SendMessage(EM_SETSEL, c.caret, c.caret);
        EXPECT_EQ(c.stepped != nullptr, spin->Step(c.delta) != FALSE);
        EXPECT_STREQ(c.stepped ? c.stepped : c.text, TextOf(spin));
    }

    // The spin parts and the Up key step too; the parent hears the field's changes as the
    // control's.
    spin->SetFrameRate(30);
    spin->SetWindowText(L"00:00:10:00");
    field->SendMessage(EM_SETSEL, 7, 7);
    owner.Clear();
    const CPoint up = spin->GetUpRect().CenterPoint(), down = spin->GetDownRect().CenterPoint();
    Click(spin, up);
    EXPECT_STREQ(L"00:00:11:00", TextOf(spin));
    EXPECT_EQ("2018:1024 2018:768", owner.Log()) << "EN_UPDATE and EN_CHANGE with the control's id";
    DWORD start = 0, end = 0;
    field->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(6u, start) << "the stepped group stays selected";
    EXPECT_EQ(8u, end);
    Click(spin, down);
    Click(spin, down);
    EXPECT_STREQ(L"00:00:09:00", TextOf(spin));
    field->SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_STREQ(L"00:00:10:00", TextOf(spin));
    field->SendMessage(WM_CHAR, L'x', 1);
    EXPECT_STREQ(L"00:00:10:00", TextOf(spin)) << "only digits and separators";

    // Read-only, as the display panel shows the playing position: the page still writes it.
    spin->SetReadOnly(TRUE);
    EXPECT_TRUE(field->GetStyle() & ES_READONLY);
    EXPECT_FALSE(spin->Step(1));
    Click(spin, up);
    EXPECT_STREQ(L"00:00:10:00", TextOf(spin));
    spin->SetWindowText(L"00:01:02:03");
    EXPECT_STREQ(L"00:01:02:03", TextOf(field));
    EXPECT_EQ(kFrameColours[3], DrawnPixel(spin, up.x, up.y)) << "the spin parts look disabled";
}

// The view of the layout, 76 x 96 with the bar's 14 pixels at its right.
class RichScrollEditTest : public GadgetryTest {
protected:
    void SetUp() override {
        GadgetryTest::SetUp();
        ASSERT_TRUE(Build());
        view = Control<CGRichScrollEdit>(2019);
        ASSERT_NE(nullptr, view);
        view->SetWindowText(L"");
    }
    void AppendLines(int n) {
        for (int i = 0; i < n; ++i) {
            CString line;
            line.Format(L"Line %d\n", i);
            ASSERT_TRUE(view->AppendText(line));
        }
    }
    // The effects (CFE_ bits) of the characters from start to end.
    DWORD EffectsOf(long start, long end) {
        CHARRANGE range = {start, end};
        view->GetView()->SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        CHARFORMAT2W look = {};
        look.cbSize = sizeof(look);
        view->GetView()->SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&look));
        return look.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE);
    }

    CGRichScrollEdit* view = nullptr;
};

TEST_F(RichScrollEditTest, ScrollsALongText) {
    CGScrollBar* bar = view->GetScrollBar();
    EXPECT_FALSE(bar->IsWindowVisible()) << "an empty view needs no bar";
    AppendLines(40);
    view->SetSel(0, 0);
    const int height = ClientRect(view->GetView()).Height();
    EXPECT_EQ(96, height);
    EXPECT_GT(view->GetContentHeight(), 5 * height);
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_EQ(CRect(62, 0, 76, 96), PlacedRect(bar));
    EXPECT_EQ(0, view->GetScrollPos());

    // The wheel over the text scrolls it, and the bar follows.
    view->GetView()->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    const int wheeled = view->GetScrollPos();
    EXPECT_GT(wheeled, 0);
    EXPECT_EQ(wheeled, bar->GetPos());

    // The bar scrolls the text: a press on its track below the thumb pages down.
    const CRect thumb = bar->GetThumbRect();
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 75));
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(7, 75));
    EXPECT_GT(bar->GetPos(), wheeled);
    EXPECT_EQ(bar->GetPos(), view->GetScrollPos());
    EXPECT_GT(bar->GetThumbRect().top, thumb.top);

    // As far as the text goes, and back to the start with the selection.
    view->ScrollTo(1000000);
    EXPECT_NEAR(view->GetContentHeight() - height, view->GetScrollPos(), 2);
    EXPECT_EQ(view->GetScrollPos(), bar->GetPos());
    view->SetSel(0, 0);
    EXPECT_EQ(0, view->GetScrollPos());
    EXPECT_EQ(0, bar->GetPos());

    view->SetWindowText(L"short");
    EXPECT_FALSE(bar->IsWindowVisible()) << "a text that fits needs no bar";
}

TEST_F(RichScrollEditTest, AppendsTextsInTheirFormats) {
    const struct {
        const wchar_t* text;
        int format;
        DWORD effects;
    } parts[] = {
        {L"Heading\n", CSE_FONT_BOLD, CFE_BOLD},
        {L"plain ", CSE_FONT_NORMAL, 0},
        {L"slanted ", CSE_FONT_ITALIC, CFE_ITALIC},
        {L"both", CSE_FONT_BOLD | CSE_FONT_UNDERLINE, CFE_BOLD | CFE_UNDERLINE},
    };
    long at = 0;
    for (const auto& part : parts) ASSERT_TRUE(view->AppendText(part.text, part.format));
    // A line feed is one paragraph mark in the view.
    for (const auto& part : parts) {
        SCOPED_TRACE(CStringA(part.text).GetString());
        const long length = static_cast<long>(wcslen(part.text));
        EXPECT_EQ(part.effects, EffectsOf(at, at + length));
        at += length;
    }

    // A new font changes face and size everywhere and keeps the formats.
    LOGFONTW big = gadgetry::DefaultLogFont();
    big.lfHeight = -24;
    CFont font;
    ASSERT_TRUE(font.Attach(::CreateFontIndirectW(&big)));
    view->SetFont(&font);
    font.DeleteObject();
    EXPECT_EQ(DWORD(CFE_BOLD), EffectsOf(0, 7));
    CHARFORMAT2W look = {};
    look.cbSize = sizeof(look);
    view->GetView()->SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&look));
    EXPECT_EQ(24 * 1440 / 96, look.yHeight);

    // Read-only: the user types nothing, the page still appends.
    EXPECT_TRUE(view->SetReadOnly(TRUE));
    CString before = TextOf(view);
    view->GetView()->SendMessage(WM_CHAR, L'x', 1);
    EXPECT_STREQ(before, TextOf(view));
    EXPECT_TRUE(view->AppendText(L" more"));
    EXPECT_NE(before, TextOf(view));
}

}  // namespace
}  // namespace rf::test
