// The system's Explorer-style file dialog seen from a test: its file list, and selecting names in
// it as a user would.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rf::test {

inline BOOL CALLBACK FindFileList(HWND hWnd, LPARAM found) {
    WCHAR name[32] = {};
    ::GetClassNameW(hWnd, name, ARRAYSIZE(name));
    if (std::wstring(name) != L"SysListView32") return TRUE;
    *reinterpret_cast<HWND*>(found) = hWnd;
    return FALSE;
}

// Selects the named files in the Explorer dialog's list as a user would, noting what the list
// shows. When a name is missing the dialog is cancelled, so a test never waits on it.
inline void SelectInList(HWND dialog, const std::vector<std::wstring>& names, std::vector<std::wstring>& listed) {
    HWND list = nullptr;
    ::EnumChildWindows(dialog, &FindFileList, reinterpret_cast<LPARAM>(&list));
    const int count = list ? static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
    size_t selected = 0;
    for (int i = 0; i < count; ++i) {
        WCHAR text[MAX_PATH] = {};
        LVITEMW item = {};
        item.pszText = text;
        item.cchTextMax = ARRAYSIZE(text);
        ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        listed.push_back(text);
        if (std::find(names.begin(), names.end(), text) == names.end()) continue;
        item.stateMask = item.state = LVIS_SELECTED;
        ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        ++selected;
    }
    if (selected != names.size()) ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace rf::test
