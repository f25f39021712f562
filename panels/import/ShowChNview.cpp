#include "panels/import/ShowChNview.h"

#include "core/LangStringTable.h"
#include "core/SafeFormat.h"
#include "panels/import/TitleListMessages.h"
#include "panels/import/TitleListParts.h"
#include "panels/import/TitleScroll.h"
#include "skin/BitmapUtils.h"
#include "skin/ControlFont.h"

#include <algorithm>

namespace {

// Relative to the strip's top-left corner.
const RECT kFirstRect = {106, 209, 148, 235};
const RECT kPreviousRect = {156, 209, 198, 235};
const RECT kNextRect = {286, 209, 328, 235};
const RECT kLastRect = {336, 209, 378, 235};
const RECT kSwitchRect = {436, 209, 478, 235};
const RECT kPageNumberRect = {204, 209, 274, 233};
const RECT kPageTextRect = {204, 212, 239, 233};
const RECT kPageCountRect = {239, 212, 274, 233};
const RECT kPageEditStart = {187, 209, 257, 233};
constexpr COLORREF kPageEditBack = RGB(31, 35, 43);
constexpr int kFrameWidth = 101;
constexpr int kFrameHeight = 88;
// A slot's frame as drawn: 100 x 87, or 100 x 115 from 12 pixels higher for tall pictures.
constexpr int kSlotWidth = 100;
constexpr int kSlotHeight = 87;
constexpr int kTallSlotHeight = 115;
constexpr int kTallRise = 12;

CRect Moved(const RECT& rect, int top) {
    CRect moved = rect;
    moved.OffsetRect(0, top);
    return moved;
}

}  // namespace

CShowChNview::CShowChNview() : m_nLabelMode(kChapterLabelName) { CreateControlFont(m_font); }

CShowChNview::~CShowChNview() = default;

BOOL CShowChNview::Init(CTitleScroll* owner) {
    m_pOwner = owner;
    BOOL exists = FALSE;
    const CString folder = GetTitleListSkinFolder(&exists);
    if (!exists) return FALSE;
    if (owner && owner->GetSafeHwnd()) {
        CClientDC dc(owner);
        SIZE size = {};
        m_background.reset(ComposeImage(dc.GetSafeHdc(), folder + L"ImportTitle\\show chapter_bg.PNG",
                                        kTitleListBackground, &size));
        m_backgroundSize = m_background ? CSize(size) : CSize();
    }
    const CString frames = folder + L"Common\\template thumbnail.png";
    m_frames.reset(ScaleImageFrames(frames, kFrameWidth, kFrameHeight, kSlotWidth, kSlotHeight, &m_nFrames));
    m_tallFrames.reset(ScaleImageFrames(frames, kFrameWidth, kFrameHeight, kSlotWidth, kTallSlotHeight));
    m_first.LoadImage(folder + L"ImportTitle\\btn_first.png");
    m_previous.LoadImage(folder + L"ImportTitle\\btn_prev.png");
    m_next.LoadImage(folder + L"ImportTitle\\btn_next.png");
    m_last.LoadImage(folder + L"ImportTitle\\btn_last.png");
    m_switch.LoadImage(folder + L"ImportTitle\\btn_switch.png");
    Place(0);
    if (owner && owner->GetSafeHwnd() && !m_pageEdit.GetSafeHwnd()) {
        m_pageEdit.SetBkColor(kPageEditBack);
        if (m_pageEdit.Create(kPageEditStart, owner, kChapterPageEditId, ES_CENTER)) {
            m_pageEdit.SetLimitText(3);
            m_pageEdit.ShowWindow(SW_HIDE);
        }
    }
    // Nothing to page through yet.
    ShowFrom(0);
    return TRUE;
}

void CShowChNview::AddItem(std::unique_ptr<CChapterItem> item) {
    if (!item) return;
    m_chapters.push_back(std::move(item));
    m_nPageCount = (GetCount() - 1) / kChaptersPerPage + 1;
    m_pageText = L"1";
}

void CShowChNview::RemoveAll() {
    m_chapters.clear();
    // An empty strip shows no page and offers no paging, whatever the previous title had.
    m_nPageCount = 0;
    m_nFirst = 0;
    m_nSelected = -1;
    m_pageText.Empty();
    m_pageNumberRect.SetRectEmpty();
    ShowFrom(0);
}

CChapterItem* CShowChNview::GetItem(int index) const {
    return index >= 0 && index < GetCount() ? m_chapters[static_cast<size_t>(index)].get() : nullptr;
}

void CShowChNview::ShowFrom(int start) {
    const int n = GetCount();
    if (start < 0) start = 0;
    if (start > n - 1) start = n > 0 ? (n - 1) / kChaptersPerPage * kChaptersPerPage : 0;
    m_nFirst = start;
    BOOL back, forward;
    if (m_nPageCount <= 1) {
        back = forward = FALSE;
    } else if (m_nFirst == 0) {
        back = FALSE;
        forward = TRUE;
    } else if (m_nPageCount == m_nFirst / kChaptersPerPage + 1) {
        back = TRUE;
        forward = FALSE;
    } else {
        back = forward = TRUE;
    }
    m_first.EnableButton(back);
    m_previous.EnableButton(back);
    m_next.EnableButton(forward);
    m_last.EnableButton(forward);
    m_switch.EnableButton(TRUE);
}

void CShowChNview::GoFirst() { ShowFrom(0); }
void CShowChNview::GoPrevious() { ShowFrom(m_nFirst - kChaptersPerPage); }
void CShowChNview::GoNext() { ShowFrom(m_nFirst + kChaptersPerPage); }
void CShowChNview::GoLast() { ShowFrom(GetCount()); }

void CShowChNview::ToggleLabel() {
    m_nLabelMode = m_nLabelMode == kChapterLabelName ? kChapterLabelTime : kChapterLabelName;
}

void CShowChNview::ShowPageEdit(int show, LPCWSTR text) {
    if (show) {
        if (m_pageEdit.GetSafeHwnd()) {
            const CRect& r = m_pageNumberRect;
            m_pageEdit.MoveWindow(CRect(r.left + 10, r.top + 3, r.left + 35, r.top + 21), TRUE);
            m_pageEdit.SetWindowText(text ? text : L"");
            m_pageEdit.ShowWindow(SW_SHOW);
            m_pageEdit.SetSel(0, -1, FALSE);
            m_pageEdit.SetFocus();
        }
        // The number gives way to the edit and cannot be clicked again meanwhile.
        m_pageText.Empty();
        m_pageNumberRect.SetRectEmpty();
    } else {
        if (m_pageEdit.GetSafeHwnd()) m_pageEdit.ShowWindow(SW_HIDE);
        m_pageText = FormatString(L"%d", m_nFirst / kChaptersPerPage + 1);
    }
}

CNoButton* CShowChNview::GetButton(UINT part) {
    switch (part) {
    case kStripPartFirst: return &m_first;
    case kStripPartPrevious: return &m_previous;
    case kStripPartNext: return &m_next;
    case kStripPartLast: return &m_last;
    case kStripPartSwitch: return &m_switch;
    default: return nullptr;
    }
}

CRect CShowChNview::SlotRect(int slot) const {
    const int x = 23 + 106 * (slot % 4);
    const int y = (slot / 4 == 0 ? 9 : 105) + m_stripRect.top;
    return CRect(x, y, x + kFrameWidth, y + kFrameHeight);
}

int CShowChNview::ChapterAt(POINT point) const {
    for (int i = m_nFirst; i < GetCount() && i < m_nFirst + kChaptersPerPage; ++i)
        if (SlotRect(i - m_nFirst).PtInRect(point)) return i;
    return -1;
}

void CShowChNview::Place(int top) {
    m_stripRect.SetRect(0, top, kTitleItemWidth, top + kChapterStripHeight);
    m_first.SetRect(Moved(kFirstRect, top));
    m_previous.SetRect(Moved(kPreviousRect, top));
    m_next.SetRect(Moved(kNextRect, top));
    m_last.SetRect(Moved(kLastRect, top));
    m_switch.SetRect(Moved(kSwitchRect, top));
    if (m_pageText.IsEmpty())
        m_pageNumberRect.SetRectEmpty();
    else
        m_pageNumberRect = Moved(kPageNumberRect, top);
}

void CShowChNview::Draw(CDC* pDC, const RECT* stripRect) {
    if (!pDC || !pDC->GetSafeHdc() || !stripRect) return;
    const HDC dc = pDC->GetSafeHdc();
    const int top = stripRect->top;
    Place(top);
    if (m_background)
        BltBitmap(dc, 0, top, std::min<int>(kTitleItemWidth, m_backgroundSize.cx),
                  std::min<int>(kChapterStripHeight, m_backgroundSize.cy), m_background.get(), 0, 0, SRCCOPY);
    for (CNoButton* button : {&m_first, &m_previous, &m_next, &m_last, &m_switch}) button->Draw(pDC);

    const BOOL tall = IsTallChapterThumbnail();
    for (int i = m_nFirst; i < GetCount() && i < m_nFirst + kChaptersPerPage; ++i) {
        CChapterItem* item = m_chapters[static_cast<size_t>(i)].get();
        const CRect slot = SlotRect(i - m_nFirst);
        const int frame = item->GetState() + (i == m_nSelected ? 4 : 0);
        if (frame < m_nFrames) {
            if (tall && m_tallFrames)
                AlphaBlendBitmap(dc, slot.left, slot.top - kTallRise, kSlotWidth, kTallSlotHeight, m_tallFrames.get(),
                                 frame * kSlotWidth, 0);
            else if (!tall && m_frames)
                AlphaBlendBitmap(dc, slot.left, slot.top, kSlotWidth, kSlotHeight, m_frames.get(), frame * kSlotWidth, 0);
        }
        item->SetLabelMode(m_nLabelMode);
        item->Draw(pDC, &slot);
    }

    const int saved = pDC->SaveDC();
    if (m_font.GetSafeHandle()) pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 255, 255));
    if (!m_pageText.IsEmpty()) {
        m_pageText = FormatString(L"%d", m_nFirst / kChaptersPerPage + 1);
        CRect text = Moved(kPageTextRect, top);
        pDC->DrawText(m_pageText, &text, DT_RIGHT);
    }
    // An empty strip has no pages to count.
    if (m_nPageCount > 0) {
        CRect count = Moved(kPageCountRect, top);
        pDC->DrawText(FormatString(L"/%d", m_nPageCount), &count, DT_LEFT);
    }
    pDC->RestoreDC(saved);
}

BOOL CShowChNview::OnMouseMove(UINT, POINT point) {
    m_tooltip.Empty();
    if (CNoButton* pressed = GetButton(m_nPressedPart)) return pressed->SetState(pressed->HitTest(point) ? 2 : 0);
    if (m_nPressedPart != 0) return FALSE;

    static const struct {
        UINT part;
        LPCWSTR tip;
    } kButtons[] = {{kStripPartFirst, L"IDS_TOOLTIP_GOHEAD"},
                    {kStripPartPrevious, L"IDS_TOOLTIP_PREVIOUS"},
                    {kStripPartNext, L"IDS_TOOLTIP_NEXT"},
                    {kStripPartLast, L"IDS_TOOLTIP_GOTAIL"},
                    {kStripPartSwitch, L"IDS_TOOLTIP_SWITCH"}};
    BOOL changed = FALSE;
    for (const auto& b : kButtons) {
        CNoButton* button = GetButton(b.part);
        const BOOL over = button->HitTest(point);
        changed |= button->SetState(over ? 1 : 0);
        if (over) m_tooltip = LangText(b.tip);
    }
    const int under = ChapterAt(point);
    for (int i = m_nFirst; i < GetCount() && i < m_nFirst + kChaptersPerPage; ++i)
        changed |= m_chapters[static_cast<size_t>(i)]->SetState(i == under ? 1 : 0);
    return changed;
}

BOOL CShowChNview::OnLButtonDown(UINT, POINT point) {
    m_nPressedPart = 0;
    BOOL changed = m_nSelected != -1;
    m_nSelected = -1;
    for (UINT part : {kStripPartFirst, kStripPartPrevious, kStripPartNext, kStripPartLast, kStripPartSwitch}) {
        CNoButton* button = GetButton(part);
        if (!button->HitTest(point)) continue;
        // A disabled button draws its disabled frame whatever its state: it takes no press.
        if (button->IsEnabled()) {
            m_nPressedPart = part;
            changed |= button->SetState(2);
        }
        return changed;
    }
    if (m_pageNumberRect.PtInRect(point)) {
        m_nPressedPart = kChapterPageEditId;
        return changed;
    }
    const int chapter = ChapterAt(point);
    if (chapter >= 0) {
        m_nSelected = chapter;
        m_nPressedPart = kStripPartChapter;
        changed = TRUE;
        m_chapters[static_cast<size_t>(chapter)]->SetState(2);
    }
    return changed;
}

BOOL CShowChNview::OnLButtonUp(UINT, POINT point) {
    const UINT pressed = m_nPressedPart;
    m_nPressedPart = 0;
    static const struct {
        UINT part;
        void (CShowChNview::*go)();
    } kPaging[] = {{kStripPartFirst, &CShowChNview::GoFirst},
                   {kStripPartPrevious, &CShowChNview::GoPrevious},
                   {kStripPartNext, &CShowChNview::GoNext},
                   {kStripPartLast, &CShowChNview::GoLast}};
    for (const auto& p : kPaging) {
        CNoButton* button = GetButton(p.part);
        if (!button->HitTest(point)) continue;
        const int first = m_nFirst;
        if (pressed == p.part) (this->*p.go)();
        return button->SetState(1) | (m_nFirst != first);
    }
    if (m_switch.HitTest(point)) {
        BOOL changed = m_switch.SetState(1);
        if (pressed == kStripPartSwitch) {
            ToggleLabel();
            changed = TRUE;
        }
        return changed;
    }
    if (!m_pageNumberRect.PtInRect(point)) {
        if (pressed == kStripPartChapter) {
            const HWND page = PageWindow();
            if (page) ::SendMessageW(page, WM_CHAPTER_SELECT, static_cast<WPARAM>(m_nSelected), 0);
        }
        // Looked up after the call: the page may have refilled the strip meanwhile.
        const int under = ChapterAt(point);
        return under >= 0 ? m_chapters[static_cast<size_t>(under)]->SetState(1) | (pressed == kStripPartChapter)
                          : pressed == kStripPartChapter;
    }
    if (pressed == kChapterPageEditId) {
        ShowPageEdit(1, FormatString(L"%d", m_nFirst / kChaptersPerPage + 1));
        return TRUE;
    }
    return FALSE;
}

BOOL CShowChNview::ClearHover() {
    BOOL changed = FALSE;
    for (UINT part : {kStripPartFirst, kStripPartPrevious, kStripPartNext, kStripPartLast, kStripPartSwitch})
        if (part != m_nPressedPart) changed |= GetButton(part)->SetState(0);
    for (int i = 0; i < GetCount(); ++i)
        if (m_nPressedPart != kStripPartChapter || i != m_nSelected)
            changed |= m_chapters[static_cast<size_t>(i)]->SetState(0);
    return changed;
}

HWND CShowChNview::PageWindow() const {
    const HWND owner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
    return owner ? ::GetParent(owner) : nullptr;
}
