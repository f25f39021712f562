// A shell drop as Explorer hands it to a window (WM_DROPFILES): a movable global block holding a
// DROPFILES header and the wide paths, each ending with a zero, the list with one more. The demo
// host drops its --drop files on itself with it; the tests build drops with it.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace rf::demo {

// The drop, owned by the caller (GlobalFree, or DragFinish by the window that takes it); null
// when the block cannot be made.
inline HGLOBAL MakeDropFiles(const std::vector<std::wstring>& paths) {
    size_t chars = 1;
    for (const std::wstring& path : paths) chars += path.size() + 1;
    const size_t bytes = sizeof(DROPFILES) + chars * sizeof(wchar_t);
    HGLOBAL block = ::GlobalAlloc(GHND, bytes);
    if (!block) return nullptr;
    auto* header = static_cast<DROPFILES*>(::GlobalLock(block));
    if (!header) {
        ::GlobalFree(block);
        return nullptr;
    }
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(reinterpret_cast<BYTE*>(header) + sizeof(DROPFILES));
    for (const std::wstring& path : paths) {
        memcpy(text, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
        text += path.size() + 1;
    }
    *text = L'\0';
    ::GlobalUnlock(block);
    return block;
}

}  // namespace rf::demo
