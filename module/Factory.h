// The class factory of the module's one creatable class, and the module-wide object and
// server-lock counts that DllCanUnloadNow reads.
#pragma once

#include <windows.h>
#include <unknwn.h>

class CFactory : public IClassFactory {
public:
    CFactory();
    virtual ~CFactory() = default;
    CFactory(const CFactory&) = delete;
    CFactory& operator=(const CFactory&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
    STDMETHODIMP LockServer(BOOL lock) override;

private:
    LONG m_cRef;
};

// Live CReelforgeImpl objects and LockServer locks; changed only by interlocked operations.
extern LONG g_cObjects;
extern LONG g_cServerLocks;

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
STDAPI DllCanUnloadNow();
STDAPI DllRegisterServer();
STDAPI DllUnregisterServer();
