// .bmp files read by the bitmap functions: loaded whole, in part and as pixels of an ANSI path,
// their pixels read back, stretched, and their section's bits (with the header the system gives
// them) handed to the pixel-buffer toolkit, whose buffers sit between canaries.
#include "tests/fuzz/Fuzz.h"

#include "skin/BitmapExtras.h"
#include "skin/BitmapUtils.h"
#include "skin/PixelBuffers.h"

#include "platform/base/Unique.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace rf::fuzz {
namespace {

constexpr size_t kCanary = 64;
constexpr uint8_t kCanaryByte = 0xA5;
constexpr COLORREF kKey = RGB(0xFF, 0x00, 0xFF);

std::wstring Path(const Session& session) { return session.scratch + L"input.bmp"; }

// A buffer of width x height 32-bit pixels between canaries, with its header.
class Guarded {
public:
    Guarded(int width, int height, bool topDown)
        : m_storage(kCanary * 2 + static_cast<size_t>(width) * height * 4, kCanaryByte) {
        std::memset(bits(), 0x40, m_storage.size() - kCanary * 2);
        m_header = {sizeof(BITMAPINFOHEADER), width, topDown ? -height : height, 1, 32, BI_RGB};
    }
    uint8_t* bits() { return m_storage.data() + kCanary; }
    const BITMAPINFOHEADER* header() const { return &m_header; }
    void Check(const char* what) const {
        for (size_t i = 0; i < kCanary; ++i)
            if (m_storage[i] != kCanaryByte || m_storage[m_storage.size() - 1 - i] != kCanaryByte)
                throw Violation(std::string(what) + " wrote past its buffer");
    }

private:
    std::vector<uint8_t> m_storage;
    BITMAPINFOHEADER m_header;
};

// A .bmp file of a header, a colour table and rows as the format lays them out.
Bytes Bmp(int width, int height, WORD bitCount, DWORD compression, const Bytes& colours, const Bytes& pixels,
          DWORD headerSize = sizeof(BITMAPINFOHEADER)) {
    Bytes info(headerSize, 0);
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core = {sizeof(core), static_cast<WORD>(width), static_cast<WORD>(height), 1, bitCount};
        std::memcpy(info.data(), &core, sizeof(core));
    } else {
        BITMAPINFOHEADER header = {headerSize, width, height, 1, bitCount, compression,
                                   static_cast<DWORD>(pixels.size())};
        std::memcpy(info.data(), &header, sizeof(header));
    }
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;   // "BM"
    file.bfOffBits = static_cast<DWORD>(sizeof(file) + info.size() + colours.size());
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    Bytes out;
    const auto* fileBytes = reinterpret_cast<const uint8_t*>(&file);
    for (const Bytes& part : {Bytes(fileBytes, fileBytes + sizeof(file)), info, colours, pixels})
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes Pattern(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    return bytes;
}

Bytes GreyColours(int count, int entrySize = 4) {
    Bytes colours;
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < entrySize; ++c) colours.push_back(c < 3 ? static_cast<uint8_t>(i * 255 / (count - 1)) : 0);
    return colours;
}

// One of each kind the system's reader takes, and the shapes a hostile file takes.
std::vector<Bytes> Seeds(const Session&) {
    std::vector<Bytes> seeds;
    seeds.push_back(Bmp(5, 3, 24, BI_RGB, {}, Pattern(16 * 3)));                   // rows padded to 16 bytes
    seeds.push_back(Bmp(4, -3, 32, BI_RGB, {}, Pattern(4 * 3 * 4)));               // top-down
    seeds.push_back(Bmp(6, 2, 8, BI_RGB, GreyColours(256), Pattern(8 * 2)));       // palette
    seeds.push_back(Bmp(9, 2, 4, BI_RGB, GreyColours(16), Pattern(8 * 2)));
    seeds.push_back(Bmp(17, 3, 1, BI_RGB, GreyColours(2), Pattern(4 * 3)));
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};   // 5-6-5
    Bytes bitfields(sizeof(masks));
    std::memcpy(bitfields.data(), masks, sizeof(masks));
    seeds.push_back(Bmp(3, 2, 16, BI_BITFIELDS, bitfields, Pattern(8 * 2)));
    // RLE8: a run of 4, three literal pixels, end of line, end of bitmap.
    seeds.push_back(Bmp(8, 2, 8, BI_RLE8, GreyColours(256), {4, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 9, 0, 1}));
    seeds.push_back(Bmp(4, 2, 24, BI_RGB, {}, Pattern(12 * 2), sizeof(BITMAPCOREHEADER)));
    // A header that promises far more than the file holds, and pixels cut short.
    seeds.push_back(Bmp(4000, 3000, 32, BI_RGB, {}, Pattern(64)));
    Bytes cut = Bmp(16, 16, 24, BI_RGB, {}, Pattern(48 * 16));
    cut.resize(cut.size() / 2);
    seeds.push_back(cut);
    return seeds;
}

// The section's bits with the header the system reports for them, through the toolkit.
void ThroughTheToolkit(HBITMAP bitmap) {
    DIBSECTION dib = {};
    if (::GetObjectW(bitmap, sizeof(dib), &dib) != sizeof(dib) || !dib.dsBm.bmBits) return;
    const void* bits = dib.dsBm.bmBits;
    const BITMAPINFOHEADER* header = &dib.dsBmih;

    Guarded mask(16, 12, false);
    BuildKeyMask(mask.bits(), mask.header(), bits, header, kKey, TRUE);
    mask.Check("BuildKeyMask");
    Guarded dst(24, 20, true);
    CopyBitsKeyed(dst.bits(), dst.header(), bits, header, -3, 5, kKey);
    BlendBitsKeyed(dst.bits(), dst.header(), bits, header, -2, -2, 40, 40, 3, 1, kKey, 0.5f);
    DrawKeyedShadow(dst.bits(), dst.header(), bits, header, 4, 4, 2, 2, kKey, RGB(20, 20, 20));
    BlendColourThroughMask(dst.bits(), dst.header(), bits, header, 1, -1, RGB(200, 10, 10));
    dst.Check("the placing functions");

    rf::UniqueMemDC dc(::CreateCompatibleDC(nullptr));
    HBITMAP raw = nullptr;
    void* canvasBits = nullptr;
    if (dc && CreateDIB32(32, 32, &raw, &canvasBits)) {
        rf::UniqueBitmap canvas(raw);
        rf::SelectedObject selected(dc.get(), canvas.get());
        const LONG rows = header->biHeight < 0 ? -header->biHeight : header->biHeight;
        StretchBitsToDC(dc.get(), 0, 0, 32, 32, header->biWidth, rows, bits, header, SRCCOPY);
    }
}

void Run(const Session& session, const Bytes& input) {
    const std::wstring path = Path(session);
    WriteFileBytes(path, input);
    rf::UniqueBitmap bitmap(LoadBitmapFile(path.c_str()));
    if (bitmap) {
        const int bytes = ReadBitmapPixels32(bitmap.get(), kDibTopDown, nullptr);
        if (bytes > 0 && bytes <= 64 * 1024 * 1024) {
            std::vector<uint8_t> pixels(static_cast<size_t>(bytes) + kCanary, kCanaryByte);
            void* into = pixels.data();
            ReadBitmapPixels32(bitmap.get(), kDibBottomUp, &into);
            for (size_t i = 0; i < kCanary; ++i)
                if (pixels[static_cast<size_t>(bytes) + i] != kCanaryByte)
                    throw Violation("ReadBitmapPixels32 wrote past the size it answered");
        }
        rf::UniqueBitmap stretched(StretchBitmapToDIB32(bitmap.get(), 24, -16, nullptr));
        ThroughTheToolkit(bitmap.get());
    }
    rf::UniqueBitmap part(LoadBitmapFilePart(path.c_str(), 1, 1, 8, 8));
    char ansi[MAX_PATH * 2] = {};
    ::WideCharToMultiByte(CP_THREAD_ACP, 0, path.c_str(), -1, ansi, sizeof(ansi), nullptr, nullptr);
    std::unique_ptr<BYTE[]> pixels = LoadBitmapPixelsA(ansi, 12, 10);
    if (pixels) {
        // Every byte of the buffer is there to read (a short one would fault here).
        unsigned sum = 0;
        for (size_t i = 0; i < 12 * 10 * 4; ++i) sum += pixels[i];
        (void)sum;
    }
}

void TearDown(const Session& session) { ::DeleteFileW(Path(session).c_str()); }

const Registration kTarget({"bitmapfile",
                            "a .bmp file: LoadBitmapFile, LoadBitmapFilePart, LoadBitmapPixelsA, the pixels read "
                            "back and the section's bits through the pixel-buffer toolkit",
                            1024 * 1024, 300, nullptr, Seeds, Run, TearDown});

}  // namespace
}  // namespace rf::fuzz
