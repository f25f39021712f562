/*
 * Checks the help layout's drop shadow, images, rectangles and language against a small skin
 * folder written to disk for the run. HelpSkinpack writes the images, the view and the InterOp
 * file; the fixture points g_pInterOpFile at a reader of that file, and a test then calls
 * CreateHelpLayout to load it all. The shadow image's colours encode their own coordinates, so
 * what lands on a Surface can be compared pixel by pixel with ExpectedSource. The folder and the
 * two globals are shared between tests, so TearDown releases the layout, clears the reader pointer
 * and restores the usual shadow image, in that order.
 */
#include "skin/HelpLayout.h"
#include "core/InterOpFile.h"
#include "core/Langshift.h"
#include "skin/WindowHelpers.h"

#include "platform/base/Unique.h"
#include "platform/skinplan/Skinplan.h"
#include "tests/support/Skinpack.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/LangshiftSession.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Its top byte is 0x11 while SourcePixel gives 0xFF, so an untouched pixel can never pass for a
// painted one.
constexpr DWORD kSentinel = 0x11223344;

// Every pixel of the shadow image names where it came from: red x * 10, green y * 10.
DWORD SourcePixel(int sx, int sy) { return 0xFF000040u | (DWORD(sx * 10) << 16) | (DWORD(sy * 10) << 8); }

// Rows follow each other from the top. Source (2, 3) becomes 0xFF141E40: red 20, green 30.
// Coordinates must not exceed 25, since 26 * 10 no longer fits in a colour byte.
std::vector<DWORD> ShadowPixels(int width, int height) {
    std::vector<DWORD> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(SourcePixel(x, y));
    return pixels;
}

bool WriteText(const std::wstring& path, const std::string& text) {
    return rf::test::WriteBytes(path, text.data(), text.size());
}

// The Skinpack of this program, named by the InterOp file as "SkinFolder". The skin folder, once
// found, is kept while it exists, so every test uses this one; tests that need another shadow
// image write it anew.
class HelpSkinpack {
public:
    HelpSkinpack() : m_skin(m_root / L"Skinpack\\") {
        // The folders have to exist before the files go in. The chain stops at the first failure
        // and leaves m_ok false, which SetUp turns into a failed assertion.
        m_ok = ::CreateDirectoryW(m_skin.c_str(), nullptr) &&
               ::CreateDirectoryW((m_skin + L"Common").c_str(), nullptr) &&
               WriteText(m_skin + L"misc_help.xml",
                         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                         "<view name=\"MISC_HELP\" width=\"64\" height=\"48\">\r\n"
                         "  <image name=\"IDC_STATIC_SHADOW\" path=\"Common\\shadow.png\"/>\r\n"
                         "  <image name=\"IDC_CHAPTER_LC_BK\" path=\"Common\\list_bk.png\"/>\r\n"
                         "  <rect name=\"RECT_HELP\" left=\"2\" left.DEU=\"20\" top=\"3\" width=\"4\" height=\"5\"/>\r\n"
                         "</view>\r\n") &&
               rf::test::WritePng(m_skin + L"Common\\list_bk.png", 2, 2, std::vector<DWORD>(4, rf::test::kGreen)) &&
               WriteShadow(20, 20) &&
               rf::test::WriteUtf16(InterOp(), L"[InterOp]\nSkinFolder=" + m_skin + L"\n");
    }
    bool ok() const { return m_ok; }
    // Overwrites the same file, so the new size counts for a layout created afterwards.
    bool WriteShadow(int width, int height) const {
        return rf::test::WritePng(m_skin + L"Common\\shadow.png", width, height, ShadowPixels(width, height));
    }
    const std::wstring& Root() const { return m_root.Path(); }
    std::wstring InterOp() const { return m_root / L"interop.ini"; }

private:
    // Must stay declared before m_skin, whose initialiser builds its path from this folder.
    rf::test::ScratchFolder m_root;
    std::wstring m_skin;
    bool m_ok = false;
};

// GDI+ and the InterOp reader for each test; the help layout is released after it.
class HelpLayoutTest : public rf::test::GdiplusFixture {
protected:
    static void SetUpTestSuite() {
        // Writing PNG files needs GDI+, and this runs before the SetUp of any single test, so it
        // opens a session for its own duration.
        rf::test::GdiplusSession gdiplus;
        s_pack = std::make_unique<HelpSkinpack>();
    }
    static void TearDownTestSuite() { s_pack.reset(); }
    void SetUp() override {
        GdiplusFixture::SetUp();
        ASSERT_TRUE(s_pack && s_pack->ok());
        // Both globals must be null on entry; a leftover from an earlier test is caught here and
        // not in some unrelated check.
        ASSERT_EQ(nullptr, g_pInterOpFile);
        ASSERT_EQ(nullptr, g_pHelpLayout);
        m_reader = std::make_unique<CInterOpFile>(s_pack->InterOp().c_str());
        // The global only borrows the reader, which m_reader owns.
        g_pInterOpFile = m_reader.get();
    }
    void TearDown() override {
        // The layout goes first, while the reader is still reachable. The global is then cleared
        // before m_reader is destroyed along with the fixture.
        ReleaseHelpLayout();
        g_pInterOpFile = nullptr;
        // The folder is shared, so the 12 x 20 image of one test would otherwise leave the next
        // without a usable shadow.
        ASSERT_TRUE(s_pack->WriteShadow(20, 20));
    }

    static std::unique_ptr<HelpSkinpack> s_pack;
    std::unique_ptr<CInterOpFile> m_reader;
};
std::unique_ptr<HelpSkinpack> HelpLayoutTest::s_pack;

// A 32-bit top-down memory surface filled with the sentinel.
class Surface {
public:
    Surface(int width, int height) : m_width(width), m_height(height) {
        BITMAPINFO info = {};
        // The negative height puts the top row first in memory. Rows of 32-bit pixels have no
        // padding, so (x, y) is simply index y * width + x.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
        void* bits = nullptr;
        m_bitmap.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        // The pixel memory belongs to the bitmap and is valid only as long as m_bitmap is.
        m_bits = static_cast<DWORD*>(bits);
        m_dc.reset(::CreateCompatibleDC(nullptr));
        m_old = ::SelectObject(m_dc.get(), m_bitmap.get());
        for (int i = 0; i < width * height; ++i) m_bits[i] = kSentinel;
        m_cdc.Attach(m_dc.get());
    }
    ~Surface() {
        // m_cdc only borrows the DC. If it were still attached, its destructor would delete the DC
        // that m_dc deletes too.
        m_cdc.Detach();
        ::SelectObject(m_dc.get(), m_old);
    }
    CDC* Dc() { return &m_cdc; }
    DWORD At(int x, int y) const {
        ::GdiFlush();
        // The flush comes first, so drawing that GDI still holds in its batch has reached the
        // memory being read.
        return m_bits[y * m_width + x];
    }
    void Set(int x, int y, DWORD value) {
        ::GdiFlush();
        m_bits[y * m_width + x] = value;
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width, m_height;
    // Declared before m_dc and so destroyed after it: the DC is gone by the time the bitmap is
    // deleted.
    rf::UniqueBitmap m_bitmap;
    rf::UniqueMemDC m_dc;
    HGDIOBJ m_old = nullptr;
    DWORD* m_bits = nullptr;
    CDC m_cdc;
};

// Where the shadow's pixel (px, py) of a w x h area should come from, worked out per pixel rather
// than per tile: corners 6 x 6, edges repeating the image's middle part.
bool ExpectedSource(int px, int py, int w, int h, int imageW, int imageH, int* sx, int* sy) {
    const int e = 6;
    // The right column comes first and owns both of its corners. For a 104 x 54 area and a 20 x 20
    // image, (98, 20) gives sx = 14 + 0 = 14 and sy = 6 + 14 % 8 = 12, while row 48 starts the
    // bottom corner at sy = 14.
    if (px >= w - e && px < w && py >= 0 && py < h) {
        *sx = imageW - e + (px - (w - e));
        if (py < e)
            *sy = py;
        else if (py >= h - e)
            *sy = imageH - e + (py - (h - e));
        else
            *sy = e + (py - e) % (imageH - 2 * e);
        return true;
    }
    // The bottom row leaves the last six columns to the branch above. In the same example (20, 48)
    // gives sy = 14 and sx = 6 + 14 % 8 = 12. The image must be wider and higher than 12, or the
    // remainders would divide by zero.
    if (py >= h - e && py < h && px >= 0 && px < w - e) {
        *sy = imageH - e + (py - (h - e));
        *sx = px < e ? px : e + (px - e) % (imageW - 2 * e);
        return true;
    }
    return false;
}

struct ShadowCase {
    const char* what;
    int imageW, imageH;
    int x, y, width, height;
};

TEST_F(HelpLayoutTest, DropShadowPaintsOnlyTheRightAndBottomEdgesWithRepeatedTiles) {
    // In the second case the area is 41 x 33 and the image's middle part 12 x 4. The right edge is
    // 21 long, five tiles and one row; the bottom edge is 29 long, two tiles and five columns. In
    // the third the edges are 20 - 12 = 8, exactly one tile.
    const ShadowCase cases[] = {
        // 104 x 54: right column x 98..103, bottom row y 48..53; right tiles of 8 from y 6, the
        // last cut at y 48.
        {"100 x 50 at the origin, 20 x 20 image", 20, 20, 0, 0, 100, 50},
        {"offset rectangle, image wider than high", 24, 16, 7, 5, 37, 29},
        {"edges exactly one tile long", 20, 20, 3, 3, 16, 16},
    };
    for (const ShadowCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(s_pack->WriteShadow(c.imageW, c.imageH));
        // From the second case on a layout already exists, so this call has to replace it with one
        // that uses the image just written.
        EXPECT_EQ(0, CreateHelpLayout());
        ASSERT_NE(nullptr, g_pHelpLayout);
        Surface surface(130, 80);
        EXPECT_EQ(0, DrawDropShadow(surface.Dc(), c.x, c.y, c.width, c.height));

        int wrong = 0;
        for (int py = 0; py < surface.Height(); ++py) {
            for (int px = 0; px < surface.Width(); ++px) {
                int sx = 0, sy = 0;
                // The coordinates are shifted to the rectangle's origin, and 4 is added to each
                // side because the shadow reaches 4 pixels past it. Pixels left of or above the
                // origin turn negative and match neither branch.
                const DWORD want = ExpectedSource(px - c.x, py - c.y, c.width + 4, c.height + 4, c.imageW, c.imageH,
                                                  &sx, &sy)
                                       ? SourcePixel(sx, sy)
                                       : kSentinel;
                const DWORD got = surface.At(px, py);
                // Every mismatch is counted but only the first five are printed, so a shifted
                // image does not flood the log.
                if (got != want && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << px << ", " << py << ") want " << std::hex << want << " got " << got;
            }
        }
        EXPECT_EQ(0, wrong);
    }
}

TEST_F(HelpLayoutTest, DropShadowDrawsNothingWithoutAUsableImage) {
    // One surface takes both calls, so the single scan at the end covers the case without a layout
    // and the one with an image too narrow.
    Surface surface(40, 40);
    EXPECT_EQ(0, DrawDropShadow(surface.Dc(), 0, 0, 20, 20)) << "no help layout";

    ASSERT_TRUE(s_pack->WriteShadow(12, 20));  // no middle part to repeat across
    CreateHelpLayout();
    ASSERT_NE(nullptr, g_pHelpLayout);
    EXPECT_EQ(0, DrawDropShadow(surface.Dc(), 0, 0, 20, 20));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(kSentinel, surface.At(x, y)) << x << ", " << y;
}

TEST(AlphaBlendCopy, BlendsPremultipliedSourceOver) {
    Surface target(8, 8), source(8, 8);
    // Opaque red over the sentinel replaces it; half-covering premultiplied white keeps half.
    source.Set(0, 0, 0xFFFF0000);
    // Premultiplied white at alpha 0x80. About half of the target is kept: alpha 0x80 + 0x11 / 2 =
    // 136 and red 0x80 + 0x22 / 2 = 145, with a tolerance of 2 for rounding.
    source.Set(1, 0, 0x80808080);
    EXPECT_EQ(0, AlphaBlendCopy(target.Dc(), 3, 4, 2, 1, source.Dc(), 0, 0));
    EXPECT_EQ(0xFFFF0000u, target.At(3, 4));
    const DWORD half = target.At(4, 4);
    EXPECT_NEAR(0x80 + 0x11 / 2, int(half >> 24), 2);
    EXPECT_NEAR(0x80 + 0x22 / 2, int((half >> 16) & 0xFF), 2);
    // The copy is 2 x 1 at (3, 4), so (5, 4) is the first pixel to its right and (3, 3) the one
    // above.
    EXPECT_EQ(kSentinel, target.At(5, 4));
    EXPECT_EQ(kSentinel, target.At(3, 3));
}

TEST_F(HelpLayoutTest, ServesImagesAndRectanglesOnlyWhileItExists) {
    // A marker value that is never used as a bitmap. It shows, as the -1 in rect does, that a
    // failed call leaves the caller's variables alone.
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(0x5EB);
    RECT rect = {-1, -1, -1, -1};
    EXPECT_EQ(E_FAIL, LoadSkinImage(L"IDC_STATIC_SHADOW", &bitmap));
    EXPECT_EQ(E_FAIL, GetHelpRectTag(L"RECT_HELP", &rect));
    EXPECT_EQ(E_FAIL, LoadHelpImage(L"Common\\list_bk.png", &bitmap, 0));
    EXPECT_EQ(E_FAIL, LoadHelpImageEx(L"Common\\list_bk.png", 0, 0, 1, 1, &bitmap, 0));
    EXPECT_EQ(reinterpret_cast<HBITMAP>(0x5EB), bitmap);
    EXPECT_EQ(-1, rect.left);

    EXPECT_EQ(0, CreateHelpLayout());
    ASSERT_NE(nullptr, g_pHelpLayout);
    ASSERT_EQ(S_OK, LoadSkinImage(L"IDC_CHAPTER_LC_BK", &bitmap));
    EXPECT_EQ(2, rf::test::SizeOf(bitmap).cx);
    ASSERT_EQ(S_OK, GetHelpRectTag(L"RECT_HELP", &rect));
    EXPECT_EQ(2, rect.left) << "without the language-transfer library the layout keeps its own language";
    // The view gives top 3 and height 5, so bottom is 8.
    EXPECT_EQ(8, rect.bottom);
    // The bitmap cut out next is the caller's to delete, hence the owning wrapper.
    rf::UniqueBitmap own;
    // Cuts 4 x 5 pixels starting at (2, 3), so the first pixel of the result carries the colour of
    // that source position.
    ASSERT_EQ(S_OK, LoadHelpImageEx(L"Common\\shadow.png", 2, 3, 4, 5, own.put(), 0));
    EXPECT_EQ(SourcePixel(2, 3), rf::test::PixelOf(own.get(), 0, 0));
    EXPECT_EQ(4, rf::test::SizeOf(own.get()).cx);

    EXPECT_EQ(0, ReleaseHelpLayout());
    EXPECT_EQ(nullptr, g_pHelpLayout);
    bitmap = reinterpret_cast<HBITMAP>(0x5EB);
    EXPECT_EQ(E_FAIL, LoadSkinImage(L"IDC_STATIC_SHADOW", &bitmap));
    EXPECT_EQ(reinterpret_cast<HBITMAP>(0x5EB), bitmap);
}

// The language-transfer stand-in told to use DEU.
TEST_F(HelpLayoutTest, TakesTheLanguageOfTheLanguageTransferLibrary) {
    // Filled in inside the block and checked after it, when the session object is already gone.
    HRESULT loaded = E_ABORT;
    {
        rf::test::LangshiftSession german(L"DEU");
        loaded = german.loaded();
        // The session ends right after this, yet the rectangle is read later and still has to be
        // the German one. The language is therefore settled when the layout is created.
        CreateHelpLayout();
    }

    ASSERT_EQ(S_OK, loaded);
    ASSERT_NE(nullptr, g_pHelpLayout);
    RECT rect = {};
    ASSERT_EQ(S_OK, GetHelpRectTag(L"RECT_HELP", &rect));
    EXPECT_EQ(20, rect.left) << "left.DEU";
}

}  // namespace
