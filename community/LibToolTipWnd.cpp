/*
 * Fills a layered tooltip from a skin layout. The constructor looks up the text lines and star
 * controls, styles them, loads the star images and shows an empty rating; the setters then write
 * straight into those controls and skip one the layout lacks. A rating goes through SetRating to
 * ShowStar, which swaps a star's image and records its state for GetStarState. A click on the link
 * arrives as a command and opens the address kept by SetLinkUrl.
 */
#include "community/LibToolTipWnd.h"

#include "core/WebAddress.h"
#include "core/UIFont.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/skinplan/Skinplan.h"
#include "res/resource.h"

IMPLEMENT_DYNAMIC(CLibToolTipWnd, CGLayerBaseWnd)

BEGIN_MESSAGE_MAP(CLibToolTipWnd, CGLayerBaseWnd)
    ON_COMMAND(IDC_QS_TOOLTIPS_LINK, OnOpenLink)
END_MESSAGE_MAP()

namespace {

const wchar_t kLayoutName[] = L"qsm_tooltips.xml";
// Loaded into m_starImages, which ShowStar indexes by StarState, so the order has to stay empty,
// half, full.
const wchar_t* const kStarImageTags[3] = {L"IDC_QS_TOOLTIPS_IMAGE_STAR_0", L"IDC_QS_TOOLTIPS_IMAGE_STAR_1",
                                          L"IDC_QS_TOOLTIPS_IMAGE_STAR_2"};

// The theme's texts on the tooltip's dark face. Black is the window's colour key, so the
// controls' default black text would not show at all.
constexpr COLORREF kTitleColour = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kLineColour = RGB(0x9A, 0xA1, 0xAC);
constexpr COLORREF kLinkColour = RGB(0x6F, 0xA0, 0xCA);
constexpr COLORREF kLinkHotColour = RGB(0xE6, 0xE8, 0xEB);
constexpr COLORREF kDisabledColour = RGB(0x74, 0x78, 0x81);

}  // namespace

CLibToolTipWnd::CLibToolTipWnd(CSkinplan* pParentLayout, CWnd* pOwner, UINT nID, const RECT* pRect,
                               BOOL bCreateCtrls, UINT nClassStyle, COLORREF crColorKey)
    : CGLayerBaseWnd(pParentLayout, kLayoutName, pOwner, nID, pRect, bCreateCtrls, nClassStyle, crColorKey) {
    if (!m_hWnd) return;
    m_pTitle = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_QS_TOOLTIPS_STATIC_TITLE));
    m_pType = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_QS_TOOLTIPS_STATIC_TYPE));
    m_pCount = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_QS_TOOLTIPS_STATIC_COUNT));

    // The lines use a font made from the shared one's description and held in m_font, because a
    // control does not own the font it is given. If no copy can be made, they keep the font they
    // have.
    LOGFONTW logFont = {};
    CFont* shared = GetSharedUIFont();
    if (shared && shared->GetLogFont(&logFont)) m_font.CreateFontIndirect(&logFont);
    CFont* font = m_font.GetSafeHandle() ? &m_font : nullptr;
    for (CGStatic* line : {m_pTitle, m_pType, m_pCount}) {
        if (!line) continue;
        if (font) line->SetFont(font, TRUE);
        const COLORREF colour = line == m_pTitle ? kTitleColour : kLineColour;
        line->SetTextColor(colour, colour, colour, kDisabledColour);
    }
    if (m_pTitle) m_pTitle->EnableEndEllipsis(TRUE);
    if (m_pType) m_pType->EnableEndEllipsis(TRUE);
    if (CGStatic* link = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_QS_TOOLTIPS_LINK))) {
        link->SetTextColor(kLinkColour, kLinkHotColour, kLinkHotColour, kDisabledColour);
        link->ShowHanderCursor(TRUE);
    }

    // Relies on the five star control ids being consecutive.
    for (int i = 0; i < kStarCount; ++i)
        m_pStars[i] = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_QS_TOOLTIPS_STATIC_STAR_1 + i));
    if (CSkinplan* layout = GetLayout())
        for (int i = 0; i < 3; ++i)
            if (FAILED(layout->LoadImageTag(kStarImageTags[i], m_starImages[i]))) m_starImages[i] = nullptr;
    // Has to follow both loops, since ShowStar skips a star whose control or image is missing.
    SetRating(0.0f);
}

CLibToolTipWnd::~CLibToolTipWnd() = default;

void CLibToolTipWnd::SetTitle(const CString& title) {
    if (m_pTitle) m_pTitle->SetWindowText(title);
}

void CLibToolTipWnd::SetTypeText(const CString& text) {
    if (m_pType) m_pType->SetWindowText(text);
}

void CLibToolTipWnd::SetLinkUrl(const CString& url) { m_strLinkUrl = url; }

void CLibToolTipWnd::SetDownloadCount(int n) {
    if (n == m_nLastCount) return;
    CString text;
    text.Format(L"%d", n);
    if (m_pCount) m_pCount->SetWindowText(text);
    m_nLastCount = n;
}

void CLibToolTipWnd::SetRating(float rating) {
    // Also refuses NaN.
    if (!(rating >= 0.0f && rating <= 5.0f)) return;
    // For 3.5, whole is 3 and rounded is 4: stars 0 to 2 are full, star 3 is half and star 4
    // empty. For 3.4 both are 3, so stars 3 and 4 are empty. At 5.0 both are 5, so neither later
    // step touches a star.
    const int whole = static_cast<int>(rating);
    const int rounded = static_cast<int>(rating + 0.5f);
    for (int i = 0; i < whole; ++i) ShowStar(i, kStarFull);
    if (rounded > whole) ShowStar(whole, kStarHalf);
    for (int i = rounded; i < kStarCount; ++i) ShowStar(i, kStarEmpty);
    m_fRating = rating;
}

void CLibToolTipWnd::SetKindCaption(int kind) {
    CString text;
    switch (kind) {
    case 0: text = L"Title Templates"; break;
    case 1: text.LoadString(IDS_PIPTYPE_3); break;
    case 2: text.LoadString(IDS_PIPTYPE_1); break;
    case 3: text.LoadString(IDS_PIPTYPE_2); break;
    case 4: text.LoadString(IDS_TEMPLATE_KIND_PARTICLE); break;
    // The text stays empty, which clears the type of the template shown before.
    default: break;
    }
    SetTypeText(text);
}

CLibToolTipWnd::StarState CLibToolTipWnd::GetStarState(int star) const {
    if (star < 0 || star >= kStarCount) return kStarNone;
    return m_starStates[star];
}

void CLibToolTipWnd::ShowStar(int star, StarState state) {
    // A star that cannot be drawn also keeps its recorded state, so GetStarState reports only
    // images really set.
    if (star < 0 || star >= kStarCount || !m_pStars[star] || !m_starImages[state]) return;
    m_pStars[star]->SetBkImage(m_starImages[state]);
    m_starStates[star] = state;
}

void CLibToolTipWnd::OnOpenLink() {
    if (m_strLinkUrl.IsEmpty()) return;
    // Only a web page: the link comes from the service's reply.
    OpenWebAddress(m_hWnd, m_strLinkUrl);
}
