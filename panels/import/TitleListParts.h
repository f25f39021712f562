// Helpers the title list, its items and its chapter strip share: where their images lie, the
// length texts, and the scaled copies of engine pictures they keep.
#pragma once

#include <afxwin.h>

// The skin folder of the list's images, with a trailing backslash: the InterOp "SkinFolder" when
// that folder exists, else "Skinpack\" one level above the host program's folder, whether it
// exists or not. *exists (may be null) tells whether the folder returned exists.
CString GetTitleListSkinFolder(BOOL* exists = nullptr);

// "hh:mm:ss" of a length in 100-ns units, cut to whole seconds; a negative length reads as 0.
CString FormatTitleLength(LONGLONG duration);

// The size of a bitmap whose BITMAP can be read and that has pixels; FALSE otherwise.
BOOL GetPictureSize(HBITMAP picture, SIZE* size);

// A new bitmap compatible with dc of cx x cy, the whole picture stretched into it (HALFTONE);
// the picture stays its owner's. NULL when no bitmap can be made. A picture that cannot be
// selected (it sits in another DC) leaves the new bitmap black.
HBITMAP StretchPicture(HDC dc, HBITMAP picture, int cx, int cy);

// The image file drawn unscaled over background into a new bitmap compatible with dc, of the
// image's size (*size, may be null). A picture drawn where only that colour lies below is then
// one BitBlt, pixel for pixel what blending it there gives. NULL when the image cannot be read.
HBITMAP ComposeImage(HDC dc, LPCWSTR path, COLORREF background, SIZE* size = nullptr);

// One part of an image and where it goes.
struct ImageSlice {
    RECT source;
    RECT target;
};

// Parts of an image file drawn in order, each scaled to its target, one over the other, into a
// new premultiplied 32-bit section of cx x cy that starts transparent: a picture put together
// from scaled parts on every paint costs GDI+ a copy and a filter pass per part, the section one
// AlphaBlend. NULL when the image cannot be read.
HBITMAP ComposeSlices(LPCWSTR path, const ImageSlice* slices, size_t count, int cx, int cy);

// The frames (frameW wide, side by side) of an image file, each scaled once to cx x cy, side by
// side in a premultiplied 32-bit section for AlphaBlendBitmap: a strip drawn scaled on every
// paint costs GDI+ a copy and a filter pass per frame. *frames (may be null) gets their number.
// NULL when the image cannot be read or holds no whole frame.
HBITMAP ScaleImageFrames(LPCWSTR path, int frameW, int frameH, int cx, int cy, int* frames = nullptr);
