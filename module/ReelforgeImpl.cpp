/*
 * Implements the COM object through which a host creates, shows, resizes, feeds and tears down the
 * disc page. Create builds things in the order they depend on each other: the InterOp reader, the
 * language table, the start-up stages, the skin paths, the layout and then the main panel. Later
 * calls go to that panel, to its Cinebay object or, as routed messages, to the shared
 * g_pPanelManager. Destroy takes the panel down before the objects it points into, and Create may
 * be called again afterwards.
 */
#include "module/ReelforgeImpl.h"

#include <afxwin.h>

#include "audio/QVAuMixer.h"
#include "community/MenuRoom.h"
#include "community/MenuUploadWizard.h"
#include "core/CallerInfo.h"
#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "core/Langshift.h"
#include "core/MessagePump.h"
#include "core/ModuleMessages.h"
#include "core/OptionValues.h"
#include "core/UIFont.h"
#include "module/ComGuard.h"
#include "module/Factory.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"
#include "platform/base/Result.h"
#include "platform/skinplan/SkinImage.h"
#include "platform/skinplan/Skinplan.h"
#include "project/Cinebay.h"
#include "skin/HelpLayout.h"
#include "skin/SkinFolder.h"

#include <shlwapi.h>

#include <new>

namespace {

const wchar_t kWaitText[] = L"IDS_INITKvn_WAIT_WNDREADY";

// A 64-bit result slot handed back across the boundary as a 32-bit HRESULT.
HRESULT NarrowResult(LRESULT r) {
    // A value outside the int range becomes -1, which reads as a failure. A plain cast would keep
    // only the low half, so 0x100000000 would turn into 0, that is S_OK.
    return (r >= INT_MIN && r <= INT_MAX) ? static_cast<HRESULT>(r) : static_cast<HRESULT>(-1);
}

}  // namespace

// The reference count starts at 1 and belongs to whoever constructs the object, so a single
// Release without an AddRef deletes it.
CReelforgeImpl::CReelforgeImpl()
    : m_pParent(nullptr),
      m_cRef(1),
      m_rect{},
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

// Works with or without an earlier Destroy, since the panel and module object helpers accept
// having nothing left to delete. The main panel goes before the layout because it was given a raw
// pointer to it.
CReelforgeImpl::~CReelforgeImpl() {
    DestroyMixerSingleton();
    DeleteMainPanel();
    DeleteModuleObjects();
    DeleteSharedUIFont();
    DestroyPanelManager();
    ::InterlockedDecrement(&g_cObjects);
}

Cinebay* CReelforgeImpl::GetCinebay() const {
    return m_pMainPanel ? m_pMainPanel->GetCinebay() : nullptr;
}

// The three IUnknown slots only compare, count and delete: nothing in them throws.
STDMETHODIMP CReelforgeImpl::QueryInterface(REFIID riid, void** ppv) {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IReelforge)) {
        *ppv = static_cast<IReelforge*>(this);
        // The caller receives a reference of its own and has to release it.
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
    // The answer comes from the local count, because the object, and m_cRef with it, may already
    // be deleted here.
    return static_cast<ULONG>(count);
}

// The folder above the host program's folder, with a trailing backslash.
CString CReelforgeImpl::HostParentFolder() {
    // The first strip removes the file name, the second the folder: "C:\App\Bin\host.exe" becomes
    // "C:\App" and, with the backslash added, "C:\App\".
    WCHAR path[MAX_PATH] = L"";
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    ::PathRemoveFileSpecW(path);
    ::PathAddBackslashW(path);
    return path;
}

// Fills the three path buffers in order, each from the one before. Stripping "DefaultStyle.xml"
// gives the skin folder back, so "Resource.h" is expected beside the style file.
void CReelforgeImpl::ResolveSkinPaths() {
    rf::CopyBounded(m_szSkinFolder, MAX_PATH, GetPanelSkinFolder());
    rf::CopyBounded(m_szStyleFile, MAX_PATH, m_szSkinFolder);
    ::PathAppendW(m_szStyleFile, L"DefaultStyle.xml");
    rf::CopyBounded(m_szResourceHeader, MAX_PATH, m_szStyleFile);
    ::PathRemoveFileSpecW(m_szResourceHeader);
    ::PathAppendW(m_szResourceHeader, L"Resource.h");
}

int CReelforgeImpl::CreateLayoutManager(LPCWSTR skinFolder, LPCWSTR styleFile) {
    // A failed allocation leaves m_pLayout null and the function still returns 0, so CreateInState
    // tests the pointer and not the result.
    m_pLayout.reset(new (std::nothrow) CSkinplan(skinFolder, styleFile, nullptr, nullptr));
    return 0;
}

CString CReelforgeImpl::MainLayoutPath() const {
    return GetPanelLayoutPath(L"Main_Panel.xml");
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
    // Set at once, even when empty or missing on disk; the fallback below then replaces it.
    SetLanguageFolder(folder);
    if (folder[0] && ::PathFileExistsW(folder)) return;
    CString fallback;
    // With the host in "C:\App\Bin" and the language "DEU" this gives "C:\App\Language\DEU\".
    fallback.Format(L"%sLanguage\\%s\\", static_cast<LPCWSTR>(HostParentFolder()), language);
    // The empty language is tested by itself, because the path would then name the "Language"
    // folder, which may well exist. The "ENU" folder is the last resort and is taken without
    // checking that it exists.
    if (!language[0] || !::PathFileExistsW(fallback))
        fallback.Format(L"%sLanguage\\ENU\\", static_cast<LPCWSTR>(HostParentFolder()));
    SetLanguageFolder(fallback);
}

STDMETHODIMP CReelforgeImpl::Create(HWND parent, const RECT* rect, IUnknown* engine, LPCWSTR interOpPath) {
    // The work sits in a function of its own so that ComGuard encloses all of it, early returns
    // included.
    return ComGuard(ComState::kModuleState, [&] { return CreateInState(parent, rect, engine, interOpPath); });
}

void CReelforgeImpl::RegisterStartupStages() {
    CMainPanel::CPanelManager* manager = g_pPanelManager;
    if (!manager) return;
    // The texts are looked up once, here; the stage table keeps the texts themselves.
    const CString wndReady = LangText(L"IDS_INITKvn_WAIT_WNDREADY");
    const CString dataReady = LangText(L"IDS_INITKvn_WAIT_DATAREADY");
    // Emptying the table first keeps a second Create, after a Destroy, from adding the same stages
    // again.
    manager->ResetInitStages();
    manager->AddInitStage(kPrerequisiteStage, 5, wndReady);
    manager->AddInitStage(kCinebayStage, 5, wndReady);
    manager->AddInitStage(kLoginStage, 4, wndReady);
    manager->AddInitStage(kPrepareMenuStage, 15, dataReady);
    manager->AddInitStage(kPrepareBurnStage, 5, dataReady);
    manager->AddInitStage(kPanelReadyStage, 20, dataReady);
    // Comes last because it needs the complete table: the numbers above add up to 54, not to 100.
    manager->NormalizeInitStages();
}

HRESULT CReelforgeImpl::CreateInState(HWND parent, const RECT* rect, IUnknown* engine, LPCWSTR interOpPath) {
    // With a main panel in place, Create only loads the panels again and ignores its arguments.
    // This is also how the panels come back after Unload.
    if (m_pMainPanel) {
        m_pMainPanel->LoadPanels();
        return S_OK;
    }
    // The reader has to exist before the language table and ResolveLanguageFolder, which both take
    // their values from it. When one is already installed, interOpPath is not used.
    if (!g_pInterOpFile) {
        m_pInterOpFile = std::make_unique<CInterOpFile>(interOpPath);
        g_pInterOpFile = m_pInterOpFile.get();
    }
    SetCallerProductInfo(L"Framewright", L"9.0");

    m_pParent = parent ? CWnd::FromHandle(parent) : nullptr;
    // The reader made above stays installed after this failure, and the next Create uses it again.
    if (!m_pParent) return E_FAIL;
    // Without a rectangle the panel starts empty at 0,0, and that corner is also the one Resize
    // measures from.
    m_rect = rect ? *rect : RECT{};

    if (!g_pLangStringTable && g_pInterOpFile) {
        WCHAR folder[MAX_PATH] = L"";
        WCHAR language[MAX_PATH] = L"";
        g_pInterOpFile->GetValue(L"LanguageFolder", folder);
        g_pInterOpFile->GetValue(L"Language", language);
        SetLanguageFolder(folder);
        // The table gets the "LanguageFolder" value just as it was read; the fallback folders are
        // worked out only later, in ResolveLanguageFolder.
        m_pLangStringTable = std::make_unique<CLangStringTable>(folder, 0);
        g_pLangStringTable = m_pLangStringTable.get();
    }

    CMainPanel::CPanelManager* manager = g_pPanelManager;
    RegisterStartupStages();
    if (manager) manager->BeginInitStage(kPrerequisiteStage);
    // The fractions count within this one stage and rise to 1.0 just before the stage is ended.
    ReportStageProgress(kPrerequisiteStage, 0.1);
    CreateHelpLayout();
    ReportStageProgress(kPrerequisiteStage, 0.2);
    ResolveSkinPaths();
    ReportStageProgress(kPrerequisiteStage, 0.3);
    CreateLayoutManager(m_szSkinFolder, m_szStyleFile);
    if (!m_pLayout) return E_FAIL;   // "RF_PREREQUISITE" stays running
    LoadOptions();
    ReportStageProgress(kPrerequisiteStage, 0.5);
    const CString mainLayout = MainLayoutPath();
    ResolveLanguageFolder();
    ReportStageProgress(kPrerequisiteStage, 0.6);
    LoadLangshift();
    ReportStageProgress(kPrerequisiteStage, 0.8);
    DeleteSharedUIFont();
    GetSharedUIFont();
    ReportStageProgress(kPrerequisiteStage, 1.0);
    if (manager) manager->EndInitStage(kPrerequisiteStage);

    // The menu page's upload button opens the community's upload wizard; its lower pane holds the
    // community room.
    g_menuCommunity.CreateUploadWizard = &CreateMenuUploadWizard;
    g_menuCommunity.CreateRoom = &CreateMenuRoom;
    // The panel receives raw pointers to the layout and to m_rect, so both must outlive it. This
    // is why DeleteMainPanel runs before DeleteModuleObjects.
    m_pMainPanel.reset(new (std::nothrow) CMainPanel(m_pLayout.get(), mainLayout, m_szSkinFolder, m_szResourceHeader,
                                                     m_pParent, kMainPanelId, &m_rect, GetCallerProductName(), engine));
    if (!m_pMainPanel) return E_FAIL;
    Cinebay* cinebay = m_pMainPanel->GetCinebay();
    // Hands over what SetHostCallback stored before there was a project object to take it.
    if (cinebay) cinebay->SetHostCallback(m_pfnHostCallback, m_pHostContext);
    // The window stays hidden while the panels load; Show(1) makes it visible.
    m_pMainPanel->ShowWindow(SW_HIDE);
    if (cinebay) cinebay->PrepareEngineMenu();
    m_pMainPanel->LoadPanels();
    if (g_pPanelManager) {
        g_pPanelManager->RouteSendMessage(kMsgPanelsCreated, 0, 0, nullptr);
        g_pPanelManager->RouteSendMessage(kMsgUpdateDisplay, reinterpret_cast<WPARAM>(m_pMainPanel->GetSafeHwnd()), 0,
                                          nullptr);
        g_pPanelManager->RouteSendMessage(kMsgRefreshBurnPanel, 0, 0, nullptr);
    }
    m_pMainPanel->MoveWindow(&m_rect, TRUE);
    if (cinebay && !cinebay->LoadStartupProfile()) {
        // Neither profile key exists: the host's installer did not run. The panel stays, hidden.
        AfxMessageBox(L"Please execute profile.reg first", MB_OK);
        return E_FAIL;
    }
    return S_OK;
}

// Returns at once without a panel, so Destroy and the destructor can both call it. The window is
// destroyed while the object is still whole, so that its closing messages can still reach
// CMainPanel's own handlers.
void CReelforgeImpl::DeleteMainPanel() {
    if (!m_pMainPanel) return;
    m_pMainPanel->UnloadPanels();
    m_pMainPanel->DestroyWindow();
    m_pMainPanel.reset();
}

void CReelforgeImpl::DeleteModuleObjects() {
    m_pLayout.reset();
    // The global is cleared only when it points at this object's reader, and before the reader is
    // freed, so it never dangles. The language table below follows the same rule.
    if (m_pInterOpFile && g_pInterOpFile == m_pInterOpFile.get()) g_pInterOpFile = nullptr;
    m_pInterOpFile.reset();
    if (m_pLangStringTable && g_pLangStringTable == m_pLangStringTable.get()) g_pLangStringTable = nullptr;
    m_pLangStringTable.reset();
}

STDMETHODIMP CReelforgeImpl::Show(int show) {
    return ComGuard(ComState::kCallerState, [&]() -> HRESULT {
        if (!m_pMainPanel) return E_UNEXPECTED;
        // Only 0 and 1 have an effect; another value changes nothing and still answers S_OK.
        if (show == 0) {
            m_pMainPanel->ShowWindow(SW_HIDE);
            m_pMainPanel->DetachDisplayHost();
        } else if (show == 1) {
            m_pMainPanel->ShowWindow(SW_SHOW);
            m_pMainPanel->AttachDisplayHost();
            if (g_pPanelManager) g_pPanelManager->RouteSendMessage(kMsgSyncMixerControls, 0, 0, nullptr);
        }
        return S_OK;
    });
}

STDMETHODIMP CReelforgeImpl::Resize(int cx, int cy) {
    return ComGuard(ComState::kCallerState, [&]() -> HRESULT {
        // A missing panel is no error here, and the requested size is not remembered for a later
        // Create.
        if (!m_pMainPanel) return S_OK;
        // Every resize measures from Create's top-left corner.
        RECT r = {m_rect.left, m_rect.top, m_rect.left + cx, m_rect.top + cy};
        m_pMainPanel->SetViewRect(r);
        m_pMainPanel->RefreshLayout();
        // This message has to be sent, not posted, because it carries the address of the local r.
        if (g_pPanelManager) g_pPanelManager->RouteSendMessage(kMsgRelayout, reinterpret_cast<WPARAM>(&r), 0, nullptr);
        m_pMainPanel->MoveWindow(&r, TRUE);
        return S_OK;
    });
}

STDMETHODIMP CReelforgeImpl::Destroy() {
    return ComGuard(ComState::kModuleState, [&] { return DestroyInState(); });
}

// Leaves the stored callbacks and the panel manager alone, so that Create can run again on the
// same object; the manager goes only with the destructor.
HRESULT CReelforgeImpl::DestroyInState() {
    DeleteSharedUIFont();
    ReleaseHelpLayout();
    // Queued module messages reach the pages while they still exist.
    PumpMessages();
    DeleteMainPanel();
    DeleteModuleObjects();
    UnloadLangshift();
    // The skin's decoded pictures are kept for the windows' life, not the process's.
    rf::skin::ClearDecodedImages();
    return S_OK;
}

STDMETHODIMP CReelforgeImpl::Unload() {
    return ComGuard(ComState::kModuleState, [&]() -> HRESULT {
        // Only the panels are unloaded. The main panel object stays, so GetCinebay still finds the
        // project.
        if (m_pMainPanel) m_pMainPanel->UnloadPanels();
        return S_OK;
    });
}

STDMETHODIMP CReelforgeImpl::SetHostCallback(ReelforgeHostCallback fn, void* context) {
    return ComGuard(ComState::kCallerState, [&]() -> HRESULT {
        // Kept for a later Create even when there is no project object to take it yet.
        m_pfnHostCallback = fn;
        m_pHostContext = context;
        Cinebay* cinebay = GetCinebay();
        // The callback is stored even though this answer is a failure; Create passes it on.
        if (!cinebay) return E_UNEXPECTED;
        return cinebay->SetHostCallback(fn, context);
    });
}

STDMETHODIMP CReelforgeImpl::Reserved1(int) {
    return ComGuard(ComState::kCallerState, []() -> HRESULT { return E_NOTIMPL; });
}

STDMETHODIMP CReelforgeImpl::SetTvSystem(int system) {
    return ComGuard(ComState::kCallerState, [&]() -> HRESULT {
        Cinebay* cinebay = GetCinebay();
        if (!cinebay) return E_UNEXPECTED;
        // Values other than 0 and 1 count as 2, so both 7 and -1 arrive as 2.
        const HRESULT hr = cinebay->SetTvSystem(system == 0 ? 0 : system == 1 ? 1 : 2);
        // m_pMainPanel needs no test here, since GetCinebay returned an object and does so only
        // through the panel.
        const WPARAM mainWnd = reinterpret_cast<WPARAM>(m_pMainPanel->GetSafeHwnd());
        if (g_pPanelManager) {
            const HWND settings = g_pPanelManager->GetPanelWnd(kDiscSettingPanelName);
            // The settings page is refreshed only after a successful change and while it is
            // visible; the burn panel is refreshed whatever the result.
            if (SUCCEEDED(hr) && settings && ::IsWindowVisible(settings))
                g_pPanelManager->RoutePostMessage(kMsgRefreshDiscSettings, mainWnd, 0, nullptr);
            g_pPanelManager->RoutePostMessage(kMsgRefreshBurnPanel, mainWnd, 0, nullptr);
        }
        return hr;
    });
}

STDMETHODIMP CReelforgeImpl::ImportFile(LPCWSTR path) {
    return ComGuard(ComState::kCallerState, [&]() -> HRESULT {
        Cinebay* cinebay = GetCinebay();
        if (!cinebay) return E_UNEXPECTED;
        const BOOL exists = path && ::PathFileExistsW(path);
        if (exists) cinebay->AddHostFile(path);
        // Starts as a success, so an import counts as accepted when no page writes an answer.
        LRESULT r = 1;
        // Sent even when path is null or the file is missing, so receivers must cope with both.
        if (g_pPanelManager) g_pPanelManager->RouteSendMessage(kMsgFileImported, reinterpret_cast<WPARAM>(path), 0, &r);
        // Only the low 32 bits decide, read as an HRESULT: 0x80004005 counts as a failure although
        // the 64-bit value is positive. NarrowResult turns the same value into -1, so the host
        // sees a failure too.
        if (exists && static_cast<LONG>(r) >= 0 && g_pPanelManager) {
            HCURSOR old = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
            g_pPanelManager->RouteSendMessage(kMsgTemplateFileImported, reinterpret_cast<WPARAM>(path), 0, nullptr);
            g_pPanelManager->RouteSendMessage(kMsgReloadTemplateLibrary, 1, reinterpret_cast<LPARAM>(path), nullptr);
            PumpMessage(WM_PAINT);
            ::SetCursor(old);
        }
        return NarrowResult(r);
    });
}

STDMETHODIMP CReelforgeImpl::Reserved2(int) {
    return ComGuard(ComState::kCallerState, []() -> HRESULT { return E_NOTIMPL; });
}

STDMETHODIMP CReelforgeImpl::SetSubtitleExport(int enable, int index, LPCWSTR name) {
    return ComGuard(ComState::kCallerState, [&]() -> HRESULT {
        Cinebay* cinebay = GetCinebay();
        if (!cinebay) return E_UNEXPECTED;
        cinebay->SetSubtitleExport(enable, index, name);
        return S_OK;
    });
}

STDMETHODIMP CReelforgeImpl::SendCommand(UINT command, WPARAM wParam, LPARAM lParam) {
    return ComGuard(ComState::kCallerState, [&]() -> HRESULT {
        CMainPanel::CPanelManager* manager = g_pPanelManager;
        switch (command) {
        case kCmdEditSelectedTitle: {
            // The host gets 1, a success code, when nobody answers the message.
            LRESULT slot = 1;
            if (manager) manager->RouteSendMessage(kMsgEditSelectedTitle, wParam, lParam, &slot);
            return NarrowResult(slot);
        }
        case kCmdRefreshCommunity:
            if (manager) manager->RoutePostMessage(kMsgRefreshCommunity, 0, 0, nullptr);
            return S_OK;
        case kCmdIsCurrentTitle: {
            Cinebay* cinebay = GetCinebay();
            if (!cinebay) return E_UNEXPECTED;
            // Only the low 32 bits of wParam form the number, so 0xFFFFFFFF arrives as -1.
            return cinebay->IsCurrentTitle(static_cast<int>(wParam & 0xFFFFFFFF));
        }
        case kCmdDropFiles:
            if (manager) manager->RouteSendMessage(kMsgHostFilesDropped, wParam, lParam, nullptr);
            return S_OK;
        case kCmdSetPostImportMenuMode:
            if (manager) manager->RouteSendMessage(kMsgSetPostImportMenuMode, wParam, lParam, nullptr);
            return S_OK;
        default:
            // Other command numbers are passed on unchanged as messages. They are posted, so a
            // pointer in wParam or lParam must stay valid after this call returns.
            if (manager) manager->RoutePostMessage(command, wParam, lParam, nullptr);
            return S_OK;
        }
    });
}

STDMETHODIMP CReelforgeImpl::PreTranslateMessage(MSG* msg) {
    return ComGuard(ComState::kModuleState, [&]() -> HRESULT {
        CWinThread* thread = AfxGetThread();
        // S_OK means the message was consumed and must not be dispatched again. E_FAIL is the
        // ordinary answer for the rest, not an error.
        return (thread && thread->PreTranslateMessage(msg) == TRUE) ? S_OK : E_FAIL;
    });
}

STDMETHODIMP_(BOOL) CReelforgeImpl::IsVisible() {
    return ComGuard(ComState::kCallerState, [&]() -> BOOL {
        // IsWindowVisible looks at the parent windows too, so a shown panel inside a hidden host
        // window gives FALSE.
        return m_pMainPanel ? ::IsWindowVisible(m_pMainPanel->GetSafeHwnd()) : FALSE;
    });
}

STDMETHODIMP CReelforgeImpl::SetProgressCallback(ReelforgeProgressCallback fn, void* context) {
    return ComGuard(ComState::kCallerState, [&]() -> HRESULT {
        m_pfnProgress = fn;
        m_pProgressContext = context;
        // S_FALSE says the callback was stored, but no panel manager was there to take it.
        if (!g_pPanelManager) return S_FALSE;
        return g_pPanelManager->SetProgressCallback(fn, context);
    });
}

// Meant for polling while Create has not yet made the main panel. text must have room for MAX_PATH
// characters.
STDMETHODIMP CReelforgeImpl::GetStartupProgress(UINT* percent, LPWSTR text) {
    return ComGuard(ComState::kCallerState, [&]() -> HRESULT {
        const CString waitText = LangText(kWaitText);
        if (!percent || !text) return E_INVALIDARG;
        if (m_pMainPanel) {
            // Once the main panel exists, progress goes only through the progress callback.
            *percent = 0;
            rf::CopyBounded(text, MAX_PATH, waitText);
            return E_UNEXPECTED;
        }
        if (g_pPanelManager) return g_pPanelManager->GetInitProgress(percent, text);
        // Without a panel manager neither percent nor text is written, although the answer is
        // S_OK.
        return S_OK;
    });
}

STDMETHODIMP CReelforgeImpl::SetHostValue(ULONG_PTR value) {
    return ComGuard(ComState::kCallerState, [&]() -> HRESULT {
        Cinebay* cinebay = GetCinebay();
        if (!cinebay) return E_FAIL;
        return cinebay->SetHostValue(value);
    });
}

STDMETHODIMP CReelforgeImpl::SetHostGlobals(HostAccountService* account, HostAddressService* address) {
    return ComGuard(ComState::kCallerState, [&]() -> HRESULT {
        // Both pointers are kept for the whole module, not for this object, and no main panel is
        // needed, so the host may set them before Create.
        g_pHostAccountService = account;
        g_pHostAddressService = address;
        return S_OK;
    });
}

void CReelforgeImpl::GetProgressCallback(ReelforgeProgressCallback* fn, void** context) const {
    if (fn) *fn = m_pfnProgress;
    if (context) *context = m_pProgressContext;
}
