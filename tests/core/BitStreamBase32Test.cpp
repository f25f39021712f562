/*
 * Checks the bit reader and the Base32 coder against values worked out by hand. The stream tests
 * load bytes with SetData and then peek, read and skip through them, including past the end. The
 * Base32 tests compare encoded text with known results and decode it back, with marker bytes or
 * characters in the output buffers to show how much was written. Refused arguments are covered for
 * both.
 */
#include "core/BitStream.h"
#include "core/CBase32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// ---- Bit stream ----

struct ReadStep { int bits; UINT want; };

// Peeks and then reads the same width, so a Peek that moved the stream would spoil the Read. The
// position carries over from step to step.
void ExpectReads(CBitStream& s, std::initializer_list<ReadStep> steps) {
    int step = 0;
    for (const ReadStep& r : steps) {
        SCOPED_TRACE(testing::Message() << "step " << step++ << ", " << r.bits << " bits");
        EXPECT_EQ(r.want, s.Peek(r.bits)) << "peek";
        EXPECT_EQ(r.want, s.Read(r.bits)) << "read";
    }
}

TEST(BitStream, ReadsMostSignificantBitsFirstAcrossBytes) {
    const BYTE a[] = {0xA5, 0x0F, 0x00, 0x00};
    CBitStream s;
    s.SetData(a, 4);
    // A5 0F is 10100101 00001111 in bits: 101 is 5, then 001010 taken across the byte boundary is
    // 0x0A, then 0001111 is 0x0F.
    ExpectReads(s, {{3, 5}, {6, 0x0A}, {7, 0x0F}});

    const BYTE b[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    s.SetData(b, 8);
    ExpectReads(s, {{4, 0x1}, {8, 0x23}, {12, 0x456}, {1, 0}, {25, 0x1E26AF3}, {14, 0x1EF0}});
}

TEST(BitStream, WidestReadFromTheLastBitOfAByte) {
    const BYTE b[] = {0x01, 0xFF, 0xFF, 0xFF, 0x80};
    CBitStream s;
    s.SetData(b, 5);
    // Seven bits skipped and 25 read make 32, so this read ends exactly at the fourth byte. From
    // any bit position in a byte, 25 bits touch at most four bytes.
    s.Skip(7);
    EXPECT_EQ(0x1FFFFFFu, s.Read(25));
    EXPECT_EQ(1u, s.Read(1));
}

TEST(BitStream, PastTheDataReadsZerosEvenWhenTheBufferHoldsMore) {
    const BYTE ones[] = {0xFF, 0xFF, 0xFF, 0xFF};
    CBitStream s;
    s.SetData(ones, 4);
    s.SetData(ones, 2);  // the buffer still holds four 0xFF bytes
    EXPECT_EQ(0xFFFF00u, s.Peek(24));
    // Four of the sixteen data bits are left, so the next 16 bits are 1111 followed by twelve
    // zeros.
    s.Skip(12);
    EXPECT_EQ(0xF000u, s.Read(16));
    EXPECT_EQ(0u, s.Read(25));
    // The two skips add up to 2^31, more than an int can hold. The position must stay past the end
    // and not wrap back into the data.
    s.Skip(1 << 30);
    s.Skip(1 << 30);
    EXPECT_EQ(0u, s.Read(8));
}

TEST(BitStream, SetDataCopiesAtMost256Bytes) {
    Bytes big(300, 0x5A);
    CBitStream s;
    s.SetData(big.data(), static_cast<int>(big.size()));
    // Leaves just the last of the 256 bytes: the 24 bits peeked are its 0x5A and two bytes of
    // zeros.
    s.Skip(255 * 8);
    EXPECT_EQ(0x5A0000u, s.Peek(24)) << "byte 256 and later are not part of the data";

    s.SetData(big.data(), -5);
    EXPECT_EQ(0u, s.Peek(8)) << "a negative length holds nothing";
}

TEST(BitStream, NullDataRewindsOverTheBytesHeld) {
    const BYTE b[] = {0xC3, 0x3C};
    CBitStream s;
    s.SetData(b, 2);
    s.Read(5);
    // The five bits already read come back: the next 16 start at the first byte again.
    EXPECT_TRUE(s.SetData(nullptr, 2));
    EXPECT_EQ(0xC33Cu, s.Read(16));
}

TEST(BitStream, WidthsOutsideOneTo25GiveZeroAndDoNotMove) {
    const BYTE b[] = {0xFF, 0xFF, 0xFF, 0xFF};
    CBitStream s;
    s.SetData(b, 4);
    for (int n : {0, -1, 26, 32}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(0u, s.Peek(n));
        EXPECT_EQ(0u, s.Read(n));
    }
    s.Skip(-3);
    EXPECT_EQ(0x7u, s.Read(3)) << "nothing above moved the stream";
    s.Reset();
    EXPECT_EQ(0u, s.Read(8)) << "Reset forgets the data";
}

// ---- Base32 ----

std::string EncodeAll(const Bytes& data, int bitCount, bool trimmed = false) {
    // '#' is not in the alphabet, so the text up to the first one left is what the encoder wrote.
    // The buffer has one character more than the whole symbols need, so a '#' remains after a full
    // encoding.
    CCBase32 b32;
    std::string out(static_cast<size_t>(bitCount / 5) + 1, '#');
    const BOOL ok = trimmed ? b32.EncodeTrimmed(data.data(), &out[0], bitCount)
                            : b32.Encode(data.data(), &out[0], bitCount);
    EXPECT_TRUE(ok);
    return out.substr(0, out.find('#'));
}

Bytes FromText(const char* s) { return Bytes(s, s + strlen(s)); }

// RFC 4648's own examples, with its alphabet mapped onto ours (no I, no O, digits 2 to 9).
TEST(CBase32, EncodesInRfc4648BitOrderWithoutPadding) {
    EXPECT_EQ("N3ZY82VB", EncodeAll(FromText("fooba"), 40));
    EXPECT_EQ("N3ZY82VBQ", EncodeAll(FromText("foobar"), 48)) << "the last 3 bits are not encoded";
    EXPECT_EQ("N3ZY", EncodeAll(FromText("fooba"), 40, true)) << "trimmed drops four symbols";
    // 16 bits give three whole symbols, fewer than the four that trimming drops, so nothing is
    // left. Likewise the 4 bits below do not fill one symbol.
    EXPECT_EQ("", EncodeAll(FromText("fo"), 16, true));
    EXPECT_EQ("", EncodeAll(Bytes(1), 4));
}

TEST(CBase32, RoundTripsEveryLengthIncludingPartialFinalGroups) {
    CCBase32 b32;
    for (int length = 0; length <= 21; ++length) {
        SCOPED_TRACE(testing::Message() << length << " bytes");
        Bytes data(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i) data[i] = static_cast<BYTE>(0x9D * (i + 1) + length);
        // Enough whole symbols to cover the bytes; the bits after the data encode as zeros.
        const int symbols = (length * 8 + 4) / 5;
        std::string text(static_cast<size_t>(symbols), '#');
        ASSERT_TRUE(b32.Encode(data.data(), &text[0], symbols * 5));

        Bytes back(data.size() + 1, 0xEE);  // canary after the last byte
        ASSERT_TRUE(b32.Decode(text.data(), back.data(), symbols));
        EXPECT_EQ(data, Bytes(back.begin(), back.end() - 1));
        EXPECT_EQ(0xEE, back.back()) << "wrote past the bytes the symbols give";
    }
}

TEST(CBase32, DecodeWritesOnlyTheBytesTheSymbolsGive) {
    struct Case { int symbols; size_t written; };
    // The bytes written are symbols * 5 / 8 rounded down: 7 symbols carry 35 bits and give 4
    // bytes, 13 carry 65 and give 8.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {4, 2}, {7, 4}, {8, 5}, {9, 5}, {16, 10}, {13, 8}};
    const std::string text(16, '9');  // value 31: every bit set
    CCBase32 b32;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.symbols << " symbols");
        Bytes out(12, 0x00);
        ASSERT_TRUE(b32.Decode(text.data(), out.data(), c.symbols));
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(i < c.written ? 0xFF : 0x00, out[i]) << "byte " << i;
    }
}

TEST(CBase32, DecodePartialEndsWithThreeBytesFromTheFinalGroup) {
    CCBase32 b32;
    const std::string text(8, '9');
    Bytes out(10, 0x11);
    // Eight symbols fill one group of five bytes. Nothing remains for the final group, yet its
    // three bytes are still written, so the output needs room for eight.
    ASSERT_TRUE(b32.DecodePartial(text.data(), out.data(), 8));
    EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x11, 0x11}), out)
        << "an empty final group gives three zero bytes";

    // The pair of the trimmed encoding: 12 symbols carry 60 bits, the last byte's high half.
    const Bytes data = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x55, 0xAA};
    std::string trimmed = EncodeAll(data, 80, true);
    ASSERT_EQ(12u, trimmed.size());
    Bytes back(9, 0x11);
    // The first eight symbols give five bytes, and the last four carry 20 bits: AB, CD and the
    // high half of EF, stored as E0. The ninth byte keeps its marker.
    ASSERT_TRUE(b32.DecodePartial(trimmed.data(), back.data(), 12));
    EXPECT_EQ((Bytes{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xE0, 0x11}), back);
}

TEST(CBase32, SymbolsOutsideTheAlphabetDecodeAsZero) {
    CCBase32 b32;
    Bytes a(5), b(5);
    ASSERT_TRUE(b32.Decode("IO01a-?z", a.data(), 8));
    // 'A' is the symbol for zero, so the characters outside the alphabet have to give the same
    // five bytes as a row of 'A'.
    ASSERT_TRUE(b32.Decode("AAAAAAAA", b.data(), 8));
    EXPECT_EQ(b, a);
}

TEST(CBase32, RefusesNullBuffersAndOversizedInput) {
    CCBase32 b32;
    BYTE data[8] = {};
    char text[8];
    BYTE out[8];
    EXPECT_FALSE(b32.Encode(data, nullptr, 40));
    EXPECT_FALSE(b32.EncodeTrimmed(data, nullptr, 40));
    EXPECT_FALSE(b32.Encode(nullptr, text, 40));
    EXPECT_FALSE(b32.Decode(nullptr, out, 8));
    EXPECT_FALSE(b32.Decode("AAAAAAAA", nullptr, 8));
    EXPECT_FALSE(b32.DecodePartial(nullptr, out, 8));
    EXPECT_FALSE(b32.DecodePartial("AAAAAAAA", nullptr, 8));
    std::vector<BYTE> big(257);
    std::string huge(500, '#');
    // The refusal comes before any output, as the untouched first character shows. The largest
    // accepted input, 256 * 8 = 2048 bits, gives 409 symbols and fits the 500 characters.
    EXPECT_FALSE(b32.Encode(big.data(), &huge[0], 257 * 8)) << "more than the stream holds";
    EXPECT_EQ('#', huge[0]);
    EXPECT_TRUE(b32.Encode(big.data(), &huge[0], 256 * 8));
}

}  // namespace
