// Stateless bitmap helpers of the skinned framework: cut, blend, draw, create and load bitmaps.
// Every bitmap returned here belongs to the caller, who frees it with DeleteObject. A source
// bitmap passed in must not be selected into another DC at the time: it is selected for the copy.
// The functions that use GDI+ need GDI+ running in the process for the whole call (the host
// starts it).
#pragma once

#include <windows.h>

#include <afx.h>

// A screen-compatible cx x cy bitmap holding the part of source whose top-left corner is (x, y);
// what lies outside source stays as the new bitmap was created. NULL, creating nothing, for cx or
// cy of 0 or less, and NULL when the bitmap can't be created.
HBITMAP CopyBitmapRect(HBITMAP source, int x, int y, int cx, int cy);

// A 32-bit BI_RGB section (bytes blue, green, red, alpha) of cx x cy; a negative cy makes it
// top-down. *section gets the handle (NULL on failure), *bits (optional) its pixels.
BOOL CreateDIB32(int cx, int cy, HBITMAP* section, void** bits);

// Copies the cx x cy area of source at (srcX, srcY) to (x, y) of target with rop.
void BltBitmap(HDC target, int x, int y, int cx, int cy, HBITMAP source, int srcX, int srcY, DWORD rop);

// Blends the cx x cy area of a 32-bit source at (srcX, srcY) onto target at (x, y), unscaled,
// source-over with premultiplied per-pixel alpha. FALSE, drawing nothing, for any other depth.
BOOL AlphaBlendBitmap(HDC target, int x, int y, int cx, int cy, HBITMAP source, int srcX, int srcY);

// Draws the cx x cy area of source at (srcX, srcY) to (x, y) of target: blended by its alpha
// when source has 32 bits per pixel, else with the pixels of colour key left out. The key path
// expects target's text and background colours at their defaults (black and white).
void DrawTransparentBitmap(COLORREF key, HDC target, int x, int y, int cx, int cy, HBITMAP source, int srcX,
                           int srcY);

// Draws source scaled into (x, y, cx, cy) of target through GDI+ with high-quality bicubic
// interpolation: the whole bitmap when srcX, srcY, srcW and srcH are all 0, else the srcW x srcH
// part at (srcX, srcY). The pixels count as opaque RGB. FALSE, drawing nothing, when the
// destination or the source rectangle is empty or source can't be read; FALSE too when GDI+
// fails.
BOOL DrawBitmapScaled(HDC target, HBITMAP source, int x, int y, int cx, int cy, int srcX, int srcY, int srcW,
                      int srcH);

// A screen-compatible cx x cy bitmap filled with colour; NULL for an empty size or on failure.
HBITMAP CreateSolidBitmap(COLORREF colour, int cx, int cy);

// Any image GDI+ decodes (embedded colour management off) as a 32-bit bitmap over transparent
// black, so that its pixels are premultiplied; NULL when the file can't be read or converted.
HBITMAP LoadImageFile(const wchar_t* path);

// The pixel size of an image file (embedded colour management off). A file that can't be read as
// an image gives 0 x 0 and still TRUE; FALSE, writing nothing, only when no image object can be
// made.
BOOL GetImageFileSize(const wchar_t* path, UINT* cx, UINT* cy);

// Index of the first GDI+ encoder whose MIME type equals mimeType exactly (case-sensitive), its
// class id copied to *encoder; -1, *encoder untouched, when there is none.
int GetEncoderClsid(const wchar_t* mimeType, CLSID* encoder);

// Shrinks an image larger than 1920 x 1080 in both directions to the smallest size, aspect kept,
// that still covers 1920 x 1080, and saves it back in the format its extension (".jpg", ".jpeg",
// ".png", ".bmp", any case, with the dot) names. Other images and extensions leave the file
// untouched; the new picture goes to a temporary file that then replaces the original, so a
// failed save leaves the original as it was.
void FitImageTo1080(CString path, CString extension);
