/*
 * Runs a scrolling column of rows: turns points into row numbers, keeps the hover and pressed
 * states, and tells the owner of clicks and the owner's parent of changed topics. Row positions
 * are not stored but worked out from the slider's view and scroll offset, so drawing and hit
 * testing agree. Presses and releases go to the slider first and reach the rows when it does not
 * take them. The content height follows from the row count, so adding or removing a row sets it
 * again.
 */
#include "panels/menu/MtScroll.h"

#include "panels/menu/LibraryMessages.h"
#include "platform/base/Result.h"

#include <algorithm>

namespace {

constexpr UINT kEditLimit = CMtItem::kTextChars - 1;

bool SameNameIgnoringCase(LPCWSTR a, LPCWSTR b) {
    return ::CompareStringOrdinal(a ? a : L"", -1, b ? b : L"", -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

CMtScroll::CMtScroll() = default;

CMtScroll::~CMtScroll() = default;

BOOL CMtScroll::Init(CWnd* owner) {
    // The owner is kept even without a skin: the rows still draw their fill and text and report.
    m_pOwner = owner;
    const CString folder = GetLibrarySkinFolder();
    if (folder.IsEmpty()) return FALSE;
    m_slider.LoadImages(folder);
    // The flag stops a second Init from creating the windows again and is set once both exist;
    // until then EditOf gives null and the edit operations do nothing.
    if (!m_bEditsMade && owner && owner->GetSafeHwnd()) {
        const CRect first(0, 0, kRowWidth, kRowHeight);
        if (m_newEdit.Create(first, owner, kNewTopicEditId) && m_renameEdit.Create(first, owner, kRenameEditId)) {
            m_bEditsMade = TRUE;
            for (CNoEdit* edit : {&m_newEdit, &m_renameEdit}) {
                edit->SetLimitText(kEditLimit);
                edit->Show(FALSE);
            }
        }
    }
    return TRUE;
}

void CMtScroll::Move(const RECT& view) {
    m_slider.Place(view);
    UpdateContentHeight();
}

void CMtScroll::UpdateContentHeight() { m_slider.SetContentHeight(GetCount() * kRowHeight); }

// With the view's top at 10 and 30 pixels scrolled, row 5 starts at 10 + 5 * 22 - 30 = 90. Rows
// out of view, or past the end, get a rectangle as well.
CRect CMtScroll::GetRowRect(int row) const {
    const CRect& view = m_slider.GetView();
    const int top = view.top + row * kRowHeight - m_slider.GetScrollOffset();
    return CRect(view.left, top, view.left + kRowWidth, top + kRowHeight);
}

int CMtScroll::RowAt(POINT point) const {
    const CRect& view = m_slider.GetView();
    // Rows scrolled out of the view are not there to be hit.
    if (!view.PtInRect(point) || point.x >= view.left + kRowWidth) return -1;
    const int offset = point.y - view.top + m_slider.GetScrollOffset();
    // Checked before the division, which rounds toward zero: an offset of -5 would otherwise give
    // row 0.
    if (offset < 0) return -1;
    const int row = offset / kRowHeight;
    return row < GetCount() ? row : -1;
}

void CMtScroll::Draw(CDC* pDC) {
    if (!m_bVisible || !pDC || !pDC->GetSafeHdc()) return;
    m_slider.Draw(pDC);
    const CRect& view = m_slider.GetView();
    for (int row = 0; row < GetCount(); ++row) {
        const CRect cell = GetRowRect(row);
        // Rows run downwards, so those above the view are skipped and the first one below it ends
        // the loop. With 10 pixels scrolled, row 0 is still drawn, from its own y = 10 to 22.
        if (view.top - cell.top >= kRowHeight) continue;
        if (cell.top >= view.bottom) break;
        // Cut at both edges of the view, so that the bar never paints outside it.
        const CRect clip(0, std::max<int>(0, view.top - cell.top), kRowWidth,
                         std::min<int>(kRowHeight, view.bottom - cell.top));
        m_items[row]->SetSelected(row == m_nSelected);
        m_items[row]->Draw(clip, pDC, cell);
    }
    if (m_bEditsMade) {
        m_newEdit.Draw(pDC);
        m_renameEdit.Draw(pDC);
    }
}

BOOL CMtScroll::OnLButtonDown(POINT point) {
    m_slider.SetPressedPart(CLibrarySlider::kPartNone);
    m_nPressedRow = -1;
    BOOL changed = FALSE;
    if (m_slider.OnLButtonDown(point, &changed)) return changed;
    const int row = RowAt(point);
    if (row >= 0) {
        // A row press sets no slider part, so a later move with the button down still takes the
        // hover path and turns this state back to 1 or 0; m_nPressedRow is what remembers the
        // press.
        changed = m_items[row]->SetState(2);
        m_nPressedRow = row;
    }
    return changed;
}

BOOL CMtScroll::OnMouseMove(UINT flags, POINT point) {
    // The release may have gone to another window, so a move without the button ends a slider drag
    // left open.
    if (!(flags & MK_LBUTTON)) m_slider.SetPressedPart(CLibrarySlider::kPartNone);
    m_hoverName.Empty();
    m_bHover = FALSE;
    switch (m_slider.GetPressedPart()) {
    case CLibrarySlider::kPartSpinUp:
    case CLibrarySlider::kPartSpinDown:
    case CLibrarySlider::kPartThumb:
        return m_slider.TrackPressed(point);
    case CLibrarySlider::kPartNone:
        break;
    default:
        return FALSE;
    }
    // Also the drop target of a template dragged from the grid: the button is down, but the
    // press began outside the bar.
    BOOL changed = m_slider.Hover(point);
    const int hovered = RowAt(point);
    for (int row = 0; row < GetCount(); ++row) changed |= m_items[row]->SetState(row == hovered ? 1 : 0);
    if (hovered >= 0) {
        m_bHover = TRUE;
        m_hoverName = m_items[hovered]->GetName();
    }
    return changed;
}

BOOL CMtScroll::OnLButtonUp(POINT point) {
    m_nHitRow = -1;
    BOOL changed = FALSE;
    BOOL clicked = FALSE;
    if (!m_slider.OnLButtonUp(point, &changed)) {
        const int row = RowAt(point);
        if (row >= 0) {
            // The hit row is kept even when the press began elsewhere, as with a template dropped
            // here; a click needs press and release on the same row.
            m_nHitRow = row;
            changed |= m_items[row]->SetState(1);
            clicked = row == m_nPressedRow;
        }
    }
    // A row pressed and let go elsewhere is no longer shown pressed.
    if (m_nPressedRow >= 0 && m_nPressedRow < GetCount() && m_nPressedRow != m_nHitRow)
        changed |= m_items[m_nPressedRow]->SetState(0);
    m_slider.SetPressedPart(CLibrarySlider::kPartNone);
    // Cleared before the message goes out: SendMessage returns after the owner has handled it, and
    // the handler may call back into this object.
    m_nPressedRow = -1;
    // Last: the owner may change the bar while it handles the click.
    if (clicked && m_pOwner && m_pOwner->GetSafeHwnd())
        ::SendMessageW(m_pOwner->GetSafeHwnd(), WM_TOPIC_CLICK, static_cast<WPARAM>(m_nHitRow), 0);
    return changed;
}

BOOL CMtScroll::ResetHover() {
    BOOL changed = m_slider.ResetHover();
    for (auto& item : m_items) changed |= item->SetState(0);
    m_bHover = FALSE;
    return changed;
}

BOOL CMtScroll::HitTest(POINT point) const { return m_bVisible && m_slider.GetView().PtInRect(point); }

int CMtScroll::HitTestItem(UINT, POINT point) {
    m_nHitRow = RowAt(point);
    return m_nHitRow;
}

void CMtScroll::OnSetCursor() { ::SetCursor(::LoadCursorW(nullptr, m_bHover ? IDC_HAND : IDC_ARROW)); }

CNoEdit* CMtScroll::EditOf(UINT id) {
    if (!m_bEditsMade) return nullptr;
    if (id == kNewTopicEditId) return &m_newEdit;
    if (id == kRenameEditId) return &m_renameEdit;
    return nullptr;
}

void CMtScroll::SetProperty(UINT id, BOOL value) {
    if (id == kPropVisible) {
        m_bVisible = value;
        return;
    }
    if (CNoEdit* edit = EditOf(id)) edit->Show(value);
}

void CMtScroll::ShowEdit(UINT id, int row) {
    CNoEdit* edit = EditOf(id);
    if (!edit || !GetItem(row)) return;
    const CRect cell = GetRowRect(row);
    // The edit ends where the slider column begins. Its place is worked out once, from the scroll
    // offset at this moment.
    edit->MoveWindow(CRect(cell.left, cell.top, m_slider.GetView().right - CLibrarySlider::kColumnWidth, cell.bottom));
    edit->SetWindowText(m_editText);
    edit->Show(TRUE);
}

BOOL CMtScroll::IsEditShown(UINT id) const {
    if (!m_bEditsMade) return FALSE;
    if (id == kNewTopicEditId) return m_newEdit.IsVisible();
    if (id == kRenameEditId) return m_renameEdit.IsVisible();
    return FALSE;
}

void CMtScroll::SetEditText(LPCWSTR text) {
    WCHAR bounded[kTextChars];
    rf::CopyBounded(bounded, kTextChars, text ? text : L"");
    m_editText = bounded;
}

void CMtScroll::GetEditText(LPWSTR buffer) const {
    if (buffer) rf::CopyBounded(buffer, kTextChars, m_editText);
}

void CMtScroll::AddItem(CMtItem* item) {
    if (!item) return;
    // The vector deletes the item from here on, so it must come from new and be added once.
    m_items.emplace_back(item);
    UpdateContentHeight();
    m_slider.SetThumbTop(m_slider.GetView().bottom);
}

void CMtScroll::RemoveItem(int row) {
    if (!GetItem(row)) return;
    m_items.erase(m_items.begin() + row);
    // The selection stays on the same topic; the press and hit of a removed row are gone.
    if (m_nSelected == row)
        m_nSelected = -1;
    else if (m_nSelected > row)
        --m_nSelected;
    // Dropped whichever row goes, because the rows below it now have other numbers.
    m_nPressedRow = -1;
    m_nHitRow = -1;
    UpdateContentHeight();
    NotifyTopicsChanged();
}

void CMtScroll::RemoveAll() {
    m_items.clear();
    // The row numbers go with the rows; one left over could point at an unrelated topic of the
    // next list.
    m_nSelected = m_nPressedRow = m_nHitRow = -1;
    m_bHover = FALSE;
    m_slider.Reset();
}

void CMtScroll::RenameItem(int row, LPCWSTR name) {
    CMtItem* item = GetItem(row);
    // Because case is ignored, changing "roses" to "Roses" leaves both names alone and sends no
    // message.
    if (!item || SameNameIgnoringCase(item->GetName(), name)) return;
    item->SetText(0, name);
    item->SetText(1, name);
    NotifyTopicsChanged();
}

BOOL CMtScroll::FindByName(LPCWSTR name) const {
    return std::any_of(m_items.begin(), m_items.end(),
                       [name](const std::unique_ptr<CMtItem>& item) { return SameNameIgnoringCase(item->GetName(), name); });
}

CMtItem* CMtScroll::GetItem(int row) const {
    return row >= 0 && row < GetCount() ? m_items[static_cast<size_t>(row)].get() : nullptr;
}

void CMtScroll::GetHoverName(LPWSTR buffer) const {
    if (buffer) rf::CopyBounded(buffer, kTextChars, m_hoverName);
}

void CMtScroll::NotifyTopicsChanged() {
    // Without a live owner window or a parent nobody is told; the change to the list stands all
    // the same.
    CWnd* parent = m_pOwner && m_pOwner->GetSafeHwnd() ? m_pOwner->GetParent() : nullptr;
    if (parent && parent->GetSafeHwnd()) ::SendMessageW(parent->GetSafeHwnd(), WM_TOPICS_CHANGED, 0, 0);
}
