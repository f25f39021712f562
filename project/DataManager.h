// DataManager: owner of the project object Cinebay and keeper of the module's settings record
// inside the engine's project. Created by the main panel with the host's authoring engine and
// deleted by it; UI thread only.
#pragma once

#include <afx.h>
#include <windows.h>

#include "project/EngineInterfaces.h"

class Cinebay;

class DataManager {
public:
    // engine may be null (Cinebay then answers every engine request with E_POINTER).
    explicit DataManager(IOXUEngine* engine);
    virtual ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    Cinebay* GetCinebay() const { return m_pCinebay; }

    // IOXUProjectStore::Flush with 0; FALSE without Cinebay, without the store or when it fails.
    BOOL FlushProjectStore();

private:
    Cinebay* m_pCinebay;                       // owned
    ProjectDiscSetting m_currentSetting;       // the record last built, merged or read
    ProjectDiscSettingV1 m_pendingSetting;     // an old-layout record waiting for the next commit
    BOOL m_bSettingPending;
    CString m_strContentKind;                  // the project's last normalised content kind
};
