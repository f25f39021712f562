#include "module/ReelforgeImpl.h"

#include <afxwin.h>

#include "module/CallerInfo.h"
#include "module/Factory.h"
#include "module/LangStringTable.h"
#include "panels/main/PanelManager.h"
#include "platform/base/Result.h"

namespace {

const wchar_t kWaitText[] = L"IDS_INITKvn_WAIT_WNDREADY";

// Module commands the host sends through SendCommand.
enum : UINT {
    kCmdQueryBusy = 7025,
    kCmdMenuRefresh = 7026,
    kCmdIsCurrentTitle = 7027,
    kCmdAuthorNotify = 7028,
    kCmdImportNotify = 7029,
};

// A 64-bit result slot handed back across the boundary as a 32-bit HRESULT.
HRESULT NarrowResult(LRESULT r) {
    return (r >= INT_MIN && r <= INT_MAX) ? static_cast<HRESULT>(r) : static_cast<HRESULT>(-1);
}

}  // namespace

CReelforgeImpl::CReelforgeImpl()
    : m_hParent(nullptr),
      m_cRef(1),
      m_pMainPanel(nullptr),
      m_rect{},
      m_pLayout(nullptr),
      m_szSkinFolder{},
      m_szStyleFile{},
      m_szResourceHeader{},
      m_pfnHostCallback(nullptr),
      m_pHostContext(nullptr),
      m_pfnProgress(nullptr),
      m_pProgressContext(nullptr) {
    ::InterlockedIncrement(&g_cObjects);
    CreatePanelManager();
}

CReelforgeImpl::~CReelforgeImpl() {
    DestroyPanelManager();
    ::InterlockedDecrement(&g_cObjects);
}

STDMETHODIMP CReelforgeImpl::QueryInterface(REFIID riid, void** ppv) {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IReelforge)) {
        *ppv = static_cast<IReelforge*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CReelforgeImpl::AddRef() {
    return static_cast<ULONG>(::InterlockedIncrement(&m_cRef));
}

STDMETHODIMP_(ULONG) CReelforgeImpl::Release() {
    const LONG count = ::InterlockedDecrement(&m_cRef);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CReelforgeImpl::Create(HWND parent, const RECT* rect, IUnknown* engine, LPCWSTR interOpPath) {
    return E_NOTIMPL;
}

STDMETHODIMP CReelforgeImpl::Show(int show) {
    if (!m_pMainPanel) return E_UNEXPECTED;
    return S_OK;
}

STDMETHODIMP CReelforgeImpl::Resize(int cx, int cy) {
    return S_OK;
}

STDMETHODIMP CReelforgeImpl::Destroy() {
    return S_OK;
}

STDMETHODIMP CReelforgeImpl::Unload() {
    return S_OK;
}

STDMETHODIMP CReelforgeImpl::SetHostCallback(ReelforgeHostCallback fn, void* context) {
    // Kept for a later Create even when there is no project object to take it yet.
    m_pfnHostCallback = fn;
    m_pHostContext = context;
    if (!m_pMainPanel) return E_UNEXPECTED;
    return S_OK;
}

STDMETHODIMP CReelforgeImpl::Reserved1(int) {
    return E_NOTIMPL;
}

STDMETHODIMP CReelforgeImpl::SetTvSystem(int system) {
    if (!m_pMainPanel) return E_UNEXPECTED;
    return S_OK;
}

STDMETHODIMP CReelforgeImpl::ImportFile(LPCWSTR path) {
    if (!m_pMainPanel) return E_UNEXPECTED;
    return S_OK;
}

STDMETHODIMP CReelforgeImpl::Reserved2(int) {
    return E_NOTIMPL;
}

STDMETHODIMP CReelforgeImpl::SetSubtitleExport(int enable, int index, LPCWSTR name) {
    if (!m_pMainPanel) return E_UNEXPECTED;
    return S_OK;
}

STDMETHODIMP CReelforgeImpl::SendCommand(UINT command, WPARAM wParam, LPARAM lParam) {
    CMainPanel::CPanelManager* manager = g_pPanelManager;
    switch (command) {
    case kCmdQueryBusy: {
        LRESULT slot = 1;
        if (manager) manager->RouteSendMessage(kCmdQueryBusy, wParam, lParam, &slot);
        return NarrowResult(slot);
    }
    case kCmdMenuRefresh:
        if (manager) manager->RoutePostMessage(3626, 0, 0, nullptr);
        return S_OK;
    case kCmdIsCurrentTitle:
        if (!m_pMainPanel) return E_UNEXPECTED;
        return E_UNEXPECTED;
    case kCmdAuthorNotify:
        if (manager) manager->RouteSendMessage(5625, wParam, lParam, nullptr);
        return S_OK;
    case kCmdImportNotify:
        if (manager) manager->RouteSendMessage(4025, wParam, lParam, nullptr);
        return S_OK;
    default:
        if (manager) manager->RoutePostMessage(command, wParam, lParam, nullptr);
        return S_OK;
    }
}

STDMETHODIMP CReelforgeImpl::PreTranslateMessage(MSG* msg) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        CWinThread* thread = AfxGetThread();
        return (thread && thread->PreTranslateMessage(msg) == TRUE) ? S_OK : E_FAIL;
    } catch (CException* e) {
        e->Delete();
        return E_FAIL;
    }
}

STDMETHODIMP_(BOOL) CReelforgeImpl::IsVisible() {
    return FALSE;
}

STDMETHODIMP CReelforgeImpl::SetProgressCallback(ReelforgeProgressCallback fn, void* context) {
    m_pfnProgress = fn;
    m_pProgressContext = context;
    if (!g_pPanelManager) return S_FALSE;
    return g_pPanelManager->SetProgressCallback(fn, context);
}

STDMETHODIMP CReelforgeImpl::GetStartupProgress(UINT* percent, LPWSTR text) {
    const LPCWSTR waitText = g_pLangStringTable ? g_pLangStringTable->GetString(kWaitText) : kWaitText;
    if (!percent || !text) return E_INVALIDARG;
    if (m_pMainPanel) {
        // Once the main panel exists, progress goes only through the progress callback.
        *percent = 0;
        rf::CopyBounded(text, MAX_PATH, waitText);
        return E_UNEXPECTED;
    }
    if (g_pPanelManager) return g_pPanelManager->GetInitProgress(percent, text);
    return S_OK;
}

STDMETHODIMP CReelforgeImpl::SetHostValue(ULONG_PTR value) {
    if (!m_pMainPanel) return E_FAIL;
    return S_OK;
}

STDMETHODIMP CReelforgeImpl::SetHostGlobals(HostAccountService* account, HostAddressService* address) {
    g_pHostAccountService = account;
    g_pHostAddressService = address;
    return S_OK;
}

void CReelforgeImpl::GetProgressCallback(ReelforgeProgressCallback* fn, void** context) const {
    if (fn) *fn = m_pfnProgress;
    if (context) *context = m_pProgressContext;
}
