/*
 * Gives each list entry its own font at construction and paints its text in it, putting a fill
 * behind a selected entry and leaving the caller's device context as found.
 */
#include "audio/BgmItem.h"

#include "core/UIFont.h"

IMPLEMENT_DYNAMIC(CBgmItem, CObject)

CBgmItem::CBgmItem(CBgmScroll* pOwner) : m_pOwner(pOwner) {
    UINT size = 90;
    WCHAR face[kUIFontFaceChars] = L"Segoe UI";
    GetUIFontSetting(&size, face);  // leaves the defaults without a setting
    // CreatePointFont counts in tenths of a point, so 90 means 9 points.
    m_font.CreatePointFont(static_cast<int>(size), face);
}

CBgmItem::~CBgmItem() = default;

void CBgmItem::SetText(LPCWSTR text) {
    if (m_strText.IsEmpty() && text) m_strText = text;
}

void CBgmItem::Draw(CDC* pDC, const CRect& row, BOOL listEnabled) {
    if (!pDC || !pDC->GetSafeHdc()) return;
    const int saved = pDC->SaveDC();
    if (m_font.GetSafeHandle()) pDC->SelectObject(&m_font);
    if (m_bSelected) {
        TEXTMETRICW metrics = {};
        pDC->GetTextMetrics(&metrics);
        pDC->FillSolidRect(row.left, row.top, row.Width(), metrics.tmHeight + 4, kSelectedFill);
    }
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(listEnabled || m_bSelected ? kTextColour : kDisabledTextColour);
    CRect text = row;
    text.DeflateRect(kTextInset, kTextInset, 0, 0);
    pDC->DrawText(m_strText, &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    // Also deselects m_font, so the item can be destroyed while the context lives on.
    pDC->RestoreDC(saved);
}
