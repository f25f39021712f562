#include "panels/main/PanelManager.h"

#include "core/LangStringTable.h"
#include "platform/base/Result.h"

#include <cstdint>
#include <memory>

ProgressClock g_progressClock = {&std::clock};
CMainPanel::CPanelManager* g_pPanelManager = nullptr;
CMapStringToPtr g_mapPanels(10);

namespace {

// Module message numbers the router gives a fixed destination.
enum : UINT {
    kMsgDisplayRefresh = 3024,     // 3024 and 3025: display page, copy to the menu page
    kMsgDisplayRefresh2 = 3025,
    kMsgDisplay1 = 3026,
    kMsgDisplay2 = 3027,
    kMsgMenuFirst = 3624,
    kMsgMenuLast = 3627,
    kMsgDisplaySent = 3628,        // display page when sent, broadcast when posted
    kMsgImport1 = 4024,
    kMsgImport2 = 4025,
    kMsgImportFile = 4026,         // import page, then the menu page unless the import page said 0
    kMsgDiscSetting = 4624,
    kMsgDiscBurn = 5024,
    kMsgAuthor = 5624,
    kMsgAuthorDisplay = 5625,
    kMsgImportAuthorSent = 6032,   // plain sends to the import and authoring pages
    kMsgAuthorSent = 6033,         // plain send to the authoring page
    kMsgMainResize = 6035,
    kMsgMainOpen = 6624,
    kMsgMainOpenEx = 6625,
    kMsgMainDisable = 6627,
    kMsgMainEnable = 6628,
    kMsgBusyCheck = 7025,          // refused while the manager is busy
    kMsgMainHostEvent = 10524,
};

// Broadcast orders: posts and sends reach the pages in different orders.
const LPCWSTR kPostOrder[] = {kMainPanelName, kAuthorPanelName, kImportPanelName, kDisplayPanelName,
                              kMenuPanelName, kDiscBurnPanelName, kDiscSettingPanelName};
const LPCWSTR kSendOrder[] = {kMainPanelName, kAuthorPanelName, kDiscBurnPanelName, kImportPanelName,
                              kDisplayPanelName, kMenuPanelName, kDiscSettingPanelName};

const wchar_t kWaitTextId[] = L"IDS_INITKvn_WAIT_WNDREADY";

// The throttle's memory belongs to the process, not to a manager: a second manager in the same
// process continues where the first one left off.
CString g_strLastPassedText;
int32_t g_nClockMark = 0;

void EmptyStage(InitStage& stage) {
    stage.nState = 0;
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
    const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(value) * 100u);
    const float scaled = static_cast<float>(product) / static_cast<float>(total);
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
        return scaled > 0 ? INT32_MAX : INT32_MIN;
    return static_cast<int>(scaled);
}

}  // namespace

CMainPanel::CPanelManager::CPanelManager()
    : m_nStageCount(0),
      m_nTotalWeight(0),
      m_nStagePhase(0),
      m_mapStages(10),
      m_pActivePanel(nullptr),
      m_pLockedPanel(nullptr),
      m_pfnProgress(nullptr),
      m_pProgressContext(nullptr),
      m_nLastPercent(0),
      m_bBusy(FALSE) {
    for (InitStage& stage : m_stages)
        EmptyStage(stage);
}

CMainPanel::CPanelManager::~CPanelManager() {
    m_pfnProgress = nullptr;
    m_pProgressContext = nullptr;
    RemoveAllPanels();
}

void CMainPanel::CPanelManager::RegisterPanel(LPCWSTR name, HWND wnd, const RECT* rect) {
    if (!name || LookupPanel(name))
        return;
    auto record = std::make_unique<PanelRecord>(PanelRecord{wnd, 0, {0, 0, 0, 0}});
    if (rect)
        record->rect = *rect;
    g_mapPanels.SetAt(name, record.get());
    record.release();   // the registry owns it now
}

void CMainPanel::CPanelManager::UnregisterPanel(LPCWSTR name) {
    PanelRecord* record = LookupPanel(name);
    if (!record)
        return;
    if (m_pActivePanel == record)
        m_pActivePanel = nullptr;
    if (m_pLockedPanel == record)
        m_pLockedPanel = nullptr;
    g_mapPanels.RemoveKey(name);
    delete record;
}

BOOL CMainPanel::CPanelManager::IsPanelListEmpty() const {
    return g_mapPanels.IsEmpty();
}

void CMainPanel::CPanelManager::RemoveAllPanels() {
    POSITION pos = g_mapPanels.GetStartPosition();
    while (pos) {
        CString name;
        void* value = nullptr;
        g_mapPanels.GetNextAssoc(pos, name, value);
        delete static_cast<PanelRecord*>(value);
    }
    g_mapPanels.RemoveAll();
    m_pActivePanel = nullptr;
    m_pLockedPanel = nullptr;
}

HWND CMainPanel::CPanelManager::GetPanelWnd(LPCWSTR name) const {
    const PanelRecord* record = LookupPanel(name);
    return record ? record->hWnd : nullptr;
}

int CMainPanel::CPanelManager::LockPanel(LPCWSTR name) {
    if (m_pLockedPanel)
        return kLockRefused;
    PanelRecord* record = LookupPanel(name);
    if (!record)
        return kLockNotRegistered;
    record->nState = 2;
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
    record->nState = 1;
    m_pLockedPanel = nullptr;
    return kLockDone;
}

int CMainPanel::CPanelManager::ActivatePanel(LPCWSTR name) const {
    const PanelRecord* record = LookupPanel(name);
    if (!record)
        return kLockNotRegistered;
    return record == m_pLockedPanel ? kLockActive : kLockRefused;
}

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

BOOL CMainPanel::CPanelManager::SetBusy(BOOL busy) {
    const BOOL previous = m_bBusy;
    m_bBusy = busy;
    return previous;
}

namespace {

// Which pages own a module message: the first matching row, in order. Numbers no row names are
// broadcast.
struct MessageRoute {
    UINT first;
    UINT last;
    LPCWSTR targets[2];
    bool sentOnly;    // posted, the number is broadcast
    bool plainSend;   // sent without the caller's result slot
};

const MessageRoute kMessageRoutes[] = {
    // Sent, the copy to the menu page is still posted.
    {kMsgDisplayRefresh, kMsgDisplayRefresh2, {kDisplayPanelName, kMenuPanelName}, false, false},
    {kMsgDisplay1, kMsgDisplay2, {kDisplayPanelName, nullptr}, false, false},
    {kMsgMenuFirst, kMsgMenuLast, {kMenuPanelName, nullptr}, false, false},
    {kMsgDisplaySent, kMsgDisplaySent, {kDisplayPanelName, nullptr}, true, false},
    {kMsgImport1, kMsgImport2, {kImportPanelName, nullptr}, false, false},
    {kMsgDiscSetting, kMsgDiscSetting, {kDiscSettingPanelName, nullptr}, false, false},
    {kMsgDiscBurn, kMsgDiscBurn, {kDiscBurnPanelName, nullptr}, false, false},
    {kMsgAuthor, kMsgAuthor, {kAuthorPanelName, nullptr}, false, false},
    {kMsgAuthorDisplay, kMsgAuthorDisplay, {kAuthorPanelName, kDisplayPanelName}, false, false},
    {kMsgImportAuthorSent, kMsgImportAuthorSent, {kImportPanelName, kAuthorPanelName}, true, true},
    {kMsgAuthorSent, kMsgAuthorSent, {kAuthorPanelName, nullptr}, true, true},
    {kMsgMainResize, kMsgMainResize, {kMainPanelName, nullptr}, false, false},
    {kMsgMainOpen, kMsgMainOpenEx, {kMainPanelName, nullptr}, false, false},
    {kMsgMainDisable, kMsgMainEnable, {kMainPanelName, nullptr}, false, false},
    {kMsgMainHostEvent, kMsgMainHostEvent, {kMainPanelName, nullptr}, false, false},
};

const MessageRoute* FindRoute(UINT msg, bool send) {
    for (const MessageRoute& route : kMessageRoutes) {
        if (msg < route.first || msg > route.last) continue;
        return (route.sentOnly && !send) ? nullptr : &route;
    }
    return nullptr;
}

}  // namespace

void CMainPanel::CPanelManager::RoutePostMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == kMsgImportFile) {
        // Posts cannot answer, so the slot keeps the 1 it starts with.
        if (result)
            *result = 1;
        PostToPanel(kImportPanelName, msg, wParam, lParam);
        PostToPanel(kMenuPanelName, msg, wParam, lParam);
        return;
    }
    if (msg == kMsgBusyCheck && m_bBusy) {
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
    if (msg == kMsgImportFile) {
        // The menu page sees the file only when the import page did not refuse it with 0 (an
        // absent import page leaves the slot at 1).
        LRESULT ownSlot = 0;
        LRESULT* slot = result ? result : &ownSlot;
        *slot = 1;
        SendToPanel(kImportPanelName, msg, wParam, lParam, slot);
        if (*slot != 0)
            SendToPanel(kMenuPanelName, msg, wParam, lParam, slot);
        return;
    }
    if (msg == kMsgBusyCheck && m_bBusy) {
        if (result)
            *result = static_cast<LRESULT>(E_FAIL);
        return;
    }
    if (const MessageRoute* route = FindRoute(msg, true)) {
        const bool copyPosted = msg == kMsgDisplayRefresh || msg == kMsgDisplayRefresh2;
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
    m_nStagePhase = 0;
}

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
    stage.nState = 1;
    if (text)
        rf::CopyBounded(stage.szText, _countof(stage.szText), text);
    // Keyed by the caller's full name, so a stage whose stored name was cut still runs.
    if (name)
        m_mapStages.SetAt(name, &stage);
    m_nTotalWeight += weight;
    ++m_nStageCount;
}

void CMainPanel::CPanelManager::NormalizeInitStages() {
    if (m_nTotalWeight == 0)
        return;
    for (int i = 0; i < m_nStageCount; ++i) {
        InitStage& stage = m_stages[i];
        stage.nStartPercent = ScaleToPercent(stage.nStartPercent, m_nTotalWeight);
        stage.nCurrentPercent = stage.nStartPercent;
        stage.nEndPercent = ScaleToPercent(stage.nEndPercent, m_nTotalWeight);
    }
    m_nStagePhase = 1;
}

void CMainPanel::CPanelManager::BeginInitStage(LPCWSTR name) {
    if (!m_strCurrentStage.IsEmpty())
        return;
    InitStage* stage = LookupStage(name);
    if (!stage)
        return;
    m_strCurrentStage = name;
    stage->nState = 2;
    stage->nCurrentPercent = stage->nStartPercent;
    ReportInitProgress(stage->nStartPercent, stage->szText);
    m_nStagePhase = 2;
}

void CMainPanel::CPanelManager::SetInitStageProgress(LPCWSTR name, double fraction) {
    if (!(fraction >= 0.0 && fraction <= 1.0) || !IsRunningStage(name))
        return;
    InitStage* stage = LookupStage(name);
    if (!stage)
        return;
    stage->nState = 2;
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
    stage->nState = 3;
    stage->nCurrentPercent = stage->nEndPercent;
    ReportInitProgress(stage->nEndPercent, stage->szText);
    m_nStagePhase = 3;
}

HRESULT CMainPanel::CPanelManager::SetProgressCallback(ReelforgeProgressCallback fn, void* context) {
    m_pfnProgress = fn;
    m_pProgressContext = context;
    return S_OK;
}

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
    void* value = nullptr;
    if (!name || !g_mapPanels.Lookup(name, value))
        return nullptr;
    return static_cast<PanelRecord*>(value);
}

InitStage* CMainPanel::CPanelManager::LookupStage(LPCWSTR name) const {
    void* value = nullptr;
    if (!name || !m_mapStages.Lookup(name, value))
        return nullptr;
    return static_cast<InitStage*>(value);
}

BOOL CMainPanel::CPanelManager::IsRunningStage(LPCWSTR name) const {
    return name && !m_strCurrentStage.IsEmpty() && m_strCurrentStage == name;
}

void CMainPanel::CPanelManager::PostToPanel(LPCWSTR name, UINT msg, WPARAM wParam, LPARAM lParam) const {
    if (const HWND wnd = GetPanelWnd(name))
        ::PostMessageW(wnd, msg, wParam, lParam);
}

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
        const HWND wnd = GetPanelWnd(name);
        if (!wnd || wnd == sender)
            continue;
        if (send)
            ::SendMessageW(wnd, msg, wParam, lParam);
        else
            ::PostMessageW(wnd, msg, wParam, lParam);
    }
    if (send && result)
        *result = 0;
}

void CMainPanel::CPanelManager::ReportInitProgress(int percent, LPCWSTR text) {
    if (percent < 0 || percent > 100 || !text) {
        m_nLastPercent = 0;
        m_strLastText.Empty();
        return;
    }
    m_nLastPercent = percent;
    m_strLastText = text;

    if (percent == 0) {
        g_nClockMark = static_cast<int32_t>(g_progressClock.Now());
        g_strLastPassedText = text;
    } else if (percent == 100) {
        g_nClockMark = static_cast<int32_t>(g_progressClock.Now());
        g_strLastPassedText.Empty();
    } else if (g_strLastPassedText != text) {
        g_strLastPassedText = text;
    } else {
        // A repeat of the same text passes at most once a second; a clock that went backwards
        // counts as no time passed.
        const int32_t now = static_cast<int32_t>(g_progressClock.Now());
        const int32_t elapsedSeconds =
            static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(g_nClockMark)) / 1000;
        if (elapsedSeconds < 1)
            return;
        g_nClockMark = now;
    }

    if (m_pfnProgress)
        m_pfnProgress(m_pProgressContext, static_cast<UINT>(percent), text);
}
