#include "GdiObject.h"

#include "Bitmap.h"
#include "Brush.h"
#include "Font.h"
#include "HandleMap.h"
#include "Palette.h"
#include "Pen.h"
#include "Rgn.h"

#pragma GCC diagnostic ignored "-Wnonnull-compare"

namespace {

// The wrapper's class follows the handle's type, so IsKindOf and the typed FromHandle casts see
// what the handle really is.
CObject* MakeTemporaryGdi(void* handle) {
    const HGDIOBJ h = static_cast<HGDIOBJ>(handle);
    CGdiObject* object;
    switch (::GetObjectType(h)) {
    case OBJ_PEN:
    case OBJ_EXTPEN: object = new CPen; break;
    case OBJ_BRUSH: object = new CBrush; break;
    case OBJ_FONT: object = new CFont; break;
    case OBJ_BITMAP: object = new CBitmap; break;
    case OBJ_PAL: object = new CPalette; break;
    case OBJ_REGION: object = new CRgn; break;
    default: object = new CGdiObject; break;
    }
    object->m_hObject = h;
    return object;
}

}  // namespace

namespace afx_detail {

CHandleMap& GdiMap() {
    static CHandleMap* map =
        new CHandleMap(&MakeTemporaryGdi, [](CObject* o) { static_cast<CGdiObject*>(o)->m_hObject = NULL; });
    return *map;
}

}  // namespace afx_detail

IMPLEMENT_DYNCREATE(CGdiObject, CObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (!hObject) return FALSE;
    if (hObject == m_hObject) return TRUE;
    DeleteObject();
    m_hObject = hObject;
    afx_detail::GdiMap().SetPermanent(hObject, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (h) afx_detail::GdiMap().RemovePermanent(h, this);
    m_hObject = NULL;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
    return m_hObject ? ::GetObjectW(m_hObject, nCount, lpObject) : 0;
}

UINT CGdiObject::GetObjectType() const {
    return m_hObject ? static_cast<UINT>(::GetObjectType(m_hObject)) : 0;
}

HGDIOBJ CGdiObject::GetSafeHandle() const { return this ? m_hObject : NULL; }

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) {
    return static_cast<CGdiObject*>(afx_detail::GdiMap().FromHandle(hObject));
}

void PASCAL CGdiObject::DeleteTempMap() { afx_detail::GdiMap().DeleteTemporaries(::GetCurrentThreadId()); }
