// Image decoding (GDI+) and blending (MSIMG32) for the layout library.
#pragma once

#include <windows.h>

namespace rf::skin {

enum class DrawMode { Stretch, Tile, Center };

// A top-down 32-bit DIB section of the given size; bits receives its pixels (B, G, R, A).
HBITMAP CreateDib32(int width, int height, void** bits);

// Decodes an image file with GDI+ into a premultiplied 32-bit DIB section. With part, only
// that rectangle of the image (clipped to it) is taken. Null when the file cannot be decoded
// or the part is empty.
HBITMAP DecodeImage(const wchar_t* path, const RECT* part);

// Blends image source-over (per-pixel premultiplied alpha) into target on dc.
bool DrawImage(HDC dc, HBITMAP image, const RECT& target, DrawMode mode);

bool GetBitmapSize(HBITMAP bitmap, SIZE* size);

}  // namespace rf::skin
