#include "platform/skinplan/Skinplan.h"

#include <shlwapi.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <new>
#include <string>
#include <utility>
#include <vector>

// strsafe.h (through Result.h) must follow the standard headers it deprecates names of.
#include "platform/base/Paths.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"
#include "platform/skinplan/SkinImage.h"
#include "platform/skinplan/SkinXml.h"

namespace {

using rf::skin::DrawMode;
using rf::skin::XmlElement;
using Attributes = std::vector<std::pair<std::wstring, std::wstring>>;

const HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
// Parent chains are two or three layouts deep; this only stops a view that names itself.
constexpr int kMaxParentDepth = 32;
constexpr size_t kMaxLanguageChars = 15;
// What a layout may ask of a render (docs/skin-format.md). The background is one 32-bit bitmap of
// the view's size: 16 megapixels (a 5K screen) are 64 MB, and the first render of a view that
// size takes a tenth of a second under Wine just to touch its memory. Every render blends every
// placed image: the area blended by one render is bounded so that a layout of thousands of
// images still renders in a moment.
constexpr LONGLONG kMaxViewSide = 16384;
constexpr LONGLONG kMaxViewPixels = 16LL << 20;
constexpr LONGLONG kMaxRenderedPixels = 16LL << 20;
// The windows of stacked controls paint each other, and image names are looked up one by one; a
// page has a few dozen of each.
constexpr size_t kMaxControls = 256;
constexpr size_t kMaxImageTags = 256;
// Images a layout loads from files (each its own bitmap) and their pixels together: a page
// holds a few dozen, and every bitmap is a GDI object of the process's ten thousand.
constexpr size_t kMaxLoadedImages = 256;
constexpr LONGLONG kMaxLoadedPixels = 64LL << 20;

bool SameText(const wchar_t* a, size_t na, const wchar_t* b, size_t nb) {
    return ::CompareStringOrdinal(a, static_cast<int>(na), b, static_cast<int>(nb), TRUE) == CSTR_EQUAL;
}
bool SameText(const std::wstring& a, const wchar_t* b) { return SameText(a.data(), a.size(), b, wcslen(b)); }

const wchar_t* WithoutAt(const wchar_t* name) { return (name && name[0] == L'@') ? name + 1 : name; }

enum class NodeKind { View, Image, Rect, Marker, Ctrl };

struct CtrlClass {
    const wchar_t* name;
    int list;
};
const CtrlClass kCtrlClasses[] = {
    {L"CGButton", 1},       {L"CGRadioButton", 2},  {L"CGEdit", 3},           {L"CGScrollBar", 4},
    {L"CGComboBox", 5},     {L"CGSelectSlider", 6}, {L"CGStatic", 7},         {L"CGSpinTimeEdit", 8},
    {L"CGRichScrollEdit", 9}, {L"CGPicture", 10},   {L"Area", 11},            {L"", 11},
    {L"CFadeWnd", 12},
};
constexpr int kOtherCtrlList = 13;

int CtrlListOf(const std::wstring& className) {
    for (const CtrlClass& c : kCtrlClasses)
        if (SameText(className, c.name)) return c.list;
    return kOtherCtrlList;
}

std::wstring Trimmed(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return std::wstring();
    const size_t last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool ParseDouble(const std::wstring& text, double* out) {
    const std::wstring t = Trimmed(text);
    if (t.empty()) return false;
    wchar_t* end = nullptr;
    const double v = wcstod(t.c_str(), &end);
    if (*end != L'\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool ParseInt(const std::wstring& text, int* out) {
    const std::wstring t = Trimmed(text);
    if (t.empty()) return false;
    wchar_t* end = nullptr;
    const long long v = wcstoll(t.c_str(), &end, 10);
    if (*end != L'\0' || v < INT_MIN || v > INT_MAX) return false;
    *out = static_cast<int>(v);
    return true;
}

bool ParseFlag(const std::wstring& text) {
    const std::wstring t = Trimmed(text);
    return t == L"1" || SameText(t, L"true") || SameText(t, L"yes");
}

// "#RRGGBB"
bool ParseColour(const std::wstring& text, COLORREF* out) {
    const std::wstring t = Trimmed(text);
    if (t.size() != 7 || t[0] != L'#') return false;
    unsigned value = 0;
    for (size_t i = 1; i < 7; ++i) {
        const wchar_t c = t[i];
        unsigned digit;
        if (c >= L'0' && c <= L'9') digit = c - L'0';
        else if (c >= L'a' && c <= L'f') digit = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F') digit = c - L'A' + 10;
        else return false;
        value = value * 16 + digit;
    }
    *out = RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return true;
}

// "x,y,w,h" with a positive size.
bool ParseSource(const std::wstring& text, RECT* out) {
    int v[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(L',', start);
        if ((i < 3) != (comma != std::wstring::npos)) return false;
        if (!ParseInt(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start), &v[i]))
            return false;
        start = comma + 1;
    }
    if (v[2] <= 0 || v[3] <= 0 || v[0] < 0 || v[1] < 0 || v[0] > INT_MAX - v[2] || v[1] > INT_MAX - v[3])
        return false;
    *out = {v[0], v[1], v[0] + v[2], v[1] + v[3]};
    return true;
}

DrawMode ParseMode(const std::wstring& text) {
    const std::wstring t = Trimmed(text);
    if (SameText(t, L"tile")) return DrawMode::Tile;
    if (SameText(t, L"center") || SameText(t, L"centre")) return DrawMode::Center;
    return DrawMode::Stretch;
}

LONG Round(double v) {
    // Far beyond any screen; an edge-to-edge width (twice this) still fits an int.
    constexpr double kLimit = (1 << 30) - 1;
    if (v > kLimit) v = kLimit;
    if (v < -kLimit) v = -kLimit;
    return static_cast<LONG>(std::floor(v + 0.5));
}

bool IsFraction(double v) { return v > 0.0 && v <= 1.0; }
bool IsSet(double v) { return v >= 0.0; }

// One axis: lead is left or top, trail right or bottom (a margin in pixels, a position as a
// fraction), extent width or height.
void ResolveAxis(double lead, double trail, double extent, LONG p0, LONG p1, LONG* out0, LONG* out1) {
    const double whole = static_cast<double>(p1) - p0;
    double x0 = p0 + (IsFraction(lead) ? lead * whole : lead);
    const double size = IsFraction(extent) ? extent * whole : extent;
    double x1;
    if (IsSet(trail)) {
        x1 = IsFraction(trail) ? p0 + trail * whole : p1 - trail;
        if (IsSet(extent)) x0 = x1 - size;
    } else if (IsSet(extent)) {
        x1 = x0 + size;
    } else {
        x1 = p1;
    }
    *out0 = Round(x0);
    *out1 = Round(x1);
    if (*out1 < *out0) *out1 = *out0;
}

RECT Resolve(const RectTag& placement, const RECT& enclosing) {
    RECT r;
    ResolveAxis(placement.left, placement.right, placement.width, enclosing.left, enclosing.right, &r.left, &r.right);
    ResolveAxis(placement.top, placement.bottom, placement.height, enclosing.top, enclosing.bottom, &r.top, &r.bottom);
    return r;
}

LONG PixelsOnly(double v) { return v > 1.0 ? Round(v) : 0; }

bool IsLanguageCode(const wchar_t* code) {
    const size_t n = wcslen(code);
    if (n > kMaxLanguageChars) return false;
    for (size_t i = 0; i < n; ++i) {
        const wchar_t c = code[i];
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
              c == L'_'))
            return false;
    }
    return true;
}

void ClearImage(ImageTag* image) {
    image->bitmap.reset();
    image->path[0] = L'\0';
}

}  // namespace

struct CSkinplan::Impl {
    struct Node {
        NodeKind kind = NodeKind::Marker;
        Attributes attributes;
        BaseTag* tag = nullptr;
        RectTag* placement = nullptr;   // null: no pixel rectangle
        DrawMode mode = DrawMode::Stretch;
        // An image tag whose bitmap is its file's, owned or shared with an image tag that loaded
        // the same file (not one it references).
        bool fileBitmap = false;
    };
    struct Paint {
        std::wstring rect;
        std::wstring image;
    };
    struct FoundImage {
        const NamedImageTag* tag = nullptr;
        DrawMode mode = DrawMode::Stretch;
    };

    CSkinplan* owner = nullptr;
    std::wstring skinFolder;
    ViewTag* parentView = nullptr;

    std::unique_ptr<ViewTag> view;
    std::vector<std::unique_ptr<BaseTag>> tags;
    std::vector<Node> nodes;   // nodes[0] is the view
    std::vector<std::unique_ptr<SubViewTag>> subViewStore;
    std::vector<SubViewTag*> subViewList;
    SubViewTag* implicitSubView = nullptr;
    size_t controls = 0;
    size_t imageTags = 0;

    // The loads of one Apply: a file (and part) named by many tags is decoded once. Image tags
    // share its bitmap, the first of them owning it; a scroll bar's part gets its own copy (the
    // control library may take a bar's images over).
    struct Loaded {
        std::wstring path;
        RECT source;
        HBITMAP bitmap;   // owned by the tag that loaded it
        bool shared;      // an image tag's, which other image tags borrow
    };
    std::vector<Loaded> loaded;
    // The bitmaps image tags owned before this Apply, until a tag takes its own back: an image
    // whose file stays keeps its handle (pages and child layouts hold it), even when the tag that
    // owned it now names another file. What no tag takes goes at the end of the Apply.
    struct Held {
        std::wstring path;
        RECT source;
        rf::UniqueBitmap bitmap;
    };
    std::vector<Held> held;
    size_t imagesLeft = 0;
    LONGLONG pixelsLeft = 0;

    std::wstring language;
    COLORREF bkColor = 0;
    RECT enclosing = {0, 0, 0, 0};
    std::vector<Paint> paints;

    rf::UniqueBitmap background;
    std::vector<rf::skin::BlendLayer> layers;   // of the last render, kept for its capacity
    SIZE backgroundSize = {0, 0};
    void* backgroundBits = nullptr;
    bool backgroundStale = true;
    UINT backgroundStamp = 0;

    void Clear() {
        paints.clear();
        nodes.clear();
        subViewList.clear();
        subViewStore.clear();
        implicitSubView = nullptr;
        controls = 0;
        imageTags = 0;
        held.clear();
        tags.clear();
        view.reset();
        background.reset();
        backgroundSize = {0, 0};
        backgroundBits = nullptr;
    }

    const std::wstring* Attribute(const Node& node, const wchar_t* name) const {
        const size_t n = wcslen(name);
        const std::wstring* plain = nullptr;
        for (const auto& [key, value] : node.attributes) {
            if (!language.empty() && key.size() == n + 1 + language.size() && key[n] == L'.' &&
                SameText(key.data(), n, name, n) &&
                SameText(key.data() + n + 1, language.size(), language.data(), language.size()))
                return &value;
            if (!plain && SameText(key, name)) plain = &value;
        }
        return plain;
    }

    static const std::wstring* PlainAttribute(const XmlElement& element, const wchar_t* name) {
        for (const auto& [key, value] : element.attributes)
            if (SameText(key, name)) return &value;
        return nullptr;
    }

    // --- building the tag tree -------------------------------------------------------------

    bool Build(const XmlElement& root) {
        if (!SameText(root.name, L"view")) return false;
        view = std::make_unique<ViewTag>();
        view->layout = owner;
        if (const std::wstring* name = PlainAttribute(root, L"name"))
            rf::CopyBounded(view->name, kSkinNameChars, name->size() < kSkinNameChars ? name->c_str() : L"");
        Node node;
        node.kind = NodeKind::View;
        node.attributes = root.attributes;
        node.tag = view.get();
        node.placement = &view->placement;
        nodes.push_back(std::move(node));

        for (const XmlElement& child : root.children) {
            if (!SameText(child.name, L"subview")) {
                AddElement(child, nullptr);
                continue;
            }
            const std::wstring* name = PlainAttribute(child, L"name");
            if (name && name->size() >= kSkinNameChars) continue;
            auto group = std::make_unique<SubViewTag>();
            if (name) rf::CopyBounded(group->name, kSkinNameChars, name->c_str());
            const std::wstring* hidden = PlainAttribute(child, L"hidden");
            group->hidden = (hidden && ParseFlag(*hidden)) ? 1 : 0;
            group->showState = group->hidden ? 0 : 1;
            SubViewTag* raw = group.get();
            subViewStore.push_back(std::move(group));
            subViewList.push_back(raw);
            for (const XmlElement& inner : child.children)
                if (!SameText(inner.name, L"subview")) AddElement(inner, raw);
        }
        if (!subViewList.empty()) view->subViews = &subViewList;
        return true;
    }

    // Controls outside any <subview> go to a first sub-view named "".
    SubViewTag* ImplicitSubView() {
        if (implicitSubView) return implicitSubView;
        auto group = std::make_unique<SubViewTag>();
        implicitSubView = group.get();
        subViewStore.push_back(std::move(group));
        subViewList.insert(subViewList.begin(), implicitSubView);
        return implicitSubView;
    }

    void AddElement(const XmlElement& element, SubViewTag* group) {
        NodeKind kind;
        if (SameText(element.name, L"image")) kind = NodeKind::Image;
        else if (SameText(element.name, L"rect")) kind = NodeKind::Rect;
        else if (SameText(element.name, L"tag")) kind = NodeKind::Marker;
        else if (SameText(element.name, L"ctrl")) kind = NodeKind::Ctrl;
        else return;

        // A cut name could match another tag: refuse the element instead.
        const std::wstring* name = PlainAttribute(element, L"name");
        if (name && name->size() >= kSkinNameChars) return;

        Node node;
        node.kind = kind;
        node.attributes = element.attributes;
        std::unique_ptr<BaseTag> tag;
        switch (kind) {
        case NodeKind::Image:
            if (imageTags >= kMaxImageTags) return;
            ++imageTags;
            tag = std::make_unique<NamedImageTag>();   // placement set by Apply
            break;
        case NodeKind::Rect: {
            auto rect = std::make_unique<NamedRectTag>();
            node.placement = &rect->placement;
            tag = std::move(rect);
            break;
        }
        case NodeKind::Ctrl: {
            const std::wstring* cls = PlainAttribute(element, L"class");
            const std::wstring className = cls ? Trimmed(*cls) : std::wstring();
            if (className.size() >= kSkinNameChars || controls >= kMaxControls) return;
            ++controls;
            std::unique_ptr<CtrlTag> ctrl;
            if (SameText(className, L"CGScrollBar")) ctrl = std::make_unique<ScrollBarTag>();
            else ctrl = std::make_unique<CtrlTag>();
            rf::CopyBounded(ctrl->className, kSkinNameChars, className.c_str());
            ctrl->kind = CtrlListOf(className);
            node.placement = &ctrl->placement;
            SubViewTag* into = group ? group : ImplicitSubView();
            into->lists[ctrl->kind - 1].push_back(ctrl.get());
            tag = std::move(ctrl);
            break;
        }
        default:
            tag = std::make_unique<BaseTag>();
            tag->type = kSkinTagMarker;
            break;
        }
        if (name) rf::CopyBounded(tag->name, kSkinNameChars, name->c_str());
        node.tag = tag.get();
        view->children.push_back(tag.get());
        tags.push_back(std::move(tag));
        nodes.push_back(std::move(node));
    }

    // --- attributes to records -------------------------------------------------------------

    void ApplyPlacement(const Node& node, RectTag* placement) const {
        struct Field {
            const wchar_t* name;
            double RectTag::*value;
            double fallback;
        };
        static const Field kFields[] = {
            {L"left", &RectTag::left, 0.0},     {L"top", &RectTag::top, 0.0},
            {L"right", &RectTag::right, -1.0},  {L"bottom", &RectTag::bottom, -1.0},
            {L"width", &RectTag::width, -1.0},  {L"height", &RectTag::height, -1.0},
        };
        for (const Field& f : kFields) {
            double v = f.fallback;
            if (const std::wstring* text = Attribute(node, f.name)) ParseDouble(*text, &v);
            placement->*f.value = v;
        }
    }

    bool HasPlacementAttribute(const Node& node) const {
        for (const wchar_t* name : {L"left", L"top", L"right", L"bottom", L"width", L"height"})
            if (Attribute(node, name)) return true;
        return false;
    }

    int IntAttribute(const Node& node, const wchar_t* name, int fallback) const {
        int v = fallback;
        if (const std::wstring* text = Attribute(node, name)) ParseInt(*text, &v);
        return v;
    }

    bool FlagAttribute(const Node& node, const wchar_t* name) const {
        const std::wstring* text = Attribute(node, name);
        return text && ParseFlag(*text);
    }

    // Loads a file of the skin folder into image, unless it already holds that very picture.
    // imageNode: the image tag's node (its bitmap is shared), null for a scroll bar's part.
    void LoadFileImage(ImageTag* image, const std::wstring& relative, Node* imageNode) {
        // A path from a layout names a file of the skin folder and stays inside it.
        std::wstring full;
        if (!rf::JoinInside(skinFolder, Trimmed(relative), &full) || full.size() >= kSkinPathChars) {
            ClearImage(image);
            if (imageNode) imageNode->fileBitmap = false;
            return;
        }
        if (imageNode) return LoadSharedImage(image, full, imageNode);
        const RECT& s = image->source;
        if (image->bitmap.owns() && full == image->path) {
            Charge(image->bitmap.get());   // kept even past the caps: it was loaded within them
            loaded.push_back({full, s, image->bitmap.get(), false});
            return;
        }
        ClearImage(image);
        rf::CopyBounded(image->path, kSkinPathChars, full.c_str());
        if (imagesLeft == 0) return;   // past the cap the image stays empty
        const Loaded* same = nullptr;
        for (const Loaded& l : loaded)
            if (l.path == full && ::EqualRect(&l.source, &s)) same = &l;
        const bool part = s.right > s.left && s.bottom > s.top;
        rf::UniqueBitmap bitmap(same ? rf::skin::CopyDib32(same->bitmap)
                                     : rf::skin::DecodeImage(image->path, part ? &s : nullptr));
        if (!bitmap || !Charge(bitmap.get())) return;
        if (!same) loaded.push_back({full, s, bitmap.get(), false});
        image->bitmap.own(bitmap.release());
    }

    // An image tag's file: the bitmap an image tag of this Apply loaded from it, else the one held
    // from before, else decoded. The caps count every tag, as if each had its own bitmap.
    void LoadSharedImage(ImageTag* image, const std::wstring& full, Node* node) {
        // Nothing below throws once a bitmap is taken.
        if (loaded.size() == loaded.capacity()) loaded.reserve(loaded.size() * 2 + 8);
        const RECT s = image->source;
        const HBITMAP had = image->bitmap.get();
        // Kept even past the caps: it was loaded within them.
        bool kept = node->fileBitmap && had && full == image->path;
        node->fileBitmap = false;
        if (!kept) {
            ClearImage(image);
            rf::CopyBounded(image->path, kSkinPathChars, full.c_str());
            if (imagesLeft == 0) return;   // past the cap the image stays empty
        }
        const auto matches = [&](const std::wstring& path, const RECT& source, HBITMAP bitmap) {
            return path == full && ::EqualRect(&source, &s) && (!kept || bitmap == had);
        };
        HBITMAP shared = nullptr;
        for (const Loaded& l : loaded)
            if (l.shared && matches(l.path, l.source, l.bitmap)) {
                shared = l.bitmap;
                break;
            }
        rf::UniqueBitmap own;
        Held* from = nullptr;
        if (!shared) {
            for (Held& h : held)
                if (h.bitmap && matches(h.path, h.source, h.bitmap.get())) {
                    from = &h;
                    own.reset(h.bitmap.release());
                    break;
                }
        }
        if (!shared && !own) {
            if (kept) {   // no list holds it (it cannot happen): load it as new
                kept = false;
                ClearImage(image);
                if (imagesLeft == 0) return;
            }
            const bool part = s.right > s.left && s.bottom > s.top;
            own.reset(rf::skin::DecodeImage(image->path, part ? &s : nullptr));
        }
        const HBITMAP bitmap = shared ? shared : own.get();
        if (!bitmap) return;
        if (!Charge(bitmap) && !kept) {
            if (from) from->bitmap.reset(own.release());   // for a tag further on that held it
            return;
        }
        if (own) {
            loaded.push_back({full, s, own.get(), true});
            image->bitmap.own(own.release());
        } else {
            image->bitmap.borrow(shared);
        }
        node->fileBitmap = true;
    }

    // Moves the bitmaps image tags own into held; the tags borrow them until they take them back.
    void HoldImageBitmaps() {
        for (Node& node : nodes) {
            if (node.kind != NodeKind::Image) continue;
            ImageTag& image = static_cast<NamedImageTag*>(node.tag)->image;
            if (!image.bitmap.owns()) continue;
            held.push_back({image.path, image.source, rf::UniqueBitmap()});
            const HBITMAP bitmap = image.bitmap.get();
            image.bitmap.disown();
            held.back().bitmap.reset(bitmap);
        }
    }

    // Counts a loaded image against the layout's caps; false when it does not fit them.
    bool Charge(HBITMAP bitmap) {
        SIZE size = {};
        if (!rf::skin::GetBitmapSize(bitmap, &size)) return false;
        const LONGLONG pixels = static_cast<LONGLONG>(size.cx) * size.cy;
        if (imagesLeft == 0 || pixels > pixelsLeft) return false;
        --imagesLeft;
        pixelsLeft -= pixels;
        return true;
    }

    void ReferenceImage(ImageTag* image, const wchar_t* name, const Node* self) {
        const FoundImage found = FindImage(name, self);
        if (found.tag && found.tag->image.bitmap.get()) found.tag->image.CopyTo(image);
        else ClearImage(image);
    }

    // A value "@NAME" names an image tag; anything else is a file of the skin folder. imageNode:
    // as for LoadFileImage.
    void SetImage(ImageTag* image, const std::wstring* value, const Node* self, Node* imageNode) {
        const bool file = value && !Trimmed(*value).empty() && Trimmed(*value)[0] != L'@';
        if (file) return LoadFileImage(image, *value, imageNode);
        if (imageNode) imageNode->fileBitmap = false;
        if (!value || Trimmed(*value).empty()) ClearImage(image);
        else ReferenceImage(image, Trimmed(*value).c_str() + 1, self);
    }

    // On a failure (bad_alloc) held stays: tags may still borrow from it.
    void Apply() {
        loaded.clear();
        imagesLeft = kMaxLoadedImages;
        pixelsLeft = kMaxLoadedPixels;
        HoldImageBitmaps();
        ApplyRecords();
        loaded.clear();
        held.clear();
    }

    void ApplyRecords() {
        Node& root = nodes.front();
        ApplyPlacement(root, &view->placement);
        bkColor = 0;
        if (const std::wstring* colour = Attribute(root, L"bkcolor")) ParseColour(*colour, &bkColor);

        for (Node& node : nodes) {
            if (node.kind != NodeKind::Image) continue;
            auto* tag = static_cast<NamedImageTag*>(node.tag);
            RECT source = {0, 0, 0, 0};
            if (const std::wstring* src = Attribute(node, L"src")) ParseSource(*src, &source);
            if (!::EqualRect(&source, &tag->image.source)) {
                ClearImage(&tag->image);
                node.fileBitmap = false;
            }
            tag->image.source = source;
            node.mode = DrawMode::Stretch;
            if (const std::wstring* mode = Attribute(node, L"mode")) node.mode = ParseMode(*mode);
            tag->hasPlacement = HasPlacementAttribute(node);
            ApplyPlacement(node, &tag->placement);
            node.placement = tag->hasPlacement ? &tag->placement : nullptr;
        }
        // Files first, so that references to images of this layout find their bitmaps.
        for (const bool references : {false, true}) {
            for (Node& node : nodes) {
                if (node.kind != NodeKind::Image) continue;
                const std::wstring* path = Attribute(node, L"path");
                const bool reference = path && !Trimmed(*path).empty() && Trimmed(*path)[0] == L'@';
                if (reference == references)
                    SetImage(&static_cast<NamedImageTag*>(node.tag)->image, path, &node, &node);
            }
        }

        for (Node& node : nodes) {
            if (node.kind == NodeKind::Rect) {
                ApplyPlacement(node, node.placement);
            } else if (node.kind == NodeKind::Ctrl) {
                auto* ctrl = static_cast<CtrlTag*>(node.tag);
                ApplyPlacement(node, &ctrl->placement);
                ctrl->frames = IntAttribute(node, L"frames", 0);
                if (ctrl->frames < 0) ctrl->frames = 0;
                ctrl->visible = FlagAttribute(node, L"hidden") ? 0 : 1;
                ctrl->enabled = FlagAttribute(node, L"disabled") ? 0 : 1;
                if (SameText(ctrl->className, wcslen(ctrl->className), L"CGScrollBar", 11)) {
                    auto* bar = static_cast<ScrollBarTag*>(ctrl);
                    bar->vertical = FlagAttribute(node, L"vertical") ? 1 : 0;
                    static const wchar_t* const kParts[4] = {L"track", L"up", L"down", L"thumb"};
                    for (int i = 0; i < 4; ++i) SetImage(&bar->images[i], Attribute(node, kParts[i]), &node, nullptr);
                }
            }
        }
    }

    // --- lookups ---------------------------------------------------------------------------

    Node* FindNode(const wchar_t* name) {
        if (!name || !*name) return nullptr;
        const size_t n = wcslen(name);
        for (Node& node : nodes)
            if (SameText(node.tag->name, wcslen(node.tag->name), name, n)) return &node;
        return nullptr;
    }
    const Node* FindNode(const wchar_t* name) const { return const_cast<Impl*>(this)->FindNode(name); }

    const Node* FindNodeOfTag(const BaseTag* tag) const {
        for (const Node& node : nodes)
            if (node.tag == tag) return &node;
        return nullptr;
    }

    // An image tag of this layout (other than self), else of the parent view chain.
    FoundImage FindImage(const wchar_t* name, const Node* self) const {
        FoundImage found;
        name = WithoutAt(name);
        if (!name || !*name) return found;
        const size_t n = wcslen(name);
        const Impl* layout = this;
        for (int depth = 0; layout && depth < kMaxParentDepth; ++depth) {
            for (const Node& node : layout->nodes) {
                if (node.kind != NodeKind::Image || &node == self) continue;
                if (SameText(node.tag->name, wcslen(node.tag->name), name, n)) {
                    found.tag = static_cast<const NamedImageTag*>(node.tag);
                    found.mode = node.mode;
                    return found;
                }
            }
            const ViewTag* up = layout->parentView;
            layout = (up && up->layout && up->layout->m_impl) ? up->layout->m_impl.get() : nullptr;
        }
        return found;
    }

    // --- layout and rendering --------------------------------------------------------------

    RECT LocalRect() const {
        const RECT& r = view->placement.rect;
        return {0, 0, r.right - r.left, r.bottom - r.top};
    }

    RECT DefaultEnclosing() const {
        if (parentView) return parentView->placement.rect;
        return {0, 0, PixelsOnly(view->placement.width), PixelsOnly(view->placement.height)};
    }

    void Layout() {
        RECT& r = view->placement.rect;
        r = Resolve(view->placement, enclosing);
        // The view keeps its top left; its size is cut to the caps.
        const LONGLONG width = std::min<LONGLONG>(static_cast<LONGLONG>(r.right) - r.left, kMaxViewSide);
        LONGLONG height = std::min<LONGLONG>(static_cast<LONGLONG>(r.bottom) - r.top, kMaxViewSide);
        if (width > 0 && width * height > kMaxViewPixels) height = kMaxViewPixels / width;
        r.right = static_cast<LONG>(r.left + width);
        r.bottom = static_cast<LONG>(r.top + height);
        const RECT local = LocalRect();
        for (size_t i = 1; i < nodes.size(); ++i)
            if (nodes[i].placement) nodes[i].placement->rect = Resolve(*nodes[i].placement, local);
        backgroundStale = true;
    }

    // The view-local rectangle a SDPaint pair draws into.
    bool PaintTarget(const Node& node, RECT* target) const {
        if (node.kind == NodeKind::View) *target = LocalRect();
        else if (node.placement) *target = node.placement->rect;
        else return false;
        return true;
    }

    // Colour, every placed image in document order, then the SDPaint pairs. The bitmap is kept
    // while the view's size stays: windows and controls hold its handle.
    void Render() {
        backgroundStale = false;
        const RECT local = LocalRect();
        const SIZE size = {local.right, local.bottom};
        if (size.cx <= 0 || size.cy <= 0) {
            background.reset();
            backgroundSize = {0, 0};
            ++backgroundStamp;
            return;
        }
        if (!background || size.cx != backgroundSize.cx || size.cy != backgroundSize.cy) {
            void* bits = nullptr;
            rf::UniqueBitmap fresh(rf::skin::CreateDib32(size.cx, size.cy, &bits));
            if (!fresh) {
                background.reset();
                backgroundSize = {0, 0};
                ++backgroundStamp;
                return;
            }
            background = std::move(fresh);
            backgroundSize = size;
            backgroundBits = bits;
        }
        ::GdiFlush();
        const DWORD fill = 0xFF000000u | (static_cast<DWORD>(GetRValue(bkColor)) << 16) |
                           (static_cast<DWORD>(GetGValue(bkColor)) << 8) | GetBValue(bkColor);
        const rf::skin::Pixels32 surface = {static_cast<DWORD*>(backgroundBits), size.cx, size.cy};

        // The placed images, then the SDPaint pairs, in order until the next would take the render
        // past its budget; only what lies inside the view counts and is drawn.
        const auto eachLayer = [&](auto&& take) {
            LONGLONG budget = kMaxRenderedPixels;
            auto draw = [&](HBITMAP bitmap, const RECT& target, DrawMode mode) {
                RECT visible;
                if (!bitmap || budget < 0 || !::IntersectRect(&visible, &target, &local)) return;
                budget -= static_cast<LONGLONG>(visible.right - visible.left) * (visible.bottom - visible.top);
                if (budget >= 0) take(rf::skin::BlendLayer{bitmap, target, mode});
            };
            for (const Node& node : nodes)
                if (node.kind == NodeKind::Image && node.placement)
                    draw(static_cast<const NamedImageTag*>(node.tag)->image.bitmap.get(), node.placement->rect,
                         node.mode);
            for (const Paint& paint : paints) {
                const Node* rectNode = FindNode(paint.rect.c_str());
                const FoundImage image = FindImage(paint.image.c_str(), nullptr);
                RECT target;
                if (rectNode && image.tag && PaintTarget(*rectNode, &target))
                    draw(image.tag->image.bitmap.get(), target, image.mode);
            }
        };
        try {
            layers.clear();
            eachLayer([&](const rf::skin::BlendLayer& layer) { layers.push_back(layer); });
            rf::skin::ComposeLayers(surface, fill, layers.data(), layers.size());
        } catch (const std::bad_alloc&) {
            // Without memory for the list: the colour, then one blend after the other.
            std::fill_n(surface.bits, static_cast<size_t>(size.cx) * size.cy, fill);
            eachLayer([&](const rf::skin::BlendLayer& l) { rf::skin::BlendImage(surface, l.image, l.target, l.mode); });
        }
        ::GdiFlush();
        ++backgroundStamp;
    }

    void EnsureBackground() {
        if (backgroundStale) Render();
    }
};

CSkinplan::CSkinplan(LPCWSTR skinFolder, LPCWSTR layoutPath, ViewTag* parentView, const RECT* rect) {
    try {
        m_impl = std::make_unique<Impl>();
        Impl& d = *m_impl;
        d.owner = this;
        d.parentView = parentView;
        if (skinFolder) d.skinFolder = rf::WithTrailingSeparator(skinFolder);
        XmlElement root;
        // view, its children, and the children of a <subview>
        if (rf::skin::ReadXmlFile(layoutPath, 3, &root) && d.Build(root)) {
            d.Apply();
            d.enclosing = rect ? *rect : d.DefaultEnclosing();
            d.Layout();
        } else {
            d.Clear();
        }
    } catch (...) {
        if (m_impl) m_impl->Clear();
    }
}

CSkinplan::~CSkinplan() = default;

ViewTag* CSkinplan::GetViewTag() const { return m_impl ? m_impl->view.get() : nullptr; }

HRESULT CSkinplan::QueryTag(LPCWSTR name, BaseTag** tag) const {
    if (!GetViewTag()) return E_FAIL;
    if (!name || !tag) return E_INVALIDARG;
    const Impl::Node* node = m_impl->FindNode(name);
    if (!node) return kNotFound;
    *tag = node->tag;
    return S_OK;
}

HRESULT CSkinplan::GetRectTag(LPCWSTR name, RECT& rect) const {
    if (!GetViewTag()) return E_FAIL;
    if (!name) return E_INVALIDARG;
    const Impl::Node* node = m_impl->FindNode(name);
    if (!node || !node->placement) return kNotFound;
    rect = node->placement->rect;
    return S_OK;
}

HRESULT CSkinplan::GetViewRect(RECT& rect) const {
    if (!GetViewTag()) return E_FAIL;
    rect = m_impl->view->placement.rect;
    return S_OK;
}

HRESULT CSkinplan::GetViewBKImage(int viewState, HBITMAP& bitmap) {
    if (!GetViewTag()) return E_FAIL;
    m_impl->EnsureBackground();
    if (!m_impl->background) return E_FAIL;
    bitmap = m_impl->background.get();
    return S_OK;
}

HRESULT CSkinplan::LoadImageTag(LPCWSTR name, HBITMAP& bitmap) const {
    if (!GetViewTag()) return E_FAIL;
    if (!name) return E_INVALIDARG;
    const Impl::FoundImage found = m_impl->FindImage(name, nullptr);
    if (!found.tag) return kNotFound;
    if (!found.tag->image.bitmap.get()) return E_FAIL;
    bitmap = found.tag->image.bitmap.get();
    return S_OK;
}

HRESULT CSkinplan::LoadImageW(LPCWSTR path, HBITMAP& bitmap, int flags) const {
    return LoadImageW(path, 0, 0, INT_MAX, INT_MAX, bitmap, flags);
}

HRESULT CSkinplan::LoadImageW(LPCWSTR path, int x, int y, int cx, int cy, HBITMAP& bitmap, int flags) const {
    if (!m_impl || !path || !*path) return E_INVALIDARG;
    if (cx <= 0 || cy <= 0 || x < 0 || y < 0) return E_INVALIDARG;
    try {
        // A full path from the module's own code is taken as it stands; a relative one names a
        // file of the skin folder.
        std::wstring full = path;
        if (::PathIsRelativeW(path) && !rf::JoinInside(m_impl->skinFolder, path, &full)) return E_ACCESSDENIED;
        const RECT part = {x, y, cx > INT_MAX - x ? INT_MAX : x + cx, cy > INT_MAX - y ? INT_MAX : y + cy};
        HBITMAP loaded = rf::skin::DecodeImage(full.c_str(), &part);
        if (!loaded) return E_FAIL;
        bitmap = loaded;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CSkinplan::RefreshLayout(const RECT* rect, float* x, float* y, float* width, float* height, int redraw) {
    if (!GetViewTag()) return E_FAIL;
    Impl& d = *m_impl;
    if (x && y && width && height) {
        if (!std::isfinite(*x) || !std::isfinite(*y) || !std::isfinite(*width) || !std::isfinite(*height) ||
            *width < 0 || *height < 0)
            return E_INVALIDARG;
        d.enclosing = {Round(*x), Round(*y), Round(static_cast<double>(*x) + *width),
                       Round(static_cast<double>(*y) + *height)};
    } else {
        d.enclosing = rect ? *rect : d.DefaultEnclosing();
    }
    d.Layout();
    if (redraw) d.Render();
    return S_OK;
}

HRESULT CSkinplan::SDPaintView(HDC dc, const RECT* rect, int viewState, HBITMAP* bitmap, int* painted, int flags) {
    if (!GetViewTag()) return E_FAIL;
    Impl& d = *m_impl;
    d.EnsureBackground();
    const bool has = static_cast<bool>(d.background);
    if (dc && has) {
        rf::UniqueMemDC source(::CreateCompatibleDC(dc));
        if (!source) return rf::HrFromLastError();
        rf::SelectedObject selected(source.get(), d.background.get());
        if (!::BitBlt(dc, 0, 0, d.backgroundSize.cx, d.backgroundSize.cy, source.get(), 0, 0, SRCCOPY))
            return rf::HrFromLastError();
    }
    if (bitmap) *bitmap = d.background.get();
    if (painted) *painted = has ? 1 : 0;
    return S_OK;
}

HRESULT CSkinplan::SDPaint(LPCWSTR rectName, LPCWSTR imageName, HBITMAP& bitmap) {
    if (!GetViewTag()) return E_FAIL;
    if (!rectName || !imageName) return E_INVALIDARG;
    Impl& d = *m_impl;
    const Impl::Node* rectNode = d.FindNode(rectName);
    RECT target;
    if (!rectNode || !d.PaintTarget(*rectNode, &target)) return kNotFound;
    const Impl::FoundImage image = d.FindImage(imageName, nullptr);
    if (!image.tag || !image.tag->image.bitmap.get()) return kNotFound;
    try {
        // One pair per rectangle: painting it again replaces the picture, and the list stays
        // as long as the layout's rectangles however often a page repaints.
        const std::wstring rectKey = rectNode->tag->name;
        for (auto it = d.paints.begin(); it != d.paints.end();) {
            if (SameText(it->rect, rectKey.c_str())) it = d.paints.erase(it);
            else ++it;
        }
        d.paints.push_back({rectKey, WithoutAt(imageName)});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    d.Render();
    bitmap = d.background.get();
    return S_OK;
}

HRESULT CSkinplan::SetLangRef(LPCWSTR languageCode) {
    if (!GetViewTag()) return E_FAIL;
    if (!languageCode || !IsLanguageCode(languageCode)) return E_INVALIDARG;
    Impl& d = *m_impl;
    try {
        d.language = languageCode;
        d.Apply();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    d.Layout();
    d.Render();
    return S_OK;
}

HRESULT CSkinplan::GetTagAttribute(const BaseTag* tag, LPCWSTR attribute, LPCWSTR* value) const {
    if (!GetViewTag()) return E_FAIL;
    if (!tag || !attribute || !value) return E_INVALIDARG;
    const Impl::Node* node = m_impl->FindNodeOfTag(tag);
    if (!node) return E_INVALIDARG;
    const std::wstring* text = m_impl->Attribute(*node, attribute);
    if (!text) return kNotFound;
    *value = text->c_str();
    return S_OK;
}

UINT CSkinplan::GetBackgroundStamp() const { return m_impl ? m_impl->backgroundStamp : 0; }
