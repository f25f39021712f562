// CGdiObject: owns a GDI object handle (deleted with the object). FromHandle gives the attached
// object of a handle, or a temporary wrapper that never deletes it. The classes of the single
// kinds (CPen, CBrush, CBitmap, ...) derive from it; their creation members come with the GDI
// wrappers.
#pragma once

#include "Object.h"

class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() noexcept : m_hObject(NULL) {}
    // Deletes the object it still holds.
    ~CGdiObject() override;

    operator HGDIOBJ() const noexcept { return m_hObject; }
    // NULL when called on a NULL pointer.
    HGDIOBJ GetSafeHandle() const;
    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);

    // FALSE when already holding an object or given NULL.
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const;

    HGDIOBJ m_hObject;
};

namespace afx_detail {
// A temporary of class T for a GDI handle (for the FromHandle of each kind).
template <class T>
CObject* MakeTemporaryGdi(void* handle) {
    T* wrapper = new T;
    wrapper->m_hObject = static_cast<HGDIOBJ>(handle);
    return wrapper;
}
CGdiObject* GdiFromHandle(HGDIOBJ handle, CObject* (*make)(void*));
}  // namespace afx_detail
