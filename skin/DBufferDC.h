// A CDC that paints off-screen. Built over a paint handler's DC, it hands the handler a memory DC
// with the target's mapping, drawn in the same logical coordinates, and copies the picture back
// in one blit when it is destroyed, so the window does not flicker. The off-screen bitmap starts
// undefined and is copied whole: the handler paints the whole rectangle.
#pragma once

#include <afxwin.h>

class CDBufferDC : public CDC {
public:
    // rect is in target's logical coordinates; without one the target's clip box is buffered.
    explicit CDBufferDC(CDC* target, const RECT* rect = nullptr);
    ~CDBufferDC() override;
    CDBufferDC(const CDBufferDC&) = delete;
    CDBufferDC& operator=(const CDBufferDC&) = delete;

private:
    CBitmap m_bitmap;
    CBitmap* m_previousBitmap = nullptr;
    CDC* m_target;
    CRect m_rect;
};
