// CURLEncode and the query-value helper the clients use.
#include <gtest/gtest.h>

#include "community/URLEncode.h"

#include <string>

namespace {

// The field what only labels the row in a failure trace; text holds raw bytes, already UTF-8 where
// it matters.
struct EncodeCase {
    const char* what;
    std::string text;
    const char* want;
};

TEST(URLEncode, EscapesEveryByteButLettersDigitsAndSevenMarks) {
    const EncodeCase cases[] = {
        {"blank", " ", "%20"},
        {"at", "@", "%40"},
        {"plus", "+", "%2B"},
        {"percent", "%", "%25"},
        {"tilde", "~", "%7E"},
        {"exclamation", "!", "%21"},
        {"delete", "\x7F", "%7F"},
        {"brace", "{", "%7B"},
        {"equals", "=", "%3D"},
        {"ampersand", "&", "%26"},
        {"empty", "", ""},
        {"plain", "Az09-._", "Az09-._"},
        {"marks", "'()*", "'()*"},
        {"UTF-8 e acute", "\xC3\xA9", "%C3%A9"},
        {"tab", "\t", "%09"},
        {"control", "\x05", "%05"},
        {"upper-case digits", "\xAB", "%AB"},
        {"mixed", "a b&c=d/e", "a%20b%26c%3Dd%2Fe"},
    };
    // One encoder serves all the rows, so anything it carried over from one call would show up in
    // the next.
    CURLEncode encoder;
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CStringA text(c.text.c_str());
        EXPECT_STREQ(c.want, encoder.Encode(text).GetString());
        EXPECT_STREQ(c.text.c_str(), text.GetString()) << "the input changed";
    }
}

TEST(URLEncode, PassesExactlyTheUnreservedSetForEveryByte) {
    // The list lacks the blank, the braces, the bar and the tilde, yet the loop below expects them
    // escaped, so membership in it cannot be the encoder's whole test.
    EXPECT_EQ(21, g_strUrlUnsafeChars.GetLength());
    EXPECT_STREQ("\"<>%\\^[]`+$,@:;/!#?=&", g_strUrlUnsafeChars.GetString());
    const std::string passes = "'()*-._";
    CURLEncode encoder;
    // Zero would end the C strings compared here, so it is left out of the loop and checked after
    // it through NeedsEscape and EscapeChar.
    for (int byte = 1; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           passes.find(c) != std::string::npos;
        // Room for the percent sign, two digits and the terminator: byte 5 gives %05.
        char escaped[4];
        snprintf(escaped, sizeof(escaped), "%%%02X", byte);
        SCOPED_TRACE(escaped);
        EXPECT_EQ(!plain, encoder.NeedsEscape(c));
        EXPECT_STREQ(plain ? std::string(1, c).c_str() : escaped, encoder.Encode(CStringA(c)).GetString());
    }
    EXPECT_TRUE(encoder.NeedsEscape('\0'));
    EXPECT_STREQ("%00", encoder.EscapeChar('\0').GetString());
}

TEST(URLEncode, HexDigitsArePaddedToTwoAndOtherBasesStayInRange) {
    CURLEncode encoder;
    // Two digits are a minimum, not a fixed width: 5 is padded to 05 in base 16, but is 101 in
    // base 2.
    EXPECT_STREQ("05", encoder.ToHexDigits('\x05', 16).GetString());
    EXPECT_STREQ("FF", encoder.ToHexDigits('\xFF', 16).GetString());
    EXPECT_STREQ("00", encoder.ToHexDigits('\0', 16).GetString());
    EXPECT_STREQ("101", encoder.ToHexDigits('\x05', 2).GetString());
    EXPECT_STREQ("11111111", encoder.ToHexDigits('\xFF', 2).GetString());
    EXPECT_STREQ("07", encoder.ToHexDigits('\x07', 10).GetString());
    // A base outside 2 to 16 yields an empty string.
    for (int base : {-16, 0, 1, 17}) EXPECT_STREQ("", encoder.ToHexDigits('\x05', base).GetString()) << base;
}

TEST(URLEncode, QueryValuesAreEncodedFromUtf8) {
    // Escapes follow the UTF-8 bytes, not the characters: U+00E9 gives two, U+20AC three.
    EXPECT_STREQ(L"%C3%A9t%C3%A9%20%26%3D", UrlEncodeValue(L"\u00e9t\u00e9 &=").GetString());
    EXPECT_STREQ(L"%E2%82%AC", UrlEncodeValue(L"\u20ac").GetString());
    EXPECT_STREQ(L"TK-1.a_b", UrlEncodeValue(L"TK-1.a_b").GetString());
    EXPECT_STREQ(L"", UrlEncodeValue(L"").GetString());
}

}  // namespace
