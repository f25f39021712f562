#include "DC.h"

#include "HandleMap.h"

#pragma GCC diagnostic ignored "-Wnonnull-compare"

IMPLEMENT_DYNCREATE(CDC, CObject)

namespace afx_detail {

CHandleMap& DcMap() {
    static CHandleMap* map = new CHandleMap(
        [](void* h) -> CObject* {
            CDC* dc = new CDC;
            dc->m_hDC = static_cast<HDC>(h);
            return dc;
        },
        [](CObject* o) { static_cast<CDC*>(o)->m_hDC = NULL; });
    return *map;
}

}  // namespace afx_detail

CDC::~CDC() {
    if (m_hDC) ::DeleteDC(Detach());
}

HDC CDC::GetSafeHdc() const { return this ? m_hDC : NULL; }

CDC* PASCAL CDC::FromHandle(HDC hDC) { return static_cast<CDC*>(afx_detail::DcMap().FromHandle(hDC)); }

BOOL CDC::Attach(HDC hDC) {
    if (!hDC || m_hDC) return FALSE;
    m_hDC = hDC;
    afx_detail::DcMap().SetPermanent(hDC, this);
    return TRUE;
}

HDC CDC::Detach() {
    const HDC h = m_hDC;
    if (h) afx_detail::DcMap().RemovePermanent(h, this);
    m_hDC = NULL;
    return h;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    return ::DeleteDC(Detach());
}
