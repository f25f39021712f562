/*
 * Turns the control tags of a laid-out view into child windows and keeps those windows in step
 * with the layout. CreateCtrl walks the view's children, looks up each name's id and hands the tag
 * to Make, which picks the control class by kind and feeds it the tag's attributes and images.
 * Each success is recorded in m_made with the tag's raw pointer and the rectangle used, so the
 * tags must live as long as the entries. MoveCtrl compares those rectangles, and the remembered
 * background handle and stamp, with what the layout now holds. DestroyCtrl empties the list, and
 * CreateCtrl runs it before building anew.
 */
#include "platform/gadgetry/Gadgetry.h"

#include "platform/gadgetry/Painting.h"

#include <algorithm>
#include <unordered_map>

namespace {

// CtrlTag::kind: the sub-view list a control is kept in.
enum CtrlKind : int {
    // These numbers are compared with tag->kind, so changing one changes which control class a tag
    // gets.
    kButton = 1,
    kRadioButton = 2,
    kEdit = 3,
    kScrollBar = 4,
    kComboBox = 5,
    kSelectSlider = 6,
    kStatic = 7,
    kSpinTimeEdit = 8,
    kRichScrollEdit = 9,
    kPicture = 10,
};

// The frame count of a button strip whose tag gives no positive count.
constexpr int kButtonFrames = 4;

// Must list the same kinds as the switch in Make. A kind missing here is skipped silently, while
// one listed here without a case there makes CreateCtrl return S_FALSE.
bool MakesWindow(int kind) {
    switch (kind) {
    case kButton: case kRadioButton: case kEdit: case kScrollBar: case kComboBox: case kSelectSlider: case kStatic:
    case kSpinTimeEdit: case kRichScrollEdit: case kPicture:
        return true;
    default:
        return false;   // areas (the page's own windows go there) and classes of other pages
    }
}

// Whatever is not one of these words counts as false, including the empty string that Attribute
// returns for a missing value.
bool IsTrue(const CString& value) {
    return value == L"1" || value.CompareNoCase(L"true") == 0 || value.CompareNoCase(L"yes") == 0;
}

// Images named by a layout stay inside the skin folder: the layout library refuses ".." itself,
// but would take a full path as it stands.
bool IsSkinRelative(const CString& path) {
    // The colon test refuses drive paths such as C:\a.bmp; the two leading-character tests refuse
    // rooted and UNC paths.
    return !path.IsEmpty() && path.Find(L':') < 0 && path[0] != L'\\' && path[0] != L'/';
}

// Sizes in pixels; arrow is a single frame, not the whole strip.
struct ScrollParts {
    SIZE arrow;
    SIZE thumbArea;
    SIZE track;
};

// Only the up arrow is measured, and its size stands for both arrows. The strips hold four frames
// side by side, hence the division by 4. For example, a vertical bar of 16 x 200 with 64 x 16
// arrow and thumb strips gets a 16 x 16 arrow, a length of 200 - 2 * 16 = 168, and a thumb area
// and track of 16 x 168 each.
ScrollParts PartsOf(const ScrollBarTag& bar) {
    const SIZE up = rf::gadgetry::BitmapSize(bar.images[kScrollUp].bitmap.get());
    const SIZE thumb = rf::gadgetry::BitmapSize(bar.images[kScrollThumb].bitmap.get());
    const RECT& r = bar.placement.rect;
    const SIZE arrow = {up.cx / 4, up.cy};
    ScrollParts parts;
    parts.arrow = arrow;
    if (bar.vertical) {
        // A bar shorter than its two arrows would give a negative length: 20 high with 16-pixel
        // arrows is -12, which becomes 0.
        const LONG length = std::max<LONG>(0, (r.bottom - r.top) - 2 * arrow.cy);
        parts.thumbArea = {thumb.cx / 4, length};
        parts.track = {r.right - r.left, length};
    } else {
        const LONG length = std::max<LONG>(0, (r.right - r.left) - 2 * arrow.cx);
        parts.thumbArea = {length, thumb.cy};
        parts.track = {length, r.bottom - r.top};
    }
    return parts;
}

}  // namespace

// The results depend on the current placement, so this has to run again whenever the layout
// changes the bar's rectangle, as MoveCtrl does.
void FillScrollBarParts(ScrollBarTag* bar) {
    if (!bar) return;
    const ScrollParts parts = PartsOf(*bar);
    bar->partRects[0] = {0, 0, parts.arrow.cx, parts.arrow.cy};
    bar->partRects[1] = {0, 0, parts.thumbArea.cx, parts.thumbArea.cy};
    bar->partRects[2] = {0, 0, parts.track.cx, parts.track.cy};
}

CGadgetry::CGadgetry(CWnd* owner, LPCWSTR skinFolder, CSkinplan* layout, ViewTag* parentView)
    : m_owner(owner), m_skinFolder(skinFolder ? skinFolder : L""), m_layout(layout), m_parentView(parentView) {}

// DestroyCtrl reads m_owner, so the owner object must still exist here.
CGadgetry::~CGadgetry() { DestroyCtrl(); }

// An index out of range gives null. The pointer stays the factory's and dies with the next
// DestroyCtrl or successful start of CreateCtrl.
CWnd* CGadgetry::GetCtrl(int index) const {
    return index >= 0 && index < GetCtrlCount() ? m_made[index].window.get() : nullptr;
}

// A failed lookup, a missing attribute and a blank one all come back as an empty string, so
// callers cannot tell them apart.
CString CGadgetry::Attribute(const CtrlTag* tag, LPCWSTR name) const {
    LPCWSTR value = nullptr;
    if (FAILED(m_layout->GetTagAttribute(tag, name, &value)) || !value) return CString();
    CString text(value);
    text.Trim();
    return text;
}

BOOL CGadgetry::Flag(const CtrlTag* tag, LPCWSTR name) const { return IsTrue(Attribute(tag, name)); }

// Other values of "align", or none, leave the alignment bits 0, which is SS_LEFT.
DWORD CGadgetry::StaticAlignment(const CtrlTag* tag) const {
    const CString align = Attribute(tag, L"align");
    DWORD style = align.CompareNoCase(L"center") == 0 ? SS_CENTER : align.CompareNoCase(L"right") == 0 ? SS_RIGHT : 0;
    if (Flag(tag, L"vcenter")) style |= SS_CENTERIMAGE;
    return style;
}

// An image tag's bitmap stays the layout's; a file decoded here belongs to the control.
rf::MaybeOwnedBitmap CGadgetry::LoadImage(const CtrlTag* tag, LPCWSTR attribute, LPCWSTR fallback) const {
    // The fallback replaces only an empty attribute; an image that is named but fails to load
    // gives a null bitmap instead. The second member of the result says whether the holder must
    // delete the bitmap.
    CString value = Attribute(tag, attribute);
    if (value.IsEmpty() && fallback) value = fallback;
    HBITMAP bitmap = nullptr;
    if (value.IsEmpty()) return {};
    if (value[0] == L'@') return {SUCCEEDED(m_layout->LoadImageTag(value, bitmap)) ? bitmap : nullptr, false};
    if (!IsSkinRelative(value) || FAILED(m_layout->LoadImageW(value, bitmap, 0))) return {};
    return {bitmap, true};
}

// Builds one control and returns null if its window cannot be created, in which case the half-made
// object is freed on return. Fonts are set before Create and the parent background after it.
std::unique_ptr<CWnd> CGadgetry::Make(CtrlTag* tag, UINT id, BOOL shown, const LOGFONTW& font, HBITMAP background) {
    const CRect rect(tag->placement.rect);
    // WS_CLIPSIBLINGS keeps controls that overlap from painting over one another.
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (shown ? WS_VISIBLE : 0) | (tag->enabled ? 0 : WS_DISABLED);
    const CString text = Attribute(tag, L"text");
    switch (tag->kind) {
    case kButton:
    case kRadioButton: {
        std::unique_ptr<CGButtonBase> button;
        if (tag->kind == kButton) button = std::make_unique<CGButton>();
        else button = std::make_unique<CGRadioButton>();
        button->SetStrip(LoadImage(tag, L"image"), tag->frames > 0 ? tag->frames : kButtonFrames);
        button->SetGroupName(Attribute(tag, L"group"));
        button->SetLogFont(font, FALSE);
        if (!button->Create(text, style, rect, m_owner, id)) return nullptr;
        button->SetParentBackground(background);
        return button;
    }
    case kEdit: {
        auto edit = std::make_unique<CGEdit>();
        edit->SetLogFont(font, FALSE);
        const DWORD editStyle = style | ES_AUTOHSCROLL | (Flag(tag, L"readonly") ? ES_READONLY : 0) |
                                (Flag(tag, L"password") ? ES_PASSWORD : 0);
        if (!edit->Create(editStyle, rect, m_owner, id, text)) return nullptr;
        edit->SetParentBackground(background);
        return edit;
    }
    case kScrollBar: {
        // The cast is unchecked: a tag of this kind must really be a ScrollBarTag.
        auto* bar = static_cast<ScrollBarTag*>(tag);
        auto window = std::make_unique<CGScrollBar>();
        if (!window->Create(m_owner, L"", style, id)) return nullptr;
        const ScrollParts parts = PartsOf(*bar);
        // The images go in as raw handles and stay owned by the tag, so the tag must outlive the
        // window.
        window->Customize(rect.TopLeft(), bar->images[kScrollUp].bitmap.get(), bar->images[kScrollDown].bitmap.get(),
                          bar->images[kScrollThumb].bitmap.get(), bar->images[kScrollTrack].bitmap.get(), background,
                          parts.arrow.cx, parts.arrow.cy, parts.thumbArea.cx, parts.thumbArea.cy, parts.track.cx,
                          parts.track.cy, !bar->vertical, FALSE, 0);
        // Customize received only the corner and the part sizes; this applies the full laid-out
        // rectangle, through the same call MoveCtrl uses later.
        window->ChangeResolution(rect.left, rect.top, rect.Width(), rect.Height());
        if (!tag->enabled) window->EnableWindow(FALSE);
        return window;
    }
    case kComboBox: {
        auto combo = std::make_unique<CGComboBox>();
        rf::MaybeOwnedBitmap face = LoadImage(tag, L"image");
        rf::MaybeOwnedBitmap check = LoadImage(tag, L"check");
        combo->SetLogFont(font, FALSE);
        // Both images are moved into the combo box, so face and check must not be used after this
        // call.
        if (!combo->Create(style, rect, m_owner, id, std::move(face), std::move(check), Flag(tag, L"edit")))
            return nullptr;
        combo->SetWindowText(text);
        combo->SetParentBackground(background);
        if (!tag->enabled) combo->EnableWindow(FALSE);
        return combo;
    }
    case kSelectSlider: {
        auto slider = std::make_unique<CGSelectSlider>();
        slider->SetLogFont(font, FALSE);
        if (!slider->Create(style, rect, m_owner, id)) return nullptr;
        // The "@" fallbacks name image tags of the layout, so a default part is borrowed while one
        // given as a file path is handed over as owned.
        slider->SetPartImage(CGSelectSlider::kTrack, LoadImage(tag, L"track", L"@DEFAULT_SLIDER_BK_H"));
        slider->SetPartImage(CGSelectSlider::kSelection, LoadImage(tag, L"selection", L"@DEFAULT_SLIDER_SEL_H"));
        slider->SetPartImage(CGSelectSlider::kIndexThumb, LoadImage(tag, L"thumb", L"@DEFAULT_SLIDER_INDEX"));
        slider->SetPartImage(CGSelectSlider::kMarkIn, LoadImage(tag, L"markin", L"@DEFAULT_SLIDER_MARKIN"));
        slider->SetPartImage(CGSelectSlider::kMarkOut, LoadImage(tag, L"markout", L"@DEFAULT_SLIDER_MARKOUT"));
        slider->SetParentBackground(background);
        return slider;
    }
    case kSpinTimeEdit: {
        auto spin = std::make_unique<CGSpinTimeEdit>();
        spin->SetLogFont(font, FALSE);
        // Of the kinds made here, only this one and the rich scroll edit are given WS_TABSTOP.
        if (!spin->Create(style | WS_TABSTOP, rect, m_owner, id, text)) return nullptr;
        spin->SetSpinImages(LoadImage(tag, L"up", L"@DEFAULT_SLIDER_USPIN"), LoadImage(tag, L"down", L"@DEFAULT_SLIDER_DSPIN"));
        if (Flag(tag, L"readonly")) spin->SetReadOnly(TRUE);
        spin->SetParentBackground(background);
        return spin;
    }
    case kRichScrollEdit: {
        auto view = std::make_unique<CGRichScrollEdit>();
        view->SetLogFont(font, FALSE);
        if (!view->Create(style | WS_TABSTOP | (Flag(tag, L"readonly") ? ES_READONLY : 0), rect, m_owner, id))
            return nullptr;
        view->SetScrollImages(LoadImage(tag, L"track", L"@DEFAULT_SLIDER_BK_V"), LoadImage(tag, L"up", L"@DEFAULT_SLIDER_USPIN"),
                              LoadImage(tag, L"down", L"@DEFAULT_SLIDER_DSPIN"),
                              LoadImage(tag, L"thumb", L"@DEFAULT_SLIDER_THUMB_V"));
        view->SetParentBackground(background);
        if (!text.IsEmpty()) view->AppendText(text);
        return view;
    }
    case kStatic:
    case kPicture: {
        auto label = std::make_unique<CGStatic>();
        label->SetLogFont(font, FALSE);
        if (!label->Create(text, style | StaticAlignment(tag), rect, m_owner, id)) return nullptr;
        rf::MaybeOwnedBitmap image = LoadImage(tag, L"image");
        // release() gives up the handle so that image does not delete it at the end of the block
        // while the label uses it. A borrowed bitmap, or null when the tag has no image, takes the
        // other branch.
        if (image.owns()) label->SetOwnedBkImage(image.release());
        else label->SetBkImage(image.get());
        label->SetParentBackground(background);
        return label;
    }
    default:
        return nullptr;
    }
}

HRESULT CGadgetry::CreateCtrl(LOGFONTW* font, HBITMAP viewBackground, HINSTANCE resourceInstance,
                              LPCWSTR resourceHeaderPath) {
    ViewTag* view = m_layout ? m_layout->GetViewTag() : nullptr;
    if (!view || !m_owner || !m_owner->GetSafeHwnd()) return E_FAIL;
    std::shared_ptr<const CResourceIds> ids;
    // The checks and the id table come before DestroyCtrl, so a call that returns E_FAIL leaves
    // the controls of an earlier call in place.
    if (FAILED(LoadResourceIds(resourceHeaderPath, &ids))) return E_FAIL;
    DestroyCtrl();
    m_resourceInstance = resourceInstance;
    const LOGFONTW& controlFont = font ? *font : rf::gadgetry::DefaultLogFont();

    // A control of a hidden sub-view starts hidden, as the sub-view shows it.
    std::unordered_map<const CtrlTag*, BOOL> shownBySubView;
    // A tag found in several lists takes the state of the last group walked. A tag in no group is
    // absent from the map, and then its own visible flag alone decides.
    if (view->subViews)
        for (const SubViewTag* group : *view->subViews)
            for (const auto& list : group->lists)
                for (const CtrlTag* tag : list) shownBySubView[tag] = !group->hidden && group->showState != 0;

    HRESULT result = S_OK;
    try {
        for (BaseTag* child : view->children) {
            if (child->type != kSkinTagCtrl) continue;
            auto* tag = static_cast<CtrlTag*>(child);
            // Done before the checks below, so partRects is filled even for a bar that gets no
            // window.
            if (tag->kind == kScrollBar) FillScrollBarParts(static_cast<ScrollBarTag*>(tag));
            const UINT id = ids->Find(tag->name);
            // An id of 0 means the name was not found. Skipping here is not a failure and leaves
            // the result at S_OK.
            if (!id || !MakesWindow(tag->kind)) continue;
            const auto group = shownBySubView.find(tag);
            const BOOL shown = tag->visible && (group == shownBySubView.end() || group->second);
            std::unique_ptr<CWnd> window = Make(tag, id, shown, controlFont, viewBackground);
            if (!window) {
                // One failed control does not stop the rest; the walk goes on and only the return
                // value tells.
                result = S_FALSE;
                continue;
            }
            // Written only once the window exists, so a tag whose control failed keeps its
            // previous id.
            tag->id = static_cast<int>(id);
            m_made.push_back({tag, std::move(window), CRect(tag->placement.rect)});
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory ends the walk, but the controls already in m_made stay usable.
        result = S_FALSE;
    }
    // The baseline for MoveCtrl: with the same handle and stamp it does not hand this background
    // out again.
    m_background = viewBackground;
    m_backgroundStamp = m_layout->GetBackgroundStamp();
    return result;
}

// The casts rely on tag->kind still being the kind Make saw. Any new kind must derive from
// CGControl or get its own branch here.
void CGadgetry::GiveBackground(Made& made, HBITMAP background) const {
    CWnd* window = made.window.get();
    if (made.tag->kind == kScrollBar) static_cast<CGScrollBar*>(window)->SetParentBK(background);
    else static_cast<CGControl*>(window)->SetParentBackground(background);
}

// Only viewState is used. The positions come from the tags, so the layout must have updated their
// rectangles before this call.
HRESULT CGadgetry::MoveCtrl(const RECT&, int viewState, UINT) {
    if (!m_layout || !m_layout->GetViewTag()) return E_FAIL;
    HBITMAP background = nullptr;
    // Without a background the controls still move, but they keep their old one, and the
    // remembered handle and stamp stay unchanged so that the next successful call still sees the
    // difference.
    const bool painted = SUCCEEDED(m_layout->GetViewBKImage(viewState, background));
    const UINT stamp = m_layout->GetBackgroundStamp();
    // The stamp catches a background drawn again under the same handle, which comparing handles
    // alone would miss.
    const bool redrawn = painted && (background != m_background || stamp != m_backgroundStamp);
    bool moved = false;
    for (Made& made : m_made) {
        CWnd* window = made.window.get();
        // A control whose window is already gone is passed over; its entry stays in the list, so
        // indexes do not shift.
        if (!window->GetSafeHwnd()) continue;
        const CRect rect(made.tag->placement.rect);
        const bool move = rect != made.placed;
        if (move) {
            if (made.tag->kind == kScrollBar) {
                auto* bar = static_cast<ScrollBarTag*>(made.tag);
                FillScrollBarParts(bar);
                // A bar is resized through its own method rather than SetWindowPos, since its
                // arrows and track have to be laid out for the new length too.
                static_cast<CGScrollBar*>(window)->ChangeResolution(rect.left, rect.top, rect.Width(), rect.Height());
            } else {
                window->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                                     SWP_NOZORDER | SWP_NOACTIVATE);
            }
            made.placed = rect;
            moved = true;
        }
        // A moved control covers another piece of the background, so it needs a new cut even when
        // the bitmap itself is unchanged.
        if (painted && (move || redrawn)) GiveBackground(made, background);
    }
    if (painted) {
        m_background = background;
        m_backgroundStamp = stamp;
    }
    // Handing out a new background alone does not count as a move and still gives S_FALSE.
    return moved ? S_OK : S_FALSE;
}

HRESULT CGadgetry::DestroyCtrl() {
    // Stacked controls repaint one another as each one goes, which grows with the square of
    // their number (256 at one spot took 8.8 s under Wine): the owner draws nothing while they
    // go, and once afterwards.
    HWND owner = m_owner ? m_owner->GetSafeHwnd() : nullptr;
    // WM_SETREDRAW with TRUE marks a window visible, so sending it to a hidden owner would make it
    // show; hence the visibility test.
    const bool redraw = owner && !m_made.empty() && ::IsWindowVisible(owner);
    if (redraw) ::SendMessageW(owner, WM_SETREDRAW, FALSE, 0);
    // The windows go while their C++ objects are still whole, so the derived classes can handle
    // the destroy messages. Left to the CWnd destructor, those messages would arrive after the
    // derived parts were gone.
    for (Made& made : m_made)
        if (made.window->GetSafeHwnd()) made.window->DestroyWindow();
    m_made.clear();
    // Turning drawing back on repaints nothing by itself, so the owner and its remaining children
    // are invalidated explicitly.
    if (redraw) {
        ::SendMessageW(owner, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(owner, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    return S_OK;
}
