// The thin control wrappers: owner draw through reflection, and the members that do more than
// pass one message on.
#include <afxwin.h>

#include "tests/platform/afx/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace {

// All three channels differ, so a red and blue mix-up would show when the pixel is read back.
constexpr COLORREF kPaint = RGB(10, 200, 30);

// Fills itself with one colour and notes what it was asked to draw.
class COwnerButton : public CButton {
public:
    CallLog log;
    // Windows sends WM_DRAWITEM to the parent of the button, not to the button itself. Getting
    // here therefore means the parent handed the message back to the child, and the comparison
    // with m_hWnd shows it reached the object of that very window.
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        log.Add("draw type %u id %u self %d selected %d", dis->CtlType, dis->CtlID, dis->hwndItem == m_hWnd,
                (dis->itemState & ODS_SELECTED) != 0);
        // The brush is passed to FillRect and never selected into the DC, so it can be deleted
        // straight away.
        const HBRUSH brush = ::CreateSolidBrush(kPaint);
        ::FillRect(dis->hDC, &dis->rcItem, brush);
        ::DeleteObject(brush);
    }
};

TEST(ButtonOwnerDraw, DrawItemPaintsTheButtonThroughReflection) {
    CHostWnd parent;
    ASSERT_TRUE(parent.CreateHost(WS_POPUP | WS_VISIBLE));
    COwnerButton button;
    ASSERT_TRUE(button.Create(L"Burn", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 90, 40), &parent, 11));
    EXPECT_EQ(static_cast<UINT>(BS_OWNERDRAW), button.GetButtonStyle() & BS_TYPEMASK);

    // Creating a visible button may already have drawn it, so those lines are dropped before the
    // redraw under test.
    button.log.Clear();
    button.RedrawWindow();
    ASSERT_FALSE(button.log.Lines().empty());
    // Type 4 is ODT_BUTTON and 11 is the id given to Create. Only the last line is compared,
    // because one redraw may ask for more than one drawing action.
    EXPECT_EQ("draw type 4 id 11 self 1 selected 0", button.log.Lines().back());
    const HDC dc = ::GetDC(button);
    // The button is 80 by 30 pixels, so (40, 15) in its own coordinates is the middle.
    EXPECT_EQ(kPaint, ::GetPixel(dc, 40, 15)) << "what DrawItem painted is on the screen";
    ::ReleaseDC(button, dc);

    // Pushing the button in redraws it selected.
    button.log.Clear();
    button.SetState(TRUE);
    // Forces out a paint that is still pending, so the log holds the selected state before it is
    // read.
    button.UpdateWindow();
    ASSERT_FALSE(button.log.Lines().empty());
    EXPECT_EQ("draw type 4 id 11 self 1 selected 1", button.log.Lines().back());
    EXPECT_NE(0u, button.GetState() & BST_PUSHED);
}

TEST(ButtonOwnerDraw, APlainButtonDrawsItselfAndKeepsItsCheck) {
    CHostWnd parent;
    ASSERT_TRUE(parent.CreateHost());
    COwnerButton check;
    ASSERT_TRUE(check.Create(L"Shut down", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 90, 20), &parent, 12));
    check.RedrawWindow();
    EXPECT_TRUE(check.log.Lines().empty()) << "only owner-drawn buttons ask";
    EXPECT_EQ(BST_UNCHECKED, check.GetCheck());
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(BST_CHECKED, check.GetCheck());
    // The button type is a number in the low bits and not a set of flags: 3 for the automatic
    // check box becomes 9 for the radio button, hence the comparison under BS_TYPEMASK.
    check.SetButtonStyle(BS_AUTORADIOBUTTON, FALSE);
    EXPECT_EQ(static_cast<UINT>(BS_AUTORADIOBUTTON), check.GetButtonStyle() & BS_TYPEMASK);
}

// Owner-drawn list and combo boxes measure and draw their items in their own virtuals.
template <class Base>
class COwnerItems : public Base {
public:
    CallLog log;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
        // The cast prints an item id of UINT -1 as -1, which the combo box test looks for.
        log.Add("measure %d", static_cast<int>(mis->itemID));
        mis->itemHeight = 21;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override { log.Add("draw %d", static_cast<int>(dis->itemID)); }
};

TEST(ListAndComboBoxes, OwnerDrawnItemsReachTheirObject) {
    CHostWnd parent;
    ASSERT_TRUE(parent.CreateHost(WS_POPUP | WS_VISIBLE));
    COwnerItems<CListBox> list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 120, 100), &parent, 21));
    // Position 0 means the log begins with the measuring. The message arrives before Create
    // returns, so the object must already be tied to its window by then.
    EXPECT_EQ(0u, list.log.Joined().find("measure")) << "asked while it is created";
    EXPECT_EQ(21, list.GetItemHeight(0));
    list.log.Clear();
    // Without a sort style the strings keep the order in which they are added, so the returned
    // indexes are 0 and 1.
    EXPECT_EQ(0, list.AddString(L"DVD"));
    EXPECT_EQ(1, list.AddString(L"Blu-ray"));
    // Painting happens now and not at some later message loop, so "draw 1" can be looked for at
    // once.
    list.UpdateWindow();
    EXPECT_NE(std::string::npos, list.log.Joined().find("draw 1"));

    COwnerItems<CComboBox> combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                             CRect(0, 110, 120, 300), &parent, 22));
    EXPECT_NE(std::string::npos, combo.log.Joined().find("measure -1")) << "the selection field";
    EXPECT_EQ(21, combo.GetItemHeight(0));
}

TEST(ListAndComboBoxes, TextsComeBackWholeAndMissingItemsEmpty) {
    CHostWnd parent;
    ASSERT_TRUE(parent.CreateHost());
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 120, 200), &parent, 23));
    // 700 characters exceed a MAX_PATH sized buffer, so a fixed buffer of that size would cut the
    // text.
    const CString longText(L'x', 700);
    EXPECT_EQ(0, combo.AddString(L"NTSC"));
    EXPECT_EQ(1, combo.AddString(longText));
    EXPECT_NE(CB_ERR, combo.SetItemData(1, 0xABCD));
    CString text;
    combo.GetLBText(1, text);
    EXPECT_EQ(W(longText), W(text));
    // Old content is put in first, so a call that leaves the string alone for a missing item would
    // fail.
    text = L"stale";
    combo.GetLBText(5, text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(0xABCDu, combo.GetItemData(1));
    EXPECT_EQ(0, combo.FindStringExact(-1, L"ntsc")) << "case is ignored";
    EXPECT_EQ(CB_ERR, combo.FindString(-1, L"PAL"));
    // An index past the end is refused with CB_ERR, while a valid one comes back as the new
    // selection.
    EXPECT_EQ(CB_ERR, combo.SetCurSel(9));
    EXPECT_EQ(1, combo.SetCurSel(1));
    EXPECT_EQ(1, combo.GetCurSel());

    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_HASSTRINGS, CRect(0, 0, 120, 100), &parent, 24));
    list.AddString(L"one");
    list.GetText(0, text);
    EXPECT_EQ(L"one", W(text));
    list.GetText(3, text);
    EXPECT_TRUE(text.IsEmpty());
    // DeleteString returns how many items are left, which is 0 after removing the only one.
    EXPECT_EQ(0, list.DeleteString(0));
}

TEST(EditControl, LimitSelectionAndFormattingRectangle) {
    CHostWnd parent;
    ASSERT_TRUE(parent.CreateHost());
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 200, 24), &parent, 31));
    edit.SetLimitText(2);
    EXPECT_EQ(2u, edit.GetLimitText());
    edit.ReplaceSel(L"12345");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(L"12", W(text)) << "the limit holds for replaced text";

    // The limit of 2 does not apply to text set by the program, so all 7 characters go in and the
    // selections below have room.
    edit.SetWindowText(L"chapter");
    edit.SetSel(2, 5);
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(2, start);
    EXPECT_EQ(5, end);
    // The packed form holds the start in the low word and the end in the high word.
    EXPECT_EQ(static_cast<DWORD>(MAKELONG(2, 5)), edit.GetSel());
    // An end of -1 selects up to the end of the text, which reads back as 7, the length of
    // "chapter".
    edit.SetSel(0, -1);
    EXPECT_EQ(static_cast<DWORD>(MAKELONG(0, 7)), edit.GetSel());

    EXPECT_TRUE(edit.SetReadOnly());
    EXPECT_NE(0u, edit.GetStyle() & ES_READONLY);
    edit.SetMargins(3, 4);
    EXPECT_EQ(static_cast<LRESULT>(MAKELONG(3, 4)), edit.SendMessage(EM_GETMARGINS));

    // A multi-line edit lays its text out in the rectangle it is given.
    CEdit lines;
    ASSERT_TRUE(lines.Create(WS_VISIBLE | ES_MULTILINE, CRect(0, 30, 200, 130), &parent, 32));
    CRect area(5, 2, 150, 60);
    lines.SetRect(&area);
    CRect back;
    lines.GetRect(&back);
    EXPECT_EQ(area.TopLeft(), back.TopLeft());
    EXPECT_EQ(area.right, back.right);
    // The edit may shorten the rectangle to a whole number of text lines, so the bottom may come
    // back smaller but not larger.
    EXPECT_GE(area.bottom, back.bottom) << "whole lines";
}

TEST(StaticControl, ShowsTheBitmapItIsGiven) {
    CHostWnd parent;
    ASSERT_TRUE(parent.CreateHost());
    CStatic picture;
    ASSERT_TRUE(picture.Create(L"", WS_VISIBLE | SS_BITMAP, CRect(0, 0, 16, 16), &parent));
    EXPECT_EQ(0xFFFF, picture.GetDlgCtrlID()) << "the default id";
    const HBITMAP bitmap = ::CreateBitmap(16, 16, 1, 32, nullptr);
    // SetBitmap returns the image shown before, and there is none yet.
    EXPECT_EQ(nullptr, picture.SetBitmap(bitmap));
    EXPECT_EQ(bitmap, picture.GetBitmap());
    // The bitmap still belongs to the test. The window goes first so that the handle is not
    // deleted while the control shows it.
    picture.DestroyWindow();
    ::DeleteObject(bitmap);
}

}  // namespace
