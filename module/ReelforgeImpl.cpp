#include "module/ReelforgeImpl.h"

#include <afxwin.h>

#include "core/CallerInfo.h"
#include "skin/HelpLayout.h"
#include "core/InterOpFile.h"
#include "core/Langshift.h"
#include "core/MessagePump.h"
#include "core/OptionValues.h"
#include "core/UIFont.h"
#include "audio/QVAuMixer.h"
#include "panels/main/MainPanel.h"
#include "platform/skinplan/Skinplan.h"
#include "project/Cinebay.h"
#include "module/Factory.h"
#include "core/LangStringTable.h"
#include "panels/main/PanelManager.h"
#include "platform/base/Result.h"

#include <shlwapi.h>

#include <new>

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
    : m_pParent(nullptr),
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
    DestroyMixerSingleton();
    DeleteMainPanel();
    DeleteModuleObjects();
    DeleteSharedUIFont();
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

// The folder above the host program's folder, with a trailing backslash.
CString CReelforgeImpl::HostParentFolder() {
    WCHAR path[MAX_PATH] = L"";
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    ::PathRemoveFileSpecW(path);
    ::PathAddBackslashW(path);
    return path;
}

void CReelforgeImpl::ResolveSkinPaths() {
    WCHAR value[MAX_PATH] = L"";
    const BOOL read = g_pInterOpFile && g_pInterOpFile->GetValue(L"SkinFolder", value);
    if (read && value[0] && ::PathFileExistsW(value)) {
        rf::CopyBounded(m_szSkinFolder, MAX_PATH, value);
    } else {
        rf::CopyBounded(m_szSkinFolder, MAX_PATH, HostParentFolder());
        ::PathAppendW(m_szSkinFolder, L"Skinpack\\");
    }
    rf::CopyBounded(m_szStyleFile, MAX_PATH, m_szSkinFolder);
    ::PathAppendW(m_szStyleFile, L"DefaultStyle.xml");
    rf::CopyBounded(m_szResourceHeader, MAX_PATH, m_szStyleFile);
    ::PathRemoveFileSpecW(m_szResourceHeader);
    ::PathAppendW(m_szResourceHeader, L"Resource.h");
}

int CReelforgeImpl::CreateLayoutManager(LPCWSTR skinFolder, LPCWSTR styleFile) {
    delete m_pLayout;
    m_pLayout = new (std::nothrow) CSkinplan(skinFolder, styleFile, nullptr, nullptr);
    return 0;
}

CString CReelforgeImpl::MainLayoutPath() const {
    WCHAR value[MAX_PATH] = L"";
    CString path;
    if (g_pInterOpFile && g_pInterOpFile->GetValue(L"SkinFolder", value) && value[0] && ::PathFileExistsW(value))
        path.Format(L"%s\\%s", value, L"Main_Panel.xml");
    else
        path.Format(L"%sSkinpack\\%s", static_cast<LPCWSTR>(HostParentFolder()), L"Main_Panel.xml");
    return path;
}

// The InterOp "LanguageFolder" when it exists; else the "Language" folder under the host's parent
// folder, or its "ENU" folder.
void CReelforgeImpl::ResolveLanguageFolder() {
    WCHAR folder[MAX_PATH] = L"";
    WCHAR language[MAX_PATH] = L"";
    if (g_pInterOpFile) {
        g_pInterOpFile->GetValue(L"LanguageFolder", folder);
        g_pInterOpFile->GetValue(L"Language", language);
    }
    SetLanguageFolder(folder);
    if (folder[0] && ::PathFileExistsW(folder)) return;
    CString fallback;
    fallback.Format(L"%sLanguage\\%s\\", static_cast<LPCWSTR>(HostParentFolder()), language);
    if (!language[0] || !::PathFileExistsW(fallback))
        fallback.Format(L"%sLanguage\\ENU\\", static_cast<LPCWSTR>(HostParentFolder()));
    SetLanguageFolder(fallback);
}

STDMETHODIMP CReelforgeImpl::Create(HWND parent, const RECT* rect, IUnknown* engine, LPCWSTR interOpPath) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        return CreateInState(parent, rect, engine, interOpPath);
    } catch (CException* e) {
        e->Delete();
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CReelforgeImpl::CreateInState(HWND parent, const RECT* rect, IUnknown* engine, LPCWSTR interOpPath) {
    if (m_pMainPanel) {
        m_pMainPanel->LoadPanels();
        return S_OK;
    }
    if (!g_pInterOpFile) g_pInterOpFile = new CInterOpFile(interOpPath);
    SetCallerProductInfo(L"Framewright", L"9.0");

    m_pParent = parent ? CWnd::FromHandle(parent) : nullptr;
    if (!m_pParent) return E_FAIL;
    m_rect = rect ? *rect : RECT{};

    if (!g_pLangStringTable && g_pInterOpFile) {
        WCHAR folder[MAX_PATH] = L"";
        WCHAR language[MAX_PATH] = L"";
        g_pInterOpFile->GetValue(L"LanguageFolder", folder);
        g_pInterOpFile->GetValue(L"Language", language);
        SetLanguageFolder(folder);
        g_pLangStringTable = new CLangStringTable(folder, 0);
    }

    CMainPanel::CPanelManager* manager = g_pPanelManager;
    if (manager) {
        // The texts are looked up once, here; the stage table keeps the texts themselves.
        const CString wndReady = g_pLangStringTable ? g_pLangStringTable->GetString(L"IDS_INITKvn_WAIT_WNDREADY")
                                                    : L"IDS_INITKvn_WAIT_WNDREADY";
        const CString dataReady = g_pLangStringTable ? g_pLangStringTable->GetString(L"IDS_INITKvn_WAIT_DATAREADY")
                                                     : L"IDS_INITKvn_WAIT_DATAREADY";
        manager->ResetInitStages();
        manager->AddInitStage(L"RF_PREREQUISITE", 5, wndReady);
        manager->AddInitStage(L"RF_CREATECINEBAY", 5, wndReady);
        manager->AddInitStage(L"RF_LOGININQSM", 4, wndReady);
        manager->AddInitStage(L"RF_PREPARE_OXUMENU", 15, dataReady);
        manager->AddInitStage(L"RF_PREPARE_BURNSETTING", 5, dataReady);
        manager->AddInitStage(L"RF_PANELREADY", 20, dataReady);
        manager->NormalizeInitStages();
        manager->BeginInitStage(L"RF_PREREQUISITE");
    }
    ReportStageProgress(L"RF_PREREQUISITE", 0.1);
    CreateHelpLayout();
    ReportStageProgress(L"RF_PREREQUISITE", 0.2);
    ResolveSkinPaths();
    ReportStageProgress(L"RF_PREREQUISITE", 0.3);
    CreateLayoutManager(m_szSkinFolder, m_szStyleFile);
    if (!m_pLayout) return E_FAIL;   // "RF_PREREQUISITE" stays running
    LoadOptions();
    ReportStageProgress(L"RF_PREREQUISITE", 0.5);
    const CString mainLayout = MainLayoutPath();
    ResolveLanguageFolder();
    ReportStageProgress(L"RF_PREREQUISITE", 0.6);
    LoadLangshift();
    ReportStageProgress(L"RF_PREREQUISITE", 0.8);
    DeleteSharedUIFont();
    GetSharedUIFont();
    ReportStageProgress(L"RF_PREREQUISITE", 1.0);
    if (manager) manager->EndInitStage(L"RF_PREREQUISITE");

    m_pMainPanel = new (std::nothrow) CMainPanel(m_pLayout, mainLayout, m_szSkinFolder, m_szResourceHeader, m_pParent,
                                                 kMainPanelId, &m_rect, GetCallerProductName(), engine);
    if (!m_pMainPanel) return E_FAIL;
    Cinebay* cinebay = m_pMainPanel->GetCinebay();
    if (cinebay) cinebay->SetHostCallback(m_pfnHostCallback, m_pHostContext);
    m_pMainPanel->ShowWindow(SW_HIDE);
    if (cinebay) cinebay->PrepareEngineMenu();
    m_pMainPanel->LoadPanels();
    if (g_pPanelManager) {
        g_pPanelManager->RouteSendMessage(6024, 0, 0, nullptr);
        g_pPanelManager->RouteSendMessage(3026, reinterpret_cast<WPARAM>(m_pMainPanel->GetSafeHwnd()), 0, nullptr);
        g_pPanelManager->RouteSendMessage(5024, 0, 0, nullptr);
    }
    m_pMainPanel->MoveWindow(&m_rect, TRUE);
    if (cinebay && !cinebay->LoadStartupProfile()) {
        // Neither profile key exists: the host's installer did not run. The panel stays, hidden.
        AfxMessageBox(L"Please execute profile.reg first", MB_OK);
        return E_FAIL;
    }
    return S_OK;
}

void CReelforgeImpl::DeleteMainPanel() {
    if (!m_pMainPanel) return;
    m_pMainPanel->UnloadPanels();
    m_pMainPanel->DestroyWindow();
    delete m_pMainPanel;
    m_pMainPanel = nullptr;
}

void CReelforgeImpl::DeleteModuleObjects() {
    delete m_pLayout;
    m_pLayout = nullptr;
    delete g_pInterOpFile;
    g_pInterOpFile = nullptr;
    delete g_pLangStringTable;
    g_pLangStringTable = nullptr;
}

STDMETHODIMP CReelforgeImpl::Show(int show) {
    if (!m_pMainPanel) return E_UNEXPECTED;
    if (show == 0) {
        m_pMainPanel->ShowWindow(SW_HIDE);
        m_pMainPanel->DetachDisplayHost();
    } else if (show == 1) {
        m_pMainPanel->ShowWindow(SW_SHOW);
        m_pMainPanel->AttachDisplayHost();
        if (g_pPanelManager) g_pPanelManager->RouteSendMessage(6034, 0, 0, nullptr);
    }
    return S_OK;
}

STDMETHODIMP CReelforgeImpl::Resize(int cx, int cy) {
    if (!m_pMainPanel) return S_OK;
    // Every resize measures from Create's top-left corner.
    RECT r = {m_rect.left, m_rect.top, m_rect.left + cx, m_rect.top + cy};
    m_pMainPanel->SetViewRect(r);
    m_pMainPanel->RefreshLayout();
    if (g_pPanelManager) g_pPanelManager->RouteSendMessage(6035, reinterpret_cast<WPARAM>(&r), 0, nullptr);
    m_pMainPanel->MoveWindow(&r, TRUE);
    return S_OK;
}

STDMETHODIMP CReelforgeImpl::Destroy() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    DeleteSharedUIFont();
    ReleaseHelpLayout();
    // Queued module messages reach the pages while they still exist.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    DeleteMainPanel();
    DeleteModuleObjects();
    UnloadLangshift();
    return S_OK;
}

STDMETHODIMP CReelforgeImpl::Unload() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (m_pMainPanel) m_pMainPanel->UnloadPanels();
    return S_OK;
}

STDMETHODIMP CReelforgeImpl::SetHostCallback(ReelforgeHostCallback fn, void* context) {
    // Kept for a later Create even when there is no project object to take it yet.
    m_pfnHostCallback = fn;
    m_pHostContext = context;
    Cinebay* cinebay = m_pMainPanel ? m_pMainPanel->GetCinebay() : nullptr;
    if (!cinebay) return E_UNEXPECTED;
    return cinebay->SetHostCallback(fn, context);
}

STDMETHODIMP CReelforgeImpl::Reserved1(int) {
    return E_NOTIMPL;
}

STDMETHODIMP CReelforgeImpl::SetTvSystem(int system) {
    Cinebay* cinebay = m_pMainPanel ? m_pMainPanel->GetCinebay() : nullptr;
    if (!cinebay) return E_UNEXPECTED;
    const HRESULT hr = cinebay->SetTvSystem(system == 0 ? 0 : system == 1 ? 1 : 2);
    const WPARAM mainWnd = reinterpret_cast<WPARAM>(m_pMainPanel->GetSafeHwnd());
    if (g_pPanelManager) {
        const HWND settings = g_pPanelManager->GetPanelWnd(kDiscSettingPanelName);
        if (SUCCEEDED(hr) && settings && ::IsWindowVisible(settings))
            g_pPanelManager->RoutePostMessage(4624, mainWnd, 0, nullptr);
        g_pPanelManager->RoutePostMessage(5024, mainWnd, 0, nullptr);
    }
    return hr;
}

STDMETHODIMP CReelforgeImpl::ImportFile(LPCWSTR path) {
    Cinebay* cinebay = m_pMainPanel ? m_pMainPanel->GetCinebay() : nullptr;
    if (!cinebay) return E_UNEXPECTED;
    const BOOL exists = path && ::PathFileExistsW(path);
    if (exists) cinebay->AddHostFile(path);
    LRESULT r = 1;
    if (g_pPanelManager) g_pPanelManager->RouteSendMessage(4026, reinterpret_cast<WPARAM>(path), 0, &r);
    if (exists && static_cast<LONG>(r) >= 0 && g_pPanelManager) {
        HCURSOR old = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        g_pPanelManager->RouteSendMessage(3625, reinterpret_cast<WPARAM>(path), 0, nullptr);
        g_pPanelManager->RouteSendMessage(3624, 1, reinterpret_cast<LPARAM>(path), nullptr);
        PumpMessage(WM_PAINT);
        ::SetCursor(old);
    }
    return NarrowResult(r);
}

STDMETHODIMP CReelforgeImpl::Reserved2(int) {
    return E_NOTIMPL;
}

STDMETHODIMP CReelforgeImpl::SetSubtitleExport(int enable, int index, LPCWSTR name) {
    Cinebay* cinebay = m_pMainPanel ? m_pMainPanel->GetCinebay() : nullptr;
    if (!cinebay) return E_UNEXPECTED;
    cinebay->SetSubtitleExport(enable, index, name);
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
    case kCmdIsCurrentTitle: {
        Cinebay* cinebay = m_pMainPanel ? m_pMainPanel->GetCinebay() : nullptr;
        if (!cinebay) return E_UNEXPECTED;
        return cinebay->IsCurrentTitle(static_cast<int>(wParam & 0xFFFFFFFF));
    }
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
    return m_pMainPanel ? ::IsWindowVisible(m_pMainPanel->GetSafeHwnd()) : FALSE;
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
    Cinebay* cinebay = m_pMainPanel ? m_pMainPanel->GetCinebay() : nullptr;
    if (!cinebay) return E_FAIL;
    return cinebay->SetHostValue(value);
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
