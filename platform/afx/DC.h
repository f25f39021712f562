// CDC: a device context and the drawing calls the module makes on it.
//
// A CDC that holds a DC (from CreateCompatibleDC, CreateDC or Attach) owns it: DeleteDC and the
// destructor delete it (CPaintDC, CClientDC and CWindowDC end or release theirs instead). Owned
// DCs are in a permanent map, so FromHandle returns the very object; other DCs get a temporary
// wrapper of the calling thread that never deletes its DC and lives until DeleteTempMap.
//
// SelectObject returns the object that was selected before, as FromHandle gives it: the owning
// object when there is one, else a temporary wrapper of the handle's class.
#pragma once

#include "AfxString.h"
#include "Bitmap.h"
#include "Brush.h"
#include "Font.h"
#include "GdiObject.h"
#include "Palette.h"
#include "Pen.h"
#include "Rect.h"
#include "Rgn.h"

class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    CDC() noexcept : m_hDC(NULL) {}
    ~CDC() override;

    HDC m_hDC;

    operator HDC() const noexcept { return m_hDC; }
    // NULL when called on a NULL pointer.
    HDC GetSafeHdc() const;

    // Takes ownership of hDC; a DC already held is deleted first. FALSE for NULL.
    BOOL Attach(HDC hDC);
    // Gives up ownership; the caller deletes or releases the returned DC.
    HDC Detach();
    static CDC* PASCAL FromHandle(HDC hDC);
    // Frees the temporary wrappers this thread made (never their DCs); see CGdiObject.
    static void PASCAL DeleteTempMap();

    // A memory DC compatible with pDC (the screen when NULL). It starts with a 1x1 monochrome
    // bitmap: select a bitmap before drawing.
    BOOL CreateCompatibleDC(CDC* pDC);
    // CreateDCW, e.g. (L"DISPLAY", NULL, NULL, NULL).
    BOOL CreateDC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput, const void* lpInitData);
    BOOL DeleteDC();

    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    CGdiObject* SelectObject(CGdiObject* pObject);
    // Makes a copy of the region the clip region (NULL removes clipping); returns the new clip
    // region's type (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
    int SelectObject(CRgn* pRgn);
    CGdiObject* SelectStockObject(int nIndex);
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    UINT RealizePalette();

    // The saved state's number, 0 on failure; RestoreDC(-1) restores the latest.
    int SaveDC();
    BOOL RestoreDC(int nSavedDC);

    int SetBkMode(int nBkMode);
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF SetTextColor(COLORREF crColor);
    int SetStretchBltMode(int nStretchMode);

    // The Set members return the previous value.
    int SetMapMode(int nMapMode);
    int GetMapMode() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point);
    CPoint GetWindowOrg() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point);
    CPoint GetViewportOrg() const;
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size);
    CSize GetWindowExt() const;
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size);
    CSize GetViewportExt() const;
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
    void LPtoDP(LPRECT lpRect) const;
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
    void DPtoLP(LPRECT lpRect) const;

    // The tightest rectangle around the visible, clipped area in logical units; returns its
    // region type or ERROR.
    int GetClipBox(LPRECT lpRect) const;
    int GetDeviceCaps(int nIndex) const;

    // pSrcDC may be NULL for raster operations that read no source.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);
    BOOL AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend);

    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    // Fills with one colour without a brush. The background colour is left set to clr.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    // A one-pixel frame: top and left in clrTopLeft, right and bottom (with the top-right and
    // bottom-left corners) in clrBottomRight. Leaves the background colour set to clrBottomRight.
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);

    // Returns the previous current position.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point);
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect);
    BOOL Polygon(const POINT* lpPoints, int nCount);

    BOOL TextOut(int x, int y, LPCWSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    // nCount -1: up to the terminator. Returns the text height in logical units, 0 on failure.
    int DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    // The string is never written to: DT_MODIFYSTRING is ignored here.
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    CSize GetTextExtent(LPCWSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const;
    BOOL GetTextMetrics(LPTEXTMETRICW lpMetrics) const;
};
