// FormatString formats only when the format fits its arguments; any other format comes back as
// it stands, so a language text can never make it read an argument that is not there.
#include "core/SafeFormat.h"

#include <gtest/gtest.h>

namespace {

// Each row is formatted while the table is being built, so a crash inside FormatString would come
// before SCOPED_TRACE can name the row.
TEST(FormatString, FormatsByTheRuntimeConventions) {
    const CString name(L"Trip");
    struct Case { const char* what; CString got; const wchar_t* want; };
    const Case cases[] = {
        {"text and number", FormatString(L"%s has %d titles", L"Disc", 3), L"Disc has 3 titles"},
        {"CString argument", FormatString(L"[%s]", name), L"[Trip]"},
        {"width, precision, flags", FormatString(L"%-5s|%05.1f|%+d", L"ab", 3.14159, 7), L"ab   |003.1|+7"},
        {"%.2d time code", FormatString(L"%.2d:%.2d", 5, 7), L"05:07"},
        {"64-bit forms", FormatString(L"%I64d %lld %llu", -5LL, 6LL, 7ULL), L"-5 6 7"},
        {"size_t takes %zu", FormatString(L"%zu", static_cast<size_t>(42)), L"42"},
        {"hex of a DWORD", FormatString(L"e%X", static_cast<DWORD>(0x80004005)), L"e80004005"},
        {"character", FormatString(L"%c%c", L'o', L'k'), L"ok"},
        {"narrow text with %S", FormatString(L"%S", "abc"), L"abc"},
        {"width from an argument", FormatString(L"[%*d]", 4, 7), L"[   7]"},
        {"percent sign", FormatString(L"100%% done"), L"100% done"},
        {"fewer conversions than arguments", FormatString(L"%d titles", 3, L"unused"), L"3 titles"},
        {"a null text", FormatString(L"[%s]", static_cast<const wchar_t*>(nullptr)), L"[(null)]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(c.want, c.got);
    }
    // A null format gives an empty text, as there is nothing that could be shown as it stands.
    EXPECT_STREQ(L"", FormatString(nullptr, 1));
}

// A translated text whose conversions do not fit is shown exactly as written.
TEST(FormatString, AHostileFormatIsShownAsItStands) {
    struct Case { const char* what; const wchar_t* format; };
    const Case cases[] = {
        {"more conversions than arguments", L"%s %s %s %s %s %s"},
        {"text where a number is given", L"%s titles"},
        {"write through %n", L"%d%n"},
        {"64-bit read of a 32-bit argument", L"%I64d"},
        {"floating point of an integer", L"%f"},
        {"pointer of an integer", L"%p"},
        {"huge width", L"%99999d"},
        {"huge precision", L"%.1000d"},
        {"width from a missing argument", L"%*d"},
        {"unknown conversion", L"%k"},
        {"lone percent at the end", L"50%"},
        {"long double", L"%Lf"},
        {"positional insert", L"%1 titles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The only argument is the int 5, so each row fails for its own reason: %I64d would read
        // eight bytes where four were given, and %*d would take the 5 as width and then lack a
        // value.
        EXPECT_STREQ(c.format, FormatString(c.format, 5));
    }
    // The refusal covers the whole format: although the first %d has its argument, the result is
    // not "1 of %d".
    EXPECT_STREQ(L"%d of %d", FormatString(L"%d of %d", 1)) << "one argument short";
    EXPECT_STREQ(L"%d %s", FormatString(L"%d %s", 1, 2)) << "second argument of the wrong kind";
    EXPECT_STREQ(L"%s", FormatString(L"%s", "narrow")) << "%s reads wide text";
    EXPECT_STREQ(L"%d", FormatString(L"%d", 2.5));
}

// The kinds are compared position by position with the conversions, and kinds left over at the end
// are allowed, as the second check shows with two conversions for three kinds.
TEST(FormatFitsArguments, MatchesKindsInOrder) {
    const FormatArgKind kinds[] = {FormatArgKind::WideText, FormatArgKind::Int32, FormatArgKind::Double};
    EXPECT_TRUE(FormatFitsArguments(L"%s %d %g", kinds, 3));
    EXPECT_TRUE(FormatFitsArguments(L"%ls %i", kinds, 3));
    EXPECT_TRUE(FormatFitsArguments(L"%p", kinds, 3)) << "a text is a pointer";
    // The same kinds in the wrong order do not fit: %d would meet the text.
    EXPECT_FALSE(FormatFitsArguments(L"%d %s", kinds, 3));
    // The fourth conversion has no kind left, so the count passed in limits what a format may use.
    EXPECT_FALSE(FormatFitsArguments(L"%s %d %g %d", kinds, 3));
    EXPECT_FALSE(FormatFitsArguments(nullptr, kinds, 3));
    // A null array is fine with a count of 0, because no conversion asks for a kind.
    EXPECT_TRUE(FormatFitsArguments(L"plain", nullptr, 0));
}

}  // namespace
