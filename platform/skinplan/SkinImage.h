// Image decoding (GDI+) and blending (MSIMG32) for the layout library.
#pragma once

#include <windows.h>

namespace rf::skin {

enum class DrawMode { Stretch, Tile, Center };

// What the skin reads from disk, for measuring: every layout file parsed and every image file
// decoded is reported here first (the layout library and the skin floor's image loaders). Null by
// default; bench/startup_bench lists the files Create reads with it. One listener, UI thread.
enum class SkinFile { Layout, Image };
using SkinFileObserver = void (*)(SkinFile kind, const wchar_t* path);
extern SkinFileObserver g_skinFileObserver;
inline void ReportSkinFile(SkinFile kind, const wchar_t* path) {
    if (g_skinFileObserver && path) g_skinFileObserver(kind, path);
}

// A top-down 32-bit DIB section of the given size; bits receives its pixels (B, G, R, A).
HBITMAP CreateDib32(int width, int height, void** bits);

// Decodes an image file with GDI+ into a premultiplied 32-bit DIB section, the caller's. With
// part, only that rectangle of the image (clipped to it) is taken. Null when the file cannot be
// decoded or the part is empty. A page reads the same few pictures for many controls, so the
// decoded pixels are kept (by path, last write time and size: a changed file is read again; at
// most kDecodedCacheBytes, the least recently used go first) and each call copies from them.
HBITMAP DecodeImage(const wchar_t* path, const RECT* part);
constexpr size_t kDecodedCacheBytes = 32u << 20;
// Drops the kept pixels (the module does when its windows are gone).
void ClearDecodedImages();

// Blends image source-over (per-pixel premultiplied alpha) into target on dc. Only what meets
// the DC's clip box is drawn: the work follows what shows, however large the target (a layout
// may place an image millions of pixels wide). A stretch whose whole target shows is one
// AlphaBlend; one that reaches past the clip box samples the source pixel under each visible
// pixel's centre.
bool DrawImage(HDC dc, HBITMAP image, const RECT& target, DrawMode mode);

// The part of target inside the DC's clip box; false when nothing of it is inside.
bool VisiblePart(HDC dc, const RECT& target, RECT* visible);

// Top-down 32-bit premultiplied pixels, as CreateDib32 makes them.
struct Pixels32 {
    DWORD* bits;
    LONG width;
    LONG height;
};

// DrawImage straight into pixels the caller holds: each pixel of target inside the surface takes
// the source pixel the mode maps it to (the one under its centre when stretched, the wrapped one
// when tiled, the same one when centred) blended source-over. image must be a bitmap CreateDib32
// made (every image of the layout library is). Several times faster than AlphaBlend is under
// Wine, and the work follows the pixels blended. The caller flushes GDI before and after.
bool BlendImage(const Pixels32& surface, HBITMAP image, const RECT& target, DrawMode mode);

// One image of a composition, drawn as BlendImage draws it.
struct BlendLayer {
    HBITMAP image;
    RECT target;
    DrawMode mode;
};

// Fills surface with fill, then blends the layers over it in order: the very pixels of the fill
// followed by one BlendImage a layer, without the work that cannot show. A layer whose every pixel
// a later opaque layer writes again is left out, and so is the fill under an opaque layer over the
// whole surface; an opaque layer is copied, not blended; each bitmap's pixels are looked up once.
// The caller flushes GDI before and after.
void ComposeLayers(const Pixels32& surface, DWORD fill, const BlendLayer* layers, size_t count);

bool GetBitmapSize(HBITMAP bitmap, SIZE* size);

// A new top-down 32-bit DIB section with the pixels of one CreateDib32 made; null for a bitmap
// that is no 32-bit DIB section.
HBITMAP CopyDib32(HBITMAP source);

}  // namespace rf::skin
