// CBitmap: a device-dependent bitmap, made here or loaded from the module's resources; DIB
// sections made elsewhere are taken over with Attach.
#pragma once

#include "GdiObject.h"

class CDC;

class CBitmap : public CGdiObject {
    DECLARE_DYNCREATE(CBitmap)
public:
    CBitmap() noexcept = default;

    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    // A bitmap with pDC's format (pDC must not be NULL).
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    // From the resource handle, falling back to the module itself.
    BOOL LoadBitmap(UINT nIDResource);
    BOOL LoadBitmap(LPCWSTR lpszResourceName);
    // The BITMAP record; nonzero on success.
    int GetBitmap(BITMAP* pBitMap) const;

    operator HBITMAP() const noexcept { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* PASCAL FromHandle(HBITMAP hBitmap) {
        return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap));
    }
};
