#include "panels/import/MediaObjWrapper.h"

HRESULT MediaObjWrapper::GetProperty(UINT property, DWORD* value) const {
    if (!m_media || !value) return E_FAIL;
    return m_media->GetProperty(property, value);
}
