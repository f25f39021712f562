/*
 * Wraps GDI calls on one device context and keeps the link between the HDC and its CDC object.
 * Creation goes through Attach, which enters the handle in the map; Detach takes it out, and
 * DeleteDC and the destructor build on Detach. Most selection methods turn the handle GDI returns
 * back into an object through FromHandle, so the caller can select it again later. The drawing,
 * mapping and text methods forward to GDI with m_hDC, and their overloads unpack points, sizes,
 * rectangles and strings into the basic form.
 */
#include "DC.h"

#include "HandleMap.h"
#include "SafeHandle.h"

namespace {

// Lets callers pass a null object where GDI accepts a null handle, instead of dereferencing it.
HDC HdcOf(const CDC* dc) { return dc ? dc->m_hDC : NULL; }
HGDIOBJ HandleOf(const CGdiObject* object) { return object ? object->m_hObject : NULL; }

}  // namespace

namespace afx_detail {

using DcHandles = CHandleMapOf<CDC, HDC, &CDC::m_hDC>;

CHandleMap& DcMap() { return DcHandles::Map(); }

}  // namespace afx_detail

IMPLEMENT_DYNCREATE(CDC, CObject)

CDC::~CDC() { DeleteDC(); }

BOOL CDC::Attach(HDC hDC) {
    if (!hDC) return FALSE;
    // Attaching the DC already held must stop here: DeleteDC below would delete the very handle
    // being attached.
    if (hDC == m_hDC) return TRUE;
    DeleteDC();
    afx_detail::DcHandles::Attach(this, hDC);
    return TRUE;
}

HDC CDC::Detach() { return afx_detail::DcHandles::Detach(this); }

HDC CDC::GetSafeHdc() const { return afx_detail::SafeHandleOf(this, &CDC::m_hDC); }

CDC* PASCAL CDC::FromHandle(HDC hDC) { return afx_detail::DcHandles::FromHandle(hDC); }

void PASCAL CDC::DeleteTempMap() { afx_detail::DcHandles::DeleteTempMap(); }

// The new DC is made before Attach deletes the old one, so pDC may be this object. If creation
// fails, Attach gets NULL, returns FALSE and leaves the DC held so far in place.
BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(HdcOf(pDC))); }

BOOL CDC::CreateDC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput, const void* lpInitData) {
    return Attach(::CreateDCW(lpszDriverName, lpszDeviceName, lpszOutput, static_cast<const DEVMODEW*>(lpInitData)));
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // Detach runs first, so the map and m_hDC have let go of the handle before GDI frees it and
    // can reuse its value.
    return ::DeleteDC(Detach());
}

CPen* CDC::SelectObject(CPen* pPen) {
    // Keep the returned pen and select it back before the new one is deleted: GDI does not delete
    // a pen still selected into a DC. The returned pointer may be a temporary wrapper, good only
    // until DeleteTempMap.
    return pPen ? CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, HandleOf(pPen)))) : NULL;
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
    return pBrush ? CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, HandleOf(pBrush)))) : NULL;
}

CFont* CDC::SelectObject(CFont* pFont) {
    return pFont ? CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, HandleOf(pFont)))) : NULL;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    return pBitmap ? CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, HandleOf(pBitmap)))) : NULL;
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    if (!pObject) return NULL;
    HGDIOBJ previous = ::SelectObject(m_hDC, HandleOf(pObject));
    // HGDI_ERROR is a failure code and no handle, so it must not reach FromHandle.
    return previous == HGDI_ERROR ? NULL : CGdiObject::FromHandle(previous);
}

// The DC keeps no hold on pRgn's handle, so the caller may delete the region at once.
int CDC::SelectObject(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, static_cast<HRGN>(HandleOf(pRgn))); }

CGdiObject* CDC::SelectStockObject(int nIndex) {
    HGDIOBJ stock = ::GetStockObject(nIndex);
    // An index GDI does not know yields NULL and leaves the selection as it was. Stock objects
    // need no deleting.
    return stock ? CGdiObject::FromHandle(::SelectObject(m_hDC, stock)) : NULL;
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
    if (!pPalette) return NULL;
    // The palette's colours take effect only when RealizePalette follows.
    return CPalette::FromHandle(::SelectPalette(m_hDC, *pPalette, bForceBackground));
}

UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

int CDC::SaveDC() { return ::SaveDC(m_hDC); }

BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }

int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }

COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }

COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }

int CDC::SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }

int CDC::SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }

int CDC::GetMapMode() const { return ::GetMapMode(m_hDC); }

CPoint CDC::SetWindowOrg(int x, int y) {
    CPoint previous;
    ::SetWindowOrgEx(m_hDC, x, y, &previous);
    return previous;
}

CPoint CDC::SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }

CPoint CDC::GetWindowOrg() const {
    CPoint origin;
    ::GetWindowOrgEx(m_hDC, &origin);
    return origin;
}

CPoint CDC::SetViewportOrg(int x, int y) {
    CPoint previous;
    ::SetViewportOrgEx(m_hDC, x, y, &previous);
    return previous;
}

CPoint CDC::SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }

CPoint CDC::GetViewportOrg() const {
    CPoint origin;
    ::GetViewportOrgEx(m_hDC, &origin);
    return origin;
}

// Extents count only in MM_ISOTROPIC and MM_ANISOTROPIC, so call SetMapMode first; GDI ignores
// them in the other modes.
CSize CDC::SetWindowExt(int cx, int cy) {
    CSize previous;
    ::SetWindowExtEx(m_hDC, cx, cy, &previous);
    return previous;
}

CSize CDC::SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }

CSize CDC::GetWindowExt() const {
    CSize extent;
    ::GetWindowExtEx(m_hDC, &extent);
    return extent;
}

// In MM_ISOTROPIC set the window extent before this one, as GDI fits the viewport to it to keep
// the units square.
CSize CDC::SetViewportExt(int cx, int cy) {
    CSize previous;
    ::SetViewportExtEx(m_hDC, cx, cy, &previous);
    return previous;
}

CSize CDC::SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }

CSize CDC::GetViewportExt() const {
    CSize extent;
    ::GetViewportExtEx(m_hDC, &extent);
    return extent;
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const { ::LPtoDP(m_hDC, lpPoints, nCount); }

// A RECT is four LONGs in a row and reads as two POINTs: {10, 20, 50, 60} is converted as (10, 20)
// and (50, 60). When the mapping flips an axis, top may come out greater than bottom.
void CDC::LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(lpRect), 2); }

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const { ::DPtoLP(m_hDC, lpPoints, nCount); }

void CDC::DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(lpRect), 2); }

int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }

int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, HdcOf(pSrcDC), xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, HdcOf(pSrcDC), xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend) {
    // gdi32's own entry point: the same operation without a dependency on msimg32.dll.
    return ::GdiAlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, HdcOf(pSrcDC), xSrc, ySrc, nSrcWidth,
                           nSrcHeight, blend);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
    ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(HandleOf(pBrush)));
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
    ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(HandleOf(pBrush)));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    // An opaque empty text run fills the rectangle with the background colour.
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, NULL, 0, NULL);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    // Right and bottom are exclusive: x 10, y 20, cx 5, cy 4 gives {10, 20, 15, 24}, which in
    // MM_TEXT covers columns 10 to 14 and rows 20 to 23.
    const RECT rect = {x, y, x + cx, y + cy};
    FillSolidRect(&rect, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    // Top and left stop one pixel short so the shared corners go to the other colour. For x 10, y
    // 10, cx 5, cy 4 the top covers columns 10 to 13 and the left rows 10 to 12; column 14 and row
    // 13 are then drawn in full.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight);
}

BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }

CPoint CDC::MoveTo(int x, int y) {
    CPoint previous;
    ::MoveToEx(m_hDC, x, y, &previous);
    return previous;
}

CPoint CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }

// The end point itself is not drawn; it becomes the new current position.
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }

BOOL CDC::LineTo(POINT point) { return LineTo(point.x, point.y); }

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }

BOOL CDC::Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }

BOOL CDC::Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

// GDI closes the shape from the last point to the first, so the first need not be repeated.
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }

BOOL CDC::TextOut(int x, int y, LPCWSTR lpszString, int nCount) {
    return ::TextOutW(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str.GetString(), str.GetLength()); }

int CDC::DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    return ::DrawTextW(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
    // With DT_MODIFYSTRING, DrawTextW could write an ellipsis into the CString's own buffer, which
    // is passed as constant text.
    return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat & ~static_cast<UINT>(DT_MODIFYSTRING));
}

CSize CDC::GetTextExtent(LPCWSTR lpszString, int nCount) const {
    CSize size;
    ::GetTextExtentPoint32W(m_hDC, lpszString, nCount, &size);
    return size;
}

CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str.GetString(), str.GetLength()); }

BOOL CDC::GetTextMetrics(LPTEXTMETRICW lpMetrics) const { return ::GetTextMetricsW(m_hDC, lpMetrics); }
