#include "skin/StripImage.h"

#include "platform/skinplan/SkinImage.h"

#include <algorithm>
#include <cmath>

void CStripImage::Load(LPCWSTR path) {
    if (m_bitmap) return;
    rf::skin::ReportSkinFile(rf::skin::SkinFile::Image, path);
    m_bitmap.reset(new Gdiplus::Bitmap(path ? path : L"", FALSE));
    // A failed decode still leaves the object: it stands for "tried", so nothing loads again.
    if (m_bitmap->GetLastStatus() == Gdiplus::Ok) {
        m_width = m_bitmap->GetWidth();
        m_height = m_bitmap->GetHeight();
    }
}

void CStripImage::Draw(HDC dc, int x, int y, int cx, int cy, int srcX, int srcY, int srcW, int srcH) const {
    if (!dc || m_width == 0 || m_height == 0 || cx <= 0 || cy <= 0 || srcW <= 0 || srcH <= 0) return;
    // What lies outside the image draws nothing: clip the source to it and the destination alike.
    const int left = std::max(srcX, 0), top = std::max(srcY, 0);
    const int right = std::min(srcX + srcW, static_cast<int>(m_width));
    const int bottom = std::min(srcY + srcH, static_cast<int>(m_height));
    if (right <= left || bottom <= top) return;
    const Gdiplus::REAL sx = static_cast<Gdiplus::REAL>(cx) / srcW, sy = static_cast<Gdiplus::REAL>(cy) / srcH;
    const Gdiplus::RectF target(x + (left - srcX) * sx, y + (top - srcY) * sy, (right - left) * sx,
                                (bottom - top) * sy);

    Gdiplus::Graphics graphics(dc);
    Gdiplus::ImageAttributes attributes;
    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    const int w = right - left, h = bottom - top;
    if (cx == srcW && cy == srcH) {
        // Pixel centres on pixel centres: an unscaled draw copies the pixels as they are.
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        graphics.DrawImage(m_bitmap.get(), target, static_cast<Gdiplus::REAL>(left), static_cast<Gdiplus::REAL>(top),
                           static_cast<Gdiplus::REAL>(w), static_cast<Gdiplus::REAL>(h), Gdiplus::UnitPixel,
                           &attributes);
        return;
    }
    // Scaled, the filter reads past the source rectangle's edge into the next frame of the strip:
    // a copy of the frame alone is mirrored there instead. It is scaled at the origin of a
    // picture of its own and copied unscaled: Wine's GDI+ leaves out the first column of some
    // scaled draws away from the origin.
    std::unique_ptr<Gdiplus::Bitmap> part(m_bitmap->Clone(left, top, w, h, PixelFormat32bppPARGB));
    if (!part || part->GetLastStatus() != Gdiplus::Ok) return;
    const int tx = static_cast<int>(std::lround(target.X)), ty = static_cast<int>(std::lround(target.Y));
    const int tw = static_cast<int>(std::lround(target.X + target.Width)) - tx;
    const int th = static_cast<int>(std::lround(target.Y + target.Height)) - ty;
    if (tw <= 0 || th <= 0) return;
    Gdiplus::Bitmap scaled(tw, th, PixelFormat32bppPARGB);
    {
        Gdiplus::Graphics canvas(&scaled);
        canvas.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        canvas.DrawImage(part.get(), Gdiplus::Rect(0, 0, tw, th), 0, 0, w, h, Gdiplus::UnitPixel, &attributes);
    }
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics.DrawImage(&scaled, tx, ty, 0, 0, tw, th, Gdiplus::UnitPixel);
}
