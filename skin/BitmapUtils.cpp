#include "skin/BitmapUtils.h"

#include "skin/BitmapExtras.h"

#include "platform/skinplan/SkinImage.h"

#include "platform/base/Unique.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <new>
#include <vector>

namespace {

// Source-over with constant alpha 255 and the source's own premultiplied alpha per pixel.
const BLENDFUNCTION kPerPixelBlend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};

// 0xAARRGGBB: transparent white, the background a shrunk image is drawn over.
constexpr Gdiplus::ARGB kTransparentWhite = 0x00FFFFFF;

constexpr UINT kFrameWidth = 1920;
constexpr UINT kFrameHeight = 1080;

int BitsPerPixel(HBITMAP bitmap) {
    BITMAP info = {};
    if (!bitmap || ::GetObjectW(bitmap, sizeof(info), &info) != sizeof(info)) return 0;
    return info.bmBitsPixel;
}

HBITMAP CreateScreenBitmap(int cx, int cy) {
    rf::WindowDC screen(nullptr);
    return screen ? ::CreateCompatibleBitmap(screen.get(), cx, cy) : nullptr;
}

// On a palette device GDI+ needs the system palette to read a device-dependent bitmap.
HPALETTE CreateSystemPaletteFor(HDC target) {
    if (!(::GetDeviceCaps(target, RASTERCAPS) & RC_PALETTE)) return nullptr;
    const int entries = ::GetDeviceCaps(target, SIZEPALETTE);
    if (entries <= 0 || entries > 0xFFFF) return nullptr;
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + (entries - 1) * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
    palette->palVersion = static_cast<WORD>(::GetDeviceCaps(target, DRIVERVERSION));
    palette->palNumEntries = static_cast<WORD>(entries);
    ::GetSystemPaletteEntries(target, 0, entries, palette->palPalEntry);
    return ::CreatePalette(palette);
}

// The smallest size of the image's aspect that still covers the frame. The ratios and the
// quotient are single precision and the quotient is truncated, so sizes match what earlier
// template packs were given.
SIZE CoverFrame(UINT width, UINT height) {
    const float heightRatio = static_cast<float>(height) / static_cast<float>(kFrameHeight);
    const float widthRatio = static_cast<float>(width) / static_cast<float>(kFrameWidth);
    // The products are widened only so that a huge image cannot overflow; below 2^31 they equal
    // the 32-bit products.
    if (heightRatio > widthRatio) {
        const float product = static_cast<float>(static_cast<long long>(height) * kFrameWidth);
        return {static_cast<LONG>(kFrameWidth), static_cast<LONG>(product / static_cast<float>(width))};
    }
    const float product = static_cast<float>(static_cast<long long>(width) * kFrameHeight);
    return {static_cast<LONG>(product / static_cast<float>(height)), static_cast<LONG>(kFrameHeight)};
}

const wchar_t* MimeTypeForExtension(const CString& extension) {
    if (extension.CompareNoCase(L".jpg") == 0 || extension.CompareNoCase(L".jpeg") == 0) return L"image/jpeg";
    if (extension.CompareNoCase(L".png") == 0) return L"image/png";
    if (extension.CompareNoCase(L".bmp") == 0) return L"image/bmp";
    return nullptr;
}

// Saves into a temporary file beside path, then moves it over path: a failed save never leaves
// a truncated original, and the original is never open for reading while it is rewritten.
bool SaveReplacing(Gdiplus::Image& image, const CString& path, const CLSID& encoder) {
    const int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    const CString folder = slash >= 0 ? path.Left(slash + 1) : CString(L".");
    wchar_t temp[MAX_PATH] = {};
    if (!::GetTempFileNameW(folder, L"rf", 0, temp)) return false;
    if (image.Save(temp, &encoder, nullptr) != Gdiplus::Ok ||
        !::MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(temp);
        return false;
    }
    return true;
}

}  // namespace

HBITMAP CopyBitmapRect(HBITMAP source, int x, int y, int cx, int cy) {
    if (cx <= 0 || cy <= 0) return nullptr;
    rf::UniqueBitmap part(CreateScreenBitmap(cx, cy));
    rf::UniqueMemDC from(::CreateCompatibleDC(nullptr));
    rf::UniqueMemDC to(::CreateCompatibleDC(nullptr));
    if (!part || !from || !to) return nullptr;
    {
        rf::SelectedObject selectedSource(from.get(), source);
        rf::SelectedObject selectedPart(to.get(), part.get());
        ::BitBlt(to.get(), 0, 0, cx, cy, from.get(), x, y, SRCCOPY);
    }
    return part.release();
}

BOOL CreateDIB32(int cx, int cy, HBITMAP* section, void** bits) {
    return CreateDIB32Ex(cx, cy, section, nullptr, bits);
}

void BltBitmap(HDC target, int x, int y, int cx, int cy, HBITMAP source, int srcX, int srcY, DWORD rop) {
    rf::UniqueMemDC memory(::CreateCompatibleDC(target));
    if (!memory) return;
    rf::SelectedObject selected(memory.get(), source);
    ::BitBlt(target, x, y, cx, cy, memory.get(), srcX, srcY, rop);
}

BOOL AlphaBlendBitmap(HDC target, int x, int y, int cx, int cy, HBITMAP source, int srcX, int srcY) {
    if (BitsPerPixel(source) != 32) return FALSE;
    rf::UniqueMemDC memory(::CreateCompatibleDC(target));
    if (memory) {
        rf::SelectedObject selected(memory.get(), source);
        ::AlphaBlend(target, x, y, cx, cy, memory.get(), srcX, srcY, cx, cy, kPerPixelBlend);
    }
    return TRUE;
}

void DrawTransparentBitmap(COLORREF key, HDC target, int x, int y, int cx, int cy, HBITMAP source, int srcX,
                           int srcY) {
    rf::UniqueMemDC partDC(::CreateCompatibleDC(target));
    rf::UniqueBitmap part(CopyBitmapRect(source, srcX, srcY, cx, cy));
    if (!partDC || !part) return;
    rf::SelectedObject selectedPart(partDC.get(), part.get());

    if (source && BitsPerPixel(source) == 32) {
        ::AlphaBlend(target, x, y, cx, cy, partDC.get(), 0, 0, cx, cy, kPerPixelBlend);
        return;
    }

    // Colour to monochrome maps the DC's background colour to 1 and everything else to 0.
    ::SetBkColor(partDC.get(), key);
    rf::UniqueMemDC maskDC(::CreateCompatibleDC(target));
    rf::UniqueBitmap mask(::CreateBitmap(cx, cy, 1, 1, nullptr));
    if (!maskDC || !mask) return;
    rf::SelectedObject selectedMask(maskDC.get(), mask.get());
    ::BitBlt(maskDC.get(), 0, 0, cx, cy, partDC.get(), 0, 0, SRCCOPY);
    // Monochrome to colour takes the target's text colour for 0 and background colour for 1:
    // with the defaults the target turns black wherever the picture is not the key.
    ::BitBlt(target, x, y, cx, cy, maskDC.get(), 0, 0, SRCAND);
    // On the part 1 becomes the key colour, so "destination and not source" blackens the key.
    ::BitBlt(partDC.get(), 0, 0, cx, cy, maskDC.get(), 0, 0, 0x00220326);
    ::BitBlt(target, x, y, cx, cy, partDC.get(), 0, 0, SRCPAINT);
}

BOOL DrawBitmapScaled(HDC target, HBITMAP source, int x, int y, int cx, int cy, int srcX, int srcY, int srcW,
                      int srcH) {
    BITMAP info = {};
    if (!target || !source || ::GetObjectW(source, sizeof(info), &info) != sizeof(info)) return FALSE;
    if (srcX == 0 && srcY == 0 && srcW == 0 && srcH == 0) {
        srcW = info.bmWidth;
        srcH = std::abs(info.bmHeight);
    }
    // GDI+ scales by destination over source size: an empty side has no scale.
    if (cx <= 0 || cy <= 0 || srcW <= 0 || srcH <= 0) return FALSE;

    rf::UniqueGdiObject palette(CreateSystemPaletteFor(target));
    Gdiplus::Bitmap bitmap(source, static_cast<HPALETTE>(palette.get()));
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return FALSE;
    Gdiplus::Graphics graphics(target);
    if (graphics.GetLastStatus() != Gdiplus::Ok) return FALSE;
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    return graphics.DrawImage(&bitmap, Gdiplus::Rect(x, y, cx, cy), srcX, srcY, srcW, srcH, Gdiplus::UnitPixel,
                              nullptr, nullptr, nullptr) == Gdiplus::Ok;
}

HBITMAP CreateSolidBitmap(COLORREF colour, int cx, int cy) {
    // A 0 x 0 compatible bitmap would be a 1 x 1 monochrome one, not the size asked for.
    if (cx <= 0 || cy <= 0) return nullptr;
    rf::UniqueBitmap bitmap(CreateScreenBitmap(cx, cy));
    rf::UniqueMemDC memory(::CreateCompatibleDC(nullptr));
    rf::UniqueGdiObject brush(::CreateSolidBrush(colour));
    if (!bitmap || !memory || !brush) return nullptr;
    {
        rf::SelectedObject selected(memory.get(), bitmap.get());
        const RECT whole = {0, 0, cx, cy};
        ::FillRect(memory.get(), &whole, static_cast<HBRUSH>(brush.get()));
    }
    return bitmap.release();
}

HBITMAP LoadImageFile(const wchar_t* path) {
    if (!path) return nullptr;
    rf::skin::ReportSkinFile(rf::skin::SkinFile::Image, path);
    Gdiplus::Bitmap image(path, FALSE);
    if (image.GetLastStatus() != Gdiplus::Ok) return nullptr;
    HBITMAP converted = nullptr;
    if (image.GetHBITMAP(Gdiplus::Color(0), &converted) != Gdiplus::Ok) return nullptr;
    return converted;
}

BOOL GetImageFileSize(const wchar_t* path, UINT* cx, UINT* cy) {
    if (!cx || !cy) return FALSE;
    // An image that fails to decode still answers its size, as 0 x 0.
    Gdiplus::Bitmap image(path, FALSE);
    *cx = image.GetWidth();
    *cy = image.GetHeight();
    return TRUE;
}

int GetEncoderClsid(const wchar_t* mimeType, CLSID* encoder) {
    if (!mimeType || !encoder) return -1;
    UINT count = 0;
    UINT bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0 || count == 0) return -1;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[bytes]);
    if (!buffer) return -1;
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.get());
    if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return -1;
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType && std::wcscmp(codecs[i].MimeType, mimeType) == 0) {
            *encoder = codecs[i].Clsid;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void FitImageTo1080(CString path, CString extension) {
    std::unique_ptr<Gdiplus::Image> image(new Gdiplus::Image(path, FALSE));
    const UINT width = image->GetWidth();
    const UINT height = image->GetHeight();
    if (!(width > kFrameWidth && height > kFrameHeight)) return;

    const SIZE size = CoverFrame(width, height);
    const wchar_t* mimeType = MimeTypeForExtension(extension);
    CLSID encoder = {};
    if (!mimeType || GetEncoderClsid(mimeType, &encoder) < 0) return;

    Gdiplus::Bitmap scaled(size.cx, size.cy, PixelFormat32bppARGB);
    if (scaled.GetLastStatus() != Gdiplus::Ok) return;
    {
        Gdiplus::Graphics graphics(&scaled);
        if (graphics.GetLastStatus() != Gdiplus::Ok) return;
        graphics.Clear(Gdiplus::Color(kTransparentWhite));
        // A picture that did not draw must not replace the file.
        if (graphics.DrawImage(image.get(), 0, 0, size.cx, size.cy) != Gdiplus::Ok) return;
    }
    // GDI+ keeps the file open while the image lives.
    image.reset();
    SaveReplacing(scaled, path, encoder);
}
