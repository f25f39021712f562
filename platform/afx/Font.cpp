#include "Font.h"

#include "DC.h"

#include "platform/base/Result.h"

#include <cstdlib>

namespace {

// Tenths of a point to the DC's logical units: device pixels from the vertical resolution, then
// through the map mode, measured as a distance so flipped axes do not change the sign.
LONG PointsToLogicalHeight(HDC dc, LONG tenths) {
    POINT pts[2] = {{0, 0}, {0, ::MulDiv(std::abs(tenths), ::GetDeviceCaps(dc, LOGPIXELSY), 720)}};
    ::DPtoLP(dc, pts, 2);
    return -std::abs(pts[1].y - pts[0].y);
}

}  // namespace

IMPLEMENT_DYNCREATE(CFont, CGdiObject)

BOOL CFont::CreateFontIndirect(const LOGFONTW* lpLogFont) {
    return lpLogFont ? Attach(::CreateFontIndirectW(lpLogFont)) : FALSE;
}

BOOL CFont::CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC) {
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    rf::CopyBounded(lf.lfFaceName, LF_FACESIZE, lpszFaceName);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTW* lpLogFont, CDC* pDC) {
    if (!lpLogFont) return FALSE;
    LOGFONTW lf = *lpLogFont;
    if (pDC) {
        lf.lfHeight = PointsToLogicalHeight(pDC->m_hDC, lf.lfHeight);
    } else {
        HDC screen = ::GetDC(NULL);
        lf.lfHeight = PointsToLogicalHeight(screen, lf.lfHeight);
        ::ReleaseDC(NULL, screen);
    }
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONTW* pLogFont) const { return GetObject(sizeof(LOGFONTW), pLogFont); }
