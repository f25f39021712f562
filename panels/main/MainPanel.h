// CMainPanel: the module's root window, which owns the project objects and the three panels that
// fill it. The pages meet only in its nested panel manager (PanelManager.h).
#pragma once

#include "project/ProjectEvents.h"
#include "skin/FormWnd.h"

#include <array>
#include <memory>

class CAuthorPanel;
class CDisplayPanel;
class CDiscBurnPanel;
class Cinebay;
class DataManager;
struct IUnknown;

// Window ids of the main panel and its three panels.
enum : UINT {
    kMainPanelId = 16732,
    kAuthorPanelId = 16733,
    kDisplayPanelId = 16734,
    kDiscBurnPanelId = 16735,
};

// The main panel is the model's receiver of events: it hands them to the panel manager and shows
// the model's message boxes.
class CMainPanel : public CFormWnd, public ProjectEvents {
    DECLARE_DYNAMIC(CMainPanel)
public:
    class CPanelManager;

    // The first eight arguments build the CFormWnd; engine goes on to DataManager.
    CMainPanel(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
               CWnd* pParent, UINT nID, const RECT* pViewRect, LPCWSTR lpszWindowName, IUnknown* engine);
    ~CMainPanel() override;

    void LoadPanels() override;
    void UnloadPanels() override;

    // The display page takes or gives back the host's render bar; nothing without it.
    void AttachDisplayHost();
    void DetachDisplayHost();

    Cinebay* GetCinebay() const { return m_pCinebay; }
    CAuthorPanel* GetAuthorPanel() const { return m_pAuthorPanel.get(); }
    CDisplayPanel* GetDisplayPanel() const { return m_pDisplayPanel.get(); }
    CDiscBurnPanel* GetDiscBurnPanel() const { return m_pDiscBurnPanel.get(); }
    DataManager* GetDataManager() const { return m_pDataManager.get(); }
    BOOL ArePanelsLoaded() const { return m_nPanelsLoaded != 0; }

    // ProjectEvents
    void BeginStage(LPCWSTR stage) override;
    void ReportStage(LPCWSTR stage, double fraction) override;
    void EndStage(LPCWSTR stage) override;
    void SendModuleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PostModuleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int ShowMessage(LPCWSTR text, LPCWSTR caption, UINT type) override;

    // One panel the main layout may name: its registry name, layout file, window id and share of
    // the stage "RF_PANELREADY".
    struct PanelKind {
        LPCWSTR name;
        LPCWSTR layoutFile;
        UINT id;
        double share;
    };

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    static const PanelKind* FindPanelKind(LPCWSTR tagName);
    CWnd* CreatePanel(const PanelKind& kind, const CString& layoutPath, const CRect& rect);
    void CreatePanels();
    void DestroyPanel(LPCWSTR name);
    void ApplyMenuPreviewQuality();
    // The authoring, display and burn panels' windows, in that order (null where none exists).
    std::array<CWnd*, 3> PanelWindows() const;

    std::unique_ptr<CAuthorPanel> m_pAuthorPanel;
    std::unique_ptr<CDisplayPanel> m_pDisplayPanel;
    std::unique_ptr<CDiscBurnPanel> m_pDiscBurnPanel;
    CPanelManager* m_pPanelManager;   // the process-wide manager, not owned
    std::unique_ptr<DataManager> m_pDataManager;
    Cinebay* m_pCinebay;              // DataManager's
};

// The process-wide panel manager lives with the COM object: its constructor calls
// CreatePanelManager (only when none exists) and its destructor DestroyPanelManager.
void CreatePanelManager();
void DestroyPanelManager();

// Progress inside the running start-up stage; ignored while no stage runs (after start-up, or
// when no manager exists), so pages may report unconditionally.
void ReportStageProgress(LPCWSTR stage, double fraction);
