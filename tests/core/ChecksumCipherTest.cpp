/*
 * Checks a CRC-32 class and a Rijndael cipher class against published values, zlib and round
 * trips. Most tests walk a table of cases: hex text becomes bytes, the bytes go through the
 * object, and the result is turned back into hex so that a mismatch prints readably. The cipher
 * object carries state: MakeKey sets the key, the block length and the starting chain, and a CBC
 * or CFB call moves the chain on. A chained test therefore calls MakeKey again before it decrypts
 * what it has just encrypted. Encrypt and Decrypt return a number of blocks, not bytes.
 */
#include "core/QVAES.h"
#include "core/QVCRC32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

Bytes Hex(const char* hex) {
    Bytes out;
    // Both digits of a pair must be there, so an odd last digit is dropped: "0a1" gives the single
    // byte 0x0a. A pair that does not start with a hex digit makes std::stoi throw, which fails
    // the test.
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        out.push_back(static_cast<BYTE>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    return out;
}

std::string ToHex(const Bytes& b) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (BYTE v : b) {
        // High nibble first: 0x3a gives digits[3] and digits[10], "3a". The digits are lower case,
        // so expected strings in the tables must be too.
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

// ---- CRC-32 ----

struct CrcCase { const char* what; const char* text; UINT want; };
// CRC-32 starts from all ones and inverts at the end, so no bytes at all give 0. Lengths come from
// strlen, so a text here cannot hold a zero byte.
const CrcCase kCrcCases[] = {
    {"check value", "123456789", 0xCBF43926u},
    {"zero bytes", "", 0u},
    {"one byte", "a", 0xE8B7BE43u},
    {"sentence", "The quick brown fox jumps over the lazy dog", 0x414FA339u},
};

TEST(QVCRC32, ComputesPublishedCheckValues) {
    CQVCRC32 crc;
    for (const CrcCase& c : kCrcCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.want, crc.Compute(reinterpret_cast<const BYTE*>(c.text), static_cast<UINT>(strlen(c.text))));
    }
}

// A null pointer has its own result, different from the 0 of an empty text, and the length of 10
// shows that it is not followed.
TEST(QVCRC32, NullDataGivesAllOnes) {
    CQVCRC32 crc;
    EXPECT_EQ(0xFFFFFFFFu, crc.Compute(nullptr, 10));
}

TEST(QVCRC32, MatchesZlibOnEveryByteValueAndOddLengths) {
    Bytes data(70001);
    UINT x = 12345;
    for (BYTE& b : data) {
        // A fixed seed gives the same bytes on every run. Bits 16 to 23 are taken because the low
        // bits of such a generator repeat after a few steps.
        x = x * 1103515245u + 12345u;
        b = static_cast<BYTE>(x >> 16);
    }
    // One object serves every length, so a remainder carried from one Compute to the next would
    // show.
    CQVCRC32 crc;
    // 4097 is one past a 4 KiB boundary and 70001 does not fit in 16 bits.
    for (UINT length : {1u, 7u, 256u, 4097u, 70001u}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(static_cast<UINT>(crc32(0, data.data(), length)), crc.Compute(data.data(), length));
    }
}

// The low bits of value are mirrored and the rest dropped: 0xFF01 over 4 bits keeps 0001 and gives
// 1000, which is 8. Zero bits give 0, and a width of 40 gives what 32 would, bit 0 landing on bit
// 31.
struct ReflectCase { UINT value; BYTE bits; UINT want; };
const ReflectCase kReflectCases[] = {
    {0x01, 8, 0x80}, {0xF0, 8, 0x0F}, {0xFF01, 4, 0x8}, {0x12345678, 32, 0x1E6A2C48},
    {0x80000000, 32, 0x1}, {0xFFFFFFFF, 0, 0}, {0x1, 40, 0x80000000},
};

TEST(QVCRC32, ReflectReversesTheLowBits) {
    CQVCRC32 crc;
    for (const ReflectCase& c : kReflectCases) {
        // The int cast prints the width as a number, since a BYTE would be streamed as a
        // character.
        SCOPED_TRACE(testing::Message() << std::hex << c.value << " over " << std::dec << int(c.bits));
        EXPECT_EQ(c.want, crc.Reflect(c.value, c.bits));
    }
}

// ---- AES ----

const char kFipsPlain[] = "00112233445566778899aabbccddeeff";

// The key length is not stored but follows from the digits: 32, 48 or 64 of them make 16, 24 or 32
// bytes.
struct FipsCase { const char* what; const char* key; const char* cipher; };
const FipsCase kFipsCases[] = {
    {"AES-128", "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"AES-192", "000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"AES-256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "8ea2b7ca516745bfeafc49904b496089"},
};

// One block of each key size in each mode: ECB directly; CBC from a zero chain (the block is
// then the plain cipher); CFB with the plaintext as chain over zero data (the output is then
// the cipher of the chain).
TEST(QVAES, ReproducesFips197VectorsInEveryMode) {
    const Bytes plain = Hex(kFipsPlain);
    const Bytes zero(16, 0);
    for (const FipsCase& c : kFipsCases) {
        SCOPED_TRACE(c.what);
        const Bytes key = Hex(c.key);
        const int keyLength = static_cast<int>(key.size());
        // The members are references to plain and zero, which outlive the array, so nothing is
        // copied.
        struct { int mode; const Bytes& chain; const Bytes& in; } modes[] = {
            {CQVAES::ECB, zero, plain}, {CQVAES::CBC, zero, plain}, {CQVAES::CFB, plain, zero}};
        for (const auto& m : modes) {
            SCOPED_TRACE(testing::Message() << "mode " << m.mode);
            CQVAES aes;
            aes.MakeKey(key.data(), m.chain.data(), keyLength, 16);
            Bytes out(16, 0xEE);
            EXPECT_EQ(1u, aes.Encrypt(m.in.data(), out.data(), out.size(), m.mode));
            EXPECT_EQ(c.cipher, ToHex(out));

            // In CBC and CFB the encryption has moved the working chain on to the cipher block.
            // Decrypting must start from the original chain again, or the first block comes out
            // wrong.
            aes.MakeKey(key.data(), m.chain.data(), keyLength, 16);
            // In CFB the expected result is all zeros, so a zeroed buffer would pass even if
            // Decrypt wrote nothing. The 0xEE fill rules that out.
            Bytes back(16, 0xEE);
            EXPECT_EQ(1u, aes.Decrypt(out.data(), back.data(), back.size(), m.mode));
            EXPECT_EQ(ToHex(m.in), ToHex(back));
        }
    }
}

// The single-block calls take no mode and need no second MakeKey between them: encrypting a block
// must leave the object ready to decrypt it.
TEST(QVAES, SingleBlockCallsMatchFips197) {
    const Bytes plain = Hex(kFipsPlain);
    for (const FipsCase& c : kFipsCases) {
        SCOPED_TRACE(c.what);
        const Bytes key = Hex(c.key);
        const Bytes chain(16, 0);
        CQVAES aes;
        aes.MakeKey(key.data(), chain.data(), static_cast<int>(key.size()), 16);
        Bytes out(16), back(16);
        aes.EncryptBlock(plain.data(), out.data());
        EXPECT_EQ(c.cipher, ToHex(out));
        aes.DecryptBlock(out.data(), back.data());
        EXPECT_EQ(kFipsPlain, ToHex(back));
    }
}

// 128 hex digits are 64 bytes, or four 16-byte blocks. The block counts expected below, 4, then 1
// + 3, then 2 + 2, all add up to this.
const char kSpPlain[] =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const char kSpIv[] = "000102030405060708090a0b0c0d0e0f";
const char kSpKey128[] = "2b7e151628aed2a6abf7158809cf4f3c";

struct ChainCase { const char* what; const char* key; int mode; const char* cipher; };
const ChainCase kChainCases[] = {
    {"ECB-AES128", kSpKey128, CQVAES::ECB,
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
    {"CBC-AES128", kSpKey128, CQVAES::CBC,
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {"CBC-AES192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", CQVAES::CBC,
     "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
     "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
    {"CBC-AES256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", CQVAES::CBC,
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    {"CFB128-AES128", kSpKey128, CQVAES::CFB,
     "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
     "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6"},
};

// In one call, then in pieces in place: the working chain carries over from call to call.
TEST(QVAES, ReproducesSp80038aVectorsWholeAndInPieces) {
    const Bytes plain = Hex(kSpPlain), iv = Hex(kSpIv);
    for (const ChainCase& c : kChainCases) {
        SCOPED_TRACE(c.what);
        const Bytes key = Hex(c.key);
        const int keyLength = static_cast<int>(key.size());
        CQVAES aes;
        aes.MakeKey(key.data(), iv.data(), keyLength, 16);
        Bytes out(plain.size());
        EXPECT_EQ(4u, aes.Encrypt(plain.data(), out.data(), out.size(), c.mode));
        EXPECT_EQ(c.cipher, ToHex(out));

        aes.MakeKey(key.data(), iv.data(), keyLength, 16);
        Bytes buf = plain;
        // Input and output are the same buffer. In CBC the second call needs the cipher block that
        // the first one ended with, so the split result matches the whole one only if the object
        // kept it.
        EXPECT_EQ(1u, aes.Encrypt(buf.data(), buf.data(), 16, c.mode));
        EXPECT_EQ(3u, aes.Encrypt(buf.data() + 16, buf.data() + 16, 48, c.mode));
        EXPECT_EQ(c.cipher, ToHex(buf));

        aes.MakeKey(key.data(), iv.data(), keyLength, 16);
        // The split differs from the one used to encrypt, so piece sizes need not match.
        // Decrypting CBC in place also needs each cipher block after its plaintext has overwritten
        // it, so the object has to save it first.
        EXPECT_EQ(2u, aes.Decrypt(buf.data(), buf.data(), 32, c.mode));
        EXPECT_EQ(2u, aes.Decrypt(buf.data() + 32, buf.data() + 32, 32, c.mode));
        EXPECT_EQ(kSpPlain, ToHex(buf));
    }
}

// Rijndael's longer blocks: no published vectors in reach, so these pin the round trip and
// that each block length and mode really transforms the data.
TEST(QVAES, LongerBlocksRoundTripInEveryMode) {
    Bytes key(32), chain(32), plain(96);
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<BYTE>(i * 7 + 1);
    for (size_t i = 0; i < chain.size(); ++i) chain[i] = static_cast<BYTE>(0xA0 + i);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<BYTE>(i % 48);  // blocks repeat
    for (int keyLength : {16, 24, 32}) {
        for (int blockSize : {24, 32}) {
            for (int mode : {CQVAES::ECB, CQVAES::CBC, CQVAES::CFB}) {
                SCOPED_TRACE(testing::Message() << "key " << keyLength << " block " << blockSize << " mode " << mode);
                // Two blocks, 48 or 64 bytes, so the chained modes get past the starting chain.
                // The rest of the 96 bytes in plain is not used.
                const size_t n = static_cast<size_t>(blockSize) * 2;
                CQVAES aes;
                aes.MakeKey(key.data(), chain.data(), keyLength, blockSize);
                Bytes out(n), back(n);
                EXPECT_EQ(2u, aes.Encrypt(plain.data(), out.data(), n, mode));
                // A cipher that merely copied its input would pass the round trip below.
                EXPECT_NE(0, memcmp(out.data(), plain.data(), n));
                aes.MakeKey(key.data(), chain.data(), keyLength, blockSize);
                EXPECT_EQ(2u, aes.Decrypt(out.data(), back.data(), n, mode));
                EXPECT_EQ(ToHex(Bytes(plain.begin(), plain.begin() + n)), ToHex(back));
            }
        }
    }
}

// Turns a throw into text, so that one comparison checks both that f threw and what it said. The
// text is copied before the exception object goes. If nothing is thrown the marker is returned,
// which matches none of the expected texts.
std::string ThrownText(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<nothing thrown>";
}

TEST(QVAES, ReportsMisuseWithFixedTexts) {
    const Bytes key = Hex(kSpKey128), iv = Hex(kSpIv);
    BYTE buf[64] = {};
    CQVAES fresh;
    EXPECT_EQ("Object not Initialized", ThrownText([&] { fresh.Encrypt(buf, buf, 16, 0); }));
    EXPECT_EQ("Object not Initialized", ThrownText([&] { fresh.EncryptBlock(buf, buf); }));
    EXPECT_EQ("Object not Initialized", ThrownText([&] { fresh.DecryptBlock(buf, buf); }));

    CQVAES aes;
    // A missing chain is reported with the same text as a missing key.
    EXPECT_EQ("Empty key", ThrownText([&] { aes.MakeKey(nullptr, iv.data(), 16, 16); }));
    EXPECT_EQ("Empty key", ThrownText([&] { aes.MakeKey(key.data(), nullptr, 16, 16); }));
    EXPECT_EQ("Incorrect key length", ThrownText([&] { aes.MakeKey(key.data(), iv.data(), 20, 16); }));
    EXPECT_EQ("Incorrect block length", ThrownText([&] { aes.MakeKey(key.data(), iv.data(), 16, 8); }));
    EXPECT_EQ("Object not Initialized", ThrownText([&] { aes.Decrypt(buf, buf, 16, 0); }))
        << "a refused key gives the object no key";

    aes.MakeKey(key.data(), iv.data(), 16, 16);
    // A null data pointer gives the text of an unkeyed object, although the key is set here.
    EXPECT_EQ("Object not Initialized", ThrownText([&] { aes.Encrypt(nullptr, buf, 16, 0); }));
    EXPECT_EQ("Object not Initialized", ThrownText([&] { aes.Decrypt(buf, nullptr, 16, 0); }));
    // Zero bytes are refused too, not taken as zero blocks. 15 and 17 lie on either side of one
    // block and 40 is two and a half.
    for (size_t n : {0u, 15u, 17u, 40u}) {
        SCOPED_TRACE(n);
        EXPECT_EQ("Data not multiple of Block Size", ThrownText([&] { aes.Encrypt(buf, buf, n, 1); }));
        EXPECT_EQ("Data not multiple of Block Size", ThrownText([&] { aes.Decrypt(buf, buf, n, 2); }));
    }
}

TEST(QVAES, RefusedKeyKeepsTheEarlierOne) {
    const Bytes key = Hex(kSpKey128), iv = Hex(kSpIv), plain = Hex(kSpPlain);
    CQVAES aes;
    aes.MakeKey(key.data(), iv.data(), 16, 16);
    // The pointers and the key length are good and just the block length of 12 is wrong, so
    // MakeKey must check all its arguments before it changes the object.
    EXPECT_THROW(aes.MakeKey(key.data(), iv.data(), 16, 12), std::exception);
    Bytes out(16);
    aes.Encrypt(plain.data(), out.data(), 16, CQVAES::ECB);
    // The first block of the ECB-AES128 row in kChainCases, which can come out only if the first
    // key is still in force.
    EXPECT_EQ("3ad77bb40d7a3660a89ecaf32466ef97", ToHex(out));
}

}  // namespace
