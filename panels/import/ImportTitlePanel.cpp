/*
 * Runs the import page: it sets up the buttons and title list from the skin layout, then serves
 * module messages, list notifications and clicks in one window procedure. On entry that procedure
 * asks the panel manager whether the page is locked. Longer work runs between Lock and Unlock, and
 * several kinds of request that arrive meanwhile wait in m_deferred until a timer finds the page
 * free. Showing the module brings title, menu and list in line with the engine's project; hiding
 * it reports the current title to the host. The flags for started, visible, hidden and pending
 * decide when a relayout counts as finished.
 */
#include "panels/import/ImportTitlePanel.h"

#include "panels/import/TitleScroll.h"
#include "panels/main/AuthorPanel.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"

#include "burn/ProgressDlg.h"

#include "core/DebugTrace.h"
#include "core/LangStringTable.h"
#include "core/MessagePump.h"
#include "core/ModuleMessages.h"
#include "core/OptionValues.h"
#include "core/Paths.h"
#include "core/UIFont.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/skinplan/Skinplan.h"
#include "project/Cinebay.h"

namespace {

// The title list's top in the page after a relayout; the buttons lie above it.
constexpr int kTitleListTop = 55;
// The tree view lies 3 pixels below the page's top.
constexpr int kTreeTop = 3;
// Requests the busy rule keeps at most; beyond, the oldest goes.
constexpr size_t kMaxDeferred = 256;

constexpr COLORREF kCaptionColour = 0xFFFFFF;
// A COLORREF is laid out as 0x00BBGGRR, so this is red 0x74, green 0x78 and blue 0x81, a slightly
// bluish grey.
constexpr COLORREF kDisabledCaptionColour = 0x817874;

using PanelManager = CMainPanel::CPanelManager;

// The requests of which only the last one counts while they wait.
bool IsCoalesced(UINT message) {
    // The handlers of these four read neither wParam nor lParam, so one run does the work of
    // several. WM_SHOWWINDOW and WM_TITLE_THUMBNAIL carry values of their own and are therefore
    // not merged.
    return message == kMsgRebuildTitleList || message == kMsgModuleShown || message == kMsgReacquireEngine ||
           message == kMsgEditSelectedTitle;
}

// The tag lookup is just a test that the layout has the button; the object comes from the page's
// child with that id. The result is null if the tag or the child is missing or the child is of
// another class, so callers must test it.
CGButton* FindButton(CWnd* page, CSkinplan* layout, LPCWSTR tag, UINT id) {
    BaseTag* found = nullptr;
    if (!layout || FAILED(layout->QueryTag(tag, &found)) || !found) return nullptr;
    return DYNAMIC_DOWNCAST(CGButton, page->GetDlgItem(static_cast<int>(id)));
}

// Takes a null pointer or an object without a window, so callers can pass m_pTitleList.get() or
// the tree view unchecked.
void EnableWnd(CWnd* wnd, BOOL enable) {
    if (wnd && wnd->GetSafeHwnd()) wnd->EnableWindow(enable);
}

void ShowWnd(CWnd* wnd, int show) {
    if (wnd && wnd->GetSafeHwnd()) wnd->ShowWindow(show);
}

// Compares width and height and ignores position: (0,0,100,50) and (10,20,110,70) are the same
// size, 100 by 50.
BOOL SameSize(const RECT& a, const RECT& b) {
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

}  // namespace

IMPLEMENT_DYNAMIC(CImportTitlePanel, CGBaseWnd)

BEGIN_MESSAGE_MAP(CImportTitlePanel, CGBaseWnd)
    ON_BN_CLICKED(IDC_BUTTON_IMPORT_VIDEOS, OnImportVideos)
    ON_BN_CLICKED(IDC_BUTTON_IMPORT_PROJECTS, OnImportProjects)
    ON_BN_CLICKED(IDC_BUT_MENU_STRUCTURE, OnMenuStructure)
END_MESSAGE_MAP()

CImportTitlePanel::CImportTitlePanel(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                                     LPCWSTR lpszResourceHeader, CWnd* pParent, UINT nID, const RECT* pLayoutRect,
                                     Cinebay* cinebay)
    : CGBaseWnd(pParentLayout, lpszLayoutPath, lpszSkinFolder, lpszResourceHeader, pParent, nID, pLayoutRect) {
    // The authoring panel holds the share of the start-up stage its pages report in.
    if (g_pPanelManager) {
        // FromHandlePermanent finds just windows that already have a lasting MFC object.
        // FromHandle would make a temporary CWnd for an unknown handle, which the cast below could
        // not use.
        const HWND author = g_pPanelManager->GetPanelWnd(kAuthorPanelName);
        if (auto* panel = DYNAMIC_DOWNCAST(CAuthorPanel, author ? CWnd::FromHandlePermanent(author) : nullptr)) {
            m_dProgressStart = panel->GetPageProgressStart();
            m_dProgressEnd = panel->GetPageProgressEnd();
        }
    }
    // A fifth of the page's share. CreateControls counts in these steps, see its counter.
    m_dProgressStep = (m_dProgressEnd - m_dProgressStart) * 0.2;

    if (g_pPanelManager && GetSafeHwnd()) {
        g_pPanelManager->RegisterPanel(kImportPanelName, m_hWnd, pLayoutRect);
        g_pPanelManager->ActivatePanel(kImportPanelName);
        // The destructor compares this handle with the registered one, so that it does not
        // unregister a different window that has since taken the same panel name.
        m_hRegistered = m_hWnd;
    }
    m_pCinebay = cinebay;
    // The start-up told its menu mode (4025) before this page existed: the first post-import
    // update runs with it.
    if (m_pCinebay) m_nMenuMode = m_pCinebay->TakeStartupMenuMode();

    // The texts must be loaded before CreateControls, which already uses
    // m_strTooltipImportProjects for its button.
    m_strCaptionAddVideos = LangText(L"IDS_ADDVIDEOS");
    m_strTooltipImportProjects = LangText(L"IDS_TOOLTIP_BTN_IMPORT_PROJECTS");
    m_strCaptionCheckData = LangText(L"IDS_CHECK_ZEPHRADATA_CAPTION");
    m_strCaptionInstallPackages = LangText(L"IDS_INSTALL_QSMMENU_CAPTION");

    CreateControls();
    // CreateControls returns early when there is no window; this report brings the stage to the
    // end of the page's share in that case too.
    ReportStageProgress(kPanelReadyStage, m_dProgressEnd);
}

CImportTitlePanel::~CImportTitlePanel() {
    if (m_nPackageTimer && GetSafeHwnd()) KillTimer(kPackageTimer);
    m_nPackageTimer = 0;
    if (GetSafeHwnd()) KillTimer(kBusyRetryTimer);
    if (m_pTitleList) {
        // The window is destroyed while its object still exists, so the messages sent during its
        // destruction find a live object.
        if (m_pTitleList->GetSafeHwnd()) m_pTitleList->DestroyWindow();
        m_pTitleList.reset();
    }
    // The run that made a dialog ends it; one left over goes with the page.
    m_pProgress.reset();
    m_pCinebay = nullptr;
    m_pImportVideosButton = m_pImportProjectsButton = m_pMenuStructureButton = nullptr;
    if (m_treeView.GetSafeHwnd()) m_treeView.DestroyWindow();
    // A page deleted without its panel's unregistering leaves no window behind in the registry.
    if (g_pPanelManager && m_hRegistered && g_pPanelManager->GetPanelWnd(kImportPanelName) == m_hRegistered)
        g_pPanelManager->UnregisterPanel(kImportPanelName);
}

// Puts the page in the state that IsBusy reads back. Every path after a Lock must reach the
// matching Unlock, or the deferred requests would go on waiting. Without a panel manager both
// calls do nothing and IsBusy reports the page free.
void CImportTitlePanel::Lock() {
    if (g_pPanelManager) g_pPanelManager->LockPanel(kImportPanelName);
}

void CImportTitlePanel::Unlock() {
    if (g_pPanelManager) g_pPanelManager->UnlockPanel(kImportPanelName);
}

void CImportTitlePanel::ReportControlStep(int* counter) const {
    // Counted up before it is used, so the value the caller starts with stands for steps already
    // done.
    ++*counter;
    ReportStageProgress(kPanelReadyStage, m_dProgressStart + m_dProgressStep * *counter);
}

BOOL CImportTitlePanel::TitleListRect(CRect* rect) const {
    // The layout library resolves the tag's placement in the page's view, fractions of the view
    // and margins from its edges alike.
    RECT placed = {};
    // On failure *rect is left untouched, so the caller must test the result before using it.
    if (!m_pSkinplan || FAILED(m_pSkinplan->GetRectTag(L"RECT_CREATEDISC_TITLECONTENT_WINCTRL", placed))) return FALSE;
    *rect = placed;
    return TRUE;
}

void CImportTitlePanel::CreateControls() {
    if (!GetSafeHwnd()) return;
    // Starts at 1, so the four reports below use 2 to 5 and the last one lands on the end. With a
    // share from 50 to 60 the step is 2 and the reports are 54, 56, 58 and 60.
    int counter = 1;

    m_pImportVideosButton = FindButton(this, m_pSkinplan.get(), L"IDC_BUTTON_IMPORT_VIDEOS", IDC_BUTTON_IMPORT_VIDEOS);
    if (m_pImportVideosButton) {
        // Remembers that the layout has this button, so ShowMenuStructure knows to bring it back
        // when the tree closes.
        m_bImportVideosShown = TRUE;
        m_pImportVideosButton->SetTooltip(LangText(L"IDS_TOOLTIP_BTN_IMPORT_VIDEOS"), TRUE);
    }
    m_pImportProjectsButton =
        FindButton(this, m_pSkinplan.get(), L"IDC_BUTTON_IMPORT_PROJECTS", IDC_BUTTON_IMPORT_PROJECTS);
    if (m_pImportProjectsButton) {
        m_bImportProjectsShown = TRUE;
        m_pImportProjectsButton->SetTooltip(m_strTooltipImportProjects, TRUE);
    }
    ReportControlStep(&counter);

    CRect listRect;
    if (TitleListRect(&listRect)) {
        m_pTitleList = std::make_unique<CTitleScroll>();
        if (m_pTitleList->Init(listRect, this)) {
            const CString folder = AddBackslash(m_strSkinFolder);
            m_pTitleList->SetImage(kTitlePartTrack, folder + L"Common\\Default_Slider_BK_V.png");
            m_pTitleList->SetImage(kTitlePartSpinDown, folder + L"Common\\Default_Slider_SPIN_D.png");
            m_pTitleList->SetImage(kTitlePartSpinUp, folder + L"Common\\Default_Slider_SPIN_U.png");
            m_pTitleList->SetImage(kTitlePartThumb, folder + L"Common\\Default_Slider_Thumb_V.png");
        } else {
            // A list that could not be set up is dropped at once. A non-null m_pTitleList
            // therefore means that Init succeeded, which is why other methods test just the
            // pointer.
            m_pTitleList.reset();
        }
    }
    ReportControlStep(&counter);

    m_pMenuStructureButton = FindButton(this, m_pSkinplan.get(), L"IDC_BUT_MENU_STRUCTURE", IDC_BUT_MENU_STRUCTURE);
    if (m_pMenuStructureButton) {
        // CreatePointFont counts in tenths of a point, so 90 is 9 points. Size and face are
        // defaults that GetUIFontSetting may overwrite.
        UINT size = 90;
        WCHAR face[kUIFontFaceChars] = L"Segoe UI";
        GetUIFontSetting(&size, face);
        CFont font;
        // The button keeps a copy; this one goes with the block.
        if (font.CreatePointFont(static_cast<int>(size), face)) m_pMenuStructureButton->SetFont(&font);
        TEXT_COLOR colours;
        // All states get the normal colour first; the disabled one must be set after this loop, or
        // it would be overwritten.
        for (COLORREF& c : colours.crState) c = kCaptionColour;
        colours.crDisabled = kDisabledCaptionColour;
        m_pMenuStructureButton->SetTextColor(colours);
        RECT text = {};
        m_pMenuStructureButton->GetTextRect(&text);
        // Lowers the top edge of the text area by a third of its height: an area from 0 to 30
        // becomes 10 to 30.
        text.top += (text.bottom - text.top) / 3;
        m_pMenuStructureButton->SetTextRect(&text);
        m_pMenuStructureButton->SetWindowText(LangText(L"IDS_STATIC_MENU_STRUCTURE"));
        m_pMenuStructureButton->Invalidate(TRUE);
        m_pMenuStructureButton->SetTooltip(LangText(L"IDS_TOOLTIP_BTN_MENU_STRUCTURE"), TRUE);
    }
    ReportControlStep(&counter);

    // The import buttons stay enabled and shown; the title list takes the chapter interface with
    // no title expanded.
    rf::ComPtr<IOXUChapterList> chapters;
    if (m_pCinebay && m_pTitleList && SUCCEEDED(m_pCinebay->QueryEngine(&chapters)) && chapters)
        m_pTitleList->AddChapterItems(chapters.get(), -1);
    ReportControlStep(&counter);
}

// ---- The busy rule ----

bool CImportTitlePanel::IsBusy(bool* notRegistered) const {
    // These starting values make the page count as registered and free when there is no panel
    // manager. With one, a locked state and a refused query both count as busy.
    int state = kPanelRegistered;
    const int code =
        g_pPanelManager ? g_pPanelManager->QueryPanelState(kImportPanelName, &state) : PanelManager::kLockDone;
    *notRegistered = code == PanelManager::kLockNotRegistered;
    return state == kPanelLocked || code == PanelManager::kLockRefused;
}

// Re-posting a request at once kept a page that pumps messages under the lock busy forever: the
// request came back as soon as it was dispatched. It waits here instead, and a timer (which
// comes only once the queue is empty) looks at the lock again.
void CImportTitlePanel::Defer(UINT message, WPARAM wParam, LPARAM lParam) {
    // The older request is taken out and the new one goes to the end, so it runs at its latest
    // place in the order: rebuild, thumbnail, rebuild becomes thumbnail, rebuild. This keeps at
    // most one of each such message in the queue, so the search can stop at the first match.
    if (IsCoalesced(message)) {
        for (auto it = m_deferred.begin(); it != m_deferred.end(); ++it) {
            if (it->message == message) {
                m_deferred.erase(it);
                break;
            }
        }
    }
    if (m_deferred.size() >= kMaxDeferred) m_deferred.erase(m_deferred.begin());
    m_deferred.push_back({message, wParam, lParam});
    // Setting a timer with an id already in use restarts it, so many requests share one timer and
    // a new request puts the retry off again.
    if (GetSafeHwnd()) SetTimer(kBusyRetryTimer, kBusyRetryMs, nullptr);
}

void CImportTitlePanel::ReplayDeferred() {
    // Stopped before the replay, not after it: a request deferred again below starts the timer
    // anew, and a later KillTimer would leave that request waiting.
    KillTimer(kBusyRetryTimer);
    std::vector<Deferred> waiting;
    // The queue is emptied into a local vector because a replayed message can call Defer, which
    // changes m_deferred while the loop is running.
    waiting.swap(m_deferred);
    // Each comes back through the window procedure, which keeps it again should a page have
    // taken the lock in the meantime.
    for (const Deferred& d : waiting) {
        // A replayed request may have destroyed the window; what is left is then dropped.
        if (!GetSafeHwnd()) break;
        SendMessage(d.message, d.wParam, d.lParam);
    }
}

// ---- The window procedure ----

LRESULT CImportTitlePanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    bool notRegistered = false;
    // Read once, before a handler takes the lock itself. A message that arrives inside a handler
    // passes through here again and gets its own answer.
    const bool busy = IsBusy(&notRegistered);
    // An unregistered page does none of its own handling; the base class gets the message alone.
    if (notRegistered) return CGBaseWnd::WindowProc(message, wParam, lParam);

    switch (message) {
    case WM_TIMER:
        if (wParam == kBusyRetryTimer) {
            // While the page stays busy the timer is left running, so the next tick tries again.
            if (!busy) ReplayDeferred();
            return 0;
        }
        break;
    case WM_SHOWWINDOW:
        // A deferred message still goes on to the base class at the end of the procedure, and does
        // so once more when it is replayed.
        if (busy) Defer(message, wParam, lParam);
        else OnShowPage(static_cast<BOOL>(wParam));
        break;
    case WM_PROGRESS_CANCEL:
        m_bDone = TRUE;
        m_nCallbackMode = 0;
        break;
    case kMsgRebuildTitleList:
        if (busy) {
            Defer(message, wParam, lParam);
        } else {
            Lock();
            RebuildTitleList();
            Unlock();
        }
        break;
    case kMsgSetPostImportMenuMode:
        // Kept until OnModuleShown passes it to UpdateAfterImport and sets it back to 0, so a mode
        // counts for one update.
        m_nMenuMode = static_cast<UINT>(wParam);
        EndImportProgress();
        break;
    case kMsgFileImported:
        // Only a package that waits claims the host's import; otherwise the menu page gets it.
        if (!m_nPackageTimer) return static_cast<LRESULT>(E_UNEXPECTED);
        m_bPackageDone = TRUE;
        return 0;
    case kMsgPanelsCreated:
        m_bStarted = TRUE;
        m_bVisible = TRUE;
        m_bMainPanelHidden = FALSE;
        m_bRelayoutPending = FALSE;
        break;
    case kMsgModuleShown:
        // Cleared even if the rest has to wait, because Relayout reads this flag and is not itself
        // deferred.
        m_bMainPanelHidden = FALSE;
        if (busy) Defer(message, wParam, lParam);
        else OnModuleShown();
        break;
    case kMsgModuleHidden:
        OnModuleHidden();
        break;
    case kMsgModuleDestroying:
        DisableFileDrop();
        m_bStarted = FALSE;
        m_bVisible = FALSE;
        m_bMainPanelHidden = TRUE;
        m_bRelayoutPending = FALSE;
        break;
    case kMsgEnablePage:
        EnablePage();
        break;
    case kMsgDisablePage:
        DisablePage();
        break;
    case kMsgTitleTextChanged:
        OnTitleTextChanged(static_cast<int>(wParam), static_cast<int>(lParam));
        break;
    case kMsgRelayout:
        // wParam points to a RECT that must still exist when the message is handled; null means no
        // relayout. When Relayout returns FALSE the base class does not see the message.
        if (wParam && !Relayout(*reinterpret_cast<const RECT*>(wParam))) return 0;
        break;
    case kMsgReacquireEngine:
        if (busy) Defer(message, wParam, lParam);
        else ReacquireChapters();
        break;
    case kMsgEditSelectedTitle:
        // Inside an edit or set-chapters action the host's command runs at once.
        if (busy && m_nActionDepth == 0) Defer(message, wParam, lParam);
        else OnEditSelectedTitle();
        break;
    case WM_TITLE_PLAY:
        Lock();
        // Takes the low 32 bits of lParam and reads them as signed, so a 64-bit -1 becomes
        // 0xFFFFFFFF and then -1 again.
        PreviewTitle(static_cast<int>(wParam), static_cast<int>(static_cast<UINT>(lParam & 0xFFFFFFFF)));
        Unlock();
        break;
    case WM_TITLE_DELETE:
        OnTitleDelete(static_cast<int>(wParam));
        break;
    case WM_TITLE_EDIT:
        OnTitleEdit(static_cast<int>(wParam));
        break;
    case WM_TITLE_SETCHAPTER:
        // Dropped while the page is busy, not deferred: unlike a thumbnail, it is not replayed
        // later.
        if (!busy) OnTitleSetChapter(static_cast<int>(wParam));
        break;
    case WM_TITLE_CHAPTERS:
        OnTitleChapters(static_cast<int>(wParam));
        break;
    case WM_TITLE_SELECT:
        OnTitleSelect(static_cast<int>(wParam));
        break;
    case WM_TITLE_MOVE:
        OnTitleMove(static_cast<int>(wParam), static_cast<int>(lParam));
        break;
    case WM_TITLE_RENAME:
        OnTitleRename(static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam));
        break;
    case WM_MENUTREE_CLOSE:
        ShowMenuStructure(FALSE);
        break;
    case WM_MENUTREE_SELECT:
        OnMenuTreeSelect(wParam, static_cast<int>(lParam));
        break;
    case WM_CHAPTER_SELECT:
        OnChapterSelect(static_cast<int>(wParam));
        break;
    case WM_TITLE_THUMBNAIL:
        // The bitmap handle waits in the queue with the request, so it has to stay valid until the
        // replay.
        if (busy) Defer(message, wParam, lParam);
        else OnTitleThumbnail(static_cast<int>(wParam), reinterpret_cast<HBITMAP>(lParam));
        break;
    default:
        break;
    }
    return CGBaseWnd::WindowProc(message, wParam, lParam);
}

// ---- Showing and hiding ----

void CImportTitlePanel::EnableMenuStructureButton() {
    if (m_pMenuStructureButton) m_pMenuStructureButton->EnableWindow(g_regIncludeMenu.Get() ? TRUE : FALSE);
}

void CImportTitlePanel::OnShowPage(BOOL bShow) {
    EnableMenuStructureButton();
    // A started page that is already visible just records the new state. Hiding it sets m_bVisible
    // to FALSE, so the next show gets past this test and rebuilds the list.
    if (m_bStarted && m_bVisible) {
        m_bVisible = bShow;
        return;
    }
    // The message is posted and handled after this method has returned, so it must carry the
    // address of a member and not of a local.
    if (m_bRelayoutPending) PostMessage(kMsgRelayout, reinterpret_cast<WPARAM>(&m_pendingRect), 0);
    m_bVisible = bShow;
    Lock();
    RebuildTitleList();
    Unlock();
}

void CImportTitlePanel::OnModuleShown() {
    if (m_bRelayoutPending) {
        // Relayout writes m_pendingRect, so it is given a copy. The message is sent, not posted,
        // so that the new layout is in place before the list is rebuilt below.
        const RECT pending = m_pendingRect;
        SendMessage(kMsgRelayout, reinterpret_cast<WPARAM>(&pending), 0);
    }
    Lock();
    // The host's edit command fails while the page brings itself in line with the project.
    if (g_pPanelManager) g_pPanelManager->SetBusy(TRUE);
    EnableFileDrop();
    m_bSlideShowAsked = FALSE;

    rf::ComPtr<IOXUTitleSelection> selection;
    if (m_pCinebay) m_pCinebay->QueryEngine(&selection);
    // Set by kMsgPanelsCreated. A show that comes earlier skips the project update but still
    // counts the titles and rebuilds the list.
    if (m_bStarted) {
        if (m_bFirstShowPending) {
            // The project the module started with.
            if (selection) m_nCurrentTitle = selection->GetCurrentTitle();
            UpdateAfterImport(m_nMenuMode, 0);
            m_nMenuMode = 0;
            m_bFirstShowPending = FALSE;
            PumpDuePaints();
        } else {
            // The host may have loaded another project meanwhile.
            rf::ComPtr<IOXUMenuAuthoring> menus;
            if (m_pCinebay) m_pCinebay->QueryEngine(&menus);
            if (menus) {
                const ULONGLONG flags = menus->GetMenuFlags();
                DebugTraceW(L"[Kvn] Load Project, dwMenuType=%d. If  dwMenuType == 0 then select template \n",
                            static_cast<int>(flags));
                if (flags == 0) {
                    // A project without a menu yet gets the default one.
                    BOOL on = TRUE;
                    // The same setting decides whether the menu structure button is enabled, see
                    // EnableMenuStructureButton.
                    g_regIncludeMenu.Set(&on);
                    const RECT none = {0, 0, 0, 0};
                    if (SUCCEEDED(menus->SetupView(nullptr, &none, 1, 1))) {
                        const HRESULT hr = menus->SelectView(1);
                        DebugTraceW(L"[Kvn] SelectView(OXU::MENU_VIEW_MODE_AUTHOR), hr=%x. If  hr is successful then "
                                    L"select template \n",
                                    static_cast<unsigned>(hr));
                        // The template, the navigation and the options are applied just when both
                        // the view setup and the selection of the view succeeded; EndSetup belongs
                        // to this path alone.
                        if (SUCCEEDED(hr)) {
                            m_pCinebay->ApplyDefaultMenuTemplate();
                            m_pCinebay->InitDiscNavigation();
                            m_pCinebay->ApplyMenuOptions(0);
                            menus->EndSetup();
                        }
                    }
                }
            }
            // If either interface is missing, m_nCurrentTitle and m_nMenuMode keep their values,
            // so a later show can still use the mode.
            if (selection && menus) {
                selection->Prepare();
                m_nCurrentTitle = selection->GetCurrentTitle();
                m_pCinebay->ReloadProjectSetting();
                UpdateAfterImport(m_nMenuMode, 1);
                m_nMenuMode = 0;
                PumpDuePaints();
            }
        }
    }

    // Without the title list there is no count to tell: the page keeps the one it had.
    rf::ComPtr<IOXUTitleList> titles;
    if (m_pCinebay && SUCCEEDED(m_pCinebay->QueryEngine(&titles)) && titles) {
        m_nTitleCount = titles->GetTitleCount();
        m_pCinebay->NotifyHost(kHostEventTitleCount, m_nTitleCount, 0);
    }
    if (g_pPanelManager)
        g_pPanelManager->RoutePostMessage(kMsgRefreshDiscSettings, reinterpret_cast<WPARAM>(m_hWnd), 0, nullptr);
    if (m_pTitleList) m_pTitleList->SetEnabled(TRUE);
    RebuildTitleList();
    if (g_pPanelManager)
        g_pPanelManager->RoutePostMessage(kMsgUpdateDisplay, reinterpret_cast<WPARAM>(m_hWnd), 0, nullptr);
    Unlock();
    if (g_pPanelManager) g_pPanelManager->SetBusy(FALSE);
}

void CImportTitlePanel::OnModuleHidden() {
    // Set first, so that a relayout arriving from here on is marked as pending and repeated at the
    // next show.
    m_bMainPanelHidden = TRUE;
    if (m_pTitleList) m_pTitleList->SetExpandedIndex(-1);
    Lock();
    DisableFileDrop();
    ShowMenuStructure(FALSE);
    rf::ComPtr<IOXUTitleSelection> selection;
    if (m_pCinebay && SUCCEEDED(m_pCinebay->QueryEngine(&selection)) && selection) {
        m_pCinebay->StoreSubtitleAsDVDType();
        const LONG current = selection->GetCurrentTitle();
        rf::ComPtr<IOXUTitleList> titles;
        if (current >= 0 && SUCCEEDED(m_pCinebay->QueryEngine(&titles)) && titles) {
            // OnModuleShown clears m_bSlideShowAsked, so the question can come up again after the
            // module has been shown anew.
            if (titles->GetTitleKind(current) == 2 && !m_bSlideShowAsked) {
                if (AskSlideShowConversion(current) == IDCANCEL) selection->SetCurrentTitle(0);
                m_pCinebay->StoreSubtitleAsDVDType();
            }
            // The last value tells whether the title differs from the one the page remembers: with
            // m_nCurrentTitle 2 and current 3 it is 1, with 3 and 3 it is 0. A negative current
            // title is not reported.
            m_pCinebay->NotifyHost(kHostEventCurrentTitleChanged, current, current != m_nCurrentTitle ? 1 : 0);
        }
    }
    Unlock();
}

// ---- Enabling ----

void CImportTitlePanel::EnablePage() {
    // Comes first because it covers the menu structure button too, which the end of this method
    // sets back to what the include-menu setting says.
    EnableAllCtrls(TRUE);
    EnableWnd(m_pTitleList.get(), TRUE);
    if (m_pImportVideosButton) m_pImportVideosButton->EnableWindow(TRUE);
    if (m_pImportProjectsButton) m_pImportProjectsButton->EnableWindow(TRUE);
    EnableWnd(&m_treeView, TRUE);
    if (m_pMenuStructureButton) {
        const BOOL include = g_regIncludeMenu.Get() ? TRUE : FALSE;
        // Both sides are brought to TRUE or FALSE before they are compared, as a BOOL may hold
        // another non-zero value. EnableWindow is called just when the state has to change.
        if ((m_pMenuStructureButton->IsWindowEnabled() ? TRUE : FALSE) != include)
            m_pMenuStructureButton->EnableWindow(include);
    }
}

// Stores no earlier states: EnablePage works out the menu structure button's state afresh from the
// setting.
void CImportTitlePanel::DisablePage() {
    EnableWnd(&m_treeView, FALSE);
    if (m_pImportVideosButton) m_pImportVideosButton->EnableWindow(FALSE);
    if (m_pImportProjectsButton) m_pImportProjectsButton->EnableWindow(FALSE);
    if (m_pMenuStructureButton) m_pMenuStructureButton->EnableWindow(FALSE);
    EnableWnd(m_pTitleList.get(), FALSE);
}

// ---- Relayout ----

BOOL CImportTitlePanel::Relayout(const RECT& rect) {
    // The reference may be to m_pendingRect itself, as with the message from OnShowPage; the copy
    // keeps the request fixed while the layout calls run.
    const RECT requested = rect;
    CRect old;
    // Must be read before the layout is refreshed, since the tests below compare the view's size
    // before and after.
    if (m_pSkinplan) m_pSkinplan->GetViewRect(old);
    m_pendingRect = requested;
    SetLayoutRect(requested);
    if (m_pSkinplan) m_pSkinplan->RefreshLayout(&requested, nullptr, nullptr, nullptr, nullptr, 1);
    RefreshLayout();
    CRect view;
    if (m_pSkinplan) m_pSkinplan->GetViewRect(view);
    const BOOL onScreen = IsWindowVisible();

    if (m_bRelayoutPending) {
        // The view already had the requested size, so the postponed relayout has nothing left to
        // do.
        if (SameSize(old, requested)) {
            m_bRelayoutPending = FALSE;
            if (onScreen) m_bMainPanelHidden = FALSE;
        } else if (SameSize(view, old)) {
            // The refresh had no effect on the view yet: with an old view of 800 by 600, a request
            // for 1024 by 700 and a view still at 800 by 600, an off-screen page stops here. The
            // flag stays set and the child windows keep their places.
            if (!onScreen) return FALSE;
            m_bMainPanelHidden = FALSE;
        } else if (onScreen) {
            m_bMainPanelHidden = FALSE;
        }
    }
    if (m_bStarted) {
        // A hidden main panel postpones the relayout whatever the sizes are. Otherwise a page on
        // screen is finished, while one off screen is marked for a repeat if its view changed
        // size.
        if (m_bMainPanelHidden) m_bRelayoutPending = TRUE;
        else if (onScreen) m_bRelayoutPending = FALSE;
        else if (!SameSize(view, old)) m_bRelayoutPending = TRUE;
    }

    if (m_pTitleList && m_pTitleList->GetSafeHwnd()) {
        // In the page's own coordinates: a view of 900 by 650 gives a list from 55 to 650, which
        // is 595 high.
        const CRect list(0, kTitleListTop, view.Width(), view.Height());
        m_pTitleList->Relayout(list);
        m_pTitleList->MoveWindow(&list, TRUE);
    }
    if (m_treeView.GetSafeHwnd()) m_treeView.Resize(CRect(0, kTreeTop, view.Width(), view.Height()));
    return TRUE;
}

void CImportTitlePanel::ReacquireChapters() {
    Lock();
    rf::ComPtr<IOXUChapterList> chapters;
    // Passes on the index that is expanded now, so the open title stays open; CreateControls
    // passes -1 instead.
    if (m_pCinebay && m_pTitleList && SUCCEEDED(m_pCinebay->QueryEngine(&chapters)) && chapters)
        m_pTitleList->AddChapterItems(chapters.get(), m_pTitleList->GetExpandedIndex());
    Unlock();
}

// ---- The menu structure ----

void CImportTitlePanel::OnMenuStructure() {
    Lock();
    // With the tree already on screen nothing is rebuilt. Otherwise the view has to exist before
    // the parent is told, because the parent fills it.
    if (!(m_treeView.GetSafeHwnd() && m_treeView.IsWindowVisible())) {
        ShowMenuStructure(TRUE);
        // The authoring panel rebuilds the tree model and hands it to the view.
        if (CWnd* parent = GetParent()) parent->SendMessage(kMsgShowMenuTree, 1, reinterpret_cast<LPARAM>(this));
    }
    Unlock();
}

void CImportTitlePanel::ShowMenuStructure(BOOL bShow) {
    if (!GetSafeHwnd()) return;
    // The view is created at the first call, even one that asks to hide it. If that fails the
    // method returns before it has hidden anything.
    if (!m_treeView.GetSafeHwnd()) {
        // Where a relayout puts it: below the page's top, over the page's whole view. (The
        // authoring panel's rectangle the page is laid out in is 36 pixels taller than the page.)
        CRect view;
        if (!m_pSkinplan || FAILED(m_pSkinplan->GetViewRect(view))) return;
        const CRect tree(0, kTreeTop, view.Width(), view.Height());
        if (!m_treeView.Create(tree, this)) {
            // Without its skin the view would show nothing to use: the page keeps its list.
            if (m_treeView.GetSafeHwnd()) m_treeView.DestroyWindow();
            return;
        }
        m_treeView.ShowWindow(SW_HIDE);
    }
    // Tree and list share the same area of the page, so showing one means hiding the other
    // together with its buttons.
    if (bShow) {
        ShowWnd(m_pTitleList.get(), SW_HIDE);
        ShowWnd(m_pImportVideosButton, SW_HIDE);
        ShowWnd(m_pImportProjectsButton, SW_HIDE);
        ShowWnd(m_pMenuStructureButton, SW_HIDE);
        m_treeView.ShowWindow(SW_SHOW);
    } else {
        m_treeView.ShowWindow(SW_HIDE);
        ShowWnd(m_pTitleList.get(), SW_SHOW);
        if (m_bImportVideosShown) ShowWnd(m_pImportVideosButton, SW_SHOW);
        if (m_bImportProjectsShown) ShowWnd(m_pImportProjectsButton, SW_SHOW);
        ShowWnd(m_pMenuStructureButton, SW_SHOW);
    }
}

// ---- Progress runs and the drop handler ----

void CImportTitlePanel::EndImportProgress() {
    // Without the engine object the dialog and the run's state are left as they are; the
    // destructor then drops the dialog.
    if (!m_pCinebay) return;
    if (!m_pProgress && m_bDone && m_nCallbackMode == 0) return;
    if (m_pProgress) {
        // The mode tells which engine interface holds the run's callback: 1 is the media list, 2
        // the title list. It is taken off before the dialog is deleted, so that the engine does
        // not report to a run whose dialog has gone.
        if (m_nCallbackMode == 1) {
            rf::ComPtr<IOXUMediaList> media;
            if (SUCCEEDED(m_pCinebay->QueryEngine(&media)) && media) media->SetProgressCallback(nullptr, nullptr);
        } else if (m_nCallbackMode == 2) {
            rf::ComPtr<IOXUTitleList> titles;
            if (SUCCEEDED(m_pCinebay->QueryEngine(&titles)) && titles) titles->SetLoadCallback(nullptr, nullptr);
        }
        m_pProgress.reset();
    }
    m_bDone = TRUE;
    m_nCallbackMode = 0;
}

namespace {

// Looked up anew at each call, so no pointer to the panel is kept that could outlive it. The
// result is null while no such panel is registered.
CAuthorPanel* RegisteredAuthorPanel() {
    if (!g_pPanelManager) return nullptr;
    const HWND author = g_pPanelManager->GetPanelWnd(kAuthorPanelName);
    return DYNAMIC_DOWNCAST(CAuthorPanel, author ? CWnd::FromHandlePermanent(author) : nullptr);
}

}  // namespace

void CImportTitlePanel::EnableFileDrop() {
    // The panel keeps this page's pointer with the callback, so it has to be withdrawn before the
    // page goes. Hiding the module and destroying it both do so through DisableFileDrop.
    if (CAuthorPanel* panel = RegisteredAuthorPanel()) panel->SetNotifyCallback(ImportDroppedFiles, this);
}

void CImportTitlePanel::DisableFileDrop() {
    if (CAuthorPanel* panel = RegisteredAuthorPanel()) panel->SetNotifyCallback(nullptr, nullptr);
}
