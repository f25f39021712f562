// Window classes of the layer, registered on the module instance with DefWindowProc as their
// procedure (each window is subclassed when its object attaches).
#pragma once

#include "AfxDefs.h"

// The name of a class with these attributes, registered on first use. The same attributes give
// the same name; the text stays valid until the module unloads. Throws CResourceException when
// the class cannot be registered.
LPCWSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = 0, HBRUSH hbrBackground = 0, HICON hIcon = 0);

namespace afx_detail {
// The class of CWnd::Create with no class: CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, arrow cursor,
// no background brush, no icon.
LPCWSTR DefaultWndClass();
}  // namespace afx_detail
