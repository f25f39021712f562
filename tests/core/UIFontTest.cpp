/*
 * Checks how the interface font's size and face are chosen from the Windows version, the screen
 * resolution and overrides in an InterOp file, and how the shared font object is made from them.
 * The fixture swaps in a fake system whose answers come from globals, and UseInterOp writes a file
 * and points the global reader at it. Tests of the real screen or system first restore the real
 * environment. The shared font is cached, so each test that makes one deletes it before ending.
 */
#include "core/UIFont.h"

#include <afxwin.h>

#include "core/InterOpFile.h"
#include "core/SystemInfo.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rf::test::ScratchFolder;
using rf::test::WriteUtf16;

DWORD g_major = 6;
DWORD g_platform = VER_PLATFORM_WIN32_NT;
int g_dpi = 96;

// Only the major version and platform vary between tests; the minor version stays at 1.
BOOL FakeVersion(OSVERSIONINFOW* info) {
    info->dwMajorVersion = g_major;
    info->dwMinorVersion = 1;
    info->dwPlatformId = g_platform;
    return TRUE;
}
int FakeDpi() { return g_dpi; }
const SystemEnv kFakeEnv = {FakeVersion, FakeDpi};

// Gives each test an InterOp reader over a file of its own and the fake system.
class UIFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reader pointer is global, so one left by an earlier test would change these results.
        ASSERT_EQ(nullptr, g_pInterOpFile);
        g_major = 6;
        g_platform = VER_PLATFORM_WIN32_NT;
        g_dpi = 96;
        SetSystemEnv(&kFakeEnv);
    }
    void TearDown() override {
        // Cleared before the fixture destroys m_reader, so the global does not outlive the object
        // it points to.
        g_pInterOpFile = nullptr;
        SetSystemEnv(nullptr);
    }
    void UseInterOp(const std::wstring& content) {
        const std::wstring path = m_dir / L"interop.ini";
        ASSERT_TRUE(WriteUtf16(path, content));
        // The fixture owns the reader and the global only borrows it. Replacing the reader
        // destroys the previous one, so the global is set again straight away.
        m_reader = std::make_unique<CInterOpFile>(path.c_str());
        g_pInterOpFile = m_reader.get();
    }

    // Declared before the reader and so destroyed after it: the folder outlives the reader of its
    // file.
    ScratchFolder m_dir;
    std::unique_ptr<CInterOpFile> m_reader;
};

struct SettingCase {
    const char* what;
    DWORD major;
    int dpi;
    const wchar_t* interop;
    UINT size;
    const wchar_t* face;
};

// Sizes are tenths of a point scaled by 96 / dpi: 9 points at 144 dpi give 90 * 96 / 144 = 60, 12
// points give 80, and 10 points at 120 dpi give 80. Size and face are overridden independently. A
// size that is text, negative or too large is ignored, which leaves 9 points.
const SettingCase kSettingCases[] = {
    {"Vista defaults at 96 dpi", 6, 96, L"Caller=FWT9\r\n", 90, L"Segoe UI"},
    {"earlier Windows defaults at 96 dpi", 5, 96, L"Caller=FWT9\r\n", 90, L"MS Shell Dlg"},
    {"defaults at 144 dpi", 6, 144, L"Caller=FWT9\r\n", 60, L"Segoe UI"},
    {"overrides at 96 dpi", 6, 96, L"FontSize=12\r\nFontName=Arial\r\n", 120, L"Arial"},
    {"overrides at 144 dpi", 6, 144, L"FontSize=12\r\nFontName=Arial\r\n", 80, L"Arial"},
    {"size 10 at 120 dpi", 6, 120, L"FontSize=10\n", 80, L"Segoe UI"},
    {"face override alone", 5, 96, L"FontName=Tahoma\n", 90, L"Tahoma"},
    {"size that is no number keeps the default", 6, 96, L"FontSize=big\n", 90, L"Segoe UI"},
    {"negative size keeps the default", 6, 96, L"FontSize=-12\n", 90, L"Segoe UI"},
    {"absurd size keeps the default", 6, 96, L"FontSize=99999999999\n", 90, L"Segoe UI"},
};

TEST_F(UIFontTest, SettingFollowsVersionOverridesAndDpi) {
    for (const SettingCase& c : kSettingCases) {
        SCOPED_TRACE(c.what);
        g_major = c.major;
        g_dpi = c.dpi;
        UseInterOp(c.interop);
        UINT size = 12345;
        // One character longer than the function may fill. The marker in the last place shows a
        // write past the end.
        wchar_t face[kUIFontFaceChars + 1];
        wmemset(face, L'#', kUIFontFaceChars + 1);
        ASSERT_EQ(S_OK, GetUIFontSetting(&size, face));
        EXPECT_EQ(c.size, size);
        EXPECT_STREQ(c.face, face);
        EXPECT_EQ(L'#', face[kUIFontFaceChars]);
    }
}

TEST_F(UIFontTest, LongFaceIsCutToTheFaceBuffer) {
    UseInterOp(L"FontName=" + std::wstring(400, L'F') + L"\n");
    UINT size = 0;
    wchar_t face[kUIFontFaceChars + 1];
    wmemset(face, L'#', kUIFontFaceChars + 1);
    ASSERT_EQ(S_OK, GetUIFontSetting(&size, face));
    // The last place in the buffer goes to the terminator, so 400 characters are cut to one less
    // than its length.
    EXPECT_EQ(kUIFontFaceChars - 1, wcslen(face));
    EXPECT_EQ(L'#', face[kUIFontFaceChars]);
}

TEST_F(UIFontTest, UnreadableInterOpFileKeepsTheDefaults) {
    // A reader exists but its file does not. That still succeeds with defaults, unlike having no
    // reader at all, which gives E_UNEXPECTED.
    m_reader = std::make_unique<CInterOpFile>((m_dir / L"missing.ini").c_str());
    g_pInterOpFile = m_reader.get();
    UINT size = 0;
    wchar_t face[kUIFontFaceChars] = L"";
    ASSERT_EQ(S_OK, GetUIFontSetting(&size, face));
    EXPECT_EQ(90u, size);
    EXPECT_STREQ(L"Segoe UI", face);
}

TEST_F(UIFontTest, WithoutInterOpReaderOutputsStayUntouched) {
    UINT size = 777;
    wchar_t face[kUIFontFaceChars] = L"mine";
    EXPECT_EQ(E_UNEXPECTED, GetUIFontSetting(&size, face));
    EXPECT_EQ(777u, size);
    EXPECT_STREQ(L"mine", face);
}

struct VersionCase {
    const char* what;
    DWORD platform;
    DWORD major;
    BOOL vista;
};

// Major 10 shows that the test is at least six, not exactly six. The last row has the right major
// version but the wrong platform, so both conditions count.
const VersionCase kVersionCases[] = {
    {"Windows XP", VER_PLATFORM_WIN32_NT, 5, FALSE},
    {"Windows Vista", VER_PLATFORM_WIN32_NT, 6, TRUE},
    {"Windows 10", VER_PLATFORM_WIN32_NT, 10, TRUE},
    {"not NT", VER_PLATFORM_WIN32_WINDOWS, 6, FALSE},
};

TEST_F(UIFontTest, VistaOrLaterNeedsNtAndMajorSix) {
    for (const VersionCase& c : kVersionCases) {
        SCOPED_TRACE(c.what);
        g_platform = c.platform;
        g_major = c.major;
        EXPECT_EQ(c.vista, IsVistaOrLater());
    }
}

// The font itself is made at the real screen's resolution (96 dpi under Xvfb here): the setting
// asks for 96 dpi too, so 12 pt gives the 16-pixel height of 12 pt at 96 dpi.
TEST_F(UIFontTest, SharedFontIsMadeOnceFromTheSetting) {
    SetSystemEnv(nullptr);
    // The heights below hold only at 96 dpi, so the test stops here on any other screen.
    ASSERT_EQ(96, CurrentSystemEnv().screenDpiX());
    UseInterOp(L"FontSize=12\r\nFontName=Arial\r\n");
    CFont* font = GetSharedUIFont();
    ASSERT_NE(nullptr, font);
    // The same pointer means that the second call reused the cached font.
    EXPECT_EQ(font, GetSharedUIFont());
    LOGFONTW lf = {};
    ASSERT_NE(0, font->GetLogFont(&lf));
    // A negative lfHeight gives the character height without internal leading: 12 * 96 / 72 = 16.
    EXPECT_EQ(-16, lf.lfHeight);
    EXPECT_STREQ(L"Arial", lf.lfFaceName);

    // Without this the next call would return the cached Arial font and never notice that the
    // reader is gone.
    DeleteSharedUIFont();
    g_pInterOpFile = nullptr;
    font = GetSharedUIFont();
    ASSERT_NE(nullptr, font);
    ASSERT_NE(0, font->GetLogFont(&lf));
    EXPECT_EQ(-12, lf.lfHeight) << "9 pt without an InterOp reader";
    EXPECT_STREQ(L"Segoe UI", lf.lfFaceName);
    DeleteSharedUIFont();
}

TEST_F(UIFontTest, SharedFontWithoutReaderTakesTheOlderFaceBeforeVista) {
    g_major = 5;
    CFont* font = GetSharedUIFont();
    ASSERT_NE(nullptr, font);
    LOGFONTW lf = {};
    ASSERT_NE(0, font->GetLogFont(&lf));
    EXPECT_STREQ(L"MS Shell Dlg", lf.lfFaceName);
    // The cache outlasts the fixture, so this font would otherwise be handed to a later test.
    DeleteSharedUIFont();
}

TEST(UIFontRealSystem, RealEnvironmentAnswers) {
    // Null brings back the real system functions in place of a fake.
    SetSystemEnv(nullptr);
    EXPECT_GT(CurrentSystemEnv().screenDpiX(), 0);
    EXPECT_TRUE(IsVistaOrLater());  // every Wine prefix here reports an NT 6+ Windows
}

}  // namespace
