// Pictures the pages hand to the engine for titles and slides: a title's letter-boxed
// thumbnail and the rotated working copy of a slide image. GDI+ must be running (the host
// starts it).
#pragma once

#include <windows.h>

struct IOXUTimeline;

// The image at path letter-boxed over opaque black into 640 x 480 pixels, or 640 x 360 with
// wide: scaled to the box's width or height, aspect kept, and centred. A file that does not load
// gives an all-black box. The caller owns the bitmap (DeleteObject); NULL only when no bitmap can
// be made.
HBITMAP CreateImageThumbnail(LPCWSTR path, BOOL wide);

// Gives slide `slide` of title `handle` a JPEG copy of its source image rotated clockwise by
// angle (0, 90, 180 or 270), at most 2400 pixels on its longer side, in the hidden folder
// "DW_ROTATE_SLIDE.TMP\" of the work folder; the engine gets the copy's path and the rotation
// code (0 to 3). A copy of the same name that exists already is handed over as it is. FALSE for
// a null interface, a slide without source path or another angle; TRUE otherwise, also when no
// copy could be made.
BOOL RotateSlideImages(IOXUTimeline* slides, LONG handle, LONG slide, int angle);
