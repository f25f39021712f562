/*
 * Supplies the parts of event dispatch that need no templates: finding the map entry for an event,
 * and reading text or numbers out of its VARIANT arguments. The argument wrappers in the header
 * call the two readers while a handler's parameters are being built. Both readers fall back to an
 * empty or zero value.
 */
#include "EventSinkMap.h"

namespace afx_detail {

LPCWSTR EventArgString(const VARIANT* v) {
    v = EventArgValue(v);
    if (!v) return L"";
    if (v->vt == VT_BSTR) return v->bstrVal ? v->bstrVal : L"";
    if (v->vt == (VT_BSTR | VT_BYREF) && v->pbstrVal && *v->pbstrVal) return *v->pbstrVal;
    return L"";
}

DWORD EventArgNumber(const VARIANT* v) {
    v = EventArgValue(v);
    if (!v) return 0;
    const bool byRef = (v->vt & VT_BYREF) != 0;
    // The VARIANT's pointers share one union, so this single test covers each by-reference case
    // below.
    if (byRef && !v->byref) return 0;
    switch (v->vt & ~VT_BYREF) {
    // Widening through LONG keeps the sign: -1 becomes 0xFFFFFFFF, which a long parameter reads as
    // -1 again.
    case VT_I1: return static_cast<DWORD>(static_cast<LONG>(byRef ? *v->pcVal : v->cVal));
    case VT_UI1: return byRef ? *v->pbVal : v->bVal;
    case VT_I2: return static_cast<DWORD>(static_cast<LONG>(byRef ? *v->piVal : v->iVal));
    case VT_UI2: return byRef ? *v->puiVal : v->uiVal;
    case VT_BOOL: return (byRef ? *v->pboolVal : v->boolVal) != VARIANT_FALSE ? 1 : 0;
    case VT_I4:
    case VT_ERROR: return static_cast<DWORD>(byRef ? *v->plVal : v->lVal);
    case VT_UI4: return byRef ? *v->pulVal : v->ulVal;
    case VT_INT: return static_cast<DWORD>(byRef ? *v->pintVal : v->intVal);
    case VT_UINT: return byRef ? *v->puintVal : v->uintVal;
    // Only the low 32 bits survive: 0x100000002 arrives as 2.
    case VT_I8: return static_cast<DWORD>(byRef ? *v->pllVal : v->llVal);
    case VT_UI8: return static_cast<DWORD>(byRef ? *v->pullVal : v->ullVal);
    default: return 0;
    }
}

const AFX_EVENTSINKMAP_ENTRY* FindEventSinkEntry(const AFX_EVENTSINKMAP* pMap, UINT nCtrlID, DISPID dispid) {
    for (; pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        // A null pfnInvoke ends the table, so an entry may use id 0 or dispatch id 0.
        for (const AFX_EVENTSINKMAP_ENTRY* entry = pMap->lpEntries; entry && entry->pfnInvoke; ++entry)
            if (entry->nCtrlID == nCtrlID && entry->dispid == dispid) return entry;
    }
    return nullptr;
}

}  // namespace afx_detail
