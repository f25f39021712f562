#include "skin/DBufferDC.h"

CDBufferDC::CDBufferDC(CDC* target, const RECT* rect) : m_target(target) {
    if (rect)
        m_rect = *rect;
    else
        m_target->GetClipBox(&m_rect);
    CreateCompatibleDC(m_target);
    // The bitmap is sized in device pixels, whatever the target's mapping.
    m_target->LPtoDP(&m_rect);
    m_bitmap.CreateCompatibleBitmap(m_target, m_rect.Width(), m_rect.Height());
    m_previousBitmap = SelectObject(&m_bitmap);
    SetBkMode(TRANSPARENT);
    SetMapMode(m_target->GetMapMode());
    SetWindowExt(m_target->GetWindowExt());
    SetViewportExt(m_target->GetViewportExt());
    m_target->DPtoLP(&m_rect);
    // The rectangle's corner is the bitmap's origin, so the handler keeps the target's coordinates.
    SetWindowOrg(m_rect.left, m_rect.top);
}

CDBufferDC::~CDBufferDC() {
    m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                     SRCCOPY);
    SelectObject(m_previousBitmap);
    m_bitmap.DeleteObject();
    DeleteDC();
}
