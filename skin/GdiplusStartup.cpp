#include "skin/GdiplusStartup.h"

#include <utility>

namespace {

ULONG_PTR g_gdiplusToken = 0;
const Gdiplus::GdiplusStartupInput g_gdiplusInput;

}  // namespace

Gdiplus::Status StartGdiplus() {
    return Gdiplus::GdiplusStartup(&g_gdiplusToken, &g_gdiplusInput, nullptr);
}

void StopGdiplus() {
    // Without a token of our own there is nothing of ours to shut down.
    if (g_gdiplusToken) Gdiplus::GdiplusShutdown(std::exchange(g_gdiplusToken, 0));
}
