// CFont: a font handle. The creation members come with the GDI wrappers.
#pragma once

#include "GdiObject.h"

class CFont : public CGdiObject {
    DECLARE_DYNCREATE(CFont)
public:
    static CFont* PASCAL FromHandle(HFONT hFont);
    operator HFONT() const noexcept { return static_cast<HFONT>(m_hObject); }
    int GetLogFont(LOGFONTW* pLogFont) const { return GetObject(sizeof(LOGFONTW), pLogFont); }
};
