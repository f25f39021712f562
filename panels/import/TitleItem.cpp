/*
 * Draws one title of a scrolling list and turns mouse input on it into window messages. Constants
 * hold the layout relative to the item; Place shifts the hit areas to list coordinates, so drawing
 * and hit testing agree as long as Place has run with the current top. A press is remembered in
 * m_nPressedPart, moves while it is held change only that part's look, and the release decides
 * which message goes to the list or to the list's parent. The BOOL results of the mouse handlers
 * ask the caller for a repaint, as nothing here invalidates a window.
 */
#include "panels/import/TitleItem.h"

#include "core/LangStringTable.h"
#include "panels/import/TitleListMessages.h"
#include "panels/import/TitleListParts.h"
#include "panels/import/TitleScroll.h"
#include "platform/base/Result.h"
#include "skin/BitmapUtils.h"
#include "skin/ControlFont.h"
#include "core/UIFont.h"

#include <algorithm>
#include <utility>

IMPLEMENT_DYNAMIC(CTitleItem, CObject)

namespace {

// Relative to the item's top-left corner.
const RECT kPlayRect = {140, 76, 182, 102};
const RECT kDeleteRect = {432, 10, 474, 36};
const RECT kEditRect = {432, 43, 474, 69};
const RECT kChapterRect = {432, 76, 474, 102};
const RECT kIndexRect = {143, 10, 420, 32};
const RECT kNameRect = {143, 32, 420, 54};
const RECT kLengthRect = {143, 54, 420, 76};
// The caption link is right-aligned to this edge, the same as that of the text rows; its left side
// depends on the measured text.
constexpr int kLinkRight = 420;
constexpr int kLinkTop = 80;
constexpr int kIconSize = 22;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kDropMark = RGB(211, 138, 46);

// User texts (title names) may hold '&': shown as typed, never as a mnemonic.
constexpr UINT kTextFormat = DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;

// Takes the constant layout and returns a shifted copy, so repeated placing never accumulates
// offsets.
CRect Moved(const RECT& rect, int top) {
    CRect moved = rect;
    moved.OffsetRect(0, top);
    return moved;
}

}  // namespace

// The buttons start hidden and stay so until SetFlag(kItemFlagButtons) shows them; the caption
// link depends on that too.
CTitleItem::CTitleItem(CTitleScroll* owner) : m_pOwner(owner) {
    for (CNoButton* button : {&m_play, &m_delete, &m_edit, &m_chapter}) button->SetVisible(FALSE);
    m_play.SetRect(kPlayRect);
    m_delete.SetRect(kDeleteRect);
    m_edit.SetRect(kEditRect);
    m_chapter.SetRect(kChapterRect);
}

CTitleItem::~CTitleItem() = default;

BOOL CTitleItem::Init(HBITMAP thumbnail) {
    BOOL exists = FALSE;
    const CString folder = GetTitleListSkinFolder(&exists);
    if (!exists) return FALSE;

    // Tenths of a point, the unit both font calls below take: 90 is 9 points.
    int tenths = 90;
    WCHAR face[kUIFontFaceChars];
    GetControlFontSetting(&tenths, face, kUIFontFaceChars);
    // A CFont must be empty before a new font is created in it, so a repeated Init drops the old
    // ones first.
    m_linkFont.DeleteObject();
    m_textFont.DeleteObject();
    LOGFONTW link = {};
    link.lfHeight = tenths;
    link.lfWeight = FW_NORMAL;
    link.lfUnderline = TRUE;
    link.lfCharSet = DEFAULT_CHARSET;
    rf::CopyBounded(link.lfFaceName, LF_FACESIZE, face);
    m_linkFont.CreatePointFontIndirect(&link);
    m_textFont.CreatePointFont(tenths, face);

    SetThumbnail(thumbnail);

    m_play.LoadImage(folder + L"ImportTitle\\btn_clipplay.png");
    m_delete.LoadImage(folder + L"ImportTitle\\btn_del.png");
    m_edit.LoadImage(folder + L"ImportTitle\\btn_edit.png");
    m_chapter.LoadImage(folder + L"ImportTitle\\btn_chapter.png");
    return TRUE;
}

void CTitleItem::SetIcon(LPCWSTR path) {
    // Once an icon is loaded, later calls leave the path alone as well, so IsSlideShow keeps
    // matching the picture shown. After a failed load the next call may try again.
    if (m_icon.IsLoaded()) return;
    m_iconPath = path ? path : L"";
    m_icon.Load(m_iconPath);
}

// The kind of title is read from the icon path alone, with a case-sensitive search. SetIcon
// therefore has to come before SetFlag(kItemFlagButtons), which asks for the kind.
BOOL CTitleItem::IsSlideShow() const { return m_iconPath.Find(L"ImportTitle\\icon_photo.png") >= 0; }

void CTitleItem::SetText(UINT id, LPCWSTR text) {
    const CString value = text ? text : L"";
    switch (id) {
    case kItemTextIndex: m_index = value; break;
    case kItemTextName: m_name = value; break;
    case kItemTextLength: m_length = value; break;
    // A new caption is measured again at the next draw.
    case kItemTextShowCaption:
        m_showCaption = value;
        // An empty rectangle is the sign for Draw to measure the caption; without this reset the
        // new text would keep the old text's width.
        m_showCaptionRect.SetRect(kLinkRight, kLinkTop, kLinkRight, kLinkTop);
        break;
    case kItemTextHideCaption:
        m_hideCaption = value;
        m_hideCaptionRect.SetRect(kLinkRight, kLinkTop, kLinkRight, kLinkTop);
        break;
    default: break;
    }
}

const CString& CTitleItem::GetText(UINT id) const {
    // Static, because the function returns a reference that must outlive the call.
    static const CString kNone;
    switch (id) {
    case kItemTextIndex: return m_index;
    case kItemTextName: return m_name;
    case kItemTextLength: return m_length;
    case kItemTextShowCaption: return m_showCaption;
    case kItemTextHideCaption: return m_hideCaption;
    default: return kNone;
    }
}

void CTitleItem::SetFlag(UINT id, int value) {
    switch (id) {
    case kItemTextShowCaption: m_bShowCaption = TRUE; break;
    case kItemTextHideCaption: m_bShowCaption = FALSE; break;
    case kItemFlagButtons:
        m_play.SetVisible(value != 0);
        m_delete.SetVisible(value != 0);
        m_edit.SetVisible(value != 0);
        // The kind is checked only at this moment; setting a slide show icon later does not hide a
        // button that is already visible.
        m_chapter.SetVisible(value != 0 && !IsSlideShow());
        break;
    default: break;
    }
}

void CTitleItem::SetThumbnail(HBITMAP thumbnail) {
    SIZE size;
    // Leaves before the old copy is dropped, so a bad bitmap keeps the present thumbnail.
    if (!GetPictureSize(thumbnail, &size)) return;
    m_thumbnail.reset();
    // Centred on (70, 55) in the 120 x 90 box: wider than 4:3 fills the width, else the height.
    const LONGLONG w = size.cx, h = size.cy;
    CRect fitted;
    // Compares h/w with 3/4 without fractions. 1920 x 1080: 4320 < 5760, half = 1080 * 60 / 1920 =
    // 33, giving (10, 22, 130, 88). 480 x 640: 2560 is not below 1440, half = 480 * 45 / 640 = 33,
    // giving (37, 10, 103, 100).
    if (h * 4 < w * 3) {
        const int half = static_cast<int>(h * 60 / w);
        fitted.SetRect(10, 55 - half, 130, 55 + half);
    } else {
        const int half = static_cast<int>(w * 45 / h);
        fitted.SetRect(70 - half, 10, 70 + half, 100);
    }
    // Kept even if no scaled copy can be made below; Draw then fills this rectangle with black.
    m_thumbRect = fitted;
    const HWND list = OwnerWindow();
    rf::WindowDC dc(list);
    if (dc) m_thumbnail.reset(StretchPicture(dc.get(), thumbnail, fitted.Width(), fitted.Height()));
}

void CTitleItem::Place(int top) {
    m_play.SetRect(Moved(kPlayRect, top));
    m_delete.SetRect(Moved(kDeleteRect, top));
    m_edit.SetRect(Moved(kEditRect, top));
    m_chapter.SetRect(Moved(kChapterRect, top));
    m_nameRect = Moved(kNameRect, top);
    // The caption keeps its measured size; it is hit only once it has been drawn.
    if (!m_showCaptionDrawn.IsRectNull()) m_showCaptionDrawn = Moved(m_showCaptionRect, top);
    // A drawn rectangle has its right edge at 420, so it never looks null again. After SetText the
    // measured size is empty, and the link cannot be hit until Draw has measured the new caption.
    if (!m_hideCaptionDrawn.IsRectNull()) m_hideCaptionDrawn = Moved(m_hideCaptionRect, top);
}

void CTitleItem::Draw(CDC* pDC, const RECT* itemRect) {
    if (!pDC || !pDC->GetSafeHdc() || !itemRect) return;
    const HDC dc = pDC->GetSafeHdc();
    const int top = itemRect->top;
    Place(top);

    // The list keeps the content frames, composed over its background, for all its items.
    const CSize frames = m_pOwner ? m_pOwner->GetContentFrameSize() : CSize();
    // The frames lie side by side, one per frame state: state 2 needs a strip of 3 * 484 = 1452
    // pixels. Without an owner the width is 0, so the test fails and m_pOwner is not dereferenced.
    if (frames.cx >= (m_nFrameState + 1) * kTitleItemWidth)
        BltBitmap(dc, 2, top, kTitleItemWidth, std::min<int>(kTitleItemHeight, frames.cy), m_pOwner->GetContentFrames(),
                  m_nFrameState * kTitleItemWidth, 0, SRCCOPY);
    // The mark takes the item's bottom pixel row, top + 111, since a dragged title is dropped
    // after an item.
    if (m_bDropMark) pDC->FillSolidRect(2, top + kTitleItemHeight - 1, kTitleItemWidth, 1, kDropMark);

    const CRect thumb = Moved(m_thumbRect, top);
    if (m_thumbnail) {
        BltBitmap(dc, thumb.left, thumb.top, thumb.Width(), thumb.Height(), m_thumbnail.get(), 0, 0, SRCCOPY);
        // The icon sits in the bottom right corner of the fitted picture, not of the box: for (10,
        // 10, 130, 100) it starts at (108, 78) relative to the item.
        m_icon.Draw(dc, thumb.right - kIconSize, thumb.bottom - kIconSize, kIconSize, kIconSize, 0, 0, kIconSize,
                    kIconSize);
    } else {
        pDC->FillSolidRect(&thumb, RGB(0, 0, 0));
    }

    // Restoring the DC at the end also deselects the item's fonts, which must not be selected
    // anywhere when they are deleted.
    const int saved = pDC->SaveDC();
    if (m_textFont.GetSafeHandle()) pDC->SelectObject(&m_textFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kWhite);
    CRect index = Moved(kIndexRect, top), length = Moved(kLengthRect, top);
    pDC->DrawText(m_index, &index, kTextFormat);
    // DrawText does not alter the rectangle without DT_CALCRECT, so the member can be passed and
    // remains the hit area for renaming.
    pDC->DrawText(m_name, &m_nameRect, kTextFormat);
    pDC->DrawText(m_length, &length, kTextFormat);

    for (CNoButton* button : {&m_play, &m_delete, &m_edit, &m_chapter}) button->Draw(pDC);

    if (m_play.IsVisible()) {
        // Has to be selected before the measuring below, because GetTextExtent uses the DC's
        // current font.
        if (m_linkFont.GetSafeHandle()) pDC->SelectObject(&m_linkFont);
        // Sized from the text the first time it is shown.
        for (auto [rect, text] : {std::pair<CRect*, const CString*>{&m_showCaptionRect, &m_showCaption},
                                  std::pair<CRect*, const CString*>{&m_hideCaptionRect, &m_hideCaption}}) {
            // Both captions are measured, not just the visible one. A text of 95 x 15 pixels gives
            // (325, 80, 420, 95); an empty text stays empty and is measured again at each draw.
            if (!rect->IsRectEmpty()) continue;
            const CSize extent = pDC->GetTextExtent(*text);
            rect->left = kLinkRight - extent.cx;
            rect->bottom = kLinkTop + extent.cy;
        }
        // Yellow marks hover only; a pressed link (state 2) is white like an idle one.
        pDC->SetTextColor(m_nLinkState == 1 ? kYellow : kWhite);
        CRect& drawn = m_bShowCaption ? m_showCaptionDrawn : m_hideCaptionDrawn;
        drawn = Moved(m_bShowCaption ? m_showCaptionRect : m_hideCaptionRect, top);
        CRect text = drawn;
        pDC->DrawText(m_bShowCaption ? m_showCaption : m_hideCaption, &text, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    }
    pDC->RestoreDC(saved);
}

CRect CTitleItem::LinkRect() const { return m_bShowCaption ? m_showCaptionDrawn : m_hideCaptionDrawn; }

// The drawn rectangle survives hiding the buttons, so the position alone would still hit an
// invisible link.
BOOL CTitleItem::OverLink(POINT point) const {
    // The link is drawn only with the buttons.
    return m_play.IsVisible() && LinkRect().PtInRect(point);
}

// Null for the link, the name, the item itself and 0, which lets OnMouseMove use it to ask whether
// a button is pressed.
CNoButton* CTitleItem::GetButton(UINT part) {
    switch (part) {
    case kItemPartPlay: return &m_play;
    case kItemPartDelete: return &m_delete;
    case kItemPartEdit: return &m_edit;
    case kItemPartChapter: return &m_chapter;
    default: return nullptr;
    }
}

BOOL CTitleItem::OnMouseMove(UINT, POINT point) {
    m_tooltip.Empty();
    m_nHoverPart = 0;
    // While a button is held it alone reacts, popping up when the pointer leaves it and down again
    // on return; no other part shows hover.
    if (CNoButton* pressed = GetButton(m_nPressedPart)) return pressed->SetState(pressed->HitTest(point) ? 2 : 0);
    if (m_nPressedPart == kItemPartLink) return SetPartState(kItemPartLink, OverLink(point) ? 2 : 0);
    // A press on the name or the frame has no look that follows the pointer.
    if (m_nPressedPart != 0) return FALSE;

    static const struct {
        UINT part;
        LPCWSTR tip;
    } kButtons[] = {{kItemPartPlay, L"IDS_TOOLTIP_NAV_PLAY"},
                    {kItemPartDelete, L"IDS_TOOLTIP_DEL"},
                    {kItemPartEdit, L"IDS_TOOLTIP_EDIT"},
                    {kItemPartChapter, L"IDS_TOOLTIP_SETCHAPTER"}};
    BOOL changed = FALSE;
    for (const auto& b : kButtons) {
        CNoButton* button = GetButton(b.part);
        const BOOL over = button->HitTest(point);
        // With |= the call is made whatever was found before, so the button just left also returns
        // to 0.
        changed |= button->SetState(over ? 1 : 0);
        if (over) m_tooltip = LangText(b.tip);
    }
    if (OverLink(point)) {
        changed |= SetPartState(kItemPartLink, 1);
        m_nHoverPart = kItemPartLink;
    } else {
        changed |= SetPartState(kItemPartLink, 0);
    }
    // The frame is lit wherever the pointer is on the item, also over a button or the link.
    changed |= SetPartState(kTitlePartItem, 1);
    return changed;
}

// Parts are tried in the order buttons, link, name, and what is left counts as the item itself.
BOOL CTitleItem::OnLButtonDown(UINT, POINT point) {
    m_nPressedPart = 0;
    for (UINT part : {kItemPartPlay, kItemPartDelete, kItemPartEdit, kItemPartChapter}) {
        CNoButton* button = GetButton(part);
        if (!button->HitTest(point)) continue;
        // A disabled button swallows the press: m_nPressedPart stays 0, so releasing on it sends
        // nothing.
        if (!button->IsEnabled()) return FALSE;
        m_nPressedPart = part;
        return button->SetState(2);
    }
    if (OverLink(point)) {
        m_nPressedPart = kItemPartLink;
        return SetPartState(kItemPartLink, 2);
    }
    if (m_nameRect.PtInRect(point)) {
        m_nPressedPart = kItemPartName;
        return FALSE;
    }
    m_nPressedPart = kTitlePartItem;
    return SetPartState(kTitlePartItem, 2);
}

BOOL CTitleItem::OnLButtonUp(int index, POINT point) {
    // Copied and cleared up front, since the members may be gone once a message has been sent.
    const UINT pressed = m_nPressedPart;
    m_nPressedPart = 0;
    const WPARAM which = static_cast<WPARAM>(index);
    // Each notification goes out last: the list may delete this item inside the call.
    static const struct {
        UINT part;
        int state;
        UINT message;
        bool toOwner;
    } kButtons[] = {{kItemPartPlay, 0, WM_TITLE_PLAY, false},
                    {kItemPartDelete, 1, WM_TITLE_DELETE, true},
                    {kItemPartEdit, 1, WM_TITLE_EDIT, false},
                    {kItemPartChapter, 1, WM_TITLE_SETCHAPTER, false}};
    // The state column is the look after the release: play returns to normal (0), the others to
    // hover (1). The message follows only if the press began on the same button.
    for (const auto& b : kButtons) {
        CNoButton* button = GetButton(b.part);
        if (!button->HitTest(point)) continue;
        const BOOL changed = button->SetState(b.state);
        if (pressed == b.part) {
            if (b.part == kItemPartPlay) {
                // A local is enough for the pointer in lParam, because SendMessage returns only
                // after the page has handled it.
                POINT size = {m_thumbRect.Width(), m_thumbRect.Height()};
                ::SendMessageW(PageWindow(), b.message, which, reinterpret_cast<LPARAM>(&size));
            } else {
                ::SendMessageW(b.toOwner ? OwnerWindow() : PageWindow(), b.message, which, 0);
            }
        }
        return changed;
    }
    if (OverLink(point)) {
        const BOOL changed = SetPartState(kItemPartLink, 1);
        // A slide show's link goes to the page, a video's to the list, which toggles its chapter
        // strip.
        if (pressed == kItemPartLink)
            ::SendMessageW(IsSlideShow() ? PageWindow() : OwnerWindow(), WM_TITLE_CHAPTERS, which, 0);
        return changed;
    }
    if (m_nameRect.PtInRect(point)) {
        if (pressed == kItemPartName) {
            // The name travels in a stack copy, so the pointer stays valid even if the handler
            // changes or deletes this item.
            WCHAR name[MAX_PATH];
            rf::CopyBounded(name, MAX_PATH, m_name);
            ::SendMessageW(OwnerWindow(), WM_TITLE_RENAME, reinterpret_cast<WPARAM>(name), 0);
        }
        return FALSE;
    }
    // The pressed part is not checked here: a release outside the buttons, link and name selects
    // the title wherever the press began.
    const BOOL changed = SetPartState(kTitlePartItem, 1);
    ::SendMessageW(PageWindow(), WM_TITLE_SELECT, which, 0);
    return changed;
}

BOOL CTitleItem::ClearHover() {
    BOOL changed = SetPartState(kTitlePartItem, 0);
    // Hover states only; a pressed part keeps its look until its release.
    for (UINT part : {kItemPartPlay, kItemPartDelete, kItemPartEdit, kItemPartChapter})
        if (part != m_nPressedPart) changed |= GetButton(part)->SetState(0);
    // Like the buttons above, a link being pressed is left alone; the frame is reset in any case.
    if (m_nPressedPart != kItemPartLink) changed |= SetPartState(kItemPartLink, 0);
    m_nHoverPart = 0;
    return changed;
}

void CTitleItem::SetCursor() const {
    ::SetCursor(::LoadCursorW(nullptr, m_nHoverPart == kItemPartLink ? IDC_HAND : IDC_ARROW));
}

BOOL CTitleItem::SetPartState(UINT part, int state) {
    int* target = part == kTitlePartItem ? &m_nFrameState : part == kItemPartLink ? &m_nLinkState : nullptr;
    // An unchanged state reports FALSE, which spares the list a repaint on every mouse move.
    if (!target || *target == state) return FALSE;
    *target = state;
    return TRUE;
}

HWND CTitleItem::OwnerWindow() const { return m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr; }

HWND CTitleItem::PageWindow() const {
    const HWND owner = OwnerWindow();
    return owner ? ::GetParent(owner) : nullptr;
}
