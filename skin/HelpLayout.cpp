/*
 * Holds one layout object for the whole module and forwards image and rectangle requests to it.
 * CreateHelpLayout must have succeeded first, and since it returns 0 either way, a non-null
 * g_pHelpLayout is the only sign of that.
 */
#include "skin/HelpLayout.h"

// Before strsafe.h (through Result.h), which renames the string functions shlwapi declares.
#include <shlwapi.h>

#include "core/Langshift.h"
#include "platform/base/Result.h"
#include "platform/skinplan/Skinplan.h"
#include "skin/SkinFolder.h"

#include <memory>
#include <new>

CSkinplan* g_pHelpLayout = nullptr;

namespace {

// The help layout's owner; g_pHelpLayout observes it.
std::unique_ptr<CSkinplan>& HelpLayoutOwner() {
    // Made on first use, so it does not depend on the initialisation order of other files.
    static std::unique_ptr<CSkinplan> owner;
    return owner;
}

}  // namespace

int CreateHelpLayout() {
    ReleaseHelpLayout();
    WCHAR skin[MAX_PATH] = L"";
    // MAX_PATH is 260: less the 13 characters of the file name and the final null, the folder with
    // its backslash may take 246.
    WCHAR layout[MAX_PATH + 1] = L"";
    if (FAILED(GetSkinFolder(skin)) || FAILED(GetLayoutFolder(layout))) return 0;
    // A path that does not fit is not built cut: it would name another file.
    if (!::PathAddBackslashW(layout) || FAILED(::StringCchCatW(layout, MAX_PATH, L"misc_help.xml"))) return 0;
    // A failed allocation gives null here instead of an exception, which leaves the module without
    // a help layout.
    HelpLayoutOwner().reset(new (std::nothrow) CSkinplan(skin, layout, nullptr, nullptr));
    g_pHelpLayout = HelpLayoutOwner().get();
    WCHAR language[MAX_PATH] = L"";
    if (g_pHelpLayout && SUCCEEDED(GetCurrentLanguage(language))) g_pHelpLayout->SetLangRef(language);
    return 0;
}

int ReleaseHelpLayout() {
    // Cleared before the object is deleted, so nothing can reach a half-destroyed layout through
    // the global.
    g_pHelpLayout = nullptr;
    HelpLayoutOwner().reset();
    return 0;
}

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
