// Stand-in for the music library's capability object {C94AACEF-073B-45C3-ABD0-666B0B1073F0}: its
// interface {93AD413B-1176-4AD6-9757-3069982D7C16} answers at place 14 the integer the module
// gates the music agent on. The environment variable RF_MUSIC_CAPABILITY sets it: a number, or
// "fail" for a failing call; unset, the library is capable (1).
#include "host/ComServer.h"

#include <windows.h>
#include <objbase.h>

#include <cstdlib>
#include <cwchar>

namespace {

const CLSID kEngineClass = {0xC94AACEF, 0x073B, 0x45C3, {0xAB, 0xD0, 0x66, 0x6B, 0x0B, 0x10, 0x73, 0xF0}};
const IID kEngineInterface = {0x93AD413B, 0x1176, 0x4AD6, {0x97, 0x57, 0x30, 0x69, 0x98, 0x2D, 0x7C, 0x16}};

rf::standin::ServerCounts g_server;

// Places 3 to 13 belong to the library's other operations, which the module never calls.
class CMusicEngine final : public IUnknown {
public:
    // Both identifiers yield the same pointer, and each success adds a reference that the caller
    // must release. Any other identifier clears the output before failing.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == kEngineInterface) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }
    // The new count is kept in a local because m_refs no longer exists once the object has deleted
    // itself.
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG refs = ::InterlockedDecrement(&m_refs);
        if (refs == 0) delete this;
        return static_cast<ULONG>(refs);
    }
    // Declaration order fixes the places: IUnknown takes 0 to 2, these fillers 3 to 13, so
    // QueryCapability lands on 14. Adding, removing or reordering a virtual method here would
    // shift it.
    virtual HRESULT STDMETHODCALLTYPE Place3() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Place4() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Place5() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Place6() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Place7() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Place8() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Place9() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Place10() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Place11() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Place12() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Place13() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE QueryCapability(int* value) {
        if (!value) return E_POINTER;
        wchar_t setting[32];
        const DWORD n = ::GetEnvironmentVariableW(L"RF_MUSIC_CAPABILITY", setting, 32);
        // Zero means unset or empty. A value too long for the buffer returns the size it needs, so
        // at most 31 characters are honoured; both cases report 1.
        if (n == 0 || n >= 32) {
            *value = 1;
            return S_OK;
        }
        // Case is ignored, and a failing call leaves the caller's value untouched. Other text is
        // converted with base 0: "0x10" gives 16, "010" gives 8, and text without a leading number
        // gives 0.
        if (_wcsicmp(setting, L"fail") == 0) return E_FAIL;
        *value = static_cast<int>(wcstol(setting, nullptr, 0));
        return S_OK;
    }

    // Paired with the destructor, this keeps the live-object count in the g_server that
    // DllCanUnloadNow consults.
    CMusicEngine() { ::InterlockedIncrement(&g_server.objects); }

private:
    // Private, so outside code cannot delete the object and must go through Release.
    ~CMusicEngine() { ::InterlockedDecrement(&g_server.objects); }
    // Starts at one: the creator already owns a reference.
    LONG m_refs = 1;
};

HRESULT CreateEngine(REFIID iid, void** out) { return rf::standin::CreateObject<CMusicEngine>(iid, out); }

rf::standin::ClassFactory g_factory(&CreateEngine, &g_server);

const rf::standin::ServerClass kClasses[] = {{&kEngineClass, &g_factory}};

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    return rf::standin::GetClassObject(kClasses, clsid, iid, out);
}

STDAPI DllCanUnloadNow() { return g_server.CanUnloadNow(); }
