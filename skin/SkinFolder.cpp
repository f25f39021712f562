#include "skin/SkinFolder.h"

#include "core/InterOpFile.h"
#include "platform/base/Result.h"

#include <shlwapi.h>

namespace {

WCHAR g_layoutFolder[MAX_PATH];
WCHAR g_skinFolder[MAX_PATH];
WCHAR g_resourceHeader[MAX_PATH];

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

HRESULT GetResourceHeaderPath(LPWSTR out) {
    if (g_resourceHeader[0] == L'\0' || !::PathFileExistsW(g_resourceHeader)) {
        WCHAR found[MAX_PATH] = L"";
        if (!(BesideProgram(0, L"Skinpack\\Resource.h", found) && ::PathFileExistsW(found)) &&
            !(BesideProgram(1, L"Skinpack\\Resource.h", found) && ::PathFileExistsW(found))) {
            return E_FAIL;
        }
        rf::CopyBounded(g_resourceHeader, MAX_PATH, found);
    }
    rf::CopyBounded(out, MAX_PATH, g_resourceHeader);
    return S_OK;
}
