// Title thumbnails and rotated slide copies, drawn through GDI+.
#include "panels/import/TitleImages.h"

#include "host/engine/SimEngine.h"
#include "core/OptionValues.h"
#include "skin/BitmapUtils.h"
#include "tests/support/ModuleKey.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rf::test::ScratchFolder;

// An image of width x height, its left half `left` and its right half `right`, saved as PNG.
bool SavePicture(const std::wstring& path, int width, int height, Gdiplus::ARGB left, Gdiplus::ARGB right) {
    Gdiplus::Bitmap picture(width, height, PixelFormat32bppARGB);
    {
        // The inner block ends the Graphics before Save, so that drawing on the picture is
        // finished when it is encoded.
        Gdiplus::Graphics graphics(&picture);
        Gdiplus::SolidBrush leftBrush{Gdiplus::Color(left)};
        Gdiplus::SolidBrush rightBrush{Gdiplus::Color(right)};
        graphics.FillRectangle(&leftBrush, 0, 0, width / 2, height);
        // An odd width gives its spare column to the right half: 5 becomes 2 and 3, with no gap
        // between them.
        graphics.FillRectangle(&rightBrush, width / 2, 0, width - width / 2, height);
    }
    CLSID png;
    // The encoder lookup comes first: png is uninitialized until it succeeds, and Save must not
    // see it before then.
    return GetEncoderClsid(L"image/png", &png) >= 0 && picture.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

// The pixels of a bitmap, top row first, 0x00RRGGBB.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<DWORD> data;
    // No bounds check, so x and y must lie inside width and height. The mask drops the top byte,
    // which carries no colour.
    DWORD At(int x, int y) const { return data[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};

// Copies the pixels out through GetDIBits. A handle that GetObjectW rejects gives an empty 0 x 0
// result, which the callers' size checks catch.
Pixels Read(HBITMAP bitmap) {
    Pixels p;
    BITMAP info = {};
    if (!::GetObjectW(bitmap, sizeof(info), &info)) return p;
    p.width = info.bmWidth;
    p.height = info.bmHeight;
    p.data.resize(static_cast<size_t>(p.width) * p.height);
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = p.width;
    // A negative height asks for the top row first; with a positive one At(0, 0) would be the
    // bottom left corner.
    header.bmiHeader.biHeight = -p.height;
    header.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel fills one DWORD and rows need no padding, so width * height elements hold
    // the whole image.
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    rf::WindowDC screen(nullptr);
    ::GetDIBits(screen.get(), bitmap, 0, p.height, p.data.data(), &header, DIB_RGB_COLORS);
    return p;
}

class ThumbnailTest : public rf::test::GdiplusFixture {
protected:
    ScratchFolder m_dir;
};

// The white image is drawn into the box over black: the white rectangle is where it landed.
TEST_F(ThumbnailTest, LetterBoxesTheImageIntoTheBox) {
    struct Case {
        const char* what;
        int width, height;
        BOOL wide;
        RECT want;   // left, top, right, bottom of the white area
    };
    // The side that is not filled is scaled and centred. For 1920 x 800 in 640 x 360 the height is
    // 640 * 800 / 1920 = 266.7, rounded to 267, and the top is (360 - 267) / 2 = 46, so the bottom
    // is 313.
    const Case cases[] = {
        {"square into 4:3", 1000, 1000, FALSE, {80, 0, 560, 480}},
        {"wide into 16:9", 1920, 800, TRUE, {0, 46, 640, 313}},
        {"tall into 16:9", 300, 900, TRUE, {260, 0, 380, 360}},
        {"wide into 4:3", 1600, 600, FALSE, {0, 120, 640, 360}},
        {"same aspect fills the box", 320, 240, FALSE, {0, 0, 640, 480}},
        {"square into 16:9", 1000, 1000, TRUE, {140, 0, 500, 360}},
        {"tall into 4:3", 1000, 1200, FALSE, {120, 0, 520, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = m_dir / L"picture.png";
        ASSERT_TRUE(SavePicture(path, c.width, c.height, 0xFFFFFFFF, 0xFFFFFFFF));
        rf::UniqueBitmap thumbnail(CreateImageThumbnail(path.c_str(), c.wide));
        ASSERT_TRUE(thumbnail);
        const Pixels p = Read(thumbnail.get());
        ASSERT_EQ(640, p.width);
        ASSERT_EQ(c.wide ? 360 : 480, p.height);
        // Starts inside out, so the first white pixel sets all four edges. If there is none, the
        // right and bottom stay -1 and the comparisons below fail.
        RECT white = {p.width, p.height, -1, -1};
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const DWORD v = p.At(x, y);
                if (v == 0xFFFFFF) {
                    // Right and bottom are exclusive as in any RECT, hence the + 1: a last white
                    // column 559 gives 560.
                    white = {std::min<LONG>(white.left, x), std::min<LONG>(white.top, y),
                             std::max<LONG>(white.right, x + 1), std::max<LONG>(white.bottom, y + 1)};
                } else {
                    // This also rejects grey pixels, so the scaling may not blend the picture's
                    // edge into the black bars.
                    ASSERT_EQ(0u, v) << "neither black nor white at " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(c.want.left, white.left);
        EXPECT_EQ(c.want.top, white.top);
        EXPECT_EQ(c.want.right, white.right);
        EXPECT_EQ(c.want.bottom, white.bottom);
    }
}

TEST_F(ThumbnailTest, AFileThatDoesNotLoadGivesABlackBox) {
    // Eight bytes are the text without its terminator: the file exists but holds no picture, while
    // missing.png does not exist at all.
    ASSERT_TRUE(rf::test::WriteBytes(m_dir / L"broken.png", "no image", 8));
    for (const std::wstring& path : {m_dir / L"broken.png", m_dir / L"missing.png"}) {
        rf::UniqueBitmap thumbnail(CreateImageThumbnail(path.c_str(), TRUE));
        ASSERT_TRUE(thumbnail);
        const Pixels p = Read(thumbnail.get());
        ASSERT_EQ(360, p.height);
        for (DWORD v : p.data) ASSERT_EQ(0u, v & 0xFFFFFF);
    }
    rf::UniqueBitmap none(CreateImageThumbnail(nullptr, FALSE));
    EXPECT_TRUE(none);
}

// Slides of title 0 of a simulated engine, the work folder in a scratch folder.
class RotateSlideTest : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        // The base goes first, because SavePicture below needs GDI+ to be running.
        GdiplusFixture::SetUp();
        CreateOptionValues();
        g_regWorkDir.Set(m_work.Path().c_str());
        m_sim->Project().AddTitle(L"slides", 2, 10);
        ASSERT_TRUE(SavePicture(m_work / L"beach.png", 300, 200, 0xFFFF0000, 0xFF0000FF));
        AddSlide(m_work / L"beach.png");
    }
    // g_regWorkDir is a global that outlives the test, so the scratch path must not stay in it for
    // the next one.
    void TearDown() override { g_regWorkDir.Set(L""); }

    void AddSlide(const std::wstring& source) {
        rf::sim::SimSlide slide;
        slide.source = source;
        m_sim->Project().titles[0].slides.push_back(slide);
    }
    // Looked up anew on each call; AddSlide appends to the same container, so a reference kept
    // across it may no longer be valid.
    rf::sim::SimSlide& Slide(size_t i) { return m_sim->Project().titles[0].slides[i]; }
    // Only builds the expected path and does not look at the disk. An empty name gives the copy
    // folder itself.
    std::wstring Copy(const wchar_t* name) const { return m_work.Path() + L"DW_ROTATE_SLIDE.TMP\\" + name; }
    // Counts over the whole log, so a test that makes several turns compares running totals, not
    // the calls of its last step.
    int Calls(const wchar_t* method) const {
        int n = 0;
        for (const auto& call : m_sim->Log().Calls())
            if (call.method == method) ++n;
        return n;
    }

    rf::test::ModuleKey m_key;
    ScratchFolder m_work;
    // Must stay above m_timeline, whose initializer uses it: members are built in the order of
    // their declaration.
    rf::ComPtr<rf::sim::CSimEngine> m_sim = rf::sim::CSimEngine::Create();
    rf::ComPtr<IOXUTimeline> m_timeline = m_sim->Get<IOXUTimeline>();
};

// Looks at the content rather than the extension: a JPEG starts with FF D8 FF. A file that cannot
// be opened or is shorter than three bytes counts as no JPEG.
bool IsJpeg(const std::wstring& path) {
    rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    BYTE head[3] = {};
    DWORD got = 0;
    return file && ::ReadFile(file.get(), head, 3, &got, nullptr) && got == 3 && head[0] == 0xFF && head[1] == 0xD8 &&
           head[2] == 0xFF;
}

// The colour at (x, y) of an image file: 'r' mostly red, 'b' mostly blue, '?' otherwise.
char ColourAt(const std::wstring& path, int x, int y) {
    // An image that does not load fails in GetPixel and gives '?'. GDI+ keeps the file open as
    // long as the Bitmap lives, so it is a local that lets go on return. The loose limits below
    // allow for JPEG loss.
    Gdiplus::Bitmap image(path.c_str(), FALSE);
    Gdiplus::Color c;
    if (image.GetPixel(x, y, &c) != Gdiplus::Ok) return '?';
    if (c.GetR() > 200 && c.GetB() < 60) return 'r';
    if (c.GetB() > 200 && c.GetR() < 60) return 'b';
    return '?';
}

SIZE SizeOf(const std::wstring& path) {
    UINT cx = 0, cy = 0;
    GetImageFileSize(path.c_str(), &cx, &cy);
    return {static_cast<LONG>(cx), static_cast<LONG>(cy)};
}

TEST_F(RotateSlideTest, MakesARotatedJpegCopyAndHandsItToTheEngine) {
    ASSERT_TRUE(RotateSlideImages(m_timeline.get(), 0, 0, 90));
    const std::wstring first = Copy(L"beach00_090.jpg");
    EXPECT_EQ(first, Slide(0).working);
    // The engine gets quarter turns, not degrees: 90 is 1, 180 is 2 and 270 is 3.
    EXPECT_EQ(1, Slide(0).rotation);
    EXPECT_TRUE(IsJpeg(first));
    EXPECT_EQ(200, SizeOf(first).cx);
    EXPECT_EQ(300, SizeOf(first).cy);
    // A quarter turn clockwise: the red left half is now on top.
    EXPECT_EQ('r', ColourAt(first, 100, 40));
    // The turn makes the source's x the copy's y, so the colour border moves from x = 150 to y =
    // 150. Samples at 40 and 260 keep clear of the blur that JPEG leaves there.
    EXPECT_EQ('b', ColourAt(first, 100, 260));
    EXPECT_TRUE(::GetFileAttributesW(Copy(L"").c_str()) & FILE_ATTRIBUTE_HIDDEN);

    // A later turn renames the earlier copy's angle.
    ASSERT_TRUE(RotateSlideImages(m_timeline.get(), 0, 0, 180));
    const std::wstring second = Copy(L"beach00_180.jpg");
    EXPECT_EQ(second, Slide(0).working);
    EXPECT_EQ(2, Slide(0).rotation);
    EXPECT_EQ(300, SizeOf(second).cx);
    // A half turn keeps 300 x 200 and swaps the halves, so blue is now on the left.
    EXPECT_EQ('b', ColourAt(second, 40, 100));
    EXPECT_EQ('r', ColourAt(second, 260, 100));

    // Back to 90: that copy exists and is handed over as it is, without a new rotation code.
    ASSERT_TRUE(RotateSlideImages(m_timeline.get(), 0, 0, 90));
    EXPECT_EQ(first, Slide(0).working);
    // Three turns but two calls, for 90 and for 180. The rotation therefore still reads 2,
    // although the working file is the 90 degree copy.
    EXPECT_EQ(2, Calls(L"SetSlideRotation"));
    EXPECT_EQ(2, Slide(0).rotation);
}

TEST_F(RotateSlideTest, AFirstCopyTakesTheNextFreeCounter) {
    ASSERT_TRUE(RotateSlideImages(m_timeline.get(), 0, 0, 270));
    // The second slide has the same source but no copy of its own yet. The name with counter 00 is
    // taken by the first slide, so it gets 01 and does not overwrite that file.
    AddSlide(m_work / L"beach.png");
    ASSERT_TRUE(RotateSlideImages(m_timeline.get(), 0, 1, 270));
    EXPECT_EQ(Copy(L"beach00_270.jpg"), Slide(0).working);
    EXPECT_EQ(Copy(L"beach01_270.jpg"), Slide(1).working);
    EXPECT_EQ(3, Slide(1).rotation);
    EXPECT_EQ('r', ColourAt(Slide(1).working, 100, 260)) << "a quarter turn anticlockwise puts red at the bottom";
}

TEST_F(RotateSlideTest, ALargeImageIsScaledTo2400OnItsLongerSide) {
    ASSERT_TRUE(SavePicture(m_work / L"wide.png", 3000, 1000, 0xFFFF0000, 0xFF0000FF));
    AddSlide(m_work / L"wide.png");
    // Angle 0 still makes a copy, with the suffix _000. The longer side shrinks by 2400 / 3000 =
    // 0.8, which takes 1000 down to 800.
    ASSERT_TRUE(RotateSlideImages(m_timeline.get(), 0, 1, 0));
    EXPECT_EQ(Copy(L"wide00_000.jpg"), Slide(1).working);
    EXPECT_EQ(2400, SizeOf(Slide(1).working).cx);
    EXPECT_EQ(800, SizeOf(Slide(1).working).cy);
    EXPECT_EQ(0, Slide(1).rotation);
}

TEST_F(RotateSlideTest, AnEarlierCopyOutsideTheCopyFolderIsNeverWritten) {
    ScratchFolder elsewhere;
    // Only the path is set; no file is there. Changing the angle inside this path would write to
    // the foreign folder, so the new copy must go to the work folder instead.
    Slide(0).working = elsewhere / L"beach00_090.jpg";
    ASSERT_TRUE(RotateSlideImages(m_timeline.get(), 0, 0, 180));
    EXPECT_EQ(Copy(L"beach00_180.jpg"), Slide(0).working);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((elsewhere / L"beach00_180.jpg").c_str()));
}

TEST_F(RotateSlideTest, RefusesWhatItCannotRotate) {
    EXPECT_FALSE(RotateSlideImages(nullptr, 0, 0, 90));
    EXPECT_FALSE(RotateSlideImages(m_timeline.get(), 0, 5, 90)) << "no such slide: no source path";
    // Angles are not normalized: -90 is not taken as 270, nor 360 as 0.
    for (int angle : {45, -90, 360}) EXPECT_FALSE(RotateSlideImages(m_timeline.get(), 0, 0, angle)) << angle;
    EXPECT_TRUE(Slide(0).working.empty());

    // A source that does not load: no copy, but the engine still gets the rotation code.
    AddSlide(m_work / L"missing.png");
    // The result is TRUE even without a copy, so success does not mean that the slide has a
    // working file.
    EXPECT_TRUE(RotateSlideImages(m_timeline.get(), 0, 1, 90));
    EXPECT_TRUE(Slide(1).working.empty());
    EXPECT_EQ(1, Slide(1).rotation);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(Copy(L"missing00_090.jpg").c_str()));
}

}  // namespace
