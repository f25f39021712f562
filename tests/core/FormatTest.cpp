/*
 * Checks the texts and values the program builds for display: trace lines, byte sizes, processor
 * features, shortened names, the version and the interface font. Several tests swap process-wide
 * state, such as the language table and the processor hooks, and must put it back before the local
 * object behind it goes. The unit names and the processor text are built once and then kept, so
 * these tests need to be the first in the process to ask for them. The version and font tests read
 * resources linked into the test program.
 */
#include "core/DebugTrace.h"
#include "core/LangStringTable.h"
#include "core/Processor.h"
#include <afxwin.h>

#include "core/SystemInfo.h"
#include "core/TextUtils.h"
#include "core/FileFilters.h"
#include "core/UIFont.h"
#include "res/resource.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Catches this process's OutputDebugString text the way a debugger sees it: as the exception
// that OutputDebugString raises first. Nothing reaches the session-wide monitor buffer, so other
// programs running meanwhile are not slowed down.
class DebugCapture {
public:
    // The 1 puts this handler ahead of the other vectored handlers. Windows hands the callback no
    // pointer of ours, which is why the caught text is static.
    DebugCapture() { m_handler = ::AddVectoredExceptionHandler(1, &Catch); }
    // The handler serves the whole process, so it has to go before other tests print or raise
    // anything.
    ~DebugCapture() { ::RemoveVectoredExceptionHandler(m_handler); }
    // The last line, wide when the wide form was raised.
    static std::wstring s_text;

private:
    static LONG CALLBACK Catch(EXCEPTION_POINTERS* info) {
        const EXCEPTION_RECORD* record = info->ExceptionRecord;
        // The first parameter is the length and the second the address of the text. wcsnlen stops
        // at the terminator, so a terminator counted in the length does not end up in s_text.
        if (record->ExceptionCode == kWidePrint && record->NumberParameters >= 2) {
            const auto* text = reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]);
            s_text.assign(text, wcsnlen(text, record->ExceptionInformation[0]));
            // Tells Windows that the exception was dealt with, as a debugger would, so
            // OutputDebugString returns without trying its other ways out.
            return EXCEPTION_CONTINUE_EXECUTION;
        }
        if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2) {
            const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
            const std::string narrow(text, strnlen(text, record->ExceptionInformation[0]));
            // Widens byte by byte, which is right for the ASCII texts used here.
            s_text.assign(narrow.begin(), narrow.end());
            return EXCEPTION_CONTINUE_EXECUTION;
        }
        // Any other exception goes on to its own handler, so real faults are not swallowed.
        return EXCEPTION_CONTINUE_SEARCH;
    }
    static constexpr DWORD kWidePrint = 0x4001000A;  // DBG_PRINTEXCEPTION_WIDE_C
    PVOID m_handler;
};
std::wstring DebugCapture::s_text;

TEST(DebugTrace, FormatsAndCutsLongLinesTo1023Characters) {
    DebugCapture capture;
    DebugTraceW(L"[KVN] %s %d", L"import", 42);
    EXPECT_EQ(L"[KVN] import 42", DebugCapture::s_text);
    DebugTraceW(L"%s!", std::wstring(1500, L'w').c_str());
    // The formatted line has 1501 characters, 1500 letters and the "!". What remains is the first
    // 1023, so the "!" is lost and the line is cut, not dropped.
    EXPECT_EQ(std::wstring(1023, L'w'), DebugCapture::s_text);

    DebugTraceA("%s=%u", "narrow", 7u);
    EXPECT_EQ(L"narrow=7", DebugCapture::s_text);
    DebugTraceA("%s", std::string(1100, 'n').c_str());
    EXPECT_EQ(std::wstring(1023, L'n'), DebugCapture::s_text);
}

struct ByteCase {
    ULONGLONG bytes;
    double value;
    const wchar_t* unit;
};

// The unit changes at powers of 1024 but the value is divided by powers of 1000. So 1048575 is
// still below 1024 * 1024 and gives 1048.575 KB, while one byte more gives 1.048576 MB. There is
// no unit above the gigabyte, hence 5000 for the last row.
TEST(FormatByteSize, ChoosesTheUnitByBinaryThresholdsAndDividesDecimally) {
    rf::test::ScratchFolder language;
    ASSERT_TRUE(rf::test::WriteUtf16(language / L"common.xml",
                                     L"\xFEFF<?xml version=\"1.0\" encoding=\"utf-16\"?><content>"
                                     L"<IDS_UNIT_BYTE>Bytes</IDS_UNIT_BYTE><IDS_UNIT_KB>KB</IDS_UNIT_KB>"
                                     L"<IDS_UNIT_MB>MB</IDS_UNIT_MB><IDS_UNIT_GB>Gigabytes</IDS_UNIT_GB></content>"));
    CLangStringTable table(language.Path().c_str(), 0);
    g_pLangStringTable = &table;
    // Clears the global pointer even when an ASSERT leaves the test early. Being declared after
    // table, it is destroyed first, so the pointer never refers to a dead table.
    struct Unset { ~Unset() { g_pLangStringTable = nullptr; } } unset;

    const ByteCase cases[] = {
        {0, 0, L"Bytes"},
        {1023, 1023, L"Bytes"},
        {1024, 1.024, L"KB"},
        {1048575, 1048.575, L"KB"},
        {1048576, 1.048576, L"MB"},
        {1073741823, 1073.741823, L"MB"},
        {1073741824, 1.073741824, L"Gigabytes"},
        {5000000000000ull, 5000, L"Gigabytes"},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        double value = -1;
        WCHAR unit[16];
        wmemset(unit, L'#', 16);
        // The buffer has 16 characters but the call is told 15, so the last "#" must survive.
        ASSERT_TRUE(FormatByteSize(c.bytes, &value, unit, 15));
        EXPECT_DOUBLE_EQ(c.value, value);
        EXPECT_STREQ(c.unit, unit);
        EXPECT_EQ(L'#', unit[15]);
    }

    // The texts were taken once: a table that goes away does not change them.
    g_pLangStringTable = nullptr;
    double value = 0;
    WCHAR unit[4];
    wmemset(unit, L'#', 4);
    // Four characters hold "Gig" and the terminator. 2 << 30 is 2147483648 bytes, which divided by
    // 1000000000 gives 2.147483648.
    ASSERT_TRUE(FormatByteSize(2ull << 30, &value, unit, 4));
    EXPECT_STREQ(L"Gig", unit) << "cut to the caller's buffer";
    EXPECT_DOUBLE_EQ(2.147483648, value);

    EXPECT_FALSE(FormatByteSize(1, &value, nullptr, 16));
    wmemset(unit, L'#', 4);
    EXPECT_FALSE(FormatByteSize(1, &value, unit, 0));
    // A refused call must not even write a terminator.
    EXPECT_EQ(L'#', unit[0]);
}

struct ExtensionCase {
    const wchar_t* path;
    BOOL image;
};

// An extension counts when it is found as a part of the list, so the beginnings ".jp" and ".p"
// pass while ".pngx" does not. A name without an extension passes too. Case does not matter, only
// the last extension is used, and a dot in a folder name is ignored.
TEST(IsImageFileExtension, LooksTheExtensionUpInThePatternList) {
    const ExtensionCase cases[] = {
        {L"C:\\Photos\\photo.PNG", TRUE},  {L"clip.mpg", FALSE},          {L"C:\\Photos\\noext", TRUE},
        {L"a.bmp", TRUE},                  {L"a.jpeg", TRUE},             {L"a.JPE", TRUE},
        {L"a.gif", TRUE},                  {L"a.tiff", TRUE},             {L"a.jp", TRUE},
        {L"a.p", TRUE},                    {L"a.wmv", FALSE},             {L"C:\\dir.png\\movie.avi", FALSE},
        {L"archive.png.zip", FALSE},       {L"a.pngx", FALSE},
    };
    for (const ExtensionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path);
        EXPECT_EQ(c.image, IsImageFileExtension(c.path));
    }
    EXPECT_FALSE(IsImageFileExtension(nullptr));
}

TEST(ProductVersion, ReadsTheFirstListedLanguage) {
    CString version(L"sentinel");
    EXPECT_TRUE(GetProductVersion(&version, nullptr)) << "the test program carries the module's resources";
    EXPECT_STREQ(L"9.0", version.GetString());

    rf::test::ScratchFolder folder;
    // The file exists but has no version resource. The failure must empty the caller's string, not
    // leave the version read before.
    ASSERT_TRUE(rf::test::WriteBytes(folder / L"plain.bin", "MZ", 2));
    EXPECT_FALSE(GetProductVersion(&version, (folder / L"plain.bin").c_str()));
    EXPECT_TRUE(version.IsEmpty());
}

// An Intel processor with MMX, SSE and SSE2, two logical processors per package and hyper-threading
// seen on every processor; the rest of the machine is real.
void HyperThreadedIntel(unsigned leaf, unsigned regs[4]) {
    // The registers come in the order EAX, EBX, ECX, EDX. Leaves not handled below stay all zero.
    regs[0] = regs[1] = regs[2] = regs[3] = 0;
    if (leaf == 0) {
        // The highest leaf on offer is 1. The vendor name is spread over EBX, EDX and ECX in that
        // order, which is why index 3 is filled with the middle part.
        regs[0] = 1;
        memcpy(&regs[1], "Genu", 4);
        memcpy(&regs[3], "ineI", 4);
        memcpy(&regs[2], "ntel", 4);
    } else if (leaf == 1) {
        // Family 15 sits in bits 8 to 11 of EAX. EBX holds the count of 2 logical processors from
        // bit 16 and the processor's own id from bit 24. The EDX bits are MMX, SSE, SSE2 and
        // hyper-threading, in rising order.
        regs[0] = 15u << 8;
        regs[1] = (2u << 16) | (1u << 24);
        regs[3] = (1u << 23) | (1u << 25) | (1u << 26) | (1u << 28);
    }
}

TEST(GetCpuFeatureText, ListsTheExtensionsThenMmxAndHyperThreading) {
    ProcessorEnv env = RealProcessorEnv();
    env.cpuid = HyperThreadedIntel;
    SetProcessorEnv(&env);
    CString text;
    const BOOL got = GetCpuFeatureText(&text);
    // The hook got the address of a local, so it is taken back before any check. The second call
    // below then runs with the real processor and must still give the first text.
    SetProcessorEnv(nullptr);
    EXPECT_TRUE(got);
    EXPECT_STREQ(L"SSE,SSE2,MMX, HyperThreading Enabled", text.GetString());

    CString again;
    EXPECT_TRUE(GetCpuFeatureText(&again));
    EXPECT_STREQ(text.GetString(), again.GetString()) << "built once, not from the real processor";
    EXPECT_FALSE(GetCpuFeatureText(nullptr));
}

TEST(ShortenedText, EllipsisTextIsOneLineShortenedToTheWidth) {
    CString out(L"sentinel");
    ASSERT_TRUE(MakeEllipsisText(&out, L"Holiday\nin the mountains", 2000));
    EXPECT_STREQ(L"Holiday in the mountains", out.GetString());

    // Where the cut falls depends on the font, so the checks ask for a shorter text, the dots and
    // the whole file name, not for an exact result.
    const wchar_t* longPath = L"C:\\Videos\\Summer holidays in the mountains\\Day one at the lake\\clip0001.mpg";
    ASSERT_TRUE(MakeEllipsisText(&out, longPath, 120));
    EXPECT_LT(out.GetLength(), static_cast<int>(wcslen(longPath)));
    EXPECT_GE(out.Find(L"..."), 0) << "shortened with an ellipsis";
    EXPECT_GE(out.Find(L"clip0001.mpg"), 0) << "a path ellipsis keeps the file name";
    EXPECT_FALSE(MakeEllipsisText(nullptr, L"x", 10));
    EXPECT_FALSE(MakeEllipsisText(&out, nullptr, 10));
}

// The folder part is dropped even when 2000 pixels would leave room for it. The dots appear only
// when the file name alone is too wide.
TEST(ShortenedText, CompactFileNameKeepsTheFileNamePart) {
    WCHAR out[MAX_PATH];
    ASSERT_TRUE(CompactFileNameToWidth(out, L"C:\\Videos\\Summer\\clip0001.mpg", 2000));
    EXPECT_STREQ(L"clip0001.mpg", out);
    ASSERT_TRUE(CompactFileNameToWidth(out, L"C:\\Videos\\a rather long name for one holiday clip.mpg", 80));
    EXPECT_NE(nullptr, wcsstr(out, L"...")) << "shortened: " << out;
    EXPECT_LT(wcslen(out), wcslen(L"a rather long name for one holiday clip.mpg"));

    wmemset(out, L'#', MAX_PATH);
    EXPECT_FALSE(CompactFileNameToWidth(out, nullptr, 80));
    EXPECT_FALSE(CompactFileNameToWidth(nullptr, L"x.mpg", 80));
    EXPECT_EQ(L'#', out[0]);
}

TEST(CreateFontFromResources, TakesFaceAndPointSizeFromTheStringTable) {
    std::unique_ptr<CFont> font(CreateFontFromResources(IDS_UIFONT_FACE, IDS_UIFONT_SIZE));  // "Segoe UI", "9"
    ASSERT_NE(nullptr, font);
    LOGFONTW logFont = {};
    ASSERT_NE(0, font->GetLogFont(&logFont));
    EXPECT_STREQ(L"Segoe UI", logFont.lfFaceName);
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    // A negative height asks for the character height without the internal leading. At 96 dpi, 9
    // points give 9 * 96 / 72 = 12, so -12.
    EXPECT_EQ(-(9 * dpi / 72), logFont.lfHeight);
    EXPECT_EQ(FW_NORMAL, logFont.lfWeight);
    EXPECT_EQ(DEFAULT_CHARSET, logFont.lfCharSet);

    EXPECT_EQ(nullptr, CreateFontFromResources(IDS_IMAGE_FILTER_EXTRA, IDS_UIFONT_SIZE)) << "no face text";
    EXPECT_EQ(nullptr, CreateFontFromResources(IDS_UIFONT_FACE, IDS_UIFONT_FACE)) << "size is no number";
}

TEST(GetSign, GivesTheSign) {
    EXPECT_EQ(1, GetSign(0.5));
    // There is no tolerance around zero: even the smallest value used here has a sign, whereas
    // -0.0 compares equal to zero.
    EXPECT_EQ(-1, GetSign(-1e-300));
    EXPECT_EQ(0, GetSign(0.0));
    EXPECT_EQ(0, GetSign(-0.0));
}

}  // namespace
