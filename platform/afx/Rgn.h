// CRgn: a region handle. The creation and combination members come with the GDI wrappers.
#pragma once

#include "GdiObject.h"

class CRgn : public CGdiObject {
    DECLARE_DYNCREATE(CRgn)
public:
    static CRgn* PASCAL FromHandle(HRGN hRgn);
    operator HRGN() const noexcept { return static_cast<HRGN>(m_hObject); }
};
