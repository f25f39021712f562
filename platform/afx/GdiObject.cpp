#include "GdiObject.h"

#include "HandleMap.h"

#pragma GCC diagnostic ignored "-Wnonnull-compare"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)

namespace afx_detail {

CHandleMap& GdiMap() {
    static CHandleMap* map = new CHandleMap(&MakeTemporaryGdi<CGdiObject>,
                                            [](CObject* o) { static_cast<CGdiObject*>(o)->m_hObject = NULL; });
    return *map;
}

CGdiObject* GdiFromHandle(HGDIOBJ handle, CObject* (*make)(void*)) {
    return static_cast<CGdiObject*>(GdiMap().FromHandle(handle, make));
}

}  // namespace afx_detail

CGdiObject::~CGdiObject() { DeleteObject(); }

HGDIOBJ CGdiObject::GetSafeHandle() const { return this ? m_hObject : NULL; }

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) {
    return afx_detail::GdiFromHandle(hObject, &afx_detail::MakeTemporaryGdi<CGdiObject>);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (!hObject || m_hObject) return FALSE;
    m_hObject = hObject;
    afx_detail::GdiMap().SetPermanent(hObject, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    const HGDIOBJ h = m_hObject;
    if (h) afx_detail::GdiMap().RemovePermanent(h, this);
    m_hObject = NULL;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectW(m_hObject, nCount, lpObject); }

UINT CGdiObject::GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }
