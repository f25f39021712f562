/*
 * Checks how values are looked up in a UTF-16 file of key=value lines, and how the caller's name
 * and the registry path are derived from its Caller line. Most tests write a small file, build a
 * reader on its path and ask it for one key. The functions for the name and the path take no
 * reader but use the global g_pInterOpFile, so a test points it at a live reader and clears it
 * again before that reader goes.
 */
#include "core/InterOpFile.h"

#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rf::test::ScratchFolder;
using rf::test::WriteUtf16;

// Put into the buffer before a lookup, it tells a buffer that was not written from one that
// received an empty value.
const wchar_t kSentinel[] = L"<untouched>";

struct GetValueCase {
    const char* what;
    const wchar_t* content;
    const wchar_t* key;
    size_t cch;
    const wchar_t* want;  // kSentinel when the buffer must stay as it was
};

// A line matches when it contains the key and its "=" stands at the index equal to the key's
// length. For Caller that index is 6: "XCaller=FWT9" has it at 7 and fails, while "ABCDEF=Caller"
// has it at 6, contains the key after the "=" and so yields "Caller".
const GetValueCase kGetValueCases[] = {
    {"key at the line start after a section line", L"[InterOp]\nSkinFolder=D:\\Skin\n", L"SkinFolder", 260, L"D:\\Skin"},
    {"byte-order mark belongs to the first line", L"\xFEFFSkinFolder=D:\\Skin\nCaller=FWT9\n", L"Caller", 260, L"FWT9"},
    {"key inside another key's name is not found", L"LanguageFolder=C:\\Lang\n", L"Language", 260, kSentinel},
    {"'=' one place after the key's length", L"XCaller=FWT9\n", L"Caller", 260, kSentinel},
    {"key after the '=' of a line of the key's length", L"ABCDEF=Caller\n", L"Caller", 260, L"Caller"},
    {"empty value", L"FontName=\n", L"FontName", 260, L""},
    {"carriage return kept", L"Language=ENU\r\nCaller=FWT9\r\n", L"Language", 260, L"ENU\r"},
    {"first match wins", L"Caller=FWT8\nCaller=FWT9\n", L"Caller", 260, L"FWT8"},
    {"last line without a line end", L"A=1\nCaller=FWT9", L"Caller", 260, L"FWT9"},
    {"section lines are skipped", L"[Header]=x\nHeader=y\n", L"[Header]", 260, kSentinel},
    {"line holding [Header] anywhere is skipped", L"Caller=[Header]\nCaller=B\n", L"Caller", 260, L"B"},
    {"case matters", L"caller=FWT9\n", L"Caller", 260, kSentinel},
    {"missing key leaves the buffer", L"SkinFolder=D:\\Skin\n", L"Caller", 260, kSentinel},
    {"empty file", L"", L"Caller", 260, kSentinel},
    {"value longer than the buffer is cut", L"Caller=ABCDEFGHIJ\n", L"Caller", 5, L"ABCD"},
    {"value fills the buffer exactly", L"Caller=ABCD\n", L"Caller", 5, L"ABCD"},
};

TEST(InterOpFile, GetValueFollowsTheLineRules) {
    ScratchFolder dir;
    for (const GetValueCase& c : kGetValueCases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = dir / L"interop.ini";
        ASSERT_TRUE(WriteUtf16(path, c.content));
        CInterOpFile reader(path.c_str());
        wchar_t out[300];
        wmemset(out, L'#', 300);
        // The sentinel needs 12 characters and would not fit the size claimed by the short rows.
        // Those rely on the "#" filling instead.
        if (c.cch >= 260) wcscpy(out, kSentinel);
        else out[0] = L'\0';
        // True means that the file could be read, not that the key was found. A caller therefore
        // presets its default and keeps it when the key is missing.
        EXPECT_TRUE(reader.GetValue(c.key, out, c.cch));
        EXPECT_STREQ(c.want, out);
        if (c.cch < 260) {
            // With a size of 5, "ABCD" and its terminator take the places 0 to 4, so place 5 must
            // still hold the "#".
            EXPECT_EQ(L'#', out[c.cch]) << "wrote past the buffer";
        }
    }
}

TEST(InterOpFile, MissingFileFailsAndLeavesTheBuffer) {
    ScratchFolder dir;
    CInterOpFile reader((dir / L"absent.ini").c_str());
    wchar_t out[MAX_PATH] = L"default";
    EXPECT_FALSE(reader.GetValue(L"Caller", out));
    EXPECT_STREQ(L"default", out);

    // A null path is accepted and kept as an empty one; the failure comes with the lookup.
    CInterOpFile noPath(nullptr);
    EXPECT_STREQ(L"", noPath.GetPath());
    EXPECT_FALSE(noPath.GetValue(L"Caller", out));
    EXPECT_STREQ(L"default", out);
}

// The reader is built once, before the second write, so a value remembered from the first lookup
// would show up as FWT8.
TEST(InterOpFile, ReadsTheFileAnewOnEveryLookup) {
    ScratchFolder dir;
    const std::wstring path = dir / L"interop.ini";
    ASSERT_TRUE(WriteUtf16(path, L"Caller=FWT8\n"));
    CInterOpFile reader(path.c_str());
    wchar_t out[MAX_PATH] = L"";
    ASSERT_TRUE(reader.GetValue(L"Caller", out));
    EXPECT_STREQ(L"FWT8", out);
    ASSERT_TRUE(WriteUtf16(path, L"Caller=FWT9\n"));
    ASSERT_TRUE(reader.GetValue(L"Caller", out));
    EXPECT_STREQ(L"FWT9", out);
}

TEST(InterOpFile, FindsAKeyBeyondTheFirstReadChunk) {
    ScratchFolder dir;
    std::wstring text;
    // The lines add up to about 55000 characters, some 110 KB in UTF-16, with the wanted key at
    // the very end.
    for (int i = 0; i < 2000; ++i) text += L"Filler" + std::to_wstring(i) + L"=some value text\r\n";
    text += L"Caller=FWT9\r\n";
    const std::wstring path = dir / L"big.ini";
    ASSERT_TRUE(WriteUtf16(path, text));
    CInterOpFile reader(path.c_str());
    wchar_t out[MAX_PATH] = L"";
    ASSERT_TRUE(reader.GetValue(L"Caller", out));
    EXPECT_STREQ(L"FWT9\r", out);
}

struct BasePathCase {
    const char* what;
    const wchar_t* content;  // nullptr: no reader
    const wchar_t* want;
};

// A missing reader leads to the Default key, whereas a reader without a usable name leads to the
// common key with nothing added. The result for another caller ends without a backslash, the
// others end with one, which matters to code that appends a subkey.
const BasePathCase kBasePathCases[] = {
    {"no reader", nullptr, L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\Default\\"},
    {"host caller", L"Caller=FWT9\n", L"SOFTWARE\\Veltrane\\Framewright\\9.0\\Plotdeck\\"},
    {"another caller", L"Caller=FWT8\n", L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\FWT8"},
    {"no Caller line", L"SkinFolder=D:\\Skin\n", L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\"},
    {"a carriage return is no plain name", L"Caller=FWT9\r\n", L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\"},
    {"a path is no plain name", L"Caller=..\\Framewright\n", L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\"},
};

TEST(RegistryBasePath, FollowsTheCallerValue) {
    ScratchFolder dir;
    for (const BasePathCase& c : kBasePathCases) {
        SCOPED_TRACE(c.what);
        CInterOpFile* reader = nullptr;
        if (c.content) {
            ASSERT_TRUE(WriteUtf16(dir / L"interop.ini", c.content));
            reader = new CInterOpFile((dir / L"interop.ini").c_str());
        }
        g_pInterOpFile = reader;
        EXPECT_STREQ(c.want, GetRegistryBasePath());
        // Cleared before the delete, so the global never points at a freed reader.
        g_pInterOpFile = nullptr;
        delete reader;
    }
}

TEST(RegistryBasePath, TooLongCallerIsLeftOut) {
    ScratchFolder dir;
    const std::wstring path = dir / L"interop.ini";
    ASSERT_TRUE(WriteUtf16(path, L"Caller=" + std::wstring(400, L'X') + L"\n"));
    CInterOpFile reader(path.c_str());
    g_pInterOpFile = &reader;
    // Copied into a string of its own, so the comparison does not depend on the reader or the
    // global any more.
    const std::wstring key = GetRegistryBasePath();
    g_pInterOpFile = nullptr;
    EXPECT_EQ(L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\", key);
}

struct CallerCase {
    const char* what;
    const wchar_t* value;
    const wchar_t* want;
};

// A name that breaks a rule is dropped whole and not repaired: 65 characters give an empty text,
// not the first 64. Trailing dots and spaces are refused, and Windows itself strips them from file
// names. Two dots in a row are refused anywhere, a single one inside is fine.
const CallerCase kCallerCases[] = {
    {"plain name", L"Studio 2", L"Studio 2"},
    {"64 characters", L"ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCD",
     L"ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCD"},
    {"65 characters", L"ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDE", L""},
    {"parent folder", L"..\\..\\Windows", L""},
    {"two dots inside", L"a..b", L""},
    {"backslash", L"a\\b", L""},
    {"slash", L"a/b", L""},
    {"drive", L"C:", L""},
    {"reserved character", L"a|b", L""},
    {"wildcard", L"a*", L""},
    {"control character", L"FWT9\r", L""},
    {"trailing dot", L"name.", L""},
    {"trailing space", L"name ", L""},
    {"single dot inside", L"v1.2", L"v1.2"},
};

TEST(CallerName, AcceptsOnlyOnePlainName) {
    ScratchFolder dir;
    const std::wstring path = dir / L"interop.ini";
    for (const CallerCase& c : kCallerCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteUtf16(path, L"Caller=" + std::wstring(c.value) + L"\n"));
        CInterOpFile reader(path.c_str());
        g_pInterOpFile = &reader;
        wchar_t out[MAX_PATH];
        // With the buffer full of "#", an expected empty text proves that the function wrote the
        // terminator itself.
        wmemset(out, L'#', MAX_PATH);
        GetCallerName(out, MAX_PATH);
        g_pInterOpFile = nullptr;
        EXPECT_STREQ(c.want, out);
    }
}

// Here the old content must be overwritten, unlike in GetValue, which leaves the buffer as it was
// when it finds nothing.
TEST(CallerName, EmptyWithoutReader) {
    wchar_t out[8] = L"junk";
    GetCallerName(out, ARRAYSIZE(out));
    EXPECT_STREQ(L"", out);
}

}  // namespace
