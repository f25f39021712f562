// CDisplayPanel: the live menu preview. The engine renders the current menu page into the
// container "DisplayWindow" and reports what the user does there through OnEngineMenuEvent; the
// panel fits the container to the disc's aspect, rebuilds and refreshes the engine's view, keeps
// the selection the text-format bar and the remote control work on, shows the page label,
// deletes selected title and chapter buttons and runs the engine's long menu jobs.
#include "panels/display/DisplayPanel.h"

#include "panels/main/PanelManager.h"

#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "core/OptionValues.h"
#include "core/SafeFormat.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/skinplan/Skinplan.h"
#include "project/Cinebay.h"
#include "res/resource.h"

#include <memory>
#include <vector>

// Keeps an aspect-fitted container window in step with the menu engine and turns the engine's
// numbered events into selection flags, button states and messages. Sizes flow from
// m_rcContainerLayout through FitAspectRect into m_rcContainerFitted, which then sizes both the
// menu view and title playback. SetupPreviewView registers the panel as callback context, so
// events arrive at HandleMenuEvent by way of OnEngineMenuEvent until ClosePreviewView unregisters
// it. RunPendingJob dispatches messages while it waits, so other handlers of the panel can run
// inside it. The flag below links events: some set it, and event 4 reads and clears it to decide
// whether to post updates.
BOOL g_navUpdatePending = FALSE;

namespace {

// Height over width of the picture.
constexpr float kWideRatio = 0.5625f;
// As height over width, the larger number is the narrower picture: 3/4 for 4:3, against 9/16 for
// wide.
constexpr float kStandardRatio = 0.75f;
// The dialog of the engine's jobs polls every 200 ms.
constexpr DWORD kJobPollMs = 200;
// A selection reported larger than this is no selection the engine can have made.
constexpr LONG kMaxSelectedButtons = 10000;
constexpr int kPageLabelChars = 259;

// Accepts a null button or one without a window, so event handlers can call it without checking
// which controls exist.
void EnableNavButton(CGButton* button, BOOL enable) {
    if (button && button->GetSafeHwnd()) button->EnableWindow(enable);
}

// Every message waiting for this thread, as the job loop lets the UI go on.
void DispatchPending() {
    // Handlers run from here can re-enter the panel, which is why RunPendingJob keeps a guard flag
    // around the job loop.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

}  // namespace

// Computes the largest centred rectangle of the wanted shape inside source. One dimension is kept
// whole and the other is derived from it, so the result touches two opposite edges.
HRESULT CDisplayPanel::FitAspectRect(const RECT* source, RECT* out, BOOL wide) {
    if (!source || !out) return E_INVALIDARG;
    const float ratio = wide ? kWideRatio : kStandardRatio;
    // Copied first, so source and out may be the same rectangle.
    const RECT r = *source;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // The area is too tall for the shape, so the width is kept. For 400 x 400 and wide, 1.0 >=
    // 0.5625 gives h = 225 and a top offset of 87. The width test also keeps a zero width away
    // from the division.
    if (width > 0 && static_cast<float>(height) / static_cast<float>(width) >= ratio) {
        const int h = static_cast<int>(static_cast<float>(width) * ratio);
        out->left = r.left;
        out->right = r.right;
        out->top = r.top + (height - h) / 2;
        out->bottom = out->top + h;
    } else {
        // The area is too flat, so the height is kept. For 800 x 300 and wide, w = 300 / 0.5625 =
        // 533 and the left offset is 133.
        const int w = static_cast<int>(static_cast<float>(height) / ratio);
        out->top = r.top;
        out->bottom = r.bottom;
        out->left = r.left + (width - w) / 2;
        out->right = out->left + w;
    }
    return S_OK;
}

void CDisplayPanel::FitContainer() {
    const BOOL wide = m_pCinebay && m_pCinebay->IsWideAspect() ? TRUE : FALSE;
    RECT fitted = {};
    // Starts from the layout rectangle and not from the previous fitted one, so repeated calls or
    // a change of aspect don't shrink the container step by step.
    if (FAILED(FitAspectRect(&m_rcContainerLayout, &fitted, wide))) return;
    m_rcContainerFitted = fitted;
    if (m_pContainer)
        m_pContainer->Move(fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top, 0);
}

HRESULT CDisplayPanel::FitVideoWindow() {
    if (!m_pContainer || !m_pTitlePlayback) return E_UNEXPECTED;
    FitContainer();
    // Relative to the container's own window, hence the zero origin; m_rcContainerFitted itself is
    // positioned like the layout rectangle.
    const RECT video = {0, 0, m_rcContainerFitted.Width(), m_rcContainerFitted.Height()};
    return m_pTitlePlayback->SetVideoWindow(m_pContainer->GetHwnd(), &video);
}

void CDisplayPanel::ShowPreviewContainer() {
    if (!m_pContainer) return;
    m_pContainer->Enable(TRUE);
    m_pContainer->Move(m_rcContainerFitted.left, m_rcContainerFitted.top, m_rcContainerFitted.Width(),
                       m_rcContainerFitted.Height(), 0);
}

HRESULT CDisplayPanel::CreatePreviewView() {
    if (!m_pContainer) return E_UNEXPECTED;
    FitContainer();
    const RECT view = {0, 0, m_rcContainerFitted.Width(), m_rcContainerFitted.Height()};
    return SetupPreviewView(m_pContainer->GetHwnd(), view);
}

HRESULT CDisplayPanel::SetupPreviewView(HWND window, const RECT& rect) {
    if (!m_pMenuAuthoring) return E_UNEXPECTED;
    // The starting value is what the caller gets when there is no engine. After that hr holds the
    // first failing step's code, and each break leads to the cleanup below the loop.
    HRESULT hr = E_UNEXPECTED;
    do {
        if (!m_pEngine) break;
        const LONG discType = m_pEngine->GetDiscType();
        // Bit 0 of the menu flags overrides the disc type and forces mode 2.
        const LONG mode = (m_pMenuAuthoring->GetMenuFlags() & 1) ? 2 : Cinebay::GetMenuModeForDiscType(discType);
        if (FAILED(hr = m_pMenuAuthoring->SetupView(window, &rect, mode, 0))) break;
        if (FAILED(hr = m_pMenuAuthoring->SetCallback3(nullptr, nullptr))) break;
        if (FAILED(hr = m_pMenuAuthoring->SetEventCallback(&CDisplayPanel::OnEngineMenuEvent, this))) break;
        if (FAILED(hr = m_pMenuAuthoring->SetCallback2(nullptr, nullptr))) break;
        if (m_pSafeZone && m_pSafeZone->GetSafeHwnd()) {
            // The safe zone shows only if menus are included and the box is checked. With menus
            // off the box is disabled but keeps its check mark.
            const BOOL menuOn = g_regIncludeMenu.Get() ? TRUE : FALSE;
            if (FAILED(hr = m_pMenuAuthoring->SetSafeZone(menuOn && m_pSafeZone->GetCheck() ? TRUE : FALSE))) break;
            m_pSafeZone->EnableWindow(menuOn);
        }
        EnableMenuSettings(TRUE);
        return S_OK;
    } while (false);
    // Undoes a partly finished setup, so the engine isn't left with this panel as callback
    // context. Its result is dropped in favour of the error that caused it.
    ClosePreviewView();
    return hr;
}

HRESULT CDisplayPanel::ClosePreviewView() {
    if (!m_pMenuAuthoring) return E_UNEXPECTED;
    // Stops at the first failure, so CloseView is reached only once the event callback has been
    // detached and can no longer call into the panel.
    HRESULT hr = m_pMenuAuthoring->SetCallback3(nullptr, nullptr);
    if (SUCCEEDED(hr)) hr = m_pMenuAuthoring->SetEventCallback(nullptr, nullptr);
    if (SUCCEEDED(hr)) hr = m_pMenuAuthoring->SetCallback2(nullptr, nullptr);
    if (SUCCEEDED(hr)) hr = m_pMenuAuthoring->CloseView();
    return hr;
}

HRESULT CDisplayPanel::LayoutDisplayWindow() {
    if (!m_pSkinplan || !m_pMenuAuthoring) return E_UNEXPECTED;
    const ViewTag* view = m_pSkinplan->GetViewTag();
    const BaseTag* tag = nullptr;
    if (view)
        for (const BaseTag* child : view->children)
            if (_wcsicmp(child->name, L"DisplayWindow") == 0) {
                tag = child;
                break;
            }
    RECT rect = {};
    // A skin without a usable DisplayWindow entry leaves the earlier rectangles in place. S_FALSE
    // passes SUCCEEDED, so callers must compare with it to notice this case.
    if (!tag || FAILED(m_pSkinplan->GetRectTag(tag->name, rect))) return S_FALSE;
    m_rcContainerLayout = rect;
    // Provisional; RelayoutPreview replaces it with the aspect-fitted rectangle.
    m_rcContainerFitted = rect;
    RelayoutPreview();
    return S_OK;
}

void CDisplayPanel::RelayoutPreview() {
    FitContainer();
    if (!m_pContainer || !m_pMenuAuthoring) return;
    const HWND container = m_pContainer->GetHwnd();
    const int width = m_rcContainerFitted.Width();
    const int height = m_rcContainerFitted.Height();
    const RECT view = {0, 0, width, height};
    // Moves the existing view to the new size without recreating it, so the callbacks set by
    // SetupPreviewView aren't touched here.
    m_pMenuAuthoring->SetViewWindow(container, &view);
    if (!m_pTitlePlayback || !m_pTitlePlayback->IsActive() || !m_pTitleList) return;
    // A title that plays keeps its own aspect, centred in the picture.
    TitleInfo info;
    if (FAILED(m_pTitleList->GetTitleInfo(m_pTitlePlayback->GetCurrentTitle(), &info))) return;
    RECT picture = {};
    FitAspectRect(&m_rcContainerFitted, &picture, info.dwWide ? TRUE : FALSE);
    const int w = picture.right - picture.left;
    const int h = picture.bottom - picture.top;
    // Only the size of picture is used; its position is recomputed from the container's corner. A
    // 4:3 title in an 800 x 450 container gets w = 450 / 0.75 = 600 and x = 100, so video is {100,
    // 0, 700, 450}.
    const int x = (width - w) / 2;
    const int y = (height - h) / 2;
    const RECT video = {x, y, x + w, y + h};
    m_pTitlePlayback->SetVideoWindow(container, &video);
}

HRESULT CDisplayPanel::RefreshPreview(BOOL runJob) {
    if (!m_pEngine || !m_pMenuAuthoring) return E_UNEXPECTED;
    // Results are ORed together, so a failure in one step doesn't skip the later ones, yet its
    // sign bit survives and FAILED still detects it. The combined value doesn't identify the step
    // or its exact code.
    HRESULT result = S_OK;
    // A changed aspect forces a rebuild even if the caller had cleared the flag, because the
    // container must be fitted again.
    if (m_pCinebay && m_pCinebay->AdoptFirstTitleAspect(TRUE)) m_nRebuildPreview = 1;
    if (m_nRebuildPreview) {
        result |= m_pMenuAuthoring->CloseView();
        result |= CreatePreviewView();
        result |= m_pMenuAuthoring->Redraw(1);
        m_nRebuildPreview = 0;
    }
    // Pairs with SuspendUpdates(1) below; the navigation, Apply and ShowView steps belong between
    // the two calls.
    result |= m_pMenuAuthoring->SuspendUpdates(0);
    if (m_pCinebay) m_pCinebay->InitDiscNavigation();
    result |= m_pMenuAuthoring->Apply();
    result |= m_pMenuAuthoring->SetMotionState(1);
    ShowPreviewContainer();
    result |= m_pMenuAuthoring->ShowView(TRUE);
    result |= m_pMenuAuthoring->SuspendUpdates(1);
    // Posted, so the job runs once the message being handled is done.
    if (runJob && g_pPanelManager) g_pPanelManager->RoutePostMessage(kMsgRunEngineJob, 0, 0, nullptr);
    return result;
}

HRESULT CDisplayPanel::RunPendingJob() {
    // A 3027 that arrives while the loop below dispatches messages would delete the dialog the
    // loop is driving; it is remembered instead, and the loop looks for a job again at its end.
    if (m_bJobRunning) {
        m_bJobRequestedAgain = TRUE;
        return S_OK;
    }
    m_bJobRunning = TRUE;
    do {
        // Cleared before the job runs, so a request arriving meanwhile is kept. Several such
        // requests collapse into one more pass.
        m_bJobRequestedAgain = FALSE;
        // The window test after this call ends the loop if a dispatched message destroyed the
        // panel's window.
        RunOneJob();
    } while (m_bJobRequestedAgain && GetSafeHwnd());
    m_bJobRunning = FALSE;
    return S_OK;
}

void CDisplayPanel::RunOneJob() {
    m_pJobProgress.reset();
    m_pJobProgress = std::make_unique<CKvnProgressDlg>();
    // Kept here: a 7024 dispatched by the loop queries the panel's interfaces again.
    const rf::ComPtr<IOXUMenuAuthoring> menu = m_pMenuAuthoring;
    // Tested only after the old dialog has been dropped, so a call with no job still removes the
    // previous one.
    if (!menu || !menu->HasPendingJob()) return;
    CKvnProgressDlg& dialog = *m_pJobProgress;
    if (!dialog.Create(IDD_KVN_PROGRESS, this)) return;
    m_strJobCaption = LangText(L"IDS_CAPTION_UPDATING_MENU_BKG");
    // A local copy, so titles set in the loop don't depend on the member while other handlers run.
    const CString caption = m_strJobCaption;
    // The doubled percent sign prints one, giving a title that ends in "[0%]".
    dialog.SetWindowText(FormatString(L"%s [%d%%]", static_cast<LPCWSTR>(caption), 0));
    dialog.Show(SW_SHOW);
    dialog.CenterWindow();
    dialog.SetPos(0);
    // Shown again while visible: this call announces the dialog to the main panel.
    dialog.Show(SW_SHOW);
    // Lets the dialog paint before the job starts.
    DispatchPending();
    menu->StartPendingJob();
    // The job cannot be cancelled here: the loop ends when the engine says it is done.
    while (!menu->IsJobDone()) {
        const LONG percent = menu->GetJobPercent();
        dialog.SetPos(percent);
        dialog.SetWindowText(FormatString(L"%s [%d%%]", static_cast<LPCWSTR>(caption), static_cast<int>(percent)));
        // Messages are handled once per round, so input can wait for about the length of the
        // sleep.
        DispatchPending();
        ::Sleep(kJobPollMs);
    }
    // The window may have been destroyed by a message dispatched in the loop.
    if (dialog.GetSafeHwnd()) dialog.Show(SW_HIDE);
}

// ---- The engine's menu events ----

LONG CALLBACK CDisplayPanel::OnEngineMenuEvent(void* context, LONG event, LONG a, LONG b) {
    // The context is the pointer SetupPreviewView registered. Rejecting a panel without the
    // authoring interface here lets HandleMenuEvent use m_pMenuAuthoring unchecked.
    auto* panel = static_cast<CDisplayPanel*>(context);
    if (!panel || !panel->m_pMenuAuthoring) return E_FAIL;
    return panel->HandleMenuEvent(event, a, b);
}

// Updates the selection flags for the event, then sets the text-format bar from them after the
// switch. Posted messages are handled after the engine's call has returned, while sent ones finish
// before it does, so the choice fixes their order against the engine's work.
HRESULT CDisplayPanel::HandleMenuEvent(LONG event, LONG a, LONG b) {
    auto post = [this](UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        if (GetSafeHwnd()) PostMessage(message, wParam, lParam);
    };
    auto send = [this](UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        if (GetSafeHwnd()) SendMessage(message, wParam, lParam);
    };
    auto clearFlags = [this] { m_bObjectSelected = m_bPageObjectSelected = FALSE; };
    auto modified = [this] {
        if (m_pCinebay) m_pCinebay->NotifyModified();
    };
    // Widened through a signed type, so -1 keeps its sign in a 64-bit WPARAM and casts back to -1.
    const WPARAM wa = static_cast<WPARAM>(static_cast<LONG_PTR>(a));
    const LPARAM lb = static_cast<LPARAM>(b);
    BOOL activated = FALSE;
    switch (event) {
    case 0:
    case 1:
        clearFlags();
        g_navUpdatePending = TRUE;
        UpdateHighlightButtons(a, b);
        if (event == 0) post(kMsgDisplayForwardToPages, wa, lb);
        break;
    case 4:
        EnableNavButton(m_pNavEnter, FALSE);
        ShowPageLabel();
        clearFlags();
        // Posts only if an earlier event left an update pending. The flag must be tested before it
        // is cleared below.
        if (g_navUpdatePending) {
            post(kMsgDisplayEngineEvent, 4, 0);
            post(kMsgDisplayUpdateReadouts);
        }
        if (g_pPanelManager) g_pPanelManager->RouteSendMessage(kMsgRefillButtonsPerPage, 0, 0, nullptr);
        g_navUpdatePending = FALSE;
        UpdateNavButtons();
        break;
    case 5:
        g_navUpdatePending = FALSE;
        m_bObjectSelected = FALSE;
        m_bPageObjectSelected = TRUE;
        post(kMsgDisplayRefreshTextFormat);
        break;
    case 6:
        g_navUpdatePending = FALSE;
        // Remembers which object the selection refers to; event 23 stores the same pair.
        m_llObjectKeyA = a;
        m_llObjectKeyB = b;
        UpdateHighlightButtons(a, b);
        // Event 4 will post its updates only if the current page allows activation.
        if (IsButtonActionable()) g_navUpdatePending = TRUE;
        m_bObjectSelected = TRUE;
        m_bPageObjectSelected = FALSE;
        post(kMsgDisplayRefreshTextFormat);
        post(kMsgDisplayForwardToPages, wa, lb);
        break;
    case 7:
    case 27:
        g_navUpdatePending = FALSE;
        clearFlags();
        EnableNavButton(m_pNavEnter, FALSE);
        send(kMsgDisplayEngineEvent, 7, 0);
        send(kMsgDisplayRefreshTextFormat);
        break;
    case 8:
        // Remembers the name before editing, for event 9 to compare with. If "Intro" is stored and
        // event 9 reads "Intro" again, the comparison reports no rename.
        m_strLastRenamed = ReadObjectName(a, b);
        g_navUpdatePending = FALSE;
        m_bObjectSelected = TRUE;
        UpdateHighlightButtons(a, b);
        if (IsButtonActionable()) g_navUpdatePending = TRUE;
        modified();
        break;
    case 9: {
        g_navUpdatePending = FALSE;
        LONGLONG menu = -1, page = 0;
        m_pMenuAuthoring->GetCurrentPage(&menu, &page);
        const CString name = ReadObjectName(a, b);
        const BOOL menuOff = (m_pMenuAuthoring->GetMenuFlags() & 1) ? TRUE : FALSE;
        const bool renamed = (menuOff || menu != -1) && name != m_strLastRenamed;
        // With a == -1 ReadObjectName returns an empty string, so the comparison can't detect a
        // change; on menu -1 this case is therefore routed regardless of the names.
        const bool rootRename = menu == -1 && a == -1;
        if ((renamed || rootRename) && g_pPanelManager)
            g_pPanelManager->RouteSendMessage(kMsgTitleTextChanged, wa, lb, nullptr);
        m_strLastRenamed.Empty();
        EnableNavButton(m_pNavEnter, FALSE);
        send(kMsgDisplayEngineEvent, 9, 0);
        break;
    }
    case 10:
    case 24:
        m_bObjectSelected = FALSE;
        UpdateHighlightButtons(a, b);
        send(kMsgDisplayEngineEvent, static_cast<WPARAM>(event), 0);
        send(kMsgDisplayRefreshTextFormat);
        break;
    case 12:
        UpdateHighlightButtons(a, b);
        DeleteSelectedButtons();
        modified();
        break;
    // Leaves the flags alone, so the bar keeps following the selection made by earlier events.
    case 14:
        break;
    case 16:
        modified();
        break;
    case 18: {
        m_bObjectSelected = FALSE;
        m_bPageObjectSelected = TRUE;
        g_navUpdatePending = FALSE;
        WCHAR text[MAX_PATH] = L"";
        if (SUCCEEDED(m_pMenuAuthoring->GetObjectText(a, b, text))) {
            text[MAX_PATH - 1] = L'\0';
            m_strLastRenamed = text;
        }
        modified();
        break;
    }
    case 23:
        m_bObjectSelected = TRUE;
        m_bPageObjectSelected = FALSE;
        EnableNavButton(m_pNavEnter, a != 0);
        m_llObjectKeyA = a;
        m_llObjectKeyB = b;
        g_navUpdatePending = TRUE;
        post(kMsgDisplayEngineEvent, 0, 0);
        post(kMsgDisplayUpdateReadouts);
        post(kMsgDisplayRefreshTextFormat);
        break;
    case 28:
        clearFlags();
        ActivateFromPreview();
        // Keeps the text-format bar off after a successful start, even if a selection flag was set
        // during the call.
        activated = m_bStartedByActivation;
        break;
    default:
        clearFlags();
        break;
    }
    EnableTextFormatBar((m_bObjectSelected || m_bPageObjectSelected) && !activated);
    return S_OK;
}

// A negative b means a title and a non-negative one a chapter: (2, -1) reads title 2, (2, 0) reads
// chapter 0 of title 2. Other pairs, a missing list and a failed read give an empty string.
CString CDisplayPanel::ReadObjectName(LONG a, LONG b) {
    WCHAR name[MAX_PATH] = L"";
    if (a >= 0 && b < 0 && m_pTitleList) {
        if (FAILED(m_pTitleList->GetTitleName(a, name, MAX_PATH))) name[0] = L'\0';
    } else if (a >= 0 && b >= 0 && m_pChapterList) {
        if (FAILED(m_pChapterList->GetChapterName(a, b, name, MAX_PATH))) name[0] = L'\0';
    }
    name[MAX_PATH - 1] = L'\0';
    return name;
}

// Ignores the event's arguments and asks the engine for the highlighted button, so the state
// reflects the engine's current highlight.
void CDisplayPanel::UpdateHighlightButtons(LONG, LONG) {
    if (!m_pMenuAuthoring) return;
    LONG kind = 0, title = 0, chapter = 0;
    if (FAILED(m_pMenuAuthoring->GetHighlightedButton(&kind, &title, &chapter))) {
        EnableNavButton(m_pNavEnter, FALSE);
        return;
    }
    EnableNavButton(m_pNavPlay, kind != 23);
    // Kinds 0 and 1 can be entered directly; kind 6 also depends on the current page.
    EnableNavButton(m_pNavEnter, kind == 0 || kind == 1 || (kind == 6 && IsButtonActionable()));
}

BOOL CDisplayPanel::IsButtonActionable() {
    if (!m_pMenuAuthoring) return FALSE;
    LONGLONG menu = -1, page = 0;
    if (FAILED(m_pMenuAuthoring->GetCurrentPage(&menu, &page))) return FALSE;
    MenuPageInfo info;
    if (FAILED(m_pMenuAuthoring->GetPageInfo(menu, page, &info, 0))) return FALSE;
    // The answer belongs to the page, not to a single button, so it is the same for whichever
    // button is highlighted there.
    return info.dwCanActivate ? TRUE : FALSE;
}

void CDisplayPanel::ShowPageLabel() {
    if (!m_pMenuAuthoring) return;
    LONGLONG menu = -1, page = 0;
    if (FAILED(m_pMenuAuthoring->GetCurrentPage(&menu, &page))) return;
    const LONG count = m_pMenuAuthoring->GetPageCount(menu);
    // Pages count from zero in the engine and from one on the label: page 0 of 3 reads "1 / 3".
    const CString numbers = FormatString(L"%d / %d", static_cast<int>(page + 1), static_cast<int>(count));
    CString text;
    // Tested before the special menu numbers, so with this bit set even menu -1 shows plain page
    // numbers and forwards nothing.
    if (m_pMenuAuthoring->GetMenuFlags() & 1) {
        text = numbers;
    } else if (menu == -1) {
        text = LangText(L"IDS_LABEL_ROOT_MENU");
        PostMessage(kMsgDisplayForwardToPages, static_cast<WPARAM>(menu), static_cast<LPARAM>(page));
    } else if (menu == -2) {
        PostMessage(kMsgDisplayForwardToPages, static_cast<WPARAM>(menu), static_cast<LPARAM>(page));
        text = numbers;
    } else if (menu == -3) {
        text = LangText(L"IDS_LABEL_SUBTITLE_MENU");
    } else {
        text = count > 0 ? numbers : CString(L"-- / --");
    }
    if (text.GetLength() > kPageLabelChars) text = text.Left(kPageLabelChars);
    if (m_pPageNumber && m_pPageNumber->GetSafeHwnd()) m_pPageNumber->SetWindowText(text);
}

void CDisplayPanel::DeleteSelectedButtons() {
    if (!m_pMenuAuthoring) return;
    auto remove = [this](const OXUButtonEntry& entry) {
        // Chapter -1 marks a title's own button, so the whole title goes; otherwise just the one
        // chapter is removed.
        if (entry.llChapter != -1) {
            if (m_pChapterList)
                m_pChapterList->RemoveChapter(static_cast<LONG>(entry.llTitle), static_cast<LONG>(entry.llChapter));
        } else if (m_pTitleList) {
            m_pTitleList->RemoveTitle(static_cast<LONG>(entry.llTitle));
        }
    };
    bool deleted = false;
    LONG count = 0;
    // A count beyond any page's buttons is a failed read, not an allocation to make.
    if (SUCCEEDED(m_pMenuAuthoring->GetSelectedButtons(&count, nullptr)) && count > 0 &&
        count <= kMaxSelectedButtons) {
        std::vector<OXUButtonEntry> entries(static_cast<size_t>(count));
        // The first call asked only for the count; this one passes the array's capacity in and
        // fills it.
        LONG filled = count;
        if (SUCCEEDED(m_pMenuAuthoring->GetSelectedButtons(&filled, entries.data()))) {
            MenuPageTemplateInfo info;
            const bool kindSix = m_pTemplateLibrary && SUCCEEDED(m_pTemplateLibrary->GetPageTemplateInfo(&info, 0)) &&
                                 info.dwDeleteKind6 != 0;
            // Only one kind is deleted per call, chosen by the page template. Selected entries of
            // other kinds stay, and if none match, the method ends without a refresh.
            const LONGLONG kind = kindSix ? 6 : 0;
            // From the last to the first, so the earlier indices stay valid.
            for (size_t i = entries.size(); i-- > 0;)
                if (entries[i].llKind == kind) {
                    remove(entries[i]);
                    deleted = true;
                }
        }
    } else {
        // Also reached when the selection is empty, so the highlighted button is deleted instead,
        // provided it is of kind 0 or 6.
        LONG kind = 0, title = 0, chapter = 0;
        if (SUCCEEDED(m_pMenuAuthoring->GetHighlightedButton(&kind, &title, &chapter)) && (kind == 0 || kind == 6)) {
            remove(OXUButtonEntry{kind, title, chapter});
            deleted = true;
        }
    }
    if (!deleted) return;
    // The open view is kept and just applied again, unless RefreshPreview finds a changed aspect
    // and sets the flag itself.
    m_nRebuildPreview = 0;
    RefreshPreview(TRUE);
    if (g_pPanelManager) g_pPanelManager->RouteSendMessage(kMsgTitleStructureChanged, 0, 0, nullptr);
    if (m_pCinebay) {
        // Read after the removals and the refresh, so the host gets the new count, or 0 without a
        // title list.
        m_pCinebay->NotifyHost(kHostEventTitleCount, m_pTitleList ? m_pTitleList->GetTitleCount() : 0, 0);
        m_pCinebay->NotifyHost(kHostEventTitleStructureChanged, 0, 0);
        m_pCinebay->NotifyModified();
    }
}
