// Maps from Win32 handles to the layer objects that wrap them. Permanent entries are objects
// the layer created or attached; temporary entries are wrappers made on demand for handles
// without an object. A temporary never owns its handle: it is freed with the handle forgotten
// first, so no window is destroyed and no GDI object deleted.
#pragma once

#include "Object.h"

#include <unordered_map>

namespace afx_detail {

class CHandleMap {
public:
    // A new wrapper of handle, not owning it.
    using MakeTemporary = CObject* (*)(void* handle);
    // Clears the wrapper's handle member, so deleting it leaves the handle alone.
    using ForgetHandle = void (*)(CObject* wrapper);

    CHandleMap(MakeTemporary make, ForgetHandle forget) noexcept;
    ~CHandleMap();
    CHandleMap(const CHandleMap&) = delete;
    CHandleMap& operator=(const CHandleMap&) = delete;

    // The permanent object, else a temporary (made now if needed); NULL for a NULL handle.
    CObject* FromHandle(void* handle, MakeTemporary make = nullptr);
    CObject* LookupPermanent(void* handle) const;
    void SetPermanent(void* handle, CObject* object);
    // Removes the permanent entry of handle if it is object.
    void RemovePermanent(void* handle, CObject* object);
    // Frees the temporaries made on the given thread (every thread when 0).
    void DeleteTemporaries(DWORD threadId);

private:
    struct Temporary {
        CObject* object;
        DWORD thread;
    };

    MakeTemporary m_make;
    ForgetHandle m_forget;
    mutable CRITICAL_SECTION m_lock;
    std::unordered_map<void*, CObject*> m_permanent;
    std::unordered_map<void*, Temporary> m_temporary;
};

// A temporary: a plain Wrapper holding handle in Member.
template <class Wrapper, class Handle, Handle Wrapper::*Member>
CObject* MakeWrapper(void* handle) {
    Wrapper* wrapper = new Wrapper;
    wrapper->*Member = static_cast<Handle>(handle);
    return wrapper;
}

// The map of one wrapper class and the steps every wrapper takes on it. Wrapper is the class,
// Handle its handle type and Member its public handle member (m_hWnd, m_hDC...); Make makes the
// temporaries (the GDI map picks the class by the handle's type). Only the .cpp of the wrapper
// instantiates it.
template <class Wrapper, class Handle, Handle Wrapper::*Member,
          CHandleMap::MakeTemporary Make = &MakeWrapper<Wrapper, Handle, Member>>
class CHandleMapOf {
public:
    // The process-wide map; never destroyed, so objects destroyed late (globals) can still look
    // themselves up.
    static CHandleMap& Map() {
        static CHandleMap* map = new CHandleMap(Make, &Forget);
        return *map;
    }
    static Wrapper* FromHandle(Handle handle) { return static_cast<Wrapper*>(Map().FromHandle(handle)); }
    static Wrapper* FromHandlePermanent(Handle handle) {
        return static_cast<Wrapper*>(Map().LookupPermanent(handle));
    }
    // Makes wrapper the permanent object of handle; what a wrapper that already holds one does
    // first is the class's own rule.
    static void Attach(Wrapper* wrapper, Handle handle) {
        wrapper->*Member = handle;
        Map().SetPermanent(handle, wrapper);
    }
    static Handle Detach(Wrapper* wrapper) {
        const Handle handle = wrapper->*Member;
        if (handle) Map().RemovePermanent(handle, wrapper);
        wrapper->*Member = NULL;
        return handle;
    }
    static void DeleteTempMap() { Map().DeleteTemporaries(::GetCurrentThreadId()); }

private:
    static void Forget(CObject* object) { static_cast<Wrapper*>(object)->*Member = NULL; }
};

// The process-wide maps, one per wrapper class (each defined beside its class).
CHandleMap& WindowMap();
CHandleMap& DcMap();
CHandleMap& GdiMap();
CHandleMap& MenuMap();
CHandleMap& ImageListMap();

// Frees the GDI, DC, menu and image-list temporaries of the calling thread unless
// AfxLockTempMaps holds them.
void DeleteTempGdiMapsIfIdle();
// Frees every temporary, windows included (the module is unloading).
void DeleteAllTemporaries();

}  // namespace afx_detail

// Keeps this thread's GDI temporaries (from CDC::FromHandle, SelectObject, GetFont...) alive
// until the matching unlock. The layer's window procedure holds the lock while it dispatches,
// so temporaries live at least until the current message is done; they are freed at the next
// message the pre-translate walk sees with no lock held, or when bDeleteTemps unlock reaches 0.
// Window temporaries are kept until the module unloads (a window's wrapper outlives it).
void AFXAPI AfxLockTempMaps();
BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps = TRUE);
