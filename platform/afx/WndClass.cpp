/*
 * Builds a window class name from the attributes, registers the class if the instance has none of
 * that name, and returns a lasting copy of the name, with lookup, registration and storage under
 * one lock so that threads asking for the same attributes share one class.
 */
#include "WndClass.h"

#include "AfxString.h"
#include "CriticalSection.h"
#include "ModuleState.h"

#include <set>
#include <string>

LPCWSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    // Node-based, so every returned name keeps its address; never freed (the names outlive
    // any window that might still use them).
    static std::set<std::wstring>* names = new std::set<std::wstring>;
    static CCriticalSection* lock = new CCriticalSection;

    const HINSTANCE instance = AfxGetInstanceHandle();
    CString name;
    // The default class has style 8 + 2 + 1, so its style field reads "b".
    name.Format(L"Afx:%p:%x:%p:%p:%p", instance, nClassStyle, hCursor, hbrBackground, hIcon);

    lock->Lock();
    WNDCLASSEXW wc = {sizeof(wc)};
    if (!::GetClassInfoExW(instance, name, &wc)) {
        wc = {};
        wc.cbSize = sizeof(wc);
        wc.style = nClassStyle;
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = instance;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.hIcon = hIcon;
        wc.lpszClassName = name;
        if (!::RegisterClassExW(&wc)) {
            // Released by hand, because the throw below would otherwise leave it held.
            lock->Unlock();
            AfxThrowResourceException();
        }
    }
    // A name already in the set yields the existing element, so repeated calls return the same
    // pointer.
    const LPCWSTR stable = names->insert(std::wstring(name.GetString())).first->c_str();
    lock->Unlock();
    return stable;
}

namespace afx_detail {

LPCWSTR DefaultWndClass() {
    return AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(NULL, IDC_ARROW));
}

}  // namespace afx_detail
