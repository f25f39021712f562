/*
 * Builds a drop-down from child windows and keeps the selection, the shown text and the parent's
 * notifications working together. Create makes the parts, hands down the font and lays them out;
 * button clicks and edit changes come back through OnCommand, list picks through OnListPick.
 * SetCurSel stores the index in m_selected and puts the item's text up with ShowText, without
 * telling the parent; OnListPick and the edit's Enter do tell it. m_showingText marks text the
 * combo writes itself, so the EN_CHANGE it causes goes no further.
 */
#include "platform/gadgetry/GComboBox.h"

#include "platform/gadgetry/Painting.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr UINT kFaceId = 1;
constexpr UINT kEditId = 2;
constexpr UINT kCheckId = 3;
constexpr int kCheckFrames = 8;
constexpr int kTextInset = 4;   // the face's text starts this far in; its arrow is square on the right
constexpr UINT kEditEnter = 0x0A00;   // the edit's Enter, between the combo and its edit

}  // namespace

IMPLEMENT_DYNAMIC(CGComboBox, CGControl)

BEGIN_MESSAGE_MAP(CGComboBox, CGControl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

CGComboBox::CGComboBox() = default;
CGComboBox::~CGComboBox() = default;

BOOL CGComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, HBITMAP face, BOOL ownsFace,
                        HBITMAP check, BOOL ownsCheck, BOOL editable) {
    return Create(dwStyle, rect, pParentWnd, nID, rf::MaybeOwnedBitmap(face, ownsFace),
                  rf::MaybeOwnedBitmap(check, ownsCheck), editable);
}

BOOL CGComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, rf::MaybeOwnedBitmap face,
                        rf::MaybeOwnedBitmap check, BOOL editable) {
    // Strips not yet handed to a part go with face and check when a step fails.
    if (!CWnd::Create(nullptr, L"", dwStyle | WS_CHILD | WS_CLIPCHILDREN, rect, pParentWnd, nID)) return FALSE;
    const CRect none(0, 0, 1, 1);
    const bool hasCheck = check.get() != nullptr;
    m_face.SetStrip(std::move(face), 4);
    if (!m_face.Create(L"", WS_VISIBLE, none, this, kFaceId)) return FALSE;
    if (hasCheck) {
        m_check.SetStrip(std::move(check), kCheckFrames);
        if (!m_check.Create(L"", WS_VISIBLE, none, this, kCheckId)) return FALSE;
    }
    if (editable) {
        if (!m_edit.Create(WS_VISIBLE | ES_AUTOHSCROLL | ES_READONLY, none, this, kEditId)) return FALSE;
        m_edit.SetEnterNotification(kEditEnter);
    }
    if (!m_list.Create(this)) return FALSE;
    // The font comes before the layout: LayoutParts measures the edit's font to find its height.
    // The parts, made one pixel in size, get their real places there.
    OnSkinFontChanged(FALSE);
    LayoutParts();
    return TRUE;
}

// With a client of 200 by 20 and a check box, the box is 20 square, left is 24 and the face is 176
// wide. The text runs from 4 to 200 - 24 - 20 = 156, so an edit stands at x = 28 and is 152 wide.
// In a very narrow combo std::max keeps the text rectangle from turning inside out; its width is
// then 0.
void CGComboBox::LayoutParts() {
    CRect client;
    GetClientRect(&client);
    int left = 0;
    if (m_check.m_hWnd) {
        const int box = client.Height();
        m_check.SetWindowPos(nullptr, 0, 0, box, box, SWP_NOZORDER | SWP_NOACTIVATE);
        left = box + kTextInset;
    }
    m_face.SetWindowPos(nullptr, left, 0, client.Width() - left, client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // The face's arrow is a square at its right end; the text keeps clear of it.
    const CRect text(kTextInset, 0, std::max(kTextInset, client.Width() - left - client.Height()), client.Height());
    m_face.SetTextRect(&text);
    if (m_edit.m_hWnd) {
        TEXTMETRICW metrics = {};
        {
            rf::WindowDC dc(m_edit.m_hWnd);
            rf::SelectedObject font(dc.get(), m_edit.GetSkinFont());
            ::GetTextMetricsW(dc.get(), &metrics);
        }
        const int height = std::min(static_cast<int>(metrics.tmHeight) + 2, client.Height());
        // The edit overlaps the face, so it goes to the top of its siblings. A font 13 high gives
        // an edit of 15, at y = 2 in a client of 20.
        m_edit.SetWindowPos(&wndTop, left + text.left, (client.Height() - height) / 2, text.Width(), height,
                            SWP_NOACTIVATE);
    }
    // Parts cut their backgrounds by their current rectangles, so this has to follow the moves.
    OnBackgroundChanged();
}

void CGComboBox::OnSkinFontChanged(BOOL bRedraw) {
    const LOGFONTW& font = GetLogFont();
    if (m_face.m_hWnd) m_face.SetLogFont(font, bRedraw);
    if (m_edit.m_hWnd) m_edit.SetLogFont(font, bRedraw);
    if (m_list.m_hWnd) m_list.SetLogFont(font, bRedraw);
}

void CGComboBox::OnBackgroundChanged() {
    HBITMAP cut = GetBackgroundCut();
    // The list is left out: it is a popup that fills its own background.
    for (CGControl* part : {static_cast<CGControl*>(&m_face), static_cast<CGControl*>(&m_check),
                            static_cast<CGControl*>(&m_edit)})
        if (part->m_hWnd) part->SetParentBackground(cut);
    Invalidate(FALSE);
}

int CGComboBox::DeleteString(UINT index) {
    const int result = m_list.DeleteString(static_cast<int>(index));
    if (result != CB_ERR && m_selected != CB_ERR) {
        // With item 5 selected, deleting 2 makes the selection 4, deleting 5 clears it together
        // with its text, and deleting 7 leaves it alone.
        if (static_cast<int>(index) == m_selected) SetCurSel(-1);
        else if (static_cast<int>(index) < m_selected) --m_selected;
    }
    return result;
}

void CGComboBox::ResetContent() {
    m_list.ResetContent();
    m_selected = CB_ERR;
    ShowText(L"");
}

// Clearing with -1 also returns CB_ERR, so the result alone does not tell it from a refused index.
int CGComboBox::SetCurSel(int index) {
    if (index < -1 || index >= GetCount()) return CB_ERR;
    m_selected = index < 0 ? CB_ERR : index;
    CString text;
    if (index >= 0) m_list.GetText(index, text);
    ShowText(text);
    return index < 0 ? CB_ERR : index;
}

int CGComboBox::GetLBText(int index, LPWSTR buffer) const {
    CString text;
    const int length = m_list.GetText(index, text);
    if (length == CB_ERR || !buffer) return CB_ERR;
    wmemcpy(buffer, text, static_cast<size_t>(length) + 1);
    return length;
}

void CGComboBox::ShowDropDown(BOOL show) {
    if (!show) {
        m_list.Close();
        return;
    }
    if (m_list.IsOpen() || !IsWindowEnabled()) return;
    CRect screen;
    GetWindowRect(&screen);
    // With nothing selected m_selected is CB_ERR (-1), which matches no row, so none is
    // highlighted.
    m_list.Open(screen, m_selected);
}

void CGComboBox::SetCheck(int nCheck) {
    if (m_check.m_hWnd) m_check.SetCheck(nCheck);
}

BOOL CGComboBox::EnableWindow(BOOL bEnable) {
    if (!bEnable) m_list.Close();
    for (CGButtonBase* part : {&m_face, &m_check})
        if (part->m_hWnd) part->EnableWindow(bEnable);
    if (m_edit.m_hWnd) m_edit.CWnd::EnableWindow(bEnable);
    const BOOL wasDisabled = CWnd::EnableWindow(bEnable);
    Invalidate(FALSE);
    return wasDisabled;
}

BOOL CGComboBox::SetTooltip(LPCWSTR text, BOOL activate, BOOL onParts) {
    BOOL ok = CGControl::SetTooltip(text, activate);
    if (!onParts) return ok;
    // In the loop the call stands before "&& ok", so a failure on one part does not skip the parts
    // after it.
    for (CGControl* part : {static_cast<CGControl*>(&m_face), static_cast<CGControl*>(&m_check),
                            static_cast<CGControl*>(&m_edit)})
        if (part->m_hWnd) ok = part->SetTooltip(text, activate) && ok;
    return ok;
}

void CGComboBox::OnListPick(int index) {
    // The selection is stored first: a parent that calls GetCurSel while handling the message gets
    // the new item.
    SetCurSel(index);
    NotifyParent(CBN_SELCHANGE);
}

BOOL CGComboBox::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (lParam && id == kFaceId && code == BN_CLICKED) {
        // A mouse press on the face while the list is open goes to the list, which holds the
        // capture and closes itself. The closing half of this toggle serves clicks made without
        // the mouse, such as BM_CLICK.
        ShowDropDown(!m_list.IsOpen());
        return TRUE;
    }
    if (lParam && id == kCheckId && code == BN_CLICKED) {
        // The check box toggled itself; the page decides what is ticked, so the click only reports.
        m_check.SetCheck(!m_check.GetCheck());
        NotifyParent(GCBN_CHECKCLICKED);
        return TRUE;
    }
    if (lParam && id == kEditId && code == EN_CHANGE) {
        if (!m_showingText) NotifyParent(CBN_EDITCHANGE);   // only what the user typed
        return TRUE;
    }
    if (lParam && id == kEditId && code == kEditEnter) {
        // A typed value is taken as a choice: the matching item, if any, becomes the selection.
        CString text;
        m_edit.GetWindowText(text);
        // Without a match the selection becomes CB_ERR and the parent is told all the same. The
        // edit keeps the spelling the user typed, since SetCurSel is not used here.
        m_selected = m_list.FindStringExact(-1, text);
        NotifyParent(CBN_SELCHANGE);
        return TRUE;
    }
    return CGControl::OnCommand(wParam, lParam);
}

// The text is stored through DefWindowProc because SetWindowText on the combo would arrive at
// OnSetText and from there here again, without end.
void CGComboBox::ShowText(LPCWSTR text) {
    // The combo's own text follows, so GetWindowText answers what the face shows.
    DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    m_showingText = TRUE;
    if (m_edit.m_hWnd) m_edit.SetWindowText(text);
    else if (m_face.m_hWnd) m_face.SetWindowText(text);
    m_showingText = FALSE;
}

// Text set from outside changes only what is shown; m_selected keeps its index.
LRESULT CGComboBox::OnSetText(WPARAM, LPARAM lParam) {
    ShowText(reinterpret_cast<LPCWSTR>(lParam));
    return TRUE;
}

void CGComboBox::Draw(HDC dc) { DrawBackground(dc); }

void CGComboBox::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // WM_SIZE can come while the combo's own window is still being made, before the parts exist.
    if (m_face.m_hWnd) LayoutParts();
}

void CGComboBox::OnDestroy() {
    // The list is a popup of the top-level window: it would outlive the combo.
    if (m_list.m_hWnd) m_list.DestroyWindow();
    CGControl::OnDestroy();
}
