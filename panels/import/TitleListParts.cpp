/*
 * Turns picture files and engine bitmaps into ready-made bitmaps for the title list, and formats
 * its length texts. The bitmap makers follow one pattern: reject bad arguments, hold each new GDI
 * object in an owner so that an early return frees it, draw inside an inner block, then release
 * the result to the caller, who has to delete it. ComposeSlices and ScaleImageFrames only open the
 * file and work out the slices; DrawSlices does the drawing for both. Nothing is kept between
 * calls.
 */
#include "panels/import/TitleListParts.h"

#include "core/Paths.h"
#include "core/SafeFormat.h"
#include "platform/base/Unique.h"
#include "skin/BitmapUtils.h"
#include "skin/SkinFolder.h"
#include "skin/StripImage.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

CString GetTitleListSkinFolder(BOOL* exists) {
    const CString folder = GetPanelSkinFolder();
    if (exists) *exists = !folder.IsEmpty() && IsExistingFolder(folder);
    return folder;
}

CString FormatTitleLength(LONGLONG duration) {
    // A second is 10,000,000 units: 37,250,000,000 gives 3725 seconds, which reads 01:02:05.
    const LONGLONG seconds = duration > 0 ? duration / 10000000 : 0;
    // Whole hours may pass 99 (a bad engine value); they are printed in full.
    const int hours = static_cast<int>(std::min<LONGLONG>(seconds / 3600, INT_MAX));
    return FormatString(L"%.2d:%.2d:%.2d", hours, static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

BOOL GetPictureSize(HBITMAP picture, SIZE* size) {
    BITMAP info = {};
    // GetObject returns the number of bytes it filled in, so a handle of another kind fails the
    // comparison too. On FALSE *size is left as it was.
    if (!picture || ::GetObjectW(picture, sizeof(info), &info) != sizeof(info)) return FALSE;
    // A top-down section reports its height negative.
    const LONG height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    if (info.bmWidth <= 0 || height <= 0) return FALSE;
    size->cx = info.bmWidth;
    size->cy = height;
    return TRUE;
}

HBITMAP StretchPicture(HDC dc, HBITMAP picture, int cx, int cy) {
    SIZE source;
    if (!dc || cx <= 0 || cy <= 0 || !GetPictureSize(picture, &source)) return nullptr;
    rf::UniqueBitmap scaled(::CreateCompatibleBitmap(dc, cx, cy));
    rf::UniqueMemDC target(::CreateCompatibleDC(dc));
    rf::UniqueMemDC from(::CreateCompatibleDC(dc));
    if (!scaled || !target || !from) return nullptr;
    {
        // The block ends the selection helper's life before the bitmap is handed over: a bitmap
        // still selected into one DC cannot be selected into another.
        rf::SelectedObject intoTarget(target.get(), scaled.get());
        const RECT all = {0, 0, cx, cy};
        ::FillRect(target.get(), &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        // HALFTONE needs the brush origin set again after it, or its pattern can come out
        // misaligned. The old object goes back at the end so that the caller's picture is free for
        // other DCs.
        const HGDIOBJ old = ::SelectObject(from.get(), picture);
        if (old) {
            ::SetStretchBltMode(target.get(), HALFTONE);
            ::SetBrushOrgEx(target.get(), 0, 0, nullptr);
            ::StretchBlt(target.get(), 0, 0, cx, cy, from.get(), 0, 0, source.cx, source.cy, SRCCOPY);
            ::SelectObject(from.get(), old);
        }
    }
    return scaled.release();
}

HBITMAP ComposeImage(HDC dc, LPCWSTR path, COLORREF background, SIZE* size) {
    CStripImage image;
    image.Load(path);
    const int cx = static_cast<int>(image.Width()), cy = static_cast<int>(image.Height());
    // The result of Load is not looked at; an image without a size ends here.
    if (!dc || cx <= 0 || cy <= 0) return nullptr;
    rf::UniqueBitmap composed(::CreateCompatibleBitmap(dc, cx, cy));
    rf::UniqueMemDC memory(::CreateCompatibleDC(dc));
    if (!composed || !memory) return nullptr;
    {
        rf::SelectedObject into(memory.get(), composed.get());
        const RECT all = {0, 0, cx, cy};
        rf::UniqueGdiObject brush(::CreateSolidBrush(background));
        ::FillRect(memory.get(), &all, static_cast<HBRUSH>(brush.get()));
        image.Draw(memory.get(), 0, 0, cx, cy, 0, 0, cx, cy);
    }
    // Written only on success, so a caller that reads the size after NULL must have set it
    // beforehand.
    if (size) *size = {cx, cy};
    return composed.release();
}

namespace {

// The slices of source into a new section; see ComposeSlices.
HBITMAP DrawSlices(Gdiplus::Bitmap& source, const ImageSlice* slices, size_t count, int cx, int cy) {
    HBITMAP section = nullptr;
    void* bits = nullptr;
    // The negative height asks for a top-down section: its first row lies first in memory, as the
    // positive stride cx * 4 below expects.
    if (cx <= 0 || cy <= 0 || !CreateDIB32(cx, -cy, &section, &bits) || !section) return nullptr;
    rf::UniqueBitmap owner(section);
    const int width = static_cast<int>(source.GetWidth()), height = static_cast<int>(source.GetHeight());
    {
        // The section's own pixels, transparent to start with: GDI+ writes them premultiplied.
        Gdiplus::Bitmap target(cx, cy, cx * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits));
        Gdiplus::Graphics graphics(&target);
        // Without the half-pixel offset GDI+ samples from pixel centres, and scaled parts come out
        // shifted by half a pixel towards the top left.
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        Gdiplus::ImageAttributes attributes;
        // Each part alone, its edges mirrored: the filter never reads what lies beside it.
        attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
        for (size_t i = 0; i < count; ++i) {
            CRect from = slices[i].source;
            // Only the source is clipped, not the target. A slice 40 wide on an image of 30 keeps
            // 30 columns, and these are stretched over the whole target.
            from.IntersectRect(&from, CRect(0, 0, width, height));
            const CRect& to = slices[i].target;
            if (from.IsRectEmpty() || to.Width() <= 0 || to.Height() <= 0) continue;
            std::unique_ptr<Gdiplus::Bitmap> part(
                source.Clone(from.left, from.top, from.Width(), from.Height(), PixelFormat32bppPARGB));
            // One part that cannot be copied gives up the whole picture, and owner deletes the
            // section.
            if (!part || part->GetLastStatus() != Gdiplus::Ok) return nullptr;
            graphics.DrawImage(part.get(), Gdiplus::Rect(to.left, to.top, to.Width(), to.Height()), 0, 0, from.Width(),
                               from.Height(), Gdiplus::UnitPixel, &attributes);
        }
        // The drawing has to be in the pixels before target goes. The GDI+ bitmap only borrows
        // them; they belong to the section, which outlives it.
        graphics.Flush(Gdiplus::FlushIntentionSync);
    }
    ::GdiFlush();
    return owner.release();
}

}  // namespace

HBITMAP ComposeSlices(LPCWSTR path, const ImageSlice* slices, size_t count, int cx, int cy) {
    if (!path || !slices) return nullptr;
    Gdiplus::Bitmap source(path, FALSE);
    if (source.GetLastStatus() != Gdiplus::Ok) return nullptr;
    return DrawSlices(source, slices, count, cx, cy);
}

HBITMAP ScaleImageFrames(LPCWSTR path, int frameW, int frameH, int cx, int cy, int* frames) {
    // Cleared first, so that every failure below reports no frames.
    if (frames) *frames = 0;
    if (!path || frameW <= 0 || frameH <= 0 || cx <= 0 || cy <= 0) return nullptr;
    Gdiplus::Bitmap source(path, FALSE);
    if (source.GetLastStatus() != Gdiplus::Ok) return nullptr;
    // Columns left over at the right are ignored: an image 100 wide with frames of 30 gives 3.
    const int count = static_cast<int>(source.GetWidth()) / frameW;
    if (count <= 0) return nullptr;
    std::vector<ImageSlice> slices;
    // With frames 30 wide scaled to 20, frame 2 is read from columns 60 to 90 and lands in 40 to
    // 60.
    for (int k = 0; k < count; ++k)
        slices.push_back({{k * frameW, 0, (k + 1) * frameW, frameH}, {k * cx, 0, (k + 1) * cx, cy}});
    HBITMAP scaled = DrawSlices(source, slices.data(), slices.size(), cx * count, cy);
    if (scaled && frames) *frames = count;
    return scaled;
}
