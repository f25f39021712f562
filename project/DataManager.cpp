/*
 * Moves the project's settings record between the engine's store and Cinebay's DiscSettings.
 * Records come in through OpenProjectFile or CommitProjectSetting and are applied by
 * NormalizeContentKind; they go out through FillProjectSetting and WriteDiscSetting. An old-layout
 * record takes a detour: opening parks it in m_pendingSetting, and the next commit merges it into
 * m_currentSetting. Once a record is applied, SyncMenuStateFromEngine brings the menu options in
 * line with the engine. Interfaces are fetched anew for each operation, so no engine pointer is
 * kept here.
 */
#include "project/DataManager.h"

#include "core/OptionValues.h"
#include "platform/base/Result.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"
#include "project/ProjectDiscSetting.h"

#include <new>

namespace {

// Success takes both a succeeded HRESULT and a non-null pointer, so callers use the interface
// without a further test. A null bay ends it before any call.
template <class I> bool Query(Cinebay* bay, rf::ComPtr<I>* out) {
    return bay && SUCCEEDED(bay->QueryEngine(out)) && *out;
}

// The disc types whose menu switch follows the engine's flag word.
bool FollowsMenuFlag(LONG discType) {
    switch (discType) {
    case DISC_VCD: case DISC_DVD: case DISC_SVCD: case DISC_DVD_PLUS_VR: case DISC_HDDVD: case DISC_BDMV:
    case DISC_AVCHD:
        return true;
    // DVD-VR, DivX, BDAV, AVCREC, MiniDVD and none land here, as does an unknown number: for them
    // the sync leaves IncludeMenu as it stands.
    default:
        return false;
    }
}

// Bit 0 of the engine's flag word, with inverted sense: set means no menu. A word of 5 turns
// IncludeMenu off, a word of 4 turns it on.
constexpr ULONGLONG kNoMenuFlag = 1;

}  // namespace

DataManager::DataManager(IOXUEngine* engine, ProjectEvents* events) : m_bSettingPending(FALSE) {
    rf::ZeroRecord(&m_currentSetting);
    rf::ZeroRecord(&m_pendingSetting);
    // Created after the records and the pending flag are set, because Cinebay receives this object
    // while it is still being constructed. A failed allocation leaves the pointer null, which
    // Query answers with false.
    m_pCinebay.reset(new (std::nothrow) Cinebay(this, engine, events));
}

DataManager::~DataManager() {
    rf::ZeroRecord(&m_currentSetting);
    rf::ZeroRecord(&m_pendingSetting);
    // Cinebay goes with the members, first of them (see the header), while its pointer still
    // names it: its teardown flushes the store through this object.
}

// Both interfaces are required even where an operation uses only the store. The engine is asked
// first, and a failure there skips the store.
BOOL DataManager::QueryStore(rf::ComPtr<IOXUEngine>* engine, rf::ComPtr<IOXUProjectStore>* store) const {
    return Query(m_pCinebay.get(), engine) && Query(m_pCinebay.get(), store);
}

BOOL DataManager::OpenProjectFile(LPCWSTR path) {
    if (IsRefusedProjectPath(path))
        return FALSE;
    rf::ComPtr<IOXUEngine> engine;
    rf::ComPtr<IOXUProjectStore> store;
    if (!QueryStore(&engine, &store) || FAILED(store->OpenProject(path)))
        return FALSE;

    // A pending old record belongs to the project it came from: the new project drops it, so the
    // next commit cannot write a blank merge over the new project's own record.
    rf::ZeroRecord(&m_pendingSetting);
    m_bSettingPending = FALSE;
    // Success is what identifies an old-layout project. The project is open by then, so the FALSE
    // below does not mean that opening failed.
    if (SUCCEEDED(store->GetOldDiscSetting(&m_pendingSetting))) {
        m_bSettingPending = TRUE;
        return FALSE;
    }
    rf::ZeroRecord(&m_pendingSetting);

    ProjectDiscSetting stored;
    bool hasRecord = false;
    // Read into a local: when a record is found, m_currentSetting keeps its content until a commit
    // reads the store again.
    const HRESULT hr = ReadStoredDiscSetting(store.get(), &stored, &hasRecord);
    if (FAILED(hr) || !hasRecord) {
        ResetProjectSetting();
        return SUCCEEDED(hr);
    }
    if (FAILED(NormalizeContentKind(&stored)))
        return FALSE;
    SyncMenuStateFromEngine();
    m_pCinebay->ApplyProfile(true);
    return TRUE;
}

HRESULT DataManager::OpenProjectFileEx(LPCWSTR path, int mode, int keepMenu) {
    // A refusal is a failure to the caller, never the S_OK that 0 would read as.
    if (IsRefusedProjectPath(path))
        return E_INVALIDARG;
    rf::ComPtr<IOXUEngine> engine;
    rf::ComPtr<IOXUProjectStore> store;
    rf::ComPtr<IOXUTitleList> titles;
    rf::ComPtr<IOXUMediaList> media;
    // All four interfaces are demanded whatever the mode, so a missing media list also stops a
    // title load.
    if (!QueryStore(&engine, &store) || !Query(m_pCinebay.get(), &titles) || !Query(m_pCinebay.get(), &media))
        return E_NOINTERFACE;
    if (mode == 2) {
        LONG option = 1;
        return titles->LoadFileAsTitles(path, &option, 0, keepMenu);
    }
    return media->ImportFile(path, 0, 2);
}

BOOL DataManager::CommitProjectSetting() {
    rf::ComPtr<IOXUEngine> engine;
    rf::ComPtr<IOXUProjectStore> store;
    if (!QueryStore(&engine, &store))
        return FALSE;
    if (m_bSettingPending) {
        MergeOldProjectSetting(&m_pendingSetting, &m_currentSetting);
        m_bSettingPending = FALSE;
        rf::ZeroRecord(&m_pendingSetting);
        if (FAILED(store->WriteDiscSetting(-1, &m_currentSetting, kProjectDiscSettingSize)))
            return FALSE;
    } else {
        bool hasRecord = false;
        const HRESULT hr = ReadStoredDiscSetting(store.get(), &m_currentSetting, &hasRecord);
        if (FAILED(hr) || !hasRecord) {
            if (FAILED(BuildDefaultProjectSetting(&m_currentSetting)) ||
                FAILED(store->WriteDiscSetting(-1, &m_currentSetting, kProjectDiscSettingSize)))
                return FALSE;
            // Reached only after the default record was built and written; a merged or stored
            // record leaves this flag alone.
            m_pCinebay->m_bAdoptFirstTitleAspect = TRUE;
        }
    }
    if (FAILED(NormalizeContentKind(&m_currentSetting)))
        return FALSE;
    SyncMenuStateFromEngine();
    return TRUE;
}

BOOL DataManager::WriteProjectSetting() {
    rf::ComPtr<IOXUProjectStore> store;
    if (!Query(m_pCinebay.get(), &store))
        return FALSE;
    // Unlike BuildDefaultProjectSetting, no content kind is copied in, so whatever Cinebay does
    // not fill goes to the store as zeros.
    rf::ZeroRecord(&m_currentSetting);
    if (FAILED(m_pCinebay->FillProjectSetting(&m_currentSetting)))
        return FALSE;
    return SUCCEEDED(store->WriteDiscSetting(-1, &m_currentSetting, kProjectDiscSettingSize));
}

BOOL DataManager::ResetProjectSetting() {
    rf::ComPtr<IOXUEngine> engine;
    rf::ComPtr<IOXUProjectStore> store;
    if (!QueryStore(&engine, &store))
        return FALSE;
    // The chain stops at the first failure, so the store is told of a default record only after
    // that record was written.
    return SUCCEEDED(BuildDefaultProjectSetting(&m_currentSetting)) &&
           SUCCEEDED(store->WriteDiscSetting(-1, &m_currentSetting, kProjectDiscSettingSize)) &&
           SUCCEEDED(store->NotifyDefaultSetting());
}

BOOL DataManager::FlushProjectStore() {
    rf::ComPtr<IOXUEngine> engine;
    rf::ComPtr<IOXUProjectStore> store;
    if (!QueryStore(&engine, &store))
        return FALSE;
    return SUCCEEDED(store->Flush(0));
}

HRESULT DataManager::MergeOldProjectSetting(const ProjectDiscSettingV1* oldRecord, ProjectDiscSetting* newRecord) {
    // A missing old record has nothing to move: refused like a missing target.
    if (!newRecord || !oldRecord)
        return E_INVALIDARG;
    MergeOldDiscSetting(*oldRecord, newRecord);
    return S_OK;
}

HRESULT DataManager::NormalizeContentKind(const ProjectDiscSetting* record) {
    if (!record)
        return E_POINTER;
    if (!m_pCinebay)
        return E_POINTER;
    WCHAR kind[MAX_PATH];
    // wcsnlen stops at MAX_PATH characters, so a stored text without a terminator is not read past
    // its field.
    rf::CopyBoundedN(kind, MAX_PATH, record->wszContentKind, wcsnlen(record->wszContentKind, MAX_PATH));
    try {
        m_strContentKind = NormalizeContentKindText(kind);
    } catch (CException* e) {
        // MFC throws its exceptions as pointers, and the handler must release them with Delete.
        // The throw becomes an HRESULT here, so it does not reach the callers, which test results
        // only.
        e->Delete();
        return E_OUTOFMEMORY;
    }
    // The content kind is already replaced at this point and stays so even when applying the
    // record fails.
    const HRESULT hr = m_pCinebay->ApplyProjectSetting(record);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT DataManager::BuildDefaultProjectSetting(ProjectDiscSetting* record) {
    if (!record)
        return E_POINTER;
    // The wipe comes before the Cinebay test, so on E_FAIL the caller's previous record is gone.
    rf::ZeroRecord(record);
    rf::CopyBounded(record->wszContentKind, MAX_PATH, m_strContentKind);
    if (!m_pCinebay || FAILED(m_pCinebay->FillProjectSetting(record)))
        return E_FAIL;
    return S_OK;
}

HRESULT DataManager::SyncMenuStateFromEngine() {
    rf::ComPtr<IOXUEngine> engine;
    rf::ComPtr<IOXUMenuAuthoring> menus;
    if (!Query(m_pCinebay.get(), &engine) || !Query(m_pCinebay.get(), &menus))
        return S_OK;
    const LONG discType = engine->GetDiscType();
    const ULONGLONG flags = menus->GetMenuFlags();
    if (FollowsMenuFlag(discType)) {
        const BOOL includeMenu = (flags & kNoMenuFlag) ? FALSE : TRUE;
        g_regIncludeMenu.Set(&includeMenu);
        // DVD+VR only has its flag read, never written. For the other types a failed write ends
        // the sync before the timeout option is touched.
        if (!includeMenu && discType != DISC_DVD_PLUS_VR && FAILED(menus->SetMenuFlags(flags | kNoMenuFlag)))
            return S_OK;
    }
    LONG enabled = 0;
    LONG value = 0;
    // On failure the option keeps its earlier value rather than taking the zero from the
    // initialised locals.
    if (SUCCEEDED(menus->GetAutoMenuTimeout(&enabled, &value))) {
        const BOOL timeout = enabled;
        g_regAutoMenuTimeout.Set(&timeout);
    }
    return S_OK;
}
