/*
 * Forwards image and rectangle lookups, by tag or by path, to the one shared layout object. Each
 * call answers E_FAIL and leaves the caller's output untouched while g_pHelpLayout or the output
 * pointer is null.
 */
#include "module/HelpLayout.h"

#include "platform/skinplan/Skinplan.h"

CSkinplan* g_pHelpLayout = nullptr;

HRESULT LoadSkinImage(LPCWSTR imageTag, HBITMAP* bitmap) {
    if (!g_pHelpLayout || !bitmap) return E_FAIL;
    return g_pHelpLayout->LoadImageTag(imageTag, *bitmap);
}

HRESULT GetHelpRectTag(LPCWSTR tag, RECT* rect) {
    if (!g_pHelpLayout || !rect) return E_FAIL;
    return g_pHelpLayout->GetRectTag(tag, *rect);
}

HRESULT LoadHelpImage(LPCWSTR path, HBITMAP* bitmap, int flags) {
    if (!g_pHelpLayout || !bitmap) return E_FAIL;
    return g_pHelpLayout->LoadImageW(path, *bitmap, flags);
}

HRESULT LoadHelpImageEx(LPCWSTR path, int x, int y, int cx, int cy, HBITMAP* bitmap, int flags) {
    if (!g_pHelpLayout || !bitmap) return E_FAIL;
    return g_pHelpLayout->LoadImageW(path, x, y, cx, cy, *bitmap, flags);
}
