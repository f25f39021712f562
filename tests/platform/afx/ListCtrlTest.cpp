// The list view wrapper: owner data answered through reflected notifications, hit tests, item
// state, scrolling, image lists and the parts; the list's own header subclassed and owner-drawn.
#include <afxcmn.h>

#include "tests/platform/afx/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The parent's message map matches this control ID, so a list has to be created with it for its
// changes to be noted.
constexpr UINT kListId = 40;
constexpr int kLongItem = 7;

// A parent that notes the notifications the list leaves to it.
class CListParent : public CHostWnd {
public:
    // The list under test writes to this same log, which makes the order between the list's
    // handler and the parent's visible.
    CallLog log;
    afx_msg void OnItemChanged(NMHDR* header, LRESULT*) {
        const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(header);
        log.Add("parent changed %d", change->iItem);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListParent, CHostWnd)
    ON_NOTIFY(LVN_ITEMCHANGED, kListId, OnItemChanged)
END_MESSAGE_MAP()

// An owner-data list that makes up its texts and lets its parent see item changes too.
class CDataList : public CListCtrl {
public:
    // Keeps a reference, so the log must outlive the list. The fixture's parent holds it and is
    // destroyed after the lists local to a test.
    explicit CDataList(CallLog& log) : m_log(log) {}

    // Requests that do not ask for text are left unanswered. Column 0 gives a title and the other
    // columns give row and column, so row 5, column 1 reads "5:01".
    afx_msg void OnGetDispInfo(NMHDR* header, LRESULT*) {
        NMLVDISPINFOW* info = reinterpret_cast<NMLVDISPINFOW*>(header);
        if (!(info->item.mask & LVIF_TEXT)) return;
        if (info->item.iItem == kLongItem && info->item.iSubItem == 0) {
            m_text = CString(L'L', 600);
        } else if (info->item.iSubItem == 0) {
            m_text.Format(L"Title %d", info->item.iItem);
        } else {
            m_text.Format(L"%d:%02d", info->item.iItem, info->item.iSubItem);
        }
        // Copies at most cchTextMax - 1 characters and a null, cutting the rest without notice. A
        // caller that gets the 600 characters of the long item must therefore have asked with room
        // for at least 601.
        lstrcpynW(info->item.pszText, m_text, info->item.cchTextMax);
    }
    afx_msg BOOL OnItemChanged(NMHDR* header, LRESULT*) {
        const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(header);
        m_log.Add("list changed %d new %u", change->iItem, change->uNewState);
        return FALSE;   // the parent handles it as well
    }

private:
    CallLog& m_log;
    CString m_text;
    DECLARE_MESSAGE_MAP()
};

// The plain reflected entry ends at the list. The EX entry lets the handler's return value decide
// whether the parent gets the notification too.
BEGIN_MESSAGE_MAP(CDataList, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_GETDISPINFOW, OnGetDispInfo)
    ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, OnItemChanged)
END_MESSAGE_MAP()

class ListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(parent.CreateHost(WS_POPUP | WS_VISIBLE)); }
    CListParent parent;
};

TEST_F(ListCtrlTest, OwnerDataListReportsItsItemsHitTestsAndStateChanges) {
    CDataList list(parent.log);
    // With LVS_OWNERDATA the control stores a count and no texts, so each text is asked for
    // through the notification when it is needed.
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 300, 200), &parent, kListId));
    EXPECT_EQ(0, list.InsertColumn(0, L"Title", LVCFMT_LEFT, 150));
    EXPECT_EQ(1, list.InsertColumn(1, L"Length", LVCFMT_RIGHT, 80, 1));
    EXPECT_EQ(80, list.GetColumnWidth(1));
    EXPECT_TRUE(list.SetItemCountEx(1000, LVSICF_NOSCROLL));
    EXPECT_EQ(1000, list.GetItemCount());

    // Texts come from the list's own LVN_GETDISPINFO answers, however long.
    EXPECT_EQ(L"Title 5", W(list.GetItemText(5, 0)));
    EXPECT_EQ(L"5:01", W(list.GetItemText(5, 1)));
    EXPECT_EQ(600, list.GetItemText(kLongItem, 0).GetLength());
    WCHAR small[6];
    // Room for 6 characters holds 5 and the terminating null, and the result counts the characters
    // copied without the null.
    EXPECT_EQ(5, list.GetItemText(kLongItem, 0, small, ARRAYSIZE(small)));
    EXPECT_EQ(L"LLLLL", std::wstring(small));

    // Each item's rectangle hits that item; below the last row nothing is hit.
    CRect rows[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(list.GetItemRect(i, &rows[i], LVIR_BOUNDS));
        UINT flags = 0;
        // The bounds span both columns, 150 + 80 = 230 pixels, so the centre lies near x 115 and
        // still inside the first column.
        EXPECT_EQ(i, list.HitTest(rows[i].CenterPoint(), &flags)) << "row " << i;
        EXPECT_NE(0u, flags & LVHT_ONITEM);
    }
    // The distance between two rows equals the height of one, so there is no gap in which a hit
    // test could miss.
    EXPECT_EQ(rows[0].Height(), rows[1].top - rows[0].top);
    CRect label;
    ASSERT_TRUE(list.GetItemRect(1, &label, LVIR_LABEL));
    EXPECT_LE(rows[1].left, label.left);
    EXPECT_EQ(150, label.right) << "the label ends with the first column";
    LVHITTESTINFO outside = {};
    // x 280 is past the columns, which end at 230, but still inside the control's width of 300.
    outside.pt = CPoint(280, 100);
    EXPECT_EQ(-1, list.HitTest(&outside)) << "right of every column";

    // Selection and focus are kept by the list itself; the change reaches the list, then the
    // parent, because the list's handler returns FALSE.
    parent.log.Clear();
    // Both bits change in one call and give one notification: focused is 1 and selected is 2,
    // hence the "new 3" in the log. The log was cleared first because earlier steps may have added
    // to it.
    EXPECT_TRUE(list.SetItemState(4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(static_cast<UINT>(LVIS_SELECTED), list.GetItemState(4, LVIS_SELECTED));
    EXPECT_EQ(0u, list.GetItemState(3, LVIS_SELECTED));
    EXPECT_EQ(1u, list.GetSelectedCount());
    // The search begins after the index given, so -1 covers the list from row 0, and starting at 4
    // finds nothing more.
    EXPECT_EQ(4, list.GetNextItem(-1, LVNI_SELECTED));
    EXPECT_EQ(-1, list.GetNextItem(4, LVNI_SELECTED));
    EXPECT_EQ("list changed 4 new 3 | parent changed 4", parent.log.Joined());

    // Far items scroll into view and back.
    EXPECT_TRUE(list.EnsureVisible(900, FALSE));
    // Row 900 comes in at the bottom, so the top row is 900 less the other rows that fit. A top of
    // 880 allows for 21 rows, more than 200 pixels are expected to hold.
    EXPECT_LE(880, list.SendMessage(LVM_GETTOPINDEX));
    // Far more pixels than there are above; the list stops at the first row.
    EXPECT_TRUE(list.Scroll(CSize(0, -100000)));
    EXPECT_EQ(0, list.SendMessage(LVM_GETTOPINDEX));
    EXPECT_TRUE(list.RedrawItems(0, 5));

    // Shrinking the count drops the selection past the end.
    EXPECT_TRUE(list.SetItemCountEx(3));
    EXPECT_EQ(0u, list.GetSelectedCount());
}

// The order is found by comparing, not subtracting, since a difference of two LPARAMs may not fit
// an int. A sign of -1 turns it round: for 2 and 3 the comparison gives -1, the result is 1, and 3
// goes first.
int CALLBACK ByDataDescending(LPARAM a, LPARAM b, LPARAM sign) { return static_cast<int>(sign) * (a < b ? -1 : a > b); }

TEST_F(ListCtrlTest, ItemsSortByTheirDataAndKeepTheirTexts) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, kListId));
    list.InsertColumn(0, L"Title", LVCFMT_LEFT, 150);
    const wchar_t* names[] = {L"b", L"c", L"a"};
    const DWORD_PTR data[] = {2, 3, 1};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(i, list.InsertItem(i, names[i]));
        ASSERT_TRUE(list.SetItemData(i, data[i]));
    }
    // The callback gets the data of the items, not their positions. The data 2, 3, 1 belong to b,
    // c, a, so descending order reads "cba".
    EXPECT_TRUE(list.SortItems(&ByDataDescending, static_cast<DWORD_PTR>(-1)));
    std::wstring order;
    for (int i = 0; i < list.GetItemCount(); ++i) order += W(list.GetItemText(i, 0));
    EXPECT_EQ(L"cba", order);
    EXPECT_EQ(3u, list.GetItemData(0));
    EXPECT_TRUE(list.SetItemText(0, 0, L"renamed"));
    EXPECT_EQ(L"renamed", W(list.GetItemText(0, 0)));
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(2, list.GetItemCount());
    EXPECT_EQ(0u, list.GetItemData(7)) << "no such item";
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(0, list.GetItemCount());
}

TEST_F(ListCtrlTest, IconViewImageListsSpacingStylesAndParts) {
    CListCtrl list;
    // LVS_SHAREIMAGELISTS keeps the control from destroying the image lists, which belong to the
    // CImageList objects below. LVS_EDITLABELS is needed for the label edit at the end.
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_ICON | LVS_SHAREIMAGELISTS | LVS_EDITLABELS, CRect(0, 0, 300, 200),
                            &parent, kListId));
    CImageList large;
    ASSERT_TRUE(large.Create(32, 32, ILC_COLOR32, 1, 1));
    EXPECT_FALSE(large.Create(32, 32, ILC_COLOR32, 1, 1)) << "already holds a list";
    CImageList other;
    ASSERT_TRUE(other.Create(32, 32, ILC_COLOR32, 1, 1));
    EXPECT_EQ(nullptr, list.SetImageList(&large, LVSIL_NORMAL));
    EXPECT_EQ(&large, list.SetImageList(&other, LVSIL_NORMAL)) << "the object set before";
    EXPECT_EQ(&other, list.GetImageList(LVSIL_NORMAL));

    // The call returns the spacing that was in force before. Passing -1 for both values goes back
    // to the default, and that call returns the 90 by 70 set here.
    const CSize spacing = list.SetIconSpacing(90, 70);
    EXPECT_LT(0, spacing.cx);
    EXPECT_EQ(CSize(90, 70), list.SetIconSpacing(CSize(-1, -1)));

    for (int i = 0; i < 4; ++i) list.InsertItem(i, L"clip", 0);
    CRect view;
    ASSERT_TRUE(list.GetViewRect(&view));
    CRect last;
    ASSERT_TRUE(list.GetItemRect(3, &last, LVIR_BOUNDS));
    EXPECT_LE(last.right, view.right + 1);
    EXPECT_FALSE(view.IsRectEmpty());

    // Returns the styles from before the call, so full row select must still be missing here and
    // show up in the query that follows.
    EXPECT_EQ(0u, list.SetExtendedStyle(LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT) & LVS_EX_FULLROWSELECT);
    EXPECT_EQ(static_cast<DWORD>(LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT),
              list.GetExtendedStyle() & (LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT));
    CToolTipCtrl* tips = list.GetToolTips();
    ASSERT_NE(nullptr, tips);
    EXPECT_TRUE(::IsWindow(tips->GetSafeHwnd()));
    EXPECT_EQ(tips, list.GetToolTips()) << "one wrapper per window";

    // The edit of the label being edited holds the item's text.
    list.SetFocus();
    // Label editing needs the list to have the focus, which is why it is set first. The edit
    // window lives just as long as the editing, so the pointer must not be used after the cancel
    // message below.
    CEdit* edit = list.EditLabel(2);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(reinterpret_cast<HWND>(list.SendMessage(LVM_GETEDITCONTROL)), edit->GetSafeHwnd());
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(L"clip", W(text));
    list.SendMessage(LVM_CANCELEDITLABEL);
}


TEST(ImageList, MaskedImagesDrawTransparentAndTemporariesKeepTheList) {
    CImageList images;
    ASSERT_TRUE(images.Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2));
    // Left half red, right half magenta.
    DWORD pixels[16];
    // Pixels of a 32-bit bitmap are 0x00RRGGBB, while RGB() puts red in the lowest byte. Red is
    // thus 0x00FF0000 here but 0x000000FF as a COLORREF; magenta is the same in both.
    for (int i = 0; i < 16; ++i) pixels[i] = (i % 4) < 2 ? 0x00FF0000 : 0x00FF00FF;
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(4, 4, 1, 32, pixels));
    // The colour overload builds the mask from the magenta pixels. The second image is added
    // without a mask, and each call returns the new image's index.
    EXPECT_EQ(0, images.Add(&bitmap, RGB(255, 0, 255)));
    EXPECT_EQ(1, images.Add(&bitmap, static_cast<CBitmap*>(nullptr)));
    EXPECT_EQ(2, images.GetImageCount());
    EXPECT_TRUE(images.Replace(1, &bitmap, nullptr));
    EXPECT_EQ(OBJ_BITMAP, ::GetObjectType(bitmap.m_hObject)) << "the caller keeps its bitmap";

    CBitmap canvas;
    ASSERT_TRUE(canvas.CreateBitmap(8, 4, 1, 32, nullptr));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap* old = dc.SelectObject(&canvas);
    dc.FillSolidRect(0, 0, 8, 4, RGB(255, 255, 255));
    // Drawn at x 4, the red half covers columns 4 and 5. The masked half falls on 6 and 7, so
    // pixel 7 keeps the white background.
    EXPECT_TRUE(images.Draw(&dc, 0, CPoint(4, 0), ILD_TRANSPARENT));
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(dc, 4, 0));
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(dc, 7, 0)) << "the mask colour is transparent";
    EXPECT_FALSE(images.Draw(&dc, 5, CPoint(0, 0), ILD_NORMAL)) << "no such image";
    // Puts the first bitmap back so that the canvas is no longer selected in a device context when
    // it is deleted.
    dc.SelectObject(old);

    // A wrapper of a list without object never destroys it.
    const HIMAGELIST raw = ::ImageList_Create(4, 4, ILC_COLOR32, 1, 1);
    CImageList* temp = CImageList::FromHandle(raw);
    ASSERT_NE(nullptr, temp);
    EXPECT_EQ(nullptr, CImageList::FromHandlePermanent(raw));
    CWinThread thread;
    MSG idle = {};
    // This call is the point at which temporary wrappers are freed, so temp must not be used after
    // it.
    thread.PreTranslateMessage(&idle);
    EXPECT_EQ(0, ::ImageList_GetImageCount(raw));
    // The real proof that the list survived: a count of 0 is also what a bad handle would give,
    // but destroying it succeeds just while it exists.
    EXPECT_TRUE(::ImageList_Destroy(raw));

    // Detach hands ownership to the caller and empties the object. Attach then enters the new
    // owner in the permanent map, and deleting the list takes the entry out, so a second delete
    // finds nothing and returns FALSE.
    const HIMAGELIST owned = images.Detach();
    EXPECT_EQ(nullptr, images.GetSafeHandle());
    CImageList other;
    ASSERT_TRUE(other.Attach(owned));
    EXPECT_EQ(&other, CImageList::FromHandle(owned));
    EXPECT_TRUE(other.DeleteImageList());
    EXPECT_EQ(nullptr, CImageList::FromHandlePermanent(owned));
    EXPECT_FALSE(other.DeleteImageList());
}

// Draws its owner-drawn items itself and notes which.
class COwnerHeader : public CHeaderCtrl {
public:
    CallLog log;
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        // The type logged as 100 is ODT_HEADER. The brush made for the fill is deleted on each
        // call, as repeated painting would otherwise use up GDI objects.
        log.Add("header draw %u type %u", dis->itemID, dis->CtlType);
        const HBRUSH brush = ::CreateSolidBrush(RGB(200, 0, 0));
        ::FillRect(dis->hDC, &dis->rcItem, brush);
        ::DeleteObject(brush);
    }
};

TEST_F(ListCtrlTest, TheListsOwnHeaderIsSubclassedAndOwnerDrawn) {
    COwnerHeader header;   // outlives the list: the list's window takes the header's with it
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, kListId));
    list.InsertColumn(0, L"Title", LVCFMT_LEFT, 120);
    list.InsertColumn(1, L"Length", LVCFMT_LEFT, 60);
    // Up to here GetHeaderCtrl gives a wrapper of the header the list made for itself. Subclassing
    // ties that window to this object, so its owner-draw requests reach DrawItem.
    ASSERT_TRUE(header.SubclassWindow(list.GetHeaderCtrl()->GetSafeHwnd()));
    EXPECT_EQ(&header, list.GetHeaderCtrl()) << "the subclassing object, not a wrapper";
    EXPECT_EQ(2, header.GetItemCount());

    for (int i = 0; i < header.GetItemCount(); ++i) {
        // The format is read first and the owner-draw bit added to it, so the alignment and the
        // other format bits are kept.
        HDITEMW item = {};
        item.mask = HDI_FORMAT;
        ASSERT_TRUE(header.GetItem(i, &item));
        item.fmt |= HDF_OWNERDRAW;
        ASSERT_TRUE(header.SetItem(i, &item));
    }
    header.log.Clear();
    // Repaints at once and not at the next paint message, so the log is complete for the check
    // below. It was cleared because creating and changing the columns may have painted already.
    header.RedrawWindow();
    EXPECT_EQ("header draw 0 type 100 | header draw 1 type 100", header.log.Joined());

    CRect second;
    ASSERT_TRUE(header.GetItemRect(1, &second));
    EXPECT_EQ(120, second.left);
    EXPECT_EQ(180, second.right);
    const HDC dc = ::GetDC(header);
    // The second column runs from 120 to 120 + 60 = 180, so x 150 is its middle, inside the area
    // DrawItem filled.
    EXPECT_EQ(RGB(200, 0, 0), ::GetPixel(dc, 150, second.CenterPoint().y));
    ::ReleaseDC(header, dc);
    EXPECT_FALSE(header.GetItemRect(5, &second));
}

}  // namespace
