/*
 * Feeds header text to CResourceIds and checks which #define lines give a usable id, then loads
 * real files through LoadResourceIds. The parsing tables work in memory: Parsed builds a map from
 * a string, and Find returns 0 for a name without a usable number. The file tests write headers
 * into a scratch folder and set their write times by hand, because reuse of an already parsed map
 * depends on the file being unchanged. Loaded maps are held by shared_ptr, so an older one
 * outlives a reload.
 */
#include "platform/gadgetry/ResourceIds.h"

#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Parse gets the length explicitly, so it has to respect the given size and not count on a
// terminator.
CResourceIds Parsed(const std::string& text) {
    CResourceIds ids;
    ids.Parse(text.data(), text.size());
    return ids;
}

struct LineCase {
    const char* what;
    const char* text;
    UINT want;   // id of IDC_X; 0: not defined
};

// The accepted values run from 1 to 65535. Since 0 also means "not defined", the zero row cannot
// tell a stored 0 from a missing name. 4294968530 is 2^32 + 1234: a reader that let 32 bits wrap
// would wrongly report 1234. 0123 is refused because the compiler would read it as octal 83, not
// 123.
const LineCase kLineCases[] = {
    {"decimal", "#define IDC_X 1234\n", 1234},
    {"hexadecimal", "#define IDC_X 0x4D2\n", 1234},
    {"upper-case hex", "#define IDC_X 0X4d2\n", 1234},
    {"in parentheses", "#define IDC_X (1234)\n", 1234},
    {"nested parentheses, spaces", "#define IDC_X ( ( 1234 ) )\n", 1234},
    {"spaces around the hash", "  #  define\tIDC_X\t1234  \n", 1234},
    {"line comment", "#define IDC_X 1234 // the yes button\n", 1234},
    {"block comment", "#define IDC_X /* yes */ 1234 /* button */\n", 1234},
    {"continued line", "#define IDC_X \\\n 1234\n", 1234},
    {"CRLF and no final line end", "#define IDC_X 1234\r", 1234},
    {"smallest id", "#define IDC_X 1\n", 1},
    {"largest id", "#define IDC_X 65535\n", 65535},
    {"zero", "#define IDC_X 0\n", 0},
    {"over the range", "#define IDC_X 65536\n", 0},
    {"hex over the range", "#define IDC_X 0x10000\n", 0},
    {"long digits do not wrap", "#define IDC_X 4294968530\n", 0},
    {"negative", "#define IDC_X -5\n", 0},
    {"octal for the compiler", "#define IDC_X 0123\n", 0},
    {"suffix", "#define IDC_X 1234L\n", 0},
    {"expression", "#define IDC_X 1000 + 1\n", 0},
    {"another name", "#define IDC_X IDC_Y\n", 0},
    {"function-like macro", "#define IDC_X(a) 1234\n", 0},
    {"unbalanced parenthesis", "#define IDC_X (1234\n", 0},
    {"no value", "#define IDC_X\n", 0},
    {"not a define", "#undef IDC_X 1234\n", 0},
    {"defined only inside a comment", "/* old:\n#define IDC_X 1234\n*/\n", 0},
    {"commented out", "// #define IDC_X 1234\n", 0},
    {"glued directive", "#defineIDC_X 1234\n", 0},
    {"name is case-sensitive", "#define idc_x 1234\n", 0},
};

// Each row is parsed into a fresh map, so no row can find a definition left by another.
TEST(ResourceIds, ReadsOnlyPlainNumericDefines) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.want, Parsed(c.text).Find(L"IDC_X"));
    }
}

// CR, LF and CR LF end a line for the compiler; a reader that drops only one CR before LF, or
// takes a lone CR as part of the line, disagrees with it on these (the control then silently
// gets no window). The build's check reads them alike (test-layout-ids-line-ends.py).
const LineCase kLineEndCases[] = {
    {"CR CR LF after the value", "#define IDC_X 2\r\r\n", 2},
    {"CRs before the line end and a comment", "#define IDC_X 2 /* two */\r\r\r\n", 2},
    {"a lone CR ends the line before", "#define IDC_Y 1\r#define IDC_X 2\n", 2},
    {"CR-only file", "#define IDC_A 1\r#define IDC_X 3\r", 3},
    {"a line comment ends at a lone CR", "// note\r#define IDC_X 4\n", 4},
    {"continued with CR", "#define IDC_X \\\r 5\n", 5},
    {"continued with CR LF", "#define IDC_X \\\r\n 6\r\n", 6},
    {"a CR inside the define splits it", "#define IDC_X\r 7\n", 0},
    {"a CR between name and value splits it", "#define IDC_X \r7\n", 0},
};

// In the last two rows the CR ends the define before its value, so the 7 stands on a line of its
// own and IDC_X has no number. After a backslash the same CR, or the pair CR LF, joins the lines
// instead.
TEST(ResourceIds, ReadsCrLfAndCrLineEndsAsTheCompilerDoes) {
    for (const LineCase& c : kLineEndCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.want, Parsed(c.text).Find(L"IDC_X"));
    }
}

TEST(ResourceIds, ReadsAWholeHeaderAndTheFirstDefinitionWins) {
    const CResourceIds ids = Parsed(
        "\xEF\xBB\xBF//{{NO_DEPENDENCIES}}\r\n"
        "#pragma once\r\n"
        "#define IDC_CONFIRM_BTN_YES            11831\r\n"
        "#define IDC_CONFIRM_BTN_YES            99\r\n"
        "#define STRING_WITH_COMMENT \"a/*b\"\r\n"
        "#define IDC_AFTER_STRING               0x2000\r\n"
        "#ifdef APSTUDIO_INVOKED\r\n"
        "#define _APS_NEXT_CONTROL_VALUE        1001\r\n"
        "#endif\r\n");
    EXPECT_EQ(11831u, ids.Find(L"IDC_CONFIRM_BTN_YES"));
    EXPECT_EQ(0x2000u, ids.Find(L"IDC_AFTER_STRING")) << "a \"/*\" inside a string starts no comment";
    // Found although nothing defines APSTUDIO_INVOKED: conditional blocks are not evaluated, so
    // their defines count like the others.
    EXPECT_EQ(1001u, ids.Find(L"_APS_NEXT_CONTROL_VALUE"));
    EXPECT_EQ(0u, ids.Find(L"STRING_WITH_COMMENT"));
    EXPECT_EQ(0u, ids.Find(L""));
    EXPECT_EQ(0u, ids.Find(nullptr));
    // A name with a character outside ASCII must fail as a whole and not match on its leading
    // part.
    EXPECT_EQ(0u, ids.Find(L"IDC_CONFIRM_BTN_YES\u00e9"));
    // The repeated name counts once and the string define not at all, which leaves the three names
    // found above.
    EXPECT_EQ(3u, ids.GetCount());
}

// Input that stops in the middle of a construct must keep what was complete before it. In the
// first line the number stands before the open comment, so 5 is still found.
TEST(ResourceIds, UnterminatedCommentsAndLiteralsEndQuietly) {
    EXPECT_EQ(5u, Parsed("#define IDC_X 5 /* open").Find(L"IDC_X"));
    EXPECT_EQ(7u, Parsed("#define S \"open\n#define IDC_X 7\n").Find(L"IDC_X")) << "a literal ends at its line";
    EXPECT_EQ(0u, Parsed("#define IDC_X 5 \\").Find(L"IDC_X")) << "a last backslash joins nothing";
}

class ResourceFile : public ::testing::Test {
protected:
    // Returns the full path for the load call. The check is EXPECT, not ASSERT, because a fatal
    // assertion cannot be used in a function that returns a value. Writing again under the same
    // name replaces the contents, which the reload test relies on.
    std::wstring Write(const std::string& text, const wchar_t* name = L"Resource.h") {
        const std::wstring path = m_folder / name;
        EXPECT_TRUE(rf::test::WriteBytes(path, text.data(), text.size()));
        return path;
    }
    // Sets the last-write time in FILETIME ticks of 100 ns, split into low and high halves. Fixed
    // times keep the reuse test independent of the clock and of how finely the file system stamps
    // quick rewrites. A failed ASSERT leaves just this helper, not the calling test.
    static void SetWriteTime(const std::wstring& path, ULONGLONG ticks) {
        HANDLE file = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        const FILETIME time = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
        EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &time));
        ::CloseHandle(file);
    }
    rf::test::ScratchFolder m_folder;
};

TEST_F(ResourceFile, LoadsAFileAndReusesItWhileUnchanged) {
    const std::wstring path = Write("#define IDC_A 100\n");
    SetWriteTime(path, 130000000000000000ULL);
    std::shared_ptr<const CResourceIds> first, second;
    ASSERT_EQ(S_OK, LoadResourceIds(path.c_str(), &first));
    EXPECT_EQ(100u, first->Find(L"IDC_A"));
    ASSERT_EQ(S_OK, LoadResourceIds(path.c_str(), &second));
    EXPECT_EQ(first.get(), second.get()) << "an unchanged file is parsed once";

    // Same size, new time: read again.
    Write("#define IDC_A 200\n");
    // One second later than the first stamp: 10,000,000 ticks. The text has the same length as
    // before, so the time is what reveals the change.
    SetWriteTime(path, 130000000010000000ULL);
    std::shared_ptr<const CResourceIds> third;
    ASSERT_EQ(S_OK, LoadResourceIds(path.c_str(), &third));
    EXPECT_NE(first.get(), third.get());
    EXPECT_EQ(200u, third->Find(L"IDC_A"));
    EXPECT_EQ(100u, first->Find(L"IDC_A")) << "a holder keeps the map it was given";
}

TEST_F(ResourceFile, RefusesMissingFoldersAndOversizedFiles) {
    // Stays null through all the refused calls below, so the later null check covers each of them.
    std::shared_ptr<const CResourceIds> ids;
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
              LoadResourceIds((m_folder / L"missing.h").c_str(), &ids));
    // Any failure code will do for a folder; the exact one is not part of the contract here.
    EXPECT_TRUE(FAILED(LoadResourceIds(m_folder.Path().c_str(), &ids)));
    EXPECT_EQ(E_INVALIDARG, LoadResourceIds(nullptr, &ids));
    EXPECT_EQ(E_INVALIDARG, LoadResourceIds(L"", &ids));

    // One byte above the limit and nothing but spaces, so the size is the reason for the refusal
    // and not the contents.
    std::string big(CResourceIds::kMaxFileBytes + 1, ' ');
    const std::wstring bigPath = Write(big, L"big.h");
    EXPECT_EQ(E_FAIL, LoadResourceIds(bigPath.c_str(), &ids));
    EXPECT_EQ(nullptr, ids) << "out-parameter untouched on failure";

    // An empty file is valid input: it loads with S_OK and gives a map without entries.
    const std::wstring empty = Write("", L"empty.h");
    ASSERT_EQ(S_OK, LoadResourceIds(empty.c_str(), &ids));
    EXPECT_EQ(0u, ids->GetCount());
}

}  // namespace
