// The GDI wrappers: CGdiObject and its pen, brush, font, bitmap, palette and region classes, and
// CDC. Part of <afxwin.h>.
#pragma once

#include "GdiObject.h"
#include "Pen.h"
#include "Brush.h"
#include "Font.h"
#include "Bitmap.h"
#include "Palette.h"
#include "Rgn.h"
#include "DC.h"
