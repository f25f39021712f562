/*
 * Checks how CFont turns point sizes into logical font heights, by creating fonts and reading
 * their LOGFONTW back. Sizes are in tenths of a point, and the expected heights are worked out
 * from the resolution of the screen or of the given DC. CreateFontIndirect is the contrast: it
 * takes the height as it stands.
 */
#include "Canvas.h"

#include <cstdlib>

namespace {

int ScreenDpi() {
    HDC screen = ::GetDC(NULL);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(NULL, screen);
    return dpi;
}

LOGFONTW LogFontOf(const CFont& font) {
    LOGFONTW lf = {};
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and this function has
    // to return one.
    EXPECT_NE(0, font.GetLogFont(&lf));
    return lf;
}

TEST(Font, PointFontHeightFollowsTheScreenResolution) {
    const int dpi = ScreenDpi();
    // at96 holds the literal height for 96 dpi and is compared only there; other resolutions rely
    // on the formula alone.
    struct Case { const char* what; int tenths; LONG at96; };
    const Case cases[] = {
        {"9 pt, the module's UI font", 90, -12},
        {"12 pt", 120, -16},
        {"7.5 pt", 75, -10},
        {"8 pt rounds 10.67 up", 80, -11},
        {"36 pt", 360, -48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.tenths, L"Segoe UI"));
        const LOGFONTW lf = LogFontOf(font);
        // An inch has 720 tenths of a point, so 90 at 96 dpi gives 90 * 96 / 720 = 12. The minus
        // sign asks for character height, not cell height.
        EXPECT_EQ(-::MulDiv(c.tenths, dpi, 720), lf.lfHeight);
        if (dpi == 96) {
            EXPECT_EQ(c.at96, lf.lfHeight);
        }
        EXPECT_STREQ(L"Segoe UI", lf.lfFaceName);
    }
}

TEST(Font, PointFontUsesTheGivenDCsMapMode) {
    Canvas canvas(4, 4);
    ASSERT_TRUE(canvas.ok());
    const int dpi = canvas.dc().GetDeviceCaps(LOGPIXELSY);
    struct Case { const char* what; int windowExt, viewportExt; bool flipY; };
    const Case cases[] = {
        {"one to one", 1, 1, false},
        {"two device pixels per logical unit", 1, 2, false},
        {"two logical units per pixel, y upwards", 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDC& dc = canvas.dc();
        // The mode comes first, because GDI ignores extents set while the DC is in MM_TEXT.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(c.windowExt, c.windowExt);
        dc.SetViewportExt(c.viewportExt, c.flipY ? -c.viewportExt : c.viewportExt);
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(90, L"Tahoma", &dc));
        const LONG pixels = ::MulDiv(90, dpi, 720);
        // With 12 pixels, extents of 1 and 2 give -6, and 2 and 1 give -24. The flipped y axis
        // must not change the sign.
        EXPECT_EQ(-pixels * c.windowExt / c.viewportExt, LogFontOf(font).lfHeight) << "always negative";
        dc.SetMapMode(MM_TEXT);
    }
}

TEST(Font, PointFontIndirectKeepsTheOtherFields) {
    LOGFONTW wanted = {};
    wanted.lfHeight = 90;
    wanted.lfWeight = FW_BOLD;
    wanted.lfItalic = TRUE;
    wanted.lfUnderline = TRUE;
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcscpy(wanted.lfFaceName, L"Tahoma");
    CFont font;
    ASSERT_TRUE(font.CreatePointFontIndirect(&wanted));
    const LOGFONTW lf = LogFontOf(font);
    // lfHeight went in as 90 tenths of a point and comes back in pixels; the same field has two
    // units.
    EXPECT_EQ(-::MulDiv(90, ScreenDpi(), 720), lf.lfHeight);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_TRUE(lf.lfUnderline) << "the link fonts are underlined";
    EXPECT_STREQ(L"Tahoma", lf.lfFaceName);
    EXPECT_FALSE(font.CreatePointFontIndirect(NULL));
    EXPECT_FALSE(font.CreateFontIndirect(NULL));
}

TEST(Font, CreateFontIndirectTakesHeightsAsGivenAndFacesAreCut) {
    LOGFONTW given = {};
    given.lfHeight = -17;
    wcscpy(given.lfFaceName, L"Arial");
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&given));
    EXPECT_EQ(-17, LogFontOf(font).lfHeight);

    const wchar_t* longFace = L"A face name far longer than thirty-one characters";
    CFont cut;
    ASSERT_TRUE(cut.CreatePointFont(90, longFace));
    const LOGFONTW lf = LogFontOf(cut);
    // LF_FACESIZE counts the terminator, so 31 characters of the name remain.
    EXPECT_EQ(std::wstring(longFace).substr(0, LF_FACESIZE - 1), lf.lfFaceName);
}

}  // namespace
