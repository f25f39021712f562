// CGdiObject: the owner of one GDI object handle, and the base of the pen, brush, font, bitmap,
// palette and region classes.
//
// An object that holds a handle (from a Create member or Attach) owns it: DeleteObject and the
// destructor free it, Detach gives it up. Owned handles are in the process-wide permanent map,
// so FromHandle returns the very object. Handles nobody owns get a temporary wrapper of the class
// that matches the handle's type (a CFont for a font, ...). A wrapper never frees its handle; it
// lives until its thread's temporaries are freed after the current message (HandleMap.h).
#pragma once

#include "Object.h"

class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() noexcept : m_hObject(NULL) {}
    ~CGdiObject() override;

    HGDIOBJ m_hObject;

    operator HGDIOBJ() const noexcept { return m_hObject; }
    // NULL when called on a NULL pointer.
    HGDIOBJ GetSafeHandle() const;

    // Takes ownership of h. An object that already owns another handle frees it first. FALSE
    // (nothing changed) for NULL.
    BOOL Attach(HGDIOBJ hObject);
    // Gives up ownership; the caller frees the returned handle.
    HGDIOBJ Detach();
    // Frees the owned handle; FALSE when there is none or GDI refuses.
    BOOL DeleteObject();

    // GetObjectW on the handle: the bytes copied into the buffer, 0 on failure.
    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const;

    // The object that owns h, else this thread's temporary wrapper; NULL for NULL.
    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
    // Frees the temporary wrappers this thread made (never their handles). Only where no caller
    // still holds one: the layer does it itself after each message.
    static void PASCAL DeleteTempMap();
};
