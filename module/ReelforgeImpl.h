// CReelforgeImpl: the module's one COM object. The host drives the whole create-disc page
// through it; everything behind the boundary is reached from here.
#pragma once

#include <afxwin.h>

#include "core/IReelforge.h"

#include <memory>

class CInterOpFile;
class CLangStringTable;
class Cinebay;
class CMainPanel;
class CSkinplan;

class CReelforgeImpl : public IReelforge {
public:
    CReelforgeImpl();
    virtual ~CReelforgeImpl();
    CReelforgeImpl(const CReelforgeImpl&) = delete;
    CReelforgeImpl& operator=(const CReelforgeImpl&) = delete;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IReelforge
    STDMETHODIMP Create(HWND parent, const RECT* rect, IUnknown* engine, LPCWSTR interOpPath) override;
    STDMETHODIMP Show(int show) override;
    STDMETHODIMP Resize(int cx, int cy) override;
    STDMETHODIMP Destroy() override;
    STDMETHODIMP Unload() override;
    STDMETHODIMP SetHostCallback(ReelforgeHostCallback fn, void* context) override;
    STDMETHODIMP Reserved1(int) override;
    STDMETHODIMP SetTvSystem(int system) override;
    STDMETHODIMP ImportFile(LPCWSTR path) override;
    STDMETHODIMP Reserved2(int) override;
    STDMETHODIMP SetSubtitleExport(int enable, int index, LPCWSTR name) override;
    STDMETHODIMP SendCommand(UINT command, WPARAM wParam, LPARAM lParam) override;
    STDMETHODIMP PreTranslateMessage(MSG* msg) override;
    STDMETHODIMP_(BOOL) IsVisible() override;
    STDMETHODIMP SetProgressCallback(ReelforgeProgressCallback fn, void* context) override;
    STDMETHODIMP GetStartupProgress(UINT* percent, LPWSTR text) override;
    STDMETHODIMP SetHostValue(ULONG_PTR value) override;
    STDMETHODIMP SetHostGlobals(HostAccountService* account, HostAddressService* address) override;

    void GetProgressCallback(ReelforgeProgressCallback* fn, void** context) const;

private:
    HRESULT CreateInState(HWND parent, const RECT* rect, IUnknown* engine, LPCWSTR interOpPath);
    HRESULT DestroyInState();
    void RegisterStartupStages();
    void ResolveSkinPaths();
    int CreateLayoutManager(LPCWSTR skinFolder, LPCWSTR styleFile);
    CString MainLayoutPath() const;
    void ResolveLanguageFolder();
    void DeleteMainPanel();
    void DeleteModuleObjects();
    // The main panel's project object; null without a main panel.
    Cinebay* GetCinebay() const;
    static CString HostParentFolder();

    CWnd* m_pParent;
    LONG m_cRef;
    std::unique_ptr<CMainPanel> m_pMainPanel;
    RECT m_rect;
    std::unique_ptr<CSkinplan> m_pLayout;
    // The module-wide InterOp reader and language table that Create made; g_pInterOpFile and
    // g_pLangStringTable observe them (a reader someone else installed is left to its owner).
    std::unique_ptr<CInterOpFile> m_pInterOpFile;
    std::unique_ptr<CLangStringTable> m_pLangStringTable;
    WCHAR m_szSkinFolder[MAX_PATH];
    WCHAR m_szStyleFile[MAX_PATH];
    WCHAR m_szResourceHeader[MAX_PATH];
    ReelforgeHostCallback m_pfnHostCallback;
    void* m_pHostContext;
    ReelforgeProgressCallback m_pfnProgress;
    void* m_pProgressContext;
};
