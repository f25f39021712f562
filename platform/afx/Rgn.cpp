#include "Rgn.h"

IMPLEMENT_DYNCREATE(CRgn, CGdiObject)

CRgn* PASCAL CRgn::FromHandle(HRGN hRgn) {
    return static_cast<CRgn*>(afx_detail::GdiFromHandle(hRgn, &afx_detail::MakeTemporaryGdi<CRgn>));
}
