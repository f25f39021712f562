// CSingleLock: holds one sync object for a scope; the destructor unlocks what it holds.
#pragma once

#include "SyncObject.h"

class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock(DWORD dwTimeout = INFINITE);
    // TRUE when nothing is held afterwards.
    BOOL Unlock();
    BOOL IsLocked() const noexcept { return m_bAcquired; }

private:
    CSyncObject* m_pObject;
    BOOL m_bAcquired;
};
