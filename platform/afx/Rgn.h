// CRgn: a region for clipping, window shapes and hit tests.
#pragma once

#include "GdiObject.h"

class CRgn : public CGdiObject {
    DECLARE_DYNCREATE(CRgn)
public:
    CRgn() noexcept = default;

    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect);
    // nMode: ALTERNATE or WINDING.
    BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode);

    // These need a region already made (as Win32 does): the result type (NULLREGION,
    // SIMPLEREGION, COMPLEXREGION), or ERROR.
    // This region becomes pRgn1 <nCombineMode> pRgn2 (pRgn2 unused for RGN_COPY).
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
    int CopyRgn(const CRgn* pRgnSrc);
    int OffsetRgn(int x, int y);
    int OffsetRgn(POINT point);

    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const;

    operator HRGN() const noexcept { return static_cast<HRGN>(m_hObject); }
    static CRgn* PASCAL FromHandle(HRGN hRgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn)); }
};
