/*
 * Ties a GDI handle's lifetime to an object and keeps the handle map in step with it. Attach frees
 * the handle held before and registers the new one, while DeleteObject goes through Detach so that
 * the map drops a handle before GDI can reuse its value. FromHandle finds the owner or has
 * MakeTemporaryGdi build a wrapper.
 */
#include "GdiObject.h"

#include "Bitmap.h"
#include "Brush.h"
#include "Font.h"
#include "HandleMap.h"
#include "Palette.h"
#include "Pen.h"
#include "Rgn.h"
#include "SafeHandle.h"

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
    // Set directly, because Attach would register the wrapper as the handle's owner.
    object->m_hObject = h;
    return object;
}

}  // namespace

namespace afx_detail {

using GdiHandles = CHandleMapOf<CGdiObject, HGDIOBJ, &CGdiObject::m_hObject, &MakeTemporaryGdi>;

// Gives the cleanup in HandleMap.cpp access to the map without the GDI types.
CHandleMap& GdiMap() { return GdiHandles::Map(); }

}  // namespace afx_detail

IMPLEMENT_DYNCREATE(CGdiObject, CObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (!hObject) return FALSE;
    // Must come before DeleteObject, which would free the very handle being attached.
    if (hObject == m_hObject) return TRUE;
    DeleteObject();
    afx_detail::GdiHandles::Attach(this, hObject);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() { return afx_detail::GdiHandles::Detach(this); }

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Ownership ends before GDI is asked, so a refused deletion is not tried again by the
    // destructor.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
    return m_hObject ? ::GetObjectW(m_hObject, nCount, lpObject) : 0;
}

UINT CGdiObject::GetObjectType() const {
    return m_hObject ? static_cast<UINT>(::GetObjectType(m_hObject)) : 0;
}

HGDIOBJ CGdiObject::GetSafeHandle() const { return afx_detail::SafeHandleOf(this, &CGdiObject::m_hObject); }

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) { return afx_detail::GdiHandles::FromHandle(hObject); }

void PASCAL CGdiObject::DeleteTempMap() { afx_detail::GdiHandles::DeleteTempMap(); }
