#include "panels/import/MediaObjWrapper.h"

HRESULT MediaObjWrapper::GetProperty(UINT property, DWORD* value) const {
    if (!m_media || !value) return E_FAIL;
    return m_media->GetProperty(property, value);
}

namespace {

constexpr DWORD kMediaKindProperty = 3;
constexpr DWORD kMediaKind7 = 7;

}  // namespace

BOOL IsMediaObjKind7(const MediaObjWrapper* media) {
    if (!media) return FALSE;
    DWORD kind = 255;  // a question that fails leaves this, which is never 7
    media->GetProperty(kMediaKindProperty, &kind);
    return kind == kMediaKind7;
}
