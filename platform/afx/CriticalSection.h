// CCriticalSection: a Win32 critical section (recursive on one thread).
#pragma once

#include "SyncObject.h"

class CCriticalSection : public CSyncObject {
    DECLARE_DYNAMIC(CCriticalSection)
public:
    CCriticalSection();
    ~CCriticalSection() override;

    BOOL Lock() { ::EnterCriticalSection(&m_sect); return TRUE; }
    // Other than INFINITE, the section is tried until the time is up.
    BOOL Lock(DWORD dwTimeout) override;
    BOOL Unlock() override { ::LeaveCriticalSection(&m_sect); return TRUE; }

    operator CRITICAL_SECTION*() noexcept { return &m_sect; }

    CRITICAL_SECTION m_sect;
};
