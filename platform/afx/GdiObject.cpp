#include "GdiObject.h"

#include "Bitmap.h"
#include "Brush.h"
#include "Font.h"
#include "GdiHandleMap.h"
#include "Palette.h"
#include "Pen.h"
#include "Rgn.h"

namespace {

struct GdiObjectMapTraits {
    using Handle = HGDIOBJ;
    using Object = CGdiObject;
    static void Forget(CGdiObject* object) { object->m_hObject = NULL; }
    // The wrapper's class follows the handle's type, so IsKindOf and the typed FromHandle
    // casts see what the handle really is.
    static CGdiObject* MakeTemporary(HGDIOBJ h) {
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
};
using GdiObjectMap = AfxGdiHandleMap<GdiObjectMapTraits>;

}  // namespace

IMPLEMENT_DYNAMIC(CGdiObject, CObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (!hObject) return FALSE;
    if (hObject == m_hObject) return TRUE;
    DeleteObject();
    m_hObject = hObject;
    GdiObjectMap::SetPermanent(hObject, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (h) GdiObjectMap::RemovePermanent(h, this);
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

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) { return GdiObjectMap::FromHandle(hObject); }

void PASCAL CGdiObject::DeleteTempMap() { GdiObjectMap::DeleteTemporaries(); }
