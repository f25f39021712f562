/*
 * Keeps the language folder and the working folder in two process-wide buffers and works out a
 * module's folder from its file name. The buffers start empty, and each setter replaces the
 * earlier value.
 */
#include "module/Langshift.h"

#include "platform/base/Result.h"

#include <cstdlib>
#include <cwchar>

namespace {

WCHAR g_szLanguageFolder[MAX_PATH];
WCHAR g_szWorkingFolder[MAX_PATH];

}  // namespace

void SetLanguageFolder(LPCWSTR folder) { rf::CopyBounded(g_szLanguageFolder, MAX_PATH, folder); }

void GetLanguageFolder(LPWSTR out) { rf::CopyBounded(out, MAX_PATH, g_szLanguageFolder); }

void SetWorkingFolder(LPCWSTR folder) {
    rf::CopyBounded(g_szWorkingFolder, MAX_PATH, folder);
    const size_t n = wcslen(g_szWorkingFolder);
    // Both the backslash and the new terminator must fit. With n = 258 they land in elements 258
    // and 259, the last two; a folder of 259 characters is kept without a backslash.
    if (n > 0 && g_szWorkingFolder[n - 1] != L'\\' && n + 1 < MAX_PATH) {
        g_szWorkingFolder[n] = L'\\';
        g_szWorkingFolder[n + 1] = L'\0';
    }
}

void GetWorkingFolder(LPWSTR out, size_t length) {
    if (g_szWorkingFolder[0] != L'\0' && out && length > 0) rf::CopyBounded(out, length, g_szWorkingFolder);
}

LPWSTR GetModuleFolder(HMODULE module, LPWSTR out, DWORD length) {
    if (!out || length == 0) return out;
    const DWORD n = ::GetModuleFileNameW(module, out, length);
    if (n == 0 || n >= length) {
        // A cut file name would give a wrong folder.
        out[0] = L'\0';
        return out;
    }
    WCHAR drive[_MAX_DRIVE];
    WCHAR dir[MAX_PATH];
    if (_wsplitpath_s(out, drive, _MAX_DRIVE, dir, MAX_PATH, nullptr, 0, nullptr, 0) != 0) {
        out[0] = L'\0';
        return out;
    }
    rf::CopyBounded(out, length, drive);
    ::StringCchCatW(out, length, dir);
    return out;
}
