// CPalette: a logical palette (the module only needs the halftone one).
#pragma once

#include "GdiObject.h"

class CDC;

class CPalette : public CGdiObject {
    DECLARE_DYNCREATE(CPalette)
public:
    CPalette() noexcept = default;

    // The halftone palette for pDC (the screen when pDC is NULL).
    BOOL CreateHalftonePalette(CDC* pDC);

    operator HPALETTE() const noexcept { return static_cast<HPALETTE>(m_hObject); }
    static CPalette* PASCAL FromHandle(HPALETTE hPalette) {
        return static_cast<CPalette*>(CGdiObject::FromHandle(hPalette));
    }
};
