// The pixel-buffer toolkit beside the bitmap helpers: resampling, colour-key masks, blurred
// masks and shadows, bevels, and text rendered into 32-bit pixels. Nothing keeps state.
//
// Buffers are the raw bits of DIBs described by a BITMAPINFOHEADER: bytes per pixel are the bit
// count / 8, rows follow one another with no padding (the 24-bit resampler's source excepted),
// blue, green, red in the first three bytes of a pixel. A header is refused (the function does
// nothing, or returns FALSE) unless it has biSize >= 40, a width above 0, a height other than 0,
// 8 to 32 bits per pixel in whole bytes, BI_RGB or BI_BITFIELDS, and, when biSizeImage is set,
// at least width x |height| x bytes in it. Within an accepted header nothing is read or written
// outside width x |height| x bytes.
//
// The placing functions (BlendColourThroughMask, CopyBitsKeyed, BlendBitsKeyed) take top-down
// image coordinates; a buffer with a positive height is bottom-up (image row r is memory row
// height - 1 - r), one with a negative height top-down (memory row r). They clip to both buffers.
//
// Masks are 32-bit buffers whose first byte per pixel is the coverage: 0 for the key colour
// (transparent), 255 opaque, values between after blurring.
#pragma once

#include <windows.h>

#include <cstddef>

// Bilinear resampling of a srcW x srcH 32-bit buffer into a dstW x dstH 32-bit buffer, stepping
// in 16.16 fixed point (64-bit steps). Only the blue, green and red bytes of the destination are
// written; its alpha bytes keep their values. Nothing happens for a NULL pointer or a size of 0
// or less.
void ResizeBits32Bilinear(void* dst, const void* src, int dstW, int dstH, int srcW, int srcH);
// The same from a 24-bit source whose rows are padded to a multiple of 4 bytes (a DIB's rows).
void ResizeBits24Bilinear(void* dst, const void* src, int dstW, int dstH, int srcW, int srcH);
// Nearest-neighbour resampling of a 32-bit buffer with the same stepping: each destination pixel
// is the whole source pixel at the integer part of its position.
void ResizeBits32Nearest(void* dst, const void* src, int dstW, int dstH, int srcW, int srcH);

// Each pixel becomes the integer average of the first byte of its 3 x 3 neighbours inside the
// image (itself included), written to every byte of the pixel. Works on a copy; FALSE for a NULL
// argument, a refused header or when the copy can't be allocated.
BOOL BlurMask3x3(void* bits, const BITMAPINFOHEADER* header);

// A mask of the source: 0, 0, 0 where the source pixel is the key colour, 255, 255, 255 elsewhere
// (the mask's fourth byte is left alone). The source's last memory row and column meet the
// mask's: a smaller source lands in the mask's last rows and columns, a larger one gives only
// its last rows and columns. Blurred with BlurMask3x3 when blur is set. Both need 3 bytes a
// pixel. FALSE for a NULL argument or a refused header.
BOOL BuildKeyMask(void* mask, const BITMAPINFOHEADER* maskHeader, const void* src,
                  const BITMAPINFOHEADER* srcHeader, COLORREF key, BOOL blur);

// Over the mask placed at (x, y) in the destination, each of the destination's blue, green and
// red bytes d moves toward the colour's c by the mask's coverage m: d + ((c - d) x m >> 8).
void BlendColourThroughMask(void* dst, const BITMAPINFOHEADER* dstHeader, const void* mask,
                            const BITMAPINFOHEADER* maskHeader, int x, int y, COLORREF colour);

// Copies the source placed at (x, y) into the destination, skipping source pixels of the key
// colour; every byte both pixels have is copied. The source needs 3 bytes a pixel.
void CopyBitsKeyed(void* dst, const BITMAPINFOHEADER* dstHeader, const void* src,
                   const BITMAPINFOHEADER* srcHeader, int x, int y, COLORREF key);

// Over the rectangle (x, y, w, h) of the destination, blends the source region that starts at
// (srcX, srcY): d = s x alpha + d x (1 - alpha), truncated, for every byte both pixels have,
// skipping source pixels of the key colour. alpha is taken within 0 to 1 (NaN as 0). Pixels
// whose source lies outside the source are left alone.
void BlendBitsKeyed(void* dst, const BITMAPINFOHEADER* dstHeader, const void* src,
                    const BITMAPINFOHEADER* srcHeader, int x, int y, int w, int h, int srcX, int srcY,
                    COLORREF key, float alpha);

// A soft shadow of the source's non-key shape: a blurred key mask of the source (in a 32-bit
// section of the source's size and orientation) through which the colour is blended at
// (x + dx, y + dy). FALSE for a NULL argument, a refused header or when the mask can't be made.
BOOL DrawKeyedShadow(void* dst, const BITMAPINFOHEADER* dstHeader, const void* src,
                     const BITMAPINFOHEADER* srcHeader, int x, int y, int dx, int dy, COLORREF key,
                     COLORREF colour);

// Adds delta to the three bytes at bits + offset, clamped to 0 and 255. The caller keeps
// offset + 3 within its buffer.
void AdjustPixel(void* bits, size_t offset, int delta);

// Lightens and darkens four bands n pixels deep with mitred ends (a raised or sunken edge):
// memory rows k < n and the k-th columns from the right with d1, the k-th rows from the end and
// columns k with d2; mode 1 gives d1 = +delta and d2 = -delta, mode 0 the reverse, any other
// mode +delta for both. Corners where two bands meet are adjusted twice. FALSE for a NULL
// argument, a refused header, n above the width or the height, or fewer than 3 bytes a pixel.
BOOL BevelBits(int n, int delta, int mode, void* bits, const BITMAPINFOHEADER* header);

// For count 4-byte pixels: each of the first three bytes becomes max(0, value - (255 - m)), m the
// first byte of the mask's pixel. Nothing for NULL or a count of 0 or less.
void DarkenBitsByMask(void* bits, const void* mask, int count);

// Text into pixels. The length is a character count or -1 (any negative) for a NUL-terminated
// text; a count never reaches past the text's terminator. DT_MODIFYSTRING is never passed on,
// so the text is only read. A NULL font measures and draws with the DC's own font.

// size->cx is the wrapping width on entry; it and size->cy receive the width and height of the
// text measured with format | DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK in (0, 0, size->cx, 7).
// FALSE for a NULL size or when the screen DC is unavailable; a NULL text measures 0 x 0.
BOOL MeasureTextWrapped(const wchar_t* text, int length, const LOGFONTW* font, UINT format, SIZE* size);
// The same with format | DT_CALCRECT | DT_NOPREFIX (no wrapping); with shadow set both sides grow
// by |lfHeight| / 14.
BOOL MeasureTextShadowed(const wchar_t* text, int length, const LOGFONTW* font, UINT format, BOOL shadow,
                         SIZE* size);
// Renders the text into a size.cx x size.cy section over a key colour and blends it into the
// destination at (x, y) in the colour; with shadow set a blurred shadow (0x141414, or 0x1E1E1E
// for text of that colour) goes first at (x + o, y + o), o = |lfHeight| / 14. TRUE at once for a
// 0 x 0 size; FALSE for NULL destination bits or when a section or DC can't be made.
BOOL DrawTextToBits(void* dst, const BITMAPINFOHEADER* dstHeader, int x, int y, SIZE size, const wchar_t* text,
                    int length, COLORREF colour, BOOL shadow, const LOGFONTW* font, UINT format);
