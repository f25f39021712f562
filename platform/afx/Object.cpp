/*
 * Implements the walk along the chained class records that type tests and downcasts rest on, and
 * creation through a record's factory pointer.
 */
#include "Object.h"

CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, NULL, NULL};

CObject* CRuntimeClass::CreateObject() const {
    if (!m_pfnCreateObject) {
        TRACE(L"CreateObject: %hs is not DECLARE_DYNCREATE\n", m_lpszClassName);
        return NULL;
    }
    return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    // The walk starts at this record, so a class counts as derived from itself; CObject's NULL
    // base ends it.
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass) {
        if (p == pBaseClass) return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return &CObject::classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
    return pObject && pObject->IsKindOf(pClass) ? pObject : NULL;
}
