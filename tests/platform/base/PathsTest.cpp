/*
 * Table-driven checks of three path helpers: adding a trailing separator, deciding whether a path
 * lies within a folder, and joining a relative path to a folder. The rows are plain strings and
 * nothing here creates or opens a file, so the expected results rest on path text alone. The
 * containment and join tables share their hard inputs, such as '..' climbs, siblings with a common
 * prefix and stream names, because a join has to refuse whatever would land outside its folder.
 */
#include "platform/base/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Paths, WithTrailingSeparatorAddsOneWhenThereIsNone) {
    struct Case { const char* what; const wchar_t* path; const wchar_t* want; };
    // An empty path has to stay empty: with a separator added it would become a lone backslash,
    // which names the root of the current drive. A path ending in either kind of slash comes back
    // unchanged, so C:/skin/ isn't rewritten with backslashes.
    const Case cases[] = {
        {"empty stays empty", L"", L""},
        {"folder", L"C:\\skin", L"C:\\skin\\"},
        {"already there", L"C:\\skin\\", L"C:\\skin\\"},
        {"a forward slash counts", L"C:/skin/", L"C:/skin/"},
        {"relative", L"skin", L"skin\\"},
        {"drive root", L"C:\\", L"C:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::wstring(c.want), rf::WithTrailingSeparator(c.path));
    }
}

struct InsideCase {
    const char* what;
    const wchar_t* folder;
    const wchar_t* path;
    bool inside;
};
// Comparing plain prefixes would get the sibling rows wrong. C:\skin\..\skinpack\a.png resolves to
// C:\skinpack\a.png, which starts with the characters C:\skin, yet its first element is skinpack
// and not skin. The literal, device and NT spellings count as outside even though the rest of
// their text points below the folder.
const InsideCase kInsideCases[] = {
    {"a file below", L"C:\\skin", L"C:\\skin\\a.png", true},
    {"deeper", L"C:\\skin", L"C:\\skin\\Common\\a.png", true},
    {"the folder itself", L"C:\\skin", L"C:\\skin", true},
    {"the folder itself with its separator", L"C:\\skin", L"C:\\skin\\", true},
    {"folder given with its separator", L"C:\\skin\\", L"C:\\skin\\a.png", true},
    {"case differs", L"C:\\Skin", L"c:\\SKIN\\A.PNG", true},
    {"forward slashes", L"C:/skin", L"C:/skin/Common/a.png", true},
    {"mixed separators", L"C:\\skin/", L"C:/skin\\Common/a.png", true},
    {"'.' elements", L"C:\\skin", L"C:\\skin\\.\\Common\\.\\a.png", true},
    {"'..' that comes back inside", L"C:\\skin", L"C:\\skin\\Common\\..\\a.png", true},
    {"drive root holds everything on it", L"C:\\", L"C:\\skin\\a.png", true},
    {"'..' out of the folder", L"C:\\skin", L"C:\\skin\\..\\Windows\\win.ini", false},
    {"'..' out with forward slashes", L"C:\\skin", L"C:/skin/../Windows/win.ini", false},
    {"'..' out and back into a sibling", L"C:\\skin", L"C:\\skin\\..\\skinpack\\a.png", false},
    {"a sibling sharing the prefix", L"C:\\skin", L"C:\\skinpack\\a.png", false},
    {"a sibling sharing the prefix, folder with separator", L"C:\\skin\\", L"C:\\skinpack", false},
    {"the parent", L"C:\\skin", L"C:\\", false},
    {"another drive", L"C:\\skin", L"D:\\skin\\a.png", false},
    {"a literal path", L"C:\\skin", L"\\\\?\\C:\\skin\\a.png", false},
    {"a device path", L"C:\\skin", L"\\\\.\\C:\\skin\\a.png", false},
    {"an NT path", L"C:\\skin", L"\\??\\C:\\skin\\a.png", false},
    {"a stream name", L"C:\\skin", L"C:\\skin\\a.png:hidden", false},
    {"a network path", L"C:\\skin", L"\\\\server\\share\\skin\\a.png", false},
    {"empty path", L"C:\\skin", L"", false},
    {"empty folder", L"", L"C:\\skin\\a.png", false},
};

TEST(Paths, IsPathInsideComparesWholeNormalisedElements) {
    for (const InsideCase& c : kInsideCases) {
        // testing::Message converts the wide path to narrow text, where a plain narrow stream
        // would print its address.
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.path);
        EXPECT_EQ(c.inside, rf::IsPathInside(c.folder, c.path));
    }
}

struct JoinCase {
    const char* what;
    const wchar_t* relative;
    const wchar_t* want;   // null: refused
};
// The wanted results are written for the folder C:\skin. Common\..\..\a.png goes one level down
// and two up, which gives C:\a.png, so it's refused. C:a.png is refused too: Windows resolves that
// form against the current directory of drive C, not against the folder.
const JoinCase kJoinCases[] = {
    {"a file", L"a.png", L"C:\\skin\\a.png"},
    {"in a subfolder", L"Common\\a.png", L"C:\\skin\\Common\\a.png"},
    {"forward slashes become backslashes", L"Common/a.png", L"C:\\skin\\Common\\a.png"},
    {"'..' that comes back inside", L"Common\\..\\a.png", L"C:\\skin\\a.png"},
    {"a trailing separator stays", L"Help\\", L"C:\\skin\\Help\\"},
    {"'..' out", L"..\\a.png", nullptr},
    {"'..' out from deeper", L"Common\\..\\..\\a.png", nullptr},
    {"'..' out into a sibling sharing the prefix", L"..\\skinpack\\a.png", nullptr},
    {"'..' out with forward slashes", L"Common/../../a.png", nullptr},
    {"rooted", L"\\Windows\\win.ini", nullptr},
    {"rooted with a forward slash", L"/Windows/win.ini", nullptr},
    {"drive-relative", L"C:a.png", nullptr},
    {"a full path", L"C:\\skin\\a.png", nullptr},
    {"a network path", L"\\\\server\\share\\a.png", nullptr},
    {"a stream name", L"a.png:hidden", nullptr},
    {"empty", L"", nullptr},
};

TEST(Paths, JoinInsideKeepsRelativePathsInTheirFolder) {
    // Three spellings of one folder have to give the same results for the whole table.
    for (const wchar_t* folder : {L"C:\\skin", L"C:\\skin\\", L"c:/skin/"}) {
        for (const JoinCase& c : kJoinCases) {
            SCOPED_TRACE(testing::Message() << c.what << ": " << folder << " + " << c.relative);
            // The marker shows whether a refused join left the caller's string alone.
            std::wstring full = L"#untouched";
            const bool joined = rf::JoinInside(folder, c.relative, &full);
            EXPECT_EQ(c.want != nullptr, joined);
            // Case is ignored because the third folder spelling has a lower-case drive letter.
            // Slashes still have to match, so a forward slash left in the result fails here.
            if (c.want) EXPECT_EQ(0, _wcsicmp(c.want, full.c_str())) << "got " << testing::PrintToString(full);
            else EXPECT_EQ(L"#untouched", full) << "a refused join wrote its result";
        }
    }
    std::wstring full;
    EXPECT_FALSE(rf::JoinInside(L"", L"a.png", &full)) << "no folder: nothing is inside it";
}

}  // namespace
