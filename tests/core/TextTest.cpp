/*
 * Checks the text conversions, which hand back a new array through an out pointer. On success the
 * caller owns the array and frees it with delete[]; on null text the call fails and the out
 * pointer becomes null.
 */
#include "core/TextUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(TextConvert, EmptyTextGivesAnArrayHoldingTheTerminator) {
    // The out pointer starts as a non-null dummy, so a call that never stored its result would be
    // noticed.
    wchar_t* wide = reinterpret_cast<wchar_t*>(1);
    ASSERT_TRUE(AnsiToWide("", &wide));
    std::unique_ptr<wchar_t[]> ownWide(wide);
    EXPECT_EQ(L'\0', wide[0]);

    char* utf8 = reinterpret_cast<char*>(1);
    ASSERT_TRUE(WideToUtf8(L"", &utf8));
    std::unique_ptr<char[]> ownUtf8(utf8);
    EXPECT_EQ('\0', utf8[0]);
    EXPECT_EQ('\0', utf8[1]) << "one byte beyond the measured length, zeroed";
}

TEST(TextConvert, ConvertsBetweenCodePages) {
    char* utf8 = nullptr;
    ASSERT_TRUE(WideToUtf8(L"Men\u00FC \u65E5", &utf8));
    std::unique_ptr<char[]> ownUtf8(utf8);
    // U+00FC takes two bytes in UTF-8 and U+65E5 takes three.
    EXPECT_STREQ("Men\xC3\xBC \xE6\x97\xA5", utf8);
    EXPECT_EQ('\0', utf8[std::strlen(utf8) + 1]);

    wchar_t* wide = nullptr;
    ASSERT_TRUE(AnsiToWide("Disc 1", &wide));
    std::unique_ptr<wchar_t[]> ownWide(wide);
    EXPECT_STREQ(L"Disc 1", wide);

    char* ansi = nullptr;
    ASSERT_TRUE(WideToAnsi(L"Disc 2", &ansi));
    std::unique_ptr<char[]> ownAnsi(ansi);
    EXPECT_STREQ("Disc 2", ansi);
}

TEST(TextConvert, NullTextFailsAndLeavesNoArray) {
    wchar_t* wide = reinterpret_cast<wchar_t*>(1);
    EXPECT_FALSE(AnsiToWide(nullptr, &wide));
    EXPECT_EQ(nullptr, wide);
    char* narrow = reinterpret_cast<char*>(1);
    EXPECT_FALSE(WideToUtf8(nullptr, &narrow));
    EXPECT_EQ(nullptr, narrow);
    narrow = reinterpret_cast<char*>(1);
    EXPECT_FALSE(WideToAnsi(nullptr, &narrow));
    EXPECT_EQ(nullptr, narrow);
    // A null out pointer is refused as well, even with valid text.
    EXPECT_FALSE(AnsiToWide("x", nullptr));
}

}  // namespace
