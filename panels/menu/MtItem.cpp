/*
 * Paints one topic cell off screen and copies the part in view to the caller's surface. Draw keeps
 * a bitmap as large as the cell, has PaintCell fill it anew from the state, the selection, the
 * name and the count, then blits the clipped part. The setters store values and paint nothing, so
 * a change shows at the next Draw.
 */
#include "panels/menu/MtItem.h"

#include "panels/menu/LibrarySlider.h"
#include "platform/base/Result.h"
#include "skin/ControlFont.h"

namespace {

// The library view's background, under the cell's frame.
constexpr COLORREF kCellFill = RGB(0x51, 0x53, 0x54);
constexpr COLORREF kTextColour = RGB(0xFF, 0xFF, 0xFF);
// The text box in the cell; "name (count)" up to this width is drawn whole.
const CRect kTextBox(7, 2, 127, 22);
constexpr int kWholeTextWidth = 120;
// Frames of the cell strip: state, plus this for the selected topic.
constexpr int kSelectedFrames = 4;

}  // namespace

IMPLEMENT_DYNAMIC(CMtItem, CObject)

CMtItem::CMtItem() {
    CreateControlFont(m_font);
    const CString folder = GetLibrarySkinFolder();
    if (!folder.IsEmpty()) m_cellImage.Load(folder + L"MenuPanel\\btn_folder_content_s.png");
}

CMtItem::~CMtItem() = default;

void CMtItem::SetText(int index, LPCWSTR text) {
    if (index == 0)
        rf::CopyBounded(m_name, kTextChars, text ? text : L"");
    else if (index == 1)
        rf::CopyBounded(m_secondName, kTextChars, text ? text : L"");
}

void CMtItem::GetText(int index, LPWSTR buffer) const {
    if (!buffer) return;
    if (index == 0)
        rf::CopyBounded(buffer, kTextChars, m_name);
    else if (index == 1)
        rf::CopyBounded(buffer, kTextChars, m_secondName);
}

void CMtItem::AddTemplateKey(LPCWSTR key) {
    if (!key || !*key) return;
    // Setting a key that is already there overwrites its empty value, so a duplicate leaves the
    // count as it was.
    m_keys.SetAt(key, L"");
    m_nCount = static_cast<int>(m_keys.GetCount());
}

void CMtItem::RemoveTemplateKey(LPCWSTR key) {
    if (!key) return;
    m_keys.RemoveKey(key);
    m_nCount = static_cast<int>(m_keys.GetCount());
}

BOOL CMtItem::HasTemplateKey(LPCWSTR key) const {
    CString value;
    return key && m_keys.Lookup(key, value);
}

BOOL CMtItem::SetState(int state) {
    if (m_nState == state) return FALSE;
    m_nState = state;
    return TRUE;
}

void CMtItem::PaintCell(CDC& dc, const CRect& cell) {
    dc.FillSolidRect(&cell, kCellFill);
    // Frames lie side by side: a selected cell under the pointer is 1 + 4 = frame 5, read from x =
    // 5 * 134 = 670 in the strip.
    const int frame = m_nState + (m_bSelected ? kSelectedFrames : 0);
    m_cellImage.Draw(dc.GetSafeHdc(), 0, 0, kCellWidth, kCellHeight, frame * kCellWidth, 0, kCellWidth, kCellHeight);

    const int saved = dc.SaveDC();
    if (m_font.GetSafeHandle()) dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kTextColour);
    CString whole;
    whole.Format(L"%s (%d)", m_name, m_nCount);
    CRect box = kTextBox;
    if (dc.GetTextExtent(whole).cx <= kWholeTextWidth) {
        dc.DrawText(whole, &box, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    } else {
        // The count always stays in view: the name gives way with an ellipsis.
        CString count;
        count.Format(L"(%d)", m_nCount);
        dc.DrawText(count, &box, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
        // The name gets what the count leaves: a count 30 pixels wide moves the right edge from
        // 127 to 97.
        box.right -= dc.GetTextExtent(count).cx;
        CString name(m_name);
        dc.DrawText(name, &box, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    dc.RestoreDC(saved);
}

void CMtItem::Draw(const RECT& clip, CDC* pDC, const RECT& cell) {
    if (!pDC || !pDC->GetSafeHdc()) return;
    const CRect place = cell;
    const CSize size = place.Size();
    if (size.cx <= 0 || size.cy <= 0) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(pDC)) return;
    // A new size needs a new bitmap, and the old one must be deleted before the object can hold
    // another. If creation fails the handle stays null, so the next Draw tries again.
    if (!m_cellBitmap.GetSafeHandle() || m_cellSize != size) {
        m_cellBitmap.DeleteObject();
        if (!m_cellBitmap.CreateCompatibleBitmap(pDC, size.cx, size.cy)) return;
        m_cellSize = size;
    }
    CBitmap* previous = memory.SelectObject(&m_cellBitmap);
    PaintCell(memory, CRect(CPoint(0, 0), size));

    CRect part;
    part.IntersectRect(&clip, CRect(CPoint(0, 0), size));
    if (!part.IsRectEmpty())
        pDC->BitBlt(place.left + part.left, place.top + part.top, part.Width(), part.Height(), &memory, part.left,
                    part.top, SRCCOPY);
    // The bitmap outlives this memory DC and can be selected into just one DC at a time, so it is
    // taken out before the DC goes.
    memory.SelectObject(previous);
}
