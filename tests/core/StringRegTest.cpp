/*
 * Checks how StringReg and StringRegEx hold a text in memory and in the registry. The tests come
 * from both sides: raw bytes planted with WriteRaw are loaded through an object, and what an
 * object stores is looked at with ReadRaw, so a mistake made alike in saving and loading still
 * shows. The fourth constructor argument makes Set store at once, and StringReg's fifth lets Load
 * go on to HKEY_LOCAL_MACHINE. StringRegEx reaches the system's encryption through the global
 * g_dataProtection, which two tests replace and the fixture's TearDown restores.
 */
#include "core/StringReg.h"

#include "tests/core/RegRaw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using rf::test::Bytes;
using rf::test::RawValue;
using rf::test::ReadRaw;
using rf::test::Utf16Bytes;
using rf::test::WriteRaw;

using StringRegTest = rf::test::ScratchKeysTest;

TEST_F(StringRegTest, SaveWritesTheWholeFieldWithZerosBehindTheText) {
    // No Save call follows: the TRUE makes Set write the value itself.
    StringReg reg(HKEY_CURRENT_USER, Key(), L"Text", TRUE, FALSE);
    reg.Set(std::wstring(600, L'L').c_str());  // a longer text first: its tail must not leak
    reg.Set(L"abc");
    const RawValue raw = ReadRaw(HKEY_CURRENT_USER, Key(), L"Text");
    ASSERT_TRUE(raw.present);
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), raw.type);
    ASSERT_EQ(2048u, raw.bytes.size());
    // The expected image is 6 bytes of text and 2042 zeros. The longer text filled 1200 bytes
    // before, so an L left behind the new text fails the comparison.
    std::vector<BYTE> want = Utf16Bytes(L"abc");
    want.resize(2048, 0);
    EXPECT_EQ(want, raw.bytes);
}

// One stored value and the text expected after Load. Where loads is false, want is the text the
// object held before, because a failed StringReg load leaves it alone.
struct StringLoadCase {
    const char* what;
    std::vector<BYTE> stored;
    bool loads;
    std::wstring want;
};

TEST_F(StringRegTest, LoadTakesTheBytesReadAsTextAndTerminatesThem) {
    // 1024 characters are 2048 bytes, exactly the size of the field, which leaves no room for a
    // terminator; one character more makes 2050 bytes and is refused.
    const std::wstring full(1024, L'q');
    // Five bytes: two whole characters and the low byte of a third. With a zero as its high byte,
    // the lone 0x41 reads as the character A.
    std::vector<BYTE> odd = Utf16Bytes(L"xy");
    odd.push_back('A');
    const StringLoadCase cases[] = {
        {"no terminator: the text ends where the data ends", Utf16Bytes(L"xyz"), true, L"xyz"},
        {"odd byte count: the last byte is a character", odd, true, L"xyA"},
        {"embedded NUL ends the text", Utf16Bytes(std::wstring(L"ab\0cd", 5)), true, L"ab"},
        {"empty data is the empty text", {}, true, L""},
        {"2048 bytes without NUL are cut at the last character", Utf16Bytes(full), true, full.substr(0, 1023)},
        {"more than 2048 bytes are not read", Utf16Bytes(full + L"q"), false, L"longer text before"},
    };
    for (const StringLoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw(HKEY_CURRENT_USER, Key(), L"V", REG_BINARY, c.stored.data(), static_cast<DWORD>(c.stored.size()));
        // Auto-save has to be off here, or the Set below would overwrite the bytes just planted.
        // The machine retry is on, but this test stores nothing under that root, so the oversized
        // case still fails.
        StringReg reg(HKEY_CURRENT_USER, Key(), L"V", FALSE, TRUE);
        // The earlier text is longer than the loaded ones of the first four cases, so a missing
        // terminator would let its tail show behind them.
        reg.Set(L"longer text before");
        EXPECT_EQ(c.loads, reg.Load() != FALSE);
        EXPECT_EQ(c.want, reg.GetString());
    }
}

TEST_F(StringRegTest, MachineIsReadOnlyWithTheRetryFlag) {
    WriteRaw(HKEY_LOCAL_MACHINE, Key(), L"Dir", REG_SZ, L"C:\\Machine", 22);
    // The value exists under the machine root alone, and without the retry flag that counts as not
    // found.
    StringReg noRetry(HKEY_CURRENT_USER, Key(), L"Dir", FALSE, FALSE);
    EXPECT_FALSE(noRetry.Load());
    EXPECT_TRUE(noRetry.IsEmpty());

    StringReg retry(HKEY_CURRENT_USER, Key(), L"Dir", FALSE, TRUE);
    ASSERT_TRUE(retry.Load());
    EXPECT_STREQ(L"C:\\Machine", retry.GetString());

    // A user value too large for the field gives way to the machine's where that is allowed.
    const std::vector<BYTE> huge = Utf16Bytes(std::wstring(1100, L'u'));
    // 1100 characters are 2200 bytes, over the 2048-byte limit, so the user's value exists but
    // can't be loaded. The retry therefore has to follow a failed read, not just a missing value.
    WriteRaw(HKEY_CURRENT_USER, Key(), L"Dir", REG_SZ, huge.data(), static_cast<DWORD>(huge.size()));
    StringReg again(HKEY_CURRENT_USER, Key(), L"Dir", FALSE, TRUE);
    ASSERT_TRUE(again.Load());
    EXPECT_STREQ(L"C:\\Machine", again.GetString());
}

TEST_F(StringRegTest, SetCutsCopiesAndCompares) {
    StringReg reg(HKEY_CURRENT_USER, Key(), L"V", FALSE, TRUE);
    EXPECT_TRUE(reg.IsEmpty());
    // The field has 1024 places and the last one is kept for the terminator, so 2000 characters
    // are cut to 1023.
    reg.Set(std::wstring(2000, L'z').c_str());
    EXPECT_EQ(1023, reg.GetLength());
    reg.Set(CString(L"Name"));
    EXPECT_TRUE(reg.Equals(L"Name"));
    EXPECT_TRUE(reg.Equals(CString(L"Name")));
    EXPECT_FALSE(reg.Equals(L"name"));
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, Key(), L"V").present) << "no auto-save: memory only";

    StringReg copy;
    // The default-constructed object gets its root, key, value name and auto-save flag from the
    // assignment; the Set that follows reaches the registry only if they came along.
    copy = StringReg(HKEY_CURRENT_USER, Key(), L"Copied", TRUE, FALSE);
    copy.Set(L"written");
    EXPECT_TRUE(ReadRaw(HKEY_CURRENT_USER, Key(), L"Copied").present) << "the copy took place and auto-save";
}

class StringRegExTest : public StringRegTest {
protected:
    // g_dataProtection outlives a test, so a replaced entry would go on to the next one. Restoring
    // it here also covers a test that stops early at a failed ASSERT.
    void TearDown() override { g_dataProtection = {&::CryptProtectData, &::CryptUnprotectData}; }
};

// Decrypts a stored blob with the system call itself, not through StringRegEx, so the tests see
// what was really protected. On failure it returns a marker text and leaves the description
// untouched.
std::wstring Unprotect(const std::vector<BYTE>& blob, std::wstring* description) {
    DATA_BLOB in = {static_cast<DWORD>(blob.size()), const_cast<BYTE*>(blob.data())};
    DATA_BLOB out = {};
    LPWSTR desc = nullptr;
    if (!::CryptUnprotectData(&in, &desc, nullptr, nullptr, nullptr, 0, &out)) return L"<failed>";
    std::wstring text(reinterpret_cast<const wchar_t*>(out.pbData), out.cbData / 2);
    // The division above drops an odd last byte: 13 bytes would still give 6 characters. The
    // marker makes such a result differ from the expected text.
    if (out.cbData % 2) text += L"<odd>";
    *description = desc ? desc : L"";
    ::LocalFree(out.pbData);
    ::LocalFree(desc);
    return text;
}

TEST_F(StringRegExTest, StoresAProtectedBlobAndReadsItBack) {
    StringRegEx reg(HKEY_CURRENT_USER, Key(), L"Password", FALSE);
    reg.Set(L"s3cret");
    ASSERT_TRUE(reg.Save());
    const RawValue raw = ReadRaw(HKEY_CURRENT_USER, Key(), L"Password");
    ASSERT_TRUE(raw.present);
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), raw.type);
    const std::vector<BYTE> plain = Utf16Bytes(L"s3cret");
    // The search returns the end of the blob when the 12 bytes of the text occur nowhere in it.
    EXPECT_EQ(raw.bytes.end(), std::search(raw.bytes.begin(), raw.bytes.end(), plain.begin(), plain.end()))
        << "the text is not stored in the clear";
    std::wstring description;
    EXPECT_EQ(L"s3cret", Unprotect(raw.bytes, &description)) << "protected without its terminator";
    EXPECT_EQ(L"description string.", description);

    StringRegEx again(HKEY_CURRENT_USER, Key(), L"Password", FALSE);
    ASSERT_TRUE(again.Load());
    EXPECT_STREQ(L"s3cret", again.GetString());
}

TEST_F(StringRegExTest, LongestTextSurvivesTheRoundTrip) {
    // Its blob is larger than the 2048-byte text field.
    const std::wstring longest(1023, L'p');
    // The text alone takes 2046 bytes and protection adds its framing, so a load that read the
    // blob into a buffer of the text's size would fail.
    StringRegEx reg(HKEY_CURRENT_USER, Key(), L"Password", TRUE);
    reg.Set(longest.c_str());
    ASSERT_GT(ReadRaw(HKEY_CURRENT_USER, Key(), L"Password").bytes.size(), 2048u);
    StringRegEx again(HKEY_CURRENT_USER, Key(), L"Password", FALSE);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(longest, again.GetString());
}

TEST_F(StringRegExTest, MachineBlobIsReadWhenTheUserHasNone) {
    StringRegEx machine(HKEY_LOCAL_MACHINE, Key(), L"Password", TRUE);
    machine.Set(L"shared");
    StringRegEx user(HKEY_CURRENT_USER, Key(), L"Password", FALSE);
    ASSERT_TRUE(user.Load());
    EXPECT_STREQ(L"shared", user.GetString());
}

TEST_F(StringRegExTest, RefusedProtectionWritesNothing) {
    // Stands in for a system that refuses to encrypt. Save must then fail and leave no value,
    // rather than fall back to storing the plain text.
    g_dataProtection.protect = [](DATA_BLOB*, LPCWSTR, DATA_BLOB*, PVOID, CRYPTPROTECT_PROMPTSTRUCT*, DWORD,
                                  DATA_BLOB*) -> BOOL { return FALSE; };
    StringRegEx reg(HKEY_CURRENT_USER, Key(), L"Password", FALSE);
    reg.Set(L"hunter2");
    EXPECT_FALSE(reg.Save());
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, Key(), L"Password").present);
}

TEST_F(StringRegExTest, DataThatDoesNotUnprotectNeverBecomesTheText) {
    const std::vector<BYTE> plain = Utf16Bytes(L"hunter2");
    WriteRaw(HKEY_CURRENT_USER, Key(), L"Password", REG_BINARY, plain.data(), static_cast<DWORD>(plain.size()));
    StringRegEx reg(HKEY_CURRENT_USER, Key(), L"Password", FALSE);
    // Unlike StringReg, which keeps its text when a load fails, StringRegEx must come out empty:
    // neither this text nor the planted bytes may remain.
    reg.Set(L"before");
    EXPECT_FALSE(reg.Load());
    EXPECT_TRUE(reg.IsEmpty());
}

// A global, because CountingUnprotect is called through a plain function pointer and has no object
// to count in. Reset it before each load that is to be measured.
int g_unprotectCalls = 0;
BOOL WINAPI CountingUnprotect(DATA_BLOB* in, LPWSTR* description, DATA_BLOB* entropy, PVOID reserved,
                              CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* out) {
    ++g_unprotectCalls;
    return ::CryptUnprotectData(in, description, entropy, reserved, prompt, flags, out);
}

// Takes the blob by value, so the caller's good blob stays intact for the next case. The copy goes
// through memcpy because the offset need not be aligned; at + 4 must lie inside the blob.
std::vector<BYTE> WithDword(std::vector<BYTE> blob, size_t at, DWORD value) {
    std::memcpy(&blob[at], &value, 4);
    return blob;
}

DWORD DwordAt(const std::vector<BYTE>& blob, size_t at) {
    DWORD value = 0;
    std::memcpy(&value, &blob[at], 4);
    return value;
}

// The system's unprotect trusts the lengths inside a blob, and a damaged one made crypt32 read
// past its end under Wine. A blob whose framing does not hold is refused before it is handed
// over, and reads as absent, as any blob that does not unprotect.
TEST_F(StringRegExTest, ABlobWhoseFramingDoesNotHoldIsNeverUnprotected) {
    StringRegEx writer(HKEY_CURRENT_USER, Key(), L"Password", TRUE);
    writer.Set(L"s3cret");
    const std::vector<BYTE> good = ReadRaw(HKEY_CURRENT_USER, Key(), L"Password").bytes;
    // The fields' places: header, description, cipher and key bits, salt, HMAC key, hash and
    // bits, HMAC, cipher text, signature.
    const size_t description = 44;
    // A length field counts the bytes behind it, so each step skips 4 bytes plus that length. The
    // description "description string." is 19 characters and a NUL, 40 bytes, which puts the salt
    // at 44 + 4 + 40 + 8 = 96.
    size_t at = description + 4 + DwordAt(good, description) + 8;
    at += 4 + DwordAt(good, at);   // salt
    at += 4 + DwordAt(good, at);   // HMAC key
    at += 8;
    at += 4 + DwordAt(good, at);   // HMAC
    const size_t cipher = at;
    const size_t signature = cipher + 4 + DwordAt(good, cipher);
    // The walk must end exactly at the blob's end. If it doesn't, the offsets are wrong and the
    // cases below would damage other places than their names say.
    ASSERT_EQ(good.size(), signature + 4 + DwordAt(good, signature)) << "the layout the check reads";

    // 40 bytes end before the description's length at offset 44.
    std::vector<BYTE> shortHeader(good.begin(), good.begin() + 40);
    std::vector<BYTE> noNul = good;
    // The description's last two bytes are its NUL; changing the low one turns it into the
    // character x while the lengths still add up.
    noNul[description + 4 + DwordAt(good, description) - 2] = 'x';
    std::vector<BYTE> trailing = good;
    trailing.push_back(0);
    std::vector<BYTE> cut(good.begin(), good.end() - 1);
    struct Case {
        const char* what;
        std::vector<BYTE> blob;
    };
    // The huge lengths also catch a check that adds in 32 bits: 0xFFFFFFF0 plus an offset of 0x20
    // wraps to 0x10 and would seem to lie inside the blob.
    const Case cases[] = {
        {"too short for its header", shortHeader},
        {"description past the end", WithDword(good, description, 0x7FFFFFF0)},
        {"description without its NUL", noNul},
        {"cipher text past the end", WithDword(good, cipher, 0xFFFFFFF0)},
        {"no cipher text", WithDword(good, cipher, 0)},
        {"signature past the end", WithDword(good, signature, DwordAt(good, signature) + 1)},
        {"cut inside the signature", cut},
        {"bytes behind the signature", trailing},
    };
    // Replaced only now, after the writer has stored the good blob.
    g_dataProtection.unprotect = CountingUnprotect;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw(HKEY_CURRENT_USER, Key(), L"Password", REG_BINARY, c.blob.data(), static_cast<DWORD>(c.blob.size()));
        g_unprotectCalls = 0;
        StringRegEx reg(HKEY_CURRENT_USER, Key(), L"Password", FALSE);
        reg.Set(L"before");
        EXPECT_FALSE(reg.Load());
        EXPECT_TRUE(reg.IsEmpty());
        EXPECT_EQ(0, g_unprotectCalls) << "handed to the system";
    }
    // The undamaged blob is the counter-check: it loads and is counted once, which shows that the
    // zeros above come from the refusal and not from a counter that was never reached.
    WriteRaw(HKEY_CURRENT_USER, Key(), L"Password", REG_BINARY, good.data(), static_cast<DWORD>(good.size()));
    g_unprotectCalls = 0;
    StringRegEx reg(HKEY_CURRENT_USER, Key(), L"Password", FALSE);
    ASSERT_TRUE(reg.Load());
    EXPECT_STREQ(L"s3cret", reg.GetString());
    EXPECT_EQ(1, g_unprotectCalls);
}

TEST_F(StringRegExTest, SavingTheEmptyTextRemovesTheStoredValue) {
    StringRegEx reg(HKEY_CURRENT_USER, Key(), L"Password", TRUE);
    reg.Set(L"s3cret");
    ASSERT_TRUE(ReadRaw(HKEY_CURRENT_USER, Key(), L"Password").present);
    // With auto-save on, this Set goes through Save, which deletes the value instead of storing an
    // encrypted empty text.
    reg.Set(L"");
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, Key(), L"Password").present);
    EXPECT_TRUE(reg.Save()) << "nothing to remove is still success";
}

TEST_F(StringRegExTest, DeleteNeedsTheKey) {
    StringRegEx reg(HKEY_CURRENT_USER, Key(), L"Password", TRUE);
    reg.Set(L"s3cret");
    EXPECT_TRUE(reg.Delete());
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, Key(), L"Password").present);
    // The Missing key is never created here. Delete reports failure for an absent key, whereas
    // saving an empty text over an absent value succeeds.
    StringRegEx nowhere(HKEY_CURRENT_USER, (m_user.Path() + L"\\Missing").c_str(), L"Password", FALSE);
    EXPECT_FALSE(nowhere.Delete());
}

}  // namespace
