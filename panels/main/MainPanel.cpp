/*
 * Runs the module's root window: it creates the project objects, fills itself with the panels its
 * layout names, and carries messages between host, model and panels. The constructor makes
 * DataManager first, because the panels are handed its Cinebay when LoadPanels creates them. Each
 * panel is registered with the process-wide panel manager once its window exists, and taken off
 * before that window is destroyed. WindowProc turns showing, hiding and destruction into module
 * messages, with two file-wide variables remembering the show state. Start-up work is bracketed in
 * named stages, so the manager can follow its progress.
 */
#include "panels/main/MainPanel.h"

#include "burn/DiscBurnPanel.h"
#include "panels/display/DisplayPanel.h"
#include "panels/main/AuthorPanel.h"
#include "panels/main/PanelManager.h"

#include "core/InterOpFile.h"
#include "core/Processor.h"
#include "core/RegValue.h"
#include "platform/skinplan/Skinplan.h"
#include "skin/SkinFolder.h"
#include "project/Cinebay.h"
#include "project/DataManager.h"
#include "project/EngineInterfaces.h"

#include <array>
#include <new>

namespace {

// The owner of the process-wide manager; g_pPanelManager observes it.
std::unique_ptr<CMainPanel::CPanelManager>& PanelManagerOwner() {
    // Made at the first call, so it does not depend on the order in which the program's globals
    // are constructed.
    static std::unique_ptr<CMainPanel::CPanelManager> owner;
    return owner;
}

}  // namespace

void CreatePanelManager() {
    if (g_pPanelManager) return;
    // If memory runs out the pointer stays null; users of g_pPanelManager test it for that reason.
    PanelManagerOwner().reset(new (std::nothrow) CMainPanel::CPanelManager);
    g_pPanelManager = PanelManagerOwner().get();
}

void DestroyPanelManager() {
    // Cleared before the object is deleted, so code that runs during its destruction finds no
    // manager instead of a dying one.
    g_pPanelManager = nullptr;
    PanelManagerOwner().reset();
}

void ReportStageProgress(LPCWSTR stage, double fraction) {
    if (g_pPanelManager && g_pPanelManager->GetInitStagePhase() == kStagePhaseRunning)
        g_pPanelManager->SetInitStageProgress(stage, fraction);
}

namespace {

// The main panel's own message: the module was shown, tell the pages once the show is handled.
const UINT kMsgDeferredShow = 1669;

// The show protocol spans main panels: one exists at a time.
BOOL g_bShowArmed = FALSE;
// The wParam of the latest WM_SHOWWINDOW. The deferred message reads it to learn whether the
// window is still meant to be visible.
WPARAM g_nLastShowState = 0;

// Tag names in the layout are matched against these entries. With all three panels made, the
// shares add up to 0.95, the last value CreatePanels reports.
const CMainPanel::PanelKind kPanelKinds[] = {
    {kDisplayPanelName, L"display_panel.xml", kDisplayPanelId, 0.3},
    {kAuthorPanelName, L"author_panel.xml", kAuthorPanelId, 0.5},
    {kDiscBurnPanelName, L"discburn_panel.xml", kDiscBurnPanelId, 0.15},
};

void RouteSend(UINT msg) {
    if (g_pPanelManager) g_pPanelManager->RouteSendMessage(msg, 0, 0, nullptr);
}

}  // namespace

IMPLEMENT_DYNAMIC(CMainPanel, CFormWnd)

BEGIN_MESSAGE_MAP(CMainPanel, CFormWnd)
    ON_WM_SYSCOMMAND()
    ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChange)
END_MESSAGE_MAP()

CMainPanel::CMainPanel(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                       LPCWSTR lpszResourceHeader, CWnd* pParent, UINT nID, const RECT* pViewRect,
                       LPCWSTR lpszWindowName, IUnknown* engine)
    : CFormWnd(pParentLayout, lpszLayoutPath, lpszSkinFolder, lpszResourceHeader, pParent, nID, pViewRect,
               lpszWindowName),
      m_pPanelManager(g_pPanelManager),
      m_pCinebay(nullptr) {
    BeginStage(kCinebayStage);
    rf::ComPtr<IOXUEngine> oxuEngine;
    // A null engine, or one that refuses the interface, still leads to a DataManager, built with a
    // null engine pointer.
    if (engine) engine->QueryInterface(IID_IOXUEngine, oxuEngine.put_void());
    // m_pPanelManager is already set by the initialiser list, so events sent back to this window
    // while DataManager is being built find the manager.
    m_pDataManager.reset(new (std::nothrow) DataManager(oxuEngine.get(), this));
    if (m_pDataManager) m_pCinebay = m_pDataManager->GetCinebay();
    EndStage(kCinebayStage);
    if (m_pPanelManager) m_pPanelManager->RegisterPanel(kMainPanelName, GetSafeHwnd(), pViewRect);
}

CMainPanel::~CMainPanel() {
    if (m_pPanelManager) {
        // The panel takes its own entry off first; whatever is still registered after that is
        // removed in one go.
        m_pPanelManager->UnregisterPanel(kMainPanelName);
        if (!m_pPanelManager->IsPanelListEmpty()) m_pPanelManager->RemoveAllPanels();
        m_pPanelManager = nullptr;
    }
    // Cinebay belongs to DataManager, so the pointer is dropped before its owner is deleted.
    m_pCinebay = nullptr;
    m_pDataManager.reset();
}

void CMainPanel::BeginStage(LPCWSTR stage) {
    if (m_pPanelManager) m_pPanelManager->BeginInitStage(stage);
}

void CMainPanel::ReportStage(LPCWSTR stage, double fraction) {
    // Progress passes through the free function, which drops it unless a stage is running; begin
    // and end go straight to the manager.
    ReportStageProgress(stage, fraction);
}

void CMainPanel::EndStage(LPCWSTR stage) {
    if (m_pPanelManager) m_pPanelManager->EndInitStage(stage);
}

void CMainPanel::SendModuleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (m_pPanelManager) m_pPanelManager->RouteSendMessage(message, wParam, lParam, result);
}

void CMainPanel::PostModuleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pPanelManager) m_pPanelManager->RoutePostMessage(message, wParam, lParam, nullptr);
}

int CMainPanel::ShowMessage(LPCWSTR text, LPCWSTR caption, UINT type) {
    // With no application main window the box is shown without an owner.
    CWnd* owner = GetAppMainWnd();
    return ::MessageBoxW(owner ? owner->GetSafeHwnd() : nullptr, text, caption, type);
}

void CMainPanel::LoadPanels() {
    if (m_nPanelsLoaded) return;
    if (m_pPanelManager) m_pPanelManager->BeginInitStage(kPanelReadyStage);
    CreatePanels();
    // Set after CreatePanels, which returns at once when it finds the flag already set.
    m_nPanelsLoaded = 1;
    Invalidate(TRUE);
    if (m_pPanelManager) m_pPanelManager->EndInitStage(kPanelReadyStage);
}

void CMainPanel::UnloadPanels() {
    if (!m_nPanelsLoaded) return;
    // The main panel's name stands for all three panels here; this window itself stays.
    DestroyPanel(kMainPanelName);
    m_nPanelsLoaded = 0;
    Invalidate(TRUE);
}

void CMainPanel::CreatePanels() {
    if (m_nPanelsLoaded) return;
    double fraction = 0.0;
    // Without a layout no panel is made, but the preview quality is still applied below.
    const ViewTag* view = m_pSkinplan ? m_pSkinplan->GetViewTag() : nullptr;
    if (view) {
        // The layout decides which panels exist and in which order; a repeated tag makes nothing.
        for (const BaseTag* tag : view->children) {
            const PanelKind* kind = FindPanelKind(tag->name);
            if (!kind) continue;
            CRect rect;
            if (FAILED(m_pSkinplan->GetViewRect(rect))) continue;
            CWnd* panel = CreatePanel(*kind, GetPanelLayoutPath(kind->layoutFile), rect);
            // Null means a repeated tag or a window that could not be created. Its share is not
            // added, so the reported fraction counts just the panels that exist.
            if (!panel) continue;
            // Done before the first page switch, so the authoring panel's entry is in place while
            // its pages are being created.
            if (m_pPanelManager) m_pPanelManager->RegisterPanel(kind->name, panel->GetSafeHwnd(), rect);
            if (panel == m_pAuthorPanel.get()) {
                // The first switch creates the pages, which report their progress in this share.
                m_pAuthorPanel->SetPageProgressRange(fraction, fraction + kind->share);
                // If the display panel came first, the pages report between 0.3 and 0.8. The range
                // holds for this one switch and is reset right after it.
                m_pAuthorPanel->SwitchPage(CAuthorPanel::kImportPage);
                m_pAuthorPanel->SetPageProgressRange(0.0, 0.0);
            }
            fraction += kind->share;
            ReportStage(kPanelReadyStage, fraction);
        }
    }
    ApplyMenuPreviewQuality();
}

const CMainPanel::PanelKind* CMainPanel::FindPanelKind(LPCWSTR tagName) {
    for (const PanelKind& kind : kPanelKinds)
        if (tagName && _wcsicmp(tagName, kind.name) == 0) return &kind;
    return nullptr;
}

CWnd* CMainPanel::CreatePanel(const PanelKind& kind, const CString& layoutPath, const CRect& rect) {
    // Each panel is made here, under the module's MFC state, from the main panel's parent layout,
    // the layout path, the skin folder and resource header, this window as parent, kind.id, the
    // rectangle and Cinebay. A panel already made gives null and is passed over.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    switch (kind.id) {
    case kAuthorPanelId: {
        if (m_pAuthorPanel) return nullptr;
        auto panel = std::make_unique<CAuthorPanel>(m_pParentLayout, layoutPath, m_strSkinFolder, m_strResourceHeader,
                                                    this, kind.id, &rect, m_pCinebay);
        // The local pointer owns the panel until its window is known to exist. On failure the
        // object is deleted and the member stays null, so a later tag may try again.
        if (!panel->GetSafeHwnd()) return nullptr;
        m_pAuthorPanel = std::move(panel);
        return m_pAuthorPanel.get();
    }
    case kDisplayPanelId: {
        if (m_pDisplayPanel) return nullptr;
        auto panel = std::make_unique<CDisplayPanel>(m_pParentLayout, layoutPath, m_strSkinFolder, m_strResourceHeader,
                                                     this, kind.id, &rect, m_pCinebay);
        if (!panel->GetSafeHwnd()) return nullptr;
        m_pDisplayPanel = std::move(panel);
        return m_pDisplayPanel.get();
    }
    case kDiscBurnPanelId: {
        if (m_pDiscBurnPanel) return nullptr;
        auto panel = std::make_unique<CDiscBurnPanel>(m_pParentLayout, layoutPath, m_strSkinFolder,
                                                      m_strResourceHeader, this, kind.id, &rect, m_pCinebay);
        if (!panel->GetSafeHwnd()) return nullptr;
        m_pDiscBurnPanel = std::move(panel);
        return m_pDiscBurnPanel.get();
    }
    default:
        break;
    }
    return nullptr;
}

void CMainPanel::ApplyMenuPreviewQuality() {
    if (!m_pCinebay) return;
    IntReg quality(HKEY_CURRENT_USER, GetRegistryBasePath(), L"MenuPreviewQuality", FALSE);
    // A stored value from 0 to 7 wins. Anything else, such as 8 or -1, counts as not set and the
    // machine decides.
    if (quality.Load() && quality.Get() >= 0 && quality.Get() <= 7) {
        m_pCinebay->SetMenuPreviewQuality(quality.Get());
        return;
    }
    DetectProcessor();
    UINT logical = 0, count = 0;
    GetProcessorCounts(&logical, &count);
    // The count is -1 (all bits set) when it cannot be determined: compare it signed.
    const int processors = static_cast<int>(count);
    // Two processors with a speed of 2000 give 5; the same pair at exactly 1990, a single
    // processor or an unknown count gives 4.
    m_pCinebay->SetMenuPreviewQuality(processors > 1 && GetProcessorSpeed() > 1990 ? 5 : 4);
}

void CMainPanel::DestroyPanel(LPCWSTR name) {
    if (_wcsicmp(name, kMainPanelName) == 0) {
        DestroyPanel(kDisplayPanelName);
        DestroyPanel(kAuthorPanelName);
        DestroyPanel(kDiscBurnPanelName);
        return;
    }
    for (const PanelKind& kind : kPanelKinds) {
        if (_wcsicmp(name, kind.name) != 0) continue;
        // Taken off the manager before the window goes, so no message is routed to a window being
        // destroyed.
        if (m_pPanelManager) m_pPanelManager->UnregisterPanel(kind.name);
        if (kind.id == kAuthorPanelId && m_pAuthorPanel) {
            // Destroyed explicitly while the object is whole: in the CWnd destructor the derived
            // class is already gone and its own handling of WM_DESTROY would not run.
            m_pAuthorPanel->DestroyWindow();
            m_pAuthorPanel.reset();
        }
        if (kind.id == kDisplayPanelId && m_pDisplayPanel) {
            m_pDisplayPanel->DestroyWindow();
            m_pDisplayPanel.reset();
        }
        if (kind.id == kDiscBurnPanelId && m_pDiscBurnPanel) {
            m_pDiscBurnPanel->DestroyWindow();
            m_pDiscBurnPanel.reset();
        }
        return;
    }
}

std::array<CWnd*, 3> CMainPanel::PanelWindows() const {
    return {m_pAuthorPanel.get(), m_pDisplayPanel.get(), m_pDiscBurnPanel.get()};
}

void CMainPanel::AttachDisplayHost() {
    if (m_pDisplayPanel) m_pDisplayPanel->AttachRenderBar();
}

void CMainPanel::DetachDisplayHost() {
    if (m_pDisplayPanel) m_pDisplayPanel->DetachRenderBar();
}

// Cases that break go on to the base class as well, so these are additions to its handling. Only
// the project load returns its own result.
LRESULT CMainPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        // These variables outlive the window, so they are reset for the next main panel, whose
        // first WM_SHOWWINDOW must again count as start-up.
        g_bShowArmed = FALSE;
        g_nLastShowState = 0;
        // Posted, not sent, so the news is handled after this message has returned.
        if (g_pPanelManager) g_pPanelManager->RoutePostMessage(kMsgModuleDestroying, 0, 0, nullptr);
        break;
    case WM_SHOWWINDOW:
        g_nLastShowState = wParam;
        if (!g_bShowArmed) {
            g_bShowArmed = TRUE;   // the hide of start-up: nothing to tell
        } else if (wParam == 1) {
            PostMessage(kMsgDeferredShow, 0, 0);
        } else {
            // A hide is told at once, while a show waits for its posted message.
            RouteSend(kMsgModuleHidden);
            if (m_pCinebay) m_pCinebay->StoreSubtitleAsDVDType();
        }
        break;
    case kMsgDeferredShow:
        // A show followed by a hide before this message arrives leaves 0 here, and the pages are
        // told nothing of the show.
        if (g_nLastShowState == 1) {
            RouteSend(kMsgModuleShown);
            RouteSend(kMsgEnablePage);
        }
        break;
    case kMsgRelayout:
        // Sent on to the authoring, display and burn panels, in that order, each that exists.
        for (CWnd* panel : PanelWindows())
            if (panel) panel->SendMessage(kMsgRelayout, wParam, 0);
        break;
    case kMsgOpenProjectFile:
        // The result goes to nobody: the open reports its own failures.
        if (m_pDataManager) m_pDataManager->OpenProjectFile(reinterpret_cast<LPCWSTR>(wParam));
        break;
    case kMsgLoadProjectFile:
        // The load's HRESULT is the message's result, so the sender sees a refusal or a failure.
        return m_pDataManager
                   ? m_pDataManager->OpenProjectFileEx(reinterpret_cast<LPCWSTR>(wParam), LOWORD(lParam), HIWORD(lParam))
                   : E_NOINTERFACE;
    case kMsgModalBegin:
        EnableWindow(FALSE);
        if (CWnd* parent = GetParent()) {
            // This window is disabled in any case, its parent only on request. The end message
            // enables both, whatever the begin asked for.
            if (wParam) parent->EnableWindow(FALSE);
            parent->ShowWindow(SW_SHOW);
        }
        break;
    case kMsgModalEnd:
        EnableWindow(TRUE);
        if (CWnd* parent = GetParent()) {
            parent->EnableWindow(TRUE);
            parent->ShowWindow(SW_SHOW);
        }
        break;
    case kMsgRelayHostEvent:
        if (m_pCinebay) m_pCinebay->NotifyHost(kHostEventRelayed, static_cast<INT_PTR>(wParam), 0);
        break;
    default:
        break;
    }
    return CFormWnd::WindowProc(message, wParam, lParam);
}

void CMainPanel::OnSysCommand(UINT, LPARAM) {
    // Consumed: the host's window owns the system commands.
}

LRESULT CMainPanel::OnDisplayChange(WPARAM, LPARAM) {
    // Ends the message here; the base class's message map is not searched for it.
    return 0;
}
