// CDC: a device context. An attached DC is deleted with the object (CPaintDC and CClientDC end
// or release theirs instead); FromHandle gives the attached object or a temporary wrapper that
// never deletes its DC. The drawing members come with the GDI wrappers.
#pragma once

#include "Object.h"

class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    CDC() noexcept : m_hDC(NULL) {}
    // Deletes the DC it still holds.
    ~CDC() override;

    operator HDC() const noexcept { return m_hDC; }
    // NULL when called on a NULL pointer.
    HDC GetSafeHdc() const;
    static CDC* PASCAL FromHandle(HDC hDC);

    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL DeleteDC();

    HDC m_hDC;
};
