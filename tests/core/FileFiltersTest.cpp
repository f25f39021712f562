// The InterOp file's dialog filters, the media-type and extension tests, the media tooltip and
// the image patterns of the string table.
#include "core/FileFilters.h"
#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "core/MediaTooltip.h"

#include "res/resource.h"
#include "tests/support/LangFiles.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using rf::test::ScratchFolder;
using rf::test::WriteUtf16;
using rf::test::WriteXml;

// Installs a reader as the module's InterOp reader and restores the one before.
class InterOpReader {
public:
    // Each test builds its input in a scratch folder, makes a reader or language table from it,
    // and checks what the free functions return. Those functions mostly take their source from a
    // module-wide pointer, so two small guard classes swap that pointer and put it back at scope
    // end. The filter and extension texts are cached beyond a guard's life, which makes the order
    // of steps inside those two tests matter: checks for a missing source come before the first
    // successful read.
    explicit InterOpReader(const std::wstring& path) : m_reader(path.c_str()), m_before(g_pInterOpFile) {
        g_pInterOpFile = &m_reader;
    }
    // The body runs before m_reader is destroyed, so the global pointer is moved away while its
    // target is still alive. Nested guards must end in reverse order, since each one restores what
    // it found.
    ~InterOpReader() { g_pInterOpFile = m_before; }

private:
    CInterOpFile m_reader;
    CInterOpFile* m_before;
};

struct Filters {
    CString all, audio, image, video;
};

Filters ReadFilters() {
    return {GetAllFormatFilter(), GetAudioFormatFilter(), GetImageFormatFilter(), GetVideoFormatFilter()};
}

// Only the image entry varies. Patterns of equal length therefore give files of equal size, which
// the cache check relies on.
std::wstring InterOpText(const wchar_t* image) {
    return std::wstring(L"\xFEFF" L"SkinFolder=C:\\skin\n") + L"AllFormatFilter=*.*\n" +
           L"AudioFormatFilter=*.wav;*.mp3\n" + L"ImageFormatFilter=" + image + L"\n" +
           L"VideoFormatFilter=*.mpg\n";
}

// The caches are module-wide, so their whole life is one test.
TEST(FormatFilters, AreCachedAndReadAgainWhenTheInterOpFileChanges) {
    CInterOpFile* const before = g_pInterOpFile;
    // This must precede the first successful read: once a filter is cached, its text stays
    // available after the reader is gone. The pointer is put back by hand, and EXPECT does not
    // leave the test early, so that line is reached.
    g_pInterOpFile = nullptr;
    EXPECT_STREQ(L"", GetImageFormatFilter()) << "no InterOp file yet";
    g_pInterOpFile = before;
    ScratchFolder dir;
    const std::wstring first = dir / L"first.ini";
    ASSERT_TRUE(WriteUtf16(first, InterOpText(L"*.jpg")));
    {
        InterOpReader reader(first);
        const Filters f = ReadFilters();
        EXPECT_STREQ(L"*.*", f.all);
        EXPECT_STREQ(L"*.wav;*.mp3", f.audio);
        EXPECT_STREQ(L"*.jpg", f.image);
        EXPECT_STREQ(L"*.mpg", f.video);

        // Same size, same write time: the file is not read again.
        FILETIME written;
        ASSERT_TRUE(rf::test::GetLastWrite(first, &written));
        // "*.jpg" and "*.png" are both five characters, so the size stays the same, and putting
        // the old write time back leaves only the content different.
        ASSERT_TRUE(WriteUtf16(first, InterOpText(L"*.png")));
        ASSERT_TRUE(rf::test::SetLastWrite(first, written));
        EXPECT_STREQ(L"*.jpg", GetImageFormatFilter()) << "the cache was not used";

        // The size is still unchanged, so the moved write time alone has to trigger the new read.
        ASSERT_TRUE(rf::test::ShiftLastWrite(first, 10));
        EXPECT_STREQ(L"*.png", GetImageFormatFilter()) << "a rewritten file was not read again";
    }
    const std::wstring second = dir / L"second.ini";
    ASSERT_TRUE(WriteUtf16(second, InterOpText(L"*.gif")));
    {
        InterOpReader reader(second);
        EXPECT_STREQ(L"*.gif", GetImageFormatFilter()) << "another Create's InterOp file";
    }
    // No guard is active here, so the text comes from the cache filled inside the block above.
    EXPECT_STREQ(L"*.gif", GetImageFormatFilter()) << "kept after Destroy";

    const std::wstring bare = dir / L"bare.ini";
    ASSERT_TRUE(WriteUtf16(bare, L"\xFEFF" L"SkinFolder=C:\\skin\n"));
    {
        InterOpReader reader(bare);
        EXPECT_STREQ(L"", GetImageFormatFilter()) << "the new file has no filter";
        // This guard saves the pointer to the bare reader and is destroyed first, so the two
        // unwind correctly.
        InterOpReader missing(dir / L"missing.ini");
        EXPECT_STREQ(L"", GetImageFormatFilter());
    }
}

TEST(IsSupportedMediaType, AcceptsTheListedCodesOnly) {
    // The range covers the gaps 0, 5 and 10 as well as values on both sides of the list. Comparing
    // with TRUE and FALSE also rejects any other nonzero result.
    for (int code = -1; code <= 16; ++code) {
        const bool listed = code == 1 || code == 2 || code == 3 || code == 4 || code == 6 || code == 7 ||
                            code == 8 || code == 9 || code == 11;
        EXPECT_EQ(listed ? TRUE : FALSE, IsSupportedMediaType(code)) << "code " << code;
    }
}

// Installs a language table over a folder and restores the one before.
class LanguageTable {
public:
    explicit LanguageTable(const std::wstring& folder) : m_table(folder.c_str(), 0), m_before(g_pLangStringTable) {
        g_pLangStringTable = &m_table;
    }
    // As with the InterOp guard, the old pointer returns before the table member is destroyed.
    ~LanguageTable() { g_pLangStringTable = m_before; }
    CLangStringTable* Get() { return &m_table; }

private:
    CLangStringTable m_table;
    CLangStringTable* m_before;
};

// The texts are cached once found, so their whole life is one test.
TEST(ExtensionLists, ExtensionsAreLookedUpInTheLanguageTexts) {
    rf::test::GdiplusSession gdiplus;
    ASSERT_TRUE(gdiplus.ok());
    {
        // This runs before any text is found, because a found text is kept. The lookups below
        // succeed afterwards, so a failed one must not be cached. The extension "files" repeats
        // the tail of the name IDS_VIDEOFILES, to catch a lookup that hands back the name itself.
        ScratchFolder noTexts;
        LanguageTable none(noTexts.Path());
        EXPECT_FALSE(IsImageFileByList(L"C:\\a.png")) << "no text yet";
        EXPECT_FALSE(IsVideoFileByList(L"C:\\clip.files")) << "the missing text's name is no list";
    }
    ScratchFolder texts;
    ASSERT_TRUE(WriteXml(texts / L"common.xml",
                         "<content><IDS_IMAGEFILES>Images (*.BMP;*.jpg;*.png)</IDS_IMAGEFILES>"
                         "<IDS_VIDEOFILES>Video (*.mpg;*.M2TS)</IDS_VIDEOFILES></content>"));
    LanguageTable table(texts.Path());
    struct Case { const char* what; const wchar_t* path; BOOL image; BOOL video; };
    // Matching ignores case and accepts a partial extension: ".jp" counts as an image because it
    // begins "*.jpg". In the last row the dot belongs to the folder, so the file has no extension.
    const Case cases[] = {
        {"upper-case extension", L"C:\\a.PNG", TRUE, FALSE},
        {"upper-case list entry", L"C:\\a.bmp", TRUE, FALSE},
        {"video", L"C:\\clip.m2ts", FALSE, TRUE},
        {"neither", L"C:\\song.wav", FALSE, FALSE},
        {"part of a listed extension", L"C:\\a.jp", TRUE, FALSE},
        {"no extension", L"C:\\folder.d\\name", FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.image, IsImageFileByList(c.path));
        EXPECT_EQ(c.video, IsVideoFileByList(c.path));
    }
    EXPECT_FALSE(IsImageFileByList(nullptr));

    // A decodable image must also load as one.
    ScratchFolder dir;
    Gdiplus::Bitmap picture(4, 4, PixelFormat32bppARGB);
    CLSID png = {};
    ASSERT_TRUE(rf::test::FindImageEncoder(L"image/png", &png));
    ASSERT_EQ(Gdiplus::Ok, picture.Save((dir / L"real.png").c_str(), &png, nullptr));
    // The gif file holds valid PNG data, so its rejection below can come only from the extension.
    // The fake png is the reverse case: a listed extension over bytes that do not decode.
    ASSERT_EQ(Gdiplus::Ok, picture.Save((dir / L"real.gif").c_str(), &png, nullptr));
    ASSERT_TRUE(rf::test::WriteBytes(dir / L"fake.png", "not an image", 12));
    EXPECT_TRUE(IsDecodableImageFile((dir / L"real.png").c_str()));
    EXPECT_FALSE(IsDecodableImageFile((dir / L"fake.png").c_str()));
    EXPECT_FALSE(IsDecodableImageFile((dir / L"real.gif").c_str())) << "not in the list";
    EXPECT_FALSE(IsDecodableImageFile((dir / L"missing.png").c_str()));
}

TEST(FormatMediaTooltip, NamesLengthAndKindInThreeLines) {
    ScratchFolder texts;
    ASSERT_TRUE(WriteXml(texts / L"Reelforge.xml",
                         "<content><IDS_STATIC_NAME>Name:</IDS_STATIC_NAME><IDS_STATIC_LENGTH>Length:</IDS_STATIC_LENGTH>"
                         "<IDS_STATIC_TYPE>Type:</IDS_STATIC_TYPE><IDS_TYPE_VIDEO>Video</IDS_TYPE_VIDEO>"
                         "<IDS_TYPE_DISC>Disc</IDS_TYPE_DISC><IDS_TYPE_SLIDESHOW>Slide show</IDS_TYPE_SLIDESHOW>"
                         "</content>"));
    CLangStringTable table(texts.Path().c_str(), 0);
    // The unit is 100 ns: 3723 seconds and 45 hundredths make 372345 hundredths, times 100000
    // gives 37234500000. That exceeds 32 bits, hence the LL factor.
    const LONGLONG duration = ((1 * 3600 + 2 * 60 + 3) * 100 + 45) * 100000LL;  // 1:02:03.45
    struct Case { int kind; const wchar_t* type; };
    // Kinds 0 and 4 share one text. An unknown kind keeps the bare label, without a trailing
    // space.
    const Case cases[] = {{0, L"Type: Video"}, {4, L"Type: Video"}, {1, L"Type: Disc"},
                          {2, L"Type: Slide show"}, {3, L"Type:"}, {-1, L"Type:"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::wstring want = std::wstring(L"Name: C:\\clip.mpg\nLength: 01:02:03.45\n") + c.type;
        EXPECT_STREQ(want.c_str(), FormatMediaTooltip(&table, L"C:\\clip.mpg", c.kind, duration));
    }

    // The path has 96 characters, well over the limit, and its %s and %n would be taken as
    // conversions if it were ever used as a format string.
    const std::wstring longPath = L"C:\\" + std::wstring(80, L'd') + L"\\clip%s%n.mpg";
    const CString tip = FormatMediaTooltip(&table, longPath.c_str(), 0, 0);
    const int end = tip.Find(L'\n');
    ASSERT_GT(end, 0);
    // "Name: " takes six characters, so end - 6 is the length of the path as shown.
    EXPECT_LE(end - 6, 50) << "the path is shortened to 50 characters";
    EXPECT_GE(tip.Find(L"..."), 0);
    EXPECT_GE(tip.Find(L"clip%s%n.mpg"), 0) << "a path is text, never a format";
    EXPECT_STREQ(L"", FormatMediaTooltip(nullptr, L"C:\\clip.mpg", 0, 0));
}

TEST(ImagePatterns, TheStringTableHoldsThePatternsAndNothingFor10530) {
    struct Case { UINT id; const wchar_t* want; };
    const Case cases[] = {
        {IDS_IMAGE_PATTERN_BMP, L"*.bmp"},
        {IDS_IMAGE_PATTERN_JPEG, L"*.jpg;*.jpeg;*.jpe"},
        {IDS_IMAGE_PATTERN_GIF, L"*.gif"},
        {IDS_IMAGE_PATTERN_TIFF, L"*.tif;*.tiff"},
        {IDS_IMAGE_PATTERN_PNG, L"*.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        WCHAR text[64] = L"";
        EXPECT_GT(::LoadStringW(::GetModuleHandleW(nullptr), c.id, text, 64), 0);
        EXPECT_STREQ(c.want, text);
    }
    // The loop uses the symbols on both sides and would still pass after a renumbering, so these
    // lines pin the values themselves.
    EXPECT_EQ(2879, IDS_IMAGE_PATTERN_BMP);
    EXPECT_EQ(2882, IDS_IMAGE_PATTERN_TIFF);
    EXPECT_EQ(3930, IDS_IMAGE_PATTERN_PNG);
    WCHAR none[8] = L"#";
    EXPECT_EQ(0, ::LoadStringW(::GetModuleHandleW(nullptr), 10530, none, 8));
}

}  // namespace
