/*
 * Hands out the module's COM objects: DllGetClassObject makes a CFactory, and its CreateInstance
 * makes a CReelforgeImpl. Both take the same path: the new object is asked for the wanted
 * interface, then the creator's own reference is released, so that only the caller's reference
 * keeps it alive. DllCanUnloadNow answers from the two module counts and the music helper.
 * initguid.h has to come before the other headers, since it turns their DEFINE_GUID lines into
 * definitions.
 */
#include <initguid.h>

#include "module/Factory.h"

#include "audio/SmartSoundHelper.h"
#include "core/IReelforge.h"
#include "module/ComGuard.h"
#include "module/ReelforgeImpl.h"

#include <new>

LONG g_cObjects = 0;
LONG g_cServerLocks = 0;

// Starts at 1, the creator's own reference, which DllGetClassObject gives back with Release after
// its QueryInterface.
CFactory::CFactory() : m_cRef(1) {}

STDMETHODIMP CFactory::QueryInterface(REFIID riid, void** ppv) {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CFactory::AddRef() {
    return static_cast<ULONG>(::InterlockedIncrement(&m_cRef));
}

STDMETHODIMP_(ULONG) CFactory::Release() {
    // The new count is kept in a local because m_cRef no longer exists once the object has deleted
    // itself.
    const LONG count = ::InterlockedDecrement(&m_cRef);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
    return ComGuard(ComState::kCallerState, [&]() -> HRESULT {
        if (outer) return CLASS_E_NOAGGREGATION;
        // The nothrow form reports a failed allocation of the object as null; an exception from
        // the constructor itself still ends in ComGuard.
        CReelforgeImpl* object = new (std::nothrow) CReelforgeImpl();
        if (!object) return E_OUTOFMEMORY;
        // A failed QueryInterface leaves the count at 0 after this Release, deleting the object.
        const HRESULT hr = object->QueryInterface(riid, ppv);
        object->Release();
        return hr;
    });
}

STDMETHODIMP CFactory::LockServer(BOOL lock) {
    return ComGuard(ComState::kCallerState, [&]() -> HRESULT {
        if (lock) ::InterlockedIncrement(&g_cServerLocks);
        else ::InterlockedDecrement(&g_cServerLocks);
        return S_OK;
    });
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
    return ComGuard(ComState::kCallerState, [&]() -> HRESULT {
        if (!IsEqualCLSID(rclsid, CLSID_Reelforge)) return CLASS_E_CLASSNOTAVAILABLE;
        CFactory* factory = new (std::nothrow) CFactory();
        if (!factory) return E_OUTOFMEMORY;
        const HRESULT hr = factory->QueryInterface(riid, ppv);
        factory->Release();
        return hr;
    });
}

STDAPI DllCanUnloadNow() {
    // Exchanging 0 for 0 changes nothing and serves as an atomic read. A CFactory adds to neither
    // count, so a client that holds only the factory needs LockServer to keep the module loaded.
    return ComGuard(ComState::kCallerState, []() -> HRESULT {
        // The music agent's proxy stays until the process ends, and its window and worker run
        // this module's code.
        return (::InterlockedCompareExchange(&g_cObjects, 0, 0) != 0 ||
                ::InterlockedCompareExchange(&g_cServerLocks, 0, 0) != 0 || HasSmartSoundHelper())
                   ? S_FALSE
                   : S_OK;
    });
}

// The host's installer registers the class; the module writes nothing itself.
STDAPI DllRegisterServer() {
    return ComGuard(ComState::kCallerState, []() -> HRESULT { return S_OK; });
}

STDAPI DllUnregisterServer() {
    return ComGuard(ComState::kCallerState, []() -> HRESULT { return S_OK; });
}
