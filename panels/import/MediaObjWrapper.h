// The import page's holder of one media object, through which its properties are asked.
#pragma once

#include "platform/base/Unique.h"

#include <objbase.h>

// What the wrapper needs of the media object it holds: numbered properties of 32 bits.
struct IMediaObjProperties : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetProperty(UINT property, DWORD* value) = 0;
};

class MediaObjWrapper {
public:
    // Holds a reference to media (null: no media object).
    explicit MediaObjWrapper(IMediaObjProperties* media = nullptr) : m_media(media) {}

    // The media object's answer for the property, written through value; E_FAIL without a
    // media object or a value pointer.
    HRESULT GetProperty(UINT property, DWORD* value) const;

private:
    rf::ComPtr<IMediaObjProperties> m_media;
};

// TRUE when the wrapped media object reports 7 for its property 3 (its media kind).
BOOL IsMediaObjKind7(const MediaObjWrapper* media);
