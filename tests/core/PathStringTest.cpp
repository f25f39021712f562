// Path and string helpers: tables of what each gives.
#include "core/Paths.h"
#include "core/FolderTree.h"
#include "core/TextUtils.h"

#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row feeds three helpers: the same path goes through each, and the last three fields hold
// what they must give. The what text only labels a failure.
struct PathCase {
    const char* what;
    const wchar_t* path;
    const wchar_t* removed;   // RemoveBackslash
    const wchar_t* added;     // AddBackslash
    const wchar_t* parent;    // GetParentFolder
};

const PathCase kPathCases[] = {
    {"folder with backslash", L"C:\\a\\b\\", L"C:\\a\\b", L"C:\\a\\b\\", L"C:\\a\\b"},
    {"folder without", L"C:\\a\\b", L"C:\\a\\b", L"C:\\a\\b\\", L"C:\\a"},
    {"file", L"C:\\a\\clip.mpg", L"C:\\a\\clip.mpg", L"C:\\a\\clip.mpg\\", L"C:\\a"},
    {"drive root keeps its backslash", L"C:\\", L"C:\\", L"C:\\", L"C:\\"},
    {"folder at the root", L"C:\\a", L"C:\\a", L"C:\\a\\", L"C:\\"},
    {"empty", L"", L"", L"", L""},
};

TEST(PathHelpers, RemoveAddAndParent) {
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(c.removed, RemoveBackslash(c.path));
        EXPECT_STREQ(c.added, AddBackslash(c.path));
        EXPECT_STREQ(c.parent, GetParentFolder(c.path));
    }
}

// The folder has 3 + 300 = 303 characters, more than MAX_PATH (260). A helper that worked in a
// buffer of that size would return a shortened path, which could name some other folder.
TEST(PathHelpers, ALongPathIsNeverCutIntoAnotherOne) {
    const std::wstring folder = L"C:\\" + std::wstring(300, L'f');
    EXPECT_STREQ((folder + L"\\").c_str(), AddBackslash(folder.c_str()));
    EXPECT_STREQ(folder.c_str(), RemoveBackslash((folder + L"\\").c_str()));
    EXPECT_STREQ(folder.c_str(), GetParentFolder((folder + L"\\leaf").c_str()));
}

TEST(IsSafePathComponent, TakesOnePlainNameAndNothingThatGoesElsewhere) {
    struct Case {
        const wchar_t* name;
        BOOL safe;
    };
    // Device names are refused whatever their case, and also with an extension or with a space
    // before it, since Windows still takes them as devices. Only the whole stem counts, so COM10
    // and console pass. Two dots are refused as a name of their own but not as the start of one,
    // as in ..x.
    const Case cases[] = {
        {L"pip-12_a.b", TRUE},       {L"Thumb_001.png", TRUE},   {L"..x", TRUE},
        {L"COM10", TRUE},            {L"console", TRUE},         {L"", FALSE},
        {L".", FALSE},               {L"..", FALSE},             {L"..\\..\\x", FALSE},
        {L"a/b", FALSE},             {L"C:\\y", FALSE},          {L"C:", FALSE},
        {L"\\\\server\\share", FALSE}, {L"a:stream", FALSE},       {L"name.", FALSE},
        {L"name ", FALSE},           {L"a*b", FALSE},            {L"a?b", FALSE},
        {L"a\"b", FALSE},            {L"a<b>", FALSE},           {L"a|b", FALSE},
        {L"a\tb", FALSE},            {L"a\x7f", FALSE},          {L"CON", FALSE},
        {L"con.png", FALSE},         {L"Nul", FALSE},            {L"AUX .txt", FALSE},
        {L"PRN", FALSE},             {L"com1", FALSE},           {L"LPT9.x", FALSE},
        {L"CONOUT$", FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(c.safe, IsSafePathComponent(c.name, 100)) << c.name;
    EXPECT_FALSE(IsSafePathComponent(nullptr, 100));
    // The limit counts characters without the terminator and is inclusive: 100 letters pass and
    // 101 fail.
    const std::wstring limit(100, L'a');
    EXPECT_TRUE(IsSafePathComponent(limit.c_str(), 100));
    EXPECT_FALSE(IsSafePathComponent((limit + L"a").c_str(), 100));
}

TEST(SplitIndexedPath, TakesTheTextBeforeTheFirstBar) {
    struct Case { const char* what; const wchar_t* entry; const wchar_t* want; };
    const Case cases[] = {
        {"indexed entry", L"D:\\clip.mpg|0003", L"D:\\clip.mpg"},
        {"plain path", L"D:\\clip.mpg", L"D:\\clip.mpg"},
        {"only the first bar counts", L"D:\\a|0001|0002", L"D:\\a"},
        {"bar first", L"|0003", L""},
        {"empty", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(c.want, SplitIndexedPath(c.entry));
    }
    // Null is treated like an empty entry and gives an empty text, not a null pointer.
    EXPECT_STREQ(L"", SplitIndexedPath(nullptr));
}

TEST(GetDriveFreeSpace, AsksTheDriveOfThePath) {
    rf::test::ScratchFolder dir;
    ULONGLONG available = 0, total = 0, free = 0;
    // None of the folders below the scratch folder exist here, yet the call must succeed.
    ASSERT_TRUE(GetDriveFreeSpace((dir / L"no\\such\\file.vob").c_str(), &available, &total, &free))
        << "only the drive part counts";
    EXPECT_GT(total, 0u);
    EXPECT_LE(free, total);
    // Available space can be below free space where the user has a quota, so each is held against
    // the total and not against the other.
    EXPECT_LE(available, total);
    // Each output may be null when the caller does not want it.
    EXPECT_TRUE(GetDriveFreeSpace(dir.Path().c_str(), nullptr, nullptr, nullptr));

    // The value 77 is a marker: a failed query must leave the caller's variable as it was. The
    // test needs a machine without a drive Q.
    ULONGLONG untouched = 77;
    EXPECT_FALSE(GetDriveFreeSpace(L"Q:\\", &untouched, nullptr, nullptr)) << "no such drive";
    EXPECT_EQ(77u, untouched);
    EXPECT_FALSE(GetDriveFreeSpace(nullptr, &untouched, nullptr, nullptr));
}

TEST(GetFileSystemName, NamesTheVolumeAndCutsToTheBuffer) {
    rf::test::ScratchFolder dir;
    WCHAR name[MAX_PATH];
    ASSERT_TRUE(GetFileSystemName((dir / L"file.txt").c_str(), name, MAX_PATH));
    // The cut below shows only if the full name has at least two characters.
    ASSERT_GT(wcslen(name), 1u);
    WCHAR two[3] = {L'#', L'#', L'#'};
    // The length includes the terminator, so 2 leaves room for one letter: a name such as NTFS
    // becomes N. The third element lies outside the given length and keeps its marker.
    EXPECT_TRUE(GetFileSystemName(dir.Path().c_str(), two, 2));
    EXPECT_EQ(name[0], two[0]);
    EXPECT_EQ(L'\0', two[1]);
    EXPECT_EQ(L'#', two[2]) << "wrote past the length";
    // With length 0 not even a terminator fits, so the call fails.
    EXPECT_FALSE(GetFileSystemName(dir.Path().c_str(), two, 0));
}

TEST(ReplaceChar, ReplacesInPlaceAndCounts) {
    WCHAR text[] = L"a/b/c";
    // The result is 5, the length of a/b/c, although only two characters were replaced.
    EXPECT_EQ(5, ReplaceChar(text, L'/', L'\\'));
    EXPECT_STREQ(L"a\\b\\c", text);
    EXPECT_EQ(0, ReplaceChar(nullptr, L'/', L'\\'));
}

TEST(ReplaceTextAll, ReplacesLeftToRightWithoutOverlap) {
    // The text to find is often two characters, a backslash and an n, and its replacement is one
    // line feed. In aaaa the matches start at 0 and 2, giving bb. Searching the replacement again
    // would make the row that turns a into aa grow without end.
    const struct {
        const wchar_t* text;
        const wchar_t* find;
        const wchar_t* replacement;
        const wchar_t* expected;
    } rows[] = {
        {L"Rights\\n", L"\\n", L"\n", L"Rights\n"},               // a sequence at the end
        {L"a\\nb\\n\\nc", L"\\n", L"\n", L"a\nb\n\nc"},           // text after the last one stays
        {L"plain text", L"\\n", L"\n", L"plain text"},            // none: unchanged
        {L"aaaa", L"aa", L"b", L"bb"},                            // no overlap
        {L"aa", L"a", L"aa", L"aaaa"},                            // the replacement is not searched
        {L"abc", L"", L"x", L"abc"},                              // empty find
        {L"abc", nullptr, L"x", L"abc"},
        {L"abcb", L"b", nullptr, L"ac"},                          // null replacement removes
        {L"", L"a", L"b", L""},
    };
    // Both sides become std::wstring so that their contents are compared, and not two pointers.
    for (const auto& row : rows)
        EXPECT_EQ(std::wstring(row.expected), std::wstring(ReplaceTextAll(row.text, row.find, row.replacement)))
            << row.text;
}

TEST(SortUniqueStrings, SortsOrdinallyAndDropsRepeats) {
    CStringArray strings;
    for (LPCWSTR s : {L"b", L"a", L"B", L"b", L"a", L"c"}) strings.Add(s);
    // Six strings go in and four differ, so the result is the size left in the array. Ordinal
    // order goes by character code: B is 0x42 and a is 0x61.
    EXPECT_EQ(4, SortUniqueStrings(strings));
    // Stops the test on a wrong size, before the loop reads elements that may not be there.
    ASSERT_EQ(4, strings.GetSize());
    const wchar_t* want[] = {L"B", L"a", L"b", L"c"};  // upper case sorts first, case kept apart
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(want[i], strings[i]);
    CStringArray empty;
    EXPECT_EQ(0, SortUniqueStrings(empty));
}

}  // namespace
