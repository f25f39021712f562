/*
 * Wraps GDI regions: the create functions pass a new region to Attach and return its result, while
 * the others work on the region already held and fail without one. Arguments that are NULL or
 * leave no points are turned away before GDI is called.
 */
#include "Rgn.h"

IMPLEMENT_DYNCREATE(CRgn, CGdiObject)

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) {
    return lpRect ? Attach(::CreateRectRgnIndirect(lpRect)) : FALSE;
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    return Attach(::CreateEllipticRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect) {
    return lpRect ? Attach(::CreateEllipticRgnIndirect(lpRect)) : FALSE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode) {
    return lpPoints && nCount > 0 ? Attach(::CreatePolygonRgn(lpPoints, nCount, nMode)) : FALSE;
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
    // GDI writes the result into an existing region, so this object must already hold one, even
    // for a copy.
    if (!m_hObject || !pRgn1) return ERROR;
    if (nCombineMode == RGN_COPY) return ::CombineRgn(*this, *pRgn1, NULL, RGN_COPY);
    // The second source is required for every mode except RGN_COPY, handled above.
    return pRgn2 ? ::CombineRgn(*this, *pRgn1, *pRgn2, nCombineMode) : ERROR;
}

int CRgn::CopyRgn(const CRgn* pRgnSrc) { return CombineRgn(pRgnSrc, NULL, RGN_COPY); }

int CRgn::OffsetRgn(int x, int y) { return m_hObject ? ::OffsetRgn(*this, x, y) : ERROR; }

int CRgn::OffsetRgn(POINT point) { return OffsetRgn(point.x, point.y); }

BOOL CRgn::PtInRegion(int x, int y) const { return m_hObject ? ::PtInRegion(*this, x, y) : FALSE; }

BOOL CRgn::PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
