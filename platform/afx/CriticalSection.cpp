/*
 * Ties a critical section's lifetime to the object and adds a timed lock by polling.
 */
#include "CriticalSection.h"

IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)

CCriticalSection::CCriticalSection() : CSyncObject(NULL) { ::InitializeCriticalSection(&m_sect); }

CCriticalSection::~CCriticalSection() { ::DeleteCriticalSection(&m_sect); }

BOOL CCriticalSection::Lock(DWORD dwTimeout) {
    if (dwTimeout == INFINITE) return Lock();
    const ULONGLONG deadline = ::GetTickCount64() + dwTimeout;
    for (;;) {
        // Trying before checking the clock gives a timeout of 0 exactly one attempt.
        if (::TryEnterCriticalSection(&m_sect)) return TRUE;
        if (::GetTickCount64() >= deadline) return FALSE;
        ::Sleep(1);
    }
}
