/*
 * Keeps one grid tile's picture, texts and state, and paints them. SetThumbnail scales the
 * caller's picture once into a bitmap of the tile's own, at the place FitThumbnail works out, so
 * Draw just copies pixels on each repaint. Draw writes the first text as the caption and then lays
 * the thumbnail over the tile. A tile does not repaint itself: SetState reports whether anything
 * changed and leaves the repaint to its owner.
 */
#include "panels/menu/MenuTemplateItem.h"

#include "platform/base/Result.h"
#include "platform/base/Unique.h"
#include "skin/ControlFont.h"

#include <cstdlib>

namespace {

constexpr COLORREF kCaptionColour = RGB(0xFF, 0xFF, 0xFF);
// The caption box in tile coordinates: its bottom at 84 for a text of at least this height,
// else the fixed box.
constexpr int kTallCaption = 15;
// The top of 0 is a placeholder that Draw replaces once it knows the text height; the bottom and
// the sides are used as they stand.
const CRect kCaptionBoxTall(5, 0, 95, 84);
const CRect kCaptionBoxShort(5, 68, 95, 82);
// The picture fills at most 80 x 60 centred on (51, 36).
constexpr int kCentreX = 51;
constexpr int kCentreY = 36;

}  // namespace

IMPLEMENT_DYNAMIC(CMenuTemplateItem, CObject)

CMenuTemplateItem::CMenuTemplateItem() { CreateControlFont(m_font); }

CMenuTemplateItem::~CMenuTemplateItem() = default;

// Scales a picture to the full width or the full height of the 80 x 60 area and returns its place
// in the tile. The result is built from half sizes, so both sides come out even.
CRect CMenuTemplateItem::FitThumbnail(int width, int height) {
    if (width <= 0 || height <= 0) {
        width = 4;
        height = 3;
    }
    // 64-bit values keep the products below from overflowing for large pictures.
    const long long w = width, h = height;
    // Wider than 4:3: 80 pixels wide; else 60 high.
    if (h * 4 < w * 3) {
        // A 1920 x 1080 picture gives 1080 * 40 / 1920 = 22, so it lies from y 14 to 58 and is 80
        // x 44. At 2000 x 40 the half height is 0 and the rectangle is empty.
        const int half = static_cast<int>(h * 40 / w);
        return CRect(11, kCentreY - half, 91, kCentreY + half);
    }
    // A 600 x 800 picture gives 600 * 30 / 800 = 22, so it lies from x 29 to 73. Exactly 4:3 also
    // comes here and fills the whole 80 x 60.
    const int half = static_cast<int>(w * 30 / h);
    return CRect(kCentreX - half, 6, kCentreX + half, 66);
}

// The new bitmap is finished before any member changes, so a FALSE return leaves the tile's former
// picture and rectangle in place.
BOOL CMenuTemplateItem::SetThumbnail(CDC* pDC, HBITMAP picture) {
    if (!pDC || !pDC->GetSafeHdc()) return FALSE;
    BITMAP info = {};
    if (picture && (::GetObjectW(picture, sizeof(info), &info) != sizeof(info) || info.bmWidth <= 0 ||
                    info.bmHeight == 0))
        picture = nullptr;
    const int width = picture ? info.bmWidth : 4;
    // The sign is dropped so that the size passed to FitThumbnail and StretchBlt is positive.
    const int height = picture ? std::abs(info.bmHeight) : 3;
    const CRect place = FitThumbnail(width, height);
    if (place.IsRectEmpty()) {
        // A sliver thinner than a pixel: nothing to show.
        m_thumbnail.DeleteObject();
        m_thumbRect = place;
        return TRUE;
    }

    CBitmap fitted;
    if (!fitted.CreateCompatibleBitmap(pDC, place.Width(), place.Height())) return FALSE;
    rf::UniqueMemDC target(::CreateCompatibleDC(pDC->GetSafeHdc()));
    if (!target) return FALSE;
    {
        // The inner scope ends the selection into the DC before the bitmap is handed on: a bitmap
        // can be in just one DC at a time, and Draw selects it into another.
        rf::SelectedObject selectedFitted(target.get(), fitted);
        bool drawn = false;
        if (picture) {
            rf::UniqueMemDC source(::CreateCompatibleDC(pDC->GetSafeHdc()));
            // A picture that another DC holds cannot be selected: it shows black.
            const HGDIOBJ previous = source ? ::SelectObject(source.get(), picture) : nullptr;
            if (previous && previous != HGDI_ERROR) {
                ::SetStretchBltMode(target.get(), HALFTONE);
                ::SetBrushOrgEx(target.get(), 0, 0, nullptr);
                drawn = ::StretchBlt(target.get(), 0, 0, place.Width(), place.Height(), source.get(), 0, 0, width,
                                     height, SRCCOPY) != FALSE;
                // The caller's bitmap leaves the DC before the DC goes.
                ::SelectObject(source.get(), previous);
            }
        }
        // Covers no picture, a source DC that could not be made, a picture that could not be
        // selected and a failed stretch alike. Without the fill the new bitmap would show
        // undefined pixels.
        if (!drawn) {
            const RECT all = {0, 0, place.Width(), place.Height()};
            ::FillRect(target.get(), &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        }
    }
    m_thumbnail.Attach(fitted.Detach());
    m_thumbRect = place;
    return TRUE;
}

void CMenuTemplateItem::SetText(int index, LPCWSTR text) {
    if (index < 0 || index >= kTextCount) return;
    rf::CopyBounded(m_texts[index], kTextChars, text ? text : L"");
}

void CMenuTemplateItem::GetText(int index, LPWSTR buffer) const {
    if (!buffer || index < 0 || index >= kTextCount) return;
    rf::CopyBounded(buffer, kTextChars, m_texts[index]);
}

LPCWSTR CMenuTemplateItem::GetTextPtr(int index) const {
    return index >= 0 && index < kTextCount ? m_texts[index] : nullptr;
}

void CMenuTemplateItem::SetValue(UINT id, int value) {
    if (id == TEMPLATE_PROP_MODIFIABLE) m_nModifiable = value;
}

int CMenuTemplateItem::GetValue(UINT id) const { return id == TEMPLATE_PROP_MODIFIABLE ? m_nModifiable : 0; }

BOOL CMenuTemplateItem::SetState(int state) {
    // FALSE for an unchanged state lets the owner skip the repaint.
    if (m_nState == state) return FALSE;
    m_nState = state;
    return TRUE;
}

void CMenuTemplateItem::Draw(CDC* pDC, const RECT& tile) {
    if (!pDC || !pDC->GetSafeHdc()) return;
    const CPoint origin(tile.left, tile.top);
    // RestoreDC below takes the font, colour and background mode out again. m_font must not stay
    // selected in a DC that may outlive the tile.
    const int saved = pDC->SaveDC();
    if (m_font.GetSafeHandle()) pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kCaptionColour);
    const CString caption(m_texts[0]);
    // Measured after the font is selected, as the height depends on it. A height of 20 gives a box
    // from 64 to 84; a height of 14 takes the fixed box from 68 to 82.
    const int textHeight = pDC->GetTextExtent(caption).cy;
    CRect box = kCaptionBoxShort;
    if (textHeight >= kTallCaption) {
        box = kCaptionBoxTall;
        box.top = box.bottom - textHeight;
    }
    box.OffsetRect(origin);
    pDC->DrawText(caption, &box, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    pDC->RestoreDC(saved);

    // A tile without a picture, or with one too thin to show, ends with its caption.
    if (!m_thumbnail.GetSafeHandle()) return;
    rf::UniqueMemDC memory(::CreateCompatibleDC(pDC->GetSafeHdc()));
    if (!memory) return;
    rf::SelectedObject selected(memory.get(), m_thumbnail);
    ::BitBlt(pDC->GetSafeHdc(), origin.x + m_thumbRect.left, origin.y + m_thumbRect.top, m_thumbRect.Width(),
             m_thumbRect.Height(), memory.get(), 0, 0, SRCCOPY);
}
