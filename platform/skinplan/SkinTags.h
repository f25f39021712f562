// The tag records of a laid-out view. CSkinplan creates and owns them; pages read their fields
// directly and keep pointers to them for as long as the layout lives.
#pragma once

#include <windows.h>

#include "platform/base/Unique.h"

#include <vector>

class CSkinplan;

// BaseTag::type values.
enum SkinTagType : int {
    kSkinTagView = 0,
    kSkinTagCtrl = 1,
    kSkinTagRect = 2,
    kSkinTagImage = 3,
    kSkinTagMarker = 5,   // name and document order only
};

constexpr int kSkinNameChars = 100;
constexpr int kSkinPathChars = 260;
constexpr int kSkinCtrlLists = 13;

// Placement of a rectangle within its view. A value in (0, 1] is a fraction of the enclosing
// rectangle, any other value is pixels; a negative right, bottom, width or height is unset.
struct RectTag {
    virtual void CopyTo(RectTag* dst) const;   // the six values, not the pixel rectangle

    double left = 0.0;
    double top = 0.0;
    double right = -1.0;
    double bottom = -1.0;
    double width = -1.0;
    double height = -1.0;
    RECT rect = {0, 0, 0, 0};                  // resolved by the last RefreshLayout
};

struct BaseTag {
    virtual ~BaseTag() = default;
    virtual void CopyTo(BaseTag* dst) const;   // type and name

    wchar_t name[kSkinNameChars] = {};
    int type = 0;
};

// An image from the skin folder as a premultiplied 32-bit DIB section.
struct ImageTag {
    ImageTag() = default;
    // The bitmap goes with the tag when the tag owns it.
    virtual ~ImageTag() = default;
    // Copies every field; the copy shares the bitmap without owning it. A bitmap that dst owned
    // before is deleted first, unless it is the one being shared: dst then keeps owning it (giving
    // that up would leave the bitmap to nobody).
    virtual void CopyTo(ImageTag* dst) const;

    // Copying goes through CopyTo only.
    ImageTag(const ImageTag&) = delete;
    ImageTag& operator=(const ImageTag&) = delete;

    struct Extra {
        LONGLONG value = 0;
        int size = 20;
    };

    wchar_t path[kSkinPathChars] = {};         // full path of the image file
    rf::MaybeOwnedBitmap bitmap;               // owned when decoded for this tag, else shared
    RECT source = {0, 0, 0, 0};                // part of the file shown; empty: the whole file
    int loadFlag = 0;                          // handed to CSkinplan::LoadImageW
    Extra extra[2];                            // not used by the library
    RECT margins = {-1, -1, -1, -1};           // not used by the library
};

// One control of the layout. id is 0 until the control library creates the control and
// writes the numeric id from "Resource.h" here.
struct CtrlTag : BaseTag {
    CtrlTag() { type = kSkinTagCtrl; }

    using BaseTag::CopyTo;
    virtual void DetachImages() {}
    virtual BOOL HasOwnedImages() const { return FALSE; }
    // The base part, the four ints, the id, the class name and the placement with its pixels.
    virtual void CopyTo(CtrlTag* dst) const;

    int kind = 0;                              // the sub-view list (1..13) the control is kept in
    int id = 0;
    wchar_t className[kSkinNameChars] = {};
    int visible = 1;                           // 0 for hidden="1"
    RectTag placement;
    int frames = 0;                            // frames="N": image strip frames, 0 when not given
    int enabled = 1;                           // 0 for disabled="1"
};

enum ScrollBarImage : int {
    kScrollTrack = 0,
    kScrollUp = 1,
    kScrollDown = 2,
    kScrollThumb = 3,
};

// A CGScrollBar control; its four images come from the attributes track, up, down, thumb.
struct ScrollBarTag : CtrlTag {
    // Clears the ownership of the four images: destroying the tag then keeps their bitmaps.
    void DetachImages() override;
    BOOL HasOwnedImages() const override;

    RECT partRects[4] = {};                    // the control library's to fill
    int vertical = 0;
    ImageTag images[4];                        // indexed by ScrollBarImage
};

// A "RECT_" tag, or any other named rectangle: a BaseTag followed by its placement.
struct NamedRectTag : BaseTag {
    NamedRectTag() { type = kSkinTagRect; }
    RectTag placement;
};

// An <image>: a BaseTag followed by its image. An image with a placement is also drawn into
// the view's background; hasPlacement tells which.
struct NamedImageTag : BaseTag {
    NamedImageTag() { type = kSkinTagImage; }
    ImageTag image;
    RectTag placement;
    BOOL hasPlacement = FALSE;
};

// A named group of controls shown, hidden, enabled and disabled as a whole. lists[0] is list 1.
struct SubViewTag {
    wchar_t name[kSkinNameChars] = {};
    int showState = 1;
    int hidden = 0;                            // a hidden sub-view is never found by name
    std::vector<CtrlTag*> lists[kSkinCtrlLists];
};

// The view itself. Its pixel rectangle is in the parent window's client coordinates; the pixel
// rectangles of every other tag are view-local.
struct ViewTag : NamedRectTag {
    ViewTag() { type = kSkinTagView; }
    std::vector<SubViewTag*>* subViews = nullptr;  // null when the view has no sub-view
    std::vector<BaseTag*> children;                // every tag of the view in document order
    CSkinplan* layout = nullptr;
};

// Text colours of buttons and radio buttons (32 bytes, passed by value): two groups of three
// state colours (normal, hover, pressed) and a disabled colour. The second group is the
// checked look.
struct TEXT_COLOR {
    COLORREF crState[3] = {0, 0, 0};
    COLORREF crDisabled = 0xD6D6D6;
    COLORREF crCheckedState[3] = {0, 0, 0};
    COLORREF crCheckedDisabled = 0xD6D6D6;
};
static_assert(sizeof(TEXT_COLOR) == 32, "TEXT_COLOR is 32 bytes");

// Text colours of a CGStatic (16 bytes): three state colours, then the disabled colour.
struct STATIC_TEXT_COLOR {
    COLORREF crNormal = 0;
    COLORREF crHover = 0;
    COLORREF crPressed = 0;
    COLORREF crDisabled = 0xD6D6D6;
};
static_assert(sizeof(STATIC_TEXT_COLOR) == 16, "STATIC_TEXT_COLOR is 16 bytes");
