// The shared UI font of the skinned controls, the font setting dialogs make their own fonts from,
// and fonts made from the string table.
#pragma once

#include <windows.h>

class CFont;

// Face buffers handed to GetUIFontSetting hold this many characters, terminator included.
constexpr size_t kUIFontFaceChars = 256;

// The UI font in tenths of a point and its face, scaled so that CreatePointFont gives the pixel
// height the font has at 96 dpi. E_UNEXPECTED (outputs untouched) while no InterOp reader exists.
HRESULT GetUIFontSetting(UINT* size, LPWSTR face);

// The one UI font of the skinned controls, made on first use from GetUIFontSetting (9 pt in the
// running Windows version's default face while no InterOp reader exists) with CreatePointFont on
// the screen DC. The module owns it; null only when the font cannot be made.
CFont* GetSharedUIFont();
// Deletes the shared font (Destroy and the COM object's destructor); the next
// GetSharedUIFont makes a new one.
void DeleteSharedUIFont();

// A new font (the caller deletes it) of the face name in string nameId and the point size in
// string sizeId, for the screen; null when either text is missing or the size is no number.
CFont* CreateFontFromResources(UINT nameId, UINT sizeId);
