/*
 * Keeps a chapter's picture already scaled, so that Draw can copy it straight into a slot.
 * SetThumbnail fits the picture and records its shape in a flag shared by all items, where the
 * latest picture decides. Rectangles are relative to the slot, and Draw shifts them to the slot's
 * corner.
 */
#include "panels/import/ChapterItem.h"

#include "panels/import/TitleListMessages.h"
#include "panels/import/TitleListParts.h"
#include "skin/BitmapUtils.h"
#include "skin/ControlFont.h"

IMPLEMENT_DYNAMIC(CChapterItem, CObject)

namespace {

BOOL g_bTallChapterThumbnail = FALSE;

}  // namespace

BOOL IsTallChapterThumbnail() { return g_bTallChapterThumbnail; }
void SetTallChapterThumbnail(BOOL tall) { g_bTallChapterThumbnail = tall; }

CChapterItem::CChapterItem() : m_nLabelMode(kChapterLabelName) { CreateControlFont(m_font); }

CChapterItem::~CChapterItem() = default;

void CChapterItem::SetThumbnail(CDC* pDC, HBITMAP picture) {
    SIZE size;
    if (!GetPictureSize(picture, &size)) return;
    // Centred on (50, 35) in the 80 x 60 box.
    const LONGLONG w = size.cx, h = size.cy;
    // Cross-multiplied to compare with 4:3 without fractions. A 1920 x 1080 picture is wider (4320
    // < 5760), so half is 1080 * 40 / 1920 = 22 and the rectangle (10, 13, 90, 57). A 160 x 120
    // picture is exactly 4:3, takes the other branch and fills the box.
    if (h * 4 < w * 3) {
        const int half = static_cast<int>(h * 40 / w);
        m_thumbRect.SetRect(10, 35 - half, 90, 35 + half);
        SetTallChapterThumbnail(FALSE);
    } else {
        const int half = static_cast<int>(w * 30 / h);
        m_thumbRect.SetRect(50 - half, 5, 50 + half, 65);
        SetTallChapterThumbnail(TRUE);
    }
    // A null dc drops the old copy, and Draw then fills the new rectangle with black.
    m_thumbnail.reset(pDC ? StretchPicture(pDC->GetSafeHdc(), picture, m_thumbRect.Width(), m_thumbRect.Height())
                          : nullptr);
}

void CChapterItem::SetText(UINT id, LPCWSTR text) {
    if (id == kChapterLabelName)
        m_name = text ? text : L"";
    else if (id == kChapterLabelTime)
        m_time = text ? text : L"";
}

const CString& CChapterItem::GetText(UINT id) const {
    static const CString kNone;
    return id == kChapterLabelName ? m_name : id == kChapterLabelTime ? m_time : kNone;
}

BOOL CChapterItem::SetState(int state) {
    if (m_nState == state) return FALSE;
    m_nState = state;
    return TRUE;
}

void CChapterItem::Draw(CDC* pDC, const RECT* slotRect) {
    if (!pDC || !pDC->GetSafeHdc() || !slotRect) return;
    const int x = slotRect->left, y = slotRect->top;
    CRect thumb = m_thumbRect;
    thumb.OffsetRect(x, y);
    if (m_thumbnail)
        BltBitmap(pDC->GetSafeHdc(), thumb.left, thumb.top, thumb.Width(), thumb.Height(), m_thumbnail.get(), 0, 0,
                  SRCCOPY);
    else
        pDC->FillSolidRect(&thumb, RGB(0, 0, 0));

    // The saved state puts the caller's font and colours back, so m_font does not stay selected in
    // a dc that may outlive it.
    const int saved = pDC->SaveDC();
    if (m_font.GetSafeHandle()) pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 255, 255));
    // A tall face (15 pixels and more) sits on the slot's bottom line instead of overflowing it;
    // the name decides, whichever label is shown.
    const int h = pDC->GetTextExtent(m_name.IsEmpty() ? CString(L" ") : m_name).cy;
    // A face 18 pixels high gets the lines from 66 to 84; a lower one gets the fixed band from 68
    // to 82.
    CRect label = h >= 15 ? CRect(5, 84 - h, 95, 84) : CRect(5, 68, 95, 82);
    label.OffsetRect(x, y);
    pDC->DrawText(m_nLabelMode == kChapterLabelTime ? m_time : m_name, &label,
                  DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    pDC->RestoreDC(saved);
}
