// The topic folder bar: the library slider's geometry and steps, the rows' presses and releases,
// the notifications and who receives them, the in-place edits, the topics' keys and names, and
// where the drawing lands. The owner is a plain child window of a recording page.
#include "panels/menu/LibraryMessages.h"
#include "panels/menu/MtScroll.h"

#include "tests/panels/menu/LibraryFixture.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using rf::test::Canvas;
using rf::test::kRowFrames;

CMtItem* Topic(const wchar_t* name, std::initializer_list<const wchar_t*> keys = {}) {
    auto* item = new CMtItem;
    item->SetText(0, name);
    item->SetText(1, name);
    for (const wchar_t* key : keys) item->AddTemplateKey(key);
    return item;
}

// A point in row r (no scroll), left of the slider column.
CPoint InRow(int r) { return CPoint(40, r * 22 + 10); }

class TopicBar : public rf::test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        MakeWindows();
    }
    // n topics "Topic 0".. in a bar initialised on the owner and moved to view.
    void Fill(CMtScroll& bar, int n, const RECT& view) {
        ASSERT_TRUE(bar.Init(&m_owner));
        bar.Move(view);
        for (int i = 0; i < n; ++i) bar.AddItem(Topic((L"Topic " + std::to_wstring(i)).c_str()));
    }
};

TEST_F(TopicBar, SliderGeometryOfTenTopicsInA150By200View) {
    CMtScroll bar;
    Fill(bar, 10, CRect(0, 0, 150, 200));
    const CLibrarySlider& slider = bar.GetSlider();
    EXPECT_EQ(CRect(134, 14, 150, 186), slider.GetTrackRect());
    EXPECT_EQ(CRect(134, 0, 150, 14), slider.GetSpinUp().GetRect());
    EXPECT_EQ(CRect(134, 186, 150, 200), slider.GetSpinDown().GetRect());
    EXPECT_EQ(220, slider.GetContentHeight());
    EXPECT_EQ(156, slider.GetThumbRect().Height());
    // Adding scrolled to the end: the thumb at its lowest place, 220 x 16 / 172.
    EXPECT_EQ(30, bar.GetThumbTop());
    EXPECT_EQ(20, bar.GetScrollOffset());

    EXPECT_TRUE(bar.SetThumbTop(-50));
    EXPECT_EQ(14, bar.GetThumbTop());
    EXPECT_EQ(0, bar.GetScrollOffset());
    EXPECT_TRUE(bar.SetThumbTop(1000));
    EXPECT_EQ(30, bar.GetThumbTop());
    EXPECT_EQ(20, bar.GetScrollOffset());
    EXPECT_TRUE(bar.SetThumbTop(24));
    EXPECT_EQ(12, bar.GetScrollOffset()) << "220 x 10 / 172, truncated";
}

TEST_F(TopicBar, SpinPageAndDragSteps) {
    CMtScroll bar;
    Fill(bar, 10, CRect(0, 0, 150, 200));
    bar.SetThumbTop(20);

    // A line step on releasing over the pressed button only.
    bar.OnLButtonDown(CPoint(140, 190));
    bar.OnLButtonUp(CPoint(140, 5));
    EXPECT_EQ(20, bar.GetThumbTop()) << "released over the other button";
    bar.OnLButtonDown(CPoint(140, 190));
    bar.OnLButtonUp(CPoint(140, 190));
    EXPECT_EQ(21, bar.GetThumbTop());
    bar.OnLButtonDown(CPoint(140, 5));
    bar.OnLButtonUp(CPoint(140, 5));
    EXPECT_EQ(20, bar.GetThumbTop());

    // Page steps by the thumb's height, clamped to the track.
    EXPECT_TRUE(bar.OnLButtonDown(CPoint(140, 180)));
    EXPECT_EQ(30, bar.GetThumbTop());
    bar.OnLButtonUp(CPoint(140, 180));
    EXPECT_TRUE(bar.OnLButtonDown(CPoint(140, 16)));
    EXPECT_EQ(14, bar.GetThumbTop());
    bar.OnLButtonUp(CPoint(140, 16));

    // Dragging keeps the grip; the thumb shows pressed only while the pointer is over it.
    bar.OnLButtonDown(CPoint(140, 50));
    EXPECT_EQ(2, bar.GetSlider().GetThumbState());
    bar.OnMouseMove(MK_LBUTTON, CPoint(140, 60));
    EXPECT_EQ(24, bar.GetThumbTop());
    EXPECT_EQ(12, bar.GetScrollOffset());
    bar.OnMouseMove(MK_LBUTTON, CPoint(60, 66));
    EXPECT_EQ(30, bar.GetThumbTop());
    EXPECT_EQ(0, bar.GetSlider().GetThumbState());
    // A move without the button ends the drag.
    bar.OnMouseMove(0, CPoint(60, 20));
    bar.OnMouseMove(MK_LBUTTON, CPoint(140, 20));
    EXPECT_EQ(30, bar.GetThumbTop());
}

TEST_F(TopicBar, ContentThatFitsHasNoThumbAndNothingScrolls) {
    CMtScroll bar;
    Fill(bar, 12, CRect(0, 0, 150, 200));
    EXPECT_EQ(64, bar.GetScrollOffset()) << "264 x 42 / 172";
    // Removing until the content fits resets the offset.
    for (int i = 0; i < 3; ++i) bar.RemoveItem(0);
    EXPECT_EQ(0, bar.GetScrollOffset());
    EXPECT_EQ(0, bar.GetSlider().GetThumbRect().Height());
    EXPECT_FALSE(bar.SetThumbTop(100));
    for (CPoint at : {CPoint(140, 5), CPoint(140, 195), CPoint(140, 100)}) {
        bar.OnLButtonDown(at);
        bar.OnLButtonUp(at);
    }
    EXPECT_EQ(0, bar.GetScrollOffset());
    EXPECT_EQ(14, bar.GetThumbTop());
    // No thumb drawn: the whole track, its middle slice stretched between the caps.
    Canvas canvas(150, 200, RGB(0, 0, 0));
    bar.Draw(canvas.dc());
    EXPECT_TRUE(canvas.Solid(CRect(134, 14, 150, 54), rf::test::kTrackSlices[0]));
    EXPECT_TRUE(canvas.Solid(CRect(134, 54, 150, 146), rf::test::kTrackSlices[1]));
    EXPECT_TRUE(canvas.Solid(CRect(134, 146, 150, 186), rf::test::kTrackSlices[2]));
}

TEST_F(TopicBar, ClickIsAPressAndAReleaseOnTheSameRow) {
    CMtScroll bar;
    Fill(bar, 5, CRect(0, 0, 150, 300));

    EXPECT_TRUE(bar.OnLButtonDown(InRow(2)));
    EXPECT_EQ(2, bar.GetItem(2)->GetState());
    bar.OnLButtonUp(InRow(3));
    EXPECT_EQ(3, bar.GetHitIndex());
    EXPECT_EQ(0, bar.GetItem(2)->GetState());
    EXPECT_EQ(1, bar.GetItem(3)->GetState());
    EXPECT_TRUE(m_owner.Of(WM_TOPIC_CLICK).empty());

    bar.OnLButtonDown(InRow(2));
    bar.OnLButtonUp(InRow(2));
    const auto clicks = m_owner.Of(WM_TOPIC_CLICK);
    ASSERT_EQ(1u, clicks.size());
    EXPECT_EQ(2u, clicks[0].wParam);
    EXPECT_EQ(0, clicks[0].lParam);
    EXPECT_TRUE(m_page.Of(WM_TOPIC_CLICK).empty()) << "the owner's alone";

    // Below the last row, or right of the rows: no row.
    bar.OnLButtonDown(CPoint(40, 200));
    bar.OnLButtonUp(CPoint(40, 200));
    EXPECT_EQ(-1, bar.GetHitIndex());
    EXPECT_EQ(1, bar.HitTestItem(0, InRow(1)));
    EXPECT_EQ(1, bar.GetHitIndex());
    EXPECT_EQ(-1, bar.HitTestItem(0, CPoint(300, 10)));
    EXPECT_EQ(1u, m_owner.Of(WM_TOPIC_CLICK).size());
}

TEST_F(TopicBar, ScrolledRowsAreHitWhereTheyAreShown) {
    CMtScroll bar;
    Fill(bar, 10, CRect(0, 56, 150, 256));
    ASSERT_EQ(20, bar.GetScrollOffset());
    // Row 0 spans 36 to 58: only its last two pixels are in the view.
    EXPECT_EQ(CRect(0, 36, 134, 58), bar.GetRowRect(0));
    EXPECT_EQ(0, bar.HitTestItem(0, CPoint(10, 57)));
    EXPECT_EQ(1, bar.HitTestItem(0, CPoint(10, 58)));
    EXPECT_EQ(-1, bar.HitTestItem(0, CPoint(10, 50))) << "above the view";
    EXPECT_EQ(9, bar.HitTestItem(0, CPoint(10, 255)));
}

TEST_F(TopicBar, HoverNamesTheTopicUnderThePointer) {
    CMtScroll bar;
    Fill(bar, 3, CRect(0, 0, 150, 300));
    wchar_t name[260];
    EXPECT_TRUE(bar.OnMouseMove(0, InRow(1)));
    bar.GetHoverName(name);
    EXPECT_STREQ(L"Topic 1", name);
    EXPECT_EQ(1, bar.GetItem(1)->GetState());
    // Held button after a press elsewhere: still the drop target.
    bar.OnMouseMove(MK_LBUTTON, InRow(2));
    bar.GetHoverName(name);
    EXPECT_STREQ(L"Topic 2", name);
    EXPECT_EQ(0, bar.GetItem(1)->GetState());
    EXPECT_EQ(1, bar.GetItem(2)->GetState());
    bar.OnMouseMove(0, CPoint(40, 200));
    bar.GetHoverName(name);
    EXPECT_STREQ(L"", name);
    bar.OnMouseMove(0, InRow(0));
    EXPECT_TRUE(bar.ResetHover());
    EXPECT_EQ(0, bar.GetItem(0)->GetState());
}

TEST_F(TopicBar, RenameRemoveAndRemoveAllReportToThePage) {
    CMtScroll bar;
    Fill(bar, 3, CRect(0, 0, 150, 300));
    wchar_t text[260];

    bar.RenameItem(1, L"TOPIC 1");
    bar.RenameItem(7, L"Elsewhere");
    bar.RenameItem(-1, L"Elsewhere");
    EXPECT_TRUE(m_page.Of(WM_TOPICS_CHANGED).empty());
    bar.GetItem(1)->GetText(0, text);
    EXPECT_STREQ(L"Topic 1", text) << "a change of letter case only is no rename";

    bar.RenameItem(1, L"Holidays");
    ASSERT_EQ(1u, m_page.Of(WM_TOPICS_CHANGED).size());
    bar.GetItem(1)->GetText(0, text);
    EXPECT_STREQ(L"Holidays", text);
    bar.GetItem(1)->GetText(1, text);
    EXPECT_STREQ(L"Holidays", text);
    EXPECT_TRUE(bar.FindByName(L"hOLIDAYS"));
    EXPECT_FALSE(bar.FindByName(L"Holiday"));

    m_page.Clear();
    bar.SetSelected(2);
    bar.RemoveItem(3);
    bar.RemoveItem(-1);
    EXPECT_TRUE(m_page.Of(WM_TOPICS_CHANGED).empty());
    bar.RemoveItem(0);
    const auto changed = m_page.Of(WM_TOPICS_CHANGED);
    ASSERT_EQ(1u, changed.size());
    EXPECT_EQ(0u, changed[0].wParam);
    EXPECT_EQ(0, changed[0].lParam);
    EXPECT_TRUE(m_owner.Of(WM_TOPICS_CHANGED).empty()) << "the page's alone";
    EXPECT_EQ(2, bar.GetCount());
    EXPECT_EQ(1, bar.GetSelected()) << "the selection stays on its topic";
    EXPECT_EQ(nullptr, bar.GetItem(2));

    m_page.Clear();
    bar.RemoveAll();
    EXPECT_EQ(0, bar.GetCount());
    EXPECT_EQ(-1, bar.GetSelected());
    EXPECT_TRUE(m_page.Of(WM_TOPICS_CHANGED).empty());
}

TEST_F(TopicBar, EditsOpenOverTheirRowAndCloseOnRequest) {
    CMtScroll bar;
    Fill(bar, 4, CRect(0, 56, 150, 356));
    CWnd* created = m_owner.GetDlgItem(CMtScroll::kNewTopicEditId);
    CWnd* rename = m_owner.GetDlgItem(CMtScroll::kRenameEditId);
    ASSERT_NE(nullptr, created);
    ASSERT_NE(nullptr, rename);
    // The page is hidden, so a shown edit has WS_VISIBLE without being on the screen.
    auto shown = [](CWnd* edit) { return (edit->GetStyle() & WS_VISIBLE) != 0; };
    EXPECT_FALSE(shown(created));
    EXPECT_FALSE(shown(rename));
    EXPECT_EQ(259u, static_cast<UINT>(::SendMessageW(rename->GetSafeHwnd(), EM_GETLIMITTEXT, 0, 0)));

    bar.SetEditText(L"Old name");
    bar.ShowEdit(CMtScroll::kRenameEditId, 2);
    EXPECT_TRUE(shown(rename));
    CRect placed;
    rename->GetWindowRect(&placed);
    m_owner.ScreenToClient(&placed);
    EXPECT_EQ(CRect(1, 56 + 44 + 1, 133, 56 + 66 - 1), placed) << "over the row's text area, 1 pixel inside";
    wchar_t text[260];
    rename->GetWindowText(text, 260);
    EXPECT_STREQ(L"Old name", text);
    EXPECT_FALSE(shown(created));

    bar.SetProperty(CMtScroll::kRenameEditId, FALSE);
    EXPECT_FALSE(shown(rename));
    bar.ShowEdit(12345, 1);
    bar.ShowEdit(CMtScroll::kNewTopicEditId, 9);
    EXPECT_FALSE(shown(created)) << "an unknown id and a missing row open nothing";

    std::wstring longText(300, L'n');
    bar.SetEditText(longText.c_str());
    text[259] = L'#';
    bar.GetEditText(text);
    EXPECT_EQ(259u, wcslen(text));
}

TEST_F(TopicBar, WithoutASkinFolderInitFailsAndMakesNoEdits) {
    UseSkinFolder(L"");
    CMtScroll bar;
    EXPECT_FALSE(bar.Init(&m_owner));
    EXPECT_EQ(nullptr, m_owner.GetDlgItem(CMtScroll::kNewTopicEditId));
    bar.ShowEdit(CMtScroll::kNewTopicEditId, 0);
    bar.SetProperty(CMtScroll::kRenameEditId, TRUE);
    bar.Move(CRect(0, 0, 150, 100));
    bar.AddItem(Topic(L"Plain"));
    // The rows still draw their fill (the library view's background) and report clicks.
    Canvas canvas(150, 100, RGB(0, 0, 0));
    bar.Draw(canvas.dc());
    EXPECT_EQ(RGB(0x51, 0x53, 0x54), canvas.At(130, 20));
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(140, 50)) << "no track image";
    bar.OnLButtonDown(InRow(0));
    bar.OnLButtonUp(InRow(0));
    EXPECT_EQ(1u, m_owner.Of(WM_TOPIC_CLICK).size());
}

TEST(TopicItem, KeysAndTexts) {
    CMtItem item;
    item.AddTemplateKey(L"");
    item.AddTemplateKey(nullptr);
    EXPECT_EQ(0, item.GetCount());
    item.AddTemplateKey(L"a");
    item.AddTemplateKey(L"a");
    item.AddTemplateKey(L"b");
    EXPECT_EQ(2, item.GetCount());
    EXPECT_TRUE(item.HasTemplateKey(L"b"));
    item.RemoveTemplateKey(L"a");
    item.RemoveTemplateKey(L"missing");
    EXPECT_EQ(1, item.GetCount());
    EXPECT_FALSE(item.HasTemplateKey(L"a"));
    EXPECT_EQ(1, item.GetKeyMap().GetCount());

    std::wstring longName(400, L'x');
    item.SetText(0, longName.c_str());
    item.SetText(2, L"nowhere");
    wchar_t text[261];
    text[260] = L'#';
    item.GetText(0, text);
    EXPECT_EQ(259u, wcslen(text));
    EXPECT_EQ(L'#', text[260]);
    wcscpy(text, L"untouched");
    item.GetText(2, text);
    EXPECT_STREQ(L"untouched", text);
    EXPECT_TRUE(item.SetState(1));
    EXPECT_FALSE(item.SetState(1));
}

// The drawing: slider slices, spin frames, thumb caps and body, and rows with their frames cut
// at the view's edges.
TEST_F(TopicBar, DrawingLandsWhereTheGeometryPutsIt) {
    CMtScroll bar;
    Fill(bar, 10, CRect(0, 20, 150, 220));
    ASSERT_EQ(20, bar.GetScrollOffset());
    bar.SetSelected(3);
    bar.OnMouseMove(0, CPoint(40, 20 + 5 * 22 - 20 + 5));   // hover row 5
    ASSERT_EQ(1, bar.GetItem(5)->GetState());
    Canvas canvas(160, 240, RGB(0, 0, 0));
    bar.Draw(canvas.dc());

    // The track's top slice (34 to 74) shows above the thumb.
    EXPECT_TRUE(canvas.Solid(CRect(134, 34, 150, 50), rf::test::kTrackSlices[0]));
    EXPECT_TRUE(canvas.Solid(CRect(134, 20, 150, 34), rf::test::kSpinUpFrames[0]));
    EXPECT_TRUE(canvas.Solid(CRect(134, 206, 150, 220), rf::test::kSpinDownFrames[0]));
    // Thumb 50 to 206 (top 30 + 20): caps of 3 rows, the body between.
    const CRect thumb = bar.GetSlider().GetThumbRect();
    ASSERT_EQ(CRect(134, 50, 150, 206), thumb);
    EXPECT_TRUE(canvas.Solid(CRect(134, 50, 150, 53), rf::test::kThumbCap));
    EXPECT_TRUE(canvas.Solid(CRect(134, 53, 150, 203), rf::test::kThumbBodies[0]));
    EXPECT_TRUE(canvas.Solid(CRect(134, 203, 150, 206), rf::test::kThumbCap));

    // Row i lies at 22 x i: row 0 (0 to 22) is cut at the view's top and shows its last two
    // rows only; row 3 is selected, row 5 hovered; row 9 ends at the view's bottom.
    EXPECT_TRUE(canvas.Solid(CRect(0, 0, 134, 20), RGB(0, 0, 0)));
    EXPECT_TRUE(canvas.Solid(CRect(0, 20, 5, 44), kRowFrames[0]));
    EXPECT_TRUE(canvas.Solid(CRect(0, 66, 5, 88), kRowFrames[4]));
    EXPECT_TRUE(canvas.Solid(CRect(0, 110, 5, 132), kRowFrames[1]));
    EXPECT_TRUE(canvas.Solid(CRect(0, 198, 5, 220), kRowFrames[0]));
    EXPECT_TRUE(canvas.Solid(CRect(0, 220, 150, 240), RGB(0, 0, 0))) << "nothing below the view";

    // Scrolled to the top: the thumb at 34, the bottom slice (166 to 206) shows below it.
    bar.SetThumbTop(0);
    bar.Draw(canvas.dc());
    EXPECT_TRUE(canvas.Solid(CRect(134, 34, 150, 37), rf::test::kThumbCap));
    EXPECT_TRUE(canvas.Solid(CRect(134, 190, 150, 206), rf::test::kTrackSlices[2]));
    EXPECT_TRUE(canvas.Solid(CRect(0, 20, 5, 42), kRowFrames[0]));
    EXPECT_TRUE(canvas.Solid(CRect(0, 86, 5, 108), kRowFrames[4]));
}

// The name gives way to the count: a long name's text reaches the right of the box (the count,
// right-aligned), a short one's stops after its own width.
TEST_F(TopicBar, LongNameShowsEllipsisAndTheWholeCount) {
    CMtScroll bar;
    ASSERT_TRUE(bar.Init(&m_owner));
    bar.Move(CRect(0, 0, 150, 100));
    bar.AddItem(Topic(L"Short", {L"k1", L"k2"}));
    bar.AddItem(Topic(L"A topic name far too long for the narrow column", {L"k1", L"k2", L"k3"}));
    Canvas canvas(150, 100, RGB(0, 0, 0));
    bar.Draw(canvas.dc());
    auto rightmostText = [&](int top) {
        int right = -1;
        for (int y = top; y < top + 22; ++y)
            for (int x = 0; x < 134; ++x)
                if (canvas.At(x, y) != kRowFrames[0]) right = std::max(right, x);
        return right;
    };
    EXPECT_LT(rightmostText(0), 100);
    const int longRight = rightmostText(22);
    EXPECT_GE(longRight, 120);
    EXPECT_LT(longRight, 127);
}

}  // namespace
