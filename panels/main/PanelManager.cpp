/*
 * Connects the application's pages through a process-wide registry of named windows, and turns
 * weighted start-up stages into percentages for the host. Routed messages look for an owner in a
 * table first and are broadcast when no row applies; both ways find the windows through the
 * registry. The lock and the active page are raw pointers to registry records, so they are cleared
 * whenever their record goes. For the stages the order is ResetInitStages, AddInitStage for each
 * one, NormalizeInitStages once, then begin, progress and end for one stage at a time. Their
 * reports meet in ReportInitProgress, which stores the latest state and limits how often the
 * callback runs.
 */
#include "panels/main/PanelManager.h"

#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "platform/base/Result.h"

#include <cstdint>
#include <memory>

ProgressClock g_progressClock = {&std::clock};
CMainPanel::CPanelManager* g_pPanelManager = nullptr;
PanelRegistry g_panelRegistry;

namespace {

// Broadcast orders: posts and sends reach the pages in different orders.
const LPCWSTR kPostOrder[] = {kMainPanelName, kAuthorPanelName, kImportPanelName, kDisplayPanelName,
                              kMenuPanelName, kDiscBurnPanelName, kDiscSettingPanelName};
const LPCWSTR kSendOrder[] = {kMainPanelName, kAuthorPanelName, kDiscBurnPanelName, kImportPanelName,
                              kDisplayPanelName, kMenuPanelName, kDiscSettingPanelName};

// Looked up in the language table, and shown as it stands when there is no table.
const wchar_t kWaitTextId[] = L"IDS_INITKvn_WAIT_WNDREADY";

// The throttle's memory belongs to the process, not to a manager: a second manager in the same
// process continues where the first one left off.
CString g_strLastPassedText;
// The clock reading at the last report of 0 or 100 percent, or at the last repeated text that
// passed. A report with a new text does not move it.
int32_t g_nClockMark = 0;

void EmptyStage(InitStage& stage) {
    stage.nState = kStageEmpty;
    stage.szName[0] = L'\0';
    stage.szText[0] = L'\0';
    stage.nIndex = -1;
    stage.nStartPercent = 0;
    stage.nEndPercent = 0;
    stage.nCurrentPercent = 0;
}

// value * 100 / total: the product in 32-bit integers (wrapping as the register would), the
// division in single precision, truncated toward zero.
int ScaleToPercent(int value, int total) {
    // Multiplying as unsigned makes an overflow wrap, where a signed overflow would be undefined.
    const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(value) * 100u);
    const float scaled = static_cast<float>(product) / static_cast<float>(total);
    // Converting an out-of-range float to int is undefined, so such values are clamped here. The
    // negated test also catches NaN, which ends as INT32_MIN. The upper limit can be reached: a
    // product of 2147483647 rounds up to 2147483648.0f.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
        return scaled > 0 ? INT32_MAX : INT32_MIN;
    return static_cast<int>(scaled);
}

}  // namespace

// The 10 given to m_mapStages is the number of entries it allocates at a time, not a limit.
CMainPanel::CPanelManager::CPanelManager()
    : m_nStageCount(0),
      m_nTotalWeight(0),
      m_nStagePhase(kStagePhaseReset),
      m_mapStages(10),
      m_pActivePanel(nullptr),
      m_pLockedPanel(nullptr),
      m_pfnProgress(nullptr),
      m_pProgressContext(nullptr),
      m_nLastPercent(0),
      m_bBusy(FALSE) {
    // The records are plain arrays without initial values. AddInitStage skips a null name or text,
    // so both strings must already be terminated.
    for (InitStage& stage : m_stages)
        EmptyStage(stage);
}

CMainPanel::CPanelManager::~CPanelManager() {
    m_pfnProgress = nullptr;
    m_pProgressContext = nullptr;
    RemoveAllPanels();
}

// A null or taken name is ignored without a report. To give a page a new window, unregister its
// name first.
void CMainPanel::CPanelManager::RegisterPanel(LPCWSTR name, HWND wnd, const RECT* rect) {
    if (!name || LookupPanel(name))
        return;
    g_panelRegistry.Add(name, PanelRecord{wnd, kPanelRegistered, rect ? *rect : RECT{0, 0, 0, 0}});
}

void CMainPanel::CPanelManager::UnregisterPanel(LPCWSTR name) {
    PanelRecord* record = LookupPanel(name);
    if (!record)
        return;
    // Both pointers must go before Remove deletes the record, or they would dangle. Unregistering
    // the page that holds the lock therefore also releases the lock.
    if (m_pActivePanel == record)
        m_pActivePanel = nullptr;
    if (m_pLockedPanel == record)
        m_pLockedPanel = nullptr;
    g_panelRegistry.Remove(name);
}

BOOL CMainPanel::CPanelManager::IsPanelListEmpty() const {
    return g_panelRegistry.IsEmpty();
}

void CMainPanel::CPanelManager::RemoveAllPanels() {
    g_panelRegistry.RemoveAll();
    m_pActivePanel = nullptr;
    m_pLockedPanel = nullptr;
}

HWND CMainPanel::CPanelManager::GetPanelWnd(LPCWSTR name) const {
    const PanelRecord* record = LookupPanel(name);
    return record ? record->hWnd : nullptr;
}

// The lock does not nest: its holder is refused as well. While it is held, even an unknown name
// gets kLockRefused, because the name is looked up only afterwards.
int CMainPanel::CPanelManager::LockPanel(LPCWSTR name) {
    if (m_pLockedPanel)
        return kLockRefused;
    PanelRecord* record = LookupPanel(name);
    if (!record)
        return kLockNotRegistered;
    record->nState = kPanelLocked;
    m_pLockedPanel = record;
    m_pActivePanel = record;
    return kLockDone;
}

int CMainPanel::CPanelManager::UnlockPanel(LPCWSTR name) {
    if (!m_pLockedPanel)
        return kLockNothingLocked;
    PanelRecord* record = LookupPanel(name);
    if (!record)
        return kLockNotRegistered;
    if (record != m_pLockedPanel)
        return kLockRefused;
    // m_pActivePanel stays on this page after the release, so QueryPanelState goes on reporting it
    // as the active one until another page takes the lock or this one is unregistered.
    record->nState = kPanelReleased;
    m_pLockedPanel = nullptr;
    return kLockDone;
}

// Changes nothing: it only tells whether the page holds the lock. With no lock held, a registered
// page gets kLockRefused.
int CMainPanel::CPanelManager::ActivatePanel(LPCWSTR name) const {
    const PanelRecord* record = LookupPanel(name);
    if (!record)
        return kLockNotRegistered;
    return record == m_pLockedPanel ? kLockActive : kLockRefused;
}

// The lock is judged before the active page. Before the first lock a registered page gets
// kLockDone (6). While A holds the lock, A gets 2 and B gets 0; after A unlocks, A gets 4 and B
// gets 5. The state pointer may be null, and an unknown name sets it to 0.
int CMainPanel::CPanelManager::QueryPanelState(LPCWSTR name, int* state) const {
    const PanelRecord* record = LookupPanel(name);
    if (!record) {
        if (state)
            *state = 0;
        return kLockNotRegistered;
    }
    if (state)
        *state = record->nState;
    if (m_pLockedPanel)
        return record == m_pLockedPanel ? kLockHeld : kLockRefused;
    if (m_pActivePanel)
        return record == m_pActivePanel ? kLockActive : kLockOtherActive;
    return kLockDone;
}

// The returned value lets a nested caller put back what it found instead of clearing the flag for
// an outer one.
BOOL CMainPanel::CPanelManager::SetBusy(BOOL busy) {
    const BOOL previous = m_bBusy;
    m_bBusy = busy;
    return previous;
}

namespace {

// Which pages own a module message: the first matching row, in order. Numbers no row names are
// broadcast.
struct MessageRoute {
    // The range includes both ends; a single message has the same number in first and last. A null
    // second target means that one page owns the range.
    UINT first;
    UINT last;
    LPCWSTR targets[2];
    bool sentOnly;    // posted, the number is broadcast
    bool plainSend;   // sent without the caller's result slot
};

// The first match wins, so a row for a single number must stand before any wider range that
// contains it.
const MessageRoute kMessageRoutes[] = {
    // Sent, the copy to the menu page is still posted.
    {kMsgRefreshPreview, kMsgRecreatePreviewView, {kDisplayPanelName, kMenuPanelName}, false, false},
    {kMsgUpdateDisplay, kMsgRunEngineJob, {kDisplayPanelName, nullptr}, false, false},
    {kMsgReloadTemplateLibrary, kMsgRefillButtonsPerPage, {kMenuPanelName, nullptr}, false, false},
    {kMsgPlaybackUsePageDuration, kMsgPlaybackUsePageDuration, {kDisplayPanelName, nullptr}, true, false},
    {kMsgRebuildTitleList, kMsgSetPostImportMenuMode, {kImportPanelName, nullptr}, false, false},
    {kMsgRefreshDiscSettings, kMsgRefreshDiscSettings, {kDiscSettingPanelName, nullptr}, false, false},
    {kMsgRefreshBurnPanel, kMsgRefreshBurnPanel, {kDiscBurnPanelName, nullptr}, false, false},
    {kMsgMenuOptionsLoaded, kMsgMenuOptionsLoaded, {kAuthorPanelName, nullptr}, false, false},
    {kMsgHostFilesDropped, kMsgHostFilesDropped, {kAuthorPanelName, kDisplayPanelName}, false, false},
    {kMsgTitleTextChanged, kMsgTitleTextChanged, {kImportPanelName, kAuthorPanelName}, true, true},
    {kMsgTitleStructureChanged, kMsgTitleStructureChanged, {kAuthorPanelName, nullptr}, true, true},
    {kMsgRelayout, kMsgRelayout, {kMainPanelName, nullptr}, false, false},
    {kMsgOpenProjectFile, kMsgLoadProjectFile, {kMainPanelName, nullptr}, false, false},
    {kMsgModalBegin, kMsgModalEnd, {kMainPanelName, nullptr}, false, false},
    {kMsgRelayHostEvent, kMsgRelayHostEvent, {kMainPanelName, nullptr}, false, false},
    // The community room's apply request is the menu page's alone.
    {kMsgCommunityApplyRequest, kMsgCommunityApplyRequest, {kMenuPanelName, nullptr}, false, false},
};

const MessageRoute* FindRoute(UINT msg, bool send) {
    for (const MessageRoute& route : kMessageRoutes) {
        if (msg < route.first || msg > route.last) continue;
        // A posted message that hits a sentOnly row ends the search here. Later rows are not
        // tried, and the caller broadcasts it.
        return (route.sentOnly && !send) ? nullptr : &route;
    }
    return nullptr;
}

}  // namespace

// The result slot is written only for an imported file and for a refused edit; otherwise it keeps
// what the caller put there. The pages handle the message after this call returns, so anything
// wParam or lParam points to must live on until then.
void CMainPanel::CPanelManager::RoutePostMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == kMsgFileImported) {
        // Posts cannot answer, so the slot keeps the 1 it starts with.
        if (result)
            *result = 1;
        PostToPanel(kImportPanelName, msg, wParam, lParam);
        PostToPanel(kMenuPanelName, msg, wParam, lParam);
        return;
    }
    // Only a busy manager stops this message; otherwise it goes on to the table like the others.
    if (msg == kMsgEditSelectedTitle && m_bBusy) {
        if (result)
            *result = static_cast<LRESULT>(E_FAIL);
        return;
    }
    if (const MessageRoute* route = FindRoute(msg, false)) {
        for (LPCWSTR target : route->targets)
            if (target) PostToPanel(target, msg, wParam, lParam);
        return;
    }
    Broadcast(FALSE, msg, wParam, lParam, result);
}

void CMainPanel::CPanelManager::RouteSendMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == kMsgFileImported) {
        // The menu page sees the file only when the import page did not refuse it with 0 (an
        // absent import page leaves the slot at 1).
        LRESULT ownSlot = 0;
        // The import page's answer decides the next step, so a slot is needed even when the caller
        // passed none. If the menu page is reached, its answer replaces the import page's.
        LRESULT* slot = result ? result : &ownSlot;
        *slot = 1;
        SendToPanel(kImportPanelName, msg, wParam, lParam, slot);
        if (*slot != 0)
            SendToPanel(kMenuPanelName, msg, wParam, lParam, slot);
        return;
    }
    if (msg == kMsgEditSelectedTitle && m_bBusy) {
        if (result)
            *result = static_cast<LRESULT>(E_FAIL);
        return;
    }
    if (const MessageRoute* route = FindRoute(msg, true)) {
        // For these two messages the result comes from the display page alone, since the posted
        // copy cannot answer.
        const bool copyPosted = msg == kMsgRefreshPreview || msg == kMsgRecreatePreviewView;
        // Both targets share one result slot, so the last page present decides it: for
        // kMsgHostFilesDropped the display page's answer overwrites the author page's.
        for (size_t i = 0; i < 2; ++i) {
            LPCWSTR target = route->targets[i];
            if (!target) continue;
            if (copyPosted && i == 1)
                PostToPanel(target, msg, wParam, lParam);
            else
                SendToPanel(target, msg, wParam, lParam, route->plainSend ? nullptr : result);
        }
        return;
    }
    Broadcast(TRUE, msg, wParam, lParam, result);
}

void CMainPanel::CPanelManager::ResetInitStages() {
    // The records and the running stage's name stay: a Create that failed inside a stage leaves
    // that stage current, and only its End is accepted on the next Create.
    m_nStageCount = 0;
    m_nTotalWeight = 0;
    m_mapStages.RemoveAll();
    m_nStagePhase = kStagePhaseReset;
}

// Lays the stages end to end in weight units: weights 10, 20 and 30 give 0 to 10, 10 to 30 and 30
// to 60. All stages must be added before NormalizeInitStages, because a later one would mix
// weights with percentages. Once the table is full, further stages are dropped together with their
// weight.
void CMainPanel::CPanelManager::AddInitStage(LPCWSTR name, int weight, LPCWSTR text) {
    if (m_nStageCount >= kMaxInitStages)
        return;
    const int n = m_nStageCount;
    InitStage& stage = m_stages[n];
    if (name)
        rf::CopyBounded(stage.szName, _countof(stage.szName), name);
    stage.nIndex = n;
    stage.nStartPercent = m_nTotalWeight;
    stage.nCurrentPercent = m_nTotalWeight;
    stage.nEndPercent = m_nTotalWeight + weight;
    stage.nState = kStageAdded;
    if (text)
        rf::CopyBounded(stage.szText, _countof(stage.szText), text);
    // Keyed by the caller's full name, so a stage whose stored name was cut still runs.
    if (name)
        m_mapStages.SetAt(name, &stage);
    m_nTotalWeight += weight;
    ++m_nStageCount;
}

// Turns weight units into percentages: with a total of 60, the bounds 0, 10, 30 and 60 become 0,
// 16, 50 and 100. A stage's end and the next one's start are the same number before scaling, so no
// gap appears. Call it once per table, since a second call would scale the percentages again.
void CMainPanel::CPanelManager::NormalizeInitStages() {
    if (m_nTotalWeight == 0)
        return;
    for (int i = 0; i < m_nStageCount; ++i) {
        InitStage& stage = m_stages[i];
        stage.nStartPercent = ScaleToPercent(stage.nStartPercent, m_nTotalWeight);
        stage.nCurrentPercent = stage.nStartPercent;
        stage.nEndPercent = ScaleToPercent(stage.nEndPercent, m_nTotalWeight);
    }
    m_nStagePhase = kStagePhaseNormalised;
}

void CMainPanel::CPanelManager::BeginInitStage(LPCWSTR name) {
    // Stages do not overlap: a second Begin is ignored until the running stage has ended.
    if (!m_strCurrentStage.IsEmpty())
        return;
    InitStage* stage = LookupStage(name);
    if (!stage)
        return;
    m_strCurrentStage = name;
    stage->nState = kStageRunning;
    stage->nCurrentPercent = stage->nStartPercent;
    ReportInitProgress(stage->nStartPercent, stage->szText);
    m_nStagePhase = kStagePhaseRunning;
}

void CMainPanel::CPanelManager::SetInitStageProgress(LPCWSTR name, double fraction) {
    // The test is written so that NaN fails it too. Progress for a stage other than the running
    // one is dropped.
    if (!(fraction >= 0.0 && fraction <= 1.0) || !IsRunningStage(name))
        return;
    InitStage* stage = LookupStage(name);
    if (!stage)
        return;
    stage->nState = kStageRunning;
    // The fraction is of this stage's own share, truncated: in a stage from 16 to 50, 0.25 adds 8
    // (from 8.5) and reports 24.
    stage->nCurrentPercent =
        stage->nStartPercent + static_cast<int>(static_cast<double>(stage->nEndPercent - stage->nStartPercent) * fraction);
    ReportInitProgress(stage->nCurrentPercent, stage->szText);
}

void CMainPanel::CPanelManager::EndInitStage(LPCWSTR name) {
    if (!IsRunningStage(name))
        return;
    InitStage* stage = LookupStage(name);
    if (!stage)
        return;
    m_strCurrentStage.Empty();
    stage->nState = kStageDone;
    stage->nCurrentPercent = stage->nEndPercent;
    ReportInitProgress(stage->nEndPercent, stage->szText);
    m_nStagePhase = kStagePhaseEnded;
}

// A null fn switches the reports off. The context is kept as a bare pointer and handed back with
// each report, so it must outlive its registration.
HRESULT CMainPanel::CPanelManager::SetProgressCallback(ReelforgeProgressCallback fn, void* context) {
    m_pfnProgress = fn;
    m_pProgressContext = context;
    return S_OK;
}

// Reads the stored state, so a polling host also sees percentages that the throttle kept from the
// callback. The waiting text stands in until a stage has reported a text. The caller's buffer must
// hold MAX_PATH characters.
HRESULT CMainPanel::CPanelManager::GetInitProgress(UINT* percent, LPWSTR text) const {
    if (!percent || !text)
        return E_INVALIDARG;
    *percent = static_cast<UINT>(m_nLastPercent);
    LPCWSTR shown = m_strLastText;
    if (m_strLastText.IsEmpty())
        shown = g_pLangStringTable ? g_pLangStringTable->GetString(kWaitTextId) : kWaitTextId;
    rf::CopyBounded(text, MAX_PATH, shown);
    return S_OK;
}

PanelRecord* CMainPanel::CPanelManager::LookupPanel(LPCWSTR name) const {
    return g_panelRegistry.Lookup(name);
}

PanelRecord* PanelRegistry::Lookup(LPCWSTR name) const {
    if (!name) return nullptr;
    const auto found = m_records.find(name);
    return found == m_records.end() ? nullptr : found->second.get();
}

PanelRecord* PanelRegistry::Add(LPCWSTR name, const PanelRecord& record) {
    if (!name || Lookup(name)) return nullptr;
    // Each record is a separate heap object, so the pointers the manager keeps stay valid while
    // other pages come and go, until this record is removed.
    return (m_records[name] = std::make_unique<PanelRecord>(record)).get();
}

void PanelRegistry::Remove(LPCWSTR name) {
    if (name) m_records.erase(name);
}

InitStage* CMainPanel::CPanelManager::LookupStage(LPCWSTR name) const {
    void* value = nullptr;
    if (!name || !m_mapStages.Lookup(name, value))
        return nullptr;
    return static_cast<InitStage*>(value);
}

// Compares the full name the caller passed to BeginInitStage, with case, not the stored szName
// that may have been cut.
BOOL CMainPanel::CPanelManager::IsRunningStage(LPCWSTR name) const {
    return name && !m_strCurrentStage.IsEmpty() && m_strCurrentStage == name;
}

void CMainPanel::CPanelManager::PostToPanel(LPCWSTR name, UINT msg, WPARAM wParam, LPARAM lParam) const {
    if (const HWND wnd = GetPanelWnd(name))
        ::PostMessageW(wnd, msg, wParam, lParam);
}

// An absent page leaves the result untouched, and RouteSendMessage relies on this to keep its
// starting 1. The call waits until the page has answered.
void CMainPanel::CPanelManager::SendToPanel(LPCWSTR name, UINT msg, WPARAM wParam, LPARAM lParam,
                                            LRESULT* result) const {
    const HWND wnd = GetPanelWnd(name);
    if (!wnd)
        return;
    const LRESULT answer = ::SendMessageW(wnd, msg, wParam, lParam);
    if (result)
        *result = answer;
}

void CMainPanel::CPanelManager::Broadcast(BOOL send, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) const {
    // A page passes its own window as wParam to keep its broadcast from coming back to it.
    const HWND sender = reinterpret_cast<HWND>(wParam);
    for (LPCWSTR name : send ? kSendOrder : kPostOrder) {
        // Looked up anew for each name, so a page that unregistered while an earlier one handled
        // the message is skipped.
        const HWND wnd = GetPanelWnd(name);
        if (!wnd || wnd == sender)
            continue;
        if (send)
            ::SendMessageW(wnd, msg, wParam, lParam);
        else
            ::PostMessageW(wnd, msg, wParam, lParam);
    }
    // The pages' own answers to a broadcast are ignored, and the caller gets 0.
    if (send && result)
        *result = 0;
}

void CMainPanel::CPanelManager::ReportInitProgress(int percent, LPCWSTR text) {
    // An invalid report clears the stored state and reaches no callback, so GetInitProgress goes
    // back to 0 and the waiting text.
    if (percent < 0 || percent > 100 || !text) {
        m_nLastPercent = 0;
        m_strLastText.Empty();
        return;
    }
    // Stored before the throttle, which may return early, so that polling stays up to date.
    m_nLastPercent = percent;
    m_strLastText = text;

    if (percent == 0) {
        g_nClockMark = static_cast<int32_t>(g_progressClock.Now());
        g_strLastPassedText = text;
    } else if (percent == 100) {
        g_nClockMark = static_cast<int32_t>(g_progressClock.Now());
        // Reports of 0 and 100 always pass. Emptying the text here makes the next run's first text
        // count as new, even if it equals the last one.
        g_strLastPassedText.Empty();
    } else if (g_strLastPassedText != text) {
        g_strLastPassedText = text;
    } else {
        // A repeat of the same text passes at most once a second; a clock that went backwards
        // counts as no time passed.
        const int32_t now = static_cast<int32_t>(g_progressClock.Now());
        // The unsigned subtraction stays right when the tick count wraps. The division truncates:
        // 999 ms give 0 and are held back, 1000 ms give 1 and pass. With the mark at 0 ms, a new
        // text at 900 ms passes, and its repeat at 1000 ms passes as well.
        const int32_t elapsedSeconds =
            static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(g_nClockMark)) / 1000;
        if (elapsedSeconds < 1)
            return;
        // Moved only when a repeat passes. Moving it for held-back repeats too would let a fast
        // series silence itself for good.
        g_nClockMark = now;
    }

    if (m_pfnProgress)
        m_pfnProgress(m_pProgressContext, static_cast<UINT>(percent), text);
}
