// CSyncObject: the base of the lock classes; a kernel object waited on by Lock.
#pragma once

#include "Object.h"

class CSyncObject : public CObject {
    DECLARE_DYNAMIC(CSyncObject)
public:
    explicit CSyncObject(LPCWSTR pstrName);
    // Closes m_hObject.
    ~CSyncObject() override;

    // TRUE once the object is signalled (or abandoned) within dwTimeout milliseconds.
    virtual BOOL Lock(DWORD dwTimeout = INFINITE);
    virtual BOOL Unlock() = 0;

    operator HANDLE() const noexcept { return m_hObject; }

    HANDLE m_hObject;
};
