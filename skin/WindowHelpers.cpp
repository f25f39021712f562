/*
 * Adjusts the styles and enabled state of windows and their direct children, and composes a drop
 * shadow from pieces of one image. The window helpers return quietly on a null pointer or a CWnd
 * without a handle. Both drawing functions end in BlendPiece, and they return 0 whether or not
 * anything was drawn, so a caller cannot learn of a failure from the result.
 */
#include "skin/WindowHelpers.h"

#include "skin/HelpLayout.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GEdit.h"
#include "platform/gadgetry/GRadioButton.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/base/Unique.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kShadowOverhang = 4;
constexpr int kShadowEdge = 6;

// Source and target share one width and height, so nothing is scaled. Empty pieces are dropped
// here, which spares the callers that check.
void BlendPiece(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY) {
    if (width <= 0 || height <= 0) return;
    // A constant alpha of 255 leaves the per-pixel alpha as the sole weight; AC_SRC_ALPHA needs a
    // 32-bit source.
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(target, x, y, width, height, source, sourceX, sourceY, width, height, blend);
}

}  // namespace

void StripWindowFrame(CWnd* window) {
    if (!window || !window->GetSafeHwnd()) return;
    window->ModifyStyle(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | DS_MODALFRAME, 0);
    window->ModifyStyleEx(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME, 0);
}

void AddStyleToChildren(CWnd* parent, DWORD style) {
    if (!parent || !parent->GetSafeHwnd()) return;
    for (CWnd* child = parent->GetWindow(GW_CHILD); child; child = child->GetNextWindow(GW_HWNDNEXT))
        child->ModifyStyle(0, style, 0);
}

// CWnd::EnableWindow is not virtual, so the casts choose which version runs. A child with no
// permanent CWnd comes back as a temporary plain one, matches none of the library classes and
// takes the last branch.
void EnableChildControls(CWnd* parent, BOOL enable) {
    if (!parent || !parent->GetSafeHwnd()) return;
    for (CWnd* child = parent->GetWindow(GW_CHILD); child; child = child->GetNextWindow(GW_HWNDNEXT)) {
        if (child->IsKindOf(RUNTIME_CLASS(CGButton)))
            static_cast<CGButton*>(child)->EnableWindow(enable);
        else if (child->IsKindOf(RUNTIME_CLASS(CGRadioButton)))
            static_cast<CGRadioButton*>(child)->EnableWindow(enable);
        else if (child->IsKindOf(RUNTIME_CLASS(CGEdit)))
            child->CWnd::EnableWindow(enable);
        else if (child->IsKindOf(RUNTIME_CLASS(CGComboBox)))
            static_cast<CGComboBox*>(child)->EnableWindow(enable);
        else if (!child->IsKindOf(RUNTIME_CLASS(CGStatic)))
            child->EnableWindow(enable);
    }
}

int AlphaBlendCopy(CDC* target, int x, int y, int width, int height, CDC* source, int sourceX, int sourceY) {
    if (target && source && target->GetSafeHdc() && source->GetSafeHdc())
        BlendPiece(target->GetSafeHdc(), x, y, width, height, source->GetSafeHdc(), sourceX, sourceY);
    return 0;
}

int DrawDropShadow(CDC* target, int x, int y, int width, int height) {
    const HDC dc = target ? target->GetSafeHdc() : nullptr;
    if (!dc) return 0;
    // The image belongs to the help layout.
    HBITMAP shadow = nullptr;
    if (FAILED(LoadSkinImage(L"IDC_STATIC_SHADOW", &shadow)) || !shadow) return 0;
    BITMAP info = {};
    if (::GetObjectW(shadow, sizeof(info), &info) != sizeof(info)) return 0;
    const int imageWidth = info.bmWidth;
    const int imageHeight = std::abs(info.bmHeight);
    // The edge tiles are the image less its corners: nothing to repeat otherwise.
    if (imageWidth <= 2 * kShadowEdge || imageHeight <= 2 * kShadowEdge) return 0;

    rf::UniqueMemDC display(::CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
    rf::UniqueMemDC source(display ? ::CreateCompatibleDC(display.get()) : nullptr);
    if (!source) return 0;
    rf::SelectedObject selected(source.get(), shadow);
    const HDC src = source.get();

    // The strips are 6 pixels thick but reach 4 beyond the rectangle, so they also cover its last
    // 2 pixels. For 100 x 50 at (0, 0), w is 104, h is 54, right is 98 and bottom is 48.
    const int w = width + kShadowOverhang;
    const int h = height + kShadowOverhang;
    const int e = kShadowEdge;
    const int right = x + w - e;
    const int bottom = y + h - e;
    const int tileHeight = imageHeight - 2 * e;
    const int tileWidth = imageWidth - 2 * e;

    BlendPiece(dc, right, y, e, e, src, imageWidth - e, 0);
    // The last tile is cut to what remains. With that rectangle and a 32 x 32 image, tiles are 20
    // high and start at 6, 26 and 46, the last being 2 high and ending at the corner at 48.
    for (int j = e; j < h - e; j += tileHeight)
        BlendPiece(dc, right, y + j, e, std::min(tileHeight, h - e - j), src, imageWidth - e, e);
    BlendPiece(dc, x, bottom, e, e, src, 0, imageHeight - e);
    for (int i = e; i < w - e; i += tileWidth)
        BlendPiece(dc, x + i, bottom, std::min(tileWidth, w - e - i), e, src, e, imageHeight - e);
    BlendPiece(dc, right, bottom, e, e, src, imageWidth - e, imageHeight - e);
    return 0;
}
