// IReelforge: the module's one COM interface, as the host editor calls it.
#pragma once

#include <windows.h>
#include <unknwn.h>

// {BA1930AA-4846-49FA-A9EC-D6BFB578AB21}
DEFINE_GUID(CLSID_Reelforge, 0xBA1930AA, 0x4846, 0x49FA, 0xA9, 0xEC, 0xD6, 0xBF, 0xB5, 0x78, 0xAB, 0x21);
// {603906AB-C101-4A7D-A15E-48B048978357}
DEFINE_GUID(IID_IReelforge, 0x603906AB, 0xC101, 0x4A7D, 0xA1, 0x5E, 0x48, 0xB0, 0x48, 0x97, 0x83, 0x57);

// Forward declarations are enough here, because the interface only passes pointers to the two
// services; code that calls their operations needs core/HostServices.h.
struct HostAccountService;
struct HostAddressService;

// Project events: fn(context, event code 1..11, two pointer-sized arguments).
typedef void (CALLBACK* ReelforgeHostCallback)(void* context, UINT code, ULONG_PTR arg1, ULONG_PTR arg2);
// Start-up progress: fn(context, percent 0..100, text).
typedef void (CALLBACK* ReelforgeProgressCallback)(void* context, UINT percent, LPCWSTR text);

// The order of the methods is the binary contract. After the three methods of IUnknown, Create is
// position 3 and SetHostGlobals position 20; Reserved1 and Reserved2 hold positions 9 and 12, so
// dropping or moving one would send later calls to the wrong method. IsVisible returns a plain
// BOOL, for which SUCCEEDED would be true with either answer. GetStartupProgress gets no length
// for text, so both sides must agree on the buffer's size.
MIDL_INTERFACE("603906AB-C101-4A7D-A15E-48B048978357")
IReelforge : public IUnknown {
public:
    virtual HRESULT STDMETHODCALLTYPE Create(HWND parent, const RECT* rect, IUnknown* engine, LPCWSTR interOpPath) = 0;
    virtual HRESULT STDMETHODCALLTYPE Show(int show) = 0;
    virtual HRESULT STDMETHODCALLTYPE Resize(int cx, int cy) = 0;
    virtual HRESULT STDMETHODCALLTYPE Destroy() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unload() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHostCallback(ReelforgeHostCallback fn, void* context) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved1(int) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTvSystem(int system) = 0;
    virtual HRESULT STDMETHODCALLTYPE ImportFile(LPCWSTR path) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved2(int) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSubtitleExport(int enable, int index, LPCWSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE SendCommand(UINT command, WPARAM wParam, LPARAM lParam) = 0;
    virtual HRESULT STDMETHODCALLTYPE PreTranslateMessage(MSG* msg) = 0;
    virtual BOOL STDMETHODCALLTYPE IsVisible() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetProgressCallback(ReelforgeProgressCallback fn, void* context) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStartupProgress(UINT* percent, LPWSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHostValue(ULONG_PTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHostGlobals(HostAccountService* account, HostAddressService* address) = 0;
};
#ifdef __CRT_UUID_DECL
// Toolchains that define this macro take the id behind __uuidof from here, so it must equal the
// one in MIDL_INTERFACE and IID_IReelforge.
__CRT_UUID_DECL(IReelforge, 0x603906AB, 0xC101, 0x4A7D, 0xA1, 0x5E, 0x48, 0xB0, 0x48, 0x97, 0x83, 0x57)
#endif
