/*
 * Checks the 260-character limit of a fixed-size path text and two functions that take paths apart
 * or find the running module. Texts exactly at and just past the limit go in and are read back as
 * std::wstring. A text that is too long gives an empty path on construction, but an append that
 * would not fit leaves the old text whole.
 */
#include "skin/PathString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathString, TakesTextsOfAtMost260Characters) {
    const struct { const char* what; size_t length; bool kept; } cases[] = {
        {"empty", 0, true}, {"260", 260, true}, {"261", 261, false}, {"far longer", 5000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring text(c.length, L'p');
        const PathString path(text.c_str());
        EXPECT_EQ(c.kept ? text : std::wstring(), std::wstring(path));
    }
    EXPECT_EQ(std::wstring(), std::wstring(PathString(nullptr)));
    EXPECT_EQ(std::wstring(), std::wstring(PathString()));
}

TEST(PathString, AnAppendPastTheLimitIsRefusedAndLeavesTheText) {
    const std::wstring base(200, L'b');
    PathString path(base.c_str());
    path += std::wstring(61, L'x').c_str();
    EXPECT_EQ(base, std::wstring(path)) << "would reach 261";
    path += PathString(std::wstring(61, L'x').c_str());
    EXPECT_EQ(base, std::wstring(path)) << "an over-long PathString can't even exist";
    path += nullptr;
    EXPECT_EQ(base, std::wstring(path));

    path += std::wstring(60, L'y').c_str();
    EXPECT_EQ(base + std::wstring(60, L'y'), std::wstring(path)) << "exactly 260";
    EXPECT_EQ(260u, path.Length());
    path += L"";
    EXPECT_EQ(260u, path.Length());

    // Source and target are the same buffer here, so the append must not chase an end that moves
    // as it writes. The result of += is the path itself, which lets the second append follow.
    PathString twice(L"ab\\");
    (twice += twice) += PathString(L"c");
    EXPECT_EQ(L"ab\\ab\\c", std::wstring(twice));

    // The buffer is writable in place; an unterminated one still never overruns an append.
    PathString filled;
    for (size_t i = 0; i < PathString::kCapacity; ++i) filled.Buffer()[i] = L'z';
    filled += L"more";
    EXPECT_EQ(260u, filled.Length());
}

TEST(PathFunctions, BaseNameAndModulePath) {
    const struct { const wchar_t* path; const wchar_t* base; } cases[] = {
        {L"C:\\Videos\\Holiday.final.mp4", L"Holiday.final"}, {L"C:/mixed\\slash/clip.avi", L"clip"},
        {L"noext", L"noext"},                                  {L"C:\\folder.d\\noext", L"noext"},
        {L"C:\\trailing\\", L""},                              {L".hidden", L""},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(CString(c.base), GetFileBaseName(c.path)) << c.path;
    EXPECT_EQ(CString(), GetFileBaseName(nullptr));

    const CString module = GetModuleFilePath();
    // This is the name of the test program itself, so renaming its build target breaks the check.
    EXPECT_EQ(CString(L"bitmaps_tests"), GetFileBaseName(module));
    EXPECT_EQ(0, module.Right(4).CompareNoCase(L".exe"));
}

}  // namespace
