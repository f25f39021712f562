// Drawing helpers of the control library over raw GDI. Skin images are 32-bit premultiplied
// bitmaps (as the layout library decodes them) and are blended with their per-pixel alpha;
// bitmaps of other depths are copied. None of these keeps a bitmap selected into a DC.
#pragma once

#include <windows.h>

#include "platform/base/Unique.h"

#include <vector>

namespace rf::gadgetry {

// Width and height of a bitmap; (0, 0) for none.
SIZE BitmapSize(HBITMAP bitmap);

// Blends the part (sx, sy, cx, cy) of source onto dc at (x, y), unscaled.
BOOL BlendPart(HDC dc, int x, int y, int cx, int cy, HBITMAP source, int sx, int sy);
// Blends the part src of source into dst, scaled.
BOOL BlendStretched(HDC dc, const RECT& dst, HBITMAP source, const RECT& src);
// Copies the part (sx, sy, cx, cy) of source onto dc at (x, y) (no blending).
BOOL CopyPart(HDC dc, int x, int y, int cx, int cy, HBITMAP source, int sx, int sy);
// Copies the part src of source into dst, scaled (no blending).
BOOL CopyStretched(HDC dc, const RECT& dst, HBITMAP source, const RECT& src);

// Frame `frame` of a strip of `frames` frames side by side (each width / frames wide), blended
// scaled into dst. FALSE when the strip is missing or has no such frame.
BOOL DrawStripFrame(HDC dc, const RECT& dst, HBITMAP strip, int frames, int frame);

// A new top-down 32-bit DIB section of cx x cy (bits may be null); null for an empty size.
HBITMAP CreateDib32(int cx, int cy, void** bits);
// A new 32-bit bitmap holding the part of source (parts outside it stay transparent black);
// null for an empty part or no source. The caller owns it.
HBITMAP CutBitmap(HBITMAP source, const RECT& part);

// One piece of a picture drawn along one axis: `length` pixels from offset `source` of the
// picture to offset `target` of the place it is drawn in.
struct Piece {
    int source;
    int target;
    int length;
};

// The pieces of a scroll thumb `length` pixels long from a frame `frameLength` long: a 9-pixel
// start cap, padding from offset 9 in 2-pixel slices, the grip from offset 11 (a short grip is
// centred in the frame's 15-pixel grip), padding from offset 26, and a 9-pixel end cap from the
// frame's last 9 pixels, ending at the thumb's end.
std::vector<Piece> ThumbPieces(int length, int frameLength);

// The pieces of a track picture `imageLength` long drawn along `trackLength` pixels: its first
// half, 5-pixel slices from its middle repeated, then its second half ending at the track's end.
// Pieces never leave the track; callers stretch a picture longer than the track instead.
std::vector<Piece> TrackPieces(int imageLength, int trackLength);

// The library's default font: 9 pt "Segoe UI" at 96 dpi.
LOGFONTW DefaultLogFont();

// Paints without flicker: draw(memoryDc) into a 32-bit bitmap of the rectangle's size (its
// origin at the rectangle's top left), then one copy to target.
template <class Draw>
BOOL PaintBuffered(HDC target, const RECT& rect, Draw draw) {
    const int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    rf::UniqueBitmap buffer(CreateDib32(cx, cy, nullptr));
    rf::UniqueMemDC memory(buffer ? ::CreateCompatibleDC(target) : nullptr);
    if (!memory) return FALSE;
    rf::SelectedObject held(memory.get(), buffer.get());
    ::SetWindowOrgEx(memory.get(), rect.left, rect.top, nullptr);
    draw(memory.get());
    ::SetWindowOrgEx(memory.get(), 0, 0, nullptr);
    return ::BitBlt(target, rect.left, rect.top, cx, cy, memory.get(), 0, 0, SRCCOPY);
}

}  // namespace rf::gadgetry
