/*
 * Builds the halftone palette against the caller's DC or a briefly borrowed screen DC.
 */
#include "Palette.h"

#include "DC.h"

IMPLEMENT_DYNCREATE(CPalette, CGdiObject)

BOOL CPalette::CreateHalftonePalette(CDC* pDC) {
    if (pDC) return Attach(::CreateHalftonePalette(pDC->m_hDC));
    HDC screen = ::GetDC(NULL);
    const BOOL ok = Attach(::CreateHalftonePalette(screen));
    ::ReleaseDC(NULL, screen);
    return ok;
}
