// Module-wide GDI+ start and stop on one token. The host process starts GDI+ before the module
// draws anything, so the module itself does not call these.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

// GdiplusStartup with GDI+ version 1, no debug callback, the background thread and external
// codecs not suppressed; returns the GDI+ status.
Gdiplus::Status StartGdiplus();

// GdiplusShutdown of the token StartGdiplus took; nothing when GDI+ was not started here.
void StopGdiplus();
