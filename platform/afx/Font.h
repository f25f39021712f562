// CFont: a logical font, made from a LOGFONT or from a point size.
#pragma once

#include "GdiObject.h"

class CDC;

class CFont : public CGdiObject {
    DECLARE_DYNCREATE(CFont)
public:
    CFont() noexcept = default;

    BOOL CreateFontIndirect(const LOGFONTW* lpLogFont);
    // nPointSize in tenths of a point (90 = 9 pt), converted to the logical units of pDC (the
    // screen when NULL) through its vertical resolution and map mode: 90 on a 96-dpi MM_TEXT DC
    // gives lfHeight -12. Default attributes otherwise; the face name is cut to LF_FACESIZE.
    BOOL CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC = NULL);
    // As CreatePointFont, with every other field from lpLogFont; its lfHeight is in tenths of a
    // point.
    BOOL CreatePointFontIndirect(const LOGFONTW* lpLogFont, CDC* pDC = NULL);
    // The font's LOGFONT; nonzero on success.
    int GetLogFont(LOGFONTW* pLogFont) const;

    operator HFONT() const noexcept { return static_cast<HFONT>(m_hObject); }
    static CFont* PASCAL FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }
};
