// CMainPanel::CPanelManager: where the seven pages meet. It keeps their windows by name, routes
// the numbered module messages to the page that owns each number, arbitrates the cooperative
// panel lock, and turns the weighted start-up stages into the host's progress reports.
#pragma once

#include <afx.h>
#include <afxcoll.h>

#include "core/IReelforge.h"
#include "core/ModuleMessages.h"
#include "panels/main/MainPanel.h"

#include <ctime>
#include <map>
#include <memory>
#include <string>

// Registry names of the seven pages.
inline constexpr wchar_t kMainPanelName[]        = L"MAIN_PANEL";
inline constexpr wchar_t kDisplayPanelName[]     = L"DISPLAY_PANEL";
inline constexpr wchar_t kAuthorPanelName[]      = L"AUTHOR_PANEL";
inline constexpr wchar_t kImportPanelName[]      = L"IMPORTTITLE_PANEL";
inline constexpr wchar_t kMenuPanelName[]        = L"MENU_PANEL";
inline constexpr wchar_t kDiscSettingPanelName[] = L"DISCSETTING_PANEL";
inline constexpr wchar_t kDiscBurnPanelName[]    = L"DISCBURN_PANEL";

// One registered page, owned by the panel registry.
struct PanelRecord {
    HWND hWnd;
    int nState;   // PanelState
    RECT rect;
};

// The panel registry: page name to its record. A name is registered once; the first window stays.
class PanelRegistry {
public:
    PanelRecord* Lookup(LPCWSTR name) const;
    // The new record; null for a null name or one already registered.
    PanelRecord* Add(LPCWSTR name, const PanelRecord& record);
    void Remove(LPCWSTR name);
    void RemoveAll() { m_records.clear(); }
    BOOL IsEmpty() const { return m_records.empty(); }
    size_t GetCount() const { return m_records.size(); }

private:
    std::map<std::wstring, std::unique_ptr<PanelRecord>> m_records;
};

// One start-up stage of the manager's fixed stage table.
struct InitStage {
    int nState;   // InitStageState
    WCHAR szName[256];
    WCHAR szText[256];
    int nIndex;   // -1 in an empty record
    int nStartPercent;
    int nEndPercent;
    int nCurrentPercent;
};

// Where the start-up report reads the time for its once-a-second throttle (clock() ticks, which
// are milliseconds with this run-time). Tests replace Now to drive the throttle without sleeping.
struct ProgressClock {
    clock_t (*Now)();
};
extern ProgressClock g_progressClock;

class CMainPanel::CPanelManager {
public:
    // Lock result codes shared by LockPanel, UnlockPanel, ActivatePanel and QueryPanelState.
    enum {
        kLockRefused = 0,       // the lock is held (by another panel; for LockPanel by any)
        kLockNotRegistered = 1,
        kLockHeld = 2,          // this panel holds the lock
        kLockNothingLocked = 3,
        kLockActive = 4,        // this panel is the active panel
        kLockOtherActive = 5,
        kLockDone = 6,          // done; for QueryPanelState: neither lock holder nor active panel
    };

    enum { kMaxInitStages = 50 };

    CPanelManager();
    virtual ~CPanelManager();
    CPanelManager(const CPanelManager&) = delete;
    CPanelManager& operator=(const CPanelManager&) = delete;

    // Registry. A name registered twice keeps its first window.
    void RegisterPanel(LPCWSTR name, HWND wnd, const RECT* rect);
    void UnregisterPanel(LPCWSTR name);
    BOOL IsPanelListEmpty() const;
    void RemoveAllPanels();
    HWND GetPanelWnd(LPCWSTR name) const;

    // Panel lock: cooperative between pages on the UI thread; it never blocks or times out.
    int LockPanel(LPCWSTR name);
    int UnlockPanel(LPCWSTR name);
    int ActivatePanel(LPCWSTR name) const;
    int QueryPanelState(LPCWSTR name, int* state) const;

    // Returns the previous value. While set, module message 7025 fails with E_FAIL.
    BOOL SetBusy(BOOL busy);

    // Deliver a module message to the page or pages that own its number. result may be null;
    // it is written only where the routing rule says so.
    void RoutePostMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void RouteSendMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // Start-up stages.
    void ResetInitStages();
    void AddInitStage(LPCWSTR name, int weight, LPCWSTR text);
    void NormalizeInitStages();
    void BeginInitStage(LPCWSTR name);
    void SetInitStageProgress(LPCWSTR name, double fraction);
    void EndInitStage(LPCWSTR name);
    int GetInitStagePhase() const { return m_nStagePhase; }   // InitStagePhase

    HRESULT SetProgressCallback(ReelforgeProgressCallback fn, void* context);
    // text receives at most MAX_PATH characters with its terminator.
    HRESULT GetInitProgress(UINT* percent, LPWSTR text) const;

private:
    PanelRecord* LookupPanel(LPCWSTR name) const;
    InitStage* LookupStage(LPCWSTR name) const;
    BOOL IsRunningStage(LPCWSTR name) const;
    void PostToPanel(LPCWSTR name, UINT msg, WPARAM wParam, LPARAM lParam) const;
    void SendToPanel(LPCWSTR name, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) const;
    void Broadcast(BOOL send, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) const;
    void ReportInitProgress(int percent, LPCWSTR text);

    InitStage m_stages[kMaxInitStages];
    CString m_strCurrentStage;
    int m_nStageCount;
    int m_nTotalWeight;
    int m_nStagePhase;
    CMapStringToPtr m_mapStages;
    PanelRecord* m_pActivePanel;
    PanelRecord* m_pLockedPanel;
    ReelforgeProgressCallback m_pfnProgress;
    void* m_pProgressContext;
    int m_nLastPercent;
    CString m_strLastText;
    BOOL m_bBusy;
};

// The process-wide manager; null while none exists.
extern CMainPanel::CPanelManager* g_pPanelManager;

// The panel registry lives from load to unload, outside any manager; a manager's destructor
// empties it.
extern PanelRegistry g_panelRegistry;
