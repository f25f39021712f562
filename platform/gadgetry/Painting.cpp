/*
 * Draws parts of bitmaps with raw GDI and works out which source pixels go where when a picture is
 * laid out along one axis. The blend and copy functions hand Transfer their rectangles and a blend
 * flag; it holds the source in a temporary memory DC and picks AlphaBlend, BitBlt or StretchBlt.
 * DrawStripFrame and CutBitmap build on these functions. ThumbPieces and TrackPieces draw nothing:
 * they return lists of pieces, clipped by AddPiece, for the caller to draw. No state is kept
 * between calls.
 */
#include "platform/gadgetry/Painting.h"

#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <algorithm>

namespace rf::gadgetry {
namespace {

constexpr int kCap = 9;            // thumb start and end caps
constexpr int kPadSource = 9;      // first padding column of a thumb frame
constexpr int kGripSource = 11;    // the grip
constexpr int kGripLength = 15;
constexpr int kPadSource2 = 26;    // second padding column
constexpr int kPadSlice = 2;
// Two 9-pixel caps and the whole 15-pixel grip, with no padding: 18 + 15 = 33.
constexpr int kMinThumbLength = 33;
constexpr int kTrackSlice = 5;

bool Is32Bit(HBITMAP bitmap) {
    BITMAP info = {};
    return bitmap && ::GetObjectW(bitmap, sizeof(info), &info) == sizeof(info) && info.bmBitsPixel == 32;
}

// Draws through a memory DC holding source; blend or copy, scaled or not.
BOOL Transfer(HDC dc, const RECT& dst, HBITMAP source, const RECT& src, bool blend) {
    const int cx = dst.right - dst.left, cy = dst.bottom - dst.top;
    const int scx = src.right - src.left, scy = src.bottom - src.top;
    // Inverted rectangles are refused along with empty ones, so StretchBlt never gets the negative
    // sizes that would mirror the picture.
    if (!dc || !source || cx <= 0 || cy <= 0 || scx <= 0 || scy <= 0) return FALSE;
    rf::UniqueMemDC memory(::CreateCompatibleDC(dc));
    if (!memory) return FALSE;
    // Declared after memory, so it is destroyed first, while the DC still exists.
    rf::SelectedObject selected(memory.get(), source);
    // AC_SRC_ALPHA needs a 32-bit source; other depths fall through to a copy even when blending
    // was asked for.
    if (blend && Is32Bit(source)) {
        const BLENDFUNCTION function = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        return ::AlphaBlend(dc, dst.left, dst.top, cx, cy, memory.get(), src.left, src.top, scx, scy, function);
    }
    if (cx == scx && cy == scy) return ::BitBlt(dc, dst.left, dst.top, cx, cy, memory.get(), src.left, src.top, SRCCOPY);
    // The DC belongs to the caller, so its stretch mode is put back after the call.
    const int oldMode = ::SetStretchBltMode(dc, COLORONCOLOR);
    const BOOL ok = ::StretchBlt(dc, dst.left, dst.top, cx, cy, memory.get(), src.left, src.top, scx, scy, SRCCOPY);
    ::SetStretchBltMode(dc, oldMode);
    return ok;
}

// Adds a piece clipped to [0, limit) on the target axis and to [0, sourceLimit) on the source.
void AddPiece(std::vector<Piece>* pieces, int source, int target, int length, int limit, int sourceLimit) {
    // What sticks out before the target's start is cut from the source too, so the rest keeps its
    // place: source 0, target -4, length 9 becomes 4, 0, 5.
    if (target < 0) {
        source -= target;
        length += target;
        target = 0;
    }
    if (source < 0) {
        target -= source;
        length += source;
        source = 0;
    }
    // Zero or negative when the piece lies wholly outside either range; nothing is added then.
    length = std::min({length, limit - target, sourceLimit - source});
    if (length > 0) pieces->push_back({source, target, length});
}

// Padding of `length` pixels in slices of kPadSlice from `source`.
void AddPadding(std::vector<Piece>* pieces, int source, int target, int length, int limit, int sourceLimit) {
    // Every slice reads the same source columns, and the last one takes the remainder: a length of
    // 5 gives slices of 2, 2 and 1.
    for (int done = 0; done < length; done += kPadSlice)
        AddPiece(pieces, source, target + done, std::min(kPadSlice, length - done), limit, sourceLimit);
}

}  // namespace

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (!bitmap || ::GetObjectW(bitmap, sizeof(info), &info) != sizeof(info)) return {0, 0};
    return {info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

BOOL BlendPart(HDC dc, int x, int y, int cx, int cy, HBITMAP source, int sx, int sy) {
    return Transfer(dc, {x, y, x + cx, y + cy}, source, {sx, sy, sx + cx, sy + cy}, true);
}

BOOL BlendStretched(HDC dc, const RECT& dst, HBITMAP source, const RECT& src) {
    return Transfer(dc, dst, source, src, true);
}

BOOL CopyPart(HDC dc, int x, int y, int cx, int cy, HBITMAP source, int sx, int sy) {
    return Transfer(dc, {x, y, x + cx, y + cy}, source, {sx, sy, sx + cx, sy + cy}, false);
}

BOOL CopyStretched(HDC dc, const RECT& dst, HBITMAP source, const RECT& src) {
    return Transfer(dc, dst, source, src, false);
}

BOOL DrawStripFrame(HDC dc, const RECT& dst, HBITMAP strip, int frames, int frame) {
    const SIZE size = BitmapSize(strip);
    if (frames <= 0 || frame < 0 || frame >= frames) return FALSE;
    // The division drops a remainder: a strip 100 wide with 3 frames has frames of 33, and its
    // last column is never drawn. A missing strip has size (0, 0) and fails the next test.
    const int width = size.cx / frames;
    if (width <= 0 || size.cy <= 0) return FALSE;
    return BlendStretched(dc, dst, strip, {frame * width, 0, (frame + 1) * width, size.cy});
}

HBITMAP CreateDib32(int cx, int cy, void** bits) {
    if (cx <= 0 || cy <= 0) return nullptr;
    BITMAPINFO info = {};
    // The negative height makes the first row in memory the top one.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB};
    void* pixels = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    // A failed creation stores null here, but an empty size has already returned and left *bits
    // untouched.
    if (bits) *bits = bitmap ? pixels : nullptr;
    return bitmap;
}

HBITMAP CutBitmap(HBITMAP source, const RECT& part) {
    const int cx = part.right - part.left, cy = part.bottom - part.top;
    if (!source || cx <= 0 || cy <= 0) return nullptr;
    void* bits = nullptr;
    rf::UniqueBitmap cut(CreateDib32(cx, cy, &bits));
    if (!cut) return nullptr;
    // Rows of 32-bit pixels need no padding, so cx * cy * 4 bytes cover the whole section.
    memset(bits, 0, static_cast<size_t>(cx) * cy * 4);
    const SIZE size = BitmapSize(source);
    RECT inside;
    const RECT whole = {0, 0, size.cx, size.cy};
    // A part (-5, 0, 10, 10) of a 20 x 20 source meets it in (0, 0, 10, 10), which lands at x = 5
    // of the cut. With no overlap the result is a wholly transparent bitmap, not null.
    if (::IntersectRect(&inside, &part, &whole)) {
        rf::UniqueMemDC memory(::CreateCompatibleDC(nullptr));
        if (!memory) return nullptr;
        rf::SelectedObject selected(memory.get(), cut.get());
        if (!CopyPart(memory.get(), inside.left - part.left, inside.top - part.top, inside.right - inside.left,
                      inside.bottom - inside.top, source, inside.left, inside.top))
            return nullptr;
    }
    ::GdiFlush();
    // The DC's scope has ended by now, so the bitmap is no longer in use there when the caller
    // takes it over.
    return cut.release();
}

std::vector<Piece> ThumbPieces(int length, int frameLength) {
    std::vector<Piece> pieces;
    if (length <= 0 || frameLength <= 0) return pieces;
    // An odd spare pixel goes to the grip: length 50 gives pad 8 and grip 16, so the pieces start
    // at 0, 9, 17, 33 and 41. Length 25 gives no padding and a grip of 7 read from offset 15.
    const int pad = std::max(0, (length - kMinThumbLength) / 2);
    const int grip = std::max(0, length - 2 * kCap - 2 * pad);
    const int gripSource = grip <= kGripLength ? kGripSource + (kGripLength - grip) / 2 : kGripSource;
    int at = 0;
    AddPiece(&pieces, 0, at, kCap, length, frameLength);
    at += kCap;
    AddPadding(&pieces, kPadSource, at, pad, length, frameLength);
    at += pad;
    AddPiece(&pieces, gripSource, at, grip, length, frameLength);
    at += grip;
    AddPadding(&pieces, kPadSource2, at, pad, length, frameLength);
    // Placed from the thumb's end rather than from `at`. Below 18 pixels it overlaps the start
    // cap, and below 9 AddPiece trims its front.
    AddPiece(&pieces, frameLength - kCap, length - kCap, kCap, length, frameLength);
    return pieces;
}

std::vector<Piece> TrackPieces(int imageLength, int trackLength) {
    std::vector<Piece> pieces;
    if (imageLength <= 0 || trackLength <= 0) return pieces;
    const int first = imageLength / 2;
    const int second = imageLength - first;
    AddPiece(&pieces, 0, 0, first, trackLength, imageLength);
    // At least 1, since imageLength is positive, so the loop below always advances.
    const int slice = std::min(kTrackSlice, imageLength);
    const int sliceSource = (imageLength - slice) / 2;
    // A picture of 21 on a track of 50 has halves of 10 and 11; slices from offset 8 fill 10 to
    // 39, the last one 4 pixels long.
    for (int at = first; at < trackLength - second; at += slice)
        AddPiece(&pieces, sliceSource, at, std::min(slice, trackLength - second - at), trackLength, imageLength);
    AddPiece(&pieces, first, trackLength - second, second, trackLength, imageLength);
    return pieces;
}

LOGFONTW DefaultLogFont() {
    LOGFONTW font = {};
    // Gives -12; a negative height asks for the character height instead of the cell height.
    font.lfHeight = -::MulDiv(9, 96, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    rf::CopyBounded(font.lfFaceName, LF_FACESIZE, L"Segoe UI");
    return font;
}

}  // namespace rf::gadgetry
