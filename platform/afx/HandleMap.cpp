/*
 * Finds the object for a handle in one of two tables: permanent objects registered by their
 * owners, and temporary wrappers made on demand and tagged with the creating thread. One critical
 * section per map guards both tables. Temporaries are freed per thread once its lock count is
 * zero, or for all threads at once with thread id 0.
 */
#include "HandleMap.h"

namespace afx_detail {
namespace {

// Counts nested AfxLockTempMaps calls; it holds back the idle cleanup of this thread only.
thread_local int t_tempMapLocks = 0;

class Lock {
public:
    explicit Lock(CRITICAL_SECTION& cs) noexcept : m_cs(cs) { ::EnterCriticalSection(&m_cs); }
    ~Lock() { ::LeaveCriticalSection(&m_cs); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CRITICAL_SECTION& m_cs;
};

}  // namespace

CHandleMap::CHandleMap(MakeTemporary make, ForgetHandle forget) noexcept : m_make(make), m_forget(forget) {
    ::InitializeCriticalSection(&m_lock);
}

CHandleMap::~CHandleMap() {
    // Needs m_lock, so it runs before the critical section is deleted.
    DeleteTemporaries(0);
    ::DeleteCriticalSection(&m_lock);
}

CObject* CHandleMap::FromHandle(void* handle, MakeTemporary make) {
    if (!handle) return nullptr;
    Lock lock(m_lock);
    const auto p = m_permanent.find(handle);
    if (p != m_permanent.end()) return p->second;
    const auto t = m_temporary.find(handle);
    if (t != m_temporary.end()) return t->second.object;
    // Made under the lock, so two threads cannot create two wrappers for one handle. An existing
    // wrapper is returned whatever make says.
    CObject* wrapper = (make ? make : m_make)(handle);
    m_temporary.emplace(handle, Temporary{wrapper, ::GetCurrentThreadId()});
    return wrapper;
}

CObject* CHandleMap::LookupPermanent(void* handle) const {
    if (!handle) return nullptr;
    Lock lock(m_lock);
    const auto p = m_permanent.find(handle);
    return p == m_permanent.end() ? nullptr : p->second;
}

void CHandleMap::SetPermanent(void* handle, CObject* object) {
    Lock lock(m_lock);
    m_permanent[handle] = object;
}

void CHandleMap::RemovePermanent(void* handle, CObject* object) {
    Lock lock(m_lock);
    const auto p = m_permanent.find(handle);
    // If a newer object has taken over the handle, removing the older one must leave that entry
    // alone.
    if (p != m_permanent.end() && p->second == object) m_permanent.erase(p);
}

void CHandleMap::DeleteTemporaries(DWORD threadId) {
    // Entries are moved here under the lock and deleted after it is released, so destructors run
    // without holding the map.
    std::unordered_map<void*, Temporary> doomed;
    {
        Lock lock(m_lock);
        for (auto it = m_temporary.begin(); it != m_temporary.end();) {
            if (threadId == 0 || it->second.thread == threadId) {
                doomed.insert(*it);
                it = m_temporary.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& entry : doomed) {
        // Has to precede the delete: a wrapper that still held its handle would free it in its
        // destructor, as CGdiObject does.
        m_forget(entry.second.object);
        delete entry.second.object;
    }
}

// Window wrappers are left alone here, unlike in DeleteAllTemporaries.
void DeleteTempGdiMapsIfIdle() {
    if (t_tempMapLocks != 0) return;
    const DWORD thread = ::GetCurrentThreadId();
    DcMap().DeleteTemporaries(thread);
    GdiMap().DeleteTemporaries(thread);
    MenuMap().DeleteTemporaries(thread);
    ImageListMap().DeleteTemporaries(thread);
}

// Takes the wrappers of every thread, so no thread may still be using one.
void DeleteAllTemporaries() {
    WindowMap().DeleteTemporaries(0);
    DcMap().DeleteTemporaries(0);
    GdiMap().DeleteTemporaries(0);
    MenuMap().DeleteTemporaries(0);
    ImageListMap().DeleteTemporaries(0);
}

}  // namespace afx_detail

void AFXAPI AfxLockTempMaps() { ++afx_detail::t_tempMapLocks; }

BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps) {
    // After two locks the first unlock goes from 2 to 1 and returns FALSE; the second reaches 0
    // and may clean up. An extra unlock leaves the count at 0.
    if (afx_detail::t_tempMapLocks > 0) --afx_detail::t_tempMapLocks;
    if (afx_detail::t_tempMapLocks != 0 || !bDeleteTemps) return FALSE;
    afx_detail::DeleteTempGdiMapsIfIdle();
    return TRUE;
}
