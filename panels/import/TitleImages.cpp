#include "panels/import/TitleImages.h"

#include "core/Paths.h"
#include "core/FolderTree.h"
#include "core/TextUtils.h"
#include "core/OptionValues.h"
#include "core/SafeFormat.h"
#include "project/EngineInterfaces.h"
#include "skin/BitmapUtils.h"

#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>
#include <cwchar>
#include <memory>

namespace {

constexpr int kThumbnailWidth = 640;
constexpr int kThumbnailHeight = 480;
constexpr int kWideThumbnailHeight = 360;
constexpr int kMaxSlideSide = 2400;
constexpr ULONG kJpegQuality = 80;
constexpr int kFirstCopyNameLength = 128;
constexpr int kMaxCopyCounter = 1000;
constexpr wchar_t kRotateFolderName[] = L"DW_ROTATE_SLIDE.TMP\\";

// {1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}: GDI+'s quality parameter.
constexpr GUID kEncoderQuality = {0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};

// The whole box when the image has the box's aspect (or no size, as an unreadable file), else
// the full width or height of the box with the other side scaled and centred.
Gdiplus::Rect LetterBox(UINT width, UINT height, int boxWidth, int boxHeight) {
    const Gdiplus::Rect whole(0, 0, boxWidth, boxHeight);
    if (width == 0 || height == 0) return whole;
    const ULONGLONG imageSide = static_cast<ULONGLONG>(width) * boxHeight;
    const ULONGLONG boxSide = static_cast<ULONGLONG>(height) * boxWidth;
    if (imageSide == boxSide) return whole;
    if (imageSide > boxSide) {
        const int h = ::MulDiv(boxWidth, static_cast<int>(height), static_cast<int>(width));
        return Gdiplus::Rect(0, (boxHeight - h) / 2, boxWidth, h);
    }
    const int w = ::MulDiv(boxHeight, static_cast<int>(width), static_cast<int>(height));
    return Gdiplus::Rect((boxWidth - w) / 2, 0, w, boxHeight);
}

// The whole image scaled to cx x cy. Scaled at the origin and then placed unscaled: Wine's GDI+
// loses the first column when it scales to some offsets (a square image drawn at x = 80 starts
// at 81).
std::unique_ptr<Gdiplus::Bitmap> ScaleImage(Gdiplus::Image& image, int cx, int cy) {
    auto scaled = std::make_unique<Gdiplus::Bitmap>(cx, cy, PixelFormat32bppARGB);
    if (scaled->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::Graphics graphics(scaled.get());
    // Edge pixels sample beyond the image; mirrored there they keep their colour instead of
    // fading into transparency.
    Gdiplus::ImageAttributes attributes;
    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    if (graphics.DrawImage(&image, Gdiplus::Rect(0, 0, cx, cy), 0, 0, image.GetWidth(), image.GetHeight(),
                           Gdiplus::UnitPixel, &attributes) != Gdiplus::Ok)
        return nullptr;
    return scaled;
}

bool Exists(const CString& path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// The hidden copy folder in the work folder, made when missing; empty without a work folder.
CString RotateFolder() {
    if (g_regWorkDir.IsEmpty()) return CString();
    const CString folder = AddBackslash(g_regWorkDir.GetString()) + kRotateFolderName;
    if (!Exists(folder) && ::CreateDirectoryW(folder, nullptr)) ::SetFileAttributesW(folder, FILE_ATTRIBUTE_HIDDEN);
    return folder;
}

CString FileStem(LPCWSTR path) {
    WCHAR name[MAX_PATH] = L"";
    _wsplitpath_s(path, nullptr, 0, nullptr, 0, name, MAX_PATH, nullptr, 0);
    return name;
}

// An earlier copy ends in "_<angle>" before its extension; the new one takes the new angle
// there. Only a copy in the copy folder is renamed: a path from elsewhere is never written.
CString NextCopyName(const CString& folder, LPCWSTR earlier, int angle) {
    if (AddBackslash(GetParentFolder(earlier)).CompareNoCase(folder) != 0) return CString();
    const CString stem = FileStem(earlier);
    if (stem.GetLength() < 4) return CString();
    return FormatString(L"%s%s_%03d%s", folder.GetString(), stem.Left(stem.GetLength() - 4).GetString(), angle,
                        ::PathFindExtensionW(earlier));
}

CString FirstCopyName(const CString& folder, LPCWSTR source, int angle) {
    const CString stem = FileStem(source).Left(kFirstCopyNameLength);
    for (int counter = 0; counter < kMaxCopyCounter; ++counter) {
        const CString name = folder + FormatString(L"%s%02d_%03d", stem.GetString(), counter, angle) + L".jpg";
        if (!Exists(name)) return name;
    }
    return CString();
}

Gdiplus::RotateFlipType RotationFor(int code) {
    switch (code) {
    case 1: return Gdiplus::Rotate90FlipNone;
    case 2: return Gdiplus::Rotate180FlipNone;
    case 3: return Gdiplus::Rotate270FlipNone;
    default: return Gdiplus::RotateNoneFlipNone;
    }
}

bool SaveRotatedCopy(LPCWSTR source, const CString& target, int code) {
    CLSID jpeg;
    if (GetEncoderClsid(L"image/jpeg", &jpeg) < 0) return false;
    Gdiplus::Bitmap image(source, FALSE);
    if (image.GetLastStatus() != Gdiplus::Ok) return false;
    const UINT width = image.GetWidth();
    const UINT height = image.GetHeight();
    if (width == 0 || height == 0) return false;
    const int longer = static_cast<int>(std::max(width, height));
    const int limit = std::min(longer, kMaxSlideSide);
    const int cx = std::max(1, ::MulDiv(static_cast<int>(width), limit, longer));
    const int cy = std::max(1, ::MulDiv(static_cast<int>(height), limit, longer));

    Gdiplus::Bitmap canvas(cx, cy, PixelFormat32bppARGB);
    if (canvas.GetLastStatus() != Gdiplus::Ok) return false;
    {
        Gdiplus::Graphics graphics(&canvas);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        if (graphics.DrawImage(&image, Gdiplus::Rect(0, 0, cx, cy), 0, 0, width, height, Gdiplus::UnitPixel) !=
            Gdiplus::Ok)
            return false;
    }
    if (canvas.RotateFlip(RotationFor(code)) != Gdiplus::Ok) return false;

    ULONG quality = kJpegQuality;
    Gdiplus::EncoderParameters parameters;
    parameters.Count = 1;
    parameters.Parameter[0].Guid = kEncoderQuality;
    parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
    parameters.Parameter[0].NumberOfValues = 1;
    parameters.Parameter[0].Value = &quality;
    if (canvas.Save(target, &jpeg, &parameters) == Gdiplus::Ok) return true;
    // A broken file of that name would be handed out as a finished copy next time.
    ::DeleteFileW(target);
    return false;
}

}  // namespace

HBITMAP CreateImageThumbnail(LPCWSTR path, BOOL wide) {
    const int boxWidth = kThumbnailWidth;
    const int boxHeight = wide ? kWideThumbnailHeight : kThumbnailHeight;
    Gdiplus::Bitmap image(path ? path : L"", FALSE);
    const bool loaded = image.GetLastStatus() == Gdiplus::Ok;
    const UINT width = loaded ? image.GetWidth() : 0;
    const UINT height = loaded ? image.GetHeight() : 0;

    Gdiplus::Bitmap canvas(boxWidth, boxHeight, PixelFormat32bppARGB);
    if (canvas.GetLastStatus() != Gdiplus::Ok) return nullptr;
    {
        Gdiplus::Graphics graphics(&canvas);
        graphics.Clear(Gdiplus::Color(0xFF000000));
        if (width && height) {
            const Gdiplus::Rect box = LetterBox(width, height, boxWidth, boxHeight);
            std::unique_ptr<Gdiplus::Bitmap> scaled = ScaleImage(image, box.Width, box.Height);
            if (scaled) graphics.DrawImage(scaled.get(), box.X, box.Y, box.Width, box.Height);
        }
    }
    HBITMAP bitmap = nullptr;
    if (canvas.GetHBITMAP(Gdiplus::Color(0), &bitmap) != Gdiplus::Ok) return nullptr;
    return bitmap;
}

BOOL RotateSlideImages(IOXUTimeline* slides, LONG handle, LONG slide, int angle) {
    if (!slides) return FALSE;
    WCHAR source[MAX_PATH] = L"";
    slides->GetSlideSourcePath(handle, slide, source, MAX_PATH);
    source[MAX_PATH - 1] = L'\0';
    if (!source[0]) return FALSE;
    if (angle < 0 || angle > 270 || angle % 90 != 0) return FALSE;
    const int code = angle / 90;

    const CString folder = RotateFolder();
    if (folder.IsEmpty()) return TRUE;
    WCHAR earlier[MAX_PATH] = L"";
    slides->GetSlidePath(handle, slide, earlier, MAX_PATH);
    earlier[MAX_PATH - 1] = L'\0';
    CString copy = earlier[0] ? NextCopyName(folder, earlier, angle) : CString();
    if (copy.IsEmpty()) copy = FirstCopyName(folder, source, angle);
    if (copy.IsEmpty() || copy.GetLength() >= MAX_PATH) return TRUE;

    if (Exists(copy)) {
        slides->SetSlidePath(handle, slide, copy);
        return TRUE;
    }
    if (SaveRotatedCopy(source, copy, code)) slides->SetSlidePath(handle, slide, copy);
    slides->SetSlideRotation(handle, slide, code);
    return TRUE;
}
