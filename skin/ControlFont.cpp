/*
 * Looks up the size and face for control captions and builds a font from them.
 */
#include "skin/ControlFont.h"

#include "core/UIFont.h"
#include "platform/base/Result.h"

void GetControlFontSetting(int* tenths, LPWSTR face, size_t faceChars) {
    UINT size = 90;
    WCHAR name[kUIFontFaceChars] = L"Segoe UI";
    // Without the module's setting (no InterOp reader yet) the defaults stand.
    GetUIFontSetting(&size, name);
    *tenths = static_cast<int>(size);
    // The caller's buffer may be shorter than name, so faceChars bounds the copy.
    rf::CopyBounded(face, faceChars, name);
}

BOOL CreateControlFont(CFont& font) {
    int tenths = 90;
    WCHAR face[kUIFontFaceChars];
    GetControlFontSetting(&tenths, face, kUIFontFaceChars);
    return font.CreatePointFont(tenths, face);
}
