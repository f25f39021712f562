// The further DIB, load and blit functions beside the bitmap helpers of skin/BitmapUtils.h.
// As there, every bitmap returned belongs to the caller (DeleteObject), and a source bitmap is
// selected into a memory DC for the call, so it must not be selected into another DC. The GDI+
// functions (ResizeBitmapGdiplus, FitBitmapCentered, CenterAndResizeBitmap) need GDI+ running.
// Orientation 1 is top-down, 2 bottom-up; any other is refused.
#pragma once

#include <windows.h>

#include <afx.h>

#include <memory>

class CBitmap;
class CDC;

constexpr int kDibTopDown = 1;
constexpr int kDibBottomUp = 2;

// CreateDIB32 that also copies the section's BITMAPINFO (header and one colour entry) to info
// when info is not NULL. FALSE, *section NULL, when the display DC or the section can't be made.
BOOL CreateDIB32Ex(int cx, int cy, HBITMAP* section, BITMAPINFO* info, void** bits);

// A device-dependent bitmap of dc's format initialised from cx x cy 32-bit pixels (cx x cy x 4
// bytes at bits) read top-down or bottom-up. NULL for NULL arguments, an empty size or another
// orientation.
HBITMAP CreateDIBitmap32(HDC dc, int cx, int cy, const void* bits, int orientation);

// The bitmap's pixels as 32-bit BI_RGB, top-down or bottom-up, through the display DC: info (when
// given) receives the BITMAPINFO asked for, and when bits is given and *bits not NULL the pixels
// go into the buffer *bits points to, which must hold the result's bytes (ask first with bits
// NULL), with every alpha byte set to 255. The result is width x height x 4; 0 when the header
// can't be read, for another orientation, or when the size passes 2^31 bytes.
int ReadBitmapBits32(HBITMAP bitmap, int orientation, BITMAPINFO* info, void** bits);
int ReadBitmapPixels32(HBITMAP bitmap, int orientation, void** bits);

// A new 32-bit section of cx x cy (a negative cy top-down) with the whole bitmap stretched into
// it (COLORONCOLOR), every alpha byte 255; *bits (optional) receives its pixels. NULL when the
// bitmap can't be read or the section can't be made.
HBITMAP StretchBitmapToDIB32(HBITMAP bitmap, int cx, int cy, void** bits);

// Resamples a 24-bit or 32-bit buffer (the header's bit count; 24-bit rows padded to 4 bytes, as
// a DIB's) of srcW x srcH into a bottom-up 32-bit section of cx x cy and copies it to (x, y) of
// target with rop. FALSE for another bit count, a size of 0 or less, srcW x srcH needing more
// bytes than the header's width x |height| hold, or a failed DC or section.
BOOL StretchBitsToDC(HDC target, int x, int y, int cx, int cy, int srcW, int srcH, const void* bits,
                     const BITMAPINFOHEADER* header, DWORD rop);

// A new top-down 32-bit section of cx x cy into which the source rectangle (the whole bitmap when
// srcW or srcH is 0) is drawn through GDI+ with high-quality bicubic interpolation, as
// DrawBitmapScaled draws. NULL when the section can't be made or nothing could be drawn.
HBITMAP ResizeBitmapGdiplus(HBITMAP bitmap, int cx, int cy, int srcX, int srcY, int srcW, int srcH);

// A new top-down 32-bit section of cx x cy filled with background, the bitmap scaled to fit
// (aspect kept, sizes truncated) and drawn centred with the key colour transparent.
HBITMAP FitBitmapCentered(HBITMAP bitmap, int cx, int cy, COLORREF key, COLORREF background);

// The bitmap copied unscaled into the centre of a canvasW x canvasH canvas of colour, the canvas
// then resized to cx x cy with ResizeBitmapGdiplus.
HBITMAP CenterAndResizeBitmap(HBITMAP bitmap, int cx, int cy, COLORREF colour, int canvasW, int canvasH);

// Draws the cx x cy area of source at (srcX, srcY) to (x, y) of target, leaving out the pixels of
// the key colour (through a monochrome mask, on a 32-bit copy of the area whose alpha bytes are
// cleared, so only the colour counts). The target's text and background colours are set to black
// and white for the copies and restored.
// Nothing for a NULL target or source or an empty size.
void TransparentBltKeyed(HDC target, int x, int y, int cx, int cy, HBITMAP source, int srcX, int srcY, COLORREF key);

// AlphaBlendBitmap with a source size of its own, so the area is scaled. FALSE, drawing nothing,
// for a source of another depth than 32 bits.
BOOL AlphaBlendBitmapStretch(HDC target, int x, int y, int cx, int cy, HBITMAP source, int srcX, int srcY, int srcW,
                             int srcH);

// A stretched copy with COLORONCOLOR; the target's stretch mode is restored afterwards.
void StretchBltBitmap(HDC target, int x, int y, int cx, int cy, HBITMAP source, int srcX, int srcY, int srcW,
                      int srcH, DWORD rop);

// BltBitmap on the layer's DC and bitmap objects; nothing for NULL objects.
void BltBitmapObject(CDC* target, int x, int y, int cx, int cy, CBitmap* source, int srcX, int srcY, DWORD rop);

// Cuts four screen-compatible cx x cy frames from a horizontal strip at x = 0, cx, 2cx, 3cx. A
// NULL out-pointer skips its frame. TRUE when every frame asked for was made.
BOOL SplitBitmapStrip4(HBITMAP strip, int cx, int cy, HBITMAP* frame0, HBITMAP* frame1, HBITMAP* frame2,
                       HBITMAP* frame3);

// A .bmp file as a DIB section (LoadImage's file reader); NULL on failure.
HBITMAP LoadBitmapFile(const wchar_t* path);
// LoadBitmapFile, then CopyBitmapRect of (x, y, cx, cy); NULL when either fails.
HBITMAP LoadBitmapFilePart(const wchar_t* path, int x, int y, int cx, int cy);

// A bitmap resource of instance (NULL for the system's OBM_ bitmaps). On failure a message box
// without owner, the system's default caption and OK shows "Load bitmap resource [name] fail."
// (an integer resource as #id) and the result is NULL.
HBITMAP LoadBitmapResource(HINSTANCE instance, const wchar_t* name);
HBITMAP LoadBitmapResourcePart(HINSTANCE instance, const wchar_t* name, int x, int y, int cx, int cy);

// The .bmp file at an ANSI path (the thread's code page) as cx x cy top-down 32-bit pixels, alpha
// 255. A file of another size gives the part both sizes share, the rest 0. NULL for an empty or
// oversized size or when the file can't be loaded.
std::unique_ptr<BYTE[]> LoadBitmapPixelsA(const char* path, int cx, int cy);
