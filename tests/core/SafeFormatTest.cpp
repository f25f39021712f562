/*
 * Pins down a formatter that fills one conversion of the expected kind and copies everything else
 * as it stands, so a text from a language file cannot make it read arguments that were not passed.
 * Tables of text, value and wanted result drive the number, append and string forms. One further
 * test covers the bounded form, which writes into a caller's buffer.
 */
#include "core/SafeFormat.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

struct NumberCase {
    // Names the row in the failure trace.
    const char* what;
    const wchar_t* text;
    int value;
    const wchar_t* want;
};

// A refused conversion is copied and the search goes on: in "%999d %d" the first stays and the
// second takes the 2. By contrast, once a number is filled in, later conversions stay as written.
const NumberCase kNumberCases[] = {
    {"plain %d", L"%d titles", 5, L"5 titles"},
    {"upper hex with l, zero fill and width", L"code %08lX.", 0x1F, L"code 0000001F."},
    {"negative as unsigned", L"%u", -1, L"4294967295"},
    {"lower hex of a negative", L"%x", -1, L"ffffffff"},
    {"left aligned", L"[%-4d]", 7, L"[7   ]"},
    {"sign and precision", L"%+.3i", 5, L"+005"},
    {"alternate form", L"%#x", 255, L"0xff"},
    {"%% is one percent sign", L"100%% of %d", 3, L"100% of 3"},
    {"%%d is not a conversion", L"%%d %d", 3, L"%d 3"},
    {"%s stays as written", L"%s %d", 3, L"%s 3"},
    {"%n stays as written", L"%n%d", 3, L"%n3"},
    {"only the first number is filled", L"%d of %d", 3, L"3 of %d"},
    {"%S and %p stay", L"%S%p%X", 0xAB, L"%S%pAB"},
    {"64-bit and short forms stay", L"%I64d %hd %lld %d", 1, L"%I64d %hd %lld 1"},
    {"a width of three digits is refused", L"%999d %d", 2, L"%999d 2"},
    {"a precision of three digits is refused", L"%.100d", 2, L"%.100d"},
    {"too many flags are refused", L"%------d", 2, L"%------d"},
    {"lone percent at the end", L"50%", 1, L"50%"},
    {"width at the end", L"%5", 1, L"%5"},
    {"system insert sequence", L"%1 failed: %d", 4, L"%1 failed: 4"},
    {"no conversion", L"plain text", 1, L"plain text"},
    {"empty text", L"", 1, L""},
};

TEST(SafeFormat, FillsOnlyTheOneNumberConversion) {
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::wstring(c.want), FormatIdsNumber(c.text, c.value));
    }
    EXPECT_EQ(L"", FormatIdsNumber(nullptr, 1));
}

TEST(SafeFormat, BoundedFormCutsAndMayWorkInPlace) {
    wchar_t buffer[12];
    // The fill shows afterwards which places were written.
    wmemset(buffer, L'#', 12);
    wcscpy(buffer, L"n=%d!");
    // The limit of 8 counts the terminator, so 7 characters are kept and returned, buffer[7] ends
    // the text and buffer[8] keeps its mark. Source and target are the same array, and the digits
    // outgrow the "%d" they replace.
    EXPECT_EQ(7u, FormatIdsNumber(buffer, 8, buffer, 12345));  // "n=12345!" needs 9 characters
    EXPECT_STREQ(L"n=12345", buffer);
    EXPECT_EQ(L'#', buffer[8]) << "wrote past the limit";

    wchar_t one[2] = {L'#', L'#'};
    // A limit of 1 has room for the terminator alone.
    EXPECT_EQ(0u, FormatIdsNumber(one, 1, L"%d", 5));
    EXPECT_EQ(L'\0', one[0]);
    EXPECT_EQ(L'#', one[1]);
}

TEST(SafeFormat, NumberWithoutItsConversionGoesAfterTheText) {
    // The number must never get lost: with no conversion to take it, it follows after one space,
    // or stands alone when the text is empty. "%%" still shrinks to one sign, so "100%%" and 7
    // give "100% 7".
    const NumberCase cases[] = {
        {"conversion filled", L"At most %d titles.", 48, L"At most 48 titles."},
        {"no conversion", L"Too many titles.", 48, L"Too many titles. 48"},
        {"only a text conversion", L"%s titles", 48, L"%s titles 48"},
        {"%% alone is no conversion", L"100%%", 7, L"100% 7"},
        {"empty text", L"", 99, L"99"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::wstring(c.want), FormatIdsNumberOrAppend(c.text, c.value));
    }
    EXPECT_EQ(L"5", FormatIdsNumberOrAppend(nullptr, 5));
}

struct TextCase {
    const char* what;
    const wchar_t* text;
    const wchar_t* value;
    const wchar_t* want;
};

// The inserted value is not searched again, so percent signs inside it come out unchanged, as the
// last row shows.
const TextCase kTextCases[] = {
    {"first %s only", L"%s \n%s", L"C:\\a.mpg", L"C:\\a.mpg \n%s"},
    {"%ls", L"[%ls]", L"x", L"[x]"},
    {"numbers stay", L"%d %s", L"x", L"%d x"},
    {"narrow %S stays", L"%S %s", L"x", L"%S x"},
    {"width pads on the left", L"[%3s]", L"x", L"[  x]"},
    {"minus pads on the right", L"[%-3s]", L"x", L"[x  ]"},
    {"precision cuts", L"[%.2s]", L"abc", L"[ab]"},
    {"null value is empty", L"[%s]", nullptr, L"[]"},
    {"value with percent signs is copied", L"%s %d", L"%n%s", L"%n%s %d"},
};

TEST(SafeFormat, FillsOnlyTheOneTextConversion) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::wstring(c.want), FormatIdsString(c.text, c.value));
    }
}

}  // namespace
