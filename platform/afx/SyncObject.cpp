/*
 * Waits on a kernel handle that starts out NULL and closes it on destruction.
 */
#include "SyncObject.h"

IMPLEMENT_DYNAMIC(CSyncObject, CObject)

CSyncObject::CSyncObject(LPCWSTR pstrName) : m_hObject(NULL) { (void)pstrName; }

CSyncObject::~CSyncObject() {
    if (m_hObject) ::CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD dwTimeout) {
    const DWORD r = ::WaitForSingleObject(m_hObject, dwTimeout);
    // Abandoned counts as success because the wait still hands a mutex to the caller.
    return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}
