/*
 * Makes, converts, scales, draws and loads GDI bitmaps, with 32-bit DIB sections as the working
 * format in between. Functions that build a 32-bit header take its byte count from Dib32Bytes,
 * whose 0 for an empty or over-large size makes them refuse. Those that compose a picture draw
 * into a Canvas32, which frees its section and DC on a failed path and gives the section up
 * through Release on success. Because GDI batches its calls, it is flushed before code touches a
 * section's pixels directly. File loading goes through LoadBitmapFile, which checks the header
 * against the file's length before the system's reader sees it; the cropping and pixel-reading
 * loaders build on that.
 */
#include "skin/BitmapExtras.h"

#include "skin/BitmapUtils.h"
#include "skin/PixelBuffers.h"

#include "platform/base/Unique.h"

#include <afxwin.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// A constant alpha of 255 leaves the blending to each pixel's own alpha byte. With AC_SRC_ALPHA,
// AlphaBlend expects colour bytes already multiplied by that alpha.
const BLENDFUNCTION kPerPixelBlend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};

// 0 stands for a NULL or unreadable bitmap, so a caller's comparison with 32 refuses those as
// well.
int BitsPerPixel(HBITMAP bitmap) {
    BITMAP info = {};
    if (!bitmap || ::GetObjectW(bitmap, sizeof(info), &info) != sizeof(info)) return 0;
    return info.bmBitsPixel;
}

// {0, 0} stands for a NULL or unreadable bitmap; callers test for it before they divide by a side
// or scale.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (!bitmap || ::GetObjectW(bitmap, sizeof(info), &info) != sizeof(info)) return {0, 0};
    return {info.bmWidth, std::abs(info.bmHeight)};
}

// The 32-bit section header used wherever a section is made.
BITMAPINFOHEADER Dib32Header(int cx, int cy, DWORD imageSize) {
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = cx;
    // The sign of cy is kept, because a negative height is what marks the rows as top-down.
    header.biHeight = cy;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = imageSize;
    header.biXPelsPerMeter = 100;
    header.biYPelsPerMeter = 100;
    return header;
}

// Bytes of cx x |cy| 32-bit pixels; 0 for an empty size or one past 32 bits.
DWORD Dib32Bytes(long long cx, long long cy) {
    // The parameters are 64-bit so that negating the lowest int can't overflow, and the unsigned
    // product of two int sides times 4 still fits. For example 32768 x 32768 needs 4294967296
    // bytes, one more than MAXDWORD, and gives 0.
    const long long rows = cy < 0 ? -cy : cy;
    if (cx <= 0 || rows == 0) return 0;
    const unsigned long long bytes = static_cast<unsigned long long>(cx) * static_cast<unsigned long long>(rows) * 4;
    return bytes > MAXDWORD ? 0 : static_cast<DWORD>(bytes);
}

// The second argument counts pixels, not bytes. The alpha is the last of a pixel's four bytes, and
// GDI's copies don't set it to opaque by themselves.
void OpaqueAlpha(void* bits, size_t pixels) {
    auto* pixel = static_cast<BYTE*>(bits);
    for (size_t i = 0; i < pixels; ++i) pixel[i * 4 + 3] = 0xFF;
}

// Room for any colour table GetDIBits might write after the header.
struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// A section of cx x cy selected into a memory DC, filled with colour.
struct Canvas32 {
    // A bitmap should be out of its DC before it is deleted. The destructor's body deselects the
    // section first; the members then go in reverse order, the DC before the section. The address
    // in bits belongs to the section and is good only as long as that lives.
    rf::UniqueBitmap section;
    rf::UniqueMemDC dc;
    HGDIOBJ previous = nullptr;
    void* bits = nullptr;

    // On FALSE, whatever was already made is left to the members to free, so callers can simply
    // return.
    bool Make(int cx, int cy) {
        HBITMAP made = nullptr;
        if (!CreateDIB32(cx, cy, &made, &bits)) return false;
        section.reset(made);
        dc.reset(::CreateCompatibleDC(nullptr));
        if (!dc) return false;
        previous = ::SelectObject(dc.get(), section.get());
        return previous != nullptr;
    }
    void Fill(int cx, int cy, COLORREF colour) {
        rf::UniqueGdiObject brush(::CreateSolidBrush(colour));
        // The rectangle takes the height without its sign: drawing coordinates run from the top
        // left whichever way the rows lie in memory.
        const RECT whole = {0, 0, cx, std::abs(cy)};
        if (brush) ::FillRect(dc.get(), &whole, static_cast<HBRUSH>(brush.get()));
    }
    // Deselects the section and hands it over.
    HBITMAP Release() {
        // The section leaves the DC because a bitmap can be selected into only one DC at a time,
        // and the caller may want to select it. Clearing previous keeps the destructor from
        // deselecting again. The flush completes batched drawing, so the pixels can be read or
        // written directly afterwards.
        if (previous) ::SelectObject(dc.get(), previous);
        previous = nullptr;
        ::GdiFlush();
        return section.release();
    }
    ~Canvas32() {
        if (previous) ::SelectObject(dc.get(), previous);
    }
};

// The largest .bmp LoadBitmapFile takes: far past any skin or screen, well short of what would
// take the process's memory.
constexpr long long kMaxBmpSide = 32768;
// This is 33554432 pixels, or 128 MB at 32 bits each. 8192 x 4096 just passes; 32768 x 32768 keeps
// to the side limit but is refused here.
constexpr long long kMaxBmpPixels = 32LL * 1024 * 1024;

// The system's reader takes a .bmp file's header at its word: under Wine a header that promises
// more pixels than the file holds is read past the end of the file. So the header is checked
// against the file first: a format the reader knows, sizes within bounds, and the colour table
// and the pixels within the file, wherever the reader takes them from (bfOffBits, or right after
// the colour table).
bool IsWholeBmpFile(HANDLE file) {
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(file, &size) || size.QuadPart < 0) return false;
    const long long fileSize = size.QuadPart;
    // The file header, the largest info header and the bit-field masks after a 40-byte one.
    BYTE head[sizeof(BITMAPFILEHEADER) + sizeof(BITMAPV5HEADER) + 12] = {};
    DWORD read = 0;
    // A file shorter than head is no error: ReadFile succeeds with fewer bytes, and the tests on
    // read below make sure that the headers used really came from the file and not from the zeroed
    // rest of the buffer.
    if (!::ReadFile(file, head, sizeof(head), &read, nullptr)) return false;
    BITMAPFILEHEADER fileHeader;
    DWORD headerSize = 0;
    if (read < sizeof(fileHeader) + sizeof(BITMAPCOREHEADER)) return false;
    std::memcpy(&fileHeader, head, sizeof(fileHeader));
    std::memcpy(&headerSize, head + sizeof(fileHeader), sizeof(headerSize));
    // The sum is made in 64 bits, so a header size near 4 GB can't wrap round to a small number
    // and pass.
    if (fileHeader.bfType != 0x4D42 || sizeof(fileHeader) + static_cast<long long>(headerSize) > read) return false;   // "BM"

    long long width = 0, height = 0;
    int planes = 0, bitCount = 0;
    DWORD compression = BI_RGB, coloursUsed = 0, imageSize = 0;
    long long entrySize = sizeof(RGBQUAD);
    const BYTE* info = head + sizeof(fileHeader);
    // The 12-byte core header has 16-bit unsigned sides, no compression field and three-byte
    // colour entries, so the defaults above stand for what it lacks.
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, info, sizeof(core));
        width = core.bcWidth;
        height = core.bcHeight;
        planes = core.bcPlanes;
        bitCount = core.bcBitCount;
        entrySize = sizeof(RGBTRIPLE);
    } else if (headerSize == sizeof(BITMAPINFOHEADER) || headerSize == sizeof(BITMAPV4HEADER) ||
               headerSize == sizeof(BITMAPV5HEADER)) {
        // The V4 and V5 headers begin with the same fields as the 40-byte one, so copying that
        // part serves the three sizes.
        BITMAPINFOHEADER header;
        std::memcpy(&header, info, sizeof(header));
        width = header.biWidth;
        height = header.biHeight;
        planes = header.biPlanes;
        bitCount = header.biBitCount;
        compression = header.biCompression;
        coloursUsed = header.biClrUsed;
        imageSize = header.biSizeImage;
    } else {
        return false;
    }
    // A top-down file has a negative height. Only the row count matters for the limits and the
    // byte sums; the sign is still needed for the run-length formats below, which exist bottom-up
    // only.
    const long long rows = height < 0 ? -height : height;
    if (planes != 1 || width <= 0 || rows == 0 || width > kMaxBmpSide || rows > kMaxBmpSide ||
        width * rows > kMaxBmpPixels)
        return false;
    bool formatKnown = false;
    switch (compression) {
    case BI_RGB:
        formatKnown = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
        break;
    case BI_RLE8: formatKnown = bitCount == 8 && height > 0; break;
    case BI_RLE4: formatKnown = bitCount == 4 && height > 0; break;
    case BI_BITFIELDS: formatKnown = bitCount == 16 || bitCount == 32; break;
    default: break;
    }
    if (!formatKnown) return false;

    const long long maxColours = bitCount <= 8 ? (1LL << bitCount) : 256;
    if (coloursUsed > maxColours) return false;
    // A count of 0 means a full table up to 8 bits per pixel and no table above that. A 4-bit file
    // with 0 therefore has 16 entries, 64 bytes at four bytes each.
    const long long colours = bitCount <= 8 && coloursUsed == 0 ? maxColours : coloursUsed;
    // With a 40-byte header the three colour masks follow as 12 extra bytes; the V4 and V5 headers
    // hold them inside, so counting them again would put the table's end too far on.
    const long long masks = compression == BI_BITFIELDS && headerSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
    // An 8-bit file with a 40-byte header and a full table gives 14 + 40 + 0 + 256 * 4 = 1078.
    const long long tableEnd = sizeof(fileHeader) + headerSize + masks + colours * entrySize;
    if (tableEnd > fileSize || fileHeader.bfOffBits < sizeof(fileHeader) + headerSize) return false;

    const bool compressed = compression == BI_RLE8 || compression == BI_RLE4;
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes.
    const long long stride = (width * bitCount + 31) / 32 * 4;
    // The length of run-length data can't be worked out from the sides, so the header's own figure
    // is used, and a file that leaves it at 0 is refused.
    const long long pixelBytes = compressed ? imageSize : stride * rows;
    if (compressed && imageSize == 0) return false;
    // The later of the two possible starts is the stricter test: if the pixels fit from there,
    // they also fit from the earlier one.
    const long long pixelStart = std::max<long long>(fileHeader.bfOffBits, tableEnd);
    return pixelStart + pixelBytes <= fileSize;
}

}  // namespace

// Once section itself is given, it is set to NULL before anything can fail, whereas info and bits
// are written only on success and otherwise keep the caller's values.
BOOL CreateDIB32Ex(int cx, int cy, HBITMAP* section, BITMAPINFO* info, void** bits) {
    if (!section) return FALSE;
    *section = nullptr;
    const DWORD imageSize = Dib32Bytes(cx, cy);
    if (imageSize == 0) return FALSE;
    BITMAPINFO made = {};
    made.bmiHeader = Dib32Header(cx, cy, imageSize);

    rf::UniqueMemDC display(::CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
    if (!display) return FALSE;
    void* pixels = nullptr;
    HBITMAP created = ::CreateDIBSection(display.get(), &made, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!created) return FALSE;
    *section = created;
    if (info) *info = made;
    if (bits) *bits = pixels;
    return TRUE;
}

HBITMAP CreateDIBitmap32(HDC dc, int cx, int cy, const void* bits, int orientation) {
    if (!dc || !bits || (orientation != kDibTopDown && orientation != kDibBottomUp)) return nullptr;
    // Row order comes from orientation alone here, so a negative cy is refused; Dib32Bytes would
    // accept it and count its rows.
    if (cy <= 0) return nullptr;
    const DWORD imageSize = Dib32Bytes(cx, cy);
    if (imageSize == 0) return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader = Dib32Header(cx, orientation == kDibTopDown ? -cy : cy, imageSize);
    return ::CreateDIBitmap(dc, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS);
}

// Works in two passes: GetDIBits first reports the bitmap's size, then, if a buffer was given,
// converts the pixels to the 32-bit header built from that size. Without a buffer the call just
// returns the byte count, which is how LoadBitmapPixelsA learns how much to allocate.
int ReadBitmapBits32(HBITMAP bitmap, int orientation, BITMAPINFO* info, void** bits) {
    if (!bitmap || (orientation != kDibTopDown && orientation != kDibBottomUp)) return 0;
    rf::WindowDC display(nullptr);
    if (!display) return 0;
    DibInfo asked = {};
    asked.header.biSize = sizeof(BITMAPINFOHEADER);
    // With no bits and a bit count of 0 only the header is filled in.
    if (!::GetDIBits(display.get(), bitmap, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&asked), DIB_RGB_COLORS))
        return 0;
    const LONG width = asked.header.biWidth;
    const LONG height = std::abs(asked.header.biHeight);
    const DWORD bytes = Dib32Bytes(width, height);
    // The count is returned as an int, so anything past INT_MAX has to be refused although
    // Dib32Bytes allows up to MAXDWORD.
    if (bytes == 0 || bytes > static_cast<DWORD>(INT_MAX)) return 0;

    asked.header = Dib32Header(width, orientation == kDibTopDown ? -height : height, bytes);
    asked.header.biXPelsPerMeter = 0;
    asked.header.biYPelsPerMeter = 0;
    // The header is copied before the pixels are read, so info is filled in even when that read
    // then fails and the result is 0.
    if (info) std::memcpy(info, &asked, sizeof(BITMAPINFO));
    if (bits && *bits) {
        if (::GetDIBits(display.get(), bitmap, 0, static_cast<UINT>(height), *bits,
                        reinterpret_cast<BITMAPINFO*>(&asked), DIB_RGB_COLORS) == 0)
            return 0;
        OpaqueAlpha(*bits, static_cast<size_t>(width) * height);
    }
    return static_cast<int>(bytes);
}

int ReadBitmapPixels32(HBITMAP bitmap, int orientation, void** bits) {
    return ReadBitmapBits32(bitmap, orientation, nullptr, bits);
}

HBITMAP StretchBitmapToDIB32(HBITMAP bitmap, int cx, int cy, void** bits) {
    const SIZE source = BitmapSize(bitmap);
    if (source.cx == 0 || source.cy == 0) return nullptr;
    Canvas32 canvas;
    if (!canvas.Make(cx, cy)) return nullptr;
    rf::UniqueMemDC from(::CreateCompatibleDC(nullptr));
    if (!from) return nullptr;
    {
        rf::SelectedObject selected(from.get(), bitmap);
        ::SetStretchBltMode(canvas.dc.get(), COLORONCOLOR);
        ::StretchBlt(canvas.dc.get(), 0, 0, cx, std::abs(cy), from.get(), 0, 0, source.cx, source.cy, SRCCOPY);
    }
    // The address is taken before the canvas gives up its section and stays valid, since the pixel
    // memory belongs to the section. The alpha bytes are set only after Release has flushed GDI; a
    // StretchBlt still in the batch could otherwise overwrite them.
    void* pixels = canvas.bits;
    HBITMAP result = canvas.Release();
    OpaqueAlpha(pixels, static_cast<size_t>(cx) * std::abs(cy));
    if (bits) *bits = pixels;
    return result;
}

BOOL StretchBitsToDC(HDC target, int x, int y, int cx, int cy, int srcW, int srcH, const void* bits,
                     const BITMAPINFOHEADER* header, DWORD rop) {
    if (!target || !bits || !header || cx <= 0 || cy <= 0 || srcW <= 0 || srcH <= 0) return FALSE;
    const int bitCount = header->biBitCount;
    if (bitCount != 24 && bitCount != 32) return FALSE;
    if (header->biWidth <= 0 || header->biHeight == 0 || header->biHeight == LONG_MIN) return FALSE;
    // The resamplers read srcW x srcH with their own strides: that must fit in the buffer.
    auto stride = [bitCount](long long width) {
        // 24-bit rows are rounded up to a multiple of four: 5 pixels take 15 bytes, padded to 16.
        // 32-bit rows need no padding.
        return bitCount == 24 ? (width * 3 + 3) & ~3LL : width * 4;
    };
    const long long held = stride(header->biWidth) * std::abs(static_cast<long long>(header->biHeight));
    // Total bytes are compared, not the sides one by one. With a 32-bit header of 100 x 100, which
    // holds 40000 bytes, a source of 200 x 50 passes and 200 x 51 doesn't.
    if (stride(srcW) * srcH > held) return FALSE;

    Canvas32 canvas;
    if (!canvas.Make(cx, cy)) return FALSE;
    ::GdiFlush();
    // The resamplers write straight into the section's memory; the canvas DC then serves as the
    // source of the copy, which lets rop apply to the target.
    if (bitCount == 24)
        ResizeBits24Bilinear(canvas.bits, bits, cx, cy, srcW, srcH);
    else
        ResizeBits32Bilinear(canvas.bits, bits, cx, cy, srcW, srcH);
    return ::BitBlt(target, x, y, cx, cy, canvas.dc.get(), 0, 0, rop);
}

HBITMAP ResizeBitmapGdiplus(HBITMAP bitmap, int cx, int cy, int srcX, int srcY, int srcW, int srcH) {
    if (!bitmap || cx <= 0 || cy <= 0) return nullptr;
    Canvas32 canvas;
    // The negated height makes the section top-down; a failed draw leaves it to the canvas to
    // delete.
    if (!canvas.Make(cx, -cy)) return nullptr;
    // One empty side is enough to drop the whole rectangle, its origin included: (10, 10, 0, 50)
    // becomes four zeros.
    if (srcW == 0 || srcH == 0) srcX = srcY = srcW = srcH = 0;   // the whole bitmap
    if (!DrawBitmapScaled(canvas.dc.get(), bitmap, 0, 0, cx, cy, srcX, srcY, srcW, srcH)) return nullptr;
    return canvas.Release();
}

HBITMAP FitBitmapCentered(HBITMAP bitmap, int cx, int cy, COLORREF key, COLORREF background) {
    if (cx <= 0 || cy <= 0) return nullptr;
    Canvas32 canvas;
    if (!canvas.Make(cx, -cy)) return nullptr;
    canvas.Fill(cx, cy, background);
    const SIZE size = BitmapSize(bitmap);
    if (size.cx > 0 && size.cy > 0) {
        // The smaller ratio makes both sides fit. A 200 x 100 bitmap in a 100 x 100 area gets
        // min(0.5, 1) = 0.5, so it becomes 100 x 50 and is drawn at (0, 25).
        const float scale = std::min(static_cast<float>(cx) / size.cx, static_cast<float>(cy) / size.cy);
        const int w = static_cast<int>(size.cx * scale);
        const int h = static_cast<int>(size.cy * scale);
        // TransparentBltKeyed copies without scaling, so the scaled bitmap is made first. A side
        // can truncate to 0, as when 1000 x 1 is fitted to 100 x 100; then, as for an unreadable
        // bitmap, the plain background is returned.
        rf::UniqueBitmap scaled(w > 0 && h > 0 ? ResizeBitmapGdiplus(bitmap, w, h, 0, 0, 0, 0) : nullptr);
        if (scaled) TransparentBltKeyed(canvas.dc.get(), (cx - w) / 2, (cy - h) / 2, w, h, scaled.get(), 0, 0, key);
    }
    return canvas.Release();
}

HBITMAP CenterAndResizeBitmap(HBITMAP bitmap, int cx, int cy, COLORREF colour, int canvasW, int canvasH) {
    rf::UniqueBitmap canvas(CreateSolidBitmap(colour, canvasW, canvasH));
    if (!canvas) return nullptr;
    const SIZE size = BitmapSize(bitmap);
    if (size.cx > 0 && size.cy > 0) {
        rf::UniqueMemDC dc(::CreateCompatibleDC(nullptr));
        if (!dc) return nullptr;
        // Declared inside the block so that the canvas is out of this DC again before
        // ResizeBitmapGdiplus uses it.
        rf::SelectedObject selected(dc.get(), canvas.get());
        // A 60 x 40 bitmap on a 100 x 100 canvas lands at (20, 30). One larger than the canvas
        // gets a negative offset, 140 wide giving -20, and so loses about the same on both sides.
        BltBitmap(dc.get(), (canvasW - size.cx) / 2, (canvasH - size.cy) / 2, size.cx, size.cy, bitmap, 0, 0, SRCCOPY);
    }
    return ResizeBitmapGdiplus(canvas.get(), cx, cy, 0, 0, 0, 0);
}

// For a key pixel the mask is white: the AND keeps the target, the copy's pixel turns black, and
// the OR adds nothing. For another pixel the mask is black: the AND clears the target, the copy
// keeps its colour, and the OR puts it there.
void TransparentBltKeyed(HDC target, int x, int y, int cx, int cy, HBITMAP source, int srcX, int srcY, COLORREF key) {
    if (!target || !source || cx <= 0 || cy <= 0) return;
    // The copy of the area is a 32-bit section of our own with its fourth bytes cleared: the key
    // is a colour, and an alpha byte must not keep a key pixel from matching it when the copy is
    // turned into the mask.
    Canvas32 part;
    rf::UniqueMemDC sourceDC(::CreateCompatibleDC(target));
    rf::UniqueMemDC maskDC(::CreateCompatibleDC(target));
    rf::UniqueBitmap mask(::CreateBitmap(cx, cy, 1, 1, nullptr));
    // Everything is made before the target is first drawn on, so a failure here leaves it
    // unchanged.
    if (!part.Make(cx, -cy) || !sourceDC || !maskDC || !mask) return;
    {
        rf::SelectedObject selectedSource(sourceDC.get(), source);
        ::BitBlt(part.dc.get(), 0, 0, cx, cy, sourceDC.get(), srcX, srcY, SRCCOPY);
    }
    ::GdiFlush();
    // These writes must follow the flush; a BitBlt still in the batch could bring the alpha bytes
    // back.
    auto* pixel = static_cast<BYTE*>(part.bits);
    for (size_t i = 0, n = static_cast<size_t>(cx) * cy; i < n; ++i) pixel[i * 4 + 3] = 0;

    // Declared after the mask and its DC, so it is destroyed first and the mask is deselected
    // before either is deleted.
    rf::SelectedObject selectedMask(maskDC.get(), mask.get());
    // Colour to monochrome: the key (the part's background colour) becomes 1, the rest 0.
    ::SetBkColor(part.dc.get(), key);
    ::SetTextColor(part.dc.get(), RGB(0, 0, 0));
    ::BitBlt(maskDC.get(), 0, 0, cx, cy, part.dc.get(), 0, 0, SRCCOPY);
    // Monochrome to colour takes the text colour for 0 and the background colour for 1.
    const COLORREF oldBk = ::SetBkColor(target, RGB(0xFF, 0xFF, 0xFF));
    const COLORREF oldText = ::SetTextColor(target, RGB(0, 0, 0));
    ::BitBlt(target, x, y, cx, cy, maskDC.get(), 0, 0, SRCAND);
    ::BitBlt(part.dc.get(), 0, 0, cx, cy, maskDC.get(), 0, 0, 0x00220326);   // key pixels to black
    ::BitBlt(target, x, y, cx, cy, part.dc.get(), 0, 0, SRCPAINT);
    ::SetBkColor(target, oldBk);
    ::SetTextColor(target, oldText);
}

BOOL AlphaBlendBitmapStretch(HDC target, int x, int y, int cx, int cy, HBITMAP source, int srcX, int srcY, int srcW,
                             int srcH) {
    // A NULL source counts as depth 0 and is refused here too. Past this test the result is TRUE
    // whatever becomes of the DC or the blend, so it tells the caller about the depth, not about
    // the drawing.
    if (BitsPerPixel(source) != 32) return FALSE;
    rf::UniqueMemDC memory(::CreateCompatibleDC(target));
    if (memory) {
        rf::SelectedObject selected(memory.get(), source);
        ::AlphaBlend(target, x, y, cx, cy, memory.get(), srcX, srcY, srcW, srcH, kPerPixelBlend);
    }
    return TRUE;
}

void StretchBltBitmap(HDC target, int x, int y, int cx, int cy, HBITMAP source, int srcX, int srcY, int srcW,
                      int srcH, DWORD rop) {
    if (!target || !source) return;
    rf::UniqueMemDC memory(::CreateCompatibleDC(target));
    if (!memory) return;
    rf::SelectedObject selected(memory.get(), source);
    const int previous = ::SetStretchBltMode(target, COLORONCOLOR);
    ::StretchBlt(target, x, y, cx, cy, memory.get(), srcX, srcY, srcW, srcH, rop);
    // A previous mode of 0 means that setting the new one failed, so there is nothing to restore.
    if (previous) ::SetStretchBltMode(target, previous);
}

void BltBitmapObject(CDC* target, int x, int y, int cx, int cy, CBitmap* source, int srcX, int srcY, DWORD rop) {
    // An MFC object can exist without a GDI handle attached, so the handles are tested as well as
    // the pointers.
    if (!target || !source || !target->GetSafeHdc() || !source->GetSafeHandle()) return;
    BltBitmap(target->GetSafeHdc(), x, y, cx, cy, static_cast<HBITMAP>(source->GetSafeHandle()), srcX, srcY, rop);
}

BOOL SplitBitmapStrip4(HBITMAP strip, int cx, int cy, HBITMAP* frame0, HBITMAP* frame1, HBITMAP* frame2,
                       HBITMAP* frame3) {
    HBITMAP* frames[] = {frame0, frame1, frame2, frame3};
    BOOL all = TRUE;
    for (int i = 0; i < 4; ++i) {
        if (!frames[i]) continue;
        // Multiplied in 64 bits because the third or fourth offset may pass an int: with cx at
        // 800000000 the last is 2400000000, and that frame becomes NULL.
        const long long left = static_cast<long long>(cx) * i;
        *frames[i] = left <= INT_MAX ? CopyBitmapRect(strip, static_cast<int>(left), 0, cx, cy) : nullptr;
        // A failed frame doesn't stop the loop or free the others, so after FALSE the caller still
        // owns the frames that aren't NULL.
        if (!*frames[i]) all = FALSE;
    }
    return all;
}

HBITMAP LoadBitmapFile(const wchar_t* path) {
    if (!path) return nullptr;
    // Held open, sharing only reading, until the load is done: the file that was checked is the
    // file that is read.
    rf::UniqueHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || !IsWholeBmpFile(file.get())) return nullptr;
    // LoadImageW opens the path a second time, which the read sharing above permits. The zero
    // sizes, without LR_DEFAULTSIZE, keep the file's own dimensions, and LR_CREATEDIBSECTION keeps
    // its colour format instead of converting it to the display's.
    return static_cast<HBITMAP>(::LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

HBITMAP LoadBitmapFilePart(const wchar_t* path, int x, int y, int cx, int cy) {
    rf::UniqueBitmap whole(LoadBitmapFile(path));
    return whole ? CopyBitmapRect(whole.get(), x, y, cx, cy) : nullptr;
}

HBITMAP LoadBitmapResource(HINSTANCE instance, const wchar_t* name) {
    HBITMAP bitmap = name ? ::LoadBitmapW(instance, name) : nullptr;
    if (bitmap) return bitmap;
    CString shown;
    // An integer resource is a number carried in the pointer, not the address of a text, so it
    // must be told apart before name is read as a string. Id 1253 is shown as #1253.
    if (!name)
        shown = L"(null)";
    else if (IS_INTRESOURCE(name))
        shown.Format(L"#%u", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
    else
        shown = name;
    CString text;
    text.Format(L"Load bitmap resource [%s] fail.", static_cast<LPCWSTR>(shown));
    ::MessageBoxW(nullptr, text, nullptr, MB_OK);
    return nullptr;
}

// A resource that can't be loaded brings up the message box of LoadBitmapResource; a failed crop
// returns NULL without one.
HBITMAP LoadBitmapResourcePart(HINSTANCE instance, const wchar_t* name, int x, int y, int cx, int cy) {
    rf::UniqueBitmap whole(LoadBitmapResource(instance, name));
    return whole ? CopyBitmapRect(whole.get(), x, y, cx, cy) : nullptr;
}

std::unique_ptr<BYTE[]> LoadBitmapPixelsA(const char* path, int cx, int cy) {
    const DWORD bytes = Dib32Bytes(cx, cy);
    // Dib32Bytes ignores the sign of the height, so a negative cy needs its own test.
    if (!path || cy <= 0 || bytes == 0 || bytes > static_cast<DWORD>(INT_MAX)) return nullptr;
    // The length -1 makes the count include the terminating zero, so the vector holds a complete
    // string.
    const int wide = ::MultiByteToWideChar(CP_THREAD_ACP, 0, path, -1, nullptr, 0);
    if (wide <= 0) return nullptr;
    std::vector<wchar_t> widePath(static_cast<size_t>(wide));
    if (::MultiByteToWideChar(CP_THREAD_ACP, 0, path, -1, widePath.data(), wide) != wide) return nullptr;

    rf::UniqueBitmap bitmap(LoadBitmapFile(widePath.data()));
    if (!bitmap) return nullptr;
    // The parentheses zero the buffer, which is what leaves the part outside a smaller file at 0.
    std::unique_ptr<BYTE[]> pixels(new (std::nothrow) BYTE[bytes]());
    if (!pixels) return nullptr;
    const SIZE size = BitmapSize(bitmap.get());
    // At the same size the rows match exactly, so the file's pixels go straight into the result
    // without a second buffer.
    if (size.cx == cx && size.cy == cy) {
        void* into = pixels.get();
        if (ReadBitmapPixels32(bitmap.get(), kDibTopDown, &into) != static_cast<int>(bytes)) return nullptr;
        return pixels;
    }
    // Another size: read it whole, keep what both share.
    const int whole = ReadBitmapPixels32(bitmap.get(), kDibTopDown, nullptr);
    // The row offsets below are worked out from size, so the byte count has to agree with it or
    // the copy could leave the buffer.
    if (whole <= 0 || static_cast<long long>(whole) != static_cast<long long>(size.cx) * size.cy * 4) return nullptr;
    std::unique_ptr<BYTE[]> all(new (std::nothrow) BYTE[static_cast<size_t>(whole)]);
    if (!all) return nullptr;
    void* into = all.get();
    if (ReadBitmapPixels32(bitmap.get(), kDibTopDown, &into) != whole) return nullptr;
    // A 100 x 50 file asked for as 80 x 60 copies 50 rows of 320 bytes, stepping 400 bytes in the
    // source and 320 in the result; the last 10 rows stay 0.
    const int rows = std::min<int>(cy, size.cy);
    const size_t rowBytes = static_cast<size_t>(std::min<int>(cx, size.cx)) * 4;
    for (int row = 0; row < rows; ++row) {
        std::memcpy(pixels.get() + static_cast<size_t>(row) * cx * 4,
                    all.get() + static_cast<size_t>(row) * size.cx * 4, rowBytes);
    }
    // Pixels the file did not fill stay 0 (alpha included).
    return pixels;
}
