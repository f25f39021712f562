// What the stand-ins that are in-process COM servers share: the count of live objects and server
// locks behind DllCanUnloadNow, one static class factory per class, and DllGetClassObject over a
// table of the library's classes.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <new>
#include <utility>

namespace rf::standin {

struct ServerCounts {
    LONG objects = 0;
    LONG locks = 0;

    // What DllCanUnloadNow answers.
    HRESULT CanUnloadNow() const { return objects == 0 && locks == 0 ? S_OK : S_FALSE; }
};

// A new T (made with one reference) asked for iid; that first reference goes either way.
template <class T, class... Args>
HRESULT CreateObject(REFIID iid, void** out, Args&&... args) {
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!object) return E_OUTOFMEMORY;
    const HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}

// The factories are static; each counts as a server lock while held.
class ClassFactory final : public IClassFactory {
public:
    using CreateFn = HRESULT (*)(REFIID iid, void** out);
    constexpr ClassFactory(CreateFn create, ServerCounts* server) : m_create(create), m_server(server) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = iid == IID_IUnknown || iid == IID_IClassFactory ? static_cast<IClassFactory*>(this) : nullptr;
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        ::InterlockedIncrement(&m_server->locks);
        return 2;
    }
    ULONG STDMETHODCALLTYPE Release() override {
        ::InterlockedDecrement(&m_server->locks);
        return 1;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return m_create(iid, out);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock) ::InterlockedIncrement(&m_server->locks);
        else ::InterlockedDecrement(&m_server->locks);
        return S_OK;
    }

private:
    CreateFn m_create;
    ServerCounts* m_server;
};

struct ServerClass {
    const CLSID* clsid;
    ClassFactory* factory;
};

// What DllGetClassObject answers for the library's classes.
template <size_t N>
HRESULT GetClassObject(const ServerClass (&classes)[N], REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    for (const ServerClass& entry : classes) {
        if (clsid == *entry.clsid) return entry.factory->QueryInterface(iid, out);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace rf::standin
