// CMainPanel: the module's root window, which owns the project objects and the three panels that
// fill it. The pages meet only in its nested panel manager (PanelManager.h).
#pragma once

#include <windows.h>

class CMainPanel {
public:
    class CPanelManager;
};

// The process-wide panel manager lives with the COM object: its constructor calls
// CreatePanelManager (only when none exists) and its destructor DestroyPanelManager.
void CreatePanelManager();
void DestroyPanelManager();

// Progress inside the running start-up stage; ignored while no stage runs (after start-up, or
// when no manager exists), so pages may report unconditionally.
void ReportStageProgress(LPCWSTR stage, double fraction);
