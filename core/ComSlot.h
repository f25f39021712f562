// Calls into outside COM objects that are known to us only by the places of their methods.
#pragma once

#include <objbase.h>

#include <cstddef>

// Calls the method at place `slot` of the object's table (IUnknown's three are places 0 to 2).
// The caller vouches that the interface has that place and that the method takes Args.
template <class R, class... Args>
R CallComSlot(IUnknown* object, size_t slot, Args... args) {
    using Method = R(STDMETHODCALLTYPE*)(IUnknown*, Args...);
    Method* table = *reinterpret_cast<Method**>(object);
    return table[slot](object, args...);
}

// Whether the class can be made in process with that interface; the instance is released at once.
inline BOOL CanCreateInProcess(REFCLSID clsid, REFIID iid) {
    IUnknown* object = nullptr;
    if (FAILED(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(&object))) ||
        !object)
        return FALSE;
    object->Release();
    return TRUE;
}
