/*
 * Puts the Windows version queries and the Windows 7 decoder checks in front of a made-up system.
 * The fixture copies the real environment table, swaps its version call for one that answers from
 * a single global record, and installs the table for the length of each test. A test fills that
 * record through Report and then asks the code under test. The rest is real: the description test
 * writes a registry value and puts the old state back, and the decoder test registers COM classes
 * of its own.
 */
#include "core/SystemInfo.h"
#include "core/Paths.h"
#include "core/TextUtils.h"
#include "core/Processor.h"
#include "core/FileFilters.h"
#include "core/UIFont.h"
#include "tests/core/FakeCom.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the fake GetVersionEx reports.
struct FakeVersion {
    DWORD platform, major, minor;
    // Copied with wcscpy into szCSDVersion, so it must not be null when a query succeeds and must
    // fit 128 characters with its terminator.
    const wchar_t* servicePack;
    bool basicOnly;  // the extended record is refused
    bool fails;
};
// Keeps its content from one test to the next. Until the first Report servicePack is null, so a
// query before that would copy from a null pointer.
FakeVersion g_version;

BOOL FakeGetVersion(OSVERSIONINFOW* info) {
    if (g_version.fails) return FALSE;
    // The caller's size field tells which record it passed: 276 bytes for the basic one, 284 for
    // the extended one. Refusing the larger size makes the caller fall back to the basic record.
    if (g_version.basicOnly && info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) return FALSE;
    // Only fields of the basic record are written, so the product type and suite of an extended
    // record keep what the caller put there.
    info->dwPlatformId = g_version.platform;
    info->dwMajorVersion = g_version.major;
    info->dwMinorVersion = g_version.minor;
    wcscpy(info->szCSDVersion, g_version.servicePack);
    return TRUE;
}

class VersionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from the real table so that every entry except the version call goes on working.
        m_env = RealSystemEnv();
        m_env.getVersion = FakeGetVersion;
        SetSystemEnv(&m_env);
    }
    // Takes the pointer to m_env out of use before the fixture, and m_env with it, is destroyed.
    void TearDown() override { SetSystemEnv(nullptr); }
    static void Report(DWORD platform, DWORD major, DWORD minor, const wchar_t* servicePack = L"",
                       bool basicOnly = false) {
        // Replaces the whole record, so a refusal or failure set earlier does not carry over into
        // the next query.
        g_version = {platform, major, minor, servicePack, basicOnly, false};
    }
    SystemEnv m_env;
};

constexpr DWORD kNT = VER_PLATFORM_WIN32_NT, k9x = VER_PLATFORM_WIN32_WINDOWS;

TEST_F(VersionTest, ClassesOrderWindowsVersionsByAge) {
    // Class 12 covers 6.2 and later and also whatever is not recognised: NT 0.0, the unknown
    // platform 3 and Win32s. An unlisted 9x version, 4.3, gets 4, the class after Me.
    const struct {
        DWORD platform, major, minor;
        int want;
    } cases[] = {
        {kNT, 1, 0, 0},  {kNT, 2, 5, 0},   {k9x, 4, 0, 1},  {k9x, 4, 10, 2}, {k9x, 4, 90, 3}, {k9x, 4, 3, 4},
        {kNT, 3, 51, 5}, {kNT, 4, 0, 6},   {kNT, 5, 0, 7},  {kNT, 5, 1, 8},  {kNT, 5, 2, 9},  {kNT, 6, 0, 10},
        {kNT, 6, 1, 11}, {kNT, 6, 2, 12},  {kNT, 6, 3, 12}, {kNT, 10, 0, 12}, {kNT, 0, 0, 12}, {3, 6, 1, 12},
        {VER_PLATFORM_WIN32s, 3, 1, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "platform " << c.platform << " " << c.major << "." << c.minor);
        Report(c.platform, c.major, c.minor);
        EXPECT_EQ(c.want, GetOSVersionClass());
        // The platform counts as well as the number: platform 3 with version 6.1 must not pass for
        // NT 6. The comparison with FALSE turns the BOOL into a bool.
        EXPECT_EQ(c.platform == kNT && c.major >= 6, IsNT6OrLater() != FALSE);
    }
    // The rest of the record still holds the last case; the refused call alone has to lead to 12.
    g_version.fails = true;
    EXPECT_EQ(12, GetOSVersionClass());
}

TEST_F(VersionTest, DescriptionNamesTheOlderWindowsVersions) {
    // The service pack text is appended after a space, so a name without one ends in that space.
    // On 9x the letter in the text selects the release instead and is not shown: C gives 95 OSR2,
    // A gives 98 SE.
    const struct {
        const char* what;
        DWORD platform, major, minor;
        const wchar_t* servicePack;
        bool basicOnly;
        const wchar_t* want;
    } cases[] = {
        {"XP with a service pack", kNT, 5, 1, L"Service Pack 3", false, L"Microsoft Windows XP Service Pack 3"},
        {"Vista", kNT, 6, 0, L"Service Pack 2", false, L"Vista Service Pack 2"},
        {"later Windows has no name", kNT, 6, 1, L"Service Pack 1", false, L""},
        {"64-bit XP", kNT, 5, 2, L"", false, L"Windows XP Professional x64 Edition "},
        {"NT 4 shows its version", kNT, 4, 0, L"Service Pack 6", false, L"Microsoft Windows NT version 4.0 Service Pack 6"},
        {"95 OSR2", k9x, 4, 0, L" C", false, L"Microsoft Windows 95 OSR2 "},
        {"98 SE", k9x, 4, 10, L" A ", false, L"Microsoft Windows 98 SE "},
        {"Me", k9x, 4, 90, L"", false, L"Microsoft Windows Me "},
        {"Win32s", VER_PLATFORM_WIN32s, 3, 1, L"", false, L"Microsoft Win32s "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Report(c.platform, c.major, c.minor, c.servicePack, c.basicOnly);
        // The filler shows that the text is replaced even where the answer is empty, as for 6.1.
        CString description(L"sentinel");
        BuildOSDescription(&description);
        EXPECT_STREQ(c.want, description.GetString());
    }

    // Without the extended record the product type comes from the registry.
    HKEY options = nullptr;
    // Opens the key if it exists. Full access below HKEY_LOCAL_MACHINE needs an elevated process;
    // without it the test stops here, before it has changed anything.
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\ProductOptions",
                                               0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &options, nullptr));
    wchar_t saved[80] = L"";
    DWORD bytes = sizeof(saved);
    // Remembers whether the value existed. On success bytes holds its size with the terminator,
    // which is the size needed to write it back.
    const bool had = ::RegGetValueW(options, nullptr, L"ProductType", RRF_RT_REG_SZ, nullptr, saved, &bytes) == ERROR_SUCCESS;
    ::RegSetValueExW(options, L"ProductType", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"LanmanNT"), 18);
    // The 18 bytes written above are the eight letters of LanmanNT and the terminator, two bytes
    // each. With the extended record refused, this value is what makes the answer a Server.
    Report(kNT, 5, 0, L"Service Pack 4", true);
    CString description;
    BuildOSDescription(&description);
    EXPECT_STREQ(L"Microsoft Windows 2000 Server Service Pack 4", description.GetString());
    if (had)
        ::RegSetValueExW(options, L"ProductType", 0, REG_SZ, reinterpret_cast<const BYTE*>(saved), bytes);
    else
        ::RegDeleteValueW(options, L"ProductType");
    ::RegCloseKey(options);

    g_version.fails = true;
    BuildOSDescription(&description);
    EXPECT_STREQ(L"Unknown", description.GetString());
    EXPECT_FALSE(IsWindowsVista());
    Report(kNT, 6, 0);
    EXPECT_TRUE(IsWindowsVista());
}

// The decoder-flag class: its flag word at place 3.
class FakeDecoderFlags : public rf::test::AnyInterface {
public:
    // The first virtual method declared here takes the slot right after those of the base. Another
    // virtual placed above it would move it, and a caller going by position would reach the wrong
    // method.
    virtual HRESULT STDMETHODCALLTYPE Flags(DWORD* word) {
        *word = flags;
        return S_OK;
    }
    DWORD flags = 0;
};

TEST_F(VersionTest, Windows7DecodersNeedWindows7AndTheirClasses) {
    const CLSID decoder = {0x3B5E97E3, 0xBC32, 0x4D5F, {0x9B, 0x84, 0x6E, 0xFD, 0x12, 0x6C, 0xC6, 0xDD}};
    const CLSID altDecoder = {0x3AA3A577, 0xB842, 0x46DC, {0xA5, 0x54, 0xEA, 0x2D, 0x63, 0x05, 0x92, 0xF3}};
    const CLSID flagClass = {0xADE9F360, 0xDCAD, 0x49B5, {0xB3, 0x62, 0xD0, 0x6A, 0xF2, 0x78, 0xFE, 0x71}};
    // Windows 7 is reported first, so that the refusals below can only come from the missing
    // classes.
    Report(kNT, 6, 1);
    EXPECT_FALSE(CanCreateWin7Decoder()) << "no decoder registered";
    EXPECT_FALSE(IsWin7DecoderFlagSet());

    // Declared before the registrations because locals are destroyed in reverse order: the classes
    // are unregistered while their objects still exist.
    rf::test::AnyInterface decoderObject, altObject;
    FakeDecoderFlags flags;
    rf::test::RegisteredClass registeredDecoder(decoder, &decoderObject), registeredAlt(altDecoder, &altObject),
        registeredFlags(flagClass, &flags);
    ASSERT_TRUE(registeredDecoder.ok() && registeredAlt.ok() && registeredFlags.ok());
    EXPECT_TRUE(CanCreateWin7Decoder());
    EXPECT_TRUE(CanCreateWin7AltDecoder());
    flags.flags = 0x20;
    EXPECT_TRUE(IsWin7DecoderFlagSet());
    EXPECT_FALSE(CanCreateWin7AltDecoder()) << "the flag rules the alternative out";
    // Every bit but 0x20 is set, which shows that this one bit decides and not a word that is
    // merely non-zero.
    flags.flags = ~0x20u;
    EXPECT_FALSE(IsWin7DecoderFlagSet());

    // The three classes are still registered here, so the version alone turns the answers to
    // false.
    Report(kNT, 6, 0);
    EXPECT_FALSE(CanCreateWin7Decoder()) << "Vista";
    EXPECT_FALSE(CanCreateWin7AltDecoder());
    EXPECT_FALSE(IsWin7CodecEnabled());
}

}  // namespace
