// One picture of a skinned control: a GDI+ bitmap read from a PNG (or any file GDI+ decodes) at
// most once. GDI+ must be running while the image is loaded, drawn and destroyed (the host starts
// it before the module draws and stops it after the module's windows are gone).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

class CStripImage {
public:
    CStripImage() = default;
    CStripImage(const CStripImage&) = delete;
    CStripImage& operator=(const CStripImage&) = delete;

    // The first call reads the file, with embedded colour management off; every later call does
    // nothing, whatever it names. A missing or undecodable file leaves an empty image (0 x 0) that
    // no later call replaces.
    void Load(LPCWSTR path);
    // A load was made, whether or not it gave a picture.
    bool IsLoaded() const { return m_bitmap != nullptr; }
    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }

    // Draws the source rectangle (pixels) into the destination rectangle of dc, scaled to it.
    // Nothing for an empty image or an empty rectangle. The source's edges are mirrored rather
    // than blended with what lies beside it, so a frame of a strip never bleeds into the next.
    void Draw(HDC dc, int x, int y, int cx, int cy, int srcX, int srcY, int srcW, int srcH) const;

private:
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    UINT m_width = 0;
    UINT m_height = 0;
};
