// The application object as the DLL's load and unload run it: constructed with the module's
// globals, InitInstance from the entry point, ExitInstance at detach, destroyed at unload.
#include "module/ReelforgeApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Whether GetDC(NULL) hands out dc to anyone else while `count` screen DCs are held at once: the
// system gives a DC to one holder at a time.
bool HandedOutElsewhere(HDC dc, int count = 16) {
    std::vector<HDC> held;
    for (int i = 0; i < count; ++i) held.push_back(::GetDC(nullptr));
    bool found = false;
    for (HDC h : held) {
        found = found || h == dc;
        if (h) ::ReleaseDC(nullptr, h);
    }
    return found;
}

int CALLBACK CountFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM counter) {
    ++*reinterpret_cast<int*>(counter);
    return 1;
}

TEST(ReelforgeApp, HoldsItsScreenDcFromLoadToUnload) {
    const HINSTANCE self = AfxGetInstanceHandle();
    HDC screen = nullptr;
    {
        CReelforgeApp app;   // the load constructs it
        screen = app.m_dcScreen.GetSafeHdc();
        ASSERT_NE(nullptr, screen);
        EXPECT_EQ(static_cast<DWORD>(OBJ_DC), ::GetObjectType(screen));
        EXPECT_EQ(&app, AfxGetApp());
        EXPECT_TRUE(app.m_bWin4);
        EXPECT_EQ(DEFAULT_GUI_FONT, app.m_nDefaultFont);

        EXPECT_TRUE(AfxDllMain(self, DLL_PROCESS_ATTACH, nullptr)) << "InitInstance answers TRUE";
        EXPECT_TRUE(AfxGetStaticModuleState()->m_bControlContainer);
        // The object's own DC: nobody else gets it while it lives, and it serves the font
        // control's enumeration.
        EXPECT_FALSE(HandedOutElsewhere(screen));
        EXPECT_GT(::GetDeviceCaps(screen, LOGPIXELSX), 0);
        LOGFONTW any = {};
        any.lfCharSet = DEFAULT_CHARSET;
        int families = 0;
        ::EnumFontFamiliesExW(screen, &any, CountFamily, reinterpret_cast<LPARAM>(&families), 0);
        EXPECT_GT(families, 0);

        EXPECT_TRUE(AfxDllMain(self, DLL_PROCESS_DETACH, nullptr));
        EXPECT_EQ(screen, app.m_dcScreen.GetSafeHdc()) << "ExitInstance leaves it: it is the object's";
        EXPECT_FALSE(HandedOutElsewhere(screen));
    }
    EXPECT_EQ(nullptr, AfxGetApp());
    // Given back at the unload: a DC that is not held cannot be released again (one still held
    // would be, and answer 1).
    EXPECT_EQ(0, ::ReleaseDC(nullptr, screen)) << "the unload gave it back";
}

}  // namespace
