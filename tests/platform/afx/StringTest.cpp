/*
 * Checks CString and CStringA: raw buffer access, formatting, searching, editing, comparing,
 * conversions and string resources. Most tests are tables of named cases whose results are
 * compared in a loop, with a trace that names the failing case. Where an operation changes the
 * string in place, the checks form a chain in which each line starts from the previous result. The
 * last test changes the resource handle of the whole program and puts it back at its end.
 */
#include "AfxTestSupport.h"

#include <climits>

namespace {

// Returns the formatted text as a value so that a call fits into a table row. Taking the arguments
// by reference keeps their types, so an array or a CString reaches Format as what it is.
template <class... A>
CString Fmt(LPCWSTR format, const A&... args) {
    CString s;
    s.Format(format, args...);
    return s;
}

TEST(CStringBuffer, GetBufferKeepsTextAndReleaseBufferTakesTheTerminator) {
    CString path(L"old text");
    LPWSTR buf = path.GetBuffer(MAX_PATH);
    EXPECT_STREQ(L"old text", buf) << "GetBuffer must keep the current text";
    // Returns the length without the terminator, 0 on failure, or the size needed if the buffer is
    // too small. The two assertions below rule out both failures before n is used as a length.
    const DWORD n = ::GetTempPathW(MAX_PATH, buf);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, static_cast<DWORD>(MAX_PATH));
    buf[MAX_PATH] = L'\0';   // the buffer holds MAX_PATH + 1 characters
    // Writing through the pointer does not update the stored length. Without an argument,
    // ReleaseBuffer finds it again by searching for the terminator.
    path.ReleaseBuffer();
    EXPECT_EQ(static_cast<int>(n), path.GetLength());
    EXPECT_EQ(L'\\', path[path.GetLength() - 1]);
}

TEST(CStringBuffer, ReleaseBufferWithLengthCutsThere) {
    CString s;
    LPWSTR buf = s.GetBuffer(10);
    wcscpy(buf, L"abcdefgh");
    // The given length wins over the terminator: eight characters were written, but only the first
    // three remain.
    s.ReleaseBuffer(3);
    EXPECT_EQ(L"abc", W(s));
    EXPECT_EQ(3, s.GetLength());

    // A shorter request than the text still returns the whole text.
    buf = s.GetBuffer(1);
    EXPECT_STREQ(L"abc", buf);
    s.ReleaseBuffer();
    EXPECT_EQ(L"abc", W(s));

    // Makes the text 5 long at once. The two new characters have no defined content until they are
    // written below, and the final release relies on a terminator behind them.
    buf = s.GetBufferSetLength(5);
    buf[3] = L'd';
    buf[4] = L'e';
    s.ReleaseBuffer();
    EXPECT_EQ(L"abcde", W(s));
}

TEST(CStringBuffer, CopiesAreIndependent) {
    CString a(L"shared");
    CString b = a;
    // The write goes straight into the buffer of b, so it would show up in a if the two strings
    // still shared storage at this point.
    LPWSTR buf = b.GetBuffer();
    buf[0] = L'S';
    b.ReleaseBuffer();
    b += L"!";
    EXPECT_EQ(L"shared", W(a));
    EXPECT_EQ(L"Shared!", W(b));
    a = a;   // self-assignment
    // Source and target are the same buffer here. If growing freed the old storage before the text
    // was copied, the appended half would be garbage.
    a += a;  // appending itself
    EXPECT_EQ(L"sharedshared", W(a));
    // Skips the first six of twelve characters. The source lies inside the buffer being
    // overwritten, so it has to survive until the copy is done.
    a = a.GetString() + 6;  // assigning a pointer into its own buffer
    EXPECT_EQ(L"shared", W(a));
}

struct FormatCase {
    const char* what;
    CString got;
    const wchar_t* want;
};

TEST(CStringFormat, FollowsTheWideRuntimeConventions) {
    const CString name(L"Disc");
    // A narrow string object, to be passed to a wide format where only %S expects narrow text.
    const CStringA narrowName("narrow");
    const wchar_t array[] = L"array";
    // In a wide format %s takes wide text and %S takes narrow text. Width counts the sign, so %05d
    // of -42 gives -0042 with two zeros. Precision cuts text but pads integers, so %.2s of abcdef
    // is ab and %.2d of 7 is 07. The hash adds no prefix to zero. A star takes its width from the
    // argument before the value, so 4 and 3 give three blanks and the digit. %n must leave its
    // pointer alone, which is null here.
    const FormatCase cases[] = {
        {"%s is wide", Fmt(L"[%s]", L"abc"), L"[abc]"},
        {"%S is narrow", Fmt(L"[%S]", "abc"), L"[abc]"},
        {"%hs is narrow", Fmt(L"[%hs]", "abc"), L"[abc]"},
        {"%ls is wide", Fmt(L"[%ls]", L"abc"), L"[abc]"},
        {"CString argument", Fmt(L"%s!", name), L"Disc!"},
        {"CStringA through %S", Fmt(L"%S", narrowName), L"narrow"},
        {"array argument", Fmt(L"%s", array), L"array"},
        {"NULL string", Fmt(L"%s", static_cast<LPCWSTR>(nullptr)), L"(null)"},
        {"%d negative", Fmt(L"%d", -42), L"-42"},
        {"%u", Fmt(L"%u", 4000000000u), L"4000000000"},
        {"%ld is 32-bit", Fmt(L"%ld|%d", -5L, 7), L"-5|7"},
        {"%lu", Fmt(L"%lu", 0xFFFFFFFFUL), L"4294967295"},
        {"%x and %X", Fmt(L"%x %X", 0xabcu, 0xabcu), L"abc ABC"},
        {"%08X", Fmt(L"%08X", 0x8007000Eu), L"8007000E"},
        {"%08X pads", Fmt(L"%08X", 0x1Fu), L"0000001F"},
        {"%lX", Fmt(L"e%lX", 0x80004005UL), L"e80004005"},
        {"%I64d", Fmt(L"%I64d", -9000000000LL), L"-9000000000"},
        {"%I64u", Fmt(L"%I64u", 18446744073709551615ULL), L"18446744073709551615"},
        {"%I64X", Fmt(L"%I64X", 0x123456789ABCDEFULL), L"123456789ABCDEF"},
        {"%02I64d", Fmt(L"%02I64d:%02I64d", 5LL, 42LL), L"05:42"},
        {"%lld", Fmt(L"%lld", LLONG_MIN), L"-9223372036854775808"},
        {"%.2d", Fmt(L"%.2d", 7), L"07"},
        {"%.1f", Fmt(L"%.1f", 2.26), L"2.3"},
        {"%.1f rounds", Fmt(L"%.1f", 0.96), L"1.0"},
        {"%f", Fmt(L"%f", 1.5), L"1.500000"},
        {"float is promoted", Fmt(L"%.2f", 3.5f), L"3.50"},
        {"%c wide", Fmt(L"%c%c", L'A', L'\x263A'), L"A\x263A"},
        {"%%", Fmt(L"%s [%d%%]", L"Burning", 50), L"Burning [50%]"},
        {"width right-aligns", Fmt(L"[%5s]", L"ab"), L"[   ab]"},
        {"minus left-aligns", Fmt(L"[%-5d]", 12), L"[12   ]"},
        {"precision cuts text", Fmt(L"[%.2s]", L"abcdef"), L"[ab]"},
        {"star width", Fmt(L"[%*d]", 4, 3), L"[   3]"},
        {"plus sign", Fmt(L"%+d %+d", 3, -3), L"+3 -3"},
        {"hash prefix", Fmt(L"%#x %#X %#x", 255u, 255u, 0u), L"0xff 0XFF 0"},
        {"zero pads after sign", Fmt(L"%05d", -42), L"-0042"},
        {"%p is 16 upper hex digits", Fmt(L"%p", reinterpret_cast<void*>(0xABCDEF)), L"0000000000ABCDEF"},
        {"%n writes nothing", Fmt(L"a%nb", static_cast<int*>(nullptr)), L"ab"},
        {"bool and enum", Fmt(L"%d %d", true, MB_OK), L"1 0"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both sides become std::wstring so that the comparison is by content and a failure prints
        // the text.
        EXPECT_EQ(std::wstring(c.want), W(c.got));
    }
}

TEST(CStringFormat, AppendFormatAddsAndNarrowFollowsItsOwnWidth) {
    CString s(L"n=");
    // Appends behind the existing text instead of replacing it, and accepts a temporary CString
    // for %s.
    s.AppendFormat(L"%d, %s", 3, CString(L"x"));
    EXPECT_EQ(L"n=3, x", W(s));

    CStringA a;
    // In a narrow format the meanings swap: %s is narrow and %S is wide.
    a.Format("%s/%S/%d/%I64u", "narrow", L"wide", -1, 5ULL);
    EXPECT_STREQ("narrow/wide/-1/5", a.GetString());
    a.AppendFormat("%c", 'z');
    EXPECT_STREQ("narrow/wide/-1/5z", a.GetString());
}

struct FindCase {
    const char* what;
    int got;
    int want;
};

TEST(CStringSearch, FindReverseFindAndFindOneOf) {
    // The indexes used below: the backslashes are at 2 and 7, menu starts at 8, the dot is at 12,
    // xml starts at 13, and the length is 16.
    const CString s(L"C:\\Disc\\menu.xml");
    // The start index is inclusive, so menu is found from 8 but not from 9. An empty search text
    // matches right at the start index, even at the length 16, while a start beyond the end gives
    // -1. FindOneOf returns the first position in the text that holds a character of the set: for
    // dot and backslash that is 2, not 12.
    const FindCase cases[] = {
        {"char", s.Find(L'\\'), 2},
        {"char from start", s.Find(L'\\', 3), 7},
        {"char missing", s.Find(L'z'), -1},
        {"substring", s.Find(L"menu"), 8},
        {"substring from its own index", s.Find(L"menu", 8), 8},
        {"substring past it", s.Find(L"menu", 9), -1},
        {"empty substring finds the start", s.Find(L"", 4), 4},
        {"start past the end", s.Find(L"C", 100), -1},
        {"start at the end", s.Find(L"", s.GetLength()), s.GetLength()},
        {"case matters", s.Find(L"MENU"), -1},
        {"substring at the very end", s.Find(L"xml"), 13},
        {"longer than the rest", s.Find(L"xmlx"), -1},
        {"reverse find", s.ReverseFind(L'\\'), 7},
        {"reverse find missing", s.ReverseFind(L'/'), -1},
        {"find one of", s.FindOneOf(L".\\"), 2},
        {"find one of none", s.FindOneOf(L"?*"), -1},
        {"find one of empty set", s.FindOneOf(L""), -1},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.want, c.got);
    }
}

struct SubCase {
    const char* what;
    CString got;
    const wchar_t* want;
};

TEST(CStringSearch, MidLeftRightClampToTheText) {
    const CString s(L"abcdef");
    // Out-of-range arguments are clamped and raise no error. Mid(4, 10) has only two characters
    // left and returns ef. Mid(-2, 2) moves the start to 0 and keeps the count of 2, giving ab.
    // The spans look only at the front of the text: one stops at the first character from the set,
    // the other at the first character outside it.
    const SubCase cases[] = {
        {"mid", s.Mid(2, 3), L"cde"},
        {"mid to the end", s.Mid(4), L"ef"},
        {"mid count past the end", s.Mid(4, 10), L"ef"},
        {"mid negative first", s.Mid(-2, 2), L"ab"},
        {"mid first past the end", s.Mid(10), L""},
        {"mid negative count", s.Mid(1, -1), L""},
        {"left", s.Left(2), L"ab"},
        {"left past the end", s.Left(10), L"abcdef"},
        {"left negative", s.Left(-1), L""},
        {"right", s.Right(2), L"ef"},
        {"right past the end", s.Right(10), L"abcdef"},
        {"span excluding", CString(L"key=value").SpanExcluding(L"=;"), L"key"},
        {"span including", CString(L"  x").SpanIncluding(L" "), L"  "},
    };
    for (const SubCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::wstring(c.want), W(c.got));
    }
}

TEST(CStringEdit, ReplaceRemoveInsertDelete) {
    struct Case {
        const char* what;
        const wchar_t* text;
        const wchar_t* from;
        const wchar_t* to;
        int count;
        const wchar_t* want;
    };
    // The search continues behind each match and never looks at inserted text. In aaa the pattern
    // aa matches once and leaves ba. Replacing a by aa in ab gives aab and stops, although the
    // result contains the pattern again. An empty pattern is not treated as a match.
    const Case cases[] = {
        {"every occurrence", L"a.b.c", L".", L"\\", 2, L"a\\b\\c"},
        {"longer replacement", L"%1 and %1", L"%1", L"disc", 2, L"disc and disc"},
        {"to nothing", L"xxaxx", L"xx", L"", 2, L"a"},
        {"no overlap rescans", L"aaa", L"aa", L"b", 1, L"ba"},
        {"replacement holds the pattern", L"ab", L"a", L"aa", 1, L"aab"},
        {"empty pattern does nothing", L"abc", L"", L"x", 0, L"abc"},
        {"no match", L"abc", L"z", L"x", 0, L"abc"},
        {"NULL replacement removes", L"a-b", L"-", nullptr, 1, L"ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString s(c.text);
        // The return value is the number of replacements, not the new length.
        EXPECT_EQ(c.count, s.Replace(c.from, c.to));
        EXPECT_EQ(std::wstring(c.want), W(s));
    }

    CString s(L"a/b/c");
    // The character overloads also return how many characters were replaced or removed.
    EXPECT_EQ(2, s.Replace(L'/', L'\\'));
    EXPECT_EQ(L"a\\b\\c", W(s));
    EXPECT_EQ(2, s.Remove(L'\\'));
    EXPECT_EQ(L"abc", W(s));
    // Insert returns the new length, here 3+1=4.
    EXPECT_EQ(4, s.Insert(1, L'-'));
    EXPECT_EQ(L"a-bc", W(s));
    EXPECT_EQ(7, s.Insert(100, L"end"));   // past the end appends
    EXPECT_EQ(L"a-bcend", W(s));
    // A negative index counts as 0, so the text goes to the front and the length becomes 7+2=9.
    EXPECT_EQ(9, s.Insert(-5, L"<<"));
    EXPECT_EQ(L"<<a-bcend", W(s));
    // Delete returns the remaining length: 9-2=7. The next call has no count and removes one
    // character, the dash.
    EXPECT_EQ(7, s.Delete(0, 2));
    EXPECT_EQ(6, s.Delete(1));
    EXPECT_EQ(L"abcend", W(s));
    // The count is limited to what is left, so three characters go. Deleting from behind the end
    // changes nothing and still reports the length.
    EXPECT_EQ(3, s.Delete(3, 100));
    EXPECT_EQ(3, s.Delete(10, 1));
    EXPECT_EQ(L"abc", W(s));
}

TEST(CStringEdit, TokenizeWalksTokensAndEndsWithMinusOne) {
    struct Case {
        const char* what;
        const wchar_t* text;
        const wchar_t* delimiters;
        const wchar_t* tokens;   // joined with '|'
    };
    // Runs of delimiters count as one and no empty tokens are returned, so ;;a;;b; yields just a
    // and b.
    const Case cases[] = {
        {"simple", L"a;b;c", L";", L"a|b|c"},
        {"leading, doubled and trailing delimiters", L";;a;;b;", L";", L"a|b"},
        {"several delimiters", L"x, y,z", L", ", L"x|y|z"},
        {"only delimiters", L";;;", L";", L""},
        {"empty text", L"", L";", L""},
        {"no delimiter in the text", L"whole", L";", L"whole"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CString s(c.text);
        CString joined;
        int pos = 0;
        // Ends the loop after a few rounds should Tokenize never report the end, so a defect shows
        // as a failed check and not as a hang.
        int guard = 0;
        // The end is recognised by the position, not by an empty token. The call that returns the
        // last token, c in a;b;c, leaves the position valid; only the next call finds nothing and
        // sets it to -1.
        for (CString tok = s.Tokenize(c.delimiters, pos); pos != -1 && guard < 10;
             tok = s.Tokenize(c.delimiters, pos), ++guard) {
            if (!joined.IsEmpty()) joined += L'|';
            joined += tok;
        }
        EXPECT_EQ(std::wstring(c.tokens), W(joined));
        // Also fails if the guard ended the loop instead of Tokenize.
        EXPECT_EQ(-1, pos);
    }
    // The -1 left by a finished walk is not a valid start: another call with it throws.
    int pos = -1;
    EXPECT_TRUE(ThrowsAfx(RUNTIME_CLASS(CInvalidArgException), [&] { CString(L"a").Tokenize(L";", pos); }));
}

TEST(CStringEdit, TrimAndCase) {
    CString s(L" \t\r\n value \n");
    // Trim changes the string itself and returns it, so the result can be checked directly and
    // used by the next call.
    EXPECT_EQ(L"value", W(s.Trim()));
    s = L"xxvaluexy";
    EXPECT_EQ(L"valuexy", W(s.TrimLeft(L'x')));
    // The text is a set of characters, not a suffix: y and then x are removed from valuexy.
    EXPECT_EQ(L"value", W(s.TrimRight(L"xy")));
    s = L"--a--";
    EXPECT_EQ(L"a", W(s.Trim(L'-')));
    s = L"  ";
    // Text made only of blanks must shrink to nothing without running past the front.
    EXPECT_EQ(L"", W(s.TrimRight()));
    s = L"Mixed \x00C4 Case";
    // Each conversion works on a copy, so both start from the mixed text. In the literals, the
    // blank after the hex escape also ends it; a following C would be read as another hex digit.
    EXPECT_EQ(L"mixed \x00E4 case", W(CString(s).MakeLower()));
    EXPECT_EQ(L"MIXED \x00C4 CASE", W(CString(s).MakeUpper()));
}

TEST(CStringCompare, OrdinalWithAndWithoutCase) {
    struct Case {
        const char* what;
        const wchar_t* a;
        const wchar_t* b;
        int compare;       // sign
        int compareNoCase; // sign
    };
    // Values are compared by character code: a is 97 and B is 66, so a is greater until case is
    // ignored. The underscore is 95, between Z at 90 and a at 97. It sorts below letters without
    // case only if folding goes to lower case.
    const Case cases[] = {
        {"equal", L"abc", L"abc", 0, 0},
        {"case differs", L"ABC", L"abc", -1, 0},
        {"prefix is smaller", L"ab", L"abc", -1, -1},
        {"ordinal, not linguistic", L"a", L"B", 1, -1},
        {"underscore sorts below letters without case", L"_", L"a", -1, -1},
        {"non-ASCII folds", L"\x00C4", L"\x00E4", -1, 0},
        {"empty", L"", L"", 0, 0},
    };
    // Reduces a result to -1, 0 or 1, so the table does not depend on the size of the difference.
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.compare, sign(CString(c.a).Compare(c.b)));
        EXPECT_EQ(c.compareNoCase, sign(CString(c.a).CompareNoCase(c.b)));
    }
    EXPECT_TRUE(CString(L"a") == L"a");
    EXPECT_TRUE(L"a" != CString(L"b"));
    EXPECT_TRUE(CString(L"a") < CString(L"b"));
    // Each plus has a CString on one side, since two plain literals cannot be added. Literals and
    // single characters may stand on either side.
    EXPECT_EQ(L"x-y-z", W(L"x" + CString(L"-") + L'y' + L"-" + CString(L"z")));
    EXPECT_EQ(L"ab", W(L'a' + CString(L"b")));
}

TEST(CStringAccess, AtAndConversions) {
    CString s(L"abc");
    EXPECT_EQ(L'b', s.GetAt(1));
    EXPECT_EQ(L'\0', s[3]);   // the terminator is readable
    s.SetAt(0, L'A');
    EXPECT_EQ(L"Abc", W(s));
    // The length is 3, so index 3 is the terminator and 4 is out of range. Writing is stricter
    // than reading: SetAt refuses index 3, because overwriting the terminator would leave the text
    // without an end.
    EXPECT_TRUE(ThrowsAfx(RUNTIME_CLASS(CInvalidArgException), [&] { s.GetAt(4); }));
    EXPECT_TRUE(ThrowsAfx(RUNTIME_CLASS(CInvalidArgException), [&] { s.SetAt(3, L'x'); }));
    EXPECT_TRUE(ThrowsAfx(RUNTIME_CLASS(CInvalidArgException), [&] { s.GetAt(-1); }));

    // With a character first, the number is a repeat count; with a pointer first, it is the number
    // of characters to take.
    EXPECT_EQ(L"xxx", W(CString(L'x', 3)));
    EXPECT_EQ(L"ab", W(CString(L"abcdef", 2)));
    EXPECT_EQ(L"ansi", W(CString("ansi")));
    EXPECT_STREQ("wide", CStringA(L"wide").GetString());
    // The typed variable selects the wide pointer constructor, which a bare nullptr could leave
    // ambiguous.
    const LPCWSTR null = nullptr;
    EXPECT_TRUE(CString(null).IsEmpty());
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(L"", static_cast<LPCWSTR>(s));

    // Allocates a separate BSTR that the caller owns and must free with SysFreeString.
    BSTR b = CString(L"bstr").AllocSysString();
    EXPECT_EQ(4u, ::SysStringLen(b));
    EXPECT_STREQ(L"bstr", b);
    ::SysFreeString(b);
}

TEST(CStringResources, LoadStringFindsEntriesAndFailsEmptyForMissingIds) {
    // The old text shows that a successful load replaces the content; in the second half it shows
    // that a failed load clears it.
    CString s(L"stale");
    EXPECT_TRUE(s.LoadString(IDS_AFXTEST_HELLO));
    EXPECT_EQ(L"Hello from the table", W(s));

    s = L"stale";
    EXPECT_FALSE(s.LoadString(IDS_AFXTEST_MISSING));
    EXPECT_TRUE(s.IsEmpty());

    // The pointer carries a resource ID in its low word and not an address, and the constructor
    // has to load the string instead of reading from it.
    EXPECT_EQ(L"Hello from the table", W(CString(MAKEINTRESOURCEW(IDS_AFXTEST_HELLO))));

    CString format;
    ASSERT_TRUE(format.LoadString(IDS_AFXTEST_FORMAT));
    s.Format(format, L"Disc", 3);
    EXPECT_EQ(L"Disc has 3 items", W(s));

    CStringA narrow;
    EXPECT_TRUE(narrow.LoadString(IDS_AFXTEST_HELLO));
    EXPECT_STREQ("Hello from the table", narrow.GetString());
}

TEST(CStringResources, ResourceHandleComesFirstAndTheModuleIsTheFallback) {
    const HINSTANCE self = AfxGetInstanceHandle();
    EXPECT_EQ(::GetModuleHandleW(nullptr), self) << "the test program holds the afx code";
    EXPECT_EQ(self, AfxGetResourceHandle());

    const HINSTANCE user32 = ::GetModuleHandleW(L"user32.dll");
    // This setting outlives the test, so it is reset below. The system library has a string table
    // of its own but not the entry wanted here, which forces the fallback.
    AfxSetResourceHandle(user32);
    EXPECT_EQ(user32, AfxGetResourceHandle());
    CString s;
    EXPECT_TRUE(s.LoadString(IDS_AFXTEST_HELLO)) << "falls back to the module";
    EXPECT_EQ(L"Hello from the table", W(s));
    // String resources are stored in blocks of 16 and found by block number, which is the ID
    // divided by 16, plus 1.
    EXPECT_EQ(self, AfxFindResourceHandle(MAKEINTRESOURCEW(IDS_AFXTEST_HELLO / 16 + 1), RT_STRING));
    // Null removes the override, after which the program's own handle is returned again.
    AfxSetResourceHandle(nullptr);
    EXPECT_EQ(self, AfxGetResourceHandle());
}

}  // namespace
