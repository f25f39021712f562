// In-process COM classes for tests: an object registered as the class that module code creates.
#pragma once

#include <objbase.h>

namespace rf::test {

// While it lives, CoCreateInstance(clsid, CLSCTX_INPROC_SERVER, ...) in this process hands out
// instance (asked for the requested interface). Counts are not kept: objects live on the stack.
class RegisteredClass : public IClassFactory {
public:
    RegisteredClass(REFCLSID clsid, IUnknown* instance) : m_instance(instance) {
        m_ok = SUCCEEDED(::CoRegisterClassObject(clsid, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie));
    }
    ~RegisteredClass() {
        if (m_ok) ::CoRevokeClassObject(m_cookie);
    }
    RegisteredClass(const RegisteredClass&) = delete;
    RegisteredClass& operator=(const RegisteredClass&) = delete;
    bool ok() const { return m_ok; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        return outer ? CLASS_E_NOAGGREGATION : m_instance->QueryInterface(iid, out);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    IUnknown* m_instance;
    DWORD m_cookie = 0;
    bool m_ok = false;
};

// An object that answers every interface with itself; counts are not kept.
class AnyInterface : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = this;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

}  // namespace rf::test
