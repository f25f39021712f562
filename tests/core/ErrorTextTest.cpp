/*
 * Checks how an HRESULT becomes text for the user, whether from Windows, DirectShow, the language
 * files or a facility's general text, with the code in parentheses when none has one. The fixture
 * writes two small XML files, builds a string table on their folder and points the global
 * g_pLangStringTable at it, which is where the functions under test find it. Expected system texts
 * are asked of Windows at run time, so the tests hold in any display language. Guard characters
 * behind short buffers show a write past the end.
 */
#include "core/ErrorText.h"

#include "core/LangStringTable.h"
#include "platform/base/Unique.h"
#include "tests/support/LangFiles.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>

namespace {

using rf::test::ScratchFolder;
using rf::test::WriteXml;

// The conversions in these texts are deliberate: they show which of them get filled in.
// IDS_SOLVIK_E_GENERAL is left out on purpose, for the row that has no text.
const char kCommon[] =
    "<content>"
    "<IDS_TOLVEN_E_GENERAL>Tolven error %X.</IDS_TOLVEN_E_GENERAL>"
    "<IDS_QUARLEN_E_GENERAL>Quarlen error %08X: %s%n%S %d %%</IDS_QUARLEN_E_GENERAL>"
    "<IDS_DROVAN_E_GENERAL>Drovan error.</IDS_DROVAN_E_GENERAL>"
    "</content>";
// A tag is the letter e and the code in eight upper-case hex digits, since an XML name cannot
// begin with a digit. The entries cover a description, a name alone and an empty description,
// which sends the search on to the facility's text.
const char kErrors[] =
    "<root>"
    "<e8000FFFF><description>Unexpected engine failure.</description></e8000FFFF>"
    "<eC0030011><name>Preview playback failed.</name></eC0030011>"
    "<eEB020081><description>The drive is busy.</description></eEB020081>"
    "<eA0010005><description></description></eA0010005>"
    "<eA0100005><description></description></eA0100005>"
    "</root>";

// Inserts are left as they stand because there are no arguments to fill them with. A code unknown
// to the system gives an empty string.
std::wstring SystemText(HRESULT code, DWORD language) {
    wchar_t text[1024] = L"";
    ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(code),
                     language, text, 1024, nullptr);
    return text;
}

std::wstring DirectShowText(HRESULT code) {
    // The DLL is loaded by hand, so a system without it gives an empty text and not a failure. The
    // text is copied out before the module is released on return.
    rf::UniqueModule quartz(::LoadLibraryW(L"quartz.dll"));
    using Fn = DWORD(WINAPI*)(HRESULT, LPWSTR, DWORD);
    Fn fn = quartz ? reinterpret_cast<Fn>(::GetProcAddress(quartz.get(), "AMGetErrorTextW")) : nullptr;
    wchar_t text[1024] = L"";
    if (fn && fn(code, text, 1024) == 0) text[0] = L'\0';
    return text;
}

// The text alone, or the code in parentheses when there is none.
std::wstring OrCode(const std::wstring& text, const wchar_t* code) {
    // Whether these messages exist depends on the system, so the expected value follows what it
    // really has.
    return text.empty() ? std::wstring(code) : text;
}

class ErrorTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A table left behind by another test would be noticed here and not silently replaced.
        ASSERT_EQ(nullptr, g_pLangStringTable);
        ASSERT_TRUE(WriteXml(dir / L"common.xml", kCommon));
        ASSERT_TRUE(WriteXml(dir / L"QVAECBSError.xml", kErrors));
        table.reset(new CLangStringTable(dir.Path().c_str(), 0));
        g_pLangStringTable = table.get();
    }
    // The table lives until the fixture is destroyed, so the global is cleared while it still
    // points at a live object.
    void TearDown() override { g_pLangStringTable = nullptr; }

    static std::wstring Text(HRESULT code, BOOL appendCode, int* reported = nullptr) {
        wchar_t buffer[1024] = L"";
        const int n = GetErrorText(code, buffer, 1024, appendCode);
        if (reported) *reported = n;
        return buffer;
    }

    ScratchFolder dir;
    std::unique_ptr<CLangStringTable> table;
};

TEST_F(ErrorTextTest, ChoosesTheSourceByTheShapeOfTheCode) {
    const std::wstring failText = SystemText(E_FAIL, LANG_USER_DEFAULT);
    // An empty text here would turn the two E_FAIL cases into checks of nothing.
    ASSERT_FALSE(failText.empty());
    struct Case { const char* what; HRESULT code; BOOL append; std::wstring want; };
    // The upper half of a code holds severity and facility, the lower half the number. So
    // 0x800A0258 is facility 0x00A, or 10, with number 0x258, or 600, and 0x80040200 is facility 4
    // with number 0x200.
    const Case cases[] = {
        {"E_FAIL: the system's text", E_FAIL, FALSE, failText},
        {"E_FAIL with the code appended", E_FAIL, TRUE, failText + L"(80004005)"},
        {"E_UNEXPECTED: the engine text, never the code", E_UNEXPECTED, TRUE, L"Unexpected engine failure."},
        {"0xC0030011: the error file's name", static_cast<HRESULT>(0xC0030011), FALSE, L"Preview playback failed."},
        {"0xC0040007: no entry, the key", static_cast<HRESULT>(0xC0040007), FALSE, L"eC0040007"},
        {"0xC00B0001: the last severe engine range", static_cast<HRESULT>(0xC00B0001), FALSE, L"eC00B0001"},
        {"0xC0090001: not an engine code", static_cast<HRESULT>(0xC0090001), FALSE, L"(C0090001)"},
        {"0xEB020081: the error file's description", static_cast<HRESULT>(0xEB020081), FALSE, L"The drive is busy."},
        {"0xE0FD0001: the engine's private range", static_cast<HRESULT>(0xE0FD0001), FALSE, L"eE0FD0001"},
        {"0xA1230000: customer code of no engine", static_cast<HRESULT>(0xA1230000), FALSE, L"(A1230000)"},
        {"0x80040200: DirectShow's text", static_cast<HRESULT>(0x80040200), FALSE,
         OrCode(DirectShowText(static_cast<HRESULT>(0x80040200)), L"(80040200)")},
        {"0x80040100: FACILITY_ITF below 0x200 is the system's", static_cast<HRESULT>(0x80040100), FALSE,
         OrCode(SystemText(static_cast<HRESULT>(0x80040100), LANG_USER_DEFAULT), L"(80040100)")},
        {"0x800A0258: facility 10 from 600 on", static_cast<HRESULT>(0x800A0258), FALSE,
         OrCode(SystemText(static_cast<HRESULT>(0x800A0258), 0), L"(800A0258)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.want, Text(c.code, c.append));
    }

    int reported = -1;
    EXPECT_EQ(L"(A1230000)", Text(static_cast<HRESULT>(0xA1230000), FALSE, &reported));
    // The buffer holds ten characters by now, yet 0 is returned. The result tells whether a text
    // was found, not how much was written.
    EXPECT_EQ(0, reported) << "the length found, before the code";
    Text(E_UNEXPECTED, TRUE, &reported);
    // "Unexpected engine failure." has 26 characters.
    EXPECT_EQ(26, reported);
}

// %08X becomes A0010005 and %% becomes one percent sign. %s, %n, %S and %d stay as plain text, so
// no argument that was not passed is read.
TEST_F(ErrorTextTest, FacilityTextFillsOnlyTheCodeIntoAHostileText) {
    // An error-file entry with an empty description leads to the facility's general text, which
    // carries conversions a printf would take as further arguments.
    EXPECT_EQ(L"Quarlen error A0010005: %s%n%S %d %", Text(static_cast<HRESULT>(0xA0010005), FALSE));
    EXPECT_EQ(L"Tolven error A0100005.", Text(static_cast<HRESULT>(0xA0100005), FALSE)) << "0x2010 is of the 0x2000 family";

    wchar_t buffer[64];
    // A size of 14 leaves room for 13 characters and the terminator, exactly "Quarlen error".
    EXPECT_EQ(13u, GetModuleErrorText(static_cast<HRESULT>(0xA0010005), buffer, 14));
    EXPECT_STREQ(L"Quarlen error", buffer);
}

// F is the upper half without the severity bit: 0xA0030000 gives 0xA003, then 0x2003. Here the
// text comes back raw, with %X still in it, where GetModuleErrorText fills in the code.
TEST_F(ErrorTextTest, FacilityRowsAndFamilies) {
    struct Case { const char* what; HRESULT code; std::wstring want; };
    const Case cases[] = {
        {"F 0x2003: its own row", static_cast<HRESULT>(0xA0030000), L"Drovan error."},
        {"F 0x2010: the 0x2000 row", static_cast<HRESULT>(0xA0100000), L"Tolven error %X."},
        {"F 0x2005: row without a text gives the name", static_cast<HRESULT>(0xA0050000), L"IDS_SOLVIK_E_GENERAL"},
        {"F 0x2500: no row, the system's text", static_cast<HRESULT>(0xA5000000),
         SystemText(static_cast<HRESULT>(0xA5000000), LANG_USER_DEFAULT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wchar_t buffer[256];
        wmemset(buffer, L'#', 256);
        EXPECT_EQ(c.want.size(), GetFacilityErrorText(c.code, buffer, 256));
        EXPECT_EQ(c.want, buffer);
    }
}

// Running without a table is a valid state. The codes then show in parentheses, not as a key such
// as eC0030011, and whether appendCode is set makes no difference.
TEST_F(ErrorTextTest, WithoutLanguageTableEngineCodesShowTheCode) {
    g_pLangStringTable = nullptr;
    EXPECT_EQ(L"(8000FFFF)", Text(E_UNEXPECTED, TRUE));
    EXPECT_EQ(L"(C0030011)", Text(static_cast<HRESULT>(0xC0030011), FALSE));
    EXPECT_EQ(L"(A5000001)", Text(static_cast<HRESULT>(0xA5000001), FALSE));
}

TEST_F(ErrorTextTest, StaysInsideTheBuffer) {
    // The codes draw on different sources, because each path that writes the text must respect the
    // size.
    const HRESULT codes[] = {E_FAIL, E_UNEXPECTED, static_cast<HRESULT>(0xA1230000),
                             static_cast<HRESULT>(0xA0010005), static_cast<HRESULT>(0x80040200)};
    for (HRESULT code : codes) {
        SCOPED_TRACE(code);
        // The size passed is 1, and the second element is a guard.
        wchar_t one[2] = {L'#', L'#'};
        GetErrorText(code, one, 1, TRUE);
        EXPECT_EQ(L'\0', one[0]) << "a buffer of one receives only the terminator";
        EXPECT_EQ(L'#', one[1]);
    }

    const std::wstring full = SystemText(E_FAIL, LANG_USER_DEFAULT) + L"(80004005)";
    wchar_t buffer[16];
    wmemset(buffer, L'#', 16);
    // Of the 12 characters allowed, 11 are text and the last is the terminator at index 11, so
    // index 12 must still hold the fill.
    GetErrorText(E_FAIL, buffer, 12, TRUE);
    EXPECT_EQ(full.substr(0, 11), buffer);
    EXPECT_EQ(L'#', buffer[12]);

    wmemset(buffer, L'#', 16);
    GetErrorText(static_cast<HRESULT>(0xA1230000), buffer, 6, FALSE);
    // Even the code is cut when it does not fit: five characters and the terminator fill the size
    // of 6.
    EXPECT_STREQ(L"(A123", buffer);
    EXPECT_EQ(L'#', buffer[6]);
}

TEST(SystemMessages, CountAndBufferAgree) {
    // A starting value that no message length would match shows whether count was written at all.
    UINT count = 12345;
    LPCWSTR text = GetSystemMessageText(E_FAIL, &count);
    EXPECT_EQ(SystemText(E_FAIL, LANG_USER_DEFAULT), text);
    EXPECT_EQ(wcslen(text), count);

    wchar_t buffer[8];
    wmemset(buffer, L'#', 8);
    // The result can be larger than the buffer, so it must not be used as an index into it. With a
    // size of 5, four characters arrive.
    EXPECT_EQ(count, CopySystemMessage(E_FAIL, buffer, 5)) << "the count the system wrote, not the cut";
    // text is read again after the second call, so CopySystemMessage must leave the earlier
    // message intact.
    EXPECT_EQ(std::wstring(text).substr(0, 4), buffer);
    EXPECT_EQ(L'#', buffer[5]);

    // An unknown code clears the buffer, which still held the previous message.
    EXPECT_EQ(0u, FormatSystemMessage(static_cast<HRESULT>(0xA1230000), buffer, 8));
    EXPECT_STREQ(L"", buffer);
}

}  // namespace
