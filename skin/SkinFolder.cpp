#include "skin/SkinFolder.h"

#include "core/InterOpFile.h"
#include "platform/base/Result.h"

#include <shlwapi.h>

namespace {

WCHAR g_layoutFolder[MAX_PATH];
WCHAR g_skinFolder[MAX_PATH];
WCHAR g_resourceHeader[MAX_PATH];
// The new-style windows' caches.
WCHAR g_newLayoutFolder[MAX_PATH];
WCHAR g_newSkinFolder[MAX_PATH];
WCHAR g_newResourceHeader[MAX_PATH];

// "<program folder, less `levels` more>\<name>". False when it does not fit.
bool BesideProgram(int levels, LPCWSTR name, WCHAR (&out)[MAX_PATH]) {
    WCHAR path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    for (int i = 0; i <= levels; ++i) ::PathRemoveFileSpecW(path);
    if (!::PathAddBackslashW(path)) return false;
    return !rf::CopyBounded(out, MAX_PATH, path) && SUCCEEDED(::StringCchCatW(out, MAX_PATH, name));
}

// The InterOp value, refused when it does not fit: a cut path could name another folder.
bool InterOpSkinFolder(WCHAR (&out)[MAX_PATH]) {
    if (!g_pInterOpFile) return false;
    WCHAR value[MAX_PATH + 1] = L"";
    g_pInterOpFile->GetValue(L"SkinFolder", value, MAX_PATH + 1);
    if (value[0] == L'\0' || wcslen(value) >= MAX_PATH) return false;
    return !rf::CopyBounded(out, MAX_PATH, value);
}

HRESULT ResolveFolder(WCHAR (&cache)[MAX_PATH], LPWSTR out) {
    if (cache[0] != L'\0' && ::PathFileExistsW(cache)) {
        rf::CopyBounded(out, MAX_PATH, cache);
        return S_OK;
    }
    WCHAR found[MAX_PATH] = L"";
    if (!(InterOpSkinFolder(found) && ::PathFileExistsW(found)) &&
        !(BesideProgram(0, L"Skinpack\\", found) && ::PathFileExistsW(found)) &&
        !(BesideProgram(1, L"Skinpack\\", found) && ::PathFileExistsW(found))) {
        return E_FAIL;
    }
    rf::CopyBounded(cache, MAX_PATH, found);
    rf::CopyBounded(out, MAX_PATH, found);
    return S_OK;
}

// "Resource.h" where the InterOp value puts it: its last element goes (for a value ending in a
// backslash only that backslash), so the header lies inside a folder named with a backslash and
// beside one named without. A value with no folder part left gives nothing: a bare file name
// would be looked up in whatever the current folder is.
bool InterOpResourceHeader(WCHAR (&out)[MAX_PATH]) {
    WCHAR value[MAX_PATH] = L"";
    if (!InterOpSkinFolder(value)) return false;
    size_t n = wcslen(value);
    if (value[n - 1] == L'\\') {
        value[--n] = L'\0';
    } else {
        while (n > 0 && value[n - 1] != L'\\') --n;
        value[n] = L'\0';
    }
    if (n == 0 || !::PathAddBackslashW(value)) return false;
    return !rf::CopyBounded(out, MAX_PATH, value) && SUCCEEDED(::StringCchCatW(out, MAX_PATH, L"Resource.h"));
}

// The cached header while it exists, else the InterOp place (when asked), then beside the
// program, then one level above.
HRESULT ResolveHeader(WCHAR (&cache)[MAX_PATH], bool fromInterOp, LPWSTR out) {
    if (cache[0] == L'\0' || !::PathFileExistsW(cache)) {
        WCHAR found[MAX_PATH] = L"";
        if (!(fromInterOp && InterOpResourceHeader(found) && ::PathFileExistsW(found)) &&
            !(BesideProgram(0, L"Skinpack\\Resource.h", found) && ::PathFileExistsW(found)) &&
            !(BesideProgram(1, L"Skinpack\\Resource.h", found) && ::PathFileExistsW(found))) {
            return E_FAIL;
        }
        rf::CopyBounded(cache, MAX_PATH, found);
    }
    rf::CopyBounded(out, MAX_PATH, cache);
    return S_OK;
}

void SetCache(WCHAR (&cache)[MAX_PATH], LPCWSTR value) {
    // A value that does not fit is dropped rather than cut to another path.
    if (!value || rf::CopyBounded(cache, MAX_PATH, value)) cache[0] = L'\0';
}

}  // namespace

HRESULT GetLayoutFolder(LPWSTR out) { return ResolveFolder(g_layoutFolder, out); }

CString GetPanelSkinFolder() {
    WCHAR folder[MAX_PATH] = L"";
    if (InterOpSkinFolder(folder) && ::PathFileExistsW(folder)) {
        CString path(folder);
        if (path.Right(1) != L"\\") path += L'\\';
        return path;
    }
    return BesideProgram(1, L"Skinpack\\", folder) ? CString(folder) : CString();
}

CString GetPanelLayoutPath(LPCWSTR layoutFile) {
    return GetPanelSkinFolder() + layoutFile;
}

HRESULT GetSkinFolder(LPWSTR out) { return ResolveFolder(g_skinFolder, out); }

HRESULT GetResourceHeaderPath(LPWSTR out) { return ResolveHeader(g_resourceHeader, false, out); }

HRESULT GetNewLayoutFolder(LPWSTR out) { return ResolveFolder(g_newLayoutFolder, out); }

HRESULT GetNewSkinFolder(LPWSTR out) { return ResolveFolder(g_newSkinFolder, out); }

HRESULT GetNewResourceHeaderPath(LPWSTR out) { return ResolveHeader(g_newResourceHeader, true, out); }

void SetNewLayoutFolder(LPCWSTR value) { SetCache(g_newLayoutFolder, value); }

void SetNewSkinFolder(LPCWSTR value) { SetCache(g_newSkinFolder, value); }

void SetNewResourceHeaderPath(LPCWSTR value) { SetCache(g_newResourceHeader, value); }
