// The shared UI font of the skinned controls, the font setting dialogs make their own fonts from,
// and the Windows-version test behind the font defaults.
#pragma once

#include <windows.h>

// Face buffers handed to GetUIFontSetting hold this many characters, terminator included.
constexpr size_t kUIFontFaceChars = 256;

// The UI font in tenths of a point and its face, scaled so that CreatePointFont gives the pixel
// height the font has at 96 dpi. E_UNEXPECTED (outputs untouched) while no InterOp reader exists.
HRESULT GetUIFontSetting(UINT* size, LPWSTR face);

// TRUE on the NT platform from major version 6 (Windows Vista) on.
BOOL IsVistaOrLater();
