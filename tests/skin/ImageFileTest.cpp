/*
 * Checks loading, measuring, encoder lookup and in-place shrinking of image files by writing files
 * to a scratch folder and reading the results back. Pictures with known colours are written first,
 * then the function under test runs, and pixels, sizes or leading signature bytes are compared.
 * Unreadable input is covered too, where a function must leave the file or the caller's class id
 * untouched. The last test stands outside the fixture because it starts and stops GDI+ itself.
 */
#include "skin/BitmapUtils.h"
#include "skin/GdiplusStartup.h"

#include "tests/skin/Pixels.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace rf::test {
namespace {

const BYTE kPngSignature[] = {0x89, 'P', 'N', 'G'};
const BYTE kJpegSignature[] = {0xFF, 0xD8, 0xFF};
const BYTE kBmpSignature[] = {'B', 'M'};

// N is taken from the array, so a file shorter than the signature is refused before any byte is
// compared.
template <size_t N>
bool StartsWith(const std::vector<BYTE>& bytes, const BYTE (&signature)[N]) {
    return bytes.size() >= N && std::equal(signature, signature + N, bytes.begin());
}

// Directories, and with them the . and .. entries, are not counted. The folder must end in a
// separator because the asterisk is appended directly; a search that fails counts as 0.
size_t FilesIn(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    UniqueFind find(::FindFirstFileW((folder + L"*").c_str(), &found));
    size_t count = 0;
    if (find) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
        } while (::FindNextFileW(find.get(), &found));
    }
    return count;
}

class ImageFileTest : public GdiplusFixture {
protected:
    ScratchFolder m_folder;
};

TEST_F(ImageFileTest, LoadsPngAsPremultipliedPixels) {
    const std::wstring path = m_folder / L"four.png";
    ASSERT_TRUE(WritePngPixels(path, 2, 2, {0xFFFF0000, 0x80FFFFFF, 0x00000000, 0xFF0000FF}));
    UniqueBitmap bitmap(LoadImageFile(path.c_str()));
    ASSERT_TRUE(bitmap);
    BITMAP info = {};
    ASSERT_EQ(static_cast<int>(sizeof(info)), ::GetObjectW(bitmap.get(), sizeof(info), &info));
    EXPECT_EQ(32, info.bmBitsPixel);
    const std::vector<DWORD> pixels = ReadPixels(bitmap.get());
    ASSERT_EQ(4u, pixels.size());
    // The file holds straight alpha and the bitmap premultiplied colour: 0xFF * 0x80 / 0xFF is
    // 0x80, so half-transparent white becomes 0x80808080. The opaque and the fully transparent
    // pixels are unchanged.
    const DWORD want[] = {0xFFFF0000, 0x80808080, 0x00000000, 0xFF0000FF};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(want[i], pixels[i], 1)) << i << ": " << Hex(pixels[i]);
}

TEST_F(ImageFileTest, LoadsJpeg) {
    const std::wstring path = m_folder / L"photo.jpg";
    ASSERT_TRUE(WriteImage(path, L"image/jpeg", 32, 16, 0xFF3366CC, 0xFF3366CC));
    ASSERT_TRUE(StartsWith(ReadFileBytes(path), kJpegSignature));
    UniqueBitmap bitmap(LoadImageFile(path.c_str()));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(32, SizeOf(bitmap.get()).cx);
    EXPECT_EQ(16, SizeOf(bitmap.get()).cy);
    const std::vector<DWORD> pixels = ReadPixels(bitmap.get());
    ASSERT_EQ(32u * 16, pixels.size());
    // JPEG is lossy even for a flat colour, hence the tolerance of 4. The pixel read is column 16
    // of row 8, the middle of the picture.
    EXPECT_TRUE(Near(0xFF3366CC, pixels[8 * 32 + 16], 4)) << Hex(pixels[8 * 32 + 16]);
}

TEST_F(ImageFileTest, UnreadableFileLoadsNothingAndMeasuresZero) {
    const std::wstring text = m_folder / L"notes.png";
    ASSERT_TRUE(WriteBytes(text, "not an image", 12));
    const std::wstring missing = m_folder / L"missing.png";
    for (const std::wstring& path : {text, missing}) {
        SCOPED_TRACE(testing::Message() << path.c_str());
        EXPECT_EQ(nullptr, LoadImageFile(path.c_str()));
        // 77 is a marker: it must be overwritten with 0. The call returns TRUE even for these
        // files, so a caller has to look at the sizes and not at the result.
        UINT cx = 77, cy = 77;
        EXPECT_TRUE(GetImageFileSize(path.c_str(), &cx, &cy));
        EXPECT_EQ(0u, cx);
        EXPECT_EQ(0u, cy);
    }
}

TEST_F(ImageFileTest, MeasuresAnImageFile) {
    const std::wstring path = m_folder / L"wide.png";
    // Unequal sides, so swapped width and height would be noticed.
    ASSERT_TRUE(WriteImage(path, L"image/png", 5, 3, 0xFF000000, 0xFFFFFFFF));
    UINT cx = 0, cy = 0;
    EXPECT_TRUE(GetImageFileSize(path.c_str(), &cx, &cy));
    EXPECT_EQ(5u, cx);
    EXPECT_EQ(3u, cy);
}

TEST_F(ImageFileTest, EncoderLookupIsExactAndCaseSensitive) {
    struct Case { const char* what; const wchar_t* mime; bool found; };
    const Case cases[] = {
        {"png", L"image/png", true},   {"jpeg", L"image/jpeg", true}, {"bmp", L"image/bmp", true},
        {"upper case", L"image/JPEG", false}, {"prefix", L"image/jp", false}, {"empty", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLSID encoder;
        // A recognisable fill, so that a write on a miss shows up and a hit can be told from an id
        // left as it was.
        std::memset(&encoder, 0xAB, sizeof(encoder));
        CLSID untouched = encoder;
        const int index = GetEncoderClsid(c.mime, &encoder);
        if (!c.found) {
            EXPECT_EQ(-1, index);
            EXPECT_TRUE(IsEqualCLSID(untouched, encoder)) << "wrote the class id without a match";
            continue;
        }
        // Index 0 is a valid hit; only -1 means that nothing was found.
        EXPECT_GE(index, 0);
        EXPECT_FALSE(IsEqualCLSID(untouched, encoder));
    }

    // The class id found is the encoder of that format.
    CLSID png;
    ASSERT_GE(GetEncoderClsid(L"image/png", &png), 0);
    Gdiplus::Bitmap image(2, 2, PixelFormat32bppARGB);
    // The name has no extension, so the format written can come only from the class id.
    const std::wstring path = m_folder / L"encoded";
    ASSERT_EQ(Gdiplus::Ok, image.Save(path.c_str(), &png, nullptr));
    EXPECT_TRUE(StartsWith(ReadFileBytes(path), kPngSignature));
}

TEST_F(ImageFileTest, FitImageTo1080ShrinksOnlyImagesOverBothLimits) {
    struct Case {
        const char* what;
        const wchar_t* file;
        // The extension argument picks the output format, whatever the file holds: the .Jpeg case
        // is written as PNG and must come out as JPEG. Upper and lower case are treated alike.
        const wchar_t* extension;
        const wchar_t* writtenAs;
        int width, height;
        UINT wantWidth, wantHeight;   // 0: the file stays as it was
        const BYTE* signature;
        size_t signatureSize;
    };
    // An image is scaled by the smaller of width / 1920 and height / 1080, so the result covers
    // 1920 x 1080 and may exceed it one way. For 2000 x 1500 the ratios are 1.04 and 1.39: the
    // width becomes 1920 and the height 1500 * 1920 / 2000 = 1440. For 2400 x 1200 they are 1.25
    // and 1.11, which gives 2160 x 1080.
    const Case cases[] = {
        {"4:3 keeps the width", L"a.jpg", L".jpg", L"image/jpeg", 2000, 1500, 1920, 1440, kJpegSignature, 3},
        {"equal ratios keep the height", L"b.png", L".png", L"image/png", 1936, 1089, 1920, 1080, kPngSignature, 4},
        {"wide keeps the height", L"c.bmp", L".BMP", L"image/bmp", 2400, 1200, 2160, 1080, kBmpSignature, 2},
        // 2000 * 1080 / 1100 is 1963.6: truncated.
        {"mixed-case .Jpeg is JPEG", L"d.jpeg", L".Jpeg", L"image/png", 2000, 1100, 1963, 1080, kJpegSignature, 3},
        {"only the width over", L"e.png", L".png", L"image/png", 2500, 1000, 0, 0, nullptr, 0},
        {"width not over 1920", L"f.png", L".png", L"image/png", 1920, 1200, 0, 0, nullptr, 0},
        {"unknown extension", L"g.gif", L".gif", L"image/png", 2000, 1200, 0, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so the file count below sees only what this call left.
        ScratchFolder folder;
        const std::wstring path = folder / c.file;
        ASSERT_TRUE(WriteImage(path, c.writtenAs, c.width, c.height, 0xFFFF0000, 0xFF0000FF));
        const std::vector<BYTE> before = ReadFileBytes(path);
        ASSERT_FALSE(before.empty());

        FitImageTo1080(path.c_str(), c.extension);

        const std::vector<BYTE> after = ReadFileBytes(path);
        EXPECT_EQ(1u, FilesIn(folder.Path())) << "a temporary file was left behind";
        // These cases carry a null signature, so the loop must move on before the signature
        // comparison.
        if (c.wantWidth == 0) {
            EXPECT_TRUE(before == after) << "the file changed";
            continue;
        }
        UINT cx = 0, cy = 0;
        EXPECT_TRUE(GetImageFileSize(path.c_str(), &cx, &cy));
        EXPECT_EQ(c.wantWidth, cx);
        EXPECT_EQ(c.wantHeight, cy);
        EXPECT_TRUE(std::equal(c.signature, c.signature + c.signatureSize, after.begin())) << "wrong format";
        // The picture itself was scaled, not just the canvas: red on the left, blue on the right.
        UniqueBitmap loaded(LoadImageFile(path.c_str()));
        const std::vector<DWORD> pixels = ReadPixels(loaded.get());
        ASSERT_EQ(static_cast<size_t>(cx) * cy, pixels.size());
        // A quarter and three quarters along the middle row lie well away from the colour seam:
        // columns 480 and 1440 for a width of 1920. The tolerance of 6 leaves room for JPEG loss
        // and resampling.
        const size_t middleRow = static_cast<size_t>(cy / 2) * cx;
        EXPECT_TRUE(Near(0xFFFF0000, pixels[middleRow + cx / 4], 6)) << Hex(pixels[middleRow + cx / 4]);
        EXPECT_TRUE(Near(0xFF0000FF, pixels[middleRow + cx * 3 / 4], 6)) << Hex(pixels[middleRow + cx * 3 / 4]);
    }
}

TEST_F(ImageFileTest, FitImageTo1080KeepsTheFileWhenItCannotBeRead) {
    const std::wstring path = m_folder / L"broken.jpg";
    // Starts like a JPEG but cannot be decoded. The 12 bytes are 3 of signature, 8 of text and the
    // terminating zero.
    ASSERT_TRUE(WriteBytes(path, "\xFF\xD8\xFF garbage", 12));
    FitImageTo1080(path.c_str(), L".jpg");
    EXPECT_EQ(12u, ReadFileBytes(path).size());
}

// No fixture here, so the encoder lookup can succeed only through the StartGdiplus call above it.
TEST(GdiplusStartup, StartsAndStopsOnItsOwnToken) {
    ASSERT_EQ(Gdiplus::Ok, StartGdiplus());
    CLSID png;
    EXPECT_GE(GetEncoderClsid(L"image/png", &png), 0) << "GDI+ is not running";
    StopGdiplus();
    StopGdiplus();   // a second stop has no token left and does nothing
}

}  // namespace
}  // namespace rf::test
