#include "project/DataManager.h"

#include "project/Cinebay.h"

#include <new>

DataManager::DataManager(IOXUEngine* engine) : m_pCinebay(nullptr), m_bSettingPending(FALSE) {
    m_pCinebay = new (std::nothrow) Cinebay(this, engine);
    rf::ZeroRecord(&m_currentSetting);
    rf::ZeroRecord(&m_pendingSetting);
    m_bSettingPending = FALSE;
}

DataManager::~DataManager() {
    rf::ZeroRecord(&m_currentSetting);
    rf::ZeroRecord(&m_pendingSetting);
    // Cinebay's teardown flushes the store through this object, so it goes while all of this
    // object still stands and m_pCinebay still names it.
    delete m_pCinebay;
    m_pCinebay = nullptr;
}

BOOL DataManager::FlushProjectStore() {
    if (!m_pCinebay)
        return FALSE;
    rf::ComPtr<IOXUEngine> engine;
    rf::ComPtr<IOXUProjectStore> store;
    if (FAILED(m_pCinebay->QueryEngine(&engine)) || !engine)
        return FALSE;
    if (FAILED(m_pCinebay->QueryEngine(&store)) || !store)
        return FALSE;
    return SUCCEEDED(store->Flush(0));
}
