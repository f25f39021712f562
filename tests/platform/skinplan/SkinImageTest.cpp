#include "platform/skinplan/SkinImage.h"

#include "platform/base/Unique.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using rf::skin::BlendLayer;
using rf::skin::DrawMode;
using rf::skin::Pixels32;

// A source bitmap as the layout library makes them, with its pixels at hand.
struct Source {
    rf::UniqueBitmap bitmap;
    DWORD* bits = nullptr;
    int width = 0;
    int height = 0;
    DWORD& At(int x, int y) { return bits[y * width + x]; }
};

Source MakeSource(int width, int height) {
    Source s;
    void* bits = nullptr;
    s.bitmap.reset(rf::skin::CreateDib32(width, height, &bits));
    s.bits = static_cast<DWORD*>(bits);
    s.width = width;
    s.height = height;
    return s;
}

DWORD Premultiplied(BYTE a, BYTE r, BYTE g, BYTE b) {
    const auto scale = [a](BYTE c) { return static_cast<DWORD>(c * a / 255); };
    return (static_cast<DWORD>(a) << 24) | (scale(r) << 16) | (scale(g) << 8) | scale(b);
}

// Source over as written down: each channel s + d * (255 - a) / 255, rounded; alpha 0 keeps d.
DWORD ReferenceOver(DWORD s, DWORD d) {
    const DWORD a = s >> 24;
    if (a == 0) return d;
    DWORD out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double under = ((d >> shift) & 0xFF) * (255.0 - a) / 255.0;
        out |= (((s >> shift) & 0xFF) + static_cast<DWORD>(std::floor(under + 0.5))) << shift;
    }
    return out;
}

// The source pixel a layer puts at (x, y), by the mapping rules: the pixel under the centre when
// stretched, wrapped from the target's top left when tiled, unscaled in the middle when centred.
bool ReferenceSample(const Source& s, const BlendLayer& l, LONGLONG x, LONGLONG y, int* sx, int* sy) {
    const RECT& t = l.target;
    if (x < t.left || x >= t.right || y < t.top || y >= t.bottom) return false;
    const LONGLONG tw = static_cast<LONGLONG>(t.right) - t.left, th = static_cast<LONGLONG>(t.bottom) - t.top;
    switch (l.mode) {
    case DrawMode::Stretch:
        *sx = static_cast<int>(std::min<LONGLONG>((2 * (x - t.left) + 1) * s.width / (2 * tw), s.width - 1));
        *sy = static_cast<int>(std::min<LONGLONG>((2 * (y - t.top) + 1) * s.height / (2 * th), s.height - 1));
        return true;
    case DrawMode::Tile:
        *sx = static_cast<int>((x - t.left) % s.width);
        *sy = static_cast<int>((y - t.top) % s.height);
        return true;
    case DrawMode::Center: {
        const LONGLONG ox = t.left + (tw - s.width) / 2, oy = t.top + (th - s.height) / 2;
        if (x < ox || x >= ox + s.width || y < oy || y >= oy + s.height) return false;
        *sx = static_cast<int>(x - ox);
        *sy = static_cast<int>(y - oy);
        return true;
    }
    }
    return false;
}

struct Scene {
    std::vector<Source> sources;
    std::vector<BlendLayer> layers;
    std::vector<size_t> of;   // the source of each layer
};

std::vector<DWORD> Reference(Scene& scene, int width, int height, DWORD fill) {
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height, fill);
    for (size_t i = 0; i < scene.layers.size(); ++i) {
        Source& s = scene.sources[scene.of[i]];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int sx = 0, sy = 0;
                if (ReferenceSample(s, scene.layers[i], x, y, &sx, &sy))
                    pixels[y * width + x] = ReferenceOver(s.At(sx, sy), pixels[y * width + x]);
            }
    }
    return pixels;
}

std::vector<DWORD> Composed(const Scene& scene, int width, int height, DWORD fill) {
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height, 0x12345678);
    ::GdiFlush();
    rf::skin::ComposeLayers({pixels.data(), width, height}, fill, scene.layers.data(), scene.layers.size());
    return pixels;
}

// Every alpha over a few backgrounds, through the four-at-a-time blend and its tail.
TEST(SkinImage, BlendingRoundsEveryAlphaAsWrittenDown) {
    const DWORD colours[] = {0x00000000, 0xFFFFFFFF, 0xFF808080, 0x7F102030, 0xFFFF00FF, 0x01FEFDFC};
    constexpr int kWidth = 259;   // 256 alphas and a tail of three
    Source source = MakeSource(kWidth, static_cast<int>(std::size(colours)));
    ASSERT_NE(nullptr, source.bits);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < kWidth; ++x)
            source.At(x, y) = Premultiplied(static_cast<BYTE>(x % 256), static_cast<BYTE>(255 - y * 40),
                                            static_cast<BYTE>(x * 7), static_cast<BYTE>(x * 13 + y));
    std::vector<DWORD> surface;
    for (const DWORD d : colours) surface.insert(surface.end(), kWidth, d);
    const std::vector<DWORD> before = surface;
    ::GdiFlush();
    const RECT whole = {0, 0, kWidth, source.height};
    for (const DrawMode mode : {DrawMode::Stretch, DrawMode::Center}) {
        std::vector<DWORD> pixels = before;
        ASSERT_TRUE(rf::skin::BlendImage({pixels.data(), kWidth, source.height}, source.bitmap.get(), whole, mode));
        for (int y = 0; y < source.height; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = static_cast<size_t>(y) * kWidth + x;
                ASSERT_EQ(ReferenceOver(source.At(x, y), before[i]), pixels[i])
                    << "alpha " << (x % 256) << " over " << std::hex << before[i];
            }
    }
}

// Layers that a later opaque one covers are left out and an opaque layer is copied: neither may
// change a pixel. A layer opaque but for one pixel it takes covers nothing.
TEST(SkinImage, ComposedLayersGiveThePixelsOfOneBlendAfterTheOther) {
    constexpr int kWidth = 37, kHeight = 23;
    const DWORD fill = 0xFF203040;
    std::mt19937 random(20240611);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(testing::Message() << "scene " << round);
        Scene scene;
        const int sources = pick(1, 4);
        for (int i = 0; i < sources; ++i) {
            Source s = MakeSource(pick(1, 9), pick(1, 9));
            ASSERT_NE(nullptr, s.bits);
            const int kind = pick(0, 3);   // opaque, opaque but one pixel, mixed, transparent
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x) {
                    const BYTE a = kind == 0 || kind == 1 ? 255 : kind == 3 ? 0 : static_cast<BYTE>(pick(0, 255));
                    s.At(x, y) = Premultiplied(a, static_cast<BYTE>(pick(0, 255)), static_cast<BYTE>(pick(0, 255)),
                                               static_cast<BYTE>(pick(0, 255)));
                }
            if (kind == 1) s.At(pick(0, s.width - 1), pick(0, s.height - 1)) = Premultiplied(254, 200, 100, 50);
            scene.sources.push_back(std::move(s));
        }
        const int layers = pick(1, 10);
        for (int i = 0; i < layers; ++i) {
            BlendLayer layer = {};
            const size_t of = static_cast<size_t>(pick(0, sources - 1));
            layer.image = scene.sources[of].bitmap.get();
            layer.mode = static_cast<DrawMode>(pick(0, 2));
            const int shape = pick(0, 3);
            if (shape == 0) {
                layer.target = {0, 0, kWidth, kHeight};   // the whole surface: may spare the fill
            } else if (shape == 1 && !scene.layers.empty()) {
                layer.target = scene.layers[pick(0, static_cast<int>(scene.layers.size()) - 1)].target;
            } else {
                const int left = pick(-12, kWidth), top = pick(-12, kHeight);
                layer.target = {left, top, left + pick(1, 60), top + pick(1, 40)};
            }
            scene.layers.push_back(layer);
            scene.of.push_back(of);
        }
        const std::vector<DWORD> want = Reference(scene, kWidth, kHeight, fill);
        const std::vector<DWORD> got = Composed(scene, kWidth, kHeight, fill);
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(want[i], got[i]) << "pixel (" << i % kWidth << ", " << i / kWidth << ")";
    }
}

// A large surface is filled around the caches from its first aligned pixel; the pixels before and
// after go one by one.
TEST(SkinImage, ALargeSurfaceIsFilledEdgeToEdge) {
    constexpr int kWidth = 1031, kHeight = 1021;   // past a megapixel, no multiple of sixteen
    const size_t count = static_cast<size_t>(kWidth) * kHeight;
    std::vector<DWORD> memory(count + 8, 0);
    DWORD* start = memory.data() + 1;
    if ((reinterpret_cast<uintptr_t>(start) & 15) == 0) ++start;   // not on a 16-byte boundary
    rf::skin::ComposeLayers({start, kWidth, kHeight}, 0xFF0A0B0C, nullptr, 0);
    EXPECT_EQ(count, static_cast<size_t>(std::count(start, start + count, 0xFF0A0B0Cu)));
    EXPECT_EQ(0u, start[-1]) << "written before the surface";
    EXPECT_EQ(0u, start[count]) << "written past the surface";
}

}  // namespace

namespace {

// A PNG of one opaque colour (0xRRGGBB).
bool WritePicture(const std::wstring& path, int width, int height, DWORD colour) {
    CLSID png = {};
    if (!rf::test::FindImageEncoder(L"image/png", &png)) return false;
    Gdiplus::Bitmap picture(width, height, PixelFormat32bppARGB);
    Gdiplus::Graphics(&picture).Clear(Gdiplus::Color(0xFF000000 | colour));
    return picture.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

void SetWriteTime(const std::wstring& path, const FILETIME& time) {
    rf::UniqueHandle file(::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ::SetFileTime(file.get(), nullptr, nullptr, &time);
}

FILETIME WriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA facts = {};
    ::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &facts);
    return facts.ftLastWriteTime;
}

// The size and first pixel of a decoded image (0 for none).
struct Decoded {
    LONG width = 0, height = 0;
    DWORD first = 0;
};
Decoded Decode(const std::wstring& path, const RECT* part = nullptr) {
    rf::UniqueBitmap bitmap(rf::skin::DecodeImage(path.c_str(), part));
    DIBSECTION section = {};
    if (!bitmap || ::GetObjectW(bitmap.get(), sizeof(section), &section) != sizeof(section)) return {};
    Decoded d = {section.dsBm.bmWidth, std::abs(section.dsBm.bmHeight), *static_cast<DWORD*>(section.dsBm.bmBits)};
    *static_cast<DWORD*>(section.dsBm.bmBits) = 0;   // the caller's copy: the next call must not see this
    return d;
}

int g_decodes = 0;
void CountDecodes(rf::skin::SkinFile kind, const wchar_t*) { g_decodes += kind == rf::skin::SkinFile::Image; }

}  // namespace

TEST(SkinImage, DecodedPicturesAreKeptUntilTheFileChanges) {
    rf::test::GdiplusSession gdiplus;
    ASSERT_TRUE(gdiplus.ok());
    rf::test::ScratchFolder scratch;
    const std::wstring path = scratch / L"Pic.png";
    ASSERT_TRUE(WritePicture(path, 4, 2, 0xFF0000));
    rf::skin::ClearDecodedImages();
    g_decodes = 0;
    rf::skin::g_skinFileObserver = &CountDecodes;

    const Decoded first = Decode(path);
    EXPECT_EQ(4, first.width);
    EXPECT_EQ(0xFFFF0000u, first.first);
    const RECT part = {1, 1, 3, 9};
    const Decoded cut = Decode(path, &part);
    EXPECT_EQ(2, cut.width) << "a part, clipped to the image";
    EXPECT_EQ(1, cut.height);
    EXPECT_EQ(0xFFFF0000u, Decode(scratch / L"PIC.PNG").first) << "paths without case; the copy is untouched";
    EXPECT_EQ(1, g_decodes) << "decoded once";

    // A changed file is read again: new pixels with a new time, and a new size with the old time.
    const FILETIME old = WriteTime(path);
    ASSERT_TRUE(WritePicture(path, 4, 2, 0x0000FF));
    FILETIME later = old;
    later.dwLowDateTime += 10000000;   // a second on
    if (later.dwLowDateTime < old.dwLowDateTime) ++later.dwHighDateTime;
    SetWriteTime(path, later);
    EXPECT_EQ(0xFF0000FFu, Decode(path).first);
    ASSERT_TRUE(WritePicture(path, 6, 3, 0x00FF00));
    SetWriteTime(path, later);
    const Decoded grown = Decode(path);
    EXPECT_EQ(6, grown.width);
    EXPECT_EQ(0xFF00FF00u, grown.first);
    EXPECT_EQ(3, g_decodes);

    rf::skin::ClearDecodedImages();
    EXPECT_EQ(6, Decode(path).width);
    EXPECT_EQ(4, g_decodes) << "cleared: decoded again";
    ::DeleteFileW(path.c_str());
    EXPECT_EQ(0, Decode(path).width) << "a file gone gives nothing";
    rf::skin::g_skinFileObserver = nullptr;
}
