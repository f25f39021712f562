/*
 * Draws a header control's captions itself: a flat face, centred text, a sort arrow and, with a
 * recent enough common controls library, edge lines. SubclassHeader attaches to an existing header
 * and marks its items as owner-drawn, after which Windows asks for each caption through DrawItem.
 * SetSortColumn only stores the sort state and repaints; the sorting itself is not done here.
 */
#include "skin/GHeaderCtrl.h"

#include "core/SystemInfo.h"
#include "res/resource.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CGHeaderCtrl, CHeaderCtrl)

BEGIN_MESSAGE_MAP(CGHeaderCtrl, CHeaderCtrl)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {

// White is the triangles' transparent colour.
int AddArrow(CImageList& images, UINT id) {
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(id)) return -1;
    // The image list copies the bitmap, so the local one may go. A failed load or add gives -1,
    // which DrawItem takes as no arrow.
    return images.Add(&bitmap, RGB(255, 255, 255));
}

}  // namespace

// Column -1 matches no item, so no arrow shows until SetSortColumn names a column.
CGHeaderCtrl::CGHeaderCtrl() : m_nSortColumn(-1), m_bAscending(TRUE), m_nUpImage(-1), m_nDownImage(-1) {
    m_font.CreatePointFont(90, L"Segoe UI");
    if (m_arrows.Create(kArrowWidth, kArrowHeight, ILC_COLOR24 | ILC_MASK, 2, 0)) {
        m_nUpImage = AddArrow(m_arrows, IDB_SORT_UP);
        m_nDownImage = AddArrow(m_arrows, IDB_SORT_DOWN);
    }
}

CGHeaderCtrl::~CGHeaderCtrl() = default;

BOOL CGHeaderCtrl::SubclassHeader(HWND hHeader) {
    if (!SubclassWindow(hHeader)) return FALSE;
    const int count = GetItemCount();
    // Only items present now are marked, so the columns have to be in place before the call. The
    // format is read first to keep its other bits, such as the alignment.
    for (int i = 0; i < count; ++i) {
        HDITEMW item = {};
        item.mask = HDI_FORMAT;
        if (!GetItem(i, &item)) continue;
        item.fmt |= HDF_OWNERDRAW;
        SetItem(i, &item);
    }
    return TRUE;
}

void CGHeaderCtrl::SetSortColumn(int nColumn, BOOL bAscending) {
    m_nSortColumn = nColumn;
    m_bAscending = bAscending;
    if (m_hWnd) Invalidate(TRUE);
}

// Replaces the header's own cursor handling, so the sizing cursor does not appear over the
// dividers either.
BOOL CGHeaderCtrl::OnSetCursor(CWnd*, UINT, UINT) {
    ::SetCursor(::LoadCursorW(NULL, IDC_ARROW));
    return TRUE;
}

void CGHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct) return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC || !pDC->GetSafeHdc()) return;
    // Undone at the end, which takes the local font out of the DC before its destructor deletes
    // it.
    const int saved = pDC->SaveDC();

    // A pressed caption (exactly the selected state) moves by a pixel, as a pushed button does.
    CRect rect(lpDrawItemStruct->rcItem);
    // Offsetting the whole rectangle carries face, text, arrow and the vertical lines along.
    if (lpDrawItemStruct->itemState == ODS_SELECTED) rect.OffsetRect(1, 1);
    pDC->FillSolidRect(&rect, kFaceColour);

    LOGFONTW logFont = {};
    CFont font;
    if (m_font.GetSafeHandle() && m_font.GetLogFont(&logFont)) font.CreateFontIndirect(&logFont);
    if (font.GetSafeHandle()) pDC->SelectObject(&font);
    wchar_t text[255] = L"";
    HDITEMW item = {};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(std::size(text));
    const int index = static_cast<int>(lpDrawItemStruct->itemID);
    if (m_hWnd && GetItem(index, &item)) {
        // Guards DrawText, which reads up to the terminator; a caption is cut at 254 characters.
        text[std::size(text) - 1] = L'\0';
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        CRect textRect = rect;
        pDC->DrawText(text, -1, &textRect,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS);
        pDC->SetBkMode(oldMode);
    }

    if (index == m_nSortColumn) {
        const int image = m_bAscending ? m_nUpImage : m_nDownImage;
        if (image >= 0)
            ::ImageList_DrawEx(m_arrows, image, pDC->GetSafeHdc(), rect.right - kArrowInset,
                               rect.top + (rect.Height() - kArrowHeight) / 2, kArrowWidth, kArrowHeight, CLR_NONE,
                               CLR_DEFAULT, ILD_NORMAL);
    }

    DWORD version = 0;
    if (GetComCtl32Version(&version) && version >= 0x60000) {
        CPen highlight(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
        // Keeps the vertical lines short of the edges: a height of 24 gives 4, so they start at 4
        // and stop 4 above the bottom.
        const int margin = rect.Height() / 6;
        // The horizontal lines run from the header's own left edge, under every caption.
        CPen* previous = pDC->SelectObject(&highlight);
        pDC->MoveTo(rect.right - 1, margin);
        pDC->LineTo(rect.right - 1, rect.bottom - margin);
        pDC->MoveTo(0, rect.bottom - 2);
        pDC->LineTo(rect.right, rect.bottom - 2);
        pDC->SelectObject(&shadow);
        pDC->MoveTo(rect.right - 2, margin);
        pDC->LineTo(rect.right - 2, rect.bottom - margin);
        pDC->MoveTo(0, rect.bottom - 1);
        pDC->LineTo(rect.right, rect.bottom - 1);
        // Both pens are destroyed at the end of this block, before RestoreDC runs, so the old pen
        // has to go back here.
        pDC->SelectObject(previous);
    }

    pDC->RestoreDC(saved);
}
