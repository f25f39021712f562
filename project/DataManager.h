// DataManager: owner of the project object Cinebay and keeper of the module's settings record
// inside the engine's project. Created by the main panel with the host's authoring engine and
// deleted by it; UI thread only.
#pragma once

#include <afx.h>
#include <windows.h>

#include "platform/base/Unique.h"
#include "project/EngineInterfaces.h"

#include <memory>

class Cinebay;
class ProjectEvents;

class DataManager {
public:
    // engine may be null (Cinebay then answers every engine request with E_POINTER). events
    // receives the model's reports (null: they go nowhere) and must outlive this object.
    explicit DataManager(IOXUEngine* engine, ProjectEvents* events = nullptr);
    virtual ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    Cinebay* GetCinebay() const { return m_pCinebay.get(); }

    // Each operation below asks Cinebay for the engine and the store; without Cinebay or either
    // interface it ends at once with FALSE (E_NOINTERFACE for OpenProjectFileEx). A failing
    // engine call ends it with FALSE too, leaving the steps already done in place.

    // Opens a host project file as the engine's project (main panel message 6624). A project in
    // the old layout is only noted (0): its record is merged by the next CommitProjectSetting and
    // DiscSettings keeps its values meanwhile. Otherwise the stored record is applied (a project
    // without one gets a default record) and the profile re-applied.
    BOOL OpenProjectFile(LPCWSTR path);
    // Loads a file into the open project (message 6625): mode 2 loads it as titles, keeping its
    // menu when keepMenu is non-zero; any other mode imports it as media. The engine's HRESULT;
    // E_INVALIDARG for a refused path (none, or a settings file), E_NOINTERFACE without the
    // engine's title list, media list or store.
    HRESULT OpenProjectFileEx(LPCWSTR path, int mode, int keepMenu);
    // Takes the project's record into the module: a pending old record is merged and written, else
    // the stored record is read (a default one is written, and the first title's aspect adopted
    // later, when there is none); then it is applied to DiscSettings.
    BOOL CommitProjectSetting();
    // Writes the current DiscSettings as the project's record; its bytes from 92 on are zero.
    BOOL WriteProjectSetting();
    // Writes a default record (the current DiscSettings and the kept content kind) and tells the
    // store so.
    BOOL ResetProjectSetting();
    // IOXUProjectStore::Flush with 0; FALSE without Cinebay, without the store or when it fails.
    BOOL FlushProjectStore();

    // Old record into the current layout; E_INVALIDARG when either record is missing.
    HRESULT MergeOldProjectSetting(const ProjectDiscSettingV1* oldRecord, ProjectDiscSetting* newRecord);
    // Keeps the record's content kind, normalised, and applies the record to DiscSettings.
    HRESULT NormalizeContentKind(const ProjectDiscSetting* record);
    // A zeroed record with the kept content kind and the current DiscSettings; E_FAIL when
    // DiscSettings cannot fill it.
    HRESULT BuildDefaultProjectSetting(ProjectDiscSetting* record);
    // The options "IncludeMenu" and "AutoMenuTimeout" from the engine's menu state. Always S_OK.
    HRESULT SyncMenuStateFromEngine();

    // The content kind of the last normalised record; empty until one was read.
    LPCWSTR GetContentKind() const { return m_strContentKind; }

private:
    // Cinebay's engine and store, or FALSE without either.
    BOOL QueryStore(rf::ComPtr<IOXUEngine>* engine, rf::ComPtr<IOXUProjectStore>* store) const;

    ProjectDiscSetting m_currentSetting;       // the record last built, merged or read
    ProjectDiscSettingV1 m_pendingSetting;     // an old-layout record waiting for the next commit
    BOOL m_bSettingPending;
    CString m_strContentKind;                  // the project's last normalised content kind
    // Last, so it goes first: Cinebay's teardown flushes the store through this object, whose
    // other members must still stand then.
    std::unique_ptr<Cinebay> m_pCinebay;
};
