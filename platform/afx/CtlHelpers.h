// Internal to the layer: what the control classes share.
#pragma once

#include "HandleMap.h"
#include "Wnd.h"

#include <commctrl.h>

namespace afx_detail {

// The window's permanent object, else a temporary wrapper of class T (a control wrapper adds
// no data to CWnd, so MFC code may treat any wrapper of the control as one).
template <class T>
T* WndFromHandle(HWND hWnd) {
    return static_cast<T*>(WindowMap().FromHandle(hWnd, [](void* h) -> CObject* {
        T* wnd = new T;
        wnd->m_hWnd = static_cast<HWND>(h);
        return wnd;
    }));
}

// Registers the common-control classes of icc once per process.
void InitCommonControlsOnce(DWORD icc);

// The text a control returns for a length query and a fill, into a CString. The fill gets the
// buffer and its size in characters (terminator included) and returns the length copied, or a
// negative value for an error (the string is then left empty).
template <class Fill>
void ReadText(CString& text, int length, Fill fill) {
    if (length <= 0) {
        text.Empty();
        return;
    }
    const int copied = fill(text.GetBuffer(length), length + 1);
    text.ReleaseBuffer(copied < 0 ? 0 : (copied > length ? length : copied));
}

}  // namespace afx_detail
