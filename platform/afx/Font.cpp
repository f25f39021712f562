#include "Font.h"

IMPLEMENT_DYNCREATE(CFont, CGdiObject)

CFont* PASCAL CFont::FromHandle(HFONT hFont) {
    return static_cast<CFont*>(afx_detail::GdiFromHandle(hFont, &afx_detail::MakeTemporaryGdi<CFont>));
}
