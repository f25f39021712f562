#include "panels/main/MainPanel.h"

#include "panels/main/PanelManager.h"

#include <new>

void CreatePanelManager() {
    if (!g_pPanelManager)
        g_pPanelManager = new (std::nothrow) CMainPanel::CPanelManager;
}

void DestroyPanelManager() {
    if (!g_pPanelManager)
        return;
    delete g_pPanelManager;
    g_pPanelManager = nullptr;
}

void ReportStageProgress(LPCWSTR stage, double fraction) {
    if (g_pPanelManager && g_pPanelManager->GetInitStagePhase() == 2)
        g_pPanelManager->SetInitStageProgress(stage, fraction);
}
